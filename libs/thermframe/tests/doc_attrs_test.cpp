/*
 * Checks per-object attributes reached through the document: label temperature text for different
 * masks, a maximum clamped at the measuring range, filling temperature buffers, the cursor scale
 * along a line, palettes and the object's own emissivity, warnings, handles after deletion, and
 * the hottest pixel under rotation. Tests that need real temperatures skip when the sample
 * calibration did not load. Objects are found either by their handle or by their definition text.
 */
#include "doc_fixture.h"

namespace {

using ana_attrs = DocTest;

TEST_F(ana_attrs, temperature_text_follows_mask)
{
    if (!calibrated_) {
        GTEST_SKIP() << "the sample calibration (bin/ad_temp) did not load";
    }
    void* rect = nullptr;
    ASSERT_TRUE(thermframe_add_ana(doc_, "R:5,5;40,40;-", rect));
    std::string text;
    // With this mask the text must start with " Max:", and Min and Avg follow joined by '-', as
    // format_temp_text writes them once Max is present.
    ASSERT_TRUE(thermframe_ana_set_text_type(rect, static_cast<ShowTextType>(7)));
    ASSERT_TRUE(thermframe_ana_get_temp_text(doc_, "R:5,5;40,40;-", text));
    EXPECT_EQ(text.rfind(" Max:", 0), 0u) << text;
    EXPECT_NE(text.find("-Min:"), std::string::npos) << text;
    EXPECT_NE(text.find("-Avg:"), std::string::npos) << text;

    // Without Max in the mask, the text starts at " Min:" and Avg leads with a space instead of
    // '-'.
    ASSERT_TRUE(thermframe_ana_set_text_type(rect, static_cast<ShowTextType>(6)));
    ASSERT_TRUE(thermframe_ana_get_temp_text(doc_, "R:5,5;40,40;-", text));
    EXPECT_EQ(text.rfind(" Min:", 0), 0u) << text;
    EXPECT_NE(text.find(" Avg:"), std::string::npos) << text;

    ASSERT_TRUE(thermframe_ana_set_text_type(rect, static_cast<ShowTextType>(0)));
    // The text still holds the previous result here, so the empty check proves a refused read
    // clears it.
    EXPECT_FALSE(thermframe_ana_get_temp_text(doc_, "R:5,5;40,40;-", text));
    EXPECT_TRUE(text.empty());

    ASSERT_TRUE(thermframe_add_ana(doc_, "P:10,20;-"));
    // A point's text is its single temperature: one decimal below 100, none from 100 up, after a
    // leading space.
    ASSERT_TRUE(thermframe_ana_get_temp_text(doc_, "P:10,20;-", text));
    uint16_t x, y, ad;
    float t;
    ASSERT_TRUE(thermframe_ana_get_max_temp(doc_, "P:10,20;-", x, y, ad, t));
    char expected[32];
    std::snprintf(expected, sizeof(expected), t >= 100 ? " %.0f" : " %.1f", static_cast<double>(t));
    EXPECT_EQ(text, expected);
}

// At an emissivity so low that the hottest pixel is clamped at the top of
// the measuring range, the label reads as beyond it.
TEST_F(ana_attrs, a_clamped_maximum_reads_beyond_the_measuring_range)
{
    if (!calibrated_) {
        GTEST_SKIP() << "the sample calibration (bin/ad_temp) did not load";
    }
    tagLenInfo lens{};
    ASSERT_TRUE(thermframe_get_cur_len_range_info(doc_, &lens));
    // A known measuring range is needed; with none, a clamped value would not read as beyond it.
    ASSERT_LT(lens.ranges[0].min_temp, lens.ranges[0].max_temp);
    void* rect = nullptr;
    ASSERT_TRUE(thermframe_add_ana(doc_, "R:5,5;40,40;-", rect));
    ASSERT_TRUE(thermframe_ana_set_text_type(rect, SHOW_TEXT_MAX));
    // An emissivity this low pushes the computed maximum to or past the range's top, which the
    // ASSERT_GE confirms before the text is checked.
    ASSERT_TRUE(thermframe_set_emiss(doc_, 0.01f));
    uint16_t x, y, ad;
    float t;
    ASSERT_TRUE(thermframe_ana_get_max_temp(doc_, "R:5,5;40,40;-", x, y, ad, t));
    ASSERT_GE(t, lens.ranges[0].max_temp);
    std::string text;
    ASSERT_TRUE(thermframe_ana_get_temp_text(doc_, "R:5,5;40,40;-", text));
    char expected[32];
    std::snprintf(expected, sizeof(expected), " Max:> %.1f", static_cast<double>(lens.ranges[0].max_temp));
    EXPECT_EQ(text, expected);
}

TEST_F(ana_attrs, all_temperatures_respect_capacity)
{
    void* line = nullptr;
    ASSERT_TRUE(thermframe_add_ana(doc_, "L:0,0;99,0;-", line));
    // The count starts at a value that can't be right, so a result of 100 shows the size query
    // wrote it; a null buffer asks only for the size. The line from x 0 to 99 covers 100 pixels.
    uint32_t count = 12345;
    ASSERT_TRUE(thermframe_ana_get_all_temp(line, nullptr, count));
    ASSERT_EQ(count, 100u);

    std::vector<float> small(10, -1.0f);
    uint32_t capacity = static_cast<uint32_t>(small.size());
    // A buffer of 10 is refused and the capacity is overwritten with the 100 needed.
    EXPECT_FALSE(thermframe_ana_get_all_temp(line, small.data(), capacity));
    EXPECT_EQ(capacity, 100u);

    std::vector<float> temps(count);
    ASSERT_TRUE(thermframe_ana_get_all_temp(line, temps.data(), count));
    EXPECT_EQ(count, 100u);
    uint32_t pixels = 0;
    ASSERT_TRUE(thermframe_ana_get_pixel_count(line, pixels));
    EXPECT_EQ(pixels, 100u);
}

TEST_F(ana_attrs, cursor_position_along_a_line)
{
    ASSERT_TRUE(thermframe_add_ana(doc_, "L:10,50;110,50;-"));
    struct Case {
        int32_t x;
        float scale;
    };
    // The line runs from x 10 to 110, so x 60 gives (60 − 10) / 100 = 0.5 and x 35 gives 0.25. The
    // test expects 0.5 at x 0 and 1.0 at x 500, well past the end.
    for (const Case& c : {Case{60, 0.5f}, Case{0, 0.5f}, Case{35, 0.25f}, Case{500, 1.0f}}) {
        ASSERT_TRUE(thermframe_ana_set_cursor_pos(doc_, "L:10,50;110,50;-", c.x, 50));
        float scale = -1.0f;
        ASSERT_TRUE(thermframe_ana_get_scale_of_cursor(doc_, "L:10,50;110,50;-", scale));
        EXPECT_FLOAT_EQ(scale, c.scale) << "x " << c.x;
    }
    // A definition text with no object behind it is refused.
    EXPECT_FALSE(thermframe_ana_set_cursor_pos(doc_, "L:1,1;2,2;-", 1, 1));
}

TEST_F(ana_attrs, own_palette_and_palette_type)
{
    void* rect = nullptr;
    ASSERT_TRUE(thermframe_add_ana(doc_, "R:5,5;40,40;-", rect));
    PaletteType type;
    ASSERT_TRUE(thermframe_ana_get_palette_type(rect, type));
    // A new object starts at AUTO_ONCE; setting its own range makes it MANUAL, and auto_palette
    // returns it to AUTO_ONCE.
    EXPECT_EQ(type, PALETTE_TYPE_AUTO_ONCE);
    ASSERT_TRUE(thermframe_ana_set_self_palette(rect, true));
    ASSERT_TRUE(thermframe_ana_set_palette_param(rect, 12000, 14000));
    ASSERT_TRUE(thermframe_ana_get_palette_type(rect, type));
    EXPECT_EQ(type, PALETTE_TYPE_MANUAL);
    uint16_t low = 0, high = 0;
    ASSERT_TRUE(thermframe_ana_get_palette_param(rect, low, high));
    EXPECT_EQ(low, 12000);
    EXPECT_EQ(high, 14000);
    ASSERT_TRUE(thermframe_ana_auto_palette(rect));
    ASSERT_TRUE(thermframe_ana_get_palette_type(rect, type));
    EXPECT_EQ(type, PALETTE_TYPE_AUTO_ONCE);

    // A refused re-imaging leaves the entry's palette type as it was.
    ASSERT_TRUE(thermframe_ana_set_palette_param(rect, 12000, 14000));
    EXPECT_FALSE(thermframe_ana_auto_palette(doc_, "R:1,1;2,2;-"));
    ASSERT_TRUE(thermframe_ana_get_palette_type(rect, type));
    EXPECT_EQ(type, PALETTE_TYPE_MANUAL);

    // Unknown to sensekern: palette 0 and true, as the overlay expects.
    PALETTE palette = PAL_GRAY;
    EXPECT_TRUE(thermframe_ana_get_palette(doc_, "R:1,1;2,2;-", palette));
    EXPECT_EQ(palette, PAL_IRON);

    bool own = true;
    float emissivity = 0, distance = 0;
    // By default an object has no parameters of its own, and reports the frame's emissivity.
    ASSERT_TRUE(thermframe_ana_get_self_para(rect, own, emissivity, distance));
    EXPECT_FALSE(own);
    float frame_emissivity = 0;
    ASSERT_TRUE(thermframe_get_emiss(doc_, frame_emissivity));
    EXPECT_FLOAT_EQ(emissivity, frame_emissivity);
    ASSERT_TRUE(thermframe_ana_set_self_para(rect, true, 0.8f, 2.0f));
    ASSERT_TRUE(thermframe_ana_get_self_para(rect, own, emissivity, distance));
    EXPECT_TRUE(own);
    EXPECT_FLOAT_EQ(emissivity, 0.8f);
}

TEST_F(ana_attrs, warnings_and_stale_handles)
{
    void* a = nullptr;
    void* b = nullptr;
    ASSERT_TRUE(thermframe_add_ana(doc_, "P:10,10;-", a));
    ASSERT_TRUE(thermframe_add_ana(doc_, "P:20,20;-", b));
    ASSERT_TRUE(thermframe_ana_set_warning(a, true));
    // A warning can be set through the handle or through the definition text.
    ASSERT_TRUE(thermframe_ana_set_warning(doc_, "P:20,20;-", true));
    ASSERT_TRUE(thermframe_ana_set_warning_line_clr(a, 0xff0000u));
    uint32_t colour = 0;
    ASSERT_TRUE(thermframe_ana_get_warning_line_clr(doc_, "P:10,10;-", colour));
    EXPECT_EQ(colour, 0xff0000u);
    ASSERT_TRUE(thermframe_ana_add_warning_count(doc_));
    ASSERT_TRUE(thermframe_ana_add_warning_count(doc_));
    ASSERT_TRUE(thermframe_ana_clear_warning(doc_));
    bool on = true;
    ASSERT_TRUE(thermframe_ana_get_warning(a, on));
    EXPECT_FALSE(on);
    ASSERT_TRUE(thermframe_ana_get_warning(b, on));
    EXPECT_FALSE(on);
    uint32_t count = 0;
    ASSERT_TRUE(thermframe_ana_get_warning_count(doc_, count));
    // The two increments survive clear_warning: it switches the flags off but keeps the count at
    // 2.
    EXPECT_EQ(count, 2u);
    EXPECT_FALSE(thermframe_ana_set_warning(doc_, "P:99,99;-", true));

    // After deletion the old handle is refused by every call tried, just as a null handle is.
    ASSERT_TRUE(thermframe_delete_ana(doc_, "P:10,10;-"));
    uint16_t x, y, ad;
    float t;
    EXPECT_FALSE(thermframe_ana_get_max_temp(a, x, y, ad, t));
    EXPECT_FALSE(thermframe_ana_get_warning(a, on));
    EXPECT_FALSE(thermframe_ana_set_line_clr(a, 1u));
    EXPECT_FALSE(thermframe_ana_move_position(a, 1, 1));
    EXPECT_FALSE(thermframe_ana_get_max_temp(nullptr, x, y, ad, t));
}

TEST_F(ana_attrs, extreme_positions_turn_with_the_display)
{
    if (!calibrated_) {
        GTEST_SKIP() << "the sample calibration (bin/ad_temp) did not load";
    }
    void* rect = nullptr;
    ASSERT_TRUE(thermframe_add_ana(doc_, "R:0,0;50,50;-", rect));
    // At 180 degrees the hot pixel at (10, 20) shows at (384 − 1 − 10, 288 − 1 − 20) = (373, 267);
    // the AD value is unchanged.
    ASSERT_TRUE(thermframe_set_rotation_angle(doc_, ROTATION_180));
    uint16_t x = 0, y = 0, ad = 0;
    float t = 0;
    ASSERT_TRUE(thermframe_ana_get_max_temp(rect, x, y, ad, t));
    EXPECT_EQ(ad, 29000);
    EXPECT_EQ(x, kWidth - 1 - kHotX);
    EXPECT_EQ(y, kHeight - 1 - kHotY);
}

}  // namespace
