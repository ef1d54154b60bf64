#include "reports/batching_file.h"

#include "reports/batch_report_settings.h"
#include "reports/thread_print_report.h"
#include "shell/desktop_open.h"
#include "shell/job_feed.h"
#include "shell/qml_path.h"
#include "sources/device_teardowns.h"

#include <QFileInfo>

BatchingFile::BatchingFile(QQuickItem* parent)
    : QQuickItem(parent), m_report_feed(new JobFeed(this)), m_batch_anas_feed(new JobFeed(this))
{
    m_report_feed->relay_to(this, &BatchingFile::sig_report_init, &BatchingFile::sig_report_progress,
                            &BatchingFile::sig_report_lines, &BatchingFile::sig_report_end);
    m_batch_anas_feed->relay_to(this, &BatchingFile::sig_batch_anas_init, &BatchingFile::sig_batch_anas_progress,
                                &BatchingFile::sig_batch_anas_lines, &BatchingFile::sig_batch_anas_end);
}

BatchingFile::~BatchingFile()
{
    if (!m_worker) return;
    // A running job stops at its next picture and its thread is joined off
    // this thread; the program's exit waits for it, as it may be writing
    // the report.
    ThreadPrintReport* worker = m_worker.release();
    worker->disconnect();
    worker->request_stop();
    device_teardowns::hand_over_file([worker] { delete worker; });
}

ThreadPrintReport* BatchingFile::worker()
{
    if (m_worker) return m_worker.get();
    m_worker = std::make_unique<ThreadPrintReport>();
    ThreadPrintReport* w = m_worker.get();
    // Told on the worker's thread into the feeds, which hold what a
    // worker tells after this item is gone.
    m_report_feed->listen(w, &ThreadPrintReport::sig_report_init, &ThreadPrintReport::sig_report_progress,
                          &ThreadPrintReport::sig_report_info, &ThreadPrintReport::sig_report_end);
    m_batch_anas_feed->listen(w, &ThreadPrintReport::sig_batch_anas_init, &ThreadPrintReport::sig_batch_anas_progress,
                              &ThreadPrintReport::sig_batch_anas_info, &ThreadPrintReport::sig_batch_anas_end);
    return w;
}

int BatchingFile::start_report(QString str_file_path, const QJsonArray& arr_info)
{
    ThreadPrintReport* w = worker();
    str_file_path = local_path_from_qml(str_file_path);
    m_report_path = str_file_path;
    // Everything the job needs of the configuration and the screen is
    // taken here, on the GUI thread.
    const BatchReportSettings settings = BatchReportSettings::from_config();
    emit sig_print_report(str_file_path, arr_info);
    w->queue_print_report(str_file_path, arr_info, settings);
    return 0;
}

int BatchingFile::stop_report()
{
    if (!m_worker) return -1;
    m_worker->request_stop_report();
    return 0;
}

int BatchingFile::start_batch_ana(const QStringList& files, const QJsonArray& arr_anas)
{
    // Handed over as they came: thousands of files cost the GUI thread no
    // loop of its own.
    worker()->queue_batch_anas(files, arr_anas);
    return 0;
}

int BatchingFile::stop_batch_ana()
{
    if (!m_worker) return -1;
    m_worker->request_stop_batch_anas();
    return 0;
}

void BatchingFile::open_report()
{
    open_with_desktop(m_report_path, this, [this](const QString& where) { emit sig_report_not_opened(where); });
}
