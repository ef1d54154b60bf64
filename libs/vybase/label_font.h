// The font of analysis-object labels: markpen draws them with it and
// thermframe's layout measures them with it, so a label is placed at the size
// it is drawn. Header only; its users link Qt Gui.
#pragma once

#include <QFont>

namespace vy {

// The painter's default (the application) font at 18 pixels.
inline QFont label_font()
{
    QFont font;
    font.setPixelSize(18);
    return font;
}

// The label font on a picture shown at `shrink` times its pixels: smaller
// below 1, down to a size still read.
inline QFont label_font(double shrink)
{
    QFont font = label_font();
    constexpr int kSmallestPixels = 10;
    if (shrink > 0.0 && shrink < 1.0) {
        const int pixels = static_cast<int>(font.pixelSize() * shrink + 0.5);
        font.setPixelSize(pixels > kSmallestPixels ? pixels : kSmallestPixels);
    }
    return font;
}

}  // namespace vy
