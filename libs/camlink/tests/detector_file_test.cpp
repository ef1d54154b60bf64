// The detector configuration file: every version the reader accepts, the
// faults it refuses, and the writer's refusals and atomic replacement.
#include "device_fixture.h"
#include "unprivileged.h"

#include "detector.h"
#include "detector_config.h"

#include <sys/stat.h>

using namespace cltest;
using namespace camlink::detail;

namespace {

// Frame width used by every sample and by decode(); kPixels below is 80 × 60 = 4800.
constexpr uint16_t kWidth = 80;
constexpr uint16_t kHeight = 60;
// One map byte and two K-table bytes per pixel are stepped over by the offsets below, so their
// file positions move with this product.
constexpr std::size_t kPixels = kWidth * kHeight;
// Offsets in a version-4 sample file.
constexpr std::size_t kLensCount = 48;
// Lens records begin right after the one-byte lens count at offset 48.
constexpr std::size_t kFirstLens = 49;
// Each lens record is a 4-byte head followed by eight 18-byte range entries, 4 + 144 = 148 bytes.
constexpr std::size_t kLensBytes = 4 + 8 * 18;
// The sample carries two lenses, so the bad-point map starts at 49 + 2 × 148 = 345.
constexpr std::size_t kBadMap = kFirstLens + 2 * kLensBytes;
// The bad-point region takes kPixels + 1 bytes, putting the K-table count byte at 345 + 4800 + 1 =
// 5146.
constexpr std::size_t kKCount = kBadMap + kPixels + 1;

// A generator failure is only recorded by EXPECT_TRUE; the bytes are still returned, so the
// caller's own assertions fail next.
std::vector<uint8_t> sample(uint16_t version = 4, uint16_t width = kWidth, uint16_t height = kHeight)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(detector_sample::sample_file(width, height, version, &bytes));
    return bytes;
}

// Decodes at the fixed 80 × 60 size; when out is null the result lands in a local and only success
// is reported.
bool decode(const std::vector<uint8_t>& bytes, DetectorConfig* out = nullptr)
{
    DetectorConfig ignored;
    return decode_detector_file(bytes.data(), bytes.size(), kWidth, kHeight, out != nullptr ? out : &ignored);
}

// Offset of range entry `slot` (0..7, environment-major) of the first lens.
std::size_t range_entry(int slot)
{
    // Slot s is environment s / 4, range s % 4; slot 2 starts at 49 + 4 + 36 = 89, and the entry's
    // first byte names its range.
    return kFirstLens + 4 + 18 * slot;
}

