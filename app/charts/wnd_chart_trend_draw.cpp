// Presentation of the trend chart: the curves with level-of-detail
// decimation, marks, cursor lines and time labels, the tooltip, the wheel
// zoom and the double-click seek, and the copy to the clipboard. GUI thread;
// the series are read under the series lock, since restarts may come from a
// player thread.
#include "charts/wnd_chart_trend.h"

#include "charts/chart_source.h"
#include "charts/manager_chart_trend.h"
#include "charts/trend_playback.h"
#include "charts/trend_time_ticks.h"
#include "sources/handle_ids.h"
#include "sources/ir_base.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// Beyond this the pyramid holds no level: 2^40 points are never reached.
constexpr int kMaxLevel = 40;

}  // namespace

// Draws the trend chart's curves, marks, hover and play cursors, time ticks and bottom time
// labels, builds the hover tooltip, handles wheel zoom and double-click seeking, and formats the
// tab-separated clipboard copy. An x index is a series' mn_index_offset plus a point's position.
// px_of and row_of turn indices and values into plot pixels, and decimation_level picks the
// pyramid level that draw_series walks. While draw_series draws each series it also records the
// hover and play pixels, so draw_chart_data can draw the cursor lines after all series. Series are
// read under m_mutex_series. samples_text collects under the lock and formats after releasing it.
int WndChartTrend::px_of(double x_index) const
{
    // A zero, negative or NaN step would divide by zero below, so every index then maps to pixel
    // 0.
    if (!(mf_axis_x_step > 0.0f)) {
        return 0;
    }
    // When zoomed, mf_view_x_min sits at pixel 0. For example, with a step of 10 indices per 50
    // px, index 25 in a view starting at 5 lands at (25-5)*50/10 = 100.
    const double x = (x_index - (mb_zoomed ? mf_view_x_min : 0.0)) * mf_axis_x_step_px / mf_axis_x_step;
    // The clamp to ±1e6 keeps the int cast defined when a far-off index or a tiny step gives a
    // huge pixel.
    return static_cast<int>(std::max(-1e6, std::min(1e6, x)));
}

int WndChartTrend::row_of(const QRect& r, float value) const
{
    // A non-finite value or an unusable step puts the point on the plot's bottom row.
    if (!(mf_axis_y_step > 0.0f) || !std::isfinite(value)) {
        return r.height();
    }
    const double y = (value - mf_axis_y_min) * static_cast<double>(mn_axis_y_step_px) / mf_axis_y_step;
    // Rows grow downward while values grow upward. With y min 20 and 5 degrees per 40 px, the
    // value 30 gives y = 80, drawn at r.height() - 80.
    return r.height() - static_cast<int>(std::max(-1e6, std::min(1e6, y)));
}

int WndChartTrend::decimation_level(int span, int width) const
{
    // Level 0 draws every point. It is used when the span fits the width or when there is no
    // width.
    if (span <= width || width <= 0) {
        return 0;
    }
    for (int j = 0; j <= kMaxLevel; ++j) {
        // This takes the smallest j for which 2·span/(10·2^j) fits the width. For example, span
        // 50000 and width 800 give 10000, 5000, 2500, 1250 and then 625, so the level is 4.
        if (static_cast<int64_t>(2.0 * span / (std::ldexp(1.0, j) * 10.0)) <= width) {
            return j;
        }
    }
    // A span too large for every tested level falls back to the coarsest one.
    return kMaxLevel;
}

