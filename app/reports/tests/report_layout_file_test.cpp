// The XML layout file: every component kind saved and loaded field by field,
// scaling to another page size, damaged files refused with the open layout
// kept, skipped elements, logos in the user's data folder, saves that fail.
#include "hostile_layouts.h"
#include "fake_report_picture.h"
#include "message_guard.h"
#include "reports/report_com_image.h"
#include "reports/report_com_mark.h"
#include "reports/report_com_table.h"
#include "reports/report_com_text.h"
#include "reports/report_data.h"
#include "reports/report_settings.h"
#include "reports/report_xml.h"
#include "shell/program_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Installs a picture factory on the document, so every picture it makes afterwards is a
// FakeReportPicture rather than one that reads real image files.
void use_fakes(ReportData& data)
{
    // Each call of the factory makes a new FakePictureData, so two pictures never share the same
    // fake data object.
    data.set_picture_factory([] { return std::make_unique<FakeReportPicture>(std::make_shared<FakePictureData>()); });
}

// A layout of an A4 page (748 x 1058) holding these components.
QString a4_layout(int count, const QString& components)
{
    // %1 fills the count attribute and %2 the component elements. The count is whatever the caller
    // passes and is not checked here against the elements given.
    return QString("<?xml version = '1.0' encoding='UTF-8'?>\n<Report version=\"1\">\n"
                   "<Printer width=\"748\" height=\"1058\" scale=\"1\" dpi=\"96\" page=\"1\"/>\n"
                   "<ReportCom count=\"%1\">\n%2</ReportCom>\n</Report>\n")
        .arg(count)
        .arg(components);
}

// One empty page; pictures are the program's own.
void blank_page(ReportData& data, int width, int height)
{
    // The page size is set first, then the document is cleared, then one page is added. This
    // leaves a document with exactly one page, which the tests that count pages after an open
    // expect.
    data.set_page_size(width, height);
    data.clear_all();
    data.add_page();
}

// Like blank_page, but pictures come from the fake factory. Tests that need the real sample
// pictures call blank_page instead, or repeat its steps themselves.
void one_page(ReportData& data, int width, int height)
{
    blank_page(data, width, height);
    use_fakes(data);
}

template <class T>
T* add(ReportData& data, int type, const QRect& rect)
{
    // Adds the component to page 0. The static_cast assumes that type names a component of class
    // T, so callers must pair each kType constant with its matching class.
    return static_cast<T*>(data.add_com(0, type, rect.x(), rect.y(), rect.width(), rect.height()));
}

