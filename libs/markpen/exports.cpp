// The exported functions: handle checks, then the renderer.
#include "markpen.h"

#include "basekit.h"
#include "handle_registry.h"
#include "paint_handle.h"
#include "raw_enum.h"

#include <QImage>

#include <cstring>

namespace markpen::detail {

// Moves one frame source into the renderer and the other into the editor, then links the editor to
// the renderer. A log is opened only when the executable's directory can be found.
PaintHandle::PaintHandle(void* frame_handle, std::unique_ptr<FrameSource> source,
                         std::unique_ptr<FrameSource> edit_target)
    : _VYBaseObject(kPaintTag),
      frame(frame_handle),
      renderer(std::move(source)),
      editor(std::move(edit_target))
{
    // The editor holds a pointer to this object's own renderer member. That pointer is only valid
    // while this `PaintHandle` lives.
    editor.set_renderer(&renderer);
    // `length` passes the buffer's capacity in. A return of 0 means the path was filled, and only
    // then is the log opened and `log_open_` set.
    char directory[256] = {0};
    int length = sizeof directory;
    if (vy_get_exe_path(directory, &length) == 0) {
        log_open_ = logline_init(directory, 7, 200);
    }
}

PaintHandle::~PaintHandle()
{
    // The log is closed only by a handle that opened it, matching the constructor.
    if (log_open_) {
        logline_uninit();
    }
}

// The caller's `handle` is written only after creation succeeds. On failure it keeps whatever it
// held.
bool create_paint_handle(void*& handle, void* frame, std::unique_ptr<FrameSource> source,
                         std::unique_ptr<FrameSource> edit_target)
{
    void* created = nullptr;
    if (!vy::create_handle<PaintHandle>(&created, frame, std::move(source),
                                        std::move(edit_target))) {
        return false;
    }
    handle = created;
    return true;
}

PaintHandle* paint_handle(void* handle)
{
    // Anything not created with `kPaintTag` returns null, including prepared-picture handles.
    if (!_VYBaseObject::is_valid_handle(handle, kPaintTag)) {
        return nullptr;
    }
    return static_cast<PaintHandle*>(static_cast<_VYBaseObject*>(handle));
}

// A separate tag means a prepared handle is rejected wherever a paint handle is expected, and the
// reverse.
constexpr const char* kPreparedTag = "markpen.prepared";

// A save prepared on the handle's thread, waiting to be written.
class PreparedHandle : public _VYBaseObject {
public:
    PreparedHandle() : _VYBaseObject(kPreparedTag) {}
    PreparedPicture prepared;
};

}  // namespace markpen::detail

using markpen::detail::PaintHandle;
using markpen::detail::PictureFormat;
using markpen::detail::SavePath;

namespace {

// Logs the failure at level 4 with the caller's function name. Callers must still test the result
// for null.
PaintHandle* checked(void* handle, const char* function)
{
    PaintHandle* object = markpen::detail::paint_handle(handle);
    if (object == nullptr) {
        logline_print(4, markpen::detail::kModule, __FILE__, __LINE__, function, "%s",
                      "not a paint handle");
    }
    return object;
}

SavePath narrow_path(const std::string& path)
{
    // The narrow path is decoded from the local 8-bit encoding. The second field is false here and
    // true in `wide_path`.
    return {markpen::detail::from_local_8bit(path), false};
}

SavePath wide_path(const std::wstring& path)
{
    return {QString::fromStdWString(path), true};
}

}  // namespace

bool markpen_init(void*& handle, void* frame)
{
    // The renderer and the editor get two separate sources built over the same frame.
    return markpen::detail::create_paint_handle(handle, frame,
                                                markpen::detail::make_thermframe_source(frame),
                                                markpen::detail::make_thermframe_source(frame));
}

