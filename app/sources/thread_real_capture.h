// The per-frame recorder: records each frame the camera's frame thread
// announces. An H.264 run keeps at most 50 frames per second by writing
// every n-th frame and declares the rate it really writes.
#pragma once

#include "sources/thread_recorder.h"

class ThreadRealCapture : public ThreadRecorder {
    Q_OBJECT

public:
    using ThreadRecorder::ThreadRecorder;

    static constexpr int kMaxH264Rate = 50;
    // A rate this far (as a fraction) from the file's is a change of rate.
    static constexpr double kRateTolerance = 0.2;

    // Every step-th delivered frame is written to an H.264 stream at
    // rate / step frames per second.
    static int h264_step(int rate);
    static bool rate_changed(double declared, double measured);

protected:
    void run() override;

private:
    // Waits for frames until the camera's rate is measured; false once
    // stopped.
    bool wait_for_rate(double* rate);
};
