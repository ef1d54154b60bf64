// Road test of the player window: the real main window, offscreen, driven
// as a user would: open a recording from the start page, play, pause, step,
// seek by the progress bar, jump to a mark, add one, and play to the end at
// the fastest speed, the picture painted as its palette bar shows from the
// first frame on; then cut a clip with the clip editor and open it. The
// property column follows an emissivity typed in while playing and the view
// tools work; recordings added through the open dialog play in list order,
// a mark is named, while a trend runs the marks refuse changes, and a clip
// is cut across two of the recordings. The labels of objects against every
// edge lie whole on the picture, in the largest and the smallest window, in
// each language. Recordings opened again and again from the browser, and
// closed while they play, leave no window behind.
#include "charts/manager_chart_trend.h"
#include "held_frames.h"
#include "message_guard.h"
#include "own_file_work.h"
#include "road_shell.h"
#include "road_window.h"
#include "settings_language.h"
#include "shell/app_shell.h"
#include "shell/data_config.h"
#include "shell/system_reason.h"
#include "sources/handle_ids.h"
#include "sources/ir_player.h"
#include "test_folders.h"
#include "test_recordings.h"
#include "markpen.h"
#include "thermframe.h"
#include "view_tools_road.h"
#include "views/wnd_ir_palette.h"
#include "views/wnd_ir_show.h"
#include "views/wnd_player_progress_bar.h"
#include "views/wnd_video_edit.h"
#include "views/wnd_video_edit_progress.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cmath>

using roadtest::RoadWindow;

namespace {

const char kTest[] = "player_window";

// Marks are written beside the recording: the tests play a copy of the
// sample (empty when the samples were not generated).
QString copy_sample(const QTemporaryDir& out)
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.irv");
    const QString path = out.filePath("pump start.irv");
    const bool copied =
        out.isValid() && QFile::exists(sample) && roadtest::own_file_work([&] { return QFile::copy(sample, path); });
    return copied ? path : QString();
}

// The main window shown, the start page opens a recording in a player tab:
// its player, or null.
IRPlayer* show_and_open(RoadWindow& road, const QString& path)
{
    QObject* start_page = road.find_object("start_page");
    const bool opened =
        road.show(QSize(1280, 860)) && start_page != nullptr &&
        QMetaObject::invokeMethod(start_page, "open_file", Q_ARG(QVariant, path), Q_ARG(QVariant, false)) &&
        RoadWindow::wait_for([&] {
            QQuickItem* wnd = road.find_item("wnd_ir_player");
            return wnd != nullptr && wnd->isVisible();
        });
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    return opened && view != nullptr ? qobject_cast<IRPlayer*>(view->source()) : nullptr;
}

// The question a window holding unsaved work asks before it goes, shown
// now, or null.
QQuickWindow* unsaved_question()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == "message_box_unsaved" && window->isVisible()) return qobject_cast<QQuickWindow*>(window);
    }
    return nullptr;
}

// Clicks the close mark of the first document tab.
bool close_first_tab(RoadWindow& road)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QQuickItem* tab = road.find_item("doc_tab_0");
    return tab != nullptr && RoadWindow::click(tab->findChild<QQuickItem*>("tab_close"));
}

int tab_count(RoadWindow& road)
{
    QVariant count;
    QMetaObject::invokeMethod(road.find_object("title_bar"), "tab_count", Q_RETURN_ARG(QVariant, count));
    return count.toInt();
}

// The temperature after the position in "(x, y)t".
float temperature_of(const QString& text)
{
    return text.mid(text.lastIndexOf(')') + 1).toFloat();
}

// The player of the visible view that shows `file`, or null. Windows made
// from a component hang in the item tree only.
IRPlayer* player_of(QQuickWindow* window, const QString& file)
{
    QList<QQuickItem*> pending{window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        auto* shown = qobject_cast<WndIRShow*>(item);
        if (shown != nullptr && shown->isVisible() && shown->source() != nullptr &&
            shown->source()->get_file_path() == file)
            return qobject_cast<IRPlayer*>(shown->source());
        pending.append(item->childItems());
    }
    return nullptr;
}

// Pixels of the shown frame whose colour differs from the colour the palette
// bar shows for their temperature, over a grid of the frame's pixels in
// the imaging range: the screen is read as the user sees it.
QStringList colours_off_the_bar(QQuickWindow* window, WndIRShow* view, WndIRPalette* bar, void* doc)
{
    // The offscreen platform's picture comes from its screen grab.
    QImage screen = window->grabWindow();
    if (screen.isNull()) screen = window->screen()->grabWindow(window->winId()).toImage();
    uint16_t width = 0, height = 0;
    if (!thermframe_get_resolution(doc, width, height) || width == 0) return {"no frame"};
    const QPointF origin = view->mapToScene(QPointF(0, 0));
    const QPointF bar_origin = bar->mapToScene(QPointF(0, 0));
    const int length = bar->strip_length();
    const double span = bar->max_range() - bar->min_range();
    QStringList off;
    int compared = 0;
    for (int gy = 1; gy < 8; ++gy) {
        for (int gx = 1; gx < 8; ++gx) {
            const int x = width * gx / 8, y = height * gy / 8;
            float t = 0;
            uint16_t ad = 0;
            if (!thermframe_get_temp_from_position(doc, uint16_t(x), uint16_t(y), t) ||
                !thermframe_get_ad_from_temp(doc, t, ad) || ad <= bar->level() + 2 || ad >= bar->level_span() - 2)
                continue;
            const QPoint at((origin + QPointF((x + 0.5) * view->width() / width,
                                              (y + 0.5) * view->height() / height)).toPoint());
            const QRgb painted = screen.pixel(at);
            // The bar's row of that temperature, give or take a row.
            const int row = int(bar_origin.y()) + 25 + int(length * (1.0 - (ad - bar->min_range()) / span));
            int best = 1000;
            for (int r = row - 2; r <= row + 2; ++r) {
                const QRgb shown = screen.pixel(int(bar_origin.x() + bar->width() / 2), r);
                best = std::min(best, std::max({std::abs(qRed(shown) - qRed(painted)),
                                                std::abs(qGreen(shown) - qGreen(painted)),
                                                std::abs(qBlue(shown) - qBlue(painted))}));
            }
            ++compared;
            if (best > 24)
                off << QString("(%1,%2) %3 painted %4").arg(x).arg(y).arg(double(t), 0, 'f', 1).arg(painted, 6, 16);
        }
    }
    if (compared < 10) off << QString("only %1 pixels in the range").arg(compared);
    return off;
}

}  // namespace

class PlayerWindowRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }
    void player_window_open_play_pause_step_seek_mark();
    void player_window_cut_clip_and_open_it();
    void player_window_parameters_follow_emissivity_and_tools_work();
    void player_window_list_from_dialog_clip_across_named_mark();
    void player_window_labels_whole_at_every_edge();
    void player_window_says_where_a_cut_recording_ends();
    void player_window_recordings_opened_again_and_again();
    void player_window_closes_while_its_frame_thread_is_held();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void PlayerWindowRoadTest::player_window_open_play_pause_step_seek_mark()
{
    QTemporaryDir out;
    const QString path = copy_sample(out);
    if (path.isEmpty()) QSKIP("samples were not generated");

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    IRPlayer* player = show_and_open(road, path);
    QVERIFY(player != nullptr);
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QCOMPARE(player->get_file_path(), path);
    QCOMPARE(player->frame_count(), 240u);
    QCOMPARE(view->n_pixel_width(), 160);
    auto* bar = qobject_cast<WndPlayerProgressBar*>(road.find_item("player_progress_bar"));
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->frame_max(), 239);
    QQuickItem* frame_text = road.find_item("text_player_frame");
    QCOMPARE(frame_text->property("text").toString(), QString("1 / 240"));
    // A whole recording says nothing of its end.
    QVERIFY(!road.find_item("text_player_cut_off")->isVisible());
    QTRY_VERIFY(road.find_item("mark_110") != nullptr);
    road.save_screen(kTest, "1-opened");
    // The picture is painted as its bar shows from the first frame on.
    auto* palette = qobject_cast<WndIRPalette*>(road.find_item("wnd_ir_palette"));
    QVERIFY(palette != nullptr && palette->is_auto());
    void* doc = player->get_ir_data();
    QCOMPARE(colours_off_the_bar(road.window(), view, palette, doc), QStringList());

    // Play at 2x, then pause.
    QVERIFY(RoadWindow::click(road.find_item("btn_speed_7")));
    QCOMPARE(player->speed(), 2.0f);
    QQuickItem* play = road.find_item("btn_player_play");
    QVERIFY(RoadWindow::click(play));
    QVERIFY(player->is_playing());
    QTRY_VERIFY_WITH_TIMEOUT(player->current_frame() >= 30, 30000);
    QTRY_VERIFY(frame_text->property("text").toString() != "1 / 240");
    road.save_screen(kTest, "2-playing");
    QVERIFY(RoadWindow::click(play));
    QTRY_VERIFY(!player->is_playing());
    const uint32_t paused = player->current_frame();
    QVERIFY(paused < 239);
    road.save_screen(kTest, "3-paused");
    QCOMPARE(colours_off_the_bar(road.window(), view, palette, doc), QStringList());

    // Step one frame on and back, with the buttons and the arrow keys.
    QVERIFY(RoadWindow::click(road.find_item("btn_player_next")));
    QTRY_COMPARE(player->current_frame(), paused + 1);
    QCOMPARE(bar->frame_value(), int(paused + 1));
    QVERIFY(RoadWindow::click(road.find_item("btn_player_pre")));
    QCOMPARE(player->current_frame(), paused);
    road.key_click(Qt::Key_Right);
    QCOMPARE(player->current_frame(), paused + 1);
    QCOMPARE(colours_off_the_bar(road.window(), view, palette, doc), QStringList());

    // Seek by a click on the progress bar at three quarters of its track.
    const int track = int(bar->width()) - 2 * WndPlayerProgressBar::kMargin;
    const int x = WndPlayerProgressBar::kMargin + track * 3 / 4;
    QVERIFY(RoadWindow::click_at(bar, QPointF(x, bar->height() / 2)));
    const int expected = WndPlayerProgressBar::frame_at(x, int(bar->width()), 239);
    QVERIFY(expected > 170 && expected < 190);
    QCOMPARE(int(player->current_frame()), expected);
    QCOMPARE(bar->frame_value(), expected);
    QCOMPARE(frame_text->property("text").toString(), QString("%1 / 240").arg(expected + 1));
    road.save_screen(kTest, "4-seek");

    // A double click on a mark goes to its frame.
    QVERIFY(RoadWindow::double_click(road.find_item("mark_110")));
    QCOMPARE(player->current_frame(), 110u);
    QCOMPARE(bar->frame_value(), 110);
    QCOMPARE(frame_text->property("text").toString(), QString("111 / 240"));
    road.save_screen(kTest, "5-mark");

    // A mark added at the next frame joins the list; a second one there is refused.
    road.key_click(Qt::Key_Right);
    QVERIFY(RoadWindow::click(road.find_item("btn_mark_add")));
    QTRY_VERIFY(road.find_item("mark_111") != nullptr);
    QCOMPARE(view->get_all_mark().size(), 6);
    QVERIFY(RoadWindow::click(road.find_item("btn_mark_add")));
    QCOMPARE(view->get_all_mark().size(), 6);

    // A mark file that cannot be written: the window says so with the
    // system's reason, and the next save that succeeds ends the tip.
    const QString marks = path + ".marks";
    QTRY_VERIFY(QFileInfo(marks).isFile());
    QVERIFY(roadtest::own_file_work([&] { return QFile::remove(marks) && QDir().mkdir(marks); }));
    m_guard.expect(QRegularExpression(QStringLiteral("cannot save")));
    QVERIFY(view->update_mark(111, "valve open"));
    QQuickItem* tip = road.find_item("failure_tip");
    QVERIFY(tip != nullptr);
    QTRY_VERIFY(tip->isVisible());
    const QString told = road.find_item("text_tip")->property("text").toString();
    QVERIFY2(told.startsWith("Failed to save the marks!\n") && told.contains(marks), qPrintable(told));
    road.save_screen(kTest, "5a-marks-refused");
    // The marks not written keep the window: its tab's close asks, and
    // Cancel keeps the window with them.
    QVERIFY(view->has_unsaved_changes());
    QVERIFY(close_first_tab(road));
    QVERIFY(unsaved_question() != nullptr);
    RoadWindow::save_screen(unsaved_question(), kTest, "5b-marks-unsaved-question");
    QVERIFY(RoadWindow::click(RoadWindow(unsaved_question()).find_item("message_box_cancel")));
    QVERIFY(RoadWindow::activate(road.window()));
    QCOMPARE(tab_count(road), 1);
    QVERIFY(view->has_unsaved_changes());
    QVERIFY(roadtest::own_file_work([&] { return QDir().rmdir(marks); }));
    QVERIFY(view->update_mark(111, "valve open"));
    QTRY_VERIFY(!tip->isVisible());
    QVERIFY(QFileInfo(marks).isFile());
    QVERIFY(!view->has_unsaved_changes());

    // At the fastest speed, single mode plays to the end and stops at the start.
    QVERIFY(RoadWindow::click(road.find_item("btn_speed_10")));
    QVERIFY(RoadWindow::click(road.find_item("btn_mode_1102")));
    QCOMPARE(player->play_mode(), int(IRPlayer::kModeSingle));
    QVERIFY(RoadWindow::click(play));
    QTRY_VERIFY_WITH_TIMEOUT(!player->is_playing() && player->current_frame() == 0, 30000);
    // The play button offers play again.
    QTRY_COMPARE(play->property("nBtnId").toInt(), 1043);
    QCOMPARE(bar->frame_value(), 0);
    road.save_screen(kTest, "6-ended");

    // Marks a save failed to write, and the tab closed: Save writes them
    // again (the place takes them now), Discard leaves the file as it was;
    // the tab goes either way, and the recording opened again shows the file.
    const struct {
        const char* answer;
        const char* text;
    } answers[] = {{"message_box_ok", "valve shut"}, {"message_box_discard", "valve half"}};
    for (const auto& row : answers) {
        QVERIFY(roadtest::own_file_work([&] { return QFile::remove(marks) && QDir().mkdir(marks); }));
        m_guard.expect(QRegularExpression(QStringLiteral("cannot save")));
        QVERIFY(view->update_mark(111, row.text));
        QTRY_VERIFY(tip->isVisible());
        QVERIFY(roadtest::own_file_work([&] { return QDir().rmdir(marks); }) && roadtest::write_own_file(marks, ""));
        QVERIFY(close_first_tab(road));
        QVERIFY2(unsaved_question() != nullptr, row.answer);
        QVERIFY(RoadWindow::click(RoadWindow(unsaved_question()).find_item(row.answer)));
        QVERIFY(RoadWindow::wait_for([&] { return tab_count(road) == 0; }));
        const QByteArray written = roadtest::own_file_work([&] {
            QFile file(marks);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unread");
        });
        QCOMPARE(written.contains(row.text), row.answer == std::string("message_box_ok"));
        QVERIFY(RoadWindow::activate(road.window()));
        player = show_and_open(road, path);
        QVERIFY(player != nullptr);
        view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
        QVERIFY(!view->has_unsaved_changes());
        tip = road.find_item("failure_tip");
    }
}

