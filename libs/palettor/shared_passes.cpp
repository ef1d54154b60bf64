// Passes over a frame shared among the members of a worker pool.
#include "shared_passes.h"

#include "filter_rows.h"
#include "intrinsic_warnings.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>

namespace palettor::detail {

void deal_rows(WorkerPool* pool, int top, int bottom, const std::function<void(int, int)>& rows)
{
    if (pool == nullptr) {
        rows(top, bottom + 1);
        return;
    }
    deal_strips(pool, (bottom - top + kStripRows) / kStripRows, [&](int, int strip) {
        const int begin = top + strip * kStripRows;
        rows(begin, std::min(bottom + 1, begin + kStripRows));
    });
}

namespace {

constexpr size_t kMapEntries = 65536;

// One load of the map per pixel; restrict lets the compiler pack 16 of them
// a step.
void index_row(const uint16_t* __restrict ad, size_t count, const uint16_t* __restrict map, uint8_t* __restrict out)
{
    for (size_t i = 0; i < count; ++i) {
        out[i] = static_cast<uint8_t>(map[ad[i]] & 0xFF);
    }
}

VY_INTRINSIC_WARNINGS_OFF

// 16 pixels a gather, which spares the load ports that index_row's packing
// keeps busy. Each lane reads the doubleword at its entry, whose low word is
// the entry; the last entry's lanes, whose doubleword would end past the
// map, take it from a register instead.
__attribute__((target("avx512f,avx512bw"))) void index_row_avx512(const uint16_t* ad, size_t count,
                                                                 const uint16_t* map, uint8_t* out)
{
    const __m512i last = _mm512_set1_epi32(map[65535]);
    const __m512i end = _mm512_set1_epi32(65535);
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i at = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ad + i)));
        const __m512i entries = _mm512_mask_i32gather_epi32(last, _mm512_cmpneq_epi32_mask(at, end), at, map, 2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm512_cvtepi32_epi8(entries));
    }
    index_row(ad + i, count - i, map, out + i);
}

// The low byte of each of the map's entries, for index_row_vbmi; true when
// every entry fits its byte.
__attribute__((target("avx512f,avx512bw"))) bool map_low_bytes(const uint16_t* map, uint8_t* bytes)
{
    __m512i highest = _mm512_setzero_si512();
    for (size_t i = 0; i < kMapEntries; i += 32) {
        const __m512i entries = _mm512_loadu_si512(map + i);
        highest = _mm512_max_epu16(highest, entries);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), _mm512_cvtepi16_epi8(entries));
    }
    return _mm512_cmpge_epu16_mask(highest, _mm512_set1_epi16(256)) == 0;
}

