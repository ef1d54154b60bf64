// Calibration data: load and save, refusal of damaged data, the same-machine
// short-cut, lenses and ranges, and the parameter record.
#include "engine_fixture.h"

#include "basekit.h"

#include <cstdio>
#include <functional>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two calls are made. A null buffer asks for the size in length, the second call fills a buffer of
// that size, and the length it reports must match.
std::vector<uint8_t> save(void* h)
{
    int length = 0;
    EXPECT_TRUE(vy_at_save_calibrate_data_to_buffer(h, nullptr, &length));
    std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
    EXPECT_TRUE(vy_at_save_calibrate_data_to_buffer(h, bytes.data(), &length));
    EXPECT_EQ(static_cast<std::size_t>(length), bytes.size());
    return bytes;
}

// A unique empty file made by mkstemp and removed by the destructor. write replaces the contents
// each time and returns the path for the loaders.
class TempFile {
public:
    TempFile()
    {
        char pattern[] = "/tmp/tempcore_test_XXXXXX";
        int fd = mkstemp(pattern);
        EXPECT_GE(fd, 0);
        close(fd);
        path_ = pattern;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const char* write(const uint8_t* data, std::size_t size)
    {
        FILE* f = std::fopen(path_.c_str(), "wb");
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        return path_.c_str();
    }

private:
    std::string path_;
};

int lens_count(void* h)
{
    // 0xEE is preset so a call that leaves count unwritten shows as 238 instead of passing as
    // zero.
    unsigned char count = 0xEE;
    EXPECT_TRUE(vy_at_get_supported_lens_info(h, nullptr, &count));
    return count;
}

uint32_t read_u32(const std::vector<uint8_t>& b, std::size_t at)
{
    // Little-endian: bytes 01 02 00 00 read as 513. The top byte is widened before the shift so
    // values of 0x80 and above do not land in the sign bit of int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void write_u32(std::vector<uint8_t>& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Offset of the script trailer: the compressed bytes end the data.
std::size_t trailer_offset(const std::vector<uint8_t>& data)
{
    // Searches back from the last place a trailer fits. The trailer is the script size then the
    // compressed bit count, four bytes each, followed by exactly (bits + 7) / 8 bytes. For 100
    // compressed bytes with bits 795 it matches at data.size() - 108, since (795 + 7) / 8 = 100.
    // Offset 129 is the lowest value returned.
    std::size_t offset = data.size() - 8;
    while (offset > 129 && (read_u32(data, offset + 4) + 7) / 8 != data.size() - offset - 8) {
        --offset;
    }
    return offset;
}

// Loading from a file or from a buffer and saving again must give the very bytes loaded.
TEST(calibration_data, load_then_save_is_byte_equal)
{
    std::vector<uint8_t> data = tctest::sample_data();
    // The build's sample file is the same description run through the tool.
    std::string file = tctest::read_text("ad_temp");
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), data);

    tctest::Engine e;
    ASSERT_TRUE(vy_at_load_calibrate_data_from_file(e.h(), "ad_temp"));
    EXPECT_EQ(save(e.h()), data);
    EXPECT_EQ(lens_count(e.h()), 2);

    tctest::Engine from_buffer;
    ASSERT_TRUE(vy_at_load_calibrate_data_from_buffer(from_buffer.h(), data.data()));
    EXPECT_EQ(save(from_buffer.h()), data);

    // Environment-1 ranges follow the environment-0 ranges of their lens.
    EXPECT_EQ(data[129], 0);   // lens type 0
    EXPECT_EQ(data[164], 4);   // four range records
    EXPECT_EQ(data[165], 0);   // first record: environment 0, range 0

    char productor[17], type[17], sn[17], detector[17], date[15];
    ASSERT_TRUE(vy_at_get_mac_info(e.h(), productor, type, sn, detector, date));
    EXPECT_STREQ(productor, "Pyravue Labs");
    EXPECT_STREQ(type, "PV-640");
    EXPECT_STREQ(sn, "PV640-000123");
    EXPECT_STREQ(detector, "D640-7781");
    EXPECT_STREQ(date, "20260315093000");

    // Lens 1's drift compensation must come back exactly as stored in the sample data.
    float drift = 0;
    ASSERT_TRUE(vy_at_get_len_temp_drift_compensation(e.h(), 1, &drift));
    EXPECT_FLOAT_EQ(drift, -0.35f);

