#include "gui_watchdog.h"
#include "own_file_work.h"
#include "road_window.h"
#include "thread_cpu_time.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using roadtest::GuiWatchdog;
using roadtest::HarnessPhase;
using roadtest::RoadWindow;

namespace {

// A real block, a little longer than the limit.
constexpr int kBlockMs = 300;

// A wait in the sound server's client library, long enough that the
// watching thread takes the stack inside it however late it runs.
constexpr int kSoundBlockMs = 1000;

enum class Block {
    Sleep,
    SocketWait,
    PipeRead,
    SoundLibraryWait,
    Loop,
    HarnessSleep,
    OwnSleep,
    OwnSleepAfterEvent,
    OwnFileWorkAfterEvent,
    ShortWorkOnBusyMachine
};

double thread_cpu_ms()
{
    return static_cast<double>(vybase::thread_cpu_ns()) / 1e6;
}

void work_for(double cpu_ms)
{
    const double end = thread_cpu_ms() + cpu_ms;
    volatile unsigned sink = 0;
    while (thread_cpu_ms() < end) {
        for (int i = 0; i < 1000; ++i) {
            sink = sink * 31u + unsigned(i);
        }
    }
}

// A read on a socket whose peer never writes.
void wait_on_socket(int ms)
{
    int pair[2];
    QVERIFY(socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
    pollfd readable = {pair[0], POLLIN, 0};
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        poll(&readable, 1, int(ms - timer.elapsed()));
    }
    close(pair[0]);
    close(pair[1]);
}

// A blocking read on a pipe that another thread writes to after ms.
void read_pipe(int ms)
{
    int pipe_ends[2];
    QVERIFY(pipe(pipe_ends) == 0);
    std::thread writer([&pipe_ends, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        QCOMPARE(write(pipe_ends[1], "x", 1), ssize_t(1));
    });
    char byte = 0;
    QCOMPARE(read(pipe_ends[0], &byte, 1), ssize_t(1));
    writer.join();
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

// A wait in the sound server's client library, as its device lookups make:
// the GUI thread waits on the library's threaded main loop until another
// thread signals it after ms. False when the library is not on the machine.
bool wait_in_sound_library(int ms)
{
    void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    using Make = void* (*)();
    using Start = int (*)(void*);
    using Call = void (*)(void*);
    using Signal = void (*)(void*, int);
    const auto make = reinterpret_cast<Make>(dlsym(library, "pa_threaded_mainloop_new"));
    const auto start = reinterpret_cast<Start>(dlsym(library, "pa_threaded_mainloop_start"));
    const auto lock = reinterpret_cast<Call>(dlsym(library, "pa_threaded_mainloop_lock"));
    const auto unlock = reinterpret_cast<Call>(dlsym(library, "pa_threaded_mainloop_unlock"));
    const auto wait = reinterpret_cast<Call>(dlsym(library, "pa_threaded_mainloop_wait"));
    const auto signal = reinterpret_cast<Signal>(dlsym(library, "pa_threaded_mainloop_signal"));
    const auto stop = reinterpret_cast<Call>(dlsym(library, "pa_threaded_mainloop_stop"));
    const auto free_loop = reinterpret_cast<Call>(dlsym(library, "pa_threaded_mainloop_free"));
    if (make == nullptr || start == nullptr || lock == nullptr || unlock == nullptr || wait == nullptr ||
        signal == nullptr || stop == nullptr || free_loop == nullptr) {
        return false;
    }
    void* loop = make();
    if (loop == nullptr || start(loop) != 0) return false;
    std::atomic<bool> signalled{false};
    lock(loop);
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        lock(loop);
        signalled = true;
        signal(loop, 0);
        unlock(loop);
    });
    while (!signalled) wait(loop);
    unlock(loop);
    signaller.join();
    stop(loop);
    free_loop(loop);
    return true;
}

// Every processor busy with other processes that spin until stopped (for a
// minute at most, and not beyond this process).
class BusyMachine {
public:
    BusyMachine()
    {
        const unsigned count = std::max(2u, std::thread::hardware_concurrency()) + 2;
        for (unsigned i = 0; i < count; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                const time_t end = time(nullptr) + 60;
                while (time(nullptr) < end) {
                }
                _exit(0);
            }
            if (child > 0) {
                m_children.push_back(child);
            }
        }
    }
    ~BusyMachine()
    {
        HarnessPhase stopping("the test stops the processes it started");
        for (pid_t child : m_children) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> m_children;
};

}  // namespace

Q_DECLARE_METATYPE(Block)

class GuiWatchdogTest : public QObject {
    Q_OBJECT

private:
    QStringList m_reports;

private slots:
    void initTestCase()
    {
        GuiWatchdog::start();
        if (!GuiWatchdog::running()) {
            QSKIP("the scheduler does not tell a thread's times here");
        }
        GuiWatchdog::set_reporter([this](const QString& report) { m_reports.append(report); });
    }
    void cleanupTestCase() { GuiWatchdog::set_reporter(nullptr); }

