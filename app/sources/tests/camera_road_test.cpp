// A user's roads with live cameras in the real main window. The cameras page
// lists the simulated cameras, which answer discovery asked by unicast on
// their loopback addresses (PYRAVUE_DISCOVERY_ADDRESSES).
// - Two cameras: a double click opens the second, the record button writes
//   five seconds of AVI (counted in frames), a second click stops it, and
//   the tab closes.
// - The controls: the user sets the measuring range, switches the automatic
//   range on and sees it switch back, takes the other lens with its second
//   range, presses F3, holds F5, and shows the sensor temperatures; the
//   camera records every command it receives.
// - The picture: Ctrl+C copies it, rotation is refused while recording, the
//   palette bar keeps to the picture's extremes across a range change and
//   back, the pan-tilt panel leaves the alarm panel room, and an alarmed
//   object keeps its alarm colour frame after frame.
// - A cooled camera shows the cooling label, with the view blocked, until
//   the camera itself reports its detector ready; Ctrl+T shows the sensor
//   values the camera sent.
// - "Auto" on the palette bar keeps the picture ranged frame after frame,
//   across a measuring-range change, and the bar agrees with the picture.
// - A camera that sends only broken frames shows no temperature anywhere
//   and says the window waits for its frames.
// - A camera that answers 4 s late opens in a tab that says it connects
//   while the other camera's view keeps moving; one that never answers
//   ends in a message and its tab goes.
// - A camera that keeps its link but stops sending waits for frames with
//   its last frame's time: no temperature, the alarm not met, recording
//   refused, as the recording note says; when frames resume it is live
//   again. A recording folder short of space is refused; a recording whose
//   camera stops sending says it pauses, at 800 x 600 too.
// - A camera that cools, sends nothing or reconnects says which in the
//   view, the lens panel and the recording note (whole as its tip); Record
//   refuses with that cause; temperatures and the palette bar are hidden;
//   a reconnecting camera shows its last frame's time.
// - The status bar follows a rotation and a camera found again at another
//   size; the clip editor's size label follows the recording shown.
// - A camera tab closed while its camera reconnects to a camera that never
//   answers, while it records, or while frames flow goes at once; the
//   recording is whole.
// - Every request a camera or its pan-tilt head may answer late leaves the
//   GUI thread: while the device takes its time the window shows the
//   request pending and its timers keep ticking; a device that never
//   answers ends in a message.
#include "browse/model_ir_info.h"
#include "harness_sim.h"
#include "held_disk.h"
#include "held_frames.h"
#include "head_simulator.h"
#include "message_guard.h"
#include "own_file_work.h"
#include "picture_pixels.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/data_common.h"
#include "shell/data_config.h"
#include "sources/device_teardowns.h"
#include "sources/handle_ids.h"
#include "sources/ir_net_device.h"
#include "sources/ir_player.h"
#include "sources/ptz_control.h"
#include "sources/record_settings.h"
#include "sources/source_settings.h"
#include "sources/thread_recorder.h"
#include "test_camera.h"
#include "test_folders.h"
#include "thermframe.h"
#include "views/wnd_ir_palette.h"
#include "views/wnd_ir_show.h"
#include "wirereel.h"

#include <QAudioDeviceInfo>
#include <QClipboard>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPainter>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <functional>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>


using roadtest::RoadWindow;

class CameraRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_guard.install();
        // The edition with live cameras, as a user starts it.
        qputenv("PYRAVUE_EDITION", "0");
    }
    void cleanup() { m_guard.verify(); }
    void edition_names();
    void discover_open_record_close();
    void controls_reach_the_camera();
    void picture_copy_rotation_palette_panels_alarm();
    void cooled_camera_becomes_usable_when_its_detector_is_ready();
    void auto_keeps_the_picture_ranged_frame_after_frame();
    void broken_frames_show_no_temperature();
    void status_bar_follows_rotation_and_a_camera_of_another_size();
    void clip_editor_size_label_follows_the_recording_shown();
    void slow_camera_opens_while_another_streams();
    void closing_a_silent_camera_leaves_at_once_data();
    void closing_a_silent_camera_leaves_at_once();
    void closing_a_busy_camera_tab_never_waits_data();
    void closing_a_busy_camera_tab_never_waits();
    void stalled_camera_waits_and_comes_back();
    void camera_without_frames_says_why_data();
    void camera_without_frames_says_why();
    void alarm_added_through_the_dialog_waits_with_the_camera();
    void alarm_picture_failure_is_told_once();
    void late_answers_leave_the_window_live_data();
    void late_answers_leave_the_window_live();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

namespace {

constexpr int kRecordFrames = 5 * kTestCameraFps;
constexpr int kAviHeaderBytes = 2048;

uint32_t u32_at(const QByteArray& bytes, int at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | uint8_t(bytes[at + i]);
    }
    return value;
}

// The frame chunks written so far after the header, whole ones only: the
// writer is unbuffered, so this counts a file that is still being written.
struct AviChunks {
    int count = 0;
    uint32_t first_length = 0;
    bool same_lengths = true;
};

AviChunks walk_frames(const QString& path)
{
    AviChunks chunks;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kAviHeaderBytes)) {
        return chunks;
    }
    const qint64 size = file.size();
    for (qint64 at = kAviHeaderBytes; at + 8 <= size;) {
        const QByteArray head = file.read(8);
        if (head.size() != 8 || head.left(4) != "00db") {
            break;
        }
        const uint32_t length = u32_at(head, 4);
        const qint64 next = at + 8 + length + (length & 1);
        if (next > size || !file.seek(next)) {
            break;
        }
        if (chunks.count == 0) {
            chunks.first_length = length;
        }
        chunks.same_lengths = chunks.same_lengths && length == chunks.first_length;
        ++chunks.count;
        at = next;
    }
    return chunks;
}

// Whether an item below this one (in the item tree) ends its text so.
bool shows_text(QQuickItem* item, const QString& ending)
{
    for (QQuickItem* child : item->childItems()) {
        if (child->property("text").toString().endsWith(ending) || shows_text(child, ending)) {
            return true;
        }
    }
    return false;
}

// The cells of the cameras page that show this address.
QList<QQuickItem*> cells_showing(const RoadWindow& road, const QString& address)
{
    QList<QQuickItem*> cells;
    for (int i = 0;; ++i) {
        QQuickItem* cell = road.find_item(QString("device_cell_%1").arg(i));
        if (cell == nullptr) {
            return cells;
        }
        if (shows_text(cell, ": " + address)) {
            cells << cell;
        }
    }
}

// The payloads of one command as the camera received them, in order.
QList<QByteArray> received(camsim::CameraSim& camera, int main_cmd, int vice_cmd)
{
    QList<QByteArray> payloads;
    for (const camsim::RequestRecord& r : camera.requests()) {
        if (r.main_cmd == main_cmd && r.vice_cmd == vice_cmd) {
            payloads << QByteArray(reinterpret_cast<const char*>(r.payload.data()), int(r.payload.size()));
        }
    }
    return payloads;
}

QByteArray lens_and_range(int lens, int range)
{
    return QByteArray(1, char(lens)) + QByteArray(1, char(range));
}

// The camera's recordings: every frame, without a time limit, into folder
// as file_type (0 .irv, 1 H.264, 2 AVI).
void record_every_frame(WndIRShow* view, const QString& folder, int file_type)
{
    DataConfig* config = DataConfig::instance();
    const QString sn = view->get_record_settings_key();
    config->set_record_path(sn, folder);
    config->set_record_file_type(sn, file_type);
    config->set_record_frequency(sn, 0);
    config->set_record_unlimit(sn, true);
}

// The camera window of a simulated camera, opened from the title bar: its
// view and its connected source, or null.
IRNetDevice* open_camera_window(const RoadWindow& road, const camsim::CameraSim& camera, WndIRShow*& view)
{
    view = open_camera_view(road, QString::fromStdString(camera.address()));
    return view != nullptr ? qobject_cast<IRNetDevice*>(view->source()) : nullptr;
}

// The frame's coldest and hottest temperatures.
// A camera with a cooled detector that stays cold-starting until told.
camsim::CamsimOptions cooled_camera_options()
{
    camsim::CamsimOptions options = test_camera_options();
    options.hardware = "3.0.1";
    options.cooldown_ms = 3600 * 1000;
    return options;
}

bool frame_extremes(void* frame, float& coldest, float& hottest)
{
    uint16_t x = 0, y = 0, ad = 0;
    return thermframe_get_min_temp(frame, x, y, ad, coldest) && thermframe_get_max_temp(frame, x, y, ad, hottest);
}


// The sensor text Ctrl+T shows for the camera's readings.
bool shows_sensors(QQuickItem* sensor, const float (&values)[8])
{
    const QString text = sensor->property("text").toString();
    const QString degrees = QString(QChar(0x2103));
    return text.contains(QString::asprintf("%.1f", values[0]) + degrees) &&
           text.contains(QString::asprintf("%.1f", values[1]) + degrees);
}

// Frames the camera sent from now on, counted on the camera.
bool camera_sends_frames(camsim::CameraSim& camera, uint64_t frames)
{
    const uint64_t sent = camera.stats().frames;
    return camera_reaches(camera, [&](const camsim::CamsimStats& s) { return s.frames >= sent + frames; });
}

// A few frames of a camera of this size, recorded through its document as
// the camera window records them.
bool record_camera(const QString& path, int width, int height, int frames)
{
    camsim::CamsimOptions options = test_camera_options();
    options.width = width;
    options.height = height;
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    void* stream = nullptr;
    void* doc = nullptr;
    void* record = nullptr;
    std::wstring target = path.toStdWString();
    bool ok = camera.start(options, &error) && wirereel_init(&stream) &&
              wirereel_connect(stream, camera.address().c_str()) && wirereel_get_ir_data(stream, doc) &&
              RoadWindow::wait_for([&] { return wirereel_capture_one_frame(stream); }) &&
              thermframe_start_record_w(doc, target, record);
    for (int i = 0; ok && i < frames; ++i) {
        ok = camera_sends_frames(camera, 1) && wirereel_capture_one_frame(stream) &&
             thermframe_record_one_frame(doc, record, 0, nullptr);
    }
    if (record != nullptr) {
        ok = thermframe_stop_record(doc, record, 0, nullptr) && ok;
    }
    if (stream != nullptr) {
        wirereel_uninit(&stream);
    }
    camera.stop();
    return ok;
}

// The item of this objectName that shows in the window (of several
// windows' items, the one of the window shown), or null.
QQuickItem* shown_item(const RoadWindow& road, const QString& name)
{
    QList<QQuickItem*> pending{road.window()->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == name && item->isVisible()) {
            return item;
        }
        pending.append(item->childItems());
    }
    return nullptr;
}

// Whether `upper` is painted over `lower`: compared at the children of
// their nearest common ancestor, by z and then by order.
bool stacked_above(QQuickItem* upper, QQuickItem* lower)
{
    QList<QQuickItem*> chain;
    for (QQuickItem* at = lower; at != nullptr; at = at->parentItem()) {
        chain.prepend(at);
    }
    QQuickItem* up_branch = upper;
    for (QQuickItem* at = upper; at != nullptr; up_branch = at, at = at->parentItem()) {
        const int common = chain.indexOf(at);
        if (common < 0) {
            continue;
        }
        if (common + 1 >= chain.size() || up_branch == at) {
            return false;
        }
        QQuickItem* low_branch = chain.at(common + 1);
        if (!qFuzzyCompare(up_branch->z(), low_branch->z())) {
            return up_branch->z() > low_branch->z();
        }
        const QList<QQuickItem*> order = at->childItems();
        return order.indexOf(up_branch) > order.indexOf(low_branch);
    }
    return false;
}

bool shows_item(const RoadWindow& road, const QString& name)
{
    return shown_item(road, name) != nullptr;
}

// A pan-tilt head that never answers a connect: a listening socket whose
// one-place queue a first link fills, so that the kernel drops every later
// connection request unanswered.
struct SilentHead {
    int listener = -1;
    int filler = -1;
    int port = 0;

