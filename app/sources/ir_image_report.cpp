// The report of one picture: what it shows gathered on the GUI thread for the
// window's saver thread to write (PictureReport).
#include "sources/ir_image.h"

#include "markpen.h"
#include "reports/batch_report_settings.h"
#include "reports/ir_image_picture.h"
#include "reports/picture_report.h"
#include "reports/report_field_values.h"
#include "shell/data_config.h"

bool IRImage::fill_report_info(ReportFieldValues& values)
{
    if (get_ir_data() == nullptr) return false;
    IrImagePicture picture(this);
    return report_field_values::fill_report_info(picture, values, DataConfig::instance()->is_chinese_language());
}

std::unique_ptr<PictureReport> IRImage::prepare_report(const QString& document_path)
{
    auto report = std::make_unique<PictureReport>();
    report->document = document_path;
    report->source = m_str_file_path;
    report->settings = BatchReportSettings::from_config();
    if (get_ir_data() != nullptr) {
        fill_report_info(report->values);
        // Drawn here, written by the report: with the overlays, without the
        // radiometric block.
        if (!markpen_prepare_png_file(get_ir_paint(), get_gps_text(m_user_data).toStdString(), true, false,
                                      report->picture)) {
            report->picture = nullptr;
        }
    }
    return report;
}
