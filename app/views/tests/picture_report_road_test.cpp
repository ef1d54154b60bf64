// Road test of the picture window's report, national-grid pictures, palette
// bar and temperature image: the real main window, offscreen, driven by
// mouse and keys as a user would.
#include "basekit.h"
#include "failing_writes.h"
#include "held_disk.h"
#include "message_guard.h"
#include "own_file_work.h"
#include "office.h"
#include "office_test_support.h"
#include "opened_urls.h"
#include "picture_roads.h"
#include "gui_watchdog.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/data_config.h"
#include "sources/device_teardowns.h"
#include "sources/ir_base.h"
#include "sources/source_settings.h"
#include "test_folders.h"
#include "thermframe.h"
#include "reports/report_cut_note.h"
#include "reports/report_field_values.h"
#include "views/ir_copy_temp.h"
#include "views/wnd_ir_palette.h"
#include "views/wnd_ir_show.h"
#include "views/wnd_table_ir_temp_simplified.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QQmlProperty>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using roadtest::RoadWindow;
using namespace picture_roads;

namespace {

const char kTest[] = "picture_window_report";

// The picture as the report draws it now (the saved picture's pixels).
QImage drawn_picture(WndIRShow* view, const QString& path)
{
    return view->source()->save_as_image_to_file(path) ? QImage(path).convertToFormat(QImage::Format_ARGB32) : QImage();
}

// The report's scratch folders left in the settings folder.
QStringList scratch_folders()
{
    return QDir(DataConfig::instance()->config_folder())
        .entryList({QStringLiteral(".report" VY_TEMP_TAG "*")}, QDir::AllEntries | QDir::Hidden);
}

// The picture as the view paints it, pixel by pixel: for each row of the
// palette bar's strip (row 0 the hottest colour) that the picture uses, the
// coldest and the hottest temperature painted in that colour.
using Rendering = QMap<int, QPair<float, float>>;

Rendering rendering_of(WndIRShow* view, int palette)
{
    static const char* const kStrips[] = {"clr_iron", "clr_rainbow", "clr_feather", "clr_gray", "clr_cwfeather"};
    const QImage strip(QStringLiteral(":/images/%1.png").arg(QLatin1String(kStrips[palette % 5])));
    QMap<QRgb, int> row_of;
    for (int r = strip.height() - 1; r >= 0; --r) row_of.insert(strip.pixel(strip.width() / 2, r) & 0xFFFFFF, r);
    IRBase* source = view->source();
    void* frame = source->get_ir_data();
    uint16_t w = 0, h = 0;
    thermframe_get_show_resolution(frame, w, h);
    QImage painted(w, h, QImage::Format_RGB32);
    source->set_show_size(w, h);
    {
        QPainter p(&painted);
        source->paint(&p);
    }
    source->set_show_size(int(view->width()), int(view->height()));
    Rendering rows;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto row = row_of.constFind(painted.pixel(x, y) & 0xFFFFFF);
            float t = 0.0f;
            if (row == row_of.constEnd() || !thermframe_get_temp_from_position(frame, uint16_t(x), uint16_t(y), t)) {
                continue;
            }
            auto it = rows.find(*row);
            if (it == rows.end()) {
                rows.insert(*row, qMakePair(t, t));
            } else {
                it->first = std::min(it->first, t);
                it->second = std::max(it->second, t);
            }
        }
    }
    return rows;
}

// The bar's two labels are the temperatures where the picture's colours
// reach the strip's ends: the hottest colour begins at the high label, the
// coldest colour used (one of the strip's last rows) ends at the low label,
// within one palette step.
void check_ends(const Rendering& rows, const WndIRPalette* bar, const char* step)
{
    const float low = palette_bar::temp_text(bar->level_temp()).toFloat();
    const float high = palette_bar::temp_text(bar->level_span_temp()).toFloat();
    const float tolerance = 1.5f * (high - low) / 162.0f + 0.05f;
    QVERIFY2(!rows.isEmpty() && rows.firstKey() == 0, step);
    QVERIFY2(std::fabs(rows.first().first - high) <= tolerance,
             qPrintable(QString("%1: hottest colour from %2, label %3").arg(step).arg(rows.first().first).arg(high)));
    QVERIFY2(rows.lastKey() >= 155, qPrintable(QString("%1: coldest row %2").arg(step).arg(rows.lastKey())));
    QVERIFY2(std::fabs(rows.last().second - low) <= tolerance,
             qPrintable(QString("%1: coldest colour up to %2, label %3").arg(step).arg(rows.last().second).arg(low)));
}

// The table on screen shows the numbers of the picture it was last handed.
bool shows_numbers(QQuickWindow* window, QQuickItem* table)
{
    // The offscreen platform keeps what a window shows in its backing store,
    // which only the screen's grab reads.
    QImage shown = window->grabWindow();
    if (shown.isNull()) shown = window->screen()->grabWindow(window->winId()).toImage();
    const QRect area = table->mapRectToScene(QRectF(0, 0, table->width(), table->height())).toRect();
    const QRgb background = qRgb(7, 16, 23) & 0xFFFFFF;
    for (int y = area.top(); y < std::min(shown.height(), area.top() + 40); ++y) {
        for (int x = area.left(); x < std::min(shown.width(), area.right()); ++x) {
            if ((shown.pixel(x, y) & 0xFFFFFF) != background) return true;
        }
    }
    return false;
}