void WndChartTrend::build_axis_x_ticks()
{
    m_list_axis_x.clear();
    const float start = mb_zoomed ? mf_view_x_min : mf_axis_x_min;
    const float end = mb_zoomed ? mf_view_x_max : mf_axis_x_max;
    float value = 0.0f;
    int offset = 0;
    // Tick pixels are measured from this first tick's value and pixel offset.
    first_axis_x_tick(value, offset);
    // When the step or the view bounds are unusable, the tick list is left empty.
    if (!(mf_axis_x_step > 0.0f) || !(mf_axis_x_step_px > 0.0f) || !std::isfinite(end) || !std::isfinite(start)) {
        return;
    }
    QMutexLocker lock(&m_mutex_series);
    const ChartTrendInfo* s = first_series();
    // The pixel of an index, as the curves are drawn.
    const auto pixel_of = [&](double index) {
        // This is offset plus the distance from the first tick in indices, scaled by pixels per
        // step.
        return static_cast<int>(offset + (index - value) * mf_axis_x_step_px / mf_axis_x_step);
    };
    if (s == nullptr || s->point_count() == 0) {
        // Without points, a single "0" label marks the first tick.
        m_list_axis_x.append(AxisTick{offset, value + mf_axis_x_step, QStringLiteral("0")});
        return;
    }
    // Round seconds between the points that enclose them; none past the
    // last point, which has no time to name.
    const int first = std::max(0, static_cast<int>(std::ceil(start)));
    // The range is clipped to the first series' points and to the whole indices inside the view.
    const int last = std::min(s->point_count() - 1, static_cast<int>(std::floor(end)));
    // As dense as the index ticks would be over the points' part of the axis.
    const double per_index = 1.0 / mf_axis_x_step;
    // The tick count follows the index step. For example, points 0..1000 with 100 indices per step
    // give 10 ticks, bounded by 1 and ChartAxis::kMaxTicks.
    const int wanted = std::max(1, std::min(ChartAxis::kMaxTicks, static_cast<int>((last - first) * per_index)));
    const auto seconds_at = [s](int index) { return s->relative_seconds(index); };
    for (const TrendTimeTick& tick : trend_time_ticks(seconds_at, first, last, wanted)) {
        m_list_axis_x.append(AxisTick{pixel_of(tick.index), static_cast<float>(tick.index + mf_axis_x_step),
                                      QString::number(tick.seconds)});
    }
}

void WndChartTrend::draw_bottom_area(QPainter* painter, const QRect& strip)
{
    // The float view bounds are truncated to indices of the first series. Without a series, both
    // labels stay "00:00:00".
    const int i_left = static_cast<int>(mb_zoomed ? mf_view_x_min : mf_axis_x_min);
    const int i_right = static_cast<int>(mb_zoomed ? mf_view_x_max : mf_axis_x_max);
    QString left = QStringLiteral("00:00:00");
    QString right = left;
    {
        QMutexLocker lock(&m_mutex_series);
        const ChartTrendInfo* s = first_series();
        if (s != nullptr) {
            left = s->time_label(i_left);
            right = s->time_label(i_right);
        }
    }
    // The labels sit 3 px in from each side and 2 px above the strip's bottom.
    const QRect r = strip.adjusted(3, 0, -3, -2);
    painter->setPen(kClrAxis);
    draw_text(painter, r, Qt::AlignLeft | Qt::AlignBottom, left);
    draw_text(painter, r, Qt::AlignRight | Qt::AlignBottom, right);
}

