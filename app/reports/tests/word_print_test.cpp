// The template filler: bookmarks filled or refused, pages gathered after
// page breaks, and the built-in templates holding every field.
#include "reports/word_print.h"

#include "office.h"
#include "office_test_support.h"
#include "road_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace office_test;

namespace {

// A template holding the given bookmarks, each in a cell of its own.
QString make_template(const QString& path, const QStringList& names)
{
    // office_doc_init fills in the handle. The table gets one row per name and one column, and its
    // index is returned through table.
    void* doc = nullptr;
    office_doc_init(doc);
    int table = -1;
    office_doc_add_table(doc, names.size(), 1, table);
    for (int i = 0; i < names.size(); ++i) {
        // Each bookmark goes into column 0 of its own row, so every name has a cell to itself.
        office_cell_add_bookmark(doc, table, i, 0, names[i].toStdString());
    }
    // The path is passed as a wide string, and the handle is released after saving.
    office_doc_save_w(doc, path.toStdWString());
    office_doc_uninit(doc);
    return path;
}

int page_breaks(const QDomDocument& body)
{
    // Each break of type page adds 1, since the bool comparison converts to 0 or 1.
    int breaks = 0;
    for (const QDomElement& br : elements(body, kW, QStringLiteral("br"))) {
        breaks += br.attributeNS(kW, QStringLiteral("type")) == QLatin1String("page");
    }
    return breaks;
}

}  // namespace

