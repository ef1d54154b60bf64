// Analysis objects on a frame: statistics against the pixels computed here,
// hit codes, and the attributes and own parameters.
#include "fixture.h"

#include "basekit.h"
#include "tempcore.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Collects the pixels that the library's own line routine yields from (x0,y0) to (x1,y1), so the
// expected statistics use the same rasterisation as the analysis object. count goes in as the
// 4096-entry capacity and comes back as the number of points written.
void add_line(Pixels* out, int x0, int y0, int x1, int y1)
{
    std::vector<tagVYPoint> pts(4096);
    int count = static_cast<int>(pts.size());
    tagVYPoint a{static_cast<uint16_t>(x0), static_cast<uint16_t>(y0)};
    tagVYPoint b{static_cast<uint16_t>(x1), static_cast<uint16_t>(y1)};
    ASSERT_EQ(vy_calc_pts_in_line(a, b, pts.data(), &count), 0);
    for (int i = 0; i < count; ++i) {
        out->insert({pts[i].x, pts[i].y});
    }
}

// Inserts every pixel of the closed box, with both end rows and end columns included, so x0..x1 by
// y0..y1 gives (x1-x0+1)*(y1-y0+1) pixels.
void add_box(Pixels* out, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            out->insert({x, y});
        }
    }
}

// Fills each run that the library's ellipse routine returns for the bounding box, from first_x
// through last_x on row y. The set keeps a pixel only once, even where two runs share it.
void add_ellipse(Pixels* out, int x0, int y0, int x1, int y1)
{
    std::vector<tagVYRun> runs(4096);
    int count = static_cast<int>(runs.size());
    tagVYPoint a{static_cast<uint16_t>(x0), static_cast<uint16_t>(y0)};
    tagVYPoint b{static_cast<uint16_t>(x1), static_cast<uint16_t>(y1)};
    ASSERT_EQ(vy_calc_lines_in_ellipse(a, b, runs.data(), &count), 0);
    for (int i = 0; i < count; ++i) {
        for (int x = runs[i].first_x; x <= runs[i].last_x; ++x) {
            out->insert({x, runs[i].y});
        }
    }
}

// One shape to measure: its object text, the set of pixels it covers, and any pixel the object
// counts more than once.
struct ShapeCase {
    const char* name;
    std::string text;
    Pixels pixels;
    std::vector<std::pair<int, int>> twice = {};  // pixels measured twice (polyline joints)
};

