/*
 * Implements the picture component of a report page. It is a box that holds a ReportPicture, draws
 * it inside a margin with an IR, VI or LOGO tag, passes mouse input to it in picture coordinates,
 * and keeps the box at the picture's aspect. Picture numbers come from a shared pool: opening a
 * picture takes an IR or VI number and gives back the other kind, and the destructor returns
 * whichever it holds. Field values are read from the picture on demand, with analyses cached until
 * an edit, a setting change or a new picture invalidates them. box_picture gives the saver either
 * a file path or a write closure.
 */
#include "reports/report_com_image.h"

#include "reports/ir_image_picture.h"
#include "reports/picture_number_pool.h"
#include "reports/report_data.h"
#include "reports/report_fields.h"
#include "reports/report_log.h"
#include "reports/report_settings.h"
#include "reports/report_values.h"
#include "reports/report_word_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPainter>

#include <cmath>

namespace {

// The margin between the box and the picture. Every mouse coordinate and show size subtracts it.
constexpr int kMargin = 3;
// The size of the tag drawn in the picture's top-left corner; take_opened reserves this area in
// the picture.
constexpr int kTagWidth = 40;
constexpr int kTagHeight = 30;
const QString kDegree = QString(QChar(0x2103));

using picture_number_pool::kIR;
using picture_number_pool::kVI;

}  // namespace

ReportComImage::ReportComImage(ReportData* owner, QObject* parent)
    : ReportComImage(owner, std::make_unique<IrImagePicture>(), parent)
{
}

ReportComImage::ReportComImage(ReportData* owner, std::unique_ptr<ReportPicture> picture, QObject* parent)
    : ReportComBase(owner, parent), m_picture(std::move(picture))
{
    // Constructing the component sets the picture type; numbers stay -1 until a picture is opened
    // or a number is set.
    m_type = kTypePicture;
}

ReportComImage::~ReportComImage()
{
    m_picture.reset();
    // -1 means no number is held, and only held numbers go back to the pool.
    if (m_ir_number >= 0) picture_number_pool::give_back(kIR, m_ir_number);
    if (m_vi_number >= 0) picture_number_pool::give_back(kVI, m_vi_number);
}

QString ReportComImage::label() const
{
    if (m_is_logo) return QStringLiteral("LOGO");
    // Numbers are kept from 0 and shown from 1, so m_ir_number 0 shows as IR1.
    return m_is_ir ? QString("IR%1").arg(m_ir_number + 1) : QString("VI%1").arg(m_vi_number + 1);
}

bool ReportComImage::mouse_down(int x, int y)
{
    // Mouse positions are made relative to the picture's top-left inside the margin. A click at
    // (110, 53) on a box at (100, 50) reaches the picture as (7, 0).
    if (m_picture) m_picture->mouse_down(x - m_rect.left() - kMargin, y - m_rect.top() - kMargin);
    // Returns true even with no picture, so every mouse event counts as taken.
    return true;
}

bool ReportComImage::mouse_move(int x, int y)
{
    if (m_picture) m_picture->mouse_move(x - m_rect.left() - kMargin, y - m_rect.top() - kMargin);
    return true;
}

bool ReportComImage::mouse_up(int x, int y)
{
    if (!m_picture) return true;
    m_picture->mouse_up(x - m_rect.left() - kMargin, y - m_rect.top() - kMargin);
    // Only a change in the analyses drops the cached values and asks the owner to refresh every
    // mark.
    if (m_picture->is_ana_changed()) {
        m_values_valid = false;
        if (m_owner != nullptr) m_owner->refresh_all_marks();
    }
    return true;
}

bool ReportComImage::mouse_double_clicked(int x, int y)
{
    if (m_picture) m_picture->mouse_double_clicked(x - m_rect.left() - kMargin, y - m_rect.top() - kMargin);
    return true;
}

