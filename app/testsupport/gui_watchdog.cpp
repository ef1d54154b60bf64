#include "gui_watchdog.h"

#include "thread_cpu_time.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QMetaObject>
#include <QVariantMap>
#include <QtTest>

#include <glib.h>

#ifdef PYRAVUE_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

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
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Present in sanitizer builds: names the function, file and line of an address.
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, size_t out_size)
    __attribute__((weak));

namespace roadtest {

namespace {

constexpr auto kTick = std::chrono::milliseconds(10);
// The reference workload on a plain (optimised, no sanitizer) build of this
// machine's kind, in milliseconds of CPU time.
constexpr double kPlainReferenceMs = 18.0;
constexpr int kMaxFrames = 48;
// A stretch is looked into from this age on, and its stack taken once it
// counts this share of the limit: early enough for the watching thread, late
// on a loaded machine, to find it still going.
constexpr int64_t kLookAfterMs = 25;
constexpr double kStackShare = 0.6;

int64_t now_ns()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double ms(int64_t ns)
{
    return ns / 1e6;
}

// A thread's own times from the scheduler: on a processor, and runnable but
// waiting for one.
struct ThreadTimes {
    int64_t cpu_ns = 0;
    int64_t queued_ns = 0;
};

bool parse_times(const char* text, ThreadTimes* times)
{
    long long cpu = 0;
    long long queued = 0;
    if (std::sscanf(text, "%lld %lld", &cpu, &queued) != 2) {
        return false;
    }
    times->cpu_ns = cpu;
    times->queued_ns = queued;
    return true;
}

bool read_times(pid_t tid, ThreadTimes* times)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", int(tid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char text[128] = {};
    const ssize_t size = read(fd, text, sizeof text - 1);
    close(fd);
    return size > 0 && parse_times(text, times);
}

// The same from a file kept open: one read, cheap enough for every turn of
// the event loop.
bool read_times_from(int fd, ThreadTimes* times)
{
    char text[128] = {};
    const ssize_t size = pread(fd, text, sizeof text - 1, 0);
    return size > 0 && parse_times(text, times);
}

// The times of the process's threads but the GUI thread; the watching one
// among them, as its locks (the allocator's, the loader's) are the process's.
std::map<pid_t, ThreadTimes> others_times(pid_t gui_tid)
{
    std::map<pid_t, ThreadTimes> others;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return others;
    }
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

// What the GUI thread may have waited for in another thread since then: that
// thread's work or its wait for a processor, as when a lock it held or a
// result it made was awaited. The thread that did the most.
ThreadTimes busiest_other_since(const std::map<pid_t, ThreadTimes>& then, pid_t gui_tid)
{
    ThreadTimes busiest;
    for (const auto& thread : others_times(gui_tid)) {
        const auto before = then.find(thread.first);
        const ThreadTimes start = before != then.end() ? before->second : ThreadTimes();
        const ThreadTimes did{thread.second.cpu_ns - start.cpu_ns, thread.second.queued_ns - start.queued_ns};
        if (did.cpu_ns + did.queued_ns > busiest.cpu_ns + busiest.queued_ns) {
            busiest = did;
        }
    }
    return busiest;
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

// A wait in the kernel for what other threads of the process hold: a lock,
// the address space's lock (taken by every call that maps, unmaps or changes
// memory, and by a page fault), a page the kernel moves. The calls are named
// one by one: "munmap" holds no "mmap".
bool process_wide_wait(const QString& kernel)
{
    for (const char* part : {"futex", "mmap", "munmap", "mremap", "mprotect", "madvise", "brk", "mlock", "munlock",
                             "lock_mm", "rwsem", "migration_entry"}) {
        if (kernel.contains(QLatin1String(part))) {
            return true;
        }
    }
    return false;
}

// A wait in the kernel for a page to be read from disk. In a page fault it
// is the machine's memory: a page of a library's code or data, or of the
// heap, read back on a loaded machine, not a call of the program's. Inside
// a system call (a read, a sync) it is a wait the program asked for.
bool page_wait(const QString& kernel)
{
    for (const char* part : {"folio_wait", "wait_on_page", "filemap_fault", "folio_lock", "lock_page"}) {
        if (kernel.contains(QLatin1String(part))) {
            return true;
        }
    }
    return false;
}

// Where a thread sleeps: inside a system call, or in a fault (the kernel
// writes -1 for the call then); unknown when the kernel does not tell.
enum class SleepPlace { Unknown, InCall, InFault };

SleepPlace sleep_place(pid_t tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", int(tid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return SleepPlace::Unknown;
    }
    char text[32] = {};
    const ssize_t size = read(fd, text, sizeof text - 1);
    close(fd);
    if (size <= 0 || std::strncmp(text, "running", 7) == 0) {
        return SleepPlace::Unknown;
    }
    return std::strncmp(text, "-1 ", 3) == 0 ? SleepPlace::InFault : SleepPlace::InCall;
}

long thread_major_faults()
{
    rusage usage{};
    return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_majflt : 0;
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

QString demangled(const char* symbol)
{
    int status = 0;
    char* name = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    const QString text = QString::fromLocal8Bit(status == 0 ? name : symbol);
    std::free(name);
    return text;
}

#ifdef PYRAVUE_HAVE_LIBBACKTRACE
void ignore_symbol_error(void*, const char*, int) {}

void take_symbol(void* data, uintptr_t, const char* symbol, uintptr_t, uintptr_t)
{
    if (symbol != nullptr) {
        *static_cast<QString*>(data) = demangled(symbol);
    }
}

// The name of the function at address from the symbol tables of the
// program and its libraries, which hold the functions they do not export
// (dladdr sees only the exported ones): a build without the sanitizers'
// symbolizer names the program's and the test's own frames too.
QString symbol_table_name(void* address)
{
    static backtrace_state* const tables = backtrace_create_state(nullptr, 1, ignore_symbol_error, nullptr);
    QString name;
    if (tables != nullptr) {
        backtrace_syminfo(tables, reinterpret_cast<uintptr_t>(address), take_symbol, ignore_symbol_error, &name);
    }
    return name;
}
#else
QString symbol_table_name(void*) { return QString(); }
#endif

QString frame_text(void* address)
{
    // The call's own line, not the one after it.
    void* call = static_cast<char*>(address) - 1;
    if (__sanitizer_symbolize_pc != nullptr) {
        char text[1024] = {};
        __sanitizer_symbolize_pc(call, "%F %S", text, sizeof text);
        const QString named = QString::fromLocal8Bit(text).remove(QStringLiteral(" <null>"));
        if (!named.isEmpty()) {
            return named;
        }
    }
    Dl_info info = {};
    const bool found = dladdr(address, &info) != 0;
    const QString file = QString::fromLocal8Bit(found && info.dli_fname != nullptr ? info.dli_fname : "?");
    QString name = symbol_table_name(call);
    if (name.isEmpty() && found && info.dli_sname != nullptr) {
        name = demangled(info.dli_sname);
    }
    if (name.isEmpty()) {
        return QStringLiteral("%1 in %2").arg(quintptr(address), 0, 16).arg(file);
    }
    return QStringLiteral("in %1 (%2)").arg(name, file);
}

// True when one of the frames is in a function whose exported name holds one
// of the parts.
bool frames_hold(const std::vector<void*>& frames, std::initializer_list<const char*> parts)
{
    for (void* frame : frames) {
        Dl_info info = {};
        if (dladdr(static_cast<char*>(frame) - 1, &info) == 0 || info.dli_sname == nullptr) {
            continue;
        }
        for (const char* part : parts) {
            if (std::strstr(info.dli_sname, part) != nullptr) {
                return true;
            }
        }
    }
    return false;
}

double thread_cpu_ms()
{
    return static_cast<double>(vybase::thread_cpu_ns()) / 1e6;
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

// What the watching thread saw of one stretch while it went on.
struct Sighting {
    uint64_t stretch = 0;
    std::vector<void*> frames;  // its stack, when taken
    bool from_event_loop = false;
    bool awaits_type_loader = false;
    // Seen asleep elsewhere than on a lock or the process's memory (a sleep,
    // a socket, a pipe, a file): such a wait is the thread's own, never
    // another thread's work.
    bool slept_on_its_own = false;
    // Seen asleep elsewhere than on a page being read back in a fault.
    bool slept_off_pages = false;
    // Seen waiting in a fault for a page being read: a page another fault
    // began reading counts no major fault of this thread's.
    bool paged_in_fault = false;
    QString kernel_wait;
    // Woken from a sleep to give its stack, the thread waited for a
    // processor instead of sleeping on: that wait counts as its sleep.
    int64_t woken_queued_ns = 0;
    bool has_others = false;
    std::map<pid_t, ThreadTimes> others;  // from before it began, when known
};

// The stretch the GUI thread is in, published for the watching thread.
struct Published {
    std::atomic<uint64_t> version{0};  // odd while written
    std::atomic<uint64_t> stretch{0};
    std::atomic<bool> open{false};
    std::atomic<int64_t> wall_ns{0};
    std::atomic<int64_t> cpu_ns{0};
    std::atomic<int64_t> queued_ns{0};
};

struct StretchView {
    uint64_t stretch = 0;
    bool open = false;
    int64_t wall_ns = 0;
    ThreadTimes times;
};

// One event delivered on the GUI thread: its receiver's class and its type.
// The class name is copied: a QML type's meta-object, and its name, go with
// the engine that made it, before the stretch may be judged.
struct Delivery {
    char receiver[96] = {};
    int type = -1;
};

// Kept by the GUI thread alone.
struct GuiSide {
    int times_fd = -1;
    GPollFunc poll = nullptr;  // the event loop's own
    bool open = false;
    uint64_t stretch = 0;
    int64_t start_ns = 0;
    ThreadTimes start;
    long start_major_faults = 0;
    uint64_t harness_changes = 0;
    // The delivery after which the longest time passed before the next one.
    Delivery delivery;
    int64_t delivery_ns = 0;
    Delivery longest;
    int64_t longest_ns = -1;
    bool delivered = false;      // an event was delivered in it
    bool after_harness = false;  // it began where the harness handed back
    const char* phase = nullptr;  // the last harness phase, and its end
    int64_t phase_end_ns = 0;
};

thread_local bool t_on_gui_thread = false;

struct Watch {
    pid_t gui_tid = 0;
    QObject* delivery_target = nullptr;  // lives on the GUI thread
    double slowness = 1;
    int64_t started_ns = 0;
    std::thread monitor;
    GuiSide gui;
    Published published;

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    Sighting sighting;
    QStringList reports;  // handed over on the GUI thread
    GuiWatchdog::Reporter reporter;

    std::atomic<bool> running{false};
    std::atomic<bool> looking{true};
    std::atomic<uint64_t> returns{0};
    std::atomic<int> harness_depth{0};
    std::atomic<uint64_t> harness_changes{0};
};

Watch& watch()
{
    static Watch w;
    return w;
}

void publish(Watch& w, bool open)
{
    Published& p = w.published;
    p.version.fetch_add(1, std::memory_order_acq_rel);
    p.stretch.store(w.gui.stretch, std::memory_order_relaxed);
    p.open.store(open, std::memory_order_relaxed);
    p.wall_ns.store(w.gui.start_ns, std::memory_order_relaxed);
    p.cpu_ns.store(w.gui.start.cpu_ns, std::memory_order_relaxed);
    p.queued_ns.store(w.gui.start.queued_ns, std::memory_order_relaxed);
    p.version.fetch_add(1, std::memory_order_release);
}

bool read_published(const Watch& w, StretchView* view)
{
    const Published& p = w.published;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const uint64_t before = p.version.load(std::memory_order_acquire);
        if ((before & 1u) != 0) {
            std::this_thread::yield();
            continue;
        }
        view->stretch = p.stretch.load(std::memory_order_relaxed);
        view->open = p.open.load(std::memory_order_relaxed);
        view->wall_ns = p.wall_ns.load(std::memory_order_relaxed);
        view->times.cpu_ns = p.cpu_ns.load(std::memory_order_relaxed);
        view->times.queued_ns = p.queued_ns.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (p.version.load(std::memory_order_relaxed) == before) {
            return true;
        }
    }
    return false;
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

QString delivery_text(const Delivery& delivery)
{
    if (delivery.receiver[0] == '\0') {
        return QStringLiteral("the event loop's own work (timers, sockets, the window system), before any event");
    }
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(delivery.type);
    return QStringLiteral("the delivery of a %1 event to a %2")
        .arg(type != nullptr ? QString::fromLatin1(type) : QString::number(delivery.type),
             QString::fromLatin1(delivery.receiver));
}

// A stretch away from the event loop, ended at end_ns, judged by the GUI
// thread's own counters over all of it.
void judge_stretch(Watch& w, int64_t end_ns, const char* ended_by)
{
    GuiSide& g = w.gui;
    if (w.harness_depth.load() > 0 || w.harness_changes.load() != g.harness_changes) {
        return;
    }
    ThreadTimes end;
    if (!read_times_from(g.times_fd, &end)) {
        return;
    }
    const double wall_ms = ms(end_ns - g.start_ns);
    const double cpu_ms = ms(end.cpu_ns - g.start.cpu_ns);
    const double all_queued_ms = ms(end.queued_ns - g.start.queued_ns);
    Sighting seen;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        if (w.sighting.stretch == g.stretch) {
            seen = w.sighting;
        }
    }
    // The run queue's wait that taking the stack caused is sleep cut short.
    const double woken_ms = std::min(all_queued_ms, ms(seen.woken_queued_ns));
    const double queued_ms = all_queued_ms - woken_ms;
    double waited_ms = std::max(0.0, wall_ms - cpu_ms - queued_ms);
    double worked_ms = cpu_ms / w.slowness;
    if (waited_ms + worked_ms <= GuiWatchdog::kBlockLimitMs) {
        return;
    }
    // A wait for QML the type loader's thread compiles for it is the loader's
    // work, not counted. A wait covered by another thread's work is work,
    // judged as such; a wait covered by its time on the run queue is the
    // machine's load. A sleep of the thread's own is neither.
    double loader_ms = 0;
    double paged_ms = 0;
    double other_cpu_ms = 0;
    double other_queued_ms = 0;
    if (!seen.slept_off_pages && (seen.paged_in_fault || thread_major_faults() > g.start_major_faults)) {
        // Memory read back from disk on a loaded machine, the program asked
        // for no wait.
        paged_ms = waited_ms;
        waited_ms = 0;
    } else if (seen.awaits_type_loader) {
        loader_ms = waited_ms;
        waited_ms = 0;
    } else if (seen.has_others && !seen.slept_on_its_own) {
        const ThreadTimes other = busiest_other_since(seen.others, w.gui_tid);
        other_cpu_ms = std::min(waited_ms, ms(other.cpu_ns));
        other_queued_ms = std::min(waited_ms - other_cpu_ms, ms(other.queued_ns));
        waited_ms -= other_cpu_ms + other_queued_ms;
        worked_ms += other_cpu_ms / w.slowness;
    }
    if (waited_ms + worked_ms <= GuiWatchdog::kBlockLimitMs) {
        return;
    }
    // The program's own work runs from the event loop: a stretch whose stack
    // holds no event dispatch is the test's own code (its set-up, its
    // clean-up of temporary files, a call it makes itself).
    if (!seen.frames.empty() && !seen.from_event_loop) {
        return;
    }
    // Without its stack: a stretch that began where the harness handed back
    // and delivered no event ran only the test's own code.
    if (seen.frames.empty() && g.after_harness && !g.delivered) {
        return;
    }
    if (end_ns - g.delivery_ns > g.longest_ns) {
        g.longest_ns = end_ns - g.delivery_ns;
        g.longest = g.delivery;
    }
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
    if (woken_ms > 0) {
        report += QStringLiteral(" (%1 ms on the run queue after it was woken to give its stack counted as sleep)")
                      .arg(qRound(woken_ms));
    }
    if (paged_ms > 0) {
        report += QStringLiteral(" (%1 ms waiting for its memory to be read back from disk not counted)")
                      .arg(qRound(paged_ms));
    }
    if (loader_ms > 0) {
        report += QStringLiteral(" (%1 ms awaiting the QML type loader's thread not counted)").arg(qRound(loader_ms));
    }
    report += QStringLiteral(". It ran from %1 s to %2 s of the watch, ended by %3; the longest part (%4 ms) "
                             "followed %5")
                  .arg(ms(g.start_ns - w.started_ns) / 1000, 0, 'f', 3)
                  .arg(ms(end_ns - w.started_ns) / 1000, 0, 'f', 3)
                  .arg(QString::fromLatin1(ended_by))
                  .arg(qRound(ms(g.longest_ns)))
                  .arg(delivery_text(g.longest));
    if (g.phase != nullptr) {
        report += QStringLiteral("; the last harness phase, \"%1\", ended %2 ms before it began")
                      .arg(QString::fromLatin1(g.phase))
                      .arg(qRound(ms(g.start_ns - g.phase_end_ns)));
    }
    if (!seen.kernel_wait.isEmpty()) {
        report += QStringLiteral("; it sat in the kernel's %1").arg(seen.kernel_wait);
    }
    if (seen.frames.empty()) {
        report += QStringLiteral(". Its stack was not taken: the watching thread did not run while it lasted.");
    } else {
        report += QStringLiteral(". Its stack then:\n");
        // The first frames are the handler's and the signal's own.
        for (size_t i = 2; i < seen.frames.size(); ++i) {
            report += QStringLiteral("  #%1 %2\n").arg(i - 2).arg(frame_text(seen.frames[i]));
        }
    }
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.reports.append(report);
    }
    // Handed over from the event loop, never from inside its wait.
    QMetaObject::invokeMethod(w.delivery_target, deliver_reports, Qt::QueuedConnection);
}

// On the GUI thread: back from the event loop's wait, or where the harness
// hands back, a stretch begins.
void stretch_begins(Watch& w, bool after_harness)
{
    GuiSide& g = w.gui;
    g.start_ns = now_ns();
    if (!read_times_from(g.times_fd, &g.start)) {
        return;
    }
    g.start_major_faults = thread_major_faults();
    g.harness_changes = w.harness_changes.load();
    g.delivery = Delivery();
    g.delivery_ns = g.start_ns;
    g.longest = Delivery();
    g.longest_ns = -1;
    g.delivered = false;
    g.after_harness = after_harness;
    ++g.stretch;
    g.open = true;
    publish(w, true);
}

// On the GUI thread: the stretch ends, at the event loop's wait or where the
// harness takes over.
void stretch_ends(Watch& w, const char* ended_by)
{
    GuiSide& g = w.gui;
    if (!g.open) {
        return;
    }
    g.open = false;
    publish(w, false);
    w.returns.fetch_add(1);
    const int64_t end_ns = now_ns();
    // Shorter in wall time than the limit: no block, nothing more to read.
    if (end_ns - g.start_ns > int64_t(GuiWatchdog::kBlockLimitMs) * 1000000) {
        judge_stretch(w, end_ns, ended_by);
    }
}

gint watched_poll(GPollFD* fds, guint count, gint timeout)
{
    Watch& w = watch();
    if (!t_on_gui_thread) {
        return w.gui.poll(fds, count, timeout);
    }
    stretch_ends(w, "the return to the event loop");
    const gint result = w.gui.poll(fds, count, timeout);
    stretch_begins(w, false);
    return result;
}

// Called for each event delivered in the process, before it is delivered.
bool note_delivery(void** data)
{
    if (!t_on_gui_thread) {
        return false;
    }
    GuiSide& g = watch().gui;
    if (!g.open) {
        return false;
    }
    const int64_t now = now_ns();
    if (now - g.delivery_ns > g.longest_ns) {
        g.longest_ns = now - g.delivery_ns;
        g.longest = g.delivery;
    }
    const QObject* receiver = static_cast<QObject*>(data[0]);
    const QEvent* event = static_cast<QEvent*>(data[1]);
    g.delivered = true;
    g.delivery.type = int(event->type());
    qstrncpy(g.delivery.receiver, receiver->metaObject()->className(), sizeof g.delivery.receiver);
    g.delivery_ns = now;
    return false;
}

// Takes the GUI thread's stack by a signal sent to it; empty when it could
// not be sent or was not given.
std::vector<void*> take_gui_frames(const Watch& w)
{
    g_frame_count.store(-1);
    if (syscall(SYS_tgkill, getpid(), w.gui_tid, SIGURG) != 0) {
        return {};
    }
    const int64_t limit = now_ns() + int64_t(5) * 1000000000;
    while (g_frame_count.load() < 0 && now_ns() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int count = g_frame_count.load();
    return count < 0 ? std::vector<void*>() : std::vector<void*>(g_frames, g_frames + count);
}

// The other threads' times at a moment, taken by the watching thread while
// no long stretch goes on: what they did from before a stretch began.
struct OthersAt {
    int64_t at_ns = 0;
    std::map<pid_t, ThreadTimes> times;
};

// The watching thread looks into a stretch that has gone on for a while:
// how the thread waits, what the others have done so far, and, once it
// counts most of the limit, its stack. What it sees only names and sorts the
// stretch; its length is judged by the GUI thread when it ends.
void look_into(Watch& w, const StretchView& view, const OthersAt* before_start, Sighting* seen)
{
    if (seen->stretch != view.stretch) {
        *seen = Sighting();
        seen->stretch = view.stretch;
        seen->others = before_start != nullptr ? before_start->times : others_times(w.gui_tid);
        seen->has_others = true;
    }
    ThreadTimes now_times;
    if (!read_times(w.gui_tid, &now_times)) {
        return;
    }
    const int64_t wall_ns = now_ns() - view.wall_ns;
    if (asleep(w.gui_tid)) {
        const QString kernel = kernel_wait(w.gui_tid);
        if (!kernel.isEmpty()) {
            seen->kernel_wait = kernel;
            seen->slept_on_its_own |= !process_wide_wait(kernel);
            const SleepPlace place = sleep_place(w.gui_tid);
            const bool paging = page_wait(kernel);
            seen->slept_off_pages |= !paging || place == SleepPlace::InCall;
            seen->paged_in_fault |= paging && place == SleepPlace::InFault;
        }
    }
    if (!seen->frames.empty()) {
        return;
    }
    const int64_t cpu_ns = now_times.cpu_ns - view.times.cpu_ns;
    const int64_t queued_ns = now_times.queued_ns - view.times.queued_ns;
    const double counted_ms = ms(std::max<int64_t>(0, wall_ns - cpu_ns - queued_ns)) + ms(cpu_ns) / w.slowness;
    if (counted_ms <= kStackShare * GuiWatchdog::kBlockLimitMs) {
        return;
    }
    const bool was_asleep = asleep(w.gui_tid);
    ThreadTimes before;
    read_times(w.gui_tid, &before);
    std::vector<void*> frames = take_gui_frames(w);
    ThreadTimes woken;
    if (was_asleep && read_times(w.gui_tid, &woken)) {
        seen->woken_queued_ns += woken.queued_ns - before.queued_ns;
    }
    StretchView after;
    if (frames.empty() || !read_published(w, &after) || !after.open || after.stretch != view.stretch) {
        return;  // the stretch ended meanwhile: the stack is of something else
    }
    // The wait lies a few frames below the loader's call.
    const std::vector<void*> top(frames.begin(), frames.begin() + std::min<size_t>(frames.size(), 16));
    seen->awaits_type_loader = frames_hold(top, {"14QQmlTypeLoader"});
    seen->from_event_loop = frames_hold(frames, {"notifyInternal2", "processEvents", "10QEventLoop4exec"});
    seen->frames = std::move(frames);
}

void monitor_loop()
{
    Watch& w = watch();
    Sighting seen;
    OthersAt recent;
    OthersAt older;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(w.mutex);
            if (w.wake.wait_for(lock, kTick, [&w] { return w.stopping; })) {
                return;
            }
        }
        StretchView view;
        const int64_t now = now_ns();
        if (!w.looking.load() || !read_published(w, &view) || !view.open || w.harness_depth.load() > 0 ||
            now - view.wall_ns < kLookAfterMs * 1000000) {
            if (now - recent.at_ns >= kLookAfterMs * 1000000) {
                older = std::move(recent);
                recent = OthersAt{now, others_times(w.gui_tid)};
            }
            continue;
        }
        const OthersAt* before_start = recent.at_ns != 0 && recent.at_ns <= view.wall_ns  ? &recent
                                       : older.at_ns != 0 && older.at_ns <= view.wall_ns ? &older
                                                                                          : nullptr;
        look_into(w, view, before_start, &seen);
        std::lock_guard<std::mutex> lock(w.mutex);
        w.sighting = seen;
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
    QInternal::unregisterCallback(QInternal::EventNotifyCallback, note_delivery);
    g_main_context_set_poll_func(g_main_context_default(), w.gui.poll);
    delete w.delivery_target;
    w.delivery_target = nullptr;
    w.running.store(false);
}

}  // namespace

