// The calibration data block: parser, loader with commit on success, writer,
// and the temperature-parameter record.
#include "ad_temp.h"

#include "basekit.h"
#include "logline.h"

#include <cmath>
#include <cstring>
#include <set>

namespace tempcore {
namespace detail {
namespace {

constexpr uint8_t kIdentity[16] = {0xa0, 0x0f, 0x95, 0x63, 0x0f, 0x11, 0x4a, 0x03,
                                   0x85, 0x13, 0x8f, 0x09, 0xcd, 0x8b, 0xe1, 0x57};

// Reads little-endian fields and never past `size`.
class Reader {
public:
    Reader(const uint8_t* data, uint64_t size, uint64_t position = 0)
        : data_(data), size_(size), position_(position)
    {
    }
    // position_ is compared with size_ first so that size_ - position_ cannot wrap; the read
    // methods check nothing, so each caller calls has() for the bytes it is about to read.
    bool has(uint64_t bytes) const { return position_ <= size_ && bytes <= size_ - position_; }
    uint64_t position() const { return position_; }
    const uint8_t* here() const { return data_ + position_; }
    void skip(uint64_t bytes) { position_ += bytes; }
    uint8_t u8() { return data_[position_++]; }
    uint16_t u16()
    {
        uint16_t v = static_cast<uint16_t>(data_[position_] | (data_[position_ + 1] << 8));
        position_ += 2;
        return v;
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32()
    {
        uint32_t v = static_cast<uint32_t>(data_[position_]) |
                     (static_cast<uint32_t>(data_[position_ + 1]) << 8) |
                     (static_cast<uint32_t>(data_[position_ + 2]) << 16) |
                     (static_cast<uint32_t>(data_[position_ + 3]) << 24);
        position_ += 4;
        return v;
    }
    // Stops at the first NUL but always advances the full field width; a field with no NUL gives
    // all `field` characters.
    std::string text(std::size_t field)
    {
        const char* start = reinterpret_cast<const char*>(data_ + position_);
        std::size_t length = 0;
        while (length < field && start[length] != '\0') {
            ++length;
        }
        position_ += field;
        return std::string(start, length);
    }

private:
    const uint8_t* data_;
    uint64_t size_;
    uint64_t position_;
};

class Writer {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v)
    {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    // Shorter texts are padded with zeros and longer ones cut at the field width, so every field
    // has a fixed size.
    void text(const std::string& s, std::size_t field)
    {
        for (std::size_t i = 0; i < field; ++i) {
            bytes.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
        }
    }
    void fill(uint8_t v, std::size_t count) { bytes.insert(bytes.end(), count, v); }
    std::vector<uint8_t> bytes;
};

// Temperatures and scaled values are stored as (v + 0.005) * 100 truncated.
// Checked so that a value the field cannot hold is refused, never wrapped.
bool scaled(double value, double low, double high, long* out)
{
    // For example, 0.95 becomes trunc(0.955 * 100) = 95, and a NaN fails the range check because
    // every comparison with it is false.
    double v = std::trunc((value + 0.005) * 100.0);
    if (!(v >= low && v <= high)) {
        return false;
    }
    *out = static_cast<long>(v);
    return true;
}

uint16_t temperature_field(float t)
{
    // The field holds hundredths of a kelvin: 25.0 becomes trunc(298.155 * 100) = 29815. Below
    // absolute zero or NaN gives 0, and anything above the range is clamped to 65535.
    double v = std::trunc((static_cast<double>(t) + 273.15 + 0.005) * 100.0);
    if (!(v >= 0.0)) {
        return 0;
    }
    return v > 65535.0 ? 65535 : static_cast<uint16_t>(v);
}

}  // namespace

bool parse_calibration_header(const uint8_t* data, uint64_t size, CalibrationData* out)
{
    Reader r(data, size);
    // The 129 bytes are the 97 bytes of header fields, 31 bytes of padding and the lens count at
    // byte 128, which the body parser reads.
    if (!r.has(kHeaderSize)) {
        TC_LOG("load_calibrate_data_from_buffer", "calibrate data is too short: %llu bytes",
               static_cast<unsigned long long>(size));
        return false;
    }
    if (std::memcmp(r.here(), kIdentity, sizeof(kIdentity)) != 0) {
        TC_LOG("load_calibrate_data_from_buffer", "file identify is error");
        return false;
    }
    r.skip(16);
    uint16_t version = r.u16();
    // Only the low byte is the format version (0 or 1); the high byte is the prefix that
    // load_calibrate_data passes to set_version_prefix.
    if ((version & 0xFF) > 1) {
        TC_LOG("load_calibrate_data_from_buffer", "file version = %d is error", version);
        return false;
    }
    out->version = version;
    out->identity.date_time = r.text(14);
    out->identity.detector_sn = r.text(16);
    out->productor = r.text(16);
    out->identity.mac_type = r.text(16);
    out->identity.mac_sn = r.text(16);
    uint8_t type = r.u8();
    // Detector types other than 1 and 3 are stored as 0.
    out->detector_type = (type == 1 || type == 3) ? type : 0;
    return true;
}

bool parse_calibration_body(const uint8_t* data, uint64_t size, CalibrationData* out)
{
    static const char* const kFn = "ADTemp::load_calibrate_data_from_buffer";
    // Starts at byte 128: the header fields end at byte 97, and bytes 97..127 are the 31 padding
    // bytes that the writer fills with 0xFF.
    Reader r(data, size, 128);
    auto truncated = [&]() {
        logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, kFn,
                      "calibrate data is truncated at byte %llu of %llu",
                      static_cast<unsigned long long>(r.position()),
                      static_cast<unsigned long long>(size));
        return false;
    };
    if (!r.has(1)) {
        return truncated();
    }
    int lens_count = r.u8();
    if (lens_count == 0 || lens_count > kMaxLenses) {
        logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, kFn,
                      "len's count = %d is error", lens_count);
        return false;
    }
    for (int l = 0; l < lens_count; ++l) {
        // 36 bytes are one lens head: type, two 16-byte texts, a 2-byte coefficient and the range
        // count.
        if (!r.has(36)) {
            return truncated();
        }
        int type = r.u8();
        if (type > kMaxLoadedLensType) {
            logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, kFn,
                          "len type = %d is error", type);
            return false;
        }
        // One copy per environment; both share the head texts and coefficient, and each receives
        // only the ranges of its environment.
        LensRecord lens[2];
        lens[0].serial = r.text(16);
        lens[0].description = r.text(16);
        // The coefficient is stored as a signed count of hundredths, so -150 reads as -1.5.
        lens[0].drift_coefficient = r.i16() / 100.0f;
        int range_count = r.u8();
        if (range_count == 0 || range_count > kMaxRangeRecords) {
            logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, kFn,
                          "measurement's count = %d is error", range_count);
            return false;
        }
        lens[1].serial = lens[0].serial;
        lens[1].description = lens[0].description;
        lens[1].drift_coefficient = lens[0].drift_coefficient;
        for (int k = 0; k < range_count; ++k) {
            // 14 bytes are a range head without its samples: id, detector temperature,
            // compensation, sample count and four temperatures; the 2*n sample bytes are checked
            // after n is known.
            if (!r.has(14)) {
                return truncated();
            }
            int id = r.u8();
            if (id > kMaxRangeRecordId) {
                logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, kFn,
                              "measurement range = %d is error", id);
                return false;
            }
            RangeRecord range;
            // Stored in hundredths of a kelvin, so 29815 reads as about 25.0 °C.
            range.detector_temp = r.u16() / 100.0f + kAbsoluteZero;
            range.base_ad_compensation = r.i16();
            int n = r.u8();
            range.min_temp = r.i16();
            range.max_temp = r.i16();
            range.first_temp = r.i16();
            range.last_temp = r.i16();
            if (!r.has(2ull * n)) {
                return truncated();
            }
            range.samples.resize(n);
            for (int i = 0; i < n; ++i) {
                range.samples[i] = r.u16();
            }
            // Ids 0..3 go to environment 0 under the same key; ids 4..8 go to environment 1 under
            // keys 0..4, so id 6 becomes range 2 there.
            int environment = id > kMaxRange ? 1 : 0;
            // A range id that occurs again keeps the record read first.
            lens[environment].ranges.emplace(id - environment * (kMaxRange + 1), std::move(range));
        }
        // A lens always enters environment 0, even when all its ranges are environment 1's;
        // environment 1 gets it only when it has ranges there. A lens type that occurs again keeps
        // the lens read first.
        out->lenses[0].emplace(type, lens[0]);
        if (!lens[1].ranges.empty()) {
            out->lenses[1].emplace(type, lens[1]);
        }
    }
    if (!r.has(8)) {
        return truncated();
    }
    uint32_t script_size = r.u32();
    uint32_t bits = r.u32();
    // Rounds bits up to whole bytes: 20 bits need 3 bytes.
    uint64_t bytes = (static_cast<uint64_t>(bits) + 7) / 8;
    // Zero sizes, more compressed bytes than plain bytes, or a script over 1 MiB are refused
    // before any byte of it is read.
    if (script_size == 0 || bits == 0 || bytes > script_size || script_size > kMaxScriptBytes) {
        logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, kFn,
                      "script size is error %u,%llu", script_size,
                      static_cast<unsigned long long>(bytes));
        return false;
    }
    if (!r.has(bytes)) {
        return truncated();
    }
    out->script_size = script_size;
    out->script_bits = bits;
    // Only the bytes that the bit count covers are taken; anything after them in the buffer is
    // ignored.
    out->compressed.assign(r.here(), r.here() + bytes);
    return true;
}

