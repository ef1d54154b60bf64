#include "sources/thread_capture.h"

#include "sources/ir_net_device.h"

#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

int ThreadCapture::interval_ms(int frequency)
{
    return 1000 / std::max(1, frequency);
}

void ThreadCapture::run()
{
    qCInfo(lc_source) << "ThreadRecording::run start";
    const int frequency = std::max(1, RecordSettings::read(m_settings_key).frequency);
    const int interval = interval_ms(frequency);
    if (!open_run(frequency)) {
        finish();
        return;
    }
    // Each recorded frame holds 1/frequency of a second: the time shown is
    // the time of pictures held, so a run of n minutes holds n minutes at
    // the chosen frequency.
    int64_t frames = 0;
    while (!stopped()) {
        const int64_t t0 = elapsed_ms();
        if (!check_free_space() || !switch_if_full()) {
            break;
        }
        // A camera that sends no valid frame has no picture to keep, and
        // the time stands while it does not.
        bool waiting = true;
        with_device([&waiting](IRNetDevice* device) { waiting = device->is_waiting_for_frames(); });
        if (!waiting) {
            const int64_t covered = (frames + 1) * 1000 / frequency - frames * 1000 / frequency;
            const Frame result = record_frame(covered);
            if (result == Frame::Failed) {
                break;
            }
            if (result == Frame::Recorded) {
                ++frames;
                if (!tell_time()) {
                    break;
                }
            }
        }
        if (!m_settings.unlimited && run_held_ms() >= int64_t(m_settings.duration_minutes) * 60000) {
            break;
        }
        int64_t rest = interval - (elapsed_ms() - t0);
        if (rest <= 0) {
            qCDebug(lc_source) << "--------- Change record sleep tm --------";
            rest = 1;
        }
        if (!wait_ms(int(rest))) {
            break;
        }
    }
    finish();
    qCInfo(lc_source) << "ThreadRecording::run end";
}
