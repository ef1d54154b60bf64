// Palette bar, logo, caption box and national-grid parameter panel of
// exported pictures.
#include "paint_renderer.h"

#include "palette_band.h"
#include "temperature_label.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QPicture>
#include <QTextCodec>

#include <algorithm>
#include <cstdio>

namespace markpen::detail {

namespace {

// Translucent dark grey (alpha 150 of 255) filled behind every panel box and the palette strip, so
// that the white text and outlines stay readable over any picture.
const QColor kPanelFill(49, 49, 49, 150);

// The captions are kept as the GB18030 bytes they were written in.
const char kEmissivity[] = "\xb7\xf8\xc9\xe4\xc2\xca\xa3\xba";                   // 辐射率：
// The short captions are used for pictures at most 320 pixels wide and the long ones above that;
// each caption after the first starts with a space, which separates it from the value before it.
const char kDistanceShort[] = "\x20\xbe\xe0\xc0\xeb\xa3\xba";                    // " 距离："
const char kDistanceLong[] = "\x20\xc5\xc4\xc9\xe3\xbe\xe0\xc0\xeb\xa3\xba";     // " 拍摄距离："
const char kAmbientShort[] = "\x20\xbb\xb7\xce\xc2\xa3\xba";                     // " 环温："
const char kAmbientLong[] = "\x20\xbb\xb7\xbe\xb3\xce\xc2\xb6\xc8\xa3\xba";      // " 环境温度："
const char kCelsius[] = "\xa1\xe6";                                              // ℃
// The family name of the palette bar's font; it goes through gb18030 like the captions before a
// QFont is built from it.
const char kBarFamily[] = "\xce\xa2\xc8\xed\xd1\xc5\xba\xda";                    // 微软雅黑

// The codec is looked up once, on the first call. A Qt build without a GB18030 codec yields empty
// strings, so the captions drop out instead of failing.
QString gb18030(const char* bytes)
{
    static QTextCodec* const codec = QTextCodec::codecForName("GB18030");
    return codec != nullptr ? codec->toUnicode(bytes) : QString();
}

// Formats into a fixed 64-byte buffer; snprintf truncates anything longer and always terminates
// it. The "%.2f" and "%.1f" formats used here stay well inside that.
QString printf_text(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromUtf8(text);
}

// The bar's ends read as the program's bar reads them: rounded, whole degrees
// above 100, and marked beyond the measuring range where clamped there.
QString bar_value(float value, float low, float high)
{
    // The range goes through unchanged; callers pass low 1 and high 0, an empty range, when the
    // document knows no measuring range.
    return QString::fromStdString(vy::temperature_reading(value, low, high, vy::WholeDegrees::above_hundred));
}

// The bar font made smaller until the text fits its box (a text beyond the
// range is wider than a number).
QFont fitted_bar_font(QFont font, const QString& text, int width)
{
    // Shrinks one point per pass, but never below 6 points, so a text that is still too wide at 6
    // points is drawn at 6 points and may overflow its box.
    while (font.pointSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > width) {
        font.setPointSize(font.pointSize() - 1);
    }
    return font;
}

// The last pixel column inside the box, the same as QRect::right(); for example, left 10 and width
// 120 give 129.
int right_of(const QRect& box)
{
    return box.left() + box.width() - 1;
}

}  // namespace

// Draws nothing, silently, for a null image, no frame source, missing fonts, or a painter that
// cannot begin on the image.
void PaintRenderer::draw_info_panel(QImage& target, bool window_flag, const std::string& time,
                                    const std::string& caption, bool grid)
{
    if (target.isNull() || !frame_ || !fonts_available()) {
        return;
    }
    QPainter painter;
    if (!painter.begin(&target)) {
        return;
    }
    // The drawing itself lives in draw_panel_items so that panel_boxes can replay exactly the same
    // steps and measure the same boxes.
    draw_panel_items(painter, target, window_flag, time, caption, grid);
    painter.end();
}

void PaintRenderer::draw_panel_items(QPainter& painter, const QImage& target, bool window_flag,
                                     const std::string& time, const std::string& caption, bool grid)
{
    // The bar and logo are always attempted. The grid panel draws its own caption box, so
    // draw_caption_box is only used when grid is off.
    draw_palette_bar(painter, target, window_flag);
    draw_logo(painter, target);
    if (grid) {
        draw_grid_panel(painter, target, time, caption);
    } else {
        draw_caption_box(painter, caption);
    }
}

// Returns the outlines of everything the panel would draw for these arguments, each grown by one
// pixel, without touching target; it is empty under the same conditions in which draw_info_panel
// draws nothing.
std::vector<QRect> PaintRenderer::panel_boxes(const QImage& target, bool window_flag, const std::string& time,
                                              const std::string& caption, bool grid)
{
    std::vector<QRect> boxes;
    if (target.isNull() || !frame_ || !fonts_available()) {
        return boxes;
    }
    // The panel is drawn into a recording only, to learn where it goes.
    std::vector<DrawnItem> drawn;
    // The current sink is saved and restored afterwards, so an outer recording keeps working.
    // recording_ stops note from adding these measuring items to drawn_.
    std::vector<DrawnItem>* const kept = sink_;
    sink_ = &drawn;
    recording_ = true;
    // Painting into a QPicture only records the commands, so nothing reaches the target image
    // while the boxes are measured.
    QPicture scratch;
    QPainter painter;
    if (painter.begin(&scratch)) {
        draw_panel_items(painter, target, window_flag, time, caption, grid);
        painter.end();
    }
    sink_ = kept;
    recording_ = false;
    for (const DrawnItem& item : drawn) {
        // Outlines are drawn one pixel outside the boxes.
        boxes.push_back(item.box.adjusted(-1, -1, 1, 1));
    }
    return boxes;
}

void PaintRenderer::draw_palette_bar(QPainter& painter, const QImage& target, bool window_flag)
{
    // PAL_IRON is only the initial value: when the document reports no palette, no bar is drawn at
    // all.
    PALETTE palette = PAL_IRON;
    if (!frame_->get_palette(palette)) {
        return;
    }
    // These defaults stay in force when the imaging range is unknown. Each end is converted on its
    // own, so one failed conversion keeps only that end's default.
    float low = 5.0f, high = 20.0f;
    uint16_t low_ad = 0, high_ad = 0;
    if (frame_->get_imaging_range(low_ad, high_ad)) {
        float t = 0;
        if (frame_->get_temp_from_ad(low_ad, t)) low = t;
        if (frame_->get_temp_from_ad(high_ad, t)) high = t;
    }
    // The size class follows the target's width when window_flag is set, and otherwise the source
    // image's width; any width above 320 takes the larger font, strip and boxes.
    const int chooser = window_flag ? target.width() : source_.width();
    const bool large = chooser > 320;
    const int point_size = large ? 11 : 9;
    const int strip_width = large ? 16 : 12;
    const int box_width = large ? 50 : 35;
    const int box_height = large ? 25 : 20;
    const int tw = target.width(), th = target.height();

    // The high box sits 5 pixels from the top-right corner, the strip is right-aligned under it
    // after a 5-pixel gap, and the low box follows the strip. For example, a small 240-high target
    // gives a strip at y 30 that is 180 high and a low box at y 215 to 234, leaving 5 pixels
    // below.
    const QRect high_box(tw - box_width - 5, 5, box_width, box_height);
    const QRect strip(high_box.x() + high_box.width() - strip_width, high_box.y() + box_height + 5,
                      strip_width, th - (2 * box_height + 20));
    const QRect low_box(high_box.x(), strip.y() + strip.height() + 5, box_width, box_height);

    const QFont kept = painter.font();
    QFont font(gb18030(kBarFamily));
    // Weight 75 is Qt's bold weight.
    font.setWeight(75);
    font.setPointSize(point_size);
    // Low 1 with high 0 marks "no range". The values are set again on failure because a failed
    // call may have written part of them.
    float range_low = 1.0f, range_high = 0.0f;
    if (!frame_->get_measuring_range(range_low, range_high)) {
        range_low = 1.0f;
        range_high = 0.0f;
    }
    const QString high_text = bar_value(high, range_low, range_high);
    const QString low_text = bar_value(low, range_low, range_high);
    painter.setPen(Qt::white);
    // Each end text is fitted separately, to the box width less 6 pixels of margin, so a long
    // beyond-range text shrinks only its own box's font.
    painter.setFont(fitted_bar_font(font, high_text, box_width - 6));
    painter.fillRect(high_box, kPanelFill);
    painter.drawRect(high_box);
    painter.drawText(high_box, Qt::AlignCenter, high_text);
    // The band lies where the program's bar draws it: between the imaging
    // range's ends in a strip standing for the scene's widened levels.
    QRect band = strip;
    uint16_t x = 0, y = 0, coldest = 0, hottest = 0;
    float t = 0.0f;
    // The band is computed only for a non-empty imaging range with both frame extremes known;
    // otherwise it fills the whole strip and no backing is painted. The strip's level range is
    // widened to include both imaging ends, so their positions fall within it.
    if (high_ad > low_ad && frame_->get_min_temp(x, y, coldest, t) && frame_->get_max_temp(x, y, hottest, t)) {
        int min_range = 0, max_range = 0;
        vy::palette_strip_range(coldest, hottest, min_range, max_range);
        min_range = std::min<int>(min_range, low_ad);
        max_range = std::max<int>(max_range, high_ad);
        int top = 0, rows = 0;
        vy::palette_band_rows(vy::palette_position(low_ad, min_range, max_range),
                              vy::palette_position(high_ad, min_range, max_range), strip.height(), top, rows);
        band = QRect(strip.left(), strip.top() + top, strip.width(), rows);
        // Backing for the whole strip; it shows above and below the band wherever the band does
        // not reach.
        painter.fillRect(strip, kPanelFill);
    }
    // drawImage stretches the one-pixel-wide column across the band's width.
    const QImage picture = painted_strip(palette, low_ad, high_ad, band.height());
    if (!picture.isNull()) {
        painter.drawImage(band, picture);
    }
    // The outline runs one pixel outside the band on every side.
    painter.drawRect(band.left() - 1, band.top() - 1, band.width() + 1, band.height() + 1);
    painter.setFont(fitted_bar_font(font, low_text, box_width - 6));
    painter.fillRect(low_box, kPanelFill);
    painter.drawRect(low_box);
    painter.drawText(low_box, Qt::AlignCenter, low_text);
    painter.setFont(kept);
    // The strip item carries the bar's point size as its text; the band item carries no text.
    note("high", high_text, high_box);
    note("strip", QString::number(point_size), strip);
    note("band", QString(), band);
    note("low", low_text, low_box);
}

// Builds one pixel column whose top row has high_ad's colour and whose bottom row has low_ad's,
// interpolated in integers. For example, low 1000, high 2000 and 5 rows give 2000, 1750, 1500,
// 1250, 1000. Fewer than 2 rows would divide by zero, so those cases, an empty range and a failed
// colour lookup all fall back to palette_strip.
QImage PaintRenderer::painted_strip(PALETTE palette, uint16_t low_ad, uint16_t high_ad, int rows)
{
    if (rows < 2 || high_ad <= low_ad) {
        return palette_strip(palette);
    }
    std::vector<uint16_t> ads(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        ads[static_cast<size_t>(i)] = static_cast<uint16_t>(high_ad - (high_ad - low_ad) * i / (rows - 1));
    }
    std::vector<uint32_t> colours(ads.size());
    if (!frame_->get_colours_of_ad(ads.data(), static_cast<uint32_t>(rows), colours.data())) {
        return palette_strip(palette);
    }
    // Format_RGB32 ignores the alpha byte, so the 0xFFRRGGBB colours can be set as they come.
    QImage strip(1, rows, QImage::Format_RGB32);
    for (int i = 0; i < rows; ++i) {
        strip.setPixel(0, i, colours[static_cast<size_t>(i)]);
    }
    return strip;
}

void PaintRenderer::draw_logo(QPainter& painter, const QImage& target)
{
    const QImage picture = logo();
    if (picture.isNull()) {
        return;
    }
    // Bottom-left corner, 5 pixels in from the left and bottom edges.
    const QPoint corner(5, target.height() - picture.height() - 5);
    painter.drawImage(corner, picture);
    note("logo", QString(), QRect(corner, picture.size()));
}

// An empty caption draws nothing. Otherwise a 25-high box at (5, 5) is drawn, 10 pixels wider than
// the text in a 12-pixel font, and the painter's pen and font are restored afterwards.
void PaintRenderer::draw_caption_box(QPainter& painter, const std::string& caption)
{
    if (caption.empty()) {
        return;
    }
    const QString text = from_local_8bit(caption);
    const QPen kept_pen = painter.pen();
    const QFont kept_font = painter.font();
    QFont font = kept_font;
    font.setPixelSize(12);
    painter.setFont(font);
    const QRect box(5, 5, QFontMetrics(font).horizontalAdvance(text) + 10, 25);
    painter.setPen(Qt::white);
    painter.fillRect(box, kPanelFill);
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.setPen(kept_pen);
    painter.setFont(kept_font);
    note("caption", text, box);
}

void PaintRenderer::draw_grid_panel(QPainter& painter, const QImage& target,
                                    const std::string& time, const std::string& caption)
{
    const int h = target.height();
    const int w = target.width();
    const QImage picture = logo();
    // The logo's width; 0 without a logo, so the bottom parameter box then starts at the left
    // margin.
    const int l = picture.isNull() ? 0 : picture.width();
    const QString text = from_local_8bit(caption);
    const QFont kept = painter.font();
    QFont font = kept;
    font.setPixelSize(12);
    painter.setFont(font);
    // A width of 0 means that no caption box is laid out or drawn.
    const int cw = text.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(text) + 10;
    // The time must read yyyyMMddhhmmss. Any other string gives an invalid QDateTime, whose date
    // text is then empty.
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(time.c_str()),
                                                 QStringLiteral("yyyyMMddhhmmss"));
    // The getters' results are not checked; a value whose getter fails stays 0.
    float e = 0, d = 0, a = 0;
    frame_->get_emiss(e);
    frame_->get_dist(d);
    frame_->get_env_temp(a);

