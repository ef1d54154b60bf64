// Decoders of answers and packages against the camera simulator's writers:
// whole inputs decode to the written values; every truncation and every
// count or length claiming more than the bytes hold is refused.
#include "camera_packets.h"
#include "data_packages.h"
#include "response_decoders.h"

#include "kernel_path_guard.h"
#include "log_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace streamnet::detail;

namespace {

using Decoder = std::function<bool(const uint8_t*, std::size_t)>;

// One decoder under test and the simulator's bytes for it. Each `decode` closure captures its own
// output object by copy and is `mutable`, so one closure can be called again and again: once for
// the whole input, then once per prefix.
struct DecoderCase {
    const char* name;
    std::vector<uint8_t> bytes;
    Decoder decode;
    std::size_t count_offset;  // a u32 or u16 count/length to inflate; SIZE_MAX for none
    // How many bytes from `count_offset` `inflate` overwrites: 4 or 2 for a count or length, 1 for
    // the device description, 0 when the offset is `SIZE_MAX`.
    int count_width;
};

// Sets `width` bytes to 0xFF, so a 4-byte field reads 0xFFFFFFFF and a 2-byte one 0xFFFF in either
// byte order, far more than any case's input holds. The caller keeps `offset + width` inside
// `bytes`.
void inflate(std::vector<uint8_t>& bytes, std::size_t offset, int width)
{
    for (int i = 0; i < width; ++i) {
        bytes[offset + i] = 0xFF;
    }
}

// Lens 0 has two ranges and lens 3 has one, each written as {range, min, max}. The device
// description test reads `lenses[0][0].min_temp` as -20 and `lenses[3][0].max_temp` as 1200 from
// these.
camsim::DeviceModel sample_model(const std::string& firmware = "1.1.39")
{
    camsim::DeviceModel model;
    model.firmware = firmware;
    model.lenses = {{0, {{0, -20, 150}, {1, 100, 650}}}, {3, {{2, 300, 1200}}}};
    return model;
}

std::vector<DecoderCase> decoder_cases()
{
    DeviceDescription description;
    PresetList presets;
    std::vector<NvsPresetAlarmInfo> alarms;
    std::vector<NvsRecordFile> files;
    std::string text;
    PsPackage package;
    ImagingInfo info;
    RuleTemperatures rules;
    RuleAlarms rule_alarms;
    RuleDiffAlarms diff_alarms;
    DownloadChunk chunk;
    NvsSensorData sensors{};
    // Exactly eight values. Sensor data carries no count, so its case has no field to inflate.
    const float readings[8] = {31.5f, 36.0f, 1.0f, -196.0f, 28.0f, 0.0f, 0.0f, 0.0f};
    const uint8_t video[5] = {1, 2, 3, 4, 5};
    const uint8_t data[7] = {9, 8, 7, 6, 5, 4, 3};
    // The last two numbers of each entry are the offset and width given to `inflate`. Sensor data
    // and imaging info pass `SIZE_MAX`, 0, so only their truncations are tested.
    return {
        {"device description", camsim::device_description(sample_model()),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_device_description(p, n, &description); },
         241, 1},
        {"preset list", camsim::preset_list(1, {{1, {1, 2, 3, 4}, "gate"}, {2, {5, 6, 7, 8}, ""}}),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_preset_list(p, n, &presets); }, 2, 4},
        {"alarm list", camsim::alarm_list({{1, "max>80"}, {4, "x"}}),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_alarm_list(p, n, &alarms); }, 0, 4},
        {"record file list", camsim::record_file_list({{"a.ps", "1", "200"}, {"b.ps", "-5", "0"}}),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_record_file_list(p, n, &files); }, 0, 4},
        {"text", camsim::counted_text("127.0.0.9"),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_text(p, n, &text); }, 0, 4},
        {"ps package", camsim::ps_package(2, video, sizeof(video)),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_ps_package(p, n, &package); }, 37, 4},
        {"visible video", camsim::visible_video(3, video, sizeof(video)),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_visible_video(p, n, &package); }, 8, 4},
        {"sensor data", camsim::sensor_data(readings),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_sensor_data(p, n, &sensors); }, SIZE_MAX, 0},
        {"imaging info", camsim::imaging_info(3, 1.5f, 2.5f),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_imaging_info(p, n, &info); }, SIZE_MAX, 0},
        {"rule temperatures", camsim::rule_temperatures(7, 3, 3, 1),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_rule_temperatures(p, n, &rules); }, 24, 2},
        {"rule alarms", camsim::rule_alarms(7, 3, 3, 1),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_rule_alarms(p, n, &rule_alarms); }, 4, 2},
        {"rule diff alarms", camsim::rule_diff_alarms(7, 3, 3, 1),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_rule_diff_alarms(p, n, &diff_alarms); }, 4,
         2},
        {"download chunk", camsim::download_chunk(data, 7, 20),
         [=](const uint8_t* p, std::size_t n) mutable { return decode_download_chunk(p, n, &chunk); }, 0, 4},
    };
}

}  // namespace

