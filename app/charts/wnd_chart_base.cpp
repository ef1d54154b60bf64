/*
 * Renders the shared frame of a Qt Quick chart: title, y and x axes with ticks and labels, grid, a
 * horizontal zoom window with its scroll bar, and hover and drag handling. Subclasses supply the
 * data, hover tips, bottom strip and empty-chart text through virtual hooks. Layout numbers come
 * from the item size, the bottom strip height and the widest y label. geometryChanged shows the
 * needed order: y step, then y ticks (which set the label width that plot_width reads), then x
 * step, x ticks and scroll bar. paint draws the title, fills the plot in an offscreen image, and
 * then draws the axes and the strips over it.
 */
#include "charts/wnd_chart_base.h"

#include "charts/axis_label.h"
#include "charts/chart_source.h"
#include "shell/h_translator.h"
#include "sources/absolute_zero.h"
#include "sources/handle_ids.h"
#include "sources/ir_base.h"
#include "sources/unit_conversion.h"
#include "views/wnd_ir_show.h"

#include <QFontMetrics>
#include <QHoverEvent>
#include <QImage>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <limits>

// Category for the log lines written when an axis limit is refused.
Q_LOGGING_CATEGORY(lc_chart, "pyravue.chart")

namespace {

// Series colours as 0xRRGGBB values; chart_colour wraps any series index onto this table.
const QRgb kChartColours[13] = {0x02F1FF, 0xF7F058, 0x9D369C, 0xFE8A8A, 0xF44F1F, 0x6EE1F4, 0x01FDDA,
                                0xB0C4DE, 0xDE9E8E, 0xFC9FEF, 0xE0E0E0, 0x8DCEF8, 0x87CEFA};

}  // namespace

const QColor WndChartBase::kClrBackground(7, 16, 23);
const QColor WndChartBase::kClrGrid(42, 71, 94);
const QColor WndChartBase::kClrAxis(62, 142, 194);
const QColor WndChartBase::kClrTitle(102, 192, 244);

QColor WndChartBase::chart_colour(int n)
{
    // Double modulo so negative n still lands in 0..12: n = -1 gives -1 % 13 = -1, then (-1 + 13)
    // % 13 = 12.
    const int i = ((n % 13) + 13) % 13;
    return QColor(kChartColours[i]);
}

WndChartBase::WndChartBase(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    // Hover events let the hover index and tooltips follow the pointer with no button held.
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::AllButtons);
    setFlag(ItemAcceptsInputMethod, true);
    m_font_axis.setPixelSize(12);
    m_font_title.setPixelSize(12);
    // A language switch lets the subclass retranslate its texts and then repaints.
    connect(HTranslator::instance(), &HTranslator::sig_language_changed, this, &WndChartBase::slot_language_changed);
}

WndChartBase::~WndChartBase()
{
    // An id of 0 means start_refresh_timer never started a timer.
    if (mn_timer_id != 0) {
        killTimer(mn_timer_id);
    }
}

// --- Geometry --------------------------------------------------------------------

int WndChartBase::plot_height() const
{
    // Example: height 300, bottom strip 40, zoomed: 300 - 56 - 40 - 10 = 194 px; the 10 px go to
    // the scroll bar under the plot.
    return item_height() - 56 - mn_bottom_height - (mb_zoomed ? 10 : 0);
}

// Example: width 400 with 20-px y labels gives 400 - 33 - 20 = 347 px.
int WndChartBase::plot_width() const { return item_width() - 33 - mn_axis_y_label_width; }

QRect WndChartBase::plot_rect() const
{
    // The plot starts right of the y labels and below the title row; the extra pixel takes in the
    // border lines at right and bottom.
    return QRect(mn_axis_y_label_width + 24, 29, plot_width() + 1, plot_height() + 1);
}

QRect WndChartBase::title_rect() const
{
    // Width is clamped to 0 when the right margin is wider than the item.
    return QRect(8, 3, std::max(0, item_width() - 8 - mn_title_right_margin), 26);
}

bool WndChartBase::is_title_elided() const
{
    // When true, handle_move shows the whole title as a tooltip.
    return QFontMetrics(m_font_title).horizontalAdvance(title()) > title_rect().width();
}