void ReportComImage::draw_com(QPainter* painter, bool selected, bool hovered)
{
    ReportComBase::draw_com(painter, selected, hovered);
    // Until a picture is loaded, only the base frame is drawn.
    if (!m_picture || !m_loaded) return;
    const QRect inner = m_rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    m_picture->paint_in_rect(painter, inner);
    // The caller's pen is saved before the white tag text and restored afterwards.
    const QPen pen = painter->pen();
    const QRect label_rect(inner.left() + kMargin, inner.top() + kMargin, kTagWidth, kTagHeight);
    painter->fillRect(label_rect, QColor(0, 0, 0, 120));
    painter->setPen(QColor(255, 255, 255, 255));
    painter->drawText(label_rect, Qt::AlignCenter, label());
    painter->setPen(pen);
}

void ReportComImage::apply_com_rect()
{
    ReportComBase::apply_com_rect();
    if (m_picture) m_picture->set_show_size(m_rect.width() - 2 * kMargin, m_rect.height() - 2 * kMargin);
}

void ReportComImage::aspect_size(int& width, int& height, bool larger) const
{
    const float a = static_cast<float>(width - 2 * kMargin);
    const float b = static_cast<float>(height - 2 * kMargin);
    // Fits one side to the other at m_aspect (height over width), with margins excluded; larger
    // chooses the side that gives the bigger box. For example, a 206 x 106 box at aspect 0.75
    // gives a 200 and b 100, so a * aspect is 150. With larger true the height follows and becomes
    // 156; with larger false the width follows and becomes 100 / 0.75 + 6 = 139.
    const bool follow_width = larger ? a * m_aspect > b : b > a * m_aspect;
    if (follow_width) {
        height = static_cast<int>(a * m_aspect + 2 * kMargin);
    } else {
        width = static_cast<int>(b / m_aspect + 2 * kMargin);
    }
}

bool ReportComImage::move_hit_com_size(int hit_code, int dx, int dy)
{
    // An unloaded box resizes freely; a loaded box keeps the picture's aspect.
    if (!m_loaded) return ReportComBase::move_hit_com_size(hit_code, dx, dy);
    // Codes outside the eight handles are accepted without any change to m_work_rect.
    if (hit_code < kHitTopLeft || hit_code > kHitLeft) return true;
    int x1 = m_work_rect.left();
    int y1 = m_work_rect.top();
    int x2 = m_work_rect.right();
    int y2 = m_work_rect.bottom();
    int width = x2 - x1 + 1;
    int height = y2 - y1 + 1;
    bool larger = false;
    // For every corner, larger is true only when both deltas are at least 1.
    const bool corner_grows = dx >= 1 && dy >= 1;
    switch (hit_code) {
    case kHitTopLeft: width = x2 - (x1 + dx) + 1; height = y2 - (y1 + dy) + 1; larger = corner_grows; break;
    case kHitTop: height = y2 - (y1 + dy) + 1; larger = dy < 0; break;
    case kHitTopRight: width = (x2 + dx) - x1 + 1; height = y2 - (y1 + dy) + 1; larger = corner_grows; break;
    case kHitRight: width = (x2 + dx) - x1 + 1; larger = dx >= 1; break;
    case kHitBottomRight: width = (x2 + dx) - x1 + 1; height = (y2 + dy) - y1 + 1; larger = corner_grows; break;
    case kHitBottom: height = (y2 + dy) - y1 + 1; larger = dy >= 1; break;
    case kHitBottomLeft: width = x2 - (x1 + dx) + 1; height = (y2 + dy) - y1 + 1; larger = corner_grows; break;
    case kHitLeft: width = x2 - (x1 + dx) + 1; larger = dx < 0; break;
    default: break;
    }
    // The new size is fitted to the aspect before the rect is rebuilt.
    aspect_size(width, height, larger);
    // The corner opposite the handle stays fixed. Top-left keeps bottom-right; top and top-right
    // keep bottom-left; right, bottom-right and bottom keep top-left; bottom-left and left keep
    // top-right.
    switch (hit_code) {
    case kHitTopLeft: x1 = x2 - width + 1; y1 = y2 - height + 1; break;
    case kHitTop:
    case kHitTopRight: y1 = y2 - height + 1; x2 = x1 + width - 1; break;
    case kHitRight:
    case kHitBottomRight:
    case kHitBottom: x2 = x1 + width - 1; y2 = y1 + height - 1; break;
    default: x1 = x2 - width + 1; y2 = y1 + height - 1; break;
    }
    m_work_rect = QRect(QPoint(x1, y1), QPoint(x2, y2));
    return true;
}

