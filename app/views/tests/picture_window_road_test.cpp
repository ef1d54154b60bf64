// Road test of the picture window: the real main window, offscreen, driven
// by mouse and keys as a user would: open a sample picture, draw one object
// of each kind, move and resize one by its grips, change the emissivity in
// the property panel, rotate, save as JPEG and reopen; step through a folder
// of pictures, read the cursor temperature, keep site data with a picture,
// edit the selected object, export and import its analysis objects, and
// reach every analysis tool at 1280 x 800 in every language; add objects in
// the "Multiple" mode, use every box of the object panel, show an SGCC
// picture's site data, cover a plain picture's tools, keep a voice note when
// recording cannot start, and follow rotations, saves, failed openings and
// language switches in the labels and the status bar; step past a damaged
// picture both ways, with the tip that says so in the language chosen.
#include "held_disk.h"
#include "message_guard.h"
#include "own_file_work.h"
#include "parameter_probe.h"
#include "road_shell.h"
#include "road_window.h"
#include "unsaved_question.h"
#include "shell/app_shell.h"
#include "shell/data_config.h"
#include "shell/recovery_copies.h"
#include "sources/ir_base.h"
#include "sources/ir_image.h"
#include "test_folders.h"
#include "markpen.h"
#include "thermframe.h"
#include "views/wnd_ir_palette.h"
#include "views/wnd_ir_show.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QQmlProperty>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

using roadtest::answer_unsaved;
using roadtest::HeldDisk;
using roadtest::RoadWindow;
using roadtest::unsaved_question;

namespace {

const char kTest[] = "picture_window";

struct AnaState {
    std::string alias;
    float max = 0.0f;
};

// Every object of the document by analysis string, with alias and maximum.
std::map<std::string, AnaState> anas_of(void* frame)
{
    std::map<std::string, AnaState> all;
    for (AnaType type : {ANA_POINT, ANA_LINE, ANA_ELLIPSE, ANA_RECT, ANA_POLYGON, ANA_POLYLINE}) {
        int32_t count = 0;
        thermframe_get_anas_count(frame, type, count);
        for (int32_t i = 0; i < count; ++i) {
            void* ana = nullptr;
            std::string text;
            if (!thermframe_get_ana(frame, type, i, ana) || !thermframe_get_ana_str_from_handle(frame, ana, text)) {
                continue;
            }
            AnaState state;
            thermframe_ana_get_alias(ana, state.alias);
            uint16_t x = 0, y = 0, ad = 0;
            thermframe_ana_get_max_temp(ana, x, y, ad, state.max);
            all[text] = state;
        }
    }
    return all;
}

int count_of(void* frame, AnaType type)
{
    int32_t count = -1;
    thermframe_get_anas_count(frame, type, count);
    return count;
}

void* only_ana(void* frame, AnaType type)
{
    void* ana = nullptr;
    thermframe_get_ana(frame, type, 0, ana);
    return ana;
}

std::vector<tagVYPoint> nodes_of(void* ana)
{
    std::vector<tagVYPoint> nodes;
    thermframe_ana_get_node(ana, nodes);
    return nodes;
}

// Clicks at each point, then double-clicks at the last to finish the shape.
void click_nodes(QQuickItem* item, const std::vector<QPointF>& points)
{
    for (const QPointF& p : points) {
        RoadWindow::click_at(item, p);
    }
    const QPoint scene = item->mapToScene(points.back()).toPoint();
    QTest::mouseDClick(item->window(), Qt::LeftButton, Qt::NoModifier, scene);
}

// Replaces the text of a field by typing, as a user does.
void type_into(RoadWindow& road, QQuickItem* input, const QString& text)
{
    QVERIFY(input != nullptr);
    QVERIFY(RoadWindow::reveal(road.find_item("flick_property"), input));
    QVERIFY(RoadWindow::click(input));
    road.key_click(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) road.key_click(Qt::Key_Backspace);
    QVERIFY(RoadWindow::type_to(road.window(), text));
}

// Types a value and accepts it with Return.
void enter_into(RoadWindow& road, QQuickItem* input, const QString& text)
{
    type_into(road, input, text);
    road.key_click(Qt::Key_Return);
}

// The rows just above and below the picture shown are the ground beside it,
// on the screen as the software renderer left it: nothing of a picture shown
// before stays there.
bool only_ground_around(const RoadWindow& road, const QQuickItem* view)
{
    const QImage screen = road.window()->screen()->grabWindow(road.window()->winId()).toImage();
    const QPoint top_left = view->mapToScene(QPointF(0, 0)).toPoint();
    const int below = top_left.y() + int(view->height());
    if (screen.isNull() || top_left.x() < 4 || top_left.y() < 1 || below >= screen.height()) return false;
    for (const int row : {top_left.y() - 1, below}) {
        const QRgb ground = screen.pixel(top_left.x() - 4, row);
        for (int x = top_left.x(); x < top_left.x() + int(view->width()); ++x)
            if (screen.pixel(x, row) != ground) return false;
    }
    return true;
}

// The test's own deletion of a file (another program's, for the window).
bool remove_as_the_test(const QString& path)
{
    return roadtest::own_file_work([&] { return QFile::remove(path); });
}

// The shared file dialog answers as if the user chose path there; Qt's own
// dialog closes as it does on a choice.
void answer_dialog(QObject* dialog, QObject* caller, int purpose, const QString& path)
{
    QObject* shown = dialog->property("dialog").value<QObject*>();
    QVERIFY(shown != nullptr && shown->property("visible").toBool());
    QVERIFY(QMetaObject::invokeMethod(shown, "close"));
    QVERIFY(QQmlProperty::write(dialog, "folder", QUrl::fromLocalFile(QFileInfo(path).path())));
    QVERIFY(QMetaObject::invokeMethod(dialog, "sig_accepted", Q_ARG(QVariant, QVariant::fromValue(caller)),
                                      Q_ARG(int, purpose), Q_ARG(QVariant, QVariantList{QUrl::fromLocalFile(path)})));
}

// The view's part of the window as drawn now. The offscreen platform hands
// its picture to the screen's grab, not to the window's.
QImage view_pixels(RoadWindow& road, QQuickItem* view)
{
    QQuickWindow* window = road.window();
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    return shot.copy(view->mapRectToScene(QRectF(0, 0, view->width(), view->height())).toRect());
}

// Opens the settings window by its button, chooses the add mode and closes it.
void choose_add_mode(RoadWindow& road, bool b_multiple)
{
    QQuickWindow* setting = road.find_window("wnd_setting");
    QVERIFY(setting != nullptr);
    QVERIFY(RoadWindow::click(road.find_item("btn_setting")));
    QVERIFY(RoadWindow::wait_for([&] { return setting->isVisible(); }));
    QVERIFY(QTest::qWaitForWindowExposed(setting));
    RoadWindow setting_road(setting);
    QVERIFY(RoadWindow::click(setting_road.find_item(b_multiple ? "radio_add_multi" : "radio_add_single")));
    QCOMPARE(DataConfig::instance()->get_add_ana_mode(), b_multiple ? 0 : 1);
    QVERIFY(RoadWindow::click(setting_road.find_item("setting_exit")));
    QVERIFY(RoadWindow::wait_for([&] { return !setting->isVisible(); }));
    // The window system gives the main window back the keys; offscreen, ask.
    road.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(road.window()));
}

// Opens a picture the way the start page and the open dialog do.
bool open_picture(QObject* client, const QString& path)
{
    QVariant ok;
    return QMetaObject::invokeMethod(client, "open_picture", Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, path)) &&
           ok.toBool();
}

// The main window shown with a picture open.
struct PictureShown {
    roadtest::RoadShell shell;
    std::unique_ptr<RoadWindow> road;

    bool open(const QString& path, const QSize& size)
    {
        if (!RoadWindow::load_main_window(shell)) return false;
        road = std::make_unique<RoadWindow>(shell.main_window());
        return road->show(size) && open_picture(road->find_object("wnd_client"), path);
    }
};

// The picture saves the window began have ended and been told.
bool picture_saves_ended(const WndIRShow* view)
{
    return RoadWindow::wait_for([view] { return !view->is_saving_picture(); }, 60000);
}

bool checked(RoadWindow& road, const char* name) { return road.find_item(name)->property("bChecked").toBool(); }

// Clicks a box of the object panel, scrolled into sight first.
bool click_box(RoadWindow& road, const char* name)
{
    QQuickItem* box = road.find_item(name);
    return box != nullptr && box->isVisible() && RoadWindow::reveal(road.find_item("flick_property"), box) &&
           RoadWindow::click(box);
}

QByteArray tone(int bytes)
{
    QByteArray note(bytes, '\0');
    for (int i = 0; i < bytes; ++i) note[i] = static_cast<char>((i * 5) % 256 - 128);
    return note;
}

uint32_t stored_sound_length(void* frame)
{
    uint32_t length = 0;
    return thermframe_get_sound_data(frame, nullptr, length) ? length : 0;
}

// A text or panel element as the picture's last drawing placed it.
struct DrawnBox {
    std::string kind;
    QRect box;
};

std::vector<DrawnBox> drawn_boxes(void* paint)
{
    std::vector<std::string> kinds;
    std::vector<int32_t> values;
    std::vector<DrawnBox> drawn;
    if (!markpen_get_drawn_boxes(paint, kinds, values) || values.size() != 4 * kinds.size()) return drawn;
    for (size_t i = 0; i < kinds.size(); ++i) {
        drawn.push_back({kinds[i], QRect(values[4 * i], values[4 * i + 1], values[4 * i + 2], values[4 * i + 3])});
    }
    return drawn;
}

bool is_text(const DrawnBox& d)
{
    return d.kind == "label" || d.kind == "cursor" || d.kind == "max" || d.kind == "min" || d.kind == "mark";
}

int count_kind(const std::vector<DrawnBox>& drawn, const char* kind)
{
    return static_cast<int>(std::count_if(drawn.begin(), drawn.end(), [&](const DrawnBox& d) { return d.kind == kind; }));
}

// Every text over another text or over a panel element (bar, logo,
// caption), or outside the picture; empty when none is.
QString texts_over(const std::vector<DrawnBox>& drawn, const QSize& picture)
{
    QStringList found;
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (!is_text(drawn[i])) continue;
        const QRect& a = drawn[i].box;
        if (!QRect(QPoint(0, 0), picture).contains(a)) found << QString("%1 outside").arg(drawn[i].kind.c_str());
        for (size_t j = 0; j < drawn.size(); ++j) {
            if (j == i || (j < i && is_text(drawn[j])) || !a.intersects(drawn[j].box)) continue;
            found << QString("%1 (%2,%3) over %4 (%5,%6)")
                         .arg(drawn[i].kind.c_str())
                         .arg(a.x())
                         .arg(a.y())
                         .arg(drawn[j].kind.c_str())
                         .arg(drawn[j].box.x())
                         .arg(drawn[j].box.y());
        }
    }
    return found.join("; ");
}

// `count` objects crowded about the picture's hottest spot, with long
// names and the coldest spot's neighbours, and a line whose cursor
// temperature shows at the hot spot.
QString crowded_objects(int count, int width, int height, int hot_x, int hot_y, QString& line)
{
    QJsonArray anas;
    const auto clamp = [](int v, int top) { return std::max(1, std::min(v, top - 2)); };
    line = QString("L:5,%1;%2,%1;-").arg(clamp(hot_y, height)).arg(width - 6);
    anas.append(QJsonObject{{"ana_str", line}, {"ana_alias", "L9"}});
    for (int i = 0; i < count; ++i) {
        // A spiral out of the hot spot, 14 pixels a turn.
        const double turn = 0.9 * i;
        const int x = clamp(hot_x + static_cast<int>(std::cos(turn) * (6 + 3 * i)), width);
        const int y = clamp(hot_y + static_cast<int>(std::sin(turn) * (6 + 3 * i)), height);
        const QString text = i % 3 == 2 ? QString("R:%1,%2;%3,%4;-").arg(clamp(x - 12, width)).arg(clamp(y - 9, height))
                                                .arg(clamp(x + 12, width)).arg(clamp(y + 9, height))
                                          : QString("P:%1,%2;-").arg(x).arg(y);
        anas.append(QJsonObject{{"ana_str", text}, {"ana_alias", QString("S%1 near hot spot").arg(i + 1)}});
    }
    return QString::fromUtf8(QJsonDocument(anas).toJson(QJsonDocument::Compact));
}

// Purposes of the shared file dialog.
constexpr int kSaveImage = 0;
constexpr int kImportAna = 2;
constexpr int kExportAna = 3;

}  // namespace

class PictureWindowRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }
    void picture_window_open_draw_measure_rotate_save_reopen();
    void picture_window_folder_cursor_site_data_and_objects();
    void analysis_toolbar_reachable_in_every_language();
    void picture_window_add_modes_and_object_panel();
    void picture_window_sgcc_plain_voice_note_status_and_language();
    void picture_window_steps_past_a_damaged_picture();
    void picture_window_steps_on_after_its_file_left();
    void picture_window_view_state_stays_with_its_picture();
    void unsaved_changes_ask_before_the_picture_goes();
    void quit_unasked_keeps_the_unsaved_changes();
    void parameter_fields_apply_what_they_show_or_say_why();
    void number_fields_take_the_language_decimal_mark();
    void steps_from_a_turned_picture_leave_nothing_of_it();
    void strip_lists_its_folder_again_when_it_comes_back();
    void picture_fits_beside_the_rows_open_below();
    void palette_bar_labels_follow_every_range_change();
    void property_panel_actions_in_sight_at_800x600();
    void hover_shows_tips_with_the_whole_text();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void PictureWindowRoadTest::picture_window_open_draw_measure_rotate_save_reopen()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir out;
    QVERIFY(out.isValid());

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    // Wide enough that the whole picture shows beside the parameter panel.
    QVERIFY(road.show(QSize(1280, 860)));
    QObject* client = road.find_object("wnd_client");
    QVERIFY(client != nullptr);

    // Opening goes the way the start page and the open dialog go.
    QVariant ok;
    QVERIFY(QMetaObject::invokeMethod(client, "open_picture", Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, sample)));
    QVERIFY(ok.toBool());
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr && view->source() != nullptr);
    QCOMPARE(view->source()->get_file_path(), sample);
    QVERIFY(road.find_item("wnd_ir_image")->isVisible());
    QCOMPARE(view->n_pixel_width(), 640);
    QCOMPARE(view->width(), 640.0);
    void* frame = view->source()->get_ir_data();
    road.save_screen(kTest, "1-opened");

    // Start from an empty picture, then draw one object of each kind.
    QVERIFY(RoadWindow::click(road.find_item("btn_clear_ana")));
    QCOMPARE(count_of(frame, ANA_ALL), 0);
    QVERIFY(RoadWindow::click(road.find_item("btn_add_point")));
    QVERIFY(RoadWindow::click_at(view, QPointF(100, 100)));
    QCOMPARE(count_of(frame, ANA_POINT), 1);
    QVERIFY(!road.find_item("btn_add_point")->property("bChecked").toBool());

    QVERIFY(RoadWindow::click(road.find_item("btn_add_line")));
    QVERIFY(RoadWindow::drag(view, QPointF(150, 60), QPointF(320, 70)));
    QCOMPARE(count_of(frame, ANA_LINE), 1);

    QVERIFY(RoadWindow::click(road.find_item("btn_add_rect")));
    QVERIFY(RoadWindow::drag(view, QPointF(60, 200), QPointF(200, 300)));
    QCOMPARE(count_of(frame, ANA_RECT), 1);

    QVERIFY(RoadWindow::click(road.find_item("btn_add_ellipse")));
    QVERIFY(RoadWindow::drag(view, QPointF(480, 140), QPointF(520, 180)));
    QCOMPARE(count_of(frame, ANA_ELLIPSE), 1);

    QVERIFY(RoadWindow::click(road.find_item("btn_add_polygon")));
    click_nodes(view, {QPointF(300, 320), QPointF(400, 320), QPointF(380, 420)});
    QCOMPARE(count_of(frame, ANA_POLYGON), 1);

    QVERIFY(RoadWindow::click(road.find_item("btn_add_polyline")));
    click_nodes(view, {QPointF(450, 300), QPointF(520, 360), QPointF(600, 330)});
    QCOMPARE(count_of(frame, ANA_POLYLINE), 1);
    QCOMPARE(count_of(frame, ANA_ALL), 6);
    road.save_screen(kTest, "2-drawn");

    // Select the rectangle by its body, move it, then pull its corner grip.
    void* rect = only_ana(frame, ANA_RECT);
    const std::vector<tagVYPoint> before = nodes_of(rect);
    QVERIFY(RoadWindow::drag(view, QPointF(130, 250), QPointF(150, 270)));
    QCOMPARE(view->source()->current_ana(), rect);
    std::vector<tagVYPoint> moved = nodes_of(rect);
    QCOMPARE(int(moved[0].x) - int(before[0].x), 20);
    QCOMPARE(int(moved[0].y) - int(before[0].y), 20);
    QVERIFY(RoadWindow::drag(view, QPointF(moved[1].x, moved[1].y), QPointF(moved[1].x + 30, moved[1].y + 20)));
    std::vector<tagVYPoint> resized = nodes_of(rect);
    QCOMPARE(resized[0].x, moved[0].x);
    QVERIFY(std::abs(int(resized[1].x) - int(moved[1].x) - 30) <= 1);
    QVERIFY(std::abs(int(resized[1].y) - int(moved[1].y) - 20) <= 1);
    // The panel shows the selected object's temperatures.
    QVERIFY(road.find_item("text_ana_temp")->property("text").toString().contains("["));
    road.save_screen(kTest, "3-moved-resized");

    // Arrow keys nudge the selected object by one pixel.
    road.key_click(Qt::Key_Right);
    QCOMPARE(int(nodes_of(rect)[0].x), int(resized[0].x) + 1);

    // Emissivity typed into the property panel changes every temperature.
    uint16_t x = 0, y = 0, ad = 0;
    float max_before = 0.0f;
    QVERIFY(thermframe_ana_get_max_temp(rect, x, y, ad, max_before));
    QQuickItem* emiss = road.find_item("input_strSettingEmiss");
    QVERIFY(emiss != nullptr);
    QVERIFY(RoadWindow::click(emiss));
    road.key_click(Qt::Key_A, Qt::ControlModifier);
    road.key_click(Qt::Key_0);
    road.key_click(Qt::Key_Period);
    road.key_click(Qt::Key_5);
    road.key_click(Qt::Key_Return);
    float emissivity = 0.0f;
    QVERIFY(thermframe_get_emiss(frame, emissivity));
    const bool follows = picture_follows_parameters(sample);
    if (follows) {
        QCOMPARE(emiss->property("text").toString(), QString("0.5"));
        QCOMPARE(emissivity, 0.5f);
        float max_after = 0.0f;
        QVERIFY(thermframe_ana_get_max_temp(rect, x, y, ad, max_after));
        float expected = 0.0f;
        QVERIFY(thermframe_get_temp_from_ad(frame, ad, expected));
        QCOMPARE(max_after, expected);
        QVERIFY2(max_after > max_before + 1.0f, qPrintable(QString("%1 -> %2").arg(max_before).arg(max_after)));
    } else {
        // A picture without calibration data keeps its own parameters: the
        // typed value is refused and nothing changes.
        qInfo("sample picture has no calibration data: emissivity refused");
        QCOMPARE(emissivity, 0.95f);
        // The field gets the picture's value back once it is left.
        road.key_click(Qt::Key_Return);
        QCOMPARE(emiss->property("text").toString(), QString("0.95"));
    }
    road.save_screen(kTest, "4-emissivity");

    // Rotate right: the view turns to portrait.
    QVERIFY(RoadWindow::click(road.find_item("btn_rotate_right")));
    RotationAngle angle = ROTATION_NONE;
    QVERIFY(thermframe_get_rotation_angle(frame, angle));
    QCOMPARE(int(angle), int(ROTATION_90));
    QCOMPARE(view->n_pixel_width(), 512);
    // Upright it is higher than the space left and shrinks to fit it.
    const double fitted = road.find_item("area_ir_show")->property("fZoom").toDouble();
    QVERIFY(fitted <= 1.0);
    QCOMPARE(view->width(), std::floor(512 * fitted));
    QCOMPARE(view->height(), std::floor(640 * fitted));
    road.save_screen(kTest, "5-rotated");

    // Save as: the dialog starts in the picture save path and keeps the
    // folder chosen; the picture goes there as an ordinary JPEG.
    const std::map<std::string, AnaState> saved = anas_of(frame);
    const QString target = out.filePath("saved picture.v2.jpg");
    DataConfig::instance()->set_image_save_path(QDir::currentPath());
    m_guard.expect(QRegularExpression("does not support propagateSizeHints"));
    QVERIFY(RoadWindow::click(road.find_item("btn_save_to")));
    auto* dialogs = shell.main_window()->property("dialogFile").value<QObject*>();
    QVERIFY(dialogs != nullptr);
    QObject* qt_dialog = dialogs->property("dialog").value<QObject*>();
    QVERIFY(qt_dialog != nullptr);
    QCOMPARE(qt_dialog->property("folder").toUrl().toLocalFile(), QDir::currentPath());
    answer_dialog(dialogs, road.find_object("wnd_ir_image"), kSaveImage, target);
    QVERIFY(picture_saves_ended(view));
    QVERIFY(QFile::exists(target));
    QCOMPARE(DataConfig::instance()->get_image_save_path(), out.path());

    // Opened again, the edited picture asks first; its edits are dropped.
    QVERIFY(QMetaObject::invokeMethod(client, "open_picture", Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, sample)));
    QVERIFY(answer_unsaved("message_box_discard"));
    QVERIFY(QMetaObject::invokeMethod(client, "open_picture", Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, target)));
    QVERIFY(ok.toBool());
    // Another folder opens in a tab of its own.
    QVariant shown;
    QVERIFY(QMetaObject::invokeMethod(client, "current_wnd", Q_RETURN_ARG(QVariant, shown)));
    QObject* second = shown.value<QObject*>();
    QVERIFY(second != nullptr);
    auto in_second = [second](const char* name) { return second->findChild<QQuickItem*>(name); };
    view = qvariant_cast<WndIRShow*>(second->property("wndIRShow"));
    QVERIFY(view != nullptr);
    QCOMPARE(view->source()->get_file_path(), target);
    frame = view->source()->get_ir_data();
    QVERIFY(thermframe_get_emiss(frame, emissivity));
    QCOMPARE(emissivity, follows ? 0.5f : 0.95f);
    const std::map<std::string, AnaState> reopened = anas_of(frame);
    QCOMPARE(reopened.size(), saved.size());
    for (const auto& entry : saved) {
        const auto it = reopened.find(entry.first);
        QVERIFY2(it != reopened.end(), entry.first.c_str());
        QCOMPARE(it->second.alias, entry.second.alias);
        QCOMPARE(it->second.max, entry.second.max);
    }
    road.save_screen(kTest, "6-reopened");

    // An ordinary picture opens without temperatures: the picture operations
    // hide, and the analysis toolbar and the property panel are covered, so
    // no tool reaches the temperatures the picture lacks.
    QImage ordinary(400, 300, QImage::Format_RGB32);
    ordinary.fill(QColor(40, 90, 160));
    const QString plain = out.filePath("ordinary.png");
    QVERIFY(ordinary.save(plain, "PNG"));
    QVERIFY(QMetaObject::invokeMethod(client, "open_picture", Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, plain)));
    QVERIFY(ok.toBool());
    QVERIFY(view->is_show_normal_image());
    QVERIFY(in_second("cover_plain_image")->isVisible());
    QVERIFY(!in_second("btn_rotate_right")->isVisible());
    QVERIFY(!in_second("btn_save")->isVisible());
    QCOMPARE(view->width(), 400.0);
    QCOMPARE(in_second("input_strSettingEmiss")->property("text").toString(), QString());
    QVERIFY(in_second("cover_plain_toolbar")->isVisible());
    QVERIFY(!in_second("btn_batch_ana")->isVisible());
    QVERIFY(RoadWindow::click(in_second("btn_isotherm")));
    QVERIFY(!in_second("btn_isotherm")->property("bChecked").toBool());
    QVERIFY(RoadWindow::click(in_second("btn_copy_temp")));
    QVERIFY(!in_second("wnd_copy_temp")->isVisible());
    QVERIFY(RoadWindow::move_to(in_second("cover_plain_toolbar"), QPointF(20, 10)));
    QVERIFY(RoadWindow::wait_for([&] {
        for (QQuickItem* tip : second->findChildren<QQuickItem*>("text_cover_tip")) {
            if (tip->isVisible()) return true;
        }
        return false;
    }));
    road.save_screen(kTest, "7-plain");

    // A file nobody can read says so and keeps the picture shown.
    const QString junk = out.filePath("junk.jpg");
    QVERIFY(roadtest::write_own_file(junk, "not a picture"));
    m_guard.expect(QRegularExpression("Not a JPEG file"));
    m_guard.expect(QRegularExpression("plain image refused"));
    QVERIFY(QMetaObject::invokeMethod(client, "open_picture", Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, junk)));
    QVERIFY(!ok.toBool());
    QVERIFY(in_second("text_tip")->isVisible());
    QCOMPARE(view->get_file_path(), plain);
    road.save_screen(kTest, "8-unreadable");
}

