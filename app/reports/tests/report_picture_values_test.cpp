// The picture component over a picture of known values: picture numbers,
// roles, the analysis order, every report field of a data mark, the fitting
// and resizing of the box, and a picture's report record.
#include "fake_report_picture.h"
#include "message_guard.h"
#include "reports/picture_number_pool.h"
#include "reports/report_bookmarks.h"
#include "reports/report_com_image.h"
#include "reports/report_data.h"
#include "reports/report_field_values.h"
#include "reports/report_fields.h"
#include "shell/data_config.h"
#include "shell/temperature_text.h"

#include <QStandardPaths>
#include <QtTest>

namespace {

// Tests that a picture component and the report code around it turn known picture values into
// report texts. PictureLayout builds a one-page document whose factory hands each new component a
// FakePictureData, so each test can set the data before adding and then change it afterwards.
// Expected texts are checked on up to three paths: the component's get_mark_value, the record that
// report_field_values::fill_report_info fills and reads through mark_value, and the bookmarks that
// report_bookmarks::write_values emits. DataConfig's language is global state, so tests that
// depend on it set it themselves. kDegree is the single character appended to every expected
// temperature text.
const QString kDegree = QString(QChar(0x2103));

// Document fixture: an 800 x 1000 page plus the fake data that the next picture component will
// receive.
struct PictureLayout {
    ReportData data{nullptr};
    // Shared with the component's fake picture, so a test can change the data after the component
    // is created.
    std::shared_ptr<FakePictureData> next = std::make_shared<FakePictureData>();
    PictureLayout()
    {
        data.set_page_size(800, 1000);
        // Clearing before adding the page leaves exactly one page to place components on.
        data.clear_all();
        data.add_page();
        // The lambda reads next when it is called, not when it is stored, so every component gets
        // whatever next holds at that moment.
        data.set_picture_factory([this] { return std::make_unique<FakeReportPicture>(next); });
    }
    ReportComImage* add(const QRect& rect, std::shared_ptr<FakePictureData> picture = nullptr)
    {
        // The component has to build its picture inside add_com, because next is replaced straight
        // after the call. A later component therefore never shares this data.
        if (picture) next = picture;
        auto* com = static_cast<ReportComImage*>(
            data.add_com(0, ReportComBase::kTypePicture, rect.x(), rect.y(), rect.width(), rect.height()));
        next = std::make_shared<FakePictureData>();
        return com;
    }
};

// Reads one report field of a picture by its placeholder text.
QString value_of(ReportComImage* picture, const QString& placeholder)
{
    ReportMarkEntry entry;
    // A text that no expected value uses, so a placeholder that fails to parse cannot pass as an
    // empty field.
    if (!report_fields::parse_mark_key(placeholder, entry)) return "(refused)";
    return picture->get_mark_value(entry);
}

// Rectangles R2 (80) and R1 (30), a point P1 (50), an ellipse E1 (20.5)
// and a second rectangle named R1 read later (35) that replaces the first.
QVector<ReportAnalysis> sample_analyses()
{
    // The arguments read as kind, alias, maximum, minimum and average. The field tests expect the
    // later R1 to take the earlier one's place, which leaves four analyses.
    return {fake_analysis(30, "R2", 80.0f, 10.0f, 45.0f), fake_analysis(30, "R1", 30.0f, 5.0f, 12.5f),
            fake_analysis(0, "P1", 50.0f, 50.0f, 50.0f), fake_analysis(20, "E1", 20.5f, 1.0f, 2.0f),
            fake_analysis(30, "R1", 35.0f, 6.0f, 13.5f)};
}

}  // namespace

class ReportPictureValuesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps QStandardPaths lookups in the test locations for the whole run.
        QStandardPaths::setTestModeEnabled(true);
        m_guard.install();
    }
    // Runs after every test function, so a guard failure is reported against the function that
    // caused it.
    void cleanup() { m_guard.verify(); }

    void numbers_follow_roles();
    void field_values_data();
    void field_values();
    void missing_reads_give_empty_texts();
    void extremes_against_the_reference_data();
    void extremes_against_the_reference();
    void analysis_rows_and_properties();
    void box_fits_the_picture_and_resizes_aspect_true();
    void analyses_under_the_mouse_are_not_moved();
    void report_record_of_a_picture();
    void report_record_marks();
    void one_analysis_text_on_every_road();
    void clamped_readings_read_beyond_the_range_on_every_road();

private:
    // Installed once in initTestCase and checked after every test function.
    roadtest::MessageGuard m_guard;
};

