#include "gui_watchdog.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QMetaObject>
#include <QVariantMap>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <mutex>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Present in sanitizer builds: names the function, file and line of an address.
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, size_t out_size)
    __attribute__((weak));

namespace roadtest {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTick = std::chrono::milliseconds(20);
// The reference workload on a plain (optimised, no sanitizer) build of this
// machine's kind, in milliseconds of CPU time.
constexpr double kPlainReferenceMs = 18.0;
constexpr int kMaxFrames = 48;

// The GUI thread's own times from the scheduler: on a processor, and
// runnable but waiting for one.
struct ThreadTimes {
    int64_t cpu_ns = 0;
    int64_t queued_ns = 0;
    int64_t slices = 0;  // times it was put on a processor
};

bool read_times(const char* path, ThreadTimes* times)
{
    FILE* file = std::fopen(path, "re");
    if (file == nullptr) {
        return false;
    }
    long long cpu = 0;
    long long queued = 0;
    long long slices = 0;
    const bool read = std::fscanf(file, "%lld %lld %lld", &cpu, &queued, &slices) == 3;
    std::fclose(file);
    times->cpu_ns = cpu;
    times->queued_ns = queued;
    times->slices = slices;
    return read;
}

bool read_times(pid_t tid, ThreadTimes* times)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", int(tid));
    return read_times(path, times);
}

// The times of every other thread of the process, by thread.
std::map<pid_t, ThreadTimes> others_times(pid_t gui_tid)
{
    std::map<pid_t, ThreadTimes> others;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return others;
    }
    // The watching thread as well: it posts to the GUI thread's queue.
    while (dirent* entry = readdir(tasks)) {
        const pid_t tid = pid_t(std::atoi(entry->d_name));
        ThreadTimes times;
        if (tid > 0 && tid != gui_tid && read_times(tid, &times)) {
            others[tid] = times;
        }
    }
    closedir(tasks);
    return others;
}

// What the GUI thread may have waited for in another thread since then:
// that thread's work or its wait for a processor, as when a lock it held
// or a result it made (QML compiled by the loader thread) was awaited.
// The thread that did the most, by its processor and run-queue times.
// What the threads did while the GUI thread awaited the QML type loader is
// left out: those waits are not counted.
ThreadTimes busiest_other_since(const std::map<pid_t, ThreadTimes>& then, const std::map<pid_t, ThreadTimes>& left_out,
                                pid_t gui_tid)
{
    ThreadTimes busiest;
    for (const auto& thread : others_times(gui_tid)) {
        const auto before = then.find(thread.first);
        const ThreadTimes start = before != then.end() ? before->second : ThreadTimes();
        const auto out = left_out.find(thread.first);
        const ThreadTimes skip = out != left_out.end() ? out->second : ThreadTimes();
        const ThreadTimes did{thread.second.cpu_ns - start.cpu_ns - skip.cpu_ns,
                              thread.second.queued_ns - start.queued_ns - skip.queued_ns};
        if (did.cpu_ns + did.queued_ns > busiest.cpu_ns + busiest.queued_ns) {
            busiest = did;
        }
    }
    return busiest;
}

// Adds to *sum what each thread did from `then` to `now`.
void add_since(const std::map<pid_t, ThreadTimes>& then, const std::map<pid_t, ThreadTimes>& now,
               std::map<pid_t, ThreadTimes>* sum)
{
    for (const auto& thread : now) {
        const auto before = then.find(thread.first);
        const ThreadTimes start = before != then.end() ? before->second : ThreadTimes();
        ThreadTimes& did = (*sum)[thread.first];
        did.cpu_ns += thread.second.cpu_ns - start.cpu_ns;
        did.queued_ns += thread.second.queued_ns - start.queued_ns;
    }
}

// True while the thread sleeps in the kernel (in a blocking call), not
// running nor waiting for a processor.
bool asleep(pid_t tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", int(tid));
    FILE* file = std::fopen(path, "re");
    if (file == nullptr) {
        return false;
    }
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // The state follows the command name, which is in parentheses.
    const char* name_end = read ? std::strrchr(line, ')') : nullptr;
    return name_end != nullptr && (name_end[2] == 'S' || name_end[2] == 'D');
}

QString kernel_wait(pid_t tid)
{
    QFile file(QStringLiteral("/proc/self/task/%1/wchan").arg(tid));
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QString wchan = QString::fromLatin1(file.readAll()).trimmed();
    return wchan == QLatin1String("0") ? QString() : wchan;
}

// Filled by the signal handler on the GUI thread.
void* g_frames[kMaxFrames];
std::atomic<int> g_frame_count{-1};

void take_stack(int)
{
    const int saved = errno;
    g_frame_count.store(backtrace(g_frames, kMaxFrames));
    errno = saved;
}

