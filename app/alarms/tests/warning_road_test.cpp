// Road test of the alarm panel in the picture window: the real main window,
// offscreen, driven by mouse and keys: draw two rectangles on a sample
// picture, set a two-row condition in the alarm dialog, see it met (row
// border, coloured objects, one snapshot), then replace it by one with a
// higher threshold typed with a decimal comma and see the alarm clear; and
// in the player window, a condition met on the frames played, with the
// alarm sound on until it is deleted.
#include "alarms/warning_condition.h"
#include "message_guard.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/app_shell.h"
#include "shell/data_config.h"
#include "sources/ir_base.h"
#include "sources/ir_player.h"
#include "test_folders.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

using roadtest::RoadWindow;

namespace {

const char kTest[] = "warning_conditions";

void* rect_at(void* frame, int index)
{
    void* ana = nullptr;
    thermframe_get_ana(frame, ANA_RECT, index, ana);
    return ana;
}

QString alias_of(void* ana)
{
    std::string alias;
    thermframe_ana_get_alias(ana, alias);
    return QString::fromStdString(alias);
}

float max_of(void* ana)
{
    uint16_t x = 0, y = 0, ad = 0;
    float t = 0.0f;
    thermframe_ana_get_max_temp(ana, x, y, ad, t);
    return t;
}

bool warned(void* ana)
{
    bool on = false;
    return thermframe_ana_get_warning(ana, on) && on;
}

QVariantList hits(WndIRShow* view)
{
    QVariantList list;
    view->source()->warning_condition()->get_hit_condition_index(list);
    return list;
}

// The main window shown with the recording at `path` in a player window: its
// view, or null.
WndIRShow* show_recording(RoadWindow& road, const QString& path)
{
    if (!road.show(QSize(1280, 860)) ||
        !QMetaObject::invokeMethod(road.find_object("start_page"), "open_file", Q_ARG(QVariant, path),
                                   Q_ARG(QVariant, false)) ||
        !RoadWindow::wait_for([&] {
            QQuickItem* player = road.find_item("wnd_ir_player");
            return player != nullptr && player->isVisible();
        })) {
        return nullptr;
    }
    return qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
}

// The main window shown with the picture at `path` in a picture window: its
// view, or null.
WndIRShow* show_picture(RoadWindow& road, const QString& path)
{
    QVariant ok;
    if (!road.show(QSize(1084, 700)) ||
        !QMetaObject::invokeMethod(road.find_object("wnd_client"), "open_picture", Q_RETURN_ARG(QVariant, ok),
                                   Q_ARG(QVariant, path)) ||
        !ok.toBool()) {
        return nullptr;
    }
    return qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
}

}  // namespace

class WarningRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }
    void warning_condition_met_then_cleared();
    void player_condition_met_while_playing();
    void alarm_picture_failure_told_once();
    void player_alarm_picture_failure_told();

private:
    // Opens the combo and presses its entry.
    bool choose(const QString& combo, int entry)
    {
        return RoadWindow::click(m_dialog->find_item(combo)) &&
               RoadWindow::click(m_dialog->find_item(combo + "_item_" + QString::number(entry)));
    }
    void type(const QString& input, const QString& text)
    {
        QQuickItem* item = m_dialog->find_item(input);
        QVERIFY(RoadWindow::click(item));
        QVERIFY(RoadWindow::type_to(item->window(), text));
        // A point or a comma typed shows as the language's decimal mark.
        QCOMPARE(item->property("text").toString().replace(',', '.'), QString(text).replace(',', '.'));
    }
    int files_in(const QString& folder) { return QDir(folder).entryList(QDir::Files).size(); }

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    RoadWindow* m_dialog = nullptr;
};