    // The copy without the script keeps every byte before the trailer and ends with a size and bit
    // count of zero. It is therefore exactly eight bytes longer than the trailer offset.
    int without = 0;
    ASSERT_TRUE(vy_at_get_calibrate_data_without_script_data(e.h(), nullptr, &without));
    std::vector<uint8_t> head(static_cast<std::size_t>(without));
    ASSERT_TRUE(vy_at_get_calibrate_data_without_script_data(e.h(), head.data(), &without));
    std::size_t trailer = trailer_offset(data);
    ASSERT_EQ(head.size(), trailer + 8);
    EXPECT_TRUE(std::equal(head.begin(), head.begin() + trailer, data.begin()));
    EXPECT_EQ(read_u32(head, trailer), 0u);
    EXPECT_EQ(read_u32(head, trailer + 4), 0u);

    // A buffer one byte short is refused and told the size needed.
    std::vector<uint8_t> small(data.size() - 1);
    int length = static_cast<int>(small.size());
    // The refusal still writes back the full size, so a caller can retry with a large enough
    // buffer.
    EXPECT_FALSE(vy_at_save_calibrate_data_to_buffer(e.h(), small.data(), &length));
    EXPECT_EQ(length, static_cast<int>(data.size()));
}

TEST(calibration_data, truncated_data_is_refused_at_every_offset)
{
    std::vector<uint8_t> data = tctest::sample_data();
    TempFile file;
    tctest::Engine e;
    // The buffer loader takes no length, so truncation can only be tested through files. Every
    // size from 0 up to one byte short must fail, and none of the failures may leave a lens
    // behind.
    for (std::size_t size = 0; size < data.size(); ++size) {
        EXPECT_FALSE(vy_at_load_calibrate_data_from_file(e.h(), file.write(data.data(), size)))
            << "truncated to " << size;
    }
    EXPECT_EQ(lens_count(e.h()), 0);
    EXPECT_TRUE(vy_at_load_calibrate_data_from_file(e.h(), file.write(data.data(), data.size())));
    // A null path, a missing file and a null buffer are refused as well.
    EXPECT_FALSE(vy_at_load_calibrate_data_from_file(e.h(), nullptr));
    EXPECT_FALSE(vy_at_load_calibrate_data_from_file(e.h(), "/nonexistent/ad_temp"));
    EXPECT_FALSE(vy_at_load_calibrate_data_from_buffer(e.h(), nullptr));
}

// A named pipe without a writer would block a plain open for ever.
TEST(calibration_data, a_named_pipe_is_refused_at_once)
{
    const uint8_t none = 0;
    TempFile file;
    // The pipe sits beside the empty temp file, so its path is unique. A directory path is refused
    // too.
    std::string pipe = std::string(file.write(&none, 0)) + ".pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    tctest::Engine e;
    EXPECT_FALSE(vy_at_load_calibrate_data_from_file(e.h(), pipe.c_str()));
    EXPECT_FALSE(vy_at_load_calibrate_data_from_file(e.h(), "/tmp"));
    std::remove(pipe.c_str());
}

TEST(calibration_data, damaged_fields_are_refused_and_change_nothing)
{
    const std::vector<uint8_t> good = tctest::sample_data();
    const std::size_t trailer = trailer_offset(good);
    // The good script's bit count, so one case can claim 64 more bits, eight bytes past the end of
    // the data.
    const uint32_t bits = read_u32(good, trailer + 4);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"identity", [](std::vector<uint8_t>& b) { b[3] ^= 1; }},
        {"format version 2", [](std::vector<uint8_t>& b) { b[16] = 2; }},
        {"lens count 0", [](std::vector<uint8_t>& b) { b[128] = 0; }},
        {"lens count 6", [](std::vector<uint8_t>& b) { b[128] = 6; }},
        {"lens type 7", [](std::vector<uint8_t>& b) { b[129] = 7; }},
        {"range count 0", [](std::vector<uint8_t>& b) { b[164] = 0; }},
        {"range count 9", [](std::vector<uint8_t>& b) { b[164] = 9; }},
        {"range id 9", [](std::vector<uint8_t>& b) { b[165] = 9; }},
        {"sample count beyond the data", [](std::vector<uint8_t>& b) { b[170] = 255; }},
        {"script size 0", [&](std::vector<uint8_t>& b) { write_u32(b, trailer, 0); }},
        {"script size 0xFFFFFFFF", [&](std::vector<uint8_t>& b) { write_u32(b, trailer, 0xFFFFFFFFu); }},
        {"script size above 1 MiB", [&](std::vector<uint8_t>& b) { write_u32(b, trailer, (1u << 20) + 1); }},
        {"script bits 0", [&](std::vector<uint8_t>& b) { write_u32(b, trailer + 4, 0); }},
        {"script bits 0xFFFFFFFF", [&](std::vector<uint8_t>& b) { write_u32(b, trailer + 4, 0xFFFFFFFFu); }},
        {"compressed longer than the rest", [&](std::vector<uint8_t>& b) { write_u32(b, trailer + 4, bits + 64); }},
        {"script size off by one", [&](std::vector<uint8_t>& b) { write_u32(b, trailer, read_u32(b, trailer) + 1); }},
        {"compressed bytes damaged", [&](std::vector<uint8_t>& b) { b[trailer + 8] ^= 0x80; }},
    };
    // A different detector whose data is damaged must leave the loaded one.
    tctest::Engine e;
    ASSERT_TRUE(vy_at_load_calibrate_data_from_buffer(e.h(), good.data()));
    TempFile file;
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        // Each case also changes the detector serial, so the data belongs to another detector.
        // After every refusal the saved bytes still equal good, and the same-machine flag stays
        // false.
        bad[32] = 'X';  // another detector serial number
        c.damage(bad);
        EXPECT_FALSE(vy_at_load_calibrate_data_from_file(e.h(), file.write(bad.data(), bad.size())))
            << c.name;
        EXPECT_EQ(save(e.h()), good) << c.name;
        bool same = true;
        EXPECT_TRUE(vy_at_is_same_machine(e.h(), &same));
        EXPECT_FALSE(same) << c.name;
    }
}

