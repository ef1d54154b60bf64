/*
 * Edits the isotherm bands of the current thermal frame through a painted strip: a row of tool
 * buttons with Min/Max fields, a row of coloured bands, and a temperature axis under it. Each band
 * exists twice: as an IsothermBand owned in m_bands, and as an entry in the frame document reached
 * through its handle. Every edit changes the local band, lets m_axis place it in pixels, pushes it
 * to the document with push_band and asks the picture's owner view to repaint. The axis range
 * starts from the frame's coldest and hottest temperatures and widens to keep bands on it;
 * relayout must follow any change of width or range so pixel positions stay current. Pointer
 * events map positions to button ids or band drag modes, and a held arrow field repeats its action
 * on a timer.
 */
#include "views/wnd_ir_isotherm.h"

#include "charts/axis_label.h"
#include "shell/h_translator.h"
#include "shell/qml_path.h"
#include "sources/absolute_zero.h"
#include "sources/ir_base.h"
#include "sources/unit_conversion.h"
#include "thermframe.h"
#include "views/isotherm_file.h"
#include "views/isotherm_frame.h"
#include "views/tool_icons.h"
#include "views/wnd_ir_show.h"

#include <QCursor>
#include <algorithm>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lc_isotherm, "pyravue.view.isotherm")

const uint32_t WndIRIsotherm::kBandColours[13] = {0x02F1FF, 0xF7F058, 0x9D369C, 0xFE8A8A, 0xF44F1F,
                                                  0x6EE1F4, 0x01FDDA, 0xB0C4DE, 0xDE9E8E, 0xFC9FEF,
                                                  0xE0E0E0, 0x8DCEF8, 0x87CEFA};

namespace {

// Left and right margin of every row; band and label pixel positions are measured from it, so
// kMargin is added wherever they meet pointer or paint coordinates.
constexpr int kMargin = 5;
constexpr int kButton = 21;
// Buttons are 21 pixels square and start 24 apart, which leaves 3 empty pixels between them.
constexpr int kButtonPitch = 24;
constexpr int kFieldWidth = 39;
constexpr int kFieldHeight = 20;
// Interval of a held arrow; the step doubles every 10 ticks, so after 2 seconds it is 2, after 4
// seconds 4.
constexpr int kRepeatMs = 200;

const QColor kButtonFill(27, 40, 56);
const QColor kButtonHover(73, 96, 102);
const QColor kBorder(42, 71, 94);
const QColor kText(102, 192, 244);
const QColor kStrip(7, 16, 23);
const QColor kAxisPen(62, 142, 194);

QFont axis_font()
{
    QFont font;
    font.setPixelSize(10);
    return font;
}

QFont info_font()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

QFont field_font()
{
    QFont font;
    font.setPixelSize(10);
    return font;
}

// Every value shown uses one decimal, for example 23.46 becomes "23.5".
QString one_decimal(float value) { return QString::asprintf("%.1f", value); }

// A value field is 39 pixels wide, wider when its value would not fit
// between the two arrows.
int field_width(float value)
{
    // The 16 extra pixels leave room for the arrows on both sides: a value whose text measures 30
    // pixels gets a 46 pixel field, anything narrower than 23 pixels gets the 39 pixel minimum.
    return std::max(kFieldWidth, QFontMetrics(field_font()).horizontalAdvance(one_decimal(value)) + 16);
}

}  // namespace

WndIRIsotherm::WndIRIsotherm(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    // Hover events drive the cursor shape, the highlight of buttons and bands, and the tool tips.
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::AllButtons);
    setFlag(ItemAcceptsInputMethod, true);
    // sig_update lets code request a repaint by signal; with Qt's default connection an emit from
    // another thread arrives queued on the item's thread.
    connect(this, &WndIRIsotherm::sig_update, this, [this] { update(); });
    connect(&m_saver, &FileSaver::sig_saved, this,
            [this](const QString&, bool saved, const QString& reason) { emit sig_isotherm_saved(saved, reason); });
    connect(HTranslator::instance(), &HTranslator::sig_language_changed, this, &WndIRIsotherm::slot_language_changed);
}

WndIRIsotherm::~WndIRIsotherm()
{
    // A repeat timer still running would otherwise fire into a destroyed item.
    stop_repeat();
}

void WndIRIsotherm::set_source(IRBase* source)
{
    // Only stores the source; the axis and bands are not read again here.
    m_ir = source;
}

// Null without a source; editing methods check this before touching the document.
void* WndIRIsotherm::frame() const { return m_ir != nullptr ? m_ir->get_ir_data() : nullptr; }

// The bands are drawn into the picture by the owner view, not by this item, so every document
// change needs that view updated to become visible.
void WndIRIsotherm::repaint_picture() const
{
    if (m_ir != nullptr && m_ir->owner_view() != nullptr) {
        m_ir->owner_view()->update();
    }
}

// Linear search by id; ids come from m_next_id, which only grows, so the id of a deleted band
// finds nothing.
IsothermBand* WndIRIsotherm::band_by_id(int id) const
{
    for (const auto& band : m_bands) {
        if (band->id == id) return band.get();
    }
    return nullptr;
}

// --- Layout ---------------------------------------------------------------------------------------

