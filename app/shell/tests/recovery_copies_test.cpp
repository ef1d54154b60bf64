// Recovery copies of unsaved work at a quit no one can answer: their names
// never take an existing file's and still save, the report layout kept
// reopens as shown and is noted once for the next start, and a place that
// refuses the copy says so, and the next start tells what was lost.
#include "message_guard.h"
#include "reports/report_com_base.h"
#include "reports/report_data.h"
#include "reports/wnd_report_client.h"
#include "shell/data_config.h"
#include "shell/recovery_copies.h"
#include "sources/device_teardowns.h"
#include "test_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class RecoveryCopiesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }

    void recovery_names_are_new_and_keep_their_suffix();
    void recovery_layout_reopens_and_is_told_once();
    void recovery_refused_place_is_logged();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

void RecoveryCopiesTest::recovery_names_are_new_and_keep_their_suffix()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
    QFile taken(dir.filePath("20260304-050607-a b.jpg"));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    const QString cjk = QString(100, QChar(0x56FE));  // 300 UTF-8 bytes
    const struct {
        QString original;
        QString name;
    } rows[] = {
        {"/pictures/a b.jpg", "20260304-050607-a b-2.jpg"},  // a file has the plain name
        {"/other/a b.jpg", "20260304-050607-a b-3.jpg"},     // handed out just before
        {"/x/marks.irv.marks", "20260304-050607-marks.irv.marks"},
        {"/x/" + cjk + ".png", "20260304-050607-" + QString(60, QChar(0x56FE)) + ".png"},
    };
    for (const auto& row : rows) {
        const QString target = recovery_copies::target_for(dir.path(), row.original, at);
        QCOMPARE(target, dir.filePath(row.name));
        QVERIFY(target.mid(dir.path().size() + 1).toUtf8().size() <= 200);
    }
}

void RecoveryCopiesTest::recovery_layout_reopens_and_is_told_once()
{
    DataConfig::instance();
    const QString folder = recovery_copies::folder();
    QVERIFY(QDir(folder).removeRecursively());
    QByteArray shown;
    {
        WndReportClient designer;
        QVERIFY(designer.document()->add_com(0, ReportComBase::kTypeText, 40, 60, 200, 30) != nullptr);
        shown = designer.document()->layout_bytes();
        m_guard.expect(QRegularExpression("unsaved changes of report-layout.xml are kept in " +
                                          QRegularExpression::escape(folder) + "/\\d{8}-\\d{6}-report-layout\\.xml$"));
        QVERIFY(designer.keep_unsaved_changes());
    }
    device_teardowns::wait_files();
    const QStringList copies = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(copies.size(), 1);
    WndReportClient reopened;
    QVERIFY(reopened.open_word_dot(QDir(folder).filePath(copies.first())));
    QCOMPARE(reopened.document()->layout_bytes(), shown);

    // Noted in the settings for the next start, and told once.
    DataConfig::destroy();
    QCOMPARE(DataConfig::instance()->take_recovered_folder(), folder);
    QCOMPARE(DataConfig::instance()->take_recovered_folder(), QString());
    DataConfig::destroy();
    QCOMPARE(DataConfig::instance()->take_recovered_folder(), QString());
    DataConfig::destroy();
}

void RecoveryCopiesTest::recovery_refused_place_is_logged()
{
    DataConfig::instance();
    // A file where the folder should be.
    const QString folder = recovery_copies::folder();
    QVERIFY(QDir(folder).removeRecursively() && QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    bool made = false;
    m_guard.expect(QRegularExpression("unsaved changes of /x/a.jpg are lost: no folder"));
    QVERIFY(!recovery_copies::keep("/x/a.jpg", [&made](const QString&) -> FileSaver::Write {
        made = true;
        return [] { return true; };
    }));
    QVERIFY(!made);
    QVERIFY(QFile::remove(folder) && QDir().mkpath(folder));

    // A copy whose writing fails.
    m_guard.expect(QRegularExpression("cannot save " + QRegularExpression::escape(folder)));
    m_guard.expect(QRegularExpression("unsaved changes of /x/b.jpg are lost: the recovery copy .* cannot be written"));
    QVERIFY(recovery_copies::keep("/x/b.jpg", [](const QString&) -> FileSaver::Write { return [] { return false; }; }));
    device_teardowns::wait_files();
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // No copy is noted, and the losses are told at the next start, once.
    DataConfig::destroy();
    QCOMPARE(DataConfig::instance()->take_recovered_folder(), QString());
    QCOMPARE(DataConfig::instance()->take_recovery_lost(), QStringList({"/x/a.jpg", "/x/b.jpg"}));
    QCOMPARE(DataConfig::instance()->take_recovery_lost(), QStringList());
    DataConfig::destroy();
    QCOMPARE(DataConfig::instance()->take_recovery_lost(), QStringList());
    DataConfig::destroy();
}

QTEST_MAIN(RecoveryCopiesTest)
#include "recovery_copies_test.moc"
