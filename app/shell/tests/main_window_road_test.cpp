// Road test of the main window: the real main.qml with the real start-up
// objects, offscreen, driven by mouse the way a user would.
#include "gui_watchdog.h"
#include "live_camera.h"
#include "message_guard.h"
#include "road_shell.h"
#include "road_window.h"
#include "settled_layout.h"
#include "rules/sql_connection_pool.h"
#include "shell/app_shell.h"
#include "shell/data_common.h"
#include "shell/data_config.h"
#include "shell/system_reason.h"
#include "own_file_work.h"
#include "test_folders.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

using roadtest::RoadWindow;

namespace {

// Stands for an item whose destructor still uses the configuration (an
// import job, a recording thread joined in a destructor).
class ConfigUser : public QQuickItem {
    Q_OBJECT
public:
    static bool s_config_alive_at_destruction;
    static int s_destroyed;
    ~ConfigUser() override
    {
        s_config_alive_at_destruction = DataConfig::has_instance();
        if (s_config_alive_at_destruction) {
            DataConfig::instance()->get_record_path(QStringLiteral("CAM"));
        }
        ++s_destroyed;
    }
};
bool ConfigUser::s_config_alive_at_destruction = false;
int ConfigUser::s_destroyed = 0;

QString text_of(RoadWindow& road, const char* name)
{
    QObject* object = road.find_object(QString::fromLatin1(name));
    return object == nullptr ? QString() : object->property("text").toString();
}

// The title bar's tab at `at`; the repeater remakes the tabs, so it is
// looked up afresh.
QQuickItem* doc_tab(const RoadWindow& road, int at)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return road.find_item(QStringLiteral("doc_tab_") + QString::number(at));
}

// Whether the item lies whole inside the title bar's clipped strip.
bool inside_strip(QQuickItem* strip, QQuickItem* item)
{
    const QRectF box = item->mapRectToItem(strip, QRectF(0, 0, item->width(), item->height()));
    return box.left() >= -0.5 && box.right() <= strip->width() + 0.5;
}

}  // namespace

class MainWindowRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }
    void main_window_languages_settings_about_and_exit();
    void main_window_tabs_open_reuse_and_close();
    void main_window_tells_of_unreadable_settings_once();
    void main_window_tells_of_unwritable_settings_once();
    void main_window_status_bar_resize_and_widths();
    void main_window_keeps_its_geometry_across_languages_data();
    void main_window_keeps_its_geometry_across_languages();
    void main_window_heartbeat_stamps_database();
    void title_bar_tabs_drag_and_narrow_window();
    void title_bar_strip_wheel_arrows_and_close_marks_data();
    void title_bar_strip_wheel_arrows_and_close_marks();
    void edition_text_names_edition_and_rules();
    void shutdown_destroys_items_before_services();

