/*
 * Charts temperature trends of analysis objects over time. There are max, min and average curves
 * per object, and objects are grouped by IR source. Samples are stamped with frame, time, file and
 * optional mark, read from frames by on_trend_frame (possibly off the GUI thread) and queued per
 * object in m_map_ana_samples. on_refresh_timer moves the queues into the curves and
 * recalculation_axis refits the axes. Live camera sources are sampled on pace-timer ticks or when
 * record conditions hold, while recordings are sampled on every frame once started. m_mutex_series
 * guards the series, queues, marks and source maps; m_mutex_condition guards the conditions.
 * Registry calls and signals happen after those locks are released.
 */
#include "charts/wnd_chart_trend.h"

#include "charts/chart_source.h"
#include "charts/manager_chart_trend.h"
#include "reelplay.h"
#include "sources/handle_ids.h"
#include "sources/ir_base.h"
#include "sources/unit_conversion.h"
#include "thermframe.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QThread>
#include <QTimerEvent>

#include <cmath>
#include <algorithm>

namespace {

constexpr int kKindRecording = 2;
constexpr int kKindCamera = 3;

// Milliseconds from seconds plus microseconds: sec 2 and usec 345678 give 2345.
int64_t ms_of(const tagTimeVal& t)
{
    return static_cast<int64_t>(t.sec) * 1000 + t.usec / 1000;
}

}  // namespace

WndChartTrend::WndChartTrend(QQuickItem* parent) : WndChartBase(parent)
{
    mn_bottom_height = 15;
    update_language();
    // The 500 ms pace timer drives on_pace_tick, so record rates are counted in half-second ticks.
    // The 100 ms timer drives repaints.
    mn_timer_id = startTimer(500, Qt::CoarseTimer);
    mn_repaint_timer_id = startTimer(100, Qt::CoarseTimer);
}

WndChartTrend::~WndChartTrend()
{
    // Detaching first means no frame walk can reach the chart while it is being destroyed.
    detach_from_registry();
    std::vector<int> sources;
    {
        // The sources are copied under the lock, and the registry is told about them only after
        // the lock is released.
        QMutexLocker lock(&m_mutex_series);
        collect_sources(sources);
    }
    for (int h : sources) {
        ManagerChartTrend::instance()->update_ctrl_with_trend(h);
    }
    if (mn_repaint_timer_id != 0) {
        killTimer(mn_repaint_timer_id);
    }
}

void WndChartTrend::detach_from_registry()
{
    // The flag makes the registry removal happen once, whether it comes through this call or the
    // destructor.
    if (!mb_detached) {
        mb_detached = true;
        // Waits for a frame walk in progress; no walk sees the chart after.
        ManagerChartTrend::instance()->remove_wnd_chart(this);
    }
}

void WndChartTrend::update_language()
{
    // The curves are temperatures of the objects (the pixel trend plots shares).
    m_str_title = tr(" Y: Temperature; X: first line, relative time(s); second line, absolute time");
}

void WndChartTrend::set_clock(std::function<int64_t()> clock)
{
    QMutexLocker lock(&m_mutex_series);
    m_clock = std::move(clock);
}

