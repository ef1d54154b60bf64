// The indexed frame: raw AD frames from the capture device. In normal mode
// it keeps the ready index plane for colouring and the compressed AD plane;
// in fire-fighting mode it decodes every frame and colours from AD values.
#include "ad_data.h"

#include "basekit.h"
#include "byte_writer.h"
#include "frame_locks.h"
#include "frame_log.h"
#include "palettor.h"

#include <cstring>
#include <new>

namespace framekit {
namespace detail {

namespace {

// Raw AD frame header after the N-byte index plane.
constexpr std::size_t kTypeOffset = 4;
// Offsets count from the end of the n-byte index plane: a u16 compression type at 4 and a u32
// count of stored bytes at 6. The stored AD bytes start after the 10 header bytes.
constexpr std::size_t kLengthOffset = 6;
constexpr std::size_t kHeaderBytes = 10;

}  // namespace

// The palettor handle's second argument is set only outside fire-fighting mode, as read here.
// set_fire_fighting only stores the flag, so a later switch does not remake the handle.
bool ADIndexData::init()
{
    // Normal mode colours ready index planes, so palettor need not compute.
    bool fire = fire_fighting_.load();
    return palettor_init(&imaging_, !fire) && palettor_init_image_process(imaging_);
}

// The index plane is allocated before the base planes are resized. A failed allocation or base
// resize therefore returns false with the old index plane still in place.
bool ADIndexData::resize_locked(uint16_t width, uint16_t height, bool overwritten)
{
    try {
        std::vector<uint8_t> index(static_cast<std::size_t>(width) * height, 0);
        if (!ADData::resize_locked(width, height, overwritten)) {
            return false;
        }
        index_.swap(index);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ad_stale_ = false;
    return true;
}

// Used by both the lazy refresh and get_ad_data, hence the log tag. Type 0 is raw and must be
// exactly 2 bytes per pixel, e.g. 153600 bytes for 320x240. Type 1 goes through the high/low
// codec, and every other type fails.
bool ADIndexData::decode_stored_locked(uint16_t* out)
{
    if (compressed_length_ == 0) {
        return false;
    }
    switch (compress_type_) {
    case 0:
        if (compressed_length_ != 2 * pixels_) {
            FK_ERROR("ADIndexData::get_ad_data", "compressed bytes %u is error", compressed_length_);
            return false;
        }
        std::memcpy(out, compressed_.data(), compressed_length_);
        return true;
    case 1:
        if (vy_high_low_uncompress(compressed_length_, compressed_.data(), out, static_cast<int>(pixels_)) !=
            VY_OK) {
            FK_ERROR("ADIndexData::get_ad_data", "uncompress data failed");
            return false;
        }
        return true;
    default:
        FK_ERROR("ADIndexData::get_ad_data", "don't have other compress algorithm now");
        return false;
    }
}

bool ADIndexData::refresh_ad_locked()
{
    if (!ad_stale_) {
        return true;
    }
    if (!decode_stored_locked(ad_.data())) {
        return false;
    }
    // The flag is cleared only after a decode succeeds, so a failed decode is tried again on the
    // next read.
    ad_stale_ = false;
    return true;
}

std::size_t ADIndexData::announced_frame_length(const uint8_t* frame)
{
    // pixels_ is read under the data lock, which is let go before the frame is read. The frame
    // must hold at least n + 10 readable bytes, since the header is read before any length is
    // known.
    std::size_t n = 0;
    {
        FrameLocks locks(data_lock_);
        if (!locks) {
            return 0;
        }
        n = pixels_;
    }
    if (frame == nullptr || n == 0) {
        return 0;
    }
    uint16_t type = read_u16(frame + n + kTypeOffset);
    uint32_t stored = read_u32(frame + n + kLengthOffset);
    // A raw fire-fighting frame carries 2 x n AD bytes whatever its length field says. For n =
    // 76800 and a field of 50000 the result is 126810, while a raw fire frame gives 76800 + 10 +
    // 153600 = 230410.
    std::size_t data = fire_fighting_.load() && type == 0 ? 2 * n : stored;
    return n + kHeaderBytes + data;
}

bool ADIndexData::set_ad_data(const uint8_t* frame, std::size_t length)
{
    // All three locks are held because either path may replace the index plane, the stored bytes
    // or the AD plane. Frames are refused until the resolution is set.
    FrameLocks locks(data_lock_, &buffer_lock_, &index_lock_);
    if (!locks || frame == nullptr || pixels_ == 0) {
        return false;
    }
    // This check also keeps length - n - 10 in both helpers from wrapping.
    if (length < pixels_ + kHeaderBytes) {
        FK_ERROR("ADIndexData::set_ad_data", "frame bytes %zu is error", length);
        return false;
    }
    return fire_fighting_.load() ? set_fire_frame(frame, length) : set_normal_frame(frame, length);
}

bool ADIndexData::set_normal_frame(const uint8_t* frame, std::size_t length)
{
    const uint64_t n = pixels_;
    uint32_t type = read_u16(frame + n + kTypeOffset);
    uint64_t stored = read_u32(frame + n + kLengthOffset);
    if (type > 3) {
        FK_ERROR("ADIndexData::set_ad_data", "compress type = %u is error", type);
        return false;
    }
    // The stored count must be at least 1, below 3 x n and no more than follows the header, e.g. 1
    // to 230399 bytes for n = 76800.
    if (stored == 0 || stored >= 3 * n) {
        return false;
    }
    if (stored > length - n - kHeaderBytes) {
        FK_ERROR("ADIndexData::set_ad_data", "compressed bytes %llu is error",
                 static_cast<unsigned long long>(stored));
        return false;
    }
    // Everything is checked: from here the frame replaces the previous one.
    std::memcpy(index_.data(), frame, n);
    // The AD plane is only marked stale and decoded on first read. No statistics or analyses are
    // recomputed for a normal frame.
    fix_index_border(index_.data(), width_, height_);
    std::memcpy(compressed_.data(), frame + n + kHeaderBytes, stored);
    compressed_length_ = static_cast<uint32_t>(stored);
    compress_type_ = type;
    ad_stale_ = true;
    return true;
}

bool ADIndexData::set_fire_frame(const uint8_t* frame, std::size_t length)
{
    const uint64_t n = pixels_;
    const uint8_t* data = frame + n + kHeaderBytes;
    const uint64_t available = length - n - kHeaderBytes;
    uint32_t type = read_u16(frame + n + kTypeOffset);
    // Type 2 is refused as an unsupported codec and anything above 2 as invalid. Only raw (0) and
    // high/low (1) frames are decoded.
    if (type == 2) {
        FK_ERROR("ADIndexData::set_ad_data", "don't have other compress algorithm now");
        return false;
    }
    if (type > 2) {
        FK_ERROR("ADIndexData::set_ad_data", "compressed type = %u is error", type);
        return false;
    }
    // Decoding goes into a fresh plane, so a failure at any later step leaves ad_ and the stored
    // bytes as they were.
    vybase::StockVector<uint16_t> plane(pixels_, 0);
    uint64_t stored = 2 * n;
    if (type == 1) {
        stored = read_u32(frame + n + kLengthOffset);
        // A high/low frame must announce between n and 3 x n bytes, both inclusive, and no more
        // than follow the header.
        if (stored < n || stored > 3 * n || stored > available) {
            FK_ERROR("ADIndexData::set_ad_data", "compressed bytes %llu is error",
                     static_cast<unsigned long long>(stored));
            return false;
        }
        if (vy_high_low_uncompress(static_cast<uint32_t>(stored), data, plane.data(), static_cast<int>(n)) !=
            VY_OK) {
            FK_ERROR("ADIndexData::set_ad_data", "uncompress data failed");
            return false;
        }
    } else {
        if (stored > available) {
            FK_ERROR("ADIndexData::set_ad_data", "compressed bytes %llu is error",
                     static_cast<unsigned long long>(stored));
            return false;
        }
        std::memcpy(plane.data(), data, 2 * n);
    }
    // The index plane is not touched here, since fire-fighting frames are coloured from AD values.
    ad_.swap(plane);
    ad_stale_ = false;
    std::memcpy(compressed_.data(), data, stored);
    compressed_length_ = static_cast<uint32_t>(stored);
    compress_type_ = type;
    // The border is repaired before after_new_plane_locked, so statistics and analyses see the
    // repaired plane. store is false, so the frame statistics are not kept in the record.
    fix_ad_border(ad_.data(), width_, height_);
    return after_new_plane_locked(false, "ADIndexData::set_ad_data");
}

bool ADIndexData::get_ad_data(uint16_t* out)
{
    if (fire_fighting_.load()) {
        return ADData::get_ad_data(out);
    }
    FrameLocks locks(data_lock_);
    if (!locks || out == nullptr || pixels_ == 0) {
        return false;
    }
    if (!ad_stale_ && compressed_length_ == 0) {
        // A plane set by a zoom or a load without stored bytes.
        std::memcpy(out, ad_.data(), 2 * pixels_);
        return true;
    }
    // Otherwise the stored bytes are decoded straight into out on every call, even when ad_ is
    // current, and ad_ itself is left untouched.
    return decode_stored_locked(out);
}

bool ADIndexData::get_bits(uint32_t* pixels)
{
    if (fire_fighting_.load()) {
        // The palette is recalculated from the AD values before colouring, since fire-fighting
        // frames bring no index plane.
        palettor_calc_pal_no_of_ad(imaging_);
        return ADData::get_bits(pixels);
    }
    FrameLocks locks(data_lock_, nullptr, &index_lock_);
    if (!locks || pixels == nullptr || pixels_ == 0) {
        return false;
    }
    return palettor_clr_index_to_pixel(imaging_, index_.data(), width_, height_, 0, 0,
                                       static_cast<uint16_t>(width_ - 1), static_cast<uint16_t>(height_ - 1),
                                       pixels);
}

bool ADIndexData::get_bits_ex(uint32_t* pixels, uint16_t width, uint16_t height, uint16_t x0, uint16_t y0,
                              uint16_t x1, uint16_t y1)
{
    if (fire_fighting_.load()) {
        return ADData::get_bits_ex(pixels, width, height, x0, y0, x1, y1);
    }
    FrameLocks locks(data_lock_, nullptr, &index_lock_);
    if (!locks || pixels == nullptr || pixels_ == 0) {
        return false;
    }
    // The size must be the frame's, and the window must be inclusive and inside it. x0 may equal
    // x1, so a one-pixel window passes here, unlike in get_clr_index_window.
    if (width != width_ || height != height_ || x0 > x1 || y0 > y1 || x1 >= width || y1 >= height) {
        FK_ERROR("ADIndexData::get_bits_ex", "window [%d, %d; %d, %d] of %dx%d is error", x0, y0, x1, y1, width,
                 height);
        return false;
    }
    return palettor_clr_index_to_pixel(imaging_, index_.data(), width, height, x0, y0, x1, y1, pixels);
}

bool ADIndexData::get_clr_index(uint8_t* out)
{
    FrameLocks locks(data_lock_, nullptr, &index_lock_);
    if (!locks || out == nullptr || pixels_ == 0) {
        return false;
    }
    // out must hold width x height bytes. set_fire_frame never writes the index plane, so in
    // fire-fighting mode this returns what the last normal frame or resize left.
    std::memcpy(out, index_.data(), pixels_);
    return true;
}

bool ADIndexData::get_clr_index_window(uint8_t* out, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1)
{
    FrameLocks locks(data_lock_, nullptr, &index_lock_);
    if (!locks || out == nullptr || pixels_ == 0) {
        return false;
    }
    // Both ends are inclusive but must differ, so the window is at least 2 x 2.
    if (!(x0 < x1 && x1 < width_ && y0 < y1 && y1 < height_)) {
        FK_ERROR("ADIndexData::get_clr_index_with_pos", "window [%d, %d; %d, %d] is error", x0, y0, x1, y1);
        return false;
    }
    // Rows are packed: x0 = 10, x1 = 19, y0 = 0, y1 = 4 copies 10 bytes from each of 5 rows, 50
    // bytes in all.
    std::size_t row_bytes = static_cast<std::size_t>(x1 - x0) + 1;
    for (std::size_t y = y0; y <= y1; ++y) {
        std::memcpy(out, index_.data() + y * width_ + x0, row_bytes);
        out += row_bytes;
    }
    return true;
}

bool ADIndexData::bits_by_clr_index(const uint8_t* index, uint32_t* pixels)
{
    FrameLocks locks(data_lock_);
    if (!locks || pixels == nullptr || pixels_ == 0) {
        return false;
    }
    // Outside fire-fighting mode the caller's index plane is coloured at the frame's size. In
    // fire-fighting mode index is ignored and the current view is coloured, which is the 2x plane
    // while super resolution is on.
    if (!fire_fighting_.load()) {
        return palettor_clr_index_to_pixel(imaging_, index, width_, height_, 0, 0, static_cast<uint16_t>(width_ - 1),
                                           static_cast<uint16_t>(height_ - 1), pixels);
    }
    PlaneView view = view_locked();
    return palettor_ad_to_pixel(imaging_, view.ad, view.width, view.height, 0, 0,
                                static_cast<uint16_t>(view.width - 1), static_cast<uint16_t>(view.height - 1),
                                pixels, false);
}

bool ADIndexData::bits_by_clr_index_pro(const uint8_t* index, uint16_t width, uint16_t height,
                                        uint32_t* pixels)
{
    FrameLocks locks(data_lock_);
    if (!locks || pixels == nullptr || width == 0 || height == 0) {
        return false;
    }
    // Outside fire-fighting mode the caller's index plane is coloured at the caller's size,
    // without checking it against the frame.
    if (!fire_fighting_.load()) {
        return palettor_clr_index_to_pixel(imaging_, index, width, height, 0, 0, static_cast<uint16_t>(width - 1),
                                           static_cast<uint16_t>(height - 1), pixels);
    }
    PlaneView view = view_locked();
    // The frame's own plane is coloured, so the size must be the frame's.
    if (view.ad == nullptr || width != view.width || height != view.height) {
        FK_ERROR("ADIndexData::get_bits_by_clr_index_pro", "size %dx%d is error", width, height);
        return false;
    }
    return palettor_ad_to_pixel(imaging_, view.ad, width, height, 0, 0, static_cast<uint16_t>(width - 1),
                                static_cast<uint16_t>(height - 1), pixels, false);
}

bool ADIndexData::thumbnail_bits(uint16_t out_width, uint16_t out_height, uint32_t* pixels)
{
    if (fire_fighting_.load()) {
        return ADData::thumbnail_bits(out_width, out_height, pixels);
    }
    FrameLocks locks(data_lock_, nullptr, &index_lock_);
    if (!locks || pixels == nullptr || pixels_ == 0 || out_width == 0 || out_height == 0) {
        return false;
    }
    return palettor_clr_index_to_thumbnail_pixel(imaging_, index_.data(), width_, height_, out_width, out_height,
                                                 pixels);
}

}  // namespace detail
}  // namespace framekit
