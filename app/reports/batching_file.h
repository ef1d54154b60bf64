// The QML item behind the report and batch-analysis windows: forwards each
// job to the batch worker (made at the first request, on a thread of its
// own) and relays the worker's progress to the QML, paced: the newest
// progress and the log lines since the last relay, a few times a second,
// so that a run of any length leaves the window free to take a click. The
// main window holds one; both windows share it.
#pragma once

#include <QJsonArray>
#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <memory>

class JobFeed;
class ThreadPrintReport;

class BatchingFile : public QQuickItem {
    Q_OBJECT

public:
    explicit BatchingFile(QQuickItem* parent = nullptr);
    // A running job stops at its next picture; the worker's thread is
    // joined off the GUI thread.
    ~BatchingFile() override;

    // Always 0. The pictures are records {"strPicPath", "strPicName"}; the
    // path may be a file: URL.
    Q_INVOKABLE int start_report(QString str_file_path, const QJsonArray& arr_info);
    // Stops the running print job and those queued before; a batch
    // analysis goes on. 0, or -1 when no job was ever started.
    Q_INVOKABLE int stop_report();
    // Always 0. Files are local paths or file: URLs, made local paths on
    // the worker; analyses {"ana_alias", "ana_str"}.
    Q_INVOKABLE int start_batch_ana(const QStringList& files, const QJsonArray& arr_anas);
    // The same for batch analyses; a print job goes on.
    Q_INVOKABLE int stop_batch_ana();
    // Opens the last report in the desktop's program for it (nothing before
    // any report); sig_report_not_opened when no program does.
    Q_INVOKABLE void open_report();

    QString report_path() const { return m_report_path; }

signals:
    // The report was written but no program opened it; where: its path.
    void sig_report_not_opened(const QString& where);
    void sig_print_report(const QString& str_file_path, const QJsonArray& arr_info);
    void sig_report_init(int n_total);
    void sig_report_progress(int n_pos);
    // The lines the job told since the last relay, oldest first.
    void sig_report_lines(const QStringList& lines);
    void sig_report_end(int n_status);
    void sig_batch_anas_init(int n_total);
    void sig_batch_anas_progress(int n_pos);
    void sig_batch_anas_lines(const QStringList& lines);
    void sig_batch_anas_end(int n_status);

private:
    ThreadPrintReport* worker();

    std::unique_ptr<ThreadPrintReport> m_worker;
    JobFeed* m_report_feed = nullptr;
    JobFeed* m_batch_anas_feed = nullptr;
    QString m_report_path;
};