QByteArray read_all(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array. A missing file therefore compares
    // equal to an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write_all(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Succeeds only when the file opens and every byte is written. For QFile, WriteOnly truncates
    // an existing file, so old content never survives past the new bytes.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes the layout text to path and opens it.
bool open_written(ReportData& data, const QString& path, const QString& layout)
{
    // Thanks to short-circuiting, open_layout is not called at all when the write fails.
    return write_all(path, layout.toUtf8()) && data.open_layout(path);
}

// Every component of a document as text, field by field, in list order.
QStringList describe(const ReportData& data)
{
    // Each line starts with the type, page and rectangle, for example "4 p0 10,20 300x60",
    // followed by the fields of that component's class. Comparing two such lists compares two
    // documents field by field.
    QStringList lines;
    for (ReportComBase* com : data.coms()) {
        const QRect& r = com->rect();
        QString line = QString("%1 p%2 %3,%4 %5x%6").arg(com->type()).arg(com->page()).arg(r.x()).arg(r.y())
                           .arg(r.width()).arg(r.height());
        // The qobject_cast chain picks at most one branch per component. A component of any other
        // class is described by its geometry alone.
        if (auto* text = qobject_cast<ReportComText*>(com)) {
            line += QString(" text[%1] flags %2 font %3").arg(text->text()).arg(text->flags()).arg(text->font().toString());
        } else if (auto* mark = qobject_cast<ReportComMark*>(com)) {
            // The two-string arg fills %1 and %2 together, so the mark text cannot be substituted
            // a second time by the later arg calls.
            line += QString(" mark[%1] show[%2] entries %3 font %4").arg(mark->mark_text(), mark->show_text())
                        .arg(mark->entries().size()).arg(mark->font().toString());
        } else if (auto* table = qobject_cast<ReportComTable*>(com)) {
            // Column widths come first, then row heights, then the cells row by row. A change in
            // any single width, height or cell changes the line.
            line += QString(" grid %1x%2").arg(table->rows()).arg(table->columns());
            for (int j = 0; j < table->columns(); ++j) line += QString(" w%1").arg(table->column_width(j));
            for (int i = 0; i < table->rows(); ++i) line += QString(" h%1").arg(table->row_height(i));
            for (int i = 0; i < table->rows(); ++i) {
                for (int j = 0; j < table->columns(); ++j) {
                    const ReportCell* cell = table->cell(i, j);
                    // Four fields per cell: the mark text, the shown text, the flags and the font
                    // string.
                    line += QString(" [%1|%2|%3|%4]").arg(cell->mark_text, cell->text).arg(cell->flags)
                                .arg(cell->font.toString());
                }
            }
        } else if (auto* picture = qobject_cast<ReportComImage*>(com)) {
            // is_loaded() goes through the integer overload of arg, so it prints as 1 or 0.
            // every_kind_round_trips relies on exactly this when it edits "loaded 1".
            line += QString(" %1 ir %2 vi %3 loaded %4").arg(picture->label()).arg(picture->ir_number())
                        .arg(picture->vi_number()).arg(picture->is_loaded());
        }
        lines << line;
    }
    return lines;
}

// A layout with every component kind and the awkward contents of each.
void build_every_kind(ReportData& data, const QString& logo_path)
{
    // The text mixes CJK characters, XML special characters, quotes and a newline. Saving must
    // escape all of them and loading must restore them exactly.
    auto* text = add<ReportComText>(data, ReportComBase::kTypeText, QRect(10, 20, 300, 60));
    text->set_text(QString::fromUtf8("报告 <&> \"quoted\"\nsecond line"));
    text->set_flags(report_font::kFlagsCentre);
    QFont font = text->font();
    font.setBold(true);
    font.setPointSize(14);
    text->set_font(font);
    auto* mark = add<ReportComMark>(data, ReportComBase::kTypeMark, QRect(10, 100, 10, 10));
    // A leading space, two placeholders with nothing between them, and trailing literal text.
    // These test how the mark is split into entries and joined back.
    mark->update_mark_text(" {IR1DeviceType}{IR1Analyze2Minus1MaxTemperature} end");
    auto* plain = add<ReportComMark>(data, ReportComBase::kTypeMark, QRect(10, 150, 10, 10));
    // A mark with no placeholder at all.
    plain->update_mark_text("plain mark");
    auto* table = add<ReportComTable>(data, ReportComBase::kTypeTable, QRect(10, 200, 300, 100));
    // Only some columns, rows, cells and fonts are changed. This way the saved file must tell the
    // defaults apart from the set values. Cell (2, 1) needs the table to have at least three rows
    // and two columns.
    table->set_column_width(0, 120);
    table->set_row_height(1, 40);
    table->set_cell_mark(0, 0, "Max {IR1FullscreenMaxTemperature}");
    table->set_cell_mark(2, 1, QString::fromUtf8("温度"));
    table->set_cell_font(1, 1, QFont("DejaVu Serif", 9).toString(), report_font::kFlagsRight);
    auto* ir = add<ReportComImage>(data, ReportComBase::kTypePicture, QRect(320, 20, 206, 156));
    ir->set_ir_number(0);
    // These paths are handed to the fake factory. The second picture gets no IR number, so it is
    // the one whose load state changes after the round trip.
    ir->open_file("/pictures/first.jpg");
    auto* second = add<ReportComImage>(data, ReportComBase::kTypePicture, QRect(320, 200, 206, 156));
    second->open_file("/pictures/second.jpg");
    // The logo is the only picture read from a real file. It must come back from the layout's own
    // bytes, not from this path.
    auto* logo = add<ReportComImage>(data, ReportComBase::kTypePicture, QRect(320, 400, 106, 56));
    logo->open_file(logo_path);
    logo->set_logo(true);
    // Marks show values taken from the pictures. Refreshing here makes the saved document's show
    // texts comparable with those of the reloaded one.
    data.refresh_all_marks();
}

// %1 and %2 are the page width and height. Of the nine elements, open_layout keeps five: the first
// ComText, the ComMark (which has no page attribute), the ComTable and both ComPics. The version 2
// text, the unversioned text, the text on page 1 and the ComVideo are all dropped. The table
// carries a width element with no column, a cell with no column and a cell outside its 3 by 2
// grid. The last picture has out-of-range geometry.
const char* const kSmallLayout =
    "<?xml version = '1.0' encoding='UTF-8'?>\n"
    "<Report version=\"1\">\n"
    "    <Printer width=\"%1\" height=\"%2\" scale=\"1\" dpi=\"96\" page=\"1\"/>\n"
    "    <ReportCom count=\"9\">\n"
    "        <ComText version=\"1\" type=\"4\" page=\"0\" x=\"10\" y=\"20\" width=\"100\" height=\"50\" font=\"\" flags=\"4097\"><Text>kept</Text></ComText>\n"
    "        <ComText version=\"2\" type=\"4\" page=\"0\" x=\"10\" y=\"20\" width=\"100\" height=\"50\"><Text>newer version</Text></ComText>\n"
    "        <ComText type=\"4\" page=\"0\" x=\"10\" y=\"20\" width=\"100\" height=\"50\"><Text>no version</Text></ComText>\n"
    "        <ComText version=\"1\" type=\"4\" page=\"1\" x=\"10\" y=\"20\" width=\"100\" height=\"50\"><Text>page 1</Text></ComText>\n"
    "        <ComVideo version=\"1\" type=\"5\" page=\"0\"/>\n"
    "        <ComMark version=\"1\" type=\"3\" x=\"5\" y=\"5\" width=\"1\" height=\"1\" font=\"\"><Mark type=\"0\">Lit </Mark><Mark type=\"1\" mark=\"IR1DeviceType\"/><Mark type=\"0\"> </Mark></ComMark>\n"
    "        <ComTable version=\"1\" type=\"2\" page=\"0\" x=\"100\" y=\"300\" width=\"200\" height=\"81\" rows=\"3\" columns=\"2\">"
    "<Width><Width column=\"0\" width=\"60\"/><Width width=\"70\"/></Width><Height><Height row=\"2\" height=\"10\"/></Height>"
    "<Cells><Cell row=\"0\" column=\"1\" flags=\"4100\"><Text>cell</Text></Cell><Cell row=\"1\"><Text>no column</Text></Cell>"
    "<Cell row=\"9\" column=\"9\"><Text>outside</Text></Cell></Cells></ComTable>\n"
    "        <ComPic version=\"1\" type=\"1\" page=\"0\" x=\"100\" y=\"500\" width=\"106\" height=\"86\" file=\"1\" ir=\"0\" mark=\"VIPicture3\" imagebase64=\"\"/>\n"
    "        <ComPic version=\"1\" type=\"1\" page=\"0\" x=\"999999999\" y=\"-50\" width=\"2147483647\" height=\"-5\" file=\"0\" ir=\"1\" mark=\"\" imagebase64=\"\"/>\n"
    "    </ReportCom>\n"
    "</Report>\n";

}  // namespace

