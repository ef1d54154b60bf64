// Live recordings against a simulated camera on loopback when things go
// wrong under them: the camera comes back at another picture size or rate,
// the drive fills or goes, or Record comes right after a stall. Each row
// checks what the camera source tells the window (a message, the end of
// the run, whether the run is called saved) and that every file left plays
// whole: AVI chunks of the size and in the number its header states, an
// H.264 stream that decodes to pictures of one size at the rate its SPS
// states, a frame recording the player opens.
#include "camera_sim.h"
#include "failing_writes.h"
#include "live_camera.h"
#include "message_guard.h"
#include "recording_log.h"
#include "reelplay.h"
#include "shell/data_config.h"
#include "sources/device_teardowns.h"
#include "sources/ir_net_device.h"
#include "sources/rate_meter.h"
#include "sources/record_file.h"
#include "sources/record_settings.h"
#include "sources/thread_recorder.h"
#include "sps_timing.h"
#include "stream_tools.h"
#include "test_folders.h"
#include "thermframe.h"
#include "video_bytes.h"
#include "wirereel.h"

#include <QDirIterator>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

QStringList files_under(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    // Names hold the second a file was opened; "-2", "-3"... within one.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return files;
}

uint32_t u32_at(const QByteArray& data, int at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | uint8_t(data[at + i]);
    }
    return value;
}

// What a played file holds.
struct Played {
    int width = 0;
    int height = 0;
    int frames = 0;
    double fps = 0.0;
    // A frame recording's lens and measuring range (-1: none).
    int lens = -1;
    int range = -1;
};

// An AVI file: every chunk of the movie list is a picture of the header's
// size, and there are as many as the header counts.
bool play_avi(const QString& path, Played* played, QString* why)
{
    const QByteArray file = read_all(path);
    if (!file.startsWith("RIFF") || file.size() < 2048) {
        *why = "no AVI header";
        return false;
    }
    played->width = int(u32_at(file, 64));
    played->height = std::abs(int32_t(u32_at(file, 68)));
    const uint32_t usec = u32_at(file, 32);
    played->fps = usec == 0 ? 0.0 : 1e6 / usec;
    const int declared = int(u32_at(file, 48));
    const qint64 picture = qint64(played->width) * played->height * 4;
    qint64 at = 2048;
    while (at + 8 <= file.size() && file.mid(int(at), 4) == "00db") {
        if (u32_at(file, int(at) + 4) != picture) {
            *why = QString("chunk %1 holds %2 bytes, not %3").arg(played->frames).arg(u32_at(file, int(at) + 4)).arg(picture);
            return false;
        }
        ++played->frames;
        at += 8 + picture;
    }
    if (played->frames != declared || played->frames == 0) {
        *why = QString("%1 chunks, %2 declared").arg(played->frames).arg(declared);
        return false;
    }
    return true;
}

bool play_h264(const QString& path, Played* played, QString* why)
{
    const std::string bytes = read_all(path).toStdString();
    std::vector<clipenc_test::Picture> pictures;
    if (!clipenc_test::decode_stream(bytes, &pictures) || pictures.empty()) {
        *why = "does not decode";
        return false;
    }
    for (const clipenc_test::Picture& picture : pictures) {
        if (picture.width != pictures[0].width || picture.height != pictures[0].height) {
            *why = "pictures of two sizes";
            return false;
        }
    }
    played->width = pictures[0].width;
    played->height = pictures[0].height;
    played->frames = int(pictures.size());
    for (const clipenc_test::NalUnit& nal : clipenc_test::nal_units(bytes)) {
        if (nal.type == 7 && !clipenc::detail::sps_frame_rate(reinterpret_cast<const uint8_t*>(nal.bytes.data()),
                                                               nal.bytes.size(), &played->fps)) {
            *why = "no rate in the SPS";
            return false;
        }
    }
    return true;
}

