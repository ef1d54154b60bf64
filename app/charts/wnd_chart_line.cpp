/*
 * Keeps one LineAnaInfo per line or polyline analysis handle in m_map_ana; the chart owns these
 * entries and deletes them on removal or destruction. add_ana creates an entry and fills it
 * through load_profile, which reads every point's temperature, converts the points into the unit
 * of the object's readings and stores the max, min and average. load_cursor places an optional
 * cursor as an index along the points. recalculation_axis then sizes the x axis from the longest
 * enabled profile and, in auto mode, the y axis from the enabled minima and maxima, and
 * draw_chart_data paints one polyline per enabled entry.
 */
#include "charts/wnd_chart_line.h"

#include "charts/chart_source.h"
#include "sources/handle_ids.h"
#include "sources/unit_conversion.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

WndChartLine::WndChartLine(QQuickItem* parent) : WndChartBase(parent)
{
    update_language();
}

// The entries are raw heap pointers owned by the map, so they are deleted here.
WndChartLine::~WndChartLine() { qDeleteAll(m_map_ana); }

QString WndChartLine::nothing_to_show() const
{
    // An empty string means there is something to draw, so the placeholder text is shown only
    // while no object is registered.
    return m_map_ana.isEmpty() ? tr("No line object: draw a line or a polyline to see its profile.") : QString();
}

void WndChartLine::update_language()
{
    m_str_title = tr("Line analysis  Unit(Y: Celsius; X: Temperature point relative line analysis position)");
    m_str_title_fahrenheit =
        tr("Line analysis  Unit(Y: Fahrenheit; X: Temperature point relative line analysis position)");
}

bool WndChartLine::add_ana(void* handle, void* h_ir, const QString& source_name, bool b_update_axis)
{
    if (handle == nullptr) {
        return false;
    }
    // A handle that is already charted is reported as present and is not reloaded, and it takes no
    // new colour.
    if (m_map_ana.contains(handle)) {
        return true;
    }
    auto* info = new LineAnaInfo;
    info->n_ir = library_ids().id_of(h_ir);
    info->str_name = source_name;
    info->str_short_name = chart_source::short_name(source_name);
    // Each new object takes the next palette colour, so curves added one after another get
    // different colours even after earlier ones are removed.
    info->clr = chart_colour(mn_clr_index++);
    m_map_ana.insert(handle, info);
    // The entry stays in the map and the add signal fires even when the first load fails; the
    // return value reports only whether temperatures could be read.
    const bool loaded = update_ana_temp(handle, b_update_axis);
    emit sig_update_add_ana(analysis_ids().id_of(handle));
    return loaded;
}

bool WndChartLine::remove_ana(void* handle, bool b_update_axis)
{
    // take() removes the entry and returns it, or null for an unknown handle, so one lookup serves
    // both the check and the removal.
    LineAnaInfo* info = m_map_ana.take(handle);
    if (info == nullptr) {
        return false;
    }
    delete info;
    if (b_update_axis) {
        recalculation_axis();
    }
    emit sig_update_del_ana(analysis_ids().id_of(handle));
    update();
    return true;
}

bool WndChartLine::remove_all_ana(bool b_update_axis)
{
    if (m_map_ana.isEmpty()) {
        return false;
    }
    qDeleteAll(m_map_ana);
    m_map_ana.clear();
    if (b_update_axis) {
        recalculation_axis();
    }
    emit sig_update_clear_ana();
    update();
    return true;
}

void WndChartLine::load_cursor(void* handle, LineAnaInfo* info)
{
    const int count = static_cast<int>(info->temps.size());
    bool show = false;
    // The cursor is recomputed only while the object shows one; otherwise the old index is kept
    // and only the flag turns off.
    if (thermframe_ana_is_show_cursor(handle, show) && show) {
        float scale = 0.5f;
        thermframe_ana_get_scale_of_cursor(handle, scale);
        // The index is the cursor's scale times the point count, truncated. For 100 points and a
        // scale of 0.5 the index is 50; for a scale of 1.0 it is 100, which the clamp below lowers
        // to 99. A non-finite scale gives 0.
        const double index = std::isfinite(scale) ? std::trunc(count * static_cast<double>(scale)) : 0.0;
        // Clamps to [0, count-1]. With no points, count-1 is -1 and the outer max still yields 0.
        info->n_cursor = static_cast<int>(std::max(0.0, std::min(index, static_cast<double>(count - 1))));
    }
    info->b_show_cursor = show;
}

