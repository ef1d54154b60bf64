// The import: a package is checked whole (entry names, sizes, free space,
// every sheet row and its picture) before the first row is written. The
// pictures are unpacked into a staging folder beside the rule pictures and
// moved over the old ones only once the rows are committed.
#include "alarms/formula_check.h"
#include "rules/bound_statement.h"
#include "rules/ce_excel.h"
#include "rules/data_sql.h"
#include "rules/detect_rule_import_export.h"
#include "rules/job_progress.h"
#include "rules/rule_exchange_leftovers.h"
#include "rules/rule_package_path.h"
#include "rules/rules_log.h"
#include "rules/sql_connection_pool.h"
#include "rules/thread_detect_rule_manage.h"
#include "rules/xls_writer.h"
#include "shell/disk_space.h"
#include "shell/input_file.h"
#include "staging_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using Status = DetectRuleImportExport::eRuleEndStatus;

struct ThreadDetectRuleManage::ImportRow {
    int number = 0;  // entry of the sheet's row list, for messages
    int kind = 0;
    QString texts[8];  // device type .. formula JSON (cells 3 to 10)
    QString target;    // picture file, or empty
    QList<QJsonObject> formulas;  // the conditions that can be read
};

namespace {

enum { kDevType, kVoltage, kPart, kShape, kAnas, kPicture, kJudgement, kFormulas };

bool run(QSqlQuery& query, const char* sql, const QVariantList& values)
{
    return run_bound(query, QString::fromLatin1(sql), values);
}

const char* const kFindRule =
    "select id from t_detect_rules where substation_type = ? and dev_type_name = ? and dev_voltage = ? "
    "and dev_part = ? and shape = ?";

// The package entry of a row's picture.
QString picture_entry(QString entry)
{
    return entry.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The staged pictures written through to the disk, all in one call, before
// they take their places.
bool sync_staged(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::syncfs(fd) == 0;
    if (!synced) {
        qCWarning(lc_db) << "cannot write the staged pictures through" << folder << std::strerror(errno);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return synced;
}

// A text of the JSON member, numbers included.
QString member_text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toVariant().toString();
}

}  // namespace

int ThreadDetectRuleManage::run_import(const QString& zip_path)
{
    tell(&DetectRuleImportExport::sig_import_detect_rules_info, tr("打开压缩包"));
    const qint64 entry_limit = m_entry_limit;
    const qint64 total_limit = m_total_limit;
    const QString picture_dir = DataSql::instance()->rule_image_dir();

    QFile package;
    QString why;
    if (!open_input_file(package, zip_path, &why)) {
        qCWarning(lc_db) << "cannot open the package" << zip_path << why;
        return end_import(Status::RES_ZIP_OPEN_ERR);
    }
    QuaZip zip(&package);
    // Names without the UTF-8 flag come from systems that write GB18030.
    zip.setFileNameCodec("GB18030");
    if (!zip.open(QuaZip::mdUnzip)) {
        qCWarning(lc_db) << "cannot open the package" << zip_path << zip.getZipError();
        return end_import(Status::RES_ZIP_OPEN_ERR);
    }
    // A package holds a sheet and a picture per rule; far more entries than
    // a sheet can name is no package of ours.
    if (zip.getEntriesCount() > XlsWriter::kMaxRows + 1) {
        qCWarning(lc_db) << "package" << zip_path << "refused:" << zip.getEntriesCount() << "entries";
        return end_import(Status::RES_ZIP_OPEN_ERR);
    }
    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    if (zip.getZipError() != UNZ_OK) {
        qCWarning(lc_db) << "cannot list the package" << zip_path << zip.getZipError();
        return end_import(Status::RES_ZIP_OPEN_ERR);
    }
    qint64 declared = 0;
    int named = 0;
    for (const QuaZipFileInfo64& info : entries) {
        QString name = info.name;
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!RulePackagePath::is_safe_entry_name(name)) {
            qCWarning(lc_db) << "package" << zip_path << "refused: unsafe entry name" << info.name;
            return end_import(Status::RES_ZIP_OPEN_ERR);
        }
        const qint64 size = static_cast<qint64>(qMin<quint64>(info.uncompressedSize, quint64(1) << 62));
        declared += size;
        if (size > entry_limit || declared > total_limit) {
            qCWarning(lc_db) << "package" << zip_path << "refused: entry" << info.name << "declares" << size
                             << "bytes, the package" << declared;
            return end_import(Status::RES_ZIP_OPEN_ERR);
        }
        if (info.name.contains(QLatin1Char('.'))) {
            ++named;
        }
    }
    const qint64 package_size = QFileInfo(zip_path).size();
    // Every picture the entries declare, before the first is written.
    if (!fits_on_disk(picture_dir, qMax(2 * package_size, declared))) {
        return end_import(Status::RES_DISK_SPACE_ERR);
    }
    tell(&DetectRuleImportExport::sig_import_detect_rules_init, named);

