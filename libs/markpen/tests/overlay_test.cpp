/*
 * Tests how the markpen renderer draws its overlay, through RendererFixture. Each test makes an
 * all-black frame of a given size, places FakeAna objects, extremes and marks in the fixture's
 * frame, then calls render_all, draw_shapes, draw_texts or get_output_bits. Shapes are checked by
 * the colour of chosen pixels in the window or output picture. Texts are checked by the DrawnItem
 * records the fixture collects, read back by kind through items_of. black_frame has to run first,
 * because it sets the image and window sizes and refreshes the renderer before anything is drawn.
 */
#include "renderer_fixture.h"

#include <gtest/gtest.h>

using namespace markpen::detail;
using namespace markpen::test;

namespace {

// Builds a rectangle object from an overlay string. The tests read the default stored colour
// 0x00000080 back through pixel() as 0x00800000, so stored colours have red and blue in the
// opposite order to pixel order.
FakeAna rect(const char* text, uint32_t colour = 0x00000080)
{
    FakeAna a;
    a.type = ANA_RECT;
    a.text = text;
    a.colour = colour;
    return a;
}

// A point whose label wants the point's own place.
FakeAna labelled_point(int x, int y, const char* alias)
{
    FakeAna a;
    a.type = ANA_POINT;
    // The point's overlay text puts it at (x, y), and the anchor below is set to the same place,
    // so its label competes with the point itself for room.
    a.text = "P:" + std::to_string(x) + "," + std::to_string(y) + ";-";
    a.alias = alias;
    a.ax = x;
    a.ay = y;
    return a;
}

// An all-black frame of the given size, with the window at `scale` times it.
void black_frame(RendererFixture& f, uint16_t w, uint16_t h, int scale = 1)
{
    // The cast to size_t comes before the multiply, so w * h is computed in size_t rather than
    // int. The frame holds one zero word per pixel.
    f.frame->bits.assign(static_cast<size_t>(w) * h, 0);
    // A failing ASSERT here returns only from this helper, so the calling test carries on with a
    // half-set renderer.
    ASSERT_TRUE(f.renderer->set_image_size(w, h));
    // With scale 2 every image coordinate doubles in the window, which is what the outline test
    // relies on.
    ASSERT_TRUE(f.renderer->set_window_size(w * scale, h * scale));
    ASSERT_TRUE(f.renderer->refresh(true));
}

// On a black frame a result of zero means nothing at all was drawn.
size_t lit(const QImage& image)
{
    size_t count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += pixel(image, x, y) != 0;
    }
    return count;
}

TEST(overlay, hidden_objects_draw_nothing)
{
    RendererFixture f;
    black_frame(f, 64, 48);
    FakeAna a = rect("R:10,10;30,20;-");
    a.show = false;
    // show is false while every other display flag is on: show alone decides whether anything,
    // shapes or label, is drawn or recorded.
    a.show_max = a.show_min = a.cursor = a.cursor_temp = true;
    f.frame->anas.push_back(a);
    ASSERT_TRUE(f.renderer->render_all(true));
    EXPECT_EQ(lit(f.renderer->window_picture()), 0u);
    EXPECT_TRUE(f.items.empty());
}

TEST(overlay, warning_colour_blinks_with_the_count)
{
    struct Case {
        bool warning;
        uint32_t count;
        uint32_t expected;  // pixel order
    } cases[] = {{true, 2, 0x000000ffu}, {true, 3, 0x00800000u}, {false, 2, 0x00800000u}};
    for (const Case& c : cases) {
        RendererFixture f;
        black_frame(f, 64, 48);
        FakeAna a = rect("R:10,10;30,20;-");
        a.warning = c.warning;
        a.warning_colour = 0x00ff0000;  // stored blue
        a.alias = "A";
        a.ax = 30;
        a.ay = 10;
        f.frame->anas.push_back(a);
        f.frame->warning_count = c.count;
        ASSERT_TRUE(f.renderer->render_all(true));
        EXPECT_EQ(pixel(f.renderer->window_picture(), 10, 10), c.expected) << c.count;
        EXPECT_EQ(pixel(f.renderer->window_picture(), 30, 20), c.expected) << c.count;
        ASSERT_EQ(f.items_of("label").size(), 1u);
    }
}