void WndChartBase::set_title_right_margin(int n_margin)
{
    // Negative margins count as 0; an unchanged value neither repaints nor emits.
    n_margin = std::max(0, n_margin);
    if (n_margin != mn_title_right_margin) {
        mn_title_right_margin = n_margin;
        update();
        emit sig_title_right_margin_changed();
    }
}

QRect WndChartBase::axis_x_rect() const
{
    // When zoomed, the x axis strip moves 10 px down below the scroll bar.
    return QRect(mn_axis_y_label_width + 24, 30 + plot_height() + (mb_zoomed ? 10 : 0), plot_width(), 14);
}

QRect WndChartBase::bottom_rect() const
{
    // The bottom strip spans the full width and takes the last mn_bottom_height + 14 px.
    return QRect(0, item_height() - 14 - mn_bottom_height, item_width(), mn_bottom_height + 14);
}

// --- Axes ------------------------------------------------------------------------

void WndChartBase::calc_axis_x_step()
{
    // While the item is too small, the previous step and pixel pitch stay.
    if (item_width() < 10 || item_height() < 10 || plot_width() < 1) {
        return;
    }
    // A zoomed chart spaces ticks over the visible window, not over the whole x range.
    const double range = mb_zoomed ? static_cast<double>(mf_view_x_max) - mf_view_x_min
                                   : static_cast<double>(mf_axis_x_max) - mf_axis_x_min;
    float step = mf_axis_x_step;
    int step_px = 0;
    // The current step and pitch are passed in as the starting values and are replaced only when
    // search_step reports success.
    if (ChartAxis::search_step(range, plot_width(), 39, 101, 0.0001, step, step_px)) {
        mf_axis_x_step = step;
        mf_axis_x_step_px = static_cast<float>(step_px);
    }
}

void WndChartBase::first_axis_x_tick(float& value, int& offset) const
{
    float f_offset = 0.0f;
    // Ticks begin at the window start when zoomed, else at the axis minimum.
    ChartAxis::first_tick(mb_zoomed ? mf_view_x_min : mf_axis_x_min, mf_axis_x_step, mf_axis_x_step_px, value,
                          f_offset);
    // The pixel offset is truncated toward zero.
    offset = static_cast<int>(f_offset);
}

void WndChartBase::build_axis_x_ticks()
{
    m_list_axis_x = ChartAxis::x_ticks(mb_zoomed ? mf_view_x_min : mf_axis_x_min,
                                       mb_zoomed ? mf_view_x_max : mf_axis_x_max, mf_axis_x_step,
                                       mf_axis_x_step_px);
}

void WndChartBase::calc_axis_y_step()
{
    if (item_width() < 10 || item_height() < 10 || plot_height() < 1) {
        return;
    }
    float step = mf_axis_y_step;
    int step_px = mn_axis_y_step_px;
    // The y axis has no zoom, so its step always covers the full y range.
    if (ChartAxis::search_step(static_cast<double>(mf_axis_y_max) - mf_axis_y_min, plot_height(), 19, 51, 1e-6,
                               step, step_px)) {
        mf_axis_y_step = step;
        mn_axis_y_step_px = step_px;
    }
}

void WndChartBase::build_axis_y_ticks()
{
    // The label width found here feeds plot_width and plot_rect; an empty tick list makes it 0.
    m_list_axis_y = ChartAxis::y_ticks(mf_axis_y_min, mf_axis_y_max, mf_axis_y_step, mn_axis_y_step_px);
    const QFontMetrics metrics(m_font_axis);
    int widest = 0;
    for (const AxisTick& tick : m_list_axis_y) {
        widest = std::max(widest, metrics.horizontalAdvance(tick.str_label));
    }
    mn_axis_y_label_width = widest;
}

