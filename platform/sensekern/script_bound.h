// The calibration script's time per piece of work: a picture or recording
// frame adopting its stored model, a calibration file loaded, new sensor
// readings. Each such work calls many script functions, each under its own
// limit; together they share one allowance. A stored model whose script
// spent it, while a frame adopts it or in any later work of the frame (an
// object's own distance, a new parameter, unit or readings), is not started
// again: that frame, later frames and opens of the same data convert with
// their stored tables at once.
#pragma once

#include <cstdint>
#include <vector>

namespace sensekern {
namespace detail {

// Processor time the script functions of one piece of work share.
constexpr int32_t kScriptAllowanceMs = 250;

// Gives an engine the allowance while it lives; release() (or the
// destructor) ends it. The engine must outlive the bound or be released
// first.
class ScriptBound {
public:
    ScriptBound() = default;
    explicit ScriptBound(void* engine) { cover(engine); }
    ~ScriptBound() { release(); }
    ScriptBound(const ScriptBound&) = delete;
    ScriptBound& operator=(const ScriptBound&) = delete;

    void cover(void* engine);
    void release();
    // Whether the work so far spent the whole allowance.
    bool spent() const;

private:
    void* engine_ = nullptr;
};

// Stored calibration data whose script ran past its allowance.
bool is_refused_calibration(const std::vector<uint8_t>& calibration);
void refuse_calibration(const std::vector<uint8_t>& calibration);
// Grows with every refusal: a holder of calibration data looks the data up
// again only when it changed.
uint64_t refusals_made();

}  // namespace detail
}  // namespace sensekern