    bool start()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        listener = socket(AF_INET, SOCK_STREAM, 0);
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener, 0) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return false;
        }
        port = ntohs(address.sin_port);
        filler = socket(AF_INET, SOCK_STREAM, 0);
        return filler >= 0 && ::connect(filler, reinterpret_cast<sockaddr*>(&address), length) == 0;
    }
    ~SilentHead()
    {
        for (int fd : {filler, listener}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
};

// The requests of a camera window that reach a device.
enum class LateRequest {
    RangeByHand,
    LensByHand,
    AutomaticRange,
    Correction,
    FocusMotor,
    RangeNeverAnswered,
    HeadConnect,
    CloseWhilePending,
    FramesStopWhilePending
};

}  // namespace

Q_DECLARE_METATYPE(LateRequest)

void CameraRoadTest::edition_names()
{
    QCOMPARE(DataCommon::edition_from(""), 2);
    QCOMPARE(DataCommon::edition_from("0"), 0);
    QCOMPARE(DataCommon::edition_from(" 1\n"), 1);
    m_guard.expect(QRegularExpression("unknown edition"));
    QCOMPARE(DataCommon::edition_from("7"), 2);
    m_guard.expect(QRegularExpression("unknown edition"));
    QCOMPARE(DataCommon::edition_from("research"), 2);
}

void CameraRoadTest::discover_open_record_close()
{
    roadtest::HarnessSim<camsim::CameraSim> first;
    roadtest::HarnessSim<camsim::CameraSim> second;
    std::string error;
    QVERIFY2(start_test_camera(first, &error, true), error.c_str());
    QVERIFY2(start_test_camera(second, &error, true), error.c_str());
    const QString first_address = QString::fromStdString(first.address());
    const QString second_address = QString::fromStdString(second.address());
    QVERIFY(first_address != second_address);
    qputenv("PYRAVUE_DISCOVERY_ADDRESSES", (first_address + "," + second_address).toLatin1());

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    QObject* title = road.find_object("title_bar");
    QVERIFY(title != nullptr);
    // The cameras page, from its title button.
    QQuickItem* camera_button = road.find_item("page_camera");
    QVERIFY(camera_button != nullptr && camera_button->isVisible());
    QVERIFY(RoadWindow::click(camera_button));
    QVERIFY(RoadWindow::wait_for([&] { return road.find_object("area_device_preview") != nullptr; }));

    QVERIFY(RoadWindow::wait_for([&] {
        return !cells_showing(road, first_address).isEmpty() && !cells_showing(road, second_address).isEmpty();
    }));
    QCOMPARE(cells_showing(road, first_address).size(), 1);
    QCOMPARE(cells_showing(road, second_address).size(), 1);
    QVERIFY(!road.save_screen("camera_road", "1-two-cameras").isEmpty());

    // A double click opens the second camera; the first is left alone.
    QVERIFY(RoadWindow::double_click(cells_showing(road, second_address)[0]));
    WndIRShow* view = connected_camera_view(road);
    QVERIFY(view != nullptr);
    auto* source = qobject_cast<IRNetDevice*>(view->source());
    QVERIFY(second.stats().connections > 0);
    QCOMPARE(first.stats().connections, uint64_t(0));
    QCOMPARE(view->n_pixel_width(), 160);
    const uint64_t shown = second.stats().temperature_frames;
    QVERIFY(RoadWindow::wait_for([&] { return second.stats().temperature_frames >= shown + 5; }));
    QVERIFY(!road.save_screen("camera_road", "2-open").isEmpty());

    // Five seconds of AVI: every frame of the camera, 125 of them.
    QTemporaryDir records;
    QVERIFY(records.isValid());
    record_every_frame(view, records.path(), 2);
    QQuickItem* record = road.find_item("btn_record");
    QVERIFY(record != nullptr);
    QVERIFY(shows_live_picture(source));
    const qreal record_width = record->width();
    QVERIFY(RoadWindow::click(record));
    // The run starts once the folder's disk answered; the button keeps its
    // width with its other text, so the pointer stays on it.
    QVERIFY(RoadWindow::wait_for([&] { return source->is_recording(); }));
    QVERIFY(RoadWindow::wait_for([&] { return record->property("bChecked").toBool(); }));
    QCOMPARE(record->width(), record_width);
    QString avi;
    QVERIFY(RoadWindow::wait_for([&] {
        const QFileInfoList days = QDir(records.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
        const QFileInfoList files =
            days.isEmpty() ? QFileInfoList() : QDir(days[0].filePath()).entryInfoList({"*.avi"}, QDir::Files);
        avi = files.isEmpty() ? QString() : files[0].filePath();
        return !avi.isEmpty();
    }));
    QVERIFY(RoadWindow::wait_for([&] { return walk_frames(avi).count >= kRecordFrames; }, 30000));
    QVERIFY(!road.save_screen("camera_road", "3-recording").isEmpty());
    QVERIFY(RoadWindow::click(record));
    QVERIFY(!source->is_recording());
    QObject* toolbar = road.find_object("toolbar_net_device");
    QVERIFY(!toolbar->property("bRecording").toBool());
    QCOMPARE(road.find_object("text_record_time")->property("text").toString(), QString("00:00:00"));
    // The file is finished off the GUI thread.
    QVERIFY(RoadWindow::wait_for([&] { return !source->is_saving(); }, 30000));

    // The file is complete: its header, its index and its chunks agree.
    const AviChunks chunks = walk_frames(avi);
    QVERIFY(chunks.count >= kRecordFrames);
    QVERIFY(chunks.same_lengths);
    QFile file(avi);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.left(4), QByteArray("RIFF"));
    QCOMPARE(u32_at(bytes, 4), uint32_t(bytes.size() - 8));
    QCOMPARE(int(u32_at(bytes, 48)), chunks.count);
    const uint32_t width = u32_at(bytes, 64);
    // A negative height: the rows are stored top first.
    const int32_t height = int32_t(u32_at(bytes, 68));
    QCOMPARE(chunks.first_length, width * uint32_t(std::abs(height)) * 4);
    const int index_at = bytes.indexOf("idx1", kAviHeaderBytes + chunks.count * int(8 + chunks.first_length) - 1);
    QVERIFY(index_at > 0);
    QCOMPARE(int(u32_at(bytes, index_at + 4)), chunks.count * 16);
    QCOMPARE(index_at + 8 + chunks.count * 16, bytes.size());

    // The user closes the tab: the window, its threads and its stream end.
    QVERIFY(close_first_tab(road));
    QVERIFY(!road.save_screen("camera_road", "4-closed").isEmpty());
    first.stop();
    second.stop();
}

void CameraRoadTest::controls_reach_the_camera()
{
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error, true), error.c_str());
    const QString address = QString::fromStdString(camera.address());
    qputenv("PYRAVUE_DISCOVERY_ADDRESSES", address.toLatin1());

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    QQuickWindow* window = road.window();
    QVERIFY(window != nullptr);

    // The cameras page asks the listed address and shows what answered.
    QVERIFY(RoadWindow::click(road.find_item("page_camera")));
    QVERIFY(RoadWindow::wait_for([&] { return cells_showing(road, address).size() == 1; }));
    QQuickItem* cell = cells_showing(road, address)[0];
    // Hovering the cell shows the camera's address.
    QVERIFY(RoadWindow::move_to(cell, QPointF(120, 90)));
    QQuickItem* tip = road.find_item("tip_device_address");
    QVERIFY(RoadWindow::wait_for([&] { return tip->isVisible(); }));
    QVERIFY(shows_text(tip, address));
    QVERIFY(!road.save_screen("camera_road", "5-found-on-loopback").isEmpty());
    QVERIFY(RoadWindow::double_click(cell));
    WndIRShow* view = connected_camera_view(road);
    QVERIFY(view != nullptr);
    auto* source = qobject_cast<IRNetDevice*>(view->source());
    const uint64_t shown = camera.stats().temperature_frames;
    QVERIFY(RoadWindow::wait_for([&] { return camera.stats().temperature_frames >= shown + 5; }));

    // The status bar describes the camera; the property column has the lens
    // and range lists and neither voice notes nor "restore defaults".
    QQuickItem* status = road.find_item("status_text");
    QVERIFY(RoadWindow::wait_for([&] { return status->property("text").toString().contains("160 x 120"); }));
    QVERIFY(road.find_item("ir_lens_setting")->isVisible());
    QVERIFY(!road.find_item("content_ir_pic_setting")->isVisible());
    QVERIFY(!road.find_item("btn_default_param")->isVisible());
    QQuickItem* range_combo = road.find_item("combo_meas_range");
    QCOMPARE(range_combo->property("strCurText").toString(), QString("-20 - 150"));

    QVERIFY(shows_live_picture(source));
    // A range chosen by hand reaches the camera.
    QVERIFY(RoadWindow::click(range_combo));
    QVERIFY(!road.save_screen("camera_road", "6-range-list").isEmpty());
    QVERIFY(RoadWindow::click(road.find_item("combo_meas_range_item_1")));
    QVERIFY(RoadWindow::wait_for([&] { return !received(camera, 163, 128).isEmpty(); }));
    QCOMPARE(received(camera, 163, 128), QList<QByteArray>{lens_and_range(0, 1)});
    QVERIFY(RoadWindow::wait_for([&] { return source->current_range() == 1; }));
    QCOMPARE(range_combo->property("strCurText").toString(), QString("100 - 650"));

    // Automatic: the picture stays below 150 degrees, so after 52 frames the
    // camera is switched back to its first range.
    // The switch is announced from the frame thread; it is counted here.
    QList<int> switched;
    QObject counter;
    QObject::connect(view, &WndIRShow::sig_start_check_temp_range, &counter,
                     [&switched](int range) { switched << range; }, Qt::QueuedConnection);
    QVERIFY(shows_live_picture(source));
    QVERIFY(RoadWindow::click(road.find_item("check_auto_range")));
    QVERIFY(road.find_item("check_auto_range")->property("checked").toBool());
    QVERIFY(RoadWindow::wait_for([&] { return received(camera, 163, 128).size() == 2; }));
    QCOMPARE(received(camera, 163, 128).last(), lens_and_range(0, 0));
    QVERIFY(RoadWindow::wait_for([&] { return switched.size() == 1; }));
    QCOMPARE(switched.at(0), 0);
    QVERIFY(RoadWindow::wait_for([&] {
        return range_combo->property("strCurText").toString() == "-20 - 150" &&
               !road.find_item("text_auto_range")->isVisible();
    }));
    QVERIFY(RoadWindow::wait_for([&] { return source->current_range() == 0; }));
    QVERIFY(!road.save_screen("camera_road", "7-auto-range").isEmpty());

    // The other lens ("13mm wide") takes its first range, then its second:
    // the camera offers every range the calibration lists for it.
    QVERIFY(shows_live_picture(source));
    QVERIFY(RoadWindow::click(road.find_item("combo_len_type")));
    QVERIFY(RoadWindow::click(road.find_item("combo_len_type_item_1")));
    QVERIFY(RoadWindow::wait_for([&] { return received(camera, 163, 128).size() == 3; }));
    QCOMPARE(received(camera, 163, 128).last(), lens_and_range(1, 0));
    QVERIFY(RoadWindow::wait_for([&] { return !road.find_item("text_lens_pending")->isVisible(); }));
    QVERIFY(shows_live_picture(source));
    QVERIFY(RoadWindow::click(range_combo));
    QCOMPARE(range_combo->property("listText").toStringList(), (QStringList{"-20 - 150", "100 - 650"}));
    QVERIFY(RoadWindow::click(road.find_item("combo_meas_range_item_1")));
    QVERIFY(RoadWindow::wait_for([&] { return received(camera, 163, 128).size() == 4; }));
    QVERIFY(RoadWindow::wait_for([&] { return !road.find_item("text_lens_pending")->isVisible(); }));
    QCOMPARE(received(camera, 163, 128).last(), lens_and_range(1, 1));
    QCOMPARE(range_combo->property("nCurIndex").toInt(), 1);
    QCOMPARE(int(camera.model().lens_index), 1);
    QCOMPARE(int(camera.model().meas_range), 1);
    QVERIFY(!road.find_object("message_box_net_device")->property("visible").toBool());
    QVERIFY(!road.save_screen("camera_road", "7a-second-lens-second-range").isEmpty());

    // F3 corrects; F5 held (the keyboard repeating it) turns the focus motor
    // once and stops it once at the release; F6 turns it the other way.
    QVERIFY(shows_live_picture(source));
    QTest::keyClick(window, Qt::Key_F3);
    QVERIFY(RoadWindow::wait_for([&] { return received(camera, 164, 139).size() == 1; }));
    QTest::keyPress(window, Qt::Key_F5);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(window, &repeat);
    }
    QTest::keyRelease(window, Qt::Key_F5);
    QVERIFY(RoadWindow::wait_for([&] { return received(camera, 164, 132).size() == 1; }));
    QCOMPARE(received(camera, 164, 131).size(), 1);
    QCOMPARE(received(camera, 164, 139).size(), 1);
    QTest::keyPress(window, Qt::Key_F6);
    QTest::keyRelease(window, Qt::Key_F6);
    QVERIFY(RoadWindow::wait_for([&] { return received(camera, 164, 132).size() == 2; }));
    QCOMPARE(received(camera, 164, 130).size(), 1);

    // While another page shows, the keys leave the camera alone: back on its
    // tab, F6 reaches the camera after no correction (one link, in order).
    QVERIFY(RoadWindow::click(road.find_item("page_camera")));
    QVERIFY(!road.find_item("wnd_ir_net_device")->isVisible());
    QTest::keyClick(window, Qt::Key_F3);
    QVERIFY(RoadWindow::click(road.find_item("doc_tab_0")));
    QVERIFY(road.find_item("wnd_ir_net_device")->isVisible());
    QVERIFY(shows_live_picture(source));
    QTest::keyClick(window, Qt::Key_F6);
    QVERIFY(RoadWindow::wait_for([&] { return received(camera, 164, 132).size() == 3; }));
    QCOMPARE(received(camera, 164, 139).size(), 1);

    // Ctrl+T shows the sensor temperatures over the picture.
    // The user comes back to the main window from the message box.
    window->requestActivate();
    QVERIFY(RoadWindow::wait_for([&] { return QGuiApplication::focusWindow() == window; }));
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    QQuickItem* sensor = road.find_item("text_sensor_temp");
    QVERIFY(sensor->isVisible());
    QVERIFY(sensor->property("text").toString().contains(QChar(0x2103)));
    QVERIFY(!road.save_screen("camera_road", "8-sensor-temperatures").isEmpty());

    QVERIFY(close_first_tab(road));
    camera.stop();
}

