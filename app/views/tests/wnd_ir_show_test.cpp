// The IR view item and its picture source headless: opening every sample,
// painting, properties, parameters, rotation, saving and the analysis-info
// file, checked through the libraries underneath.
#include "message_guard.h"
#include "parameter_probe.h"
#include "sources/ir_image.h"
#include "test_folders.h"
#include "thermframe.h"
#include "markpen.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The path is resolved against the working directory, so the tests must run where a samples folder
// sits.
QString sample(const char* name) { return QDir::current().absoluteFilePath(QString("samples/") + name); }

}  // namespace

class WndIRShowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The guard is installed before any test; the whole suite is skipped when the generated
        // samples are absent.
        m_guard.install();
        if (!QFile::exists(sample("sample.jpg"))) QSKIP("samples were not generated");
    }
    // Qt Test calls cleanup after each test function and each data row, so the guard is checked
    // for every case.
    void cleanup() { m_guard.verify(); }

    void property_table_data();
    void property_table();
    void humidity_reads_as_truncated_percent();
    void own_parameters_of_an_object_are_checked();
    void cursor_table_data();
    void cursor_table();
    void kinds_and_empty_answers_without_source();
    void url_paths_are_local_paths();
    void analysis_lists_as_json();
    void ids_of_analyses_are_checked();
    void drag_past_the_edge_is_clamped();
    void window_shows_the_rendered_picture_as_it_is();
    void a_new_render_leaves_the_shown_picture_alone();

private:
    // A view of kind 1 with the sample opened at 640 x 512.
    bool open_view(WndIRShow& view, const char* name = "sample.jpg")
    {
        view.setSize(QSizeF(640, 512));
        // Thanks to the &&, open_file runs only after init_wnd succeeded.
        return view.init_wnd(1) && view.open_file(sample(name));
    }

    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

// Each row gives set_ir_property a JSON object, whether it should be accepted, a key to read back
// and its expected text. Refused rows expect the value already there: 0.95, 3.0, 50 or 25.0.
void WndIRShowTest::property_table_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("emissivity 0.5") << R"({"strSettingEmiss":"0.5"})" << true << "strSettingEmiss" << "0.50";
    QTest::newRow("emissivity 1.5 refused") << R"({"strSettingEmiss":"1.5"})" << false << "strSettingEmiss" << "0.95";
    QTest::newRow("emissivity 0 refused") << R"({"strSettingEmiss":"0"})" << false << "strSettingEmiss" << "0.95";
    QTest::newRow("emissivity nan refused") << R"({"strSettingEmiss":"nan"})" << false << "strSettingEmiss" << "0.95";
    QTest::newRow("emissivity empty refused") << R"({"strSettingEmiss":""})" << false << "strSettingEmiss" << "0.95";
    QTest::newRow("emissivity text refused") << R"({"strSettingEmiss":"abc"})" << false << "strSettingEmiss" << "0.95";
    QTest::newRow("distance 0 refused") << R"({"strSettingDist":"0"})" << false << "strSettingDist" << "3.0";
    QTest::newRow("distance 12.5") << R"({"strSettingDist":"12.5"})" << true << "strSettingDist" << "12.5";
    QTest::newRow("humidity 45") << R"({"strSettingRelHum":"45"})" << true << "strSettingRelHum" << "45";
    QTest::newRow("humidity 101 refused") << R"({"strSettingRelHum":"101"})" << false << "strSettingRelHum" << "50";
    // A fraction is refused here, although the library call in humidity_reads_as_truncated_percent
    // takes 0.456.
    QTest::newRow("humidity 0.456 refused") << R"({"strSettingRelHum":"0.456"})" << false << "strSettingRelHum" << "50";
    QTest::newRow("ambient empty refused") << R"({"strSettingTemp":""})" << false << "strSettingTemp" << "25.0";
    // One bad value refuses the whole object, yet the palette is still expected to read 2.
    QTest::newRow("palette kept, emissivity refused")
        << R"({"strSettingPalette":2,"strSettingEmiss":"1.5"})" << false << "strSettingPalette" << "2";
}

void WndIRShowTest::property_table()
{
    QFETCH(QString, json);
    QFETCH(bool, accepted);
    QFETCH(QString, key);
    QFETCH(QString, shown);
    // Only accepted rows need a picture that follows parameters; refusals leave the value as it
    // was and run on any picture.
    if (accepted && !picture_follows_parameters(sample("sample.jpg"))) {
        QSKIP("the sample picture has no calibration data and keeps its own parameters");
    }
    WndIRShow view;
    QVERIFY(open_view(view));
    QCOMPARE(view.set_ir_property(QJsonDocument::fromJson(json.toUtf8()).object()), accepted);
    const QJsonValue value = view.get_ir_property().value(key);
    // A number such as the palette 2 is compared as its integer text, "2".
    QCOMPARE(value.isString() ? value.toString() : QString::number(value.toInt()), shown);
}