bool same_rendering(const Rendering& a, const Rendering& b)
{
    if (a.keys() != b.keys()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
        const auto other = b.value(it.key());
        if (std::fabs(it->first - other.first) > 0.05f || std::fabs(it->second - other.second) > 0.05f) return false;
    }
    return true;
}

}  // namespace

class PictureReportRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_guard.install();
    }
    void cleanup() { m_guard.verify(); }

    void picture_window_report();
    void picture_window_report_on_a_held_disk();
    void picture_window_report_to_hostile_places();
    void picture_window_copy_temp_on_a_held_disk();
    void picture_window_sgcc_is_read_only();
    void picture_window_temperature_image();
    void picture_window_palette_bar_matches_colours();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    OpenedUrls m_opened;
};

void PictureReportRoadTest::picture_window_report()
{
    const QString sample = sample_path("sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir out;
    QVERIFY(out.isValid());
    MainWindow main;
    QVERIFY(main.open());
    RoadWindow& road = *main.road;
    QObject* wnd = main.show(sample);
    QVERIFY(wnd != nullptr);
    auto* view = view_of(wnd);
    QVERIFY(view != nullptr);
    road.save_screen(kTest, "1-opened");

    // The report button opens the save dialog in the report folder.
    DataConfig::instance()->set_report_save_path(out.path());
    // Qt's file dialog says this of the offscreen platform.
    m_guard.expect(QRegularExpression("does not support propagateSizeHints"));
    QVERIFY(RoadWindow::click(child_of<QQuickItem>(wnd, "btn_report")));
    auto* files = main.shell.main_window()->property("dialogFile").value<QObject*>();
    QVERIFY(files != nullptr);
    QCOMPARE(files->property("curItem").value<QObject*>(), wnd);
    QObject* dialog = files->property("dialog").value<QObject*>();
    QVERIFY(dialog != nullptr && dialog->property("visible").toBool());
    QCOMPARE(QDir(dialog->property("folder").toUrl().toLocalFile()), QDir(out.path()));
    QVERIFY(dialog->property("nameFilters").toStringList().join(';').contains("(*.doc)"));
    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));

    // A document chosen there is written and offered for opening.
    const QString folder = out.filePath("reports #1");
    QVERIFY(QDir().mkpath(folder));
    const QString document = folder + "/pump report.doc";
    files->setProperty("folder", QUrl::fromLocalFile(folder));
    QVERIFY(QMetaObject::invokeMethod(files, "sig_accepted", Q_ARG(QVariant, QVariant::fromValue(wnd)),
                                      Q_ARG(int, files->property("nPurpose").toInt()),
                                      Q_ARG(QVariant, QVariantList{QUrl::fromLocalFile(document)})));
    QCOMPARE(QDir(DataConfig::instance()->get_report_save_path()), QDir(folder));
    auto* box = wnd->findChild<QQuickWindow*>("message_box_report");
    QVERIFY(box != nullptr);
    // The document is written on a worker; the question comes once it is.
    QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 60000);
    QVERIFY(QFile::exists(document));
    QCOMPARE(box->property("strText").toString(), QCoreApplication::translate("ItemWndIRImage", "是否打开报告？"));
    QVERIFY(QTest::qWaitForWindowExposed(box, 60000));
    QTRY_VERIFY_WITH_TIMEOUT(box->findChild<QQuickItem*>("message_box_ok")->height() > 0, 60000);
    RoadWindow::save_screen(box, kTest, "2-report-question");
    QVERIFY(RoadWindow::click(box->findChild<QQuickItem*>("message_box_ok")));
    QTRY_COMPARE_WITH_TIMEOUT(m_opened.urls().size(), 1, 60000);
    QCOMPARE(m_opened.urls()[0], QUrl::fromLocalFile(document));

    // The office layer reads the document back: the picture and the
    // picture's own texts are in it.
    void* doc = nullptr;
    QVERIFY(office_doc_open_w(doc, document.toStdWString()));
    office_doc_uninit(doc);
    ReportFieldValues values;
    QVERIFY(view->source()->fill_report_info(values));
    QCOMPARE(values.texts[ReportFieldValues::kTitle], QString("sample"));
    const QDomDocument body = office_test::dom_of(office_test::read_parts(document).value("word/document.xml"));
    const QString text = office_test::text_of(body);
    for (int field : {ReportFieldValues::kTitle, ReportFieldValues::kEmissivity, ReportFieldValues::kPictureMax}) {
        QVERIFY(!values.texts[size_t(field)].isEmpty());
        QVERIFY2(text.contains(values.texts[size_t(field)]), qPrintable(values.texts[size_t(field)]));
    }
    QCOMPARE(int(office_test::elements(body, office_test::kWp, "inline").size()), 1);
    QList<QByteArray> pages;
    bool rendered = false;
    {
        roadtest::HarnessPhase harness("the test reads the report through a converter");
        rendered = office_test::pdf_pages(document, out.path(), pages);
    }
    if (rendered) {
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(values.texts[ReportFieldValues::kTitle].toUtf8()));
    } else {
        QVERIFY2(!office_test::can_render(), "soffice could not render the report");
        qInfo("soffice and pdftotext are not installed: the report is not checked in a reader");
    }

    // A document that cannot be written is reported as a failure.
    // The system's reason is the message's second line, in the window's
    // language; the log keeps the system's words.
    m_guard.expect(QRegularExpression("cannot save .*missing/r.doc.*No such file or directory"));
    QCOMPARE(export_report(wnd, view, out.filePath("missing/r.doc")), 1);
    QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 60000);
    QCOMPARE(box->property("strText").toString(),
             QCoreApplication::translate("ItemWndIRImage", "报告打印失败！！") + "\n" + out.filePath("missing") + ": " +
                 QCoreApplication::translate("SystemReason", "No such file or directory"));
    QVERIFY(!QFile::exists(out.filePath("missing/r.doc")));
    RoadWindow::save_screen(box, kTest, "3-report-failed");
    QVERIFY(RoadWindow::click(box->findChild<QQuickItem*>("message_box_ok")));
    QCOMPARE(m_opened.urls().size(), 1);

    // The report layout chosen in the settings instead of the template: its
    // marks take the picture's texts.
    const QString layout = out.filePath("layout.xml");
    QVERIFY(roadtest::write_own_file(layout, R"(<Report version="1"><Printer width="794" height="1123" scale="1" dpi="96" page="1"/>
<ReportCom count="1"><ComMark version="1" page="0" x="20" y="50" width="300" height="30" font="">
<Mark type="0">Picture </Mark><Mark type="5" mark="DocumentTitle" ir_id="0" ana_id="-1" ana_id_minus="-1"/>
</ComMark></ReportCom></Report>)"));
    DataConfig::instance()->set_report_template(1, layout);
    QVERIFY(DataConfig::instance()->set_report_template_selected(1));
    const QString from_layout = out.filePath("from layout.doc");
    QCOMPARE(export_report(wnd, view, from_layout), 0);
    QVERIFY(office_test::text_of(office_test::dom_of(office_test::read_parts(from_layout).value("word/document.xml")))
                .contains("Picture sample"));
    QVERIFY(RoadWindow::click(box->findChild<QQuickItem*>("message_box_cancel")));
    QCOMPARE(m_opened.urls().size(), 1);

    // A value too long for its place is cut, and the question says so.
    QVERIFY(roadtest::write_own_file(layout, R"(<Report version="1"><Printer width="794" height="1123" scale="1" dpi="96" page="1"/>
<ReportCom count="1"><ComMark version="1" page="0" x="20" y="50" width="120" height="20" font="">
<Mark type="0">A note far too long for a place of one short line: </Mark><Mark type="5" mark="DocumentTitle" ir_id="0" ana_id="-1" ana_id_minus="-1"/>
</ComMark></ReportCom></Report>)"));
    const QString tight = out.filePath("tight.doc");
    QCOMPARE(export_report(wnd, view, tight), 0);
    QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 60000);
    QCOMPARE(box->property("strText").toString(),
             report_cut_note(1) + "\n" + QCoreApplication::translate("ItemWndIRImage", "是否打开报告？"));
    QVERIFY(office_test::text_of(office_test::dom_of(office_test::read_parts(tight).value("word/document.xml")))
                .endsWith(QChar(0x2026)));
    RoadWindow::save_screen(box, kTest, "3b-report-shortened");
    QVERIFY(RoadWindow::click(box->findChild<QQuickItem*>("message_box_cancel")));
    QCOMPARE(m_opened.urls().size(), 1);

    // A document named after the layout it is made from, or after the
    // picture, is refused and the file stays as it was.
    const QString picture = view->source()->get_file_path();
    for (const QString& target : {layout, picture}) {
        QFile source(target);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        source.close();
        m_guard.expect(QRegularExpression("report refused"));
        QCOMPARE(export_report(wnd, view, target), 5);
        QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 60000);
        QCOMPARE(box->property("strText").toString(),
                 QCoreApplication::translate("ItemWndIRImage", "不能保存到本次操作正在读取的文件：%1").arg(target));
        // The box grows for the long name.
        QTRY_COMPARE_WITH_TIMEOUT(box->contentItem()->width(), qreal(box->width()), 60000);
        if (target == layout) RoadWindow::save_screen(box, kTest, "4-report-refused");
        QVERIFY(RoadWindow::click(box->findChild<QQuickItem*>("message_box_ok")));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(source.readAll(), bytes);
    }

    // A template of neither kind is refused before anything is written.
    m_guard.expect(QRegularExpression("neither a layout nor a template"));
    DataConfig::instance()->set_report_template(1, out.filePath("template.txt"));
    QCOMPARE(export_report(wnd, view, out.filePath("t.doc")), 3);
    QCOMPARE(box->property("strText").toString(),
             QCoreApplication::translate("ItemWndIRImage", "报告模板无法使用：%1").arg(out.filePath("template.txt")));
    QVERIFY(!QFile::exists(out.filePath("t.doc")));
    QVERIFY(RoadWindow::click(box->findChild<QQuickItem*>("message_box_ok")));
}

