// The live path's conversion of a 640 x 480 camera frame's wire values to
// AD values on the widest processor path beside the plain per-pixel loop,
// turn about in one loop over the same table.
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

// A room with a warm body and a hot spot, with sensor noise: wire values
// (tenths of a degree above -300) as the camera sends them, big-endian.
std::vector<uint8_t> room(unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 0.15f);
    std::vector<uint8_t> wire(static_cast<std::size_t>(kWidth) * kHeight * 2);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int r2 = (x - 320) * (x - 320) + (y - 240) * (y - 240);
            const float body = r2 < 120 * 120 ? 12.0f - r2 / 2400.0f : 0.0f;
            const float spot = (x - 500) * (x - 500) + (y - 100) * (y - 100) < 100 ? 60.0f : 0.0f;
            const auto value = static_cast<uint16_t>((21.0f + x / 200.0f + body + spot + noise(random) + 300.0f) * 10);
            const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
            wire[2 * i] = static_cast<uint8_t>(value >> 8);
            wire[2 * i + 1] = static_cast<uint8_t>(value & 0xFF);
        }
    }
    return wire;
}

void BM_row_ad_conversion(benchmark::State& state)
{
    wirereel::detail::AdLookup lookup;
    if (!lookup.prepare(sample_calibration(), {0, 0})) {
        state.SkipWithError("no calibration beside the benchmark");
        return;
    }
    const vybase::KernelPath widest = vybase::kernel_path();
    const std::vector<uint8_t> frame = room(3);
    const std::size_t count = frame.size() / 2;
    std::vector<uint16_t> ad(count), plain(count);
    // The table as a running camera has it.
    lookup.convert(frame.data(), count, true, ad.data());
    bench::SideBySide runs;
    for (auto _ : state) {
        runs.time_case([&] {
            vybase::force_kernel_path(widest);
            lookup.convert(frame.data(), count, true, ad.data());
        });
        runs.time_baseline([&] {
            vybase::force_kernel_path(vybase::KernelPath::plain);
            lookup.convert(frame.data(), count, true, plain.data());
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