void WndIRShowTest::humidity_reads_as_truncated_percent()
{
    WndIRShow view;
    QVERIFY(open_view(view));
    // This sets 0.456 through the library directly; 45.6 percent must read as "45", not "46".
    if (!thermframe_set_rel_hum(view.source()->get_ir_data(), 0.456f)) {
        QSKIP("the sample picture has no calibration data and keeps its own parameters");
    }
    QCOMPARE(view.get_ir_param_info().value("strSettingRelHum").toString(), QString("45"));
}

void WndIRShowTest::own_parameters_of_an_object_are_checked()
{
    WndIRShow view;
    QVERIFY(open_view(view));
    // Nothing selected: refused, nothing changed.
    QVERIFY(!view.set_ana_property(QJsonObject{{"strSettingAnaEmiss", "0.7"}}));
    // A rectangle is added and selected through the library, and its own parameters are read
    // before any refused call.
    void* doc = view.source()->get_ir_data();
    void* ana = nullptr;
    QVERIFY(thermframe_add_ana(doc, "R:20,20;80,60;-", ana));
    QVERIFY(thermframe_ana_set_select(doc, "R:20,20;80,60;-"));
    bool own = false;
    float emissivity = 0.0f, distance = 0.0f;
    QVERIFY(thermframe_ana_get_self_para(ana, own, emissivity, distance));
    for (const char* bad : {"1.5", "0", "-1", "", "nan", "x"}) {
        QVERIFY2(!view.set_ana_property(QJsonObject{{"strSettingAnaEmiss", bad}}), bad);
        // Only "1.5" starts with '1'. Because 1.5 is a valid distance, the distance check uses "0"
        // in its place, while "-1" and the others are sent as they are.
        QVERIFY2(!view.set_ana_property(QJsonObject{{"strSettingAnaDist", bad[0] == '1' ? "0" : bad}}), bad);
    }
    bool own_after = true;
    float e = 0.0f, d = 0.0f;
    // The own flag and emissivity must be unchanged after every refusal; distance is not compared.
    QVERIFY(thermframe_ana_get_self_para(ana, own_after, e, d));
    QCOMPARE(own_after, own);
    QCOMPARE(e, emissivity);
    // Valid settings are still accepted afterwards, and the line colour reads back exactly.
    QVERIFY(view.set_ana_property(QJsonObject{{"strSettingAnaDefaultParam", false}}));
    QVERIFY(view.set_ana_property(QJsonObject{{"strSettingAnaLineColor", "#102030"}}));
    QCOMPARE(view.get_cur_ana_property().value("strSettingAnaLineColor").toString(), QString("#102030"));
}

// Rotation is an index, not degrees. Codes with no cursor of their own, such as 100 and 53, fall
// back to the cross.
void WndIRShowTest::cursor_table_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("cursor");
    QTest::newRow("point body") << 0 << 0 << int(Qt::SizeAllCursor);
    QTest::newRow("polyline body") << 51 << 0 << int(Qt::SizeAllCursor);
    QTest::newRow("line end") << 11 << 0 << int(Qt::SizeBDiagCursor);
    QTest::newRow("rect corner 33") << 33 << 0 << int(Qt::SizeBDiagCursor);
    QTest::newRow("rect corner 31") << 31 << 0 << int(Qt::SizeFDiagCursor);
    QTest::newRow("rect top edge") << 32 << 0 << int(Qt::SizeVerCursor);
    QTest::newRow("rect top edge at 90") << 32 << 1 << int(Qt::SizeHorCursor);
    QTest::newRow("rect top edge at 270") << 36 << 2 << int(Qt::SizeHorCursor);
    QTest::newRow("rect top edge at 180") << 36 << 3 << int(Qt::SizeVerCursor);
    QTest::newRow("rect side") << 34 << 0 << int(Qt::SizeHorCursor);
    QTest::newRow("rect side at 90") << 38 << 1 << int(Qt::SizeVerCursor);
    QTest::newRow("nothing") << 100 << 0 << int(Qt::CrossCursor);
    QTest::newRow("unknown 53") << 53 << 0 << int(Qt::CrossCursor);
}

void WndIRShowTest::cursor_table()
{
    QFETCH(int, code);
    QFETCH(int, rotation);
    QFETCH(int, cursor);
    // The shape is cast to int to match the int column.
    QCOMPARE(int(cursor_for_hit_code(code, rotation)), cursor);
}