void ReportPictureValuesTest::numbers_follow_roles()
{
    PictureLayout layout;
    // Both components are IR pictures, so they draw IR numbers 0 and 1 and are labelled IR1 and
    // IR2.
    ReportComImage* first = layout.add(QRect(0, 0, 206, 156));
    ReportComImage* second = layout.add(QRect(0, 200, 206, 156));
    QVERIFY(first->open_file("/a.jpg"));
    QVERIFY(second->open_file("/b.jpg"));
    QCOMPARE(first->label(), QString("IR1"));
    QCOMPARE(second->label(), QString("IR2"));
    // Called with an empty rectangle and an off-page point. The test only needs these calls to
    // return.
    layout.data.select_in_rect(QRect());
    layout.data.page_at(-1, -1);
    // Deleting the first gives its number back to the next picture.
    layout.data.add_page();
    // Clearing the components has to return number 0 to the IR pool, so the third picture is
    // labelled IR1 again.
    layout.data.clear_coms();
    QVERIFY(picture_number_pool::is_free(picture_number_pool::kIR, 0));
    ReportComImage* third = layout.add(QRect(0, 0, 206, 156));
    QVERIFY(third->open_file("/c.jpg"));
    QCOMPARE(third->label(), QString("IR1"));
    // A visible picture gives the IR number back and takes a VI number.
    auto visible = std::make_shared<FakePictureData>();
    visible->visible = true;
    // The fourth picture takes the first VI number and holds no IR number, so ir_number is -1.
    ReportComImage* fourth = layout.add(QRect(300, 0, 206, 156), visible);
    QVERIFY(fourth->open_file("/v.jpg"));
    QCOMPARE(fourth->label(), QString("VI1"));
    QCOMPARE(fourth->ir_number(), -1);
    // As a logo the picture is labelled LOGO and its VI number 0 is free again.
    fourth->set_logo(true);
    QCOMPARE(fourth->label(), QString("LOGO"));
    QVERIFY(picture_number_pool::is_free(picture_number_pool::kVI, 0));
    // A file that does not open leaves the component as it was.
    visible->opens = false;
    QVERIFY(!fourth->open_file("/other.jpg"));
    QCOMPARE(fourth->file_path(), QString("/v.jpg"));
    QVERIFY(fourth->is_logo());
}

