// The layout reader for printing: scaling to the printer page, refused
// components, marks, pictures and tables, and refused files.
#include "hostile_layouts.h"
#include "reports/report_xml.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the path only when every byte was written, and an empty string otherwise, so load_file
// then fails on an empty path.
QString write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

// %1 is the printer width. The file holds seven component elements, which com_count reports, not
// the count attribute's 99. They include a refused version 2 text, a mark with an empty Mark and
// an unknown child, cell and width items lacking a column, and an unknown element.
const char* const kLayout = R"(<Report version="1">
<Printer width="%1" height="400" scale="1.5" dpi="96" page="2"/>
<ReportCom count="99">
 <ComText version="1" page="0" x="10" y="20" width="100" height="30" flags="4" font="Serif,12">Hello <b>all</b></ComText>
 <ComText version="2" page="0" x="1" y="2" width="3" height="4" flags="4">refused</ComText>
 <ComMark version="1" page="1" x="0" y="0" width="50" height="50" font="">
  <Text>Current: </Text><Mark type="1" mark="LoadCurrent" ir_id="0" ana_id="0" ana_id_minus="0"/>
  <Mark type="0"></Mark><Other>skipped</Other>
 </ComMark>
 <ComPic version="1" x="0" y="0" width="10" height="10" file="1" ir="0" mark="VIPicture2"/>
 <ComPic version="1" x="0" y="0" width="10" height="10" file="0" ir="1" mark=""/>
 <ComTable version="1" x="4" y="6" width="200" height="40" rows="2" columns="2">
  <Width><Item column="0" width="120"/><Item column="1" width="80"/><Item width="5"/></Width>
  <Height><Item row="0" height="20"/><Item row="1" height="20"/></Height>
  <Cells>
   <Item row="0" column="1" flags="2" font="Sans,9"><Mark type="8" mark="IR1RunningVoltage" ir_id="0" ana_id="-1" ana_id_minus="-1"/></Item>
   <Item row="1"><Text>no column</Text></Item>
  </Cells>
 </ComTable>
 <Unknown/>
</ReportCom>
</Report>)";

}  // namespace

