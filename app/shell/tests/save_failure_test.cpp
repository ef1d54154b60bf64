// Every saver of the program answers false and leaves the old file whole
// when its writes fail (a full disk), with no temporary file left behind;
// and saves files whose names use all 255 bytes a name may have.
#include "failing_writes.h"
#include "message_guard.h"
#include "office.h"
#include "reports/report_data.h"
#include "save_file.h"
#include "rules/xls_reader.h"
#include "rules/xls_writer.h"
#include "shell/data_config.h"
#include "sources/ana_info_file.h"
#include "test_folders.h"
#include "views/isotherm_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/stat.h>
#include <vector>

class SaveFailureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }

    void save_failure_keeps_old_file();
    void long_names_save_and_read_back();
    void new_files_follow_the_umask();
    void refused_place_names_its_reason();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

namespace {

struct Saver {
    const char* name;
    QString path;
    std::function<bool(const QString&)> save;
    const char* warning;  // the log line of a failed save, if any
};

QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

void SaveFailureTest::save_failure_keeps_old_file()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AnaInfoFile objects;
    objects.width = 320;
    objects.height = 240;
    objects.records.resize(2);
    objects.records[0].str = "R:10,10;50,50;-";
    objects.records[1].str = "P:5,5;-";
    // Large enough for single writes past Qt's buffer, which go to the file
    // at once: a disk that takes only part of one sets no error.
    XlsWriter sheet;
    for (int row = 0; row < 2000; ++row) {
        QVERIFY(sheet.set_text(row, 0, QStringLiteral("rule %1").arg(row)));
    }
    std::vector<IsothermFileBand> bands;
    for (int band = 0; band < 2000; ++band) {
        bands.push_back({20.0f + band, 0.5f, false, 0xFF0000});
    }
    ReportData layout(nullptr);
    const std::vector<Saver> savers = {
        {"isotherm", dir.filePath("isotherm/bands.iso"),
         [&](const QString& path) { return IsothermFile::write(path, bands); }, nullptr},
        {"analysis info", dir.filePath("objects/objects.ana"),
         [&](const QString& path) { return ana_info_file::write(path, objects); }, nullptr},
        {"rule sheet", dir.filePath("sheet/rules.xls"), [&](const QString& path) { return sheet.save(path); },
         "cannot write the sheet"},
        {"report layout", dir.filePath("layout/layout.xml"),
         [&](const QString& path) { return layout.save_layout(path); }, "save_layout: writing failed"},
        {"config.json", DataConfig::instance()->config_file_path(),
         [](const QString&) { return DataConfig::instance()->save_config(); }, "cannot replace"},
    };
    // Writes fail at once, or after part of the content.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{16}}) {
        for (const Saver& saver : savers) {
            QVERIFY(QDir().mkpath(QFileInfo(saver.path).absolutePath()));
            QFile old(saver.path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the user's old file");
            old.close();
            if (saver.warning != nullptr) {
                m_guard.expect(QRegularExpression(QString::fromLatin1(saver.warning)));
            }
            {
                vytest::FailingWrites failing(limit);
                QVERIFY(failing.ok());
                QVERIFY2(!saver.save(saver.path), saver.name);
            }
            QVERIFY2(read_all(saver.path) == "the user's old file", saver.name);
            const QStringList left = QFileInfo(saver.path).dir().entryList(QDir::Files | QDir::Hidden);
            QVERIFY2(left == QStringList{QFileInfo(saver.path).fileName()}, qPrintable(left.join(' ')));
            // The same save succeeds once the writes do.
            QVERIFY2(saver.save(saver.path), saver.name);
            QVERIFY2(read_all(saver.path) != "the user's old file", saver.name);
        }
    }
    DataConfig::destroy();
}

namespace {

// A name of exactly `bytes` UTF-8 bytes ending in `suffix`, mostly CJK so
// that a cut inside a character would show.
QString name_of_bytes(int bytes, const QString& suffix)
{
    QString name;
    while (name.toUtf8().size() + 3 + suffix.toUtf8().size() <= bytes) {
        name += QChar(0x957f);
    }
    while (name.toUtf8().size() + suffix.toUtf8().size() < bytes) {
        name += QLatin1Char('a');
    }
    return name + suffix;
}

bool save_report_document(const QString& path)
{
    void* doc = nullptr;
    int box = 0;
    const bool saved = office_doc_init(doc) && office_doc_add_text_box(doc, 10, 10, 200, 40, box) &&
                       office_box_append_text(doc, box, "report") &&
                       office_box_add_bookmark(doc, box, "site") && office_doc_save_w(doc, path.toStdWString());
    office_doc_uninit(doc);
    return saved;
}

bool read_report_document(const QString& path)
{
    void* doc = nullptr;
    bool exists = false;
    const bool read = office_doc_open_w(doc, path.toStdWString()) && office_doc_has_bookmark(doc, "site", exists);
    office_doc_uninit(doc);
    return read && exists;
}

}  // namespace

