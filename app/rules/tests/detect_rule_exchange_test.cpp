// The rule exchange job end to end over a fresh database: export and import
// give back every rule, formula and picture; hostile packages are refused
// with their status and write nothing; stop and failures end as they should.
#include "failing_writes.h"
#include "formula_bound_cases.h"
#include "message_guard.h"
#include "road_window.h"
#include "rule_db_fixture.h"
#include "rules/data_sql.h"
#include "rules/detect_rule_import_export.h"
#include "rules/job_progress.h"
#include "rules/rule_exchange_leftovers.h"
#include "rules/xls_writer.h"
#include "shell/update_pacer.h"
#include "sources/device_teardowns.h"
#include "basekit.h"
#include "stand_in_disk.h"
#include "staging_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtEndian>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using Status = DetectRuleImportExport::eRuleEndStatus;

namespace {

// One package entry: the name as stored in the zip and its raw bytes. It is used to build
// packages, to read them back and, through the metatype declared below, as a test data column.
struct Entry {
    QString name;
    QByteArray data;
};

// A zip written with QuaZip; names carry the UTF-8 flag unless gb18030.
bool write_package(const QString& path, const QList<Entry>& entries, bool gb18030 = false)
{
    QuaZip zip(path);
    // With gb18030 the names are encoded by that codec and the UTF-8 flag stays off. That is the
    // case the import must decode by falling back to GB18030.
    if (gb18030) {
        zip.setFileNameCodec("GB18030");
    } else {
        zip.setUtf8Enabled(true);
    }
    // Any failure to create the package, open an entry or write an entry's full size returns false
    // at once. Callers wrap the call in QVERIFY, so the test stops there.
    if (!zip.open(QuaZip::mdCreate)) {
        return false;
    }
    for (const Entry& e : entries) {
        QuaZipFile file(&zip);
        // A short write counts as failure: the byte count must equal the entry's size, so a
        // package never silently holds a truncated picture or sheet.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(e.name)) || file.write(e.data) != e.data.size()) {
            return false;
        }
        file.close();
    }
    zip.close();
    // Errors raised while the central directory is written only show in getZipError after close.
    // Success therefore means every entry was written whole and the archive closed cleanly.
    return zip.getZipError() == 0;
}

// Lists the entries in the package's own order with the names QuaZip decodes. A package that
// cannot be opened gives an empty list, so size checks fail instead of crashing.
QList<Entry> read_package(const QString& path)
{
    QList<Entry> out;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        return out;
    }
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        file.open(QIODevice::ReadOnly);
        out.append({zip.getCurrentFileName(), file.readAll()});
    }
    return out;
}

// The bytes of a rule sheet: the title row, then the given rows.
QByteArray sheet_bytes(const QList<QStringList>& rows)
{
    // Row 0 holds ten placeholder titles t0 to t9. The import must skip this title row, and given
    // row r lands on sheet row r + 1, each cell in the column of its index.
    XlsWriter writer;
    for (int c = 0; c < 10; ++c) {
        writer.set_text(0, c, QStringLiteral("t%1").arg(c));
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            writer.set_text(r + 1, c, rows[r][c]);
        }
    }
    QByteArray bytes;
    // The writer fills the byte array through its parameter; the bytes are what the tests store as
    // the package's s.xls entry.
    writer.file_bytes(bytes);
    return bytes;
}

// Ten cells match the ten titles: 0 a row version, 1 the rule kind, 2 to 5 type, level, part and
// shape, 6 the analysis list, 7 the picture entry name, 8 the criterion and 9 the conditions.
// Tests overwrite single cells by these indexes.
QStringList sheet_row(const QString& kind, const QString& picture = QString())
{
    return {"0", kind, "T", "110kV", "P", "S", "[]", picture, "judge", ""};
}