void CameraRoadTest::picture_copy_rotation_palette_panels_alarm()
{
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    WndIRShow* view = nullptr;
    IRNetDevice* source = open_camera_window(road, camera, view);
    QVERIFY(source != nullptr);
    const uint64_t shown = camera.stats().temperature_frames;
    QVERIFY(RoadWindow::wait_for([&] { return camera.stats().temperature_frames >= shown + 5; }));

    // Ctrl+C puts the picture on the clipboard.
    QGuiApplication::clipboard()->clear();
    QVERIFY(QGuiApplication::clipboard()->image().isNull());
    QVERIFY(shows_live_picture(source));
    road.key_click(Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    QVERIFY(!copied.isNull());
    QVERIFY2(copied.width() >= 160 && copied.height() >= 120,
             qPrintable(QString("%1 x %2").arg(copied.width()).arg(copied.height())));

    // Rotation is refused while recording, with the reason; afterwards it
    // turns the picture and back.
    QTemporaryDir records;
    QVERIFY(records.isValid());
    record_every_frame(view, records.path(), 0);
    QQuickItem* record = road.find_item("btn_record");
    QVERIFY(shows_live_picture(source));
    const qreal record_width = record->width();
    QVERIFY(RoadWindow::click(record));
    // The run starts once the folder's disk answered; the button keeps its
    // width with its other text, so the pointer stays on it.
    QVERIFY(RoadWindow::wait_for([&] { return source->is_recording(); }));
    QVERIFY(RoadWindow::wait_for([&] { return record->property("bChecked").toBool(); }));
    QCOMPARE(record->width(), record_width);
    QObject* message = road.find_object("message_box_net_device");
    QVERIFY(RoadWindow::click(road.find_item("btn_rotate_left")));
    QVERIFY(message->property("visible").toBool());
    QCOMPARE(message->property("strText").toString(),
             QCoreApplication::translate("ItemToolbarNetDevice", "录像中，无法翻转图像！"));
    QCOMPARE(view->n_pixel_width(), 160);
    QCOMPARE(view->n_pixel_height(), 120);
    QVERIFY(!road.save_screen("camera_road", "9-rotation-refused").isEmpty());
    if (auto* box = qobject_cast<QQuickWindow*>(message)) {
        QVERIFY(!RoadWindow::save_screen(box, "camera_road", "9a-rotation-refused-message").isEmpty());
    }
    QVERIFY(QMetaObject::invokeMethod(message, "finish", Q_ARG(QVariant, 1)));
    QVERIFY(RoadWindow::click(record));
    QVERIFY(!source->is_recording());
    QVERIFY(RoadWindow::click(road.find_item("btn_rotate_left")));
    QCOMPARE(view->n_pixel_width(), 120);
    QCOMPARE(view->n_pixel_height(), 160);
    QVERIFY(!message->property("visible").toBool());
    QVERIFY(!road.save_screen("camera_road", "10-rotated").isEmpty());
    QVERIFY(RoadWindow::click(road.find_item("btn_rotate_right")));
    QCOMPARE(view->n_pixel_width(), 160);

    // The measuring range to 100 - 650 and back: the palette bar reads the
    // picture's coldest and hottest temperatures again.
    auto* palette = qobject_cast<WndIRPalette*>(road.find_item("wnd_ir_palette"));
    QVERIFY(palette != nullptr);
    const auto bar_on_extremes = [&] {
        float coldest = 0.0f, hottest = 0.0f;
        return frame_extremes(source->get_ir_data(), coldest, hottest) &&
               std::fabs(palette->level_temp() - coldest) < 0.2f && std::fabs(palette->level_span_temp() - hottest) < 0.2f;
    };
    QVERIFY(RoadWindow::wait_for(bar_on_extremes));
    QQuickItem* range_combo = road.find_item("combo_meas_range");
    // Below its range the picture is one flat colour; the bar is looked at
    // once the picture is back in the first range.
    for (int range : {1, 0}) {
        QVERIFY(shows_live_picture(source));
        QVERIFY(RoadWindow::click(range_combo));
        QVERIFY(RoadWindow::click(road.find_item(QString("combo_meas_range_item_%1").arg(range))));
        QVERIFY(RoadWindow::wait_for([&] { return source->current_range() == range; }));
        const uint64_t now = camera.stats().temperature_frames;
        QVERIFY(RoadWindow::wait_for([&] { return camera.stats().temperature_frames >= now + 5; }));
    }
    float coldest = 0.0f, hottest = 0.0f;
    QVERIFY2(RoadWindow::wait_for(bar_on_extremes),
             qPrintable(QString("bar %1 - %2, picture %3 - %4")
                            .arg(palette->level_temp())
                            .arg(palette->level_span_temp())
                            .arg(frame_extremes(source->get_ir_data(), coldest, hottest) ? coldest : -999.0f)
                            .arg(hottest)));
    QVERIFY(!road.save_screen("camera_road", "11-range-and-back").isEmpty());

    // A pan-tilt head answers: its panel and the whole alarm panel show.
    roadtest::HarnessSim<headsim::HeadSimulator> head;
    QVERIFY(head.start());
    QQuickItem* ptz = road.find_item("ptz_ctrl");
    QVERIFY(QMetaObject::invokeMethod(ptz, "connect_ptz", Q_ARG(QVariant, QString("127.0.0.1:%1").arg(head.port()))));
    QVERIFY(RoadWindow::wait_for([&] { return ptz->isVisible(); }));
    QVERIFY(!road.find_item("text_ptz_state")->isVisible());
    QQuickItem* alarms = road.find_item("area_warning");
    QVERIFY(alarms->isVisible());
    QQuickItem* add_alarm = road.find_item("btn_add_warning");
    QVERIFY(add_alarm != nullptr && add_alarm->isVisible());
    const QRectF ptz_rect = ptz->mapRectToScene(QRectF(0, 0, ptz->width(), ptz->height()));
    const QRectF alarm_rect = alarms->mapRectToScene(QRectF(0, 0, alarms->width(), alarms->height()));
    const QRectF add_rect = add_alarm->mapRectToScene(QRectF(0, 0, add_alarm->width(), add_alarm->height()));
    QVERIFY(alarm_rect.height() >= 150);
    QVERIFY2(alarm_rect.bottom() <= ptz_rect.top() + 0.5, qPrintable(QString("%1 %2").arg(alarm_rect.bottom()).arg(ptz_rect.top())));
    QVERIFY(!add_rect.intersects(ptz_rect));
    QVERIFY(!road.save_screen("camera_road", "12-pan-tilt-and-alarms").isEmpty());
    // The window in Russian and Hungarian, the longest texts.
    for (int language : {3, 4}) {
        QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, language)));
        QVERIFY(!road.save_screen("camera_road", QString("12-language-%1").arg(language)).isEmpty());
    }
    QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, 1)));
    // The head drops its link: the panel says so until the reconnect timer
    // found the head again.
    QVERIFY(head.wait_for_connections(1));
    head.drop_link();
    QQuickItem* ptz_state = road.find_item("text_ptz_state");
    QVERIFY(RoadWindow::wait_for([&] { return ptz_state->isVisible(); }));
    QVERIFY(!road.save_screen("camera_road", "12b-pan-tilt-link-lost").isEmpty());
    QVERIFY(RoadWindow::wait_for([&] { return !ptz_state->isVisible(); }, 30000));
    QVERIFY(head.wait_for_connections(2));

    // A rectangle alarmed whatever it sees keeps the alarm colour on every
    // frame shown, across the alarm timer's ticks.
    const QPointF centre(view->width() / 2, view->height() / 2);
    QVERIFY(RoadWindow::click(road.find_item("btn_clear_ana")));
    QVERIFY(RoadWindow::click(road.find_item("btn_add_rect")));
    QVERIFY(RoadWindow::drag(view, centre - QPointF(60, 40), centre + QPointF(60, 40)));
    void* box = nullptr;
    QVERIFY(thermframe_get_ana(source->get_ir_data(), ANA_RECT, 0, box));
    std::string alias;
    QVERIFY(thermframe_ana_get_alias(box, alias));
    const QString formula = QString::fromStdString(alias) + ":Max > -100";
    const QJsonArray rows{QJsonObject{{"n_ana_a_handle", analysis_ids().id_of(box)}, {"str_formula", formula}}};
    QCOMPARE(view->add_warning_condition(1, rows, formula), formula);
    QVERIFY(QMetaObject::invokeMethod(alarms, "rebuild_list"));
    QVERIFY(RoadWindow::wait_for([&] {
        bool on = false;
        return thermframe_ana_get_warning(box, on) && on;
    }));
    const QRgb alarm = QColor(source_settings::warning_color(1)).rgb();
    const int top = int(centre.y() - 40);
    const int x0 = int(centre.x() - 50);
    const int x1 = int(centre.x() + 50);
    int frames = 0;
    int missing = 0;
    QImage canvas(view->size().toSize(), QImage::Format_RGB32);
    QObject counter;
    QObject::connect(source, &IRNetDevice::sig_update_ctrl_with_frame, &counter, [&] {
        ++frames;
        QPainter painter(&canvas);
        source->paint(&painter);
        painter.end();
        if (roadtest::pixels_of_colour(canvas, alarm, x0, x1, top) < (x1 - x0) / 2) {
            ++missing;
        }
    }, Qt::QueuedConnection);
    QVERIFY(RoadWindow::wait_for([&] { return frames >= 50; }, 60000));
    QObject::disconnect(source, nullptr, &counter, nullptr);
    QCOMPARE(missing, 0);
    QVERIFY(RoadWindow::move_to(view, QPointF(5, 5)));
    QVERIFY(!road.save_screen("camera_road", "13-alarm-colour").isEmpty());

    QVERIFY(close_first_tab(road));
    camera.stop();
}

