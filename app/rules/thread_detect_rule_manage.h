// The worker of the rule exchange: exports rules into packages (a zip per
// substation type with the rule pictures and the rule sheet) and imports such
// packages, on a thread of its own. Packages are outside input: entry names,
// sizes and sheet cells are checked before anything is written.
#pragma once

#include "rules/detect_rule_import_export.h"
#include "shell/job_stops.h"
#include "sources/target_gate.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <utility>

class CEexcel;
class FormulaCheck;
class QuaZip;

class ThreadDetectRuleManage : public QObject {
    Q_OBJECT
public:
    // Default caps of one extracted entry and of a whole package.
    static constexpr qint64 kEntryLimit = 256ll << 20;
    static constexpr qint64 kTotalLimit = 4ll << 30;

    // The item the worker tells of its jobs, while it is there.
    using OwnerGate = TargetGate<DetectRuleImportExport>;

    // Starts the thread and moves the worker onto it.
    explicit ThreadDetectRuleManage(std::shared_ptr<OwnerGate> owner);
    // Sets the exit flag and joins the thread; the running job ends at its
    // next row with the stopped status.
    ~ThreadDetectRuleManage() override;

    enum JobKind { kExportJob, kImportJob, kJobKinds };

    // Any thread, as a job of kind is queued for the worker.
    void job_queued(JobKind kind) { m_stops.queued(kind); }
    // Any thread: the running job of kind stops before its next row, and a
    // job of kind queued before the stop ends stopped as it starts; a job
    // of the other kind goes on.
    void request_stop(JobKind kind) { m_stops.stop(kind); }
    // Both kinds.
    void request_stop_all() { m_stops.stop_all(); }
    void set_limits(qint64 entry_bytes, qint64 total_bytes);

public slots:
    int slot_export_detect_rules(const QString& str_file_path, bool b_export_station, bool b_export_translation,
                                 bool b_export_distribution);
    int slot_import_detect_rules(const QString& str_zip_path);

public:
    // A rule as the job's messages name it.
    static QString rule_name(const QString& dev_type, const QString& voltage, const QString& part,
                             const QString& shape);

    // Sheet rows of the export: the title row, and one rule at row n_row.
    // False when a text does not fit a cell.
    bool thread_export_detect_rules_init_excel(CEexcel& exc);
    bool thread_export_detect_rules_insert_item(int n_row, CEexcel& exc, int& n_sub_type, QString& str_dev_type,
                                                QString& str_dev_vol, QString& str_dev_part, QString& str_shape,
                                                QString& str_anas, QString& str_image_path,
                                                QString& str_des_of_judgement, QJsonArray& json_arr);

private:
    struct ExportRow;
    struct ImportRow;
    class PackageWriter;
    // What a job moved and what it left out.
    struct ExchangeCount {
        QSet<QString> rules;  // rules in, by their five key cells
        int rules_out = 0;
        int conditions_in = 0;
        int conditions_out = 0;
        // The format with the four counts in order (rules in, out,
        // conditions in, out), also logged.
        QString worded(const QString& format) const;
    };

    // Reads the row's conditions cell into row.formulas: what cannot be
    // read is left out and named in the log with its reason.
    void read_conditions(ImportRow& row, const FormulaCheck& check, ExchangeCount& count);

    bool stopping() const { return m_stops.stopped() || m_exit; }
    // Emits the owner's signal, on the worker's thread, while the owner is
    // there.
    template <typename... Args, typename... Values>
    void tell(void (DetectRuleImportExport::*signal)(Args...), Values&&... values)
    {
        m_owner->call([&](DetectRuleImportExport* owner) { (owner->*signal)(std::forward<Values>(values)...); });
    }
    // Ends a job: the end signal and the slot's result.
    int end_export(int status);
    int end_import(int status);
    int run_export(const QString& folder, bool station, bool transmission, bool distribution);
    int run_import(const QString& zip_path);

    // Copies the zip's current entry into target, a file of the job's own
    // staging folder, at most limit bytes; false (and no file) when the entry
    // is longer, is damaged or the file cannot be written, and when the
    // program quits, or (stoppable) the job is stopped, while it copies.
    bool extract_current_file(QuaZip* zip, const QString& target, qint64 limit, bool stoppable = false);
    // Moves staged pictures (file, target) over their targets, keeping each
    // picture replaced as "old-<n>" in backup_folder. On failure every
    // picture moved is put back and false is answered; on success `undo`
    // holds what move_back() needs to take the move back.
    bool move_in(const QList<QPair<QString, QString>>& staged, const QString& backup_folder,
                 QList<QPair<QString, QString>>& undo);
    // Takes a move back, last picture first: each replaced picture over its
    // target again, a target that replaced nothing removed.
    static void move_back(const QList<QPair<QString, QString>>& undo);

    QThread m_thread;
    std::shared_ptr<OwnerGate> m_owner;
    std::atomic<bool> m_exit{false};
    KindJobStops<kJobKinds> m_stops;
    std::atomic<qint64> m_entry_limit{kEntryLimit};
    std::atomic<qint64> m_total_limit{kTotalLimit};
};