// Gives every file below dir, hidden and system files included, as sorted relative paths, so lists
// compare regardless of iteration order. Folders are not listed, so an empty folder left behind
// never shows.
QStringList files_below(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(dir).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

// Bytes that do not compress.
QByteArray noise(int size)
{
    // Uninitialized storage is enough because the loop below overwrites every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed makes the bytes, and so the measured package size in
    // export_full_disk_leaves_no_package, the same on every run.
    quint32 seed = 12345;
    for (char& c : bytes) {
        // A linear congruential step. The top byte of the state is taken because the low bits of
        // such a step repeat on short periods, and a short period would compress.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// A workbook with no cells at all, not even the title row. The import reports it with its own
// status, the "empty sheet" case.
QByteArray empty_workbook()
{
    QByteArray bytes;
    XlsWriter().file_bytes(bytes);
    return bytes;
}

// The job's log lines: the last gives the counts (rules in, out,
// conditions in, out) in `format`; `named`, when given, stands in one line.
QStringList check_job_log(const QSignalSpy& info, const QString& format, const QList<int>& counts,
                          const QString& named)
{
    // Each emission of the spied info signal carries one log line as its first argument.
    QStringList lines;
    for (const QList<QVariant>& args : info) {
        lines << args.at(0).toString();
    }
    // An empty log yields an empty last line. It then fails the comparison below instead of
    // reading past the end of the list.
    const QString last = lines.isEmpty() ? QString() : lines.last();
    // Example: the export format with counts {2, 0, 4, 0} expects the line "导出规则 2 条，未导出 0 条；导出条件
    // 4 条，未导出 0 条。".
    const QString expected = format.arg(counts[0]).arg(counts[1]).arg(counts[2]).arg(counts[3]);
    if (last != expected) {
        // qFail only records the failure at this helper's location; it cannot end the calling
        // test. Callers therefore check QTest::currentTestFailed before going on.
        QTest::qFail(qPrintable(QStringLiteral("last line: %1, expected %2").arg(last, expected)), __FILE__, __LINE__);
    } else if (!named.isEmpty() && lines.filter(named).size() != 1) {
        QTest::qFail(qPrintable(QStringLiteral("not named once: %1 in\n%2").arg(named, lines.join('\n'))), __FILE__,
                     __LINE__);
    }
    // The lines go back to the caller so it can count further reasons in the same log.
    return lines;
}

// A package of one rule per shape, each of type T with a picture of its own.
bool write_rules_package(const QString& path, const QStringList& shapes)
{
    // Each shape gives one row of kind 0 and type T whose picture entry is 0/<shape>.jpg, holding
    // the shape's name as bytes so every picture differs. For {"S1", "S2"} the entries are
    // 0/S1.jpg, 0/S2.jpg and then s.xls, with the sheet last.
    QList<QStringList> rows;
    QList<Entry> entries;
    for (const QString& shape : shapes) {
        const QString picture = QStringLiteral("0/%1.jpg").arg(shape);
        rows << QStringList{"0", "0", "T", "110kV", "P", shape, "[]", picture, "judge", ""};
        entries << Entry{picture, shape.toUtf8()};
    }
    entries << Entry{"s.xls", sheet_bytes(rows)};
    return write_package(path, entries);
}

}  // namespace

// Registers QList<Entry> with the meta-type system so QTest can carry it as a data column in
// import_hostile_packages_data.
Q_DECLARE_METATYPE(QList<Entry>)

class DetectRuleExchangeTest : public QObject {
    Q_OBJECT

private slots:
    // The guard is installed once for the whole run. Tests announce the messages they provoke with
    // expect, and cleanup calls verify after each test.
    void initTestCase() { m_guard.install(); }
    void init();
    void cleanup();
    void exchange_round_trip_gives_everything_back();
    void exchange_import_updates_existing_rules();
    void export_without_types_or_rules();
    void export_stop_between_packages();
    void export_writes_or_names_what_a_cell_cannot_hold_data();
    void export_writes_or_names_what_a_cell_cannot_hold();
    void export_into_refused_folder_data();
    void export_into_refused_folder();
    void export_full_disk_leaves_no_package();
    void stopped_jobs_leftovers_are_swept_data();
    void stopped_jobs_leftovers_are_swept();
    void export_beside_a_running_sweep();
    void exchange_refuses_what_does_not_fit_data();
    void exchange_refuses_what_does_not_fit();
    void import_hostile_packages_data();
    void import_hostile_packages();
    void import_gb18030_names_and_version_rows();
    void exchange_keeps_levels_of_translated_names();
    void import_chinese_level_names();
    void import_keeps_rules_and_names_what_is_left_out_data();
    void import_keeps_rules_and_names_what_is_left_out();
    void import_formulas_at_and_past_their_bounds();
    void import_entry_longer_than_declared();
    void import_refused_keeps_old_pictures();
    void import_unwritable_picture_keeps_database_and_pictures();
    void import_removes_only_stale_staging_folders();
    void import_stop_keeps_the_rows_before_data();
    void import_stop_keeps_the_rows_before();
    void import_stop_keeps_a_rule_of_several_rows_whole();
    void a_stop_holds_for_its_own_kind_data();
    void a_stop_holds_for_its_own_kind();
    void import_lines_reach_the_window_paced();
    void progress_passes_whole_percents();

private:
    // Starts an export into folder and waits for its end status; the three flags choose the
    // substation kinds to export.
    int export_rules(const QString& folder, bool station, bool transmission, bool distribution);
    // Starts an import of the package at path and waits for its end status.
    int import_package(const QString& path);
    // A package whose first entry, 0/x.jpg, inflates past the size its
    // headers declare; the job gets limits that let the headers pass.
    bool write_lying_package(const QString& path, const QList<QStringList>& rows, const QList<Entry>& more = {});
    // Adds one rule of the given kind, type and shape, with an optional picture and a given number
    // of conditions, and returns its id.
    qint64 add_rule(int kind, const QString& type, const QString& shape, const QByteArray& picture, int formulas);
    // Runs a scalar query on the fixture's database file and reads the result as an int. Every
    // test uses it for its row counts.
    int count(const QByteArray& sql) { return rule_db_scalar(m_db.path(), QString::fromLatin1(sql)).toInt(); }
    // The picture folder lies inside the fixture's directory. Each test thus starts with no
    // pictures, and a check on the database folder also covers the pictures.
    QString pictures() const { return m_db.dir() + QStringLiteral("/RuleImage"); }

    // Installed in initTestCase and verified in every cleanup, so its expectations are checked per
    // test.
    roadtest::MessageGuard m_guard;
    RuleDbFixture m_db;
    // Made anew for each test, so package limits, stop flags and the lambdas tests connect to it
    // end with it when cleanup resets it.
    std::unique_ptr<DetectRuleImportExport> m_job;
    // A fresh output folder for each test's packages, replaced in every init.
    std::unique_ptr<QTemporaryDir> m_out;
};

// Order matters: the database must run before DataSql is pointed at this test's picture folder and
// before the job that uses both is created.
void DetectRuleExchangeTest::init()
{
    QVERIFY(m_db.start());
    DataSql::instance()->set_rule_image_dir(pictures());
    // Destroying the previous job also drops every connection tests made to it without
    // disconnecting.
    m_job = std::make_unique<DetectRuleImportExport>();
    m_out = std::make_unique<QTemporaryDir>();
}

void DetectRuleExchangeTest::cleanup()
{
    // The worker ends off this thread; it ends before its connection goes.
    m_job.reset();
    // Pending file teardown is awaited before the fixture stops its database, and only then are
    // the guard's expectations checked.
    device_teardowns::wait_files();
    m_db.stop();
    // Verified last, so messages raised while the job and the database end count against this test
    // too.
    m_guard.verify();
}

int DetectRuleExchangeTest::export_rules(const QString& folder, bool station, bool transmission, bool distribution)
{
    // -100 is a sentinel no end status uses. If the wait times out it is returned unchanged and
    // fails any comparison with a real status.
    int status = -100;
    const auto c = connect(m_job.get(), &DetectRuleImportExport::sig_export_detect_rules_end, this,
                           [&status](int s) { status = s; });
    // The folder goes to the job as a file URL string. In the round trip, station plus
    // distribution gives kinds 0 and 2, and transmission is kind 1.
    m_job->start_export_detect_rules(QUrl::fromLocalFile(folder).toString(), station, transmission, distribution);
    // Polls for up to 30 s until the end slot has stored a status.
    roadtest::RoadWindow::wait_for([&status] { return status != -100; }, 30000);
    // The lambda holds a reference to this frame's status. Disconnecting before returning keeps a
    // later end signal from writing into a dead stack variable.
    disconnect(c);
    return status;
}

int DetectRuleExchangeTest::import_package(const QString& path)
{
    int status = -100;
    const auto c = connect(m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_end, this,
                           [&status](int s) { status = s; });
    // Unlike the export's folder, the package is passed as a plain path.
    m_job->start_import_detect_rules(path);
    // Thousands of rules take a while under the sanitizers on a busy machine.
    roadtest::RoadWindow::wait_for([&status] { return status != -100; }, 300000);
    // Same reason as in export_rules: the connected lambda refers to a local that dies on return.
    disconnect(c);
    return status;
}

qint64 DetectRuleExchangeTest::add_rule(int kind, const QString& type, const QString& shape,
                                        const QByteArray& picture, int formulas)
{
    DataSql* sql = DataSql::instance();
    // The criterion holds a quote, a CRLF and Chinese text. Round trips must keep quoting and line
    // breaks exactly, and tests compare against this same string.
    const qint64 id = sql->insert_detect_rule(kind, type, "110kV", "套管", shape, "判据 'quoted'\r\n第二行");
    // An empty picture means no picture file and no call to modify_detect_rule, so the rule keeps
    // no picture path and no analysis list.
    if (!picture.isEmpty()) {
        // Example: kind 0, type T and shape S give pictures()/0/T/110kV/套管/S.jpg. Import tests
        // name that same picture as the package entry 0/T/110kV/套管/S.jpg.
        const QString path =
            QStringLiteral("%1/%2/%3/110kV/套管/%4.jpg").arg(pictures()).arg(kind).arg(type, shape);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(picture);
        file.close();
        // Stores the picture path together with one analysis entry, R01, which the conditions
        // below refer to.
        sql->modify_detect_rule(id, path, QStringLiteral("[{\"ana_alias\":\"R01\",\"ana_str\":\"R:1,2;3,4;-0\"}]"));
    }
    // The four level names, indexed by level id minus one.
    const char* degrees[] = {"紧急", "严重", "关注", "一般"};
    // Condition i gets level id i % 4 + 1 and the matching name. Three conditions thus get levels
    // 1, 2 and 3 with thresholds 30, 31 and 32; each description carries a quote.
    for (int i = 0; i < formulas; ++i) {
        sql->insert_rule_formula(QJsonObject{{"detect_rules_id", id},
                                             {"fault_degree_id", i % 4 + 1},
                                             {"fault_degree_name", degrees[i % 4]},
                                             {"formula", QStringLiteral("R01:Max > %1 or $R01:Avg > 0").arg(30 + i)},
                                             {"des_of_formula", "d'" + QString::number(i)},
                                             {"fault_feature", "f"},
                                             {"thermal_feature", "t"},
                                             {"handing_suggestion", "h"}});
    }
    return id;
}

void DetectRuleExchangeTest::exchange_round_trip_gives_everything_back()
{
    // A picture over 64 KiB with bytes that vary, so it is neither tiny nor a run of one value.
    QByteArray picture_a(70000, '\0');
    for (int i = 0; i < picture_a.size(); ++i) {
        picture_a[i] = static_cast<char>((i * 7919) >> 3);
    }
    // The rules: two of kind 0 (one with three conditions and the large picture, one with a
    // seven-byte picture and none), one of kind 2 with one condition and no picture, and one of
    // kind 1. The export below leaves the kind 1 rule out.
    add_rule(0, "变压器", "S1", picture_a, 3);
    add_rule(0, "O'Brien 开关", "S2", QByteArray("\xFF\xD8 tiny", 7), 0);
    add_rule(2, "电缆", "S3", QByteArray(), 1);
    add_rule(1, "not exported", "S4", QByteArray(), 1);
    DataSql* sql = DataSql::instance();
    // A snapshot per kind, compared field by field after the import. The rules must come back in
    // the same order.
    QJsonArray before[3];
    for (int kind = 0; kind < 3; ++kind) {
        before[kind] = sql->get_detect_rule_from_substation_type(kind);
    }
    QList<QJsonArray> formulas_before;
    // Conditions are collected per rule, kinds 0 then 2, and compared by index with those read
    // after the import.
    for (int kind : {0, 2}) {
        for (const QJsonValue& rule : before[kind]) {
            formulas_before << sql->get_detect_rule_formula(rule.toObject().value("n_id").toInt());
        }
    }
    const QStringList pictures_before = files_below(pictures());

    QSignalSpy init(m_job.get(), &DetectRuleImportExport::sig_export_detect_rules_init);
    QSignalSpy progress(m_job.get(), &DetectRuleImportExport::sig_export_detect_rules_progress);
    QCOMPARE(export_rules(m_out->path(), true, false, true), int(Status::RES_SUCCESS));
    QCOMPARE(init.size(), 1);
    QCOMPARE(init.at(0).at(0).toInt(), 5);  // 3 + 1 formula rows, 1 rule without
    // One progress step per unit of the total announced at init, 5 here.
    QCOMPARE(progress.size(), 5);
    // Sorted by name; both packages share the 14-digit prefix, so the station package sorts first.
    const QStringList packages = QDir(m_out->path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(packages.size(), 2);
    QVERIFY(QRegularExpression("^\\d{14}诊断规则-变电\\.zip$").match(packages[0]).hasMatch());
    QCOMPARE(packages[1], packages[0].left(14) + "诊断规则-配电.zip");
    const QList<Entry> station = read_package(m_out->filePath(packages[0]));
    // Two pictures plus the sheet; the sheet entry is the last one and carries the same prefix.
    QCOMPARE(station.size(), 3);
    QCOMPARE(station.last().name, packages[0].left(14) + "DetectRules.xls");
    QCOMPARE(station[0].name, QStringLiteral("0/O'Brien 开关/110kV/套管/S2.jpg"));
    QCOMPARE(station[1].data, picture_a);

    QVERIFY(sql->delete_all_rule(0));
    QVERIFY(sql->delete_all_rule(2));
    // Deleting the rules removes their pictures. An empty folder here proves the import recreates
    // every picture.
    QVERIFY(files_below(pictures()).isEmpty());
    QSignalSpy import_init(m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_init);
    QCOMPARE(import_package(m_out->filePath(packages[0])), int(Status::RES_SUCCESS));
    QCOMPARE(import_init.at(0).at(0).toInt(), 3);
    QCOMPARE(import_package(m_out->filePath(packages[1])), int(Status::RES_SUCCESS));

    // The same relative picture paths come back, and the large picture comes back byte for byte.
    QCOMPARE(files_below(pictures()), pictures_before);
    QFile back(pictures() + "/0/变压器/110kV/套管/S1.jpg");
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), picture_a);
    QList<QJsonArray> formulas_after;
    for (int kind : {0, 2}) {
        QJsonArray after = sql->get_detect_rule_from_substation_type(kind);
        QCOMPARE(after.size(), before[kind].size());
        for (int i = 0; i < after.size(); ++i) {
            QJsonObject a = after[i].toObject();
            QJsonObject b = before[kind][i].toObject();
            formulas_after << sql->get_detect_rule_formula(a.value("n_id").toInt());
            // Ids are left out of the comparison, as the import gives new rows new ids.
            a.remove("n_id");
            b.remove("n_id");
            QCOMPARE(a, b);
        }
    }
    QCOMPARE(formulas_after.size(), formulas_before.size());
    for (int r = 0; r < formulas_after.size(); ++r) {
        QCOMPARE(formulas_after[r].size(), formulas_before[r].size());
        for (int i = 0; i < formulas_after[r].size(); ++i) {
            QJsonObject a = formulas_after[r][i].toObject();
            QJsonObject b = formulas_before[r][i].toObject();
            a.remove("n_id");
            b.remove("n_id");
            QCOMPARE(a, b);
        }
    }
    // The kind 1 rule, which was neither exported nor deleted, is still the only one of its kind.
    QCOMPARE(sql->get_detect_rule_from_substation_type(1).size(), 1);
}

void DetectRuleExchangeTest::exchange_import_updates_existing_rules()
{
    // The exported state: criterion from add_rule, two conditions and a picture.
    const qint64 id = add_rule(0, "T", "S", QByteArray("pic", 3), 2);
    QCOMPARE(export_rules(m_out->path(), true, false, false), int(Status::RES_SUCCESS));
    const QString package = m_out->filePath(QDir(m_out->path()).entryList(QDir::Files).first());
    // A changed criterion and one formula more come back to the old state
    // except for the new formula, which stays.
    DataSql* sql = DataSql::instance();
    // Inserting the same key again returns the existing id and overwrites the criterion with "x".
    QVERIFY(sql->insert_detect_rule(0, "T", "110kV", "套管", "S", "x") == id);
    // A third condition that the export does not hold.
    sql->insert_rule_formula(QJsonObject{{"detect_rules_id", id}, {"fault_degree_id", 4}, {"formula", "new"}});
    QCOMPARE(import_package(package), int(Status::RES_SUCCESS));
    // The imported rule matches the existing one by its key and updates it instead of adding a
    // second rule.
    QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), 1);
    // Three: the two exported conditions plus the added one, which the import keeps.
    QCOMPARE(count("SELECT COUNT(*) FROM t_formula_of_detect_rules"), 3);
    // The criterion is the exported one again, not "x".
    QCOMPARE(sql->get_detect_rule_info(id).value("str_judge_des").toString(), QStringLiteral("判据 'quoted'\r\n第二行"));
}

