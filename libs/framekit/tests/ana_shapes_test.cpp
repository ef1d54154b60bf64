// Pixel sets, statistics and hit codes of the six shapes.
#include "frame_fixture.h"

#include <algorithm>
#include <set>

using fk_test::Frame;

namespace {

// Size of the Shapes fixture's frame; box_pixels and inside clip expected pixel sets to it, so
// nodes far outside still give in-frame expectations.
constexpr int kWidth = 24;
constexpr int kHeight = 16;

// Lists the inclusive box clipped to the frame, row by row with x rising, the order `same` needs.
// For example, (20, 10)–(65535, 65535) gives x 20..23 on rows 10..15: 24 pixels.
std::vector<tagVYPoint> box_pixels(int x0, int y0, int x1, int y1)
{
    std::vector<tagVYPoint> out;
    for (int y = std::max(0, y0); y <= std::min(y1, kHeight - 1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(x1, kWidth - 1); ++x) {
            out.push_back(tagVYPoint{static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
        }
    }
    return out;
}

// Drops points past the right or bottom edge and keeps the order of the rest.
std::vector<tagVYPoint> inside(const std::vector<tagVYPoint>& points)
{
    std::vector<tagVYPoint> out;
    for (const tagVYPoint& p : points) {
        if (p.x < kWidth && p.y < kHeight) {
            out.push_back(p);
        }
    }
    return out;
}

// Two calls: the first, with no buffer, only reports the count, and the second fills a vector of
// that size. The expected line therefore comes from the library's own line routine, so the tests
// check that an analysis uses those points, not how the points are drawn.
std::vector<tagVYPoint> segment(tagVYPoint a, tagVYPoint b)
{
    int count = 0;
    vy_calc_pts_in_line(a, b, nullptr, &count);
    std::vector<tagVYPoint> out(count);
    vy_calc_pts_in_line(a, b, out.data(), &count);
    return out;
}

// Same two-call pattern for the ellipse's horizontal runs. Each run is expanded from first_x to
// last_x inclusive, and only then clipped, so runs that reach past the frame still count their
// inside part.
std::vector<tagVYPoint> ellipse_pixels(tagVYPoint a, tagVYPoint b)
{
    int count = 0;
    vy_calc_lines_in_ellipse(a, b, nullptr, &count);
    std::vector<tagVYRun> runs(count);
    vy_calc_lines_in_ellipse(a, b, runs.data(), &count);
    std::vector<tagVYPoint> out;
    for (const tagVYRun& r : runs) {
        for (int x = r.first_x; x <= r.last_x; ++x) {
            out.push_back(tagVYPoint{static_cast<uint16_t>(x), r.y});
        }
    }
    return inside(out);
}

// Order matters: equal sets listed in different orders fail.
bool same(const std::vector<tagVYPoint>& a, const std::vector<tagVYPoint>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) {
            return false;
        }
    }
    return true;
}

// The object's hottest, coldest and average AD as a direct walk over its
// pixels finds them.
void expect_extremes(void* frame, const std::vector<uint16_t>& plane, int width, const std::string& ana,
                     const std::vector<tagVYPoint>& pixels)
{
    // Reference values come from walking `pixels` directly over the test's own plane. The ASSERTs
    // below end only this helper on failure, not the calling test.
    const fk_test::Extremes e = fk_test::direct(plane, width, pixels);
    uint16_t record[3];
    ASSERT_TRUE(vy_ana_get_max_ad(frame, ana.c_str(), record));
    fk_test::expect_pad(e.hottest, record, ana + " hottest");
    ASSERT_TRUE(vy_ana_get_min_ad(frame, ana.c_str(), record));
    fk_test::expect_pad(e.coldest, record, ana + " coldest");
    uint16_t avg = 0;
    ASSERT_TRUE(vy_ana_get_avg_ad(frame, ana.c_str(), &avg));
    EXPECT_EQ(e.avg, avg) << ana;
}

// Each test gets a fresh 24 x 16 gradient frame with a few planted values.
class Shapes : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.ok());
        ASSERT_TRUE(vy_ad_set_resolution(frame.h(), kWidth, kHeight));
        plane = fk_test::gradient_plane(kWidth, kHeight);
        // Two equal maxima: the first visited stays the hottest.
        plane[6 * kWidth + 8] = 40000;
        plane[6 * kWidth + 12] = 40000;
        // A single cold pixel at (10, 9).
        plane[9 * kWidth + 10] = 12;
        // The last pixel, (23, 15), is where an out-of-frame point is clipped to in the clipping
        // test.
        plane[kHeight * kWidth - 1] = 50000;
        // The result of setting the data is not checked here; the extremes tests would catch a
        // frame without it.
        std::vector<uint8_t> bytes = fk_test::bytes_of(plane);
        vy_ad_set_data_checked(frame.h(), bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    // Asks for the count first and fetches positions only when there are some, so an empty shape
    // yields an empty vector.
    std::vector<tagVYPoint> positions(const std::string& ana)
    {
        uint32_t count = 0;
        EXPECT_TRUE(vy_ana_get_pixel_count(frame.h(), ana.c_str(), &count));
        std::vector<tagVYPoint> out(count);
        if (count > 0) {
            EXPECT_TRUE(vy_ana_get_track_pos(frame.h(), ana.c_str(), out.data()));
        }
        return out;
    }

    // Beyond the extremes, every AD value the analysis returns must equal the plane at the
    // matching position, in the same order.
    void expect_statistics(const std::string& ana, const std::vector<tagVYPoint>& pixels)
    {
        expect_extremes(frame.h(), plane, kWidth, ana, pixels);
        std::vector<uint16_t> ads(pixels.size());
        ASSERT_TRUE(vy_ana_get_ad(frame.h(), ana.c_str(), ads.data()));
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            EXPECT_EQ(plane[pixels[i].y * kWidth + pixels[i].x], ads[i]) << ana << " pixel " << i;
        }
    }

    Frame frame;
    std::vector<uint16_t> plane;
};

}  // namespace