// For every case the whole input must decode, and then every strict prefix, from empty up to one
// byte short, must be refused.
TEST(decoders, whole_inputs_decode_and_every_truncation_is_refused)
{
    for (DecoderCase& c : decoder_cases()) {
        // Fails the case by name before any prefix is tried, so a decoder that refuses everything
        // cannot pass on the prefixes alone.
        EXPECT_TRUE(c.decode(c.bytes.data(), c.bytes.size())) << c.name;
        for (std::size_t n = 0; n < c.bytes.size(); ++n) {
            // An exact-size copy, so that a read past the input is caught.
            std::vector<uint8_t> cut(c.bytes.begin(), c.bytes.begin() + static_cast<long>(n));
            // For a 5-byte input this makes five calls with 0 to 4 bytes, each expected to return
            // false.
            EXPECT_FALSE(c.decode(cut.data(), cut.size())) << c.name << " cut to " << n;
        }
    }
}

// Only the count or length is made larger; every other byte stays valid. A false result therefore
// comes from the claim exceeding the bytes that follow it.
TEST(decoders, counts_and_lengths_beyond_the_bytes_are_refused)
{
    for (DecoderCase& c : decoder_cases()) {
        // Sensor data and imaging info have no count field to inflate.
        if (c.count_offset == SIZE_MAX) {
            continue;
        }
        // A copy, so that the case's own bytes stay whole.
        std::vector<uint8_t> bytes = c.bytes;
        inflate(bytes, c.count_offset, c.count_width);
        EXPECT_FALSE(c.decode(bytes.data(), bytes.size())) << c.name;
    }
}

TEST(decoders, sensor_data_is_eight_finite_values_and_nothing_else)
{
    const float readings[8] = {31.5f, 36.0f, 1.0f, -196.0f, 28.0f, 0.5f, -0.25f, 7.0f};
    std::vector<uint8_t> bytes = camsim::sensor_data(readings);
    // 32 bytes is eight 4-byte floats with nothing around them, so the length alone tells a
    // complete package.
    ASSERT_EQ(bytes.size(), 32u);
    NvsSensorData data;
    ASSERT_TRUE(decode_sensor_data(bytes.data(), bytes.size(), &data));
    for (int i = 0; i < 8; ++i) {
        // Exact equality: each value must arrive unchanged, -196.0 and -0.25 included.
        EXPECT_EQ(data.values[i], readings[i]) << i;
    }
    // A longer package is refused as a shorter one is.
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    // 33 bytes: one byte more is refused just as one byte less is.
    EXPECT_FALSE(decode_sensor_data(longer.data(), longer.size(), &data));
    // A value that is no number is refused, and the output left alone.
    for (float hostile : {std::nanf(""), INFINITY, -INFINITY}) {
        float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        // The non-finite value goes at index 5, with finite values on both sides of it.
        values[5] = hostile;
        std::vector<uint8_t> bad = camsim::sensor_data(values);
        // Starts from the earlier good decode, so any write into it would show.
        NvsSensorData kept = data;
        EXPECT_FALSE(decode_sensor_data(bad.data(), bad.size(), &kept)) << hostile;
        // `values[7]` was written as 8, but `kept` must still hold `readings[7]`, 7.0. This shows
        // that a refused package writes nothing, not even the values after the bad one.
        EXPECT_EQ(kept.values[7], readings[7]);
    }
}

