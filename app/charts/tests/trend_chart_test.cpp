// The trend registry and the trend charts fed by a recording and a camera
// source through the registry, the way the frame threads feed them.
#include "charts/manager_chart_trend.h"
#include "charts/wnd_chart_trend.h"
#include "charts/wnd_chart_trend_pixel.h"
#include "message_guard.h"
#include "trend_test_source.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Qt Test cases that drive the trend registry singleton and its temperature and pixel-count charts
// with TrendTestSource objects standing in for a recording and a camera. Most tests follow the
// same order: create a source and its analysis objects, insert a chart into the registry, add
// curves, feed frames with show() or registry notifications, then call on_refresh_timer() to move
// queued samples into the series before checking points, axes, marks or the clipboard table. Shown
// frames only queue samples, which pending_samples() counts, until a refresh drains them. The
// registry persists across tests, so every chart is a scoped object whose destruction must also
// take it off the registry's list.
const char kRect[] = "R:20,20;120,100;-";
// Text for the second analysis object, added under the name L1 wherever a chart needs curves from
// two objects.
const char kLine[] = "L:10,100;150,110;-";

// Returns -1 when the chart has no series, so a missing series fails a comparison differently from
// an empty one.
int points_of(WndChartTrend& chart)
{
    ChartTrendInfo* s = chart.first_series();
    return s != nullptr ? s->point_count() : -1;
}

}  // namespace

// Each private slot is a test function; initTestCase runs once before them and cleanup runs after
// each one.
class TrendChartTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The guard is installed once for the whole run, and cleanup() calls verify() after every
        // test function.
        m_guard.install();
        // Skipping inside initTestCase skips every test, since they all read the sample recording
        // from the working directory.
        if (!QFile::exists("samples/sample.irv")) QSKIP("samples were not generated");
    }
    void cleanup() { m_guard.verify(); }

    void registry_numbers_lists_and_sources();
    void recording_trend_samples_shown_frames_until_its_end();
    void recording_marks_and_jump_to_a_point();
    void live_pacing_under_an_injected_clock();
    void live_record_conditions();
    void record_conditions_keep_their_unit();
    void held_values_follow_the_unit();
    void removal_signals_and_copy();
    void pixel_trend_curves();
    void copies_name_columns_and_deleted_objects_take_their_curves_data();
    void copies_name_columns_and_deleted_objects_take_their_curves();
    void frames_fed_while_windows_open_and_close();

private:
    roadtest::MessageGuard m_guard;
};

// Runs first because Qt Test calls slots in declaration order, and the checks on chart_count()
// assume that no chart is registered yet.
void TrendChartTest::registry_numbers_lists_and_sources()
{
    ManagerChartTrend* registry = ManagerChartTrend::instance();
    QCOMPARE(registry, ManagerChartTrend::instance());
    QCOMPARE(registry->chart_count(), 0);
    QVERIFY(registry->get_list_chart(1, 1).isEmpty());
    // A null chart is refused with -1 rather than given an index.
    QCOMPARE(registry->insert_wnd_chart(nullptr), -1);
    {
        WndChartTrend a;
        auto b = std::make_unique<WndChartTrendPixel>();
        const int first = registry->insert_wnd_chart(&a);
        // Indices are handed out consecutively, and the chart learns its own index.
        QCOMPARE(registry->insert_wnd_chart(b.get()), first + 1);
        QCOMPARE(a.trend_index(), first);
        QVERIFY(registry->remove_wnd_chart_at_index(first));
        QVERIFY(!registry->remove_wnd_chart_at_index(first));
        // An index is not reused after removal: re-inserting a yields first + 2, not first.
        QCOMPARE(registry->insert_wnd_chart(&a), first + 2);
        const QJsonArray list = registry->get_list_chart(0, 5);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].toObject()["b_trend_pixel"].toBool(), true);
        // The list keeps insertion order: b, then the re-inserted a.
        QCOMPARE(list[1].toObject()["n_chart_index"].toInt(), first + 2);
        // A chart destroyed without its window's handler still leaves the list.
        b.reset();
        QCOMPARE(registry->chart_count(), 1);
    }
    // Leaving the block destroys a, which takes it off the list as well, so the count is back to
    // zero.
    QCOMPARE(registry->chart_count(), 0);

    TrendTestSource source(2);
    TrendTestSource other(2);
    // Registering other under source's id answers true, yet the lookup below still returns source.
    QVERIFY(registry->register_ir_source(source.id(), &other));
    QCOMPARE(registry->find_ir_source(source.id()), static_cast<IRBase*>(&source));
    QCOMPARE(registry->get_ir_name(source.id()), QString("sample.irv"));
    // No chart shows this source, so there is nothing to restart.
    QVERIFY(!registry->restart_trend_chart(source.id()));
    QVERIFY(registry->get_ir_name(987654).isEmpty());
    // A frame notice with no chart showing the source still answers true.
    QVERIFY(registry->notify_trend_frame(source.id(), 3));
}