bool markpen_uninit(void*& handle)
{
    // Works on a copy, so the caller's `handle` is nulled only after the destroy succeeds. A
    // failed destroy leaves it unchanged.
    void* raw = handle;
    if (!vy::destroy_handle(&raw, markpen::detail::kPaintTag)) {
        return false;
    }
    handle = nullptr;
    return true;
}

bool markpen_set_all_ana_show(void* handle, bool show)
{
    PaintHandle* paint = checked(handle, "markpen_set_all_ana_show");
    if (paint == nullptr) {
        return false;
    }
    // This flag gates the add modes, mouse forwarding and `render_all` further down.
    paint->show_analyses = show;
    return true;
}

bool markpen_set_logo(const std::string& path)
{
    // The logo is set through a function that takes no handle, so it is not tied to any one paint
    // handle.
    return markpen::detail::set_logo(markpen::detail::from_local_8bit(path));
}

bool markpen_clear_logo()
{
    markpen::detail::clear_logo();
    return true;
}

bool markpen_set_image_size(void* handle, uint16_t width, uint16_t height)
{
    PaintHandle* paint = checked(handle, "markpen_set_image_size");
    // The stored sizes change only if the renderer accepts the new image size.
    if (paint == nullptr || !paint->renderer.set_image_size(width, height)) {
        return false;
    }
    paint->image_width = width;
    paint->image_height = height;
    uint32_t none = 0;
    // The window size follows the image size only while `wnd_width` is still 0. For example,
    // `set_image_size(320,240)` on a fresh handle makes the window 320x240, but after
    // `set_wnd_size(640,480)` later image sizes leave the window alone.
    if (paint->wnd_width.compare_exchange_strong(none, width)) {
        paint->wnd_height = height;
    }
    return true;
}

bool markpen_set_wnd_size(void* handle, uint16_t width, uint16_t height)
{
    PaintHandle* paint = checked(handle, "markpen_set_wnd_size");
    if (paint == nullptr || !paint->renderer.set_window_size(width, height)) {
        return false;
    }
    paint->wnd_width = width;
    paint->wnd_height = height;
    return true;
}

bool markpen_get_wnd_size(void* handle, uint16_t& width, uint16_t& height)
{
    PaintHandle* paint = checked(handle, "markpen_get_wnd_size");
    if (paint == nullptr) {
        return false;
    }
    // Both values were stored from `uint16_t` arguments, so the narrowing casts lose nothing.
    width = static_cast<uint16_t>(paint->wnd_width.load());
    height = static_cast<uint16_t>(paint->wnd_height.load());
    return true;
}

bool markpen_set_rotation_angle(void* handle, RotationAngle angle)
{
    PaintHandle* paint = checked(handle, "markpen_set_rotation_angle");
    // `raw_enum` passes the enum's underlying value, and the renderer decides whether it is in
    // range.
    return paint != nullptr && paint->renderer.set_rotation(vy::raw_enum(angle));
}

bool markpen_get_rotation_angle(void* handle, RotationAngle& angle)
{
    PaintHandle* paint = checked(handle, "markpen_get_rotation_angle");
    if (paint == nullptr) {
        return false;
    }
    angle = static_cast<RotationAngle>(paint->renderer.rotation());
    return true;
}

bool markpen_set_zoom_factor(void* handle, ImageZoomFactor zoom)
{
    PaintHandle* paint = checked(handle, "markpen_set_zoom_factor");
    return paint != nullptr && paint->renderer.set_zoom(vy::raw_enum(zoom));
}

bool markpen_get_zoom_factor(void* handle, ImageZoomFactor& zoom)
{
    PaintHandle* paint = checked(handle, "markpen_get_zoom_factor");
    if (paint == nullptr) {
        return false;
    }
    zoom = static_cast<ImageZoomFactor>(paint->renderer.zoom());
    return true;
}