TEST(decoders, device_description_values_and_ranges_capped_per_lens)
{
    camsim::DeviceModel model = sample_model("2.0.50");
    model.width = 384;
    model.height = 288;
    model.lens_index = 3;
    model.meas_range = 2;
    model.lens_position = 4321;
    model.unit = 1;
    // Six ranges on lens 5: only as many as the getters have room for are kept.
    camsim::LensRanges wide{5, {}};
    // Range r spans -10*r to 100*r; for r = 3 that is {3, -30, 300}.
    for (uint8_t r = 0; r < 6; ++r) {
        wide.ranges.push_back({r, static_cast<int16_t>(-10 * r), static_cast<int16_t>(100 * r)});
    }
    model.lenses.push_back(wide);
    std::vector<uint8_t> bytes = camsim::device_description(model);
    DeviceDescription d;
    ASSERT_TRUE(decode_device_description(bytes.data(), bytes.size(), &d));
    EXPECT_EQ(d.texts[2], "2.0.50");
    EXPECT_EQ(d.firmware.major, 2);
    EXPECT_EQ(d.firmware.minor, 0);
    EXPECT_EQ(d.firmware.patch, 50);
    // Indices 2 and 3 of `sizes` carry the model's width and height.
    EXPECT_EQ(d.sizes[2], 384);
    EXPECT_EQ(d.sizes[3], 288);
    EXPECT_EQ(d.lens_index, 3);
    EXPECT_EQ(d.meas_range, 2);
    EXPECT_EQ(d.lens_position, 4321);
    EXPECT_TRUE(d.lens_position_supported());
    EXPECT_EQ(d.unit, 1);
    // The model here never sets these two parameters. The expected values are what
    // `device_description` writes for them.
    EXPECT_FLOAT_EQ(d.params[0], 0.95f);
    EXPECT_FLOAT_EQ(d.params[2], 25.0f);
    // Keyed by lens number rather than position: there are three keys, 0, 3 and 5, yet `lenses[5]`
    // is valid.
    ASSERT_EQ(d.lenses.size(), 3u);
    EXPECT_EQ(d.lenses[0].size(), 2u);
    EXPECT_EQ(d.lenses[0][0].min_temp, -20);
    EXPECT_EQ(d.lenses[3][0].max_temp, 1200);
    // Six ranges were written and `NVS_MAX_RANGES` are kept. `range == 3` at position 3 shows that
    // the first ranges are kept in their written order.
    ASSERT_EQ(d.lenses[5].size(), static_cast<std::size_t>(NVS_MAX_RANGES));
    EXPECT_EQ(d.lenses[5][3].range, 3);
}

TEST(decoders, firmware_text_filling_its_field_is_terminated_before_parsing)
{
    struct Case {
        std::string field;  // exactly the bytes of the field, no terminator
        bool parsed;
        int patch;
    };
    // "1.1.39__________" yields patch 39, so text after the digits is ignored. "1.1.3999999999999"
    // yields 399999999, its first nine digits. A leading letter, a missing part or an empty part
    // is refused.
    const Case cases[] = {
        {"1.1.39__________", true, 39},
        {"1.1.3999999999999", true, 399999999},
        {"2.0.50", true, 50},
        {"v1.1.39", false, 0},
        {"1.1", false, 0},
        {"1..39", false, 0},
    };
    for (const Case& c : cases) {
        // An exact-size copy: a parser reading past the field is caught.
        std::vector<uint8_t> field(c.field.begin(), c.field.end());
        FirmwareVersion version;
        EXPECT_EQ(parse_firmware_version(field.data(), field.size(), &version), c.parsed) << c.field;
        if (c.parsed) {
            // The patch is checked only for accepted texts; a refused parse leaves nothing to
            // compare.
            EXPECT_EQ(version.patch, c.patch) << c.field;
        }
    }
}

