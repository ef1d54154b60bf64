// The recording source over the generated sample recording and recordings
// written here: frame timing, speeds, play modes at the end of the list,
// marks, pacing, alarm conditions on the frames played, and the player
// destroyed while its thread plays.
#include "alarms/warning_condition.h"
#include "held_disk.h"
#include "message_guard.h"
#include "reelplay.h"
#include "shell/recovery_copies.h"
#include "sources/device_teardowns.h"
#include "sources/handle_ids.h"
#include "sources/ir_player.h"
#include "sources/player_pacing.h"
#include "test_folders.h"
#include "test_recordings.h"
#include "thermframe.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// The path is resolved against the working directory, so every test that needs the sample checks
// that it exists and skips when the samples folder was not generated there.
QString sample() { return QDir::current().absoluteFilePath("samples/sample.irv"); }

tagTimeVal at_ms(int64_t ms)
{
    // Splits milliseconds into whole seconds and the remaining microseconds: 5250 ms gives sec 5
    // and usec 250000, so the intervals below can use times with a millisecond part.
    return tagTimeVal{static_cast<uint32_t>(ms / 1000), static_cast<uint32_t>(ms % 1000) * 1000u};
}

// Writes the first `frames` frames of the sample as a new recording.
bool write_recording(const QString& path, uint32_t frames)
{
    // The sample is always the source, so every recording written here repeats the sample's first
    // frames and their timestamps; with 0 frames it gives the complete but frameless recording
    // that the open test expects to be refused.
    return roadtest::write_recording_prefix(sample(), path, frames);
}

// The frames the playback thread announced, received on this thread.
struct FrameLog : QObject {
    // The connection uses this object as its context, so a signal emitted on the playback thread
    // is queued to the test thread. It is only logged while the test spins the event loop, as
    // inside qWaitFor or QTRY_*.
    explicit FrameLog(IRPlayer* player)
    {
        connect(player, &IRPlayer::sig_update_ctrl_with_frame, this, [this](int frame) { shown.append(frame); });
    }
    int count() const { return shown.size(); }
    // Frame numbers in the order they arrived, duplicates kept; tests index into it and compare
    // neighbours.
    QList<int> shown;
};

// Waits until the player's thread has paused.
bool wait_paused(IRPlayer& player)
{
    // Polls is_playing for up to 20 s while processing events, so queued frame signals keep
    // arriving during the wait.
    return QTest::qWaitFor([&] { return !player.is_playing(); }, 20000);
}

}  // namespace

// The message guard is installed once and checked after every test in cleanup, so a test calls
// expect before each step that should log a refusal or a failed save. m_dir is shared by all
// tests, so files written in it use names that differ per test or row.
class IRPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_guard.install();
        QVERIFY(m_dir.isValid());
    }
    void cleanup() { m_guard.verify(); }

    void frame_interval_follows_duration_within_limits_data();
    void frame_interval_follows_duration_within_limits();
    void pacing_sleeps_the_rest_of_the_frame_time();
    void speeds_outside_the_offered_range_are_refused();
    void play_list_choice_at_the_end_of_a_recording();
    void sample_opens_with_its_frames_and_refused_files_keep_it();
    void a_recording_cut_off_says_where_it_ends_data();
    void a_recording_cut_off_says_where_it_ends();
    void seek_stays_inside_the_recording();
    void marks_are_inserted_once_listed_and_removed();
    void marks_being_written_show_when_their_recording_opens_again();
    void marks_not_saved_are_kept_at_a_quit();
    void list_edits_and_swaps();
    void frame_saves_as_png_or_jpeg_by_suffix_also_from_a_url();
    void sequence_mode_stops_at_the_range_start_after_the_last_entry();
    void list_loop_continues_with_the_first_entry();
    void pause_keeps_the_frame_shown_and_resume_goes_on_from_it();
    void one_frame_recording_plays_and_stops_without_wrapping();
    void player_destroyed_while_playing_never_hangs();
    void alarm_conditions_follow_the_frames_played();
    void frame_time_fits_frames_of_every_width();
    void frame_time_box_holds_its_text();
    void a_frame_looks_the_same_at_open_and_when_shown_again();

private:
    // The file is opened before it is added to the play list, so a refused file never becomes a
    // list entry. Adding it gives the end-of-recording modes an entry to find; a null result lets
    // callers fail with QVERIFY.
    std::unique_ptr<IRPlayer> open_player(const QString& path)
    {
        auto player = std::make_unique<IRPlayer>(nullptr);
        if (!player->open_file(path)) return nullptr;
        player->add_file(path);
        return player;
    }

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    QTemporaryDir m_dir;
};

