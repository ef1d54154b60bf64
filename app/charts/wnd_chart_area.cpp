/*
 * Draws the histogram of one selected analysis object out of those kept in a map keyed by object
 * handle. add_ana and enable_ana set the selection. update_ana_temp reads the selected object's
 * readings and pixel temperatures and fills m_bins. recalculation_axis rebuilds the x step and
 * ticks from the temperature range. draw_chart_data and the hover tooltip then read the bins
 * against those ticks. Signals keep the QML panel's object list, temperature range and bin field
 * in step with these changes.
 */
#include "charts/wnd_chart_area.h"

#include "charts/chart_source.h"
#include "sources/handle_ids.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"

#include <QPainter>

#include <cmath>
#include <string>

WndChartArea::WndChartArea(QQuickItem* parent) : WndChartBase(parent)
{
    mf_axis_y_min = 0.0f;
    mf_axis_y_max = 100.0f;
    update_language();
}

// The map owns its AreaAnaInfo records through raw pointers, so they are deleted here.
WndChartArea::~WndChartArea() { qDeleteAll(m_map_ana); }

QString WndChartArea::nothing_to_show() const
{
    return m_map_ana.isEmpty() ? tr("No area object: draw a rectangle, an ellipse or a polygon to see its histogram.")
                               : QString();
}

void WndChartArea::update_language()
{
    m_str_title = tr("Analyze the histogram  Unit(Y: Percentage of temperature range; X: Celsius)");
    m_str_title_fahrenheit = tr("Analyze the histogram  Unit(Y: Percentage of temperature range; X: Fahrenheit)");
}

bool WndChartArea::add_ana(void* handle, void* h_ir, const QString& source_name, bool b_update_axis)
{
    if (mp_ir_wnd == nullptr || handle == nullptr) {
        return false;
    }
    // An object already present counts as success and is not added again.
    if (m_map_ana.contains(handle)) {
        return true;
    }
    const QString alias = chart_source::alias_of(handle);
    // An object without an alias is refused; get_ana_name_and_temp reads the same alias.
    if (alias.isEmpty()) {
        return false;
    }
    auto* info = new AreaAnaInfo;
    info->n_ir = library_ids().id_of(h_ir);
    info->str_name = source_name;
    info->str_short_name = chart_source::short_name(source_name);
    m_map_ana.insert(handle, info);
    // Only the first object becomes selected. Because update_ana_temp below refuses any unselected
    // handle, adding a second object returns false even though it was stored.
    if (mh_select_ana == nullptr) {
        mh_select_ana = handle;
    }
    emit sig_update_add_ana(analysis_ids().id_of(handle));
    return update_ana_temp(handle, b_update_axis);
}

bool WndChartArea::remove_ana(void* handle, bool b_update_axis)
{
    AreaAnaInfo* info = m_map_ana.take(handle);
    if (info == nullptr) {
        return false;
    }
    delete info;
    if (handle == mh_select_ana) {
        // The selection falls to the first key in QMap order, which is pointer order; with no
        // object left the bins are emptied.
        mh_select_ana = m_map_ana.isEmpty() ? nullptr : m_map_ana.firstKey();
        if (mh_select_ana == nullptr) {
            clear_bins();
        }
    }
    if (b_update_axis) {
        recalculation_axis();
    }
    if (mh_select_ana != nullptr) {
        emit sig_update_ana_temp(analysis_ids().id_of(mh_select_ana));
        emit sig_update_del_ana(analysis_ids().id_of(handle));
    } else {
        emit sig_update_clear_ana();
    }
    return true;
}

bool WndChartArea::remove_all_ana(bool b_update_axis)
{
    if (m_map_ana.isEmpty()) {
        return false;
    }
    // The selection is cleared before the records it points into are deleted.
    mh_select_ana = nullptr;
    qDeleteAll(m_map_ana);
    m_map_ana.clear();
    clear_bins();
    if (b_update_axis) {
        recalculation_axis();
    }
    emit sig_update_clear_ana();
    return true;
}

void WndChartArea::clear_bins()
{
    m_bins.clear();
    update();
}

