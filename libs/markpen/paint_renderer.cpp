// Pictures, sizes, rotation, zoom and coordinate maps of the renderer.
#include "paint_renderer.h"

#include "block_stock.h"
#include "logline.h"
#include "scaled_draw.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace markpen::detail {

namespace {

// True only for the two turns that swap width and height; sizes get transposed and scale factors
// pair window width with image height when this holds.
bool quarter_turn(int rotation)
{
    return rotation == ROTATION_90 || rotation == ROTATION_270;
}

// Shown as the frame's picture lies, only scaled.
bool unturned(int rotation)
{
    // Every value other than the four turn constants, ROTATION_UNSET included, counts as unturned,
    // so only the plain scaled path is taken for it.
    return !quarter_turn(rotation) && rotation != ROTATION_180 && rotation != ROTATION_180_ALT;
}

// Keeps the pointer and byte count together so the picture's cleanup can return exactly the block
// it took; the picture owns this record through its cleanup info.
struct StockBlock {
    void* pixels;
    size_t bytes;
};

// Cleanup handed to QImage, run once no copy of the picture holds the pixels any more; it also
// runs directly when no picture could be built around the block.
void give_back_pixels(void* info)
{
    auto* block = static_cast<StockBlock*>(info);
    vybase::stock_give_back(block->pixels, block->bytes);
    delete block;
}

// A new picture whose pixels are left as they are: the caller owes it black
// (settle) until a writer covers every pixel. Its pixels come from the block
// stock: the pictures of one open are of the same sizes as the last one's,
// whose pages are still mapped.
QImage new_picture(int width, int height)
{
    // Rows are 4 bytes per pixel with no padding, as Format_RGB32 wants; e.g. 640x480 gives a
    // 2560-byte line and 1,228,800 bytes in all.
    const qsizetype line = static_cast<qsizetype>(width) * 4;
    // nothrow, so that running out of memory gives a null picture rather than an exception; the
    // byte count is fixed before the stock is asked.
    auto* block = new (std::nothrow) StockBlock{nullptr, static_cast<size_t>(line) * static_cast<size_t>(height)};
    // Either failure deletes the record, which is harmless when it is null, and returns a null
    // picture that callers read as no memory.
    if (block == nullptr || (block->pixels = vybase::stock_take(block->bytes)) == nullptr) {
        delete block;
        return QImage();
    }
    // The picture wraps the block without copying it and calls give_back_pixels with the record
    // when released.
    QImage picture(static_cast<uchar*>(block->pixels), width, height, line, QImage::Format_RGB32, give_back_pixels,
                   block);
    // A null picture keeps no block, so it is handed back here by hand.
    if (picture.isNull()) {
        give_back_pixels(block);
    }
    return picture;
}

// A picture of `size` made at its first use, owed black (blank) when new;
// false without a size or memory.
bool made(QImage& picture, const QSize& size, bool& blank, const char* function)
{
    // Only an absent picture is made; an existing one is kept whatever its size, which is why the
    // setters null a picture whose size changes. An empty size makes nothing and returns false.
    if (picture.isNull() && !size.isEmpty()) {
        picture = new_picture(size.width(), size.height());
        blank = true;
        if (picture.isNull()) {
            MARKPEN_LOG(4, function, "no memory for %dx%d", size.width(), size.height());
        }
    }
    return !picture.isNull();
}

// Black from byte `first` on, as RGB32 stores it (0xFF000000 in memory order).
void blacken_from(QImage& picture, size_t first)
{
    // Keys on the absolute byte offset, not on `first`, so starting mid-pixel keeps the pattern:
    // first = 6 writes 0x00 to byte 6 and 0xFF to byte 7.
    uchar* bytes = picture.bits();
    const size_t size = static_cast<size_t>(picture.sizeInBytes());
    for (size_t i = first; i < size; ++i) {
        bytes[i] = i % 4 == 3 ? 0xFF : 0x00;
    }
}

uint32_t byte_count(const QImage& picture)
{
    return static_cast<uint32_t>(picture.sizeInBytes());
}

// Two-call protocol: a null buffer only asks the size; a short one gets the needed size and false;
// otherwise exactly the needed bytes are copied. For 100x50, length 19999 fails and comes back as
// 20000.
bool copy_out(const QImage& picture, uint8_t* buffer, uint32_t& length, const char* function)
{
    const uint32_t needed = byte_count(picture);
    if (buffer == nullptr) {
        length = needed;
        return true;
    }
    if (length < needed) {
        MARKPEN_LOG(4, function, "buffer of %u bytes, %u needed", length, needed);
        length = needed;
        return false;
    }
    std::memcpy(buffer, picture.constBits(), needed);
    length = needed;
    return true;
}

}  // namespace

