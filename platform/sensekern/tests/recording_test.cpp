// .irv recordings: round trip with marks, a recording cut off before its
// trailer, and damaged files.
#include "fixture.h"

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <iterator>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

struct Recorded {
    std::vector<std::vector<uint16_t>> planes;
    std::vector<std::vector<float>> temperatures;
    std::vector<tagTimeVal> times;
};

enum class Ending { Stop, CutOff, Prepared };

// Records `frames` frames of a moving scene; every third frame carries a
// mark, and the emissivity changes half way. A prepared recording takes the
// frames and writes them in batches, and its frame goes before it ends.
Recorded record(const std::string& path, int frames, Ending ending = Ending::Stop)
{
    Recorded out;
    samples::Scene s = samples::make_scene(48, 32);
    sktest::Frame f(s);
    void* rec = nullptr;
    const bool prepared = ending == Ending::Prepared;
    const std::wstring wide(path.begin(), path.end());
    EXPECT_TRUE(prepared ? sensekern_prepare_record_w(f.h(), wide.c_str(), &rec)
                         : sensekern_start_record(f.h(), path.c_str(), &rec));
    for (int i = 0; i < frames; ++i) {
        std::vector<uint16_t> plane;
        EXPECT_TRUE(samples::scene_plane(f.h(), samples::make_scene(48, 32, i % 8), &plane));
        EXPECT_TRUE(sensekern_set_ad_frame(f.h(), plane.data(), 48, 32));
        tagTimeVal t{1000u + static_cast<uint32_t>(i), static_cast<uint32_t>(i) * 1000u};
        EXPECT_TRUE(sensekern_set_capture_time(f.h(), &t));
        if (i == frames / 2) {
            EXPECT_TRUE(sensekern_set_emiss(f.h(), 0.7f));
        }
        std::string mark = "mark " + std::to_string(i);
        bool marked = i % 3 == 0;
        const uint16_t mark_length = marked ? static_cast<uint16_t>(mark.size()) : 0;
        void* mark_bytes = marked ? &mark[0] : nullptr;
        if (prepared) {
            EXPECT_TRUE(sensekern_take_record_frame(f.h(), rec, mark_length, mark_bytes));
            int error = -1;
            EXPECT_TRUE(i % 3 != 1 || sensekern_flush_record(rec, &error));
            EXPECT_TRUE(i % 3 != 1 || error == 0);
        } else {
            EXPECT_TRUE(sensekern_record_one_frame(f.h(), rec, mark_length, mark_bytes));
        }
        out.planes.push_back(plane);
        out.temperatures.push_back(sktest::temperatures_of(f.h()));
        out.times.push_back(t);
    }
    if (prepared) {
        // Neither the frame's calls nor its end reach it.
        EXPECT_FALSE(sensekern_record_one_frame(f.h(), rec, 0, nullptr));
        EXPECT_FALSE(sensekern_stop_record(f.h(), &rec, 0, nullptr));
        void* frame = f.h();
        EXPECT_TRUE(sensekern_uninit(&frame));
        char note[] = "end";
        int error = -1;
        EXPECT_TRUE(sensekern_finish_record(&rec, 3, note, &error));
        EXPECT_EQ(error, 0);
        EXPECT_EQ(rec, nullptr);
        EXPECT_FALSE(sensekern_finish_record(&rec, 0, nullptr, &error));
    } else if (ending == Ending::Stop) {
        char note[] = "end";
        EXPECT_FALSE(sensekern_uninit(reinterpret_cast<void**>(&rec)));
        EXPECT_TRUE(sensekern_stop_record(f.h(), &rec, 3, note));
        EXPECT_EQ(rec, nullptr);
    } else {
        // Leave the file as a crash would: no trailer, the frame handle gone.
        struct stat st;
        EXPECT_EQ(stat(path.c_str(), &st), 0);
        Bytes cut = sktest::read_bytes(path);
        EXPECT_TRUE(sensekern_stop_record(f.h(), &rec, 0, nullptr));
        Bytes whole = sktest::read_bytes(path);
        whole.resize(cut.size());
        sktest::write_bytes(path, whole);
    }
    return out;
}

// Frames the reader finds in the file, or -1 when it does not open.
long frames_in(const std::string& path)
{
    void* reader = nullptr;
    if (!sensekern_record_open(&reader, path.c_str())) {
        return -1;
    }
    uint32_t count = 0;
    EXPECT_TRUE(sensekern_record_get_info(reader, &count, nullptr, nullptr, nullptr));
    sensekern_record_close(&reader);
    return count;
}

