/*
 * Measures analysis regions over a frame plane and keeps each region's settings. measure finds the
 * hottest and coldest pixel and the average in one of three ways: a vector pass per run for run
 * sets on AD planes, a per-pixel pass for point sets, or a float pass converted back to AD when
 * the plane carries temperatures. Ana keeps nodes, statistics and texts under separate locks.
 * recompute collects pixels from the nodes, measures them, stores the statistics and refreshes the
 * own palette when it is on. The own palettor handle is made on demand, kept once and freed by the
 * destructor.
 */
#include "ana.h"

#include "ad_rows.h"
#include "basekit.h"
#include "byte_writer.h"
#include "frame_log.h"
#include "palettor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace framekit {
namespace detail {

namespace {

// Texts longer than this are refused: the saved record stores a u16 length.
constexpr std::size_t kMaxTextLength = 4095;

// x goes in the low 16 bits and y in the high 16, e.g. (5, 3) packs to 0x00030005.
uint32_t pack_position(const tagPAD& pad)
{
    return static_cast<uint32_t>(pad.x) | (static_cast<uint32_t>(pad.y) << 16);
}

tagPAD unpack_position(uint32_t position, uint16_t ad)
{
    return tagPAD{static_cast<uint16_t>(position & 0xFFFF), static_cast<uint16_t>(position >> 16), ad};
}

// Parameters are saved as hundredths; the casts must stay in range.
uint64_t hundredths(float value, uint64_t max)
{
    // 0.005 is added before scaling so values round to the nearest hundredth: 1.234 gives 123 and
    // 1.235 gives 124. Negative, zero and NaN values all give 0, since NaN fails every comparison.
    double scaled = (static_cast<double>(value) + 0.005) * 100.0;
    if (!(scaled > 0.0)) {
        return 0;
    }
    // Values at or past max give max, e.g. 3.0 against 0xFF scales to 300.5 and saves 255.
    if (scaled >= static_cast<double>(max)) {
        return max;
    }
    return static_cast<uint64_t>(scaled);
}

uint16_t ad_of_temperature(double temperature)
{
    uint16_t ad = 0;
    vy_get_ad_from_temp_national_grid(static_cast<float>(temperature), &ad);
    return ad;
}

char* copy_text(const std::string& text)
{
    // calloc zero-fills, so the copy is terminated. Null is returned on failure; otherwise the
    // caller owns the copy and releases it with free.
    char* copy = static_cast<char*>(std::calloc(text.size() + 1, 1));
    if (copy != nullptr) {
        std::memcpy(copy, text.data(), text.size());
    }
    return copy;
}

// Extremes, count and sum of AD pixels as they are visited.
struct AdTally {
    uint64_t count = 0;
    uint64_t sum = 0;
    tagPAD hottest{};
    tagPAD coldest{};

