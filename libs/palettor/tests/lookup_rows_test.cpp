// The row kernels of the colouring and the statistics: every processor path
// against the plain one.
#include "filter_rows.h"
#include "kernel_path_guard.h"
#include "picture_cache.h"
#include "shared_passes.h"
#include "window_counts.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace palettor::detail;

namespace {

// Lengths around the vector steps: empty, tails only, whole steps, steps and tails.
const size_t kCounts[] = {0, 1, 15, 16, 17, 63, 64, 65, 640, 1000};

struct RowResults {
    std::vector<uint8_t> index;
    std::vector<uint32_t> colours;
    std::vector<uint64_t> extremes;
    std::vector<uint32_t> counts;  // AD and its four partial counts, where any is not 0
    bool operator==(const RowResults& o) const
    {
        return index == o.index && colours == o.colours && extremes == o.extremes && counts == o.counts;
    }
};

// Index pictures, their colours and the rows' extremes of a plane whose
// rows run through the lengths around the vector steps.
RowResults run_rows(const std::vector<uint16_t>& ad, int width, int height, const std::vector<uint16_t>& map,
                    const std::vector<uint32_t>& table)
{
    RowResults r;
    r.index.assign(ad.size(), 0xA5);
    index_plane(ad.data(), width, height, map.data(), r.index.data(), nullptr, nullptr, nullptr);
    const IndexColours colours(table.data());
    for (size_t count : kCounts) {
        std::vector<uint32_t> out(count + 1, 0xA5A5A5A5u);
        colours.row(r.index.data(), static_cast<int>(count), out.data());
        r.colours.insert(r.colours.end(), out.begin(), out.end());
    }
    for (int y = 0; y < height; ++y) {
        for (size_t count : kCounts) {
            uint16_t lo = 0, hi = 0;
            uint64_t sum = 1;
            row_extremes(ad.data() + static_cast<size_t>(y) * width, static_cast<int>(std::min<size_t>(count, width)),
                         &lo, &hi, &sum);
            r.extremes.insert(r.extremes.end(), {lo, hi, sum});
            // The same with the row counted into four histograms at once.
            std::vector<uint32_t> counts(4 * 65536, 0);
            uint32_t* h = counts.data();
            lo = hi = 0;
            sum = 1;
            count_row_extremes(ad.data() + static_cast<size_t>(y) * width,
                               static_cast<int>(std::min<size_t>(count, width)), h, h + 65536, h + 2 * 65536,
                               h + 3 * 65536, &lo, &hi, &sum);
            r.extremes.insert(r.extremes.end(), {lo, hi, sum});
            for (uint32_t v = 0; v < 65536; ++v) {
                if (counts[v] + counts[v + 65536] + counts[v + 2 * 65536] + counts[v + 3 * 65536] != 0) {
                    r.counts.insert(r.counts.end(), {v, counts[v], counts[v + 65536], counts[v + 2 * 65536],
                                                     counts[v + 3 * 65536]});
                }
            }
        }
    }
    return r;
}

std::vector<uint16_t> random_map(std::mt19937& random)
{
    std::vector<uint16_t> map(65536);
    for (uint16_t& m : map) {
        m = static_cast<uint16_t>(random());
    }
    return map;
}

}  // namespace

TEST(lookup_rows, every_processor_path_gives_the_plain_bytes)
{
    vytest::KernelPathGuard guard;
    std::mt19937 random(8);
    const std::vector<uint16_t> map = random_map(random);
    std::vector<uint32_t> table(256);
    for (uint32_t& t : table) {
        t = static_cast<uint32_t>(random());
    }
    const int width = 1000;
    const int height = 7;
    std::vector<uint16_t> ad(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < ad.size(); ++i) {
        // Both extremes, flat runs (whole vector steps of one AD) and noise.
        ad[i] = static_cast<uint16_t>((i / 64) % 3 == 0 ? 4000 : i % 11 == 0 ? 65535 : i % 13 == 0 ? 0 : random());
    }
    ASSERT_EQ(vybase::force_kernel_path(vybase::KernelPath::plain), vybase::KernelPath::plain);
    const RowResults plain = run_rows(ad, width, height, map, table);
    for (size_t i = 0; i < ad.size(); ++i) {
        ASSERT_EQ(plain.index[i], static_cast<uint8_t>(map[ad[i]]));
    }
    for (vybase::KernelPath path : vybase::kernel_paths()) {
        SCOPED_TRACE(vybase::kernel_path_name(path));
        ASSERT_EQ(vybase::force_kernel_path(path), path);
        EXPECT_TRUE(run_rows(ad, width, height, map, table) == plain);
    }
}

