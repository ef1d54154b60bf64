// The check that every drop-down list of a window opens whole: each list box
// shown is opened as a user opens it, by a click on it, with the scrolled
// pages around it turned to their start and to their end.
#pragma once

#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <functional>

namespace roadtest {

// A line for each list that, opened, shows less than one of its rows or
// less than itself (cut by the window's edge or by a clipping item around
// it); the pages are turned back to their start afterwards. The list of a
// box of Qt's older controls is a pop-up window: it must lie on the screen,
// at its box, with every row's text whole; opening is called before each
// such list opens (the offscreen platform warns that a pop-up cannot grab
// the mouse and the keys). With a test name, each open list is
// photographed: <test>-<step>-<box>-start|end.png.
QStringList cut_drop_lists(QQuickWindow* window, const QString& test = QString(), const QString& step = QString(),
                           const std::function<void()>& opening = {});

}  // namespace roadtest