void ReportPictureValuesTest::field_values_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("value");
    // Six dash-separated parts fill substation, area, device type, device name, position and phase
    // in that order. The title joins the parts without their dashes.
    const QString six = "/pictures/s1-s2-s3-s4-s5-s6.jpg";
    QTest::newRow("title") << six << "IR1DocumentTitle" << "s1s2s3s4s5s6";
    QTest::newRow("substation") << six << "IR1SubstationName" << "s1";
    QTest::newRow("area") << six << "IR1DeviceArea" << "s2";
    QTest::newRow("type") << six << "IR1DeviceType" << "s3";
    QTest::newRow("name") << six << "IR1DeviceName" << "s4";
    QTest::newRow("position") << six << "IR1ParPosition" << "s5";
    QTest::newRow("phase") << six << "IR1Phase" << "s6";
    // With only two parts the name is not split into fields. The title keeps the dashes and the
    // device fields stay empty.
    QTest::newRow("two parts title") << "/p/s1-s2.jpg" << "IR1DocumentTitle" << "s1-s2";
    QTest::newRow("two parts name") << "/p/s1-s2.jpg" << "IR1DeviceName" << "";
    // The empty second part leaves the area empty but still counts as a part, so the title joins
    // the remaining five parts.
    QTest::newRow("empty part") << "/p/a--b-c-d-e.jpg" << "IR1DeviceArea" << "";
    QTest::newRow("empty part title") << "/p/a--b-c-d-e.jpg" << "IR1DocumentTitle" << "abcde";
    // The dot in the folder name does not cut the name. The file name is cut at its first dot, so
    // "x-y.old.jpg" gives "x-y".
    QTest::newRow("dots in folder") << "/p.q/x-y.old.jpg" << "IR1DocumentTitle" << "x-y";
    QTest::newRow("date") << six << "IR1RecordingDate" << "2026-03-14";
    QTest::newRow("time") << six << "IR1RecordingTime" << "09:30:15";
    QTest::newRow("emissivity") << six << "IR1Emissivity" << "0.95";
    QTest::newRow("distance") << six << "IR1RecordingDistances" << "5.0";
    // The placeholder spelling is used exactly as the field parser accepts it.
    QTest::newRow("ambient") << six << "IR1AambientTemperature" << "25.0" + kDegree;
    QTest::newRow("humidity") << six << "IR1RelativeHumidity" << "65%";
    // Rounded, as every other place that shows the value.
    QTest::newRow("max above 100") << six << "IR1FullscreenMaxTemperature" << "124" + kDegree;
    QTest::newRow("min") << six << "IR1FullscreenMinTemperature" << "12.2" + kDegree;
    QTest::newRow("avg") << six << "IR1FullscreenAvgTemperature" << "40.5" + kDegree;
    QTest::newRow("voltage") << six << "IR1RunningVoltage" << "110 kV";
    // The user data holds no load-current entry, so the field is empty.
    QTest::newRow("current") << six << "IR1LoadCurrent" << "";
    QTest::newRow("wind") << six << "IR1WindSpeed" << "3 m/s";
    // With language type 0 the stored "Cloudy" is expected as this word rather than as stored.
    QTest::newRow("weather in Chinese") << six << "IR1Weather" << QString::fromUtf8("多云");
    QTest::newRow("description") << six << "IR1DesMark" << "note";
    QTest::newRow("preset") << six << "IR1PresetText" << "preset";
    QTest::newRow("latitude") << six << "IR1Latitude" << "30.5N";
    QTest::newRow("longitude") << six << "IR1Longitude" << "120.1E";
    QTest::newRow("altitude") << six << "IR1Altitude" << "12";
    QTest::newRow("detection result") << six << "IR1InfraredDetectResult" << "";
    // Analyses in report order: R1 (35, the later one), R2, E1, P1.
    QTest::newRow("first analysis") << six << "IR1AnalyzeName1" << "R1";
    QTest::newRow("its maximum") << six << "IR1Analyze1MaxTemperature" << "35.0" + kDegree;
    // Analysis 2 is R2, whose minimum is 10.
    QTest::newRow("second analysis") << six << "IR1Analyze2MinTemperature" << "10.0" + kDegree;
    QTest::newRow("third") << six << "IR1Analyze3AvgTemperature" << "2.0" + kDegree;
    QTest::newRow("fourth") << six << "IR1AnalyzeName4" << "P1";
    QTest::newRow("past the last") << six << "IR1AnalyzeName5" << "";
    // R2's maximum 80 minus R1's maximum 35 gives 45.0.
    QTest::newRow("difference") << six << "IR1Analyze2Minus1MaxTemperature" << "45.0" + kDegree;
    // Minus0 names no analysis, because analyses are numbered from 1, so the difference is empty.
    QTest::newRow("difference to nothing") << six << "IR1Analyze2Minus0MaxTemperature" << "";
    // The hottest analysis maximum is R2's 80. The coolest is E1's 20.5, checked in the next row.
    QTest::newRow("hottest") << six << "IR1MeasurementPointTemperature" << "80.0" + kDegree;
    QTest::newRow("coolest") << six << "IR1NormalPointTemperature" << "20.5" + kDegree;
}

void ReportPictureValuesTest::field_values()
{
    QFETCH(QString, path);
    QFETCH(QString, placeholder);
    QFETCH(QString, value);
    // The language is a global setting that missing_reads_give_empty_texts changes to 1, so each
    // row sets it again before the weather row runs.
    DataConfig::instance()->set_language_type(0);
    PictureLayout layout;
    auto data = std::make_shared<FakePictureData>();
    data->analyses = sample_analyses();
    data->user_data = {{"VYVoltage", "110"}, {"VYWindSpeed", "3"}, {"VYWeather", "Cloudy"},
                       {"VYDescriptionText", "note"}, {"preset", "preset"}, {"latitude", "30.5N"},
                       {"longitude", "120.1E"}, {"altitude", "12"}};
    ReportComImage* picture = layout.add(QRect(0, 0, 206, 156), data);
    QVERIFY(picture->open_file(path));
    QCOMPARE(value_of(picture, placeholder), value);
}

void ReportPictureValuesTest::missing_reads_give_empty_texts()
{
    PictureLayout layout;
    auto data = std::make_shared<FakePictureData>();
    // Every read of a value fails and the storage time cannot be parsed, so each numeric field and
    // the date are expected to be empty.
    data->values_ok = false;
    data->storage_time = "not a time";
    data->user_data = {{"VYWeather", "sunny"}};
    DataConfig::instance()->set_language_type(1);
    ReportComImage* picture = layout.add(QRect(0, 0, 206, 156), data);
    for (const char* placeholder : {"IR1Emissivity", "IR1RecordingDistances", "IR1AambientTemperature",
                                       "IR1RelativeHumidity", "IR1FullscreenMaxTemperature", "IR1RecordingDate",
                                       "IR1Weather", "IR1MeasurementPointTemperature"}) {
        // Reopened for every placeholder. Each opening has to succeed even though the values
        // cannot be read.
        QVERIFY(picture->open_file("/p/x.jpg"));
        QCOMPARE(value_of(picture, placeholder), QString());
    }
    // Without a picture nothing has a value.
    ReportComImage* empty = layout.add(QRect(300, 0, 206, 156));
    QCOMPARE(value_of(empty, "IR1DocumentTitle"), QString());
}