// A script that does not run does not refuse the file: the lenses and the
// script text are kept and the script's operations fail.
TEST(calibration_data, a_failing_script_loads_without_running)
{
    std::vector<uint8_t> data = tctest::sample_data();
    // The data is cut at the old trailer, then a size, a bit count and the compressed bytes of a
    // script that raises an error are appended.
    data.resize(trailer_offset(data));
    const std::string script =
        "error('broken calibration')\n-- padding padding padding padding padding padding padding padding\n";
    std::vector<uint8_t> packed(script.size());
    uint32_t bits = 0;
    ASSERT_EQ(vy_lz77_compress(script.data(), static_cast<int>(script.size()), packed.data(), &bits), VY_OK);
    // The compressed length in bytes is the bit count rounded up, the same rule trailer_offset
    // searches for.
    packed.resize((bits + 7) / 8);
    data.resize(data.size() + 8);
    write_u32(data, data.size() - 8, static_cast<uint32_t>(script.size()));
    write_u32(data, data.size() - 4, bits);
    data.insert(data.end(), packed.begin(), packed.end());

    tctest::Engine e;
    TempFile file;
    // The load succeeds, both lenses and the exact script text are kept, and only the script's
    // operation, calc_base_temp here, fails.
    ASSERT_TRUE(vy_at_load_calibrate_data_from_file(e.h(), file.write(data.data(), data.size())));
    EXPECT_EQ(lens_count(e.h()), 2);
    int length = 0;
    ASSERT_TRUE(vy_at_get_script_data(e.h(), nullptr, &length));
    std::string back(static_cast<std::size_t>(length), '\0');
    ASSERT_TRUE(vy_at_get_script_data(e.h(), &back[0], &length));
    EXPECT_EQ(back, script);
    EXPECT_FALSE(vy_at_calc_base_temp(e.h()));
}

TEST(calibration_data, same_machine_shortcut_needs_a_complete_earlier_load)
{
    std::vector<uint8_t> good = tctest::sample_data();
    std::vector<uint8_t> broken = good;
    broken[128] = 0;  // same identity, bad lens count

    tctest::Engine e;
    bool same = true;
    // broken keeps good's identity. After its refusal the next load of good must still be full,
    // with same reported false. Only the second load of good reports true.
    EXPECT_FALSE(vy_at_load_calibrate_data_from_buffer(e.h(), broken.data()));
    // Nothing of the failed load was kept, so this is a full load.
    ASSERT_TRUE(vy_at_load_calibrate_data_from_buffer(e.h(), good.data()));
    ASSERT_TRUE(vy_at_is_same_machine(e.h(), &same));
    EXPECT_FALSE(same);
    EXPECT_EQ(lens_count(e.h()), 2);

    ASSERT_TRUE(vy_at_load_calibrate_data_from_buffer(e.h(), good.data()));
    ASSERT_TRUE(vy_at_is_same_machine(e.h(), &same));
    EXPECT_TRUE(same);
    EXPECT_FALSE(vy_at_is_same_machine(e.h(), nullptr));

    // Another detector with the same script: replaced, the script kept.
    std::vector<uint8_t> other = good;
    // Bytes 32 and 130 differ from good, so the data counts as another detector and is loaded in
    // full, although the script is unchanged.
    other[32] = 'E';
    other[129 + 1] = 'Q';  // first lens's serial
    ASSERT_TRUE(vy_at_load_calibrate_data_from_buffer(e.h(), other.data()));
    ASSERT_TRUE(vy_at_is_same_machine(e.h(), &same));
    EXPECT_FALSE(same);
    EXPECT_EQ(save(e.h()), other);
}

