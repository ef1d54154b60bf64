// Radiometric pictures that carry the calibration model, taken under
// conditions that a calibration engine must not carry from one picture to
// the next: both calibration environments (detector readings below, inside
// and above the switching band, reached from either side), every lens and
// range of the sample calibration, and parameters that differ by less than
// the 0.001 under which a setter keeps its held value.
#pragma once

#include <string>
#include <vector>

namespace samples {

struct ModelShot {
    std::string name;
    int lens = 0;
    int range = 0;
    // Detector readings in the order the camera saw them (all five sensors
    // alike); the last one is the picture's. Empty: a new frame's.
    std::vector<float> readings;
    float emissivity = 0.8f;
    float distance = 10.0f;
    float ambient = 21.0f;
    float humidity = 0.4f;
    float modify = 1.5f;
};

// The set: pictures near one setting in each parameter, lens and range, and
// pictures across the environments, lenses and ranges. Without
// `each_parameter` the near pictures move all parameters at once only (for
// the slower layers above the frame core, which test every pair as well).
std::vector<ModelShot> model_shots(bool each_parameter = true);

// Writes the shot of the scene as a PNG picture with its radiometric block
// into folder, with the sample calibration at `calibration`; its path, or
// an empty text on failure.
std::string write_model_picture(const std::string& calibration, const ModelShot& shot, const std::string& folder);

// An order of the n pictures 0..n-1 in which every ordered pair (a, b), a
// picture after itself included, follows once: n * n + 1 entries, so that
// one handle opening them in turn meets every pair.
std::vector<int> every_ordered_pair(int n);

// The frame's colour picture saved as a plain JPEG or PNG (quality as Qt
// takes it, -1 its default).
bool save_frame_image(void* frame, const std::string& path, const char* format, int quality = -1);

}  // namespace samples