QString frame_text(void* address)
{
    if (__sanitizer_symbolize_pc != nullptr) {
        char text[1024] = {};
        // The call's own line, not the one after it.
        __sanitizer_symbolize_pc(static_cast<char*>(address) - 1, "%F %S", text, sizeof text);
        const QString named = QString::fromLocal8Bit(text).remove(QStringLiteral(" <null>"));
        if (!named.isEmpty()) {
            return named;
        }
    }
    Dl_info info = {};
    if (dladdr(address, &info) == 0 || info.dli_sname == nullptr) {
        return QStringLiteral("%1 in %2").arg(quintptr(address), 0, 16).arg(
            QString::fromLocal8Bit(info.dli_fname != nullptr ? info.dli_fname : "?"));
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    const QString name = QString::fromLocal8Bit(status == 0 ? demangled : info.dli_sname);
    std::free(demangled);
    return QStringLiteral("in %1 (%2)").arg(name, QString::fromLocal8Bit(info.dli_fname));
}

double thread_cpu_ms()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Allocations in Qt's containers and a loop of the program's own code, as
// the program's work mixes them.
int reference_work()
{
    QVariantMap map;
    for (int i = 0; i < 2000; ++i) {
        map.insert(QString::number(i), QStringLiteral("value %1").arg(i));
    }
    std::vector<unsigned> values(200000);
    unsigned x = 1;
    for (unsigned& value : values) {
        x = x * 1103515245u + 12345u;
        value = x;
    }
    std::sort(values.begin(), values.end());
    return QJsonDocument::fromVariant(map).toJson().size() + int(values[7] & 1u);
}

double measure_slowness()
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const double start = thread_cpu_ms();
        const int size = reference_work();
        best = std::min(best, thread_cpu_ms() - start + (size < 0 ? 1 : 0));
    }
    return std::max(1.0, best / kPlainReferenceMs);
}

struct Watch {
    pid_t gui_tid = 0;
    QObject* pulse_target = nullptr;  // lives on the GUI thread
    double slowness = 1;
    std::thread monitor;

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    QStringList reports;  // found by the monitor, handed over on the GUI thread
    GuiWatchdog::Reporter reporter;

    std::atomic<bool> running{false};
    std::atomic<uint64_t> answered{0};
    std::atomic<int> harness_depth{0};
    std::atomic<uint64_t> harness_changes{0};
};

Watch& watch()
{
    static Watch w;
    return w;
}

void deliver_reports()
{
    Watch& w = watch();
    QStringList reports;
    GuiWatchdog::Reporter reporter;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        reports.swap(w.reports);
        reporter = w.reporter;
    }
    for (const QString& report : qAsConst(reports)) {
        if (reporter) {
            reporter(report);
        } else {
            QTest::qFail(qPrintable(report), __FILE__, __LINE__);
        }
    }
}

void post_pulse(uint64_t number)
{
    Watch& w = watch();
    QMetaObject::invokeMethod(
        w.pulse_target,
        [number] {
            watch().answered.store(number);
            deliver_reports();
        },
        Qt::QueuedConnection);
}

