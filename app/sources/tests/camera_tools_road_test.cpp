// The view tools in a live camera's window, in the real main window: a
// simulated camera on a loopback address, opened from the title bar, shows
// its small frames enlarged, and the charts, the isotherm strip, the copy
// of temperatures and the temperature table work on the live picture; the
// line chart follows the frames.
#include "message_guard.h"
#include "road_shell.h"
#include "road_window.h"
#include "settled_layout.h"
#include "shell/app_shell.h"
#include "sources/ir_net_device.h"
#include "test_camera.h"
#include "test_folders.h"
#include "text_layout_check.h"
#include "view_tools_road.h"
#include "views/wnd_ir_show.h"

#include <QtTest>

#include <cmath>

using roadtest::RoadWindow;

class CameraToolsRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_guard.install();
        // Nothing of this test asks the network for cameras.
        qputenv("PYRAVUE_NO_DISCOVERY_BROADCAST", "1");
    }
    void cleanup() { m_guard.verify(); }
    void camera_window_zoom_and_view_tools();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void CameraToolsRoadTest::camera_window_zoom_and_view_tools()
{
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    const QString address = QString::fromStdString(camera.address());

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    WndIRShow* view = open_camera_view(road, address);
    QVERIFY(view != nullptr);
    const uint64_t sent = camera.stats().temperature_frames;
    QVERIFY(RoadWindow::wait_for([&] { return camera.stats().temperature_frames >= sent + 5; }));

    // The 160 x 120 frames fill the area by whole zoom steps.
    QQuickItem* area = road.find_item("area_ir_show");
    QTRY_VERIFY(area->property("fZoom").toReal() >= 2.0);
    const qreal zoom = area->property("fZoom").toReal();
    QCOMPARE(view->width(), std::floor(160 * zoom));
    QCOMPARE(view->height(), std::floor(120 * zoom));
    road.save_screen("camera_tools", "1-live");

    // The pattern moves: a few frames later the line crosses another scene.
    const auto later_frames = [&] {
        const uint64_t now = camera.stats().temperature_frames;
        QVERIFY(RoadWindow::wait_for([&] { return camera.stats().temperature_frames >= now + 3; }));
    };
    roadtest::drive_view_tools(road, view, "camera_tools", later_frames, false);
    if (QTest::currentTestFailed()) return;

    // At the smallest window the isotherm strip, with the histogram under it
    // and alone, keeps every text whole: the axis' last label, three digits
    // at its very end, too.
    auto* isotherm = qobject_cast<WndIRIsotherm*>(road.find_item("wnd_ir_isotherm"));
    QVERIFY(isotherm != nullptr && isotherm->isVisible());
    road.window()->resize(800, 600);
    QVERIFY(roadtest::wait_for_settled_windows());
    QVERIFY(RoadWindow::click_at(isotherm, isotherm->button_rect(WndIRIsotherm::kClear).center()));
    const QRect max_field = isotherm->field_rect(true);
    for (int i = 0; i < 100 && isotherm->axis().max < 100.0f; ++i) {
        QVERIFY(RoadWindow::click_at(isotherm, QPointF(max_field.right() - 3, max_field.center().y())));
    }
    QVERIFY(!isotherm->axis_labels().isEmpty());
    QCOMPARE(isotherm->axis_labels().last().text, QString("100"));
    for (const char* step : {"2-tools-800x600", "3-isotherm-800x600"}) {
        if (step[0] == '3') QVERIFY(RoadWindow::click(road.find_item("btn_chart_area")));
        QVERIFY(roadtest::wait_for_settled_windows());
        road.save_screen("camera_tools", step);
        const QStringList faults = roadtest::find_text_faults(road.window()->contentItem());
        QVERIFY2(faults.isEmpty(), qPrintable(step + QString(": ") + faults.join('\n')));
    }
    QVERIFY(close_first_tab(road));
    camera.stop();
}

QTEST_MAIN(CameraToolsRoadTest)
#include "camera_tools_road_test.moc"