// A playback thread held in a frame (a slow filter on a loaded machine): the
// tab goes at once (the GUI watchdog judges the close), the window stays
// unseen until the thread ended, as the thread uses it, and goes then (the
// sanitizer judges that nothing is used after it).
void PlayerWindowRoadTest::player_window_closes_while_its_frame_thread_is_held()
{
    QTemporaryDir out;
    const QString path = copy_sample(out);
    if (path.isEmpty()) QSKIP("samples were not generated");
    roadtest::HeldFrames frames;
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    IRPlayer* player = show_and_open(road, path);
    QVERIFY(player != nullptr);
    QPointer<WndIRShow> gone(qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show")));
    QVERIFY(RoadWindow::click(road.find_item("btn_player_play")));
    QVERIFY(player->is_playing());
    frames.hold();
    QVERIFY(RoadWindow::wait_for([] { return roadtest::HeldFrames::waiting() > 0; }));

    QVERIFY(RoadWindow::click(road.find_item("doc_tab_0")->findChild<QQuickItem*>("tab_close")));
    QVERIFY(RoadWindow::wait_for([&] { return road.find_item("doc_tab_0") == nullptr; }));
    road.save_screen(kTest, "7-closed-while-held");
    QVERIFY(!gone.isNull());
    QVERIFY(!gone->isVisible());
    QCOMPARE(roadtest::HeldFrames::waiting(), 1);
    frames.release();
    QVERIFY(RoadWindow::wait_for([&] { return gone.isNull(); }));
    QCOMPARE(road.find_item("wnd_ir_player"), nullptr);
}

void PlayerWindowRoadTest::player_window_cut_clip_and_open_it()
{
    QTemporaryDir out;
    const QString path = copy_sample(out);
    if (path.isEmpty()) QSKIP("samples were not generated");

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    IRPlayer* player = show_and_open(road, path);
    QVERIFY(player != nullptr);
    auto* bar = qobject_cast<WndPlayerProgressBar*>(road.find_item("player_progress_bar"));

    // Seek to a third of the recording by the progress bar, then open the
    // clip editor: the current mark stands there.
    const int track = int(bar->width()) - 2 * WndPlayerProgressBar::kMargin;
    QVERIFY(RoadWindow::click_at(bar, QPointF(WndPlayerProgressBar::kMargin + track / 4, bar->height() / 2)));
    const uint32_t seeked = player->current_frame();
    QVERIFY(seeked > 50 && seeked < 70);
    QVERIFY(RoadWindow::click(road.find_item("btn_video_edit")));
    QQuickItem* panel = road.find_item("wnd_video_edit");
    QTRY_VERIFY(panel->isVisible());
    auto* edit = qobject_cast<WndVideoEdit*>(road.find_item("video_edit_bar"));
    QVERIFY(edit != nullptr);
    QCOMPARE(edit->recordings().size(), 1);
    QCOMPARE(edit->get_cur_video_frame(), int(seeked));
    QVERIFY(edit->start_mark() == (ClipMark{0, 80}));
    QVERIFY(edit->end_mark() == (ClipMark{0, 160}));
    road.save_screen(kTest, "7-clip-editor");

    // The current frame before the start cannot end the clip: the message.
    QVERIFY(RoadWindow::click(road.find_item("btn_set_clip_end")));
    QQuickWindow* box = road.find_window("message_box_player");
    QVERIFY(box != nullptr);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->property("strText").toString(), QCoreApplication::translate("ItemWndVideoEdit", "结束帧不能小于起始帧！"));
    box->setVisible(false);
    // It starts the clip instead; a jump to a mark and "+" move the end.
    QVERIFY(RoadWindow::click(road.find_item("btn_set_clip_start")));
    QVERIFY(edit->start_mark() == (ClipMark{0, int(seeked)}));
    QVERIFY(RoadWindow::double_click(road.find_item("mark_110")));
    QCOMPARE(player->current_frame(), 110u);
    QVERIFY(RoadWindow::click(road.find_item("btn_set_clip_end")));
    QVERIFY(edit->end_mark() == (ClipMark{0, 110}));
    QVERIFY(RoadWindow::click(road.find_item("step_end_plus")));
    QVERIFY(edit->end_mark() == (ClipMark{0, 111}));
    QCOMPARE(player->current_frame(), 111u);
    // The start mark dragged on the bar to the left.
    const int start_x = edit->mark_position(1);
    QVERIFY(RoadWindow::drag(edit, QPointF(start_x, 30), QPointF(start_x - 40, 30)));
    QVERIFY(edit->start_mark().frame < int(seeked));
    const int clip_frames = edit->get_clip_video_total_frame();
    QCOMPARE(clip_frames, 111 - edit->start_mark().frame + 1);
    QVERIFY(RoadWindow::click(road.find_item("step_interval_plus")));
    QCOMPARE(edit->get_clip_interval(), 2);
    QVERIFY(RoadWindow::click(road.find_item("step_interval_minus")));
    QCOMPARE(edit->get_clip_interval(), 1);
    road.save_screen(kTest, "8-clip-marks");

    // The save dialog answers with a clip name; the job runs to its end.
    auto* dialog = shell.main_window()->property("dialogFile").value<QObject*>();
    QVERIFY(dialog != nullptr);
    auto* progress = qobject_cast<WndVideoEditProgress*>(road.find_item("video_edit_progress"));
    QVERIFY(progress != nullptr);
    progress->set_frame_pause_ms(30);
    QSignalSpy ok(progress, &WndVideoEditProgress::sig_record_ok);
    const QString clip = out.filePath("pump clip.irv");
    const QVariantList urls{QUrl::fromLocalFile(clip)};
    QVERIFY(QMetaObject::invokeMethod(dialog, "sig_accepted", Q_ARG(QVariant, QVariant::fromValue<QObject*>(panel)),
                                      Q_ARG(int, 0), Q_ARG(QVariant, QVariant(urls))));
    QTRY_VERIFY(road.find_item("wnd_video_edit_progress")->isVisible());
    QTRY_VERIFY(progress->frames_done() > clip_frames / 3);
    road.save_screen(kTest, "9-clip-progress");
    QVERIFY(ok.wait(60000));
    QTRY_VERIFY(!road.find_item("wnd_video_edit_progress")->isVisible());
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->property("strText").toString(), QCoreApplication::translate("ItemWndIRPlayer", "视频剪辑完成！"));
    box->setVisible(false);
    road.save_screen(kTest, "10-clip-done");

    // A clip into a place that cannot be written (a file where the folder
    // should be: no permission lets root past it) fails, and the message
    // names the place and the system's reason.
    const QString blocker = out.filePath("not a folder");
    QVERIFY(roadtest::write_own_file(blocker, ""));
    QSignalSpy err(progress, &WndVideoEditProgress::sig_record_err);
    m_guard.expect(QRegularExpression(QStringLiteral("clip part not opened")));
    m_guard.expect(QRegularExpression(QStringLiteral("sig_record_err.*not a folder: ")));
    const QVariantList refused_urls{QUrl::fromLocalFile(blocker + "/pump clip.avi")};
    QVERIFY(QMetaObject::invokeMethod(dialog, "sig_accepted", Q_ARG(QVariant, QVariant::fromValue<QObject*>(panel)),
                                      Q_ARG(int, 0), Q_ARG(QVariant, QVariant(refused_urls))));
    QVERIFY(err.wait(60000));
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->property("strText").toString(), QCoreApplication::translate("ItemWndIRPlayer", "视频剪辑失败！") +
                                                      "\n" + blocker + ": " + system_reason::of_error(ENOTDIR));
    RoadWindow::save_screen(box, kTest, "10c-clip-failed");
    box->setVisible(false);
    QCOMPARE(QDir(out.path()).entryList(QStringList{"*clip*"}, QDir::Files | QDir::Hidden), QStringList{"pump clip.irv"});

    // A recording of another camera joins the editor's cameras; choosing it
    // shows its recordings from their first frame, choosing back the pump's.
    const QString other = out.filePath("gate.irv");
    QVERIFY(roadtest::write_recording_part(path, other, 0, 40));
    edit->add_recording("gate-camera;160x120", ClipRecording{other, "gate.irv", 1000, 2600, 40});
    QVERIFY(panel->isVisible());
    QQuickItem* devices = road.find_item("combo_clip_device");
    QVERIFY(RoadWindow::click(devices));
    const QStringList names = devices->property("listText").toStringList();
    QCOMPARE(names.size(), 2);
    const int gate = names.indexOf("gate-camera");
    QVERIFY(gate >= 0);
    road.save_screen(kTest, "10a-clip-cameras");
    QVERIFY(RoadWindow::click(road.find_item(QString("combo_clip_device_item_%1").arg(gate))));
    QCOMPARE(devices->property("strCurText").toString(), QString("gate-camera"));
    QCOMPARE(edit->recordings().size(), 1);
    QCOMPARE(edit->recordings()[0].path, other);
    QCOMPARE(player->get_file_path(), other);
    QCOMPARE(player->current_frame(), 0u);
    road.save_screen(kTest, "10b-clip-other-camera");
    QVERIFY(RoadWindow::click(devices));
    QVERIFY(RoadWindow::click(road.find_item(QString("combo_clip_device_item_%1").arg(1 - gate))));
    QCOMPARE(edit->recordings()[0].path, path);
    QCOMPARE(player->get_file_path(), path);

    // The clip opens in a player window of its own with the frames cut.
    QVERIFY(QMetaObject::invokeMethod(road.find_object("start_page"), "open_file", Q_ARG(QVariant, clip),
                                      Q_ARG(QVariant, false)));
    QTRY_VERIFY(player_of(shell.main_window(), clip) != nullptr);
    IRPlayer* clip_player = player_of(shell.main_window(), clip);
    QCOMPARE(int(clip_player->frame_count()), clip_frames);
    road.save_screen(kTest, "11-clip-opened");
}