void PictureWindowRoadTest::picture_window_folder_cursor_site_data_and_objects()
{
    const QDir samples(QDir::current().absoluteFilePath("samples"));
    if (!samples.exists("sample.jpg")) QSKIP("samples were not generated");
    // A folder of three different pictures, in name order.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList names{"1 cabinet.jpg", "2 wall.jpg", "3 pipes.png"};
    const QStringList sources{"sample.jpg", "sample_wall.jpg", "sample.png"};
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY(QFile::copy(samples.filePath(sources[i]), folder.filePath(names[i])));
    }

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 800)));

    // Opening from the start page shows the folder in the strip.
    QVERIFY(QMetaObject::invokeMethod(road.find_object("start_page"), "open_file",
                                      Q_ARG(QVariant, folder.filePath(names[0])), Q_ARG(QVariant, true)));
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr && view->source() != nullptr);
    QQuickItem* counter = road.find_item("text_pic");
    // The strip follows once the folder is listed.
    QVERIFY(RoadWindow::wait_for([&] { return counter->property("text").toString() == "1 / 3 - 1 cabinet.jpg"; }));
    QCOMPARE(road.find_item("list_ir_pic")->property("mn_preview_count").toInt(), 3);
    // The status bar tells the picture's resolution.
    QVERIFY(road.find_item("status_text")->property("text").toString().contains("640"));
    road.save_screen(kTest, "9-folder");

    // Next, previous, the arrow keys and the thumbnails step through it.
    auto shown = [&] { return QFileInfo(view->get_file_path()).fileName(); };
    auto hottest = [&] {
        float t = 0.0f;
        uint16_t x = 0, y = 0, ad = 0;
        thermframe_get_max_temp(view->source()->get_ir_data(), x, y, ad, t);
        return t;
    };
    const float first_max = hottest();
    QVERIFY(RoadWindow::click(road.find_item("btn_pic_next")));
    QCOMPARE(shown(), names[1]);
    QCOMPARE(counter->property("text").toString(), QString("2 / 3 - 2 wall.jpg"));
    QVERIFY(hottest() != first_max);
    road.key_click(Qt::Key_Right);
    QCOMPARE(counter->property("text").toString(), QString("3 / 3 - 3 pipes.png"));
    road.key_click(Qt::Key_Right);
    QCOMPARE(shown(), names[2]);
    road.key_click(Qt::Key_Left);
    QCOMPARE(shown(), names[1]);
    QVERIFY(RoadWindow::click(road.find_item("btn_pic_previous")));
    QVERIFY(RoadWindow::click(road.find_item("btn_pic_previous")));
    QCOMPARE(counter->property("text").toString(), QString("1 / 3 - 1 cabinet.jpg"));
    QVERIFY(RoadWindow::click(road.find_item("pic_thumb_2")));
    QCOMPARE(shown(), names[2]);
    QVERIFY(RoadWindow::click(road.find_item("pic_thumb_0")));
    QCOMPARE(hottest(), first_max);
    // With the strip pressed the arrows still walk the pictures.
    road.key_click(Qt::Key_Right);
    QCOMPARE(shown(), names[1]);
    road.key_click(Qt::Key_Left);
    QCOMPARE(shown(), names[0]);
    void* frame = view->source()->get_ir_data();

    // The cursor temperature follows the pointer.
    QVERIFY(RoadWindow::click(road.find_item("btn_mouse_temp")));
    QVERIFY(RoadWindow::move_to(view, QPointF(201, 150)));
    QVERIFY(RoadWindow::move_to(view, QPointF(200, 150)));
    float at_pixel = 0.0f;
    QVERIFY(thermframe_get_temp_from_position(frame, 200, 150, at_pixel));
    QQuickItem* tip = road.find_item("text_mouse_temp");
    QTRY_VERIFY(road.find_item("mouse_temp_tip")->isVisible());
    QCOMPARE(tip->property("text").toString(), QString::asprintf("[200,150] %.1f", at_pixel));
    QCOMPARE(view->source()->get_mouse_temp_text(200, 150), tip->property("text").toString());
    road.save_screen(kTest, "10-cursor-temperature");

    // Site data typed into the panel is saved with the picture and comes
    // back when it opens again.
    QQuickItem* flick = road.find_item("flick_property");
    QQuickItem* weather = road.find_item("combo_weather");
    QVERIFY(RoadWindow::reveal(flick, weather));
    QVERIFY(RoadWindow::click(weather));
    QVERIFY(RoadWindow::reveal(flick, road.find_item("weather_3")));
    QVERIFY(RoadWindow::click(road.find_item("weather_3")));
    const std::vector<std::pair<QString, QString>> site{{"strSettingWindSpeed", "3.5"}, {"strSettingVoltage", "110"},
                                                        {"strSettingCurrent", "250"}, {"strSettingPicText", "north gate"}};
    for (const auto& field : site) type_into(road, road.find_item("input_" + field.first), field.second);
    road.save_screen(kTest, "11-site-data");
    QVERIFY(RoadWindow::click(road.find_item("btn_save")));
    QVERIFY(picture_saves_ended(view));
    // The keys step pictures again once a button was used after typing.
    road.key_click(Qt::Key_Right);
    QCOMPARE(shown(), names[1]);
    QCOMPARE(road.find_item("input_strSettingVoltage")->property("text").toString(), QString());
    QVERIFY(RoadWindow::click(road.find_item("btn_pic_previous")));
    for (const auto& field : site) {
        QCOMPARE(road.find_item("input_" + field.first)->property("text").toString(), field.second);
    }
    QCOMPARE(road.find_item("content_ir_pic_setting")->property("mn_weather").toInt(), 3);
    const QJsonObject user_data = view->source()->get_user_data();
    QCOMPARE(user_data.value("VYWeather").toString(), QString("Drizzle"));
    QCOMPARE(user_data.value("VYLoadCurrent").toString(), QString("250"));
    road.save_screen(kTest, "12-site-data-reopened");

    // Emissivity 5 is refused where it is typed, and the field gets the
    // picture's value back when it is left.
    frame = view->source()->get_ir_data();
    float emissivity_before = 0.0f;
    QVERIFY(thermframe_get_emiss(frame, emissivity_before));
    QQuickItem* emiss = road.find_item("input_strSettingEmiss");
    const QString shown_before = emiss->property("text").toString();
    type_into(road, emiss, "5");
    QVERIFY(road.find_item("refusal_strSettingEmiss")->isVisible());
    float emissivity = 0.0f;
    QVERIFY(thermframe_get_emiss(frame, emissivity));
    QCOMPARE(emissivity, emissivity_before);
    road.save_screen(kTest, "13-emissivity-refused");
    road.key_click(Qt::Key_Return);
    QCOMPARE(emiss->property("text").toString(), shown_before);
    // The value shown is the picture's own again: nothing is refused now.
    QVERIFY(!road.find_item("refusal_strSettingEmiss")->isVisible());

    // Select the rectangle: its panel gives it an emissivity of its own and
    // a new name; an empty, a long or a taken name is refused there.
    void* rect = only_ana(frame, ANA_RECT);
    const std::vector<tagVYPoint> corners = nodes_of(rect);
    QVERIFY(RoadWindow::click_at(view, QPointF(corners[0].x + 6, corners[0].y + 6)));
    QCOMPARE(view->source()->current_ana(), rect);
    QQuickItem* own = road.find_item("check_ana_self_para");
    QVERIFY(RoadWindow::reveal(flick, own));
    QVERIFY(RoadWindow::click(own));
    enter_into(road, road.find_item("input_strSettingAnaEmiss"), "0.5");
    bool has_own = false;
    float own_emiss = 0.0f, own_dist = 0.0f;
    QVERIFY(thermframe_ana_get_self_para(rect, has_own, own_emiss, own_dist));
    QVERIFY(has_own);
    QCOMPARE(own_emiss, 0.5f);
    const std::vector<std::pair<QString, QString>> names_refused{
        {"", "别名不能为空！"}, {"a name over twenty chars", "别名过长！"}, {"hot spot", "别名重复！"}};
    QQuickItem* alias = road.find_item("input_ana_alias");
    for (const auto& refused : names_refused) {
        type_into(road, alias, refused.first);
        QVERIFY(RoadWindow::click(road.find_item("btn_ana_rename")));
        QCOMPARE(road.find_item("text_alias_error")->property("text").toString(),
                 QCoreApplication::translate("ItemContentIRAnaSetting", refused.second.toUtf8().constData()));
    }
    type_into(road, alias, "cabinet door");
    QVERIFY(RoadWindow::click(road.find_item("btn_ana_rename")));
    QVERIFY(!road.find_item("text_alias_error")->isVisible());
    std::string renamed;
    QVERIFY(thermframe_ana_get_alias(rect, renamed));
    QCOMPARE(QString::fromStdString(renamed), QString("cabinet door"));
    QVERIFY(road.find_item("text_ana_temp")->property("text").toString().startsWith("cabinet door"));
    road.save_screen(kTest, "14-object-panel");

    // Export the objects, clear them, import them again.
    QTemporaryDir ana_dir;
    QVERIFY(ana_dir.isValid());
    DataConfig::instance()->set_ana_path(ana_dir.path());
    auto* dialogs = shell.main_window()->property("dialogFile").value<QObject*>();
    QObject* wnd = road.find_object("wnd_ir_image");
    const std::map<std::string, AnaState> before = anas_of(frame);
    const QString ana_file = ana_dir.filePath("cabinet.as");
    m_guard.expect(QRegularExpression("does not support propagateSizeHints"));
    QVERIFY(RoadWindow::click(road.find_item("btn_export_ana")));
    QCOMPARE(dialogs->property("dialog").value<QObject*>()->property("folder").toUrl().toLocalFile(), ana_dir.path());
    // The file is written on a worker; the window says so once it is.
    answer_dialog(dialogs, wnd, kExportAna, ana_file);
    QTRY_COMPARE_WITH_TIMEOUT(QQmlProperty::read(wnd, "strNote").toString(), QString("导出分析文件成功！"), 60000);
    QCOMPARE(QFileInfo(ana_file).size(), qint64(28 + 2172 * before.size()));
    QVERIFY(RoadWindow::click(road.find_item("btn_clear_ana")));
    QCOMPARE(count_of(frame, ANA_ALL), 0);
    // The import's open dialog is a new dialog window of its own.
    m_guard.expect(QRegularExpression("does not support propagateSizeHints"));
    QVERIFY(RoadWindow::click(road.find_item("btn_import_ana")));
    answer_dialog(dialogs, wnd, kImportAna, ana_file);
    const std::map<std::string, AnaState> after = anas_of(frame);
    QCOMPARE(after.size(), before.size());
    for (const auto& entry : before) {
        const auto it = after.find(entry.first);
        QVERIFY2(it != after.end(), entry.first.c_str());
        QCOMPARE(it->second.alias, entry.second.alias);
    }
    road.save_screen(kTest, "15-analysis-imported");
}

void PictureWindowRoadTest::analysis_toolbar_reachable_in_every_language()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 800)));
    QVERIFY(open_picture(road.find_object("wnd_client"), sample));
    const QStringList tools{"btn_add_point", "btn_add_line", "btn_add_rect", "btn_add_ellipse", "btn_add_polygon",
                            "btn_add_polyline", "btn_delete_ana", "btn_clear_ana", "btn_import_ana", "btn_export_ana",
                            "btn_mouse_temp", "btn_max_point", "btn_min_point", "btn_chart_line", "btn_chart_area",
                            "btn_isotherm", "btn_palette", "btn_imaging", "btn_copy_temp", "btn_temp_table",
                            "btn_temp_preview", "btn_batch_ana"};
    QQuickItem* view_area = road.find_item("area_ir_show");
    QQuickItem* panel = road.find_item("area_property_ir");
    for (int language : {0, 1, 2, 3, 4}) {
        QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, language)));
        // Every tool lies whole inside the view's area, clear of the panel.
        QVERIFY(RoadWindow::wait_for([&] {
            const QRectF area = view_area->mapRectToScene(QRectF(0, 0, view_area->width(), view_area->height()));
            const qreal panel_left = panel->mapToScene(QPointF(0, 0)).x();
            for (const QString& name : tools) {
                QQuickItem* tool = road.find_item(name);
                const QRectF at = tool->mapRectToScene(QRectF(0, 0, tool->width(), tool->height()));
                if (!tool->isVisible() || !area.contains(at) || at.right() > panel_left) return false;
            }
            return true;
        }));
        road.save_screen(kTest, QString("16-toolbar-language-%1").arg(language));
    }
    // The last tools answer a click: the imaging menu opens, its tick shows
    // whether the picture is enhanced (a picture opens enhanced), and each
    // click switches the enhancement, also across the next picture opened.
    QObject* menu = road.find_item("menu_imaging");
    QVERIFY(RoadWindow::click(road.find_item("btn_imaging")));
    QVERIFY(menu->property("visible").toBool());
    road.save_screen(kTest, "17-imaging-menu");
    QVERIFY(menu->property("bBlur").toBool());
    QVERIFY(RoadWindow::click(road.find_item("menu_imaging_blur")));
    QVERIFY(!menu->property("visible").toBool());
    QVERIFY(!menu->property("bBlur").toBool());
    QObject* view = road.find_item("wnd_ir_show");
    QVERIFY(view != nullptr);
    bool enhanced = true;
    QVERIFY(QMetaObject::invokeMethod(view, "is_imaging_blur", Q_RETURN_ARG(bool, enhanced)));
    QVERIFY(!enhanced);
    QVERIFY(open_picture(road.find_object("wnd_client"), sample));
    QVERIFY(!menu->property("bBlur").toBool());
    QVERIFY(RoadWindow::click(road.find_item("btn_imaging")));
    QVERIFY(RoadWindow::click(road.find_item("menu_imaging_blur")));
    QVERIFY(menu->property("bBlur").toBool());
    QVERIFY(QMetaObject::invokeMethod(view, "is_imaging_blur", Q_RETURN_ARG(bool, enhanced)));
    QVERIFY(enhanced);
}

void PictureWindowRoadTest::picture_window_add_modes_and_object_panel()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString picture = folder.filePath("panel.jpg");
    QVERIFY(QFile::copy(sample, picture));

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    QVERIFY(open_picture(road.find_object("wnd_client"), picture));
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr && view->source() != nullptr);
    void* frame = view->source()->get_ir_data();
    QVERIFY(RoadWindow::click(road.find_item("btn_clear_ana")));

    // "Multiple": the point button stays down and each click adds a point.
    choose_add_mode(road, true);
    QVERIFY(RoadWindow::click(road.find_item("btn_add_point")));
    for (const QPointF& at : {QPointF(80, 80), QPointF(170, 80), QPointF(260, 80)}) {
        QVERIFY(RoadWindow::click_at(view, at));
        QVERIFY(checked(road, "btn_add_point"));
    }
    QCOMPARE(count_of(frame, ANA_POINT), 3);
    road.save_screen(kTest, "18-multiple-points");
    // Releasing the button ends the mode: a click only selects.
    QVERIFY(RoadWindow::click(road.find_item("btn_add_point")));
    QVERIFY(RoadWindow::click_at(view, QPointF(350, 80)));
    QCOMPARE(count_of(frame, ANA_POINT), 3);
    choose_add_mode(road, false);

    QVERIFY(RoadWindow::click(road.find_item("btn_add_rect")));
    QVERIFY(RoadWindow::drag(view, QPointF(60, 200), QPointF(200, 300)));
    QVERIFY(!checked(road, "btn_add_rect"));
    QVERIFY(RoadWindow::click(road.find_item("btn_add_ellipse")));
    QVERIFY(RoadWindow::drag(view, QPointF(400, 150), QPointF(520, 250)));
    QVERIFY(RoadWindow::click(road.find_item("btn_add_line")));
    QVERIFY(RoadWindow::drag(view, QPointF(300, 400), QPointF(500, 400)));
    void* rect = only_ana(frame, ANA_RECT);
    void* ellipse = only_ana(frame, ANA_ELLIPSE);
    void* line = only_ana(frame, ANA_LINE);
    QVERIFY(rect != nullptr && ellipse != nullptr && line != nullptr);
    auto select = [&](const QPointF& at, void* ana) {
        return RoadWindow::click_at(view, at) && view->source()->current_ana() == ana;
    };
    const QPointF at_rect(66, 206), at_ellipse(460, 200), at_line(400, 400);

    // The "Own parameters" box shows the selected object's own state.
    QVERIFY(select(at_ellipse, ellipse));
    QVERIFY(!checked(road, "check_ana_self_para"));
    QVERIFY(click_box(road, "check_ana_self_para"));
    QVERIFY(checked(road, "check_ana_self_para"));
    QVERIFY(select(at_rect, rect));
    QVERIFY(!checked(road, "check_ana_self_para"));
    QVERIFY(!road.find_item("input_strSettingAnaEmiss")->isEnabled());
    QVERIFY(click_box(road, "check_ana_self_para"));
    QVERIFY(road.find_item("input_strSettingAnaEmiss")->isEnabled());
    enter_into(road, road.find_item("input_strSettingAnaEmiss"), "0.6");
    bool own = false;
    float own_emiss = 0.0f, own_dist = 0.0f;
    QVERIFY(thermframe_ana_get_self_para(rect, own, own_emiss, own_dist));
    QVERIFY(own);
    QCOMPARE(own_emiss, 0.6f);
    QVERIFY(select(at_ellipse, ellipse));
    QVERIFY(checked(road, "check_ana_self_para"));
    QVERIFY(thermframe_ana_get_self_para(ellipse, own, own_emiss, own_dist));
    // Shown with the decimal mark of the language the test before left.
    QCOMPARE(road.find_item("input_strSettingAnaEmiss")->property("text").toString().replace(',', '.'),
             QString::asprintf("%.2f", own_emiss));
    QVERIFY(click_box(road, "check_ana_self_para"));
    QVERIFY(thermframe_ana_get_self_para(ellipse, own, own_emiss, own_dist));
    QVERIFY(!own);
    QVERIFY(!checked(road, "check_ana_self_para"));
    road.save_screen(kTest, "19-own-parameters");

    // The hottest and coldest spots of the rectangle are drawn when ticked.
    QVERIFY(select(at_rect, rect));
    QVERIFY(!road.find_item("check_ana_cursor")->isVisible());
    const QImage plain_rect = view_pixels(road, view);
    QVERIFY(click_box(road, "check_ana_max_point"));
    QVERIFY(click_box(road, "check_ana_min_point"));
    bool on = false;
    QVERIFY(thermframe_ana_is_show_max(rect, on) && on);
    QVERIFY(thermframe_ana_is_show_min(rect, on) && on);
    QVERIFY(checked(road, "check_ana_max_point") && checked(road, "check_ana_min_point"));
    QVERIFY(RoadWindow::wait_for([&] { return view_pixels(road, view) != plain_rect; }));
    road.save_screen(kTest, "20-max-min-points");

    // An own palette for the rectangle: the palette menu now colours it only.
    PALETTE frame_palette = PAL_IRON;
    QVERIFY(thermframe_get_palette(frame, frame_palette));
    QVERIFY(click_box(road, "check_ana_self_palette"));
    QVERIFY(thermframe_ana_has_self_palette(rect, on) && on);
    QVERIFY(RoadWindow::wait_for([&] { return road.find_item("area_ir_show")->property("bPaletteAna").toBool(); }));
    QVERIFY(RoadWindow::click(road.find_item("btn_palette")));
    QVERIFY(RoadWindow::click(road.find_item("palette_row_3")));
    PALETTE palette = PAL_IRON;
    QVERIFY(thermframe_ana_get_palette(rect, palette));
    QCOMPARE(int(palette), 3);
    PALETTE after = PAL_IRON;
    QVERIFY(thermframe_get_palette(frame, after));
    QCOMPARE(after, frame_palette);
    road.save_screen(kTest, "21-own-palette");

    // A line has the cursor box and no palette box; the cursor is drawn.
    QVERIFY(select(at_line, line));
    QVERIFY(!road.find_item("check_ana_self_palette")->isVisible());
    const QImage plain_line = view_pixels(road, view);
    QVERIFY(click_box(road, "check_ana_cursor"));
    QVERIFY(thermframe_ana_is_show_cursor(line, on) && on);
    QVERIFY(checked(road, "check_ana_cursor"));
    QVERIFY(RoadWindow::wait_for([&] { return view_pixels(road, view) != plain_line; }));
    road.save_screen(kTest, "22-line-cursor");

    // The colour swatch opens the main window's colour dialog; the chosen
    // colour becomes the line's.
    m_guard.expect(QRegularExpression("does not support propagateSizeHints"));
    QVERIFY(click_box(road, "btn_ana_line_color"));
    QObject* colours = shell.main_window()->property("dialogColor").value<QObject*>();
    QVERIFY(colours != nullptr);
    QObject* shown = colours->property("dialog").value<QObject*>();
    QVERIFY(shown != nullptr && shown->property("visible").toBool());
    QVERIFY(QMetaObject::invokeMethod(shown, "close"));
    road.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(road.window()));
    QVERIFY(QMetaObject::invokeMethod(colours, "sig_change_color",
                                      Q_ARG(QVariant, QVariant::fromValue<QObject*>(road.find_item("content_ir_ana_setting"))),
                                      Q_ARG(QColor, QColor(255, 0, 0))));
    QCOMPARE(view->source()->get_cur_ana_property().value("strSettingAnaLineColor").toString(), QString("#ff0000"));
    QCOMPARE(road.find_item("btn_ana_line_color")->property("color").value<QColor>(), QColor(255, 0, 0));

    // A point has only the box that shows its temperature.
    void* point = nullptr;
    QVERIFY(thermframe_get_ana(frame, ANA_POINT, 0, point));
    const std::vector<tagVYPoint> spot = nodes_of(point);
    QVERIFY(select(QPointF(spot[0].x, spot[0].y), point));
    for (const char* name : {"check_ana_max_point", "check_ana_min", "check_ana_cursor", "check_ana_self_palette"}) {
        QVERIFY2(!road.find_item(name)->isVisible(), name);
    }
    QVERIFY(road.find_item("check_ana_max")->isVisible());
    road.save_screen(kTest, "23-point-panel");

    // Wind speed and current take numbers from 0 with one decimal.
    for (const char* key : {"strSettingWindSpeed", "strSettingCurrent"}) {
        QQuickItem* field = road.find_item(QString("input_") + key);
        enter_into(road, field, "-a2.75");
        // In the decimal mark of the language the test before left.
        QCOMPARE(field->property("text").toString().replace(',', '.'), QString("2.7"));
    }
    const QJsonObject site = view->source()->get_user_data();
    QCOMPARE(site.value("VYWindSpeed").toString(), QString("2.7"));
    QCOMPARE(site.value("VYLoadCurrent").toString(), QString("2.7"));
    // A decimal comma types the language's mark.
    QQuickItem* wind = road.find_item("input_strSettingWindSpeed");
    type_into(road, wind, "1,25");
    QCOMPARE(wind->property("text").toString(), QString("1.2").replace('.', QLocale().decimalPoint()));

    // The simplified table's title says the grid of numbers it shows.
    QVERIFY(RoadWindow::click(road.find_item("btn_temp_preview")));
    QQuickWindow* preview = road.find_window("wnd_ir_temp_simplified");
    QVERIFY(preview != nullptr);
    QQuickItem* table = preview->findChild<QQuickItem*>("wnd_table_ir_temp_simplified");
    QVERIFY(table != nullptr);
    QVERIFY(RoadWindow::wait_for([&] { return table->property("n_grid_columns").toInt() > 0; }, 60000));
    const int columns = table->property("n_grid_columns").toInt();
    const int rows = table->property("n_grid_rows").toInt();
    QVERIFY(columns < 120 && rows < 90);
    QVERIFY2(preview->title().contains(QString("%1 x %2").arg(columns).arg(rows)), qPrintable(preview->title()));
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    RoadWindow::save_screen(preview, kTest, "24-temp-preview-title");
    preview->close();
}

