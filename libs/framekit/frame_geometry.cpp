// Plane helpers and the frame's geometry and measurement operations: border
// repair, bilinear resampling, zoom, super resolution, line and rectangle
// statistics, point repair and the pixel-count comparison.
#include "ad_data.h"

#include "basekit.h"
#include "frame_locks.h"
#include "frame_log.h"
#include "frame_resample.h"
#include "palettor.h"

#include <cmath>
#include <cstring>
#include <new>

namespace framekit {
namespace detail {

// Overwrites a two-pixel border on every side with the nearest inner value, and needs at least 3
// rows and 3 columns. Rows 0 and 1 copy row 2. The loop then sets columns 0 and 1 from column 2,
// and the last two columns from column width-3. Finally the last two rows copy row height-3, which
// already has its edge columns fixed. With width 5 this sets r[0], r[1] from r[2] and r[4], r[3]
// from r[2].
void fix_ad_border(uint16_t* plane, std::size_t width, std::size_t height)
{
    if (width < 3 || height < 3) {
        return;
    }
    auto row = [&](std::size_t y) { return plane + y * width; };
    std::memcpy(row(0), row(2), width * 2);
    std::memcpy(row(1), row(2), width * 2);
    for (std::size_t y = 0; y + 2 < height; ++y) {
        uint16_t* r = row(y);
        r[0] = r[1] = r[2];
        r[width - 1] = r[width - 2] = r[width - 3];
    }
    std::memcpy(row(height - 2), row(height - 3), width * 2);
    std::memcpy(row(height - 1), row(height - 3), width * 2);
}

// Does the same for a one-pixel border of an 8-bit index plane, and needs at least 2 rows and 2
// columns.
void fix_index_border(uint8_t* plane, std::size_t width, std::size_t height)
{
    if (width < 2 || height < 2) {
        return;
    }
    std::memcpy(plane, plane + width, width);
    for (std::size_t y = 0; y + 1 < height; ++y) {
        uint8_t* r = plane + y * width;
        r[0] = r[1];
        r[width - 1] = r[width - 2];
    }
    std::memcpy(plane + (height - 1) * width, plane + (height - 2) * width, width);
}

bool compress_plane(const uint16_t* plane, std::size_t count, vybase::StockVector<uint8_t>* out, uint32_t* type,
                    uint32_t* length)
{
    // out must hold the raw 2*count bytes, so the uncompressed fallback always fits; written also
    // tells the compressor how much room it has.
    if (out->size() < 2 * count) {
        return false;
    }
    uint32_t written = static_cast<uint32_t>(out->size());
    int result = vy_high_low_compress(plane, static_cast<int>(count), out->data(), &written);
    if (result == VY_OK) {
        *type = 1;
        *length = written;
        return true;
    }
    // When compression would not make the data smaller, the raw plane is stored and flagged as
    // type 0. Any other error fails.
    if (result == VY_ERR_NOT_SHRINK) {
        std::memcpy(out->data(), plane, 2 * count);
        *type = 0;
        *length = static_cast<uint32_t>(2 * count);
        return true;
    }
    return false;
}

bool ADData::zoom(uint16_t width, uint16_t height)
{
    if (!valid_frame_size(width, height)) {
        FK_ERROR("ADData::zoom", "resolution [%d, %d] is error", width, height);
        return false;
    }
    FrameLocks locks(data_lock_, &buffer_lock_, &index_lock_);
    // Zooming to the current size or on an empty frame returns false. refresh_ad_locked must
    // succeed so that ad_ holds the current plane before it is copied.
    if (!locks || pixels_ == 0 || (width == width_ && height == height_) || !refresh_ad_locked()) {
        return false;
    }
    uint16_t old_width = width_;
    uint16_t old_height = height_;
    try {
        // The old plane is copied into source_ because resize_locked replaces ad_ at the new size.
        source_.assign(ad_.begin(), ad_.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!resize_locked(width, height, true)) {
        return false;
    }
    // Resamples from the saved old-size copy into the new plane, then marks ad_ current, runs the
    // plane-replaced step and rebuilds the 2x plane.
    resample_bilinear(source_.data(), old_width, old_height, ad_.data(), width, height);
    ad_stale_ = false;
    plane_replaced_locked();
    upscale_locked();
    // No stored copy yet: the zoomed plane is read as it is, and a save
    // compresses it then (type 0 with no stored bytes means just that).
    compress_type_ = 0;
    compressed_length_ = 0;
    return true;
}

bool ADData::enable_super_resolution(bool on)
{
    FrameLocks locks(data_lock_, &buffer_lock_);
    if (!locks) {
        return false;
    }
    if (!on) {
        // Turning it off keeps the 2x buffer, so turning it back on for the same pixel count needs
        // no new allocation.
        super_.store(false);
        return true;
    }
    FK_INFO("ADData::enable_super_resolution", "enable super resolution");
    // The 2x plane holds 4 values per source pixel, two on each axis; 320×240 gives 307200
    // entries.
    if (pixels_ != 0 && upscaled_.size() != 4 * pixels_) {
        try {
            upscaled_.assign(4 * pixels_, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    super_.store(true);
    // On an empty frame only the flag is set; the 2x plane is filled once a plane can be loaded.
    if (pixels_ != 0 && refresh_ad_locked()) {
        upscale_locked();
    }
    return true;
}

bool ADData::get_data_super_resolution(uint16_t* out)
{
    FrameLocks locks(data_lock_);
    // Fails unless super resolution is on and the 2x buffer matches the current pixel count, which
    // keeps the copy within the bounds of upscaled_.
    if (!locks || out == nullptr || !super_.load() || pixels_ == 0 || upscaled_.size() != 4 * pixels_) {
        return false;
    }
    std::memcpy(out, upscaled_.data(), upscaled_.size() * 2);
    return true;
}

bool ADData::repair_pt(uint16_t x, uint16_t y, uint16_t ad)
{
    FrameLocks locks(data_lock_);
    if (!locks || pixels_ == 0 || !refresh_ad_locked()) {
        return false;
    }
    if (x >= width_ || y >= height_) {
        FK_ERROR("ADData::repair_pt", "position [%d, %d] is error", x, y);
        return false;
    }
    // The plane is stored row by row, so with width 320, point (5, 2) is index 645. Stats are not
    // recomputed here; reapply does that.
    ad_[static_cast<std::size_t>(y) * width_ + x] = ad;
    return true;
}

bool ADData::reapply()
{
    FrameLocks locks(data_lock_);
    if (!locks || pixels_ == 0 || !refresh_ad_locked()) {
        return false;
    }
    PlaneView view = view_locked();
    // Recomputes the frame stats first, then the stats of each annotation over the same view, then
    // the palette.
    if (!frame_stats_locked(view, true, "ADData::reapply")) {
        return false;
    }
    anas_.recompute_all(view);
    return palettor_calc_pal_no_of_ad(imaging_);
}

bool ADData::get_line_temperature(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, FrameStats* out)
{
    const std::string name = std::string(class_name()) + "::get_line_temperature";
    FrameLocks locks(data_lock_);
    if (!locks) {
        return false;
    }
    if (pixels_ == 0 || !refresh_ad_locked()) {
        FK_ERROR(name.c_str(), "object is not initialized, resolution is [%d, %d]", width_, height_);
        return false;
    }
    PlaneView view = view_locked();
    if (x1 >= view.width || x2 >= view.width || y1 >= view.height || y2 >= view.height) {
        FK_ERROR(name.c_str(), "rectange's location is error[%d, %d; %d, %d]", x1, y1, x2, y2);
        return false;
    }
    PixelSet set;
    int count = 0;
    tagVYPoint from{x1, y1};
    tagVYPoint to{x2, y2};
    // First call with a null buffer only reports how many points the line covers. The second call
    // fills the buffer sized from that count.
    vy_calc_pts_in_line(from, to, nullptr, &count);
    set.points.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count <= 0 || vy_calc_pts_in_line(from, to, set.points.data(), &count) != VY_OK) {
        FK_ERROR(name.c_str(), "calcl points of line (%d,%d,%d,%d) failed", x1, y1, x2, y2);
        return false;
    }
    AnaStats result;
    if (!measure(set, view, &result)) {
        FK_ERROR(name.c_str(), "points of line (%d,%d,%d,%d) is 0", x1, y1, x2, y2);
        return false;
    }
    *out = FrameStats{result.hottest, result.coldest, result.avg};
    return true;
}

bool ADData::get_rect_temperature(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, FrameStats* out)
{
    FrameLocks locks(data_lock_);
    if (!locks) {
        return false;
    }
    if (pixels_ == 0 || !refresh_ad_locked()) {
        FK_ERROR("ADData::get_rect_temperature", "object is not initialized, resolution is [%d, %d]", width_,
                 height_);
        return false;
    }
    PlaneView view = view_locked();
    // Both corners must be strictly ordered, so a single row or column is rejected. (2,3)-(5,4)
    // passes.
    if (!(x1 < x2 && x2 < view.width && y1 < y2 && y2 < view.height)) {
        FK_ERROR("ADData::get_rect_temperature", "rectange's location is error[%d, %d; %d, %d]", x1, y1, x2, y2);
        return false;
    }
    // Rectangles are measured on AD values, also in national-grid frames.
    view.temps = nullptr;
    PixelSet set;
    set.is_runs = true;
    // One run per row over x1..x2 inclusive, so (2,3)-(5,4) gives 2 runs of 4 pixels.
    for (uint16_t y = y1; y <= y2; ++y) {
        set.runs.push_back(tagVYRun{y, x1, x2});
    }
    AnaStats result;
    if (!measure(set, view, &result)) {
        FK_ERROR("ADData::get_rect_temperature", "total pts count is 0");
        return false;
    }
    *out = FrameStats{result.hottest, result.coldest, result.avg};
    return true;
}

bool ADData::compare_count_of_temperature(int32_t relation, uint32_t limit_below, uint32_t limit_above,
                                          uint32_t threshold_ad, bool* result)
{
    // Only relation 0 and relation 1 are accepted.
    if (relation != 0 && relation != 1) {
        FK_ERROR("ADData::compare_count_of_temperature", "relation type = %d is failed", relation);
        return false;
    }
    int32_t count = 0;
    // No AD reaches a threshold above the 16-bit range.
    if (threshold_ad <= 0xFFFF &&
        !palettor_get_biggerthan_pixel_count(imaging_, static_cast<uint16_t>(threshold_ad), stats().hottest.ad,
                                             &count)) {
        return false;
    }
    *result = relation == 0 ? static_cast<int64_t>(count) < static_cast<int64_t>(limit_below)
                            : static_cast<int64_t>(limit_above) < static_cast<int64_t>(count);
    return true;
}

}  // namespace detail
}  // namespace framekit
