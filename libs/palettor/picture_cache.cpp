// Content-keyed memories of the colour lookup and the last filtered picture.
#include "picture_cache.h"

#include "filter_rows.h"
#include "shared_passes.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace palettor::detail {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
// Map entries compared at once when the lookup follows a new map.
constexpr int kLookupBlock = 64;
static_assert(kMapSize % kLookupBlock == 0, "the map is compared in whole blocks");

template <class T>
bool same(const ScratchVector<T>& kept, const T* data, size_t count)
{
    return kept.size() == count && std::memcmp(kept.data(), data, count * sizeof(T)) == 0;
}

void colour_pixels(const uint8_t* in, int count, const uint32_t* table, uint32_t* out)
{
    for (int x = 0; x < count; ++x) {
        out[x] = table[in[x]] | kOpaque;
    }
}

// 64 pixels a step: each byte of the colours is looked up for 64 indices at
// once in two 128-byte halves of its plane (the index's top bit picks the
// half), and the bytes are interleaved into pixels with an opaque alpha.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void colour_pixels_vbmi(const uint8_t* in, int count,
                                                                               const uint8_t (*planes)[256],
                                                                               const uint32_t* table,
                                                                               uint32_t* out)
{
    __m512i plane[3][4];
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 4; ++j) {
            plane[k][j] = _mm512_load_si512(planes[k] + 64 * j);
        }
    }
    const __m512i alpha = _mm512_set1_epi8(static_cast<char>(0xFF));
    int x = 0;
    for (; x + 64 <= count; x += 64) {
        const __m512i index = _mm512_loadu_si512(in + x);
        const __mmask64 upper = _mm512_movepi8_mask(index);
        __m512i bytes[3];
        for (int k = 0; k < 3; ++k) {
            const __m512i low = _mm512_permutex2var_epi8(plane[k][0], index, plane[k][1]);
            const __m512i high = _mm512_permutex2var_epi8(plane[k][2], index, plane[k][3]);
            bytes[k] = _mm512_mask_blend_epi8(upper, low, high);
        }
        // Interleaving works within 128-bit lanes: d0 holds pixels 0-3 of
        // every lane, d1 4-7 and so on; the lanes are then put in order.
        const __m512i bg_low = _mm512_unpacklo_epi8(bytes[0], bytes[1]);
        const __m512i bg_high = _mm512_unpackhi_epi8(bytes[0], bytes[1]);
        const __m512i ra_low = _mm512_unpacklo_epi8(bytes[2], alpha);
        const __m512i ra_high = _mm512_unpackhi_epi8(bytes[2], alpha);
        const __m512i d0 = _mm512_unpacklo_epi16(bg_low, ra_low);
        const __m512i d1 = _mm512_unpackhi_epi16(bg_low, ra_low);
        const __m512i d2 = _mm512_unpacklo_epi16(bg_high, ra_high);
        const __m512i d3 = _mm512_unpackhi_epi16(bg_high, ra_high);
        // The zero-masked form with every lane kept: the plain form's
        // pass-through is GCC's self-initialised "undefined" vector, which
        // its may-be-uninitialised warning trips over.
        constexpr __mmask16 kAll = 0xFFFF;
        const __m512i e0 = _mm512_maskz_shuffle_i32x4(kAll, d0, d1, 0x44);
        const __m512i e1 = _mm512_maskz_shuffle_i32x4(kAll, d0, d1, 0xEE);
        const __m512i e2 = _mm512_maskz_shuffle_i32x4(kAll, d2, d3, 0x44);
        const __m512i e3 = _mm512_maskz_shuffle_i32x4(kAll, d2, d3, 0xEE);
        _mm512_storeu_si512(out + x, _mm512_maskz_shuffle_i32x4(kAll, e0, e2, 0x88));
        _mm512_storeu_si512(out + x + 16, _mm512_maskz_shuffle_i32x4(kAll, e0, e2, 0xDD));
        _mm512_storeu_si512(out + x + 32, _mm512_maskz_shuffle_i32x4(kAll, e1, e3, 0x88));
        _mm512_storeu_si512(out + x + 48, _mm512_maskz_shuffle_i32x4(kAll, e1, e3, 0xDD));
    }
    colour_pixels(in + x, count - x, table, out + x);
}

}  // namespace

IndexColours::IndexColours(const uint32_t* table) : table_(table), wide_(avx512_byte_lookup())
{
    if (wide_) {
        for (int i = 0; i < 256; ++i) {
            planes_[0][i] = static_cast<uint8_t>(table[i]);
            planes_[1][i] = static_cast<uint8_t>(table[i] >> 8);
            planes_[2][i] = static_cast<uint8_t>(table[i] >> 16);
        }
    }
}

