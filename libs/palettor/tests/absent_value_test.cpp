// ADs the frame statistics never saw (the one-pixel border left out of them):
// every computation gives such an AD an index between those of the present
// ADs around it in value, and leaves the present ADs' indexes as they were.
#include "palettor_test_util.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int kW = 40;
constexpr int kH = 16;

struct AbsentCase {
    const char* name;
    unsigned seed;
    int first_level, levels, max_step;  // inner ADs: `levels` steps of 1..max_step from first_level
    int mode, type;                     // algorithm mode, imaging type
    int low_pct, high_pct;              // manual and fire-fighting range, in % of the inner span from its minimum
    bool graded_band;                   // a graded isotherm band over the middle of the inner span
    bool by_value;                      // the narrow mapping: an index from the AD alone, present or not
    uint64_t inner_digest;              // of the inner pixels' indexes, taken before absent ADs were interpolated
};

// Inner pixels take random levels; border pixels take ADs absent from them:
// below the lowest, inside gaps between two present ADs, above the highest.
struct BorderFrame {
    std::vector<uint16_t> ad = std::vector<uint16_t>(kW * kH);
    std::set<int> present;
};

bool on_border(int i)
{
    const int x = i % kW, y = i / kW;
    return x == 0 || y == 0 || x == kW - 1 || y == kH - 1;
}

BorderFrame border_frame(const AbsentCase& c)
{
    // The engine's raw output, not a distribution, whose values the standard
    // leaves to each library: the digests depend on these frames.
    std::mt19937 engine(c.seed);
    auto random = [&engine](int count) { return static_cast<int>(engine() % static_cast<uint32_t>(count)); };
    std::vector<int> levels = {c.first_level};
    for (int i = 1; i < c.levels; ++i) {
        levels.push_back(levels.back() + 1 + random(c.max_step));
    }
    BorderFrame f;
    for (int i = 0; i < kW * kH; ++i) {
        if (!on_border(i)) {
            f.ad[i] = static_cast<uint16_t>(levels[random(c.levels)]);
            f.present.insert(f.ad[i]);
        }
    }
    std::vector<int> absent;
    const int lowest = *f.present.begin(), highest = *f.present.rbegin();
    for (int k = 1; k <= 40; k += 13) {
        absent.push_back(lowest - k);
        absent.push_back(highest + k);
    }
    for (auto it = f.present.begin(); std::next(it) != f.present.end(); ++it) {
        const int a = *it, b = *std::next(it);
        if (b - a >= 2) {
            absent.push_back(a + 1 + random(b - a - 1));
        }
    }
    for (size_t i = absent.size() - 1; i > 0; --i) {
        std::swap(absent[i], absent[random(static_cast<int>(i) + 1)]);
    }
    size_t next = 0;
    for (int i = 0; i < kW * kH; ++i) {
        if (on_border(i)) {
            f.ad[i] = static_cast<uint16_t>(absent[next++ % absent.size()]);
        }
    }
    return f;
}

// The 256 colours an index can be painted with: the fire table in algorithm
// mode 2, else the palette; they must be distinct to be read back.
std::map<uint32_t, int> index_of_colour(void* h, int mode)
{
    if (mode == 2) {
        EXPECT_TRUE(palettor_set_fire_fighting(h, true));
    }
    const std::vector<uint32_t> table = index_table(h);
    if (mode == 2) {
        EXPECT_TRUE(palettor_set_fire_fighting(h, false));
    }
    std::map<uint32_t, int> lookup;
    const int used = mode == 2 ? 163 + 30 : 163;
    for (int i = 0; i < used; ++i) {
        EXPECT_TRUE(lookup.emplace(table[i], i).second) << "index " << i << " repeats a colour";
    }
    return lookup;
}

uint64_t digest(uint64_t hash, int value)
{
    return (hash ^ static_cast<uint32_t>(value)) * 1099511628211u;
}

std::vector<AbsentCase> absent_cases()
{
    return {
        {"automatic, dense", 1, 15000, 300, 3, 0, PALETTOR_IMAGING_AUTO, 0, 0, false, false,
         0x777c8c690b7bea96u},
        {"automatic, sparse", 2, 12000, 60, 80, 0, PALETTOR_IMAGING_AUTO, 0, 0, false, false,
         0xb429ce53f75d2efdu},
        {"automatic, narrow", 3, 16000, 40, 3, 0, PALETTOR_IMAGING_AUTO, 0, 0, false, true,
         0xd303590c63e128f7u},
        {"automatic, fire table", 4, 14000, 120, 25, 2, PALETTOR_IMAGING_AUTO, 0, 0, false, false,
         0x746b719d24cb53c8u},
        {"automatic, fire table, graded band", 5, 14000, 120, 25, 2, PALETTOR_IMAGING_AUTO, 0, 0, true, false,
         0xdb0439de79702126u},
        {"histogram", 6, 9000, 100, 30, 1, PALETTOR_IMAGING_AUTO, 0, 0, false, false,
         0x7afce8e4dbbad8e7u},
        {"histogram, few levels", 7, 9000, 20, 60, 1, PALETTOR_IMAGING_AUTO, 0, 0, false, false,
         0x87326606b9a65f27u},
        {"manual, wider than the scene", 8, 20000, 80, 40, 0, PALETTOR_IMAGING_MANUAL, -10, 110, false, false,
         0x3a3d98be228c0f60u},
        {"manual, inside the scene", 9, 20000, 80, 40, 0, PALETTOR_IMAGING_MANUAL, 20, 70, false, false,
         0xf45f1ea199e77f4u},
        {"fire fighting, wider", 10, 18000, 90, 30, 0, PALETTOR_IMAGING_FIRE_FIGHTING, -20, 130, false, false,
         0xad9e59c2bb6bfacau},
        {"fire fighting, inside", 11, 18000, 90, 30, 0, PALETTOR_IMAGING_FIRE_FIGHTING, 15, 85, false, false,
         0x40c7bddef2a8e557u},
        {"fire fighting, histogram", 12, 18000, 90, 30, 1, PALETTOR_IMAGING_FIRE_FIGHTING, 10, 90, false, false,
         0xcff697e9cbe857a5u},
    };
}

}  // namespace

