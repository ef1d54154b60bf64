// The camera source's rules (measuring-range choice and confirmation,
// hardware version), the discovery reply parser, and a road test of a live
// camera in the real main window: open, watch, lose the camera, get it back.
#include "camera_sim.h"
#include "charts/manager_chart_trend.h"
#include "message_guard.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/app_shell.h"
#include "shell/data_config.h"
#include "sources/discovery_client.h"
#include "sources/device_teardowns.h"
#include "sources/handle_ids.h"
#include "sources/ir_net_device.h"
#include "sources/net_dev_discover.h"
#include "sources/open_cameras.h"
#include "sources/wnd_ir_reconnect.h"
#include "test_camera.h"
#include "test_folders.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"
#include "wirereel.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using roadtest::RoadWindow;

class CameraSourceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    // A link a test let go ends off its thread, and says nothing into the next test.
    void cleanup()
    {
        QVERIFY(device_teardowns::wait_all(60000));
        m_guard.verify();
    }
    void range_choice_data();
    void range_choice();
    void lens_ranges_in_celsius();
    void range_switches_after_the_same_choice_stood();
    void major_version();
    void discovery_replies_data();
    void discovery_replies();
    void discovery_reports_an_address_once_per_search();
    void discovery_plan_data();
    void discovery_plan();
    void reconnection_target_address();
    void closed_reconnection_leaves_its_attempt_running();
    void failed_open_leaves_nothing_behind();
    void hand_set_range_reaches_the_camera();
    void camera_open_watch_drop_and_reconnect();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

namespace {

const std::vector<IRNetDevice::RangeInfo> kRanges = {{0, -20, 150}, {1, 100, 650}, {2, 300, 1200}};

// A text of the camera window's control bar in the language shown.
QString toolbar_text(const char* source)
{
    return QCoreApplication::translate("ItemToolbarNetDevice", source);
}

}  // namespace

void CameraSourceTest::range_choice_data()
{
    QTest::addColumn<float>("frame_max");
    QTest::addColumn<int>("range");
    QTest::newRow("well inside the first") << 30.0f << 0;
    QTest::newRow("max - 0.5 exactly is not inside") << 149.5f << 1;
    QTest::newRow("just below max - 0.5") << 149.4f << 0;
    QTest::newRow("above every range: the last") << 5000.0f << 2;
}

void CameraSourceTest::range_choice()
{
    QFETCH(float, frame_max);
    QFETCH(int, range);
    QCOMPARE(IRNetDevice::choose_range(kRanges, frame_max), range);
    QCOMPARE(IRNetDevice::choose_range({}, frame_max), -1);
}

// The automatic range compares the frame's hottest reading in Celsius with
// ranges in Celsius, whatever unit the lens records came in.
void CameraSourceTest::lens_ranges_in_celsius()
{
    const struct {
        TemperatureUnit unit;
        int16_t low, high;
        int16_t celsius_low, celsius_high;
    } kRecords[] = {
        {TEMP_UNIT_CELSIUS, -20, 150, -20, 150},
        {TEMP_UNIT_FAHRENHEIT, -4, 302, -20, 150},
        {TEMP_UNIT_FAHRENHEIT, 212, 1202, 100, 650},
        // Cut toward zero: -21 and 151 degrees read -5 and 303.
        {TEMP_UNIT_FAHRENHEIT, -5, 303, -21, 151},
        {TEMP_UNIT_FAHRENHEIT, -459, 2192, -273, 1200},
    };
    for (const auto& record : kRecords) {
        tagLenInfo lens{};
        lens.range_count = 2;
        lens.ranges[0] = {4, record.low, record.high};
        lens.ranges[1] = {5, record.low, record.low};
        const std::vector<IRNetDevice::RangeInfo> ranges = IRNetDevice::ranges_in_celsius(lens, record.unit);
        QCOMPARE(ranges.size(), size_t(2));
        QCOMPARE(ranges[0].range, 4);
        QCOMPARE(ranges[0].min_temp, record.celsius_low);
        QCOMPARE(ranges[0].max_temp, record.celsius_high);
        QCOMPARE(ranges[1].max_temp, record.celsius_low);
    }
}

