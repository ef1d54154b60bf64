// Cold start of the program to the first frame of its main window, offscreen,
// beside a minimal Qt Quick program that shows one empty window. Both are this
// same executable started again as a child, so they are built the same way;
// each repetition is one fresh process from its start to its first frame.
// Last, the whole program's peak memory at its first frame and with one
// picture opened (without enhancement) and shown, as the open dialog opens
// it: with the software scene graph forced offscreen, as the tests run it,
// and as a user starts it on a display (run under xvfb-run -a), where the
// program chooses its scene graph itself.
#include "program_child.h"
#include "shell/app_shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kChildFlag[] = "--startup-child=";
const char kPictureFlag[] = "--picture-open-child";
const char kStartMemoryFlag[] = "--start-memory-child";
std::string g_self;

// Ends the child at the first frame its window shows; gives up after a minute.
int run_until_first_frame(QGuiApplication& app, QQuickWindow* window)
{
    if (window == nullptr) {
        return 2;
    }
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(3); });
    return app.exec();
}

int child_main(int argc, char** argv, const std::string& kind)
{
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL, true);
    QGuiApplication app(argc, argv);
    if (kind == "minimal") {
        QQmlApplicationEngine engine;
        engine.loadData("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                        "Window { visible: true; width: 1084; height: 700 }\n");
        QQuickWindow* window = engine.rootObjects().isEmpty()
                                   ? nullptr
                                   : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        return run_until_first_frame(app, window);
    }
    AppShell shell;
    shell.load_main_window();
    return run_until_first_frame(app, shell.main_window());
}

// Beside this program, as the build writes it.
QString sample_path()
{
    return QFileInfo(QString::fromLocal8Bit(g_self.c_str())).dir().filePath(QStringLiteral("samples/sample.jpg"));
}

// Writes the peak resident kB on the standard output and ends the child.
void print_peak_and_exit(QCoreApplication* app)
{
    QTimer::singleShot(0, app, [] {
        std::printf("%.0f\n", bench::peak_resident_kb());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

// The program as main.cpp starts it, with the sample picture opened through
// the main window once it shows; once a frame that was synchronised after
// the open has been swapped (the picture painted in it), it writes its peak
// resident kB on its standard output. Frames queued before the open do not
// count: they show the window without the picture.
// Without a picture to open, the same at the first frame the main window
// shows.
int memory_child_main(int argc, char** argv, bool open_picture)
{
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL, true);
    QApplication app(argc, argv);
    AppShell shell;
    shell.load_main_window();
    QQuickWindow* window = shell.main_window();
    QObject* client = window != nullptr ? bench::find_in(window, QStringLiteral("wnd_client")) : nullptr;
    if (client == nullptr) {
        return 2;
    }
    bool asked = !open_picture;
    std::atomic<bool> opened{!open_picture};
    std::atomic<bool> synced{false};
    std::atomic<bool> shown{false};
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&] {
            if (asked) {
                return;
            }
            asked = true;
            QVariant ok;
            if (!QMetaObject::invokeMethod(client, "open_picture", Q_RETURN_ARG(QVariant, ok),
                                           Q_ARG(QVariant, sample_path())) ||
                !ok.toBool()) {
                QCoreApplication::exit(4);
                return;
            }
            opened = true;
            window->update();
        },
        Qt::QueuedConnection);
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, &app, [&] { synced = synced || opened; },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&] {
            if (synced && !shown.exchange(true)) {
                print_peak_and_exit(&app);
            }
        },
        Qt::DirectConnection);
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(3); });
    return app.exec();
}

// How a memory row's child is started: as the tests run it, or as a user
// starts the program on the display it is given.
enum class StartedAs { tests = 0, user = 1 };

const char* started_as_label(StartedAs as)
{
    return as == StartedAs::tests ? "software scene graph forced, offscreen" : "as a user starts it, on the display";
}

QProcessEnvironment child_environment(const QTemporaryDir& home, StartedAs as)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (as == StartedAs::tests) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    } else {
        for (const char* name : {"QT_QPA_PLATFORM", "QT_QUICK_BACKEND", "QT_QUICK_BACKEND_FORCED", "QSG_RHI_BACKEND",
                                 "LIBGL_ALWAYS_SOFTWARE"}) {
            environment.remove(QString::fromLatin1(name));
        }
    }
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false;*.info=false"));
    environment.insert(QStringLiteral("PYRAVUE_NO_DISCOVERY_BROADCAST"), QStringLiteral("1"));
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        environment.insert(QString::fromLatin1(name), home.path());
    }
    return environment;
}

void start_child(benchmark::State& state, const char* kind)
{
    QTemporaryDir home;
    const QProcessEnvironment environment = child_environment(home, StartedAs::tests);
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto start = std::chrono::steady_clock::now();
        child.start(QString::fromStdString(g_self), {QString::fromLatin1(kChildFlag) + QLatin1String(kind)});
        const bool finished = child.waitForFinished(120000);
        const auto end = std::chrono::steady_clock::now();
        if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError("the child did not show its first frame");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_StartMinimalQuickWindow(benchmark::State& state)
{
    start_child(state, "minimal");
}

void BM_StartMainWindow(benchmark::State& state)
{
    start_child(state, "pyravue");
}

// A memory row of the child started with `flag`, one fresh process with a
// fresh home per run: MB of 10^6 bytes and MiB, the median of three. The
// argument says how it is started (StartedAs); as a user, a display is
// needed.
void memory_row(benchmark::State& state, const char* flag)
{
    const auto as = static_cast<StartedAs>(state.range(0));
    state.SetLabel(started_as_label(as));
    if (as == StartedAs::user && qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    bench::peak_memory_row(state, QString::fromStdString(g_self), QString::fromLatin1(flag),
                           [as](const QTemporaryDir& home) { return child_environment(home, as); });
}

// The program's peak resident memory at its main window's first frame.
void BM_row_start_memory(benchmark::State& state)
{
    memory_row(state, kStartMemoryFlag);
}

// The program's peak resident memory with one picture shown.
void BM_row_picture_open_memory(benchmark::State& state)
{
    if (!QFile::exists(sample_path())) {
        state.SkipWithError("no samples/sample.jpg beside the benchmark (tools/make-samples)");
        return;
    }
    memory_row(state, kPictureFlag);
}

// One process per repetition; the median of ten is the figure.
BENCHMARK(BM_StartMinimalQuickWindow)->UseManualTime()->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartMainWindow)->UseManualTime()->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_row_start_memory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_row_picture_open_memory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kPictureFlag) == 0) {
            g_self = argv[0];
            return memory_child_main(argc, argv, true);
        }
        if (std::strcmp(argv[i], kStartMemoryFlag) == 0) {
            return memory_child_main(argc, argv, false);
        }
        if (std::strncmp(argv[i], kChildFlag, std::strlen(kChildFlag)) == 0) {
            return child_main(argc, argv, argv[i] + std::strlen(kChildFlag));
        }
    }
    g_self = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
