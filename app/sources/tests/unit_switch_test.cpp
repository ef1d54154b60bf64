// Temperatures a user set on a picture keep their meaning when the picture's
// unit is switched: the numbers shown follow the unit, and what is applied
// with them (bands painted, axes drawn, alarms raised) stays the same.
#include "alarms/warning_condition.h"
#include "charts/wnd_chart_area.h"
#include "charts/wnd_chart_line.h"
#include "message_guard.h"
#include "sources/handle_ids.h"
#include "sources/ir_base.h"
#include "thermframe.h"
#include "views/isotherm_band.h"
#include "views/wnd_ir_isotherm.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

float in_unit(float celsius, TemperatureUnit unit)
{
    return unit == TEMP_UNIT_FAHRENHEIT ? celsius * 1.8f + 32.0f : celsius;
}

bool near(float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(b)); }

}  // namespace

class UnitSwitchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }

    // Each value is set in Celsius, read, and read back after every switch: it
    // holds the same temperature in the unit switched to. The alarm
    // conditions, written in Celsius just below and just above what the
    // object reads, stay met and not met.
    void held_temperatures_follow_the_unit()
    {
        if (!QFile::exists("samples/sample.jpg")) QSKIP("samples were not generated");
        WndIRShow view;
        WndIRIsotherm editor;
        WndChartLine line;
        WndChartArea area;
        view.setSize(QSizeF(640, 512));
        editor.setSize(QSizeF(700, 75));
        line.setSize(QSizeF(700, 250));
        area.setSize(QSizeF(700, 250));
        QVERIFY(view.init_wnd(1));
        view.set_wnd_isotherm(&editor);
        view.set_line_chart(&line);
        view.set_area_chart(&area);
        QVERIFY(view.open_file(QDir::current().absoluteFilePath("samples/sample.jpg")));
        void* doc = view.source()->get_ir_data();
        thermframe_isotherm_delete_all(doc);
        void* box = nullptr;
        QVERIFY(thermframe_add_ana(doc, "R:100,100;300,260;-", box));
        QVERIFY(thermframe_ana_set_alias(box, "Box"));
        view.source()->add_ana_to_charts(box);
        uint16_t x = 0, y = 0, ad = 0;
        float hottest = 0.0f;
        QVERIFY(thermframe_ana_get_max_temp(box, x, y, ad, hottest));

        QVERIFY(editor.set_bands({{20.0f, 5.0f, false, 0x00FF00}}));
        line.set_axis_y_auto_range(false);
        QVERIFY(line.set_axis_y_min(-10.0f) && line.set_axis_y_max(90.0f));
        area.set_auto_range(false);
        QVERIFY(area.set_axis_x_min(15.0f) && area.set_axis_x_max(45.0f));
        struct Held {
            const char* name;
            std::function<float()> read;
            float celsius;
        };
        Held held[] = {
            {"isotherm band", [&] { return editor.bands()[0]->low; }, 0.0f},
            {"isotherm band end", [&] { return editor.bands()[0]->low + editor.bands()[0]->span; }, 0.0f},
            {"line chart minimum", [&] { return line.get_axis_y_min(); }, 0.0f},
            {"line chart maximum", [&] { return line.get_axis_y_max(); }, 0.0f},
            {"histogram minimum", [&] { return area.get_axis_x_min(); }, 0.0f},
            {"histogram maximum", [&] { return area.get_axis_x_max(); }, 0.0f},
        };
        for (Held& value : held) value.celsius = value.read();
        QCOMPARE(held[2].celsius, -10.0f);
        QCOMPARE(held[5].celsius, 45.0f);

        WarningCondition* alarms = view.source()->warning_condition();
        QVERIFY(alarms != nullptr);
        const int id = analysis_ids().id_of(box);
        const auto row = [id](const QString& formula) {
            return QJsonArray{QJsonObject{{"n_ana_a_handle", id}, {"n_ana_b_handle", -1}, {"str_formula", formula}}};
        };
        QVERIFY(alarms->add_warning_condition(1, row(QString::asprintf("Box:Max > %.2f", hottest - 1.0f)), {}));
        QVERIFY(alarms->add_warning_condition(1, row(QString::asprintf("Box:Max > %.2f", hottest + 1.0f)), {}));
        const QVariantList met{0};

        QSignalSpy panel_told(&view, &WndIRShow::sig_update_ir_temp_info);
        QSignalSpy line_told(&line, &WndChartBase::sig_update_temp_range);
        QSignalSpy area_told(&area, &WndChartBase::sig_update_temp_range);
        const TemperatureUnit steps[] = {TEMP_UNIT_FAHRENHEIT, TEMP_UNIT_FAHRENHEIT, TEMP_UNIT_CELSIUS,
                                         TEMP_UNIT_FAHRENHEIT};
        for (TemperatureUnit unit : steps) {
            QVERIFY(view.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(unit)}}));
            for (const Held& value : held) {
                QVERIFY2(near(value.read(), in_unit(value.celsius, unit)),
                         qPrintable(QStringLiteral("%1 in unit %2: %3").arg(value.name).arg(unit).arg(value.read())));
            }
            // The titles name the unit of the charts' temperature axes.
            const QString named = unit == TEMP_UNIT_FAHRENHEIT ? "Fahrenheit" : "Celsius";
            QVERIFY2(line.title().contains(named) && area.title().contains(named), qPrintable(line.title()));
            alarms->check_warning_condition();
            QVariantList hits;
            alarms->get_hit_condition_index(hits);
            QCOMPARE(hits, met);
        }
        // The panels were given the new numbers at each of the three switches.
        QCOMPARE(panel_told.count(), 3);
        QVERIFY(line_told.count() >= 3 && area_told.count() >= 3);
    }

private:
    roadtest::MessageGuard m_guard;
};

QTEST_MAIN(UnitSwitchTest)
#include "unit_switch_test.moc"
