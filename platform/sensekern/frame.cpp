// The frame object: its AD plane in framekit, its temperature source
// (tempcore calibration, or the table a loaded picture carries) and its
// environment parameters.
#include "frame.h"
#include "script_bound.h"

#include "basekit.h"
#include "engine_stock.h"
#include "extremes.h"
#include "handle_registry.h"
#include "palettor.h"
#include "tempcore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sensekern {
namespace detail {
namespace {

float to_unit(float celsius_or_f, int32_t from, int32_t to)
{
    if (from == to) {
        return celsius_or_f;
    }
    return to == 1 ? celsius_or_f * 1.8f + 32.0f : (celsius_or_f - 32.0f) / 1.8f;
}

}  // namespace

// Leaves ad_ null when framekit refuses the plain frame, which is what ready() checks; the imaging
// handle is asked for only once the frame exists, and its failure releases the frame again.
Frame::Frame() : _VYBaseObject(kFrameTag)
{
    if (!vy_ad_init(&ad_, 0, 1)) {
        ad_ = nullptr;
        return;
    }
    if (!vy_ad_get_handle_of_imaging(ad_, &imaging_)) {
        vy_ad_uninit(&ad_);
    }
}

// The framekit frame goes first; drop_engine then either returns the calibration engine to the
// engine stock or releases it, so no engine outlives its frame.
Frame::~Frame()
{
    if (ad_ != nullptr) {
        vy_ad_uninit(&ad_);
    }
    drop_engine();
}

void Frame::calibration_changed()
{
    // One counter shared by every frame, so two frames never get the same serial by separate
    // changes; the first change anywhere gives 1, and a frame never changed keeps 0.
    static std::atomic<uint64_t> serials{0};
    calibration_serial_ = ++serials;
}

void Frame::drop_engine()
{
    // Only an engine that came from a stored model and is still exactly as that model made it goes
    // back to the stock; calib_ is nulled so the branch below does not release what the stock now
    // holds.
    if (calib_ != nullptr && engine_as_made_ && model_.present()) {
        give_back_engine(calib_, std::move(model_), engine_params_);
        calib_ = nullptr;
    } else if (calib_ != nullptr) {
        vy_at_uninit(&calib_);
    }
    // Every flag is reset so that the next engine, from a file or a model, starts without the old
    // one's state.
    model_ = Model();
    engine_as_made_ = false;
    engine_started_ = false;
    lent_ = false;
}

Frame* frame_of(void* handle)
{
    // The tag check refuses handles of other kinds (records, readers) and dead ones before the
    // cast.
    if (!_VYBaseObject::is_valid_handle(handle, kFrameTag)) {
        return nullptr;
    }
    return static_cast<Frame*>(static_cast<_VYBaseObject*>(handle));
}

bool valid_size(uint32_t width, uint32_t height)
{
    // Both sides must lie in [VY_AD_MIN_SIDE, SENSEKERN_MAX_SIDE]; for example, a zero side or one
    // above the maximum is refused.
    return width >= VY_AD_MIN_SIDE && height >= VY_AD_MIN_SIDE && width <= SENSEKERN_MAX_SIDE &&
           height <= SENSEKERN_MAX_SIDE;
}

// --- calibration -------------------------------------------------------------------

namespace {

// Selects a lens and range on an engine and computes its table for the
// sensor readings.
bool select_on(void* engine, int32_t lens, int32_t range, const float sensors[5])
{
    // Short-circuit: the readings are applied only once the lens and range were accepted.
    return vy_at_set_len_type_and_meas_range(engine, lens, range) && apply_sensors(engine, lens, range, sensors);
}

}  // namespace

bool apply_sensors(void* engine, int32_t lens, int32_t range, const float s[5])
{
    // Receives the environment the readings lead the engine to, 0 or 1, which the fallback below
    // flips with 1 - environment.
    int environment = 0;
    if (!vy_at_update_temperature_sensor(engine, s[0], s[1], s[2], s[3], s[4], &environment)) {
        return false;
    }
    // The readings may have moved the engine to its other calibration
    // environment; lens and range are then taken from there. Where that
    // environment lacks them the engine goes back to the one that has them,
    // so that selection and environment agree and the frame keeps a model.
    if (!vy_at_set_len_type_and_meas_range(engine, lens, range) &&
        !(vy_at_set_calibrate_enviroment(engine, 1 - environment) &&
          vy_at_set_len_type_and_meas_range(engine, lens, range))) {
        return false;
    }
    // The base temperatures are computed last, after readings, lens and range agree.
    return vy_at_calc_base_temp(engine);
}

bool start_engine(void* engine, const Model& m)
{
    // The readings below move the engine by hysteresis from the environment
    // it is in; an engine left in another one by an earlier frame would end
    // elsewhere than a new engine does. Where the start environment lacks
    // the lens or range the engine starts where they are.
    const int start = m.environment == 1 ? 1 : 0;
    // The start environment is tried first and the other one only when the first lacks the lens or
    // range; failing in both refuses the model before any readings are applied.
    const bool selected =
        (vy_at_set_calibrate_enviroment(engine, start) && vy_at_set_len_type_and_meas_range(engine, m.lens, m.range)) ||
        (vy_at_set_calibrate_enviroment(engine, 1 - start) &&
         vy_at_set_len_type_and_meas_range(engine, m.lens, m.range));
    return selected && apply_sensors(engine, m.lens, m.range, m.sensors);
}

template <class Work>
bool Frame::script_work(Work work, bool* ok, const char* function)
{
    // Any work may change the engine, so it is marked as no longer made by its model and
    // drop_engine will not hand it to the stock.
    engine_as_made_ = false;
    if (model_refused()) {
        leave_model(function);
        return false;
    }
    // The bound limits how long the calibration script may run during work on calib_; spent()
    // tells afterwards whether the whole allowance was used.
    ScriptBound bound(calib_);
    *ok = work();
    // Even a spent allowance keeps the result when the frame has no stored table to fall back to
    // (calibration from a file, a lent engine or a national-grid model).
    if (!bound.spent() || !can_leave_model()) {
        return true;
    }
    bound.release();
    // Recording the calibration bytes as refused lets every other frame built from them drop their
    // model at its next script work through model_refused.
    refuse_calibration(model_.calibration);
    SK_LOG(function, "the stored calibration script ran past its time of %d ms: it is not started again",
           int(kScriptAllowanceMs));
    leave_model(function);
    // False tells the caller the engine is gone; each caller then does its work on the stored
    // table or params_.
    return false;
}

bool Frame::model_refused()
{
    if (!can_leave_model()) {
        return false;
    }
    // The global refusal count is compared with the one this frame last saw, so the calibration
    // bytes are looked up only when a refusal was made since.
    const uint64_t made = refusals_made();
    if (made == refusals_seen_) {
        return false;
    }
    refusals_seen_ = made;
    return is_refused_calibration(model_.calibration);
}

void Frame::leave_model(const char* function)
{
    // The unit is read while the engine still holds it; after drop_engine, get_params would answer
    // params_ instead.
    Params now;
    const bool unit_known = get_params(&now);
    // The serial changes because the frame now converts with its table, not with the engine.
    calibration_changed();
    drop_engine();
    std::fill(sensors_, sensors_ + 5, kNewFrameSensor);
    // The table kept at commit becomes the converting table, and model_table_ is emptied so
    // can_leave_model turns false.
    table_ = std::move(model_table_);
    model_table_ = Table();
    if (unit_known) {
        params_.unit = now.unit;
    }
    SK_LOG(function, "the stored calibration model is not used: the frame converts with its stored table only");
}

bool Frame::load_calibration(const char* path)
{
    void* engine = nullptr;
    // A null path is refused before any engine is made; a failed init leaves nothing to release.
    if (path == nullptr || !vy_at_init(&engine)) {
        return false;
    }
    // Loading the file and selecting a lens may run its script, so both stay under the allowance.
    ScriptBound bound(engine);
    unsigned char count = 0;
    // The lens count is asked with a null list first; zero lenses refuse the file.
    bool ok = vy_at_load_calibrate_data_from_file(engine, path) &&
              vy_at_get_supported_lens_info(engine, nullptr, &count) && count > 0;
    if (ok) {
        std::vector<tagLenInfo> lenses(count);
        // The first lens with its first range is selected, with the readings the frame holds now.
        ok = vy_at_get_supported_lens_info(engine, lenses.data(), &count) && lenses[0].range_count > 0 &&
             select_on(engine, lenses[0].len_type, lenses[0].ranges[0].meas_range, sensors_);
    }
    // The environment the frame had so far carries over.
    Params keep;
    // get_params still answers the frame's current environment (the old engine's or params_),
    // which the new engine takes over.
    ok = ok && get_params(&keep) &&
         vy_at_set_temperature_para(engine, keep.unit, keep.emissivity, keep.distance, keep.ambient, keep.humidity,
                                    keep.modify, keep.reference);
    // The bound lets go of the engine before it is either released or kept.
    bound.release();
    if (!ok) {
        SK_LOG("Frame::load_calibration", "calibration data %s can not be used", path);
        vy_at_uninit(&engine);
        return false;
    }
    // The engine is the file's now, not one made from a picture's model.
    drop_engine();
    calib_ = engine;
    calibration_changed();
    // Table, matrix, kept model table and parameter record belong to the picture; the file's
    // engine converts from now on.
    table_ = Table();
    matrix_.clear();
    model_table_ = Table();
    para_record_.clear();
    return true;
}

bool Frame::select_len_and_range(int32_t lens, int32_t range)
{
    if (calib_ == nullptr) {
        SK_LOG("Frame::select_len_and_range", "no calibration data is loaded");
        return false;
    }
    // A lens or range change means calib_ no longer holds what start_engine gave the model.
    engine_started_ = false;
    bool ok = false;
    // Fails both when the model was left (no engine remains) and when the selection itself failed.
    if (!script_work([&] { return select_on(calib_, lens, range, sensors_); }, &ok,
                     "Frame::select_len_and_range") ||
        !ok) {
        SK_LOG("Frame::select_len_and_range", "lens %d range %d can not be selected", lens, range);
        return false;
    }
    return true;
}

bool Frame::set_sensors(const float s[5])
{
    for (int i = 0; i < 5; ++i) {
        // A non-finite reading is refused before anything is stored.
        if (!std::isfinite(s[i])) {
            return false;
        }
    }
    std::copy(s, s + 5, sensors_);
    // Without an engine the readings are only kept, for a calibration loaded later.
    if (calib_ == nullptr) {
        return true;
    }
    engine_started_ = false;
    bool ok = false;
    const auto work = [&] {
        tagLenInfo current{};
        // Without a current lens and range only the readings and base temperatures are updated.
        if (!vy_at_get_cur_len_range_info(calib_, &current) || current.range_count == 0) {
            int environment = 0;
            return vy_at_update_temperature_sensor(calib_, s[0], s[1], s[2], s[3], s[4], &environment) &&
                   vy_at_calc_base_temp(calib_);
        }
        // The current lens with the range at index 0 of the current info is reselected through
        // apply_sensors.
        return apply_sensors(calib_, current.len_type, current.ranges[0].meas_range, s);
    };
    if (script_work(work, &ok, "Frame::set_sensors")) {
        return ok;
    }
    // The stored table takes no readings; they are kept as without one.
    std::copy(s, s + 5, sensors_);
    return true;
}

// --- plane ------------------------------------------------------------------------------

bool Frame::set_plane(const uint16_t* ad, uint16_t width, uint16_t height, const char* function)
{
    if (ad == nullptr || !valid_size(width, height)) {
        SK_LOG(function, "frame %ux%u is refused", static_cast<unsigned>(width), static_cast<unsigned>(height));
        return false;
    }
    // framekit's resolution changes only when the size differs from the current one.
    if ((width != width_ || height != height_) && !vy_ad_set_resolution(ad_, width, height)) {
        return false;
    }
    // The product is taken in size_t; for 640x512 it gives 327680 pixels, passed on as 655360
    // bytes.
    std::size_t n = static_cast<std::size_t>(width) * height;
    const uint16_t* kept = nullptr;
    uint32_t count = 0;
    // framekit copies the data; plane_ then points into framekit's copy, whose pixel count must
    // match n.
    if (!vy_ad_set_data_checked(ad_, reinterpret_cast<const uint8_t*>(ad), static_cast<uint32_t>(2 * n)) ||
        !vy_ad_borrow_data(ad_, &kept, &count) || count != n) {
        SK_LOG(function, "frame data is refused");
        // A refused plane leaves the frame without one: has_plane() turns false and plane_ is
        // empty.
        width_ = height_ = 0;
        plane_ = PlaneRef();
        return false;
    }
    width_ = width;
    height_ = height;
    blank_ = false;
    plane_ = PlaneRef(kept, n);
    // The exact matrix and stored view belong to the previous picture, so they are cleared.
    matrix_.clear();
    stored_view_ = View();
    return true;
}

AdRange Frame::plane_extremes() const
{
    AdRange range;
    // An empty plane answers lowest UINT16_MAX and highest 0.
    if (plane_.empty()) {
        return range;
    }
    const uint16_t* ad = plane_.data();
    uint8_t upscaled = 1;
    uint16_t hottest = 0;
    uint16_t coldest = 0;
    // The whole plane is scanned here when the upscaling query fails, the plane is upscaled, or
    // framekit cannot report its extremes.
    if (!vy_ad_is_super_resolution(ad_, &upscaled) || upscaled != 0 ||
        !vy_ad_get_max_ad_ex(ad_, nullptr, nullptr, &hottest) || !vy_ad_get_min_ad_ex(ad_, nullptr, nullptr, &coldest)) {
        ad_extremes(ad, plane_.size(), &range.lowest, &range.highest);
        return range;
    }
    // framekit counted the plane inside its one-pixel border.
    range.lowest = coldest;
    range.highest = hottest;
    // The border pixels framekit skipped are scanned here and widen the range.
    add_border_extremes(ad, width_, height_, &range.lowest, &range.highest);
    return range;
}

bool Frame::set_blank(uint16_t width, uint16_t height, const char* function)
{
    if (!valid_size(width, height)) {
        SK_LOG(function, "frame %ux%u is refused", static_cast<unsigned>(width), static_cast<unsigned>(height));
        return false;
    }
    // A zero plane of the requested size gives framekit a resolution and statistics.
    const std::vector<uint16_t> zeros(static_cast<std::size_t>(width) * height, 0);
    if (!set_plane(zeros.data(), width, height, function)) {
        return false;
    }
    // Set after set_plane, which clears it, so every temperature query fails until the next plane.
    blank_ = true;
    return true;
}

namespace {

// Byte of the parameter record that holds the calibration environment.
constexpr std::size_t kRecordEnvironment = 29;

// The environment a frame was taken in, from its parameter record; 0 (a new
// engine's) when it has none.
int32_t recorded_environment(const std::vector<uint8_t>& record)
{
    // Only a 48-byte record whose byte 29 is 1 gives environment 1; any other record, including an
    // empty one, gives 0.
    return record.size() == 48 && record[kRecordEnvironment] == 1 ? 1 : 0;
}

}  // namespace

bool Frame::commit(LoadedFrame&& data, bool with_anas, const char* function)
{
    // start_engine later begins from this environment.
    data.model.environment = recorded_environment(data.para_record);
    // A model checked against the stored table is checked at the plane's
    // extremes, which framekit counts as the plane is set: the plane goes
    // first. A national-grid model decides which plane is shown.
    const bool by_table = data.model_plane.empty();
    // With a table check the plane must be in framekit before plane_extremes reads its extremes.
    if (by_table && !set_plane(data.plane.data(), data.width, data.height, function)) {
        return false;
    }
    const AdRange extremes = by_table ? plane_extremes() : AdRange();
    // A model is adopted only when one is present; a refusal or disagreement leaves modelled
    // false.
    const bool modelled = data.model.present() && adopt_model(data, by_table ? &extremes : nullptr, function);
    Plane& plane = modelled ? data.model_plane : data.plane;
    // With a national-grid model the plane is set only now, once it is known which of the two is
    // shown.
    if (!by_table && !set_plane(plane.data(), data.width, data.height, function)) {
        return false;
    }
    if (!modelled) {
        // The serial changes only when an engine converted until now; a frame without one already
        // had no calibration.
        if (calib_ != nullptr) {
            calibration_changed();
        }
        drop_engine();
        // A frame converting with its table keeps no readings of its own.
        std::fill(sensors_, sensors_ + 5, kNewFrameSensor);
    }
    stored_view_ = data.view;
    if (!modelled) {
        // A modelled frame converts with its engine, so its matrix is not kept.
        matrix_ = std::move(data.matrix);
    }
    params_ = data.params;
    table_ = modelled ? Table() : std::move(data.table);
    // Kept for when the model is refused later.
    model_table_ = modelled && by_table ? std::move(data.table) : Table();
    para_record_ = std::move(data.para_record);
    lens_ = data.lens;
    lenses_ = std::move(data.lenses);
    has_lens_ = data.has_lens;
    mac_ = data.mac;
    time_ = data.time;
    attached_ = std::move(data.attached);
    // Without with_anas framekit's analysis objects and their remembered texts stay as they are.
    if (!with_anas) {
        return true;
    }
    // Existing objects and their texts are removed so the file's set replaces them whole.
    vy_ad_delete_all_ana(ad_);
    ana_texts_.clear();
    for (AnaRecord& r : data.anas) {
        tagVYAnaInfo info = r.info;
        // The copied info points into the record's strings, which live in data until this loop
        // ends.
        info.alias = r.alias.empty() ? nullptr : &r.alias[0];
        info.des = r.des.empty() ? nullptr : &r.des[0];
        info.cursor = r.has_cursor ? &r.cursor : nullptr;
        // An object framekit refuses is logged and skipped, and its text is not remembered.
        if (!vy_ad_add_ana(ad_, r.text.c_str(), &info)) {
            SK_LOG(function, "analysis %s of the file is skipped", r.text.c_str());
            continue;
        }
        remember_text(r.text);
    }
    return true;
}

// --- temperatures -----------------------------------------------------------------------

bool Frame::convert(const uint16_t* ad, std::size_t count, float* out, bool own, float emissivity,
                    float distance)
{
    // A blank plane, or more ADs than VY_AD_MAX_PIXELS, fails before any conversion.
    if (count > static_cast<std::size_t>(VY_AD_MAX_PIXELS) || blank_) {
        return false;
    }
    int n = static_cast<int>(count);
    // Own parameters go through the engine's extended conversion, which may run the script.
    if (calib_ != nullptr && own) {
        // The script's distance function runs for a new own distance.
        bool ok = false;
        if (script_work([&] { return vy_at_get_temperature_from_ad_ex(calib_, ad, n, emissivity, distance, out); },
                        &ok, "Frame::convert")) {
            // When script_work returns false the model was left: calib_ is null now and the table
            // path below answers.
            return ok;
        }
    }
    if (calib_ != nullptr) {
        // Without own parameters the engine converts at the parameters it holds.
        return vy_at_get_temperature_from_ad(calib_, ad, n, out);
    }
    if (table_.empty()) {
        SK_LOG("Frame::convert", "the frame has no calibration and no temperature table");
        return false;
    }
    // A stored table holds the temperatures at the parameters of the picture;
    // other own parameters could only be honoured with the calibration.
    if (own && (std::fabs(emissivity - params_.emissivity) > 1e-6f ||
                std::fabs(distance - params_.distance) > 1e-6f)) {
        SK_LOG("Frame::convert", "own parameters %.2f, %.2f need the calibration data", emissivity, distance);
        return false;
    }
    // The table is not empty here, so last is a valid index.
    const std::size_t last = table_.values.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        // ADs are clamped to the table; for first 1000 with 40 values, AD 900 reads index 0, 1010
        // reads 10 and 2000 reads 39.
        std::size_t k = ad[i] < table_.first ? 0 : std::min<std::size_t>(ad[i] - table_.first, last);
        out[i] = table_.values[k];
    }
    // Table values are in the table's unit and are moved to the frame's.
    return apply_table_unit(out, count, table_.unit);
}