void put_u16(std::vector<uint8_t>& bytes, std::size_t at, uint16_t v)
{
    // Little-endian: 0x0140 (320) is written as 0x40 then 0x01.
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

TEST(detector_file, every_version_loads_and_saves_as_version_4)
{
    const DetectorConfig expected = detector_sample::sample_config(kWidth, kHeight);
    // Every version from 0 through 4 must decode to the same tables and range values, differing
    // only in the DAC defaults checked below.
    for (uint16_t version = 0; version <= 4; ++version) {
        DetectorConfig loaded;
        ASSERT_TRUE(decode(sample(version), &loaded)) << version;
        EXPECT_EQ(version, loaded.version);
        EXPECT_EQ(expected.bad_map, loaded.bad_map);
        EXPECT_EQ(expected.bad_check, loaded.bad_check);
        ASSERT_EQ(expected.k_tables.size(), loaded.k_tables.size());
        for (const auto& table : expected.k_tables) {
            EXPECT_EQ(table.second.values, loaded.k_tables.at(table.first).values);
            EXPECT_EQ(table.second.check, loaded.k_tables.at(table.first).check);
        }
        EXPECT_EQ(expected.free_k, loaded.free_k);
        EXPECT_EQ(expected.free_outer, loaded.free_outer);
        const RangeEntry& e = loaded.lenses.at(0).ranges[0][1];
        EXPECT_EQ(1210, e.vsk);
        EXPECT_EQ(1820, e.gfid);
        EXPECT_EQ(3, e.gain);
        EXPECT_EQ(350, e.integral);
        EXPECT_FLOAT_EQ(0.9875f, loaded.lenses.at(1).coefficient);
        // Before version 3 the DAC is implied, before 4 the NDAC is the default.
        EXPECT_EQ(version >= 3 ? 0 : 3056, e.dac) << version;
        // Range slot 2 of an old file gets a different implied DAC (1536) from slot 1 (3056) at
        // this width.
        EXPECT_EQ(version >= 3 ? 0 : 1536, loaded.lenses.at(0).ranges[0][2].dac) << version;
        EXPECT_EQ(kDefaultNdac, e.ndac);

        std::vector<uint8_t> saved;
        // Whatever version was read, saving at kNewestFileVersion must produce a file that reads
        // back as version 4.
        ASSERT_TRUE(encode_detector_file(loaded, kNewestFileVersion, &saved));
        DetectorConfig again;
        ASSERT_TRUE(decode(saved, &again));
        EXPECT_EQ(4, again.version);
        // The implied DAC of an old file is written out explicitly, so it survives the round trip.
        EXPECT_EQ(loaded.lenses.at(0).ranges[0][2].dac, again.lenses.at(0).ranges[0][2].dac);
    }
}

// Every stored lens coefficient is written back as it was read.
TEST(detector_file, lens_coefficients_survive_saving)
{
    DetectorConfig config;
    ASSERT_TRUE(decode(sample(), &config));
    // Steps of 97 over 0..65535, each paired with its mirror 65535 - stored, so both ends of the
    // range are tried, giving coefficients from 0 to 6.5535.
    for (uint32_t stored = 0; stored <= 65535; stored += 97) {
        for (uint32_t value : {stored, 65535 - stored}) {
            config.lenses.at(1).coefficient = static_cast<float>(value) / 10000.0f;
            std::vector<uint8_t> saved;
            ASSERT_TRUE(encode_detector_file(config, kNewestFileVersion, &saved));
            DetectorConfig again;
            ASSERT_TRUE(decode(saved, &again));
            // ASSERT_EQ, not a tolerance compare: the saved and reloaded float must be identical.
            ASSERT_EQ(again.lenses.at(1).coefficient, config.lenses.at(1).coefficient) << value;
        }
    }
}

TEST(detector_file, version_2_dac_defaults_follow_the_width)
{
    DetectorConfig loaded;
    // decode() fixes 80 × 60, so this file is decoded directly with its own 320 × 240 size.
    std::vector<uint8_t> bytes = sample(2, 320, 240);
    ASSERT_TRUE(decode_detector_file(bytes.data(), bytes.size(), 320, 240, &loaded));
    // At width 320 range 0 gets 1843, where the 80-wide file gave 3056 for range 1; range 3 still
    // gets 1536.
    EXPECT_EQ(1843, loaded.lenses.at(0).ranges[0][0].dac);
    EXPECT_EQ(1536, loaded.lenses.at(0).ranges[1][3].dac);
}

TEST(detector_file, the_outer_temperature_keeps_its_stored_form)
{
    DetectorConfig loaded;
    ASSERT_TRUE(decode(sample(), &loaded));
    // A stored 25 degrees reads back exactly.
    EXPECT_FLOAT_EQ(25.0f, loaded.lenses.at(0).ranges[0][0].outer_temperature);
    // The default -273.15 is stored unsigned and reads back as 382.22.
    EXPECT_NEAR(382.22f, loaded.lenses.at(0).ranges[0][1].outer_temperature, 0.001f);
}

TEST(detector_file, refused_files)
{
    // Each case spoils one field of a fresh sample, and the message is matched verbatim, spelling
    // included.
    struct Case {
        const char* name;
        void (*spoil)(std::vector<uint8_t>&);
        const char* message;
    };
    // Offsets 16, 22 and 24 hold the version, width and height as little-endian u16; "K index
    // twice" steps over one table of 1 index byte, 2 × 4800 values and 2 check bytes to reach the
    // second table's index.
    const Case cases[] = {
        {"identity", [](std::vector<uint8_t>& b) { b[3] ^= 1; }, "file identify is error"},
        {"version 5", [](std::vector<uint8_t>& b) { put_u16(b, 16, 5); }, "file version = 5 is error"},
        {"width", [](std::vector<uint8_t>& b) { put_u16(b, 22, 320); }, "resolution width = 320 is error"},
        {"height", [](std::vector<uint8_t>& b) { put_u16(b, 24, 61); }, "resolution height = 61 is error"},
        {"lens type 7", [](std::vector<uint8_t>& b) { b[kFirstLens] = 7; }, "len type = 7 is error"},
        {"lens twice", [](std::vector<uint8_t>& b) { b[kFirstLens + kLensBytes] = 0; }, "len type = 0 is error"},
        {"reverse 5", [](std::vector<uint8_t>& b) { b[kFirstLens + 1] = 5; }, "reverse type = 5 is error"},
        {"range byte 4", [](std::vector<uint8_t>& b) { b[range_entry(2)] = 4; }, "meas range = 4 is error"},
        {"no K tables", [](std::vector<uint8_t>& b) { b[kKCount] = 0; }, "k value num:0 is wrong"},
        {"K count", [](std::vector<uint8_t>& b) { b[kKCount] = 5; }, "k value num:5 is wrong"},
        {"K index 255", [](std::vector<uint8_t>& b) { b[kKCount + 1] = 255; }, "k value index = 255 is wrong"},
        {"K index twice", [](std::vector<uint8_t>& b) { b[kKCount + 1 + (1 + 2 * kPixels + 2)] = 0; },
         "k value index = 0 is wrong"},
        // A range naming a K index no table carries.
        {"dangling K", [](std::vector<uint8_t>& b) { b[range_entry(0) + 8] = 77; }, "k value index = 0 is wrong"},
        {"dangling outer", [](std::vector<uint8_t>& b) { b[range_entry(1) + 11] = 9; },
         "outer correct value num:1 is wrong"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = sample();
        c.spoil(bytes);
        // The watch is opened after spoiling, so it counts only what the decode logs; exactly one
        // matching line is required.
        LogWatch log;
        EXPECT_FALSE(decode(bytes)) << c.name;
        EXPECT_EQ(1, log.count(c.message)) << c.name;
    }
}

TEST(detector_file, every_truncation_is_refused)
{
    // The oldest and the newest layouts are both cut.
    for (uint16_t version : {0, 4}) {
        std::vector<uint8_t> bytes = sample(version);
        // Every cut inside the header and lens records, then a stride
        // through the map and the tables, and the last bytes.
        for (std::size_t cut = 0; cut < bytes.size();
             cut += cut < kBadMap + 8 || cut + 16 > bytes.size() ? 1 : 397) {
            // Cut 0 hands the decoder an empty buffer.
            std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
            EXPECT_FALSE(decode(part)) << "version " << version << " cut " << cut;
        }
    }
}

TEST(detector_file, a_slot_no_range_names_keeps_the_defaults)
{
    std::vector<uint8_t> bytes = sample();
    // The second lens names range 0 twice in environment 1 and never range 3.
    std::size_t second = kFirstLens + kLensBytes + 4 + 18 * 7;
    // Offset 49 + 148 + 4 + 126 = 327 is slot 7 of the second lens; its range byte becomes 0.
    bytes[second] = 0;
    DetectorConfig loaded;
    ASSERT_TRUE(decode(bytes, &loaded));
    const RangeEntry& slot = loaded.lenses.at(1).ranges[1][3];
    // The never-named slot keeps no K or outer table and a zero VSK, and the file still loads.
    EXPECT_EQ(kNoIndex, slot.k_index);
    EXPECT_EQ(kNoIndex, slot.outer_index);
    EXPECT_EQ(0, slot.vsk);
}

TEST(detector_file, lens_count_0_loads_empty_and_cannot_be_saved)
{
    std::vector<uint8_t> full = sample();
    // Only the header and the lens count survive; with a count of 0 nothing after offset 49 is
    // read.
    std::vector<uint8_t> bytes(full.begin(), full.begin() + kFirstLens);
    bytes[kLensCount] = 0;
    DetectorConfig loaded;
    LogWatch log;
    // A zero lens count is logged but accepted, leaving lenses and the bad-point map empty.
    ASSERT_TRUE(decode(bytes, &loaded));
    EXPECT_EQ(1, log.count("len's count is 0"));
    EXPECT_TRUE(loaded.lenses.empty());
    EXPECT_TRUE(loaded.bad_map.empty());
    std::vector<uint8_t> saved;
    // The writer refuses the empty configuration and logs the bad-point map as the reason.
    EXPECT_FALSE(encode_detector_file(loaded, 4, &saved));
    EXPECT_EQ(1, log.count("bad point list is empty!"));
}

TEST(detector_file, an_outer_table_count_of_0_is_accepted)
{
    DetectorConfig config = detector_sample::sample_config(kWidth, kHeight);
    // The sample's only outer-table reference is dropped together with the table, and its index is
    // returned to the free set.
    config.lenses.at(0).ranges[0][0].outer_index = kNoIndex;
    config.outer_tables.clear();
    config.free_outer.insert(0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(encode_detector_file(config, 4, &bytes));
    // With no outer tables the file ends in an outer-table count of 0, which the reader accepts.
    EXPECT_EQ(0, bytes.back());
    EXPECT_TRUE(decode(bytes));
}

TEST(detector_file, the_writer_refuses_inconsistent_tables)
{
    DetectorConfig config = detector_sample::sample_config(kWidth, kHeight);
    // Marking K index 0 free while a range still uses it makes the used and free sets disagree, so
    // the write is refused.
    config.free_k.insert(0);
    std::vector<uint8_t> bytes;
    LogWatch log;
    EXPECT_FALSE(encode_detector_file(config, 4, &bytes));
    EXPECT_EQ(1, log.count("used k index's count = 5 is wrong!"));
    config = detector_sample::sample_config(kWidth, kHeight);
    // The log watch spans both refusals; an empty lens map is refused with its own message.
    config.lenses.clear();
    EXPECT_FALSE(encode_detector_file(config, 4, &bytes));
    EXPECT_EQ(1, log.count("lens is empty"));
}

TEST(detector_file, a_failed_load_keeps_the_previous_configuration)
{
    TempDir dir;
    Detector detector;
    detector.set_resolution(kWidth, kHeight);
    std::string path = dir.file("detector");
    ASSERT_TRUE(detector_sample::write_file(path, sample()));
    ASSERT_TRUE(detector.load_data_from_file(path));
    std::vector<uint8_t> bad = sample();
    // A K-table count of 0 makes the second load fail.
    bad[kKCount] = 0;
    ASSERT_TRUE(detector_sample::write_file(path, bad));
    EXPECT_FALSE(detector.load_data_from_file(path));
    // The failed load leaves the two lenses from the first load in place.
    EXPECT_EQ(2u, detector.lens_types().size());
    EXPECT_FALSE(detector.load_data_from_file(dir.file("missing")));
    // A missing path and a directory are refused too, without touching the loaded configuration.
    EXPECT_FALSE(detector.load_data_from_file(dir.path()));
    // A named pipe is refused instead of waited on.
    ASSERT_EQ(0, mkfifo(dir.file("pipe").c_str(), 0600));
    EXPECT_FALSE(detector.load_data_from_file(dir.file("pipe")));
    EXPECT_EQ(2u, detector.lens_types().size());
}

TEST(detector_file, saving_replaces_the_file_only_when_complete)
{
    Device device;
    std::string path = device.dir.file("detector");
    std::string before = read_file(path);
    ASSERT_TRUE(vy_dc_add_len(device.handle, 3));
    // An empty path saves to the device's detector file; adding lens 3 makes it larger.
    ASSERT_TRUE(vy_dc_save_detector_cfg_to_file(device.handle, ""));
    std::string after = read_file(path);
    EXPECT_GT(after.size(), before.size());
    // A refused save leaves the file as it was and no temporary behind.
    ASSERT_TRUE(vy_dc_delete_len(device.handle, 0));
    ASSERT_TRUE(vy_dc_delete_len(device.handle, 1));
    // With lenses 0, 1 and 3 deleted no lens remains, so the next save is refused.
    ASSERT_TRUE(vy_dc_delete_len(device.handle, 3));
    EXPECT_FALSE(vy_dc_save_detector_cfg_to_file(device.handle, nullptr));
    EXPECT_EQ(after, read_file(path));
    // A folder that cannot be written fails and leaves nothing.
    EXPECT_FALSE(vy_dc_save_detector_cfg_to_file(device.handle, "/proc/camlink-detector"));
    int entries = 0;
    // Any file named "detector." plus a suffix would be a leftover temporary; none may remain from
    // any of the saves above.
    for (const auto& entry : std::filesystem::directory_iterator(device.dir.path())) {
        entries += entry.path().filename().string().rfind("detector.", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(0, entries);
}

// A save keeps a link and writes the file it points to; a read-only file
// is the user's to keep (refused as a user who is not root, who may write
// the folder), named or through a link.
TEST(detector_file, saving_keeps_links_and_refuses_read_only_files)
{
    TempDir dir;
    Detector detector;
    detector.set_resolution(kWidth, kHeight);
    const std::string kept = dir.file("detector");
    const std::string link = dir.file("link");
    ASSERT_TRUE(detector_sample::write_file(kept, sample()));
    ASSERT_TRUE(detector.load_data_from_file(kept));
    ASSERT_EQ(0, symlink(kept.c_str(), link.c_str()));
    // Saving through the link must write the target, not replace the link with a regular file.
    ASSERT_TRUE(detector.save_data_to_file(link));
    struct stat st {};
    ASSERT_EQ(0, lstat(link.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const std::string saved = read_file(kept);

    // The folder is opened to everyone, so a refusal can come only from the file's read-only mode.
    ASSERT_EQ(0, chmod(dir.path().c_str(), 0777));
    ASSERT_EQ(0, chmod(kept.c_str(), 0444));
    // The inode is recorded to show the file is neither replaced nor rewritten.
    ASSERT_EQ(0, stat(kept.c_str(), &st));
    for (const std::string& target : {kept, link}) {
        // as_unprivileged reports the save's result as 0 or 1; both the direct name and the link
        // must fail.
        EXPECT_EQ(0, vytest::as_unprivileged([&] { return detector.save_data_to_file(target); })) << target;
    }
    struct stat after {};
    ASSERT_EQ(0, stat(kept.c_str(), &after));
    EXPECT_EQ(st.st_ino, after.st_ino);
    EXPECT_EQ(saved, read_file(kept));
    // A new file in the same writable folder can still be created by the unprivileged user.
    EXPECT_EQ(1, vytest::as_unprivileged([&] { return detector.save_data_to_file(dir.file("own")); }));
}

TEST(detector_file, lenses_are_added_and_deleted_with_their_tables)
{
    Detector detector;
    detector.set_resolution(kWidth, kHeight);
    TempDir dir;
    ASSERT_TRUE(detector_sample::write_file(dir.file("d"), sample()));
    ASSERT_TRUE(detector.load_data_from_file(dir.file("d")));
    LogWatch log;
    // Type 6 is out of range and type 0 is already present; each is logged once.
    EXPECT_FALSE(detector.add_len(6));
    EXPECT_FALSE(detector.add_len(0));
    EXPECT_EQ(1, log.count("len's type = 6 is error"));
    EXPECT_EQ(1, log.count("len = 0 is exsit in map lens"));
    ASSERT_TRUE(detector.add_len(4));
    DetectorConfig config = detector.config();
    uint8_t k = config.lenses.at(4).ranges[0][0].k_index;
    ASSERT_NE(kNoIndex, k);
    // A newly added lens gets a K table of unit gain at every pixel.
    for (int16_t gain : config.k_tables.at(k).values) {
        ASSERT_EQ(kUnitGain, gain);
    }
    // Used and free K indices always add up to 255, after adding and after deleting.
    EXPECT_EQ(config.k_tables.size(), 255 - config.free_k.size());
    ASSERT_TRUE(detector.delete_len(4));
    ASSERT_TRUE(detector.delete_len(0));
    config = detector.config();
    EXPECT_EQ(config.k_tables.size(), 255 - config.free_k.size());
    // Deleting lens 0 also drops the outer table its range used, leaving none.
    EXPECT_TRUE(config.outer_tables.empty());
    // A lens that is already gone cannot be deleted again.
    EXPECT_FALSE(detector.delete_len(0));
}
