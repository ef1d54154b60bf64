// The check that a pop-up opened at the mouse lies whole inside its area
// (the window for a pop-up item, the screen for a pop-up window) and beside
// the pointer (header only).
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>

namespace roadtest {

// Empty when popup lies inside area and its nearest edge is at most reach
// pixels from pointer on either axis; otherwise what is wrong, for a fault
// list.
inline QString pointer_popup_fault(const QRect& popup, const QPoint& pointer, const QRect& area, int reach = 16)
{
    const auto rect = [](const QRect& r) {
        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    if (popup.isEmpty()) {
        return QStringLiteral("empty pop-up %1").arg(rect(popup));
    }
    if (!area.contains(popup)) {
        return QStringLiteral("pop-up %1 leaves %2").arg(rect(popup), rect(area));
    }
    const int dx = std::max({popup.left() - pointer.x(), pointer.x() - popup.right(), 0});
    const int dy = std::max({popup.top() - pointer.y(), pointer.y() - popup.bottom(), 0});
    if (std::max(dx, dy) > reach) {
        return QStringLiteral("pop-up %1 is %2 px from the pointer (%3,%4)")
            .arg(rect(popup))
            .arg(std::max(dx, dy))
            .arg(pointer.x())
            .arg(pointer.y());
    }
    return QString();
}

}  // namespace roadtest