TEST(overlay, outlines_scale_to_the_window_and_mark_selection)
{
    RendererFixture f;
    // The window is twice the image, so the rectangle (10,10)-(30,20) is outlined at
    // (20,20)-(60,40).
    black_frame(f, 64, 48, 2);
    FakeAna a = rect("R:10,10;30,20;-");
    a.selected = true;
    f.frame->anas.push_back(a);
    // window_picture returns a const reference, and draw_shapes paints straight into that picture.
    f.renderer->draw_shapes(const_cast<QImage&>(f.renderer->window_picture()), true);
    const QImage& window = f.renderer->window_picture();
    EXPECT_EQ(pixel(window, 20, 20), 0x00800000u);
    EXPECT_EQ(pixel(window, 60, 40), 0x00800000u);
    // Column 40 is the middle of the scaled top edge, (20 + 60) / 2, and row 18 is two rows above
    // it.
    EXPECT_EQ(pixel(window, 40, 18), 0x00800000u);  // grip marker above the top edge
    // Only the outline is drawn; the inside stays black.
    EXPECT_EQ(pixel(window, 30, 30), 0u);
}

TEST(overlay, cursor_ticks_cross_their_line)
{
    RendererFixture f;
    // A horizontal line gets a vertical tick and a vertical line a horizontal one. Each tick is 9
    // pixels long, centred on the cursor: rows 16 to 24 around y 20.
    black_frame(f, 64, 64);
    FakeAna horizontal;
    horizontal.type = ANA_LINE;
    horizontal.text = "L:10,20;50,20;-";
    horizontal.cursor = true;
    horizontal.cursor_x = 30;
    horizontal.cursor_y = 20;
    FakeAna vertical = horizontal;
    vertical.text = "L:1,30;1,60;-";
    vertical.cursor_x = 1;
    vertical.cursor_y = 40;
    f.frame->anas = {horizontal, vertical};
    QImage& window = const_cast<QImage&>(f.renderer->window_picture());
    f.renderer->draw_shapes(window, false);
    for (int y = 16; y <= 24; ++y) EXPECT_NE(pixel(window, 30, y), 0u) << y;
    EXPECT_EQ(pixel(window, 30, 15), 0u);
    EXPECT_EQ(pixel(window, 30, 25), 0u);
    // At the left edge the tick loses its pixels left of column 0.
    for (int x = 0; x <= 5; ++x) EXPECT_NE(pixel(window, x, 40), 0u) << x;
    EXPECT_EQ(pixel(window, 6, 40), 0u);
}

TEST(overlay, triangles_mark_object_and_frame_extremes)
{
    RendererFixture f;
    black_frame(f, 64, 64);
    FakeAna a = rect("R:5,5;60,60;-");
    // The object's hottest point gets a red triangle with its apex at (20,20), and its coldest a
    // blue one with its apex at (40,40). The frame's own maximum at (50,10) is drawn red as well.
    a.show_max = a.show_min = true;
    a.max_x = 20;
    a.max_y = 20;
    a.min_x = 40;
    a.min_y = 40;
    f.frame->anas.push_back(a);
    f.frame->show_max = true;
    f.frame->max_x = 50;
    f.frame->max_y = 10;
    QImage& window = const_cast<QImage&>(f.renderer->window_picture());
    f.renderer->draw_shapes(window, false);
    EXPECT_EQ(pixel(window, 20, 20), 0x00ff0000u);  // hot apex, red
    EXPECT_EQ(pixel(window, 40, 40), 0x000000ffu);  // cold apex, blue
    EXPECT_EQ(pixel(window, 50, 10), 0x00ff0000u);
    EXPECT_EQ(pixel(window, 40, 28), 0x000000ffu);  // base of the cold triangle above
}