// The report is drawn on the GUI thread and made and written on the window's
// saver: with the settings folder, where its picture goes, on a disk that
// stopped answering, the window answers at once and saves nothing itself.
// Two reports asked back to back, the second of the picture turned, each
// hold their own picture; a report of a window closed meanwhile is written
// whole once the disk answers. No scratch file stays.
void PictureReportRoadTest::picture_window_report_on_a_held_disk()
{
    const QString sample = sample_path("sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QVERIFY(DataConfig::instance()->set_report_template_selected(0));
    MainWindow main;
    QVERIFY(main.open());
    QObject* wnd = main.show(sample);
    auto* view = view_of(wnd);
    QVERIFY(view != nullptr);
    const QImage upright = drawn_picture(view, out.filePath("upright.png"));
    QVERIFY(!upright.isNull());

    const roadtest::DiskOfTheTest disk;
    roadtest::HeldDisk::saves_on_gui = 0;
    roadtest::HeldDisk::hold(DataConfig::instance()->config_folder());
    QSignalSpy ended(view, &WndIRShow::sig_report_saved);
    const QString first = out.filePath("first.doc");
    const QString second = out.filePath("second.doc");
    QCOMPARE(begin_report(wnd, first), int(WndIRShow::kReportSaving));
    QVERIFY(view->rorate_90_degrees(true));
    QCOMPARE(begin_report(wnd, second), int(WndIRShow::kReportSaving));
    QVERIFY(QTest::qWaitFor([] { return roadtest::HeldDisk::waiting(VY_TEMP_TAG) == 1; }, 60000));
    QCoreApplication::processEvents();
    QVERIFY(ended.isEmpty());
    QVERIFY(view->is_saving());
    QCOMPARE(roadtest::HeldDisk::saves_on_gui.load(), 0);
    main.road->save_screen(kTest, "12-report-on-a-held-disk");
    roadtest::HeldDisk::release();
    QVERIFY(QTest::qWaitFor([&] { return ended.size() == 2; }, 60000));
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(ended.at(i).at(0).toInt(), 0);
        QCOMPARE(ended.at(i).at(2).toString(), i == 0 ? first : second);
    }
    const QImage turned = drawn_picture(view, out.filePath("turned.png"));
    QCOMPARE(turned.size(), upright.size().transposed());
    QCOMPARE(pictures_in(first), QList<QImage>{upright});
    QCOMPARE(pictures_in(second), QList<QImage>{turned});
    auto* box = wnd->findChild<QQuickWindow*>("message_box_report");
    QVERIFY(box != nullptr && box->isVisible());
    QVERIFY(RoadWindow::click(box->findChild<QQuickItem*>("message_box_cancel")));

    // A window closed while its report waits on the disk: the report holds
    // copies of all it needs.
    const QString closed = out.filePath("closed.doc");
    {
        WndIRShow alone;
        QVERIFY(alone.init_wnd(1) && alone.open_file(sample));
        roadtest::HeldDisk::hold(DataConfig::instance()->config_folder());
        QCOMPARE(alone.print_report(closed), int(WndIRShow::kReportSaving));
        QVERIFY(QTest::qWaitFor([] { return roadtest::HeldDisk::waiting(VY_TEMP_TAG) == 1; }, 60000));
    }
    roadtest::HeldDisk::release();
    device_teardowns::wait_files();
    QCOMPARE(pictures_in(closed), QList<QImage>{upright});
    QCOMPARE(roadtest::HeldDisk::saves_on_gui.load(), 0);
    QCOMPARE(scratch_folders(), QStringList());
}

