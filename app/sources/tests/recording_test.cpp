// Live recording against a simulated camera: the settings rules, the three
// file types rolled over by size, every H.264 file starting with a key
// frame, failures that end a run loudly, and the disk clean-up that keeps
// whatever the recorders did not write.
#include "basekit.h"
#include "camera_sim.h"
#include "live_camera.h"
#include "markpen.h"
#include "message_guard.h"
#include "recording_log.h"
#include "shell/data_config.h"
#include "shell/file_name_component.h"
#include "stream_tools.h"
#include "alarms/warning_condition.h"
#include "sources/device_teardowns.h"
#include "sources/ir_net_device.h"
#include "sources/net_dev_discover.h"
#include "sources/record_claim.h"
#include "sources/record_file.h"
#include "sources/record_settings.h"
#include "sources/thread_capture.h"
#include "sources/thread_delete_irv.h"
#include "sources/thread_real_capture.h"
#include "stand_in_disk.h"
#include "test_folders.h"
#include "video_bytes.h"
#include "wirereel.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <thread>
#include <mutex>
#include <memory>
#include <vector>

namespace {

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

constexpr int64_t kMiB = 1048576;

QStringList files_under(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    files.sort();
    return files;
}

// Files in the order a run wrote them: by name, and within one second by
// the "-2", "-3"... the recorder adds.
QStringList in_recording_order(QStringList files)
{
    static const QRegularExpression suffix(QStringLiteral("-(\\d{6})(?:-(\\d+))?\\.\\w+$"));
    const auto key = [](const QString& file) {
        const QRegularExpressionMatch m = suffix.match(file);
        return std::make_pair(file.left(m.capturedStart(1) + 6), m.captured(2).toInt());
    };
    std::sort(files.begin(), files.end(), [&](const QString& a, const QString& b) { return key(a) < key(b); });
    return files;
}

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// `count` recordings of camera sn of a MiB each, one a day from 1 January
// 2024 on, oldest first; empty when one could not be written.
QStringList mib_recordings(const QString& root, const QString& sn, int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i) {
        files << root + QString("/2024010%1/").arg(i + 1) + sn + QString("-2024010%1-080000.avi").arg(i + 1);
        QDir().mkpath(QFileInfo(files.last()).path());
        QFile file(files.last());
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(int(kMiB), 'r')) != kMiB) {
            return {};
        }
    }
    return files;
}

using StatusLog = RecordingLog;

// The recorders and their clean-up see a disk short of space while it
// lives: a stand-in for a full drive.
struct ShortDisk : roadtest::StandInDisk {
    ShortDisk() : StandInDisk(qint64(kRecordMinFreeGb / 2 * kGiB)) {}
};

// A recording file held open as a recorder holds it.
struct OpenRecording {
    RecordFile file;
    explicit OpenRecording(record_claim::Claim claim)
    {
        QVERIFY(file.begin(nullptr, nullptr, RecordSettings::Avi, 25));
        QVERIFY(file.start_record(std::move(claim), 25));
    }
    explicit OpenRecording(const QString& path)
        : OpenRecording((QDir().mkpath(QFileInfo(path).path()), record_claim::Claim::take(path)))
    {
    }
};

void touch_at(const QString& path, const QDateTime& modified)
{
    touch(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// A drive of `budget` bytes for recordings under one folder: below the
// recorders' minimum once the folder holds more.
struct SmallDisk {
    static inline QString folder;
    static inline int64_t budget = 0;

    static qint64 free_bytes(const QString&)
    {
        int64_t used = 0;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            used += it.fileInfo().size();
        }
        return qint64(kRecordMinFreeGb * kGiB) + budget - used;
    }
    SmallDisk(const QString& path, int64_t bytes) : disk(&SmallDisk::free_bytes)
    {
        folder = path;
        budget = bytes;
    }
    roadtest::StandInDisk disk;
};

// Recorders that take turns frame by frame, so that each rolls over as
// often as the other; each checks that the file it writes is still there.
class TurnTakingCapture : public ThreadCapture {
public:
    TurnTakingCapture(IRNetDevice* device, int turn, int players, std::atomic<int>* next)
        : ThreadCapture(device), m_turn(turn), m_players(players), m_next(next)
    {
    }
    std::atomic<int> files{0};
    std::atomic<bool> lost_open_file{false};

protected:
    bool wait_ms(int ms) override
    {
        m_now += ms;
        if (m_file_name != m_last_file) {
            m_last_file = m_file_name;
            ++files;
        }
        if (!QFileInfo::exists(m_file_name)) {
            lost_open_file = true;
        }
        m_next->store((m_turn + 1) % m_players);
        while (m_next->load() != m_turn) {
            if (!ThreadRecorder::wait_ms(5)) {
                return false;
            }
        }
        return !stopped();
    }
    int64_t elapsed_ms() override { return m_now; }

private:
    int m_turn;
    int m_players;
    std::atomic<int>* m_next;
    QString m_last_file;
    int64_t m_now = 0;
};

// A timed recorder whose waits pass at once on a clock of its own.
class InstantCapture : public ThreadCapture {
public:
    using ThreadCapture::ThreadCapture;

protected:
    bool wait_ms(int ms) override
    {
        m_now += ms;
        return !stopped();
    }
    int64_t elapsed_ms() override { return m_now; }

private:
    int64_t m_now = 0;
};

// A timed recorder whose next file cannot be made once its first is full:
// its folder is a file by then.
class BlockedSwitchCapture : public InstantCapture {
public:
    BlockedSwitchCapture(IRNetDevice* device, const QString& blocked) : InstantCapture(device), m_blocked(blocked) {}
    QString full_file;

protected:
    bool wait_ms(int ms) override
    {
        if (full_file.isEmpty() && m_file.is_file_full(m_settings.size_limit_bytes)) {
            full_file = m_file_name;
            m_settings.path = m_blocked;
        }
        return InstantCapture::wait_ms(ms);
    }

private:
    QString m_blocked;
};

// A per-frame recorder on which every recorded frame takes one second.
class SecondPerFrameCapture : public ThreadRealCapture {
public:
    using ThreadRealCapture::ThreadRealCapture;

protected:
    int64_t elapsed_ms() override { return 1000 * m_reads++; }

private:
    int64_t m_reads = 0;
};

// An alarm condition that holds while the test says so.
class ScriptedCondition : public WarningCondition {
public:
    using WarningCondition::WarningCondition;
    std::atomic<bool> met{false};
    bool check_warning_condition() override { return met.load(); }
    QString get_warning_text() const override { return QStringLiteral("scripted"); }
};

// A camera source whose alarm snapshots the test switches on; the condition
// is its child, freed after the frame thread is joined.
class AlarmedCamera : public IRNetDevice {
public:
    explicit AlarmedCamera(WndIRShow* owner) : IRNetDevice(owner)
    {
        condition = new ScriptedCondition(nullptr, this);
        m_p_warning_condition = condition;
    }
    ScriptedCondition* condition = nullptr;
};

// A camera source that the test can make look stalled: no valid frame
// comes, as after a pulled cable.
class StallingCamera : public IRNetDevice {
public:
    using IRNetDevice::IRNetDevice;
    std::atomic<bool> stalled{false};
    bool is_waiting_for_frames() const override { return stalled.load() || IRNetDevice::is_waiting_for_frames(); }
};

// A timed recorder whose camera stalls as its file fills: the run rolls
// over to a file that gets no frame, then ends.
class StallAtRollOverCapture : public ThreadCapture {
public:
    // remove_full: the full file goes while the camera is stalled, as the
    // clean-up or the user may take it.
    StallAtRollOverCapture(StallingCamera* camera, bool remove_full)
        : ThreadCapture(camera), m_camera(camera), m_remove_full(remove_full)
    {
    }
    QString full_file;

protected:
    bool wait_ms(int ms) override
    {
        m_now += ms;
        if (m_camera->stalled.load()) {
            if (m_remove_full && m_stalled_waits == 0) {
                QFile::remove(full_file);
            }
            return ++m_stalled_waits < 3;
        }
        if (m_file.is_file_full(m_settings.size_limit_bytes)) {
            full_file = m_file_name;
            m_camera->stalled = true;
        }
        return !stopped();
    }
    int64_t elapsed_ms() override { return m_now; }

private:
    StallingCamera* m_camera;
    bool m_remove_full;
    int m_stalled_waits = 0;
    int64_t m_now = 0;
};

}  // namespace

class RecordingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    // A camera a test let go ends its workers off this thread, before the next test.
    void cleanup()
    {
        QVERIFY(device_teardowns::wait_all(60000));
        m_guard.verify();
    }
    void settings_and_names();
    void a_name_held_by_something_else_is_passed_over_data();
    void a_name_held_by_something_else_is_passed_over();
    void clean_up_keeps_foreign_folders_and_files();
    void clean_up_stops_when_only_the_current_file_is_left();
    void clean_up_never_follows_links();
    void clean_up_takes_the_oldest_across_cameras();
    void clean_up_comes_back_to_a_day_another_copy_wrote_in();
    void clean_up_follows_the_order_recorded_data();
    void clean_up_follows_the_order_recorded();
    void clean_up_knows_a_folder_by_any_name_data();
    void clean_up_knows_a_folder_by_any_name();
    void clean_up_takes_no_claimed_name_data();
    void clean_up_takes_no_claimed_name();
    void recordings_stay_in_any_folder_named_data();
    void recordings_stay_in_any_folder_named();
    void a_name_is_never_given_twice_data();
    void a_name_is_never_given_twice();
    void order_book_takes_each_recording_data();
    void order_book_takes_each_recording();
    void numbering_ends_at_the_largest_number_data();
    void numbering_ends_at_the_largest_number();
    void two_recorders_share_a_small_disk();
    void stop_mode_says_why_it_stopped();
    void every_h264_file_starts_with_a_key_frame();
    void files_never_pass_the_size_limit_data();
    void files_never_pass_the_size_limit();
    void a_file_without_frames_is_not_kept_data();
    void a_file_without_frames_is_not_kept();
    void a_stall_after_a_roll_over_keeps_the_run_data();
    void a_stall_after_a_roll_over_keeps_the_run();
    void records_and_rolls_over_by_size_data();
    void records_and_rolls_over_by_size();
    void failed_start_and_failed_switch_end_the_run();
    void a_run_stopped_before_its_first_picture_says_so_data();
    void a_run_stopped_before_its_first_picture_says_so();
    void start_refused_without_a_folder();
    void start_on_a_short_drive_data();
    void start_on_a_short_drive();
    void start_waits_for_the_room_it_makes();
    void a_start_given_up_makes_no_more_room_data();
    void a_start_given_up_makes_no_more_room();
    void folders_of_one_drive_delete_once_for_its_shortage();
    void a_clean_up_holds_no_other_camera_data();
    void a_clean_up_holds_no_other_camera();
    void limited_runs_end_after_their_duration();
    void every_avi_file_states_the_rate_of_its_frames();
    void camera_names_stay_in_their_folders_data();
    void camera_names_stay_in_their_folders();

private:
    void set_settings(const QString& sn, const QString& path, int type, int frequency);

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void RecordingTest::set_settings(const QString& sn, const QString& path, int type, int frequency)
{
    DataConfig* config = DataConfig::instance();
    config->set_record_path(sn, path);
    config->set_record_file_size(sn, QStringLiteral("1MB"));
    config->set_record_file_type(sn, type);
    config->set_record_frequency(sn, frequency);
    config->set_record_unlimit(sn, true);
    config->set_record_stop_mode(sn, false);
}

