/*
 * Keeps pixel-band trend curves in m_pixel_series, a tree keyed by source, analysis object and
 * range text, and a matching tree of samples waiting to be drawn in m_map_pixel_samples. add_ana
 * and restart_series seed each curve with one sample, and sample_frame appends one per frame.
 * on_refresh_timer hands the pending lists, with their curves, to take_samples under
 * m_mutex_series. Every sample comes from band_sample, which counts an object's pixel temperatures
 * against the curve's two ranges. Removal erases the curve first, then its pending samples, then
 * signals what went.
 */
#include "charts/wnd_chart_trend_pixel.h"

#include "charts/chart_source.h"
#include "charts/manager_chart_trend.h"
#include "charts/pixel_band_count.h"
#include "sources/handle_ids.h"
#include "sources/ir_base.h"
#include "sources/unit_conversion.h"

#include <QMutexLocker>

WndChartTrendPixel::WndChartTrendPixel(QQuickItem* parent) : WndChartTrend(parent) { update_language(); }

WndChartTrendPixel::~WndChartTrendPixel()
{
    // Out of the registry before the curves go, so no frame thread samples
    // into a half-destroyed chart; the series are owned and freed with it.
    detach_from_registry();
}

void WndChartTrendPixel::update_language()
{
    m_str_title = tr(" Y: Percentage; X: first line, relative time(s); second line, absolute time");
}

QString WndChartTrendPixel::range_text(float f_max, float f_min, float f_ana_max, float f_ana_min)
{
    // The object's range comes first, then the overall range, each low to high at one decimal:
    // f_max 40, f_min 20, f_ana_max 35, f_ana_min 30 give "(30.0-35.0)/(20.0-40.0)". This text
    // keys the curve under its object, so limits equal at one decimal share a curve.
    return QString::asprintf("(%.1f-%.1f)/(%.1f-%.1f)", f_ana_min, f_ana_max, f_min, f_max);
}

TrendSample WndChartTrendPixel::band_sample(const std::vector<float>& temps, float f_max, float f_min,
                                            float f_ana_max, float f_ana_min)
{
    const PixelBandCount c = PixelBandCount::count(temps.data(), static_cast<int64_t>(temps.size()), f_ana_min,
                                                   f_ana_max, f_min, f_max);
    TrendSample sample;
    // The sample's slots are reused: the percentage goes in f_max and the focus pixel count, as a
    // float, in f_min.
    sample.f_max = c.percentage();
    sample.f_min = static_cast<float>(c.n_focus);
    return sample;
}

TrendSample WndChartTrendPixel::band_sample(const std::vector<float>& temps, const ChartTrendInfo& series,
                                            TemperatureUnit unit)
{
    float f_max = 0, f_min = 0, f_ana_max = 0, f_ana_min = 0;
    // Band limits are stored in the unit they were typed in (m_band_unit), so each is converted to
    // the unit the temperatures were read in before counting.
    series.get_pixel_band(f_max, f_min, f_ana_max, f_ana_min);
    for (float* limit : {&f_max, &f_min, &f_ana_max, &f_ana_min}) {
        *limit = unit_conversion::temperature(*limit, series.m_band_unit, unit);
    }
    return band_sample(temps, f_max, f_min, f_ana_max, f_ana_min);
}

void WndChartTrendPixel::collect_sources(std::vector<int>& sources) const { m_pixel_series.collect_sources(sources); }

void WndChartTrendPixel::collect_copy_columns(int h_ir, std::vector<CopyColumn>& columns) const
{
    // h_ir 0 takes every source's curves, any other value only that source's.
    for (const auto& source : m_pixel_series.sources()) {
        if (h_ir != 0 && source.first != h_ir) continue;
        for (const auto& ana : source.second) {
            const QString alias = chart_source::alias_of(analysis_ids().handle_of(ana.first));
            for (const auto& range : ana.second) {
                columns.push_back({alias + range.first, range.second->get_points()});
            }
        }
    }
}

void WndChartTrendPixel::drop_all_series()
{
    m_pixel_series.clear();
    m_map_pixel_samples.clear();
}

bool WndChartTrendPixel::drop_source_series(int h_ir)
{
    // Pending samples go whether or not the source had curves; the result is what erase_source
    // reports.
    m_map_pixel_samples.erase(h_ir);
    return m_pixel_series.erase_source(h_ir);
}