private:
    QString config_file() const
    {
        return m_folders.config_home() + QStringLiteral("/KorvaneIrReportEU/config/config.json");
    }

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void MainWindowRoadTest::main_window_languages_settings_about_and_exit()
{
    QFile::remove(config_file());
    auto shell = std::make_unique<roadtest::RoadShell>();
    QVERIFY(RoadWindow::load_main_window(*shell));
    RoadWindow road(shell->main_window());
    QVERIFY(road.show());
    QQuickWindow* window = road.window();
    QVERIFY(window->flags().testFlag(Qt::FramelessWindowHint));
    // Maximised onto its screen at start.
    QCOMPARE(window->property("nWndType").toInt(), 1);
    QCOMPARE(window->width(), window->screen()->availableGeometry().width());

    // A fresh machine: English, on the start page.
    QCOMPARE(text_of(road, "software_name"), QStringLiteral("Korvane Infrared analysis and processing software"));
    QVERIFY(road.find_item(QStringLiteral("start_page"))->isVisible());
    QCOMPARE(text_of(road, "text_open_picture"), QString::fromUtf8("Open picture…"));
    QVERIFY(!road.save_screen(QStringLiteral("main_window"), QStringLiteral("english")).isEmpty());

    // Settings by mouse: switch to simplified Chinese. The main window moved
    // off the screen's corner has the settings over it.
    const QPoint moved = window->screen()->availableGeometry().topLeft() + QPoint(120, 90);
    window->setPosition(moved);
    QVERIFY(RoadWindow::wait_for([&] { return window->position() == moved; }));
    QQuickWindow* setting = road.find_window(QStringLiteral("wnd_setting"));
    QVERIFY(setting != nullptr);
    // The title bar's buttons tell what they do for as long as the pointer
    // rests on them.
    for (const char* button : {"btn_setting", "btn_about", "btn_min", "btn_max", "btn_close"}) {
        QQuickItem* item = road.find_item(QLatin1String(button));
        QVERIFY2(item != nullptr, button);
        QVERIFY(RoadWindow::move_to(item, QPointF(item->width() / 2, item->height() / 2)));
        QVERIFY2(RoadWindow::wait_for([&] { return !road.shown_tool_tip().isEmpty(); }), button);
        QVERIFY2(road.tool_tip_held(), button);
    }
    QVERIFY(RoadWindow::click(road.find_item(QStringLiteral("btn_setting"))));
    QVERIFY(RoadWindow::wait_for([&] { return setting->isVisible(); }));
    QVERIFY(QTest::qWaitForWindowExposed(setting));
    QVERIFY(RoadWindow::lies_over(setting, window));
    RoadWindow setting_road(setting);
    QVERIFY(!setting_road.save_screen(QStringLiteral("main_window"), QStringLiteral("settings-english")).isEmpty());
    // A language applies at once, and no control moves under the pointer:
    // two quick clicks (Russian, Magyar, then where simplified Chinese was)
    // apply both.
    const auto places = [&] {
        QList<QPoint> at{setting->position()};
        QStringList names{"radio_add_single", "radio_template_0", "radio_template_1"};
        for (int n = 0; n < 5; ++n) names << QStringLiteral("radio_language_%1").arg(n);
        for (const QString& name : names) at << setting_road.find_item(name)->mapToGlobal(QPointF(0, 0)).toPoint();
        return at;
    };
    const QList<QPoint> english_places = places();
    QQuickItem* chinese = setting_road.find_item(QStringLiteral("radio_language_0"));
    const QPoint chinese_at = chinese->mapToScene(QPointF(20, chinese->height() / 2)).toPoint();
    for (int language : {3, 4}) {
        QVERIFY(RoadWindow::click(setting_road.find_item(QStringLiteral("radio_language_%1").arg(language))));
        QCOMPARE(DataConfig::instance()->get_language_type(), language);
        QCOMPARE(places(), english_places);
    }
    QVERIFY(RoadWindow::lies_over(setting, window));
    QVERIFY(!setting_road.save_screen(QStringLiteral("main_window"), QStringLiteral("settings-hungarian")).isEmpty());
    QTest::mouseClick(setting, Qt::LeftButton, Qt::NoModifier, chinese_at);
    QCOMPARE(DataConfig::instance()->get_language_type(), 0);
    QCOMPARE(places(), english_places);
    QVERIFY(RoadWindow::wait_for([&] {
        return text_of(road, "software_name") == QString::fromUtf8("Korvane 红外分析处理软件");
    }));
    QVERIFY(!setting_road.save_screen(QStringLiteral("main_window"), QStringLiteral("settings-chinese")).isEmpty());
    // Add mode multiple is stored, and written at once on a worker.
    QVERIFY(RoadWindow::click(setting_road.find_item(QStringLiteral("radio_add_multi"))));
    QCOMPARE(DataConfig::instance()->get_add_ana_mode(), 0);
    QVERIFY(RoadWindow::wait_for([&] { return QFile::exists(config_file()); }, 60000));
    QVERIFY(RoadWindow::click(setting_road.find_item(QStringLiteral("setting_exit"))));
    QVERIFY(RoadWindow::wait_for([&] { return !setting->isVisible(); }));
    QCOMPARE(text_of(road, "text_open_picture"), QString::fromUtf8("打开图片…"));
    QVERIFY(!road.save_screen(QStringLiteral("main_window"), QStringLiteral("chinese")).isEmpty());

    // About by mouse, closed by its own button.
    QQuickWindow* about = road.find_window(QStringLiteral("wnd_about"));
    QVERIFY(about != nullptr);
    QVERIFY(RoadWindow::click(road.find_item(QStringLiteral("btn_about"))));
    QVERIFY(RoadWindow::wait_for([&] { return about->isVisible(); }));
    QVERIFY(QTest::qWaitForWindowExposed(about));
    RoadWindow about_road(about);
    QVERIFY(text_of(about_road, "about_name").startsWith(QString::fromUtf8("Korvane 红外分析处理软件 v1.")));
    QVERIFY(!about_road.save_screen(QStringLiteral("main_window"), QStringLiteral("about")).isEmpty());
    // Its close mark says so.
    QQuickItem* about_close = about_road.find_item(QStringLiteral("about_close"));
    QVERIFY(RoadWindow::move_to(about_close, QPointF(about_close->width() / 2, about_close->height() / 2)));
    QVERIFY(RoadWindow::wait_for([&] { return about_road.shown_tool_tip() == QString::fromUtf8("关闭"); }));
    QVERIFY(about_road.tool_tip_held());
    QVERIFY(!about_road.save_screen(QStringLiteral("main_window"), QStringLiteral("about-close-tip")).isEmpty());
    QVERIFY(RoadWindow::click(about_close));
    QVERIFY(RoadWindow::wait_for([&] { return !about->isVisible(); }));

    // The close button ends the run; leaving writes config.json.
    QSignalSpy close_exe(window, SIGNAL(sig_close_exe()));
    QVERIFY(RoadWindow::click(road.find_item(QStringLiteral("btn_close"))));
    QCOMPARE(close_exe.count(), 1);
    QVERIFY(RoadWindow::wait_for([&] { return !window->isVisible(); }));
    QVERIFY(!window->property("visible").toBool());
    shell.reset();
    QFile file(config_file());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(saved.value(QStringLiteral("language_type")).toInt(-1), 0);
    QCOMPARE(saved.value(QStringLiteral("add_ana_mode")).toInt(-1), 0);
    QVERIFY(saved.contains(QStringLiteral("path_browsing_history")));
}

void MainWindowRoadTest::main_window_tells_of_unreadable_settings_once()
{
    DataConfig::destroy();
    QVERIFY(QDir().mkpath(QFileInfo(config_file()).path()));
    {
        QFile file(config_file());
        // Broken after what the last quit, unasked, left to tell: copies kept
        // in a folder, and changes that could not be kept.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\n    \"path_recovered_untold\": \"/kept/rec\\\"overed\",\n"
                   "    \"path_recovery_lost_untold\": [\"/x/a.jpg\", \"/x/b, c].irv.marks\"],\n"
                   "    \"language_type\": 0\n");
    }
    m_guard.expect(QRegularExpression(QStringLiteral("cannot be read")));
    auto shell = std::make_unique<roadtest::RoadShell>();
    QVERIFY(RoadWindow::load_main_window(*shell));
    RoadWindow road(shell->main_window());
    QVERIFY(road.show());
    const QStringList aside = QFileInfo(config_file()).dir().entryList({QStringLiteral("config.json.unreadable-*")});
    QCOMPARE(aside.size(), 1);
    QQuickWindow* box = road.find_window(QStringLiteral("message_box"));
    QVERIFY(box != nullptr);
    QVERIFY(RoadWindow::wait_for([&] { return box->isVisible(); }));
    QVERIFY(box->property("strText").toString().contains(aside.first()));
    // Centred over the main window.
    QVERIFY(qAbs(box->geometry().center().x() - road.window()->geometry().center().x()) <= 1);
    QVERIFY(qAbs(box->geometry().center().y() - road.window()->geometry().center().y()) <= 1);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QVERIFY(!RoadWindow(box).save_screen(QStringLiteral("main_window"), QStringLiteral("unreadable-settings")).isEmpty());

    // The notices of the last quit survive, in a box of their own,
    // answered first: it came last.
    QQuickWindow* notes = road.find_window(QStringLiteral("message_box2"));
    QVERIFY(notes != nullptr);
    QVERIFY(RoadWindow::wait_for([&] { return notes->isVisible(); }));
    const QString told = notes->property("strText").toString();
    for (const char* part : {"/kept/rec\"overed", "/x/a.jpg", "/x/b, c].irv.marks"}) {
        QVERIFY2(told.contains(QString::fromUtf8(part)), qPrintable(told));
    }
    QVERIFY(QTest::qWaitForWindowExposed(notes));
    QVERIFY(!RoadWindow(notes).save_screen(QStringLiteral("main_window"), QStringLiteral("unreadable-settings-notices"))
                 .isEmpty());
    QVERIFY(RoadWindow::click(RoadWindow(notes).find_item(QStringLiteral("message_box_ok"))));
    QVERIFY(RoadWindow::wait_for([&] { return !notes->isVisible(); }));
    QVERIFY(RoadWindow::click(RoadWindow(box).find_item(QStringLiteral("message_box_ok"))));
    QVERIFY(RoadWindow::wait_for([&] { return !box->isVisible(); }));

    // Told once: the window took the name and the notices.
    QCOMPARE(DataConfig::instance()->take_config_kept_aside(), QString());
    QCOMPARE(DataConfig::instance()->take_recovered_folder(), QString());
    QCOMPARE(DataConfig::instance()->take_recovery_lost(), QStringList());
    shell.reset();
    QFile::remove(QFileInfo(config_file()).dir().filePath(aside.first()));
}