// Reports to the places a user may pick: names with quotes, a newline, "..",
// other scripts or 240 bytes are written there; a folder that is a file, a
// document that is a folder, an unusable template and a full disk end in a
// failure with its reason, no document and no scratch folder left (nor one a
// killed report left). A picture deleted since it was opened is reported as
// drawn.
void PictureReportRoadTest::picture_window_report_to_hostile_places()
{
    const QString sample = sample_path("sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QVERIFY(DataConfig::instance()->set_report_template_selected(0));
    MainWindow main;
    QObject* wnd = main.open() ? main.show(sample) : nullptr;
    auto* view = view_of(wnd);
    QVERIFY(view != nullptr);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    auto* box = wnd->findChild<QQuickWindow*>("message_box_report");
    QVERIFY(box != nullptr);
    QVERIFY(QDir().mkpath(out.filePath("sub")) && QDir().mkpath(out.filePath("folder.doc")));
    QFile plain(out.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("a file") == 6);
    plain.close();
    const QString failed = QCoreApplication::translate("ItemWndIRImage", "报告打印失败！！") + "\n";
    auto reason = [](const QString& where, const char* why) {
        return where + ": " + QCoreApplication::translate("SystemReason", why);
    };
    const struct {
        QString path;
        QString written;  // the document made; empty: none
        QString message;  // the failure shown
    } cases[] = {
        {out.filePath("it's \"quoted\".doc"), out.filePath("it's \"quoted\".doc"), {}},
        {out.filePath("two\nlines.doc"), out.filePath("two\nlines.doc"), {}},
        {out.filePath("sub/../up.doc"), out.filePath("up.doc"), {}},
        {out.filePath(QString::fromUtf8("报告 Отчёт.doc")), out.filePath(QString::fromUtf8("报告 Отчёт.doc")), {}},
        {out.filePath(QString(78, QChar(0x957f)) + ".doc"), out.filePath(QString(78, QChar(0x957f)) + ".doc"), {}},
        {out.filePath("plain/r.doc"), {}, failed + reason(out.filePath("plain"), "Not a directory")},
        {out.filePath("folder.doc"), {}, failed + reason(out.filePath("folder.doc"), "Is a directory")},
    };
    // The scratch folder a killed report left goes with the next report.
    const QString left = QDir(DataConfig::instance()->config_folder()).filePath(".report" VY_TEMP_TAG "k1lLed");
    QVERIFY(QDir().mkpath(left) && roadtest::write_own_file(left + "/temp.png", "half a picture"));
    QCOMPARE(scratch_folders(), QStringList{QFileInfo(left).fileName()});
    for (const auto& c : cases) {
        if (c.written.isEmpty()) m_guard.expect(QRegularExpression("cannot save"));
        const int result = export_report(wnd, view, c.path);
        QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 60000);
        const QString shown = box->property("strText").toString();
        QCOMPARE(result, c.written.isEmpty() ? 1 : 0);
        if (c.written.isEmpty()) {
            QCOMPARE(shown, c.message);
        } else {
            QCOMPARE(pictures_in(c.written).size(), 1);
        }
        const char* answer = c.written.isEmpty() ? "message_box_ok" : "message_box_cancel";
        QVERIFY(RoadWindow::click(box->findChild<QQuickItem*>(answer)));
        QCOMPARE(scratch_folders(), QStringList());
    }
    QVERIFY(!QFile::exists(out.filePath("plain/r.doc")));
    QVERIFY(QFileInfo(out.filePath("folder.doc")).isDir());

    // Templates and layouts missing or broken: the window names the one it
    // could not use, and nothing is written.
    QFile broken(out.filePath("broken.dot"));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("PK\x03\x04 not a zip") > 0);
    broken.close();
    QVERIFY(QFile::copy(out.filePath("broken.dot"), out.filePath("broken.xml")));
    for (const QString& unusable : {out.filePath("gone.dot"), out.filePath("gone.xml"), out.filePath("broken.dot"),
                                    out.filePath("broken.xml")}) {
        if (unusable.endsWith(".dot")) m_guard.expect(QRegularExpression("cannot open the report template"));
        m_guard.expect(QRegularExpression("report: cannot"));
        DataConfig::instance()->set_report_template(1, unusable);
        QVERIFY(DataConfig::instance()->set_report_template_selected(1));
        QCOMPARE(export_report(wnd, view, out.filePath("unusable.doc")), 3);
        QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 60000);
        QCOMPARE(box->property("strText").toString(),
                 QCoreApplication::translate("ItemWndIRImage", "报告模板无法使用：%1").arg(unusable));
        QVERIFY(RoadWindow::click(box->findChild<QQuickItem*>("message_box_ok")));
        QVERIFY(!QFile::exists(out.filePath("unusable.doc")));
        QCOMPARE(scratch_folders(), QStringList());
    }
    QVERIFY(DataConfig::instance()->set_report_template_selected(0));

    // One document asked twice at once: both end written, one after the
    // other, and no temporary file stays beside it. A third, refused, leaves
    // the last written one to open, and no note of shortened values.
    QSignalSpy ended(view, &WndIRShow::sig_report_saved);
    const QString twice = out.filePath("twice.doc");
    QCOMPARE(begin_report(wnd, twice), int(WndIRShow::kReportSaving));
    QCOMPARE(begin_report(wnd, twice), int(WndIRShow::kReportSaving));
    QVERIFY(QTest::qWaitFor([&] { return ended.size() == 2; }, 60000));
    for (const QList<QVariant>& end : ended) QCOMPARE(end.at(0).toInt(), 0);
    QCOMPARE(pictures_in(twice).size(), 1);
    QCOMPARE(QDir(out.path()).entryList({"*" VY_TEMP_TAG "*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    m_guard.expect(QRegularExpression("report refused"));
    QCOMPARE(export_report(wnd, view, sample), 5);
    QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 60000);
    QVERIFY(RoadWindow::click(box->findChild<QQuickItem*>("message_box_ok")));
    QCOMPARE(view->get_report_cut_note(), QString());
    const int opened = m_opened.urls().size();
    view->open_report();
    QTRY_COMPARE_WITH_TIMEOUT(m_opened.urls().size(), opened + 1, 60000);
    QCOMPARE(m_opened.urls().last(), QUrl::fromLocalFile(twice));

    // A picture whose file was deleted after it was opened: the report holds
    // the picture as drawn.
    const QString deleted = out.filePath("deleted.jpg");
    QVERIFY(QFile::copy(sample, deleted));
    QObject* deleted_wnd = main.show(deleted);
    auto* deleted_view = view_of(deleted_wnd);
    QVERIFY(deleted_view != nullptr && QFile::remove(deleted));
    QCOMPARE(export_report(deleted_wnd, deleted_view, out.filePath("deleted.doc")), 0);
    QCOMPARE(pictures_in(out.filePath("deleted.doc")).size(), 1);
    auto* deleted_box = deleted_wnd->findChild<QQuickWindow*>("message_box_report");
    QTRY_VERIFY_WITH_TIMEOUT(deleted_box->isVisible(), 60000);
    QVERIFY(RoadWindow::click(deleted_box->findChild<QQuickItem*>("message_box_cancel")));

    // A full disk: the picture cannot be written to the settings folder, and
    // the message says why. The disk is full for the whole program: the
    // database's keep-alive beat and a settings save, when one falls in,
    // fail and say so.
    const QString full = out.filePath("full.doc");
    m_guard.expect(QRegularExpression("report: cannot write the picture"));
    m_guard.expect(QRegularExpression("cannot save " + QRegularExpression::escape(full)));
    m_guard.allow(QRegularExpression("heartbeat failed: .*disk I/O error"));
    m_guard.allow(QRegularExpression("cannot replace .*config\\.json: File too large"));
    int result = -1;
    {
        vytest::FailingWrites failing;
        QVERIFY(failing.ok());
        result = export_report(wnd, view, full);
    }
    QCOMPARE(result, 1);
    QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 60000);
    QCOMPARE(box->property("strText").toString(),
             failed + reason(QDir(DataConfig::instance()->config_folder()).filePath("temp.png"), "File too large"));
    QVERIFY(!QFile::exists(full));
    QCOMPARE(scratch_folders(), QStringList());
}