// Pays the black owed to a fresh picture once; clearing the flag keeps later calls from wiping
// what was drawn since.
void settle(QImage& picture, bool& blank)
{
    if (blank) {
        picture.fill(Qt::black);
        blank = false;
    }
}

PaintRenderer::PaintRenderer(std::unique_ptr<FrameSource> source) : frame_(std::move(source))
{
    // Loads the strips once for the whole process.
    palette_strip(PAL_IRON);
}

PaintRenderer::~PaintRenderer() = default;

// Makes the window picture if a size is known, redraws it if render_into left it behind, and pays
// any owed black; the returned picture is null without a size or memory.
const QImage& PaintRenderer::window_picture()
{
    if (ensure_window()) {
        catch_up_window();
        settle(window_, window_blank_);
    }
    return window_;
}

// Unlike window_picture this draws nothing; it holds what the last get_output_bits drew, or black
// if new.
const QImage& PaintRenderer::output_picture()
{
    if (ensure_output()) {
        settle(output_, output_blank_);
    }
    return output_;
}

bool PaintRenderer::ensure_window()
{
    return made(window_, window_size_, window_blank_, "PaintRenderer::ensure_window");
}

bool PaintRenderer::ensure_output()
{
    return made(output_, output_size_, output_blank_, "PaintRenderer::ensure_output");
}

// Factors map image pixels to window pixels. Image 640x480, window 480x640, turned 90: scale_x =
// 480/480 = 1, scale_y = 640/640 = 1. Without a picture or window size the old factors stay.
void PaintRenderer::recompute_scale()
{
    if (source_.isNull() || window_size_.isEmpty()) {
        return;
    }
    // Sizes are never 0 here (refused at the boundary), so no factor is 0
    // and the window-to-image map can divide by it.
    if (quarter_turn(rotation_.load())) {
        scale_x_ = static_cast<double>(window_size_.width()) / source_.height();
        scale_y_ = static_cast<double>(window_size_.height()) / source_.width();
    } else {
        scale_x_ = static_cast<double>(window_size_.width()) / source_.width();
        scale_y_ = static_cast<double>(window_size_.height()) / source_.height();
    }
}

// Copies factors, picture size (0 with no picture) and rotation under geometry_mutex_, so the
// coordinate maps read one consistent snapshot without taking lock_.
void PaintRenderer::publish_geometry()
{
    std::lock_guard<std::mutex> guard(geometry_mutex_);
    geometry_.scale_x = scale_x_;
    geometry_.scale_y = scale_y_;
    geometry_.image_width = source_.isNull() ? 0 : source_.width();
    geometry_.image_height = source_.isNull() ? 0 : source_.height();
    geometry_.rotation = rotation_.load();
}

Geometry PaintRenderer::geometry() const
{
    std::lock_guard<std::mutex> guard(geometry_mutex_);
    return geometry_;
}

// Checked before locking; a refused size or untaken lock leaves everything as it was.
bool PaintRenderer::set_image_size(uint16_t width, uint16_t height)
{
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        MARKPEN_LOG(4, "PaintRenderer::set_image_size", "size %ux%u refused", width, height);
        return false;
    }
    VyLockGuard guard(lock_);
    if (!guard) {
        return false;
    }
    // The old picture goes back first, so that a new one of its size takes
    // its block.
    source_ = QImage();
    QImage source = new_picture(width, height);
    if (source.isNull()) {
        MARKPEN_LOG(4, "PaintRenderer::set_image_size", "no memory for %ux%u", width, height);
        // source_ is already null here, so readers see a 0x0 picture.
        publish_geometry();  // no picture now
        return false;
    }
    // The output picture is dropped to be remade at the new size, transposed under a quarter turn.
    output_ = QImage();
    output_size_ = quarter_turn(rotation_.load()) ? QSize(height, width) : QSize(width, height);
    // The window takes the image size only while it has none; a size set earlier stays.
    if (window_size_.isEmpty()) {
        window_size_ = QSize(width, height);
    }
    source_ = source;
    // The new picture owes black until a frame fills it; load_frame_pixels blackens what the frame
    // leaves unwritten.
    source_blank_ = true;
    image_width_ = width;
    image_height_ = height;
    recompute_scale();
    publish_geometry();
    return true;
}