void WndIRIsotherm::relayout()
{
    // The axis spans the width between the margins; each band is then placed on it, which sets its
    // pixel edges and may cut its range.
    m_axis.layout(static_cast<int>(width()) - 2 * kMargin);
    for (const auto& band : m_bands) {
        const float low = band->low;
        const float span = band->span;
        m_axis.place(*band);
        // A band the axis cut is shown cut: the picture follows it.
        if (band->low != low || band->span != span) push_band(*band);
    }
    // The marker follows the current band, whose pixels may just have moved.
    update_marker();
}

void WndIRIsotherm::update_marker()
{
    if (m_cur_band != nullptr) {
        // The marker is the band's centre in item coordinates: edges at 40 and 80 give 60 + 5 =
        // 65.
        m_marker_x = (m_cur_band->px_start + m_cur_band->px_end) / 2 + kMargin;
    }
}

void WndIRIsotherm::geometryChanged(const QRectF& new_geometry, const QRectF& old_geometry)
{
    QQuickPaintedItem::geometryChanged(new_geometry, old_geometry);
    // Below 10 pixels no layout is done, since a zero width would give an axis of -10 pixels; the
    // repaint is still requested.
    if (new_geometry.width() >= 10 && new_geometry.height() >= 10) {
        relayout();
    }
    update();
}

void WndIRIsotherm::update_axis_range(bool b_reset)
{
    void* doc = frame();
    // x, y and ad are required outputs of the frame calls and are not used here.
    uint16_t x = 0, y = 0, ad = 0;
    float coldest = 0.0f, hottest = 0.0f;
    // If either temperature cannot be read or is not finite, the axis is left as it was.
    if (doc == nullptr || !thermframe_get_min_temp(doc, x, y, ad, coldest) ||
        !thermframe_get_max_temp(doc, x, y, ad, hottest) || !std::isfinite(coldest) || !std::isfinite(hottest)) {
        return;
    }
    // The axis spans at least one degree: coldest 20.0 and hottest 20.3 give an axis of 20 to 21.
    if (hottest < coldest + 1.0f) hottest = coldest + 1.0f;
    // A reset takes the frame's range as it is; otherwise the axis only widens, so bands placed on
    // it are not cut by a cooler frame.
    if (b_reset) {
        m_axis.min = coldest;
        m_axis.max = hottest;
    } else {
        m_axis.min = std::min(m_axis.min, coldest);
        m_axis.max = std::max(m_axis.max, hottest);
    }
    relayout();
    emit sig_update();
}

void WndIRIsotherm::follow_unit(TemperatureUnit from, TemperatureUnit to)
{
    // The axis and each band are converted by their ends, so a range keeps the same physical
    // temperatures.
    if (from == to) return;
    m_axis.min = unit_conversion::temperature(m_axis.min, from, to);
    m_axis.max = unit_conversion::temperature(m_axis.max, from, to);
    for (const auto& band : m_bands) {
        const float high = unit_conversion::temperature(band->low + band->span, from, to);
        band->low = unit_conversion::temperature(band->low, from, to);
        // Exact: a band as narrow as the editor makes one in Fahrenheit is
        // narrower in Celsius degrees, and widened it would not come back.
        band->span = high - band->low;
        // A band the document refuses in the new unit keeps its converted values here; only a
        // warning is logged.
        if (!push_band(*band)) {
            qCWarning(lc_isotherm) << "isotherm band" << band->low << band->span << "refused in unit" << to;
        }
    }
    relayout();
    repaint_picture();
    update();
    // Emitted after the bands and axis are already in the new unit.
    emit sig_unit_changed(from, to);
}

// --- Bands and the frame document ----------------------------------------------------------------

bool WndIRIsotherm::push_band(IsothermBand& band) const
{
    // Returns the document's answer; most callers ignore it and keep the local band as edited.
    return isotherm_frame::update(frame(), band.handle, {band.low, band.span, band.transparent, band.colour});
}

bool WndIRIsotherm::add_band(float low, float span, bool transparent, uint32_t colour)
{
    void* handle = nullptr;
    // The document entry is created first; only when it exists is the local band made, so m_bands
    // holds no band without a handle.
    if (!isotherm_frame::add(frame(), {low, span, transparent, colour}, handle)) {
        return false;
    }
    auto band = std::make_unique<IsothermBand>();
    band->low = low;
    band->span = span;
    band->transparent = transparent;
    band->colour = colour;
    band->handle = handle;
    band->id = m_next_id++;
    m_bands.push_back(std::move(band));
    return true;
}

bool WndIRIsotherm::add_new_band()
{
    if (frame() == nullptr) return false;
    // A new band starts one degree past the later of 10 % into the axis and the end of the highest
    // band: axis 20..40 gives 22, a band ending at 30 moves it to 30, and the new band covers
    // 31..33.
    float start = m_axis.min + (m_axis.max - m_axis.min) / 10.0f;
    for (const auto& band : m_bands) {
        start = std::max(start, band->low + band->span);
    }
    const float low = start + 1.0f;
    // Colours cycle through the 13 entries; the counter advances even when the document refuses
    // the band.
    const uint32_t colour = kBandColours[m_colour_counter % 13];
    ++m_colour_counter;
    if (!add_band(low, 2.0f, false, colour)) return false;
    // The axis keeps two degrees beyond the new band's end: a band ending at 39 on an axis up to
    // 40 raises the maximum to 41.
    if (low + 2.0f > m_axis.max - 2.0f) {
        m_axis.max = low + 4.0f;
    }
    relayout();
    repaint_picture();
    return true;
}

