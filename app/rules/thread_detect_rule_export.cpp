// The export: one package per chosen substation type with rules, each holding
// the rule pictures and, last, the rule sheet.
#include "rules/ce_excel.h"
#include "rules/data_sql.h"
#include "rules/detect_rule_import_export.h"
#include "rules/job_progress.h"
#include "rules/rule_exchange_leftovers.h"
#include "rules/rule_package_path.h"
#include "rules/rule_sheet_cells.h"
#include "rules/rules_log.h"
#include "rules/sql_connection_pool.h"
#include "rules/thread_detect_rule_manage.h"
#include "rules/xls_writer.h"
#include "shell/disk_space.h"
#include "shell/input_file.h"
#include "shell/shown_text.h"
#include "shell/system_reason.h"
#include "save_file.h"
#include "staging_dir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

using Status = DetectRuleImportExport::eRuleEndStatus;

struct ThreadDetectRuleManage::ExportRow {
    qint64 id = 0;
    int kind = 0;
    QString texts[13];  // rule texts, then the formula's (empty without one)
};

namespace {

enum { kDevType, kVoltage, kPart, kShape, kAnas, kImage, kJudgement, kDegree, kFormula, kFormulaDes, kResult,
       kThermal, kHanding };

// Both tables have an id, so the columns are named.
const char* const kExportQuery =
    "SELECT r.id, r.substation_type, r.dev_type_name, r.dev_voltage, r.dev_part, r.shape, r.anas, "
    "r.image_file_name, r.des_of_judgement, f.fault_degree_name, f.formula, f.des_of_formula, "
    "f.judgement_result, f.thermal_feature, f.handing_suggestion, f.fault_degree_id "
    "FROM t_detect_rules r LEFT JOIN t_formula_of_detect_rules f ON f.detect_rule_id = r.id "
    "WHERE r.substation_type IN (%1) "
    "ORDER BY r.substation_type, r.dev_type_name, r.shape, r.id, f.id";

// The package's name in the interface language: "<stamp>诊断规则-变电.zip".
QString package_name(const QString& stamp, int kind)
{
    const char* const context = "ThreadDetectRuleManage";
    const QString kind_name = kind == 0   ? QCoreApplication::translate(context, "变电")
                              : kind == 1 ? QCoreApplication::translate(context, "输电")
                                          : QCoreApplication::translate(context, "配电");
    return stamp + QCoreApplication::translate(context, "诊断规则-") + kind_name + QStringLiteral(".zip");
}

}  // namespace

// A package being written: a zip in a temporary file beside its final name,
// renamed only when every entry and the central directory are written.
class ThreadDetectRuleManage::PackageWriter {
public:
    explicit PackageWriter(const QString& path) : m_file(path), m_zip(&m_file)
    {
        m_zip.setAutoClose(false);
        m_zip.setUtf8Enabled(true);
        // Held while written: a sweep never takes a package being written.
        // One that took the new file before its lock leaves it unnamed (or
        // still holds it); a new file is made then.
        for (int attempt = 0; attempt < kOpenAttempts && !m_ok; ++attempt) {
            if (!m_file.open(QIODevice::WriteOnly)) {
                break;
            }
            struct stat held;
            m_ok = rule_exchange_leftovers::hold_partial_package(m_file.handle()) &&
                   ::fstat(m_file.handle(), &held) == 0 && held.st_nlink > 0;
            if (!m_ok) {
                m_file.close();
            }
        }
        // The lock outlives the file's closing before its rename.
        m_lock.fd = m_ok ? ::fcntl(m_file.handle(), F_DUPFD_CLOEXEC, 0) : -1;
        m_ok = m_ok && m_lock.fd >= 0;
        m_ok = m_ok && m_zip.open(QuaZip::mdCreate);
        if (!m_ok) {
            qCWarning(lc_db) << "cannot create the package" << path << m_file.errorString();
        }
    }

    bool is_ok() const { return m_ok; }
    const QString& target() const { return m_file.target(); }

