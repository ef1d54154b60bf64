#include "ad_lookup.h"

#include "wirereel_log.h"

#include "intrinsic_warnings.h"
#include "kernel_path.h"
#include "tempcore.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>

namespace wirereel {
namespace detail {

namespace {

constexpr std::size_t kWireValues = 65536;
// The table has one entry more than there are wire values, so that a 32-bit
// gather of the last 16-bit entry stays inside it.
constexpr std::size_t kTableEntries = kWireValues + 1;

// Wire value i from its two bytes in the camera's order.
template <bool kBigEndian>
inline unsigned wire_at(const uint8_t* wire, std::size_t i)
{
    return kBigEndian ? static_cast<unsigned>(wire[2 * i]) << 8 | wire[2 * i + 1]
                      : static_cast<unsigned>(wire[2 * i + 1]) << 8 | wire[2 * i];
}

#if defined(__x86_64__)
VY_INTRINSIC_WARNINGS_OFF

// 32 values a step. A camera's neighbouring pixels lie within a few degrees
// of each other, so the wire values of a step mostly fall in a window of 64
// table entries around the first one's: one permutation of two registers
// looks them all up. A step beyond its window gathers its entries.
__attribute__((target("avx512f,avx512bw"))) std::size_t convert_avx512(const uint8_t* bytes, std::size_t count,
                                                                      bool big_endian, const uint16_t* table,
                                                                      uint16_t* ad)
{
    constexpr int kWindow = 64;
    // Bytes 1, 0, 3, 2, ... 15, 14 of every lane.
    const __m512i swap = _mm512_set4_epi32(0x0E0F0C0D, 0x0A0B0809, 0x06070405, 0x02030001);
    const __m512i low_words = _mm512_set1_epi32(0xFFFF);
    const int* words = reinterpret_cast<const int*>(table);
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        __m512i wire = _mm512_loadu_si512(bytes + 2 * i);
        if (big_endian) {
            wire = _mm512_shuffle_epi8(wire, swap);
        }
        const int lead = _mm_cvtsi128_si32(_mm512_castsi512_si128(wire)) & 0xFFFF;
        const int base = std::clamp(lead - kWindow / 2, 0, static_cast<int>(kWireValues) - kWindow);
        const __m512i offsets = _mm512_sub_epi16(wire, _mm512_set1_epi16(static_cast<int16_t>(base)));
        if (_mm512_cmpge_epu16_mask(offsets, _mm512_set1_epi16(kWindow)) == 0) {
            const __m512i lower = _mm512_loadu_si512(table + base);
            const __m512i upper = _mm512_loadu_si512(table + base + kWindow / 2);
            _mm512_storeu_si512(ad + i, _mm512_permutex2var_epi16(lower, offsets, upper));
            continue;
        }
        // Each 32-bit gather takes an entry and the next; the low word is it.
        const __m512i first = _mm512_cvtepu16_epi32(_mm512_castsi512_si256(wire));
        const __m512i second = _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(wire, 1));
        const __m512i lower = _mm512_and_si512(_mm512_i32gather_epi32(first, words, 2), low_words);
        const __m512i upper = _mm512_and_si512(_mm512_i32gather_epi32(second, words, 2), low_words);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ad + i), _mm512_cvtepi32_epi16(lower));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ad + i + 16), _mm512_cvtepi32_epi16(upper));
    }
    return i;
}

__attribute__((target("avx2"))) std::size_t convert_avx2(const uint8_t* bytes, std::size_t count, bool big_endian,
                                                         const uint16_t* table, uint16_t* ad)
{
    const __m128i swap = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    const __m256i low_words = _mm256_set1_epi32(0xFFFF);
    const int* words = reinterpret_cast<const int*>(table);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i wire = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * i));
        if (big_endian) {
            wire = _mm_shuffle_epi8(wire, swap);
        }
        // Each 32-bit gather takes an entry and the next; the low word is it.
        const __m256i entry =
            _mm256_and_si256(_mm256_i32gather_epi32(words, _mm256_cvtepu16_epi32(wire), 2), low_words);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(entry, entry), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ad + i), _mm256_castsi256_si128(packed));
    }
    return i;
}

VY_INTRINSIC_WARNINGS_ON
#endif

