// Road test of the start page in the real main window: start with a stored
// folder of samples whose names carry URL-special and non-ASCII characters,
// see its thumbnails, select (the status bar describes the file), change
// folder in the tree, open a picture.
#include "browse/model_file_rows.h"
#include "browse/thread_image_loading.h"
#include "held_disk.h"
#include "message_guard.h"
#include "own_file_work.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/app_shell.h"
#include "shell/data_config.h"
#include "shell/h_translator.h"
#include "sources/ir_base.h"
#include "test_folders.h"
#include "views/wnd_ir_show.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QPointer>
#include <QQmlProperty>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include <unistd.h>

using roadtest::RoadWindow;

namespace {

// The files the start page's grid shows, with their selection.
ModelFileRows* files_of(QObject* grid_area)
{
    return qobject_cast<ModelFileRows*>(QQmlProperty::read(grid_area, "modelFiles").value<QObject*>());
}

// The main window, shown, with its start page on a folder.
struct StartPageOn {
    explicit StartPageOn(const QString& folder)
    {
        if (!RoadWindow::load_main_window(shell)) return;
        road = std::make_unique<RoadWindow>(shell.main_window());
        if (!road->show()) return;
        page = road->find_object("start_page");
        grid_area = road->find_object("area_pic_preview");
        shown = page && grid_area && QQmlProperty::write(page, "strPreviewPath", folder);
    }
    roadtest::RoadShell shell;
    std::unique_ptr<RoadWindow> road;
    QObject* page = nullptr;
    QObject* grid_area = nullptr;
    bool shown = false;
};

}  // namespace

class StartPageRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { m_guard.verify(); }
    void start_page_browse_and_open();
    void stored_folder_in_view_and_names_as_tips();
    void a_large_folder_reaches_its_end_by_keys();
    void a_picture_written_again_gets_its_thumbnail_again();
    void a_held_folder_leaves_the_window_turning();
    void a_folder_gone_is_said_and_let_go();

private:
    // The folder the next start page opens, in English.
    bool store_preview_folder(const QString& folder)
    {
        QFile file(m_folders.config_home() + "/KorvaneIrReportEU/config/config.json");
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(QJsonDocument(QJsonObject{{"path_preview", folder}, {"language_type", 1}}).toJson()) > 0;
    }

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    QString m_root;
    QStringList m_names;
};

void StartPageRoadTest::initTestCase()
{
    m_guard.install();
    QVERIFY(m_folders.is_valid());
    m_root = m_folders.home() + QString::fromUtf8("/热像 50% #a?");
    QVERIFY(QDir().mkpath(m_root + "/sub folder"));
    QVERIFY(QDir().mkpath(m_root + "/empty"));
    const QString samples = QCoreApplication::applicationDirPath() + "/samples/";
    const QList<QPair<QString, QString>> copies = {
        {"sample.jpg", QString::fromUtf8("a 现场 #1.jpg")},
        {"sample.png", "b 50% ?.png"},
        {"sample_sgcc.jpg", "c grid.JPG"},
        {"sample.irv", QString::fromUtf8("d 录像.irv")},
        {"sample.png", "sub folder/e.png"},
    };
    for (const auto& copy : copies) {
        QVERIFY(QFile::copy(samples + copy.first, m_root + "/" + copy.second));
    }
    m_names = QStringList{QString::fromUtf8("a 现场 #1.jpg"), "b 50% ?.png", "c grid.JPG",
                          QString::fromUtf8("d 录像.irv")};
    // The folder of the last run, in English.
    const QString config = m_folders.config_home() + "/KorvaneIrReportEU/config";
    QVERIFY(QDir().mkpath(config));
    QFile file(config + "/config.json");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"path_preview", m_root}, {"language_type", 1}}).toJson());
}