void IRPlayerTest::frame_interval_follows_duration_within_limits_data()
{
    // The expected interval is duration divided by frames, clamped to 3..1000 ms. For example,
    // 10000 ms / 1000 = 10; 10000 / 2 = 5000 → 1000; 1000 / 10000 = 0.1 → 3; a reversed range
    // counts as 1 ms, so 1 / 1 → 3; 400 ms / 10 = 40 uses both millisecond parts.
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<uint>("frames");
    QTest::addColumn<float>("interval");
    QTest::newRow("1000 frames over 10 s") << qint64(5000) << qint64(15000) << 1000u << 10.0f;
    QTest::newRow("2 frames over 10 s clamp to 1000 ms") << qint64(5000) << qint64(15000) << 2u << 1000.0f;
    QTest::newRow("10000 frames over 1 s clamp to 3 ms") << qint64(5000) << qint64(6000) << 10000u << 3.0f;
    QTest::newRow("end before start counts 1 ms") << qint64(9000) << qint64(5000) << 1u << 3.0f;
    QTest::newRow("milliseconds of both ends count") << qint64(5250) << qint64(5650) << 10u << 40.0f;
}

void IRPlayerTest::frame_interval_follows_duration_within_limits()
{
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(uint, frames);
    QFETCH(float, interval);
    // Starts at -1 so that a call returning true without writing its out value fails the
    // comparison.
    float got = -1.0f;
    QVERIFY(player_pacing::frame_interval_ms(at_ms(start), at_ms(end), frames, got));
    QCOMPARE(got, interval);
    // A recording without frames has no interval and keeps the previous one.
    float kept = 7.0f;
    QVERIFY(!player_pacing::frame_interval_ms(at_ms(start), at_ms(end), 0, kept));
    QCOMPARE(kept, 7.0f);
}

void IRPlayerTest::pacing_sleeps_the_rest_of_the_frame_time()
{
    // Sleep is interval / speed, capped at 1000 ms before the elapsed time is taken off, and
    // floored at 0. For example, 10 / 0.125 = 80 - 30 = 50; 3 / 0.001 = 3000 → 1000 - 400 = 600;
    // 40 / 2 = 20 - 25 → 0; 40 / 100 = 0.4 → 0.
    struct Case {
        float interval, speed;
        int64_t elapsed, sleep;
    };
    const Case cases[] = {
        {10.0f, 1.0f, 0, 10},      {10.0f, 0.125f, 0, 80},     {10.0f, 0.125f, 30, 50},
        {40.0f, 0.001f, 0, 1000},  {3.0f, 0.001f, 400, 600},   {40.0f, 0.001f, 1500, 0},
        {40.0f, 100.0f, 0, 0},     {40.0f, 2.0f, 25, 0},       {40.0f, 1.0f, 39, 1},
    };
    for (const Case& c : cases) {
        QCOMPARE(player_pacing::sleep_ms(c.interval, c.speed, c.elapsed), c.sleep);
    }
    // Rate is 1000 / interval truncated: 40 gives 25 and 3 gives 333. A zero interval gives 1000
    // rather than a division by zero.
    QCOMPARE(player_pacing::frame_rate(40.0f), 25);
    QCOMPARE(player_pacing::frame_rate(0.0f), 1000);
    QCOMPARE(player_pacing::frame_rate(3.0f), 333);
}

void IRPlayerTest::speeds_outside_the_offered_range_are_refused()
{
    // Accepted speeds run from 0.001 to 100 inclusive, and only 100 turns pacing off. A refused
    // speed leaves the previous one, as the compare after the three refusals shows.
    IRPlayer player(nullptr);
    QVERIFY(player.set_speed(100.0f));
    QVERIFY(player.no_pacing());
    QVERIFY(!player.set_speed(100.5f));
    QVERIFY(!player.set_speed(0.0009f));
    QVERIFY(!player.set_speed(-1.0f));
    QCOMPARE(player.speed(), 100.0f);
    QVERIFY(player.set_speed(0.001f));
    QVERIFY(!player.no_pacing());
    QVERIFY(player.set_speed(1.0f));
}