    const QRegularExpression sheet_name(QRegularExpression::anchoredPattern(QStringLiteral(".*.xls")));
    QString sheet_entry;
    for (const QuaZipFileInfo64& info : entries) {
        if (sheet_name.match(info.name).hasMatch()) {
            sheet_entry = info.name;
            break;
        }
    }
    if (sheet_entry.isEmpty()) {
        return end_import(Status::RES_NO_EXCEL_ERR);
    }
    vy::StagingDir scratch(QDir::tempPath(), QString::fromLatin1(rule_exchange_leftovers::kImportSheet));
    const QString sheet_path = scratch.filePath(QStringLiteral("RulesDataTemp.xls"));
    // Nothing is written before the rows: a stop until then ends the job
    // at once, having changed nothing.
    auto stopped_before_rows = [this] {
        qCInfo(lc_db) << "rule import stopped before its rows";
        return end_import(Status::RES_EXIT_SUCESS);
    };
    if (!scratch.isValid() || !zip.setCurrentFile(sheet_entry) ||
        !extract_current_file(&zip, sheet_path, entry_limit, true)) {
        if (stopping()) {
            return stopped_before_rows();
        }
        return end_import(Status::RES_ZIP_OPEN_ERR);
    }
    tell(&DetectRuleImportExport::sig_import_detect_rules_progress, 1);
    tell(&DetectRuleImportExport::sig_import_detect_rules_info, tr("解压excel"));

    QList<QStringList> sheet;
    {
        CEexcel excel;
        if (!excel.open_workbook(sheet_path)) {
            return end_import(Status::RES_EXCEL_ERR);
        }
        const int count = excel.get_sheet_count();
        for (int i = 1; i <= qMax(count, 1); ++i) {
            excel.read_sheet(i, sheet);
        }
        excel.close_workbook();
    }
    tell(&DetectRuleImportExport::sig_import_detect_rules_progress, 1);
    if (sheet.isEmpty()) {
        return end_import(Status::RES_EXCEL_EMPTY_ERR);
    }

    // Every row is checked before anything is written, so a refused sheet
    // leaves the rules and pictures as they were. A row names one rule; an
    // export may give a rule more rows, each with more of its conditions.
    std::vector<ImportRow> rows;
    ExchangeCount count;
    QSet<QString> refused_rules;
    const FormulaCheck check;
    for (int r = 1; r < sheet.size(); ++r) {
        if (stopping()) {
            return stopped_before_rows();
        }
        QStringList cells = sheet[r];
        while (cells.size() < 10) {
            cells.append(QString());
        }
        const QString key = cells.mid(1, 5).join(QChar(0));
        if (cells[0].toInt() != 0) {
            tell(&DetectRuleImportExport::sig_import_detect_rules_info, tr("Excel第 %1 行数据格式错误").arg(r));
            refused_rules.insert(key);
            continue;
        }
        ImportRow row;
        row.number = r;
        bool is_number = false;
        row.kind = cells[1].trimmed().toInt(&is_number);
        if (!is_number) {
            qCWarning(lc_db) << "sheet row" << r << "refused: the substation type" << cells[1] << "is no number";
            return end_import(Status::RES_SQL_ERR);
        }
        for (int i = 0; i < 8; ++i) {
            row.texts[i] = cells[2 + i];
        }
        read_conditions(row, check, count);
        count.rules.insert(key);
        if (!row.texts[kPicture].isEmpty()) {
            row.target = RulePackagePath::entry_target(picture_dir, row.texts[kPicture]);
            if (row.target.isEmpty()) {
                qCWarning(lc_db) << "sheet row" << r << "refused: unsafe picture name" << row.texts[kPicture];
                return end_import(Status::RES_SQL_ERR);
            }
            if (!zip.setCurrentFile(picture_entry(row.texts[kPicture]))) {
                qCWarning(lc_db) << "sheet row" << r << "refused: its picture" << row.texts[kPicture]
                                 << "is not in the package";
                return end_import(Status::RES_ZIP_OPEN_ERR);
            }
        }
        rows.push_back(row);
    }