void PlayerWindowRoadTest::player_window_parameters_follow_emissivity_and_tools_work()
{
    QTemporaryDir out;
    const QString path = copy_sample(out);
    if (path.isEmpty()) QSKIP("samples were not generated");

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    IRPlayer* player = show_and_open(road, path);
    QVERIFY(player != nullptr);
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    auto* bar = qobject_cast<WndPlayerProgressBar*>(road.find_item("player_progress_bar"));

    // The 160 x 120 recording opens enlarged by whole zoom steps, so that
    // its frame time (180 pixels wide) lies on the picture.
    QQuickItem* area = road.find_item("area_ir_show");
    QTRY_VERIFY(area->property("fZoom").toReal() >= 2.0);
    const qreal zoom = area->property("fZoom").toReal();
    QCOMPARE(view->width(), std::floor(160 * zoom));
    QCOMPARE(view->height(), std::floor(120 * zoom));
    QVERIFY(view->width() >= 185);
    // The status bar describes the recording.
    const QString status = road.find_item("status_text")->property("text").toString();
    QVERIFY2(status.contains("160 x 120"), qPrintable(status));

    // The property column: the recorded parameters and the frame's extremes.
    QQuickItem* emiss = road.find_item("input_strSettingEmiss");
    QVERIFY(emiss != nullptr && emiss->isVisible());
    const QString recorded = emiss->property("text").toString();
    QVERIFY(!recorded.isEmpty());
    QQuickItem* max_text = road.find_item("text_max_temp");
    const auto panel_max = [&] { return max_text->property("text").toString(); };
    const auto frame_max = [&] { return view->get_ir_temp_info()["strSettingMaxTemp"].toString(); };
    QVERIFY(!frame_max().isEmpty());
    QVERIFY2(panel_max().endsWith(frame_max()), qPrintable(panel_max()));
    road.save_screen(kTest, "p1-parameters");

    // Frame f: its hottest point at the recorded emissivity.
    const int track = int(bar->width()) - 2 * WndPlayerProgressBar::kMargin;
    const QPointF at_f(WndPlayerProgressBar::kMargin + track / 2, bar->height() / 2);
    QVERIFY(RoadWindow::click_at(bar, at_f));
    const uint32_t f = player->current_frame();
    QTRY_VERIFY(panel_max().endsWith(frame_max()));
    const float before = temperature_of(frame_max());

    // Emissivity 0.5 typed in while the recording plays.
    QVERIFY(RoadWindow::click(road.find_item("btn_speed_5")));
    QQuickItem* play = road.find_item("btn_player_play");
    QVERIFY(RoadWindow::click(play));
    QVERIFY(player->is_playing());
    QVERIFY(RoadWindow::click(emiss));
    road.key_click(Qt::Key_A, Qt::ControlModifier);
    RoadWindow::type_to(road.window(), "0.5");
    QCOMPARE(emiss->property("text").toString(), QString("0.5"));
    road.key_click(Qt::Key_Return);
    float emissivity = 0.0f;
    QVERIFY(thermframe_get_emiss(player->get_ir_data(), emissivity));
    QCOMPARE(emissivity, 0.5f);
    const uint32_t typed_at = player->current_frame();
    QTRY_VERIFY_WITH_TIMEOUT(player->current_frame() >= typed_at + 10, 30000);
    road.save_screen(kTest, "p2-playing-at-0.5");
    QVERIFY(RoadWindow::click(play));
    QTRY_VERIFY(!player->is_playing());
    // The frames played kept it; the panel shows the frame it stopped at.
    QVERIFY(thermframe_get_emiss(player->get_ir_data(), emissivity));
    QCOMPARE(emissivity, 0.5f);
    QTRY_VERIFY(panel_max().endsWith(frame_max()));
    // Back at frame f the hot pipe reads hotter than at the recorded value.
    QVERIFY(RoadWindow::click_at(bar, at_f));
    QCOMPARE(player->current_frame(), f);
    QTRY_VERIFY(panel_max().endsWith(frame_max()));
    QVERIFY2(temperature_of(frame_max()) > before + 1.0f, qPrintable(frame_max()));
    road.save_screen(kTest, "p3-frame-f-at-0.5");

    // "Restore defaults": the recording's own emissivity is back at once, in
    // the field and in the temperatures, and stays so a frame later.
    QVERIFY(RoadWindow::click(road.find_item("btn_default_param")));
    QCOMPARE(emiss->property("text").toString(), recorded);
    QVERIFY(thermframe_get_emiss(player->get_ir_data(), emissivity));
    QCOMPARE(QString::number(emissivity, 'f', 2), recorded);
    QTRY_VERIFY(panel_max().endsWith(frame_max()));
    QCOMPARE(temperature_of(frame_max()), before);
    QVERIFY(RoadWindow::click(road.find_item("btn_player_next")));
    QTRY_COMPARE(player->current_frame(), f + 1);
    QTRY_VERIFY(panel_max().endsWith(frame_max()));
    QCOMPARE(emiss->property("text").toString(), recorded);
    QVERIFY(thermframe_get_emiss(player->get_ir_data(), emissivity));
    QCOMPARE(QString::number(emissivity, 'f', 2), recorded);
    road.save_screen(kTest, "p4-defaults-restored");

    // The chart follows a step back to the first frame.
    const auto first_frame = [&] {
        QVERIFY(RoadWindow::click(road.find_item("btn_player_first")));
        QTRY_COMPARE(player->current_frame(), 0u);
    };
    roadtest::drive_view_tools(road, view, "player_tools", first_frame, true);
}