void expect_frames(void* reader, const Recorded& r, uint32_t count)
{
    sktest::Frame frame;
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        tagTimeVal t{};
        ASSERT_TRUE(sensekern_record_load_frame(reader, i, frame.h(), &t));
        EXPECT_EQ(sktest::plane_of(frame.h()), r.planes[i]);
        EXPECT_EQ(sktest::temperatures_of(frame.h()), r.temperatures[i]);
        EXPECT_EQ(t.sec, r.times[i].sec);
        EXPECT_EQ(t.usec, r.times[i].usec);
        uint32_t length = 0;
        ASSERT_TRUE(sensekern_record_get_frame_mark(reader, i, nullptr, &length));
        if (i % 3 == 0) {
            std::string mark(length, '\0');
            ASSERT_TRUE(sensekern_record_get_frame_mark(reader, i, reinterpret_cast<uint8_t*>(&mark[0]), &length));
            EXPECT_EQ(mark, "mark " + std::to_string(i));
        } else {
            EXPECT_EQ(length, 0u);
        }
    }
    EXPECT_FALSE(sensekern_record_load_frame(reader, count, frame.h(), nullptr));
}

// A recording as the first writer made it (version 1): a header without the
// calibration model and table records without sensor readings. Frames of
// the flat scene, each converting with the frame's table at its parameters.
void write_version_one(const std::string& path, void* frame, int frames, Recorded* out)
{
    Bytes file;
    auto u8 = [&](uint8_t v) { file.push_back(v); };
    auto raw = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        file.insert(file.end(), b, b + n);
    };
    auto u16 = [&](uint16_t v) { raw(&v, 2); };
    auto u32 = [&](uint32_t v) { raw(&v, 4); };
    auto u64 = [&](uint64_t v) { raw(&v, 8); };
    float params[6] = {};
    ASSERT_TRUE(sensekern_get_temperature_para(frame, &params[0], &params[1], &params[2], &params[3], &params[4],
                                               &params[5], nullptr));
    auto write_params = [&] {
        raw(params, sizeof(params));
        u8(0);
    };
    auto record = [&](const char* tag, std::size_t from) {
        const uint32_t length = static_cast<uint32_t>(file.size() - from - 8);
        std::memcpy(&file[from], tag, 4);
        std::memcpy(&file[from + 4], &length, 4);
        u32(static_cast<uint32_t>(crc32(0L, file.data() + from + 8, length)));
    };
    raw("PVIRVREC", 8);
    u16(1);
    u32(0);
    u16(48);
    u16(32);
    write_params();
    for (int i = 0; i < 5; ++i) {
        u8(0);
    }
    u8(0);  // no lens record
    const uint32_t header = static_cast<uint32_t>(file.size());
    std::memcpy(&file[10], &header, 4);

    const uint64_t table_at = file.size();
    u64(0);
    u8(0);
    u16(0);
    u32(65536);
    std::vector<uint16_t> ads(65536);
    for (uint32_t ad = 0; ad < 65536; ++ad) {
        ads[ad] = static_cast<uint16_t>(ad);
    }
    std::vector<float> table(65536);
    ASSERT_TRUE(sensekern_get_temperature_from_ad(frame, ads.data(), 65536, table.data()));
    raw(table.data(), table.size() * 4);
    record("PVTB", table_at);

    std::vector<uint64_t> offsets;
    for (int i = 0; i < frames; ++i) {
        std::vector<uint16_t> plane;
        ASSERT_TRUE(samples::scene_plane(frame, samples::make_scene(48, 32, i), &plane));
        offsets.push_back(file.size());
        u64(0);
        u32(static_cast<uint32_t>(i));
        u32(2000u + static_cast<uint32_t>(i));
        u32(0);
        write_params();
        u16(0);
        u8(0);
        u32(static_cast<uint32_t>(plane.size() * 2));
        raw(plane.data(), plane.size() * 2);
        record("PVFR", offsets.back());
        std::vector<float> t(plane.size());
        ASSERT_TRUE(sensekern_get_temperature_from_ad(frame, plane.data(), static_cast<uint32_t>(plane.size()),
                                                      t.data()));
        out->planes.push_back(plane);
        out->temperatures.push_back(t);
    }
    const uint64_t trailer = file.size();
    u64(0);
    u32(static_cast<uint32_t>(frames));
    for (uint64_t at : offsets) {
        u64(at);
        u64(table_at);
    }
    u32(0);
    u32(0);
    record("PVIX", trailer);
    u64(trailer);
    raw("PVIRVEND", 8);
    sktest::write_bytes(path, file);
}