bool Frame::apply_table_unit(float* values, std::size_t count, int32_t from) const
{
    // Converts only when the units differ; the result is always true.
    if (from != params_.unit) {
        for (std::size_t i = 0; i < count; ++i) {
            values[i] = to_unit(values[i], from, params_.unit);
        }
    }
    return true;
}

bool Frame::pixel_temperature(uint16_t x, uint16_t y, uint16_t ad, float* out)
{
    // A matrix entry at y * width + x is used only for a pixel inside the plane; the matrix is in
    // Celsius (unit 0).
    if (!matrix_.empty() && x < width_ && y < height_) {
        // The exact temperatures of a national-grid picture, kept in Celsius.
        *out = to_unit(matrix_[static_cast<std::size_t>(y) * width_ + x], 0, params_.unit);
        return true;
    }
    return convert(&ad, 1, out);
}

bool Frame::all_temperatures(float* out)
{
    if (matrix_.empty()) {
        // Without a matrix the plane's ADs are converted; out must hold plane_.size() values.
        return convert(plane_.data(), plane_.size(), out);
    }
    for (std::size_t i = 0; i < matrix_.size(); ++i) {
        out[i] = to_unit(matrix_[i], 0, params_.unit);
    }
    return true;
}

bool Frame::ana_self_para(const char* ana, bool* own, float* emissivity, float* distance)
{
    uint8_t flag = 0;
    uint32_t e_bits = 0;
    uint32_t d_bits = 0;
    if (!vy_ana_get_self_para(ad_, ana, &flag, &e_bits, &d_bits)) {
        return false;
    }
    *own = flag != 0;
    // framekit keeps the floats as bit patterns; memcpy turns them back into floats without
    // changing a bit.
    std::memcpy(emissivity, &e_bits, 4);
    std::memcpy(distance, &d_bits, 4);
    return true;
}