void WndIRIsotherm::delete_cur_band()
{
    if (m_cur_band == nullptr) return;
    void* handle = m_cur_band->handle;
    // The local band is removed whatever the document answers; the answer is only logged.
    const bool deleted = thermframe_isotherm_delete_at(frame(), handle);
    qCDebug(lc_isotherm) << "thermframe_isotherm_delete_at :" << deleted;
    repaint_picture();
    const IsothermBand* gone = m_cur_band;
    m_bands.erase(std::remove_if(m_bands.begin(), m_bands.end(),
                                 [gone](const std::unique_ptr<IsothermBand>& b) { return b.get() == gone; }),
                  m_bands.end());
    // Both pointers may refer to the erased band and must not outlive it.
    m_hover_band = nullptr;
    m_cur_band = nullptr;
}

void WndIRIsotherm::free_bands()
{
    // Only the local bands go; callers delete the document entries first.
    m_bands.clear();
    m_hover_band = nullptr;
    m_cur_band = nullptr;
}

bool WndIRIsotherm::delete_all_isotherm()
{
    void* doc = frame();
    // When the document refuses, the local bands stay as they are and false is returned.
    if (doc == nullptr || !thermframe_isotherm_delete_all(doc)) return false;
    free_bands();
    repaint_picture();
    update();
    return true;
}

bool WndIRIsotherm::change_item_clr(int n_id_item, const QString& str_clr)
{
    IsothermBand* band = band_by_id(n_id_item);
    const QColor colour(str_clr);
    // Nothing changes unless the id, the frame and the colour text are all valid.
    if (band == nullptr || frame() == nullptr || !colour.isValid()) return false;
    // Alpha is dropped: bands store 0xRRGGBB, and transparency is a separate flag.
    band->colour = colour.rgb() & 0x00FFFFFFu;
    push_band(*band);
    repaint_picture();
    update();
    return true;
}

bool WndIRIsotherm::change_cur_item_clr(const QString& str_clr)
{
    return m_cur_band != nullptr && change_item_clr(m_cur_band->id, str_clr);
}

bool WndIRIsotherm::change_item_range(int n_id_item, float f_min, float f_max)
{
    IsothermBand* band = band_by_id(n_id_item);
    if (band == nullptr) return false;
    const TemperatureUnit unit = static_cast<TemperatureUnit>(temperature_unit());
    // Both ends must be temperatures the current unit allows, or the band is left unchanged.
    if (!absolute_zero::allows(f_min, unit) || !absolute_zero::allows(f_max, unit)) {
        qCWarning(lc_isotherm) << "isotherm range" << f_min << f_max << "refused: not a temperature in unit" << unit;
        return false;
    }
    // A maximum at or below the minimum gives the smallest span the editor allows rather than an
    // empty band.
    const float span = std::max(kIsothermMinSpan, f_max - f_min);
    // The axis is widened first so that placing the band in relayout does not cut it back.
    if (f_min + span > m_axis.max) {
        m_axis.max = f_min + span;
        m_axis.layout(static_cast<int>(width()) - 2 * kMargin);
    }
    band->low = f_min;
    band->span = span;
    push_band(*band);
    relayout();
    repaint_picture();
    update();
    return true;
}

int WndIRIsotherm::temperature_unit() const
{
    // Without a source the unit is Celsius.
    return m_ir != nullptr ? m_ir->temperature_unit() : TEMP_UNIT_CELSIUS;
}

bool WndIRIsotherm::change_cur_item_range(float f_min, float f_max)
{
    return m_cur_band != nullptr && change_item_range(m_cur_band->id, f_min, f_max);
}

bool WndIRIsotherm::change_item_transparent(int n_id_item, bool b_tran)
{
    IsothermBand* band = band_by_id(n_id_item);
    if (band == nullptr || frame() == nullptr) return false;
    band->transparent = b_tran;
    push_band(*band);
    repaint_picture();
    update();
    return true;
}

// --- The isotherm file ----------------------------------------------------------------------------

bool WndIRIsotherm::save_to(const QString& str_path)
{
    const QString path = local_path_from_qml(str_path);
    qCDebug(lc_isotherm) << "-------WndIRIsotherm::save_to" << path;
    std::vector<IsothermFileBand> out;
    // The bands are copied into plain file records, and the lambda captures that copy by value, so
    // edits made while saving do not change what is written.
    out.reserve(m_bands.size());
    for (const auto& band : m_bands) {
        out.push_back({band->low, band->span, band->transparent, band->colour});
    }
    // The list is built before the path check; an empty path returns false and nothing is written.
    if (path.isEmpty()) return false;
    // True only means the write was handed to m_saver; its outcome reaches callers through
    // sig_isotherm_saved.
    m_saver.save(path, [path, out] { return IsothermFile::write(path, out); });
    return true;
}