void GuiWatchdog::start()
{
    Watch& w = watch();
    if (w.running.load() || QCoreApplication::instance() == nullptr) {
        return;
    }
    // The event loop's wait is watched where it polls: Qt's loop on this
    // platform runs on GLib's default context.
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr || !dispatcher->inherits("QEventDispatcherGlib")) {
        qInfo("GuiWatchdog: the event loop is not GLib's; the GUI thread is not watched");
        return;
    }
    w.gui_tid = pid_t(syscall(SYS_gettid));
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", int(w.gui_tid));
    w.gui.times_fd = open(path, O_RDONLY | O_CLOEXEC);
    ThreadTimes times;
    if (w.gui.times_fd < 0 || !read_times_from(w.gui.times_fd, &times)) {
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
    w.started_ns = now_ns();
    w.delivery_target = new QObject();
    t_on_gui_thread = true;
    w.running.store(true);
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.stopping = false;
    }
    w.monitor = std::thread(monitor_loop);
    QInternal::registerCallback(QInternal::EventNotifyCallback, note_delivery);
    GMainContext* context = g_main_context_default();
    w.gui.poll = g_main_context_get_poll_func(context);
    g_main_context_set_poll_func(context, watched_poll);
    qAddPostRoutine(stop_watching);
}

void GuiWatchdog::stop()
{
    if (watch().running.load()) {
        stop_watching();
    }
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

GuiWatchdog::Stamp GuiWatchdog::stamp()
{
    Stamp stamp;
    ThreadTimes times;
    if (read_times(pid_t(syscall(SYS_gettid)), &times)) {
        stamp.cpu_ns = times.cpu_ns;
        stamp.queued_ns = times.queued_ns;
    }
    stamp.wall_ns = now_ns();
    return stamp;
}

double GuiWatchdog::counted_ms(const Stamp& from, const Stamp& to)
{
    const int64_t cpu_ns = to.cpu_ns - from.cpu_ns;
    const int64_t queued_ns = to.queued_ns - from.queued_ns;
    return ms(std::max<int64_t>(0, to.wall_ns - from.wall_ns - cpu_ns - queued_ns)) + ms(cpu_ns) / slowness();
}

quint64 GuiWatchdog::returns()
{
    return watch().returns.load();
}

void GuiWatchdog::set_looking(bool looking)
{
    watch().looking.store(looking);
}

HarnessPhase::HarnessPhase(const char* what)
    : m_what(what)
{
    Watch& w = watch();
    // What ran before the harness took over is judged as it stands.
    if (t_on_gui_thread && w.harness_depth.load() == 0) {
        stretch_ends(w, "a harness phase");
    }
    w.harness_depth.fetch_add(1);
    w.harness_changes.fetch_add(1);
}

HarnessPhase::~HarnessPhase()
{
    Watch& w = watch();
    w.harness_changes.fetch_add(1);
    if (w.harness_depth.fetch_sub(1) == 1 && t_on_gui_thread) {
        // A block starts again after it.
        w.gui.phase = m_what;
        w.gui.phase_end_ns = now_ns();
        stretch_begins(w, true);
    }
}

}  // namespace roadtest
