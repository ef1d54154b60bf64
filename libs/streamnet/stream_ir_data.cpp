// Packages the camera sends unasked on either link, handed to the callbacks.
#include "stream_ir.h"

#include "streamnet_log.h"

namespace streamnet {
namespace detail {

namespace {

// Main command of every data package on_data_package accepts; any other main command is refused
// before the vice command is looked at.
constexpr uint8_t kDataMain = 161;
// Frames larger than any detector (4096 x 4096) are refused before their
// float buffer is made.
constexpr std::size_t kMaxTemperatureValues = 4096u * 4096u;

// True only for a data package with response code zero; anything else is logged and refused, so
// each caller stops before decoding.
bool is_plain_data(const PacketView& packet)
{
    if (packet.type != kDataPackage || packet.response_code != 0) {
        SN_ERROR("on_ps_h264_package uc_package_type = %d, uc_response_code = %d is error", packet.type,
                 packet.response_code);
        return false;
    }
    return true;
}

}  // namespace

// Dispatches on the vice command: sensor data (129), video (131), imaging information (136) and
// rule packages (139 to 141) go to their decoders and callbacks, and every other vice command
// falls to on_temperature_frame, which accepts only 134. Vice 128 is refused here along with a
// wrong main command.
bool NetVideoStreamIR::on_data_package(LinkState& link, const PacketView& packet)
{
    if (packet.main_cmd != kDataMain || packet.vice_cmd == 128) {
        SN_ERROR("on_data_package main_cmd = %d, vice cmd = %d is error", packet.main_cmd, packet.vice_cmd);
        return false;
    }
    switch (packet.vice_cmd) {
    case 129: {
        if (!is_plain_data(packet)) {
            return false;
        }
        NvsSensorData data;
        if (!decode_sensor_data(packet.payload, packet.payload_length, &data)) {
            return false;
        }
        sensor_data_callback.call(&data);
        return true;
    }
    case 131: {
        if (!is_plain_data(packet)) {
            return false;
        }
        PsPackage package;
        bool whole = decode_ps_package(packet.payload, packet.payload_length, &package);
        // The video is handed on whenever the decoder found it, even if the rest of the package
        // did not decode; the return value still reports whether the whole package did.
        if (package.has_video) {
            on_recv_video_data(package.frame_type, package.video, package.video_size);
        }
        return whole;
    }
    case 136: {
        if (!is_plain_data(packet)) {
            return false;
        }
        ImagingInfo info;
        if (!decode_imaging_info(packet.payload, packet.payload_length, &info)) {
            return false;
        }
        imaging_info_callback.call(info.mode, info.first, info.second);
        return true;
    }
    case 139:
    case 140:
    case 141:
        return on_rule_package(packet);
    default:
        // 134 and every unknown vice command.
        return on_temperature_frame(link, packet);
    }
}

// Accepts only vice 134. While the camera's byte order is unknown it keeps a copy of each payload
// on the link; the first frame after the order is known releases the held ones first, oldest
// first, then itself, so frames go out in arrival order.
bool NetVideoStreamIR::on_temperature_frame(LinkState& link, const PacketView& packet)
{
    if (packet.vice_cmd != 134) {
        SN_ERROR("on_ps_h264_package main_cmd = %d, vice cmd = %d is error", packet.main_cmd, packet.vice_cmd);
        return false;
    }
    if (!is_plain_data(packet)) {
        return false;
    }
    // Two bytes per value, and the limit is checked on the count before any buffer is made: a 4096
    // x 4096 frame of 33554432 bytes is the largest accepted.
    const std::size_t count = packet.payload_length / 2;
    if (count > kMaxTemperatureValues) {
        SN_ERROR("temperature frame of %zu values is above %zu", count, kMaxTemperatureValues);
        return false;
    }
    bool big_endian = false;
    if (!temperature_byte_order(&big_endian)) {
        // Read in the wrong order its values would be thousands of degrees
        // off: the frame waits for the answers, which are on their way.
        if (link.held_temperatures.size() == kHeldTemperatureFrames) {
            link.held_temperatures.pop_front();
            SN_INFO("temperature frames wait for the camera's byte order: the oldest is dropped");
        }
        link.held_temperatures.emplace_back(packet.payload, packet.payload + packet.payload_length);
        return true;
    }
    // Held frames are released only by a frame that arrives after the order is known, not by the
    // answer that makes it known.
    for (const std::vector<uint8_t>& held : link.held_temperatures) {
        deliver_temperatures(link, held.data(), held.size(), big_endian);
    }
    link.held_temperatures.clear();
    deliver_temperatures(link, packet.payload, packet.payload_length, big_endian);
    return true;
}

// Calls the raw-frame callback with the undecoded payload and its value count, then, only if a
// temperature callback is registered, converts the values to floats in the link's buffer and
// passes that on.
void NetVideoStreamIR::deliver_temperatures(LinkState& link, const uint8_t* payload, std::size_t size,
                                            bool big_endian)
{
    const std::size_t count = size / 2;
    wire_frame_callback.call(payload, static_cast<int32_t>(count), big_endian);
    if (temperature_callback.get().first == nullptr) {
        return;
    }
    // The float buffer is reused between frames and reallocated only when the value count changes.
    if (link.temperatures.size() != count) {
        link.temperatures.assign(count, 0.0f);
    }
    convert_temperature_frame(payload, size, big_endian, link.temperatures.data());
    // The byte length of what was written: an odd last payload byte is no value.
    temperature_callback.call(link.temperatures.data(), static_cast<int32_t>(count * sizeof(float)));
}

// Handles 139 as rule temperatures, 140 as rule alarms and any other vice command as difference
// alarms. A package that decodes with no records calls no callback but still returns true.
bool NetVideoStreamIR::on_rule_package(const PacketView& packet)
{
    // The rule decoders return quietly on a type or code mismatch.
    if (packet.type != kDataPackage || packet.response_code != 0) {
        return false;
    }
    switch (packet.vice_cmd) {
    case 139: {
        RuleTemperatures rules;
        if (!decode_rule_temperatures(packet.payload, packet.payload_length, &rules)) {
            return false;
        }
        if (!rules.records.empty()) {
            rule_temperature_callback.call(rules.summary, static_cast<const NvsRuleTemperature*>(rules.records.data()),
                                           static_cast<int32_t>(rules.records.size()));
        }
        return true;
    }
    case 140: {
        RuleAlarms alarms;
        if (!decode_rule_alarms(packet.payload, packet.payload_length, &alarms)) {
            return false;
        }
        if (!alarms.records.empty()) {
            rule_alarm_callback.call(alarms.rule_set, static_cast<const NvsRuleAlarm*>(alarms.records.data()),
                                     static_cast<int32_t>(alarms.records.size()));
        }
        return true;
    }
    default: {
        RuleDiffAlarms alarms;
        if (!decode_rule_diff_alarms(packet.payload, packet.payload_length, &alarms)) {
            return false;
        }
        if (!alarms.records.empty()) {
            rule_diff_alarm_callback.call(alarms.rule_set,
                                          static_cast<const NvsRuleDiffAlarm*>(alarms.records.data()),
                                          static_cast<int32_t>(alarms.records.size()));
        }
        return true;
    }
    }
}

// A preset change (176, 146) goes straight to its callback; a lens and range report (163, 128)
// updates the stored description and tells the command-finished callback. Every other pair returns
// false.
bool NetVideoStreamIR::on_broadcast_package(const PacketView& packet)
{
    if (packet.response_code != 0) {
        SN_ERROR("response code = %d is error", packet.response_code);
        return false;
    }
    if (packet.main_cmd == 176 && packet.vice_cmd == 146) {
        PresetChange change;
        if (!decode_preset_change(packet.payload, packet.payload_length, &change)) {
            return false;
        }
        preset_changed_callback.call(change.value, change.first, change.second);
        return true;
    }
    if (packet.main_cmd == 163 && packet.vice_cmd == 128) {
        bool changed = false;
        // Only a two-byte payload in a 30-byte package is read: byte 0 is the lens index, byte 1
        // the measuring range.
        if (packet.payload_length == 2 && packet.total_length == 30) {
            VyLockGuard guard(settings_lock_);
            uint8_t lens = packet.payload[0];
            uint8_t range = packet.payload[1];
            // Repeating the stored pair changes nothing, so it falls to the error below and
            // returns false, as a wrong length does: stored (0, 1) and broadcast (0, 1) logs the
            // error and calls nothing.
            if (lens != description_.lens_index || range != description_.meas_range) {
                description_.lens_index = lens;
                description_.meas_range = range;
                changed = true;
            }
        }
        if (!changed) {
            SN_ERROR("set len range's total data len = %d is error", static_cast<int>(packet.payload_length));
            return false;
        }
        // This callback takes the user pointer first.
        std::pair<NvsCmdFinishedCallback, void*> finished = cmd_finished_callback.get();
        if (finished.first != nullptr) {
            finished.first(finished.second, NVS_CMD_LENS_RANGE_CHANGED);
        }
        return true;
    }
    return false;
}

}  // namespace detail
}  // namespace streamnet
