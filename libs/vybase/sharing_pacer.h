// Chooses between doing a pool's pass alone and sharing it among helpers by
// what each has cost lately: a frame that is shared only while sharing pays.
// The load estimate (processors_to_share) says how many processors are
// idle, not whether a woken helper gets one in time nor what the hand-over
// costs at this frame size; the pass times say that, at any load. Not
// thread-safe: the pool's one caller at a time owns it.
#pragma once

#include <cstdint>

namespace vybase {

class SharingPacer {
public:
    // Members for the next pass: `most` (above 1) while sharing has paid,
    // else 1. Every few passes the other choice is tried again, so that a
    // change of load is followed.
    int members(int most);
    // The pass took `seconds` over `pixels` with `members`.
    void done(int members, double seconds, int64_t pixels);

    // Sharing is chosen while it takes at most this part of the time alone:
    // a gain smaller than that does not pay for the helpers' CPU.
    static constexpr double kPays = 0.9;
    // One pass in this many tries the choice not taken.
    static constexpr unsigned kTryEvery = 16;

private:
    double alone_ = 0;   // seconds per pixel, averaged; 0 before the first
    double shared_ = 0;
    unsigned passes_ = 0;
};

}  // namespace vybase