class ReportXmlTest : public QObject {
    Q_OBJECT

private slots:
    // A layout page as wide as the printer page reads unscaled; half as
    // wide doubles every x and width; heights follow the height ratio.
    void components_are_read_and_scaled_data()
    {
        QTest::addColumn<int>("layout_width");
        QTest::addColumn<int>("factor");
        // The target page is 600 wide, so a printer width of 600 gives factor 1 and 300 gives
        // factor 2.
        QTest::newRow("same width") << 600 << 1;
        QTest::newRow("half width") << 300 << 2;
    }
    void components_are_read_and_scaled()
    {
        QFETCH(int, layout_width);
        QFETCH(int, factor);
        QTemporaryDir dir;
        // The layout's printer width is put in place of %1 before it is written.
        const QString path = write_file(dir.filePath("l.xml"), QString(kLayout).arg(layout_width).toUtf8());
        // The size passed in is the page to scale to. Its height of 800 against the layout's 400
        // doubles every y and height, whatever the width.
        ReportXml xml(QSize(600, 800));
        QVERIFY(xml.load_file(path));
        PrinterInfo printer;
        QVERIFY(xml.read_printer(&printer));
        QCOMPARE(printer.width, layout_width);
        QCOMPARE(printer.page, 2);
        // 1.5 is exact in a float, so an exact comparison is sound.
        QCOMPARE(printer.scale, 1.5f);
        QVERIFY(xml.read_com_list());
        // The list must be read before components can be selected by index.
        QCOMPARE(xml.com_count(), 7);

        int type = -1;
        QVERIFY(xml.get_com_type(0, &type));
        QCOMPARE(type, int(ReportXml::kText));
        ReportTextInfo text;
        // Reads the component last selected by get_com_type.
        QVERIFY(xml.read_com_text(&text));
        QCOMPARE(text.x, 10 * factor);
        QCOMPARE(text.width, 100 * factor);
        QCOMPARE(text.y, 40);
        QCOMPARE(text.height, 60);
        // Inline markup is dropped and only its text is kept: "Hello <b>all</b>" reads as "Hello
        // all".
        QCOMPARE(text.text, QString("Hello all"));
        QCOMPARE(text.font, QString("Serif,12"));
        QCOMPARE(text.flags, 4);

        // A version it does not know is refused; the next one still reads.
        QVERIFY(xml.get_com_type(1, &type));
        ReportTextInfo refused;
        QVERIFY(!xml.read_com_text(&refused));
        // A null out-parameter is refused rather than written through.
        QVERIFY(!xml.read_com_text(nullptr));

        QVERIFY(xml.get_com_type(2, &type));
        QCOMPARE(type, int(ReportXml::kMark));
        ReportTextInfo mark;
        QVERIFY(xml.read_com_mark(&mark));
        // The Text child is kept as it stands, the LoadCurrent mark becomes "{LoadCurrent}", the
        // empty type-0 Mark becomes a space, and Other is skipped.
        QCOMPARE(mark.text, QString("Current: {LoadCurrent} "));
        QVERIFY(mark.has_marks);
        QCOMPARE(mark.marks.size(), 2);
        QCOMPARE(mark.marks[0].text, QString("LoadCurrent"));
        QCOMPARE(mark.marks[0].type, 1);
        QCOMPARE(mark.marks[1].text, QString(" "));
        // flags reads 1 although the element has no flags attribute.
        QCOMPARE(mark.flags, 1);
        QCOMPARE(mark.page, 1);

        QVERIFY(xml.get_com_type(3, &type));
        QCOMPARE(type, int(ReportXml::kPic));
        ReportPicInfo picture;
        QVERIFY(xml.read_com_pic(&picture));
        // The trailing number of the mark "VIPicture2" gives picture_number 2. ir="0" gives a
        // non-IR picture, and file="1" sets from_file.
        QCOMPARE(picture.picture_number, 2);
        QVERIFY(!picture.ir);
        QVERIFY(picture.from_file);
        QVERIFY(xml.get_com_type(4, &type));
        ReportPicInfo empty;
        QVERIFY(xml.read_com_pic(&empty));
        // An empty mark gives number 0. ir="1" sets ir.
        QCOMPARE(empty.picture_number, 0);
        QVERIFY(empty.ir);

        QVERIFY(xml.get_com_type(5, &type));
        QCOMPARE(type, int(ReportXml::kTable));
        ReportTableInfo table;
        QVERIFY(xml.read_com_table(&table));
        // x scales with the width ratio: 4 → 8 at factor 2.
        QCOMPARE(table.x, 4 * factor);
        QCOMPARE(table.rows, 2);
        // Column widths stay in layout pixels, whatever the ratio.
        QCOMPARE(table.column_widths, (QMap<int, int>{{0, 120}, {1, 80}}));
        QCOMPARE(table.row_heights, (QMap<int, int>{{0, 20}, {1, 20}}));
        // The cell Item without a column is dropped, so one cell remains.
        QCOMPARE(table.cells.size(), 1);
        QCOMPARE(table.cells[0].column, 1);
        QCOMPARE(table.cells[0].flags, 2);
        // A cell holding only a mark reads as the braced mark name.
        QCOMPARE(table.cells[0].text, QString("{IR1RunningVoltage}"));
        QCOMPARE(table.cells[0].marks[0].type, 8);

        QVERIFY(xml.get_com_type(6, &type));
        // The unknown element still counts as a component, of kind kNone.
        QCOMPARE(type, int(ReportXml::kNone));
        // Valid indices run from 0 to com_count − 1, so 7 and −1 are refused.
        QVERIFY(!xml.get_com_type(7, &type));
        QVERIFY(!xml.get_com_type(-1, &type));
    }