    // Adds a file; a file that cannot be read is left out with a log line
    // (answering true), a failed write answers false.
    bool add_file(const QString& entry_name, const QString& path, bool& read_failed)
    {
        read_failed = false;
        QFile source;
        if (!open_input_file(source, path)) {
            qCWarning(lc_db) << "picture" << path << "cannot be read; left out of the package";
            read_failed = true;
            return true;
        }
        QuaZipFile entry(&m_zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(entry_name, path), nullptr, 0, Z_DEFLATED,
                        Z_DEFAULT_COMPRESSION, false, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)) {
            return fail(entry_name);
        }
        char buffer[4096];
        for (;;) {
            const qint64 got = source.read(buffer, sizeof buffer);
            if (got < 0) {
                qCWarning(lc_db) << "reading" << path << "failed:" << source.errorString();
                entry.close();
                return fail(entry_name);
            }
            if (got == 0) {
                break;
            }
            if (entry.write(buffer, got) != got) {
                entry.close();
                return fail(entry_name);
            }
        }
        entry.close();
        if (entry.getZipError() != ZIP_OK) {
            return fail(entry_name);
        }
        ++m_entries;
        return true;
    }

    // Writes the central directory and renames the package into place.
    bool commit()
    {
        if (!m_ok) {
            return false;
        }
        m_zip.close();
        QString error;
        m_ok = m_zip.getZipError() == ZIP_OK;
        if (!m_ok) {
            error = QStringLiteral("zip error %1").arg(m_zip.getZipError());
            m_file.cancelWriting();
        } else {
            m_ok = vy::commit_save_file(m_file, &error);
        }
        // The package in place must read back whole: a package that cannot
        // be imported is removed rather than reported as exported.
        if (m_ok && !reads_back(m_file.target(), m_entries)) {
            error = QStringLiteral("the written package does not read back");
            QFile::remove(m_file.target());
            m_ok = false;
        }
        if (!m_ok) {
            qCWarning(lc_db) << "cannot complete the package" << m_file.target() << error;
        }
        return m_ok;
    }

private:
    static constexpr int kOpenAttempts = 32;

    // Reads every entry of the package at `path` through its central
    // directory, checking each entry's checksum.
    static bool reads_back(const QString& path, int entries)
    {
        QuaZip zip(path);
        if (!zip.open(QuaZip::mdUnzip) || zip.getEntriesCount() != entries) {
            return false;
        }
        char buffer[4096];
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFile entry(&zip);
            if (!entry.open(QIODevice::ReadOnly)) {
                return false;
            }
            qint64 got = 0;
            while ((got = entry.read(buffer, sizeof buffer)) > 0) {
            }
            entry.close();
            if (got < 0 || entry.getZipError() != UNZ_OK) {
                return false;
            }
        }
        return zip.getZipError() == UNZ_OK;
    }

    bool fail(const QString& entry_name)
    {
        qCWarning(lc_db) << "cannot write the entry" << entry_name << "of" << m_file.target()
                         << m_zip.getZipError();
        m_ok = false;
        return false;
    }

    // A second descriptor of the package's file, holding its lock until
    // the file is renamed or discarded.
    struct Lock {
        int fd = -1;
        ~Lock()
        {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    };

    Lock m_lock;
    vy::SaveFile m_file;  // discarded unless committed
    QuaZip m_zip;
    int m_entries = 0;
    bool m_ok = false;
};