bool ADTemp::load_calibrate_data(const uint8_t* data, uint64_t size)
{
    // Cleared first, so that every refusal below leaves the object reporting a different machine.
    same_machine_.store(false);
    if (data == nullptr) {
        TC_LOG("load_calibrate_data_from_buffer", "addr of calibrate's data buffer is 0");
        return false;
    }
    CalibrationData parsed;
    // The header is parsed before any lock is taken; it only reads the caller's buffer.
    if (!parse_calibration_header(data, size, &parsed)) {
        return false;
    }

    VyLockGuard guard(lens_lock_);
    if (!guard) {
        return false;
    }
    auto commit_header = [&]() {
        set_version_prefix(parsed.version >> 8);
        {
            VyLockGuard version_guard(base_ad_lock_);
            version_ = parsed.version;
        }
        productor_ = parsed.productor;
        detector_type_.store(parsed.detector_type);
    };
    // The file is compared with the identity held now, so that a reload of the
    // same camera after an edit of its identity brings the file's data back.
    // Only after a complete earlier load may the rest be skipped: a fresh
    // object's empty identity would otherwise match a file of empty texts.
    if (identity_loaded_ && parsed.identity == identity_) {
        commit_header();
        same_machine_.store(true);
        return true;
    }
    // The body is parsed into `parsed` alone, so a refusal here leaves the lenses, the script and
    // the identity as they were.
    if (!parse_calibration_body(data, size, &parsed)) {
        return false;
    }

    bool same_script;
    {
        std::lock_guard<std::mutex> script_guard(script_lock_);
        // An identical compressed script with the same sizes skips decompression and keeps the
        // loaded runner.
        same_script = script_.loaded() && parsed.compressed == compressed_script_ &&
                      parsed.script_bits == script_bits_ &&
                      parsed.script_size == script_text_.size();
    }
    std::string text;
    // The new script loads into a local runner, so a failure before the commit leaves the held
    // script in use.
    ScriptRunner runner(&allowance_);
    if (!same_script) {
        std::vector<uint8_t> plain(parsed.script_size);
        uint32_t produced = parsed.script_size;
        // produced goes in as the capacity of plain and comes back as the count of bytes written;
        // a count that differs from the stored size refuses the load.
        if (vy_lz77_uncompress(parsed.compressed.data(), parsed.script_bits, plain.data(),
                               &produced) != VY_OK) {
            TC_LOG("load_calibrate_data_from_buffer", "uncompress data failed");
            return false;
        }
        if (produced != parsed.script_size) {
            TC_LOG("load_calibrate_data_from_buffer",
                   "uncompressed bytes = %u is not equal saved in file = %u", produced,
                   parsed.script_size);
            return false;
        }
        text.assign(plain.begin(), plain.end());
        // A script that does not load or run leaves the calibration loaded
        // without it: the script's functions then answer as when none is held.
        std::string error;
        if (!runner.load(text, &error)) {
            TC_LOG("load_calibrate_data_from_buffer", "calibrate script failed, loaded without it: %s",
                   error.c_str());
        }
    }

    // Everything is valid: commit.
    if (!same_script) {
        std::lock_guard<std::mutex> script_guard(script_lock_);
        // The runner is swapped in under script_lock_; the generation bump and the emptied answer
        // map drop the distance answers cached from the old script.
        script_.swap(runner);
        ++script_generation_;
        dist_answers_.clear();
        script_text_ = std::move(text);
        compressed_script_ = std::move(parsed.compressed);
        script_bits_ = parsed.script_bits;
    }
    commit_header();
    identity_ = parsed.identity;
    // The lens maps are replaced whole, for both environments, while lens_lock_ is still held.
    lenses_[0] = std::move(parsed.lenses[0]);
    lenses_[1] = std::move(parsed.lenses[1]);
    identity_loaded_ = true;
    // The switch temperature is computed before readings_lock_ is taken, so that the leaf lock is
    // held only for the assignment.
    float switch_temp = read_switch_temp();
    std::lock_guard<std::mutex> readings(readings_lock_);
    switch_temp_ = switch_temp;
    return true;
}