void CameraSourceTest::range_switches_after_the_same_choice_stood()
{
    IRNetDevice camera(nullptr);
    camera.set_lens_ranges(3, 0, kRanges);
    // Off: never switches.
    for (int i = 0; i < 200; ++i) {
        QVERIFY(!camera.check_temp_range(400.0f));
    }
    camera.set_auto_temp_range(true);
    // A choice that alternates never stands long enough.
    for (int i = 0; i < 200; ++i) {
        QVERIFY(!camera.check_temp_range(i % 2 == 0 ? 400.0f : 900.0f));
    }
    QCOMPARE(camera.current_range(), 0);
    // The first sighting and 51 confirmations: the 52nd frame switches.
    int switched_at = 0;
    for (int i = 1; i <= 60 && switched_at == 0; ++i) {
        if (camera.check_temp_range(400.0f)) {
            switched_at = i;
        }
    }
    QCOMPARE(switched_at, 52);
    QCOMPARE(camera.current_range(), 1);
    // A lens type without ranges keeps its range.
    camera.set_lens_ranges(7, 1, {});
    for (int i = 0; i < 100; ++i) {
        QVERIFY(!camera.check_temp_range(5000.0f));
    }
}

void CameraSourceTest::major_version()
{
    QCOMPARE(IRNetDevice::major_version("3.1.0"), 3);
    QCOMPARE(IRNetDevice::major_version("13.0"), 13);
    QCOMPARE(IRNetDevice::major_version("7"), 7);
    QCOMPARE(IRNetDevice::major_version("x.1"), 0);
}

void CameraSourceTest::discovery_replies_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("sn");
    QTest::addColumn<QString>("software");
    QTest::addColumn<QString>("sys");
    QTest::addColumn<QString>("mac");
    QTest::newRow("all keys") << QByteArray("SN01;software ver:2.1;sys ver:5;discover mac:02:00:00:00:00:01")
                              << "SN01" << "2.1" << "5" << "02:00:00:00:00:01";
    QTest::newRow("no separator") << QByteArray("SN02") << "SN02" << "" << "" << "";
    QTest::newRow("a value with a colon sets nothing") << QByteArray("SN03;software ver:2:1") << "SN03" << ""
                                                       << "" << "";
    QTest::newRow("first part with a colon") << QByteArray("sys ver:9;x") << "sys ver:9" << "" << "9" << "";
    QTest::newRow("empty serial number") << QByteArray(";sys ver:9") << "" << "" << "9" << "";
    QTest::newRow("a NUL ends nothing") << QByteArray("A\0B;software ver:1.2;sys ver:3", 30)
                                        << QString::fromUtf8("A\0B", 3) << "1.2" << "3" << "";
}

void CameraSourceTest::discovery_replies()
{
    QFETCH(QByteArray, text);
    const NetDevDiscover::DeviceRecord record = NetDevDiscover::parse_reply("10.0.0.7", 1, text);
    QCOMPARE(record.ip, QString("10.0.0.7"));
    QCOMPARE(record.connect_type, 1);
    QTEST(record.sn, "sn");
    QTEST(record.software_ver, "software");
    QTEST(record.sys_ver, "sys");
    QTEST(record.discover_mac, "mac");
}

void CameraSourceTest::discovery_reports_an_address_once_per_search()
{
    NetDevDiscover discover;
    QSignalSpy found(&discover, &NetDevDiscover::sig_discover_net_dev_info);
    const auto reply = [](const char* ip) { return NetDevDiscover::parse_reply(ip, 0, "SN;sys ver:1"); };
    discover.take_reply(reply("10.0.0.1"));
    discover.take_reply(reply("10.0.0.1"));
    // One camera on two cards: two devices.
    discover.take_reply(reply("10.0.1.1"));
    QCOMPARE(found.count(), 2);
    QCOMPARE(found[1][0].toJsonObject().value("DevIP").toString(), QString("10.0.1.1"));
    discover.search_net_dev();
    discover.take_reply(reply("10.0.0.1"));
    QCOMPARE(found.count(), 3);
}

