// Print jobs of the tests: the worker's signals collected on the test
// thread, the settings of a job and a job run the way the program runs it.
#pragma once

#include "reports/batch_report_settings.h"
#include "reports/thread_print_report.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QList>
#include <QStringList>
#include <QtTest>

namespace {

// Receives the worker's signals on the test thread.
class Collector : public QObject {
public:
    explicit Collector(ThreadPrintReport& worker)
    {
        connect(&worker, &ThreadPrintReport::sig_report_progress, this, [this](int n) { progress << n; },
                Qt::QueuedConnection);
        connect(&worker, &ThreadPrintReport::sig_report_info, this, [this](const QString& s) { info << s; },
                Qt::QueuedConnection);
        connect(&worker, &ThreadPrintReport::sig_report_end, this, [this](int n) { status = n; },
                Qt::QueuedConnection);
    }
    QList<int> progress;
    QStringList info;
    int status = -1;
};

inline BatchReportSettings settings_for(const QString& custom = QString())
{
    BatchReportSettings settings;
    const QString dot = QCoreApplication::applicationDirPath() + "/DefaultDotEn.dot";
    settings.template_selected = custom.isEmpty() ? 0 : 1;
    settings.template_path = custom.isEmpty() ? dot : custom;
    settings.template_path_vi = custom.isEmpty() ? QCoreApplication::applicationDirPath() + "/DefaultDotEnVI.dot" : custom;
    settings.chinese = false;
    settings.page_size = QSize(700, 1000);
    settings.logo_folder = QDir::tempPath();
    return settings;
}

// Runs a print job the way the program does: queued onto the worker's thread.
int print(ThreadPrintReport& worker, Collector& collector, const QString& out, const QJsonArray& records,
          const BatchReportSettings& settings)
{
    QMetaObject::invokeMethod(
        &worker, [&worker, out, records, settings] { worker.slot_print_report(out, records, settings); },
        Qt::QueuedConnection);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(collector.status >= 0, 120000); }();
    return collector.status;
}

}  // namespace
