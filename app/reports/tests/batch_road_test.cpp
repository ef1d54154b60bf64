// Road test of the batch windows in the real main window, offscreen: select
// pictures on the start page, print their report and open it, then apply
// the analyses of an open picture to the other pictures.
#include "batch_pictures.h"
#include "message_guard.h"
#include "opened_urls.h"
#include "gui_watchdog.h"
#include "road_shell.h"
#include "road_window.h"
#include "shell/app_shell.h"
#include "sources/ir_image.h"
#include "test_folders.h"
#include "views/wnd_ir_show.h"

#include "office_test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QtTest>

using roadtest::RoadWindow;
using batch_pictures::Expected;

namespace {

const char kTest[] = "batch_windows";

QVariant call(QObject* object, const char* method, const QVariant& a = QVariant(), const QVariant& b = QVariant())
{
    QVariant result;
    if (b.isValid()) {
        QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a), Q_ARG(QVariant, b));
    } else if (a.isValid()) {
        QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
    } else {
        QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result));
    }
    return result;
}

QStringList aliases_in(const QString& path)
{
    void* handle = nullptr;
    void* doc = nullptr;
    QStringList aliases;
    if (picfold_init(handle) && picfold_load_file_w(handle, path.toStdWString(), false) &&
        picfold_get_ir_data(handle, doc)) {
        for (const QJsonValue& value : IRImage::read_user_data(doc).value("VYAnas").toArray()) {
            aliases << value.toObject().value("ana_alias").toString();
        }
    }
    picfold_uninit(handle);
    return aliases;
}

// In every interface language each named button shows its whole text.
void check_whole_button_texts(RoadWindow& road, const QStringList& buttons, const char* step)
{
    for (int language : {0, 2, 3, 4, 1}) {
        QVERIFY(QMetaObject::invokeMethod(road.window(), "set_language", Q_ARG(QVariant, language)));
        for (const QString& name : buttons) {
            QQuickItem* button = road.find_item(name);
            QVERIFY(button != nullptr);
            const QString text = button->property("text").toString();
            QVERIFY2(button->width() - 8 >= button->property("text_width").toReal(),
                     qPrintable(QString("%1 in language %2 cuts \"%3\"").arg(name).arg(language).arg(text)));
        }
    }
    QVERIFY(!road.save_screen(kTest, step).isEmpty());
}

}  // namespace

class BatchRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_guard.install();
        QVERIFY(m_folders.is_valid());
        m_root = m_folders.home() + QString::fromUtf8("/现场 #1");
        QVERIFY(QDir().mkpath(m_root));
        QVERIFY(batch_pictures::make_pictures(m_root, 3, m_pictures));
    }
    void cleanup() { m_guard.verify(); }
    void report_and_batch_analysis();
    void long_batches_stop_midway();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    OpenedUrls m_opened;
    QString m_root;
    std::vector<Expected> m_pictures;
};

