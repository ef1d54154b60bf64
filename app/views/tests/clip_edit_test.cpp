// Clip editing: the mark rules and the time bar arithmetic, the split of a
// clip into parts, real clips cut from the sample recording into .irv, AVI
// and H.264 files, a one-frame recording, a job cancelled midway and jobs
// whose writes or later parts fail.
#include "held_disk.h"
#include "message_guard.h"
#include "reelplay.h"
#include "stand_in_disk.h"
#include "shell/cjk_font.h"
#include "shell/system_reason.h"
#include "sources/device_teardowns.h"
#include "sources/ir_player.h"
#include "test_folders.h"
#include "test_recordings.h"
#include "thermframe.h"
#include "views/clip_output.h"
#include "views/clip_plan.h"
#include "views/thread_clip_video.h"
#include "views/wnd_video_edit.h"
#include "views/wnd_video_edit_progress.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <memory>

// Lets ClipMark be used as a QTest data column type (addColumn<ClipMark>, QFETCH) in the rule
// tables below.
Q_DECLARE_METATYPE(ClipMark)

namespace {

// Resolved against the current working directory at each call; initTestCase skips the whole class
// when this file is absent.
QString sample() { return QDir::current().absoluteFilePath("samples/sample.irv"); }

// Writes the first `frames` frames of the sample as a new recording.
bool write_recording(const QString& path, uint32_t frames)
{
    return roadtest::write_recording_prefix(sample(), path, frames);
}

uint32_t frames_of(const QString& path)
{
    void* h = nullptr;
    uint32_t count = 0;
    reelplay_init(h);
    // Either a failed load or a failed count leaves 0. reelplay_uninit is called on both paths, so
    // the handle from reelplay_init is always handed back.
    if (!reelplay_load_file_w(h, path.toStdWString()) || !reelplay_get_total_frames(h, count)) count = 0;
    reelplay_uninit(h);
    return count;
}

// Builds clip entries from frame counts alone, for the clip_plan arithmetic tests: entry i gets
// the path "/r/i.irv", the name "i.irv" and the given frame count.
QVector<ClipRecording> recordings(std::initializer_list<int> frames)
{
    QVector<ClipRecording> list;
    int i = 0;
    for (int count : frames) {
        ClipRecording entry;
        entry.path = QStringLiteral("/r/%1.irv").arg(i);
        entry.file_name = QStringLiteral("%1.irv").arg(i);
        // Widened before the multiply; entry 2, for example, starts at 2000.
        entry.start_ms = 1000u * static_cast<uint64_t>(i);
        entry.frames = count;
        list.append(entry);
        ++i;
    }
    return list;
}

// Counts the frames each part gets instead of writing them; parts are
// still opened and finished for real.
class CountingOutput : public ClipOutput {
public:
    using ClipOutput::ClipOutput;
    QVector<int> per_part;

protected:
    bool append_frame(uint32_t) override
    {
        // The part a frame belongs to is the number of part files the base class has opened so
        // far. When the third part opens, targets().size() is 3, per_part grows to three counters
        // and per_part[2] is incremented.
        const int part = targets().size();
        if (per_part.size() < part) per_part.resize(part);
        ++per_part[part - 1];
        return true;
    }
};

// Writes real frames until `good` were written; then every write fails, or
// with `drop_folder` the output's folder disappears so the next part
// cannot be opened.
class FailingOutput : public ClipOutput {
public:
    FailingOutput(IRPlayer* player, int type, const QString& base, int per_part, int good, bool drop_folder)
        : ClipOutput(player, type, base, per_part), m_good(good), m_drop_folder(drop_folder)
    {
    }
    int attempts = 0;

protected:
    bool append_frame(uint32_t frame) override
    {
        // Counts every call, good or not, so the cut-off lands on exactly the m_good-th frame
        // whichever part it is in.
        ++attempts;
        if (attempts <= m_good) {
            const bool ok = ClipOutput::append_frame(frame);
            // The folder of the part just written is removed right after the last good frame, so
            // the next part cannot be opened there.
            if (attempts == m_good && m_drop_folder) QDir(QFileInfo(targets().last()).path()).removeRecursively();
            return ok;
        }
        // After the good frames: with drop_folder the write pretends to succeed, so the failure
        // comes from opening the next part; without it every further write reports failure.
        return m_drop_folder;
    }

private:
    int m_good;
    bool m_drop_folder;
};

// A player on a recording with a clip editor bound and showing its camera.
struct EditorOn {
    EditorOn(const QString& path, int width)
    {
        // The editor gets its width before it is bound, so the time bar arithmetic has a nonzero
        // width from the first update.
        edit.setSize(QSizeF(width, 40));
        player->set_video_edit_wnd(&edit);
        // opened is true only if the file opened and the editor then took it up.
        opened = player->open_file(path) && edit.update_edit_area();
    }
    // The editor goes first and lets the player go.
    std::unique_ptr<IRPlayer> player = std::make_unique<IRPlayer>(nullptr);
    // Declared after player, so C++ destroys it before the player, as the comment above requires.
    WndVideoEdit edit;
    bool opened = false;
};

// The progress item with a failing writer.
class FailingProgress : public WndVideoEditProgress {
public:
    // The number of frames written before the writer starts failing;
    // clip_write_failure_ends_with_record_err expects exactly this many done.
    int good = 3;
    bool drop_folder = false;

protected:
    // The progress item builds its writer through this hook; the job's type, base path and frames
    // per part go through unchanged, with only the failure settings added.
    std::unique_ptr<ClipOutput> make_output(IRPlayer* player, const ClipJob& job) override
    {
        return std::make_unique<FailingOutput>(player, job.type, job.base_path, job.frames_per_part, good, drop_folder);
    }
};

QStringList files_in(const QString& folder)
{
    // Hidden files count too, and names are sorted, so a leftover temporary file shows up in the
    // equality checks.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class ClipEditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The guard goes in before anything that may print, including the one-frame recording
        // written below.
        m_guard.install();
        QVERIFY(m_dir.isValid());
        // A QSKIP here skips every test function of the class.
        if (!QFile::exists(sample())) QSKIP("samples were not generated");
        m_one = m_dir.filePath("one frame.irv");
        // One recording of a single frame, shared by the tests that need the one-frame edge cases.
        QVERIFY(write_recording(m_one, 1));
    }
    // Runs after each test function, so messages one test expects cannot leak into another.
    void cleanup() { m_guard.verify(); }