void CameraRoadTest::cooled_camera_becomes_usable_when_its_detector_is_ready()
{
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(camera.start(cooled_camera_options(), &error), error.c_str());

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    WndIRShow* view = nullptr;
    IRNetDevice* source = open_camera_window(road, camera, view);
    QVERIFY(source != nullptr);
    QQuickItem* cooling = road.find_item("text_wait_cold");
    QVERIFY(cooling->isVisible());
    QVERIFY(source->is_wait_cold());
    // The camera's own readings, detector not ready, reach Ctrl+T.
    QVERIFY(camera_reaches(camera, [](const camsim::CamsimStats& s) { return s.sensor_packages >= 2 && s.frames >= 5; }));
    road.window()->requestActivate();
    QVERIFY(RoadWindow::wait_for([&] { return QGuiApplication::focusWindow() == road.window(); }));
    QTest::keyClick(road.window(), Qt::Key_T, Qt::ControlModifier);
    QQuickItem* sensor = road.find_item("text_sensor_temp");
    QVERIFY(sensor->isVisible());
    QVERIFY2(RoadWindow::wait_for([&] { return shows_sensors(sensor, camera.stats().sensors); }),
             qPrintable(sensor->property("text").toString()));
    QCOMPARE(camera.stats().sensors[2], 0.0f);
    QVERIFY(RoadWindow::wait_for([&] { return cooling->property("text").toString().endsWith("..."); }));
    QVERIFY(!road.save_screen("camera", "cooled-1-cooling").isEmpty());
    // While it cools the view takes no mouse: a rectangle cannot be drawn.
    const QPointF centre(view->width() / 2, view->height() / 2);
    QVERIFY(RoadWindow::click(road.find_item("btn_add_rect")));
    QVERIFY(RoadWindow::drag(view, centre - QPointF(40, 30), centre + QPointF(40, 30)));
    void* box = nullptr;
    QVERIFY(!thermframe_get_ana(source->get_ir_data(), ANA_RECT, 0, box) || box == nullptr);

    // The detector is cold: the camera reports it ready and the window
    // becomes usable at its next tick.
    camera.end_cooldown();
    QVERIFY(RoadWindow::wait_for([&] { return !cooling->isVisible(); }, 20000));
    QVERIFY(!source->is_wait_cold());
    QCOMPARE(camera.stats().sensors[2], 1.0f);
    QVERIFY(source->is_connected());
    QVERIFY(RoadWindow::wait_for([&] { return shows_sensors(sensor, camera.stats().sensors); }));
    QVERIFY(!road.save_screen("camera", "cooled-2-ready").isEmpty());
    // In a small window the readings stay whole and clear of the palette bar.
    road.window()->resize(800, 560);
    auto scene_rect = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    QQuickItem* bar = road.find_item("wnd_ir_palette");
    QVERIFY(RoadWindow::wait_for([&] {
        return road.window()->contentItem()->width() == 800 && !scene_rect(sensor).intersects(scene_rect(bar)) &&
               sensor->property("lineCount").toInt() >= 1 && !sensor->property("truncated").toBool() &&
               scene_rect(road.find_item("wnd_ir_net_device")).contains(scene_rect(sensor));
    }));
    QVERIFY(!road.save_screen("camera", "cooled-2b-small").isEmpty());
    // Turned upright the picture is narrow, the bar close beside it.
    road.window()->resize(1280, 860);
    QVERIFY(RoadWindow::click(road.find_item("btn_rotate_right")));
    road.window()->resize(800, 560);
    QVERIFY(RoadWindow::wait_for([&] {
        return road.window()->contentItem()->width() == 800 && view->width() < view->height() &&
               !scene_rect(sensor).intersects(scene_rect(bar)) && !sensor->property("truncated").toBool();
    }));
    QVERIFY(!road.save_screen("camera", "cooled-2c-small-upright").isEmpty());
    road.window()->resize(1280, 860);
    QVERIFY(RoadWindow::click(road.find_item("btn_rotate_left")));
    QVERIFY(RoadWindow::click(road.find_item("btn_add_rect")));
    QVERIFY(RoadWindow::drag(view, centre - QPointF(40, 30), centre + QPointF(40, 30)));
    QVERIFY(!road.save_screen("camera", "cooled-3-rectangle").isEmpty());
    QVERIFY(thermframe_get_ana(source->get_ir_data(), ANA_RECT, 0, box) && box != nullptr);

    QVERIFY(close_first_tab(road));
    camera.stop();
}

void CameraRoadTest::auto_keeps_the_picture_ranged_frame_after_frame()
{
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    WndIRShow* view = nullptr;
    IRNetDevice* source = open_camera_window(road, camera, view);
    QVERIFY(source != nullptr);
    QVERIFY(camera_sends_frames(camera, 5));
    auto* palette = qobject_cast<WndIRPalette*>(road.find_item("wnd_ir_palette"));
    QVERIFY(palette != nullptr);

    // In the range 100 - 650 the scene lies below the range and the picture
    // is one value; the user presses "Auto", the bar's bottom box.
    QQuickItem* range_combo = road.find_item("combo_meas_range");
    QVERIFY(shows_live_picture(source));
    QVERIFY(RoadWindow::click(range_combo));
    QVERIFY(RoadWindow::click(road.find_item("combo_meas_range_item_1")));
    QVERIFY(RoadWindow::wait_for([&] { return source->current_range() == 1; }));
    QVERIFY(camera_sends_frames(camera, 5));
    QVERIFY(RoadWindow::click_at(palette, QPointF(palette->width() / 2, palette->height() - 12)));
    PaletteType type = PALETTE_TYPE_MANUAL;
    QVERIFY(thermframe_get_palette_type(source->get_ir_data(), type));
    QCOMPARE(int(type), int(PALETTE_TYPE_AUTO_EVERY_FRAME));
    QVERIFY(!road.save_screen("camera", "auto-1-pressed-in-100-650").isEmpty());

    // Each frame shown: the picture's colours span its own coldest to its
    // hottest (at least one step for a flat one), and the bar shows what the
    // picture is coloured with.
    const auto check_frames = [&](int count, bool spread) {
        int frames = 0;
        QStringList mismatches;
        QObject counter;
        QObject::connect(source, &IRNetDevice::sig_update_ctrl_with_frame, &counter, [&] {
            if (frames >= count) {
                return;
            }
            ++frames;
            void* doc = source->get_ir_data();
            float coldest = 0.0f, hottest = 0.0f, low_t = 0.0f, high_t = 0.0f;
            uint16_t low = 0, high = 0;
            const bool read = frame_extremes(doc, coldest, hottest) && thermframe_get_imaging_range(doc, low, high) &&
                              thermframe_get_temp_from_ad(doc, low, low_t) &&
                              thermframe_get_temp_from_ad(doc, high, high_t);
            const bool ranged = std::fabs(low_t - coldest) <= 0.2f &&
                                (spread ? std::fabs(high_t - hottest) <= 0.2f : high_t >= hottest && high_t - hottest < 5.0f);
            const bool bar = std::fabs(palette->level_temp() - low_t) <= 0.2f &&
                             std::fabs(palette->level_span_temp() - high_t) <= 0.2f;
            if (!read || !ranged || !bar) {
                mismatches << QString("picture %1 - %2, range %3 - %4, bar %5 - %6")
                                  .arg(coldest).arg(hottest).arg(low_t).arg(high_t)
                                  .arg(palette->level_temp()).arg(palette->level_span_temp());
            }
        }, Qt::QueuedConnection);
        const bool waited = RoadWindow::wait_for([&] { return frames >= count; }, 30000);
        QObject::disconnect(source, nullptr, &counter, nullptr);
        return waited ? mismatches.join("\n") : QString("only %1 frames").arg(frames);
    };
    QString mismatches = check_frames(5, false);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches));

    // Back to -20 - 150: the automatic range follows the picture, which
    // spreads again, on 20 frames in a row, and the bar with it.
    QVERIFY(shows_live_picture(source));
    QVERIFY(RoadWindow::click(range_combo));
    QVERIFY(RoadWindow::click(road.find_item("combo_meas_range_item_0")));
    QVERIFY(RoadWindow::wait_for([&] { return source->current_range() == 0; }));
    QVERIFY(camera_sends_frames(camera, 3));
    mismatches = check_frames(20, true);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches));
    float coldest = 0.0f, hottest = 0.0f;
    QVERIFY(frame_extremes(source->get_ir_data(), coldest, hottest) && hottest - coldest > 30.0f);
    QVERIFY(std::fabs(palette->level_temp() - coldest) < 0.2f && std::fabs(palette->level_span_temp() - hottest) < 0.2f);
    QVERIFY(thermframe_get_palette_type(source->get_ir_data(), type));
    QCOMPARE(int(type), int(PALETTE_TYPE_AUTO_EVERY_FRAME));
    QVERIFY(!road.save_screen("camera", "auto-2-after-range-change").isEmpty());

    QVERIFY(close_first_tab(road));
    camera.stop();
}

void CameraRoadTest::broken_frames_show_no_temperature()
{
    camsim::CamsimOptions options = test_camera_options();
    options.truncate_frames = true;
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(camera.start(options, &error), error.c_str());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    WndIRShow* view = nullptr;
    IRNetDevice* source = open_camera_window(road, camera, view);
    QVERIFY(source != nullptr);
    QCOMPARE(view->n_pixel_width(), 160);
    // A second of broken frames and two ticks of the window's refresh.
    QVERIFY(camera_sends_frames(camera, kTestCameraFps));
    QTimer tick;
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(1000);
    QVERIFY(RoadWindow::wait_for([&] { return ticks >= 2; }));

    QQuickItem* waiting = road.find_item("text_wait_frames");
    QVERIFY(waiting->isVisible());
    QVERIFY(view->b_waiting_frames());
    QCOMPARE(waiting->property("text").toString(),
             QCoreApplication::translate("ItemWndIRNetDevice", "正在等待相机发送画面..."));
    // No temperature: not in the panel, not on the bar, not at the cursor,
    // not in a table, an alarm or a copy.
    QVERIFY(view->get_ir_temp_info().isEmpty());
    const QString max_text = road.find_item("text_max_temp")->property("text").toString();
    const QString min_text = road.find_item("text_min_temp")->property("text").toString();
    QVERIFY2(!max_text.contains(QRegularExpression("[0-9]")), qPrintable(max_text));
    QVERIFY2(!min_text.contains(QRegularExpression("[0-9]")), qPrintable(min_text));
    auto* palette = qobject_cast<WndIRPalette*>(road.find_item("wnd_ir_palette"));
    QVERIFY(std::isnan(palette->level_temp()) && std::isnan(palette->level_span_temp()));
    QCOMPARE(palette_bar::temp_text(palette->level_temp()), QString());
    QVERIFY(source->get_mouse_temp_text(int(view->width() / 2), int(view->height() / 2)).isEmpty());
    std::vector<float> all(160 * 120);
    QVERIFY(!thermframe_get_all_temp(source->get_ir_data(), all.data()));
    QCOMPARE(source->frame_rate(), 0);
    QVERIFY(!road.save_screen("camera", "noframes-1-waiting").isEmpty());

    QVERIFY(close_first_tab(road));
    camera.stop();
}

void CameraRoadTest::status_bar_follows_rotation_and_a_camera_of_another_size()
{
    camsim::CamsimOptions options = test_camera_options();
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(camera.start(options, &error), error.c_str());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    WndIRShow* view = nullptr;
    IRNetDevice* source = open_camera_window(road, camera, view);
    QVERIFY(source != nullptr);
    QQuickItem* status = road.find_item("status_text");
    const auto status_shows = [&](const QString& size) {
        return RoadWindow::wait_for([&] { return status->property("text").toString().contains(size); });
    };
    QVERIFY(status_shows("160 x 120"));
    QVERIFY(RoadWindow::click(road.find_item("btn_rotate_left")));
    QVERIFY(status_shows("120 x 160"));
    QVERIFY(RoadWindow::click(road.find_item("btn_rotate_right")));
    QVERIFY(status_shows("160 x 120"));

    // The camera found again at its address sends 320 x 256 now.
    camera.stop();
    QVERIFY(RoadWindow::wait_for([&] { return !source->is_connected(); }));
    // Nothing can be switched on a camera that is away.
    for (const char* control : {"combo_len_type", "combo_meas_range", "check_auto_range", "btn_focus_in", "btn_focus_out"}) {
        QVERIFY2(RoadWindow::wait_for([&] { return !road.find_item(control)->isEnabled(); }), control);
    }
    options.address = camera.address();
    options.width = 320;
    options.height = 256;
    QVERIFY2(camera.start(options, &error), error.c_str());
    QVERIFY(RoadWindow::wait_for([&] { return source->is_connected(); }, 30000));
    QVERIFY(status_shows("320 x 256"));
    QCOMPARE(view->n_pixel_width(), 320);
    QCOMPARE(view->n_pixel_height(), 256);
    QVERIFY(!status->property("text").toString().contains("160 x 120"));
    QVERIFY(RoadWindow::wait_for([&] { return road.find_item("check_auto_range")->isEnabled(); }));
    QVERIFY(!road.save_screen("camera_road", "16-reconnected-at-another-size").isEmpty());

    QVERIFY(close_first_tab(road));
    camera.stop();
}