void ReportPictureValuesTest::extremes_against_the_reference_data()
{
    QTest::addColumn<QList<float>>("maxima");
    QTest::addColumn<float>("reference");
    // Rise is the hottest maximum minus the reference. Difference is the hottest minus the coolest
    // maximum. Relative is the difference divided by the rise.
    QTest::addColumn<QStringList>("texts");  // rise, difference, relative
    // 80 - 20 = 60 rise, 80 - 30 = 50 difference, and 50 / 60 gives 83%.
    QTest::newRow("reference 20") << QList<float>{80.0f, 30.0f} << 20.0f
                                  << QStringList{"60.0" + kDegree, "50.0" + kDegree, "83%"};
    // A reference of -999 gives a rise equal to the hottest maximum, 80, and 50 / 80 gives 62%.
    QTest::newRow("no reference") << QList<float>{80.0f, 30.0f} << -999.0f
                                  << QStringList{"80.0" + kDegree, "50.0" + kDegree, "62%"};
    // With one analysis the difference is 0. The rise of -10 is negative, so no relative value is
    // printed.
    QTest::newRow("reference above") << QList<float>{80.0f} << 90.0f
                                     << QStringList{"-10.0" + kDegree, "0.0" + kDegree, ""};
    // Without analyses there is no hottest value, so all three fields are empty.
    QTest::newRow("no analyses") << QList<float>{} << 20.0f << QStringList{"", "", ""};
}

void ReportPictureValuesTest::extremes_against_the_reference()
{
    QFETCH(QList<float>, maxima);
    QFETCH(float, reference);
    QFETCH(QStringList, texts);
    PictureLayout layout;
    auto data = std::make_shared<FakePictureData>();
    // Kind 10 analyses named L0, L1 and so on, each given only a maximum.
    for (int i = 0; i < maxima.size(); ++i) data->analyses << fake_analysis(10, QString("L%1").arg(i), maxima.at(i));
    data->reference = reference;
    ReportComImage* picture = layout.add(QRect(0, 0, 206, 156), data);
    QVERIFY(picture->open_file("/p/x.jpg"));
    QCOMPARE(value_of(picture, "IR1TemperatureRise"), texts.at(0));
    QCOMPARE(value_of(picture, "IR1TemperatureDifference"), texts.at(1));
    QCOMPARE(value_of(picture, "IR1RelativeTemperatureDifference"), texts.at(2));
}

void ReportPictureValuesTest::analysis_rows_and_properties()
{
    PictureLayout layout;
    auto data = std::make_shared<FakePictureData>();
    data->analyses = sample_analyses();
    ReportComImage* picture = layout.add(QRect(0, 0, 206, 156), data);
    QJsonArray rows;
    // Before a file is opened there are no rows and the property holds only bFile set to false.
    QVERIFY(!picture->get_ana_info_list(rows));
    QCOMPARE(picture->get_pic_property(), (QJsonObject{{"bFile", false}}));
    QVERIFY(picture->open_file("/p/x.jpg"));
    QVERIFY(picture->get_ana_info_list(rows));
    // One row for the picture itself, which has type -1, and one for each of the four analyses
    // left after the later R1 replaces the first.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(0).toObject().value("strIRName").toString(), QString("IR01"));
    QCOMPARE(rows.at(0).toObject().value("nType").toInt(), -1);
    QCOMPARE(rows.at(1).toObject().value("strAnaName").toString(), QString("R1"));
    QCOMPARE(rows.at(3).toObject().value("nType").toInt(), 20);
    // The last row is P1 at zero-based index 3 in the report order.
    QCOMPARE(rows.at(4).toObject().value("nAnaID").toInt(), 3);
    // The document collects the same five rows from its picture components.
    QCOMPARE(layout.data.get_mark_ir_info().size(), 5);
    const QJsonObject property = picture->get_pic_property();
    QVERIFY(property.value("bIR").toBool());
    QVERIFY(property.contains("strSettingEmiss"));
    QVERIFY(picture->set_ir_setting(QJsonObject{{"strSettingEmiss", 0.5}}));
    // The setting is written back into the picture, and the emissivity field now shows it with two
    // decimals.
    QCOMPARE(value_of(picture, "IR1Emissivity"), QString("0.50"));
}