void WndChartBase::calc_scroll_bar()
{
    if (!mb_zoomed) {
        return;
    }
    // The scroll track is 4 px shorter than plot_width, leaving room for the handle's 2-px inset
    // on each side.
    const int track = item_width() - 37 - mn_axis_y_label_width;
    const double range = static_cast<double>(mf_axis_x_max) - mf_axis_x_min;
    const double view = static_cast<double>(mf_view_x_max) - mf_view_x_min;
    // For an empty or NaN range, the handle takes its minimum length at the start.
    if (track <= 0 || !(range > 0.0)) {
        mn_scroll_len = 17;
        mn_scroll_pos = 0;
        return;
    }
    // Example: range 0..100, view 30..55, track 300: the length is 0.25 * 300 = 75; slack is 75;
    // the position is 225 * (30 / 75) = 90.
    mn_scroll_len = std::max(17, static_cast<int>(std::min(1.0, view / range) * track));
    const double slack = range - view;
    mn_scroll_pos = slack > 0.0 ? static_cast<int>((track - mn_scroll_len) * (mf_view_x_min / slack)) : 0;
    // Keeps the handle between 0 and the end of the track.
    mn_scroll_pos = std::max(0, std::min(mn_scroll_pos, std::max(0, track - mn_scroll_len)));
}

int WndChartBase::x_index_at(const QPoint& pos) const
{
    // With no pixel pitch or a non-finite step, no index can be computed.
    if (!(mf_axis_x_step_px > 0.0f) || !std::isfinite(mf_axis_x_step)) {
        return -1;
    }
    // Pixel offset from the plot's left edge, times units per pixel, plus the range start; +0.5
    // rounds. Example: labels 20, x 145, step 2 per 40 px: (145 - 45) * 2 / 40 = 5, giving 5.5,
    // which becomes 5.
    const double index = (pos.x() - mn_axis_y_label_width - 25) * static_cast<double>(mf_axis_x_step) /
                             mf_axis_x_step_px +
                         (mb_zoomed ? mf_view_x_min : mf_axis_x_min) + 0.5;
    // Bounds the value so the int cast cannot overflow; NaN also fails this test.
    if (!(index > -1e9 && index < 1e9)) {
        return -1;
    }
    return static_cast<int>(index);
}

bool WndChartBase::hit_test_x_index(const QPoint& pos)
{
    // This threshold is one pixel below the plot's bottom edge, so points in the axis, scroll or
    // bottom strips set no hover index.
    if (pos.y() > item_height() - 26 - mn_bottom_height - (mb_zoomed ? 10 : 0)) {
        return false;
    }
    const int index = x_index_at(pos);
    // Returns true only for a new, non-negative index, so callers tip and repaint only on a
    // change.
    if (index == mn_hover_index || index < 0) {
        return false;
    }
    mn_hover_index = index;
    return true;
}

void WndChartBase::clamp_view()
{
    // A window past one end slides back with its width kept. Example: axis 0..20, view -3..7
    // becomes 0..10.
    if (mf_view_x_min < mf_axis_x_min) {
        mf_view_x_max += mf_axis_x_min - mf_view_x_min;
        mf_view_x_min = mf_axis_x_min;
    } else if (mf_view_x_max > mf_axis_x_max) {
        mf_view_x_min -= mf_view_x_max - mf_axis_x_max;
        mf_view_x_max = mf_axis_x_max;
    }
    // These clamps trim a window wider than the range itself: -3..25 slides to 0..28, then trims
    // to 0..20.
    mf_view_x_min = std::max(mf_axis_x_min, mf_view_x_min);
    mf_view_x_max = std::min(mf_axis_x_max, mf_view_x_max);
}

void WndChartBase::shift_view(float d_min, float d_max)
{
    // Panning passes equal deltas; unequal ones would also resize the window.
    mf_view_x_min += d_min;
    mf_view_x_max += d_max;
    clamp_view();
}

void WndChartBase::update_axis_x()
{
    // The ticks are rebuilt from the current step; no new step is searched here.
    build_axis_x_ticks();
    calc_scroll_bar();
    update();
}

QString WndChartBase::get_ana_alias(int n_ana_id) const
{
    // Maps the analysis id to its handle, then to that handle's alias.
    return chart_source::alias_of(analysis_ids().handle_of(n_ana_id));
}

void WndChartBase::update_axis_y()
{
    // The step comes first, because the ticks and the label width both depend on it.
    calc_axis_y_step();
    build_axis_y_ticks();
    update();
}

void WndChartBase::set_ir_wnd(WndIRShow* p_ir_wnd)
{
    // Setting the same view again does not attach a second time.
    if (mp_ir_wnd == p_ir_wnd) {
        return;
    }
    mp_ir_wnd = p_ir_wnd;
    attach_to_view(p_ir_wnd);
}