    // The sheet may hold a row per formula: the rows, not the package's
    // files, count the steps to come (one done, one a row).
    tell(&DetectRuleImportExport::sig_import_detect_rules_init, static_cast<int>(rows.size()) + 1);
    if (!QDir().mkpath(picture_dir)) {
        qCWarning(lc_db) << "cannot make the rule-picture folder" << picture_dir;
        return end_import(Status::RES_DISK_SPACE_ERR);
    }
    // Locked while the import runs; the next import removes it when a
    // killed run left it behind.
    vy::StagingDir staging(picture_dir, QString::fromLatin1(rule_exchange_leftovers::kImportPictures));
    if (!staging.isValid()) {
        qCWarning(lc_db) << "cannot make a staging folder in" << picture_dir << staging.errorString();
        return end_import(Status::RES_DISK_SPACE_ERR);
    }
    // Staged pictures and their targets, moved in together with the rows'
    // commit; the folder goes before the end is reported.
    QList<QPair<QString, QString>> staged;
    auto finish = [&](int status) {
        staging.remove();
        return end_import(status);
    };
    const QMap<QString, int> degrees = DataSql::fault_degree_map();
    tell(&DetectRuleImportExport::sig_import_detect_rules_info, tr("连接数据库并开始数据导入"));
    PooledConnection holder;
    QSqlDatabase* db = holder.open_connection();
    if (db == nullptr) {
        qCDebug(lc_db) << "slot_import_detect_rules a";
        return finish(Status::RES_DATA_EMPTY);
    }
    // One transaction: a failed statement takes back the rows before it.
    if (!db->transaction()) {
        qCWarning(lc_db) << "cannot begin the import:" << db->lastError().text();
        return finish(Status::RES_SQL_ERR);
    }
    auto fail = [&](const QSqlQuery& query, int status) {
        qCWarning(lc_db) << "import failed:" << query.lastError().text() << "," << query.lastQuery();
        db->rollback();
        return finish(status);
    };
    // The pictures go in before the rows are committed and come back out
    // when the commit fails: the rules and their pictures change together
    // or not at all.
    auto commit = [&](int status) {
        QList<QPair<QString, QString>> undo;
        if (!sync_staged(staging.path()) || !move_in(staged, staging.path(), undo)) {
            db->rollback();
            return finish(Status::RES_DISK_SPACE_ERR);
        }
        if (!db->commit()) {
            qCWarning(lc_db) << "cannot complete the import:" << db->lastError().text();
            move_back(undo);
            db->rollback();
            return finish(Status::RES_SQL_ERR);
        }
        if (status == Status::RES_SUCCESS) {
            for (const QString& key : qAsConst(refused_rules)) {
                count.rules_out += count.rules.contains(key) ? 0 : 1;
            }
            tell(&DetectRuleImportExport::sig_import_detect_rules_info,
                 count.worded(tr("导入规则 %1 条，未导入 %2 条；导入条件 %3 条，未导入 %4 条。")));
        }
        return finish(status);
    };

