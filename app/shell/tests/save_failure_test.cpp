// Every saver of the program answers false and leaves the old file whole
// when its writes fail (a full disk), with no temporary file left behind;
// and saves files whose names use all 255 bytes a name may have.
#include "failing_writes.h"
#include "basekit.h"
#include "message_guard.h"
#include "office.h"
#include "reports/batch_report_settings.h"
#include "reports/report_data.h"
#include "reports/thread_print_report.h"
#include "reports/wnd_report_client.h"
#include "save_file.h"
#include "rules/xls_reader.h"
#include "rules/xls_writer.h"
#include "shell/data_config.h"
#include "shell/file_saver.h"
#include "shell/shown_text.h"
#include "sources/ana_info_file.h"
#include "sources/device_teardowns.h"
#include "sources/ir_base.h"
#include "held_disk.h"
#include "test_folders.h"
#include "views/isotherm_file.h"
#include "views/wnd_ir_isotherm.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMutex>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/stat.h>
#include <vector>

// Drives the program's savers through failed writes, refused places, long names, odd characters
// and worker threads. Each slot checks the answer and the files left on disk.
class SaveFailureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    // `expect` calls made in a test are checked after that same test ends, not at the end of the
    // run.
    void cleanup() { m_guard.verify(); }

    void save_failure_keeps_old_file();
    void full_disk_names_its_reason();
    void long_names_save_and_read_back();
    void new_files_follow_the_umask();
    void refused_place_names_its_reason();
    void reason_shows_the_name_visibly();
    void job_saves_tell_why_the_place_refuses();
    void job_logs_show_names_visibly();
    void window_saves_leave_the_gui_thread();
    void checks_of_the_place_leave_the_gui_thread();
    void picture_saves_write_what_the_direct_save_writes();
    void picture_saves_end_whole_and_in_order();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
};

namespace {

// One saver under test. `name` labels the failure messages, `path` is where it writes, and `save`
// returns its own success.
struct Saver {
    const char* name;
    QString path;
    std::function<bool(const QString&)> save;
    const char* warning;  // the log line of a failed save, if any
};

QByteArray read_all(const QString& path)
{
    QFile file(path);
    // A file that cannot be read gives a marker text. That text never equals the expected
    // contents, so a vanished file fails the comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A file of the user's where a save may look for a folder.
bool write_plain_file(const QString& path)
{
    QFile plain(path);
    return plain.open(QIODevice::WriteOnly) && plain.write("the user's file") > 0;
}

}  // namespace

// Both write limits are run for every saver. First the old file is written. The save must then
// return false under the failing writes, leave the old bytes, and leave no second file in its
// folder. The same save must then succeed once writes work again.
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
    // `bands` needs no per-band check; only its size matters here.
    std::vector<IsothermFileBand> bands;
    for (int band = 0; band < 2000; ++band) {
        bands.push_back({20.0f + band, 0.5f, false, 0xFF0000});
    }
    // A layout with no owner is enough to exercise `save_layout`.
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
            // Each saver gets its own folder, so the folder listing at 634 sees only that saver's
            // files.
            QVERIFY(QDir().mkpath(QFileInfo(saver.path).absolutePath()));
            QFile old(saver.path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the user's old file");
            old.close();
            // A warning is expected only for savers that log one; a stray log line from the others
            // would still be caught by the guard.
            if (saver.warning != nullptr) {
                m_guard.expect(QRegularExpression(QString::fromLatin1(saver.warning)));
            }
            {
                // The write limit holds only inside this block. Destroying it before the reads
                // lets both the check and the retry write normally.
                vytest::FailingWrites failing(limit);
                QVERIFY(failing.ok());
                QVERIFY2(!saver.save(saver.path), saver.name);
            }
            QVERIFY2(read_all(saver.path) == "the user's old file", saver.name);
            const QStringList left = QFileInfo(saver.path).dir().entryList(QDir::Files | QDir::Hidden);
            // Hidden files are listed too, so a leftover temporary with a dot name fails here and
            // shows in the message.
            QVERIFY2(left == QStringList{QFileInfo(saver.path).fileName()}, qPrintable(left.join(' ')));
            // The same save succeeds once the writes do.
            QVERIFY2(saver.save(saver.path), saver.name);
            QVERIFY2(read_all(saver.path) != "the user's old file", saver.name);
        }
    }
    // Pairs with the `DataConfig::instance()` call made for the config.json row.
    DataConfig::destroy();
}

