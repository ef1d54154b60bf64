#include "settled_layout.h"

#include "road_window.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVector>
#include <QtQuickTest/quicktest.h>

namespace roadtest {

namespace {

// Values of the status enumerations of Image and Loader.
constexpr int kLoading = 2;

struct Place {
    const QQuickItem* item;
    QRectF rect;
    qreal implicit_width;
    qreal implicit_height;
    bool visible;
    bool operator==(const Place& o) const
    {
        return item == o.item && rect == o.rect && implicit_width == o.implicit_width &&
               implicit_height == o.implicit_height && visible == o.visible;
    }
};

bool busy(const QQuickItem* item)
{
    if (QQuickTest::qIsPolishScheduled(item)) {
        return true;
    }
    if ((item->inherits("QQuickImageBase") || item->inherits("QQuickLoader")) &&
        item->property("status").toInt() == kLoading) {
        return true;
    }
    const QList<QQuickItem*> children = item->childItems();
    for (const QQuickItem* child : children) {
        if (busy(child)) {
            return true;
        }
    }
    return false;
}

void note_places(const QQuickItem* item, QVector<Place>& places)
{
    places.append({item, item->mapRectToScene(QRectF(0, 0, item->width(), item->height())), item->implicitWidth(),
                   item->implicitHeight(), item->isVisible()});
    const QList<QQuickItem*> children = item->childItems();
    for (const QQuickItem* child : children) {
        note_places(child, places);
    }
}

}  // namespace

QList<QQuickWindow*> shown_windows()
{
    QList<QQuickWindow*> shown;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick != nullptr && quick->isVisible()) {
            shown << quick;
        }
    }
    return shown;
}

bool wait_for_settled_windows(int timeout_ms)
{
    QVector<Place> before;
    bool first = true;
    return RoadWindow::wait_for(
        [&] {
            QCoreApplication::sendPostedEvents();
            const QList<QQuickWindow*> windows = shown_windows();
            QVector<Place> now;
            bool pending = false;
            for (QQuickWindow* window : windows) {
                // A window whose size has not reached its content yet.
                pending = pending || window->contentItem()->size() != QSizeF(window->size());
                // Rendering a frame polishes the window and paints its items.
                if (window->isExposed()) {
                    window->grabWindow();
                }
                pending = pending || busy(window->contentItem());
                now.append({window->contentItem(), QRectF(window->geometry()), 0, 0, true});
                note_places(window->contentItem(), now);
            }
            const bool same = !first && now == before;
            first = false;
            before = now;
            return !pending && same;
        },
        timeout_ms);
}

}  // namespace roadtest