// The file is compared with the identity held now, so reloading the same
// camera's file after edits brings its data back.
TEST(calibration_data, reload_of_the_same_camera_undoes_edits)
{
    const std::vector<uint8_t> good = tctest::sample_data();
    tctest::Engine e;
    ASSERT_TRUE(vy_at_load_calibrate_data_from_buffer(e.h(), good.data()));
    ASSERT_TRUE(vy_at_set_mac_sn(e.h(), "EDITED"));
    ASSERT_TRUE(vy_at_delete_len_type(e.h(), 1));
    ASSERT_EQ(lens_count(e.h()), 1);

    // The held serial was edited, so the file no longer matches and the reload is full. same is
    // false, the deleted lens returns, and the bytes equal good again.
    ASSERT_TRUE(vy_at_load_calibrate_data_from_buffer(e.h(), good.data()));
    bool same = true;
    ASSERT_TRUE(vy_at_is_same_machine(e.h(), &same));
    EXPECT_FALSE(same);
    EXPECT_EQ(lens_count(e.h()), 2);
    EXPECT_EQ(save(e.h()), good);
}

// Lens type 6 is kept by the loader, though no lens operation selects it.
TEST(calibration_data, loader_keeps_lens_type_6)
{
    std::vector<uint8_t> data = tctest::sample_data();
    ASSERT_NE(data[129], 6);
    // Only the first lens's type changes. Two lenses are still listed, the last of them type 6,
    // and selecting lens 6 is refused.
    data[129] = 6;
    tctest::Engine e;
    ASSERT_TRUE(vy_at_load_calibrate_data_from_buffer(e.h(), data.data()));
    EXPECT_EQ(lens_count(e.h()), 2);
    unsigned char count = 0;
    EXPECT_TRUE(vy_at_get_supported_lens_info(e.h(), nullptr, &count));
    std::vector<tagLenInfo> lenses(count);
    ASSERT_TRUE(vy_at_get_supported_lens_info(e.h(), lenses.data(), &count));
    EXPECT_EQ(lenses.back().len_type, 6);
    EXPECT_FALSE(vy_at_set_len_type_and_meas_range(e.h(), 6, 0));
}