bool WndChartArea::update_ana_temp(void* handle, bool b_update_axis)
{
    AreaAnaInfo* info = m_map_ana.value(handle, nullptr);
    if (mp_ir_wnd == nullptr || handle == nullptr || handle != mh_select_ana || info == nullptr) {
        return false;
    }
    ThermframeReadings r{};
    const bool read = thermframe_ana_get_readings(handle, r);
    // When the read fails, f_max and f_min keep their earlier values (1 and 0 at first), and the
    // temperatures below are read without a unit.
    if (read) {
        info->str_legend = tr("Max:") + reading_text(r.max, r.unit) + tr("-Min:") + reading_text(r.min, r.unit) +
                           tr("-Avg:") + reading_text(r.avg, r.unit);
        info->f_max = r.max;
        info->f_min = r.min;
    }
    // The bins span the readings' range: the pixels are counted in their unit.
    if (!(read ? chart_source::read_all_temps_in(handle, m_temps, r.unit)
               : chart_source::read_all_temps(handle, m_temps))) {
        return false;
    }
    float lo = mf_axis_x_min;
    float hi = mf_axis_x_max;
    // In auto range the bins span the object's own minimum to maximum, and that span becomes the
    // axis range; otherwise the axis range set before is used.
    if (mb_auto_range) {
        lo = info->f_min;
        hi = info->f_max;
        mf_axis_x_min = lo;
        mf_axis_x_max = hi;
    }
    // The count actually used can differ from the one asked for; it is kept in mn_use_area_count
    // and reported when it changes.
    const int bins = HistogramBins::bin_count(lo, hi, mn_area_count);
    m_bins.compute(m_temps.data(), static_cast<int64_t>(m_temps.size()), lo, hi, bins,
                   mb_auto_range || mb_all_in_range);
    if (bins != mn_use_area_count) {
        mn_use_area_count = bins;
        emit sig_update_area_count(bins);
    }
    if (b_update_axis) {
        recalculation_axis();
    }
    update();
    return true;
}

void WndChartArea::check_range()
{
    // In auto range every point lies inside the range by construction.
    if (mb_auto_range || mh_select_ana == nullptr) {
        mb_all_in_range = true;
        return;
    }
    float f_max = 0.0f, f_min = 0.0f;
    uint16_t x = 0, y = 0, ad = 0;
    thermframe_ana_get_max_temp(mh_select_ana, x, y, ad, f_max);
    thermframe_ana_get_min_temp(mh_select_ana, x, y, ad, f_min);
    // The x, y and ad outputs are not used. With an axis of 20 to 40 and an object spanning 18 to
    // 35, the result is false.
    mb_all_in_range = !(f_max > mf_axis_x_max || f_min < mf_axis_x_min);
}

bool WndChartArea::recalculation_axis()
{
    if (mb_auto_range) {
        const AreaAnaInfo* info = m_map_ana.value(mh_select_ana, nullptr);
        mf_axis_x_min = info != nullptr ? info->f_min : 0.0f;
        mf_axis_x_max = info != nullptr ? info->f_max : 100.0f;
    }
    calc_axis_x_step();
    build_axis_x_ticks();
    calc_scroll_bar();
    if (mb_auto_range) {
        emit sig_update_temp_range();
    }
    update();
    return true;
}

bool WndChartArea::update_select_ana(bool b_update_axis)
{
    check_range();
    return update_ana_temp(mh_select_ana, b_update_axis);
}

bool WndChartArea::on_refresh_timer() { return update_select_ana(true); }

bool WndChartArea::is_enable_ana(int h_ana) const { return is_enable_ana(analysis_ids().handle_of(h_ana)); }

bool WndChartArea::enable_ana(int h_ana, bool b_enable)
{
    if (!b_enable) {
        return true;
    }
    void* handle = analysis_ids().handle_of(h_ana);
    if (!m_map_ana.contains(handle)) {
        return false;
    }
    mh_select_ana = handle;
    check_range();
    update_ana_temp(handle, true);
    return true;
}

QString WndChartArea::get_ana_name_and_temp(int n_id_ana) const
{
    void* handle = analysis_ids().handle_of(n_id_ana);
    if (mp_ir_wnd == nullptr || !m_map_ana.contains(handle)) {
        return QStringLiteral("unknow");
    }
    const QString alias = chart_source::alias_of(handle);
    return alias.isEmpty() ? QStringLiteral("unknow") : alias;
}

bool WndChartArea::set_use_area_count(int n_count)
{
    if (n_count < 1 || n_count > kMaxAreaCount) {
        return false;
    }
    // While the count in use differs from the one asked for, a larger request is accepted but not
    // stored: asked 20, used 15, new 25 returns true with nothing changed.
    if (mn_area_count != mn_use_area_count && mn_area_count < n_count) {
        return true;
    }
    if (n_count == mn_area_count) {
        return true;
    }
    // The bins stay empty until the next update_ana_temp recomputes them with the new count.
    mn_area_count = n_count;
    clear_bins();
    return true;
}