void RecordingTest::settings_and_names()
{
    QCOMPARE(RecordSettings::parse_size_limit("250MB"), 250 * kMiB);
    // Past 32 bits.
    QCOMPARE(RecordSettings::parse_size_limit("5000MB"), 5000 * kMiB);
    QCOMPARE(RecordSettings::parse_size_limit("1GB"), 100 * kMiB);
    QCOMPARE(RecordSettings::parse_size_limit(""), 100 * kMiB);
    QCOMPARE(RecordSettings::parse_size_limit("-3MB"), 100 * kMiB);
    QCOMPARE(RecordSettings::file_type_of(7), int(RecordSettings::Irv));

    QCOMPARE(ThreadCapture::interval_ms(3), 333);
    QCOMPARE(ThreadCapture::interval_ms(0), 1000);
    // H.264 keeps at most 50 written frames a second and declares what it
    // writes: 60 delivered → every second frame at 30.
    QCOMPARE(ThreadRealCapture::h264_step(60), 2);
    QCOMPARE(60 / ThreadRealCapture::h264_step(60), 30);
    QCOMPARE(ThreadRealCapture::h264_step(50), 1);
    QCOMPARE(ThreadRealCapture::h264_step(25), 1);
    QCOMPARE(ThreadRealCapture::h264_step(101), 3);
    QVERIFY(!ThreadRealCapture::rate_changed(10.0, 11.5));
    QVERIFY(ThreadRealCapture::rate_changed(10.0, 5.0));
    QVERIFY(ThreadRealCapture::rate_changed(10.0, 12.5));

    QTemporaryDir dir;
    const QDateTime at(QDate(2024, 3, 9), QTime(7, 5, 2));
    const record_claim::Claim first = RecordFile::make_file_name(dir.path(), "SN1", RecordSettings::H264, at);
    const QString name = first.path();
    QCOMPARE(name, dir.path() + "/20240309/SN1-20240309-070502.h264");
    QVERIFY(QFileInfo(dir.path() + "/20240309").isDir());
    QVERIFY(ThreadDeleteIRV::is_record_file(QFileInfo(name).fileName()));
    QCOMPARE(RecordFile::make_file_name(dir.path() + "/", "SN1", RecordSettings::Avi, at).path(),
             dir.path() + "/20240309/SN1-20240309-070502.avi");
    // A second file within the same second does not replace the first.
    const record_claim::Claim second = RecordFile::make_file_name(dir.path(), "SN1", RecordSettings::H264, at);
    // A name is taken as it is given: the next in the same second differs
    // before anything is written.
    QVERIFY(RecordFile::make_file_name(dir.path(), "SN2", RecordSettings::Avi, at).path() !=
            RecordFile::make_file_name(dir.path(), "SN2", RecordSettings::Avi, at).path());
    QCOMPARE(second.path(), dir.path() + "/20240309/SN1-20240309-070502-2.h264");
    QCOMPARE(RecordFile::make_file_name(dir.path(), "SN1", RecordSettings::H264, at).path(),
             dir.path() + "/20240309/SN1-20240309-070502-3.h264");
    QVERIFY(ThreadDeleteIRV::is_record_file(QFileInfo(second.path()).fileName()));
    QVERIFY(!ThreadDeleteIRV::is_record_file("SN1-20240309-070502-.h264"));
    QVERIFY(!ThreadDeleteIRV::is_record_file("SN1-20240309-070502-x.h264"));

    // Free space comes from the file system of the folder itself, even
    // before the folder is made.
    QVERIFY(record_free_space_gb(dir.path() + "/not/yet/made") > 0.0f);
    QVERIFY(record_free_space_gb(QString()) < 0.0f);
    // Only what the user can write counts, not the blocks kept for the
    // system (allowing for other writers meanwhile).
    const double available_gb = double(QStorageInfo(dir.path()).bytesAvailable()) / (1024.0 * 1024.0 * 1024.0);
    QVERIFY(double(record_free_space_gb(dir.path())) < available_gb + 0.25);
}

void RecordingTest::a_name_held_by_something_else_is_passed_over_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a named pipe") << "pipe";
    QTest::newRow("a link to a file") << "link";
    QTest::newRow("a link to nothing") << "dangling link";
}

// Whatever already has a recording's name, the run takes the next name and
// leaves that thing as it was.
void RecordingTest::a_name_held_by_something_else_is_passed_over()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QDateTime at(QDate(2024, 3, 9), QTime(7, 5, 2));
    const QString taken = dir.path() + "/20240309/SN1-20240309-070502.avi";
    const QString target = dir.path() + "/target";
    QVERIFY(QDir().mkpath(QFileInfo(taken).path()));
    const QByteArray path = QFile::encodeName(taken);
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(taken));
    } else if (kind == "pipe") {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else {
        if (kind == "link") {
            touch(target);
        }
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), path.constData()), 0);
    }
    struct stat before {};
    QCOMPARE(::lstat(path.constData(), &before), 0);
    const record_claim::Claim claim = RecordFile::make_file_name(dir.path(), "SN1", RecordSettings::Avi, at);
    QCOMPARE(claim.path(), dir.path() + "/20240309/SN1-20240309-070502-2.avi");
    struct stat after {};
    QCOMPARE(::lstat(path.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(QFileInfo::exists(target), kind == "link");
}

void RecordingTest::clean_up_keeps_foreign_folders_and_files()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    touch(root + "/20240101/SN-20240101-080000.irv");
    touch(root + "/20240101/notes.txt");
    touch(root + "/20240102/SN-20240102-080000.avi");
    touch(root + "/20240102/SN-20240102-090000.H264");
    touch(root + "/20240103/SN-20240103-080000.h264");
    touch(root + "/20240103/SN-20240103-090000.h264");
    touch(root + "/20240103/own.irv");
    touch(root + "/photos/SN-20230101-080000.irv");
    touch(root + "/2024010/SN-20230101-080000.irv");
    touch(root + "/SN-20230101-080000.irv");
    const QString current = root + "/20240103/SN-20240103-090000.h264";

    ShortDisk short_disk;
    ThreadDeleteIRV cleaner(false);
    QSignalSpy stop(&cleaner, &ThreadDeleteIRV::sig_stop_capture);
    // The oldest day keeps what the recorders did not write, and with it
    // its folder; the next request goes on to the next day.
    cleaner.slot_delete_old_video(root, current);
    QVERIFY(!QFile::exists(root + "/20240101/SN-20240101-080000.irv"));
    QVERIFY(QFile::exists(root + "/20240101/notes.txt"));
    cleaner.slot_delete_old_video(root, current);
    QVERIFY(!QFileInfo::exists(root + "/20240102"));
    QVERIFY(QFileInfo::exists(root + "/20240101/notes.txt"));
    // Today: the oldest own file that is not being written.
    cleaner.slot_delete_old_video(root, current);
    QVERIFY(!QFile::exists(root + "/20240103/SN-20240103-080000.h264"));
    QVERIFY(QFile::exists(current));
    QCOMPARE(stop.count(), 0);

    const QStringList kept = {root + "/2024010/SN-20230101-080000.irv", root + "/20240101/notes.txt",
                              root + "/20240103/SN-20240103-090000.h264", root + "/20240103/own.irv",
                              root + "/SN-20230101-080000.irv", root + "/photos/SN-20230101-080000.irv"};
    QCOMPARE(files_under(root), kept);
}

// A linked day folder or recording leads outside the recording folder: what
// it points to stays. Interrupted recordings go with their day once old.
void RecordingTest::clean_up_never_follows_links()
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/records";
    const QString elsewhere = dir.path() + "/elsewhere";
    touch(elsewhere + "/SN-20240101-080000.irv");
    touch(elsewhere + "/SN-20240102-070000.irv");
    QVERIFY(QDir().mkpath(root + "/20240102"));
    QVERIFY(QFile::link(elsewhere, root + "/20240101"));
    QVERIFY(QFile::link(elsewhere + "/SN-20240102-070000.irv", root + "/20240102/SN-20240102-070000.irv"));
    touch(root + "/20240102/SN-20240102-080000.irv");
    touch(root + "/20240103/.SN-20240103-080000.irv" VY_TEMP_TAG "Ab12Cd");
    touch(root + "/20240103/.SN-20240103-090000.irv" VY_TEMP_TAG "Ef34Gh");
    // A person's copy of an old recording, named like a partial one.
    touch(root + "/20240103/.SN-20240103-070000.irv.backup");
    for (const char* name : {"/.SN-20240103-080000.irv" VY_TEMP_TAG "Ab12Cd", "/.SN-20240103-070000.irv.backup"}) {
        QFile old(root + "/20240103" + name);
        QVERIFY(old.open(QIODevice::Append));
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    touch(root + "/20240103/SN-20240103-100000.irv");
    const QString current = root + "/20240103/SN-20240103-100000.irv";

    ShortDisk short_disk;
    ThreadDeleteIRV cleaner(false);
    m_guard.expect(QRegularExpression("a link is no day folder"));
    QVERIFY(!cleaner.delete_dir(root + "/20240101"));
    cleaner.slot_delete_old_video(root, current);
    cleaner.slot_delete_old_video(root, current);
    // The real day lost its own recording; the link in it stays, and so
    // does the folder.
    QVERIFY(!QFile::exists(root + "/20240102/SN-20240102-080000.irv"));
    QVERIFY(QFileInfo(root + "/20240102/SN-20240102-070000.irv").isSymLink());
    // Today: the old interrupted recording went; the recent one may still
    // be written.
    QVERIFY(!QFile::exists(root + "/20240103/.SN-20240103-080000.irv" VY_TEMP_TAG "Ab12Cd"));
    QVERIFY(QFile::exists(root + "/20240103/.SN-20240103-090000.irv" VY_TEMP_TAG "Ef34Gh"));
    QVERIFY(QFile::exists(current));
    QCOMPARE(files_under(elsewhere), (QStringList{elsewhere + "/SN-20240101-080000.irv",
                                                  elsewhere + "/SN-20240102-070000.irv"}));
    QVERIFY(QFile::exists(root + "/20240103/.SN-20240103-070000.irv.backup"));
    QVERIFY(ThreadDeleteIRV::is_interrupted_record(".SN-20240103-080000.irv" VY_TEMP_TAG "Ab12Cd"));
    QVERIFY(!ThreadDeleteIRV::is_interrupted_record("SN-20240103-080000.irv" VY_TEMP_TAG "Ab12Cd"));
    QVERIFY(!ThreadDeleteIRV::is_interrupted_record(".notes.txt" VY_TEMP_TAG "Ab12Cd"));
    QVERIFY(!ThreadDeleteIRV::is_interrupted_record(".SN-20240103-080000.irv" VY_TEMP_TAG "Ab12C"));
    QVERIFY(!ThreadDeleteIRV::is_interrupted_record(".SN-20240103-080000.irv.backup"));
    QVERIFY(!ThreadDeleteIRV::is_interrupted_record(".SN-20240103-080000.irv.Ab12Cd"));
}

void RecordingTest::clean_up_stops_when_only_the_current_file_is_left()
{
    QTemporaryDir dir;
    const QString current = dir.path() + "/20240103/SN-20240103-090000.avi";
    ShortDisk short_disk;
    OpenRecording recording(current);
    ThreadDeleteIRV cleaner(false);
    QSignalSpy stop(&cleaner, &ThreadDeleteIRV::sig_stop_capture);
    QSignalSpy status(&cleaner, &ThreadDeleteIRV::sig_capture_status);
    m_guard.expect(QRegularExpression("Delete Err"));
    cleaner.slot_delete_old_video(dir.path(), current);
    QCOMPARE(stop.count(), 1);
    QCOMPARE(status.count(), 1);
    QCOMPARE(status[0][1].toInt(), -1);
    QVERIFY(QFile::exists(current));
}