// The boundaries of range records and of the lens setters, case by case.
TEST(calibration_data, range_ids_and_lens_setters)
{
    const std::vector<uint8_t> good = tctest::sample_data();
    ASSERT_EQ(good[164], 4);  // lens 0: ranges 0, 1 of each environment
    struct LoadCase {
        const char* name;
        uint8_t first_id;
        bool loads;
    };
    // The first record of lens 0 moved to another id.
    const LoadCase loads[] = {{"id 3, environment 0", 3, true}, {"id 7, environment 1", 7, true},
                              {"id 8, range 4 of environment 1", 8, true}, {"id 9", 9, false}};
    // Ids 0 to 3 load as environment 0 and 4 to 8 as environment 1, while 9 is refused. A loaded
    // id must survive a save and a reload byte for byte.
    for (const LoadCase& c : loads) {
        std::vector<uint8_t> data = good;
        data[165] = c.first_id;
        tctest::Engine e;
        EXPECT_EQ(vy_at_load_calibrate_data_from_buffer(e.h(), data.data()), c.loads) << c.name;
        if (!c.loads) {
            continue;
        }
        // What was loaded is written back and reads the same again.
        const std::vector<uint8_t> saved = save(e.h());
        tctest::Engine back;
        ASSERT_TRUE(vy_at_load_calibrate_data_from_buffer(back.h(), saved.data())) << c.name;
        EXPECT_EQ(save(back.h()), saved) << c.name;
        const int environment = c.first_id > 3 ? 1 : 0;
        // The list shows only the current environment's lenses, so the environment is set first.
        // Ids above 3 belong to environment 1.
        ASSERT_TRUE(vy_at_set_calibrate_enviroment(back.h(), environment));
        unsigned char count = 0;
        ASSERT_TRUE(vy_at_get_supported_lens_info(back.h(), nullptr, &count));
        std::vector<tagLenInfo> lenses(count);
        ASSERT_TRUE(vy_at_get_supported_lens_info(back.h(), lenses.data(), &count));
        bool listed = false;
        for (int k = 0; k < lenses[0].range_count; ++k) {
            // The range number is the id less 4 in environment 1: id 7 must be listed as range 3
            // of lens 0, and id 8 as range 4.
            listed = listed || lenses[0].ranges[k].meas_range == c.first_id - 4 * environment;
        }
        EXPECT_TRUE(listed) << c.name;
    }

    // Serial, description and drift: true only for a lens of both
    // environments; a lens of one is changed there all the same.
    struct SetterCase {
        const char* name;
        bool in_environment[2];
        bool answer;
    };
    const SetterCase setters[] = {{"both environments", {true, true}, true},
                                  {"environment 0 only", {true, false}, false},
                                  {"environment 1 only", {false, true}, false},
                                  {"neither", {false, false}, false}};
    for (const SetterCase& c : setters) {
        tctest::Engine e;
        // Lens 1 is in both environments in every case; lens 2 is added only where the case says.
        ASSERT_TRUE(vy_at_add_len_and_meas_range(e.h(), 1, 0));  // another lens, so the maps are not empty
        for (int environment = 0; environment < 2; ++environment) {
            ASSERT_TRUE(vy_at_set_calibrate_enviroment(e.h(), environment));
            if (c.in_environment[environment]) {
                ASSERT_TRUE(vy_at_add_len_and_meas_range(e.h(), 2, 0));
            }
        }
        // Both setters answer true only when both environments hold lens 2. The checks below show
        // the values reached every environment that holds it either way.
        EXPECT_EQ(vy_at_set_len_sn_and_des(e.h(), 2, "SN2", "lens two"), c.answer) << c.name;
        EXPECT_EQ(vy_at_set_len_temp_drift_compensation_coff(e.h(), 2, 1.25f), c.answer) << c.name;
        for (int environment = 0; environment < 2; ++environment) {
            if (!c.in_environment[environment]) {
                continue;
            }
            ASSERT_TRUE(vy_at_set_calibrate_enviroment(e.h(), environment));
            float drift = 0;
            ASSERT_TRUE(vy_at_get_len_temp_drift_compensation(e.h(), 2, &drift));
            EXPECT_FLOAT_EQ(drift, 1.25f) << c.name;
            unsigned char count = 0;
            ASSERT_TRUE(vy_at_get_supported_lens_info(e.h(), nullptr, &count));
            std::vector<tagLenInfo> lenses(count);
            ASSERT_TRUE(vy_at_get_supported_lens_info(e.h(), lenses.data(), &count));
            EXPECT_STREQ(lenses.back().serial, "SN2") << c.name;
        }
    }
}

TEST(calibration_data, saver_writes_only_what_the_loader_reads)
{
    const std::string script = tctest::plain_script();
    {
        // A lens of environment 1 alone survives a save and a load.
        tctest::Engine e;
        // A lens present only in environment 1, with three samples, must survive a save, a load
        // and a second save byte for byte.
        std::vector<uint16_t> samples = {11000, 12000, 13000};
        ASSERT_TRUE(vy_at_set_calibrate_enviroment(e.h(), 1));
        ASSERT_TRUE(vy_at_add_len_and_meas_range(e.h(), 3, 2));
        ASSERT_TRUE(vy_at_set_sample_data(e.h(), 3, 2, 0, 20, 3, samples.data()));
        EXPECT_FALSE(vy_at_set_len_sn_and_des(e.h(), 3, "S3", "env one"));  // set, in environment 1 only
        ASSERT_TRUE(vy_at_set_script_data(e.h(), script.data(), static_cast<int>(script.size())));
        std::vector<uint8_t> bytes = save(e.h());
        tctest::Engine back;
        ASSERT_TRUE(vy_at_load_calibrate_data_from_buffer(back.h(), bytes.data()));
        ASSERT_TRUE(vy_at_set_calibrate_enviroment(back.h(), 1));
        unsigned char count = 0;
        ASSERT_TRUE(vy_at_get_sample_count(back.h(), 3, 2, &count));
        EXPECT_EQ(count, 3);
        EXPECT_EQ(save(back.h()), bytes);
    }
    {
        // Six lenses do not fit the format.
        tctest::Engine e;
        // Lenses 0 to 5 make six, and even the size query refuses them.
        for (int lens = 0; lens <= 5; ++lens) {
            ASSERT_TRUE(vy_at_add_len_and_meas_range(e.h(), lens, 0));
        }
        ASSERT_TRUE(vy_at_set_script_data(e.h(), script.data(), static_cast<int>(script.size())));
        int length = 0;
        EXPECT_FALSE(vy_at_save_calibrate_data_to_buffer(e.h(), nullptr, &length));
        // Five do, and a lens without ranges does not.
        ASSERT_TRUE(vy_at_delete_len_type(e.h(), 5));
        ASSERT_TRUE(vy_at_save_calibrate_data_to_buffer(e.h(), nullptr, &length));
        // Removing lens 4's only range leaves it without ranges, and saving is refused again.
        ASSERT_TRUE(vy_at_delete_len_type_ex(e.h(), 4, 0));
        EXPECT_FALSE(vy_at_save_calibrate_data_to_buffer(e.h(), nullptr, &length));
    }
    {
        // No script: the data ends with eight zero bytes and the save fails.
        tctest::Engine e;
        ASSERT_TRUE(vy_at_add_len_and_meas_range(e.h(), 0, 0));
        // The false answer still writes the data and its length. The last eight bytes, preset to
        // 0xAA, read zero: the trailer of an absent script.
        int length = 512;
        std::vector<uint8_t> bytes(512, 0xAA);
        EXPECT_FALSE(vy_at_save_calibrate_data_to_buffer(e.h(), bytes.data(), &length));
        ASSERT_EQ(length, 129 + 36 + 14 + 8);
        EXPECT_EQ(read_u32(bytes, length - 8), 0u);
        EXPECT_EQ(read_u32(bytes, length - 4), 0u);
    }
}