void ReportPictureValuesTest::box_fits_the_picture_and_resizes_aspect_true()
{
    PictureLayout layout;
    auto data = std::make_shared<FakePictureData>();  // 320 x 240
    ReportComImage* picture = layout.add(QRect(10, 10, 406, 200), data);
    QVERIFY(picture->open_file("/p/x.jpg"));
    // The box height follows the picture's 0.75 ratio over a 6-pixel allowance: (406 - 6) * 0.75 +
    // 6 = 306.
    QCOMPARE(picture->rect(), QRect(10, 10, 406, 306));
    // Dragging the right handle 100 to the right enlarges both ways.
    QVERIFY(picture->move_hit_com_size(ReportComBase::kHitRight, 100, 0));
    // (506 - 6) * 0.75 + 6 = 381. Only the work rectangle changes until the drag is committed.
    QCOMPARE(picture->work_rect(), QRect(10, 10, 506, 381));
    // Drops the drag result, so the next drag starts from the committed box.
    picture->reset_work_rect();
    // The top-left corner dragged inwards keeps the bottom-right corner.
    QVERIFY(picture->move_hit_com_size(ReportComBase::kHitTopLeft, 100, 0));
    QCOMPARE(picture->work_rect().bottomRight(), picture->rect().bottomRight());
    QCOMPARE(picture->work_rect().width(), 306);
    // The width shrinks by 100 to 306, and (306 - 6) * 0.75 + 6 = 231.
    QCOMPARE(picture->work_rect().height(), 231);
    // A picture without a size keeps its box instead of dividing by zero.
    auto sizeless = std::make_shared<FakePictureData>();
    sizeless->width = 0;
    ReportComImage* other = layout.add(QRect(10, 400, 100, 100), sizeless);
    QVERIFY(other->open_file("/p/y.jpg"));
    QCOMPARE(other->rect(), QRect(10, 400, 100, 100));
    // The ratio stays at the 0.75 it already had instead of being recomputed from a zero width.
    QCOMPARE(other->aspect(), 0.75f);
}

void ReportPictureValuesTest::analyses_under_the_mouse_are_not_moved()
{
    PictureLayout layout;
    auto data = std::make_shared<FakePictureData>();
    ReportComImage* picture = layout.add(QRect(10, 10, 326, 246), data);
    QVERIFY(picture->open_file("/p/x.jpg"));
    int code = 0;
    QVERIFY(picture->hit_test_com(100, 100, false, code));
    // With nothing reported under the mouse, the hit code is 30.
    QCOMPARE(code, 30);
    data->kind_under_mouse = 30;
    QVERIFY(picture->hit_test_com(100, 100, false, code));
    // Once the fake reports an analysis kind under the mouse, the hit code becomes 101. The other
    // expected results in this test build on that code.
    QCOMPARE(code, 101);
    // The document arms a shape on press and ends it on release.
    layout.data.layout_pages(24, 24, QRect(0, 0, 100, 100));
    layout.data.set_ana_tool(3);
    data->kind_under_mouse = 100;
    layout.data.hit_test(100, 100);
    QCOMPARE(layout.data.hit_code(), 101);
    // The press with analysis tool 3 must add shape 2 to the picture.
    QVERIFY(layout.data.mouse_down(100, 100));
    QCOMPARE(data->shape_added, 2);
    data->ana_changed = true;
    // The release must end the shape (-1), reset the tool to 0 and pass exactly one release to the
    // picture.
    QVERIFY(layout.data.mouse_up(120, 120));
    QCOMPARE(data->shape_added, -1);
    QCOMPARE(layout.data.ana_tool(), 0);
    QCOMPARE(data->mouse_ups, 1);
}

