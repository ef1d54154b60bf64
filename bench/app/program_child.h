// What the benchmarks that run the program in a child process read of it:
// objects of its window by name and its peak resident memory.
#pragma once

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// The process's peak resident memory in kB (VmHWM), -1 when unknown.
inline double peak_resident_kb()
{
    FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr) {
        return -1;
    }
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::strtod(line + 6, nullptr);
        }
    }
    std::fclose(file);
    return kb;
}

}  // namespace bench