void WndChartTrendPixel::drop_samples(int h_ir, int h_ana, const QString* str_temp, bool ana_gone, bool source_gone)
{
    // The widest loss wins: a gone source drops all its lists, a gone object all its ranges, and
    // otherwise only str_temp's list. Null str_temp with neither flag set drops nothing.
    if (source_gone) {
        m_map_pixel_samples.erase(h_ir);
    } else if (ana_gone) {
        m_map_pixel_samples[h_ir].erase(h_ana);
    } else if (str_temp != nullptr) {
        m_map_pixel_samples[h_ir][h_ana].erase(*str_temp);
    }
}

bool WndChartTrendPixel::fixed_y_range(float& lo, float& hi) const
{
    // Percentages run 0 to 100; the axis is pinned a little wider, and true is always returned.
    lo = -10.0f;
    hi = 105.0f;
    return true;
}

void WndChartTrendPixel::collect_series(std::vector<ChartTrendInfo*>& series) const
{
    m_pixel_series.collect_series(series);
}

bool WndChartTrendPixel::has_ana(int h_ir, int h_ana, const QString& str_temp)
{
    QMutexLocker lock(&m_mutex_series);
    return m_pixel_series.has(h_ir, h_ana, str_temp);
}

ChartTrendInfo* WndChartTrendPixel::create_pixel_series(int h_ir, float f_max, float f_min, float f_ana_max,
                                                        float f_ana_min)
{
    auto* series = new ChartTrendInfo(TREND_MAX);
    series->set_pixel_band(f_max, f_min, f_ana_max, f_ana_min);
    // Typed in the unit the source showed.
    const auto unit = m_map_ir_unit.find(h_ir);
    // Without an entry for the source in m_map_ir_unit, m_band_unit keeps the value the series was
    // built with.
    if (unit != m_map_ir_unit.end()) series->m_band_unit = unit->second;
    // Each new curve takes the next colour index, so colours follow creation order.
    series->m_clr = chart_colour(mn_colour_index++);
    return series;
}

bool WndChartTrendPixel::add_ana(int h_ana, int h_ir, float f_max, float f_min, float f_ana_max, float f_ana_min)
{
    if (begin_add(h_ana, h_ir) == nullptr) {
        return false;
    }
    // Runs before create_pixel_series, which reads m_map_ir_unit for the band unit.
    note_units(h_ir);
    const int64_t time = now_ms();
    const QString key = range_text(f_max, f_min, f_ana_max, f_ana_min);
    {
        QMutexLocker lock(&m_mutex_series);
        // Adding the same ranges again for a source and object reuses the curve under that key.
        if (!m_pixel_series.has(h_ir, h_ana, key)) {
            ChartTrendInfo* series = create_pixel_series(h_ir, f_max, f_min, f_ana_max, f_ana_min);
            if (series == nullptr) {
                return false;
            }
            m_pixel_series.insert(h_ir, h_ana, key, std::unique_ptr<ChartTrendInfo>(series));
        }
        const SampleStamp stamp = stamp_of(h_ir, 0, time, false);
        // A failed read counts no pixels: the first point is 0 percent.
        TemperatureUnit unit = stamp.unit;
        if (!chart_source::read_all_temps(analysis_ids().handle_of(h_ana), m_work, unit)) {
            m_work.clear();
        }
        TrendSample sample = band_sample(m_work, *m_pixel_series.sources().at(h_ir).at(h_ana).at(key), unit);
        stamp.apply(sample);
        auto& samples = m_map_pixel_samples[h_ir][h_ana];
        // A curve that already has pending samples keeps them, so a repeated add queues no second
        // first point.
        if (samples.count(key) == 0) {
            samples[key] = {sample};
        }
    }
    // Signal and refresh come after the lock is released, as on_refresh_timer locks m_mutex_series
    // itself; mb_live goes out as b_net_device.
    emit sig_pixel_trend_add_ana(h_ir, h_ana, key, mb_live);
    on_refresh_timer();
    return true;
}