TEST_F(Shapes, pixel_sets_and_statistics_match_direct_computation)
{
    // The second segment starts at the first one's end, so (12, 6) appears twice in the expected
    // polyline and must appear twice in the analysis.
    std::vector<tagVYPoint> polyline;
    for (const auto& part : {segment({2, 2}, {12, 6}), segment({12, 6}, {20, 1})}) {
        polyline.insert(polyline.end(), part.begin(), part.end());  // joints twice
    }
    struct Case {
        AnaType type;
        std::vector<tagVYPoint> nodes;
        std::vector<tagVYPoint> pixels;
    };
    // The rectangle's nodes are given bottom-right first, yet the expected pixels are the
    // normalised box 5..14 by 4..11. The polygon's expected box stops at row 11 because its upper
    // y, 12, is excluded.
    std::vector<Case> cases = {
        {ANA_POINT, {{8, 6}}, {{8, 6}}},
        {ANA_LINE, {{1, 6}, {20, 6}}, segment({1, 6}, {20, 6})},
        {ANA_LINE, {{3, 14}, {15, 1}}, segment({3, 14}, {15, 1})},
        {ANA_RECT, {{14, 11}, {5, 4}}, box_pixels(5, 4, 14, 11)},
        {ANA_ELLIPSE, {{2, 1}, {19, 13}}, ellipse_pixels({2, 1}, {19, 13})},
        // An edge covers the rows from its lower y up to, not including, its upper y.
        {ANA_POLYGON, {{4, 3}, {16, 3}, {16, 12}, {4, 12}}, box_pixels(4, 3, 16, 11)},
        {ANA_POLYLINE, {{2, 2}, {12, 6}, {20, 1}}, polyline},
    };
    // Analyses pile up on the same frame; each is looked up by its own formatted name.
    for (const Case& c : cases) {
        std::string ana = fk_test::format(c.type, c.nodes);
        tagVYAnaInfo info = fk_test::default_info();
        ASSERT_TRUE(vy_ad_add_ana(frame.h(), ana.c_str(), &info)) << ana;
        std::vector<tagVYPoint> got = positions(ana);
        EXPECT_TRUE(same(c.pixels, got)) << ana << ": " << got.size() << " pixels, expected " << c.pixels.size();
        expect_statistics(ana, got);
    }
    // The equal maxima of row 6: the line meets (8, 6) first.
    uint16_t x = 0;
    // Row 6 holds 40000 at x 8 and x 12. The reported x must be 8, the first met along the line.
    ASSERT_TRUE(vy_ana_get_max_ad_ex(frame.h(), "L:1,6;20,6;-", &x, nullptr, nullptr));
    EXPECT_EQ(8, x);
}