void IRPlayerTest::play_list_choice_at_the_end_of_a_recording()
{
    // Sequence steps to the next entry and stops with an empty name after the last one. List loop
    // wraps to the first entry with restart set, single stops, and single loop replays the same
    // file. A current name missing from the list stops both list modes.
    const QStringList list{"a.irv", "b.irv", "c.irv"};
    struct Case {
        int mode;
        QString current, next;
        bool restart;
    };
    const Case cases[] = {
        {IRPlayer::kModeSequence, "a.irv", "b.irv", false},
        {IRPlayer::kModeSequence, "c.irv", "", false},
        {IRPlayer::kModeListLoop, "b.irv", "c.irv", false},
        {IRPlayer::kModeListLoop, "c.irv", "a.irv", true},
        {IRPlayer::kModeSingle, "a.irv", "", false},
        {IRPlayer::kModeSingleLoop, "b.irv", "b.irv", true},
        {IRPlayer::kModeSequence, "x.irv", "", false},
        {IRPlayer::kModeListLoop, "x.irv", "", false},
    };
    for (const Case& c : cases) {
        // Starts opposite to the expected flag, so each case proves that next_file wrote restart,
        // whichever value it should hold.
        bool restart = !c.restart;
        QCOMPARE(IRPlayer::next_file(c.mode, list, c.current, restart), c.next);
        QCOMPARE(restart, c.restart);
    }
    // Sequence restarts from the first entry, single stays on the current file, and an empty list
    // falls back to the current file.
    QCOMPARE(IRPlayer::restart_file(IRPlayer::kModeSequence, list, "c.irv"), QString("a.irv"));
    QCOMPARE(IRPlayer::restart_file(IRPlayer::kModeSingle, list, "c.irv"), QString("c.irv"));
    QCOMPARE(IRPlayer::restart_file(IRPlayer::kModeListLoop, {}, "c.irv"), QString("c.irv"));
}

void IRPlayerTest::sample_opens_with_its_frames_and_refused_files_keep_it()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    IRPlayer player(nullptr);
    QVERIFY(player.open_file(sample()));
    // With 240 frames, the expected interval equals 9560 / 240 ms, that is 239 gaps of 40 ms over
    // 240 frames if the sample's frames are 40 ms apart. 1000 / 39.83 truncates to 25.
    QCOMPARE(player.frame_count(), 240u);
    QCOMPARE(player.last_frame(), 239u);
    QCOMPARE(player.frame_interval(), 40.0f - 40.0f / 240.0f);
    QCOMPARE(player.frame_rate(), 25);
    QCOMPARE(player.get_file_name(), QString("sample.irv"));

    // A complete recording of no frames, an empty file and a picture.
    const QString none = m_dir.filePath("none.irv");
    QVERIFY(write_recording(none, 0));
    const QString empty = m_dir.filePath("empty.irv");
    QFile f(empty);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Moved off frame 0 first, so the check after the refusals shows that a refused open keeps the
    // position as well as the file.
    player.seek_frame(17);
    // Each bad file logs a refusal, which is announced to the guard before every attempt.
    for (const QString& bad : {none, empty, QDir::current().absoluteFilePath("samples/sample.jpg")}) {
        m_guard.expect(QRegularExpression("recording refused"));
        QVERIFY2(!player.open_file(bad), qPrintable(bad));
    }
    QCOMPARE(player.frame_count(), 240u);
    QCOMPARE(player.get_file_path(), sample());
    QCOMPARE(player.current_frame(), 17u);
}

void IRPlayerTest::a_recording_cut_off_says_where_it_ends_data()
{
    // Bytes cut from the end of a whole recording, or its length kept.
    QTest::addColumn<qint64>("cut");  // -1: whole; else bytes cut off
    // Row encoding: cut -1 keeps the file whole, cut > 0 removes that many bytes from the end, and
    // cut 0 keeps kept bytes, or whole / -kept when kept is negative, so -2 keeps half.
    QTest::addColumn<qint64>("kept");  // or bytes kept (when cut is 0)
    QTest::addColumn<bool>("opens");
    QTest::newRow("whole") << qint64(-1) << qint64(0) << true;
    QTest::newRow("end marker torn") << qint64(5) << qint64(0) << true;
    QTest::newRow("no end marker") << qint64(16) << qint64(0) << true;
    QTest::newRow("trailer torn") << qint64(100) << qint64(0) << true;
    QTest::newRow("frame torn in the middle") << qint64(0) << qint64(-2) << true;
    QTest::newRow("header only") << qint64(0) << qint64(200) << false;
}