bool ADTemp::save_calibrate_data(uint8_t* buffer, int* length, bool with_script)
{
    static const char* const kFn = "ADTemp::save_calibrate_data_to_buffer";
    if (length == nullptr) {
        TC_LOG("save_calibrate_data_to_buffer", "addr of calibrate's data buffer is 0");
        return false;
    }
    Writer w;
    {
        VyLockGuard guard(lens_lock_);
        if (!guard) {
            return false;
        }
        w.bytes.assign(kIdentity, kIdentity + sizeof(kIdentity));
        // version() takes base_ad_lock_, which comes after lens_lock_ in the lock order.
        w.u16(version());
        w.text(identity_.date_time, 14);
        w.text(identity_.detector_sn, 16);
        w.text(productor_, 16);
        w.text(identity_.mac_type, 16);
        w.text(identity_.mac_sn, 16);
        w.u8(static_cast<uint8_t>(detector_type_.load()));
        // Pads the 97 header bytes to 128, where the lens count sits.
        w.fill(0xFF, 31);

        // Lenses of either environment are written; a lens of environment 1
        // alone would otherwise be lost.
        std::set<int> types;
        for (const LensMap& map : lenses_) {
            for (const auto& entry : map) {
                types.insert(entry.first);
            }
        }
        if (types.empty()) {
            logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, kFn, "nothing len's data");
            return false;
        }
        if (types.size() > static_cast<std::size_t>(kMaxLenses)) {
            logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, kFn,
                          "len's count = %zu is error", types.size());
            return false;
        }
        w.u8(static_cast<uint8_t>(types.size()));
        // Types come out of the set in ascending order, so the lens order in the block does not
        // depend on the environment.
        for (int type : types) {
            auto in0 = lenses_[0].find(type);
            auto in1 = lenses_[1].find(type);
            // The serial, description and coefficient are taken from environment 0's record when
            // it exists, and from environment 1's otherwise.
            const LensRecord& head = in0 != lenses_[0].end() ? in0->second : in1->second;
            // One count covers the ranges of both environments, matching the single count byte
            // that the parser reads.
            std::size_t count = (in0 != lenses_[0].end() ? in0->second.ranges.size() : 0) +
                                (in1 != lenses_[1].end() ? in1->second.ranges.size() : 0);
            // Rounded to nearest rather than truncated after + 0.005, so that
            // a negative coefficient survives a load and a save unchanged.
            double coefficient = std::round(static_cast<double>(head.drift_coefficient) * 100.0);
            // Lens type 6, which the loader accepts, is refused here, as is a lens with no ranges,
            // more than 8, or a coefficient that an int16 cannot hold.
            if (type > kMaxLensType || count == 0 || count > kMaxRangeRecords ||
                !(coefficient >= -32768.0 && coefficient <= 32767.0)) {
                logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, kFn,
                              "len = %d is error (%zu ranges, coefficient %.02f)", type, count,
                              head.drift_coefficient);
                return false;
            }
            w.u8(static_cast<uint8_t>(type));
            w.text(head.serial, 16);
            w.text(head.description, 16);
            w.i16(static_cast<int16_t>(coefficient));
            w.u8(static_cast<uint8_t>(count));
            for (int environment = 0; environment < 2; ++environment) {
                auto it = environment == 0 ? in0 : in1;
                if (it == lenses_[environment].end()) {
                    continue;
                }
                for (const auto& entry : it->second.ranges) {
                    const RangeRecord& range = entry.second;
                    long detector;
                    // The reverse of the loader's mapping: range 2 of environment 1 is written as
                    // id 6.
                    const int id = entry.first + environment * (kMaxRange + 1);
                    // An environment 0 key above 3 would land in environment 1's ids on reload;
                    // more than 255 samples would not fit the u8 count.
                    if ((environment == 0 && entry.first > kMaxRange) || id > kMaxRangeRecordId ||
                        range.samples.size() > 255 ||
                        !scaled(static_cast<double>(range.detector_temp) + 273.15, 0, 65535,
                                &detector)) {
                        logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, kFn,
                                      "measure range = %d is error", entry.first);
                        return false;
                    }
                    w.u8(static_cast<uint8_t>(id));
                    w.u16(static_cast<uint16_t>(detector));
                    w.i16(range.base_ad_compensation);
                    w.u8(static_cast<uint8_t>(range.samples.size()));
                    w.i16(range.min_temp);
                    w.i16(range.max_temp);
                    w.i16(range.first_temp);
                    w.i16(range.last_temp);
                    for (uint16_t ad : range.samples) {
                        w.u16(ad);
                    }
                }
            }
        }
    }
    bool script_missing = false;
    {
        std::lock_guard<std::mutex> script_guard(script_lock_);
        // The script trailer is its plain size, its bit count and the compressed bytes, as the
        // parser reads them.
        if (with_script && !compressed_script_.empty()) {
            w.u32(static_cast<uint32_t>(script_text_.size()));
            w.u32(script_bits_);
            w.bytes.insert(w.bytes.end(), compressed_script_.begin(), compressed_script_.end());
        } else {
            // Without a script, 8 zero bytes close the block, and a requested script that is
            // absent is reported after the copy.
            script_missing = with_script;
            w.fill(0, 8);
        }
    }
    int capacity = *length;
    *length = static_cast<int>(w.bytes.size());
    // A null buffer asks only for the size, which is already in *length.
    if (buffer == nullptr) {
        return true;
    }
    if (capacity < *length) {
        logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, kFn,
                      "buffer of %d bytes is too small for %d", capacity, *length);
        return false;
    }
    std::memcpy(buffer, w.bytes.data(), w.bytes.size());
    // The block is copied even then, but the call reports failure because the script that was
    // asked for is not in it.
    if (script_missing) {
        logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, kFn, "script data is empty");
        return false;
    }
    return true;
}