bool play_irv(const QString& path, Played* played, QString* why)
{
    void* player = nullptr;
    if (!reelplay_init(player)) {
        return false;
    }
    uint32_t frames = 0;
    void* doc = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    const bool ok = reelplay_load_file_w(player, path.toStdWString()) && reelplay_get_total_frames(player, frames) &&
                    frames > 0 && reelplay_get_ir_data(player, doc) &&
                    thermframe_get_show_resolution(doc, width, height);
    tagLenInfo lens{};
    if (ok && thermframe_get_cur_len_range_info(doc, &lens) && lens.range_count > 0) {
        played->lens = lens.len_type;
        played->range = lens.ranges[0].meas_range;
    }
    reelplay_uninit(player);
    played->frames = int(frames);
    played->width = width;
    played->height = height;
    if (!ok) {
        *why = "the player does not open it";
    }
    return ok;
}

bool play(int type, const QString& path, Played* played, QString* why)
{
    switch (type) {
    case RecordSettings::Avi:
        return play_avi(path, played, why);
    case RecordSettings::H264:
        return play_h264(path, played, why);
    default:
        return play_irv(path, played, why);
    }
}

// The camera goes away and comes back at `width` x `height` and `fps` under
// the same address, and the stream reconnects as the window's reconnection
// does.
bool restart_camera(roadtest::LiveCamera& camera, int width, int height, double fps)
{
    const std::string address = camera.sim.address();
    camera.sim.stop();
    camsim::CamsimOptions options;
    options.address = address;
    options.source = "pattern";
    options.width = width;
    options.height = height;
    options.fps = fps;
    std::string error;
    if (!camera.sim.start(options, &error)) {
        qWarning("camsim: %s", error.c_str());
        return false;
    }
    void* stream = camera.device->get_ir_handle();
    return wirereel_connect(stream, address.c_str()) &&
           camera.device->open_stream(camera.device->get_ir_name(), QString::fromStdString(address), QString(),
                                      stream);
}

constexpr int kWaitMs = 60000;

}  // namespace

class RecordingFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { QVERIFY(device_teardowns::wait_all(60000)); }
    void rate_meter_data();
    void rate_meter();
    void camera_changes_under_a_run_data();
    void camera_changes_under_a_run();
    void lens_or_range_changes_under_a_run_data();
    void lens_or_range_changes_under_a_run();
    void lost_frames_end_the_run_data();
    void lost_frames_end_the_run();
    void record_right_after_a_stall();
    void stop_while_the_camera_is_away_data();
    void stop_while_the_camera_is_away();

private:
    void start(roadtest::LiveCamera& camera, const QString& folder, int type);
    // Opens a 160 x 120 camera at 25 fps and records `type` into folder
    // for two seconds; the log follows the run.
    void record_two_seconds(roadtest::LiveCamera& camera, const QString& sn, const QString& folder, int type,
                            std::unique_ptr<RecordingLog>* log);
    void stop(roadtest::LiveCamera& camera);
    // Once the run went on in a new file and showed `seconds` more, stops
    // it: told once, as saved, with no message. The files left.
    void stop_once_rolled_over(roadtest::LiveCamera& camera, const QString& folder, const RecordingLog& log,
                               int seconds, QStringList* files);

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void RecordingFaultsTest::start(roadtest::LiveCamera& camera, const QString& folder, int type)
{
    const QString sn = camera.device->get_ir_name();
    DataConfig* config = DataConfig::instance();
    config->set_record_path(sn, folder);
    config->set_record_file_size(sn, QStringLiteral("100MB"));
    config->set_record_file_type(sn, type);
    config->set_record_frequency(sn, 0);
    config->set_record_unlimit(sn, true);
    config->set_record_stop_mode(sn, false);
    // A camera that has not sent a valid frame yet refuses to record.
    QVERIFY(QTest::qWaitFor([&] { return !camera.device->is_waiting_for_frames(); }, kWaitMs));
    QVERIFY(camera.device->start_capture());
    QVERIFY(QTest::qWaitFor([&] { return camera.device->is_recording(); }, kWaitMs));
}

