// The text rules of report values shared by the picture component's data
// marks and a picture's report record: temperature texts, the parts of a
// picture's file name, the storage time and the hottest and coolest analysis.
#pragma once

#include "reports/report_picture.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace report_values {

// Analysis kinds in report order: rectangle, line, ellipse, polygon,
// polyline, point.
constexpr int kKindOrder[6] = {30, 10, 20, 40, 50, 0};
// Below this a read temperature counts as absent.
constexpr float kAbsentLow = -999.0f;
constexpr float kAbsentHigh = 99999.0f;

// One decimal up to 100.0, whole degrees above; then "℃".
QString temperature_text(float value);
// The same of a reading of the picture, marked beyond its measuring range
// where clamped at a limit ("> 150.0℃").
QString temperature_text(float value, const ReportPicture& picture);
// One decimal, then "℃".
QString fixed_temperature_text(float value);
// The same of a reading of the picture, marked beyond its measuring range.
QString fixed_temperature_text(float value, const ReportPicture& picture);
// The file name without folder and without everything from its first '.'.
QString picture_name(const QString& path);
// The name split at every "-", empty parts kept.
QStringList name_parts(const QString& name);
// A storage time "yyyyMMddhhmmss" as "yyyy-MM-dd" or "hh:mm:ss"; empty when
// it does not parse.
QString storage_date(const QString& stamp);
QString storage_clock(const QString& stamp);

// The analyses a report numbers, on every road: those whose maximum and
// alias can be read, in kind order, within a kind in alias order (one per
// alias).
QVector<ReportAnalysis> numbered_analyses(const ReportPicture& picture);
// Analysis temperatures without unit: a maximum in whole degrees from 100
// up, a minimum or average above 100, one decimal below; marked beyond the
// analysis's measuring range where clamped at a limit.
QString analysis_max_text(const ReportAnalysis& analysis);
QString analysis_min_text(const ReportAnalysis& analysis);
QString analysis_avg_text(const ReportAnalysis& analysis);
// The text of an analysis mark (name, maximum, minimum, average, or the
// difference of two maxima, each temperature with "℃") of analysis ana_id;
// empty when the analysis, or for a difference the second one, is absent.
QString analysis_mark_text(const QVector<ReportAnalysis>& analyses, int ana_id, int ana_id_minus, int mark_type);
// The difference of two maxima without unit, from the values themselves.
QString max_difference_text(float first, float second);

// The largest and the smallest maximum over every readable analysis of the
// picture (an object whose maximum or alias cannot be read is skipped).
struct HotCool {
    bool any = false;
    float hot = kAbsentLow;
    float cool = kAbsentHigh;
};
HotCool hot_and_cool(const ReportPicture& picture);

}  // namespace report_values
