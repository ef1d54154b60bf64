/*
 * Draws the palette bar and turns drags on it into imaging ranges written to the frame document or
 * to the selected analysis. read_range picks the target, which is the analysis when it has its own
 * palette and otherwise the frame, and records it in m_ana. update_palette_info and
 * update_palette_levelspan_only pass what it read to update_adjust, which sets the strip ends, the
 * levels and the marker positions that paint and the pointer handlers use. A drag goes through
 * drag_to to the write_* methods, which change the target, switch the bar to manual and repaint
 * the picture. Pressing the bottom box calls set_auto, which hands the range back to the frame or
 * analysis.
 */
#include "views/wnd_ir_palette.h"

#include "shell/h_translator.h"
#include "shell/temperature_text.h"
#include "sources/ir_base.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"

#include "palette_band.h"

#include <QCursor>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

Q_LOGGING_CATEGORY(lc_palette_bar, "pyravue.view.palette")

namespace {

// Layout in pixels: the top box takes 0..23, the strip starts at 25, and strip_length() is height
// minus 75. On a 300-pixel bar the strip is 225 rows long, the low box starts at 25+225+2 = 252
// and ends at 276, which is exactly where the bottom box (height minus 24) begins.
constexpr int kBox = 24;
constexpr int kStripTop = 25;
constexpr int kMaxAd = 0xFFFF;
const QColor kDark(7, 16, 23);
const QColor kText(102, 192, 244);
const QColor kOutline(42, 71, 94);

}  // namespace

// Outside any namespace, as the resource initialiser requires.
static void init_palette_strips() { Q_INIT_RESOURCE(pyravue_palette_strips); }

namespace palette_bar {

void strip_range(int coldest, int hottest, int& min_range, int& max_range)
{
    vy::palette_strip_range(coldest, hottest, min_range, max_range);
}

// Row 0 gives max_range and rows further down give lower levels. The product is taken in 64 bits
// so that a full 65535-wide span times a tall strip cannot overflow. With min 15180, max 16458 and
// length 200, yy 50 gives 16458 - 1278*50/200 = 16458 - 319 = 16139.
int level_at(int min_range, int max_range, int yy, int length)
{
    const int span = max_range - min_range;
    return max_range - static_cast<int>(static_cast<int64_t>(span) * yy / length);
}

bool shift_levels(int& low, int& high, int step)
{
    // The step is subtracted because a positive step comes from a downward drag, and lower rows
    // mean lower AD values. For example, low 15500 and high 16139 with step 100 become 15400 and
    // 16039. If either result would leave the range, neither level is changed.
    const int new_low = low - step;
    const int new_high = high - step;
    if (new_low < 0 || new_high < 0 || new_low > kMaxAd || new_high > kMaxAd) {
        return false;
    }
    low = new_low;
    high = new_high;
    return true;
}

QString temp_text(float value, double low, double high)
{
    return temperature_text::reading_whole_above_hundred(value, low, high);
}

QFont fitted_font(QFont font, const QString& text, int width)
{
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > width) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

const QString& BoxText::temperature(float value, double low, double high)
{
    // NaN never compares equal to itself, so without the isnan pair a box with no temperature
    // would rebuild its text on every paint.
    const bool same_value = value == m_value || (std::isnan(value) && std::isnan(m_value));
    if (!m_has_text || !same_value || low != m_low || high != m_high) {
        m_text = temp_text(value, low, high);
        m_value = value;
        m_low = low;
        m_high = high;
        m_has_text = true;
    }
    return m_text;
}

const QFont& BoxText::fitted(const QFont& font, const QString& text, int width)
{
    // The font is searched for again only when the base font, the text or the width changed,
    // because fitted_font measures the text once per pixel step.
    if (!m_has_font || width != m_width || text != m_fitted_text || font != m_base) {
        m_font = fitted_font(font, text, width);
        m_base = font;
        m_fitted_text = text;
        m_width = width;
        m_has_font = true;
    }
    return m_font;
}

}  // namespace palette_bar