void CameraRoadTest::clip_editor_size_label_follows_the_recording_shown()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString small = folder.filePath("small.irv");
    const QString large = folder.filePath("large.irv");
    QVERIFY(record_camera(small, 160, 120, 6));
    QVERIFY(record_camera(large, 320, 256, 6));

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    // The small recording opens in a player window, the large one joins it.
    QObject* start_page = road.find_object("start_page");
    QVERIFY(QMetaObject::invokeMethod(start_page, "open_file", Q_ARG(QVariant, small), Q_ARG(QVariant, false)));
    QVERIFY(RoadWindow::wait_for([&] {
        QQuickItem* wnd = road.find_item("wnd_ir_player");
        return wnd != nullptr && wnd->isVisible();
    }));
    QQuickItem* player_wnd = road.find_item("wnd_ir_player");
    QVariant opened;
    QVERIFY(QMetaObject::invokeMethod(player_wnd, "open_file", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, large)));
    QVERIFY(opened.toBool());
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QCOMPARE(view->n_pixel_width(), 320);

    QVERIFY(RoadWindow::click(road.find_item("btn_video_edit")));
    QQuickItem* panel = road.find_item("wnd_video_edit");
    QVERIFY(RoadWindow::wait_for([&] { return panel->isVisible(); }));
    QQuickItem* label = road.find_item("text_clip_resolution");
    QCOMPARE(label->property("text").toString(), QString("320 x 256"));
    // The chooser names each camera as the status bar does...
    QQuickItem* devices = road.find_item("combo_clip_device");
    const QStringList names = devices->property("listText").toStringList();
    QCOMPARE(names.size(), 2);
    ModelIRInfo info;
    const QString large_name = info.get_ir_video_info(large).value("strSettingMac").toString();
    QVERIFY(!large_name.isEmpty());
    // ...and two cameras of one name never read alike there.
    QVERIFY(devices->property("strCurText").toString().startsWith(large_name));
    QVERIFY(names.at(0) != names.at(1));
    QVERIFY(RoadWindow::wait_for([&] {
        return road.find_item("status_text")->property("text").toString().contains(large_name);
    }));

    // The other camera: its recording shows, and the label with it.
    QVERIFY(RoadWindow::click(devices));
    // Both recordings come from one camera model and name it alike; the
    // sizes tell them apart.
    const int shown = devices->property("nCurIndex").toInt();
    QVERIFY(shown == 0 || shown == 1);
    QVERIFY(RoadWindow::click(road.find_item(QString("combo_clip_device_item_%1").arg(1 - shown))));
    QCOMPARE(view->n_pixel_width(), 160);
    QVERIFY(RoadWindow::wait_for([&] { return label->property("text").toString() == "160 x 120"; }));
    QVERIFY(RoadWindow::wait_for([&] { return road.find_item("status_text")->property("text").toString().contains("160 x 120"); }));
    QVERIFY(!road.save_screen("camera_road", "17-clip-editor-size").isEmpty());
}

void CameraRoadTest::slow_camera_opens_while_another_streams()
{
    roadtest::HarnessSim<camsim::CameraSim> live;
    roadtest::HarnessSim<camsim::CameraSim> slow;
    roadtest::HarnessSim<camsim::CameraSim> mute;
    std::string error;
    QVERIFY2(start_test_camera(live, &error), error.c_str());
    camsim::CamsimOptions options = test_camera_options();
    options.answer_delay_ms = 4000;
    QVERIFY2(slow.start(options, &error), error.c_str());
    options.answer_delay_ms = 3600 * 1000;
    QVERIFY2(mute.start(options, &error), error.c_str());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    WndIRShow* live_view = open_camera_view(road, QString::fromStdString(live.address()));
    QVERIFY(live_view != nullptr);
    QVERIFY(camera_sends_frames(live, 5));

    // The tab of the slow camera shows at once and says it connects.
    const QString slow_address = QString::fromStdString(slow.address());
    QVERIFY(QMetaObject::invokeMethod(road.find_object("title_bar"), "open_net_device_wnd",
                                      Q_ARG(QVariant, slow_address), Q_ARG(QVariant, QString("slow")),
                                      Q_ARG(QVariant, QString())));
    QVERIFY(road.find_item("doc_tab_1") != nullptr);
    QVERIFY(RoadWindow::wait_for([&] { return shows_item(road, "text_connecting"); }));
    // The status bar names the camera being connected, no longer the other.
    QQuickItem* status = road.find_item("status_text");
    const auto status_text = [&] { return status->property("text").toString(); };
    QVERIFY2(status_text().contains("slow (" + slow_address + ")"), qPrintable(status_text()));
    QVERIFY(!status_text().contains("160 x 120"));
    // No recording while it connects, as the note says; no temperatures.
    QQuickItem* note = shown_item(road, "text_record_note");
    QVERIFY(note != nullptr);
    QCOMPARE(note->property("text").toString(),
             QCoreApplication::translate("ItemToolbarNetDevice", "正在连接相机，无法录像"));
    QVERIFY(shown_item(road, "text_max_temp") == nullptr && shown_item(road, "wnd_ir_palette") == nullptr);
    QQuickItem* lens = shown_item(road, "text_lens_pending");
    QVERIFY(lens != nullptr);
    QCOMPARE(lens->property("text").toString(),
             QCoreApplication::translate("ItemContentIRLensSetting", "正在连接相机..."));
    QVERIFY(!road.save_screen("camera-slow", "1-connecting").isEmpty());

    // Meanwhile the user goes back to the other camera: its picture moves.
    QVERIFY(RoadWindow::click(road.find_item("doc_tab_0")));
    QVERIFY(RoadWindow::wait_for([&] { return live_view->isVisible(); }));
    auto* live_source = qobject_cast<IRNetDevice*>(live_view->source());
    int shown_frames = 0;
    QObject frames;
    QObject::connect(live_source, &IRNetDevice::sig_update_ctrl_with_frame, &frames, [&] { ++shown_frames; },
                     Qt::QueuedConnection);
    QVERIFY(RoadWindow::wait_for([&] { return shown_frames >= 10; }));
    QVERIFY(RoadWindow::wait_for([&] { return status_text().contains("160 x 120"); }));
    QVERIFY(!road.save_screen("camera-slow", "2-other-camera-live").isEmpty());
    QVERIFY(!shows_item(road, "text_connecting"));
    QCOMPARE(slow.stats().temperature_frames, uint64_t(0));

    // The slow camera arrives in its tab.
    QVERIFY(RoadWindow::click(road.find_item("doc_tab_1")));
    QVERIFY(RoadWindow::wait_for([&] { return !shows_item(road, "text_connecting"); }, 60000));
    QVERIFY(RoadWindow::wait_for([&] { return status_text().contains("160 x 120"); }));
    QVERIFY(camera_sends_frames(slow, 3));
    QVERIFY(!road.save_screen("camera-slow", "3-connected").isEmpty());

    // What the user asks of the slow camera leaves the window at once: the
    // click returns while the camera holds the request, which it takes up
    // when let go.
    slow.set_answer_delay(3600 * 1000);
    QVERIFY(RoadWindow::click(shown_item(road, "btn_correct")));
    QVERIFY(received(slow, 164, 139).isEmpty());
    slow.set_answer_delay(0);
    slow.answer_held();
    QVERIFY(RoadWindow::wait_for([&] { return received(slow, 164, 139).size() == 1; }, 60000));

    // A camera that never answers, opened from the cameras page: the message
    // names it, its tab goes and the user is back on that page.
    QVERIFY(RoadWindow::click(road.find_item("page_camera")));
    QObject* title_bar = road.find_object("title_bar");
    const int cameras_page = title_bar->property("nCurId").toInt();
    QVERIFY(cameras_page < 0);
    const QString mute_address = QString::fromStdString(mute.address());
    QVERIFY(QMetaObject::invokeMethod(road.find_object("title_bar"), "open_net_device_wnd",
                                      Q_ARG(QVariant, mute_address), Q_ARG(QVariant, QString("mute")),
                                      Q_ARG(QVariant, QString())));
    QVERIFY(road.find_item("doc_tab_2") != nullptr);
    QVERIFY(RoadWindow::wait_for([&] { return shows_item(road, "text_connecting"); }));
    m_guard.expect(QRegularExpression("not reached at"));
    QQuickWindow* box = road.find_window("message_box");
    QVERIFY(RoadWindow::wait_for([&] { return box->isVisible(); }, 60000));
    QVERIFY(box->property("strText").toString().contains(mute_address));
    QVERIFY(road.find_item("doc_tab_2") == nullptr);
    QCOMPARE(title_bar->property("nCurId").toInt(), cameras_page);
    QVERIFY(!road.save_screen("camera-slow", "4-never-answers").isEmpty());
    QVERIFY(RoadWindow::click(RoadWindow(box).find_item("message_box_ok")));

    QQuickItem* first_close = road.find_item("doc_tab_0")->findChild<QQuickItem*>("tab_close");
    QVERIFY(RoadWindow::click(first_close));
    QVERIFY(RoadWindow::wait_for([&] { return road.find_item("doc_tab_1") == nullptr; }));
    QVERIFY(close_first_tab(road));
    live.stop();
    slow.stop();
    mute.stop();
}

void CameraRoadTest::closing_a_silent_camera_leaves_at_once_data()
{
    QTest::addColumn<bool>("frames_flow");
    QTest::newRow("answers-nothing-frames-flow") << true;
    QTest::newRow("answers-and-sends-nothing") << false;
}

// A camera that stops answering, with a request of the user under way: its
// window closes at once (the GUI watchdog judges the close), and no frame or
// link callback of the stream, still running while the link ends, reaches
// the freed window (the sanitizer judges that).
void CameraRoadTest::closing_a_silent_camera_leaves_at_once()
{
    QFETCH(bool, frames_flow);
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    WndIRShow* view = nullptr;
    QVERIFY(open_camera_window(road, camera, view) != nullptr);
    QVERIFY(camera_sends_frames(camera, 3));

    camera.set_answer_delay(3600 * 1000);
    camera.set_frames_paused(!frames_flow);
    const uint64_t before = camera.stats().received;
    QVERIFY(RoadWindow::click(shown_item(road, "btn_correct")));
    QVERIFY(camera_reaches(camera, [&](const camsim::CamsimStats& s) { return s.received > before; }));
    QPointer<WndIRShow> gone(view);
    QVERIFY(close_first_tab(road));
    QVERIFY(gone.isNull());
    // The link ends without the camera's answer, and nothing outlives it.
    QVERIFY(RoadWindow::wait_for([] { return device_teardowns::pending() == 0; }, 60000));
    camera.stop();
}

// What a camera window is busy with when its tab is closed.
enum class Busy { Reconnecting, Recording, Streaming, FrameHeld };

void CameraRoadTest::closing_a_busy_camera_tab_never_waits_data()
{
    QTest::addColumn<int>("busy");
    QTest::newRow("reconnecting-to-a-camera-that-never-answers") << int(Busy::Reconnecting);
    QTest::newRow("recording") << int(Busy::Recording);
    QTest::newRow("frames-flow") << int(Busy::Streaming);
    QTest::newRow("frame-thread-held-in-a-frame") << int(Busy::FrameHeld);
}