// The third flag is ignored.
bool markpen_update(void* handle, bool reload, bool /*unused*/)
{
    PaintHandle* paint = checked(handle, "markpen_update");
    if (paint == nullptr) {
        return false;
    }
    // The shape being drawn is given to the renderer before `refresh`. `render_all` then runs only
    // while analyses are shown.
    paint->renderer.set_overlay(paint->editor.in_progress_ana());
    paint->renderer.refresh(reload);
    if (paint->show_analyses) {
        paint->renderer.render_all(true);
    }
    return true;
}

bool markpen_update_into(void* handle, bool reload, unsigned char* buffer, unsigned int& length)
{
    PaintHandle* paint = checked(handle, "markpen_update_into");
    if (paint == nullptr) {
        return false;
    }
    // A call with a null buffer leaves the renderer's overlay as it was.
    if (buffer != nullptr) {
        paint->renderer.set_overlay(paint->editor.in_progress_ana());
    }
    return paint->renderer.render_into(buffer, length, reload, paint->show_analyses);
}

bool markpen_get_bits(void* handle, unsigned char* buffer, unsigned int& length)
{
    PaintHandle* paint = checked(handle, "markpen_get_bits");
    return paint != nullptr && paint->renderer.get_bits(buffer, length);
}

bool markpen_get_org_bits(void* handle, unsigned char* buffer, unsigned int& length)
{
    PaintHandle* paint = checked(handle, "markpen_get_org_bits");
    return paint != nullptr && paint->renderer.get_output_bits(buffer, length);
}

bool markpen_set_corner_clear(void* handle, uint16_t width, uint16_t height)
{
    PaintHandle* paint = checked(handle, "markpen_set_corner_clear");
    if (paint == nullptr) {
        return false;
    }
    paint->renderer.set_corner_clear(width, height);
    return true;
}

bool markpen_set_top_corner_clear(void* handle, uint16_t width, uint16_t height)
{
    PaintHandle* paint = checked(handle, "markpen_set_top_corner_clear");
    if (paint == nullptr) {
        return false;
    }
    paint->renderer.set_top_corner_clear(width, height);
    return true;
}

bool markpen_get_drawn_boxes(void* handle, std::vector<std::string>& kinds, std::vector<int32_t>& boxes)
{
    PaintHandle* paint = checked(handle, "markpen_get_drawn_boxes");
    if (paint == nullptr) {
        return false;
    }
    // Both outputs are cleared first and filled in step. Item i has its kind at `kinds[i]` and its
    // x, y, width and height at `boxes[4i]` to `boxes[4i+3]`.
    kinds.clear();
    boxes.clear();
    for (const markpen::detail::DrawnItem& item : paint->renderer.drawn_items()) {
        kinds.push_back(item.kind);
        boxes.insert(boxes.end(), {item.box.x(), item.box.y(), item.box.width(), item.box.height()});
    }
    return true;
}

// The four picture savers differ only in how the path is converted and which format is passed.
bool markpen_save_jpg_file(void* handle, const std::string& path, const std::string& caption,
                           bool draw, bool append)
{
    PaintHandle* paint = checked(handle, "markpen_save_jpg_file");
    return paint != nullptr &&
           paint->renderer.save_picture(narrow_path(path), caption, draw, append, PictureFormat::jpeg);
}

bool markpen_save_png_file(void* handle, const std::string& path, const std::string& caption,
                           bool draw, bool append)
{
    PaintHandle* paint = checked(handle, "markpen_save_png_file");
    return paint != nullptr &&
           paint->renderer.save_picture(narrow_path(path), caption, draw, append, PictureFormat::png);
}

bool markpen_save_jpg_file_w(void* handle, const std::wstring& path, const std::string& caption,
                             bool draw, bool append)
{
    PaintHandle* paint = checked(handle, "markpen_save_jpg_file_w");
    return paint != nullptr &&
           paint->renderer.save_picture(wide_path(path), caption, draw, append, PictureFormat::jpeg);
}