void StartPageRoadTest::start_page_browse_and_open()
{
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show());
    QObject* page = road.find_object("start_page");
    QObject* grid_area = road.find_object("area_pic_preview");
    QObject* client = road.find_object("wnd_client");
    QVERIFY(page && grid_area && client);

    // The stored preview folder opens the tree down to it and fills the grid,
    // without a click.
    QTRY_COMPARE(QQmlProperty::read(road.find_object("area_computer_path"), "ms_select_path").toString(), m_root);
    QCOMPARE(QQmlProperty::read(grid_area, "strCurPath").toString(), m_root);
    QCOMPARE(QQmlProperty::read(page, "strPreviewPath").toString(), m_root);
    QTRY_COMPARE(QQmlProperty::read(grid_area, "nPictures").toInt(), 3);
    QTRY_COMPARE(QQmlProperty::read(grid_area, "nVideos").toInt(), 1);

    // Every tile gets its thumbnail, the recording's included.
    ThreadImageLoading* loader = ThreadImageLoading::instance();
    for (const QString& name : m_names) {
        QTRY_VERIFY_WITH_TIMEOUT(loader->is_cached(m_root + "/" + name), 30000);
    }
    QQuickItem* cell0 = road.find_item("preview_cell_0");
    QQuickItem* cell3 = road.find_item("preview_cell_3");
    QVERIFY(cell0 && cell3);
    QCOMPARE(cell0->findChild<QObject*>("tile")->property("str_pic_path").toString(), m_root + "/" + m_names[0]);
    QVERIFY(!road.save_screen("start_page", "thumbnails").isEmpty());

    // Shift-click with no earlier click selects from the first file on.
    QVERIFY(RoadWindow::click_at(cell3, QPointF(20, 20), Qt::LeftButton, Qt::ShiftModifier));
    QTRY_COMPARE(QQmlProperty::read(grid_area, "nSelected").toInt(), 4);
    QObject* status = road.find_object("status_text");
    QCOMPARE(status->property("text").toString(), QString("4 files selected"));
    QVERIFY(RoadWindow::click(cell0));
    QTRY_COMPARE(QQmlProperty::read(grid_area, "nSelected").toInt(), 1);
    // The status bar describes the one selected file, labelled.
    const QString info = status->property("text").toString();
    QVERIFY2(info.startsWith("Size: ") && info.contains(" - Resolution: 640 x 512 - Taken: ") &&
                 info.contains(" - Lens type: "),
             qPrintable(info));
    QVERIFY(!road.save_screen("start_page", "selected").isEmpty());

    // The report menu of a right press: a recording alone is no report...
    QQuickWindow* box = road.find_window("message_box");
    QQuickItem* menu = road.find_item("report_menu");
    QVERIFY(box && menu);
    auto report_from = [&](QQuickItem* cell) {
        return RoadWindow::click(cell, Qt::RightButton) && RoadWindow::wait_for([menu] { return menu->isVisible(); }) &&
               RoadWindow::click(road.find_item("report_menu_mouse")) &&
               RoadWindow::wait_for([box] { return box->isVisible(); });
    };
    QVERIFY(report_from(cell3));
    QCOMPARE(box->property("strText").toString(), QString("No infrared picture is selected"));
    QCOMPARE(QQmlProperty::read(grid_area, "nSelected").toInt(), 1);
    box->setVisible(false);
    // ...while a picture goes to the report window with its decoded path.
    QVERIFY(RoadWindow::click(cell0));
    QVERIFY(RoadWindow::click(cell0, Qt::RightButton) && RoadWindow::wait_for([menu] { return menu->isVisible(); }) &&
            RoadWindow::click(road.find_item("report_menu_mouse")));
    QObject* report = nullptr;
    QTRY_VERIFY((report = road.find_object("wnd_report")) != nullptr && report->property("visible").toBool());
    const QVariantList records = QQmlProperty::read(report, "m_arr_report").toList();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].toMap().value("strPicPath").toString(), m_root + "/" + m_names[0]);
    QCOMPARE(records[0].toMap().value("strPicName").toString(), m_names[0]);
    QVERIFY(!box->isVisible());
    report->setProperty("visible", false);

    // A folder chosen in the tree fills the grid; its thumbnails replace
    // the old folder's, which leave the cache.
    QQuickItem* sub = nullptr;
    QTRY_VERIFY((sub = road.find_item("tree_node_" + m_root + "/sub folder")) != nullptr);
    QVERIFY(RoadWindow::click(sub));
    QTRY_COMPARE(QQmlProperty::read(grid_area, "strCurPath").toString(), m_root + "/sub folder");
    QTRY_COMPARE(QQmlProperty::read(grid_area, "nPictures").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(loader->is_cached(m_root + "/sub folder/e.png"), 30000);
    QTRY_VERIFY(!loader->is_cached(m_root + "/" + m_names[0]));
    QVERIFY(!road.save_screen("start_page", "sub_folder").isEmpty());

    // Back to the first folder, and open its first picture.
    QVERIFY(RoadWindow::click(road.find_item("tree_node_" + m_root)));
    QTRY_COMPARE(QQmlProperty::read(grid_area, "strCurPath").toString(), m_root);
    // The sub-folder's tile may still be there: the folder's own listing is
    // what comes with its counts.
    QTRY_COMPARE(QQmlProperty::read(grid_area, "nPictures").toInt(), 3);
    QTRY_COMPARE(QQmlProperty::read(grid_area, "nVideos").toInt(), 1);
    QTRY_VERIFY(road.find_item("preview_cell_0") != nullptr);
    // The tree keeps its keys; Tab gives the grid its own.
    QVERIFY(RoadWindow::activate(road.window()));
    road.key_click(Qt::Key_Tab);
    QTRY_VERIFY(road.find_item("preview_grid")->hasActiveFocus());
    road.key_click(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(QQmlProperty::read(grid_area, "nSelected").toInt(), 4);
    QCOMPARE(files_of(grid_area)->selected_count(), files_of(grid_area)->count());
    QQuickItem* first = road.find_item("preview_cell_0");
    QVERIFY(RoadWindow::double_click(first));
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr);
    QTRY_VERIFY(view->source() != nullptr);
    QCOMPARE(view->source()->get_file_path(), m_root + "/" + m_names[0]);
    QVERIFY(road.find_item("wnd_ir_image")->isVisible());
    QVERIFY(!road.find_item("start_page")->isVisible());
    QVERIFY(!road.save_screen("start_page", "opened").isEmpty());

    // The folder joined the recent folders and is the stored preview folder.
    const QJsonArray history = DataConfig::instance()->get_browsing_history();
    QVERIFY(!history.isEmpty());
    QCOMPARE(history[0].toObject().value("strSettingHistoryPath").toString(), m_root);
    QCOMPARE(DataConfig::instance()->get_preview_path(), m_root);

    // Back on the start page, a recent folder takes the tree and the grid
    // there from another folder.
    QVERIFY(RoadWindow::click(road.find_item("page_file_preview")));
    QTRY_VERIFY(road.find_item("start_page")->isVisible());
    QQuickItem* home = road.find_item("tree_node_" + m_folders.home());
    QVERIFY(home != nullptr);
    // Scrolled up to the home folder's node, as the wheel would.
    road.find_item("tree_flick")->setProperty("contentY", home->y());
    QVERIFY(RoadWindow::click(home));
    QTRY_COMPARE(QQmlProperty::read(grid_area, "strCurPath").toString(), m_folders.home());
    QQuickItem* recent = road.find_item("history_entry_0");
    QVERIFY(recent != nullptr);
    // The recent folders follow a long tree (the temporary folder's): scroll
    // down to them.
    QQuickItem* flick = road.find_item("tree_flick");
    const qreal below = recent->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF()).y();
    flick->setProperty("contentY", below - 60);
    QVERIFY(RoadWindow::click(recent));
    QTRY_COMPARE(QQmlProperty::read(grid_area, "strCurPath").toString(), m_root);
    QCOMPARE(QQmlProperty::read(road.find_object("path_history"), "strCurPath").toString(), m_root);
    QCOMPARE(DataConfig::instance()->get_preview_path(), m_root);
    QTRY_COMPARE(QQmlProperty::read(grid_area, "nPictures").toInt(), 3);
    QVERIFY(!road.save_screen("start_page", "history").isEmpty());

    // The desktop node, made before the language was loaded, speaks the
    // language chosen, and follows a change.
    QQuickItem* desktop =
        road.find_item("tree_node_" + QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    QVERIFY(desktop != nullptr);
    auto desktop_text = [desktop] {
        return desktop->findChild<QQuickItem*>("tree_node_text")->property("text").toString().mid(3);
    };
    QCOMPARE(desktop_text(), QString("Desktop"));
    QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, 0)));
    QCOMPARE(desktop_text(), QString::fromUtf8("桌面"));
    road.find_item("tree_flick")->setProperty("contentY", 0);
    QVERIFY(!road.save_screen("start_page", "chinese").isEmpty());
    QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, 1)));
    QCOMPARE(desktop_text(), QString("Desktop"));

    // "Open picture..." is the shared file dialog, in the folder browsed;
    // the picture chosen opens in that folder's picture tab.
    m_guard.expect(QRegularExpression(QStringLiteral("does not support propagateSizeHints")));
    QVERIFY(RoadWindow::click(road.find_item("btn_open_picture")));
    QObject* files = road.find_object("file_dialog");
    QObject* dialog = files->property("dialog").value<QObject*>();
    QVERIFY(dialog != nullptr && dialog->property("visible").toBool());
    QCOMPARE(dialog->property("folder").toUrl(), QUrl::fromLocalFile(m_root));
    // Recordings have a filter of their own in it.
    QVERIFY2(dialog->property("nameFilters").toStringList().filter("(*.irv)").size() == 1,
             qPrintable(dialog->property("nameFilters").toStringList().join(" | ")));
    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
    const QVariantList urls{QUrl::fromLocalFile(m_root + "/" + m_names[1])};
    QVERIFY(QMetaObject::invokeMethod(files, "sig_accepted", Q_ARG(QVariant, QVariant::fromValue<QObject*>(client)),
                                      Q_ARG(int, files->property("nPurpose").toInt()), Q_ARG(QVariant, urls)));
    QTRY_COMPARE(view->source()->get_file_path(), m_root + "/" + m_names[1]);
    QVERIFY(road.find_item("wnd_ir_image")->isVisible());
}

