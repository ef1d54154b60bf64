// The clean-up worker of a camera: when a recorder finds the disk short of
// space it deletes the oldest recordings, one folder's or one file's worth
// per request, on its own thread. Oldest is by the time a recording began,
// across every camera recording into the folder; a file any recorder is
// writing, or has claimed, is never deleted (empty ones claimed by no
// recorder go as it passes), and a camera stops only when no recording
// older than its own current one is left. It touches only day folders (yyyyMMdd)
// directly under the recording folder and only the recorders' own files in
// them; whatever else lives there stays. Links, to folders or to files, are
// never followed nor counted as recordings. Interrupted recordings (the
// hidden temporary files of a recording killed midway) go with their day
// once they are old.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>

class QThread;

class ThreadDeleteIRV : public QObject {
    Q_OBJECT

public:
    // Starts the worker thread at once (without one, the slots run on the
    // caller's thread).
    explicit ThreadDeleteIRV(bool own_thread = true);
    ~ThreadDeleteIRV() override;

    static bool is_day_folder(const QString& name);
    static bool is_record_file(const QString& name);
    // A recording's temporary name (see vy_temp_file_pattern): a recording
    // that was never completed.
    static bool is_interrupted_record(const QString& name);
    // When the recording began, from its name (to the second); invalid
    // when the name holds no time.
    static QDateTime begin_time(const QString& file);

    // Deletes the oldest recordings under path (of any camera, none being
    // written) until the drive has the recorders' minimum free; false when
    // it still has not once no recording is left to delete, its free space
    // is unknown, kMakeRoomMs passed, or the worker is ending.
    // request (not 0): the start it serves, which stops deleting once it is
    // no longer the one wanted (want_room_for). A clean-up of the same
    // drive by another camera is waited for (within kMakeRoomMs, and no
    // longer than the start is wanted); one of another drive never.
    bool make_room(const QString& path, quint64 request = 0);
    static constexpr int kMakeRoomMs = 30000;
    // The start whose room is wanted now; 0 when none (a Stop): a
    // make_room for any other deletes nothing more. Safe on any thread.
    void want_room_for(quint64 request);
    // A make_room under way, or asked, deletes nothing more; safe on any
    // thread (the camera it served is going).
    void stop_making_room();

public slots:
    // make_room on the worker's thread; sig_room_made(request) once done.
    void slot_make_room(const QString& path, quint64 request);
    // Deletes the oldest recording (or its whole day) for a recorder short
    // of room; nothing while another clean-up of the drive runs.
    void slot_delete_old_video(const QString& path, const QString& current_file);
    // Removes the recorders' files of a day folder and the folder when
    // nothing else is left in it; true when the folder is gone.
    bool delete_dir(const QString& path);

signals:
    void sig_stop_capture();
    void sig_capture_status(const QString& str_text, int n_status);
    void sig_room_made(quint64 request);

private:
    // Whether a make_room for request is no longer wanted.
    bool given_up(quint64 request) const;

    QThread* m_thread = nullptr;
    QSet<QString> m_failed;
    // Set as the worker ends: a make_room under way stops deleting.
    std::atomic<bool> m_stopping{false};
    std::atomic<quint64> m_room_wanted{0};
};