// Settings that cannot be written (a file stands where their folder
// belongs) are told once on screen, with the folder and the reason, at the
// start and not again when a change then fails to be saved.
void MainWindowRoadTest::main_window_tells_of_unwritable_settings_once()
{
    DataConfig::destroy();
    const QString folder = QFileInfo(config_file()).path();
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QVERIFY(roadtest::write_own_file(folder, ""));
    m_guard.allow(QRegularExpression(QStringLiteral("cannot create the configuration folder")));
    {
        roadtest::RoadShell shell;
        QVERIFY(RoadWindow::load_main_window(shell));
        RoadWindow road(shell.main_window());
        QVERIFY(road.show());
        QQuickWindow* box = road.find_window(QStringLiteral("message_box_settings_unwritable"));
        QVERIFY(box != nullptr);
        QVERIFY(RoadWindow::wait_for([&] { return box->isVisible(); }));
        const QString text = box->property("strText").toString();
        QVERIFY2(text.contains(QDir::toNativeSeparators(folder)), qPrintable(text));
        QVERIFY2(text.contains(system_reason::of_error(EEXIST)) || text.contains(system_reason::of_error(ENOTDIR)),
                 qPrintable(text));
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(!RoadWindow(box).save_screen(QStringLiteral("main_window"), QStringLiteral("unwritable-settings")).isEmpty());
        QVERIFY(RoadWindow::click(RoadWindow(box).find_item(QStringLiteral("message_box_ok"))));
        QVERIFY(RoadWindow::wait_for([&] { return !box->isVisible(); }));
        // A change holds for the run; its save fails again, untold.
        QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, 3)));
        QCOMPARE(DataConfig::instance()->get_language_type(), 3);
        QVERIFY(!DataConfig::instance()->save_config());
        QCoreApplication::processEvents();
        QVERIFY(!box->isVisible());
    }
    DataConfig::destroy();
    QVERIFY(QFile::remove(folder));
}