    // Returns false for an empty tally and leaves out untouched. The average truncates, e.g. a sum
    // of 1001 over 2 pixels gives 500.
    bool finish(AnaStats* out) const
    {
        if (count == 0) {
            return false;
        }
        out->hottest = hottest;
        out->coldest = coldest;
        out->avg = static_cast<uint16_t>(sum / count);
        return true;
    }
};

// The first position of `ad` in a row's span, which holds it.
uint16_t first_of(const uint16_t* row, int first_x, uint16_t ad)
{
    // The value must occur at or after first_x in the row, as a run's own extremes do, since the
    // scan has no end bound.
    int x = first_x;
    while (row[x] != ad) {
        ++x;
    }
    return static_cast<uint16_t>(x);
}

// measure() of AD runs, each run's extremes and sum in one vector pass: the
// first pixel of the highest and of the lowest value in visiting order, as
// the pixel-by-pixel comparison finds them.
bool measure_runs(const std::vector<tagVYRun>& runs, const PlaneView& plane, AnaStats* out)
{
    // Empty runs are skipped. Strict comparisons keep the earlier run on ties, and first_of
    // returns the leftmost pixel of each extreme. ad_row_extremes adds the run's values into
    // tally.sum.
    AdTally tally;
    for (const tagVYRun& run : runs) {
        if (run.last_x < run.first_x) {
            continue;
        }
        const uint16_t* row = plane.ad + static_cast<std::size_t>(run.y) * plane.width;
        const int length = run.last_x - run.first_x + 1;
        uint16_t lo = 0;
        uint16_t hi = 0;
        vybase::ad_row_extremes(row + run.first_x, length, &lo, &hi, &tally.sum);
        if (tally.count == 0 || hi > tally.hottest.ad) {
            tally.hottest = tagPAD{first_of(row, run.first_x, hi), run.y, hi};
        }
        if (tally.count == 0 || lo < tally.coldest.ad) {
            tally.coldest = tagPAD{first_of(row, run.first_x, lo), run.y, lo};
        }
        tally.count += static_cast<uint64_t>(length);
    }
    return tally.finish(out);
}

}  // namespace

uint64_t PixelSet::size() const
{
    // A run set counts each run's inclusive span, e.g. first_x 10 to last_x 19 adds 10; inverted
    // runs add nothing.
    if (!is_runs) {
        return points.size();
    }
    uint64_t total = 0;
    for (const tagVYRun& run : runs) {
        if (run.last_x >= run.first_x) {
            total += static_cast<uint64_t>(run.last_x - run.first_x) + 1;
        }
    }
    return total;
}

void clip_runs(const std::vector<tagVYRun>& runs, uint16_t width, uint16_t height,
               std::vector<tagVYRun>* out)
{
    out->clear();
    if (width == 0 || height == 0) {
        return;
    }
    // Runs are taken by value, so the caller's list is not changed. Runs on rows past the plane,
    // inverted runs and runs starting past the right edge are dropped. An overhanging run is
    // trimmed, e.g. 90..120 on a 100-wide plane becomes 90..99.
    for (tagVYRun run : runs) {
        if (run.y >= height || run.first_x > run.last_x || run.first_x >= width) {
            continue;
        }
        if (run.last_x >= width) {
            run.last_x = static_cast<uint16_t>(width - 1);
        }
        out->push_back(run);
    }
}

void clip_points(const std::vector<tagVYPoint>& points, uint16_t width, uint16_t height,
                 std::vector<tagVYPoint>* out)
{
    out->clear();
    for (const tagVYPoint& p : points) {
        // Points outside the plane are dropped, and the rest keep their order.
        if (p.x < width && p.y < height) {
            out->push_back(p);
        }
    }
}

bool measure(const PixelSet& set, const PlaneView& plane, AnaStats* out)
{
    if (plane.ad == nullptr) {
        return false;
    }
    const std::size_t width = plane.width;
    // Without temperatures, run sets take the vector pass and point sets the per-pixel pass below.
    // Both report the first pixel of each extreme in visiting order.
    if (plane.temps == nullptr && set.is_runs) {
        return measure_runs(set.runs, plane, out);
    }
    if (plane.temps == nullptr) {
        AdTally tally;
        set.for_each([&](uint16_t x, uint16_t y) {
            uint16_t a = plane.ad[y * width + x];
            if (tally.count == 0) {
                tally.hottest = tally.coldest = tagPAD{x, y, a};
            } else if (a > tally.hottest.ad) {
                tally.hottest = tagPAD{x, y, a};
            } else if (a < tally.coldest.ad) {
                tally.coldest = tagPAD{x, y, a};
            }
            tally.sum += a;
            ++tally.count;
        });
        return tally.finish(out);
    }
    // With temperatures, the extremes and the mean are taken over floats and only then turned into
    // AD values. avg is therefore the AD of the mean temperature, not the mean of AD values.
    uint64_t count = 0;
    double sum = 0.0;
    float hot = 0.0f;
    float cold = 0.0f;
    tagPAD hottest{};
    tagPAD coldest{};
    set.for_each([&](uint16_t x, uint16_t y) {
        float t = plane.temps[y * width + x];
        // Non-finite temperatures are skipped, so a set with none finite returns false.
        if (!std::isfinite(t)) {
            return;
        }
        if (count == 0) {
            hot = cold = t;
            hottest = coldest = tagPAD{x, y, 0};
        } else if (t > hot) {
            hot = t;
            hottest = tagPAD{x, y, 0};
        } else if (t < cold) {
            cold = t;
            coldest = tagPAD{x, y, 0};
        }
        sum += t;
        ++count;
    });
    if (count == 0) {
        return false;
    }
    hottest.ad = ad_of_temperature(hot);
    coldest.ad = ad_of_temperature(cold);
    out->hottest = hottest;
    out->coldest = coldest;
    out->avg = ad_of_temperature(sum / static_cast<double>(count));
    return true;
}

Ana::Ana(const char* tag, AnaType type) : _VYBaseObject(tag), type_(type)
{
}

Ana::~Ana()
{
    // exchange takes the handle out before freeing it, so it is released once.
    void* imaging = own_imaging_.exchange(nullptr);
    if (imaging != nullptr) {
        palettor_uninit(&imaging);
    }
}

bool Ana::set_nodes(const tagVYPoint* nodes, std::size_t count)
{
    // The count must pass node_count_valid and stay within VY_ANA_MAX_POLY_NODES. The nodes are
    // copied before the lock is taken.
    if (nodes == nullptr || !node_count_valid(count) || count > VY_ANA_MAX_POLY_NODES) {
        return false;
    }
    std::vector<tagVYPoint> list(nodes, nodes + count);
    VyLockGuard guard(node_lock_);
    if (!guard) {
        return false;
    }
    // rebuild runs under the node lock that pixels and get_nodes also take.
    return rebuild(list);
}

bool Ana::get_nodes(std::vector<tagVYPoint>* nodes) const
{
    VyLockGuard guard(node_lock_);
    if (!guard) {
        return false;
    }
    *nodes = nodes_;
    return node_count_valid(nodes_.size());
}

std::vector<tagVYPoint> Ana::nodes_copy() const
{
    std::vector<tagVYPoint> nodes;
    get_nodes(&nodes);
    return nodes;
}

tagVYPoint Ana::anchor() const
{
    VyLockGuard guard(node_lock_);
    return anchor_;
}

bool Ana::pixels(uint16_t width, uint16_t height, PixelSet* out) const
{
    VyLockGuard guard(node_lock_);
    if (!guard || !node_count_valid(nodes_.size())) {
        return false;
    }
    // Pixels are collected under the node lock, so the nodes cannot change during the walk.
    collect_pixels(width, height, out);
    return true;
}

bool Ana::recompute(const PlaneView& plane)
{
    PixelSet set;
    if (!pixels(plane.width, plane.height, &set)) {
        return false;
    }
    AnaStats result;
    if (!measure(set, plane, &result)) {
        return false;
    }
    // Statistics are stored before the palette refresh, so they are kept even if it fails. The
    // base refresh_own_palette always returns false, so a base Ana with its own palette on reports
    // false here.
    set_stats(result);
    if (use_own_palette.load() != 0 && palettor_is_valid_handle(own_imaging())) {
        return refresh_own_palette(plane, set);
    }
    return true;
}

AnaStats Ana::stats() const
{
    VyLockGuard guard(stats_lock_);
    return stats_;
}

void Ana::set_stats(const AnaStats& stats)
{
    VyLockGuard guard(stats_lock_);
    if (guard) {
        stats_ = stats;
    }
}

bool Ana::switch_own_palette(bool on)
{
    if (!supports_own_palette()) {
        return false;
    }
    use_own_palette.store(on ? 1 : 0);
    if (!on || palettor_is_valid_handle(own_imaging())) {
        return true;
    }
    void* imaging = nullptr;
    if (!palettor_init(&imaging, false)) {
        return false;
    }
    palettor_enable_image_process(imaging, true);
    // compare_exchange_strong installs the handle only while none is set. Otherwise the handle
    // made here is freed and the call still returns true.
    void* expected = nullptr;
    if (!own_imaging_.compare_exchange_strong(expected, imaging)) {
        // Another thread made one first.
        palettor_uninit(&imaging);
    }
    return true;
}

bool Ana::recolour_own_pixels(const PlaneView& plane, uint32_t* pixels)
{
    // Needs the flag, a valid own handle, a buffer and a non-empty pixel set. The base
    // paint_own_pixels always returns false.
    if (use_own_palette.load() == 0 || !palettor_is_valid_handle(own_imaging()) || pixels == nullptr) {
        return false;
    }
    PixelSet set;
    if (!this->pixels(plane.width, plane.height, &set) || set.size() == 0) {
        return false;
    }
    return paint_own_pixels(plane, set, pixels);
}

bool Ana::refresh_own_palette(const PlaneView&, const PixelSet&)
{
    return false;
}

bool Ana::paint_own_pixels(const PlaneView&, const PixelSet&, uint32_t*)
{
    return false;
}

void Ana::save_record(std::vector<uint8_t>* out) const
{
    // The record starts with seven u16 statistics (hottest AD, x, y; coldest AD, x, y; average)
    // and a u8 flag with an optional u8 and u32 in hundredths. Three u32 values and eight u8 flags
    // follow, then a u8 own-palette flag with an optional u8 palette and two u16 bounds. Next come
    // the alias and description, each as a u16 length and bytes, and last save_extra.
    ByteWriter w(out);
    AnaStats s = stats();
    w.u16(s.hottest.ad);
    w.u16(s.hottest.x);
    w.u16(s.hottest.y);
    w.u16(s.coldest.ad);
    w.u16(s.coldest.x);
    w.u16(s.coldest.y);
    w.u16(s.avg);
    bool own_para = self_para_flag.load() != 0;
    w.u8(own_para ? 1 : 0);
    if (own_para) {
        w.u8(static_cast<uint8_t>(hundredths(self_para1.load(), 0xFF)));
        w.u32(static_cast<uint32_t>(hundredths(self_para2.load(), 0xFFFFFFFFu)));
    }
    w.u32(line_color.load());
    w.u32(display_value1.load());
    w.u32(display_value2.load());
    w.u8(visible.load() != 0);
    w.u8(show_max_point.load() != 0);
    w.u8(show_min_point.load() != 0);
    w.u8(static_cast<uint8_t>(show_text_type.load()));
    w.u8(static_cast<uint8_t>(text_location.load()));
    w.u8(can_move.load() != 0);
    w.u8(show_description.load() != 0);
    w.u8(show_alias.load() != 0);
    bool own_palette = use_own_palette.load() != 0;
    w.u8(own_palette ? 1 : 0);
    if (own_palette) {
        int32_t palette = 0;
        uint16_t low = 0;
        uint16_t high = 0;
        void* imaging = own_imaging();
        palettor_get_palette(imaging, &palette);
        palettor_get_range(imaging, &low, &high);
        w.u8(static_cast<uint8_t>(palette));
        w.u16(low);
        w.u16(high);
    }
    std::string text = alias();
    // The texts fit the u16 length because set_alias and set_description cut them to 4095
    // characters.
    w.u16(static_cast<uint16_t>(text.size()));
    w.bytes(text.data(), text.size());
    text = description();
    w.u16(static_cast<uint16_t>(text.size()));
    w.bytes(text.data(), text.size());
    save_extra(out);
}

bool Ana::set_info(const tagVYAnaInfo& info)
{
    // Over-long texts are refused before any field changes. A null alias or description keeps the
    // current text.
    if ((info.alias != nullptr && std::strlen(info.alias) > kMaxTextLength) ||
        (info.des != nullptr && std::strlen(info.des) > kMaxTextLength)) {
        FK_ANA_ERROR("Ana::set_info", "alias or description longer than %zu characters", kMaxTextLength);
        return false;
    }
    if (info.alias != nullptr) {
        set_alias(info.alias);
    }
    if (info.des != nullptr) {
        set_description(info.des);
    }
    line_color.store(info.line_color);
    display_value1.store(info.display_value1);
    display_value2.store(info.display_value2);
    AnaStats s;
    s.avg = info.avg_ad;
    s.hottest = unpack_position(info.max_pos, info.max_ad);
    s.coldest = unpack_position(info.min_pos, info.min_ad);
    set_stats(s);
    self_para_flag.store(info.self_para_flag != 0);
    if (info.self_para_flag != 0) {
        self_para1.store(info.self_para1);
        self_para2.store(info.self_para2);
    }
    visible.store(info.visible != 0);
    show_max_point.store(info.show_max_point != 0);
    show_min_point.store(info.show_min_point != 0);
    can_move.store(info.can_move != 0);
    show_alias.store(info.show_alias != 0);
    show_description.store(info.show_des != 0);
    show_text_type.store(info.show_text_type);
    text_location.store(info.text_location);
    set_extra_info(info);
    // The flag is set only where an own palette is supported. A palette index at or past PAL_COUNT
    // is ignored, but the range is applied in any case.
    use_own_palette.store(info.use_self_palette != 0 && supports_own_palette());
    if (info.use_self_palette != 0 && switch_own_palette(true)) {
        if (info.palette < PAL_COUNT) {
            palettor_set_palette(own_imaging(), static_cast<PALETTE>(info.palette));
        }
        palettor_set_range(own_imaging(), info.range_low, info.range_high);
    }
    return true;
}

bool Ana::get_info(tagVYAnaInfo* info) const
{
    // alias and des are set only for non-empty texts and then point to calloc copies the caller
    // frees. Otherwise they keep what the caller put there.
    std::string text = alias();
    if (!text.empty()) {
        info->alias = copy_text(text);
    }
    text = description();
    if (!text.empty()) {
        info->des = copy_text(text);
    }
    info->line_color = line_color.load();
    info->display_value1 = display_value1.load();
    info->display_value2 = display_value2.load();
    AnaStats s = stats();
    info->avg_ad = s.avg;
    info->max_pos = pack_position(s.hottest);
    info->max_ad = s.hottest.ad;
    info->min_pos = pack_position(s.coldest);
    info->min_ad = s.coldest.ad;
    // The self parameters and the palette fields are written only when their flags are set.
    info->self_para_flag = self_para_flag.load();
    if (info->self_para_flag != 0) {
        info->self_para1 = self_para1.load();
        info->self_para2 = self_para2.load();
    }
    info->visible = visible.load();
    info->show_max_point = show_max_point.load();
    info->show_min_point = show_min_point.load();
    info->can_move = can_move.load();
    info->use_self_palette = use_own_palette.load();
    info->show_alias = show_alias.load();
    info->show_des = show_description.load();
    info->show_text_type = show_text_type.load();
    info->text_location = text_location.load();
    if (info->use_self_palette != 0) {
        int32_t palette = 0;
        palettor_get_palette(own_imaging(), &palette);
        info->palette = static_cast<uint32_t>(palette);
        uint16_t low = 0;
        uint16_t high = 0;
        palettor_get_range(own_imaging(), &low, &high);
        info->range_low = low;
        info->range_high = high;
    }
    get_extra_info(info);
    return true;
}

std::string Ana::alias() const
{
    VyLockGuard guard(text_lock_);
    return guard ? alias_ : std::string();
}

void Ana::set_alias(const std::string& text)
{
    VyLockGuard guard(text_lock_);
    if (guard) {
        // Cut to 4095 characters so that the saved record's u16 length holds it.
        alias_ = text.substr(0, kMaxTextLength);
    }
}

std::string Ana::description() const
{
    VyLockGuard guard(text_lock_);
    return guard ? description_ : std::string();
}

void Ana::set_description(const std::string& text)
{
    VyLockGuard guard(text_lock_);
    if (guard) {
        description_ = text.substr(0, kMaxTextLength);
    }
}

}  // namespace detail
}  // namespace framekit