void TrendChartTest::recording_trend_samples_shown_frames_until_its_end()
{
    TrendTestSource source(2);
    QVERIFY(source.is_open());
    const int rect = source.add_ana(kRect, "R1");
    const int line = source.add_ana(kLine, "L1");
    WndChartTrend chart;
    chart.setSize(QSizeF(800, 260));
    ManagerChartTrend* registry = ManagerChartTrend::instance();
    registry->insert_wnd_chart(&chart);
    QSignalSpy added(&chart, &WndChartTrend::sig_trend_add_ana);

    // An unknown source id (4242) and an object id of 0 are both refused.
    QVERIFY(!chart.add_ana(rect, 4242, TREND_MAX));
    QVERIFY(!chart.add_ana(0, source.id(), TREND_MAX));
    QVERIFY(chart.add_ana(rect, source.id(), TREND_MAX));
    QVERIFY(chart.add_ana(line, source.id(), TREND_AVG));
    QVERIFY(chart.add_ana(line, source.id(), TREND_AVG));  // already there: true again
    // Three signals: the refused calls emit none, and the repeated add still emits one.
    QCOMPARE(added.count(), 3);
    QVERIFY(chart.is_enable_ana(line, TREND_AVG));
    QVERIFY(!chart.is_enable_ana(line, TREND_MAX));
    QCOMPARE(chart.get_ir_list(), QJsonArray({source.id()}));
    QVERIFY(registry->restart_trend_of_ir(source.id()));
    QVERIFY(registry->is_trend_running(source.id()));

    // Frames are capped at 30 to keep the test short, and more than 10 are needed so the index
    // checks below mean something.
    const int frames = static_cast<int>(std::min<uint32_t>(source.frames(), 30));
    QVERIFY(frames > 10);
    for (int f = 1; f < frames; ++f) QVERIFY(source.show(f));
    // Each curve holds one sample more than the number of frames shown. For example, with frames =
    // 30 there are 29 shows on two curves, giving 58, yet the count is 60.
    QCOMPARE(chart.pending_samples(), 2 * frames);
    QVERIFY(chart.on_refresh_timer());
    QCOMPARE(chart.pending_samples(), 0);
    // After the refresh the first series holds frames points, so a point's index equals its frame
    // number (checked on the next lines).
    QCOMPARE(points_of(chart), frames);
    ChartTrendInfo* s = chart.first_series();
    QCOMPARE(s->frame_at(frames - 1), frames - 1);
    QCOMPARE(s->index_of(source.get_file_path(), 5), 5);
    // The auto-ranged y axis is padded beyond the series' extremes, and the x axis reaches at
    // least the last index.
    QVERIFY(chart.get_axis_y_max() > s->mf_value_max);
    QVERIFY(chart.get_axis_y_min() < s->mf_value_min);
    QVERIFY(chart.get_axis_x_max() >= frames);

    // Stop: the end marker ends the trend at the next refresh; later frames
    // are ignored until the player restarts it.
    QVERIFY(registry->add_trend_gap(source.id()));
    chart.on_refresh_timer();
    QVERIFY(!registry->is_trend_running(source.id()));
    // On this chart the end marker is added as a point: frames + 1.
    QCOMPARE(points_of(chart), frames + 1);
    // The end marker is no row of the clipboard table: header, then one row
    // per frame after the seed point.
    QVERIFY(chart.copy_chart_info());
    const QString table = QGuiApplication::clipboard()->text();
    // With frames = 30 the table has 30 line breaks: one after the header and one after each of
    // the 29 shown-frame rows.
    QCOMPARE(table.count("\r\n"), frames);
    for (const QString& row : table.split("\r\n", Qt::SkipEmptyParts)) QVERIFY(!row.trimmed().isEmpty());
    source.show(1);
    // Once the trend has stopped, a shown frame queues nothing.
    QCOMPARE(chart.pending_samples(), 0);
    QVERIFY(registry->restart_trend_of_ir(source.id()));
    // Restarting clears the series.
    QCOMPARE(points_of(chart), 0);
    source.show(2);
    chart.on_refresh_timer();
    // After the restart a single shown frame gives two points, the same one-extra pattern as
    // before.
    QCOMPARE(points_of(chart), 2);
}