// A recording held up to its last frame but never closed (a power cut): the
// player opens its frames and says where it ends; one with no whole frame
// is refused.
void IRPlayerTest::a_recording_cut_off_says_where_it_ends()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    QFETCH(qint64, cut);
    QFETCH(qint64, kept);
    QFETCH(bool, opens);
    const QString path = m_dir.filePath(QString("cut-%1-%2.irv").arg(cut).arg(kept));
    QVERIFY(write_recording(path, 240));
    const qint64 whole = QFileInfo(path).size();
    if (cut >= 0) {
        // Traced: "trailer torn" resizes to whole - 100, "header only" to 200 bytes, and "frame
        // torn in the middle" to whole / 2.
        QVERIFY(QFile::resize(path, cut > 0 ? whole - cut : kept > 0 ? kept : whole / -kept));
    }
    IRPlayer player(nullptr);
    if (!opens) {
        m_guard.expect(QRegularExpression("recording refused"));
        QVERIFY(!player.open_file(path));
        return;
    }
    QVERIFY(player.open_file(path));
    if (cut < 0) {
        // An intact recording reports -1, meaning no cut-off point.
        QCOMPARE(player.cut_off_at(), -1);
        return;
    }
    // Read up to its last whole frame: where that frame was taken.
    const uint32_t frames = player.frame_count();
    QVERIFY(frames > 0 && frames <= 240);
    // When bytes were kept rather than cut, at least one frame must be lost.
    QVERIFY(kept == 0 || frames < 240);
    // The cut file shares the sample's first frames, so the expected end comes from the sample's
    // own timestamps, read directly with reelplay. It is the time from frame 0 to the last whole
    // frame, truncated to seconds; for example, 119 gaps of 40 ms is 4760 ms → 4.
    void* reel = nullptr;
    QVERIFY(reelplay_init(reel));
    tagTimeVal first{};
    tagTimeVal last{};
    QVERIFY(reelplay_load_file_w(reel, sample().toStdWString()) && reelplay_get_time_of_frame(reel, 0, first) &&
            reelplay_get_time_of_frame(reel, frames - 1, last));
    reelplay_uninit(reel);
    const int64_t ends_ms = (int64_t(last.sec) * 1000 + last.usec / 1000) - (int64_t(first.sec) * 1000 + first.usec / 1000);
    QCOMPARE(player.cut_off_at(), int(ends_ms / 1000));
}

void IRPlayerTest::seek_stays_inside_the_recording()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    IRPlayer player(nullptr);
    // Nothing open: a seek changes nothing.
    QVERIFY(player.seek_frame(5));
    QCOMPARE(player.current_frame(), 0u);
    QVERIFY(player.open_file(sample()));
    // A seek past the end clamps to the last frame, 239.
    player.seek_frame(5000);
    QCOMPARE(player.current_frame(), 239u);
    player.seek_frame(0);
    QCOMPARE(player.current_frame(), 0u);
}

void IRPlayerTest::marks_are_inserted_once_listed_and_removed()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    const QString copy = m_dir.filePath("marks.irv");
    // Leftovers from an earlier run, including a .marks file, are removed, so the copy shows only
    // the marks the sample carries.
    QFile::remove(copy);
    QFile::remove(copy + ".marks");
    QVERIFY(QFile::copy(sample(), copy));
    IRPlayer player(nullptr);
    QVERIFY(player.open_file(copy));
    // Marks are objects keyed strSettingMarkFrame and strSettingMarkInfo, ordered by frame, so the
    // marks at 33 and 34 land at indices 2 and 3 after the one at frame 20.
    const QJsonArray before = player.get_all_mark();
    QCOMPARE(before.size(), 5);
    QCOMPARE(before.at(1).toObject().value("strSettingMarkFrame").toInt(), 20);
    QCOMPARE(before.at(1).toObject().value("strSettingMarkInfo").toString(), QString("pump on"));

    player.seek_frame(20);
    // insert_mark returns the frame it marked, or -1 when the current frame already has a mark, as
    // with frame 20 here and the second insert at 33.
    QCOMPARE(player.insert_mark("again"), -1);
    player.seek_frame(33);
    QCOMPARE(player.insert_mark(QString::fromUtf8("阀门 open")), 33);
    QCOMPARE(player.insert_mark("twice"), -1);
    player.seek_frame(34);
    // Empty text is accepted; update_mark then addresses the mark by its frame number.
    QCOMPARE(player.insert_mark(""), 34);
    QVERIFY(player.update_mark(34, "later text"));
    const QJsonArray after = player.get_all_mark();
    QCOMPARE(after.size(), 7);
    QCOMPARE(after.at(2).toObject().value("strSettingMarkInfo").toString(), QString::fromUtf8("阀门 open"));
    QCOMPARE(after.at(3).toObject().value("strSettingMarkInfo").toString(), QString("later text"));
    QVERIFY(player.remove_mark(33));
    // A second removal of the same frame and an update of an unmarked frame both return false.
    // Count: 5 + 2 - 1 = 6.
    QVERIFY(!player.remove_mark(33));
    QVERIFY(!player.update_mark(35, "none there"));
    QCOMPARE(player.get_all_mark().size(), 6);
}