// A save the place allows that fails as it writes (a full disk) names the
// system's reason; the place's own refusal comes first.
void SaveFailureTest::full_disk_names_its_reason()
{
    QTemporaryDir dir;
    AnaInfoFile objects;
    objects.width = 320;
    objects.height = 240;
    objects.records.resize(1);
    objects.records[0].str = "P:5,5;-";
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {dir.filePath("full.ana"), dir.filePath("full.ana") + ": File too large"},
        {dir.filePath("gone/full.ana"), dir.filePath("gone") + ": No such file or directory"},
    };
    // The save runs asynchronously: `sig_saved` carries success at index 1 and the reason at index
    // 2.
    FileSaver saver;
    QSignalSpy saved(&saver, &FileSaver::sig_saved);
    for (const auto& c : cases) {
        m_guard.expect(QRegularExpression("cannot save " + QRegularExpression::escape(c.path)));
        {
            // Built without a limit, unlike the ones above.
            vytest::FailingWrites failing;
            QVERIFY(failing.ok());
            saver.save(c.path, [&objects, path = c.path] { return ana_info_file::write(path, objects); });
            // The failing writes must stay in force until the save ends, so the wait is inside
            // their scope.
            QTRY_VERIFY(!saver.is_saving());
        }
        // The second case has a missing folder. The place's refusal names that folder, while the
        // first case names the system's write error.
        QCOMPARE(saved.last().at(1).toBool(), false);
        QCOMPARE(saved.last().at(2).toString(), c.reason);
    }
}

namespace {

// A name of exactly `bytes` UTF-8 bytes ending in `suffix`, mostly CJK so
// that a cut inside a character would show.
QString name_of_bytes(int bytes, const QString& suffix)
{
    QString name;
    // Adds three-byte U+957F while another one still leaves room for the suffix, then pads with
    // one-byte 'a' up to the exact length. For 255 and ".docx" it makes 83 CJK characters (249
    // bytes), then one 'a' (250), then the suffix (255).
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
    // Succeeds only if every step does. The bookmark "site" is what `read_report_document` checks.
    const bool saved = office_doc_init(doc) && office_doc_add_text_box(doc, 10, 10, 200, 40, box) &&
                       office_box_append_text(doc, box, "report") &&
                       office_box_add_bookmark(doc, box, "site") && office_doc_save_w(doc, path.toStdWString());
    // Called whatever the steps returned, so a half-built document is also released.
    office_doc_uninit(doc);
    return saved;
}

bool read_report_document(const QString& path)
{
    void* doc = nullptr;
    bool exists = false;
    // Reading counts only when the file opens and the "site" bookmark is found.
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
        // Name lengths in UTF-8 bytes; 255 is the most a name may have.
        for (int bytes : {248, 250, 255}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(name_of_bytes(bytes, saver.suffix));
            // Checks the built name itself, so a wrong length is not blamed on the saver.
            QCOMPARE(QFileInfo(path).fileName().toUtf8().size(), bytes);
            const QString what = QStringLiteral("%1, %2 bytes").arg(saver.name).arg(bytes);
            // Saved anew, then over the file saved before.
            for (int round = 0; round < 2; ++round) {
                QVERIFY2(saver.save(path), qPrintable(what));
                QVERIFY2(saver.read(path), qPrintable(what));
                // Exactly one entry after each round: whatever the saver wrote on the way must be
                // gone.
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
    // With mask 077, a file created with mode 0666 ends up 0600, which is what 785 expects.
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
    // A FIFO: a name that exists but is not a regular file.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    const QString missing = dir.filePath("gone");
    // The link's target sits in a folder that does not exist, so the reason must name that folder,
    // not the link.
    QVERIFY(QFile::link(missing + "/x.jpg", dir.filePath("dangling.jpg")));
    QVERIFY(QDir().mkpath(dir.filePath("locked")));
    QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // For root, the locked folder refuses nothing, so an empty reason is expected.
    const bool root = ::geteuid() == 0;  // root writes a read-only folder
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {pipe, pipe + ": Not a regular file"},
        {missing + "/x.jpg", missing + ": No such file or directory"},
        {dir.filePath("dangling.jpg"), missing + ": No such file or directory"},
        {pipe + "/x.jpg", pipe + ": Not a directory"},
        {dir.filePath("locked/x.jpg"), root ? QString() : dir.filePath("locked") + ": Permission denied"},
        {dir.filePath("plain/x.jpg"), dir.filePath("plain") + ": Not a directory"},
        {dir.filePath("fine.jpg"), QString()},
    };
    // `vy::save_refusal` answers with an empty string where the save may go (fine.jpg).
    for (const auto& c : cases) QCOMPARE(vy::save_refusal(c.path), c.reason);
    // The owner gets write back on the locked folder before the temporary folder is removed.
    QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A name may hold any character: the reason line shows it as written, one
// line, never reordered by a direction override.
void SaveFailureTest::reason_shows_the_name_visibly()
{
    QTemporaryDir dir;
    const struct {
        QString folder;
        QString shown;
    } cases[] = {
        {QString::fromUtf8("a\u202Egpj.exe"), "a\\u202Egpj.exe"},
        {"two\nlines", "two\\u000Alines"},
        {QString::fromUtf8("tab\there \u2028 sep"), "tab\\u0009here \\u2028 sep"},
        {QString::fromUtf8("红外 plain"), QString::fromUtf8("红外 plain")},
    };
    for (const auto& c : cases) {
        // Each folder is missing, so the reason is the missing-folder one, and only the folder's
        // shown form differs.
        const QString reason = shown_text::save_refusal(dir.filePath(c.folder) + "/x.jpg");
        QCOMPARE(reason, dir.filePath(c.shown) + ": No such file or directory");
    }
}

// The saves a job or a page makes without a file dialog (the rule's sample
// picture, the batch report, a batch-analysed picture) tell the reason the
// place refuses them, as every other save does, and change nothing there.
void SaveFailureTest::job_saves_tell_why_the_place_refuses()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir dir;
    QVERIFY(dir.isValid() && write_plain_file(dir.filePath("plain")));
    const QString locked = dir.filePath("locked");
    // The copy is made before the folder becomes read-only, so the batch analysis has a picture to
    // work on there.
    QVERIFY(QDir().mkpath(locked) && QFile::copy(sample, locked + "/analysed.jpg"));
    const QByteArray analysed = read_all(locked + "/analysed.jpg");
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));