// Five shapes are added to one frame. For each, the pixel count, extremes, average and per-pixel
// temperatures are checked against values worked out from the plane.
TEST(frame_ana, statistics_of_every_kind_match_their_pixels)
{
    samples::Scene s = samples::make_scene(96, 72);
    sktest::Frame f(s);
    std::vector<uint16_t> plane = sktest::plane_of(f.h());
    const samples::Box& hb = s.hot_box;
    const int cx = s.coldest_x;
    const int cy = s.coldest_y;
    std::vector<ShapeCase> cases(5);
    // The text is "P:" followed by the hottest pixel's x,y, a ';' after the point and a '-' that
    // closes the object.
    cases[0] = {"point", "P:" + std::to_string(s.hottest_x) + "," + std::to_string(s.hottest_y) + ";-", {}};
    cases[0].pixels.insert({s.hottest_x, s.hottest_y});
    // A line from the hot spot's centre down through the coldest pixel's column.
    cases[1] = {"line", "L:" + std::to_string(s.hottest_x) + "," + std::to_string(s.hottest_y) + ";" +
                            std::to_string(cx) + "," + std::to_string(cy) + ";-", {}};
    add_line(&cases[1].pixels, s.hottest_x, s.hottest_y, cx, cy);
    // The rectangle reaches four pixels past the hot box on every side, so its edge pixels hold
    // cooler values than its inside.
    cases[2] = {"rectangle", "R:" + std::to_string(hb.x0 - 4) + "," + std::to_string(hb.y0 - 4) + ";" +
                                 std::to_string(hb.x1 + 4) + "," + std::to_string(hb.y1 + 4) + ";-", {}};
    add_box(&cases[2].pixels, hb.x0 - 4, hb.y0 - 4, hb.x1 + 4, hb.y1 + 4);
    // The ellipse's bounding box is six pixels larger than the hot box on each side.
    cases[3] = {"ellipse", "E:" + std::to_string(hb.x0 - 6) + "," + std::to_string(hb.y0 - 6) + ";" +
                               std::to_string(hb.x1 + 6) + "," + std::to_string(hb.y1 + 6) + ";-", {}};
    add_ellipse(&cases[3].pixels, hb.x0 - 6, hb.y0 - 6, hb.x1 + 6, hb.y1 + 6);
    // A polyline of two legs: hot spot to coldest pixel, then along the band.
    cases[4] = {"polyline", cases[1].text.substr(0, cases[1].text.size() - 1) + std::to_string(cx + 10) + "," +
                                std::to_string(cy) + ";-", {}};
    // Dropping the line text's final '-' leaves "L:hx,hy;cx,cy;". The third point and ";-" are
    // appended, and replacing the leading 'L' by 'S' makes a three-point polyline. For example,
    // points 5,6 and 9,9 give "S:5,6;9,9;19,9;-".
    cases[4].text[0] = 'S';
    add_line(&cases[4].pixels, s.hottest_x, s.hottest_y, cx, cy);
    add_line(&cases[4].pixels, cx, cy, cx + 10, cy);
    // The joint at the coldest pixel ends the first leg and starts the second, so the object
    // measures it twice. The set holds it once, and twice adds the second reading to the expected
    // count and sum.
    cases[4].twice = {{cx, cy}};

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ShapeCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Every shape stays on the frame while the next ones are added, and each call below names
        // its object by its exact text.
        ASSERT_TRUE(sensekern_add_anas(f.h(), c.text.c_str())) << c.text;
        uint16_t max_ad = 0;
        // Starts at the largest 16-bit value so that the first pixel lowers it.
        uint16_t min_ad = 65535;
        double sum = 0.0;
        for (const auto& p : c.pixels) {
            uint16_t v = plane[p.second * s.width + p.first];
            max_ad = std::max(max_ad, v);
            min_ad = std::min(min_ad, v);
            sum += v;
        }
        // Only the sum takes the repeated pixels, because a value already seen cannot change the
        // maximum or the minimum.
        for (const auto& p : c.twice) {
            sum += plane[p.second * s.width + p.first];
        }
        // For the polyline this is the set's size plus one.
        const std::size_t measured = c.pixels.size() + c.twice.size();
        uint32_t count = 0;
        ASSERT_TRUE(sensekern_ana_get_pixel_count(f.h(), c.text.c_str(), &count));
        EXPECT_EQ(count, measured);
        tagPAD hot{};
        tagPAD cold{};
        float tmax = 0, tmin = 0, tavg = 0, expected = 0;
        uint16_t avg = 0;
        ASSERT_TRUE(sensekern_ana_get_max_temperature(f.h(), c.text.c_str(), &hot, &tmax));
        ASSERT_TRUE(sensekern_ana_get_min_temperature(f.h(), c.text.c_str(), &cold, &tmin));
        ASSERT_TRUE(sensekern_ana_get_avg_temperature(f.h(), c.text.c_str(), &avg, &tavg));
        EXPECT_EQ(hot.ad, max_ad);
        EXPECT_EQ(cold.ad, min_ad);
        // A tie may put the reported position on another pixel of the same value, so the check
        // reads the plane at that position instead of comparing coordinates.
        EXPECT_EQ(plane[hot.y * s.width + hot.x], max_ad);
        EXPECT_EQ(plane[cold.y * s.width + cold.x], min_ad);
        // The object's average is a whole AD value, so it may differ from the exact mean by up to
        // one.
        EXPECT_NEAR(avg, sum / measured, 1.0);
        ASSERT_TRUE(sensekern_get_temperature_from_ad(f.h(), &max_ad, 1, &expected));
        // Exact equality holds because the object's temperature comes from the same
        // AD-to-temperature conversion that the frame answers for single values.
        EXPECT_EQ(tmax, expected);
        ASSERT_TRUE(sensekern_get_temperature_from_ad(f.h(), &min_ad, 1, &expected));
        EXPECT_EQ(tmin, expected);
        ASSERT_TRUE(sensekern_get_temperature_from_ad(f.h(), &avg, 1, &expected));
        EXPECT_EQ(tavg, expected);

        std::vector<float> temps(count);
        uint32_t n = count;
        // n goes in as the buffer's capacity and comes back as the number of temperatures written.
        ASSERT_TRUE(sensekern_ana_get_temperature(f.h(), c.text.c_str(), &n, temps.data()));
        EXPECT_EQ(n, count);
        EXPECT_EQ(*std::max_element(temps.begin(), temps.end()), tmax);
        // One short of the count, kept at zero for an empty object so that the unsigned value does
        // not wrap.
        n = count == 0 ? 0 : count - 1;
        // A buffer that is too small is refused, and n comes back as the count needed.
        EXPECT_FALSE(sensekern_ana_get_temperature(f.h(), c.text.c_str(), &n, temps.data()));
        EXPECT_EQ(n, count);
    }
}

