// Extremes, sums and histograms of AD rows.
#include "window_counts.h"

#include "ad_rows.h"
#include "filter_rows.h"
#include "idle_shelf.h"
#include "intrinsic_warnings.h"
#include "kernel_path.h"
#include "shared_passes.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

namespace palettor::detail {

namespace {

// ADs per share of the merge of the members' histograms; a smaller range is
// merged by the caller alone.
constexpr uint32_t kMergeChunk = 512;
constexpr size_t kTables = 4;  // histograms per member

}  // namespace

void row_extremes(const uint16_t* row, int count, uint16_t* lo, uint16_t* hi, uint64_t* sum)
{
    vybase::ad_row_extremes(row, count, lo, hi, sum);
}

// Counts a row into four partial histograms in turn, so that a run of equal
// values does not wait on its own previous increment.
void count_row(const uint16_t* __restrict row, int count, uint32_t* __restrict h0, uint32_t* __restrict h1,
               uint32_t* __restrict h2, uint32_t* __restrict h3)
{
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        ++h0[row[x]];
        ++h1[row[x + 1]];
        ++h2[row[x + 2]];
        ++h3[row[x + 3]];
    }
    for (; x < count; ++x) {
        ++h0[row[x]];
    }
}

namespace {

// Adds pixels [x, count) of a row, which the vector steps left, to the
// extremes and sum of the steps (l, h, s) and to the histograms as count_row
// counts them, so that the partial histograms agree too; then gives out all.
void count_rest(const uint16_t* row, int x, int count, uint32_t* h0, uint32_t* h1, uint32_t* h2, uint32_t* h3,
                uint32_t l, uint32_t h, uint64_t s, uint16_t* lo, uint16_t* hi, uint64_t* sum)
{
    if (x < count) {
        uint16_t rest_lo = 0, rest_hi = 0;
        row_extremes(row + x, count - x, &rest_lo, &rest_hi, &s);
        l = std::min<uint32_t>(l, rest_lo);
        h = std::max<uint32_t>(h, rest_hi);
        count_row(row + x, count - x, h0, h1, h2, h3);
    }
    *lo = static_cast<uint16_t>(l);
    *hi = static_cast<uint16_t>(h);
    *sum += s;
}

VY_INTRINSIC_WARNINGS_OFF

// The increments of count_row are bound by their stores, so the extremes and
// the sum of each 32 pixels ride along on the other ports almost free. The
// sum adds pairs of ADs less 32,768 each as signed words.
__attribute__((target("avx512f,avx512bw"))) void count_row_extremes_avx512(
    const uint16_t* __restrict row, int count, uint32_t* __restrict h0, uint32_t* __restrict h1,
    uint32_t* __restrict h2, uint32_t* __restrict h3, uint16_t* lo, uint16_t* hi, uint64_t* sum)
{
    __m512i low = _mm512_set1_epi16(-1), high = _mm512_setzero_si512(), pairs = _mm512_setzero_si512();
    const __m512i flip = _mm512_set1_epi16(static_cast<short>(0x8000));
    const __m512i ones = _mm512_set1_epi16(1);
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        const __m512i v = _mm512_loadu_si512(row + x);
        low = _mm512_min_epu16(low, v);
        high = _mm512_max_epu16(high, v);
        pairs = _mm512_add_epi32(pairs, _mm512_madd_epi16(_mm512_xor_si512(v, flip), ones));
        const uint16_t* p = row + x;
        if (_mm512_cmpneq_epi16_mask(v, _mm512_set1_epi16(static_cast<short>(p[0]))) == 0) {
            // A flat run (a sky, a wall, a clipped range): eight to each table at once.
            h0[p[0]] += 8;
            h1[p[0]] += 8;
            h2[p[0]] += 8;
            h3[p[0]] += 8;
            continue;
        }
        for (int i = 0; i < 32; i += 4) {
            ++h0[p[i]];
            ++h1[p[i + 1]];
            ++h2[p[i + 2]];
            ++h3[p[i + 3]];
        }
    }
    // The rest in one masked step; its lanes left out add nothing.
    if (x < count) {
        const __mmask32 rest = (__mmask32{1} << (count - x)) - 1;
        const __m512i v = _mm512_maskz_loadu_epi16(rest, row + x);
        low = _mm512_mask_min_epu16(low, rest, low, v);
        high = _mm512_mask_max_epu16(high, rest, high, v);
        const __m512i flipped = _mm512_maskz_mov_epi16(rest, _mm512_xor_si512(v, flip));
        pairs = _mm512_add_epi32(pairs, _mm512_madd_epi16(flipped, ones));
        count_row(row + x, count - x, h0, h1, h2, h3);
    }
    // Each doubleword holds at most 2 * 2,048 terms of magnitude 32,768 or less.
    const __m256i pairs_low = _mm512_castsi512_si256(pairs), pairs_high = _mm512_extracti64x4_epi64(pairs, 1);
    const int64_t vector_sum = _mm512_reduce_add_epi64(_mm512_add_epi64(_mm512_cvtepi32_epi64(pairs_low),
                                                                        _mm512_cvtepi32_epi64(pairs_high)));
    *sum += static_cast<uint64_t>(vector_sum + int64_t{32768} * count);
    *lo = static_cast<uint16_t>(
        _mm512_reduce_min_epu32(_mm512_min_epu32(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(low)),
                                                 _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(low, 1)))));
    *hi = static_cast<uint16_t>(
        _mm512_reduce_max_epu32(_mm512_max_epu32(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(high)),
                                                 _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(high, 1)))));
}

