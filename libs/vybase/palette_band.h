// Where a palette bar draws its band, on screen and in every saved picture:
// the strip stands for the scene's levels widened by half their width on
// both sides (and wide enough for the imaging range), and the band between
// the imaging range's ends is drawn at their places in it. Header only.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vy {

constexpr int kMaxLevel = 0xFFFF;

// The levels at the strip's bottom and top for a scene from coldest to
// hottest, within 0..65535.
inline void palette_strip_range(int coldest, int hottest, int& min_range, int& max_range)
{
    const int d = (hottest - coldest) / 2;
    min_range = std::max(0, coldest - d);
    max_range = std::min(kMaxLevel, hottest + d);
}

// Place of a level as a fraction of the strip from its top.
inline float palette_position(int level, int min_range, int max_range)
{
    return 1.0f - static_cast<float>(level - min_range) / static_cast<float>(max_range - min_range);
}

// The band's first row and row count in a strip of `length` rows, for
// the low and high ends at those fractions from the strip's top. A band
// always has at least two rows.
inline void palette_band_rows(float low_pos, float high_pos, int length, int& top, int& rows)
{
    int yl = std::min(length - 1, static_cast<int>(static_cast<float>(length) * low_pos));
    const int yh = std::max(1, static_cast<int>(static_cast<float>(length) * high_pos));
    if (yl < 1) {
        yl = yh + 1;
    }
    top = yh < yl ? yh : yl - 1;
    rows = yl - top + 1;
}

}  // namespace vy