TEST(overlay, labels_arrows_and_clamps)
{
    // Both sizes are run so that the clamps are measured against each picture's own edges.
    for (QSize size : {QSize(640, 480), QSize(320, 240)}) {
        RendererFixture f;
        black_frame(f, size.width(), size.height());
        FakeAna left = rect("R:10,10;60,60;-");
        left.alias = "left";
        // temp_text follows the alias. Side 0 puts the arrow first, "<-left 30.0", and starts the
        // box at the anchor plus the offset: (60 + 4, 30 - 9) = (64, 21).
        left.temp_text = " 30.0";
        left.side = 0;
        left.ax = 60;
        left.ay = 30;
        left.dx = 4;
        left.dy = -9;
        FakeAna right = rect("R:100,100;150,150;-");
        right.side = 1;
        right.ax = 100;
        right.ay = 120;
        // With side 1 the arrow comes last and the box ends at ax + dx = 100 - 4 = 96, at row ay
        // 120 since dy is 0.
        right.dx = -4;
        FakeAna edge;
        edge.type = ANA_POINT;
        edge.text = "P:5,5;-";
        edge.alias = "far right";
        // The anchor is 3 pixels from the right edge, so the label is pulled back until its right
        // end meets the width.
        edge.ax = size.width() - 3;
        // Above the picture's top edge.
        edge.dy = -12;
        FakeAna negative = edge;
        negative.text = "P:6,6;-";
        negative.alias = "far left";
        // An anchor at x -50 is clamped to column 0, and one 2 rows above the bottom is raised
        // until the box ends at the height.
        negative.ax = -50;
        // Below its bottom edge.
        negative.dy = 0;
        negative.ay = size.height() - 2;
        f.frame->anas = {left, right, edge, negative};
        f.renderer->draw_texts(const_cast<QImage&>(f.renderer->window_picture()), true);
        const auto labels = f.items_of("label");
        ASSERT_EQ(labels.size(), 4u);
        // Points come first in drawing order, then rectangles.
        EXPECT_EQ(labels[0]->text, QString("far right"));
        EXPECT_EQ(labels[0]->box.left() + labels[0]->box.width(), size.width());
        EXPECT_EQ(labels[0]->box.top(), 0);
        EXPECT_EQ(labels[1]->box.left(), 0);
        EXPECT_EQ(labels[1]->box.top() + labels[1]->box.height(), size.height());
        EXPECT_EQ(labels[2]->text, QString("<-left 30.0"));
        EXPECT_EQ(labels[2]->box.topLeft(), QPoint(64, 21));
        // No alias: the object's index name; side 1 ends the box at the anchor.
        EXPECT_EQ(labels[3]->text, QString("R2->"));
        EXPECT_EQ(labels[3]->box.left() + labels[3]->box.width(), 96);
        EXPECT_EQ(labels[3]->box.top(), 120);
    }
}

// The window is twice the image, but labels drawn for get_output_bits are clamped to the 640-wide
// output, not to the 1280-wide window.
TEST(overlay, labels_of_exports_clamp_to_their_own_picture)
{
    RendererFixture f;
    black_frame(f, 640, 480, 2);  // window 1280 x 960
    f.frame->anas = {labelled_point(630, 100, "near the edge")};
    // Four bytes per pixel of the 640 x 480 output.
    uint32_t length = 640 * 480 * 4;
    std::vector<uint8_t> out(length);
    ASSERT_TRUE(f.renderer->get_output_bits(out.data(), length));
    const auto labels = f.items_of("label");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->box.left() + labels[0]->box.width(), 640);
}

// The cursor sits 5 pixels from the right and bottom edges of a 320 x 240 frame, so its readout
// has to be clamped into the corner.
TEST(overlay, cursor_label_extremes_and_marks)
{
    RendererFixture f;
    black_frame(f, 320, 240);
    FakeAna line;
    line.type = ANA_LINE;
    line.text = "L:10,100;300,100;-";
    line.cursor = line.cursor_temp = true;
    line.cursor_x = 315;
    line.cursor_y = 235;
    line.cursor_t = 36.66f;
    line.alias = "L1";
    f.frame->anas = {line};
    f.frame->show_max = f.frame->show_min = true;
    f.frame->max_x = 5;
    f.frame->max_y = 3;
    f.frame->max_t = 123.4f;
    f.frame->min_x = 100;
    f.frame->min_y = 200;
    f.frame->min_t = -20.5f;
    f.frame->marks = {{20, 20, 1}, {40, 40, 2}, {60, 60, 3}};
    f.renderer->draw_texts(const_cast<QImage&>(f.renderer->window_picture()), true);

    const auto cursor = f.items_of("cursor");
    ASSERT_EQ(cursor.size(), 1u);
    // 36.66 is written with one decimal. The maximum 123.4 becomes "Max:123" because values above
    // 100 are written in whole degrees.
    EXPECT_EQ(cursor[0]->text, QString("36.7"));
    // Pushed into the corner, the readout keeps the bottom row just left of
    // the cursor's tick (x 311 to 319) rather than covering it.
    EXPECT_LT(cursor[0]->box.right(), 311);
    EXPECT_GT(cursor[0]->box.right(), 300);
    EXPECT_EQ(cursor[0]->box.top() + cursor[0]->box.height(), 240);

    const auto max = f.items_of("max"), min = f.items_of("min");
    ASSERT_EQ(max.size(), 1u);
    ASSERT_EQ(min.size(), 1u);
    EXPECT_EQ(max[0]->text, QString("Max:123"));
    EXPECT_EQ(min[0]->text, QString("Min:-20.5"));
    // Wanted at the left edge, the maximum's text would cover the first
    // mark's circle (x 8 to 32): it keeps its row just right of it.
    EXPECT_GT(max[0]->box.left(), 32);
    EXPECT_LT(max[0]->box.left(), 40);
    EXPECT_EQ(min[0]->box.left(), 85);
    const int fh = max[0]->box.height();
    EXPECT_EQ(max[0]->box.top(), 2);                  // baseline at the font height
    EXPECT_EQ(min[0]->box.top(), 180 - fh + 2);       // baseline 20 above

    const auto marks = f.items_of("mark");
    ASSERT_EQ(marks.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(marks[i]->text, QString::number(i + 1));
        // Each mark's box is 10 x 10, centred on its point: 20 - 5 = 15.
        EXPECT_EQ(marks[i]->box, QRect(15 + 20 * i, 15 + 20 * i, 10, 10));
    }
}