    // Qt Test runs these slots in declaration order; each *_data slot fills the table for the test
    // of the same name.
    void clip_end_rule_data();
    void clip_end_rule();
    void clip_start_rule_data();
    void clip_start_rule();
    void clip_default_marks_and_totals();
    void clip_bar_positions_never_divide_by_zero();
    void clip_output_names_and_types_data();
    void clip_output_names_and_types();
    void clip_progress_of_a_one_frame_job();
    void clip_parts_split_data();
    void clip_parts_split();
    void clip_editor_keeps_recordings_per_camera();
    void clip_editor_mark_buttons_refuse_crossing_marks();
    void clip_cut_from_the_sample_data();
    void clip_cut_from_the_sample();
    void clip_of_a_one_frame_recording();
    void clip_cancelled_midway_leaves_no_file();
    void clip_stopped_during_its_save_is_saved();
    void clip_started_again_right_after_a_stop_keeps_the_place();
    void clip_window_closed_midway_leaves_no_file_data();
    void clip_window_closed_midway_leaves_no_file();
    void clip_start_waits_for_a_held_disk_data();
    void clip_start_waits_for_a_held_disk();
    void clip_write_failure_ends_with_record_err();
    void clip_later_part_failure_ends_with_record_err();
    void clip_into_a_place_that_cannot_be_written_names_why_data();
    void clip_into_a_place_that_cannot_be_written_names_why();
    void clip_refused_without_frames_or_marks();
    void clip_output_paths_count_the_parts();
    void clip_refused_onto_its_recordings();
    void clip_refused_when_it_does_not_fit_data();
    void clip_refused_when_it_does_not_fit();
    void clip_frame_time_font_is_installed();

private:
    // Returns null when the recording does not open; every caller checks this with QVERIFY before
    // use.
    std::unique_ptr<IRPlayer> open_player(const QString& path)
    {
        auto player = std::make_unique<IRPlayer>(nullptr);
        if (!player->open_file(path)) return nullptr;
        return player;
    }

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    QTemporaryDir m_dir;
    // Path of the one-frame recording written in initTestCase; it lives in m_dir for the whole
    // run.
    QString m_one;
};

void ClipEditTest::clip_end_rule_data()
{
    QTest::addColumn<QVector<int>>("frames");
    QTest::addColumn<ClipMark>("start");
    QTest::addColumn<ClipMark>("wanted");
    QTest::addColumn<ClipMark>("end");
    // Recordings of 100, 50 and 80 frames. A wanted end before the start moves to the frame after
    // the start: (1,20) with (1,4) gives (1,21). A start on the last frame of recording 0, (0,99),
    // gives frame 0 of the next recording. Only the very last frame, (2,79), stays as a one-frame
    // clip.
    const QVector<int> three{100, 50, 80};
    QTest::newRow("later recording as wanted") << three << ClipMark{0, 10} << ClipMark{2, 5} << ClipMark{2, 5};
    QTest::newRow("start on its last frame: next recording") << three << ClipMark{0, 99} << ClipMark{0, 3}
                                                             << ClipMark{1, 0};
    QTest::newRow("same recording before the start") << three << ClipMark{1, 20} << ClipMark{1, 4} << ClipMark{1, 21};
    QTest::newRow("same recording after the start") << three << ClipMark{1, 20} << ClipMark{1, 40} << ClipMark{1, 40};
    QTest::newRow("earlier recording") << three << ClipMark{2, 30} << ClipMark{0, 40} << ClipMark{2, 31};
    QTest::newRow("start on the very last frame stays a one-frame clip")
        << three << ClipMark{2, 79} << ClipMark{2, 10} << ClipMark{2, 79};
    QTest::newRow("one-frame recording") << QVector<int>{1} << ClipMark{0, 0} << ClipMark{0, 0} << ClipMark{0, 0};
}

void ClipEditTest::clip_end_rule()
{
    QFETCH(QVector<int>, frames);
    QFETCH(ClipMark, start);
    QFETCH(ClipMark, wanted);
    QFETCH(ClipMark, end);
    QVector<ClipRecording> list;
    // Only the frame count matters to the rules; the path is just the entry's index as text.
    for (int count : frames) list.append(ClipRecording{QString::number(list.size()), QString(), 0, 0, count});
    const ClipMark got = clip_plan::end_mark_for(list, start, wanted);
    QCOMPARE(got.video, end.video);
    QCOMPARE(got.frame, end.frame);
    QVERIFY(got.video < list.size());
    // Beyond the exact mark, every result stays inside the list and yields a clip of at least one
    // frame.
    QVERIFY(clip_plan::total_frames(list, start, got) >= 1);
}

void ClipEditTest::clip_start_rule_data()
{
    QTest::addColumn<QVector<int>>("frames");
    QTest::addColumn<ClipMark>("end");
    QTest::addColumn<ClipMark>("wanted");
    QTest::addColumn<ClipMark>("start");
    // The mirror of the end rule. A wanted start after the end moves to the frame before it:
    // (1,20) with (1,30) gives (1,19). An end on frame 0 of recording 1 gives the last frame of
    // recording 0, (0,99). An end on (0,0) keeps the start there.
    const QVector<int> three{100, 50, 80};
    QTest::newRow("earlier recording as wanted") << three << ClipMark{2, 10} << ClipMark{0, 5} << ClipMark{0, 5};
    QTest::newRow("end on frame 0: last frame before") << three << ClipMark{1, 0} << ClipMark{2, 3} << ClipMark{0, 99};
    QTest::newRow("same recording after the end") << three << ClipMark{1, 20} << ClipMark{1, 30} << ClipMark{1, 19};
    QTest::newRow("same recording before the end") << three << ClipMark{1, 20} << ClipMark{1, 3} << ClipMark{1, 3};
    QTest::newRow("later recording") << three << ClipMark{0, 30} << ClipMark{2, 40} << ClipMark{0, 29};
    QTest::newRow("end on the very first frame stays a one-frame clip")
        << three << ClipMark{0, 0} << ClipMark{1, 10} << ClipMark{0, 0};
}

void ClipEditTest::clip_start_rule()
{
    QFETCH(QVector<int>, frames);
    QFETCH(ClipMark, end);
    QFETCH(ClipMark, wanted);
    QFETCH(ClipMark, start);
    QVector<ClipRecording> list;
    for (int count : frames) list.append(ClipRecording{QString::number(list.size()), QString(), 0, 0, count});
    const ClipMark got = clip_plan::start_mark_for(list, end, wanted);
    QCOMPARE(got.video, start.video);
    QCOMPARE(got.frame, start.frame);
    QVERIFY(got.video >= 0);
    QVERIFY(clip_plan::total_frames(list, got, end) >= 1);
}