void WarningRoadTest::warning_condition_met_then_cleared()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir snaps;
    QVERIFY(snaps.isValid());

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    auto* view = show_picture(road, sample);
    QVERIFY(view != nullptr && view->source()->warning_condition() != nullptr);
    void* frame = view->source()->get_ir_data();

    // Points of the picture's own pixels: the picture shrinks to fit its area.
    const auto at = [view](double x, double y) {
        const double zoom = view->width() / view->n_pixel_width();
        return QPointF(x * zoom, y * zoom);
    };

    // Two rectangles: one over the hot spot, one in the cool corner.
    QVERIFY(RoadWindow::click(road.find_item("btn_clear_ana")));
    QVERIFY(RoadWindow::click(road.find_item("btn_add_rect")));
    QVERIFY(RoadWindow::drag(view, at(290, 205), at(350, 260)));
    QVERIFY(RoadWindow::click(road.find_item("btn_add_rect")));
    QVERIFY(RoadWindow::drag(view, at(20, 20), at(80, 80)));
    void* hot = rect_at(frame, 0);
    void* cool = rect_at(frame, 1);
    QVERIFY(hot != nullptr && cool != nullptr);
    const QString a = alias_of(hot);
    const QString b = alias_of(cool);
    const int high = int(std::floor(max_of(hot)));
    const int gap = int(std::floor(max_of(hot) - max_of(cool)));
    QVERIFY2(gap > 20, qPrintable(QString("%1 %2").arg(max_of(hot)).arg(max_of(cool))));

    // Snapshots go where the folder dialog points.
    QVERIFY(QMetaObject::invokeMethod(road.find_object("area_warning"), "set_snap_folder",
                                      Q_ARG(QVariant, QUrl::fromLocalFile(snaps.path()).toString())));
    QTRY_COMPARE(road.find_item("text_snap_path")->property("text").toString(), snaps.path());

    // The dialog lists every object's tokens after an empty entry: R Max, Min, Avg.
    QVERIFY(RoadWindow::click(road.find_item("btn_add_warning")));
    QQuickWindow* dialog = road.find_window("wnd_warning_condition");
    QVERIFY(dialog != nullptr && dialog->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    RoadWindow dialog_road(dialog);
    m_dialog = &dialog_road;
    QVERIFY(choose("combo_a_0", 1));
    QCOMPARE(dialog_road.find_item("combo_a_0")->property("strCurText").toString(), a + ":Max");
    type("input_temp_0", QString::number(high - 10));
    QVERIFY(choose("combo_a_1", 1));
    QVERIFY(choose("combo_op_1", 2));
    QVERIFY(choose("combo_b_1", 4));
    QCOMPARE(dialog_road.find_item("combo_b_1")->property("strCurText").toString(), b + ":Max");
    type("input_temp_1", QString::number(gap - 10) + ",5");
    // A row with an operator but no objects is refused with its number.
    QVERIFY(choose("combo_op_2", 1));
    QVERIFY(RoadWindow::click(dialog_road.find_item("btn_warning_ok")));
    QVERIFY(dialog->isVisible());
    QQuickItem* error = dialog_road.find_item("text_warning_error");
    QVERIFY(error->isVisible());
    QCOMPARE(error->property("text").toString(),
             QCoreApplication::translate("ItemWndWarningCondition", "第%1行参数设置不正确，请修改！").arg(3));
    RoadWindow::save_screen(dialog, kTest, "1-dialog");
    // The warning colour's swatch opens Qt's colour dialog over this window
    // at the swatch's colour; the chosen colour is the degree's.
    m_guard.expect(QRegularExpression("does not support propagateSizeHints"));
    QQuickItem* swatch = dialog_road.find_item("color_degree_2");
    QVERIFY(RoadWindow::click(swatch));
    QObject* picker = dialog_road.find_object("dialog_warning_colour")->property("dialog").value<QObject*>();
    QVERIFY(picker != nullptr && picker->property("visible").toBool());
    QCOMPARE(picker->property("color").value<QColor>(), swatch->property("color").value<QColor>());
    picker->setProperty("color", QColor("#12ab34"));
    QVERIFY(QMetaObject::invokeMethod(picker, "accept"));
    QCOMPARE(DataConfig::instance()->get_warning_color(2), QString("#12ab34"));
    QVERIFY(RoadWindow::click(dialog_road.find_item("btn_clear_row_2")));
    QVERIFY(RoadWindow::click(dialog_road.find_item("btn_warning_ok")));
    QVERIFY(!dialog->isVisible());

    const QString formula = QString("%1:Max > %2 and math.abs(%1:Max-%3:Max) > %4.5")
                                .arg(a).arg(high - 10).arg(b).arg(gap - 10);
    QCOMPARE(view->get_warning_condition(), QJsonArray{formula});
    QCOMPARE(hits(view), QVariantList{0});
    // The 500 ms tick flags the row and colours both objects.
    QQuickItem* row = nullptr;
    QVERIFY(RoadWindow::wait_for([&] {
        row = road.find_item("warning_row_0");
        return row != nullptr && row->property("bWarning").toBool();
    }));
    QVERIFY(warned(hot) && warned(cool));
    // The snapshot is written on the window's saver.
    QVERIFY(RoadWindow::wait_for([&] { return files_in(snaps.path()) == 1; }, 60000));
    QVERIFY(RoadWindow::move_to(view, at(600, 450)));
    road.save_screen(kTest, "2-met");

    // A higher threshold: delete the condition, add it again above the
    // hottest pixel, typed with a decimal comma.
    QVERIFY(RoadWindow::click(road.find_item("btn_delete_warning_0")));
    QVERIFY(RoadWindow::wait_for([&] { return road.find_item("warning_row_0") == nullptr; }));
    QVERIFY(RoadWindow::click(road.find_item("btn_add_warning")));
    QVERIFY(dialog->isVisible());
    // A temperature without a digit, which the field lets through on the
    // way to a number, or one below absolute zero, is refused with the
    // row's number.
    const QString not_a_number =
        QCoreApplication::translate("ItemWndWarningCondition", "第%1行的温度不是数值，请修改！").arg(1);
    const QString below_zero =
        QCoreApplication::translate("ItemWndWarningCondition", "第%1行的温度低于绝对零度（%2），请修改！")
            .arg(1)
            .arg(QString("-273.15℃"));
    const std::pair<const char*, QString> refused[] = {
        {"-", not_a_number}, {".", not_a_number}, {"-.", not_a_number}, {"-300", below_zero}, {"-273,16", below_zero}};
    for (const auto& entry : refused) {
        const char* partial = entry.first;
        QVERIFY(choose("combo_a_0", 1));
        type("input_temp_0", partial);
        QVERIFY(RoadWindow::click(dialog_road.find_item("btn_warning_ok")));
        QVERIFY2(dialog->isVisible(), partial);
        QVERIFY(error->isVisible());
        QCOMPARE(error->property("text").toString(), entry.second);
        QVERIFY(view->get_warning_condition().isEmpty());
        QVERIFY(RoadWindow::click(dialog_road.find_item("btn_clear_row_0")));
    }
    RoadWindow::save_screen(dialog, kTest, "2b-dialog-refuses-a-lone-sign-or-below-absolute-zero");
    QVERIFY(choose("combo_a_0", 1));
    type("input_temp_0", QString::number(high + 5) + ",5");
    QVERIFY(RoadWindow::click(dialog_road.find_item("btn_warning_ok")));
    QCOMPARE(view->get_warning_condition(), QJsonArray{QString("%1:Max > %2.5").arg(a).arg(high + 5)});
    QCOMPARE(hits(view), QVariantList{});
    QVERIFY(RoadWindow::wait_for([&] { return !warned(hot) && !warned(cool); }));
    QVERIFY(RoadWindow::wait_for([&] { return (row = road.find_item("warning_row_0")) != nullptr; }));
    QVERIFY(!row->property("bWarning").toBool());
    QCOMPARE(files_in(snaps.path()), 1);
    QVERIFY(RoadWindow::move_to(view, at(600, 450)));
    road.save_screen(kTest, "3-cleared");

    // Deleting the object takes its condition and the panel's row.
    QVERIFY(RoadWindow::click_at(view, at(320, 232)));
    QCOMPARE(view->source()->current_ana(), hot);
    QVERIFY(RoadWindow::click(road.find_item("btn_delete_ana")));
    QCOMPARE(view->get_warning_condition().size(), 0);
    QVERIFY(RoadWindow::wait_for([&] { return road.find_item("warning_row_0") == nullptr; }));
    m_dialog = nullptr;
}