bool ReportComImage::hit_test_com(int x, int y, bool selected, int& hit_code)
{
    // Only a point inside a loaded IR picture gets its own hit test; everything else is tested as
    // a plain box.
    if (!m_picture || !m_loaded || !m_rect.contains(x, y) || !m_is_ir) {
        return ReportComBase::hit_test_com(x, y, selected, hit_code);
    }
    // While a shape is being added, hit_code is left unchanged and the test succeeds.
    if (m_adding_shape) return true;
    int kind = 100;
    // A failed lookup, such as one with a zero frame or window size, fails the whole hit test.
    if (!m_picture->ana_kind_at(x - m_rect.left() - kMargin, y - m_rect.top() - kMargin, kind)) return false;
    // Over an analysis object the result is kHitNothing; a miss falls back to the box's own hit
    // test.
    if (kind < 100) {
        hit_code = kHitNothing;
        return true;
    }
    return ReportComBase::hit_test_com(x, y, selected, hit_code);
}

bool ReportComImage::set_ir_setting(const QJsonObject& json)
{
    if (!m_picture || !m_loaded || !m_is_ir) return false;
    // The cache is dropped before the change is applied, even if applying it fails.
    m_values_valid = false;
    return m_picture->set_ir_property(json);
}

bool ReportComImage::open_file(const QString& path)
{
    qCDebug(lc_report) << " ReportComImage::open_file :" << path;
    if (!m_picture || !m_picture->open_file(path)) return false;
    qCDebug(lc_report) << " ReportComImage::open_file okkkkkkk";
    take_opened(path);
    return true;
}

bool ReportComImage::open_bytes(const QImage& image, const QString& name, const QByteArray& bytes)
{
    if (!m_picture || !m_picture->open_image(image, name)) return false;
    take_opened(name);
    // The bytes are set after take_opened, which clears them, so a picture opened from memory
    // keeps them for box_picture.
    m_file_bytes = bytes;
    return true;
}

void ReportComImage::take_opened(const QString& path)
{
    m_values_valid = false;
    // The tag draw_com puts in the corner covers no label.
    m_picture->keep_top_corner_clear(kMargin + kTagWidth, kMargin + kTagHeight);
    // The box is fitted to the new picture's aspect before its kind is decided.
    fit_to_picture();
    // The kind decides which pool the picture is numbered from; switching between IR and VI gives
    // the old number back.
    m_is_ir = !m_picture->is_visible_picture();
    if (m_is_ir) {
        if (m_ir_number < 0) m_ir_number = picture_number_pool::take_lowest(kIR);
        if (m_vi_number >= 0) {
            picture_number_pool::give_back(kVI, m_vi_number);
            m_vi_number = -1;
        }
        m_is_logo = false;
    } else if (!m_is_logo) {
        if (m_vi_number < 0) m_vi_number = picture_number_pool::take_lowest(kVI);
        if (m_ir_number >= 0) {
            picture_number_pool::give_back(kIR, m_ir_number);
            m_ir_number = -1;
        }
    }
    m_file_path = path;
    // Clearing here stops a file opened later from carrying earlier in-memory bytes.
    m_file_bytes.clear();
    m_loaded = true;
}

void ReportComImage::set_ir_number(int n)
{
    int taken = picture_number_pool::take(kIR, n);
    // When number n cannot be taken, the lowest free number is used instead.
    if (taken < 0) taken = picture_number_pool::take_lowest(kIR);
    m_ir_number = taken;
    m_is_ir = true;
}

void ReportComImage::set_vi_number(int n)
{
    int taken = picture_number_pool::take(kVI, n);
    if (taken < 0) taken = picture_number_pool::take_lowest(kVI);
    m_vi_number = taken;
    m_is_ir = false;
}

