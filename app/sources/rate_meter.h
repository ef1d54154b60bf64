// The frame rate of a source measured over its recent frames: over at least
// two seconds of frames without a stall, at most the last five. Unknown
// until then, and again after a stall, so that a rate is never assumed.
// Thread-safe.
#pragma once

#include <QMutex>

#include <cstdint>
#include <deque>

class RateMeter {
public:
    static constexpr int64_t kMinSpanMs = 2000;
    static constexpr int64_t kWindowMs = 5000;
    // A longer pause between two frames is a stall: the measure begins anew.
    static constexpr int64_t kStallMs = 2000;

    // A frame came at `ms` on a monotonic clock.
    void frame_at(int64_t ms);
    // Frames per second, when measured.
    bool rate(double* fps) const;
    void reset();

private:
    mutable QMutex m_mutex;
    std::deque<int64_t> m_times;
};
