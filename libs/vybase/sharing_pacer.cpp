#include "sharing_pacer.h"

#include "spare_processors.h"

namespace vybase {

namespace {

// Weight of a new pass in its choice's average: a few passes follow a
// change of load, one preempted pass does not decide.
constexpr double kWeight = 0.3;

}  // namespace

int SharingPacer::members(int most)
{
    if (most <= 1) {
        return 1;
    }
    ++passes_;
    if (shared_ == 0 || sharing_assumed()) {
        return most;
    }
    if (alone_ == 0) {
        return 1;
    }
    const bool share = shared_ <= alone_ * kPays;
    const bool other = passes_ % kTryEvery == 0;
    return share != other ? most : 1;
}

void SharingPacer::done(int members, double seconds, int64_t pixels)
{
    if (pixels <= 0 || !(seconds >= 0)) {
        return;
    }
    const double per_pixel = seconds / static_cast<double>(pixels);
    double& average = members > 1 ? shared_ : alone_;
    average = average == 0 ? per_pixel : average + kWeight * (per_pixel - average);
}

}  // namespace vybase
