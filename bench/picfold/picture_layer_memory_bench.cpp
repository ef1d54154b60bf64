// The picture layer's peak memory with one picture shown without
// enhancement: a fresh process (this executable started again) that opens
// the sample picture through picfold, paints it once and reports its peak
// resident memory; nothing of the program's windows is loaded.
#include "peak_memory.h"
#include "picture_layer_child.h"

#include "markpen.h"
#include "picfold.h"
#include "thermframe.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kChildFlag[] = "--picture-layer-child";

int child_main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::wstring path = QString::fromUtf8(PYRAVUE_BENCH_SAMPLES "/sample.jpg").toStdWString();
    void* h = nullptr;
    void* doc = nullptr;
    void* painter = nullptr;
    std::vector<unsigned char> bits(640 * 512 * 4);
    unsigned int length = static_cast<unsigned int>(bits.size());
    const bool shown = picfold_init(h) && picfold_get_ir_data(h, doc) && picfold_get_ir_paint(h, painter) &&
                       picfold_load_file_w(h, path, true) && thermframe_enable_image_process(doc, false) &&
                       markpen_update(painter, true, true) && markpen_get_bits(painter, bits.data(), length);
    if (shown) {
        std::printf("%.0f\n", bench::peak_resident_kb());
    }
    picfold_uninit(h);
    return shown ? 0 : 2;
}

// Median of three fresh processes: MB of 10^6 bytes and MiB.
void BM_row_picture_layer_memory(benchmark::State& state)
{
    bench::peak_memory_row(state, QCoreApplication::applicationFilePath(), QString::fromLatin1(kChildFlag), nullptr);
}
BENCHMARK(BM_row_picture_layer_memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

bool run_picture_layer_child(int argc, char** argv, int* code)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kChildFlag) == 0) {
            *code = child_main(argc, argv);
            return true;
        }
    }
    return false;
}