void WndIRShowTest::kinds_and_empty_answers_without_source()
{
    WndIRShow detect_rule;
    // Kind 4 is refused and makes no source; each call below must then answer empty: false, an
    // empty string or object, -1 or 0.
    QVERIFY(!detect_rule.init_wnd(4));
    QVERIFY(detect_rule.source() == nullptr);
    QVERIFY(!detect_rule.open_file(sample("sample.jpg")));
    QVERIFY(!detect_rule.delete_ana());
    QCOMPARE(detect_rule.get_anas_json(), QString());
    QVERIFY(detect_rule.get_ir_property().isEmpty());
    QCOMPARE(detect_rule.print_report("x"), -1);
    QCOMPARE(detect_rule.get_ir_handle(), 0);
    QCOMPARE(detect_rule.n_pixel_width(), 0);
    QImage canvas(10, 10, QImage::Format_RGB32);
    // The canvas is filled blue first, so any drawing by paint would change the sampled pixel.
    canvas.fill(Qt::blue);
    QPainter painter(&canvas);
    detect_rule.paint(&painter);
    // The painter is ended before the pixel is read, so nothing is left pending on the canvas.
    painter.end();
    QCOMPARE(canvas.pixel(5, 5), QColor(Qt::blue).rgb());

    // A second kind never replaces the source.
    WndIRShow view;
    QVERIFY(view.init_wnd(1));
    IRBase* first = view.source();
    // A second init_wnd still succeeds but keeps the first source pointer.
    QVERIFY(view.init_wnd(2));
    QCOMPARE(view.source(), first);
}

void WndIRShowTest::url_paths_are_local_paths()
{
    WndIRShow view;
    QVERIFY(open_view(view));
    QTemporaryDir dir;
    // In a URL the space and '#' must be percent-encoded, and an unencoded '#' would start a
    // fragment; the view must turn the URL back into this exact path.
    const QString path = dir.filePath("with space #1.png");
    QVERIFY(view.save_as_image_to_file(QUrl::fromLocalFile(path).toString()));
    // Written on the window's saver.
    QVERIFY(QTest::qWaitFor([&] { return !view.is_saving_picture(); }, 60000));
    QVERIFY(QFile::exists(path));
    WndIRShow again;
    again.setSize(QSizeF(320, 256));
    QVERIFY(again.init_wnd(1));
    QVERIFY(again.open_file(QUrl::fromLocalFile(path).toString()));
    // The stored path is the plain local path, not the URL it was opened with.
    QCOMPARE(again.get_file_path(), path);
}

void WndIRShowTest::analysis_lists_as_json()
{
    WndIRShow view;
    QVERIFY(open_view(view));
    // An empty string is accepted and lists as an empty string, not as "[]".
    QVERIFY(view.load_ana_from_string(""));
    QCOMPARE(view.get_anas_json(), QString());
    // Entry "c" has an empty ana_str and is dropped, leaving two.
    QVERIFY(view.load_ana_from_string(R"([{"ana_alias":"b","ana_str":"P:5,5;-"},)"
                                      R"({"ana_alias":"a","ana_str":"R:10,10;50,50;-"},)"
                                      R"({"ana_alias":"c","ana_str":""}])"));
    const QJsonArray listed = QJsonDocument::fromJson(view.get_anas_json().toUtf8()).array();
    QCOMPARE(listed.size(), 2);
    // Rectangles come before points in the list order.
    QCOMPARE(listed[0].toObject().value("ana_alias").toString(), QString("a"));
    const QJsonArray sorted = view.get_all_anas_json();
    QCOMPARE(sorted.size(), 2);
    QCOMPARE(sorted[0].toObject().value("ana_alias").toString(), QString("a"));
    QCOMPARE(sorted[1].toObject().value("ana_str").toString(), QString("P:5,5;-"));

    // Loading again while an object is selected leaves nothing pointing at
    // the objects it replaced.
    view.source()->mouse_down(30, 10);
    view.source()->mouse_up(30, 10);
    QVERIFY(view.source()->current_ana() != nullptr);
    // After the reload the selection must be cleared and the alias empty, not left on a replaced
    // object.
    QVERIFY(view.load_ana_from_string(R"([{"ana_alias":"d","ana_str":"L:1,1;20,20;-"}])"));
    QCOMPARE(view.source()->current_ana(), nullptr);
    QVERIFY(view.get_ana_alias().isEmpty());
}

