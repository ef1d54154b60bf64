// Where the labels of a picture go: each as near its wanted place as the
// labels placed before it and the panel elements (palette bar, logo,
// caption) leave room for.
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

namespace markpen::detail {

// Boxes of the same size as `wanted`, in its order, inside `area` where they
// fit. A label keeps its wanted box when that is free; otherwise it takes the
// free box nearest to it, a few pixels clear of labels beside it. Where no
// free box of its size is left, its box is empty: the label is left out.
std::vector<QRect> place_labels(const std::vector<QRect>& wanted, const QSize& area,
                                const std::vector<QRect>& keep_clear);

}  // namespace markpen::detail
