// The plane extremes answer as the standard algorithms do, ties, signed
// zeros, infinities and NaN included.
#include "../extremes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using sensekern::detail::ad_extremes;
using sensekern::detail::add_border_extremes;
using sensekern::detail::matrix_extremes;

// Infinities and NaN are placed among finite values to check that the comparisons order them as
// std::minmax_element does.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// matrix_extremes answers a pair of indices, lowest then highest, that must equal
// std::minmax_element's. That means the first of equal lowest values, the last of equal highest
// values, -0.0 equal to 0.0, and NaN treated by the same less-than comparisons.
TEST(extremes, matrix_positions_are_those_of_minmax_element)
{
    std::vector<std::vector<float>> cases = {
        {21.5f},
        {3.0f, 1.0f, 1.0f, 7.0f, 7.0f, 2.0f},  // first lowest, last highest
        {5.0f, 5.0f, 5.0f},
        {0.0f, -0.0f, 0.0f, -0.0f},
        {-0.0f, 2.0f, 0.0f, 2.0f, -1.0f, -1.0f},
        {kInf, -kInf, 4.0f, -kInf, kInf},
        {kNaN, 1.0f, 3.0f, 2.0f},
        {1.0f, kNaN, 3.0f, -2.0f, kNaN},
        {2.0f, 9.0f, kNaN},
        {kNaN, kNaN},
        {4.0f, -kNaN, -kInf, 6.0f},
    };
    // Lengths around the vector widths, with the extremes at either end.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(-40, 40);
    // The lengths sit just under, at and over 16, 32 and 64, plus large planes, and hold half-unit
    // values from -20 to 20.
    for (std::size_t n : {15u, 16u, 17u, 31u, 33u, 64u, 1000u, 327680u}) {
        std::vector<float> v(n);
        for (float& x : v) x = 0.5f * static_cast<float>(value(random));
        cases.push_back(v);
        // The second copy puts unique extremes at both ends. The third reverses it, so the lowest
        // lands last and the highest first.
        v.front() = -100.0f;
        v.back() = 100.0f;
        cases.push_back(v);
        std::reverse(v.begin(), v.end());
        cases.push_back(v);
    }
    for (const std::vector<float>& v : cases) {
        const auto expected = std::minmax_element(v.begin(), v.end());
        const auto got = matrix_extremes(v.data(), v.size());
        EXPECT_EQ(got.first, static_cast<std::size_t>(expected.first - v.begin())) << "length " << v.size();
        EXPECT_EQ(got.second, static_cast<std::size_t>(expected.second - v.begin())) << "length " << v.size();
    }
}

TEST(extremes, ad_values_are_those_of_minmax_element)
{
    // Both sides of the signed words' middle, the ends, and random planes.
    std::vector<std::vector<uint16_t>> cases = {
        {0x7FFF, 0x8000}, {0x8000, 0x7FFF, 0x8001}, {0, 65535, 1}, {65535}, {0}, {0x7FFF}, {0x8000},
    };
    std::mt19937 random(9);
    std::uniform_int_distribution<int> value(0, 65535);
    // The random planes have lengths of one, an odd few, just over 32 and a large odd count.
    for (std::size_t n : {1u, 7u, 32u, 33u, 327681u}) {
        cases.emplace_back(n);
        for (uint16_t& x : cases.back()) x = static_cast<uint16_t>(value(random));
    }
    for (const std::vector<uint16_t>& ad : cases) {
        // The outputs start at 1, so an output the call does not write shows in most cases.
        uint16_t lowest = 1, highest = 1;
        ad_extremes(ad.data(), ad.size(), &lowest, &highest);
        const auto expected = std::minmax_element(ad.begin(), ad.end());
        EXPECT_EQ(lowest, *expected.first);
        EXPECT_EQ(highest, *expected.second);
    }
}

// The inner part's extremes widened by the border are the whole plane's,
// with the coldest and the hottest pixel alone on each side, in each corner
// and inside.
TEST(extremes, the_border_widens_the_inner_extremes_to_the_whole_plane)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> value(1000, 2000);
    // A 3 by 3 plane leaves an inner part of a single pixel, 3 by 7 leaves a single column, and 37
    // by 29 leaves a large inner part.
    for (const auto& size : std::vector<std::pair<std::size_t, std::size_t>>{{3, 3}, {5, 4}, {3, 7}, {37, 29}}) {
        const std::size_t w = size.first, h = size.second;
        // The places cover the four corners, the middle of each edge and the centre. Every pair
        // that keeps the cold and the hot pixel apart is tried.
        const std::vector<std::pair<std::size_t, std::size_t>> places = {
            {0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0}, {w / 2, h - 1}, {0, h / 2}, {w - 1, h / 2},
            {w / 2, h / 2}};
        for (const auto& cold : places) {
            for (const auto& hot : places) {
                if (cold == hot) continue;
                std::vector<uint16_t> ad(w * h);
                for (uint16_t& x : ad) x = static_cast<uint16_t>(value(random));
                ad[cold.second * w + cold.first] = 3;
                ad[hot.second * w + hot.first] = 60000;
                uint16_t lowest = UINT16_MAX, highest = 0;
                // The inner part is rows 1 to h-2 and columns 1 to w-2; the border pixels are left
                // to add_border_extremes.
                for (std::size_t y = 1; y + 1 < h; ++y) {
                    for (std::size_t x = 1; x + 1 < w; ++x) {
                        lowest = std::min(lowest, ad[y * w + x]);
                        highest = std::max(highest, ad[y * w + x]);
                    }
                }
                add_border_extremes(ad.data(), w, h, &lowest, &highest);
                EXPECT_EQ(lowest, 3) << w << " x " << h << ", coldest at " << cold.first << "," << cold.second;
                EXPECT_EQ(highest, 60000) << w << " x " << h << ", hottest at " << hot.first << "," << hot.second;
            }
        }
    }
}

}  // namespace