int WndChartBase::temperature_unit() const
{
    const IRBase* source = mp_ir_wnd != nullptr ? mp_ir_wnd->source() : nullptr;
    // Celsius when there is no view or no source.
    return source != nullptr ? source->temperature_unit() : TEMP_UNIT_CELSIUS;
}

QString WndChartBase::title() const
{
    // The Fahrenheit title is used only when one is set and the unit is Fahrenheit.
    return !m_str_title_fahrenheit.isEmpty() && temperature_unit() == TEMP_UNIT_FAHRENHEIT ? m_str_title_fahrenheit
                                                                                         : m_str_title;
}

void WndChartBase::follow_unit(TemperatureUnit from, TemperatureUnit to)
{
    if (from == to) return;
    const auto convert = [from, to](float& value) { value = unit_conversion::temperature(value, from, to); };
    // Only the axis that carries temperatures is converted; on x the zoom window is converted too,
    // so it keeps showing the same temperatures.
    if (temperatures_on_x()) {
        for (float* value : {&mf_axis_x_min, &mf_axis_x_max, &mf_view_x_min, &mf_view_x_max}) convert(*value);
        calc_axis_x_step();
        build_axis_x_ticks();
    } else {
        convert(mf_axis_y_min);
        convert(mf_axis_y_max);
        calc_axis_y_step();
        build_axis_y_ticks();
    }
    // Listeners reread the limits, which now hold numbers in the new unit.
    emit sig_update_temp_range();
    update();
}

void WndChartBase::measuring_range(double& low, double& high) const
{
    // low > high stands for an unknown range unless a source overwrites it.
    low = 1.0;
    high = 0.0;
    const IRBase* source = mp_ir_wnd != nullptr ? mp_ir_wnd->source() : nullptr;
    if (source != nullptr) source->measuring_range(low, high);
}

QString WndChartBase::reading_text(float value) const
{
    double low = 0.0, high = 0.0;
    measuring_range(low, high);
    return ChartAxis::temp_text(value, low, high);
}

QString WndChartBase::reading_text(float value, TemperatureUnit unit) const
{
    // Same unknown-range sentinel; with a source, the range is taken from its IR data in the given
    // unit.
    double low = 1.0, high = 0.0;
    const IRBase* source = mp_ir_wnd != nullptr ? mp_ir_wnd->source() : nullptr;
    if (source != nullptr) IRBase::measuring_range_of(source->get_ir_data(), unit, low, high);
    return ChartAxis::temp_text(value, low, high);
}

bool WndChartBase::take_axis_limit(float value, bool axis_y, float& limit)
{
    const char* axis = axis_y ? "y" : "x";
    // Checks run in this order: finite, then absolute zero on the temperature axis, then the
    // 0..100 bound on a percentage y axis. A refusal leaves the limit unchanged.
    if (!std::isfinite(value)) {
        qCWarning(lc_chart) << "axis" << axis << "limit refused: not a finite number";
        return false;
    }
    const bool temperature_axis = axis_y ? !temperatures_on_x() : temperatures_on_x();
    // -1 marks an axis without temperatures, which skips the absolute-zero test; temperature_unit
    // may also return -1 itself.
    const int unit = temperature_axis ? temperature_unit() : -1;
    if (unit >= 0 && !absolute_zero::allows(value, static_cast<TemperatureUnit>(unit))) {
        qCWarning(lc_chart) << "axis" << axis << "limit" << value << "refused: below absolute zero in unit" << unit;
        return false;
    }
    if (axis_y && percentages_on_y() && (value < 0.0f || value > 100.0f)) {
        qCWarning(lc_chart) << "axis y limit" << value << "refused: a percentage outside 0 to 100";
        return false;
    }
    limit = value;
    return true;
}

bool WndChartBase::take_axis_limit(const QString& text, bool axis_y, float& limit)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // A limit is kept as a float: a number beyond its range is none.
    if (!ok || !(std::fabs(value) <= std::numeric_limits<float>::max())) {
        // Only the first 40 characters of the text are logged.
        qCWarning(lc_chart) << "axis" << (axis_y ? "y" : "x") << "limit refused: not a number:" << text.left(40);
        return false;
    }
    return take_axis_limit(static_cast<float>(value), axis_y, limit);
}