void MainWindowRoadTest::main_window_tabs_open_reuse_and_close()
{
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show());
    DataConfig::instance()->set_language_type(1);
    QVERIFY(QMetaObject::invokeMethod(road.window(), "load_language_config"));
    QObject* title = road.find_object(QStringLiteral("title_bar"));
    QObject* client = road.find_object(QStringLiteral("wnd_client"));
    auto tabs = [title] {
        QVariant count;
        QMetaObject::invokeMethod(title, "tab_count", Q_RETURN_ARG(QVariant, count));
        return count.toInt();
    };
    // Pictures in two folders.
    QTemporaryDir pictures;
    QVERIFY(pictures.isValid());
    QVERIFY(QDir(pictures.path()).mkpath("a") && QDir(pictures.path()).mkpath("b"));
    QImage plain(64, 48, QImage::Format_RGB32);
    plain.fill(Qt::darkCyan);
    for (const char* name : {"a/1.png", "a/2.png", "b/3.png"}) {
        QVERIFY(plain.save(pictures.filePath(name)));
    }
    auto open_picture = [title, &pictures](const char* name, const char* folder) {
        QMetaObject::invokeMethod(title, "open_picture_wnd", Q_ARG(QVariant, pictures.filePath(name)),
                                  Q_ARG(QVariant, pictures.filePath(folder)));
    };
    open_picture("a/1.png", "a");
    open_picture("a/2.png", "a");
    QCOMPARE(tabs(), 1);
    open_picture("b/3.png", "b");
    QCOMPARE(tabs(), 2);
    // The recording does not exist: its player tab opens and says so.
    m_guard.expect(QRegularExpression("recording refused"));
    QMetaObject::invokeMethod(title, "open_player_wnd", Q_ARG(QVariant, QStringLiteral("/v/r.irv")),
                              Q_ARG(QVariant, QStringLiteral("/v")));
    QCOMPARE(tabs(), 3);
    QCOMPARE(title->property("nCurId").toInt(), 3);
    QQuickItem* tab0 = road.find_item(QStringLiteral("doc_tab_0"));
    QVERIFY(tab0 != nullptr);
    QCOMPARE(tab0->property("ms_text").toString(), QStringLiteral("Picture 1"));
    QQuickItem* doc3 = road.find_item(QStringLiteral("wnd_ir_player"));
    QVERIFY(doc3 != nullptr && doc3->isVisible());
    QVERIFY(!doc3->property("strTip").toString().isEmpty());
    QVERIFY(!road.find_item(QStringLiteral("start_page"))->isVisible());
    QVERIFY(!road.save_screen(QStringLiteral("main_window"), QStringLiteral("tabs")).isEmpty());

    // A language change renames the tabs at once.
    DataConfig::instance()->set_language_type(0);
    QVERIFY(QMetaObject::invokeMethod(road.window(), "load_language_config"));
    QCOMPARE(tab0->property("ms_text").toString(), QString::fromUtf8("图片分析1"));

    // Closing the current last tab makes the one before it current; closing
    // the only tab shows the file preview page.
    auto close_tab = [&](int at, int left) {
        // The tab items are remade by the repeater: look them up afresh.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QQuickItem* tab = road.find_item(QStringLiteral("doc_tab_") + QString::number(at));
        // Two clicks on one spot in a row would be a double click: each
        // close lands a few pixels from the one before.
        const QPointF spot = left % 2 == 0 ? QPointF(2, 2) : QPointF(9, 9);
        return tab != nullptr && RoadWindow::click_at(tab->findChild<QQuickItem*>(QStringLiteral("tab_close")), spot) &&
               RoadWindow::wait_for([&] { return tabs() == left; });
    };
    QVERIFY(close_tab(2, 2));
    QCOMPARE(title->property("nCurId").toInt(), 2);
    QVERIFY(close_tab(0, 1));
    QCOMPARE(title->property("nCurId").toInt(), 2);
    QVERIFY(close_tab(0, 0));
    QCOMPARE(title->property("nCurId").toInt(), -1);
    QVERIFY(RoadWindow::wait_for([&] {
        QVariant count;
        QMetaObject::invokeMethod(client, "wnd_count", Q_RETURN_ARG(QVariant, count));
        return count.toInt() == 0;
    }));
    QVERIFY(road.find_item(QStringLiteral("start_page"))->isVisible());

    // At the smallest size the tabs past the room stay in reach: the tab
    // shown lies inside the strip, the arrow brings the last tab in, and its
    // click and close mark work there.
    QVERIFY(QMetaObject::invokeMethod(road.window(), "show_normal"));
    road.window()->resize(800, 600);
    const int many = 9;
    for (int at = 0; at < many; ++at) {
        const QString folder = pictures.filePath(QStringLiteral("c%1").arg(at));
        QVERIFY(QDir().mkpath(folder) && plain.save(folder + "/p.png"));
        QMetaObject::invokeMethod(title, "open_picture_wnd", Q_ARG(QVariant, folder + "/p.png"), Q_ARG(QVariant, folder));
    }
    QCOMPARE(tabs(), many);
    QQuickItem* strip = road.find_item(QStringLiteral("doc_tab_strip"));
    QQuickItem* ahead = road.find_item(QStringLiteral("doc_tabs_ahead"));
    QVERIFY(strip != nullptr && ahead != nullptr);
    QVERIFY(RoadWindow::wait_for([&] { return ahead->isVisible(); }));
    QVERIFY(ahead->mapToScene(QPointF(ahead->width(), 0)).x() <= road.window()->width());
    const auto tab = [&](int at) { return doc_tab(road, at); };
    const auto inside = [&](QQuickItem* item) { return inside_strip(strip, item); };
    QVERIFY(RoadWindow::wait_for([&] { return inside(tab(many - 1)); }));
    QVERIFY(!inside(tab(0)));
    QVERIFY(!road.save_screen(QStringLiteral("main_window"), QStringLiteral("tabs-overflow-last")).isEmpty());
    // Each arrow click moves the row by a tab; two clicks in a row land
    // apart, not to be a double click.
    const auto scroll = [&](const char* arrow, QQuickItem* wanted) {
        QQuickItem* button = road.find_item(QLatin1String(arrow));
        for (int click = 0; click < many + 4 && !inside(wanted); ++click) {
            if (!RoadWindow::click_at(button, click % 2 == 0 ? QPointF(6, 8) : QPointF(14, 18))) {
                return false;
            }
        }
        return inside(wanted);
    };
    QVERIFY(scroll("doc_tabs_back", road.find_item(QStringLiteral("page_file_preview"))));
    QVERIFY(inside(tab(0)) && !road.find_item(QStringLiteral("doc_tabs_back"))->isEnabled() && ahead->isEnabled());
    QVERIFY(RoadWindow::click(tab(0)));
    QVERIFY(RoadWindow::wait_for([&] { return tab(0)->property("checked").toBool(); }));
    QVERIFY(!inside(tab(many - 1)));
    QVERIFY(scroll("doc_tabs_ahead", tab(many - 1)));
    QVERIFY(!ahead->isEnabled());
    QVERIFY(RoadWindow::click(tab(many - 1)));
    QVERIFY(RoadWindow::wait_for([&] { return tab(many - 1)->property("checked").toBool(); }));
    QVERIFY(!road.save_screen(QStringLiteral("main_window"), QStringLiteral("tabs-overflow-reached")).isEmpty());
    QVERIFY(RoadWindow::click_at(tab(many - 1)->findChild<QQuickItem*>(QStringLiteral("tab_close")), QPointF(6, 6)));
    QVERIFY(RoadWindow::wait_for([&] { return tabs() == many - 1; }));
    QVERIFY(RoadWindow::wait_for([&] { return tab(many - 2)->property("checked").toBool() && inside(tab(many - 2)); }));
}

