/*
 * Keeps the process-wide registry that links trend chart windows to the IR sources feeding them,
 * with both lists guarded by one recursive lock. Charts get a rising index when they are listed.
 * Sources are found by their id. Frame, restart, gap and mark events go out from here to every
 * chart that shows a given source. The query methods answer the QML menus and dialogs with JSON
 * built from the charts, the sources and the analysis handles.
 */
#include "charts/manager_chart_trend.h"

#include "browse/model_ir_info.h"
#include "charts/chart_source.h"
#include "charts/wnd_chart_trend.h"
#include "sources/handle_ids.h"
#include "thermframe.h"
#include "sources/ir_base.h"
#include "shell/shown_text.h"
#include "shell/temperature_text.h"

#include <QJsonObject>
#include <QMutexLocker>

ManagerChartTrend* ManagerChartTrend::instance()
{
    // Built on the first call; C++ makes that first build thread-safe. The object is never freed,
    // so it outlives every caller.
    static ManagerChartTrend* const registry = new ManagerChartTrend;
    return registry;
}

int ManagerChartTrend::insert_wnd_chart(QObject* p_wnd_chart)
{
    auto* chart = qobject_cast<WndChartTrend*>(p_wnd_chart);
    // Only a WndChartTrend can be listed; any other object gets -1 and nothing changes.
    if (chart == nullptr) {
        return -1;
    }
    QMutexLocker lock(&m_mutex);
    // A chart listed twice keeps its first index instead of taking a new one.
    if (m_list_chart.contains(chart)) {
        return chart->trend_index();
    }
    // The counter only grows, so indices start at 1 and are never reused. For example, after
    // charts 1 and 2, removing 1 and inserting one more gives 3.
    const int index = ++mn_chart_index;
    chart->set_trend_index(index);
    m_list_chart.append(chart);
    return index;
}

bool ManagerChartTrend::remove_wnd_chart_at_index(int n_index)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_list_chart.size(); ++i) {
        // Only the first chart with this index is removed.
        if (m_list_chart[i]->trend_index() == n_index) {
            m_list_chart.removeAt(i);
            return true;
        }
    }
    return false;
}

bool ManagerChartTrend::remove_wnd_chart(WndChartTrend* chart)
{
    QMutexLocker lock(&m_mutex);
    return m_list_chart.removeAll(chart) > 0;
}

int ManagerChartTrend::chart_count()
{
    QMutexLocker lock(&m_mutex);
    return m_list_chart.size();
}

QJsonArray ManagerChartTrend::get_list_chart(int n_id_ir, int n_id_ana)
{
    (void)n_id_ir;
    QMutexLocker lock(&m_mutex);
    QJsonArray list;
    for (WndChartTrend* chart : m_list_chart) {
        QJsonObject entry;
        entry["n_chart_index"] = chart->trend_index();
        // Each entry gives the chart's flags for the analysis object n_id_ana; n_id_ir does not
        // affect the result.
        entry["b_max_temp"] = chart->is_enable_ana(n_id_ana, TREND_MAX);
        entry["b_min_temp"] = chart->is_enable_ana(n_id_ana, TREND_MIN);
        entry["b_avg_temp"] = chart->is_enable_ana(n_id_ana, TREND_AVG);
        entry["b_trend_pixel"] = chart->is_pixel_trend();
        list.append(entry);
    }
    return list;
}

bool ManagerChartTrend::update_ctrl_with_trend(int n_id_ir)
{
    // find_ir_source releases the lock before it returns, so the source is called without the
    // registry's lock.
    IRBase* source = find_ir_source(n_id_ir);
    if (source != nullptr) {
        source->update_ctrl_with_trend();
    }
    // Returns true even when no source has this id.
    return true;
}

QString ManagerChartTrend::get_ir_name(int n_id_ir)
{
    QMutexLocker lock(&m_mutex);
    IRBase* source = m_map_ir.value(n_id_ir, nullptr);
    if (source == nullptr) {
        return QString();
    }
    // A camera's name is its serial number, shown as sent; two cameras of
    // one serial number read apart by their addresses.
    QStringList names;
    // The names of all registered sources are passed in, so that shown_text::in_list can tell
    // apart two sources with the same name.
    for (IRBase* other : m_map_ir) {
        names << other->get_ir_name();
    }
    return shown_text::in_list(source->get_ir_name(), source->get_ir_detail(), names);
}

int ManagerChartTrend::get_ir_unit(int n_id_ir)
{
    IRBase* source = find_ir_source(n_id_ir);
    return source != nullptr ? source->temperature_unit() : TEMP_UNIT_CELSIUS;
}

bool ManagerChartTrend::restart_trend_chart(int n_id_ir)
{
    IRBase* source = find_ir_source(n_id_ir);
    if (source != nullptr) {
        source->restart_play();
    }
    return false;
}

QJsonObject ManagerChartTrend::get_ana_temp_range(int n_id_ir, int n_id_ana)
{
    void* ana = analysis_ids().handle_of(n_id_ana);
    ThermframeReadings r{};
    QJsonObject range;
    // An unknown handle or failed readings leave the object empty.
    if (ana != nullptr && thermframe_ana_get_readings(ana, r)) {
        range["f_max"] = r.max;
        range["f_min"] = r.min;
        const IRBase* source = find_ir_source(n_id_ir);
        const auto text = [source, &r](float value) {
            // With no registered source, the bounds fall back to one decimal, as no unit
            // conversion is available.
            return source != nullptr ? source->reading_text(value, r.unit) : temperature_text::one_decimal(value);
        };
        range["str_range"] = text(r.min) + QStringLiteral(" - ") + text(r.max);
    }
    return range;
}

