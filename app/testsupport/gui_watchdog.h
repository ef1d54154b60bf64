// Watches the GUI thread while a road test runs: a stretch in which the
// thread does not come back to its event loop for longer than
// GuiWatchdog::kBlockLimitMs fails the running test, with the thread's stack
// taken while it was blocked.
//
// A block is judged by what the GUI thread itself did, never by the clock
// alone, so a busy machine cannot trip it:
//   waited  = wall time - the thread's CPU time - its time on the run queue
//             (sleeping in a blocking call: a socket, a device, a file, a
//             sleep, another thread's lock or result), and
//   worked  = the thread's CPU time divided by the machine's measured
//             slowness (a reference workload timed at start, against what it
//             takes on a plain build: the sanitizers and slow processors
//             both show in it).
// The block counts waited + worked. Time spent waiting for a processor on a
// loaded machine is on the run queue and never counts. A wait that another
// thread of the process covered (the GUI thread awaiting its lock or its
// result, as QML compiled on the loader thread) is judged as that thread's
// work and its time on the run queue; only the rest is waiting. A sleep in
// which the GUI thread awaits QML the type loader's thread compiles for it
// (its stack shows the loader's call) is that thread's work and is not
// counted, nor is what the other threads did meanwhile.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace roadtest {

class GuiWatchdog {
public:
    static constexpr int kBlockLimitMs = 250;

    // Starts watching the thread that calls it (the GUI thread); later calls
    // do nothing. The road-test support calls it for every road test.
    static void start();
    static bool running();

    // What a block found is handed to: by default it fails the running test.
    // Tests of the watchdog itself collect the reports instead.
    using Reporter = std::function<void(const QString& report)>;
    static void set_reporter(Reporter reporter);

    // How much slower than a plain build this process works (1 or more).
    static double slowness();
    // Times the GUI thread came back to its event loop and was seen to, for
    // tests of the watchdog: once it grew, what came before was judged.
    static quint64 returns();
};

// Work of the test harness, not of the program: creating a window, loading
// its QML the first time, taking a screenshot, a test's own deliberate wait.
// The GUI thread is not judged while one is open; the program's own handlers
// never run inside one.
class HarnessPhase {
public:
    explicit HarnessPhase(const char* what);
    ~HarnessPhase();

    HarnessPhase(const HarnessPhase&) = delete;
    HarnessPhase& operator=(const HarnessPhase&) = delete;
};

}  // namespace roadtest