void PictureWindowRoadTest::picture_window_sgcc_plain_voice_note_status_and_language()
{
    const QDir samples(QDir::current().absoluteFilePath("samples"));
    if (!samples.exists("sample.jpg")) QSKIP("samples were not generated");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList names{"1 note.jpg", "2 junk.jpg", "3 wall.jpg"};
    QVERIFY(QFile::copy(samples.filePath("sample.jpg"), folder.filePath(names[0])));
    QFile junk(folder.filePath(names[1]));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    QVERIFY(QFile::copy(samples.filePath("sample_wall.jpg"), folder.filePath(names[2])));

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    // Tall enough that the whole property column shows without scrolling.
    QVERIFY(road.show(QSize(1280, 1000)));
    QObject* client = road.find_object("wnd_client");
    QVERIFY(open_picture(client, folder.filePath(names[0])));
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr);
    auto* picture = qobject_cast<IRImage*>(view->source());
    QVERIFY(picture != nullptr);
    QQuickItem* status = road.find_item("status_text");
    QQuickItem* counter = road.find_item("text_pic");
    QQuickItem* flick = road.find_item("flick_property");

    // Record a voice note from an input standing in for the microphone.
    QBuffer microphone;
    microphone.setData(tone(12000));
    picture->audio_tool().use_devices(&microphone, nullptr);
    QQuickItem* record = road.find_item("btn_audio_record");
    QVERIFY(RoadWindow::reveal(flick, record));
    QVERIFY(RoadWindow::click(record));
    QVERIFY(checked(road, "btn_audio_record"));
    emit microphone.readyRead();
    QVERIFY(RoadWindow::click(record));
    QVERIFY(!checked(road, "btn_audio_record"));
    QCOMPARE(road.find_item("text_sound_time")->property("text").toString(), QString("00:01"));
    QVERIFY(road.find_item("btn_audio_play")->isEnabled());
    QVERIFY(RoadWindow::click(road.find_item("btn_save")));
    QVERIFY(picture_saves_ended(view));
    QCOMPARE(stored_sound_length(picture->get_ir_data()), 12000u);

    // Without an input, Record says so, counts nothing and the picture keeps
    // its note through Record, Record again and Save.
    QTemporaryDir no_devices;
    QVERIFY(no_devices.isValid());
    QFile missing(no_devices.filePath("no microphone/input"));
    picture->audio_tool().use_devices(&missing, nullptr);
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_guard.expect(QRegularExpression("recording did not start"));
        QVERIFY(RoadWindow::click(record));
        QVERIFY(!checked(road, "btn_audio_record"));
        QVERIFY(road.find_item("text_audio_error")->isVisible());
        // The input that cannot be opened is named as the reason.
        QCOMPARE(road.find_item("text_audio_error")->property("text").toString(),
                 QCoreApplication::translate("ItemContentIRPicSetting",
                                             "无法开始录音：录音设备拒绝录音（可能被其他程序占用）。"));
        QCOMPARE(road.find_item("text_sound_time")->property("text").toString(), QString("00:01"));
    }
    road.save_screen(kTest, "25-voice-note-no-input");
    // The failure is told for a moment only.
    QVERIFY(RoadWindow::wait_for([&] { return !road.find_item("text_audio_error")->isVisible(); }, 30000));
    QVERIFY(RoadWindow::click(road.find_item("btn_save")));
    QVERIFY(picture_saves_ended(view));
    QVERIFY(RoadWindow::click(road.find_item("pic_thumb_2")));
    QVERIFY(RoadWindow::click(road.find_item("pic_thumb_0")));
    QCOMPARE(QFileInfo(view->get_file_path()).fileName(), names[0]);
    QCOMPARE(stored_sound_length(picture->get_ir_data()), 12000u);
    QCOMPARE(picture->audio_tool().sound_length(), 12000u);
    QVERIFY(!road.find_item("text_audio_error")->isVisible());
    QCOMPARE(road.find_item("text_sound_time")->property("text").toString(), QString("00:01"));

    // The status bar follows a rotation and a save.
    QVERIFY(status->property("text").toString().contains("640 x 512"));
    QVERIFY(RoadWindow::click(road.find_item("btn_rotate_right")));
    QVERIFY(status->property("text").toString().contains("512 x 640"));
    road.save_screen(kTest, "26-status-rotated");
    QVERIFY(RoadWindow::click(road.find_item("btn_save")));
    QVERIFY(picture_saves_ended(view));
    const QString changed = QFileInfo(view->get_file_path()).lastModified().toString("yyyy-MM-dd hh:mm:ss");
    QVERIFY2(status->property("text").toString().contains(changed), qPrintable(status->property("text").toString()));
    QVERIFY(RoadWindow::click(road.find_item("btn_rotate_left")));
    QVERIFY(status->property("text").toString().contains("640 x 512"));
    // A turn is unsaved work: saved back as it was, nothing asks below.
    QVERIFY(RoadWindow::click(road.find_item("btn_save")));
    QVERIFY(picture_saves_ended(view));

    // Switching the language with an object selected renames the labels of
    // the panel and of the status bar at once.
    void* hot = nullptr;
    QVERIFY(thermframe_get_ana_handle_from_alias(picture->get_ir_data(), "hot spot", hot));
    const std::vector<tagVYPoint> hot_nodes = nodes_of(hot);
    QVERIFY(!hot_nodes.empty());
    QVERIFY(RoadWindow::click_at(view, QPointF(hot_nodes[0].x, hot_nodes[0].y)));
    QVERIFY(view->source()->current_ana() != nullptr);
    const QString alias = view->source()->get_ana_alias();
    for (int language : {3, 1}) {
        QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, language)));
        const QString max_label = QCoreApplication::translate("ItemAreaPropertyIR", "最高温: ");
        const QString ana_label = QCoreApplication::translate("ItemAreaPropertyIR", "最高");
        const QString resolution = QCoreApplication::translate("ItemCommonText", "分辨率");
        QVERIFY(max_label != QString::fromUtf8("最高温: "));
        QVERIFY(RoadWindow::wait_for([&] {
            return road.find_item("text_max_temp")->property("text").toString().startsWith(max_label) &&
                   road.find_item("text_ana_temp")->property("text").toString().startsWith(alias + "  " + ana_label) &&
                   status->property("text").toString().startsWith(resolution);
        }));
        road.save_screen(kTest, QString("27-labels-language-%1").arg(language));
    }

    // A failed opening leaves the strip, the counter and the picture alone.
    m_guard.expect(QRegularExpression("Not a JPEG file"));
    m_guard.expect(QRegularExpression("plain image refused"));
    QVERIFY(RoadWindow::click(road.find_item("pic_thumb_1")));
    QVERIFY(road.find_item("text_tip")->isVisible());
    QCOMPARE(road.find_item("list_ir_pic")->property("nCurIndex").toInt(), 0);
    QCOMPARE(counter->property("text").toString(), QString("1 / 3 - 1 note.jpg"));
    QCOMPARE(QFileInfo(view->get_file_path()).fileName(), names[0]);
    road.save_screen(kTest, "28-failed-open");
    QVERIFY(RoadWindow::click(road.find_item("pic_thumb_0")));

    // An SGCC picture shows its site data; it keeps no voice note.
    QVERIFY(view->set_ir_property(QJsonObject{{"strSettingWeather", 2}, {"strSettingVoltage", "220"},
                                              {"strSettingWindSpeed", "1.5"}, {"strSettingPicText", "feeder 7"}}));
    QTemporaryDir other;
    QVERIFY(other.isValid());
    const QString sgcc = other.filePath("grid.jpg");
    QVERIFY(view->save_as_sgcc_image_to_file(sgcc));
    QVERIFY(picture_saves_ended(view));
    QVERIFY(open_picture(client, sgcc));
    QVariant current;
    QVERIFY(QMetaObject::invokeMethod(client, "current_wnd", Q_RETURN_ARG(QVariant, current)));
    QObject* second = current.value<QObject*>();
    QVERIFY(second != nullptr);
    auto in_second = [second](const char* name) { return second->findChild<QQuickItem*>(name); };
    auto* sgcc_view = qvariant_cast<WndIRShow*>(second->property("wndIRShow"));
    QVERIFY(sgcc_view != nullptr && sgcc_view->is_sgcc_image());
    QVERIFY(in_second("content_ir_pic_setting")->isVisible());
    QCOMPARE(in_second("content_ir_pic_setting")->property("mn_weather").toInt(), 2);
    QCOMPARE(in_second("input_strSettingVoltage")->property("text").toString(), QString("220"));
    QCOMPARE(in_second("input_strSettingWindSpeed")->property("text").toString(), QString("1.5"));
    QCOMPARE(in_second("input_strSettingPicText")->property("text").toString(), QString("feeder 7"));
    QVERIFY(!in_second("row_voice_note")->isVisible());
    QVERIFY(!in_second("cover_plain_toolbar")->isVisible());
    QVERIFY(in_second("btn_batch_ana")->isVisible());
    QVERIFY(RoadWindow::reveal(in_second("flick_property"), in_second("input_strSettingPicText")));
    road.save_screen(kTest, "29-sgcc-site-data");
}