bool WndIRIsotherm::import_to(const QString& str_path)
{
    const QString path = local_path_from_qml(str_path);
    // Without a frame the file is not read at all.
    if (frame() == nullptr) return false;
    // The whole file is read and checked before the bands shown are touched.
    std::vector<IsothermFileBand> read;
    QString error;
    if (!IsothermFile::read(path, read, &error) || !set_bands(read, &error)) {
        qCWarning(lc_isotherm) << "isotherm file refused:" << path << error;
        return false;
    }
    qCDebug(lc_isotherm) << "-------WndIRIsotherm::import_to" << path;
    return true;
}

// The bands arrive by value so their spans can be widened in the copy.
bool WndIRIsotherm::set_bands(std::vector<IsothermFileBand> bands, QString* error)
{
    void* doc = frame();
    if (doc == nullptr) return false;
    // What the range fields accept: temperatures of the picture's unit, no
    // band narrower than the editor makes one.
    const TemperatureUnit unit = static_cast<TemperatureUnit>(temperature_unit());
    // Every band is checked before anything is deleted, so a bad band leaves the current bands and
    // the document untouched.
    for (IsothermFileBand& band : bands) {
        band.span = std::max(kIsothermMinSpan, band.span);
        if (!absolute_zero::allows(band.low, unit) || !absolute_zero::allows(band.low + band.span, unit)) {
            if (error != nullptr) {
                *error = QString("band %1 + %2 is no temperature in unit %3").arg(band.low).arg(band.span).arg(unit);
            }
            return false;
        }
    }
    // Document first, then the local list, so both empty together.
    if (!thermframe_isotherm_delete_all(doc)) return false;
    free_bands();
    for (const IsothermFileBand& band : bands) {
        // A band the document refuses is skipped silently; the others are still added.
        if (add_band(band.low, band.span, band.transparent, band.colour) &&
            band.low + band.span > m_axis.max - 2.0f) {
            // The axis reaches two degrees past each added band: a band 100..105 on an axis up to
            // 80 raises it to 107.
            m_axis.max = band.low + band.span + 2.0f;
        }
    }
    relayout();
    repaint_picture();
    update();
    return true;
}

// --- Geometry of the rows -------------------------------------------------------------------------

QRect WndIRIsotherm::band_row() const
{
    // The rows stack upwards from the bottom: axis line at height - 26, band row 47 to 27 pixels
    // above the bottom, toolbar row 26 pixels tall starting 73 pixels above it.
    return QRect(kMargin, static_cast<int>(height()) - 47, static_cast<int>(width()) - 2 * kMargin, 20);
}

QRect WndIRIsotherm::button_rect(int id) const
{
    // Buttons are centred in the 26 pixel toolbar row: (26 - 21) / 2 = 2 pixels from its top.
    const int top = static_cast<int>(height()) - 73 + (26 - kButton) / 2;
    static const int kOrder[] = {kAdd, kClear, kImport, kSave, kEditRange, kColour, kTransparent};
    for (int i = 0; i < 7; ++i) {
        if (kOrder[i] != id) continue;
        // The last three buttons act on the current band and have no rectangle without one; paint
        // and hit testing skip a null rectangle.
        if (i >= 4 && m_cur_band == nullptr) return QRect();
        // kColour has index 5, so its left edge is 5 + 5 * 24 = 125.
        return QRect(kMargin + i * kButtonPitch, top, kButton, kButton);
    }
    if (id == kDeleteBand && m_cur_band != nullptr) {
        // The 13 pixel delete button sits under the band's end, 8 pixels left of it, but never
        // left of pixel 68.
        return QRect(std::max(68, m_cur_band->px_end - 8), static_cast<int>(height()) - 26 + 7, 13, 13);
    }
    return QRect();
}

// The Min (false) or Max (true) field of the information line.
QRect WndIRIsotherm::field_rect(bool max_field) const
{
    const InfoLine line = info_line();
    return max_field ? line.max_field : line.min_field;
}