TEST_F(Shapes, nodes_outside_the_frame_are_clipped)
{
    struct Case {
        AnaType type;
        std::vector<tagVYPoint> nodes;
        std::vector<tagVYPoint> pixels;
    };
    // Point (300, 200) clamps to the corner (23, 15). The polygon's far corner (900, 700) is
    // expected as 899 and 699, the half-open rule, and both are clipped again to 23 and 15.
    std::vector<Case> cases = {
        {ANA_POINT, {{300, 200}}, {{kWidth - 1, kHeight - 1}}},
        {ANA_LINE, {{10, 10}, {60000, 10}}, inside(segment({10, 10}, {60000, 10}))},
        {ANA_RECT, {{20, 10}, {65535, 65535}}, box_pixels(20, 10, 65535, 65535)},
        {ANA_ELLIPSE, {{15, 8}, {40, 30}}, ellipse_pixels({15, 8}, {40, 30})},
        {ANA_POLYGON, {{18, 12}, {900, 12}, {900, 700}, {18, 700}}, box_pixels(18, 12, 899, 699)},
        {ANA_POLYLINE, {{22, 14}, {400, 14}}, inside(segment({22, 14}, {400, 14}))},
    };
    for (const Case& c : cases) {
        std::string ana = fk_test::format(c.type, c.nodes);
        tagVYAnaInfo info = fk_test::default_info();
        ASSERT_TRUE(vy_ad_add_ana(frame.h(), ana.c_str(), &info)) << ana;
        std::vector<tagVYPoint> got = positions(ana);
        EXPECT_TRUE(same(c.pixels, got)) << ana << ": " << got.size() << " pixels, expected " << c.pixels.size();
        expect_statistics(ana, got);
    }
    // Entirely outside: no pixel, no statistics, no failure of the frame.
    tagVYAnaInfo info = fk_test::default_info();
    ASSERT_TRUE(vy_ad_add_ana(frame.h(), "R:100,100;200,200;-", &info));
    // Preset to 7 so that a call leaving the count unwritten would fail.
    uint32_t count = 7;
    ASSERT_TRUE(vy_ana_get_pixel_count(frame.h(), "R:100,100;200,200;-", &count));
    EXPECT_EQ(0u, count);
    // Reapplying a frame with an empty analysis must still succeed.
    ASSERT_TRUE(vy_ad_reapply(frame.h()));
}

TEST_F(Shapes, hit_codes)
{
    struct Probe {
        int x, y, code;
    };
    struct Case {
        std::string ana;
        std::vector<Probe> probes;
    };
    // Codes taken from the cases. 100 is a miss. A point answers 0, even 7 pixels away. A line
    // answers 11 and 12 at its ends and 10 beside it. A rectangle answers 31, 33, 35 and 37 at its
    // corners, 32, 34, 36 and 38 on its edges, and 30 inside. An ellipse answers 20, 21 and 22. A
    // polygon answers 42 at a node, 41 near an edge and 40 inside; a polyline answers 52, 51 and
    // 50. Probes past 24 x 16 still hit, so hit tests are not clipped to the frame.
    std::vector<Case> cases = {
        {"P:5,5;-", {{5, 5, 0}, {12, 5, 0}, {30, 30, 100}}},
        {"L:10,10;30,10;-", {{10, 10, 11}, {30, 10, 12}, {20, 14, 10}, {20, 40, 100}}},
        {"R:10,10;40,30;-",
         {{10, 10, 31}, {40, 10, 33}, {40, 30, 35}, {10, 30, 37}, {25, 20, 30}, {12, 20, 38}, {25, 12, 32},
          {38, 20, 34}, {25, 28, 36}, {60, 60, 100}}},
        {"E:10,10;50,40;-", {{30, 25, 20}, {12, 12, 21}, {10, 25, 22}, {0, 0, 100}, {80, 80, 100}}},
        {"A:10,10;40,10;40,40;10,40;-", {{10, 10, 42}, {25, 1, 41}, {25, 25, 40}, {80, 80, 100}}},
        {"S:10,10;30,10;30,30;-", {{10, 10, 52}, {20, 2, 51}, {15, 25, 50}, {50, 50, 100}}},
    };
    for (const Case& c : cases) {
        // Only the case's shape may answer, or an earlier one could take the probe.
        vy_ad_delete_all_ana(frame.h());
        tagVYAnaInfo info = fk_test::default_info();
        ASSERT_TRUE(vy_ad_add_ana(frame.h(), c.ana.c_str(), &info)) << c.ana;
        for (const Probe& p : c.probes) {
            int32_t code = -1;
            // Starts as "none", so a miss passes whether the call leaves the string or writes
            // "none".
            std::string hit = "none";
            ASSERT_TRUE(vy_ad_get_hit_ana(frame.h(), static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y), &code, &hit));
            EXPECT_EQ(p.code, code) << c.ana << " at " << p.x << "," << p.y;
            EXPECT_EQ(p.code == 100 ? std::string("none") : c.ana, hit) << c.ana;
        }
    }
}