void ClipEditTest::clip_default_marks_and_totals()
{
    struct Case {
        QVector<ClipRecording> list;
        ClipMark start, end;
        int64_t total;
    } cases[] = {
        {recordings({90, 60, 30}), {0, 30}, {2, 20}, 60 + 60 + 21},
        {recordings({90}), {0, 30}, {0, 60}, 31},
        // Too short for thirds: the whole recording, up to its last frame.
        {recordings({2}), {0, 0}, {0, 1}, 2},
        {recordings({1}), {0, 0}, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        ClipMark start{-1, -1};
        ClipMark end{-1, -1};
        clip_plan::default_marks(c.list, start, end);
        QVERIFY(start == c.start);
        QVERIFY(end == c.end);
        QCOMPARE(clip_plan::total_frames(c.list, start, end), c.total);
    }
    // A mark outside the recordings or an end before the start: no clip.
    const auto list = recordings({10, 10});
    // The end mark names recording 2, but only recordings 0 and 1 exist.
    QCOMPARE(clip_plan::total_frames(list, ClipMark{0, 5}, ClipMark{2, 0}), int64_t{0});
    QCOMPARE(clip_plan::total_frames(list, ClipMark{-1, 5}, ClipMark{1, 0}), int64_t{0});
    QCOMPARE(clip_plan::total_frames(list, ClipMark{1, 5}, ClipMark{0, 9}), int64_t{0});
    // Frame 10 of a ten-frame recording is past its last frame, index 9.
    QCOMPARE(clip_plan::total_frames(list, ClipMark{0, 9}, ClipMark{1, 10}), int64_t{0});
    // Steps cross recording boundaries and stop at both ends.
    QVERIFY(clip_plan::stepped(list, ClipMark{0, 9}, 1) == (ClipMark{1, 0}));
    QVERIFY(clip_plan::stepped(list, ClipMark{1, 0}, -1) == (ClipMark{0, 9}));
    // Steps clamp at the first and last frames instead of wrapping or failing.
    QVERIFY(clip_plan::stepped(list, ClipMark{0, 0}, -4) == (ClipMark{0, 0}));
    QVERIFY(clip_plan::stepped(list, ClipMark{1, 9}, 8) == (ClipMark{1, 9}));
}

void ClipEditTest::clip_bar_positions_never_divide_by_zero()
{
    // Recordings of 1 and 101 frames: the one-frame recording must not cause a division by its
    // zero frame span.
    const auto list = recordings({1, 101});
    // 400 pixels: two slots of 200.
    QCOMPARE(clip_plan::mark_x(list, ClipMark{0, 0}, 400.0), 0);
    QCOMPARE(clip_plan::mark_x(list, ClipMark{1, 0}, 400.0), 200);
    // Each recording gets an equal slot whatever its length. Frame 50 of 101 in the second slot is
    // 200 + 50*200/100 = 300, and its last frame, 100, reaches 400.
    QCOMPARE(clip_plan::mark_x(list, ClipMark{1, 50}, 400.0), 300);
    QCOMPARE(clip_plan::mark_x(list, ClipMark{1, 100}, 400.0), 400);
    QVERIFY(clip_plan::mark_at(list, 100.0, 400.0) == (ClipMark{0, 0}));
    QVERIFY(clip_plan::mark_at(list, 300.0, 400.0) == (ClipMark{1, 50}));
    // Positions beyond either end clamp to the first or last frame.
    QVERIFY(clip_plan::mark_at(list, 9999.0, 400.0) == (ClipMark{1, 100}));
    QVERIFY(clip_plan::mark_at(list, -50.0, 400.0) == (ClipMark{0, 0}));
    // An item not laid out yet, or no recordings.
    QCOMPARE(clip_plan::mark_x(list, ClipMark{1, 50}, 0.0), 0);
    QVERIFY(clip_plan::mark_at(list, 10.0, 0.0) == (ClipMark{0, 0}));
    QVERIFY(clip_plan::mark_at({}, 10.0, 400.0) == (ClipMark{0, 0}));
}

void ClipEditTest::clip_output_names_and_types_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("third");
    // The type is taken from the extension case-insensitively: h264 gives 1, avi gives 2, anything
    // else gives 0 with .irv. Part 1 has no suffix, later parts get _NN, and the extension is
    // written in lower case.
    QTest::newRow("H264 in capitals") << "/c/pump.H264" << 1 << "/c/pump.h264" << "/c/pump_03.h264";
    QTest::newRow("avi") << "/c/pump.Avi" << 2 << "/c/pump.avi" << "/c/pump_03.avi";
    QTest::newRow("mp4 becomes irv") << "/c/pump.mp4" << 0 << "/c/pump.irv" << "/c/pump_03.irv";
    // The dot in a folder name is not taken as an extension; the name has none, so .irv is
    // appended.
    QTest::newRow("dot in a folder, none in the name") << "/c/v1.avi/pump" << 0 << "/c/v1.avi/pump.irv"
                                                       << "/c/v1.avi/pump_03.irv";
    // Only the last dot of the name starts the extension, so "pump.2024" stays the base.
    QTest::newRow("dots in the name") << "/c/pump.2024.avi" << 2 << "/c/pump.2024.avi" << "/c/pump.2024_03.avi";
}

void ClipEditTest::clip_output_names_and_types()
{
    QFETCH(QString, path);
    QFETCH(int, type);
    QFETCH(QString, first);
    QFETCH(QString, third);
    QCOMPARE(clip_plan::output_type(path), type);
    const QString base = clip_plan::base_path(path);
    QCOMPARE(clip_plan::part_path(base, 1, type), first);
    QCOMPARE(clip_plan::part_path(base, 3, type), third);
}

void ClipEditTest::clip_progress_of_a_one_frame_job()
{
    // Pins the edges: a one-frame job is 0 before its frame and 1 after it, an empty job is 0
    // rather than a division by zero, and 50 of 101 is exactly one half.
    QCOMPARE(clip_plan::progress_fraction(0, 1), 0.0);
    QCOMPARE(clip_plan::progress_fraction(1, 1), 1.0);
    QCOMPARE(clip_plan::progress_fraction(0, 0), 0.0);
    QCOMPARE(clip_plan::progress_fraction(50, 101), 0.5);
    QCOMPARE(clip_plan::progress_fraction(101, 101), 1.0);
    // Pictures 1024 or 768 wide get 1200 frames per part, 640 wide gets 3000.
    QCOMPARE(clip_plan::frames_per_part_for_width(1024), 1200);
    QCOMPARE(clip_plan::frames_per_part_for_width(768), 1200);
    QCOMPARE(clip_plan::frames_per_part_for_width(640), 3000);
}

void ClipEditTest::clip_parts_split_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("per_part");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QVector<int>>("parts");
    // For type 2 the parts hold 1000 frames although per_part is 3000. 2500 frames split 1000,
    // 1000, 500, and 2000 frames give exactly two parts with no empty third.
    QTest::newRow("AVI 2500") << 2 << 3000 << 2500 << 1 << QVector<int>{1000, 1000, 500};
    QTest::newRow("irv 1024 wide 2500") << 0 << 1200 << 2500 << 1 << QVector<int>{1200, 1200, 100};
    QTest::newRow("AVI 2000: no empty third part") << 2 << 3000 << 2000 << 1 << QVector<int>{1000, 1000};
    // Interval 3 over 30 frames takes frames 0, 3, ... 27, ten frames, which fill two parts of 5.
    QTest::newRow("interval 3 samples frames 0, 3, 6 ...") << 0 << 5 << 30 << 3 << QVector<int>{5, 5};
    QTest::newRow("H.264 one part") << 1 << 1200 << 250 << 1 << QVector<int>{250};
}