void WarningRoadTest::player_condition_met_while_playing()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.irv");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    auto* view = show_recording(road, sample);
    QVERIFY(view != nullptr);
    auto* player = qobject_cast<IRPlayer*>(view->source());
    QVERIFY(player != nullptr && player->warning_condition() != nullptr);
    QTemporaryDir snaps;
    player->warning_condition()->set_warning_snap_path(snaps.path());

    // One rectangle over the middle of the picture, alarmed above -100 degrees.
    const QPointF centre(view->width() / 2, view->height() / 2);
    QVERIFY(RoadWindow::click(road.find_item("btn_add_rect")));
    QVERIFY(RoadWindow::drag(view, centre - QPointF(60, 40), centre + QPointF(60, 40)));
    void* box = rect_at(player->get_ir_data(), 0);
    QVERIFY(box != nullptr);
    QVERIFY(RoadWindow::click(road.find_item("btn_add_warning")));
    QQuickWindow* dialog = road.find_window("wnd_warning_condition");
    QVERIFY(dialog != nullptr && QTest::qWaitForWindowExposed(dialog));
    RoadWindow dialog_road(dialog);
    m_dialog = &dialog_road;
    QVERIFY(choose("combo_a_0", 1));
    QCOMPARE(dialog_road.find_item("combo_a_0")->property("strCurText").toString(), alias_of(box) + ":Max");
    type("input_temp_0", "-100");
    QVERIFY(RoadWindow::click(dialog_road.find_item("btn_warning_ok")));
    QVERIFY(!dialog->isVisible());
    m_dialog = nullptr;

    // Played, every frame meets it: the row, the object and the sound.
    QVERIFY(RoadWindow::click(road.find_item("btn_player_play")));
    QQuickItem* row = nullptr;
    QVERIFY(RoadWindow::wait_for([&] {
        row = road.find_item("warning_row_0");
        return row != nullptr && row->property("bWarning").toBool() && warned(box);
    }));
    QVERIFY(RoadWindow::wait_for([&] { return player->is_warning_sound_on(); }));
    road.save_screen(kTest, "4-player-met");
    QVERIFY(RoadWindow::click(road.find_item("btn_player_play")));  // now the pause button
    QVERIFY(RoadWindow::wait_for([&] { return !player->is_playing(); }));

    QVERIFY(RoadWindow::click(road.find_item("btn_delete_warning_0")));
    QVERIFY(RoadWindow::wait_for([&] { return !player->is_warning_sound_on() && !warned(box); }));
    // The alarm's snapshot is written on the window's saver.
    QVERIFY(RoadWindow::wait_for([&] { return !view->is_saving_picture(); }, 60000));
    QCOMPARE(QDir(snaps.path()).entryList(QDir::Files).size(), 1);
}

