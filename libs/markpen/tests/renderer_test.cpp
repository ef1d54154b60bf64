/*
 * Checks the renderer held by RendererFixture against fixed sizes, pixels and coordinates. Each
 * test builds a fresh fixture and gives it an image size, either directly or through set_frame. It
 * may then set a rotation and a window size, compose with refresh, render_all or render_into, and
 * read the window and output pictures back. Buffer reads follow one protocol: a null buffer only
 * reports the byte length needed, and get_bits and render_into refuse a shorter buffer. A turn
 * swaps picture sides and recomputes the scale factors between window and image coordinates.
 */
#include "renderer_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace markpen::detail;
using namespace markpen::test;

namespace {

TEST(renderer, fresh_state)
{
    RendererFixture f;
    // A new renderer has no rotation and a zoom of 1; with no image size yet, the buffer, size and
    // box queries below all fail.
    EXPECT_EQ(f.renderer->rotation(), ROTATION_UNSET);
    EXPECT_EQ(f.renderer->zoom(), 1);
    uint32_t length = 0, w = 0, h = 0;
    EXPECT_FALSE(f.renderer->get_bits(nullptr, length));
    EXPECT_FALSE(f.renderer->get_output_bits(nullptr, length));
    EXPECT_FALSE(f.renderer->image_size(w, h));
    int32_t x1 = -5, y1 = 0, x2 = 5, y2 = 5;
    EXPECT_FALSE(f.renderer->keep_box_inside(x1, y1, x2, y2));
}

TEST(renderer, sizes_and_bit_lengths)
{
    RendererFixture f;
    ASSERT_TRUE(f.renderer->set_image_size(384, 288));
    uint32_t length = 0;
    ASSERT_TRUE(f.renderer->get_bits(nullptr, length));
    // Before any window size, the length follows the image at 4 bytes a pixel: 384 × 288 × 4 =
    // 442368.
    EXPECT_EQ(length, 442368u);
    ASSERT_TRUE(f.renderer->set_window_size(100, 50));
    ASSERT_TRUE(f.renderer->get_bits(nullptr, length));
    // Once a window is set the length follows it instead: 100 × 50 × 4 = 20000.
    EXPECT_EQ(length, 20000u);

    // The length is a capacity: a short buffer is refused untouched.
    std::vector<uint8_t> buffer(19999 + 8, 0xab);
    length = 19999;
    // Offered 19999 bytes, the call fails and writes back the 20000 it needs, so the caller can
    // grow the buffer and retry.
    EXPECT_FALSE(f.renderer->get_bits(buffer.data(), length));
    EXPECT_EQ(length, 20000u);
    EXPECT_EQ(buffer[0], 0xab);
    buffer.resize(20000);
    EXPECT_TRUE(f.renderer->get_bits(buffer.data(), length));

    // Sizes of 0 are refused and keep the factors usable as divisors.
    EXPECT_FALSE(f.renderer->set_window_size(0, 50));
    EXPECT_FALSE(f.renderer->set_window_size(50, 0));
    EXPECT_FALSE(f.renderer->set_image_size(0, 0));
    // A width of 20000 is refused too, so image sizes have an upper bound as well as the zero
    // check.
    EXPECT_FALSE(f.renderer->set_image_size(20000, 10));
    // None of the refused calls changed the geometry: the factors stay positive and the length
    // still matches the 100 × 50 window.
    const Geometry g = f.renderer->geometry();
    EXPECT_GT(g.scale_x, 0);
    EXPECT_GT(g.scale_y, 0);
    ASSERT_TRUE(f.renderer->get_bits(nullptr, length));
    EXPECT_EQ(length, 20000u);
}

TEST(renderer, scale_factors_follow_rotation)
{
    RendererFixture f;
    ASSERT_TRUE(f.renderer->set_image_size(384, 288));
    ASSERT_TRUE(f.renderer->set_window_size(768, 576));
    // Each factor is window over image on its axis: 768 / 384 = 2 and 576 / 288 = 2.
    EXPECT_DOUBLE_EQ(f.renderer->geometry().scale_x, 2.0);
    EXPECT_DOUBLE_EQ(f.renderer->geometry().scale_y, 2.0);
    ASSERT_TRUE(f.renderer->set_rotation(ROTATION_90));
    // After a quarter turn the image reads as 288 × 384, so a 576 × 768 window again gives 2 on
    // each axis.
    ASSERT_TRUE(f.renderer->set_window_size(576, 768));
    EXPECT_DOUBLE_EQ(f.renderer->geometry().scale_x, 2.0);
    EXPECT_DOUBLE_EQ(f.renderer->geometry().scale_y, 2.0);

    // A turn recomputes the factors at once, without a new window size.
    RendererFixture g;
    ASSERT_TRUE(g.renderer->set_image_size(400, 200));
    ASSERT_TRUE(g.renderer->set_window_size(800, 200));
    ASSERT_TRUE(g.renderer->set_rotation(ROTATION_270));
    // Turning by 270 swaps both pictures' sides: the 800 × 200 window picture becomes 200 × 800
    // and the 400 × 200 output becomes 200 × 400.
    EXPECT_EQ(g.renderer->window_picture().size(), QSize(200, 800));
    EXPECT_EQ(g.renderer->output_picture().size(), QSize(200, 400));
    // The factors come from the swapped sides: 200 / 200 = 1 across and 800 / 400 = 2 down.
    EXPECT_DOUBLE_EQ(g.renderer->geometry().scale_x, 1.0);
    EXPECT_DOUBLE_EQ(g.renderer->geometry().scale_y, 2.0);
}

TEST(renderer, rotation_and_zoom_values)
{
    RendererFixture f;
    ASSERT_TRUE(f.renderer->set_image_size(40, 30));
    // Values outside the rotation constants are refused and leave the rotation unset.
    EXPECT_FALSE(f.renderer->set_rotation(5));
    EXPECT_FALSE(f.renderer->set_rotation(-2));
    EXPECT_EQ(f.renderer->rotation(), ROTATION_UNSET);
    ASSERT_TRUE(f.renderer->set_rotation(ROTATION_180));
    const uchar* window = f.renderer->window_picture().constBits();
    const uchar* output = f.renderer->output_picture().constBits();
    // Moving to the other 180 form leaves both pictures on the same pixel memory; their sides are
    // unchanged.
    ASSERT_TRUE(f.renderer->set_rotation(ROTATION_180_ALT));
    EXPECT_EQ(f.renderer->window_picture().constBits(), window);
    EXPECT_EQ(f.renderer->output_picture().constBits(), output);

    // Zoom accepts 1 to 16; 0 and 17 are refused and the zoom stays at 1.
    EXPECT_FALSE(f.renderer->set_zoom(0));
    EXPECT_FALSE(f.renderer->set_zoom(17));
    EXPECT_EQ(f.renderer->zoom(), 1);
    EXPECT_TRUE(f.renderer->set_zoom(16));
    EXPECT_EQ(f.renderer->zoom(), 16);
}

TEST(renderer, coordinate_maps_round_trip)
{
    RendererFixture f;
    ASSERT_TRUE(f.renderer->set_image_size(384, 288));
    ASSERT_TRUE(f.renderer->set_rotation(ROTATION_90));
    ASSERT_TRUE(f.renderer->set_window_size(288, 384));
    uint16_t x = 0, y = 0;
    // Under a 90 turn with a 288-wide window, image (x, y) lands at (287 − y, x): (0, 0) gives
    // (287, 0) and (383, 287) gives (0, 383).
    f.renderer->rotate_point(x, y);
    EXPECT_EQ(x, 287);
    EXPECT_EQ(y, 0);
    x = 383;
    y = 287;
    f.renderer->rotate_point(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 383);
    int32_t ix = 287, iy = 0;
    // to_image undoes the turn, so window (287, 0) maps back to image (0, 0); the scale here is 1,
    // as the window equals the turned image.
    f.renderer->to_image(ix, iy);
    EXPECT_EQ(ix, 0);
    EXPECT_EQ(iy, 0);

    const int points[][2] = {{0, 0}, {383, 287}, {10, 200}, {300, 5}};
    // Every rotation value from unset through the alternate 180 gets its own fixture.
    for (int rotation = ROTATION_UNSET; rotation <= ROTATION_180_ALT; ++rotation) {
        RendererFixture r;
        ASSERT_TRUE(r.renderer->set_image_size(384, 288));
        ASSERT_TRUE(r.renderer->set_rotation(rotation));
        const bool quarter = rotation == ROTATION_90 || rotation == ROTATION_270;
        // The window is twice the turned image, so each round trip also passes through a scale of
        // 2.
        ASSERT_TRUE(r.renderer->set_window_size(quarter ? 576 : 768, quarter ? 768 : 576));
        for (const auto& p : points) {
            int32_t px = p[0], py = p[1];
            // Turning, scaling to the window and mapping back must return the starting point
            // exactly, so rounding in the three maps must cancel out at corners and inner points
            // alike.
            r.renderer->rotate_point(px, py);
            r.renderer->to_window(px, py);
            r.renderer->to_image(px, py);
            EXPECT_EQ(px, p[0]) << "rotation " << rotation;
            EXPECT_EQ(py, p[1]) << "rotation " << rotation;
        }
    }
}

TEST(renderer, keep_box_inside_and_fit_radius)
{
    RendererFixture f;
    ASSERT_TRUE(f.renderer->set_image_size(100, 80));
    // Each case gives an input box as x1, y1, x2, y2 and the box expected after keep_box_inside on
    // a 100 × 80 image.
    struct Box {
        int in[4];
        int out[4];
    } boxes[] = {
        {{-5, -3, 20, 10}, {0, 0, 25, 13}},
        {{90, -4, 110, 10}, {79, 0, 99, 14}},
        {{90, 70, 105, 85}, {84, 64, 99, 79}},
        {{-2, 75, 10, 82}, {0, 72, 12, 79}},
        {{10, -5, 20, 5}, {10, 0, 20, 10}},
        {{95, 10, 102, 20}, {92, 10, 99, 20}},
        {{10, 75, 20, 81}, {10, 73, 20, 79}},
        {{-7, 10, 3, 20}, {0, 10, 10, 20}},
        {{10, 10, 20, 20}, {10, 10, 20, 20}},
        {{-10, 5, 150, 20}, {0, 5, 99, 20}},  // wider than the image: cut
    };
    // Boxes are shifted, not clipped, while they fit: {90, -4, 110, 10} moves left by 11 so x2
    // sits on the last column, 99, and down by 4 so y1 is 0. Only a side longer than the image is
    // cut.
    for (const Box& b : boxes) {
        int32_t x1 = b.in[0], y1 = b.in[1], x2 = b.in[2], y2 = b.in[3];
        ASSERT_TRUE(f.renderer->keep_box_inside(x1, y1, x2, y2));
        EXPECT_EQ(x1, b.out[0]) << b.in[0] << "," << b.in[1];
        EXPECT_EQ(y1, b.out[1]) << b.in[0] << "," << b.in[1];
        EXPECT_EQ(x2, b.out[2]) << b.in[0] << "," << b.in[1];
        EXPECT_EQ(y2, b.out[3]) << b.in[0] << "," << b.in[1];
    }

    // Each case gives a centre, a radius, the radius expected back and the flag expected from
    // fit_radius.
    struct Radius {
        int x, y, r, expected;
        bool fits;
    } radii[] = {{2, 50, 10, 2, false}, {50, 40, 10, 10, true}, {97, 40, 10, 2, false},
                 {50, 76, 10, 3, true}};
    for (const Radius& c : radii) {
        int32_t r = c.r;
        // A radius that would cross an edge shrinks to the distance to it: x = 97 leaves 99 − 97 =
        // 2, y = 76 leaves 79 − 76 = 3.
        EXPECT_EQ(f.renderer->fit_radius(c.x, c.y, r), c.fits) << c.x << "," << c.y;
        EXPECT_EQ(r, c.expected) << c.x << "," << c.y;
    }
    int32_t x = -4, y = 200;
    // Each coordinate is pulled in on its own: −4 becomes 0 and 200 becomes the last row, 79.
    EXPECT_TRUE(f.renderer->clamp_point(x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 79);
}

TEST(renderer, compose_under_each_rotation)
{
    for (int rotation = ROTATION_UNSET; rotation <= ROTATION_180_ALT; ++rotation) {
        for (int scale : {1, 2}) {
            RendererFixture f;
            // The 3 × 2 frame's pixel at (x, y) reads RendererFixture::pixel_of(x, y), so each
            // composed pixel can be traced to its source.
            f.set_frame(3, 2);
            ASSERT_TRUE(f.renderer->set_rotation(rotation));
            const bool quarter = rotation == ROTATION_90 || rotation == ROTATION_270;
            // The window is the turned image times scale: 3 × 2 unturned, 2 × 3 under a quarter
            // turn, doubled at scale 2.
            const int ww = (quarter ? 2 : 3) * scale, wh = (quarter ? 3 : 2) * scale;
            ASSERT_TRUE(f.renderer->set_window_size(ww, wh));
            ASSERT_TRUE(f.renderer->refresh(true));
            const QImage& window = f.renderer->window_picture();
            ASSERT_EQ(window.size(), QSize(ww, wh));
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 3; ++x) {
                    uint16_t rx = x, ry = y;
                    // rotate_point gives the turned position; at scale 2 each source pixel must
                    // fill the 2 × 2 block that starts at twice that position.
                    f.renderer->rotate_point(rx, ry);
                    for (int dy = 0; dy < scale; ++dy) {
                        for (int dx = 0; dx < scale; ++dx) {
                            EXPECT_EQ(pixel(window, rx * scale + dx, ry * scale + dy),
                                      RendererFixture::pixel_of(x, y))
                                << "rotation " << rotation << " scale " << scale << " at " << x
                                << "," << y;
                        }
                    }
                }
            }
            // The output picture is the same turn at image size.
            uint32_t length = 0;
            ASSERT_TRUE(f.renderer->get_output_bits(nullptr, length));
            // The output picture is the turned image at scale 1: 6 pixels of 4 bytes, 24 in all.
            ASSERT_EQ(length, 24u);
            std::vector<uint32_t> out(6);
            ASSERT_TRUE(f.renderer->get_output_bits(reinterpret_cast<uint8_t*>(out.data()), length));
            // ow is the output picture's width after the turn, used to step through its rows.
            const int ow = quarter ? 2 : 3;
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 3; ++x) {
                    uint16_t rx = x, ry = y;
                    f.renderer->rotate_point(rx, ry);
                    // The mask drops the top byte so only the colour bytes are compared.
                    EXPECT_EQ(out[ry * ow + rx] & 0xffffff, RendererFixture::pixel_of(x, y));
                }
            }
        }
    }
}

