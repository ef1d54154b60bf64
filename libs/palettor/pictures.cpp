// Colour pictures: AD planes and 8-bit index pictures through the colour tables.
#include "imaging.h"

#include "palette_tables.h"
#include "picture_cache.h"
#include "shared_passes.h"

#include <algorithm>
#include <optional>

namespace palettor::detail {

namespace {

// Alpha byte ORed into every colour written here, so a table entry's own top byte never reaches
// the picture.
constexpr uint32_t kOpaque = 0xFF000000u;

// Copies the third row and column from each edge over the two outer ones,
// which the 5 x 5 filters leave unfiltered.
void repair_border(uint8_t* p, int w, int h)
{
    // Below three rows or columns there is no third row or column to copy from, so the plane is
    // left as the filters gave it.
    if (w < 3 || h < 3) {
        return;
    }
    const size_t row = static_cast<size_t>(w);
    // The top two rows are copied first, before the columns are repaired, and the loop below then
    // repairs their edge columns as well.
    std::copy(p + 2 * row, p + 3 * row, p);
    std::copy(p + 2 * row, p + 3 * row, p + row);
    // For w = 5, columns 0 and 1 take column 2's value and columns 4 and 3 take column 2's value
    // too.
    for (int y = 0; y < h; ++y) {
        uint8_t* line = p + y * row;
        line[0] = line[1] = line[2];
        line[w - 1] = line[w - 2] = line[w - 3];
    }
    // The bottom rows are copied after the column pass, so their corners already carry the
    // repaired edge values.
    std::copy(p + (h - 3) * row, p + (h - 2) * row, p + (h - 1) * row);
    std::copy(p + (h - 3) * row, p + (h - 2) * row, p + (h - 2) * row);
}

// One row through the fused lookup; restrict lets the loop keep its bounds
// in registers and unroll.
void lookup_row(const uint16_t* __restrict in, int count, const uint32_t* __restrict lookup,
                uint32_t* __restrict out)
{
    // The lookup is indexed by the raw AD, not by the map, so it has to cover every AD value the
    // plane can hold.
    for (int x = 0; x < count; ++x) {
        out[x] = lookup[in[x]];
    }
}

// Thumbnail sample positions: a step per axis, at least 1, never past the edge.
int sample(int out_pos, int in_size, int out_size)
{
    // For 640 columns into 160, the step is 4 and output column 159 reads 636. For 100 into 300,
    // the step of 0 becomes 1 and positions from 99 on repeat the last column.
    const int step = std::max(in_size / out_size, 1);
    return std::min(out_pos * step, in_size - 1);
}

}  // namespace

bool Imaging::ad_to_pixel(const uint16_t* ad, int width, int height, const Window& win, uint32_t* bits, bool compact)
{
    // Arguments are checked before any lock is taken, so a rejected call never waits on the
    // tables.
    if (ad == nullptr || bits == nullptr) {
        IMAGING_LOG(4, "Imaging::ad_to_pixel", "addr of ad data = %p, addr of bits = %p", static_cast<const void*>(ad),
                    static_cast<void*>(bits));
        return false;
    }
    if (!window_ok(width, height, win)) {
        IMAGING_LOG(4, "Imaging::ad_to_pixel", "window [%d, %d, %d, %d] of %d x %d is error", win.left, win.top,
                    win.right, win.bottom, width, height);
        return false;
    }
    // The table lock is taken before the map lock, the same order as in the other AD paths here.
    // If either guard fails, nothing is written.
    VyLockGuard colours(table_lock_);
    VyLockGuard map(map_lock_);
    if (!colours || !map) {
        return false;
    }
    const bool has_bands = holds_bands();
    const bool stabilization = stabilization_;
    const bool stabilized_bands = has_bands && stabilization && engine_;
    // Only pictures without bands whose filter or stabilization switch is on leave for the
    // filtered path. Everything below runs with bands, or with both switches off.
    if (paints_filtered(has_bands)) {
        return filtered_picture(ad, width, height, win, bits, compact);
    }
    // The 8-bit index picture is only built when the stabilization works on
    // it; otherwise the fused lookup gives the colours directly.
    uint8_t* index = nullptr;
    // The whole frame is indexed and stabilized, even when only a window is painted.
    if (stabilized_bands) {
        index = index_picture(ad, width, height);
        engine_->stabilize(index, width, height, first_frame_);
    }
    // Cleared on every picture from this path, so the next stabilization treats the frame as a
    // follow-on.
    first_frame_ = false;
    const bool fire = algorithm_mode() == 2;
    const uint32_t* table = fire ? kFireTable : full_table_.data();
    const int table_size = fire ? kFireTableSize : kFullTableSize;
    // The byte path returns false without writing when the window is small, the processor lacks
    // byte lookups or the map has wide entries. The lookup below then paints instead.
    if (index == nullptr &&
        colour_window_through_bytes(ad, width, win, compact, map_.data(), &map_bytes_, table, table_size, bits)) {
        return true;
    }
    // Only the 64-entry blocks of the map that changed since the last call are recoloured.
    const uint32_t* lookup = lookup_->refresh(map_.data(), table, table_size);
    for (int y = win.top; y <= win.bottom; ++y) {
        uint32_t* out = window_row(bits, width, win, compact, y);
        const size_t row = static_cast<size_t>(y) * width;
        const uint16_t* line = ad + row;
        if (index == nullptr) {
            lookup_row(line + win.left, win.right - win.left + 1, lookup, out);
            continue;
        }
        for (int x = win.left; x <= win.right; ++x) {
            // Map values below kPaletteSize take the stabilized index. Larger ones keep their map
            // value, and either is clamped to the table's last entry.
            int u = map_[line[x]];
            if (u < kPaletteSize) {
                u = index[row + x];
            }
            *out++ = table[std::min(u, table_size - 1)] | kOpaque;
        }
    }
    return true;
}

uint8_t* Imaging::index_picture(const uint16_t* ad, int width, int height, WorkerPool* pool, uint16_t* ad_copy,
                                uint16_t* map_copy)
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The buffer only grows. A remember() swap may hand back one of any size, and this restores
    // enough room.
    if (index_buffer_.size() < pixels) {
        index_buffer_.resize(pixels);
    }
    // Once sized, map_bytes_ stays non-empty, so smaller frames afterwards still get the byte
    // buffer.
    if (pixels >= kWindowedPixels) {
        map_bytes_.resize(kMapSize);
    }
    index_plane(ad, width, height, map_.data(), index_buffer_.data(), ad_copy, map_copy, pool,
                map_bytes_.empty() ? nullptr : map_bytes_.data());
    return index_buffer_.data();
}