void PictureWindowRoadTest::picture_window_steps_past_a_damaged_picture()
{
    const QDir samples(QDir::current().absoluteFilePath("samples"));
    if (!samples.exists("sample.jpg")) QSKIP("samples were not generated");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Damaged pictures between good ones: text, a JPEG cut in the middle of
    // its picture, and no bytes at all.
    const QStringList names{"1 plain.png", "2 cabinet.jpg", "3 damaged.jpg", "4 cut.jpg", "5 empty.jpg", "6 wall.jpg"};
    const QSet<int> damaged_at{2, 4};
    QImage plain(64, 48, QImage::Format_RGB32);
    plain.fill(QColor(40, 90, 160));
    QVERIFY(plain.save(folder.filePath(names[0]), "PNG"));
    QVERIFY(QFile::copy(samples.filePath("sample.jpg"), folder.filePath(names[1])));
    QFile whole(samples.filePath("sample.jpg"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray jpeg = whole.readAll();
    QVERIFY(roadtest::write_own_file(folder.filePath(names[2]), "damaged: no picture in here"));
    // Cut inside its picture's data, before the end marker.
    const int image_end = jpeg.indexOf(QByteArray("\xff\xd9", 2));
    QVERIFY(image_end > 0);
    QVERIFY(roadtest::write_own_file(folder.filePath(names[3]), jpeg.left(image_end / 2)));
    QVERIFY(roadtest::write_own_file(folder.filePath(names[4]), QByteArray()));
    QVERIFY(QFile::copy(samples.filePath("sample_wall.jpg"), folder.filePath(names[5])));
    const int count = names.size();
    // Its thumbnail and its opening read what it holds, with a warning.
    m_guard.allow(QRegularExpression("Corrupt JPEG data"));

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 800)));
    QVERIFY(open_picture(road.find_object("wnd_client"), folder.filePath(names[1])));
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr);
    QQuickItem* counter = road.find_item("text_pic");
    QQuickItem* tip = road.find_item("text_tip");
    QQuickItem* strip = road.find_item("list_ir_pic");
    auto shown = [&] { return QFileInfo(view->get_file_path()).fileName(); };
    QVERIFY(RoadWindow::wait_for([&] { return counter->property("text").toString() == "2 / 6 - 2 cabinet.jpg"; }));

    // Each way of stepping, in both directions, and a press on the strip: a
    // step onto a damaged picture says so and keeps the picture shown; the
    // next one passes it.
    enum Way { kNext, kPrevious, kRight, kLeft, kStrip };
    const char* const way_names[] = {"Next", "Previous", "Right", "Left", "Strip"};
    QStringList listed = names;
    auto step = [&](Way way, int landing) {
        const bool onto_damaged = damaged_at.contains(landing);
        if (onto_damaged) {
            m_guard.expect(QRegularExpression("Not a JPEG file"));
            m_guard.expect(QRegularExpression("plain image refused"));
        }
        const QString before = shown();
        switch (way) {
        case kNext: QVERIFY(RoadWindow::click(road.find_item("btn_pic_next"))); break;
        case kPrevious: QVERIFY(RoadWindow::click(road.find_item("btn_pic_previous"))); break;
        case kRight: road.key_click(Qt::Key_Right); break;
        case kLeft: road.key_click(Qt::Key_Left); break;
        case kStrip: QVERIFY(RoadWindow::click(road.find_item(QString("pic_thumb_%1").arg(listed.indexOf(names[landing]))))); break;
        }
        const QString where = QString("%1 onto %2: ").arg(way_names[way]).arg(names[landing]);
        QVERIFY2(shown() == (onto_damaged ? before : names[landing]), qPrintable(where + shown()));
        QVERIFY2(tip->isVisible() == onto_damaged, qPrintable(where));
        // The counter and the strip's highlight name the picture shown.
        const int at = listed.indexOf(shown());
        const QString counted = QString("%1 / %2 - %3").arg(at >= 0 ? QString::number(at + 1) : "-").arg(listed.size()).arg(shown());
        QVERIFY2(RoadWindow::wait_for([&] {
            return counter->property("text").toString() == counted && strip->property("nCurIndex").toInt() == at;
        }), qPrintable(where + counter->property("text").toString() + " " + strip->property("nCurIndex").toString()));
        // The tip names the picture that failed.
        if (onto_damaged) QVERIFY2(tip->property("text").toString().endsWith("\n" + names[landing]), qPrintable(where));
    };
    const struct {
        Way way;
        int landing;
    } walk[] = {
        {kNext, 2}, {kNext, 3}, {kNext, 4}, {kNext, 5}, {kNext, 5},  // the last stays
        {kPrevious, 4}, {kPrevious, 3}, {kPrevious, 2}, {kPrevious, 1}, {kPrevious, 0},
        {kRight, 1}, {kRight, 2}, {kStrip, 5}, {kLeft, 4}, {kStrip, 3}, {kLeft, 2}, {kStrip, 4},
        {kRight, 5}, {kLeft, 4},
    };
    for (const auto& s : walk) {
        step(s.way, s.landing);
        if (QTest::currentTestFailed()) return;
    }
    road.save_screen(kTest, "30-damaged-picture");
    QCOMPARE(counter->property("text").toString(), QString("6 / 6 - 6 wall.jpg"));
    QCOMPARE(strip->property("nCurIndex").toInt(), 5);

    // The tip follows a language switch, and back.
    for (int language : {1, 0}) {
        QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, language)));
        const QString expected = QCoreApplication::translate("ItemWndIRImage", "打开图片失败！");
        QCOMPARE(expected == QString::fromUtf8("打开图片失败！"), language == 0);
        QVERIFY(RoadWindow::wait_for([&] { return tip->property("text").toString() == expected + "\n" + names[4]; }));
        road.save_screen(kTest, QString("31-damaged-tip-language-%1").arg(language));
    }
    step(kLeft, 3);
    road.save_screen(kTest, "32-cut-picture");
    step(kLeft, 2);
    step(kLeft, 1);
    QCOMPARE(counter->property("text").toString(), QString("2 / 6 - 2 cabinet.jpg"));

    // The picture shown leaves its folder: the strip lists the others, the
    // counter has no place for it, and the steps go on from where it stood.
    QVERIFY(QFile::remove(folder.filePath(names[1])));
    listed.removeAt(1);
    QVERIFY(RoadWindow::wait_for([&] { return strip->property("mn_preview_count").toInt() == count - 1; }));
    QVERIFY(RoadWindow::wait_for([&] { return counter->property("text").toString() == "- / 5 - 2 cabinet.jpg"; }));
    step(kNext, 2);
    step(kNext, 3);
    step(kPrevious, 2);
    step(kPrevious, 0);
    step(kStrip, 4);
    step(kStrip, 5);
    step(kLeft, 4);
    step(kLeft, 3);
    QCOMPARE(counter->property("text").toString(), QString("3 / 5 - 4 cut.jpg"));
}

// The picture shown is deleted from its folder and the strip lists the
// folder again after a Save as into it: the steps go on from the place the
// picture had, not from the first file; also when it left before its folder
// was first listed.
void PictureWindowRoadTest::picture_window_steps_on_after_its_file_left()
{
    const QDir samples(QDir::current().absoluteFilePath("samples"));
    if (!samples.exists("sample.jpg")) QSKIP("samples were not generated");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char* name : {"1 a.jpg", "2 b.jpg", "3 c.jpg", "4 d.jpg"}) {
        QVERIFY(QFile::copy(samples.filePath("sample.jpg"), folder.filePath(name)));
    }
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 800)));
    auto* dialogs = shell.main_window()->property("dialogFile").value<QObject*>();
    QVERIFY(dialogs != nullptr);
    {
        // The first listing of the folder waits until 2 b has gone.
        const roadtest::DiskOfTheTest disk;
        HeldDisk::hold(folder.path());
        QVERIFY(open_picture(road.find_object("wnd_client"), folder.filePath("2 b.jpg")));
        QVERIFY(RoadWindow::wait_for([] { return HeldDisk::waiting() > 0; }));
        QVERIFY(remove_as_the_test(folder.filePath("2 b.jpg")));
    }
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QQuickItem* counter = road.find_item("text_pic");
    QVERIFY(view != nullptr && counter != nullptr);
    auto shown = [&] { return QFileInfo(view->get_file_path()).fileName(); };
    // Saves the picture shown, whose file gone has left, as a new file of the
    // folder. Qt's save dialog is made at the first save and kept.
    bool dialog_made = false;
    auto save_as = [&](const QString& gone, const QString& copy) {
        if (!std::exchange(dialog_made, true)) {
            m_guard.expect(QRegularExpression("does not support propagateSizeHints"));
        }
        QVERIFY(RoadWindow::click(road.find_item("btn_save_to")));
        answer_dialog(dialogs, road.find_object("wnd_ir_image"), kSaveImage, folder.filePath(copy));
        QVERIFY(picture_saves_ended(view));
        QVERIFY(QFile::exists(folder.filePath(copy)));
        // The strip shows the folder as it is now once it is listed again.
        auto listed = [&](const QString& name) {
            QVariant row;
            return QMetaObject::invokeMethod(road.find_item("list_ir_pic"), "index_of", Q_RETURN_ARG(QVariant, row),
                                             Q_ARG(QVariant, folder.filePath(name))) &&
                   row.toInt() >= 0;
        };
        QVERIFY(RoadWindow::wait_for([&] { return listed(copy) && (gone == copy || !listed(gone)); }));
        // The window manager gives the window back its keys.
        QVERIFY(RoadWindow::activate(road.window()));
    };
    auto delete_and_save_as = [&](const QString& gone, const QString& copy) {
        QVERIFY(remove_as_the_test(folder.filePath(gone)));
        save_as(gone, copy);
    };

    // [1 a, 2 b, 3 c, 4 d] at 2 b; b went, e comes: [1 a, 3 c, 4 d, 5 e].
    QVERIFY(RoadWindow::wait_for([&] { return counter->property("text").toString() == "- / 3 - 2 b.jpg"; }));
    save_as("2 b.jpg", "5 e.jpg");
    QCOMPARE(counter->property("text").toString(), QString("- / 4 - 2 b.jpg"));
    QVERIFY(RoadWindow::click(road.find_item("btn_pic_next")));
    QCOMPARE(shown(), QString("3 c.jpg"));
    QCOMPARE(counter->property("text").toString(), QString("2 / 4 - 3 c.jpg"));

    // At 3 c; c goes, f comes: [1 a, 4 d, 5 e, 6 f]; the left arrow goes
    // back past its place.
    delete_and_save_as("3 c.jpg", "6 f.jpg");
    road.key_click(Qt::Key_Left);
    QCOMPARE(shown(), QString("1 a.jpg"));
    QCOMPARE(counter->property("text").toString(), QString("1 / 4 - 1 a.jpg"));
    road.key_click(Qt::Key_Right);
    QCOMPARE(shown(), QString("4 d.jpg"));

    // At 4 d; d goes, "4 e" comes and sorts where d was: [1 a, 4 e, 5 e, 6 f].
    delete_and_save_as("4 d.jpg", "4 e.jpg");
    road.key_click(Qt::Key_Right);
    QCOMPARE(shown(), QString("4 e.jpg"));

    // At 4 e; it goes and is saved back under its own name: listed again,
    // with its number.
    delete_and_save_as("4 e.jpg", "4 e.jpg");
    QVERIFY(RoadWindow::wait_for([&] { return counter->property("text").toString() == "2 / 4 - 4 e.jpg"; }));
    road.key_click(Qt::Key_Left);
    QCOMPARE(shown(), QString("1 a.jpg"));

    // The last file goes and one sorts after it: next opens that one.
    for (int i = 0; i < 3; ++i) road.key_click(Qt::Key_Right);
    QCOMPARE(shown(), QString("6 f.jpg"));
    delete_and_save_as("6 f.jpg", "7 g.jpg");
    road.key_click(Qt::Key_Right);
    QCOMPARE(shown(), QString("7 g.jpg"));

    // The picture shown deleted by another program: the strip and its
    // count follow without a step.
    QVERIFY(remove_as_the_test(folder.filePath("7 g.jpg")));
    QVERIFY(RoadWindow::wait_for([&] { return counter->property("text").toString() == "- / 3 - 7 g.jpg"; }));
    QCOMPARE(road.find_item("list_ir_pic")->property("mn_preview_count").toInt(), 3);
}

void PictureWindowRoadTest::picture_window_view_state_stays_with_its_picture()
{
    const QDir samples(QDir::current().absoluteFilePath("samples"));
    if (!samples.exists("sample.jpg")) QSKIP("samples were not generated");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QFile::copy(samples.filePath("sample.jpg"), folder.filePath("a.jpg")));
    QVERIFY(QFile::copy(samples.filePath("sample.jpg"), folder.filePath("b.jpg")));

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 860)));
    QVERIFY(open_picture(road.find_object("wnd_client"), folder.filePath("a.jpg")));
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr && view->source() != nullptr);
    auto rotation = [&] {
        RotationAngle angle = ROTATION_UNSET;
        thermframe_get_rotation_angle(view->source()->get_ir_data(), angle);
        return int(angle);
    };

    auto* bar = qobject_cast<WndIRPalette*>(road.find_item("wnd_ir_palette"));
    QVERIFY(bar != nullptr);
    struct View {
        int type = -1;
        int palette = -1;
        uint16_t low = 0, high = 0;
        bool operator==(const View& o) const
        {
            return type == o.type && palette == o.palette && low == o.low && high == o.high;
        }
        QString text() const { return QString("type %1 palette %2 %3..%4").arg(type).arg(palette).arg(low).arg(high); }
    };
    const auto same = [](const View& shown, const View& expected) {
        return shown == expected ? QString() : shown.text() + " instead of " + expected.text();
    };
    const auto view_of = [](void* frame) {
        View shown;
        PaletteType type = PALETTE_TYPE_MANUAL;
        PALETTE palette = PAL_IRON;
        if (thermframe_get_palette_type(frame, type)) shown.type = int(type);
        if (thermframe_get_palette(frame, palette)) shown.palette = int(palette);
        thermframe_get_imaging_range(frame, shown.low, shown.high);
        return shown;
    };

    // A range set by hand, zoomed, turned right, another palette, and saved
    // with Ctrl+S.
    void* frame = view->source()->get_ir_data();
    const View taken = view_of(frame);
    QVERIFY(thermframe_set_imaging_range(frame, uint16_t(taken.low + 100), uint16_t(taken.high - 100)));
    bar->update_palette_info();
    QVERIFY(!bar->is_auto());
    QVERIFY(RoadWindow::click(road.find_item("btn_zoom_in")));
    QVERIFY(RoadWindow::click(road.find_item("btn_rotate_right")));
    QCOMPARE(rotation(), int(ROTATION_90));
    QCOMPARE(view->width(), std::floor(512 * 1.2));
    QVERIFY(IRBase::set_frame_palette(frame, PAL_RAINBOW));
    const View edited = view_of(frame);
    QCOMPARE(edited.type, int(PALETTE_TYPE_MANUAL));
    QCOMPARE(int(edited.low), taken.low + 100);
    road.key_click(Qt::Key_S, Qt::ControlModifier);
    road.save_screen(kTest, "view-1-turned-saved");

    // The next picture shows as it was taken, at its own size (once the
    // save the step waits for has ended).
    road.key_click(Qt::Key_Right);
    QVERIFY(RoadWindow::wait_for([&] { return QFileInfo(view->get_file_path()).fileName() == "b.jpg"; }, 60000));
    QCOMPARE(rotation(), int(ROTATION_NONE));
    QCOMPARE(view->n_pixel_width(), 640);
    QCOMPARE(view->width(), 640.0);
    road.save_screen(kTest, "view-2-next");
    // Nothing of the turned picture stays around the new one.
    QVERIFY(RoadWindow::wait_for([&] { return only_ground_around(road, view); }));

    // The saved one reopens turned, in the window and in a source of its
    // own, as its JPEG was written.
    QVERIFY(bar->is_auto());
    QVERIFY2(same(view_of(view->source()->get_ir_data()), taken).isEmpty(), qPrintable(same(view_of(view->source()->get_ir_data()), taken)));
    road.key_click(Qt::Key_Left);
    QCOMPARE(QFileInfo(view->get_file_path()).fileName(), QString("a.jpg"));
    QCOMPARE(rotation(), int(ROTATION_90));
    QCOMPARE(view->n_pixel_width(), 512);
    QVERIFY2(same(view_of(view->source()->get_ir_data()), edited).isEmpty(), qPrintable(same(view_of(view->source()->get_ir_data()), edited)));
    QVERIFY(!bar->is_auto());
    QVERIFY(!view->source()->has_unsaved_changes());
    road.save_screen(kTest, "view-3-reopened");
    IRImage elsewhere(nullptr);
    QVERIFY(elsewhere.open_file(folder.filePath("a.jpg")));
    QVERIFY2(same(view_of(elsewhere.get_ir_data()), edited).isEmpty(), qPrintable(same(view_of(elsewhere.get_ir_data()), edited)));
    RotationAngle angle = ROTATION_UNSET;
    QVERIFY(thermframe_get_rotation_angle(elsewhere.get_ir_data(), angle));
    QCOMPARE(int(angle), int(ROTATION_90));
    const QImage written(folder.filePath("a.jpg"));
    QCOMPARE(written.size(), QSize(512, 640));

    // Turned back, ranged automatically by the bar's bottom box and saved,
    // it reopens as taken, in the palette chosen.
    QVERIFY(RoadWindow::click(road.find_item("btn_rotate_left")));
    QVERIFY(RoadWindow::click_at(bar, QPointF(bar->width() / 2, bar->height() - 6)));
    QVERIFY(bar->is_auto());
    road.key_click(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(picture_saves_ended(view));
    IRImage again(nullptr);
    QVERIFY(again.open_file(folder.filePath("a.jpg")));
    QVERIFY(thermframe_get_rotation_angle(again.get_ir_data(), angle));
    QCOMPARE(int(angle), int(ROTATION_NONE));
    // A still picture is ranged automatically once.
    View automatic = taken;
    automatic.type = int(PALETTE_TYPE_AUTO_ONCE);
    automatic.palette = int(PAL_RAINBOW);
    QVERIFY2(same(view_of(again.get_ir_data()), automatic).isEmpty(), qPrintable(same(view_of(again.get_ir_data()), automatic)));
    QCOMPARE(QImage(folder.filePath("a.jpg")).size(), QSize(640, 512));
}