// A triangle and a box drawn as a polygon are measured: the triangle for its hottest pixel and its
// coolest reading, the box for its pixel count and average.
TEST(frame_ana, polygon_statistics)
{
    samples::Scene s = samples::make_scene(96, 72);
    sktest::Frame f(s);
    std::vector<uint16_t> plane = sktest::plane_of(f.h());
    // A triangle around the hot spot whose inside holds the hottest pixel.
    const int x = s.hottest_x;
    const int y = s.hottest_y;
    // The vertices (x-10,y-8), (x+10,y-8) and (x,y+10) enclose the hottest pixel well inside.
    std::string text = "A:" + std::to_string(x - 10) + "," + std::to_string(y - 8) + ";" + std::to_string(x + 10) +
                       "," + std::to_string(y - 8) + ";" + std::to_string(x) + "," + std::to_string(y + 10) + ";-";
    ASSERT_TRUE(sensekern_add_anas(f.h(), text.c_str()));
    tagPAD hot{};
    float tmax = 0, expected = 0;
    ASSERT_TRUE(sensekern_ana_get_max_temperature(f.h(), text.c_str(), &hot, &tmax));
    EXPECT_EQ(hot.x, x);
    EXPECT_EQ(hot.y, y);
    ASSERT_TRUE(sensekern_get_temperature_from_ad(f.h(), &plane[y * s.width + x], 1, &expected));
    EXPECT_EQ(tmax, expected);
    float tmin = 0;
    // A null position is accepted when only the temperature is wanted.
    ASSERT_TRUE(sensekern_ana_get_min_temperature(f.h(), text.c_str(), nullptr, &tmin));
    // The triangle reaches beyond the hot spot, so its coolest pixel reads near the ambient
    // temperature.
    EXPECT_NEAR(tmin, s.ambient, 0.05f);

    // A polygon drawn as an upright box covers the box's pixels but for its
    // closing edge: a half-open area, so that two polygons sharing an edge do
    // not share its pixels.
    const samples::Box& w = s.warm_box;
    // The corners run clockwise on screen, from (x0-2,y0-2) through (x1,y0-2) and (x1,y1) to
    // (x0-2,y1).
    std::string box = "A:" + std::to_string(w.x0 - 2) + "," + std::to_string(w.y0 - 2) + ";" + std::to_string(w.x1) +
                      "," + std::to_string(w.y0 - 2) + ";" + std::to_string(w.x1) + "," + std::to_string(w.y1) + ";" +
                      std::to_string(w.x0 - 2) + "," + std::to_string(w.y1) + ";-";
    ASSERT_TRUE(sensekern_add_anas(f.h(), box.c_str()));
    Pixels pixels;
    // The expected area is columns x0-2 through x1 and rows y0-2 through y1-1. Both side columns
    // are kept; only the bottom row y1 is left out.
    add_box(&pixels, w.x0 - 2, w.y0 - 2, w.x1, w.y1 - 1);
    double sum = 0.0;
    for (const auto& p : pixels) {
        sum += plane[p.second * s.width + p.first];
    }
    uint32_t count = 0;
    uint16_t avg = 0;
    ASSERT_TRUE(sensekern_ana_get_pixel_count(f.h(), box.c_str(), &count));
    // A null temperature is accepted when only the AD average is wanted.
    ASSERT_TRUE(sensekern_ana_get_avg_temperature(f.h(), box.c_str(), &avg, nullptr));
    EXPECT_EQ(count, pixels.size());
    EXPECT_NEAR(avg, sum / pixels.size(), 1.0);
}