    WndIRShow view;
    QVERIFY(view.init_wnd(1) && view.open_file(sample));
    ThreadPrintReport worker;
    QStringList info;
    // Both job signals feed one list, joined with '|' so a whole run's messages form one string.
    connect(&worker, &ThreadPrintReport::sig_report_info, this, [&](const QString& s) { info << s; });
    connect(&worker, &ThreadPrintReport::sig_batch_anas_info, this, [&](const QString& s) { info << s; });
    struct Save {
        const char* name;
        const char* warning;  // the log line of a failed save, if any
        bool of_a_picture;    // saves a picture in its own place
        bool makes_folders;   // makes the missing folders first
        // The message shown for a save to `place`, a name without suffix.
        std::function<QString(const QString& place)> shown;
    };
    const std::vector<Save> saves = {
        {"rule picture", "cannot save", false, true,
         [&](const QString& place) {
             QSignalSpy copied(&view, &WndIRShow::sig_picture_copied);
             // "not copied" covers both a copy that never began and a copy that gave no answer
             // within 60 seconds.
             if (!view.begin_copy_to_path(place) || !QTest::qWaitFor([&] { return !copied.isEmpty(); }, 60000)) {
                 return QStringLiteral("not copied");
             }
             return copied.at(0).at(1).toBool() ? QStringLiteral("saved")
                                                : QStringLiteral("failed\n") + copied.at(0).at(2).toString();
         }},
        {"batch report", "cannot save", false, false,
         [&](const QString& place) {
             info.clear();
             worker.slot_print_report(place + ".doc", QJsonArray(), BatchReportSettings());
             return info.join('|');
         }},
        {"batch analysis", "cannot save", true, false,
         [&](const QString& place) {
             info.clear();
             worker.slot_batch_anas(QStringList{place + ".jpg"},
                                    QJsonArray{QJsonObject{{"ana_alias", "P9"}, {"ana_str", "P:5,5;-"}}});
             return info.join('|');
         }},
    };
    struct Place {
        const char* name;
        QString place;
        QString reason;
        QString reason_making_folders;
        bool holds_picture;  // a picture is there to be analysed
    };
    // A save that makes folders first stops at the first part it cannot make. For plain/sub/x that
    // is "plain", while a save that makes none names the file's own folder, plain/sub.
    const QString not_a_folder = dir.filePath("plain") + ": Not a directory";
    std::vector<Place> places = {
        {"a file where the folder is", dir.filePath("plain/x"), not_a_folder, not_a_folder, false},
        {"a file on the folders' way", dir.filePath("plain/sub/x"), dir.filePath("plain/sub") + ": Not a directory",
         not_a_folder, false},
        {"a name too long for a folder", dir.filePath(QString(260, 'L') + "/sub/x"),
         dir.filePath(QString(260, 'L') + "/sub") + ": File name too long",
         dir.filePath(QString(260, 'L')) + ": File name too long", false},
    };
    // Root writes a read-only folder.
    if (::geteuid() != 0) {
        const QString refused = locked + ": Permission denied";
        // The only place holding a picture, and so the only place the batch analysis runs at (see
        // 916).
        places.push_back({"a read-only folder", locked + "/analysed", refused, refused, true});
        // Without making folders the missing "sub" is named; making it is refused by the locked
        // folder.
        places.push_back({"a folder to make in a read-only one", locked + "/sub/x",
                          locked + "/sub: No such file or directory", refused, false});
    }
    for (const Save& save : saves) {
        for (const Place& place : places) {
            if (save.of_a_picture && !place.holds_picture) continue;
            const QString what = QStringLiteral("%1 to %2").arg(save.name, place.name);
            if (save.warning != nullptr) m_guard.expect(QRegularExpression(QString::fromLatin1(save.warning)));
            const QString shown = save.shown(place.place);
            // The failure's own line, then the reason.
            const QString reason = save.makes_folders ? place.reason_making_folders : place.reason;
            // The reason must be the last line, after a newline, and never the first, so the
            // failure's own line is shown too.
            QVERIFY2(shown.endsWith(QLatin1Char('\n') + reason), qPrintable(what + ": " + shown));
            QVERIFY2(!shown.startsWith(reason), qPrintable(what + ": " + shown));
        }
    }
    // After every refused save, the user's file, the analysed picture and the locked folder's
    // listing must be unchanged.
    QCOMPARE(read_all(dir.filePath("plain")), QByteArray("the user's file"));
    QCOMPARE(read_all(locked + "/analysed.jpg"), analysed);
    QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{"analysed.jpg"});
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A picture's name in a job's log shows its control and format characters
// visibly: a right-to-left override would turn the program's own text round.
void SaveFailureTest::job_logs_show_names_visibly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A right-to-left override and a newline in a file that holds no picture, so the batch
    // analysis logs its failure with the name.
    const QString name = QString::fromUtf8("ab\u202Egpj.exe\nx.jpg");
    QFile plain(dir.filePath(name));
    QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("no picture") > 0);
    plain.close();
    ThreadPrintReport worker;
    QStringList info;
    connect(&worker, &ThreadPrintReport::sig_batch_anas_info, this, [&](const QString& s) { info << s; });
    m_guard.expect(QRegularExpression("batch analysis: cannot load"));
    worker.slot_batch_anas(QStringList{dir.filePath(name)}, QJsonArray{QJsonObject{{"ana_alias", "P9"}, {"ana_str", "P:5,5;-"}}});
    const QString log = info.join('|');
    QVERIFY2(log.contains("ab\\u202Egpj.exe\\u000Ax.jpg"), qPrintable(log));
    // Neither the raw override nor a raw newline may reach the log.
    QVERIFY2(!log.contains(QChar(0x202E)) && !log.contains(QLatin1Char('\n')), qPrintable(log));
}

