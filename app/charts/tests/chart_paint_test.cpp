// The histogram and line-profile charts on a real picture, and the painting,
// zoom and hover arithmetic of the chart base, checked on offscreen images.
#include "charts/wnd_chart_area.h"
#include "charts/wnd_chart_line.h"
#include "charts/wnd_chart_trend.h"
#include "charts/wnd_chart_trend_pixel.h"
#include "charted_picture.h"
#include "message_guard.h"
#include "sources/handle_ids.h"
#include "shell/h_translator.h"
#include "shell/qml_registration.h"
#include "sources/ir_base.h"
#include "test_folders.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <limits>
#include <numeric>

namespace {

// A chart whose temperatures are in the unit set, without a picture behind it.
template <class Chart>
class InUnit : public Chart {
public:
    int temperature_unit() const override { return unit; }
    int unit = TEMP_UNIT_CELSIUS;
};

// Exposes the pointer state and the wheel of a trend chart.
class ProbeTrend : public WndChartTrend {
public:
    void set_hover(int index) { mn_hover_index = index; }
    void hover(const QPoint& pos) { handle_move(pos); }
    void leave()
    {
        QHoverEvent event(QEvent::HoverLeave, QPointF(-1, -1), QPointF(100, 100));
        hoverLeaveEvent(&event);
    }
    void wheel(int delta)
    {
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        wheelEvent(&event);
    }
};

QImage render(WndChartBase& chart)
{
    QImage image(chart.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    chart.paint(&painter);
    return image;
}

}  // namespace

class ChartPaintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_guard.install();
        if (!QFile::exists("samples/sample.jpg")) QSKIP("samples were not generated");
    }
    void cleanup() { m_guard.verify(); }

    void histogram_of_a_picture_object();
    void line_profile_draws_its_points();
    void charts_bound_late_take_the_objects_drawn();
    void trend_wheel_zoom_and_levels();
    void base_pan_hover_and_small_items();
    void trend_cursor_line_leaves_with_the_pointer();
    void axis_limits_refuse_impossible_values();
    void titles_whole_beside_the_buttons_data();
    void titles_whole_beside_the_buttons();
    void elided_title_shows_whole_on_hover();
    void empty_chart_reason_stays_inside_data();
    void empty_chart_reason_stays_inside();