void ReportComImage::set_logo(bool on)
{
    // Turning the logo on returns the VI number; turning it off takes the lowest free VI number.
    if (on) {
        if (m_vi_number >= 0) picture_number_pool::give_back(kVI, m_vi_number);
        m_vi_number = -1;
        m_is_logo = true;
    } else {
        m_vi_number = picture_number_pool::take_lowest(kVI);
        m_is_logo = false;
    }
}

void ReportComImage::fit_to_picture()
{
    if (!m_picture) return;
    const int picture_width = m_picture->width();
    const int picture_height = m_picture->height();
    // A picture without size keeps the box (and the aspect) it had.
    if (picture_width <= 0 || picture_height <= 0) return;
    m_aspect = static_cast<float>(picture_height) / static_cast<float>(picture_width);
    const float w = static_cast<float>(m_rect.width() - 2 * kMargin);
    const float h = static_cast<float>(m_rect.height() - 2 * kMargin);
    // The box keeps its width and changes height when the picture is relatively taller than the
    // box; otherwise it keeps its height and changes width. For example, a 206 x 106 box with a
    // 640 x 480 picture gives 200 * 0.75 = 150 > 100, so the height becomes 156.
    if (w * m_aspect > h) {
        m_rect.setHeight(static_cast<int>(w * m_aspect + 2 * kMargin));
    } else {
        m_rect.setWidth(static_cast<int>(h / m_aspect + 2 * kMargin));
    }
    // m_work_rect is reset as well, so a resize starts from the fitted box.
    m_work_rect = m_rect;
    m_picture->set_show_size(m_rect.width() - 2 * kMargin, m_rect.height() - 2 * kMargin);
}

bool ReportComImage::box_picture(ReportBoxPicture& picture)
{
    picture = ReportBoxPicture();
    if (!m_picture || !m_loaded) return false;
    // A non-IR picture opened from a file is referred to by its own path, and nothing is written.
    if (!m_is_ir && m_file_bytes.isEmpty()) {
        picture.file = m_picture->file_path();
        return !picture.file.isEmpty();
    }
    // Anything written by the closures below goes to the configuration folder.
    picture.folder = report_settings::config_folder();
    if (!m_is_ir) {
        // The closure holds its own copy of the bytes, so it does not depend on this component.
        const QByteArray bytes = m_file_bytes;
        picture.file = QFileInfo(m_file_path).fileName();
        picture.write = [bytes](const QString& path) {
            QFile file(path);
            // Flushed here, so that a full disk fails the save rather than
            // embedding a cut picture.
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
        };
        return true;
    }
    // An IR picture is rendered fresh through the prepared save, named temp.jpg for sgcc pictures
    // and temp.png otherwise.
    const bool sgcc = m_picture->is_sgcc_picture();
    picture.write = m_picture->prepare_image_save(sgcc);
    picture.file = QString::fromLatin1(sgcc ? "temp.jpg" : "temp.png");
    // Returns false when the save could not be prepared and the closure is empty.
    return bool(picture.write);
}

const QVector<ReportAnalysis>& ReportComImage::ordered_analyses()
{
    // The cache lasts until m_values_valid is cleared by an analysis edit, an IR setting, a new
    // picture, a delete or an info-list request.
    if (m_values_valid) return m_ordered;
    m_ordered.clear();
    if (m_picture && m_loaded) m_ordered = report_values::numbered_analyses(*m_picture);
    m_values_valid = true;
    return m_ordered;
}

bool ReportComImage::get_ana_info_list(QJsonArray& list)
{
    if (!m_picture || !m_loaded || !m_is_ir) return false;
    // Names use two digits, so number 0 gives IR01.
    const QString name = QString::asprintf("IR%02d", m_ir_number + 1);
    QJsonObject picture_row;
    // The picture itself comes first, as a row with type -1 and analysis id -1. Each analysis
    // follows with its index in the ordered list as nAnaID.
    picture_row.insert("nType", -1);
    picture_row.insert("nIRID", m_ir_number);
    picture_row.insert("strIRName", name);
    picture_row.insert("strAnaName", QString());
    picture_row.insert("nAnaID", -1);
    list.append(picture_row);
    // The cache is dropped so the list matches the picture's current analyses.
    m_values_valid = false;
    const QVector<ReportAnalysis>& analyses = ordered_analyses();
    for (int i = 0; i < analyses.size(); ++i) {
        QJsonObject row;
        row.insert("nType", analyses.at(i).kind);
        row.insert("nIRID", m_ir_number);
        row.insert("strIRName", name);
        row.insert("strAnaName", analyses.at(i).alias);
        row.insert("nAnaID", i);
        list.append(row);
    }
    return true;
}

