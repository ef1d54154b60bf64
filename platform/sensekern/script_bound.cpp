/*
 * Gives a script engine a shared time allowance for one piece of work, resets it to zero on
 * release, and keeps a process-wide list of refused calibration data. The list holds at most eight
 * entries and drops the oldest first; a counter grows with each new entry.
 */
#include "script_bound.h"

#include "tempcore.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace sensekern {
namespace detail {
namespace {

// A few: a folder of crafted files needs no more than its last ones.
constexpr std::size_t kRememberedRefusals = 8;

struct Refusals {
    std::mutex mutex;
    std::deque<std::vector<uint8_t>> data;
    std::atomic<uint64_t> made{0};
};

// Never destroyed: frames released by exit handlers still find it.
Refusals& refusals()
{
    static auto* instance = new Refusals;
    return *instance;
}

}  // namespace

void ScriptBound::cover(void* engine)
{
    release();
    // Releasing first zeroes any engine covered before; engine_ is kept only when the engine
    // accepted the allowance, so release() never touches one that refused it.
    if (engine != nullptr && vy_at_set_script_allowance(engine, kScriptAllowanceMs)) {
        engine_ = engine;
    }
}

void ScriptBound::release()
{
    if (engine_ != nullptr) {
        vy_at_set_script_allowance(engine_, 0);
        engine_ = nullptr;
    }
}

bool ScriptBound::spent() const
{
    bool spent = false;
    // False when nothing is covered or the query fails.
    return engine_ != nullptr && vy_at_is_script_allowance_spent(engine_, &spent) && spent;
}

bool is_refused_calibration(const std::vector<uint8_t>& calibration)
{
    Refusals& r = refusals();
    std::lock_guard<std::mutex> guard(r.mutex);
    return std::find(r.data.begin(), r.data.end(), calibration) != r.data.end();
}

void refuse_calibration(const std::vector<uint8_t>& calibration)
{
    Refusals& r = refusals();
    std::lock_guard<std::mutex> guard(r.mutex);
    // A duplicate neither moves nor counts again, so `made` stays unchanged.
    if (std::find(r.data.begin(), r.data.end(), calibration) != r.data.end()) {
        return;
    }
    // With eight remembered, a ninth evicts the oldest.
    if (r.data.size() == kRememberedRefusals) {
        r.data.pop_front();
    }
    r.data.push_back(calibration);
    ++r.made;
}

uint64_t refusals_made()
{
    return refusals().made.load();
}

}  // namespace detail
}  // namespace sensekern
