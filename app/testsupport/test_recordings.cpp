/*
 * Writes test recordings by opening the source with reelplay, taking its IR document, and
 * recording frames from first onward into path through thermframe; the prefix form starts at frame
 * zero.
 */
#include "test_recordings.h"

#include "gui_watchdog.h"
#include "reelplay.h"
#include "thermframe.h"

namespace roadtest {

bool write_recording_prefix(const QString& source, const QString& path, uint32_t frames)
{
    return write_recording_part(source, path, 0, frames);
}

bool write_recording_part(const QString& source, const QString& path, uint32_t first, uint32_t frames)
{
    // The recording is synced to disk at its end: the test's wait, not the
    // window's.
    HarnessPhase phase("the test writes a recording");
    void* h = nullptr;
    if (!reelplay_init(h)) return false;
    void* doc = nullptr;
    void* record = nullptr;
    std::wstring target = path.toStdWString();
    bool ok = reelplay_load_file_w(h, source.toStdWString()) && reelplay_get_ir_data(h, doc) &&
              thermframe_start_record_w(doc, target, record);
    // Stops at the first failed seek or frame.
    for (uint32_t i = 0; ok && i < frames; ++i) {
        ok = reelplay_seek_frame(h, first + i) && thermframe_record_one_frame(doc, record, 0, nullptr);
    }
    // The record is stopped whenever it was started, even after a failure, and both results must
    // hold for true.
    if (record != nullptr) ok = thermframe_stop_record(doc, record, 0, nullptr) && ok;
    reelplay_uninit(h);
    return ok;
}

}  // namespace roadtest