QJsonObject ReportComImage::get_pic_property()
{
    QJsonObject json;
    if (m_picture && m_loaded) {
        // Only IR pictures carry IR properties; bIR and bSgcc are added on top of them.
        if (m_is_ir) json = m_picture->get_ir_property();
        json.insert("bIR", m_is_ir);
        json.insert("bSgcc", m_picture->is_sgcc_picture());
    }
    // bFile is present even for an empty box.
    json.insert("bFile", m_loaded);
    return json;
}

QString ReportComImage::get_mark_value(const ReportMarkEntry& entry)
{
    if (!m_picture || !m_loaded) return QString();
    // A non-negative ana_id asks for an analysis value; a negative one asks for a picture-wide
    // value.
    return entry.ana_id >= 0 ? analysis_value(entry) : picture_value(entry.mark_type);
}

QString ReportComImage::analysis_value(const ReportMarkEntry& entry)
{
    return report_values::analysis_mark_text(ordered_analyses(), entry.ana_id, entry.ana_id_minus, entry.mark_type);
}

namespace {

// An absent value stays empty instead of becoming a bare unit.
QString with_unit(const QString& text, const char* unit) { return text.isEmpty() ? text : text + unit; }

QString weather_word(const QString& stored)
{
    // Each pair holds one weather word in two languages. A stored word in either language comes
    // back in the interface language, and an unknown word gives an empty string.
    static const char* const kPairs[][2] = {
        {"晴朗", "Sunny"}, {"多云", "Cloudy"}, {"小雨", "Drizzle"}, {"中雨", "Rain"},
        {"大雨", "Heavy Rain"}, {"雾", "Fog"}, {"雪", "Snow"},
    };
    for (const auto& pair : kPairs) {
        const QString chinese = QString::fromUtf8(pair[0]);
        const QString english = QString::fromLatin1(pair[1]);
        if (stored == chinese || stored == english) {
            return report_settings::is_chinese_language() ? chinese : english;
        }
    }
    return QString();
}

}  // namespace