// The same sixteen pixels a step, for processors without AVX-512.
__attribute__((target("avx2"))) void count_row_extremes_avx2(const uint16_t* __restrict row, int count,
                                                              uint32_t* __restrict h0, uint32_t* __restrict h1,
                                                              uint32_t* __restrict h2, uint32_t* __restrict h3,
                                                              uint16_t* lo, uint16_t* hi, uint64_t* sum)
{
    __m256i low = _mm256_set1_epi16(-1), high = _mm256_setzero_si256(), pairs = _mm256_setzero_si256();
    const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i ones = _mm256_set1_epi16(1);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        low = _mm256_min_epu16(low, v);
        high = _mm256_max_epu16(high, v);
        pairs = _mm256_add_epi32(pairs, _mm256_madd_epi16(_mm256_xor_si256(v, flip), ones));
        const uint16_t* p = row + x;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(v, _mm256_set1_epi16(static_cast<short>(p[0])))) == -1) {
            h0[p[0]] += 4;
            h1[p[0]] += 4;
            h2[p[0]] += 4;
            h3[p[0]] += 4;
            continue;
        }
        for (int i = 0; i < 16; i += 4) {
            ++h0[p[i]];
            ++h1[p[i + 1]];
            ++h2[p[i + 2]];
            ++h3[p[i + 3]];
        }
    }
    const __m256i wide = _mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(pairs)),
                                          _mm256_cvtepi32_epi64(_mm256_extracti128_si256(pairs, 1)));
    const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1));
    const int64_t vector_sum = _mm_cvtsi128_si64(halves) + _mm_extract_epi64(halves, 1);
    uint64_t s = static_cast<uint64_t>(vector_sum + int64_t{32768} * x);
    const __m128i low8 = _mm_min_epu16(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1));
    const __m128i high8 = _mm_max_epu16(_mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1));
    uint32_t l = static_cast<uint32_t>(_mm_extract_epi16(_mm_minpos_epu16(low8), 0));
    uint32_t h = 0xFFFFu - static_cast<uint32_t>(
                               _mm_extract_epi16(_mm_minpos_epu16(_mm_xor_si128(high8, _mm_set1_epi16(-1))), 0));
    count_rest(row, x, count, h0, h1, h2, h3, l, h, s, lo, hi, sum);
}

VY_INTRINSIC_WARNINGS_ON

}  // namespace

void count_row_extremes(const uint16_t* row, int count, uint32_t* h0, uint32_t* h1, uint32_t* h2, uint32_t* h3,
                        uint16_t* lo, uint16_t* hi, uint64_t* sum)
{
    // Rows up to 65,535 pixels keep the doublewords of the sum in range.
    if (count < 65536 && avx512_rows()) {
        count_row_extremes_avx512(row, count, h0, h1, h2, h3, lo, hi, sum);
        return;
    }
    if (count < 65536 && vybase::kernel_path() != vybase::KernelPath::plain) {
        count_row_extremes_avx2(row, count, h0, h1, h2, h3, lo, hi, sum);
        return;
    }
    row_extremes(row, count, lo, hi, sum);
    count_row(row, count, h0, h1, h2, h3);
}

namespace {

// Zeroed partial-histogram blocks of dropped handles, a few, for the next
// handles for a short while.
struct ZeroBlock {
    uint32_t* block;
    size_t sets;
};

void free_zero_block(ZeroBlock& kept)
{
    std::free(kept.block);
}

// Never destroyed: handles freed by exit handlers still find it.
vybase::IdleShelf<ZeroBlock>& zero_blocks()
{
    static vybase::ShelfStorage<ZeroBlock> storage;
    static auto* instance = new (&storage) vybase::IdleShelf<ZeroBlock>(free_zero_block, 4, std::chrono::seconds(2));
    static const vybase::IdleShelf<ZeroBlock>::Closer closer(*instance);
    return *instance;
}

}  // namespace

PartialTables::~PartialTables()
{
    drop();
}

void PartialTables::drop()
{
    if (block_ != nullptr && handed_on_) {
        zero_blocks().put({block_, sets_}, 1);
    } else if (block_ != nullptr) {
        std::free(block_);
    }
    block_ = nullptr;
    sets_ = 0;
}

