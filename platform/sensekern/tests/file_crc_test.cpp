// The CRC of file blocks and recording frames is zlib's for every length and
// alignment, on every processor path (zlib's tables, the 64-byte and the
// 256-byte folds) and the plain tail alike.
#include "../file_crc.h"

#include "kernel_path.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <vector>

namespace {

TEST(file_crc, equals_zlib_for_every_length_and_alignment)
{
    std::mt19937 random(71);
    std::vector<uint8_t> bytes((1u << 20) + 64);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    // Around the 16-, 64- and 256-byte steps, a picture block's size and a
    // megabyte.
    const std::size_t lengths[] = {0,   1,   15,  16,  17,  63,  64,   65,   79,     80,     127,
                                   128, 129, 191, 255, 256, 257, 319,  320,  511,    512,    513,
                                   575, 767, 768, 1000, 1024, 1040, 4099, 421377, 1u << 20};
    for (vybase::KernelPath path : vybase::kernel_paths()) {
        SCOPED_TRACE(vybase::kernel_path_name(path));
        vybase::force_kernel_path(path);
        for (std::size_t offset : {0u, 1u, 7u, 33u}) {
            for (std::size_t length : lengths) {
                const uint8_t* data = bytes.data() + offset;
                const uint32_t expected = static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(length)));
                EXPECT_EQ(sensekern::detail::crc32_of(data, length), expected) << length << " bytes at " << offset;
            }
        }
        // Runs of one value (a flat plane) and all ones.
        for (uint8_t fill : {uint8_t(0), uint8_t(0xFF)}) {
            const std::vector<uint8_t> flat(4096 + 48, fill);
            EXPECT_EQ(sensekern::detail::crc32_of(flat.data(), flat.size()),
                      static_cast<uint32_t>(crc32(0L, flat.data(), static_cast<uInt>(flat.size()))));
        }
    }
    vybase::force_kernel_path(vybase::KernelPath::avx512);
}

}  // namespace