// A recording opened again while its mark file is still being written (a
// disk that does not answer) opens at once and shows the marks being
// written, not the file's older ones; the file then holds them too.
void IRPlayerTest::marks_being_written_show_when_their_recording_opens_again()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    QTemporaryDir dir;
    const QString named = dir.filePath("named.irv");
    const QString other = dir.filePath("other.irv");
    QVERIFY(QFile::copy(sample(), named) && QFile::copy(sample(), other));
    const auto text_at = [](const IRPlayer& player, int index) {
        return player.get_all_mark().at(index).toObject().value("strSettingMarkInfo").toString();
    };
    IRPlayer player(nullptr);
    QVERIFY(player.open_file(named));
    {
        const roadtest::DiskOfTheTest disk;
        // Holding the .marks path keeps the save started by update_mark waiting. The wait for one
        // waiter makes sure the save is blocked before the other file is opened.
        roadtest::HeldDisk::hold(named + ".marks");
        QVERIFY(player.update_mark(20, "valve open"));
        QVERIFY(QTest::qWaitFor([] { return roadtest::HeldDisk::waiting() == 1; }, 20000));
        QVERIFY(player.open_file(other));
        // The other copy still shows the sample's own text, proving the player switched files and
        // did not carry the pending edit over.
        QCOMPARE(text_at(player, 1), QString("pump on"));
        QVERIFY(player.open_file(named));
        // Opened without waiting for the save, which still waits.
        QCOMPARE(roadtest::HeldDisk::waiting(), 1);
        QVERIFY(player.is_saving());
        // The count stays at 5 because the update changed the text of the existing mark at frame
        // 20.
        QCOMPARE(player.get_all_mark().size(), 5);
        QCOMPARE(text_at(player, 1), QString("valve open"));
    }
    // After the block ends the save is expected to finish; a fresh player then reads the mark file
    // from disk.
    QVERIFY(QTest::qWaitFor([&] { return !player.is_saving(); }, 20000));
    IRPlayer fresh(nullptr);
    QVERIFY(fresh.open_file(named));
    QCOMPARE(text_at(fresh, 1), QString("valve open"));
}

// Marks whose save failed go, at a quit no one can answer, to a recovery
// copy that the recording reads as its mark file.
void IRPlayerTest::marks_not_saved_are_kept_at_a_quit()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    QTemporaryDir dir;
    const QString named = dir.filePath("kept.irv");
    const QString marks = named + ".marks";
    QVERIFY(QFile::copy(sample(), named));
    const QString folder = recovery_copies::folder();
    // The recovery folder is emptied so that exactly one copy is found below.
    QVERIFY(QDir(folder).removeRecursively());
    IRPlayer player(nullptr);
    QVERIFY(player.open_file(named));
    // A folder in the mark file's place refuses the save.
    QVERIFY(QDir().mkdir(marks));
    m_guard.expect(QRegularExpression("cannot save"));
    QVERIFY(player.update_mark(20, "valve open"));
    QVERIFY(QTest::qWaitFor([&] { return !player.is_saving(); }, 20000));
    QVERIFY(player.has_unsaved_changes());
    // The expected copy name is eight digits, a dash, six digits, a dash, then the recording's
    // name with .marks, inside the recovery folder.
    m_guard.expect(QRegularExpression("unsaved changes of " + QRegularExpression::escape(marks) + " are kept in " +
                                      QRegularExpression::escape(folder) + "/\\d{8}-\\d{6}-kept\\.irv\\.marks$"));
    QVERIFY(player.keep_unsaved_changes());
    device_teardowns::wait_files();
    const QStringList copies = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(copies.size(), 1);
    // The directory is replaced by the recovery copy, so the fresh player reads the kept text as
    // the recording's marks.
    QVERIFY(QDir().rmdir(marks) && QFile::copy(QDir(folder).filePath(copies.first()), marks));
    IRPlayer fresh(nullptr);
    QVERIFY(fresh.open_file(named));
    QCOMPARE(fresh.get_all_mark().at(1).toObject().value("strSettingMarkInfo").toString(), QString("valve open"));
}