// Pictures take their memory from the block stock, where the last
// renderer's pictures of the same size left their pixels: a new picture must
// still read as black until something is drawn into it.
TEST(renderer, new_pictures_are_black_until_drawn)
{
    const int w = 200, h = 100;  // large enough for the stock to keep
    // The bytes are read as 4-byte pixels in host order, each of which must be 0xFF000000: a full
    // top byte and zero colour bytes.
    auto black = [&](const uint8_t* bytes, size_t count) {
        for (size_t i = 0; i < count; i += 4) {
            uint32_t v = 0;
            std::memcpy(&v, bytes + i, 4);
            if (v != 0xFF000000u) {
                return false;
            }
        }
        return true;
    };
    auto black_picture = [&](const QImage& p) {
        return black(p.constBits(), static_cast<size_t>(p.sizeInBytes()));
    };
    // Each round first draws a same-size, non-black picture in a fixture destroyed at the closing
    // brace, then checks a new renderer, so leftover pixels would show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            RendererFixture drawn;
            drawn.set_frame(w, h);
            ASSERT_TRUE(drawn.renderer->set_window_size(w, h));
            ASSERT_TRUE(drawn.renderer->refresh(true));
            std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
            uint32_t length = static_cast<uint32_t>(out.size());
            ASSERT_TRUE(drawn.renderer->get_output_bits(out.data(), length));
            // Confirms the drawn output really held non-black pixels; otherwise the checks below
            // would prove nothing.
            ASSERT_FALSE(black(out.data(), out.size()));
        }
        RendererFixture f;
        ASSERT_TRUE(f.renderer->set_image_size(w, h));
        ASSERT_TRUE(f.renderer->set_window_size(w, h));
        // Prefilled with 0xab, so any bytes get_bits failed to write would break the black check.
        std::vector<uint8_t> bits(static_cast<size_t>(w) * h * 4, 0xab);
        uint32_t length = static_cast<uint32_t>(bits.size());
        ASSERT_TRUE(f.renderer->get_bits(bits.data(), length));
        EXPECT_TRUE(black(bits.data(), bits.size()));
        EXPECT_TRUE(black_picture(f.renderer->output_picture()));
        // Composed from a frame that has no pixels yet, and turned.
        ASSERT_TRUE(f.renderer->refresh(true));
        EXPECT_TRUE(black_picture(f.renderer->window_picture()));
        // After the sides swap, both pictures must still read black.
        ASSERT_TRUE(f.renderer->set_rotation(ROTATION_90));
        EXPECT_TRUE(black_picture(f.renderer->window_picture()));
        EXPECT_TRUE(black_picture(f.renderer->output_picture()));
    }
}

