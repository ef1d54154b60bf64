// The report document writer: unit conversion, alignment, marks as
// bookmarks, pages of a batch, and saving, checked in the written package.
#include "fake_report_picture.h"
#include "quiet_report_owner.h"
#include "reports/report_com_image.h"
#include "reports/report_com_mark.h"
#include "reports/report_com_table.h"
#include "reports/report_com_text.h"
#include "reports/report_data.h"
#include "reports/report_data_owner.h"
#include "reports/report_word.h"

#include "office_test_support.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace office_test;

namespace {

// Builds a mark entry for plain text: the same string goes into both mark and value, and no type
// or ir_id is set, so the writer receives the text as it is.
ReportMarkEntry literal(const QString& text)
{
    ReportMarkEntry e;
    e.mark = text;
    e.value = text;
    return e;
}

// Builds a mark entry that names a key with a mark type and ir_id 0 but leaves value unset, so the
// writer must turn the key into a bookmark rather than print a value.
ReportMarkEntry field(const QString& key, int type)
{
    ReportMarkEntry e;
    e.mark = key;
    e.ir_id = 0;
    e.mark_type = type;
    return e;
}

// Collects the name of every bookmarkStart in the order elements returns them, so a test can check
// both which bookmarks exist and how repeated keys were numbered.
QStringList bookmark_names(const QDomDocument& body)
{
    QStringList names;
    for (const QDomElement& s : elements(body, kW, QStringLiteral("bookmarkStart"))) {
        names << s.attributeNS(kW, QStringLiteral("name"));
    }
    return names;
}

}  // namespace