void CameraSourceTest::discovery_plan_data()
{
    QTest::addColumn<QByteArray>("no_broadcast");
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<bool>("broadcast");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("refused");
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << true << QStringList() << QStringList();
    QTest::newRow("no broadcast") << QByteArray("1") << QByteArray() << false << QStringList() << QStringList();
    QTest::newRow("flag 0") << QByteArray("0") << QByteArray(" ") << true << QStringList() << QStringList();
    QTest::newRow("loopback list") << QByteArray() << QByteArray("127.0.0.20, 127.0.0.21 127.0.0.20") << false
                                   << QStringList{"127.0.0.20", "127.0.0.21"} << QStringList();
    QTest::newRow("a card address is refused")
        << QByteArray() << QByteArray("127.0.0.20,192.0.2.2") << false << QStringList{"127.0.0.20"}
        << QStringList{"192.0.2.2"};
    QTest::newRow("only refused ones: nobody asked, no broadcast")
        << QByteArray() << QByteArray("10.1.1.1 localhost 127.1 ::1 127.0.0.300") << false << QStringList()
        << QStringList{"10.1.1.1", "localhost", "127.1", "::1", "127.0.0.300"};
}

void CameraSourceTest::discovery_plan()
{
    QFETCH(QByteArray, no_broadcast);
    QFETCH(QByteArray, addresses);
    const DiscoveryPlan plan = discovery_plan_from(no_broadcast, addresses);
    QTEST(plan.broadcast, "broadcast");
    QTEST(plan.addresses, "asked");
    QTEST(plan.refused, "refused");
}

void CameraSourceTest::reconnection_target_address()
{
    // A reconnecting window tries its own address first and moves only to
    // a camera that cannot be another open one; camsims report MAC zero.
    const QString zero = "00:00:00:00:00:00";
    const QString mac7 = "02:00:00:00:00:07";
    struct Case {
        const char* what;
        OpenCameras::Camera own;
        OpenCameras::Camera other;  // another window's camera, if any
        QString reply_ip;
        QByteArray reply;
        QStringList tried;
    };
    const Case cases[] = {
        {"unique MAC found elsewhere", {"169.254.3.4", "SN7", mac7}, {}, "10.1.1.7",
         "SN7;discover mac:02:00:00:00:00:07", {"169.254.3.4", "10.1.1.7"}},
        {"MAC of another serial", {"169.254.3.4", "SN7", mac7}, {}, "10.1.1.9",
         "SN8;discover mac:02:00:00:00:00:07", {"169.254.3.4"}},
        {"unique MAC at another window's address", {"10.1.1.5", "SN7", mac7}, {"10.1.1.7", "SN9", "02:00:00:00:00:09"},
         "10.1.1.7", "SN7;discover mac:02:00:00:00:00:07", {"10.1.1.5"}},
        {"shared serial, the other open window answers", {"127.0.0.2", "DUP", zero}, {"127.0.0.3", "DUP", zero},
         "127.0.0.3", "DUP;discover mac:00:00:00:00:00:00", {"127.0.0.2"}},
        {"shared serial, the other camera not open here", {"127.0.0.2", "DUP", zero}, {"127.0.0.4", "OTHER", zero},
         "127.0.0.3", "DUP;discover mac:00:00:00:00:00:00", {"127.0.0.2", "127.0.0.3"}},
        {"serial only this window has", {"127.0.0.2", "SN1", ""}, {}, "127.0.0.9", "SN1;", {"127.0.0.2", "127.0.0.9"}},
        {"empty serial, no MAC", {"127.0.0.2", "", zero}, {}, "127.0.0.3", ";discover mac:00:00:00:00:00:00",
         {"127.0.0.2"}},
        {"no MAC here, a unique one there", {"127.0.0.2", "SN1", zero}, {}, "127.0.0.3",
         "SN1;discover mac:02:00:00:00:00:01", {"127.0.0.2"}},
        {"own address answers with the own serial", {"127.0.0.1", "S1", zero}, {}, "127.0.0.1",
         "S1;discover mac:00:00:00:00:00:00", {"127.0.0.1"}},
        {"another serial at the own address", {"127.0.0.1", "S1", zero}, {}, "127.0.0.1",
         "S2;discover mac:00:00:00:00:00:00", {}},
        {"empty serial keeps its address", {"127.0.0.1", "", zero}, {}, "127.0.0.1",
         "S2;discover mac:00:00:00:00:00:00", {"127.0.0.1"}},
    };
    int own_stream = 0;
    int other_stream = 0;
    for (const Case& c : cases) {
        WndIRReconnect panel;
        if (!c.other.address.isEmpty()) {
            OpenCameras::instance().hold(&other_stream, c.other);
        }
        OpenCameras::instance().hold(&own_stream, c.own);
        panel.start_reconnect(&own_stream, c.own.address, c.own.sn, c.own.mac);
        panel.take_discovery_reply(c.reply_ip, c.reply);
        OpenCameras::instance().release(&other_stream);
        OpenCameras::instance().release(&own_stream);
        QVERIFY2(panel.target().addresses == c.tried, c.what);
        // What a round heard counts only until the next one asks again.
        panel.new_round();
        QVERIFY2(panel.target().addresses == QStringList(c.own.address), c.what);
    }
    // Two cameras swapped addresses: each window goes to its own serial.
    {
        WndIRReconnect panel;
        OpenCameras::instance().hold(&own_stream, {"127.0.0.1", "S1", zero});
        panel.start_reconnect(&own_stream, "127.0.0.1", "S1", zero);
        panel.take_discovery_reply("127.0.0.1", "S2;discover mac:00:00:00:00:00:00");
        panel.take_discovery_reply("127.0.0.2", "S1;discover mac:00:00:00:00:00:00");
        OpenCameras::instance().release(&own_stream);
        QCOMPARE(panel.target().addresses, QStringList{"127.0.0.2"});
    }
    // The panel text cycles one, two, three dots.
    WndIRReconnect panel;
    for (const char* dots : {".", "..", "...", "."}) {
        panel.slot_connect_log("x");
        QCOMPARE(panel.log_text(), QString("x") + dots);
    }
}