void PlayerWindowRoadTest::player_window_list_from_dialog_clip_across_named_mark()
{
    QTemporaryDir out;
    const QString sample = QDir::current().absoluteFilePath("samples/sample.irv");
    if (!out.isValid() || !QFile::exists(sample)) QSKIP("samples were not generated");
    // Three recordings of one camera, one after the other.
    const QStringList paths{out.filePath("pump a.irv"), out.filePath("pump b.irv"), out.filePath("pump c.irv")};
    QVERIFY(roadtest::write_recording_part(sample, paths[0], 0, 80));
    QVERIFY(roadtest::write_recording_part(sample, paths[1], 80, 70));
    QVERIFY(roadtest::write_recording_part(sample, paths[2], 150, 90));

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    IRPlayer* player = show_and_open(road, paths[0]);
    QVERIFY(player != nullptr);
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));

    // A mark on the first frame, named in the list.
    QVERIFY(RoadWindow::click(road.find_item("btn_mark_add")));
    QTRY_VERIFY(road.find_item("mark_0") != nullptr);
    QVERIFY(RoadWindow::click(road.find_item("mark_0")));
    QVERIFY(RoadWindow::click(road.find_item("btn_mark_edit")));
    QQuickItem* input = nullptr;
    QTRY_VERIFY((input = road.find_item("input_mark_text")) != nullptr);
    RoadWindow::type_to(road.window(), "pump on");
    road.save_screen(kTest, "l1-naming-mark");
    road.key_click(Qt::Key_Return);
    QTRY_VERIFY(road.find_item("input_mark_text") == nullptr);
    QCOMPARE(view->get_all_mark().size(), 1);
    QCOMPARE(view->get_all_mark()[0].toObject()["strSettingMarkInfo"].toString(), QString("pump on"));

    // The other two through the open dialog, with a file that is no recording.
    QObject* files = shell.main_window()->property("dialogFile").value<QObject*>();
    QVERIFY(files != nullptr);
    m_guard.expect(QRegularExpression(QStringLiteral("does not support propagateSizeHints")));
    QVERIFY(RoadWindow::click(road.find_item("btn_play_list_add")));
    QObject* dialog = files->property("dialog").value<QObject*>();
    QVERIFY(dialog != nullptr && dialog->property("visible").toBool());
    QVERIFY(dialog->property("selectMultiple").toBool());
    QVERIFY(dialog->property("selectExisting").toBool());
    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
    const QString junk = out.filePath("junk.irv");
    QVERIFY(roadtest::write_own_file(junk, "no frames here"));
    const QVariantList urls{QUrl::fromLocalFile(paths[1]), QUrl::fromLocalFile(junk), QUrl::fromLocalFile(paths[2])};
    files->setProperty("folder", QUrl::fromLocalFile(out.path()));
    m_guard.expect(QRegularExpression(QStringLiteral("recording refused")));
    // Each recording joins the list as a row of its own: the rows shown
    // are kept, not made again for every one added.
    const QPointer<QQuickItem> first_row = road.find_item("play_list_0");
    QVERIFY(first_row != nullptr);
    QVERIFY(QMetaObject::invokeMethod(files, "sig_accepted", Q_ARG(QVariant, files->property("curItem")),
                                      Q_ARG(int, 0), Q_ARG(QVariant, QVariant(urls))));
    // The first one added shows when all are in.
    QTRY_COMPARE(player->play_list(), paths);
    QTRY_COMPARE(player->get_file_path(), paths[1]);
    QCOMPARE(road.find_item("play_list_2")->property("text").toString(), QString("pump c.irv"));
    QCOMPARE(road.find_item("play_list_0"), first_row.data());
    QCOMPARE(DataConfig::instance()->get_irv_open_path(), out.path());
    road.save_screen(kTest, "l2-list-added");

    // From the first entry, in list order, to the end of the last.
    QVERIFY(RoadWindow::double_click(road.find_item("play_list_0")));
    QCOMPARE(player->get_file_path(), paths[0]);
    QSignalSpy changes(view, &WndIRShow::sig_change_player_file);
    QVERIFY(RoadWindow::click(road.find_item("btn_speed_10")));
    QQuickItem* play = road.find_item("btn_player_play");
    QVERIFY(RoadWindow::click(play));
    QTRY_VERIFY_WITH_TIMEOUT(changes.count() >= 2 && !player->is_playing(), 60000);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes[0][0].toString(), paths[1]);
    QCOMPARE(changes[1][0].toString(), paths[2]);
    QCOMPARE(player->get_file_path(), paths[2]);
    QTRY_COMPARE(player->current_frame(), 0u);

    // While a trend of a point on the recording runs, the marks stay as
    // they are and the list says why.
    QVERIFY(RoadWindow::click(road.find_item("btn_speed_1")));
    QVERIFY(RoadWindow::click(road.find_item("btn_add_point")));
    QVERIFY(RoadWindow::click_at(view, QPointF(view->width() / 2, view->height() / 2)));
    void* point = nullptr;
    QVERIFY(thermframe_get_ana(player->get_ir_data(), ANA_POINT, 0, point));
    QObject* trends = road.find_object("trend_charts")->property("list").value<QObject*>();
    QVariant trend_wnd;
    QVERIFY(QMetaObject::invokeMethod(trends, "create_trend_chart", Q_RETURN_ARG(QVariant, trend_wnd),
                                      Q_ARG(QVariant, view->get_ir_handle()),
                                      Q_ARG(QVariant, analysis_ids().id_of(point)), Q_ARG(QVariant, 1)));
    QVERIFY(ManagerChartTrend::instance()->is_trend_running(view->get_ir_handle()));
    // The trend plays the list over from its first entry, the named mark's.
    QTRY_VERIFY(player->is_playing() && road.find_item("mark_0") != nullptr);
    QQuickWindow* box = road.find_window("message_box_player");
    const auto refused = [&](const char* text) {
        const bool shown = RoadWindow::wait_for([&] { return box->isVisible(); }) &&
                           box->property("strText").toString() == QCoreApplication::translate("ItemListIRVideo", text);
        box->setVisible(false);
        return shown;
    };
    QVERIFY(RoadWindow::click(road.find_item("btn_mark_add")));
    QVERIFY(refused("趋势分析中，无法添加视频标注！"));
    QVERIFY(RoadWindow::click(road.find_item("mark_0")));
    QVERIFY(RoadWindow::click(road.find_item("btn_mark_edit")));
    QVERIFY(refused("趋势分析中，无法编辑视频标注！"));
    QVERIFY(RoadWindow::click(road.find_item("btn_mark_delete")));
    QVERIFY(refused("趋势分析中，无法删除视频标注！"));
    QCOMPARE(view->get_all_mark().size(), 1);
    road.save_screen(kTest, "l3-marks-kept-during-trend");
    QVERIFY(RoadWindow::click(play));
    QTRY_VERIFY(!player->is_playing());
    RoadWindow trend(qobject_cast<QQuickWindow*>(trend_wnd.value<QObject*>()));
    QVERIFY(RoadWindow::click(trend.find_item("btn_close_trend")));
    QTRY_COMPARE(ManagerChartTrend::instance()->chart_count(), 0);

    // A clip from the middle of the second recording into the third.
    QVERIFY(RoadWindow::click(road.find_item("btn_video_edit")));
    QQuickItem* panel = road.find_item("wnd_video_edit");
    QTRY_VERIFY(panel->isVisible());
    auto* edit = qobject_cast<WndVideoEdit*>(road.find_item("video_edit_bar"));
    QCOMPARE(edit->recordings().size(), 3);
    const qreal slot = edit->width() / 3;
    const int start_x = edit->mark_position(1);
    QVERIFY(RoadWindow::drag(edit, QPointF(start_x, 30), QPointF(slot * 1.5, 30)));
    QCOMPARE(edit->start_mark().video, 1);
    QCOMPARE(edit->end_mark().video, 2);
    const int clip_frames = edit->get_clip_video_total_frame();
    QCOMPARE(clip_frames, 70 - edit->start_mark().frame + edit->end_mark().frame + 1);
    road.save_screen(kTest, "l4-clip-across");
    auto* progress = qobject_cast<WndVideoEditProgress*>(road.find_item("video_edit_progress"));
    progress->set_frame_pause_ms(5);
    QSignalSpy ok(progress, &WndVideoEditProgress::sig_record_ok);
    // The clip's save dialog is a new dialog window of its own.
    m_guard.expect(QRegularExpression(QStringLiteral("does not support propagateSizeHints")));
    QVERIFY(RoadWindow::click(road.find_item("btn_clip_save")));
    QCOMPARE(files->property("curItem").value<QObject*>(), panel);
    QVERIFY(!files->property("dialog").value<QObject*>()->property("selectExisting").toBool());
    const QString clip = out.filePath("pump clip.irv");
    QVERIFY(QMetaObject::invokeMethod(files, "sig_accepted", Q_ARG(QVariant, files->property("curItem")),
                                      Q_ARG(int, 0), Q_ARG(QVariant, QVariant(QVariantList{QUrl::fromLocalFile(clip)}))));
    QVERIFY(ok.wait(60000));
    QTRY_VERIFY(box->isVisible());
    box->setVisible(false);
    QVERIFY(QMetaObject::invokeMethod(road.find_object("start_page"), "open_file", Q_ARG(QVariant, clip),
                                      Q_ARG(QVariant, false)));
    QTRY_VERIFY(player_of(shell.main_window(), clip) != nullptr);
    QCOMPARE(int(player_of(shell.main_window(), clip)->frame_count()), clip_frames);
}

