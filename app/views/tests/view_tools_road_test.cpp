// Road test of the view tools in the picture window, offscreen, driven as a
// user would: isotherm bands added, exported and imported, a band's range
// typed in its dialog; the palette menu and bar; temperatures copied to the
// clipboard; the full and the simplified temperature tables; the overview
// of a zoomed picture; and the voice-note buttons.
#include "message_guard.h"
#include "own_file_work.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/app_shell.h"
#include "sources/ir_base.h"
#include "thermframe.h"
#include "typed_temperatures.h"
#include "views/wnd_ir_isotherm.h"
#include "views/wnd_ir_palette.h"
#include "views/wnd_ir_show.h"
#include "views/wnd_ir_thumbnail.h"
#include "views/wnd_table_ir_temp.h"
#include "views/wnd_table_ir_temp_simplified.h"

#include <QAudioDeviceInfo>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

using roadtest::RoadWindow;

namespace {

const char kTest[] = "view_tools";

bool call(QObject* object, const char* method, QVariant& result, const QVariant& argument)
{
    return QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, argument));
}

// Items made by repeaters are no QObject children of the page: they are
// found through the item tree.
QQuickItem* find_in_items(QQuickItem* root, const QString& name)
{
    if (root == nullptr) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = find_in_items(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

class ViewToolsRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Looking for sound devices the first time may warn that no sound
        // server runs; that is the machine's state, not the program's.
        QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
        QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
        m_guard.install();
    }
    void cleanup() { m_guard.verify(); }
    void view_tools_isotherm_palette_copy_tables_thumbnail_note();

private:
    roadtest::MessageGuard m_guard;
};