// A reconnection panel closed while its attempt waits on a camera that took
// the link and never answers goes without waiting for that answer: the
// attempt ends off this thread, once the link is ended as a closing camera
// window ends it.
void CameraSourceTest::closed_reconnection_leaves_its_attempt_running()
{
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    camera.set_answer_delay(3600 * 1000);
    void* stream = nullptr;
    QVERIFY(wirereel_init(&stream));
    auto* panel = new WndIRReconnect;
    panel->start_reconnect(stream, QString::fromStdString(camera.address()), "camsim", QString());
    QVERIFY(camera_reaches(camera, [](const camsim::CamsimStats& s) { return s.received > 0; }));
    delete panel;
    // The attempt still waits on its link.
    QVERIFY(device_teardowns::pending() > 0);
    QVERIFY(camera.open_links() > 0);
    QVERIFY(wirereel_disconnect(stream));
    QVERIFY(device_teardowns::wait_all(60000));
    QVERIFY(wirereel_uninit(&stream));
    camera.stop();
}

void CameraSourceTest::failed_open_leaves_nothing_behind()
{
    // A stream that never connected has no picture: the open fails, and
    // neither the stream nor its registration with the charts stays.
    void* stream = nullptr;
    QVERIFY(wirereel_init(&stream));
    const int id = library_ids().id_of(stream);
    IRNetDevice camera(nullptr);
    m_guard.expect(QRegularExpression("failed get_ir_resolution"));
    QVERIFY(!camera.open_stream("SNX", "127.0.0.1", QString(), stream));
    QVERIFY(!camera.is_connected());
    QCOMPARE(camera.get_ir_data(), nullptr);
    QCOMPARE(ManagerChartTrend::instance()->find_ir_source(id), nullptr);
    // The stream is let go off this thread.
    QVERIFY(device_teardowns::wait_all(60000));
    void* doc = nullptr;
    QVERIFY(!wirereel_get_ir_data(stream, doc));
}

