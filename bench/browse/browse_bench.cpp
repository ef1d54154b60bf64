// The start page's heavy paths, each beside a baseline of the same run:
// listing a folder of 10,000 files through the model against
// QDir::entryList; the thumbnail of a 1280x1024 JPEG decoded scaled against a
// full load and scale; thumbnails of 500 radiometric pictures through the
// loader (until every tile's thumbnail is cached) against decoding the same
// JPEGs bare on as many threads.
#include "browse/model_dir_info.h"
#include "browse/model_file_rows.h"
#include "browse/thread_image_loading.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kListedFiles = 10000;
constexpr int kFolderPictures = 500;
constexpr int kLoaderThreads = 2;

struct ListedFolder {
    ListedFolder()
    {
        for (int i = 0; i < kListedFiles; ++i) {
            // Every tenth file ends in .irv and the rest in .jpg, so i = 0 gives IR_00000.irv and
            // i = 7 gives IR_00007.jpg. Opening a file for writing creates it empty, and the QFile
            // closes it at the end of each pass.
            QFile file(dir.filePath(QString::asprintf("IR_%05d.%s", i, i % 10 == 0 ? "irv" : "jpg")));
            file.open(QIODevice::WriteOnly);
        }
    }
    QTemporaryDir dir;
};

ListedFolder& listed_folder()
{
    // The folder is a function-local static, so it is built once, on the first call from a
    // benchmark that needs it. Its QTemporaryDir removes the folder at exit.
    static ListedFolder folder;
    return folder;
}

void BM_ListFolder_Model(benchmark::State& state)
{
    ModelDirInfo model;
    const QString path = listed_folder().dir.path();
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.get_path_files(path, true, true));
    }
    state.SetItemsProcessed(state.iterations() * kListedFiles);
}
BENCHMARK(BM_ListFolder_Model)->Unit(benchmark::kMillisecond);

void BM_ListFolder_EntryListBaseline(benchmark::State& state)
{
    const QDir dir(listed_folder().dir.path());
    // These patterns match every name made above, and the listing is sorted by name.
    const QStringList filters{"*.jpg", "*.png", "*.irv"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(dir.entryList(filters, QDir::Files | QDir::NoDotAndDotDot, QDir::Name));
    }
    state.SetItemsProcessed(state.iterations() * kListedFiles);
}
BENCHMARK(BM_ListFolder_EntryListBaseline)->Unit(benchmark::kMillisecond);

