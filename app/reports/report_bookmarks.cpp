/*
 * Turns a report's field values into named texts. write_values calls set once per name, first for
 * the picture fields, then for the numbered analyses and their pairwise differences, then for the
 * analyses grouped by shape kind. Most names go out in several spellings: plain, with an IR1
 * prefix, and with a suffix from 1 to 9, so a template using any of those spellings receives the
 * text. set is called for every name whether or not a template holds it.
 */
#include "reports/report_bookmarks.h"

#include "reports/report_field_values.h"
#include "reports/report_values.h"
#include "shell/temperature_text.h"

#include <algorithm>
#include <cmath>

namespace report_bookmarks {

namespace {

using V = ReportFieldValues;
const QString kDegree = QString(QChar(0x2103));

// The name plain and followed by 1 ... 9.
void set_numbered(const SetText& set, const QString& name, const QString& text)
{
    set(name, text);
    // Makes ten calls per name, for example Phase, Phase1 … Phase9.
    for (int i = 1; i <= 9; ++i) set(name + QString::number(i), text);
}

void write_fields(const ReportFieldValues& values, const SetText& set)
{
    const auto& t = values.texts;
    struct Field {
        const char* name;
        QString text;
    };
    const Field fields[] = {
        {"SubstationName", t[V::kSubstationName]},
        {"DeviceArea", t[V::kDeviceArea]},
        {"DeviceType", t[V::kDeviceName]},
        {"DeviceName", t[V::kDeviceArea] + t[V::kDeviceType] + t[V::kDeviceName] + t[V::kPartPosition]},
        {"Phase", t[V::kPhase]},
        {"RunningVoltage", t[V::kRunningVoltage]},
        {"LoadCurrent", t[V::kLoadCurrent]},
        {"DocumentTitle", t[V::kTitle]},
        {"RecordingDate", t[V::kCaptureDate]},
        {"RecordingTime", t[V::kCaptureTime]},
        {"Emissivity", t[V::kEmissivity]},
        {"RecordingDistances", t[V::kDistance]},
        {"AambientTemperature", t[V::kAmbientTemperature]},
        {"RelativeHumidity", t[V::kRelativeHumidity]},
        {"FullscreenMaxTemperature", t[V::kPictureMax]},
        {"FullscreenMinTemperature", t[V::kPictureMin]},
        {"FullscreenAvgTemperature", t[V::kPictureAvg]},
    };
    // Each of the seventeen fields goes out plain and with the IR1 prefix, each numbered, which
    // makes 20 calls per field.
    for (const Field& field : fields) {
        set_numbered(set, QLatin1String(field.name), field.text);
        set_numbered(set, QLatin1String("IR1") + QLatin1String(field.name), field.text);
    }
    // These fields exist only under the IR1 prefix.
    const Field picture_only[] = {
        {"IR1Weather", t[V::kWeather]},     {"IR1WindSpeed", t[V::kWindSpeed]},
        {"IR1DesMark", t[V::kTextNote]},    {"IR1PresetText", t[V::kPresetText]},
        {"IR1Longitude", t[V::kLongitude]}, {"IR1Latitude", t[V::kLatitude]},
        {"IR1Altitude", t[V::kAltitude]},
    };
    for (const Field& field : picture_only) set_numbered(set, QLatin1String(field.name), field.text);
}

void write_analyses(const ReportFieldValues& values, const SetText& set)
{
    set("AnalyzeOmitted", values.ana_omitted);
    // A slot with an empty max text writes nothing, names included. Because the number k + 1 stays
    // tied to the slot, an empty slot leaves a gap in the numbering.
    for (int k = 0; k < V::kAnalysisCount; ++k) {
        if (values.ana_max[k].isEmpty()) continue;
        const QString n = QString::number(k + 1);
        // kDegree is appended to each of the three temperature texts here.
        const QString max = values.ana_max[k] + kDegree;
        const QString min = values.ana_min[k] + kDegree;
        const QString avg = values.ana_avg[k] + kDegree;
        set("AnalyzeName" + n, values.ana_names[k]);
        set("AnalyzeTemperature" + n, max);
        set("IR1AnalyzeName" + n, values.ana_names[k]);
        set("IR1AnalyzeMaxTemperature" + n, max);
        set("IR1AnalyzeMinTemperature" + n, min);
        set("IR1AnalyzeAvgTemperature" + n, avg);
        set_numbered(set, "IR1Analyze" + n + "Name", values.ana_names[k]);
        set_numbered(set, "IR1Analyze" + n + "MaxTemperature", max);
        set_numbered(set, "IR1Analyze" + n + "MinTemperature", min);
        set_numbered(set, "IR1Analyze" + n + "AvgTemperature", avg);
        for (int m = 0; m < V::kAnalysisCount; ++m) {
            // A pair needs both slots filled and both indices inside values.analyses, because the
            // difference is computed from the raw maxima there rather than from the texts. For
            // example, k 0 and m 2 write IR1Analyze1Minus3MaxTemperature.
            if (m == k || values.ana_max[m].isEmpty() || std::max(k, m) >= values.analyses.size()) continue;
            set_numbered(set, QString("IR1Analyze%1Minus%2MaxTemperature").arg(k + 1).arg(m + 1),
                         report_values::max_difference_text(values.analyses.at(k).max, values.analyses.at(m).max) +
                             kDegree);
        }
    }
}

void write_kinds(const ReportFieldValues& values, const SetText& set)
{
    const struct {
        const char* prefix;
        int kind;
    } kinds[] = {{"Line", V::kLine},       {"Point", V::kPoint},     {"Rect", V::kRect},
                 {"Ellipse", V::kEllipse}, {"Poly", V::kPolygon},    {"Polyline", V::kPolyline}};
    // For each shape kind, up to kKindAnalysisCount slots are written, and unnamed slots are
    // skipped. No kDegree is appended to these temperatures.
    for (const auto& kind : kinds) {
        for (int k = 0; k < V::kKindAnalysisCount; ++k) {
            const QString& name = values.kind_names[kind.kind][k];
            if (name.isEmpty()) continue;
            const QString n = QString::number(k + 1);
            set(QLatin1String(kind.prefix) + "AnalyzeName" + n, name);
            set(QLatin1String(kind.prefix) + "AnalyzeTemperature" + n, values.kind_max[kind.kind][k]);
        }
    }
}

}  // namespace

void write_values(const ReportFieldValues& values, const SetText& set)
{
    // All output goes through set; this function keeps nothing between calls.
    write_fields(values, set);
    write_analyses(values, set);
    write_kinds(values, set);
}

}  // namespace report_bookmarks