// Lead label, Min field, Max label, Max field and span after the buttons.
// Where the strip is too narrow for them all, the lead keeps its end and
// the span its start; the fields and the Max label stay whole.
WndIRIsotherm::InfoLine WndIRIsotherm::info_line() const
{
    const QFontMetrics metrics(info_font());
    const bool band = m_cur_band != nullptr;
    float low = 0.0f, high = 0.0f;
    shown_range(low, high);
    InfoLine line;
    line.whole_lead = band ? tr("Isothrem - Min: ") : tr("Axis - Min: ");
    line.whole_span = tr(" Span: ") + one_decimal(high - low);
    const QString max_label = tr(" Max: ");
    // The line starts 8 pixels after the last visible button: 7 buttons with a current band, 4
    // without.
    const int left = kMargin + (band ? 7 : 4) * kButtonPitch + 8;
    const int max_label_width = metrics.horizontalAdvance(max_label);
    const int min_width = field_width(low);
    const int max_width = field_width(high);
    const int lead_width = metrics.horizontalAdvance(line.whole_lead);
    const int span_width = metrics.horizontalAdvance(line.whole_span) + 4;
    // room is what the lead and span texts can share once both fields and the Max label are
    // counted.
    const int room = std::max(0, static_cast<int>(width()) - kMargin - left - min_width - max_label_width - max_width);
    line.lead = line.whole_lead;
    line.span = line.whole_span;
    int lead_shown = lead_width;
    int span_shown = span_width;
    // Lead first takes what the whole span leaves; then the span takes what the shortened lead
    // left. Example: room 101, lead 100, span 60 gives the lead 41 pixels, and the span what
    // remains after the lead's elided width.
    if (lead_width + span_width > room) {
        lead_shown = std::max(0, std::min(lead_width, room - span_width));
        // Eliding on the left keeps the end of the lead, the part next to the Min field.
        line.lead = metrics.elidedText(line.whole_lead, Qt::ElideLeft, lead_shown);
        lead_shown = metrics.horizontalAdvance(line.lead);
        span_shown = std::max(0, std::min(span_width, room - lead_shown));
        // The 4 pixels added to the span width are padding and are taken off before eliding.
        line.span = metrics.elidedText(line.whole_span, Qt::ElideRight, std::max(0, span_shown - 4));
    }
    // Fields are centred in the toolbar row: (26 - 20) / 2 = 3 pixels down.
    const int top = static_cast<int>(height()) - 73 + (26 - kFieldHeight) / 2;
    line.lead_rect = QRect(left, top, lead_shown, kFieldHeight);
    line.min_field = QRect(line.lead_rect.right() + 1, top, min_width, kFieldHeight);
    line.max_label_rect = QRect(line.min_field.right() + 1, top, max_label_width, kFieldHeight);
    line.max_field = QRect(line.max_label_rect.right() + 1, top, max_width, kFieldHeight);
    line.span_rect = QRect(line.max_field.right() + 1, top, span_shown, kFieldHeight);
    return line;
}

// The range the information line shows: the current band's, else the axis'.
void WndIRIsotherm::shown_range(float& low, float& high) const
{
    const bool band = m_cur_band != nullptr;
    low = band ? m_cur_band->low : m_axis.min;
    high = band ? m_cur_band->low + m_cur_band->span : m_axis.max;
}

int WndIRIsotherm::hit_button(int x, int y) const
{
    const QPoint point(x, y);
    for (int id : {kAdd, kClear, kImport, kSave, kEditRange, kColour, kTransparent, kDeleteBand}) {
        if (button_rect(id).contains(point)) return id;
    }
    const InfoLine line = info_line();
    // Labels only count when cut, so the tool tip can show their whole text.
    if (line.lead != line.whole_lead && line.lead_rect.contains(point)) return kLeadLabel;
    if (line.span != line.whole_span && line.span_rect.contains(point)) return kSpanLabel;
    for (bool max_field : {false, true}) {
        const QRect field = max_field ? line.max_field : line.min_field;
        if (!field.contains(point)) continue;
        // The left half of a field steps down, the right half up.
        const bool right_half = x >= field.center().x();
        int id = (max_field ? kAxisMaxDown : kAxisMinDown) + (right_half ? 1 : 0);
        // The ids run MinDown, MinUp, MaxDown, MaxUp for the axis and the same four for the band
        // right after, so +1 picks up, the Max field adds 2 and a current band adds 4; paint_info
        // and mousePressEvent rely on this order.
        if (m_cur_band != nullptr) id += 4;
        return id;
    }
    return kNone;
}

int WndIRIsotherm::hit_band(int x, int y, IsothermBand*& band) const
{
    band = nullptr;
    const QRect row = band_row();
    // Only the band row takes band hits; elsewhere band stays null.
    if (y < row.top() || y > row.bottom()) return kDragNone;
    for (const auto& candidate : m_bands) {
        const int e0 = candidate->px_start + kMargin;
        const int e1 = candidate->px_end + kMargin;
        int mode = kDragNone;
        // Edges take a 3 pixel zone on either side, the start edge checked first: in a band 4
        // pixels wide a point on its end is within 3 of its start too and grabs the start.
        if (std::abs(x - e0) <= 3) mode = kDragStart;
        else if (std::abs(x - e1) <= 3) mode = kDragEnd;
        else if (x > e0 && x < e1) mode = kDragBand;
        // The first band in m_bands that matches wins, so where bands overlap the earlier-added
        // one takes the pointer.
        if (mode != kDragNone) {
            band = candidate.get();
            return mode;
        }
    }
    return kDragNone;
}

QString WndIRIsotherm::tip_of(int id) const
{
    switch (id) {
    case kAdd: return tr("Add new isothermal block");
    case kImport: return tr("Load isothermal file");
    case kSave: return m_bands.empty() ? tr("No isothermal information for saving") : tr("Save the isothermal information");
    case kDeleteBand: return tr("Delete current isothermal analysis");
    case kClear: return tr("Clear isothermal block");
    case kColour: return tr("Change current isothermal color");
    case kEditRange: return tr("Edit current isothermal temperature range");
    case kTransparent: return tr("Opaque/Transparent");
    case kLeadLabel: return info_line().whole_lead.trimmed();
    case kSpanLabel: return info_line().whole_span.trimmed();
    default: return QString();
    }
}

// --- Actions ---------------------------------------------------------------------------------------