private:
    // The sample picture in a view with both charts bound, as the window binds them.
    bool open(WndIRShow& view, WndChartLine& line, WndChartArea& area)
    {
        return roadtest::open_charted_picture(view, line, area);
    }
    void* add(WndIRShow& view, const char* text, const char* alias)
    {
        void* ana = nullptr;
        thermframe_add_ana(view.source()->get_ir_data(), text, ana);
        thermframe_ana_set_alias(ana, alias);
        view.source()->add_ana_to_charts(ana);
        return ana;
    }

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void ChartPaintTest::histogram_of_a_picture_object()
{
    WndIRShow view;
    WndChartLine line;
    WndChartArea area;
    QVERIFY(open(view, line, area));
    QVERIFY(view.source()->delete_all_ana());
    QSignalSpy added(&area, &WndChartBase::sig_update_add_ana);
    void* rect = add(view, "R:100,100;300,260;-", "R1");
    void* other = add(view, "E:400,100;500,200;-", "E1");
    QCOMPARE(added.count(), 2);
    QCOMPARE(area.selected_ana(), rect);
    QVERIFY(area.is_enable_ana(analysis_ids().id_of(rect)));
    QCOMPARE(area.get_ana_name_and_temp(analysis_ids().id_of(rect)), QString("R1"));
    QCOMPARE(area.get_ana_name_and_temp(987654), QString("unknow"));

    uint32_t points = 0;
    QVERIFY(thermframe_ana_get_all_temp(rect, nullptr, points));
    const HistogramBins& bins = area.histogram();
    QCOMPARE(std::accumulate(bins.counts().begin(), bins.counts().end(), int64_t(0)), int64_t(points));
    double sum = 0.0;
    for (float p : bins.percents()) sum += p - 0.001f;
    QVERIFY(std::fabs(sum - 100.0) < 1e-3);

    // A manual range narrower than the object: shares below 100, not corrected.
    area.set_auto_range(false);
    const float lo = area.get_axis_x_min();
    const float hi = area.get_axis_x_max();
    area.set_axis_x_min(QString::number(lo + (hi - lo) / 2));
    QVERIFY(area.update_select_ana(true));
    QVERIFY(!area.all_in_range());
    sum = 0.0;
    for (float p : area.histogram().percents()) sum += p - 0.001f;
    QVERIFY(sum < 99.0);

    // Fewer bins; a count outside the field's range is refused.
    QSignalSpy count(&area, &WndChartArea::sig_update_area_count);
    area.set_auto_range(true);
    QVERIFY(area.set_use_area_count(3));
    for (int refused : {0, WndChartArea::kMaxAreaCount + 1, 99}) {
        QVERIFY(!area.set_use_area_count(refused));
    }
    QCOMPARE(area.area_count(), 3);
    QVERIFY(area.update_select_ana(true));
    QCOMPARE(area.get_use_area_count(), 3);
    QCOMPARE(count.count(), 1);
    QCOMPARE(area.ticks_x().size(), 4);

    // Painted: background inside the plot, the first bar in colour 0.
    const QImage image = render(area);
    const QRect plot = area.plot_rect();
    QCOMPARE(QColor(image.pixel(plot.right() - 2, plot.top() + 3)), WndChartBase::kClrBackground);
    const int bar_x = plot.left() + (area.ticks_x()[0].n_offset + area.ticks_x()[1].n_offset) / 2;
    QCOMPARE(QColor(image.pixel(bar_x, plot.bottom() - 1)), WndChartBase::chart_colour(0));
    QCOMPARE(QColor(image.pixel(plot.left(), plot.top() + 20)), WndChartBase::kClrAxis);

    // Removing the selection selects the lowest remaining handle.
    QSignalSpy cleared(&area, &WndChartBase::sig_update_clear_ana);
    QVERIFY(view.source()->remove_ana_from_charts(rect));
    QCOMPARE(area.selected_ana(), other);
    QVERIFY(area.remove_ana(other, true));
    QCOMPARE(area.selected_ana(), nullptr);
    QCOMPARE(cleared.count(), 1);
    QVERIFY(!area.remove_ana(other, true));

    // With no object of their kind the charts say so, with no axis of a
    // range that belongs to nothing; an object drawn brings the axes back.
    line.remove_all_ana(true);
    for (WndChartBase* chart : std::initializer_list<WndChartBase*>{&area, &line}) {
        render(*chart);
        QStringList texts;
        for (const auto& drawn : chart->drawn_texts()) texts << drawn.text;
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.last().startsWith("No "), qPrintable(texts.join('|')));
    }
    add(view, "R:100,100;300,260;-", "R2");
    render(area);
    QVERIFY(area.drawn_texts().size() > 2);
}

// The window makes its charts when their row first shows: charts bound to a
// picture that already has objects take each one still there, in the order
// they were drawn, points left out.
void ChartPaintTest::charts_bound_late_take_the_objects_drawn()
{
    WndIRShow view;
    view.setSize(QSizeF(640, 512));
    QVERIFY(view.init_wnd(1));
    QVERIFY(view.open_file(QDir::current().absoluteFilePath("samples/sample.jpg")));
    // Deleted as the user deletes them: a handle the source still waited to
    // chart would otherwise name the next object made at its address.
    QVERIFY(view.source()->delete_all_ana());
    void* rect = add(view, "R:100,100;300,260;-", "R1");
    void* line_ana = add(view, "L:60,250;560,330;-", "L1");
    add(view, "P:320,256;-", "P1");
    void* gone = add(view, "E:400,100;500,200;-", "E1");
    view.source()->remove_ana_from_charts(gone);
    thermframe_delete_ana(view.source()->get_ir_data(), "E:400,100;500,200;-");

    WndChartLine line;
    WndChartArea area;
    line.setSize(QSizeF(700, 250));
    area.setSize(QSizeF(700, 250));
    QSignalSpy line_added(&line, &WndChartBase::sig_update_add_ana);
    QSignalSpy area_added(&area, &WndChartBase::sig_update_add_ana);
    view.set_line_chart(&line);
    QCOMPARE(line_added.count(), 0);
    view.set_area_chart(&area);
    QCOMPARE(line_added.count(), 1);
    QVERIFY(line.info_of(line_ana) != nullptr);
    QCOMPARE(area_added.count(), 2);
    QCOMPARE(area_added.at(0).at(0).toInt(), analysis_ids().id_of(rect));
    QCOMPARE(area_added.at(1).at(0).toInt(), analysis_ids().id_of(line_ana));
    QCOMPARE(area.selected_ana(), rect);
    // Bound again, nothing is added twice.
    view.set_area_chart(&area);
    QCOMPARE(area_added.count(), 2);
}

