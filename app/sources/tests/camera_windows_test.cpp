// Camera windows closed while their camera streams, a hundred times over in
// the real main window: each close ends the window, its frame thread, its
// recorder or its reconnection and its stream within a bound, and nothing
// left behind is touched afterwards (the sanitizers watch every run).
#include "message_guard.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/app_shell.h"
#include "shell/data_config.h"
#include "sources/ir_net_device.h"
#include "sources/wnd_ir_reconnect.h"
#include "test_camera.h"
#include "test_folders.h"
#include "views/wnd_ir_show.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using roadtest::RoadWindow;

class CameraWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }
    void close_streaming_camera_windows();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

namespace {

constexpr int kWindows = 100;

// What the window is doing when it is closed.
enum class Closing { Streaming, Recording, Reconnecting };

Closing closing_for(int round)
{
    switch (round % 10) {
    case 3: return Closing::Recording;
    case 7: return Closing::Reconnecting;
    default: return Closing::Streaming;
    }
}

// The one AVI file below a record folder (in its day folder), or an empty path.
QString only_avi(const QString& folder)
{
    QStringList found;
    for (const QFileInfo& day : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QFileInfo& avi : QDir(day.filePath()).entryInfoList({"*.avi"}, QDir::Files)) {
            found << avi.filePath();
        }
    }
    return found.size() == 1 ? found[0] : QString();
}

}  // namespace

void CameraWindowsTest::close_streaming_camera_windows()
{
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    const QString address = QString::fromStdString(camera.address());

    QTemporaryDir records;
    QVERIFY(records.isValid());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    QObject* title = road.find_object("title_bar");
    QVERIFY(title != nullptr);

    qint64 slowest = 0;
    for (int round = 0; round < kWindows; ++round) {
        const Closing closing = closing_for(round);
        WndIRShow* view = open_camera_view(road, address);
        QVERIFY2(view != nullptr, qPrintable(QString("round %1").arg(round)));
        auto* source = qobject_cast<IRNetDevice*>(view->source());

        // Frames flow to this window before it goes.
        const uint64_t sent = camera.stats().temperature_frames;
        QVERIFY(RoadWindow::wait_for([&] { return camera.stats().temperature_frames >= sent + 3; }));

        if (closing == Closing::Recording) {
            DataConfig* config = DataConfig::instance();
            const QString sn = view->get_record_settings_key();
            // A folder per run: two runs within one second would share a name.
            const QString folder = records.filePath(QString::number(round));
            QVERIFY(QDir().mkpath(folder));
            config->set_record_path(sn, folder);
            config->set_record_file_type(sn, 2);
            config->set_record_frequency(sn, 0);
            config->set_record_unlimit(sn, true);
            // Record takes a camera whose frames the window shows.
            QVERIFY(shows_live_picture(source));
            QVERIFY(RoadWindow::click(road.find_item("btn_record")));
            // The folder's free space is asked first, off the GUI thread.
            QVERIFY(RoadWindow::wait_for([&] { return source->is_recording(); }));
            const uint64_t at_start = camera.stats().temperature_frames;
            QVERIFY(RoadWindow::wait_for([&] { return camera.stats().temperature_frames >= at_start + 3; }));
        } else if (closing == Closing::Reconnecting) {
            auto* panel = qobject_cast<WndIRReconnect*>(road.find_item("wnd_ir_reconnect"));
            QVERIFY(panel != nullptr);
            camera.drop_links();
            QVERIFY(RoadWindow::wait_for([&] { return panel->isVisible() && !source->is_connected(); }));
        }
        if (round == 3 || round == 7 || round == kWindows - 1) {
            QVERIFY(!road.save_screen("camera_windows", QString("round-%1").arg(round)).isEmpty());
        }

        if (closing == Closing::Recording) {
            // A recording camera asks first: Cancel keeps it recording, OK
            // lets the close mark close it.
            QQuickWindow* ask = road.find_window("message_box_close_recording");
            QQuickItem* close_mark = road.find_item("doc_tab_0")->findChild<QQuickItem*>("tab_close");
            QVERIFY(RoadWindow::click(close_mark));
            QVERIFY(RoadWindow::wait_for([&] { return ask->isVisible(); }));
            if (round == 3) {
                QVERIFY(!road.save_screen("camera_windows", "close-recording-asks").isEmpty());
            }
            QVERIFY(RoadWindow::click(RoadWindow(ask).find_item("message_box_cancel")));
            QVERIFY(!ask->isVisible());
            QVERIFY(source->is_recording());
            QVERIFY(road.find_item("wnd_ir_net_device") != nullptr);
            QVERIFY(RoadWindow::click(close_mark));
            QVERIFY(RoadWindow::wait_for([&] { return ask->isVisible(); }));
            QVERIFY(RoadWindow::click(RoadWindow(ask).find_item("message_box_ok")));
        }
        // The user closes the tab.
        QElapsedTimer clock;
        clock.start();
        QVERIFY2(closing == Closing::Recording ? wait_for_no_camera_window(road) : close_first_tab(road),
                 qPrintable(QString("round %1").arg(round)));
        const qint64 took = clock.elapsed();
        slowest = std::max(slowest, took);
        // The window let its stream go: the camera sees no link left.
        QVERIFY2(RoadWindow::wait_for([&] { return camera.open_links() == 0; }),
                 qPrintable(QString("round %1: %2 links").arg(round).arg(camera.open_links())));
        QVERIFY2(took < kCloseHangMs, qPrintable(QString("round %1 took %2 ms").arg(round).arg(took)));
        if (closing == Closing::Recording) {
            // The run closed with the window left one complete file.
            QFile avi(only_avi(records.filePath(QString::number(round))));
            QVERIFY(avi.open(QIODevice::ReadOnly));
            QCOMPARE(avi.read(4), QByteArray("RIFF"));
            QVERIFY(avi.size() > 2048);
        }
    }
    qInfo("slowest close: %lld ms", static_cast<long long>(slowest));
    QVERIFY(!road.save_screen("camera_windows", "closed").isEmpty());

    camera.stop();
}

QTEST_MAIN(CameraWindowsTest)
#include "camera_windows_test.moc"