void MainWindowRoadTest::main_window_status_bar_resize_and_widths()
{
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show());
    QQuickWindow* window = road.window();
    DataConfig::instance()->set_language_type(1);
    QVERIFY(QMetaObject::invokeMethod(window, "load_language_config"));

    // Status bar: an IR picture of the start page, a missing key, several
    // files, a record without kind, and a language change.
    QObject* status = road.find_object(QStringLiteral("status_bar"));
    QVariantMap record{{QStringLiteral("nFileType"), 1}, {QStringLiteral("strSize"), QStringLiteral("1.2MB")},
                       {QStringLiteral("strSettingResolution"), QStringLiteral("640x512")},
                       {QStringLiteral("strSettingSnapTime"), QStringLiteral("2026-01-02 03:04:05")},
                       {QStringLiteral("strSettingChangeTime"), QStringLiteral("2026-01-03 00:00:00")},
                       {QStringLiteral("strSettingMac"), QStringLiteral("CAM-7")}};
    QVERIFY(QMetaObject::invokeMethod(status, "update_preview_file_info", Q_ARG(QVariant, record)));
    QCOMPARE(text_of(road, "status_text"),
             QStringLiteral("Size: 1.2MB - Resolution: 640x512 - Taken: 2026-01-02 03:04:05 - "
                            "Modified: 2026-01-03 00:00:00 - Device: CAM-7 - Lens type: Unknown"));
    QVERIFY(!road.save_screen(QStringLiteral("main_window"), QStringLiteral("status")).isEmpty());
    DataConfig::instance()->set_language_type(0);
    QVERIFY(QMetaObject::invokeMethod(window, "load_language_config"));
    QVERIFY(text_of(road, "status_text").startsWith(QString::fromUtf8("大小：1.2MB - 分辨率：640x512")));
    record.insert(QStringLiteral("nCurFileCount"), 3);
    QVERIFY(QMetaObject::invokeMethod(status, "update_preview_file_info", Q_ARG(QVariant, record)));
    QCOMPARE(text_of(road, "status_text"), QString::fromUtf8("已选择3个文件"));
    QVERIFY(QMetaObject::invokeMethod(status, "update_ir_wnd_image_info", Q_ARG(QVariant, QVariantMap())));
    QCOMPARE(text_of(road, "status_text"), QString());

    // Russian widens the page buttons; the settings window keeps its size.
    QQuickWindow* setting = road.find_window(QStringLiteral("wnd_setting"));
    const QSize setting_size = setting->size();
    QCOMPARE(setting_size.height(), 320 + 5 * 30);
    DataConfig::instance()->set_language_type(3);
    QCOMPARE(setting->size(), setting_size);
    QVERIFY(road.find_item(QStringLiteral("page_file_preview"))->width() >= 130);
    QCOMPARE(road.find_item(QStringLiteral("btn_setting"))->width(), 200.0);

    // Restore: the size last given (1000 x 700 at first), made to fit the
    // 800 x 600 screen. Then drag the corner: never below 800 x 600.
    QVERIFY(QMetaObject::invokeMethod(window, "show_normal"));
    QCOMPARE(window->property("nWndType").toInt(), 0);
    QCOMPARE(window->geometry(), window->screen()->availableGeometry());
    QQuickItem* corner = road.find_item(QStringLiteral("resize_corner"));
    QVERIFY(RoadWindow::drag(corner, QPointF(10, 10), QPointF(-600, -500)));
    QCOMPARE(window->size(), QSize(800, 600));
    QVERIFY(RoadWindow::drag(corner, QPointF(10, 10), QPointF(60, 30)));
    QCOMPARE(window->size(), QSize(850, 620));
}

void MainWindowRoadTest::main_window_keeps_its_geometry_across_languages_data()
{
    QTest::addColumn<bool>("restored");
    QTest::newRow("maximised") << false;
    QTest::newRow("restored") << true;
}

// On the smallest screen, with a camera, a picture and a recording open, a
// switch of language in the settings leaves the windows where they are and
// as large as they are, whatever their texts ask for.
void MainWindowRoadTest::main_window_keeps_its_geometry_across_languages()
{
    QFETCH(bool, restored);
    const QDir samples(QCoreApplication::applicationDirPath() + QStringLiteral("/samples"));
    if (!samples.exists("sample.jpg") || !samples.exists("sample.irv")) QSKIP("samples were not generated");
    roadtest::HarnessSim<camsim::CameraSim> camera;
    QVERIFY(roadtest::start_pattern_camera(camera, 160, 120, 5));

    qputenv("PYRAVUE_EDITION", "0");
    roadtest::RoadShell shell;
    qunsetenv("PYRAVUE_EDITION");
    DataConfig::instance()->set_language_type(3);
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show());
    QQuickWindow* window = road.window();
    const QRect screen = window->screen()->availableGeometry();
    QCOMPARE(screen.size(), QSize(800, 600));

    QObject* title = road.find_object(QStringLiteral("title_bar"));
    QObject* client = road.find_object(QStringLiteral("wnd_client"));
    const auto shown_view = [client]() -> WndIRShow* {
        QVariant shown;
        QMetaObject::invokeMethod(client, "current_wnd", Q_RETURN_ARG(QVariant, shown));
        auto* wnd = shown.value<QObject*>();
        auto* view = wnd == nullptr ? nullptr : qvariant_cast<WndIRShow*>(wnd->property("wndIRShow"));
        return view != nullptr && view->source() != nullptr && view->n_pixel_width() > 0 ? view : nullptr;
    };
    const auto open = [&](const char* function, const QVariant& a, const QVariant& b, const QVariant& c = {}) {
        WndIRShow* before = shown_view();
        if (c.isValid()) {
            QMetaObject::invokeMethod(title, function, Q_ARG(QVariant, a), Q_ARG(QVariant, b), Q_ARG(QVariant, c));
        } else {
            QMetaObject::invokeMethod(title, function, Q_ARG(QVariant, a), Q_ARG(QVariant, b));
        }
        return RoadWindow::wait_for([&] { return shown_view() != nullptr && shown_view() != before; }, 120000);
    };
    QVERIFY(open("open_picture_wnd", samples.filePath("sample.jpg"), samples.path()));
    QVERIFY(open("open_player_wnd", samples.filePath("sample.irv"), samples.path()));
    QVERIFY(open("open_net_device_wnd", QString::fromStdString(camera.address()), QStringLiteral("camsim-1"),
                 QString()));
    QVERIFY(RoadWindow::wait_for([&] {
        auto* source = qobject_cast<IRNetDevice*>(shown_view()->source());
        return source != nullptr && source->is_connected() && !source->is_waiting_for_frames();
    }, 120000));
    if (restored) {
        QVERIFY(QMetaObject::invokeMethod(window, "show_normal"));
    }
    const QRect kept = window->geometry();
    QVERIFY2(kept.left() >= screen.left() && kept.top() >= screen.top() && kept.right() <= screen.right(),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(kept.x()).arg(kept.y()).arg(kept.width()).arg(kept.height())));

    QQuickWindow* setting = road.find_window(QStringLiteral("wnd_setting"));
    QVERIFY(RoadWindow::click(road.find_item(QStringLiteral("btn_setting"))));
    QVERIFY(RoadWindow::wait_for([&] { return setting->isVisible(); }));
    QVERIFY(QTest::qWaitForWindowExposed(setting));
    RoadWindow setting_road(setting);
    const QRect setting_kept = setting->geometry();
    // From Russian through every other language and back.
    for (const int language : {1, 0, 2, 4, 3}) {
        QVERIFY(RoadWindow::click(setting_road.find_item(QStringLiteral("radio_language_%1").arg(language))));
        QCOMPARE(DataConfig::instance()->get_language_type(), language);
        QVERIFY(roadtest::wait_for_settled_windows(120000));
        QCOMPARE(window->geometry(), kept);
        QCOMPARE(setting->geometry(), setting_kept);
        for (const char* button : {"btn_setting", "btn_about", "btn_min", "btn_max", "btn_close"}) {
            QQuickItem* item = road.find_item(QLatin1String(button));
            const QRect box(item->mapToGlobal(QPointF(0, 0)).toPoint(), item->size().toSize());
            QVERIFY2(item->isVisible() && screen.contains(box), button);
        }
        // The status bar shows at the screen's bottom, as wide as the window.
        QQuickItem* status = road.find_item(QStringLiteral("status_bar"));
        QVERIFY(status->mapToGlobal(QPointF(0, 0)).y() < screen.bottom());
        QCOMPARE(status->width(), qreal(kept.width()));
        QVERIFY(!road.save_screen(QStringLiteral("main_window"),
                                  QStringLiteral("languages-%1-%2").arg(restored ? "restored" : "maximised").arg(language))
                     .isEmpty());
    }
}

