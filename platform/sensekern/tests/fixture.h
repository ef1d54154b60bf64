// Helpers of the sensekern tests: frames made from the synthetic scene,
// a temporary folder and plain pictures written with Qt.
#pragma once

#include "calibration_script.h"
#include "hostile_scripts.h"
#include "model_pictures.h"
#include "scene.h"
#include "sensekern.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace sktest {

// The sample calibration the build writes into the program directory, where
// the tests run.
inline const char* calibration() { return "ad_temp"; }

// Owns one sensekern frame.
class Frame {
public:
    Frame() { EXPECT_TRUE(sensekern_init(&h_)); }
    explicit Frame(const samples::Scene& scene) { EXPECT_TRUE(samples::make_scene_frame(calibration(), scene, &h_)); }
    ~Frame()
    {
        if (h_ != nullptr) {
            sensekern_uninit(&h_);
        }
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    void* h() const { return h_; }

private:
    void* h_ = nullptr;
};

using TempDir = vytest::TempDir;

inline std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The frame's colour picture saved as a plain JPEG or PNG.
inline bool save_picture(void* frame, const std::string& path, const char* format)
{
    return samples::save_frame_image(frame, path, format);
}

// Peak resident memory of the process so far, in KiB. A test compares it
// before and after reading a large sparse file: a reader that pulls the file
// into memory raises it by the file's size.
inline long peak_memory_kib()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Grows a file to `size` bytes without writing them (a sparse file).
inline void extend_sparse(const std::string& path, uint64_t size)
{
    EXPECT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
}

inline std::vector<uint16_t> plane_of(void* frame)
{
    uint32_t count = 0;
    EXPECT_TRUE(sensekern_get_ad_frame(frame, nullptr, &count));
    std::vector<uint16_t> plane(count);
    EXPECT_TRUE(sensekern_get_ad_frame(frame, plane.data(), &count));
    return plane;
}

inline std::vector<float> temperatures_of(void* frame)
{
    uint16_t w = 0;
    uint16_t h = 0;
    EXPECT_TRUE(sensekern_get_resolution(frame, &w, &h));
    std::vector<float> t(static_cast<std::size_t>(w) * h);
    EXPECT_TRUE(sensekern_get_all_pixel_temperature(frame, t.data()));
    return t;
}

// The calibration data of `frame` with `script` (a hostile one, padded so
// that it compresses) in place of its own.
inline std::vector<uint8_t> calibration_with_script(void* frame, const std::string& script)
{
    void* engine = nullptr;
    std::vector<uint8_t> data;
    EXPECT_TRUE(sensekern_get_handle_of_ad_temp(frame, &engine));
    EXPECT_TRUE(vytest::calibration_with_script(engine, script + "\n" + std::string(200, '-') + "\n", &data));
    return data;
}

// The calibration script the frame's engine holds.
inline std::string script_of(void* frame)
{
    void* engine = nullptr;
    EXPECT_TRUE(sensekern_get_handle_of_ad_temp(frame, &engine));
    int length = 0;
    EXPECT_TRUE(vy_at_get_script_data(engine, nullptr, &length));
    std::string text(static_cast<std::size_t>(length), '\0');
    EXPECT_TRUE(vy_at_get_script_data(engine, &text[0], &length));
    return text;
}

// Processor time of the process so far, in milliseconds.
inline double process_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Replaces the calibration data of a model record that ends at `end` in
// `bytes` by `data`; answers the change in length.
inline long replace_model_calibration(std::vector<uint8_t>* bytes, std::size_t end, const std::vector<uint8_t>& data)
{
    long change = 0;
    if (!vytest::replace_model_calibration(bytes, end, data, &change)) {
        ADD_FAILURE() << "no calibration data in the model";
    }
    return change;
}

}  // namespace sktest