void RecordingFaultsTest::record_two_seconds(roadtest::LiveCamera& camera, const QString& sn, const QString& folder,
                                             int type, std::unique_ptr<RecordingLog>* log)
{
    QVERIFY(camera.open(sn, 160, 120, 25));
    *log = std::make_unique<RecordingLog>(camera.device.get());
    start(camera, folder, type);
    QVERIFY(QTest::qWaitFor([&] { return (*log)->shown_seconds() >= 2; }, kWaitMs));
}

void RecordingFaultsTest::stop(roadtest::LiveCamera& camera)
{
    camera.device->stop_capture();
    QVERIFY(QTest::qWaitFor([&] { return !camera.device->is_saving(); }, kWaitMs));
}

void RecordingFaultsTest::stop_once_rolled_over(roadtest::LiveCamera& camera, const QString& folder,
                                                const RecordingLog& log, int seconds, QStringList* files)
{
    const int before = log.shown_seconds();
    QVERIFY(QTest::qWaitFor([&] { return files_under(folder).size() >= 2 && log.shown_seconds() >= before + seconds; },
                            kWaitMs));
    stop(camera);
    QVERIFY(QTest::qWaitFor([&] { return log.closed == 1; }, kWaitMs));
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join(" | ")));
    QVERIFY(log.closed_whole);
    *files = files_under(folder);
    QCOMPARE(log.closed_file, files->last());
    // The seconds told are the last file's, begun after `before`, not the run's.
    QVERIFY2(log.closed_seconds >= 0 && log.closed_seconds <= log.shown_seconds() - before + 1,
             qPrintable(QString("%1 s told, %2 s shown, %3 s before").arg(log.closed_seconds)
                            .arg(log.shown_seconds()).arg(before)));
}

void RecordingFaultsTest::rate_meter_data()
{
    QTest::addColumn<QList<int>>("gaps");  // milliseconds between frames
    QTest::addColumn<double>("fps");       // 0: not measured
    QTest::addColumn<int>("window");       // milliseconds measured over at most
    const auto steady = [](int interval, int ms) {
        QList<int> gaps;
        for (int i = 0; i < ms / interval; ++i) {
            gaps << interval;
        }
        return gaps;
    };
    QList<int> jitter;
    for (int i = 0; i < 8; ++i) {
        jitter << 60 << 100 << 80 << 60 << 100;
    }
    QTest::newRow("10 fps for three seconds") << steady(100, 3000) << 10.0 << 5000;
    QTest::newRow("5 fps for three seconds") << steady(200, 3000) << 5.0 << 5000;
    QTest::newRow("10 fps for a second") << steady(100, 1000) << 0.0 << 5000;
    // After a stall only the frames since count: 0.4 s is too little.
    QTest::newRow("0.4 s after a stall") << steady(100, 3000) + QList<int>{3000} + steady(100, 400) << 0.0 << 5000;
    QTest::newRow("3 s after a stall") << steady(100, 3000) + QList<int>{3000} + steady(40, 3000) << 25.0 << 5000;
    // Measured over the last two seconds, a camera slowed down reads as it is now.
    QTest::newRow("25 then 5 fps, over two seconds") << steady(40, 3000) + steady(200, 2200) << 5.0 << 2000;
    QTest::newRow("jitter around 12.5 fps") << jitter << 12.5 << 5000;
}

void RecordingFaultsTest::rate_meter()
{
    QFETCH(QList<int>, gaps);
    QFETCH(double, fps);
    QFETCH(int, window);
    RateMeter meter(window);
    int64_t at = 1000;
    meter.frame_at(at);
    for (int gap : gaps) {
        at += gap;
        meter.frame_at(at);
    }
    double measured = 0.0;
    QCOMPARE(meter.rate(&measured), fps > 0.0);
    if (fps > 0.0) {
        QVERIFY2(std::fabs(measured - fps) < 0.01 * fps, qPrintable(QString::number(measured)));
    }
}

