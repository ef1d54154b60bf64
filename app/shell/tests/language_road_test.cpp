// Road test of every window, dialog, menu and popup of the program in each
// of its five languages, one language per run (the data tags). Each is
// opened in the real main window (the edition with every page), with a
// simulated camera on loopback for the camera window and its trends, and,
// once the windows have settled, fails the test when any text shown is cut
// (without an elision, clipped by an item above it, or elided although it
// is the program's own), sticks out of its box, overlaps its neighbours in
// a row or column or, drawn by a chart, a control over the chart, or is in
// another language. Texts scrolled away count as shown. Every window is
// photographed: build/screens/languages-<language>-<step>[-<window>].png.
#include "camera_sim.h"
#include "harness_sim.h"
#include "language_texts.h"
#include "message_guard.h"
#include "road_window.h"
#include "rules/data_sql.h"
#include "settled_layout.h"
#include "shell/app_shell.h"
#include "shell/data_common.h"
#include "shell/data_config.h"
#include "sources/handle_ids.h"
#include "sources/ir_net_device.h"
#include "test_folders.h"
#include "text_layout_check.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQmlProperty>
#include <QtTest>

#include <functional>

using roadtest::LanguageTexts;
using roadtest::RoadWindow;
using roadtest::shown_windows;

namespace {

// Waits end when what they wait for happens; the limit only catches a hang,
// with room for a machine busy with other work.
constexpr int kPatience = 120000;

QVariant call(QObject* object, const char* function, const QVariantList& args = {})
{
    QVariant result;
    QGenericArgument a[8];
    for (int i = 0; i < args.size() && i < 8; ++i) {
        a[i] = Q_ARG(QVariant, args[i]);
    }
    if (object == nullptr || !QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result), a[0], a[1],
                                                        a[2], a[3], a[4], a[5], a[6], a[7])) {
        qWarning("cannot call %s", function);
    }
    return result;
}

// The shown item of that name below the window's content (pages not shown
// hold items of the same names).
QQuickItem* shown_item(QQuickWindow* window, const QString& name)
{
    QList<QQuickItem*> items{window->contentItem()};
    for (int i = 0; i < items.size(); ++i) {
        QQuickItem* item = items[i];
        if (!item->isVisible()) {
            continue;
        }
        if (item->objectName() == name) {
            return item;
        }
        items += item->childItems();
    }
    return nullptr;
}

// The nearest item at or above this one that has the function.
QQuickItem* with_function(QQuickItem* item, const char* signature)
{
    for (; item != nullptr; item = item->parentItem()) {
        if (item->metaObject()->indexOfMethod(signature) >= 0) {
            return item;
        }
    }
    return nullptr;
}

// The shown view whose source is the camera.
WndIRShow* camera_view(QQuickWindow* window)
{
    QList<QQuickItem*> items{window->contentItem()};
    for (int i = 0; i < items.size(); ++i) {
        auto* view = qobject_cast<WndIRShow*>(items[i]);
        if (view != nullptr && qobject_cast<IRNetDevice*>(view->source()) != nullptr) {
            return view;
        }
        items += items[i]->childItems();
    }
    return nullptr;
}

// What the shown fields of a window hold, by their place: the texts of its
// input fields and the entries its list boxes show.
QMap<QString, QString> field_values(QQuickItem* root)
{
    QMap<QString, QString> values;
    QList<QQuickItem*> items{root};
    for (int i = 0; i < items.size(); ++i) {
        QQuickItem* item = items[i];
        if (!item->isVisible()) {
            continue;
        }
        QString value;
        if (item->inherits("QQuickTextInput")) {
            value = item->property("text").toString();
        } else if (item->metaObject()->indexOfProperty("currentIndex") >= 0 &&
                   item->metaObject()->indexOfProperty("currentText") >= 0) {
            value = QString::number(item->property("currentIndex").toInt());
        } else if (item->metaObject()->indexOfProperty("nCurIndex") >= 0) {
            value = QString::number(item->property("nCurIndex").toInt());
        }
        if (!value.isNull()) {
            const QPointF at = item->mapToScene(QPointF(0, 0));
            values.insert(QStringLiteral("%1 at %2,%3").arg(item->objectName()).arg(at.x()).arg(at.y()), value);
        }
        items += item->childItems();
    }
    return values;
}

}  // namespace

class LanguageRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { m_guard.verify(); }
    void every_window_whole_in_its_language_data();
    void every_window_whole_in_its_language();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    LanguageTexts m_texts;
};

void LanguageRoadTest::initTestCase()
{
    m_guard.install();
    QVERIFY(m_texts.load(QStringLiteral(PYRAVUE_TRANSLATIONS_DIR)));
    // The user's data, not the program's texts: what the sample files hold
    // (their camera, lens, analysis object, note and the recording's marks)
    // and the simulated camera's name. Units, numbers, file names and
    // addresses are told by their kind.
    for (const char* data : {"Pyravue Labs PV640 PV-640", "25mm standard", "hot spot", "recording start", "pump on",
                             "hot water at the valve", "supply pipe warm", "end",
                             "switch cabinet: overheated connector on the middle rail", "camsim"}) {
        m_texts.allow(QString::fromUtf8(data));
    }
}

void LanguageRoadTest::every_window_whole_in_its_language_data()
{
    QTest::addColumn<int>("language");
    for (int language = 0; language < LanguageTexts::kCount; ++language) {
        QTest::newRow(qPrintable(LanguageTexts::name(language))) << language;
    }
}

void LanguageRoadTest::every_window_whole_in_its_language()
{
    QFETCH(int, language);
    const QString tag = LanguageTexts::name(language);
    QVERIFY(m_folders.is_valid());
    // A folder with a picture and a recording for the start page and the tabs.
    const QString files = m_folders.home() + QStringLiteral("/files-") + tag;
    QVERIFY(QDir().mkpath(files));
    const QString samples = QCoreApplication::applicationDirPath() + QStringLiteral("/samples/");
    QVERIFY(QFile::copy(samples + "sample.jpg", files + "/sample.jpg"));
    QVERIFY(QFile::copy(samples + "sample.irv", files + "/sample.irv"));
    roadtest::HarnessSim<camsim::CameraSim> camera;
    camsim::CamsimOptions options;
    options.address = "auto";
    options.source = "pattern";
    options.width = 160;
    options.height = 120;
    options.fps = 5;
    std::string error;
    QVERIFY2(camera.start(options, &error), error.c_str());
    const QString address = QString::fromStdString(camera.address());

    qputenv("PYRAVUE_EDITION", "0,rules");
    AppShell shell;
    qunsetenv("PYRAVUE_EDITION");
    // The company's legal name stands as it is.
    m_texts.allow(DataCommon::instance()->software_about());
    DataConfig::instance()->set_preview_path(files);
    DataConfig::instance()->set_language_type(language);
    DataSql* sql = DataSql::instance();
    // A rule of the user's, named in the language shown.
    const QString names = QStringLiteral("T1");
    const int rule = sql->insert_detect_rule(0, names, "110kV", names, QStringLiteral("A"), names);
    QVERIFY(rule > 0);
    for (int degree = 1; degree <= 4; ++degree) {
        QVERIFY(sql->insert_rule_formula(QJsonObject{{"detect_rules_id", rule},
                                                     {"fault_degree_id", degree},
                                                     {"formula", QStringLiteral("R01:Max > %1").arg(40 + degree)},
                                                     {"des_of_formula", names}}) > 0);
    }
    QVERIFY(RoadWindow::load_main_window(shell));
    // Each language is offered in its own name.
    const QStringList language_names =
        QQmlProperty::read(RoadWindow(shell.main_window()).find_object(QStringLiteral("wnd_setting")), "languageNames")
            .toStringList();
    QCOMPARE(language_names.size(), int(LanguageTexts::kCount));
    for (const QString& own_name : language_names) {
        m_texts.allow(own_name);
    }
    RoadWindow road(shell.main_window());
    QVERIFY(road.show());
    QQuickWindow* window = road.window();
    QVERIFY(QMetaObject::invokeMethod(window, "show_normal"));
    QVERIFY(QMetaObject::invokeMethod(window, "load_language_config"));
    QStringList faults;
    // Qt's own dialogs (files, messages) speak the language as well.
    if (language != LanguageTexts::kEnglish) {
        const char* const qt_texts[][2] = {{"QFileDialog", "Look in:"},   {"QFileDialog", "File &name:"},
                                           {"QFileDialog", "Files of type:"}, {"QPlatformTheme", "Open"},
                                           {"QPlatformTheme", "Cancel"}};
        for (const auto& text : qt_texts) {
            if (QCoreApplication::translate(text[0], text[1]) == QLatin1String(text[1])) {
                faults << QStringLiteral("%1: Qt's own text \"%2\" of %3 is not translated").arg(tag, text[1], text[0]);
            }
        }
    }
    QObject* title = road.find_object(QStringLiteral("title_bar"));
    QVERIFY(title != nullptr);
    call(title, "open_picture_wnd", {files + "/sample.jpg", files});
    call(title, "open_player_wnd", {files + "/sample.irv", files});
    QVERIFY(RoadWindow::wait_for([&] { return road.find_item(QStringLiteral("wnd_ir_player")) != nullptr; }, kPatience));
    call(title, "open_net_device_wnd", {address, QStringLiteral("camsim"), QString()});
    WndIRShow* live = nullptr;
    IRNetDevice* device = nullptr;
    QVERIFY(RoadWindow::wait_for([&] {
        live = camera_view(window);
        device = live != nullptr ? qobject_cast<IRNetDevice*>(live->source()) : nullptr;
        return device != nullptr && device->is_connected();
    }, kPatience));
    QVERIFY(RoadWindow::wait_for([&] { return device->frame_rate() > 0; }, kPatience));
    void* ana = nullptr;
    QVERIFY(thermframe_add_ana(device->get_ir_data(), "R:30,30;110,90;-", ana));
    thermframe_ana_set_alias(ana, "R1");
    const int rect = analysis_ids().id_of(ana);

    // The rule page loads in the background.
    QObject* area = nullptr;
    QVERIFY(RoadWindow::wait_for([&] { return (area = road.find_object(QStringLiteral("area_detect_rule"))); }, kPatience));
    QObject* trends = road.find_object(QStringLiteral("trend_charts"));
    QVERIFY(trends != nullptr);
    QObject* trend_list = trends->property("list").value<QObject*>();
    QVERIFY(trend_list != nullptr);
    auto dialog = [&road](const char* name) { return road.find_object(QString::fromLatin1(name)); };
    auto hide = [](QObject* object) {
        if (object != nullptr) {
            object->setProperty("visible", false);
        }
    };
    auto click = [window](const char* name) {
        QQuickItem* item = shown_item(window, QString::fromLatin1(name));
        QVERIFY2(item != nullptr, name);
        QVERIFY(RoadWindow::click(item));
    };
    auto trend_window = [&](int nth) {
        return qobject_cast<QQuickWindow*>(trend_list->property("arrWnd").toList().value(nth).value<QObject*>());
    };

    // Each step shows one window, page, dialog or menu; after the check the
    // windows it opened are hidden again, and what else it showed by its own
    // hide.
    struct Step {
        const char* name;
        std::function<void()> show;
        std::function<void()> hide;
    };
    const QList<Step> steps = {
        {"start_page", [&] { click("page_file_preview"); }, [] {}},
        {"help_menu",
         [&] {
             // A menu grabs mouse and keys, which the offscreen screen cannot.
             m_guard.expect(QRegularExpression(QStringLiteral("does not support grabbing the mouse")));
             m_guard.expect(QRegularExpression(QStringLiteral("does not support grabbing the keyboard")));
             call(window, "popup_help_menu");
         },
         [] {}},
        {"settings", [&] { click("btn_setting"); }, [&] { hide(dialog("wnd_setting")); }},
        {"about", [&] { click("btn_about"); }, [&] { hide(dialog("wnd_about")); }},
        {"message", [&] { call(window, "show_message", {QStringLiteral("…")}); },
         [&] { hide(dialog("message_box")); }},
        {"cameras", [&] { click("page_camera"); }, [] {}},
        {"report_designer", [&] { click("page_report_edit"); }, [] {}},
        {"report_table_menu",
         [&] {
             QObject* menu = dialog("report_com_menu");
             call(menu, "show_com_menu", {2, true, true, false, 100, 100});
             // With the insert entry's submenu open.
             call(menu, "choose", {menu->property("arrEntries").toList().value(1), 1});
         },
         [&] { call(dialog("report_com_menu"), "hide_menu"); }},
        {"report_picture_menu", [&] { call(dialog("report_com_menu"), "show_com_menu", {1, true, false, false, 100, 100}); },
         [&] { call(dialog("report_com_menu"), "hide_menu"); }},
        {"picture", [&] { click("doc_tab_0"); }, [] {}},
        {"palette_menu", [&] { click("btn_palette"); }, [&] { hide(shown_item(window, "menu_palette")); }},
        {"imaging_menu", [&] { click("btn_imaging"); }, [&] { hide(shown_item(window, "menu_imaging")); }},
        {"copy_temperatures", [&] { click("btn_copy_temp"); }, [&] { hide(shown_item(window, "wnd_copy_temp")); }},
        {"temperature_table", [&] { click("btn_temp_table"); }, [] {}},
        {"temperature_picture", [&] { click("btn_temp_preview"); }, [] {}},
        {"alarm_condition", [&] { click("btn_add_warning"); },
         [&] { hide(road.find_window(QStringLiteral("wnd_warning_condition"))); }},
        {"alarm_combo",
         [&] {
             click("btn_add_warning");
             QQuickWindow* alarm = road.find_window(QStringLiteral("wnd_warning_condition"));
             QVERIFY(alarm != nullptr);
             QQuickItem* combo = nullptr;
             QVERIFY(RoadWindow::wait_for(
                 [&] { return (combo = shown_item(alarm, QStringLiteral("combo_a_0"))) != nullptr; }, kPatience));
             combo->setProperty("bOpen", true);
         },
         [&] { hide(road.find_window(QStringLiteral("wnd_warning_condition"))); }},
        {"temp_range", [&] { call(dialog("wnd_temp_range"), "show_range", {"10.0", "20.0"}); },
         [&] { hide(dialog("wnd_temp_range")); }},
        // Over the isotherm strip, refusing a limit below absolute zero.
        {"isotherm_range_refused",
         [&] {
             click("btn_isotherm");
             call(dialog("wnd_temp_range"), "show_range", {"-300", "20.0"});
             call(dialog("wnd_temp_range"), "accept");
         },
         [&] {
             hide(dialog("wnd_temp_range"));
             click("btn_isotherm");
         }},
        {"recording", [&] { click("doc_tab_1"); }, [] {}},
        {"video_edit",
         [&] {
             call(dialog("wnd_video_edit"), "show_editor");
             // The recording's size comes with its first frame.
             QVERIFY(RoadWindow::wait_for(
                 [&] { return dialog("wnd_video_edit")->property("nDevice").toInt() >= 0; }, kPatience));
         },
         [&] { hide(dialog("wnd_video_edit")); }},
        {"video_edit_cameras",
         [&] {
             call(dialog("wnd_video_edit"), "show_editor");
             dialog("combo_clip_device")->setProperty("bOpen", true);
         },
         [&] {
             dialog("combo_clip_device")->setProperty("bOpen", false);
             hide(dialog("wnd_video_edit"));
         }},
        {"camera", [&] { click("doc_tab_2"); }, [] {}},
        {"trend_menu", [&] { call(trends, "popup", {device->trend_id(), rect, false}); }, [] {}},
        {"trend",
         [&] {
             if (trend_window(0) == nullptr) {
                 call(trend_list, "create_trend_chart", {device->trend_id(), rect, 1});
             }
             QVERIFY(trend_window(0) != nullptr);
             trend_window(0)->show();
         },
         [] {}},
        {"trend_condition",
         [&] {
             trend_window(0)->show();
             QQuickItem* add = shown_item(trend_window(0), QStringLiteral("btn_add_condition"));
             QVERIFY(add != nullptr);
             QVERIFY(RoadWindow::click(add));
         },
         [] {}},
        // The manual range, refusing a limit below absolute zero.
        {"trend_limit_refused",
         [&] {
             trend_window(0)->show();
             QQuickItem* panel = shown_item(trend_window(0), QStringLiteral("trend_panel"));
             QQuickItem* manual = shown_item(trend_window(0), QStringLiteral("range_trend_manual"));
             QVERIFY(RoadWindow::reveal(panel, manual));
             QVERIFY(RoadWindow::click(manual));
             QQuickItem* min = shown_item(trend_window(0), QStringLiteral("range_trend_min"));
             QVERIFY(RoadWindow::reveal(panel, min));
             QVERIFY(RoadWindow::retype(min, "-300"));
         },
         [&] {
             QQuickItem* panel = shown_item(trend_window(0), QStringLiteral("trend_panel"));
             QQuickItem* automatic = shown_item(trend_window(0), QStringLiteral("range_trend_auto"));
             QVERIFY(RoadWindow::reveal(panel, automatic));
             QVERIFY(RoadWindow::click(automatic));
         }},
        {"pixel_range", [&] { call(dialog("wnd_pixel_range"), "show_wnd", {-1, device->trend_id(), rect, QVariant()}); },
         [] {}},
        {"pixel_trend",
         [&] {
             if (trend_window(1) == nullptr) {
                 call(trend_list, "create_pixel_trend_chart", {device->trend_id(), rect, 40.0, 20.0, 35.0, 25.0});
             }
             QVERIFY(trend_window(1) != nullptr);
             trend_window(1)->show();
         },
         [] {}},
        {"rule_page",
         [&] {
             click("page_detect_rule");
             call(area, "update_fault_ctrl", {rule});
         },
         [] {}},
        {"rule_tree_menu",
         [&] {
             QQuickItem* tree = with_function(shown_item(window, QStringLiteral("rule_tree_list")),
                                              "open_menu(QVariant,QVariant,QVariant)");
             QVERIFY(tree != nullptr);
             call(tree, "open_menu", {1, 20, 20});
         },
         [&] { hide(shown_item(window, QStringLiteral("rule_tree_menu"))); }},
        {"add_rule", [&] { call(dialog("wnd_add_detect_rule"), "show_wnd"); },
         [&] { hide(dialog("wnd_add_detect_rule")); }},
        {"edit_formula",
         [&] {
             call(dialog("wnd_edit_formula"), "show_wnd",
                  {true, rule, 1, QString(), QString(), QString(), QString(), QString()});
         },
         [&] { hide(dialog("wnd_edit_formula")); }},
        {"rule_export", [&] { call(dialog("wnd_export_rule"), "show_wnd"); }, [&] { hide(dialog("wnd_export_rule")); }},
        {"rule_import", [&] { call(dialog("wnd_import_rule"), "show_wnd"); }, [&] { hide(dialog("wnd_import_rule")); }},
        {"rule_select",
         [&] {
             QObject* select = dialog("wnd_rule_select");
             call(select, "show_setting", {QVariant()});
             call(select, "update_fault_ctrl", {rule});
         },
         [&] { hide(dialog("wnd_rule_select")); }},
        {"report",
         [&] {
             call(window, "show_report_wnd",
                  {QVariantList{QVariantMap{{"strPicPath", files + "/sample.jpg"}, {"strPicName", "sample.jpg"}}}});
         },
         [&] { hide(dialog("wnd_report")); }},
        {"batch_analysis",
         [&] {
             click("doc_tab_0");
             click("btn_batch_ana");
         },
         [&] { hide(dialog("wnd_batch_ana")); }},
    };

    const auto foreign = [&](const QQuickItem* item, const QString& text) {
        // The names of the user's folders, and the tip that shows a cut text
        // whole (the text is checked where it stands).
        for (; item != nullptr; item = item->parentItem()) {
            if (item->objectName().startsWith(QLatin1String("tree_node_")) ||
                item->objectName() == QLatin1String("hover_tip")) {
                return QString();
            }
        }
        return m_texts.foreign(text, language);
    };
    const auto ours = [&](const QString& text) { return m_texts.ours(text, language); };
    const roadtest::TextRules rules{foreign, ours};
    // Every step on a large screen and at the smallest main window the
    // program allows.
    for (const QSize& size : {QSize(1600, 1000), QSize(800, 600)}) {
        window->resize(size);
        const QString suffix = size.width() < 1000 ? QStringLiteral("_800x600") : QString();
        for (const Step& step : steps) {
            const QList<QQuickWindow*> before = shown_windows();
            step.show();
            QVERIFY2(!QTest::currentTestFailed(), step.name);
            QVERIFY2(roadtest::wait_for_settled_windows(kPatience), step.name);
            QVERIFY(window->isVisible());
            const QString where = QStringLiteral("%1, %2%3: ").arg(tag, QLatin1String(step.name), suffix);
            const QList<QQuickWindow*> windows = shown_windows();
            for (QQuickWindow* shown : windows) {
                const QStringList found = roadtest::find_text_faults(shown->contentItem(), rules);
                for (const QString& fault : found) {
                    faults << where + shown->objectName() + QStringLiteral(": ") + fault;
                }
                // The main window, and each window this step opened.
                const bool own = shown == window || !before.contains(shown);
                if (own) {
                    const QString name = QStringLiteral("%1-%2%3").arg(tag, QLatin1String(step.name), suffix) +
                                         (shown == window ? QString()
                                          : shown->objectName().isEmpty() ? QStringLiteral("-popup")
                                                                           : QLatin1Char('-') + shown->objectName());
                    QVERIFY(!RoadWindow::save_screen(shown, QStringLiteral("languages"), name).isEmpty());
                }
            }
            step.hide();
            for (QQuickWindow* shown : shown_windows()) {
                if (shown != window && !before.contains(shown)) {
                    shown->hide();
                }
            }
        }
    }
    for (QQuickWindow* shown : shown_windows()) {
        if (shown != window) {
            shown->hide();
        }
    }
    // A switch of language, as the user makes it in the settings, and back
    // again changes no value a field of a page holds.
    for (const char* page : {"doc_tab_0", "doc_tab_1", "doc_tab_2"}) {
        click(page);
        QVERIFY(roadtest::wait_for_settled_windows(kPatience));
        const QMap<QString, QString> before = field_values(window->contentItem());
        for (int to : {(language + 1) % LanguageTexts::kCount, language}) {
            click("btn_setting");
            auto* settings = qobject_cast<QQuickWindow*>(dialog("wnd_setting"));
            QVERIFY(settings != nullptr && settings->isVisible());
            QQuickItem* radio = shown_item(settings, QStringLiteral("radio_language_%1").arg(to));
            QVERIFY(radio != nullptr);
            QVERIFY(RoadWindow::click(radio));
            QVERIFY(RoadWindow::wait_for([&] { return DataConfig::instance()->get_language_type() == to; }, kPatience));
            hide(dialog("wnd_setting"));
            QVERIFY(roadtest::wait_for_settled_windows(kPatience));
        }
        const QMap<QString, QString> after = field_values(window->contentItem());
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (after.value(it.key()) != it.value()) {
                faults << QStringLiteral("%1, %2: a language switch changed %3 from \"%4\" to \"%5\"")
                              .arg(tag, QLatin1String(page), it.key(), it.value(), after.value(it.key()));
            }
        }
    }
    // Each fault once, at the first step that showed it.
    QStringList seen;
    for (const QString& fault : faults) {
        const QString what = fault.section(QStringLiteral(": "), 1);
        if (!seen.contains(what)) {
            seen << what;
            qInfo().noquote() << fault;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 texts are not whole or not in %2").arg(seen.size()).arg(tag)));
    sql->delete_all_rule(0);
    camera.stop();
}

QTEST_MAIN(LanguageRoadTest)
#include "language_road_test.moc"