// The corner the program writes its own text into (a recording's frame
// time) holds no text of the window or the output picture until freed.
TEST(overlay, texts_stay_out_of_the_corner_kept_clear)
{
    RendererFixture f;
    black_frame(f, 320, 240, 2);  // window 640 x 480
    f.frame->anas = {labelled_point(10, 230, "P1 36.6")};
    f.frame->show_min = true;
    f.frame->min_x = 20;
    f.frame->min_y = 235;
    f.frame->min_t = 12.5f;
    uint32_t length = 320 * 240 * 4;
    std::vector<uint8_t> out(length);
    for (bool kept : {true, false}) {
        // Sets the bottom-left corner to keep clear, 185 x 28, and 0 x 0 frees it. The corner has
        // the same pixel size in the 480-high window and the 240-high output.
        f.renderer->set_corner_clear(kept ? 185 : 0, kept ? 28 : 0);
        for (bool window : {true, false}) {
            // Clearing the items first means only this pass's boxes are checked.
            f.items.clear();
            if (window) {
                ASSERT_TRUE(f.renderer->render_all(true));
            } else {
                ASSERT_TRUE(f.renderer->get_output_bits(out.data(), length));
            }
            const int height = window ? 480 : 240;
            const QRect corner(0, height - 28, 185, 28);
            int in_corner = 0;
            // The point label at (10,230) and the minimum at (20,235) both want this corner. While
            // it is kept they are moved out but still drawn once each; once freed, at least one of
            // them lands in it.
            for (const DrawnItem& item : f.items) in_corner += item.box.intersects(corner) ? 1 : 0;
            if (kept) {
                EXPECT_EQ(in_corner, 0) << window;
                EXPECT_EQ(f.items_of("label").size(), 1u) << window;
                EXPECT_EQ(f.items_of("min").size(), 1u) << window;
            } else {
                EXPECT_GT(in_corner, 0) << window;
            }
        }
    }
}

// The top-left corner kept clear (the designer's tag) takes no text either.
TEST(overlay, texts_stay_out_of_the_top_corner_kept_clear)
{
    RendererFixture f;
    black_frame(f, 320, 240);
    f.frame->anas = {labelled_point(8, 6, "P1 36.6")};
    const QRect corner(0, 0, 43, 33);
    for (bool kept : {true, false}) {
        // The top-left corner is 43 x 33. The label of the point at (8,6) falls inside it unless
        // it is kept clear.
        f.renderer->set_top_corner_clear(kept ? 43 : 0, kept ? 33 : 0);
        f.items.clear();
        ASSERT_TRUE(f.renderer->render_all(true));
        ASSERT_EQ(f.items_of("label").size(), 1u) << kept;
        EXPECT_EQ(f.items_of("label")[0]->box.intersects(corner), !kept) << kept;
    }
}

// A label is drawn as wide as the place it was given, however long: the
// layout reserves its measured width, so the drawing must fill it.
TEST(overlay, a_long_label_is_drawn_to_its_end)
{
    RendererFixture f;
    black_frame(f, 640, 120, 2);  // window 1280 x 240
    // Seventy wide letters give a box over 500 pixels wide in the 1280-pixel window. The check
    // then looks for lit pixels in the box's last 40 columns.
    const std::string name(70, 'W');
    f.frame->anas = {labelled_point(20, 60, name.c_str())};
    ASSERT_TRUE(f.renderer->render_all(true));
    const auto labels = f.items_of("label");
    ASSERT_EQ(labels.size(), 1u);
    const QRect box = labels[0]->box;
    ASSERT_GT(box.width(), 500);
    const QImage& picture = f.renderer->window_picture();
    size_t tail = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.right() - 40; x <= box.right(); ++x) tail += pixel(picture, x, y) != 0;
    }
    EXPECT_GT(tail, 0u) << "nothing drawn in the last columns of " << box.width() << " px";
}