// Each private slot is one test. cleanup runs after every one of them and after each data row, and
// the temporary folder is shared by all of them.
class ReportLayoutFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode makes QStandardPaths point at test folders. Logos and settings written during
        // the run then stay out of the user's real data folder.
        QStandardPaths::setTestModeEnabled(true);
        m_guard.install();
        QVERIFY(m_dir.isValid());
    }
    // Checks the message guard after every test function, in step with the expect calls the tests
    // make just before a warning should appear.
    void cleanup() { m_guard.verify(); }

    void every_kind_round_trips();
    void written_form();
    void elements_are_read_as_the_format_says();
    void scaled_to_another_page();
    void no_component_wider_than_its_page();
    // Qt Test pairs a function named with _data with the test of the same name. Each row added
    // here runs damaged_files_keep_the_open_layout once.
    void damaged_files_keep_the_open_layout_data();
    void damaged_files_keep_the_open_layout();
    void logos_shown_from_memory();
    void failed_saves_report_failure();
    void sample_pictures_round_trip();
    void opened_and_saved_layout_is_unchanged();
    void marks_keep_the_printable_margin();

private:
    roadtest::MessageGuard m_guard;
    // One folder is used for the whole run and removed when the test object is destroyed. Tests
    // reuse file names inside it, such as logo.png and damaged.xml.
    QTemporaryDir m_dir;
};