bool WndChartLine::load_profile(void* handle, LineAnaInfo* info)
{
    TemperatureUnit unit = TEMP_UNIT_CELSIUS;
    // Without the IR view, or when the points cannot be read, the entry keeps its previous profile
    // and readings.
    if (mp_ir_wnd == nullptr || !chart_source::read_all_temps(handle, info->temps, unit)) {
        return false;
    }
    // The cursor is placed after the new points are read, so its index is clamped to the current
    // point count.
    load_cursor(handle, info);
    info->unit = unit;
    // The points in the unit of the readings, whatever a switch between the
    // two reads made of them.
    ThermframeReadings r{};
    if (thermframe_ana_get_readings(handle, r)) {
        unit_conversion::temperatures(info->temps.data(), info->temps.size(), unit, r.unit);
        info->unit = r.unit;
        info->f_max = r.max;
        info->f_min = r.min;
        info->f_avg = r.avg;
    }
    return true;
}

bool WndChartLine::update_ana_temp(void* handle, bool b_update_axis)
{
    LineAnaInfo* info = m_map_ana.value(handle, nullptr);
    if (info == nullptr || !load_profile(handle, info)) {
        return false;
    }
    if (b_update_axis) {
        recalculation_axis();
    }
    emit sig_update_ana_temp(analysis_ids().id_of(handle));
    return true;
}

bool WndChartLine::update_all_ana(bool b_update_axis)
{
    for (auto it = m_map_ana.begin(); it != m_map_ana.end(); ++it) {
        // Disabled objects keep their last profile. Each reload that succeeds emits its own
        // signal, and the result is always true.
        if (it.value()->b_enable && load_profile(it.key(), it.value())) {
            emit sig_update_ana_temp(analysis_ids().id_of(it.key()));
        }
    }
    if (b_update_axis) {
        recalculation_axis();
    }
    return true;
}

bool WndChartLine::update_ana_cursor(void* handle, bool b_update_axis)
{
    LineAnaInfo* info = m_map_ana.value(handle, nullptr);
    // A cursor is only placed on a profile that has points; with none, the call fails and nothing
    // is recomputed.
    if (info == nullptr || info->temps.empty()) {
        return false;
    }
    load_cursor(handle, info);
    if (b_update_axis) {
        recalculation_axis();
    }
    return true;
}

void WndChartLine::update_all_cursors()
{
    for (auto it = m_map_ana.begin(); it != m_map_ana.end(); ++it) {
        if (it.value()->b_enable && !it.value()->temps.empty()) {
            load_cursor(it.key(), it.value());
        }
    }
    update();
}

bool WndChartLine::on_refresh_timer()
{
    // Profiles are reloaded first, so the cursor pass below clamps against the new point counts.
    // That pass also schedules the repaint.
    update_all_ana(true);
    update_all_cursors();
    return true;
}

