// The window's event loop during a batch analysis of 1,000 small pictures in
// a folder the window watches: how far the loop's queue falls behind (a
// probe call queued every 20 ms, its delay counted as the road tests'
// watchdog counts a block, and on the clock), with the run's clock and
// process CPU time per picture and the GUI thread's CPU time beside it.
// Rows: the baseline, the same run with nothing told to the window; the
// window's way (progress and lines relayed paced, folder changes told a
// few times a second); and everything told per item, each folder change
// listed anew, for comparison. Part of bench_reports.
#include "event_lag_probe.h"
#include "model_pictures.h"
#include "browse/model_dir_info.h"
#include "reports/batching_file.h"
#include "reports/thread_print_report.h"
#include "thread_times.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kPictures = 1000;

double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Four small pictures by the writers; each row copies them anew to a
// thousand names, so that every picture of every run gains the object.
struct Folder {
    QTemporaryDir dir;
    QStringList originals;
    bool ok = false;

    Folder()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("pyravue.*.debug=false"));
        const std::string calibration =
            QDir(QCoreApplication::applicationDirPath()).filePath("ad_temp").toStdString();
        const std::vector<samples::ModelShot> shots = samples::model_shots(false);
        ok = dir.isValid() && shots.size() >= 4 && QDir().mkpath(dir.filePath("made"));
        for (size_t i = 0; ok && i < 4; ++i) {
            originals << QString::fromStdString(
                samples::write_model_picture(calibration, shots[i], dir.filePath("made").toStdString()));
            ok = QFileInfo::exists(originals.last());
        }
    }
    // The folder of a run, filled anew.
    QStringList fill(const QString& name)
    {
        QDir(dir.filePath(name)).removeRecursively();
        QDir().mkpath(dir.filePath(name));
        QStringList files;
        for (int i = 0; i < kPictures; ++i) {
            const QString path = dir.filePath(name + QString("/P%1.png").arg(i, 4, 10, QLatin1Char('0')));
            if (!QFile::copy(originals[i % 4], path)) return {};
            files.append(path);
        }
        return files;
    }
};

Folder& folder()
{
    static Folder shared;
    return shared;
}

const QJsonArray kAnas = {QJsonObject{{"ana_alias", "Lag"}, {"ana_str", "P:10,10;-"}}};

enum class Telling { nothing, paced, per_item };

void run(benchmark::State& state, Telling telling)
{
    Folder& f = folder();
    if (!f.ok) {
        state.SkipWithError("no pictures");
        return;
    }
    const char* names[] = {"nothing told (baseline)", "paced, as the window", "per item, every change listed"};
    const char* name = names[int(telling)];
    for (auto _ : state) {
        state.PauseTiming();
        const QString sub = QString("run%1").arg(int(telling));
        const QStringList files = f.fill(sub);
        if (files.size() != kPictures) {
            state.SkipWithError("pictures not copied");
            return;
        }
        state.ResumeTiming();
        QEventLoop loop;
        QStringList lines;
        int progress = 0;
        int listings = 0;
        BatchingFile batching;
        ThreadPrintReport* worker = nullptr;
        ModelDirInfo dir_info;
        QFileSystemWatcher raw_watch;
        QObject context;
        QObject::connect(&dir_info, &ModelDirInfo::sig_path_files, &context, [&] { ++listings; });
        if (telling == Telling::paced) {
            QObject::connect(&batching, &BatchingFile::sig_batch_anas_lines, &context,
                             [&](const QStringList& l) { lines << l; });
            QObject::connect(&batching, &BatchingFile::sig_batch_anas_progress, &context, [&](int n) { progress = n; });
            QObject::connect(&batching, &BatchingFile::sig_batch_anas_end, &loop, &QEventLoop::quit);
            QObject::connect(&dir_info, &ModelDirInfo::sig_folder_changed, &context,
                             [&](const QString& path) { dir_info.ask_path_files(path, true, false); });
            dir_info.watch_folders({f.dir.filePath(sub)});
        } else {
            worker = new ThreadPrintReport;
            QObject::connect(worker, &ThreadPrintReport::sig_batch_anas_end, &loop, &QEventLoop::quit,
                             Qt::QueuedConnection);
            if (telling == Telling::per_item) {
                QObject::connect(worker, &ThreadPrintReport::sig_batch_anas_info, &context,
                                 [&](const QString& l) { lines << l; }, Qt::QueuedConnection);
                QObject::connect(worker, &ThreadPrintReport::sig_batch_anas_progress, &context,
                                 [&](int n) { progress = n; }, Qt::QueuedConnection);
                raw_watch.addPath(f.dir.filePath(sub));
                QObject::connect(&raw_watch, &QFileSystemWatcher::directoryChanged, &context,
                                 [&](const QString& path) { dir_info.ask_path_files(path, true, false); });
            }
        }
        roadtest::EventLagProbe lag;
        const bench::ThreadTimes threads_before = bench::ThreadTimes::now();
        const double cpu_before = cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        lag.start();
        if (worker != nullptr) {
            worker->queue_batch_anas(files, kAnas);
        } else {
            batching.start_batch_ana(files, kAnas);
        }
        loop.exec();
        lag.stop();
        const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu_s = cpu_seconds() - cpu_before;
        const auto spent = bench::ThreadTimes::now().since(threads_before);
        const auto gui = spent.find(bench::ThreadTimes::this_thread());
        const double gui_ms = gui != spent.end() ? gui->second : 0;
        delete worker;
        std::printf("\n%-32s %d pictures in %.2f s: %.2f ms/picture on the clock, %.2f ms/picture of process CPU; "
                    "GUI thread %.0f ms CPU; %d folder listings\n",
                    name, kPictures, wall_s, wall_s * 1000 / kPictures, cpu_s * 1000 / kPictures, gui_ms, listings);
        std::printf("%-32s queue lag at most %.1f ms counted, %.1f ms on the clock, over %d probes\n", "",
                    lag.worst_ms(), lag.worst_wall_ms(), lag.probes());
        std::fflush(stdout);
        state.counters["lag_ms"] = lag.worst_ms();
        state.counters["lag_wall_ms"] = lag.worst_wall_ms();
        state.counters["ms_per_picture"] = wall_s * 1000 / kPictures;
        state.counters["cpu_ms_per_picture"] = cpu_s * 1000 / kPictures;
        state.counters["gui_cpu_ms"] = gui_ms;
    }
}

void BM_batch_analysis_lag_baseline(benchmark::State& state) { run(state, Telling::nothing); }
void BM_batch_analysis_lag_paced(benchmark::State& state) { run(state, Telling::paced); }
void BM_batch_analysis_lag_per_item(benchmark::State& state) { run(state, Telling::per_item); }
BENCHMARK(BM_batch_analysis_lag_baseline)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_batch_analysis_lag_paced)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_batch_analysis_lag_per_item)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