// An alarm picture that cannot be written says why in the window and the
// log, once for its folder and reason; another reason is told again, and a
// picture written ends the message.
void WarningRoadTest::alarm_picture_failure_told_once()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // A file where the folder should be (no permission lets root past it).
    const QString not_a_folder = scratch.filePath("not a folder");
    QFile blocker(not_a_folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString missing = scratch.filePath("missing");

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    auto* view = show_picture(road, sample);
    QVERIFY(view != nullptr && view->source()->warning_condition() != nullptr);
    QQuickItem* wnd = road.find_item("wnd_ir_image");
    QQuickItem* tip = road.find_item("failure_tip");
    QVERIFY(wnd != nullptr && tip != nullptr);
    void* box = rect_at(view->source()->get_ir_data(), 0);
    QVERIFY(box != nullptr);
    const QString formula = alias_of(box) + ":Max > -100";
    const QJsonArray rows{QJsonObject{{"n_ana_a_handle", view->ana_id(box)}, {"str_formula", formula}}};
    // One alarm episode with snapshots going to `folder`, until its save ended.
    const auto alarm = [&](const QString& folder) {
        view->clear_condition();
        view->set_warning_snap_path(folder);
        return view->add_warning_condition(1, rows, formula) == formula && view->is_saving_picture() &&
               RoadWindow::wait_for([&] { return !view->is_saving_picture(); }, 60000);
    };
    const QString failed = QCoreApplication::translate("ItemWndIRImage", "保存报警图片失败！");
    const QString not_a_directory = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    const QString no_such_file = QString::fromLocal8Bit(std::strerror(ENOENT));
    // The window words the reason in its language; the log keeps the system's.
    const QString no_such_file_shown = QCoreApplication::translate("SystemReason", "No such file or directory");
    const QString not_a_directory_shown = QCoreApplication::translate("SystemReason", "Not a directory");
    const auto told = [&](const QString& reason) {
        return tip->isVisible() && tip->property("strTip").toString() == failed &&
               tip->property("strFile").toString().endsWith(reason);
    };

    m_guard.expect(QRegularExpression("cannot save .*not a folder/.*" + not_a_directory));
    QVERIFY(alarm(not_a_folder));
    QVERIFY2(told(not_a_directory_shown), qPrintable(tip->property("strFile").toString()));
    road.save_screen(kTest, "5-alarm-picture-failed");
    // The same failure (in another second, under another name) is not told
    // again over whatever the window shows since.
    wnd->setProperty("strTip", QString());
    m_guard.expect(QRegularExpression("cannot save .*not a folder/.*" + not_a_directory));
    QVERIFY(alarm(not_a_folder));
    QVERIFY(!tip->isVisible());
    // Another reason is.
    m_guard.expect(QRegularExpression("cannot save .*missing/.*" + no_such_file));
    QVERIFY(alarm(missing));
    QVERIFY2(told(no_such_file_shown), qPrintable(tip->property("strFile").toString()));
    // A picture written ends the message.
    QVERIFY(alarm(scratch.path()));
    QVERIFY(!tip->isVisible());
    QCOMPARE(QDir(scratch.path()).entryList({"*.png"}, QDir::Files).size(), 1);
}