bool WndIRIsotherm::run_action(int id)
{
    // Axis arrows step by m degrees, band arrows by a tenth of that; m grows while an arrow is
    // held.
    const float m = static_cast<float>(m_repeat_factor);
    const float d = 0.1f * m;
    // The band is placed on the axis and pushed, but the other bands are not laid out again, since
    // only this band changed.
    auto edit_band = [this](float low_delta, float span_delta) {
        if (m_cur_band == nullptr) return false;
        m_cur_band->low += low_delta;
        m_cur_band->span += span_delta;
        m_axis.place(*m_cur_band);
        push_band(*m_cur_band);
        update_marker();
        repaint_picture();
        return true;
    };
    switch (id) {
    case kAxisMinDown: m_axis.set_min(m_axis.min - m); relayout(); return true;
    case kAxisMinUp: m_axis.set_min(m_axis.min + m); relayout(); return true;
    case kAxisMaxDown: m_axis.set_max(m_axis.max - m); relayout(); return true;
    case kAxisMaxUp: m_axis.set_max(m_axis.max + m); relayout(); return true;
    // Moving the low end down widens the span by the same amount, so the band's high end stays
    // where it is.
    case kBandLowDown: return edit_band(-d, d);
    case kBandLowUp: return edit_band(d, -d);
    // The high arrows only change the span, leaving the low end fixed.
    case kBandHighDown: return edit_band(0.0f, -d);
    case kBandHighUp: return edit_band(0.0f, d);
    case kAdd: add_new_band(); return true;
    case kImport: emit sig_import_isotherm(); return true;
    case kSave:
        // With no bands the save button does nothing, as its tool tip says.
        if (!m_bands.empty()) emit sig_save_isotherm();
        return true;
    case kDeleteBand: delete_cur_band(); return true;
    case kClear: delete_all_isotherm(); return true;
    case kColour:
        if (m_cur_band != nullptr) emit sig_change_isotherm_color(QColor(QRgb(m_cur_band->colour)));
        return true;
    case kEditRange:
        if (m_cur_band != nullptr) {
            emit sig_change_isotherm_temp(one_decimal(m_cur_band->low), one_decimal(m_cur_band->low + m_cur_band->span));
        }
        return true;
    case kTransparent:
        if (m_cur_band != nullptr) {
            m_cur_band->transparent = !m_cur_band->transparent;
            push_band(*m_cur_band);
            repaint_picture();
        }
        return true;
    // Unknown ids, kNone among them, return false; mousePressEvent uses that to clear the
    // selection.
    default:
        return false;
    }
}

// --- Pointer ---------------------------------------------------------------------------------------

void WndIRIsotherm::hoverMoveEvent(QHoverEvent* event)
{
    const int x = event->pos().x();
    const int y = event->pos().y();
    IsothermBand* band = nullptr;
    const int mode = hit_band(x, y, band);
    // The cursor is only set when the mode under the pointer changes; m_drag_mode is shared with
    // the press that follows.
    if (mode != m_drag_mode) {
        m_drag_mode = mode;
        setCursor(mode == kDragNone ? Qt::ArrowCursor : mode == kDragBand ? Qt::SizeAllCursor : Qt::SizeHorCursor);
    }
    // A changed band hover repaints and returns without the button check, since the band row holds
    // no buttons.
    if (band != m_hover_band) {
        m_hover_band = band;
        update();
        return;
    }
    const int id = hit_button(x, y);
    if (id != m_hover_id) {
        m_hover_id = id;
        if ((id >= kAdd && id <= kTransparent) || id == kLeadLabel || id == kSpanLabel) {
            // Tool tips are positioned in scene coordinates.
            const QPointF scene = mapToScene(QPointF(x, y));
            emit sig_show_tool_tip(true, tip_of(id), static_cast<int>(scene.x()), static_cast<int>(scene.y()));
        } else {
            emit sig_show_tool_tip(false, QString(), 0, 0);
        }
        update();
    }
}

void WndIRIsotherm::hoverLeaveEvent(QHoverEvent* event)
{
    // Any visible tool tip is hidden before the hover state is cleared.
    if (m_hover_id != kNone) emit sig_show_tool_tip(false, QString(), 0, 0);
    m_hover_id = kNone;
    m_hover_band = nullptr;
    update();
    QQuickPaintedItem::hoverLeaveEvent(event);
}

void WndIRIsotherm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons are accepted and ignored, so they act neither here nor on items below.
        event->accept();
        return;
    }
    const int x = event->pos().x();
    const int y = event->pos().y();
    m_last_x = x;
    m_last_y = y;
    m_pressed = true;
    IsothermBand* band = nullptr;
    // The mode and band under the press are kept for mouseMoveEvent, which only drags while
    // m_hover_band is set.
    m_drag_mode = hit_band(x, y, band);
    m_hover_band = band;
    if (band != nullptr) {
        m_cur_band = band;
        update_marker();
    } else {
        m_hover_id = hit_button(x, y);
        const bool ran = run_action(m_hover_id);
        // Only the arrow fields repeat, and a second timer is never started while one runs.
        if (m_hover_id >= kAxisMinDown && m_hover_id <= kBandHighUp && m_repeat_timer == 0) {
            m_repeat_ticks = 0;
            m_repeat_factor = 1;
            m_repeat_timer = startTimer(kRepeatMs, Qt::CoarseTimer);
        }
        // A press on empty space selects no band; a press that ran an action keeps the selection.
        if (!ran) m_cur_band = nullptr;
    }
    update();
    event->accept();
}

