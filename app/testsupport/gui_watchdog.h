// Watches the GUI thread while a road test runs: a stretch in which the
// thread does not come back to its event loop for longer than
// GuiWatchdog::kBlockLimitMs fails the running test, naming what ran.
//
// A stretch runs from the event loop's return from its wait (where it polls)
// to its next wait. The GUI thread stamps both ends itself with the clock and
// its own times from the scheduler, so each stretch is judged whole after the
// fact, however late another thread would have looked. It counts
//   waited  = wall time - the thread's CPU time - its time on the run queue
//             (sleeping in a blocking call: a socket, a device, a file, a
//             sleep, another thread's lock or result), and
//   worked  = the thread's CPU time divided by the machine's measured
//             slowness (a reference workload timed at start, against what it
//             takes on a plain build: the sanitizers and slow processors
//             both show in it).
// Time spent waiting for a processor on a loaded machine is on the run queue
// and never counts. A watching thread looks into a stretch that goes on: it
// takes the thread's stack once the stretch counts most of the limit, and
// notes how the thread waits. A wait on a lock that another thread of the
// process covered (its work or its time on the run queue, from before the
// stretch began) is judged as that thread's work; a sleep of the thread's own (a timer, a socket, a pipe) is
// never covered. A wait for QML the type loader's thread compiles for it (its
// stack shows the loader's call) is not counted, nor a wait in a page fault
// for memory read back from disk (a page of a library's code or data, of the
// heap on a loaded machine); a wait for a page inside a call the program made
// (a read, a sync) counts. A stretch whose stack holds
// no event dispatch is the test's own code, and so is, without its stack, a
// stretch that began where a harness phase ended and delivered no event. Any
// other block whose stack the watching thread could not take (a machine too
// busy to run it) still fails, named by its times, the event whose delivery
// preceded the longest part of it, and the last harness phase.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace roadtest {

class GuiWatchdog {
public:
    static constexpr int kBlockLimitMs = 250;

    // Starts watching the thread that calls it (the GUI thread); later calls
    // do nothing. The road-test support calls it for every road test.
    static void start();
    // Ends the watching (hooks and thread); a benchmark that drives the
    // window as a test does measures the program without it.
    static void stop();
    static bool running();

    // What a block found is handed to: by default it fails the running test.
    // Tests of the watchdog itself collect the reports instead.
    using Reporter = std::function<void(const QString& report)>;
    static void set_reporter(Reporter reporter);

    // How much slower than a plain build this process works (1 or more).
    static double slowness();

    // A thread's clock as the watchdog reads it: the wall time, the
    // thread's time on a processor and its time waiting for one.
    struct Stamp {
        int64_t wall_ns = 0;
        int64_t cpu_ns = 0;
        int64_t queued_ns = 0;
    };
    // The calling thread's.
    static Stamp stamp();
    // What the time between two stamps of one thread counts against the
    // limit: its waits, and its work divided by the slowness; never its
    // time waiting for a processor on a loaded machine.
    static double counted_ms(const Stamp& from, const Stamp& to);
    // Times the GUI thread came back to its event loop, for tests of the
    // watchdog: once it grew, what came before was judged.
    static quint64 returns();
    // Whether the watching thread looks into stretches, for tests of the
    // watchdog: off, as on a machine too busy to run it.
    static void set_looking(bool looking);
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

private:
    const char* m_what;  // named in the report of a block that follows it
};

}  // namespace roadtest