namespace {

// Which targets were synced on the GUI thread, and which elsewhere.
QMutex g_synced_mutex;
QStringList g_synced_on_gui;
QStringList g_synced_off_gui;

// Installed as the save hook and called with each synced target's path. Worker threads call it,
// hence the mutex around the lists.
void note_sync(const char* target)
{
    const bool on_gui = QThread::currentThread() == QCoreApplication::instance()->thread();
    QMutexLocker lock(&g_synced_mutex);
    (on_gui ? g_synced_on_gui : g_synced_off_gui) << QFile::decodeName(target);
}

}  // namespace

// The saves a window makes when the user saves: each is written on a worker
// and answers on the GUI thread, saved where the place allows, refused with
// the system's reason where the folder is missing or the file read-only.
void SaveFailureTest::window_saves_leave_the_gui_thread()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    vy_set_save_hook(&note_sync);
    WndIRIsotherm isotherm;
    WndIRShow view;
    QVERIFY(view.init_wnd(1) && view.open_file(sample));
    QVERIFY(view.load_ana_from_string(R"([{"ana_alias":"b","ana_str":"P:5,5;-"}])"));
    // A mark renamed on a recording at the place, the folder gone once it is open.
    WndIRShow player;
    QVERIFY(player.init_wnd(2));
    const QString sample_recording = QFileInfo(sample).dir().filePath("sample.irv");
    // Opens the recording next to the marks file, copying the sample there if needed, then renames
    // mark 0, which starts the marks save. If the folder had to be made, it is removed again after
    // opening. That leaves the "gone" place without a folder when the save runs.
    const auto set_mark = [&](const QString& marks) {
        const QString recording = marks.chopped(int(qstrlen(".marks")));
        const QString folder = QFileInfo(recording).absolutePath();
        const bool gone = !QFileInfo::exists(folder);
        const bool opened = QDir().mkpath(folder) &&
                            (QFile::exists(recording) || QFile::copy(sample_recording, recording)) &&
                            player.open_file(recording);
        if (gone) QDir(folder).removeRecursively();
        return opened && player.update_mark(0, QStringLiteral("valve"));
    };
    QQuickWindow window;
    // Placed under the window's content item.
    auto* designer = new WndReportClient(window.contentItem());
    struct Save {
        const char* name;
        QString suffix;
        std::function<bool(const QString&)> begin;
        QObject* sender;
        const char* ended;  // the signal that ends the save
        int reason_arg;     // its argument holding the reason
        QStringList warnings;  // the log lines of a failed save
    };
    const std::vector<Save> saves = {
        {"isotherm", ".is", [&](const QString& p) { return isotherm.save_to(p); }, &isotherm,
         SIGNAL(sig_isotherm_saved(bool, QString)), 1, {"cannot save"}},
        {"analysis export", ".as", [&](const QString& p) { return view.save_ana_info_to_file(p); }, &view,
         SIGNAL(sig_ana_info_saved(bool, QString)), 1, {"cannot save"}},
        {"report", ".doc", [&](const QString& p) { return designer->save_word_dot(p) == 4; }, designer,
         SIGNAL(sig_report_saved(bool, QString, QString)), 2, {"cannot save"}},
        {"report template", ".dot", [&](const QString& p) { return designer->save_word_dot(p) == 4; }, designer,
         SIGNAL(sig_report_saved(bool, QString, QString)), 2, {"cannot save"}},
        {"report layout", ".xml", [&](const QString& p) { return designer->save_word_dot(p) == 3; }, designer,
         SIGNAL(sig_layout_saved(bool, bool, QString, QString)), 3, {"save_layout: cannot write", "cannot save"}},
        {"recording marks", ".irv.marks", set_mark, &player, SIGNAL(sig_marks_saved(bool, QString)), 1,
         {"cannot save"}},
        {"picture as JPEG", ".jpg", [&](const QString& p) { return view.save_as_image_to_file(p); }, &view,
         SIGNAL(sig_picture_saved(bool, QString, int, QString)), 1, {"cannot save"}},
        {"picture as PNG", ".png", [&](const QString& p) { return view.save_as_image_to_file(p); }, &view,
         SIGNAL(sig_picture_saved(bool, QString, int, QString)), 1, {"cannot save"}},
        {"national-grid picture", ".grid.jpg", [&](const QString& p) { return view.save_as_sgcc_image_to_file(p); },
         &view, SIGNAL(sig_picture_saved(bool, QString, int, QString)), 1, {"cannot save"}},
    };
    const bool root = ::geteuid() == 0;  // root writes a read-only file
    for (const Save& save : saves) {
        // Each save gets its own read-only file, named by its suffix.
        const QString read_only = dir.filePath(QStringLiteral("kept") + save.suffix);
        QFile kept(read_only);
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("the user's file") > 0);
        kept.close();
        QVERIFY(QFile::setPermissions(read_only, QFile::ReadOwner));
        const struct {
            QString path;
            QString reason;  // empty: saved
        } places[] = {
            {dir.filePath(QStringLiteral("saved") + save.suffix), QString()},
            {dir.filePath(QStringLiteral("gone/x") + save.suffix), dir.filePath("gone") + ": No such file or directory"},
            {read_only, root ? QString() : read_only + ": Permission denied"},
        };
        for (const auto& place : places) {
            const QString what = QStringLiteral("%1 to %2").arg(save.name, place.path);
            QSignalSpy ended(save.sender, save.ended);
            for (const QString& warning : save.warnings) {
                // Warnings are expected only at places that refuse.
                if (!place.reason.isEmpty()) m_guard.expect(QRegularExpression(warning));
            }
            QVERIFY2(save.begin(place.path), qPrintable(what));
            // The answer comes later, by the event loop.
            QVERIFY2(ended.isEmpty(), qPrintable(what));
            QVERIFY2(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 60000), qPrintable(what));
            QCOMPARE(ended.size(), 1);
            // The first argument is true exactly when no reason is expected. The reason argument
            // is then an empty string.
            QCOMPARE(ended.at(0).at(0).toBool(), place.reason.isEmpty());
            QCOMPARE(ended.at(0).at(save.reason_arg).toString(), place.reason);
        }
        // The row at the allowed place must have written something.
        QVERIFY2(QFileInfo(dir.filePath(QStringLiteral("saved") + save.suffix)).size() > 0, save.name);
        // Write permission comes back so the file can be removed with the temporary folder.
        QFile::setPermissions(read_only, QFile::ReadOwner | QFile::WriteOwner);
    }
    // The hook is removed before the lists are read, so no late sync changes them.
    vy_set_save_hook(nullptr);
    QMutexLocker lock(&g_synced_mutex);
    QVERIFY2(g_synced_on_gui.isEmpty(), qPrintable(g_synced_on_gui.join(' ')));
    for (const Save& save : saves) {
        // Each row's allowed target must have been synced on a worker; the check at 1061 shows
        // none was synced on the GUI thread.
        QVERIFY2(g_synced_off_gui.contains(dir.filePath(QStringLiteral("saved") + save.suffix)), save.name);
    }
}

