// Label placement over obstacles: a free box, when one exists, has a corner
// position against the area's edges or the edges of what is in the way, so
// those positions are the only ones tried.
#include "label_layout.h"

#include <algorithm>
#include <cstdlib>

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

// Labels side by side keep a small gap, so that their texts do not run on.
constexpr int kGap = 3;

QRect spaced(const QRect& box)
{
    return box.adjusted(-kGap, 0, kGap, 0);
}

// Pixels of the box that what is taken already covers.
long covered(const QRect& box, const std::vector<QRect>& taken)
{
    long area = 0;
    for (const QRect& t : taken) {
        const QRect both = t.intersected(spaced(box));
        area += static_cast<long>(both.width()) * both.height();
    }
    return area;
}

// Coordinates a box of this extent may start at along one axis: the wanted
// one, the area's two ends and both sides of every obstacle.
std::vector<int> starts(int wanted, int extent, int area, const std::vector<QRect>& taken, bool horizontal)
{
    std::vector<int> out{wanted, 0, area - extent};
    for (const QRect& t : taken) {
        const int first = horizontal ? t.left() - kGap : t.top();
        const int last = horizontal ? t.right() + kGap : t.bottom();
        out.push_back(first - extent);
        out.push_back(last + 1);
    }
    out.erase(std::remove_if(out.begin(), out.end(), [&](int v) { return v < 0 || v + extent > area; }),
              out.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Obstacles weighed for one label: all of them in any picture a person
// labels, or in one crowded with objects the ones nearest the wanted box,
// which bounds the search (and may leave overlaps there).
constexpr size_t kNearest = 64;

std::vector<QRect> nearest(const QRect& want, const std::vector<QRect>& taken)
{
    if (taken.size() <= kNearest) {
        return taken;
    }
    const auto gap = [&](const QRect& r) {
        const long dx = std::max({0, r.left() - want.right(), want.left() - r.right()});
        const long dy = std::max({0, r.top() - want.bottom(), want.top() - r.bottom()});
        return dx + dy;
    };
    std::vector<QRect> near = taken;
    std::partial_sort(near.begin(), near.begin() + kNearest, near.end(),
                      [&](const QRect& a, const QRect& b) { return gap(a) < gap(b); });
    near.resize(kNearest);
    return near;
}

QRect search(const QRect& want, const QSize& area, const std::vector<QRect>& taken);

// The free box nearest the wanted one; none where no box of its size is
// free (a crowded small picture): text over text is never drawn.
QRect best_box(const QRect& want, const QSize& area, const std::vector<QRect>& all)
{
    if (want.width() > area.width() || want.height() > area.height()) return QRect();
    if (covered(want, all) == 0) return want;
    const QRect box = search(want, area, nearest(want, all));
    return covered(box, all) == 0 ? box : QRect();
}

QRect search(const QRect& want, const QSize& area, const std::vector<QRect>& taken)
{
    const std::vector<int> xs = starts(want.left(), want.width(), area.width(), taken, true);
    const std::vector<int> ys = starts(want.top(), want.height(), area.height(), taken, false);
    QRect best = want;
    long best_cover = covered(want, taken);
    long best_distance = 0;
    for (int y : ys) {
        // Moving up or down reads better beside its object than sideways.
        const long dy = 2L * std::abs(y - want.top());
        for (int x : xs) {
            const long distance = dy + std::abs(x - want.left());
            if (best_cover == 0 && distance >= best_distance) {
                continue;
            }
            const QRect box(QPoint(x, y), want.size());
            const long cover = covered(box, taken);
            if (cover < best_cover || (cover == best_cover && distance < best_distance)) {
                best = box;
                best_cover = cover;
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
        const QRect box = want.isEmpty() ? want : best_box(want, area, taken);
        placed.push_back(box);
        if (!box.isEmpty()) taken.push_back(box);
    }
    return placed;
}

}  // namespace markpen::detail