void WndChartTrend::draw_series(QPainter* painter, const QRect& r, const ChartTrendInfo& s, int level)
{
    // Point i of this series sits at axis index o + i.
    const int o = s.mn_index_offset;
    const int n = s.point_count();
    const std::vector<TrendPoint>& points = s.points();
    // k is a margin of one step in indices, or its reciprocal when the step is below one. For
    // example, a step of 0.25 gives k = 4.
    const int k = static_cast<int>(mf_axis_x_step < 1.0f ? 1.0f / mf_axis_x_step : mf_axis_x_step);
    painter->setPen(s.m_clr);
    m_polyline.clear();
    // An end marker breaks the line: the next recording starts a new piece.
    auto add_point = [&](int i) {
        // An end marker draws what has gathered so far and starts a new piece. A piece of a single
        // point draws nothing.
        if (points[i].n_frame == kTrendEndFrame) {
            if (m_polyline.size() > 1) painter->drawPolyline(m_polyline);
            m_polyline.clear();
            return;
        }
        const int xi = o + i;
        const int x = px_of(xi);
        m_polyline.append(QPoint(x, row_of(r, points[i].f_value)));
        // These pixels are side effects of drawing, so the cursor lines follow the last series
        // that held the index.
        if (xi == mn_hover_index) mn_cursor_px = x;
        // A play pixel is never stored as 0, the value the zoomed full walk resets it to below.
        if (xi == mn_play_index) mn_play_px = x == 0 ? 1 : x;
    };
    if (level == 0) {
        int first = 0;
        int last = n - 1;
        if (mb_zoomed) {
            mn_play_px = 0;
            // The zoomed range is widened by k + 1 points on each side so the lines run past the
            // view's edges. For example, view 100..200 with o = 10 and k = 1 walks points 88..192.
            first = std::max(static_cast<int>(mf_view_x_min - k - o - 1), 0);
            last = std::min(static_cast<int>(mf_view_x_max + k - o + 1), n - 1);
        }
        for (int i = first; i <= last; ++i) add_point(i);
    } else {
        const auto found = s.levels().find(level);
        // A series without this level draws nothing at that zoom.
        if (found == s.levels().end()) {
            return;
        }
        const std::vector<int>& indices = found->second.indices;
        const int m = static_cast<int>(indices.size());
        // full is the number of axis indices from the series' offset to the axis end. Kept point p
        // is taken to lie about p·full/m indices in.
        const double full = static_cast<double>(mf_axis_x_max) - mf_axis_x_min - o;
        if (m == 0 || !(full > 0.0)) {
            return;
        }
        int first = 0;
        int last = m - 1;
        if (mb_zoomed) {
            // For example, m = 1000, full = 10000, view 2000..3000, o = 0 and k = 1 walk kept
            // points 198..302.
            first = std::max(static_cast<int>((mf_view_x_min - o) * m / full - k - 1), 0);
            last = std::min(static_cast<int>((mf_view_x_max - o) * m / full + k + 1), m - 1);
        }
        // Each kept point stands for full/m indices. A cursor snaps to it when its index lies
        // within half of that, for example ±5 for 10000 indices over 1000 points.
        const double half = (full / m) * 0.5;
        for (int p = first; p <= last; ++p) {
            const int i = indices[p];
            // Kept indices beyond the current point count are skipped.
            if (i >= n) {
                continue;
            }
            const int xi = i + o;
            const bool near_hover = static_cast<int>(xi - half) <= mn_hover_index &&
                                    mn_hover_index <= static_cast<int>(xi + half);
            const bool near_play = static_cast<int>(xi - half) <= mn_play_index &&
                                   mn_play_index <= static_cast<int>(xi + half);
            add_point(i);
            // After an end marker the polyline is empty, so no cursor pixel is taken from that
            // point.
            if (!m_polyline.isEmpty()) {
                if (near_hover) mn_cursor_px = m_polyline.last().x();
                if (near_play) mn_play_px = m_polyline.last().x() == 0 ? 1 : m_polyline.last().x();
            }
        }
    }
    if (m_polyline.size() > 1) {
        painter->drawPolyline(m_polyline);
    }
}

void WndChartTrend::draw_marks(QPainter* painter, const QRect& r)
{
    const ChartTrendInfo* s = first_series();
    // Marks are only drawn for recordings, and their positions use the first series' offset.
    if (mb_live || m_map_marks.empty() || s == nullptr) {
        return;
    }
    const int o = s->mn_index_offset;
    const int k = static_cast<int>(mf_axis_x_step < 1.0f ? 1.0f / mf_axis_x_step : mf_axis_x_step);
    int first = 0;
    int last = s->point_count() - 1;
    if (mb_zoomed) {
        first = std::max(static_cast<int>(mf_view_x_min - k - o - 1), 0);
        last = std::min(static_cast<int>(mf_view_x_max + k - o + 1), last);
    }
    painter->setPen(QColor(152, 152, 152));
    // The baseline runs 9 px above the bottom, with the 7×5 mark boxes under it.
    painter->drawLine(r.left(), r.height() - 9, r.right(), r.height() - 9);
    const QColor cyan(2, 245, 255);
    for (const auto& entry : m_map_marks) {
        if (entry.first < first || entry.first > last) continue;
        painter->fillRect(QRect(px_of(entry.first) - 3, r.height() - 7, 7, 5),
                          entry.first == mn_hover_index ? cyan : QColor(Qt::white));
    }
    // The hovered mark is filled again after the loop so it stays on top of neighbours closer than
    // 7 px.
    if (mn_hover_index >= first && mn_hover_index <= last && m_map_marks.count(mn_hover_index) > 0) {
        painter->fillRect(QRect(px_of(mn_hover_index) - 3, r.height() - 7, 7, 5), cyan);
    }
}

