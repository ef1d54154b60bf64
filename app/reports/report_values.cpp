/*
 * Turns picture readings into report texts. Temperatures get the degree sign and may be clamped to
 * the picture's measuring range. Names and dates come from the file name and the storage stamp.
 * The numbered list of analyses built here is what a layout mark's ana_id indexes.
 */
#include "reports/report_values.h"

#include "reports/report_fields.h"
#include "shell/temperature_text.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMap>

#include <cmath>

namespace report_values {

namespace {
const QString kDegree = QString(QChar(0x2103));
}

QString temperature_text(float value)
{
    return temperature_text::whole_above_hundred(value) + kDegree;
}

namespace {
// The default low 1 above high 0 means no range. range_of resets to it when the read fails, so
// values a failed read may have written are not used.
struct Range {
    float low = 1.0f;
    float high = 0.0f;
};
Range range_of(const ReportPicture& picture)
{
    Range range;
    if (!picture.read_measuring_range(range.low, range.high)) range = Range();
    return range;
}
}  // namespace

QString temperature_text(float value, const ReportPicture& picture)
{
    const Range range = range_of(picture);
    return temperature_text::reading_whole_above_hundred(value, range.low, range.high) + kDegree;
}

QString fixed_temperature_text(float value) { return temperature_text::one_decimal(value) + kDegree; }

QString fixed_temperature_text(float value, const ReportPicture& picture)
{
    const Range range = range_of(picture);
    return temperature_text::reading(value, range.low, range.high) + kDegree;
}

// The name is cut at its first dot: "a.b.jpg" gives "a".
QString picture_name(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.indexOf('.');
    return dot < 0 ? name : name.left(dot);
}

// Empty parts are kept so positions stay fixed: "A--B" gives "A", "", "B".
QStringList name_parts(const QString& name) { return name.split('-', Qt::KeepEmptyParts); }

namespace {
// The stamp must match the whole format. A stamp that does not gives an invalid time, and both
// callers then return an empty string.
QDateTime parse_stamp(const QString& stamp) { return QDateTime::fromString(stamp, "yyyyMMddhhmmss"); }
}  // namespace

QString storage_date(const QString& stamp)
{
    const QDateTime time = parse_stamp(stamp);
    return time.isValid() ? time.toString("yyyy-MM-dd") : QString();
}

QString storage_clock(const QString& stamp)
{
    const QDateTime time = parse_stamp(stamp);
    return time.isValid() ? time.toString("hh:mm:ss") : QString();
}

// Within each kind of kKindOrder, analyses are ordered by alias through the QMap, and a repeated
// alias keeps the later one. Only analyses with a read maximum and alias are listed. An analysis's
// index in the result is the ana_id that marks use.
QVector<ReportAnalysis> numbered_analyses(const ReportPicture& picture)
{
    QVector<ReportAnalysis> numbered;
    for (int kind : kKindOrder) {
        QMap<QString, ReportAnalysis> by_alias;
        for (const ReportAnalysis& analysis : picture.analyses_of_kind(kind)) {
            if (analysis.max_ok && analysis.alias_ok) by_alias.insert(analysis.alias, analysis);
        }
        for (const ReportAnalysis& analysis : by_alias) numbered.append(analysis);
    }
    return numbered;
}

QString analysis_max_text(const ReportAnalysis& analysis)
{
    return temperature_text::reading_whole_from_hundred(analysis.max, analysis.range_low, analysis.range_high);
}

QString analysis_min_text(const ReportAnalysis& analysis)
{
    return temperature_text::reading_whole_above_hundred(analysis.min, analysis.range_low, analysis.range_high);
}

QString analysis_avg_text(const ReportAnalysis& analysis)
{
    return temperature_text::reading_whole_above_hundred(analysis.avg, analysis.range_low, analysis.range_high);
}


QString max_difference_text(float first, float second)
{
    return temperature_text::whole_above_hundred(std::fabs(double(first) - double(second)));
}

// An ana_id or ana_id_minus outside the list gives an empty text. Minimum and average are empty
// when they were not read. The difference is absolute: maxima of 45.2 and 40.0 give a difference
// of 5.2, formatted by whole_above_hundred.
QString analysis_mark_text(const QVector<ReportAnalysis>& analyses, int ana_id, int ana_id_minus, int mark_type)
{
    using namespace report_fields;
    if (ana_id < 0 || ana_id >= analyses.size()) return QString();
    const ReportAnalysis& analysis = analyses.at(ana_id);
    switch (mark_type) {
    case kAnalyzeName: return analysis.alias;
    case kAnalyzeMaxTemperature: return analysis_max_text(analysis) + kDegree;
    case kAnalyzeMinTemperature: return analysis.min_ok ? analysis_min_text(analysis) + kDegree : QString();
    case kAnalyzeAvgTemperature: return analysis.avg_ok ? analysis_avg_text(analysis) + kDegree : QString();
    case kAnalyzeMinusMaxTemperature:
        if (ana_id_minus < 0 || ana_id_minus >= analyses.size()) return QString();
        return max_difference_text(analysis.max, analyses.at(ana_id_minus).max) + kDegree;
    default: return QString();
    }
}

// The filter matches numbered_analyses, but repeated aliases are not merged. "any" stays false
// when no analysis passes.
HotCool hot_and_cool(const ReportPicture& picture)
{
    HotCool result;
    for (int kind : kKindOrder) {
        for (const ReportAnalysis& analysis : picture.analyses_of_kind(kind)) {
            if (!analysis.max_ok || !analysis.alias_ok) continue;
            result.any = true;
            if (analysis.max > result.hot) result.hot = analysis.max;
            if (analysis.max < result.cool) result.cool = analysis.max;
        }
    }
    return result;
}

}  // namespace report_values