// Why a place refuses a save, asked for a save that failed at once and for a
// rule picture's copy, is asked off the GUI thread: with the disk held the
// event loop turns and nothing answers; a second copy meanwhile begins
// nothing, a second question waits for the first; released, each begun
// answers once; a window closed meanwhile hears nothing.
void SaveFailureTest::checks_of_the_place_leave_the_gui_thread()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir dir;
    QVERIFY(dir.isValid() && write_plain_file(dir.filePath("plain")));
    const QString refused = dir.filePath("plain") + ": Not a directory";
    const roadtest::DiskOfTheTest disk;
    // Counts checks of a place made on the GUI thread; it must still be 0 at 1134.
    roadtest::HeldDisk::checks_on_gui = 0;
    struct Check {
        const char* name;
        std::function<bool(WndIRShow&, const QString&)> begin;
        bool again;  // a second one begun meanwhile runs after the first
        const char* answered;
        int reason_arg;
        QString reason;
        const char* warning;
    };
    const std::vector<Check> checks = {
        {"refusal of a save", [](WndIRShow& v, const QString& p) { v.ask_save_refusal(p + ".jpg"); return true; },
         true, SIGNAL(sig_save_refusal(QString)), 0, refused, nullptr},
        {"rule picture copy", [](WndIRShow& v, const QString& p) { return v.begin_copy_to_path(p); }, false,
         SIGNAL(sig_picture_copied(QString, bool, QString)), 2, refused, "cannot save"},
    };
    const QString place = dir.filePath("plain/x");
    for (const Check& check : checks) {
        WndIRShow view;
        QVERIFY(view.init_wnd(1) && view.open_file(sample));
        QSignalSpy answered(&view, check.answered);
        if (check.warning != nullptr) m_guard.expect(QRegularExpression(check.warning));
        roadtest::HeldDisk::hold(dir.path());
        QVERIFY2(check.begin(view, place), check.name);
        // Begun while the disk is held, so it meets the first one still waiting.
        QVERIFY2(check.begin(view, place) == check.again, check.name);
        // Exactly one check is blocked on the held disk; for the refusal row the second waits
        // behind it.
        QVERIFY2(QTest::qWaitFor([] { return roadtest::HeldDisk::waiting() == 1; }, 60000), check.name);
        // The event loop turns while the disk is held, and still nothing may be answered.
        QCoreApplication::processEvents();
        QVERIFY2(answered.isEmpty(), check.name);
        roadtest::HeldDisk::release();
        const int answers = check.again ? 2 : 1;
        // Two answers for the refusal row, one for the copy, each with the same reason.
        QVERIFY2(QTest::qWaitFor([&] { return answered.size() == answers; }, 60000), check.name);
        for (const QList<QVariant>& answer : answered) {
            QCOMPARE(answer.at(check.reason_arg).toString(), check.reason);
        }

        // Closed while it waits: the answer goes nowhere.
        auto* closed = new WndIRShow;
        QVERIFY(closed->init_wnd(1) && closed->open_file(sample));
        int heard = 0;
        QObject listener;
        connect(closed, &WndIRShow::sig_save_refusal, &listener, [&] { ++heard; });
        connect(closed, &WndIRShow::sig_picture_copied, &listener, [&] { ++heard; });
        if (check.warning != nullptr) m_guard.expect(QRegularExpression(check.warning));
        roadtest::HeldDisk::hold(dir.path());
        QVERIFY2(check.begin(*closed, place), check.name);
        QVERIFY2(QTest::qWaitFor([] { return roadtest::HeldDisk::waiting() == 1; }, 60000), check.name);
        // The window is deleted while its check is blocked, before the disk is released.
        delete closed;
        roadtest::HeldDisk::release();
        // Waits until the check has ended and its warning has been logged. The warning is still
        // logged with the window gone.
        QVERIFY2(QTest::qWaitFor(
                     [&] { return roadtest::HeldDisk::waiting() == 0 && m_guard.all_expected_seen(); }, 60000),
                 check.name);
        // Delivers anything queued, so a signal sent after the window's deletion would be counted.
        QCoreApplication::processEvents();
        QCOMPARE(heard, 0);
    }
    QCOMPARE(roadtest::HeldDisk::checks_on_gui.load(), 0);
}

