// Rebuilding the occupied regions and laying out every label of a document.
#include "label_font.h"
#include "label_place.h"
#include "registry.h"
#include "sensekern.h"
#include "temp_text.h"
#include "temperature_label.h"
#include "text_widths.h"
#include "tf_log.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>

namespace thermframe {
namespace detail {
namespace {

const int32_t kRegionKinds[] = {ANA_RECT, ANA_ELLIPSE, ANA_POLYGON, ANA_POLYLINE};
const int32_t kLayoutKinds[] = {ANA_RECT, ANA_LINE, ANA_ELLIPSE, ANA_POLYGON, ANA_POINT, ANA_POLYLINE};
constexpr qint64 kSlowLayoutMs = 50;

// Labels are measured in the font they are drawn in on the window, which
// shrinks with the picture. Fonts need a running QGuiApplication; without
// one labels are not laid out.
bool ensure_metrics(FrameDoc& doc)
{
    // Without a running application no fonts can be made, so only metrics built by an earlier call
    // can be used; they are kept even if the picture's scale has changed since.
    if (QGuiApplication::instance() == nullptr) {
        return doc.label_metrics != nullptr;
    }
    // The font follows the smaller of the two window scales. Metrics are rebuilt only when the
    // font key differs from the one stored, so an unchanged scale reuses the same QFontMetrics.
    const QFont font = vy::label_font(std::min(doc.scale_x, doc.scale_y));
    if (!doc.label_metrics || doc.label_font_key != font.key()) {
        doc.label_metrics.reset(new QFontMetrics(font));
        doc.label_font_key = font.key();
    }
    return true;
}

// Alias followed by the temperature text; false when sensekern has no alias.
bool label_text(FrameDoc& doc, const AnaEntry& entry, std::string& label)
{
    // The lock is held across both the alias read and the temperature reads in read_temp_text; if
    // it can't be taken the entry gets no label this pass.
    VyLockGuard guard(doc.sensekern_lock);
    if (!guard) {
        return false;
    }
    char alias[1024] = {};
    // On input the length is the buffer's capacity and on output the alias length. A result of
    // 1024 or more is treated as no alias, so a full buffer is never used.
    uint32_t length = sizeof(alias);
    if (!sensekern_ana_get_alias(doc.sensekern_handle(), entry.text, alias, &length) ||
        length >= sizeof(alias)) {
        return false;
    }
    label.assign(alias, length);
    std::string temps;
    // The temperature part is optional: if it can't be read the label is the alias alone and still
    // counts as a label.
    if (read_temp_text(doc, entry.text, temps)) {
        label += temps;
    }
    return true;
}

// The label's width in the label font, remembered across documents.
int label_width(FrameDoc& doc, const std::string& label)
{
    // The width cache is keyed by the font key, so this needs ensure_metrics to have succeeded
    // first; doc.label_metrics is dereferenced without a check.
    return vy::TextWidths::shared().width(doc.label_font_key, *doc.label_metrics, QString::fromUtf8(label.c_str()));
}

}  // namespace

bool read_temp_text(FrameDoc& doc, const std::string& text, std::string& out)
{
    // Cleared first so that every false return leaves `out` empty.
    out.clear();
    void* sk = doc.sensekern_handle();
    ShowTextType mask_value;
    // The empty check also guards the text[0] read below.
    if (text.empty() || !sensekern_ana_get_show_text_type(sk, text.c_str(), &mask_value)) {
        return false;
    }
    // Only the max, min and avg bits count; a mask with none of them gives no text at all.
    const int mask = static_cast<int>(mask_value) & (SHOW_TEXT_MAX | SHOW_TEXT_MIN | SHOW_TEXT_AVG);
    if (mask == 0) {
        return false;
    }
    // A point is marked by a leading 'P' and reads just its maximum, whatever other bits the mask
    // has.
    const bool point = text[0] == 'P';
    LabelTemps temps;
    tagLenInfo lens{};
    // The range is used only when its low end is below its high end; otherwise `temps` keeps low 1
    // and high 0, which format_temp_text takes as no range known.
    if (sensekern_get_cur_len_range_info(sk, &lens) && lens.ranges[0].min_temp < lens.ranges[0].max_temp) {
        temps.low = lens.ranges[0].min_temp;
        temps.high = lens.ranges[0].max_temp;
        TemperatureUnit unit = TEMP_UNIT_CELSIUS;
        // The range comes from sensekern in Celsius and is converted only when the unit query
        // succeeds and reports Fahrenheit.
        vy::measuring_range_in_unit(sensekern_get_temperature_para(sk, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                   nullptr, &unit) &&
                                        unit == TEMP_UNIT_FAHRENHEIT,
                                    temps.low, temps.high);
    }
    tagPAD position;
    uint16_t ad;
    // Any reading that fails makes the whole text fail, so a label never shows some of its values
    // without the others.
    if ((point || (mask & SHOW_TEXT_MAX)) &&
        !sensekern_ana_get_max_temperature(sk, text.c_str(), &position, &temps.max)) {
        return false;
    }
    if (!point && (mask & SHOW_TEXT_MIN) &&
        !sensekern_ana_get_min_temperature(sk, text.c_str(), &position, &temps.min)) {
        return false;
    }
    if (!point && (mask & SHOW_TEXT_AVG) &&
        !sensekern_ana_get_avg_temperature(sk, text.c_str(), &ad, &temps.avg)) {
        return false;
    }
    out = format_temp_text(point, mask, temps);
    return true;
}

void relayout(FrameDoc& doc)
{
    // Marking only: the work is done by the next ensure_layout call, so many changes in a row cost
    // one layout.
    doc.layout_stale.store(true);
}

void ensure_layout(FrameDoc& doc)
{
    // While a hold is active the stale flag stays set for a later call. Otherwise the exchange
    // claims the flag, so two callers can't both start a layout for the same change.
    if (doc.layout_holds.load() > 0 || !doc.layout_stale.exchange(false)) {
        return;
    }
    QElapsedTimer timer;
    timer.start();
    {
        VyLockGuard guard(doc.registry_lock);
        if (!guard) {
            return;
        }
        // Occupied regions are rebuilt from scratch from the shape kinds; lines and points add
        // none.
        doc.occupied.clear();
        LabelWork work;
        for (int32_t kind : kRegionKinds) {
            auto list = doc.anas.find(kind);
            if (list == doc.anas.end()) {
                continue;
            }
            for (const AnaEntry* entry : list->second) {
                QRegion region = covered_region(kind, entry->window_nodes, work);
                if (!region.isEmpty()) {
                    doc.occupied.push_back(region);
                }
            }
        }
        // Metrics are checked only after the occupied regions are rebuilt, so those regions stay
        // current even where labels can't be measured.
        if (!ensure_metrics(doc)) {
            return;
        }
        const QFontMetrics& metrics = *doc.label_metrics;
        const int arrow_width = label_width(doc, "<-");
        const int line_height = metrics.height();
        LabelWindow window{doc.wnd_width, doc.wnd_height, doc.rotation.load()};
        // Placement works against a copy, so doc.occupied keeps only the shapes' own regions
        // between layouts.
        std::vector<QRegion> working = doc.occupied;
        for (int32_t kind : kLayoutKinds) {
            auto list = doc.anas.find(kind);
            if (list == doc.anas.end()) {
                continue;
            }
            for (AnaEntry* entry : list->second) {
                std::string label;
                // Entries with no window nodes or no alias are skipped and keep the label fields
                // from an earlier layout.
                if (entry->window_nodes.empty() || !label_text(doc, *entry, label)) {
                    continue;
                }
                LabelMetrics measured{label_width(doc, label), line_height, arrow_width};
                LabelPlacement placement;
                // The entry's label position changes only when placement succeeds; on failure it
                // keeps the old one.
                if (place_label(kind, entry->window_nodes, entry->image_nodes, measured, window,
                                working, placement, work)) {
                    entry->label_side = placement.side;
                    entry->label_dx = placement.dx;
                    entry->label_dy = placement.dy;
                    entry->anchor_x = placement.anchor_x;
                    entry->anchor_y = placement.anchor_y;
                }
            }
        }
        // `work` is shared by covered_region and place_label across all entries, so once its step
        // limit is spent, the entries laid out after that are placed the simple way.
        if (work.spent()) {
            TF_INFO("relayout", " labels past %lld steps placed the simple way", static_cast<long long>(work.limit));
        }
    }
    // Only a slow layout is logged, not every picture's.
    if (timer.elapsed() >= kSlowLayoutMs) {
        TF_INFO("relayout", " update_all_ana_loc %lld", static_cast<long long>(timer.elapsed()));
    }
}

}  // namespace detail
}  // namespace thermframe
