// Road test of the drop-down lists at the smallest main window, in each of
// the five languages (one run per language): the camera window with its
// recording settings, the camera's alarm dialog, the sampling condition of
// a trend of the live picture, the player's clip editor, the rule dialog and
// the report designer's font boxes, each opened as a user opens it, and
// every list box (the program's own and Qt's older ones)
// they show opened with its page turned to its start and to its end. Every
// list shows whole, or as many rows as its room holds with the rest
// scrolled. Screenshots: build/screens/drop_lists-<language>-<step>.png,
// and each list open: ...-<step>-<box>-start|end.png.
#include "drop_lists.h"
#include "language_texts.h"
#include "live_camera.h"
#include "message_guard.h"
#include "reports/report_data.h"
#include "reports/report_page.h"
#include "reports/wnd_report_client.h"
#include "road_shell.h"
#include "road_window.h"
#include "sources/ir_net_device.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"
#include "rules/data_sql.h"
#include "settled_layout.h"
#include "shell/app_shell.h"
#include "shell/data_config.h"
#include "test_folders.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QtTest>

using roadtest::LanguageTexts;
using roadtest::RoadWindow;

namespace {

constexpr int kPatience = 120000;

QQuickItem* shown_item(QQuickWindow* window, const QString& name)
{
    QList<QQuickItem*> items{window->contentItem()};
    for (int i = 0; i < items.size(); ++i) {
        if (!items[i]->isVisible()) {
            continue;
        }
        if (items[i]->objectName() == name) {
            return items[i];
        }
        items += items[i]->childItems();
    }
    return nullptr;
}

}  // namespace

class DropListsRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }
    void every_list_opens_whole_data();
    void every_list_opens_whole();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void DropListsRoadTest::every_list_opens_whole_data()
{
    QTest::addColumn<int>("language");
    for (int language = 0; language < LanguageTexts::kCount; ++language) {
        QTest::newRow(qPrintable(LanguageTexts::name(language))) << language;
    }
}