void ClipEditTest::clip_parts_split()
{
    QFETCH(int, type);
    QFETCH(int, per_part);
    QFETCH(int, frames);
    QFETCH(int, interval);
    QFETCH(QVector<int>, parts);
    auto player = open_player(sample());
    QVERIFY(player != nullptr);
    QTemporaryDir out;
    ClipJob job;
    // The sample again and again, from frame 0 of the first to the last
    // frame the clip needs.
    const int per_recording = static_cast<int>(player->frame_count());
    // Appends copies of the sample until they cover the clip. With the 240-frame sample and 2500
    // frames this is 11 copies, and the end mark is (10, 2499 % 240 = 99): 10*240 + 100 = 2500
    // frames.
    for (int i = 0; i * per_recording < frames; ++i) {
        job.recordings.append(ClipRecording{sample(), "sample.irv", 0, 0, per_recording});
    }
    job.start = ClipMark{0, 0};
    job.end = ClipMark{job.recordings.size() - 1, (frames - 1) % per_recording};
    job.total = clip_plan::total_frames(job.recordings, job.start, job.end);
    QCOMPARE(job.total, int64_t{frames});
    job.interval = interval;
    job.frames_per_part = per_part;
    job.type = type;
    job.base_path = out.filePath("clip");
    auto output = std::make_unique<CountingOutput>(player.get(), type, job.base_path, per_part);
    CountingOutput* counting = output.get();
    ThreadClipVideo thread(job, player.get(), std::move(output));
    // A zero pause between frames keeps the large cases fast.
    thread.set_frame_pause_ms(0);
    QSignalSpy finished(&thread, &ThreadClipVideo::sig_finished);
    thread.start();
    QVERIFY(finished.wait(120000));
    // The first argument of sig_finished is the job's success; the failure tests below expect
    // false.
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(thread.frames_done(), int64_t{frames});
    QCOMPARE(counting->per_part, parts);
    QStringList names;
    // The folder must hold exactly the expected part files, so CountingOutput really opens and
    // finishes each part even though it writes no frames.
    for (int i = 1; i <= parts.size(); ++i) names << QFileInfo(clip_plan::part_path(job.base_path, i, type)).fileName();
    QCOMPARE(files_in(out.path()), names);
}

void ClipEditTest::clip_editor_keeps_recordings_per_camera()
{
    auto player = open_player(sample());
    QVERIFY(player != nullptr);
    WndVideoEdit edit;
    edit.setSize(QSizeF(480, 40));
    player->set_video_edit_wnd(&edit);
    const QString key = player->device_key();
    // A device key is the camera followed by ";" and the picture size; the sample's is 160x120.
    QVERIFY(key.endsWith(";160x120"));
    // Without a device chosen the editor learns recordings but shows none.
    QVERIFY(player->open_file(m_one));
    QVERIFY(player->open_file(sample()));
    // Both recordings are learnt, but none is shown until update_edit_area picks a camera.
    QVERIFY(edit.recordings().isEmpty());
    ClipRecording other{"/x/other.irv", "other.irv", 5, 6, 10};
    edit.add_recording("camera-b-1;640x480", other);
    const QJsonArray devices = edit.get_device_list();
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices.at(1).toObject().value("strDeviceName").toString(), QString("camera-b-1"));
    // The camera the player has not yet shown is listed but not chosen.
    QCOMPARE(devices.at(0).toObject().value("bDeviceChoice").toBool(), false);
    // A second camera of the same name reads apart from the first.
    ClipRecording wide{"/x/wide.irv", "wide.irv", 7, 8, 10};
    edit.add_recording("camera-b-1;320x256", wide);
    QStringList names;
    for (const QJsonValue& device : edit.get_device_list()) names << device.toObject().value("strDeviceName").toString();
    QCOMPARE(names.size(), 3);
    QCOMPARE(names.removeDuplicates(), 0);
    // Two cameras with one name are told apart by their picture size.
    QVERIFY(names.contains("camera-b-1 (320 x 256)"));

    // The player stands on the sample: its camera becomes the one shown.
    QVERIFY(player->seek_frame(42));
    QVERIFY(edit.update_edit_area());
    // Both learnt recordings belong to the sample's camera, the one-frame file and the sample
    // itself.
    QCOMPARE(edit.recordings().size(), 2);
    QCOMPARE(edit.get_device_list().at(0).toObject().value("bDeviceChoice").toBool(), true);
    const int sample_index = edit.recordings().at(0).path == sample() ? 0 : 1;
    QCOMPARE(edit.current_mark().video, sample_index);
    QCOMPARE(edit.get_cur_video_frame(), 42);
    // 240 sample frames plus the 1 of the one-frame recording.
    QCOMPARE(edit.get_all_video_frame(), 241);
    QCOMPARE(edit.get_video_resolution(), QString("160 x 120"));
    QCOMPARE(edit.get_clip_simple_video_max_frame(), 3000);
    // Opening a recording again adds nothing.
    QVERIFY(player->open_file(sample()));
    QCOMPARE(edit.recordings().size(), 2);
    // Out-of-range getters.
    QCOMPARE(edit.get_cur_video_total_frame(), edit.recordings().at(sample_index).frames);
    // Only three devices exist (indices 0 to 2), so index 3 is refused.
    QVERIFY(!edit.check_device_index(3));
    // The other camera's recording is gone from disk: the editor still
    // shows its entry, the player keeps its recording.
    m_guard.expect(QRegularExpression("recording refused"));
    m_guard.expect(QRegularExpression("recording not opened for the clip editor"));
    QVERIFY(edit.check_device_index(2));
    QCOMPARE(player->get_file_path(), sample());
    QCOMPARE(edit.recordings().size(), 1);
    QCOMPARE(edit.recordings().at(0).path, QString("/x/other.irv"));
    QCOMPARE(edit.get_start_video_file_name(), QString("other.irv"));
    // The size told is the chosen camera's, not the one the player shows.
    QCOMPARE(edit.get_video_resolution(), QString("640 x 480"));
    QCOMPARE(edit.get_end_video_total_frame(), 10);
    QVERIFY(edit.get_clip_video_total_frame() > 0);
    // The clip editor goes before the player: the player lets it go.
    player->set_video_edit_wnd(nullptr);
}