// An object given its own emissivity and distance converts its readings with them instead of the
// frame's parameters.
TEST(frame_ana, own_parameters_convert_with_their_emissivity)
{
    samples::Scene s = samples::make_scene(64, 48);
    sktest::Frame f(s);
    std::string text = "P:" + std::to_string(s.hottest_x) + "," + std::to_string(s.hottest_y) + ";-";
    ASSERT_TRUE(sensekern_add_anas(f.h(), text.c_str()));
    float plain = 0, own = 0;
    ASSERT_TRUE(sensekern_ana_get_max_temperature(f.h(), text.c_str(), nullptr, &plain));
    // The setting with an emissivity of 1.5 is refused; only the next call's 0.6 and 8.0 take
    // effect.
    EXPECT_FALSE(sensekern_ana_set_self_para(f.h(), text.c_str(), true, 1.5f, 3.0f));
    ASSERT_TRUE(sensekern_ana_set_self_para(f.h(), text.c_str(), true, 0.6f, 8.0f));
    bool flag = false;
    float e = 0, d = 0;
    ASSERT_TRUE(sensekern_ana_get_self_para(f.h(), text.c_str(), &flag, &e, &d));
    EXPECT_TRUE(flag);
    EXPECT_FLOAT_EQ(e, 0.6f);
    EXPECT_FLOAT_EQ(d, 8.0f);
    ASSERT_TRUE(sensekern_ana_get_max_temperature(f.h(), text.c_str(), nullptr, &own));
    void* engine = nullptr;
    ASSERT_TRUE(sensekern_get_handle_of_ad_temp(f.h(), &engine));
    uint16_t ad = sktest::plane_of(f.h())[s.hottest_y * s.width + s.hottest_x];
    float expected = 0;
    // The expected reading converts the object's AD value through the frame's engine, using the
    // object's own emissivity and distance.
    ASSERT_TRUE(vy_at_get_temperature_from_ad_ex(engine, &ad, 1, 0.6f, 8.0f, &expected));
    EXPECT_EQ(own, expected);
    EXPECT_GT(own, plain);
}

// A point at which to probe one object, and the type code expected there.
struct HitCase {
    const char* text;
    int x;
    int y;
    int code;
};