// A picture with unsaved changes asks before it leaves the screen, whichever
// way it goes (Next, the arrow key, its tab's close button, quitting): Cancel
// keeps it with its edits, Save writes them, Discard drops them. A picture
// without changes goes without a question.
void PictureWindowRoadTest::unsaved_changes_ask_before_the_picture_goes()
{
    const QDir samples(QDir::current().absoluteFilePath("samples"));
    if (!samples.exists("sample.jpg")) QSKIP("samples were not generated");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char* name : {"1 a.jpg", "2 b.jpg"}) {
        QVERIFY(QFile::copy(samples.filePath("sample.jpg"), folder.filePath(name)));
    }
    const QString a = folder.filePath("1 a.jpg");
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 800)));
    QObject* client = road.find_object("wnd_client");
    QVERIFY(open_picture(client, a));
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr);
    auto shown = [&] { return QFileInfo(view->get_file_path()).fileName(); };
    auto points = [&] { return count_of(view->source()->get_ir_data(), ANA_POINT); };
    const int stored = points();
    auto add_point = [&](int x) {
        QVERIFY(RoadWindow::click(road.find_item("btn_add_point")));
        QVERIFY(RoadWindow::click_at(view, QPointF(x, 40)));
    };
    auto close_tab = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QQuickItem* tab = road.find_item("doc_tab_0");
        QVERIFY(tab != nullptr);
        QVERIFY(RoadWindow::click(tab->findChild<QQuickItem*>("tab_close")));
    };
    auto tabs = [&] {
        QVariant count;
        QMetaObject::invokeMethod(road.find_object("title_bar"), "tab_count", Q_RETURN_ARG(QVariant, count));
        return count.toInt();
    };
    struct Way {
        const char* name;
        std::function<void()> go;
        std::function<void()> back;
    };
    const std::vector<Way> ways{
        {"Next", [&] { QVERIFY(RoadWindow::click(road.find_item("btn_pic_next"))); },
         [&] { QVERIFY(RoadWindow::click(road.find_item("btn_pic_previous"))); }},
        {"Right", [&] { road.key_click(Qt::Key_Right); }, [&] { road.key_click(Qt::Key_Left); }},
        {"close tab", close_tab, [&] { QVERIFY(open_picture(client, a)); }},
    };
    auto rotation = [&] {
        RotationAngle angle = ROTATION_UNSET;
        thermframe_get_rotation_angle(view->source()->get_ir_data(), angle);
        return int(angle);
    };
    // A change is an added object or a turn: the save stores both.
    struct Change {
        std::function<void(int)> make;
        std::function<int()> state;
    };
    const std::vector<Change> changes{
        {[&](int step) { add_point(100 + 40 * step); }, points},
        {[&](int) { QVERIFY(RoadWindow::click(road.find_item("btn_rotate_right"))); }, rotation},
    };
    // Each way: Cancel first, then the answer of the row. The file holds the
    // edits only after a Save.
    const struct {
        int way;
        int change;
        const char* answer;
        int points_after;
    } rows[] = {{0, 0, "message_box_ok", stored + 1}, {1, 0, "message_box_discard", stored + 1},
                {2, 0, "message_box_ok", stored + 2}, {2, 1, "message_box_discard", stored + 2}};
    int step = 0;
    for (const auto& row : rows) {
        const Way& way = ways[row.way];
        const Change& change = changes[row.change];
        const int turned = rotation();
        change.make(step);
        const int edited = change.state();
        way.go();
        QVERIFY2(unsaved_question() != nullptr, way.name);
        road.save_screen(kTest, QString("40-unsaved-%1").arg(way.name));
        QVERIFY(answer_unsaved("message_box_cancel"));
        QVERIFY(RoadWindow::activate(road.window()));
        QCOMPARE(shown(), QString("1 a.jpg"));
        QCOMPARE(change.state(), edited);
        QCOMPARE(road.find_item("text_pic")->property("text").toString(), QString("1 / 2 - 1 a.jpg"));
        way.go();
        QVERIFY2(unsaved_question() != nullptr, way.name);
        QVERIFY(answer_unsaved(row.answer));
        // Saved, the picture goes once the save ended.
        QVERIFY(RoadWindow::wait_for([&] { return row.way == 2 ? tabs() == 0 : shown() == "2 b.jpg"; }, 60000));
        QVERIFY(RoadWindow::activate(road.window()));
        if (row.way == 2) QCOMPARE(tabs(), 0);
        else QCOMPARE(shown(), QString("2 b.jpg"));
        // Back to the picture: b was not changed, so nothing asks.
        way.back();
        QVERIFY2(unsaved_question() == nullptr, way.name);
        QVERIFY(RoadWindow::activate(road.window()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
        QCOMPARE(shown(), QString("1 a.jpg"));
        QCOMPARE(points(), row.points_after);
        if (row.answer == std::string("message_box_discard")) QCOMPARE(rotation(), turned);
        ++step;
    }

    // A save the place refuses (a folder took the file's name) says why,
    // and the turn stays unsaved: Save answered to the question keeps the
    // picture while it fails again.
    {
        const QByteArray old_bytes = roadtest::own_file_work([&] {
            QFile old_file(a);
            return old_file.open(QIODevice::ReadOnly) ? old_file.readAll() : QByteArray();
        });
        QVERIFY(!old_bytes.isEmpty());
        QVERIFY(RoadWindow::click(road.find_item("btn_rotate_right")));
        QVERIFY(roadtest::own_file_work([&] { return QFile::remove(a) && QDir().mkdir(a); }));
        m_guard.expect(QRegularExpression("cannot save"));
        QVERIFY(RoadWindow::click(road.find_item("btn_save")));
        QVERIFY(picture_saves_ended(view));
        const QString tip = road.find_item("text_tip")->property("text").toString();
        QVERIFY2(road.find_item("text_tip")->isVisible() && tip.contains("\n" + a + ": "), qPrintable(tip));
        road.save_screen(kTest, "41-save-refused");
        QVERIFY(view->has_unsaved_changes());
        m_guard.expect(QRegularExpression("cannot save"));
        QVERIFY(RoadWindow::click(road.find_item("btn_pic_next")));
        QVERIFY(answer_unsaved("message_box_ok"));
        QVERIFY(picture_saves_ended(view));
        QCOMPARE(shown(), QString("1 a.jpg"));
        QVERIFY(view->has_unsaved_changes());
        // Left at once after Save (no event between, so the save's end is
        // not yet told), every way waits for the save: refused, the picture
        // stays with its change and the reason, unasked.
        QObject* picture_wnd = road.find_object("wnd_ir_image");
        auto call = [](QObject* target, const char* method, QVariant arg = QVariant()) {
            return arg.isValid() ? QMetaObject::invokeMethod(target, method, Q_ARG(QVariant, arg))
                                 : QMetaObject::invokeMethod(target, method);
        };
        const std::vector<std::pair<const char*, std::function<bool()>>> at_once{
            {"strip", [&] { return QMetaObject::invokeMethod(picture_wnd, "open_picture", Q_ARG(QVariant, folder.filePath("2 b.jpg")),
                                                             Q_ARG(QVariant, 2), Q_ARG(QVariant, 1)); }},
            {"close tab", [&] { return call(road.find_object("title_bar"), "remove_tab_sheet", 0); }},
            {"quit", [&] { return call(shell.main_window(), "close_exe"); }}};
        // Copies written elsewhere are waited for too: a file where their
        // folder should be refuses them.
        QTemporaryDir elsewhere;
        const QString blocked = elsewhere.filePath("blocked");
        QVERIFY(roadtest::write_own_file(blocked, ""));
        auto save_as = [&](const char* name, bool grid) {
            return QMetaObject::invokeMethod(picture_wnd, "save_picture_as", Q_ARG(QVariant, blocked + "/" + name),
                                             Q_ARG(QVariant, grid));
        };
        const struct {
            const char* name;
            std::function<bool()> save;
            QString refused;
        } saves[] = {{"own", [&] { return call(picture_wnd, "save"); }, a},
                     {"save as", [&] { return save_as("copy.jpg", false); }, blocked},
                     {"grid", [&] { return save_as("grid.jpg", true); }, blocked}};
        for (const auto& save : saves) {
            for (const auto& [way, go] : at_once) {
                const QString name = QString(save.name) + ", " + way;
                const int turned = rotation();
                m_guard.expect(QRegularExpression("cannot save"));
                QVERIFY2(save.save(), qPrintable(name));
                QVERIFY2(go(), qPrintable(name));
                QVERIFY(picture_saves_ended(view));
                QVERIFY2(unsaved_question() == nullptr, qPrintable(name));
                QVERIFY2(road.window()->isVisible() && tabs() == 1, qPrintable(name));
                QCOMPARE(shown(), QString("1 a.jpg"));
                QCOMPARE(rotation(), turned);
                QVERIFY(view->has_unsaved_changes());
                const QString reason = road.find_item("text_tip")->property("text").toString();
                QVERIFY2(reason.contains("\n" + save.refused + ": "), qPrintable(name + ": " + reason));
            }
        }
        road.save_screen(kTest, "41-left-while-saving");
        QVERIFY(roadtest::own_file_work([&] { return QDir().rmdir(a); }) && roadtest::write_own_file(a, old_bytes));

        // Saved and the tab closed at once: the file is whole.
        QTemporaryDir direct;
        QVERIFY(RoadWindow::click(road.find_item("btn_save")));
        QVERIFY(view->source()->save_as_image_to_file(direct.filePath("direct.jpg")));
        close_tab();
        QVERIFY(RoadWindow::wait_for([&] { return tabs() == 0; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile saved(a);
        QFile expected(direct.filePath("direct.jpg"));
        QVERIFY(saved.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll() == expected.readAll());
        QVERIFY(open_picture(client, a));
        view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
        QVERIFY(view != nullptr && !view->has_unsaved_changes());
    }

    // Quitting asks for each picture with changes; Cancel keeps the program,
    // Discard quits and leaves the file as it was.
    QFile file(a);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    add_point(300);
    QVERIFY(RoadWindow::click(road.find_item("btn_close")));
    QVERIFY(unsaved_question() != nullptr && QTest::qWaitForWindowExposed(unsaved_question()));
    RoadWindow::save_screen(unsaved_question(), kTest, "41-unsaved-question");
    QVERIFY(answer_unsaved("message_box_cancel"));
    QVERIFY(road.window()->isVisible());
    QCOMPARE(points(), stored + 3);
    QVERIFY(RoadWindow::click(road.find_item("btn_close")));
    QVERIFY(answer_unsaved("message_box_discard"));
    QVERIFY(!road.window()->isVisible());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// Every measuring parameter typed by keys: the picture applies exactly the
// value the field shows, or the field keeps the typed text and says it was
// refused and what is allowed; leaving it then gives back the value the
// field was entered with, in the picture too (never the "1" of "1.5").
void PictureWindowRoadTest::parameter_fields_apply_what_they_show_or_say_why()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 800)));
    QVERIFY(open_picture(road.find_object("wnd_client"), sample));
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr);

    struct Case {
        const char* key;
        const char* typed;
        const char* shown;  // what the field holds after the keys
        bool refused;
    };
    const Case cases[] = {
        {"strSettingEmiss", "1.5", "1.5", true},
        {"strSettingEmiss", "0", "0", true},
        {"strSettingEmiss", "0.001", "0.00", true},
        {"strSettingEmiss", "-1", "1", false},
        {"strSettingEmiss", "0.9x", "0.9", false},
        {"strSettingEmiss", "0.01", "0.01", false},
        {"strSettingEmiss", "1", "1", false},
        {"strSettingDist", "0", "0", true},
        {"strSettingDist", "100001", "100001", true},
        {"strSettingDist", "100000", "100000", false},
        {"strSettingDist", "-2", "2", false},
        {"strSettingTemp", "301", "301", true},
        {"strSettingTemp", "-274", "-274", true},
        {"strSettingTemp", "300", "300", false},
        {"strSettingTemp", "-20.5", "-20.5", false},
        {"strSettingKeyEnviromentReference", "300", "300", true},
        {"strSettingKeyEnviromentReference", "299.9", "299.9", false},
        {"strSettingRelHum", "0", "0", true},
        {"strSettingRelHum", "101", "101", true},
        {"strSettingRelHum", "100", "100", false},
        {"strSettingRelHum", "5a", "5", false},
        {"strSettingMdf", "301", "301", true},
        {"strSettingMdf", "300", "300", false},
        {"strSettingMdf", "-5", "-5", false},
    };
    auto applied = [&](const char* key) { return view->get_ir_property().value(key).toString().toDouble(); };
    for (const Case& c : cases) {
        const QString name = QString("%1 <- %2").arg(c.key, c.typed);
        QQuickItem* input = road.find_item(QString("input_") + c.key);
        QQuickItem* refusal = road.find_item(QString("refusal_") + c.key);
        QVERIFY2(input != nullptr && refusal != nullptr, qPrintable(name));
        const QString before = input->property("text").toString();
        type_into(road, input, c.typed);
        QVERIFY2(input->property("text").toString() == c.shown,
                 qPrintable(name + ": " + input->property("text").toString()));
        QVERIFY2(refusal->isVisible() == c.refused, qPrintable(name));
        // Typed and not accepted: nothing is in force yet.
        QVERIFY2(std::fabs(applied(c.key) - before.toDouble()) < 1e-3, qPrintable(name));
        if (!c.refused) {
            road.key_click(Qt::Key_Return);
            QVERIFY2(std::fabs(applied(c.key) - QString(c.shown).toDouble()) < 1e-3, qPrintable(name));
            continue;
        }
        QVERIFY2(refusal->property("text").toString().contains(QRegularExpression("\\d")), qPrintable(name));
        road.key_click(Qt::Key_Return);
        QVERIFY2(input->property("text").toString() == before, qPrintable(name));
        QVERIFY2(std::fabs(applied(c.key) - before.toDouble()) < 1e-3, qPrintable(name));
        QVERIFY2(!refusal->isVisible(), qPrintable(name));
    }

    // So low an emissivity clamps the hottest spot at the top of the
    // measuring range: the panel and the Max text on the picture read as
    // beyond it.
    enter_into(road, road.find_item("input_strSettingEmiss"), "0.01");
    QVERIFY(RoadWindow::click(road.find_item("btn_max_point")));
    double low = 0.0, high = 0.0;
    view->source()->measuring_range(low, high);
    QVERIFY(low < high);
    const QString beyond = QString::asprintf("> %.1f", high);
    QVERIFY(RoadWindow::wait_for([&] { return road.find_item("text_max_temp")->property("text").toString().endsWith(beyond); }));
    road.save_screen(kTest, "42-clamped-readings");
}

