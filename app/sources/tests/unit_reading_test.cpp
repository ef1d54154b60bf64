// Every reader that pairs a temperature with its unit (trend samples, pixel
// bands, record conditions, alarms) reads both in one step. The test makes
// each separate read of the frame's unit see a switch land on either side of
// it: another thread switches the unit before the read answers and back after,
// as a player's frame thread or a user's switch may between two calls. A
// reader that reads the unit apart from the value then mislabels it.
#include "alarms/warning_condition.h"
#include "charted_picture.h"
#include "charts/manager_chart_trend.h"
#include "charts/wnd_chart_trend.h"
#include "charts/wnd_chart_trend_pixel.h"
#include "message_guard.h"
#include "sources/handle_ids.h"
#include "sources/ir_net_device.h"
#include "thermframe.h"
#include "test_folders.h"
#include "trend_test_source.h"
#include "views/ir_copy_temp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::atomic<void*> g_switched_doc{nullptr};
// A user's switch to Fahrenheit that lands right after the next read of
// this document's unit.
std::atomic<void*> g_switch_after_read_doc{nullptr};

using UnitGetter = bool (*)(void*, TemperatureUnit&);

UnitGetter real_unit_getter()
{
    static const UnitGetter real = reinterpret_cast<UnitGetter>(dlsym(RTLD_NEXT, "thermframe_get_temperature_unit"));
    return real;
}

void switch_from_another_thread(void* doc, TemperatureUnit unit)
{
    std::thread other([doc, unit] { thermframe_set_temperature_unit(doc, unit); });
    other.join();
}

// Arms the switches for one document while it lives.
class UnitSwitches {
public:
    explicit UnitSwitches(void* doc) { g_switched_doc = doc; }
    ~UnitSwitches() { g_switched_doc = nullptr; }
};

}  // namespace

// Stands in for the library's export in this program: the readers under test
// reach it instead, and it hands on to the library's own.
extern "C" bool thermframe_get_temperature_unit(void* doc, TemperatureUnit& unit)
{
    const UnitGetter real = real_unit_getter();
    if (real == nullptr) return false;
    void* expected = doc;
    if (doc != nullptr && g_switch_after_read_doc.compare_exchange_strong(expected, nullptr)) {
        const bool read = real(doc, unit);
        switch_from_another_thread(doc, TEMP_UNIT_FAHRENHEIT);
        return read;
    }
    if (doc == nullptr || doc != g_switched_doc.load()) return real(doc, unit);
    TemperatureUnit before = TEMP_UNIT_CELSIUS;
    if (!real(doc, before)) return false;
    switch_from_another_thread(doc, before == TEMP_UNIT_CELSIUS ? TEMP_UNIT_FAHRENHEIT : TEMP_UNIT_CELSIUS);
    const bool read = real(doc, unit);
    switch_from_another_thread(doc, before);
    return read;
}

namespace {

// A user's switch to Fahrenheit that lands right after the g_calls_left-th
// next call of a hooked export with this handle (a document or an object)
// as its first argument; g_switch_doc is the document switched.
std::atomic<void*> g_switch_after_call{nullptr};
std::atomic<int> g_calls_left{1};
std::atomic<void*> g_switch_doc{nullptr};

void arm_switch(void* doc, void* handle, int calls)
{
    g_switch_doc = doc;
    g_calls_left = calls;
    g_switch_after_call = handle;
}

template <class Real>
Real real_export(const char* name)
{
    return reinterpret_cast<Real>(dlsym(RTLD_NEXT, name));
}

void switch_after_call(void* handle)
{
    void* expected = handle;
    if (handle != nullptr && handle == g_switch_after_call.load() && --g_calls_left == 0 &&
        g_switch_after_call.compare_exchange_strong(expected, nullptr)) {
        switch_from_another_thread(g_switch_doc.load(), TEMP_UNIT_FAHRENHEIT);
    }
}

}  // namespace

// Hooked exports that readers call between two reads of temperatures.
extern "C" bool thermframe_get_emiss(void* doc, float& value)
{
    static const auto real = real_export<bool (*)(void*, float&)>("thermframe_get_emiss");
    const bool read = real != nullptr && real(doc, value);
    switch_after_call(doc);
    return read;
}

extern "C" bool thermframe_ana_get_all_readings(void* ana, float* temps, uint32_t& count, TemperatureUnit& unit)
{
    static const auto real = real_export<bool (*)(void*, float*, uint32_t&, TemperatureUnit&)>(
        "thermframe_ana_get_all_readings");
    const bool read = real != nullptr && real(ana, temps, count, unit);
    switch_after_call(ana);
    return read;
}