// The window picture is dropped and remade at the new size on next use; nothing from render_into
// is left to catch up.
bool PaintRenderer::set_window_size(uint16_t width, uint16_t height)
{
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        MARKPEN_LOG(4, "PaintRenderer::set_window_size", "size %ux%u refused", width, height);
        return false;
    }
    VyLockGuard guard(lock_);
    if (!guard) {
        return false;
    }
    window_size_ = QSize(width, height);
    window_ = QImage();
    window_behind_ = false;
    recompute_scale();
    publish_geometry();
    return true;
}

bool PaintRenderer::set_rotation(int angle)
{
    // Valid angles are the range from ROTATION_UNSET to ROTATION_180_ALT.
    if (angle < ROTATION_UNSET || angle > ROTATION_180_ALT) {
        MARKPEN_LOG(4, "PaintRenderer::set_rotation", "rotation %d refused", angle);
        return false;
    }
    VyLockGuard guard(lock_);
    if (!guard) {
        return false;
    }
    // Sizes change only when the turn crosses between quarter and non-quarter: 90 to 270 keeps
    // them, 0 to 90 turns an 800x600 window into 600x800.
    const int previous = rotation_.exchange(angle);
    if (quarter_turn(previous) != quarter_turn(angle)) {
        window_size_.transpose();
        window_ = QImage();
        window_behind_ = false;
        if (!source_.isNull()) {
            output_size_ = quarter_turn(angle) ? source_.size().transposed() : source_.size();
            output_ = QImage();
        }
        // The factors follow the new orientation at once; the caller may
        // never set the window size again.
        recompute_scale();
    }
    // Published even with no size change, so the point maps see the new angle.
    publish_geometry();
    return true;
}

int PaintRenderer::rotation() const
{
    return rotation_.load();
}

bool PaintRenderer::set_zoom(int zoom)
{
    if (zoom < ZOOM_FACTOR_MIN || zoom > ZOOM_FACTOR_MAX) {
        MARKPEN_LOG(4, "PaintRenderer::set_zoom", "zoom %d refused", zoom);
        return false;
    }
    zoom_ = zoom;
    return true;
}

// When the lock is not taken the text is not stored.
void PaintRenderer::set_overlay(const std::string& text)
{
    VyLockGuard guard(lock_);
    if (guard) {
        overlay_ana_ = text;
    }
}

// Returns true even when the lock is not taken. The frame is read when asked or when nothing was
// loaded yet; the window then holds the frame without overlays, so both flags clear.
bool PaintRenderer::refresh(bool reload)
{
    VyLockGuard guard(lock_);
    if (!guard) {
        return true;
    }
    if (reload || frame_bits_length_ == 0) {
        load_frame_pixels();
    }
    if (ensure_window()) {
        compose(window_, window_blank_);
    }
    window_overlays_ = false;
    window_behind_ = false;
    return true;
}

// Draws straight into the caller's buffer, with copy_out's size protocol; a 320x240 window needs
// 307,200 bytes.
bool PaintRenderer::render_into(uint8_t* buffer, uint32_t& length, bool reload, bool overlays)
{
    VyLockGuard guard(lock_);
    if (!guard || window_size_.isEmpty()) {
        return false;
    }
    const int width = window_size_.width(), height = window_size_.height();
    const uint32_t needed = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4u;
    if (buffer == nullptr || length < needed) {
        if (buffer != nullptr) {
            MARKPEN_LOG(4, "PaintRenderer::render_into", "buffer of %u bytes, %u needed", length, needed);
        }
        length = needed;
        return buffer == nullptr;
    }
    length = needed;
    QImage target(buffer, width, height, width * 4, QImage::Format_RGB32);
    // The caller's bytes are unknown, so black is owed unless the frame fills the buffer.
    bool blank = true;
    if (reload || frame_bits_length_ == 0) {
        // Fast path: with the window at image size and no turn, the frame's bytes are the finished
        // picture. drawn_ is cleared as compose would do.
        if (load_frame_pixels_into(target)) {
            drawn_.clear();
            blank = false;
        } else {
            load_frame_pixels();
        }
    }
    if (blank) {
        compose(target, blank);
        settle(target, blank);
    }
    if (overlays) {
        draw_shapes(target, true);
        draw_texts(target, true);
    }
    // The window picture itself is untouched; the flags let catch_up_window redraw it later, with
    // overlays if they were drawn here.
    window_overlays_ = overlays;
    window_behind_ = true;
    return true;
}

