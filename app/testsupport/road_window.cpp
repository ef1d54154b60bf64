#include "road_window.h"

#include "gui_watchdog.h"
#include "save_guard.h"
#include "shell/app_shell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QWheelEvent>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include <algorithm>

namespace roadtest {

RoadWindow::RoadWindow(QQuickWindow* window) : m_window(window)
{
    GuiWatchdog::start();
    SaveGuard::install();
}

bool RoadWindow::load_main_window(AppShell& shell, const QUrl& url)
{
    GuiWatchdog::start();
    SaveGuard::install();
    HarnessPhase harness("loading the main window's QML");
    return url.isEmpty() ? shell.load_main_window() : shell.load_main_window(url);
}

RoadWindow::~RoadWindow()
{
    // The item root goes before the window it was put into.
    m_owned_root.reset();
    m_owned_window.reset();
}

bool RoadWindow::load(QQmlEngine* engine, const QUrl& url, int width, int height)
{
    HarnessPhase harness("loading a window's QML");
    QQmlComponent component(engine, url);
    if (component.isError()) {
        qWarning("RoadWindow: %s", qPrintable(component.errorString()));
        return false;
    }
    QObject* root = component.create();
    if (root == nullptr) {
        qWarning("RoadWindow: %s", qPrintable(component.errorString()));
        return false;
    }
    m_owned_root.reset(root);
    if (auto* window = qobject_cast<QQuickWindow*>(root)) {
        m_window = window;
        return true;
    }
    auto* item = qobject_cast<QQuickItem*>(root);
    if (item == nullptr) {
        qWarning("RoadWindow: the root of %s is neither a window nor an item", qPrintable(url.toString()));
        return false;
    }
    m_owned_window.reset(new QQuickWindow());
    m_window = m_owned_window.get();
    const int w = item->width() > 0 ? int(item->width()) : width;
    const int h = item->height() > 0 ? int(item->height()) : height;
    item->setParentItem(m_window->contentItem());
    item->setSize(QSizeF(w, h));
    m_window->resize(w, h);
    return true;
}

bool RoadWindow::show(const QSize& size)
{
    if (m_window == nullptr) {
        return false;
    }
    {
        HarnessPhase harness("showing the window the first time");
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.data())) {
            return false;
        }
    }
    if (size.isValid()) {
        m_window->resize(size);
        QQuickWindow* window = m_window.data();
        return wait_for([window, size] { return window->contentItem()->size() == QSizeF(size); });
    }
    return true;
}

QObject* RoadWindow::find_object(const QString& name) const
{
    if (m_window == nullptr) {
        return nullptr;
    }
    if (QObject* found = m_window->findChild<QObject*>(name)) {
        return found;
    }
    // Items made by a Repeater or created from a component have a visual
    // parent but no object parent, so the item tree is searched as well.
    QList<QQuickItem*> pending{m_window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == name) {
            return item;
        }
        if (QObject* found = item->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) {
            return found;
        }
        pending.append(item->childItems());
    }
    return nullptr;
}

QQuickItem* RoadWindow::find_item(const QString& name) const
{
    return qobject_cast<QQuickItem*>(find_object(name));
}

QQuickWindow* RoadWindow::find_window(const QString& name) const
{
    return qobject_cast<QQuickWindow*>(find_object(name));
}

namespace {

template <typename Shown>
Shown* wait_shown(const RoadWindow& road, const QString& name, int timeout_ms)
{
    Shown* shown = nullptr;
    const bool visible = RoadWindow::wait_for([&] {
        shown = qobject_cast<Shown*>(road.find_object(name));
        return shown != nullptr && shown->isVisible();
    }, timeout_ms);
    return visible ? shown : nullptr;
}

}  // namespace

QQuickItem* RoadWindow::wait_item(const QString& name, int timeout_ms) const
{
    return wait_shown<QQuickItem>(*this, name, timeout_ms);
}

QQuickWindow* RoadWindow::wait_window(const QString& name, int timeout_ms) const
{
    return wait_shown<QQuickWindow>(*this, name, timeout_ms);
}

namespace {

bool polish_pending(const QQuickItem* item)
{
    for (; item != nullptr; item = item->parentItem()) {
        if (QQuickTest::qIsPolishScheduled(item)) {
            return true;
        }
    }
    return false;
}

// Whether item or any item below it waits to be laid out.
bool polish_pending_below(const QQuickItem* item)
{
    if (QQuickTest::qIsPolishScheduled(item)) {
        return true;
    }
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), polish_pending_below);
}

bool scene_point(QQuickItem* item, const QPointF& point, QQuickWindow** window, QPoint* scene)
{
    if (item == nullptr || item->window() == nullptr) {
        return false;
    }
    // A resize reaches the window's content through the event loop, and
    // positioners lay out their children when the window is next polished;
    // until then an item's place is the old one. Any positioner of the
    // window counts: an item anchored to one moves with it (the alarm panel
    // below the lens rows, whose waiting line comes and goes).
    QQuickWindow* holder = item->window();
    if (!RoadWindow::wait_for([holder] {
            return holder->contentItem()->size() == QSizeF(holder->size()) &&
                   !polish_pending_below(holder->contentItem());
        })) {
        return false;
    }
    *window = item->window();
    *scene = item->mapToScene(point).toPoint();
    return true;
}

