/*
 * Builds frames as the start marker, a four-byte big-endian payload length, the payload and the
 * end marker, and takes such frames back out of a received byte stream. FrameAssembler keeps the
 * unconsumed input in one buffer between begin_ and end_. Bytes arrive at end_, either copied in
 * by append or received straight into the room that reserve hands out and then committed. next
 * moves begin_ past junk, false starts and whole frames, and returns a pointer into that same
 * buffer.
 */
#include "frame_assembler.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace sockmesh {
namespace detail {

namespace {

uint32_t read_be32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | uint32_t(u[3]);
}

}  // namespace

void write_frame_header(char* header, std::size_t length)
{
    std::memcpy(header, kFrameStart, kFrameStartSize);
    // Bytes 7 to 10 hold the length, most significant byte first: a length of 300 (0x12C) is
    // written as 00 00 01 2C.
    header[7] = static_cast<char>((length >> 24) & 0xff);
    header[8] = static_cast<char>((length >> 16) & 0xff);
    header[9] = static_cast<char>((length >> 8) & 0xff);
    header[10] = static_cast<char>(length & 0xff);
}

std::vector<char> build_frame(const void* payload, std::size_t length)
{
    // Sized for the 11 header bytes, the payload and the 5 end-marker bytes.
    std::vector<char> frame(length + kFrameOverhead);
    write_frame_header(frame.data(), length);
    if (length > 0) {
        std::memcpy(frame.data() + kFrameHeaderSize, payload, length);
    }
    std::memcpy(frame.data() + kFrameHeaderSize + length, kFrameEnd, kFrameEndSize);
    return frame;
}

// When the allocation fails the capacity is 0, and the first reserve then grows the buffer to
// exactly what it asks for.
FrameAssembler::FrameAssembler(std::size_t initial_capacity)
    : buffer_(new (std::nothrow) char[initial_capacity]), capacity_(buffer_ ? initial_capacity : 0)
{
}

void FrameAssembler::clear()
{
    begin_ = 0;
    end_ = 0;
}

bool FrameAssembler::append(const char* data, std::size_t k)
{
    if (k == 0) {
        return true;
    }
    std::size_t room = 0;
    char* into = reserve(k, &room);
    if (into == nullptr) {
        return false;
    }
    std::memcpy(into, data, k);
    commit(k);
    return true;
}

char* FrameAssembler::reserve(std::size_t least, std::size_t* room)
{
    std::size_t held = end_ - begin_;
    // Growing is the last resort: the held bytes are first slid to the front, which frees the
    // space behind them. A new buffer is made only if that space is still too small, at double the
    // capacity or more. With a capacity of 2 MiB, 1.5 MiB held and 1 MiB asked for, the new size
    // is max(4 MiB, 2.5 MiB) = 4 MiB.
    if (capacity_ - end_ < least) {
        if (begin_ > 0) {
            std::memmove(buffer_.get(), buffer_.get() + begin_, held);
            begin_ = 0;
            end_ = held;
        }
        if (capacity_ - end_ < least) {
            std::size_t wanted = std::max(capacity_ * 2, held + least);
            std::unique_ptr<char[]> grown(new (std::nothrow) char[wanted]);
            if (!grown) {
                clear();
                *room = 0;
                return nullptr;
            }
            if (held > 0) {
                std::memcpy(grown.get(), buffer_.get(), held);
            }
            buffer_ = std::move(grown);
            capacity_ = wanted;
        }
    }
    *room = capacity_ - end_;
    return buffer_.get() + end_;
}

void FrameAssembler::commit(std::size_t k)
{
    // Clamped to the room left, so end_ never passes capacity_.
    end_ += std::min(k, capacity_ - end_);
}

bool FrameAssembler::seek_start()
{
    const char* base = buffer_.get();
    std::size_t held = end_ - begin_;
    const void* found = memmem(base + begin_, held, kFrameStart, kFrameStartSize);
    if (found != nullptr) {
        begin_ = static_cast<const char*>(found) - base;
        return true;
    }
    // Keep the longest tail that could be the front of a marker split
    // across two reads.
    std::size_t keep = std::min(held, kFrameStartSize - 1);
    // The longest tail is tried first. A buffer ending in "VYST" keeps those 4 bytes, because the
    // next read may complete the marker.
    while (keep > 0 && std::memcmp(base + end_ - keep, kFrameStart, keep) != 0) {
        --keep;
    }
    begin_ = end_ - keep;
    if (begin_ == end_) {
        clear();
    }
    return false;
}

bool FrameAssembler::next(const char** payload, uint32_t* length)
{
    while (end_ - begin_ > 0) {
        if (!seek_start()) {
            return false;
        }
        uint64_t held = end_ - begin_;
        if (held < kFrameHeaderSize) {
            return false;
        }
        const char* frame = buffer_.get() + begin_;
        uint64_t n = read_be32(frame + kFrameStartSize);
        // The length is read before the whole frame is present, so an oversized one is rejected
        // without waiting for more bytes.
        if (n > kMaxFramePayload) {
            begin_ += kFrameStartSize;
            continue;
        }
        // The whole frame has not arrived yet and begin_ stays on its marker. A 100-byte payload
        // needs 116 held bytes.
        if (held < n + kFrameOverhead) {
            return false;
        }
        if (std::memcmp(frame + kFrameHeaderSize + n, kFrameEnd, kFrameEndSize) != 0) {
            // A false start: resume the search behind its marker.
            begin_ += kFrameStartSize;
            continue;
        }
        *payload = frame + kFrameHeaderSize;
        *length = static_cast<uint32_t>(n);
        begin_ += n + kFrameOverhead;
        if (begin_ == end_) {
            clear();
        }
        return true;
    }
    // Reached only when every byte has been consumed, so the buffer is reset to its start.
    clear();
    return false;
}

}  // namespace detail
}  // namespace sockmesh