bool WndChartBase::start_refresh_timer()
{
    // Only one timer is ever started; later calls keep it and still return true.
    if (mn_timer_id == 0) {
        mn_timer_id = startTimer(200, Qt::CoarseTimer);
    }
    return true;
}

void WndChartBase::slot_language_changed()
{
    update_language();
    update();
}

// --- Events ----------------------------------------------------------------------

void WndChartBase::timerEvent(QTimerEvent* event)
{
    // Timers with other ids are ignored here.
    if (event->timerId() == mn_timer_id) {
        on_refresh_timer();
    }
}

void WndChartBase::mousePressEvent(QMouseEvent* event)
{
    // Only a zoomed chart can be dragged: a press in the plot starts state 1 (pan the data), a
    // press in the 10-px track starts state 2 (drag the handle).
    if (mb_zoomed) {
        const QPoint pos = event->pos();
        const QRect handle_track(mn_axis_y_label_width + 24, item_height() - 26 - mn_bottom_height - 10, plot_width(),
                                 10);
        if (plot_rect().contains(pos)) {
            mn_drag_state = 1;
        } else if (handle_track.contains(pos)) {
            mn_drag_state = 2;
        }
        // The press point is where the first move measures from.
        m_pt_last = pos;
    }
    event->accept();
}

void WndChartBase::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends either drag.
    mn_drag_state = 0;
    event->accept();
}

void WndChartBase::mouseMoveEvent(QMouseEvent* event) { handle_move(event->pos()); }

void WndChartBase::hoverEnterEvent(QHoverEvent* event) { handle_move(event->pos()); }

void WndChartBase::hoverMoveEvent(QHoverEvent* event) { handle_move(event->pos()); }

// The cursor line goes with the readout: nothing is pointed at.
void WndChartBase::hoverLeaveEvent(QHoverEvent* event)
{
    (void)event;
    // An empty text tells the listener to hide the tooltip.
    emit sig_show_tooltip(QString(), 0, 0);
    if (mn_hover_index >= 0) {
        mn_hover_index = -1;
        update();
    }
}

void WndChartBase::handle_move(const QPoint& pos)
{
    if (mn_drag_state == 1 || mn_drag_state == 2) {
        double shift = 0.0;
        if (mn_drag_state == 1) {
            if (mf_axis_x_step_px > 0.0f) {
                // Content follows the mouse, so the window moves the other way. Example: step 5
                // per 50 px, a drag 20 px left gives +2 units.
                shift = (m_pt_last.x() - pos.x()) * static_cast<double>(mf_axis_x_step) / mf_axis_x_step_px;
            }
        } else {
            const int track = item_width() - 37 - mn_axis_y_label_width - mn_scroll_len;
            const double slack = (static_cast<double>(mf_axis_x_max) - mf_axis_x_min) -
                                 (static_cast<double>(mf_view_x_max) - mf_view_x_min);
            if (track > 0) {
                // The handle's free travel spans the whole slack. Example: slack 75, track 225, a
                // 30-px move gives 10 units.
                shift = (pos.x() - m_pt_last.x()) * slack / track;
            }
        }
        // A non-finite shift is skipped, but the ticks and scroll bar are still rebuilt.
        if (std::isfinite(shift)) {
            shift_view(static_cast<float>(shift), static_cast<float>(shift));
        }
        build_axis_x_ticks();
        calc_scroll_bar();
        update();
        // Each move is measured from the previous one, not from the press.
        m_pt_last = pos;
        return;
    }
    if (title_rect().contains(pos) && is_title_elided()) {
        const QPointF scene = mapToScene(pos);
        // Remembered so the tip is cleared once, when the pointer leaves the title.
        mb_title_tip = true;
        emit sig_show_tooltip(title(), static_cast<int>(scene.x()), static_cast<int>(scene.y()));
        return;
    }
    if (mb_title_tip) {
        mb_title_tip = false;
        emit sig_show_tooltip(QString(), 0, 0);
    }
    // The subclass tip and a repaint happen only when the hover index changes.
    if (hit_test_x_index(pos)) {
        show_hover_tooltip(pos, mn_hover_index);
        update();
    }
}