void IndexColours::row(const uint8_t* in, int count, uint32_t* out) const
{
    if (wide_) {
        colour_pixels_vbmi(in, count, planes_, table_, out);
    } else {
        colour_pixels(in, count, table_, out);
    }
}

const uint32_t* ColourLookup::refresh(const uint16_t* map, const uint32_t* table, int table_size)
{
    const size_t entries = static_cast<size_t>(table_size);
    const int last = table_size - 1;
    auto colour_block = [&](int first, int end) {
        std::copy(map + first, map + end, map_.data() + first);
        for (int ad = first; ad < end; ++ad) {
            colours_[ad] = table[std::min<int>(map[ad], last)] | kOpaque;
        }
    };
    if (colours_.empty() || !same(table_, table, entries)) {
        table_.assign(table, table + entries);
        map_.resize(kMapSize);
        colours_.resize(kMapSize);
        colour_block(0, kMapSize);
        return colours_.data();
    }
    // Under the same table only the entries whose map value changed are
    // made again: a new range (a live frame's automatic one) moves the map
    // within it and leaves the runs below and above it as they were.
    for (int first = 0; first < kMapSize; first += kLookupBlock) {
        const size_t bytes = kLookupBlock * sizeof(uint16_t);
        if (std::memcmp(map_.data() + first, map + first, bytes) != 0) {
            colour_block(first, first + kLookupBlock);
        }
    }
    return colours_.data();
}

bool FilteredPictureCache::matches(const Key& key) const
{
    // The plane first: a new frame differs from the last within its first
    // row, where a new map may share most of its entries with the last.
    const size_t pixels = static_cast<size_t>(key.width) * static_cast<size_t>(key.height);
    return valid_ && key.width == width_ && key.height == height_ && key.filtered == filtered_ &&
           key.window.left == window_.left && key.window.top == window_.top && key.window.right == window_.right &&
           key.window.bottom == window_.bottom && same(ad_, key.ad, pixels) &&
           same(table_, key.table, kIndexTableSize) && same(map_, key.map, kMapSize);
}

void colour_window(const uint8_t* index, int width, const Window& w, bool compact, const uint32_t* table,
                   uint32_t* bits, WorkerPool* pool)
{
    const IndexColours colours(table);
    auto rows = [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            colours.row(index + static_cast<size_t>(y) * width + w.left, w.right - w.left + 1,
                        window_row(bits, width, w, compact, y));
        }
    };
    deal_rows(pool, w.top, w.bottom, rows);
}

bool colour_window_through_bytes(const uint16_t* ad, int width, const Window& w, bool compact, const uint16_t* map,
                                 ScratchVector<uint8_t>* bytes, const uint32_t* table, int table_size, uint32_t* bits)
{
    const size_t columns = static_cast<size_t>(w.right - w.left + 1);
    if (columns * static_cast<size_t>(w.bottom - w.top + 1) < kWindowedPixels || !avx512_byte_lookup()) {
        return false;
    }
    bytes->resize(kMapSize);
    if (!map_bytes(map, bytes->data())) {
        return false;
    }
    uint32_t entries[kIndexTableSize];
    for (int u = 0; u < kIndexTableSize; ++u) {
        entries[u] = table[std::min(u, table_size - 1)] | kOpaque;
    }
    const IndexColours colours(entries);
    ScratchVector<uint8_t> index(columns);
    for (int y = w.top; y <= w.bottom; ++y) {
        index_map_row(ad + static_cast<size_t>(y) * width + w.left, columns, map, bytes->data(), index.data());
        colours.row(index.data(), static_cast<int>(columns), window_row(bits, width, w, compact, y));
    }
    return true;
}

bool FilteredPictureCache::answer(const Key& key, uint32_t* bits) const
{
    if (!matches(key)) {
        return false;
    }
    colour_window(index_.data(), key.width, key.window, key.compact, key.table, bits);
    answered_ = true;
    return true;
}

bool FilteredPictureCache::prepare(const Key& key, uint16_t** ad, uint16_t** map)
{
    if (valid_) {
        unasked_ = answered_ ? 0 : unasked_ + 1;
    }
    valid_ = false;
    if (unasked_ >= kUnaskedBeforeSkipping && ++skipped_ % kRetryEvery != 0) {
        return false;
    }
    ad_.resize(static_cast<size_t>(key.width) * static_cast<size_t>(key.height));
    map_.resize(kMapSize);
    *ad = ad_.data();
    *map = map_.data();
    return true;
}

void FilteredPictureCache::remember(const Key& key, ScratchVector<uint8_t>* index)
{
    table_.assign(key.table, key.table + kIndexTableSize);
    index_.swap(*index);
    width_ = key.width;
    height_ = key.height;
    filtered_ = key.filtered;
    window_ = key.window;
    valid_ = true;
    answered_ = false;
}

}  // namespace palettor::detail