void IRPlayerTest::list_edits_and_swaps()
{
    IRPlayer player(nullptr);
    // An empty list refuses even 0,0; a single entry accepts 0,0 but refuses index 1 or -1.
    QVERIFY(!player.swap_file(0, 0));
    player.add_file("a.irv");
    QVERIFY(player.swap_file(0, 0));
    QCOMPARE(player.play_list(), QStringList{"a.irv"});
    QVERIFY(!player.swap_file(0, 1));
    QVERIFY(!player.swap_file(-1, 0));
    player.add_file("b.irv");
    QVERIFY(player.swap_file(1, 0));
    QCOMPARE(player.play_list(), (QStringList{"b.irv", "a.irv"}));
    // Deleting a name not in the list still returns true and leaves the list as it was.
    QVERIFY(player.delete_file("missing.irv"));
    QVERIFY(player.delete_file("b.irv"));
    QCOMPARE(player.play_list(), QStringList{"a.irv"});
    // An unknown mode falls back to sequence; a known one is taken.
    player.set_player_mode(1234);
    QCOMPARE(player.play_mode(), int(IRPlayer::kModeSequence));
    player.set_player_mode(IRPlayer::kModeSingleLoop);
    QCOMPARE(player.play_mode(), int(IRPlayer::kModeSingleLoop));
}

void IRPlayerTest::frame_saves_as_png_or_jpeg_by_suffix_also_from_a_url()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    IRPlayer player(nullptr);
    QVERIFY(player.open_file(sample()));
    player.seek_frame(110);
    const QString png = m_dir.filePath("frame 110.PNG");
    const QString jpeg = m_dir.filePath("frame 110.bmp");
    // A dialog's URL keeps the path absolute.
    QVERIFY(player.save_as_image_to_file(QUrl::fromLocalFile(png).toString()));
    QVERIFY(player.save_as_image_to_file(jpeg));
    auto head = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
    };
    // The first bytes are compared with each format's signature.
    QCOMPARE(head(png), QByteArray("\x89PNG"));
    QCOMPARE(head(jpeg).left(3), QByteArray("\xFF\xD8\xFF"));
}

void IRPlayerTest::sequence_mode_stops_at_the_range_start_after_the_last_entry()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    auto player = open_player(sample());
    QVERIFY(player != nullptr);
    // Speed 100 turns pacing off. The seek to 200 leaves frames 200 to 239, exactly the 40 waited
    // for.
    QVERIFY(player->set_speed(100.0f));
    FrameLog frames(player.get());
    player->seek_frame(200);
    // check_frame starts the playback thread. With a one-entry list in sequence mode, restart_file
    // gives the same sample, so playback stops at frame 0.
    QVERIFY(player->check_frame());
    QVERIFY(QTest::qWaitFor([&] { return frames.count() >= 40; }, 20000));
    QVERIFY(wait_paused(*player));
    // The end is handled on this thread: it stops at the range start.
    QTRY_COMPARE_WITH_TIMEOUT(player->current_frame(), 0u, 20000);
    QVERIFY(!player->is_playing());
    // With step 1 every frame from 200 to the end was shown, in order.
    const QList<int>& shown = frames.shown;
    // The log may hold frames announced before the seek, so the order check starts at the first
    // 200.
    const int first = shown.indexOf(200);
    QVERIFY(first >= 0);
    for (int i = 0; i < 40; ++i) QCOMPARE(shown.at(first + i), 200 + i);
}

void IRPlayerTest::list_loop_continues_with_the_first_entry()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    const QString second = m_dir.filePath("second.irv");
    // A 3-frame second entry, and a seek to 237 that leaves 3 frames of the sample, keep both
    // switches quick. List loop wraps from the second entry back to the sample.
    QVERIFY(write_recording(second, 3));
    auto player = open_player(sample());
    QVERIFY(player != nullptr);
    player->add_file(second);
    player->set_player_mode(IRPlayer::kModeListLoop);
    QVERIFY(player->set_speed(100.0f));
    player->seek_frame(237);
    QVERIFY(player->check_frame());
    QTRY_COMPARE_WITH_TIMEOUT(player->get_file_path(), second, 20000);
    // After the short second recording the list starts over with the sample.
    QTRY_COMPARE_WITH_TIMEOUT(player->get_file_path(), sample(), 20000);
    // save_frame pauses playback, and the test then waits for the thread to stop.
    QVERIFY(player->save_frame());
    QVERIFY(wait_paused(*player));
}

void IRPlayerTest::pause_keeps_the_frame_shown_and_resume_goes_on_from_it()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    auto player = open_player(sample());
    QVERIFY(player != nullptr);
    // Speed 8 keeps pacing on, about 5 ms per 40 ms frame, so the pause lands well before frame
    // 200.
    QVERIFY(player->set_speed(8.0f));
    FrameLog frames(player.get());
    QVERIFY(player->check_frame());
    QVERIFY(QTest::qWaitFor([&] { return frames.count() >= 5; }, 20000));
    QVERIFY(player->save_frame());
    QVERIFY(wait_paused(*player));
    // The last frame announced is the one shown, and new marks go there.
    QTRY_COMPARE(uint32_t(frames.shown.last()), player->current_frame());
    const uint32_t shown = player->current_frame();
    QVERIFY(shown < 200);
    const int count = frames.count();
    QVERIFY(player->check_frame());
    QVERIFY(QTest::qWaitFor([&] { return frames.count() > count; }, 20000));
    QVERIFY(player->save_frame());
    QVERIFY(wait_paused(*player));
    // A pause that came before the advance shows the same frame once more.
    const uint32_t resumed = uint32_t(frames.shown.at(count));
    QVERIFY2(resumed == shown || resumed == shown + 1, qPrintable(QString("%1 -> %2").arg(shown).arg(resumed)));
}