class WordPrintTest : public QObject {
    Q_OBJECT

private slots:
    void bookmarks_are_filled_or_refused()
    {
        QTemporaryDir dir;
        const QString dot = make_template(dir.filePath(QStringLiteral("t.dot")), {"IRPicture1", "DeviceName"});
        const QString picture = write_picture(dir.filePath(QStringLiteral("ir.png")), 64, 48, "PNG");
        WordPrint print;
        // Before open_application there is no application, so new_document, saving and bookmark
        // filling all fail.
        QVERIFY(!print.new_document(dot));
        QVERIFY(!print.save_document(dir.filePath(QStringLiteral("early.doc"))));
        QVERIFY(!print.set_bookmark_text(QStringLiteral("DeviceName"), QStringLiteral("x")));
        QVERIFY(print.open_application());
        QVERIFY(print.new_document(dot));
        // The template's bookmark is IRPicture1, so the exact name is needed and "IRPicture" finds
        // nothing.
        QVERIFY(!print.insert_bookmark_picture(QStringLiteral("IRPicture"), picture));
        QVERIFY(print.insert_bookmark_picture(QStringLiteral("IRPicture1"), picture));
        // A place that exists but a picture that cannot be read: failure, not success.
        QVERIFY(!print.insert_bookmark_picture(QStringLiteral("IRPicture1"), dir.filePath(QStringLiteral("none.png"))));
        // Names are compared as the document does, without regard to case.
        QVERIFY(print.set_bookmark_text(QStringLiteral("DEVICENAME"), QStringLiteral("first")));
        // The second fill replaces the first rather than adding to it: the body text below is only
        // this value.
        QVERIFY(print.set_bookmark_text(QStringLiteral("DeviceName"), QStringLiteral("主变 A")));
        QVERIFY(!print.set_bookmark_text(QStringLiteral("SubstationName"), QStringLiteral("absent")));
        const QString out = dir.filePath(QStringLiteral("one.doc"));
        // A single appended page adds no page break.
        print.append_page_document();
        QVERIFY(print.save_document(out));
        const QDomDocument body = dom_of(read_parts(out).value(QStringLiteral("word/document.xml")));
        QCOMPARE(text_of(body), QStringLiteral("主变 A"));
        // One inline: the unreadable picture added nothing.
        QCOMPARE(elements(body, kWp, QStringLiteral("inline")).size(), size_t(1));
        QCOMPARE(page_breaks(body), 0);

        QFile junk(dir.filePath(QStringLiteral("junk.dot")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("neither a package nor a legacy file");
        junk.close();
        // A file that is neither a package nor a legacy document is refused as a template.
        QVERIFY(!print.new_document(junk.fileName()));
        QVERIFY(print.close_application());
        // Closing again still returns true.
        QVERIFY(print.close_application());
    }

    void three_pictures_make_three_pages()
    {
        QTemporaryDir dir;
        const QString dot = make_template(dir.filePath(QStringLiteral("t.dot")), {"DeviceName"});
        WordPrint print;
        QVERIFY(print.open_application());
        for (int i = 1; i <= 3; ++i) {
            // Each page starts again from the template, so the same bookmark can be filled once
            // per page.
            QVERIFY(print.new_document(dot));
            QVERIFY(print.set_bookmark_text(QStringLiteral("DeviceName"), QStringLiteral("picture %1").arg(i)));
            print.append_page_document();
            // A page appended after the first is final.
            if (i > 1) QVERIFY(!print.set_bookmark_text(QStringLiteral("DeviceName"), QStringLiteral("late")));
        }
        const QString out = dir.filePath(QStringLiteral("three.doc"));
        QVERIFY(print.save_document(out));
        const QDomDocument body = dom_of(read_parts(out).value(QStringLiteral("word/document.xml")));
        QCOMPARE(text_of(body), QStringLiteral("picture 1picture 2picture 3"));
        // Three pages are joined by two breaks.
        QCOMPARE(page_breaks(body), 2);
    }

    void built_in_templates_hold_every_field_and_picture_place()
    {
        // These bookmarks must be present in every built-in template, since each fill below must
        // succeed.
        const QStringList fields = {
            "DocumentTitle", "SubstationName", "DeviceArea", "DeviceName", "DeviceType", "Phase", "RunningVoltage",
            "LoadCurrent", "RecordingDate", "RecordingTime", "Emissivity", "RecordingDistances", "AambientTemperature",
            "RelativeHumidity", "FullscreenMaxTemperature", "FullscreenMinTemperature", "FullscreenAvgTemperature",
            "IR1Weather", "IR1WindSpeed", "IR1Longitude", "IR1Latitude", "IR1Altitude", "IR1DesMark", "IR1PresetText",
            "AnalyzeName1", "AnalyzeTemperature5", "AnalyzeName10", "AnalyzeTemperature10", "AnalyzeOmitted"};
        QTemporaryDir dir;
        const QString picture = write_picture(dir.filePath(QStringLiteral("p.png")), 640, 480, "PNG");
        // Three template names, each with and without the VI suffix, make six .dot files looked
        // for beside the test executable.
        for (const char* name : {"DefaultDot", "DefaultDotEn", "DefaultDotHk"}) {
            for (const QString& suffix : {QString(), QStringLiteral("VI")}) {
                const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name)
                                     + suffix + QStringLiteral(".dot");
                WordPrint print;
                QVERIFY(print.open_application());
                // Two pictures, each on a page of its own, every field filled
                // with a short value of its own.
                for (int page = 0; page < 2; ++page) {
                    QVERIFY2(print.new_document(path), qPrintable(path));
                    for (int i = 0; i < fields.size(); ++i) {
                        // value_of gives each field a distinct value, so a reader check can find
                        // each one.
                        QVERIFY2(print.set_bookmark_text(fields[i], value_of(i)), qPrintable(path + " " + fields[i]));
                    }
                    QVERIFY(print.insert_bookmark_picture(QStringLiteral("IRPicture"), picture));
                    // Every template has an IRPicture place. Only the VI templates have a
                    // VIPicture place, so the insert succeeds just for them.
                    QCOMPARE(print.insert_bookmark_picture(QStringLiteral("VIPicture"), picture), !suffix.isEmpty());
                    print.append_page_document();
                }
                const QString out = dir.filePath(QLatin1String(name) + suffix + QStringLiteral(".doc"));
                QVERIFY(print.save_document(out));
                const QDomDocument body = dom_of(read_parts(out).value(QStringLiteral("word/document.xml")));
                QCOMPARE(page_breaks(body), 1);
                // One inline per picture per page: 2 pages × 1 picture, or 2 × 2 with VI.
                QCOMPARE(int(elements(body, kWp, QStringLiteral("inline")).size()), suffix.isEmpty() ? 2 : 4);
                // Only DefaultDotVI is rendered in a reader.
                if (QLatin1String(name) == QLatin1String("DefaultDot") && !suffix.isEmpty()) {
                    check_in_reader(out, dir.path(), fields);
                }
            }
        }
    }

    // Long texts (the names of the analyses a table has no place for, the
    // description, the presets) run to the table's right end in a row of
    // their own in every built-in template; the list is a few lines tall.
    void built_in_templates_run_long_texts_across_the_table()
    {
        QStringList names;
        // Thirty names, P11 to P40.
        for (int n = 11; n <= 40; ++n) names << QStringLiteral("P%1").arg(n);
        const QString list = QStringLiteral("Not in the table: ") + names.join(QStringLiteral(", "));
        const QStringList wide = {"AnalyzeOmitted", "IR1DesMark", "IR1PresetText"};
        // AnalyzeOmitted gets the list of names. Each other wide field gets its own name followed
        // by " a long text" repeated 20 times.
        const auto text_for = [&](const QString& field) {
            return field == QLatin1String("AnalyzeOmitted") ? list : field + QStringLiteral(" a long text").repeated(20);
        };
        QTemporaryDir dir;
        for (const char* name : {"DefaultDot", "DefaultDotEn", "DefaultDotHk"}) {
            for (const QString& suffix : {QString(), QStringLiteral("VI")}) {
                const QString kind = QLatin1String(name) + suffix;
                WordPrint print;
                QVERIFY(print.open_application());
                QVERIFY(print.new_document(QCoreApplication::applicationDirPath() + QLatin1Char('/') + kind + ".dot"));
                for (const QString& field : wide) QVERIFY(print.set_bookmark_text(field, text_for(field)));
                print.append_page_document();
                const QString out = dir.filePath(kind + QStringLiteral(".doc"));
                QVERIFY(print.save_document(out));
                const QDomDocument body = dom_of(read_parts(out).value(QStringLiteral("word/document.xml")));
                for (const QDomElement& mark : elements(body, kW, QStringLiteral("bookmarkStart"))) {
                    const QString field = mark.attributeNS(kW, QStringLiteral("name"));
                    if (!wide.contains(field)) continue;
                    QDomElement cell;
                    // Climbs from the bookmark to the nearest enclosing table cell.
                    for (QDomNode up = mark; !up.isNull() && cell.isNull(); up = up.parentNode()) {
                        if (up.localName() == QLatin1String("tc")) cell = up.toElement();
                    }
                    QVERIFY2(!cell.isNull(), qPrintable(kind + " " + field));
                    // The cell holds exactly the text that was set and nothing more.
                    QCOMPARE(text_of(cell), text_for(field));
                    const auto width_of = [](const QDomElement& e) { return e.attributeNS(kW, QStringLiteral("w")).toLongLong(); };
                    qint64 table_width = 0;
                    // The cell's parent is the row and the row's parent is the table. The table's
                    // full width is the sum of its grid columns.
                    for (const QDomElement& column : elements(cell.parentNode().parentNode(), kW, QStringLiteral("gridCol"))) {
                        table_width += width_of(column);
                    }
                    qint64 reach = 0;
                    const auto row = elements(cell.parentNode(), kW, QStringLiteral("tc"));
                    // The long text may share its row with at most a label cell.
                    QVERIFY2(row.size() <= 2, qPrintable(kind + " " + field));
                    for (const QDomElement& in_row : row) {
                        reach += width_of(elements(in_row, kW, QStringLiteral("tcW")).at(0));
                    }
                    // The marked cell must be last in its row, and the row's cell widths must add
                    // up to the grid width, so the text runs to the table's right end.
                    QVERIFY2(row.back() == cell && reach == table_width, qPrintable(kind + " " + field));
                }
                // Only the English template without pictures is checked in a reader.
                if (kind == QLatin1String("DefaultDotEn")) check_list_in_reader(out, dir.path(), names);
            }
        }
    }

private:
    // Where a reader is installed: the names lie on a few lines that reach
    // over more than half the page's text width (in the first column they
    // took twenty).
    static void check_list_in_reader(const QString& document, const QString& folder, const QStringList& names)
    {
        QString pdf;
        // Without a PDF, the check fails only when can_render says the tools are present, and is
        // otherwise left out.
        if (!to_pdf(document, folder, pdf)) {
            QVERIFY2(!can_render(), "soffice could not render the report");
            qInfo("soffice is not installed: the list is not checked in a reader");
            return;
        }
        std::vector<PdfWord> words;
        QList<QSizeF> pages;
        QVERIFY(pdf_words(pdf, words, pages));
        // Page images are optional and saved only for inspection. Their absence is just reported.
        if (!pdf_images(pdf, roadtest::RoadWindow::screens_dir() + QStringLiteral("/report-left-out"))) {
            qInfo("pdftoppm is not installed: no page images");
        }
        QRectF spread;
        QSet<int> lines;
        int found = 0;
        for (const PdfWord& word : words) {
            QString bare = word.text;
            // The names are joined by ", ", so a word may carry a trailing comma.
            bare.remove(QLatin1Char(','));
            if (!names.contains(bare)) continue;
            ++found;
            spread = spread.isNull() ? word.box : spread.united(word.box);
            // Rounded word tops stand for lines, so words on one line count once.
            lines.insert(qRound(word.box.top()));
        }
        // Each of the 30 names must be found.
        QCOMPARE(found, names.size());
        QVERIFY2(lines.size() <= 4, qPrintable(QString::number(lines.size())));
        // 415 / 2 is integer division, so the names must spread wider than 207.
        QVERIFY2(spread.width() > 415 / 2, qPrintable(QString::number(spread.width())));
    }

    // Pads the index to two digits: 7 gives "#07#" and 28 gives "#28#".
    static QString value_of(int field) { return QStringLiteral("#%1#").arg(field, 2, 10, QLatin1Char('0')); }

    // Where a reader is installed: two pages, each showing every value.
    static void check_in_reader(const QString& document, const QString& folder, const QStringList& fields)
    {
        QList<QByteArray> pages;
        if (!pdf_pages(document, folder, pages)) {
            QVERIFY2(!can_render(), "soffice could not render the report");
            qInfo("soffice and pdftotext are not installed: the filled report is not checked in a reader");
            return;
        }
        // Two filled pages are expected, and each must show every field's value.
        QCOMPARE(pages.size(), 2);
        for (const QByteArray& page : pages) {
            for (int i = 0; i < fields.size(); ++i) {
                // On failure the message names the field whose value is missing.
                QVERIFY2(page.contains(value_of(i).toUtf8()), qPrintable(fields[i]));
            }
        }
    }
};

QTEST_MAIN(WordPrintTest)
#include "word_print_test.moc"
