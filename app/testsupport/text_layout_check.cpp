#include "text_layout_check.h"

#include "charts/wnd_chart_base.h"
#include "views/wnd_ir_isotherm.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <cmath>

namespace roadtest {

namespace {

// A pixel of rounding is not a fault.
constexpr qreal kSlack = 1.5;

// Values of Text's enumerations.
constexpr int kElideNone = 3;
constexpr int kNoWrap = 0;
constexpr int kAlignRight = 0x2;
constexpr int kAlignHCenter = 0x4;
constexpr int kAlignBottom = 0x40;
constexpr int kAlignVCenter = 0x80;

bool is_text(const QQuickItem* item) { return item->inherits("QQuickText"); }

bool is_positioner(const QQuickItem* item)
{
    return item->inherits("QQuickBasePositioner") || item->inherits("QQuickLayout");
}

// A Flickable, or an item that moves its content item itself and says so
// (bScroller, with contentItem, contentWidth and contentHeight).
bool is_scroller(const QQuickItem* item)
{
    return item->inherits("QQuickFlickable") || item->property("bScroller").toBool();
}

// Whether the user can move a scrolled area sideways: nothing lies beyond
// its width, or a bar or a wheel area for it (an item whose "flick" is the
// area) is shown beside it, or it is a scroll view's with its own bars. A
// drag alone, which nothing on screen offers, does not count.
bool scrolls_across(const QQuickItem* flick)
{
    if (flick->property("contentWidth").toReal() <= flick->width() + kSlack) {
        return true;
    }
    int depth = 0;
    for (const QQuickItem* up = flick->parentItem(); up != nullptr; up = up->parentItem(), ++depth) {
        if (QByteArray(up->metaObject()->className()).contains("ScrollView")) {
            return true;
        }
        if (depth >= 2) {
            continue;
        }
        const QList<QQuickItem*> near = up->childItems();
        for (const QQuickItem* other : near) {
            if (other->isVisible() && other->property("flick").value<QObject*>() == flick) {
                return true;
            }
        }
    }
    return false;
}

QString shown_text(const QQuickItem* text) { return text->property("text").toString().trimmed(); }

// The area an item may draw in, in scene coordinates: the window cut by
// every clipping item above it. A scrolled area lends its whole content:
// what lies scrolled away is shown once the user scrolls to it.
QRectF visible_area(const QQuickItem* item)
{
    QRectF area(-1e9, -1e9, 2e9, 2e9);
    bool scrolled = false;
    for (const QQuickItem* up = item->parentItem(); up != nullptr; up = up->parentItem()) {
        const QQuickItem* above = up->parentItem();
        if (above != nullptr && is_scroller(above) && up == above->property("contentItem").value<QQuickItem*>()) {
            // The content item of a Flickable: its content size is what the
            // user can scroll through; sideways only with a control for it.
            const qreal w = std::max(up->width(), above->property("contentWidth").toReal());
            const qreal h = std::max(up->height(), above->property("contentHeight").toReal());
            QRectF lent = up->mapRectToScene(QRectF(0, 0, w, h));
            if (!scrolls_across(above)) {
                const QRectF view = above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
                lent.setLeft(view.left());
                lent.setRight(view.right());
            }
            area &= lent;
            // The user scrolls what it holds into its view: while that view
            // shows at all, what lies around it does not cut its content.
            const QRectF view = above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
            const QRectF outer = visible_area(above) & view;
            if (outer.width() > 0.5 && outer.height() > 0.5) {
                return area;
            }
            scrolled = true;
            // The Flickable's own clip is the scrolling.
            up = above;
            continue;
        }
        if (up->clip()) {
            area &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
        }
    }
    if (!scrolled && item->window() != nullptr) {
        area &= QRectF(QPointF(0, 0), item->window()->size());
    }
    return area;
}

// Shown means visible, not transparent, and not wholly clipped away (a
// text scrolled out of its area counts as shown: the user reaches it).
bool is_shown(const QQuickItem* item)
{
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0) {
        return false;
    }
    for (const QQuickItem* up = item; up != nullptr; up = up->parentItem()) {
        if (up->opacity() < 0.01) {
            return false;
        }
    }
    const QRectF area = visible_area(item) & item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return area.width() > 0.5 && area.height() > 0.5;
}

// Where a Text draws its glyphs, in its own coordinates: as wide as its
// text needs unless it elides or wraps, placed by its alignment.
// A text whose font shrinks to its box.
bool fits_by_font(const QQuickItem* text) { return text->property("fontSizeMode").toInt() != 0; }

QRectF drawn_rect(const QQuickItem* text)
{
    const qreal width = text->width();
    const bool fits_by_itself = text->property("elide").toInt() != kElideNone ||
                                text->property("wrapMode").toInt() != kNoWrap || fits_by_font(text);
    qreal drawn = width;
    if (!fits_by_itself) {
        drawn = std::max(width, text->implicitWidth());
    } else if (text->property("wrapMode").toInt() != kNoWrap) {
        // A word longer than the line still runs past it.
        drawn = std::max(width, text->property("contentWidth").toReal() + text->property("leftPadding").toReal() +
                                    text->property("rightPadding").toReal());
    }
    const int align = text->property("effectiveHorizontalAlignment").toInt();
    qreal left = 0;
    if (align & kAlignRight) {
        left = width - drawn;
    } else if (align & kAlignHCenter) {
        left = (width - drawn) / 2;
    }
    // Lines stand as high as their text, placed by the vertical alignment.
    const qreal height = text->height();
    const qreal lines = std::min(text->property("contentHeight").toReal(), std::max(height, text->implicitHeight()));
    const int valign = text->property("verticalAlignment").toInt();
    qreal top = 0;
    if (valign & kAlignBottom) {
        top = height - lines;
    } else if (valign & kAlignVCenter) {
        top = (height - lines) / 2;
    }
    return QRectF(left, top, drawn, lines);
}

QString name_of(const QQuickItem* item)
{
    QStringList names;
    for (const QQuickItem* up = item; up != nullptr && names.size() < 3; up = up->parentItem()) {
        if (!up->objectName().isEmpty()) {
            names.prepend(up->objectName());
        }
    }
    if (names.isEmpty()) {
        names << QString::fromLatin1(item->metaObject()->className());
    }
    return names.join(QLatin1Char('/'));
}

QString describe(const QQuickItem* item)
{
    if (is_text(item)) {
        return QStringLiteral("%1 \"%2\"").arg(name_of(item), shown_text(item));
    }
    // A control: its first text names it.
    const QList<QQuickItem*> children = item->childItems();
    for (const QQuickItem* child : children) {
        if (is_text(child) && !shown_text(child).isEmpty()) {
            return QStringLiteral("%1 \"%2\"").arg(name_of(item), shown_text(child));
        }
    }
    return name_of(item);
}

// A box holds its text: a parent that draws or clips, not a positioner
// (whose size follows its children), not a scrolled area nor its content.
bool is_box(const QQuickItem* item)
{
    return item != nullptr && item->width() > 0 && !is_positioner(item) && !is_scroller(item) &&
           item->parentItem() != nullptr && !is_scroller(item->parentItem()) && item->window() != nullptr && item != item->window()->contentItem();
}

// What an item draws (in the box's coordinates) stays within the box's width.
void check_inside_box(const QString& what, const QRectF& drawn, const QQuickItem* box, QStringList& faults)
{
    if (drawn.left() < -kSlack || drawn.right() > box->width() + kSlack) {
        faults << QStringLiteral("wider than its box: %1 spans %2..%3 in %4 of width %5")
                      .arg(what)
                      .arg(drawn.left())
                      .arg(drawn.right())
                      .arg(name_of(box))
                      .arg(box->width());
    }
}

void check_text(const QQuickItem* text, QStringList& faults)
{
    if (shown_text(text).isEmpty()) {
        return;
    }
    const bool elides = text->property("elide").toInt() != kElideNone;
    const bool wraps = text->property("wrapMode").toInt() != kNoWrap;
    if (!elides && !wraps && !fits_by_font(text) && text->implicitWidth() > text->width() + kSlack) {
        faults << QStringLiteral("cut: %1 needs %2 px, has %3")
                      .arg(describe(text))
                      .arg(std::ceil(text->implicitWidth()))
                      .arg(text->width());
        return;
    }
    // The glyphs lie whole inside every clipping item and the window.
    const QRectF glyphs = text->mapRectToScene(drawn_rect(text));
    const QRectF area = visible_area(text);
    if (!area.contains(glyphs.adjusted(kSlack, kSlack, -kSlack, -kSlack))) {
        faults << QStringLiteral("clipped: %1 spans %2,%3..%4,%5, its area %6,%7..%8,%9")
                      .arg(describe(text))
                      .arg(glyphs.left())
                      .arg(glyphs.top())
                      .arg(glyphs.right())
                      .arg(glyphs.bottom())
                      .arg(area.left())
                      .arg(area.top())
                      .arg(area.right())
                      .arg(area.bottom());
    }
    const QQuickItem* box = text->parentItem();
    if (!is_box(box)) {
        return;
    }
    check_inside_box(describe(text), text->mapRectToItem(box, drawn_rect(text)), box, faults);
}

// What a child of a positioner covers: its own rectangle and the glyphs of
// the texts inside it that no clipping item holds back.
void add_drawn_texts(const QQuickItem* item, const QQuickItem* positioner, QRectF& extent)
{
    if (item->clip()) {
        return;
    }
    const QList<QQuickItem*> children = item->childItems();
    for (const QQuickItem* child : children) {
        // Raised children are layers meant to cover (tips, popups).
        if (!child->isVisible() || child->opacity() < 0.01 || child->z() > 0) {
            continue;
        }
        if (is_text(child) && !shown_text(child).isEmpty()) {
            extent |= child->mapRectToItem(positioner, drawn_rect(child));
        }
        add_drawn_texts(child, positioner, extent);
    }
}

void check_positioner(const QQuickItem* positioner, QStringList& faults)
{
    QList<const QQuickItem*> shown;
    QList<QRectF> extents;
    const QList<QQuickItem*> children = positioner->childItems();
    for (const QQuickItem* child : children) {
        if (!is_shown(child)) {
            continue;
        }
        QRectF extent = child->mapRectToItem(positioner, QRectF(0, 0, child->width(), child->height()));
        if (is_text(child)) {
            extent |= child->mapRectToItem(positioner, drawn_rect(child));
        } else {
            add_drawn_texts(child, positioner, extent);
        }
        shown << child;
        extents << extent;
    }
    // A row that runs past the box holding it covers what lies beside it.
    const QQuickItem* box = positioner->parentItem();
    if (is_box(box) && !extents.isEmpty()) {
        QRectF all;
        for (const QRectF& extent : extents) {
            all |= extent;
        }
        check_inside_box(name_of(positioner), positioner->mapRectToItem(box, all), box, faults);
    }
    for (int i = 0; i < extents.size(); ++i) {
        for (int j = i + 1; j < extents.size(); ++j) {
            const QRectF both = extents[i] & extents[j];
            if (both.width() > kSlack && both.height() > kSlack) {
                faults << QStringLiteral("overlap: %1 and %2 share %3 x %4 px")
                              .arg(describe(shown[i]), describe(shown[j]))
                              .arg(both.width())
                              .arg(both.height());
            }
        }
    }
}

// What one walk through a window gathers.
struct Walk {
    QStringList faults;
    const TextRules* rules = nullptr;
    // Shown texts, and the items that paint texts themselves (charts, the
    // isotherm strip's axis) with what they draw.
    QList<const QQuickItem*> texts;
    QList<QPair<const QQuickItem*, QVector<WndChartBase::DrawnText>>> painted;
    // The scroll bars laid over their areas' sides.
    QList<const QQuickItem*> bars;
};

void check_language(const QQuickItem* item, const QString& what, const QString& text, Walk& w)
{
    if (!w.rules->foreign) {
        return;
    }
    const QString why = w.rules->foreign(item, text);
    if (!why.isEmpty()) {
        w.faults << QStringLiteral("not in this language: %1 (%2)").arg(what, why);
    }
}

// The box a user sees of a text: the control it labels (its parent, when
// that is a small item of its own), else its glyphs.
QRectF control_box(const QQuickItem* text)
{
    const QQuickItem* parent = text->parentItem();
    if (parent != nullptr && !is_positioner(parent) && !is_scroller(parent) && parent->width() < 300 &&
        parent->height() < 80) {
        return parent->mapRectToScene(QRectF(0, 0, parent->width(), parent->height()));
    }
    return text->mapRectToScene(drawn_rect(text));
}

bool is_ancestor(const QQuickItem* up, const QQuickItem* item)
{
    for (; item != nullptr; item = item->parentItem()) {
        if (item == up) {
            return true;
        }
    }
    return false;
}

// The texts an item paints itself stay inside it and clear of the controls
// laid over it.
void check_painted(const QQuickItem* chart, const QVector<WndChartBase::DrawnText>& texts, Walk& w)
{
    const QRectF area = visible_area(chart) & chart->mapRectToScene(QRectF(0, 0, chart->width(), chart->height()));
    for (const WndChartBase::DrawnText& drawn : texts) {
        if (drawn.text.trimmed().isEmpty()) {
            continue;
        }
        const QString what = QStringLiteral("%1 draws \"%2\"").arg(name_of(chart), drawn.text.trimmed());
        const QRectF glyphs = chart->mapRectToScene(QRectF(drawn.rect));
        if (!area.contains(glyphs.adjusted(kSlack, kSlack, -kSlack, -kSlack))) {
            w.faults << QStringLiteral("clipped: %1 at %2,%3..%4,%5").arg(what).arg(glyphs.left()).arg(glyphs.top())
                            .arg(glyphs.right()).arg(glyphs.bottom());
        }
        for (const QQuickItem* text : qAsConst(w.texts)) {
            if (text->window() != chart->window() || is_ancestor(text, chart) || is_ancestor(chart, text)) {
                continue;
            }
            const QRectF both = glyphs & control_box(text);
            if (both.width() > kSlack && both.height() > kSlack) {
                w.faults << QStringLiteral("overlap: %1 and %2 share %3 x %4 px")
                                .arg(what, describe(text))
                                .arg(both.width())
                                .arg(both.height());
            }
        }
        check_language(chart, what, drawn.text, w);
    }
    // Nor do texts on one line (the labels of an axis) run into each other.
    const QVector<WndChartBase::DrawnText>& drawn = texts;
    for (int i = 0; i < drawn.size(); ++i) {
        for (int j = i + 1; j < drawn.size(); ++j) {
            const QRect both = drawn[i].rect & drawn[j].rect;
            const int line = std::min(drawn[i].rect.height(), drawn[j].rect.height());
            if (both.width() > kSlack && both.height() > line / 2 && !drawn[i].text.trimmed().isEmpty() &&
                !drawn[j].text.trimmed().isEmpty()) {
                w.faults << QStringLiteral("overlap: %1 draws \"%2\" over \"%3\"")
                                .arg(name_of(chart), drawn[i].text.trimmed(), drawn[j].text.trimmed());
            }
        }
    }
}

// A scroll bar runs along its area's side over what the area shows there:
// no text of the area reaches under it, unless the area scrolls on across
// the bar (a bar along the bottom over a page not at its end).
void check_bar(const QQuickItem* bar, Walk& w)
{
    const auto* flick = qobject_cast<const QQuickItem*>(bar->property("flick").value<QObject*>());
    if (!flick->property(bar->property("vertical").toBool() ? "atXEnd" : "atYEnd").toBool()) {
        return;
    }
    const QRectF strip = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())) &
                         flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height()));
    for (const QQuickItem* text : qAsConst(w.texts)) {
        if (!is_ancestor(flick, text)) {
            continue;
        }
        const QRectF both = strip & text->mapRectToScene(drawn_rect(text));
        if (both.width() > kSlack && both.height() > kSlack) {
            w.faults << QStringLiteral("under the scroll bar: %1 shares %2 x %3 px with %4")
                            .arg(describe(text))
                            .arg(both.width())
                            .arg(both.height())
                            .arg(name_of(bar));
        }
    }
}

