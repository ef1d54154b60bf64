#include "sources/thread_real_capture.h"

#include "sources/ir_net_device.h"
#include "sources/rate_meter.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

constexpr int kFreeSpaceEvery = 100;

}  // namespace

int ThreadRealCapture::h264_step(int rate)
{
    return std::max(1, (rate + kMaxH264Rate - 1) / kMaxH264Rate);
}

bool ThreadRealCapture::rate_changed(double declared, double measured)
{
    return std::fabs(measured - declared) > kRateTolerance * declared;
}

bool ThreadRealCapture::wait_for_rate(double* rate)
{
    for (;;) {
        bool known = false;
        with_device([&](IRNetDevice* device) { known = device->measured_rate(rate); });
        if (known) {
            return true;
        }
        if (!wait_frame()) {
            return false;
        }
    }
}

void ThreadRealCapture::run()
{
    qCInfo(lc_source) << "ThreadRealCapture::run start";
    const int type = RecordSettings::read(m_settings_key).file_type;
    // A video file states its rate: it is the camera's own, measured, never
    // assumed. An H.264 stream states it from its start: the run waits until
    // it is measured. An AVI's header is rewritten as it grows: it starts
    // at once with the last second's count, takes the rate once its own
    // frames measure it, and closes with the rate its frames came at. A
    // frame recording keeps each frame's time instead.
    double rate = 0.0;
    const bool video = type == RecordSettings::H264 || type == RecordSettings::Avi;
    bool provisional = false;
    if (type == RecordSettings::H264 && !wait_for_rate(&rate)) {
        finish();
        return;
    }
    if (type == RecordSettings::Avi) {
        with_device([&](IRNetDevice* device) {
            provisional = !device->measured_rate(&rate);
            if (provisional) {
                rate = device->frame_rate();
            }
        });
    }
    const int step = type == RecordSettings::H264 ? h264_step(int(std::lround(rate))) : 1;
    qCInfo(lc_source) << "x capture n_rate:" << rate << "step:" << step;
    set_rate_from_frames(type == RecordSettings::Avi);
    if (!open_run(video ? rate / step : 1.0)) {
        finish();
        return;
    }
    // The rate of the frames written over the last seconds, against the
    // rate the file states. A difference may come from frames of two rates
    // in the span: it is measured again, from frames after it only, before
    // a new file takes the new rate.
    RateMeter written(RateMeter::kMinSpanMs);
    bool suspect = false;
    int64_t frame = 0;
    int64_t last_recorded = -1;
    while (wait_frame()) {
        ++frame;
        if (frame % step != 0) {
            continue;
        }
        if (frame % kFreeSpaceEvery == 0 && !check_free_space()) {
            break;
        }
        if (!switch_if_full()) {
            break;
        }
        const int64_t now = elapsed_ms();
        double measured = 0.0;
        if (video && written.rate(&measured)) {
            if (provisional) {
                provisional = false;
                m_fps = measured;
                m_file.set_rate(measured);
            } else if (!rate_changed(m_fps, measured)) {
                suspect = false;
            } else if (!suspect) {
                suspect = true;
                written.reset();
            } else {
                qCInfo(lc_source) << "the camera's rate changed from" << m_fps << "to" << measured
                                  << "fps: the recording goes on in a new file";
                suspect = false;
                m_fps = measured;
                written.reset();
                if (!roll_over(true)) {
                    break;
                }
            }
        }
        // A frame holds the time since the one before it, unless the camera
        // stalled between them: the time stands while no picture comes.
        const int64_t covered =
            last_recorded >= 0 && now - last_recorded <= RateMeter::kStallMs ? now - last_recorded : 0;
        const Frame result = record_frame(covered);
        if (result == Frame::Failed) {
            break;
        }
        if (result == Frame::Skipped) {
            continue;
        }
        last_recorded = now;
        written.frame_at(now);
        if (!tell_time()) {
            break;
        }
        if (!m_settings.unlimited && run_held_ms() >= int64_t(m_settings.duration_minutes) * 60000) {
            break;
        }
    }
    finish();
    qCInfo(lc_source) << "ThreadRealCapture::run end";
}