// Moves the pointer over point of item, as a user does before pressing. The
// events the move delivers may lay the window out anew (a list that gained
// or lost a row above the item): the point is taken again until it holds
// still, so that a press sent there lands on the item (an item that keeps
// moving, as in an animation, is pressed where it is last seen).
bool pointer_over(QQuickItem* item, const QPointF& point, QPointer<QQuickWindow>* window, QPoint* scene)
{
    const QPointer<QQuickItem> target(item);
    QQuickWindow* shown = nullptr;
    if (!scene_point(item, point, &shown, scene)) {
        return false;
    }
    for (int move = 0; move < 20; ++move) {
        *window = shown;
        QTest::mouseMove(*window, *scene);
        QPoint now;
        if (target == nullptr || !scene_point(target, point, &shown, &now)) {
            return false;
        }
        if (now == *scene && *window == shown) {
            return true;
        }
        *scene = now;
    }
    *window = shown;
    return true;
}

QPointF centre(QQuickItem* item)
{
    return QPointF(item->width() / 2, item->height() / 2);
}

}  // namespace

bool RoadWindow::click(QQuickItem* item, Qt::MouseButton button)
{
    return item != nullptr && click_at(item, centre(item), button);
}

bool RoadWindow::click_at(QQuickItem* item, const QPointF& point, Qt::MouseButton button,
                          Qt::KeyboardModifiers modifiers)
{
    QPointer<QQuickWindow> window;
    QPoint scene;
    if (!pointer_over(item, point, &window, &scene)) {
        return false;
    }
    // QTest holds the window it sends a click to: a press that destroys it
    // sends the release to the window under the pointer, as for a user.
    QTest::mouseClick(window, button, modifiers, scene);
    return true;
}

bool RoadWindow::double_click(QQuickItem* item)
{
    return item != nullptr && double_click_at(item, centre(item));
}

bool RoadWindow::double_click_at(QQuickItem* item, const QPointF& point)
{
    QPointer<QQuickWindow> window;
    QPoint scene;
    if (!pointer_over(item, point, &window, &scene)) {
        return false;
    }
    // A double click as Qt Quick sees it: press, release, press, double-click
    // event, release. The first click may close the window.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, scene);
    if (window == nullptr) {
        return false;
    }
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, scene);
    return true;
}

bool RoadWindow::retype(QQuickItem* field, const QString& text)
{
    QQuickWindow* window = field != nullptr ? field->window() : nullptr;
    if (window == nullptr) {
        return false;
    }
    if (!activate(window) || !click(field) || !field->hasActiveFocus()) {
        return false;
    }
    return key_to(window, Qt::Key_A, Qt::ControlModifier) && key_to(window, Qt::Key_Backspace) &&
           type_to(window, text);
}

bool RoadWindow::lies_over(const QWindow* shown, const QWindow* over)
{
    if (shown == nullptr || over == nullptr || over->screen() == nullptr) {
        return false;
    }
    const QRect screen = over->screen()->availableGeometry();
    const QRect room = over->frameGeometry() & screen;
    const bool ok = screen.contains(shown->frameGeometry()) && room.contains(shown->frameGeometry().center());
    if (!ok) {
        qWarning() << shown->objectName() << "lies at" << shown->frameGeometry() << "not over" << room;
    }
    return ok;
}

bool RoadWindow::activate(QQuickWindow* window)
{
    if (window == nullptr) {
        return false;
    }
    if (QGuiApplication::focusWindow() != window) {
        window->requestActivate();
    }
    return wait_for([window] { return QGuiApplication::focusWindow() == window; });
}

QQuickItem* RoadWindow::shown_tip_item() const
{
    if (m_window == nullptr) {
        return nullptr;
    }
    const QList<QQuickItem*> layers = m_window->contentItem()->childItems();
    for (QQuickItem* layer : layers) {
        const bool tip = layer->objectName() == QLatin1String("hover_tip") ||
                         layer->objectName() == QLatin1String("tool_tip");
        if (tip && layer->isVisible() && !layer->childItems().isEmpty()) {
            return layer;
        }
    }
    return nullptr;
}

QString RoadWindow::shown_tool_tip() const
{
    const QQuickItem* tip = shown_tip_item();
    return tip != nullptr ? tip->childItems().constFirst()->property("text").toString() : QString();
}

bool RoadWindow::tool_tip_held() const
{
    const QQuickItem* tip = shown_tip_item();
    const QObject* timer = tip != nullptr ? tip->findChild<QObject*>(QStringLiteral("timer_tip_hide")) : nullptr;
    return timer != nullptr && !timer->property("running").toBool();
}

bool RoadWindow::move_to(QQuickItem* item, const QPointF& point)
{
    QQuickWindow* window = nullptr;
    QPoint scene;
    if (!scene_point(item, point, &window, &scene)) {
        return false;
    }
    QTest::mouseMove(window, scene);
    return true;
}

