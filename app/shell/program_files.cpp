/*
 * Maps a language number to one of three report template stems with one of two endings, and lists
 * every file name the program reads from its folder, the templates included.
 */
#include "shell/program_files.h"

namespace program_files {

const char* const kRuleDatabase = "DBPyravue.db";
const char* const kCalibration = "ad_temp";
const char* const kReportSampleIr = "Temp-ir.png";
const char* const kReportSampleVisible = "Temp-vi.jpg";

namespace {

// The highest language number DataConfig knows.
constexpr int kLastLanguage = 4;

}  // namespace

QString report_template(int language_type, bool visible_light)
{
    QString name;
    // Languages 1, 3 and 4 share the English template, 2 has its own, and 0 or any other number
    // gets the plain one. Example: language 3 with a visible-light picture gives
    // "DefaultDotEnVI.dot".
    switch (language_type) {
    case 1:
    case 3:
    case 4:
        name = QStringLiteral("DefaultDotEn");
        break;
    case 2:
        name = QStringLiteral("DefaultDotHk");
        break;
    default:
        name = QStringLiteral("DefaultDot");
        break;
    }
    return name + (visible_light ? QStringLiteral("VI.dot") : QStringLiteral(".dot"));
}

QStringList all()
{
    QStringList names{QString::fromLatin1(kRuleDatabase), QString::fromLatin1(kCalibration),
                      QString::fromLatin1(kReportSampleIr), QString::fromLatin1(kReportSampleVisible)};
    // Languages 0 to 4 give only six distinct templates: three stems times two endings. The
    // contains check drops the repeats from languages 3 and 4, so all() returns ten names.
    for (int language = 0; language <= kLastLanguage; ++language) {
        for (bool visible : {false, true}) {
            const QString name = report_template(language, visible);
            if (!names.contains(name)) names << name;
        }
    }
    return names;
}

}  // namespace program_files
