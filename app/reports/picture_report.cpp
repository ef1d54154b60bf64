/*
 * Builds and saves one picture window's report on the saver's thread. build chooses the template
 * by whether a companion picture exists, refuses a document path that is one of its inputs, and
 * checks the template kind. It then writes the prepared picture into a fresh scratch folder and
 * hands off to the template builder or the layout builder. Each builder fills `written`, which
 * build then saves. Every outcome is recorded in the outcome; build returns false only when the
 * picture or the document could not be written.
 */
#include "reports/picture_report.h"

#include "basekit.h"
#include "markpen.h"
#include "reports/report_log.h"
#include "reports/report_page_writer.h"
#include "reports/report_template.h"
#include "reports/report_word.h"
#include "reports/report_xml.h"
#include "reports/word_print.h"
#include "shell/save_target.h"
#include "shell/shown_text.h"
#include "staging_dir.h"

#include <QDir>

#include <cerrno>

PictureReport::~PictureReport()
{
    // The prepared picture belongs to the report, so it is freed here whether or not build ever
    // ran.
    if (picture != nullptr) markpen_free_prepared(picture);
}

bool PictureReport::build(PictureReportOutcome& outcome)
{
    const QString companion = report_page::companion_of(source);
    // An empty companion picks template_path; any companion picks template_path_vi.
    const QString chosen = companion.isEmpty() ? settings.template_path : settings.template_path_vi;
    outcome.template_path = chosen;
    // This check runs before any folder or file is created, so a refused report writes nothing.
    if (save_target::is_source(document, {source, companion, chosen})) {
        qCWarning(lc_report) << "report refused: it would replace a file it reads" << document;
        outcome.result = kRefused;
        return true;
    }
    const ReportTemplateKind kind = report_template_kind(chosen);
    if (kind == ReportTemplateKind::kUnknown) {
        qCWarning(lc_report) << "report template is neither a layout nor a template:" << chosen;
        outcome.result = kBadTemplate;
        return true;
    }
    // A folder of its own for the picture and the logo: reports made at once
    // (two windows, or one asked again) never share a file, and the folder of
    // a run that was killed goes with the next report.
    QDir().mkpath(settings.logo_folder);
    // errno is cleared so that the value read after a failed write belongs to that write.
    errno = 0;
    const vy::StagingDir scratch(settings.logo_folder, QStringLiteral("report"));
    const QString picture_path = scratch.filePath(QStringLiteral("temp.png"));
    // A null picture fails the same way, but reports error 0, because no system call set errno.
    const bool drawn = picture != nullptr;
    if (!scratch.isValid() || !drawn || !markpen_write_prepared_w(picture, picture_path.toStdWString())) {
        // A full disk or a settings folder that refuses is told with its
        // reason, naming the picture where the user can find its folder.
        const int error = drawn ? errno : 0;
        qCWarning(lc_report) << "report: cannot write the picture" << picture_path;
        outcome.result = kFailed;
        const QString shown = QDir(settings.logo_folder).filePath(QStringLiteral("temp.png"));
        outcome.save_failure = shown_text::write_failure(shown, error);
        // When write_failure has nothing to say, build returns true with kFailed, and the result
        // alone reports the failure.
        return outcome.save_failure.isEmpty();
    }
    void* written = nullptr;
    // Both builders run while scratch still exists, because the picture path and the layout's logo
    // folder point into it.
    outcome.result = kind == ReportTemplateKind::kWordTemplate
                         ? build_from_template(chosen, picture_path, companion, outcome, written)
                         : build_from_layout(chosen, picture_path, companion, scratch.path(), outcome, written);
    qCDebug(lc_report) << "picture report" << document << outcome.result;
    // Any result other than kWritten leaves nothing to save, and build still returns true.
    if (outcome.result != kWritten) return true;
    errno = 0;
    const bool saved = ReportWord::save_and_free(written, document);
    // errno is read right after the save, before another call can change it.
    const int error = errno;
    if (!saved) {
        outcome.result = kFailed;
        outcome.save_failure = shown_text::write_failure(document, error);
    }
    return saved;
}

int PictureReport::build_from_template(const QString& dot, const QString& picture_path, const QString& companion,
                                       PictureReportOutcome& outcome, void*& written)
{
    WordPrint print;
    if (!print.open_application()) return kNoWordProcessor;
    switch (report_page::write_template(print, dot, values, picture_path, companion)) {
    case report_page::TemplateResult::kTemplateFailed:
        qCWarning(lc_report) << "report: cannot open a document on" << dot;
        return kBadTemplate;
    case report_page::TemplateResult::kPictureFailed:
        qCWarning(lc_report) << "report: the template has no place for the picture" << dot;
        return kNoPicturePlace;
    case report_page::TemplateResult::kWritten: break;
    }
    // cut_values is read before take_document and close_application, while print still holds the
    // document.
    outcome.cut_values = print.cut_values();
    written = print.take_document();
    print.close_application();
    return written != nullptr ? kWritten : kFailed;
}

int PictureReport::build_from_layout(const QString& layout, const QString& picture_path, const QString& companion,
                                     const QString& logo_folder, PictureReportOutcome& outcome, void*& written)
{
    ReportWord word(settings.dpi);
    if (!word.open_word()) return kNoWordProcessor;
    ReportXml xml(settings.page_size);
    // The layout's logo folder is the scratch folder, not settings.logo_folder.
    xml.set_logo_folder(logo_folder);
    // A layout that fails to load, or whose printer or com-list read fails, ends as kBadTemplate
    // after the word session is closed.
    if (!xml.load_file(layout) || !xml.read_printer() || !xml.read_com_list()) {
        qCWarning(lc_report) << "report: cannot read the layout" << layout;
        word.close_word();
        return kBadTemplate;
    }
    report_page::write_layout(xml, word, values, picture_path, companion);
    outcome.cut_values = word.cut_values();
    written = word.take_document();
    word.close_word();
    // A session that produced no document counts as kFailed, not as a template fault.
    return written != nullptr ? kWritten : kFailed;
}