class ReportWordTest : public QObject {
    Q_OBJECT

private slots:
    // At 96 dpi one pixel is 0.75 pt. The box at x=96, y=192, 192×48 px becomes 72 pt, 144 pt,
    // 144×36 pt, which is checked below in EMU at 12700 per point.
    void boxes_tables_and_marks_land_in_the_document()
    {
        QTemporaryDir dir;
        ReportWord word;
        word.set_dpi(96);
        // Every add and set call below needs an open document.
        QVERIFY(word.open_word());
        ReportWordItem* box = word.add_text_box(96, 192, 192, 48);
        QVERIFY(box != nullptr);
        QVERIFY(word.set_text_box_marks(box, {field("DeviceType", 8), field("Phase", 9), literal(" end")}));
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPointSizeF(12);
        font.setWeight(QFont::DemiBold);
        // Left and HCenter are passed together, and the written jc below is "left", so left
        // alignment wins when both flags are given.
        QVERIFY(word.set_text_box_font(box, font, Qt::AlignLeft | Qt::AlignHCenter));
        ReportWordItem* table = word.add_table(2, 2);
        QVERIFY(table != nullptr);
        // A table at y equal to the dpi sits one inch from the page top.
        QVERIFY(word.set_table_position(table, 96, 96, 0, 0));
        // Widths 96 and 192 px become 1440 and 2880 twips (1 and 2 inches at 20 twips per point).
        // The third width, for a column the 2×2 table lacks, still lets the call return true.
        QVERIFY(word.set_table_sizes(table, QVector<int>{96, 192, 50}, QVector<int>{48}));
        // Cell indices here run from 1: (2,2) is accepted in a 2×2 table while row 3 is refused.
        QVERIFY(word.set_cell_text(table, 1, 1, QStringLiteral("cell")));
        // This reuses the DeviceType key that the box already holds, which is why the bookmark
        // list below ends with "DeviceType1".
        QVERIFY(word.set_cell_marks(table, 2, 2, {field("DeviceType", 8)}));
        QVERIFY(!word.set_cell_text(table, 3, 1, QStringLiteral("outside")));
        // Text-box setters check the item's kind, so a table item is refused rather than written
        // into.
        QVERIFY(!word.set_text_box_text(table, QStringLiteral("a table is no box")));
        const QString path = dir.filePath(QStringLiteral("layout.doc"));
        QVERIFY(word.save_document(path));
        QVERIFY(word.close_word());
        // Closing an already closed writer still returns true, so close_word can be called again
        // without harm.
        QVERIFY(word.close_word());

        // The saved file is read back as a package, and its parts are looked up by name.
        const auto parts = read_parts(path);
        const QDomDocument body = dom_of(parts.value(QStringLiteral("word/document.xml")));
        // The first anchor is the text box, added before the table.
        const QDomElement anchor = elements(body, kWp, QStringLiteral("anchor"))[0];
        QCOMPARE(elements(anchor, kWp, QStringLiteral("positionH"))[0].text(), QString::number(72 * 12700));
        QCOMPARE(elements(anchor, kWp, QStringLiteral("positionV"))[0].text(), QString::number(144 * 12700));
        QCOMPARE(elements(anchor, kWp, QStringLiteral("extent"))[0].attribute(QStringLiteral("cx")),
                 QString::number(144 * 12700));
        QCOMPARE(elements(anchor, kWp, QStringLiteral("extent"))[0].attribute(QStringLiteral("cy")),
                 QString::number(36 * 12700));
        // Two adjacent marks are a space apart; the third use of a key is numbered.
        QCOMPARE(bookmark_names(body), (QStringList{"DeviceType", "Phase", "DeviceType1"}));
        // (The DOM drops the text of the separator, being only white space.)
        QCOMPARE(text_of(anchor), QStringLiteral(" end"));
        // Matches the raw XML, where the separator survives. Between the end of the DeviceType
        // bookmark and the start of Phase there must be one run, optionally with run properties,
        // whose text is a single preserved space.
        const QRegularExpression separator(
            QStringLiteral("w:name=\"DeviceType\"/><w:bookmarkEnd w:id=\"\\d+\"/><w:r>(<w:rPr>.*?</w:rPr>)?"
                           "<w:t xml:space=\"preserve\"> </w:t></w:r><w:bookmarkStart [^>]*w:name=\"Phase\""));
        QVERIFY(separator.match(QString::fromUtf8(parts.value(QStringLiteral("word/document.xml")))).hasMatch());
        // The 12 pt font is written as 24, since sz counts half-points. DemiBold shows up as a
        // bold element.
        QCOMPARE(elements(anchor, kW, QStringLiteral("jc"))[0].attributeNS(kW, QStringLiteral("val")), QStringLiteral("left"));
        QVERIFY(!elements(anchor, kW, QStringLiteral("b")).empty());
        QCOMPARE(elements(anchor, kW, QStringLiteral("sz"))[0].attributeNS(kW, QStringLiteral("val")), QStringLiteral("24"));
        // The table is also placed through an anchor of its own, so there are exactly two: the box
        // and the table.
        const auto anchors = elements(body, kWp, QStringLiteral("anchor"));
        QCOMPARE(anchors.size(), size_t(2));
        QCOMPARE(elements(anchors[1], kW, QStringLiteral("tbl")).size(), size_t(1));
        // The table's y of 96 px becomes 72 pt, that is one inch.
        QCOMPARE(elements(anchors[1], kWp, QStringLiteral("positionV"))[0].text(), QString::number(72 * 12700));
        const auto cols = elements(body, kW, QStringLiteral("gridCol"));
        QCOMPARE(cols[0].attributeNS(kW, QStringLiteral("w")), QStringLiteral("1440"));
        QCOMPARE(cols[1].attributeNS(kW, QStringLiteral("w")), QStringLiteral("2880"));
        // The row height of 48 px becomes 36 pt, or 720 twips.
        QCOMPARE(elements(body, kW, QStringLiteral("trHeight"))[0].attributeNS(kW, QStringLiteral("val")),
                 QStringLiteral("720"));
    }