// A listing of kListedFiles files applied to the folder's rows: losing every other
// file (a run of one row for each) beside losing the first half (one run of as
// many rows). Rows moved down, not copied, keep the two near each other.
QVector<ModelFileRows::Row> file_rows(int files, int keep_every, int keep_from)
{
    QVector<ModelFileRows::Row> rows;
    for (int i = 0; i < files; ++i) {
        // Row i is kept when i % keep_every == keep_every - 1 and i >= keep_from. With (2, 0) that
        // keeps the odd i, 1 to 9999, which is 5000 rows. With (1, 5000) it keeps rows 5000 to
        // 9999. With (1, 0) it keeps all 10000.
        if (i % keep_every == keep_every - 1 && i >= keep_from) {
            // The number is zero-padded to five digits, so i = 42 gives p00042.jpg and the path
            // /f/p00042.jpg.
            const QString name = QStringLiteral("p%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
            rows.append({"/f/" + name, name, true, QStringLiteral("1")});
        }
    }
    return rows;
}

void apply_listing(benchmark::State& state, const QVector<ModelFileRows::Row>& after)
{
    const QVector<ModelFileRows::Row> all = file_rows(kListedFiles, 1, 0);
    for (auto _ : state) {
        // Building a new model and giving it the full listing is left untimed. Only the change to
        // `after` is measured, and each pass starts from the same 10,000 rows.
        state.PauseTiming();
        ModelFileRows model;
        model.set_rows(all);
        state.ResumeTiming();
        model.set_rows(after);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void BM_FileRows_EveryOtherLeaves(benchmark::State& state)
{
    apply_listing(state, file_rows(kListedFiles, 2, 0));
}
BENCHMARK(BM_FileRows_EveryOtherLeaves)->Unit(benchmark::kMillisecond);

void BM_FileRows_HalfLeavesInOneRunBaseline(benchmark::State& state)
{
    apply_listing(state, file_rows(kListedFiles, 1, kListedFiles / 2));
}
BENCHMARK(BM_FileRows_HalfLeavesInOneRunBaseline)->Unit(benchmark::kMillisecond);

struct LargeJpeg {
    LargeJpeg()
    {
        // The gradient alone would compress to little. The 200 coloured rectangles give the JPEG
        // detail to decode. (i * 97) % 1200 and (i * 61) % 980 keep each 40 x 30 box inside the
        // 1280 x 1024 frame: at most x 1239 and y 1009.
        QImage image(1280, 1024, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 1280, 1024);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(0.5, Qt::red);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(image.rect(), gradient);
        for (int i = 0; i < 200; ++i) {
            painter.fillRect((i * 97) % 1200, (i * 61) % 980, 40, 30, QColor::fromHsv(i % 360, 200, 220));
        }
        painter.end();
        path = dir.filePath("large.jpg");
        image.save(path, "JPG", 90);
    }
    QTemporaryDir dir;
    QString path;
};

LargeJpeg& large_jpeg()
{
    static LargeJpeg jpeg;
    return jpeg;
}

void BM_Thumbnail_ScaledDecode(benchmark::State& state)
{
    const QString path = large_jpeg().path;
    for (auto _ : state) {
        // A new QImage is used on each pass, so no pass reuses the last one's output.
        QImage thumbnail;
        benchmark::DoNotOptimize(ThreadImageLoading::make_thumbnail(path, true, thumbnail));
    }
}
BENCHMARK(BM_Thumbnail_ScaledDecode)->Unit(benchmark::kMillisecond);

void BM_Thumbnail_FullLoadAndScaleBaseline(benchmark::State& state)
{
    const QString path = large_jpeg().path;
    for (auto _ : state) {
        QImage image(path);
        // The baseline decodes the whole picture first, then scales it to the thumbnail bounds
        // keeping its aspect.
        benchmark::DoNotOptimize(image.scaled(ThreadImageLoading::kThumbWidth, ThreadImageLoading::kThumbHeight,
                                              Qt::KeepAspectRatio, Qt::FastTransformation));
    }
}
BENCHMARK(BM_Thumbnail_FullLoadAndScaleBaseline)->Unit(benchmark::kMillisecond);

struct PictureFolder {
    PictureFolder()
    {
        const QString sample = QCoreApplication::applicationDirPath() + "/samples/sample.jpg";
        for (int i = 0; i < kFolderPictures; ++i) {
            // These are 500 copies of one sample, each under its own name, from IR_0000.jpg to
            // IR_0499.jpg.
            const QString path = dir.filePath(QString::asprintf("IR_%04d.jpg", i));
            QFile::copy(sample, path);
            paths << path;
        }
    }
    QTemporaryDir dir;
    QStringList paths;
};

PictureFolder& picture_folder()
{
    static PictureFolder folder;
    return folder;
}

void BM_Folder500_Loader(benchmark::State& state)
{
    const QStringList& paths = picture_folder().paths;
    for (auto _ : state) {
        // The loader is built inside the loop, so each pass starts from a new one.
        ThreadImageLoading loader(kLoaderThreads);
        // Counted as the workers finish, so that waiting takes none of the
        // loader's locks.
        std::atomic<int> done{0};
        // A lambda connected without a context object is called in the emitting thread. That is
        // why the counter is atomic, and why it works while no event loop runs here.
        QObject::connect(&loader, &ThreadImageLoading::sig_thumbnail_done, [&done] { ++done; });
        for (const QString& path : paths) {
            loader.attach(path);
            loader.request(path, true);
        }
        // The loop polls every millisecond until the signal count reaches the number of paths.
        while (done.load() < paths.size()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    state.SetItemsProcessed(state.iterations() * kFolderPictures);
}
// Real time is used because the work runs on the loader's threads, where the calling thread's CPU
// time would not see it.
BENCHMARK(BM_Folder500_Loader)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Folder500_BareDecodeBaseline(benchmark::State& state)
{
    const QStringList& paths = picture_folder().paths;
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kLoaderThreads; ++t) {
            threads.emplace_back([&] {
                // Each next++ hands one index to exactly one thread. Two threads take 0 and 1,
                // then whichever finishes first takes 2, and each stops once its index reaches the
                // size.
                for (int i = next++; i < paths.size(); i = next++) {
                    QImage image(paths[i]);
                    // Reading the decoded pixels keeps the decode from being dropped.
                    benchmark::DoNotOptimize(image.constBits());
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFolderPictures);
}
BENCHMARK(BM_Folder500_BareDecodeBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // This must be set before the application object is built, because the platform is chosen
    // then. Offscreen needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    // The Qt application strips the arguments it recognises from argc and argv first, so the
    // benchmark library parses only what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
