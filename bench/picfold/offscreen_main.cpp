// The painters need a QGuiApplication for their fonts: the picture and
// recording layer benchmarks run one offscreen. Started as the memory
// row's child, it runs that child alone.
#include "picture_layer_child.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>

int main(int argc, char** argv)
{
    int code = 0;
    if (run_picture_layer_child(argc, argv, &code)) {
        return code;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
