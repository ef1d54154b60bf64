/*
 * Runs report printing on the worker's own thread: the constructor moves the object onto a new
 * QThread, and each queue_ call posts a copy of its arguments so that the matching slot_ runs
 * there, one job after another. slot_print_report first refuses a report that would overwrite a
 * source, a place that refuses it, or a disk without room, then chooses the layout writer or the
 * template writer by the template's kind. Both writers share run_pictures, which loads each
 * picture, fills its field values and hands them to the writer's lambda. run_pictures returns -1
 * when the loop went through, so any non-negative value is taken as the job's end status. One
 * picture container, held by PictureHandle, serves the whole job.
 */
#include "reports/thread_print_report.h"

#include "picfold.h"
#include "reports/batch_report_picture.h"
#include "reports/report_cut_note.h"
#include "reports/report_field_values.h"
#include "reports/report_log.h"
#include "reports/report_page_writer.h"
#include "reports/report_template.h"
#include "reports/word_print.h"
#include "shell/disk_space.h"
#include "shell/shown_text.h"
#include "shell/save_target.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QThread>

namespace {

// Releases the job's picture container whatever way the job ends.
struct PictureHandle {
    // Stays null when picfold_init gives no container; slot_print_report checks this before any
    // writer runs.
    void* handle = nullptr;
    PictureHandle() { picfold_init(handle); }
    ~PictureHandle() { picfold_uninit(handle); }
};

}  // namespace

// The thread has no parent; the destructor deletes it after joining it.
ThreadPrintReport::ThreadPrintReport() : m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("print report"));
    // Moving before the thread starts is what makes the queued calls of queue_print_report and
    // queue_batch_anas run on m_thread.
    moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
}