void DetectRuleExchangeTest::export_without_types_or_rules()
{
    // With no kind chosen, the job ends with the SQL error status instead of DATA_EMPTY.
    QCOMPARE(export_rules(m_out->path(), false, false, false), int(Status::RES_SQL_ERR));
    add_rule(1, "T", "S", QByteArray(), 0);
    // Only a kind 1 rule exists while kinds 0 and 2 are chosen: nothing to write, and no file is
    // left.
    QCOMPARE(export_rules(m_out->path(), true, false, true), int(Status::RES_DATA_EMPTY));
    QVERIFY(files_below(m_out->path()).isEmpty());
}

void DetectRuleExchangeTest::export_stop_between_packages()
{
    // Kind 0 has one condition row (step 1), and kind 2 has two (steps 2 and 3).
    add_rule(0, "A", "S1", QByteArray("a", 1), 1);
    add_rule(2, "B", "S2", QByteArray("b", 1), 2);
    // The first row of the second type opens its package; stopping there
    // ends the job at the next row.
    connect(
        m_job.get(), &DetectRuleImportExport::sig_export_detect_rules_progress, this,
        [this](int pos) {
            if (pos == 2) {
                // A direct connection runs this on the worker's thread, so the stop is set before
                // the worker reads its next row.
                m_job->stop_export_detect_rules();
            }
        },
        Qt::DirectConnection);
    QCOMPARE(export_rules(m_out->path(), true, false, true), int(Status::RES_EXIT_SUCESS));
    const QStringList left = files_below(m_out->path());
    QCOMPARE(left.size(), 1);
    QVERIFY(left[0].endsWith("诊断规则-变电.zip"));
    // The finished station package holds its one picture and the sheet.
    QCOMPARE(read_package(m_out->filePath(left[0])).size(), 2);
}

void DetectRuleExchangeTest::export_writes_or_names_what_a_cell_cannot_hold_data()
{
    // Conditions of 200 comparisons, as the editor takes them.
    const auto long_condition = [](int first) {
        QStringList parts;
        for (int i = 0; i < 200; ++i) {
            // Each part is at least 11 characters, so 200 parts joined by the 5-character " and "
            // make at least 2200 + 995 = 3195 characters.
            parts << QStringLiteral("R01:Max > %1").arg(first + i);
        }
        return parts.join(QStringLiteral(" and "));
    };
    QTest::addColumn<QStringList>("conditions");  // of rule S1; rule S2 has one short condition
    QTest::addColumn<QString>("anas");            // of rule S1
    QTest::addColumn<QList<int>>("counts");       // rules out, in; conditions out, in
    QTest::addColumn<QString>("named");
    QTest::newRow("conditions beyond a cell, in two rows")
        << QStringList{long_condition(0), long_condition(1000), long_condition(2000)} << QString()
        << QList<int>{2, 0, 4, 0} << QString();
    QTest::newRow("one condition beyond a cell")
        << QStringList{long_condition(0) + " and " + long_condition(1000) + " and " + long_condition(3000), "R01:Max > 1"}
        << QString() << QList<int>{2, 0, 2, 1} << QStringLiteral("规则“A / 110kV / 套管 / S1”的条件“R01:Max > 0 and");
    // An analysis list one character past a cell leaves the whole rule S1 out; only S2 and its one
    // condition go out.
    QTest::newRow("a text beyond a cell") << QStringList{"R01:Max > 1"} << QString(XlsWriter::kMaxTextLength + 1, 'x')
                                          << QList<int>{1, 1, 1, 1}
                                          << QStringLiteral("规则“A / 110kV / 套管 / S1”未导出：它的一项内容有 8222 个字符");
}

// What the editor takes, the export writes (a rule's conditions over more
// rows when one cell cannot hold them) or names with its reason and goes
// on; the import gives back what was written.
void DetectRuleExchangeTest::export_writes_or_names_what_a_cell_cannot_hold()
{
    QFETCH(QStringList, conditions);
    QFETCH(QString, anas);
    QFETCH(QList<int>, counts);
    QFETCH(QString, named);
    DataSql* sql = DataSql::instance();
    // S1 starts with no conditions, so its conditions are exactly the ones fetched for this row.
    const qint64 id = add_rule(0, "A", "S1", QByteArray(), 0);
    for (const QString& condition : conditions) {
        QVERIFY(sql->insert_rule_formula(QJsonObject{{"detect_rules_id", id}, {"fault_degree_id", 1},
                                                     {"fault_degree_name", "紧急"}, {"formula", condition}}) > 0);
    }
    if (!anas.isEmpty()) {
        // Replaces S1's analysis list and sets no picture path.
        QVERIFY(sql->modify_detect_rule(id, QString(), anas));
    }
    add_rule(0, "A", "S2", QByteArray(), 1);
    QSignalSpy info(m_job.get(), &DetectRuleImportExport::sig_export_detect_rules_info);
    // Any rule or condition left out is logged as a warning, which the guard must expect.
    if (counts[1] + counts[3] > 0) {
        m_guard.expect(QRegularExpression("not exported"));
    }
    QCOMPARE(export_rules(m_out->path(), true, false, false), int(Status::RES_SUCCESS));
    check_job_log(info, QStringLiteral("导出规则 %1 条，未导出 %2 条；导出条件 %3 条，未导出 %4 条。"), counts, named);
    // check_job_log cannot end this test itself, so a failure it recorded is acted on here.
    if (QTest::currentTestFailed()) {
        return;
    }

    const QString package = m_out->filePath(QDir(m_out->path()).entryList(QDir::Files).first());
    // Removing the exported kind lets the import recreate its rules from the package alone.
    QVERIFY(sql->delete_all_rule(0));
    QCOMPARE(import_package(package), int(Status::RES_SUCCESS));
    QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), counts[0]);
    // Deleting rules leaves their conditions; the new rules have new ids.
    const char* const in_rules = "FROM t_formula_of_detect_rules WHERE detect_rule_id IN (SELECT id FROM t_detect_rules)";
    QCOMPARE(count(QByteArray("SELECT COUNT(*) ") + in_rules), counts[2]);
    // Conditions of 3001 to 8000 characters must come back whole and be stored as they are. The
    // 9595-character one falls outside this range because it was never exported.
    QCOMPARE(count(QByteArray("SELECT COUNT(*) ") + in_rules + " AND length(formula) > 3000"),
             conditions.filter(QRegularExpression("^.{3001,8000}$")).size());
}

