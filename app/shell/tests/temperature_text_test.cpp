// One temperature reads alike on every road that shows or prints it: the
// palette bar, the chart axes and tips, the trend tips, the temperature
// table, the labels drawn on the picture and the reports round the same way
// (whole degrees from 100 up or above 100, as each place's format has it);
// a reading clamped at a limit of the measuring range reads as beyond it.
#include "charts/chart_axis.h"
#include "charts/chart_trend_info.h"
#include "reports/report_values.h"
#include "shell/temperature_text.h"
#include "views/wnd_ir_palette.h"
#include "views/wnd_table_ir_temp.h"

#include "temperature_label.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

class TemperatureTextTest : public QObject {
    Q_OBJECT

private slots:
    void every_road_gives_one_text_data();
    void every_road_gives_one_text();
    void a_clamped_reading_reads_beyond_the_range_data();
    void a_clamped_reading_reads_beyond_the_range();
};

void TemperatureTextTest::every_road_gives_one_text_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("in range") << 25.04f << "25.0";
    QTest::newRow("below zero") << -12.36f << "-12.4";
    QTest::newRow("just under 100") << 99.94f << "99.9";
    QTest::newRow("just over 100") << 100.04f << "100";
    QTest::newRow("129.5 rounds up") << 129.5f << "130";
    QTest::newRow("138.6 rounds up") << 138.6f << "139";
    QTest::newRow("low limit") << -20.0f << "-20.0";
    QTest::newRow("high limit") << 150.0f << "150";
    QTest::newRow("beyond") << 2000.4f << "2000";
}

void TemperatureTextTest::every_road_gives_one_text()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    const QString degree(QChar(0x2103));
    const std::vector<std::pair<const char*, std::function<QString(float)>>> roads{
        {"whole from 100", [](float v) { return temperature_text::whole_from_hundred(v); }},
        {"whole above 100", [](float v) { return temperature_text::whole_above_hundred(v); }},
        {"chart axis and tips", [](float v) { return ChartAxis::temp_text(v); }},
        {"palette bar", [](float v) { return palette_bar::temp_text(v); }},
        {"temperature table", [](float v) { return WndTableIRTemp::value_text(v); }},
        {"labels on the picture", [](float v) { return QString::fromStdString(vy::temperature_label(v, 1.0f, 0.0f)); }},
        {"report", [&](float v) { return report_values::temperature_text(v).remove(degree); }},
    };
    for (const auto& road : roads) {
        QVERIFY2(road.second(value) == text, qPrintable(QString("%1: %2").arg(road.first, road.second(value))));
    }
}

void TemperatureTextTest::a_clamped_reading_reads_beyond_the_range_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("text");
    // The palette bar, the chart tips and legends, the temperature table and
    // the labels (whole degrees above or from 100).
    QTest::addColumn<QString>("bar");
    QTest::newRow("in range") << 129.54 << -20.0 << 150.0 << "129.5" << "130";
    QTest::newRow("at the top") << 150.0 << -20.0 << 150.0 << "> 150.0" << "> 150.0";
    QTest::newRow("past the top") << 151.0 << -20.0 << 150.0 << "> 150.0" << "> 150.0";
    QTest::newRow("at the bottom") << -20.0 << -20.0 << 150.0 << "< -20.0" << "< -20.0";
    QTest::newRow("just inside the bottom") << -19.96 << -20.0 << 150.0 << "-20.0" << "-20.0";
    QTest::newRow("no range known") << 150.0 << 1.0 << 0.0 << "150.0" << "150";
    QTest::newRow("no temperature known") << double(NAN) << -20.0 << 150.0 << "" << "";
}

void TemperatureTextTest::a_clamped_reading_reads_beyond_the_range()
{
    QFETCH(double, value);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, text);
    QFETCH(QString, bar);
    QCOMPARE(temperature_text::reading(value, low, high), text);
    QCOMPARE(palette_bar::temp_text(static_cast<float>(value), low, high), bar);
    QCOMPARE(ChartAxis::temp_text(static_cast<float>(value), low, high), bar);
    QCOMPARE(WndTableIRTemp::value_text(static_cast<float>(value), low, high), bar);
    ChartTrendInfo trend(TREND_MAX);
    TrendSample sample;
    sample.f_max = static_cast<float>(value);
    QCOMPARE(trend.add_sample(sample), 0);
    QCOMPARE(trend.value_text(0, low, high), bar);
    // Labels on the picture: whole degrees from 100 up, no row at 100 itself.
    QCOMPARE(QString::fromStdString(vy::temperature_label(static_cast<float>(value), static_cast<float>(low),
                                                          static_cast<float>(high))),
             bar);
}

QTEST_GUILESS_MAIN(TemperatureTextTest)
#include "temperature_text_test.moc"