WndIRPalette::WndIRPalette(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    init_palette_strips();
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::AllButtons);
    setFlag(ItemAcceptsInputMethod, true);
    // Palette numbers 0..9 map to the resource strips. A number with no entry here is ignored by
    // update_adjust and set_color_index, so the strip already shown stays.
    static const char* const kNames[10] = {"clr_iron", "clr_rainbow", "clr_feather", "clr_gray", "clr_cwfeather",
                                           "clr_iron_reverse", "clr_rainbow_reverse", "clr_feather_reverse",
                                           "clr_gray_reverse", "clr_cwfeather_reverse"};
    for (int i = 0; i < 10; ++i) {
        m_images.insert(i, QStringLiteral(":/images/%1.png").arg(QLatin1String(kNames[i])));
    }
    // Palette 0 is shown until a frame reports its own palette.
    load_image(0);
    // The "Auto" text is translated when painting.
    connect(HTranslator::instance(), &HTranslator::sig_language_changed, this, [this] { update(); });
}

WndIRPalette::~WndIRPalette() = default;

void WndIRPalette::set_ir_wnd(WndIRShow* p_ir_wnd) { m_ir_wnd = p_ir_wnd; }

void* WndIRPalette::frame() const
{
    // Without a show window or a source there is no document. Callers then get null, and
    // read_range returns false.
    return m_ir_wnd != nullptr && m_ir_wnd->source() != nullptr ? m_ir_wnd->source()->get_ir_data() : nullptr;
}

void WndIRPalette::repaint_picture() const
{
    if (m_ir_wnd != nullptr) m_ir_wnd->update();
}

void WndIRPalette::load_image(int palette)
{
    // m_pi is updated even when decoding fails, so a later call for the same number will not retry
    // while m_image stays null.
    const QString path = m_images.value(palette);
    // The strip is decoded once per palette, not at every frame.
    if (path.isEmpty() || (palette == m_pi && !m_image.isNull())) return;
    m_pi = palette;
    if (!m_image.load(path, "PNG")) {
        qCWarning(lc_palette_bar) << "palette strip missing:" << path;
    }
}

// Each row takes the colour the frame's pixels of its AD are painted in, the
// high marker's at the top: the automatic mapping need not be linear. An
// analysis's own palette, or a frame that answers no colours, shows the
// stored strip.
QImage WndIRPalette::painted_strip(int rows) const
{
    // Falls back to the stored strip for an analysis palette, for no frame, for fewer than two
    // rows (which would divide by zero below) and for an empty or inverted range.
    void* doc = frame();
    if (m_ana != nullptr || doc == nullptr || rows < 2 || m_level_span <= m_level) return m_image;
    std::vector<uint16_t> ads(static_cast<size_t>(rows));
    const int64_t span = m_level_span - m_level;
    // Row i reads m_level_span - span*i/(rows-1), so the first row is exactly the high level and
    // the last row exactly the low level. With three rows and levels 15500..16139 this gives
    // 16139, 15820 and 15500.
    for (int i = 0; i < rows; ++i) {
        ads[static_cast<size_t>(i)] = static_cast<uint16_t>(std::clamp<int64_t>(
            m_level_span - span * i / (rows - 1), 0, kMaxAd));
    }
    std::vector<uint32_t> colours(ads.size());
    if (!thermframe_get_colours_of_ad(doc, ads.data(), static_cast<uint32_t>(rows), colours.data())) return m_image;
    QImage strip(1, rows, QImage::Format_RGB32);
    for (int i = 0; i < rows; ++i) strip.setPixel(0, i, colours[static_cast<size_t>(i)]);
    return strip;
}

