/*
 * Averages each choice's recent clock and processor time per pixel, and the spacing of pass
 * starts; members() picks alone or shared from them, and done() feeds in each pass's measurements.
 */
#include "sharing_pacer.h"

#include "spare_processors.h"

#include <chrono>

namespace vybase {

namespace {

// Weight of a new pass in its choice's average: a few passes follow a
// change of load, one preempted pass does not decide.
constexpr double kWeight = 0.3;

void follow(double& average, double value)
{
    // A zero average means none yet, so the first value seeds it; otherwise an average of 10 and a
    // value of 20 give 13.
    average = average == 0 ? value : average + kWeight * (value - average);
}

}  // namespace

int SharingPacer::members(int most)
{
    return members(most, std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

int SharingPacer::members(int most, double now)
{
    if (most <= 1) {
        return 1;
    }
    if (last_start_ >= 0 && now >= last_start_) {
        follow(period_, now - last_start_);
    }
    last_start_ = now;
    ++passes_;
    if (shared_.clock == 0 || sharing_assumed()) {
        return most;
    }
    if (alone_.clock == 0) {
        return 1;
    }
    const bool faster = shared_.clock <= alone_.clock * kPays;
    const bool cheap = shared_.cpu <= alone_.cpu * kCpuPays;
    // For example, 1e-8 s per pixel alone over 1e6 pixels is 10 ms, which is above a quarter of a
    // 25 ms period.
    const bool needed = period_ > 0 && alone_.clock * static_cast<double>(pixels_) > kNeedsSharing * period_;
    const bool share = faster && (cheap || needed);
    const bool other = passes_ % kTryEvery == 0;
    // Every kTryEvery-th pass flips the choice, keeping the untaken side's average current.
    return share != other ? most : 1;
}

void SharingPacer::done(int members, double seconds, double cpu_seconds, int64_t pixels)
{
    if (pixels <= 0 || !(seconds >= 0) || !(cpu_seconds >= 0)) {
        return;
    }
    pixels_ = pixels;
    const double count = static_cast<double>(pixels);
    Cost& cost = members > 1 ? shared_ : alone_;
    follow(cost.clock, seconds / count);
    follow(cost.cpu, cpu_seconds / count);
}

}  // namespace vybase