bool Frame::ana_temperature(const char* ana, uint16_t x, uint16_t y, uint16_t ad, float* out)
{
    bool own = false;
    float e = 0.0f;
    float d = 0.0f;
    if (!ana_self_para(ana, &own, &e, &d)) {
        return false;
    }
    // An object with its own parameters converts with them; otherwise the pixel's reading applies,
    // exact on a national-grid picture.
    return own ? convert(&ad, 1, out, true, e, d) : pixel_temperature(x, y, ad, out);
}

bool Frame::ad_from_temperature(float t, uint16_t* ad)
{
    if (calib_ != nullptr) {
        // With an engine, tempcore answers the reverse conversion directly.
        return vy_at_get_ad_from_temperature(calib_, t, ad);
    }
    if (table_.empty() || !std::isfinite(t)) {
        return false;
    }
    // The nearest table entry; tables are small and not always monotonic.
    float target = to_unit(t, params_.unit, table_.unit);
    std::size_t best = 0;
    float best_diff = std::fabs(table_.values[0] - target);
    for (std::size_t i = 1; i < table_.values.size(); ++i) {
        float diff = std::fabs(table_.values[i] - target);
        // Strictly smaller, so among equal distances the first entry wins; for values [20, 22, 22]
        // and target 22.4, index 1 is chosen.
        if (diff < best_diff) {
            best = i;
            best_diff = diff;
        }
    }
    *ad = static_cast<uint16_t>(table_.first + best);
    return true;
}