// The whole picture's temperatures as a copy saved now and read back shows
// them; empty when the picture cannot be saved.
QString copied_text_of(WndIRShow* view, const QString& path)
{
    QString text;
    return view->source()->save_as_image_to_file(path) && IRCopyTemp::text_of_picture_file({QString()}, path, text)
               ? text
               : QString();
}

// Copying temperatures writes and reads its snapshot on the window's saver:
// with the settings folder on a disk that stopped answering, the window
// answers at once, writes nothing itself and the clipboard stays as it was.
// Once the disk answers, two copies asked back to back, the second after
// the emissivity changed, each reach the clipboard with their own text; the
// copy of a window closed meanwhile reaches it too. No scratch file stays.
// On a full disk the copy fails, says why in the log and leaves the
// clipboard as it was.
void PictureReportRoadTest::picture_window_copy_temp_on_a_held_disk()
{
    const QString sample = sample_path("sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir out;
    QVERIFY(out.isValid());
    MainWindow main;
    QVERIFY(main.open());
    QObject* wnd = main.show(sample);
    auto* view = view_of(wnd);
    QVERIFY(view != nullptr);
    const QString as_opened = copied_text_of(view, out.filePath("as_opened.jpg"));
    QVERIFY(!as_opened.isEmpty());
    const QString settings = source_settings::config_folder();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString before = QStringLiteral("before the copy");

    const roadtest::DiskOfTheTest disk;
    roadtest::HeldDisk::saves_on_gui = 0;
    roadtest::HeldDisk::hold(settings);
    clipboard->setText(before);
    QSignalSpy ended(view, &WndIRShow::sig_temp_copied);
    // What the clipboard holds as each copy is told ended.
    QStringList copied;
    const QObject listener;
    connect(view, &WndIRShow::sig_temp_copied, &listener, [&] { copied << clipboard->text(); });
    QVERIFY(RoadWindow::click(child_of<QQuickItem>(wnd, "btn_copy_temp")));
    QQuickItem* dialog = main.road->find_item("wnd_copy_temp");
    QVERIFY(dialog != nullptr && dialog->isVisible());
    QVERIFY(RoadWindow::click(main.road->find_item("btn_copy_temp_ok")));
    QVERIFY(view->set_ir_property(QJsonObject{{"strSettingEmiss", "0.6"}}));
    QVERIFY(view->copy_temp(QVariantList{0}));
    QVERIFY(QTest::qWaitFor([] { return roadtest::HeldDisk::waiting(VY_TEMP_TAG) == 1; }, 60000));
    QCoreApplication::processEvents();
    QVERIFY(ended.isEmpty());
    QCOMPARE(clipboard->text(), before);
    QCOMPARE(dialog->property("strResult").toString(), QString());
    QCOMPARE(roadtest::HeldDisk::saves_on_gui.load(), 0);
    main.road->save_screen(kTest, "13-copy-temp-on-a-held-disk");
    roadtest::HeldDisk::release();
    QVERIFY(QTest::qWaitFor([&] { return ended.size() == 2; }, 60000));
    QVERIFY(ended.at(0).at(0).toBool() && ended.at(1).at(0).toBool());
    const QString changed = copied_text_of(view, out.filePath("changed.jpg"));
    QVERIFY(changed.contains("\r\nEmissivity\t0.60\r\n") && !as_opened.contains("\r\nEmissivity\t0.60\r\n"));
    QCOMPARE(copied, (QStringList{as_opened, changed}));
    QCOMPARE(dialog->property("strResult").toString(), QCoreApplication::translate("ItemWndCopyTemp", "复制温度成功"));

    // A window closed while its copy waits on the disk: the copy holds all
    // it needs, and the clipboard is the program's.
    {
        WndIRShow alone;
        QVERIFY(alone.init_wnd(1) && alone.open_file(sample));
        roadtest::HeldDisk::hold(settings);
        clipboard->setText(before);
        QVERIFY(alone.copy_temp(QVariantList{0}));
        QVERIFY(QTest::qWaitFor([] { return roadtest::HeldDisk::waiting(VY_TEMP_TAG) == 1; }, 60000));
    }
    roadtest::HeldDisk::release();
    device_teardowns::wait_files();
    QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(), as_opened, 60000);
    QCOMPARE(roadtest::HeldDisk::saves_on_gui.load(), 0);
    QCOMPARE(QDir(settings).entryList({QStringLiteral(".copytemp" VY_TEMP_TAG "*")}, QDir::AllEntries | QDir::Hidden),
             QStringList());
    QVERIFY(!QFile::exists(settings + "snap_ir.jpg"));

    // A full disk: the clipboard keeps what it held.
    clipboard->setText(before);
    ended.clear();
    m_guard.expect(QRegularExpression("cannot save " + QRegularExpression::escape(settings) + ".*File too large"));
    m_guard.allow(QRegularExpression("heartbeat failed: .*disk I/O error"));
    m_guard.allow(QRegularExpression("cannot replace .*config\\.json: File too large"));
    {
        vytest::FailingWrites failing;
        QVERIFY(failing.ok());
        QVERIFY(view->copy_temp(QVariantList{0}));
        QVERIFY(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 60000));
    }
    QCOMPARE(ended.at(0).at(0).toBool(), false);
    QCOMPARE(clipboard->text(), before);
    QCOMPARE(dialog->property("strResult").toString(), QCoreApplication::translate("ItemWndCopyTemp", "复制温度失败"));
}

