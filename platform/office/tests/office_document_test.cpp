// Document content: boxes, tables, fonts, pictures, bookmarks, pages and
// templates, checked in the saved package.
#include "office.h"
#include "office_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace office_test;

namespace {

// Each test gets its own temporary folder and a blank document from office_doc_init; the saved
// files and pictures of a test all go into that folder, so tests never see each other's output.
class OfficeDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // An ASSERT in SetUp ends the test before its body runs, so no test body works on a
        // document that failed to be made.
        ASSERT_TRUE(office_doc_init(doc_));
    }
    void TearDown() override
    {
        // doc_ stays null when init failed in SetUp; only then is uninit skipped.
        if (doc_ != nullptr) {
            office_doc_uninit(doc_);
        }
    }

    // Saves doc_ to out.docx in the fixture folder, keeps every part of the saved package in
    // parts_ (so a test can look at relationships, media and content types afterwards), and
    // returns the main part parsed. Each call overwrites both the file and parts_, so a test that
    // saves twice sees only the second save. The save is checked with EXPECT, not ASSERT, so a
    // failed save still goes on to read whatever the file holds.
    QDomDocument saved_body()
    {
        const QString path = dir_.filePath(QStringLiteral("out.docx"));
        EXPECT_TRUE(office_doc_save_w(doc_, wide(path)));
        parts_ = read_parts(path);
        return dom_of(parts_.value(QStringLiteral("word/document.xml")));
    }

    // Writes a picture of the given pixel size into the fixture folder and returns its path;
    // format names the image format, PNG when none is given.
    QString picture(const QString& name, int width, int height, const char* format = "PNG")
    {
        return write_picture(dir_.filePath(name), width, height, format);
    }

    QTemporaryDir dir_;
    void* doc_ = nullptr;
    QMap<QString, QByteArray> parts_;
};

// Attributes such as w:val are namespace-qualified in the saved XML, so they are read through kW
// rather than by their bare name.
QString w_attr(const QDomElement& e, const char* name)
{
    return e.attributeNS(kW, QLatin1String(name));
}