bool Frame::make_table(uint16_t first, uint16_t last, Table* out)
{
    if (last < first) {
        return false;
    }
    // One AD per value, ends included; 1000..1003 gives 4 ADs.
    std::vector<uint16_t> ads(static_cast<std::size_t>(last - first) + 1);
    for (std::size_t i = 0; i < ads.size(); ++i) {
        ads[i] = static_cast<uint16_t>(first + i);
    }
    Params p;
    if (!get_params(&p)) {
        return false;
    }
    out->first = first;
    // The table records the unit the conversion answers in, the frame's current one.
    out->unit = p.unit;
    out->values.resize(ads.size());
    return convert(ads.data(), ads.size(), out->values.data());
}

// --- parameters -----------------------------------------------------------------------------

bool Frame::get_params(Params* out)
{
    if (calib_ == nullptr) {
        *out = params_;
        return true;
    }
    int unit = 0;
    // With an engine the parameters are the engine's, not params_.
    bool ok = vy_at_get_temperature_para(calib_, &unit, &out->emissivity, &out->distance, &out->ambient,
                                         &out->humidity, &out->modify, &out->reference);
    out->unit = unit;
    return ok;
}

bool Frame::set_param(Param which, float value)
{
    if (!std::isfinite(value)) {
        return false;
    }
    if (calib_ != nullptr) {
        // A new parameter rebuilds the table through the script.
        const auto work = [&] {
            switch (which) {
            case Param::emissivity: return vy_at_set_emiss(calib_, value);
            case Param::distance: return vy_at_set_dist(calib_, value);
            case Param::ambient: return vy_at_set_env_temp(calib_, value);
            case Param::humidity: return vy_at_set_rel_hum(calib_, value);
            case Param::modify: return vy_at_set_modify_temp(calib_, value);
            case Param::reference: return vy_at_set_enviroment_reference_temperature(calib_, value);
            }
            // A value outside the enum changes nothing and fails.
            return false;
        };
        bool ok = false;
        // A false script_work means the model was left; the value is then stored in params_ below.
        if (script_work(work, &ok, "Frame::set_param")) {
            return ok;
        }
    }
    float* field = nullptr;
    switch (which) {
    case Param::emissivity: field = &params_.emissivity; break;
    case Param::distance: field = &params_.distance; break;
    case Param::ambient: field = &params_.ambient; break;
    case Param::humidity: field = &params_.humidity; break;
    case Param::modify: field = &params_.modify; break;
    case Param::reference: field = &params_.reference; break;
    }
    // The temperatures of a stored table belong to its parameters: a change
    // would leave them wrong, so it is refused; the same value is accepted.
    if (!table_.empty() && *field != value) {
        SK_LOG("Frame::set_param", "the frame has no calibration data: its temperatures can not follow a new parameter");
        return false;
    }
    *field = value;
    return true;
}

