// Calibration data carrying a script that nothing has run, as a crafted
// file brings it.
#pragma once

#include "basekit.h"
#include "tempcore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vytest {

// The calibration data that `engine` holds, with `script` in place of its
// own; false when the engine holds none or the script does not compress.
inline bool calibration_with_script(void* engine, const std::string& script, std::vector<uint8_t>* data)
{
    int length = 0;
    if (!vy_at_get_calibrate_data_without_script_data(engine, nullptr, &length) || length < 8) {
        return false;
    }
    data->assign(static_cast<std::size_t>(length), 0);
    if (!vy_at_get_calibrate_data_without_script_data(engine, data->data(), &length)) {
        return false;
    }
    std::vector<uint8_t> packed(script.size());
    uint32_t bits = 0;
    if (vy_lz77_compress(script.data(), static_cast<int>(script.size()), packed.data(), &bits) != VY_OK) {
        return false;
    }
    // Without its script the data ends with a zero size and bit count.
    const uint32_t size = static_cast<uint32_t>(script.size());
    data->resize(static_cast<std::size_t>(length) - 8);
    data->resize(data->size() + 8);
    std::memcpy(data->data() + data->size() - 8, &size, 4);
    std::memcpy(data->data() + data->size() - 4, &bits, 4);
    data->insert(data->end(), packed.begin(), packed.begin() + (bits + 7) / 8);
    return true;
}

// Replaces the calibration data of a model record that ends at `end` in
// `bytes` (a picture's or a recording's header) by `data`; *change is the
// change in length. False when no calibration data ends there.
inline bool replace_model_calibration(std::vector<uint8_t>* bytes, std::size_t end, const std::vector<uint8_t>& data,
                                      long* change)
{
    // The model ends with u32 C and the C bytes of its calibration data.
    for (std::size_t c = 1; c + 4 <= end; ++c) {
        uint32_t length = 0;
        std::memcpy(&length, bytes->data() + end - c - 4, 4);
        if (length == c) {
            const uint32_t size = static_cast<uint32_t>(data.size());
            std::vector<uint8_t> record(4);
            std::memcpy(record.data(), &size, 4);
            record.insert(record.end(), data.begin(), data.end());
            const auto from = bytes->begin() + static_cast<std::ptrdiff_t>(end - c - 4);
            bytes->erase(from, bytes->begin() + static_cast<std::ptrdiff_t>(end));
            bytes->insert(bytes->begin() + static_cast<std::ptrdiff_t>(end - c - 4), record.begin(), record.end());
            *change = static_cast<long>(data.size()) - static_cast<long>(c);
            return true;
        }
    }
    return false;
}

// A recording's bytes with `data` as the calibration data of the model in
// its header (whose length is the u32 at offset 10).
inline bool recording_with_calibration(std::vector<uint8_t>* bytes, const std::vector<uint8_t>& data)
{
    uint32_t header = 0;
    long change = 0;
    if (bytes->size() < 14) {
        return false;
    }
    std::memcpy(&header, bytes->data() + 10, 4);
    if (header > bytes->size() || !replace_model_calibration(bytes, header, data, &change)) {
        return false;
    }
    header = static_cast<uint32_t>(header + change);
    std::memcpy(bytes->data() + 10, &header, 4);
    return true;
}

}  // namespace vytest
