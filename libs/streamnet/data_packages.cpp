/*
 * Decodes the binary payloads of stream messages into output structs, reading fields in order
 * through a ByteReader. Most decoders read the fixed fields, check the reader and any counts
 * against the payload size before sizing vectors, and write *out only on success. The two video
 * decoders reset *out first and fill it as they go. Raw temperature frames are converted by
 * byte-order variants of one loop, each built as a row kernel.
 */
#include "data_packages.h"

#include "byte_reader.h"
#include "kernel_path.h"
#include "streamnet_log.h"

#include <cmath>

namespace streamnet {
namespace detail {

namespace {

// Each section starts with a 16-byte head: magic, type, length and a fourth word that is read and
// ignored.
constexpr uint32_t kHeadMagic = 0xA0A05A5Au;
constexpr uint32_t kSectionMagic = 0xA1A11A1Au;
constexpr std::size_t kSectionHead = 16;

struct Section {
    uint32_t magic = 0;
    uint32_t type = 0;
    uint32_t length = 0;
};

Section read_section(ByteReader& reader)
{
    Section section;
    section.magic = reader.u32();
    section.type = reader.u32();
    section.length = reader.u32();
    reader.u32();
    // The fourth word is discarded so the reader ends just past the head.
    return section;
}

// The 20-byte measurement block: T1, R1, R2, T3, R3, R4, T2.
struct Measurement {
    float t1, t2, t3, r1, r2, r3, r4;
};

// Values are tenths with an offset of 100; for example, 1234 becomes 123.4 - 100 = 23.4.
float temperature_of(uint32_t value)
{
    return static_cast<float>(value) / 10.0f - 100.0f;
}

// Reads 4+2+2+4+2+2+4 = 20 bytes. The R values are thousandths, so 1500 becomes 1.5.
Measurement read_measurement(ByteReader& reader)
{
    Measurement m;
    m.t1 = temperature_of(reader.u32());
    m.r1 = reader.u16() / 1000.0f;
    m.r2 = reader.u16() / 1000.0f;
    m.t3 = temperature_of(reader.u32());
    m.r3 = reader.u16() / 1000.0f;
    m.r4 = reader.u16() / 1000.0f;
    m.t2 = temperature_of(reader.u32());
    return m;
}

// Reads a u16 point count, then skips that many 4-byte points; a count of 3 moves 2 + 12 = 14
// bytes.
bool skip_points(ByteReader& reader)
{
    uint16_t count = reader.u16();
    return reader.skip(static_cast<std::size_t>(count) * 4);
}

float alarm_temperature(uint32_t value)
{
    // The offset is added after conversion, so 1234 gives 23.45.
    return temperature_of(value) + 0.05f;
}

}  // namespace

// Expects this order: a 4-byte word, version 2, a time section, the frame head and its video
// bytes, then the content, analysis, fullscreen and end sections. Each section's magic, type and
// length must match the values tested here, or the function returns false. The video is stored
// before the later sections are checked, so a false result can still leave has_video true.
bool decode_ps_package(const uint8_t* payload, std::size_t size, PsPackage* out)
{
    *out = PsPackage();
    ByteReader reader(payload, size);
    reader.u32();
    uint8_t version = reader.u8();
    if (!reader.ok() || version != 2) {
        SN_ERROR("on_ps_h264_package version = %d is error", version);
        return false;
    }
    Section time = read_section(reader);
    // The skip happens before the ok check, so one check covers the section head and its body.
    reader.skip(8);
    if (!reader.ok() || time.magic != kHeadMagic) {
        SN_ERROR("on_ps_h264_package time Magic = %d is error", static_cast<int>(time.magic));
        return false;
    }
    if (time.type != 33) {
        SN_ERROR("on_ps_h264_package time type = %d is error", static_cast<int>(time.type));
        return false;
    }
    uint32_t magic = reader.u32();
    uint32_t frame_type = reader.u32();
    uint32_t length = reader.u32();
    reader.u32();
    if (!reader.ok() || magic != kHeadMagic) {
        SN_ERROR("on_ps_h264_package ps head Magic = %d is error", static_cast<int>(magic));
        return false;
    }
    if (frame_type != 2 && frame_type != 3) {
        SN_ERROR("on_ps_h264_package ps head type = %d is error", static_cast<int>(frame_type));
        return false;
    }
    // The section length counts its own 16-byte head.
    if (length < kSectionHead || length - kSectionHead > reader.remaining()) {
        SN_ERROR("on_ps_h264_package ps head len = %u is error, data len = %zu", length, size);
        return false;
    }
    // A length of 1016 gives 1000 video bytes. The subtraction cannot wrap because length was
    // checked to be at least 16.
    out->video = reader.bytes(length - kSectionHead);
    out->video_size = length - kSectionHead;
    out->frame_type = static_cast<int32_t>(frame_type);
    out->has_video = true;

    Section content = read_section(reader);
    reader.skip(16);
    if (!reader.ok() || content.magic != kSectionMagic) {
        SN_ERROR("on_ps_h264_package ps content Magic = %d is error", static_cast<int>(content.magic));
        return false;
    }
    if (content.type != 32) {
        SN_ERROR("on_ps_h264_package ps content type = %d is error", static_cast<int>(content.type));
        return false;
    }
    if (content.length != 32) {
        SN_ERROR("on_ps_h264_package ps content len = %d is error", static_cast<int>(content.length));
        return false;
    }
    Section analysis = read_section(reader);
    uint32_t count = reader.u32();
    if (!reader.ok() || analysis.magic != kSectionMagic || analysis.type != 16) {
        // An analysis section that does not match is refused without a log line.
        return false;
    }
    // A head-only section must carry no entries, and entries need a longer section. Each entry
    // takes at least 4 + 20 = 24 bytes (text length plus block), so a count that cannot fit is
    // refused before the loop.
    if ((analysis.length == kSectionHead) != (count == 0) || !reader.holds(count, 24)) {
        SN_ERROR("on_ps_h264_package ana content len = %d is error", static_cast<int>(analysis.length));
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t text = reader.u32();
        // The text length varies per entry, so each skip is checked as it happens.
        if (!reader.skip(text) || !reader.skip(20)) {
            SN_ERROR("on_ps_h264_package ana content len = %d is error", static_cast<int>(analysis.length));
            return false;
        }
    }
    Section fullscreen = read_section(reader);
    reader.skip(20);
    if (!reader.ok() || fullscreen.magic != kSectionMagic) {
        SN_ERROR("on_ps_h264_package fullscreen Magic = %d is error", static_cast<int>(fullscreen.magic));
        return false;
    }
    if (fullscreen.type != 17) {
        SN_ERROR("on_ps_h264_package fullscreen Type = %d is error", static_cast<int>(fullscreen.type));
        return false;
    }
    if (fullscreen.length != 36) {
        SN_ERROR("on_ps_h264_package fullscreen Len = %d is error", static_cast<int>(fullscreen.length));
        return false;
    }
    Section end = read_section(reader);
    if (!reader.ok() || end.magic != kSectionMagic) {
        SN_ERROR("on_ps_h264_package end Magic = %d is error", static_cast<int>(end.magic));
        return false;
    }
    if (end.type != 31) {
        SN_ERROR("on_ps_h264_package end Type = %d is error", static_cast<int>(end.type));
        return false;
    }
    if (end.length != 16) {
        SN_ERROR("on_ps_h264_package end Len = %d is error", static_cast<int>(end.length));
        return false;
    }
    return true;
}

// A single 16-byte head followed by the video. Only the length is checked; the frame type is
// passed on as it is.
bool decode_visible_video(const uint8_t* payload, std::size_t size, PsPackage* out)
{
    *out = PsPackage();
    ByteReader reader(payload, size);
    reader.u32();
    uint32_t frame_type = reader.u32();
    uint32_t length = reader.u32();
    reader.u32();
    if (!reader.ok() || length < kSectionHead || length - kSectionHead > reader.remaining()) {
        SN_ERROR("visible video len = %u is error, data len = %zu", length, size);
        return false;
    }
    out->video = reader.bytes(length - kSectionHead);
    out->video_size = length - kSectionHead;
    out->frame_type = static_cast<int32_t>(frame_type);
    out->has_video = true;
    return true;
}

namespace {

// The byte order is fixed per variant, so that the compiler builds each as
// vector code for the kernel path in force (kernel_path.h); a division and
// a subtraction per value round alike in every lane.
template <int kHigh>
__attribute__((always_inline)) inline void temperatures_body(const uint8_t* __restrict payload, std::size_t count,
                                                             float* __restrict out)
{
    for (std::size_t i = 0; i < count; ++i) {
        // kHigh chooses which byte of each pair is high: 0 means the first byte (big endian). For
        // example, bytes 0x0C 0x1C in big-endian order give 3100, which becomes 310.0 - 300 =
        // 10.0.
        const unsigned value = static_cast<unsigned>(payload[2 * i + kHigh]) << 8 | payload[2 * i + 1 - kHigh];
        out[i] = static_cast<float>(value) / 10.0f - 300.0f;
    }
}

__attribute__((always_inline)) inline void big_endian_temperatures_body(const uint8_t* __restrict payload,
                                                                        std::size_t count, float* __restrict out)
{
    temperatures_body<0>(payload, count, out);
}
VY_ROW_KERNEL(void, big_endian_temperatures, (const uint8_t* __restrict payload, std::size_t count, float* __restrict out),
              (payload, count, out))

__attribute__((always_inline)) inline void little_endian_temperatures_body(const uint8_t* __restrict payload,
                                                                           std::size_t count, float* __restrict out)
{
    temperatures_body<1>(payload, count, out);
}
VY_ROW_KERNEL(void, little_endian_temperatures,
              (const uint8_t* __restrict payload, std::size_t count, float* __restrict out), (payload, count, out))

}  // namespace

// Converts size / 2 values, so a trailing odd byte is ignored. out must hold at least size / 2
// floats.
void convert_temperature_frame(const uint8_t* payload, std::size_t size, bool big_endian, float* out)
{
    if (big_endian) {
        big_endian_temperatures(payload, size / 2, out);
    } else {
        little_endian_temperatures(payload, size / 2, out);
    }
}

bool decode_sensor_data(const uint8_t* payload, std::size_t size, NvsSensorData* out)
{
    // The size must equal the byte size of the values array exactly.
    if (size != sizeof(NvsSensorData::values)) {
        SN_ERROR("temperature sensor's data len = %d is not 21", static_cast<int>(size));
        return false;
    }
    ByteReader reader(payload, size);
    NvsSensorData data;
    for (float& value : data.values) {
        // Floats are read in host byte order, and a NaN or infinite value rejects the whole
        // payload before *out is touched.
        value = reader.f32_host();
        if (!std::isfinite(value)) {
            SN_ERROR("temperature sensor's data carries a value that is no number");
            return false;
        }
    }
    *out = data;
    return true;
}

bool decode_imaging_info(const uint8_t* payload, std::size_t size, ImagingInfo* out)
{
    // Needs at least 1 + 16 + 4 + 4 + 4 + 4 = 33 bytes. The single ok check at the end covers
    // every read and skip above it.
    ByteReader reader(payload, size);
    uint8_t version = reader.u8();
    if (!reader.ok() || version != 1) {
        SN_ERROR("analyse stream data's version = %d is error", version);
        return false;
    }
    reader.skip(16);
    ImagingInfo info;
    info.mode = reader.u32();
    reader.skip(4);
    info.first = reader.f32_host();
    info.second = reader.f32_host();
    if (!reader.ok()) {
        SN_ERROR("imaging info len = %zu is error", size);
        return false;
    }
    *out = info;
    return true;
}

// The header is 1 + 1 + 2 + 20 + 2 = 26 bytes. Each record takes at least 1 + 32 + 1 + 2 + 20 = 56
// bytes when it has no points, so holds refuses counts the payload cannot carry before resize.
// Point lists make records longer, and the final ok check catches a payload that runs out.
bool decode_rule_temperatures(const uint8_t* payload, std::size_t size, RuleTemperatures* out)
{
    ByteReader reader(payload, size);
    reader.skip(1);
    uint8_t g = reader.u8();
    RuleTemperatures rules;
    rules.summary.rule_set = reader.u16();
    Measurement set = read_measurement(reader);
    rules.summary.t1 = set.t1;
    rules.summary.t2 = set.t2;
    rules.summary.t3 = set.t3;
    rules.summary.r1 = set.r1;
    rules.summary.r2 = set.r2;
    rules.summary.r3 = set.r3;
    rules.summary.r4 = set.r4;
    uint16_t count = reader.u16();
    if (!reader.ok() || !reader.holds(count, 56)) {
        SN_ERROR("rule temperature count = %u is error, data len = %zu", count, size);
        return false;
    }
    rules.records.resize(count);
    for (NvsRuleTemperature& record : rules.records) {
        record.a = reader.u8();
        reader.skip(32);
        record.b = reader.u8();
        // The second header byte is copied into every record.
        record.g = g;
        skip_points(reader);
        Measurement m = read_measurement(reader);
        record.t1 = m.t1;
        record.t2 = m.t2;
        record.t3 = m.t3;
        record.r1 = m.r1;
        record.r2 = m.r2;
        record.r3 = m.r3;
        record.r4 = m.r4;
    }
    if (!reader.ok()) {
        SN_ERROR("rule temperature data len = %zu is shorter than its %u entries", size, count);
        return false;
    }
    *out = std::move(rules);
    return true;
}

bool decode_rule_alarms(const uint8_t* payload, std::size_t size, RuleAlarms* out)
{
    ByteReader reader(payload, size);
    reader.skip(1);
    uint8_t g = reader.u8();
    RuleAlarms alarms;
    alarms.rule_set = reader.u16();
    uint16_t count = reader.u16();
    // The header is 6 bytes. A record is at least 1+1+1+1+1+2+4+4+20 = 35 bytes, with no points.
    if (!reader.ok() || !reader.holds(count, 35)) {
        SN_ERROR("rule alarm count = %u is error, data len = %zu", count, size);
        return false;
    }
    alarms.records.resize(count);
    for (NvsRuleAlarm& record : alarms.records) {
        record.a = reader.u8();
        reader.skip(1);
        record.b = reader.u8();
        record.c = reader.u8();
        record.d = reader.u8();
        record.g = g;
        skip_points(reader);
        record.t1 = alarm_temperature(reader.u32());
        record.t2 = alarm_temperature(reader.u32());
        reader.skip(20);
    }
    if (!reader.ok()) {
        SN_ERROR("rule alarm data len = %zu is shorter than its %u entries", size, count);
        return false;
    }
    *out = std::move(alarms);
    return true;
}

bool decode_rule_diff_alarms(const uint8_t* payload, std::size_t size, RuleDiffAlarms* out)
{
    ByteReader reader(payload, size);
    reader.skip(1);
    uint8_t g = reader.u8();
    RuleDiffAlarms alarms;
    alarms.rule_set = reader.u16();
    uint16_t count = reader.u16();
    // A record is at least 1+1+1+1+1+1+2+2+4+4 = 18 bytes, counting both point lists as empty.
    if (!reader.ok() || !reader.holds(count, 18)) {
        SN_ERROR("rule diff alarm count = %u is error, data len = %zu", count, size);
        return false;
    }
    alarms.records.resize(count);
    for (NvsRuleDiffAlarm& record : alarms.records) {
        record.a = reader.u8();
        record.b = reader.u8();
        reader.skip(1);
        record.c = reader.u8();
        record.d = reader.u8();
        reader.skip(1);
        record.constant_one = 1;
        record.g = g;
        skip_points(reader);
        skip_points(reader);
        record.t1 = alarm_temperature(reader.u32());
        record.t2 = alarm_temperature(reader.u32());
    }
    if (!reader.ok()) {
        SN_ERROR("rule diff alarm data len = %zu is shorter than its %u entries", size, count);
        return false;
    }
    *out = std::move(alarms);
    return true;
}

bool decode_preset_change(const uint8_t* payload, std::size_t size, PresetChange* out)
{
    // Exactly 5 bytes: one u8 and two u16 values. The fixed size is why *out can be written
    // directly, without a later ok check.
    if (size != 5) {
        SN_ERROR("VY_PTZ_BROADCAST's data len = %d is wrong", static_cast<int>(size));
        return false;
    }
    ByteReader reader(payload, size);
    out->value = reader.u8();
    out->first = reader.u16();
    out->second = reader.u16();
    return true;
}

bool decode_download_chunk(const uint8_t* payload, std::size_t size, DownloadChunk* out)
{
    ByteReader reader(payload, size);
    DownloadChunk chunk;
    chunk.size = reader.u32();
    chunk.left = reader.u32();
    // The chunk must fit in what is left of the payload and cannot exceed the bytes still due; for
    // example, size 100 with left 40 is refused.
    if (!reader.ok() || chunk.size > reader.remaining() || chunk.size > chunk.left) {
        SN_ERROR("download chunk size = %u, left = %u is error, data len = %zu", chunk.size, chunk.left, size);
        return false;
    }
    chunk.data = reader.bytes(chunk.size);
    *out = chunk;
    return true;
}

}  // namespace detail
}  // namespace streamnet
