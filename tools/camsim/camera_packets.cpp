/*
 * Turns the camera side of the protocol into payload byte vectors. Each public function builds a
 * fresh vector with the put_* helpers of nvs_packet.h and returns it, and the caller adds the
 * packet framing. Local writers cover the shapes that recur: fixed-width zero-padded text,
 * u32-counted text, 16-byte section headers, point lists and the 20-byte measurement block. The
 * description and rule builders stack these in a fixed order that the client's decoders must read
 * back field by field. Temperatures use two encodings: (t + 100) * 10 for rule values, and (t +
 * 300) * 10 clamped to u16 for frames.
 */
#include "camera_packets.h"

#include "nvs_packet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using streamnet::detail::put_bytes;
using streamnet::detail::put_host32;
using streamnet::detail::put_u16;
using streamnet::detail::put_u32;
using streamnet::detail::put_u8;

namespace camsim {

namespace {

// ps_package uses kHeadMagic for the sections before and around the video, and kSectionMagic for
// the trailing sections after it.
constexpr uint32_t kHeadMagic = 0xA0A05A5Au;
constexpr uint32_t kSectionMagic = 0xA1A11A1Au;

// Writes a 16-byte section header: magic, type, length and a zero word. The callers' length
// arguments include these 16 bytes; for example, the video section of `size` bytes claims size +
// 16.
void put_section(std::vector<uint8_t>& out, uint32_t magic, uint32_t type, uint32_t length)
{
    put_u32(out, magic);
    put_u32(out, type);
    put_u32(out, length);
    put_u32(out, 0);
}

void put_fixed_text(std::vector<uint8_t>& out, const std::string& text, std::size_t size)
{
    // Text longer than `size` is cut. Shorter text is zero-filled, so "1.1.39" in a 16-byte field
    // becomes 6 bytes and 10 zeros. Text of exactly `size` bytes gets no terminator.
    std::size_t n = std::min(text.size(), size);
    put_bytes(out, text.data(), n);
    out.insert(out.end(), size - n, 0);
}

void pad_to(std::vector<uint8_t>& out, std::size_t size)
{
    // Only grows the vector. If earlier fields already went past `size`, the vector is left as it
    // is, and the offsets written after it shift.
    if (out.size() < size) {
        out.resize(size, 0);
    }
}

void put_counted(std::vector<uint8_t>& out, const std::string& text)
{
    // A u32 length followed by the raw bytes, with no terminator. An empty string writes just a
    // 4-byte zero length.
    put_u32(out, static_cast<uint32_t>(text.size()));
    put_bytes(out, text.data(), text.size());
}

// The 20-byte measurement block: T1, R1, R2, T3, R3, R4, T2.
void put_measurement(std::vector<uint8_t>& out, uint32_t seed)
{
    // The three temperatures go through rule_value. With seed 13: T1 = rule_value(23) = 1230, R1 =
    // 106, R2 = 206 and T2 = rule_value(33) = 1330. T3, R3 and R4 do not depend on the seed.
    put_u32(out, rule_value(20.0f + seed % 10));
    put_u16(out, static_cast<uint16_t>(100 + seed % 7));
    put_u16(out, static_cast<uint16_t>(200 + seed % 7));
    put_u32(out, rule_value(25.0f));
    put_u16(out, 300);
    put_u16(out, 400);
    put_u32(out, rule_value(30.0f + seed % 10));
}

void put_points(std::vector<uint8_t>& out, int count)
{
    // A u16 count followed by `count` (x, y) pairs of u16 at (10i, 20i). A count of 2 gives 10
    // bytes: 2, then (0,0) and (10,20).
    put_u16(out, static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        put_u16(out, static_cast<uint16_t>(10 * i));
        put_u16(out, static_cast<uint16_t>(20 * i));
    }
}

}  // namespace

uint32_t rule_value(float temperature)
{
    // Rounds to the nearest tenth. For example, 20.0 gives 1200 and -100.0 gives 0. Anything below
    // -100 goes negative before the cast to uint32_t.
    return static_cast<uint32_t>(std::lround((temperature + 100.0f) * 10.0f));
}

std::vector<uint8_t> device_description(const DeviceModel& model)
{
    // Offsets in the comments are from the packet start (payload + 23).
    std::vector<uint8_t> out(17, 0);
    // Index i in `out` is offset i + 23 in the packet. The 17 leading zeros therefore put the
    // serial at offset 40.
    put_fixed_text(out, model.serial, 16);      // 40
    put_fixed_text(out, model.hardware, 16);    // 56
    put_fixed_text(out, model.firmware, 16);    // 72
    put_fixed_text(out, "simulated camera", 32);  // 88
    put_u16(out, 0);                            // 120
    put_u16(out, 0);
    put_u16(out, model.width);                  // 124
    put_u16(out, model.height);                 // 126
    put_u8(out, 0);                             // 128
    put_u16(out, model.lens_position);          // 129
    // Skips to index 113, which is offset 136. After the last field (u16 at offset 129, ending at
    // 131), this leaves five zero bytes.
    pad_to(out, 113);
    put_u8(out, model.lens_index);              // 136
    put_u8(out, model.meas_range);              // 137
    // The four params take 16 bytes (138 to 153). The 8 zeros that follow bring the unit byte to
    // offset 162.
    for (const float& value : model.params) {   // 138
        put_host32(out, &value);
    }
    out.insert(out.end(), 8, 0);
    put_u8(out, model.unit);                    // 162
    pad_to(out, 148);
    // Each group takes 8 + 4 + 2 + 1 = 15 bytes, so five groups fill offsets 171 to 245 and the
    // next byte lands at 246.
    for (int group = 0; group < 5; ++group) {   // 171
        out.insert(out.end(), 8, static_cast<uint8_t>(group));
        put_u32(out, 1000u + static_cast<uint32_t>(group));
        put_u16(out, 7);
        put_u8(out, 1);
    }
    put_u8(out, 1);                             // 246
    put_u8(out, model.lens_adjust_method);      // 247
    put_u8(out, model.lens_position_supported ? 1 : 0);  // 248
    pad_to(out, 241);
    // The lens count is a single byte. Each lens writes its number and range count, then 5 bytes
    // per range: range id plus min and max as u16.
    put_u8(out, static_cast<uint8_t>(model.lenses.size()));  // 264
    for (const LensRanges& lens : model.lenses) {
        put_u8(out, lens.lens);
        put_u8(out, static_cast<uint8_t>(lens.ranges.size()));
        for (const LensRanges::Range& range : lens.ranges) {
            put_u8(out, range.range);
            put_u16(out, static_cast<uint16_t>(range.min_temp));
            put_u16(out, static_cast<uint16_t>(range.max_temp));
        }
    }
    put_u8(out, 1);
    // The trailer after the lens table: a leading 1, then 11 six-byte groups of 1, group index and
    // two zero u16 fields.
    for (int group = 0; group < 11; ++group) {
        put_u8(out, 1);
        put_u8(out, static_cast<uint8_t>(group));
        put_u16(out, 0);
        put_u16(out, 0);
    }
    return out;
}

std::vector<uint8_t> preset_list(uint16_t current, const std::vector<Preset>& presets)
{
    std::vector<uint8_t> out;
    // The first preset id written is the caller's `current`. Each preset that follows has its id,
    // four 32-bit values via put_host32, and counted text.
    put_u16(out, current);
    put_u32(out, static_cast<uint32_t>(presets.size()));
    for (const Preset& preset : presets) {
        put_u16(out, preset.id);
        for (const uint32_t& value : preset.values) {
            put_host32(out, &value);
        }
        put_counted(out, preset.text);
    }
    return out;
}

std::vector<uint8_t> alarm_list(const std::vector<PresetAlarm>& alarms)
{
    std::vector<uint8_t> out;
    // A u32 count, then for each alarm its u16 id and counted text. An empty list is just four
    // zero bytes.
    put_u32(out, static_cast<uint32_t>(alarms.size()));
    for (const PresetAlarm& alarm : alarms) {
        put_u16(out, alarm.id);
        put_counted(out, alarm.text);
    }
    return out;
}

std::vector<uint8_t> record_file_list(const std::vector<RecordFileEntry>& files)
{
    std::vector<uint8_t> out;
    // For each file, three counted texts in order: name, first, second.
    put_u32(out, static_cast<uint32_t>(files.size()));
    for (const RecordFileEntry& file : files) {
        put_counted(out, file.name);
        put_counted(out, file.first);
        put_counted(out, file.second);
    }
    return out;
}

std::vector<uint8_t> counted_text(const std::string& text)
{
    std::vector<uint8_t> out;
    put_counted(out, text);
    return out;
}

std::vector<uint8_t> ps_package(int frame_type, const uint8_t* video, std::size_t size)
{
    std::vector<uint8_t> out;
    out.reserve(size + 200);
    // Writes a leading zero word and a byte 2, then the section sequence. Of these, only the video
    // section's type comes from the caller; every other type and length is fixed.
    put_u32(out, 0);
    put_u8(out, 2);
    put_section(out, kHeadMagic, 33, 24);
    put_u32(out, 0);
    put_u32(out, 0);
    // The frame type is stored as the section type, and the length field is size + 16. For a
    // 20480-byte video this is 20496.
    put_section(out, kHeadMagic, static_cast<uint32_t>(frame_type), static_cast<uint32_t>(size + 16));
    put_bytes(out, video, size);
    put_section(out, kSectionMagic, 32, 32);
    out.insert(out.end(), 16, 0);
    put_section(out, kSectionMagic, 16, 16);
    put_u32(out, 0);
    put_section(out, kSectionMagic, 17, 36);
    out.insert(out.end(), 20, 0);
    put_section(out, kSectionMagic, 31, 16);
    return out;
}

std::vector<uint8_t> visible_video(int frame_type, const uint8_t* video, std::size_t size)
{
    std::vector<uint8_t> out;
    out.reserve(size + 16);
    // The same 16-byte header shape as put_section, but the first word is zero instead of a magic.
    // The frame type goes in the second word and size + 16 in the third.
    put_u32(out, 0);
    put_u32(out, static_cast<uint32_t>(frame_type));
    put_u32(out, static_cast<uint32_t>(size + 16));
    put_u32(out, 0);
    put_bytes(out, video, size);
    return out;
}

std::vector<uint8_t> temperature_frame(const float* temperatures, std::size_t count, bool big_endian)
{
    std::vector<uint8_t> out(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // For example, 25.0 gives 3250 (0x0CB2). Big-endian output writes 0x0C then 0xB2, and
        // little-endian writes them the other way round. Values below -300 clamp to 0, and values
        // above 6253.5 clamp to 65535.
        long value = std::lround((temperatures[i] + 300.0f) * 10.0f);
        uint16_t v = static_cast<uint16_t>(std::min(65535L, std::max(0L, value)));
        out[2 * i + (big_endian ? 0 : 1)] = static_cast<uint8_t>(v >> 8);
        out[2 * i + (big_endian ? 1 : 0)] = static_cast<uint8_t>(v);
    }
    return out;
}

std::vector<uint8_t> imaging_info(uint32_t mode, float first, float second)
{
    std::vector<uint8_t> out;
    // Starts with a byte 1, four zero words and the mode. After two zero u16 fields, the two
    // floats are written via put_host32.
    put_u8(out, 1);
    for (int i = 0; i < 4; ++i) {
        put_u32(out, 0);
    }
    put_u32(out, mode);
    put_u16(out, 0);
    put_u16(out, 0);
    put_host32(out, &first);
    put_host32(out, &second);
    return out;
}

std::vector<uint8_t> sensor_data(const float (&values)[8])
{
    std::vector<uint8_t> out;
    // Eight 32-bit values, 32 bytes, with nothing before or after them.
    for (const float& value : values) {
        put_host32(out, &value);
    }
    return out;
}

std::vector<uint8_t> rule_temperatures(uint16_t rule_set, uint8_t g, int count, uint32_t seed)
{
    std::vector<uint8_t> out;
    // The header is a zero byte, `g` and the u16 rule set. The 20-byte measurement for `seed`
    // follows, then the u16 entry count.
    put_u8(out, 0);
    put_u8(out, g);
    put_u16(out, rule_set);
    put_measurement(out, seed);
    put_u16(out, static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        put_u8(out, static_cast<uint8_t>(i));
        // An entry holds its index as one byte, 32 bytes of 0xEE, index + 100, i % 3 points, and a
        // measurement for seed + i. Index bytes wrap after 255 entries.
        out.insert(out.end(), 32, 0xEE);
        put_u8(out, static_cast<uint8_t>(i + 100));
        put_points(out, i % 3);
        put_measurement(out, seed + static_cast<uint32_t>(i));
    }
    return out;
}

std::vector<uint8_t> rule_alarms(uint16_t rule_set, uint8_t g, int count, uint32_t seed)
{
    std::vector<uint8_t> out;
    put_u8(out, 0);
    put_u8(out, g);
    put_u16(out, rule_set);
    put_u16(out, static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        put_u8(out, static_cast<uint8_t>(i));      // a
        put_u8(out, 0xEE);
        put_u8(out, static_cast<uint8_t>(i + 1));  // b
        put_u8(out, static_cast<uint8_t>(i + 2));  // c
        put_u8(out, static_cast<uint8_t>(i + 3));  // d
        // Entry i carries i % 4 points. It is followed by two rule values, 40 + seed % 5 and 50,
        // and then a measurement that uses the same `seed` for every entry.
        put_points(out, i % 4);
        put_u32(out, rule_value(40.0f + static_cast<float>(seed % 5)));
        put_u32(out, rule_value(50.0f));
        put_measurement(out, seed);
    }
    return out;
}

std::vector<uint8_t> rule_diff_alarms(uint16_t rule_set, uint8_t g, int count, uint32_t seed)
{
    std::vector<uint8_t> out;
    put_u8(out, 0);
    put_u8(out, g);
    put_u16(out, rule_set);
    put_u16(out, static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        put_u8(out, static_cast<uint8_t>(i));      // a
        put_u8(out, static_cast<uint8_t>(i + 1));  // b
        put_u8(out, 0xEE);
        put_u8(out, static_cast<uint8_t>(i + 2));  // c
        put_u8(out, static_cast<uint8_t>(i + 3));  // d
        put_u8(out, 0xEE);
        // Every entry has a first point list of exactly 2 points and a second of i % 3 points. Two
        // rule values follow: 10 + seed % 5 and 15.
        put_points(out, 2);
        put_points(out, i % 3);
        put_u32(out, rule_value(10.0f + static_cast<float>(seed % 5)));
        put_u32(out, rule_value(15.0f));
    }
    return out;
}

std::vector<uint8_t> download_chunk(const uint8_t* data, uint32_t size, uint32_t left)
{
    std::vector<uint8_t> out;
    out.reserve(size + 8);
    // The header is the chunk size, then the caller's `left`, then the chunk bytes. For a
    // 3392-byte final chunk with left 3392, the payload is 3400 bytes.
    put_u32(out, size);
    put_u32(out, left);
    put_bytes(out, data, size);
    return out;
}

std::vector<uint8_t> video_frame(bool key_frame, const uint8_t* picture, std::size_t size)
{
    std::vector<uint8_t> out;
    out.reserve(size + 64);
    // Pack header: start code, six bytes of clock reference, three of mux
    // rate and a stuffing length of 6, so that byte 20 starts what follows.
    put_u32(out, 0x000001BA);
    // These fixed bytes, followed by 6 bytes of 0xFF stuffing, bring the pack header to 20 bytes
    // in total. On key frames, the system header starts at byte 20 and adds 12 bytes.
    static const uint8_t pack[10] = {0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xFE};
    put_bytes(out, pack, sizeof(pack));
    out.insert(out.end(), 6, 0xFF);
    if (key_frame) {
        put_u32(out, 0x000001BB);
        put_u16(out, 6);
        static const uint8_t system[6] = {0x80, 0x01, 0x01, 0x04, 0xE1, 0xFF};
        put_bytes(out, system, sizeof(system));
    }
    // One private-stream PES packet per 65,000 bytes of picture.
    for (std::size_t pos = 0; pos < size || pos == 0; pos += 65000) {
        // The picture is split into 65000-byte pieces, each behind its own start code and u16
        // length. So 130001 bytes give three packets, the last holding 1 byte. A size of 0 still
        // writes one empty packet, because of the `pos == 0` loop condition and the break.
        std::size_t n = std::min<std::size_t>(65000, size - pos);
        put_u32(out, 0x000001BD);
        put_u16(out, static_cast<uint16_t>(n));
        put_bytes(out, picture + pos, n);
        if (size == 0) {
            break;
        }
    }
    return out;
}

}  // namespace camsim