bool Imaging::filtered_picture(const uint16_t* ad, int width, int height, const Window& win, uint32_t* bits,
                               bool compact)
{
    const bool stabilization = stabilization_;
    // The key's filtered switch is this flag, so a picture made with only the border repair never
    // answers for a sharpened one.
    const bool sharpen = engine_ && image_process_ && algorithm_mode() != 1;
    // A stabilized picture depends on the frames before it, so it is never
    // answered from memory.
    const FilteredPictureCache::Key key{ad, width, height, map_.data(), index_table_.data(), sharpen, win, compact};
    // A hit clears first_frame_ just as a painted picture would.
    if (!stabilization && picture_cache_->answer(key, bits)) {
        first_frame_ = false;
        return true;
    }
    uint16_t* ad_copy = nullptr;
    uint16_t* map_copy = nullptr;
    // prepare() already forgets the last picture whenever it is called. keep is false while
    // stabilizing, or while the cache is skipping live frames.
    const bool keep = !stabilization && picture_cache_->prepare(key, &ad_copy, &map_copy);
    const int workers = cpu_workers();
    // Computed in 64 bits so that width times height cannot overflow int when choosing the worker
    // count.
    const int64_t pixels = static_cast<int64_t>(width) * height;
    uint8_t* index;
    {
        // Given back before the filter borrows it.
        std::optional<BorrowedPool> pool;
        index = index_picture(ad, width, height, borrow_awake(workers, pixels, &pool), ad_copy, map_copy);
    }
    if (sharpen) {
        // When both sharpening and stabilization are on, only sharpen_and_blur runs on this path.
        engine_->sharpen_and_blur(index, width, height, 50, first_frame_);
    } else if (stabilization && engine_) {
        engine_->stabilize(index, width, height, first_frame_);
    }
    first_frame_ = false;
    // The border repair runs on every filtered picture, with or without the filters.
    repair_border(index, width, height);
    {
        std::optional<BorrowedPool> pool;
        // The pool is sized by the window's pixels, not the frame's.
        colour_window(index, width, win, compact, index_table_.data(), bits,
                      borrow_awake(workers, static_cast<int64_t>(win.right - win.left + 1) * (win.bottom - win.top + 1),
                                   &pool));
    }
    if (keep) {
        // The swap gives the cache this plane, and index_buffer_ gets back the cache's old one, of
        // any size.
        picture_cache_->remember(key, &index_buffer_);
    } else {
        // When stabilizing, prepare() was not called, so the picture kept earlier is dropped here.
        picture_cache_->forget();
    }
    return true;
}

