// Batch report printing: one document with a report per picture in list
// order, read back from the written package; pictures that fail, stop,
// refused templates and a report that cannot be saved.
#include "batch_pictures.h"
#include "print_job.h"
#include "reports/batching_file.h"
#include "reports/report_bookmarks.h"
#include "reports/report_field_values.h"
#include "reports/thread_print_report.h"
#include "shell/save_target.h"

#include "office_test_support.h"
#include "stand_in_disk.h"
#include "test_folders.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

#include <sys/stat.h>

using namespace office_test;
using batch_pictures::Expected;

namespace {

const QString kDegree = QString(QChar(0x2103));

// The texts of a document's pages in order: every w:t, split at page breaks.
void collect_pages(const QDomNode& node, QStringList& pages)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QDomElement e = child.toElement();
        if (e.isNull()) continue;
        if (e.namespaceURI() == kW && e.localName() == QLatin1String("t")) {
            pages.last() += e.text();
        } else if (e.namespaceURI() == kW && e.localName() == QLatin1String("br") &&
                   e.attributeNS(kW, QStringLiteral("type")) == QLatin1String("page")) {
            pages.append(QString());
        } else {
            collect_pages(e, pages);
        }
    }
}

QStringList pages_of(const QString& document)
{
    const QDomDocument body = dom_of(read_parts(document).value(QStringLiteral("word/document.xml")));
    QStringList pages{QString()};
    collect_pages(body, pages);
    return pages;
}

int pictures_in(const QString& document)
{
    const QDomDocument body = dom_of(read_parts(document).value(QStringLiteral("word/document.xml")));
    return int(elements(body, kA, QStringLiteral("blip")).size());
}

// A layout on a page of the given size: a heading, the title and first
// analysis maximum as data marks, a table whose cell shows the voltage, and
// picture place 1.
QString write_layout(const QString& path, const QSize& page)
{
    const QString xml = QString(R"(<Report version="1">
<Printer width="%1" height="%2" scale="1" dpi="96" page="1"/>
<ReportCom count="4">
 <ComText version="1" page="0" x="20" y="10" width="300" height="30" flags="4" font="">Inspection report</ComText>
 <ComMark version="1" page="0" x="20" y="50" width="300" height="30" font="">
  <Mark type="0">Title </Mark><Mark type="5" mark="IR1DocumentTitle" ir_id="0" ana_id="-1" ana_id_minus="-1"/>
  <Mark type="0"> max </Mark><Mark type="2" mark="IR1Analyze1MaxTemperature" ir_id="0" ana_id="0" ana_id_minus="-1"/>
 </ComMark>
 <ComTable version="1" page="0" x="20" y="100" width="300" height="40" rows="1" columns="2">
  <Width><Item column="0" width="150"/><Item column="1" width="150"/></Width>
  <Height><Item row="0" height="40"/></Height>
  <Cells>
   <Item row="0" column="0" flags="1" font=""><Text>Voltage</Text></Item>
   <Item row="0" column="1" flags="1" font=""><Mark type="8" mark="IR1RunningVoltage" ir_id="0" ana_id="-1" ana_id_minus="-1"/></Item>
  </Cells>
 </ComTable>
 <ComPic version="1" page="0" x="20" y="160" width="320" height="240" file="1" ir="1" mark="IRPicture1"/>
</ReportCom>
</Report>)").arg(page.width()).arg(page.height());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(xml.toUtf8()) > 0 ? path : QString();
}

}  // namespace

class BatchReportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(batch_pictures::make_pictures(m_dir.path(), 10, m_pictures));
        QFile bad(m_dir.filePath("bad.jpg"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture at all");
        bad.close();
        m_layout = write_layout(m_dir.filePath("layout.xml"), settings_for().page_size);
        QVERIFY(!m_layout.isEmpty());
    }

    // Ten pictures, the sixth list entry unreadable: it is reported and
    // skipped, the others each fill one page in list order.
    void ten_pictures_one_page_each_data()
    {
        QTest::addColumn<bool>("layout");
        QTest::addColumn<int>("bad_at");
        QTest::newRow("layout") << true << 5;
        QTest::newRow("template") << false << 5;
        // A first picture that cannot be loaded leaves no empty first page.
        QTest::newRow("layout, first unreadable") << true << 0;
        QTest::newRow("template, first unreadable") << false << 0;
    }
    void ten_pictures_one_page_each()
    {
        QFETCH(bool, layout);
        QFETCH(int, bad_at);
        QJsonArray records = batch_pictures::records_of(m_pictures);
        records.insert(bad_at, batch_pictures::record_of(m_dir.filePath("bad.jpg"), "bad.jpg"));
        const QString out = m_dir.filePath(QString("report-%1-%2.doc").arg(layout).arg(bad_at));
        ThreadPrintReport worker;
        Collector collector(worker);
        QCOMPARE(print(worker, collector, out, records, settings_for(layout ? m_layout : QString())),
                 int(ThreadPrintReport::kPrinted));
        QVERIFY(collector.info.contains("File bad.jpg non-infrared image!"));
        QCOMPARE(collector.info.filter("is printed.").size(), 10);
        QCOMPARE(collector.info.last(), QString("Saving file."));
        // 10 + 80 x (i + 1) / 11 after each of the eleven entries.
        QCOMPARE(collector.progress.first(), 10);
        QCOMPARE(collector.progress.last(), 90);
        QCOMPARE(collector.progress.size(), 12);

        const QStringList pages = pages_of(out);
        QCOMPARE(pages.size(), 10);
        QCOMPARE(pictures_in(out), 10);
        for (int i = 0; i < 10; ++i) {
            const Expected& picture = m_pictures[size_t(i)];
            const QString& page = pages[i];
            QVERIFY2(page.contains(picture.title), qPrintable(page));
            QVERIFY2(page.contains(picture.voltage), qPrintable(page));
            if (layout) {
                QVERIFY2(page.contains("Inspection report"), qPrintable(page));
                QVERIFY2(page.contains("Title " + picture.title + " max " + picture.analysis_max + kDegree),
                         qPrintable(page));
            } else {
                QVERIFY2(page.contains(picture.analysis_max + kDegree), qPrintable(page));
            }
            // No other picture's title on this page.
            for (int j = 0; j < 10; ++j) {
                if (j != i) QVERIFY(!page.contains(m_pictures[size_t(j)].title + " "));
            }
        }
    }

    // A picture deleted or renamed after it was chosen is told as gone, not
    // as a file that is no infrared picture.
    void gone_picture_told_as_gone()
    {
        QJsonArray records{batch_pictures::records_of(m_pictures).first()};
        records.append(batch_pictures::record_of(m_dir.filePath("gone.jpg"), "gone.jpg"));
        records.append(batch_pictures::record_of(m_dir.filePath("bad.jpg"), "bad.jpg"));
        const QString out = m_dir.filePath("gone.doc");
        ThreadPrintReport worker;
        Collector collector(worker);
        QCOMPARE(print(worker, collector, out, records, settings_for(m_layout)), int(ThreadPrintReport::kPrinted));
        QVERIFY2(collector.info.contains("File gone.jpg no longer exists."), qPrintable(collector.info.join('|')));
        QVERIFY(collector.info.contains("File bad.jpg non-infrared image!"));
        QCOMPARE(collector.info.filter("is printed.").size(), 1);
    }

    // A stop request after the fifth picture ends the job before the sixth;
    // no document is written (nor any partial one).
    void stop_mid_batch_writes_nothing()
    {
        const QString out = m_dir.filePath("stopped.doc");
        ThreadPrintReport worker;
        Collector collector(worker);
        int printed = 0;
        // Direct: runs on the worker's thread right after the fifth picture.
        connect(&worker, &ThreadPrintReport::sig_report_info, &worker, [&](const QString& info) {
            if (info.endsWith("is printed.") && ++printed == 5) worker.request_stop();
        }, Qt::DirectConnection);
        QCOMPARE(print(worker, collector, out, batch_pictures::records_of(m_pictures), settings_for(m_layout)),
                 int(ThreadPrintReport::kStopped));
        QCOMPARE(collector.info.filter("is printed.").size(), 5);
        QVERIFY(!QFile::exists(out));
        QCOMPARE(QDir(m_dir.path()).entryList({"stopped*"}, QDir::Files | QDir::Hidden).size(), 0);
    }

    // A stop while the report is being saved ends the job stopped within
    // the save: the report it would replace stays as it was, and nothing
    // is left beside it.
    void stop_during_save_keeps_the_old_report_data()
    {
        QTest::addColumn<bool>("layout");
        QTest::newRow("layout") << true;
        QTest::newRow("template") << false;
    }
    void stop_during_save_keeps_the_old_report()
    {
        QFETCH(bool, layout);
        QTemporaryDir dir;
        const QString out = dir.filePath("report.doc");
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old report") > 0);
        old.close();
        ThreadPrintReport worker;
        Collector collector(worker);
        // Direct: on the worker's thread as the save begins.
        connect(&worker, &ThreadPrintReport::sig_report_info, &worker, [&](const QString& info) {
            if (info == "Saving file.") worker.request_stop_report();
        }, Qt::DirectConnection);
        const QJsonArray records = batch_pictures::records_of(m_pictures);
        QCOMPARE(print(worker, collector, out, records, settings_for(layout ? m_layout : QString())),
                 int(ThreadPrintReport::kStopped));
        QCOMPARE(collector.info.filter("is printed.").size(), records.size());
        QVERIFY2(collector.info.last().contains(QString("%1 / %1").arg(records.size())),
                 qPrintable(collector.info.last()));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old report"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"report.doc"});
    }

    // The report and the batch-analysis windows share one worker: the Stop
    // of one stops its own run (and its queued jobs) alone, while the
    // other's run goes on to its end.
    void a_stop_holds_for_its_own_kind_data()
    {
        QTest::addColumn<bool>("stop_report");
        QTest::newRow("report stopped, analysis goes on") << true;
        QTest::newRow("analysis stopped, report goes on") << false;
    }
    void a_stop_holds_for_its_own_kind()
    {
        QFETCH(bool, stop_report);
        QTemporaryDir dir;
        std::vector<Expected> files;
        QVERIFY(batch_pictures::make_pictures(dir.path(), 3, files));
        QStringList paths;
        QList<QByteArray> contents;
        for (const Expected& file : files) {
            paths << file.path;
            QFile in(file.path);
            QVERIFY(in.open(QIODevice::ReadOnly));
            contents << in.readAll();
        }
        const QString out = dir.filePath("report.doc");
        ThreadPrintReport worker;
        Collector collector(worker);
        int anas_end = -1;
        connect(&worker, &ThreadPrintReport::sig_batch_anas_end, this, [&anas_end](int n) { anas_end = n; },
                Qt::QueuedConnection);
        // The job to be stopped runs first. Direct: at its first progress,
        // on the worker's thread, the other job is queued behind it and then
        // the stop comes, so the other job is always queued before the stop.
        const QJsonArray anas{QJsonObject{{"ana_alias", "Hot"}, {"ana_str", "R:20,20;60,60;-"}}};
        const QJsonArray records = batch_pictures::records_of(m_pictures);
        const BatchReportSettings settings = settings_for(m_layout);
        std::atomic<bool> stopped{false};
        auto queue_other_and_stop = [&] {
            if (stopped.exchange(true)) return;
            if (stop_report) {
                worker.queue_batch_anas(paths, anas);
                worker.request_stop_report();
            } else {
                worker.queue_print_report(out, records, settings);
                worker.request_stop_batch_anas();
            }
        };
        if (stop_report) {
            connect(&worker, &ThreadPrintReport::sig_report_progress, &worker, queue_other_and_stop,
                    Qt::DirectConnection);
            worker.queue_print_report(out, records, settings);
        } else {
            connect(&worker, &ThreadPrintReport::sig_batch_anas_progress, &worker, queue_other_and_stop,
                    Qt::DirectConnection);
            worker.queue_batch_anas(paths, anas);
        }
        QTRY_VERIFY_WITH_TIMEOUT(collector.status >= 0 && anas_end >= 0, 120000);
        QVERIFY(stopped.load());
        QCOMPARE(collector.status, int(stop_report ? ThreadPrintReport::kStopped : ThreadPrintReport::kPrinted));
        QCOMPARE(QFile::exists(out), !stop_report);
        QCOMPARE(anas_end, stop_report ? 0 : int(ThreadPrintReport::kStopped));
        for (int i = 0; i < paths.size(); ++i) {
            QFile in(paths[i]);
            QVERIFY(in.open(QIODevice::ReadOnly));
            // A stopped analysis has done its first picture alone.
            QCOMPARE(in.readAll() != contents[i], stop_report || i == 0);
        }
    }

    // "name-ir.jpg" with only "name-vi.png" beside it: the visible-light
    // template variant, with the PNG in its place.
    void companion_picture_in_the_template()
    {
        QTemporaryDir dir;
        const QString ir = dir.filePath("site-ir.jpg");
        QVERIFY(QFile::copy(m_pictures[0].path, ir));
        QImage visible(64, 48, QImage::Format_RGB32);
        visible.fill(Qt::gray);
        QVERIFY(visible.save(dir.filePath("site-vi.png")));
        ThreadPrintReport worker;
        Collector collector(worker);
        const QString out = dir.filePath("site.doc");
        QJsonArray records;
        records.append(batch_pictures::record_of(ir, "site-ir.jpg"));
        QCOMPARE(print(worker, collector, out, records, settings_for()), int(ThreadPrintReport::kPrinted));
        QCOMPARE(pictures_in(out), 2);
    }

    // Each page of a batch is the page that picture makes alone, though the
    // template or layout is replaced on disk after the first picture: the
    // batch keeps what it read when it started.
    void batch_pages_equal_single_reports_data()
    {
        QTest::addColumn<bool>("layout");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("template") << false << false;
        QTest::newRow("layout") << true << false;
        QTest::newRow("template replaced midway") << false << true;
        QTest::newRow("layout replaced midway") << true << true;
    }
    void batch_pages_equal_single_reports()
    {
        QFETCH(bool, layout);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString custom = dir.filePath(layout ? "mine.xml" : "mine.dot");
        const QString original = layout ? m_layout : QCoreApplication::applicationDirPath() + "/DefaultDotEn.dot";
        // Another language's template, or a layout with other texts.
        QString other = QCoreApplication::applicationDirPath() + "/DefaultDotHk.dot";
        if (layout) {
            other = dir.filePath("other.xml");
            QFile in(m_layout);
            QFile out(other);
            QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
            out.write(in.readAll().replace("Inspection report", "Another report").replace("Voltage", "Volts"));
        }
        QVERIFY(QFile::copy(original, custom));
        QJsonArray records;
        for (int i = 0; i < 3; ++i) records.append(batch_pictures::record_of(m_pictures[i].path, m_pictures[i].name));

        const QString batch = dir.filePath("batch.doc");
        {
            ThreadPrintReport worker;
            Collector collector(worker);
            bool swapped = false;
            // Direct: on the worker's thread, before the second picture.
            connect(&worker, &ThreadPrintReport::sig_report_info, &worker, [&](const QString& info) {
                if (!replaced || swapped || !info.endsWith("is printed.")) return;
                swapped = QFile::remove(custom) && QFile::copy(other, custom);
            }, Qt::DirectConnection);
            QCOMPARE(print(worker, collector, batch, records, settings_for(custom)), int(ThreadPrintReport::kPrinted));
            QCOMPARE(swapped, replaced);
        }
        QFile::remove(custom);
        QVERIFY(QFile::copy(original, custom));
        const QStringList pages = pages_of(batch);
        QCOMPARE(pages.size(), 3);
        int pictures = 0;
        for (int i = 0; i < 3; ++i) {
            const QString single = dir.filePath(QString("single-%1.doc").arg(i));
            ThreadPrintReport worker;
            Collector collector(worker);
            QCOMPARE(print(worker, collector, single, QJsonArray{records[i]}, settings_for(custom)),
                     int(ThreadPrintReport::kPrinted));
            QCOMPARE(pages_of(single), QStringList{pages[i]});
            pictures += pictures_in(single);
        }
        QCOMPARE(pictures_in(batch), pictures);
    }

    // Both templates are read when the job starts: one that cannot be read
    // (a named pipe, a folder) fails the job when a page needs it, at once
    // and with its name, and costs nothing when no page needs it.
    void unreadable_templates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("status");
        QTest::newRow("pipe for the visible-light template") << "pipe" << true << int(ThreadPrintReport::kPrinted);
        QTest::newRow("pipe for the template") << "pipe" << false << int(ThreadPrintReport::kTemplateFileFailed);
        QTest::newRow("folder for the template") << "folder" << false << int(ThreadPrintReport::kTemplateFileFailed);
    }
    void unreadable_templates()
    {
        QFETCH(QString, kind);
        QFETCH(bool, visible);
        QFETCH(int, status);
        QTemporaryDir dir;
        QString unreadable = dir.path();
        if (kind == "pipe") {
            unreadable = dir.filePath("pipe.dot");
            QCOMPARE(::mkfifo(QFile::encodeName(unreadable).constData(), 0600), 0);
        }
        BatchReportSettings settings = settings_for();
        (visible ? settings.template_path_vi : settings.template_path) = unreadable;
        QJsonArray records;
        for (int i = 0; i < 2; ++i) records.append(batch_pictures::record_of(m_pictures[i].path, m_pictures[i].name));
        const QString out = dir.filePath("report.doc");
        ThreadPrintReport worker;
        Collector collector(worker);
        QCOMPARE(print(worker, collector, out, records, settings), status);
        if (status == ThreadPrintReport::kPrinted) {
            QCOMPARE(pages_of(out).size(), 2);
        } else {
            QVERIFY(!QFile::exists(out));
            QCOMPARE(collector.info.size(), 1);
            QVERIFY(collector.info.first().endsWith(unreadable));
        }
    }

    // A layout's logo is written where no other job writes: a logo file
    // another job (or another copy of the program) keeps in the same
    // folder stays as it is, every page gets this layout's logo, and the
    // job leaves nothing behind in the folder.
    void layout_logo_is_the_jobs_own()
    {
        QTemporaryDir dir;
        QImage red(8, 6, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "PNG"));
        QFile in(m_layout);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray logo = "<ComPic version=\"1\" page=\"0\" x=\"400\" y=\"10\" width=\"80\" height=\"60\" "
                                "mark=\"LOGO\" imagebase64=\"" + png.toBase64() + "\"/>\n</ReportCom>";
        const QString layout = dir.filePath("logo.xml");
        QFile out_layout(layout);
        QVERIFY(out_layout.open(QIODevice::WriteOnly));
        out_layout.write(in.readAll().replace("</ReportCom>", logo));
        out_layout.close();
        const QString folder = dir.filePath("settings");
        QVERIFY(QDir().mkpath(folder));
        const QByteArray others = "the logo another job is writing into its report";
        QFile other(QDir(folder).filePath("TempLogo.png"));
        QVERIFY(other.open(QIODevice::WriteOnly) && other.write(others) == others.size());
        other.close();

        BatchReportSettings settings = settings_for(layout);
        settings.logo_folder = folder;
        const QString out = dir.filePath("logo.doc");
        QJsonArray records;
        for (int i = 0; i < 2; ++i) records.append(batch_pictures::record_of(m_pictures[i].path, m_pictures[i].name));
        ThreadPrintReport worker;
        Collector collector(worker);
        QCOMPARE(print(worker, collector, out, records, settings), int(ThreadPrintReport::kPrinted));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), others);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"TempLogo.png"});
        // Two pages, each with its picture and the red logo.
        QCOMPARE(pictures_in(out), 4);
        int logos = 0;
        const auto parts = read_parts(out);
        for (auto part = parts.cbegin(); part != parts.cend(); ++part) {
            if (!part.key().startsWith("word/media/")) continue;
            const QImage image = QImage::fromData(part.value());
            if (image.size() == red.size() && image.pixel(0, 0) == qRgb(255, 0, 0)) ++logos;
        }
        QVERIFY(logos >= 1);
    }

    // The program closing while a job runs: the worker quits before its next
    // picture and joins; nothing is written.
    void quit_mid_batch_writes_nothing()
    {
        const QString out = m_dir.filePath("quit.doc");
        auto worker = std::make_unique<ThreadPrintReport>();
        Collector collector(*worker);
        ThreadPrintReport* w = worker.get();
        std::atomic<int> printed{0};
        // Direct: after the second picture the job holds on the worker's
        // thread until the program's close has begun, however fast it runs.
        connect(w, &ThreadPrintReport::sig_report_info, w, [&printed, w](const QString& info) {
            if (!info.endsWith("is printed.") || ++printed != 2) return;
            while (!w->quitting()) QThread::yieldCurrentThread();
        }, Qt::DirectConnection);
        const QJsonArray records = batch_pictures::records_of(m_pictures);
        const BatchReportSettings settings = settings_for(m_layout);
        QMetaObject::invokeMethod(
            w, [w, out, records, settings] { w->slot_print_report(out, records, settings); }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(printed.load() == 2, 60000);
        worker.reset();
        QTRY_COMPARE(collector.status, int(ThreadPrintReport::kStopped));
        QCOMPARE(printed.load(), 2);
        QVERIFY(!QFile::exists(out));
    }

    void job_failures_data()
    {
        QTest::addColumn<QString>("custom");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("status");
        QTest::newRow("custom template of another kind") << "report.doc" << true << "a.doc"
                                                         << int(ThreadPrintReport::kTemplateWrong);
        QTest::newRow("custom template without suffix") << "report" << true << "b.doc"
                                                        << int(ThreadPrintReport::kTemplateWrong);
        QTest::newRow("layout that is not one") << "bad.xml" << true << "c.doc"
                                                << int(ThreadPrintReport::kTemplateFileFailed);
        QTest::newRow("no picture loads") << "" << false << "d.doc" << int(ThreadPrintReport::kNoPicture);
        QTest::newRow("no picture loads, layout") << "layout.xml" << false << "e.doc"
                                                  << int(ThreadPrintReport::kNoPicture);
        // Saving into a folder that does not exist: failure, not success.
        QTest::newRow("report cannot be saved") << "layout.xml" << true << "none/f.doc"
                                                << int(ThreadPrintReport::kSaveFailed);
    }
    void job_failures()
    {
        QFETCH(QString, custom);
        QFETCH(bool, pictures);
        QFETCH(QString, out);
        QFETCH(int, status);
        QFile bad_layout(m_dir.filePath("bad.xml"));
        QVERIFY(bad_layout.open(QIODevice::WriteOnly));
        bad_layout.write("<Report version=\"1\"><Printer width=\"0\" height=\"10\"/><ReportCom/></Report>");
        bad_layout.close();
        QJsonArray records;
        records.append(batch_pictures::record_of(m_dir.filePath("bad.jpg"), "bad.jpg"));
        if (pictures) records.append(batch_pictures::record_of(m_pictures[0].path, m_pictures[0].name));
        ThreadPrintReport worker;
        Collector collector(worker);
        const QString template_path = custom.isEmpty() ? QString() : m_dir.filePath(custom);
        QCOMPARE(print(worker, collector, m_dir.filePath(out), records, settings_for(template_path)), status);
        QVERIFY(!QFile::exists(m_dir.filePath(out)));
    }

    // A report never replaces the layout it is printed from or a picture
    // it prints, whatever name was chosen: the file stays as it was.
    void report_refused_onto_what_it_reads_data()
    {
        QTest::addColumn<bool>("layout");
        QTest::newRow("the layout") << true;
        QTest::newRow("a picture") << false;
    }
    void report_refused_onto_what_it_reads()
    {
        QFETCH(bool, layout);
        const QString target = layout ? m_dir.filePath("layout.xml") : m_pictures[0].path;
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        QJsonArray records;
        records.append(batch_pictures::record_of(m_pictures[0].path, m_pictures[0].name));
        ThreadPrintReport worker;
        Collector collector(worker);
        QCOMPARE(print(worker, collector, target, records, settings_for(m_dir.filePath("layout.xml"))),
                 int(ThreadPrintReport::kSaveFailed));
        QCOMPARE(collector.info, QStringList{save_target::refusal_message(target)});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    // A report that cannot fit beside its name is refused before its first
    // page, with the message.
    void report_refused_when_it_does_not_fit()
    {
        const QString target = m_dir.filePath("full.doc");
        QJsonArray records;
        records.append(batch_pictures::record_of(m_pictures[0].path, m_pictures[0].name));
        ThreadPrintReport worker;
        Collector collector(worker);
        roadtest::StandInDisk disk(QFileInfo(m_pictures[0].path).size() - 1);
        QCOMPARE(print(worker, collector, target, records, settings_for(m_dir.filePath("layout.xml"))),
                 int(ThreadPrintReport::kSaveFailed));
        QCOMPARE(collector.info, QStringList{no_room_message(target)});
        QVERIFY(!QFile::exists(target));
    }

    // The bookmarks of one page: name parts, differences between every two
    // analyses (and no more), kind lists.
    void bookmarks_of_one_page()
    {
        using V = ReportFieldValues;
        ReportFieldValues values;
        values.texts[V::kDeviceArea] = "A1";
        values.texts[V::kDeviceType] = "T1";
        values.texts[V::kDeviceName] = "N1";
        values.texts[V::kPartPosition] = "P1";
        values.texts[V::kTitle] = "S1A1T1N1P1B2";
        values.ana_names = {"R1", "R2", "R3"};
        values.ana_max = {"35.0", "20.0", "200"};
        for (const float max : {35.0f, 20.0f, 200.0f}) {
            ReportAnalysis analysis;
            analysis.max_ok = analysis.alias_ok = true;
            analysis.max = max;
            values.analyses.append(analysis);
        }
        values.kind_names[V::kLine][0] = "L1";
        values.kind_max[V::kLine][0] = "12.5";
        QMap<QString, QString> set;
        report_bookmarks::write_values(values, [&set](const QString& name, const QString& text) { set[name] = text; });
        const QList<QPair<QString, QString>> expected = {
            {"DeviceName", "A1T1N1P1"},
            {"DeviceName9", "A1T1N1P1"},
            {"IR1DeviceName3", "A1T1N1P1"},
            {"DeviceType", "N1"},
            {"DocumentTitle", "S1A1T1N1P1B2"},
            {"AnalyzeTemperature3", "200" + kDegree},
            {"IR1Analyze1Minus2MaxTemperature", "15.0" + kDegree},
            {"IR1Analyze1Minus3MaxTemperature5", "165" + kDegree},
            {"IR1Analyze3Minus2MaxTemperature", "180" + kDegree},
            {"IR1Analyze2Name1", "R2"},
            {"LineAnalyzeName1", "L1"},
            {"LineAnalyzeTemperature1", "12.5"},
        };
        for (const auto& pair : expected) QCOMPARE(set.value(pair.first, "(none)"), pair.second);
        for (const char* absent : {"IR1Analyze1Minus4MaxTemperature", "IR1Analyze1Minus1MaxTemperature",
                                   "AnalyzeName4", "PointAnalyzeName1", "LineAnalyzeName2"}) {
            QVERIFY2(!set.contains(absent), absent);
        }
    }

    // The QML item: a job from a dialog's file: URL with the configuration's
    // template, relayed back on the GUI thread.
    void batching_file_runs_a_job()
    {
        BatchingFile item;
        QCOMPARE(item.stop_report(), -1);
        QSignalSpy not_opened(&item, SIGNAL(sig_report_not_opened(QString)));
        item.open_report();  // none written: nothing to open
        QVERIFY(not_opened.isEmpty());
        QSignalSpy progress(&item, SIGNAL(sig_report_progress(int)));
        QSignalSpy end(&item, SIGNAL(sig_report_end(int)));
        const QString out = m_dir.filePath(QString::fromUtf8("报告 #1.doc"));
        QJsonArray records;
        records.append(batch_pictures::record_of(m_pictures[0].path, m_pictures[0].name));
        QCOMPARE(item.start_report(QUrl::fromLocalFile(out).toString(), records), 0);
        QCOMPARE(item.report_path(), out);
        QVERIFY(end.wait(60000));
        QCOMPARE(end.at(0).at(0).toInt(), int(ThreadPrintReport::kPrinted));
        // Relayed paced: the newest step before the end.
        QVERIFY(progress.size() >= 1 && progress.size() <= 2);
        QCOMPARE(progress.last().at(0).toInt(), 90);
        QVERIFY(pages_of(out).first().contains(m_pictures[0].title));
        QCOMPARE(item.stop_report(), 0);
    }

private:
    // Before anything reads the configuration.
    roadtest::TestFolders m_folders;
    QTemporaryDir m_dir;
    std::vector<Expected> m_pictures;
    QString m_layout;
};

QTEST_MAIN(BatchReportTest)
#include "batch_report_test.moc"