void SaveFailureTest::long_names_save_and_read_back()
{
    AnaInfoFile objects;
    objects.width = 320;
    objects.height = 240;
    objects.records.resize(1);
    objects.records[0].str = "P:5,5;-";
    XlsWriter sheet;
    QVERIFY(sheet.set_text(0, 0, QStringLiteral("rule")) && sheet.set_text(1, 1, QStringLiteral("formula")));
    ReportData layout(nullptr);
    struct LongSaver {
        const char* name;
        QString suffix;
        std::function<bool(const QString&)> save;
        std::function<bool(const QString&)> read;
    };
    const std::vector<LongSaver> savers = {
        {"report document", ".docx", save_report_document, read_report_document},
        {"isotherm", ".iso",
         [](const QString& path) { return IsothermFile::write(path, {{20.0f, 5.0f, false, 0xFF0000}}); },
         [](const QString& path) {
             std::vector<IsothermFileBand> bands;
             return IsothermFile::read(path, bands) && bands.size() == 1 && bands[0].span == 5.0f;
         }},
        {"rule sheet", ".xls", [&](const QString& path) { return sheet.save(path); },
         [](const QString& path) {
             XlsReader reader;
             QList<QStringList> rows;
             return reader.open(path) && reader.read_sheet(0, rows) && !rows.isEmpty() &&
                    rows[0].value(0) == QStringLiteral("rule");
         }},
        {"analysis info", ".ana", [&](const QString& path) { return ana_info_file::write(path, objects); },
         [](const QString& path) {
             AnaInfoFile read;
             return ana_info_file::read(path, read) && read.records.size() == 1;
         }},
        {"report layout", ".xml", [&](const QString& path) { return layout.save_layout(path); },
         [](const QString& path) {
             ReportData read(nullptr);
             return read.open_layout(path);
         }},
    };
    for (const LongSaver& saver : savers) {
        for (int bytes : {248, 250, 255}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(name_of_bytes(bytes, saver.suffix));
            QCOMPARE(QFileInfo(path).fileName().toUtf8().size(), bytes);
            const QString what = QStringLiteral("%1, %2 bytes").arg(saver.name).arg(bytes);
            // Saved anew, then over the file saved before.
            for (int round = 0; round < 2; ++round) {
                QVERIFY2(saver.save(path), qPrintable(what));
                QVERIFY2(saver.read(path), qPrintable(what));
                QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
            }
        }
    }
}

// A saved file that replaced none gets the permissions the user's umask
// allows, as any other new file of the process.
void SaveFailureTest::new_files_follow_the_umask()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const mode_t old_mask = ::umask(077);
    const QString path = dir.filePath(QStringLiteral("private.iso"));
    const bool saved = IsothermFile::write(path, {{20.0f, 5.0f, false, 0xFF0000}});
    ::umask(old_mask);
    QVERIFY(saved);
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 0777, mode_t{0600});
}

// The second line of a failed save's message: the system's reason, naming
// the missing folder even behind a dangling link.
void SaveFailureTest::refused_place_names_its_reason()
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.jpg");
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    const QString missing = dir.filePath("gone");
    QVERIFY(QFile::link(missing + "/x.jpg", dir.filePath("dangling.jpg")));
    QVERIFY(QDir().mkpath(dir.filePath("locked")));
    QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
    const bool root = ::geteuid() == 0;  // root writes a read-only folder
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {pipe, pipe + ": Not a regular file"},
        {missing + "/x.jpg", missing + ": No such file or directory"},
        {dir.filePath("dangling.jpg"), missing + ": No such file or directory"},
        {dir.filePath("locked/x.jpg"), root ? QString() : dir.filePath("locked") + ": Permission denied"},
        {dir.filePath("fine.jpg"), QString()},
    };
    for (const auto& c : cases) QCOMPARE(vy::save_refusal(c.path), c.reason);
    QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QTEST_MAIN(SaveFailureTest)
#include "save_failure_test.moc"
