/*
 * Fills a ReportFieldValues from one picture and reads it back by mark type. fill_report_info
 * takes the name parts from the picture's file name, the whole-picture temperatures, the capture
 * date and clock, the user-data fields with their units, the position and the measurement
 * parameters. It then lists the analyses into the general and per-kind tables and derives the
 * rise, the difference and the relative difference. mark_value only reads a filled structure, so
 * fill_report_info must run first; without it every field comes back empty.
 */
#include "reports/report_field_values.h"

#include "reports/report_fields.h"
#include "reports/report_picture.h"
#include "reports/report_values.h"
#include "shell/temperature_text.h"

#include <QMap>

#include <cmath>

namespace report_field_values {

namespace {

// Put after the rise, difference and ambient texts. The whole-picture and point temperatures get
// their unit from report_values instead.
const QString kDegree = QString(QChar(0x2103));
using V = ReportFieldValues;

QString one_decimal(float value) { return temperature_text::one_decimal(value); }

// A stored word that matches neither form of any pair is returned as stored, so free text entered
// on the device survives untranslated.
QString weather_text(const QString& stored, bool chinese)
{
    static const char* const kWords[][2] = {
        {"Sunny", "晴朗"}, {"Cloudy", "多云"}, {"Drizzle", "小雨"}, {"Rain", "中雨"},
        {"Heavy Rain", "大雨"}, {"Fog", "雾"}, {"Snow", "雪"},
    };
    // Either form of a known word gives the form of the interface language.
    for (const auto& pair : kWords) {
        if (stored == QLatin1String(pair[0]) || stored == QString::fromUtf8(pair[1])) {
            return chinese ? QString::fromUtf8(pair[1]) : QString::fromLatin1(pair[0]);
        }
    }
    return stored;
}

// Index of a kind's arrays.
int kind_slot(int kind)
{
    // Any kind not listed, including an unknown one, falls into the polyline slot, so the index
    // always stays inside the per-kind arrays.
    switch (kind) {
    case 30: return V::kRect;
    case 10: return V::kLine;
    case 0: return V::kPoint;
    case 20: return V::kEllipse;
    case 40: return V::kPolygon;
    default: return V::kPolyline;
    }
}

void fill_names(const QString& path, ReportFieldValues& values)
{
    const QString name = report_values::picture_name(path);
    const QStringList parts = report_values::name_parts(name);
    // Only a name of exactly six parts fills the device fields; then the title is the parts joined
    // with no separator. Any other count makes the whole name the title and leaves the six fields
    // empty.
    if (parts.size() != 6) {
        values.texts[V::kTitle] = name;
        return;
    }
    values.texts[V::kTitle] = parts.join(QString());
    values.texts[V::kSubstationName] = parts.at(0);
    values.texts[V::kDeviceArea] = parts.at(1);
    values.texts[V::kDeviceType] = parts.at(2);
    values.texts[V::kDeviceName] = parts.at(3);
    values.texts[V::kPartPosition] = parts.at(4);
    values.texts[V::kPhase] = parts.at(5);
}

void fill_analyses(const ReportPicture& picture, ReportFieldValues& values, bool chinese)
{
    float reference = report_values::kAbsentLow;
    // Reset on failure so that a partly written value is not taken as a reference.
    if (!picture.read_reference_temperature(reference)) reference = report_values::kAbsentLow;
    float hottest = report_values::kAbsentLow;
    float coolest = report_values::kAbsentLow;
    bool first = true;
    values.analyses = report_values::numbered_analyses(picture);
    int placed = 0;
    int in_kind[V::kKindCount] = {};
    QStringList omitted;
    for (const ReportAnalysis& analysis : values.analyses) {
        if (analysis.max > hottest) hottest = analysis.max;
        // The coolest value is the lowest of the analyses' maxima, not of their minima; the first
        // analysis always seeds it.
        if (first || analysis.max < coolest) coolest = analysis.max;
        first = false;
        const QString max = report_values::analysis_max_text(analysis);
        const int slot = kind_slot(analysis.kind);
        // Each kind's arrays keep at most kKindAnalysisCount entries; later analyses of that kind
        // are dropped there without notice but still reach the general table below.
        if (in_kind[slot] < V::kKindAnalysisCount) {
            values.kind_names[slot][in_kind[slot]] = analysis.alias;
            values.kind_max[slot][in_kind[slot]] = max;
            ++in_kind[slot];
        }
        // The first kAnalysisCount analyses in numbered order fill the table; each later one
        // appears only by its alias in ana_omitted.
        if (placed < V::kAnalysisCount) {
            values.ana_names[placed] = analysis.alias;
            values.ana_max[placed] = max;
            values.ana_min[placed] = analysis.min_ok ? report_values::analysis_min_text(analysis) : QString();
            values.ana_avg[placed] = analysis.avg_ok ? report_values::analysis_avg_text(analysis) : QString();
            ++placed;
        } else {
            omitted << analysis.alias;
        }
    }
    if (!omitted.isEmpty()) {
        values.ana_omitted = (chinese ? QString::fromUtf8("未列入表格：") : QStringLiteral("Not in the table: ")) +
                             omitted.join(QStringLiteral(", "));
    }
    // With no analyses both values stay at kAbsentLow, so the derived texts stay empty; the
    // negated comparison also stops on NaN.
    if (!(hottest > report_values::kAbsentLow) || !(coolest > report_values::kAbsentLow)) return;
    // Without a reference the rise is measured from zero. Example: hottest 80, coolest 30, no
    // reference gives a rise of 80, a difference of 50 and 62.5, shown as 62 %. With a reference
    // of 40 the rise is 40 and 125 is clamped to 100 %.
    const float base = reference > report_values::kAbsentLow ? reference : 0.0f;
    const float rise = hottest - base;
    const float difference = hottest - coolest;
    // A rise of zero or less leaves these three texts empty, while the measurement and normal
    // point texts below are still set.
    if (rise > 0.0f) {
        float relative = difference * 100.0f / rise;
        if (relative > 100.0f) relative = 100.0f;
        values.texts[V::kTemperatureRise] = one_decimal(rise) + kDegree;
        values.texts[V::kTemperatureDifference] = one_decimal(difference) + kDegree;
        // The cast truncates toward zero rather than rounding.
        values.texts[V::kRelativeDifference] = QString::number(static_cast<qint64>(relative)) + "%";
    }
    values.texts[V::kMeasurementPoint] = report_values::fixed_temperature_text(hottest, picture);
    values.texts[V::kNormalPoint] = report_values::fixed_temperature_text(coolest, picture);
}

}  // namespace

bool fill_report_info(const ReportPicture& picture, ReportFieldValues& values, bool chinese)
{
    // A visible-light picture is refused and values is left untouched; the false return tells the
    // caller nothing was filled.
    if (picture.is_visible_picture()) return false;
    fill_names(picture.file_path(), values);
    float value = 0.0f;
    if (picture.read_max_temperature(value)) {
        values.texts[V::kPictureMax] = report_values::temperature_text(value, picture);
    }
    if (picture.read_min_temperature(value)) {
        values.texts[V::kPictureMin] = report_values::temperature_text(value, picture);
    }
    if (picture.read_avg_temperature(value)) {
        values.texts[V::kPictureAvg] = report_values::temperature_text(value, picture);
    }
    const QString stamp = picture.storage_time();
    values.texts[V::kCaptureDate] = report_values::storage_date(stamp);
    values.texts[V::kCaptureTime] = report_values::storage_clock(stamp);
    // An empty field stays empty rather than showing a unit alone.
    auto with_unit = [](const QString& text, const char* unit) { return text.isEmpty() ? text : text + unit; };
    values.texts[V::kRunningVoltage] = with_unit(picture.user_data_string("VYVoltage"), " kV");
    values.texts[V::kLoadCurrent] = with_unit(picture.user_data_string("VYLoadCurrent"), " A");
    values.texts[V::kWeather] = weather_text(picture.user_data_string("VYWeather"), chinese);
    values.texts[V::kWindSpeed] = with_unit(picture.user_data_string("VYWindSpeed"), " m/s");
    values.texts[V::kTextNote] = picture.user_data_string("VYDescriptionText");
    values.texts[V::kPresetText] = picture.preset_text();
    values.texts[V::kLongitude] = picture.longitude_text();
    values.texts[V::kLatitude] = picture.latitude_text();
    values.texts[V::kAltitude] = picture.altitude_text();
    // Unlike the other measurements, the emissivity is written with two decimals and no unit.
    if (picture.read_emissivity(value)) values.texts[V::kEmissivity] = QString::asprintf("%.2f", double(value));
    if (picture.read_distance(value)) values.texts[V::kDistance] = one_decimal(value);
    if (picture.read_ambient_temperature(value)) values.texts[V::kAmbientTemperature] = one_decimal(value) + kDegree;
    // In single precision, so that a stored 0.65 reads 65 % and not 64 %.
    if (picture.read_relative_humidity(value)) {
        values.texts[V::kRelativeHumidity] = QString::number(static_cast<qint64>(value * 100.0f)) + "%";
    }
    fill_analyses(picture, values, chinese);
    return true;
}

QString mark_value(const ReportFieldValues& values, int ir_id, int ana_id, int ana_id_minus, int mark_type)
{
    using namespace report_fields;
    // Only fields of ir_id 0 have values here; any other id reads empty.
    if (ir_id != 0) return QString();
    // The analysis fields run from kAnalyzeName to kAnalyzeAvgTemperature, plus the minus-max
    // field. They resolve through the analysis list with ana_id and ana_id_minus rather than
    // through the fixed texts.
    const bool analysis_field = (mark_type >= kAnalyzeName && mark_type <= kAnalyzeAvgTemperature) ||
                                mark_type == kAnalyzeMinusMaxTemperature;
    if (analysis_field) return report_values::analysis_mark_text(values.analyses, ana_id, ana_id_minus, mark_type);
    switch (mark_type) {
    case kDocumentTitle: return values.texts[V::kTitle];
    case kRecordingDate: return values.texts[V::kCaptureDate];
    case kRecordingTime: return values.texts[V::kCaptureTime];
    case kRunningVoltage: return values.texts[V::kRunningVoltage];
    case kLoadCurrent: return values.texts[V::kLoadCurrent];
    case kEmissivity: return values.texts[V::kEmissivity];
    case kRecordingDistances: return values.texts[V::kDistance];
    case kAmbientTemperature: return values.texts[V::kAmbientTemperature];
    case kRelativeHumidity: return values.texts[V::kRelativeHumidity];
    case kFullscreenMaxTemperature: return values.texts[V::kPictureMax];
    case kFullscreenMinTemperature: return values.texts[V::kPictureMin];
    case kFullscreenAvgTemperature: return values.texts[V::kPictureAvg];
    case kMeasurementPointTemperature: return values.texts[V::kMeasurementPoint];
    case kNormalPointTemperature: return values.texts[V::kNormalPoint];
    case kTemperatureRise: return values.texts[V::kTemperatureRise];
    case kTemperatureDifference: return values.texts[V::kTemperatureDifference];
    case kRelativeTemperatureDifference: return values.texts[V::kRelativeDifference];
    case kDeviceArea: return values.texts[V::kDeviceArea];
    case kSubstationName: return values.texts[V::kSubstationName];
    case kDeviceType: return values.texts[V::kDeviceType];
    case kDeviceName: return values.texts[V::kDeviceName];
    case kPhase: return values.texts[V::kPhase];
    case kParPosition: return values.texts[V::kPartPosition];
    case kWeather: return values.texts[V::kWeather];
    case kWindSpeed: return values.texts[V::kWindSpeed];
    case kDesMark: return values.texts[V::kTextNote];
    case kPresetText: return values.texts[V::kPresetText];
    case kLatitude: return values.texts[V::kLatitude];
    case kLongitude: return values.texts[V::kLongitude];
    case kAltitude: return values.texts[V::kAltitude];
    // A mark type with no field here reads as empty text, not as an error.
    default: return QString();
    }
}

}  // namespace report_field_values