bool Frame::set_unit(int32_t unit)
{
    // Only the two units to_unit knows are accepted.
    if (unit != 0 && unit != 1) {
        return false;
    }
    bool ok = false;
    // The engine's unit is set when there is one; after the model is left, or without an engine,
    // params_ holds the unit.
    if (calib_ != nullptr &&
        script_work([&] { return vy_at_set_temperature_unit(calib_, unit); }, &ok, "Frame::set_unit")) {
        return ok;
    }
    params_.unit = unit;
    return true;
}

bool Frame::para_record(std::vector<uint8_t>* out)
{
    if (calib_ == nullptr) {
        *out = para_record_;
        return true;
    }
    int length = 48;
    // The engine writes a fixed 48-byte record; any other length it reports fails.
    out->assign(48, 0);
    return vy_at_save_temperature_para_to_buffer(calib_, out->data(), &length) && length == 48;
}

bool Frame::lens_info(tagLenInfo* info)
{
    if (calib_ != nullptr) {
        return vy_at_get_cur_len_range_info(calib_, info);
    }
    // A frame that stored no lens answers false.
    if (!has_lens_) {
        return false;
    }
    *info = lens_;
    return true;
}

bool Frame::supported_lens_info(tagLenInfo* items, unsigned char* count)
{
    if (calib_ != nullptr) {
        return vy_at_get_supported_lens_info(calib_, items, count);
    }
    // A null list asks for the count only.
    if (items == nullptr) {
        *count = static_cast<unsigned char>(lenses_.size());
        return true;
    }
    // The caller's count must equal the stored count exactly before the lenses are copied.
    if (*count != lenses_.size()) {
        return false;
    }
    std::copy(lenses_.begin(), lenses_.end(), items);
    return true;
}