void TrendChartTest::recording_marks_and_jump_to_a_point()
{
    TrendTestSource source(2);
    const int rect = source.add_ana(kRect, "R1");
    const std::string text = "hot joint";
    // Adds a mark at frame 4 to the recording itself, passing the text as length-prefixed bytes,
    // before any chart exists.
    QVERIFY(reelplay_add_mark_info(source.get_ir_handle(), 4, static_cast<uint16_t>(text.size()),
                                   reinterpret_cast<const unsigned char*>(text.data())));
    WndChartTrend chart;
    chart.setSize(QSizeF(800, 260));
    ManagerChartTrend::instance()->insert_wnd_chart(&chart);
    QVERIFY(chart.add_ana(rect, source.id(), TREND_MIN));
    for (int f = 1; f <= 8; ++f) source.show(f);
    chart.on_refresh_timer();
    // The chart picks up the recording's existing mark when it takes the frames.
    QCOMPARE(chart.mark_count(), 1);
    QVERIFY(chart.tooltip_text(4).contains("hot joint"));
    QVERIFY(chart.tooltip_text(4).contains("R1"));
    // Index 0 carries no mark, so its tooltip is empty.
    QVERIFY(chart.tooltip_text(0).isEmpty());

    // Marks added, renamed and deleted by the player arrive through the registry.
    ManagerChartTrend::instance()->add_mark(source.id(), source.get_file_path(), 6, "second");
    QCOMPARE(chart.mark_count(), 2);
    ManagerChartTrend::instance()->update_mark(source.id(), source.get_file_path(), 6, "renamed");
    QVERIFY(chart.tooltip_text(6).contains("renamed"));
    ManagerChartTrend::instance()->delete_mark(source.id(), source.get_file_path(), 6);
    QCOMPARE(chart.mark_count(), 1);

    // The play cursor follows the player's frame; a double click jumps to a point.
    source.m_n_jump_frame = -1;
    chart.on_repaint_timer();
    QCOMPARE(chart.play_index(), 8);  // the player stands on frame 8
    // The chart needs an exposed window to receive the simulated mouse events below.
    QQuickWindow window;
    window.resize(800, 260);
    chart.setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint at(200, 100);
    QTest::mouseMove(&window, at);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(&window, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(source.m_n_jump_frame > 0);
    QCOMPARE(source.m_str_jump_file, source.get_file_path());
    // Detaches the chart, because window was declared later and is destroyed first.
    chart.setParentItem(nullptr);
}

void TrendChartTest::live_pacing_under_an_injected_clock()
{
    TrendTestSource camera(3);
    const int rect = camera.add_ana(kRect, "R1");
    WndChartTrend chart;
    chart.setSize(QSizeF(800, 260));
    int64_t clock = 1700000000000;
    // The chart reads time only through this lambda, so time moves only when the test advances
    // clock.
    chart.set_clock([&clock] { return clock; });
    ManagerChartTrend::instance()->insert_wnd_chart(&chart);
    QVERIFY(chart.add_ana(rect, camera.id(), TREND_MAX));
    QVERIFY(chart.is_live());
    QCOMPARE(chart.get_record_rate(), 2);
    for (int rate : {0, 1001, -3}) {
        chart.set_record_rate(rate);
        // Rates of 0, 1001 and -3 are ignored, keeping the default of 2; 1000 is accepted.
        QCOMPARE(chart.get_record_rate(), 2);
    }
    chart.set_record_rate(1000);
    QCOMPARE(chart.get_record_rate(), 1000);
    // Restores rate 2, which the tick counts below assume.
    chart.set_record_rate(2);

    // The due flag starts set: the first frame is sampled, the next are not.
    for (int f = 0; f < 10; ++f) {
        clock += 40;
        camera.show(0);
    }
    QCOMPARE(chart.pending_samples(), 1);  // the seed went into the series when added
    // Rate 2: four 500 ms ticks make the next sample due.
    for (int tick = 0; tick < 3; ++tick) chart.on_pace_tick();
    camera.show(0);
    // Three ticks are not enough: the show after them queues nothing.
    QCOMPARE(chart.pending_samples(), 1);
    chart.on_pace_tick();
    clock += 2000;
    camera.show(0);
    camera.show(0);
    // After the fourth tick only the first of the two shows is sampled; the second finds the flag
    // cleared again.
    QCOMPARE(chart.pending_samples(), 2);
    chart.on_refresh_timer();
    ChartTrendInfo* s = chart.first_series();
    QCOMPARE(s->point_count(), 3);
    // The newest point is stamped with the injected clock, not the wall clock.
    QCOMPARE(s->points()[2].n_time, clock);
    QCOMPARE(s->time_label_ms(2), QDateTime::fromMSecsSinceEpoch(clock).toString("yyyy-MM-dd hh:mm:ss zzz"));
    // The time axis over three points (0, 0.4 and 2.4 s) names round
    // seconds, each where the curve passes it, and nothing past the last
    // point.
    chart.build_axis_x_ticks();
    QStringList labels;
    QList<int> offsets;
    for (const AxisTick& tick : chart.ticks_x()) {
        labels << tick.str_label;
        offsets << tick.n_offset;
    }
    QCOMPARE(labels, (QStringList{"0", "2"}));
    QVERIFY(offsets[0] < offsets[1]);
    // A live chart's table has no frame-number column.
    QVERIFY(!chart.copy_chart_info() || !QGuiApplication::clipboard()->text().contains("Frame number"));

    // Samples are the camera's unsaved work until a copy took them all.
    ManagerChartTrend* registry = ManagerChartTrend::instance();
    // Nothing is uncopied at this point, which follows from the copy on the line just before.
    QVERIFY(!chart.has_uncopied_samples(camera.id()));
    QVERIFY(!registry->has_uncopied_samples(camera.id()));
    for (int tick = 0; tick < 4; ++tick) chart.on_pace_tick();
    clock += 2000;
    camera.show(0);
    chart.on_refresh_timer();
    QCOMPARE(chart.first_series()->point_count(), 4);
    // The fourth point has not been copied yet, so the registry reports unsaved work for this
    // camera.
    QVERIFY(registry->has_uncopied_samples(camera.id()));
    const QStringList kept = registry->uncopied_samples_text(camera.id());
    // The one entry is that point's text, stamped with its time.
    QCOMPARE(kept.size(), 1);
    QVERIFY2(kept.first().contains(QDateTime::fromMSecsSinceEpoch(clock).toString("yyyy-MM-dd hh:mm:ss zzz")),
             qPrintable(kept.first()));
    QVERIFY(chart.copy_chart_info());
    QVERIFY(!registry->has_uncopied_samples(camera.id()));
    QVERIFY(registry->uncopied_samples_text(camera.id()).isEmpty());
    // Another source's samples are not this one's.
    QVERIFY(!registry->has_uncopied_samples(camera.id() + 1));
}

void TrendChartTest::live_record_conditions()
{
    TrendTestSource camera(3);
    const int rect = camera.add_ana(kRect, "R1");
    WndChartTrend chart;
    ManagerChartTrend::instance()->insert_wnd_chart(&chart);
    QVERIFY(chart.add_ana(rect, camera.id(), TREND_MAX));
    // Source id 0 and object -1 are refused.
    QVERIFY(!chart.add_record_condition(0, ">1", rect, 0, 0, 0, 1.0f));
    QVERIFY(!chart.add_record_condition(camera.id(), ">1", -1, 0, 0, 0, 1.0f));
    QVERIFY(chart.add_record_condition(camera.id(), "[Max] > 1000", rect, 0, 0, 0, 1000.0f));
    // The same source, text and object cannot be added twice; the same text on object 0 is a
    // separate entry.
    QVERIFY(!chart.add_record_condition(camera.id(), "[Max] > 1000", rect, 0, 0, 0, 1000.0f));
    QVERIFY(chart.add_record_condition(camera.id(), "[Max] > 1000", 0, 0, 0, 0, 1000.0f));

    // The pacing flag starts set, so this frame is sampled regardless of the conditions.
    camera.show(0);  // due
    const int after_due = chart.pending_samples();
    for (int f = 0; f < 20; ++f) camera.show(0);
    // Conditions add samples apart from pacing, and both 1000 thresholds stay unmet over 20
    // frames.
    QCOMPARE(chart.pending_samples(), after_due);  // never met

    // The whole picture's maximum is above -100: a sample every fifth frame.
    QVERIFY(chart.add_record_condition(camera.id(), "[Max] > -100", 0, 0, 0, 0, -100.0f));
    for (int f = 0; f < 20; ++f) camera.show(0);
    // 20 frames / 5 = 4 more samples.
    QCOMPARE(chart.pending_samples(), after_due + 4);
    QVERIFY(chart.remove_record_condition(camera.id(), 0, "[Max] > -100"));
    // Removing text that is absent still answers true for a known source; an unknown source (999)
    // answers false.
    QVERIFY(chart.remove_record_condition(camera.id(), 0, "absent"));
    QVERIFY(!chart.remove_record_condition(999, 0, "absent"));
}

// A threshold keeps the temperature it was typed for when the camera's unit
// is switched: one just above the hottest reading is never met, one just
// below always is, whichever unit each was typed in and the camera shows.
void TrendChartTest::record_conditions_keep_their_unit()
{
    TrendTestSource camera(3);
    WndChartTrend chart;
    ManagerChartTrend::instance()->insert_wnd_chart(&chart);
    const int rect = camera.add_ana(kRect, "R1");
    QVERIFY(chart.add_ana(rect, camera.id(), TREND_MAX));
    const auto set_unit = [&camera](TemperatureUnit unit) {
        // The unit is switched through the source's property object, the same way a settings
        // change arrives.
        return camera.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(unit)}});
    };
    const auto hottest = [&camera] {
        uint16_t x = 0, y = 0, ad = 0;
        float value = 0.0f;
        // NAN when the maximum is unavailable, which the isfinite check below turns into a
        // failure.
        return thermframe_get_max_temp(camera.get_ir_data(), x, y, ad, value) ? value : NAN;
    };
    QVERIFY(camera.show(0));
    const float celsius = hottest();
    QVERIFY(std::isfinite(celsius));
    // Above in Celsius; above in Fahrenheit (the change since the last check
    // too): never met.
    QVERIFY(set_unit(TEMP_UNIT_CELSIUS));
    QVERIFY(chart.add_record_condition(camera.id(), "[Max] > above", 0, 0, 0, 0, celsius + 1.0f));
    QVERIFY(set_unit(TEMP_UNIT_FAHRENHEIT));
    // Converted as F = C × 1.8 + 32. For example, a hottest reading of 30 °C is 86 °F, so the
    // threshold is 87 °F.
    QVERIFY(chart.add_record_condition(camera.id(), "[Max] > above F", 0, 0, 0, 0, celsius * 1.8f + 32.0f + 1.0f));
    // Frame 0 is shown over and over, so this condition could only be met by a jump that the unit
    // switch itself produces.
    QVERIFY(chart.add_record_condition(camera.id(), "ftd:[Max] > 1", 0, 0, 1, 0, 1.0f));
    const int before = chart.pending_samples();
    for (const TemperatureUnit unit : {TEMP_UNIT_CELSIUS, TEMP_UNIT_FAHRENHEIT, TEMP_UNIT_CELSIUS}) {
        QVERIFY(set_unit(unit));
        for (int f = 0; f < 10; ++f) QVERIFY(camera.show(0));
        // Each unit gets 10 frames, and the pending count must stay at its value from before the
        // loop.
        QVERIFY2(chart.pending_samples() == before, qPrintable(QStringLiteral("unit %1").arg(unit)));
    }
    // Below, typed in Fahrenheit: met in Celsius too.
    QVERIFY(set_unit(TEMP_UNIT_FAHRENHEIT));
    // With 30 °C this is 85 °F, about 29.4 °C, so it must still be met after switching to Celsius.
    QVERIFY(chart.add_record_condition(camera.id(), "[Max] > below F", 0, 0, 0, 0, celsius * 1.8f + 32.0f - 1.0f));
    QVERIFY(set_unit(TEMP_UNIT_CELSIUS));
    for (int f = 0; f < 10; ++f) QVERIFY(camera.show(0));
    QVERIFY(chart.pending_samples() > before);
}