void DetectRuleExchangeTest::export_into_refused_folder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");  // the log's line before the end
    // The expected reason is the system's error text after the folder's path.
    QTest::newRow("missing") << "missing" << "missing: No such file or directory";
    QTest::newRow("a file") << "plain" << "plain: Not a directory";
    // Running as root ignores the permission bits, so the read-only case is added only for other
    // users.
    if (::geteuid() != 0) QTest::newRow("read-only") << "locked" << "locked: Permission denied";
}

void DetectRuleExchangeTest::export_into_refused_folder()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    // A file stands where the "plain" case expects a folder. Its content must survive the failed
    // export.
    QFile plain(m_out->filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("the user's file") > 0);
    plain.close();
    QVERIFY(QDir(m_out->path()).mkdir("locked"));
    // The owner may read and enter the folder but not write to it.
    QVERIFY(QFile::setPermissions(m_out->filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
    add_rule(0, "A", "S1", QByteArray(), 0);
    QSignalSpy info(m_job.get(), &DetectRuleImportExport::sig_export_detect_rules_info);
    m_guard.expect(QRegularExpression("cannot create the package"));
    QCOMPARE(export_rules(m_out->filePath(folder), true, false, false), int(Status::RES_ZIP_CREAT_ERR));
    // Write access is restored so the temporary folder and its contents can be removed afterwards.
    QFile::setPermissions(m_out->filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!info.isEmpty());
    // The last info line is the full path followed by the error text.
    QCOMPARE(info.last().at(0).toString(), m_out->filePath(reason));
    // Only the user's file is left; the empty locked folder is not listed by files_below.
    QCOMPARE(files_below(m_out->path()), QStringList{"plain"});
}

void DetectRuleExchangeTest::export_full_disk_leaves_no_package()
{
    // A picture that does not compress makes the package larger than its
    // sheet; the disk then fills while the package ends.
    add_rule(0, "A", "S1", noise(64 * 1024), 2);
    // A first, unlimited export measures the size this package takes.
    QCOMPARE(export_rules(m_out->path(), true, false, false), int(Status::RES_SUCCESS));
    const QStringList made = files_below(m_out->path());
    QCOMPARE(made.size(), 1);
    const qint64 size = QFileInfo(m_out->filePath(made[0])).size();
    QVERIFY(QFile::remove(m_out->filePath(made[0])));
    m_guard.expect(QRegularExpression("cannot complete the package|cannot write the entry"));
    {
        // Caps writes ten bytes below the measured size for the scope of this block, so the same
        // export fails just before its package is complete.
        vytest::FailingWrites failing(static_cast<rlim_t>(size - 10));
        QVERIFY(failing.ok());
        QCOMPARE(export_rules(m_out->path(), true, false, false), int(Status::RES_ZIP_CREAT_ERR));
    }
    // The package cut short is removed, not left as a damaged file.
    QVERIFY(files_below(m_out->path()).isEmpty());
}

// Another copy's start sweeps the export folder while exports run: it
// never takes a package being written.
void DetectRuleExchangeTest::export_beside_a_running_sweep()
{
    add_rule(0, "A", "S1", QByteArray(), 1);
    std::atomic<bool> done{false};
    // Sweeps the output folder in a tight loop for as long as the exports below run.
    std::thread sweeper([&done, folder = m_out->path()] {
        while (!done) {
            rule_exchange_leftovers::remove_partial_packages(folder);
        }
    });
    int failed = 0;
    // Sixty exports in a row; each must succeed even though the sweep may run at any point of its
    // writing.
    for (int i = 0; i < 60; ++i) {
        failed += export_rules(m_out->path(), true, false, false) == int(Status::RES_SUCCESS) ? 0 : 1;
    }
    // The sweep thread is stopped and joined before the result is checked, so it never outlives
    // this test's folder.
    done = true;
    sweeper.join();
    QCOMPARE(failed, 0);
}

void DetectRuleExchangeTest::exchange_refuses_what_does_not_fit_data()
{
    // The import's picture packs to a few kilobytes and unpacks to 1 MiB;
    // the export's does not pack at all.
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<qint64>("free");
    QTest::addColumn<int>("status");
    // The 1 MiB picture does not fit into 512 KiB of free space, although its packed size would.
    QTest::newRow("import, pictures beyond the free space") << false << qint64(512 * 1024)
                                                           << int(Status::RES_DISK_SPACE_ERR);
    QTest::newRow("import that fits") << false << qint64(4 * 1024 * 1024) << int(Status::RES_SUCCESS);
    // The 64 KiB of noise does not pack, so 32 KiB is too little for the package.
    QTest::newRow("export, picture beyond the free space") << true << qint64(32 * 1024)
                                                          << int(Status::RES_DISK_SPACE_ERR);
    QTest::newRow("export that fits") << true << qint64(4 * 1024 * 1024) << int(Status::RES_SUCCESS);
    // When free space cannot be determined, the job refuses instead of trying.
    QTest::newRow("free space unknown") << true << qint64(-1) << int(Status::RES_DISK_SPACE_ERR);
}

void DetectRuleExchangeTest::exchange_refuses_what_does_not_fit()
{
    QFETCH(bool, exporting);
    QFETCH(qint64, free);
    QFETCH(int, status);
    const QString name = QStringLiteral("0/T/110kV/P/S.jpg");
    const QString package = m_out->filePath("big.zip");
    if (exporting) {
        add_rule(0, "A", "S1", noise(64 * 1024), 0);
    } else {
        // A 1 MiB run of zeros packs small, so only the unpacked size can exceed the reported free
        // space.
        QVERIFY(write_package(package, {{name, QByteArray(1024 * 1024, '\0')},
                                        {"s.xls", sheet_bytes({sheet_row("0", name)})}}));
    }
    // The folder and database state before the run, against which a refusal must show no change.
    const QStringList written = files_below(m_out->path());
    const QStringList kept = files_below(pictures());
    const int rules = count("SELECT COUNT(*) FROM t_detect_rules");
    if (status == int(Status::RES_DISK_SPACE_ERR)) {
        m_guard.expect(QRegularExpression("do not fit"));
    }
    {
        roadtest::StandInDisk disk(free);
        QCOMPARE(exporting ? export_rules(m_out->path(), true, false, false) : import_package(package), status);
    }
    if (status == int(Status::RES_SUCCESS)) {
        // One rule: for the export the rule added above; for the import the package's one row.
        QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), 1);
        return;
    }
    // Refused before the first byte: nothing written anywhere.
    QCOMPARE(files_below(m_out->path()), written);
    QCOMPARE(files_below(pictures()), kept);
    QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), rules);
}

void DetectRuleExchangeTest::import_hostile_packages_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("warning");
    // A valid sheet whose single row refers to 0/x.jpg. The entry cases differ only in the
    // picture's name or size.
    const QByteArray good = sheet_bytes({sheet_row("0", "0/x.jpg")});
    QTest::newRow("parent entry") << QList<Entry>{{"../evil.jpg", "x"}, {"s.xls", good}} << 5 << "unsafe entry";
    QTest::newRow("deep parent entry") << QList<Entry>{{"0/../../evil.jpg", "x"}, {"s.xls", good}} << 5
                                       << "unsafe entry";
    QTest::newRow("absolute entry") << QList<Entry>{{"/tmp/evil.jpg", "x"}, {"s.xls", good}} << 5 << "unsafe entry";
    QTest::newRow("drive entry") << QList<Entry>{{"C:/evil.jpg", "x"}, {"s.xls", good}} << 5 << "unsafe entry";
    QTest::newRow("backslash parent") << QList<Entry>{{"..\\evil.jpg", "x"}, {"s.xls", good}} << 5
                                      << "unsafe entry";
    QTest::newRow("empty component") << QList<Entry>{{"0//x.jpg", "x"}, {"s.xls", good}} << 5 << "unsafe entry";
    // 3 MiB of zeros, three times the first limit set in import_hostile_packages.
    QTest::newRow("bomb entry") << QList<Entry>{{"0/x.jpg", QByteArray(3 << 20, '\0')}, {"s.xls", good}} << 5
                                << "declares";
    // Without a sheet the job ends with its own status and logs no warning.
    QTest::newRow("no sheet") << QList<Entry>{{"0/x.jpg", "x"}} << 8 << "";
    QTest::newRow("sheet not a workbook") << QList<Entry>{{"s.xls", QByteArray(5000, 'G')}} << 4
                                          << "cannot read the workbook";
    QTest::newRow("empty sheet") << QList<Entry>{{"s.xls", empty_workbook()}} << 9 << "";
    // A kind carrying SQL text in the second row must be refused as no number, after a valid first
    // row.
    QTest::newRow("type injection") << QList<Entry>{{"0/x.jpg", "x"},
                                                    {"s.xls", sheet_bytes({sheet_row("0"), sheet_row("0 OR 1=1")})}}
                                    << 3 << "is no number";
    // An empty kind is refused in the same way as a non-number.
    QTest::newRow("empty type") << QList<Entry>{{"s.xls", sheet_bytes({sheet_row(""), sheet_row("1")})}} << 3
                                << "is no number";
    // The row names a picture the package does not hold.
    QTest::newRow("picture not in the package") << QList<Entry>{{"s.xls", sheet_bytes({sheet_row("0", "0/absent.jpg")})}}
                                                << 5 << "is not in the package";
    // A picture name in a cell that leaves the picture folder is refused, as entry names are.
    QTest::newRow("picture name escapes") << QList<Entry>{{"s.xls", sheet_bytes({sheet_row("0", "../../evil.jpg")})}}
                                          << 3 << "unsafe picture name";
}