// Each object is added alone and probed at one point, then the hit type and text are compared. In
// these cases the code's tens digit follows the shape (1 line, 2 ellipse, 3 rectangle, 4 polygon,
// 5 polyline, 0 for the point). The units digit follows the part hit, with 0 for the body.
TEST(frame_ana, hit_codes_for_the_shape_adjuster)
{
    sktest::Frame f(samples::make_scene(200, 160));
    // The text after the line's closing '-' comes back as part of the hit text.
    const HitCase cases[] = {
        {"P:20,20;-", 20, 20, 0},
        {"L:40,100;140,100;-L9", 40, 100, 11},
        {"L:40,100;140,100;-L9", 140, 100, 12},
        {"L:40,100;140,100;-L9", 90, 101, 10},
        {"R:60,20;120,60;-", 60, 20, 31},
        {"R:60,20;120,60;-", 120, 60, 35},
        {"R:60,20;120,60;-", 90, 40, 30},
        {"E:150,20;190,60;-", 170, 40, 20},
        {"A:20,130;60,130;40,150;-", 60, 130, 42},
        {"S:100,140;150,140;190,150;-", 150, 140, 52},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Deleting every object first makes the probe see only this case's object.
        ASSERT_TRUE(sensekern_delete_all_ana(f.h()));
        ASSERT_TRUE(sensekern_add_anas(f.h(), c.text));
        AnaType type = ANA_ALL;
        char text[100];
        // length goes in as the capacity and comes back as the text's length without its
        // terminator.
        uint32_t length = sizeof(text);
        ASSERT_TRUE(sensekern_get_hit_ana(f.h(), c.x, c.y, &type, text, &length));
        EXPECT_EQ(static_cast<int>(type), c.code);
        EXPECT_STREQ(text, c.text);  // the text as added, alias part included
        EXPECT_EQ(length, std::string(c.text).size());
    }
    // After the loop, only the polyline is left on the frame.
    AnaType type = ANA_ALL;
    char text[100] = "untouched";
    uint32_t length = sizeof(text);
    // A miss is refused, leaves the type and the text as they were, and sets length to zero.
    EXPECT_FALSE(sensekern_get_hit_ana(f.h(), 5, 155, &type, text, &length));
    EXPECT_EQ(type, ANA_ALL);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(length, 0u);
    // A point outside the frame is refused.
    EXPECT_FALSE(sensekern_get_hit_ana(f.h(), -1, 20, &type, text, &length));
    // A four-byte buffer cannot hold the 27-character text of the polyline hit at its second
    // vertex. The call is refused, and length reports the size needed.
    length = 4;
    EXPECT_FALSE(sensekern_get_hit_ana(f.h(), 150, 140, &type, text, &length));
    EXPECT_EQ(length, std::string("S:100,140;150,140;190,150;-").size());
}

TEST(frame_ana, malformed_strings_add_nothing)
{
    sktest::Frame f(samples::make_scene(64, 48));
    // Each string is refused as a whole: an empty text, an unknown shape letter, a point without
    // its ';', a valid object followed by an unfinished one, a line with a single point, and valid
    // objects followed by a bare letter.
    for (const char* bad : {"", "X:1,2;-", "P:1,2-", "P:1,2;-Q:3", "L:1,1;-", "P:1,2;-L:3,4;-P"}) {
        EXPECT_FALSE(sensekern_add_anas(f.h(), bad)) << bad;
    }
    AnaType type = ANA_ALL;
    char text[100];
    uint32_t length = sizeof(text);
    // Nothing from the refused strings was kept, not even their valid first objects: a probe at
    // 1,2 finds no object.
    EXPECT_FALSE(sensekern_get_hit_ana(f.h(), 1, 2, &type, text, &length));
    EXPECT_FALSE(sensekern_add_anas(f.h(), nullptr));
}

// The frame document stores colours with red in bits 0-7: a new object's
// yellow outline reads 0x00FFFF, and any colour set reads back unchanged.
TEST(frame_ana, line_colours_use_the_stored_colour_layout)
{
    sktest::Frame f(samples::make_scene(64, 48));
    ASSERT_TRUE(sensekern_add_anas(f.h(), "R:5,5;20,20;-"));
    uint32_t colour = 0;
    ASSERT_TRUE(sensekern_ana_get_line_color(f.h(), "R:5,5;20,20;-", &colour));
    EXPECT_EQ(colour, 0x00FFFFu);
    // A value with only the low byte set, one with only the third byte set and a mixed one must
    // each come back as stored, so neither direction swaps bytes.
    for (uint32_t stored : {0x0000FFu, 0xFF0000u, 0x123456u}) {
        ASSERT_TRUE(sensekern_ana_set_line_color(f.h(), "R:5,5;20,20;-", stored));
        ASSERT_TRUE(sensekern_ana_get_line_color(f.h(), "R:5,5;20,20;-", &colour));
        EXPECT_EQ(colour, stored);
    }
}