void PictureReportRoadTest::picture_window_sgcc_is_read_only()
{
    const QString sgcc = sample_path("sample_sgcc.jpg");
    if (!QFile::exists(sgcc)) QSKIP("samples were not generated");
    MainWindow main;
    QVERIFY(main.open());
    QObject* wnd = main.show(sgcc);
    QVERIFY(wnd != nullptr);
    auto* view = view_of(wnd);
    QVERIFY(view->is_sgcc_image());
    QCOMPARE(view->get_ir_property().value("bSgcc").toBool(), true);
    QQuickItem* emiss = child_of<QQuickItem>(wnd, "input_strSettingEmiss");
    QVERIFY(emiss->isVisible() && !emiss->isEnabled());
    QVERIFY(!child_of<QQuickItem>(wnd, "input_strSettingKeyEnviromentReference")->isVisible());
    QVERIFY(!child_of<QQuickItem>(wnd, "btn_default_param")->isVisible());
    // Its site data stays shown; only the voice note is hidden.
    QVERIFY(child_of<QQuickItem>(wnd, "content_ir_pic_setting")->isVisible());
    QVERIFY(!child_of<QQuickItem>(wnd, "row_voice_note")->isVisible());
    // Typing into the field changes nothing.
    void* frame = view->source()->get_ir_data();
    float before = 0.0f, after = 0.0f;
    QVERIFY(thermframe_get_emiss(frame, before));
    QVERIFY(RoadWindow::click(emiss));
    main.road->key_click(Qt::Key_0);
    main.road->key_click(Qt::Key_Period);
    main.road->key_click(Qt::Key_3);
    QVERIFY(thermframe_get_emiss(frame, after));
    QCOMPARE(after, before);
    main.road->save_screen(kTest, "4-sgcc");
    // Its temperatures are copied from the open document, written out as
    // text on the window's saver.
    QSignalSpy copy_ended(view, &WndIRShow::sig_temp_copied);
    QGuiApplication::clipboard()->clear();
    QVERIFY(view->copy_temp(QVariantList{0}));
    QVERIFY(QTest::qWaitFor([&] { return !copy_ended.isEmpty(); }, 60000));
    QVERIFY(copy_ended.at(0).at(0).toBool());
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.startsWith("Infrared overall temperature\t"));
    QCOMPARE(copied, IRCopyTemp::build_text({QString()}, frame));

    // An ordinary picture in the same window is editable again.
    QVERIFY(open_picture(main.client, sample_path("sample_wall.jpg")));
    QCOMPARE(view->get_ir_property().value("bSgcc").toBool(), false);
    QVERIFY(emiss->isEnabled());
    QVERIFY(child_of<QQuickItem>(wnd, "btn_default_param")->isVisible());
}