void MainWindowRoadTest::main_window_heartbeat_stamps_database()
{
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    const QString path = SqlConnectionPool::instance()->database_path();
    QVERIFY(QFileInfo(path).isFile());
    auto stamp = [&path] {
        QString value;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("heartbeat_check"));
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery query(QStringLiteral("SELECT heartbeat_time FROM t_heartbeat WHERE id = 1"), db);
                if (query.next()) {
                    value = query.value(0).toString();
                }
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("heartbeat_check"));
        return value;
    };
    const QString start = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The main window's 10-second keep-alive, fired once.
    QObject* timer = RoadWindow(shell.main_window()).find_object(QStringLiteral("heart_timer"));
    QVERIFY(timer != nullptr);
    QVERIFY(timer->property("running").toBool());
    QCOMPARE(timer->property("interval").toInt(), 10000);
    QVERIFY(QMetaObject::invokeMethod(timer, "triggered"));
    // The write is done on the pool's thread, the GUI thread goes on.
    QString after;
    QVERIFY(RoadWindow::wait_for(
        [&] {
            roadtest::HarnessPhase reading("the test reads the database");
            after = stamp();
            return after >= start;
        },
        30000));
    QVERIFY2(QDateTime::fromString(after, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid(), qPrintable(after));
}

void MainWindowRoadTest::title_bar_tabs_drag_and_narrow_window()
{
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show());
    QQuickWindow* window = road.window();
    DataConfig::instance()->set_language_type(3);
    QVERIFY(QMetaObject::invokeMethod(window, "load_language_config"));
    QObject* title = road.find_object(QStringLiteral("title_bar"));
    QTemporaryDir pictures;
    QImage plain(64, 48, QImage::Format_RGB32);
    plain.fill(Qt::darkCyan);
    QVERIFY(QDir(pictures.path()).mkpath("a") && QDir(pictures.path()).mkpath("b"));
    for (const char* name : {"a/1.png", "b/2.png"}) {
        QVERIFY(plain.save(pictures.filePath(name)));
        QMetaObject::invokeMethod(title, "open_picture_wnd", Q_ARG(QVariant, pictures.filePath(name)),
                                  Q_ARG(QVariant, QFileInfo(pictures.filePath(name)).absolutePath()));
    }

    // Two tabs of one kind keep the Part's width and read whole; a name too
    // long for a tab keeps its number in sight, the whole name is the tool
    // tip.
    for (int at = 0; at < 2; ++at) {
        QQuickItem* tab = road.find_item(QStringLiteral("doc_tab_%1").arg(at));
        QVERIFY(tab != nullptr);
        QCOMPARE(tab->width(), 80.0);
        QVERIFY(tab->property("ms_text").toString().endsWith(QString::number(at + 1)));
        QQuickItem* label = nullptr;
        for (QQuickItem* child : tab->childItems()) {
            if (child->inherits("QQuickText")) {
                label = child;
            }
        }
        QVERIFY(label != nullptr && !label->property("truncated").toBool());
        if (at == 1) {
            const QString name = QString::fromUtf8("Длинное имя вкладки 2");
            tab->setProperty("ms_text", name);
            QVERIFY(label->property("truncated").toBool());
            QVERIFY(RoadWindow::move_to(tab, QPointF(20, 10)));
            QTRY_COMPARE(road.shown_tool_tip(), name);
        }
    }
    QVERIFY(!road.save_screen(QStringLiteral("title_bar"), QStringLiteral("tabs-russian")).isEmpty());

    // At 800 pixels the software name gives way to the tabs: it moves up
    // beside the buttons, clear of them and of the tabs, and is read whole
    // there or in its tip.
    QVERIFY(QMetaObject::invokeMethod(window, "show_normal"));
    window->resize(800, 600);
    QQuickItem* bar = road.find_item(QStringLiteral("title_bar"));
    QQuickItem* name = road.find_item(QStringLiteral("software_name"));
    const auto box = [&](const char* object) {
        QQuickItem* item = road.find_item(QLatin1String(object));
        return item->mapRectToItem(bar, QRectF(0, 0, item->width(), item->height()));
    };
    QVERIFY(RoadWindow::wait_for([&] { return name->isVisible(); }));
    const QRectF name_box = box("software_name");
    const QRectF tabs = box("page_file_preview") | box("doc_tab_1");
    const QRectF buttons = box("btn_setting") | box("btn_close");
    QVERIFY2(!name_box.intersects(tabs) && !name_box.intersects(buttons),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(name_box.x()).arg(name_box.y()).arg(name_box.width()).arg(name_box.height())));
    if (name->property("truncated").toBool()) {
        QVERIFY(RoadWindow::move_to(name, QPointF(10, name->height() / 2)));
        QVERIFY(RoadWindow::wait_for([&] { return road.shown_tool_tip() == name->property("text").toString(); }));
    }
    QVERIFY(!road.save_screen(QStringLiteral("title_bar"), QStringLiteral("narrow")).isEmpty());

    // Closing the last tabs leaves no document's line in the status bar.
    QObject* status = road.find_object(QStringLiteral("status_bar"));
    const QVariantMap shown{{QStringLiteral("nFileType"), 1}, {QStringLiteral("strSettingResolution"), "64 x 48"}};
    QVERIFY(QMetaObject::invokeMethod(status, "update_ir_wnd_image_info", Q_ARG(QVariant, shown)));
    QVERIFY(!text_of(road, "status_text").isEmpty());
    QVERIFY(QMetaObject::invokeMethod(title, "remove_tab_sheet", Q_ARG(QVariant, 1)));
    QVERIFY(QMetaObject::invokeMethod(title, "remove_tab_sheet", Q_ARG(QVariant, 0)));
    QTRY_VERIFY(road.find_item(QStringLiteral("start_page"))->isVisible());
    QCOMPARE(text_of(road, "status_text"), QString());

    // Dragging the maximised window by its title bar restores it under the
    // pointer, which keeps its relative place while the drag goes on.
    QVERIFY(QMetaObject::invokeMethod(window, "show_maximized"));
    window->setProperty("nLastWidth", window->width() / 2);
    const int x0 = window->x();
    const qreal wide = window->width();
    // Left of the window buttons, above the tabs.
    const QPoint press(430, 12);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(window, press + QPoint(10, 0));
    QCOMPARE(window->property("nWndType").toInt(), 0);
    QCOMPARE(window->width(), int(wide / 2));
    // The pointer, 10 pixels on, stands at the same share of the window.
    const int pointer = x0 + press.x() + 10;
    QCOMPARE(pointer - window->x(), int(press.x() * window->width() / wide));
    const int local = pointer - window->x();
    QTest::mouseMove(window, QPoint(local + 5, 10));
    QCOMPARE(window->x(), pointer + 5 - local);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(local + 5, 10));
}