extern "C" bool thermframe_ana_get_type(void* ana, AnaType& type)
{
    static const auto real = real_export<bool (*)(void*, AnaType&)>("thermframe_ana_get_type");
    const bool read = real != nullptr && real(ana, type);
    switch_after_call(ana);
    return read;
}

namespace {

const char kRect[] = "R:20,20;120,100;-";

QJsonObject alarm_row(void* ana, const QString& formula)
{
    return QJsonObject{{"n_ana_a_handle", analysis_ids().id_of(ana)}, {"n_ana_b_handle", -1}, {"str_formula", formula}};
}

// A chart as its window makes it: registered for its lifetime.
template <class Chart>
std::unique_ptr<Chart> make_chart()
{
    auto chart = std::make_unique<Chart>();
    chart->setSize(QSizeF(600, 240));
    ManagerChartTrend::instance()->insert_wnd_chart(chart.get());
    return chart;
}

// The value of a copied block's "Maximum temperature" line and the hottest
// value of its matrix.
std::pair<float, float> copied_hottest(const QString& block)
{
    const QRegularExpressionMatch line = QRegularExpression("Maximum temperature\\t([-0-9.]+)").match(block);
    const int at = block.indexOf("%\t");
    if (!line.hasMatch() || at < 0) return {NAN, NAN};
    float hottest = -INFINITY;
    for (const QString& cell : block.mid(at + 2).split(QRegularExpression("[\t\r\n]+"), Qt::SkipEmptyParts)) {
        hottest = std::max(hottest, cell.toFloat());
    }
    return {line.captured(1).toFloat(), hottest};
}

float last_point(WndChartTrend& chart)
{
    ChartTrendInfo* s = chart.first_series();
    return s != nullptr && s->point_count() > 0 ? s->points().back().f_value : NAN;
}

}  // namespace

class UnitReadingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_guard.install();
        QVERIFY(real_unit_getter() != nullptr);
    }
    void cleanup() { m_guard.verify(); }
    void readers_take_the_unit_with_the_reading();
    void automatic_range_reads_the_hottest_in_celsius();
    void player_keeps_a_switch_made_while_it_loads_a_frame();
    void copied_block_keeps_one_unit();
    void profile_and_histogram_keep_one_unit();

private:
    roadtest::MessageGuard m_guard;
};

