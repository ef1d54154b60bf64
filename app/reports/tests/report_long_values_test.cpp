// Reports of a picture whose values are long (a 240-character name, long
// site data, a 60-character analysis name), printed with the built-in
// template, a layout and a template saved by the designer: every value is
// in the document whole, the built-in template's tables flow on in the page,
// and a layout's boxes keep their places with their text inside them. The
// same for a Russian site's picture, whose name and presets are Russian
// words of wide capitals (Ш, Ж, Щ, Ю, М) and whose analysis name and
// description are Hungarian, on pages labelled in Russian. Where soffice is
// installed the document is rendered: every value is on the pages, no word
// is printed over another, every word lies inside its box (or, in the
// flowing template, between the page margins); the pages go to
// build/screens/report-long-<kind>-<page>.png.
#include "batch_pictures.h"
#include "fake_report_picture.h"
#include "print_job.h"
#include "quiet_report_owner.h"
#include "reports/report_com_mark.h"
#include "reports/report_com_table.h"
#include "reports/report_com_text.h"
#include "reports/report_cut_note.h"
#include "reports/report_data.h"
#include "reports/report_word.h"
#include "reports/thread_print_report.h"
#include "road_window.h"
#include "shell/h_translator.h"

#include "office_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace office_test;

namespace {

const QString kEllipsis = QString(QChar(0x2026));

// The values a picture carries: its name in six parts, the name of its
// analysis, its description and its presets.
struct LongValues {
    QStringList parts;
    QString alias;
    QString description;
    QStringList presets;
};

// The name's six parts: words with spaces and words of 39 letters with none.
const QStringList kParts = {
    "Northern Ridge Substation River Valley1",  "SwitchyardBayNumberTwelveEastSideArea22",
    "MainPowerTransformerCoolingFanAssembly3", "HighVoltageBushingConnectorUpperTermin4",
    "Upper terminal clamp of the bushing no5", "PhaseAlphaToNeutralWindingConnectio6"};
const QString kAlias = QString("HotSpotUpperJawNorthBusbarDisconnectorContactAreaPhaseA-0123456789").left(60);
const QString kDescription =
    "Hot spot found on the upper clamp of the high voltage bushing during the night round; the clamp "
    "was warm to the touch, the bolts were checked with a torque wrench after the outage and two of "
    "them were found loose, the contact surface shows signs of oxidation and must be cleaned, greased "
    "and inspected again at the next planned outage of the north transformer bay.";
const QStringList kPresets = {"Preset 12: north transformer bay, bushing side, seen from the fence gate",
                              "Preset 13: the same bay from the control building roof"};

const LongValues kEnglish{kParts, kAlias, kDescription, kPresets};

// A Russian site: a name of 116 characters (213 bytes), most of them
// capitals, an analysis name of 47 letters (55 bytes) and a Hungarian
// description.
const LongValues kCyrillic{
    {"ЮЖНЫЙ ШЛЮЗ МЕЖЩИТОВОЙ", "МАШИННЫЙ ЗАЛ ШУМОМЕРА", "ШКАФ ЩИТА ЖМ", "ШИНЫЖЁСТКИЕМЕЖЩИТОВЫЕЮЖНЫЕ",
     "Верхний зажим шины №5", "ФАЗА А"},
    "ŐRSZEMÜZEMIŰRLAPFŐELOSZTÓSZEKRÉNYKAPOCSLÉCÉSZAK",
    "Az északi transzformátormező átvezetőszigetelőjének felső szorítóján éjszakai bejáráskor túlmelegedést "
    "észleltünk; a kiesés után a csavarokat nyomatékkulccsal ellenőriztük, kettő laza volt, az érintkező "
    "felület oxidálódott, ezért megtisztítandó, zsírozandó és a következő tervezett kikapcsoláskor újra "
    "vizsgálandó. ŐRSZEM ÜZEMI ŰRLAP: FŐELOSZTÓ ÁRAMVÁLTÓ.",
    {"Предустановка 12: ЩИТ ЖЁСТКОЙ ШИНЫ, ЮЖНЫЙ МАШИННЫЙ ЗАЛ, вид от ворот ограждения",
     "Предустановка 13: тот же шкаф с крыши щитового здания"}};

// The labels of a page in one language: the heading, the table's four
// labels, and the texts before the date, the maximum and the description;
// and the fonts of the heading and of the values (QFont::toString, empty
// for the default).
struct PageTexts {
    QString heading;
    QStringList labels;
    QString date;
    QString max;
    QString description;
    QString heading_font;
    QString value_font;
};

const PageTexts kEnglishPage{
    "Inspection report", {"Title", "Device name", "Max", "Preset"}, "Date ", " max ", "Description: ", {}, {}};
// In bold Times New Roman, which readers here set in DejaVu Serif Bold: the
// heading at 16 points is 460 points long there, wider than its box.
const PageTexts kRussianPage{"ОТЧЁТ О ТЕПЛОВИЗИОННОМ ОБСЛЕДОВАНИИ",
                             {"Наименование", "Оборудование", "Максимум", "Предустановка"},
                             "Дата ",
                             " макс. ",
                             "Описание: ",
                             "Times New Roman,16,-1,5,75,0,0,0,0,0",
                             "Times New Roman,10.5,-1,5,75,0,0,0,0,0"};

// The picture: the sample with one rectangle under the long name and the
// long site data in its user data.
bool make_long_picture(const QString& path, const LongValues& values)
{
    void* handle = nullptr;
    if (!picfold_init(handle)) return false;
    bool ok = picfold_load_file_w(handle, batch_pictures::sample_path().toStdWString(), true);
    void* doc = nullptr;
    ok = ok && picfold_get_ir_data(handle, doc) && doc != nullptr;
    if (ok) {
        thermframe_delete_all_ana(doc);
        void* ana = nullptr;
        ok = thermframe_add_ana(doc, "R:10,10;40,30;-", ana) && ana != nullptr &&
             thermframe_ana_set_alias(ana, values.alias.toStdString());
        const QJsonObject user{{"VYVoltage", "110"},
                               {"VYDescriptionText", values.description},
                               {"VYPresetText", QJsonArray::fromStringList(values.presets)}};
        QByteArray bytes = QJsonDocument(user).toJson(QJsonDocument::Compact);
        ok = ok && thermframe_set_user_data(doc, reinterpret_cast<unsigned char*>(bytes.data()), uint32_t(bytes.size()));
    }
    ok = ok && picfold_save_jpg_file_w(handle, path.toStdWString(), std::string(), true, true);
    picfold_uninit(handle);
    return ok;
}

// A layout like a site's own: a heading, a table of the long values, a data
// mark right under the table, the description below it and the picture.
QString write_layout(const QString& path, const PageTexts& texts)
{
    const QString xml = R"(<Report version="1">
<Printer width="700" height="1000" scale="1" dpi="96" page="1"/>
<ReportCom count="5">
 <ComText version="1" page="0" x="20" y="10" width="600" height="30" flags="4" font="%10">%1</ComText>
 <ComTable version="1" page="0" x="20" y="50" width="600" height="220" rows="4" columns="2">
  <Width><Item column="0" width="150"/><Item column="1" width="450"/></Width>
  <Height><Item row="0" height="80"/><Item row="1" height="40"/><Item row="2" height="40"/><Item row="3" height="60"/></Height>
  <Cells>
   <Item row="0" column="0" flags="1" font=""><Text>%2</Text></Item>
   <Item row="0" column="1" flags="1" font="%9"><Mark type="5" mark="IR1DocumentTitle" ir_id="0" ana_id="-1" ana_id_minus="-1"/></Item>
   <Item row="1" column="0" flags="1" font=""><Text>%3</Text></Item>
   <Item row="1" column="1" flags="1" font="%9"><Mark type="28" mark="IR1DeviceName" ir_id="0" ana_id="-1" ana_id_minus="-1"/></Item>
   <Item row="2" column="0" flags="1" font=""><Text>%4</Text></Item>
   <Item row="2" column="1" flags="1" font="%9"><Mark type="1" mark="IR1Analyze1Name" ir_id="0" ana_id="0" ana_id_minus="-1"/><Mark type="0"> </Mark><Mark type="2" mark="IR1Analyze1MaxTemperature" ir_id="0" ana_id="0" ana_id_minus="-1"/></Item>
   <Item row="3" column="0" flags="1" font=""><Text>%5</Text></Item>
   <Item row="3" column="1" flags="1" font="%9"><Mark type="34" mark="IR1PresetText" ir_id="0" ana_id="-1" ana_id_minus="-1"/></Item>
  </Cells>
 </ComTable>
 <ComMark version="1" page="0" x="20" y="270" width="600" height="30" font="%9">
  <Mark type="0">%6</Mark><Mark type="6" mark="IR1RecordingDate" ir_id="0" ana_id="-1" ana_id_minus="-1"/>
  <Mark type="0">%7</Mark><Mark type="14" mark="IR1FullscreenMaxTemperature" ir_id="0" ana_id="-1" ana_id_minus="-1"/>
 </ComMark>
 <ComMark version="1" page="0" x="20" y="310" width="600" height="120" font="%9">
  <Mark type="0">%8</Mark><Mark type="33" mark="IR1DesMark" ir_id="0" ana_id="-1" ana_id_minus="-1"/>
 </ComMark>
 <ComPic version="1" page="0" x="20" y="440" width="320" height="240" file="1" ir="1" mark="IRPicture1"/>
</ReportCom>
</Report>)";
    const QString filled = xml.arg(texts.heading, texts.labels[0], texts.labels[1], texts.labels[2], texts.labels[3], texts.date,
                                   texts.max, texts.description, texts.value_font)
                             .arg(texts.heading_font);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(filled.toUtf8()) > 0 ? path : QString();
}

