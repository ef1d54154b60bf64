/*
 * Builds the model pictures and writes them one at a time. model_shots copies a base shot into
 * near variants and adds shots that replay detector readings across the environments.
 * write_model_picture turns one shot into a 32x24 scene frame with its lens and range; it replays
 * the readings in order, sets the five parameters, saves a PNG and appends the radiometric block.
 * every_ordered_pair gives an opening order over those pictures, and save_frame_image copies a
 * frame's colour bits into a Qt image.
 */
#include "model_pictures.h"

#include "scene.h"
#include "sensekern.h"

#include <QImage>
#include <QString>

#include <algorithm>

namespace samples {
namespace {

// The sample script switches to the cold environment 2 degrees below 20
// and back 2 degrees above.
constexpr float kCold = 15.0f;
// Placed around the 18..22 switching band: 15 lies below it, 19 and 21 inside it, and 22.5 and 25
// above it.
constexpr float kLowBand = 19.0f;
constexpr float kHighBand = 21.0f;
constexpr float kAboveBand = 22.5f;
constexpr float kWarm = 25.0f;

// The five parameters keep the ModelShot defaults, which match the near-base values.
ModelShot shot(std::string name, int lens, int range, std::vector<float> readings)
{
    ModelShot s;
    s.name = std::move(name);
    s.lens = lens;
    s.range = range;
    s.readings = std::move(readings);
    return s;
}

}  // namespace

std::vector<ModelShot> model_shots(bool each_parameter)
{
    std::vector<ModelShot> shots;
    // Near one setting: each parameter closer than 0.001, then lens and range.
    const ModelShot base = shot("near-base", 0, 0, {});
    shots.push_back(base);
    // Each variant starts as a copy of base, so it differs only in what the given lambda changes.
    auto near = [&](const char* name, auto change) {
        ModelShot s = base;
        s.name = name;
        change(s);
        shots.push_back(s);
    };
    if (each_parameter) {
        // Each value lies under 0.001 from base: for example, 0.8005 against 0.8 and 10.0009
        // against 10.
        near("near-emissivity", [](ModelShot& s) { s.emissivity = 0.8005f; });
        near("near-distance", [](ModelShot& s) { s.distance = 10.0009f; });
        near("near-ambient", [](ModelShot& s) { s.ambient = 21.0007f; });
        near("near-humidity", [](ModelShot& s) { s.humidity = 0.4008f; });
        near("near-modify", [](ModelShot& s) { s.modify = 1.5006f; });
    }
    // Moves every parameter at once by under 0.001, some up and some down.
    near("near-all", [](ModelShot& s) {
        s.emissivity = 0.8009f;
        s.distance = 9.9995f;
        s.ambient = 20.9992f;
        s.humidity = 0.3995f;
        s.modify = 1.4991f;
    });
    near("near-lens", [](ModelShot& s) { s.lens = 1; });
    near("near-range", [](ModelShot& s) { s.range = 1; });
    // Across the environments: lens 0 has both, lens 1 only the warm one.
    shots.push_back(shot("cold-l0r0", 0, 0, {kCold}));
    shots.push_back(shot("band-from-cold-l0r0", 0, 0, {kCold, kLowBand}));
    // Only the band reading, with no cold reading before it, unlike band-from-cold.
    shots.push_back(shot("band-from-warm-l0r0", 0, 0, {kLowBand}));
    shots.push_back(shot("warm-l0r0", 0, 0, {kWarm}));
    shots.push_back(shot("high-band-from-cold-l0r1", 0, 1, {kCold, kHighBand}));
    shots.push_back(shot("above-band-from-cold-l0r1", 0, 1, {kCold, kAboveBand}));
    shots.push_back(shot("cold-l1r0", 1, 0, {kCold}));
    shots.push_back(shot("band-from-cold-l1r1", 1, 1, {kCold, kLowBand}));
    return shots;
}

std::string write_model_picture(const std::string& calibration, const ModelShot& s, const std::string& folder)
{
    void* h = nullptr;
    if (!make_scene_frame(calibration, make_scene(32, 24), &h)) {
        return std::string();
    }
    bool ok = sensekern_set_len_and_range(h, s.lens, s.range);
    for (float r : s.readings) {
        // Each reading sets all five sensors to the same value, in list order. An empty list sets
        // none.
        ok = ok && sensekern_set_sensor_temp(h, r, r, r, r, r);
    }
    ok = ok && sensekern_set_emiss(h, s.emissivity) && sensekern_set_dist(h, s.distance) &&
         sensekern_set_env_temp(h, s.ambient) && sensekern_set_rel_hum(h, s.humidity) &&
         sensekern_set_modify_temp(h, s.modify);
    // Each file is named after its shot, so shots with the same name would overwrite one another.
    const std::string path = folder + "/" + s.name + ".png";
    ok = ok && save_frame_image(h, path, "PNG") &&
         sensekern_append_temperature_to_file(h, path.c_str(), nullptr, 0, nullptr, 0, nullptr, 0);
    sensekern_uninit(&h);
    return ok ? path : std::string();
}

std::vector<int> every_ordered_pair(int n)
{
    // An Euler circuit of the complete directed graph with loops (every
    // node has n edges in and n out), walked by Hierholzer's method.
    std::vector<int> next(static_cast<std::size_t>(std::max(n, 0)), 0);
    std::vector<int> path;
    std::vector<int> stack = {0};
    while (n > 0 && !stack.empty()) {
        const int v = stack.back();
        if (next[v] < n) {
            stack.push_back(next[v]++);
        } else {
            path.push_back(v);
            stack.pop_back();
        }
    }
    return std::vector<int>(path.rbegin(), path.rend());
}

bool save_frame_image(void* frame, const std::string& path, const char* format, int quality)
{
    uint16_t w = 0;
    uint16_t h = 0;
    if (!sensekern_get_resolution(frame, &w, &h)) {
        return false;
    }
    QImage image(w, h, QImage::Format_RGB32);
    // Starts as the size of the RGB32 buffer, 4 bytes per pixel, so 3072 for 32x24.
    uint32_t length = static_cast<uint32_t>(image.sizeInBytes());
    return sensekern_get_bits(frame, image.bits(), &length) &&
           image.save(QString::fromStdString(path), format, quality);
}

}  // namespace samples