void PaintRenderer::catch_up_window()
{
    if (!window_behind_ || !ensure_window()) {
        return;
    }
    window_behind_ = false;
    // Owed black is paid before overlays, which cover only parts of the picture.
    compose(window_, window_blank_);
    if (window_overlays_) {
        settle(window_, window_blank_);
        draw_shapes(window_, true);
        draw_texts(window_, true);
    }
}

bool PaintRenderer::load_frame_pixels_into(QImage& target)
{
    // Only when the target matches the picture's size and is unturned do the frame's bytes need no
    // scaling or turning.
    if (!frame_ || source_.isNull() || target.size() != source_.size() || !unturned(rotation_.load())) {
        return false;
    }
    uint32_t length = 0;
    if (!frame_->get_bits(nullptr, length) || length != byte_count(target)) {
        return false;
    }
    uint32_t got = length;
    if (!frame_->get_bits(target.bits(), got) || got != length) {
        return false;
    }
    frame_bits_length_ = got;
    // source_ itself was not written; the next compose loads it.
    source_behind_ = true;
    return true;
}

void PaintRenderer::load_frame_pixels()
{
    if (!frame_) {
        return;
    }
    // Cleared first, so a failed read still counts as caught up and compose does not retry it each
    // time.
    source_behind_ = false;
    uint32_t length = 0;
    if (!frame_->get_bits(nullptr, length) || length == 0) {
        return;
    }
    // A frame is at most 4096 x 4096 pixels of 4 bytes.
    constexpr uint32_t kMaxFrameBytes = 4096u * 4096u * 4u;
    if (length > kMaxFrameBytes) {
        MARKPEN_LOG(4, "PaintRenderer::load_frame_pixels", "frame of %u bytes refused", length);
        return;
    }
    // A frame of the picture's size goes straight into it; anything else is
    // staged, and as much as fits is copied.
    if (!source_.isNull() && length == byte_count(source_)) {
        uint32_t got = length;
        // A frame reporting more than it announced is not taken as read.
        const bool read = frame_->get_bits(source_.bits(), got) && got <= length;
        if (read) {
            frame_bits_length_ = got;
        }
        // What the frame did not write of a new picture stays black.
        if (source_blank_ && (!read || got < length)) {
            blacken_from(source_, read ? got : 0);
        }
        // Frame bytes or black now cover the whole picture.
        source_blank_ = false;
        return;
    }
    // The staging buffer only grows and is reused for later frames; its whole capacity is offered,
    // so got may exceed length.
    if (length > frame_bits_.size()) {
        frame_bits_.resize(length);
    }
    uint32_t got = static_cast<uint32_t>(frame_bits_.size());
    if (!frame_->get_bits(frame_bits_.data(), got) || got > frame_bits_.size()) {
        return;
    }
    frame_bits_length_ = got;
    if (!source_.isNull()) {
        // Black is paid before a copy that may cover only part: a 1000-byte frame replaces just
        // the first 1000 bytes of a 640x480 picture.
        settle(source_, source_blank_);
        const size_t count = std::min<size_t>(got, source_.sizeInBytes());
        std::memcpy(source_.bits(), frame_bits_.data(), count);
    }
}

// For targets that owe no black: blank false treats the target as already painted.
void PaintRenderer::compose(QImage& target)
{
    bool blank = false;
    compose(target, blank);
}