void DetectRuleExchangeTest::import_hostile_packages()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(int, status);
    QFETCH(QString, warning);
    // The same limits as write_lying_package uses; the bomb entry exceeds them.
    m_job->set_package_limits(1 << 20, 4 << 20);
    const QString package = m_out->filePath("p.zip");
    QVERIFY(write_package(package, entries));
    if (!warning.isEmpty()) {
        m_guard.expect(QRegularExpression(warning));
    }
    QCOMPARE(import_package(package), status);
    // Each refusal writes nothing: no rule and no picture.
    QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), 0);
    QVERIFY(files_below(pictures()).isEmpty());
    // The output folder holds only the package, which the job leaves in place.
    QCOMPARE(files_below(m_out->path()), QStringList{"p.zip"});
    // The database folder holds nothing but the database file: no staging folder and no picture
    // remain.
    QCOMPARE(files_below(m_db.dir()), QStringList{QFileInfo(m_db.path()).fileName()});

    // A package that does not exist ends with the open error status and its own message.
    m_guard.expect(QRegularExpression("cannot open the package"));
    QCOMPARE(import_package(m_out->filePath("missing.zip")), int(Status::RES_ZIP_OPEN_ERR));
}

void DetectRuleExchangeTest::import_gb18030_names_and_version_rows()
{
    // Names without the UTF-8 flag are GB18030; a row of another version is
    // reported and skipped; a short row is padded.
    QSignalSpy info(m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_info);
    QSignalSpy progress(m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_progress);
    QSignalSpy totals(m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_init);
    // A row whose column 0 says version 1 is reported and skipped.
    QStringList later = sheet_row("1", "0/图片.jpg");
    later[0] = "1";
    const QList<Entry> entries = {{"0/图片.jpg", "gb"},
                                  {"s.xls", sheet_bytes({sheet_row("0", "0/图片.jpg"), later, {"0", "2", "short"}})}};
    const QString package = m_out->filePath("gb.zip");
    // The entry names are written in GB18030 without the UTF-8 flag, so the job must decode them.
    QVERIFY(write_package(package, entries, true));
    QCOMPARE(import_package(package), int(Status::RES_SUCCESS));
    QFile picture(pictures() + "/0/图片.jpg");
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.readAll(), QByteArray("gb"));
    // Two rules: the first row and the padded short row, with the version 1 row skipped.
    QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), 2);
    QCOMPARE(DataSql::instance()->get_detect_rule_from_substation_type(0).at(0).toObject().value("str_file_path"),
             QJsonValue(pictures() + "/0/图片.jpg"));
    bool reported = false;
    for (const QList<QVariant>& args : info) {
        // The version row is the second data row, and the line must name it.
        reported = reported || args.at(0).toString() == QStringLiteral("Excel第 2 行数据格式错误");
    }
    QVERIFY(reported);
    QCOMPARE(progress.size(), 4);  // sheet extracted, sheet read, two rows
    // The progress ends at its last total: 100 %, never beyond.
    QCOMPARE(progress.last().at(0).toInt(), totals.last().at(0).toInt());
}

void DetectRuleExchangeTest::exchange_keeps_levels_of_translated_names()
{
    // Formulas named in an interface language: as the dialog passes them now,
    // and as rows stored before names were kept language-independent.
    DataSql* sql = DataSql::instance();
    const qint64 id = sql->insert_detect_rule(0, "T", "110kV", "P", "S", "");
    // Level names in English and Russian; none is stored as given, which the check below confirms.
    const QList<QPair<int, QString>> given = {{1, "Urgent"}, {4, "General"}, {1, "Срочно"}, {4, "Обычно"}};
    for (int i = 0; i < given.size(); ++i) {
        QVERIFY(sql->insert_rule_formula(QJsonObject{{"detect_rules_id", id},
                                                     {"fault_degree_id", given[i].first},
                                                     {"fault_degree_name", given[i].second},
                                                     {"formula", QStringLiteral("R01:Max > %1").arg(i)}}) > 0);
    }
    // A direct insert stores the English name "Serious" for level 2, as rows written before did,
    // bypassing insert_rule_formula.
    rule_db_scalar(m_db.path(), QStringLiteral("insert into t_formula_of_detect_rules (detect_rule_id, fault_degree_id, "
                                               "fault_degree_name, formula) values (%1, 2, 'Serious', 'R01:Min < 0')")
                                    .arg(id));
    QCOMPARE(count("SELECT COUNT(*) FROM t_formula_of_detect_rules"), 5);
    // insert_rule_formula did not store the translated name it was given.
    QCOMPARE(count("SELECT COUNT(*) FROM t_formula_of_detect_rules WHERE fault_degree_name = 'Urgent'"), 0);

    QCOMPARE(export_rules(m_out->path(), true, false, false), int(Status::RES_SUCCESS));
    const QStringList packages = QDir(m_out->path()).entryList(QDir::Files);
    QCOMPARE(packages.size(), 1);
    QVERIFY(sql->delete_all_rule(0));
    QCOMPARE(import_package(m_out->filePath(packages[0])), int(Status::RES_SUCCESS));

    const QJsonArray rules = sql->get_detect_rule_from_substation_type(0);
    QCOMPARE(rules.size(), 1);
    const int back = rules.at(0).toObject().value("n_id").toInt();
    // The deletion and import give the rule a new id, so the conditions are read by the new one.
    QVERIFY(back != id);
    QMap<QString, QPair<int, QString>> levels;
    for (const QJsonValue& value : sql->get_detect_rule_formula(back)) {
        const QJsonObject formula = value.toObject();
        levels.insert(formula.value("str_formula").toString(),
                      {formula.value("n_id_degree").toInt(), formula.value("str_fault_degree").toString()});
    }
    // Names come back by level id alone: 1 is 紧急, 2 is 严重 and 4 is 一般, whatever name was stored
    // before.
    const QMap<QString, QPair<int, QString>> expected = {{"R01:Max > 0", {1, "紧急"}}, {"R01:Max > 1", {4, "一般"}},
                                                         {"R01:Max > 2", {1, "紧急"}}, {"R01:Max > 3", {4, "一般"}},
                                                         {"R01:Min < 0", {2, "严重"}}};
    QCOMPARE(levels, expected);
}

void DetectRuleExchangeTest::import_chinese_level_names()
{
    // A package written before: the levels by their Chinese names, 危急 and
    // 紧急 both urgent; a name of no level is kept with degree 0.
    QJsonArray formulas;
    const QStringList names = {"危急", "紧急", "严重", "关注", "一般", "正常", "Unknown"};
    for (int i = 0; i < names.size(); ++i) {
        // Each condition in the cell's format: a level name and a formula.
        formulas.append(QJsonObject{{"fault_degree", names[i]}, {"detect_formula", QStringLiteral("R01:Max > %1").arg(i)}});
    }
    QStringList row = sheet_row("0");
    // The conditions cell is column 9.
    row[9] = QString::fromUtf8(QJsonDocument(formulas).toJson(QJsonDocument::Compact));
    const QString package = m_out->filePath("old.zip");
    QVERIFY(write_package(package, {{"s.xls", sheet_bytes({row})}}));
    QCOMPARE(import_package(package), int(Status::RES_SUCCESS));
    const QJsonArray rules = DataSql::instance()->get_detect_rule_from_substation_type(0);
    QCOMPARE(rules.size(), 1);
    QMap<QString, QPair<int, QString>> levels;
    for (const QJsonValue& value : DataSql::instance()->get_detect_rule_formula(rules.at(0).toObject().value("n_id").toInt())) {
        const QJsonObject formula = value.toObject();
        levels.insert(formula.value("str_formula").toString(),
                      {formula.value("n_id_degree").toInt(), formula.value("str_fault_degree").toString()});
    }
    // Both 危急 and 紧急 map to level 1; the other names map to 2 to 5 in order. "Unknown" keeps its
    // text with level 0.
    const QMap<QString, QPair<int, QString>> expected = {
        {"R01:Max > 0", {1, "紧急"}}, {"R01:Max > 1", {1, "紧急"}}, {"R01:Max > 2", {2, "严重"}}, {"R01:Max > 3", {3, "关注"}},
        {"R01:Max > 4", {4, "一般"}}, {"R01:Max > 5", {5, "正常"}}, {"R01:Max > 6", {0, "Unknown"}}};
    QCOMPARE(levels, expected);
}

// Rules of a package: each a list of conditions; the sheet cell holds them
// as the export writes them.
using RuleConditions = QList<QStringList>;