float WndIRPalette::temp_of(int ad) const
{
    float t = 0.0f;
    // A frame without temperatures (a camera's before its first) shows none.
    if (!thermframe_get_temp_from_ad(frame(), static_cast<uint16_t>(std::max(0, std::min(kMaxAd, ad))), t)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    return t;
}

void WndIRPalette::measuring_range(double& low, double& high) const
{
    low = 1.0;
    high = 0.0;
    if (m_ir_wnd != nullptr && m_ir_wnd->source() != nullptr) m_ir_wnd->source()->measuring_range(low, high);
}

QString WndIRPalette::high_text() const
{
    double low = 1.0, high = 0.0;
    measuring_range(low, high);
    return palette_bar::temp_text(m_level_span_temp, low, high);
}

QString WndIRPalette::low_text() const
{
    double low = 1.0, high = 0.0;
    measuring_range(low, high);
    return palette_bar::temp_text(m_level_temp, low, high);
}

// Reads the range, palette and scene extremes of the analysis with its own
// palette or of the frame; full also re-reads whether the range is automatic:
// imaged once or on every frame (a live camera's frames are), the bar
// follows the frames.
bool WndIRPalette::read_range(bool full, int& low, int& high, int& pal, int& coldest, int& hottest)
{
    void* doc = frame();
    if (doc == nullptr) return false;
    void* ana = nullptr;
    bool own = false;
    std::string alias;
    uint16_t l = 0, h = 0, x = 0, y = 0, ad_min = 0, ad_max = 0;
    float t = 0.0f;
    PALETTE palette = PAL_IRON;
    PaletteType type = PALETTE_TYPE_MANUAL;
    // The analysis branch is taken only if each query succeeds and the analysis reports its own
    // palette. Any failure falls through to the frame. Setting m_ana here also decides where the
    // write_* methods send later drags.
    if (thermframe_get_select_ana(doc, ana) && ana != nullptr && thermframe_ana_has_self_palette(ana, own) && own &&
        thermframe_ana_get_alias(ana, alias)) {
        m_ana = ana;
        m_ana_alias = QString::fromStdString(alias);
        thermframe_ana_get_palette_param(ana, l, h);
        thermframe_ana_get_palette(ana, palette);
        // A partial read leaves m_auto_range alone, so the per-frame refresh cannot undo a manual
        // range the user has just set.
        if (full && thermframe_ana_get_palette_type(ana, type)) m_auto_range = type != PALETTE_TYPE_MANUAL;
        thermframe_ana_get_min_temp(ana, x, y, ad_min, t);
        thermframe_ana_get_max_temp(ana, x, y, ad_max, t);
    } else {
        m_ana = nullptr;
        m_ana_alias.clear();
        thermframe_get_imaging_range(doc, l, h);
        thermframe_get_palette(doc, palette);
        if (full && thermframe_get_palette_type(doc, type)) m_auto_range = type != PALETTE_TYPE_MANUAL;
        thermframe_get_min_temp(doc, x, y, ad_min, t);
        thermframe_get_max_temp(doc, x, y, ad_max, t);
    }
    low = l;
    high = h;
    pal = palette;
    coldest = ad_min;
    hottest = ad_max;
    return true;
}

void WndIRPalette::update_palette_info()
{
    int low = 0, high = 0, pal = 0, coldest = 0, hottest = 0;
    if (!read_range(true, low, high, pal, coldest, hottest)) return;
    emit sig_palette_change_btn(m_ana != nullptr);
    int min_range = 0, max_range = 0;
    palette_bar::strip_range(coldest, hottest, min_range, max_range);
    // A zero at either end counts as no range read. Then only the temperatures are cleared, and
    // only when the frame gives no temperature at all. Otherwise the last range stays as drawn.
    if (low != 0 && high != 0) {
        update_adjust(0, pal, min_range, max_range, low, high, temp_of(low), temp_of(high));
    } else if (std::isnan(temp_of(low))) {
        // A frame without temperatures (a camera found again, before its
        // first frame) shows none, not the ones of the frames before.
        m_level_temp = std::numeric_limits<float>::quiet_NaN();
        m_level_span_temp = std::numeric_limits<float>::quiet_NaN();
        update();
    }
}

void WndIRPalette::update_palette_levelspan_only()
{
    // During a drag the bar owns the levels. Re-reading them from the frame here would make the
    // markers jump under the pointer.
    if (m_dragging) return;
    // A manual range stays where it is; its strip still shows the mapping of
    // the frame now painted.
    if (!m_auto_range) {
        update();
        return;
    }
    int low = 0, high = 0, pal = 0, coldest = 0, hottest = 0;
    if (!read_range(false, low, high, pal, coldest, hottest)) return;
    emit sig_palette_change_btn(m_ana != nullptr);
    int min_range = 0, max_range = 0;
    palette_bar::strip_range(coldest, hottest, min_range, max_range);
    update_adjust(0, pal, min_range, max_range, low, high, temp_of(low), temp_of(high));
}

void WndIRPalette::update_adjust(int n_type, int pi, int n_min_range, int n_max_range, int n_level, int n_level_span,
                                 float f_level_temp, float f_level_span_temp)
{
    (void)n_type;
    // The strip is widened to hold both levels, so neither marker falls outside it. A strip of
    // 15180..16458 with a low level of 15000 starts at 15000.
    m_min_range = std::min(n_min_range, n_level);
    m_max_range = std::max(n_max_range, n_level_span);
    m_level = n_level;
    m_level_span = n_level_span;
    // The ends' temperatures are the picture's even when its range is one
    // value (a scene below the measuring range): the bar never shows others.
    m_level_temp = f_level_temp;
    m_level_span_temp = f_level_span_temp;
    const int span = m_max_range - m_min_range;
    // An empty strip would divide by zero in palette_position, so the old positions and palette
    // stay and only a repaint is asked for.
    if (span <= 0) {
        qCDebug(lc_palette_bar) << " xxxx update_adjust 1 << " << span << m_max_range << m_min_range;
        update();
        return;
    }
    recompute_positions();
    if (m_images.contains(pi)) load_image(pi);
    update();
}

void WndIRPalette::recompute_positions()
{
    m_low_pos = vy::palette_position(m_level, m_min_range, m_max_range);
    m_high_pos = vy::palette_position(m_level_span, m_min_range, m_max_range);
}

void WndIRPalette::set_palette_range(int n_level, int n_level_span, float f_level_temp, float f_level_span_temp)
{
    (void)f_level_temp;
    (void)f_level_span_temp;
    // The temperatures passed in are ignored, so the boxes keep the values from the last
    // update_adjust or drag. The positions are recomputed only when the strip has width.
    m_level = n_level;
    m_level_span = n_level_span;
    if (m_max_range > m_min_range) {
        recompute_positions();
        update();
    } else {
        qCDebug(lc_palette_bar) << " xxxx set_palette_range 2 << " << m_max_range - m_min_range << m_max_range
                                << m_min_range;
    }
}

void WndIRPalette::set_color_index(int n_clr)
{
    if (m_images.contains(n_clr) && n_clr != m_pi) {
        load_image(n_clr);
        update();
    }
}

// --- Writing the range ------------------------------------------------------------------------------

bool WndIRPalette::write_low(int ad)
{
    // The narrowing cast assumes the level is already within 0..65535. The callers take levels
    // from level_at or shift_levels, which keep them in that range.
    const auto value = static_cast<uint16_t>(ad);
    const bool ok = m_ana != nullptr ? thermframe_ana_set_palette_param_min(m_ana, value)
                                     : thermframe_set_low_of_imaging_range(frame(), value);
    // The manual mode is set only when the target accepted the value, so a refused level leaves
    // both the mode and the picture unchanged.
    if (ok) set_manual();
    return ok;
}

bool WndIRPalette::write_high(int ad)
{
    const auto value = static_cast<uint16_t>(ad);
    const bool ok = m_ana != nullptr ? thermframe_ana_set_palette_param_max(m_ana, value)
                                     : thermframe_set_high_of_imaging_range(frame(), value);
    if (ok) set_manual();
    return ok;
}

bool WndIRPalette::write_both(int low, int high)
{
    const auto l = static_cast<uint16_t>(low);
    const auto h = static_cast<uint16_t>(high);
    const bool ok = m_ana != nullptr ? thermframe_ana_set_palette_param(m_ana, l, h)
                                     : thermframe_set_imaging_range(frame(), l, h);
    if (ok) set_manual();
    return ok;
}

// A range set by hand: the bar says so and the picture follows it.
void WndIRPalette::set_manual()
{
    m_auto_range = false;
    repaint_picture();
}

void WndIRPalette::set_auto()
{
    if (m_ir_wnd == nullptr) return;
    // A still picture is ranged once; the frames of a camera or recording keep
    // being ranged to their own extremes.
    const IRBase* source = m_ir_wnd->source();
    // A source of type 1, or no source at all, is ranged once. Any other source asks the frame to
    // range every frame. An analysis has a single auto call.
    const bool still = source == nullptr || source->ir_type() == 1;
    const bool ok = m_ana != nullptr ? thermframe_ana_auto_palette(m_ana)
                                     : thermframe_set_palette_type(frame(), still ? PALETTE_TYPE_AUTO_ONCE
                                                                                  : PALETTE_TYPE_AUTO_EVERY_FRAME);
    if (ok) repaint_picture();
    // Re-reading the range right away moves the markers to the range the target has just computed.
    // m_auto_range is set afterwards, which overrides whatever palette type that read found.
    update_palette_info();
    m_auto_range = true;
}

// --- Pointer -------------------------------------------------------------------------------------------

void WndIRPalette::geometryChanged(const QRectF& new_geometry, const QRectF& old_geometry)
{
    QQuickPaintedItem::geometryChanged(new_geometry, old_geometry);
    update();
}

void WndIRPalette::hoverMoveEvent(QHoverEvent* event)
{
    const float length = static_cast<float>(strip_length());
    const float yy = static_cast<float>(event->pos().y() - kStripTop);
    int part = kPartNone;
    // The high marker is tested first, so when both markers are within 5 pixels of the pointer the
    // high one is grabbed. Positions are fractions of the strip length, and the high marker is the
    // one nearer the top.
    if (std::fabs(yy - m_high_pos * length) < 5.0f) part = kPartHigh;
    else if (std::fabs(yy - m_low_pos * length) < 5.0f) part = kPartLow;
    else if (yy > m_high_pos * length && yy < m_low_pos * length) part = kPartBoth;
    // The part is frozen while dragging, so moving past the other marker does not switch which one
    // is being dragged.
    if (!m_dragging) m_drag_part = part;
    const Qt::CursorShape shape =
        part == kPartNone ? Qt::ArrowCursor : part == kPartBoth ? Qt::SizeAllCursor : Qt::SizeVerCursor;
    if (shape != m_cursor_shape) {
        m_cursor_shape = shape;
        setCursor(shape);
    }
}

void WndIRPalette::mousePressEvent(QMouseEvent* event)
{
    const int y = event->pos().y();
    const int bottom = static_cast<int>(height());
    // Everything above the bottom box starts a drag, the top box included. drag_to then does
    // nothing unless the hover found a part.
    if (y <= bottom - kBox) {
        // A press without a hover before it (touch, tests) finds its part here.
        QHoverEvent hover(QEvent::HoverMove, event->localPos(), event->localPos());
        hoverMoveEvent(&hover);
        m_last_x = event->pos().x();
        m_last_y = y;
        m_dragging = true;
    } else {
        set_auto();
    }
    event->accept();
}

void WndIRPalette::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    event->accept();
}