uint32_t* PartialTables::sets(size_t sets)
{
    if (sets_ != sets || block_ == nullptr) {
        drop();
        ZeroBlock kept{nullptr, 0};
        block_ = handed_on_ && zero_blocks().take([sets](const ZeroBlock& z) { return z.sets == sets; }, kept)
                     ? kept.block
                     : nullptr;
        if (block_ == nullptr) {
            // Large zeroed blocks come as untouched pages.
            block_ = static_cast<uint32_t*>(std::calloc(kTables * kPartialStride * sets, sizeof(uint32_t)));
        }
        if (block_ == nullptr) {
            throw std::bad_alloc();
        }
        sets_ = sets;
    }
    return block_;
}

void RowsExtremes::take(const RowsExtremes& later)
{
    if (later.lo_row < 0) {
        return;
    }
    if (lo_row < 0 || later.lo < lo) {
        lo = later.lo;
        lo_row = later.lo_row;
    }
    if (hi_row < 0 || later.hi > hi) {
        hi = later.hi;
        hi_row = later.hi_row;
    }
    sum += later.sum;
}

// Two runs on the pool. Each member counts its strips into four histograms
// of its own (as count_row does), noting the extremes of each strip, and
// adds them up into the first over the ADs it met once its last strip is
// done. The strips'
// extremes are taken in row order, and the members' histograms added up a
// share of the ADs at a time. A member's histograms are zero outside the ADs
// it met the last time it joined, and are cleared there when it joins again.
RowsExtremes SharedHistogram::count(const uint16_t* ad, int width, int left, int top, int right, int bottom,
                                    WorkerPool* pool, uint32_t* histogram)
{
    const size_t members = static_cast<size_t>(pool->count());
    uint32_t* counts = counts_.sets(members);
    if (members_ != members) {
        met_.assign(members, Met{});
        members_ = members;
    }
    const int columns = right - left + 1;
    const int rows = bottom - top + 1;
    const int strips = (rows + kStripRows - 1) / kStripRows;
    std::vector<RowsExtremes> parts(static_cast<size_t>(strips));
    std::vector<uint8_t> joined(members, 0);
    std::atomic<int> next{0};
    pool->run([&](int member) {
        uint32_t* h0 = counts + kTables * kPartialStride * static_cast<size_t>(member);
        uint32_t* h1 = h0 + kPartialStride;
        uint32_t* h2 = h1 + kPartialStride;
        uint32_t* h3 = h2 + kPartialStride;
        Met& met = met_[static_cast<size_t>(member)];
        RowsExtremes mine;
        for (int strip; (strip = next.fetch_add(1, std::memory_order_relaxed)) < strips;) {
            if (mine.lo_row < 0 && met.low <= met.high) {
                std::fill(h0 + met.low, h0 + met.high + 1, 0);
            }
            const int begin = top + strip * kStripRows;
            const int end = std::min(bottom + 1, begin + kStripRows);
            RowsExtremes part;
            for (int y = begin; y < end; ++y) {
                const uint16_t* row = ad + static_cast<size_t>(y) * width + left;
                RowsExtremes line;
                count_row_extremes(row, columns, h0, h1, h2, h3, &line.lo, &line.hi, &line.sum);
                line.lo_row = line.hi_row = y;
                part.take(line);
            }
            parts[static_cast<size_t>(strip)] = part;
            mine.take(part);
        }
        if (mine.lo_row >= 0) {
            for (uint32_t v = mine.lo; v <= mine.hi; ++v) {
                h0[v] += h1[v] + h2[v] + h3[v];
                h1[v] = h2[v] = h3[v] = 0;
            }
            met = {mine.lo, mine.hi};
            joined[static_cast<size_t>(member)] = 1;
        }
    });
    RowsExtremes all;
    for (const RowsExtremes& part : parts) {
        all.take(part);
    }
    std::vector<const uint32_t*> taken;
    for (size_t m = 0; m < members; ++m) {
        if (joined[m]) {
            taken.push_back(counts + kTables * kPartialStride * m);
        }
    }
    auto merge = [&](uint32_t first, uint32_t last) {
        for (uint32_t v = first; v <= last; ++v) {
            uint32_t n = 0;
            for (const uint32_t* t : taken) {
                n += t[v];
            }
            histogram[v] = n;
        }
    };
    const uint32_t range = static_cast<uint32_t>(all.hi - all.lo) + 1;
    if (taken.size() == 1 || range <= kMergeChunk) {
        merge(all.lo, all.hi);
    } else {
        deal_strips(pool, static_cast<int>((range + kMergeChunk - 1) / kMergeChunk), [&](int, int chunk) {
            const uint32_t first = all.lo + static_cast<uint32_t>(chunk) * kMergeChunk;
            merge(first, std::min<uint32_t>(all.hi, first + kMergeChunk - 1));
        });
    }
    return all;
}

}  // namespace palettor::detail