// Gives every condition level 紧急. An empty list gives an empty cell, not "[]".
QString conditions_cell(const QStringList& formulas)
{
    QJsonArray array;
    for (const QString& formula : formulas) {
        array.append(QJsonObject{{"fault_degree", "紧急"}, {"detect_formula", formula}});
    }
    return formulas.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void DetectRuleExchangeTest::import_keeps_rules_and_names_what_is_left_out_data()
{
    QTest::addColumn<RuleConditions>("rules");
    QTest::addColumn<QStringList>("cells");  // conditions cells as written, before the rules' own
    QTest::addColumn<QList<int>>("counts");  // rules in, out; conditions in, out
    QTest::addColumn<QString>("named");      // a log line that must be there
    // Three hundred nested parentheses around one comparison.
    const QString deep = QString(300, '(') + "R01:Max > 1" + QString(300, ')');
    // "==" from older packages is accepted: 2 rules and all 3 conditions come in.
    QTest::newRow("==, older packages") << RuleConditions{{"R01:Max == 30", "R01:Min > 2"}, {"R01:Max > 5"}}
                                       << QStringList() << QList<int>{2, 0, 3, 0} << QString();
    QTest::newRow("~=, older packages") << RuleConditions{{"R01:Max ~= 30 and R01:Avg > 1"}} << QStringList()
                                       << QList<int>{1, 0, 1, 0} << QString();
    QTest::newRow("refused condition")
        << RuleConditions{{"R01:Max > 5", "R01:Max > 4000 and os.execute('x')", "R01:Min < 0 or R02:Avg > 1"},
                          {"R01:Max > 7"}}
        << QStringList() << QList<int>{2, 0, 3, 1}
        << QStringLiteral("第 1 行“T / 110kV / P / S”的条件“R01:Max > 4000 and os.execute('x')”未导入：公式中不能有“os");
    QTest::newRow("deep condition") << RuleConditions{{deep, "R01:Max > 2"}} << QStringList()
                                    << QList<int>{1, 0, 1, 1} << QStringLiteral("的条件“((((");
    // A condition that can never change is imported but named for a check, so it does not count as
    // left out.
    QTest::newRow("never changes, kept and named") << RuleConditions{{"R01:Max > R01:Max"}} << QStringList()
                                                   << QList<int>{1, 0, 1, 0} << QStringLiteral("已导入，请检查：");
    // The override cell holds cut-off JSON. The rule still comes in with no conditions, and the
    // cell counts as one left out.
    QTest::newRow("unreadable cell") << RuleConditions{{}} << QStringList{"[{\"detect_formula\": "}
                                     << QList<int>{1, 0, 0, 1} << QStringLiteral("无法读取");
    // Both rows share shape S, so the import merges them into one rule with two conditions.
    QTest::newRow("rule in two rows") << RuleConditions{{"R01:Max > 1"}, {"R01:Max > 2"}} << QStringList()
                                      << QList<int>{1, 0, 2, 0} << QString();
    RuleConditions many;
    for (int i = 0; i < 3000; ++i) {
        // Every tenth rule (i % 10 == 3) uses "==", 300 of the 3000.
        many << QStringList{i % 10 == 3 ? QStringLiteral("R01:Max == %1").arg(i) : QStringLiteral("R01:Max > %1").arg(i)};
    }
    QTest::newRow("3000 rules, 300 with ==") << many << QStringList() << QList<int>{3000, 0, 3000, 0} << QString();
}

// A package whose conditions the program cannot all read: every rule comes
// in, each condition left out is named with its reason, and the end counts
// what came in and what did not.
void DetectRuleExchangeTest::import_keeps_rules_and_names_what_is_left_out()
{
    QFETCH(RuleConditions, rules);
    QFETCH(QStringList, cells);
    QFETCH(QList<int>, counts);
    QFETCH(QString, named);
    QSignalSpy info(m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_info);
    // Only in this case do the rows share one shape, so they form a single rule.
    const bool one_rule = QTest::currentDataTag() == QByteArray("rule in two rows");
    QList<QStringList> rows;
    for (int i = 0; i < rules.size(); ++i) {
        QStringList row = sheet_row("0");
        if (!one_rule) {
            // Otherwise the shapes are S, S1, S2 and so on, so each row is a rule of its own.
            row[5] = i == 0 ? QStringLiteral("S") : QStringLiteral("S%1").arg(i);
        }
        // A listed cell replaces the conditions written for that row; the remaining rows use
        // conditions_cell.
        row[9] = i < cells.size() ? cells[i] : conditions_cell(rules[i]);
        rows << row;
    }
    const QString package = m_out->filePath("conditions.zip");
    QVERIFY(write_package(package, {{"s.xls", sheet_bytes(rows)}}));
    // Conditions left out, and cells that cannot be read, are logged as warnings the guard must
    // expect.
    if (counts[3] > 0) {
        m_guard.expect(QRegularExpression("condition left out|conditions cannot be read"));
    }
    QCOMPARE(import_package(package), int(Status::RES_SUCCESS));
    QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), counts[0]);
    QCOMPARE(count("SELECT COUNT(*) FROM t_formula_of_detect_rules"), counts[2]);
    const QStringList lines =
        check_job_log(info, QStringLiteral("导入规则 %1 条，未导入 %2 条；导入条件 %3 条，未导入 %4 条。"), counts, named);
    if (QTest::currentTestFailed()) {
        return;
    }
    // Only what is left out or needs a look is named, one line each.
    QCOMPARE(lines.filter(QStringLiteral("未导入：")).size() + lines.filter(QStringLiteral("无法读取")).size(),
             counts[3]);
}

void DetectRuleExchangeTest::import_formulas_at_and_past_their_bounds()
{
    // One rule per case: every rule comes in; a condition at a bound comes in
    // whole, one past it is left out and named with the bound it passes.
    const QVector<roadtest::FormulaBoundCase> cases = roadtest::formula_bound_cases();
    QSignalSpy info(m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_info);
    QList<QStringList> rows;
    QStringList taken;
    QStringList refusals;
    for (const roadtest::FormulaBoundCase& c : cases) {
        QStringList row = sheet_row("0");
        // Shapes S0, S1 and so on, by row count, so each case is its own rule.
        row[5] = QStringLiteral("S%1").arg(rows.size());
        row[9] = conditions_cell({c.formula});
        rows << row;
        if (c.refusal.isEmpty()) {
            taken << c.formula;
        } else {
            refusals << c.refusal;
        }
    }
    const QString package = m_out->filePath("bounds.zip");
    QVERIFY(write_package(package, {{"s.xls", sheet_bytes(rows)}}));
    // One expected warning per refused case.
    for (int i = 0; i < refusals.size(); ++i) {
        m_guard.expect(QRegularExpression("condition left out"));
    }
    QCOMPARE(import_package(package), int(Status::RES_SUCCESS));
    QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), cases.size());
    QCOMPARE(count("SELECT COUNT(*) FROM t_formula_of_detect_rules"), taken.size());
    for (const QString& formula : taken) {
        // Every accepted formula is stored exactly once, with its whole text.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM t_formula_of_detect_rules WHERE formula = '%1'");
        QCOMPARE(rule_db_scalar(m_db.path(), sql.arg(formula)).toInt(), 1);
    }
    const QStringList lines = check_job_log(info, QStringLiteral("导入规则 %1 条，未导入 %2 条；导入条件 %3 条，未导入 %4 条。"),
                                            {int(cases.size()), 0, int(taken.size()), int(refusals.size())}, QString());
    const QStringList left_out = lines.filter(QStringLiteral("未导入："));
    QCOMPARE(left_out.size(), refusals.size());
    for (int i = 0; i < refusals.size(); ++i) {
        // Refusals are named in the order of their rows, each with its bound.
        QVERIFY2(left_out[i].contains(refusals[i]), qPrintable(left_out[i]));
    }
}

bool DetectRuleExchangeTest::write_lying_package(const QString& path, const QList<QStringList>& rows,
                                                 const QList<Entry>& more)
{
    // The first entry is 2 MiB of zeros named 0/x.jpg, the extra entries follow, and the sheet
    // comes last.
    const QList<Entry> entries = QList<Entry>{{"0/x.jpg", QByteArray(2 << 20, '\0')}} + more +
                                 QList<Entry>{{"s.xls", sheet_bytes(rows)}};
    if (!write_package(path, entries)) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
    QByteArray bytes = file.readAll();
    const quint32 declared = 1000;
    // Offset of the first central directory record. The local header at offset 0 belongs to the
    // first entry, the picture.
    const int central = bytes.indexOf("PK\x01\x02");
    if (!bytes.startsWith("PK\x03\x04") || central <= 0) {
        return false;
    }
    // By the zip format, offset 22 of a local header and offset 24 of a central record hold the
    // uncompressed size. Both now claim 1000 bytes while the compressed data still inflates to 2
    // MiB.
    qToLittleEndian(declared, bytes.data() + 22);
    qToLittleEndian(declared, bytes.data() + central + 24);
    // Sets the job's limits as a side effect, so the false size passes the header check.
    m_job->set_package_limits(1 << 20, 4 << 20);
    // The rewrite keeps the length, so overwriting from offset 0 needs no truncation.
    return file.seek(0) && file.write(bytes) == bytes.size();
}

void DetectRuleExchangeTest::import_entry_longer_than_declared()
{
    // The picture's headers declare 1000 bytes, its data inflates to 2 MiB:
    // extraction stops, the damaged entry writes no file, and the rows
    // already imported are taken back.
    const QString package = m_out->filePath("lying.zip");
    // The first row needs no picture and is imported before the damaged entry is reached.
    QVERIFY(write_lying_package(package, {sheet_row("0"), sheet_row("0", "0/x.jpg")}));
    m_guard.expect(QRegularExpression("damaged package entry"));
    // The damaged entry ends the job with the open error status.
    QCOMPARE(import_package(package), int(Status::RES_ZIP_OPEN_ERR));
    // The first row, already imported, is taken back.
    QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), 0);
    QVERIFY(files_below(pictures()).isEmpty());
}

