/*
 * Finds each visible, enabled list box of a window and opens it twice, with the scrolled pages
 * around it turned first to their start and then to their end. The program's own boxes are told by
 * their bOpen and listText properties and are opened by a click; their list is then measured
 * against what the window and the clipping items above it let show. Qt's older boxes are told by
 * __popup and currentText; they open a pop-up window of their own, which is checked for its place
 * on the screen, its place at the box and whole row texts. Each problem found becomes one line of
 * text in the result.
 */
#include "drop_lists.h"

#include "road_window.h"
#include "settled_layout.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QScreen>
#include <QtTest>

namespace roadtest {

namespace {

// What of an item the window and the clipping items around it show, in the
// scene.
QRectF shown_part(QQuickItem* item)
{
    QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Starts from the item's whole rect in scene coordinates and cuts it by every clipping
    // ancestor, then by the window. For example, an item spanning y 480 to 520 in a window 500
    // high keeps y 480 to 500.
    for (QQuickItem* above = item->parentItem(); above != nullptr; above = above->parentItem()) {
        if (above->clip()) {
            shown &= above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
        }
    }
    if (item->window() != nullptr) {
        shown &= QRectF(0, 0, item->window()->width(), item->window()->height());
    }
    return shown;
}

// The scrolled pages an item lies in, turned to their start or their end.
void turn_pages(QQuickItem* item, bool to_end)
{
    for (QQuickItem* page = item->parentItem(); page != nullptr; page = page->parentItem()) {
        if (!page->inherits("QQuickFlickable")) {
            continue;
        }
        const qreal origin = page->property("originY").toReal();
        // The last scroll position. When the content is shorter than the page, this lies before
        // origin: contentHeight 300 on a page 400 high gives origin - 100, so qMax keeps origin.
        const qreal end = origin + page->property("contentHeight").toReal() - page->height();
        page->setProperty("contentY", to_end ? qMax(origin, end) : origin);
    }
}

QQuickItem* find_below(QQuickItem* root, const QString& name)
{
    // A breadth-first search that includes root and returns the first match, or null. The list
    // grows while it is walked, which is why it is indexed rather than iterated.
    QList<QQuickItem*> items{root};
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->objectName() == name) {
            return items[i];
        }
        items += items[i]->childItems();
    }
    return nullptr;
}

// The pop-up window a list box of Qt's older controls opened, or null.
QQuickWindow* open_popup(QQuickItem* box)
{
    for (QWindow* shown : QGuiApplication::topLevelWindows()) {
        auto* popup = qobject_cast<QQuickWindow*>(shown);
        // Matched as a visible Qt::Popup window whose transient parent is the box's window; the
        // first such window is taken.
        if (popup != nullptr && popup->isVisible() && popup->type() == Qt::Popup &&
            popup->transientParent() == box->window()) {
            return popup;
        }
    }
    return nullptr;
}

// The faults of an older list box's list, opened: on the box's screen, at
// the box, with its rows' texts whole.
QStringList older_list_faults(QQuickItem* box, QQuickWindow* popup, const QString& where)
{
    QStringList faults;
    const QString name = box->objectName();
    const QRect screen = box->window()->screen()->availableGeometry();
    const QRect list = popup->geometry();
    // The box's rect in global screen coordinates (box to scene, to window, to global), rounded,
    // so it can be compared with the pop-up's geometry.
    const QRect at(box->window()->mapToGlobal(box->mapToScene(QPointF(0, 0)).toPoint()),
                   QSize(qRound(box->width()), qRound(box->height())));
    if (!screen.contains(list)) {
        faults << QStringLiteral("the list of %1 leaves the screen %2").arg(name, where);
    }
    // Over, below or above its box, sharing its columns.
    if (list.top() > at.bottom() + 2 || list.bottom() < at.top() - 2 || list.right() < at.left() ||
        list.left() > at.right()) {
        const auto text = [](const QRect& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        faults << QStringLiteral("the list of %1 opens at %2, not at its box %3 %4")
                      .arg(name, text(list), text(at), where);
    }
    // Counts only the visible, non-empty texts that lie inside the pop-up; zero means nothing
    // readable was shown.
    int rows = 0;
    QList<QQuickItem*> items{popup->contentItem()};
    for (int i = 0; i < items.size(); ++i) {
        items += items[i]->childItems();
        // A list taller than its view shows that it scrolls.
        const QVariant flick = items[i]->property("flickableItem");
        // Only scroll views carry both properties. A list more than 1 px taller than its view
        // needs a visible bar at least 4 px wide.
        if (items[i]->metaObject()->indexOfProperty("__verticalScrollBar") >= 0 &&
            flick.value<QQuickItem*>() != nullptr) {
            const QQuickItem* list = flick.value<QQuickItem*>();
            const auto* bar = items[i]->property("__verticalScrollBar").value<QQuickItem*>();
            if (list->property("contentHeight").toReal() > list->height() + 1 &&
                (bar == nullptr || !bar->isVisible() || bar->width() < 4)) {
                faults << QStringLiteral("the list of %1 hides rows without a scroll bar %2").arg(name, where);
            }
        }
        if (!items[i]->isVisible() || items[i]->metaObject()->indexOfProperty("truncated") < 0) {
            continue;
        }
        const QString text = items[i]->property("text").toString();
        const QRectF row = items[i]->mapRectToScene(QRectF(0, 0, items[i]->width(), items[i]->height()));
        // Rows scrolled outside the pop-up are skipped, since their text is not shown.
        if (text.isEmpty() || !QRectF(0, 0, popup->width(), popup->height()).intersects(row)) {
            continue;
        }
        ++rows;
        if (items[i]->property("truncated").toBool() ||
            items[i]->property("contentWidth").toReal() > items[i]->width() + 1) {
            faults << QStringLiteral("the list of %1 cuts \"%2\" %3").arg(name, text, where);
        }
    }
    if (rows == 0) {
        faults << QStringLiteral("the list of %1 shows no row %2").arg(name, where);
    }
    return faults;
}

// Opens and checks a list box of Qt's older controls (its list is a pop-up
// window of its own), as a user does; closes it with Escape.
QStringList check_older_box(QQuickItem* box, const QString& where, const QString& test, const QString& shot,
                            const std::function<void()>& opening)
{
    // Called before the click, so anything it prepares is in place when the pop-up opens.
    if (opening) {
        opening();
    }
    // By its arrow, which opens an editable box too.
    if (!RoadWindow::click_at(box, QPointF(box->width() - 8, box->height() / 2)) ||
        !RoadWindow::wait_for([box] { return open_popup(box) != nullptr; }, 60000)) {
        return {QStringLiteral("the list box %1 does not open %2").arg(box->objectName(), where)};
    }
    // A QPointer, because the pop-up may be destroyed once it closes; the wait below treats null
    // as closed.
    QPointer<QQuickWindow> popup = open_popup(box);
    // The faults are looked for only once the pop-up is exposed and the windows have settled;
    // otherwise one line says it is not shown.
    const QStringList faults =
        QTest::qWaitForWindowExposed(popup) && wait_for_settled_windows()
            ? older_list_faults(box, popup, where)
            : QStringList{QStringLiteral("the list of %1 is not shown %2").arg(box->objectName(), where)};
    if (!test.isEmpty()) {
        RoadWindow::save_screen(popup, test, shot);
    }
    // Closing the pop-up and waiting for it to go keeps the next opening from finding the old
    // pop-up.
    RoadWindow::key_to(popup, Qt::Key_Escape);
    RoadWindow::wait_for([popup] { return popup == nullptr || !popup->isVisible(); }, 60000);
    return faults;
}

}  // namespace