TEST(decoders, firmware_numbers_are_compared_each_by_itself)
{
    struct Case {
        FirmwareVersion version;
        bool newer;
    };
    // Not a version order: 2.0.50 and 1.2.0 are older cameras.
    const Case cases[] = {
        {{1, 1, 38}, false}, {{1, 1, 39}, true},   {{1, 1, 40}, true},  {{2, 0, 50}, false}, {{2, 1, 40}, true},
        {{1, 2, 0}, false},  {{0, 9, 99}, false},  {{1, 0, 99}, false}, {{0, 0, 0}, false},
    };
    // The expected values follow major >= 1, minor >= 1 and patch >= 39, each taken alone. 2.0.50
    // fails on its minor, and 1.2.0 and 1.0.99 fail on their minor or patch, although a version
    // order would call them newer.
    for (const Case& c : cases) {
        EXPECT_EQ(is_newer_firmware(c.version), c.newer)
            << c.version.major << "." << c.version.minor << "." << c.version.patch;
    }
}

TEST(decoders, lists_beyond_their_stores_are_refused)
{
    // 256 presets are one more than the store takes; the 255 below are accepted in full.
    std::vector<camsim::Preset> many(256);
    std::vector<uint8_t> bytes = camsim::preset_list(0, many);
    PresetList presets;
    EXPECT_FALSE(decode_preset_list(bytes.data(), bytes.size(), &presets));
    many.resize(255);
    bytes = camsim::preset_list(0, many);
    EXPECT_TRUE(decode_preset_list(bytes.data(), bytes.size(), &presets));
    EXPECT_EQ(presets.presets.size(), 255u);

    std::vector<NvsPresetAlarmInfo> alarms;
    bytes = camsim::alarm_list({{1, std::string(1024, 'a')}});
    EXPECT_TRUE(decode_alarm_list(bytes.data(), bytes.size(), &alarms));
    // A 1024-byte text is kept whole, and the terminator at index 1024 shows room for 1025 bytes.
    // At 1025 text bytes the list is refused.
    EXPECT_EQ(alarms[0].text_length, 1024u);
    EXPECT_EQ(alarms[0].text[1024], '\0');
    bytes = camsim::alarm_list({{1, std::string(1025, 'a')}});
    EXPECT_FALSE(decode_alarm_list(bytes.data(), bytes.size(), &alarms));
}

TEST(decoders, record_file_names_must_be_plain_names_and_numbers_short)
{
    struct Case {
        camsim::RecordFileEntry entry;
        bool accepted;
    };
    // Accepted names have 1 to 63 characters and no '/', '\\', NUL or bare "..". Accepted numbers
    // have at most 15 characters, may carry a leading '-' and must have digits only, with at least
    // one character.
    const Case cases[] = {
        {{"rec_1.ps", "1765000000", "200000"}, true},
        {{std::string(63, 'n'), "1", "2"}, true},
        {{std::string(64, 'n'), "1", "2"}, false},
        {{"../../etc/passwd", "1", "2"}, false},
        {{"dir/rec.ps", "1", "2"}, false},
        {{"dir\\rec.ps", "1", "2"}, false},
        {{"..", "1", "2"}, false},
        {{"", "1", "2"}, false},
        {{std::string("a\0b", 3), "1", "2"}, false},
        {{"rec.ps", "123456789012345", "-1"}, true},
        {{"rec.ps", "1234567890123456", "1"}, false},
        {{"rec.ps", "12x", "1"}, false},
        {{"rec.ps", "", "1"}, false},
    };
    for (const Case& c : cases) {
        // A one-entry list per case, so each verdict belongs to that entry alone.
        std::vector<uint8_t> bytes = camsim::record_file_list({c.entry});
        std::vector<NvsRecordFile> files;
        EXPECT_EQ(decode_record_file_list(bytes.data(), bytes.size(), &files), c.accepted) << c.entry.name;
    }
    std::vector<uint8_t> bytes = camsim::record_file_list({{"rec_1.ps", "-42", "200000"}});
    std::vector<NvsRecordFile> files;
    ASSERT_TRUE(decode_record_file_list(bytes.data(), bytes.size(), &files));
    EXPECT_EQ(std::string(files[0].name), "rec_1.ps");
    // The text fields come out as integers, a negative one included.
    EXPECT_EQ(files[0].first, -42);
    EXPECT_EQ(files[0].second, 200000);
}