void DetectRuleExchangeTest::import_refused_keeps_old_pictures()
{
    // The first row replaces an existing rule's picture, the second fails:
    // the old picture stays, and a good import then replaces it.
    add_rule(0, "T", "S", QByteArray("old"), 0);
    const QString name = QStringLiteral("0/T/110kV/套管/S.jpg");
    const QStringList before = files_below(pictures());
    const QString package = m_out->filePath("lying.zip");
    // The package carries the replacement picture as an extra entry after the damaged 0/x.jpg.
    QVERIFY(write_lying_package(package, {sheet_row("0", name), sheet_row("0", "0/x.jpg")}, {{name, "new"}}));
    m_guard.expect(QRegularExpression("damaged package entry"));
    QCOMPARE(import_package(package), int(Status::RES_ZIP_OPEN_ERR));
    QFile picture(pictures() + "/" + name);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.readAll(), QByteArray("old"));
    picture.close();
    // The same file list: no staging file and no new picture remain.
    QCOMPARE(files_below(pictures()), before);

    const QString good = m_out->filePath("good.zip");
    QVERIFY(write_package(good, {{name, "new"}, {"s.xls", sheet_bytes({sheet_row("0", name)})}}));
    // The same replacement from a sound package succeeds and overwrites the old picture in place.
    QCOMPARE(import_package(good), int(Status::RES_SUCCESS));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.readAll(), QByteArray("new"));
    QCOMPARE(files_below(pictures()), before);
}

void DetectRuleExchangeTest::import_unwritable_picture_keeps_database_and_pictures()
{
    // Every row is valid, but the second picture cannot take its place (a
    // folder stands there): neither the rows nor the first picture, which
    // replaced an existing one, stay.
    const qint64 id = add_rule(0, "T", "S", QByteArray("old"), 1);
    const QString name = QStringLiteral("0/T/110kV/套管/S.jpg");
    const QString blocked = QStringLiteral("0/T/110kV/套管/U.jpg");
    // A folder standing at the second picture's path makes its move fail after every row has been
    // checked.
    QVERIFY(QDir().mkpath(pictures() + "/" + blocked));
    const QStringList before = files_below(pictures());
    QStringList changed = sheet_row("0", name);
    // The first row also changes the criterion, which must roll back.
    changed[8] = "changed";
    QStringList added = sheet_row("0", blocked);
    // The second row is a new rule, U.
    added[5] = "U";
    const QString package = m_out->filePath("blocked.zip");
    QVERIFY(write_package(package, {{name, "new"}, {blocked, "blocked"},
                                    {"s.xls", sheet_bytes({changed, added})}}));
    m_guard.expect(QRegularExpression("cannot move the imported picture"));
    // A failed move ends with the disk space error status.
    QCOMPARE(import_package(package), int(Status::RES_DISK_SPACE_ERR));
    // One rule and one condition: the new rule is gone and the criterion is the old one.
    QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM t_formula_of_detect_rules"), 1);
    QCOMPARE(DataSql::instance()->get_detect_rule_info(id).value("str_judge_des").toString(),
             QStringLiteral("判据 'quoted'\r\n第二行"));
    QFile picture(pictures() + "/" + name);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.readAll(), QByteArray("old"));
    QCOMPARE(files_below(pictures()), before);
    // The blocking folder is left as it was.
    QVERIFY(QFileInfo(pictures() + "/" + blocked).isDir());
}

void DetectRuleExchangeTest::import_removes_only_stale_staging_folders()
{
    // Creates the parent folders and writes one byte, true only when both succeed.
    const auto put = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    // What a killed import left behind, whatever its age.
    const QString stale = pictures() + "/.import" VY_TEMP_TAG "Ab12Cd";
    QVERIFY(put(stale + "/0") && put(stale + "/nested/1"));
    // An import running beside this one (its lock is held).
    vy::StagingDir running(pictures(), QStringLiteral("import"));
    QVERIFY(running.isValid());
    QVERIFY(put(running.filePath("0")));
    // Not of this kind: a link by the name, other names, and a folder a
    // person named like one.
    const QString elsewhere = m_out->filePath("elsewhere");
    QVERIFY(put(elsewhere + "/keep"));
    // A link named like a staging folder, pointing outside; the cleanup must neither follow it nor
    // remove it.
    QVERIFY(QFile::link(elsewhere, pictures() + "/.import" VY_TEMP_TAG "Li11Nk"));
    QVERIFY(put(pictures() + "/.import-short/0"));
    QVERIFY(put(pictures() + "/.import-backup/0"));

    const QString name = QStringLiteral("0/T/110kV/套管/S.jpg");
    const QString good = m_out->filePath("good.zip");
    QVERIFY(write_package(good, {{name, "new"}, {"s.xls", sheet_bytes({sheet_row("0", name)})}}));
    QCOMPARE(import_package(good), int(Status::RES_SUCCESS));
    // The stale folder goes, nested contents included.
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(running.filePath("0")));
    QVERIFY(QFileInfo::exists(elsewhere + "/keep"));
    QVERIFY(QFileInfo(pictures() + "/.import" VY_TEMP_TAG "Li11Nk").isSymLink());
    QVERIFY(QFileInfo::exists(pictures() + "/.import-short/0"));
    QVERIFY(QFileInfo::exists(pictures() + "/.import-backup/0"));
    // The import's own folder is gone; the one still running stays until it ends.
    QCOMPARE(QDir(pictures()).entryList({".import*"}, QDir::Dirs | QDir::Hidden | QDir::System).size(), 4);
    QVERIFY(running.remove());
    // Nothing stale is left, so removing stale folders again finds 0.
    QCOMPARE(vy::StagingDir::remove_stale(pictures(), QStringLiteral("import")), 0);
    // Once the running folder is removed, the three that are not the program's remain.
    QCOMPARE(QDir(pictures()).entryList({".import*"}, QDir::Dirs | QDir::Hidden | QDir::System).size(), 3);
}

// The partial packages that killed exports left go at the next export and
// at the next start, whatever their age; one an export of another copy of
// the program holds stays, and the copies a person keeps are never the
// program's. The start also takes the staging folders of killed imports.
void DetectRuleExchangeTest::stopped_jobs_leftovers_are_swept_data()
{
    QTest::addColumn<bool>("at_start");
    QTest::newRow("at the next export") << false;
    QTest::newRow("at the next start") << true;
}

void DetectRuleExchangeTest::stopped_jobs_leftovers_are_swept()
{
    QFETCH(bool, at_start);
    add_rule(0, "A", "S1", QByteArray("a", 1), 1);
    // A partial package name: a leading dot, the package name and the temp tag with a suffix.
    const QString partial = ".20240101000000诊断规则-变电.zip" VY_TEMP_TAG "Ab12Cd";
    // A partial package whose name is in another interface language must be swept too.
    const QString translated = ".20240101000002Detection rules - Substation.zip" VY_TEMP_TAG "Ij56Kl";
    const QString held = ".20240101000001诊断规则-配电.zip" VY_TEMP_TAG "Ef34Gh";
    // These must stay: a backup and a copy a person made, a tagged file that is no package, and
    // the held partial package.
    const QStringList kept = {".20240101000000诊断规则-变电.zip.backup", "20240101000000诊断规则-变电.zip.orig01",
                              ".notes.txt" VY_TEMP_TAG "Ab12Cd", held};
    for (const QString& name : kept + QStringList{partial, translated}) {
        QFile file(m_out->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("partial") == 7 && file.flush());
    }
    QFile writing(m_out->filePath(held));
    QVERIFY(writing.open(QIODevice::ReadWrite));
    // Marks the open file as held by a running export, so sweeps must leave it alone.
    QVERIFY(rule_exchange_leftovers::hold_partial_package(writing.handle()));
    const QString staging = pictures() + "/.import" VY_TEMP_TAG "Ab12Cd";
    QVERIFY(QDir().mkpath(staging + "/nested") && QFile(staging + "/nested/0").open(QIODevice::WriteOnly));
    if (at_start) {
        // 3 matches what is left to the sweep: the two partial packages that are not held and the
        // staging folder.
        QCOMPARE(rule_exchange_leftovers::sweep(pictures(), m_out->path()), 3);
        QVERIFY(!QFileInfo::exists(staging));
    } else {
        // A successful export sweeps the output folder before writing.
        QCOMPARE(export_rules(m_out->path(), true, false, true), int(Status::RES_SUCCESS));
    }
    QVERIFY(!QFile::exists(m_out->filePath(partial)));
    QVERIFY(!QFile::exists(m_out->filePath(translated)));
    for (const QString& name : kept) {
        QVERIFY2(QFile::exists(m_out->filePath(name)), qPrintable(name));
    }
}

// A stop while the sheet is unpacked and checked ends the job before the
// database is touched; a stop among the rows keeps the rows before it.
void DetectRuleExchangeTest::import_stop_keeps_the_rows_before_data()
{
    QTest::addColumn<int>("stop_at");  // the progress step the stop comes at
    QTest::addColumn<QStringList>("kept");
    // Step 1 is told once the sheet is unpacked, and the first row is step 2.
    QTest::newRow("before the rows") << 1 << QStringList();
    // Step 3 ends the second row, so the rules S1 and S2 and their pictures stay.
    QTest::newRow("after the second row") << 3 << QStringList{"0/S1.jpg", "0/S2.jpg"};
}

