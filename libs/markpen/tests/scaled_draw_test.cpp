/*
 * Checks draw_scaled against QPainter::drawImage on every processor path the library offers. Where
 * draw_scaled draws, its result must equal the painter's pixel for pixel; where it declines, the
 * target must stay untouched. Targets of other formats and null images must be declined.
 */
#include "kernel_path_guard.h"
#include "renderer_fixture.h"
#include "scaled_draw.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace markpen::detail;
using namespace markpen::test;

namespace {

// Every pixel different, alpha bytes included: the painter copies RGB32
// pixels as they are.
QImage numbered(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The multiply spreads neighbouring indices over all 32 bits, so a wrong source pixel
            // or a lost alpha byte shows as a mismatch.
            line[x] = static_cast<uint32_t>(x * 977 + y * 131 + 7) * 2654435761u;
        }
    }
    return picture;
}

QImage filled(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // A constant fill lets a declined draw be checked for having written nothing.
    picture.fill(0xff123456u);
    return picture;
}

TEST(scaled_draw, pixels_are_the_painters_on_every_processor_path)
{
    // Up and down, exact and odd factors, one-pixel pictures, rows whose last
    // vector block would reach past the source row, and sizes whose sampling
    // runs past the source, which are left to the painter.
    const int sizes[][4] = {
        {640, 512, 1280, 960}, {640, 480, 1280, 960}, {384, 288, 768, 576}, {640, 512, 1000, 700},
        {640, 512, 320, 256},  {640, 512, 641, 513},  {640, 512, 639, 511}, {7, 5, 1280, 960},
        {1, 1, 5, 5},          {3, 7, 2, 2},          {495, 567, 1280, 171}, {400, 200, 800, 200},
        {640, 512, 1920, 1080}, {5, 3, 1, 1},         {333, 77, 1001, 999},  {640, 512, 640, 512},
        {17, 9, 100, 40},       {24, 6, 23, 5},       {16, 2, 16, 2},        {31, 3, 47, 3},
    };
    vytest::KernelPathGuard guard;
    for (vybase::KernelPath path : vybase::kernel_paths()) {
        // force_kernel_path returns the path now in force, so equality confirms which processor
        // path is under test.
        ASSERT_EQ(vybase::force_kernel_path(path), path);
        int drawn = 0;
        for (const auto& s : sizes) {
            SCOPED_TRACE(testing::Message() << vybase::kernel_path_name(path) << " " << s[0] << "x" << s[1]
                                            << " -> " << s[2] << "x" << s[3]);
            const QImage source = numbered(s[0], s[1]);
            QImage painted = filled(s[2], s[3]);
            {
                QPainter painter(&painted);
                // The painter's output is the reference; the painter is destroyed at the closing
                // brace, so painting is finished before the compare.
                painter.drawImage(painted.rect(), source);
            }
            QImage ours = filled(s[2], s[3]);
            if (draw_scaled(source, ours)) {
                ++drawn;
                EXPECT_TRUE(ours == painted);
            } else {
                // A declined size must leave the target exactly as filled, with no partly written
                // rows.
                EXPECT_TRUE(ours == filled(s[2], s[3]));
            }
        }
        // At least 12 of the 20 sizes must be drawn on each path, so declining everything cannot
        // pass.
        EXPECT_GE(drawn, 12);
    }
}

TEST(scaled_draw, other_formats_are_left_to_the_painter)
{
    const QImage source = numbered(4, 4);
    QImage target(8, 8, QImage::Format_ARGB32);
    target.fill(0);
    // An ARGB32 target, a premultiplied source and a null target are each declined.
    EXPECT_FALSE(draw_scaled(source, target));
    EXPECT_FALSE(draw_scaled(source.convertToFormat(QImage::Format_ARGB32_Premultiplied), target));
    QImage null;
    EXPECT_FALSE(draw_scaled(source, null));
}

}  // namespace
