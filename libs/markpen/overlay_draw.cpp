// Analysis objects, labels, cursor temperatures, extremes and temperature
// marks drawn over the composed picture.
#include "label_layout.h"
#include "paint_renderer.h"
#include "text_widths.h"

#include "basekit.h"
#include "label_font.h"
#include "temperature_label.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace markpen::detail {

namespace {

// Colours are stored with red in the low byte, the order the raster drawer takes; pen_colour swaps
// them for Qt.
constexpr uint32_t kOverlayColour = 0x0000FFFF;  // yellow on screen
constexpr uint32_t kHotColour = 0x000000FF;      // red
constexpr uint32_t kColdColour = 0x00FF0000;     // blue
// The same radius sizes both the drawn circles and their keep-clear boxes in mark_boxes, so the
// two stay in agreement.
constexpr int kMarkRadius = 10;
// The order in which objects are visited, which is also the order in which their labels claim
// places in the layout.
constexpr AnaType kTypes[] = {ANA_POINT, ANA_LINE, ANA_ELLIPSE, ANA_RECT, ANA_POLYGON, ANA_POLYLINE};

// Wraps the image's own pixel buffer, so the raster drawing writes straight into the picture. The
// target always claims 32 bits per pixel, so callers must pass a 32-bit image, and sizes are cut
// to 16 bits.
RasterTarget target_of(QImage& picture)
{
    RasterTarget target;
    target.pixels = reinterpret_cast<uint32_t*>(picture.bits());
    target.bits_per_pixel = 32;
    target.width = static_cast<uint16_t>(picture.width());
    target.height = static_cast<uint16_t>(picture.height());
    target.line_width = 1;
    return target;
}

// Forces full opacity and swaps red and blue into Qt's 0xAARRGGBB order.
QColor pen_colour(uint32_t stored)
{
    return QColor::fromRgb(0xff000000u | swap_red_blue(stored));
}

}  // namespace

// Uses the same empty-range sentinel (low 1, high 0) as the palette bar when the document knows no
// measuring range.
QString PaintRenderer::temperature_text(const char* prefix, float t)
{
    float low = 1.0f, high = 0.0f;
    if (!frame_->get_measuring_range(low, high)) {
        low = 1.0f;
        high = 0.0f;
    }
    return QString::fromUtf8(prefix) + QString::fromStdString(vy::temperature_label(t, low, high));
}

// An item goes to the sink whenever one is set, and to drawn_ whenever no recording is running;
// outside a recording, with a sink set, it therefore lands in both.
void PaintRenderer::note(const char* kind, const QString& text, const QRect& box)
{
    if (sink_ != nullptr) {
        sink_->push_back({kind, text, box});
    }
    if (!recording_) {
        drawn_.push_back({kind, text, box});
    }
}

void PaintRenderer::set_corner_clear(uint16_t width, uint16_t height)
{
    // Packs the width into the upper 16 bits and the height into the lower 16; a zero in either
    // turns the clear area off. For example, 100 by 40 packs to 0x00640028.
    corner_clear_.store(width == 0 || height == 0 ? 0u : (uint32_t{width} << 16) | height);
}

void PaintRenderer::set_top_corner_clear(uint16_t width, uint16_t height)
{
    top_corner_clear_.store(width == 0 || height == 0 ? 0u : (uint32_t{width} << 16) | height);
}

std::vector<DrawnItem> PaintRenderer::drawn_items()
{
    VyLockGuard guard(lock_);
    // Copies the drawn items under the lock; when the lock cannot be taken, it returns an empty
    // list.
    return guard ? drawn_ : std::vector<DrawnItem>();
}