// What the trend charts hold keeps its temperatures when the source's unit
// is switched: points taken before the switch, the typed y limits and the
// copied table read in the unit switched to (the table names it), a frame
// shown again continues its curve without a jump, and a pixel band typed in
// Celsius keeps counting the same share.
void TrendChartTest::held_values_follow_the_unit()
{
    TrendTestSource source(2);
    const int rect = source.add_ana(kRect, "R1");
    const auto set_unit = [&source](TemperatureUnit unit) {
        return source.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(unit)}});
    };
    QVERIFY(set_unit(TEMP_UNIT_CELSIUS));
    QVERIFY(source.show(0));
    float hottest = 0.0f, coldest = 0.0f, average = 0.0f;
    uint16_t x = 0, y = 0, ad = 0;
    // Reads the object's reference values directly, in Celsius, for comparison with what the
    // charts hold.
    void* ana = analysis_ids().handle_of(rect);
    QVERIFY(thermframe_ana_get_max_temp(ana, x, y, ad, hottest));
    QVERIFY(thermframe_ana_get_min_temp(ana, x, y, ad, coldest));
    QVERIFY(thermframe_ana_get_avg_temp(ana, ad, average));

    WndChartTrend chart;
    WndChartTrendPixel pixel;
    ManagerChartTrend::instance()->insert_wnd_chart(&chart);
    ManagerChartTrend::instance()->insert_wnd_chart(&pixel);
    QVERIFY(chart.add_ana(rect, source.id(), TREND_MAX));
    // The key is built from the 6th and 5th values, then the 4th and 3rd. Here that gives an inner
    // band from coldest - 1 to the average, inside an outer band that covers every reading, so the
    // value lies strictly between 0 and 100.
    QVERIFY(pixel.add_ana(rect, source.id(), hottest + 1.0f, coldest - 1.0f, average, coldest - 1.0f));
    chart.set_axis_y_auto_range(false);
    // Fixed y limits typed while the unit is Celsius.
    QVERIFY(chart.set_axis_y_min(-10.0f) && chart.set_axis_y_max(90.0f));
    const auto take_frames = [&] {
        for (int i = 0; i < 3; ++i) source.show(0);
        chart.on_refresh_timer();
        pixel.on_refresh_timer();
    };
    take_frames();
    const auto points = [](WndChartTrend& of) { return of.first_series()->points(); };
    const auto copied_first = [&chart] {
        if (!chart.copy_chart_info()) return NAN;
        const QString table = QGuiApplication::clipboard()->text();
        if (!table.section("\r\n", 0, 0).contains("R1-Max:")) return NAN;
        // The third tab field of the first data row; NAN if the copy fails or the header does not
        // name the R1 max column.
        return table.section("\r\n", 1, 1).section('\t', 2, 2).toFloat();
    };
    // temperature tells whether the value converts with the unit, and celsius stores the baseline
    // read before any switch.
    struct Held {
        const char* name;
        std::function<float()> read;
        bool temperature;
        float celsius;
    };
    Held held[] = {
        {"first point", [&] { return points(chart)[1].f_value; }, true, 0.0f},
        {"newest point", [&] { return points(chart).back().f_value; }, true, 0.0f},
        {"y minimum", [&] { return chart.get_axis_y_min(); }, true, 0.0f},
        {"y maximum", [&] { return chart.get_axis_y_max(); }, true, 0.0f},
        {"copied value", copied_first, true, 0.0f},
        {"pixel share", [&] { return points(pixel).back().f_value; }, false, 0.0f},
    };
    for (Held& value : held) value.celsius = value.read();
    // The newest point of a max curve equals the object's hottest reading.
    QCOMPARE(held[1].celsius, hottest);
    QCOMPARE(held[2].celsius, -10.0f);
    QVERIFY(held[5].celsius > 0.0f && held[5].celsius < 100.0f);
    // Fahrenheit appears twice in a row, so a switch to the unit already shown must not convert a
    // second time.
    for (const TemperatureUnit unit : {TEMP_UNIT_FAHRENHEIT, TEMP_UNIT_FAHRENHEIT, TEMP_UNIT_CELSIUS,
                                       TEMP_UNIT_FAHRENHEIT}) {
        QVERIFY(set_unit(unit));
        take_frames();
        QCOMPARE(chart.temperature_unit(), int(unit));
        for (const Held& value : held) {
            const float expected =
                value.temperature && unit == TEMP_UNIT_FAHRENHEIT ? value.celsius * 1.8f + 32.0f : value.celsius;
            // The copy has one decimal, in either unit.
            const bool copied = std::strcmp(value.name, "copied value") == 0;
            // Other values get a relative tolerance with a floor of 1: for 194 °F that is 0.194.
            const float tolerance = copied ? 0.15f : 1e-3f * std::max(1.0f, std::fabs(expected));
            QVERIFY2(std::fabs(value.read() - expected) <= tolerance,
                     qPrintable(QStringLiteral("%1 in unit %2: %3, not %4")
                                    .arg(value.name)
                                    .arg(unit)
                                    .arg(value.read())
                                    .arg(expected)));
        }
    }
}