// The same page made in the designer and saved as a template: its values
// are bookmarks in fixed boxes and in table rows of fixed height.
bool write_designer_template(const QString& path, const PageTexts& texts)
{
    QuietOwner owner;
    ReportData data(&owner);
    data.set_page_size(600, 800);
    data.clear_all();
    data.add_page();
    auto pictures = std::make_shared<FakePictureData>();
    data.set_picture_factory([pictures] { return std::make_unique<FakeReportPicture>(pictures); });
    auto word = std::make_unique<ReportWord>();
    word->set_dpi(96);
    data.set_word_writer(std::move(word));
    auto* heading = static_cast<ReportComText*>(data.add_com(0, ReportComBase::kTypeText, 20, 10, 560, 30));
    heading->set_text(texts.heading);
    QFont font;
    if (font.fromString(texts.heading_font)) heading->set_font(font);
    auto* table = static_cast<ReportComTable*>(data.add_com(0, ReportComBase::kTypeTable, 20, 50, 560, 300));
    if (heading == nullptr || table == nullptr || !table->reset_grid(4, 2)) return false;
    const int heights[4] = {120, 50, 50, 80};
    for (int row = 0; row < 4; ++row) table->set_row_height(row, heights[row]);
    table->set_column_width(0, 140);
    table->set_column_width(1, 420);
    const QStringList marks = {"{IR1DocumentTitle}", "{IR1DeviceName}",
                               "{IR1Analyze1Name} {IR1Analyze1MaxTemperature}", "{IR1PresetText}"};
    for (int row = 0; row < 4; ++row) {
        if (!table->set_cell_mark(row, 0, texts.labels[row]) || !table->set_cell_mark(row, 1, marks[row]) ||
            !table->set_cell_font(row, 1, texts.value_font, table->cell(row, 1)->flags)) {
            return false;
        }
    }
    auto* date = static_cast<ReportComMark*>(data.add_com(0, ReportComBase::kTypeMark, 20, 360, 560, 30));
    auto* description = static_cast<ReportComMark*>(data.add_com(0, ReportComBase::kTypeMark, 20, 400, 560, 120));
    if (date == nullptr || description == nullptr) return false;
    if (font.fromString(texts.value_font)) {
        date->set_font(font);
        description->set_font(font);
    }
    date->update_mark_text(texts.date + "{IR1RecordingDate}" + texts.max + "{IR1FullscreenMaxTemperature}");
    description->update_mark_text(texts.description + "{IR1DesMark}");
    // A mark takes the size of its text; the user sizes it for its values.
    return date->set_width(560) && date->set_height(30) && description->set_width(560) && description->set_height(120) &&
           description->rect().width() == 560 && data.save_word(path, true);
}