// Takes the GUI thread's stack into g_frames by a signal sent to it: the
// number of frames, -1 when it could not be sent, -2 when it was not given.
int take_gui_frames(const Watch& w)
{
    g_frame_count.store(-1);
    if (syscall(SYS_tgkill, getpid(), w.gui_tid, SIGURG) != 0) {
        return -1;
    }
    const auto limit = Clock::now() + std::chrono::seconds(5);
    while (g_frame_count.load() < 0 && Clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int count = g_frame_count.load();
    return count < 0 ? -2 : count;
}

// True when the sleeping GUI thread awaits QML the type loader's thread is
// compiling for it (a component loaded the first time): that wait is the
// loader's work, not a block of the program's own.
bool awaits_type_loader(const Watch& w)
{
    // The loader is awaited on a futex; a sleep elsewhere (a timer, a
    // socket, a file) is not looked into, so the signal that takes the stack
    // never cuts it short.
    const QString kernel = kernel_wait(w.gui_tid);
    if (!kernel.isEmpty() && !kernel.contains(QLatin1String("futex"))) {
        return false;
    }
    const int count = take_gui_frames(w);
    // The wait itself lies a few frames below the loader's call.
    for (int i = 2; i < std::min(count, 16); ++i) {
        Dl_info info = {};
        if (dladdr(static_cast<char*>(g_frames[i]) - 1, &info) != 0 && info.dli_sname != nullptr &&
            std::strstr(info.dli_sname, "14QQmlTypeLoader") != nullptr) {
            return true;
        }
    }
    return false;
}

// The GUI thread's stack, taken by a signal sent to it.
QString gui_stack(const Watch& w)
{
    const int count = take_gui_frames(w);
    if (count == -1) {
        return QStringLiteral("  (the stack could not be taken)\n");
    }
    if (count < 0) {
        return QStringLiteral("  (the thread did not give its stack)\n");
    }
    QString text;
    // The first frames are the handler's and the signal's own.
    for (int i = 2; i < count; ++i) {
        text += QStringLiteral("  #%1 %2\n").arg(i - 2).arg(frame_text(g_frames[i]));
    }
    return text;
}

// The program's own work runs from the event loop: a stretch whose stack
// holds no event dispatch is the test's own code (its set-up, its clean-up of
// temporary files, a call it makes itself), not a handler that keeps the
// window from answering. A stack that could not be taken counts as the
// program's.
bool from_event_loop(const QString& stack)
{
    if (stack.startsWith(QStringLiteral("  ("))) {
        return true;
    }
    return stack.contains(QStringLiteral("QCoreApplication::notifyInternal2")) ||
           stack.contains(QStringLiteral("processEvents")) || stack.contains(QStringLiteral("QEventLoop::exec"));
}

struct Baseline {
    Clock::time_point wall;
    ThreadTimes times;
    // The last look at the thread, and the time it slept through since.
    Clock::time_point seen_at;
    ThreadTimes seen;
    bool seen_asleep = false;
    double slept_ms = 0;
    // The sleep going on since the last look: whether its stack was looked
    // at, and whether it awaits the QML type loader (then not counted).
    bool sleep_judged = false;
    bool sleep_on_loader = false;
    double loader_ms = 0;
    // The other threads' times when that sleep began, and what they did
    // during such sleeps.
    std::map<pid_t, ThreadTimes> loader_start;
    std::map<pid_t, ThreadTimes> during_loader;
    uint64_t harness_changes = 0;
    std::map<pid_t, ThreadTimes> others;
};

// Taken after the pulse is posted: from then on the GUI thread's sleeps are
// not the event loop's.
bool take_baseline(const Watch& w, Baseline* base)
{
    base->harness_changes = w.harness_changes.load();
    base->others = others_times(w.gui_tid);
    base->wall = Clock::now();
    base->slept_ms = 0;
    base->sleep_judged = false;
    base->sleep_on_loader = false;
    base->loader_ms = 0;
    base->loader_start.clear();
    base->during_loader.clear();
    base->seen_at = base->wall;
    const bool read = read_times(w.gui_tid, &base->times);
    // Asleep now, after the pulse was posted, is asleep away from the event
    // loop: the pulse would have woken it there.
    base->seen_asleep = read && asleep(w.gui_tid);
    base->seen = base->times;
    return read;
}

void monitor_loop()
{
    Watch& w = watch();
    uint64_t waiting_for = 0;
    uint64_t posted = 0;
    Baseline base;
    bool reported = false;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(w.mutex);
            if (w.wake.wait_for(lock, kTick, [&w] { return w.stopping; })) {
                return;
            }
        }
        if (w.answered.load() >= waiting_for) {
            // Back in its event loop since the last pulse: the next one
            // measures from here.
            waiting_for = ++posted;
            reported = false;
            post_pulse(waiting_for);
            take_baseline(w, &base);
            continue;
        }
        if (w.harness_depth.load() > 0 || w.harness_changes.load() != base.harness_changes) {
            // Harness work does not count: a block starts again after it.
            take_baseline(w, &base);
            continue;
        }
        ThreadTimes times;
        if (reported || !read_times(w.gui_tid, &times)) {
            continue;
        }
        // Slept through since the last look: asleep then and now, and not
        // put on a processor in between. Short waits (a lock, a page from
        // the disk) between two looks never add up.
        const Clock::time_point seen_at = Clock::now();
        const bool now_asleep = asleep(w.gui_tid);
        if (base.seen_asleep && now_asleep && times.slices == base.seen.slices && times.cpu_ns == base.seen.cpu_ns) {
            if (!base.sleep_judged) {
                base.sleep_judged = true;
                base.sleep_on_loader = awaits_type_loader(w);
                if (base.sleep_on_loader) {
                    base.loader_start = others_times(w.gui_tid);
                }
                // The signal that took the stack woke the thread for a
                // moment: the sleep goes on from its return to it.
                const auto limit = Clock::now() + kTick;
                while (!asleep(w.gui_tid) && Clock::now() < limit) {
                    std::this_thread::yield();
                }
                read_times(w.gui_tid, &times);
            }
            (base.sleep_on_loader ? base.loader_ms : base.slept_ms) +=
                std::chrono::duration<double, std::milli>(seen_at - base.seen_at).count();
        } else {
            if (base.sleep_on_loader) {
                add_since(base.loader_start, others_times(w.gui_tid), &base.during_loader);
            }
            base.sleep_judged = false;
            base.sleep_on_loader = false;
        }
        base.seen_at = seen_at;
        base.seen = times;
        base.seen_asleep = now_asleep;
        const double wall_ms = std::chrono::duration<double, std::milli>(seen_at - base.wall).count();
        const double cpu_ms = (times.cpu_ns - base.times.cpu_ns) / 1e6;
        const double queued_ms = (times.queued_ns - base.times.queued_ns) / 1e6;
        double waited_ms = base.slept_ms;
        double worked_ms = cpu_ms / w.slowness;
        if (waited_ms + worked_ms <= GuiWatchdog::kBlockLimitMs) {
            continue;
        }
        // A wait covered by another thread's work is work, judged as such; a
        // wait covered by its time on the run queue is the machine's load.
        std::map<pid_t, ThreadTimes> left_out = base.during_loader;
        if (base.sleep_on_loader) {
            add_since(base.loader_start, others_times(w.gui_tid), &left_out);
        }
        const ThreadTimes other = busiest_other_since(base.others, left_out, w.gui_tid);
        const double other_cpu_ms = std::min(waited_ms, other.cpu_ns / 1e6);
        const double other_queued_ms = std::min(waited_ms - other_cpu_ms, other.queued_ns / 1e6);
        waited_ms -= other_cpu_ms + other_queued_ms;
        worked_ms += other_cpu_ms / w.slowness;
        if (waited_ms + worked_ms <= GuiWatchdog::kBlockLimitMs) {
            continue;
        }
        reported = true;
        const QString stack = gui_stack(w);
        if (!from_event_loop(stack)) {
            continue;
        }
        const QString kernel = kernel_wait(w.gui_tid);
        QString report = QStringLiteral(
                             "the GUI thread did not come back to its event loop: %1 ms waited in blocking "
                             "calls and %2 ms of work (%3 ms on the processor, %4 ms awaited from another "
                             "thread's work, this build %5 times slower than a plain one) over %6 ms, %7 ms "
                             "of them waiting for a processor and %8 ms for another thread that waited for "
                             "one; more than %9 ms blocks the program")
                             .arg(qRound(waited_ms))
                             .arg(qRound(worked_ms))
                             .arg(qRound(cpu_ms))
                             .arg(qRound(other_cpu_ms))
                             .arg(w.slowness, 0, 'f', 1)
                             .arg(qRound(wall_ms))
                             .arg(qRound(queued_ms))
                             .arg(qRound(other_queued_ms))
                             .arg(GuiWatchdog::kBlockLimitMs);
        if (base.loader_ms > 0) {
            report += QStringLiteral(" (%1 ms awaiting the QML type loader's thread not counted)").arg(qRound(base.loader_ms));
        }
        if (!kernel.isEmpty()) {
            report += QStringLiteral("; it sat in the kernel's %1").arg(kernel);
        }
        report += QStringLiteral(". Its stack then:\n") + stack;
        std::lock_guard<std::mutex> lock(w.mutex);
        w.reports.append(report);
    }
}