void ChartPaintTest::line_profile_draws_its_points()
{
    WndIRShow view;
    WndChartLine line;
    WndChartArea area;
    QVERIFY(open(view, line, area));
    QVERIFY(view.source()->delete_all_ana());
    void* ana = add(view, "L:50,300;400,310;-", "L1");
    const int id = analysis_ids().id_of(ana);
    const WndChartLine::LineAnaInfo* info = line.info_of(ana);
    QVERIFY(info != nullptr);
    QVERIFY(info->temps.size() > 100);
    // Colours go round the table in order of addition (the picture's own
    // lines took the first ones when it opened).
    int entry = 0;
    while (entry < 13 && WndChartBase::chart_colour(entry) != info->clr) ++entry;
    QVERIFY(entry < 13);
    void* next = add(view, "L:50,350;400,350;-", "L2");
    QCOMPARE(line.info_of(next)->clr, WndChartBase::chart_colour(entry + 1));
    QVERIFY(line.remove_ana(next, true));
    QCOMPARE(line.get_axis_x_max(), static_cast<float>(info->temps.size()));
    QVERIFY(line.get_axis_y_min() <= info->f_min - 2.0f + 1e-3f);
    QVERIFY(line.get_axis_y_max() >= info->f_max + 2.0f - 1e-3f);
    QVERIFY(line.get_ana_name_and_temp(id).startsWith(" ("));

    // The curve passes through each point's pixel as the axes place it.
    const QImage image = render(line);
    const QRect plot = line.plot_rect();
    int hits = 0;
    for (int i : {10, 60, 120}) {
        const int x = static_cast<int>(i * line.axis_x_step_px() / line.axis_x_step());
        const int y = plot.height() -
                      static_cast<int>((info->temps[i] - line.get_axis_y_min()) * line.axis_y_step_px() /
                                       line.axis_y_step());
        hits += QColor(image.pixel(plot.left() + x, plot.top() + y)) == info->clr;
    }
    QCOMPARE(hits, 3);

    // Switched off: no curve and the x axis back to 0..20; recoloured.
    QVERIFY(line.enable_ana(id, false));
    QCOMPARE(line.get_axis_x_max(), 20.0f);
    QVERIFY(line.enable_ana(id, true));
    QVERIFY(line.set_ana_clr(id, "#ff00ff"));
    QCOMPARE(line.get_ana_clr_name(id), QString("#ff00ff"));
    QVERIFY(!line.set_ana_clr(id, "no colour"));
    QVERIFY(line.get_ana_clr_name(4711).isNull());
}