TEST(irv_recording, a_version_one_recording_still_plays)
{
    sktest::TempDir dir;
    const std::string path = dir.file("old.irv");
    sktest::Frame source(samples::make_scene(48, 32));
    Recorded r;
    write_version_one(path, source.h(), 4, &r);
    void* reader = nullptr;
    ASSERT_TRUE(sensekern_record_open(&reader, path.c_str()));
    uint32_t count = 0;
    bool recovered = true;
    ASSERT_TRUE(sensekern_record_get_info(reader, &count, nullptr, nullptr, &recovered));
    EXPECT_EQ(count, 4u);
    EXPECT_FALSE(recovered);
    sktest::Frame frame;
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_TRUE(sensekern_record_load_frame(reader, i, frame.h(), nullptr));
        EXPECT_EQ(sktest::plane_of(frame.h()), r.planes[i]);
        EXPECT_EQ(sktest::temperatures_of(frame.h()), r.temperatures[i]);
    }
    // Only the table: a new emissivity is refused rather than left wrong.
    float e = 0;
    ASSERT_TRUE(sensekern_get_temperature_para(frame.h(), &e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(sensekern_set_emiss(frame.h(), e / 2));
    sensekern_record_close(&reader);
}

// A frame loaded in the unit it shows keeps that unit, its temperatures the
// recorded ones converted; a plain load takes the recorded unit.
TEST(irv_recording, a_frame_loads_in_the_unit_it_shows)
{
    sktest::TempDir dir;
    const std::string path = dir.file("r.irv");
    const Recorded r = record(path, 2);
    void* reader = nullptr;
    ASSERT_TRUE(sensekern_record_open(&reader, path.c_str()));
    sktest::Frame frame;
    ASSERT_TRUE(sensekern_record_load_frame(reader, 0, frame.h(), nullptr));
    ASSERT_TRUE(sensekern_set_temperature_unit(frame.h(), TEMP_UNIT_FAHRENHEIT));
    ASSERT_TRUE(sensekern_record_load_frame_in_shown_unit(reader, 1, frame.h(), nullptr));
    SensekernReadings shown{};
    ASSERT_TRUE(sensekern_get_readings(frame.h(), nullptr, &shown));
    EXPECT_EQ(shown.unit, TEMP_UNIT_FAHRENHEIT);
    EXPECT_EQ(sktest::plane_of(frame.h()), r.planes[1]);
    const std::vector<float> fahrenheit = sktest::temperatures_of(frame.h());
    ASSERT_EQ(fahrenheit.size(), r.temperatures[1].size());
    for (size_t i = 0; i < fahrenheit.size(); i += 97) {
        EXPECT_NEAR(fahrenheit[i], r.temperatures[1][i] * 1.8f + 32.0f, 1e-3f) << i;
    }
    ASSERT_TRUE(sensekern_record_load_frame(reader, 1, frame.h(), nullptr));
    ASSERT_TRUE(sensekern_get_readings(frame.h(), nullptr, &shown));
    EXPECT_EQ(shown.unit, TEMP_UNIT_CELSIUS);
    EXPECT_EQ(sktest::temperatures_of(frame.h()), r.temperatures[1]);
    sensekern_record_close(&reader);
}

// Frames recorded in either unit load in the unit the frame shows, each with
// its own recorded temperatures, whichever unit the one before was in.
TEST(irv_recording, frames_recorded_in_either_unit_load_in_the_unit_shown)
{
    sktest::TempDir dir;
    const std::string path = dir.file("mixed.irv");
    std::vector<std::vector<float>> celsius;
    {
        sktest::Frame f(samples::make_scene(48, 32));
        void* rec = nullptr;
        ASSERT_TRUE(sensekern_start_record(f.h(), path.c_str(), &rec));
        for (int i = 0; i < 4; ++i) {
            std::vector<uint16_t> plane;
            ASSERT_TRUE(samples::scene_plane(f.h(), samples::make_scene(48, 32, i), &plane));
            ASSERT_TRUE(sensekern_set_ad_frame(f.h(), plane.data(), 48, 32));
            ASSERT_TRUE(sensekern_set_temperature_unit(f.h(), TEMP_UNIT_CELSIUS));
            celsius.push_back(sktest::temperatures_of(f.h()));
            ASSERT_TRUE(sensekern_set_temperature_unit(f.h(), i % 2 == 1 ? TEMP_UNIT_FAHRENHEIT : TEMP_UNIT_CELSIUS));
            ASSERT_TRUE(sensekern_record_one_frame(f.h(), rec, 0, nullptr));
        }
        ASSERT_TRUE(sensekern_stop_record(f.h(), &rec, 0, nullptr));
    }
    void* reader = nullptr;
    ASSERT_TRUE(sensekern_record_open(&reader, path.c_str()));
    sktest::Frame frame;
    ASSERT_TRUE(sensekern_record_load_frame(reader, 1, frame.h(), nullptr));
    SensekernReadings readings{};
    ASSERT_TRUE(sensekern_get_readings(frame.h(), nullptr, &readings));
    EXPECT_EQ(readings.unit, TEMP_UNIT_FAHRENHEIT);
    for (TemperatureUnit shown : {TEMP_UNIT_CELSIUS, TEMP_UNIT_FAHRENHEIT}) {
        ASSERT_TRUE(sensekern_set_temperature_unit(frame.h(), shown));
        for (uint32_t i : {1u, 2u, 3u, 0u, 3u}) {
            SCOPED_TRACE(testing::Message() << "shown " << shown << ", frame " << i);
            ASSERT_TRUE(sensekern_record_load_frame_in_shown_unit(reader, i, frame.h(), nullptr));
            ASSERT_TRUE(sensekern_get_readings(frame.h(), nullptr, &readings));
            EXPECT_EQ(readings.unit, shown);
            const std::vector<float> temps = sktest::temperatures_of(frame.h());
            ASSERT_EQ(temps.size(), celsius[i].size());
            for (size_t k = 0; k < temps.size(); k += 53) {
                const float c = celsius[i][k];
                EXPECT_NEAR(temps[k], shown == TEMP_UNIT_FAHRENHEIT ? c * 1.8f + 32.0f : c, 2e-3f) << k;
            }
        }
    }
    sensekern_record_close(&reader);
}

TEST(irv_recording, frames_are_measured_again_under_new_parameters)
{
    sktest::TempDir dir;
    const std::string path = dir.file("r.irv");
    record(path, 6);
    void* reader = nullptr;
    ASSERT_TRUE(sensekern_record_open(&reader, path.c_str()));
    sktest::Frame frame;
    sktest::Frame direct(samples::make_scene(48, 32));
    for (uint32_t i : {0u, 5u, 1u}) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(sensekern_record_load_frame(reader, i, frame.h(), nullptr));
        ASSERT_TRUE(sensekern_set_emiss(frame.h(), 0.5f));
        const std::vector<uint16_t> plane = sktest::plane_of(frame.h());
        ASSERT_TRUE(sensekern_set_ad_frame(direct.h(), plane.data(), 48, 32));
        ASSERT_TRUE(sensekern_set_emiss(direct.h(), 0.5f));
        EXPECT_EQ(sktest::temperatures_of(frame.h()), sktest::temperatures_of(direct.h()));
    }
    sensekern_record_close(&reader);
}