void TrendChartTest::removal_signals_and_copy()
{
    TrendTestSource source(2);
    const int rect = source.add_ana(kRect, "R1");
    const int line = source.add_ana(kLine, "L1");
    WndChartTrend chart;
    chart.setSize(QSizeF(800, 260));
    ManagerChartTrend::instance()->insert_wnd_chart(&chart);
    QVERIFY(chart.add_ana(rect, source.id(), TREND_MAX));
    QVERIFY(chart.add_ana(rect, source.id(), TREND_MIN));
    QVERIFY(chart.add_ana(line, source.id(), TREND_AVG));
    // With only seed points there is nothing to copy, so the copy fails.
    QVERIFY(!chart.copy_chart_info());  // seed points only
    for (int f = 1; f <= 5; ++f) source.show(f);
    chart.on_refresh_timer();
    QVERIFY(chart.copy_chart_info());
    const QString table = QGuiApplication::clipboard()->text();
    // Six line breaks: the header plus one row for each of the 5 frames.
    QCOMPARE(table.count("\r\n"), 6);
    QVERIFY(table.contains("R1-Max:"));
    QVERIFY(table.contains("\t6\t"));  // frame 5 shown as 6

    QSignalSpy del_type(&chart, &WndChartTrend::sig_trend_del_ana_type);
    QSignalSpy del_ana(&chart, &WndChartTrend::sig_trend_del_ana);
    QSignalSpy del_ir(&chart, &WndChartTrend::sig_trend_del_ir);
    // TREND_AVG was never added for rect, so there is nothing to remove.
    QVERIFY(!chart.remove_ana(rect, TREND_AVG));
    QVERIFY(chart.remove_ana(rect, TREND_MIN));
    QCOMPARE(del_type.count(), 1);
    QVERIFY(chart.remove_ana_all(rect, true));
    QCOMPARE(del_ana.count(), 1);
    // L1's curve still shows the source, so its trend keeps running.
    QVERIFY(ManagerChartTrend::instance()->is_trend_running(source.id()));
    QVERIFY(chart.remove_ana(line, TREND_AVG));
    // Removing the source's last curve emits the source-removal signal and stops its trend.
    QCOMPARE(del_ir.count(), 1);
    QVERIFY(!ManagerChartTrend::instance()->is_trend_running(source.id()));
    // Queries about a curve that is gone return the text "unknow" and a null colour name.
    QCOMPARE(chart.get_ana_name_and_temp(line, TREND_AVG), QString("unknow"));
    QVERIFY(chart.get_ana_clr_name(line, TREND_AVG).isNull());

    // The registry's removal of a source reaches every chart that shows it.
    QVERIFY(chart.add_ana(rect, source.id(), TREND_MAX));
    QVERIFY(ManagerChartTrend::instance()->remove_ir_from_charts(source.id()));
    QCOMPARE(del_ir.count(), 2);
    QVERIFY(chart.get_ir_list().isEmpty());
}