namespace {

bool wait_for_picture_saves(QSignalSpy& ended, int count)
{
    // Waits for at least `count` signals, then requires exactly that many, so an extra answer
    // fails.
    return QTest::qWaitFor([&] { return ended.size() >= count; }, 60000) && ended.size() == count;
}

}  // namespace

// Each picture save a window writes on its worker holds the bytes the
// source's direct save writes of the same picture.
void SaveFailureTest::picture_saves_write_what_the_direct_save_writes()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    const QString recording = QFileInfo(sample).dir().filePath("sample.irv");
    if (!QFile::exists(sample) || !QFile::exists(recording)) QSKIP("samples were not generated");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString own = dir.filePath("own.jpg");
    // A copy of the sample, because the picture's own save below overwrites it.
    QVERIFY(QFile::copy(sample, own));
    WndIRShow view;
    QVERIFY(view.init_wnd(1) && view.open_file(own));
    QVERIFY(view.load_ana_from_string(R"([{"ana_alias":"b","ana_str":"R:10,10;60,40;-"}])"));
    WndIRShow player;
    QVERIFY(player.init_wnd(2) && player.open_file(recording));
    struct Kind {
        const char* name;
        WndIRShow* window;
        QString suffix;
        bool (WndIRShow::*begin)(const QString&);
        bool (IRBase::*direct)(const QString&);
    };
    const std::vector<Kind> kinds = {
        {"picture as JPEG", &view, ".jpg", &WndIRShow::save_as_image_to_file, &IRBase::save_as_image_to_file},
        {"picture as PNG", &view, ".png", &WndIRShow::save_as_image_to_file, &IRBase::save_as_image_to_file},
        {"national-grid picture", &view, ".jpg", &WndIRShow::save_as_sgcc_image_to_file,
         &IRBase::save_as_sgcc_image_to_file},
        {"recording frame as JPEG", &player, ".jpg", &WndIRShow::save_as_image_to_file,
         &IRBase::save_as_image_to_file},
        {"recording frame as PNG", &player, ".png", &WndIRShow::save_as_image_to_file,
         &IRBase::save_as_image_to_file},
        {"recording frame, national grid", &player, ".jpg", &WndIRShow::save_as_sgcc_image_to_file,
         &IRBase::save_as_sgcc_image_to_file},
    };
    int row = 0;
    for (const Kind& kind : kinds) {
        // Names carry the row number, so two rows with the same suffix never share a file.
        const QString worker = dir.filePath(QStringLiteral("worker%1%2").arg(row).arg(kind.suffix));
        const QString direct = dir.filePath(QStringLiteral("direct%1%2").arg(row++).arg(kind.suffix));
        QSignalSpy ended(kind.window, SIGNAL(sig_picture_saved(bool, QString, int, QString)));
        QVERIFY2((kind.window->*kind.begin)(worker), kind.name);
        QVERIFY2(wait_for_picture_saves(ended, 1) && ended.at(0).at(0).toBool(), kind.name);
        // Index 3 of `sig_picture_saved` is the path written.
        QCOMPARE(ended.at(0).at(3).toString(), worker);
        QVERIFY2((kind.window->source()->*kind.direct)(direct), kind.name);
        const QByteArray written = read_all(worker);
        // More than 1000 bytes, so two empty or failed writes cannot pass as equal.
        QVERIFY2(written.size() > 1000, kind.name);
        QVERIFY2(written == read_all(direct), kind.name);
    }

    // The picture's own save; refused, its changes stay unsaved.
    QVERIFY(view.has_unsaved_changes());
    QSignalSpy ended(&view, SIGNAL(sig_picture_saved(bool, QString, int, QString)));
    QVERIFY(view.save_image_to_file());
    // Unsaved changes clear as soon as the save begins, before its answer.
    QVERIFY(!view.has_unsaved_changes());
    QVERIFY(wait_for_picture_saves(ended, 1) && ended.at(0).at(0).toBool());
    // Index 2 tells the kind of save; the picture's own save reports `PictureOwn`.
    QCOMPARE(ended.at(0).at(2).toInt(), int(WndIRShow::PictureOwn));
    QVERIFY(!view.has_unsaved_changes());
    QVERIFY(view.source()->save_as_image_to_file(dir.filePath("own-direct.jpg")));
    QVERIFY(read_all(own) == read_all(dir.filePath("own-direct.jpg")));
    // Root could write the read-only file, so the refusal part runs only for other users.
    if (::geteuid() != 0) {
        QVERIFY(view.load_ana_from_string(R"([{"ana_alias":"c","ana_str":"P:30,30;-"}])"));
        QVERIFY(QFile::setPermissions(own, QFile::ReadOwner));
        m_guard.expect(QRegularExpression("cannot save"));
        QVERIFY(view.save_image_to_file());
        QVERIFY(wait_for_picture_saves(ended, 2));
        QVERIFY(!ended.at(1).at(0).toBool());
        QCOMPARE(ended.at(1).at(1).toString(), own + ": Permission denied");
        // The refused own save puts the unsaved state back, and the file keeps the previous save's
        // bytes.
        QVERIFY(view.has_unsaved_changes());
        QVERIFY(read_all(own) == read_all(dir.filePath("own-direct.jpg")));
    }
}