    int counter = 2;
    JobProgress progress(static_cast<qint64>(rows.size()) + 1);
    const ImportRow* previous = nullptr;
    for (const ImportRow& row : rows) {
        // A rule's further rows go in with its first: a stop keeps rules whole.
        const bool same_rule = previous != nullptr && previous->kind == row.kind &&
                               std::equal(row.texts + kDevType, row.texts + kShape + 1, previous->texts + kDevType);
        previous = &row;
        if (!same_rule && stopping()) {
            qCInfo(lc_db) << "rule import stopped after" << counter - 2 << "of" << rows.size() << "rows";
            tell(&DetectRuleImportExport::sig_import_detect_rules_info,
                 tr("已停止：已导入 %1 / %2 行，已导入的规则已保存。").arg(counter - 2).arg(rows.size()));
            return commit(Status::RES_EXIT_SUCESS);
        }
        if (!row.target.isEmpty()) {
            const QString file = staging.filePath(QString::number(staged.size()));
            if (!RulePackagePath::stays_inside(row.target, picture_dir)) {
                // A link inside the picture folder leads elsewhere.
                qCWarning(lc_db) << "picture" << row.target << "would leave the rule-picture folder";
                db->rollback();
                return finish(Status::RES_ZIP_OPEN_ERR);
            }
            if (!zip.setCurrentFile(picture_entry(row.texts[kPicture])) || !extract_current_file(&zip, file, entry_limit)) {
                db->rollback();
                return finish(m_exit ? Status::RES_EXIT_SUCESS : Status::RES_ZIP_OPEN_ERR);
            }
            staged.append({file, row.target});
        }
        const QVariantList key = {row.kind, row.texts[kDevType], row.texts[kVoltage], row.texts[kPart],
                                  row.texts[kShape]};
        QSqlQuery query(*db);
        qint64 rule_id = -1;
        if (run(query, kFindRule, key) && query.next()) {
            rule_id = query.value(0).toLongLong();
            if (!run_bound_on_row(query,
                                  QStringLiteral("UPDATE t_detect_rules SET anas = ?, image_file_name = ?, "
                                                 "des_of_judgement = ? WHERE id = ?"),
                                  {row.texts[kAnas], row.target, row.texts[kJudgement], rule_id})) {
                return fail(query, Status::RES_SQL_ERR);
            }
        } else {
            if (!run(query,
                     "insert into t_detect_rules (substation_type, dev_type_name, dev_voltage, dev_part, shape, anas, "
                     "image_file_name, des_of_judgement) values (?, ?, ?, ?, ?, ?, ?, ?)",
                     key + QVariantList{row.texts[kAnas], row.target, row.texts[kJudgement]})) {
                return fail(query, Status::RES_SQL_ERR);
            }
            if (!run(query, kFindRule, key) || !query.next()) {
                return fail(query, Status::RES_SQL_ERR);
            }
            rule_id = query.value(0).toLongLong();
        }

        for (const QJsonObject& formula : row.formulas) {
            const QString degree_name = member_text(formula, "fault_degree");
            const int degree = degrees.value(degree_name, 0);
            const QString text = member_text(formula, "detect_formula");
            if (!run(query,
                     "select id from t_formula_of_detect_rules where detect_rule_id = ? and fault_degree_id = ? "
                     "and formula = ?",
                     {rule_id, degree, text})) {
                return fail(query, Status::RES_SQL_ERR);
            }
            if (query.next()) {
                continue;
            }
            if (!run(query,
                     "insert into t_formula_of_detect_rules (detect_rule_id, fault_degree_id, fault_degree_name, "
                     "formula, des_of_formula, judgement_result, thermal_feature, handing_suggestion) "
                     "values (?, ?, ?, ?, ?, ?, ?, ?)",
                     {rule_id, degree, DataSql::stored_degree_name(degree, degree_name), text,
                      member_text(formula, "des_of_formula"),
                      member_text(formula, "judgement_result"), member_text(formula, "thermal_image"),
                      member_text(formula, "handing_suggestion")})) {
                return fail(query, Status::RES_SQL_ERR);
            }
        }
        if (progress.passes(counter)) {
            tell(&DetectRuleImportExport::sig_import_detect_rules_progress, counter);
        }
        ++counter;
    }
    zip.close();
    return commit(Status::RES_SUCCESS);
}