void TrendChartTest::pixel_trend_curves()
{
    TrendTestSource source(2);
    const int rect = source.add_ana(kRect, "R1");
    WndChartTrendPixel chart;
    chart.setSize(QSizeF(800, 260));
    ManagerChartTrend::instance()->insert_wnd_chart(&chart);
    QSignalSpy added(&chart, &WndChartTrendPixel::sig_pixel_trend_add_ana);
    QVERIFY(chart.add_ana(rect, source.id(), 50.0f, 20.0f, 40.0f, 30.0f));
    const QString key = "(30.0-40.0)/(20.0-50.0)";
    // The signal's third argument is the band key, each bound written with one decimal.
    QCOMPARE(added.first().at(2).toString(), key);
    QVERIFY(chart.has_ana(source.id(), rect, key));
    QVERIFY(chart.add_ana(rect, source.id(), 1000.0f, -100.0f, 1000.0f, -100.0f));
    QVERIFY(chart.is_pixel_trend());
    QCOMPARE(chart.get_ana_name_and_temp(rect, key), QString("R1"));
    QVERIFY(!chart.get_ana_clr_name(rect, key).isEmpty());
    // These y limits come from adding the curves; no limit was typed here.
    QCOMPARE(chart.get_axis_y_min(), -10.0f);
    QCOMPARE(chart.get_axis_y_max(), 105.0f);

    for (int f = 1; f <= 4; ++f) source.show(f);
    chart.on_refresh_timer();
    std::vector<ChartTrendInfo*> series;
    chart.collect_series(series);
    QCOMPARE(series.size(), size_t(2));
    // Five points each: a seed plus the 4 shown frames.
    for (ChartTrendInfo* s : series) QCOMPARE(s->point_count(), 5);
    // The whole band holds every pixel: 100 percent of the object's pixels.
    const ChartTrendInfo* all = series[0]->points()[1].f_value == 100.0f ? series[0] : series[1];
    QCOMPARE(all->points()[3].f_value, 100.0f);
    QVERIFY(all->points()[3].n_value2 > 0);

    // An end marker stops the trend and drops the samples behind it.
    ManagerChartTrend::instance()->add_trend_gap(source.id());
    chart.on_trend_frame(source.id(), 9);
    chart.on_refresh_timer();
    QVERIFY(!chart.is_trend_started());
    // Unlike the temperature chart, whose count rose by one at the end marker, this series stays
    // at 5; frame 9 is dropped.
    QCOMPARE(all->point_count(), 5);

    QSignalSpy del_ir(&chart, &WndChartTrendPixel::sig_pixel_trend_del_ir);
    QVERIFY(chart.remove_ana(rect, key));
    QVERIFY(!chart.remove_ana(rect, key));
    // Answers true because the curve with the wide bands was still there; removing it leaves the
    // source with no curves, hence the one signal.
    QVERIFY(chart.remove_ana_all(rect, true));  // success answers true
    QCOMPARE(del_ir.count(), 1);
    QVERIFY(!chart.remove_ana_all(rect, true));
    QVERIFY(chart.get_ir_list().isEmpty());
}