// A recording played writes its alarm picture on the player's thread: a
// failure there is told in the player window too.
void WarningRoadTest::player_alarm_picture_failure_told()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.irv");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir scratch;
    const QString not_a_folder = scratch.filePath("not a folder");
    QFile blocker(not_a_folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    auto* view = show_recording(road, sample);
    QVERIFY(view != nullptr);
    auto* player = qobject_cast<IRPlayer*>(view->source());
    QVERIFY(player != nullptr && player->warning_condition() != nullptr);
    const QPointF centre(view->width() / 2, view->height() / 2);
    QVERIFY(RoadWindow::click(road.find_item("btn_add_rect")));
    QVERIFY(RoadWindow::drag(view, centre - QPointF(60, 40), centre + QPointF(60, 40)));
    void* box = rect_at(player->get_ir_data(), 0);
    QVERIFY(box != nullptr);
    // Met at once, but with no folder yet (a window starts with the last
    // one chosen): the first picture is the played one's.
    view->set_warning_snap_path(QString());
    const QString formula = alias_of(box) + ":Max > -100";
    const QJsonArray rows{QJsonObject{{"n_ana_a_handle", view->ana_id(box)}, {"str_formula", formula}}};
    QCOMPARE(view->add_warning_condition(1, rows, formula), formula);
    QVERIFY(!view->is_saving_picture());
    view->set_warning_snap_path(not_a_folder);

    const QString not_a_directory = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    m_guard.expect(QRegularExpression("cannot save .*not a folder/.*" + not_a_directory));
    QVERIFY(RoadWindow::click(road.find_item("btn_player_play")));
    QQuickItem* tip = road.find_item("failure_tip");
    QVERIFY(tip != nullptr);
    QVERIFY(RoadWindow::wait_for([&] { return tip->isVisible(); }, 60000));
    QCOMPARE(tip->property("strTip").toString(),
             QCoreApplication::translate("ItemWndIRPlayer", "保存报警图片失败！"));
    // Shown in the window's language; the log keeps the system's words.
    QVERIFY(tip->property("strFile").toString().endsWith(QCoreApplication::translate("SystemReason", "Not a directory")));
    road.save_screen(kTest, "6-player-alarm-picture-failed");
    QVERIFY(RoadWindow::click(road.find_item("btn_player_play")));  // now the pause button
    QVERIFY(RoadWindow::wait_for([&] { return !player->is_playing(); }));
}

QTEST_MAIN(WarningRoadTest)
#include "warning_road_test.moc"
