// Closing a camera or player window, or stopping a recording, on a disk
// that has stopped answering: every save and disk check off the GUI thread
// waits while the disk is held. Each user action returns at once (the GUI
// thread's watchdog judges it); a window whose own save still runs stays
// until the save ended; once the disk answers again every file is whole.
#include "held_disk.h"
#include "message_guard.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/app_shell.h"
#include "shell/data_config.h"
#include "sources/device_teardowns.h"
#include "sources/handle_ids.h"
#include "sources/ir_net_device.h"
#include "sources/record_claim.h"
#include "sources/record_settings.h"
#include "test_camera.h"
#include "test_folders.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using roadtest::DiskOfTheTest;
using roadtest::HeldDisk;
using roadtest::RoadWindow;

namespace {

const char kTest[] = "held_disk";

// Every file but the recordings' order counter and book.
QStringList files_under(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!record_claim::is_order_file(it.fileName())) files << it.filePath();
    }
    files.sort();
    return files;
}

// An AVI file closed whole: its RIFF size covers the file, its index is there.
bool avi_whole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF")) return false;
    const quint32 riff = quint32(quint8(bytes[4])) | quint32(quint8(bytes[5])) << 8 |
                         quint32(quint8(bytes[6])) << 16 | quint32(quint8(bytes[7])) << 24;
    return riff + 8 == quint32(bytes.size()) && bytes.contains("idx1");
}

// The one recording under records holds a frame: the AVI writer writes a
// frame's chunk after its 2048-byte header at once. A file only named, or
// only begun, is dropped by a Stop.
bool records_a_frame(const QString& records)
{
    const QStringList files = files_under(records);
    return files.size() == 1 && QFileInfo(files[0]).size() > 2048;
}

// The test camera records AVI files of 5 frames a second into records,
// without end.
void record_avi_to(const QString& records)
{
    DataConfig* config = DataConfig::instance();
    config->set_record_path("camsim", records);
    config->set_record_file_type("camsim", RecordSettings::Avi);
    config->set_record_frequency("camsim", 5);
    config->set_record_unlimit("camsim", true);
}

bool window_gone(const RoadWindow& road, const char* name)
{
    return RoadWindow::wait_for([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return road.find_item(QLatin1String(name)) == nullptr;
    });
}

}  // namespace

class HeldDiskRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_guard.install();
        qputenv("PYRAVUE_NO_DISCOVERY_BROADCAST", "1");
    }
    void cleanup() { m_guard.verify(); }
    void closing_on_a_held_disk_returns_at_once_and_loses_nothing();
    void recording_start_waits_for_a_held_disk_data();
    void recording_start_waits_for_a_held_disk();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void HeldDiskRoadTest::closing_on_a_held_disk_returns_at_once_and_loses_nothing()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.irv");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    const QString address = QString::fromStdString(camera.address());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString records = dir.filePath("records");
    const QString snaps = dir.filePath("snaps");
    QVERIFY(QDir().mkpath(records) && QDir().mkpath(snaps));
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    record_avi_to(records);
    const DiskOfTheTest disk;

    struct Closing {
        const char* name;
        const char* window;  // the objectName of the window closed
        // Opens the window and begins the save the held disk keeps waiting.
        std::function<bool()> begin;
        // The user's action while the save waits: it returns at once.
        std::function<bool()> act;
        // Whether the window surely stays until its save ended (an alarm
        // picture may be written by the window or by the frame thread).
        bool stays;
        // Once the disk answered and the save ended: the file is whole.
        std::function<bool()> whole;
    };
    WndIRShow* view = nullptr;
    QString marks;
    const std::vector<Closing> closings = {
        {"recording stopped, then its window closed", "wnd_ir_net_device",
         [&] {
             view = open_camera_view(road, address);
             // Record takes a camera whose frames the window shows.
             if (view == nullptr || !shows_live_picture(qobject_cast<IRNetDevice*>(view->source())) ||
                 !RoadWindow::click(road.find_item("btn_record"))) {
                 return false;
             }
             // Held once the run holds a frame: the recording's close is what
             // waits, not its start.
             if (!RoadWindow::wait_for([&] { return records_a_frame(records); })) return false;
             HeldDisk::hold(records);
             return RoadWindow::wait_for([] { return HeldDisk::waiting() > 0; });
         },
         [&] {
             // Stop answers at once and says the file is being saved.
             QQuickItem* note = road.find_item("text_record_note");
             if (!RoadWindow::click(road.find_item("btn_record")) || note == nullptr || !note->isVisible()) {
                 return false;
             }
             road.save_screen(kTest, "1-recording-being-saved");
             return view->is_saving() && click_first_tab_close(road);
         },
         true,
         [&] {
             const QStringList files = files_under(records);
             return files.size() == 1 && avi_whole(files.first());
         }},
        {"camera window closed while its alarm picture is written", "wnd_ir_net_device",
         [&] {
             view = open_camera_view(road, address);
             if (view == nullptr) return false;
             auto* source = qobject_cast<IRNetDevice*>(view->source());
             void* box = nullptr;
             if (!thermframe_add_ana(source->get_ir_data(), "R:30,30;110,90;-", box) ||
                 !thermframe_ana_set_alias(box, "R1")) {
                 return false;
             }
             view->set_warning_snap_path(snaps);
             HeldDisk::hold(snaps);
             const QString formula = "R1:Max > -100";
             const QJsonArray rows{
                 QJsonObject{{"n_ana_a_handle", analysis_ids().id_of(box)}, {"str_formula", formula}}};
             return view->add_warning_condition(1, rows, formula) == formula &&
                    RoadWindow::wait_for([] { return HeldDisk::waiting() > 0; });
         },
         [&] { return click_first_tab_close(road); }, false,
         [&] {
             const QStringList files = files_under(snaps);
             return files.size() == 1 && !QImage(files.first()).isNull();
         }},
        {"player window closed while its marks are written", "wnd_ir_player",
         [&] {
             const QString path = dir.filePath("pump start.irv");
             marks = path + ".marks";
             QObject* start_page = road.find_object("start_page");
             if (!QFile::copy(sample, path) || start_page == nullptr) return false;
             if (!QMetaObject::invokeMethod(start_page, "open_file", Q_ARG(QVariant, path), Q_ARG(QVariant, false))) {
                 return false;
             }
             if (!RoadWindow::wait_for([&] {
                     QQuickItem* wnd = road.find_item("wnd_ir_player");
                     view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
                     return wnd != nullptr && wnd->isVisible() && road.find_item("mark_110") != nullptr;
                 })) {
                 return false;
             }
             // The user names the recording's mark.
             HeldDisk::hold(marks);
             return view->update_mark(110, "valve open") &&
                    RoadWindow::wait_for([] { return HeldDisk::waiting() > 0; });
         },
         [&] { return click_first_tab_close(road); }, true,
         [&] {
             QFile file(marks);
             return file.open(QIODevice::ReadOnly) && file.readAll().contains("valve open") &&
                    files_under(dir.path()).filter(".marks").size() == 1;
         }},
    };
    for (const Closing& closing : closings) {
        QVERIFY2(closing.begin(), closing.name);
        QVERIFY2(closing.act(), closing.name);
        QObject* window = road.find_object(QLatin1String(closing.window));
        if (closing.stays) {
            // The window waits for its save without holding up the program.
            QVERIFY2(window != nullptr, closing.name);
            QVERIFY2(RoadWindow::wait_for([&] { return window->property("strTip") == window->property("strSaving"); }),
                     closing.name);
            road.save_screen(kTest, QString("2-waits-%1").arg(closing.window));
            QVERIFY2(road.find_object(QLatin1String(closing.window)) != nullptr, closing.name);
        }
        HeldDisk::release();
        QVERIFY2(window_gone(road, closing.window), closing.name);
        device_teardowns::wait_files();
        QVERIFY2(closing.whole(), closing.name);
    }
    QCOMPARE(HeldDisk::saves_on_gui.load(), 0);
    camera.stop();
}

