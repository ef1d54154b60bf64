// The file a live recorder is writing: the frame document's own recording
// (".irv"), an AVI file or an H.264 stream of the rendered picture. Files
// live in one folder per day under the recording folder and are named by
// the camera's serial number and the time they were opened.
#pragma once

#include "sources/h264_file_writer.h"
#include "sources/record_claim.h"

#include "repeat_failures.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct AviOutput;

class RecordFile {
public:
    // Why the last frame was not recorded.
    enum class Fault {
        None,
        NoPicture,      // the camera's picture could not be read
        WrongSize,      // the picture no longer fits the file's header (its size, lens...)
        EncoderBehind,  // the H.264 encoder dropped the frame
        Disk,           // the file refused the frame (fault_error() says why)
    };

    RecordFile() = default;
    ~RecordFile();

    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // folder/yyyyMMdd/sn-yyyyMMdd-hhmmss.ext (sn made a safe name
    // component), the date folder made when missing, with "-2", "-3"...
    // before the extension when that name is taken, or was a recording's
    // that went (the folder's order book keeps the names of the newest
    // recordings after they went); invalid when the folder
    // or the file cannot be made. The name is claimed (its file made and
    // locked) and numbered in the order recordings began under folder.
    static record_claim::Claim make_file_name(const QString& folder, const QString& sn, int type,
                                              const QDateTime& at);
    // folder/yyyyMMdd: the day folder of a file opened at `at`.
    static QString day_folder(const QString& folder, const QDateTime& at);
    static QString extension(int type);
    // True while a recorder of this program has the file open; the
    // clean-up never deletes such a file. Safe on any thread.
    static bool is_open(const QString& file);
    // The open files by identity.
    static QStringList open_files();
    // The path with every link and "." or ".." resolved, of the file or,
    // while it is not made yet, of its folder: two names of one file, as two
    // cameras given the folder by different paths use, give one identity.
    static QString identity(const QString& path);

    // Binds the frame document and the drawing handle of the camera and
    // the file type of this run and takes the picture's size; for H.264 the
    // encoder (re)starts at fps. Called again between two files when the
    // picture or the rate changed.
    bool begin(void* frame_doc, void* paint, int type, double fps);
    // Whether the camera's picture no longer fits what the open file's
    // header states: the size the run was begun with, and for a frame
    // recording the camera, lens and range, and calibration.
    bool header_changed();
    // Opens the next file, the claimed one, which stays locked until it is
    // closed; false (with a log line) when it cannot be written to, and the
    // claimed file is gone.
    bool start_record(record_claim::Claim claim, double fps);
    // False with fault() set when the frame was not recorded.
    bool record_one_frame();
    Fault fault() const { return m_fault; }
    // The errno of a Disk fault (EIO when the writer gave none).
    int fault_error() const { return m_fault_error; }
    // Frames in the open file.
    int frames() const { return m_frames; }
    // An AVI file's rate, as its frames came; the header is rewritten.
    void set_rate(double fps);
    // True when the next frame would take the open file, as closed, past
    // limit_bytes; never for a file without frames.
    bool is_file_full(int64_t limit_bytes);
    // The most one frame of this run adds to a file (0 before the first).
    int64_t frame_bytes_bound();
    // Closes the open file; one that holds no frame, which no player could
    // open, is removed: false then.
    bool stop_record();
    // The file open now (empty: none).
    const QString& path() const { return m_path; }
    // Whether the last file closed could not be written whole.
    bool close_failed() const { return m_close_failed; }
    // Stops the encoder of an H.264 run.
    void end();

    int width() const { return m_width; }
    int height() const { return m_height; }
    int type() const { return m_type; }

private:
    bool open_writer(const QString& file, double fps);
    bool write_frame();
    // Bytes of the open file once closed now, its index included.
    int64_t closed_bytes();
    bool encode_h264(unsigned int length);
    void set_open(const QString& file);
    void set_fault(Fault fault, int error = 0);
    bool read_picture_size(int* width, int* height);

    void* m_frame = nullptr;
    void* m_paint = nullptr;
    int m_type = 0;
    int m_width = 640;
    int m_height = 480;
    std::vector<unsigned char> m_buffer;
    void* m_record = nullptr;
    AviOutput* m_avi = nullptr;
    bool m_h264_open = false;
    QString m_path;
    int m_frames = 0;
    int64_t m_largest_frame = 0;
    bool m_close_failed = false;
    Fault m_fault = Fault::None;
    int m_fault_error = 0;
    // Each kind of fault is logged once until a frame is recorded again.
    vybase::RepeatFailures m_faults;
    H264FileWriter m_h264;
    QString m_open_file;
    // The open file's lock against the clean-up of any copy of the program.
    record_claim::Claim m_claim;
};
