// Memory of the program over a day of camera windows: one camera's window
// opened (until its picture moves) and closed twenty times in the main
// window, the camera being the simulator on loopback. The figures are the
// resident size after the first cycle and after the twentieth, and the
// growth per cycle between them; the same once the script engine collected
// its garbage and the free heap went back to the system; and the heap in
// use. Together they tell memory held from memory the allocator keeps. Each
// figure is taken once what the closed window let go has gone.
#include "live_camera.h"
#include "shell/app_shell.h"
#include "sources/ir_net_device.h"
#include "sources/device_teardowns.h"
#include "views/wnd_ir_show.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int kCycles = 20;

// Resident size of this process, in MB.
double resident_mb()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0.0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0.0;
}

struct Resident {
    double as_is = 0.0;      // as the system sees the process
    double collected = 0.0;  // after the script engine's garbage and free heap went back
    double heap = 0.0;       // bytes the heap has handed out
};

bool wait_for(const std::function<bool()>& condition, int timeout_ms);

// A closed window's stream and frame thread end off the GUI thread, and the
// libraries keep the buffers of its frames for the next window for a while
// (two seconds); the figures are taken once both are over, so that they
// tell what stays, not what is still going.
void settle()
{
    wait_for([] { return device_teardowns::pending() == 0; }, 60000);
    QElapsedTimer idle;
    idle.start();
    wait_for([&idle] { return idle.hasExpired(2500); }, 60000);
}

Resident measure(AppShell& shell)
{
    settle();
    Resident r;
    r.as_is = resident_mb();
    shell.engine()->collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    r.collected = resident_mb();
    r.heap = double(mallinfo2().uordblks) / (1024.0 * 1024.0);
    return r;
}

bool wait_for(const std::function<bool()>& condition, int timeout_ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.hasExpired(timeout_ms)) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QQuickItem* find_item(QQuickItem* item, const QString& name)
{
    if (item == nullptr) return nullptr;
    if (item->objectName() == name && item->isVisible()) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = find_item(child, name)) return found;
    }
    return nullptr;
}

QObject* find_object(QObject* root, const QString& name)
{
    return root->objectName() == name ? root : root->findChild<QObject*>(name);
}

// The camera's window opens and shows frames, then closes and its items go.
bool open_and_close(QQuickWindow* window, const QString& address)
{
    QObject* title_bar = find_object(window, QStringLiteral("title_bar"));
    if (title_bar == nullptr ||
        !QMetaObject::invokeMethod(title_bar, "open_net_device_wnd", Q_ARG(QVariant, address),
                                   Q_ARG(QVariant, QStringLiteral("camsim")), Q_ARG(QVariant, QString()))) {
        return false;
    }
    int frames = 0;
    QMetaObject::Connection counting;
    const bool live = wait_for(
        [&] {
            auto* view = qobject_cast<WndIRShow*>(find_item(window->contentItem(), QStringLiteral("wnd_ir_show")));
            auto* source = view != nullptr ? qobject_cast<IRNetDevice*>(view->source()) : nullptr;
            if (source != nullptr && !counting) {
                counting = QObject::connect(source, &IRNetDevice::sig_update_ctrl_with_frame, window,
                                            [&frames] { ++frames; }, Qt::QueuedConnection);
            }
            return frames >= 10;
        },
        60000);
    QObject::disconnect(counting);
    if (!live || !QMetaObject::invokeMethod(title_bar, "close_tab", Q_ARG(QVariant, 0))) {
        return false;
    }
    const bool closed =
        wait_for([&] { return find_item(window->contentItem(), QStringLiteral("doc_tab_0")) == nullptr; }, 60000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return closed;
}

void BM_camera_window_open_close_rss(benchmark::State& state)
{
    camsim::CameraSim camera;
    if (!livecam::start_camera(camera, state)) {
        return;
    }
    const QString address = QString::fromStdString(camera.address());
    AppShell shell;
    if (!shell.load_main_window()) {
        state.SkipWithError("the main window did not load");
        return;
    }
    QQuickWindow* window = shell.main_window();
    window->resize(1280, 860);
    window->show();
    for (auto _ : state) {
        Resident first, last;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            if (!open_and_close(window, address)) {
                state.SkipWithError("the camera window did not open, show frames and close");
                return;
            }
            if (cycle == 1) first = measure(shell);
        }
        last = measure(shell);
        state.counters["rss_first_MB"] = first.as_is;
        state.counters["rss_20th_MB"] = last.as_is;
        state.counters["growth_per_cycle_KB"] = (last.as_is - first.as_is) * 1024.0 / (kCycles - 1);
        state.counters["collected_first_MB"] = first.collected;
        state.counters["collected_20th_MB"] = last.collected;
        state.counters["collected_growth_per_cycle_KB"] = (last.collected - first.collected) * 1024.0 / (kCycles - 1);
        state.counters["heap_first_MB"] = first.heap;
        state.counters["heap_20th_MB"] = last.heap;
    }
    state.SetLabel("one camera window opened and closed 20 times, camsim 640 x 480 at 50 fps");
    window->hide();
    camera.stop();
}
BENCHMARK(BM_camera_window_open_close_rss)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("PYRAVUE_NO_DISCOVERY_BROADCAST", "1");
    // A private configuration: the program's settings and caches of the
    // run stay out of the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QLoggingCategory::setFilterRules(QStringLiteral("pyravue.*.info=false\npyravue.*.debug=false"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