// A recording never closed (a power cut) plays up to its last whole frame,
// and the bar says where it ends, whole or as the tip of its elided text,
// in every language at 800 x 600.
void PlayerWindowRoadTest::player_window_says_where_a_cut_recording_ends()
{
    QTemporaryDir out;
    const QString path = copy_sample(out);
    if (path.isEmpty()) QSKIP("samples were not generated");
    QVERIFY(roadtest::own_file_work([&] { return QFile::resize(path, QFileInfo(path).size() - 100); }));
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    IRPlayer* player = show_and_open(road, path);
    QVERIFY(player != nullptr);
    QCOMPARE(player->frame_count(), 240u);
    QCOMPARE(player->cut_off_at(), 9);
    QQuickItem* note = road.find_item("text_player_cut_off");
    for (int language = 0; language < 5; ++language) {
        QVERIFY(road.show(QSize(800, 600)));
        if (language != DataConfig::instance()->get_language_type())
            QVERIFY(roadtest::switch_language(road, language));
        const QString text = QCoreApplication::translate("ItemToolbarPlayerCtrl", "录像在 %1 处结束：录像没有正常关闭")
                                 .arg("00:09");
        QVERIFY(RoadWindow::wait_for([&] { return note->isVisible() && note->property("text").toString() == text; }));
        const QRectF on_window = note->mapRectToScene(QRectF(0, 0, note->width(), note->height()));
        QVERIFY2(QRectF(0, 0, 800, 600).contains(on_window), qPrintable(text));
        if (note->property("truncated").toBool()) {
            QVERIFY(RoadWindow::move_to(note, QPointF(note->width() / 2, note->height() / 2)));
            QVERIFY(RoadWindow::wait_for([&] { return road.shown_tool_tip() == text; }));
        }
        QVERIFY(!road.save_screen(kTest, QString("cut-off-%1-800x600").arg(language)).isEmpty());
    }
}

