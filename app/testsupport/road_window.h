// Drives a real window of the program in a road test: finds its items by
// objectName, sends mouse and key events the way a user would, waits on
// conditions and saves screenshots to build/screens/<test>-<step>.png.
// Every road test runs under the GUI thread's watchdog (gui_watchdog.h)
// and the guard against saves on that thread (save_guard.h), started with
// the first RoadWindow.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class AppShell;
class QQmlEngine;

namespace roadtest {

// How long a wait lasts before it fails. A wait ends as soon as its
// condition holds, so the limit costs only a failing run: it is set for a
// hang, with room for the sanitizers on a machine busy with other work.
constexpr int kWaitLimitMs = 30000;

class RoadWindow {
public:
    // Drives a window that already exists (such as the main window that
    // AppShell loaded).
    explicit RoadWindow(QQuickWindow* window = nullptr);
    ~RoadWindow();

    RoadWindow(const RoadWindow&) = delete;
    RoadWindow& operator=(const RoadWindow&) = delete;

    // Loads a QML file into the engine: a Window root is driven as it is, an
    // Item root is put into a window of its own size (width x height when the
    // item has none). False (with the QML errors as warnings) on failure.
    bool load(QQmlEngine* engine, const QUrl& url, int width = 800, int height = 600);

    QQuickWindow* window() const { return m_window; }

    // Loads the program's main window into the shell (the QML at url when
    // given), a harness phase for the watchdog.
    static bool load_main_window(AppShell& shell, const QUrl& url = QUrl());

    // Shows the window and waits until it is exposed; a valid size is given to
    // the window first (the offscreen screen is only 800 x 600).
    bool show(const QSize& size = QSize());

    // The object of that objectName below the window (items, nested windows,
    // other QML objects), or null.
    QObject* find_object(const QString& name) const;
    QQuickItem* find_item(const QString& name) const;
    QQuickWindow* find_window(const QString& name) const;
    // The same once it exists and is visible (a press may make it only when
    // the press is handled), or null when it did not show within timeout_ms.
    QQuickItem* wait_item(const QString& name, int timeout_ms = kWaitLimitMs) const;
    QQuickWindow* wait_window(const QString& name, int timeout_ms = kWaitLimitMs) const;

    // The text of the tool tip shown over the window's content (the tips of
    // controls live there), or an empty text.
    QString shown_tool_tip() const;
    // Whether that tip stays for as long as the pointer rests on its control
    // (no timer hides it).
    bool tool_tip_held() const;

    // Mouse on an item, at a point in the item's coordinates (its centre by
    // default). The events go to the window that holds the item.
    // A press that closes a pop-up or a dialog may destroy the window under
    // it: the release then goes nowhere (so with keys below).
    static bool click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton);
    static bool click_at(QQuickItem* item, const QPointF& point, Qt::MouseButton button = Qt::LeftButton,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static bool double_click(QQuickItem* item);
    static bool double_click_at(QQuickItem* item, const QPointF& point);
    static bool move_to(QQuickItem* item, const QPointF& point);
    // Press at from, move in steps to to, release there (item coordinates).
    static bool drag(QQuickItem* item, const QPointF& from, const QPointF& to);
    // Turns the wheel over a scrolled area (a Flickable) until the item lies
    // whole inside it.
    static bool reveal(QQuickItem* flick, QQuickItem* item);

    // Replaces the text of a field as a user does: a click into it, all of
    // it selected and deleted, then the text typed key by key (what the
    // field's validator refuses does not show).
    static bool retype(QQuickItem* field, const QString& text);
    // Makes window the one with the keyboard, as a window manager does when
    // it is clicked or a dialog over it closes; the offscreen platform
    // leaves the focus where it was.
    static bool activate(QQuickWindow* window);
    // Whether a window the program opened lies whole on the screen of the
    // window it belongs to, its middle over that window's part on the screen.
    static bool lies_over(const QWindow* shown, const QWindow* over);

    // A key pressed and released on a window (a character typed with its
    // text); the release goes only to a window that the press left. False
    // when there is no window.
    static bool key_to(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static bool type_to(QWindow* window, const QString& text);

    // Keys to the window that has the focus item (this window by default).
    void key_click(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void key_press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autorepeat = false);
    void key_release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Processes events until the condition holds or timeout_ms passed.
    static bool wait_for(const std::function<bool()>& condition, int timeout_ms = kWaitLimitMs);

    // Renders the window and writes <screens>/<test>-<step>.png; answers the
    // path, or an empty text when the picture could not be taken or written.
    static QString save_screen(QQuickWindow* window, const QString& test, const QString& step);
    QString save_screen(const QString& test, const QString& step) const;

    // The folder screenshots go to (build/screens of the build tree).
    static QString screens_dir();

private:
    QQuickItem* shown_tip_item() const;
    QWindow* key_window() const;

    QPointer<QQuickWindow> m_window;
    std::unique_ptr<QQuickWindow> m_owned_window;
    std::unique_ptr<QObject> m_owned_root;
};

}  // namespace roadtest