void DetectRuleExchangeTest::import_stop_keeps_the_rows_before()
{
    QFETCH(int, stop_at);
    QFETCH(QStringList, kept);
    const QString package = m_out->filePath("three.zip");
    QVERIFY(write_rules_package(package, {"S1", "S2", "S3"}));
    QSignalSpy info(m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_info);
    // A direct connection sets the stop on the worker's thread at that step.
    connect(
        m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_progress, this,
        [this, stop_at](int pos) {
            if (pos == stop_at) {
                m_job->stop_import_detect_rules();
            }
        },
        Qt::DirectConnection);
    QCOMPARE(import_package(package), int(Status::RES_EXIT_SUCESS));
    QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), kept.size());
    QCOMPARE(files_below(pictures()), kept);
    QStringList lines;
    for (const QList<QVariant>& args : info) {
        lines << args.at(0).toString();
    }
    // This line marks the start of the row phase; it appears only when rows were reached.
    const bool rows_begun = !lines.filter(QString::fromUtf8("连接数据库并开始数据导入")).isEmpty();
    QVERIFY2(rows_begun == !kept.isEmpty(), qPrintable(lines.join('\n')));
    // The progress line "2 / 3" appears exactly once before the stop.
    if (!kept.isEmpty()) QVERIFY2(lines.filter("2 / 3").size() == 1, qPrintable(lines.join('\n')));
}

// Export and import share one worker: the Stop of one window stops its own
// job alone, and the other job, queued behind it, runs to its end.
void DetectRuleExchangeTest::a_stop_holds_for_its_own_kind_data()
{
    QTest::addColumn<bool>("stop_export");
    QTest::newRow("export stopped, import goes on") << true;
    QTest::newRow("import stopped, export goes on") << false;
}

void DetectRuleExchangeTest::a_stop_holds_for_its_own_kind()
{
    QFETCH(bool, stop_export);
    // Rules of kinds 0 and 2 make the export write two packages.
    add_rule(0, "A", "S1", QByteArray("a", 1), 1);
    add_rule(2, "B", "S2", QByteArray("b", 1), 2);
    const QString package = m_out->filePath("two.zip");
    // The import package holds two new rules, N1 and N2.
    QVERIFY(write_rules_package(package, {"N1", "N2"}));
    const QString folder = m_out->filePath("export");
    QVERIFY(QDir().mkpath(folder));

    int export_end = -100;
    int import_end = -100;
    connect(m_job.get(), &DetectRuleImportExport::sig_export_detect_rules_end, this,
            [&export_end](int s) { export_end = s; });
    connect(m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_end, this,
            [&import_end](int s) { import_end = s; });
    // The job to be stopped holds on the worker's thread at its first step
    // until the other job is queued behind it and the stop is pressed.
    std::atomic<bool> held{false};
    // Starts with no permits, so acquire blocks until the release below.
    QSemaphore release;
    // Only the first progress call blocks the worker. held turns true there, and every later call
    // passes through.
    auto hold = [&](int) {
        if (!held.exchange(true)) release.acquire();
    };
    if (stop_export) {
        connect(m_job.get(), &DetectRuleImportExport::sig_export_detect_rules_progress, this, hold,
                Qt::DirectConnection);
        m_job->start_export_detect_rules(QUrl::fromLocalFile(folder).toString(), true, false, true);
    } else {
        connect(m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_progress, this, hold,
                Qt::DirectConnection);
        m_job->start_import_detect_rules(package);
    }
    // Waits until the first job is blocked on the worker's thread.
    roadtest::RoadWindow::wait_for([&held] { return held.load(); }, 30000);
    QVERIFY(held.load());
    if (stop_export) {
        // The other job is queued behind the held one, and then the held job is stopped; the stop
        // call gives 0.
        m_job->start_import_detect_rules(package);
        QCOMPARE(m_job->stop_export_detect_rules(), 0);
    } else {
        m_job->start_export_detect_rules(QUrl::fromLocalFile(folder).toString(), true, false, true);
        QCOMPARE(m_job->stop_import_detect_rules(), 0);
    }
    // Lets the held job run on, see its stop and end, after which the queued job runs.
    release.release();
    roadtest::RoadWindow::wait_for([&] { return export_end != -100 && import_end != -100; }, 60000);
    QCOMPARE(export_end, int(stop_export ? Status::RES_EXIT_SUCESS : Status::RES_SUCCESS));
    QCOMPARE(import_end, int(stop_export ? Status::RES_SUCCESS : Status::RES_EXIT_SUCESS));
    // The import brings its two rules when it runs to the end.
    QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), stop_export ? 4 : 2);
    // Two packages, one per substation type, when the export runs through.
    QCOMPARE(files_below(folder).size(), stop_export ? 0 : 2);
}

// A sheet of many rows that each tell a line: the window gets every line,
// in order, a few relays a second rather than one call per row, and the
// end after the last of them.
void DetectRuleExchangeTest::import_lines_reach_the_window_paced()
{
    QList<QStringList> rows;
    for (int i = 0; i < 400; ++i) {
        // Column 0 says version 1, so every row is reported as a format error and each adds one
        // log line.
        rows << QStringList{"1", "0", "T", "110kV", "P", QStringLiteral("B%1").arg(i), "[]", "", "judge", ""};
    }
    QList<Entry> entries{Entry{"s.xls", sheet_bytes(rows)}};
    const QString package = m_out->filePath("many.zip");
    QVERIFY(write_package(package, entries));
    QSignalSpy told(m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_info);
    // The batches of lines passed on to the window.
    QSignalSpy relays(m_job.get(), &DetectRuleImportExport::sig_import_shown_lines);
    QStringList order;  // what the window is told, relays and end in order
    connect(m_job.get(), &DetectRuleImportExport::sig_import_shown_end, this,
            [&order](int status) { order << QStringLiteral("end %1").arg(status); });
    connect(m_job.get(), &DetectRuleImportExport::sig_import_shown_lines, this,
            [&order](const QStringList& lines) { order << lines; });
    // Elapsed time sets how many relays are allowed.
    QElapsedTimer clock;
    clock.start();
    // The status is not used here; the window's end is awaited through order.
    import_package(package);
    roadtest::RoadWindow::wait_for([&order] { return !order.isEmpty() && order.last().startsWith("end"); }, 30000);
    const qint64 elapsed = clock.elapsed();
    QVERIFY(!order.isEmpty() && order.last().startsWith("end"));
    QStringList lines;
    for (const QList<QVariant>& args : told) lines << args.at(0).toString();
    QVERIFY(lines.size() >= 400);
    // Every told line reaches the window, in the same order, before the end.
    QCOMPARE(order.mid(0, order.size() - 1), lines);
    // A relay per interval, the first and the last at once; the job starts
    // its count again once it has read the sheet, which parts a relay.
    QVERIFY2(relays.size() <= 5 + elapsed / UpdatePacer::kIntervalMs,
             qPrintable(QString("%1 relays in %2 ms").arg(relays.size()).arg(elapsed)));
}

void DetectRuleExchangeTest::import_stop_keeps_a_rule_of_several_rows_whole()
{
    // S1's conditions span two rows, as an export writes a rule no cell holds.
    const QList<QStringList> rows{
        {"0", "0", "T", "110kV", "P", "S1", "", "", "judge",
         R"([{"fault_degree":"紧急","detect_formula":"R01:Max > 1"}])"},
        {"0", "0", "T", "110kV", "P", "S1", "", "", "judge",
         R"([{"fault_degree":"紧急","detect_formula":"R01:Max > 2"}])"},
        {"0", "0", "T", "110kV", "P", "S2", "", "", "judge", "[]"}};
    const QString package = m_out->filePath("split.zip");
    QVERIFY(write_package(package, {Entry{"s.xls", sheet_bytes(rows)}}));
    // Stopped once the first row is in: the rule's second row goes in too.
    connect(
        m_job.get(), &DetectRuleImportExport::sig_import_detect_rules_progress, this,
        [this](int pos) {
            // Step 2 is the first row, since step 1 reports the unpacked sheet.
            if (pos == 2) {
                m_job->stop_import_detect_rules();
            }
        },
        Qt::DirectConnection);
    QCOMPARE(import_package(package), int(Status::RES_EXIT_SUCESS));
    // Only S1 comes in, without S2.
    QCOMPARE(count("SELECT COUNT(*) FROM t_detect_rules"), 1);
    // Both of S1's rows are kept, so the rule stands whole.
    QCOMPARE(count("SELECT COUNT(*) FROM t_formula_of_detect_rules f JOIN t_detect_rules r ON f.detect_rule_id = r.id "
                   "WHERE r.shape = 'S1'"),
             2);
}

void DetectRuleExchangeTest::progress_passes_whole_percents()
{
    // However many rows, the bar gets a step per whole percent at most, in
    // order, and always the last one: it ends full, never beyond.
    for (const qint64 total : {1, 3, 7, 100, 6004}) {
        // A new tracker for each total, fed every step from 1 to total.
        JobProgress progress(total);
        QList<qint64> passed;
        for (qint64 step = 1; step <= total; ++step) {
            if (progress.passes(step)) passed << step;
        }
        // At most one step for each percent from 0 to 100 passes: 101 in all.
        QVERIFY2(!passed.isEmpty() && passed.size() <= 101, qPrintable(QString::number(total)));
        // The last step always passes, so the bar ends at 100 percent.
        QCOMPARE(passed.last(), total);
        for (int i = 1; i < passed.size(); ++i) {
            // The percent rises with each step that passes. For total 3, steps 1, 2 and 3 give 33,
            // 66 and 100; for 6004, step 60 still gives 0, while step 61 gives 1.
            QVERIFY(passed[i] * 100 / total > passed[i - 1] * 100 / total);
        }
    }
}

// Creates the application object that the signal spies and the event waits need, then runs every
// private slot as a test.
QTEST_MAIN(DetectRuleExchangeTest)
#include "detect_rule_exchange_test.moc"