void ReportPictureValuesTest::report_record_of_a_picture()
{
    FakePictureData raw;
    raw.path = "/x/SubA-Area1-Breaker-B01-Top-A.jpg";
    raw.max = 100.0f;
    raw.reference = 20.0f;
    // Built from a plain FakePictureData here, without a document. The picture maximum is 100 and
    // the reference is 20.
    raw.analyses = {fake_analysis(30, "R2", 80.0f, 100.0f, 101.0f), fake_analysis(30, "R1", 30.0f, 1.0f, 2.0f),
                    fake_analysis(0, "P1", 100.0f, 3.0f, 4.0f)};
    // Twelve lines named L00 to L11, each with a maximum of 40, so the lines outnumber the slots
    // left in the flat analysis arrays.
    for (int i = 0; i < 12; ++i) raw.analyses << fake_analysis(10, QString("L%1").arg(i, 2, 10, QChar('0')), 40.0f);
    raw.user_data = {{"VYWeather", "Sunny"}};
    FakeReportPicture picture(std::make_shared<FakePictureData>(raw));
    ReportFieldValues values;
    // The last argument is true for the Chinese interface, where the stored English weather word
    // reads as the Chinese word checked below.
    QVERIFY(report_field_values::fill_report_info(picture, values, true));
    using V = ReportFieldValues;
    // Six parts, so their dashes are dropped in the title.
    QCOMPARE(values.texts[V::kTitle], QString("SubAArea1BreakerB01TopA"));
    QCOMPARE(values.texts[V::kDeviceType], QString("Breaker"));
    QCOMPARE(values.texts[V::kPhase], QString("A"));
    QCOMPARE(values.texts[V::kPictureMax], "100.0" + kDegree);
    QCOMPARE(values.texts[V::kWeather], QString::fromUtf8("晴朗"));
    QCOMPARE(values.texts[V::kRelativeHumidity], QString("65%"));
    // Rectangles first (by alias), then lines, ellipses, polygons,
    // polylines and points: ten reach the four arrays.
    QCOMPARE(values.ana_names[0], QString("R1"));
    QCOMPARE(values.ana_names[1], QString("R2"));
    QCOMPARE(values.ana_names[2], QString("L00"));
    // The two rectangles take slots 0 and 1, which leaves slots 2 to 9 for the first eight lines.
    QCOMPARE(values.ana_names[9], QString("L07"));
    QCOMPARE(values.ana_min[1], QString("100.0"));
    // R2's average of 101 is at or above 100 and prints as a whole number, while its minimum of
    // 100 keeps one decimal.
    QCOMPARE(values.ana_avg[1], QString("101"));
    // The per-kind arrays hold all twelve lines, L11 included.
    QCOMPARE(values.kind_names[V::kLine][11], QString("L11"));
    QCOMPARE(values.kind_names[V::kPoint][0], QString("P1"));
    QCOMPARE(values.kind_max[V::kPoint][0], QString("100"));
    // The hottest analysis maximum is 100 (P1) and the coolest is 30 (R1).
    QCOMPARE(values.texts[V::kMeasurementPoint], "100.0" + kDegree);
    QCOMPARE(values.texts[V::kNormalPoint], "30.0" + kDegree);
    QCOMPARE(values.texts[V::kTemperatureRise], "80.0" + kDegree);
    // Rise 100 - 20 = 80 and difference 100 - 30 = 70, and 70 / 80 gives 87%.
    QCOMPARE(values.texts[V::kRelativeDifference], QString("87%"));

    // English interface: the weather stays as stored; a reference above the
    // hottest leaves rise, difference and relative empty.
    raw.reference = 150.0f;
    // One analysis at 80 under a reference of 150 gives a negative rise, which the record prints
    // as empty.
    raw.analyses = {fake_analysis(30, "R", 80.0f)};
    FakeReportPicture hot(std::make_shared<FakePictureData>(raw));
    ReportFieldValues english;
    QVERIFY(report_field_values::fill_report_info(hot, english, false));
    QCOMPARE(english.texts[V::kWeather], QString("Sunny"));
    QVERIFY(english.texts[V::kTemperatureRise].isEmpty());
    QVERIFY(english.texts[V::kTemperatureDifference].isEmpty());
    QCOMPARE(english.texts[V::kMeasurementPoint], "80.0" + kDegree);

    // A word stored in Chinese reads in the English interface's language.
    raw.user_data = {{"VYWeather", QString::fromUtf8("小雨")}};
    FakeReportPicture drizzle(std::make_shared<FakePictureData>(raw));
    ReportFieldValues translated;
    QVERIFY(report_field_values::fill_report_info(drizzle, translated, false));
    // The same record also translates a stored Chinese word into the English interface's language.
    QCOMPARE(translated.texts[V::kWeather], QString("Drizzle"));
}

void ReportPictureValuesTest::report_record_marks()
{
    ReportFieldValues values;
    values.analyses = {fake_analysis(30, "R1", 130.0f), fake_analysis(30, "R2", 45.0f)};
    values.analyses[1].min_ok = false;
    values.texts[ReportFieldValues::kDeviceType] = "Breaker";
    using report_field_values::mark_value;
    // The arguments read as picture, analysis, analysis to subtract, and mark type. Type 100 is a
    // difference: 130 - 45 = 85 in either order.
    QCOMPARE(mark_value(values, 0, 0, 1, 100), "85.0" + kDegree);
    QCOMPARE(mark_value(values, 0, 1, 0, 100), "85.0" + kDegree);
    // No analysis at index 2, so there is nothing to subtract from.
    QCOMPARE(mark_value(values, 0, 0, 2, 100), QString());
    QCOMPARE(mark_value(values, 0, 0, -1, 1), QString("R1"));
    QCOMPARE(mark_value(values, 0, 10, -1, 1), QString());
    // Type 2 is the maximum, and 130 is above 100, so it prints without a decimal.
    QCOMPARE(mark_value(values, 0, 0, -1, 2), "130" + kDegree);
    // R2 has no readable minimum, so type 3 prints nothing instead of a number.
    QCOMPARE(mark_value(values, 0, 1, -1, 3), QString());
    QCOMPARE(mark_value(values, 0, -1, -1, 27), QString("Breaker"));
    // Only picture 0 is in the record, so the same field of picture 1 is empty.
    QCOMPARE(mark_value(values, 1, -1, -1, 27), QString());
    // An unknown mark type gives an empty text instead of failing.
    QCOMPARE(mark_value(values, 0, -1, -1, 99), QString());
}