TEST(decoders, temperature_frames_in_either_byte_order)
{
    // The conversion is raw/10 - 300. So -300.0 is raw 0 and 6253.5 is raw 65535, the two ends of
    // a 16-bit value.
    const float temperatures[4] = {0.0f, -300.0f, 36.6f, 6253.5f};
    for (bool big_endian : {true, false}) {
        std::vector<uint8_t> bytes = camsim::temperature_frame(temperatures, 4, big_endian);
        float out[4];
        convert_temperature_frame(bytes.data(), bytes.size(), big_endian, out);
        for (int i = 0; i < 4; ++i) {
            // 0.05 is half of the 0.1-degree step.
            EXPECT_NEAR(out[i], temperatures[i], 0.05f) << i << (big_endian ? " big" : " little");
        }
    }
    // 3000 is 0 degrees; the same bytes read in the other order are another value.
    const uint8_t value[2] = {0x0B, 0xB8};
    float t;
    // 0x0BB8 is 3000 read high byte first, and 3000/10 - 300 = 0.
    convert_temperature_frame(value, 2, true, &t);
    EXPECT_FLOAT_EQ(t, 0.0f);
    convert_temperature_frame(value, 2, false, &t);
    // Read low byte first the same bytes are 0xB80B = 47115, which gives 4711.5 - 300 = 4411.5.
    EXPECT_FLOAT_EQ(t, static_cast<float>(0xB80B) / 10.0f - 300.0f);
}

TEST(decoders, every_processor_path_converts_temperatures_as_the_plain_one)
{
    vytest::KernelPathGuard guard;
    // Every 16-bit value in both byte orders, and an odd last byte.
    std::vector<uint8_t> bytes(2 * 65536 + 1);
    for (std::size_t i = 0; i < 65536; ++i) {
        // High byte first. Read big-endian, value i is the raw number i; read little-endian, it is
        // i with its bytes swapped.
        bytes[2 * i] = static_cast<uint8_t>(i >> 8);
        bytes[2 * i + 1] = static_cast<uint8_t>(i);
    }
    bytes.back() = 0x7F;
    for (bool big_endian : {true, false}) {
        // Forces one path and checks that the force took. Output starts as 65537 floats of -1, one
        // more than the 65536 values, so a write for the odd byte would show in the last slot.
        auto convert = [&](vybase::KernelPath path) {
            EXPECT_EQ(vybase::force_kernel_path(path), path);
            std::vector<float> out(65537, -1.0f);
            convert_temperature_frame(bytes.data(), bytes.size(), big_endian, out.data());
            EXPECT_EQ(out.back(), -1.0f);  // the odd byte is no value
            return out;
        };
        const std::vector<float> plain = convert(vybase::KernelPath::plain);
        // Index 3000 pins the plain path to the known result before the other paths are compared
        // with it.
        EXPECT_EQ(plain[3000], big_endian ? 0.0f : static_cast<float>(0xB80B) / 10.0f - 300.0f);
        for (vybase::KernelPath path : vybase::kernel_paths()) {
            const std::vector<float> out = convert(path);
            // Compared byte for byte, the untouched last slot included, so every path must give
            // the plain path's exact float bits.
            EXPECT_EQ(std::memcmp(out.data(), plain.data(), out.size() * sizeof(float)), 0)
                << vybase::kernel_path_name(path) << (big_endian ? " big" : " little");
        }
    }
}