TEST_F(Shapes, line_cursor)
{
    tagVYAnaInfo info = fk_test::default_info();
    ASSERT_TRUE(vy_ad_add_ana(frame.h(), "L:10,10;30,10;-", &info));
    ASSERT_TRUE(vy_ad_add_ana(frame.h(), "L:5,5;5,5;-", &info));
    ASSERT_TRUE(vy_ad_add_ana(frame.h(), "L:50,0;50,40;-", &info));
    uint16_t x = 0;
    uint16_t y = 0;
    float scale = 0;
    ASSERT_TRUE(vy_ana_get_cursor_info(frame.h(), "L:10,10;30,10;-", nullptr, nullptr, &scale, &x, &y));
    // The default scale puts the cursor at the middle of (10, 10)–(30, 10): x 20.
    EXPECT_FLOAT_EQ(0.5f, scale);
    EXPECT_EQ(20, x);
    EXPECT_EQ(10, y);
    ASSERT_TRUE(vy_ana_set_scale_of_cursor(frame.h(), "L:10,10;30,10;-", 1.0f));
    ASSERT_TRUE(vy_ana_get_cursor_info(frame.h(), "L:10,10;30,10;-", nullptr, nullptr, nullptr, &x, &y));
    EXPECT_EQ(30, x);
    // Only scales within 0 to 1 are accepted; 1.01 and -0.1 are refused.
    EXPECT_FALSE(vy_ana_set_scale_of_cursor(frame.h(), "L:10,10;30,10;-", 1.01f));
    EXPECT_FALSE(vy_ana_set_scale_of_cursor(frame.h(), "L:10,10;30,10;-", -0.1f));

    // A line of two equal nodes is one pixel, and the cursor sits on it.
    uint32_t count = 0;
    ASSERT_TRUE(vy_ana_get_pixel_count(frame.h(), "L:5,5;5,5;-", &count));
    EXPECT_EQ(1u, count);
    ASSERT_TRUE(vy_ana_get_cursor_info(frame.h(), "L:5,5;5,5;-", nullptr, nullptr, nullptr, &x, &y));
    EXPECT_EQ(5, x);
    EXPECT_EQ(5, y);

    // A shown cursor answers before the nodes: 13 along a mainly horizontal line, 14 a vertical one.
    ASSERT_TRUE(vy_ana_show_cursor(frame.h(), "L:10,10;30,10;-", 1));
    ASSERT_TRUE(vy_ana_set_scale_of_cursor(frame.h(), "L:10,10;30,10;-", 0.5f));
    ASSERT_TRUE(vy_ana_show_cursor(frame.h(), "L:50,0;50,40;-", 1));
    int32_t code = 0;
    std::string hit;
    // The scale is back at 0.5, so (20, 10) is the horizontal cursor; (50, 20) is the middle of
    // the vertical line from y 0 to 40.
    ASSERT_TRUE(vy_ad_get_hit_ana(frame.h(), 20, 10, &code, &hit));
    EXPECT_EQ(13, code);
    ASSERT_TRUE(vy_ad_get_hit_ana(frame.h(), 50, 20, &code, &hit));
    EXPECT_EQ(14, code);
    // Cursor exports refuse other shapes.
    ASSERT_TRUE(vy_ad_add_ana(frame.h(), "P:1,1;-", &info));
    EXPECT_FALSE(vy_ana_show_cursor(frame.h(), "P:1,1;-", 1));
}

TEST_F(Shapes, huge_ellipse_hit_test_stays_in_range)
{
    tagVYAnaInfo info = fk_test::default_info();
    ASSERT_TRUE(vy_ad_add_ana(frame.h(), "E:0,0;65535,65535;-", &info));
    struct P {
        uint16_t x, y;
    };
    // The bounding box reaches 65535 on both axes, so any overflow in the hit test would show here
    // as a code outside the ellipse's set.
    for (const P& p : std::vector<P>{{65535, 0}, {65535, 32767}, {60000, 9000}, {1, 65535}}) {
        int32_t code = -1;
        std::string hit;
        ASSERT_TRUE(vy_ad_get_hit_ana(frame.h(), p.x, p.y, &code, &hit));
        EXPECT_TRUE(code == 20 || code == 21 || code == 22 || code == 100) << code;
    }
    int32_t code = -1;
    std::string hit;
    // A bounding-box corner lies outside the ellipse itself.
    ASSERT_TRUE(vy_ad_get_hit_ana(frame.h(), 65535, 0, &code, &hit));
    EXPECT_EQ(100, code);
}