void IRPlayerTest::one_frame_recording_plays_and_stops_without_wrapping()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    const QString one = m_dir.filePath("one.irv");
    QVERIFY(write_recording(one, 1));
    auto player = open_player(one);
    QVERIFY(player != nullptr);
    QCOMPARE(player->frame_count(), 1u);
    // A single frame has no duration, so its interval falls to the 3 ms minimum, as in the
    // reversed-range row above.
    QCOMPARE(player->frame_interval(), 3.0f);
    // Played over and over: every cycle shows frame 0 and ends the recording.
    player->set_player_mode(IRPlayer::kModeSingleLoop);
    QVERIFY(player->set_speed(100.0f));
    FrameLog frames(player.get());
    QVERIFY(player->check_frame());
    QVERIFY(QTest::qWaitFor([&] { return frames.count() >= 3; }, 20000));
    QVERIFY(player->save_frame());
    QVERIFY(wait_paused(*player));
    // Single loop restarts the same file at frame 0, so no other frame number may appear.
    for (int frame : frames.shown) QCOMPARE(frame, 0);
    QCOMPARE(player->current_frame(), 0u);
}

void IRPlayerTest::player_destroyed_while_playing_never_hangs()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    // Slow playback puts the thread in its pacing sleep, fast playback in
    // its seeks: both end when the player goes.
    for (int i = 0; i < 100; ++i) {
        auto player = open_player(sample());
        QVERIFY(player != nullptr);
        QVERIFY(player->set_speed(i % 2 == 0 ? 0.001f : 100.0f));
        FrameLog frames(player.get());
        QVERIFY(player->check_frame());
        QVERIFY(QTest::qWaitFor([&] { return frames.count() >= 1; }, 20000));
        player.reset();
    }
}

void IRPlayerTest::alarm_conditions_follow_the_frames_played()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    QTemporaryDir snaps;
    auto player = open_player(sample());
    QVERIFY(player != nullptr);
    // The condition belongs to the player and is not deleted here.
    WarningCondition* condition = player->warning_condition();
    QVERIFY(condition != nullptr);
    void* box = nullptr;
    // An analysis box is added to the player's frame data, and its alias is used to build a
    // formula that every frame of the sample is expected to meet.
    QVERIFY(thermframe_add_ana(player->get_ir_data(), "R:10,10;60,60;-", box));
    std::string alias;
    QVERIFY(thermframe_ana_get_alias(box, alias));
    const QString met = QString::fromStdString(alias) + ":Max > -273";
    // The row refers to the box through the id that analysis_ids assigns to it.
    QJsonObject row{{"n_ana_a_handle", analysis_ids().id_of(box)}, {"n_ana_b_handle", -1}, {"str_formula", met}};
    QVERIFY(condition->add_warning_condition(1, {row}, met));
    condition->set_warning_snap_path(snaps.path());

    // Every frame played meets the condition: one episode, one snapshot.
    QVERIFY(player->set_speed(8.0f));
    FrameLog frames(player.get());
    QVERIFY(player->check_frame());
    QVERIFY(QTest::qWaitFor([&] { return frames.count() >= 3; }, 20000));
    QVERIFY(player->save_frame());
    QVERIFY(wait_paused(*player));
    // One snapshot, though at least three frames met the condition, because the frames form one
    // continuous episode.
    QCOMPARE(QDir(snaps.path()).entryList(QDir::Files).size(), 1);
    // The timer marks the analysis and sounds the alarm until nothing is met.
    QTRY_VERIFY_WITH_TIMEOUT(player->is_warning_sound_on(), 10000);
    QVERIFY(condition->delete_warning_condition(0));
    // After the only condition is removed, this re-check lets the sound go off.
    player->check_warning_and_snap();  // as the view does after an edit
    QTRY_VERIFY_WITH_TIMEOUT(!player->is_warning_sound_on(), 10000);

    // Destroyed while playing with its conditions set.
    QVERIFY(condition->add_warning_condition(1, {row}, met));
    QVERIFY(player->set_speed(100.0f));
    QVERIFY(player->check_frame());
    // The log already holds about three frames, so six means playback has resumed before the
    // player is destroyed with its condition set.
    QVERIFY(QTest::qWaitFor([&] { return frames.count() >= 6; }, 20000));
    player.reset();
}