void WndChartTrendPixel::sample_frame(int n_frame, int64_t now)
{
    // Walks the pending lists, not the curves, so only curves given a list by add_ana or
    // restart_series get new points.
    for (auto& source : m_map_pixel_samples) {
        const auto series_source = m_pixel_series.sources().find(source.first);
        if (series_source == m_pixel_series.sources().end()) continue;
        const SampleStamp stamp = stamp_of(source.first, n_frame, now, true);
        for (auto& ana : source.second) {
            const auto series_ana = series_source->second.find(ana.first);
            if (ana.first == 0 || series_ana == series_source->second.end()) continue;
            TemperatureUnit unit = stamp.unit;
            // Unlike add_ana, a failed read adds no point this frame for any of the object's
            // ranges.
            if (!chart_source::read_all_temps(analysis_ids().handle_of(ana.first), m_work, unit)) continue;
            for (auto& range : ana.second) {
                const auto s = series_ana->second.find(range.first);
                if (s == series_ana->second.end()) continue;
                TrendSample sample = band_sample(m_work, *s->second, unit);
                stamp.apply(sample);
                range.second.push_back(sample);
            }
        }
    }
}

bool WndChartTrendPixel::on_refresh_timer()
{
    {
        QMutexLocker lock(&m_mutex_series);
        // With neither a live source nor a started trend, nothing is taken and false is returned.
        if (!mb_live && !mb_trend_started) {
            return false;
        }
        bool first_list = true;
        for (auto& source : m_map_pixel_samples) {
            for (auto& ana : source.second) {
                for (auto& range : ana.second) {
                    // A list whose curve was removed is emptied rather than drawn.
                    if (!m_pixel_series.has(source.first, ana.first, range.first)) {
                        range.second.clear();
                        continue;
                    }
                    ChartTrendInfo* s = m_pixel_series.sources().at(source.first).at(ana.first).at(range.first).get();
                    take_samples(range.second, {s}, first_list, false);
                }
            }
        }
    }
    return recalculation_axis();
}

bool WndChartTrendPixel::restart_series()
{
    note_units();
    const int64_t time = now_ms();
    QMutexLocker lock(&m_mutex_series);
    m_map_pixel_samples.clear();
    for (auto& source : m_pixel_series.sources()) {
        const SampleStamp stamp = stamp_of(source.first, 0, time, false);
        for (auto& ana : source.second) {
            void* handle = analysis_ids().handle_of(ana.first);
            TemperatureUnit unit = stamp.unit;
            // Object 0, or one whose temperatures can't be read, is skipped whole: its curves are
            // not reset and get no pending list.
            if (ana.first == 0 || !chart_source::read_all_temps(handle, m_work, unit)) continue;
            for (auto& range : ana.second) {
                range.second->reset();
                TrendSample sample = band_sample(m_work, *range.second, unit);
                stamp.apply(sample);
                m_map_pixel_samples[source.first][ana.first][range.first] = {sample};
            }
        }
    }
    // Marks are looked up by point index, so they go with the old points.
    m_map_marks.clear();
    return true;
}

bool WndChartTrendPixel::remove_ana_all(int h_ana, bool b_recalc)
{
    int h_ir = 0;
    bool source_gone = false;
    {
        QMutexLocker lock(&m_mutex_series);
        // Only the first source holding the object is used, so each call erases the object from
        // one source.
        const std::vector<int> holders = m_pixel_series.sources_of(h_ana);
        if (holders.empty()) {
            return false;
        }
        h_ir = holders.front();
        bool ana_gone = false;
        // A null range erases every range of the object; ana_gone and source_gone report whether
        // the object, then the source, were left empty.
        m_pixel_series.erase(h_ir, h_ana, nullptr, ana_gone, source_gone);
        drop_samples(h_ir, h_ana, nullptr, ana_gone, source_gone);
        if (source_gone) forget_source(h_ir);
    }
    erase_conditions(h_ir, h_ana, false);
    if (b_recalc) {
        recalculation_axis();
    }
    // While the source keeps other objects only the object's removal is signalled; once it is
    // empty the manager updates its controls for h_ir and the source's removal is signalled
    // instead.
    if (!source_gone) {
        emit sig_pixel_trend_del_ana(h_ir, h_ana);
    } else {
        ManagerChartTrend::instance()->update_ctrl_with_trend(h_ir);
        emit sig_pixel_trend_del_ir(h_ir);
    }
    return true;
}