// Visits every shown object of each type, in kTypes order, passing its index within its type and
// the colour to draw it in. Objects whose text or visibility cannot be read are skipped, and the
// warning count is read once per pass.
void PaintRenderer::for_each_shown(const ShownVisitor& visit)
{
    uint32_t warnings = 0;
    if (!frame_->get_warning_count(warnings)) {
        warnings = 0;
    }
    for (AnaType type : kTypes) {
        int32_t count = 0;
        if (!frame_->get_anas_count(type, count)) {
            continue;
        }
        for (int32_t i = 0; i < count; ++i) {
            std::string text;
            uint32_t colour = 0;
            if (frame_->get_ana(type, i, text) && uses_colour(text, warnings, colour)) {
                visit(type, i, text, colour);
            }
        }
    }
}

bool PaintRenderer::uses_colour(const std::string& text, uint32_t warning_count, uint32_t& colour)
{
    bool show = false;
    if (!frame_->ana_is_show(text, show) || !show) {
        return false;
    }
    bool warning = false;
    if (!frame_->ana_get_warning(text, warning)) {
        warning = false;
    }
    colour = 0;
    // An object in warning blinks: warning colour on even counts.
    if (warning && warning_count % 2 == 0) {
        frame_->ana_get_warning_line_clr(text, colour);
    } else {
        frame_->ana_get_line_clr(text, colour);
    }
    return true;
}