void WndIRIsotherm::mouseMoveEvent(QMouseEvent* event)
{
    // Moves only drag a band that the press grabbed.
    if (!m_pressed || m_hover_band == nullptr) return;
    drag_band(event->pos().x());
    m_last_x = event->pos().x();
    m_last_y = event->pos().y();
    update();
}

void WndIRIsotherm::drag_band(int x)
{
    IsothermBand& band = *m_hover_band;
    // Pixel movement becomes degrees through the axis' scale.
    const float dpp = m_axis.degrees_per_pixel();
    switch (m_drag_mode) {
    case kDragStart: {
        // The start edge follows the pointer while the end stays: with 0.5 degrees per pixel,
        // px_start 40 and the pointer at kMargin + 50, the move is 5 degrees, so low 20 with span
        // 10 becomes 25 with span 5.
        const float move = dpp * static_cast<float>(x - kMargin - band.px_start);
        float low = band.low + move;
        float span = band.span - move;
        // A start dragged past the axis minimum is held there, the span shrinking by the
        // overshoot.
        if (low < m_axis.min) {
            span -= m_axis.min - low;
            low = m_axis.min;
        }
        // A drag that would leave the band narrower than allowed is ignored, and nothing is
        // pushed.
        if (span < kIsothermMinSpan) return;
        band.low = low;
        band.span = span;
        break;
    }
    case kDragEnd:
        // The end is set from the pointer's distance to the start, kept at least the minimum span
        // and no further than the axis maximum.
        band.span = std::min(std::max(kIsothermMinSpan, dpp * static_cast<float>(x - kMargin - band.px_start)),
                             m_axis.max - band.low);
        break;
    case kDragBand:
        // The whole band moves by the pointer's shift since the last event, which is why
        // mouseMoveEvent updates m_last_x after this call.
        band.low += dpp * static_cast<float>(x - m_last_x);
        if (band.low + band.span > m_axis.max) band.low = m_axis.max - band.span;
        // The minimum is applied last, so a band wider than the axis ends up starting at the axis
        // minimum.
        if (band.low < m_axis.min) band.low = m_axis.min;
        break;
    default:
        return;
    }
    m_axis.place(band);
    push_band(band);
    update_marker();
    repaint_picture();
}

void WndIRIsotherm::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    // Releasing ends any repeating arrow.
    stop_repeat();
    event->accept();
}

void WndIRIsotherm::stop_repeat()
{
    if (m_repeat_timer != 0) killTimer(m_repeat_timer);
    m_repeat_timer = 0;
    m_repeat_ticks = 0;
    // The next held arrow starts again at a factor of 1.
    m_repeat_factor = 1;
}

void WndIRIsotherm::timerEvent(QTimerEvent* event)
{
    // Timers other than the repeat timer belong to the base class.
    if (event->timerId() != m_repeat_timer) {
        QQuickPaintedItem::timerEvent(event);
        return;
    }
    ++m_repeat_ticks;
    // Every tenth tick doubles the step: with 200 ms ticks it is 2 after 2 s, 4 after 4 s and 8
    // after 6 s.
    if (m_repeat_ticks % 10 == 0) m_repeat_factor *= 2;
    run_action(m_hover_id);
    update();
}

// --- Painting --------------------------------------------------------------------------------------

void WndIRIsotherm::paint(QPainter* painter)
{
    QPainter& p = *painter;
    // Antialiasing is off so one pixel lines and borders stay sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    paint_buttons(p);
    paint_info(p);
    paint_bands(p);
    // The axis comes last, so the delete button it draws lies over the band row's neighbour area
    // undisturbed.
    paint_axis(p);
}

void WndIRIsotherm::paint_buttons(QPainter& p) const
{
    for (int id : {kAdd, kClear, kImport, kSave, kEditRange, kColour, kTransparent}) {
        const QRect rect = button_rect(id);
        // The band buttons have no rectangle without a current band and are skipped.
        if (rect.isNull()) continue;
        p.fillRect(rect, m_hover_id == id ? kButtonHover : kButtonFill);
        p.setPen(kBorder);
        // The rectangle shrinks by one pixel because a one pixel pen drawRect covers one pixel
        // beyond the rectangle.
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        ToolIcon icon = ToolIcon::Add;
        switch (id) {
        case kAdd: icon = ToolIcon::Add; break;
        case kClear: icon = ToolIcon::Clear; break;
        case kImport: icon = ToolIcon::Import; break;
        case kSave: icon = ToolIcon::Save; break;
        case kEditRange: icon = ToolIcon::Edit; break;
        case kColour: icon = ToolIcon::Colour; break;
        default:
            // Only kTransparent reaches here; its box shows the current band's transparent flag.
            icon = m_cur_band != nullptr && m_cur_band->transparent ? ToolIcon::Checked : ToolIcon::Unchecked;
        }
        draw_tool_icon(p, rect.adjusted(4, 4, -4, -4), icon);
    }
}