void ChartPaintTest::trend_wheel_zoom_and_levels()
{
    ProbeTrend chart;
    chart.setSize(QSizeF(800, 260));
    chart.set_axis_x_max(1000.0f);
    chart.update_axis_x();
    chart.set_hover(100);
    chart.wheel(120);  // forward while not zoomed: nothing
    QVERIFY(!chart.is_zoomed());
    chart.wheel(-60);  // half a step: nothing yet, and no division
    QVERIFY(!chart.is_zoomed());
    chart.wheel(-60);
    QVERIFY(chart.is_zoomed());
    QCOMPARE(chart.view_x_min(), 10.0f);
    QCOMPARE(chart.view_x_max(), 910.0f);
    chart.wheel(120);
    chart.wheel(120);
    QVERIFY(!chart.is_zoomed());
    // A window of zero width never divides.
    chart.set_axis_x_max(0.0f);
    chart.wheel(-240);
    render(chart);

    QCOMPARE(chart.decimation_level(10000, 500), 2);
    QCOMPARE(chart.decimation_level(400, 500), 0);
    QCOMPARE(chart.decimation_level(2000, 500), 0);
    QCOMPARE(chart.decimation_level(10000000, 1000), 11);
    QCOMPARE(chart.decimation_level(2000000000, 0), 0);
    QVERIFY(chart.decimation_level(2000000000, 1) <= 40);
}

// Whether the chart's cursor line (pure red) is drawn anywhere.
static bool draws_cursor(WndChartBase& chart)
{
    const QImage image = render(chart);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 0, 0)) return true;
        }
    }
    return false;
}

// The cursor line follows the pointer over the plot and goes with its
// readout when the pointer leaves the chart.
void ChartPaintTest::trend_cursor_line_leaves_with_the_pointer()
{
    ProbeTrend chart;
    chart.setSize(QSizeF(800, 260));
    chart.set_axis_x_max(1000.0f);
    chart.update_axis_x();
    QSignalSpy tips(&chart, &WndChartBase::sig_show_tooltip);
    chart.hover(QPoint(400, 100));
    QVERIFY(chart.hover_index() > 0);
    QVERIFY(draws_cursor(chart));
    chart.leave();
    QCOMPARE(chart.hover_index(), -1);
    QVERIFY(!draws_cursor(chart));
    QVERIFY(!tips.isEmpty());
    QCOMPARE(tips.last().at(0).toString(), QString());
    // A wheel away from the points zooms about the middle of the view.
    chart.wheel(-120);
    QVERIFY(chart.is_zoomed());
    QCOMPARE(chart.view_x_min() + chart.view_x_max(), 1000.0f);
}