void ClipEditTest::clip_editor_mark_buttons_refuse_crossing_marks()
{
    EditorOn on(sample(), 480);
    QVERIFY(on.opened);
    IRPlayer* player = on.player.get();
    WndVideoEdit& edit = on.edit;
    // The default marks on the 240-frame sample are a third (80) and two thirds (160) of it,
    // inclusive: 81 frames.
    QVERIFY(edit.start_mark() == (ClipMark{0, 80}));
    QVERIFY(edit.end_mark() == (ClipMark{0, 160}));
    QCOMPARE(edit.get_clip_video_total_frame(), 81);
    QSignalSpy cur(&edit, &WndVideoEdit::sig_cur_frame_changed);
    QSignalSpy start(&edit, &WndVideoEdit::sig_start_clip_frame_changed);
    QSignalSpy end(&edit, &WndVideoEdit::sig_end_clip_frame_changed);

    // The current frame after the end cannot start the clip, nor one
    // before the start end it.
    edit.set_current(ClipMark{0, 200});
    QCOMPARE(player->current_frame(), 200u);
    // Frame 200 is after the end at 160, so it cannot become the start; it can become the end.
    QVERIFY(!edit.set_clip_start_frame());
    QVERIFY(edit.set_clip_end_frame());
    QVERIFY(edit.end_mark() == (ClipMark{0, 200}));
    edit.set_current(ClipMark{0, 10});
    QVERIFY(!edit.set_clip_end_frame());
    QVERIFY(edit.set_clip_start_frame());
    // From 10 to 200 inclusive is 191 frames.
    QCOMPARE(edit.get_clip_video_total_frame(), 191);
    // The end dragged before the start lands just after it.
    edit.set_end_mark(ClipMark{0, 3});
    // The end is moved to the frame after the start, 10 + 1, and the player moves with it.
    QVERIFY(edit.end_mark() == (ClipMark{0, 11}));
    QCOMPARE(player->current_frame(), 11u);
    QVERIFY(edit.increase_clip_end_frame(-5));
    // A step of -5 would end at 6, before the start, so the end stays at 11 and the call still
    // succeeds.
    QVERIFY(edit.end_mark() == (ClipMark{0, 11}));
    QVERIFY(edit.increase_clip_start_frame(-20));
    // A step of -20 from 10 clamps at frame 0.
    QVERIFY(edit.start_mark() == (ClipMark{0, 0}));
    QCOMPARE(start.count(), 2);
    QCOMPARE(end.count(), 3);
    QVERIFY(cur.count() >= 5);
    // Marks on the bar: 480 pixels, 240 frames.
    QCOMPARE(edit.mark_position(1), 0);
    // The bar maps frames 0 to 239 onto 480 pixels, so frame 11 sits at 11*480/239.
    QCOMPARE(edit.mark_position(2), int(11 * 480.0 / 239));
    edit.set_clip_interval(40);
    // The interval is clamped to the range 1 to 15.
    QCOMPARE(edit.get_clip_interval(), 15);
    edit.set_clip_interval(0);
    QCOMPARE(edit.get_clip_interval(), 1);
}

void ClipEditTest::clip_cut_from_the_sample_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("irv") << "cut.irv";
    QTest::newRow("avi") << "cut.avi";
    QTest::newRow("h264") << "cut.H264";
}

void ClipEditTest::clip_cut_from_the_sample()
{
    QFETCH(QString, name);
    EditorOn on(sample(), 480);
    QVERIFY(on.opened);
    IRPlayer* player = on.player.get();
    WndVideoEdit& edit = on.edit;
    // Frames 100 to 119 inclusive, 20 frames.
    edit.set_current(ClipMark{0, 100});
    QVERIFY(edit.set_clip_start_frame());
    edit.set_current(ClipMark{0, 119});
    QVERIFY(edit.set_clip_end_frame());
    QCOMPARE(edit.get_clip_video_total_frame(), 20);
    // The user's place, which the player shows again after the cut.
    edit.set_current(ClipMark{0, 200});

    QTemporaryDir out;
    WndVideoEditProgress progress;
    progress.set_frame_pause_ms(0);
    QSignalSpy ok(&progress, &WndVideoEditProgress::sig_record_ok);
    QSignalSpy err(&progress, &WndVideoEditProgress::sig_record_err);
    QSignalSpy shown(player, &IRPlayer::sig_update_ctrl_with_frame);
    // Handed over as a file URL; other tests pass plain paths, so both forms are accepted.
    const QString url = QUrl::fromLocalFile(out.filePath(name)).toString();
    QVERIFY(progress.set_video_clip_info(&edit, url));
    QVERIFY(ok.wait(60000));
    QCOMPARE(err.count(), 0);
    QCOMPARE(progress.frames_done(), int64_t{20});
    // The player walks through the clip from its first to its last frame, then shows the user's
    // place again.
    QCOMPARE(shown.first().at(0).toInt(), 100);
    QCOMPARE(shown.at(shown.size() - 2).at(0).toInt(), 119);
    QCOMPARE(shown.last().at(0).toInt(), 200);
    QCOMPARE(player->current_frame(), 200u);
    // An H264 name is written with a lower-case .h264 extension, so the expected name comes from
    // part_path, not from name.
    const QString written = clip_plan::part_path(out.filePath("cut"), 1, clip_plan::output_type(name));
    QCOMPARE(files_in(out.path()), QStringList{QFileInfo(written).fileName()});
    QVERIFY(QFileInfo(written).size() > 0);
    if (name.endsWith(".irv")) QCOMPARE(frames_of(written), 20u);
    // More than 20 frames of 160 x 120 pixels at four bytes each, 1,536,000 bytes.
    if (name.endsWith(".avi")) QVERIFY(QFileInfo(written).size() > 20 * 160 * 120 * 4);
}

void ClipEditTest::clip_of_a_one_frame_recording()
{
    EditorOn on(m_one, 300);
    QVERIFY(on.opened);
    WndVideoEdit& edit = on.edit;
    QVERIFY(edit.start_mark() == (ClipMark{0, 0}));
    QVERIFY(edit.end_mark() == (ClipMark{0, 0}));
    QCOMPARE(edit.get_clip_video_total_frame(), 1);
    // The step succeeds, but the only frame is also the last, so the end stays at (0,0).
    QVERIFY(edit.increase_clip_end_frame(1));
    QVERIFY(edit.end_mark() == (ClipMark{0, 0}));
    // The single frame maps to 0 without dividing by a zero frame span.
    QCOMPARE(edit.mark_position(2), 0);

    QTemporaryDir out;
    WndVideoEditProgress progress;
    progress.setSize(QSizeF(480, 80));
    progress.set_frame_pause_ms(0);
    QSignalSpy ok(&progress, &WndVideoEditProgress::sig_record_ok);
    QVERIFY(progress.set_video_clip_info(&edit, out.filePath("single.irv")));
    QVERIFY(ok.wait(30000));
    QCOMPARE(frames_of(out.filePath("single.irv")), 1u);
    // The finished one-frame job paints as done.
    QImage image(480, 80, QImage::Format_ARGB32);
    QPainter painter(&image);
    progress.paint(&painter);
    painter.end();
    // One pixel near the left and one near the right bottom corner both carry the fill colour, so
    // the bar spans the whole width.
    QCOMPARE(QColor(image.pixel(20, 40)), QColor(0, 122, 204));
    QCOMPARE(QColor(image.pixel(460, 75)), QColor(0, 122, 204));
}

