// Chooses between doing a pool's pass alone and sharing it among helpers by
// what each has cost lately, on the clock and in processor time: a frame is
// shared only while sharing pays for the helpers' CPU, or while the pass
// alone would take too much of the time between frames as they come. The load estimate
// (processors_to_share) says how many processors are idle, not whether a
// woken helper gets one in time nor what the hand-over costs at this frame
// size; the pass times say that, at any load. Not thread-safe: the pool's
// one caller at a time owns it.
#pragma once

#include "thread_cpu_time.h"

#include <cstdint>

namespace vybase {

class SharingPacer {
public:
    // Members for the next pass: `most` (above 1) while sharing has paid,
    // else 1. Every few passes the other choice is tried again, so that a
    // change of load is followed. The calls' spacing on the steady clock is
    // the frame rate the pass must keep up with.
    int members(int most);
    // The same with the pass's start given, in seconds on any steady clock.
    int members(int most, double now);
    // The pass took `seconds` on the clock and `cpu_seconds` of processor
    // time over all its members, for `pixels` with `members`.
    void done(int members, double seconds, double cpu_seconds, int64_t pixels);

    // Sharing is chosen while it takes at most this part of the time alone:
    // a gain smaller than that does not pay for the helpers' CPU.
    static constexpr double kPays = 0.9;
    // ... and while its processor time is at most this many times the time
    // alone: frames come 20 to 100 ms apart, so a fraction of a millisecond
    // saved on the clock is worth no more CPU than that.
    static constexpr double kCpuPays = 1.2;
    // A pass alone longer than this part of the time between passes is
    // shared whenever that is faster, whatever it costs: the pass is one of
    // the several steps of each frame, and frames that come faster than
    // they are done pile up. At 25 frames a second a pass alone of 10 ms is
    // shared, one of a millisecond only while sharing is cheap.
    static constexpr double kNeedsSharing = 0.25;
    // One pass in this many tries the choice not taken.
    static constexpr unsigned kTryEvery = 16;

private:
    struct Cost {
        double clock = 0;  // seconds per pixel, averaged; 0 before the first
        double cpu = 0;
    };

    Cost alone_;
    Cost shared_;
    int64_t pixels_ = 0;  // of the last pass
    unsigned passes_ = 0;
    double last_start_ = -1;  // of the last pass; negative before the first
    double period_ = 0;       // seconds between passes, averaged; 0 before the second
};

}  // namespace vybase
