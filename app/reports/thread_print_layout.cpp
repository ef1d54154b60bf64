// The layout writer of a print job: every picture gets the components of
// one layout file, tables first, then pictures, data marks and texts.
#include "reports/thread_print_report.h"

#include "reports/report_log.h"
#include "reports/report_page_writer.h"
#include "reports/report_word.h"
#include "reports/report_xml.h"
#include "staging_dir.h"

#include <QDir>

int ThreadPrintReport::print_with_layout(void* handle, const QString& path, const QJsonArray& arr_info,
                                         const QString& layout, const BatchReportSettings& settings)
{
    ReportWord word(settings.dpi);
    if (!word.open_word()) return kWordFailed;
    // The logo goes into a folder of the job's own, as a picture's report
    // does: jobs at once (or two copies of the program sharing settings)
    // never write one file, and a killed job's folder goes with the next.
    QDir().mkpath(settings.logo_folder);
    const vy::StagingDir scratch(settings.logo_folder, QStringLiteral("report"));
    if (!scratch.isValid()) {
        qCWarning(lc_report) << "print report: no folder for the logo in" << settings.logo_folder
                             << scratch.errorString() << "- logos are left out";
    }
    ReportXml xml(settings.page_size);
    xml.set_logo_folder(scratch.isValid() ? scratch.path() : QString());
    if (!xml.load_file(layout) || !xml.read_printer() || !xml.read_com_list()) {
        qCWarning(lc_report) << "print report: cannot read the layout" << layout;
        word.close_word();
        return kTemplateFileFailed;
    }
    emit sig_report_progress(10);
    // The first picture written goes into the report document itself; each
    // later one into a page document appended after a page break, so that a
    // picture that cannot be loaded leaves no empty page.
    auto write = [&](int written, const ReportFieldValues& values, const QString& picture, const QString& companion,
                     int&) {
        if (written > 0) word.add_page_document();
        report_page::write_layout(xml, word, values, picture, companion);
        if (written > 0) word.append_page_document();
        return true;
    };
    int written = 0;
    int status = run_pictures(handle, arr_info, settings.chinese, write, written);
    if (status < 0 && written == 0) status = kNoPicture;
    if (status >= 0) {
        word.close_word();
        return status;
    }
    report_cut_values(word.cut_values());
    emit sig_report_info(tr("Saving file."));
    const bool saved = word.save_document(path, [this] { return stopping(); });
    word.close_word();
    if (saved) return kPrinted;
    return stopping() ? report_stopped(arr_info.size(), arr_info.size()) : report_save_failed(path);
}