TEST_F(OfficeDocument, text_box_is_a_page_anchored_drawing_with_its_text_and_font)
{
    // box starts at -1 so that the check below proves add_text_box set it: the first box of a
    // document is expected to get index 0.
    int box = -1;
    ASSERT_TRUE(office_doc_add_text_box(doc_, 72, 144, 144, 36, box));
    EXPECT_EQ(box, 0);
    // The newline and the tab are expected back as one w:br and one w:tab element, not as
    // characters, which is why the expected text below holds neither.
    ASSERT_TRUE(office_box_append_text(doc_, box, "温度\nline\ttab"));
    OfficeFont font;
    font.family = "WenQuanYi Micro Hei";
    // 10.5 points is expected as sz 21, because the format counts run sizes in half points.
    font.point_size = 10.5;
    font.bold = true;
    font.underline = true;
    ASSERT_TRUE(office_box_set_font(doc_, box, font));
    ASSERT_TRUE(office_box_set_alignment(doc_, box, OFFICE_ALIGN_CENTER));
    // 7 is outside the alignment values the call accepts, so it is refused.
    EXPECT_FALSE(office_box_set_alignment(doc_, box, 7));
    // Only box 0 exists, so index 1 names no box.
    EXPECT_FALSE(office_box_append_text(doc_, 1, "no such box"));
    // A negative width is refused.
    EXPECT_FALSE(office_doc_add_text_box(doc_, 0, 0, -5, 10, box));

    const QDomDocument body = saved_body();
    const auto anchors = elements(body, kWp, QStringLiteral("anchor"));
    ASSERT_EQ(anchors.size(), 1u);
    const QDomElement anchor = anchors[0];
    const QDomElement h = elements(anchor, kWp, QStringLiteral("positionH"))[0];
    const QDomElement v = elements(anchor, kWp, QStringLiteral("positionV"))[0];
    EXPECT_EQ(h.attribute(QStringLiteral("relativeFrom")), QStringLiteral("page"));
    // Positions and extents are in EMU, 12700 to the point: 72 points become 914400.
    EXPECT_EQ(h.text(), QString::number(72 * 12700));
    EXPECT_EQ(v.attribute(QStringLiteral("relativeFrom")), QStringLiteral("page"));
    EXPECT_EQ(v.text(), QString::number(144 * 12700));
    const QDomElement extent = elements(anchor, kWp, QStringLiteral("extent"))[0];
    EXPECT_EQ(extent.attribute(QStringLiteral("cx")), QString::number(144 * 12700));
    EXPECT_EQ(extent.attribute(QStringLiteral("cy")), QString::number(36 * 12700));
    EXPECT_EQ(elements(anchor, kWp, QStringLiteral("wrapNone")).size(), 1u);
    const auto content = elements(anchor, kW, QStringLiteral("txbxContent"));
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(text_of(content[0]), QStringLiteral("温度linetab"));
    EXPECT_EQ(elements(content[0], kW, QStringLiteral("br")).size(), 1u);
    EXPECT_EQ(elements(content[0], kW, QStringLiteral("tab")).size(), 1u);

    const QDomElement run = elements(content[0], kW, QStringLiteral("r"))[0];
    const QDomElement rpr = child(run, "rPr");
    ASSERT_FALSE(rpr.isNull());
    // Schema order: fonts, bold, size, underline.
    QStringList order;
    for (QDomElement c = rpr.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        order << c.localName();
    }
    EXPECT_EQ(order, (QStringList{"rFonts", "b", "bCs", "sz", "szCs", "u"}));
    EXPECT_EQ(w_attr(child(rpr, "rFonts"), "eastAsia"), QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(w_attr(child(rpr, "sz"), "val"), QStringLiteral("21"));
    EXPECT_EQ(w_attr(child(rpr, "u"), "val"), QStringLiteral("single"));
    EXPECT_EQ(w_attr(elements(content[0], kW, QStringLiteral("jc"))[0], "val"), QStringLiteral("center"));
}

TEST_F(OfficeDocument, table_is_a_fixed_bordered_grid_placed_on_the_page)
{
    int table = -1;
    // Two rows by three columns; rows and columns are counted from 0 in every later call.
    ASSERT_TRUE(office_doc_add_table(doc_, 2, 3, table));
    ASSERT_TRUE(office_table_set_position(doc_, table, 50, 100));
    ASSERT_TRUE(office_table_set_column_width(doc_, table, 0, 40));
    ASSERT_TRUE(office_table_set_column_width(doc_, table, 2, 60));
    // 25 points become 500 twips (20 to the point), checked on trHeight below; row 0 keeps no
    // height of its own.
    ASSERT_TRUE(office_table_set_row_height(doc_, table, 1, 25));
    ASSERT_TRUE(office_cell_append_text(doc_, table, 1, 2, "cell"));
    ASSERT_TRUE(office_cell_set_alignment(doc_, table, 1, 2, OFFICE_ALIGN_RIGHT));
    // Row 2 lies past the last row (1), and column 3 below past the last column (2).
    EXPECT_FALSE(office_cell_append_text(doc_, table, 2, 0, "outside"));
    EXPECT_FALSE(office_table_set_column_width(doc_, table, 3, 10));
    const struct {
        int rows, columns;
    } refused[] = {{0, 1}, {1, 0}, {1001, 1}, {1, 64}, {-1, -1}};
    for (const auto& r : refused) {
        int other = -1;
        // The message names the size that was wrongly accepted.
        EXPECT_FALSE(office_doc_add_table(doc_, r.rows, r.columns, other)) << r.rows << "x" << r.columns;
    }

    const QDomDocument body = saved_body();
    const auto tables = elements(body, kW, QStringLiteral("tbl"));
    ASSERT_EQ(tables.size(), 1u);
    const QDomElement tbl = tables[0];
    EXPECT_EQ(w_attr(elements(tbl, kW, QStringLiteral("tblLayout"))[0], "type"), QStringLiteral("fixed"));
    const QDomElement borders = elements(tbl, kW, QStringLiteral("tblBorders"))[0];
    for (QDomElement b = borders.firstChildElement(); !b.isNull(); b = b.nextSiblingElement()) {
        EXPECT_EQ(w_attr(b, "val"), QStringLiteral("single"));
    }
    // Placed on the page inside a drawing of its own, as wide as the table
    // and as tall as its rows (the row without a height counted as 15 points).
    const QDomElement anchor = tbl.parentNode().parentNode().parentNode().parentNode().parentNode().parentNode().toElement();
    ASSERT_EQ(anchor.localName(), QStringLiteral("anchor"));
    EXPECT_EQ(elements(anchor, kWp, QStringLiteral("positionH"))[0].text(), QString::number(50 * 12700));
    EXPECT_EQ(elements(anchor, kWp, QStringLiteral("positionV"))[0].text(), QString::number(100 * 12700));
    const QDomElement extent = elements(anchor, kWp, QStringLiteral("extent"))[0];
    // Width in twips: 40 points make 800, 60 points make 1200, and column 1 keeps a width the test
    // does not set, so it is read back from the grid.
    const qint64 width_twips = 800 + 1200 + w_attr(elements(tbl, kW, QStringLiteral("gridCol"))[1], "w").toLongLong();
    // One twip is 635 EMU (12700 / 20), so 800 twips become 508000 EMU.
    EXPECT_EQ(extent.attribute(QStringLiteral("cx")).toLongLong(), width_twips * 635);
    // 300 twips are the 15 points counted for row 0, which has no height; 500 twips are row 1's 25
    // points.
    EXPECT_EQ(extent.attribute(QStringLiteral("cy")).toLongLong(), (300 + 500) * 635LL);
    EXPECT_EQ(elements(anchor, kWp, QStringLiteral("wrapNone")).size(), 1u);
    const auto cols = elements(tbl, kW, QStringLiteral("gridCol"));
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(w_attr(cols[0], "w"), QStringLiteral("800"));
    EXPECT_EQ(w_attr(cols[2], "w"), QStringLiteral("1200"));
    const auto rows = elements(tbl, kW, QStringLiteral("tr"));
    ASSERT_EQ(rows.size(), 2u);
    const QDomElement height = elements(rows[1], kW, QStringLiteral("trHeight"))[0];
    EXPECT_EQ(w_attr(height, "val"), QStringLiteral("500"));
    // exact keeps the row at its height rather than letting it grow with its text.
    EXPECT_EQ(w_attr(height, "hRule"), QStringLiteral("exact"));
    const auto cells = elements(rows[1], kW, QStringLiteral("tc"));
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(text_of(cells[2]), QStringLiteral("cell"));
    // A cell's tcW carries its column's width: column 2 was set to 60 points, 1200 twips.
    EXPECT_EQ(w_attr(elements(cells[2], kW, QStringLiteral("tcW"))[0], "w"), QStringLiteral("1200"));
    // Every cell holds a paragraph, and the table is followed by one.
    for (const QDomElement& c : elements(tbl, kW, QStringLiteral("tc"))) {
        EXPECT_FALSE(child(c, "p").isNull());
    }
    // The schema ends a cell with a paragraph, and a table that is the last thing in the body must
    // also be followed by one.
    EXPECT_EQ(tbl.nextSiblingElement().localName(), QStringLiteral("p"));
}

// A merged cell spans its columns and keeps their width as they change; a
// merge that would lose content or merge twice is refused.
TEST_F(OfficeDocument, merged_cells_span_their_columns_and_lose_nothing)
{
    int table = -1;
    // Two rows of four columns; text sits in (0,3) and in (1,1), so a merge over either would lose
    // it.
    ASSERT_TRUE(office_doc_add_table(doc_, 2, 4, table));
    ASSERT_TRUE(office_cell_append_text(doc_, table, 0, 3, "kept"));
    ASSERT_TRUE(office_cell_append_text(doc_, table, 1, 1, "wide"));
    const struct {
        int row, column, count;
    } refused[] = {{0, 2, 2}, {1, 2, 3}, {1, 0, 0}, {2, 0, 2}, {-1, 0, 2}, {1, -1, 2}};
    for (const auto& r : refused) {
        EXPECT_FALSE(office_table_merge_cells(doc_, table, r.row, r.column, r.count)) << r.row << "," << r.column << "+" << r.count;
    }
    // Columns 1 to 3 of row 1 become one cell, the one that holds "wide", and it is still
    // addressed by column 1.
    ASSERT_TRUE(office_table_merge_cells(doc_, table, 1, 1, 3));
    // Both this merge and the next overlap columns that are already merged.
    EXPECT_FALSE(office_table_merge_cells(doc_, table, 1, 0, 2));
    EXPECT_FALSE(office_table_merge_cells(doc_, table, 1, 1, 2));
    // Column 2 of row 1 is covered by the merge and is no longer a cell of its own.
    EXPECT_FALSE(office_cell_append_text(doc_, table, 1, 2, "covered"));
    ASSERT_TRUE(office_cell_add_bookmark(doc_, table, 1, 1, "Wide"));
    // Widths set after the merge, the merged column among them.
    ASSERT_TRUE(office_table_set_column_width(doc_, table, 0, 40));
    // Column 2 lies inside the span; the span's tcW must follow this later width.
    ASSERT_TRUE(office_table_set_column_width(doc_, table, 2, 60));

    const QDomDocument body = saved_body();
    const auto rows = elements(body, kW, QStringLiteral("tr"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(elements(rows[0], kW, QStringLiteral("tc")).size(), 4u);
    EXPECT_EQ(text_of(rows[0]), QStringLiteral("kept"));
    const auto cells = elements(rows[1], kW, QStringLiteral("tc"));
    // Row 1 keeps column 0's cell and the merged cell; row 0 still has all four.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(text_of(cells[1]), QStringLiteral("wide"));
    EXPECT_EQ(w_attr(elements(cells[1], kW, QStringLiteral("gridSpan"))[0], "val"), QStringLiteral("3"));
    const auto cols = elements(body, kW, QStringLiteral("gridCol"));
    ASSERT_EQ(cols.size(), 4u);
    // The span is as wide as columns 1 to 3 together: the two widths left unset, read back from
    // the grid, plus column 2's 1200 twips.
    const qint64 spanned = w_attr(cols[1], "w").toLongLong() + 1200 + w_attr(cols[3], "w").toLongLong();
    EXPECT_EQ(w_attr(elements(cells[1], kW, QStringLiteral("tcW"))[0], "w").toLongLong(), spanned);
    EXPECT_EQ(w_attr(elements(cells[0], kW, QStringLiteral("tcW"))[0], "w"), QStringLiteral("800"));
    // The span stands before the cell's vertical alignment, as the schema orders them.
    const QDomElement tcpr = child(cells[1], "tcPr");
    EXPECT_EQ(child(tcpr, "tcW").nextSiblingElement().localName(), QStringLiteral("gridSpan"));
}

TEST_F(OfficeDocument, pictures_are_parts_with_relationships_and_inline_drawings)
{
    int box = -1;
    ASSERT_TRUE(office_doc_add_text_box(doc_, 0, 0, 300, 300, box));
    // A 64 by 48 pixel picture fits its 300-point box and keeps its size: 9525 EMU to a pixel at
    // 96 dpi, so 64 pixels give 609600.
    ASSERT_TRUE(office_box_add_picture_w(doc_, box, wide(picture(QStringLiteral("small.png"), 64, 48))));
    // Wider than its box (300 pt = 400 px at 96 dpi): scaled down to fit.
    ASSERT_TRUE(office_box_add_picture_w(doc_, box, wide(picture(QStringLiteral("wide.jpg"), 800, 200, "JPEG"))));
    // A missing file is refused.
    EXPECT_FALSE(office_box_add_picture_w(doc_, box, wide(dir_.filePath(QStringLiteral("missing.png")))));
    QFile bad(dir_.filePath(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Bytes under a .png name that are no readable picture; adding them is refused.
    bad.write("\x89PNG not a picture");
    bad.close();
    EXPECT_FALSE(office_box_add_picture_w(doc_, box, wide(bad.fileName())));

    const QDomDocument body = saved_body();
    const auto inlines = elements(body, kWp, QStringLiteral("inline"));
    // Only the two accepted pictures reach the body, each as an inline drawing.
    ASSERT_EQ(inlines.size(), 2u);
    const QDomElement first = elements(inlines[0], kWp, QStringLiteral("extent"))[0];
    EXPECT_EQ(first.attribute(QStringLiteral("cx")), QString::number(64 * 9525));
    EXPECT_EQ(first.attribute(QStringLiteral("cy")), QString::number(48 * 9525));
    const QDomElement second = elements(inlines[1], kWp, QStringLiteral("extent"))[0];
    EXPECT_EQ(second.attribute(QStringLiteral("cx")).toLongLong(), 300LL * 12700);
    // 800 by 200 is four times as wide as tall, so 300 points wide gives 75 points tall: 952500
    // EMU.
    EXPECT_EQ(second.attribute(QStringLiteral("cy")).toLongLong(), 300LL * 12700 / 4);

    const QDomDocument rels = dom_of(parts_.value(QStringLiteral("word/_rels/document.xml.rels")));
    // Maps each relationship id to its target, so every picture's r:embed can be followed to a
    // part of the package.
    QMap<QString, QString> targets;
    const QDomNodeList list = rels.documentElement().childNodes();
    for (int i = 0; i < list.size(); ++i) {
        const QDomElement r = list.at(i).toElement();
        targets.insert(r.attribute(QStringLiteral("Id")), r.attribute(QStringLiteral("Target")));
    }
    QStringList media;
    for (const QDomElement& blip : elements(body, kA, QStringLiteral("blip"))) {
        const QString id = blip.attributeNS(kR, QStringLiteral("embed"));
        ASSERT_TRUE(targets.contains(id)) << id.toStdString();
        // Targets are relative to word/, the folder of the main document part.
        const QString part = QStringLiteral("word/") + targets.value(id);
        EXPECT_TRUE(parts_.contains(part)) << part.toStdString();
        media << QFileInfo(part).suffix();
    }
    // The part of the JPEG file is named with the jpeg suffix, not with the jpg of its source
    // file.
    EXPECT_EQ(media, (QStringList{"png", "jpeg"}));
    const QByteArray types = parts_.value(QStringLiteral("[Content_Types].xml"));
    // Each picture type has a default content type entry keyed by its extension.
    EXPECT_TRUE(types.contains("Extension=\"png\" ContentType=\"image/png\""));
    EXPECT_TRUE(types.contains("Extension=\"jpeg\" ContentType=\"image/jpeg\""));
}

TEST_F(OfficeDocument, bookmark_names_are_checked_and_unique)
{
    int box = -1;
    ASSERT_TRUE(office_doc_add_text_box(doc_, 0, 0, 100, 20, box));
    ASSERT_TRUE(office_box_add_bookmark(doc_, box, "DeviceType"));
    // Names are compared without case (devicetype clashes with DeviceType); empty names, a leading
    // digit and spaces are refused; 40 characters are accepted and 41 refused; letters outside
    // Latin are accepted.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"Phase", true}, {"devicetype", false}, {"", false}, {"1st", false}, {"has space", false},
                 {"a_123456789012345678901234567890123456789", false}, {"a_12345678901234567890123456789012345678", true},
                 {"名称", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(office_box_add_bookmark(doc_, box, c.name), c.ok) << c.name;
    }
    std::vector<std::string> names;
    ASSERT_TRUE(office_doc_bookmark_names(doc_, names));
    // Four accepted: DeviceType, Phase, the 40-character name and the non-Latin one.
    EXPECT_EQ(names.size(), 4u);

    const QDomDocument body = saved_body();
    QSet<QString> ids;
    for (const QDomElement& s : elements(body, kW, QStringLiteral("bookmarkStart"))) {
        ids.insert(w_attr(s, "id"));
    }
    // Every bookmark gets an id of its own, and each start has its end.
    EXPECT_EQ(ids.size(), 4);
    EXPECT_EQ(elements(body, kW, QStringLiteral("bookmarkEnd")).size(), 4u);
}

// One page of a report: two boxes (one with a picture), a table and bookmarks.
void write_page(void* doc, int page, const QString& picture)
{
    // Every page uses the same three bookmark names, so that appending pages shows how repeated
    // names are handled.
    int table = -1;
    ASSERT_TRUE(office_doc_add_table(doc, 2, 2, table));
    ASSERT_TRUE(office_table_set_position(doc, table, 90, 400));
    ASSERT_TRUE(office_cell_append_text(doc, table, 0, 0, QStringLiteral("table %1").arg(page).toStdString()));
    ASSERT_TRUE(office_cell_add_bookmark(doc, table, 1, 1, "Phase"));
    int box = -1;
    ASSERT_TRUE(office_doc_add_text_box(doc, 90, 90, 300, 40, box));
    ASSERT_TRUE(office_box_append_text(doc, box, QStringLiteral("page %1 title").arg(page).toStdString()));
    ASSERT_TRUE(office_box_add_bookmark(doc, box, "DeviceType"));
    ASSERT_TRUE(office_doc_add_text_box(doc, 90, 150, 200, 200, box));
    ASSERT_TRUE(office_box_add_picture_w(doc, box, picture.toStdWString()));
    // Marks the box that holds the picture with the bookmark, as a template's picture place would
    // be.
    ASSERT_TRUE(office_box_bookmark_text(doc, box, "IRPicture1"));
}

// Page 1 into doc itself, pages 2 and 3 each into a document of its own
// that is appended.
void write_three_pages(void* doc, const QString& picture)
{
    // Page 1 goes into doc directly, so later pages are appended after content doc already holds.
    write_page(doc, 1, picture);
    for (int page = 2; page <= 3; ++page) {
        void* next = nullptr;
        ASSERT_TRUE(office_doc_init(next));
        write_page(next, page, picture);
        ASSERT_TRUE(office_doc_append(doc, next));
        // A successful append takes the appended document and sets the caller's pointer to null,
        // so the caller must not uninit it.
        EXPECT_EQ(next, nullptr);
    }
}

// A save stopped at any point of its writing fails and leaves the file it
// would replace as it was, with nothing beside it; an unstopped one saves.
TEST_F(OfficeDocument, a_stopped_save_leaves_the_old_file_whole)
{
    write_three_pages(doc_, picture(QStringLiteral("ir.png"), 160, 120));
    QDir folder(dir_.filePath(QStringLiteral("out")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const QString target = folder.filePath(QStringLiteral("report.docx"));
    // Counts how often the save asks whether to stop; stop_at -1 never matches because count
    // starts at 0 and only grows.
    struct Asks {
        int count = 0;
        int stop_at = -1;  // never
    } asks;
    // Answers true on exactly the stop_at-th ask, counted from 0, and false on every other one, so
    // each loop round below stops the save at a different point.
    const OfficeStopFn ask = [](void* user) {
        Asks* a = static_cast<Asks*>(user);
        return a->count++ == a->stop_at;
    };
    ASSERT_TRUE(office_doc_set_stop(doc_, ask, &asks));
    ASSERT_TRUE(office_doc_save_w(doc_, wide(target)));
    const QByteArray whole = read_parts(target).value(QStringLiteral("word/document.xml"));
    ASSERT_FALSE(whole.isEmpty());
    // The number of asks made by a full save, which bounds the loop below.
    const int points = asks.count;
    // Every part and every spooled page is a point where a save looks.
    ASSERT_GE(points, 8);
    QFile old(target);
    // For each stop point: put known bytes into the target, stop the save there, then check that
    // the target still holds those bytes and that the folder holds nothing else. QDir::Hidden
    // makes sure a dot-named temporary file would also be seen.
    for (int stop_at = 0; stop_at < points; ++stop_at) {
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        // Resets the count so that stop_at is counted from the start of this save.
        asks = Asks{0, stop_at};
        EXPECT_FALSE(office_doc_save_w(doc_, wide(target))) << stop_at;
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old contents")) << stop_at;
        old.close();
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("report.docx")})
            << stop_at;
    }
    // Without a stop the document saves again, whole.
    ASSERT_TRUE(office_doc_set_stop(doc_, nullptr, nullptr));
    ASSERT_TRUE(office_doc_save_w(doc_, wide(target)));
    // The stopped saves must not have changed the document: a full save gives the same main part
    // as the first one.
    EXPECT_EQ(read_parts(target).value(QStringLiteral("word/document.xml")), whole);
    void* freed = nullptr;
    // A null document is refused.
    EXPECT_FALSE(office_doc_set_stop(freed, ask, &asks));
}

TEST_F(OfficeDocument, three_pages_keep_unique_ids_and_resolvable_pictures)
{
    write_three_pages(doc_, picture(QStringLiteral("ir.png"), 160, 120));
    void* self = doc_;
    // Appending a document to itself is refused.
    EXPECT_FALSE(office_doc_append(doc_, self));

    const QDomDocument body = saved_body();
    EXPECT_EQ(text_of(body), QStringLiteral("table 1page 1 titletable 2page 2 titletable 3page 3 title"));
    int breaks = 0;
    for (const QDomElement& br : elements(body, kW, QStringLiteral("br"))) {
        breaks += w_attr(br, "type") == QLatin1String("page");
    }
    // Three pages are joined by two page breaks, one before each appended page.
    EXPECT_EQ(breaks, 2);
    QSet<QString> drawing_ids;
    const auto doc_prs = elements(body, kWp, QStringLiteral("docPr"));
    for (const QDomElement& d : doc_prs) {
        drawing_ids.insert(d.attribute(QStringLiteral("id")));
    }
    // Per page: two boxes, the placed table's drawing and a picture.
    EXPECT_EQ(doc_prs.size(), 12u);
    // Drawing ids stay distinct across appended pages.
    EXPECT_EQ(drawing_ids.size(), 12);
    // Names repeated by later pages are dropped; ids stay unique and paired.
    QSet<QString> names;
    QSet<QString> start_ids;
    for (const QDomElement& s : elements(body, kW, QStringLiteral("bookmarkStart"))) {
        EXPECT_FALSE(names.contains(w_attr(s, "name")));
        names.insert(w_attr(s, "name"));
        start_ids.insert(w_attr(s, "id"));
    }
    // Only page 1's bookmarks survive; the same names on pages 2 and 3 are dropped.
    EXPECT_EQ(names, (QSet<QString>{"Phase", "DeviceType", "IRPicture1"}));
    QSet<QString> end_ids;
    for (const QDomElement& e : elements(body, kW, QStringLiteral("bookmarkEnd"))) {
        end_ids.insert(w_attr(e, "id"));
    }
    // Every remaining start has an end with the same id, so no end is left behind by a dropped
    // start.
    EXPECT_EQ(end_ids, start_ids);
    QSet<QString> embeds;
    for (const QDomElement& blip : elements(body, kA, QStringLiteral("blip"))) {
        embeds.insert(blip.attributeNS(kR, QStringLiteral("embed")));
    }
    // One picture per page, each with its own relationship id in the main part's relationships.
    EXPECT_EQ(embeds.size(), 3);
    const QByteArray rels = parts_.value(QStringLiteral("word/_rels/document.xml.rels"));
    for (const QString& id : embeds) {
        EXPECT_TRUE(rels.contains(("Id=\"" + id + "\"").toUtf8())) << id.toStdString();
    }
    int images = 0;
    for (const QString& name : parts_.keys()) {
        images += name.startsWith(QLatin1String("word/media/"));
    }
    // The same file added on three pages is kept as three media parts.
    EXPECT_EQ(images, 3);
}

// Appended pages are final: what the document held before cannot be written
// to any more, its bookmark names stay taken, and content added afterwards
// follows the pages.
TEST_F(OfficeDocument, appended_content_is_final_and_later_content_follows_it)
{
    write_three_pages(doc_, picture(QStringLiteral("ir.png"), 160, 120));
    // Index 0 names page 1's first box and table, which are final once pages are appended.
    EXPECT_FALSE(office_box_append_text(doc_, 0, "into a finished page"));
    EXPECT_FALSE(office_cell_append_text(doc_, 0, 0, 0, "into a finished table"));
    EXPECT_FALSE(office_table_set_row_height(doc_, 0, 0, 30));
    std::vector<std::string> names;
    ASSERT_TRUE(office_doc_bookmark_names(doc_, names));
    // Phase, DeviceType and IRPicture1 from page 1; the later pages' copies were dropped.
    EXPECT_EQ(names.size(), 3u);
    int box = -1;
    // PHASE clashes with the taken Phase when case is ignored, so the whole expression is false.
    EXPECT_FALSE(office_doc_add_text_box(doc_, 90, 90, 100, 20, box) && office_box_add_bookmark(doc_, box, "PHASE"));
    ASSERT_TRUE(office_doc_add_text_box(doc_, 90, 90, 100, 20, box));
    ASSERT_TRUE(office_box_append_text(doc_, box, "closing words"));
    ASSERT_TRUE(office_box_add_bookmark(doc_, box, "Closing"));
    // The bookmark was added after the box's text, so the filled value follows it: "closing words
    // signed".
    ASSERT_TRUE(office_doc_set_bookmark_text(doc_, "Closing", " signed"));

    const QDomDocument body = saved_body();
    EXPECT_EQ(text_of(body),
              QStringLiteral("table 1page 1 titletable 2page 2 titletable 3page 3 title") + QStringLiteral("closing words signed"));
    const QByteArray main = parts_.value(QStringLiteral("word/document.xml"));
    EXPECT_LT(main.indexOf("page 3 title"), main.indexOf("closing words"));
    // Content added after appending lies after the pages and before the final section properties.
    EXPECT_LT(main.indexOf("closing words"), main.indexOf("<w:sectPr"));
    // The saved document reads back whole: every page's bookmarks and pictures.
    void* reopened = nullptr;
    ASSERT_TRUE(office_doc_open_w(reopened, wide(dir_.filePath(QStringLiteral("out.docx")))));
    ASSERT_TRUE(office_doc_bookmark_names(reopened, names));
    // Read back from the saved file: page 1's three names and Closing.
    EXPECT_EQ(names.size(), 4u);
    office_doc_uninit(reopened);
    int images = 0;
    for (const QString& name : parts_.keys()) {
        images += name.startsWith(QLatin1String("word/media/"));
    }
    EXPECT_EQ(images, 3);
}

TEST_F(OfficeDocument, template_bookmarks_are_filled_and_a_missing_one_changes_nothing)
{
    int table = -1;
    ASSERT_TRUE(office_doc_add_table(doc_, 2, 2, table));
    ASSERT_TRUE(office_cell_append_text(doc_, table, 0, 0, "Device"));
    ASSERT_TRUE(office_cell_add_bookmark(doc_, table, 0, 1, "DeviceName"));
    OfficeFont font;
    font.point_size = 14;
    font.italic = true;
    ASSERT_TRUE(office_cell_set_font(doc_, table, 0, 1, font));
    ASSERT_TRUE(office_cell_append_text(doc_, table, 1, 1, "old"));
    ASSERT_TRUE(office_cell_add_bookmark(doc_, table, 1, 0, "Phase"));
    int box = -1;
    ASSERT_TRUE(office_doc_add_text_box(doc_, 300, 100, 150, 150, box));
    ASSERT_TRUE(office_box_append_text(doc_, box, "placeholder"));
    // IRPicture marks the placeholder text, which a picture replaces later.
    ASSERT_TRUE(office_box_bookmark_text(doc_, box, "IRPicture"));
    const QString template_path = dir_.filePath(QStringLiteral("report.dotx"));
    ASSERT_TRUE(office_doc_save_w(doc_, wide(template_path)));
    office_doc_uninit(doc_);

    // doc_ is opened again from the saved template, so TearDown uninits the opened document.
    ASSERT_TRUE(office_doc_open_w(doc_, wide(template_path)));
    std::vector<std::string> names;
    ASSERT_TRUE(office_doc_bookmark_names(doc_, names));
    // Names come back in the order they stand in the document.
    EXPECT_EQ(names, (std::vector<std::string>{"DeviceName", "Phase", "IRPicture"}));
    EXPECT_TRUE(office_doc_set_bookmark_text(doc_, "DeviceName", "Breaker 3"));
    // "phase" finds Phase: names are looked up without case.
    EXPECT_TRUE(office_doc_set_bookmark_text(doc_, "phase", "A"));
    EXPECT_TRUE(office_doc_set_bookmark_picture_w(doc_, "IRPicture", wide(picture(QStringLiteral("p.png"), 640, 480))));
    // The main part as saved after the successful fills, the base for the comparison below.
    const QByteArray before = [&] {
        saved_body();
        return parts_.value(QStringLiteral("word/document.xml"));
    }();
    // Missing names return false and must leave the document byte for byte as it was.
    EXPECT_FALSE(office_doc_set_bookmark_text(doc_, "SubstationName", "nowhere"));
    EXPECT_FALSE(office_doc_set_bookmark_picture_w(doc_, "VIPicture", wide(dir_.filePath(QStringLiteral("p.png")))));
    const QDomDocument body = saved_body();
    EXPECT_EQ(parts_.value(QStringLiteral("word/document.xml")), before);

    // Device, then the value of DeviceName, then A in row 1 column 0 and old in column 1; the
    // placeholder is gone.
    EXPECT_EQ(text_of(body), QStringLiteral("DeviceBreaker 3Aold"));
    // The filled text keeps the look its place had.
    const auto cells = elements(body, kW, QStringLiteral("tc"));
    const QDomElement filled = elements(cells[1], kW, QStringLiteral("r"))[0];
    EXPECT_EQ(w_attr(elements(filled, kW, QStringLiteral("sz"))[0], "val"), QStringLiteral("28"));
    // The picture replaced the placeholder, scaled into its 150-point box.
    const auto inlines = elements(body, kWp, QStringLiteral("inline"));
    ASSERT_EQ(inlines.size(), 1u);
    // A 640 by 480 picture in a 150-point box: width 150 points, 1905000 EMU.
    EXPECT_EQ(elements(inlines[0], kWp, QStringLiteral("extent"))[0].attribute(QStringLiteral("cx")).toLongLong(),
              150LL * 12700);
    // A document made from a template is typed as a document.
    EXPECT_TRUE(parts_.value(QStringLiteral("[Content_Types].xml")).contains("document.main+xml"));
    EXPECT_FALSE(parts_.value(QStringLiteral("[Content_Types].xml")).contains("template.main+xml"));
}

// A copy saves as the document it copies would, and what is written into
// one of them leaves the other as it was.
TEST_F(OfficeDocument, a_copy_is_the_document_it_copies_and_stays_apart)
{
    int table = -1;
    ASSERT_TRUE(office_doc_add_table(doc_, 1, 2, table));
    ASSERT_TRUE(office_cell_add_bookmark(doc_, table, 0, 0, "DeviceName"));
    int box = -1;
    ASSERT_TRUE(office_doc_add_text_box(doc_, 300, 100, 150, 150, box));
    ASSERT_TRUE(office_box_bookmark_text(doc_, box, "IRPicture"));
    const QString template_path = dir_.filePath(QStringLiteral("report.dotx"));
    ASSERT_TRUE(office_doc_save_w(doc_, wide(template_path)));
    office_doc_uninit(doc_);
    const std::wstring shot = wide(picture(QStringLiteral("p.png"), 64, 48));

    // A blank document, the template as opened, and the template with both bookmarks filled.
    enum Source { kBlank, kTemplate, kFilledTemplate };
    auto make = [&](Source source, void*& doc) {
        if (source == kBlank) return office_doc_init(doc);
        return office_doc_open_w(doc, wide(template_path))
               && (source == kTemplate || (office_doc_set_bookmark_text(doc, "DeviceName", "Breaker 3")
                                           && office_doc_set_bookmark_picture_w(doc, "IRPicture", shot)));
    };
    // Content a page gets: a box on a blank page, values in a template.
    auto write = [&](Source source, void* doc) {
        // For a blank document the write adds a box; for the template kinds it refills both
        // bookmarks.
        int written = -1;
        if (source == kBlank) return office_doc_add_text_box(doc, 10, 10, 100, 20, written);
        return office_doc_set_bookmark_text(doc, "DeviceName", "Breaker 4")
               && office_doc_set_bookmark_picture_w(doc, "IRPicture", shot);
    };
    // Saves and reads back every part, so whole packages are compared byte for byte.
    auto parts_of = [&](void* doc, const char* name) {
        const QString path = dir_.filePath(QLatin1String(name));
        EXPECT_TRUE(office_doc_save_w(doc, wide(path)));
        return read_parts(path);
    };
    // fresh is made exactly as original and stands for the expected result: the copy must match
    // fresh before and after the same write, and original must stay as fresh was before it.
    for (Source source : {kBlank, kTemplate, kFilledTemplate}) {
        SCOPED_TRACE(source);
        void* original = nullptr;
        void* fresh = nullptr;
        void* copy = nullptr;
        ASSERT_TRUE(make(source, original));
        ASSERT_TRUE(make(source, fresh));
        ASSERT_TRUE(office_doc_copy(original, copy));
        ASSERT_NE(copy, original);
        const auto unwritten = parts_of(fresh, "fresh.docx");
        EXPECT_EQ(parts_of(copy, "copy.docx"), unwritten);
        ASSERT_TRUE(write(source, copy));
        EXPECT_EQ(parts_of(original, "original.docx"), unwritten);
        ASSERT_TRUE(write(source, fresh));
        const auto written = parts_of(fresh, "fresh.docx");
        EXPECT_NE(written, unwritten);
        EXPECT_EQ(parts_of(copy, "copy.docx"), written);
        // A copy of a copy that was written to carries what was written.
        void* second = nullptr;
        // A blank copy holds a box after its write, and a document with a box is not copied (see
        // the next test).
        if (source != kBlank) {
            ASSERT_TRUE(office_doc_copy(copy, second));
            EXPECT_EQ(parts_of(second, "second.docx"), written);
            office_doc_uninit(second);
        }
        for (void* doc : {original, fresh, copy}) office_doc_uninit(doc);
    }
}

// Boxes, tables and appended pages belong to their document: such a
// document is not copied, nor is anything that is no document.
TEST_F(OfficeDocument, a_copy_is_refused_where_it_could_not_be_whole)
{
    void* with_table = nullptr;
    void* with_page = nullptr;
    void* page = nullptr;
    int id = -1;
    // doc_ gets a box, with_table a table and with_page an appended page; each of these documents
    // must then be refused as a source.
    ASSERT_TRUE(office_doc_add_text_box(doc_, 10, 10, 100, 20, id));
    ASSERT_TRUE(office_doc_init(with_table) && office_doc_add_table(with_table, 1, 1, id));
    ASSERT_TRUE(office_doc_init(with_page) && office_doc_init(page) && office_doc_append(with_page, page));
    void* freed = nullptr;
    ASSERT_TRUE(office_doc_init(freed));
    // stale keeps the address of a document that is then freed.
    void* stale = freed;
    office_doc_uninit(freed);
    int not_a_document = 0;
    for (void* source : {doc_, with_table, with_page, static_cast<void*>(nullptr), stale,
                         static_cast<void*>(&not_a_document)}) {
        // copy starts non-null so that the test shows a refusal sets it to null.
        void* copy = &not_a_document;
        EXPECT_FALSE(office_doc_copy(source, copy));
        EXPECT_EQ(copy, nullptr);
    }
    office_doc_uninit(with_table);
    office_doc_uninit(with_page);
}

TEST_F(OfficeDocument, a_written_report_converts_to_pdf_with_its_pages_and_texts)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Skipped unless both programs are found.
    if (soffice.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "soffice and pdftotext are not installed";
    }
    write_three_pages(doc_, picture(QStringLiteral("ir.png"), 160, 120));
    const QString docx = dir_.filePath(QStringLiteral("report.docx"));
    ASSERT_TRUE(office_doc_save_w(doc_, wide(docx)));
    QList<QByteArray> pages;
    ASSERT_TRUE(pdf_pages(docx, dir_.path(), pages));
    // The two page breaks must give exactly three PDF pages; the message shows every page's text.
    ASSERT_EQ(pages.size(), 3) << pages.join('#').constData();
    for (int page = 1; page <= 3; ++page) {
        EXPECT_TRUE(pages[page - 1].contains(QStringLiteral("page %1 title").arg(page).toUtf8())) << pages.join('#').constData();
        EXPECT_TRUE(pages[page - 1].contains(QStringLiteral("table %1").arg(page).toUtf8())) << pages.join('#').constData();
    }

    // A legacy binary template opens through the conversion.
    void* source = nullptr;
    ASSERT_TRUE(office_doc_init(source));
    int table = -1;
    ASSERT_TRUE(office_doc_add_table(source, 1, 2, table));
    ASSERT_TRUE(office_cell_append_text(source, table, 0, 0, "Phase"));
    ASSERT_TRUE(office_cell_add_bookmark(source, table, 0, 1, "Phase"));
    const QString plain = dir_.filePath(QStringLiteral("plain.docx"));
    ASSERT_TRUE(office_doc_save_w(source, wide(plain)));
    office_doc_uninit(source);
    // soffice turns the plain .docx into a binary .doc; the rename gives it the .dot name of a
    // legacy template, which office_doc_open_w must still read.
    ASSERT_TRUE(run_program(soffice, {soffice_profile(dir_.path()), "--headless", "--convert-to", "doc", "--outdir", dir_.path(), plain}));
    const QString legacy = dir_.filePath(QStringLiteral("legacy.dot"));
    ASSERT_TRUE(QFile::rename(dir_.filePath(QStringLiteral("plain.doc")), legacy));
    void* opened = nullptr;
    ASSERT_TRUE(office_doc_open_w(opened, wide(legacy)));
    bool exists = false;
    EXPECT_TRUE(office_doc_has_bookmark(opened, "Phase", exists));
    EXPECT_TRUE(exists);
    EXPECT_TRUE(office_doc_set_bookmark_text(opened, "Phase", "filled"));
    office_doc_uninit(opened);
}

// The smallest and largest size in half points of the runs that hold text.
std::pair<int, int> text_sizes(const QDomDocument& body)
{
    // Runs without sz count as 21 half points. smallest starts at 1000 so the first run with text
    // lowers it; with no such run the pair is {1000, 0}.
    int largest = 0;
    int smallest = 1000;
    for (const QDomElement& r : elements(body, kW, QStringLiteral("r"))) {
        if (text_of(r).isEmpty()) continue;
        const auto sizes = elements(r, kW, QStringLiteral("sz"));
        const int size = sizes.empty() ? 21 : sizes[0].attributeNS(kW, QStringLiteral("val")).toInt();
        largest = std::max(largest, size);
        smallest = std::min(smallest, size);
    }
    return {smallest, largest};
}

}  // namespace

// Text in places of fixed size is fitted on saving: kept as it is when it
// fits, set smaller when wrapping alone is not enough, cut with an ellipsis
// (and counted) past 8 points; a growing row is left to grow.
TEST(OfficeTextFit, text_fits_its_fixed_place_or_is_cut_and_counted)
{
    struct Case {
        const char* name;
        bool cell;         // a table cell, else a text box
        bool exact;        // the cell's row has an exact height
        int width, height; // points
        int repeat;        // times the sentence is written
        int max_half_points;  // largest size expected in the place
        int min_half_points;  // smallest size expected
        bool cut;
    };
    // 12-point type is 24 half points; 16 half points (8 points) is the smallest size expected,
    // and the cut cases stay at it.
    const Case cases[] = {
        {"short text in a box", false, true, 200, 60, 1, 24, 24, false},
        {"long text in a box", false, true, 200, 90, 4, 23, 16, false},
        {"far too long in a box", false, true, 200, 20, 30, 16, 16, true},
        {"long text in an exact row", true, true, 200, 90, 4, 23, 16, false},
        {"far too long in an exact row", true, true, 200, 15, 30, 16, 16, true},
        {"long text in a growing row", true, false, 200, 15, 30, 24, 24, false},
    };
    // A sentence with a non-ASCII sign given as UTF-8 bytes, repeated to make the value as long as
    // a case needs.
    const std::string sentence = "Hot spot on the upper clamp of bushing 3, 125.4\xE2\x84\x83; ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        void* doc = nullptr;
        ASSERT_TRUE(office_doc_init(doc));
        std::string text = "Key: ";
        // "Key: " plus the repeated sentence plus "END", so a full text and a cut one can be told
        // apart at their end.
        for (int i = 0; i < c.repeat; ++i) text += sentence;
        text += "END";
        OfficeFont font;
        font.point_size = 12;
        if (c.cell) {
            int table = -1;
            ASSERT_TRUE(office_doc_add_table(doc, 1, 1, table));
            ASSERT_TRUE(office_table_set_position(doc, table, 50, 50));
            ASSERT_TRUE(office_table_set_column_width(doc, table, 0, c.width));
            // An exact row keeps its height and so must fit its text; a minimum height lets the
            // row grow, so that text keeps 24 half points and is never cut.
            ASSERT_TRUE(c.exact ? office_table_set_row_height(doc, table, 0, c.height)
                                : office_table_set_min_row_height(doc, table, 0, c.height));
            // Only "Key: " is written directly; the rest arrives through the bookmark at 914.
            ASSERT_TRUE(office_cell_append_text(doc, table, 0, 0, text.substr(0, 5)));
            ASSERT_TRUE(office_cell_add_bookmark(doc, table, 0, 0, "Value"));
            ASSERT_TRUE(office_cell_set_font(doc, table, 0, 0, font));
        } else {
            int box = -1;
            ASSERT_TRUE(office_doc_add_text_box(doc, 50, 50, c.width, c.height, box));
            ASSERT_TRUE(office_box_append_text(doc, box, text.substr(0, 5)));
            ASSERT_TRUE(office_box_add_bookmark(doc, box, "Value"));
            ASSERT_TRUE(office_box_set_font(doc, box, font));
        }
        // The value arrives by its bookmark, as a filled template's do.
        ASSERT_TRUE(office_doc_set_bookmark_text(doc, "Value", text.substr(5)));
        const QString path = dir.filePath(QStringLiteral("fit.docx"));
        ASSERT_TRUE(office_doc_save_w(doc, wide(path)));
        int cut = -1;
        // Read after the save: 1 when the one value had to be cut, 0 when it fit.
        ASSERT_TRUE(office_doc_cut_values(doc, cut));
        EXPECT_EQ(cut, c.cut ? 1 : 0);
        office_doc_uninit(doc);

        const QDomDocument body = dom_of(read_parts(path).value(QStringLiteral("word/document.xml")));
        const QString written = text_of(body);
        const QString ellipsis(QChar(0x2026));
        if (c.cut) {
            EXPECT_TRUE(written.startsWith(QStringLiteral("Key: Hot spot"))) << written.toStdString();
            EXPECT_TRUE(written.endsWith(ellipsis)) << written.toStdString();
            // A cut text is shorter than the one written.
            EXPECT_LT(written.size(), int(QString::fromStdString(text).size()));
        } else {
            EXPECT_EQ(written, QString::fromStdString(text));
        }
        // The bookmark survives the cut.
        EXPECT_EQ(elements(body, kW, QStringLiteral("bookmarkStart")).size(), 1u);
        const auto [smallest, largest] = text_sizes(body);
        EXPECT_LE(largest, c.max_half_points);
        EXPECT_GE(smallest, c.min_half_points);
        // Where less than 24 is expected, the text must really have been set smaller.
        if (c.max_half_points < 24) {
            EXPECT_LT(largest, 24);
        }
    }
}

// Wide letters and the bold and italic faces are counted with their own
// widths: a line of Cyrillic capitals that fits a box upright is wider than
// the box in bold (DejaVu Serif Bold sets it 201 points long), and so is a
// line of т in italic, where it is drawn like an m (205 points in DejaVu
// Serif Italic, 119 upright).
TEST(OfficeTextFit, text_is_measured_in_its_face)
{
    struct Case {
        const char* name;
        const char* text;
        bool bold;
        bool italic;
        bool smaller;  // set in smaller type to fit
    };
    const Case cases[] = {
        {"capitals", "ШЖЩЮШЖЩЮШЖЩЮШ", false, false, false},
        {"bold capitals", "ШЖЩЮШЖЩЮШЖЩЮШ", true, false, true},
        {"small te", "тттттттттттттттттт", false, false, false},
        {"italic small te", "тттттттттттттттттт", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        void* doc = nullptr;
        ASSERT_TRUE(office_doc_init(doc));
        // Room for one line of 12-point type, 200 points long.
        int box = -1;
        // Room for one line of 12-point type: 24 points tall and 200 points long.
        ASSERT_TRUE(office_doc_add_text_box(doc, 50, 50, 200, 24, box));
        ASSERT_TRUE(office_box_append_text(doc, box, c.text));
        OfficeFont font;
        font.point_size = 12;
        font.bold = c.bold;
        font.italic = c.italic;
        ASSERT_TRUE(office_box_set_font(doc, box, font));
        const QString path = dir.filePath(QStringLiteral("face.docx"));
        ASSERT_TRUE(office_doc_save_w(doc, wide(path)));
        int cut = -1;
        ASSERT_TRUE(office_doc_cut_values(doc, cut));
        EXPECT_EQ(cut, 0);
        office_doc_uninit(doc);
        const QDomDocument body = dom_of(read_parts(path).value(QStringLiteral("word/document.xml")));
        EXPECT_EQ(text_of(body), QString::fromUtf8(c.text));
        const auto [smallest, largest] = text_sizes(body);
        // The whole line is set at one size, never split across sizes.
        EXPECT_EQ(smallest, largest);
        // The bold and italic cases are too wide for the box and must be set smaller; upright ones
        // keep 24 half points.
        if (c.smaller) {
            EXPECT_LT(largest, 24);
        } else {
            EXPECT_EQ(largest, 24);
        }
    }
}