int ThreadDetectRuleManage::run_export(const QString& folder, bool station, bool transmission, bool distribution)
{
    QStringList kinds;
    if (station) {
        kinds << QStringLiteral("0");
    }
    if (transmission) {
        kinds << QStringLiteral("1");
    }
    if (distribution) {
        kinds << QStringLiteral("2");
    }
    tell(&DetectRuleImportExport::sig_export_detect_rules_info, tr("连接数据库"));
    if (kinds.isEmpty()) {
        qCDebug(lc_db) << "slot_export_detect_rules: no substation type chosen";
        return end_export(Status::RES_SQL_ERR);
    }

    std::vector<ExportRow> rows;
    {
        PooledConnection holder;
        QSqlDatabase* db = holder.open_connection();
        if (db == nullptr) {
            qCDebug(lc_db) << "slot_export_detect_rules a";
            return end_export(Status::RES_SQL_ERR);
        }
        // The kinds are our own digits, not outside text.
        QSqlQuery query(*db);
        const QString sql = QString::fromLatin1(kExportQuery).arg(kinds.join(QLatin1Char(',')));
        if (!query.exec(sql)) {
            qCDebug(lc_db) << "slot_export_detect_rules b" << query.lastError().text() << "sql:" << sql;
            return end_export(Status::RES_SQL_ERR);
        }
        tell(&DetectRuleImportExport::sig_export_detect_rules_info, tr("获取数据"));
        while (query.next()) {
            ExportRow row;
            row.id = query.value(0).toLongLong();
            row.kind = query.value(1).toInt();
            for (int i = 0; i < 13; ++i) {
                row.texts[i] = query.value(2 + i).toString();
            }
            // The level goes out by its id: names stored in an interface
            // language would not read back.
            row.texts[kDegree] = DataSql::stored_degree_name(query.value(15).toInt(), row.texts[kDegree]);
            rows.push_back(row);
        }
    }
    if (rows.empty()) {
        return end_export(Status::RES_DATA_EMPTY);
    }
    // The packages hold the pictures about as large as they are (pictures
    // do not compress) and a sheet row per rule: refused before the first
    // is written when they do not fit.
    constexpr qint64 kSheetBytesPerRule = 4096;
    qint64 needed = 0;
    for (const ExportRow& row : rows) {
        needed += kSheetBytesPerRule;
        if (!row.texts[kImage].isEmpty()) {
            needed += QFileInfo(row.texts[kImage]).size();
        }
    }
    if (!fits_on_disk(folder, needed)) {
        return end_export(Status::RES_DISK_SPACE_ERR);
    }
    tell(&DetectRuleImportExport::sig_export_detect_rules_init, static_cast<int>(rows.size()));

    // The partial packages of exports killed midway: each had its own
    // time-stamped name, which no later export writes again.
    rule_exchange_leftovers::remove_partial_packages(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString sheet_entry = stamp + QStringLiteral("DetectRules.xls");
    const QString picture_dir = DataSql::instance()->rule_image_dir();
    vy::StagingDir scratch(QDir::tempPath(), QString::fromLatin1(rule_exchange_leftovers::kExportSheet));
    if (!scratch.isValid()) {
        qCWarning(lc_db) << "no temporary folder for the rule sheet";
        return end_export(Status::RES_EXCEL_ERR);
    }
    const QString sheet_path = scratch.filePath(sheet_entry);

    std::unique_ptr<CEexcel> excel;
    std::unique_ptr<PackageWriter> package;
    int current_kind = -1;
    int sheet_row = 2;
    QJsonArray formulas;
    const ExportRow* rule = nullptr;
    ExchangeCount count;

    // Writes the rule's picture and its sheet rows: one row, or more when
    // its conditions do not fit one cell, each row with the rule's texts and
    // the next conditions (an import adds the conditions of every row of a
    // rule). What no cell can hold is left out and named.
    auto flush = [&]() -> int {
        const QString name = rule_name(rule->texts[kDevType], rule->texts[kVoltage], rule->texts[kPart],
                                       rule->texts[kShape]);
        for (int i = kDevType; i <= kJudgement; ++i) {
            if (rule->texts[i].size() > XlsWriter::kMaxTextLength) {
                qCWarning(lc_db) << "rule" << name << "not exported: a text of" << rule->texts[i].size()
                                 << "characters";
                tell(&DetectRuleImportExport::sig_export_detect_rules_info,
                     tr("规则“%1”未导出：它的一项内容有 %2 个字符，超过表格单元格能容纳的 %3 个。")
                         .arg(name)
                         .arg(rule->texts[i].size())
                         .arg(XlsWriter::kMaxTextLength));
                ++count.rules_out;
                count.conditions_out += formulas.size();
                return Status::RES_SUCCESS;
            }
        }
        QList<QJsonArray> cells;
        for (const QJsonValue& formula : rule_sheet_cells::split(formulas, XlsWriter::kMaxTextLength, cells)) {
            const QString text = formula.toObject().value(QStringLiteral("detect_formula")).toString();
            qCWarning(lc_db) << "condition of rule" << name << "not exported: longer than a cell";
            tell(&DetectRuleImportExport::sig_export_detect_rules_info,
                 tr("规则“%1”的条件“%2”未导出：它超过表格单元格能容纳的 %3 个字符。")
                     .arg(name, text.left(80) + (text.size() > 80 ? QStringLiteral("…") : QString()))
                     .arg(XlsWriter::kMaxTextLength));
            ++count.conditions_out;
        }
        QString entry;
        const QString stored = rule->texts[kImage];
        if (!stored.isEmpty()) {
            entry = RulePackagePath::picture_entry_name(stored, current_kind, picture_dir);
            bool read_failed = false;
            if (entry.isEmpty()) {
                qCWarning(lc_db) << "picture" << stored << "has no name that a package can hold; left out";
            } else if (!package->add_file(entry, stored, read_failed)) {
                return Status::RES_ZIP_CREAT_ERR;
            } else if (read_failed) {
                // The sheet names only pictures the package holds.
                entry.clear();
            }
        }
        for (QJsonArray& cell : cells) {
            int kind = current_kind;
            QString texts[7] = {rule->texts[kDevType], rule->texts[kVoltage], rule->texts[kPart],
                                rule->texts[kShape],   rule->texts[kAnas],    entry,
                                rule->texts[kJudgement]};
            if (!thread_export_detect_rules_insert_item(sheet_row, *excel, kind, texts[0], texts[1], texts[2],
                                                        texts[3], texts[4], texts[5], texts[6], cell)) {
                return Status::RES_EXCEL_ERR;
            }
            ++sheet_row;
            count.conditions_in += cell.size();
        }
        count.rules.insert(QString::number(rule->id));
        return Status::RES_SUCCESS;
    };
    // Saves the sheet into the package and completes the package.
    auto finish_package = [&]() -> int {
        if (!excel->save_as(sheet_path)) {
            return Status::RES_EXCEL_ERR;
        }
        excel->release();
        bool read_failed = false;
        const bool added = package->add_file(sheet_entry, sheet_path, read_failed);
        QFile::remove(sheet_path);
        if (!added || read_failed || !package->commit()) {
            return Status::RES_ZIP_CREAT_ERR;
        }
        package.reset();
        return Status::RES_SUCCESS;
    };

    // A package that cannot be written ends the export with the reason
    // its place refuses it, when one is known.
    auto end_with = [&](int status) {
        if (status == Status::RES_ZIP_CREAT_ERR && package) {
            const QString reason = shown_text::save_refusal(package->target());
            if (!reason.isEmpty()) tell(&DetectRuleImportExport::sig_export_detect_rules_info, system_reason::worded(reason));
        }
        return end_export(status);
    };

    tell(&DetectRuleImportExport::sig_export_detect_rules_info, tr("开始导出数据"));
    int counter = 1;
    JobProgress progress(static_cast<qint64>(rows.size()));
    for (const ExportRow& row : rows) {
        if (stopping()) {
            qCInfo(lc_db) << "rule export stopped after" << counter - 1 << "of" << rows.size() << "rows";
            tell(&DetectRuleImportExport::sig_export_detect_rules_info,
                 tr("已停止：已处理 %1 / %2 行，未完成的规则包未保存。").arg(counter - 1).arg(rows.size()));
            return end_export(Status::RES_EXIT_SUCESS);
        }
        if (rule == nullptr || row.id != rule->id) {
            if (rule != nullptr) {
                const int status = flush();
                if (status != Status::RES_SUCCESS) {
                    return end_with(status);
                }
            }
            formulas = QJsonArray();
            rule = &row;
        }
        if (row.kind != current_kind) {
            if (package) {
                const int status = finish_package();
                if (status != Status::RES_SUCCESS) {
                    return end_with(status);
                }
            }
            excel = std::make_unique<CEexcel>();
            if (!excel->create_workbook()) {
                return end_export(Status::RES_EXCEL_ERR);
            }
            excel->select_sheet(1);
            if (!thread_export_detect_rules_init_excel(*excel)) {
                return end_export(Status::RES_EXCEL_ERR);
            }
            sheet_row = 2;
            const QString name = package_name(stamp, row.kind);
            tell(&DetectRuleImportExport::sig_export_detect_rules_info, tr("创建压缩包：%1").arg(name));
            package = std::make_unique<PackageWriter>(QDir(folder).filePath(name));
            if (!package->is_ok()) {
                return end_with(Status::RES_ZIP_CREAT_ERR);
            }
            current_kind = row.kind;
        }
        if (!row.texts[kDegree].isEmpty()) {
            formulas.append(rule_sheet_cells::condition(row.texts[kDegree], row.texts[kFormula],
                                                        row.texts[kFormulaDes], row.texts[kResult],
                                                        row.texts[kThermal], row.texts[kHanding]));
        }
        if (progress.passes(counter)) {
            tell(&DetectRuleImportExport::sig_export_detect_rules_progress, counter);
        }
        ++counter;
    }
    int status = flush();
    if (status == Status::RES_SUCCESS) {
        status = finish_package();
    }
    if (status == Status::RES_SUCCESS) {
        tell(&DetectRuleImportExport::sig_export_detect_rules_info,
             count.worded(tr("导出规则 %1 条，未导出 %2 条；导出条件 %3 条，未导出 %4 条。")));
    }
    return end_with(status);
}