// Cameras recording into one folder: the oldest recording by the time it
// began goes first, whichever camera made it; a file a recorder writes is
// never deleted; the asking camera stops only once nothing older than its
// own file is left.
void RecordingTest::clean_up_takes_the_oldest_across_cameras()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QDateTime now = QDateTime::currentDateTime();
    const QString newer = root + "/20240102/cam135-20240102-100000.avi";
    // In one second: the one closed first is older.
    const QStringList oldest_first = {root + "/20240101/cam131-20240101-220000.avi",
                                      root + "/20240102/cam133-20240102-070000.avi",
                                      root + "/20240102/cam131-20240102-080000.avi",
                                      root + "/20240102/cam133-20240102-080000.avi"};
    for (int i = oldest_first.size() - 1; i >= 0; --i) {
        touch_at(oldest_first[i], now.addSecs(-100 + i));
    }
    touch_at(newer, now.addSecs(-50));
    ShortDisk short_disk;
    // The asker's current file, and a long recording of the other camera
    // begun the day before.
    const QString current = root + "/20240102/cam131-20240102-090000.avi";
    const QString other = root + "/20240101/cam133-20240101-230000.avi";
    OpenRecording asker(current);
    OpenRecording writing(other);

    ThreadDeleteIRV cleaner(false);
    QSignalSpy stop(&cleaner, &ThreadDeleteIRV::sig_stop_capture);
    QSignalSpy status(&cleaner, &ThreadDeleteIRV::sig_capture_status);
    QStringList left = files_under(root);
    for (const QString& oldest : oldest_first) {
        cleaner.slot_delete_old_video(root, current);
        left.removeOne(oldest);
        QCOMPARE(files_under(root), left);
        QCOMPARE(stop.count(), 0);
    }
    m_guard.expect(QRegularExpression("Delete Err"));
    cleaner.slot_delete_old_video(root, current);
    QCOMPARE(stop.count(), 1);
    QCOMPARE(status.count(), 1);
    const QStringList kept = {other, current, newer};
    QCOMPARE(files_under(root), kept);
    // A folder emptied by hand keeps the file being written.
    QVERIFY(!cleaner.delete_dir(root + "/20240101"));
    QVERIFY(QFile::exists(other));
    // With enough space the clean-up deletes nothing.
    set_free_space_probe(nullptr);
    cleaner.slot_delete_old_video(root, current);
    QCOMPARE(files_under(root), kept);
}

// A file locked by another process, as a recorder of another copy of the
// program holds the file it writes, while the object lives.
class HeldElsewhere {
public:
    explicit HeldElsewhere(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        int ready[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(m_release) == 0);
        m_child = ::fork();
        if (m_child == 0) {
            // Only system calls in the child of a threaded process.
            ::close(m_release[1]);
            const int fd = ::open(name.constData(), O_RDONLY);
            const bool held = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
            const char answer = held ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            char c = 0;
            (void)!::read(m_release[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char answer = 0;
        QVERIFY(::read(ready[0], &answer, 1) == 1);
        ::close(ready[0]);
        QCOMPARE(answer, 'y');
    }
    ~HeldElsewhere()
    {
        ::close(m_release[1]);
        if (m_child > 0) {
            ::waitpid(m_child, nullptr, 0);
        }
    }

private:
    int m_release[2] = {-1, -1};
    pid_t m_child = -1;
};

// Recordings made while the clock went back an hour, then forward a day:
// the clean-up takes them in the order they were recorded, whatever their
// names say, frees no more than it has to (no day of recent recordings
// goes whole), and never takes a file another process holds.
// A day folder that could not go whole, for a recording another copy of the
// program was writing in it: once that recording is closed it is the
// oldest, and goes before any newer one.
void RecordingTest::clean_up_comes_back_to_a_day_another_copy_wrote_in()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString first = root + "/20240101/cam1-20240101-080000.avi";
    const QString elsewhere = root + "/20240101/cam2-20240101-090000.avi";
    const QString newer = root + "/20240102/cam1-20240102-080000.avi";
    for (const QString& file : {first, elsewhere, newer}) {
        touch(file);
    }
    const QString current = root + "/20240103/cam1-20240103-080000.avi";
    OpenRecording asker(current);
    ShortDisk short_disk;
    ThreadDeleteIRV cleaner(false);
    {
        HeldElsewhere held(elsewhere);
        cleaner.slot_delete_old_video(root, current);
        QCOMPARE(files_under(root), (QStringList{elsewhere, newer, current}));
    }
    cleaner.slot_delete_old_video(root, current);
    QCOMPARE(files_under(root), (QStringList{newer, current}));
}

enum class OrderKept { WithFiles, InBook, Nowhere, DamagedBook, PipedBook, CounterLost };
Q_DECLARE_METATYPE(OrderKept)

void RecordingTest::clean_up_follows_the_order_recorded_data()
{
    QTest::addColumn<OrderKept>("kept");
    QTest::addColumn<QList<int>>("deleted");  // the recordings below, in the order deleted
    QTest::newRow("numbers with the files") << OrderKept::WithFiles << QList<int>{0, 2, 3, 4, 5};
    // A drive that keeps no extended attributes: the folder's order book.
    QTest::newRow("numbers in the book") << OrderKept::InBook << QList<int>{0, 2, 3, 4, 5};
    // Recordings from before the numbering: by the time in their names.
    QTest::newRow("no numbers") << OrderKept::Nowhere << QList<int>{2, 3, 0, 4, 5};
    QTest::newRow("a damaged book") << OrderKept::DamagedBook << QList<int>{2, 3, 0, 4, 5};
    // A named pipe in the book's place is refused, not waited on.
    QTest::newRow("a pipe for a book") << OrderKept::PipedBook << QList<int>{2, 3, 0, 4, 5};
    // The counter emptied halfway (a power cut as it was rewritten).
    QTest::newRow("a counter lost") << OrderKept::CounterLost << QList<int>{0, 2, 3, 4, 5};
}

// Recordings begun as a clock moved back an hour (daylight saving) and on
// a day: the oldest recorded goes first, wherever its number is kept.
void RecordingTest::clean_up_follows_the_order_recorded()
{
    QFETCH(OrderKept, kept);
    QFETCH(QList<int>, deleted);
    QTemporaryDir dir;
    const QString root = dir.path();
    const QDateTime first(QDate(2024, 10, 27), QTime(5, 32, 0));
    const QList<QDateTime> clocks = {first, first.addSecs(60), first.addSecs(-3600 + 120), first.addSecs(-3600 + 180),
                                     first.addDays(1), first.addDays(1).addSecs(60)};
    QStringList recorded;
    for (const QDateTime& at : clocks) {
        if (kept == OrderKept::CounterLost && recorded.size() == 3) {
            QVERIFY(QFile::resize(root + "/.pyravue-record-order", 0));
        }
        const record_claim::Claim claim = RecordFile::make_file_name(root, "SNO", RecordSettings::Avi, at);
        recorded << claim.path();
        QFile file(recorded.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(65536, 'o')), qint64(65536));
    }
    record_claim::Claim current_claim =
        RecordFile::make_file_name(root, "SNO", RecordSettings::Avi, first.addDays(1).addSecs(120));
    const QString current = current_claim.path();
    if (kept != OrderKept::WithFiles) {
        for (const QString& file : recorded + QStringList{current}) {
            ::lremovexattr(QFile::encodeName(file).constData(), "user.pyravue.record_order");
        }
    }
    const QString book = root + "/.pyravue-record-book";
    if (kept == OrderKept::Nowhere) {
        QVERIFY(QFile::remove(book));
    } else if (kept == OrderKept::DamagedBook) {
        QFile damaged(book);
        QVERIFY(damaged.open(QIODevice::WriteOnly) && damaged.write("\0\xff 1 20241027/x\n", 16) == 16);
        damaged.close();
        m_guard.allow(QRegularExpression("recording order book not read"));
    } else if (kept == OrderKept::PipedBook) {
        QVERIFY(QFile::remove(book));
        QCOMPARE(::mkfifo(QFile::encodeName(book).constData(), 0600), 0);
        m_guard.allow(QRegularExpression("recording order book not read"));
    }
    OpenRecording asker(std::move(current_claim));
    HeldElsewhere held(recorded[1]);
    SmallDisk disk(root, 0);

    ThreadDeleteIRV cleaner(false);
    QSignalSpy stop(&cleaner, &ThreadDeleteIRV::sig_stop_capture);
    QStringList left = files_under(root);
    // A few kB short each time: one recording frees enough.
    const auto fall_short = [&] {
        SmallDisk::budget = 0;
        SmallDisk::budget = qint64(kRecordMinFreeGb * kGiB) - SmallDisk::free_bytes(root) - 4096;
    };
    for (int i : deleted) {
        fall_short();
        cleaner.slot_delete_old_video(root, current);
        left.removeOne(recorded[i]);
        QCOMPARE(files_under(root), left);
        QCOMPARE(stop.count(), 0);
    }
    fall_short();
    m_guard.expect(QRegularExpression("Delete Err"));
    cleaner.slot_delete_old_video(root, current);
    QCOMPARE(stop.count(), 1);
    QCOMPARE(files_under(root), (QStringList{recorded[1], current}));
}

void RecordingTest::clean_up_knows_a_folder_by_any_name_data()
{
    QTest::addColumn<bool>("writer_by_link");
    QTest::addColumn<bool>("asker_by_link");
    QTest::newRow("the writer through a link") << true << false;
    QTest::newRow("the asker through a link") << false << true;
}

// Two cameras given one recording folder by different paths (one of them a
// link to it): the files the other camera writes are never deleted, neither
// one by one nor with their day.
void RecordingTest::clean_up_knows_a_folder_by_any_name()
{
    QFETCH(bool, writer_by_link);
    QFETCH(bool, asker_by_link);
    QTemporaryDir dir;
    QTemporaryDir links;
    const QString root = dir.path();
    const QString link = links.path() + "/records";
    QVERIFY(QFile::link(root, link));
    const QString closed = root + "/20240101/cam131-20240101-220000.avi";
    touch_at(closed, QDateTime::currentDateTime().addSecs(-100));
    ShortDisk short_disk;
    const QString writer_root = writer_by_link ? link : root;
    const QString asker_root = asker_by_link ? link : root;
    // The other camera writes a long recording of the day before and a
    // recording older than the asker's.
    OpenRecording day_before(writer_root + "/20240101/cam133-20240101-230000.avi");
    OpenRecording same_day(writer_root + "/20240102/cam133-20240102-070000.avi");
    const QString current = asker_root + "/20240102/cam131-20240102-090000.avi";
    OpenRecording asker(current);

    ThreadDeleteIRV cleaner(false);
    QSignalSpy stop(&cleaner, &ThreadDeleteIRV::sig_stop_capture);
    cleaner.slot_delete_old_video(asker_root, current);
    QVERIFY(!QFile::exists(closed));
    QCOMPARE(stop.count(), 0);
    m_guard.expect(QRegularExpression("Delete Err"));
    cleaner.slot_delete_old_video(asker_root, current);
    QCOMPARE(stop.count(), 1);
    const QStringList kept = {root + "/20240101/cam133-20240101-230000.avi",
                              root + "/20240102/cam131-20240102-090000.avi",
                              root + "/20240102/cam133-20240102-070000.avi"};
    QCOMPARE(files_under(root), kept);
}

enum class NameState { ClaimedUnwritten, ClaimedWritten, LetGoUnwritten, LeftEmpty, Closed };
Q_DECLARE_METATYPE(NameState)

void RecordingTest::clean_up_takes_no_claimed_name_data()
{
    QTest::addColumn<NameState>("state");
    QTest::addColumn<bool>("kept");
    QTest::newRow("claimed, nothing written yet") << NameState::ClaimedUnwritten << true;
    QTest::newRow("claimed, its header written") << NameState::ClaimedWritten << true;
    // A run that did not begin (its encoder refused) takes its name back.
    QTest::newRow("let go, nothing written") << NameState::LetGoUnwritten << false;
    QTest::newRow("left empty by a program that ended") << NameState::LeftEmpty << false;
    QTest::newRow("a recording closed") << NameState::Closed << false;
}

// A name a run claimed is its own from the moment it is made: the clean-up
// of any copy of the program takes it neither before nor after its writer
// opened it. A name let go unwritten, or left empty, goes.
void RecordingTest::clean_up_takes_no_claimed_name()
{
    QFETCH(NameState, state);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    const QString root = dir.path();
    const QDateTime at(QDate(2024, 5, 1), QTime(8, 0, 0));
    // Left empty: as a program that ended before its run began leaves it.
    const QString left_empty = root + "/20240501/SNC-20240501-080000.avi";
    record_claim::Claim claim;
    if (state == NameState::LeftEmpty) {
        QDir().mkpath(QFileInfo(left_empty).path());
        QFile empty(left_empty);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    } else {
        claim = RecordFile::make_file_name(root, "SNC", RecordSettings::Avi, at);
        QVERIFY(record_claim::is_held(claim.path()));
    }
    const QString file = state == NameState::LeftEmpty ? left_empty : claim.path();
    if (state == NameState::ClaimedWritten || state == NameState::Closed) {
        QFile written(file);
        QVERIFY(written.open(QIODevice::Append));
        QCOMPARE(written.write(QByteArray(4096, 'h')), qint64(4096));
    }
    if (state == NameState::Closed || state == NameState::LetGoUnwritten) {
        claim.release();
        QCOMPARE(QFile::exists(file), state == NameState::Closed);
        QVERIFY(!record_claim::is_held(file));
    }
    OpenRecording asker(RecordFile::make_file_name(root, "SNC", RecordSettings::Avi, at.addDays(1)));
    const QString current = asker.file.path();
    ShortDisk short_disk;
    ThreadDeleteIRV cleaner(false);
    QSignalSpy stop(&cleaner, &ThreadDeleteIRV::sig_stop_capture);
    m_guard.expect(QRegularExpression("Delete Err"));
    for (int i = 0; i < 3 && stop.isEmpty(); ++i) {
        cleaner.slot_delete_old_video(root, current);
    }
    QCOMPARE(stop.count(), 1);
    QCOMPARE(QFile::exists(file), kept);
    QVERIFY(QFile::exists(current));
}

void RecordingTest::recordings_stay_in_any_folder_named_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ending in a backslash") << QString("rec\\");
    QTest::newRow("backslash inside") << QString("a\\b");
    QTest::newRow("url characters") << QString("100% #2?x=1");
    QTest::newRow("CJK and a newline") << QString("录像\n二");
    QTest::newRow("chosen with a slash at its end") << QString("rec/");
}

