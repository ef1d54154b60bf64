// The painters need a QGuiApplication for their fonts: the benchmarks that
// paint run one offscreen. In bench_picfold, started as the picture layer
// memory row's child, it runs that child alone.
#ifdef PYRAVUE_PICTURE_LAYER_CHILD
#include "picture_layer_child.h"
#endif

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>

int main(int argc, char** argv)
{
#ifdef PYRAVUE_PICTURE_LAYER_CHILD
    int code = 0;
    if (run_picture_layer_child(argc, argv, &code)) {
        return code;
    }
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