void WndIRIsotherm::paint_info(QPainter& p) const
{
    p.setFont(info_font());
    const bool band = m_cur_band != nullptr;
    float low = 0.0f, high = 0.0f;
    shown_range(low, high);
    const InfoLine line = info_line();
    const QRect min_field = line.min_field;
    const QRect max_field = line.max_field;
    p.setPen(kText);
    p.drawText(line.lead_rect, Qt::AlignVCenter | Qt::AlignLeft, line.lead);
    p.drawText(line.max_label_rect, Qt::AlignVCenter | Qt::AlignLeft, tr(" Max: "));
    p.drawText(line.span_rect, Qt::AlignVCenter | Qt::AlignLeft, line.span);
    const int first_id = band ? kBandLowDown : kAxisMinDown;
    for (int i = 0; i < 2; ++i) {
        const QRect field = i == 0 ? min_field : max_field;
        // The field's left half uses the Down id and the right half the id after it, matching
        // hit_button.
        const int left_id = first_id + 2 * i;
        const QRect left(field.left(), field.top(), field.width() / 2, field.height());
        const QRect right(field.center().x(), field.top(), field.width() - field.width() / 2, field.height());
        p.fillRect(left, m_hover_id == left_id ? kButtonHover : kButtonFill);
        p.fillRect(right, m_hover_id == left_id + 1 ? kButtonHover : kButtonFill);
        p.setPen(kBorder);
        p.drawRect(field.adjusted(0, 0, -1, -1));
        draw_tool_icon(p, QRect(field.left() + 1, field.top() + 6, 6, 8), ToolIcon::ArrowLeft);
        draw_tool_icon(p, QRect(field.right() - 6, field.top() + 6, 6, 8), ToolIcon::ArrowRight);
        p.setPen(kText);
        p.setFont(field_font());
        // Text keeps 7 pixels from each side, clear of the arrows.
        p.drawText(field.adjusted(7, 0, -7, 0), Qt::AlignCenter, one_decimal(i == 0 ? low : high));
        p.setFont(info_font());
    }
}

void WndIRIsotherm::paint_bands(QPainter& p) const
{
    const QRect row = band_row();
    p.fillRect(row, kStrip);
    p.setPen(kBorder);
    p.drawRect(row.adjusted(0, 0, -1, -1));
    for (const auto& band : m_bands) {
        QColor colour(QRgb(band->colour));
        // Transparent bands are drawn with alpha 180, opaque ones fully covered.
        colour.setAlpha(band->transparent ? 180 : 255);
        // The height is one less than the row so the band's outline stays inside the row.
        const QRect rect(row.left() + band->px_start, row.top(), band->px_end - band->px_start, row.height() - 1);
        p.fillRect(rect, colour);
        // Hovered and current bands get a white outline.
        const bool marked = band.get() == m_hover_band || band.get() == m_cur_band;
        p.setPen(marked ? QColor(Qt::white) : kBorder);
        p.drawRect(rect);
    }
}

QVector<WndIRIsotherm::AxisLabel> WndIRIsotherm::axis_labels() const
{
    QVector<AxisLabel> out;
    const int top = static_cast<int>(height()) - 26;
    const int right = static_cast<int>(width()) - kMargin;
    const QFontMetrics metrics(axis_font());
    for (const IsothermAxis::Label& label : m_axis.labels) {
        const int x = kMargin + label.pixel;
        // The loop stops at the first label past the right edge, so any later label is skipped as
        // well.
        if (x > right) break;
        const int text_width = metrics.horizontalAdvance(label.text) + 2;
        // Each box is positioned by axis_label_box within 0 and the item's width, 8 pixels below
        // the axis line.
        out.append({axis_label_box(x, text_width, 0, static_cast<int>(width()), top + 8, metrics.height()),
                    label.text});
    }
    return out;
}

void WndIRIsotherm::paint_axis(QPainter& p) const
{
    const int top = static_cast<int>(height()) - 26;
    const int left = kMargin;
    const int right = static_cast<int>(width()) - kMargin;
    p.setPen(kAxisPen);
    p.drawLine(left, top, right, top);
    p.setFont(axis_font());
    // Four minor ticks split each step into five: 50 pixels per step gives minor ticks 10 pixels
    // apart; below 5 pixels per step there are none.
    const int minor = m_axis.px_per_step / 5;
    for (size_t i = 0; i < m_axis.labels.size(); ++i) {
        const int x = left + m_axis.labels[i].pixel;
        if (x > right) break;
        p.drawLine(x, top, x, top + 7);
        for (int k = 1; k <= 4 && minor > 0; ++k) {
            if (x + k * minor <= right) p.drawLine(x + k * minor, top, x + k * minor, top + 3);
            // Only the first label also gets minor ticks to its left, down to the left edge,
            // covering the part of the axis before it.
            if (i == 0 && x - k * minor >= left) p.drawLine(x - k * minor, top, x - k * minor, top + 3);
        }
    }
    for (const AxisLabel& label : axis_labels()) {
        p.drawText(label.rect, Qt::AlignHCenter | Qt::AlignTop, label.text);
    }
    const QRect del = button_rect(kDeleteBand);
    if (!del.isNull()) {
        p.fillRect(del, kButtonFill);
        p.setPen(kBorder);
        p.drawRect(del.adjusted(0, 0, -1, -1));
        draw_tool_icon(p, del.adjusted(3, 3, -3, -3), ToolIcon::Delete);
        // The hover highlight is a translucent white layer over the finished button.
        if (m_hover_id == kDeleteBand) p.fillRect(del, QColor(250, 250, 250, 80));
    }
}