QStringList cut_drop_lists(QQuickWindow* window, const QString& test, const QString& step,
                           const std::function<void()>& opening)
{
    QStringList faults;
    QList<QQuickItem*> boxes;
    QList<QQuickItem*> items{window->contentItem()};
    // Children of hidden items are never added, so a hidden item's whole subtree is passed over.
    for (int i = 0; i < items.size(); ++i) {
        QQuickItem* item = items[i];
        if (!item->isVisible()) {
            continue;
        }
        items += item->childItems();
        const QMetaObject* meta = item->metaObject();
        if (meta->indexOfProperty("bOpen") >= 0 && meta->indexOfProperty("listText") >= 0 && item->isEnabled() &&
            !item->property("listText").toStringList().isEmpty()) {
            boxes << item;
        }
        // Qt's older list box.
        if (meta->indexOfProperty("__popup") >= 0 && meta->indexOfProperty("currentText") >= 0 &&
            item->isEnabled() && item->property("count").toInt() > 0) {
            boxes << item;
        }
    }
    for (QQuickItem* box : boxes) {
        const QString name = box->objectName();
        const bool older = box->metaObject()->indexOfProperty("__popup") >= 0;
        for (const bool to_end : {false, true}) {
            const QString where = to_end ? QStringLiteral("at its page's end") : QStringLiteral("at its page's start");
            turn_pages(box, to_end);
            // A box out of view is opened where the page shows it.
            const QRectF at = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
            if (shown_part(box) != at) {
                continue;
            }
            if (older) {
                faults << check_older_box(box, where, test,
                                          QStringLiteral("%1-%2-%3").arg(step, name).arg(to_end ? "end" : "start"),
                                          opening);
                continue;
            }
            if (!RoadWindow::click(box) ||
                !RoadWindow::wait_for([box] { return box->property("bOpen").toBool(); }, 60000)) {
                faults << QStringLiteral("the list box %1 does not open %2").arg(name, where);
                continue;
            }
            // Found by name below the box: <box>_list and <box>_item_0.
            QQuickItem* list = find_below(box, name + QStringLiteral("_list"));
            QQuickItem* row = find_below(box, name + QStringLiteral("_item_0"));
            if (list == nullptr || row == nullptr || !list->isVisible()) {
                faults << QStringLiteral("the list box %1 shows no list %2").arg(name, where);
            } else {
                const QRectF whole = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
                const QRectF shown = shown_part(list);
                // A fault when less than one row is shown, or when the list's width or height is
                // cut by more than 1 px.
                if (shown.height() < row->height() || shown.width() < whole.width() - 1 ||
                    shown.height() < whole.height() - 1) {
                    faults << QStringLiteral("the list of %1 shows %2 x %3 px of %4 x %5 px %6")
                                  .arg(name)
                                  .arg(shown.width())
                                  .arg(shown.height())
                                  .arg(whole.width())
                                  .arg(whole.height())
                                  .arg(where);
                }
                if (!test.isEmpty()) {
                    RoadWindow::save_screen(window, test,
                                            QStringLiteral("%1-%2-%3").arg(step, name).arg(to_end ? "end" : "start"));
                }
            }
            // A second click closes the box; waiting for bOpen to clear keeps the next position's
            // click from landing on an open list.
            RoadWindow::click(box);
            RoadWindow::wait_for([box] { return !box->property("bOpen").toBool(); }, 60000);
        }
        turn_pages(box, false);
    }
    return faults;
}

}  // namespace roadtest
