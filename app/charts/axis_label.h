// Where a label centred on an axis tick is drawn: an end label is shifted in
// so that it stays whole between the ends given.
#pragma once

#include <QRect>

#include <algorithm>

inline QRect axis_label_box(int x, int text_width, int left, int right, int top, int height)
{
    const int start = std::max(left, std::min(x - text_width / 2, right - text_width));
    return QRect(start, top, text_width, height);
}