bool markpen_save_png_file_w(void* handle, const std::wstring& path, const std::string& caption,
                             bool draw, bool append)
{
    PaintHandle* paint = checked(handle, "markpen_save_png_file_w");
    return paint != nullptr &&
           paint->renderer.save_picture(wide_path(path), caption, draw, append, PictureFormat::png);
}

bool markpen_save_sgcc_file(void* handle, const std::string& path, const std::string& time,
                            const std::string& caption)
{
    PaintHandle* paint = checked(handle, "markpen_save_sgcc_file");
    return paint != nullptr && paint->renderer.save_grid_picture(narrow_path(path), time, caption);
}

bool markpen_save_sgcc_file_w(void* handle, const std::wstring& path, const std::string& time,
                              const std::string& caption)
{
    PaintHandle* paint = checked(handle, "markpen_save_sgcc_file_w");
    return paint != nullptr && paint->renderer.save_grid_picture(wide_path(path), time, caption);
}

// The two strings and two flags are ignored. Only the path reaches `save_grid_window`.
bool markpen_save_sgcc_file_ex(void* handle, const std::string& path, const std::string&,
                               const std::string&, bool, bool)
{
    PaintHandle* paint = checked(handle, "markpen_save_sgcc_file_ex");
    return paint != nullptr && paint->renderer.save_grid_window(narrow_path(path));
}

bool markpen_save_sgcc_file_ex_w(void* handle, const std::wstring& path, const std::string&,
                                 const std::string&, bool, bool)
{
    PaintHandle* paint = checked(handle, "markpen_save_sgcc_file_ex_w");
    return paint != nullptr && paint->renderer.save_grid_window(wide_path(path));
}

// --- Mouse editor ------------------------------------------------------------------

namespace {

using markpen::detail::ShapeEditor;

// The add modes are only entered while analysis objects are shown.
bool enter_add_mode(void* handle, int mode, const char* function)
{
    // Returns true even when analyses are hidden and the mode was left unchanged.
    PaintHandle* paint = checked(handle, function);
    if (paint == nullptr) {
        return false;
    }
    if (paint->show_analyses) {
        paint->editor.set_mode(mode);
    }
    return true;
}

using MouseEvent = void (ShapeEditor::*)(int, int);

// Calls the given editor member function on this handle's editor, but only while analyses are
// shown. Returns true in either case.
bool forward_mouse(void* handle, int x, int y, MouseEvent event, const char* function)
{
    PaintHandle* paint = checked(handle, function);
    if (paint == nullptr) {
        return false;
    }
    if (paint->show_analyses) {
        (paint->editor.*event)(x, y);
    }
    return true;
}

}  // namespace

bool markpen_add_null_ana(void* handle)
{
    return enter_add_mode(handle, markpen::detail::kAddNone, "markpen_add_null_ana");
}

bool markpen_add_point_ana(void* handle)
{
    return enter_add_mode(handle, markpen::detail::kAddPoint, "markpen_add_point_ana");
}

bool markpen_add_line_ana(void* handle)
{
    return enter_add_mode(handle, markpen::detail::kAddLine, "markpen_add_line_ana");
}

bool markpen_add_ellipse_ana(void* handle)
{
    return enter_add_mode(handle, markpen::detail::kAddEllipse, "markpen_add_ellipse_ana");
}

bool markpen_add_rect_ana(void* handle)
{
    return enter_add_mode(handle, markpen::detail::kAddRect, "markpen_add_rect_ana");
}

bool markpen_add_poly_ana(void* handle)
{
    return enter_add_mode(handle, markpen::detail::kAddPolygon, "markpen_add_poly_ana");
}

bool markpen_add_polyline_ana(void* handle)
{
    return enter_add_mode(handle, markpen::detail::kAddPolyline, "markpen_add_polyline_ana");
}