void PaintRenderer::compose(QImage& target, bool& blank)
{
    // Every drawing starts here: what the one before noted is gone.
    drawn_.clear();
    if (target.isNull() || source_.isNull()) {
        return;
    }
    if (source_behind_) {
        load_frame_pixels();
    }
    settle(source_, source_blank_);
    const int turn = rotation_.load();
    // When draw_scaled succeeds the target counts as fully written and owes nothing.
    if (unturned(turn) && draw_scaled(source_, target)) {
        blank = false;
        return;
    }
    settle(target, blank);
    QPainter painter;
    if (!painter.begin(&target)) {
        return;
    }
    const int tw = target.width(), th = target.height();
    // Turn 90 maps source (u,v) to (tw-v, u), turn 270 to (v, th-u), 180 to (tw-u, th-v); the th x
    // tw rect therefore fills the turned target exactly.
    switch (turn) {
    case ROTATION_90:
        painter.translate(tw, 0);
        painter.rotate(90);
        painter.drawImage(QRect(0, 0, th, tw), source_);
        break;
    case ROTATION_270:
        painter.translate(0, th);
        painter.rotate(270);
        painter.drawImage(QRect(0, 0, th, tw), source_);
        break;
    case ROTATION_180:
    case ROTATION_180_ALT:
        painter.translate(tw, th);
        painter.rotate(180);
        painter.drawImage(QRect(0, 0, tw, th), source_);
        break;
    default:
        painter.drawImage(QRect(0, 0, tw, th), source_);
        break;
    }
    painter.end();
}

bool PaintRenderer::get_bits(uint8_t* buffer, uint32_t& length)
{
    VyLockGuard guard(lock_);
    // A null buffer only learns the size; no drawing happens for it.
    if (!guard || !ensure_window()) {
        return false;
    }
    if (buffer != nullptr) {
        catch_up_window();
        settle(window_, window_blank_);
    }
    return copy_out(window_, buffer, length, "PaintRenderer::get_bits");
}

bool PaintRenderer::get_output_bits(uint8_t* buffer, uint32_t& length)
{
    VyLockGuard guard(lock_);
    if (!guard || source_.isNull() || !ensure_output()) {
        return false;
    }
    // The output is redrawn at image size, transposed for quarter turns, with a freshly read frame
    // and overlays in image coordinates, but only when the buffer is large enough.
    if (buffer != nullptr && length >= byte_count(output_)) {
        load_frame_pixels();
        compose(output_, output_blank_);
        draw_shapes(output_, false);
        draw_texts(output_, false);
    }
    if (buffer != nullptr) {
        settle(output_, output_blank_);
    }
    return copy_out(output_, buffer, length, "PaintRenderer::get_output_bits");
}

bool PaintRenderer::image_size(uint32_t& width, uint32_t& height)
{
    VyLockGuard guard(lock_);
    if (!guard || source_.isNull()) {
        return false;
    }
    width = static_cast<uint32_t>(source_.width());
    height = static_cast<uint32_t>(source_.height());
    return true;
}

// Maps an image point into the turned picture. For 640x480 at 90: (10,20) becomes x = 480-1-20 =
// 459, y = 10.
void PaintRenderer::rotate_point(uint16_t& x, uint16_t& y) const
{
    const Geometry g = geometry();
    const uint16_t w = static_cast<uint16_t>(g.image_width);
    const uint16_t h = static_cast<uint16_t>(g.image_height);
    const uint16_t ox = x, oy = y;
    switch (g.rotation) {
    case ROTATION_90:
        x = static_cast<uint16_t>(h - 1 - oy);
        y = ox;
        break;
    case ROTATION_270:
        x = oy;
        y = static_cast<uint16_t>(w - 1 - ox);
        break;
    case ROTATION_180:
    case ROTATION_180_ALT:
        x = static_cast<uint16_t>(w - 1 - ox);
        y = static_cast<uint16_t>(h - 1 - oy);
        break;
    default:
        break;
    }
}

// Same map on 32-bit values, so results below zero stay negative.
void PaintRenderer::rotate_point(int32_t& x, int32_t& y) const
{
    const Geometry g = geometry();
    const int32_t ox = x, oy = y;
    switch (g.rotation) {
    case ROTATION_90:
        x = g.image_height - 1 - oy;
        y = ox;
        break;
    case ROTATION_270:
        x = oy;
        y = g.image_width - 1 - ox;
        break;
    case ROTATION_180:
    case ROTATION_180_ALT:
        x = g.image_width - 1 - ox;
        y = g.image_height - 1 - oy;
        break;
    default:
        break;
    }
}