bool WndChartLine::recalculation_axis()
{
    // Start values that any enabled object's min and max replace. `any` records whether any object
    // took part, and it decides the branch below.
    float lo = 999900.0f;
    float hi = -999999.0f;
    int longest = -999999;
    bool any = false;
    for (const LineAnaInfo* info : m_map_ana) {
        if (!info->b_enable) {
            continue;
        }
        any = true;
        lo = std::min(lo, info->f_min);
        hi = std::max(hi, info->f_max);
        longest = std::max(longest, static_cast<int>(info->temps.size()));
    }
    if (any) {
        if (mb_axis_y_auto) {
            if (lo > hi) std::swap(lo, hi);
            // The margin is a tenth of the span, but at least 2. Readings from 20 to 50 give a
            // margin of 3 and an axis from 17 to 53. Readings from 20 to 25 give the minimum
            // margin of 2 and an axis from 18 to 27.
            const float margin = std::max(2.0f, (hi - lo) / 10.0f);
            mf_axis_y_min = lo - margin;
            mf_axis_y_max = hi + margin;
            // No reading lies outside the measuring range: the axis stops at it.
            double low = 0.0, high = 0.0;
            measuring_range(low, high);
            // The clamp applies only to a valid range that contains the data, so a reading outside
            // the range still gets an axis that shows it.
            if (low < high && lo >= low && hi <= high) {
                mf_axis_y_min = std::max(mf_axis_y_min, static_cast<float>(low));
                mf_axis_y_max = std::min(mf_axis_y_max, static_cast<float>(high));
            }
            calc_axis_y_step();
            build_axis_y_ticks();
            emit sig_update_temp_range();
        }
        // One x unit per point, so the axis ends at the point count of the longest enabled
        // profile.
        mf_axis_x_max = static_cast<float>(longest);
    } else {
        // With no enabled object the x axis falls back to 20 units, and listeners are still told
        // that the temperature range changed.
        mf_axis_x_max = 20.0f;
        emit sig_update_temp_range();
    }
    calc_axis_x_step();
    build_axis_x_ticks();
    calc_scroll_bar();
    update();
    return true;
}

void WndChartLine::draw_chart_data(QPainter* painter, const QRect& plot)
{
    // Both steps must be positive; otherwise the scales below would divide by zero or come out
    // negative.
    if (!(mf_axis_x_step > 0.0f) || !(mf_axis_y_step > 0.0f)) {
        return;
    }
    // Pixels per x unit. A step of 5 points drawn 50 px apart gives 10 px per point, so point i
    // sits at (i - x0) * 10.
    const double x_scale = mf_axis_x_step_px / static_cast<double>(mf_axis_x_step);
    const double y_scale = mn_axis_y_step_px / static_cast<double>(mf_axis_y_step);
    const double x0 = mb_zoomed ? mf_view_x_min : 0.0;
    // Extra points kept on each side of the zoomed window, so the polyline runs past the plot
    // edges: the larger of the step and its inverse.
    const int margin = static_cast<int>(mf_axis_x_step < 1.0f ? 1.0f / mf_axis_x_step : mf_axis_x_step);
    QPolygon line;
    for (const LineAnaInfo* info : m_map_ana) {
        if (!info->b_enable || info->temps.empty()) {
            continue;
        }
        const int count = static_cast<int>(info->temps.size());
        int first = 0;
        int last = count - 1;
        if (mb_zoomed) {
            // Only the indices in the zoomed view, widened by the margin and one more point, are
            // turned into points, clamped to the profile's bounds.
            first = std::max(0, static_cast<int>(mf_view_x_min - margin - 1));
            last = std::min(count - 1, static_cast<int>(mf_view_x_max + margin + 1));
        }
        painter->setPen(info->clr);
        line.clear();
        int cursor_x = 0;
        for (int i = first; i <= last; ++i) {
            const int x = static_cast<int>((i - x0) * x_scale);
            // The y axis grows upward: the minimum maps to the plot's bottom edge and each y unit
            // adds y_scale pixels.
            const int y = plot.height() - static_cast<int>((info->temps[i] - mf_axis_y_min) * y_scale);
            line.append(QPoint(x, y));
            // The hover x comes from whichever drawn curve passes the hover index last, and it is
            // kept for hover_x().
            if (i == mn_hover_index) mn_hover_x = x;
            // If the cursor index lies outside the drawn range, cursor_x stays 0.
            if (i == info->n_cursor) cursor_x = x;
        }
        painter->drawPolyline(line);
        if (info->b_show_cursor) {
            painter->drawLine(cursor_x, plot.top(), cursor_x, plot.bottom());
        }
    }
    if (mn_hover_index >= 0) {
        painter->setPen(QColor(255, 0, 0));
        painter->drawLine(plot.left() + mn_hover_x, plot.top(), plot.left() + mn_hover_x, plot.bottom());
    }
}

