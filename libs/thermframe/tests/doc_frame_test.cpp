/*
 * Checks document-wide behaviour over the fixture's calibrated frame: handle checks, rotation and
 * its coordinate mapping, extreme temperatures and readings in both units, buffer queries that
 * report the size they need, palette and imaging-range modes, temperature marks, sensor and
 * identity values forwarded from sensekern, and recording to a file. Several tests change the
 * sensekern frame directly and then check that the document follows. Size queries pass a null
 * buffer and read the length back. A buffer that is too small is refused, and the length is set to
 * what is needed.
 */
#include "doc_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

using frame_doc = DocTest;

TEST_F(frame_doc, handles_are_checked)
{
    // A null frame is refused, and the handle is left null rather than half set up.
    void* none = nullptr;
    EXPECT_FALSE(thermframe_doc_init(none, nullptr));
    EXPECT_EQ(none, nullptr);

    int not_a_doc = 0;
    uint16_t w = 0;
    uint16_t h = 0;
    // A null pointer, a pointer to something that isn't a document, and a sensekern frame handle
    // are all refused by every call tried.
    for (void* bad : {static_cast<void*>(nullptr), static_cast<void*>(&not_a_doc), sensekern_}) {
        EXPECT_FALSE(thermframe_get_resolution(bad, w, h));
        EXPECT_FALSE(thermframe_add_ana(bad, "P:1,1;-"));
        EXPECT_FALSE(thermframe_set_user_data(bad, nullptr, 0));
    }

    void* second = nullptr;
    ASSERT_TRUE(thermframe_doc_init(second, sensekern_));
    void* copy = second;
    // Uninit nulls the caller's variable; the copy still holds the old address, and both uninit
    // and queries refuse it.
    EXPECT_TRUE(thermframe_doc_uninit(second));
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(thermframe_doc_uninit(copy));
    EXPECT_FALSE(thermframe_get_resolution(copy, w, h));
}

