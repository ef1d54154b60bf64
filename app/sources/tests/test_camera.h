// What the camera window tests share: the simulated camera, run in-process
// (the test pattern at 160 x 120 and 25 frames a second on a free loopback
// address), and closing the window's tab.
#pragma once

#include "camera_sim.h"
#include "harness_sim.h"
#include "road_window.h"
#include "unsaved_question.h"
#include "sources/ir_net_device.h"
#include "views/wnd_ir_show.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QVariant>

#include <functional>
#include <string>

constexpr int kTestCameraFps = 25;

// With `discovery` it also answers discovery on its address.
inline camsim::CamsimOptions test_camera_options(bool discovery = false)
{
    camsim::CamsimOptions options;
    options.address = "auto";
    options.source = "pattern";
    options.width = 160;
    options.height = 120;
    options.fps = kTestCameraFps;
    options.discovery = discovery;
    return options;
}

inline bool start_test_camera(camsim::CameraSim& camera, std::string* error, bool discovery = false)
{
    return camera.start(test_camera_options(discovery), error);
}

// True once the predicate holds over the camera's stats; the event loop runs
// meanwhile, as the camera's frames reach the windows through it.
inline bool camera_reaches(camsim::CameraSim& camera,
                           const std::function<bool(const camsim::CamsimStats&)>& predicate)
{
    return roadtest::RoadWindow::wait_for([&] { return predicate(camera.stats()); }, 20000);
}

// True once the window shows its camera's frames. A loaded machine may hold
// the frames back past the window's stall limit, and a window that waits for
// frames refuses what needs a picture (a recording, a copy, a range or lens
// switch): a test takes such a step on a live picture only.
inline bool shows_live_picture(const IRNetDevice* source)
{
    return roadtest::RoadWindow::wait_for([source] { return !source->is_waiting_for_frames(); }, 60000);
}

// The view of the camera window once its camera connected (the window
// connects in the background), or null.
inline WndIRShow* connected_camera_view(const roadtest::RoadWindow& road)
{
    WndIRShow* view = nullptr;
    const bool connected = roadtest::RoadWindow::wait_for([&] {
        view = qobject_cast<WndIRShow*>(road.find_item(QStringLiteral("wnd_ir_show")));
        auto* source = view != nullptr ? qobject_cast<IRNetDevice*>(view->source()) : nullptr;
        return source != nullptr && source->is_connected();
    }, 60000);
    return connected ? view : nullptr;
}

// The camera window of the camera at address, opened from the title bar as
// a double click on its card opens it: its view once connected, or null.
inline WndIRShow* open_camera_view(const roadtest::RoadWindow& road, const QString& address,
                                   const QString& sn = QStringLiteral("camsim"))
{
    return QMetaObject::invokeMethod(road.find_object(QStringLiteral("title_bar")), "open_net_device_wnd",
                                     Q_ARG(QVariant, address), Q_ARG(QVariant, sn), Q_ARG(QVariant, QString()))
               ? connected_camera_view(road)
               : nullptr;
}

// How long a window's close may take before it counts as hung: a close
// takes a small part of a second, a loaded machine ten times more; the GUI
// watchdog judges whether the close waited on its threads.
constexpr int kCloseHangMs = 60000;

// True once no camera window is left.
inline bool wait_for_no_camera_window(const roadtest::RoadWindow& road)
{
    return roadtest::RoadWindow::wait_for([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return road.find_item(QStringLiteral("wnd_ir_net_device")) == nullptr;
    }, kCloseHangMs);
}

// The user clicks the close mark of the first document tab, and nothing more.
inline bool click_first_tab_mark(const roadtest::RoadWindow& road)
{
    QQuickItem* tab = road.find_item(QStringLiteral("doc_tab_0"));
    QQuickItem* close = tab != nullptr ? tab->findChild<QQuickItem*>(QStringLiteral("tab_close")) : nullptr;
    return close != nullptr && close->isVisible() && roadtest::RoadWindow::click(close);
}

// The same; work drawn on the camera (objects, alarm conditions, trend
// samples) asks first, within the click, and the user drops it.
inline bool click_first_tab_close(const roadtest::RoadWindow& road)
{
    return click_first_tab_mark(road) &&
           (roadtest::unsaved_question() == nullptr || roadtest::answer_unsaved("message_box_ok"));
}

// The user closes the first document tab with its close mark; true once the
// camera window is gone.
inline bool close_first_tab(const roadtest::RoadWindow& road)
{
    return click_first_tab_close(road) && wait_for_no_camera_window(road);
}