struct Box {
    int page = 0;
    QRectF rect;  // points
};

// The drawings of the document page by page (pages split at page breaks).
std::vector<Box> boxes_of(const QDomDocument& body)
{
    std::vector<Box> boxes;
    int page = 0;
    const QDomElement root = elements(body, kW, QStringLiteral("body"))[0];
    for (QDomElement block = root.firstChildElement(); !block.isNull(); block = block.nextSiblingElement()) {
        for (const QDomElement& br : elements(block, kW, QStringLiteral("br"))) {
            page += br.attributeNS(kW, QStringLiteral("type")) == QLatin1String("page");
        }
        for (const QDomElement& anchor : elements(block, kWp, QStringLiteral("anchor"))) {
            const QDomElement extent = child(anchor, "extent");
            const double x = child(child(anchor, "positionH"), "posOffset").text().toDouble() / 12700.0;
            const double y = child(child(anchor, "positionV"), "posOffset").text().toDouble() / 12700.0;
            boxes.push_back({page, QRectF(x, y, extent.attribute("cx").toDouble() / 12700.0,
                                          extent.attribute("cy").toDouble() / 12700.0)});
        }
    }
    return boxes;
}

bool overlap(const QRectF& a, const QRectF& b, double share)
{
    const QRectF common = a.intersected(b);
    return common.width() > share * std::min(a.width(), b.width()) &&
           common.height() > share * std::min(a.height(), b.height());
}