void WndChartTrend::draw_chart_data(QPainter* painter, const QRect& r)
{
    const double span_f = mb_zoomed ? static_cast<double>(mf_view_x_max) - mf_view_x_min
                                    : static_cast<double>(mf_axis_x_max) - mf_axis_x_min;
    // The span is clamped to [0, 2e9] so it fits an int.
    const int span = static_cast<int>(std::max(0.0, std::min(2e9, span_f)));
    const int level = decimation_level(span, r.width());
    QMutexLocker lock(&m_mutex_series);
    std::vector<ChartTrendInfo*> series;
    collect_series(series);
    for (ChartTrendInfo* s : series) {
        draw_series(painter, r, *s, level);
    }
    draw_marks(painter, r);
    // The cursor line uses mn_cursor_px as left by the series just drawn.
    if (mn_hover_index >= 0) {
        painter->setPen(QColor(255, 0, 0));
        painter->drawLine(r.left() + mn_cursor_px, r.top(), r.left() + mn_cursor_px, r.bottom());
    }
    if (mn_play_index >= 0) {
        painter->setPen(QColor(0, 255, 0));
        painter->drawLine(r.left() + mn_play_px, r.top(), r.left() + mn_play_px, r.bottom());
    }
}

bool WndChartTrend::hit_mark(const QPoint& pos, const QRect& strip)
{
    (void)strip;
    QMutexLocker lock(&m_mutex_series);
    if (m_map_marks.empty()) {
        return false;
    }
    // The widget x is moved into plot coordinates. A hit within ±3 px matches the 7 px box, and
    // the first mark in index order wins.
    const int x = pos.x() - mn_axis_y_label_width - 25;
    for (const auto& entry : m_map_marks) {
        const int px = px_of(entry.first);
        if (px - 3 <= x && x <= px + 3) {
            mn_hover_index = entry.first;
            return true;
        }
    }
    return false;
}

void WndChartTrend::show_hover_tooltip(const QPoint& pos, int hover_index)
{
    int index = hover_index;
    if (!mb_live && mark_count() > 0) {
        // The strip is the 10 px band of the mark boxes, and its top depends on the zoom state.
        const int top = item_height() - (mb_zoomed ? 44 : 34) - mn_bottom_height;
        const QRect strip(mn_axis_y_label_width + 24, top, item_width() - 32 - mn_axis_y_label_width, 10);
        if (strip.contains(pos) && hit_mark(pos, strip)) {
            // A hit moves the tooltip onto the mark's index, so the mark's text is shown.
            index = mn_hover_index;
        }
    }
    const QString text = tooltip_text(index);
    if (!text.isEmpty()) {
        const QPointF scene = mapToScene(pos);
        emit sig_show_tooltip(text, static_cast<int>(scene.x()), static_cast<int>(scene.y()));
    }
}

QString WndChartTrend::tooltip_text(int index)
{
    // Index 0 and negative indices give no tooltip.
    if (index <= 0) {
        return QString();
    }
    QMutexLocker lock(&m_mutex_series);
    QString mark_line;
    const auto mark = m_map_marks.find(index);
    if (mark != m_map_marks.end()) {
        mark_line = tr("Mark: ") + mark->second.str_text + "\r\n";
    }
    QString head;
    QString values;
    QString current;
    bool first = true;
    double low = 0.0, high = 0.0;
    measuring_range(low, high);
    for (const auto& source : m_series.sources()) {
        for (const auto& ana : source.second) {
            const QString alias = chart_source::alias_of(analysis_ids().handle_of(ana.first));
            for (const auto& kind : ana.second) {
                const ChartTrendInfo& s = *kind.second;
                const QString value = s.value_text(index, low, high);
                // Series without a value at this index, or with an end marker there, are left out.
                if (value.isEmpty() || s.frame_at(index) == kTrendEndFrame) continue;
                // The frame, video time, name and time lines come from the first series that has a
                // value. Each series then adds one line of alias, kind and value.
                if (first) {
                    first = false;
                    QString name, range;
                    s.source_info(index, name, range);
                    if (!mb_live) {
                        head = tr("Frame number:") + QString::number(s.frame_at(index) + 1) + "\r\n" +
                               tr("Video time:") + range + "\r\n";
                    }
                    values = (mb_live ? tr("Device name:") : tr("Video name:")) + name + "\r\n";
                    current = tr("Current frame time:") + s.time_label_ms(index) + "\r\n";
                }
                values += alias + kind_label(s.mn_kind) + value + "\r\n";
            }
        }
    }
    // Without any value, only the mark line is shown, which is empty when there is no mark.
    if (first) {
        return mark_line;
    }
    return mark_line + head + values + current;
}

