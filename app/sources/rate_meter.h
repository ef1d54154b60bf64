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
    // window_ms: the longest span measured over.
    explicit RateMeter(int64_t window_ms = kWindowMs) : m_window_ms(window_ms) {}

    static constexpr int64_t kMinSpanMs = 2000;
    static constexpr int64_t kWindowMs = 5000;
    // A pause longer than this, or than four frames' time (but at least
    // kMinPauseMs), is a stall: the measure begins anew.
    static constexpr int64_t kStallMs = 2000;
    static constexpr int64_t kMinPauseMs = 250;

    // A frame came at `ms` on a monotonic clock.
    void frame_at(int64_t ms);
    // Frames per second, when measured.
    bool rate(double* fps) const;
    void reset();

private:
    const int64_t m_window_ms;
    mutable QMutex m_mutex;
    std::deque<int64_t> m_times;
};