void PlayerWindowRoadTest::player_window_labels_whole_at_every_edge()
{
    QTemporaryDir out;
    const QString path = copy_sample(out);
    if (path.isEmpty()) QSKIP("samples were not generated");
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    IRPlayer* player = show_and_open(road, path);
    QVERIFY(player != nullptr);
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    // Objects against each edge and in each corner of the 160 x 120 frame,
    // each with its label.
    const char* const objects[] = {"R:60,0;100,12;-", "R:60,107;100,119;-", "R:0,50;12,70;-", "R:147,50;159,70;-",
                                   "L:20,0;50,0;-",   "P:80,0;-",           "P:0,0;-",        "P:159,0;-",
                                   "P:0,119;-",       "P:159,119;-"};
    for (const char* object : objects) QVERIFY(thermframe_add_ana(player->get_ir_data(), object));
    // In every language, as its texts make the bars around the picture wrap
    // otherwise.
    for (int language = 0; language < 5; ++language) {
        for (const QSize& size : {QSize(1600, 1000), QSize(800, 600)}) {
            QVERIFY(road.show(size));
            if (language != DataConfig::instance()->get_language_type())
                QVERIFY(roadtest::switch_language(road, language));
            const QString step = QStringLiteral("edges-%1-%2x%3").arg(language).arg(size.width()).arg(size.height());
            // The picture drawn at the view's size, whole in the window: no
            // item around it cuts it.
            QVERIFY(RoadWindow::wait_for([&] {
                uint16_t width = 0, height = 0;
                return markpen_get_wnd_size(player->get_ir_paint(), width, height) &&
                       QSizeF(width, height) == view->size();
            }));
            const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
            for (QQuickItem* above = view->parentItem(); above != nullptr; above = above->parentItem()) {
                const QRectF room = above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
                QVERIFY2(!above->clip() || room.contains(shown), qPrintable(step));
            }
            QVERIFY2(QRectF(QPointF(), road.window()->size()).contains(shown), qPrintable(step));
            // Each label drawn lies whole on the picture; the larger picture
            // has room for all of them. The screenshot draws the picture
            // again, at this size.
            QVERIFY(!road.save_screen(kTest, step).isEmpty());
            std::vector<std::string> kinds;
            std::vector<int32_t> boxes;
            QVERIFY(markpen_get_drawn_boxes(player->get_ir_paint(), kinds, boxes));
            const QRect picture(QPoint(), view->size().toSize());
            int labels = 0;
            for (size_t i = 0; i < kinds.size(); ++i) {
                if (kinds[i] != "label") continue;
                ++labels;
                const QRect box(boxes[4 * i], boxes[4 * i + 1], boxes[4 * i + 2], boxes[4 * i + 3]);
                QVERIFY2(picture.contains(box),
                         qPrintable(QStringLiteral("%1: a label at %2,%3 %4x%5 outside %6x%7")
                                        .arg(step).arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                        .arg(picture.width()).arg(picture.height())));
            }
            if (size.width() == 1600) QVERIFY2(labels == int(std::size(objects)), qPrintable(step));
            if (size.width() != 800) continue;
            // Play and pause keep one width: the pointer stays on the button.
            QQuickItem* play = road.find_item("btn_player_play");
            QVERIFY(play != nullptr);
            const qreal play_width = play->width();
            for (const bool playing : {true, false}) {
                const QString before = play->property("strText").toString();
                QVERIFY(RoadWindow::click(play));
                QTRY_VERIFY(player->is_playing() == playing && play->property("strText").toString() != before);
                QVERIFY2(play->width() == play_width, qPrintable(QStringLiteral("%1: \"%2\" is %3 px, \"%4\" %5 px")
                                                                     .arg(step, before).arg(play_width)
                                                                     .arg(play->property("strText").toString())
                                                                     .arg(play->width())));
            }
            // At the smallest size the picture keeps a usable size: the tools
            // beyond the bar's rows wait behind "more", which opens them all.
            QVERIFY2(view->height() >= 150, qPrintable(QStringLiteral("%1: the picture is %2 px high")
                                                           .arg(step).arg(view->height())));
            QQuickItem* more = road.find_item("btn_toolbar_more");
            QQuickItem* last = road.find_item("btn_temp_preview");
            QVERIFY(more != nullptr && last != nullptr);
            if (!more->isVisible()) continue;
            QVERIFY(!last->isEnabled());
            QVERIFY(RoadWindow::click(more));
            QTRY_VERIFY(last->isEnabled());
            const QRectF bar = last->parentItem()->parentItem()->mapRectToScene(
                QRectF(0, 0, last->parentItem()->parentItem()->width(), last->parentItem()->parentItem()->height()));
            QVERIFY2(bar.contains(last->mapRectToScene(QRectF(0, 0, last->width(), last->height()))), qPrintable(step));
            QVERIFY(!road.save_screen(kTest, step + QStringLiteral("-more")).isEmpty());
            QVERIFY(RoadWindow::click(more));
            QTRY_VERIFY(!last->isEnabled());
            // A tool chosen from the open bar closes it, and "more" shows
            // closed: one click opens the bar again (twice, so the tool is
            // off again after).
            QQuickItem* tool = road.find_item("btn_mouse_temp");
            QVERIFY(tool != nullptr);
            for (int round = 0; round < 2; ++round) {
                QVERIFY(RoadWindow::click(more));
                QTRY_VERIFY(last->isEnabled());
                QVERIFY(RoadWindow::click(tool));
                QTRY_VERIFY(!last->isEnabled());
                QVERIFY2(!more->property("bChecked").toBool(), qPrintable(step));
            }
        }
    }
}

