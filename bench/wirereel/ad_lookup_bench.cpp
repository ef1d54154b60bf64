// The live path's temperature-to-AD conversion of a 640 x 480 camera frame
// on the widest processor path beside the plain per-pixel loop, turn about
// in one loop over the same table.
#include "ad_lookup.h"

#include "basekit.h"
#include "kernel_path.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string sample_calibration()
{
    char directory[4096];
    int length = sizeof(directory);
    if (vy_get_exe_path(directory, &length) != VY_OK) {
        return std::string();
    }
    return std::string(directory, static_cast<std::size_t>(length)) + "/ad_temp";
}

// A room with a warm body and a hot spot, with sensor noise: temperatures as
// the camera sends them, in tenths of a degree.
std::vector<float> room(unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 0.15f);
    std::vector<float> t(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int r2 = (x - 320) * (x - 320) + (y - 240) * (y - 240);
            const float body = r2 < 120 * 120 ? 12.0f - r2 / 2400.0f : 0.0f;
            const float spot = (x - 500) * (x - 500) + (y - 100) * (y - 100) < 100 ? 60.0f : 0.0f;
            t[static_cast<std::size_t>(y) * kWidth + x] =
                static_cast<float>(static_cast<int>((21.0f + x / 200.0f + body + spot + noise(random)) * 10)) / 10;
        }
    }
    return t;
}

void BM_row_ad_conversion(benchmark::State& state)
{
    wirereel::detail::AdLookup lookup;
    if (!lookup.prepare(sample_calibration(), {0, 0})) {
        state.SkipWithError("no calibration beside the benchmark");
        return;
    }
    const vybase::KernelPath widest = vybase::kernel_path();
    const std::vector<float> frame = room(3);
    std::vector<uint16_t> ad(frame.size()), plain(frame.size());
    // The table as a running camera has it.
    lookup.convert(frame.data(), frame.size(), ad.data());
    bench::SideBySide runs;
    for (auto _ : state) {
        runs.time_case([&] {
            vybase::force_kernel_path(widest);
            lookup.convert(frame.data(), frame.size(), ad.data());
        });
        runs.time_baseline([&] {
            vybase::force_kernel_path(vybase::KernelPath::plain);
            lookup.convert(frame.data(), frame.size(), plain.data());
        });
    }
    vybase::force_kernel_path(widest);
    if (ad != plain) {
        state.SkipWithError("the paths disagree");
    }
    runs.report(state);
    state.counters["speedup"] = runs.speedup();
    state.SetLabel(std::string(vybase::kernel_path_name(widest)) + " beside the plain loop");
}

}  // namespace

BENCHMARK(BM_row_ad_conversion)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