void WndIRShowTest::ids_of_analyses_are_checked()
{
    WndIRShow view;
    QVERIFY(open_view(view));
    void* doc = view.source()->get_ir_data();
    void* ana = nullptr;
    QVERIFY(thermframe_add_ana(doc, "P:9,9;-", ana));
    // Asking twice must give the same positive id, so ids stay stable for one object.
    const int id = view.ana_id(ana);
    QVERIFY(id > 0);
    QCOMPARE(view.ana_id(ana), id);
    QCOMPARE(view.ana_from_id(id), ana);
    QVERIFY(view.ana_from_id(id + 1000) == nullptr);
    QVERIFY(thermframe_delete_ana(doc, "P:9,9;-"));
    // Once the library deletes the object, its id must no longer resolve.
    QVERIFY(view.ana_from_id(id) == nullptr);
    // A null object maps to 0, which no real object gets, since ids are above 0.
    QCOMPARE(view.ana_id(nullptr), 0);
}

void WndIRShowTest::drag_past_the_edge_is_clamped()
{
    QQuickWindow window;
    window.resize(700, 600);
    // The item sits at the content item's origin, so window and item coordinates agree.
    WndIRShow view(window.contentItem());
    QVERIFY(open_view(view));
    // Clearing first makes the count of lines exactly the one drawn here.
    QVERIFY(view.delete_all_ana());
    QVERIFY(view.add_line());
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // The move carries LeftButton in its buttons so it counts as a drag; it goes to x 690, past
    // the item's right edge.
    QMouseEvent move(QEvent::MouseMove, QPointF(690, 100), QPointF(690, 100), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(690, 100), QPointF(690, 100), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
    void* ana = nullptr;
    int32_t lines = 0;
    QVERIFY(thermframe_get_anas_count(view.source()->get_ir_data(), ANA_LINE, lines));
    QCOMPARE(lines, 1);
    QVERIFY(thermframe_get_ana(view.source()->get_ir_data(), ANA_LINE, 0, ana));
    std::vector<tagVYPoint> nodes;
    QVERIFY(thermframe_ana_get_node(ana, nodes));
    // 639 is the last column of a 640-wide picture, so the end of the line is held inside it
    // instead of at 690.
    QCOMPARE(int(nodes.back().x), 639);
}

namespace {

// The window picture as markpen last rendered it.
QImage window_bits(void* pen)
{
    uint16_t width = 0, height = 0;
    unsigned int length = 0;
    // The first get_bits call, with no buffer, only asks for the length.
    if (!markpen_get_wnd_size(pen, width, height) || !markpen_get_bits(pen, nullptr, length)) {
        return QImage();
    }
    QImage bits(width, height, QImage::Format_RGB32);
    // The length must equal the image's bytes: 640 x 512 in RGB32 is 1,310,720. Any other length
    // gives a null image.
    if (static_cast<qint64>(length) != bits.sizeInBytes() || !markpen_get_bits(pen, bits.bits(), length)) {
        return QImage();
    }
    return bits;
}

}  // namespace

void WndIRShowTest::window_shows_the_rendered_picture_as_it_is()
{
    QQuickWindow window;
    window.resize(700, 600);
    WndIRShow view(window.contentItem());
    view.setPosition(QPointF(30, 20));
    QVERIFY(open_view(view));
    // The spy is made before show, so a swap during show is counted and not missed.
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.show();
    QVERIFY(swapped.count() > 0 || swapped.wait(30000));
    // The offscreen platform's screen grab reads the window's backing store.
    QVERIFY(window.screen() != nullptr);
    const QImage grabbed = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage rendered = window_bits(view.source()->get_ir_paint());
    QCOMPARE(rendered.size(), QSize(640, 512));
    // The pixels must match exactly at the item's offset (30, 20), with no scaling or colour
    // change.
    QCOMPARE(grabbed.copy(30, 20, 640, 512), rendered);
}

void WndIRShowTest::a_new_render_leaves_the_shown_picture_alone()
{
    WndIRShow view;
    QVERIFY(open_view(view));
    IRBase* source = view.source();
    QImage first;
    QVERIFY(source->render_shown(first));
    // A deep copy is kept, so a later write into the first buffer would show up as a difference.
    const QImage kept = first.copy();
    // The palette changes so that the second render differs from the first.
    QVERIFY(IRBase::set_frame_palette(source->get_ir_data(), PAL_GRAY));
    // While the screen holds the first and then the second picture, each
    // render goes to a buffer of its own.
    QImage second, third;
    QVERIFY(source->render_shown(second));
    QVERIFY(source->render_shown(third));
    QCOMPARE(first, kept);
    QVERIFY(second != kept);
    QCOMPARE(third, second);
    // All three renders must sit in separate buffers.
    QVERIFY(second.constBits() != first.constBits() && third.constBits() != first.constBits() &&
            third.constBits() != second.constBits());
    // The picture the source keeps is the last one rendered.
    QCOMPARE(source->shown_image(), third);
}

// A Q_OBJECT class defined in a .cpp needs its generated moc file included here.
QTEST_MAIN(WndIRShowTest)
#include "wnd_ir_show_test.moc"