bool markpen_set_delete_ana(void* handle)
{
    // Unlike the add modes, delete mode is set whether or not analyses are shown.
    PaintHandle* paint = checked(handle, "markpen_set_delete_ana");
    if (paint == nullptr) {
        return false;
    }
    paint->editor.set_mode(markpen::detail::kAddDelete);
    return true;
}

bool markpen_is_delete_ana(void* handle, bool& on)
{
    PaintHandle* paint = checked(handle, "markpen_is_delete_ana");
    if (paint == nullptr) {
        return false;
    }
    on = paint->editor.mode() == markpen::detail::kAddDelete;
    return true;
}

bool markpen_has_added_ana(void* handle, bool& on)
{
    PaintHandle* paint = checked(handle, "markpen_has_added_ana");
    if (paint == nullptr) {
        return false;
    }
    const int mode = paint->editor.mode();
    // True for any mode whose value lies from `kAddPoint` to `kAddPolyline` inclusive.
    on = mode >= markpen::detail::kAddPoint && mode <= markpen::detail::kAddPolyline;
    return true;
}

bool markpen_get_added_ana(void* handle, std::string& text)
{
    PaintHandle* paint = checked(handle, "markpen_get_added_ana");
    if (paint == nullptr) {
        return false;
    }
    text = paint->editor.added_ana();
    return true;
}

bool markpen_get_mouse_down_ana_str(void* handle, AnaType& code, std::string& text)
{
    PaintHandle* paint = checked(handle, "markpen_get_mouse_down_ana_str");
    if (paint == nullptr) {
        return false;
    }
    // `hit` starts as `kNoHit`, so `code` reports `kNoHit` unless the editor writes a hit.
    int32_t hit = markpen::detail::kNoHit;
    paint->editor.hit(hit, text);
    code = static_cast<AnaType>(hit);
    return true;
}

bool markpen_mouse_down(void* handle, int x, int y)
{
    return forward_mouse(handle, x, y, &ShapeEditor::mouse_down, "markpen_mouse_down");
}

bool markpen_mouse_move(void* handle, int x, int y)
{
    return forward_mouse(handle, x, y, &ShapeEditor::mouse_move, "markpen_mouse_move");
}

bool markpen_mouse_up(void* handle, int x, int y)
{
    return forward_mouse(handle, x, y, &ShapeEditor::mouse_up, "markpen_mouse_up");
}

// The coordinates are ignored. The editor's double-click takes none.
bool markpen_mouse_double_clicked(void* handle, int /*x*/, int /*y*/)
{
    PaintHandle* paint = checked(handle, "markpen_mouse_double_clicked");
    if (paint == nullptr) {
        return false;
    }
    if (paint->show_analyses) {
        paint->editor.mouse_double_clicked();
    }
    return true;
}

bool markpen_set_analysis_mode(bool keep)
{
    // The setting is made with no handle, so it is not tied to any one paint handle.
    markpen::detail::set_keep_add_mode(keep);
    return true;
}

namespace {

// Hands a prepared save out as a handle; false leaves `prepared` null.
template <class Prepare>
bool prepare(void* handle, const char* function, void*& prepared, Prepare body)
{
    // `prepared` is cleared first, so every failure path below leaves it null. The picture is
    // built locally and moved into a new handle only after both the body and the handle creation
    // succeed. If creation fails, the picture is discarded.
    prepared = nullptr;
    PaintHandle* paint = checked(handle, function);
    markpen::detail::PreparedPicture picture;
    if (paint == nullptr || !body(paint->renderer, picture)) {
        return false;
    }
    void* made = nullptr;
    if (!vy::create_handle<markpen::detail::PreparedHandle>(&made)) {
        return false;
    }
    static_cast<markpen::detail::PreparedHandle*>(static_cast<_VYBaseObject*>(made))->prepared = std::move(picture);
    prepared = made;
    return true;
}

}  // namespace