// A folder of any name holds its recordings' day folders, where its
// clean-up and its order book find them: a name gone is not given again.
void RecordingTest::recordings_stay_in_any_folder_named()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/" + name;
    QVERIFY(QDir().mkpath(folder));
    const QDateTime at(QDate(2024, 5, 1), QTime(8, 0, 0));
    record_claim::Claim first = RecordFile::make_file_name(folder, "SNF", RecordSettings::Avi, at);
    const QString path = first.path();
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder).absoluteFilePath("20240501"));
    QVERIFY(record_claim::order_in(record_claim::read_book(folder), folder, path) > 0);
    QFile written(path);
    QVERIFY(written.open(QIODevice::Append) && written.write(QByteArray(4096, 'f')) == 4096);
    written.close();
    first.release();
    {
        ShortDisk short_disk;
        OpenRecording current(RecordFile::make_file_name(folder, "SNF", RecordSettings::Avi, at.addDays(1)));
        ThreadDeleteIRV(false).slot_delete_old_video(folder, QDir(folder).filePath("20240502/SNF-20240502-080000.avi"));
    }
    QVERIFY(!QFile::exists(path));
    const record_claim::Claim again = RecordFile::make_file_name(folder, "SNF", RecordSettings::Avi, at);
    QCOMPARE(again.path(), QFileInfo(path).absolutePath() + "/SNF-20240501-080000-2.avi");
}

enum class NameGone { CleanUp, LetGo, ByHand, BookCompacted };
Q_DECLARE_METATYPE(NameGone)

void RecordingTest::a_name_is_never_given_twice_data()
{
    QTest::addColumn<NameGone>("gone");
    QTest::newRow("deleted by a clean-up") << NameGone::CleanUp;
    QTest::newRow("let go unwritten") << NameGone::LetGo;
    QTest::newRow("deleted by hand") << NameGone::ByHand;
    QTest::newRow("deleted, the book written anew since") << NameGone::BookCompacted;
}

// A recording begun in the second of one gone takes the next name, not the
// gone one's (a list or another copy of the program may still name it), in
// the format the readers take.
void RecordingTest::a_name_is_never_given_twice()
{
    QFETCH(NameGone, gone);
    QTemporaryDir dir;
    const QString root = dir.path();
    const QDateTime at(QDate(2024, 5, 1), QTime(8, 0, 0));
    record_claim::Claim first = RecordFile::make_file_name(root, "SNN", RecordSettings::Avi, at);
    const QString name = first.path();
    QCOMPARE(name, root + "/20240501/SNN-20240501-080000.avi");
    if (gone != NameGone::LetGo) {
        QFile written(name);
        QVERIFY(written.open(QIODevice::Append) && written.write(QByteArray(4096, 'h')) == 4096);
    }
    first.release();
    if (gone == NameGone::CleanUp) {
        QCOMPARE(record_claim::remove_unheld(name), record_claim::Removal::Removed);
    } else if (gone != NameGone::LetGo) {
        QVERIFY(QFile::remove(name));
    }
    QVERIFY(!QFile::exists(name));
    const QString book = root + "/.pyravue-record-book";
    if (gone == NameGone::BookCompacted) {
        // Padded to the size at which the next recording writes it anew.
        QFile padded(book);
        QVERIFY(padded.open(QIODevice::Append));
        QVERIFY(padded.write(QByteArray(int(256 * 1024 - padded.size() - 2), '#') + '\n') > 0);
        padded.close();
        const QString later = root + "/20240502/SNN-20240502-080000.avi";
        touch(later);
        QVERIFY(record_claim::number(root, later) > 0);
        QVERIFY(QFileInfo(book).size() < 1024);
    }
    const record_claim::Claim again = RecordFile::make_file_name(root, "SNN", RecordSettings::Avi, at);
    QCOMPARE(again.path(), root + "/20240501/SNN-20240501-080000-2.avi");
    QVERIFY(ThreadDeleteIRV::is_record_file(QFileInfo(again.path()).fileName()));
    QCOMPARE(ThreadDeleteIRV::begin_time(again.path()), at);
}

void RecordingTest::order_book_takes_each_recording_data()
{
    QTest::addColumn<QByteArray>("book");  // "|" for a named pipe, "@" for a link to a file of the user's
    QTest::addColumn<int>("gone");  // lines added for recordings gone
    QTest::addColumn<qint64>("size");  // padded to this size with a line the book passes over
    QTest::addColumn<int>("entries");  // what the book holds after: 2 with the older recording
    const QByteArray older = "PVORDER1\n1 20240101/a-20240101-080000.avi\n";
    QTest::newRow("no book") << QByteArray() << 0 << qint64(0) << 1;
    QTest::newRow("a book") << older << 0 << qint64(0) << 2;
    // A power cut as a line was added.
    QTest::newRow("a line cut short") << older + "5 2024010" << 0 << qint64(0) << 2;
    QTest::newRow("not a book") << QByteArray("PVORDER9\n1 20240101/a-20240101-080000.avi\n") << 0 << qint64(0) << 1;
    // Something not a file in the book's place stays, and is not waited on.
    QTest::newRow("a pipe") << QByteArray("|") << 0 << qint64(0) << 0;
    QTest::newRow("a link") << QByteArray("@") << 0 << qint64(0) << 0;
    // Grown to a size at which the recordings gone leave it, but the newest
    // 1024, whose names are given no more.
    QTest::newRow("grown with lines of recordings gone") << older << 30000 << qint64(kMiB - 1) << 2 + 1023;
    // A line added there would be past what a reader takes.
    QTest::newRow("at the size a reader takes") << older << 0 << qint64(64 * kMiB) << 2;
    // Past it already: what it held is lost, what is added is not.
    QTest::newRow("past the size a reader takes") << older << 0 << qint64(64 * kMiB + 1) << 1;
}

// Each recording is entered in its folder's order book as it is numbered,
// whatever the book held, keeping what the book held of the recordings
// still there.
void RecordingTest::order_book_takes_each_recording()
{
    QFETCH(QByteArray, book);
    QFETCH(int, gone);
    QFETCH(qint64, size);
    QFETCH(int, entries);
    QTemporaryDir dir;
    const QString root = dir.path();
    touch(root + "/20240101/a-20240101-080000.avi");
    const QString book_path = root + "/.pyravue-record-book";
    if (book == "|") {
        QCOMPARE(::mkfifo(QFile::encodeName(book_path).constData(), 0600), 0);
        m_guard.allow(QRegularExpression("recording order book not written"));
    } else if (book == "@") {
        QFile users(root + "/notes.txt");
        QVERIFY(users.open(QIODevice::WriteOnly) && users.write("the user's\n") == 11);
        QCOMPARE(::symlink("notes.txt", QFile::encodeName(book_path).constData()), 0);
        m_guard.allow(QRegularExpression("recording order book not written"));
    } else if (!book.isEmpty()) {
        for (int i = 0; i < gone && book.size() < size - 64; ++i) {
            book += QByteArray::number(i + 2) + " 20240101/g-20240101-080000-" + QByteArray::number(i + 2) + ".avi\n";
        }
        if (size > 0) {
            book += QByteArray(int(size - 1 - book.size()), '#') + '\n';
        }
        QFile file(book_path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(book) == book.size());
    }
    const qint64 order = 1000000;
    QFile counter(root + "/.pyravue-record-order");
    QVERIFY(counter.open(QIODevice::WriteOnly) && counter.write(QByteArray::number(order - 1) + "\n") > 0);
    counter.close();
    m_guard.allow(QRegularExpression("recording order book not read"));
    const QString file = root + "/20240102/b-20240102-080000.avi";
    touch(file);
    QCOMPARE(record_claim::number(root, file), order);
    const record_claim::OrderBook read = record_claim::read_book(root);
    QCOMPARE(read.size(), entries);
    QCOMPARE(read.value("20240102/b-20240102-080000.avi", -1), entries > 0 ? order : -1);
    QCOMPARE(read.value("20240101/a-20240101-080000.avi", -1), entries > 1 ? 1 : -1);
    // Something else in the book's place stays as it was, and what it leads to.
    if (book == "|" || book == "@") {
        QFile users(root + "/notes.txt");
        QCOMPARE(users.open(QIODevice::ReadOnly) ? users.readAll() : QByteArray(), book == "@" ? "the user's\n" : QByteArray());
        QCOMPARE(QFileInfo(book_path).isSymLink(), book == "@");
    }
}

void RecordingTest::numbering_ends_at_the_largest_number_data()
{
    QTest::addColumn<QByteArray>("counter");
    QTest::addColumn<QByteArray>("book");
    const QByteArray largest = QByteArray::number(std::numeric_limits<qint64>::max());
    QTest::newRow("the counter") << largest + '\n' << QByteArray();
    QTest::newRow("the book, without a counter") << QByteArray() << "PVORDER1\n" + largest + " 20240101/a-20240101-080000.avi\n";
}