void UnitReadingTest::readers_take_the_unit_with_the_reading()
{
    if (!QFile::exists("samples/sample.irv")) QSKIP("samples were not generated");
    // What a reader is set up with, outside the switches, and the step that
    // reads under them: true when what it read was right.
    struct Reader {
        const char* name;
        int kind;  // 2: a recording; 3: a camera
        std::function<std::function<bool()>(TrendTestSource&, int rect, float hottest, float coldest)> setup;
    };
    std::unique_ptr<WndChartTrend> chart;
    std::unique_ptr<WndChartTrendPixel> pixel;
    std::unique_ptr<WarningCondition> alarm;
    const Reader readers[] = {
        {"trend sample", 2,
         [&](TrendTestSource& source, int rect, float, float) -> std::function<bool()> {
             chart = make_chart<WndChartTrend>();
             if (!chart->add_ana(rect, source.id(), TREND_MAX)) return nullptr;
             return [&, id = source.id()] {
                 ManagerChartTrend::instance()->notify_trend_frame(id, 1);
                 return chart->pending_samples() > 0;
             };
         }},
        {"pixel band", 2,
         [&](TrendTestSource& source, int rect, float hottest, float coldest) -> std::function<bool()> {
             // Every pixel lies in the focus band typed in Celsius.
             pixel = make_chart<WndChartTrendPixel>();
             if (!pixel->add_ana(rect, source.id(), 500.0f, -100.0f, hottest + 0.5f, coldest - 0.5f)) return nullptr;
             return [&, id = source.id()] {
                 ManagerChartTrend::instance()->notify_trend_frame(id, 1);
                 return true;
             };
         }},
        {"record condition", 3,
         [&](TrendTestSource& source, int rect, float hottest, float) -> std::function<bool()> {
             // A live chart samples a frame whose condition is met.
             chart = make_chart<WndChartTrend>();
             if (!chart->add_ana(rect, source.id(), TREND_MAX) ||
                 !chart->add_record_condition(source.id(), "[Max] > t", rect, 0, 0, 0, hottest - 0.5f)) {
                 return nullptr;
             }
             // The first frame is sampled anyway; the next only when met.
             ManagerChartTrend::instance()->notify_trend_frame(source.id(), 0);
             chart->on_refresh_timer();
             if (chart->pending_samples() != 0) return nullptr;
             return [&, id = source.id()] {
                 ManagerChartTrend::instance()->notify_trend_frame(id, 0);
                 return chart->pending_samples() > 0;
             };
         }},
        {"alarm", 2,
         [&](TrendTestSource& source, int rect, float hottest, float) -> std::function<bool()> {
             alarm = std::make_unique<WarningCondition>(source.get_ir_data());
             void* ana = analysis_ids().handle_of(rect);
             const QString formula = QString("R1:Max > %1").arg(double(hottest) - 0.5, 0, 'f', 2);
             if (!alarm->add_warning_condition(1, {alarm_row(ana, formula)}, formula)) return nullptr;
             return [&] { return alarm->check_warning_condition(); };
         }},
    };
    for (const Reader& reader : readers) {
        TrendTestSource source(reader.kind);
        QVERIFY2(source.is_open(), reader.name);
        void* doc = source.get_ir_data();
        QVERIFY(source.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(TEMP_UNIT_CELSIUS)}}));
        const int rect = source.add_ana(kRect, "R1");
        QVERIFY2(rect != 0, reader.name);
        uint16_t x = 0, y = 0, ad = 0;
        float hottest = 0.0f, coldest = 0.0f;
        QVERIFY(thermframe_ana_get_max_temp(analysis_ids().handle_of(rect), x, y, ad, hottest));
        QVERIFY(thermframe_ana_get_min_temp(analysis_ids().handle_of(rect), x, y, ad, coldest));
        const std::function<bool()> step = reader.setup(source, rect, hottest, coldest);
        QVERIFY2(step != nullptr, reader.name);
        bool read = false;
        {
            UnitSwitches switches(doc);
            read = step();
        }
        TemperatureUnit unit = TEMP_UNIT_FAHRENHEIT;
        QVERIFY(thermframe_get_temperature_unit(doc, unit));
        QCOMPARE(unit, TEMP_UNIT_CELSIUS);
        QVERIFY2(read, reader.name);
        // The samples taken in, they read as the object does, in Celsius.
        if (chart != nullptr) {
            chart->on_refresh_timer();
            QVERIFY2(std::fabs(last_point(*chart) - hottest) < 0.01f,
                     qPrintable(QString("%1: %2, not %3").arg(reader.name).arg(last_point(*chart)).arg(hottest)));
        }
        if (pixel != nullptr) {
            pixel->on_refresh_timer();
            QCOMPARE(last_point(*pixel), 100.0f);
        }
        chart.reset();
        pixel.reset();
        alarm.reset();
    }
}

// The camera's ranges are in Celsius: a frame shown in Fahrenheit gives its
// hottest reading to the range choice in Celsius.
void UnitReadingTest::automatic_range_reads_the_hottest_in_celsius()
{
    if (!QFile::exists("samples/sample.irv")) QSKIP("samples were not generated");
    TrendTestSource source(3);
    QVERIFY(source.is_open());
    void* doc = source.get_ir_data();
    float hottest = 0.0f;
    for (TemperatureUnit unit : {TEMP_UNIT_CELSIUS, TEMP_UNIT_FAHRENHEIT}) {
        QVERIFY(source.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(unit)}}));
        float celsius = 0.0f;
        UnitSwitches switches(doc);
        QVERIFY(IRNetDevice::hottest_celsius(doc, celsius));
        if (unit == TEMP_UNIT_CELSIUS) hottest = celsius;
        QVERIFY2(std::fabs(celsius - hottest) < 0.01f, qPrintable(QString("%1, not %2").arg(celsius).arg(hottest)));
    }
    QVERIFY(hottest > 30.0f);
}

// A user switches the unit while the player loads a recorded frame: the
// frame shows the unit switched to, whenever during the load it came.
void UnitReadingTest::player_keeps_a_switch_made_while_it_loads_a_frame()
{
    if (!QFile::exists("samples/sample.irv")) QSKIP("samples were not generated");
    TrendTestSource source(2);
    QVERIFY(source.is_open());
    void* doc = source.get_ir_data();
    for (int frame : {1, 2}) {
        QVERIFY(source.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(TEMP_UNIT_CELSIUS)}}));
        QVERIFY(source.show(0));
        ThermframeReadings celsius{};
        QVERIFY(source.show(frame) && thermframe_get_readings(doc, celsius));
        QVERIFY(source.show(0));
        g_switch_after_read_doc = doc;
        QVERIFY(source.show(frame));
        // A load that never asks for the unit meets the switch after it.
        void* pending = doc;
        if (g_switch_after_read_doc.compare_exchange_strong(pending, nullptr)) {
            switch_from_another_thread(doc, TEMP_UNIT_FAHRENHEIT);
        }
        ThermframeReadings shown{};
        QVERIFY(thermframe_get_readings(doc, shown));
        QCOMPARE(shown.unit, TEMP_UNIT_FAHRENHEIT);
        QVERIFY(std::fabs(shown.max - (celsius.max * 1.8f + 32.0f)) < 0.05f);
    }
}

