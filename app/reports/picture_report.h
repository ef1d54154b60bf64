// The report of one picture window, made off the GUI thread. The GUI thread
// gathers what the report shows into a PictureReport: the picture drawn in
// memory, its texts and the settings; the window's saver thread then writes
// the picture to a scratch folder of its own, looks for the companion
// picture, reads the template or layout, builds the document and saves it.
// The report holds copies only, so the window may close meanwhile.
#pragma once

#include "reports/batch_report_settings.h"
#include "reports/report_field_values.h"

#include <QString>

// What a report's build found; read once the saver told its end.
struct PictureReportOutcome {
    int result = 1;  // PictureReport::Result
    // The template or layout chosen for it.
    QString template_path;
    // Values shortened to fit their places.
    int cut_values = 0;
    // Why the document could not be saved, in the system's words.
    QString save_failure;
};

struct PictureReport {
    // How a report ends. kRefused: the document would replace a file the
    // report is made from.
    enum Result {
        kWritten = 0,
        kFailed = 1,
        kNoWordProcessor = 2,
        kBadTemplate = 3,
        kNoPicturePlace = 4,
        kRefused = 5
    };

    PictureReport() = default;
    // Frees a picture never written.
    ~PictureReport();
    PictureReport(const PictureReport&) = delete;
    PictureReport& operator=(const PictureReport&) = delete;

    // Runs on the saver's thread. False when the document or its picture
    // could not be saved for a reason outcome.save_failure gives; every
    // other end is told by outcome.result.
    bool build(PictureReportOutcome& outcome);

    QString document;
    // The picture's file, which the document may not replace.
    QString source;
    // The picture as a PNG file would hold it (markpen_prepare_png_file),
    // owned; null when the picture could not be drawn.
    void* picture = nullptr;
    ReportFieldValues values;
    // The templates to choose from and the page; logo_folder is where the
    // report's scratch folder goes.
    BatchReportSettings settings;

private:
    // Made, the document goes to `written` for build to save.
    int build_from_template(const QString& dot, const QString& picture_path, const QString& companion,
                            PictureReportOutcome& outcome, void*& written);
    int build_from_layout(const QString& layout, const QString& picture_path, const QString& companion,
                          const QString& logo_folder, PictureReportOutcome& outcome, void*& written);
};