    // Each logo read is written for the writer, also when the logos of a
    // layout alternate as the pages of a batch read them in turn.
    void logos_are_written_for_the_writer()
    {
        QTemporaryDir dir;
        // Encodes a solid-colour PNG of the given size as base64, for the imagebase64 attribute.
        auto base64_of = [](Qt::GlobalColor color, const QSize& size) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(color);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return png.toBase64();
        };
        // Three logos under the same mark: red 8×6, a payload the reads below expect to yield no
        // file, and blue 5×4.
        const QByteArray layout = "<Report version=\"1\"><Printer width=\"10\" height=\"10\"/><ReportCom>"
                                  "<ComPic version=\"1\" mark=\"LOGO\" imagebase64=\"" + base64_of(Qt::red, {8, 6}) + "\"/>"
                                  "<ComPic version=\"1\" mark=\"LOGO\" imagebase64=\"bm90IGFuIGltYWdl\"/>"
                                  "<ComPic version=\"1\" mark=\"LOGO\" imagebase64=\"" + base64_of(Qt::blue, {5, 4}) + "\"/>"
                                  "</ReportCom></Report>";
        ReportXml xml(QSize(10, 10));
        // Decoded logos are written into this folder, and each read reports the file's path.
        xml.set_logo_folder(dir.path());
        QVERIFY(xml.load_file(write_file(dir.filePath("l.xml"), layout)));
        QVERIFY(xml.read_printer());
        QVERIFY(xml.read_com_list());
        const struct {
            int index;
            QSize size;
            QRgb colour;
        } reads[] = {{0, {8, 6}, qRgb(255, 0, 0)}, {1, {}, 0}, {1, {}, 0}, {2, {5, 4}, qRgb(0, 0, 255)},
                     {0, {8, 6}, qRgb(255, 0, 0)}};
        for (const auto& read : reads) {
            int type = 0;
            ReportPicInfo logo;
            QVERIFY(xml.get_com_type(read.index, &type) && xml.read_com_pic(&logo));
            // Every LOGO read is flagged as a logo, even the one that yields no file.
            QVERIFY(logo.logo);
            // A logo that does not decode has no file.
            QCOMPARE(logo.logo_path.isEmpty(), read.size.isEmpty());
            if (logo.logo_path.isEmpty()) continue;
            // The written file is loaded back and compared by size and by the colour of its first
            // pixel.
            const QImage written(logo.logo_path);
            QCOMPARE(written.size(), read.size);
            QCOMPARE(written.pixel(0, 0), read.colour);
        }
    }

    void refused_files_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("printer");
        QTest::addColumn<QString>("warning");
        // Each hostile layout must be refused at load, with its own expected warning if it has
        // one.
        for (const hostile_layouts::Layout& layout : hostile_layouts::all()) {
            QTest::newRow(layout.name) << layout.bytes << false << false << layout.warning;
        }
        // The remaining rows have no warning. Files that load must then fail read_printer.
        QTest::newRow("not well-formed") << QByteArray("<Report version=\"1\"><Printer") << false << false << QString();
        QTest::newRow("version 2") << QByteArray("<Report version=\"2\"/>") << false << false << QString();
        QTest::newRow("no printer") << QByteArray("<Report version=\"1\"><ReportCom/></Report>") << true << false << QString();
        QTest::newRow("printer width 0")
            << QByteArray("<Report version=\"1\"><Printer width=\"0\" height=\"5\"/></Report>") << true << false << QString();
        QTest::newRow("printer height missing")
            << QByteArray("<Report version=\"1\"><Printer width=\"5\"/></Report>") << true << false << QString();
    }
    void refused_files()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loads);
        QFETCH(bool, printer);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        ReportXml xml(QSize(600, 800));
        // An expected warning is declared before loading, so it is matched and does not fail the
        // test.
        if (!warning.isEmpty()) QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QCOMPARE(xml.load_file(write_file(dir.filePath("l.xml"), bytes)), loads);
        // A refused file ends the row here, since nothing else can be read from it.
        if (!loads) return;
        QCOMPARE(xml.read_printer(), printer);
        // The ratios stay as they were.
        QCOMPARE(xml.ratio_x(), 1.0f);
        // read_com_list may succeed only when the file has a ReportCom element.
        QVERIFY(!xml.read_com_list() || bytes.contains("ReportCom"));
        // A file that does not exist is refused by a fresh reader.
        QVERIFY(!ReportXml(QSize(1, 1)).load_file(dir.filePath("missing.xml")));
    }

    void gb18030_text()
    {
        // GB18030 bytes are turned into the QString given beside them.
        QCOMPARE(gb18030_to_qstring(QByteArray("\xd6\xd0\xce\xc4")), QString::fromUtf8("中文"));
    }
};

QTEST_MAIN(ReportXmlTest)
#include "report_xml_test.moc"