// A layout whose places are one line high, each holding one long value: a
// text, a table cell of a literal and one of a data mark, and a data mark.
QString write_tight_layout(const QString& path)
{
    const QString xml = R"(<Report version="1">
<Printer width="700" height="1000" scale="1" dpi="96" page="1"/>
<ReportCom count="3">
 <ComText version="1" page="0" x="20" y="10" width="600" height="20" flags="1" font="">%1</ComText>
 <ComTable version="1" page="0" x="20" y="50" width="600" height="20" rows="1" columns="2">
  <Width><Item column="0" width="200"/><Item column="1" width="400"/></Width>
  <Height><Item row="0" height="20"/></Height>
  <Cells>
   <Item row="0" column="0" flags="1" font=""><Text>%1</Text></Item>
   <Item row="0" column="1" flags="1" font=""><Mark type="5" mark="IR1DocumentTitle" ir_id="0" ana_id="-1" ana_id_minus="-1"/></Item>
  </Cells>
 </ComTable>
 <ComMark version="1" page="0" x="20" y="90" width="600" height="20" font="">
  <Mark type="0">Description: </Mark><Mark type="33" mark="IR1DesMark" ir_id="0" ana_id="-1" ana_id_minus="-1"/>
 </ComMark>
</ReportCom>
</Report>)";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(xml.arg(kDescription).toUtf8()) > 0 ? path : QString();
}

QString squeezed(QString text)
{
    text.remove(QRegularExpression("\\s"));
    return text;
}

}  // namespace

class ReportLongValuesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_name = kParts.join('-') + ".jpg";
        QCOMPARE(m_name.size(), 240);
        QCOMPARE(kAlias.size(), 60);
        m_picture = m_dir.filePath(m_name);
        QVERIFY(make_long_picture(m_picture, kEnglish));
        m_cyrillic_name = kCyrillic.parts.join('-') + ".jpg";
        QCOMPARE(m_cyrillic_name.toUtf8().size(), 213);
        QCOMPARE(kCyrillic.alias.toUtf8().size(), 55);
        QVERIFY(make_long_picture(m_dir.filePath(m_cyrillic_name), kCyrillic));
        QVERIFY(!write_layout(m_dir.filePath("layout.xml"), kEnglishPage).isEmpty());
        QVERIFY(write_designer_template(m_dir.filePath("designer.dot"), kEnglishPage));
        QVERIFY(!write_layout(m_dir.filePath("cyrillic-layout.xml"), kRussianPage).isEmpty());
        QVERIFY(write_designer_template(m_dir.filePath("cyrillic-designer.dot"), kRussianPage));
        QVERIFY(!write_tight_layout(m_dir.filePath("tight.xml")).isEmpty());
        // The job's lines are checked as an English user reads them.
        Q_INIT_RESOURCE(pyravue_language);
        QVERIFY(HTranslator::instance()->load(QStringLiteral("language/PyravueEN.qm")));
        QCoreApplication::installTranslator(HTranslator::instance());
    }
    void cleanupTestCase() { HTranslator::destroy(); }

    // One line with the count, in each language's plural.
    void the_shortened_count_reads_in_each_plural()
    {
        const struct {
            const char* language;
            int count;
            const char* start;
        } cases[] = {
            {"EN", 1, "1 value was too long"}, {"EN", 3, "3 values were too long"},
            {"RU", 1, "1 значение не"},       {"RU", 3, "3 значения не"},
            {"RU", 5, "5 значений не"},       {"HU", 3, "3 érték"},
        };
        for (const auto& c : cases) {
            QVERIFY(HTranslator::instance()->load(QString("language/Pyravue%1.qm").arg(c.language)));
            QVERIFY2(report_cut_note(c.count).startsWith(QString::fromUtf8(c.start)), qPrintable(report_cut_note(c.count)));
        }
        QVERIFY(report_cut_note(0).isEmpty());
        QVERIFY(HTranslator::instance()->load(QStringLiteral("language/PyravueEN.qm")));
    }

    // Every road that writes a report from the tight layout: the batch job
    // through the layout and through the designer's template of it, and the
    // designer's own document. Each place holds its value cut with "…",
    // the job's line counts every cut, and nothing is printed over anything.
    void every_road_counts_the_values_it_shortens_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("batch layout") << "layout";
        QTest::newRow("batch designer template") << "template";
        QTest::newRow("designer document") << "designer";
    }
    void every_road_counts_the_values_it_shortens()
    {
        QFETCH(QString, road);
        QTemporaryDir out;
        const QString report = out.filePath("report-long-tight-" + road + ".doc");
        QString note;
        int cut_before = 0;
        QuietOwner owner;
        ReportData data(&owner);
        data.set_page_size(700, 1000);
        auto word = std::make_unique<ReportWord>();
        word->set_dpi(96);
        data.set_word_writer(std::move(word));
        QVERIFY(data.open_layout(m_dir.filePath("tight.xml")));
        if (road == "designer") {
            QVERIFY(data.save_word(report, false));
            note = report_cut_note(data.cut_values());
        } else {
            QString custom = m_dir.filePath("tight.xml");
            if (road == "template") {
                // The template's literals are cut, and counted, when the designer saves it.
                custom = out.filePath("tight.dot");
                QVERIFY(data.save_word(custom, true));
                cut_before = data.cut_values();
            }
            ThreadPrintReport worker;
            Collector collector(worker);
            const QJsonArray records{batch_pictures::record_of(m_picture, m_name)};
            QCOMPARE(print(worker, collector, report, records, settings_for(custom)), int(ThreadPrintReport::kPrinted));
            const QStringList notes = collector.info.filter("shortened");
            QVERIFY2(notes.size() == 1, qPrintable(collector.info.join('\n')));
            note = notes[0];
        }
        const QDomDocument body = dom_of(read_parts(report).value("word/document.xml"));
        const QString text = text_of(body);
        const int cuts = text.count(kEllipsis);
        // The designer has no picture for its marks: its cells and text hold the literal.
        QVERIFY2(cuts >= (road == "designer" ? 2 : 4), qPrintable(text));
        QCOMPARE(note, report_cut_note(cuts - cut_before));
        QVERIFY(text.contains("Description: "));
        QVERIFY(!text.contains(kDescription));

        const std::vector<Box> boxes = boxes_of(body);
        for (const QDomElement& size : elements(body, kW, "sz")) {
            QVERIFY2(size.attributeNS(kW, "val").toInt() >= 16, "a value set smaller than 8 points");
        }
        if (!rendered_pages_clear(report, out.path(), "tight-" + road, boxes, 1, {"Description:"})) {
            if (!QTest::currentTestFailed()) QSKIP("soffice and pdftotext are not installed");
        }
    }

    void every_value_whole_and_nothing_over_another_data() { report_rows(QString()); }
    void every_value_whole_and_nothing_over_another()
    {
        QFETCH(QString, kind);
        QFETCH(QString, custom);
        check_report(kind, custom, m_name, kEnglish);
    }

    // The Russian site's reports, in a function of their own: QtTest's time
    // limit holds for all the rows of one function.
    void russian_site_values_whole_and_nothing_over_another_data() { report_rows("cyrillic-"); }
    void russian_site_values_whole_and_nothing_over_another()
    {
        QFETCH(QString, kind);
        QFETCH(QString, custom);
        check_report(kind, custom, m_cyrillic_name, kCyrillic);
    }

    // Past the smallest readable type a value is cut with an ellipsis, said
    // in the job's log, and still nothing is printed over anything else.
    void a_value_too_long_for_any_type_is_cut_and_said()
    {
        QTemporaryDir out;
        QString layout;
        {
            QFile in(m_dir.filePath("layout.xml"));
            QVERIFY(in.open(QIODevice::ReadOnly));
            // The description's box one line of the smallest type high.
            layout = QString::fromUtf8(in.readAll()).replace(R"(y="310" width="600" height="120")", R"(y="310" width="600" height="16")");
        }
        const QString path = out.filePath("tight.xml");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(layout.toUtf8()) > 0);
        file.close();
        ThreadPrintReport worker;
        Collector collector(worker);
        const QString report = out.filePath("tight.doc");
        const QJsonArray records{batch_pictures::record_of(m_picture, m_name)};
        QCOMPARE(print(worker, collector, report, records, settings_for(path)), int(ThreadPrintReport::kPrinted));
        QVERIFY2(collector.info.filter(report_cut_note(1)).size() == 1, qPrintable(collector.info.join('\n')));
        const QString text = text_of(dom_of(read_parts(report).value("word/document.xml")));
        QVERIFY(text.contains("Description: Hot spot"));
        QVERIFY(text.contains(kEllipsis));
        QVERIFY(!text.contains(kDescription));
        // The other values are whole still.
        QVERIFY(text.contains(kParts.join(QString())));
    }

