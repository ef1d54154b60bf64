// Road test of the bars whose texts change while their window shows: the
// picture window's place and name, the player's frame counter and Play
// button, the camera window's clock, recording time, recording note and
// Record button. In the main window at 800 x 600, in languages with short
// and with long words, each text is walked through its range as a user
// walks it; after every step no control of the bar has moved or changed its
// size, the bar keeps its height and no two of its controls overlap.
// Screens: build/screens/steady_rows-<language>-<window>-<step>.png.
#include "language_texts.h"
#include "live_camera.h"
#include "message_guard.h"
#include "own_file_work.h"
#include "road_shell.h"
#include "road_window.h"
#include "settled_layout.h"
#include "shell/app_shell.h"
#include "shown_document.h"
#include "shell/data_config.h"
#include "sources/ir_net_device.h"
#include "test_folders.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <vector>

using roadtest::LanguageTexts;
using roadtest::RoadWindow;
using roadtest::document_view;
using roadtest::shown_document;

namespace {

const char kTest[] = "steady_rows";

// Gives a control a label that a reader can find in fault texts. It tries the object name, then
// the strText property and then text, quoting the first nonempty one, and falls back to the class
// name.
QString label_of(const QQuickItem* item)
{
    if (!item->objectName().isEmpty()) return item->objectName();
    for (const char* property : {"strText", "text"}) {
        const QString text = item->property(property).toString();
        if (!text.isEmpty()) return QStringLiteral("\"%1\"").arg(text);
    }
    return QString::fromLatin1(item->metaObject()->className());
}

// The controls of a bar where the window shows them: what its rows (the
// positioners in it) and the bar itself place, and the bar.
using Places = QMap<const QQuickItem*, QRectF>;
// Walks the visible children of item. Positioners are descended into, so the controls a row places
// are recorded instead of the row itself, and repeaters are skipped. Any other child is recorded
// with its area, and its own children are not walked. An invisible child is left out together with
// everything under it.
void collect_controls(const QQuickItem* bar, const QQuickItem* item, Places& places)
{
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible()) continue;
        if (child->inherits("QQuickBasePositioner")) {
            collect_controls(bar, child, places);
        } else if (!child->inherits("QQuickRepeater")) {
            // Areas are in scene coordinates, so a control carried along by a row or bar that
            // moved also counts as moved.
            places.insert(child, child->mapRectToScene(QRectF(0, 0, child->width(), child->height())));
        }
    }
}
// The bar's own area is recorded too, so a change of its height or place shows as a move.
Places places_of(const QQuickItem* bar)
{
    Places places;
    places.insert(bar, bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())));
    collect_controls(bar, bar, places);
    return places;
}

// Writes an area as "(x,y wxh)", for example "(12,568 80x32)".
QString text_of(const QRectF& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What moved, came, went or overlaps another control since before.
QStringList faults_of(const QQuickItem* bar, const Places& before, const Places& now)
{
    QStringList faults;
    // First pass: each control known before that is gone now, or whose area no longer compares
    // equal to its earlier one.
    for (auto at = before.begin(); at != before.end(); ++at) {
        if (!now.contains(at.key())) {
            faults << label_of(at.key()) + " went";
        } else if (now[at.key()] != at.value()) {
            faults << QStringLiteral("%1 moved %2 -> %3")
                          .arg(label_of(at.key()), text_of(at.value()), text_of(now[at.key()]));
        }
    }
    // Second pass: controls that are new, and each pair of controls once, since other starts after
    // at. Pairs with the bar are skipped because the bar holds all its controls. Both sides of the
    // common area must exceed half a pixel, so controls that only touch at an edge pass.
    for (auto at = now.begin(); at != now.end(); ++at) {
        if (!before.contains(at.key())) faults << label_of(at.key()) + " came";
        for (auto other = std::next(at); other != now.end(); ++other) {
            const QRectF common = at.value().intersected(other.value());
            if (at.key() != bar && other.key() != bar && common.width() > 0.5 && common.height() > 0.5) {
                faults << QStringLiteral("%1 %2 overlaps %3 %4")
                              .arg(label_of(at.key()), text_of(at.value()))
                              .arg(label_of(other.key()), text_of(other.value()));
            }
        }
    }
    return faults;
}

// Gives an empty text when the control was not found, so a wait on a control that is missing keeps
// waiting instead of dereferencing null.
QString text_of(QQuickItem* item) { return item == nullptr ? QString() : item->property("text").toString(); }

// A step of the user's and the change it waits for.
struct Step {
    // Used in failure messages and in the step's screen file name.
    QString name;
    // Does the step and waits for its visible result; true only when that result came in time.
    std::function<bool()> take;
};

}  // namespace

class SteadyRowsRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }
    void changing_texts_move_no_control_data();
    void changing_texts_move_no_control();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void SteadyRowsRoadTest::changing_texts_move_no_control_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("window");
    // Nine rows: each of three languages with each of the three windows, named like
    // "<language>-player".
    for (const int language : {LanguageTexts::kChinese, LanguageTexts::kRussian, LanguageTexts::kHungarian}) {
        for (const char* window : {"picture", "player", "camera"}) {
            QTest::addRow("%s-%s", qPrintable(LanguageTexts::name(language)), window) << language << QString(window);
        }
    }
}

void SteadyRowsRoadTest::changing_texts_move_no_control()
{
    QFETCH(int, language);
    QFETCH(QString, window);
    const QDir samples(QDir::current().absoluteFilePath("samples"));
    // Both samples are required before any row runs, though each window uses at most one of them.
    if (!samples.exists("sample.jpg") || !samples.exists("sample.irv")) QSKIP("samples were not generated");
    // Holds the copied files and the recordings, and is removed with the object at the end of the
    // row.
    QTemporaryDir files;
    QVERIFY(files.isValid());
    roadtest::HarnessSim<camsim::CameraSim> camera;
    // The simulated camera is started only for the camera row.
    if (window == "camera") QVERIFY(roadtest::start_pattern_camera(camera, 160, 120, 5));

    roadtest::RoadShell shell;
    // The language is set before the main window loads, and load_language_config is called once it
    // shows, so every text of the bar is in that language.
    DataConfig::instance()->set_language_type(language);
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(800, 600)));
    QVERIFY(QMetaObject::invokeMethod(road.window(), "load_language_config"));
    // The size is checked so that every row measures its bar in the same 800 x 600 window.
    QCOMPARE(road.window()->size(), QSize(800, 600));
    QObject* client = road.find_object("wnd_client");
    QObject* title = road.find_object("title_bar");
    QVERIFY(client != nullptr && title != nullptr);
    // Looks in whichever document the client area shows at the time of the call, so it follows a
    // document opened later. It gives null while no document shows.
    const auto child = [&](const char* name) {
        QObject* wnd = shown_document(client);
        return wnd == nullptr ? nullptr : wnd->findChild<QQuickItem*>(name);
    };
    const auto click = [&](const char* name) { return RoadWindow::click(child(name)); };

    QString bar_name;
    std::vector<Step> steps;
    // Opens the first of the three pictures with the folder as its list. The place-and-name text
    // reads "<index> / <count> - <name>", for example "2 / 3 - " and then the long name.
    if (window == "picture") {
        // A short name, a name too long for any row, and a third picture.
        const QStringList names = {"a.jpg", "b the transformer yard seen from the north gate on a windy afternoon.jpg",
                                   "c.jpg"};
        for (const QString& name : names) {
            QVERIFY(roadtest::own_file_work(
                [&] { return QFile::copy(samples.filePath("sample.jpg"), files.filePath(name)); }));
        }
        QVERIFY(QMetaObject::invokeMethod(title, "open_picture_wnd", Q_ARG(QVariant, files.filePath(names[0])),
                                          Q_ARG(QVariant, files.path())));
        bar_name = "list_ir_pic_ctrl";
        const auto shows = [&](const QString& text) {
            return RoadWindow::wait_for([&] { return text_of(child("text_pic")) == text; });
        };
        QVERIFY(shows("1 / 3 - " + names[0]));
        // The long name comes at steps one and three, and the last short name comes between them.
        steps = {{"next", [=] { return click("btn_pic_next") && shows("2 / 3 - " + names[1]); }},
                 {"next-again", [=] { return click("btn_pic_next") && shows("3 / 3 - " + names[2]); }},
                 {"previous", [=] { return click("btn_pic_previous") && shows("2 / 3 - " + names[1]); }}};
    } else if (window == "player") {
        QVERIFY(roadtest::own_file_work(
            [&] { return QFile::copy(samples.filePath("sample.irv"), files.filePath("a.irv")); }));
        QVERIFY(QMetaObject::invokeMethod(title, "open_player_wnd", Q_ARG(QVariant, files.filePath("a.irv")),
                                          Q_ARG(QVariant, files.path())));
        bar_name = "toolbar_player_ctrl";
        const auto shows = [&](const QString& text) {
            return RoadWindow::wait_for([&] { return text_of(child("text_player_frame")) == text; });
        };
        // The counter reads "<frame> / <frames>", and the sample has 240 frames.
        QVERIFY(shows("1 / 240"));
        const auto playing = [&] { return document_view(shown_document(client))->is_playing(); };
        // last, first and next walk the counter between its widest and narrowest texts. playing
        // waits up to 60 s for a text of at least 8 characters, such as "10 / 240", so the counter
        // has reached two digits while the Play button shows its other state.
        steps = {{"last", [=] { return click("btn_player_last") && shows("240 / 240"); }},
                 {"first", [=] { return click("btn_player_first") && shows("1 / 240"); }},
                 {"next", [=] { return click("btn_player_next") && shows("2 / 240"); }},
                 {"playing", [=] {
                      return click("btn_player_play") && RoadWindow::wait_for([=] {
                                 return playing() && text_of(child("text_player_frame")).length() >= 8;
                             }, 60000);
                  }},
                 {"paused", [=] {
                      return click("btn_player_play") && RoadWindow::wait_for([=] { return !playing(); });
                  }}};
    } else {
        QVERIFY(QMetaObject::invokeMethod(title, "open_net_device_wnd",
                                          Q_ARG(QVariant, QString::fromStdString(camera.address())),
                                          Q_ARG(QVariant, QString("camsim")), Q_ARG(QVariant, QString())));
        // Waits up to 60 s for a connected source with frames coming and a frame rate above zero,
        // so the clock and record steps start from a live camera.
        QVERIFY(RoadWindow::wait_for([&] {
            WndIRShow* view = document_view(shown_document(client));
            auto* source = view == nullptr ? nullptr : qobject_cast<IRNetDevice*>(view->source());
            return source != nullptr && source->is_connected() && !source->is_waiting_for_frames() &&
                   source->frame_rate() > 0;
        }, 60000));
        bar_name = "toolbar_net_device";
        WndIRShow* view = document_view(shown_document(client));
        auto* source = qobject_cast<IRNetDevice*>(view->source());
        // The record settings are kept under this view's key and point recordings into the
        // temporary folder, with the other settings fixed so every language records the same way.
        const QString key = view->get_record_settings_key();
        DataConfig::instance()->set_record_path(key, files.path());
        DataConfig::instance()->set_record_file_type(key, 0);
        DataConfig::instance()->set_record_frequency(key, 0);
        DataConfig::instance()->set_record_unlimit(key, true);
        // Translates a source note in the bar's context into the chosen language, so the expected
        // note matches the one the bar shows.
        const auto note = [=](const char* text) { return QCoreApplication::translate("ItemToolbarNetDevice", text); };
        const auto note_is = [=](const QString& text) {
            // Matched by prefix, because the saved note goes on with its seconds and path.
            return RoadWindow::wait_for([=] { return text_of(child("text_record_note")).startsWith(text); }, 60000);
        };
        // The saved line up to its seconds.
        const QString saved_form = note("录像已保存（%1 秒）：%2");
        // Keeps the text before %1. For a form "Saved (%1 s): %2" this would be "Saved (".
        const QString saved = saved_form.left(saved_form.indexOf("%1"));
        // The clock is read once, here, and the clock step waits until it shows anything else.
        const QString clock = text_of(child("text_time"));
        // The note comes and goes with paused and resumed frames. The record time, a fixed-width
        // "HH:MM:SS", can be compared as a string: "00:00:01" or later means at least a second has
        // been recorded.
        steps = {{"clock", [=] { return RoadWindow::wait_for([=] { return text_of(child("text_time")) != clock; }); }},
                 {"no-frames", [=, &camera] {
                      camera.set_frames_paused(true);
                      return note_is(note("相机没有发送画面，无法录像"));
                  }},
                 {"frames-again", [=, &camera] {
                      camera.set_frames_paused(false);
                      return RoadWindow::wait_for([=] { return text_of(child("text_record_note")).isEmpty(); }, 60000);
                  }},
                 {"recording", [=] {
                      return click("btn_record") && RoadWindow::wait_for([=] {
                                 return source->is_recording() && text_of(child("text_record_time")) >= "00:00:01";
                             }, 60000);
                  }},
                 {"saved", [=] {
                      // Stopping must bring the saved note, and the step waits for saving to end
                      // so the following steps start from a closed recording.
                      return click("btn_record") && note_is(saved) &&
                             RoadWindow::wait_for([=] { return !source->is_saving(); }, 60000);
                  }},
                 // The saved line stays whatever the camera does since.
                 {"saved-no-frames", [=, &camera] {
                      // The source must first notice that the frames stopped, or the note would be
                      // checked before it had a chance to change.
                      camera.set_frames_paused(true);
                      return RoadWindow::wait_for([=] { return source->is_waiting_for_frames(); }, 60000) &&
                             note_is(saved);
                  }},
                 {"saved-frames-again", [=, &camera] {
                      camera.set_frames_paused(false);
                      return RoadWindow::wait_for([=] { return !source->is_waiting_for_frames(); }, 60000) &&
                             note_is(saved);
                  }},
                 {"recording-again", [=] {
                      // A second recording with its stop, so the bar goes back to its idle texts
                      // after a saved note.
                      return click("btn_record") && RoadWindow::wait_for([=] { return source->is_recording(); }, 60000);
                  }},
                 {"stopped", [=] {
                      return click("btn_record") && RoadWindow::wait_for([=] { return !source->is_saving(); }, 60000);
                  }}};
    }

    // Tag of this row's screens, like "<language>-camera".
    const QString tag = LanguageTexts::name(language) + "-" + window;
    QQuickItem* bar = child(bar_name.toUtf8().constData());
    QVERIFY(bar != nullptr);
    // The bar is measured only after every window has settled, so the opening layout is not taken
    // for a change.
    QVERIFY(roadtest::wait_for_settled_windows());
    // Every step is compared with the opened places, not with the step before, so small moves that
    // add up over the steps are caught too.
    const Places opened = places_of(bar);
    road.save_screen(kTest, tag + "-opened");
    // Before and now are the same here, so only overlaps can be reported.
    QStringList faults = faults_of(bar, opened, opened);
    QVERIFY2(faults.isEmpty(), qPrintable("opened: " + faults.join("; ")));
    for (const Step& step : steps) {
        QVERIFY2(step.take(), qPrintable(step.name));
        QVERIFY(roadtest::wait_for_settled_windows());
        // The screen is saved before the check, so a failing step still leaves its picture.
        road.save_screen(kTest, tag + "-" + step.name);
        faults = faults_of(bar, opened, places_of(bar));
        QVERIFY2(faults.isEmpty(), qPrintable(step.name + ": " + faults.join("; ")));
    }
}

QTEST_MAIN(SteadyRowsRoadTest)
#include "steady_rows_road_test.moc"