TEST(absent_value, border_ads_take_an_index_between_their_neighbours)
{
    for (const AbsentCase& c : absent_cases()) {
        SCOPED_TRACE(c.name);
        const BorderFrame f = border_frame(c);
        const int lowest = *f.present.begin(), highest = *f.present.rbegin();
        Handle h;
        ASSERT_TRUE(palettor_set_algorithm_mode(h, c.mode));
        ASSERT_TRUE(palettor_enable_image_process(h, false));
        const int band_low = lowest + (highest - lowest) * 2 / 5, band_high = lowest + (highest - lowest) * 3 / 5;
        if (c.graded_band) {
            int32_t id = 0;
            ASSERT_TRUE(palettor_add_isotherm_ex(h, static_cast<uint16_t>(band_low), static_cast<uint16_t>(band_high),
                                                 0x00FF00, 1, &id));
        }
        // The statistics leave the border out, as the frame library's do.
        tagPAD max{}, min{};
        uint16_t avg = 0;
        ASSERT_TRUE(palettor_calc_max_min_avg_of_ad(h, f.ad.data(), kW, kH, 1, 1, kW - 2, kH - 2, &max, &min, &avg));
        ASSERT_EQ(min.ad, lowest);
        ASSERT_EQ(max.ad, highest);
        if (c.type == PALETTOR_IMAGING_AUTO) {
            ASSERT_TRUE(palettor_calc_pal_no_of_ad(h));
        } else {
            ASSERT_TRUE(vy_set_imaging_type(h, c.type));
            const int span = highest - lowest;
            ASSERT_TRUE(palettor_set_range(h, static_cast<uint16_t>(lowest + span * c.low_pct / 100),
                                           static_cast<uint16_t>(lowest + span * c.high_pct / 100)));
        }
        // Stretches of ADs each mapped by one rule, with the indexes of their
        // ends held beyond them: the imaging range, in algorithm mode 2 cut
        // short by a band, and the band.
        uint16_t low = 0, high = 0;
        ASSERT_TRUE(palettor_get_range(h, &low, &high));
        std::vector<std::pair<int, int>> stretches = {{low, high}};
        if (c.graded_band) {
            stretches = {{low, std::min<int>(high, band_low)}, {band_low, band_high}};
        }
        const std::map<uint32_t, int> lookup = index_of_colour(h, c.mode);
        std::vector<uint32_t> bits(f.ad.size());
        ASSERT_TRUE(palettor_ad_to_pixel(h, f.ad.data(), kW, kH, 0, 0, kW - 1, kH - 1, bits.data(), false));
        std::map<int, int> index_of_ad;
        uint64_t inner = 14695981039346656037u;
        for (size_t i = 0; i < bits.size(); ++i) {
            const auto it = lookup.find(bits[i] & 0xFFFFFFu);
            ASSERT_NE(it, lookup.end()) << "pixel " << i << " has a colour of no index";
            index_of_ad[f.ad[i]] = it->second;
            if (!on_border(static_cast<int>(i))) {
                inner = digest(inner, it->second);
            }
        }
        EXPECT_EQ(inner, c.inner_digest) << std::hex << inner;
        int interpolated = 0;
        for (const auto& [ad, index] : index_of_ad) {
            if (f.present.count(ad)) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "AD " << ad);
            const auto above = f.present.upper_bound(ad);
            if (above == f.present.begin()) {
                EXPECT_EQ(index, index_of_ad.at(lowest));
            } else if (above == f.present.end()) {
                EXPECT_EQ(index, index_of_ad.at(highest));
            } else {
                const int a = *std::prev(above), b = *above;
                const int ia = index_of_ad.at(a), ib = index_of_ad.at(b);
                EXPECT_GE(index, std::min(ia, ib));
                EXPECT_LE(index, std::max(ia, ib));
                // Both neighbours inside one stretch: by value, rounded down.
                for (const auto& [first, last] : stretches) {
                    if (!c.by_value && a > first && b < last) {
                        EXPECT_EQ(index, ia + (ad - a) * (ib - ia) / (b - a)) << "between " << a << " and " << b;
                        ++interpolated;
                    }
                }
            }
        }
        EXPECT_TRUE(c.by_value || interpolated > 0) << "no border AD lies between two present ones of one stretch";
    }
}