void StartPageRoadTest::stored_folder_in_view_and_names_as_tips()
{
    // The stored folder below a long row of sibling folders.
    const QString deep = m_folders.home() + "/deep";
    for (int i = 0; i < 80; ++i) {
        QVERIFY(QDir().mkpath(deep + QStringLiteral("/a%1").arg(i, 2, 10, QLatin1Char('0'))));
    }
    const QString target = deep + "/zz target";
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/samples/sample.jpg", target + "/x.jpg"));
    QVERIFY(store_preview_folder(target));

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show());
    QTRY_COMPARE(QQmlProperty::read(road.find_object("area_computer_path"), "ms_select_path").toString(), target);
    QQuickItem* flick = road.find_item("tree_flick");
    QQuickItem* node = nullptr;
    QTRY_VERIFY((node = road.find_item("tree_node_" + target)) != nullptr);
    QVERIFY(flick != nullptr);
    auto in_view = [flick, node] {
        const qreal y = node->mapToItem(flick, QPointF()).y();
        return y >= 0 && y + node->height() <= flick->height();
    };
    QTRY_VERIFY(in_view());
    QVERIFY(!road.save_screen("start_page", "stored_in_view").isEmpty());

    // Folders made and removed in an open folder show at once; the nodes
    // open below it stay open.
    QVERIFY(roadtest::own_file_work(
        [&] { return QDir().mkpath(deep + "/b new") && QDir(deep + "/a00").removeRecursively(); }));
    QVERIFY(RoadWindow::wait_for([&] {
        return road.find_item("tree_node_" + deep + "/b new") != nullptr &&
               road.find_item("tree_node_" + deep + "/a00") == nullptr;
    }));
    QVERIFY(road.find_item("tree_node_" + target) != nullptr);

    // Resting on a picture shows its name.
    QQuickItem* cell = nullptr;
    QTRY_VERIFY((cell = road.find_item("preview_cell_0")) != nullptr);
    QVERIFY(RoadWindow::move_to(cell, QPointF(30, 30)));
    QTRY_COMPARE(road.shown_tool_tip(), QString("x.jpg"));
    QVERIFY(!road.save_screen("start_page", "name_tip").isEmpty());
    // The print window opened over it takes the tip away.
    const QVariantList records{QVariantMap{{"str_path", target + "/x.jpg"}}};
    QVERIFY(QMetaObject::invokeMethod(shell.main_window(), "show_report_wnd", Q_ARG(QVariant, records)));
    QVERIFY(road.shown_tool_tip().isEmpty());
    // Nor does the pointer moving over the window bring it back.
    QVERIFY(RoadWindow::move_to(cell, QPointF(40, 40)));
    QVERIFY(RoadWindow::move_to(cell, QPointF(20, 20)));
    QVERIFY(road.shown_tool_tip().isEmpty());
    QVERIFY(!road.save_screen("start_page", "print_window_no_tip").isEmpty());
}