void MainWindowRoadTest::title_bar_strip_wheel_arrows_and_close_marks_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("russian") << 3;
    QTest::newRow("hungarian") << 4;
}

// The smallest window with ten picture tabs and a recording: the wheel moves
// the strip both ways, an arrow at its end looks disabled and takes no
// click, a tab chosen in the browser comes into view, a cut name shows
// whole in its tip, and every tab's close mark closes it.
void MainWindowRoadTest::title_bar_strip_wheel_arrows_and_close_marks()
{
    QFETCH(int, language);
    const QString step = QStringLiteral("strip-%1").arg(QTest::currentDataTag());
    const QString sample = QDir::current().absoluteFilePath(QStringLiteral("samples/sample.irv"));
    if (!QFileInfo::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString recording = files.filePath(QStringLiteral("r.irv"));
    QVERIFY(QFile::copy(sample, recording));
    QImage plain(64, 48, QImage::Format_RGB32);
    plain.fill(Qt::darkCyan);
    const int pictures = 10;
    for (int at = 0; at < pictures; ++at) {
        QVERIFY(QDir(files.path()).mkpath(QStringLiteral("c%1").arg(at)));
        QVERIFY(plain.save(files.filePath(QStringLiteral("c%1/p.png").arg(at))));
    }
    // The browser shows the folder of this tab's picture.
    const int browsed = 5;
    roadtest::RoadShell shell;
    DataConfig::instance()->set_preview_path(files.filePath(QStringLiteral("c%1").arg(browsed)));
    DataConfig::instance()->set_language_type(language);
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show());
    QQuickWindow* window = road.window();
    QVERIFY(QMetaObject::invokeMethod(window, "show_normal"));
    window->resize(800, 600);
    QVERIFY(QMetaObject::invokeMethod(window, "load_language_config"));
    QObject* title = road.find_object(QStringLiteral("title_bar"));
    const auto tabs = [title] {
        QVariant count;
        QMetaObject::invokeMethod(title, "tab_count", Q_RETURN_ARG(QVariant, count));
        return count.toInt();
    };
    for (int at = 0; at < pictures; ++at) {
        const QString folder = files.filePath(QStringLiteral("c%1").arg(at));
        QMetaObject::invokeMethod(title, "open_picture_wnd", Q_ARG(QVariant, folder + "/p.png"), Q_ARG(QVariant, folder));
    }
    QMetaObject::invokeMethod(title, "open_player_wnd", Q_ARG(QVariant, recording), Q_ARG(QVariant, files.path()));
    QCOMPARE(tabs(), pictures + 1);

    QQuickItem* strip = road.find_item(QStringLiteral("doc_tab_strip"));
    QQuickItem* back = road.find_item(QStringLiteral("doc_tabs_back"));
    QQuickItem* ahead = road.find_item(QStringLiteral("doc_tabs_ahead"));
    QQuickItem* first = road.find_item(QStringLiteral("page_file_preview"));
    QVERIFY(strip != nullptr && back != nullptr && ahead != nullptr && first != nullptr);
    const auto tab = [&](int at) { return doc_tab(road, at); };
    const auto inside = [&](QQuickItem* item) { return inside_strip(strip, item); };
    // How far the row is moved: the first page's distance left of the strip.
    const auto shift = [&] { return -first->mapToItem(strip, QPointF(0, 0)).x(); };
    const auto wheel = [&](int delta) {
        const QPointF centre = strip->mapToScene(QPointF(strip->width() / 2, strip->height() / 2));
        QWheelEvent event(centre, window->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &event);
    };
    // Turns the wheel one way until the row stops; false when a turn moved
    // it the other way or it never stopped.
    const auto wheel_to_end = [&](int delta) {
        for (int turn = 0; turn < 60; ++turn) {
            const qreal before = shift();
            wheel(delta);
            const qreal moved = shift() - before;
            if (moved == 0) return true;
            if ((moved > 0) != (delta < 0)) return false;
        }
        return false;
    };
    QVERIFY(RoadWindow::wait_for([&] { return ahead->isVisible() && inside(tab(pictures)); }));
    QVERIFY(tab(pictures)->property("checked").toBool());
    // The tab shown is moved into view after the events in hand: that runs
    // before the wheel turns.
    QCoreApplication::processEvents();
    QVERIFY(ahead->mapToScene(QPointF(ahead->width(), 0)).x() <= window->width());

    // The wheel moves the row back to its start and on to its end.
    QVERIFY(wheel_to_end(120));
    QCOMPARE(shift(), 0.0);
    QVERIFY(inside(first) && !inside(tab(pictures)));
    QVERIFY(!back->isEnabled() && ahead->isEnabled());
    // The arrow that can go no further is drawn fainter than the other one.
    const QImage shot(road.save_screen(QStringLiteral("title_bar"), step + QStringLiteral("-start")));
    QVERIFY(!shot.isNull());
    const auto contrast = [&](QQuickItem* arrow) {
        const QRect box = arrow->mapRectToScene(QRectF(0, 0, arrow->width(), arrow->height())).toRect();
        const QRgb ground = shot.pixel(box.topLeft());
        int most = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb at = shot.pixel(x, y);
                most = std::max(most, std::abs(qRed(at) - qRed(ground)) + std::abs(qGreen(at) - qGreen(ground)) +
                                          std::abs(qBlue(at) - qBlue(ground)));
            }
        }
        return most;
    };
    QVERIFY2(contrast(back) * 2 < contrast(ahead), qPrintable(QStringLiteral("%1 %2").arg(contrast(back)).arg(contrast(ahead))));
    // Clicks on it, a double click among them, neither move the row nor
    // reach the title bar beneath (which would maximise the window).
    const int state = window->property("nWndType").toInt();
    QVERIFY(RoadWindow::click(back));
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, back->mapToScene(QPointF(8, 8)).toPoint());
    QCOMPARE(shift(), 0.0);
    QCOMPARE(window->property("nWndType").toInt(), state);
    QCOMPARE(window->width(), 800);

    QVERIFY(wheel_to_end(-120));
    QVERIFY(shift() > 0 && inside(tab(pictures)) && !inside(first));
    QVERIFY(back->isEnabled() && !ahead->isEnabled());
    QVERIFY(RoadWindow::click(ahead));
    QVERIFY(inside(tab(pictures)));

    // A picture opened from the browser brings its tab into view.
    QVERIFY(wheel_to_end(120));
    QVERIFY(RoadWindow::click(first));
    QQuickItem* cell = nullptr;
    QVERIFY(RoadWindow::wait_for([&] { return (cell = road.find_item(QStringLiteral("preview_cell_0"))) != nullptr && cell->isVisible(); }));
    QVERIFY(RoadWindow::wait_for([&] { return inside(first); }));
    QVERIFY(!inside(tab(browsed)));
    QVERIFY(RoadWindow::double_click(cell));
    QVERIFY(RoadWindow::wait_for([&] { return tab(browsed)->property("checked").toBool() && inside(tab(browsed)); }));
    QCOMPARE(tabs(), pictures + 1);
    road.save_screen(QStringLiteral("title_bar"), step + QStringLiteral("-browsed"));

    // A name the tab cuts (a camera's address) is whole in its tip, in the
    // moved strip as well.
    const QString address = QStringLiteral("192.168.100.200");
    tab(browsed)->setProperty("ms_text", address);
    QVERIFY(RoadWindow::move_to(tab(browsed), QPointF(20, 10)));
    QVERIFY(RoadWindow::wait_for([&] { return road.shown_tool_tip() == address; }));
    road.save_screen(QStringLiteral("title_bar"), step + QStringLiteral("-tip"));

    // Every tab closes by its close mark: the middle one each time, moved
    // into view by the wheel.
    for (int left = pictures + 1; left > 0; --left) {
        QQuickItem* closing = tab(left / 2);
        QVERIFY(closing != nullptr);
        for (int turn = 0; turn < 60 && !inside(closing); ++turn) {
            wheel(closing->mapToItem(strip, QPointF(0, 0)).x() < 0 ? 120 : -120);
        }
        QVERIFY2(inside(closing), qPrintable(QString::number(left)));
        QQuickItem* mark = closing->findChild<QQuickItem*>(QStringLiteral("tab_close"));
        // Clicks in a row land apart, not to be a double click.
        QVERIFY(RoadWindow::click_at(mark, left % 2 == 0 ? QPointF(3, 3) : QPointF(9, 9)));
        QVERIFY2(RoadWindow::wait_for([&] { return tabs() == left - 1; }), qPrintable(QString::number(left)));
    }
    QVERIFY(RoadWindow::wait_for([&] { return road.find_item(QStringLiteral("start_page"))->isVisible(); }));
    QVERIFY(!ahead->isVisible());
}

