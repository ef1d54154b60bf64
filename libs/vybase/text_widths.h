// Widths of texts drawn over pictures, remembered across documents and paint
// handles: the same labels come back with every picture opened or repainted,
// and shaping a text costs more than drawing or placing it. Header only; its
// users link Qt Gui.
#pragma once

#include <QFontMetrics>
#include <QHash>
#include <QRect>
#include <QString>

#include <algorithm>
#include <mutex>

namespace vy {

class TextWidths {
public:
    // What a drawn text covers from its pen position: some glyphs reach left
    // of the pen or past the advance (an overhanging capital, a slanted
    // stroke), so a box of the advance alone would let them into the next.
    struct Extent {
        int lead = 0;   // ink left of the pen position; the text is drawn this far into its box
        int width = 0;  // from the leftmost to the rightmost pixel, at least the advance
    };

    // The extent of text in the font whose QFont::key() is font_key, with
    // that font's metrics. The extents of the last font asked for are kept
    // (at most kMaxRemembered texts: temperatures change the texts).
    Extent extent(const QString& font_key, const QFontMetrics& metrics, const QString& text)
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (font_key != font_) {
                font_ = font_key;
                extents_.clear();
            }
            const auto found = extents_.constFind(text);
            if (found != extents_.constEnd()) {
                return found.value();
            }
        }
        const Extent measured = measure(metrics, text);  // outside the lock
        std::lock_guard<std::mutex> guard(mutex_);
        if (font_key == font_) {
            if (extents_.size() >= kMaxRemembered) {
                extents_.clear();
            }
            extents_.insert(text, measured);
        }
        return measured;
    }

    // The width of that extent.
    int width(const QString& font_key, const QFontMetrics& metrics, const QString& text)
    {
        return extent(font_key, metrics, text).width;
    }

    static Extent measure(const QFontMetrics& metrics, const QString& text)
    {
        const int advance = metrics.horizontalAdvance(text);
        if (text.isEmpty()) {
            return {0, advance};
        }
        const QRect ink = metrics.boundingRect(text);
        Extent extent;
        extent.lead = std::max(0, -ink.left());
        extent.width = extent.lead + std::max(advance, ink.right() + 1);
        return extent;
    }

    // The one table of the library that includes this header; never
    // destroyed, as objects released by exit handlers still measure.
    static TextWidths& shared()
    {
        static TextWidths* widths = new TextWidths;
        return *widths;
    }

private:
    static constexpr int kMaxRemembered = 4096;
    std::mutex mutex_;
    QString font_;
    QHash<QString, Extent> extents_;
};

}  // namespace vy