void stop_watching()
{
    Watch& w = watch();
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.stopping = true;
    }
    w.wake.notify_all();
    if (w.monitor.joinable()) {
        w.monitor.join();
    }
    delete w.pulse_target;
    w.pulse_target = nullptr;
    w.running.store(false);
}

}  // namespace

void GuiWatchdog::start()
{
    Watch& w = watch();
    if (w.running.load() || QCoreApplication::instance() == nullptr) {
        return;
    }
    ThreadTimes times;
    w.gui_tid = pid_t(syscall(SYS_gettid));
    if (!read_times(w.gui_tid, &times)) {
        qInfo("GuiWatchdog: the scheduler does not tell the thread's times; the GUI thread is not watched");
        return;
    }
    struct sigaction action = {};
    action.sa_handler = take_stack;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGURG, &action, nullptr);
    // The unwinder loads what it needs on its first use, not in the handler.
    void* frames[4];
    backtrace(frames, 4);
    w.slowness = measure_slowness();
    w.pulse_target = new QObject();
    w.running.store(true);
    w.monitor = std::thread(monitor_loop);
    qAddPostRoutine(stop_watching);
}

bool GuiWatchdog::running()
{
    return watch().running.load();
}

void GuiWatchdog::set_reporter(Reporter reporter)
{
    Watch& w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.reporter = std::move(reporter);
}

double GuiWatchdog::slowness()
{
    return watch().slowness;
}

quint64 GuiWatchdog::returns()
{
    return watch().answered.load();
}

HarnessPhase::HarnessPhase(const char* /*what: for the reader of the test*/)
{
    Watch& w = watch();
    w.harness_depth.fetch_add(1);
    w.harness_changes.fetch_add(1);
}

HarnessPhase::~HarnessPhase()
{
    Watch& w = watch();
    w.harness_depth.fetch_sub(1);
    w.harness_changes.fetch_add(1);
}

}  // namespace roadtest