bool RoadWindow::reveal(QQuickItem* flick, QQuickItem* item)
{
    if (flick == nullptr || item == nullptr || flick->window() == nullptr) {
        return false;
    }
    // Still, and laid out: positioners place their children at the next polish.
    auto settled = [flick, item] { return !flick->property("moving").toBool() && !polish_pending(item); };
    for (int turn = 0; turn < 40; ++turn) {
        if (!wait_for(settled)) {
            return false;
        }
        const QRectF shown = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height()));
        const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (shown.contains(at)) {
            return true;
        }
        const QPointF centre = shown.center();
        QWheelEvent wheel(centre, flick->window()->mapToGlobal(centre.toPoint()), QPoint(),
                          QPoint(0, at.top() < shown.top() ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(flick->window(), &wheel);
    }
    return false;
}

bool RoadWindow::drag(QQuickItem* item, const QPointF& from, const QPointF& to)
{
    QQuickWindow* shown = nullptr;
    QPoint start;
    QPoint end;
    if (!scene_point(item, from, &shown, &start) || !scene_point(item, to, &shown, &end)) {
        return false;
    }
    // The press or a step may close the window.
    const QPointer<QQuickWindow> window(shown);
    QTest::mouseMove(window, start);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    // Each step is handled before the next, as the event loop does for a
    // user: a drag that resizes or moves the window sees its new geometry.
    const int steps = 5;
    for (int i = 1; i <= steps && window != nullptr; ++i) {
        QTest::mouseMove(window, start + (end - start) * i / steps);
        wait_for([window] { return window == nullptr || window->contentItem()->size() == QSizeF(window->size()); });
    }
    if (window == nullptr) {
        return false;
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
    return true;
}

namespace {

// A press, then its release: to the same window when the press left it,
// else to the window that has the keys now, as a user's release goes
// there. QTest's own key click sends the release to the window it was given
// even when the press destroyed it.
template <typename Key>
bool press_and_release(QWindow* target, Key key, Qt::KeyboardModifiers modifiers)
{
    QPointer<QWindow> window(target);
    if (window == nullptr) {
        return false;
    }
    QTest::keyPress(window.data(), key, modifiers);
    if (window == nullptr) {
        window = QGuiApplication::focusWindow();
    }
    if (window != nullptr) {
        QTest::keyRelease(window.data(), key, modifiers);
    }
    return true;
}

}  // namespace

bool RoadWindow::key_to(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return press_and_release(window, key, modifiers);
}

bool RoadWindow::type_to(QWindow* window, const QString& text)
{
    for (const QChar c : text) {
        if (!press_and_release(window, c.toLatin1(), Qt::NoModifier)) {
            return false;
        }
    }
    return true;
}

QWindow* RoadWindow::key_window() const
{
    return m_window != nullptr ? m_window.data() : QGuiApplication::focusWindow();
}

void RoadWindow::key_click(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    key_to(key_window(), key, modifiers);
}

void RoadWindow::key_press(Qt::Key key, Qt::KeyboardModifiers modifiers, bool autorepeat)
{
    QWindow* window = key_window();
    if (window == nullptr) {
        return;
    }
    if (!autorepeat) {
        QTest::keyPress(window, key, modifiers);
        return;
    }
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), true);
    QCoreApplication::sendEvent(window, &event);
}

void RoadWindow::key_release(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QWindow* window = key_window()) {
        QTest::keyRelease(window, key, modifiers);
    }
}

bool RoadWindow::wait_for(const std::function<bool()>& condition, int timeout_ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout_ms) {
            return false;
        }
        // Runs the event loop for a moment: the condition is met by events.
        QTest::qWait(10);
    }
    return true;
}

QString RoadWindow::screens_dir()
{
    return QStringLiteral(PYRAVUE_SCREENS_DIR);
}

QString RoadWindow::save_screen(QQuickWindow* window, const QString& test, const QString& step)
{
    if (window == nullptr) {
        return QString();
    }
    HarnessPhase harness("taking a screenshot");
    // The offscreen platform's backing store does not hand its picture to the
    // software renderer's grab; its screen grab reads the same backing store.
    QImage picture = window->grabWindow();
    if (picture.isNull() && window->screen() != nullptr) {
        picture = window->screen()->grabWindow(window->winId()).toImage();
    }
    if (picture.isNull()) {
        qWarning("RoadWindow: the window gave no picture for %s-%s", qPrintable(test), qPrintable(step));
        return QString();
    }
    QDir().mkpath(screens_dir());
    const QString path = screens_dir() + QLatin1Char('/') + test + QLatin1Char('-') + step + QStringLiteral(".png");
    if (!picture.save(path)) {
        qWarning("RoadWindow: cannot write %s", qPrintable(path));
        return QString();
    }
    return path;
}

QString RoadWindow::save_screen(const QString& test, const QString& step) const
{
    return save_screen(m_window.data(), test, step);
}

}  // namespace roadtest