void WndChartTrend::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // In a live chart a double click only resets the zoom.
    if (mb_live) {
        show_all_chart();
        return;
    }
    // A hovered index, for example a mark, takes priority over the index under the pointer.
    int index = mn_hover_index;
    if (index < 0) {
        index = x_index_at(event->pos());
    }
    if (index < 0) {
        return;
    }
    IRBase* source = ManagerChartTrend::instance()->find_ir_source(first_ir());
    auto* player = dynamic_cast<TrendPlayback*>(source);
    // Only sources that are TrendPlayback players can seek.
    if (player == nullptr) {
        return;
    }
    QString file;
    int frame = 0;
    {
        QMutexLocker lock(&m_mutex_series);
        const ChartTrendInfo* s = first_series();
        // The index is turned into the first series' file and frame, and the lock is released
        // before the player seeks.
        if (s == nullptr || !s->source_at(index, file, frame) || file.isEmpty()) {
            return;
        }
    }
    player->show_trend_frame(file, frame);
}

void WndChartTrend::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // High-resolution wheels send parts of a step; they add up to whole ones.
    mn_wheel_rest += event->angleDelta().y();
    // 120 is one wheel step. Three deltas of 40 make one step, and -130 gives -1 step with -10
    // carried to the next event.
    const int steps = mn_wheel_rest / 120;
    mn_wheel_rest -= steps * 120;
    // Positive steps widen the view, so they do nothing while the view is not zoomed.
    if (steps == 0 || (steps >= 1 && !mb_zoomed)) {
        return;
    }
    const bool was_zoomed = mb_zoomed;
    if (!was_zoomed) {
        mf_view_x_min = mf_axis_x_min;
        mf_view_x_max = mf_axis_x_max;
    }
    // Away from the chart's points the view zooms about its middle.
    const float c = mn_hover_index >= 0 ? static_cast<float>(mn_hover_index) : (mf_view_x_min + mf_view_x_max) / 2;
    const float right = mf_view_x_max - c;
    const float left = c - mf_view_x_min;
    // Zooming in stops once a tenth of the span times the steps is under one index. For example, a
    // span of 8 with -1 step stops.
    if (steps < 0 && std::fabs((mf_view_x_max - mf_view_x_min) * steps / 10.0f) < 1.0f) {
        return;
    }
    mb_zoomed = true;
    // Each step moves each side by a tenth of its distance to c.
    shift_view(-(left * steps / 10.0f), right * steps / 10.0f);
    // A view covering the whole axis counts as unzoomed again.
    if (mf_view_x_min <= mf_axis_x_min && mf_view_x_max >= mf_axis_x_max) {
        mb_zoomed = false;
    }
    // The y axis is only recomputed when the zoom state changes.
    if (mb_zoomed != was_zoomed) {
        calc_axis_y_step();
        build_axis_y_ticks();
    }
    calc_axis_x_step();
    update_axis_x();
}

void WndChartTrend::show_all_chart()
{
    // An unzoomed chart is left as it is.
    if (mb_zoomed) {
        mb_zoomed = false;
        calc_axis_y_step();
        build_axis_y_ticks();
        calc_axis_x_step();
        build_axis_x_ticks();
        calc_scroll_bar();
        update();
    }
}