void ReportLayoutFileTest::every_kind_round_trips()
{
    const QString logo_path = m_dir.filePath("logo.png");
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(logo_path));
    ReportData saved(nullptr);
    one_page(saved, 600, 800);
    build_every_kind(saved, logo_path);
    const QString path = m_dir.filePath("every.xml");
    // The saved document and the loaded one start out the same way. Any difference between them
    // therefore comes from the file itself.
    QVERIFY(saved.save_layout(path));

    ReportData loaded(nullptr);
    one_page(loaded, 600, 800);
    QVERIFY(loaded.open_layout(path));
    QCOMPARE(loaded.pages().size(), 1);
    // Both lists are in component order: text, mark, plain mark, table, IR picture, second
    // picture, logo. That makes index 5 the second picture.
    QStringList expected = describe(saved);
    QStringList got = describe(loaded);
    QCOMPARE(got.size(), expected.size());
    // The second picture was a file of its own; a layout keeps only its
    // number, and IR picture 1 is the sample beside the program.
    expected[5].replace("loaded 1", "loaded 0");
    for (int i = 0; i < expected.size(); ++i) QCOMPARE(got.at(i), expected.at(i));
    // The logo was added last, so it is the last component loaded.
    auto* reloaded_logo = qobject_cast<ReportComImage*>(loaded.coms().last());
    QVERIFY(reloaded_logo->is_logo());
    // The image is rebuilt from the bytes the picture holds in memory. This shows that the pixels
    // travelled inside the layout itself.
    const QImage copy = QImage::fromData(reloaded_logo->file_bytes());
    QCOMPARE(copy.size(), QSize(40, 20));
    QCOMPARE(copy.pixelColor(5, 5), QColor(Qt::red));
}

void ReportLayoutFileTest::written_form()
{
    ReportData data(nullptr);
    one_page(data, 600, 800);
    // With zoom 1 the Printer element must carry scale="1", as checked below.
    data.set_zoom(1.0f);
    const QString path = m_dir.filePath("empty.xml");
    QVERIFY(data.save_layout(path));
    const QString text = QString::fromUtf8(read_all(path));
    // The header must match exactly, including the spaces around '=' and the four-space indent
    // before Printer.
    QVERIFY(text.startsWith("<?xml version = '1.0' encoding='UTF-8'?>\n<Report version=\"1\">\n    <Printer "));
    QVERIFY(text.contains("scale=\"1\""));
    // An empty component list is written as a self-closing element.
    QVERIFY(text.contains("<ReportCom count=\"0\"/>"));
    auto* mark = add<ReportComMark>(data, ReportComBase::kTypeMark, QRect(5, 5, 1, 1));
    // Worked example: "a" becomes a literal entry of type 0. IR2 is written as ir_id 1 and
    // Analyze3 as ana_id 2, so these one-based numbers are stored zero-based. With no Minus part,
    // ana_id_minus is -1.
    mark->update_mark_text("a{IR2Analyze3MaxTemperature}");
    QVERIFY(data.save_layout(path));
    const QString marked = QString::fromUtf8(read_all(path));
    QVERIFY(marked.contains("<Mark type=\"0\">a</Mark>"));
    QVERIFY(marked.contains("mark=\"IR2Analyze3MaxTemperature\""));
    QVERIFY(marked.contains("ir_id=\"1\""));
    QVERIFY(marked.contains("ana_id=\"2\""));
    QVERIFY(marked.contains("ana_id_minus=\"-1\""));
}

void ReportLayoutFileTest::elements_are_read_as_the_format_says()
{
    const QString path = m_dir.filePath("small.xml");
    QVERIFY(write_all(path, QString(kSmallLayout).arg(600).arg(800).toUtf8()));
    ReportData data(nullptr);
    one_page(data, 600, 800);
    QVERIFY(data.open_layout(path));
    // Five of the nine elements survive. The indexes below follow the file order of the kept
    // elements.
    QCOMPARE(data.coms().size(), 5);
    auto* text = qobject_cast<ReportComText*>(data.coms().at(0));
    QCOMPARE(text->text(), QString("kept"));
    auto* mark = qobject_cast<ReportComMark*>(data.coms().at(1));
    // The mark text is rebuilt from its three entries, with the placeholder put back in braces.
    QCOMPARE(mark->mark_text(), QString("Lit {IR1DeviceType} "));
    QCOMPARE(mark->entries().size(), 3);
    auto* table = qobject_cast<ReportComTable*>(data.coms().at(2));
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->column_width(0), 60);
    // The width element without a column attribute is not applied to column 1.
    QCOMPARE(table->column_width(1), 100);
    QCOMPARE(table->row_height(2), 27);
    QCOMPARE(table->cell(0, 1)->text, QString("cell"));
    QCOMPARE(table->cell(0, 1)->flags, report_font::kFlagsCentre);
    // The cell with a row but no column is not placed in column 0. The cell at row 9, column 9
    // lies outside the grid and is not read.
    QVERIFY(table->cell(1, 0)->text.isEmpty());
    auto* picture = qobject_cast<ReportComImage*>(data.coms().at(3));
    // Worked example: mark VIPicture3 gives vi_number 2.
    QCOMPARE(picture->vi_number(), 2);
    QVERIFY(!picture->is_loaded());
    // Absurd geometry is clamped into the page and cut to the page's size.
    QCOMPARE(data.coms().at(4)->rect(), QRect(0, 0, 600, 1));
}