    // Pictures the save puts in place: each in its box, nothing written
    // before the save runs and its scratch folder gone after.
    void pictures_placed_when_saved()
    {
        // The settings folder is never created here. The save's scratch folder goes under it, and
        // the checks below expect it to be empty or absent.
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("settings"));
        // A 16×8 red PNG held in memory. The one media part of the saved document must equal these
        // exact bytes.
        QImage image(16, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        // The picture writer the save calls with a scratch path. It reports success only when
        // every byte of the PNG was written.
        const auto writes = [png](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
        };
        // A picture that cannot be written (a full disk) fails the save with
        // its reason and writes no document.
        const auto fails = [](const QString&) {
            // The save must pass this errno on to its caller, which checks for EFBIG after the
            // failed save.
            errno = EFBIG;
            return false;
        };
        const QString path = dir.filePath(QStringLiteral("pictures.doc"));
        // The failing pass runs first. It must leave no file at the shared path, so the file that
        // exists afterwards comes only from the passing pass.
        for (const bool failing : {true, false}) {
            ReportWord word;
            QVERIFY(word.open_word());
            ReportWordItem* first = word.add_text_box(0, 0, 200, 200);
            ReportWordItem* second = word.add_text_box(0, 300, 200, 200);
            // A request names the picture's file, the callback that writes it and the settings
            // folder. It is only queued here and runs when the save runs.
            QVERIFY(word.add_text_box_picture_later(first, {QStringLiteral("temp.png"), writes, settings}));
            if (failing) QVERIFY(word.add_text_box_picture_later(second, {QStringLiteral("temp.png"), fails, settings}));
            ReportWordItem* table = word.add_table(1, 1);
            // Pictures can be queued only for text boxes, so a table item is refused.
            QVERIFY(!word.add_text_box_picture_later(table, {QStringLiteral("temp.png"), writes, settings}));
            // take_save hands back the whole save as a callable. The writer is closed before it
            // runs, so the callable must not depend on the writer staying open.
            const std::function<bool()> save = word.take_save(path);
            QVERIFY(word.close_word());
            // Nothing is written before the save runs, and no scratch stays.
            QCOMPARE(QDir(settings).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
            if (failing) {
                // The failed picture write is reported as a warning. It is declared here so that
                // it does not fail the test.
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot write the picture")));
                // errno is cleared first, so EFBIG afterwards can only come from the failing
                // writer, passed through by the save.
                errno = 0;
                QVERIFY(!save());
                QCOMPARE(errno, EFBIG);
                QVERIFY(!QFile::exists(path));
                continue;
            }
            QVERIFY(save());
        }
        // Gathers every part under word/media/. Only the first box had a picture in the passing
        // pass, so exactly one is expected.
        QList<QByteArray> media;
        const QMap<QString, QByteArray> parts = read_parts(path);
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            if (it.key().startsWith(QLatin1String("word/media/"))) media << it.value();
        }
        QCOMPARE(media, QList<QByteArray>{png});
        // The save's scratch folder is removed once the save has finished.
        QCOMPARE(QDir(settings).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // A settings folder that cannot hold the save's scratch folder (a file
    // in its place) fails the save with that reason, however many pictures
    // wait for it.
    void pictures_folder_refused_tells_why()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("settings"));
        // A plain file is created where the settings folder would go, so the scratch folder cannot
        // be made under it.
        QFile in_place(settings);
        QVERIFY(in_place.open(QIODevice::WriteOnly));
        in_place.close();
        // This writer only opens its path. It never gets that far here, because the scratch folder
        // cannot exist.
        const auto writes = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly);
        };
        const QString path = dir.filePath(QStringLiteral("pictures.doc"));
        ReportWord word;
        QVERIFY(word.open_word());
        for (const int top : {0, 300}) {
            ReportWordItem* box = word.add_text_box(0, top, 200, 200);
            QVERIFY(word.add_text_box_picture_later(box, {QStringLiteral("temp.png"), writes, settings}));
            // One ignored warning is declared per picture, so the save is expected to warn once
            // for each of the two.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot write the picture")));
        }
        const std::function<bool()> save = word.take_save(path);
        QVERIFY(word.close_word());
        errno = 0;
        QVERIFY(!save());
        // ENOTDIR comes from the file standing where a folder is needed in the path.
        QCOMPARE(errno, ENOTDIR);
        QVERIFY(!QFile::exists(path));
    }

    void a_batch_of_pages_and_its_failures()
    {
        QTemporaryDir dir;
        ReportWord word;
        // Before open_word there is no document, so saving and starting a page both fail.
        QVERIFY(!word.save_document(dir.filePath(QStringLiteral("early.doc"))));
        QVERIFY(!word.add_page_document());
        QVERIFY(word.open_word());
        // Appending needs a page started by add_page_document, so it fails right after opening.
        QVERIFY(!word.append_page_document());
        // Nothing written into the main document: the report begins with an empty page.
        for (int page = 1; page <= 2; ++page) {
            QVERIFY(word.add_page_document());
            ReportWordItem* box = word.add_text_box(0, 0, 100, 20);
            QVERIFY(word.set_text_box_text(box, QStringLiteral("page %1").arg(page)));
            // The append moves the page into the main document. Its box can no longer be edited
            // afterwards, as the next line checks.
            QVERIFY(word.append_page_document());
            QVERIFY(!word.set_text_box_text(box, QStringLiteral("after the append")));
        }
        // A file cannot be created under /proc, so the save fails. The pages stay in the writer,
        // and the next save still succeeds.
        QVERIFY(!word.save_document(QStringLiteral("/proc/report.doc")));
        const QString path = dir.filePath(QStringLiteral("batch.doc"));
        QVERIFY(word.save_document(path));
        const QDomDocument body = dom_of(read_parts(path).value(QStringLiteral("word/document.xml")));
        int breaks = 0;
        for (const QDomElement& br : elements(body, kW, QStringLiteral("br"))) {
            breaks += br.attributeNS(kW, QStringLiteral("type")) == QLatin1String("page");
        }
        // Each appended page is preceded by a page break, so two pages give two breaks, after the
        // empty first page.
        QCOMPARE(breaks, 2);
        QCOMPARE(text_of(body), QStringLiteral("page 1page 2"));
        // Numbering of bookmark names restarts with each document.
        QCOMPARE(word.unique_bookmark_name(QStringLiteral("Phase")), QStringLiteral("Phase"));
        QVERIFY(word.close_word());
        QVERIFY(word.open_word());
        // After reopening, the writer remembers the names it hands out: a second request for the
        // same key gets "Phase1".
        QCOMPARE(word.unique_bookmark_name(QStringLiteral("Phase")), QStringLiteral("Phase"));
        QCOMPARE(word.unique_bookmark_name(QStringLiteral("Phase")), QStringLiteral("Phase1"));
    }

    // A layout of every component kind through the layout document.
    void a_layout_exports_to_a_document_a_reader_opens()
    {
        QTemporaryDir dir;
        QuietOwner owner;
        // The quiet owner is the parent of the layout data.
        ReportData data(&owner);
        data.set_page_size(600, 800);
        // Clearing leaves no pages, so exactly one page is added for the components below.
        data.clear_all();
        data.add_page();
        // Every fake picture made by the factory shares this state, and it is set to visible.
        auto visible = std::make_shared<FakePictureData>();
        visible->visible = true;
        data.set_picture_factory([visible] { return std::make_unique<FakeReportPicture>(visible); });
        // The layout data takes ownership of the writer, already set to 96 dpi.
        auto word = std::make_unique<ReportWord>();
        word->set_dpi(96);
        data.set_word_writer(std::move(word));
        // add_com returns the base type, and the cast matches the kind that was asked for.
        auto* text = static_cast<ReportComText*>(data.add_com(0, ReportComBase::kTypeText, 60, 40, 400, 40));
        text->set_text(QStringLiteral("Inspection of bay 3"));
        auto* table = static_cast<ReportComTable*>(data.add_com(0, ReportComBase::kTypeTable, 60, 500, 400, 60));
        table->set_cell_mark(0, 0, QStringLiteral("Feeder"));
        auto* mark = static_cast<ReportComMark*>(data.add_com(0, ReportComBase::kTypeMark, 60, 600, 300, 30));
        // A braced name inside the mark text marks the field to be filled.
        mark->update_mark_text(QStringLiteral("Phase {IR1Phase}"));
        auto* picture = static_cast<ReportComImage*>(data.add_com(0, ReportComBase::kTypePicture, 60, 100, 320, 240));
        // write_picture returns the path of a 320×240 PNG for the picture component to load.
        QVERIFY(picture->open_file(write_picture(dir.filePath(QStringLiteral("vi.png")), 320, 240, "PNG")));

        const QString path = dir.filePath(QStringLiteral("layout.doc"));
        QVERIFY(data.save_word(path, false));
        const auto parts = read_parts(path);
        const QDomDocument body = dom_of(parts.value(QStringLiteral("word/document.xml")));
        // Only the table component produces a w:tbl.
        QCOMPARE(elements(body, kW, QStringLiteral("tbl")).size(), size_t(1));
        // The text, the mark, the picture box and the placed table.
        QCOMPARE(elements(body, kWp, QStringLiteral("anchor")).size(), size_t(4));
        // The picture sits inline inside its own anchored box, so one inline is expected.
        QCOMPARE(elements(body, kWp, QStringLiteral("inline")).size(), size_t(1));
        QVERIFY(text_of(body).contains(QStringLiteral("Inspection of bay 3")));
        QVERIFY(text_of(body).contains(QStringLiteral("Feeder")));

        QList<QByteArray> pages;
        // Renders through soffice and pdftotext. When that fails and can_render reports the tools
        // are present, the test fails. Otherwise it is skipped.
        if (!pdf_pages(path, dir.path(), pages)) {
            QVERIFY2(!can_render(), "soffice could not render the layout");
            QSKIP("soffice and pdftotext are not installed");
        }
        QCOMPARE(pages.size(), 1);
        // On failure the page's text is printed, to show what the reader rendered.
        QVERIFY2(pages[0].contains("Inspection of bay 3") && pages[0].contains("Feeder") && pages[0].contains("Phase"),
                 pages[0].constData());
    }
};

QTEST_MAIN(ReportWordTest)
#include "report_word_test.moc"