// A recording stores no calibration environment: frames taken while the
// detector warmed through the switching band (cold, then inside the band
// still in the cold environment, warm, inside the band again in the warm
// one) each keep their model and convert as recorded, and a frame loaded
// after any other converts as when loaded alone.
TEST(irv_recording, frames_across_the_environments_keep_their_model_in_any_order)
{
    sktest::TempDir dir;
    const std::string path = dir.file("r.irv");
    const float readings[] = {25.0f, 15.0f, 19.0f, 25.0f, 19.0f};
    const int count = static_cast<int>(std::size(readings));
    std::vector<std::vector<float>> recorded;
    {
        samples::Scene s = samples::make_scene(48, 32);
        sktest::Frame f(s);
        void* rec = nullptr;
        ASSERT_TRUE(sensekern_start_record(f.h(), path.c_str(), &rec));
        for (float r : readings) {
            ASSERT_TRUE(sensekern_set_sensor_temp(f.h(), r, r, r, r, r));
            ASSERT_TRUE(sensekern_record_one_frame(f.h(), rec, 0, nullptr));
            recorded.push_back(sktest::temperatures_of(f.h()));
        }
        ASSERT_TRUE(sensekern_stop_record(f.h(), &rec, 0, nullptr));
    }
    void* reader = nullptr;
    ASSERT_TRUE(sensekern_record_open(&reader, path.c_str()));
    std::vector<std::vector<float>> alone;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        sktest::Frame fresh;
        ASSERT_TRUE(sensekern_record_load_frame(reader, static_cast<uint32_t>(i), fresh.h(), nullptr));
        EXPECT_EQ(sktest::temperatures_of(fresh.h()), recorded[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(sensekern_set_emiss(fresh.h(), 0.5f));
        alone.push_back(sktest::temperatures_of(fresh.h()));
    }
    sktest::Frame frame;
    const std::vector<int> order = samples::every_ordered_pair(count);
    for (std::size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(sensekern_record_load_frame(reader, static_cast<uint32_t>(order[k]), frame.h(), nullptr));
        EXPECT_EQ(sktest::temperatures_of(frame.h()), recorded[static_cast<std::size_t>(order[k])]);
        EXPECT_TRUE(sensekern_set_emiss(frame.h(), 0.5f));
        EXPECT_EQ(sktest::temperatures_of(frame.h()), alone[static_cast<std::size_t>(order[k])]);
    }
    sensekern_record_close(&reader);
}

TEST(irv_recording, round_trip_with_marks)
{
    sktest::TempDir dir;
    std::string path = dir.file("r.irv");
    Recorded r = record(path, 10);
    void* reader = nullptr;
    ASSERT_TRUE(sensekern_record_open(&reader, path.c_str()));
    uint32_t count = 0;
    uint16_t w = 0, h = 0;
    bool recovered = true;
    ASSERT_TRUE(sensekern_record_get_info(reader, &count, &w, &h, &recovered));
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 32);
    EXPECT_FALSE(recovered);
    expect_frames(reader, r, count);
    uint32_t marks = 0;
    ASSERT_TRUE(sensekern_record_get_mark_count(reader, &marks));
    EXPECT_EQ(marks, 4u);
    uint32_t index = 0;
    ASSERT_TRUE(sensekern_record_get_mark_frame(reader, 3, &index));
    EXPECT_EQ(index, 9u);
    EXPECT_FALSE(sensekern_record_get_mark_frame(reader, 4, &index));
    char note[8] = {};
    uint32_t length = sizeof(note);
    ASSERT_TRUE(sensekern_record_get_note(reader, reinterpret_cast<uint8_t*>(note), &length));
    EXPECT_EQ(std::string(note, length), "end");
    char productor[SENSEKERN_MAC_TEXT_CAPACITY];
    ASSERT_TRUE(sensekern_record_get_mac_info(reader, productor, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ(productor, "Pyravue Labs");
    ASSERT_TRUE(sensekern_record_close(&reader));
    EXPECT_EQ(reader, nullptr);
    EXPECT_FALSE(sensekern_record_close(&reader));
}

// A recording written on another thread than its frame's is the same file,
// byte for byte; a file that cannot be made answers why.
TEST(irv_recording, a_prepared_recording_is_the_same_file)
{
    sktest::TempDir dir;
    const std::string started = dir.file("started.irv");
    const std::string prepared = dir.file("prepared.irv");
    record(started, 10);
    record(prepared, 10, Ending::Prepared);
    EXPECT_EQ(sktest::read_bytes(prepared), sktest::read_bytes(started));
    EXPECT_EQ(frames_in(prepared), 10);

    // A file where the folder should be: nothing is made, the reason told.
    const std::string blocker = dir.file("blocker");
    sktest::write_bytes(blocker, Bytes{'x'});
    sktest::Frame f(samples::make_scene(32, 24));
    void* rec = nullptr;
    const std::string inside = blocker + "/r.irv";
    const std::wstring wide(inside.begin(), inside.end());
    ASSERT_TRUE(sensekern_prepare_record_w(f.h(), wide.c_str(), &rec));
    ASSERT_TRUE(sensekern_take_record_frame(f.h(), rec, 0, nullptr));
    int error = 0;
    EXPECT_FALSE(sensekern_flush_record(rec, &error));
    EXPECT_EQ(error, ENOTDIR);
    error = 0;
    EXPECT_FALSE(sensekern_finish_record(&rec, 0, nullptr, &error));
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_EQ(rec, nullptr);
    EXPECT_EQ(sktest::read_bytes(blocker), Bytes{'x'});
}

TEST(irv_recording, a_cut_off_recording_is_recovered)
{
    sktest::TempDir dir;
    std::string path = dir.file("cut.irv");
    Recorded r = record(path, 7, Ending::CutOff);
    const Bytes whole = sktest::read_bytes(path);
    // Without a trailer every frame is found; cut inside the last frame, the
    // frames before it remain.
    for (std::size_t cut : {whole.size(), whole.size() - 1, whole.size() - 500}) {
        SCOPED_TRACE(cut);
        sktest::write_bytes(path, Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        void* reader = nullptr;
        ASSERT_TRUE(sensekern_record_open(&reader, path.c_str()));
        uint32_t count = 0;
        bool recovered = false;
        ASSERT_TRUE(sensekern_record_get_info(reader, &count, nullptr, nullptr, &recovered));
        EXPECT_TRUE(recovered);
        EXPECT_EQ(count, cut == whole.size() ? 7u : 6u);
        expect_frames(reader, r, count);
        uint32_t marks = 0;
        ASSERT_TRUE(sensekern_record_get_mark_count(reader, &marks));
        EXPECT_EQ(marks, cut == whole.size() ? 3u : 2u);
        sensekern_record_close(&reader);
    }
}

TEST(irv_recording, damaged_recordings)
{
    sktest::TempDir dir;
    std::string path = dir.file("r.irv");
    record(path, 4);
    const Bytes good = sktest::read_bytes(path);
    struct Case {
        const char* name;
        std::size_t at;
        uint8_t value;
        bool opens;
        uint32_t frames;
        bool first_loads;
    };
    uint32_t header = 0;
    std::memcpy(&header, &good[10], 4);
    const Case cases[] = {
        {"bad magic", 0, 'X', false, 0, false},
        {"later version", 8, 9, false, 0, false},
        {"zero width", 14, 0, false, 0, false},
        {"header length past the header", 12, 0x7F, false, 0, false},
        {"trailer offset damaged", good.size() - 12, 0x7F, true, 4, true},
        {"table record damaged", header + 8 + 3, 0x55, true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        bad[c.at] = c.value;
        sktest::write_bytes(path, bad);
        void* reader = nullptr;
        EXPECT_EQ(sensekern_record_open(&reader, path.c_str()), c.opens);
        if (reader != nullptr) {
            uint32_t count = 99;
            ASSERT_TRUE(sensekern_record_get_info(reader, &count, nullptr, nullptr, nullptr));
            EXPECT_EQ(count, c.frames);
            sktest::Frame frame;
            EXPECT_EQ(sensekern_record_load_frame(reader, 0, frame.h(), nullptr), c.first_loads);
            sensekern_record_close(&reader);
        }
    }
    // A first frame stamped with a microsecond count past one second, under a
    // valid sum, is refused when loaded.
    {
        uint32_t table_length = 0;
        std::memcpy(&table_length, &good[header + 4], 4);
        std::size_t frame = header + 8 + table_length + 4;
        uint32_t frame_length = 0;
        std::memcpy(&frame_length, &good[frame + 4], 4);
        Bytes bad = good;
        const uint32_t usec = 1000000;
        std::memcpy(&bad[frame + 8 + 8], &usec, 4);
        uint32_t crc = static_cast<uint32_t>(crc32(0L, &bad[frame + 8], frame_length));
        std::memcpy(&bad[frame + 8 + frame_length], &crc, 4);
        sktest::write_bytes(path, bad);
        void* reader = nullptr;
        ASSERT_TRUE(sensekern_record_open(&reader, path.c_str()));
        sktest::Frame frame_handle;
        EXPECT_FALSE(sensekern_record_load_frame(reader, 0, frame_handle.h(), nullptr));
        EXPECT_TRUE(sensekern_record_load_frame(reader, 1, frame_handle.h(), nullptr));
        sensekern_record_close(&reader);
    }
    // A damaged table record cut off by a crash: the scan keeps nothing after it.
    Bytes cut(good.begin(), good.end() - 16);
    cut[header + 8 + 3] ^= 0x55;
    sktest::write_bytes(path, cut);
    EXPECT_EQ(frames_in(path), 0);
    sktest::write_bytes(path, Bytes(good.begin(), good.begin() + 20));
    void* reader = nullptr;
    EXPECT_FALSE(sensekern_record_open(&reader, path.c_str()));
    EXPECT_FALSE(sensekern_record_open(&reader, dir.file("missing.irv").c_str()));
}

// A trailer whose payload length is far larger than the frames before it can
// index (a sparse file of a few KiB on disk) is refused before it is read;
// the frames are then recovered by the scan.
TEST(irv_recording, an_oversized_trailer_is_refused_unread)
{
    sktest::TempDir dir;
    std::string path = dir.file("r.irv");
    record(path, 4);
    Bytes file = sktest::read_bytes(path);
    uint64_t at = 0;
    std::memcpy(&at, &file[file.size() - 16], 8);
    const uint32_t payload = 600u << 20;
    file.resize(static_cast<std::size_t>(at) + 12);
    std::memcpy(&file[at + 4], &payload, 4);
    sktest::write_bytes(path, file);
    uint64_t end = at + 8 + payload + 4;
    sktest::extend_sparse(path, end);
    {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(end));
        out.write(reinterpret_cast<const char*>(&at), 8);
        out.write("PVIRVEND", 8);
    }
    long before = sktest::peak_memory_kib();
    void* reader = nullptr;
    ASSERT_TRUE(sensekern_record_open(&reader, path.c_str()));
    EXPECT_LT(sktest::peak_memory_kib() - before, 128 * 1024);
    uint32_t count = 0;
    bool recovered = false;
    ASSERT_TRUE(sensekern_record_get_info(reader, &count, nullptr, nullptr, &recovered));
    EXPECT_TRUE(recovered);
    EXPECT_EQ(count, 4u);
    sensekern_record_close(&reader);
}

TEST(irv_recording, replaces_an_existing_file_only_when_complete)
{
    sktest::TempDir dir;
    std::string path = dir.file("old.irv");
    sktest::write_bytes(path, Bytes{'o', 'l', 'd'});
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    void* rec = nullptr;
    ASSERT_TRUE(sensekern_start_record(f.h(), path.c_str(), &rec));
    ASSERT_TRUE(sensekern_record_one_frame(f.h(), rec, 0, nullptr));
    EXPECT_EQ(sktest::read_bytes(path), (Bytes{'o', 'l', 'd'}));
    uint32_t length = 0;
    ASSERT_TRUE(sensekern_get_record_file_length(f.h(), rec, &length));
    EXPECT_GT(length, 32u * 24u);

    // Another frame's handle and another size are refused.
    sktest::Frame other(samples::make_scene(32, 24));
    EXPECT_FALSE(sensekern_record_one_frame(other.h(), rec, 0, nullptr));
    std::vector<uint16_t> small(16 * 12, 16000);
    ASSERT_TRUE(sensekern_set_ad_frame(f.h(), small.data(), 16, 12));
    EXPECT_FALSE(sensekern_record_one_frame(f.h(), rec, 0, nullptr));
    EXPECT_FALSE(sensekern_uninit(reinterpret_cast<void**>(&rec)));
    void* frame_copy = f.h();
    EXPECT_FALSE(sensekern_uninit(&frame_copy));  // a recording is open

    ASSERT_TRUE(sensekern_stop_record(f.h(), &rec, 0, nullptr));
    EXPECT_NE(sktest::read_bytes(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(frames_in(path), 1);
    // The replacement keeps the old file's permissions.
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(sensekern_start_record(f.h(), "/nonexistent-folder/r.irv", &rec));
}

// A name taken by making the empty file is written in place: the frames are
// there under it while the recording runs, and a link is never written
// through.
TEST(irv_recording, an_empty_file_is_written_in_place)
{
    sktest::TempDir dir;
    const std::string path = dir.file("taken.irv");
    sktest::write_bytes(path, Bytes{});
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    void* rec = nullptr;
    ASSERT_TRUE(sensekern_start_record(f.h(), path.c_str(), &rec));
    ASSERT_TRUE(sensekern_record_one_frame(f.h(), rec, 0, nullptr));
    EXPECT_GT(sktest::read_bytes(path).size(), 32u * 24u);
    ASSERT_TRUE(sensekern_stop_record(f.h(), &rec, 0, nullptr));
    EXPECT_EQ(frames_in(path), 1);

    const std::string target = dir.file("elsewhere.irv");
    sktest::write_bytes(target, Bytes{});
    const std::string link = dir.file("link.irv");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(sensekern_start_record(f.h(), link.c_str(), &rec));
    ASSERT_TRUE(sensekern_record_one_frame(f.h(), rec, 0, nullptr));
    EXPECT_TRUE(sktest::read_bytes(target).empty());
    ASSERT_TRUE(sensekern_stop_record(f.h(), &rec, 0, nullptr));
}

// A recording whose model carries a hostile script: every frame loads at
// once with its stored table, the script refused within its limits.
TEST(recording, a_hostile_model_script_is_refused_within_its_limits)
{
    sktest::TempDir dir;
    const std::string path = dir.file("r.irv");
    const Recorded r = record(path, 3, Ending::CutOff);
    const Bytes file = sktest::read_bytes(path);
    samples::Scene s = samples::make_scene(48, 32);
    sktest::Frame source(s);
    for (const std::string& script : vytest::hostile_scripts()) {
        SCOPED_TRACE(script);
        Bytes crafted = file;
        uint32_t header = 0;
        std::memcpy(&header, crafted.data() + 10, 4);
        header = static_cast<uint32_t>(header + sktest::replace_model_calibration(
                                                    &crafted, header, sktest::calibration_with_script(source.h(), script)));
        std::memcpy(crafted.data() + 10, &header, 4);
        sktest::write_bytes(path, crafted);
        void* reader = nullptr;
        ASSERT_TRUE(sensekern_record_open(&reader, path.c_str()));
        sktest::Frame frame;
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(vytest::ends_before_hang(
                [&] { EXPECT_TRUE(sensekern_record_load_frame(reader, i, frame.h(), nullptr)); }));
            EXPECT_EQ(sktest::temperatures_of(frame.h()), r.temperatures[i]);
        }
        float e = 0;
        ASSERT_TRUE(sensekern_get_temperature_para(frame.h(), &e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        EXPECT_FALSE(sensekern_set_emiss(frame.h(), e / 2));
        sensekern_record_close(&reader);
    }
}

// A recording whose model script spends a while in each of its many calls:
// the first frame loads within the script's allowance, the others at once,
// each with its stored table.
TEST(recording, a_model_script_of_many_slow_calls_is_bounded_per_frame)
{
    sktest::TempDir dir;
    const std::string path = dir.file("slow.irv");
    const Recorded r = record(path, 4, Ending::CutOff);
    Bytes crafted = sktest::read_bytes(path);
    sktest::Frame source(samples::make_scene(48, 32));
    // Other rounds than the picture test's: other data, not known as refused yet.
    const std::string slow = vytest::with_slow_calls(sktest::script_of(source.h()), 20001);
    ASSERT_TRUE(vytest::recording_with_calibration(&crafted, sktest::calibration_with_script(source.h(), slow)));
    sktest::write_bytes(path, crafted);
    void* reader = nullptr;
    ASSERT_TRUE(sensekern_record_open(&reader, path.c_str()));
    sktest::Frame frame;
    const double start = sktest::process_cpu_ms();
    for (uint32_t i = 0; i < 4; ++i) {
        const double frame_start = sktest::process_cpu_ms();
        EXPECT_TRUE(sensekern_record_load_frame(reader, i, frame.h(), nullptr));
        EXPECT_LT(sktest::process_cpu_ms() - frame_start, i == 0 ? 500.0 : 150.0) << "frame " << i;
        EXPECT_EQ(sktest::temperatures_of(frame.h()), r.temperatures[i]);
    }
    EXPECT_LT(sktest::process_cpu_ms() - start, 700.0);
    sensekern_record_close(&reader);
}

// The descriptor this process holds open on `path`, or -1.
int open_descriptor_of(const std::string& path)
{
    char wanted[PATH_MAX];
    if (::realpath(path.c_str(), wanted) == nullptr) {
        return -1;
    }
    int found = -1;
    DIR* fds = ::opendir("/proc/self/fd");
    while (fds != nullptr && found < 0) {
        const dirent* entry = ::readdir(fds);
        if (entry == nullptr) {
            break;
        }
        char target[PATH_MAX];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = ::readlink(link.c_str(), target, sizeof(target) - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == wanted) {
            found = std::atoi(entry->d_name);
        }
    }
    if (fds != nullptr) {
        ::closedir(fds);
    }
    return found;
}

// The file is written after the frame's lock is let go: the frame's readers
// (painting, hovering) go on while the disk holds a write.
TEST(irv_recording, a_write_held_by_the_disk_leaves_the_frame_free)
{
    sktest::TempDir dir;
    const std::string path = dir.file("held.irv");
    sktest::Frame f(samples::make_scene(160, 120));
    void* rec = nullptr;
    ASSERT_TRUE(sensekern_start_record(f.h(), path.c_str(), &rec));
    // The recording's file gives way to a small pipe no one reads yet.
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    const int capacity = ::fcntl(pipe_fds[1], F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    const int file_fd = open_descriptor_of(path);
    ASSERT_GE(file_fd, 0);
    ASSERT_EQ(::dup2(pipe_fds[1], file_fd), file_fd);
    ::close(pipe_fds[1]);
    std::atomic<bool> recorded{false};
    std::thread writer([&] { recorded = sensekern_record_one_frame(f.h(), rec, 0, nullptr); });
    // Once the pipe takes no more, the writer waits inside its write (a
    // frame and its table are far larger than the pipe).
    const auto full = [&] {
        int queued = 0;
        pollfd out{file_fd, POLLOUT, 0};
        return ::ioctl(pipe_fds[0], FIONREAD, &queued) == 0 && queued > 0 && ::poll(&out, 1, 0) == 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!full() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(full());
    auto reader = std::async(std::launch::async, [&] {
        tagPAD at{};
        float hottest = 0.0f;
        return sensekern_get_max_temperature(f.h(), &at, &hottest);
    });
    const bool free = reader.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    std::thread drain([&] {
        std::vector<char> sink(65536);
        while (::read(pipe_fds[0], sink.data(), sink.size()) > 0) {
        }
    });
    writer.join();
    EXPECT_TRUE(free);
    EXPECT_TRUE(reader.get());
    EXPECT_TRUE(recorded);
    // A pipe cannot be synced: the end's result says nothing here.
    sensekern_stop_record(f.h(), &rec, 0, nullptr);
    drain.join();
    ::close(pipe_fds[0]);
}

}  // namespace