TEST(calibration_data, lens_operations)
{
    tctest::Engine e;
    void* h = e.h();
    // Lens 6, range 4 and a negative lens are refused.
    EXPECT_FALSE(vy_at_add_len_and_meas_range(h, 6, 0));
    EXPECT_FALSE(vy_at_add_len_and_meas_range(h, 0, 4));
    EXPECT_FALSE(vy_at_add_len_and_meas_range(h, -1, 0));
    ASSERT_TRUE(vy_at_add_len_and_meas_range(h, 2, 1));
    ASSERT_TRUE(vy_at_add_len_and_meas_range(h, 2, 1));  // an existing pair is left alone
    ASSERT_TRUE(vy_at_set_calibrate_enviroment(h, 1));
    // Lens 4 exists in environment 1 only.
    ASSERT_TRUE(vy_at_add_len_and_meas_range(h, 4, 0));

    // Serial, description and drift reach every environment that holds the
    // lens, wherever the current environment is; the answer is false while
    // one environment lacks it.
    EXPECT_FALSE(vy_at_set_len_sn_and_des(h, 4, "SN4", "only env 1"));
    ASSERT_TRUE(vy_at_set_calibrate_enviroment(h, 0));
    // Set from environment 0, the drift still lands in environment 1, as the read there shows. The
    // call answers false because environment 0 lacks lens 4.
    EXPECT_FALSE(vy_at_set_len_temp_drift_compensation_coff(h, 4, 0.5f));
    // Lens 3 is in neither environment, a 17-character serial is one too long, and a null serial
    // is refused.
    EXPECT_FALSE(vy_at_set_len_sn_and_des(h, 3, "x", "y"));
    EXPECT_FALSE(vy_at_set_len_temp_drift_compensation_coff(h, 3, 0.5f));
    EXPECT_FALSE(vy_at_set_len_sn_and_des(h, 2, "12345678901234567", "y"));
    EXPECT_FALSE(vy_at_set_len_sn_and_des(h, 2, nullptr, "y"));
    ASSERT_TRUE(vy_at_set_calibrate_enviroment(h, 1));
    float drift = 0;
    ASSERT_TRUE(vy_at_get_len_temp_drift_compensation(h, 4, &drift));
    EXPECT_FLOAT_EQ(drift, 0.5f);
    tagLenInfo info[1];
    unsigned char count = 1;
    ASSERT_TRUE(vy_at_get_supported_lens_info(h, info, &count));
    EXPECT_EQ(info[0].len_type, 4);
    EXPECT_STREQ(info[0].serial, "SN4");
    ASSERT_TRUE(vy_at_set_calibrate_enviroment(h, 0));

    // Range accessors; a new range has no samples and -273.15 at calibration.
    unsigned char n = 9;
    // Range 1 of lens 2 exists without samples. Range 0 and lens 3 do not exist, a null output is
    // refused, range 0 cannot be deleted, and lens 4 cannot be deleted from environment 0.
    ASSERT_TRUE(vy_at_get_sample_count(h, 2, 1, &n));
    EXPECT_EQ(n, 0);
    float detector = 0;
    ASSERT_TRUE(vy_at_get_detector_temp_when_calibrate(h, 2, 1, &detector));
    EXPECT_FLOAT_EQ(detector, -273.15f);
    EXPECT_FALSE(vy_at_get_sample_count(h, 2, 0, &n));
    EXPECT_FALSE(vy_at_get_sample_count(h, 3, 1, &n));
    EXPECT_FALSE(vy_at_get_sample_count(h, 2, 1, nullptr));
    EXPECT_FALSE(vy_at_delete_len_type_ex(h, 2, 0));
    EXPECT_FALSE(vy_at_delete_len_type(h, 4));  // it is in environment 1 only

    // Lists: the count must match; limits follow the unit.
    ASSERT_TRUE(vy_at_set_sample_range(h, 2, 1, -20, 150));
    // Environment 0 lists lens 2 only. A count of 2 for one lens and a null count are refused.
    // With unit 1, the stored limits -20 and 150 are listed as -4 and 302.
    count = 0;
    ASSERT_TRUE(vy_at_get_supported_lens_info(h, nullptr, &count));
    EXPECT_EQ(count, 1);
    count = 2;
    EXPECT_FALSE(vy_at_get_supported_lens_info(h, info, &count));
    EXPECT_FALSE(vy_at_get_supported_lens_info(h, info, nullptr));
    count = 1;
    vy_at_set_temperature_unit(h, 1);  // stored; there is no table to rebuild yet
    ASSERT_TRUE(vy_at_get_supported_lens_info(h, info, &count));
    EXPECT_EQ(info[0].range_count, 1);
    EXPECT_EQ(info[0].ranges[0].meas_range, 1);
    EXPECT_EQ(info[0].ranges[0].min_temp, -4);
    EXPECT_EQ(info[0].ranges[0].max_temp, 302);

    tagLenInfo current;
    // Nothing is selected yet, so no current lens can be read. Range 0 of lens 2 and lens 6 cannot
    // be selected.
    EXPECT_FALSE(vy_at_get_cur_len_range_info(h, &current));
    EXPECT_FALSE(vy_at_set_len_type_and_meas_range(h, 2, 0));
    EXPECT_FALSE(vy_at_set_len_type_and_meas_range(h, 6, 0));
    ASSERT_TRUE(vy_at_set_len_type_and_meas_range(h, 2, 1));
    // 0x5A fills the struct so untouched bytes show. The second range slot keeps the pattern, and
    // the current limits stay in the stored unit, unlike the list above.
    std::memset(&current, 0x5A, sizeof(current));
    ASSERT_TRUE(vy_at_get_cur_len_range_info(h, &current));
    EXPECT_EQ(current.len_type, 2);
    EXPECT_EQ(current.range_count, 1);
    EXPECT_EQ(current.ranges[0].meas_range, 1);
    EXPECT_EQ(current.ranges[0].min_temp, -20);  // not converted
    EXPECT_EQ(current.ranges[1].meas_range, 0x5A5A5A5A);  // 48 bytes only
}

