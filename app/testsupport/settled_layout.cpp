/*
 * Waits for the shown Quick windows to stop changing by polling them. Each round flushes posted
 * events, renders a frame in every exposed window, and looks for items still waiting for a polish
 * or loading. It then records every item's scene rectangle, implicit size and visibility. A round
 * settles only when nothing is pending and its record equals the previous round's, so at least two
 * rounds are needed. On timeout the last reason kept in moved is logged as a warning.
 */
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

// One item's state in a round. Two records compare equal only when every item, in the same tree
// order, keeps its pointer, scene rectangle, implicit size and visibility.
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

// The item's class and name with its parents', for the log.
QString item_path(const QQuickItem* item)
{
    QString path;
    // Walks up through the parent items and adds " < Class(name)" for each one. It stops once the
    // text reaches 300 characters, so a deep tree gives a bounded log line.
    for (const QQuickItem* at = item; at != nullptr && path.size() < 300; at = at->parentItem()) {
        path += QStringLiteral(" < %1(%2)").arg(QString::fromLatin1(at->metaObject()->className()), at->objectName());
    }
    // mid(3) drops the leading " < " of the first step, so the item itself comes first, e.g.
    // "Rectangle(box) < Column()".
    return path.mid(3);
}

// An item still to be polished or loading, or null.
const QQuickItem* busy(const QQuickItem* item)
{
    // Checks the item before its children, depth first, so the first busy item in tree order is
    // the one answered.
    if (QQuickTest::qIsPolishScheduled(item)) {
        return item;
    }
    // Status is read only from image and loader classes, where kLoading marks a source not yet
    // ready.
    if ((item->inherits("QQuickImageBase") || item->inherits("QQuickLoader")) &&
        item->property("status").toInt() == kLoading) {
        return item;
    }
    const QList<QQuickItem*> children = item->childItems();
    for (const QQuickItem* child : children) {
        if (const QQuickItem* found = busy(child)) {
            return found;
        }
    }
    return nullptr;
}

void note_places(const QQuickItem* item, QVector<Place>& places)
{
    // Records the item before its children. The vector's order follows the tree, so an added,
    // removed or moved item changes the comparison.
    places.append({item, item->mapRectToScene(QRectF(0, 0, item->width(), item->height())), item->implicitWidth(),
                   item->implicitHeight(), item->isVisible()});
    const QList<QQuickItem*> children = item->childItems();
    for (const QQuickItem* child : children) {
        note_places(child, places);
    }
}

// The first item whose place differs between two notes, for the log.
QString describe_change(const QVector<Place>& before, const QVector<Place>& now)
{
    // A different count means items were added or removed; no item-by-item text is built then.
    if (before.size() != now.size()) {
        return QStringLiteral("%1 items, were %2").arg(now.size()).arg(before.size());
    }
    for (int i = 0; i < now.size(); ++i) {
        if (now[i] == before[i]) {
            continue;
        }
        const QString path = item_path(now[i].item);
        const auto text = [](const Place& place) {
            return QStringLiteral("[%1,%2 %3x%4 implicit %5x%6%7]")
                .arg(place.rect.x()).arg(place.rect.y()).arg(place.rect.width()).arg(place.rect.height())
                .arg(place.implicit_width).arg(place.implicit_height)
                .arg(place.visible ? QString() : QStringLiteral(" hidden"));
        };
        // E.g. "Text(title) < Column() [0,0 100x20 implicit 100x20] -> [0,0 120x20 implicit
        // 120x20]".
        return path + QLatin1Char(' ') + text(before[i]) + QStringLiteral(" -> ") + text(now[i]);
    }
    return QString();
}

}  // namespace

QList<QQuickWindow*> shown_windows()
{
    QList<QQuickWindow*> shown;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        // qobject_cast leaves out windows that are not Quick windows.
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
    QString moved;
    const bool settled = RoadWindow::wait_for(
        [&] {
            // Delivers queued events before measuring, so resizes and property changes posted
            // during the last round apply before this comparison.
            QCoreApplication::sendPostedEvents();
            const QList<QQuickWindow*> windows = shown_windows();
            QVector<Place> now;
            bool pending = false;
            for (QQuickWindow* window : windows) {
                // A window whose size has not reached its content yet.
                if (window->contentItem()->size() != QSizeF(window->size())) {
                    pending = true;
                    // moved keeps the last reason seen, so the warning on timeout names what was
                    // still pending or changing.
                    moved = QStringLiteral("window %1 %2x%3, its content %4x%5")
                                .arg(window->objectName())
                                .arg(window->width())
                                .arg(window->height())
                                .arg(window->contentItem()->width())
                                .arg(window->contentItem()->height());
                }
                // Rendering a frame polishes the window and paints its items.
                if (window->isExposed()) {
                    // grabWindow renders a frame at once; only exposed windows are grabbed.
                    window->grabWindow();
                }
                if (const QQuickItem* item = busy(window->contentItem())) {
                    pending = true;
                    moved = QStringLiteral("busy: ") + item_path(item);
                }
                // The window's own geometry goes in first, under its content item with zero
                // implicit size, so a moved or resized window also counts as a change.
                now.append({window->contentItem(), QRectF(window->geometry()), 0, 0, true});
                note_places(window->contentItem(), now);
            }
            // The first round has nothing to compare with, so it never settles; with a steady
            // layout the second round is the earliest that can answer true.
            const bool same = !first && now == before;
            if (!first && !same) {
                moved = describe_change(before, now);
            }
            first = false;
            before = now;
            // Pending rounds still replace before, so the next comparison is against this round.
            return !pending && same;
        },
        timeout_ms);
    if (!settled) {
        qWarning("windows not settled: %s", qPrintable(moved));
    }
    return settled;
}

}  // namespace roadtest