void ClipEditTest::clip_cancelled_midway_leaves_no_file()
{
    EditorOn on(sample(), 480);
    QVERIFY(on.opened);
    WndVideoEdit& edit = on.edit;
    // The whole 240-frame sample, with the user's place at 230.
    edit.set_start_mark(ClipMark{0, 0});
    edit.set_end_mark(ClipMark{0, 239});
    edit.set_current(ClipMark{0, 230});
    QTemporaryDir out;
    WndVideoEditProgress progress;
    progress.set_frame_pause_ms(0);
    QSignalSpy ok(&progress, &WndVideoEditProgress::sig_record_ok);
    QSignalSpy err(&progress, &WndVideoEditProgress::sig_record_err);
    QSignalSpy stopped(&progress, &WndVideoEditProgress::sig_record_stopped);
    QVERIFY(progress.set_video_clip_info(&edit, out.filePath("cancel.avi")));
    QTRY_VERIFY(progress.frames_done() >= 20);
    // Parts already exist on disk before the stop, so the empty folder afterwards shows they were
    // removed.
    QVERIFY(!files_in(out.path()).isEmpty());
    progress.cancel_clip();
    // The stop is told once the worker ended: it says how far the job got;
    // neither success nor failure is reported for it.
    QTRY_COMPARE(stopped.count(), 1);
    QVERIFY(!progress.is_running());
    QVERIFY(progress.frames_done() < 240);
    QCOMPARE(files_in(out.path()), QStringList());
    QVERIFY(stopped[0][0].toLongLong() >= 20 && stopped[0][0].toLongLong() < 240);
    // The second argument is the job's total, 240.
    QCOMPARE(stopped[0][1].toLongLong(), 240LL);
    // The player is back where the user left it.
    QCOMPARE(on.player->current_frame(), 230u);
    // A second stop after the job ended reports nothing more.
    progress.cancel_clip();
    QCoreApplication::processEvents();
    QCOMPARE(ok.count() + err.count(), 0);
    QCOMPARE(stopped.count(), 1);
}

// Stop and a new start in one go, before the stopped worker's end reached
// this thread: the player still goes back to where the user left it, not to
// where the stopped job had moved it.
void ClipEditTest::clip_started_again_right_after_a_stop_keeps_the_place()
{
    EditorOn on(sample(), 480);
    QVERIFY(on.opened);
    on.edit.set_start_mark(ClipMark{0, 0});
    on.edit.set_end_mark(ClipMark{0, 239});
    on.edit.set_current(ClipMark{0, 230});
    QTemporaryDir out;
    WndVideoEditProgress progress;
    progress.set_frame_pause_ms(0);
    QSignalSpy ok(&progress, &WndVideoEditProgress::sig_record_ok);
    QVERIFY(progress.set_video_clip_info(&on.edit, out.filePath("first.irv")));
    QTRY_VERIFY(progress.frames_done() >= 20);
    progress.cancel_clip();
    // The second job, frames 0 to 9, starts before the stopped worker's end has been handled on
    // this thread.
    on.edit.set_end_mark(ClipMark{0, 9});
    QVERIFY(progress.set_video_clip_info(&on.edit, out.filePath("second.irv")));
    QTRY_COMPARE_WITH_TIMEOUT(ok.count(), 1, 30000);
    QTRY_VERIFY(!progress.is_running());
    // Frame 230 is the user's place saved before the first job, not where the stopped job left the
    // player.
    QCOMPARE(on.player->current_frame(), 230u);
}

// Stop pressed while the last frames are being saved: the save finishes
// and is reported as such, never as a stop that kept no file.
void ClipEditTest::clip_stopped_during_its_save_is_saved()
{
    EditorOn on(sample(), 480);
    QVERIFY(on.opened);
    on.edit.set_start_mark(ClipMark{0, 0});
    on.edit.set_end_mark(ClipMark{0, 9});
    WndVideoEditProgress progress;
    progress.set_frame_pause_ms(0);
    QSignalSpy ended(&progress, &WndVideoEditProgress::sig_record_ok);
    QSignalSpy failed(&progress, &WndVideoEditProgress::sig_record_err);
    QSignalSpy stopped(&progress, &WndVideoEditProgress::sig_record_stopped);
    QTemporaryDir out;
    QVERIFY(progress.set_video_clip_info(&on.edit, out.filePath("late.irv")));
    // First waits for the free-space check to finish, so the job itself is running.
    QTRY_VERIFY(!progress.is_checking());
    QTRY_VERIFY_WITH_TIMEOUT(progress.frames_done() == 10 || !progress.is_running(), 30000);
    // The worker needs no event of this thread to begin its save, nor to
    // finish it; its end is handled on this thread, so the stop comes
    // before that.
    QDeadlineTimer deadline(30000);
    // The loop processes no events, so the worker's end cannot be handled here before the stop is
    // pressed.
    while (!progress.is_saving() && !deadline.hasExpired()) {
        QThread::yieldCurrentThread();
    }
    QVERIFY(progress.is_saving());
    progress.cancel_clip();
    QTRY_COMPARE(ended.count(), 1);
    QTRY_VERIFY(!progress.is_running());
    QCOMPARE(failed.count() + stopped.count(), 0);
    // Only the finished file remains, holding all ten frames.
    QCOMPARE(files_in(out.path()), QStringList{"late.irv"});
    QCOMPARE(frames_of(out.filePath("late.irv")), 10u);
}

void ClipEditTest::clip_window_closed_midway_leaves_no_file_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("avi") << "closed.avi";
    QTest::newRow("irv") << "closed.irv";
}

// The window goes while its job runs: it does not wait for the worker,
// which ends by itself and removes its parts.
void ClipEditTest::clip_window_closed_midway_leaves_no_file()
{
    QFETCH(QString, name);
    EditorOn on(sample(), 480);
    QVERIFY(on.opened);
    on.edit.set_start_mark(ClipMark{0, 0});
    on.edit.set_end_mark(ClipMark{0, 239});
    QTemporaryDir out;
    auto progress = std::make_unique<WndVideoEditProgress>();
    progress->set_frame_pause_ms(0);
    QVERIFY(progress->set_video_clip_info(&on.edit, out.filePath(name)));
    QTRY_VERIFY(progress->frames_done() >= 20);
    QVERIFY(!files_in(out.path()).isEmpty());
    // Destroys the window while its worker still runs.
    progress.reset();
    // The worker's teardown runs out of the window; the parts vanish only after it has finished.
    QTRY_COMPARE(device_teardowns::pending(), 0);
    QTRY_COMPARE(files_in(out.path()), QStringList());
}

// The four ways a start held up by a slow disk can end; declared as a metatype so it can be a data
// column.
enum class HeldStart { Answered, NeverAnswered, Stopped, Closed };
Q_DECLARE_METATYPE(HeldStart)

void ClipEditTest::clip_start_waits_for_a_held_disk_data()
{
    QTest::addColumn<HeldStart>("how");
    QTest::newRow("disk answers") << HeldStart::Answered;
    QTest::newRow("disk never answers") << HeldStart::NeverAnswered;
    QTest::newRow("stopped meanwhile") << HeldStart::Stopped;
    QTest::newRow("window closed meanwhile") << HeldStart::Closed;
}