TEST_F(Shapes, own_palette_recolours_only_the_shape_inside_the_frame)
{
    // Snapshot of the rendered frame before any shape has its own palette.
    std::vector<uint32_t> plain(kWidth * kHeight);
    ASSERT_TRUE(vy_ad_get_bits(frame.h(), plain.data()));

    tagVYAnaInfo info = fk_test::default_info();
    // The rectangle and the ellipse reach past the frame, so recolouring must be limited to their
    // clipped pixels.
    const std::vector<std::string> shapes = {"R:18,10;400,400;-", "E:2,9;30,30;-", "A:0,0;6,0;6,5;0,5;-"};
    ASSERT_TRUE(vy_ad_add_ana(frame.h(), shapes[0].c_str(), &info));
    ASSERT_TRUE(vy_ad_add_ana(frame.h(), shapes[1].c_str(), &info));
    ASSERT_TRUE(vy_ad_add_ana(frame.h(), shapes[2].c_str(), &info));
    ASSERT_TRUE(vy_ad_add_ana(frame.h(), "P:3,3;-", &info));
    // Points and lines have no palette of their own.
    EXPECT_FALSE(vy_ana_apply_self_palette(frame.h(), "P:3,3;-", true));
    for (const std::string& name : shapes) {
        const char* ana = name.c_str();
        ASSERT_TRUE(vy_ana_apply_self_palette(frame.h(), ana, true)) << ana;
        uint8_t on = 0;
        ASSERT_TRUE(vy_ana_is_use_self_palette(frame.h(), ana, &on));
        EXPECT_EQ(1, on);
        ASSERT_TRUE(vy_ana_set_palette(frame.h(), ana, PAL_GRAY)) << ana;
        int32_t palette = -1;
        ASSERT_TRUE(vy_ana_get_palette(frame.h(), ana, &palette));
        EXPECT_EQ(PAL_GRAY, palette);
        ASSERT_TRUE(vy_ana_set_imaging_range(frame.h(), ana, 8000, 8200));
        uint16_t low = 0;
        uint16_t high = 0;
        ASSERT_TRUE(vy_ana_get_imaging_range(frame.h(), ana, &low, &high));
        EXPECT_EQ(8000, low);
        EXPECT_EQ(8200, high);
    }
    // PAL_COUNT is refused.
    EXPECT_FALSE(vy_ana_set_palette(frame.h(), "R:18,10;400,400;-", PAL_COUNT));

    std::vector<uint32_t> own(kWidth * kHeight);
    ASSERT_TRUE(vy_ad_get_bits(frame.h(), own.data()));
    std::vector<tagVYPoint> covered = positions("R:18,10;400,400;-");
    for (const std::string& ana : {shapes[1], shapes[2]}) {
        std::vector<tagVYPoint> more = positions(ana);
        covered.insert(covered.end(), more.begin(), more.end());
    }
    // The union of the three shapes' clipped pixels; overlapping positions just set the flag
    // again.
    std::vector<bool> in_shape(kWidth * kHeight, false);
    for (const tagVYPoint& p : covered) {
        in_shape[p.y * kWidth + p.x] = true;
    }
    // Pixels outside every shape must be unchanged, and at least one inside must differ.
    int changed = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        if (!in_shape[i]) {
            EXPECT_EQ(plain[i], own[i]) << "pixel " << i << " lies outside every shape";
        } else {
            changed += plain[i] != own[i];
        }
    }
    EXPECT_GT(changed, 0);

    ASSERT_TRUE(vy_ana_apply_self_palette(frame.h(), "R:18,10;400,400;-", false));
    // Preset to 1 so that the flag must actually be written back as 0.
    uint8_t on = 1;
    ASSERT_TRUE(vy_ana_is_use_self_palette(frame.h(), "R:18,10;400,400;-", &on));
    EXPECT_EQ(0, on);
}