// A limit that is no number is refused on every axis, a temperature below
// absolute zero in the picture's unit on the temperature axis, a percentage
// outside 0 to 100 on a percentage axis; a refused limit leaves the one
// before.
void ChartPaintTest::axis_limits_refuse_impossible_values()
{
    WndIRShow view;
    WndChartLine line;
    WndChartArea area;
    QVERIFY(open(view, line, area));
    WndChartTrendPixel pixel;
    enum Chart { kLine, kArea, kPixel };
    struct Limit {
        Chart chart;
        bool axis_y;
        TemperatureUnit unit;
        const char* text;
        bool taken;
    };
    const Limit limits[] = {
        // The temperature axes: the profile's y, the histogram's x.
        {kLine, true, TEMP_UNIT_CELSIUS, "-273.15", true},
        {kLine, true, TEMP_UNIT_CELSIUS, "-273.16", false},
        {kLine, true, TEMP_UNIT_FAHRENHEIT, "-300", true},
        {kLine, true, TEMP_UNIT_FAHRENHEIT, "-459.68", false},
        {kLine, true, TEMP_UNIT_FAHRENHEIT, "-459.67", true},
        {kArea, false, TEMP_UNIT_CELSIUS, "-300", false},
        {kArea, false, TEMP_UNIT_CELSIUS, " 1200 ", true},
        // No number, or none a float holds.
        {kLine, true, TEMP_UNIT_CELSIUS, "abc", false},
        {kLine, true, TEMP_UNIT_CELSIUS, "", false},
        {kLine, true, TEMP_UNIT_CELSIUS, "-", false},
        {kLine, true, TEMP_UNIT_CELSIUS, "nan", false},
        {kLine, true, TEMP_UNIT_CELSIUS, "inf", false},
        {kArea, false, TEMP_UNIT_CELSIUS, "1e39", false},
        {kPixel, true, TEMP_UNIT_CELSIUS, "abc", false},
        // Axes of other values: the profile's positions, unbounded; the
        // histogram's and the pixel chart's percentages, 0 to 100.
        {kLine, false, TEMP_UNIT_CELSIUS, "-300", true},
        {kArea, true, TEMP_UNIT_CELSIUS, "-300", false},
        {kArea, true, TEMP_UNIT_CELSIUS, "0", true},
        {kArea, true, TEMP_UNIT_CELSIUS, "100.5", false},
        {kPixel, true, TEMP_UNIT_CELSIUS, "-300", false},
        {kPixel, true, TEMP_UNIT_CELSIUS, "-0.01", false},
        {kPixel, true, TEMP_UNIT_CELSIUS, "0", true},
        {kPixel, true, TEMP_UNIT_FAHRENHEIT, "100", true},
        {kPixel, true, TEMP_UNIT_CELSIUS, "100.01", false},
        {kPixel, true, TEMP_UNIT_CELSIUS, "1e6", false},
    };
    for (const Limit& l : limits) {
        QVERIFY(thermframe_set_temperature_unit(view.source()->get_ir_data(), l.unit));
        WndChartBase& chart = l.chart == kLine ? static_cast<WndChartBase&>(line)
                              : l.chart == kArea ? static_cast<WndChartBase&>(area)
                                                 : static_cast<WndChartBase&>(pixel);
        const auto set = [&](const QString& text) {
            return l.axis_y ? chart.set_axis_y_min(text) : chart.set_axis_x_min(text);
        };
        QVERIFY(set("10"));
        if (!l.taken) m_guard.expect(QRegularExpression("limit.* refused"));
        QVERIFY2(set(l.text) == l.taken, l.text);
        QCOMPARE(l.axis_y ? chart.get_axis_y_min() : chart.get_axis_x_min(),
                 l.taken ? QString(l.text).toFloat() : 10.0f);
    }
    QCOMPARE(line.temperature_unit(), int(TEMP_UNIT_CELSIUS));
    QCOMPARE(pixel.temperature_unit(), -1);
    // The limits QML sends as numbers are checked alike.
    const float max = line.get_axis_y_max();
    m_guard.expect(QRegularExpression("limit refused: not a finite number"));
    QVERIFY(!line.set_axis_y_max(std::numeric_limits<float>::infinity()));
    QCOMPARE(line.get_axis_y_max(), max);
}

void ChartPaintTest::base_pan_hover_and_small_items()
{
    ProbeTrend chart;
    chart.setSize(QSizeF(800, 260));
    chart.set_axis_x_max(1000.0f);
    chart.set_hover(500);
    chart.wheel(-120);
    QVERIFY(chart.is_zoomed());
    const float width = chart.view_x_max() - chart.view_x_min();
    chart.shift_view(5000.0f, 5000.0f);
    QCOMPARE(chart.view_x_max(), 1000.0f);
    QCOMPARE(chart.view_x_max() - chart.view_x_min(), width);
    chart.shift_view(-9000.0f, -9000.0f);
    QCOMPARE(chart.view_x_min(), 0.0f);
    QCOMPARE(chart.view_x_max() - chart.view_x_min(), width);
    chart.calc_scroll_bar();
    QCOMPARE(chart.scroll_pos(), 0);
    QVERIFY(chart.scroll_len() >= 17);

    // Below the plot nothing is reported; a pointer left of the axis neither.
    QVERIFY(!chart.hit_test_x_index(QPoint(300, 255)));
    QVERIFY(!chart.hit_test_x_index(QPoint(-500, 100)));

    // Too small to paint: nothing drawn, nothing divided.
    WndChartLine tiny;
    tiny.setSize(QSizeF(50, 40));
    tiny.recalculation_axis();
    const QImage image = render(tiny);
    QCOMPARE(QColor(image.pixel(10, 10)), QColor(Qt::black));
}

void ChartPaintTest::titles_whole_beside_the_buttons_data()
{
    QTest::addColumn<QString>("file");
    for (const char* language : {"CN", "EN", "HK", "RU", "HU"}) {
        QTest::newRow(language) << QStringLiteral("language/Pyravue%1.qm").arg(QLatin1String(language));
    }
}