QString ReportComImage::picture_value(int mark_type)
{
    using namespace report_fields;
    ReportPicture& picture = *m_picture;
    float value = 0.0f;
    switch (mark_type) {
    case kDocumentTitle:
    case kDeviceArea:
    case kSubstationName:
    case kDeviceType:
    case kDeviceName:
    case kPhase:
    case kParPosition: {
        const QString name = report_values::picture_name(picture.file_path());
        const QStringList parts = report_values::name_parts(name);
        // A name that does not split into exactly six parts fills only the title, which is then
        // the whole name.
        if (parts.size() != 6) return mark_type == kDocumentTitle ? name : QString();
        switch (mark_type) {
        // The six parts are joined with no separator.
        case kDocumentTitle: return parts.join(QString());
        case kSubstationName: return parts.at(0);
        case kDeviceArea: return parts.at(1);
        case kDeviceType: return parts.at(2);
        case kDeviceName: return parts.at(3);
        case kParPosition: return parts.at(4);
        // kPhase receives the sixth part.
        default: return parts.at(5);
        }
    }
    // Both the date and the time are cut from the container's storage time.
    case kRecordingDate: return report_values::storage_date(picture.storage_time());
    case kRecordingTime: return report_values::storage_clock(picture.storage_time());
    // Units are appended only to non-empty values; for example, "110" becomes "110 kV".
    case kRunningVoltage: return with_unit(picture.user_data_string("VYVoltage"), " kV");
    case kLoadCurrent: return with_unit(picture.user_data_string("VYLoadCurrent"), " A");
    case kWindSpeed: return with_unit(picture.user_data_string("VYWindSpeed"), " m/s");
    case kEmissivity:
        return picture.read_emissivity(value) ? QString::asprintf("%.2f", static_cast<double>(value)) : QString();
    case kRecordingDistances:
        return picture.read_distance(value) ? QString::asprintf("%.1f", static_cast<double>(value)) : QString();
    case kAmbientTemperature:
        return picture.read_ambient_temperature(value) ? report_values::fixed_temperature_text(value) : QString();
    case kRelativeHumidity:
        // In single precision, so that a stored 0.65 reads 65 % and not 64 %.
        return picture.read_relative_humidity(value) ? QString::number(static_cast<qint64>(value * 100.0f)) + "%"
                                                     : QString();
    case kFullscreenMaxTemperature:
        return picture.read_max_temperature(value) ? report_values::temperature_text(value, picture) : QString();
    case kFullscreenMinTemperature:
        return picture.read_min_temperature(value) ? report_values::temperature_text(value, picture) : QString();
    case kFullscreenAvgTemperature:
        return picture.read_avg_temperature(value) ? report_values::temperature_text(value, picture) : QString();
    case kMeasurementPointTemperature:
    case kNormalPointTemperature:
    case kTemperatureRise:
    case kTemperatureDifference:
    case kRelativeTemperatureDifference: {
        // These values need both a hot and a cool value that differ from the absent markers.
        const report_values::HotCool extremes = report_values::hot_and_cool(picture);
        if (!(extremes.hot > report_values::kAbsentLow) || !(extremes.cool < report_values::kAbsentHigh)) {
            return QString();
        }
        float reference = report_values::kAbsentLow;
        if (!picture.read_reference_temperature(reference)) reference = report_values::kAbsentLow;
        // A missing reference counts as 0, so the rise is then the hot value itself. For example,
        // hot 45.0 and cool 30.0 with no reference give a rise of 45.0, a difference of 15.0 and a
        // relative value of 33%.
        if (!(reference > report_values::kAbsentLow)) reference = 0.0f;
        const float rise = extremes.hot - reference;
        const float difference = extremes.hot - extremes.cool;
        switch (mark_type) {
        case kMeasurementPointTemperature: return report_values::fixed_temperature_text(extremes.hot, picture);
        case kNormalPointTemperature: return report_values::fixed_temperature_text(extremes.cool, picture);
        case kTemperatureRise: return report_values::fixed_temperature_text(rise);
        case kTemperatureDifference: return report_values::fixed_temperature_text(difference);
        default: {
            // The relative difference needs a positive rise, is capped at 100, and is truncated to
            // a whole number.
            if (!(rise > 0.0f)) return QString();
            float relative = difference * 100.0f / rise;
            if (relative > 100.0f) relative = 100.0f;
            return QString::number(static_cast<qint64>(relative)) + "%";
        }
        }
    }
    case kWeather: return weather_word(picture.user_data_string("VYWeather"));
    case kDesMark: return picture.user_data_string("VYDescriptionText");
    case kPresetText: return picture.preset_text();
    case kLatitude: return picture.latitude_text();
    case kLongitude: return picture.longitude_text();
    case kAltitude: return picture.altitude_text();
    default: return QString();
    }
}

bool ReportComImage::add_ana(int shape)
{
    // The flag is set even for an out-of-range shape code, which then adds nothing.
    m_adding_shape = true;
    if (m_picture && shape >= 0 && shape <= 3) m_picture->add_shape(shape);
    return true;
}

bool ReportComImage::end_add_ana()
{
    m_adding_shape = false;
    if (m_picture) m_picture->end_add_shape();
    return true;
}

bool ReportComImage::delete_all_ana()
{
    if (!m_picture) return false;
    // The cache is dropped before the delete runs, even if the delete fails.
    m_values_valid = false;
    return m_picture->delete_all_ana();
}

bool ReportComImage::delete_ana()
{
    if (!m_picture) return false;
    m_values_valid = false;
    return m_picture->delete_ana();
}