void ReportLayoutFileTest::no_component_wider_than_its_page()
{
    // A mark stored as wide as its whole value on one line, and one that
    // would reach past the page's right edge.
    const QString value = QString("Northern ridge substation, river valley, bay twelve east side ").repeated(8);
    const QString layout =
        a4_layout(2, QString("<ComMark version=\"1\" type=\"3\" page=\"0\" x=\"40\" y=\"40\" width=\"4623\" "
                             "height=\"40\" font=\"\"><Mark type=\"0\">%1</Mark></ComMark>\n"
                             "<ComText version=\"1\" type=\"4\" page=\"0\" x=\"700\" y=\"200\" width=\"300\" "
                             "height=\"50\" font=\"\" flags=\"4097\"><Text>near the edge</Text></ComText>\n")
                         .arg(value));
    ReportData data(nullptr);
    one_page(data, 748, 1058);
    // The stored mark is 4623 wide. The text starts at x 700 with width 300, reaching 1000, which
    // is past the page's right edge.
    QVERIFY(open_written(data, m_dir.filePath("wide.xml"), layout));
    QCOMPARE(data.coms().size(), 2);
    const QRect page(0, 0, 748, 1058);
    for (ReportComBase* com : data.coms()) {
        QVERIFY2(page.contains(com->rect()), qPrintable(QString("%1 %2 %3 %4").arg(com->rect().x()).arg(com->rect().y())
                                                          .arg(com->rect().width()).arg(com->rect().height())));
    }
    // The long value wraps: its mark is taller than one line.
    QVERIFY(data.coms().at(0)->rect().height() > 80);
    // Typed into a mark in the designer, the same.
    auto* typed = add<ReportComMark>(data, ReportComBase::kTypeMark, QRect(600, 10, 10, 10));
    // Placed at x 600, the mark must still end inside the page once it holds the long value.
    typed->set_plain_text(value);
    QVERIFY(page.contains(typed->rect()));
}

void ReportLayoutFileTest::scaled_to_another_page()
{
    const QString path = m_dir.filePath("scaled.xml");
    // The file's page is 300 by 400 and the document's is 600 by 800, so positions and sizes
    // double.
    QVERIFY(write_all(path, QString(kSmallLayout).arg(300).arg(400).toUtf8()));
    ReportData data(nullptr);
    one_page(data, 600, 800);
    QVERIFY(data.open_layout(path));
    // Worked example: the text at 10,20 with size 100x50 in the file becomes 20,40 with size
    // 200x100.
    QCOMPARE(data.coms().at(0)->rect(), QRect(20, 40, 200, 100));
    auto* table = qobject_cast<ReportComTable*>(data.coms().at(2));
    QCOMPARE(table->rect().topLeft(), QPoint(200, 600));
    // The table moves from 100,300 to 200,600, yet its first column width stays at the 60 stored
    // in the file.
    QCOMPARE(table->column_width(0), 60);
}

void ReportLayoutFileTest::damaged_files_keep_the_open_layout_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("warning");
    const QByteArray good = QString(kSmallLayout).arg(600).arg(800).toUtf8();
    // Truncation points run from an empty file, through cuts inside the header and the component
    // list, to a file missing only its last 12 bytes.
    for (int cut : {0, 1, 30, 60, 120, 400, good.size() / 2, good.size() - 12}) {
        // An empty warning means the row expects no particular message.
        QTest::newRow(qPrintable(QString("cut at %1").arg(cut))) << good.left(cut) << QString();
    }
    QTest::newRow("not xml") << QByteArray("\x89PNG\r\n\x1a\n binary") << QString();
    // These rows each damage one part of an otherwise good file: the root version, the Printer
    // element, the page size and the name of the component list.
    QTest::newRow("root version text") << QByteArray(good).replace("<Report version=\"1\"", "<Report version=\"one\"") << QString();
    QTest::newRow("root version 2") << QByteArray(good).replace("<Report version=\"1\"", "<Report version=\"2\"") << QString();
    QTest::newRow("no printer") << QByteArray(good).replace("<Printer ", "<Printing ") << QString();
    QTest::newRow("printer width text") << QByteArray(good).replace("width=\"600\"", "width=\"wide\"") << QString();
    QTest::newRow("printer height 0") << QByteArray(good).replace("height=\"800\"", "height=\"0\"") << QString();
    QTest::newRow("no component list") << QByteArray(good).replace("ReportCom ", "ReportComs ")
                                                          .replace("</ReportCom>", "</ReportComs>") << QString();
    // Each shared damaged layout brings along the warning it must produce.
    for (const hostile_layouts::Layout& layout : hostile_layouts::all()) {
        QTest::newRow(layout.name) << layout.bytes << layout.warning;
    }
    // 65 << 20 is 68,157,440 bytes of spaces.
    QTest::newRow("too large") << QByteArray(65 << 20, ' ') << QString("open_layout: file too large");
}