TEST(decoders, rule_packages_deliver_their_record_orders)
{
    // The first argument comes back as `rule_set` and the third as the record count; the second
    // shows up in each record's `g`.
    std::vector<uint8_t> bytes = camsim::rule_temperatures(7, 3, 2, 1);
    RuleTemperatures rules;
    ASSERT_TRUE(decode_rule_temperatures(bytes.data(), bytes.size(), &rules));
    EXPECT_EQ(rules.summary.rule_set, 7u);
    EXPECT_NEAR(rules.summary.t1, 21.0f, 1e-4);
    EXPECT_NEAR(rules.summary.t3, 25.0f, 1e-4);
    EXPECT_NEAR(rules.summary.r1, 0.101f, 1e-6);
    ASSERT_EQ(rules.records.size(), 2u);
    EXPECT_EQ(rules.records[1].a, 1u);
    EXPECT_EQ(rules.records[1].b, 101u);
    EXPECT_EQ(rules.records[1].g, 3u);
    EXPECT_NEAR(rules.records[1].t2, 32.0f, 1e-4);

    bytes = camsim::rule_alarms(9, 4, 2, 1);
    RuleAlarms alarms;
    ASSERT_TRUE(decode_rule_alarms(bytes.data(), bytes.size(), &alarms));
    EXPECT_EQ(alarms.rule_set, 9);
    ASSERT_EQ(alarms.records.size(), 2u);
    const NvsRuleAlarm& alarm = alarms.records[1];
    EXPECT_EQ(alarm.a, 1u);
    EXPECT_EQ(alarm.d, 4u);
    EXPECT_EQ(alarm.g, 4u);
    EXPECT_EQ(alarm.b, 2u);
    EXPECT_EQ(alarm.c, 3u);
    EXPECT_NEAR(alarm.t1, 41.05f, 1e-4);
    EXPECT_NEAR(alarm.t2, 50.05f, 1e-4);

    // Fourth argument 0; this case checks a single record.
    bytes = camsim::rule_diff_alarms(9, 4, 1, 0);
    RuleDiffAlarms diff;
    ASSERT_TRUE(decode_rule_diff_alarms(bytes.data(), bytes.size(), &diff));
    ASSERT_EQ(diff.records.size(), 1u);
    EXPECT_EQ(diff.records[0].constant_one, 1u);
    EXPECT_EQ(diff.records[0].b, 1u);
    EXPECT_EQ(diff.records[0].c, 2u);
    EXPECT_NEAR(diff.records[0].t2, 15.05f, 1e-4);
}

TEST(decoders, ps_package_hands_out_video_before_a_broken_trailer)
{
    const uint8_t video[3] = {7, 8, 9};
    std::vector<uint8_t> bytes = camsim::ps_package(3, video, 3);
    // Damage the end section's type: the video is still delivered, the
    // package as a whole fails with its message.
    streamnet_test::LogWatch log;
    // Writes 0x55 into the end section's type byte; the video bytes before it are untouched.
    bytes[bytes.size() - 12] = 0x55;
    PsPackage package;
    EXPECT_FALSE(decode_ps_package(bytes.data(), bytes.size(), &package));
    // Set although the decode failed: the fields filled for the video stay filled.
    ASSERT_TRUE(package.has_video);
    EXPECT_EQ(package.frame_type, 3);
    ASSERT_EQ(package.video_size, 3u);
    EXPECT_EQ(package.video[2], 9);
    EXPECT_TRUE(log.saw("on_ps_h264_package end Type ="));

    // A frame type other than 2 or 3 delivers nothing.
    bytes = camsim::ps_package(4, video, 3);
    EXPECT_FALSE(decode_ps_package(bytes.data(), bytes.size(), &package));
    // `has_video` was true from the decode above, so a false here shows the decoder clears it for
    // a frame type it does not deliver.
    EXPECT_FALSE(package.has_video);
}