// An .irv clip asks its folder's free space off the GUI thread: while the
// disk is held the events go on, no second clip starts, and the answer
// starts the clip, or the refusal comes after a bounded time; a job stopped
// or a window closed meanwhile drops the answer.
void ClipEditTest::clip_start_waits_for_a_held_disk()
{
    QFETCH(HeldStart, how);
    EditorOn on(sample(), 480);
    QVERIFY(on.opened);
    on.edit.set_start_mark(ClipMark{0, 0});
    on.edit.set_end_mark(ClipMark{0, 9});
    QTemporaryDir out;
    const roadtest::DiskOfTheTest disk;
    // Reset, so the final check counts only the free-space checks this case made on the GUI
    // thread.
    roadtest::HeldDisk::checks_on_gui = 0;
    roadtest::HeldDisk::hold(out.path());
    auto progress = std::make_unique<WndVideoEditProgress>();
    progress->set_frame_pause_ms(0);
    QSignalSpy ok(progress.get(), &WndVideoEditProgress::sig_record_ok);
    QSignalSpy refused(progress.get(), &WndVideoEditProgress::sig_record_refused);
    QSignalSpy stopped(progress.get(), &WndVideoEditProgress::sig_record_stopped);
    QVERIFY(progress->set_video_clip_info(&on.edit, out.filePath("held.irv")));
    // Exactly one free-space question is waiting on the held disk.
    QTRY_COMPARE(roadtest::HeldDisk::waiting(), 1);
    QTimer turned;
    QSignalSpy ticks(&turned, &QTimer::timeout);
    turned.start(0);
    // A zero-interval timer firing shows the GUI event loop keeps turning while the disk is held.
    QVERIFY(ticks.wait());
    QVERIFY(progress->is_checking() && !progress->is_running());
    m_guard.expect(QRegularExpression("another one waits"));
    // A second clip is refused while the first still waits for its answer.
    QVERIFY(!progress->set_video_clip_info(&on.edit, out.filePath("second.irv")));

    switch (how) {
    case HeldStart::Answered:
        roadtest::HeldDisk::release();
        QVERIFY(ok.wait(60000));
        QCOMPARE(files_in(out.path()), QStringList{"held.irv"});
        break;
    case HeldStart::NeverAnswered:
        m_guard.expect(QRegularExpression("no answer from the disk"));
        QVERIFY(refused.wait(60000));
        // The refusal names the output's folder; -1 stands for a free space the disk never told.
        QCOMPARE(progress->get_refusal(), space_refusal(QFileInfo(out.filePath("held")).absolutePath(), -1, 0));
        break;
    case HeldStart::Stopped:
        progress->cancel_clip();
        // The stop is reported at once, before the call returns, with no frames done.
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stopped.at(0).at(0).toLongLong(), 0LL);
        break;
    case HeldStart::Closed:
        progress.reset();
        break;
    }
    // A late answer starts nothing.
    roadtest::HeldDisk::release();
    QTRY_COMPARE(roadtest::HeldDisk::waiting(), 0);
    // Lets a late answer, if it were delivered, reach this thread before the checks below.
    QTest::qWait(0);
    if (how != HeldStart::Answered) {
        // In the Closed case the window is gone, so only the folder can be checked.
        QVERIFY(progress == nullptr || (!progress->is_running() && ok.isEmpty()));
        QCOMPARE(files_in(out.path()), QStringList());
    }
    // No free-space check ran on the GUI thread in any case.
    QCOMPARE(roadtest::HeldDisk::checks_on_gui.load(), 0);
}