// A counter or book holding the largest number (damaged, or written by
// someone else) leaves the next recording unnumbered, and changes neither.
void RecordingTest::numbering_ends_at_the_largest_number()
{
    QFETCH(QByteArray, counter);
    QFETCH(QByteArray, book);
    QTemporaryDir dir;
    const QString root = dir.path();
    touch(root + "/20240101/a-20240101-080000.avi");
    const QList<QPair<QString, QByteArray>> files{{root + "/.pyravue-record-order", counter},
                                                  {root + "/.pyravue-record-book", book}};
    for (const auto& [path, bytes] : files) {
        QFile out(path);
        QVERIFY(bytes.isEmpty() || (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()));
    }
    const QString file = root + "/20240102/b-20240102-080000.avi";
    touch(file);
    m_guard.expect(QRegularExpression("recording order not kept"));
    QCOMPARE(record_claim::number(root, file), qint64(-1));
    QCOMPARE(record_claim::order_of(file), qint64(-1));
    for (const auto& [path, bytes] : files) {
        QFile in(path);
        QCOMPARE(in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray(), bytes);
    }
}

// Two cameras roll over into one folder on a disk that holds a few files:
// the clean-up keeps the folder within it, deletes no file being written,
// and neither camera stops.
void RecordingTest::two_recorders_share_a_small_disk()
{
    roadtest::LiveCamera first;
    roadtest::LiveCamera second;
    QVERIFY(first.open("cam131", 320, 240, 25));
    QVERIFY(second.open("cam133", 320, 240, 25));
    QTemporaryDir dir;
    set_settings("cam131", dir.path(), RecordSettings::Avi, 25);
    set_settings("cam133", dir.path(), RecordSettings::Avi, 25);
    SmallDisk disk(dir.path(), 5 * kMiB);
    StatusLog first_log(first.device.get());
    StatusLog second_log(second.device.get());
    std::atomic<int> next{0};
    TurnTakingCapture a(first.device.get(), 0, 2, &next);
    TurnTakingCapture b(second.device.get(), 1, 2, &next);
    a.start();
    b.start();
    constexpr int kFiles = 15;
    QVERIFY(QTest::qWaitFor(
        [&] { return (a.files >= kFiles && b.files >= kFiles) || a.isFinished() || b.isFinished(); }, 120000));
    QVERIFY(!a.isFinished() && !b.isFinished());
    a.stop();
    b.stop();
    QCoreApplication::processEvents();
    // These runs go faster than any camera sends: the clean-up workers may
    // still be going through the requests they sent.
    QVERIFY(QTest::qWaitFor([&] { return files_under(dir.path()).size() < kFiles; }, 60000));
    // The cameras go with their clean-up workers, which end off this
    // thread: nothing is deleted once they ended.
    first.device.reset();
    second.device.reset();
    QVERIFY(device_teardowns::wait_all(60000));
    QVERIFY(!a.lost_open_file && !b.lost_open_file);
    for (const StatusLog* log : {&first_log, &second_log}) {
        QVERIFY(!log->status.contains(-1));
    }
    // Cleaned up as it went: far fewer files than were made, each whole.
    const QStringList left = files_under(dir.path());
    QVERIFY2(left.size() < kFiles, qPrintable(left.join(' ')));
    for (const QString& file : left) {
        QVERIFY2(read_all(file).startsWith("RIFF"), qPrintable(file + " " + read_all(file).left(8).toHex()));
    }
}

void RecordingTest::stop_mode_says_why_it_stopped()
{
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SNS", 160, 120, 25));
    QTemporaryDir dir;
    set_settings("SNS", dir.path(), RecordSettings::Avi, 5);
    DataConfig::instance()->set_record_stop_mode("SNS", true);
    const QString older = dir.path() + "/20240101/SNS-20240101-080000.avi";
    touch(older);
    StatusLog log(camera.device.get());
    InstantCapture recorder(camera.device.get());
    ShortDisk short_disk;
    recorder.start();
    QVERIFY(QTest::qWaitFor([&] { return log.stopped == 1; }, 30000));
    QVERIFY(recorder.wait(10000));
    QVERIFY(log.status.contains(-1));
    QCOMPARE(log.texts.at(log.status.indexOf(-1)), ThreadRecorder::low_space_text());
    // Nothing was deleted to make room.
    QVERIFY(QFile::exists(older));
}

void RecordingTest::every_h264_file_starts_with_a_key_frame()
{
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SNH", 160, 120, 25));
    QTemporaryDir dir;
    RecordFile file;
    QVERIFY(file.begin(camera.device->get_ir_data(), camera.device->get_ir_paint(), RecordSettings::H264, 25));
    for (int n = 0; n < 3; ++n) {
        const QString path = dir.filePath(QString("part%1.h264").arg(n));
        QVERIFY(file.start_record(record_claim::Claim::take(path), 25));
        for (int i = 0; i < 12; ++i) {
            QVERIFY(file.record_one_frame());
        }
        QVERIFY(!file.is_file_full(kMiB));
        file.stop_record();
        const QByteArray bytes = read_all(path);
        QCOMPARE(nal_types(bytes, 3), (std::vector<int>{7, 8, 5}));
        // Each part plays on its own, from its first byte.
        std::vector<clipenc_test::Picture> pictures;
        QVERIFY(clipenc_test::decode_stream(bytes.toStdString(), &pictures));
        QCOMPARE(int(pictures.size()), 12);
        QCOMPARE(pictures[0].width, 160);
    }
    file.end();
}

void RecordingTest::files_never_pass_the_size_limit_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("limit");
    // 160 x 120 pictures: an AVI frame is 76,800 bytes, a frame recording's
    // 38,400, and any of its frames may carry a temperature table of 256 kB
    // (the first in a file does); an H.264 key frame is a few kB.
    const struct {
        const char* name;
        int type;
        qint64 limit;
    } rows[] = {
        {"frame data, a few frames a file", RecordSettings::Irv, 700000},
        {"frame data, many frames a file", RecordSettings::Irv, 1000000},
        {"frame data, a frame larger than the limit", RecordSettings::Irv, 20000},
        {"AVI, between two and three frames", RecordSettings::Avi, 200000},
        {"AVI, exactly three frames and the index", RecordSettings::Avi, 0},
        {"AVI, a frame larger than the limit", RecordSettings::Avi, 50000},
        {"H.264, a few kB", RecordSettings::H264, 30000},
        {"H.264, a frame larger than the limit", RecordSettings::H264, 500},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.name) << row.type << row.limit;
    }
}

// The recorders' own loop: a switch is asked before every frame. Every file
// stays within the limit, unless it holds one frame that alone passes it.
void RecordingTest::files_never_pass_the_size_limit()
{
    QFETCH(int, type);
    QFETCH(qint64, limit);
    constexpr int kWidth = 160;
    constexpr int kHeight = 120;
    constexpr int kFrames = 40;
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SNL", kWidth, kHeight, 25));
    QTemporaryDir dir;
    RecordFile file;
    QVERIFY(file.begin(camera.device->get_ir_data(), camera.device->get_ir_paint(), type, 25));
    int64_t header = 0;
    if (limit == 0) {
        // A file of three frames, to the byte: the header, three chunks and
        // the index, learnt from a file of one frame.
        constexpr qint64 kChunk = 8 + kWidth * kHeight * 4;
        QVERIFY(file.start_record(record_claim::Claim::take(dir.filePath("probe.avi")), 25));
        QVERIFY(file.record_one_frame());
        QVERIFY(file.stop_record());
        header = QFileInfo(dir.filePath("probe.avi")).size() - kChunk - 8 - 16;
        limit = header + 3 * (kChunk + 16) + 8;
    }
    QVector<QPair<QString, int>> parts;
    for (int i = 0; i < kFrames; ++i) {
        if (parts.isEmpty() || file.is_file_full(limit)) {
            file.stop_record();
            parts.append({dir.filePath(QString("part%1%2").arg(parts.size()).arg(RecordFile::extension(type))), 0});
            QVERIFY(file.start_record(record_claim::Claim::take(parts.last().first), 25));
        }
        QVERIFY(file.record_one_frame());
        ++parts.last().second;
    }
    file.stop_record();
    file.end();
    QVERIFY2(parts.size() > 1, "the run never rolled over");
    for (int i = 0; i < parts.size(); ++i) {
        const qint64 size = QFileInfo(parts[i].first).size();
        const QString what = QString("%1: %2 bytes, %3 frames").arg(parts[i].first).arg(size).arg(parts[i].second);
        QVERIFY2(size <= limit || parts[i].second == 1, qPrintable(what));
        // Not rolled over early: a full file is at least half the limit.
        if (i + 1 < parts.size() && parts[i].second > 1) {
            QVERIFY2(size > limit / 2, qPrintable(what));
        }
        if (header > 0) {
            QVERIFY2(i + 1 == parts.size() || size == limit, qPrintable(what));
        }
    }
}

void RecordingTest::a_file_without_frames_is_not_kept_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("frame data") << int(RecordSettings::Irv);
    QTest::newRow("AVI") << int(RecordSettings::Avi);
    QTest::newRow("H.264") << int(RecordSettings::H264);
}

void RecordingTest::a_file_without_frames_is_not_kept()
{
    QFETCH(int, type);
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SNE", 160, 120, 25));
    QTemporaryDir dir;
    RecordFile file;
    QVERIFY(file.begin(camera.device->get_ir_data(), camera.device->get_ir_paint(), type, 25));
    const QString empty = dir.filePath("empty" + RecordFile::extension(type));
    QVERIFY(file.start_record(record_claim::Claim::take(empty), 25));
    QVERIFY(!file.stop_record());
    QVERIFY(!QFile::exists(empty));
    // One frame makes a file a player opens: it stays.
    const QString one = dir.filePath("one" + RecordFile::extension(type));
    QVERIFY(file.start_record(record_claim::Claim::take(one), 25));
    QVERIFY(file.record_one_frame());
    QVERIFY(file.stop_record());
    QVERIFY(QFileInfo(one).size() > 0);
    file.end();
    // A writer that cannot open its file leaves none.
    RecordFile refused;
    QVERIFY(refused.begin(nullptr, nullptr, type, 25));
    const QString unopened = dir.filePath("unopened" + RecordFile::extension(type));
    m_guard.allow(QRegularExpression("failed thermframe_start_record"));
    QCOMPARE(refused.start_record(record_claim::Claim::take(unopened), 25), type != RecordSettings::Irv);
    refused.stop_record();
    QVERIFY(!QFile::exists(unopened));
    refused.end();
}

// A camera that stalls right after a roll-over leaves a last file with no
// frame: that file goes, and the run is told by its last whole file, not as
// one with nothing to save; if that file went too, the run is not told as
// saved but as a file not saved whole, named.
void RecordingTest::a_stall_after_a_roll_over_keeps_the_run_data()
{
    QTest::addColumn<bool>("remove_full");
    QTest::newRow("the full file stays") << false;
    QTest::newRow("the full file goes") << true;
}

