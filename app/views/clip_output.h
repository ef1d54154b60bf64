// The files of one clip job: parts of .irv, H.264 or AVI frames taken from
// the recording source, each written to a hidden temporary file beside its
// target. Only a finished job moves them onto their names; a failed or
// cancelled one removes them, so no partial clip is left behind.
//
// Two threads share it, one after the other, never at once: the recording
// source's thread reads the picture size and captures each frame (the frame
// document and the painter live there, reached by blocking queued calls);
// the clip worker makes, writes, syncs, moves and removes every file, so
// that the source's thread never waits on the disk.
#pragma once

#include "sources/h264_file_writer.h"
#include "views/clip_plan.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>

struct AviOutput;
class IRPlayer;

class ClipOutput {
public:
    // kPartFailed: a part could not be opened, written or finished; not
    // worth a retry.
    enum Result { kWritten, kWriteFailed, kPartFailed };

    ClipOutput(IRPlayer* player, int type, const QString& base, int frames_per_part);
    virtual ~ClipOutput();

    ClipOutput(const ClipOutput&) = delete;
    ClipOutput& operator=(const ClipOutput&) = delete;

    // --- On the source's thread.
    // Reads the picture size and frame rate of the source.
    bool read_picture();
    // Takes the frame the player shows for the next write_frame.
    bool capture_frame(uint32_t frame);

    // --- On the worker.
    // Starts the H.264 encoder.
    bool begin();
    // Opens the first part, or the next one when the last is full.
    Result open_part_if_needed();
    // Writes the frame captured, closing the part once it is full.
    Result write_frame(uint32_t frame);
    // Closes the open part and moves every part onto its name; false (and
    // nothing kept) when one of them fails.
    bool commit();
    // Closes the open part and removes every part written.
    void discard();

    // Targets of the parts, part 1 first.
    QStringList targets() const { return m_targets; }
    // Why the job failed, in the system's words ("place: reason"); empty
    // when it did not or there is nothing to tell.
    QString failure() const { return m_failure; }

protected:
    // The frame captured into the open part; false when it was not written.
    virtual bool append_frame(uint32_t frame);

private:
    bool open_part();
    bool close_part();
    bool capture_picture();
    // Keeps the first failure's reason: the errno `error`, or else what
    // the place of `target` refuses.
    void fail(const QString& target, int error);
    // A free name for a hidden temporary file beside `target`, one the
    // stale-file clean-up knows; empty when there is none (`error` holds the
    // system's reason when it gave one).
    static QString temp_name_beside(const QString& target, int& error);

    QPointer<IRPlayer> m_player;
    int m_type;
    QString m_base;
    int m_part_limit;
    int m_part = 0;
    int m_part_frames = 0;
    bool m_part_open = false;
    bool m_encoder = false;
    int m_width = 0;
    int m_height = 0;
    int m_fps = 0;
    QStringList m_targets;
    QStringList m_temps;  // each part's temporary file until committed
    void* m_record = nullptr;
    void* m_doc = nullptr;
    AviOutput* m_avi = nullptr;
    H264FileWriter m_h264;
    QByteArray m_marks;
    QByteArray m_picture;
    unsigned int m_picture_length = 0;
    bool m_captured = false;  // a frame waits for write_frame
    QString m_failure;
};