void DropListsRoadTest::every_list_opens_whole()
{
    QFETCH(int, language);
    const QString tag = LanguageTexts::name(language);
    QVERIFY(m_folders.is_valid());
    const QString files = m_folders.home() + QStringLiteral("/files-") + tag;
    QVERIFY(QDir().mkpath(files));
    const QString samples = QCoreApplication::applicationDirPath() + QStringLiteral("/samples/");
    QVERIFY(QFile::copy(samples + "sample.irv", files + "/sample.irv"));
    roadtest::HarnessSim<camsim::CameraSim> camera;
    QVERIFY(roadtest::start_pattern_camera(camera, 160, 120, 5, true));

    qputenv("PYRAVUE_EDITION", "0,rules");
    qputenv("PYRAVUE_DISCOVERY_ADDRESSES", QByteArray::fromStdString(camera.address()));
    roadtest::RoadShell shell;
    qunsetenv("PYRAVUE_EDITION");
    DataConfig::instance()->set_preview_path(files);
    DataConfig::instance()->set_language_type(language);
    DataSql* sql = DataSql::instance();
    const QString names = QStringLiteral("T1");
    QVERIFY(sql->insert_detect_rule(0, names, "110kV", names, QStringLiteral("A"), names) > 0);
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(800, 600)));
    QQuickWindow* window = road.window();
    QVERIFY(QMetaObject::invokeMethod(window, "show_normal"));
    QVERIFY(QMetaObject::invokeMethod(window, "load_language_config"));
    window->resize(800, 600);
    const auto click = [window](const QString& name, Qt::MouseButton button = Qt::LeftButton) {
        QQuickItem* item = nullptr;
        QVERIFY2(RoadWindow::wait_for([&] { return (item = shown_item(window, name)) != nullptr; }, kPatience),
                 qPrintable(name));
        QVERIFY(RoadWindow::click(item, button));
    };
    QStringList faults;
    // Checks the window a step shows (a dialog over the main window keeps
    // the presses from it) and photographs it.
    const auto check = [&](const char* step, QQuickWindow* shown) {
        QVERIFY2(shown != nullptr && shown->isVisible(), step);
        QVERIFY2(roadtest::wait_for_settled_windows(kPatience), step);
        const auto opening = [this] {
            m_guard.expect(QRegularExpression(QStringLiteral("does not support grabbing the mouse")));
            m_guard.expect(QRegularExpression(QStringLiteral("does not support grabbing the keyboard")));
        };
        const QString shot = tag + QLatin1Char('-') + QLatin1String(step);
        for (const QString& fault : roadtest::cut_drop_lists(shown, QStringLiteral("drop_lists"), shot, opening)) {
            faults << QStringLiteral("%1, %2: %3").arg(tag, QLatin1String(step), fault);
        }
        QVERIFY(!RoadWindow::save_screen(shown, QStringLiteral("drop_lists"), shot).isEmpty());
    };

    // The recording, opened from the start page: the clip editor's cameras.
    click(QStringLiteral("page_file_preview"));
    QQuickItem* cell = nullptr;
    QVERIFY(RoadWindow::wait_for(
        [&] { return (cell = shown_item(window, QStringLiteral("preview_cell_0"))) != nullptr; }, kPatience));
    QVERIFY(RoadWindow::double_click(cell));
    click(QStringLiteral("btn_video_edit"));
    QVERIFY(RoadWindow::wait_for(
        [&] { return road.find_object(QStringLiteral("wnd_video_edit"))->property("nDevice").toInt() >= 0; },
        kPatience));
    check("clip_editor", road.find_item(QStringLiteral("combo_clip_device"))->window());
    click(QStringLiteral("btn_video_edit_close"));

    // The camera the cameras page found, with frames: lens and range.
    click(QStringLiteral("page_camera"));
    QQuickItem* card = nullptr;
    QVERIFY(RoadWindow::wait_for(
        [&] { return (card = shown_item(window, QStringLiteral("device_cell_0"))) != nullptr; }, kPatience));
    QVERIFY(RoadWindow::double_click(card));
    QVERIFY(RoadWindow::wait_for([&] {
        QQuickItem* lens = shown_item(window, QStringLiteral("combo_len_type"));
        return lens != nullptr && lens->isEnabled() && !lens->property("listText").toStringList().isEmpty();
    }, kPatience));
    check("camera", window);
    click(QStringLiteral("btn_record_setting"));
    check("recording_settings", window);
    click(QStringLiteral("btn_record_setting_close"));
    click(QStringLiteral("btn_add_warning"));
    QQuickWindow* alarm = road.wait_window(QStringLiteral("wnd_warning_condition"), kPatience);
    QVERIFY(alarm != nullptr);
    check("alarm_condition", alarm);
    QVERIFY(RoadWindow::click(shown_item(alarm, QStringLiteral("btn_warning_cancel"))));

    // A temperature trend of an object on the live picture, from the
    // object's menu: its sampling condition's lists.
    WndIRShow* live = nullptr;
    QVERIFY(RoadWindow::wait_for([&] {
        live = qobject_cast<WndIRShow*>(shown_item(window, QStringLiteral("wnd_ir_show")));
        return live != nullptr && qobject_cast<IRNetDevice*>(live->source()) != nullptr;
    }, kPatience));
    void* ana = nullptr;
    QVERIFY(thermframe_add_ana(live->source()->get_ir_data(), "R:30,30;110,90;-", ana));
    QVERIFY(RoadWindow::click(live, Qt::RightButton));
    QQuickWindow* menu = road.wait_window(QStringLiteral("menu_trend_chart"), kPatience);
    QVERIFY(menu != nullptr);
    const QString create = QCoreApplication::translate("ItemCustomMenuTrendChart", "新建温度趋势分析");
    QQuickItem* entry = nullptr;
    for (int i = 0; entry == nullptr && shown_item(menu, QStringLiteral("menu_entry_%1").arg(i)) != nullptr; ++i) {
        QQuickItem* row = shown_item(menu, QStringLiteral("menu_entry_%1").arg(i));
        for (QQuickItem* text : row->childItems()) {
            if (text->property("text").toString() == create) entry = row;
        }
    }
    QVERIFY2(entry != nullptr, qPrintable(create));
    QVERIFY(RoadWindow::click(entry));
    QObject* trends = road.find_object(QStringLiteral("trend_charts"));
    QQuickWindow* trend = nullptr;
    QVERIFY(RoadWindow::wait_for([&] {
        QObject* list = trends->property("list").value<QObject*>();
        const QVariant first = list != nullptr ? list->property("arrWnd").toList().value(0) : QVariant();
        trend = qobject_cast<QQuickWindow*>(first.value<QObject*>());
        return trend != nullptr && trend->isVisible() && shown_item(trend, QStringLiteral("btn_add_condition"));
    }, kPatience));
    QVERIFY(RoadWindow::click(shown_item(trend, QStringLiteral("btn_add_condition"))));
    QQuickWindow* condition = RoadWindow(trend).wait_window(QStringLiteral("wnd_trend_record_setting"), kPatience);
    QVERIFY(condition != nullptr);
    check("trend_condition", condition);
    QVERIFY(RoadWindow::click(shown_item(condition, QStringLiteral("btn_record_cancel"))));
    trend->close();

    // The rule dialog, from the tree's menu.
    click(QStringLiteral("page_detect_rule"));
    click(QStringLiteral("rule_tree_row_") + names, Qt::RightButton);
    click(QStringLiteral("rule_menu_add"));
    check("add_rule", road.find_item(QStringLiteral("add_rule_kind"))->window());
    QVERIFY(RoadWindow::click(shown_item(road.find_item(QStringLiteral("add_rule_kind"))->window(),
                                         QStringLiteral("add_rule_cancel"))));

    // The report designer's font boxes, of a text drawn on the page.
    click(QStringLiteral("page_report_edit"));
    WndReportClient* canvas = nullptr;
    QVERIFY(RoadWindow::wait_for([&] {
        canvas = qobject_cast<WndReportClient*>(shown_item(window, QStringLiteral("wnd_report_client")));
        return canvas != nullptr && !canvas->document()->pages().isEmpty();
    }, kPatience));
    const QPointF page = canvas->document()->pages().first()->view_rect().topLeft();
    click(QStringLiteral("btn_report_1307"));
    QVERIFY(RoadWindow::drag(canvas, page + QPointF(40, 40), page + QPointF(220, 90)));
    QVERIFY(RoadWindow::click_at(canvas, page + QPointF(100, 300)));
    QVERIFY(RoadWindow::click_at(canvas, page + QPointF(130, 65)));
    QVERIFY(RoadWindow::wait_for([&] { return shown_item(window, QStringLiteral("font_family")) != nullptr; },
                                 kPatience));
    check("report_font", window);

    for (const QString& fault : faults) {
        qInfo().noquote() << fault;
    }
    qunsetenv("PYRAVUE_DISCOVERY_ADDRESSES");
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 lists are cut").arg(faults.size())));
    sql->delete_all_rule(0);
    camera.stop();
}

QTEST_MAIN(DropListsRoadTest)
#include "drop_lists_road_test.moc"
