// Every field a temperature is typed into, in every window that has one,
// tried with the same typed texts: the value the window applies is the value
// the field shows, or the window says why not and the reason stays.
#include "message_guard.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/app_shell.h"
#include "shell/h_translator.h"
#include "test_folders.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

using roadtest::RoadWindow;

namespace {

constexpr double kNone = 1e9;

// A field, the window it lies in (empty: the test's own), how its limits
// start (its own text and those of the limits beside it), the range its
// neighbours leave it, and how the window takes it.
struct Field {
    const char* name;
    const char* window;
    // Fields set before each try, "name=text" pairs.
    std::initializer_list<std::pair<const char*, const char*>> start;
    double lowest;   // the field takes no less (the limit below it)
    double highest;  // nor more (the limit above it)
    const char* ok;  // the button that applies it; empty: Return
    const char* message;
};

const Field kFields[] = {
    {"chart_range_min", "", {{"chart_range_min", "0"}, {"chart_range_max", "80"}}, -kNone, 79.01, "", "chart_range_error"},
    {"chart_range_max", "", {{"chart_range_min", "0"}, {"chart_range_max", "80"}}, 0.99, kNone, "", "chart_range_error"},
    {"input_range_min", "", {{"input_range_min", "0"}, {"input_range_max", "80"}}, -kNone, 79.8, "btn_range_ok",
     "text_range_error"},
    {"input_range_max", "", {{"input_range_min", "0"}, {"input_range_max", "80"}}, 0.2, kNone, "btn_range_ok",
     "text_range_error"},
    {"field_all_min", "wnd_pixel_range",
     {{"field_all_min", "0"}, {"field_focus_min", "10"}, {"field_focus_max", "70"}, {"field_all_max", "80"}}, -kNone,
     10, "btn_pixel_ok", "text_pixel_range_error"},
    {"field_focus_min", "wnd_pixel_range",
     {{"field_all_min", "0"}, {"field_focus_min", "10"}, {"field_focus_max", "70"}, {"field_all_max", "80"}}, 0, 70,
     "btn_pixel_ok", "text_pixel_range_error"},
    {"field_focus_max", "wnd_pixel_range",
     {{"field_all_min", "0"}, {"field_focus_min", "10"}, {"field_focus_max", "70"}, {"field_all_max", "80"}}, 10, 80,
     "btn_pixel_ok", "text_pixel_range_error"},
    {"field_all_max", "wnd_pixel_range",
     {{"field_all_min", "0"}, {"field_focus_min", "10"}, {"field_focus_max", "70"}, {"field_all_max", "80"}}, 70,
     kNone, "btn_pixel_ok", "text_pixel_range_error"},
    {"field_record_temp", "wnd_trend_record_setting", {{"field_record_temp", "25"}}, -kNone, kNone, "btn_record_ok",
     "text_record_error"},
    {"input_temp_0", "wnd_warning_condition", {{"input_temp_0", ""}}, -kNone, kNone, "btn_warning_ok",
     "text_warning_error"},
};

// Typed key by key, in a unit (0 Celsius, 1 Fahrenheit, -1 a percentage, for
// the chart's range only); letters do not show.
struct Typed {
    int unit;
    const char* text;
};
const Typed kTyped[] = {
    {0, "-300"},    {0, "-273.16"}, {0, "-273.15"}, {0, "25,5"}, {0, "500"}, {0, "abc"},
    {0, "-"},       {1, "-459.68"}, {1, "-459.67"}, {-1, "-300"}, {-1, "abc"},
    // A percentage lies between 0 and 100.
    {-1, "-0,5"},   {-1, "0"},      {-1, "100"},    {-1, "100.01"}, {-1, "250"},
};

bool has_cyrillic(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x400 && c.unicode() < 0x500; });
}

// The number a field's text stands for; NaN for none.
double number_of(QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && !text.isEmpty() ? value : std::nan("");
}

}  // namespace

class TemperatureFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_shell.reset(); }
    void cleanup() { m_guard.verify(); }

    void manual_percentages_start_inside_the_scale();
    void temperature_fields_apply_what_they_show_or_say_why();

private:
    // Opens the field's window with its limits as they start; the field, or
    // null.
    QQuickItem* open(const Field& field);
    // An item of the field's window by name.
    QQuickItem* find(const Field& field, const char* name) const;

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    std::unique_ptr<roadtest::RoadShell> m_shell;
    std::unique_ptr<RoadWindow> m_road;
};

void TemperatureFieldsTest::initTestCase()
{
    m_guard.install();
    m_shell = std::make_unique<roadtest::RoadShell>();
    QVERIFY(RoadWindow::load_main_window(*m_shell, QUrl::fromLocalFile(QStringLiteral(PYRAVUE_TEST_DIR "/temperature_fields.qml"))));
    m_road = std::make_unique<RoadWindow>(m_shell->main_window());
    QVERIFY(m_road->show());
}

QQuickItem* TemperatureFieldsTest::find(const Field& field, const char* name) const
{
    if (*field.window == '\0') return m_road->find_item(QString::fromLatin1(name));
    // The rows a dialog's Repeater made are found from its own window only.
    const RoadWindow dialog(m_road->find_window(QString::fromLatin1(field.window)));
    return dialog.find_item(QString::fromLatin1(name));
}

QQuickItem* TemperatureFieldsTest::open(const Field& field)
{
    if (QLatin1String(field.window) == QLatin1String("wnd_warning_condition")) {
        QObject* dialog = m_road->find_window(field.window);
        if (dialog == nullptr || !QMetaObject::invokeMethod(dialog, "open_dialog")) return nullptr;
        // The row's object: its temperature field takes input then.
        QQuickItem* object = find(field, "combo_a_0");
        if (object == nullptr) return nullptr;
        object->setProperty("nCurIndex", 1);
    } else if (*field.window != '\0') {
        QQuickWindow* window = m_road->find_window(field.window);
        if (window == nullptr) return nullptr;
        window->setProperty("strExists", QString());
        window->show();
        if (!RoadWindow::wait_for([window] { return window->isExposed(); })) return nullptr;
    } else if (QLatin1String(field.name).startsWith(QLatin1String("input_range"))) {
        QObject* dialog = m_road->find_item(QStringLiteral("input_range_min"))->parentItem()->parentItem();
        QMetaObject::invokeMethod(dialog, "show_range", Q_ARG(QVariant, "0"), Q_ARG(QVariant, "80"));
    } else {
        m_road->find_object(QStringLiteral("chart_range"))->setProperty("bAuto", false);
    }
    for (const auto& start : field.start) {
        QObject* limit = find(field, start.first);
        if (limit == nullptr) return nullptr;
        QMetaObject::invokeMethod(limit, "show_text", Q_ARG(QVariant, QString::fromLatin1(start.second)));
    }
    return find(field, field.name);
}