// Two thousand pictures (links to the generated sample, so that they take no
// room): End reaches the last, Home the first, Page Down moves a page,
// Ctrl+A selects them all; the grid has a scroll bar to drag.
void StartPageRoadTest::a_large_folder_reaches_its_end_by_keys()
{
    constexpr int kCount = 2000;
    const QString folder = m_folders.home() + "/large";
    QVERIFY(QDir().mkpath(folder));
    const QByteArray sample = QFile::encodeName(QCoreApplication::applicationDirPath() + "/samples/sample.jpg");
    for (int i = 0; i < kCount; ++i) {
        const QString name = folder + QStringLiteral("/p%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        QVERIFY(::link(sample.constData(), QFile::encodeName(name).constData()) == 0);
    }
    StartPageOn start(folder);
    QVERIFY(start.shown);
    RoadWindow& road = *start.road;
    QObject* grid_area = start.grid_area;
    auto* grid = qobject_cast<QQuickItem*>(road.find_object("preview_grid"));
    QVERIFY(grid);
    // Two thousand files are listed slowly on a busy machine.
    QTRY_COMPARE_WITH_TIMEOUT(QQmlProperty::read(grid_area, "nPictures").toInt(), kCount, 60000);
    QQuickItem* first = nullptr;
    QTRY_VERIFY((first = road.find_item("preview_cell_0")) != nullptr);
    QVERIFY(RoadWindow::click(first));
    QTRY_VERIFY(grid->hasActiveFocus());

    const auto shown = [&](int index) {
        QQuickItem* cell = road.find_item(QStringLiteral("preview_cell_%1").arg(index));
        if (cell == nullptr || !cell->isVisible()) return false;
        const qreal y = cell->mapToItem(grid, QPointF()).y();
        return y >= 0 && y + cell->height() <= grid->height() + 1;
    };
    road.key_press(Qt::Key_End);
    QTRY_VERIFY(shown(kCount - 1));
    QCOMPARE(QQmlProperty::read(grid_area, "nSelected").toInt(), 1);
    QVERIFY(files_of(grid_area)->is_selected(kCount - 1));
    QVERIFY(grid->property("atYEnd").toBool());
    QVERIFY(!road.save_screen("start_page", "large_end").isEmpty());

    road.key_press(Qt::Key_Home);
    QTRY_VERIFY(shown(0));
    QCOMPARE(grid->property("contentY").toReal(), grid->property("originY").toReal());
    // Shift extends the selection from the first file a page down.
    road.key_press(Qt::Key_PageDown, Qt::ShiftModifier);
    QTRY_VERIFY(grid->property("contentY").toReal() > grid->property("originY").toReal());
    const int cursor = QQmlProperty::read(grid_area, "nCursor").toInt();
    QVERIFY(cursor > 0 && shown(cursor));
    QCOMPARE(QQmlProperty::read(grid_area, "nSelected").toInt(), cursor + 1);
    road.key_press(Qt::Key_Down);
    QTRY_VERIFY(QQmlProperty::read(grid_area, "nCursor").toInt() > cursor);
    QCOMPARE(QQmlProperty::read(grid_area, "nSelected").toInt(), 1);

    road.key_press(Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(QQmlProperty::read(grid_area, "nSelected").toInt(), kCount);
    QVERIFY(!road.save_screen("start_page", "large_all").isEmpty());
}

// A picture written again under its name (a batch analysis saving it, an
// outside program replacing it) is shown with its new thumbnail, in the tile
// it had, selection kept; the tiles of the others are not made again.
void StartPageRoadTest::a_picture_written_again_gets_its_thumbnail_again()
{
    const QString folder = m_folders.home() + "/written again";
    QVERIFY(QDir().mkpath(folder));
    const QString sample = QCoreApplication::applicationDirPath() + "/samples/sample.png";
    const QStringList paths{folder + "/p1.png", folder + "/p2.png"};
    for (const QString& path : paths) QVERIFY(QFile::copy(sample, path));
    StartPageOn start(folder);
    QVERIFY(start.shown);
    RoadWindow& road = *start.road;
    QObject* grid_area = start.grid_area;
    QTRY_COMPARE(QQmlProperty::read(grid_area, "nPictures").toInt(), 2);
    ThreadImageLoading* loader = ThreadImageLoading::instance();
    for (const QString& path : paths) QTRY_VERIFY_WITH_TIMEOUT(loader->is_cached(path), 30000);
    const QPointer<QQuickItem> tile = road.find_item("preview_cell_1");
    QVERIFY(tile != nullptr);
    QVERIFY(RoadWindow::click(tile));
    QTRY_COMPARE(QQmlProperty::read(grid_area, "nSelected").toInt(), 1);
    const QImage first = loader->cached(paths[0]);
    // The status bar describes the picture selected as it is now.
    QObject* status = road.find_object("status_text");
    QVERIFY(status != nullptr);
    QTRY_VERIFY(status->property("text").toString().contains("Size:"));
    const QString described = status->property("text").toString();

    // Each colour in turn replaces the second picture: whole, as a save
    // does, or written over in place, as a copy onto it does.
    const struct {
        QColor colour;
        bool in_place;
    } writes[] = {{Qt::red, false}, {Qt::blue, false}, {Qt::green, true}, {Qt::yellow, true}};
    for (const auto& write : writes) {
        const QColor colour = write.colour;
        QImage plain(64, 48, QImage::Format_RGB32);
        plain.fill(colour);
        if (write.in_place) {
            QFile file(paths[1]);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && plain.save(&file, "PNG"));
        } else {
            const QString part = folder + "/p2.part";
            QVERIFY(plain.save(part, "PNG"));
            QVERIFY(::rename(QFile::encodeName(part).constData(), QFile::encodeName(paths[1]).constData()) == 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(loader->is_cached(paths[1]) &&
                                     QColor(loader->cached(paths[1]).pixel(4, 4)) == colour,
                                 30000);
        QCOMPARE(road.find_item("preview_cell_1"), tile.data());
        QVERIFY(files_of(grid_area)->is_selected(1));
        QCOMPARE(QQmlProperty::read(grid_area, "nSelected").toInt(), 1);
    }
    QCOMPARE(loader->cached(paths[0]), first);
    QTRY_VERIFY(status->property("text").toString().contains("Size:") && status->property("text") != described);
    QVERIFY(!road.save_screen("start_page", "written_again").isEmpty());
}

// Folders on a disk that stops answering: the window turns while they are
// listed, shows a folder once it answers, and a folder chosen meanwhile is
// the only one shown.
void StartPageRoadTest::a_held_folder_leaves_the_window_turning()
{
    const QString held = m_folders.home() + "/held";
    const QString sample = QCoreApplication::applicationDirPath() + "/samples/sample.jpg";
    QVERIFY(QDir().mkpath(held + "/slow/s1") && QDir().mkpath(held + "/quick/q1"));
    QVERIFY(QFile::copy(sample, held + "/slow/a.jpg"));
    QVERIFY(QFile::copy(sample, held + "/quick/a.jpg") && QFile::copy(sample, held + "/quick/b.jpg"));
    QVERIFY(store_preview_folder(held));

    roadtest::DiskOfTheTest disk;
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show());
    QObject* tree = road.find_object("area_computer_path");
    QObject* grid_area = road.find_object("area_pic_preview");
    QTRY_COMPARE(QQmlProperty::read(tree, "ms_select_path").toString(), held);
    QQuickItem* slow = nullptr;
    QQuickItem* quick = nullptr;
    QTRY_VERIFY((slow = road.find_item("tree_node_" + held + "/slow")) != nullptr &&
                (quick = road.find_item("tree_node_" + held + "/quick")) != nullptr);
    ModelDirInfo* tree_dirs = tree->findChild<ModelDirInfo*>();
    QVERIFY(tree_dirs != nullptr);
    auto pictures = [grid_area] { return QQmlProperty::read(grid_area, "nPictures").toInt(); };
    // The tree's row of a folder, -1 while it is not shown.
    auto row_of = [tree](const QString& path) {
        QVariant row;
        return QMetaObject::invokeMethod(tree, "node_row", Q_RETURN_ARG(QVariant, row), Q_ARG(QVariant, path))
                   ? row.toInt()
                   : -2;
    };
    const struct {
        const char* step;
        QString held;
        QList<QQuickItem*> clicks;
        QString opened;  // the node shown open once the disk answers
        QString shut;    // a node never shown open
        int changes;     // changes of the grid's picture count
    } cases[] = {
        {"one_folder", held + "/quick", {quick}, held + "/quick/q1", held + "/slow/s1", 1},
        {"newer_click", held + "/slow", {slow, quick}, QString(), held + "/slow/s1", 2},
    };
    for (const auto& c : cases) {
        QSignalSpy changed(grid_area, SIGNAL(nPicturesChanged()));
        QSignalSpy listed(tree_dirs, &ModelDirInfo::sig_sub_path);
        roadtest::HeldDisk::hold(c.held);
        for (QQuickItem* node : c.clicks) {
            QVERIFY2(RoadWindow::click(node), c.step);
        }
        // The tree's and the grid's listings wait; the window turns.
        QVERIFY2(RoadWindow::wait_for([] { return roadtest::HeldDisk::waiting() == 2; }), c.step);
        QCOMPARE(QQmlProperty::read(grid_area, "strCurPath").toString(), held + "/quick");
        QCOMPARE(pictures(), 0);
        QVERIFY2(row_of(held + "/quick/q1") < 0, c.step);
        QVERIFY(!road.save_screen("start_page", QString("held_") + c.step).isEmpty());

        roadtest::HeldDisk::release();
        QVERIFY2(RoadWindow::wait_for([&] { return pictures() == 2; }), c.step);
        // The held folder's listing comes, with those asked for after it.
        QVERIFY2(RoadWindow::wait_for([&] {
                     return std::any_of(listed.begin(), listed.end(),
                                        [&c](const QList<QVariant>& answer) { return answer.at(0) == c.held; });
                 }),
                 c.step);
        QVERIFY2(c.opened.isEmpty() || row_of(c.opened) >= 0, c.step);
        QVERIFY2(row_of(c.shut) < 0, c.step);
        QCOMPARE(changed.count(), c.changes);
    }
    QCOMPARE(roadtest::HeldDisk::checks_on_gui.load(), 0);
}

namespace {

// The folder the next listing of it renames away, as another program would
// between the showing and the click; and the log lines seen.
std::mutex g_gone_mutex;
QString g_rename_on_listing;
QStringList g_log;
QtMessageHandler g_next_handler = nullptr;

void rename_when_listed(const QString& path)
{
    std::lock_guard<std::mutex> lock(g_gone_mutex);
    if (!g_rename_on_listing.isEmpty() && path == g_rename_on_listing) {
        QDir().rename(path, path + " renamed");
        g_rename_on_listing.clear();
    }
}

void keep_log(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        std::lock_guard<std::mutex> lock(g_gone_mutex);
        g_log << text;
    }
    g_next_handler(type, context, text);
}

}  // namespace

// A picture made in the folder shown is listed at once. A folder shown that
// was removed or renamed away, opened again from the recent folders or the
// tree, or gone under the picture strip: the window says so naming it, logs
// it, empties the grid or the strip, and the tree no longer holds it as
// current.
void StartPageRoadTest::a_folder_gone_is_said_and_let_go()
{
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show());
    QObject* page = road.find_object("start_page");
    QObject* tree = road.find_object("area_computer_path");
    QObject* grid_area = road.find_object("area_pic_preview");
    QQuickItem* flick = road.find_item("tree_flick");
    QVERIFY(page && tree && grid_area && flick);
    g_next_handler = qInstallMessageHandler(keep_log);
    ModelDirInfo::set_listing_probe(rename_when_listed);
    const QString sample = QCoreApplication::applicationDirPath() + "/samples/sample.jpg";

    // A picture made in the folder shown joins the grid at once; the
    // selection stays.
    const QString added = m_folders.home() + "/added";
    QVERIFY(roadtest::own_file_work([&] { return QDir().mkpath(added) && QFile::copy(sample, added + "/a.jpg"); }));
    QVERIFY(QQmlProperty::write(page, "strPreviewPath", added));
    QQuickItem* first = nullptr;
    QTRY_VERIFY((first = road.find_item("preview_cell_0")) != nullptr);
    QVERIFY(RoadWindow::click(first));
    QVERIFY(roadtest::own_file_work([&] { return QFile::copy(sample, added + "/b.jpg"); }));
    QTRY_COMPARE(QQmlProperty::read(grid_area, "nPictures").toInt(), 2);
    QCOMPARE(QQmlProperty::read(grid_area, "nSelected").toInt(), 1);
    QVERIFY(files_of(grid_area)->is_selected(0));

    enum class Path { Recent, Tree, Strip };
    const struct {
        const char* step;
        Path path;
        const char* box;
    } cases[] = {
        {"recent", Path::Recent, "message_box"},
        {"tree", Path::Tree, "message_box"},
        {"strip", Path::Strip, "message_box_report"},
    };
    for (const auto& c : cases) {
        const QString folder = m_folders.home() + "/gone " + c.step;
        QVERIFY(roadtest::own_file_work([&] {
            return QDir().mkpath(folder) && QFile::copy(sample, folder + "/a.jpg") &&
                   QFile::copy(sample, folder + "/b.jpg");
        }));
        DataConfig::instance()->add_browsing_history(folder);
        QVERIFY(QMetaObject::invokeMethod(tree, "update_history"));
        QVERIFY(QQmlProperty::write(page, "strPreviewPath", folder));
        QVERIFY2(RoadWindow::wait_for([&] { return QQmlProperty::read(grid_area, "nPictures").toInt() == 2; }), c.step);
        {
            std::lock_guard<std::mutex> lock(g_gone_mutex);
            g_log.clear();
        }
        QQuickItem* strip = road.find_item("list_ir_pic");
        switch (c.path) {
        case Path::Recent:
        case Path::Tree: {
            QQuickItem* entry = road.find_item(c.path == Path::Recent ? "history_entry_0" : "tree_node_" + folder);
            QVERIFY2(entry != nullptr, c.step);
            // Scrolled to the entry, as the wheel would (the tree is long).
            const qreal at = entry->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF()).y();
            flick->setProperty("contentY", at - 60);
            {
                std::lock_guard<std::mutex> lock(g_gone_mutex);
                g_rename_on_listing = folder;
            }
            QVERIFY2(RoadWindow::click(entry), c.step);
            break;
        }
        case Path::Strip:
            QTRY_VERIFY(road.find_item("preview_cell_0") != nullptr);
            QVERIFY(RoadWindow::double_click(road.find_item("preview_cell_0")));
            QTRY_VERIFY((strip = road.find_item("list_ir_pic")) != nullptr && strip->isVisible());
            QTRY_COMPARE(strip->property("mn_preview_count").toInt(), 2);
            QVERIFY(QDir().rename(folder, folder + " renamed"));
            break;
        }
        QQuickWindow* box = nullptr;
        QVERIFY2(RoadWindow::wait_for([&] { return (box = road.find_window(c.box)) != nullptr && box->isVisible(); }),
                 c.step);
        QCOMPARE(box->property("strText").toString(), "Folder no longer exists: " + folder);
        QVERIFY(!road.save_screen(box, "start_page", QString("gone_") + c.step).isEmpty());
        {
            std::lock_guard<std::mutex> lock(g_gone_mutex);
            QVERIFY2(!g_log.filter("folder gone:").filter(folder).isEmpty(), qPrintable(g_log.join('\n')));
        }
        QVERIFY(QMetaObject::invokeMethod(box, "finish", Q_ARG(QVariant, 0)));
        if (c.path == Path::Strip) {
            QCOMPARE(strip->property("mn_preview_count").toInt(), 0);
            QVERIFY(RoadWindow::click(road.find_item("page_file_preview")));
            QTRY_VERIFY(road.find_item("start_page")->isVisible());
            // The start page, shown again, says it too.
            box = road.find_window("message_box");
            QVERIFY(RoadWindow::wait_for([&] { return box->isVisible(); }));
            QCOMPARE(box->property("strText").toString(), "Folder no longer exists: " + folder);
            QVERIFY(QMetaObject::invokeMethod(box, "finish", Q_ARG(QVariant, 0)));
        }
        QVERIFY(!road.save_screen("start_page", QString("gone_") + c.step + "_after").isEmpty());
        QCOMPARE(QQmlProperty::read(grid_area, "nPictures").toInt(), 0);
        QCOMPARE(QQmlProperty::read(grid_area, "strCurPath").toString(), QString());
        QCOMPARE(QQmlProperty::read(tree, "ms_select_path").toString(), QString());
        QCOMPARE(QQmlProperty::read(road.find_object("path_history"), "strCurPath").toString(), QString());
        QVERIFY2(RoadWindow::wait_for([&] { return road.find_item("tree_node_" + folder) == nullptr; }), c.step);
        QVERIFY(DataConfig::instance()->get_preview_path() != folder);
    }
    ModelDirInfo::set_listing_probe({});
    qInstallMessageHandler(g_next_handler);
}

QTEST_MAIN(StartPageRoadTest)
#include "start_page_road_test.moc"