    void judges_what_the_gui_thread_did_data()
    {
        QTest::addColumn<Block>("block");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<bool>("looking");
        QTest::addColumn<QString>("in_report");
        QTest::newRow("a sleep in a handler") << Block::Sleep << true << true << "sleep";
        QTest::newRow("a socket wait in a handler") << Block::SocketWait << true << true << "poll";
        QTest::newRow("a pipe read in a handler") << Block::PipeRead << true << true << "read_pipe";
        QTest::newRow("a wait in the sound server's client library in a handler")
            << Block::SoundLibraryWait << true << true << "pa_threaded_mainloop_wait";
        QTest::newRow("a long loop in a handler") << Block::Loop << true << true << "work_for";
        // On a machine too busy to run the watching thread, the block is still
        // found, named by the event that started it.
        QTest::newRow("a sleep in a handler, no stack taken")
            << Block::Sleep << true << false << "MetaCall event to a GuiWatchdogTest";
        QTest::newRow("a harness phase") << Block::HarnessSleep << false << true << "";
        // The test's own code after a harness phase, no event delivered: its
        // own work, stack or not.
        QTest::newRow("the test's own sleep after a harness phase, no stack taken")
            << Block::OwnSleep << false << false << "";
        // The test's own code after an event it delivered, in one stretch:
        // without its stack the wait is blamed on the event, unless the test
        // marks it as its own (a sleep stands in for a disk that holds a
        // file call of the test's).
        QTest::newRow("the test's own sleep after an event, no stack taken")
            << Block::OwnSleepAfterEvent << true << false << "MetaCall event to a GuiWatchdogTest";
        QTest::newRow("the test's own file work after an event, no stack taken")
            << Block::OwnFileWorkAfterEvent << false << false << "";
        QTest::newRow("short handlers, every processor busy") << Block::ShortWorkOnBusyMachine << false << true << "";
    }

    void judges_what_the_gui_thread_did()
    {
        QFETCH(Block, block);
        QFETCH(bool, reported);
        QFETCH(bool, looking);
        QFETCH(QString, in_report);
        m_reports.clear();
        GuiWatchdog::set_looking(looking);
        bool done = false;
        bool made = true;
        if (block == Block::OwnSleep) {
            { HarnessPhase harness("the test's set-up"); }
            std::this_thread::sleep_for(std::chrono::milliseconds(kBlockMs));
        }
        if (block == Block::OwnSleepAfterEvent || block == Block::OwnFileWorkAfterEvent) {
            { HarnessPhase harness("the test's set-up"); }
            QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
            const auto own_wait = [] {
                std::this_thread::sleep_for(std::chrono::milliseconds(kBlockMs));
                return true;
            };
            if (block == Block::OwnFileWorkAfterEvent) {
                QVERIFY(roadtest::own_file_work(own_wait));
            } else {
                QVERIFY(own_wait());
            }
        }
        QTimer::singleShot(0, this, [&] {
            switch (block) {
            case Block::Sleep:
                std::this_thread::sleep_for(std::chrono::milliseconds(kBlockMs));
                break;
            case Block::SocketWait:
                wait_on_socket(kBlockMs);
                break;
            case Block::PipeRead:
                read_pipe(kBlockMs);
                break;
            case Block::SoundLibraryWait:
                // The library waits on a lock, which a loaded machine may show
                // as covered by the watching thread's own work (it is one of
                // the process's threads); the socket wait after it keeps the
                // stretch the thread's own, so only the library's frames decide.
                made = wait_in_sound_library(kSoundBlockMs);
                wait_on_socket(kBlockMs);
                break;
            case Block::Loop:
                work_for(1.2 * GuiWatchdog::kBlockLimitMs * GuiWatchdog::slowness());
                break;
            case Block::HarnessSleep: {
                HarnessPhase harness("a test's own deliberate wait");
                std::this_thread::sleep_for(std::chrono::milliseconds(kBlockMs));
                break;
            }
            case Block::OwnSleep:
            case Block::OwnSleepAfterEvent:
            case Block::OwnFileWorkAfterEvent:
            case Block::ShortWorkOnBusyMachine:
                break;
            }
            done = true;
        });
        if (block == Block::ShortWorkOnBusyMachine) {
            // Handlers of a few milliseconds each, for several times the limit,
            // while other processes keep every processor busy.
            BusyMachine busy;
            QTimer ticks;
            QObject::connect(&ticks, &QTimer::timeout, [] { work_for(1); });
            ticks.start(2);
            QElapsedTimer span;
            span.start();
            QVERIFY(RoadWindow::wait_for([&] { return span.elapsed() > 12 * GuiWatchdog::kBlockLimitMs; }, 60000));
        }
        QVERIFY(RoadWindow::wait_for([&] { return done; }, 60000));
        GuiWatchdog::set_looking(true);
        if (!made) QSKIP("the sound server's client library is not on this machine");
        if (reported) {
            QVERIFY(RoadWindow::wait_for([&] { return !m_reports.isEmpty(); }, 60000));
            QCOMPARE(m_reports.size(), 1);
            QVERIFY2(m_reports.first().contains("did not come back to its event loop"), qPrintable(m_reports.first()));
            QVERIFY2(m_reports.first().contains(in_report), qPrintable(m_reports.first()));
        } else {
            const quint64 returns = GuiWatchdog::returns();
            QVERIFY(RoadWindow::wait_for([&] { return GuiWatchdog::returns() >= returns + 2; }, 60000));
            QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join("\n")));
        }
    }
};

QTEST_MAIN(GuiWatchdogTest)
#include "gui_watchdog_test.moc"
