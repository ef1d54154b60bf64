/*
 * Runs rule export and import jobs on a thread that the object owns and moves itself onto. Each
 * slot registers its job kind with m_stops, turns the QML path into a local one and hands over to
 * run_export or run_import. Each job ends through end_export or end_import, which emit the owner's
 * end signal through tell and map the status to the slot's result. The sheet helpers fill a
 * CEexcel one cell at a time. extract_current_file copies one zip entry into a staging file under
 * a byte cap, checking for stops as it goes.
 */
#include "rules/thread_detect_rule_manage.h"

#include "rules/ce_excel.h"
#include "rules/detect_rule_import_export.h"
#include "rules/rules_log.h"
#include "save_file.h"
#include "shell/qml_path.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

const char* const kTitles[10] = {"版本", "适用专业", "设备类型", "电压等级", "部位角度",
                                 "设备形状", "分析字符串", "图片", "诊断判据", "诊断公式内容"};

}  // namespace

ThreadDetectRuleManage::ThreadDetectRuleManage(std::shared_ptr<OwnerGate> owner) : m_owner(std::move(owner))
{
    m_thread.setObjectName(QStringLiteral("rule exchange"));
    // The object moves before the thread starts, so every queued slot call runs on m_thread from
    // then on.
    moveToThread(&m_thread);
    m_thread.start();
}

ThreadDetectRuleManage::~ThreadDetectRuleManage()
{
    // The flag is set before quit, because quit only ends the event loop once the running slot
    // returns, and a long copy sees m_exit between chunks.
    m_exit = true;
    m_thread.quit();
    m_thread.wait();
}

void ThreadDetectRuleManage::set_limits(qint64 entry_bytes, qint64 total_bytes)
{
    // Both limits are atomics, so any thread may change them; jobs see the values they read
    // afterwards.
    m_entry_limit = entry_bytes;
    m_total_limit = total_bytes;
}

int ThreadDetectRuleManage::end_export(int status)
{
    tell(&DetectRuleImportExport::sig_export_detect_rules_end, status);
    // For example, RES_SUCCESS gives 0, RES_EXIT_SUCESS gives 1, and any other status gives -1,
    // after the signal has already carried the raw status.
    return status == DetectRuleImportExport::RES_SUCCESS ? 0 : status == DetectRuleImportExport::RES_EXIT_SUCESS ? 1
                                                                                                               : -1;
}

int ThreadDetectRuleManage::end_import(int status)
{
    tell(&DetectRuleImportExport::sig_import_detect_rules_end, status);
    return status == DetectRuleImportExport::RES_SUCCESS ? 0 : status == DetectRuleImportExport::RES_EXIT_SUCESS ? 1
                                                                                                               : -1;
}

int ThreadDetectRuleManage::slot_export_detect_rules(const QString& str_file_path, bool b_export_station,
                                                     bool b_export_translation, bool b_export_distribution)
{
    // The job is registered before any work starts, so that stopping() reflects stops aimed at
    // this kind.
    m_stops.start(kExportJob);
    return run_export(local_path_from_qml(str_file_path), b_export_station, b_export_translation,
                      b_export_distribution);
}

int ThreadDetectRuleManage::slot_import_detect_rules(const QString& str_zip_path)
{
    m_stops.start(kImportJob);
    return run_import(local_path_from_qml(str_zip_path));
}

QString ThreadDetectRuleManage::rule_name(const QString& dev_type, const QString& voltage, const QString& part,
                                          const QString& shape)
{
    // For example, "Switch", "110kV", "Top" and "Round" give "Switch / 110kV / Top / Round"; empty
    // parts keep their separators.
    return QStringList{dev_type, voltage, part, shape}.join(QStringLiteral(" / "));
}

QString ThreadDetectRuleManage::ExchangeCount::worded(const QString& format) const
{
    qCInfo(lc_db) << "rules in" << rules.size() << "not" << rules_out << "conditions in" << conditions_in << "not"
                  << conditions_out;
    // Each arg() fills the lowest-numbered marker left, so the format needs %1 to %4 in this
    // order. Rules are counted as distinct keys, so a duplicate counts once.
    return format.arg(rules.size()).arg(rules_out).arg(conditions_in).arg(conditions_out);
}