TEST(renderer, frame_pixels_reload_and_failures)
{
    RendererFixture f;
    // The first refresh reads the frame even without reload, as the value at (1, 2) shows.
    f.set_frame(4, 4);
    ASSERT_TRUE(f.renderer->refresh(false));
    EXPECT_EQ(pixel(f.renderer->window_picture(), 1, 2), RendererFixture::pixel_of(1, 2));
    // Without reload the pixels already read are composed again.
    f.frame->bits.assign(16, 0x00abcdef);
    ASSERT_TRUE(f.renderer->refresh(false));
    EXPECT_EQ(pixel(f.renderer->window_picture(), 1, 2), RendererFixture::pixel_of(1, 2));
    ASSERT_TRUE(f.renderer->refresh(true));
    EXPECT_EQ(pixel(f.renderer->window_picture(), 1, 2), 0x00abcdefu);
    // A frame that delivers nothing leaves the last pixels; a shorter one
    // replaces only its own bytes.
    f.frame->bits.clear();
    // An empty frame leaves the last read pixels: (3, 3) keeps the reloaded colour.
    ASSERT_TRUE(f.renderer->refresh(true));
    EXPECT_EQ(pixel(f.renderer->window_picture(), 3, 3), 0x00abcdefu);
    f.frame->bits.assign(2, 0x00111111);
    ASSERT_TRUE(f.renderer->refresh(true));
    // Two new pixels replace only the first two of row 0: (1, 0) takes the new colour, while (2,
    // 0) keeps the old one.
    EXPECT_EQ(pixel(f.renderer->window_picture(), 1, 0), 0x00111111u);
    EXPECT_EQ(pixel(f.renderer->window_picture(), 2, 0), 0x00abcdefu);
}

