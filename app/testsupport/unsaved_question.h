// The question a window with unsaved work asks before it goes, as a road
// test sees and answers it.
#pragma once

#include "road_window.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace roadtest {

// The question shown, or null.
inline QQuickWindow* unsaved_question()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == "message_box_unsaved" && window->isVisible()) {
            return qobject_cast<QQuickWindow*>(window);
        }
    }
    return nullptr;
}

// Clicks the button of the question shown (message_box_ok, _discard,
// _cancel); true once the question went.
inline bool answer_unsaved(const char* button)
{
    QQuickWindow* box = nullptr;
    if (!RoadWindow::wait_for([&] { return (box = unsaved_question()) != nullptr; }) ||
        !QTest::qWaitForWindowExposed(box)) {
        return false;
    }
    QList<QQuickItem*> pending{box->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == button && item->isVisible()) {
            // Closing a tab takes the question with its window.
            QPointer<QQuickWindow> asked(box);
            return RoadWindow::click(item) && RoadWindow::wait_for([asked] { return !asked || !asked->isVisible(); });
        }
        pending.append(item->childItems());
    }
    return false;
}

}  // namespace roadtest