// In Russian and Hungarian every number field of the property panel shows
// and takes the decimal comma (a point typed goes in as one) and the picture
// reads the number; a whole-number field says it takes no mark. A value is
// in force only once accepted, so a field that says "Not applied" applied
// nothing; a language switch keeps a typed value, with the new language's
// mark.
void PictureWindowRoadTest::number_fields_take_the_language_decimal_mark()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    PictureShown shown;
    QVERIFY(shown.open(sample, QSize(800, 600)));
    RoadWindow& road = *shown.road;
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr && view->source() != nullptr);
    const auto applied = [&](const QString& key) {
        if (key == "strSettingWindSpeed") return view->source()->get_user_data().value("VYWindSpeed").toString();
        if (key == "strSettingCurrent") return view->source()->get_user_data().value("VYLoadCurrent").toString();
        return view->get_ir_property().value(key).toString();
    };
    struct Case {
        const char* key;
        const char* typed;
        const char* shown;    // what the field holds after the keys
        double applied;       // what the picture holds after Return; NaN: refused
        bool whole_only;      // the field says it takes whole numbers only
    };
    const double refused = std::nan("");
    const Case cases[] = {
        {"strSettingEmiss", "0,5", "0,5", 0.5, false},
        {"strSettingEmiss", "0.75", "0,75", 0.75, false},
        {"strSettingDist", "12,5", "12,5", 12.5, false},
        {"strSettingTemp", "-12,5", "-12,5", -12.5, false},
        {"strSettingKeyEnviromentReference", "12,5", "12,5", 12.5, false},
        {"strSettingMdf", "1,5", "1,5", 1.5, false},
        {"strSettingRelHum", "12,5", "125", refused, true},
        {"strSettingWindSpeed", "12,5", "12,5", 12.5, false},
        {"strSettingCurrent", "12.5", "12,5", 12.5, false},
    };
    for (int language : {3, 4}) {
        QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, language)));
        const QString whole_only = QCoreApplication::translate("ItemCommonText", "只能输入整数");
        QVERIFY(!whole_only.isEmpty());
        // The picture's own values are shown with the comma too.
        QTRY_COMPARE(road.find_item("input_strSettingEmiss")->property("text").toString().contains(','), true);
        for (const Case& c : cases) {
            const QString name = QString("%1 %2 <- %3").arg(language).arg(c.key, c.typed);
            QQuickItem* input = road.find_item(QString("input_") + c.key);
            QQuickItem* refusal = road.find_item(QString("refusal_") + c.key);
            QVERIFY2(input != nullptr && refusal != nullptr, qPrintable(name));
            const QString before = applied(c.key);
            type_into(road, input, c.typed);
            QVERIFY2(input->property("text").toString() == c.shown,
                     qPrintable(name + ": " + input->property("text").toString()));
            QVERIFY2(applied(c.key) == before, qPrintable(name + ": " + applied(c.key)));
            QVERIFY2(refusal->isVisible() == std::isnan(c.applied), qPrintable(name));
            QVERIFY2(refusal->property("text").toString().contains(whole_only) == c.whole_only, qPrintable(name));
            if (c.whole_only) road.save_screen(kTest, QString("number-marks-%1-whole-only").arg(language));
            road.key_click(Qt::Key_Return);
            if (std::isnan(c.applied)) {
                // Return gives the refused text up: the picture's value shows.
                QVERIFY2(applied(c.key) == before, qPrintable(name));
                QVERIFY2(!refusal->isVisible(), qPrintable(name));
                continue;
            }
            QVERIFY2(std::fabs(applied(c.key).toDouble() - c.applied) < 1e-3, qPrintable(name + ": " + applied(c.key)));
        }
        road.save_screen(kTest, QString("number-marks-%1").arg(language));
    }

    // Ambient 400 typed key by key: neither 4 nor 40 was ever in force, and
    // the field that says "Not applied" has the picture's value behind it.
    QQuickItem* ambient = road.find_item("input_strSettingTemp");
    QQuickItem* refusal = road.find_item("refusal_strSettingTemp");
    const QString ambient_before = applied("strSettingTemp");
    const QString max_before = road.find_item("text_max_temp")->property("text").toString();
    QVERIFY(RoadWindow::reveal(road.find_item("flick_property"), ambient));
    QVERIFY(RoadWindow::click(ambient));
    road.key_click(Qt::Key_A, Qt::ControlModifier);
    for (const char key : {'4', '0', '0'}) {
        QTest::keyClick(road.window(), key);
        QCOMPARE(applied("strSettingTemp"), ambient_before);
    }
    QVERIFY(refusal->isVisible());
    QCOMPARE(road.find_item("text_max_temp")->property("text").toString(), max_before);
    road.save_screen(kTest, "number-marks-not-applied");
    road.key_click(Qt::Key_Return);
    QVERIFY(!refusal->isVisible());
    QCOMPARE(applied("strSettingTemp"), ambient_before);

    // A typed, unaccepted value outlives a language switch, in its marks.
    type_into(road, ambient, "21,5");
    QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, 1)));
    QTRY_COMPARE(ambient->property("text").toString(), QString("21.5"));
    QCOMPARE(applied("strSettingTemp"), ambient_before);
    road.key_click(Qt::Key_Return);
    QCOMPARE(applied("strSettingTemp").toDouble(), 21.5);
}

// A picture turned and then stepped from, in windows of even and odd sizes
// (the picture centred on a half pixel or not): nothing of the turned one
// stays around the next, after the step and after the step back.
void PictureWindowRoadTest::steps_from_a_turned_picture_leave_nothing_of_it()
{
    const QDir samples(QDir::current().absoluteFilePath("samples"));
    if (!samples.exists("sample.jpg") || !samples.exists("sample_wall.jpg")) QSKIP("samples were not generated");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QFile::copy(samples.filePath("sample.jpg"), folder.filePath("a.jpg")));
    QVERIFY(QFile::copy(samples.filePath("sample_wall.jpg"), folder.filePath("b.jpg")));
    for (const QSize size : {QSize(800, 600), QSize(1281, 861)}) {
        const QString name = QString("%1x%2").arg(size.width()).arg(size.height());
        roadtest::RoadShell shell;
        QVERIFY(RoadWindow::load_main_window(shell));
        RoadWindow road(shell.main_window());
        QVERIFY(road.show(size));
        QVERIFY(open_picture(road.find_object("wnd_client"), folder.filePath("a.jpg")));
        auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
        QVERIFY(view != nullptr);
        QVERIFY(RoadWindow::click(road.find_item("btn_rotate_right")));
        QVERIFY(RoadWindow::click(road.find_item("btn_pic_next")));
        const auto shown_is = [&](const char* file) { return QFileInfo(view->get_file_path()).fileName() == file; };
        if (!RoadWindow::wait_for([&] { return shown_is("b.jpg"); })) {
            // The turn is a change: the question before the step drops it.
            QVERIFY2(answer_unsaved("message_box_discard"), qPrintable(name));
            QVERIFY2(RoadWindow::wait_for([&] { return shown_is("b.jpg"); }), qPrintable(name));
        }
        QVERIFY2(RoadWindow::wait_for([&] { return only_ground_around(road, view); }),
                 qPrintable(name + " " + road.save_screen(kTest, "turned-then-next-" + name)));
        QVERIFY(RoadWindow::click(road.find_item("btn_pic_previous")));
        QVERIFY2(RoadWindow::wait_for([&] { return shown_is("a.jpg"); }), qPrintable(name));
        QVERIFY(RoadWindow::click(road.find_item("btn_pic_next")));
        QVERIFY2(RoadWindow::wait_for([&] { return shown_is("b.jpg") && only_ground_around(road, view); }),
                 qPrintable(name + " " + road.save_screen(kTest, "turned-back-and-next-" + name)));
    }
}

// The folder of the picture shown goes away (renamed) and comes back: the
// strip says so once, empties, and lists the folder again when it is back,
// with the counter and the steps going on from the picture shown.
void PictureWindowRoadTest::strip_lists_its_folder_again_when_it_comes_back()
{
    const QDir samples(QDir::current().absoluteFilePath("samples"));
    if (!samples.exists("sample.jpg") || !samples.exists("sample_wall.jpg")) QSKIP("samples were not generated");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath("site"), away = root.filePath("site moved");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(samples.filePath("sample.jpg"), folder + "/a.jpg"));
    QVERIFY(QFile::copy(samples.filePath("sample_wall.jpg"), folder + "/b.jpg"));
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 800)));
    QVERIFY(open_picture(road.find_object("wnd_client"), folder + "/a.jpg"));
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr);
    QQuickItem* counter = road.find_item("text_pic");
    const auto counter_is = [&](const QString& text) {
        return RoadWindow::wait_for([&] { return counter->property("text").toString() == text; });
    };
    QVERIFY(counter_is("1 / 2 - a.jpg"));

    const auto rename = [](const QString& from, const QString& to) {
        return roadtest::own_file_work([&] { return QDir().rename(from, to); });
    };
    QVERIFY(rename(folder, away));
    QVERIFY(counter_is("- / 0 - a.jpg"));
    QQuickWindow* told = road.find_window("message_box_report");
    QVERIFY(told != nullptr && RoadWindow::wait_for([&] { return told->isVisible(); }));
    QVERIFY(RoadWindow::click(RoadWindow(told).find_item("message_box_ok")));
    QVERIFY(RoadWindow::wait_for([&] { return !told->isVisible(); }));

    QVERIFY(rename(away, folder));
    QVERIFY2(counter_is("1 / 2 - a.jpg"), qPrintable(counter->property("text").toString()));
    QVERIFY(!told->isVisible());
    road.save_screen(kTest, "folder-back");
    QVERIFY(RoadWindow::click(road.find_item("btn_pic_next")));
    QVERIFY(counter_is("2 / 2 - b.jpg"));
    QCOMPARE(QFileInfo(view->get_file_path()).fileName(), QString("b.jpg"));
}

// With the isotherm and histogram rows open the picture shrinks into the
// space left, at a small and a large window: the whole picture and its
// palette bar show, the bar's "Auto" box switches automatic imaging back on,
// and a navigator, where one shows, names the zoom in use; with crowds of
// objects about the hot and cold spots, no text on the screen, in a saved
// or in a copied picture lies over another, the bar or the logo.
void PictureWindowRoadTest::picture_fits_beside_the_rows_open_below()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    for (const QSize size : {QSize(800, 600), QSize(1600, 1000)}) {
        const QString step = QString::number(size.width());
        roadtest::RoadShell shell;
        QVERIFY(RoadWindow::load_main_window(shell));
        RoadWindow road(shell.main_window());
        QVERIFY(road.show(size));
        QVERIFY(open_picture(road.find_object("wnd_client"), sample));
        auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
        auto* bar = qobject_cast<WndIRPalette*>(road.find_item("wnd_ir_palette"));
        QQuickItem* area = road.find_item("area_ir_show");
        QVERIFY(view != nullptr && bar != nullptr && area != nullptr);
        QVERIFY(RoadWindow::click(road.find_item("btn_isotherm")));
        QVERIFY(RoadWindow::click(road.find_item("btn_chart_area")));
        QVERIFY(road.find_item("btn_chart_area")->property("bChecked").toBool());
        QVERIFY(road.find_item("btn_isotherm")->property("bChecked").toBool());
        const auto fits = [&] {
            const QRectF shown = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
            const QRectF picture = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
            const QRectF palette = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
            return picture.height() > 50 && shown.contains(picture) && shown.contains(palette);
        };
        QVERIFY2(RoadWindow::wait_for(fits), qPrintable(step));
        road.save_screen(kTest, "fits-rows-open-" + step);
        const double zoom = area->property("fZoom").toDouble();
        QVERIFY(std::abs(view->width() - std::floor(view->n_pixel_width() * zoom)) <= 1);
        QQuickItem* navigator = road.find_item("area_ir_thumbnail");
        if (navigator != nullptr && navigator->isVisible()) {
            QCOMPARE(road.find_item("text_thumbnail_zoom")->property("text").toString(),
                     QString("%1%").arg(std::ceil(zoom * 100 - 1e-6)));
        }

        // A range set by hand; the bar's bottom box ranges the picture
        // automatically again.
        void* frame = view->source()->get_ir_data();
        uint16_t low = 0, high = 0;
        QVERIFY(thermframe_get_imaging_range(frame, low, high));
        QVERIFY(thermframe_set_imaging_range(frame, low, uint16_t(high - 50)));
        bar->update_palette_info();
        QVERIFY(!bar->is_auto());
        QVERIFY(RoadWindow::click_at(bar, QPointF(bar->width() / 2, bar->height() - 6)));
        QVERIFY2(bar->is_auto(), qPrintable(step));

        // Crowds of objects about the hot and cold spots with clamped
        // readings, on the screen, in a saved and in a copied picture: no
        // text lies over another, the bar or the logo.
        QVERIFY(view->set_ir_property(QJsonObject{{"strSettingEmiss", "0.01"}}));
        for (const char* name : {"btn_max_point", "btn_min_point"}) {
            if (!checked(road, name)) QVERIFY(RoadWindow::click(road.find_item(name)));
        }
        void* paint = view->source()->get_ir_paint();
        uint16_t hot_x = 0, hot_y = 0, ad = 0;
        float hottest = 0.0f;
        QVERIFY(thermframe_get_max_temp(frame, hot_x, hot_y, ad, hottest));
        QTemporaryDir dir;
        QImage logo(60, 24, QImage::Format_RGB32);
        logo.fill(Qt::white);
        QVERIFY(logo.save(dir.filePath("logo.png")));
        QVERIFY(markpen_set_logo(dir.filePath("logo.png").toStdString()));
        for (int count : {4, 12, 30}) {
            const QString scene = QString("%1-%2").arg(step).arg(count);
            QString line;
            QVERIFY(view->load_ana_from_string(
                crowded_objects(count, view->n_pixel_width(), view->n_pixel_height(), hot_x, hot_y, line)));
            const std::string text = line.toStdString();
            QVERIFY(thermframe_ana_show_cursor(frame, text, true));
            QVERIFY(thermframe_ana_show_cursor_temp(frame, text, true));
            QVERIFY(thermframe_ana_set_cursor_pos(frame, text, hot_x, hot_y));
            view->update();
            std::vector<DrawnBox> drawn;
            QVERIFY2(RoadWindow::wait_for([&] {
                         // The screen's drawing, not the last copy's: no logo.
                         drawn = drawn_boxes(paint);
                         return count_kind(drawn, "logo") == 0 && count_kind(drawn, "max") == 1 && count_kind(drawn, "min") == 1 &&
                                count_kind(drawn, "cursor") == 1 && count_kind(drawn, "label") >= 3;
                     }),
                     qPrintable(scene));
            road.save_screen(kTest, "fits-texts-" + scene);
            const QSize shown(static_cast<int>(view->width()), static_cast<int>(view->height()));
            QString over = texts_over(drawn, shown);
            QVERIFY2(over.isEmpty(), qPrintable(scene + " screen: " + over));
            const QRectF palette = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
            for (const DrawnBox& d : drawn) {
                QVERIFY2(!view->mapRectToScene(QRectF(d.box)).intersects(palette), qPrintable(scene + " " + d.kind.c_str()));
            }

            const QSize picture(view->n_pixel_width(), view->n_pixel_height());
            const QString saved = dir.filePath(QString("saved-%1.jpg").arg(scene));
            QVERIFY(view->save_as_image_to_file(saved));
            drawn = drawn_boxes(paint);
            QVERIFY2(count_kind(drawn, "logo") == 1 && count_kind(drawn, "strip") == 1, qPrintable(scene));
            QVERIFY(picture_saves_ended(view));
            over = texts_over(drawn, QImage(saved).size());
            QVERIFY2(over.isEmpty(), qPrintable(scene + " saved: " + over));
            if (count == 30) QFile::copy(saved, RoadWindow::screens_dir() + "/" + kTest + "-fits-saved-" + scene + ".jpg");

            QVERIFY(view->copy_image_to_clipboard());
            drawn = drawn_boxes(paint);
            QVERIFY2(count_kind(drawn, "logo") == 1, qPrintable(scene));
            over = texts_over(drawn, picture);
            QVERIFY2(over.isEmpty(), qPrintable(scene + " copied: " + over));
        }
        QVERIFY(markpen_clear_logo());
    }
}