TEST(lookup_rows, index_windows_give_the_map_on_every_path)
{
    // A plane large enough for the map's bytes, a row per kind of step: the
    // spread within 256 and 512 of the step's lowest AD, just past each, the
    // top end where the window cannot start at the lowest, and noise; rows
    // end in a tail shorter than a step.
    vytest::KernelPathGuard guard;
    std::mt19937 random(21);
    const std::vector<uint16_t> map = random_map(random);
    const int width = 700;
    const int height = 32;
    ASSERT_GE(static_cast<size_t>(width) * height, kWindowedPixels);
    std::vector<uint16_t> ad(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int odd = x % 2;
            int v = 0;
            switch (y % 8) {
            case 0: v = 15000 + x; break;
            case 1: v = 1000 + odd * 255; break;
            case 2: v = 1000 + odd * 256; break;
            case 3: v = 1000 + odd * 511; break;
            case 4: v = 1000 + odd * 512; break;
            case 5: v = 65535 - (x * 37) % 600; break;
            case 6: v = 30000 + x * 3 + static_cast<int>(random() % 80); break;
            default: v = static_cast<int>(random() % 65536); break;
            }
            ad[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(v);
        }
    }
    std::vector<uint8_t> want(ad.size());
    for (size_t i = 0; i < ad.size(); ++i) {
        want[i] = static_cast<uint8_t>(map[ad[i]]);
    }
    for (vybase::KernelPath path : vybase::kernel_paths()) {
        SCOPED_TRACE(vybase::kernel_path_name(path));
        ASSERT_EQ(vybase::force_kernel_path(path), path);
        std::vector<uint8_t> bytes(65536, 0xA5);
        std::vector<uint8_t> index(ad.size(), 0xA5);
        index_plane(ad.data(), width, height, map.data(), index.data(), nullptr, nullptr, nullptr, bytes.data());
        EXPECT_EQ(index, want);
    }
}

TEST(lookup_rows, colours_through_the_map_bytes_are_the_lookup_colours)
{
    // The colours ColourLookup gives (the table's entry of map[ad], or its
    // last, opaque) for maps whose entries fit a byte, through tables
    // shorter and longer than 256 entries, in a frame-wide and a compact
    // window; a map with a larger entry (an isotherm band's) is left to the
    // lookup.
    vytest::KernelPathGuard guard;
    std::mt19937 random(34);
    const int width = 300;
    const int height = 80;
    std::vector<uint16_t> ad(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < ad.size(); ++i) {
        ad[i] = static_cast<uint16_t>(i % 7 == 0 ? random() : 20000 + (i % width) * 2 + random() % 40);
    }
    std::vector<uint16_t> fitting(65536);
    for (uint16_t& m : fitting) {
        m = static_cast<uint16_t>(random() % 256);
    }
    std::vector<uint16_t> banded = fitting;
    banded[ad[5]] = 300;
    std::vector<uint32_t> table(2000);
    for (uint32_t& t : table) {
        t = static_cast<uint32_t>(random()) & 0xFFFFFFu;
    }
    const Window windows[] = {{0, 0, width - 1, height - 1}, {3, 1, width - 2, height - 3}};
    for (vybase::KernelPath path : vybase::kernel_paths()) {
        ASSERT_EQ(vybase::force_kernel_path(path), path);
        for (const Window& w : windows) {
            for (int table_size : {163, 256, 2000}) {
                for (const std::vector<uint16_t>* map : {&fitting, &banded}) {
                    const bool compact = w.left > 0;
                    SCOPED_TRACE(testing::Message() << vybase::kernel_path_name(path) << " window at " << w.left
                                                    << ", table " << table_size << (map == &banded ? ", banded" : ""));
                    std::vector<uint32_t> want(ad.size(), 0xA5A5A5A5u);
                    for (int y = w.top; y <= w.bottom; ++y) {
                        uint32_t* out = window_row(want.data(), width, w, compact, y);
                        for (int x = w.left; x <= w.right; ++x) {
                            const int u = (*map)[ad[static_cast<size_t>(y) * width + x]];
                            *out++ = table[std::min(u, table_size - 1)] | 0xFF000000u;
                        }
                    }
                    std::vector<uint32_t> bits(ad.size(), 0xA5A5A5A5u);
                    ScratchVector<uint8_t> bytes;
                    const bool coloured = colour_window_through_bytes(ad.data(), width, w, compact, map->data(), &bytes,
                                                                      table.data(), table_size, bits.data());
                    EXPECT_EQ(coloured, map == &fitting && avx512_byte_lookup());
                    if (coloured) {
                        EXPECT_EQ(bits, want);
                    }
                }
            }
        }
    }
}
