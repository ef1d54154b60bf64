// One live camera in the real program window: the program as it starts
// (the main window, its scene-graph choice), a camera window opened on the
// simulated camera (640 x 480, 25 frames a second, in a process of its
// own), run for 30 s. Printed: the program's CPU as a percentage of one
// processor and its peak memory, beside the camera's own CPU in the same
// run and the frames the window drew per second (the picture and the
// window's clocks). Without a display the window is drawn offscreen by the
// software scene graph; under Xvfb (QT_QPA_PLATFORM=xcb) the program
// chooses its renderer as it does on a machine without a GPU.
#include "camera_process.h"
#include "gui_watchdog.h"
#include "program_child.h"
#include "road_window.h"
#include "test_camera.h"
#include "shell/app_shell.h"
#include "test_folders.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFps = 25;
constexpr int kWarmMs = 3000;
constexpr int kRunMs = 30000;

double process_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process's peak resident memory in MB (VmHWM).
double peak_memory_mb()
{
    return bench::peak_resident_kb() / 1024.0;
}

void BM_row_live_window(benchmark::State& state)
{
    roadtest::TestFolders folders;
    livecam::CameraProcess camera;
    std::string error;
    const std::string address = camera.start(kWidth, kHeight, kFps, &error);
    if (address.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    bool opened = false;
    int swaps = 0;
    double cpu = 0, camera_cpu = 0, seconds = 0;
    QString backend;
    for (auto _ : state) {
        run_program([&](AppShell& shell) {
            QQuickWindow* window = shell.main_window();
            if (window == nullptr) {
                QTimer::singleShot(0, [&shell] { shell.quit(); });
                return;
            }
            backend = window->rendererInterface() != nullptr &&
                              window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                          ? QStringLiteral("software scene graph")
                          : QStringLiteral("OpenGL scene graph");
            roadtest::RoadWindow road(window);
            opened = open_camera_view(road, QString::fromStdString(address)) != nullptr;
            if (!opened) {
                QTimer::singleShot(0, window, [&shell] { shell.quit(); });
                return;
            }
            // The road tests' watchdog hooks every event and polls the GUI
            // thread's times: the program a user starts has none of it.
            roadtest::GuiWatchdog::stop();
            QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { ++swaps; });
            QTimer::singleShot(kWarmMs, window, [&, window] {
                const auto start = std::chrono::steady_clock::now();
                const double cpu_start = process_cpu_seconds();
                const double camera_start = camera.cpu_seconds();
                const int swaps_start = swaps;
                QTimer::singleShot(kRunMs, window, [&, start, cpu_start, camera_start, swaps_start] {
                    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    cpu = process_cpu_seconds() - cpu_start;
                    camera_cpu = camera.cpu_seconds() - camera_start;
                    swaps -= swaps_start;
                    shell.quit();
                });
            });
        });
    }
    if (!opened || seconds <= 0) {
        state.SkipWithError("the camera window did not open");
        return;
    }
    state.counters["program_cpu_percent"] = 100.0 * cpu / seconds;
    state.counters["peak_memory_mb"] = peak_memory_mb();
    state.counters["camsim_cpu_percent"] = 100.0 * camera_cpu / seconds;
    state.counters["window_frames_per_s"] = swaps / seconds;
    state.SetLabel(QStringLiteral("640x480 at 25 fps for 30 s, %1, %2")
                       .arg(backend, QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")))
                       .toStdString());
}
BENCHMARK(BM_row_live_window)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("PYRAVUE_NO_DISCOVERY_BROADCAST", "1");
    QLoggingCategory::setFilterRules(QStringLiteral("pyravue.*.info=false\npyravue.*.debug=false"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