// The frame time drawn onto a frame (the view, every clip frame) ends inside
// the frame however narrow it is.
void IRPlayerTest::frame_time_fits_frames_of_every_width()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    IRPlayer player(nullptr);
    QVERIFY(player.open_file(sample()));
    // Widths go down to 120 px. Text pixels are detected as strong green and blue with little red,
    // and the rightmost one must leave more than 3 px before the edge, so at 120 px it must sit at
    // x ≤ 116.
    for (const int width : {640, 320, 160, 120}) {
        QImage frame(width, 120, QImage::Format_RGB32);
        frame.fill(Qt::black);
        QPainter painter(&frame);
        QVERIFY(player.draw_frame_time(&painter, frame.height()));
        painter.end();
        int right = -1;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < width; ++x) {
                const QColor c = frame.pixelColor(x, y);
                if (c.green() > 150 && c.blue() > 150 && c.red() < 100) right = std::max(right, x);
            }
        }
        QVERIFY2(right > 0, qPrintable(QString("no time drawn at %1 px").arg(width)));
        QVERIFY2(right < width - 3, qPrintable(QString("time reaches the edge of %1 px").arg(width)));
    }
}

// On a wide frame the time's dark box holds the whole text, with room after
// its last digit, and stays within the corner the marks leave clear.
void IRPlayerTest::frame_time_box_holds_its_text()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    IRPlayer player(nullptr);
    QVERIFY(player.open_file(sample()));
    QImage frame(640, 120, QImage::Format_RGB32);
    // A white background makes the half-clear black box come out as a mid grey, which can be told
    // apart from both the text and the background.
    frame.fill(Qt::white);
    QPainter painter(&frame);
    QVERIFY(player.draw_frame_time(&painter, frame.height()));
    painter.end();
    int text_right = -1;
    int box_right = -1;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            if (c.green() > 150 && c.blue() > 150 && c.red() < 100) text_right = std::max(text_right, x);
            // The box: half-clear black over white, a plain grey.
            const bool grey = std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8;
            if (grey && c.red() > 100 && c.red() < 160) box_right = std::max(box_right, x);
        }
    }
    QVERIFY(text_right > 0);
    // The box must extend at least 3 px past the last text pixel and end inside
    // frame_info_corner's width.
    QVERIFY2(box_right >= text_right + 3, qPrintable(QString("text ends at %1, its box at %2").arg(text_right).arg(box_right)));
    QVERIFY2(box_right < player.frame_info_corner().width(), qPrintable(QString::number(box_right)));
}

void IRPlayerTest::a_frame_looks_the_same_at_open_and_when_shown_again()
{
    if (!QFile::exists(sample())) QSKIP("samples were not generated");
    auto player = open_player(sample());
    QVERIFY(player != nullptr);
    QImage at_open;
    QVERIFY(player->render_shown(at_open));
    // copy() gives an image that owns its pixels, so the reference stays fixed even if
    // render_shown's image shares a buffer the player later redraws.
    at_open = at_open.copy();
    auto first_frame_again = [&](const char* after) {
        QImage again;
        QVERIFY2(player->current_frame() == 0u && player->render_shown(again), after);
        QVERIFY2(again == at_open, qPrintable(QString("frame 1 drawn otherwise %1").arg(after)));
    };
    // Stepped away and back.
    for (const uint32_t frame : {5u, 120u, 239u}) {
        player->seek_frame(frame);
        QImage away;
        QVERIFY(player->render_shown(away));
    }
    player->seek_frame(0);
    first_frame_again("after stepping back");
    // Played to the end, where it stops at the first frame.
    QVERIFY(player->set_speed(100.0f));
    FrameLog frames(player.get());
    // Frames 180 to 239 are exactly the 60 waited for; sequence mode then stops at frame 0, which
    // must still render as it did at open.
    player->seek_frame(180);
    QVERIFY(player->check_frame());
    QVERIFY(QTest::qWaitFor([&] { return frames.count() >= 60; }, 20000));
    QVERIFY(wait_paused(*player));
    QTRY_COMPARE_WITH_TIMEOUT(player->current_frame(), 0u, 20000);
    first_frame_again("after playing to the end");
    QVERIFY(player->open_file(sample()));
    first_frame_again("when the recording opens again");
}

QTEST_MAIN(IRPlayerTest)
#include "ir_player_test.moc"