// The titles the charts draw themselves stay whole in every language, in
// the smallest windows, left of the buttons laid over the chart's corner:
// the trend windows (800 wide, panel shown: ALL, the wider Russian copy
// button and the expand button) and the picture window's line and area
// charts (their expand button), whose titles name the unit: in both units.
void ChartPaintTest::titles_whole_beside_the_buttons()
{
    QFETCH(QString, file);
    init_app_resources();
    QCoreApplication::installTranslator(HTranslator::instance());
    QVERIFY(HTranslator::instance()->load(file));
    WndChartTrend trend;
    WndChartTrendPixel pixel;
    InUnit<WndChartLine> line;
    InUnit<WndChartArea> area;
    const struct {
        WndChartBase* chart;
        int width;
        int margin;
    } charts[] = {{&trend, 568, 160}, {&pixel, 568, 160}, {&line, 520, 40}, {&area, 520, 40}};
    for (const int unit : {TEMP_UNIT_CELSIUS, TEMP_UNIT_FAHRENHEIT}) {
        line.unit = area.unit = unit;
        for (const auto& c : charts) {
            c.chart->setSize(QSizeF(c.width, 250));
            c.chart->set_title_right_margin(c.margin);
            QVERIFY2(!c.chart->is_title_elided(), qPrintable(c.chart->title()));
            QVERIFY(c.chart->title_rect().right() < c.width - c.margin);
        }
    }
    // The unit picks the title.
    QVERIFY(line.title() != InUnit<WndChartLine>().title());
    QCoreApplication::removeTranslator(HTranslator::instance());
    HTranslator::destroy();
}

void ChartPaintTest::elided_title_shows_whole_on_hover()
{
    ProbeTrend chart;
    chart.setSize(QSizeF(800, 260));
    QSignalSpy tips(&chart, &WndChartBase::sig_show_tooltip);
    // Whole: no tip over the title.
    QVERIFY(!chart.is_title_elided());
    chart.hover(QPoint(20, 10));
    QCOMPARE(tips.count(), 0);
    chart.set_title_right_margin(600);
    QVERIFY(chart.is_title_elided());
    chart.hover(QPoint(20, 10));
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.last().at(0).toString(), chart.title());
    // Leaving the title takes the tip away.
    chart.hover(QPoint(20, 200));
    QCOMPARE(tips.count(), 2);
    QVERIFY(tips.last().at(0).toString().isEmpty());
    // The margin never makes the title's box negative.
    chart.set_title_right_margin(1000);
    QCOMPARE(chart.title_rect().width(), 0);
    chart.set_title_right_margin(-5);
    QCOMPARE(chart.title_right_margin(), 0);
}

void ChartPaintTest::empty_chart_reason_stays_inside_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("under the isotherm strip at 800x600") << QSize(530, 75);
    QTest::newRow("lowest painted") << QSize(300, 60);
    QTest::newRow("narrow and tall") << QSize(160, 200);
    QTest::newRow("roomy") << QSize(700, 250);
}

// The reason an empty chart gives lies whole under its title, or on one
// elided line where its lines have no room.
void ChartPaintTest::empty_chart_reason_stays_inside()
{
    QFETCH(QSize, size);
    WndChartArea area;
    area.setSize(size);
    render(area);
    QCOMPARE(area.drawn_texts().size(), 2);
    const auto& reason = area.drawn_texts().last();
    const QString whole =
        QStringLiteral("No area object: draw a rectangle, an ellipse or a polygon to see its histogram.");
    const QRect room(0, area.title_rect().bottom() + 1, size.width(), size.height() - area.title_rect().bottom() - 1);
    const QRect& box = reason.rect;
    QVERIFY2(room.contains(box),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    QVERIFY2(reason.text == whole || reason.text.endsWith(QChar(0x2026)), qPrintable(reason.text));
}

QTEST_MAIN(ChartPaintTest)
#include "chart_paint_test.moc"