// Drawn straight into the caller's picture, the window picture is the same
// bytes as refresh and render_all then get_bits give, under every turn and
// scale, with and without overlays; the renderer's own pictures follow.
TEST(renderer, render_into_matches_the_window_picture)
{
    const int w = 40, h = 30;
    for (int rotation : {ROTATION_UNSET, ROTATION_90, ROTATION_180}) {
        for (int scale : {1, 2}) {
            for (bool overlays : {false, true}) {
                SCOPED_TRACE(testing::Message() << "rotation " << rotation << " scale " << scale << " overlays "
                                                << overlays);
                // Both fixtures are set up alike: a w × h frame, one rectangle analysis aliased
                // "box", the rotation, and a window at the turned size times scale.
                auto frame = [&](RendererFixture& f) {
                    f.set_frame(w, h);
                    FakeAna box;
                    box.type = ANA_RECT;
                    box.text = "R:5,5;25,20;-";
                    box.alias = "box";
                    box.has_loc = false;
                    f.frame->anas.push_back(box);
                    ASSERT_TRUE(f.renderer->set_rotation(rotation));
                    // Of the rotations tried here, only 90 swaps the sides.
                    const bool quarter = rotation == ROTATION_90;
                    ASSERT_TRUE(f.renderer->set_window_size((quarter ? h : w) * scale, (quarter ? w : h) * scale));
                };
                RendererFixture plain, straight;
                frame(plain);
                frame(straight);
                ASSERT_TRUE(plain.renderer->refresh(true));
                if (overlays) {
                    ASSERT_TRUE(plain.renderer->render_all(true));
                }
                uint32_t length = 0;
                ASSERT_TRUE(plain.renderer->get_bits(nullptr, length));
                // drawn is prefilled with 0xab so any byte render_into leaves unwritten breaks the
                // match.
                std::vector<uint8_t> expected(length), drawn(length, 0xab), after(length);
                ASSERT_TRUE(plain.renderer->get_bits(expected.data(), length));

                uint32_t asked = 0;
                // Like get_bits, render_into with a null buffer only reports the needed length,
                // which must equal the window picture's length.
                ASSERT_TRUE(straight.renderer->render_into(nullptr, asked, true, overlays));
                ASSERT_EQ(asked, length);
                // One pixel short of the needed length, so the call must refuse.
                uint32_t short_length = length - 4;
                EXPECT_FALSE(straight.renderer->render_into(drawn.data(), short_length, true, overlays));
                ASSERT_TRUE(straight.renderer->render_into(drawn.data(), length, true, overlays));
                EXPECT_EQ(drawn, expected);
                // The window picture catches up; the frame's pixels are kept
                // for a drawing without reload.
                ASSERT_TRUE(straight.renderer->get_bits(after.data(), length));
                EXPECT_EQ(after, expected);
                std::fill(drawn.begin(), drawn.end(), 0xab);
                // Without reload, the frame pixels kept from the last read give the same bytes
                // again.
                ASSERT_TRUE(straight.renderer->render_into(drawn.data(), length, false, overlays));
                EXPECT_EQ(drawn, expected);
                ASSERT_TRUE(straight.renderer->refresh(false));
                ASSERT_TRUE(plain.renderer->refresh(false));
                // Refreshed without reload, both renderers must hold equal window pictures, so
                // render_into left the same state behind as refresh did.
                EXPECT_EQ(straight.renderer->window_picture(), plain.renderer->window_picture());
                uint32_t out_length = 0;
                ASSERT_TRUE(plain.renderer->get_output_bits(nullptr, out_length));
                std::vector<uint8_t> out_plain(out_length), out_straight(out_length);
                ASSERT_TRUE(plain.renderer->get_output_bits(out_plain.data(), out_length));
                ASSERT_TRUE(straight.renderer->get_output_bits(out_straight.data(), out_length));
                EXPECT_EQ(out_straight, out_plain);
            }
        }
    }
}

}  // namespace