void RecordingTest::a_stall_after_a_roll_over_keeps_the_run()
{
    QFETCH(bool, remove_full);
    roadtest::LiveCamera camera;
    QVERIFY(camera.open<StallingCamera>("SNT", 320, 240, 25));
    auto* stalling = static_cast<StallingCamera*>(camera.device.get());
    QTemporaryDir dir;
    set_settings("SNT", dir.path(), RecordSettings::Avi, 25);
    StatusLog log(stalling);
    StallAtRollOverCapture recorder(stalling, remove_full);
    if (remove_full) {
        m_guard.expect(QRegularExpression("recording not saved whole"));
    }
    recorder.start();
    QVERIFY(QTest::qWaitFor([&] { return log.stopped == 1; }, 60000));
    QVERIFY(recorder.wait(60000));
    QVERIFY(!recorder.full_file.isEmpty());
    QCOMPARE(recorder.last_file(), recorder.full_file);
    const QStringList files = files_under(dir.path());
    if (!remove_full) {
        QVERIFY2(!log.status.contains(-1), qPrintable(log.texts.join(" | ")));
        QCOMPARE(files, QStringList{recorder.full_file});
        QVERIFY(recorder.ended_whole());
        QVERIFY(read_all(files[0]).startsWith("RIFF"));
    } else {
        QCOMPARE(log.status.count(-1), 1);
        QVERIFY2(log.texts.at(log.status.indexOf(-1)).startsWith(ThreadRecorder::not_closed_text(recorder.full_file, {})),
                 qPrintable(log.texts.join(" | ")));
        QVERIFY(files.isEmpty());
        QVERIFY(!recorder.ended_whole());
    }
    m_guard.verify();
}

void RecordingTest::records_and_rolls_over_by_size_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("frame data, every frame") << int(RecordSettings::Irv) << 0 << QByteArray();
    QTest::newRow("AVI, every frame") << int(RecordSettings::Avi) << 0 << QByteArray("RIFF");
    QTest::newRow("AVI, timed at 50") << int(RecordSettings::Avi) << 50 << QByteArray("RIFF");
    QTest::newRow("H.264, every frame") << int(RecordSettings::H264) << 0 << QByteArray("\0\0\0\1", 4);
}

void RecordingTest::records_and_rolls_over_by_size()
{
    QFETCH(int, type);
    QFETCH(int, frequency);
    QFETCH(QByteArray, magic);
    const QString sn = QString("SNR%1-%2").arg(type).arg(frequency);
    roadtest::LiveCamera camera;
    QVERIFY(camera.open(sn, 320, 240, 50));
    QTemporaryDir dir;
    set_settings(sn, dir.path(), type, frequency);
    StatusLog log(camera.device.get());
    QSignalSpy started(camera.device.get(), &IRNetDevice::sig_capture_started);
    QVERIFY(camera.device->start_capture());
    // The run starts once the folder's disk answered.
    QVERIFY(QTest::qWaitFor([&] { return camera.device->is_recording(); }, 30000));
    // A second start while recording makes no second recorder.
    QVERIFY(camera.device->start_capture());
    QVERIFY(QTest::qWaitFor([&] { return started.count() == 2; }, 30000));
    const int wanted = type == RecordSettings::H264 ? 1 : 3;
    QVERIFY(QTest::qWaitFor([&] { return files_under(dir.path()).size() >= wanted; }, 30000));
    QVERIFY(QTest::qWaitFor([&] { return !log.status.isEmpty(); }, 10000));
    camera.device->stop_capture();
    QVERIFY(!camera.device->is_recording());
    // The file is finished off the GUI thread.
    QVERIFY(QTest::qWaitFor([&] { return !camera.device->is_saving(); }, 30000));
    for (int n : log.status) {
        QCOMPARE(n, 0);
    }

    const QStringList files = in_recording_order(files_under(dir.path()));
    const QString ext = RecordFile::extension(type);
    for (int i = 0; i < files.size(); ++i) {
        const QFileInfo info(files[i]);
        QVERIFY2(info.fileName().startsWith(sn + "-") && info.fileName().endsWith(ext), qPrintable(files[i]));
        QVERIFY(ThreadDeleteIRV::is_day_folder(info.dir().dirName()));
        const QByteArray bytes = read_all(files[i]);
        QVERIFY(bytes.startsWith(magic));
        if (type == RecordSettings::H264) {
            QCOMPARE(nal_types(bytes, 3), (std::vector<int>{7, 8, 5}));
        }
        // Rolled files stop before the frame that would pass the limit.
        if (i + 1 < files.size()) {
            QVERIFY2(info.size() > kMiB / 2 && info.size() <= kMiB, qPrintable(QString::number(info.size())));
        }
    }
}

void RecordingTest::failed_start_and_failed_switch_end_the_run()
{
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SNF", 320, 240, 50));
    QTemporaryDir dir;
    // A file where the folder should be, or where its day folder goes
    // (today's and, should the run start after midnight, tomorrow's):
    // nothing can be made under it.
    const QString blocked = dir.filePath("blocked");
    touch(blocked);
    const QString dated = dir.filePath("dated");
    QVERIFY(QDir().mkpath(dated));
    const QDate today = QDate::currentDate();
    for (const QDate& day : {today, today.addDays(1)}) {
        touch(dated + "/" + day.toString("yyyyMMdd"));
    }
    for (const QString& folder : {blocked, dated}) {
        for (int type : {int(RecordSettings::Irv), int(RecordSettings::Avi), int(RecordSettings::H264)}) {
            set_settings("SNF", folder, type, 0);
            StatusLog log(camera.device.get());
            m_guard.expect(QRegularExpression("recording folder not made"));
            m_guard.expect(QRegularExpression("recording not started: \"" + QRegularExpression::escape(folder) +
                                              "\" \".+: Not a directory\""));
            QVERIFY(camera.device->start_capture());
            QVERIFY(QTest::qWaitFor([&] { return !camera.device->is_recording() && log.stopped == 1; }, 10000));
            QCOMPARE(log.status, QList<int>{2});
            // The run says why the place refuses it, naming the place.
            QVERIFY2(log.texts.last().startsWith(folder) && log.texts.last().endsWith(": Not a directory"),
                     qPrintable(log.texts.last()));
            m_guard.verify();
        }
    }

    // The folder vanishes under a running recording and a file takes its
    // place: the file being written is found gone, or the next file cannot
    // be made (whichever comes first), and the run says so and ends; after
    // the latter, the file it filled, gone with the folder, is not called
    // saved.
    const QString root = dir.filePath("records");
    set_settings("SNF", root, RecordSettings::Avi, 0);
    StatusLog log(camera.device.get());
    QVERIFY(camera.device->start_capture());
    // The run has begun once its file holds the AVI header: the name alone
    // is taken before the file is numbered and opened.
    QVERIFY(QTest::qWaitFor(
        [&] { return files_under(root).size() == 1 && QFileInfo(files_under(root)[0]).size() > 0; }, 10000));
    m_guard.allow(QRegularExpression("recording folder not made"));
    m_guard.allow(QRegularExpression("recording file not switched"));
    m_guard.allow(QRegularExpression("recording ended: frames not written"));
    m_guard.allow(QRegularExpression("recording not saved whole"));
    QVERIFY(QDir(root).removeRecursively());
    touch(root);
    QVERIFY(QTest::qWaitFor([&] { return !camera.device->is_recording() && log.stopped == 1; }, 30000));
    QVERIFY(!log.status.isEmpty());
    const auto told_as = [&](const QString& text) {
        return log.status.last() == -1 && log.texts.last().startsWith(text.section('\n', 0, 0));
    };
    QVERIFY2(log.status.last() == 3 || told_as(ThreadRecorder::write_failed_text({}, 0, {})) ||
                 (log.status.contains(3) && told_as(ThreadRecorder::not_closed_text({}, {}))),
             qPrintable(log.texts.join(" | ")));
    QVERIFY2(log.texts.last().endsWith(": Not a directory"), qPrintable(log.texts.last()));

    // The folder removed under a running recording: its file closes without
    // a fault and is gone all the same, so Stop does not call it saved.
    const QString gone = dir.filePath("gone");
    set_settings("SNF", gone, RecordSettings::Avi, 0);
    StatusLog gone_log(camera.device.get());
    QVERIFY(camera.device->start_capture());
    // Frames in the file first: a file without any is not kept anyway.
    QVERIFY(QTest::qWaitFor(
        [&] { return files_under(gone).size() == 1 && QFileInfo(files_under(gone)[0]).size() > 200000; }, 30000));
    QVERIFY(QDir(gone).removeRecursively());
    m_guard.expect(QRegularExpression("recording not saved whole"));
    camera.device->stop_capture();
    QVERIFY(QTest::qWaitFor([&] { return gone_log.status.contains(-1); }, 30000));
    QVERIFY2(gone_log.texts.last().contains("No such file or directory"), qPrintable(gone_log.texts.last()));

    // The next file cannot be made, the one filled stays: that one is told
    // saved, with the seconds of its own frames (one a second).
    set_settings("SNF", dir.filePath("kept"), RecordSettings::Avi, 1);
    StatusLog kept_log(camera.device.get());
    m_guard.expect(QRegularExpression("recording folder not made"));
    m_guard.expect(QRegularExpression("recording file not switched"));
    BlockedSwitchCapture recorder(camera.device.get(), blocked);
    recorder.start();
    QVERIFY(recorder.wait(60000));
    QVERIFY(QTest::qWaitFor([&] { return kept_log.stopped == 1; }, 10000));
    QCOMPARE(kept_log.status.count(3), 1);
    QVERIFY(!recorder.full_file.isEmpty());
    QCOMPARE(recorder.last_file(), recorder.full_file);
    QVERIFY(recorder.ended_whole());
    const QByteArray bytes = read_all(recorder.full_file);
    QVERIFY(bytes.startsWith("RIFF") && bytes.size() > 52);
    // The main header's frame count.
    QCOMPARE(recorder.held_seconds(), int64_t(qFromLittleEndian<quint32>(bytes.constData() + 48)));
    m_guard.verify();
}

// A disk whose saves under one folder wait until the test lets them go, as
// a slow drive that is still opening a run's first file.
struct SlowSaves {
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline QString folder;
    static inline int waiting = 0;
    static void on_save(const char* target)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (folder.isEmpty() || !QFile::decodeName(target).startsWith(folder)) {
            return;
        }
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [] { return folder.isEmpty(); });
        --waiting;
    }
    static void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        folder.clear();
        changed.notify_all();
    }
    explicit SlowSaves(const QString& held)
    {
        folder = held;
        vy_set_save_hook(&SlowSaves::on_save);
    }
    ~SlowSaves()
    {
        release();
        vy_set_save_hook(nullptr);
    }
    static bool wait_for_a_save()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [] { return waiting > 0; });
    }
};

void RecordingTest::a_run_stopped_before_its_first_picture_says_so_data()
{
    QTest::addColumn<bool>("previous_closing");
    QTest::addColumn<bool>("per_frame");
    QTest::newRow("a run before it still closing") << true << true;
    QTest::newRow("its first file still opening, per frame") << false << true;
    QTest::newRow("its first file still opening, timed") << false << false;
}

// A run stopped while it waits to open its file (a run before it still
// closing, an H.264 rate not measured yet), or while a slow disk still
// opens it, says that nothing was saved, once, while the camera sends
// pictures all along.
void RecordingTest::a_run_stopped_before_its_first_picture_says_so()
{
    QFETCH(bool, previous_closing);
    QFETCH(bool, per_frame);
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SNB", 160, 120, 25));
    QTemporaryDir dir;
    set_settings("SNB", dir.path(), RecordSettings::Avi, per_frame ? 0 : 25);
    StatusLog log(camera.device.get());
    std::promise<void> previous;
    if (!previous_closing) {
        // An order book to be written anew: numbering the first file saves
        // it, on the slow disk.
        QFile book(dir.filePath(".pyravue-record-book"));
        QVERIFY(book.open(QIODevice::WriteOnly) && book.write("damaged\n") == 8);
        m_guard.allow(QRegularExpression("recording order book not read"));
    }
    SlowSaves slow(previous_closing ? QString() : dir.path());
    std::unique_ptr<ThreadRecorder> recorder;
    if (per_frame) {
        recorder = std::make_unique<ThreadRealCapture>(camera.device.get());
    } else {
        recorder = std::make_unique<ThreadCapture>(camera.device.get());
    }
    if (previous_closing) {
        recorder->run_after(previous.get_future().share());
    }
    recorder->start();
    if (!previous_closing) {
        QVERIFY(SlowSaves::wait_for_a_save());
    }
    recorder->request_stop();
    previous.set_value();
    SlowSaves::release();
    recorder->wait();
    QVERIFY(QTest::qWaitFor([&] { return log.stopped == 1; }, 10000));
    QCOMPARE(log.messages(), QStringList{ThreadRecorder::nothing_recorded_text()});
    QVERIFY(!recorder->ended_whole());
    QVERIFY2(files_under(dir.path()).isEmpty(), qPrintable(files_under(dir.path()).join(' ')));
}