TEST(calibration_data, identity_texts)
{
    tctest::Engine e;
    char buffers[5][17];
    // All 17 bytes of each buffer are compared, so even a terminator written for an empty text
    // would show.
    std::memset(buffers, 'z', sizeof(buffers));
    // Empty texts leave the buffers as they were.
    ASSERT_TRUE(vy_at_get_mac_info(e.h(), buffers[0], buffers[1], buffers[2], buffers[3], buffers[4]));
    for (auto& b : buffers) {
        EXPECT_EQ(std::string(b, sizeof(b)), std::string(sizeof(b), 'z'));
    }
    // Sixteen characters fit and seventeen do not; the date takes fourteen and refuses fifteen.
    // Null outputs are skipped, and the still-empty type leaves its buffer as it was.
    EXPECT_TRUE(vy_at_set_productor(e.h(), "1234567890123456"));
    EXPECT_FALSE(vy_at_set_productor(e.h(), "12345678901234567"));
    EXPECT_FALSE(vy_at_set_mac_type(e.h(), nullptr));
    EXPECT_TRUE(vy_at_set_product_date_time(e.h(), "20260101120000"));
    EXPECT_FALSE(vy_at_set_product_date_time(e.h(), "202601011200001"));
    ASSERT_TRUE(vy_at_get_mac_info(e.h(), buffers[0], buffers[1], nullptr, nullptr, buffers[4]));
    EXPECT_STREQ(buffers[0], "1234567890123456");
    EXPECT_STREQ(buffers[4], "20260101120000");
    EXPECT_EQ(buffers[1][0], 'z');
}