TEST_F(frame_doc, show_resolution_and_rotation)
{
    struct Case {
        RotationAngle rotation;
        uint16_t w, h;
    };
    // A quarter turn either way swaps 384 × 288 into 288 × 384; a half turn in either form keeps
    // the frame's shape.
    for (const Case& c : {Case{ROTATION_NONE, 384, 288}, Case{ROTATION_90, 288, 384},
                          Case{ROTATION_270, 288, 384}, Case{ROTATION_180, 384, 288},
                          Case{ROTATION_180_ALT, 384, 288}}) {
        ASSERT_TRUE(thermframe_set_rotation_angle(doc_, c.rotation));
        RotationAngle read;
        ASSERT_TRUE(thermframe_get_rotation_angle(doc_, read));
        EXPECT_EQ(read, c.rotation);
        uint16_t w = 0;
        uint16_t h = 0;
        ASSERT_TRUE(thermframe_get_show_resolution(doc_, w, h));
        EXPECT_EQ(w, c.w) << "rotation " << c.rotation;
        EXPECT_EQ(h, c.h) << "rotation " << c.rotation;
    }
    // An angle outside the listed cases is refused.
    EXPECT_FALSE(thermframe_set_rotation_angle(doc_, static_cast<RotationAngle>(7)));

    ASSERT_TRUE(thermframe_set_rotation_angle(doc_, ROTATION_90));
    uint16_t x = 0;
    uint16_t y = 0;
    // At a quarter turn, image point (0, 0) maps to display point (287, 0), 287 being the last
    // column of the 288-wide display; mapping back returns (0, 0).
    ASSERT_TRUE(thermframe_pt_abs_to_direction(doc_, x, y));
    EXPECT_EQ(x, 287);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(thermframe_pt_direction_to_abs(doc_, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(frame_doc, extremes_come_back_in_display_orientation)
{
    if (!calibrated_) {
        GTEST_SKIP() << "the sample calibration (bin/ad_temp) did not load";
    }
    ASSERT_TRUE(thermframe_set_rotation_angle(doc_, ROTATION_90));
    uint16_t x = 0, y = 0, ad = 0;
    float hottest = 0.0f;
    ASSERT_TRUE(thermframe_get_max_temp(doc_, x, y, ad, hottest));
    EXPECT_EQ(ad, 29000);
    // The hot pixel at (10, 20) shows at (288 − 1 − 20, 10) = (267, 10) after the quarter turn.
    EXPECT_EQ(x, kHeight - 1 - kHotY);
    EXPECT_EQ(y, kHotX);
    float at_position = 0.0f;
    // Reading that display position, and converting AD 29000 directly, must both give the same
    // maximum.
    ASSERT_TRUE(thermframe_get_temp_from_position(doc_, x, y, at_position));
    EXPECT_FLOAT_EQ(at_position, hottest);
    float from_ad = 0.0f;
    ASSERT_TRUE(thermframe_get_temp_from_ad(doc_, 29000, from_ad));
    EXPECT_FLOAT_EQ(from_ad, hottest);
}

// The readings in one step agree with the separate queries in either unit,
// with positions in display orientation, and name the unit they are in.
TEST_F(frame_doc, readings_come_with_their_unit)
{
    if (!calibrated_) {
        GTEST_SKIP() << "the sample calibration (bin/ad_temp) did not load";
    }
    ASSERT_TRUE(thermframe_set_rotation_angle(doc_, ROTATION_90));
    void* ana = nullptr;
    ASSERT_TRUE(thermframe_add_ana(doc_, "R:5,5;60,40;-", ana));
    // Fahrenheit goes first, so a stale Celsius value can't match by accident; each pass compares
    // the one-step readings to the separate queries in the unit just set.
    for (TemperatureUnit unit : {TEMP_UNIT_FAHRENHEIT, TEMP_UNIT_CELSIUS}) {
        SCOPED_TRACE(unit);
        ASSERT_TRUE(thermframe_set_temperature_unit(doc_, unit));
        uint16_t x = 0, y = 0, ad = 0, avg_ad = 0;
        float max = 0.0f, min = 0.0f, avg = 0.0f;
        ThermframeReadings r{};
        ASSERT_TRUE(thermframe_get_readings(doc_, r));
        ASSERT_TRUE(thermframe_get_max_temp(doc_, x, y, ad, max));
        EXPECT_EQ(r.unit, unit);
        EXPECT_EQ(r.max_x, x);
        EXPECT_EQ(r.max_y, y);
        EXPECT_EQ(r.max_ad, 29000);
        EXPECT_FLOAT_EQ(r.max, max);
        ASSERT_TRUE(thermframe_get_min_temp(doc_, x, y, ad, min));
        EXPECT_EQ(r.min_x, x);
        EXPECT_EQ(r.min_y, y);
        EXPECT_FLOAT_EQ(r.min, min);
        ASSERT_TRUE(thermframe_get_avg_temp(doc_, avg_ad, avg));
        EXPECT_EQ(r.avg_ad, avg_ad);
        EXPECT_FLOAT_EQ(r.avg, avg);

        ThermframeReadings a{};
        ASSERT_TRUE(thermframe_ana_get_readings(ana, a));
        ASSERT_TRUE(thermframe_ana_get_max_temp(ana, x, y, ad, max));
        ASSERT_TRUE(thermframe_ana_get_min_temp(ana, x, y, ad, min));
        ASSERT_TRUE(thermframe_ana_get_avg_temp(ana, avg_ad, avg));
        EXPECT_EQ(a.unit, unit);
        EXPECT_EQ(a.max_x, r.max_x);
        EXPECT_EQ(a.max_y, r.max_y);
        EXPECT_FLOAT_EQ(a.max, max);
        EXPECT_EQ(a.min_x, x);
        EXPECT_EQ(a.min_y, y);
        EXPECT_FLOAT_EQ(a.min, min);
        EXPECT_FLOAT_EQ(a.avg, avg);

        float at = 0.0f, expected = 0.0f;
        TemperatureUnit at_unit = TEMP_UNIT_CELSIUS;
        ASSERT_TRUE(thermframe_get_reading_from_position(doc_, r.max_x, r.max_y, at, at_unit));
        ASSERT_TRUE(thermframe_get_temp_from_position(doc_, r.max_x, r.max_y, expected));
        EXPECT_FLOAT_EQ(at, expected);
        EXPECT_EQ(at_unit, unit);

        uint32_t count = 0;
        TemperatureUnit all_unit = TEMP_UNIT_CELSIUS;
        // A null buffer asks only for the count; the unit comes back as well.
        ASSERT_TRUE(thermframe_ana_get_all_readings(ana, nullptr, count, all_unit));
        std::vector<float> all(count), separate(count);
        uint32_t got = count, separate_count = count;
        ASSERT_TRUE(thermframe_ana_get_all_readings(ana, all.data(), got, all_unit));
        ASSERT_TRUE(thermframe_ana_get_all_temp(ana, separate.data(), separate_count));
        EXPECT_EQ(got, separate_count);
        // Buffers from the combined call and the separate call must hold the same values in the
        // same order.
        EXPECT_EQ(all, separate);
        EXPECT_EQ(all_unit, unit);
        std::vector<float> frame_all(static_cast<size_t>(kWidth) * kHeight), frame_separate(frame_all.size());
        TemperatureUnit frame_unit = TEMP_UNIT_CELSIUS;
        ASSERT_TRUE(thermframe_get_all_readings(doc_, frame_all.data(), frame_unit));
        ASSERT_TRUE(thermframe_get_all_temp(doc_, frame_separate.data()));
        EXPECT_EQ(frame_all, frame_separate);
        EXPECT_EQ(frame_unit, unit);
        // A buffer too small is refused with the count needed.
        uint32_t small = count - 1;
        // One element short is refused, and `small` is raised to the count needed.
        EXPECT_FALSE(thermframe_ana_get_all_readings(ana, all.data(), small, all_unit));
        EXPECT_EQ(small, count);
    }
    ThermframeReadings r{};
    float t = 0.0f;
    TemperatureUnit unit = TEMP_UNIT_CELSIUS;
    // Refused: a null document, a null output buffer, a document handle passed where an object
    // handle is expected, and x 384, which lies outside the display whether it is 288 or 384 wide.
    EXPECT_FALSE(thermframe_get_readings(nullptr, r));
    EXPECT_FALSE(thermframe_get_all_readings(doc_, nullptr, unit));
    EXPECT_FALSE(thermframe_ana_get_readings(doc_, r));
    EXPECT_FALSE(thermframe_get_reading_from_position(doc_, kWidth, 0, t, unit));
    // A frame whose values have not arrived has no readings.
    ASSERT_TRUE(sensekern_set_blank_frame(sensekern_, kWidth, kHeight));
    EXPECT_FALSE(thermframe_get_readings(doc_, r));
    EXPECT_FALSE(thermframe_ana_get_readings(ana, r));
}

TEST_F(frame_doc, get_bits_follows_a_resolution_change)
{
    uint32_t length = 0;
    // Four bytes per pixel: 384 × 288 × 4 = 442368.
    ASSERT_TRUE(thermframe_get_bits(doc_, nullptr, length));
    EXPECT_EQ(length, 384u * 288 * 4);
    std::vector<unsigned char> small(length);

    // The frame grows behind the document's back (a new picture or camera mode).
    const std::vector<uint16_t> big = plane(640, 512);
    ASSERT_TRUE(sensekern_set_ad_frame(sensekern_, big.data(), 640, 512));
    length = static_cast<uint32_t>(small.size());
    // The buffer sized for the old frame is refused, and the length reports the new size, 640 ×
    // 512 × 4 = 1310720, so the document reads the size from the current frame.
    EXPECT_FALSE(thermframe_get_bits(doc_, small.data(), length));
    EXPECT_EQ(length, 640u * 512 * 4);

    std::vector<unsigned char> bits(length);
    EXPECT_TRUE(thermframe_get_bits(doc_, bits.data(), length));
    EXPECT_EQ(length, 640u * 512 * 4);
}

TEST_F(frame_doc, sound_and_user_data_buffers)
{
    using Setter = bool (*)(void*, unsigned char*, uint32_t);
    using Getter = bool (*)(void*, unsigned char*, uint32_t&);
    // Sound data and user data share one storage contract, so both pairs run the same steps.
    const std::pair<Setter, Getter> pairs[] = {
        {thermframe_set_sound_data, thermframe_get_sound_data},
        {thermframe_set_user_data, thermframe_get_user_data},
    };
    for (const auto& pair : pairs) {
        unsigned char data[64];
        for (int i = 0; i < 64; ++i) {
            data[i] = static_cast<unsigned char>(i + 1);
        }
        uint32_t length = 99;
        // Nothing is stored yet: the size query writes 0 over the 99.
        ASSERT_TRUE(pair.second(doc_, nullptr, length));
        EXPECT_EQ(length, 0u);

        ASSERT_TRUE(pair.first(doc_, data, 64));
        ASSERT_TRUE(pair.first(doc_, data, 16));  // keeps its block, shorter length
        length = 0;
        ASSERT_TRUE(pair.second(doc_, nullptr, length));
        EXPECT_EQ(length, 16u);

        unsigned char out[64] = {};
        length = 8;
        // A capacity of 8 is below the 16 stored, so the call fails, reports 16 and copies nothing
        // (out[0] stays 0).
        EXPECT_FALSE(pair.second(doc_, out, length));  // capacity below the stored size
        EXPECT_EQ(length, 16u);
        EXPECT_EQ(out[0], 0);
        length = sizeof(out);
        ASSERT_TRUE(pair.second(doc_, out, length));
        EXPECT_EQ(length, 16u);
        EXPECT_EQ(std::memcmp(out, data, 16), 0);

        // A null pointer with a non-zero length is refused; null with length 0 empties the store,
        // and the read then reports 0.
        EXPECT_FALSE(pair.first(doc_, nullptr, 5));
        ASSERT_TRUE(pair.first(doc_, nullptr, 0));
        length = 77;
        ASSERT_TRUE(pair.second(doc_, out, length));
        EXPECT_EQ(length, 0u);
    }
}

TEST_F(frame_doc, palette_type_changes)
{
    PaletteType type;
    ASSERT_TRUE(thermframe_get_palette_type(doc_, type));
    // The default is AUTO_EVERY_FRAME, and each refused value leaves it unchanged.
    EXPECT_EQ(type, PALETTE_TYPE_AUTO_EVERY_FRAME);
    for (int refused : {0, 4, -1}) {
        EXPECT_FALSE(thermframe_set_palette_type(doc_, static_cast<PaletteType>(refused)));
        ASSERT_TRUE(thermframe_get_palette_type(doc_, type));
        EXPECT_EQ(type, PALETTE_TYPE_AUTO_EVERY_FRAME);
    }
    ASSERT_TRUE(thermframe_set_palette_type(doc_, PALETTE_TYPE_AUTO_ONCE));
    ASSERT_TRUE(thermframe_get_palette_type(doc_, type));
    EXPECT_EQ(type, PALETTE_TYPE_AUTO_ONCE);
    // Setting the range by hand switches the type to MANUAL, and the range reads back exactly.
    ASSERT_TRUE(thermframe_set_imaging_range(doc_, 12000, 20000));
    ASSERT_TRUE(thermframe_get_palette_type(doc_, type));
    EXPECT_EQ(type, PALETTE_TYPE_MANUAL);
    uint16_t low = 0;
    uint16_t high = 0;
    ASSERT_TRUE(thermframe_get_imaging_range(doc_, low, high));
    EXPECT_EQ(low, 12000);
    EXPECT_EQ(high, 20000);
    // The test expects set_anas_scale(1.0, 1.0) to be refused.
    EXPECT_FALSE(thermframe_set_anas_scale(doc_, 1.0, 1.0));
}

TEST_F(frame_doc, temperature_marks_and_flags)
{
    ASSERT_TRUE(thermframe_add_temp_mark(doc_, 5, 6, 36.5f));
    ASSERT_TRUE(thermframe_add_temp_mark(doc_, 7, 8, 40.0f));
    int32_t count = 0;
    ASSERT_TRUE(thermframe_get_temp_mark_count(doc_, count));
    EXPECT_EQ(count, 2);
    uint16_t x = 0, y = 0;
    float t = 0.0f;
    // Marks are indexed from 0 in the order they were added, so index 1 is the second mark; -1 and
    // 2 fall outside the two marks.
    ASSERT_TRUE(thermframe_get_temp_mark_info(doc_, 1, x, y, t));
    EXPECT_EQ(x, 7);
    EXPECT_FLOAT_EQ(t, 40.0f);
    EXPECT_FALSE(thermframe_get_temp_mark_info(doc_, -1, x, y, t));
    EXPECT_FALSE(thermframe_get_temp_mark_info(doc_, 2, x, y, t));
    ASSERT_TRUE(thermframe_clear_temp_mark(doc_));
    ASSERT_TRUE(thermframe_get_temp_mark_count(doc_, count));
    EXPECT_EQ(count, 0);

    bool on = true;
    // Showing the maximum is off by default.
    ASSERT_TRUE(thermframe_is_show_max(doc_, on));
    EXPECT_FALSE(on);
    ASSERT_TRUE(thermframe_show_max(doc_, true));
    ASSERT_TRUE(thermframe_is_show_max(doc_, on));
    EXPECT_TRUE(on);
}

}  // namespace

// Choosing a palette switches automatic imaging off first: the range stays
// where it was when the next frame comes in.
TEST_F(frame_doc, set_palette_turns_automatic_imaging_off)
{
    uint16_t low = 0, high = 0;
    ASSERT_TRUE(thermframe_get_imaging_range(doc_, low, high));
    ASSERT_TRUE(thermframe_set_palette(doc_, PAL_RAINBOW));
    PALETTE palette = PAL_IRON;
    ASSERT_TRUE(thermframe_get_palette(doc_, palette));
    EXPECT_EQ(palette, PAL_RAINBOW);
    uint16_t after_low = 0, after_high = 0;
    // The warmer frame would move an automatic range; an unchanged range shows automatic imaging
    // was switched off.
    imaging_range_after_a_warmer_frame(after_low, after_high);
    EXPECT_EQ(after_low, low);
    EXPECT_EQ(after_high, high);
    // A palette value outside the accepted set is refused and leaves PAL_RAINBOW in place.
    EXPECT_FALSE(thermframe_set_palette(doc_, static_cast<PALETTE>(18)));
    ASSERT_TRUE(thermframe_get_palette(doc_, palette));
    EXPECT_EQ(palette, PAL_RAINBOW);
}

// A range end the frame refuses changes nothing: a document ranged on every
// frame goes on following the frames.
TEST_F(frame_doc, refused_range_end_keeps_imaging_on_every_frame)
{
    uint16_t low = 0, high = 0;
    ASSERT_TRUE(thermframe_get_imaging_range(doc_, low, high));
    // A low end set at the current high, or a high end at the current low, is refused.
    EXPECT_FALSE(thermframe_set_low_of_imaging_range(doc_, high));
    EXPECT_FALSE(thermframe_set_high_of_imaging_range(doc_, low));
    PaletteType type = PALETTE_TYPE_MANUAL;
    ASSERT_TRUE(thermframe_get_palette_type(doc_, type));
    EXPECT_EQ(type, PALETTE_TYPE_AUTO_EVERY_FRAME);
    uint16_t after_low = 0, after_high = 0;
    imaging_range_after_a_warmer_frame(after_low, after_high);
    // Both ends rise with the frame that is 3000 AD warmer, so the type was left at
    // AUTO_EVERY_FRAME.
    EXPECT_GT(after_low, low);
    EXPECT_GT(after_high, high);
}

// Sensor temperatures, identity texts and recordings are sensekern's,
// reached through the document.
TEST_F(frame_doc, sensors_identity_and_recording_forward_to_the_frame)
{
    // This test asserts calibration instead of skipping.
    ASSERT_TRUE(calibrated_);
    ASSERT_TRUE(sensekern_set_sensor_temp(sensekern_, 31.0f, 32.0f, 33.0f, 34.0f, 35.0f));
    float s[8] = {};
    // Outputs passed as null are skipped; the values set on sensekern come back through the
    // document.
    ASSERT_TRUE(thermframe_get_sensor_temp(doc_, &s[0], &s[1], &s[2], &s[3], &s[4], nullptr, nullptr, &s[7]));
    EXPECT_EQ(s[0], 31.0f);
    EXPECT_EQ(s[1], 32.0f);
    EXPECT_EQ(s[4], 35.0f);

    // Once a camera feeds the document, its own readings answer: none until
    // the first arrived, then exactly those; values that are no numbers are
    // refused and change nothing.
    ASSERT_TRUE(thermframe_set_device_sensors(doc_, nullptr));
    // Right after set_device_sensors(nullptr) nothing has arrived, so the read is refused.
    EXPECT_FALSE(thermframe_get_sensor_temp(doc_, &s[0], &s[1], &s[2], nullptr, nullptr, nullptr, nullptr, nullptr));
    const float camera[8] = {30.5f, 36.25f, 1.0f, -196.0f, 28.0f, 0.0f, 0.0f, 7.0f};
    ASSERT_TRUE(thermframe_set_device_sensors(doc_, camera));
    float bad[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    bad[1] = std::nanf("");
    // A NaN in any slot refuses the whole array; the read below returns the camera values, not
    // these.
    EXPECT_FALSE(thermframe_set_device_sensors(doc_, bad));
    ASSERT_TRUE(thermframe_get_sensor_temp(doc_, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &s[7]));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s[i], camera[i]) << i;
    }
    // A null document is refused even with valid values.
    EXPECT_FALSE(thermframe_set_device_sensors(nullptr, camera));

    char texts[5][SENSEKERN_MAC_TEXT_CAPACITY] = {};
    ASSERT_TRUE(sensekern_get_mac_info(sensekern_, texts[0], texts[1], texts[2], texts[3], texts[4]));
    std::string a, b, c, sn;
    // The document returns the first three identity texts as its MAC info and the fourth as the
    // detector serial number.
    ASSERT_TRUE(thermframe_get_mac_info(doc_, a, b, c));
    ASSERT_TRUE(thermframe_get_detector_sn(doc_, sn));
    EXPECT_EQ(a, texts[0]);
    EXPECT_EQ(b, texts[1]);
    EXPECT_EQ(c, texts[2]);
    EXPECT_EQ(sn, texts[3]);
    EXPECT_FALSE(sn.empty());

    // mkdtemp gives a unique folder, so parallel runs don't collide; it is removed at the end.
    char dir[] = "/tmp/thermframe_record_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/r.irv";
    void* record = nullptr;
    ASSERT_TRUE(thermframe_start_record(doc_, path, record));
    char mark[] = "m";
    for (int i = 0; i < 3; ++i) {
        // Only the middle frame carries a mark, so the recording should hold 3 frames and 1 mark.
        ASSERT_TRUE(thermframe_record_one_frame(doc_, record, i == 1 ? 1 : 0, i == 1 ? mark : nullptr));
    }
    uint32_t length = 0;
    ASSERT_TRUE(thermframe_get_record_file_length(doc_, record, length));
    // The file must be longer than 3 × 384 × 288 = 331776 bytes, that is, more than one byte per
    // pixel for three frames.
    EXPECT_GT(length, 3u * kWidth * kHeight);
    char note[] = "end";
    // Stopping nulls the record handle, so it can't be used again.
    ASSERT_TRUE(thermframe_stop_record(doc_, record, 3, note));
    EXPECT_EQ(record, nullptr);
    void* reader = nullptr;
    // The file is reopened with sensekern's own reader, which checks what the document wrote.
    ASSERT_TRUE(sensekern_record_open(&reader, path.c_str()));
    uint32_t frames = 0, marks = 0;
    ASSERT_TRUE(sensekern_record_get_info(reader, &frames, nullptr, nullptr, nullptr));
    ASSERT_TRUE(sensekern_record_get_mark_count(reader, &marks));
    EXPECT_EQ(frames, 3u);
    EXPECT_EQ(marks, 1u);
    sensekern_record_close(&reader);
    std::remove(path.c_str());
    rmdir(dir);
}