void RecordingFaultsTest::camera_changes_under_a_run_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("fps");
    QTest::newRow("frame data, another size") << int(RecordSettings::Irv) << 320 << 240 << 25.0;
    QTest::newRow("AVI, another size") << int(RecordSettings::Avi) << 320 << 240 << 25.0;
    QTest::newRow("H.264, another size") << int(RecordSettings::H264) << 320 << 240 << 25.0;
    QTest::newRow("AVI, another rate") << int(RecordSettings::Avi) << 160 << 120 << 10.0;
    QTest::newRow("H.264, another rate") << int(RecordSettings::H264) << 160 << 120 << 10.0;
}

// A 160 x 120 camera at 25 fps comes back at another size or rate: the run
// goes on in a new file whose header states the new picture, every file
// plays whole, and Stop calls the run saved.
void RecordingFaultsTest::camera_changes_under_a_run()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, fps);
    roadtest::LiveCamera camera;
    QTemporaryDir dir;
    std::unique_ptr<RecordingLog> run;
    record_two_seconds(camera, "SNC", dir.path(), type, &run);
    const RecordingLog& log = *run;
    const auto opened_at = [&] {
        QJsonObject json;
        camera.device->add_source_property(json);
        return json.value("strSettingStartTime").toString();
    };
    const QString opened = opened_at();
    QVERIFY(!opened.isEmpty());
    QVERIFY(restart_camera(camera, width, height, fps));
    // The camera found again keeps the time it was opened.
    QCOMPARE(opened_at(), opened);
    // A new rate shows once measured over seconds of frames.
    QStringList files;
    stop_once_rolled_over(camera, dir.path(), log, 2, &files);
    if (QTest::currentTestFailed()) {
        return;
    }
    for (const QString& file : files) {
        Played played;
        QString why;
        QVERIFY2(play(type, file, &played, &why), qPrintable(file + ": " + why));
    }
    Played first;
    Played last;
    QString why;
    QVERIFY(play(type, files.first(), &first, &why));
    QVERIFY(play(type, files.last(), &last, &why));
    QCOMPARE(first.width, 160);
    QCOMPARE(last.width, width);
    QCOMPARE(last.height, height);
    if (type == RecordSettings::H264) {
        // The stated rate is the camera's, measured.
        QVERIFY2(std::fabs(first.fps - 25.0) < 25.0 * 0.15, qPrintable(QString::number(first.fps)));
        QVERIFY2(std::fabs(last.fps - fps) < fps * 0.15, qPrintable(QString::number(last.fps)));
    }
    if (type == RecordSettings::Avi) {
        // An AVI states the rate its own frames came at: the files play as
        // long as the time shown (a frame's time more each).
        double plays = 0.0;
        for (const QString& file : files) {
            Played played;
            QVERIFY(play(type, file, &played, &why));
            plays += played.frames / played.fps;
        }
        QVERIFY2(std::fabs(plays - log.shown_seconds()) < 1.5,
                 qPrintable(QString("%1 s played, %2 s shown").arg(plays).arg(log.shown_seconds())));
        if (width == 160) {
            QVERIFY2(std::fabs(last.fps - fps) < fps * 0.15, qPrintable(QString::number(last.fps)));
        }
    }
}

void RecordingFaultsTest::lens_or_range_changes_under_a_run_data()
{
    QTest::addColumn<bool>("other_lens");  // else another range of the lens
    QTest::newRow("another range") << false;
    QTest::newRow("another lens") << true;
}

