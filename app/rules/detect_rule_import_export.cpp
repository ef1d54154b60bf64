/*
 * Links a QML item to one worker that runs rule exports and imports. The worker is made on the
 * first start, connected to the item's two request signals and given the package limits set last.
 * Each start tells the worker a job of its kind is queued and then emits the request. Each stop
 * asks the worker to stop only its own kind. Two feeds, one per kind, take the raw signals the
 * item emits on the worker's thread and give them back as the paced signals the windows use.
 */
#include "rules/detect_rule_import_export.h"

#include "rules/thread_detect_rule_manage.h"
#include "shell/job_feed.h"
#include "sources/device_teardowns.h"
#include "sources/target_gate.h"

// The limits start at the worker's own defaults, so a worker made before any set_package_limits
// call gets those.
DetectRuleImportExport::DetectRuleImportExport(QQuickItem* parent)
    : QQuickItem(parent),
      m_gate(std::make_shared<TargetGate<DetectRuleImportExport>>(this)),
      m_entry_limit(ThreadDetectRuleManage::kEntryLimit),
      m_total_limit(ThreadDetectRuleManage::kTotalLimit)
{
    using Self = DetectRuleImportExport;
    m_export_feed = new JobFeed(this);
    // The export feed listens only to the four export signals and the import feed only to the
    // import ones, so the lines and progress of the two kinds never mix.
    m_export_feed->listen(this, &Self::sig_export_detect_rules_init, &Self::sig_export_detect_rules_progress,
                          &Self::sig_export_detect_rules_info, &Self::sig_export_detect_rules_end);
    m_export_feed->relay_to(this, &Self::sig_export_shown_init, &Self::sig_export_shown_progress,
                            &Self::sig_export_shown_lines, &Self::sig_export_shown_end);
    m_import_feed = new JobFeed(this);
    m_import_feed->listen(this, &Self::sig_import_detect_rules_init, &Self::sig_import_detect_rules_progress,
                          &Self::sig_import_detect_rules_info, &Self::sig_import_detect_rules_end);
    m_import_feed->relay_to(this, &Self::sig_import_shown_init, &Self::sig_import_shown_progress,
                            &Self::sig_import_shown_lines, &Self::sig_import_shown_end);
}

DetectRuleImportExport::~DetectRuleImportExport()
{
    // Nothing of the worker reaches this item from now on. The running job
    // stops at its next row and the worker's thread is joined off this
    // thread; the program's exit waits for it, as it may be writing rules
    // and their pictures.
    m_gate->close();
    if (m_worker == nullptr) {
        return;
    }
    // The member is cleared before the stop is asked, so nothing on this item uses the worker once
    // it is handed over for deletion.
    ThreadDetectRuleManage* worker = m_worker;
    m_worker = nullptr;
    worker->request_stop_all();
    // The lambda owns the worker from here; its deletion is left to the teardown hand-over and is
    // not done on this thread.
    device_teardowns::hand_over_file([worker] { delete worker; });
}

bool DetectRuleImportExport::ensure_worker()
{
    if (m_worker != nullptr) {
        return true;
    }
    // The worker is made on first use and given the limits stored last, even when
    // set_package_limits ran before any worker existed.
    m_worker = new ThreadDetectRuleManage(m_gate);
    m_worker->set_limits(m_entry_limit, m_total_limit);
    // The request signals carry the job's arguments to the worker's slots; they are connected only
    // once, here, so a second start does not run a job twice.
    connect(this, &DetectRuleImportExport::sig_export_detect_rules, m_worker,
            &ThreadDetectRuleManage::slot_export_detect_rules);
    connect(this, &DetectRuleImportExport::sig_import_detect_rules, m_worker,
            &ThreadDetectRuleManage::slot_import_detect_rules);
    return true;
}

int DetectRuleImportExport::start_export_detect_rules(const QString& str_file_path, bool b_export_station,
                                                      bool b_export_translation, bool b_export_distribution)
{
    if (ensure_worker()) {
        // The worker is told of the job before the request is emitted, so a stop asked in the
        // meantime also covers this queued job.
        m_worker->job_queued(ThreadDetectRuleManage::kExportJob);
        emit sig_export_detect_rules(str_file_path, b_export_station, b_export_translation, b_export_distribution);
    }
    // The answer is always 0; how the job went comes only through the end signal.
    return 0;
}

int DetectRuleImportExport::start_import_detect_rules(const QString& str_zip_path)
{
    if (ensure_worker()) {
        m_worker->job_queued(ThreadDetectRuleManage::kImportJob);
        emit sig_import_detect_rules(str_zip_path);
    }
    return 0;
}

int DetectRuleImportExport::stop_export_detect_rules()
{
    if (m_worker == nullptr) {
        return -1;
    }
    m_worker->request_stop(ThreadDetectRuleManage::kExportJob);
    return 0;
}

int DetectRuleImportExport::stop_import_detect_rules()
{
    if (m_worker == nullptr) {
        return -1;
    }
    m_worker->request_stop(ThreadDetectRuleManage::kImportJob);
    return 0;
}

void DetectRuleImportExport::set_package_limits(qint64 entry_bytes, qint64 total_bytes)
{
    m_entry_limit = entry_bytes;
    m_total_limit = total_bytes;
    // Before any worker exists the values are only kept, for ensure_worker to pass on.
    if (m_worker != nullptr) {
        m_worker->set_limits(entry_bytes, total_bytes);
    }
}