// One analysis value prints one text on every report road: the designer's
// picture component, a layout report's record and a word-processor
// template's bookmarks. Differences come from the values, not from their
// rounded texts.
void ReportPictureValuesTest::one_analysis_text_on_every_road()
{
    struct Case {
        const char* name;
        QVector<ReportAnalysis> analyses;
        int ana_id;
        // ana_id and ana_id_minus are zero-based. The bookmark names below number them from 1.
        int ana_id_minus;  // for differences, else -1
        int mark_type;
        QString text;
    };
    ReportAnalysis unnamed = fake_analysis(30, "", 90.0f);
    unnamed.alias_ok = false;
    ReportAnalysis unread = fake_analysis(30, "R0", 90.0f);
    unread.max_ok = false;
    // 138.4 - 37.6 = 100.8, which prints as 101. The rounded texts 138 and 37.6 would instead give
    // 100.4, which prints as 100.
    const QVector<ReportAnalysis> pair = {fake_analysis(30, "R1", 138.4f), fake_analysis(30, "R2", 37.6f)};
    const Case cases[] = {
        {"difference of the values", pair, 0, 1, 100, "101" + kDegree},
        {"difference either way", pair, 1, 0, 100, "101" + kDegree},
        {"difference to nothing", pair, 0, 5, 100, ""},
        {"maximum of 100.0", {fake_analysis(0, "P1", 100.0f)}, 0, -1, 2, "100" + kDegree},
        {"maximum just below", {fake_analysis(0, "P1", 99.94f)}, 0, -1, 2, "99.9" + kDegree},
        {"minimum of 100.0", {fake_analysis(30, "R1", 120.0f, 100.0f)}, 0, -1, 3, "100.0" + kDegree},
        {"average above 100", {fake_analysis(30, "R1", 120.0f, 1.0f, 100.6f)}, 0, -1, 4, "101" + kDegree},
        {"unnamed and unread objects are not numbered", {unnamed, unread, pair[1]}, 0, -1, 1, "R2"},
        {"nor counted", {unnamed, unread, pair[1]}, 1, -1, 1, ""},
    };
    for (const Case& c : cases) {
        auto data = std::make_shared<FakePictureData>();
        data->analyses = c.analyses;
        // Each case builds a fresh document so that earlier cases' picture numbers do not carry
        // over.
        PictureLayout layout;
        ReportComImage* designer = layout.add(QRect(0, 0, 206, 156), data);
        QVERIFY(designer->open_file("/p/a.jpg"));
        ReportMarkEntry entry;
        entry.ir_id = 0;
        entry.mark_type = c.mark_type;
        entry.ana_id = c.ana_id;
        entry.ana_id_minus = c.ana_id_minus;
        const QString designed = designer->get_mark_value(entry);
        QVERIFY2(designed == c.text, qPrintable(QString("%1: %2").arg(c.name, designed)));

        FakeReportPicture picture(data);
        ReportFieldValues values;
        // The English interface, so the record's texts are compared without translation.
        QVERIFY(report_field_values::fill_report_info(picture, values, false));
        const QString recorded = report_field_values::mark_value(values, 0, c.ana_id, c.ana_id_minus, c.mark_type);
        QVERIFY2(recorded == c.text, qPrintable(QString("%1: %2").arg(c.name, recorded)));

        QMap<QString, QString> bookmarks;
        report_bookmarks::write_values(values, [&](const QString& name, const QString& text) { bookmarks[name] = text; });
        const QString n = QString::number(c.ana_id + 1);
        // Maps each mark type to the bookmark name that write_values uses for it. Type 100 names
        // both analyses one-based.
        const QMap<int, QString> names = {{1, "IR1Analyze" + n + "Name"},
                                          {2, "IR1Analyze" + n + "MaxTemperature"},
                                          {3, "IR1Analyze" + n + "MinTemperature"},
                                          {4, "IR1Analyze" + n + "AvgTemperature"},
                                          {100, QString("IR1Analyze%1Minus%2MaxTemperature").arg(n).arg(c.ana_id_minus + 1)}};
        QVERIFY2(bookmarks.value(names.value(c.mark_type)) == c.text, c.name);
    }
}