TEST(calibration_data, parameter_record)
{
    tctest::Engine e;
    uint8_t record[64];
    std::memset(record, 0, sizeof(record));
    int length = sizeof(record);
    // The record is 48 bytes. With nothing loaded, its first two bytes and its last are 0xFF.
    ASSERT_TRUE(vy_at_save_temperature_para_to_buffer(e.h(), record, &length));
    EXPECT_EQ(length, 48);
    EXPECT_EQ(record[0], 0xFF);
    EXPECT_EQ(record[1], 0xFF);
    EXPECT_EQ(record[3], 95);                                // emissivity 0.95
    EXPECT_EQ(read_u32(std::vector<uint8_t>(record, record + 8), 4), 300u);  // distance 3
    EXPECT_EQ(record[8], 50);                                // humidity
    EXPECT_EQ(record[9] | (record[10] << 8), 29815);         // 25 degrees: (25 + 273.15) * 100
    EXPECT_EQ(record[47], 0xFF);
    EXPECT_EQ(record[48], 0);                                // nothing past the record
    length = 47;
    // A buffer of 47 bytes is one too few. A null length and a null buffer are refused too.
    EXPECT_FALSE(vy_at_save_temperature_para_to_buffer(e.h(), record, &length));
    EXPECT_FALSE(vy_at_save_temperature_para_to_buffer(e.h(), record, nullptr));
    length = 48;
    EXPECT_FALSE(vy_at_save_temperature_para_to_buffer(e.h(), nullptr, &length));

    // After make_synthetic the first two bytes become 0, and the readings appear in hundredths of
    // a kelvin, like the ambient.
    tctest::make_synthetic(e.h());
    length = 48;
    ASSERT_TRUE(vy_at_save_temperature_para_to_buffer(e.h(), record, &length));
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(record[1], 0);
    EXPECT_EQ(record[15] | (record[16] << 8), 30315);        // sensor 1 at 30 degrees
    EXPECT_EQ(record[25] | (record[26] << 8), 30315);        // base temperature 30
}

}  // namespace

namespace {

TEST(calibration_description, bad_descriptions_are_refused_with_a_reason)
{
    const std::string range = "[range lens=0 environment=0 id=0]\n"
                              "detector_temp = 25\nbase_ad_compensation = 0\n"
                              "min = 0\nmax = 50\nfirst = 0\nlast = 50\nsamples = 12000 13000\n";
    const std::pair<const char*, std::string> cases[] = {
        {"key outside a section", "productor = x\n" + range},
        {"unknown section", range + "[camera]\nx = 1\n"},
        {"unclosed section", range + "[lens 0\n"},
        {"missing key", "[range lens=0 environment=0 id=0]\nmin = 0\n"},
        {"not a number", "[range lens=0 environment=0 id=0]\ndetector_temp = warm\n"},
        {"sample out of range", range + "[range lens=1 environment=0 id=0]\ndetector_temp = 25\n"
                                        "base_ad_compensation = 0\nmin = 0\nmax = 50\nfirst = 0\n"
                                        "last = 50\nsamples = 12000 70000\n"},
        {"lens type 6", "[range lens=6 environment=0 id=0]\ndetector_temp = 25\nbase_ad_compensation = 0\n"
                        "min = 0\nmax = 50\nfirst = 0\nlast = 50\n"},
        {"lens without ranges", range + "[lens 3]\nserial = s\n"},
        {"text too long", range + "[detector]\nproductor = 12345678901234567\n"},
        {"lens serial too long", range + "[lens 0]\nserial = 12345678901234567\n"},
        {"drift out of range", range + "[lens 0]\ndrift = 400\n"},
        {"no ranges at all", "[detector]\nproductor = x\n"},
    };
    // Each description must fail with a non-empty reason. The valid range section alone then
    // builds, so each failure comes from what its case adds or lacks.
    for (const auto& c : cases) {
        std::vector<uint8_t> data;
        std::string error;
        EXPECT_FALSE(calibration::build_calibration_data(c.second, tctest::plain_script(), &data, &error))
            << c.first;
        EXPECT_FALSE(error.empty()) << c.first;
    }
    std::vector<uint8_t> data;
    std::string error;
    EXPECT_TRUE(calibration::build_calibration_data(range, tctest::plain_script(), &data, &error)) << error;
}

}  // namespace
