// The frame assembler on a byte stream cut into reads of varying size. The
// first byte of the input picks the read sizes and, by its top bit, whether
// the reads are copied in or received in place into the room it gives.
#include "frame_assembler.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const bool in_place = (data[0] & 0x80) != 0;
    std::size_t step = 1 + (data[0] & 0x7F) % 97;
    ++data;
    --size;
    sockmesh::detail::FrameAssembler assembler(64);
    for (std::size_t pos = 0, n = 0; pos < size; pos += n) {
        n = size - pos < step ? size - pos : step;
        if (in_place) {
            std::size_t room = 0;
            char* into = assembler.reserve(16, &room);
            if (into == nullptr || room < 16) {
                __builtin_trap();
            }
            n = n < room ? n : room;
            std::memcpy(into, data + pos, n);
            assembler.commit(n);
        } else {
            assembler.append(reinterpret_cast<const char*>(data) + pos, n);
        }
        const char* payload = nullptr;
        uint32_t length = 0;
        while (assembler.next(&payload, &length)) {
            // Every delivered payload lies inside what arrived and is framed.
            if (length > size || std::memcmp(payload + length, "VYEND", 5) != 0) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