// Returns empty for an unknown type, unparseable nodes or a failed format. It returns the text
// unchanged when nothing is to be scaled and no rotation is set. Otherwise each node is rotated,
// then mapped into window coordinates when scale is set.
std::string PaintRenderer::to_view(const std::string& text, bool scale) const
{
    AnaType type;
    NodeList nodes;
    if (text.empty() || vy_parse_ana_type_of_char(text[0], &type) != 0 ||
        !parse_ana_nodes(text, nodes)) {
        return std::string();
    }
    if (!scale && rotation_.load() == ROTATION_UNSET) {
        return text;
    }
    for (tagVYPoint& node : nodes) {
        rotate_point(node.x, node.y);
        if (scale) {
            int32_t x = node.x, y = node.y;
            to_window(x, y);
            node.x = static_cast<uint16_t>(x);
            node.y = static_cast<uint16_t>(y);
        }
    }
    char buffer[VY_ANA_STR_CAPACITY];
    int length = sizeof buffer;
    if (vy_format_ana_str(type, nodes.data(), static_cast<int>(nodes.size()), buffer, &length) != 0) {
        return std::string();
    }
    // strnlen bounds the read even if the formatter left no terminator in the buffer.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// Each shown object is drawn with its nodes marked when selected, then its cursor tick, then its
// own extremes. The overlay object follows in yellow without nodes, and the frame's extremes come
// last, so they lie on top of everything.
void PaintRenderer::draw_shapes(QImage& target, bool scale)
{
    if (!frame_ || target.isNull()) {
        return;
    }
    RasterTarget raster = target_of(target);
    for_each_shown([&](AnaType, int32_t, const std::string& text, uint32_t colour) {
        bool selected = false;
        raster.show_nodes = frame_->ana_has_select(text, selected) && selected;
        raster.colour = colour;
        const std::string view = to_view(text, scale);
        if (view.empty() || !draw_anas(view, raster)) {
            raster.colour = swap_red_blue(colour);
        }
        draw_cursor_tick(text, raster, scale);
        draw_object_extremes(text, raster, scale);
    });
    if (!overlay_ana_.empty()) {
        raster.show_nodes = 0;
        raster.colour = kOverlayColour;
        const std::string view = to_view(overlay_ana_, scale);
        if (!view.empty()) {
            draw_anas(view, raster);
        }
    }
    raster.show_nodes = 0;
    draw_frame_extremes(raster, scale);
}

// Succeeds only for a shown cursor with a readable temperature on an object with exactly two
// nodes. The cursor point is only scaled, while the two nodes are rotated and then scaled.
bool PaintRenderer::cursor_view(const std::string& text, bool scale, CursorView& view)
{
    bool show = false;
    uint16_t ux = 0, uy = 0;
    if (!frame_->ana_is_show_cursor(text, show) || !show ||
        !frame_->ana_get_temperature_of_cursor(text, ux, uy, view.t)) {
        return false;
    }
    // The cursor comes in display orientation already: scaled, not rotated.
    view.cx = ux;
    view.cy = uy;
    scaled(view.cx, view.cy, scale);
    NodeList nodes;
    if (!parse_ana_nodes(text, nodes) || nodes.size() != 2) {
        return false;
    }
    for (int n = 0; n < 2; ++n) {
        view.x[n] = nodes[n].x;
        view.y[n] = nodes[n].y;
        rotate_point(view.x[n], view.y[n]);
        scaled(view.x[n], view.y[n], scale);
    }
    return true;
}

void PaintRenderer::draw_cursor_tick(const std::string& text, RasterTarget& target, bool scale)
{
    CursorView view;
    if (!cursor_view(text, scale, view)) {
        return;
    }
    const double k = view.y[0] != view.y[1]
                         ? static_cast<double>(view.x[0] - view.x[1]) / (view.y[1] - view.y[0])
                         : 999999.0;
    // Nine pixels, stepping along whichever axis changes faster, so that the tick has no gaps.
    for (int i = -4; i <= 4; ++i) {
        int32_t x, y;
        if (k >= -1 && k <= 1) {
            x = view.cx + i;
            y = static_cast<int32_t>(i * k + view.cy + 0.05);
        } else {
            x = static_cast<int32_t>(i / k + view.cx + 0.05);
            y = view.cy + i;
        }
        put_pixel(target, x, y);
    }
}

void PaintRenderer::draw_extreme_mark(uint16_t x, uint16_t y, bool hot, RasterTarget& target,
                                      bool scale)
{
    // Extremes come in display orientation already: scaled, not rotated.
    int32_t px = x, py = y;
    scaled(px, py, scale);
    // Hot marks are red triangles below the point and cold marks blue triangles above it. The
    // target's colour is left changed; callers set it again before their next drawing.
    target.colour = hot ? kHotColour : kColdColour;
    if (hot) {
        draw_triangle_below(px, py, target);
    } else {
        draw_triangle_above(px, py, target);
    }
}

void PaintRenderer::draw_object_extremes(const std::string& text, RasterTarget& target, bool scale)
{
    bool show_max = false, show_min = false;
    uint16_t x = 0, y = 0, ad = 0;
    float t = 0;
    if (frame_->ana_is_show_max(text, show_max) && show_max &&
        frame_->ana_get_max_temp(text, x, y, ad, t)) {
        draw_extreme_mark(x, y, true, target, scale);
    }
    if (frame_->ana_is_show_min(text, show_min) && show_min &&
        frame_->ana_get_min_temp(text, x, y, ad, t)) {
        draw_extreme_mark(x, y, false, target, scale);
    }
}

void PaintRenderer::draw_frame_extremes(RasterTarget& target, bool scale)
{
    bool show_max = false, show_min = false;
    uint16_t x = 0, y = 0, ad = 0;
    float t = 0;
    if (frame_->is_show_max(show_max) && show_max && frame_->get_max_temp(x, y, ad, t)) {
        draw_extreme_mark(x, y, true, target, scale);
    }
    if (frame_->is_show_min(show_min) && show_min && frame_->get_min_temp(x, y, ad, t)) {
        draw_extreme_mark(x, y, false, target, scale);
    }
}

// Everything happens under the lock. The window is recomposed only when it is behind, then
// settled, and the shapes are drawn before the texts so that the texts lie over them.
bool PaintRenderer::render_all(bool scale)
{
    VyLockGuard guard(lock_);
    if (!guard || !ensure_window()) {
        return false;
    }
    if (window_behind_) {
        compose(window_, window_blank_);
        window_behind_ = false;
    }
    settle(window_, window_blank_);
    draw_shapes(window_, scale);
    draw_texts(window_, scale);
    window_overlays_ = true;
    return true;
}

void PaintRenderer::draw_texts(QImage& target, bool scale, const std::vector<QRect>& keep_clear)
{
    if (!frame_ || target.isNull() || !fonts_available()) {
        return;
    }
    QPainter painter;
    if (!painter.begin(&target)) {
        return;
    }
    // Every text over the picture is placed by one layout: the extremes'
    // and cursors' texts first, so that they stay beside their marks, then
    // the labels around them; no text covers a mark.
    std::vector<OverlayText> texts = extreme_texts(painter.font(), scale);
    const QFont font = drawn_label_font(scale);
    add_object_texts(font, scale, texts);
    std::vector<QRect> clear = keep_clear;
    // The keep-clear areas are the caller's boxes, the bottom-left and top-left corner areas when
    // set, and every mark's box.
    const uint32_t corner = corner_clear_.load();
    if (corner != 0) {
        const int height = static_cast<int>(corner & 0xffffu);
        // The bottom-left area, for example 100 by 40 on a picture 240 high, becomes QRect(0, 200,
        // 100, 40).
        clear.emplace_back(0, target.height() - height, static_cast<int>(corner >> 16), height);
    }
    const uint32_t top = top_corner_clear_.load();
    if (top != 0) {
        clear.emplace_back(0, 0, static_cast<int>(top >> 16), static_cast<int>(top & 0xffffu));
    }
    const std::vector<QRect> marks = mark_boxes(target.size(), scale);
    clear.insert(clear.end(), marks.begin(), marks.end());
    std::vector<QRect> wanted;
    wanted.reserve(texts.size());
    // The wanted boxes go in the order in which texts were gathered: extremes, then cursor
    // temperatures, then labels. Earlier texts take their places first.
    for (const OverlayText& t : texts) wanted.push_back(t.box);
    const std::vector<QRect> boxes = place_labels(wanted, target.size(), clear);
    // The painter's starting font, used for the backdrop texts (the extremes) and restored at the
    // end; the other texts use the label font.
    const QFont plain = painter.font();
    for (size_t i = 0; i < texts.size(); ++i) {
        const QRect& box = boxes[i];
        // A text with no clear place is left out; the panels list its values.
        if (box.isEmpty()) continue;
        const OverlayText& t = texts[i];
        painter.setFont(t.backdrop ? plain : font);
        painter.setPen(t.pen);
        if (t.backdrop) {
            // Backdrop texts get a translucent dark fill and a baseline 2 pixels above the box's
            // bottom, shifted right by the ink's lead.
            painter.fillRect(box, QColor(10, 10, 10, 100));
            painter.drawText(QPoint(box.left() + t.lead, box.top() + box.height() - 2), t.text);
        } else {
            // TextDontClip keeps ink that reaches past the measured box from being cut off.
            painter.drawText(box.adjusted(t.lead, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, t.text);
        }
        note(t.kind, t.text, box);
    }
    painter.setFont(plain);
    // Temperature marks are drawn last and outside the layout; mark_boxes has already kept their
    // circles clear of the texts.
    draw_temp_marks(painter, scale);
    painter.end();
}

QFont PaintRenderer::drawn_label_font(bool scale) const
{
    // Unscaled drawing uses the default label font; scaled drawing sizes it by the smaller of the
    // two axis scales.
    if (!scale) {
        return vy::label_font();
    }
    const Geometry g = geometry();
    return vy::label_font(std::min(g.scale_x, g.scale_y));
}

// Cursor texts go straight into texts, while labels are gathered separately and appended at the
// end, so every cursor text is placed before any label.
void PaintRenderer::add_object_texts(const QFont& font, bool scale, std::vector<OverlayText>& texts)
{
    const QFontMetrics metrics(font);
    const QString font_key = font.key();
    const int line_height = metrics.height();
    std::vector<OverlayText> labels;
    for_each_shown([&](AnaType type, int32_t i, const std::string& text, uint32_t colour) {
        const QColor pen = pen_colour(colour);
        OverlayText cursor;
        if (cursor_text(text, font_key, metrics, scale, cursor)) {
            cursor.pen = pen;
            texts.push_back(cursor);
        }
        std::string alias;
        if (!frame_->ana_get_alias(text, alias) || alias.empty()) {
            char buffer[32] = {0};
            int length = sizeof buffer;
            // Without an alias, the object gets a name formed from its type and its 1-based number
            // within that type.
            if (vy_format_ana_index(type, i + 1, buffer, &length) == 0) {
                alias.assign(buffer, strnlen(buffer, sizeof buffer));
            }
        }
        std::string temperatures;
        if (frame_->ana_get_temp_text(text, temperatures)) {
            alias += temperatures;
        }
        QString label = from_local_8bit(alias);
        int32_t ax = 0, ay = 0, side = 0, dx = 0, dy = 0;
        if (!frame_->get_text_loc(text, ax, ay, side, dx, dy)) {
            // An object without a text location gets no label, although its cursor text has
            // already been added.
            return;
        }
        rotate_point(ax, ay);
        scaled(ax, ay, scale);
        if (type == ANA_RECT || type == ANA_ELLIPSE) {
            if (side == 0) {
                label.prepend(QStringLiteral("<-"));
            } else if (side == 1) {
                label.append(QStringLiteral("->"));
            }
        }
        const vy::TextWidths::Extent ink = vy::TextWidths::shared().extent(font_key, metrics, label);
        const int tw = ink.width;
        // Side 1 right-aligns the label to the anchor. For example, anchor x 100, dx 5 and width
        // 40 give left 65 on side 1 and left 105 otherwise.
        labels.push_back({"label", label, QRect(ax + dx - (side == 1 ? tw : 0), ay + dy, tw, line_height), pen,
                          false, ink.lead});
    });
    texts.insert(texts.end(), std::make_move_iterator(labels.begin()), std::make_move_iterator(labels.end()));
}

bool PaintRenderer::cursor_text(const std::string& text, const QString& font_key, const QFontMetrics& metrics,
                                bool scale, OverlayText& out)
{
    bool show_temp = false;
    CursorView view;
    if (!frame_->ana_is_show_cursor_temp(text, show_temp) || !show_temp || !cursor_view(text, scale, view)) {
        return false;
    }
    // A horizontal object line gives k 1.0, which puts the text below the cursor.
    const double k = view.y[0] != view.y[1]
                         ? static_cast<double>(view.x[0] - view.x[1]) / (view.y[1] - view.y[0])
                         : 1.0;
    out.kind = "cursor";
    out.text = temperature_text("", view.t);
    const vy::TextWidths::Extent ink = vy::TextWidths::shared().extent(font_key, metrics, out.text);
    // Beside the cursor on the side the object leaves free; the layout
    // keeps it inside the picture.
    out.box = QRect(view.cx + 10, k > 0 ? view.cy + 10 : view.cy - 15, ink.width, metrics.height());
    out.lead = ink.lead;
    out.backdrop = false;
    return true;
}

std::vector<PaintRenderer::OverlayText> PaintRenderer::extreme_texts(const QFont& font, bool scale)
{
    std::vector<OverlayText> texts;
    bool show_max = false, show_min = false;
    // The flags are read once for both texts; a failed read leaves the flag false, and that text
    // is then left out.
    frame_->is_show_max(show_max);
    frame_->is_show_min(show_min);
    const QFontMetrics metrics(font);
    const int fh = metrics.height();
    auto add = [&](const char* kind, const char* prefix, int above, uint16_t x, uint16_t y, float t) {
        const QString text = temperature_text(prefix, t);
        int32_t px = x, py = y;
        scaled(px, py, scale);
        // Above its mark, a little to the left.
        const int baseline = std::max(fh, py - above);
        const vy::TextWidths::Extent ink = vy::TextWidths::measure(metrics, text);
        // The box starts 15 pixels left of the mark, but never left of 0.
        texts.push_back({kind, text, QRect(std::max(0, px - 15), baseline - fh + 2, ink.width, fh),
                         QColor(255, 255, 255), true, ink.lead});
    };
    uint16_t x = 0, y = 0, ad = 0;
    float t = 0;
    if (show_max && frame_->get_max_temp(x, y, ad, t)) {
        add("max", "Max:", 10, x, y, t);
    }
    if (show_min && frame_->get_min_temp(x, y, ad, t)) {
        add("min", "Min:", 20, x, y, t);
    }
    return texts;
}

std::vector<QRect> PaintRenderer::mark_boxes(const QSize& size, bool scale)
{
    std::vector<QRect> boxes;
    int32_t count = 0;
    if (frame_->get_temp_mark_count(count)) {
        for (int32_t i = 0; i < count; ++i) {
            uint16_t ux = 0, uy = 0;
            float t = 0;
            if (frame_->get_temp_mark_info(i, ux, uy, t)) {
                int32_t x = ux, y = uy;
                scaled(x, y, scale);
                // The circle with its 3-pixel pen.
                boxes.emplace_back(x - kMarkRadius - 2, y - kMarkRadius - 2, 2 * kMarkRadius + 5, 2 * kMarkRadius + 5);
            }
        }
    }
    const auto triangle = [&](uint16_t x, uint16_t y, bool hot) {
        int32_t px = x, py = y;
        scaled(px, py, scale);
        int left = 0, top = 0, side = 0;
        triangle_box(px, py, hot, size.width(), size.height(), left, top, side);
        boxes.emplace_back(left, top, side, side);
    };
    const auto extremes = [&](const std::string& text) {
        bool show = false;
        uint16_t x = 0, y = 0, ad = 0;
        float t = 0;
        // An empty text selects the frame-wide extremes instead of an object's.
        const bool object = !text.empty();
        if ((object ? frame_->ana_is_show_max(text, show) : frame_->is_show_max(show)) && show &&
            (object ? frame_->ana_get_max_temp(text, x, y, ad, t) : frame_->get_max_temp(x, y, ad, t))) {
            triangle(x, y, true);
        }
        if ((object ? frame_->ana_is_show_min(text, show) : frame_->is_show_min(show)) && show &&
            (object ? frame_->ana_get_min_temp(text, x, y, ad, t) : frame_->get_min_temp(x, y, ad, t))) {
            triangle(x, y, false);
        }
    };
    extremes(std::string());
    for_each_shown([&](AnaType, int32_t, const std::string& text, uint32_t) {
        extremes(text);
        CursorView view;
        if (cursor_view(text, scale, view)) {
            // Nine pixels square, matching the cursor tick's reach of 4 pixels either side of the
            // cursor point.
            boxes.emplace_back(view.cx - 4, view.cy - 4, 9, 9);
        }
    });
    return boxes;
}

void PaintRenderer::draw_temp_marks(QPainter& painter, bool scale)
{
    int32_t count = 0;
    if (!frame_->get_temp_mark_count(count) || count < 1) {
        return;
    }
    const QPen kept = painter.pen();
    // A red circle with a 3-pixel pen, numbered from 1. Entries that cannot be read are skipped,
    // but the numbering still follows their index, and the painter's pen is restored at the end.
    painter.setPen(QPen(QColor(255, 0, 0), 3));
    for (int32_t i = 0; i < count; ++i) {
        uint16_t ux = 0, uy = 0;
        float t = 0;
        if (!frame_->get_temp_mark_info(i, ux, uy, t)) {
            continue;
        }
        int32_t x = ux, y = uy;
        scaled(x, y, scale);
        painter.drawEllipse(QPoint(x, y), kMarkRadius, kMarkRadius);
        const QRect box(x - 5, y - 5, 10, 10);
        const QString number = QString::number(i + 1);
        painter.drawText(box, Qt::AlignCenter, number);
        note("mark", number, box);
    }
    painter.setPen(kept);
}

}  // namespace markpen::detail
