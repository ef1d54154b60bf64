// The CRC-32 of file blocks and recording frames (zlib's), folded 64 bytes a
// step with carry-less multiplies where the processor has them: a picture's
// block is read and checked on every open.
#include "file_crc.h"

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

// Folds `size` bytes (at least 64, a multiple of 16) into the bit-reversed
// register `state` (the CRC before its final inversion) and reduces it to
// 32 bits. The constants are x^(k) mod P for the reflected polynomial
// 0xEDB88320 at the fold distances 512 +/- 32, 128 +/- 32 and 64, then
// P' and mu for the Barrett reduction.
__attribute__((target("pclmul,sse4.1"))) uint32_t fold_crc(uint32_t state, const uint8_t* data, std::size_t size)
{
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i x1 = _mm_xor_si128(load16(data), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x2 = load16(data + 16);
    __m128i x3 = load16(data + 32);
    __m128i x4 = load16(data + 48);
    data += 64;
    size -= 64;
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

#endif

}  // namespace

uint32_t crc32_of(const uint8_t* data, std::size_t size)
{
    uint32_t crc = 0;
#ifdef SENSEKERN_CRC_FOLD
    if (size >= 64 && can_fold()) {
        const std::size_t folded = size & ~static_cast<std::size_t>(15);
        crc = ~fold_crc(~crc, data, folded);
        data += folded;
        size -= folded;
    }
#endif
    return zlib_crc(crc, data, size);
}

}  // namespace detail
}  // namespace sensekern
