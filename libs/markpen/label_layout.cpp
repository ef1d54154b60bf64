// Label placement over obstacles: a free box, when one exists, has a corner
// position against the area's edges or the edges of what is in the way, so
// those positions are the only ones tried.
#include "label_layout.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace markpen::detail {

namespace {

// The box moved inside the area, its left and top edges first where it is
// larger than the area.
QRect inside(QRect box, const QSize& area)
{
    box.moveLeft(std::max(0, std::min(box.left(), area.width() - box.width())));
    box.moveTop(std::max(0, std::min(box.top(), area.height() - box.height())));
    return box;
}

bool is_free(const QRect& box, const std::vector<QRect>& taken)
{
    return std::none_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(box); });
}

// Coordinates a box of this extent may start at along one axis: the wanted
// one, the area's two ends and both sides of every obstacle.
std::vector<int> starts(int wanted, int extent, int area, const std::vector<QRect>& taken, bool horizontal)
{
    std::vector<int> out{wanted, 0, area - extent};
    for (const QRect& t : taken) {
        const int first = horizontal ? t.left() : t.top();
        const int last = horizontal ? t.right() : t.bottom();
        out.push_back(first - extent);
        out.push_back(last + 1);
    }
    out.erase(std::remove_if(out.begin(), out.end(), [&](int v) { return v < 0 || v + extent > area; }),
              out.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QRect nearest_free(const QRect& want, const QSize& area, const std::vector<QRect>& taken)
{
    const std::vector<int> xs = starts(want.left(), want.width(), area.width(), taken, true);
    const std::vector<int> ys = starts(want.top(), want.height(), area.height(), taken, false);
    QRect best;
    long best_distance = std::numeric_limits<long>::max();
    for (int y : ys) {
        // Moving up or down reads better beside its object than sideways.
        const long dy = 2L * std::abs(y - want.top());
        if (dy >= best_distance) {
            continue;
        }
        for (int x : xs) {
            const long distance = dy + std::abs(x - want.left());
            if (distance >= best_distance) {
                continue;
            }
            const QRect box(QPoint(x, y), want.size());
            if (is_free(box, taken)) {
                best = box;
                best_distance = distance;
            }
        }
    }
    return best;
}

}  // namespace

std::vector<QRect> place_labels(const std::vector<QRect>& wanted, const QSize& area,
                                const std::vector<QRect>& keep_clear)
{
    std::vector<QRect> taken;
    for (const QRect& r : keep_clear) {
        if (!r.isEmpty()) taken.push_back(r);
    }
    std::vector<QRect> placed;
    placed.reserve(wanted.size());
    for (const QRect& w : wanted) {
        const QRect want = inside(w, area);
        QRect box = want;
        if (!want.isEmpty() && !is_free(want, taken)) {
            const QRect found = nearest_free(want, area, taken);
            if (!found.isNull()) box = found;
        }
        placed.push_back(box);
        if (!box.isEmpty()) taken.push_back(box);
    }
    return placed;
}

}  // namespace markpen::detail