ThreadPrintReport::~ThreadPrintReport()
{
    // Set before quit, so a running job sees stopping() at its next picture and returns; only then
    // can the event loop end and wait() return.
    m_quitting = true;
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void ThreadPrintReport::queue_print_report(const QString& str_file_path, const QJsonArray& arr_info,
                                           const BatchReportSettings& settings)
{
    // The job is counted as queued before it is posted, so a stop requested while it waits can end
    // it as soon as it starts.
    m_stops.queued(kPrintJob);
    // The lambda captures its arguments by value, so the caller's copies may be gone by the time
    // it runs.
    QMetaObject::invokeMethod(
        this, [this, str_file_path, arr_info, settings] { slot_print_report(str_file_path, arr_info, settings); },
        Qt::QueuedConnection);
}

void ThreadPrintReport::queue_batch_anas(const QStringList& files, const QJsonArray& arr_anas)
{
    m_stops.queued(kBatchAnasJob);
    QMetaObject::invokeMethod(
        this, [this, files, arr_anas] { slot_batch_anas(files, arr_anas); }, Qt::QueuedConnection);
}

int ThreadPrintReport::slot_print_report(const QString& str_file_path, const QJsonArray& arr_info,
                                         const BatchReportSettings& settings)
{
    m_stops.start(kPrintJob);
    // Progress is in percent: 10 once the template or layout is read, then 10 to 90 across the
    // pictures, following run_pictures.
    emit sig_report_init(100);
    // Whatever the dialog returned, the report must not replace a picture
    // or a template it is printed from.
    QStringList sources{settings.template_path, settings.template_path_vi};
    for (const QJsonValue& value : arr_info) {
        const QString path = value.toObject().value("strPicPath").toString();
        // A picture's companion file is a source as well.
        sources << path << report_page::companion_of(path);
    }
    if (save_target::is_source(str_file_path, sources)) {
        qCWarning(lc_report) << "print report refused: it would replace a file it reads" << str_file_path;
        emit sig_report_info(save_target::refusal_message(str_file_path));
        emit sig_report_end(kSaveFailed);
        return 1;
    }
    // A place that refuses the report is told before the first page.
    if (!shown_text::save_refusal(str_file_path).isEmpty()) {
        emit sig_report_end(report_save_failed(str_file_path));
        return 1;
    }
    // The report holds at least every picture it prints and its template:
    // refused before the first page when that does not fit.
    qint64 needed = 0;
    // Empty paths are skipped: a missing second template or a picture without a companion adds
    // nothing.
    for (const QString& source : sources) {
        if (!source.isEmpty()) needed += QFileInfo(source).size();
    }
    if (!fits_on_disk(QFileInfo(str_file_path).absolutePath(), needed)) {
        emit sig_report_info(no_room_message(str_file_path));
        emit sig_report_end(kSaveFailed);
        return 1;
    }
    QString layout;
    // Only selections 1 to 3 look at the template's kind; any other selection leaves layout empty
    // and prints with the template writer.
    if (settings.template_selected >= 1 && settings.template_selected <= 3) {
        switch (report_template_kind(settings.template_path)) {
        case ReportTemplateKind::kLayout: layout = settings.template_path; break;
        case ReportTemplateKind::kWordTemplate: break;
        default:
            qCWarning(lc_report) << "print report: the custom template is neither a layout nor a template"
                                 << settings.template_path;
            emit sig_report_end(kTemplateWrong);
            return 1;
        }
    }
    PictureHandle picture;
    // A missing container ends the job with kNoPicture.
    int status = kNoPicture;
    if (picture.handle == nullptr) {
        qCWarning(lc_report) << "print report: no picture container";
    } else if (layout.isEmpty()) {
        status = print_with_template(picture.handle, str_file_path, arr_info, settings);
    } else {
        status = print_with_layout(picture.handle, str_file_path, arr_info, layout, settings);
    }
    emit sig_report_end(status);
    // The result goes out through sig_report_end; the return value is 0 once a writer has been
    // chosen and 1 on the early refusals.
    return 0;
}

QString ThreadPrintReport::unopened_line(const QString& path, const QString& name)
{
    // A file that still exists but would not load is reported as not infrared.
    if (!QFileInfo::exists(path)) return tr("File %1 no longer exists.").arg(name);
    return tr("File %1 non-infrared image!").arg(name);
}

int ThreadPrintReport::run_pictures(void* handle, const QJsonArray& arr_info, bool chinese, const WritePicture& write,
                                    int& written)
{
    written = 0;
    BatchReportPicture picture(handle);
    const int count = arr_info.size();
    // A picture that fails to load gets an info line and is skipped, but progress still moves on.
    for (int i = 0; i < count; ++i) {
        // Nothing is saved: a stopped report leaves no file behind.
        if (stopping()) return report_stopped(i, count);
        const QJsonObject record = arr_info.at(i).toObject();
        const QString name = shown_text::from_outside(record.value("strPicName").toString());
        const QString path = record.value("strPicPath").toString();
        if (!picture.open_file(path)) {
            qCWarning(lc_report) << "print report: cannot load" << path;
            emit sig_report_info(unopened_line(path, name));
        } else {
            ReportFieldValues values;
            report_field_values::fill_report_info(picture, values, chinese);
            int status = kPrinted;
            // write receives how many pictures have been written so far; returning false ends the
            // loop with the status it set.
            if (!write(written, values, path, report_page::companion_of(path), status)) return status;
            ++written;
            emit sig_report_info(tr("File %1 is printed.").arg(name));
        }
        // Integer percent: with 4 pictures, the first gives 10 + 80 * 1 / 4 = 30 and the last
        // gives 90.
        emit sig_report_progress(10 + 80 * (i + 1) / count);
    }
    // -1 even when no picture could be written; the callers check written.
    return -1;
}

int ThreadPrintReport::report_stopped(int done, int count)
{
    qCInfo(lc_report) << "print report stopped after" << done << "of" << count << "pictures";
    emit sig_report_info(tr("已停止：已处理 %1 / %2 张图片，报告未保存。").arg(done).arg(count));
    return kStopped;
}

void ThreadPrintReport::report_cut_values(int count)
{
    if (count > 0) emit sig_report_info(report_cut_note(count));
}

int ThreadPrintReport::report_save_failed(const QString& path)
{
    qCWarning(lc_report) << "print report: cannot save" << path << shown_text::save_refusal(path);
    emit sig_report_info(shown_text::save_failure(tr("Saving file %1 failed!").arg(path), path));
    return kSaveFailed;
}

int ThreadPrintReport::print_with_template(void* handle, const QString& path, const QJsonArray& arr_info,
                                           const BatchReportSettings& settings)
{
    WordPrint print;
    // Nothing else is opened when the word processor cannot start.
    if (!print.open_application()) return kWordFailed;
    // Each template is read once: the main one as it is when the job
    // starts, the one with the visible-light picture when a page first
    // needs it (an old binary one takes seconds to convert, which a job
    // without such pictures, and its Stop, never wait for). A template
    // changed or removed after its reading leaves the job's pages alike.
    print.read_template(settings.template_path);
    emit sig_report_progress(10);
    auto write = [&](int, const ReportFieldValues& values, const QString& picture, const QString& companion,
                     int& status) {
        // A picture with a companion uses the template with the visible-light picture; any other
        // uses the main one.
        const QString dot = companion.isEmpty() ? settings.template_path : settings.template_path_vi;
        // A template without a place for the picture still gets its texts.
        if (report_page::write_template(print, dot, values, picture, companion) ==
            report_page::TemplateResult::kTemplateFailed) {
            qCWarning(lc_report) << "print report: cannot open a document on" << dot;
            emit sig_report_info(tr("报告模板无法使用：%1").arg(QDir::toNativeSeparators(dot)));
            status = kTemplateFileFailed;
            return false;
        }
        print.append_page_document();
        return true;
    };
    int written = 0;
    const int status = run_pictures(handle, arr_info, settings.chinese, write, written);
    // A stopped or failed loop returns its status with nothing saved.
    if (status >= 0) return status;
    if (written == 0) return kNoPicture;
    report_cut_values(print.cut_values());
    emit sig_report_info(tr("Saving file."));
    // The callback lets a stop interrupt the save itself.
    const bool saved = print.save_document(path, [this] { return stopping(); });
    print.close_application();
    if (saved) return kPrinted;
    // A save that fails while stopping counts as stopped after all pictures rather than as a
    // failed save.
    return stopping() ? report_stopped(arr_info.size(), arr_info.size()) : report_save_failed(path);
}