void Frame::mac_texts(MacTexts* out)
{
    if (calib_ == nullptr) {
        *out = mac_;
        return;
    }
    // Zeroed buffers leave a text empty when the engine writes nothing into it.
    char texts[kMacTexts][SENSEKERN_MAC_TEXT_CAPACITY] = {};
    vy_at_get_mac_info(calib_, texts[0], texts[1], texts[2], texts[3], texts[4]);
    for (int i = 0; i < kMacTexts; ++i) {
        // The last byte is forced to a terminator before each text is turned into a string.
        texts[i][SENSEKERN_MAC_TEXT_CAPACITY - 1] = '\0';
        (*out)[i] = texts[i];
    }
}

bool copy_out(const std::vector<uint8_t>& bytes, uint8_t* buffer, uint32_t* length)
{
    if (bytes.size() > UINT32_MAX) {
        return false;
    }
    // The capacity is read before *length is overwritten with the size, which is reported even
    // when the buffer is too small.
    uint32_t capacity = *length;
    *length = static_cast<uint32_t>(bytes.size());
    if (buffer == nullptr) {
        return true;
    }
    if (capacity < bytes.size()) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), buffer);
    return true;
}

void copy_mac_texts(const MacTexts& texts, char* productor, char* mac_type, char* mac_sn, char* detector_sn,
                    char* date_time)
{
    char* outs[kMacTexts] = {productor, mac_type, mac_sn, detector_sn, date_time};
    for (int i = 0; i < kMacTexts; ++i) {
        if (outs[i] != nullptr) {
            // Each text is cut to capacity - 1 bytes so the terminator always fits.
            std::size_t n = std::min<std::size_t>(texts[i].size(), SENSEKERN_MAC_TEXT_CAPACITY - 1);
            std::memcpy(outs[i], texts[i].data(), n);
            outs[i][n] = '\0';
        }
    }
}