// Recordings opened from the browser, closed and opened again in quick
// turns: the same one in several windows, another while the first window is
// still being made, a window closed while it plays or just after it opened.
// Each window shows its recording, and every window goes.
void PlayerWindowRoadTest::player_window_recordings_opened_again_and_again()
{
    QTemporaryDir out;
    const QString first = copy_sample(out);
    if (first.isEmpty()) QSKIP("samples were not generated");
    const QString second = out.filePath("valve.irv");
    QVERIFY(roadtest::write_recording_prefix(first, second, 60));

    roadtest::RoadShell shell;
    DataConfig::instance()->set_preview_path(out.path());
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    QObject* title = road.find_object("title_bar");
    QObject* client = road.find_object("wnd_client");
    QVERIFY(title != nullptr && client != nullptr);
    const auto count = [](QObject* object, const char* method) {
        QVariant answer;
        QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, answer));
        return answer.toInt();
    };
    const auto tile = [&](const QString& path) -> QQuickItem* {
        for (int at = 0; at < 2; ++at) {
            QQuickItem* cell = road.find_item(QStringLiteral("preview_cell_%1").arg(at));
            if (cell != nullptr && cell->property("strPath").toString() == path) return cell;
        }
        return nullptr;
    };
    QVERIFY(RoadWindow::wait_for([&] { return tile(first) != nullptr && tile(second) != nullptr; }));
    // From the start page, a double click on the recording's tile.
    const auto open = [&](const QString& path) {
        return RoadWindow::click(road.find_item("page_file_preview")) && RoadWindow::double_click(tile(path));
    };
    const auto close = [&](int at) { return QMetaObject::invokeMethod(title, "remove_tab_sheet", Q_ARG(QVariant, at)); };
    // The shown window's player has its recording and shows a frame of it.
    const auto shows = [&](const QString& path, uint32_t frames) {
        return RoadWindow::wait_for([&] {
            IRPlayer* player = player_of(road.window(), path);
            return player != nullptr && player->frame_count() == frames && player->has_picture();
        });
    };
    for (int round = 0; round < 4; ++round) {
        const QString step = QString::number(round);
        // Opened, played, closed while playing, opened again.
        QVERIFY2(open(first) && shows(first, 240u), qPrintable(step));
        IRPlayer* playing = player_of(road.window(), first);
        QVERIFY(playing->check_frame() && playing->is_playing());
        QVERIFY(RoadWindow::wait_for([&] { return playing->current_frame() > 2; }));
        QVERIFY(close(0));
        // The same again twice and another, in one turn of the event loop.
        QVERIFY(open(first) && open(first) && open(second));
        QCOMPARE(count(title, "tab_count"), 3);
        QVERIFY2(shows(second, 60u), qPrintable(step));
        // One closed just after it opened; the last one plays as they close.
        QVERIFY(close(2));
        QVERIFY(open(second) && close(2));
        QVERIFY(open(first));
        QVERIFY2(shows(first, 240u), qPrintable(step));
        QVERIFY(player_of(road.window(), first)->check_frame());
        for (int left = count(title, "tab_count"); left > 0; --left) {
            QVERIFY(close(round % 2 == 0 ? 0 : left - 1));
        }
        QVERIFY2(RoadWindow::wait_for([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return count(title, "tab_count") == 0 && count(client, "wnd_count") == 0 &&
                   road.find_item("wnd_ir_show") == nullptr;
        }), qPrintable(step));
    }
    road.save_screen(kTest, "again-closed");
}

QTEST_MAIN(PlayerWindowRoadTest)
#include "player_window_road_test.moc"