private:
    // The rows of a check: the built-in template, the layout and the
    // designer's template, whose files start with prefix.
    static void report_rows(const QString& prefix)
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("custom");
        QTest::newRow("template") << prefix + "template" << QString();
        QTest::newRow("layout") << prefix + "layout" << prefix + "layout.xml";
        QTest::newRow("designer") << prefix + "designer" << prefix + "designer.dot";
    }

    // Prints the picture name with the values it carries through custom
    // (the built-in template when empty) and checks the document and its pages.
    void check_report(const QString& kind, const QString& custom, const QString& name, const LongValues& long_values)
    {
        const bool flowing = custom.isEmpty();
        QTemporaryDir out;
        const QString report = out.filePath("report-long-" + kind + ".doc");
        ThreadPrintReport worker;
        Collector collector(worker);
        const QJsonArray records{batch_pictures::record_of(m_dir.filePath(name), name)};
        QCOMPARE(print(worker, collector, report, records, settings_for(custom.isEmpty() ? QString() : m_dir.filePath(custom))),
                 int(ThreadPrintReport::kPrinted));
        QVERIFY2(!collector.info.join('\n').contains("shortened"), qPrintable(collector.info.join('\n')));

        // Every value whole in the document, none cut.
        const QDomDocument body = dom_of(read_parts(report).value("word/document.xml"));
        const QString text = text_of(body);
        const QStringList values = QStringList{long_values.parts.join(QString()), long_values.parts[3], long_values.alias,
                                               long_values.description} +
                                   long_values.presets;
        for (const QString& value : values) QVERIFY2(text.contains(value), qPrintable(value));
        QVERIFY(!text.contains(kEllipsis));

        const std::vector<Box> boxes = boxes_of(body);
        if (flowing) {
            // The built-in template flows: no table sits in a box.
            QCOMPARE(int(elements(body, kWp, "anchor").size()), 0);
            QVERIFY(elements(body, kW, "tbl").size() >= 3);
        } else {
            // Boxes keep their places: tables keep their row heights, and no
            // two boxes of a page meet.
            for (const QDomElement& height : elements(body, kW, "trHeight")) {
                QCOMPARE(height.attributeNS(kW, "hRule"), QString("exact"));
            }
            for (size_t a = 0; a < boxes.size(); ++a) {
                for (size_t b = a + 1; b < boxes.size(); ++b) {
                    QVERIFY2(boxes[a].page != boxes[b].page || !overlap(boxes[a].rect, boxes[b].rect, 0.0),
                             qPrintable(QString("boxes %1 and %2 meet").arg(a).arg(b)));
                }
            }
        }

        if (!rendered_pages_clear(report, out.path(), kind, boxes, flowing ? 0 : 1, values)) {
            if (!QTest::currentTestFailed()) QSKIP("soffice and pdftotext are not installed");
        }
    }

    // Renders the document: every value on its pages, no word printed over
    // another, every word inside a box (or, with no boxes, between the
    // template's page margins); pages 0 for any number. False when it could
    // not be rendered or a check failed. The pages go to
    // build/screens/report-long-<kind>-<page>.png.
    static bool rendered_pages_clear(const QString& report, const QString& folder, const QString& kind,
                                     const std::vector<Box>& boxes, int page_count, const QStringList& values)
    {
        bool ok = false;
        [&] {
            QString pdf;
            if (!to_pdf(report, folder, pdf)) {
                QVERIFY2(!can_render(), "soffice could not render the report");
                return;
            }
            std::vector<PdfWord> words;
            QList<QSizeF> pages;
            QVERIFY(pdf_words(pdf, words, pages));
            if (!pdf_images(pdf, roadtest::RoadWindow::screens_dir() + "/report-long-" + kind)) {
                qInfo("pdftoppm is not installed: no page images");
            }
            if (page_count > 0) QCOMPARE(pages.size(), page_count);
            QList<QByteArray> raw;
            QVERIFY(pdf_text(pdf, raw, {"-raw"}));
            const QString rendered = squeezed(QString::fromUtf8(raw.join()));
            for (const QString& value : values) QVERIFY2(rendered.contains(squeezed(value)), qPrintable(value));
            for (size_t a = 0; a < words.size(); ++a) {
                const PdfWord& w = words[a];
                for (size_t b = a + 1; b < words.size(); ++b) {
                    QVERIFY2(w.page != words[b].page || !overlap(w.box, words[b].box, 0.3),
                             qPrintable(QString("\"%1\" and \"%2\" overlap on page %3").arg(w.text, words[b].text).arg(w.page + 1)));
                }
                bool inside = false;
                if (boxes.empty()) {
                    inside = QRectF(88, 70, 419, pages[w.page].height() - 140).contains(w.box);
                } else {
                    for (const Box& box : boxes) inside = inside || (box.page == w.page && box.rect.adjusted(-1.5, -1.5, 1.5, 1.5).contains(w.box));
                }
                QVERIFY2(inside, qPrintable(QString("\"%1\" lies outside its place on page %2").arg(w.text).arg(w.page + 1)));
            }
            ok = true;
        }();
        return ok;
    }

    QTemporaryDir m_dir;
    QString m_name;
    QString m_picture;
    QString m_cyrillic_name;
};

QTEST_MAIN(ReportLongValuesTest)
#include "report_long_values_test.moc"
