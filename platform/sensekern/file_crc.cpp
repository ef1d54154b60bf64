// The CRC-32 of file blocks and recording frames (zlib's), folded with
// carry-less multiplies where the processor has them, 256 bytes a step on
// 512-bit registers and 64 bytes a step on 128-bit ones: a picture's block
// is read and checked on every open. The kernel path picks the way (plain:
// zlib's tables, AVX2: 64 bytes, AVX-512: 256 bytes), so tests run each.
#include "file_crc.h"

#include "kernel_path.h"

#include <zlib.h>

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SENSEKERN_CRC_FOLD 1
#endif

namespace sensekern {
namespace detail {

namespace {

uint32_t zlib_crc(uint32_t crc, const uint8_t* data, std::size_t size)
{
    uLong state = crc;
    while (size > 0) {
        const uInt chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        state = ::crc32(state, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<uint32_t>(state);
}

#ifdef SENSEKERN_CRC_FOLD

__attribute__((target("pclmul,sse4.1"))) inline __m128i load16(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// x carried 2 x 64 bits further by the constants k, plus the next 16 bytes.
__attribute__((target("pclmul,sse4.1"))) inline __m128i fold16(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// Fold constants for the reflected polynomial 0xEDB88320: x^(d + 32) and
// x^(d - 32) mod P for a fold over d bits, low and high.
constexpr long long kFold2048Low = 0x011542778a, kFold2048High = 0x01322d1430;
constexpr long long kFold512Low = 0x0154442bd4, kFold512High = 0x01c6e41596;

__attribute__((target("avx512f"))) inline __m512i load64(const uint8_t* p)
{
    return _mm512_loadu_si512(p);
}

// fold16 on the four lanes of 512-bit registers.
__attribute__((target("avx512f,vpclmulqdq"))) inline __m512i fold64(__m512i y, __m512i k, __m512i next)
{
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(y, k, 0x00), _mm512_clmulepi64_epi128(y, k, 0x11), next,
                                     0x96);
}

// The 64-byte step's four registers after `state` and every whole 256-byte
// step of the bytes (at least one): 512-bit registers folded over 2048 bits,
// then into one another over 512, and split in lanes.
__attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1"))) void fold_wide(uint32_t state, const uint8_t** data,
                                                                            std::size_t* size, __m128i x[4])
{
    const uint8_t* p = *data;
    std::size_t left = *size;
    const __m512i k2048 = _mm512_set_epi64(kFold2048High, kFold2048Low, kFold2048High, kFold2048Low, kFold2048High,
                                           kFold2048Low, kFold2048High, kFold2048Low);
    const __m512i k512 = _mm512_set_epi64(kFold512High, kFold512Low, kFold512High, kFold512Low, kFold512High,
                                          kFold512Low, kFold512High, kFold512Low);
    __m512i y1 = _mm512_xor_si512(load64(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(state))));
    __m512i y2 = load64(p + 64);
    __m512i y3 = load64(p + 128);
    __m512i y4 = load64(p + 192);
    p += 256;
    left -= 256;
    while (left >= 256) {
        y1 = fold64(y1, k2048, load64(p));
        y2 = fold64(y2, k2048, load64(p + 64));
        y3 = fold64(y3, k2048, load64(p + 128));
        y4 = fold64(y4, k2048, load64(p + 192));
        p += 256;
        left -= 256;
    }
    y1 = fold64(y1, k512, y2);
    y1 = fold64(y1, k512, y3);
    y1 = fold64(y1, k512, y4);
    _mm512_storeu_si512(x, y1);
    *data = p;
    *size = left;
}

// Folds `size` bytes (at least 64, a multiple of 16) into the bit-reversed
// register `state` (the CRC before its final inversion) and reduces it to
// 32 bits. The constants are x^(k) mod P at the fold distances 512 +/- 32,
// 128 +/- 32 and 64, then P' and mu for the Barrett reduction. With `wide`
// (and 256 bytes or more) the start goes 256 bytes a step.
__attribute__((target("pclmul,sse4.1"))) uint32_t fold_crc(uint32_t state, const uint8_t* data, std::size_t size,
                                                            bool wide)
{
    const __m128i k1k2 = _mm_set_epi64x(kFold512High, kFold512Low);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i x[4];
    if (wide && size >= 256) {
        fold_wide(state, &data, &size, x);
    } else {
        x[0] = _mm_xor_si128(load16(data), _mm_cvtsi32_si128(static_cast<int>(state)));
        x[1] = load16(data + 16);
        x[2] = load16(data + 32);
        x[3] = load16(data + 48);
        data += 64;
        size -= 64;
    }
    __m128i x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    while (size >= 64) {
        x1 = fold16(x1, k1k2, load16(data));
        x2 = fold16(x2, k1k2, load16(data + 16));
        x3 = fold16(x3, k1k2, load16(data + 32));
        x4 = fold16(x4, k1k2, load16(data + 48));
        data += 64;
        size -= 64;
    }
    x1 = fold16(x1, k3k4, x2);
    x1 = fold16(x1, k3k4, x3);
    x1 = fold16(x1, k3k4, x4);
    while (size >= 16) {
        x1 = fold16(x1, k3k4, load16(data));
        data += 16;
        size -= 16;
    }
    // 128 bits to 64.
    __m128i x2r = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2r);
    x2r = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5k0, 0x00), x2r);
    // Barrett reduction to 32 bits.
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

bool can_fold()
{
    static const bool able = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return able;
}

bool can_fold_wide()
{
    static const bool able = can_fold() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq");
    return able;
}

#endif

}  // namespace

uint32_t crc32_of(const uint8_t* data, std::size_t size)
{
    uint32_t crc = 0;
#ifdef SENSEKERN_CRC_FOLD
    const vybase::KernelPath path = vybase::kernel_path();
    if (size >= 64 && path != vybase::KernelPath::plain && can_fold()) {
        const std::size_t folded = size & ~static_cast<std::size_t>(15);
        crc = ~fold_crc(~crc, data, folded, path == vybase::KernelPath::avx512 && can_fold_wide());
        data += folded;
        size -= folded;
    }
#endif
    return zlib_crc(crc, data, size);
}

}  // namespace detail
}  // namespace sensekern