bool ThreadDetectRuleManage::thread_export_detect_rules_init_excel(CEexcel& exc)
{
    // The titles go into row 1, columns 1 to 10. The first failed cell stops the loop, and the
    // cells already written stay.
    for (int c = 0; c < 10; ++c) {
        if (!exc.set_cell_text(1, c + 1, QString::fromUtf8(kTitles[c]))) {
            return false;
        }
    }
    return true;
}

bool ThreadDetectRuleManage::thread_export_detect_rules_insert_item(
    int n_row, CEexcel& exc, int& n_sub_type, QString& str_dev_type, QString& str_dev_vol, QString& str_dev_part,
    QString& str_shape, QString& str_anas, QString& str_image_path, QString& str_des_of_judgement,
    QJsonArray& json_arr)
{
    // An empty array leaves the cell empty rather than holding "[]"; any other array is written as
    // compact JSON on one line.
    const QString formulas =
        json_arr.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(json_arr).toJson(QJsonDocument::Compact));
    // The order matches kTitles: the version column is always "0", and the second column holds the
    // sub type number.
    const QString cells[10] = {QStringLiteral("0"), QString::number(n_sub_type), str_dev_type, str_dev_vol,
                               str_dev_part,        str_shape,                   str_anas,     str_image_path,
                               str_des_of_judgement, formulas};
    for (int c = 0; c < 10; ++c) {
        if (!exc.set_cell_text(n_row, c + 1, cells[c])) {
            return false;
        }
    }
    return true;
}

bool ThreadDetectRuleManage::extract_current_file(QuaZip* zip, const QString& target, qint64 limit, bool stoppable)
{
    // Reads whatever entry the zip has as current, so the caller must select it first.
    QuaZipFile entry(zip);
    if (!entry.open(QIODevice::ReadOnly)) {
        qCWarning(lc_db) << "cannot open the package entry" << zip->getCurrentFileName() << entry.getZipError();
        return false;
    }
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lc_db) << "cannot make the folder" << folder;
        return false;
    }
    // The target lies in the job's own staging folder, which goes as a whole
    // when the job fails: a plain file, no temporary name beside it and no
    // flush of its own (the job syncs what it staged once, before it moves
    // it in). A failure leaves no file.
    QFile out(target);
    // Closes and deletes the partial file, so that every failure after the open leaves no file at
    // target.
    auto refuse = [&out] {
        out.close();
        out.remove();
        return false;
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lc_db) << "cannot write" << target << out.errorString();
        return false;
    }
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        // A stoppable copy also honours job stops; any other copy ends only on program exit. The
        // check runs before each chunk.
        if (stoppable ? stopping() : m_exit.load()) {
            return refuse();
        }
        const qint64 got = entry.read(buffer.data(), buffer.size());
        if (got < 0) {
            qCWarning(lc_db) << "damaged package entry" << zip->getCurrentFileName();
            return refuse();
        }
        if (got == 0) {
            break;
        }
        // The cap applies to the unpacked bytes actually read, not to the size the header claims.
        // It is checked before writing, so the file never holds more than limit bytes.
        total += got;
        if (total > limit) {
            qCWarning(lc_db) << "package entry" << zip->getCurrentFileName() << "is longer than" << limit << "bytes";
            return refuse();
        }
        if (out.write(buffer.constData(), got) != got) {
            qCWarning(lc_db) << "cannot write" << target << out.errorString();
            return refuse();
        }
    }
    entry.close();
    // The checksum is compared when a whole entry has been read.
    if (entry.getZipError() != UNZ_OK) {
        qCWarning(lc_db) << "damaged package entry" << zip->getCurrentFileName() << entry.getZipError();
        return refuse();
    }
    // Pushes Qt's buffer to the system, so that a full disk shows up here rather than being lost
    // in close.
    if (!out.flush()) {
        qCWarning(lc_db) << "cannot write" << target << out.errorString();
        return refuse();
    }
    out.close();
    return true;
}
