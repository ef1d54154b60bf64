// Finds visible text that a user cannot read whole in a window: a Text item
// cut without an elision, wider than the box it sits in or clipped, and controls of
// one row or column (Row, Column, Grid, Flow and the layouts) whose drawn
// extents overlap, and texts of a scrolled area under the scroll bar laid
// along its side. Layers meant to cover (popups, bars over a picture) are
// not children of one positioner and are not looked at.
#pragma once

#include <QStringList>

#include <functional>

class QQuickItem;

namespace roadtest {

// One line per fault, naming the item by its path of object names and the
// text concerned; empty when every visible text below the root is whole.
// Texts inside a scrolled area count wherever they are scrolled to; a text
// partly outside a clipping item or the window is cut. The texts that charts
// and the isotherm strip's axis paint themselves are held to their item and
// kept clear of the controls over it.
struct TextRules {
    // Why a text shown by an item is in another language than the
    // program's, or empty.
    std::function<QString(const QQuickItem*, const QString&)> foreign;
    // Whether a text is the program's own (a translation, not a file name or
    // other data); an elided text of the program's own is cut.
    std::function<bool(const QString&)> ours;
};
QStringList find_text_faults(QQuickItem* root, const TextRules& rules = {});

}  // namespace roadtest