void RecordingTest::start_refused_without_a_folder()
{
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SNE", 160, 120, 25));
    set_settings("SNE", QString(), RecordSettings::Avi, 0);
    QSignalSpy status(camera.device.get(), &IRNetDevice::sig_capture_status);
    QVERIFY(!camera.device->start_capture());
    QVERIFY(!camera.device->is_recording());
    QCOMPARE(status.count(), 1);
    QCOMPARE(status[0][1].toInt(), -1);
    QCOMPARE(status[0][0].toString(), QString("Please select a video storage path!"));
    // Stopping with nothing running, and many quick start/stop pairs while
    // frames flow, return at once.
    camera.device->stop_capture();
    QTemporaryDir dir;
    set_settings("SNE", dir.path(), RecordSettings::Irv, 0);
    QSignalSpy started(camera.device.get(), &IRNetDevice::sig_capture_started);
    for (int i = 0; i < 20; ++i) {
        QVERIFY(camera.device->start_capture());
        camera.device->stop_capture();
        QVERIFY(!camera.device->is_recording());
    }
    // A start stopped before its disk answered never begins.
    QCOMPARE(started.count(), 20);
    for (const QList<QVariant>& answer : started) {
        QVERIFY(!answer.at(0).toBool());
    }
}

void RecordingTest::start_on_a_short_drive_data()
{
    QTest::addColumn<bool>("stop_mode");
    QTest::addColumn<int>("older");  // older recordings of 1 MiB each
    QTest::addColumn<int>("room_kib");  // the drive's room above its minimum free
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("left");
    QTest::newRow("delete mode, older recordings") << false << 3 << 1536 << true << 1;
    QTest::newRow("delete mode, nothing older") << false << 0 << -1024 << false << 0;
    QTest::newRow("stop mode, older recordings") << true << 3 << 1536 << false << 3;
    // Deleting them all would still leave the drive short: none goes.
    QTest::newRow("delete mode, too few older recordings") << false << 3 << -1024 << false << 3;
}

// A drive below the minimum free: in the mode that deletes the oldest
// videos the start makes room first, the oldest first, and is refused only
// when nothing older is left; the mode that stops on a full disk refuses.
void RecordingTest::start_on_a_short_drive()
{
    QFETCH(bool, stop_mode);
    QFETCH(int, older);
    QFETCH(int, room_kib);
    QFETCH(bool, started);
    QFETCH(int, left);
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SND", 160, 120, 25));
    QTemporaryDir dir;
    set_settings("SND", dir.path(), RecordSettings::Avi, 0);
    DataConfig::instance()->set_record_stop_mode("SND", stop_mode);
    const QStringList files = mib_recordings(dir.path(), "SND", older);
    QCOMPARE(files.size(), older);
    // Room for the minimum and room_kib more, less any file made: short now,
    // as a drive other programs filled.
    SmallDisk disk(dir.path(), room_kib * int64_t(1024));
    RecordingLog log(camera.device.get());
    QSignalSpy answered(camera.device.get(), &IRNetDevice::sig_capture_started);
    QVERIFY(camera.device->start_capture());
    QVERIFY(QTest::qWaitFor([&] { return answered.count() == 1; }, 30000));
    QCOMPARE(answered[0][0].toBool(), started);
    if (started) {
        camera.device->stop_capture();
        QVERIFY(QTest::qWaitFor([&] { return !camera.device->is_saving(); }, 30000));
    } else {
        QVERIFY(QTest::qWaitFor([&] { return log.messages().size() == 1; }, 10000));
        QCOMPARE(log.messages()[0], record_space_refusal(dir.path(), disk.free_bytes(dir.path())));
    }
    // The newest older recordings stay.
    const QStringList kept = files_under(dir.path());
    QCOMPARE(kept.mid(0, left), files.mid(older - left, left));
}

namespace {

// The drive of a SmallDisk, whose answers to any thread but the test's wait
// until the test lets them go.
struct HeldBackDisk {
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool held = false;
    static inline QThread* test_thread = nullptr;
    static inline int calls = 0;
    // The first question is answered: the drive is short.
    static qint64 free_bytes(const QString& path)
    {
        if (QThread::currentThread() != test_thread) {
            std::unique_lock<std::mutex> lock(mutex);
            if (++calls > 1) {
                changed.wait(lock, [] { return !held; });
            }
        }
        return SmallDisk::free_bytes(path);
    }
    static void hold(bool on)
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = on;
        changed.notify_all();
    }
    HeldBackDisk(const QString& folder, int64_t bytes) : small(folder, bytes), disk(&HeldBackDisk::free_bytes)
    {
        test_thread = QThread::currentThread();
        calls = 0;
        hold(true);
    }
    ~HeldBackDisk() { hold(false); }
    SmallDisk small;
    roadtest::StandInDisk disk;
};

}  // namespace

// Deleting the oldest recordings for a start may outlast the time a free-
// space answer is waited for: the start waits for the deletions, then asks,
// and starts on the room they made.
void RecordingTest::start_waits_for_the_room_it_makes()
{
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SNW", 160, 120, 25));
    QTemporaryDir dir;
    set_settings("SNW", dir.path(), RecordSettings::Avi, 0);
    const QStringList files = mib_recordings(dir.path(), "SNW", 3);
    QCOMPARE(files.size(), 3);
    HeldBackDisk disk(dir.path(), 1536 * 1024);
    QSignalSpy answered(camera.device.get(), &IRNetDevice::sig_capture_started);
    QVERIFY(camera.device->start_capture());
    // The drive answers only once a free-space answer is overdue.
    int answers_when_overdue = -1;
    QObject overdue;
    QTimer::singleShot(kFreeSpaceAnswerMs + 500, &overdue, [&] {
        answers_when_overdue = answered.count();
        HeldBackDisk::hold(false);
    });
    QVERIFY(QTest::qWaitFor([&] { return answered.count() == 1; }, 60000));
    QCOMPARE(answers_when_overdue, 0);
    QVERIFY(answered[0][0].toBool());
    camera.device->stop_capture();
    QVERIFY(QTest::qWaitFor([&] { return !camera.device->is_saving(); }, 30000));
    QCOMPARE(files_under(dir.path()).mid(0, 1), files.mid(2, 1));
    QVERIFY(!QFile::exists(files[0]) && !QFile::exists(files[1]));
}

// A camera removed, or a Stop, while a start is making room: no recording
// goes for the run that never begins.
void RecordingTest::a_start_given_up_makes_no_more_room_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("camera removed") << false;
    QTest::newRow("stop") << true;
}

void RecordingTest::a_start_given_up_makes_no_more_room()
{
    QFETCH(bool, stop);
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SNR", 160, 120, 25));
    QTemporaryDir dir;
    set_settings("SNR", dir.path(), RecordSettings::Avi, 0);
    const QStringList files = mib_recordings(dir.path(), "SNR", 3);
    QCOMPARE(files.size(), 3);
    HeldBackDisk disk(dir.path(), 1536 * 1024);
    QVERIFY(camera.device->start_capture());
    // The clean-up asks the drive, and waits on it.
    const auto asked = [](int times) {
        return QTest::qWaitFor(
            [times] {
                std::lock_guard<std::mutex> lock(HeldBackDisk::mutex);
                return HeldBackDisk::calls > times;
            },
            30000);
    };
    QVERIFY(asked(1));
    if (stop) {
        camera.device->stop_capture();
        HeldBackDisk::hold(false);
        // It asks again before the oldest would go.
        QVERIFY(asked(2));
    }
    camera.device.reset();
    HeldBackDisk::hold(false);
    QVERIFY(device_teardowns::wait_all(60000));
    QCOMPARE(files_under(dir.path()), files);
}

namespace {

// Holds the first clean-up thread to ask a stand-in drive when it should
// be held, and only that one, until the test lets it go.
struct DriveHold {
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool held = true;
    static inline bool holding = false;
    static inline QThread* held_thread = nullptr;

    static void hold_if(bool wanted)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (wanted && (held_thread == nullptr || held_thread == QThread::currentThread())) {
            held_thread = QThread::currentThread();
            holding = true;
            changed.notify_all();
            changed.wait(lock, [] { return !held; });
            holding = false;
        }
    }
    static bool is_holding()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return holding;
    }
    static void wait_until_holding()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [] { return holding; });
    }
    static void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = false;
        changed.notify_all();
    }
    DriveHold()
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = true;
        holding = false;
        held_thread = nullptr;
    }
    ~DriveHold() { release(); }
};

qint64 bytes_under(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

// Two drives short of room, each SmallDisk-like for its folder; the
// clean-up of the first stops in the middle of its deletions (once one of
// its recordings went) on its next question to the drive, until the test
// lets it go.
struct TwoDrives : DriveHold {
    static inline QString held_folder;
    static inline QString first_gone;
    static inline QString other_folder;
    static inline int64_t budget = 0;

    static QString volume(const QString& path) { return path.startsWith(held_folder) ? held_folder : other_folder; }
    static qint64 free_bytes(const QString& path)
    {
        const QString folder = volume(path);
        // The first to ask once that recording went is the clean-up that deleted it.
        hold_if(folder == held_folder && !QFile::exists(first_gone));
        return qint64(kRecordMinFreeGb * kGiB) + budget - bytes_under(folder);
    }
    TwoDrives(const QString& first, const QString& gone, const QString& second, int64_t bytes)
        : disk(&TwoDrives::free_bytes)
    {
        held_folder = first;
        first_gone = gone;
        other_folder = second;
        budget = bytes;
        set_volume_probe(&TwoDrives::volume);
    }
    ~TwoDrives() { set_volume_probe(nullptr); }
    roadtest::StandInDisk disk;
};

// One drive holding two recording folders, short of room by half a
// recording; the first clean-up to ask it is held, with its answer, until
// the test lets it go.
struct OneDrive : DriveHold {
    static inline QStringList folders;
    static inline qint64 budget = 0;

    static qint64 used()
    {
        qint64 bytes = 0;
        for (const QString& folder : folders) {
            bytes += bytes_under(folder);
        }
        return bytes;
    }
    static qint64 free_bytes(const QString&)
    {
        const qint64 answer = qint64(kRecordMinFreeGb * kGiB) + budget - used();
        hold_if(true);
        return answer;
    }
    explicit OneDrive(const QStringList& on_it) : disk(&OneDrive::free_bytes)
    {
        folders = on_it;
        budget = used() - kMiB / 2;
    }
    roadtest::StandInDisk disk;
};

}  // namespace