TEST(IndexedAnalyses, refuse_own_palette_and_ad_values)
{
    Frame f(0, 0);
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(vy_ad_set_resolution(f.h(), 16, 10));
    std::vector<uint8_t> raw = fk_test::compressed_raw_frame(fk_test::gradient_plane(16, 10));
    ASSERT_TRUE(vy_ad_set_data_checked(f.h(), raw.data(), static_cast<uint32_t>(raw.size())));
    tagVYAnaInfo info = fk_test::default_info();
    ASSERT_TRUE(vy_ad_add_ana(f.h(), "R:2,2;6,6;-", &info));
    EXPECT_FALSE(vy_ana_apply_self_palette(f.h(), "R:2,2;6,6;-", true));
    // 25 is the 5 x 5 box of R:2,2;6,6.
    std::vector<uint16_t> ads(25);
    EXPECT_FALSE(vy_ana_get_ad(f.h(), "R:2,2;6,6;-", ads.data()));
    // Analyses of an indexed frame are not measured on their own.
    uint16_t avg = 1;
    ASSERT_TRUE(vy_ana_get_avg_ad(f.h(), "R:2,2;6,6;-", &avg));
    EXPECT_EQ(0, avg);
    std::vector<tagVYPoint> positions(25);
    // Positions stay available even though AD values are refused.
    EXPECT_TRUE(vy_ana_get_track_pos(f.h(), "R:2,2;6,6;-", positions.data()));
}

// Rows wide enough for the vector passes: equal extremes within a run, in
// later runs, and past the first vector of a run; the first pixel visited
// of each extreme stays.
TEST(WideShapes, statistics_match_direct_computation)
{
    // At 300 columns each row of a large shape spans several vectors.
    constexpr int width = 300;
    constexpr int height = 40;
    Frame frame;
    ASSERT_TRUE(frame.ok());
    ASSERT_TRUE(vy_ad_set_resolution(frame.h(), width, height));
    std::vector<uint16_t> plane(static_cast<std::size_t>(width) * height);
    // A fixed-seed generator keeps the fill in 20000..24999, so the planted 65535s and 0s are the
    // extremes of any shape that contains them.
    uint32_t seed = 12345;
    for (uint16_t& v : plane) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<uint16_t>(20000 + (seed >> 16) % 5000);
    }
    auto at = [&](int x, int y) -> uint16_t& { return plane[static_cast<std::size_t>(y) * width + x]; };
    at(150, 10) = at(37, 10) = at(290, 30) = 65535;  // equal maxima, the later one in the row first in memory order
    at(41, 12) = at(260, 12) = at(20, 35) = 0;
    // Only the smallest box, (99, 20)–(101, 21), holds both (100, 20) and (101, 21), so there
    // 64000 and 900 must be found.
    at(100, 20) = 64000;  // inside the smaller shapes only
    at(101, 21) = 900;
    std::vector<uint8_t> bytes = fk_test::bytes_of(plane);
    ASSERT_TRUE(vy_ad_set_data_checked(frame.h(), bytes.data(), static_cast<uint32_t>(bytes.size())));
    const std::vector<std::vector<tagVYPoint>> shapes = {
        {{0, 0}, {299, 39}},    {{30, 5}, {295, 33}}, {{38, 9}, {270, 25}},
        {{60, 15}, {140, 28}},  {{99, 20}, {101, 21}}, {{1, 1}, {17, 38}},
    };
    for (AnaType type : {ANA_RECT, ANA_ELLIPSE, ANA_POLYGON}) {
        for (const std::vector<tagVYPoint>& box : shapes) {
            std::vector<tagVYPoint> nodes = box;
            if (type == ANA_POLYGON) {
                // The polygon uses the box with its top right raised two rows into a slant. For
                // example, (30, 5)–(295, 33) gives nodes (30, 5), (295, 7), (295, 33) and (30,
                // 33).
                nodes = {box[0], {box[1].x, static_cast<uint16_t>(box[0].y + 2)}, box[1], {box[0].x, box[1].y}};
            }
            const std::string ana = fk_test::format(type, nodes);
            tagVYAnaInfo info = fk_test::default_info();
            ASSERT_TRUE(vy_ad_add_ana(frame.h(), ana.c_str(), &info)) << ana;
            uint32_t count = 0;
            ASSERT_TRUE(vy_ana_get_pixel_count(frame.h(), ana.c_str(), &count));
            std::vector<tagVYPoint> pixels(count);
            // Every shape here must cover at least one pixel; an empty one fails rather than
            // passing vacuously.
            ASSERT_TRUE(count > 0 && vy_ana_get_track_pos(frame.h(), ana.c_str(), pixels.data())) << ana;
            expect_extremes(frame.h(), plane, width, ana, pixels);
        }
    }
}