void WndIRPalette::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || m_ir_wnd == nullptr) return;
    drag_to(event->pos().y());
    update();
}

void WndIRPalette::drag_to(int y)
{
    const int length = strip_length();
    const int span = m_max_range - m_min_range;
    // A zero span would make every row map to the same level.
    if (length <= 0 || span == 0) return;
    const int yy = y - kStripTop;
    const float lf = static_cast<float>(length);
    switch (m_drag_part) {
    // A level the frame refuses (one that would meet the other end) leaves
    // the bar as it was.
    case kPartHigh:
        // The high marker stays below the strip top and at least 5 pixels above the low marker.
        // The low case mirrors this at the bottom.
        if (yy > 0 && yy < m_low_pos * lf - 5.0f) {
            const int level = palette_bar::level_at(m_min_range, m_max_range, yy, length);
            if (write_high(level)) {
                m_level_span = level;
                m_high_pos = static_cast<float>(yy) / lf;
                m_level_span_temp = temp_of(level);
            }
        }
        break;
    case kPartLow:
        if (yy < length && yy > m_high_pos * lf + 5.0f) {
            const int level = palette_bar::level_at(m_min_range, m_max_range, yy, length);
            if (write_low(level)) {
                m_level = level;
                m_low_pos = static_cast<float>(yy) / lf;
                m_level_temp = temp_of(level);
            }
        }
        break;
    case kPartBoth: {
        const int dy = y - m_last_y;
        // A band move is refused outright if it would take the high marker above the strip or the
        // low marker past its end. m_last_y is then not updated, so the next move measures from
        // the same point.
        if (static_cast<int>(m_high_pos * lf + dy + 0.5f) < 0 || static_cast<int>(m_low_pos * lf + dy + 0.5f) >= length) {
            break;
        }
        const double exact = static_cast<double>(span) * dy / length;
        // The AD step is rounded away from zero. For example, span 1278, length 200 and dy 3 give
        // an exact step of 19.17, which becomes 19.
        const int d = static_cast<int>(dy > 0 ? std::trunc(exact + 0.5) : std::trunc(exact - 0.5));
        // Moves worth less than one AD on a narrow range still slide the markers by their pixel
        // distance, without writing the range. For example, span 50, length 400 and dy 3 give
        // 0.375, which rounds to 0.
        if (std::abs(d) < 1 && std::abs(dy) > 1) {
            m_high_pos += static_cast<float>(dy) / lf;
            m_low_pos += static_cast<float>(dy) / lf;
        } else {
            int low = m_level;
            int high = m_level_span;
            // The frame is written only after both shifted levels fit in 16 bits, and the bar
            // follows only if the write succeeded.
            if (palette_bar::shift_levels(low, high, d) && write_both(low, high)) {
                m_level = low;
                m_level_span = high;
                recompute_positions();
                m_level_temp = temp_of(m_level);
                m_level_span_temp = temp_of(m_level_span);
            }
        }
        m_last_x = 0;
        m_last_y = y;
        break;
    }
    default:
        break;
    }
}

