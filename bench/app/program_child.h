// What the benchmarks that run the program in a child process read of it:
// objects of its window by name and its peak resident memory.
#pragma once

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include "peak_memory.h"


namespace bench {

// An object of the window by name: below the window, or below an item that
// a Repeater or Loader made; null when there is none.
inline QObject* find_in(QQuickWindow* window, const QString& name)
{
    if (QObject* found = window->findChild<QObject*>(name)) {
        return found;
    }
    QList<QQuickItem*> pending{window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == name) {
            return item;
        }
        if (QObject* found = item->findChild<QObject*>(name)) {
            return found;
        }
        pending.append(item->childItems());
    }
    return nullptr;
}

}  // namespace bench
