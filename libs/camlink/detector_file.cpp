// The detector configuration file: identity, header, lens records, the
// bad-pixel map and the K and outer-correction tables (docs/formats.md).
#include "camlink_log.h"
#include "detector_config.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace camlink {
namespace detail {

namespace {

constexpr uint8_t kIdentity[16] = {0x81, 0xd5, 0xdd, 0x4e, 0xd2, 0x76, 0x49, 0xae,
                                   0xad, 0x08, 0xcd, 0x61, 0x8e, 0x94, 0xc4, 0x10};
// Reserved header bytes: zero-filled on save and skipped unread on load, so their content never
// reaches a decoded config.
constexpr std::size_t kReservedBytes = 22;
// Labels that DT_ERROR messages carry to name the load side or the save side.
constexpr const char* kLoad = "Detector::load_data_from_file";
constexpr const char* kSave = "Detector::save_data_to_file";

// Reads little-endian fields; every read checks the bytes left.
class Reader {
public:
    // The reader never owns data. at_ starts at zero and moves only after a bounds check passes,
    // so at_ never passes size_ and left() cannot wrap.
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool u8(uint8_t* v)
    {
        if (left() < 1) {
            return false;
        }
        *v = data_[at_++];
        return true;
    }
    // Little-endian: the bytes 0x34 then 0x12 give 0x1234.
    bool u16(uint16_t* v)
    {
        if (left() < 2) {
            return false;
        }
        *v = static_cast<uint16_t>(data_[at_] | data_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }
    // A failed read leaves both out and the position unchanged. A zero-length read always succeeds
    // without touching out.
    bool bytes(uint8_t* out, std::size_t n)
    {
        if (left() < n) {
            return false;
        }
        if (n > 0) {
            std::memcpy(out, data_ + at_, n);
        }
        at_ += n;
        return true;
    }
    bool skip(std::size_t n)
    {
        if (left() < n) {
            return false;
        }
        at_ += n;
        return true;
    }
    std::size_t left() const { return size_ - at_; }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Appends little-endian fields to a caller's vector. It never fails and never checks sizes, so the
// encoder validates everything before it writes.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>* out) : out_(out) {}
    void u8(uint8_t v) { out_->push_back(v); }
    void u16(uint16_t v)
    {
        out_->push_back(static_cast<uint8_t>(v));
        out_->push_back(static_cast<uint8_t>(v >> 8));
    }
    void bytes(const void* data, std::size_t n)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        out_->insert(out_->end(), p, p + n);
    }

private:
    std::vector<uint8_t>* out_;
};

// Logs the field the input ran out in and returns false, so a reader can write return
// truncated(...).
bool truncated(const char* field)
{
    DT_ERROR(kLoad, "file ends inside %s", field);
    return false;
}

// The leading byte picks which slot of entries is filled, not the loop position, so a range byte
// repeated in a file overwrites its earlier slot. Version 3 adds dac and version 4 adds ndac. For
// older files dac comes from implied_dac and ndac is not read.
bool read_range_entry(Reader& in, uint16_t version, uint16_t width, RangeEntry* entries)
{
    uint8_t range = 0;
    if (!in.u8(&range)) {
        return truncated("a range entry");
    }
    if (range >= kRanges) {
        DT_ERROR(kLoad, "meas range = %d is error", range);
        return false;
    }
    RangeEntry& e = entries[range];
    // Hundredths of a degree: a stored 2550 reads back as 25.5.
    uint16_t temperature = 0;
    if (!in.u16(&e.vsk) || !in.u16(&e.gfid) || !in.u8(&e.gain) || !in.u16(&e.integral) || !in.u8(&e.k_index) ||
        !in.u16(&temperature) || !in.u8(&e.outer_index) || !in.u16(&e.shift_compensation)) {
        return truncated("a range entry");
    }
    // Stored unsigned: a negative temperature does not come back as written.
    e.outer_temperature = static_cast<float>(temperature) / 100.0f;
    if (version >= 3) {
        if (!in.u16(&e.dac)) {
            return truncated("a range entry");
        }
    } else {
        e.dac = implied_dac(range, width);
    }
    if (version >= 4 && !in.u16(&e.ndac)) {
        return truncated("a range entry");
    }
    return true;
}

// previous_type is the type of the lens read before, or -1 for the first. So type 0 may come first
// and each later type must be strictly greater. The record is built locally and stored only after
// all its entries read, so a failure adds no half-filled lens.
bool read_lens(Reader& in, uint16_t version, uint16_t width, int previous_type, DetectorConfig* config)
{
    uint8_t type = 0;
    uint8_t reverse = 0;
    uint16_t coefficient = 0;
    if (!in.u8(&type) || !in.u8(&reverse) || !in.u16(&coefficient)) {
        return truncated("a lens record");
    }
    // Lenses come in ascending order, each once.
    if (type > kMaxFileLensType || static_cast<int>(type) <= previous_type) {
        DT_ERROR(kLoad, "len type = %d is error", type);
        return false;
    }
    if (reverse > kMaxReverseType) {
        DT_ERROR(kLoad, "reverse type = %d is error", reverse);
        return false;
    }
    // Every lens starts from the defaults: a slot that no range byte names
    // must not carry another lens's indexes.
    LensRecord lens;
    lens.reverse_type = reverse;
    // Ten-thousandths: a stored 9500 becomes 0.95.
    lens.coefficient = static_cast<float>(coefficient) / 10000.0f;
    for (int env = 0; env < kEnvironments; ++env) {
        for (int i = 0; i < kRanges; ++i) {
            if (!read_range_entry(in, version, width, lens.ranges[env])) {
                return false;
            }
        }
    }
    config->lenses[type] = lens;
    return true;
}

// Must run after every lens is read, because the expected count and the allowed indexes come from
// the indexes the ranges name. K needs at least one table. The outer tables may number zero only
// when no range names an outer index. Example: ranges naming K indexes {0, 3} require a count of 2
// and exactly tables 0 and 3, in either order.
bool read_tables(Reader& in, uint16_t version, std::size_t pixels, bool outer, DetectorConfig* config)
{
    const char* what = outer ? "outer correct value" : "k value";
    std::set<uint8_t> used = used_indexes(*config, outer);
    uint8_t count = 0;
    if (!in.u8(&count)) {
        return truncated(outer ? "the outer-correction count" : "the K table count");
    }
    if ((!outer && count == 0) || count != used.size()) {
        DT_ERROR(kLoad, "%s num:%d is wrong", what, count);
        return false;
    }
    std::map<uint8_t, CorrectionTable>& tables = outer ? config->outer_tables : config->k_tables;
    tables.clear();
    for (int t = 0; t < count; ++t) {
        uint8_t index = 0;
        if (!in.u8(&index)) {
            return truncated("a table");
        }
        // Every table belongs to exactly one used index: with the count
        // check this leaves no range naming a missing table.
        if (index == kNoIndex || used.count(index) == 0 || tables.count(index) != 0) {
            DT_ERROR(kLoad, "%s index = %d is wrong", what, index);
            return false;
        }
        CorrectionTable table;
        table.values.resize(pixels);
        // Copies 2 * pixels raw bytes straight into the table's storage, two bytes per pixel.
        if (!in.bytes(reinterpret_cast<uint8_t*>(table.values.data()), 2 * pixels)) {
            return truncated("a table");
        }
        if (version >= 2) {
            if (!in.u16(&table.check)) {
                return truncated("a table check value");
            }
        } else {
            // Version 1 files store no check. Computing one here lets a later save at version 2 or
            // above write it.
            table.check = table_check(table.values);
        }
        tables[index] = std::move(table);
    }
    // Indexes now backed by a table leave the free set. The encoder counts used tables from that
    // set.
    std::set<uint8_t>& free = outer ? config->free_outer : config->free_k;
    for (uint8_t index : used) {
        free.erase(index);
    }
    return true;
}

// Hundredths, with 0.005 added before truncation: 25.5 gives trunc(2550.5) = 2550. NaN and
// infinities give 0. The clamp to the int32 range keeps the double-to-int conversion defined
// before only the low 16 bits are kept.
uint16_t stored_temperature(float t)
{
    double scaled = std::trunc((static_cast<double>(t) + 0.005) * 100.0);
    if (!std::isfinite(scaled)) {
        return 0;
    }
    scaled = std::max(-2147483648.0, std::min(2147483647.0, scaled));
    return static_cast<uint16_t>(static_cast<int32_t>(scaled) & 0xFFFF);
}

// Nearest, so that a coefficient read from a file (u16 / 10000 as a float)
// is written back as it was.
uint16_t stored_coefficient(float c)
{
    double scaled = std::round(static_cast<double>(c) * 10000.0);
    // The negated test also catches NaN, which compares false. Negatives give 0 and values above
    // 6.5535 give 65535.
    if (!(scaled >= 0.0)) {
        return 0;
    }
    return static_cast<uint16_t>(std::min(65535.0, scaled));
}

void write_tables(Writer& out, uint16_t version, const std::map<uint8_t, CorrectionTable>& tables)
{
    // Map iteration writes the tables in ascending index order. The count is cut to one byte.
    out.u8(static_cast<uint8_t>(tables.size()));
    for (const auto& table : tables) {
        out.u8(table.first);
        out.bytes(table.second.values.data(), 2 * table.second.values.size());
        if (version >= 2) {
            out.u16(table.second.check);
        }
    }
}

}  // namespace

// Walks every lens, environment and range and collects the K or outer index each one names,
// skipping kNoIndex. The set removes duplicates, so two ranges sharing index 3 count once.
std::set<uint8_t> used_indexes(const DetectorConfig& config, bool outer)
{
    std::set<uint8_t> used;
    for (const auto& lens : config.lenses) {
        for (const auto& env : lens.second.ranges) {
            for (const RangeEntry& e : env) {
                uint8_t index = outer ? e.outer_index : e.k_index;
                if (index != kNoIndex) {
                    used.insert(index);
                }
            }
        }
    }
    return used;
}

// Every index from 0 to kNoIndex - 1 starts free. Decoding removes the ones the file uses.
DetectorConfig::DetectorConfig()
{
    for (int i = 0; i < kNoIndex; ++i) {
        free_k.insert(static_cast<uint8_t>(i));
        free_outer.insert(static_cast<uint8_t>(i));
    }
}

// XOR of all values on a fixed seed, so order does not matter. Values {1, 2} give 0x8005 ^ 1 ^ 2 =
// 0x8006, and an empty table gives the seed.
uint16_t table_check(const std::vector<int16_t>& values)
{
    uint16_t check = 0x8005;
    for (int16_t v : values) {
        check ^= static_cast<uint16_t>(v);
    }
    return check;
}

// The same XOR fold over bytes, seeded with 5: a map holding the single byte 5 gives 0.
uint8_t bad_map_check(const std::vector<uint8_t>& map)
{
    uint8_t check = 5;
    for (uint8_t v : map) {
        check ^= v;
    }
    return check;
}

// Corners are tested before edges, so a corner pixel gets its corner code. On 80 x 60: (0, 0)
// gives 17, (79, 59) gives 19, (0, 30) gives 21, (1, 30) gives 25 for the second ring in, and (40,
// 30) gives 26.
uint8_t bad_pixel_code(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    bool left = x == 0;
    bool right = x + 1 == width;
    bool top = y == 0;
    bool bottom = y + 1 == height;
    if (left && top) {
        return 17;
    }
    if (left && bottom) {
        return 18;
    }
    if (right && bottom) {
        return 19;
    }
    if (right && top) {
        return 20;
    }
    if (left) {
        return 21;
    }
    if (bottom) {
        return 22;
    }
    if (right) {
        return 23;
    }
    if (top) {
        return 24;
    }
    if (x == 1 || y == 1 || x + 2 == width || y + 2 == height) {
        return 25;
    }
    return 26;
}

// Only the outermost ring is marked, so codes 25 and 26 never appear here and interior pixels stay
// 0. On 80 x 60 this marks 2 * 80 + 2 * 58 = 276 pixels.
std::vector<uint8_t> default_bad_map(uint16_t width, uint16_t height)
{
    std::vector<uint8_t> map(static_cast<std::size_t>(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (x == 0 || y == 0 || x + 1 == width || y + 1 == height) {
                map[y * width + x] = bad_pixel_code(x, y, width, height);
            }
        }
    }
    return map;
}

// Ranges 0 and 1 depend on whether width is 320, and ranges 2 and up share one value. This is used
// only for files older than version 3, which store no dac.
uint16_t implied_dac(uint8_t range, uint16_t width)
{
    if (range >= 2) {
        return 1536;
    }
    return width == 320 ? 1843 : 3056;
}

// Upper bound on a file's size, counted from the header, then up to kMaxFileLensType + 1 lenses,
// then the bad map, then the tables. The header is 49 bytes: identity 16, five u16 fields 10,
// reserved 22 and the lens count 1. Each lens takes 4 bytes plus 18 per range entry, which assumes
// both dac and ndac are stored. After the bad map and its check come two table sets. Each set has
// a count byte and at most 255 tables, each holding an index, its values and a check.
uint64_t largest_detector_file(uint16_t width, uint16_t height)
{
    uint64_t pixels = static_cast<uint64_t>(width) * height;
    uint64_t lens = 4 + kEnvironments * kRanges * 18;
    return 49 + (kMaxFileLensType + 1) * lens + pixels + 1 + 2 * (1 + 255 * (3 + 2 * pixels));
}

// Decodes into a local config and moves it into *out only on success, so a failed call leaves *out
// as it was. Null data is accepted only with size 0, which then fails the identity read. The
// file's width and height must equal the caller's. Sections are read strictly in order: header,
// lenses, bad map and its check, K tables, outer tables.
bool decode_detector_file(const uint8_t* data, std::size_t size, uint16_t width, uint16_t height,
                          DetectorConfig* out)
{
    if (data == nullptr && size > 0) {
        return false;
    }
    Reader in(data, size);
    uint8_t identity[16];
    if (!in.bytes(identity, sizeof(identity)) || std::memcmp(identity, kIdentity, sizeof(identity)) != 0) {
        DT_ERROR(kLoad, "file identify is error");
        return false;
    }
    DetectorConfig config;
    uint16_t file_width = 0;
    uint16_t file_height = 0;
    if (!in.u16(&config.version)) {
        return truncated("the header");
    }
    if (config.version > kNewestFileVersion) {
        DT_ERROR(kLoad, "file version = %d is error", config.version);
        return false;
    }
    if (!in.u16(&config.left_edge) || !in.u16(&config.top_edge) || !in.u16(&file_width) || !in.u16(&file_height)) {
        return truncated("the header");
    }
    if (file_width != width) {
        DT_ERROR(kLoad, "resolution width = %d is error", file_width);
        return false;
    }
    if (file_height != height) {
        DT_ERROR(kLoad, "resolution height = %d is error", file_height);
        return false;
    }
    config.width = width;
    config.height = height;
    uint8_t lens_count = 0;
    if (!in.skip(kReservedBytes) || !in.u8(&lens_count)) {
        return truncated("the header");
    }
    // A file with no lenses still succeeds after the log and holds only the header fields. The bad
    // map and the tables are not read.
    if (lens_count == 0) {
        DT_ERROR(kLoad, "len's count is 0");
        *out = std::move(config);
        return true;
    }
    int previous = -1;
    for (int i = 0; i < lens_count; ++i) {
        if (!read_lens(in, config.version, width, previous, &config)) {
            return false;
        }
        // Types rise strictly, so the map's last key is the lens just read.
        previous = config.lenses.rbegin()->first;
    }
    std::size_t pixels = static_cast<std::size_t>(width) * height;
    // One byte per pixel, row-major.
    config.bad_map.resize(pixels);
    if (!in.bytes(config.bad_map.data(), pixels)) {
        DT_ERROR(kLoad, "bad point data is wrong, data length:%zu", in.left());
        return false;
    }
    if (config.version >= 2) {
        if (!in.u8(&config.bad_check)) {
            DT_ERROR(kLoad, "read bad point data crc wrong!");
            return false;
        }
    } else {
        config.bad_check = bad_map_check(config.bad_map);
    }
    if (!read_tables(in, config.version, pixels, false, &config) ||
        !read_tables(in, config.version, pixels, true, &config)) {
        return false;
    }
    *out = std::move(config);
    return true;
}

// Every check runs before any byte is written, and *out is swapped only at the end, so a failed
// call leaves *out untouched. version sets the layout that is written and may be older than
// config.version. An older version drops the checks, dac or ndac.
bool encode_detector_file(const DetectorConfig& config, uint16_t version, std::vector<uint8_t>* out)
{
    if (config.bad_map.empty()) {
        DT_ERROR(kSave, "bad point list is empty!");
        return false;
    }
    if (config.lenses.empty()) {
        DT_ERROR(kSave, "lens is empty");
        return false;
    }
    // The table count must equal the number of indexes taken out of the free set. For example, two
    // used K indexes need exactly two K tables.
    if (config.k_tables.size() != kNoIndex - config.free_k.size()) {
        DT_ERROR(kSave, "used k index's count = %zu is wrong!", kNoIndex - config.free_k.size());
        return false;
    }
    if (config.outer_tables.size() != kNoIndex - config.free_outer.size()) {
        DT_ERROR(kSave, "used outer correct's index is wrong!");
        return false;
    }
    if (version > kNewestFileVersion) {
        DT_ERROR(kSave, "file version = %d is error", version);
        return false;
    }
    std::vector<uint8_t> bytes;
    Writer w(&bytes);
    w.bytes(kIdentity, sizeof(kIdentity));
    w.u16(version);
    w.u16(config.left_edge);
    w.u16(config.top_edge);
    w.u16(config.width);
    w.u16(config.height);
    const uint8_t reserved[kReservedBytes] = {};
    w.bytes(reserved, sizeof(reserved));
    w.u8(static_cast<uint8_t>(config.lenses.size()));
    for (const auto& lens : config.lenses) {
        w.u8(lens.first);
        w.u8(lens.second.reverse_type);
        w.u16(stored_coefficient(lens.second.coefficient));
        for (const auto& env : lens.second.ranges) {
            for (int r = 0; r < kRanges; ++r) {
                const RangeEntry& e = env[r];
                // The range byte is the slot position, so every slot is written once and the
                // reader's range-driven placement rebuilds the same layout.
                w.u8(static_cast<uint8_t>(r));
                w.u16(e.vsk);
                w.u16(e.gfid);
                w.u8(e.gain);
                w.u16(e.integral);
                w.u8(e.k_index);
                // A negative temperature wraps through the low 16 bits, which is why it does not
                // read back as written.
                w.u16(stored_temperature(e.outer_temperature));
                w.u8(e.outer_index);
                w.u16(e.shift_compensation);
                if (version >= 3) {
                    w.u16(e.dac);
                }
                if (version >= 4) {
                    w.u16(e.ndac);
                }
            }
        }
    }
    w.bytes(config.bad_map.data(), config.bad_map.size());
    if (version >= 2) {
        w.u8(config.bad_check);
    }
    write_tables(w, version, config.k_tables);
    write_tables(w, version, config.outer_tables);
    out->swap(bytes);
    return true;
}

}  // namespace detail
}  // namespace camlink