void ViewToolsRoadTest::view_tools_isotherm_palette_copy_tables_thumbnail_note()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir out;
    QVERIFY(out.isValid());

    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1500, 950)));
    QObject* client = road.find_object("wnd_client");
    QVariant ok;
    QVERIFY(call(client, "open_picture", ok, sample));
    QVERIFY(ok.toBool());
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr && view->source() != nullptr);
    void* doc = view->source()->get_ir_data();
    thermframe_isotherm_delete_all(doc);

    // --- Isotherm: the toolbar button shows the strip; two bands added. ---
    auto* isotherm = qobject_cast<WndIRIsotherm*>(road.find_item("wnd_ir_isotherm"));
    QVERIFY(isotherm != nullptr && !isotherm->isVisible());
    QVERIFY(RoadWindow::click(road.find_item("btn_isotherm")));
    QVERIFY(isotherm->isVisible());
    QCOMPARE(isotherm->height(), 75.0);
    QCOMPARE(isotherm->source(), view->source());
    const QPointF add = isotherm->button_rect(WndIRIsotherm::kAdd).center();
    QVERIFY(RoadWindow::click_at(isotherm, add));
    QVERIFY(RoadWindow::click_at(isotherm, add));
    QCOMPARE(isotherm->band_count(), 2);
    int32_t count = 0;
    QVERIFY(thermframe_isotherm_get_count(doc, count));
    QCOMPARE(count, 2);
    // The second band is selected by a click and widened by its arrow field.
    const IsothermBand& second = *isotherm->bands()[1];
    QVERIFY(RoadWindow::click_at(isotherm, QPointF((second.px_start + second.px_end) / 2 + 5,
                                                   isotherm->band_row().center().y())));
    QCOMPARE(isotherm->cur_band_id(), second.id);
    const float span = second.span;
    const QRect high_field = isotherm->button_rect(WndIRIsotherm::kEditRange);
    QVERIFY(!high_field.isNull());
    RoadWindow::move_to(isotherm, QPointF(add.x(), add.y()));
    road.save_screen(kTest, "1-isotherm-bands");

    // Export, clear, import: the same two bands come back.
    QObject* area = road.find_object("area_ir_isotherm");
    const QString file = out.filePath("bands.is");
    QSignalSpy saves(isotherm, &WndIRIsotherm::sig_isotherm_saved);
    QVERIFY(call(area, "export_file", ok, QUrl::fromLocalFile(file).toString()));
    QVERIFY(ok.toBool());
    QTRY_COMPARE_WITH_TIMEOUT(saves.count(), 1, 60000);
    QVERIFY(saves.at(0).at(0).toBool());
    QVERIFY(!road.find_item("text_isotherm_message")->isVisible());
    QCOMPARE(QFileInfo(file).size(), 16 + 2 * 13);
    QVERIFY(RoadWindow::click_at(isotherm, isotherm->button_rect(WndIRIsotherm::kClear).center()));
    QCOMPARE(isotherm->band_count(), 0);
    QVERIFY(call(area, "import_file", ok, QUrl::fromLocalFile(file).toString()));
    QVERIFY(ok.toBool());
    QCOMPARE(isotherm->band_count(), 2);
    QCOMPARE(isotherm->bands()[1]->span, span);
    QVERIFY(thermframe_isotherm_get_count(doc, count));
    QCOMPARE(count, 2);
    // A file that is not an isotherm file is refused and says so.
    const QString junk = out.filePath("junk.is");
    QVERIFY(roadtest::write_own_file(junk, "not isotherms at all"));
    m_guard.expect(QRegularExpression("isotherm file refused"));
    QVERIFY(call(area, "import_file", ok, QUrl::fromLocalFile(junk).toString()));
    QVERIFY(!ok.toBool());
    QVERIFY(road.find_item("text_isotherm_message")->isVisible());
    QCOMPARE(isotherm->band_count(), 2);
    road.save_screen(kTest, "2-isotherm-imported");

    // The range dialog of a band refuses a limit that is no number or lies
    // below absolute zero in the picture's unit, with the reason and the
    // field marked; the band keeps its range. A limit taken is cut by the
    // axis at its lower end, as a dragged band is.
    const IsothermBand& first = *isotherm->bands()[0];
    QVERIFY(RoadWindow::click_at(isotherm, QPointF((first.px_start + first.px_end) / 2 + 5,
                                                   isotherm->band_row().center().y())));
    QCOMPARE(isotherm->cur_band_id(), first.id);
    // The dialog is made when its button first opens it.
    QVERIFY(RoadWindow::click_at(isotherm, isotherm->button_rect(WndIRIsotherm::kEditRange).center()));
    QQuickItem* range = road.find_item("wnd_temp_range");
    QQuickItem* range_min = road.find_item("input_range_min");
    QQuickItem* range_error = road.find_item("text_range_error");
    QVERIFY(range != nullptr && range_min != nullptr && range_error != nullptr);
    for (const roadtest::TypedTemperature& t : roadtest::kTypedTemperatures) {
        QVERIFY(thermframe_set_temperature_unit(doc, t.unit));
        if (!range->isVisible()) {
            QVERIFY(RoadWindow::click_at(isotherm, isotherm->button_rect(WndIRIsotherm::kEditRange).center()));
            QVERIFY(range->isVisible());
        }
        const float low = first.low;
        const float span = first.span;
        // A maximum above every minimum tried.
        QVERIFY(RoadWindow::retype(road.find_item("input_range_max"), "2000"));
        QVERIFY2(RoadWindow::retype(road.find_item("input_range_min"), t.text), t.text);
        QVERIFY(RoadWindow::click(road.find_item("btn_range_ok")));
        if (t.outcome == roadtest::Typed::taken) {
            QVERIFY2(!range->isVisible(), t.text);
            QCOMPARE(first.low, std::max(QString(t.text).toFloat(), isotherm->axis().min));
            continue;
        }
        QVERIFY2(range->isVisible() && range_error->isVisible(), t.text);
        QCOMPARE(range_error->property("text").toString(), roadtest::refusal_reason(t.outcome, t.unit));
        QVERIFY(range_min->property("bRefused").toBool());
        QCOMPARE(first.low, low);
        QCOMPARE(first.span, span);
        if (t.unit == TEMP_UNIT_FAHRENHEIT) road.save_screen(kTest, "2b-isotherm-range-refused");
    }
    QVERIFY(thermframe_set_temperature_unit(doc, TEMP_UNIT_CELSIUS));
    // A minimum above the maximum, or less than the band's least span below
    // it, is refused and says so; the band keeps the range it had.
    for (const char* max : {"40", "50.1"}) {
        if (!range->isVisible()) {
            QVERIFY(RoadWindow::click_at(isotherm, isotherm->button_rect(WndIRIsotherm::kEditRange).center()));
        }
        const float low = first.low;
        const float span = first.span;
        QVERIFY(RoadWindow::retype(road.find_item("input_range_min"), "50"));
        QVERIFY(RoadWindow::retype(road.find_item("input_range_max"), max));
        QVERIFY(RoadWindow::click(road.find_item("btn_range_ok")));
        QVERIFY2(range->isVisible() && range_error->isVisible(), max);
        QCOMPARE(range_error->property("text").toString(),
                 QCoreApplication::translate("ItemWndTempRange", "最小值须比最大值至少低0.2度，请修改！"));
        QVERIFY(range_min->property("bRefused").toBool());
        QCOMPARE(first.low, low);
        QCOMPARE(first.span, span);
    }
    road.save_screen(kTest, "2c-isotherm-min-above-max");
    // The picture's unit switched while a range is typed: the numbers keep
    // their temperatures, and the band takes them in the new unit.
    QVERIFY(RoadWindow::retype(road.find_item("input_range_min"), "30"));
    QVERIFY(RoadWindow::retype(road.find_item("input_range_max"), "40"));
    QVERIFY(view->set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(TEMP_UNIT_FAHRENHEIT)}}));
    QVERIFY(range->isVisible());
    QCOMPARE(range_min->property("value").toDouble(), 86.0);
    QCOMPARE(road.find_item("input_range_max")->property("value").toDouble(), 104.0);
    QVERIFY(!range_min->property("bRefused").toBool());
    road.save_screen(kTest, "2d-isotherm-range-in-fahrenheit");
    QVERIFY(RoadWindow::click(road.find_item("btn_range_ok")));
    QVERIFY(!range->isVisible());
    QVERIFY(std::fabs(first.low + first.span - 104.0f) < 1e-3f);
    QVERIFY(view->set_ir_property(QJsonObject{{"strSettingKeyTempUnit", int(TEMP_UNIT_CELSIUS)}}));
    QVERIFY(std::fabs(first.low + first.span - 40.0f) < 1e-3f);
    QVERIFY(RoadWindow::click_at(isotherm, isotherm->button_rect(WndIRIsotherm::kEditRange).center()));
    QVERIFY(RoadWindow::click(road.find_item("btn_range_cancel")));

    // --- Palette: the bar beside the picture, the menu picks rainbow. ---
    auto* palette = qobject_cast<WndIRPalette*>(road.find_item("wnd_ir_palette"));
    QVERIFY(palette != nullptr && palette->isVisible());
    QCOMPARE(palette->height(), view->height());
    QVERIFY(RoadWindow::click(road.find_item("btn_palette")));
    QVERIFY(road.find_item("menu_palette")->isVisible());
    QQuickItem* menu = road.find_item("menu_palette");
    QVERIFY(RoadWindow::wait_for([&] { return find_in_items(menu, "palette_row_1") != nullptr; }));
    road.save_screen(kTest, "3-palette-menu");
    QVERIFY(RoadWindow::click(find_in_items(menu, "palette_row_1")));
    QVERIFY(!menu->isVisible());
    PALETTE chosen = PAL_IRON;
    QVERIFY(thermframe_get_palette(doc, chosen));
    QCOMPARE(int(chosen), 1);
    QCOMPARE(palette->palette(), 1);
    const int level_span = palette->level_span();
    const int high_y = 25 + static_cast<int>(palette->high_pos() * palette->strip_length());
    QVERIFY(RoadWindow::drag(palette, QPointF(18, high_y), QPointF(18, high_y + 15)));
    QVERIFY(palette->level_span() < level_span);
    uint16_t low = 0, high = 0;
    QVERIFY(thermframe_get_imaging_range(doc, low, high));
    QCOMPARE(int(high), palette->level_span());
    // Then the low end up: the high end dragged before stays.
    const int dragged_high = high;
    const int level = palette->level();
    const int low_y = 25 + static_cast<int>(palette->low_pos() * palette->strip_length());
    QVERIFY(RoadWindow::drag(palette, QPointF(18, low_y), QPointF(18, low_y - 15)));
    QVERIFY(palette->level() > level);
    QVERIFY(thermframe_get_imaging_range(doc, low, high));
    QCOMPARE(int(low), palette->level());
    QCOMPARE(int(high), dragged_high);
    QCOMPARE(palette->level_span(), dragged_high);

    // --- Copying temperatures: the whole picture to the clipboard. ---
    QVERIFY(RoadWindow::click(road.find_item("btn_copy_temp")));
    QQuickItem* dialog = road.find_item("wnd_copy_temp");
    QVERIFY(dialog->isVisible());
    road.save_screen(kTest, "4-copy-dialog");
    QGuiApplication::clipboard()->clear();
    QSignalSpy copy_ended(view, &WndIRShow::sig_temp_copied);
    QVERIFY(RoadWindow::click(road.find_item("btn_copy_temp_ok")));
    QVERIFY(!dialog->isVisible());
    // The copy is made on the window's saver and told when it ends.
    QVERIFY(RoadWindow::wait_for([&] { return !copy_ended.isEmpty(); }, 60000));
    QCOMPARE(copy_ended.at(0).at(0).toBool(), true);
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(copied.startsWith("Infrared overall temperature\t\r\nResolution( width, height )\t640,512\r\n"),
             qPrintable(copied.left(120)));
    QCOMPARE(copied.count("\r\n"), 8 + 512 + 3);
    QCOMPARE(dialog->property("strResult").toString(), QCoreApplication::translate("ItemWndCopyTemp", "复制温度成功"));

    // --- Temperature tables: both windows open and fill. The full table
    // reads the frame as it shows, before its first refresh tick, and
    // again at every showing. ---
    double range_low = 0.0, range_high = 0.0;
    view->source()->measuring_range(range_low, range_high);
    auto reads_frame = [&](const WndTableIRTemp* table, int width, int height) {
        if (table->data_width() != width || table->data_height() != height) return false;
        uint16_t x = 0, y = 0, ad = 0;
        float hottest = 0.0f, coldest = 0.0f;
        if (!thermframe_get_max_temp(doc, x, y, ad, hottest)) return false;
        const QPoint hot(x, y);
        if (!thermframe_get_min_temp(doc, x, y, ad, coldest)) return false;
        const QPoint cold(x, y);
        for (const QPoint& at : {hot, cold, QPoint(0, 0), QPoint(width - 1, height - 1), QPoint(width / 3, height / 2)}) {
            float t = 0.0f;
            if (!thermframe_get_temp_from_position(doc, uint16_t(at.x()), uint16_t(at.y()), t)) return false;
            const QString cell = table->cell_text(at.y(), at.x());
            if (cell != WndTableIRTemp::value_text(t, range_low, range_high)) {
                qWarning("cell (%d, %d) reads %s, the frame %g", at.x(), at.y(), qPrintable(cell), double(t));
                return false;
            }
        }
        return hottest > coldest && table->cell_text(hot.y(), hot.x()) != table->cell_text(cold.y(), cold.x());
    };
    QVERIFY(RoadWindow::click(road.find_item("btn_temp_table")));
    QQuickWindow* full = road.find_window("wnd_ir_temp_full");
    QVERIFY(full != nullptr && full->isVisible());
    auto* table = full->findChild<WndTableIRTemp*>("wnd_table_ir_temp");
    QVERIFY(table != nullptr && table->is_refreshing());
    QVERIFY(reads_frame(table, 640, 512));
    QVERIFY(QTest::qWaitForWindowExposed(full));
    RoadWindow::save_screen(full, kTest, "5-temp-table");
    // Escape closes it, as it closes the other dialogs.
    const auto escape = [](QQuickWindow* shown) {
        return RoadWindow::activate(shown) && RoadWindow::key_to(shown, Qt::Key_Escape) &&
               RoadWindow::wait_for([shown] { return !shown->isVisible(); });
    };
    QVERIFY(escape(full));
    QVERIFY(RoadWindow::wait_for([&] { return !table->is_refreshing(); }));
    // Turned while the table was closed: shown again, it reads the turned
    // frame at once and refreshes on; over the smallest main window it
    // opens no larger than that window.
    QVERIFY(thermframe_set_rotation_angle(doc, ROTATION_90));
    road.window()->resize(800, 600);
    QVERIFY(RoadWindow::click(road.find_item("btn_temp_table")));
    QVERIFY(full->isVisible() && table->is_refreshing());
    QVERIFY(reads_frame(table, 512, 640));
    QVERIFY2(full->width() <= 800 && full->height() <= 600 && RoadWindow::lies_over(full, road.window()),
             qPrintable(QStringLiteral("%1 x %2").arg(full->width()).arg(full->height())));
    RoadWindow::save_screen(full, kTest, "5b-temp-table-800x600");
    QVERIFY(escape(full));
    QVERIFY(thermframe_set_rotation_angle(doc, ROTATION_NONE));

    QVERIFY(RoadWindow::click(road.find_item("btn_temp_preview")));
    QQuickWindow* preview = road.find_window("wnd_ir_temp_simplified");
    QVERIFY(preview != nullptr);
    auto* simple = preview->findChild<WndTableIRTempSimplified*>("wnd_table_ir_temp_simplified");
    QVERIFY(simple != nullptr);
    QSignalSpy painted(simple, &WndTableIRTempSimplified::sig_update);
    QVERIFY(RoadWindow::wait_for([&] { return painted.count() > 0; }));
    QVERIFY(!simple->front().isNull());
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QVERIFY2(preview->width() <= 800 && preview->height() <= 600 && RoadWindow::lies_over(preview, road.window()),
             qPrintable(QStringLiteral("%1 x %2").arg(preview->width()).arg(preview->height())));
    RoadWindow::save_screen(preview, kTest, "6-temp-preview");
    QVERIFY(escape(preview));
    road.window()->resize(1500, 950);
    QVERIFY(RoadWindow::wait_for([&] { return road.window()->width() == 1500; }));

    // --- Overview: zoomed past the area, dragging the frame pans. ---
    auto* thumbnail = qobject_cast<WndIRThumbnail*>(road.find_item("wnd_ir_thumbnail"));
    QVERIFY(thumbnail != nullptr && !thumbnail->isVisible());
    for (int i = 0; i < 5; ++i) QVERIFY(RoadWindow::click(road.find_item("btn_zoom_in")));
    QVERIFY(RoadWindow::wait_for([&] { return thumbnail->isVisible(); }));
    const QRect frame_rect = thumbnail->visible_rect();
    QVERIFY(frame_rect.width() < thumbnail->width() - 2);
    QVERIFY(RoadWindow::drag(thumbnail, frame_rect.center(), frame_rect.center() + QPoint(40, 30)));
    QVERIFY(thumbnail->x_ratio() > 0.0f);
    QQuickItem* flick = view->parentItem()->parentItem();
    QVERIFY(flick->property("contentX").toReal() > 0.0);
    road.save_screen(kTest, "7-thumbnail");
    QVERIFY(RoadWindow::click(road.find_item("btn_zoom_restore")));

    // --- Voice note: recording needs an input; without one nothing records
    // and the panel says so, once the sound thread found none. ---
    const bool has_input = !QAudioDeviceInfo::defaultInputDevice().isNull();
    if (!has_input) {
        m_guard.expect(QRegularExpression("no audio input"));
        m_guard.expect(QRegularExpression("recording did not start"));
    }
    QVERIFY(RoadWindow::reveal(road.find_item("flick_property"), road.find_item("btn_audio_record")));
    QVERIFY(RoadWindow::click(road.find_item("btn_audio_record")));
    QCOMPARE(road.find_item("text_sound_time")->property("text").toString(), QString("00:00"));
    if (has_input) {
        QVERIFY(RoadWindow::click(road.find_item("btn_audio_record")));
    } else {
        QVERIFY(RoadWindow::wait_for([&] { return road.find_item("text_audio_error")->isVisible(); }, 60000));
        // The reason is said, not only that recording could not start.
        QCOMPARE(road.find_item("text_audio_error")->property("text").toString(),
                 QCoreApplication::translate("ItemContentIRPicSetting", "无法开始录音：没有录音设备。"));
        QVERIFY(!road.find_item("btn_audio_record")->property("bChecked").toBool());
        QCOMPARE(road.find_item("text_sound_time")->property("text").toString(), QString("00:00"));
    }
    road.save_screen(kTest, "8-voice-note");
}

QTEST_MAIN(ViewToolsRoadTest)
#include "view_tools_road_test.moc"