int64_t WndChartTrend::now_ms() const
{
    QMutexLocker lock(&m_mutex_series);
    // An injected clock replaces wall time. The lock keeps set_clock from swapping it in the
    // middle of a call.
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void WndChartTrend::request_repaint()
{
    // update() is called directly only on the item's own thread; other threads queue it.
    if (QThread::currentThread() == thread()) {
        update();
    } else {
        QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
    }
}

// --- Queries -----------------------------------------------------------------------

void WndChartTrend::collect_sources(std::vector<int>& sources) const { m_series.collect_sources(sources); }

bool WndChartTrend::has_ir(int h_ir)
{
    QMutexLocker lock(&m_mutex_series);
    std::vector<int> sources;
    collect_sources(sources);
    return std::find(sources.begin(), sources.end(), h_ir) != sources.end();
}

ChartTrendInfo* WndChartTrend::first_series()
{
    QMutexLocker lock(&m_mutex_series);
    std::vector<ChartTrendInfo*> series;
    collect_series(series);
    return series.empty() ? nullptr : series.front();
}

int WndChartTrend::first_ir()
{
    QMutexLocker lock(&m_mutex_series);
    std::vector<int> sources;
    collect_sources(sources);
    return sources.empty() ? 0 : sources.front();
}

void WndChartTrend::collect_series(std::vector<ChartTrendInfo*>& series) const { m_series.collect_series(series); }

int WndChartTrend::pending_samples()
{
    QMutexLocker lock(&m_mutex_series);
    int count = 0;
    for (const auto& entry : m_map_ana_samples) count += static_cast<int>(entry.second.size());
    return count;
}

bool WndChartTrend::has_uncopied_samples(int h_ir)
{
    QMutexLocker lock(&m_mutex_series);
    const int points = source_points(h_ir);
    const auto copied = m_copied_points.find(h_ir);
    // Only a trend with at least two points counts, and it counts as uncopied until a copy of
    // exactly this point count has been recorded.
    return points > 1 && (copied == m_copied_points.end() || copied->second != points);
}

int WndChartTrend::mark_count()
{
    QMutexLocker lock(&m_mutex_series);
    return static_cast<int>(m_map_marks.size());
}

QJsonArray WndChartTrend::get_ir_list()
{
    QMutexLocker lock(&m_mutex_series);
    std::vector<int> sources;
    collect_sources(sources);
    QJsonArray list;
    for (int h : sources) list.append(h);
    return list;
}

bool WndChartTrend::is_enable_ana(int h_ana, int n_type)
{
    QMutexLocker lock(&m_mutex_series);
    return m_series.find(h_ana, n_type) != nullptr;
}

QString WndChartTrend::kind_label(int kind) const
{
    switch (kind) {
    case TREND_MAX: return tr("-Max:");
    case TREND_MIN: return tr("-Min:");
    case TREND_AVG: return tr("-Avg:");
    default: return QString();
    }
}

bool WndChartTrend::set_ana_clr(int h_ana, int n_type, const QString& str_clr)
{
    return recolour(m_series, h_ana, n_type, str_clr);
}

QString WndChartTrend::get_ana_name_and_temp(int h_ana, int n_type)
{
    if (!is_enable_ana(h_ana, n_type)) {
        return QStringLiteral("unknow");
    }
    switch (n_type) {
    case TREND_MAX: return tr(" - Max ");
    case TREND_MIN: return tr(" - Min ");
    case TREND_AVG: return tr(" - Avg ");
    default: return QString();
    }
}

QString WndChartTrend::get_ana_clr_name(int h_ana, int n_type)
{
    QMutexLocker lock(&m_mutex_series);
    const ChartTrendInfo* s = m_series.find(h_ana, n_type);
    return s != nullptr ? s->m_clr.name() : QString();
}

QString WndChartTrend::get_ir_name(int h_ir) { return ManagerChartTrend::instance()->get_ir_name(h_ir); }

int WndChartTrend::temperature_unit() const
{
    // Never under the series lock: following asks the registry.
    if (QThread::currentThread() == thread()) const_cast<WndChartTrend*>(this)->follow_sources_unit();
    // Other threads only read the stored unit, which the GUI-thread path keeps current.
    return mn_unit.load();
}

void WndChartTrend::note_units(int h_extra)
{
    // The source list is copied under the lock, the registry is asked without the lock, and the
    // results are written back under the lock.
    std::vector<int> sources;
    {
        QMutexLocker lock(&m_mutex_series);
        collect_sources(sources);
    }
    // h_extra covers a source whose unit is needed before it owns any series, as in add_ana.
    if (h_extra != 0) sources.push_back(h_extra);
    std::map<int, TemperatureUnit> units;
    for (int h : sources) {
        const IRBase* source = ManagerChartTrend::instance()->find_ir_source(h);
        if (source != nullptr) units[h] = source->temperature_unit();
    }
    QMutexLocker lock(&m_mutex_series);
    for (const auto& unit : units) m_map_ir_unit[unit.first] = unit.second;
}

void WndChartTrend::follow_sources_unit()
{
    note_units();
    TemperatureUnit from = TEMP_UNIT_CELSIUS;
    TemperatureUnit to = TEMP_UNIT_CELSIUS;
    {
        QMutexLocker lock(&m_mutex_series);
        std::vector<int> sources;
        collect_sources(sources);
        bool known = false;
        for (int h : sources) {
            const auto unit = m_map_ir_unit.find(h);
            if (unit == m_map_ir_unit.end()) continue;
            known = true;
            // Fahrenheit wins if any source with a known unit shows it. A Celsius camera beside a
            // Fahrenheit recording turns every curve to Fahrenheit.
            if (unit->second == TEMP_UNIT_FAHRENHEIT) to = TEMP_UNIT_FAHRENHEIT;
        }
        from = static_cast<TemperatureUnit>(mn_unit.load());
        // With no known unit, or no change, the curves and axes stay as they are.
        if (!known || from == to) return;
        std::vector<ChartTrendInfo*> series;
        collect_series(series);
        for (ChartTrendInfo* s : series) s->convert_unit(from, to);
        mn_unit = to;
    }
    // Called with the lock released, using the units the curves were just converted between.
    follow_unit(from, to);
    // Queued: asked from a field's check, the panel shows the limits after
    // the check took the typed one, not over the text being taken.
    QMetaObject::invokeMethod(this, &WndChartTrend::sig_temp_unit_followed, Qt::QueuedConnection);
}

int WndChartTrend::find_ir_id(int h_ir)
{
    IRBase* source = ManagerChartTrend::instance()->find_ir_source(h_ir);
    std::vector<int> sources;
    QMutexLocker lock(&m_mutex_series);
    collect_sources(sources);
    // Returns 0 when nothing is charted yet or the source is already charted, 1 when the registry
    // does not know the source, 0 for a camera while the chart is live, and 2 otherwise.
    if (sources.empty() || std::find(sources.begin(), sources.end(), h_ir) != sources.end()) return 0;
    if (source == nullptr) return 1;
    if (source->ir_type() == kKindCamera && mb_live) return 0;
    return 2;
}

void WndChartTrend::set_record_rate(int n_rate)
{
    // The rate only applies in live mode and only within 1 to 1000 ticks.
    if (mb_live && n_rate >= 1 && n_rate <= 1000) {
        QMutexLocker lock(&m_mutex_series);
        mn_record_rate = n_rate;
    }
}

// --- Adding ------------------------------------------------------------------------

void WndChartTrend::note_source(int h_ir, IRBase* source)
{
    m_map_ir_kind[h_ir] = source->ir_type();
    if (!mb_live) {
        // Outside live mode the name map is cleared first, so it only ever holds the source being
        // added.
        m_map_ir_name.clear();
    }
    // Recordings get no stored name, because fill_sample_source takes their file from the player.
    if (source->ir_type() != kKindRecording && m_map_ir_name.count(h_ir) == 0) {
        m_map_ir_name[h_ir] = source->get_file_path();
    }
}

void WndChartTrend::reset_x_axis()
{
    mb_zoomed = false;
    mf_axis_x_min = 0.0f;
    mf_axis_x_max = 20.0f;
    calc_axis_x_step();
    build_axis_x_ticks();
    calc_scroll_bar();
}

IRBase* WndChartTrend::begin_add(int h_ana, int h_ir)
{
    IRBase* source = ManagerChartTrend::instance()->find_ir_source(h_ir);
    if (source == nullptr) {
        return nullptr;
    }
    // An object id that no longer resolves to a handle is refused, like zero ids.
    if (h_ir == 0 || h_ana == 0 || analysis_ids().handle_of(h_ana) == nullptr) {
        return nullptr;
    }
    const bool b_net = source->ir_type() == kKindCamera;
    bool is_new = false;
    // A camera added while live, or a source already charted, keeps its curves and restarts their
    // samples; any other source replaces everything on the chart.
    if ((b_net && mb_live) || has_ir(h_ir)) {
        restart_series();
    } else {
        clear_all(false);
        is_new = true;
    }
    QMutexLocker lock(&m_mutex_series);
    mb_live = b_net;
    // The x axis goes back to 0..20 for every camera and every new source.
    if (b_net || is_new) {
        reset_x_axis();
    }
    // Recordings start at once; a live camera waits for pace_frame to allow each sample.
    mb_trend_started = !mb_live;
    note_source(h_ir, source);
    return source;
}

bool WndChartTrend::add_ana(int h_ana, int h_ir, int n_type)
{
    if (begin_add(h_ana, h_ir) == nullptr) {
        return false;
    }
    note_units(h_ir);
    const int64_t time = now_ms();
    {
        QMutexLocker lock(&m_mutex_series);
        TrendSample sample;
        // The first sample is stamped at frame 0 with the current time, but no mark.
        stamp_of(h_ir, 0, time, false).apply(sample);
        const bool read = read_sample(h_ana, sample);
        // The initial sample is queued only for an object that has no queue yet, so adding a
        // second kind for the same object queues nothing twice.
        if (m_map_ana_samples.count(h_ana) == 0) {
            // A frame without temperatures yet gives the trend no sample.
            std::vector<TrendSample>& samples = m_map_ana_samples[h_ana];
            if (read) samples.push_back(sample);
        }
        // Each (source, object, kind) triple gets exactly one curve, with the next palette colour.
        if (!m_series.has(h_ir, h_ana, n_type)) {
            auto series = std::make_unique<ChartTrendInfo>(n_type);
            series->m_clr = chart_colour(mn_colour_index++);
            m_series.insert(h_ir, h_ana, n_type, std::move(series));
        }
    }
    emit sig_trend_add_ana(h_ir, h_ana, n_type, mb_live);
    // An immediate refresh moves the initial sample into the new curves and refits the axes.
    on_refresh_timer();
    return true;
}

// --- Sampling ------------------------------------------------------------------------

void WndChartTrend::timerEvent(QTimerEvent* event)
{
    // The base class sees every timer event first; the two ids then pick the repaint or pace
    // handler.
    WndChartBase::timerEvent(event);
    if (event->timerId() == mn_repaint_timer_id) {
        on_repaint_timer();
    } else if (event->timerId() == mn_timer_id) {
        on_pace_tick();
    }
}

void WndChartTrend::on_pace_tick()
{
    QMutexLocker lock(&m_mutex_series);
    if (!mb_live) {
        return;
    }
    mn_tick_count += 1;
    // A sample falls due every 2 * rate ticks of 500 ms, so a rate of 3 samples every 3 seconds.
    if (mn_tick_count % (2 * mn_record_rate) == 0) {
        mn_tick_count = 0;
        mb_sample_due = true;
    }
}

bool WndChartTrend::pace_frame(int h_ir)
{
    if (mb_live) {
        // A due sample is taken without checking conditions. Otherwise conditions are checked on
        // every fifth frame: after a pass the counter restarts at 1, so frames 1 to 4 are skipped
        // and the fifth is checked.
        if (!mb_sample_due) {
            if (mn_condition_frame % 5 != 0) {
                mn_condition_frame += 1;
                return false;
            }
            if (!check_conditions(h_ir)) {
                mb_condition_met = false;
                // After a failed check the counter is 0, which is a multiple of 5, so the very
                // next frame is checked again.
                mn_condition_frame = 0;
                return false;
            }
            mn_condition_frame = 1;
        }
        mb_sample_due = false;
        return true;
    }
    // Non-live sources sample every frame while the trend is started.
    return mb_trend_started;
}

bool WndChartTrend::fill_sample_source(int h, QString& file, int n_frame, int64_t& time, int64_t& start,
                                       int64_t& end)
{
    if (h == 0) {
        return false;
    }
    const auto kind = m_map_ir_kind.find(h);
    // Non-recording sources only get their stored file name. Their time stays the clock value, and
    // their start and end stay unset.
    if (kind == m_map_ir_kind.end() || kind->second != kKindRecording) {
        const auto name = m_map_ir_name.find(h);
        if (name != m_map_ir_name.end()) file = name->second;
        return true;
    }
    void* player = library_ids().handle_of(h);
    tagTimeVal t{};
    // For a recording, the frame's own time replaces the clock time when the player has one, so
    // samples follow playback time.
    if (n_frame >= 0 && reelplay_get_time_of_frame(player, static_cast<uint32_t>(n_frame), t)) {
        time = ms_of(t);
    }
    if (reelplay_get_start_time(player, t)) start = ms_of(t);
    if (reelplay_get_end_time(player, t)) end = ms_of(t);
    std::string path;
    // A narrow path is preferred; the wide one is the fallback when the narrow one is missing or
    // empty.
    if (reelplay_get_file(player, path) && !path.empty()) {
        file = QString::fromStdString(path);
    } else {
        std::wstring wide;
        if (reelplay_get_file_w(player, wide)) file = QString::fromStdWString(wide);
    }
    return true;
}

bool WndChartTrend::mark_of_frame(int h, int n_frame, QString& text)
{
    const auto kind = m_map_ir_kind.find(h);
    // Marks come only from recording frames with a valid index, outside live mode.
    if (mb_live || h == 0 || n_frame < 0 || kind == m_map_ir_kind.end() || kind->second != kKindRecording) {
        return false;
    }
    void* player = library_ids().handle_of(h);
    uint16_t length = 0;
    // The first call passes no buffer and only asks for the text's length.
    if (!reelplay_get_mark_info(player, static_cast<uint32_t>(n_frame), length, nullptr)) {
        return false;
    }
    text.clear();
    // A frame with an empty mark still counts as marked, with empty text.
    if (length == 0) {
        return true;
    }
    // A 16-bit length bounds the buffer; one more byte keeps the text ended.
    m_mark_buffer.assign(static_cast<size_t>(length) + 1, 0);
    uint16_t got = length;
    if (!reelplay_get_mark_info(player, static_cast<uint32_t>(n_frame), got, m_mark_buffer.data())) {
        return false;
    }
    const char* bytes = reinterpret_cast<const char*>(m_mark_buffer.data());
    // The text ends at the first zero byte, or at the reported length, whichever comes first.
    text = QString::fromUtf8(bytes, static_cast<int>(qstrnlen(bytes, length)));
    return true;
}

void WndChartTrend::SampleStamp::apply(TrendSample& sample) const
{
    // Copies only the per-source stamp; the temperatures are filled in afterwards by read_sample.
    sample.unit = unit;
    sample.n_frame = n_frame;
    sample.n_time = time;
    sample.n_start = start;
    sample.n_end = end;
    sample.b_mark = has_mark;
    sample.str_mark = mark;
    sample.str_file = file;
}

WndChartTrend::SampleStamp WndChartTrend::stamp_of(int h, int n_frame, int64_t now, bool with_mark)
{
    SampleStamp stamp;
    stamp.n_frame = n_frame;
    stamp.time = now;
    const auto unit = m_map_ir_unit.find(h);
    // A source with no noted unit keeps the stamp's default unit.
    if (unit != m_map_ir_unit.end()) stamp.unit = unit->second;
    fill_sample_source(h, stamp.file, n_frame, stamp.time, stamp.start, stamp.end);
    if (with_mark) {
        stamp.has_mark = mark_of_frame(h, n_frame, stamp.mark);
    }
    return stamp;
}

bool WndChartTrend::read_sample(int h_ana, TrendSample& sample)
{
    return chart_source::read_temps(analysis_ids().handle_of(h_ana), sample.f_max, sample.f_min, sample.f_avg,
                                    sample.unit);
}

void WndChartTrend::take_samples(std::vector<TrendSample>& pending, const std::vector<ChartTrendInfo*>& curves,
                                 bool& first_group, bool keep_end)
{
    const auto unit = static_cast<TemperatureUnit>(mn_unit.load());
    for (const TrendSample& sample : pending) {
        // Any frame number this low ends the trend. With keep_end false, the loop stops here, and
        // the marker and every later sample are dropped when the queue is cleared.
        if (sample.n_frame < -9998) {
            mb_trend_started = false;
            if (!keep_end) break;
        }
        // Temperatures in the unit of the curves; an end marker has none.
        TrendSample shown = sample;
        // Readings in another unit are converted to the curves' unit; end markers are passed
        // through unchanged.
        if (sample.unit != unit && sample.n_frame != kTrendEndFrame) {
            for (float* value : {&shown.f_max, &shown.f_min, &shown.f_avg}) {
                *value = unit_conversion::temperature(*value, sample.unit, unit);
            }
        }
        int index = -1;
        // Percentage curves take the unconverted sample. The mark index comes from the last curve
        // of the group.
        for (ChartTrendInfo* s : curves) index = s->add_sample(s->is_percentage() ? sample : shown);
        // Marks are stored only from the first object group, and once per point index, so one
        // frame yields one mark.
        if (first_group && sample.b_mark && index >= 0 && m_map_marks.count(index) == 0) {
            m_map_marks[index] = TrendMark{sample.n_frame, sample.str_file, sample.str_mark};
        }
    }
    pending.clear();
    first_group = false;
}

void WndChartTrend::on_trend_frame(int h_ir, int n_frame)
{
    if (!has_ir(h_ir)) {
        return;
    }
    {
        QMutexLocker lock(&m_mutex_series);
        // Pacing is decided under the lock. The lock is then released to ask the registry for
        // units and to read the clock, and taken again to sample.
        if (!pace_frame(h_ir)) {
            return;
        }
    }
    note_units();
    const int64_t now = now_ms();
    QMutexLocker lock(&m_mutex_series);
    sample_frame(n_frame, now);
}

void WndChartTrend::sample_frame(int n_frame, int64_t now)
{
    for (const auto& source : m_series.sources()) {
        // One stamp per source serves all of its objects, so they share frame, time, file and
        // mark.
        const SampleStamp stamp = stamp_of(source.first, n_frame, now, true);
        for (const auto& ana : source.second) {
            const auto pending = m_map_ana_samples.find(ana.first);
            // Objects without a queue are not sampled; restart_series and add_ana create the
            // queues.
            if (pending == m_map_ana_samples.end()) continue;
            TrendSample sample;
            stamp.apply(sample);
            // A failed read, or any reading below kTrendNoTemp, leaves the frame out of this
            // object's trend.
            if (!read_sample(ana.first, sample) || sample.f_max < kTrendNoTemp || sample.f_min < kTrendNoTemp ||
                sample.f_avg < kTrendNoTemp) {
                continue;
            }
            pending->second.push_back(sample);
        }
    }
}

bool WndChartTrend::on_refresh_timer()
{
    // Units are followed before the queues are drained, so queued samples are converted to the
    // current curve unit.
    follow_sources_unit();
    {
        QMutexLocker lock(&m_mutex_series);
        // Nothing is drained and the axes stay as they are while a non-live trend is stopped.
        if (!mb_live && !mb_trend_started) {
            return false;
        }
        // Only the first object with a queue may record marks, so each frame's mark is stored
        // once.
        bool first_ana = true;
        std::vector<ChartTrendInfo*> curves;
        for (auto& source : m_series.sources()) {
            for (auto& ana : source.second) {
                auto pending = m_map_ana_samples.find(ana.first);
                if (pending == m_map_ana_samples.end()) continue;
                curves.clear();
                // Curves are fed in a fixed max, min, avg order, so the index used for marks comes
                // from the last existing kind.
                for (int kind : {TREND_MAX, TREND_MIN, TREND_AVG}) {
                    const auto s = ana.second.find(kind);
                    if (s != ana.second.end()) curves.push_back(s->second.get());
                }
                take_samples(pending->second, curves, first_ana, true);
            }
        }
    }
    return recalculation_axis();
}

bool WndChartTrend::recalculation_axis()
{
    bool empty = false;
    // Start values that any series replaces. The check below treats values still at these bounds
    // as meaning there is no data.
    float lo = 99999.0f, hi = -999999.0f;
    int longest = -999999;
    {
        QMutexLocker lock(&m_mutex_series);
        std::vector<int> sources;
        collect_sources(sources);
        empty = sources.empty();
        std::vector<ChartTrendInfo*> series;
        collect_series(series);
        for (const ChartTrendInfo* s : series) {
            lo = std::min(lo, s->mf_value_min);
            hi = std::max(hi, s->mf_value_max);
            longest = std::max(longest, s->point_count());
        }
    }
    // With no sources, a zoomed view is only unzoomed; the y range is left as it was.
    if (empty && mb_zoomed) {
        mb_zoomed = false;
        calc_axis_x_step();
        build_axis_x_ticks();
        calc_scroll_bar();
        update();
        return true;
    }
    float fixed_lo = 0.0f, fixed_hi = 0.0f;
    if (mb_axis_y_auto && fixed_y_range(fixed_lo, fixed_hi)) {
        mf_axis_y_min = fixed_lo;
        mf_axis_y_max = fixed_hi;
        calc_axis_y_step();
        build_axis_y_ticks();
    } else if (mb_axis_y_auto && !(lo >= 99999.0f && hi <= -99999.0f)) {
        if (lo > hi) std::swap(lo, hi);
        // Readings from 10 to 40 give a margin of 3 and an axis from 7 to 43. A flat trend still
        // gets a margin of 2.
        const float margin = std::max((hi - lo) / 10.0f, 2.0f);
        mf_axis_y_min = lo - margin;
        mf_axis_y_max = hi + margin;
        calc_axis_y_step();
        build_axis_y_ticks();
    }
    // The x axis only grows. With the axis at 20 and 35 points, it becomes 35; a shorter trend
    // keeps the wider axis.
    if (longest > mf_axis_x_max) {
        mf_axis_x_max = static_cast<float>(longest);
        calc_axis_x_step();
    }
    build_axis_x_ticks();
    calc_scroll_bar();
    emit sig_update_temp_range();
    update();
    return true;
}

// --- Record conditions -------------------------------------------------------------

// In the unit the condition was typed in, whatever the source shows now: the
// reading and its unit come in one step.
float WndChartTrend::condition_value(const RecordCondition& condition)
{
    ThermframeReadings readings{};
    if (condition.h_ana != 0) {
        // A failed reading gives 0, which is then compared like any other value.
        if (!thermframe_ana_get_readings(analysis_ids().handle_of(condition.h_ana), readings)) return 0.0f;
    } else {
        IRBase* source = ManagerChartTrend::instance()->find_ir_source(condition.h_ir);
        if (source == nullptr || !thermframe_get_readings(source->get_ir_data(), readings)) return 0.0f;
    }
    // Type 0 takes the maximum, 1 the minimum, and any other value the average.
    const float value = condition.n_ana_temp_type == 0   ? readings.max
                        : condition.n_ana_temp_type == 1 ? readings.min
                                                         : readings.avg;
    return unit_conversion::temperature(value, readings.unit, condition.unit);
}

bool WndChartTrend::add_record_condition(int h_ir, const QString& str_condition, int h_ana, int n_ana_temp_type,
                                         int n_ana_attach, int n_operator, float f_operator_temp)
{
    if (h_ir <= 0 || h_ana < 0) {
        return false;
    }
    // Object conditions are keyed by the object id followed by the text: object 7 and "A" give
    // "7A". Source-level conditions use the text alone.
    const QString key = h_ana != 0 ? QString::number(h_ana) + str_condition : str_condition;
    RecordCondition condition;
    condition.h_ana = h_ana;
    condition.h_ir = h_ir;
    condition.n_ana_temp_type = n_ana_temp_type;
    condition.n_ana_attach = n_ana_attach;
    condition.n_operator = n_operator;
    condition.f_operator_temp = f_operator_temp;
    condition.unit = static_cast<TemperatureUnit>(ManagerChartTrend::instance()->get_ir_unit(h_ir));
    // Read before the condition lock: the reading may ask the registry.
    condition.f_last = condition_value(condition);
    QMutexLocker lock(&m_mutex_condition);
    auto& conditions = m_map_ir_conditions[h_ir];
    // A duplicate key is refused and the existing condition kept.
    if (conditions.count(key) > 0) {
        return false;
    }
    conditions[key] = condition;
    return true;
}

bool WndChartTrend::remove_record_condition(int h_ir, int h_ana, const QString& str_condition)
{
    const QString key = h_ana != 0 ? QString::number(h_ana) + str_condition : str_condition;
    QMutexLocker lock(&m_mutex_condition);
    const auto source = m_map_ir_conditions.find(h_ir);
    if (source == m_map_ir_conditions.end()) {
        return false;
    }
    // Succeeds whenever the source has conditions, even if the key was not among them. A source
    // left with none is dropped.
    source->second.erase(key);
    if (source->second.empty()) {
        m_map_ir_conditions.erase(source);
    }
    return true;
}

bool WndChartTrend::check_conditions(int h_ir)
{
    QMutexLocker lock(&m_mutex_condition);
    const auto source = m_map_ir_conditions.find(h_ir);
    if (source == m_map_ir_conditions.end()) {
        // A source without conditions never passes, so a live camera with none samples only when
        // its pace tick falls due.
        return false;
    }
    for (auto& entry : source->second) {
        RecordCondition& c = entry.second;
        const float v = condition_value(c);
        float x = v;
        // Mode 1 compares the change since the last check and moves f_last forward; mode 2
        // compares the absolute value. With f_last 30 and a reading of 33, mode 1 gives 3, which
        // passes a "greater than 2" test.
        if (c.n_ana_attach == 1) {
            x = std::fabs(v - c.f_last);
            c.f_last = v;
        } else if (c.n_ana_attach == 2) {
            x = std::fabs(v);
        }
        // Operator 0 means greater than; any other value means less than. One passing condition is
        // enough.
        if (c.n_operator == 0 ? x > c.f_operator_temp : x < c.f_operator_temp) {
            return true;
        }
    }
    return false;
}

void WndChartTrend::erase_conditions(int h_ir, int h_ana_only, bool all_of_source)
{
    QMutexLocker lock(&m_mutex_condition);
    const auto source = m_map_ir_conditions.find(h_ir);
    if (source == m_map_ir_conditions.end()) {
        return;
    }
    if (all_of_source) {
        m_map_ir_conditions.erase(source);
        return;
    }
    for (auto it = source->second.begin(); it != source->second.end();) {
        // Only the given object's conditions go; with object 0, only the source-level ones go.
        it = it->second.h_ana == h_ana_only ? source->second.erase(it) : std::next(it);
    }
    if (source->second.empty()) {
        m_map_ir_conditions.erase(source);
    }
}

// --- Restarts and marks ------------------------------------------------------------

bool WndChartTrend::restart_series()
{
    // Units and the clock are read before the lock, like the other callers that ask the registry.
    note_units();
    const int64_t time = now_ms();
    QMutexLocker lock(&m_mutex_series);
    m_map_ana_samples.clear();
    for (auto& source : m_series.sources()) {
        const SampleStamp stamp = stamp_of(source.first, 0, time, false);
        for (auto& ana : source.second) {
            TrendSample sample;
            stamp.apply(sample);
            const bool read = read_sample(ana.first, sample);
            // Every object gets a queue, even an empty one when its reading fails, so later frames
            // still sample it.
            m_map_ana_samples[ana.first] = read ? std::vector<TrendSample>{sample} : std::vector<TrendSample>{};
            // Curves are reset but kept with their colours, and marks are cleared because their
            // point indices no longer apply.
            for (auto& kind : ana.second) kind.second->reset();
        }
    }
    m_map_marks.clear();
    return true;
}

// Invoked by name from other threads, so it must stay callable through invokeMethod, as a slot or
// invokable.
void WndChartTrend::reset_x_axis_and_repaint()
{
    reset_x_axis();
    update();
}

void WndChartTrend::restart_trend(int h_ir)
{
    if (!has_ir(h_ir)) {
        return;
    }
    restart_series();
    // Restarting turns the trend on, so a stopped recording resumes sampling.
    mb_trend_started = true;
    // The axes belong to the GUI thread; a player thread queues their reset.
    if (QThread::currentThread() == thread()) {
        reset_x_axis_and_repaint();
    } else {
        QMetaObject::invokeMethod(this, "reset_x_axis_and_repaint", Qt::QueuedConnection);
    }
}

void WndChartTrend::append_trend_end(int h_ir)
{
    IRBase* source = ManagerChartTrend::instance()->find_ir_source(h_ir);
    if (source == nullptr) {
        return;
    }
    // The file path is read before the series lock is taken.
    const QString name = source->get_file_path();
    QMutexLocker lock(&m_mutex_series);
    if (!mb_trend_started || !has_ir(h_ir)) {
        return;
    }
    TrendSample end;
    end.n_frame = kTrendEndFrame;
    end.str_file = name;
    queue_end_marker(h_ir, end);
}

void WndChartTrend::queue_end_marker(int h_ir, const TrendSample& end)
{
    (void)h_ir;
    // The end marker goes into every object's queue, whatever source the object belongs to, so all
    // curves end together at the next drain.
    for (auto& pending : m_map_ana_samples) {
        pending.second.push_back(end);
    }
}

void WndChartTrend::add_mark(int h_ir, const QString& str_file, int n_frame, const QString& str_text)
{
    (void)h_ir;
    {
        QMutexLocker lock(&m_mutex_series);
        ChartTrendInfo* s = first_series();
        if (s == nullptr) return;
        // Marks are indexed by the first series' point for this file and frame. A frame that is
        // not charted, or a point that already has a mark, is ignored.
        const int index = s->index_of(str_file, n_frame);
        if (index < 0 || m_map_marks.count(index) > 0) return;
        m_map_marks[index] = TrendMark{n_frame, str_file, str_text};
    }
    request_repaint();
}

void WndChartTrend::delete_mark(int h_ir, const QString& str_file, int n_frame)
{
    (void)h_ir;
    {
        QMutexLocker lock(&m_mutex_series);
        for (auto it = m_map_marks.begin(); it != m_map_marks.end(); ++it) {
            // Only the first mark with this frame and file is removed.
            if (it->second.n_frame == n_frame && it->second.str_file == str_file) {
                m_map_marks.erase(it);
                break;
            }
        }
    }
    request_repaint();
}

void WndChartTrend::update_mark(int h_ir, const QString& str_file, int n_frame, const QString& str_text)
{
    (void)h_ir;
    {
        QMutexLocker lock(&m_mutex_series);
        for (auto& entry : m_map_marks) {
            // Only the first matching mark's text changes; its point index stays.
            if (entry.second.n_frame == n_frame && entry.second.str_file == str_file) {
                entry.second.str_text = str_text;
                break;
            }
        }
    }
    request_repaint();
}

// --- Removal -------------------------------------------------------------------------
// Each removal changes the maps under the series lock and calls the registry
// and emits only after releasing it.

bool WndChartTrend::clear_all(bool b_recalc)
{
    std::vector<int> sources;
    {
        QMutexLocker lock(&m_mutex_series);
        // Sources are collected before the series are dropped, so the registry can be told about
        // each one afterwards.
        collect_sources(sources);
        mb_trend_started = false;
        drop_all_series();
        m_map_marks.clear();
        m_map_ir_kind.clear();
    }
    if (b_recalc) {
        recalculation_axis();
    }
    {
        QMutexLocker lock(&m_mutex_condition);
        // Conditions have their own lock and are cleared after the series lock is released.
        m_map_ir_conditions.clear();
    }
    for (int h : sources) {
        ManagerChartTrend::instance()->update_ctrl_with_trend(h);
    }
    emit sig_update_clear_ana();
    return true;
}

bool WndChartTrend::remove_ir_data(int h_ir, bool b_recalc)
{
    {
        QMutexLocker lock(&m_mutex_series);
        // A source that is not charted leaves its conditions and names alone and reports false.
        if (!drop_source_series(h_ir)) {
            return false;
        }
        m_map_ir_name.erase(h_ir);
        forget_source(h_ir);
    }
    erase_conditions(h_ir, 0, true);
    if (b_recalc) {
        recalculation_axis();
    }
    ManagerChartTrend::instance()->update_ctrl_with_trend(h_ir);
    emit_source_removed(h_ir);
    return true;
}

void WndChartTrend::drop_all_series()
{
    m_series.clear();
    m_map_ana_samples.clear();
}

bool WndChartTrend::drop_source_series(int h_ir)
{
    const auto source = m_series.sources().find(h_ir);
    if (source == m_series.sources().end()) {
        return false;
    }
    // The queues of each of the source's objects are removed before the source, while its object
    // list can still be walked.
    for (const auto& ana : source->second) m_map_ana_samples.erase(ana.first);
    return m_series.erase_source(h_ir);
}

void WndChartTrend::forget_source(int h_ir)
{
    m_map_ir_kind.erase(h_ir);
    std::vector<int> sources;
    collect_sources(sources);
    // When the last source goes, the trend stops and the marks are dropped along with the curves
    // they indexed.
    if (sources.empty()) {
        mb_trend_started = false;
        m_map_marks.clear();
    }
}

bool WndChartTrend::remove_ana_all(int h_ana, bool b_recalc)
{
    int h_ir = 0;
    bool source_gone = false;
    {
        QMutexLocker lock(&m_mutex_series);
        const std::vector<int> holders = m_series.sources_of(h_ana);
        if (holders.empty()) {
            return false;
        }
        // Only the first source holding the object is handled.
        h_ir = holders.front();
        bool ana_gone = false;
        m_series.erase(h_ir, h_ana, nullptr, ana_gone, source_gone);
        m_map_ana_samples.erase(h_ana);
        if (source_gone) forget_source(h_ir);
    }
    // If the source went with the object, all of its conditions go; otherwise only this object's
    // conditions go.
    erase_conditions(h_ir, h_ana, source_gone);
    if (b_recalc) {
        recalculation_axis();
    }
    if (source_gone) {
        ManagerChartTrend::instance()->update_ctrl_with_trend(h_ir);
        emit sig_trend_del_ir(h_ir);
    } else {
        emit sig_trend_del_ana(h_ir, h_ana);
    }
    return true;
}

bool WndChartTrend::remove_ana(int h_ana, int n_type)
{
    std::vector<int> kept;
    std::vector<int> gone;
    {
        QMutexLocker lock(&m_mutex_series);
        // Each source holding this kind of the object loses that curve. The object's queue is
        // removed only when it has no kinds left.
        for (int h_ir : m_series.sources_of(h_ana, &n_type)) {
            bool ana_gone = false, source_gone = false;
            m_series.erase(h_ir, h_ana, &n_type, ana_gone, source_gone);
            if (ana_gone) m_map_ana_samples.erase(h_ana);
            if (source_gone) {
                gone.push_back(h_ir);
                forget_source(h_ir);
            } else {
                kept.push_back(h_ir);
            }
        }
    }
    if (kept.empty() && gone.empty()) {
        return false;
    }
    // Sources left without curves lose their conditions, and the registry is told about them; the
    // others only report the removed kind.
    for (int h_ir : gone) {
        erase_conditions(h_ir, 0, true);
        ManagerChartTrend::instance()->update_ctrl_with_trend(h_ir);
        emit sig_trend_del_ir(h_ir);
    }
    for (int h_ir : kept) {
        emit sig_trend_del_ana_type(h_ir, h_ana, n_type);
    }
    // The axes are refitted on every successful removal; unlike the other removals, there is no
    // flag here.
    recalculation_axis();
    return true;
}