void WndChartLine::show_hover_tooltip(const QPoint& pos, int hover_index)
{
    // The tooltip is rebuilt only when the pointer moves. The stored point starts at (-1, -1), so
    // the first call always builds it.
    if (pos == m_pt_tooltip) {
        return;
    }
    m_pt_tooltip = pos;
    QStringList blocks;
    for (auto it = m_map_ana.constBegin(); it != m_map_ana.constEnd(); ++it) {
        const LineAnaInfo* info = it.value();
        // Objects that are disabled or too short for the hovered index add no block, so curves of
        // different lengths can share one tooltip.
        if (!info->b_enable || hover_index < 0 || static_cast<int>(info->temps.size()) <= hover_index) {
            continue;
        }
        blocks << chart_source::alias_of(it.key()) + "\r\n" + tr("Temperature:") +
                      reading_text(info->temps[hover_index], info->unit) + "\r\n" + tr("Max:") +
                      reading_text(info->f_max, info->unit) + tr("-Min:") + reading_text(info->f_min, info->unit) +
                      tr("-Avg:") + reading_text(info->f_avg, info->unit);
    }
    const QString text = blocks.join("\r\n");
    // Nothing is emitted when no object contributed, and the position is mapped from item to scene
    // coordinates for the listener.
    if (!text.isEmpty()) {
        const QPointF scene = mapToScene(pos);
        emit sig_show_tooltip(text, static_cast<int>(scene.x()), static_cast<int>(scene.y()));
    }
}

bool WndChartLine::is_enable_ana(void* handle) const
{
    const LineAnaInfo* info = m_map_ana.value(handle, nullptr);
    return info != nullptr && info->b_enable;
}

QString WndChartLine::get_ana_clr_name(int h_ana) const
{
    const LineAnaInfo* info = m_map_ana.value(analysis_ids().handle_of(h_ana), nullptr);
    return info != nullptr ? info->clr.name() : QString();
}

bool WndChartLine::is_enable_ana(int h_ana) const { return is_enable_ana(analysis_ids().handle_of(h_ana)); }

bool WndChartLine::enable_ana(int h_ana, bool b_enable)
{
    LineAnaInfo* info = m_map_ana.value(analysis_ids().handle_of(h_ana), nullptr);
    if (info == nullptr) {
        return false;
    }
    // The axes are recomputed only on a real change, because the y range and the longest profile
    // depend on which objects are enabled.
    if (info->b_enable != b_enable) {
        info->b_enable = b_enable;
        recalculation_axis();
    }
    return true;
}

bool WndChartLine::set_ana_clr(int h_ana, const QString& str_clr)
{
    LineAnaInfo* info = m_map_ana.value(analysis_ids().handle_of(h_ana), nullptr);
    QColor clr;
    clr.setNamedColor(str_clr);
    // Unknown ids and colour names that QColor cannot parse both leave the entry unchanged.
    if (info == nullptr || !clr.isValid()) {
        return false;
    }
    info->clr = clr;
    update();
    return true;
}

QString WndChartLine::get_ana_name_and_temp(int n_id_ana) const
{
    const LineAnaInfo* info = m_map_ana.value(analysis_ids().handle_of(n_id_ana), nullptr);
    if (mp_ir_wnd == nullptr || info == nullptr) {
        return QString();
    }
    // Gives the object's range as " (min - max)" in its reading unit, and an empty string when
    // there is no IR view or no such object.
    return " (" + reading_text(info->f_min, info->unit) + " - " + reading_text(info->f_max, info->unit) + ")";
}

void WndChartLine::attach_to_view(WndIRShow* view)
{
    if (view != nullptr) {
        view->set_line_chart(this);
    }
}