void ReportLayoutFileTest::damaged_files_keep_the_open_layout()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, warning);
    ReportData data(nullptr);
    one_page(data, 600, 800);
    // This component and the single page are the open layout that a failed open must leave exactly
    // as they were.
    auto* text = add<ReportComText>(data, ReportComBase::kTypeText, QRect(1, 2, 30, 40));
    text->set_text("open layout");
    const QStringList before = describe(data);
    const QString path = m_dir.filePath("damaged.xml");
    QVERIFY(write_all(path, bytes));
    // Only rows that name a warning register it with the guard, so each row checks just its own
    // message.
    if (!warning.isEmpty()) m_guard.expect(QRegularExpression(warning));
    QVERIFY(!data.open_layout(path));
    QCOMPARE(describe(data), before);
    QCOMPARE(data.pages().size(), 1);
    // A file that does not exist fails too, with its own message, and also leaves the document
    // unchanged.
    m_guard.expect(QRegularExpression("open_layout: cannot read"));
    QVERIFY(!data.open_layout(m_dir.filePath("missing.xml")));
    QCOMPARE(describe(data), before);
}

void ReportLayoutFileTest::logos_shown_from_memory()
{
    const QString logo_path = m_dir.filePath("logo2.png");
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QVERIFY(logo.save(logo_path));
    ReportData data(nullptr);
    one_page(data, 600, 800);
    auto* picture = add<ReportComImage>(data, ReportComBase::kTypePicture, QRect(0, 0, 50, 50));
    picture->open_file(logo_path);
    picture->set_logo(true);
    const QString path = m_dir.filePath("logo.xml");
    QVERIFY(data.save_layout(path));
    // The document opens over itself, so the logo must come back from the saved layout text.
    QVERIFY(data.open_layout(path));
    auto* loaded = qobject_cast<ReportComImage*>(data.coms().at(0));
    QVERIFY(loaded->is_logo() && loaded->is_loaded());
    // Shown from memory, with no file in the settings folder or beside the
    // program; the layout saved again keeps it.
    for (const QString& folder : {report_settings::config_folder(), QCoreApplication::applicationDirPath()}) {
        // The loaded logo's path lies neither in the settings folder nor beside the program, and
        // no file exists there.
        QVERIFY(!loaded->file_path().startsWith(folder));
    }
    QVERIFY(!QFile::exists(loaded->file_path()));
    const QString again = m_dir.filePath("again.xml");
    QVERIFY(data.save_layout(again));
    const QByteArray saved = read_all(again);
    // 13 is the length of imagebase64=" including its quote, so from marks the first character of
    // the encoded logo.
    const int from = saved.indexOf("imagebase64=\"") + 13;
    const QImage kept = decode_report_logo(QString::fromLatin1(saved.mid(from, saved.indexOf('"', from) - from)));
    // The decoded image may come in another format, so it is converted before its pixels are
    // compared.
    QCOMPARE(kept.convertToFormat(QImage::Format_RGB32), logo);
    // A logo that does not decode leaves the picture without a file.
    QByteArray bytes = read_all(path);
    const int at = bytes.indexOf("imagebase64=\"") + 13;
    // Putting four characters in front of the encoded data makes it undecodable while the XML
    // stays well formed.
    bytes.insert(at, "AAAA");
    QVERIFY(write_all(path, bytes));
    m_guard.expect(QRegularExpression("a logo that cannot be decoded is left out"));
    // The open still succeeds. Only that picture is left without its file.
    QVERIFY(data.open_layout(path));
    QVERIFY(!qobject_cast<ReportComImage*>(data.coms().at(0))->is_loaded());
}