void BatchRoadTest::report_and_batch_analysis()
{
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 800)));
    QObject* page = road.find_object("start_page");
    QObject* grid = road.find_object("area_pic_preview");
    QObject* batching = road.find_object("batching_file");
    QVERIFY(page && grid && batching);

    // Select the three pictures and ask for their report.
    QVERIFY(QQmlProperty::write(page, "strPreviewPath", m_root));
    QTRY_COMPARE(QQmlProperty::read(grid, "nPictures").toInt(), 3);
    QTRY_VERIFY(road.find_item("preview_cell_2") != nullptr);
    QVERIFY(RoadWindow::click(road.find_item("preview_cell_0")));
    QVERIFY(RoadWindow::click_at(road.find_item("preview_cell_2"), QPointF(20, 20), Qt::LeftButton,
                                 Qt::ShiftModifier));
    QTRY_COMPARE(QQmlProperty::read(grid, "nSelected").toInt(), 3);
    QQuickItem* menu = road.find_item("report_menu");
    QVERIFY(RoadWindow::click(road.find_item("preview_cell_2"), Qt::RightButton));
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(RoadWindow::click(road.find_item("report_menu_mouse")));
    // The report window is made when it is first asked for.
    QObject* report = nullptr;
    QTRY_VERIFY((report = road.find_object("wnd_report")) != nullptr && report->property("visible").toBool());
    QCOMPARE(QQmlProperty::read(report, "m_arr_report").toList().size(), 3);
    QVERIFY(!road.find_item("report_open")->isEnabled());
    QVERIFY(!road.save_screen(kTest, "report_window").isEmpty());

    // The document chosen in the save dialog: the job runs, the buttons and
    // the close button wait for it, the progress climbs to the end.
    QSignalSpy progress(batching, SIGNAL(sig_report_progress(int)));
    const QString out = m_root + "/report 1.doc";
    call(report, "start_report", QUrl::fromLocalFile(out).toString(), QUrl::fromLocalFile(m_root).toString());
    QVERIFY(report->property("mb_start_processing").toBool());
    QVERIFY(!road.find_item("report_print")->isEnabled());
    QVERIFY(!road.find_item("wnd_report_close")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!report->property("mb_start_processing").toBool(), 60000);
    // Steps that come close together are shown as the newest of them.
    QVERIFY(progress.size() >= 1 && progress.size() <= 4);
    QCOMPARE(progress.last().at(0).toInt(), 90);
    QObject* log = road.find_object("report_log");
    QCOMPARE(QQmlProperty::read(log, "mn_value").toInt(), 100);
    // Three pictures printed, "saving", and the end line.
    QCOMPARE(QQmlProperty::read(log, "count").toInt(), 5);
    QVERIFY(road.find_item("report_open")->isEnabled());
    check_whole_button_texts(road, {"report_open", "report_print", "report_stop", "report_exit"}, "report_done");
    const QDomDocument body = office_test::dom_of(office_test::read_parts(out).value("word/document.xml"));
    const QString text = office_test::text_of(body);
    for (const Expected& picture : m_pictures) QVERIFY2(text.contains(picture.title), qPrintable(text));

    // Open the result: the desktop is asked for the document itself.
    QVERIFY(RoadWindow::click(road.find_item("report_open")));
    QTRY_COMPARE_WITH_TIMEOUT(m_opened.urls().size(), 1, 60000);
    QCOMPARE(m_opened.urls()[0], QUrl::fromLocalFile(out));
    QVERIFY(RoadWindow::click(road.find_item("report_exit")));
    QTRY_VERIFY(!report->property("visible").toBool());

    // Open the first picture, give it analyses of its own (they replace the
    // stored one) and apply them to the other two.
    QVERIFY(RoadWindow::double_click(road.find_item("preview_cell_0")));
    auto* view = qobject_cast<WndIRShow*>(road.find_item("wnd_ir_show"));
    QVERIFY(view != nullptr);
    QTRY_VERIFY(view->source() != nullptr);
    QVERIFY(view->load_ana_from_string(R"([{"ana_alias":"Spot","ana_str":"P:30,30;-"},{"ana_alias":"Box","ana_str":"R:5,5;40,30;-"}])"));
    QVERIFY(RoadWindow::click(road.find_item("btn_batch_ana")));
    QObject* batch = nullptr;
    QTRY_VERIFY((batch = road.find_object("wnd_batch_ana")) != nullptr && batch->property("visible").toBool());
    QCOMPARE(QQmlProperty::read(batch, "anaCount").toInt(), 2);
    // The picture dialog starts in the picture's folder.
    QCOMPARE(QUrl(batch->property("m_str_path").toString()).toLocalFile(),
             QFileInfo(m_pictures[0].path).absolutePath());
    check_whole_button_texts(road, {"batch_ana_start", "batch_ana_stop", "batch_ana_exit"}, "batch_window");
    call(batch, "start_batch", QVariantList{QUrl::fromLocalFile(m_pictures[1].path).toString(),
                                            QUrl::fromLocalFile(m_pictures[2].path).toString()});
    QTRY_VERIFY_WITH_TIMEOUT(!batch->property("mb_start_processing").toBool(), 60000);
    QCOMPARE(QQmlProperty::read(road.find_object("batch_ana_log"), "count").toInt(), 3);
    QVERIFY(!road.save_screen(kTest, "batch_done").isEmpty());
    for (int i = 1; i < 3; ++i) {
        const QStringList aliases = aliases_in(m_pictures[size_t(i)].path);
        QVERIFY2(aliases.contains("Spot") && aliases.contains("Box") && aliases.contains("R1"), qPrintable(aliases.join(',')));
    }
    QObject* batch_log = road.find_object("batch_ana_log");
    QVERIFY(QQmlProperty::read(batch_log, "mn_value").toInt() > 0);
    QVERIFY(RoadWindow::click(road.find_item("batch_ana_exit")));
    QTRY_VERIFY(!batch->property("visible").toBool());

    // Opened anew, the window shows no log and no progress of the last run.
    QVERIFY(RoadWindow::click(road.find_item("btn_batch_ana")));
    QTRY_VERIFY(batch->property("visible").toBool());
    QCOMPARE(QQmlProperty::read(batch_log, "count").toInt(), 0);
    QCOMPARE(QQmlProperty::read(batch_log, "mn_value").toInt(), 0);
    QVERIFY(!road.save_screen(kTest, "batch_reopened").isEmpty());
    QVERIFY(RoadWindow::click(road.find_item("batch_ana_exit")));
    QTRY_VERIFY(!batch->property("visible").toBool());
}