// The widest conversion the kernel path in force allows; the plain one
// converts nothing.
std::size_t convert_wide(const uint8_t* wire, std::size_t count, bool big_endian, const uint16_t* table,
                         uint16_t* ad)
{
#if defined(__x86_64__)
    switch (vybase::kernel_path()) {
    case vybase::KernelPath::avx512: return convert_avx512(wire, count, big_endian, table, ad);
    case vybase::KernelPath::avx2: return convert_avx2(wire, count, big_endian, table, ad);
    default: break;
    }
#endif
    return 0;
}

template <bool kBigEndian>
void convert_plain(const uint8_t* wire, std::size_t from, std::size_t count, const uint16_t* table, uint16_t* ad)
{
    for (std::size_t i = from; i < count; ++i) {
        ad[i] = table[wire_at<kBigEndian>(wire, i)];
    }
}

}  // namespace

bool choose_selection(const std::vector<tagLenInfo>& lenses, Selection camera, Selection* chosen)
{
    if (lenses.empty() || lenses[0].range_count == 0) {
        return false;
    }
    for (const tagLenInfo& lens : lenses) {
        for (int i = 0; i < lens.range_count && i < 4; ++i) {
            if (lens.len_type == camera.lens && lens.ranges[i].meas_range == camera.range) {
                *chosen = camera;
                return true;
            }
        }
    }
    chosen->lens = lenses[0].len_type;
    chosen->range = lenses[0].ranges[0].meas_range;
    return true;
}

uint16_t wire_value_of(float temperature)
{
    const float wire = (temperature + 300.0f) * 10.0f + 0.5f;
    if (!(wire >= 1.0f)) {  // NaN too
        return 0;
    }
    if (wire >= 65535.0f) {
        return 65535;
    }
    return static_cast<uint16_t>(wire);
}

AdLookup::~AdLookup()
{
    if (engine_ != nullptr) {
        vy_at_uninit(&engine_);
    }
}

bool AdLookup::prepare(const std::string& calibration, Selection selection)
{
    if (engine_ != nullptr && calibration == path_ && selection == selection_) {
        return true;
    }
    // A refusal is logged once, not at every frame.
    if (calibration == failed_path_ && selection == failed_selection_) {
        return false;
    }
    failed_path_ = calibration;
    failed_selection_ = selection;
    if (engine_ == nullptr || calibration != path_) {
        if (engine_ != nullptr) {
            vy_at_uninit(&engine_);
        }
        path_.clear();
        if (!vy_at_init(&engine_) || !vy_at_load_calibrate_data_from_file(engine_, calibration.c_str())) {
            WR_ERROR("calibration data %s can not be loaded", calibration.c_str());
            if (engine_ != nullptr) {
                vy_at_uninit(&engine_);
            }
            return false;
        }
        path_ = calibration;
    }
    int environment = 0;
    table_.clear();
    selection_ = Selection();
    if (!vy_at_set_len_type_and_meas_range(engine_, selection.lens, selection.range) ||
        !vy_at_update_temperature_sensor(engine_, kSensorTemperature, kSensorTemperature, kSensorTemperature,
                                         kSensorTemperature, kSensorTemperature, &environment) ||
        !vy_at_calc_base_temp(engine_)) {
        WR_ERROR("lens %d range %d of %s can not be selected", selection.lens, selection.range, path_.c_str());
        return false;
    }
    // Every wire value at once (a few milliseconds, once per calibration
    // pair): the conversion then never stops to look one up.
    table_.resize(kTableEntries);
    for (std::size_t wire = 0; wire < kWireValues; ++wire) {
        uint16_t ad = 0;
        // Outside the calibration's table the nearest end is the best answer.
        if (!vy_at_get_ad_from_temperature(engine_, static_cast<float>(wire) / 10.0f - 300.0f, &ad)) {
            ad = wire < 3000 ? 0 : 65535;
        }
        table_[wire] = ad;
    }
    table_[kWireValues] = 0;
    selection_ = selection;
    failed_path_.clear();
    return true;
}

void AdLookup::convert(const uint8_t* wire, std::size_t count, bool big_endian, uint16_t* ad)
{
    if (table_.size() != kTableEntries) {
        // Not prepared: nothing to show but the coldest value.
        std::fill(ad, ad + count, uint16_t{0});
        return;
    }
    const std::size_t done = convert_wide(wire, count, big_endian, table_.data(), ad);
    if (big_endian) {
        convert_plain<true>(wire, done, count, table_.data(), ad);
    } else {
        convert_plain<false>(wire, done, count, table_.data(), ad);
    }
}

}  // namespace detail
}  // namespace wirereel
