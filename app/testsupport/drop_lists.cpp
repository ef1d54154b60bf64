#include "drop_lists.h"

#include "road_window.h"

#include <QQuickItem>

namespace roadtest {

namespace {

// What of an item the window and the clipping items around it show, in the
// scene.
QRectF shown_part(QQuickItem* item)
{
    QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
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
        const qreal end = origin + page->property("contentHeight").toReal() - page->height();
        page->setProperty("contentY", to_end ? qMax(origin, end) : origin);
    }
}

QQuickItem* find_below(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> items{root};
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->objectName() == name) {
            return items[i];
        }
        items += items[i]->childItems();
    }
    return nullptr;
}

}  // namespace

QStringList cut_drop_lists(QQuickWindow* window, const QString& test, const QString& step)
{
    QStringList faults;
    QList<QQuickItem*> boxes;
    QList<QQuickItem*> items{window->contentItem()};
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
    }
    for (QQuickItem* box : boxes) {
        const QString name = box->objectName();
        for (const bool to_end : {false, true}) {
            const QString where = to_end ? QStringLiteral("at its page's end") : QStringLiteral("at its page's start");
            turn_pages(box, to_end);
            // A box out of view is opened where the page shows it.
            const QRectF at = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
            if (shown_part(box) != at) {
                continue;
            }
            if (!RoadWindow::click(box) ||
                !RoadWindow::wait_for([box] { return box->property("bOpen").toBool(); }, 60000)) {
                faults << QStringLiteral("the list box %1 does not open %2").arg(name, where);
                continue;
            }
            QQuickItem* list = find_below(box, name + QStringLiteral("_list"));
            QQuickItem* row = find_below(box, name + QStringLiteral("_item_0"));
            if (list == nullptr || row == nullptr || !list->isVisible()) {
                faults << QStringLiteral("the list box %1 shows no list %2").arg(name, where);
            } else {
                const QRectF whole = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
                const QRectF shown = shown_part(list);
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
            RoadWindow::click(box);
            RoadWindow::wait_for([box] { return !box->property("bOpen").toBool(); }, 60000);
        }
        turn_pages(box, false);
    }
    return faults;
}

}  // namespace roadtest