// A rectangle and a point are added in one string. The rectangle is then resized and given
// attributes and ranges, a line gets a cursor, and the objects are deleted.
TEST(frame_ana, update_delete_and_attributes)
{
    sktest::Frame f(samples::make_scene(64, 48));
    ASSERT_TRUE(sensekern_add_anas(f.h(), "R:5,5;20,20;-P:30,30;-"));
    // Resizing replaces the object's text, so the old text names nothing afterwards.
    ASSERT_TRUE(sensekern_update_ana_size(f.h(), "R:5,5;20,20;-", "R:6,6;25,25;-"));
    uint32_t count = 0;
    EXPECT_FALSE(sensekern_ana_get_pixel_count(f.h(), "R:5,5;20,20;-", &count));
    ASSERT_TRUE(sensekern_ana_get_pixel_count(f.h(), "R:6,6;25,25;-", &count));
    // From 6 through 25 inclusive is 20 pixels on each side, so the rectangle holds 400 pixels.
    EXPECT_EQ(count, 20u * 20u);

    const char* r = "R:6,6;25,25;-";
    ASSERT_TRUE(sensekern_ana_set_alias(f.h(), r, "box"));
    char alias[32];
    uint32_t length = sizeof(alias);
    ASSERT_TRUE(sensekern_ana_get_alias(f.h(), r, alias, &length));
    EXPECT_STREQ(alias, "box");
    ASSERT_TRUE(sensekern_ana_set_line_color(f.h(), r, 0x123456));
    uint32_t colour = 0;
    ASSERT_TRUE(sensekern_ana_get_line_color(f.h(), r, &colour));
    EXPECT_EQ(colour, 0x123456u);
    // 7 is passed as a mask of text kinds and must read back as the same number.
    ASSERT_TRUE(sensekern_ana_set_show_text_type(f.h(), r, static_cast<ShowTextType>(7)));
    // The starting values differ from the ones expected, so a read that writes nothing fails its
    // check.
    ShowTextType mask = SHOW_TEXT_MAX;
    ASSERT_TRUE(sensekern_ana_get_show_text_type(f.h(), r, &mask));
    EXPECT_EQ(static_cast<int>(mask), 7);
    bool on = false;
    ASSERT_TRUE(sensekern_ana_show_max_point(f.h(), r, true));
    ASSERT_TRUE(sensekern_ana_is_show_max_point(f.h(), r, &on));
    EXPECT_TRUE(on);
    ASSERT_TRUE(sensekern_ana_set_visible(f.h(), r, false));
    ASSERT_TRUE(sensekern_ana_is_visible(f.h(), r, &on));
    EXPECT_FALSE(on);
    // The object's own palette and range are set and read back after its own palette is switched
    // on.
    ASSERT_TRUE(sensekern_ana_apply_self_palette(f.h(), r, true));
    ASSERT_TRUE(sensekern_ana_set_palette(f.h(), r, PAL_RAINBOW));
    ASSERT_TRUE(sensekern_ana_set_imaging_range(f.h(), r, 15000, 20000));
    PALETTE palette = PAL_IRON;
    uint16_t low = 0, high = 0;
    ASSERT_TRUE(sensekern_ana_get_palette(f.h(), r, &palette));
    ASSERT_TRUE(sensekern_ana_get_imaging_range(f.h(), r, &low, &high));
    EXPECT_EQ(palette, PAL_RAINBOW);
    EXPECT_EQ(low, 15000);
    EXPECT_EQ(high, 20000);
    // An end that would reverse the own range is refused.
    EXPECT_FALSE(sensekern_ana_set_low_of_imaging_range(f.h(), r, 20000));
    EXPECT_FALSE(sensekern_ana_set_high_of_imaging_range(f.h(), r, 15000));
    EXPECT_FALSE(sensekern_ana_set_imaging_range(f.h(), r, 20000, 15000));
    // Moving the high end away from the low end is accepted and leaves the low end unchanged.
    ASSERT_TRUE(sensekern_ana_set_high_of_imaging_range(f.h(), r, 25000));
    ASSERT_TRUE(sensekern_ana_get_imaging_range(f.h(), r, &low, &high));
    EXPECT_EQ(low, 15000);
    EXPECT_EQ(high, 25000);

    ASSERT_TRUE(sensekern_add_anas(f.h(), "L:2,40;60,40;-"));
    ASSERT_TRUE(sensekern_ana_show_cursor(f.h(), "L:2,40;60,40;-", true));
    ASSERT_TRUE(sensekern_ana_set_scale_of_cursor(f.h(), "L:2,40;60,40;-", 0.5f));
    bool show = false;
    float scale = 0, t = 0;
    uint16_t x = 0, y = 0;
    // The cursor of a line from x 2 to x 60 on row 40 sits halfway along it: x near (2+60)/2 = 31,
    // and y 40. The one output not wanted is passed as null.
    ASSERT_TRUE(sensekern_get_cursor_info(f.h(), "L:2,40;60,40;-", &show, nullptr, &scale, &x, &y, &t));
    EXPECT_TRUE(show);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    EXPECT_EQ(y, 40);
    EXPECT_NEAR(x, 31, 1);

    ASSERT_TRUE(sensekern_delete_anas(f.h(), "P:30,30;-"));
    EXPECT_FALSE(sensekern_ana_get_pixel_count(f.h(), "P:30,30;-", &count));
    // Deleting all objects removes the resized rectangle as well.
    ASSERT_TRUE(sensekern_delete_all_ana(f.h()));
    EXPECT_FALSE(sensekern_ana_get_pixel_count(f.h(), r, &count));
}