bool Imaging::ad_to_pixel_ex(const uint16_t* ad, int width, int height, const LineSpan* spans, int count,
                             uint32_t* bits)
{
    if (ad == nullptr || bits == nullptr || width <= 0 || height <= 0 || count < 0 ||
        (spans == nullptr && count > 0)) {
        IMAGING_LOG(4, "Imaging::ad_to_pixel_ex", "ad %p, bits %p, spans %p (%d) of %d x %d is error",
                    static_cast<const void*>(ad), static_cast<void*>(bits), static_cast<const void*>(spans), count,
                    width, height);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // The row is in the low 16 bits and the first column above them: 0x00050003 is row 3,
        // starting at column 5.
        const int row = static_cast<int>(spans[i].row_and_first & 0xFFFF);
        const int first = static_cast<int>(spans[i].row_and_first >> 16);
        // Spans with last below first are empty and pass unchecked. Every span is checked before
        // any write, so one bad span leaves bits untouched.
        if (spans[i].last >= first && (row >= height || spans[i].last >= width)) {
            IMAGING_LOG(4, "Imaging::ad_to_pixel_ex", "span %d (row %d, %d..%d) is outside %d x %d", i, row, first,
                        spans[i].last, width, height);
            return false;
        }
    }
    VyLockGuard colours(table_lock_);
    VyLockGuard map(map_lock_);
    if (!colours || !map) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // Spans address bits as a full frame of width columns, with no window.
        const size_t row = static_cast<size_t>(spans[i].row_and_first & 0xFFFF) * width;
        for (int x = static_cast<int>(spans[i].row_and_first >> 16); x <= spans[i].last; ++x) {
            // Colours come from full_table_ by map value, with no clamp and no fire table.
            bits[row + x] = full_table_[map_[ad[row + x]]] | kOpaque;
        }
    }
    return true;
}

bool Imaging::holds_bands()
{
    VyLockGuard bands(isotherm_lock_);
    return !isotherms_.empty();
}

bool Imaging::paints_filtered(bool has_bands) const
{
    // The same rule decides both ad_to_pixel's path and colours_of's table.
    return !has_bands && (image_process_ || stabilization_);
}

bool Imaging::colours_of(const uint16_t* ad, uint32_t count, uint32_t* colours)
{
    // With a count of zero, null pointers are accepted and nothing is read.
    if (count > 0 && (ad == nullptr || colours == nullptr)) {
        IMAGING_LOG(4, "Imaging::colours_of", "%u ADs at %p into %p is error", count, static_cast<const void*>(ad),
                    static_cast<void*>(colours));
        return false;
    }
    VyLockGuard table(table_lock_);
    VyLockGuard map(map_lock_);
    if (!table || !map) {
        return false;
    }
    // The same choice of table as ad_to_pixel: filtered pictures go through
    // the 8-bit index table whatever the algorithm mode.
    if (paints_filtered(holds_bands())) {
        for (uint32_t i = 0; i < count; ++i) {
            // Only the map value's low byte is kept: 0x1A3 picks entry 0xA3.
            colours[i] = index_table_[map_[ad[i]] & 0xFF] | kOpaque;
        }
        return true;
    }
    const bool fire = algorithm_mode() == 2;
    const uint32_t* entries = fire ? kFireTable : full_table_.data();
    const int size = fire ? kFireTableSize : kFullTableSize;
    for (uint32_t i = 0; i < count; ++i) {
        // Map values past the chosen table take its last entry, as in ad_to_pixel.
        colours[i] = entries[std::min<int>(map_[ad[i]], size - 1)] | kOpaque;
    }
    return true;
}

