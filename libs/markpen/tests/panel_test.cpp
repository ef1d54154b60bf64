#include "palette_tables.h"
#include "renderer_fixture.h"
#include "shape_raster.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

using namespace markpen::detail;
using namespace markpen::test;

namespace {

const DrawnItem* only(const RendererFixture& f, const char* kind)
{
    const auto found = f.items_of(kind);
    return found.size() == 1 ? found[0] : nullptr;
}

struct Panel : RendererFixture {
    explicit Panel(QSize size)
    {
        frame->bits.assign(static_cast<size_t>(size.width()) * size.height(), 0);
        EXPECT_TRUE(renderer->set_image_size(size.width(), size.height()));
        EXPECT_TRUE(renderer->refresh(true));
    }
    void draw(bool grid, const std::string& caption, const std::string& time = "20240506070809")
    {
        items.clear();
        renderer->draw_info_panel(const_cast<QImage&>(renderer->output_picture()), false, time,
                                  caption, grid);
    }
};

struct LogoFile {
    QTemporaryDir dir;
    explicit LogoFile(int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // No suffix: the format is taken from the content.
        EXPECT_TRUE(picture.save(dir.filePath("logo"), "PNG"));
        EXPECT_TRUE(set_logo(dir.filePath("logo")));
    }
    ~LogoFile() { clear_logo(); }
};

TEST(panel, palette_bar_boxes)
{
    struct Case {
        QSize size;
        QRect high, strip, low;
        const char* point_size;
    } cases[] = {
        {{640, 480}, {585, 5, 50, 25}, {619, 35, 16, 410}, {585, 450, 50, 25}, "11"},
        {{320, 240}, {280, 5, 35, 20}, {303, 30, 12, 180}, {280, 215, 35, 20}, "9"},
    };
    for (const Case& c : cases) {
        Panel p(c.size);
        p.draw(false, "");
        ASSERT_NE(only(p, "high"), nullptr);
        EXPECT_EQ(only(p, "high")->box, c.high);
        EXPECT_EQ(only(p, "high")->text, QString("106"));
        EXPECT_EQ(only(p, "strip")->box, c.strip);
        EXPECT_EQ(only(p, "strip")->text, QString(c.point_size));
        EXPECT_EQ(only(p, "low")->box, c.low);
        EXPECT_EQ(only(p, "low")->text, QString("21.3"));
        EXPECT_EQ(only(p, "caption"), nullptr);
    }
    Panel failing({640, 480});
    failing.frame->has_range = false;
    failing.draw(false, "");
    EXPECT_EQ(only(failing, "high")->text, QString("20.0"));
    EXPECT_EQ(only(failing, "low")->text, QString("5.0"));
    failing.frame->has_palette = false;
    failing.draw(false, "");
    EXPECT_EQ(only(failing, "high"), nullptr);
}

// The bar's ends read as the program's bar: rounded, whole degrees above
// 100, and marked where the imaging range reaches a limit of the measuring
// range, the marked text kept inside its box.
TEST(panel, palette_bar_ends_read_as_the_window_bar)
{
    struct Case {
        const char* name;
        float low, high;  // imaging range ends
        const char* low_text;
        const char* high_text;
    } cases[] = {
        {"inside", 21.34f, 105.8f, "21.3", "106"},
        {"at 100", 99.96f, 100.0f, "100.0", "100.0"},
        {"129.7", 30.0f, 129.7f, "30.0", "130"},
        {"beyond the top", 129.7f, 150.0f, "130", "> 150.0"},
        {"past the top", 99.94f, 180.0f, "99.9", "> 150.0"},
        {"below the bottom", -20.0f, 12.0f, "< -20.0", "12.0"},
        {"both", -25.0f, 151.0f, "< -20.0", "> 150.0"},
    };
    for (QSize size : {QSize(640, 480), QSize(320, 240)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.width()));
            Panel p(size);
            p.frame->range_low = -20.0f;
            p.frame->range_high = 150.0f;
            p.frame->temps = {{100, c.low}, {200, c.high}};
            p.draw(false, "");
            ASSERT_NE(only(p, "high"), nullptr);
            EXPECT_EQ(only(p, "high")->text, QString(c.high_text));
            EXPECT_EQ(only(p, "low")->text, QString(c.low_text));
            // The texts fit their boxes: nothing bright in the two columns
            // inside each side of the outline, where a cut text would reach.
            const QImage& output = p.renderer->output_picture();
            for (const char* kind : {"high", "low"}) {
                const QRect box = only(p, kind)->box;
                for (int y = box.top() + 2; y <= box.bottom() - 2; ++y) {
                    for (int x : {box.left() + 1, box.left() + 2, box.right() - 2, box.right() - 1}) {
                        ASSERT_LT(qGray(output.pixel(x, y)), 96) << kind << " " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(panel, strips_follow_palettor_colours)
{
    using namespace palettor::detail;
    for (int palette = 0; palette < PAL_COUNT; ++palette) {
        const QImage strip = palette_strip(palette);
        if (palette >= 10) {
            EXPECT_TRUE(strip.isNull());
            continue;
        }
        const int height = (palette == PAL_GRAY || palette == PAL_GRAY_REVERSED) ? 164 : 165;
        ASSERT_EQ(strip.size(), QSize(27, height)) << palette;
        int table = 0;
        bool reversed = false;
        ASSERT_TRUE(palette_source(palette, &table, &reversed));
        const uint32_t hot = kStoredPalettes[table][reversed ? 0 : kPaletteSize - 1];
        const uint32_t cold = kStoredPalettes[table][reversed ? kPaletteSize - 1 : 0];
        EXPECT_EQ(strip.pixel(13, 0) & 0xffffff, hot) << palette;
        EXPECT_EQ(strip.pixel(0, height - 1) & 0xffffff, cold) << palette;
    }
    // The bar's band shows the strip of the frame's palette.
    Panel p({640, 480});
    p.frame->palette = PAL_RAINBOW;
    p.draw(false, "");
    const QImage& output = p.renderer->output_picture();
    const DrawnItem* band = only(p, "band");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(pixel(output, 627, band->box.top()), palette_strip(PAL_RAINBOW).pixel(13, 0) & 0xffffff);
    EXPECT_EQ(pixel(output, 627, band->box.bottom()), palette_strip(PAL_RAINBOW).pixel(13, 164) & 0xffffff);
}

// The bar of a saved picture shows the colours the frame paints its ADs in,
// from the high end at the top to the low end at the bottom, however uneven
// the mapping; a frame that answers no colours keeps the palette's strip.
TEST(panel, strip_shows_the_colours_the_picture_is_painted_in)
{
    Panel p({640, 480});
    // ADs 100..200: the lowest fifth blue, the rest red.
    p.frame->colour_of = [](uint16_t ad) { return ad < 120 ? 0xFF0000FFu : 0xFFFF0000u; };
    p.draw(false, "");
    const DrawnItem* band = only(p, "band");
    ASSERT_NE(band, nullptr);
    const QImage& output = p.renderer->output_picture();
    const int x = band->box.center().x();
    const int top = band->box.top(), bottom = band->box.bottom(), rows = band->box.height();
    EXPECT_EQ(pixel(output, x, top), 0x00ff0000u);
    EXPECT_EQ(pixel(output, x, bottom), 0x000000ffu);
    EXPECT_EQ(pixel(output, x, top + rows * 3 / 4), 0x00ff0000u);
    EXPECT_EQ(pixel(output, x, top + rows * 17 / 20), 0x000000ffu);

    p.frame->colour_of = nullptr;
    p.draw(false, "");
    EXPECT_EQ(pixel(output, x, top), palette_strip(PAL_IRON).pixel(13, 0) & 0xffffff);
}

// The band lies where the program's bar draws it: between the imaging
// range's ends in a strip standing for the scene's levels widened by half
// their width on both sides, and as wide as a range past them.
TEST(panel, band_stands_where_the_range_lies_in_the_scene)
{
    const struct {
        uint16_t coldest, hottest, low, high;
        double top, bottom;  // fractions of the strip
    } cases[] = {
        {100, 200, 100, 200, 0.25, 0.75},  // the scene's own range
        {100, 200, 150, 200, 0.25, 0.50},  // narrowed from below
        {100, 200, 20, 400, 0.0, 1.0},     // past the scene on both sides
    };
    for (const auto& c : cases) {
        Panel p({640, 480});
        p.frame->min_ad = c.coldest;
        p.frame->max_ad = c.hottest;
        p.frame->low_ad = c.low;
        p.frame->high_ad = c.high;
        p.draw(false, "");
        const DrawnItem* strip = only(p, "strip");
        const DrawnItem* band = only(p, "band");
        ASSERT_TRUE(strip != nullptr && band != nullptr);
        const int rows = strip->box.height();
        EXPECT_NEAR(band->box.top() - strip->box.top(), c.top * rows, 1.5) << c.low << ".." << c.high;
        EXPECT_NEAR(band->box.bottom() + 1 - strip->box.top(), c.bottom * rows, 1.5) << c.low << ".." << c.high;
    }
}

TEST(panel, caption_box_and_logo)
{
    Panel p({640, 480});
    p.draw(false, "site 3");
    const DrawnItem* caption = only(p, "caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, QString("site 3"));
    EXPECT_EQ(caption->box.topLeft(), QPoint(5, 5));
    EXPECT_EQ(caption->box.height(), 25);
    EXPECT_GT(caption->box.width(), 10);
    EXPECT_EQ(only(p, "logo"), nullptr);

    LogoFile logo(60, 20);
    p.draw(false, "");
    ASSERT_NE(only(p, "logo"), nullptr);
    EXPECT_EQ(only(p, "logo")->box, QRect(5, 455, 60, 20));
    EXPECT_EQ(pixel(p.renderer->output_picture(), 5, 455), 0x00ff0000u);

    EXPECT_FALSE(set_logo(QStringLiteral("/nonexistent/logo.png")));
    p.draw(false, "");
    EXPECT_EQ(only(p, "logo"), nullptr);
    // A named pipe without a writer is refused at once, not waited on.
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(set_logo(pipe));
    // A picture of the program's resources, as the program hands its default
    // logo; a resource name that does not exist is refused.
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/images/clr_iron.png")));
    EXPECT_TRUE(set_logo(QStringLiteral(":/images/clr_iron.png")));
    EXPECT_FALSE(set_logo(QStringLiteral(":/images/no_such_logo.png")));
}

TEST(panel, national_grid_full_layout)
{
    Panel p({640, 480});
    p.draw(true, "line 7");
    const DrawnItem* params = only(p, "params");
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->text, QString::fromUtf8("辐射率：0.95 拍摄距离：5m 环境温度：25.0℃"));
    EXPECT_EQ(params->box, QRect(10, 460, 380, 15));
    EXPECT_EQ(only(p, "date")->box, QRect(389, 460, 190, 15));
    EXPECT_EQ(only(p, "date")->text, QString("2024/05/06 07:08:09"));
    EXPECT_EQ(only(p, "caption")->box.topLeft(), QPoint(5, 5));

    {
        LogoFile logo(60, 20);
        p.draw(true, "");
        EXPECT_EQ(only(p, "params")->box.left(), 70);
        EXPECT_EQ(only(p, "caption"), nullptr);
    }

    Panel medium({480, 360});
    medium.draw(true, "", "not a time");
    EXPECT_EQ(only(medium, "params")->box, QRect(10, 340, 410, 15));
    EXPECT_EQ(only(medium, "date")->box, QRect(239, 5, 180, 15));
    EXPECT_TRUE(only(medium, "date")->text.isEmpty());
}

TEST(panel, national_grid_compact_layouts)
{
    Panel wide({320, 240});
    wide.draw(true, "x");
    EXPECT_EQ(only(wide, "params")->text, QString::fromUtf8("辐射率：0.95 距离：5m 环温：25.0℃"));
    EXPECT_EQ(only(wide, "params")->box, QRect(10, 222, 300, 16));
    EXPECT_EQ(only(wide, "date")->box, QRect(190, 2, 120, 16));
    EXPECT_EQ(only(wide, "date")->text, QString("2024/05/06 07:08"));
    // A short caption goes to the second row under the date.
    const DrawnItem* caption = only(wide, "caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->box.top(), 20);
    EXPECT_EQ(caption->box.left() + caption->box.width(), 309);

    Panel narrow({240, 180});
    narrow.draw(true, "");
    EXPECT_EQ(only(narrow, "params")->box, QRect(10, 2, 220, 16));
    EXPECT_EQ(only(narrow, "date")->box, QRect(110, 162, 120, 16));
    EXPECT_EQ(only(narrow, "caption"), nullptr);
}

// Saved pictures with labels crowded into one spot, into the palette bar,
// over the logo and under the caption: every label is clear of the others
// and of every panel element.
TEST(panel, saved_labels_clear_each_other_and_the_panel)
{
    LogoFile logo(60, 20);
    QTemporaryDir dir;
    struct Case {
        QSize size;
        bool grid;
    } cases[] = {{{640, 480}, false}, {{320, 240}, false}, {{640, 480}, true}, {{320, 240}, true}};
    for (const Case& c : cases) {
        Panel p(c.size);
        const int w = c.size.width(), h = c.size.height();
        std::vector<FakeAna> anas;
        auto add = [&](int x, int y, const char* alias) {
            FakeAna a;
            a.text = "P:" + std::to_string(anas.size() + 1) + ",1;-";
            a.alias = alias;
            a.ax = x;
            a.ay = y;
            anas.push_back(a);
        };
        for (const char* name : {"S2 Max:29.9", "L2 Max:36.7", "R1 Avg:30.2", "P1 31.0"}) add(w / 3, h / 2, name);
        for (int i = 0; i < 4; ++i) add(w - 20, 10 + i * h / 4, "P9 140.0");
        add(0, h - 5, "P7 12.5");
        add(10, 0, "P8 13.0");
        p.frame->anas = anas;
        p.items.clear();
        const QString path = dir.filePath(QStringLiteral("picture.jpg"));
        ASSERT_TRUE(c.grid ? p.renderer->save_grid_picture({path, true}, "20240506070809", "site")
                           : p.renderer->save_picture({path, true}, "site", true, false, PictureFormat::jpeg));
        const auto labels = p.items_of("label");
        ASSERT_EQ(labels.size(), anas.size());
        for (size_t i = 0; i < labels.size(); ++i) {
            const QRect box = labels[i]->box;
            EXPECT_TRUE(QRect(QPoint(0, 0), c.size).contains(box)) << w << " " << c.grid << " " << i;
            for (size_t j = i + 1; j < labels.size(); ++j) {
                EXPECT_FALSE(box.intersects(labels[j]->box)) << w << " " << c.grid << " " << i << " " << j;
            }
            for (const DrawnItem& item : p.items) {
                if (item.kind != "label" && item.kind != "cursor") {
                    EXPECT_FALSE(box.intersects(item.box)) << w << " " << c.grid << " " << i << " " << item.kind;
                }
            }
        }
        EXPECT_NE(only(p, "logo"), nullptr);
    }
}

// Every text over the picture (labels, cursor readouts, the extremes' texts
// and mark numbers) on every road a picture is drawn by, with the hot and
// cold spots, a cursor and a mark where the labels want to be: no text is
// over another or over a panel element, and the extremes' and the cursor's
// texts stay beside their marks.
TEST(panel, texts_clear_each_other_on_every_road)
{
    LogoFile logo(60, 20);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    enum Road { window, output, saved, grid, copied };
    struct Case {
        const char* name;
        Road road;
        QSize size;
        int scale;  // window = size * scale / 2
    } cases[] = {
        {"window", window, {640, 480}, 2},     {"shrunk window", window, {640, 480}, 1},
        {"output", output, {320, 240}, 2},     {"saved", saved, {640, 480}, 2},
        {"saved small", saved, {320, 240}, 2}, {"national grid", grid, {320, 240}, 2},
        {"copied", copied, {640, 480}, 2},     {"copied shrunk", copied, {640, 480}, 1},
    };
    const std::set<std::string> text_kinds = {"label", "cursor", "max", "min", "mark"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p(c.size);
        const int w = c.size.width(), h = c.size.height();
        ASSERT_TRUE(p.renderer->set_window_size(w * c.scale / 2, h * c.scale / 2));
        const QPoint hot(w / 3, h / 2), cold(w / 3 + 10, h / 2 + 30);
        p.frame->show_max = p.frame->show_min = true;
        p.frame->max_x = hot.x();
        p.frame->max_y = hot.y();
        p.frame->max_t = 150.0f;
        p.frame->min_x = cold.x();
        p.frame->min_y = cold.y();
        p.frame->min_t = -20.0f;
        p.frame->range_low = -20.0f;
        p.frame->range_high = 150.0f;
        p.frame->marks = {{static_cast<uint16_t>(hot.x() + 30), static_cast<uint16_t>(hot.y() - 15), 40.0f}};
        std::vector<FakeAna> anas;
        FakeAna line;
        line.type = ANA_LINE;
        line.text = "L:10," + std::to_string(hot.y()) + ";" + std::to_string(w - 10) + "," + std::to_string(hot.y()) +
                    ";-";
        line.cursor = line.cursor_temp = true;
        line.cursor_x = static_cast<uint16_t>(hot.x() * c.scale / 2);
        line.cursor_y = static_cast<uint16_t>(hot.y() * c.scale / 2);
        line.cursor_t = 36.6f;
        line.alias = "L1 Max:> 150.0";
        line.ax = hot.x();
        line.ay = hot.y() - 20;
        anas.push_back(line);
        for (const char* name : {"hot spot > 150.0", "S2 Max:29.9", "L2 Max:36.7", "R1 Avg:30.2"}) {
            FakeAna a;
            a.text = "P:" + std::to_string(anas.size() + 1) + ",1;-";
            a.alias = name;
            a.ax = hot.x() - 20;
            a.ay = hot.y() - 25;
            anas.push_back(a);
        }
        p.frame->anas = anas;
        ASSERT_TRUE(p.renderer->refresh(true));
        ASSERT_TRUE(p.renderer->render_all(true));
        uint32_t length = static_cast<uint32_t>(w * h * 4);
        std::vector<uint8_t> bits(length);
        switch (c.road) {
        case window:
            break;
        case output:
            ASSERT_TRUE(p.renderer->get_output_bits(bits.data(), length));
            break;
        case saved:
            ASSERT_TRUE(p.renderer->save_picture({path, true}, "site", true, false, PictureFormat::jpeg));
            break;
        case grid:
            ASSERT_TRUE(p.renderer->save_grid_picture({path, true}, "20240506070809", "site"));
            break;
        case copied:
            ASSERT_TRUE(p.renderer->save_grid_window({path, true}));
            break;
        }
        const std::vector<DrawnItem> drawn = p.renderer->drawn_items();
        const double at = (c.road == window || c.road == copied) ? c.scale / 2.0 : 1.0;
        // The triangles of the hot and cold spots, which no text covers.
        std::vector<QRect> triangles;
        for (const QPoint& spot : {hot, cold}) {
            const QSize drawn_on = c.road == window || c.road == copied ? c.size * c.scale / 2 : c.size;
            int left = 0, top = 0, side = 0;
            triangle_box(static_cast<int>(spot.x() * at), static_cast<int>(spot.y() * at), spot == hot,
                         drawn_on.width(), drawn_on.height(), left, top, side);
            triangles.emplace_back(left, top, side, side);
        }
        std::map<std::string, int> counts;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const DrawnItem& a = drawn[i];
            ++counts[a.kind];
            if (text_kinds.count(a.kind) == 0) continue;
            for (const QRect& t : triangles) EXPECT_FALSE(a.box.intersects(t)) << a.kind << " over a spot's triangle";
            for (size_t j = 0; j < drawn.size(); ++j) {
                if (j != i && (j > i || text_kinds.count(drawn[j].kind) == 0)) {
                    EXPECT_FALSE(a.box.intersects(drawn[j].box))
                        << a.kind << " " << a.text.toStdString() << " over " << drawn[j].kind << " "
                        << drawn[j].text.toStdString();
                }
            }
            // Beside the mark: the box within a few text heights of it.
            const QPoint mark = a.kind == "max" ? hot : a.kind == "min" ? cold : hot;
            if (a.kind == "max" || a.kind == "min" || a.kind == "cursor") {
                const QPoint m(static_cast<int>(mark.x() * at), static_cast<int>(mark.y() * at));
                EXPECT_TRUE(a.box.adjusted(-60, -3 * a.box.height(), 60, 3 * a.box.height()).contains(m))
                    << a.kind << " at " << a.box.x() << "," << a.box.y();
            }
        }
        // The marks' texts and the readout are never the ones left out.
        EXPECT_EQ(counts["max"], 1);
        EXPECT_EQ(counts["min"], 1);
        EXPECT_EQ(counts["cursor"], 1);
        EXPECT_EQ(counts["mark"], 1);
        EXPECT_GE(counts["label"], 3);
        EXPECT_EQ(counts["logo"], c.road == window || c.road == output ? 0 : 1);
    }
}

// A crowded picture: 36 objects with long (Cyrillic) labels, every one
// with its hottest spot shown, lines with cursor readouts, numbered marks
// and the picture's own extremes.
void crowd(FakeFrame& frame, int w, int h)
{
    frame.show_max = frame.show_min = true;
    frame.max_x = static_cast<uint16_t>(w / 2);
    frame.max_y = static_cast<uint16_t>(h / 2);
    frame.max_t = 49.0f;
    frame.min_x = static_cast<uint16_t>(w / 4);
    frame.min_y = static_cast<uint16_t>(h / 4);
    frame.min_t = 12.0f;
    frame.marks = {{static_cast<uint16_t>(w / 3), static_cast<uint16_t>(h / 3), 40.0f},
                   {static_cast<uint16_t>(2 * w / 3), static_cast<uint16_t>(h / 2), 41.0f}};
    std::vector<FakeAna> anas;
    for (int i = 0; i < 36; ++i) {
        const int x = 20 + (i % 6) * (w - 40) / 6, y = 20 + (i / 6) * (h - 40) / 6;
        FakeAna a;
        const bool line = i % 5 == 0;
        a.type = line ? ANA_LINE : ANA_POINT;
        a.text = line ? "L:" + std::to_string(x) + "," + std::to_string(y) + ";" + std::to_string(x + 40) + "," +
                            std::to_string(y + 12) + ";-"
                      : "P:" + std::to_string(x) + "," + std::to_string(y) + ";-";
        a.alias = i % 2 == 0 ? "\xd0\xa2\xd1\x80\xd0\xb0\xd0\xbd\xd1\x81\xd1\x84\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0"
                               "\xd1\x82\xd0\xbe\xd1\x80" + std::to_string(i)
                             : "\xd0\x92\xd0\xb2\xd0\xbe\xd0\xb4" + std::to_string(i);
        a.temp_text = i % 2 == 0 ? " Max:21.4" : " Max:49.0";
        a.show_max = true;
        a.max_x = static_cast<uint16_t>(x + 3);
        a.max_y = static_cast<uint16_t>(y + 2);
        a.cursor = a.cursor_temp = line;
        a.cursor_x = static_cast<uint16_t>(x + 20);
        a.cursor_y = static_cast<uint16_t>(y + 6);
        a.cursor_t = 36.6f;
        a.ax = x + 6;
        a.ay = y - 6;
        anas.push_back(a);
    }
    frame.anas = anas;
}

}  // namespace

// With 36 objects every text stays clear of every mark (hot and cold spot
// triangles, cursor ticks, numbered marks) and of every other text, and is
// drawn inside the box it was given, in the window and in saved pictures.
TEST(panel, crowded_texts_clear_every_mark)
{
    const std::set<std::string> text_kinds = {"label", "cursor", "max", "min"};
    for (const QSize size : {QSize(640, 480), QSize(384, 288)}) {
        for (const bool window : {false, true}) {
            SCOPED_TRACE(std::to_string(size.width()) + (window ? " window" : " saved"));
            Panel p(size);
            // Bright labels on a black frame.
            for (uint32_t& pixel : p.frame->bits) pixel = 0;
            crowd(*p.frame, size.width(), size.height());
            for (FakeAna& a : p.frame->anas) a.colour = 0x00ffffff;
            ASSERT_TRUE(p.renderer->set_window_size(size.width(), size.height()));
            ASSERT_TRUE(p.renderer->refresh(true));
            QImage texts(size, QImage::Format_RGB32);
            texts.fill(Qt::black);
            p.items.clear();
            p.renderer->draw_texts(texts, window);
            std::vector<QRect> marks;
            const auto triangle = [&](int x, int y, bool hot) {
                int left = 0, top = 0, side = 0;
                triangle_box(x, y, hot, size.width(), size.height(), left, top, side);
                marks.emplace_back(left, top, side, side);
            };
            triangle(p.frame->max_x, p.frame->max_y, true);
            triangle(p.frame->min_x, p.frame->min_y, false);
            for (const FakeAna& a : p.frame->anas) {
                triangle(a.max_x, a.max_y, true);
                if (a.cursor) marks.emplace_back(a.cursor_x - 4, a.cursor_y - 4, 9, 9);
            }
            for (const FakeMark& m : p.frame->marks) marks.emplace_back(m.x - 12, m.y - 12, 25, 25);
            std::vector<QRect> boxes;
            int labels = 0;
            for (const DrawnItem& item : p.items) {
                if (text_kinds.count(item.kind) == 0) continue;
                labels += item.kind == "label" ? 1 : 0;
                for (const QRect& m : marks) {
                    EXPECT_FALSE(item.box.intersects(m)) << item.kind << " " << item.text.toStdString() << " over a mark";
                }
                for (const QRect& b : boxes) {
                    EXPECT_FALSE(item.box.intersects(b)) << item.text.toStdString() << " over another text";
                }
                boxes.push_back(item.box);
            }
            EXPECT_GE(labels, 6);
            // Every pixel a text painted lies in its box (or in a numbered
            // mark, which draw_texts paints too).
            int stray = 0;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    if ((texts.pixel(x, y) & 0xffffff) == 0) continue;
                    const auto holds = [&](const QRect& r) { return r.contains(x, y); };
                    const bool in = std::any_of(boxes.begin(), boxes.end(), holds) ||
                                     std::any_of(marks.end() - 2, marks.end(), holds);
                    stray += in ? 0 : 1;
                }
            }
            EXPECT_EQ(stray, 0);
        }
    }
}

// The panels as drawn: on a black frame every painted pixel lies in one of
// the panel's boxes, and every box has painted pixels, so the boxes the
// renderer records are where the pixels went.
TEST(panel, drawn_pixels_match_the_boxes)
{
    struct Case {
        const char* name;
        QSize size;
        bool grid;
        const char* caption;
    } cases[] = {
        {"bar and caption", {640, 480}, false, "site 3"},
        {"national grid", {640, 480}, true, "line 7"},
        {"national grid, compact", {320, 240}, true, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p(c.size);
        p.draw(c.grid, c.caption);
        const QImage& output = p.renderer->output_picture();
        std::vector<QRect> boxes;
        for (const DrawnItem& item : p.items) {
            boxes.push_back(item.box.adjusted(-1, -1, 1, 1));
        }
        ASSERT_FALSE(boxes.empty());
        std::vector<int> painted(boxes.size(), 0);
        int stray = 0;
        for (int y = 0; y < output.height(); ++y) {
            for (int x = 0; x < output.width(); ++x) {
                if (pixel(output, x, y) == 0) {
                    continue;
                }
                bool inside = false;
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    if (boxes[i].contains(x, y)) {
                        ++painted[i];
                        inside = true;
                    }
                }
                stray += inside ? 0 : 1;
            }
        }
        EXPECT_EQ(stray, 0);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_GT(painted[i], 0) << p.items[i].kind;
        }
    }
}
