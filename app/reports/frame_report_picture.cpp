/*
 * Implements the frame-based report readings by passing the subclass's frame document or picture
 * container to the thermframe and picfold calls, and returning each call's own success. Analyses
 * of one kind are collected one by one from the document, and each carries the picture's measuring
 * range. The storage time comes from the container rather than the frame.
 */
#include "reports/frame_report_picture.h"

#include "picfold.h"
#include "sources/ir_base.h"
#include "thermframe.h"

#include <string>

bool FrameReportPicture::read_emissivity(float& value) const { return thermframe_get_emiss(frame_document(), value); }
bool FrameReportPicture::read_distance(float& value) const { return thermframe_get_dist(frame_document(), value); }
bool FrameReportPicture::read_ambient_temperature(float& value) const
{
    return thermframe_get_env_temp(frame_document(), value);
}
bool FrameReportPicture::read_relative_humidity(float& value) const
{
    return thermframe_get_rel_hum(frame_document(), value);
}
bool FrameReportPicture::read_reference_temperature(float& value) const
{
    return thermframe_get_enviroment_reference_temperature(frame_document(), value);
}

bool FrameReportPicture::read_max_temperature(float& value) const
{
    // The call also fills in the hot spot's position and raw value, but only the temperature is
    // passed on; the minimum reading below works the same way.
    uint16_t x = 0, y = 0, ad = 0;
    return thermframe_get_max_temp(frame_document(), x, y, ad, value);
}

bool FrameReportPicture::read_min_temperature(float& value) const
{
    uint16_t x = 0, y = 0, ad = 0;
    return thermframe_get_min_temp(frame_document(), x, y, ad, value);
}

bool FrameReportPicture::read_avg_temperature(float& value) const
{
    uint16_t ad = 0;
    return thermframe_get_avg_temp(frame_document(), ad, value);
}

bool FrameReportPicture::read_measuring_range(float& low, float& high) const
{
    // In the unit of the readings, as the window compares them.
    double range_low = 1.0, range_high = 0.0;
    // Because low starts above high, a range the call leaves unwritten fails the check below. A
    // range whose ends are equal fails it too. In both cases the method returns false rather than
    // 1..0.
    IRBase::measuring_range_of(frame_document(), range_low, range_high);
    if (!(range_low < range_high)) return false;
    low = static_cast<float>(range_low);
    high = static_cast<float>(range_high);
    return true;
}

QVector<ReportAnalysis> FrameReportPicture::analyses_of_kind(int kind) const
{
    QVector<ReportAnalysis> analyses;
    void* doc = frame_document();
    const AnaType type = static_cast<AnaType>(kind);
    int32_t count = 0;
    // A null document or a failed count gives an empty list, not an error.
    if (doc == nullptr || !thermframe_get_anas_count(doc, type, count)) return analyses;
    float low = 1.0f, high = 0.0f;
    // Without a range, each analysis gets the inverted pair low 1, high 0, which fails any low <
    // high test.
    if (!read_measuring_range(low, high)) {
        low = 1.0f;
        high = 0.0f;
    }
    for (int32_t i = 0; i < count; ++i) {
        void* ana = nullptr;
        // An analysis the document cannot hand over is skipped, so positions in the result can
        // differ from the document's indices.
        if (!thermframe_get_ana(doc, type, i, ana) || ana == nullptr) continue;
        ReportAnalysis analysis;
        analysis.kind = kind;
        analysis.range_low = low;
        analysis.range_high = high;
        std::string alias;
        // Each value keeps its own success flag. A failed read leaves that field as the analysis
        // started and still appends the analysis.
        analysis.alias_ok = thermframe_ana_get_alias(ana, alias);
        analysis.alias = QString::fromStdString(alias);
        uint16_t x = 0, y = 0, ad = 0;
        analysis.max_ok = thermframe_ana_get_max_temp(ana, x, y, ad, analysis.max);
        analysis.min_ok = thermframe_ana_get_min_temp(ana, x, y, ad, analysis.min);
        analysis.avg_ok = thermframe_ana_get_avg_temp(ana, ad, analysis.avg);
        analyses.append(analysis);
    }
    return analyses;
}

QString FrameReportPicture::storage_time() const
{
    std::string text;
    // No container, or no stored time, gives an empty string.
    if (picture_handle() == nullptr || !picfold_get_storage_time(picture_handle(), text)) {
        return QString();
    }
    return QString::fromStdString(text);
}