QJsonArray ManagerChartTrend::get_ir_anas(int n_id_ir)
{
    IRBase* source = find_ir_source(n_id_ir);
    void* doc = source != nullptr ? source->get_ir_data() : nullptr;
    if (doc == nullptr) {
        return {};
    }
    return ModelIRInfo::ana_entries(doc, [](void* ana) { return analysis_ids().id_of(ana); });
}

bool ManagerChartTrend::register_ir_source(int h_ir, IRBase* source)
{
    // Id 0 and a null source are refused.
    if (h_ir == 0 || source == nullptr) {
        return false;
    }
    QMutexLocker lock(&m_mutex);
    // A second registration under a taken id keeps the first source but still reports success.
    if (!m_map_ir.contains(h_ir)) {
        m_map_ir.insert(h_ir, source);
    }
    return true;
}

bool ManagerChartTrend::unregister_ir_source(int h_ir)
{
    QMutexLocker lock(&m_mutex);
    m_map_ir.remove(h_ir);
    return true;
}

IRBase* ManagerChartTrend::find_ir_source(int h_ir)
{
    QMutexLocker lock(&m_mutex);
    return m_map_ir.value(h_ir, nullptr);
}

bool ManagerChartTrend::remove_ir_from_charts(int h_ir)
{
    QMutexLocker lock(&m_mutex);
    // The walk runs over a copy. If a call changes m_list_chart on this thread (the recursive lock
    // allows re-entry), the loop stays valid.
    const QList<WndChartTrend*> charts = m_list_chart;
    for (WndChartTrend* chart : charts) {
        if (chart->has_ir(h_ir)) {
            chart->remove_ir_data(h_ir, true);
        }
    }
    return true;
}

bool ManagerChartTrend::remove_ana_from_charts(int h_ana)
{
    QMutexLocker lock(&m_mutex);
    const QList<WndChartTrend*> charts = m_list_chart;
    for (WndChartTrend* chart : charts) {
        chart->remove_ana_all(h_ana, true);
    }
    return true;
}

bool ManagerChartTrend::notify_trend_frame(int h_ir, int n_frame)
{
    QMutexLocker lock(&m_mutex);
    // This walks the live list, not a copy, while holding the lock for every chart's call.
    for (WndChartTrend* chart : m_list_chart) {
        chart->on_trend_frame(h_ir, n_frame);
    }
    return true;
}

bool ManagerChartTrend::is_trend_running(int h_ir)
{
    QMutexLocker lock(&m_mutex);
    for (WndChartTrend* chart : m_list_chart) {
        if (chart->has_ir(h_ir) && chart->is_trend_started()) {
            return true;
        }
    }
    return false;
}

bool ManagerChartTrend::has_uncopied_samples(int h_ir)
{
    QMutexLocker lock(&m_mutex);
    for (WndChartTrend* chart : m_list_chart) {
        if (chart->has_uncopied_samples(h_ir)) return true;
    }
    return false;
}

QStringList ManagerChartTrend::uncopied_samples_text(int h_ir)
{
    QMutexLocker lock(&m_mutex);
    QStringList texts;
    for (WndChartTrend* chart : m_list_chart) {
        QString text;
        // The point map is filled by samples_text and then dropped; only the text is kept.
        std::map<int, int> points;
        // A chart adds text only if it holds uncopied samples and samples_text succeeds.
        if (chart->has_uncopied_samples(h_ir) && chart->samples_text(h_ir, text, points)) texts.append(text);
    }
    return texts;
}

bool ManagerChartTrend::restart_trend_of_ir(int h_ir)
{
    QMutexLocker lock(&m_mutex);
    bool any = false;
    for (WndChartTrend* chart : m_list_chart) {
        if (chart->has_ir(h_ir)) {
            chart->restart_trend(h_ir);
            any = true;
        }
    }
    // True when at least one chart showed h_ir.
    return any;
}

bool ManagerChartTrend::add_trend_gap(int h_ir)
{
    QMutexLocker lock(&m_mutex);
    bool any = false;
    for (WndChartTrend* chart : m_list_chart) {
        if (chart->has_ir(h_ir)) {
            chart->append_trend_end(h_ir);
            any = true;
        }
    }
    return any;
}

bool ManagerChartTrend::add_mark(int h_ir, const QString& file, int frame, const QString& text)
{
    QMutexLocker lock(&m_mutex);
    for (WndChartTrend* chart : m_list_chart) {
        // Only charts that show h_ir get the mark; the result is true whether or not any chart
        // did.
        if (chart->has_ir(h_ir)) chart->add_mark(h_ir, file, frame, text);
    }
    return true;
}

bool ManagerChartTrend::delete_mark(int h_ir, const QString& file, int frame)
{
    QMutexLocker lock(&m_mutex);
    for (WndChartTrend* chart : m_list_chart) {
        if (chart->has_ir(h_ir)) chart->delete_mark(h_ir, file, frame);
    }
    return true;
}

bool ManagerChartTrend::update_mark(int h_ir, const QString& file, int frame, const QString& text)
{
    QMutexLocker lock(&m_mutex);
    for (WndChartTrend* chart : m_list_chart) {
        if (chart->has_ir(h_ir)) chart->update_mark(h_ir, file, frame, text);
    }
    return true;
}
