#pragma once
// The files the program reads from its own folder, named in one place. The
// build writes every one of them beside the program with the `pyravue`
// target; a test builds that target alone in a fresh folder and looks for
// each name listed by all().

#include <QStringList>

namespace program_files {

// The rule database template, copied into the user's data folder.
extern const char* const kRuleDatabase;
// The sample calibration data the live camera layer loads.
extern const char* const kCalibration;
// The pictures a loaded report layout shows as picture 1.
extern const char* const kReportSampleIr;
extern const char* const kReportSampleVisible;

// The built-in report template for an interface language (DataConfig's
// language number), with a visible-light picture place or without.
QString report_template(int language_type, bool visible_light);

// Every file above and every built-in report template, as names relative
// to the program folder.
QStringList all();

}  // namespace program_files