bool markpen_prepare_jpg_file(void* handle, const std::string& caption, bool draw, bool append, void*& prepared)
{
    // The lambda captures by reference. That holds because `prepare` calls it before returning.
    return prepare(handle, "markpen_prepare_jpg_file", prepared, [&](auto& renderer, auto& out) {
        return renderer.prepare_picture(caption, draw, append, PictureFormat::jpeg, out);
    });
}

bool markpen_prepare_png_file(void* handle, const std::string& caption, bool draw, bool append, void*& prepared)
{
    return prepare(handle, "markpen_prepare_png_file", prepared, [&](auto& renderer, auto& out) {
        return renderer.prepare_picture(caption, draw, append, PictureFormat::png, out);
    });
}

bool markpen_prepare_sgcc_file(void* handle, const std::string& time, const std::string& caption, void*& prepared)
{
    return prepare(handle, "markpen_prepare_sgcc_file", prepared, [&](auto& renderer, auto& out) {
        return renderer.prepare_grid_picture(time, caption, out);
    });
}

bool markpen_write_prepared_w(void*& prepared, const std::wstring& path)
{
    // A paint handle or any other object fails this tag check, and nothing is freed then.
    if (!_VYBaseObject::is_valid_handle(prepared, markpen::detail::kPreparedTag)) {
        logline_print(4, markpen::detail::kModule, __FILE__, __LINE__, "markpen_write_prepared_w", "%s",
                      "not a prepared picture");
        return false;
    }
    const auto* object = static_cast<markpen::detail::PreparedHandle*>(static_cast<_VYBaseObject*>(prepared));
    // An empty path or one containing a nul character counts as a failed write, without calling
    // the writer.
    const bool written = !path.empty() && path.find(L'\0') == std::wstring::npos &&
                         markpen::detail::write_prepared_picture(object->prepared, QString::fromStdWString(path),
                                                                 nullptr);
    // Once the tag check passes, the prepared handle is destroyed whether or not the write
    // succeeded.
    markpen_free_prepared(prepared);
    return written;
}

bool markpen_free_prepared(void*& prepared)
{
    return vy::destroy_handle(&prepared, markpen::detail::kPreparedTag);
}

bool markpen_get_prepared_bits(void* prepared, unsigned char* buffer, unsigned int& length, int& width, int& height)
{
    if (!_VYBaseObject::is_valid_handle(prepared, markpen::detail::kPreparedTag)) {
        logline_print(4, markpen::detail::kModule, __FILE__, __LINE__, "markpen_get_prepared_bits", "%s",
                      "not a prepared picture");
        return false;
    }
    const QImage& picture =
        static_cast<markpen::detail::PreparedHandle*>(static_cast<_VYBaseObject*>(prepared))->prepared.picture;
    if (picture.isNull()) {
        return false;
    }
    // The image is converted to RGB32 only when it is in some other format.
    const QImage rgb = picture.format() == QImage::Format_RGB32 ? picture
                                                                : picture.convertToFormat(QImage::Format_RGB32);
    // For example, 640x480 gives a row of 2560 bytes and needs 1228800 bytes in all.
    const auto row = static_cast<unsigned int>(rgb.width()) * 4U;
    const unsigned int needed = row * static_cast<unsigned int>(rgb.height());
    // `length` is in-out: capacity on entry, required size on return, even when the buffer is too
    // small.
    const unsigned int capacity = length;
    length = needed;
    width = rgb.width();
    height = rgb.height();
    // A null buffer turns the call into a query of size and dimensions, and it succeeds.
    if (buffer == nullptr) {
        return true;
    }
    // A buffer that is too small is left untouched, while `length` already reports the size needed
    // for a retry.
    if (capacity < needed) {
        return false;
    }
    // Each scanline is copied on its own, so output rows are packed at width times 4 bytes
    // whatever the image's line stride.
    for (int y = 0; y < rgb.height(); ++y) {
        std::memcpy(buffer + static_cast<std::size_t>(y) * row, rgb.constScanLine(y), row);
    }
    return true;
}
