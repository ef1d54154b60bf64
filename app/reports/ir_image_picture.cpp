/*
 * Adapts an IRImage source to the ReportPicture interface. Most methods forward to the source,
 * while a few reach its paint handle or frame document directly. The source is either owned, when
 * the default constructor makes one, or borrowed; m_source points at it in both cases. m_owned is
 * declared before m_source, so it exists when m_source is initialised from it. Analysis hit
 * testing maps window points to frame pixels, and prepared saves are handed out as closures that
 * own the prepared data.
 */
#include "reports/ir_image_picture.h"

#include "markpen.h"
#include "picfold.h"
#include "sources/ir_image.h"
#include "thermframe.h"

#include <memory>
#include <string>

IrImagePicture::IrImagePicture() : m_owned(std::make_unique<IRImage>(nullptr)), m_source(m_owned.get()) {}

IrImagePicture::IrImagePicture(IRImage* source) : m_source(source) {}

IrImagePicture::~IrImagePicture() = default;

bool IrImagePicture::open_file(const QString& path) { return m_source->open_file(path); }
bool IrImagePicture::open_image(const QImage& image, const QString& name)
{
    return m_source->open_plain_image(image, name);
}
QString IrImagePicture::file_path() const { return m_source->get_file_path(); }
bool IrImagePicture::is_visible_picture() const { return m_source->is_normal_image(); }
bool IrImagePicture::is_sgcc_picture() const { return m_source->is_sgcc_image(); }
int IrImagePicture::width() const { return m_source->get_ir_width(); }
int IrImagePicture::height() const { return m_source->get_ir_height(); }

void IrImagePicture::paint_in_rect(QPainter* painter, const QRect& rect) { m_source->paint_in_rect(painter, rect); }
void IrImagePicture::set_show_size(int width, int height) { m_source->set_show_size(width, height); }
void IrImagePicture::keep_top_corner_clear(int width, int height)
{
    void* paint = m_source->get_ir_paint();
    // With no paint handle, the corner reservation is skipped.
    if (paint != nullptr) {
        markpen_set_top_corner_clear(paint, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    }
}
void IrImagePicture::mouse_down(int x, int y) { m_source->mouse_down(x, y); }
void IrImagePicture::mouse_move(int x, int y) { m_source->mouse_move(x, y); }
void IrImagePicture::mouse_up(int x, int y) { m_source->mouse_up(x, y); }
void IrImagePicture::mouse_double_clicked(int x, int y) { m_source->mouse_double_clicked(x, y); }
bool IrImagePicture::is_ana_changed() const { return m_source->is_ana_changed(); }

void IrImagePicture::add_shape(int shape)
{
    // Shape codes are 0 point, 1 line, 2 rect and 3 ellipse; any other code does nothing.
    switch (shape) {
    case 0: m_source->add_point(); break;
    case 1: m_source->add_line(); break;
    case 2: m_source->add_rect(); break;
    case 3: m_source->add_ellipse(); break;
    default: break;
    }
}

void IrImagePicture::end_add_shape() { m_source->add_null(); }
bool IrImagePicture::delete_ana() { return m_source->delete_ana(); }
bool IrImagePicture::delete_all_ana() { return m_source->delete_all_ana(); }

bool IrImagePicture::ana_kind_at(int x, int y, int& kind)
{
    void* doc = m_source->get_ir_data();
    uint16_t w = 0;
    uint16_t h = 0;
    uint16_t ww = 0;
    uint16_t wh = 0;
    // A zero frame or window size would divide by zero below, so any of them makes the call fail.
    // hit_test_com then returns false.
    if (!thermframe_get_show_resolution(doc, w, h) || !markpen_get_wnd_size(m_source->get_ir_paint(), ww, wh) ||
        ww == 0 || wh == 0 || w == 0 || h == 0) {
        return false;
    }
    // 100 stands for no analysis object; hit_test_com treats any kind below 100 as a hit.
    kind = 100;
    // A point in the margin left of or above the picture hits no object.
    if (x < 0 || y < 0) return true;
    // The window point is scaled to frame pixels in 64 bits, so w * x cannot overflow, and clamped
    // to the last column or row. For example, with w 320 and ww 640, x 639 gives 319, and x 700
    // gives 350, which is clamped to 319.
    const int64_t px = qMin<int64_t>(int64_t(w) * x / ww, w - 1);
    const int64_t py = qMin<int64_t>(int64_t(h) * y / wh, h - 1);
    uint16_t fx = static_cast<uint16_t>(px);
    uint16_t fy = static_cast<uint16_t>(py);
    // fx and fy are adjusted in place by thermframe_pt_direction_to_abs before the hit test uses
    // them.
    thermframe_pt_direction_to_abs(doc, fx, fy);
    AnaType type = ANA_ALL;
    std::string str;
    // On a miss, kind stays 100 and the call still succeeds.
    if (thermframe_get_hit_ana_str(doc, fx, fy, type, str)) kind = type;
    return true;
}

bool IrImagePicture::set_ir_property(const QJsonObject& json) { return m_source->set_ir_property(json); }
QJsonObject IrImagePicture::get_ir_property() { return m_source->get_ir_property(); }
bool IrImagePicture::save_as_image_to_file(const QString& path) { return m_source->save_as_image_to_file(path); }
bool IrImagePicture::save_as_sgcc_image_to_file(const QString& path)
{
    return m_source->save_as_sgcc_image_to_file(path);
}

namespace {

// A prepared save owned by the call that writes it; freed unwritten when
// that call is dropped without running.
struct HeldPreparedSave {
    void* handle = nullptr;
    ~HeldPreparedSave()
    {
        if (handle != nullptr) markpen_free_prepared(handle);
    }
};

}  // namespace

// Returns an empty function when the source cannot prepare the save; otherwise returns a closure
// that writes the prepared data to the path it is given.
ReportPicture::PreparedSave IrImagePicture::prepare_image_save(bool sgcc)
{
    // The name only tells the source that the save is a copy, never its own
    // file: the copy writes the view into the user data, the picture keeps its own.
    void* prepared = sgcc ? m_source->prepare_as_sgcc_image_to_file(QStringLiteral("temp.jpg"))
                          : m_source->prepare_as_image_to_file(QStringLiteral("temp.png"));
    if (prepared == nullptr) return {};
    // The handle sits in a shared holder, so copies of the closure share it. It is freed when the
    // last copy goes, whether or not it was ever written, and each call writes the same prepared
    // data again.
    auto held = std::make_shared<HeldPreparedSave>();
    held->handle = prepared;
    // The closure returns markpen_write_prepared_w's result, with the path passed as a wide
    // string.
    return [held](const QString& path) { return markpen_write_prepared_w(held->handle, path.toStdWString()); };
}

// Both handles are fetched from the source on every call, so they follow whatever the source has
// open at that moment.
void* IrImagePicture::frame_document() const { return m_source->get_ir_data(); }
void* IrImagePicture::picture_handle() const { return m_source->get_ir_handle(); }

QString IrImagePicture::user_data_string(const QString& key) const { return m_source->get_user_data_string(key); }
QString IrImagePicture::preset_text() const { return m_source->get_preset_text(); }
QString IrImagePicture::latitude_text() const { return m_source->get_latitude_text(); }
QString IrImagePicture::longitude_text() const { return m_source->get_longitude_text(); }
QString IrImagePicture::altitude_text() const { return m_source->get_altitude_text(); }