// Both forms of an object's temperatures answer the count they need to a
// buffer too small, as to a null one, and write nothing into it; an object
// removed meanwhile has no readings.
TEST(frame_ana, temperatures_answer_the_count_they_need)
{
    sktest::Frame f(samples::make_scene(64, 48));
    const char* box = "R:5,5;14,9;-";
    ASSERT_TRUE(sensekern_add_anas(f.h(), box));
    // The box runs from x 5 to 14 and from y 5 to 9 inclusive, so it holds 10 by 5 pixels.
    const uint32_t pixels = 10u * 5u;
    using Read = std::function<bool(uint32_t*, float*)>;
    // Both reading forms run the same checks. The second also needs the unit written back as
    // Celsius; it starts from Fahrenheit so that an unwritten unit fails.
    const std::pair<const char*, Read> forms[] = {
        {"plain", [&](uint32_t* n, float* t) { return sensekern_ana_get_temperature(f.h(), box, n, t); }},
        {"with unit",
         [&](uint32_t* n, float* t) {
             TemperatureUnit unit = TEMP_UNIT_FAHRENHEIT;
             return sensekern_ana_get_temperature_reading(f.h(), box, n, t, &unit) && unit == TEMP_UNIT_CELSIUS;
         }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.first);
        uint32_t count = 0;
        // A null buffer is accepted and answers the count alone.
        ASSERT_TRUE(form.second(&count, nullptr));
        EXPECT_EQ(count, pixels);
        std::vector<float> temps(pixels, -1.0f);
        count = pixels - 1;
        EXPECT_FALSE(form.second(&count, temps.data()));
        EXPECT_EQ(count, pixels);
        EXPECT_EQ(temps, std::vector<float>(pixels, -1.0f));
        // count still holds the size needed, reported by the refused call, so the retry fits.
        ASSERT_TRUE(form.second(&count, temps.data()));
        EXPECT_EQ(count, pixels);
    }
    ASSERT_TRUE(sensekern_delete_anas(f.h(), box));
    SensekernReadings readings{};
    uint32_t count = pixels;
    TemperatureUnit unit = TEMP_UNIT_CELSIUS;
    std::vector<float> temps(pixels);
    // After deletion, neither form of reading finds the box, while a null text still gives the
    // whole frame's readings.
    EXPECT_FALSE(sensekern_get_readings(f.h(), box, &readings));
    EXPECT_FALSE(sensekern_ana_get_temperature_reading(f.h(), box, &count, temps.data(), &unit));
    EXPECT_TRUE(sensekern_get_readings(f.h(), nullptr, &readings));
}

}  // namespace
