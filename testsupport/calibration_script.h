// Calibration data carrying a script that nothing has run, as a crafted
// file brings it.
#pragma once

#include "basekit.h"
#include "tempcore.h"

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

}  // namespace vytest