void TrendChartTest::copies_name_columns_and_deleted_objects_take_their_curves_data()
{
    // Two rows: the test function below runs once as a temperature chart and once as a pixel
    // chart.
    QTest::addColumn<bool>("pixel");
    QTest::newRow("temperature trend") << false;
    QTest::newRow("pixel-count trend") << true;
}

// Both trend charts copy a column per curve under its object's name, and
// an object deleted from its picture takes its curves along: none stays
// nameless to be copied under "-Max:".
void TrendChartTest::copies_name_columns_and_deleted_objects_take_their_curves()
{
    QFETCH(bool, pixel);
    TrendTestSource source(2);
    const int rect = source.add_ana(kRect, "R1");
    const int line = source.add_ana(kLine, "L1");
    // A pixel chart is held through a WndChartTrend pointer, so both variants go through the same
    // calls below. Here curves are added before the chart is inserted into the registry.
    std::unique_ptr<WndChartTrend> chart;
    if (pixel) {
        auto pixel_chart = std::make_unique<WndChartTrendPixel>();
        QVERIFY(pixel_chart->add_ana(rect, source.id(), 1000.0f, -100.0f, 1000.0f, -100.0f));
        QVERIFY(pixel_chart->add_ana(line, source.id(), 1000.0f, -100.0f, 1000.0f, -100.0f));
        chart = std::move(pixel_chart);
    } else {
        chart = std::make_unique<WndChartTrend>();
        QVERIFY(chart->add_ana(rect, source.id(), TREND_MAX));
        QVERIFY(chart->add_ana(line, source.id(), TREND_MAX));
    }
    chart->setSize(QSizeF(800, 260));
    ManagerChartTrend::instance()->insert_wnd_chart(chart.get());
    for (int f = 1; f <= 3; ++f) source.show(f);
    chart->on_refresh_timer();
    QVERIFY(chart->copy_chart_info());
    // Pixel columns are named with the band key, temperature columns with "-Max:".
    const QString suffix = pixel ? QStringLiteral("(-100.0-1000.0)/(-100.0-1000.0)") : QStringLiteral("-Max:");
    const QString header = QGuiApplication::clipboard()->text().section("\r\n", 0, 0);
    QVERIFY2(header.contains("\tR1" + suffix + "\tL1" + suffix + "\t"), qPrintable(header));
    // The header plus 3 frame rows.
    QCOMPARE(QGuiApplication::clipboard()->text().count("\r\n"), 4);

    // One object goes as its view deletes it, then the rest with all.
    source.forget_trend_curves(analysis_ids().handle_of(rect));
    std::vector<ChartTrendInfo*> series;
    chart->collect_series(series);
    QCOMPARE(series.size(), size_t(1));
    QVERIFY(chart->copy_chart_info());
    QVERIFY(!QGuiApplication::clipboard()->text().contains("\t" + suffix));
    // Neither the R1 name nor a nameless column with only the suffix may remain.
    QVERIFY(!QGuiApplication::clipboard()->text().contains("R1"));
    // Deleting the remaining objects empties the chart and its source list.
    QVERIFY(source.delete_all_ana());
    series.clear();
    chart->collect_series(series);
    QVERIFY(series.empty());
    QVERIFY(chart->get_ir_list().isEmpty());
}

