// The CRC-32 that file blocks and recording frames carry.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sensekern {
namespace detail {

// zlib's CRC-32 of the bytes, as file blocks and recording frames store it.
uint32_t crc32_of(const uint8_t* data, std::size_t size);

}  // namespace detail
}  // namespace sensekern