void WndChartBase::geometryChanged(const QRectF& new_geometry, const QRectF& old_geometry)
{
    // The y axis goes first, because its label width decides the plot width used by the x step.
    QQuickPaintedItem::geometryChanged(new_geometry, old_geometry);
    calc_axis_y_step();
    build_axis_y_ticks();
    calc_axis_x_step();
    build_axis_x_ticks();
    calc_scroll_bar();
}

// --- Painting --------------------------------------------------------------------

void WndChartBase::paint(QPainter* painter)
{
    const int w = item_width();
    const int h = item_height();
    // Below this size nothing is drawn, not even the title.
    if (w < 60 || h < 60 || plot_width() < 1 || plot_height() < 1) {
        return;
    }
    // Rebuilt on each paint, so drawn_texts reflects only the last paint.
    m_drawn_texts.clear();
    painter->setFont(m_font_title);
    painter->setPen(kClrTitle);
    const QRect title = title_rect();
    draw_text(painter, title, Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(m_font_title).elidedText(this->title(), Qt::ElideRight, title.width()));

    const QRect plot = plot_rect();
    const QString nothing = nothing_to_show();
    if (!nothing.isEmpty()) {
        // No axes of a range that belongs to nothing: the chart says why it is
        // empty in the whole room under its title (a short chart's plot is a
        // strip); a reason taller than the room stands on one elided line.
        const QRect room(8, title.bottom() + 1, w - 16, h - title.bottom() - 5);
        painter->fillRect(room, kClrBackground);
        painter->setFont(m_font_axis);
        painter->setPen(kClrTitle);
        const QFontMetrics metrics(m_font_axis);
        if (metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, nothing).height() <= room.height()) {
            draw_text(painter, room, Qt::AlignCenter | Qt::TextWordWrap, nothing);
        } else {
            draw_text(painter, room, Qt::AlignCenter, metrics.elidedText(nothing, Qt::ElideRight, room.width()));
        }
        return;
    }
    // The plot is painted at a local origin, so subclasses draw at 0,0. The inner scope ends that
    // painter before the image is used.
    QImage image(plot.size(), QImage::Format_RGB32);
    {
        QPainter p(&image);
        p.setFont(m_font_axis);
        const QRect r(0, 0, plot.width(), plot.height());
        draw_grid(&p, r);
        draw_chart_data(&p, r);
    }
    painter->drawImage(plot.topLeft(), image);

    // The axes are drawn after the image so they lie over its edges.
    painter->setFont(m_font_axis);
    draw_axis_y(painter);
    draw_scroll_bar(painter);
    draw_axis_x(painter, axis_x_rect());
    draw_bottom_area(painter, bottom_rect());
}

void WndChartBase::draw_text(QPainter* painter, const QRect& r, int flags, const QString& text) const
{
    QRect drawn;
    // Qt reports the rectangle the glyphs took; the painter's transform maps it into item
    // coordinates.
    painter->drawText(r, flags, text, &drawn);
    m_drawn_texts.append({painter->transform().mapRect(drawn), text});
}

void WndChartBase::draw_grid(QPainter* painter, const QRect& r) const
{
    painter->fillRect(r, kClrBackground);
    painter->setPen(QPen(kClrGrid, 1, Qt::DotLine));
    for (const AxisTick& tick : m_list_axis_y) {
        // Y offsets count up from the bottom. Offset 0 is the axis itself, and lines at the top
        // are skipped because a solid border is drawn there.
        const int y = r.bottom() - tick.n_offset;
        if (tick.n_offset != 0 && y > r.top()) {
            painter->drawLine(r.left(), y, r.right(), y);
        }
    }
    for (const AxisTick& tick : m_list_axis_x) {
        const int x = r.left() + tick.n_offset;
        if (tick.n_offset != 0 && x < r.right()) {
            painter->drawLine(x, r.top(), x, r.bottom());
        }
    }
    painter->setPen(QPen(kClrGrid, 1, Qt::SolidLine));
    // Solid top and right borders; the left and bottom edges are the axes.
    painter->drawLine(r.topLeft(), r.topRight());
    painter->drawLine(r.topRight(), r.bottomRight());
}