// The tab goes at once whatever its threads wait on (the GUI watchdog judges
// the close), nothing they finish afterwards reaches the freed window (the
// sanitizer judges that), and a recording under way ends whole. A window
// whose frame thread is held in a frame stays, unseen, until that thread
// ended: the thread uses it.
void CameraRoadTest::closing_a_busy_camera_tab_never_waits()
{
    QFETCH(int, busy);
    roadtest::HeldFrames frames;
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    WndIRShow* view = nullptr;
    IRNetDevice* source = open_camera_window(road, camera, view);
    QVERIFY(source != nullptr);
    QVERIFY(camera_sends_frames(camera, 3));
    QTemporaryDir records;
    QVERIFY(records.isValid());

    if (Busy(busy) == Busy::Reconnecting) {
        // The camera drops its links, then takes the next one and answers
        // nothing on it: the reconnection waits on it.
        camera.set_answer_delay(3600 * 1000);
        camera.drop_links();
        QQuickItem* panel = road.find_item("wnd_ir_reconnect");
        QVERIFY(RoadWindow::wait_for([&] { return panel->isVisible() && !source->is_connected(); }));
        const camsim::CamsimStats dropped = camera.stats();
        QVERIFY(camera_reaches(camera, [&](const camsim::CamsimStats& s) {
            return s.connections > dropped.connections && s.received > dropped.received;
        }));
    } else if (Busy(busy) == Busy::Recording) {
        record_every_frame(view, records.path(), 0);
        QVERIFY(shows_live_picture(source));
        QVERIFY(RoadWindow::click(road.find_item("btn_record")));
        QVERIFY(RoadWindow::wait_for([&] { return source->is_recording(); }));
        QVERIFY(camera_sends_frames(camera, 10));
    } else if (Busy(busy) == Busy::FrameHeld) {
        frames.hold();
        QVERIFY(RoadWindow::wait_for([] { return roadtest::HeldFrames::waiting() > 0; }));
    }

    QPointer<WndIRShow> gone(view);
    if (Busy(busy) == Busy::FrameHeld) {
        QQuickItem* close_mark = road.find_item("doc_tab_0")->findChild<QQuickItem*>("tab_close");
        QVERIFY(RoadWindow::click(close_mark));
        QVERIFY(RoadWindow::wait_for([&] { return road.find_item("doc_tab_0") == nullptr; }));
        QVERIFY(!road.save_screen("camera_road", "closing-frame-held").isEmpty());
        QVERIFY(!gone.isNull());
        QVERIFY(!gone->isVisible());
        QCOMPARE(roadtest::HeldFrames::waiting(), 1);
        frames.release();
        QVERIFY(wait_for_no_camera_window(road));
    } else if (Busy(busy) == Busy::Recording) {
        QQuickItem* close_mark = road.find_item("doc_tab_0")->findChild<QQuickItem*>("tab_close");
        QQuickWindow* ask = road.find_window("message_box_close_recording");
        QVERIFY(RoadWindow::click(close_mark));
        QVERIFY(RoadWindow::wait_for([&] { return ask->isVisible(); }));
        QVERIFY(RoadWindow::click(RoadWindow(ask).find_item("message_box_ok")));
        QVERIFY(wait_for_no_camera_window(road));
    } else {
        QVERIFY(close_first_tab(road));
    }
    QVERIFY(gone.isNull());
    QVERIFY(RoadWindow::wait_for([] { return device_teardowns::pending() == 0; }, 60000));
    QVERIFY(RoadWindow::wait_for([&] { return camera.open_links() == 0; }));

    if (Busy(busy) == Busy::Recording) {
        // The recording opens in the player with its frames.
        QStringList files;
        for (const QFileInfo& day : QDir(records.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QFileInfo& irv : QDir(day.filePath()).entryInfoList({"*.irv"}, QDir::Files)) {
                files << irv.filePath();
            }
        }
        QCOMPARE(files.size(), 1);
        IRPlayer player(nullptr);
        QVERIFY(player.open_file(files[0]));
        QVERIFY(player.frame_count() > 0);
    }
    camera.stop();
}