// 64 pixels a step. Neighbouring pixels mostly lie close together, so the
// ADs of a step mostly fall within 256 (or 512) of its lowest: the bytes of
// the map there are looked up in registers, two (four) permutations of
// 64-byte windows picked by the offset's upper bits. A step spread wider
// gathers its entries as index_row_avx512 does.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void index_row_vbmi(const uint16_t* ad, size_t count,
                                                                           const uint16_t* map,
                                                                           const uint8_t* bytes, uint8_t* out)
{
    // Byte 2k of the word pair: the low bytes of two registers of offsets.
    alignas(64) uint8_t low_bytes[64];
    for (int k = 0; k < 64; ++k) {
        low_bytes[k] = static_cast<uint8_t>(2 * k);
    }
    const __m512i low_of = _mm512_load_si512(low_bytes);
    const __m512i quarter = _mm512_set1_epi16(256);
    const __m512i half = _mm512_set1_epi16(512);
    constexpr int kLastBase = static_cast<int>(kMapEntries) - 512;
    size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i first = _mm512_loadu_si512(ad + i);
        const __m512i second = _mm512_loadu_si512(ad + i + 32);
        const __m512i lows = _mm512_min_epu16(first, second);
        const __m256i lows2 = _mm256_min_epu16(_mm512_castsi512_si256(lows), _mm512_extracti64x4_epi64(lows, 1));
        const __m128i lows4 = _mm_min_epu16(_mm256_castsi256_si128(lows2), _mm256_extracti128_si256(lows2, 1));
        const int base = std::min(_mm_cvtsi128_si32(_mm_minpos_epu16(lows4)) & 0xFFFF, kLastBase);
        const __m512i from = _mm512_set1_epi16(static_cast<int16_t>(base));
        const __m512i at_first = _mm512_sub_epi16(first, from);
        const __m512i at_second = _mm512_sub_epi16(second, from);
        const __mmask64 upper = static_cast<__mmask64>(_mm512_cmpge_epu16_mask(at_first, quarter)) |
                                static_cast<__mmask64>(_mm512_cmpge_epu16_mask(at_second, quarter)) << 32;
        const __mmask32 beyond =
            _mm512_cmpge_epu16_mask(at_first, half) | _mm512_cmpge_epu16_mask(at_second, half);
        if (beyond != 0) {
            index_row_avx512(ad + i, 64, map, out + i);
            continue;
        }
        const __m512i at = _mm512_permutex2var_epi8(at_first, low_of, at_second);
        const __mmask64 odd_half = _mm512_movepi8_mask(at);
        const uint8_t* window = bytes + base;
        __m512i entries = _mm512_mask_blend_epi8(
            odd_half, _mm512_permutex2var_epi8(_mm512_loadu_si512(window), at, _mm512_loadu_si512(window + 64)),
            _mm512_permutex2var_epi8(_mm512_loadu_si512(window + 128), at, _mm512_loadu_si512(window + 192)));
        if (upper != 0) {
            const __m512i above = _mm512_mask_blend_epi8(
                odd_half,
                _mm512_permutex2var_epi8(_mm512_loadu_si512(window + 256), at, _mm512_loadu_si512(window + 320)),
                _mm512_permutex2var_epi8(_mm512_loadu_si512(window + 384), at, _mm512_loadu_si512(window + 448)));
            entries = _mm512_mask_blend_epi8(upper, entries, above);
        }
        _mm512_storeu_si512(out + i, entries);
    }
    index_row_avx512(ad + i, count - i, map, out + i);
}

VY_INTRINSIC_WARNINGS_ON

}  // namespace

bool map_bytes(const uint16_t* map, uint8_t* bytes)
{
    return avx512_byte_lookup() && map_low_bytes(map, bytes);
}

void index_map_row(const uint16_t* ad, size_t count, const uint16_t* map, const uint8_t* bytes, uint8_t* out)
{
    if (avx512_byte_lookup()) {
        index_row_vbmi(ad, count, map, bytes, out);
    } else if (avx512_rows()) {
        index_row_avx512(ad, count, map, out);
    } else {
        index_row(ad, count, map, out);
    }
}

void index_plane(const uint16_t* ad, int width, int height, const uint16_t* map, uint8_t* index,
                 uint16_t* ad_copy, uint16_t* map_copy, WorkerPool* pool, uint8_t* map_bytes)
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const int strips = (height + kStripRows - 1) / kStripRows;
    const bool wide = avx512_rows();
    // Made before the strips are dealt out, which all read them.
    const bool windows = map_bytes != nullptr && pixels >= kWindowedPixels && avx512_byte_lookup();
    if (windows) {
        map_low_bytes(map, map_bytes);
    }
    auto strip_of = [&](int strip) {
        const size_t first = static_cast<size_t>(strip) * kStripRows * width;
        const size_t count = std::min(pixels - first, static_cast<size_t>(kStripRows) * width);
        if (windows) {
            index_row_vbmi(ad + first, count, map, map_bytes, index + first);
        } else if (wide) {
            index_row_avx512(ad + first, count, map, index + first);
        } else {
            index_row(ad + first, count, map, index + first);
        }
        if (ad_copy != nullptr) {
            std::copy(ad + first, ad + first + count, ad_copy + first);
        }
    };
    std::atomic<int> next{0};
    // The caller copies the map: the map is rewritten on this thread for
    // the next frame, which is slower where other cores hold its lines.
    auto job = [&](int member) {
        if (member == 0 && map_copy != nullptr) {
            std::copy(map, map + kMapEntries, map_copy);
        }
        for (int strip; (strip = next.fetch_add(1, std::memory_order_relaxed)) < strips;) {
            strip_of(strip);
        }
    };
    if (pool != nullptr) {
        pool->run(job);
    } else {
        job(0);
    }
}

}  // namespace palettor::detail