// A picture of measuring range -20 .. 150 with readings below, inside and
// beyond it: the layout report, the picture's report record (built-in and
// batch reports) and the document bookmarks print the text the window shows.
void ReportPictureValuesTest::clamped_readings_read_beyond_the_range_on_every_road()
{
    using namespace report_fields;
    struct Case {
        const char* name;
        float value;
        QString shown;  // as the window's labels and bar show it
    } cases[] = {
        {"below", -20.0f, "< -20.0"},   {"far below", -40.0f, "< -20.0"}, {"inside", 31.44f, "31.4"},
        {"just inside", 149.6f, "150"}, {"at the top", 150.0f, "> 150.0"}, {"beyond", 300.0f, "> 150.0"},
    };
    const double low = -20.0, high = 150.0;
    for (const Case& c : cases) {
        QCOMPARE(temperature_text::reading_whole_from_hundred(c.value, low, high), c.shown);
        auto data = std::make_shared<FakePictureData>();
        data->range_low = float(low);
        data->range_high = float(high);
        // The picture's maximum, minimum and average and the one rectangle's three values all take
        // the case's reading, so every field prints the same reading.
        data->max = data->min = data->avg = c.value;
        data->analyses = {fake_analysis(30, "R1", c.value, c.value, c.value)};
        PictureLayout layout;
        ReportComImage* designer = layout.add(QRect(0, 0, 206, 156), data);
        QVERIFY(designer->open_file("/p/a.jpg"));
        FakeReportPicture picture(data);
        ReportFieldValues values;
        QVERIFY(report_field_values::fill_report_info(picture, values, false));
        QMap<QString, QString> bookmarks;
        report_bookmarks::write_values(values, [&](const QString& name, const QString& text) { bookmarks[name] = text; });
        const struct {
            int mark_type;
            const char* bookmark;  // none: the field has no bookmark
            // The hottest and coolest point fields are expected in temperature_text::reading's
            // format instead of the whole-from-hundred one.
            bool one_decimal;      // inside the range always one decimal
        } fields[] = {
            {kFullscreenMaxTemperature, "IR1FullscreenMaxTemperature", false},
            {kFullscreenMinTemperature, "IR1FullscreenMinTemperature", false},
            {kFullscreenAvgTemperature, "IR1FullscreenAvgTemperature", false},
            {kAnalyzeMaxTemperature, "IR1Analyze1MaxTemperature", false},
            {kAnalyzeMinTemperature, "IR1Analyze1MinTemperature", false},
            {kAnalyzeAvgTemperature, "IR1Analyze1AvgTemperature", false},
            {kMeasurementPointTemperature, nullptr, true},
            {kNormalPointTemperature, nullptr, true},
        };
        for (const auto& field : fields) {
            const QString where = QString("%1, field %2: ").arg(c.name).arg(field.mark_type);
            const QString want =
                (field.one_decimal ? temperature_text::reading(c.value, low, high) : c.shown) + kDegree;
            // Only analysis fields need an analysis index. Picture-wide fields use -1.
            const bool of_analysis = field.mark_type >= kAnalyzeName && field.mark_type <= kAnalyzeAvgTemperature;
            ReportMarkEntry entry;
            entry.ir_id = 0;
            entry.mark_type = field.mark_type;
            entry.ana_id = of_analysis ? 0 : -1;
            const QString designed = designer->get_mark_value(entry);
            QVERIFY2(designed == want, qPrintable(where + designed));
            const QString recorded = report_field_values::mark_value(values, 0, entry.ana_id, -1, field.mark_type);
            QVERIFY2(recorded == want, qPrintable(where + recorded));
            // The point fields have no bookmark, so they are checked only in the designer and the
            // record.
            if (field.bookmark != nullptr) {
                QVERIFY2(bookmarks.value(field.bookmark) == want, qPrintable(where + bookmarks.value(field.bookmark)));
            }
        }
        // The analysis table of the built-in report.
        QCOMPARE(values.ana_max[0] + kDegree, report_field_values::mark_value(values, 0, 0, -1, kAnalyzeMaxTemperature));
        // The rectangle table of the built-in report carries the same text as the flat analysis
        // table.
        QCOMPARE(values.kind_max[ReportFieldValues::kRect][0], values.ana_max[0]);
    }
}

QTEST_MAIN(ReportPictureValuesTest)
#include "report_picture_values_test.moc"