void WndChartArea::calc_axis_x_step()
{
    // On a too-small item the previous step is kept.
    if (item_width() < 10 || item_height() < 10 || plot_width() < 1) {
        return;
    }
    const int n = std::max(1, mn_use_area_count);
    // The plot is cut into n + 1 slots, with half a slot left at each side because the ticks start
    // at half a step: 330 px and 10 bins give 30 px, ticks at 15, 45, ..., 315.
    mf_axis_x_step_px = static_cast<float>(plot_width() / (n + 1));
    mf_axis_x_step = (mf_axis_x_max - mf_axis_x_min) / n;
}

void WndChartArea::build_axis_x_ticks()
{
    m_list_axis_x.clear();
    const int n = std::max(1, mn_use_area_count);
    // Offsets are truncated at each step so that bar edges fall on whole pixels.
    float offset = std::trunc(mf_axis_x_step_px * 0.5f);
    for (int i = 0; i <= n; ++i) {
        AxisTick tick;
        tick.n_offset = static_cast<int>(offset);
        const float value = mf_axis_x_min + i * mf_axis_x_step;
        tick.f_value = value;
        tick.str_label = QString::asprintf("%.1f", value);
        m_list_axis_x.append(tick);
        offset = std::trunc(offset + mf_axis_x_step_px);
    }
}

void WndChartArea::draw_chart_data(QPainter* painter, const QRect& plot)
{
    const int n = m_bins.bins();
    // Nothing is drawn when the bins outnumber the requested count or the ticks, or when the y
    // step is not positive.
    if (n < 1 || n > mn_area_count || m_list_axis_x.size() < n + 1 || !(mf_axis_y_step > 0.0f)) {
        return;
    }
    const std::vector<int64_t>& counts = m_bins.counts();
    const std::vector<float>& percents = m_bins.percents();
    for (int i = 0; i < n; ++i) {
        const int left = plot.left() + m_list_axis_x[i].n_offset;
        // A bar whose tick sits at offset zero, or that starts past the plot's right edge, is
        // skipped.
        if (m_list_axis_x[i].n_offset == 0 || left >= plot.right()) {
            continue;
        }
        // The percentage is scaled by the y axis's pixels per step. Any non-empty bin is drawn at
        // least 3 px tall so that it stays visible.
        int h = static_cast<int>((percents[i] - mf_axis_y_min) * mn_axis_y_step_px / mf_axis_y_step);
        if (counts[i] > 0 && h < 3) {
            h = 3;
        }
        // The bar runs from tick i to one pixel before tick i + 1.
        const QRect bar(QPoint(left, plot.top() + plot.height() - h),
                        QPoint(plot.left() + m_list_axis_x[i + 1].n_offset - 1, plot.bottom()));
        painter->fillRect(bar, chart_colour(i));
        painter->setPen(kClrGrid);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(bar);
    }
}

void WndChartArea::show_hover_tooltip(const QPoint& pos, int hover_index)
{
    (void)hover_index;
    // A repeated position does not rebuild the tooltip.
    if (m_map_ana.isEmpty() || !plot_rect().contains(pos) || pos == m_pt_tooltip) {
        return;
    }
    m_pt_tooltip = pos;
    const int x = pos.x() - plot_rect().left();
    const int n = m_bins.bins();
    int bin = -1;
    // The hovered bin lies left of the first tick beyond x: with ticks at 15, 45 and 75, x = 50
    // stops at k = 2, giving bin 1.
    for (int k = 0; k < m_list_axis_x.size(); ++k) {
        if (m_list_axis_x[k].n_offset > x) {
            bin = k - 1;
            break;
        }
    }
    // Positions before the first tick or after the last bin send an empty text and zero position.
    if (bin < 0 || bin >= n || bin + 1 >= m_list_axis_x.size()) {
        emit sig_show_tooltip(QString(), 0, 0);
        return;
    }
    // The shown percentage is capped at 100.
    const float percent = std::min(100.0f, m_bins.percents()[bin]);
    const QString text = tr("Temperature range: ") + m_list_axis_x[bin].str_label + " - " +
                         m_list_axis_x[bin + 1].str_label + "\r\n" + tr("Percentage: ") +
                         QString::asprintf("%.2f", percent) + "%" + "\r\n" + tr("Points number: ") +
                         QString::asprintf("%lld", static_cast<long long>(m_bins.counts()[bin]));
    // The tooltip position is sent in scene coordinates.
    const QPointF scene = mapToScene(pos);
    emit sig_show_tooltip(text, static_cast<int>(scene.x()), static_cast<int>(scene.y()));
}

void WndChartArea::attach_to_view(WndIRShow* view)
{
    if (view != nullptr) {
        view->set_area_chart(this);
    }
}