bool WndChartTrendPixel::remove_ana(int h_ana, const QString& str_temp)
{
    int h_ir = 0;
    bool source_gone = false;
    {
        QMutexLocker lock(&m_mutex_series);
        const std::vector<int> holders = m_pixel_series.sources_of(h_ana, &str_temp);
        if (holders.empty()) {
            return false;
        }
        h_ir = holders.front();
        bool ana_gone = false;
        m_pixel_series.erase(h_ir, h_ana, &str_temp, ana_gone, source_gone);
        drop_samples(h_ir, h_ana, &str_temp, ana_gone, source_gone);
        if (source_gone) forget_source(h_ir);
    }
    if (!source_gone) {
        emit sig_pixel_trend_del_ana_type(h_ir, h_ana, str_temp);
    } else {
        ManagerChartTrend::instance()->update_ctrl_with_trend(h_ir);
        emit sig_pixel_trend_del_ir(h_ir);
    }
    // Unlike remove_ana_all, the axes are always recalculated, and conditions are left alone.
    recalculation_axis();
    return true;
}

bool WndChartTrendPixel::set_ana_clr(int h_ana, const QString& str_temp, const QString& str_clr)
{
    return recolour(m_pixel_series, h_ana, str_temp, str_clr);
}

QString WndChartTrendPixel::get_ana_name_and_temp(int h_ana, const QString& str_temp)
{
    QMutexLocker lock(&m_mutex_series);
    // The answer is the object's alias only, without the range text; "unknow" covers both a
    // missing curve and an empty alias.
    if (m_pixel_series.find(h_ana, str_temp) == nullptr) {
        return QStringLiteral("unknow");
    }
    const QString alias = chart_source::alias_of(analysis_ids().handle_of(h_ana));
    return alias.isEmpty() ? QStringLiteral("unknow") : alias;
}

QString WndChartTrendPixel::get_ana_clr_name(int h_ana, const QString& str_temp)
{
    QMutexLocker lock(&m_mutex_series);
    const ChartTrendInfo* s = m_pixel_series.find(h_ana, str_temp);
    return s != nullptr ? s->m_clr.name() : QString();
}

void WndChartTrendPixel::queue_end_marker(int h_ir, const TrendSample& end)
{
    // operator[] adds an empty entry for a source with no pending lists, and then nothing is
    // queued.
    for (auto& ana : m_map_pixel_samples[h_ir]) {
        for (auto& range : ana.second) range.second.push_back(end);
    }
}

QString WndChartTrendPixel::tooltip_text(int index)
{
    if (index <= 0) {
        return QString();
    }
    QMutexLocker lock(&m_mutex_series);
    QString mark_part;
    const auto mark = m_map_marks.find(index);
    if (mark != m_map_marks.end()) {
        mark_part = tr("Mark:") + mark->second.str_text + "\r\n";
    }
    QString frame_part, time_part, current_part, lines;
    bool first_of_all = true;
    for (const auto& source : m_pixel_series.sources()) {
        bool first_of_source = true;
        for (const auto& ana : source.second) {
            const QString alias = chart_source::alias_of(analysis_ids().handle_of(ana.first));
            for (const auto& range : ana.second) {
                const ChartTrendInfo& s = *range.second;
                const QString value = s.value_text(index);
                // Curves with no value at this index are left out and don't count as a source's
                // first curve.
                if (value.isEmpty()) continue;
                QString prefix;
                // The first curve with a value in each source adds the source's name line,
                // labelled as a device when live and as a video otherwise.
                if (first_of_source) {
                    first_of_source = false;
                    QString name, span;
                    s.source_info(index, name, span);
                    prefix = (mb_live ? tr("Device name:") : tr("Video name:")) + name + "\r\n";
                    if (first_of_all) {
                        first_of_all = false;
                        time_part = tr("Video time:") + span + "\r\n";
                        // frame_at counts from 0 and the tooltip from 1: frame_at 0 shows "Frame
                        // number:1".
                        if (!mb_live) frame_part = tr("Frame number:") + QString::number(s.frame_at(index) + 1) + "\r\n";
                        current_part = tr("Current frame time:") + s.time_label_ms(index);
                    }
                }
                lines += prefix + alias + range.first + value + "\r\n";
            }
        }
    }
    // Order: mark, then frame number and video time for recordings only, then the curves' lines,
    // then the current frame time with no trailing line break.
    return mark_part + frame_part + (mb_live ? QString() : time_part) + lines + current_part;
}