// A tool tip that shows the text whole: an item with a hover state and the
// whole text, on the text, beside it or on the control it labels.
bool has_tool_tip(const QQuickItem* text)
{
    const QString whole = shown_text(text);
    const QQuickItem* up = text;
    for (int depth = 0; up != nullptr && depth < 4; up = up->parentItem(), ++depth) {
        const QList<QQuickItem*> near = up->childItems();
        for (const QQuickItem* other : near) {
            if (other->metaObject()->indexOfProperty("hovered") >= 0 &&
                other->property("text").toString().trimmed() == whole) {
                return true;
            }
        }
    }
    return false;
}

// Controls up to this size (buttons, tabs, fields) are reached whole; a
// larger mouse area (a page, a drag strip) by its middle.
constexpr qreal kControlWidth = 300;
constexpr qreal kControlHeight = 80;

// A control (a mouse area taking clicks) lies where the user reaches it:
// inside the window and every clipping item, scrolled areas lending what
// the user can scroll to. A button or tab cut at an edge is out of reach:
// part of it (its label, its close mark) is gone.
void check_reach(const QQuickItem* area, QStringList& faults)
{
    if (!area->isEnabled() || area->property("acceptedButtons").toInt() == 0 || area->width() < 2 ||
        area->height() < 2) {
        return;
    }
    const QRectF box = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
    const QRectF seen = visible_area(area);
    const bool control = area->width() <= kControlWidth && area->height() <= kControlHeight;
    if (control ? !seen.contains(box.adjusted(kSlack, kSlack, -kSlack, -kSlack)) : !seen.contains(box.center())) {
        const QQuickItem* control = area->parentItem() != nullptr ? area->parentItem() : area;
        faults << QStringLiteral("out of reach: %1 at %2,%3, its area %4,%5..%6,%7")
                      .arg(describe(control))
                      .arg(box.center().x())
                      .arg(box.center().y())
                      .arg(seen.left())
                      .arg(seen.top())
                      .arg(seen.right())
                      .arg(seen.bottom());
    }
}