// A frame recording's header states the lens, the measuring range and the
// calibration: switched during the run, the run goes on in a new file that
// states the new ones, and each file plays with its own.
void RecordingFaultsTest::lens_or_range_changes_under_a_run()
{
    QFETCH(bool, other_lens);
    roadtest::LiveCamera camera;
    QTemporaryDir dir;
    std::unique_ptr<RecordingLog> run;
    record_two_seconds(camera, "SNL", dir.path(), RecordSettings::Irv, &run);
    const RecordingLog& log = *run;
    void* doc = camera.device->get_ir_data();
    tagLenInfo current{};
    QVERIFY(thermframe_get_cur_len_range_info(doc, &current));
    unsigned char count = 0;
    QVERIFY(thermframe_get_supported_lens_info(doc, nullptr, &count) && count >= 2);
    std::vector<tagLenInfo> lenses(count);
    QVERIFY(thermframe_get_supported_lens_info(doc, lenses.data(), &count));
    int lens = current.len_type;
    int range = -1;
    for (const tagLenInfo& info : lenses) {
        if ((info.len_type != current.len_type) != other_lens) {
            continue;
        }
        for (int i = 0; i < info.range_count && range < 0; ++i) {
            if (other_lens || info.ranges[i].meas_range != current.ranges[0].meas_range) {
                lens = info.len_type;
                range = info.ranges[i].meas_range;
            }
        }
    }
    QVERIFY(range >= 0);
    QVERIFY(camera.device->set_len_and_meas_range(lens, range));
    QStringList files;
    stop_once_rolled_over(camera, dir.path(), log, 1, &files);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(files.size(), 2);
    Played first;
    Played last;
    QString why;
    QVERIFY2(play_irv(files.first(), &first, &why), qPrintable(why));
    QVERIFY2(play_irv(files.last(), &last, &why), qPrintable(why));
    QCOMPARE(first.lens, int(current.len_type));
    QCOMPARE(first.range, int(current.ranges[0].meas_range));
    QCOMPARE(last.lens, lens);
    QCOMPARE(last.range, range);
}

void RecordingFaultsTest::lost_frames_end_the_run_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("removed");  // else the drive fills
    QTest::newRow("frame data, the drive fills") << int(RecordSettings::Irv) << false;
    QTest::newRow("AVI, the drive fills") << int(RecordSettings::Avi) << false;
    QTest::newRow("H.264, the drive fills") << int(RecordSettings::H264) << false;
    QTest::newRow("frame data, the drive goes") << int(RecordSettings::Irv) << true;
    QTest::newRow("AVI, the drive goes") << int(RecordSettings::Avi) << true;
}

// Frames the disk refuses end the run at once, with one message that names
// the file and how many seconds it holds, and the run is not called saved;
// the file kept plays up to its last whole frame.
void RecordingFaultsTest::lost_frames_end_the_run()
{
    QFETCH(int, type);
    QFETCH(bool, removed);
    roadtest::LiveCamera camera;
    QTemporaryDir dir;
    std::unique_ptr<RecordingLog> run;
    record_two_seconds(camera, "SNW", dir.path(), type, &run);
    const RecordingLog& log = *run;
    m_guard.allow(QRegularExpression("recording frame not recorded|recording ended: frames not written|"
                                     "H.264 packet not written|write .* failed|finishing .* failed|"
                                     "AVI header not|recording not saved whole"));
    const QString file = files_under(dir.path()).value(0);
    std::unique_ptr<vytest::FailingWrites> full;
    if (removed) {
        QVERIFY(QDir(dir.path()).removeRecursively());
    } else {
        full = std::make_unique<vytest::FailingWrites>(rlim_t(QFileInfo(file).size() + 1));
        QVERIFY(full->ok());
    }
    // Told at once: the run ends by itself.
    QVERIFY(QTest::qWaitFor([&] { return log.stopped == 1; }, 15000));
    QVERIFY(QTest::qWaitFor([&] { return !camera.device->is_recording(); }, kWaitMs));
    full.reset();
    QVERIFY(QTest::qWaitFor([&] { return log.closed == 1; }, kWaitMs));
    QVERIFY(!log.closed_whole);
    const QStringList messages = log.messages();
    QCOMPARE(messages.size(), 1);
    const QString told = ThreadRecorder::write_failed_text(file, 0, {}).section('\n', 0, 0);
    QVERIFY2(messages[0].startsWith(told), qPrintable(messages[0]));
    // The seconds it holds are never more than the time shown.
    const QRegularExpressionMatch held = QRegularExpression("(\\d+)").match(messages[0].section('\n', 1, 1));
    QVERIFY(held.hasMatch());
    QVERIFY2(held.captured(1).toInt() <= log.shown_seconds(), qPrintable(messages[0]));
    if (!removed) {
        Played played;
        QString why;
        QVERIFY2(play(type, file, &played, &why), qPrintable(file + ": " + why));
        QCOMPARE(played.width, 160);
    }
    m_guard.verify();
}