void ClipEditTest::clip_write_failure_ends_with_record_err()
{
    EditorOn on(sample(), 480);
    QVERIFY(on.opened);
    WndVideoEdit& edit = on.edit;
    QTemporaryDir out;
    // An existing file of the same name is the user's: it stays as it was.
    QFile existing(out.filePath("fail.avi"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    FailingProgress progress;
    progress.set_frame_pause_ms(0);
    QSignalSpy ok(&progress, &WndVideoEditProgress::sig_record_ok);
    QSignalSpy err(&progress, &WndVideoEditProgress::sig_record_err);
    // Failing writes are retried; the job gives up after 20 attempts and reports the error.
    m_guard.expect(QRegularExpression("not written after 20 attempts"));
    m_guard.expect(QRegularExpression("sig_record_err"));
    QVERIFY(progress.set_video_clip_info(&edit, out.filePath("fail.avi")));
    QVERIFY(err.wait(30000));
    QCOMPARE(ok.count(), 0);
    // The default good = 3 of FailingProgress: three frames were written before the writes began
    // to fail.
    QCOMPARE(progress.frames_done(), int64_t{3});
    QCOMPARE(files_in(out.path()), QStringList{"fail.avi"});
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep me"));
}

void ClipEditTest::clip_later_part_failure_ends_with_record_err()
{
    auto player = open_player(sample());
    QVERIFY(player != nullptr);
    QTemporaryDir out;
    const QString folder = out.filePath("parts");
    QVERIFY(QDir().mkpath(folder));
    ClipJob job;
    job.recordings.append(ClipRecording{sample(), "sample.irv", 0, 0, 240});
    job.start = ClipMark{0, 0};
    // Twelve frames at five per part would make parts of 5, 5 and 2.
    job.end = ClipMark{0, 11};
    job.total = 12;
    job.frames_per_part = 5;
    job.type = clip_plan::kIrv;
    job.base_path = folder + "/clip";
    // Five good frames fill the first part, then the folder is removed and writes pretend to
    // succeed, so the job fails when it opens part two.
    ThreadClipVideo thread(job, player.get(), std::make_unique<FailingOutput>(player.get(), job.type, job.base_path, 5, 5, true));
    thread.set_frame_pause_ms(0);
    QSignalSpy finished(&thread, &ThreadClipVideo::sig_finished);
    m_guard.expect(QRegularExpression("clip part not opened"));
    m_guard.expect(QRegularExpression("sig_record_err"));
    thread.start();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    // Exactly the first part's five frames were done.
    QCOMPARE(thread.frames_done(), int64_t{5});
}

void ClipEditTest::clip_into_a_place_that_cannot_be_written_names_why_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("on_proc");
    QTest::newRow("avi") << "clip.avi" << false;
    QTest::newRow("h264") << "clip.h264" << false;
    // A volume that takes no file: the temporary file's own failure.
    QTest::newRow("avi on a volume without files") << "clip.avi" << true;
}

// The failure names the place and the system's reason, and leaves nothing.
void ClipEditTest::clip_into_a_place_that_cannot_be_written_names_why()
{
    QFETCH(QString, name);
    QFETCH(bool, on_proc);
    EditorOn on(sample(), 480);
    QVERIFY(on.opened);
    on.edit.set_start_mark(ClipMark{0, 0});
    on.edit.set_end_mark(ClipMark{0, 9});
    QTemporaryDir out;
    // A file where the folder should be (no permission lets root past it).
    const QString blocker = out.filePath("not a folder");
    QVERIFY(QFile(blocker).open(QIODevice::WriteOnly));
    const QString target = on_proc ? "/proc/" + name : blocker + "/" + name;
    WndVideoEditProgress progress;
    progress.set_frame_pause_ms(0);
    QSignalSpy err(&progress, &WndVideoEditProgress::sig_record_err);
    m_guard.expect(QRegularExpression("clip part not opened"));
    m_guard.expect(QRegularExpression(on_proc ? "sig_record_err.*/proc/clip.avi: " : "sig_record_err.*not a folder: "));
    QVERIFY(progress.set_video_clip_info(&on.edit, target));
    QVERIFY(err.wait(30000));
    // The failure names the path that failed and the system's text for its errno: the target
    // itself under /proc, or the blocking file otherwise.
    QCOMPARE(progress.get_failure(), on_proc ? target + ": " + system_reason::of_error(ENOENT)
                                             : blocker + ": " + system_reason::of_error(ENOTDIR));
    // Only the blocking file remains; the failed job left nothing.
    QCOMPARE(files_in(out.path()), QStringList{"not a folder"});
}

void ClipEditTest::clip_refused_without_frames_or_marks()
{
    auto player = open_player(sample());
    QVERIFY(player != nullptr);
    WndVideoEditProgress progress;
    m_guard.expect(QRegularExpression("clip refused"));
    // With no editor there is nothing to cut.
    QVERIFY(!progress.set_video_clip_info(nullptr, "/tmp/x.irv"));
    // An editor that never saw a recording has no clip.
    WndVideoEdit edit;
    player->set_video_edit_wnd(&edit);
    m_guard.expect(QRegularExpression("clip refused"));
    QVERIFY(!progress.set_video_clip_info(&edit, m_dir.filePath("none.irv")));
    // A refused start creates no output file.
    QVERIFY(!QFile::exists(m_dir.filePath("none.irv")));
    player->set_video_edit_wnd(nullptr);
}

void ClipEditTest::clip_output_paths_count_the_parts()
{
    ClipJob job;
    job.base_path = "/c/pump";
    job.type = clip_plan::kAvi;
    job.total = 2500;
    // 2500 AVI frames in parts of 1000 give three parts, numbered as part_path numbers them.
    QCOMPARE(clip_plan::output_paths(job), QStringList({"/c/pump.avi", "/c/pump_02.avi", "/c/pump_03.avi"}));
    job.interval = 3;  // 834 frames written
    // With interval 3, ceil(2500/3) = 834 frames are written, which fit into one part.
    QCOMPARE(clip_plan::output_paths(job), QStringList{"/c/pump.avi"});
    job.type = clip_plan::kIrv;
    job.interval = 1;
    job.total = 1201;
    job.frames_per_part = 1200;
    // One frame over 1200 needs a second part.
    QCOMPARE(clip_plan::output_paths(job), QStringList({"/c/pump.irv", "/c/pump_02.irv"}));
}

void ClipEditTest::clip_refused_onto_its_recordings()
{
    // Two recordings of one camera; the clip is cut from the second.
    QTemporaryDir dir;
    const QString first = dir.filePath("rec.irv");
    const QString second = dir.filePath("rec_02.irv");
    QVERIFY(write_recording(first, 30));
    QVERIFY(write_recording(second, 30));
    QFile source(second);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    source.close();
    EditorOn on(first, 480);
    QVERIFY(on.opened);
    QVERIFY(on.player->open_file(second) && on.edit.update_edit_area());
    // 30 frames in each recording, now both in the editor.
    QCOMPARE(on.edit.get_all_video_frame(), 60);
    const QStringList before = files_in(dir.path());
    // Each target names a recording of the clip: the path itself, its file URL, a path through
    // "x/..", the upper-case extension (written as lower-case .irv, which is the recording) and
    // the first recording.
    const QStringList targets{second, QUrl::fromLocalFile(second).toString(), dir.filePath("x/../rec_02.irv"),
                              dir.filePath("rec_02.IRV"), first};
    for (const QString& target : targets) {
        WndVideoEditProgress progress;
        QSignalSpy refused(&progress, &WndVideoEditProgress::sig_record_refused);
        m_guard.expect(QRegularExpression("clip refused"));
        // The start is accepted; the refusal arrives later through sig_record_refused.
        QVERIFY2(progress.set_video_clip_info(&on.edit, target), qPrintable(target));
        QVERIFY2(refused.wait(30000), qPrintable(target));
        QVERIFY(!progress.get_refusal().isEmpty());
        QVERIFY(!progress.is_running());
    }
    // Neither recording was touched: the folder and the second recording's bytes are as before.
    QCOMPARE(files_in(dir.path()), before);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(source.readAll(), bytes);
}

void ClipEditTest::clip_refused_when_it_does_not_fit_data()
{
    QTest::addColumn<bool>("known");
    QTest::newRow("a tenth free") << true;
    QTest::newRow("free space unknown") << false;
}

void ClipEditTest::clip_refused_when_it_does_not_fit()
{
    QFETCH(bool, known);
    // The default marks take a third of the recording; a tenth is free.
    QTemporaryDir dir;
    const QString source = dir.filePath("rec.irv");
    QVERIFY(write_recording(source, 30));
    EditorOn on(source, 480);
    QVERIFY(on.opened);
    const QStringList before = files_in(dir.path());
    // The free space reported is a tenth of the source's size, or -1 when the volume does not tell
    // it.
    roadtest::StandInDisk disk(known ? QFileInfo(source).size() / 10 : -1);
    WndVideoEditProgress progress;
    QSignalSpy refused(&progress, &WndVideoEditProgress::sig_record_refused);
    m_guard.expect(QRegularExpression(known ? "do not fit" : "is unknown"));
    QVERIFY(progress.set_video_clip_info(&on.edit, dir.filePath("cut.irv")));
    QVERIFY(refused.wait(30000));
    if (known) {
        // With a known free space the refusal is the plain no-room message for the target.
        QCOMPARE(progress.get_refusal(), no_room_message(dir.filePath("cut.irv")));
    } else {
        // Not "no room": the volume does not tell its free space.
        QCOMPARE(progress.get_refusal(), space_refusal(QFileInfo(dir.filePath("cut.irv")).absolutePath(), -1, 1));
    }
    QVERIFY(!progress.is_running());
    QCOMPARE(files_in(dir.path()), before);
}

void ClipEditTest::clip_frame_time_font_is_installed()
{
    // The font the program installs for the frame time must have a family name.
    const QString family = cjk_font_family();
    QVERIFY(!family.isEmpty());
    const QStringList cjk = QFontDatabase().families(QFontDatabase::SimplifiedChinese);
    // If the system lists Simplified Chinese families at all, the installed one must be among
    // them.
    QVERIFY(cjk.isEmpty() || cjk.contains(family));
    // Drawing the frame time with it raises no font warning (the guard).
    auto player = open_player(sample());
    QVERIFY(player != nullptr);
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QVERIFY(player->draw_frame_time(&painter, image.height()));
    painter.end();
    // Checks one pixel of the drawn frame time near the bottom-left corner, 27 rows up from the
    // bottom edge.
    QCOMPARE(QColor(image.pixel(6, 120 - 27)), QColor(5, 5, 5));
}

// QTEST_MAIN builds the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ClipEditTest)
#include "clip_edit_test.moc"