QByteArray digest_of(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
                                          : QByteArray();
}

// Two hundred pictures: a batch analysis and a report, each stopped by its
// Stop button once a few pictures are done. The pictures done are whole
// and saved, the rest untouched, the stopped report leaves no file, and
// each window says how far it got.
void BatchRoadTest::long_batches_stop_midway()
{
    constexpr int kCount = 200;
    const QString folder = m_root + "/many";
    QVERIFY(QDir().mkpath(folder));
    QStringList files;
    QVariantList urls;
    QVariantList records;
    {
        roadtest::HarnessPhase copying("copying the test's pictures");
        for (int i = 0; i < kCount; ++i) {
            const QString path = folder + QString("/S%1-A-T-D-P-A.jpg").arg(i, 3, 10, QLatin1Char('0'));
            QVERIFY(QFile::copy(m_pictures[1].path, path));
            files << path;
            urls << QUrl::fromLocalFile(path).toString();
            records << QVariantMap{{"strPicPath", path}, {"strPicName", QFileInfo(path).fileName()}};
        }
    }
    const QByteArray original = digest_of(files[0]);
    roadtest::RoadShell shell;
    QVERIFY(RoadWindow::load_main_window(shell));
    RoadWindow road(shell.main_window());
    QVERIFY(road.show(QSize(1280, 800)));
    QObject* batching = road.find_object("batching_file");
    QVERIFY(batching != nullptr);

    // Both windows are shown as the picture window and the start page show
    // them, which makes them.
    // A point the copies do not hold yet (the first test gave them one at
    // 30,30): each picture done gains it.
    QVariantList anas{QVariantMap{{"ana_alias", "Stopper"}, {"ana_str", "P:32,32;-"}}};
    QVERIFY(call(road.window(), "show_batch_ana_wnd", anas, folder).toBool());
    QObject* batch = road.find_object("wnd_batch_ana");
    QVERIFY(batch != nullptr);
    QVERIFY(!road.find_item("batch_ana_stop")->isEnabled());
    QSignalSpy progress(batching, SIGNAL(sig_batch_anas_progress(int)));
    QSignalSpy info(batching, SIGNAL(sig_batch_anas_lines(QStringList)));
    call(batch, "start_batch", urls);
    QVERIFY(progress.wait(60000));
    QVERIFY(road.find_item("batch_ana_stop")->isEnabled());
    QVERIFY(RoadWindow::click(road.find_item("batch_ana_stop")));
    QTRY_VERIFY_WITH_TIMEOUT(!batch->property("mb_start_processing").toBool(), 60000);
    const int done = progress.last().at(0).toInt();
    QVERIFY2(done >= 1 && done < kCount, qPrintable(QString::number(done)));
    const QString said = info.last().at(0).toStringList().last();
    QVERIFY2(said.contains(QString::number(done)) && said.contains(QString::number(kCount)), qPrintable(said));
    // The log ends with where it stopped, no line of a finished run after.
    QCOMPARE(call(road.find_object("batch_ana_log"), "first_text").toString(), said);
    for (int i = 0; i < kCount; ++i) {
        if (i < done) {
            QVERIFY2(aliases_in(files[i]).contains("Stopper"), qPrintable(files[i]));
        } else {
            QVERIFY2(digest_of(files[i]) == original, qPrintable(files[i]));
        }
    }
    QVERIFY(!road.save_screen(kTest, "batch_stopped").isEmpty());
    QVERIFY(RoadWindow::click(road.find_item("batch_ana_exit")));

    // The report: stopped before it saves, so no document is left.
    QVERIFY(QMetaObject::invokeMethod(road.window(), "show_report_wnd", Q_ARG(QVariant, records)));
    QObject* report = road.find_object("wnd_report");
    QVERIFY(report != nullptr);
    QSignalSpy printed(batching, SIGNAL(sig_report_progress(int)));
    QSignalSpy report_info(batching, SIGNAL(sig_report_lines(QStringList)));
    const QString out = m_root + "/stopped.doc";
    call(report, "start_report", QUrl::fromLocalFile(out).toString(), QUrl::fromLocalFile(m_root).toString());
    QVERIFY(road.find_item("report_stop")->isEnabled());
    // A few pictures printed (progress runs from 10 to 90 over the 200).
    QTRY_VERIFY_WITH_TIMEOUT(!printed.isEmpty() && printed.last().at(0).toInt() >= 12, 60000);
    QVERIFY(RoadWindow::click(road.find_item("report_stop")));
    QTRY_VERIFY_WITH_TIMEOUT(!report->property("mb_start_processing").toBool(), 60000);
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(!road.find_item("report_open")->isEnabled());
    const QString report_said = report_info.last().at(0).toStringList().last();
    QVERIFY2(report_said.contains(QString::number(kCount)), qPrintable(report_said));
    QVERIFY(!road.save_screen(kTest, "report_stopped").isEmpty());
    // Nor a temporary of it.
    QCOMPARE(QDir(m_root).entryList({"*stopped*"}, QDir::Files | QDir::Hidden | QDir::System), QStringList());

    // A report the place refuses (a picture where its folder should be):
    // the log tells why, before the first page, and the picture is kept.
    const QString in_the_way = files.last();
    const QByteArray picture = digest_of(in_the_way);
    const QString refused = in_the_way + "/refused.doc";
    printed.clear();
    m_guard.expect(QRegularExpression("print report: cannot save"));
    call(report, "start_report", QUrl::fromLocalFile(refused).toString(), QUrl::fromLocalFile(m_root).toString());
    QTRY_VERIFY_WITH_TIMEOUT(!report->property("mb_start_processing").toBool(), 60000);
    QVERIFY(printed.isEmpty());
    QVERIFY(!road.find_item("report_open")->isEnabled());
    const QString why = report_info.last().at(0).toStringList().last();
    QVERIFY2(why.endsWith("\n" + in_the_way + ": " + QCoreApplication::translate("SystemReason", "Not a directory")),
             qPrintable(why));
    QVERIFY(!road.save_screen(kTest, "report_refused").isEmpty());
    QCOMPARE(digest_of(in_the_way), picture);
}

QTEST_MAIN(BatchRoadTest)
#include "batch_road_test.moc"