void CameraRoadTest::stalled_camera_waits_and_comes_back()
{
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    WndIRShow* view = nullptr;
    IRNetDevice* source = open_camera_window(road, camera, view);
    QVERIFY(source != nullptr);
    QTemporaryDir records;
    QVERIFY(records.isValid());
    record_every_frame(view, records.path(), 0);

    // An alarm every frame meets.
    void* box = nullptr;
    QVERIFY(thermframe_add_ana(source->get_ir_data(), "R:30,30;110,90;-", box));
    QVERIFY(thermframe_ana_set_alias(box, "R1"));
    const QString formula = "R1:Max > -100";
    const QJsonArray rows{QJsonObject{{"n_ana_a_handle", analysis_ids().id_of(box)}, {"str_formula", formula}}};
    QCOMPARE(view->add_warning_condition(1, rows, formula), formula);
    QVERIFY(QMetaObject::invokeMethod(road.find_item("area_warning"), "rebuild_list"));
    const auto alarm_met = [&] {
        QQuickItem* row = road.find_item("warning_row_0");
        return row != nullptr && row->property("bWarning").toBool();
    };
    QVERIFY(RoadWindow::wait_for(alarm_met));
    // With no sound output the alarm panel says the alarm cannot sound.
    if (QAudioDeviceInfo::defaultOutputDevice().isNull()) {
        QVERIFY(RoadWindow::wait_for([&] { return road.find_item("text_cannot_sound")->isVisible(); }));
        QVERIFY(!road.save_screen("camera-stalled", "0-alarm-cannot-sound").isEmpty());
    }
    const auto shows_digits = [&](const char* name) {
        return road.find_item(name)->property("text").toString().contains(QRegularExpression("[0-9]"));
    };
    QVERIFY(RoadWindow::wait_for([&] { return shows_digits("text_max_temp"); }));
    // Readouts keep the point apart from its value.
    const QRegularExpression point_and_value("\\) -?[0-9]");
    for (const char* name : {"text_max_temp", "text_min_temp"}) {
        const QString readout = road.find_item(name)->property("text").toString();
        QVERIFY2(readout.contains(point_and_value), qPrintable(readout));
    }
    // The camera's sensor readings (Ctrl+T) show.
    road.window()->requestActivate();
    QVERIFY(RoadWindow::wait_for([&] { return QGuiApplication::focusWindow() == road.window(); }));
    QTest::keyClick(road.window(), Qt::Key_T, Qt::ControlModifier);
    QVERIFY(road.find_item("text_sensor_temp")->isVisible());
    QVERIFY(RoadWindow::wait_for([&] { return shows_digits("text_sensor_temp"); }));

    // The camera keeps its link but sends nothing more.
    camera.set_frames_paused(true);
    QQuickItem* waiting = road.find_item("text_wait_frames");
    QVERIFY(RoadWindow::wait_for([&] { return waiting->isVisible(); }));
    QQuickItem* last = road.find_item("text_last_frame");
    QVERIFY(last->isVisible());
    const QString last_text = last->property("text").toString();
    QVERIFY2(last_text.contains(QDate::currentDate().toString("yyyy-MM-dd")) ||
                 last_text.contains(QDate::currentDate().addDays(-1).toString("yyyy-MM-dd")),
             qPrintable(last_text));
    QVERIFY(view->get_ir_temp_info().isEmpty());
    QVERIFY(RoadWindow::wait_for([&] { return !shows_digits("text_max_temp") && !shows_digits("text_min_temp"); }));
    auto* palette = qobject_cast<WndIRPalette*>(road.find_item("wnd_ir_palette"));
    QVERIFY(std::isnan(palette->level_temp()) && std::isnan(palette->level_span_temp()));
    // Colours down the middle of the bar's strip: none but its ground when
    // there are no levels to show.
    const auto strip_colours = [&] {
        QImage image(palette->size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        palette->paint(&painter);
        painter.end();
        QSet<QRgb> colours;
        for (int y = 25; y < 25 + palette->strip_length(); ++y) {
            colours.insert(image.pixel(image.width() / 2, y));
        }
        return colours.size();
    };
    QCOMPARE(strip_colours(), 1);
    QVERIFY(RoadWindow::wait_for([&] { return !alarm_met(); }));
    // The alarm list says the condition cannot be evaluated.
    const auto unevaluable = [&] { return road.find_item("warning_row_0")->property("bUnevaluable").toBool(); };
    QVERIFY(RoadWindow::wait_for(unevaluable));
    // Nor do sensor readings of a camera that sends nothing show.
    QVERIFY(RoadWindow::wait_for([&] { return !shows_digits("text_sensor_temp"); }));
    // The recording note says a recording cannot start; Record refuses and
    // says why; no file is left.
    QQuickItem* note = road.find_item("text_record_note");
    const auto note_says = [&](const char* text) {
        return note->isVisible() &&
               note->property("text").toString() == QCoreApplication::translate("ItemToolbarNetDevice", text);
    };
    QVERIFY(RoadWindow::wait_for([&] { return note_says("相机没有发送画面，无法录像"); }));
    QVERIFY(RoadWindow::click(road.find_item("btn_record")));
    QVERIFY(!source->is_recording());
    QQuickWindow* box_window = road.find_window("message_box_net_device");
    QVERIFY(RoadWindow::wait_for([&] { return box_window->isVisible(); }));
    QCOMPARE(box_window->property("strText").toString(),
             QCoreApplication::translate("ItemToolbarNetDevice", "相机没有发送画面，无法录像"));
    QVERIFY(!road.save_screen("camera-stalled", "1-waiting").isEmpty());
    QVERIFY(RoadWindow::click(RoadWindow(box_window).find_item("message_box_ok")));
    QVERIFY(!road.find_object("toolbar_net_device")->property("bRecording").toBool());
    QVERIFY(QDir(records.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // Frames come again: the window is live, the alarm met again.
    camera.set_frames_paused(false);
    QVERIFY(RoadWindow::wait_for([&] { return !waiting->isVisible() && !last->isVisible(); }));
    QVERIFY(RoadWindow::wait_for([&] { return shows_digits("text_max_temp"); }));
    QVERIFY(RoadWindow::wait_for(alarm_met));
    QVERIFY(!unevaluable());
    QVERIFY(RoadWindow::wait_for([&] { return shows_digits("text_sensor_temp"); }));
    QVERIFY(RoadWindow::wait_for([&] { return !std::isnan(palette->level_temp()); }));
    QVERIFY(strip_colours() > 10);
    QVERIFY(!road.save_screen("camera-stalled", "2-live-again").isEmpty());
    QVERIFY(note->property("text").toString().isEmpty());

    // A folder whose free space cannot be known (/proc) is refused, with the reason.
    const QString sn = view->get_record_settings_key();
    DataConfig::instance()->set_record_path(sn, "/proc");
    QVERIFY(RoadWindow::click(road.find_item("btn_record")));
    QVERIFY(!source->is_recording());
    QVERIFY(RoadWindow::wait_for([&] { return box_window->isVisible(); }));
    QCOMPARE(box_window->property("strText").toString(), record_folder_refusal("/proc"));
    QVERIFY(RoadWindow::click(RoadWindow(box_window).find_item("message_box_ok")));
    DataConfig::instance()->set_record_path(sn, records.path());

    // Recording while the camera stops sending: the note says the recording
    // pauses, whole at 800 x 600 (or elided with its whole text as a tip);
    // frames again, it records on; stopped, the file is saved.
    QVERIFY(RoadWindow::click(road.find_item("btn_record")));
    QVERIFY(RoadWindow::wait_for([&] { return source->is_recording(); }));
    camera.set_frames_paused(true);
    QVERIFY(RoadWindow::wait_for([&] { return note_says("录像暂停：相机没有发送画面"); }));
    road.window()->resize(800, 600);
    QVERIFY(RoadWindow::wait_for([&] {
        const QRectF on_window = note->mapRectToScene(QRectF(0, 0, note->width(), note->height()));
        return on_window.right() <= 800 && on_window.bottom() <= 600 && note->width() > 0;
    }));
    QVERIFY(!road.save_screen("camera-stalled", "3-recording-paused-800x600").isEmpty());
    camera.set_frames_paused(false);
    QVERIFY(RoadWindow::wait_for([&] { return note->property("text").toString().isEmpty(); }));
    QVERIFY(source->is_recording());
    // Stopped while the camera sends nothing again: the note says the file
    // is saved, with the seconds it holds, over what the camera does.
    QObject* toolbar = road.find_object("toolbar_net_device");
    QVERIFY(RoadWindow::wait_for([&] { return toolbar->property("strRecordTime").toString() >= "00:00:02"; }));
    camera.set_frames_paused(true);
    QVERIFY(RoadWindow::wait_for([&] { return note_says("录像暂停：相机没有发送画面"); }));
    const QString held = toolbar->property("strRecordTime").toString();
    QVERIFY(RoadWindow::click(road.find_item("btn_record")));
    QVERIFY(RoadWindow::wait_for([&] { return !source->is_saving(); }, 30000));
    QStringList kept;
    for (QDirIterator it(records.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        kept << QFileInfo(it.next()).fileName();
    }
    QCOMPARE(kept.size(), 1);
    const QString saved =
        QCoreApplication::translate("ItemToolbarNetDevice", "录像已保存（%1 秒）：%2")
            .arg(QTime::fromString(held, "hh:mm:ss").msecsSinceStartOfDay() / 1000)
            .arg(kept[0]);
    QVERIFY2(RoadWindow::wait_for([&] { return note->isVisible() && note->property("text").toString() == saved; }),
             qPrintable(note->property("text").toString() + " | " + saved));
    QVERIFY(!road.save_screen("camera-stalled", "4-saved-while-waiting-800x600").isEmpty());
    camera.set_frames_paused(false);
    road.window()->resize(1280, 860);

    QVERIFY(close_first_tab(road));
    camera.stop();
}

enum class NoFrames { Cooling, Silent, Reconnecting };
Q_DECLARE_METATYPE(NoFrames)

void CameraRoadTest::camera_without_frames_says_why_data()
{
    QTest::addColumn<NoFrames>("state");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("lens");
    QTest::addColumn<QString>("shown");
    QTest::newRow("cooling") << NoFrames::Cooling << "探测器正在制冷，无法录像" << "正在等待制冷中..."
                             << "text_wait_cold";
    QTest::newRow("silent") << NoFrames::Silent << "相机没有发送画面，无法录像" << "正在等待相机发送画面..."
                            << "text_wait_frames";
    QTest::newRow("reconnecting") << NoFrames::Reconnecting << "正在重新连接相机，无法录像"
                                  << "正在重新连接相机..." << "wnd_ir_reconnect";
}

void CameraRoadTest::camera_without_frames_says_why()
{
    QFETCH(NoFrames, state);
    QFETCH(QString, note);
    QFETCH(QString, lens);
    QFETCH(QString, shown);
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(camera.start(state == NoFrames::Cooling ? cooled_camera_options() : test_camera_options(), &error),
             error.c_str());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(800, 600)));
    WndIRShow* view = nullptr;
    IRNetDevice* source = open_camera_window(road, camera, view);
    QVERIFY(source != nullptr);
    // No recording folder: the refusal must name the camera's state, not that.
    DataConfig::instance()->set_record_path(view->get_record_settings_key(), "");
    if (state != NoFrames::Cooling) {
        QVERIFY(shows_live_picture(source));
        QVERIFY(road.find_item("text_max_temp")->isVisible());
        QVERIFY(road.find_item("wnd_ir_palette")->isVisible());
    }
    if (state == NoFrames::Silent) {
        camera.set_frames_paused(true);
    } else if (state == NoFrames::Reconnecting) {
        // Links dropped; the camera takes the next one and never answers.
        camera.set_answer_delay(3600 * 1000);
        camera.drop_links();
    }
    QQuickItem* state_item = road.find_item(shown);
    QVERIFY(RoadWindow::wait_for([&] { return state_item->isVisible(); }, 20000));

    const QString note_text = QCoreApplication::translate("ItemToolbarNetDevice", note.toUtf8().constData());
    QQuickItem* note_item = road.find_item("text_record_note");
    QVERIFY(RoadWindow::wait_for([&] { return note_item->isVisible() && note_item->property("text") == note_text; }));
    QCOMPARE(road.find_item("text_lens_pending")->property("text").toString(),
             QCoreApplication::translate("ItemContentIRLensSetting", lens.toUtf8().constData()));
    QVERIFY(!road.find_item("text_max_temp")->isVisible());
    QVERIFY(!road.find_item("text_min_temp")->isVisible());
    QVERIFY(!road.find_item("wnd_ir_palette")->isVisible());
    // The last frame's time, under the state the view shows.
    QQuickItem* last = road.find_item("text_last_frame");
    if (state == NoFrames::Cooling) {
        QVERIFY(!last->isVisible());
    } else {
        QVERIFY(last->isVisible());
        QVERIFY(last->property("text").toString().contains(QRegularExpression("\\d{4}-\\d{2}-\\d{2} \\d{2}:")));
        const QRectF state_rect = state_item->mapRectToScene(QRectF(0, 0, state_item->width(), state_item->height()));
        QVERIFY(last->mapRectToScene(QRectF(0, 0, last->width(), last->height())).top() >= state_rect.bottom());
    }
    // The note shows whole: in its row, or elided at 800 x 600 as the tip
    // of the pointer on it.
    if (note_item->property("truncated").toBool()) {
        QVERIFY(RoadWindow::move_to(note_item, QPointF(note_item->width() / 2, note_item->height() / 2)));
        QVERIFY(RoadWindow::wait_for([&] { return road.shown_tool_tip() == note_text; }));
    }
    QVERIFY(!road.save_screen("camera-no-frames", QTest::currentDataTag()).isEmpty());
    // Record refuses with the same cause.
    QVERIFY(RoadWindow::click(road.find_item("btn_record")));
    QQuickWindow* box_window = road.find_window("message_box_net_device");
    QVERIFY(RoadWindow::wait_for([&] { return box_window->isVisible(); }));
    QCOMPARE(box_window->property("strText").toString(), note_text);
    QVERIFY(RoadWindow::click(RoadWindow(box_window).find_item("message_box_ok")));
    QVERIFY(!source->is_recording());

    QVERIFY(close_first_tab(road));
    camera.stop();
}

void CameraRoadTest::alarm_added_through_the_dialog_waits_with_the_camera()
{
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    WndIRShow* view = nullptr;
    IRNetDevice* source = open_camera_window(road, camera, view);
    QVERIFY(source != nullptr);
    void* point = nullptr;
    QVERIFY(thermframe_add_ana(source->get_ir_data(), "P:60,50;-", point));
    QVERIFY(thermframe_ana_set_alias(point, "P1"));

    // Conditions as the user adds them: through the dialog, P1's Max
    // against a typed temperature.
    const auto add_condition = [&](int comparison, const QString& temperature) {
        if (!RoadWindow::click(road.find_item("btn_add_warning"))) {
            return false;
        }
        QQuickWindow* dialog = road.find_window("wnd_warning_condition");
        if (dialog == nullptr || !QTest::qWaitForWindowExposed(dialog)) {
            return false;
        }
        // Over the program's window, not in a corner, and whole on the screen.
        if (!RoadWindow::lies_over(dialog, road.window())) {
            return false;
        }
        RoadWindow dialog_road(dialog);
        // A list's entries are made as it opens, which a loaded machine may
        // hold back past the click that opened it.
        const auto shown = [&](const QString& name) {
            QQuickItem* item = nullptr;
            RoadWindow::wait_for([&] { return (item = dialog_road.find_item(name)) != nullptr && item->isVisible(); });
            return item;
        };
        const auto choose = [&](const QString& combo, int entry) {
            return RoadWindow::click(shown(combo)) && RoadWindow::click(shown(combo + "_item_" + QString::number(entry)));
        };
        if (!choose("combo_a_0", 1) || (comparison != 0 && !choose("combo_cmp_0", comparison)) ||
            !RoadWindow::click(shown("input_temp_0"))) {
            return false;
        }
        return RoadWindow::type_to(dialog, temperature) && RoadWindow::click(shown("btn_warning_ok")) &&
               RoadWindow::wait_for([&] { return !dialog->isVisible(); });
    };
    const auto row = [&](int index, const char* property) {
        QQuickItem* item = road.find_item("warning_row_" + QString::number(index));
        return item != nullptr && item->property(property).toBool();
    };
    // Frames come: the lens rows stop waiting and the column settles.
    QVERIFY(RoadWindow::wait_for([&] { return !view->b_waiting_frames(); }));
    QVERIFY(RoadWindow::wait_for([&] { return !road.find_item("text_lens_pending")->isVisible(); }));
    QVERIFY(add_condition(0, "0"));
    QVERIFY(RoadWindow::wait_for([&] { return row(0, "bWarning"); }));
    QVERIFY(!row(0, "bUnevaluable"));
    QQuickItem* focus = road.find_item("input_len_pos");
    const auto focus_known = [&] { return !focus->property("text").toString().isEmpty(); };
    QVERIFY(RoadWindow::wait_for(focus_known));

    // Frames stop on the live link: the condition cannot be evaluated, and
    // one added meanwhile cannot either. The row says so as the window
    // starts waiting, not a row update later.
    bool waited = false;
    bool met_at_wait = true;
    bool unevaluable_at_wait = false;
    const QMetaObject::Connection on_wait = QObject::connect(view, &WndIRShow::sig_waiting_frames_changed, [&] {
        if (view->b_waiting_frames() && !waited) {
            waited = true;
            met_at_wait = row(0, "bWarning");
            unevaluable_at_wait = row(0, "bUnevaluable");
        }
    });
    camera.set_frames_paused(true);
    QVERIFY(RoadWindow::wait_for([&] { return road.find_item("text_wait_frames")->isVisible(); }));
    QObject::disconnect(on_wait);
    QVERIFY(waited);
    QVERIFY(!met_at_wait && unevaluable_at_wait);
    QVERIFY(!row(0, "bWarning") && row(0, "bUnevaluable"));
    QVERIFY(!focus_known());
    // Nor can a lens or range be switched: the lists wait with the window.
    QVERIFY(RoadWindow::wait_for([&] { return !road.find_item("combo_len_type")->isEnabled(); }));
    QVERIFY(!road.find_item("combo_meas_range")->isEnabled());
    QQuickItem* lens_text = road.find_item("text_lens_pending");
    QVERIFY(lens_text->isVisible());
    QCOMPARE(lens_text->property("text").toString(),
             QCoreApplication::translate("ItemContentIRLensSetting", "正在等待相机发送画面..."));
    QVERIFY(add_condition(1, "1000"));
    QVERIFY(RoadWindow::wait_for([&] { return row(1, "bUnevaluable"); }));
    QVERIFY(!row(1, "bWarning"));
    QVERIFY(!road.save_screen("camera-stalled", "3-alarms-unevaluable").isEmpty());
    // Panels the user opens while the camera waits lie over every state text.
    QVERIFY(RoadWindow::click(road.find_item("btn_record_setting")));
    QQuickItem* settings = road.find_item("panel_record_setting");
    QVERIFY(RoadWindow::wait_for([&] { return settings->isVisible(); }));
    QQuickItem* copy = road.find_item("wnd_copy_temp");
    QVERIFY(QMetaObject::invokeMethod(copy, "show_choices"));
    for (const char* state : {"text_wait_frames", "text_last_frame", "text_connecting", "text_wait_cold",
                              "wnd_ir_reconnect", "text_auto_range"}) {
        QQuickItem* text = road.find_item(state);
        QVERIFY2(text != nullptr && stacked_above(settings, text) && stacked_above(copy, text), state);
    }
    QVERIFY(!road.save_screen("camera-stalled", "4-record-settings").isEmpty());
    copy->setVisible(false);
    QVERIFY(RoadWindow::click(road.find_item("btn_record_setting")));
    QVERIFY(RoadWindow::wait_for([&] { return !settings->isVisible(); }));

    camera.set_frames_paused(false);
    QVERIFY(RoadWindow::wait_for([&] { return row(0, "bWarning") && row(1, "bWarning"); }));
    QVERIFY(!row(0, "bUnevaluable") && !row(1, "bUnevaluable"));
    // What the window cleared while it waited is asked for again.
    QVERIFY(RoadWindow::wait_for(focus_known));
    QVERIFY(road.find_item("combo_len_type")->isEnabled() && !lens_text->isVisible());
    QVERIFY(close_first_tab(road));
    camera.stop();
}

void CameraRoadTest::late_answers_leave_the_window_live_data()
{
    QTest::addColumn<LateRequest>("request");
    QTest::newRow("range by hand") << LateRequest::RangeByHand;
    QTest::newRow("lens by hand") << LateRequest::LensByHand;
    QTest::newRow("automatic range") << LateRequest::AutomaticRange;
    QTest::newRow("correction") << LateRequest::Correction;
    QTest::newRow("focus motor") << LateRequest::FocusMotor;
    QTest::newRow("range never answered") << LateRequest::RangeNeverAnswered;
    QTest::newRow("pan-tilt head connect") << LateRequest::HeadConnect;
    QTest::newRow("close while pending") << LateRequest::CloseWhilePending;
    QTest::newRow("frames stop while pending") << LateRequest::FramesStopWhilePending;
}

void CameraRoadTest::late_answers_leave_the_window_live()
{
    QFETCH(LateRequest, request);
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    WndIRShow* view = nullptr;
    IRNetDevice* source = open_camera_window(road, camera, view);
    QVERIFY(source != nullptr);
    QVERIFY(camera_sends_frames(camera, 3));
    auto* ptz = qobject_cast<PtzControl*>(road.find_object("ptz_control"));
    QVERIFY(ptz != nullptr);
    // The window's own connect to a head at the camera's address is over.
    QVERIFY(RoadWindow::wait_for([&] { return !ptz->is_connecting(); }));

    // From now on the camera holds its answers until the test lets them go
    // (one that never answers: for good; the head's row waits on the head
    // alone), and the GUI thread's ticks are counted.
    // Rows that end before the answer: the window is closed while the switch
    // is still pending.
    const bool closed_pending =
        request == LateRequest::CloseWhilePending || request == LateRequest::FramesStopWhilePending;
    const bool mute = request == LateRequest::RangeNeverAnswered || closed_pending;
    camera.set_answer_delay(request == LateRequest::HeadConnect ? 0 : 3600 * 1000);
    const auto answer_now = [&] {
        camera.set_answer_delay(0);
        camera.answer_held();
    };
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();

    // What the device received of the request, what shows it pending, and
    // whether it came to its end.
    std::function<bool()> answered;
    std::function<bool()> pending;
    SilentHead head;
    QSignalSpy head_done(ptz, &PtzControl::sig_connect_done);
    QQuickItem* range_combo = road.find_item("combo_meas_range");
    QQuickItem* lens_pending = road.find_item("text_lens_pending");
    QVERIFY(shows_live_picture(source));
    switch (request) {
    case LateRequest::RangeByHand:
    case LateRequest::RangeNeverAnswered:
    case LateRequest::CloseWhilePending:
    case LateRequest::FramesStopWhilePending:
        QVERIFY(RoadWindow::click(range_combo));
        QVERIFY(RoadWindow::click(road.find_item("combo_meas_range_item_1")));
        answered = [&] { return received(camera, 163, 128).size() == 1 && !lens_pending->isVisible(); };
        pending = [&] { return lens_pending->isVisible(); };
        break;
    case LateRequest::LensByHand:
        QVERIFY(RoadWindow::click(road.find_item("combo_len_type")));
        QVERIFY(RoadWindow::click(road.find_item("combo_len_type_item_1")));
        answered = [&] { return received(camera, 163, 128) == QList<QByteArray>{lens_and_range(1, 0)} &&
                                !lens_pending->isVisible(); };
        pending = [&] { return lens_pending->isVisible(); };
        break;
    case LateRequest::AutomaticRange:
        // The range by hand first (answered once the window shows it
        // pending), then the automatic range switches back.
        QVERIFY(RoadWindow::click(range_combo));
        QVERIFY(RoadWindow::click(road.find_item("combo_meas_range_item_1")));
        QVERIFY(lens_pending->isVisible());
        answer_now();
        QVERIFY(RoadWindow::wait_for([&] { return !lens_pending->isVisible(); }, 60000));
        camera.set_answer_delay(3600 * 1000);
        QVERIFY(shows_live_picture(source));
        QVERIFY(RoadWindow::click(road.find_item("check_auto_range")));
        QVERIFY(RoadWindow::wait_for([&] { return road.find_item("text_auto_range")->isVisible(); }, 30000));
        ticks = 0;
        answered = [&] { return received(camera, 163, 128).size() == 2 && !road.find_item("text_auto_range")->isVisible(); };
        pending = [&] { return road.find_item("text_auto_range")->isVisible(); };
        break;
    case LateRequest::Correction:
        QVERIFY(RoadWindow::click(road.find_item("btn_correct")));
        answered = [&] { return received(camera, 164, 139).size() == 1; };
        pending = [&] { return received(camera, 164, 139).isEmpty(); };
        break;
    case LateRequest::FocusMotor:
        road.key_press(Qt::Key_F5);
        road.key_release(Qt::Key_F5);
        answered = [&] { return received(camera, 164, 131).size() == 1 && received(camera, 164, 132).size() == 1; };
        pending = [&] { return received(camera, 164, 131).isEmpty(); };
        break;
    case LateRequest::HeadConnect:
        QVERIFY(head.start());
        QVERIFY(QMetaObject::invokeMethod(road.find_item("ptz_ctrl"), "connect_ptz",
                                          Q_ARG(QVariant, QString("127.0.0.1:%1").arg(head.port))));
        // A command behind the connect leaves at once too.
        QVERIFY(ptz->ptz_direction(1));
        answered = [&] { return !head_done.isEmpty(); };
        pending = [&] { return ptz->is_connecting(); };
        break;
    }
    QVERIFY(pending());
    QVERIFY(!answered());
    const auto step = [](const char* name) { return QString(QTest::currentDataTag()).replace(' ', '-') + '-' + name; };
    QVERIFY(!road.save_screen("camera-late", step("pending")).isEmpty());
    // A step that waited for the switch would take the camera's whole wait
    // for it; a live window, on a loaded machine too, ends the step sooner.
    constexpr qint64 kSwitchWaitMs = 20000;
    QElapsedTimer clock;
    const auto quick = [&] { return QString::number(clock.elapsed()) + " ms"; };
    if (request == LateRequest::FramesStopWhilePending) {
        // The stall (2 s without a frame) shows while the switch still waits.
        clock.start();
        camera.set_frames_paused(true);
        QVERIFY(RoadWindow::wait_for([&] { return road.find_item("text_wait_frames")->isVisible(); }, kSwitchWaitMs));
        QVERIFY2(clock.elapsed() < kSwitchWaitMs, qPrintable(quick()));
        QVERIFY(pending());
        QVERIFY(!road.save_screen("camera-late", step("stalled")).isEmpty());
    }
    if (closed_pending) {
        clock.start();
        QVERIFY(close_first_tab(road));
        QVERIFY2(clock.elapsed() < kSwitchWaitMs, qPrintable(quick()));
        camera.stop();
        return;
    }
    if (mute) {
        m_guard.expect(QRegularExpression("did not take lens"));
        QQuickWindow* box = road.find_window("message_box_net_device");
        QVERIFY(RoadWindow::wait_for([&] { return box->isVisible(); }, 120000));
        QCOMPARE(box->property("strText").toString(),
                 QCoreApplication::translate("ItemWndIRNetDevice", "相机拒绝了该镜头或测温挡，或没有应答"));
        QVERIFY(!lens_pending->isVisible());
        QCOMPARE(range_combo->property("strCurText").toString(), QString("-20 - 150"));
        QCOMPARE(source->current_range(), 0);
        QVERIFY(!road.save_screen("camera-late", step("message")).isEmpty());
        QVERIFY(RoadWindow::click(RoadWindow(box).find_item("message_box_ok")));
    } else {
        if (request != LateRequest::HeadConnect) {
            // The window stays live while the camera holds its answer: its
            // timers tick with the request still pending.
            QVERIFY(RoadWindow::wait_for([&] { return ticks >= 10; }));
            QVERIFY(pending());
            QVERIFY(!answered());
            answer_now();
        }
        QVERIFY(RoadWindow::wait_for(answered, 120000));
    }
    // A GUI thread held while the device took its time would have ticked
    // once or twice. The head's row lasts as long as the head's own connect
    // limit, in which a loaded machine ticks fewer times than ten.
    QVERIFY2(ticks >= (request == LateRequest::HeadConnect ? 3 : 10), qPrintable(QString::number(ticks)));
    if (request == LateRequest::HeadConnect) {
        QCOMPARE(head_done.at(0).at(0).toBool(), false);
        QVERIFY(!road.find_item("ptz_ctrl")->isVisible());
    } else if (request == LateRequest::RangeByHand) {
        QCOMPARE(range_combo->property("strCurText").toString(), QString("100 - 650"));
    }
    QVERIFY(!road.save_screen("camera-late", step("answered")).isEmpty());
    camera.set_answer_delay(0);
    QVERIFY(close_first_tab(road));
    camera.stop();
}

// The alarm picture is written on the frame thread: a failure reaches the
// window with its reason, once while the folder and the reason stay. A close
// that waited for such a picture keeps the window and says why, the failure
// told before too.
void CameraRoadTest::alarm_picture_failure_is_told_once()
{
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    const roadtest::DiskOfTheTest disk;
    WndIRShow* view = nullptr;
    IRNetDevice* source = open_camera_window(road, camera, view);
    QVERIFY(source != nullptr);
    // A file where the folder should be refuses whoever runs the test.
    QTemporaryDir dir;
    const QString blocker = dir.filePath("snapshots");
    QVERIFY(roadtest::write_own_file(blocker, ""));
    view->set_warning_snap_path(blocker);

    void* box = nullptr;
    QVERIFY(thermframe_add_ana(source->get_ir_data(), "R:30,30;110,90;-", box));
    QVERIFY(thermframe_ana_set_alias(box, "R1"));
    const QString formula = "R1:Max > -100";
    const QJsonArray rows{QJsonObject{{"n_ana_a_handle", analysis_ids().id_of(box)}, {"str_formula", formula}}};
    QSignalSpy told(view, &WndIRShow::sig_snapshot_saved);
    QSignalSpy ended(view, &WndIRShow::sig_save_ended);
    QObject* window = road.find_object("wnd_ir_net_device");
    QVERIFY(window != nullptr);
    const auto tip = [&] { return window->property("strTip").toString(); };
    for (int episode = 1; episode <= 3; ++episode) {
        m_guard.expect(QRegularExpression("cannot save"));
        // The last picture waits for its reason while the user closes.
        if (episode == 3) roadtest::HeldDisk::hold(blocker);
        QCOMPARE(view->add_warning_condition(1, rows, formula), formula);
        if (episode == 3) break;
        QVERIFY(RoadWindow::wait_for([&] { return ended.size() == episode; }));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.last().at(0).toBool(), false);
        if (episode == 1) {
            QCOMPARE(tip(), window->property("strSnapshotFailed").toString());
            // The system's why, whichever thread wrote the picture.
            QVERIFY(told.last().at(1).toString().contains(blocker));
            QVERIFY(!road.save_screen("camera_road", "14-alarm-picture-failed").isEmpty());
            window->setProperty("strTip", QString());
        } else {
            // The same folder failing the same way is not told again: the
            // window's message stays closed through the episode.
            QVERIFY(tip().isEmpty());
        }
        // The episode ends with its condition.
        QVERIFY(view->delete_warning_condition(0));
    }
    QVERIFY(RoadWindow::wait_for([] { return roadtest::HeldDisk::waiting() > 0; }));
    QVERIFY(view->is_saving());
    QVERIFY(click_first_tab_close(road));
    QCOMPARE(tip(), window->property("strSaving").toString());
    roadtest::HeldDisk::release();
    QVERIFY(RoadWindow::wait_for([&] { return ended.size() == 3; }));
    QCOMPARE(told.size(), 1);
    QCOMPARE(road.find_object("wnd_ir_net_device"), window);
    QCOMPARE(tip(), window->property("strSnapshotFailed").toString());
    QCOMPARE(window->property("strTipFile").toString(), told.first().at(1).toString());
    QVERIFY(!road.save_screen("camera_road", "15-alarm-picture-keeps-the-window").isEmpty());
    QVERIFY(close_first_tab(road));
    camera.stop();
}

QTEST_MAIN(CameraRoadTest)
#include "camera_road_test.moc"