// Two saves of one file begun at once end in that order, and a window
// closed right after them leaves the later one whole.
void SaveFailureTest::picture_saves_end_whole_and_in_order()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath("twice.jpg");
    {
        WndIRShow view;
        QVERIFY(view.init_wnd(1) && view.open_file(sample));
        QSignalSpy ended(&view, SIGNAL(sig_picture_saved(bool, QString, int, QString)));
        // Two saves of the same file are begun with an analysis added between them. `later.jpg` is
        // written directly from the later state for comparison.
        QVERIFY(view.save_as_image_to_file(target));
        QVERIFY(view.load_ana_from_string(R"([{"ana_alias":"late","ana_str":"R:20,20;90,70;-"}])"));
        QVERIFY(view.save_as_image_to_file(target));
        QVERIFY(view.source()->save_as_image_to_file(dir.filePath("later.jpg")));
        // No answer yet, since answers come only through the event loop, which has not run.
        QVERIFY(ended.isEmpty());
        // The window goes with both saves begun: they end off the GUI thread.
    }
    // Waits for the file work left running after the window was destroyed.
    device_teardowns::wait_files();
    const QByteArray later = read_all(dir.filePath("later.jpg"));
    QVERIFY(later.size() > 1000);
    // The target must hold the later state, so the second save ended last.
    QVERIFY(read_all(target) == later);
    // Only twice.jpg and later.jpg: neither save left another file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

QTEST_MAIN(SaveFailureTest)
#include "save_failure_test.moc"