void WndChartTrend::collect_copy_columns(int h_ir, std::vector<CopyColumn>& columns) const
{
    // Columns follow the tree order of source, analysis and kind. An h_ir of 0 takes every source.
    for (const auto& source : m_series.sources()) {
        if (h_ir != 0 && source.first != h_ir) continue;
        for (const auto& ana : source.second) {
            const QString alias = chart_source::alias_of(analysis_ids().handle_of(ana.first));
            for (const auto& kind : ana.second) {
                columns.push_back({alias + kind_label(kind.first), kind.second->get_points()});
            }
        }
    }
}

bool WndChartTrend::samples_text(int h_ir, QString& text, std::map<int, int>& points)
{
    std::vector<CopyColumn> columns;
    size_t rows = 0;
    {
        // Columns and per-source point counts are taken together under the lock, and formatting
        // happens after it is released.
        QMutexLocker lock(&m_mutex_series);
        collect_copy_columns(h_ir, columns);
        std::vector<int> sources;
        collect_sources(sources);
        for (const int source : sources) {
            if (h_ir == 0 || source == h_ir) points[source] = source_points(source);
        }
    }
    for (const CopyColumn& column : columns) {
        rows = std::max(rows, column.points.size());
    }
    const bool recording = !mb_live;
    text = tr("Current frame time:") + "\t";
    if (recording) text += tr("Frame number:") + "\t";
    for (const CopyColumn& column : columns) text += column.title + "\t";
    text += "\r\n";
    // The header is built even when false is returned. With fewer than two rows, nothing is
    // copied.
    if (columns.empty() || rows < 2) {
        return false;
    }
    // Rows start at 1, so row 0 of each column is never written.
    for (size_t r = 1; r < rows; ++r) {
        bool first = true;
        QString line;
        for (const CopyColumn& column : columns) {
            // Shorter columns and end markers leave an empty cell, so the columns stay aligned.
            if (r >= column.points.size() || column.points[r].n_frame == kTrendEndFrame) {
                line += "\t";
                continue;
            }
            const TrendPoint& p = column.points[r];
            // The time and the frame number (shown 1-based) come from the first column that has a
            // point in the row.
            if (first) {
                first = false;
                line += QDateTime::fromMSecsSinceEpoch(p.n_time).toString("yyyy-MM-dd hh:mm:ss zzz") + "\t";
                if (recording) line += QString::number(p.n_frame + 1) + "\t";
            }
            // Values are written with one decimal.
            line += QString::asprintf("%.01f", p.f_value) + "\t";
        }
        // A row of end markers alone (where a recording ends) carries no value.
        if (first) continue;
        text += line + "\r\n";
    }
    return true;
}

bool WndChartTrend::copy_chart_info()
{
    QString text;
    std::map<int, int> copied;
    if (!samples_text(0, text, copied)) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard != nullptr) {
        clipboard->clear();
        clipboard->setText(text);
    }
    QMutexLocker lock(&m_mutex_series);
    // Point counts are remembered per source only after a successful copy.
    for (const auto& source : copied) m_copied_points[source.first] = source.second;
    return true;
}

void WndChartTrend::on_repaint_timer()
{
    const int h = first_ir();
    // Live charts and charts without sources have no player, so the play cursor is cleared once.
    IRBase* source = (mb_live || h == 0) ? nullptr : ManagerChartTrend::instance()->find_ir_source(h);
    auto* player = dynamic_cast<TrendPlayback*>(source);
    if (player == nullptr) {
        if (mn_play_index != -1) {
            mn_play_index = -1;
            update();
        }
        return;
    }
    const bool playing = player->is_playing();
    const QString file = source->get_file_path();
    const int frame = player->shown_frame();
    int index = -1;
    {
        QMutexLocker lock(&m_mutex_series);
        const ChartTrendInfo* s = first_series();
        // The player's file and shown frame are mapped to an index of the first series.
        if (s != nullptr) index = s->index_of(file, frame);
    }
    if (index == mn_play_index) {
        return;
    }
    mn_play_index = index;
    // While playing, only the index is recorded here. The repaint is requested here only when
    // paused.
    if (!playing) {
        update();
    }
}