void PictureReportRoadTest::picture_window_temperature_image()
{
    const QString sample = sample_path("sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir out;
    const QString copy = out.filePath("copy.jpg");
    QVERIFY(QFile::copy(sample, copy));
    MainWindow main;
    QVERIFY(main.open());
    // Two picture windows: each source is named by its window's number.
    QObject* first = main.show(sample);
    QVERIFY(first != nullptr);
    QObject* second = main.show(copy);
    QVERIFY(second != nullptr);
    QVERIFY(first != second);
    const int number = second->property("mn_index_type").toInt();
    QCOMPARE(number, first->property("mn_index_type").toInt() + 1);
    auto* view = view_of(second);
    QCOMPARE(view->source()->get_ir_name(), IRBase::tr("Image ") + QString::number(number));
    QCOMPARE(view_of(first)->source()->get_ir_name(),
             IRBase::tr("Image ") + QString::number(number - 1));

    // The temperature image of the second window, at its opening size and
    // at a small one.
    QVERIFY(RoadWindow::click(child_of<QQuickItem>(second, "btn_temp_preview")));
    auto* loader = child_of<QObject>(second, "loader_temp_simplified");
    auto* window = qobject_cast<QQuickWindow*>(loader->property("item").value<QObject*>());
    QVERIFY(window != nullptr && window->isVisible());
    QVERIFY(window->title().startsWith(QCoreApplication::translate("ItemWndIRImage", "图片分析 ") + QString::number(number) + " - "));
    auto* table = window->findChild<WndTableIRTempSimplified*>("wnd_table_ir_temp_simplified");
    QVERIFY(table != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(table->front().size() == table->size().toSize(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(shows_numbers(window, table), 60000);
    RoadWindow::save_screen(window, kTest, "5-temperature-image");
    window->resize(520, 360);
    QTRY_VERIFY_WITH_TIMEOUT(table->width() == 520 && table->front().size() == table->size().toSize() &&
                                 shows_numbers(window, table),
                             60000);
    RoadWindow::save_screen(window, kTest, "6-temperature-image-small");
    window->close();
}

void PictureReportRoadTest::picture_window_palette_bar_matches_colours()
{
    const QString sample = sample_path("sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir out;
    MainWindow main;
    QVERIFY(main.open());
    RoadWindow& road = *main.road;
    QObject* wnd = main.show(sample);
    QVERIFY(wnd != nullptr);
    auto* view = view_of(wnd);
    auto* bar = child_of<WndIRPalette>(wnd, "wnd_ir_palette");
    QVERIFY(view != nullptr && bar != nullptr);
    QVERIFY(RoadWindow::click(child_of<QQuickItem>(wnd, "btn_clear_ana")));
    const Rendering opened = rendering_of(view, bar->palette());
    check_ends(opened, bar, "opened");

    // Another palette from the palette menu changes the colours, not where
    // they fall.
    QVERIFY(RoadWindow::click(child_of<QQuickItem>(wnd, "btn_palette")));
    QVERIFY(RoadWindow::click(road.find_item("palette_row_1")));
    QCOMPARE(bar->palette(), 1);
    const Rendering rainbow = rendering_of(view, 1);
    check_ends(rainbow, bar, "rainbow");
    QVERIFY(same_rendering(rainbow, opened));
    const QString labels = palette_bar::temp_text(bar->level_temp()) + palette_bar::temp_text(bar->level_span_temp());
    road.save_screen(kTest, "7-palette");

    // Saved and opened again: the same colours under the same labels.
    const QString target = out.filePath("saved.jpg");
    QVERIFY(save_picture(view, target, false));
    wnd = main.show(target);
    QVERIFY(wnd != nullptr);
    view = view_of(wnd);
    bar = child_of<WndIRPalette>(wnd, "wnd_ir_palette");
    QCOMPARE(bar->palette(), 1);
    QCOMPARE(palette_bar::temp_text(bar->level_temp()) + palette_bar::temp_text(bar->level_span_temp()), labels);
    QVERIFY(same_rendering(rendering_of(view, 1), rainbow));
    road.save_screen(kTest, "8-palette-reopened");

    // A lower emissivity typed into the panel: the same colours now stand
    // for higher temperatures, and the labels say so.
    QQuickItem* emiss = child_of<QQuickItem>(wnd, "input_strSettingEmiss");
    QVERIFY(RoadWindow::click(emiss));
    road.key_click(Qt::Key_A, Qt::ControlModifier);
    road.key_click(Qt::Key_0);
    road.key_click(Qt::Key_Period);
    road.key_click(Qt::Key_5);
    road.key_click(Qt::Key_Return);
    float emissivity = 0.0f;
    QVERIFY(thermframe_get_emiss(view->source()->get_ir_data(), emissivity));
    QCOMPARE(emissivity, 0.5f);
    QVERIFY(bar->level_span_temp() > rainbow.first().first + 10.0f);
    check_ends(rendering_of(view, 1), bar, "emissivity");
    road.save_screen(kTest, "9-palette-emissivity");

    // A national-grid picture keeps its imaging in its own record: shown
    // with continuous automatic imaging, it reopens with it, in the same
    // colours under the same labels.
    // A picture left with unsaved changes asks first; the changes are
    // dropped.
    auto show_dropping = [&](const QString& path) -> QObject* {
        if (open_picture(main.client, path)) return current_wnd(main.client);
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* unsaved = qobject_cast<QQuickWindow*>(window);
            if (unsaved == nullptr || window->objectName() != "message_box_unsaved" || !window->isVisible() ||
                !QTest::qWaitForWindowExposed(unsaved, 60000)) {
                continue;
            }
            for (QList<QQuickItem*> pending{unsaved->contentItem()}; !pending.isEmpty();) {
                QQuickItem* item = pending.takeFirst();
                if (item->objectName() == "message_box_discard" && RoadWindow::click(item)) {
                    return current_wnd(main.client);
                }
                pending.append(item->childItems());
            }
        }
        return nullptr;
    };
    wnd = show_dropping(sample_path("sample_sgcc.jpg"));
    QVERIFY(wnd != nullptr);
    view = view_of(wnd);
    bar = child_of<WndIRPalette>(wnd, "wnd_ir_palette");
    QVERIFY(view->is_sgcc_image());
    PaletteType type = PALETTE_TYPE_MANUAL;
    QVERIFY(thermframe_get_palette_type(view->source()->get_ir_data(), type));
    QCOMPARE(int(type), int(PALETTE_TYPE_AUTO_EVERY_FRAME));
    const int sgcc_palette = bar->palette();
    const Rendering sgcc = rendering_of(view, sgcc_palette);
    check_ends(sgcc, bar, "national grid");
    const QString sgcc_labels =
        palette_bar::temp_text(bar->level_temp()) + palette_bar::temp_text(bar->level_span_temp());
    road.save_screen(kTest, "10-national-grid");
    const QString sgcc_target = out.filePath("saved national grid.jpg");
    QVERIFY(save_picture(view, sgcc_target, true));
    wnd = show_dropping(sgcc_target);
    QVERIFY(wnd != nullptr);
    view = view_of(wnd);
    bar = child_of<WndIRPalette>(wnd, "wnd_ir_palette");
    QVERIFY(view->is_sgcc_image());
    QVERIFY(thermframe_get_palette_type(view->source()->get_ir_data(), type));
    QCOMPARE(int(type), int(PALETTE_TYPE_AUTO_EVERY_FRAME));
    QCOMPARE(bar->palette(), sgcc_palette);
    QCOMPARE(palette_bar::temp_text(bar->level_temp()) + palette_bar::temp_text(bar->level_span_temp()),
             sgcc_labels);
    const Rendering sgcc_reopened = rendering_of(view, sgcc_palette);
    check_ends(sgcc_reopened, bar, "national grid reopened");
    QVERIFY(same_rendering(sgcc_reopened, sgcc));
    road.save_screen(kTest, "11-national-grid-reopened");
}

QTEST_MAIN(PictureReportRoadTest)
#include "picture_report_road_test.moc"