bool Imaging::ad_to_thumbnail(const uint16_t* ad, int width, int height, int out_width, int out_height,
                              uint32_t* bits)
{
    if (ad == nullptr || bits == nullptr) {
        IMAGING_LOG(4, "Imaging::ad_to_thumbnail_bits", "addr of ad data = %p, addr of bits = %p",
                    static_cast<const void*>(ad), static_cast<void*>(bits));
        return false;
    }
    if (width <= 0 || height <= 0 || out_width <= 0 || out_height <= 0) {
        IMAGING_LOG(4, "Imaging::ad_to_thumbnail_bits", "size %d x %d to %d x %d is error", width, height, out_width,
                    out_height);
        return false;
    }
    VyLockGuard colours(table_lock_);
    VyLockGuard map(map_lock_);
    if (!colours || !map) {
        return false;
    }
    for (int r = 0; r < out_height; ++r) {
        // Nearest sampling: one AD per output pixel, with no averaging.
        const uint16_t* row = ad + static_cast<size_t>(sample(r, height, out_height)) * width;
        for (int c = 0; c < out_width; ++c) {
            *bits++ = full_table_[map_[row[sample(c, width, out_width)]]] | kOpaque;
        }
    }
    return true;
}

bool Imaging::index_to_pixel(const uint8_t* index, int width, int height, const Window& win, uint32_t* bits)
{
    if (index == nullptr || bits == nullptr) {
        IMAGING_LOG(4, "Imaging::clr_index_to_pixel", "addr of index = %p, addr of bits = %p",
                    static_cast<const void*>(index), static_cast<void*>(bits));
        return false;
    }
    if (!window_ok(width, height, win)) {
        IMAGING_LOG(4, "Imaging::clr_index_to_pixel", "window [%d, %d, %d, %d] of %d x %d is error", win.left,
                    win.top, win.right, win.bottom, width, height);
        return false;
    }
    VyLockGuard colours(table_lock_);
    VyLockGuard map(map_lock_);
    if (!colours || !map) {
        return false;
    }
    {
        VyLockGuard stats(stats_lock_);
        // The frame size is recorded under its own lock for readers of the statistics.
        width_ = static_cast<uint16_t>(width);
        height_ = static_cast<uint16_t>(height);
    }
    const uint8_t* source = index;
    if (stabilization_ && engine_) {
        // The caller's picture is read-only: stabilize a copy.
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        if (index_buffer_.size() < pixels) {
            index_buffer_.resize(pixels);
        }
        // Copied into the same buffer the AD paths index into, so any plane left there from an
        // earlier frame is overwritten.
        std::copy(index, index + pixels, index_buffer_.begin());
        engine_->stabilize(index_buffer_.data(), width, height, first_frame_);
        source = index_buffer_.data();
    }
    first_frame_ = false;
    bool has_bands;
    {
        VyLockGuard bands(isotherm_lock_);
        has_bands = !isotherms_.empty();
    }
    // Bands select the full table and otherwise the index table is used. Fire fighting overrides
    // both.
    const uint32_t* table = has_bands ? full_table_.data() : index_table_.data();
    if (fire_fighting_) {
        table = kFireTable;
    }
    const IndexColours lookup(table);
    const int count = win.right - win.left + 1;
    // Output is always packed from bits[0], whatever the window, unlike ad_to_pixel's compact
    // switch.
    for (int y = win.top; y <= win.bottom; ++y, bits += count) {
        lookup.row(source + static_cast<size_t>(y) * width + win.left, count, bits);
    }
    return true;
}

bool Imaging::index_to_thumbnail(const uint8_t* index, int width, int height, int out_width, int out_height,
                                 uint32_t* bits)
{
    if (index == nullptr || bits == nullptr) {
        IMAGING_LOG(4, "Imaging::clr_index_to_thumbnail_bits", "addr of index = %p, addr of bits = %p",
                    static_cast<const void*>(index), static_cast<void*>(bits));
        return false;
    }
    if (width <= 0 || height <= 0 || out_width <= 0 || out_height <= 0) {
        IMAGING_LOG(4, "Imaging::clr_index_to_thumbnail_bits", "size %d x %d to %d x %d is error", width, height,
                    out_width, out_height);
        return false;
    }
    // Only the table lock is taken, since the index goes to full_table_ without the map.
    VyLockGuard colours(table_lock_);
    if (!colours) {
        return false;
    }
    for (int r = 0; r < out_height; ++r) {
        const uint8_t* row = index + static_cast<size_t>(sample(r, height, out_height)) * width;
        for (int c = 0; c < out_width; ++c) {
            *bits++ = full_table_[row[sample(c, width, out_width)]] | kOpaque;
        }
    }
    return true;
}

}  // namespace palettor::detail