void MainWindowRoadTest::edition_text_names_edition_and_rules()
{
    const struct {
        const char* text;
        int edition;
        bool rules;
    } cases[] = {
        {"", 2, false}, {"rules", 2, true}, {"0,rules", 0, true}, {" rules , 1 ", 1, true}, {"0", 0, false},
        {"rulesx", 2, false}, {"7,rules", 2, true},
    };
    for (const auto& c : cases) {
        if (QByteArray(c.text).contains("x") || QByteArray(c.text).contains("7")) {
            m_guard.expect(QRegularExpression(QStringLiteral("unknown edition")));
        }
        QCOMPARE(DataCommon::edition_from(c.text), c.edition);
        QCOMPARE(DataCommon::detect_rule_from(c.text), c.rules);
    }
}

void MainWindowRoadTest::shutdown_destroys_items_before_services()
{
    qmlRegisterType<ConfigUser>("RoadTest.ConfigUser", 1, 0, "ConfigUser");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString qml = dir.filePath(QStringLiteral("window.qml"));
    QFile file(qml);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick 2.15\nimport QtQuick.Window 2.15\nimport RoadTest.ConfigUser 1.0\n"
               "Window { visible: true; width: 100; height: 100; ConfigUser {} ConfigUser {} }\n");
    file.close();
    ConfigUser::s_destroyed = 0;
    {
        roadtest::RoadShell shell;
        QVERIFY(RoadWindow::load_main_window(shell, QUrl::fromLocalFile(qml)));
    }
    QCOMPARE(ConfigUser::s_destroyed, 2);
    QVERIFY(ConfigUser::s_config_alive_at_destruction);
    // And the services are gone afterwards; nothing recreated them.
    QVERIFY(!DataConfig::has_instance());
}

QTEST_MAIN(MainWindowRoadTest)
#include "main_window_road_test.moc"