void ThreadDetectRuleManage::read_conditions(ImportRow& row, const FormulaCheck& check, ExchangeCount& count)
{
    const QString& cell = row.texts[kFormulas];
    if (cell.trimmed().isEmpty()) {
        return;
    }
    const QString name = rule_name(row.texts[kDevType], row.texts[kVoltage], row.texts[kPart], row.texts[kShape]);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(cell.toUtf8(), &error);
    if (!document.isArray()) {
        qCWarning(lc_db) << "sheet row" << row.number << "conditions cannot be read:" << error.errorString();
        tell(&DetectRuleImportExport::sig_import_detect_rules_info,
             tr("第 %1 行“%2”的条件无法读取（不是条件列表），规则导入时不带这些条件。")
                 .arg(row.number)
                 .arg(name));
        ++count.conditions_out;
        return;
    }
    // A condition that cannot be evaluated is left out with its reason; the
    // rule and its other conditions come in.
    for (const QJsonValue& value : document.array()) {
        const QJsonObject formula = value.toObject();
        const QString text = member_text(formula, "detect_formula");
        const QString problem =
            value.isObject() ? check.rule_reading_problem(text) : tr("不是一个条件");
        if (!problem.isEmpty()) {
            qCWarning(lc_db) << "sheet row" << row.number << "condition left out:" << text << problem;
            tell(&DetectRuleImportExport::sig_import_detect_rules_info,
                 tr("第 %1 行“%2”的条件“%3”未导入：%4").arg(row.number).arg(name, text, problem));
            ++count.conditions_out;
            continue;
        }
        // Kept as the package has it, with a word when it can never change.
        const QString sameness = check.sameness_problem(text);
        if (!sameness.isEmpty()) {
            tell(&DetectRuleImportExport::sig_import_detect_rules_info,
                 tr("第 %1 行“%2”的条件“%3”已导入，请检查：%4").arg(row.number).arg(name, text, sameness));
        }
        row.formulas.append(formula);
        ++count.conditions_in;
    }
}

namespace {

bool rename_file(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

bool ThreadDetectRuleManage::move_in(const QList<QPair<QString, QString>>& staged, const QString& backup_folder,
                                     QList<QPair<QString, QString>>& undo)
{
    undo.clear();
    for (const QPair<QString, QString>& picture : staged) {
        const QString& target = picture.second;
        const QFileInfo existing(target);
        QString backup;
        bool moved = QDir().mkpath(existing.absolutePath());
        if (moved && (existing.exists() || existing.isSymLink())) {
            // Only a picture is replaced: a folder or link in its place stays.
            backup = QDir(backup_folder).filePath(QStringLiteral("old-%1").arg(undo.size()));
            moved = existing.isFile() && !existing.isSymLink() && rename_file(target, backup);
            if (!moved) {
                backup.clear();
            }
        }
        if (moved && !rename_file(picture.first, target)) {
            moved = false;
            if (!backup.isEmpty()) {
                rename_file(backup, target);
            }
        }
        if (!moved) {
            qCWarning(lc_db) << "cannot move the imported picture to" << target << std::strerror(errno);
            move_back(undo);
            undo.clear();
            return false;
        }
        undo.append({target, backup});
    }
    return true;
}

void ThreadDetectRuleManage::move_back(const QList<QPair<QString, QString>>& undo)
{
    for (auto it = undo.crbegin(); it != undo.crend(); ++it) {
        const bool restored = it->second.isEmpty() ? QFile::remove(it->first) : rename_file(it->second, it->first);
        if (!restored) {
            qCWarning(lc_db) << "cannot restore the picture" << it->first << std::strerror(errno);
        }
    }
}