// A copied block's readings and its matrix are in one unit, whichever of the
// two reads a switch comes between.
void UnitReadingTest::copied_block_keeps_one_unit()
{
    if (!QFile::exists("samples/sample.irv")) QSKIP("samples were not generated");
    TrendTestSource source(2);
    QVERIFY(source.is_open());
    void* doc = source.get_ir_data();
    const int rect = source.add_ana(kRect, "R1");
    QVERIFY(rect != 0);
    // The picture block reads its emissivity between the readings and the
    // matrix, an object's block its type between the matrix and the readings.
    const std::pair<QString, void*> blocks[] = {{QString(), doc}, {kRect, analysis_ids().handle_of(rect)}};
    for (const auto& [item, hooked] : blocks) {
        QVERIFY(source.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(TEMP_UNIT_CELSIUS)}}));
        const auto [celsius, celsius_matrix] = copied_hottest(IRCopyTemp::build_text({item}, doc));
        QVERIFY2(std::fabs(celsius - celsius_matrix) < 0.06f, qPrintable(item));
        arm_switch(doc, hooked, 1);
        const QString text = IRCopyTemp::build_text({item}, doc);
        QCOMPARE(g_switch_after_call.load(), nullptr);
        TemperatureUnit unit = TEMP_UNIT_CELSIUS;
        QVERIFY(thermframe_get_temperature_unit(doc, unit));
        QCOMPARE(unit, TEMP_UNIT_FAHRENHEIT);
        const auto [shown, matrix] = copied_hottest(text);
        QVERIFY2(std::fabs(shown - matrix) < 0.11f,
                 qPrintable(QString("%1: %2 read, %3 in the matrix").arg(item).arg(shown).arg(matrix)));
    }
}

// The profile's points and the histogram's pixels are in the unit of the
// object's readings (the axis, the bins' range), whichever of the reads a
// switch comes between: the profile reads its points first, the histogram
// its readings first.
void UnitReadingTest::profile_and_histogram_keep_one_unit()
{
    if (!QFile::exists("samples/sample.jpg")) QSKIP("samples were not generated");
    roadtest::TestFolders folders;
    WndIRShow view;
    WndChartLine line;
    WndChartArea area;
    QVERIFY(roadtest::open_charted_picture(view, line, area));
    QVERIFY(view.source()->delete_all_ana());
    void* doc = view.source()->get_ir_data();
    const auto add = [&](const char* text) {
        void* ana = nullptr;
        thermframe_add_ana(doc, text, ana);
        view.source()->add_ana_to_charts(ana);
        return ana;
    };
    void* rect = add("R:100,100;300,260;-");
    void* profile = add("L:50,300;400,310;-");
    QCOMPARE(area.selected_ana(), rect);
    const std::vector<int64_t> counts = area.histogram().counts();
    QVERIFY(counts.size() > 2);

    // The point count is read first, the points after the switch.
    arm_switch(doc, profile, 2);
    QVERIFY(line.update_ana_temp(profile, true));
    QCOMPARE(g_switch_after_call.load(), nullptr);
    const WndChartLine::LineAnaInfo* info = line.info_of(profile);
    QVERIFY(info != nullptr && !info->temps.empty());
    const float hottest = *std::max_element(info->temps.begin(), info->temps.end());
    QVERIFY2(std::fabs(hottest - info->f_max) < 0.01f,
             qPrintable(QString("profile: %1 in the points, %2 read").arg(hottest).arg(info->f_max)));

    QVERIFY(view.source()->set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(TEMP_UNIT_CELSIUS)}}));
    arm_switch(doc, rect, 1);
    QVERIFY(area.update_select_ana(true));
    QCOMPARE(g_switch_after_call.load(), nullptr);
    const std::vector<int64_t> switched = area.histogram().counts();
    QCOMPARE(switched.size(), counts.size());
    // Pixels at a bin's edge may move to the next bin on the way back.
    int64_t moved = 0, pixels = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        moved += std::abs(switched[i] - counts[i]);
        pixels += counts[i];
    }
    QVERIFY2(moved * 100 <= pixels, qPrintable(QString("%1 of %2 pixels in other bins").arg(moved).arg(pixels)));
}

QTEST_MAIN(UnitReadingTest)
#include "unit_reading_test.moc"