void ReportLayoutFileTest::failed_saves_report_failure()
{
    ReportData data(nullptr);
    one_page(data, 600, 800);
    add<ReportComText>(data, ReportComBase::kTypeText, QRect(1, 2, 30, 40));
    // A regular file stands where a folder would have to be, so no file can be created beneath it.
    const QString blocker = m_dir.filePath("a-file");
    QVERIFY(write_all(blocker, "x"));
    m_guard.expect(QRegularExpression("save_layout: cannot write"));
    QVERIFY(!data.save_layout(blocker + "/layout.xml"));
    // A save over an existing layout replaces it whole, leaving no
    // temporary file beside it.
    const QString path = m_dir.filePath("replace.xml");
    QVERIFY(write_all(path, "old"));
    QVERIFY(data.save_layout(path));
    QVERIFY(read_all(path).startsWith("<?xml"));
    QDir dir(m_dir.path());
    // Any file named replace.xml. followed by more characters would be a leftover from writing the
    // layout.
    for (const QString& name : dir.entryList(QDir::Files)) QVERIFY2(!name.startsWith("replace.xml."), qPrintable(name));
    // A layout larger than any open takes (a large logo) is refused, and
    // the layout saved before stays.
    const QByteArray before = read_all(path);
    m_guard.expect(QRegularExpression("save_layout: the layout is larger than a layout may be"));
    // The bytes total kMaxLayoutBytes plus the old layout's length, one file more than the limit
    // allows. The write is refused before the old file is touched.
    QVERIFY(!ReportData::write_layout(path, before + QByteArray(int(ReportData::kMaxLayoutBytes), ' ')));
    QCOMPARE(read_all(path), before);
    ReportData reopened(nullptr);
    one_page(reopened, 600, 800);
    QVERIFY(reopened.open_layout(path));
}

void ReportLayoutFileTest::sample_pictures_round_trip()
{
    // The sample is looked up relative to the working directory. Without it the test is skipped,
    // not failed.
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    ReportData data(nullptr);
    // These are blank_page's steps without the fake factory, so the picture reads the real sample
    // file.
    data.set_page_size(600, 800);
    data.clear_all();
    data.add_page();
    auto* picture = add<ReportComImage>(data, ReportComBase::kTypePicture, QRect(10, 10, 326, 246));
    QVERIFY(picture->open_file(sample));
    QVERIFY(picture->is_ir());
    auto* mark = add<ReportComMark>(data, ReportComBase::kTypeMark, QRect(10, 300, 10, 10));
    // Here update_mark_text returns 0 for three placeholders joined by slashes, so the show text
    // splits into exactly three parts.
    QCOMPARE(mark->update_mark_text("{IR1FullscreenMaxTemperature}/{IR1Emissivity}/{IR1RecordingDate}"), 0);
    QVERIFY(mark->show_text().contains(QChar(0x2103)));
    const QStringList parts = mark->show_text().split('/');
    QCOMPARE(parts.size(), 3);
    QVERIFY(!parts.at(1).isEmpty());
    // The recording date is shown as four-digit year, month and day, separated by hyphens.
    QVERIFY(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(parts.at(2)).hasMatch());
    QImage page(600, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        picture->draw_com(&painter, false, false);
        mark->draw_com(&painter, false, false);
    }
    QDir().mkpath("../screens");
    page.save("../screens/reports_layout_file-sample.png");
    const QString path = m_dir.filePath("sample.xml");
    QVERIFY(data.save_layout(path));
    ReportData loaded(nullptr);
    loaded.set_page_size(600, 800);
    loaded.clear_all();
    loaded.add_page();
    QVERIFY(loaded.open_layout(path));
    auto* reloaded = qobject_cast<ReportComImage*>(loaded.coms().at(0));
    QCOMPARE(reloaded->ir_number(), 0);
    auto* reloaded_mark = qobject_cast<ReportComMark*>(loaded.coms().at(1));
    QCOMPARE(reloaded_mark->mark_text(), mark->mark_text());
    // Picture 1 of a loaded layout is the sample picture beside the program,
    // for IR and for visible light.
    QVERIFY(reloaded->is_loaded());
    QVERIFY(reloaded_mark->show_text().contains(QChar(0x2103)));
    const QString visible = m_dir.filePath("visible.xml");
    // Pointing the visible-light picture at picture 1 makes it load the sample too. In the small
    // layout that picture is the fourth component kept, index 3.
    QVERIFY(write_all(visible, QString(kSmallLayout).arg(600).arg(800).replace("VIPicture3", "VIPicture1").toUtf8()));
    QVERIFY(loaded.open_layout(visible));
    auto* vi = qobject_cast<ReportComImage*>(loaded.coms().at(3));
    QVERIFY(vi->is_loaded());
    QVERIFY(!vi->is_ir());
    QCOMPARE(vi->label(), QString("VI1"));
}

