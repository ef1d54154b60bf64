#include "sources/thread_delete_irv.h"

#include "sources/clean_up_turns.h"
#include "sources/record_claim.h"
#include "sources/record_file.h"
#include "sources/record_settings.h"
#include "sources/thread_recorder.h"

#include "basekit.h"
#include "save_file.h"
#include "shell/disk_space.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

ThreadDeleteIRV::ThreadDeleteIRV(bool own_thread)
{
    if (own_thread) {
        m_thread = new QThread;
        moveToThread(m_thread);
        m_thread->start();
    }
}

ThreadDeleteIRV::~ThreadDeleteIRV()
{
    stop_making_room();
    if (m_thread != nullptr) {
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

bool ThreadDeleteIRV::is_day_folder(const QString& name)
{
    return name.size() == 8 && QDate::fromString(name, QStringLiteral("yyyyMMdd")).isValid();
}

bool ThreadDeleteIRV::is_record_file(const QString& name)
{
    // serial-yyyyMMdd-hhmmss[-n].ext as the recorders name them; older
    // recordings were written as ".H264".
    static const QRegularExpression pattern(QStringLiteral("^.+-\\d{8}-\\d{6}(-\\d+)?\\.(avi|h264|irv)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

bool ThreadDeleteIRV::is_interrupted_record(const QString& name)
{
    const QString target = vy::temp_file_target(name);
    return !target.isEmpty() && is_record_file(target);
}

namespace {

// The recorders' files of a day folder; an interrupted recording only once
// no save can still be writing it.
QStringList record_files(const QDir& dir)
{
    const QDateTime stale = QDateTime::currentDateTime().addSecs(-VY_STALE_TEMP_SECONDS);
    QStringList files;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        const QString name = info.fileName();
        if (ThreadDeleteIRV::is_record_file(name) ||
            (ThreadDeleteIRV::is_interrupted_record(name) && info.lastModified() < stale)) {
            files << info.absoluteFilePath();
        }
    }
    return files;
}

// Compared by identity: a folder reached through a link is the same folder.
bool contains_identity(const QString& file, const QString& folder)
{
    return file == folder || file.startsWith(folder + QLatin1Char('/'));
}

bool contains_path(const QString& file, const QString& path)
{
    return contains_identity(RecordFile::identity(file), RecordFile::identity(path));
}

// The recording that file is the temporary of, or file itself.
QString recording_of(const QString& file);

// The numbers recordings under a recording folder were given as they
// began: kept with each file, and in the folder's order book for drives
// that keep nothing with a file.
struct Numbers {
    QString folder;
    record_claim::OrderBook book;
    explicit Numbers(const QString& root) : folder(root), book(record_claim::read_book(root)) {}
    qint64 of(const QString& file) const
    {
        const qint64 kept = record_claim::order_of(file);
        if (kept >= 0) {
            return kept;
        }
        // The book names files as its folder's recorders reached them; the
        // asker may reach them through a link.
        const qint64 booked = record_claim::order_in(book, folder, file);
        return booked >= 0 ? booked
                           : record_claim::order_in(book, RecordFile::identity(folder), RecordFile::identity(file));
    }
};

// A recording as the clean-up orders it: by the number it was given as it
// began (clocks may have jumped since); one without a number (from before
// the numbering) by the time its name holds, then by its last write.
struct Recording {
    QString path;
    qint64 order = -1;
    QDateTime begun;
    QDateTime modified;
    qint64 size = 0;

    Recording(const QString& file, const Numbers& numbers) : path(file), begun(ThreadDeleteIRV::begin_time(file))
    {
        order = numbers.of(file);
        if (order < 0) {
            order = numbers.of(recording_of(file));
        }
        const QFileInfo info(file);
        modified = info.lastModified();
        size = info.size();
    }
    bool operator<(const Recording& other) const
    {
        if ((order >= 0) != (other.order >= 0)) {
            return order < 0;
        }
        if (order != other.order) {
            return order < other.order;
        }
        if (begun != other.begun) {
            // A name without a time sorts last: it is never taken for old.
            return begun.isValid() && (!other.begun.isValid() || begun < other.begun);
        }
        return modified != other.modified ? modified < other.modified : path < other.path;
    }
    // Began before `current`, which is still being written: of two begun in
    // one second by their names, the current one ends last.
    bool began_before(const Recording& current) const
    {
        if (order >= 0 && current.order >= 0) {
            return order < current.order;
        }
        if ((order >= 0) != (current.order >= 0)) {
            return order < 0;
        }
        return begun.isValid() && (!current.begun.isValid() || begun <= current.begun);
    }
};

// The recording that file is the temporary of, or file itself.
QString recording_of(const QString& file)
{
    const QFileInfo info(file);
    const QString name = info.fileName();
    return ThreadDeleteIRV::is_interrupted_record(name) ? info.dir().filePath(vy::temp_file_target(name)) : file;
}

// A recorder of this program, or of another copy, is writing the file.
bool is_being_written(const QString& file)
{
    const QString recording = recording_of(file);
    return RecordFile::is_open(file) || RecordFile::is_open(recording) || record_claim::is_held(file) ||
           record_claim::is_held(recording);
}

// A recorder is writing into the folder (its file may not be made yet).
bool holds_open_recording(const QString& folder)
{
    const QString identity = RecordFile::identity(folder);
    for (const QString& file : RecordFile::open_files()) {
        if (contains_identity(file, identity)) {
            return true;
        }
    }
    return false;
}

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// Clean-ups take turns by drive: two folders on one drive are short of the
// same room. A drive not known goes by the folder.
QString turn_of(const QString& folder)
{
    const QString volume = volume_of(folder);
    return volume.isEmpty() ? RecordFile::identity(folder) : QStringLiteral("volume:") + volume;
}

}  // namespace

QDateTime ThreadDeleteIRV::begin_time(const QString& file)
{
    static const QRegularExpression stamp(QStringLiteral("-(\\d{8}-\\d{6})(?:-\\d+)?\\.\\w+$"));
    const QRegularExpressionMatch m = stamp.match(recording_of(file));
    return m.hasMatch() ? QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-hhmmss")) : QDateTime();
}

namespace {

// The day folders directly under path, by name; links never followed.
QStringList day_folders(const QString& path, const QSet<QString>& failed)
{
    QStringList days;
    for (const QFileInfo& info :
         QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        if (ThreadDeleteIRV::is_day_folder(info.fileName()) && !failed.contains(info.absoluteFilePath())) {
            days << info.absoluteFilePath();
        }
    }
    return days;
}

// Removes a recording no recorder writes; Held when one claimed it since.
record_claim::Removal remove_recording(const QString& file)
{
    if (is_being_written(file)) {
        return record_claim::Removal::Held;
    }
    const record_claim::Removal removal = record_claim::remove_unheld(file);
    if (removal == record_claim::Removal::Failed) {
        qCWarning(lc_source) << "recording not deleted:" << file;
    }
    return removal;
}

// The recordings of any camera that no recorder is writing, oldest first.
// An empty file frees nothing: one no recorder holds (a name a run claimed
// and never wrote, left by a program that ended first) is removed on the
// way. A name a recorder has just claimed is locked from its making on.
std::vector<Recording> recordings_by_age(const QStringList& days, const QSet<QString>& failed, const Numbers& numbers)
{
    std::vector<Recording> recordings;
    for (const QString& day : days) {
        for (const QString& file : record_files(QDir(day))) {
            if (failed.contains(file)) {
                continue;
            }
            if (QFileInfo(file).size() == 0) {
                if (remove_recording(file) == record_claim::Removal::Removed) {
                    qCInfo(lc_source) << "empty recording removed:" << file;
                }
            } else if (!is_being_written(file)) {
                recordings.emplace_back(file, numbers);
            }
        }
    }
    std::sort(recordings.begin(), recordings.end());
    return recordings;
}

// Whether the day of the oldest recording may go whole: its recordings are
// the oldest of all, all began before `current`, and every one of them has
// to go to free `needed` bytes.
bool day_goes_whole(const QString& day, const std::vector<Recording>& by_age, const Recording& current,
                    qint64 needed)
{
    qint64 bytes = 0;
    std::size_t in_day = 0;
    for (const Recording& recording : by_age) {
        if (QFileInfo(recording.path).absolutePath() == day) {
            ++in_day;
        }
    }
    for (std::size_t i = 0; i < in_day; ++i) {
        if (QFileInfo(by_age[i].path).absolutePath() != day || !by_age[i].began_before(current)) {
            return false;
        }
        bytes += by_age[i].size;
    }
    return bytes <= needed;
}

// Removes a day folder left without anything in it.
void remove_if_empty(const QString& day)
{
    QDir(QFileInfo(day).absolutePath()).rmdir(QFileInfo(day).fileName());
}

}  // namespace

bool ThreadDeleteIRV::given_up(quint64 request) const
{
    return m_stopping.load() || (request != 0 && m_room_wanted.load() != request);
}

void ThreadDeleteIRV::want_room_for(quint64 request)
{
    m_room_wanted.store(request);
    clean_up_turns::wake_waiters();
}

void ThreadDeleteIRV::stop_making_room()
{
    m_stopping.store(true);
    clean_up_turns::wake_waiters();
}

bool ThreadDeleteIRV::make_room(const QString& path, quint64 request)
{
    QElapsedTimer clock;
    clock.start();
    // Another camera making room on the drive makes it for this start too:
    // it is waited for, then the drive is asked again.
    const clean_up_turns::Turn turn(turn_of(path), true, [this, request] { return given_up(request); },
                                    std::chrono::steady_clock::now() + std::chrono::milliseconds(kMakeRoomMs));
    if (!turn.taken()) {
        qCInfo(lc_source) << "making room under" << path << "given up while another clean-up of it ran";
        return false;
    }
    QSet<QString> passed;
    // A drive that deleting every recording would not bring to the minimum
    // (one smaller than it, or filled by others) loses none for nothing.
    const float short_gb = record_free_space_gb(path);
    if (short_gb >= 0.0f && short_gb < kRecordMinFreeGb) {
        qint64 deletable = 0;
        for (const Recording& recording : recordings_by_age(day_folders(path, passed), passed, Numbers(path))) {
            deletable += recording.size;
        }
        if (double(short_gb) * kGiB + double(deletable) < double(kRecordMinFreeGb) * kGiB) {
            qCInfo(lc_source) << "deleting every recording under" << path << "would not free the minimum: none deleted";
            return false;
        }
    }
    for (;;) {
        const float free_gb = record_free_space_gb(path);
        if (free_gb < 0.0f || free_gb >= kRecordMinFreeGb) {
            return free_gb >= 0.0f;
        }
        if (given_up(request) || clock.elapsed() > kMakeRoomMs) {
            qCInfo(lc_source) << "making room under" << path << "given up after" << clock.elapsed() << "ms";
            return false;
        }
        const std::vector<Recording> by_age = recordings_by_age(day_folders(path, passed), passed, Numbers(path));
        if (by_age.empty()) {
            qCInfo(lc_source) << "no recording left to delete for room under" << path;
            return false;
        }
        const QString oldest = by_age.front().path;
        if (remove_recording(oldest) != record_claim::Removal::Removed) {
            passed.insert(oldest);
            continue;
        }
        qCInfo(lc_source) << "recording deleted to make room:" << oldest;
        remove_if_empty(QFileInfo(oldest).absolutePath());
    }
}

void ThreadDeleteIRV::slot_make_room(const QString& path, quint64 request)
{
    make_room(path, request);
    emit sig_room_made(request);
}

void ThreadDeleteIRV::slot_delete_old_video(const QString& path, const QString& current_file)
{
    // A clean-up of the drive under way frees the room this request asks
    // for; the recorder asks again while the drive stays short.
    const clean_up_turns::Turn turn(turn_of(path), false, [] { return false; }, {});
    if (!turn.taken()) {
        return;
    }
    // Requests queue up while the disk is short: once one of them freed
    // enough, the rest delete nothing more.
    const float free_gb = record_free_space_gb(path);
    if (free_gb >= kRecordMinFreeGb) {
        return;
    }
    // A linked day folder leads outside the recording folder: never followed.
    const QStringList days = day_folders(path, m_failed);
    if (days.isEmpty()) {
        return;
    }
    // Whether the current file is open is asked before its number is read:
    // a recorder numbers a file before it opens it, so a file read first
    // may be claimed only since and not numbered yet.
    const bool current_open = RecordFile::is_open(current_file);
    // The oldest recording of any camera that no recorder is writing; none
    // older than the current one: this camera stops.
    const Numbers numbers(path);
    const std::vector<Recording> by_age = recordings_by_age(days, m_failed, numbers);
    const Recording current(current_file, numbers);
    const bool older = !by_age.empty() && by_age.front().began_before(current);
    if (!older && !current_open) {
        // The camera has moved on to a newer file since it asked.
        qCInfo(lc_source) << "clean-up request of a closed recording left:" << current_file;
        return;
    }
    if (!older) {
        emit sig_capture_status(ThreadRecorder::low_space_text(), -1);
        emit sig_stop_capture();
        qCWarning(lc_source) << "mp_ir_net_device->slot_delete_old_video Delete Err: no recording older than"
                             << current_file;
        return;
    }
    const Recording& oldest = by_age.front();
    const QString day = QFileInfo(oldest.path).absolutePath();
    // Its whole day goes at once only when all of it has to go anyway, and
    // no camera writes into it.
    const qint64 needed = free_gb < 0.0f ? 0 : qint64(double(kRecordMinFreeGb - free_gb) * kGiB);
    if (!contains_path(current_file, day) && !holds_open_recording(day) &&
        day_goes_whole(day, by_age, current, needed)) {
        // A folder left (a recording another copy writes, a file of the
        // user's) is looked at again: what stays in it may be the oldest
        // later. Recordings that could not be deleted are passed over.
        delete_dir(day);
        qCInfo(lc_source) << "mp_ir_net_device->slot_delete_old_video Delete dir" << day;
        return;
    }
    const record_claim::Removal removal = remove_recording(oldest.path);
    if (removal == record_claim::Removal::Held) {
        // Claimed since it was listed: the next request looks again.
        return;
    }
    if (removal == record_claim::Removal::Failed) {
        m_failed.insert(oldest.path);
    }
    remove_if_empty(day);
    qCInfo(lc_source) << "mp_ir_net_device->slot_delete_old_video Delete file" << oldest.path;
}

bool ThreadDeleteIRV::delete_dir(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    QDir dir(path);
    if (QFileInfo(path).isSymLink()) {
        qCWarning(lc_source) << "a link is no day folder to delete:" << path;
        return false;
    }
    if (!dir.exists()) {
        return true;
    }
    for (const QString& file : record_files(dir)) {
        if (remove_recording(file) == record_claim::Removal::Failed) {
            m_failed.insert(file);
        }
    }
    // Only an emptied folder goes; a folder holding anything else stays.
    return QDir(QFileInfo(path).absolutePath()).rmdir(QFileInfo(path).fileName());
}