void TemperatureFieldsTest::temperature_fields_apply_what_they_show_or_say_why()
{
    QObject* root = m_road->window();
    for (const Field& field : kFields) {
        for (const Typed& typed : kTyped) {
            const QString what = QStringLiteral("%1 %2 (unit %3)").arg(field.name, typed.text).arg(typed.unit);
            if (typed.unit < 0 && !QLatin1String(field.name).startsWith(QLatin1String("chart_range"))) continue;
            root->setProperty("nUnit", typed.unit);
            QQuickItem* input = open(field);
            QVERIFY2(input != nullptr, qPrintable(what));
            QVERIFY2(RoadWindow::retype(input, typed.text), qPrintable(what));
            // Only what the field applies now counts (leaving the field
            // before it sent both limits of the range box).
            QMetaObject::invokeMethod(root, "forget_applied");
            if (*field.ok == '\0') {
                QVERIFY2(RoadWindow::key_to(input->window(), Qt::Key_Return), qPrintable(what));
            } else {
                QVERIFY2(RoadWindow::click(find(field, field.ok)), qPrintable(what));
            }
            const QString shown = input->property("text").toString();
            const double value = number_of(shown);
            const double zero = typed.unit == 1 ? -459.67 : (typed.unit == 0 ? -273.15 : 0);
            const bool in_range = value >= zero - 1e-9 && (typed.unit >= 0 || value <= 100);
            const bool takes = !std::isnan(value) && in_range && value >= field.lowest && value <= field.highest;
            QVariant applied;
            QMetaObject::invokeMethod(root, "applied_value", Q_RETURN_ARG(QVariant, applied),
                                      Q_ARG(QVariant, QString::fromLatin1(field.name)));
            QQuickItem* message = find(field, field.message);
            QVERIFY2(message != nullptr, qPrintable(what));
            if (takes) {
                QVERIFY2(applied.isValid() && !applied.isNull(), qPrintable(what));
                QVERIFY2(std::fabs(applied.toDouble() - value) < 1e-3,
                         qPrintable(what + QStringLiteral(": applied %1").arg(applied.toDouble())));
                QVERIFY2(message->property("text").toString().isEmpty(), qPrintable(what));
                continue;
            }
            QVERIFY2(!applied.isValid() || applied.isNull(), qPrintable(what));
            // The reason shows and stays while the events run on.
            QCoreApplication::processEvents();
            QVERIFY2(message->isVisible() && !message->property("text").toString().isEmpty(), qPrintable(what));
            QCOMPARE(input->property("text").toString(), shown);
            const QString reason = message->property("text").toString();
            if (typed.unit < 0 && std::isnan(value)) {
                QCOMPARE(reason, QString::fromUtf8("百分比不是数值，请修改！"));
            } else if (typed.unit < 0 && !in_range) {
                QCOMPARE(reason, QString::fromUtf8("未被采用，允许范围 0 – 100"));
            }
            // The reason follows a language switch, and back.
            QVERIFY2(HTranslator::instance()->load(QStringLiteral("language/PyravueRU.qm")), qPrintable(what));
            QVERIFY2(has_cyrillic(message->property("text").toString()), qPrintable(what + QStringLiteral(": ") + reason));
            QVERIFY2(HTranslator::instance()->load(QStringLiteral("language/PyravueCN.qm")), qPrintable(what));
            QCOMPARE(message->property("text").toString(), reason);
            if (typed.unit == 1) {
                RoadWindow::save_screen(input->window(), QStringLiteral("temperature_fields"), field.name);
            }
        }
    }
}

// Manual on a percentage axis starts from limits its fields take: the
// automatic range's margin past 0 and 100 is left out, and the chart gets them.
void TemperatureFieldsTest::manual_percentages_start_inside_the_scale()
{
    QObject* root = m_shell->main_window();
    QMetaObject::invokeMethod(root, "forget_applied");
    QVERIFY(RoadWindow::click(m_road->find_item(QStringLiteral("chart_percent_manual"))));
    QObject* setting = m_road->find_object(QStringLiteral("chart_percent"));
    QVERIFY(!setting->property("bAuto").toBool());
    for (const auto& limit : {std::make_pair("chart_percent_min", 0.0), std::make_pair("chart_percent_max", 100.0)}) {
        QVariant applied;
        QMetaObject::invokeMethod(root, "applied_value", Q_RETURN_ARG(QVariant, applied),
                                  Q_ARG(QVariant, QString::fromLatin1(limit.first)));
        QVERIFY2(applied.isValid() && !applied.isNull(), limit.first);
        QCOMPARE(applied.toDouble(), limit.second);
    }
    QCOMPARE(setting->property("strError").toString(), QString());
}

QTEST_MAIN(TemperatureFieldsTest)
#include "temperature_fields_test.moc"