    QRect params, date, cap;
    QString param_text, date_text;
    // Up to 240 pixels wide, the parameters run along the top and the date sits bottom right. From
    // 241 to 320, the parameters run along the bottom beside the logo and the date sits top right.
    if (w <= 320) {
        if (w > 240) {
            params = QRect(l + 10, h - 18, w - 20 - l, 16);
            date = QRect(right_of(params) - 119, 2, 120, 16);
        } else {
            params = QRect(10, 2, w - 20, 16);
            date = QRect(right_of(params) - 119, h - 18, 120, 16);
        }
        if (cw > 0) {
            // At 241 to 320 pixels wide, a caption at least as wide as the space left of the date
            // (date.x() less 10) goes to the top-left corner. Otherwise it is right-aligned to the
            // parameter box just under the top row. For example, width 300 with no logo puts the
            // date at x 170, so a caption of 160 pixels or more goes top left.
            cap = (w > 240 && cw >= date.x() - 10) ? QRect(2, 2, cw, 16)
                                                    : QRect(right_of(params) - cw, 20, cw, 16);
        }
        // Small offsets nudge each value up before formatting. Emissivity 0.947 prints as 0.95.
        // The distance is truncated after adding 0.3, so 2.7 gives 3 but 2.6 gives 2. Ambient
        // 21.97 prints as 22.0.
        param_text = gb18030(kEmissivity) + printf_text("%.2f", e + 0.003) +
                     gb18030(kDistanceShort) + QString::number(static_cast<int>(d + 0.3)) + "m" +
                     gb18030(kAmbientShort) + printf_text("%.1f", a + 0.03) + gb18030(kCelsius);
        date_text = when.toString(QStringLiteral("yyyy/MM/dd hh:mm"));
    } else {
        // Above 320 pixels the row starts beside the logo, 20 pixels above the bottom, and keeps
        // 70 pixels clear at the right; from 321 to 639 the date goes top right, ending where this
        // row ends.
        const QRect base(l + 10, h - 20, w - 70 - l, 15);
        if (w < 640) {
            params = base;
            date = QRect(right_of(base) - 180, 5, 180, 15);
        } else {
            // From 640 up, the parameters take two thirds of the row and the date the rest. For
            // example, width 800 with no logo gives parameters at x 10 to 489 and the date from
            // 489, 240 wide; the date box begins on the parameters' last column.
            params = QRect(base.left(), base.top(), 2 * base.width() / 3, 15);
            date = QRect(right_of(params), base.top(), right_of(base) - right_of(params), 15);
        }
        if (cw > 0) {
            cap = QRect(5, 5, cw, 16);
        }
        param_text = gb18030(kEmissivity) + printf_text("%.2f", e + 0.003) +
                     gb18030(kDistanceLong) + QString::number(static_cast<int>(d + 0.3)) + "m" +
                     gb18030(kAmbientLong) + printf_text("%.1f", a + 0.03) + gb18030(kCelsius);
        date_text = when.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    }
    // Every grid box is filled, outlined, given centred text and recorded in the same way.
    auto panel = [&](const char* kind, const QRect& box, const QString& content) {
        painter.fillRect(box, kPanelFill);
        painter.drawRect(box);
        painter.drawText(box, Qt::AlignCenter, content);
        note(kind, content, box);
    };
    panel("params", params, param_text);
    panel("date", date, date_text);
    if (cw > 0) {
        panel("caption", cap, text);
    }
    // Only the font is restored; this function never changes the pen.
    painter.setFont(kept);
}

}  // namespace markpen::detail