// The palette bar's boxes name the temperatures of the range the picture is
// coloured with, at once after every way of changing it: a marker dragged,
// the bottom box's automatic range, the imaging menu's modes, and a
// parameter that gives the same levels other temperatures.
void PictureWindowRoadTest::palette_bar_labels_follow_every_range_change()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    PictureShown shown;
    QVERIFY(shown.open(sample, QSize(800, 600)));
    RoadWindow& road = *shown.road;
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    auto* bar = qobject_cast<WndIRPalette*>(road.find_item("wnd_ir_palette"));
    QVERIFY(view != nullptr && view->source() != nullptr && bar != nullptr);
    void* frame = view->source()->get_ir_data();
    // The range the picture is coloured with, as the boxes should name it.
    const auto mismatch = [&] {
        uint16_t low = 0, high = 0;
        float t_low = 0.0f, t_high = 0.0f;
        double m_low = 1.0, m_high = 0.0;
        view->source()->measuring_range(m_low, m_high);
        if (!thermframe_get_imaging_range(frame, low, high) || !thermframe_get_temp_from_ad(frame, low, t_low) ||
            !thermframe_get_temp_from_ad(frame, high, t_high)) {
            return QString("no range");
        }
        const QString want = palette_bar::temp_text(t_high, m_low, m_high) + "/" + palette_bar::temp_text(t_low, m_low, m_high);
        const QString shown = bar->high_text() + "/" + bar->low_text();
        return want == shown ? QString() : QString("%1 shown for %2 (%3..%4)").arg(shown, want).arg(low).arg(high);
    };
    const auto range = [&] {
        uint16_t low = 0, high = 0;
        thermframe_get_imaging_range(frame, low, high);
        return QPair<int, int>(low, high);
    };
    QVERIFY2(RoadWindow::wait_for([&] { return mismatch().isEmpty(); }), qPrintable(mismatch()));
    // The picture fitted into the window, the bar beside it.
    QVERIFY(RoadWindow::wait_for([&] {
        return road.window()->contentItem()->contains(bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).bottomRight());
    }));

    const QString opened_labels = bar->high_text() + "/" + bar->low_text();
    // The high marker dragged down: a range set by hand.
    const QPair<int, int> taken = range();
    const qreal high_y = 25 + bar->high_pos() * bar->strip_length();
    QVERIFY(RoadWindow::drag(bar, QPointF(bar->width() / 2, high_y), QPointF(bar->width() / 2, high_y + 30)));
    QVERIFY(!bar->is_auto());
    QVERIFY(range() != taken);
    QVERIFY2(mismatch().isEmpty(), qPrintable(mismatch()));
    road.save_screen(kTest, "labels-1-manual");

    // The bottom box ranges the picture automatically once, between the
    // ends it opened with: a linear range, so its colours may differ from
    // the opening imaging's, under the same labels.
    const QPair<int, int> manual = range();
    QVERIFY(RoadWindow::click_at(bar, QPointF(bar->width() / 2, bar->height() - 6)));
    QVERIFY(bar->is_auto());
    QVERIFY(range() != manual);
    QVERIFY2(mismatch().isEmpty(), qPrintable(mismatch()));
    QCOMPARE(bar->high_text() + "/" + bar->low_text(), opened_labels);
    road.save_screen(kTest, "labels-2-auto");

    // Each imaging mode ranges the picture its own way.
    for (const char* mode : {"menu_imaging_outdoor", "menu_imaging_indoor"}) {
        QVERIFY(RoadWindow::click(road.find_item("btn_imaging")));
        QVERIFY(RoadWindow::wait_for([&] { return road.find_item("menu_imaging")->isVisible(); }));
        QVERIFY(RoadWindow::click(road.find_item(mode)));
        QVERIFY2(mismatch().isEmpty(), qPrintable(QString(mode) + ": " + mismatch()));
        road.save_screen(kTest, QString("labels-3-") + mode);
    }

    // Another emissivity: the same levels stand for other temperatures.
    const QString before = bar->high_text();
    enter_into(road, road.find_item("input_strSettingEmiss"), "0.5");
    QVERIFY2(RoadWindow::wait_for([&] { return bar->high_text() != before; }), qPrintable(before));
    QVERIFY2(mismatch().isEmpty(), qPrintable(mismatch()));
    road.save_screen(kTest, "labels-4-emissivity");
}


// At 800 x 600, in the languages with the longest words, every action of the
// property panel is in sight or plainly reachable: the default button stays
// under the scrolled fields and restores them, and the bar beside the fields
// drags the last of them, the voice note's buttons, into sight.
void PictureWindowRoadTest::property_panel_actions_in_sight_at_800x600()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    PictureShown shown;
    QVERIFY(shown.open(sample, QSize(800, 600)));
    RoadWindow& road = *shown.road;
    QQuickItem* panel = road.find_item("area_property_ir");
    QQuickItem* flick = road.find_item("flick_property");
    QQuickItem* bar = road.find_item("scroll_property");
    QQuickItem* defaults = road.find_item("btn_default_param");
    QQuickItem* emiss = road.find_item("input_strSettingEmiss");
    QQuickItem* record = road.find_item("btn_audio_record");
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr && view->source() != nullptr);
    QVERIFY(panel != nullptr && flick != nullptr && bar != nullptr && defaults != nullptr && emiss != nullptr &&
            record != nullptr);
    const auto in_sight = [&](QQuickItem* item, QQuickItem* within) {
        const QRectF shown = within->mapRectToScene(QRectF(0, 0, within->width(), within->height()));
        return item->isVisible() && road.window()->contentItem()->contains(shown.bottomRight()) &&
               shown.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    };
    const QString taken = emiss->property("text").toString();
    for (int language : {3, 4}) {
        const QString step = QString::number(language);
        QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, language)));
        flick->setProperty("contentY", 0);
        QVERIFY2(RoadWindow::wait_for([&] { return in_sight(defaults, panel) && !in_sight(record, flick); }),
                 qPrintable(step));
        road.save_screen(kTest, "panel-800-" + step);

        enter_into(road, emiss, "0.5");
        QVERIFY(RoadWindow::wait_for([&] {
            float value = 0.0f;
            return thermframe_get_emiss(view->source()->get_ir_data(), value) && value == 0.5f;
        }));
        QVERIFY2(in_sight(defaults, panel), qPrintable(step));
        QVERIFY(RoadWindow::click(defaults));
        QVERIFY2(RoadWindow::wait_for([&] {
            return emiss->property("text").toString().replace(',', '.') == QString(taken).replace(',', '.');
        }), qPrintable(step));

        // The bar's handle dragged down to the end of the track.
        flick->setProperty("contentY", 0);
        QVERIFY(RoadWindow::wait_for([&] { return bar->isVisible() && !bar->childItems().isEmpty(); }));
        QQuickItem* handle = bar->childItems().constFirst();
        const QPointF grip = handle->mapToItem(bar, QPointF(handle->width() / 2, handle->height() / 2));
        QVERIFY(RoadWindow::drag(bar, grip, QPointF(grip.x(), bar->height() + 40)));
        QVERIFY2(RoadWindow::wait_for([&] { return in_sight(record, flick); }), qPrintable(step));
        road.save_screen(kTest, "panel-800-end-" + step);
    }
}


// The pointer moved through the window, as a user moves it, onto the
// status bar's elided line, the title bar's icon buttons and a button with
// a tip: a tip shows the whole line, the button's name or its tip, and goes
// when the pointer leaves.
void PictureWindowRoadTest::hover_shows_tips_with_the_whole_text()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    PictureShown shown;
    QVERIFY(shown.open(sample, QSize(800, 600)));
    RoadWindow& road = *shown.road;
    QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, 3)));
    QQuickItem* status = road.find_item("status_text");
    QQuickItem* picture = road.find_item("area_ir_show");
    QVERIFY(status != nullptr && picture != nullptr);
    QVERIFY(RoadWindow::wait_for([&] { return status->property("truncated").toBool(); }));
    const QString line = status->property("strShown").toString();
    const auto leave = [&] {
        return RoadWindow::move_to(picture, QPointF(picture->width() / 2, picture->height() / 2)) &&
               RoadWindow::wait_for([&] { return road.shown_tool_tip().isEmpty(); });
    };
    QVERIFY(leave());
    QVERIFY(RoadWindow::move_to(status, QPointF(status->width() / 2, status->height() / 2)));
    QVERIFY2(RoadWindow::wait_for([&] { return road.shown_tool_tip() == line; }), qPrintable(road.shown_tool_tip()));
    road.save_screen(kTest, "tip-status-line");
    QVERIFY(leave());

    const std::vector<std::pair<const char*, QString>> buttons{
        {"btn_setting", QString::fromUtf8("Настройки")}, {"btn_about", QString::fromUtf8("О программе")},
        {"btn_min", QString::fromUtf8("Свернуть")},      {"btn_close", QString::fromUtf8("Закрыть")}};
    for (const auto& button : buttons) {
        QQuickItem* item = road.find_item(button.first);
        QVERIFY(item != nullptr);
        QVERIFY(RoadWindow::move_to(item, QPointF(item->width() / 2, item->height() / 2)));
        QVERIFY2(RoadWindow::wait_for([&] { return road.shown_tool_tip() == button.second; }),
                 qPrintable(QString(button.first) + ": " + road.shown_tool_tip()));
        road.save_screen(kTest, QString("tip-") + button.first);
        QVERIFY(leave());
    }
    // A text button with a tip of its own: the voice note's.
    QQuickItem* record = road.find_item("btn_audio_record");
    QQuickItem* flick = road.find_item("flick_property");
    flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
    QVERIFY(RoadWindow::wait_for([&] {
        return flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height()))
            .contains(record->mapRectToScene(QRectF(0, 0, record->width(), record->height())));
    }));
    const QString record_tip = record->property("strTip").toString();
    QVERIFY(!record_tip.isEmpty());
    QVERIFY(RoadWindow::move_to(record, QPointF(record->width() / 2, record->height() / 2)));
    QVERIFY2(RoadWindow::wait_for([&] { return road.shown_tool_tip() == record_tip; }), qPrintable(road.shown_tool_tip()));
    road.save_screen(kTest, "tip-voice-note");
    QVERIFY(leave());
}


// A quit no one can answer (a signal) asks nothing: a picture whose save
// failed keeps its edits in a recovery copy that the log names, and the next
// start tells once where the copies are.
void PictureWindowRoadTest::quit_unasked_keeps_the_unsaved_changes()
{
    const QDir samples(QDir::current().absoluteFilePath("samples"));
    if (!samples.exists("sample.jpg")) QSKIP("samples were not generated");
    QTemporaryDir folder;
    const QString path = folder.filePath("edited.jpg");
    QVERIFY(QFile::copy(samples.filePath("sample.jpg"), path));
    QString recovered;
    int points = 0;
    RotationAngle turned = ROTATION_UNSET;
    {
        roadtest::RoadShell shell;
        // The shell names the program's data folder.
        recovered = recovery_copies::folder();
        QVERIFY(QDir(recovered).removeRecursively());
        QVERIFY(RoadWindow::load_main_window(shell));
        RoadWindow road(shell.main_window());
        QVERIFY(road.show(QSize(1280, 800)));
        QVERIFY(open_picture(road.find_object("wnd_client"), path));
        auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
        QVERIFY(view != nullptr);
        QVERIFY(RoadWindow::click(road.find_item("btn_rotate_right")));
        QVERIFY(RoadWindow::click(road.find_item("btn_add_point")));
        QVERIFY(RoadWindow::click_at(view, QPointF(60, 40)));
        points = count_of(view->source()->get_ir_data(), ANA_POINT);
        QVERIFY(thermframe_get_rotation_angle(view->source()->get_ir_data(), turned) && turned != ROTATION_NONE);
        // The folder refuses the save (root writes a read-only folder: a
        // folder then takes the picture's name too).
        QVERIFY(roadtest::own_file_work([&] {
            return QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner) &&
                   (::geteuid() != 0 || (QFile::remove(path) && QDir().mkdir(path)));
        }));
        m_guard.expect(QRegularExpression("cannot save"));
        QVERIFY(RoadWindow::click(road.find_item("btn_save")));
        QVERIFY(picture_saves_ended(view));
        QVERIFY(view->has_unsaved_changes());
        m_guard.expect(QRegularExpression("unsaved changes of " + QRegularExpression::escape(path) + " are kept in " +
                                          QRegularExpression::escape(recovered) + "/\\d{8}-\\d{6}-edited\\.jpg$"));
        shell.quit();
        QVERIFY(!road.window()->isVisible());
        QVERIFY(unsaved_question() == nullptr);
    }
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() != 0) {
        QFile file(path);
        QFile original(samples.filePath("sample.jpg"));
        QVERIFY(file.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == original.readAll());
    }
    // The copy opens with the edits.
    const QStringList copies = QDir(recovered).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(copies.size(), 1);
    {
        WndIRShow copy;
        QVERIFY(copy.init_wnd(1) && copy.open_file(QDir(recovered).filePath(copies.first())));
        RotationAngle angle = ROTATION_UNSET;
        QVERIFY(thermframe_get_rotation_angle(copy.source()->get_ir_data(), angle));
        QCOMPARE(int(angle), int(turned));
        QCOMPARE(count_of(copy.source()->get_ir_data(), ANA_POINT), points);
        QVERIFY(!copy.has_unsaved_changes());
    }

    // The next start tells where, once.
    {
        roadtest::RoadShell shell;
        QVERIFY(RoadWindow::load_main_window(shell));
        RoadWindow road(shell.main_window());
        QVERIFY(road.show(QSize(1280, 800)));
        QQuickWindow* box = road.find_window("message_box");
        QVERIFY(box != nullptr);
        QVERIFY(RoadWindow::wait_for([&] { return box->isVisible(); }));
        QVERIFY2(box->property("strText").toString().contains(recovered), qPrintable(box->property("strText").toString()));
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(!RoadWindow(box).save_screen(kTest, "42-recovered-told").isEmpty());
        QVERIFY(RoadWindow::click(RoadWindow(box).find_item("message_box_ok")));
        QVERIFY(RoadWindow::wait_for([&] { return !box->isVisible(); }));
    }
    QCOMPARE(DataConfig::instance()->take_recovered_folder(), QString());
    DataConfig::destroy();
}

QTEST_MAIN(PictureWindowRoadTest)
#include "picture_window_road_test.moc"