// --- analysis texts -----------------------------------------------------------------------

bool canonical_key(const char* text, std::string* key)
{
    AnaType type;
    // The analysis type comes from the first character; an empty or null text has no key.
    if (text == nullptr || text[0] == '\0' || vy_parse_ana_type_of_char(text[0], &type) != VY_OK) {
        return false;
    }
    tagVYPoint nodes[VY_ANA_MAX_POLY_NODES];
    int count = VY_ANA_MAX_POLY_NODES;
    if (vy_parse_pts_from_ana_str(text, nodes, &count) != VY_OK) {
        return false;
    }
    char buffer[VY_ANA_STR_CAPACITY];
    int length = VY_ANA_STR_CAPACITY;
    // Type and parsed nodes are formatted back by framekit, so texts with the same type and nodes
    // give one key.
    if (vy_format_ana_str(type, nodes, count, buffer, &length) != VY_OK) {
        return false;
    }
    key->assign(buffer, static_cast<std::size_t>(length));
    return true;
}

std::string Frame::text_of_key(const std::string& key) const
{
    auto it = ana_texts_.find(key);
    // A key with no remembered text is answered as itself.
    return it == ana_texts_.end() ? key : it->second;
}

void Frame::remember_text(const std::string& text)
{
    std::string key;
    // A text that does not parse is not remembered.
    if (canonical_key(text.c_str(), &key)) {
        ana_texts_[key] = text;
    }
}

void Frame::forget_text(const std::string& text)
{
    std::string key;
    // Forgetting goes by the canonical key, so any text with the same type and nodes removes the
    // entry.
    if (canonical_key(text.c_str(), &key)) {
        ana_texts_.erase(key);
    }
}

}  // namespace detail
}  // namespace sensekern