void walk(const QQuickItem* item, Walk& w)
{
    if (!item->isVisible() || item->opacity() < 0.01) {
        return;
    }
    // Wholly clipped away too: what the user cannot reach.
    if (item->inherits("QQuickMouseArea") && item->width() > 0 && item->height() > 0) {
        check_reach(item, w.faults);
    }
    if (is_shown(item)) {
        if (is_text(item)) {
            check_text(item, w.faults);
            if (!shown_text(item).isEmpty()) {
                w.texts << item;
                // An elision of the program's own text leaves it unread; any
                // other shows whole in a tool tip.
                if (item->property("truncated").toBool() &&
                    ((w.rules->ours && w.rules->ours(shown_text(item))) || !has_tool_tip(item))) {
                    w.faults << QStringLiteral("elided: %1 needs %2 px, has %3%4")
                                    .arg(describe(item))
                                    .arg(std::ceil(item->implicitWidth()))
                                    .arg(item->width())
                                    .arg(has_tool_tip(item) ? QString() : QStringLiteral(", without a tool tip"));
                }
                check_language(item, describe(item), shown_text(item), w);
            }
        }
        if (is_positioner(item)) {
            check_positioner(item, w.faults);
        }

        if (auto* chart = qobject_cast<const WndChartBase*>(item)) {
            w.painted.append({chart, chart->drawn_texts()});
        }
        if (auto* isotherm = qobject_cast<const WndIRIsotherm*>(item)) {
            QVector<WndChartBase::DrawnText> labels;
            for (const WndIRIsotherm::AxisLabel& label : isotherm->axis_labels()) {
                labels.append({label.rect, label.text});
            }
            w.painted.append({isotherm, labels});
        }
        if (item->metaObject()->indexOfProperty("track") >= 0 &&
            qobject_cast<const QQuickItem*>(item->property("flick").value<QObject*>()) != nullptr) {
            w.bars << item;
        }
    }
    const QList<QQuickItem*> children = item->childItems();
    for (const QQuickItem* child : children) {
        walk(child, w);
    }
}

}  // namespace

QStringList find_text_faults(QQuickItem* root, const TextRules& rules)
{
    Walk w;
    w.rules = &rules;
    if (root != nullptr) {
        walk(root, w);
    }
    for (const auto& item : qAsConst(w.painted)) {
        check_painted(item.first, item.second, w);
    }
    for (const QQuickItem* bar : qAsConst(w.bars)) {
        check_bar(bar, w);
    }
    w.faults.removeDuplicates();
    return w.faults;
}

}  // namespace roadtest