void TrendChartTest::frames_fed_while_windows_open_and_close()
{
    TrendTestSource source(2);
    const int rect = source.add_ana(kRect, "R1");
    std::atomic<bool> stop{false};
    std::atomic<int> fed{0};
    // A player thread feeding shown frames without pause; bounded either way.
    std::thread player([&] {
        for (int i = 0; i < 2000000 && !stop.load(); ++i) {
            ManagerChartTrend::instance()->notify_trend_frame(source.id(), 1 + i % 20);
            // Restarts the trend on every 64th call, starting with the first one.
            if (i % 64 == 0) ManagerChartTrend::instance()->restart_trend_of_ir(source.id());
            fed.fetch_add(1);
        }
    });
    // Alternates temperature and pixel charts; each is destroyed at the end of its round while the
    // player keeps calling.
    for (int round = 0; round < 60; ++round) {
        std::unique_ptr<WndChartTrend> chart;
        if (round % 2 == 0) {
            chart = std::make_unique<WndChartTrend>();
            ManagerChartTrend::instance()->insert_wnd_chart(chart.get());
            QVERIFY(chart->add_ana(rect, source.id(), TREND_MAX));
        } else {
            auto pixel = std::make_unique<WndChartTrendPixel>();
            ManagerChartTrend::instance()->insert_wnd_chart(pixel.get());
            QVERIFY(pixel->add_ana(rect, source.id(), 50.0f, 0.0f, 40.0f, 10.0f));
            chart = std::move(pixel);
        }
        chart->setSize(QSizeF(400, 200));
        chart->on_refresh_timer();
        QImage image(400, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        // Paints into an off-screen image, so no window is needed.
        chart->paint(&painter);
        // Delivers the events queued during this round before the chart is destroyed.
        QCoreApplication::processEvents();
    }
    stop = true;
    // Joins before source, which the player uses, goes out of scope.
    player.join();
    QCoreApplication::processEvents();
    QVERIFY(fed.load() > 0);
    // Every chart created in the loop has left the registry.
    QCOMPARE(ManagerChartTrend::instance()->chart_count(), 0);
}

// Creates the GUI application that the clipboard and QQuickWindow need, then runs the slots in
// declaration order.
QTEST_MAIN(TrendChartTest)
#include "trend_chart_test.moc"