// Record 0.4 s after a 10 fps camera's frames return: the video waits for
// the camera's rate measured, and states it.
void RecordingFaultsTest::record_right_after_a_stall()
{
    roadtest::LiveCamera camera;
    QVERIFY(camera.open("SNS", 160, 120, 10));
    QTemporaryDir dir;
    camera.sim.set_frames_paused(true);
    QVERIFY(QTest::qWaitFor([&] { return camera.device->frame_rate() == 0; }, kWaitMs));
    const int before = camera.device->frame_rate();
    QCOMPARE(before, 0);
    camera.sim.set_frames_paused(false);
    QVERIFY(QTest::qWaitFor([&] { return camera.device->frame_rate() > 0; }, kWaitMs));
    RecordingLog log(camera.device.get());
    start(camera, dir.path(), RecordSettings::Avi);
    QVERIFY(QTest::qWaitFor([&] { return log.shown_seconds() >= 3; }, kWaitMs));
    stop(camera);
    QVERIFY(QTest::qWaitFor([&] { return log.closed == 1; }, kWaitMs));
    QVERIFY(log.closed_whole);
    Played played;
    QString why;
    QVERIFY2(play_avi(log.closed_file, &played, &why), qPrintable(why));
    // The camera's own rate, not a guess (25) nor the stall's count; a busy
    // machine drops a few of its frames before they are measured.
    QVERIFY2(std::fabs(played.fps - 10.0) < 2.5, qPrintable(QString::number(played.fps)));
    // It plays as long as the time shown, to a frame or two.
    const double plays = played.frames / played.fps;
    QVERIFY2(std::fabs(plays - log.shown_seconds()) < 1.2, qPrintable(QString::number(plays)));
}

void RecordingFaultsTest::stop_while_the_camera_is_away_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("frame data") << int(RecordSettings::Irv);
    QTest::newRow("AVI") << int(RecordSettings::Avi);
    QTest::newRow("H.264") << int(RecordSettings::H264);
}

// Stop while the camera is gone (its window would be reconnecting): the
// run is told once as saved, with the seconds shown, and its file plays.
void RecordingFaultsTest::stop_while_the_camera_is_away()
{
    QFETCH(int, type);
    roadtest::LiveCamera camera;
    QTemporaryDir dir;
    std::unique_ptr<RecordingLog> run;
    record_two_seconds(camera, "SNA", dir.path(), type, &run);
    const RecordingLog& log = *run;
    camera.sim.stop();
    QVERIFY(QTest::qWaitFor([&] { return !camera.device->is_connected(); }, kWaitMs));
    QVERIFY(camera.device->is_recording());
    const int shown = log.shown_seconds();
    stop(camera);
    QVERIFY(QTest::qWaitFor([&] { return log.closed == 1 && log.stopped == 1; }, kWaitMs));
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join(" | ")));
    QVERIFY(log.closed_whole);
    QCOMPARE(log.closed_seconds, shown);
    QCOMPARE(log.shown_seconds(), shown);
    const QStringList files = files_under(dir.path());
    QCOMPARE(files, QStringList{log.closed_file});
    Played played;
    QString why;
    QVERIFY2(play(type, log.closed_file, &played, &why), qPrintable(why));
    QCOMPARE(played.width, 160);
    QCOMPARE(log.closed, 1);
}

QTEST_MAIN(RecordingFaultsTest)
#include "recording_faults_test.moc"