bool ADTemp::save_temperature_para(uint8_t* buffer, int* length)
{
    if (buffer == nullptr || length == nullptr) {
        TC_LOG("save_temperature_para_to_buffer", "addr of buffer is 0");
        return false;
    }
    int capacity = *length;
    // The record is always 48 bytes: 30 bytes of fields and 18 bytes of padding.
    if (capacity < kParaRecordSize) {
        TC_LOG("save_temperature_para_to_buffer", "buffer of %d bytes is too small for %d",
               capacity, kParaRecordSize);
        return false;
    }
    Writer w;
    {
        VyLockGuard guard(env_lock_);
        if (!guard) {
            return false;
        }
        // A lens or range of -1 (none selected) passes the checks below and is written as 0xFF.
        int lens = current_lens_.load();
        int range = current_range_.load();
        ModelSnapshot model = model_.snapshot();
        long emissivity;
        long humidity;
        long distance;
        // Emissivity and humidity are scaled to 0..100 and distance to the range of a u32; a value
        // outside any of these writes nothing.
        if (lens > kMaxLensType || range > kMaxRange || model.unit < 0 || model.unit > 1 ||
            !scaled(model.emissivity, 0, 100, &emissivity) ||
            !scaled(model.humidity, 0, 100, &humidity) ||
            !scaled(model.distance, 0, 4294967295.0, &distance)) {
            return false;
        }
        w.u8(lens < 0 ? 0xFF : static_cast<uint8_t>(lens));
        w.u8(range < 0 ? 0xFF : static_cast<uint8_t>(range));
        w.u8(static_cast<uint8_t>(model.unit));
        w.u8(static_cast<uint8_t>(emissivity));
        w.u32(static_cast<uint32_t>(distance));
        w.u8(static_cast<uint8_t>(humidity));
        w.u16(temperature_field(model.ambient));
        // readings_lock_ is a leaf, taken last and held only to read the stored values to the end
        // of this block.
        std::lock_guard<std::mutex> readings(readings_lock_);
        w.u16(temperature_field(reference_temp_));
        w.u16(temperature_field(modify_temp_));
        for (float s : sensors_) {
            w.u16(temperature_field(s));
        }
    }
    {
        // Base temperatures are read under calib_base_lock_ after env_lock_ has been released, so
        // the two are never held together here.
        VyLockGuard guard(calib_base_lock_);
        if (!guard) {
            return false;
        }
        std::lock_guard<std::mutex> readings(readings_lock_);
        w.u16(temperature_field(base_temp_));
        w.u16(temperature_field(detector_at_base_));
    }
    w.u8(static_cast<uint8_t>(environment_.load()));
    // Pads the 30 written bytes to the 48-byte record.
    w.fill(0xFF, 18);
    std::memcpy(buffer, w.bytes.data(), w.bytes.size());
    *length = kParaRecordSize;
    return true;
}

}  // namespace detail
}  // namespace tempcore