// Scales and rounds half up for non-negative values: x = 3 at factor 1.5 gives 4.5 + 0.5, so 5. No
// turn is applied; rotate_point does that.
void PaintRenderer::to_window(int32_t& x, int32_t& y) const
{
    const Geometry g = geometry();
    x = static_cast<int32_t>(x * g.scale_x + 0.5);
    y = static_cast<int32_t>(y * g.scale_y + 0.5);
}

// With scale false the point stays in image pixels.
void PaintRenderer::scaled(int32_t& x, int32_t& y, bool scale) const
{
    if (scale) {
        to_window(x, y);
    }
}

// Undoes the scale, then the turn. For 640x480 at 90 with factors 1, window (459,10) gives ix =
// 459, iy = 10, so x = 10 and y = 479 - 459 = 20, the inverse of rotate_point.
void PaintRenderer::to_image(int32_t& x, int32_t& y) const
{
    const Geometry g = geometry();
    const int32_t ix = static_cast<int32_t>(x / g.scale_x + 0.5);
    const int32_t iy = static_cast<int32_t>(y / g.scale_y + 0.5);
    switch (g.rotation) {
    case ROTATION_90:
        x = iy;
        y = g.image_height - 1 - ix;
        break;
    case ROTATION_270:
        x = g.image_width - 1 - iy;
        y = ix;
        break;
    case ROTATION_180:
    case ROTATION_180_ALT:
        x = g.image_width - 1 - ix;
        y = g.image_height - 1 - iy;
        break;
    default:
        x = ix;
        y = iy;
        break;
    }
}

bool PaintRenderer::fit_radius(int32_t x, int32_t y, int32_t& r) const
{
    const Geometry g = geometry();
    // Shrinks r to the nearest image edge: 640x480 at (10,100) with r 50 gives min(10, 629, 100,
    // 379, 50) = 10; with factors 1 that passes, r 2 would not.
    r = std::min({x, g.image_width - 1 - x, y, g.image_height - 1 - y, r});
    return r / g.scale_x > 2.0 && r / g.scale_y > 2.0;
}

bool PaintRenderer::clamp_point(int32_t& x, int32_t& y) const
{
    const Geometry g = geometry();
    // Always true; with no picture both values clamp to 0.
    x = std::clamp(x, 0, std::max(g.image_width - 1, 0));
    y = std::clamp(y, 0, std::max(g.image_height - 1, 0));
    return true;
}

// Corners are tried first, then single edges, and only one branch runs; the whole box shifts to
// keep its size, then is clipped if still larger than the picture. On 640x480, (-10,20)-(90,120)
// shifts to (0,20)-(100,120); a box 0..699 wide shifts by -60 and clips to 0..639.
bool PaintRenderer::keep_box_inside(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const
{
    const Geometry g = geometry();
    if (g.image_width == 0 || g.image_height == 0) {
        return false;
    }
    const int32_t w = g.image_width, h = g.image_height;
    int32_t dx = 0, dy = 0;
    if (x1 < 0 && y1 < 0) {
        dx = -x1;
        dy = -y1;
    } else if (x2 >= w && y1 < 0) {
        dx = -(x2 - (w - 1));
        dy = -y1;
    } else if (x2 >= w && y2 >= h) {
        dx = -(x2 - (w - 1));
        dy = -(y2 - (h - 1));
    } else if (x1 < 0 && y2 >= h) {
        dx = -x1;
        dy = -(y2 - (h - 1));
    } else if (y1 < 0) {
        dy = -y1;
    } else if (x2 >= w) {
        dx = -(x2 - (w - 1));
    } else if (y2 >= h) {
        dy = -(y2 - (h - 1));
    } else if (x1 < 0) {
        dx = -x1;
    }
    x1 += dx;
    x2 += dx;
    y1 += dy;
    y2 += dy;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, w - 1);
    y2 = std::min(y2, h - 1);
    return true;
}

}  // namespace markpen::detail