// The cursor and extreme labels write a value as the program's readings do;
// one clamped at a limit of the measuring range reads as beyond it.
TEST(overlay, clamped_readings_read_beyond_the_measuring_range)
{
    struct Case {
        float low, high;  // none known while low >= high
        float t;          // the cursor's, the maximum's and the minimum's
        const char* text;
    };
    // Values at or past the range's ends take the "> " or "< " form with the limit. -19.96 rounds
    // to -20.0 but is not at the limit, so it stays plain. With no range known, as in the 0..0
    // case, 150 prints as "150".
    const Case cases[] = {
        {-20.0f, 150.0f, 129.5f, "130"},
        {-20.0f, 150.0f, 99.94f, "99.9"},
        {-20.0f, 150.0f, 150.0f, "> 150.0"},
        {-20.0f, 150.0f, 2000.0f, "> 150.0"},
        {-20.0f, 150.0f, -20.0f, "< -20.0"},
        {-20.0f, 150.0f, -19.96f, "-20.0"},
        {0.0f, 0.0f, 150.0f, "150"},
    };
    for (const Case& c : cases) {
        RendererFixture f;
        black_frame(f, 320, 240);
        FakeAna line;
        line.type = ANA_LINE;
        line.text = "L:10,100;300,100;-";
        line.cursor = line.cursor_temp = true;
        line.cursor_x = 150;
        line.cursor_y = 100;
        line.cursor_t = c.t;
        f.frame->anas = {line};
        f.frame->show_max = f.frame->show_min = true;
        f.frame->max_t = f.frame->min_t = c.t;
        f.frame->range_low = c.low;
        f.frame->range_high = c.high;
        f.renderer->draw_texts(const_cast<QImage&>(f.renderer->window_picture()), true);
        const auto cursor = f.items_of("cursor"), max = f.items_of("max"), min = f.items_of("min");
        ASSERT_EQ(cursor.size(), 1u);
        ASSERT_EQ(max.size(), 1u);
        ASSERT_EQ(min.size(), 1u);
        EXPECT_EQ(cursor[0]->text, QString(c.text)) << c.t;
        EXPECT_EQ(max[0]->text, QString("Max:") + c.text) << c.t;
        EXPECT_EQ(min[0]->text, QString("Min:") + c.text) << c.t;
    }
}

TEST(overlay, rotation_without_scaling)
{
    RendererFixture f;
    black_frame(f, 64, 48);
    // Turning the 64 x 48 image by 270 maps (x, y) to (y, 63 - x), giving a 48-wide, 64-high
    // output.
    ASSERT_TRUE(f.renderer->set_rotation(ROTATION_270));
    FakeAna a = rect("R:10,5;20,15;-");
    a.show_max = true;
    a.max_x = 30;
    a.max_y = 30;
    f.frame->anas = {a};
    QImage& output = const_cast<QImage&>(f.renderer->output_picture());
    // The output picture is painted directly, so it is blackened first so that only the shapes are
    // lit.
    output.fill(Qt::black);
    f.renderer->draw_shapes(output, false);
    // (10, 5) turns to (5, 53) and (20, 15) to (15, 43): corners (5, 43)-(15, 53).
    EXPECT_EQ(pixel(output, 5, 43), 0x00800000u);
    EXPECT_EQ(pixel(output, 15, 53), 0x00800000u);
    // The reported extreme is drawn where thermframe says, not turned again.
    EXPECT_EQ(pixel(output, 30, 30), 0x00ff0000u);
}

TEST(overlay, an_overlay_string_that_does_not_parse_draws_nothing)
{
    RendererFixture f;
    black_frame(f, 64, 48);
    // A string that fails to parse draws nothing at all. The valid line across row 0 that follows
    // is drawn in yellow.
    f.renderer->set_overlay("garbage");
    ASSERT_TRUE(f.renderer->render_all(true));
    EXPECT_EQ(lit(f.renderer->window_picture()), 0u);
    f.renderer->set_overlay("L:0,0;63,0;-");
    ASSERT_TRUE(f.renderer->render_all(true));
    EXPECT_EQ(pixel(f.renderer->window_picture(), 10, 0), 0x00ffff00u);  // yellow
}

}  // namespace
