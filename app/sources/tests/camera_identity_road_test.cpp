// Cameras told apart by address and serial number together, in the real main
// window, with simulated cameras that answer discovery on their loopback
// addresses: two cameras sending one serial number open in tabs of their
// own, a camera sending none records into the folder its settings panel
// shows, the cameras page keeps its order across a search and shows what a
// camera sent as it was sent; a search nobody answers says so.
#include "message_guard.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/app_shell.h"
#include "shell/data_config.h"
#include "sources/ir_net_device.h"
#include "test_camera.h"
#include "test_folders.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using roadtest::RoadWindow;

namespace {

// The texts of a cell of the cameras page, one line each.
QStringList cell_texts(QQuickItem* cell)
{
    QStringList texts;
    for (QQuickItem* child : cell->childItems()) {
        const QString text = child->property("text").toString();
        if (!text.isEmpty()) {
            texts << text;
        }
        texts << cell_texts(child);
    }
    return texts;
}

// The addresses the cells of the cameras page show, in their order.
QStringList shown_addresses(const RoadWindow& road, const QStringList& addresses)
{
    QStringList shown;
    for (int i = 0;; ++i) {
        QQuickItem* cell = road.find_item(QString("device_cell_%1").arg(i));
        if (cell == nullptr) {
            return shown;
        }
        for (const QString& text : cell_texts(cell)) {
            for (const QString& address : addresses) {
                if (text.endsWith(": " + address)) {
                    shown << address;
                }
            }
        }
    }
}

QQuickItem* cell_of(const RoadWindow& road, const QString& address)
{
    for (int i = 0;; ++i) {
        QQuickItem* cell = road.find_item(QString("device_cell_%1").arg(i));
        if (cell == nullptr) {
            return nullptr;
        }
        for (const QString& text : cell_texts(cell)) {
            if (text.endsWith(": " + address)) {
                return cell;
            }
        }
    }
}

// The items of that name at or below root, in the item tree (windows made
// from a component have no object parent).
QList<QQuickItem*> items_named(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == name) {
            found << item;
        }
        pending.append(item->childItems());
    }
    return found;
}

// The camera window shown now.
QQuickItem* shown_camera_window(const RoadWindow& road)
{
    for (QQuickItem* item : items_named(road.window()->contentItem(), "wnd_ir_net_device")) {
        if (item->isVisible()) {
            return item;
        }
    }
    return nullptr;
}

template <class T>
T* in_window(QQuickItem* window, const char* name)
{
    if (window == nullptr) {
        return nullptr;
    }
    const QList<QQuickItem*> found = items_named(window, QString::fromLatin1(name));
    return found.isEmpty() ? window->findChild<T*>(QString::fromLatin1(name)) : qobject_cast<T*>(found.first());
}

// Opens a camera from its cell, as a user does, and answers its window's
// connected source.
IRNetDevice* open_from_cell(const RoadWindow& road, const QString& address, QQuickItem*& window)
{
    window = nullptr;
    QQuickItem* page = road.find_item("page_camera");
    if (page == nullptr || !RoadWindow::click(page)) {
        return nullptr;
    }
    QQuickItem* cell = nullptr;
    if (!RoadWindow::wait_for([&] { return (cell = cell_of(road, address)) != nullptr; }) ||
        !RoadWindow::double_click(cell)) {
        return nullptr;
    }
    IRNetDevice* source = nullptr;
    RoadWindow::wait_for([&] {
        window = shown_camera_window(road);
        auto* view = in_window<WndIRShow>(window, "wnd_ir_show");
        source = view != nullptr ? qobject_cast<IRNetDevice*>(view->source()) : nullptr;
        return source != nullptr && source->is_connected() && window->property("ms_name").toString() == address;
    });
    return window != nullptr && window->property("ms_name").toString() == address ? source : nullptr;
}

}  // namespace

class CameraIdentityRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_guard.install();
        qputenv("PYRAVUE_EDITION", "0");
    }
    void cleanup() { m_guard.verify(); }
    void cameras_told_apart_by_address_and_serial();
    void a_search_nobody_answers_says_so();
    void moved_camera_keeps_its_one_tab();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void CameraIdentityRoadTest::cameras_told_apart_by_address_and_serial()
{
    // Two cameras with one serial number, one with none, one whose serial
    // number turns text around and breaks its line.
    const std::vector<std::string> serials = {"SN-SAME", "SN-SAME", "", "rec\xE2\x80\xAEvri.exe\nX-0123456789"};
    std::vector<std::unique_ptr<roadtest::HarnessSim<camsim::CameraSim>>> cameras;
    QStringList addresses;
    for (const std::string& serial : serials) {
        camsim::CamsimOptions options = test_camera_options(true);
        options.serial_set = true;
        options.serial = serial;
        cameras.push_back(std::make_unique<roadtest::HarnessSim<camsim::CameraSim>>());
        std::string error;
        QVERIFY2(cameras.back()->start(options, &error), error.c_str());
        addresses << QString::fromStdString(cameras.back()->address());
    }
    qputenv("PYRAVUE_DISCOVERY_ADDRESSES", addresses.join(",").toLatin1());

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    QObject* title = road.find_object("title_bar");
    QVERIFY(RoadWindow::click(road.find_item("page_camera")));
    QVERIFY(RoadWindow::wait_for([&] { return shown_addresses(road, addresses).size() == addresses.size(); }));

    // The cards in the order of their addresses, search after search.
    QStringList sorted = addresses;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        const QStringList pa = a.split('.'), pb = b.split('.');
        for (int i = 0; i < 4; ++i) {
            if (pa[i].toInt() != pb[i].toInt()) {
                return pa[i].toInt() < pb[i].toInt();
            }
        }
        return false;
    });
    QCOMPARE(shown_addresses(road, addresses), sorted);
    for (int search = 0; search < 3; ++search) {
        QVERIFY(RoadWindow::click(road.find_item("btn_search")));
        QVERIFY(RoadWindow::wait_for([&] { return shown_addresses(road, addresses).size() == addresses.size(); }));
        QCOMPARE(shown_addresses(road, addresses), sorted);
    }
    // What the fourth camera sent, as it sent it, on one line.
    const QStringList fourth = cell_texts(cell_of(road, addresses[3]));
    QVERIFY2(!fourth.filter("rec\\u202Evri.exe\\u000AX").isEmpty(), qPrintable(fourth.join(" | ")));
    QVERIFY(!road.save_screen("camera-same-serial", "1-cards").isEmpty());
    // The camera without a serial number says so on its card.
    QQuickItem* no_serial = items_named(cell_of(road, addresses[2]), "device_line_0").value(0);
    QVERIFY(no_serial != nullptr);
    QCOMPARE(no_serial->property("text").toString(),
             QCoreApplication::translate("ItemAreaDevicePreview", "序列号") + ": " +
                 QCoreApplication::translate("GlobalFunction", "（无）"));
    // The card cuts that long serial number; hovering it shows the line whole
    // (as sent, escaped as on the card) above the address.
    QQuickItem* long_cell = cell_of(road, addresses[3]);
    QQuickItem* serial_line = items_named(long_cell, "device_line_0").value(0);
    QVERIFY(serial_line != nullptr && serial_line->property("truncated").toBool());
    QVERIFY(RoadWindow::move_to(long_cell, QPointF(120, 150)));
    QQuickItem* tip = road.find_item("tip_device_address");
    QVERIFY(RoadWindow::wait_for([&] { return tip->isVisible(); }));
    const QStringList tip_lines = cell_texts(tip).join("\n").split("\n");
    QCOMPARE(tip_lines, (QStringList{serial_line->property("text").toString(), addresses[3]}));
    QVERIFY(tip_lines.at(0).endsWith("rec\\u202Evri.exe\\u000AX-0123456789"));
    QVERIFY(!road.save_screen("camera-same-serial", "1b-cut-serial-tip").isEmpty());

    // The two cameras with one serial number open in tabs of their own.
    QQuickItem* first_window = nullptr;
    QQuickItem* second_window = nullptr;
    IRNetDevice* first = open_from_cell(road, addresses[0], first_window);
    QVERIFY(first != nullptr);
    IRNetDevice* second = open_from_cell(road, addresses[1], second_window);
    QVERIFY(second != nullptr);
    QVERIFY(second != first);
    QVariant tabs;
    QVERIFY(QMetaObject::invokeMethod(title, "tab_count", Q_RETURN_ARG(QVariant, tabs)));
    QCOMPARE(tabs.toInt(), 2);
    QVERIFY(cameras[0]->stats().connections > 0 && cameras[1]->stats().connections > 0);
    // The status bar tells them apart by address, as the trend list does.
    QQuickItem* status = road.find_item("status_text");
    const auto status_names = [&](const QString& address) {
        return RoadWindow::wait_for([&] { return status->property("text").toString().contains("(" + address + ")"); });
    };
    QVERIFY2(status_names(addresses[1]), qPrintable(status->property("text").toString()));
    QVERIFY(!road.save_screen("camera-same-serial", "2-two-tabs").isEmpty());
    // Opening the first again shows its tab.
    QQuickItem* again = nullptr;
    QCOMPARE(open_from_cell(road, addresses[0], again), first);
    QVERIFY(QMetaObject::invokeMethod(title, "tab_count", Q_RETURN_ARG(QVariant, tabs)));
    QCOMPARE(tabs.toInt(), 2);
    QVERIFY2(status_names(addresses[0]), qPrintable(status->property("text").toString()));

    // The camera without a serial number records into the folder its
    // settings panel shows.
    // Its window starts with the snapshot folder last chosen.
    const QString snapshots = m_folders.home() + "/snapshots";
    DataConfig::instance()->set_warn_save_path(snapshots);
    QQuickItem* window = nullptr;
    IRNetDevice* unnamed = open_from_cell(road, addresses[2], window);
    QVERIFY(unnamed != nullptr);
    QCOMPARE(in_window<QQuickItem>(window, "text_snap_path")->property("text").toString(), snapshots);
    QTemporaryDir records;
    QVERIFY(records.isValid());
    // Without a folder it says so, in a box centred over the main window.
    QVERIFY(shows_live_picture(unnamed));
    QVERIFY(RoadWindow::click(in_window<QQuickItem>(window, "btn_record")));
    QVERIFY(!unnamed->is_recording());
    QList<QQuickWindow*> boxes;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(w);
        if (quick != nullptr && quick->objectName() == "message_box_net_device" && quick->isVisible()) {
            boxes << quick;
        }
    }
    QCOMPARE(boxes.size(), 1);
    QQuickWindow* box = boxes.first();
    QVERIFY(qAbs(box->geometry().center().x() - road.window()->geometry().center().x()) <= 1);
    QVERIFY(qAbs(box->geometry().center().y() - road.window()->geometry().center().y()) <= 1);
    QVERIFY(QMetaObject::invokeMethod(box, "finish", Q_ARG(QVariant, 1)));
    QVERIFY(RoadWindow::click(in_window<QQuickItem>(window, "btn_record_setting")));
    auto* panel = in_window<QQuickItem>(window, "panel_record_setting");
    QVERIFY(panel != nullptr && panel->isVisible());
    QVERIFY(QMetaObject::invokeMethod(panel, "set_folder",
                                      Q_ARG(QVariant, QUrl::fromLocalFile(records.path()).toString())));
    // Taken once its disk answered.
    QVERIFY(RoadWindow::wait_for([&] {
        return in_window<QQuickItem>(window, "text_record_folder")->property("text").toString() == records.path();
    }));
    // The nine frame rates all show at once, with no scroll bar.
    QVERIFY(RoadWindow::click(in_window<QQuickItem>(window, "combo_record_rate")));
    QQuickItem* rate_list = nullptr;
    QVERIFY(RoadWindow::wait_for([&] {
        rate_list = in_window<QQuickItem>(window, "combo_record_rate_list");
        return rate_list != nullptr && rate_list->isVisible();
    }));
    QVERIFY(!in_window<QQuickItem>(window, "combo_record_rate_bar")->isVisible());
    const QRectF list_rect = rate_list->mapRectToScene(QRectF(0, 0, rate_list->width(), rate_list->height()));
    for (int i = 0; i < 9; ++i) {
        QQuickItem* row = in_window<QQuickItem>(window, ("combo_record_rate_item_" + QByteArray::number(i)).constData());
        QVERIFY2(row != nullptr && list_rect.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height()))),
                 qPrintable(QString::number(i)));
    }
    QVERIFY(!road.save_screen("camera-same-serial", "3a-frame-rates").isEmpty());
    QVERIFY(RoadWindow::click(in_window<QQuickItem>(window, "combo_record_rate")));
    QVERIFY(!rate_list->isVisible());
    QVERIFY(RoadWindow::click(in_window<QQuickItem>(window, "combo_record_type")));
    QVERIFY(RoadWindow::click(in_window<QQuickItem>(window, "combo_record_type_item_2")));
    QCOMPARE(in_window<QQuickItem>(window, "text_record_folder")->property("text").toString(), records.path());
    QVERIFY(!road.save_screen("camera-same-serial", "3-no-serial-settings").isEmpty());
    QVERIFY(RoadWindow::click(in_window<QQuickItem>(window, "btn_record_setting_close")));
    QVERIFY(shows_live_picture(unnamed));
    QVERIFY(RoadWindow::click(in_window<QQuickItem>(window, "btn_record")));
    // The run starts once the folder's disk answered.
    QVERIFY(RoadWindow::wait_for([&] { return unnamed->is_recording(); }));
    QString avi;
    QVERIFY(RoadWindow::wait_for([&] {
        const QFileInfoList days = QDir(records.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
        const QFileInfoList files =
            days.isEmpty() ? QFileInfoList() : QDir(days[0].filePath()).entryInfoList({"*.avi"}, QDir::Files);
        avi = files.isEmpty() ? QString() : files[0].filePath();
        return !avi.isEmpty() && QFileInfo(avi).size() > 4096;
    }, 30000));
    // Named after the camera's address, as it has no serial number.
    QVERIFY2(QFileInfo(avi).fileName().startsWith(addresses[2] + "-"), qPrintable(avi));
    QVERIFY(!road.save_screen("camera-same-serial", "4-no-serial-recording").isEmpty());
    QVERIFY(RoadWindow::click(in_window<QQuickItem>(window, "btn_record")));
    QVERIFY(!unnamed->is_recording());
    // The settings are kept for this camera alone, and written.
    QCOMPARE(DataConfig::instance()->get_record_path(unnamed->record_settings_key()), records.path());
    QCOMPARE(DataConfig::instance()->get_record_path(QString()), QString());
    // Closing the tab shown shows its neighbour with its clock current at
    // once, not from the time it was last shown.
    auto* second_bar = in_window<QQuickItem>(second_window, "toolbar_net_device");
    QVERIFY(second_bar != nullptr && !second_window->isVisible());
    second_bar->setProperty("strTime", "stale");
    const QString before = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    QQuickItem* shown_tab = road.find_item("doc_tab_2");
    QVERIFY(shown_tab != nullptr && RoadWindow::click(shown_tab->findChild<QQuickItem*>("tab_close")));
    QVERIFY(RoadWindow::wait_for([&] { return shown_camera_window(road) == second_window; }));
    QCoreApplication::sendPostedEvents();
    const QString clock = second_bar->property("strTime").toString();
    QVERIFY2(clock >= before && clock <= QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"),
             qPrintable(clock));
    // The window's clock and the status bar's read the same second, tick
    // after tick.
    const QRegularExpression time_of_day("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
    QSet<QString> ticks;
    QStringList apart;
    QVERIFY(RoadWindow::wait_for([&] {
        const QString bar = time_of_day.match(status->property("text").toString()).captured();
        const QString own = second_bar->property("strTime").toString();
        if (bar != own) apart << bar + " / " + own;
        ticks.insert(own);
        return ticks.size() >= 4;
    }, 30000));
    QVERIFY2(apart.isEmpty(), qPrintable(apart.join(", ")));
    for (int left = 1; left >= 0; --left) {
        QQuickItem* tab = road.find_item("doc_tab_0");
        QVERIFY(tab != nullptr && RoadWindow::click(tab->findChild<QQuickItem*>("tab_close")));
        QVERIFY(RoadWindow::wait_for([&] {
            return QMetaObject::invokeMethod(title, "tab_count", Q_RETURN_ARG(QVariant, tabs)) && tabs.toInt() == left;
        }));
    }
    qunsetenv("PYRAVUE_DISCOVERY_ADDRESSES");
}

void CameraIdentityRoadTest::a_search_nobody_answers_says_so()
{
    // A free loopback address: a camera started there, then stopped.
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(camera.start(test_camera_options(true), &error), error.c_str());
    const QString address = QString::fromStdString(camera.address());
    camera.stop();
    qputenv("PYRAVUE_DISCOVERY_ADDRESSES", address.toLatin1());

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    QVERIFY(RoadWindow::click(road.find_item("page_camera")));
    QQuickItem* none = road.find_item("text_no_camera");
    QVERIFY(none != nullptr);
    QVERIFY(RoadWindow::click(road.find_item("btn_search")));
    QVERIFY(!none->isVisible());
    QVERIFY(RoadWindow::wait_for([&] { return none->isVisible(); }, 30000));
    QCOMPARE(none->property("text").toString(),
             QCoreApplication::translate("ItemAreaDevicePreview", "没有找到摄像机。"));
    QVERIFY(shown_addresses(road, {address}).isEmpty());
    QVERIFY(!road.save_screen("camera-none-answered", "1-message").isEmpty());

    // A camera there now: the next search shows it and the message goes.
    camsim::CamsimOptions options = test_camera_options(true);
    options.address = address.toStdString();
    QVERIFY2(camera.start(options, &error), error.c_str());
    QVERIFY(RoadWindow::click(road.find_item("btn_search")));
    QVERIFY(!none->isVisible());
    QVERIFY(RoadWindow::wait_for([&] { return shown_addresses(road, {address}).size() == 1; }, 30000));
    QVERIFY(!none->isVisible());
    QVERIFY(!road.save_screen("camera-none-answered", "2-camera-found").isEmpty());
    qunsetenv("PYRAVUE_DISCOVERY_ADDRESSES");
}

QTEST_MAIN(CameraIdentityRoadTest)
// A camera back under another address keeps its window, and the window
// takes the new address: opening the camera there shows that tab.
void CameraIdentityRoadTest::moved_camera_keeps_its_one_tab()
{
    camsim::CamsimOptions options = test_camera_options(true);
    options.serial_set = true;
    options.serial = "SN-MOVES";
    roadtest::HarnessSim<camsim::CameraSim> camera;
    roadtest::HarnessSim<camsim::CameraSim> elsewhere;
    std::string error;
    QVERIFY2(camera.start(options, &error), error.c_str());
    camsim::CamsimOptions other = test_camera_options(true);
    other.serial_set = true;
    other.serial = "SN-HOLDS-THE-PLACE";
    QVERIFY2(elsewhere.start(other, &error), error.c_str());
    const QString old_address = QString::fromStdString(camera.address());
    const QString new_address = QString::fromStdString(elsewhere.address());
    elsewhere.stop();
    qputenv("PYRAVUE_DISCOVERY_ADDRESSES", (old_address + "," + new_address).toLatin1());

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    QObject* title = road.find_object("title_bar");
    QQuickItem* window = nullptr;
    IRNetDevice* source = open_from_cell(road, old_address, window);
    QVERIFY(source != nullptr);

    camera.stop();
    QVERIFY(RoadWindow::wait_for([&] { return !source->is_connected(); }));
    options.address = new_address.toStdString();
    QVERIFY2(camera.start(options, &error), error.c_str());
    QVERIFY(RoadWindow::wait_for([&] { return source->is_connected(); }, 30000));
    QCOMPARE(source->get_ir_detail(), new_address);
    QVERIFY(RoadWindow::wait_for([&] { return window->property("ms_name").toString() == new_address; }));

    // A search finds the camera at its new address, and its card opens it.
    QVERIFY(RoadWindow::click(road.find_item("page_camera")));
    QVERIFY(RoadWindow::click(road.find_item("btn_search")));
    QVERIFY(RoadWindow::wait_for([&] {
        QQuickItem* cell = cell_of(road, new_address);
        return cell != nullptr && cell_texts(cell).join(" ").contains("SN-MOVES");
    }));
    QQuickItem* again = nullptr;
    QCOMPARE(open_from_cell(road, new_address, again), source);
    QVariant tabs;
    QVERIFY(QMetaObject::invokeMethod(title, "tab_count", Q_RETURN_ARG(QVariant, tabs)));
    QCOMPARE(tabs.toInt(), 1);
    QVERIFY(cell_texts(road.find_item("doc_tab_0")).contains(new_address));
    QVERIFY(!road.save_screen("camera-moved", "1-one-tab-at-the-new-address").isEmpty());
    qunsetenv("PYRAVUE_DISCOVERY_ADDRESSES");
}

#include "camera_identity_road_test.moc"