// A lens and range set by hand go to the camera; one the camera's lens does
// not have is refused at once, sends nothing and changes nothing.
void CameraSourceTest::hand_set_range_reaches_the_camera()
{
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    void* stream = nullptr;
    QVERIFY(wirereel_init(&stream));
    QVERIFY(wirereel_connect(stream, camera.address().c_str()));
    IRNetDevice source(nullptr);
    QVERIFY(source.open_stream("camsim", QString::fromStdString(camera.address()), QString(), stream));
    auto range_commands = [&] {
        QList<QPair<int, int>> sent;
        for (const camsim::RequestRecord& r : camera.requests()) {
            if (r.main_cmd == 163 && r.vice_cmd == 128 && r.payload.size() == 2) {
                sent << qMakePair(int(r.payload[0]), int(r.payload[1]));
            }
        }
        return sent;
    };
    auto lens_and_range = [](int lens, int range) {
        return QJsonObject{{"strSettingLenTypeIndex", lens}, {"strSettingTempRangeIndex", range}};
    };

    m_guard.expect(QRegularExpression("failed vy_nd_plus_set_len_and_meas_range"));
    QVERIFY(!source.set_ir_property(lens_and_range(0, 7)));
    QCOMPARE(source.current_range(), 0);
    QVERIFY(range_commands().isEmpty());

    // The camera is asked off this thread; the range is taken once it answered.
    QVERIFY(source.set_ir_property(lens_and_range(0, 1)));
    QVERIFY(QTest::qWaitFor([&] { return source.current_range() == 1; }, 30000));
    QCOMPARE(range_commands(), (QList<QPair<int, int>>{{0, 1}}));
    QCOMPARE(source.get_ir_property().value("strSettingTempRangeIndex").toInt(), 1);
    QCOMPARE(int(camera.model().meas_range), 1);
}