void WndChartBase::draw_axis_y(QPainter* painter) const
{
    const int right = mn_axis_y_label_width + 24;
    const int bottom = 29 + plot_height();
    painter->setPen(kClrAxis);
    painter->drawLine(right, 30, right, bottom);
    // Minor ticks fall at thirds of a step, two above each major tick, and stop at the plot top.
    const int minor = mn_axis_y_step_px / 3;
    for (const AxisTick& tick : m_list_axis_y) {
        const int y = bottom - tick.n_offset;
        painter->drawLine(right - 7, y, right, y);
        for (int k = 1; k <= 2 && minor > 0; ++k) {
            const int ym = y - k * minor;
            if (ym < 30) break;
            painter->drawLine(right - 3, ym, right, ym);
        }
        // Labels sit right-aligned in a 12-px box centred on the tick, 11 px left of the axis.
        draw_text(painter, QRect(right - 11 - mn_axis_y_label_width, y - 6, mn_axis_y_label_width, 12),
                  Qt::AlignRight | Qt::AlignVCenter, tick.str_label);
    }
}

void WndChartBase::draw_axis_x(QPainter* painter, const QRect& strip)
{
    painter->setPen(kClrAxis);
    painter->drawLine(strip.left(), strip.top(), strip.right(), strip.top());
    // Minor ticks fall at fifths of a step; up to four follow each major tick within the strip.
    const int minor = static_cast<int>(mf_axis_x_step_px / 5);
    // Every stride-th tick is labelled, so that the labels keep apart.
    const QFontMetrics metrics(painter->font());
    int widest = 0;
    int pitch = 0;
    for (int i = 0; i < m_list_axis_x.size(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(m_list_axis_x[i].str_label));
        const int gap = i > 0 ? m_list_axis_x[i].n_offset - m_list_axis_x[i - 1].n_offset : 0;
        if (gap > 0 && (pitch == 0 || gap < pitch)) pitch = gap;
    }
    // The stride is the ceiling of (widest + 6) / pitch, where pitch is the smallest positive gap.
    // Example: widest 40, pitch 20: 65 / 20 = 3, so every third tick gets a label.
    const int stride = pitch > 0 ? std::max(1, (widest + 6 + pitch - 1) / pitch) : 1;
    for (int i = 0; i < m_list_axis_x.size(); ++i) {
        const AxisTick& tick = m_list_axis_x[i];
        const int x = strip.left() + tick.n_offset;
        painter->drawLine(x, strip.top(), x, strip.top() + 7);
        for (int k = 1; k <= 4 && minor > 0; ++k) {
            if (x + k * minor > strip.right()) break;
            painter->drawLine(x + k * minor, strip.top(), x + k * minor, strip.top() + 3);
        }
        // Only the first major tick also gets minor ticks to its left, filling the space before
        // it.
        for (int k = 1; i == 0 && k <= 4 && minor > 0; ++k) {
            if (x - k * minor < strip.left()) break;
            painter->drawLine(x - k * minor, strip.top(), x - k * minor, strip.top() + 3);
        }
        if (mb_show_x_label && i % stride == 0) {
            const int width = metrics.horizontalAdvance(tick.str_label) + 2;
            // The box is the label width plus 2, handed to axis_label_box with the item width,
            // just below the major tick.
            draw_text(painter, axis_label_box(x, width, 0, item_width(), strip.top() + 7, 14),
                      Qt::AlignHCenter | Qt::AlignTop, tick.str_label);
        }
    }
}

void WndChartBase::draw_scroll_bar(QPainter* painter) const
{
    if (!mb_zoomed) {
        return;
    }
    // The scroll bar frame sits over the plot's bottom row, in the 10 px that plot_height leaves
    // free when zoomed.
    const QRect strip(mn_axis_y_label_width + 24, 30 + plot_height() - 1, plot_width(), 10);
    painter->setPen(kClrAxis);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(strip);
    // The handle is inset 2 px in the frame and offset by the computed scroll position.
    const QRect handle(strip.left() + mn_scroll_pos + 2, strip.top() + 2, mn_scroll_len, strip.height() - 3);
    painter->fillRect(handle, kClrAxis);
    painter->setPen(Qt::white);
    const int cx = handle.center().x();
    const int cy = handle.center().y();
    // Three short white lines in the handle's centre serve as its grip.
    for (int dx : {-2, 0, 2}) {
        painter->drawLine(cx + dx, cy - 1, cx + dx, cy + 1);
    }
}