enum class HeldStart { Answered, NeverAnswered, Closed };
Q_DECLARE_METATYPE(HeldStart)

void HeldDiskRoadTest::recording_start_waits_for_a_held_disk_data()
{
    QTest::addColumn<HeldStart>("how");
    QTest::newRow("disk answers") << HeldStart::Answered;
    QTest::newRow("disk never answers") << HeldStart::NeverAnswered;
    QTest::newRow("window closed meanwhile") << HeldStart::Closed;
}

// The record button on a disk that does not answer: the folder's free space
// is asked off the GUI thread, a second click starts nothing, and the run
// starts once the disk answers, or is refused after a bounded time, or the
// answer is dropped with the window closed meanwhile.
void HeldDiskRoadTest::recording_start_waits_for_a_held_disk()
{
    QFETCH(HeldStart, how);
    roadtest::HarnessSim<camsim::CameraSim> camera;
    std::string error;
    QVERIFY2(start_test_camera(camera, &error), error.c_str());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString records = dir.filePath("records");
    QVERIFY(QDir().mkpath(records));
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    record_avi_to(records);
    const DiskOfTheTest disk;
    HeldDisk::checks_on_gui = 0;
    WndIRShow* view = open_camera_view(road, QString::fromStdString(camera.address()));
    QVERIFY(view != nullptr);
    QVERIFY(RoadWindow::wait_for([&] { return !view->b_waiting_frames(); }));
    QSignalSpy status(view, &WndIRShow::sig_capture_status);
    QQuickItem* toolbar = road.find_item("toolbar_net_device");
    QQuickItem* record = road.find_item("btn_record");
    QVERIFY(toolbar != nullptr && record != nullptr);

    HeldDisk::hold(records);
    QVERIFY(RoadWindow::click(record));
    QVERIFY(RoadWindow::wait_for([] { return HeldDisk::waiting() == 1; }));
    QVERIFY(toolbar->property("bRecordStarting").toBool());
    QVERIFY(RoadWindow::click(record));
    road.save_screen(kTest, "3-record-start-waits");
    QVERIFY(!toolbar->property("bRecording").toBool());
    QCOMPARE(HeldDisk::waiting(), 1);

    switch (how) {
    case HeldStart::Answered:
        HeldDisk::release();
        QVERIFY(RoadWindow::wait_for([&] { return toolbar->property("bRecording").toBool(); }));
        QVERIFY(RoadWindow::wait_for([&] { return records_a_frame(records); }));
        QVERIFY(RoadWindow::click(record));
        QVERIFY(RoadWindow::wait_for([&] { return !view->is_saving(); }));
        QCOMPARE(files_under(records).size(), 1);
        break;
    case HeldStart::NeverAnswered:
        QVERIFY(RoadWindow::wait_for([&] { return !toolbar->property("bRecordStarting").toBool(); }));
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(), record_space_refusal(records, -1));
        QCOMPARE(status.at(0).at(1).toInt(), -1);
        road.save_screen(kTest, "4-record-start-refused");
        break;
    case HeldStart::Closed:
        QVERIFY(click_first_tab_close(road));
        QVERIFY(window_gone(road, "wnd_ir_net_device"));
        break;
    }
    // A late answer starts nothing.
    HeldDisk::release();
    QVERIFY(RoadWindow::wait_for([] { return HeldDisk::waiting() == 0; }));
    if (how == HeldStart::NeverAnswered) {
        QVERIFY(!toolbar->property("bRecording").toBool());
        QVERIFY(!qobject_cast<IRNetDevice*>(view->source())->is_recording());
        QVERIFY(files_under(records).isEmpty());
    }
    if (how == HeldStart::Closed) QVERIFY(files_under(records).isEmpty());
    QCOMPARE(HeldDisk::checks_on_gui.load(), 0);
    // The camera stops after the program: a window open now does not
    // begin to reconnect.
}

QTEST_MAIN(HeldDiskRoadTest)
#include "held_disk_road_test.moc"