// The designer shows the sample picture in picture 1 and its values in the
// marks; neither resizes what the layout holds: a picture box of another
// shape than the sample, a mark sized for a long value, a plain mark.
void ReportLayoutFileTest::opened_and_saved_layout_is_unchanged()
{
    // The IR sample must exist beside the program, since the designer shows it in picture 1.
    if (!QFile::exists(report_settings::app_path() + program_files::kReportSampleIr)) {
        QSKIP("samples were not generated");
    }
    const QString layout = a4_layout(3, "<ComPic version=\"1\" type=\"1\" page=\"0\" x=\"40\" y=\"40\" width=\"427\" "
                                   "height=\"250\" file=\"0\" ir=\"1\" mark=\"IRPicture1\" imagebase64=\"\"/>\n"
                                   "<ComMark version=\"1\" type=\"3\" page=\"0\" x=\"2\" y=\"400\" width=\"746\" "
                                   "height=\"97\" font=\"\"><Mark type=\"0\">Max </Mark>"
                                   "<Mark type=\"1\" mark=\"IR1FullscreenMaxTemperature\"/></ComMark>\n"
                                   "<ComMark version=\"1\" type=\"3\" page=\"0\" x=\"300\" y=\"600\" width=\"200\" "
                                   "height=\"40\" font=\"\"><Mark type=\"0\">plain</Mark></ComMark>\n");
    ReportData data(nullptr);
    // No fakes here, so picture 1 shows the real sample, as the designer would.
    blank_page(data, 748, 1058);
    QVERIFY(open_written(data, m_dir.filePath("designed.xml"), layout));
    QCOMPARE(data.coms().size(), 3);
    QVERIFY(qobject_cast<ReportComImage*>(data.coms().at(0))->is_loaded());
    // The rectangles exactly as stored: the picture box, the mark as wide as the page and the
    // plain mark.
    const QVector<QRect> stored = {QRect(40, 40, 427, 250), QRect(2, 400, 746, 97), QRect(300, 600, 200, 40)};
    for (int i = 0; i < stored.size(); ++i) QCOMPARE(data.coms().at(i)->rect(), stored.at(i));
    const QString first = m_dir.filePath("first.xml");
    QVERIFY(data.save_layout(first));
    ReportData again(nullptr);
    blank_page(again, 748, 1058);
    QVERIFY(again.open_layout(first));
    for (int i = 0; i < stored.size(); ++i) QCOMPARE(again.coms().at(i)->rect(), stored.at(i));
    const QString second = m_dir.filePath("second.xml");
    QVERIFY(again.save_layout(second));
    // A second save must match the first byte for byte. Open and save then change nothing in the
    // layout.
    QCOMPARE(read_all(second), read_all(first));
}

// A mark moved left to fit a value as wide as the page stops clear of the
// sheet's edge, at the 10 mm margin of the printable page (748 pixels: 39);
// a mark the user placed stays where it was put.
void ReportLayoutFileTest::marks_keep_the_printable_margin()
{
    ReportData data(nullptr);
    one_page(data, 748, 1058);
    // The string is 48 characters long, repeated 6 times, for 288 characters. That is too wide to
    // fit beside most of the starting positions.
    const QString value = QString("Northern ridge substation, bay twelve east side ").repeated(6);
    for (int placed : {700, 300, 39, 10, 0}) {
        auto* mark = add<ReportComMark>(data, ReportComBase::kTypeMark, QRect(placed, 10, 10, 10));
        mark->set_plain_text(value);
        const int left = mark->rect().left();
        // Worked cases: placed at 700 or 300, the mark moves left but stops at 39 or further
        // right. Placed at 10 or 0, it stays where it was. At exactly 39, left must be 39.
        QVERIFY2(placed < 39 ? left == placed : left >= 39 && left <= placed, qPrintable(QString::number(left)));
        QVERIFY(mark->rect().right() < 748);
        QVERIFY(mark->rect().width() > 600);
        // Shortening the text afterwards does not move the mark back to where it was placed.
        mark->set_plain_text("short");
        QCOMPARE(mark->rect().left(), left);
    }
}

// Builds the test application and runs every private slot in declaration order.
QTEST_MAIN(ReportLayoutFileTest)
#include "report_layout_file_test.moc"