void CameraSourceTest::camera_open_watch_drop_and_reconnect()
{
    camsim::CamsimOptions options;
    options.address = "auto";
    options.source = "pattern";
    options.width = 160;
    options.height = 120;
    options.fps = 25;
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(camera.start(options, &error), error.c_str());
    const QString address = QString::fromStdString(camera.address());

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    QObject* title = road.find_object("title_bar");
    WndIRShow* view = open_camera_view(road, address);
    QVERIFY(view != nullptr);
    auto* source = qobject_cast<IRNetDevice*>(view->source());
    QCOMPARE(view->n_pixel_width(), 160);

    // Frames arrive, are shown and carry temperatures.
    uint16_t x = 0, y = 0, ad = 0;
    float max_temp = 0.0f;
    QVERIFY(RoadWindow::wait_for([&] {
        return thermframe_get_max_temp(source->get_ir_data(), x, y, ad, max_temp) && max_temp > 40.0f &&
               source->frame_rate() > 5;
    }));
    QVERIFY(!road.save_screen("camera", "1-live").isEmpty());

    // Recording is refused until a folder is chosen; the settings panel
    // stores every choice for this camera.
    QTemporaryDir records;
    DataConfig* config = DataConfig::instance();
    const QString sn = view->get_record_settings_key();
    QObject* toolbar = road.find_object("toolbar_net_device");
    QObject* record_time = road.find_object("text_record_time");
    QObject* message = road.find_object("message_box_net_device");
    QVERIFY(toolbar != nullptr && record_time != nullptr && message != nullptr);
    config->set_record_path(sn, QString());
    QVERIFY(QMetaObject::invokeMethod(toolbar, "toggle_record"));
    QVERIFY(!source->is_recording());
    QCOMPARE(message->property("strText").toString(), toolbar_text("录像保存路径不能为空"));
    QVERIFY(QMetaObject::invokeMethod(message, "finish", Q_ARG(QVariant, 1)));

    QVERIFY(RoadWindow::click(road.find_item("btn_record_setting")));
    QQuickItem* panel_settings = road.find_item("panel_record_setting");
    QVERIFY(panel_settings != nullptr && panel_settings->isVisible());
    // A folder with a space and a "#" comes back from the dialog encoded.
    QVERIFY(QDir(records.path()).mkpath("a #1"));
    const QString folder = records.filePath("a #1");
    QVERIFY(QMetaObject::invokeMethod(panel_settings, "set_folder",
                                      Q_ARG(QVariant, QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded))));
    // Taken once its free space is known, asked off the GUI thread.
    QVERIFY(RoadWindow::wait_for([&] { return config->get_record_path(sn) == folder; }));
    // The free space in the language's form: "1.50GB(/)" or "1.50 GB (/)".
    QVERIFY(RoadWindow::wait_for([&road] {
        return road.find_item("text_record_free_space")->property("text").toString().contains(
            QRegularExpression(QStringLiteral("\\d ?GB ?\\(")));
    }));
    const std::vector<std::pair<const char*, int>> choices = {
        {"combo_record_type", 2}, {"combo_record_rate", 0}, {"combo_record_size", 1}};
    for (const auto& [combo, index] : choices) {
        QVERIFY(RoadWindow::click(road.find_item(combo)));
        QVERIFY(RoadWindow::click(road.find_item(QString("%1_item_%2").arg(combo).arg(index))));
    }
    QCOMPARE(config->get_record_file_type(sn), 2);
    QCOMPARE(config->get_record_frequency(sn), 0);
    QCOMPARE(config->get_record_file_size(sn), QString("200MB"));
    // The minutes field follows the unlimited check.
    QQuickItem* minutes = road.find_item("input_record_minutes");
    if (config->get_record_unlimit(sn)) {
        QVERIFY(RoadWindow::click(road.find_item("check_record_unlimited")));
    }
    QVERIFY(!config->get_record_unlimit(sn));
    QVERIFY(minutes->parentItem()->isEnabled());
    QVERIFY(RoadWindow::click(road.find_item("check_record_unlimited")));
    QVERIFY(!minutes->parentItem()->isEnabled());
    QVERIFY(config->get_record_unlimit(sn));
    QVERIFY(!road.save_screen("camera", "1a-record-settings").isEmpty());
    QVERIFY(RoadWindow::click(road.find_item("btn_record_setting_close")));
    QVERIFY(!panel_settings->isVisible());

    // Five seconds of AVI from the record button, rolled into a day folder.
    QVERIFY(QMetaObject::invokeMethod(toolbar, "toggle_record"));
    QVERIFY(RoadWindow::wait_for([&] { return source->is_recording(); }));
    QVERIFY(RoadWindow::wait_for([&] { return record_time->property("text").toString() >= "00:00:05"; }));
    QVERIFY(!road.save_screen("camera", "1b-recording").isEmpty());
    QVERIFY(QMetaObject::invokeMethod(toolbar, "toggle_record"));
    QVERIFY(!source->is_recording());
    QVERIFY(!toolbar->property("bRecording").toBool());
    const QFileInfoList days = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(days.size(), 1);
    const QFileInfoList avis = QDir(days[0].filePath()).entryInfoList({"*.avi"}, QDir::Files);
    QCOMPARE(avis.size(), 1);
    QFile avi(avis[0].filePath());
    QVERIFY(avi.open(QIODevice::ReadOnly));
    QCOMPARE(avi.read(4), QByteArray("RIFF"));
    QVERIFY(avi.size() > 25 * 160 * 120 * 4);

    // The camera goes away: the panel shows and the view is reconnected by
    // itself once the camera is back at its address.
    auto* panel = qobject_cast<WndIRReconnect*>(road.find_item("wnd_ir_reconnect"));
    QVERIFY(panel != nullptr);
    camera.stop();
    QVERIFY(RoadWindow::wait_for([&] { return panel->isVisible() && !source->is_connected(); }));
    QVERIFY(RoadWindow::wait_for([&] { return panel->log_text().startsWith(QCoreApplication::translate("WndIRReconnect", "正在重新连接相机")); }));
    const QString reconnecting = road.save_screen("camera", "2-reconnecting");
    QVERIFY(!reconnecting.isEmpty());
    // The picture area shows no stale picture (a cleared frame's one flat
    // colour) but the dark ground of the waiting state.
    QQuickItem* shown = road.find_item("wnd_ir_show");
    const QPointF corner = shown->mapToScene(QPointF(10, 10)) * road.window()->effectiveDevicePixelRatio();
    const QColor ground = QImage(reconnecting).pixelColor(corner.toPoint());
    QVERIFY2(qGray(ground.rgb()) < 40, qPrintable(ground.name()));
    options.address = address.toStdString();
    QVERIFY2(camera.start(options, &error), error.c_str());
    QVERIFY(RoadWindow::wait_for([&] { return !panel->isVisible() && source->is_connected(); }, 30000));
    QVERIFY(RoadWindow::wait_for([&] { return source->frame_rate() > 5; }));
    QVERIFY(!road.save_screen("camera", "3-reconnected").isEmpty());

    // Closing the tab ends the window, its threads and its stream.
    QVERIFY(QMetaObject::invokeMethod(title, "remove_tab_sheet", Q_ARG(QVariant, 0)));
    QVERIFY(RoadWindow::wait_for([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return road.find_item("wnd_ir_net_device") == nullptr;
    }));
    camera.stop();
}

QTEST_MAIN(CameraSourceTest)
#include "camera_source_test.moc"