// --- Painting ------------------------------------------------------------------------------------------

void WndIRPalette::paint(QPainter* painter)
{
    QPainter& p = *painter;
    const int w = static_cast<int>(width());
    const int h = static_cast<int>(height());
    const int length = strip_length();
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    auto box = [&](const QRect& rect, palette_bar::BoxText& made, const QString& text) {
        p.fillRect(rect, kDark);
        p.setPen(kDark);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        p.setPen(kText);
        p.setFont(made.fitted(font, text, rect.width() - 2));
        p.drawText(rect, Qt::AlignCenter, text);
        p.setFont(font);
    };
    double low = 1.0, high = 0.0;
    measuring_range(low, high);
    box(QRect(0, 0, w, kBox), m_boxes[0], m_boxes[0].temperature(m_level_span_temp, low, high));
    if (length > 0) {
        p.fillRect(QRect(0, kStripTop, w, length), kDark);
        // An automatic range is re-placed at every paint, because each frame can move the levels.
        // A manual range keeps the positions its drag left.
        if (m_auto_range || std::isnan(m_low_pos) || std::isnan(m_high_pos)) {
            if (m_max_range - m_min_range <= 0) {
                qCDebug(lc_palette_bar) << " xxxx draw_palette_rect 3<< ";
            } else {
                recompute_positions();
            }
        }
        int top = 0, rows = 0;
        vy::palette_band_rows(m_low_pos, m_high_pos, length, top, rows);
        // A bar without temperatures (no frame) shows no levels.
        const bool levels = !std::isnan(m_level_temp) && !std::isnan(m_level_span_temp);
        // The palette is drawn only between the markers, inset by 2 pixels and outlined. It
        // stretches whatever image painted_strip returns to the rows computed.
        if (levels && m_max_range - m_min_range > 0 && !m_image.isNull()) {
            p.drawImage(QRect(2, kStripTop + top, w - 4, rows), painted_strip(rows));
            p.setPen(kOutline);
            p.drawRect(QRect(1, kStripTop + top, w - 3, rows));
        }
    }
    const int low_top = kStripTop + std::max(0, length) + 2;
    box(QRect(0, low_top, w, kBox), m_boxes[1], m_boxes[1].temperature(m_level_temp, low, high));
    // The bottom box names the imaging the picture has; pressed, it ranges
    // the picture automatically.
    const QString auto_text = m_ana != nullptr && !m_ana_alias.isEmpty() ? m_ana_alias
                              : m_auto_range                             ? tr("Auto")
                                                                         : tr("手动");
    box(QRect(0, h - kBox, w, kBox), m_boxes[2], auto_text);
    p.setPen(kDark);
    // A dark line down the right edge separates the bar from whatever lies next to it.
    p.drawLine(w - 1, 0, w - 1, h);
}