// Two cameras recording into two folders of one drive short of room: while
// one camera's clean-up deletes for the shortage, the other's deletes
// nothing more for it.
void RecordingTest::folders_of_one_drive_delete_once_for_its_shortage()
{
    QTemporaryDir dir_a;
    QTemporaryDir dir_b;
    const QStringList files = mib_recordings(dir_a.path(), "SNA", 2) + mib_recordings(dir_b.path(), "SNB", 2);
    QCOMPARE(files.size(), 4);
    const QString current_a = dir_a.path() + "/20240105/SNA-20240105-080000.avi";
    const QString current_b = dir_b.path() + "/20240105/SNB-20240105-080000.avi";
    OpenRecording recording_a(current_a);
    OpenRecording recording_b(current_b);
    OneDrive drive({dir_a.path(), dir_b.path()});
    ThreadDeleteIRV cleaner_a(false);
    ThreadDeleteIRV cleaner_b(false);
    std::thread camera_a([&] { cleaner_a.slot_delete_old_video(dir_a.path(), current_a); });
    DriveHold::wait_until_holding();
    cleaner_b.slot_delete_old_video(dir_b.path(), current_b);
    DriveHold::release();
    camera_a.join();
    int gone = 0;
    for (const QString& file : files) {
        gone += QFile::exists(file) ? 0 : 1;
    }
    QCOMPARE(gone, 1);
    QVERIFY(!QFile::exists(files[0]));
}

void RecordingTest::a_clean_up_holds_no_other_camera_data()
{
    QTest::addColumn<bool>("same_folder");
    // B's drive is short too: its start makes room on its own.
    QTest::newRow("another folder: start and stop") << false;
    // B reaches A's folder by a link: its start waits for A's room, and a
    // Stop and closing the camera end that wait at once.
    QTest::newRow("the same folder: stop and close while waiting") << true;
}

// One camera's clean-up deleting for its start holds no other camera: B
// starts and stops, or gives up waiting, while A's deletions are held.
void RecordingTest::a_clean_up_holds_no_other_camera()
{
    QFETCH(bool, same_folder);
    roadtest::LiveCamera a;
    roadtest::LiveCamera b;
    QVERIFY(a.open("SNA", 160, 120, 25));
    QVERIFY(b.open("SNB", 160, 120, 25));
    QTemporaryDir dir_a;
    QTemporaryDir dir_b;
    const QString folder_b = same_folder ? dir_b.path() + "/link" : dir_b.path();
    if (same_folder) {
        QVERIFY(QFile::link(dir_a.path(), folder_b));
    }
    set_settings("SNA", dir_a.path(), RecordSettings::Avi, 0);
    set_settings("SNB", folder_b, RecordSettings::Avi, 0);
    const QStringList files_a = mib_recordings(dir_a.path(), "SNA", 3);
    QCOMPARE(files_a.size(), 3);
    const QStringList files_b = same_folder ? QStringList() : mib_recordings(folder_b, "SNB", 3);
    // Through the link B asks A's drive, without being held.
    TwoDrives drives(dir_a.path(), files_a[0], same_folder ? dir_a.path() : dir_b.path(), 1536 * 1024);

    QSignalSpy answered_a(a.device.get(), &IRNetDevice::sig_capture_started);
    QSignalSpy answered_b(b.device.get(), &IRNetDevice::sig_capture_started);
    QVERIFY(a.device->start_capture());
    QVERIFY(QTest::qWaitFor([] { return DriveHold::is_holding(); }, 30000));
    QSignalSpy room_b(b.device.get(), &IRNetDevice::sig_make_room);
    QVERIFY(b.device->start_capture());
    if (same_folder) {
        QVERIFY(QTest::qWaitFor([&] { return room_b.count() == 1; }, 30000));
        b.device->stop_capture();
        QCOMPARE(answered_b.count(), 1);
        QVERIFY(!answered_b[0][0].toBool());
        b.device.reset();
        QVERIFY(device_teardowns::wait_all(30000));
    } else {
        QVERIFY(QTest::qWaitFor([&] { return answered_b.count() == 1; }, 30000));
        QVERIFY(answered_b[0][0].toBool());
        b.device->stop_capture();
        QVERIFY(QTest::qWaitFor([&] { return !b.device->is_saving(); }, 30000));
        QVERIFY(!QFile::exists(files_b[0]) && QFile::exists(files_b[2]));
    }
    // A was held all along, and goes on once let go.
    QVERIFY(DriveHold::is_holding());
    QCOMPARE(answered_a.count(), 0);
    DriveHold::release();
    QVERIFY(QTest::qWaitFor([&] { return answered_a.count() == 1; }, 30000));
    QVERIFY(answered_a[0][0].toBool());
    a.device->stop_capture();
    QVERIFY(QTest::qWaitFor([&] { return !a.device->is_saving(); }, 30000));
    QVERIFY(!QFile::exists(files_a[1]) && QFile::exists(files_a[2]));
}

void RecordingTest::limited_runs_end_after_their_duration()
{
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SNL", 320, 240, 25));
    QTemporaryDir dir;
    set_settings("SNL", dir.path(), RecordSettings::Avi, 1);
    DataConfig::instance()->set_record_unlimit("SNL", false);
    DataConfig::instance()->set_record_duration("SNL", 1);

    // A minute at one frame a second: 60 frames of 300 KiB, three to a file
    // of 1 MiB, all within a second of the wall clock.
    {
        StatusLog log(camera.device.get());
        InstantCapture recorder(camera.device.get());
        recorder.start();
        QVERIFY(QTest::qWaitFor([&] { return log.stopped == 1; }, 30000));
        QVERIFY(recorder.wait(10000));
        QCOMPARE(log.texts.last(), QString("00:01:00"));
        const QStringList files = files_under(dir.path());
        QCOMPARE(files.size(), 20);
        int64_t bytes = 0;
        for (const QString& file : files) {
            QVERIFY(read_all(file).startsWith("RIFF"));
            bytes += QFileInfo(file).size();
        }
        QVERIFY(bytes > 60 * 320 * 240 * 4);
    }

    // The per-frame recorder counts its minute on its clock, not in frames.
    QVERIFY(QDir(dir.path()).removeRecursively());
    set_settings("SNL", dir.path(), RecordSettings::Irv, 0);
    DataConfig::instance()->set_record_file_size("SNL", QStringLiteral("300MB"));
    DataConfig::instance()->set_record_unlimit("SNL", false);
    StatusLog log(camera.device.get());
    SecondPerFrameCapture recorder(camera.device.get());
    recorder.start();
    while (!QTest::qWaitFor([&] { return log.stopped == 1; }, 5)) {
        recorder.notify_frame();
    }
    QVERIFY(recorder.wait(10000));
    QCOMPARE(log.texts.last(), QString("00:01:00"));
    QCOMPARE(log.texts.size(), 61);
    QCOMPARE(files_under(dir.path()).size(), 1);
}

// A per-frame AVI run that rolls over states in each file the rate its
// frames came at: a later file's first frame follows the last one of the
// file before it, which makes no frame of its own file.
void RecordingTest::every_avi_file_states_the_rate_of_its_frames()
{
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SNF", 160, 120, 25));
    QTemporaryDir dir;
    set_settings("SNF", dir.path(), RecordSettings::Avi, 0);
    StatusLog log(camera.device.get());
    SecondPerFrameCapture recorder(camera.device.get());
    recorder.start();
    while (!QTest::qWaitFor([&] { return files_under(dir.path()).size() >= 3; }, 5)) {
        recorder.notify_frame();
    }
    recorder.stop();
    QVERIFY(QTest::qWaitFor([&] { return log.stopped == 1; }, 10000));
    const QStringList files = files_under(dir.path());
    QVERIFY(files.size() >= 2);
    for (const QString& file : files) {
        const QByteArray bytes = read_all(file);
        QVERIFY(bytes.startsWith("RIFF") && bytes.size() > 36);
        // The main header's microseconds a frame.
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 32), quint32(1000000));
    }
}

void RecordingTest::camera_names_stay_in_their_folders_data()
{
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QString>("component");
    QTest::newRow("parent") << QByteArray("../x") << QString("___x");
    QTest::newRow("far out") << QByteArray("../../escaped/EVIL") << QString("___.._escaped_EVIL");
    QTest::newRow("slash") << QByteArray("a/b") << QString("a_b");
    QTest::newRow("backslash") << QByteArray("a\\b") << QString("a_b");
    QTest::newRow("dot dot") << QByteArray("..") << QString("__");
    QTest::newRow("dot") << QByteArray(".") << QString("_");
    QTest::newRow("empty") << QByteArray() << QString("_");
    QTest::newRow("blanks") << QByteArray("  cam 7 ") << QString("cam 7");
    QTest::newRow("300 bytes") << QByteArray(300, 'A') << QString(file_name_component::kMaxBytes, 'A');
    // Controls, a right-to-left override, and what removable drives refuse.
    QTest::newRow("controls") << QByteArray("cam\x01\t\n\x7f\xe2\x80\xaeX:*?") << QString("cam_____X___");
    QTest::newRow("CJK") << QByteArray("红外相机-一号") << QString("红外相机-一号");
    // Cut at a character boundary: 21 characters of three bytes.
    QTest::newRow("long CJK") << QString(30, QChar(0x70ed)).toUtf8() << QString(21, QChar(0x70ed));
}

// What a camera says its serial number is, taken through the discovery
// parser, names its recordings, their roll-over parts and its alarm
// snapshots: each lands in the folder chosen for it, named readably.
void RecordingTest::camera_names_stay_in_their_folders()
{
    QFETCH(QByteArray, serial);
    QFETCH(QString, component);
    const NetDevDiscover::DeviceRecord record =
        NetDevDiscover::parse_reply("127.0.0.1", 0, serial + ";software ver:V1.0;sys ver:V2.0");
    QCOMPARE(record.sn, QString::fromUtf8(serial));
    QCOMPARE(record.software_ver, QString("V1.0"));

    roadtest::LiveCamera camera;
    QVERIFY(camera.open<AlarmedCamera>(record.sn, 160, 120, 25));
    auto* device = static_cast<AlarmedCamera*>(camera.device.get());
    QTemporaryDir root;
    const QString records = root.filePath("chosen/records");
    const QString snaps = root.filePath("chosen/snaps");
    QVERIFY(QDir().mkpath(snaps));
    // A camera without a serial number goes by its address, settings and
    // files alike.
    const QString name = record.sn.isEmpty() ? QString::fromStdString(camera.sim.address()) : record.sn;
    QCOMPARE(device->get_ir_name(), name);
    if (record.sn.isEmpty()) {
        component = name;
    }
    set_settings(name, records, RecordSettings::Avi, 0);
    QVERIFY(device->start_capture());
    QVERIFY(QTest::qWaitFor([&] { return files_under(records).size() >= 2; }, 30000));
    device->stop_capture();
    QVERIFY(QTest::qWaitFor([&] { return !device->is_saving(); }, 30000));
    device->condition->set_warning_snap_path(snaps);
    device->condition->met = true;
    QVERIFY(QTest::qWaitFor([&] { return files_under(snaps).size() == 1; }, 10000));
    device->condition->met = false;

    const QStringList recorded = files_under(records);
    const QStringList snapped = files_under(snaps);
    // Nothing anywhere else.
    QCOMPARE(files_under(root.path()), QStringList(recorded + snapped));
    for (const QString& file : recorded + snapped) {
        const QFileInfo info(file);
        const bool snap = snapped.contains(file);
        QVERIFY2(info.fileName().startsWith(component + "-"), qPrintable(file));
        QVERIFY(ThreadDeleteIRV::is_record_file(info.fileName()) != snap);
        QCOMPARE(snap ? info.dir().absolutePath() : info.dir().absolutePath().section('/', 0, -2),
                 QDir(snap ? snaps : records).absolutePath());
    }
}

QTEST_MAIN(RecordingTest)
#include "recording_test.moc"
