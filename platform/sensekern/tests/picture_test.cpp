// Radiometric and national-grid blocks appended to pictures: round trips and
// damaged files.
#include "basekit.h"
#include "fixture.h"
#include "model_pictures.h"
#include "reseal.h"
#include "unprivileged.h"
#include "tempcore.h"

#include <QImage>

#include <zlib.h>

#include <cstring>
#include <functional>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<uint8_t>;

// User data appended with every radiometric block in this file; the round trips compare the loaded
// bytes with it byte for byte, so its content only matters as an exact payload.
const std::string kUser = "{\"VYPalette\":3,\"site\":\"bay 4\"}";
// Eight bytes given as the sound attachment; they come back unchanged from SENSEKERN_SOUND after a
// load.
const Bytes kSound = {128, 140, 150, 140, 128, 116, 106, 116};
// Five bytes given as the third attachment, read back through SENSEKERN_THIRD.
const Bytes kThird = {1, 2, 3, 4, 5};

// A frame of the scene with parameters, time and analysis objects set.
void dress(void* h, const samples::Scene& s)
{
    // ASSERT_TRUE inside a void helper returns from dress at the first failure, so the caller
    // carries on with a frame that is only partly dressed; the round trip test later expects 0.9,
    // 4.0 and 21.0 back for emissivity, distance and ambient temperature.
    ASSERT_TRUE(sensekern_set_emiss(h, 0.9f));
    ASSERT_TRUE(sensekern_set_dist(h, 4.0f));
    ASSERT_TRUE(sensekern_set_env_temp(h, 21.0f));
    // Seconds and microseconds of the capture time; the round trip checks both fields separately
    // after the load.
    tagTimeVal time{1773567000, 123456};
    ASSERT_TRUE(sensekern_set_capture_time(h, &time));
    // One text holds four objects, each closed by ";-"; the first is placed on the scene's hottest
    // pixel, so its temperature depends on the generated scene. The rectangle, line and ellipse
    // texts are reused below as keys for their attributes, so they must match character for
    // character.
    std::string anas = "P:" + std::to_string(s.hottest_x) + "," + std::to_string(s.hottest_y) +
                       ";-R:4,4;40,30;-L:2,50;90,60;-L7E:50,10;80,40;-";
    // All objects are added by one call; each later attribute call names its object by the exact
    // text it was added with.
    ASSERT_TRUE(sensekern_add_anas(h, anas.c_str()));
    ASSERT_TRUE(sensekern_ana_set_alias(h, "R:4,4;40,30;-", "warm box"));
    ASSERT_TRUE(sensekern_ana_set_line_color(h, "R:4,4;40,30;-", 0x00FF00));
    // The raw value 5 is stored as a mask and compared as the integer 5 after the load, so no
    // named enumerator is needed.
    ASSERT_TRUE(sensekern_ana_set_show_text_type(h, "R:4,4;40,30;-", static_cast<ShowTextType>(5)));
    ASSERT_TRUE(sensekern_ana_show_cursor(h, "L:2,50;90,60;-", true));
    ASSERT_TRUE(sensekern_ana_set_scale_of_cursor(h, "L:2,50;90,60;-", 0.25f));
    // The ellipse gets its own emissivity and distance (0.9 and 4.0); after the load,
    // sensekern_ana_get_self_para must report that it keeps its own parameters.
    ASSERT_TRUE(sensekern_ana_set_self_para(h, "E:50,10;80,40;-", true, 0.9f, 4.0f));
}

// Appends the radiometric block with all three attachments to an existing picture file and returns
// the library's result unchanged, so callers test success themselves.
bool append(void* h, const std::string& path)
{
    // The sizes are narrowed to uint32_t because the library takes 32-bit lengths; the constants
    // above are far below that limit.
    return sensekern_append_temperature_to_file(h, path.c_str(), kThird.data(), static_cast<uint32_t>(kThird.size()),
                                                kSound.data(), static_cast<uint32_t>(kSound.size()),
                                                reinterpret_cast<const unsigned char*>(kUser.data()),
                                                static_cast<uint32_t>(kUser.size()));
}

// A picture of the frame with the radiometric block appended.
std::string radiometric_file(const sktest::TempDir& dir, void* h, const std::string& name, const char* format)
{
    // dir.file joins the name to the temporary folder, which is removed with dir, so the path is
    // only valid while dir lives.
    std::string path = dir.file(name);
    // EXPECT rather than ASSERT: the helper returns a string, and a failed save or append still
    // hands back the path, so the caller's later load fails with its own message.
    EXPECT_TRUE(sktest::save_picture(h, path, format));
    EXPECT_TRUE(append(h, path));
    return path;
}

// Reads one attached block with the usual two calls: a null buffer asks only for the length, then
// a buffer of exactly that size receives the bytes.
Bytes attached(void* h, SensekernAttached which)
{
    uint32_t length = 0;
    // With a null buffer only length is written; an empty attachment gives 0 and an empty vector.
    EXPECT_TRUE(sensekern_get_attached_data(h, which, nullptr, &length));
    Bytes out(length);
    // length is passed in as the capacity and holds the number of bytes written when the call
    // returns.
    EXPECT_TRUE(sensekern_get_attached_data(h, which, out.data(), &length));
    return out;
}

// Each format is saved, given a block and loaded into a fresh frame; every value the frame was
// dressed with must come back.
TEST(radiometric_picture, round_trip_through_jpeg_and_png)
{
    samples::Scene s = samples::make_scene(96, 72);
    sktest::Frame f(s);
    dress(f.h(), s);
    sktest::TempDir dir;
    for (const char* format : {"JPG", "PNG"}) {
        SCOPED_TRACE(format);
        std::string path = dir.file(std::string("pic.") + format);
        ASSERT_TRUE(sktest::save_picture(f.h(), path, format));
        // The size is taken before the append, so it is the size of the plain image alone.
        uint64_t picture_size = sktest::read_bytes(path).size();
        ASSERT_TRUE(append(f.h(), path));
        uint64_t length = 0;
        // sensekern_get_picture_length reports where the image ends and the block begins; it must
        // equal the size before the append, so the block is appended after the image and none of
        // the image's bytes change.
        ASSERT_TRUE(sensekern_get_picture_length(f.h(), path.c_str(), &length));
        EXPECT_EQ(length, picture_size);
        // A non-null QImage shows the appended block does not stop a standard image decoder.
        EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());  // ordinary viewers still show it
        SensekernFileKind kind = SENSEKERN_FILE_PLAIN;
        ASSERT_TRUE(sensekern_probe_file(f.h(), path.c_str(), &kind));
        EXPECT_EQ(kind, SENSEKERN_FILE_RADIOMETRIC);

        // A default-constructed frame holds no scene, so everything compared below comes from the
        // file.
        sktest::Frame back;
        ASSERT_TRUE(sensekern_load_picture_file(back.h(), path.c_str()));
        // The raw plane is compared first, then the converted temperatures; matching raw data
        // alone would not prove the conversion survived.
        EXPECT_EQ(sktest::plane_of(back.h()), sktest::plane_of(f.h()));
        EXPECT_EQ(sktest::temperatures_of(back.h()), sktest::temperatures_of(f.h()));
        float e = 0, d = 0, a = 0;
        // Outputs that are not needed are passed as nullptr; this call fills only the ones given.
        ASSERT_TRUE(sensekern_get_temperature_para(back.h(), &e, &d, &a, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(e, 0.9f);
        EXPECT_EQ(d, 4.0f);
        EXPECT_EQ(a, 21.0f);
        tagTimeVal time{};
        ASSERT_TRUE(sensekern_get_capture_time(back.h(), &time));
        EXPECT_EQ(time.sec, 1773567000u);
        EXPECT_EQ(time.usec, 123456u);
        EXPECT_EQ(attached(back.h(), SENSEKERN_USER), Bytes(kUser.begin(), kUser.end()));
        EXPECT_EQ(attached(back.h(), SENSEKERN_SOUND), kSound);
        EXPECT_EQ(attached(back.h(), SENSEKERN_THIRD), kThird);
        // The buffer is sized by the library's own capacity constant, so the text fits.
        char productor[SENSEKERN_MAC_TEXT_CAPACITY];
        ASSERT_TRUE(sensekern_get_mac_info(back.h(), productor, nullptr, nullptr, nullptr, nullptr));
        EXPECT_STREQ(productor, "Pyravue Labs");
        tagLenInfo lens{};
        tagLenInfo original{};
        // The lens and range record of the loaded frame is read so it can be compared with the
        // original frame's record.
        ASSERT_TRUE(sensekern_get_cur_len_range_info(back.h(), &lens));
        ASSERT_TRUE(sensekern_get_cur_len_range_info(f.h(), &original));
        // memcmp compares the whole struct byte for byte, so every lens and range field must
        // match.
        EXPECT_EQ(std::memcmp(&lens, &original, sizeof(lens)), 0);

        // Analysis objects with their attributes and temperatures.
        AnaType type = ANA_ALL;
        // text gets 100 bytes and n carries that capacity in; the call writes back the type and
        // the text of the object under the point.
        char text[100];
        uint32_t n = sizeof(text);
        // (90,60) is the end point given in the line object's text, so the hit must land on that
        // object.
        ASSERT_TRUE(sensekern_get_hit_ana(back.h(), 90, 60, &type, text, &n));
        // The text returned is the line's text plus the "L7" that followed it when added, so the
        // hit lookup returns the stored text as a whole.
        EXPECT_STREQ(text, "L:2,50;90,60;-L7");
        // The whole list, by type, each text as it was added.
        uint32_t all_length = 0;
        // A null buffer asks only for the length, which excludes the terminating zero.
        ASSERT_TRUE(sensekern_get_anas(back.h(), nullptr, &all_length));
        // One extra byte holds the terminator; all is trimmed to the reported length afterwards.
        std::string all(all_length + 1, '\0');
        uint32_t short_length = all_length;
        // A capacity equal to the text length is refused because it leaves no room for the
        // terminator; this checks that off-by-one.
        EXPECT_FALSE(sensekern_get_anas(back.h(), &all[0], &short_length));
        uint32_t capacity = all_length + 1;
        // With one more byte the call succeeds and writes back the length without the terminator,
        // checked on the next line.
        ASSERT_TRUE(sensekern_get_anas(back.h(), &all[0], &capacity));
        EXPECT_EQ(capacity, all_length);
        all.resize(capacity);
        // The rectangle, added second, now comes last: the list is rebuilt in a fixed order of
        // kinds, not in the order of the original add call.
        EXPECT_EQ(all, "P:" + std::to_string(s.hottest_x) + "," +
                           std::to_string(s.hottest_y) +
                           ";-L:2,50;90,60;-L7E:50,10;80,40;-R:4,4;40,30;-");
        // 32 bytes leave room for "warm box" and its terminator; n passes the capacity in.
        char alias[32];
        n = sizeof(alias);
        ASSERT_TRUE(sensekern_ana_get_alias(back.h(), "R:4,4;40,30;-", alias, &n));
        EXPECT_STREQ(alias, "warm box");
        uint32_t colour = 0;
        // Set to a value other than 5 first, so a call that writes nothing cannot pass the check.
        ShowTextType mask = SHOW_TEXT_MAX;
        ASSERT_TRUE(sensekern_ana_get_line_color(back.h(), "R:4,4;40,30;-", &colour));
        ASSERT_TRUE(sensekern_ana_get_show_text_type(back.h(), "R:4,4;40,30;-", &mask));
        EXPECT_EQ(colour, 0x00FF00u);
        EXPECT_EQ(static_cast<int>(mask), 5);
        bool show = false;
        float scale = 0;
        // Only the show flag and the scale are asked for; the other four outputs are nullptr.
        ASSERT_TRUE(sensekern_get_cursor_info(back.h(), "L:2,50;90,60;-", &show, nullptr, &scale, nullptr, nullptr,
                                              nullptr));
        EXPECT_TRUE(show);
        EXPECT_FLOAT_EQ(scale, 0.25f);
        bool own = false;
        // e and d are reused to receive the ellipse's own parameters; only the flag is checked.
        ASSERT_TRUE(sensekern_ana_get_self_para(back.h(), "E:50,10;80,40;-", &own, &e, &d));
        EXPECT_TRUE(own);
        // Each object's maximum must equal the one in the original frame, so the temperatures
        // depend on the stored attributes, not only on the plane.
        for (const char* ana : {"R:4,4;40,30;-", "E:50,10;80,40;-", "L:2,50;90,60;-"}) {
            float t0 = 0, t1 = 0;
            ASSERT_TRUE(sensekern_ana_get_max_temperature(f.h(), ana, nullptr, &t0));
            // The streamed object text names the failing object in the failure message.
            ASSERT_TRUE(sensekern_ana_get_max_temperature(back.h(), ana, nullptr, &t1)) << ana;
            EXPECT_EQ(t0, t1) << ana;
        }
    }
}

// The picture as the first writer made it: a version 1 block, without the
// calibration model and the view (sections 12 and 13), resealed.
Bytes as_version_one(const Bytes& file)
{
    // The footer is the file's last 24 bytes, and its first 8 bytes hold the block length in host
    // byte order, as put_at writes it further down.
    uint64_t length = 0;
    std::memcpy(&length, file.data() + file.size() - 24, 8);
    // The block ends where the footer starts. For a file of 10000 bytes with a block length of
    // 1200, the block starts at 10000 - 24 - 1200 = 8776.
    const std::size_t start = file.size() - 24 - static_cast<std::size_t>(length);
    Bytes block(file.begin() + static_cast<std::ptrdiff_t>(start), file.end() - 24);
    // out starts as the image alone; the rewritten block and the footer are appended to it.
    Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(start));
    // The first 8 block bytes are the header: the version is at offset 4 and the section count at
    // offset 6, both 16-bit.
    Bytes old(block.begin(), block.begin() + 8);
    const uint16_t version = 1;
    std::memcpy(&old[4], &version, 2);
    uint16_t kept = 0;
    // Each section is a 2-byte id, a 4-byte payload size and the payload; the loop stops once
    // fewer than 6 bytes are left for a header.
    for (std::size_t at = 8; at + 6 <= block.size();) {
        uint16_t id = 0;
        uint32_t size = 0;
        std::memcpy(&id, &block[at], 2);
        std::memcpy(&size, &block[at + 2], 4);
        // Sections with ids 12 and above are skipped, so the rewritten block holds the version 1
        // set only.
        if (id < 12) {
            old.insert(old.end(), block.begin() + static_cast<std::ptrdiff_t>(at),
                       block.begin() + static_cast<std::ptrdiff_t>(at + 6 + size));
            ++kept;
        }
        // The walk advances by header plus payload whether or not the section was kept.
        at += 6 + size;
    }
    // The count must match the sections kept, or a parser that walks by count would read past the
    // block.
    std::memcpy(&old[6], &kept, 2);
    out.insert(out.end(), old.begin(), old.end());
    const uint64_t old_length = old.size();
    Bytes footer(file.end() - 24, file.end());
    // Only the length field of the copied footer is rewritten; the checksum left in the copy is
    // stale until the reseal.
    std::memcpy(&footer[0], &old_length, 8);
    out.insert(out.end(), footer.begin(), footer.end());
    // Resealing recomputes the check over the shortened block so the loader reaches the parser and
    // does not reject the file at the footer.
    skfuzz::reseal_picture(&out);
    return out;
}

TEST(radiometric_picture, a_loaded_picture_is_measured_again_under_new_parameters)
{
    // A small scene is enough here; the test is about converting again, not about sizes.
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    sktest::TempDir dir;
    std::string path = radiometric_file(dir, f.h(), "p.png", "PNG");
    sktest::Frame back;
    ASSERT_TRUE(sensekern_load_picture_file(back.h(), path.c_str()));
    EXPECT_EQ(sktest::temperatures_of(back.h()), sktest::temperatures_of(f.h()));
    float e = 0;
    ASSERT_TRUE(sensekern_get_temperature_para(back.h(), &e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // The stored model gives the temperatures the calibration gives directly.
    ASSERT_TRUE(sensekern_set_emiss(back.h(), e / 2));
    ASSERT_TRUE(sensekern_set_emiss(f.h(), e / 2));
    const std::vector<float> changed = sktest::temperatures_of(back.h());
    EXPECT_EQ(changed, sktest::temperatures_of(f.h()));
    // The hottest pixel must not be zero, so two frames that both gave zeros cannot pass the
    // comparison above.
    EXPECT_NE(changed[s.hottest_y * s.width + s.hottest_x], 0.0f);
    void* engine = nullptr;
    // The loaded frame hands out a calibration engine, so a model was built from the file.
    EXPECT_TRUE(sensekern_get_handle_of_ad_temp(back.h(), &engine));
    // Calibration data loaded from a file afterwards is what the next save stores.
    ASSERT_TRUE(sensekern_load_calibration_file(back.h(), sktest::calibration()));
    std::string again = radiometric_file(dir, back.h(), "again.png", "PNG");
    sktest::Frame reread;
    ASSERT_TRUE(sensekern_load_picture_file(reread.h(), again.c_str()));
    // The re-read picture converts like the frame it was saved from, so the second save wrote a
    // complete model.
    EXPECT_EQ(sktest::temperatures_of(reread.h()), sktest::temperatures_of(back.h()));
    // Accepting a new emissivity shows the re-read picture also carries a model.
    EXPECT_TRUE(sensekern_set_emiss(reread.h(), 0.8f));
}

// A picture opened again may take the calibration engine its last frame
// made; one that was changed meanwhile, through the frame or by a caller it
// was lent to, must not come back (it would disagree with the stored table,
// and the picture could no longer be measured under new parameters).
TEST(radiometric_picture, an_engine_changed_before_its_frame_closed_is_not_taken_again)
{
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    sktest::TempDir dir;
    const std::string path = radiometric_file(dir, f.h(), "p.png", "PNG");
    // The temperatures the picture was stored with, read before any parameter changes.
    const std::vector<float> stored = sktest::temperatures_of(f.h());
    float e = 0;
    ASSERT_TRUE(sensekern_get_temperature_para(f.h(), &e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // Halving the emissivity on the original frame gives the reference that a loaded frame must
    // also reach when it changes its own emissivity.
    ASSERT_TRUE(sensekern_set_emiss(f.h(), e / 2));
    const std::vector<float> halved = sktest::temperatures_of(f.h());
    // The halved temperatures must differ, or the checks below could not tell a changed engine
    // from an unchanged one.
    ASSERT_NE(halved, stored);
    // Changes the emissivity through the frame and checks that the frame converts exactly as the
    // original did.
    auto remeasured = [&](void* h) {
        EXPECT_TRUE(sensekern_set_emiss(h, e / 2));
        EXPECT_EQ(sktest::temperatures_of(h), halved);
    };
    // Takes the engine out of the frame and changes it directly, past the frame's own setter.
    auto lent_and_changed = [&](void* h) {
        void* engine = nullptr;
        ASSERT_TRUE(sensekern_get_handle_of_ad_temp(h, &engine));
        // The frame is not told about this change; the next open must still convert with the
        // stored parameters.
        EXPECT_TRUE(vy_at_set_emiss(engine, e / 2));
    };
    // Each open converts as the stored picture says, then is changed (or
    // not) before it closes.
    const std::function<void(void*)> steps[] = {remeasured, lent_and_changed, remeasured, [](void*) {},
                                                remeasured, [](void*) {}, [](void*) {}, lent_and_changed,
                                                remeasured};
    // The index is only used in the trace, so a failure names the open it came from.
    int step = 0;
    for (const auto& before_close : steps) {
        SCOPED_TRACE(step++);
        // A fresh Frame each pass; it is destroyed at the end of the pass, after before_close ran,
        // so the next pass may reuse what it left.
        sktest::Frame frame;
        ASSERT_TRUE(sensekern_load_picture_file(frame.h(), path.c_str()));
        // Every open must give the stored temperatures whatever the previous frame did before it
        // closed.
        EXPECT_EQ(sktest::temperatures_of(frame.h()), stored);
        before_close(frame.h());
    }
}

// What a picture shows once opened in a frame: its parameters, lens and
// range, temperatures, the bytes a save writes (plane, table, parameter
// record, model), whether a new emissivity is taken (only a frame with its
// model can follow one) and the temperatures under it.
struct Opened {
    // Six parameters from sensekern_get_temperature_para followed by the unit as a float, seven
    // values in all.
    std::vector<float> params;
    // Stays -1 when the frame reports no lens and range, so a missing record compares as a value.
    int32_t lens = -1;
    int32_t range = -1;
    std::vector<float> temps;
    // The bytes of the picture saved from the opened frame, with its block.
    Bytes saved;
    bool emissivity_taken = false;
    std::vector<float> remeasured;
};

// Collects what an opened frame shows; the calls run in this order because the last step changes
// the emissivity and saving must come before that.
Opened opened(void* h, const sktest::TempDir& dir)
{
    Opened o;
    // Room for the six outputs first; the unit is pushed afterwards, as the seventh value.
    o.params.resize(6);
    TemperatureUnit unit = TEMP_UNIT_CELSIUS;
    EXPECT_TRUE(sensekern_get_temperature_para(h, &o.params[0], &o.params[1], &o.params[2], &o.params[3],
                                               &o.params[4], &o.params[5], &unit));
    o.params.push_back(static_cast<float>(unit));
    tagLenInfo lens{};
    // If the call fails, lens and range keep -1.
    if (sensekern_get_cur_len_range_info(h, &lens)) {
        o.lens = lens.len_type;
        o.range = lens.ranges[0].meas_range;
    }
    o.temps = sktest::temperatures_of(h);
    // Each call writes "saved.png" in the same folder, overwriting the previous one; only the
    // bytes read back are kept.
    o.saved = sktest::read_bytes(radiometric_file(dir, h, "saved.png", "PNG"));
    // Not asserted: whether a new emissivity is accepted is itself compared between frames.
    o.emissivity_taken = sensekern_set_emiss(h, 0.6f);
    // Read after the emissivity change, so it holds the remeasured values when the change was
    // taken and the old ones when it was refused.
    o.remeasured = sktest::temperatures_of(h);
    return o;
}

void expect_same(const Opened& got, const Opened& alone)
{
    EXPECT_EQ(got.params, alone.params);
    EXPECT_EQ(got.lens, alone.lens);
    EXPECT_EQ(got.range, alone.range);
    EXPECT_EQ(got.temps, alone.temps);
    // EXPECT_TRUE on the comparison reports only the expression, not the contents of two whole
    // files.
    EXPECT_TRUE(got.saved == alone.saved);
    EXPECT_EQ(got.emissivity_taken, alone.emissivity_taken);
    EXPECT_EQ(got.remeasured, alone.remeasured);
}

// Picture B opened into the frame that held picture A is B as opened into a
// fresh frame, for every ordered pair of a set that spans both calibration
// environments (readings below, inside and above the switching band,
// reached from either side), every lens and range, and parameters closer
// than the 0.001 under which a setter keeps the value it holds. Every
// picture keeps its model: it takes a new emissivity.
TEST(radiometric_picture, a_picture_opens_the_same_whatever_the_frame_held_before)
{
    // Pictures are written into this folder and each opened() call overwrites its "saved.png"
    // there.
    sktest::TempDir dir;
    // The model shots come from samples; their count sets how many ordered pairs the second loop
    // covers.
    std::vector<samples::ModelShot> shots = samples::model_shots();
    std::vector<std::string> paths;
    std::vector<Opened> alone;
    for (const samples::ModelShot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // Each picture is written with the test calibration, so every one carries a model.
        paths.push_back(samples::write_model_picture(sktest::calibration(), shot, dir.path()));
        // An empty path means the writer failed.
        ASSERT_FALSE(paths.back().empty());
        sktest::Frame fresh;
        ASSERT_TRUE(sensekern_load_picture_file(fresh.h(), paths.back().c_str()));
        // The reference: the picture opened into a frame that held nothing before.
        alone.push_back(opened(fresh.h(), dir));
        EXPECT_TRUE(alone.back().emissivity_taken);
        EXPECT_EQ(alone.back().lens, shot.lens);
        EXPECT_EQ(alone.back().range, shot.range);
    }
    // One frame opens the pictures in an order in which every ordered pair
    // follows once; each picture was measured and changed before the next.
    const std::vector<int> order = samples::every_ordered_pair(static_cast<int>(shots.size()));
    ASSERT_EQ(order.size(), shots.size() * shots.size() + 1);
    sktest::Frame reused;
    for (std::size_t k = 1; k < order.size(); ++k) {
        const std::size_t a = static_cast<std::size_t>(order[k - 1]);
        const std::size_t b = static_cast<std::size_t>(order[k]);
        SCOPED_TRACE(shots[a].name + " then " + shots[b].name);
        // Only the first picture of the order is loaded on its own; every later step starts from
        // the previous b, already opened, measured and changed by opened().
        if (k == 1) {
            ASSERT_TRUE(sensekern_load_picture_file(reused.h(), paths[a].c_str()));
        }
        ASSERT_TRUE(sensekern_load_picture_file(reused.h(), paths[b].c_str()));
        // Every field of the reused frame's view must equal the fresh frame's view of the same
        // picture.
        expect_same(opened(reused.h(), dir), alone[b]);
    }
}

// A cold detector reading moves the engine to its cold calibration
// environment; lens and range are selected there again, or, where that
// environment lacks the lens, the engine stays where the lens is. Either way
// the picture keeps its calibration model.
TEST(radiometric_picture, a_cold_detector_picture_keeps_its_model)
{
    const samples::Scene s = samples::make_scene(32, 24);
    sktest::TempDir dir;
    // Both lenses are tried: per the comment above, one where the cold environment has the lens
    // and one where it does not.
    for (int32_t lens : {0, 1}) {
        SCOPED_TRACE(lens);
        sktest::Frame f(s);
        ASSERT_TRUE(sensekern_set_len_and_range(f.h(), lens, 0));
        // All five sensor readings are set to 15, putting the detector in the cold range.
        ASSERT_TRUE(sensekern_set_sensor_temp(f.h(), 15.0f, 15.0f, 15.0f, 15.0f, 15.0f));
        tagLenInfo current{};
        ASSERT_TRUE(sensekern_get_cur_len_range_info(f.h(), &current));
        // The lens chosen before the cold reading must still be the current one.
        EXPECT_EQ(current.len_type, lens);
        const std::string path = radiometric_file(dir, f.h(), "cold" + std::to_string(lens) + ".png", "PNG");

        sktest::Frame back;
        ASSERT_TRUE(sensekern_load_picture_file(back.h(), path.c_str()));
        EXPECT_EQ(sktest::temperatures_of(back.h()), sktest::temperatures_of(f.h()));
        // The loaded frame must accept a new emissivity, which it can only do with its model.
        EXPECT_TRUE(sensekern_set_emiss(back.h(), 0.6f));
        ASSERT_TRUE(sensekern_set_emiss(f.h(), 0.6f));
        // After the same change on both frames, their temperatures must be equal.
        EXPECT_EQ(sktest::temperatures_of(back.h()), sktest::temperatures_of(f.h()));
    }
}

TEST(radiometric_picture, a_version_one_picture_keeps_its_parameters)
{
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    sktest::TempDir dir;
    std::string path = radiometric_file(dir, f.h(), "p.png", "PNG");
    // The picture is rewritten in place with its block reduced to version 1.
    sktest::write_bytes(path, as_version_one(sktest::read_bytes(path)));
    sktest::Frame back;
    ASSERT_TRUE(sensekern_load_picture_file(back.h(), path.c_str()));
    EXPECT_EQ(sktest::temperatures_of(back.h()), sktest::temperatures_of(f.h()));
    // The stored view came from a section the version 1 block does not have, so none is reported.
    EXPECT_FALSE(sensekern_get_stored_view(back.h(), nullptr, nullptr, nullptr, nullptr));
    float e = 0;
    ASSERT_TRUE(sensekern_get_temperature_para(back.h(), &e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // Without the calibration the stored temperatures can not follow a new
    // emissivity: refused rather than left wrong.
    EXPECT_FALSE(sensekern_set_emiss(back.h(), e / 2));
    // Setting the emissivity the picture already has is accepted, since nothing has to be
    // converted again.
    EXPECT_TRUE(sensekern_set_emiss(back.h(), e));
    std::vector<float> celsius = sktest::temperatures_of(back.h());
    // The unit can change without the model: it is a conversion of the stored temperatures.
    ASSERT_TRUE(sensekern_set_temperature_unit(back.h(), TEMP_UNIT_FAHRENHEIT));
    std::vector<float> fahrenheit = sktest::temperatures_of(back.h());
    // Fahrenheit follows from Celsius by multiplying by 1.8 and adding 32: 20 C gives 68 F.
    EXPECT_NEAR(fahrenheit[0], celsius[0] * 1.8f + 32.0f, 1e-3f);
    // With the calibration loaded again the frame converts afresh.
    ASSERT_TRUE(sensekern_load_calibration_file(back.h(), sktest::calibration()));
    EXPECT_TRUE(sensekern_set_emiss(back.h(), e / 2));
}

// The picture with the calibration data of its model replaced by `data`,
// resealed.
Bytes with_model_calibration(const Bytes& file, const Bytes& data)
{
    // As in as_version_one, the block length is the first footer field.
    uint64_t length = 0;
    std::memcpy(&length, file.data() + file.size() - 24, 8);
    const std::size_t start = file.size() - 24 - static_cast<std::size_t>(length);
    // out holds image and block without the footer; the footer is rebuilt at the end.
    Bytes out(file.begin(), file.end() - 24);
    // Sections are walked from just after the 8-byte block header.
    for (std::size_t at = start + 8; at + 6 <= out.size();) {
        uint16_t id = 0;
        uint32_t size = 0;
        std::memcpy(&id, &out[at], 2);
        std::memcpy(&size, &out[at + 2], 4);
        // Only the section with id 12 is edited; if none is found the file is returned unchanged
        // apart from the reseal.
        if (id == 12) {
            // replace_model_calibration rewrites the data inside the section ending at the given
            // offset and returns how much longer it got, which may be negative.
            const long grown = sktest::replace_model_calibration(&out, at + 6 + size, data);
            // The section size grows by the same amount as the data. For a 5000-byte section and
            // data 300 bytes longer: 5300.
            size = static_cast<uint32_t>(size + grown);
            std::memcpy(&out[at + 2], &size, 4);
            // The change goes through long so a negative growth shortens the block length.
            length = static_cast<uint64_t>(static_cast<long>(length) + grown);
            // Only the first section with id 12 is edited.
            break;
        }
        at += 6 + size;
    }
    Bytes footer(file.end() - 24, file.end());
    // The footer is copied and only its length changed; the reseal then fixes the check.
    std::memcpy(&footer[0], &length, 8);
    out.insert(out.end(), footer.begin(), footer.end());
    skfuzz::reseal_picture(&out);
    return out;
}

// A picture whose model carries a hostile script opens at once, converting
// with its stored table: the script is refused within its limits.
TEST(radiometric_picture, a_hostile_model_script_is_refused_within_its_limits)
{
    // Small scene, since the script is what takes the time.
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    sktest::TempDir dir;
    const std::string path = radiometric_file(dir, f.h(), "p.png", "PNG");
    // The unchanged file, kept to restore each case from and, at the end, the file as saved.
    const Bytes file = sktest::read_bytes(path);
    float e = 0;
    ASSERT_TRUE(sensekern_get_temperature_para(f.h(), &e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // Every script comes from vytest; each case starts from the unchanged file, so cases do not
    // add up.
    for (const std::string& script : vytest::hostile_scripts()) {
        SCOPED_TRACE(script);
        sktest::write_bytes(path, with_model_calibration(file, sktest::calibration_with_script(f.h(), script)));
        sktest::Frame back;
        // The open must end before ends_before_hang gives up, and it must succeed even though the
        // script is refused.
        EXPECT_TRUE(vytest::ends_before_hang([&] { EXPECT_TRUE(sensekern_load_picture_file(back.h(), path.c_str())); }));
        // Loaded temperatures equal the original frame's, so the stored table was used.
        EXPECT_EQ(sktest::temperatures_of(back.h()), sktest::temperatures_of(f.h()));
        // Refusing a new emissivity shows no model was taken from the script.
        EXPECT_FALSE(sensekern_set_emiss(back.h(), e / 2));
    }
    // The same picture as saved keeps its model.
    sktest::write_bytes(path, file);
    sktest::Frame back;
    ASSERT_TRUE(sensekern_load_picture_file(back.h(), path.c_str()));
    // With its own model the picture takes a new emissivity.
    EXPECT_TRUE(sensekern_set_emiss(back.h(), e / 2));
}

// A model whose script spends a while in each of the many calls an open
// makes: the picture opens within the script's allowance, converting with its
// stored table, and at once when opened again.
TEST(radiometric_picture, a_model_script_of_many_slow_calls_is_bounded_per_open)
{
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    sktest::TempDir dir;
    const std::string path = radiometric_file(dir, f.h(), "p.png", "PNG");
    // The frame's own model script, with slow calls added by vytest.
    const std::string slow = vytest::with_slow_calls(sktest::script_of(f.h()), 20000);
    sktest::write_bytes(path, with_model_calibration(sktest::read_bytes(path), sktest::calibration_with_script(f.h(), slow)));
    // Two opens of the same file in new frames; the second has the tighter bound.
    for (const double bound_ms : {500.0, 150.0}) {
        sktest::Frame back;
        // Process CPU time, not wall time, so a busy machine does not fail the bound.
        const double start = sktest::process_cpu_ms();
        ASSERT_TRUE(sensekern_load_picture_file(back.h(), path.c_str()));
        // The CPU time the open spent must stay under the bound of this pass.
        EXPECT_LT(sktest::process_cpu_ms() - start, bound_ms);
        // Both opens convert with the stored table.
        EXPECT_EQ(sktest::temperatures_of(back.h()), sktest::temperatures_of(f.h()));
    }
}

// A picture of the frame (at distance 4) whose model's distance function
// runs `work` first at distances past 6. `work` may compare `long`, a
// 256 KB string: each comparison walks it whole, so that time runs out long
// before the instruction limit.
std::string picture_slow_past_six(const sktest::TempDir& dir, void* h, const std::string& work)
{
    // A picture of the frame as it stands, rewritten below with the slow script.
    const std::string path = radiometric_file(dir, h, "p.png", "PNG");
    // The Lua text is appended to the model script and wraps get_dist_coff: for distances above 6
    // it runs work, then calls the original function, so results at distance 4 stay as before.
    const std::string script = sktest::script_of(h) + R"lua(
local long = string.rep("x", 2^18 - 64)
local fast = get_dist_coff
get_dist_coff = function(d, ...)
    if d > 6 then )lua" + work + R"lua( end
    return fast(d, ...)
end
)lua";
    // The picture is rewritten with the new script in its model's calibration data.
    sktest::write_bytes(path,
                        with_model_calibration(sktest::read_bytes(path), sktest::calibration_with_script(h, script)));
    return path;
}

// A model whose script opens at once but spends nearly its whole limit on
// each later call at another distance: an object's own distance or a new
// picture distance costs the script at most one allowance, and asking the
// object's temperatures again costs nothing more.
TEST(radiometric_picture, a_model_script_slow_after_the_open_is_bounded_per_work)
{
    // The larger scene leaves room for the dressed objects.
    samples::Scene s = samples::make_scene(96, 72);
    sktest::Frame f(s);
    dress(f.h(), s);
    const char* own = "E:50,10;80,40;-";
    // The ellipse's own distance becomes 7, past 6, so asking for its temperatures calls the slow
    // branch.
    ASSERT_TRUE(sensekern_ana_set_self_para(f.h(), own, true, 0.9f, 7.0f));
    sktest::TempDir dir;
    // 200000 comparisons of the 262080-character string (2^18 - 64).
    const std::string path = picture_slow_past_six(dir, f.h(), "for i = 1, 200000 do local _ = long < long end");
    sktest::Frame back;
    // The open converts at the picture distance 4, where the script does no extra work.
    ASSERT_TRUE(sensekern_load_picture_file(back.h(), path.c_str()));
    // One allowance and what the conversions themselves cost.
    constexpr double kBoundMs = 400.0;
    // The pieces run in order; the later ones depend on the distance set by "picture distance".
    const std::vector<std::pair<const char*, std::function<void()>>> works = {
        {"own distance", [&] {
             // Five rounds on the same object: only the first should run the slow script, so the
             // bound covers all five.
             for (int i = 0; i < 5; ++i) {
                 tagPAD at{};
                 float t = 0.0f;
                 uint16_t ad = 0;
                 uint32_t count = 0;
                 // The results are not checked; only the time is.
                 sensekern_ana_get_max_temperature(back.h(), own, &at, &t);
                 sensekern_ana_get_min_temperature(back.h(), own, &at, &t);
                 sensekern_ana_get_avg_temperature(back.h(), own, &ad, &t);
                 sensekern_get_cursor_info(back.h(), own, nullptr, nullptr, nullptr, nullptr, nullptr, &t);
                 sensekern_ana_get_temperature(back.h(), own, &count, nullptr);
             }
             // Objects at the picture's distance keep their temperatures.
             tagPAD at{};
             float t = 0.0f;
             // The rectangle has no distance of its own, so it converts at 4 and must still
             // succeed.
             EXPECT_TRUE(sensekern_ana_get_max_temperature(back.h(), "R:4,4;40,30;-", &at, &t));
         }},
        {"picture distance", [&] { sensekern_set_dist(back.h(), 8.0f); }},
        {"emissivity at that distance", [&] { sensekern_set_emiss(back.h(), 0.8f); }},
        {"unit", [&] { sensekern_set_temperature_unit(back.h(), static_cast<TemperatureUnit>(1)); }},
    };
    // Each piece is timed on its own.
    for (const auto& work : works) {
        SCOPED_TRACE(work.first);
        const double start = sktest::process_cpu_ms();
        work.second();
        // A piece that ran the slow script more than once would go past the bound.
        EXPECT_LT(sktest::process_cpu_ms() - start, kBoundMs);
    }
}

// A model whose script spends its whole allowance at every distance past the
// picture's: the first object at its own distance costs one allowance, and
// from then on the picture, and every frame open with the same data,
// converts with its stored table: further objects, a second frame and new
// parameters run no script.
TEST(radiometric_picture, a_model_script_that_spends_its_allowance_after_the_open_gives_way_to_the_table)
{
    // Six objects are added on top of those from dress.
    samples::Scene s = samples::make_scene(96, 72);
    sktest::Frame f(s);
    dress(f.h(), s);
    std::vector<std::string> objects;
    // Each object gets its own distance, from 7 to 12, all past 6.
    for (int i = 0; i < 6; ++i) {
        // For i = 0 the text is "R:4,40;12,60;-", for i = 5 "R:54,40;62,60;-".
        objects.push_back("R:" + std::to_string(4 + 10 * i) + ",40;" + std::to_string(12 + 10 * i) + ",60;-");
        ASSERT_TRUE(sensekern_add_anas(f.h(), objects.back().c_str()));
        ASSERT_TRUE(sensekern_ana_set_self_para(f.h(), objects.back().c_str(), true, 0.9f, 7.0f + i));
    }
    sktest::TempDir dir;
    // The loop never ends by itself, so only the script's limit stops each call.
    const std::string path = picture_slow_past_six(dir, f.h(), "while true do local _ = long < long end");
    sktest::Frame first;
    sktest::Frame second;
    // Both frames open the same file before any work.
    ASSERT_TRUE(sensekern_load_picture_file(first.h(), path.c_str()));
    // The second frame shares the picture's data with the first.
    ASSERT_TRUE(sensekern_load_picture_file(second.h(), path.c_str()));
    float e = 0.0f;
    ASSERT_TRUE(sensekern_get_temperature_para(first.h(), &e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // One allowance and what the conversions themselves cost; each object
    // once under its own allowance would take six times as long.
    constexpr double kBoundMs = 700.0;
    // One clock over both frames: all the work together must fit one allowance.
    const double start = sktest::process_cpu_ms();
    for (void* h : {first.h(), second.h()}) {
        for (const std::string& object : objects) {
            SCOPED_TRACE(object);
            tagPAD at{};
            float t = 0.0f;
            uint16_t ad = 0;
            // With the model given up, an object's own distance cannot be measured, so each
            // request fails.
            EXPECT_FALSE(sensekern_ana_get_max_temperature(h, object.c_str(), &at, &t));
            EXPECT_FALSE(sensekern_ana_get_avg_temperature(h, object.c_str(), &ad, &t));
        }
        // The table cannot follow a new distance, so the call is refused.
        EXPECT_FALSE(sensekern_set_dist(h, 8.0f));
        // The same holds for a new emissivity.
        EXPECT_FALSE(sensekern_set_emiss(h, e / 2));
        // The picture's own emissivity is accepted, since nothing changes.
        EXPECT_TRUE(sensekern_set_emiss(h, e));
    }
    // All work on both frames must stay under the one bound.
    EXPECT_LT(sktest::process_cpu_ms() - start, kBoundMs);
    // The stored table converts as the model did, in the unit in use.
    const std::vector<float> celsius = sktest::temperatures_of(f.h());
    EXPECT_EQ(sktest::temperatures_of(first.h()), celsius);
    // Unit 1 is compared below as Fahrenheit.
    ASSERT_TRUE(sensekern_set_temperature_unit(first.h(), static_cast<TemperatureUnit>(1)));
    const std::vector<float> fahrenheit = sktest::temperatures_of(first.h());
    ASSERT_EQ(fahrenheit.size(), celsius.size());
    // Each temperature is checked against the Celsius-to-Fahrenheit formula within 0.001.
    for (std::size_t i = 0; i < celsius.size(); ++i) {
        EXPECT_NEAR(fahrenheit[i], celsius[i] * 1.8f + 32.0f, 1e-3f);
    }
}

TEST(radiometric_picture, a_model_that_disagrees_with_the_table_is_not_used)
{
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    sktest::TempDir dir;
    std::string path = radiometric_file(dir, f.h(), "p.png", "PNG");
    // The temperatures stored in p.png, before the sensor readings change.
    const std::vector<float> stored = sktest::temperatures_of(f.h());
    // Sensor readings far from the recorded ones: the model would give other
    // temperatures than the table, so the table stays in charge.
    ASSERT_TRUE(sensekern_set_sensor_temp(f.h(), 60.0f, 60.0f, 60.0f, 60.0f, 60.0f));
    Bytes file = sktest::read_bytes(path);
    // q.png is saved with the new readings; its model supplies them.
    Bytes other = sktest::read_bytes(radiometric_file(dir, f.h(), "q.png", "PNG"));
    // Take the sensor readings of the second file's model into the first.
    auto model_at = [](const Bytes& b) {
        uint64_t length = 0;
        std::memcpy(&length, b.data() + b.size() - 24, 8);
        // The walk starts 8 bytes into the block, just after its header.
        std::size_t at = b.size() - 24 - static_cast<std::size_t>(length) + 8;
        // The walk stays before the footer.
        while (at + 6 <= b.size() - 24) {
            uint16_t id = 0;
            uint32_t size = 0;
            std::memcpy(&id, &b[at], 2);
            std::memcpy(&size, &b[at + 2], 4);
            if (id == 12) return at + 6 + 8;  // the sensor readings after lens and range
            at += 6 + size;
        }
        // 0 cannot be the offset of a section payload, so it is used for "not found".
        return std::size_t{0};
    };
    const std::size_t a = model_at(file);
    const std::size_t b = model_at(other);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // 20 bytes of readings are copied from q.png's model over p.png's, so p.png's table and model
    // now disagree.
    std::copy(other.begin() + static_cast<std::ptrdiff_t>(b), other.begin() + static_cast<std::ptrdiff_t>(b + 20),
              file.begin() + static_cast<std::ptrdiff_t>(a));
    // Resealed, so the loader reads the changed block and does not reject it at the check.
    skfuzz::reseal_picture(&file);
    sktest::write_bytes(path, file);
    sktest::Frame back;
    ASSERT_TRUE(sensekern_load_picture_file(back.h(), path.c_str()));
    // The table remains in charge: the loaded temperatures are the stored ones.
    EXPECT_EQ(sktest::temperatures_of(back.h()), stored);
    float e = 0;
    ASSERT_TRUE(sensekern_get_temperature_para(back.h(), &e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // With the model set aside, a new emissivity is refused.
    EXPECT_FALSE(sensekern_set_emiss(back.h(), e / 2));
}

TEST(radiometric_picture, a_new_block_replaces_the_earlier_one)
{
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    sktest::TempDir dir;
    std::string path = radiometric_file(dir, f.h(), "p.jpg", "JPG");
    // Size of the file with one block.
    uint64_t once = sktest::read_bytes(path).size();
    ASSERT_TRUE(append(f.h(), path));
    // A second append leaves the size unchanged, so the earlier block is replaced and blocks do
    // not stack.
    EXPECT_EQ(sktest::read_bytes(path).size(), once);
    const std::string other = "{}";
    // Only user data "{}" is given; null buffers with length 0 mean no third or sound data.
    ASSERT_TRUE(sensekern_append_temperature_to_file(f.h(), path.c_str(), nullptr, 0, nullptr, 0,
                                                     reinterpret_cast<const unsigned char*>(other.data()), 2));
    sktest::Frame back;
    ASSERT_TRUE(sensekern_load_picture_file(back.h(), path.c_str()));
    // The user data of the last append is read back.
    EXPECT_EQ(attached(back.h(), SENSEKERN_USER), Bytes(other.begin(), other.end()));
    // The sound of the first append is gone with its block.
    EXPECT_TRUE(attached(back.h(), SENSEKERN_SOUND).empty());
}

// The blocks handed out are those the appends put after the picture's
// bytes; a buffer too small is refused.
TEST(radiometric_picture, blocks_are_what_the_appends_write)
{
    // A small scene is enough.
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    dress(f.h(), s);
    sktest::TempDir dir;
    const auto user = reinterpret_cast<const unsigned char*>(kUser.data());
    const auto user_length = static_cast<uint32_t>(kUser.size());
    // Each kind pairs a writer that appends to a file with a function that builds the same block
    // into a buffer.
    struct Kind {
        const char* name;
        std::function<bool(const std::string&)> append;
        std::function<bool(unsigned char*, uint32_t*)> block;
    };
    // Both kinds use the frame as it stands, so the block built afterwards matches the one
    // appended.
    const Kind kinds[] = {
        {"radiometric", [&](const std::string& path) { return append(f.h(), path); },
         [&](unsigned char* buffer, uint32_t* length) {
             return sensekern_get_temperature_block(f.h(), kThird.data(), static_cast<uint32_t>(kThird.size()),
                                                    kSound.data(), static_cast<uint32_t>(kSound.size()), user,
                                                    user_length, buffer, length);
         }},
        {"national grid",
         [&](const std::string& path) {
             return sensekern_append_temperature_to_national_grid_file(f.h(), path.c_str(), user, user_length);
         },
         [&](unsigned char* buffer, uint32_t* length) {
             return sensekern_get_national_grid_block(f.h(), user, user_length, buffer, length);
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = dir.file(std::string(kind.name) + ".jpg");
        ASSERT_TRUE(sktest::save_picture(f.h(), path, "JPG"));
        const Bytes picture = sktest::read_bytes(path);
        ASSERT_TRUE(kind.append(path));
        uint32_t length = 0;
        // A null buffer asks only for the length.
        ASSERT_TRUE(kind.block(nullptr, &length));
        Bytes block(length);
        // One byte too few must be refused, not cut short.
        uint32_t short_length = length - 1;
        EXPECT_FALSE(kind.block(block.data(), &short_length));
        ASSERT_TRUE(kind.block(block.data(), &length));
        // The expected file is the picture's old bytes followed by the block, with nothing else
        // between or after.
        Bytes whole = picture;
        whole.insert(whole.end(), block.begin(), block.end());
        // The file on disk must equal that, so an append writes exactly the block the getter hands
        // out.
        EXPECT_EQ(sktest::read_bytes(path), whole);
    }
    // A null length pointer is refused.
    EXPECT_FALSE(sensekern_get_national_grid_block(f.h(), nullptr, 0, nullptr, nullptr));
}

TEST(radiometric_picture, wide_paths)
{
    // Small scene, enough for saving and recording.
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    sktest::TempDir dir;
    // The file name takes 12 bytes of UTF-8: 1 + 2 + 1 + 1 + 3 + 4 for ".jpg".
    std::string path = dir.file("b\xc3\xa4y \xe6\xb8\xa9.jpg");  // "bay" with a-umlaut, a space and a CJK sign
    ASSERT_TRUE(sktest::save_picture(f.h(), path, "JPG"));
    // The 12 bytes of the name are removed and the name is added again as wide characters; the
    // folder part is widened one byte per character.
    std::wstring wide = std::wstring(path.begin(), path.end() - 12) + L"b\u00e4y \u6e29.jpg";
    // The wide append writes to the same file the narrow path saved.
    ASSERT_TRUE(sensekern_append_temperature_to_file_w(f.h(), wide.c_str(), nullptr, 0, nullptr, 0, nullptr, 0));
    sktest::Frame back;
    // The narrow path loads the block the wide call wrote.
    ASSERT_TRUE(sensekern_load_picture_file(back.h(), path.c_str()));
    EXPECT_EQ(sktest::plane_of(back.h()), sktest::plane_of(f.h()));
    // The national-grid block replaces the radiometric one at the same wide path.
    ASSERT_TRUE(sensekern_append_temperature_to_national_grid_file_w(f.h(), wide.c_str(), nullptr, 0));
    // The narrow path now loads it as national grid.
    ASSERT_TRUE(sensekern_load_national_grid_file(back.h(), path.c_str()));

    // The ".jpg" is replaced by ".irv" for a recording beside the picture.
    std::wstring irv = wide.substr(0, wide.size() - 4) + L".irv";
    void* rec = nullptr;
    // A recording is started by wide name, given one frame and stopped, which releases rec.
    ASSERT_TRUE(sensekern_start_record_w(f.h(), irv.c_str(), &rec));
    ASSERT_TRUE(sensekern_record_one_frame(f.h(), rec, 0, nullptr));
    ASSERT_TRUE(sensekern_stop_record(f.h(), &rec, 0, nullptr));
    void* reader = nullptr;
    // The narrow path must open the recording the wide call wrote.
    ASSERT_TRUE(sensekern_record_open(&reader, (path.substr(0, path.size() - 4) + ".irv").c_str()));
    sensekern_record_close(&reader);

    // A 16 by 12 thumbnail, one 32-bit value per pixel.
    std::vector<uint32_t> thumb(16 * 12);
    EXPECT_TRUE(sensekern_get_thumbnail_bits(back.h(), 16, 12, thumb.data()));
}

// A name of 240 bytes (80 CJK signs) saves, and so does the hidden file a
// picture saver writes beside it first: their temporary names are cut.
TEST(radiometric_picture, long_names_save)
{
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    sktest::TempDir dir;
    std::string name;
    // 80 signs of 3 bytes each: 240 bytes.
    for (int i = 0; i < 80; ++i) {
        name += "\xe6\xb8\xa9";
    }
    ASSERT_EQ(name.size(), 240u);
    // Two stems, the full 240 bytes and 234 bytes plus "ab" (236), so names of different lengths
    // are covered.
    for (const std::string& stem : {name, name.substr(0, 234) + "ab"}) {
        const std::string path = radiometric_file(dir, f.h(), stem + ".jpg", "JPG");
        char pattern[4096];
        // The library builds the pattern for the temporary file beside path; pattern has room for
        // 4095 characters and the terminator.
        ASSERT_EQ(VY_OK, vy_temp_file_pattern(path.c_str(), pattern, sizeof pattern));
        std::string first(pattern);
        // The pattern's last six characters are replaced by fixed letters to give a concrete name
        // that the next save writes.
        first.replace(first.size() - 6, 6, "Ab12Cd");
        // A picture saved and given a block at that name shows the name fits.
        ASSERT_TRUE(sktest::save_picture(f.h(), first, "JPG"));
        ASSERT_TRUE(append(f.h(), first));
        sktest::Frame back;
        // Both pictures load, the temporary-named one first, then the real one.
        ASSERT_TRUE(sensekern_load_picture_file(back.h(), first.c_str()));
        ASSERT_TRUE(sensekern_load_picture_file(back.h(), path.c_str()));
        EXPECT_EQ(attached(back.h(), SENSEKERN_USER), Bytes(kUser.begin(), kUser.end()));
        // The temporary-named picture is removed, so only the real pictures are left.
        ASSERT_EQ(::unlink(first.c_str()), 0);
    }
    // Nothing but the pictures is left.
    DIR* folder = ::opendir(dir.path().c_str());
    ASSERT_NE(folder, nullptr);
    // "." and ".." are skipped: a name counts unless it begins with '.' and has at most 2
    // characters.
    int entries = 0;
    while (const dirent* entry = ::readdir(folder)) {
        entries += entry->d_name[0] != '.' || std::strlen(entry->d_name) > 2;
    }
    ::closedir(folder);
    // The two pictures, one per stem, and nothing else.
    EXPECT_EQ(entries, 2);
}

TEST(radiometric_picture, appending_refuses_what_is_not_a_picture)
{
    // A frame with a scene, so the refusals below come from the target, not the frame.
    sktest::Frame f(samples::make_scene(32, 24));
    sktest::TempDir dir;
    std::string text = dir.file("notes.txt");
    // Five bytes of text: not a picture.
    sktest::write_bytes(text, Bytes{'h', 'e', 'l', 'l', 'o'});
    EXPECT_FALSE(append(f.h(), text));
    // The refused append must leave the text file as it was.
    EXPECT_EQ(sktest::read_bytes(text), (Bytes{'h', 'e', 'l', 'l', 'o'}));
    // A missing file and a missing folder are refused.
    EXPECT_FALSE(append(f.h(), dir.file("missing.jpg")));
    EXPECT_FALSE(append(f.h(), "/nonexistent-folder/p.jpg"));
    // A named pipe with no writer is refused at once, not waited on.
    std::string pipe = dir.file("pipe.jpg");
    // A named pipe with no writer would block a plain open.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(append(f.h(), pipe));
    // Loading and opening as a recording are refused at the pipe too.
    EXPECT_FALSE(sensekern_load_picture_file(f.h(), pipe.c_str()));
    void* reader = nullptr;
    EXPECT_FALSE(sensekern_record_open(&reader, pipe.c_str()));
    std::string path = dir.file("p.jpg");
    ASSERT_TRUE(sktest::save_picture(f.h(), path, "JPG"));
    // Length 5 with a null buffer is refused.
    EXPECT_FALSE(sensekern_append_temperature_to_file(f.h(), path.c_str(), nullptr, 5, nullptr, 0, nullptr, 0));
    // An empty frame has no picture to write a block from.
    sktest::Frame empty;
    EXPECT_FALSE(append(empty.h(), path));
    SensekernFileKind kind = SENSEKERN_FILE_RADIOMETRIC;
    // After all the refusals the picture still has no block, so it probes as plain.
    ASSERT_TRUE(sensekern_probe_file(f.h(), path.c_str(), &kind));
    EXPECT_EQ(kind, SENSEKERN_FILE_PLAIN);
    // A plain picture has no block to load.
    EXPECT_FALSE(sensekern_load_picture_file(f.h(), path.c_str()));
}

// One read loads a picture as the kind its block is; a picture without a
// valid block is refused and leaves the frame with the picture before.
TEST(radiometric_picture, loading_a_file_names_its_kind)
{
    // The frame whose picture r.jpg stores.
    sktest::Frame f(samples::make_scene(32, 24));
    sktest::TempDir dir;
    const std::string radiometric = radiometric_file(dir, f.h(), "r.jpg", "JPG");
    sktest::Frame other(samples::make_scene(24, 16));
    // A picture of another frame (24 by 16), loaded before each case so that a refused load is
    // seen to leave it.
    const std::string earlier = radiometric_file(dir, other.h(), "e.png", "PNG");
    const std::string grid = dir.file("g.jpg");
    ASSERT_TRUE(sktest::save_picture(f.h(), grid, "JPG"));
    // The grid picture gets a national-grid block without user data.
    ASSERT_TRUE(sensekern_append_temperature_to_national_grid_file(f.h(), grid.c_str(), nullptr, 0));
    const std::string plain = dir.file("p.png");
    ASSERT_TRUE(sktest::save_picture(f.h(), plain, "PNG"));
    // A block whose check sum no longer matches is no block.
    const std::string damaged = radiometric_file(dir, f.h(), "d.jpg", "JPG");
    Bytes bytes = sktest::read_bytes(damaged);
    // 64 bytes from the end lies inside the block, 40 bytes before the footer, so the checksum no
    // longer matches.
    bytes[bytes.size() - 64] ^= 0x5a;
    sktest::write_bytes(damaged, bytes);
    const struct {
        std::string path;
        bool loads;
        SensekernFileKind kind;
    } cases[] = {
        {radiometric, true, SENSEKERN_FILE_RADIOMETRIC}, {grid, true, SENSEKERN_FILE_NATIONAL_GRID},
        {plain, false, SENSEKERN_FILE_PLAIN},            {damaged, false, SENSEKERN_FILE_PLAIN},
        {dir.file("gone.jpg"), false, SENSEKERN_FILE_PLAIN},
    };
    // Each case is loaded into a frame that first held the earlier picture.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SensekernFileKind probed = SENSEKERN_FILE_PLAIN;
        // A probe may fail, e.g. for the missing file; the kind is checked only when it succeeds.
        if (sensekern_probe_file(f.h(), c.path.c_str(), &probed)) {
            EXPECT_EQ(probed, c.kind);
        }
        sktest::Frame back;
        ASSERT_TRUE(sensekern_load_picture_file(back.h(), earlier.c_str()));
        const auto before = sktest::plane_of(back.h());
        // Preset to radiometric, so a failed load must write plain into it.
        SensekernFileKind kind = SENSEKERN_FILE_RADIOMETRIC;
        EXPECT_EQ(sensekern_load_file(back.h(), c.path.c_str(), &kind), c.loads);
        EXPECT_EQ(kind, c.kind);
        // A loaded file shows f's plane; a refused one leaves the plane from the earlier picture.
        EXPECT_EQ(sktest::plane_of(back.h()), c.loads ? sktest::plane_of(f.h()) : before);
    }
    // A null kind pointer is refused even for a good file.
    EXPECT_FALSE(sensekern_load_file(f.h(), radiometric.c_str(), nullptr));
    SensekernFileKind kind = SENSEKERN_FILE_RADIOMETRIC;
    // A null path and a null handle are refused; kind ends as plain.
    EXPECT_FALSE(sensekern_load_file(f.h(), nullptr, &kind));
    EXPECT_FALSE(sensekern_load_file(nullptr, radiometric.c_str(), &kind));
    EXPECT_EQ(kind, SENSEKERN_FILE_PLAIN);
}

// Names in the folder without "." and ".."; a folder that cannot be opened fails the EXPECT and
// yields an empty set.
std::set<std::string> entries_of(const std::string& folder)
{
    std::set<std::string> names;
    DIR* d = opendir(folder.c_str());
    EXPECT_NE(d, nullptr);
    while (d != nullptr) {
        dirent* e = readdir(d);
        if (e == nullptr) {
            break;
        }
        std::string name = e->d_name;
        if (name != "." && name != "..") {
            names.insert(name);
        }
    }
    if (d != nullptr) {
        closedir(d);
    }
    return names;
}

// The footer is read from the end of the file first: a large picture without
// temperature data is answered without reading it into memory.
TEST(radiometric_picture, a_large_plain_picture_is_not_read_whole)
{
    // A small picture, extended below to 600 MiB.
    sktest::Frame f(samples::make_scene(32, 24));
    sktest::TempDir dir;
    std::string path = dir.file("big.jpg");
    ASSERT_TRUE(sktest::save_picture(f.h(), path, "JPG"));
    // 600 MiB: 600 shifted left by 20.
    const uint64_t size = 600ull << 20;
    // A sparse extension makes the file large without writing its bytes.
    sktest::extend_sparse(path, size);
    // Peak memory before the reads, in KiB.
    long before = sktest::peak_memory_kib();
    SensekernFileKind kind = SENSEKERN_FILE_RADIOMETRIC;
    ASSERT_TRUE(sensekern_probe_file(f.h(), path.c_str(), &kind));
    EXPECT_EQ(kind, SENSEKERN_FILE_PLAIN);
    uint64_t length = 0;
    ASSERT_TRUE(sensekern_get_picture_length(f.h(), path.c_str(), &length));
    // Without a block the whole file is the picture, so its length is the full 600 MiB.
    EXPECT_EQ(length, size);
    EXPECT_FALSE(sensekern_load_picture_file(f.h(), path.c_str()));
    // Peak growth must stay under 128 MiB (128 * 1024 KiB), far below the file's size.
    EXPECT_LT(sktest::peak_memory_kib() - before, 128 * 1024);
}

// Saving through a symbolic link keeps the link and writes the picture it
// points to, with the temporary file beside that picture.
TEST(radiometric_picture, saving_through_a_link_writes_the_linked_picture)
{
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    sktest::TempDir dir;
    // The real picture lies in a subfolder, so a temporary file beside the link and one beside the
    // picture are told apart.
    ASSERT_EQ(mkdir(dir.file("pictures").c_str(), 0700), 0);
    std::string real = dir.file("pictures/p.jpg");
    ASSERT_TRUE(sktest::save_picture(f.h(), real, "JPG"));
    std::string link = dir.file("link.jpg");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    // The append goes through the link.
    ASSERT_TRUE(append(f.h(), link));
    struct stat st;
    // lstat examines the link itself, which must still be a symbolic link.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    SensekernFileKind kind = SENSEKERN_FILE_PLAIN;
    // The linked picture now carries the block.
    ASSERT_TRUE(sensekern_probe_file(f.h(), real.c_str(), &kind));
    EXPECT_EQ(kind, SENSEKERN_FILE_RADIOMETRIC);
    // Nothing is left beside the link or the picture.
    EXPECT_EQ(entries_of(dir.file("")), (std::set<std::string>{"link.jpg", "pictures"}));
    EXPECT_EQ(entries_of(dir.file("pictures")), (std::set<std::string>{"p.jpg"}));
}

// A read-only file is the user's to keep: every sensekern writer refuses
// it, named or through a link, and leaves it as it was. Run as a user who
// is not root (root writes anything) in a folder that user may write.
TEST(radiometric_picture, read_only_files_are_refused_by_every_writer)
{
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    sktest::TempDir dir;
    // The folder is opened to every user, so the unprivileged writer could create files in it.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const std::string kept = dir.file("kept.jpg");
    ASSERT_TRUE(sktest::save_picture(f.h(), kept, "JPG"));
    const Bytes bytes = sktest::read_bytes(kept);
    const std::string link = dir.file("link.jpg");
    ASSERT_EQ(symlink(kept.c_str(), link.c_str()), 0);
    // The picture is made read-only after the link exists.
    ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
    struct stat before {};
    // Inode and mode before, to see that the file was neither replaced nor changed.
    ASSERT_EQ(stat(kept.c_str(), &before), 0);
    // The three writers: radiometric append, national-grid append and a one-frame recording.
    const std::function<bool(const std::string&)> writers[] = {
        [&](const std::string& path) { return append(f.h(), path); },
        [&](const std::string& path) {
            return sensekern_append_temperature_to_national_grid_file(f.h(), path.c_str(), nullptr, 0);
        },
        [&](const std::string& path) {
            void* rec = nullptr;
            // Recording needs start, one frame and stop; stop runs even after a failed start so
            // rec is released.
            bool started = sensekern_start_record(f.h(), path.c_str(), &rec);
            started = started && sensekern_record_one_frame(f.h(), rec, 0, nullptr);
            return sensekern_stop_record(f.h(), &rec, 0, nullptr) && started;
        },
    };
    for (const auto& write : writers) {
        for (const std::string& target : {kept, link}) {
            // Each writer is tried on the file and through the link; as_unprivileged returns the
            // writer's result, 0 for refused.
            EXPECT_EQ(vytest::as_unprivileged([&] { return write(target); }), 0) << target;
        }
    }
    struct stat after {};
    ASSERT_EQ(stat(kept.c_str(), &after), 0);
    // The same inode: the file was not replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(sktest::read_bytes(kept), bytes);
    // No temporary file is left.
    EXPECT_EQ(entries_of(dir.file("")), (std::set<std::string>{"kept.jpg", "link.jpg"}));
    // The same user writes a file of its own there.
    const std::string own = dir.file("own.jpg");
    ASSERT_TRUE(sktest::save_picture(f.h(), own, "JPG"));
    // 0666 lets the unprivileged user write this file.
    ASSERT_EQ(chmod(own.c_str(), 0666), 0);
    for (const auto& write : writers) {
        // Every writer succeeds on a file the user may write.
        EXPECT_EQ(vytest::as_unprivileged([&] { return write(own); }), 1);
    }
}

// --- damaged files ----------------------------------------------------------------------

struct Layout {
    // The block begins at the byte where the picture ends.
    std::size_t block = 0;                        // offset of the block in the file
    // Offsets are of payloads, 6 bytes after each section header; a repeated id keeps the last
    // offset.
    std::map<uint16_t, std::size_t> sections;     // id -> offset of its payload
};

// Walks count sections from the block header, so it needs a block that is whole.
Layout layout_of(const Bytes& file, std::size_t block)
{
    Layout l;
    l.block = block;
    uint16_t count;
    // The section count is the 16-bit field at offset 6 of the block header.
    std::memcpy(&count, &file[block + 6], 2);
    std::size_t at = block + 8;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t id;
        uint32_t length;
        std::memcpy(&id, &file[at], 2);
        std::memcpy(&length, &file[at + 2], 4);
        // The payload begins after the 2-byte id and 4-byte size.
        l.sections[id] = at + 6;
        at += 6 + length;
    }
    return l;
}

// Recomputes the footer's checksum so that a change inside the block reaches
// the parser.
void reseal(Bytes* file, std::size_t block)
{
    // end is where the footer begins.
    std::size_t end = file->size() - 24;
    // zlib's crc32 over the block from its first byte to the footer.
    uint32_t crc = static_cast<uint32_t>(crc32(0L, file->data() + block, static_cast<uInt>(end - block)));
    // The check sits at offset 8 of the footer, after the 8-byte length.
    std::memcpy(file->data() + end + 8, &crc, 4);
}

template <class T>
void put_at(Bytes* file, std::size_t at, T value)
{
    // Writes the value in host byte order, matching how the tests read the fields.
    std::memcpy(file->data() + at, &value, sizeof(T));
}

// One damage case: its name, whether to reseal, and the change made to the bytes.
struct Damage {
    const char* name;
    bool reseal;
    std::function<void(Bytes*, const Layout&)> apply;
};

TEST(radiometric_picture, damaged_blocks_are_refused)
{
    // A larger scene, so the dressed objects fit.
    samples::Scene s = samples::make_scene(48, 32);
    sktest::Frame f(s);
    dress(f.h(), s);
    sktest::TempDir dir;
    std::string path = dir.file("good.jpg");
    ASSERT_TRUE(sktest::save_picture(f.h(), path, "JPG"));
    // The picture size is also the offset of the block appended next.
    uint64_t picture = sktest::read_bytes(path).size();
    ASSERT_TRUE(append(f.h(), path));
    const Bytes good = sktest::read_bytes(path);
    // Offsets from the good file; every case uses them, not the damaged bytes.
    const Layout l = layout_of(good, picture);
    // Sections 1, 3 and 8 must exist, since the cases edit them.
    ASSERT_EQ(l.sections.count(1), 1u);
    ASSERT_EQ(l.sections.count(3), 1u);
    ASSERT_EQ(l.sections.count(8), 1u);

    // The first seven cases leave the check as it was, so the footer or the check must catch them;
    // the rest are resealed so the check passes and the parser's own limits must refuse them.
    // "duplicate section" overwrites the id before section 3's payload with 1, so id 1 appears
    // twice.
    const Damage cases[] = {
        {"cut by one byte", false, [](Bytes* b, const Layout&) { b->pop_back(); }},
        {"cut in half", false, [](Bytes* b, const Layout&) { b->resize(b->size() / 2); }},
        {"footer only", false, [](Bytes* b, const Layout&) { b->erase(b->begin(), b->end() - 24); }},
        {"flipped byte", false, [](Bytes* b, const Layout& l) { (*b)[l.block + 20] ^= 0x40; }},
        {"huge block length", false, [](Bytes* b, const Layout&) { put_at<uint64_t>(b, b->size() - 24, ~0ull); }},
        {"block length past the start", false,
         [](Bytes* b, const Layout&) { put_at<uint64_t>(b, b->size() - 24, b->size()); }},
        {"later footer version", false, [](Bytes* b, const Layout&) { put_at<uint16_t>(b, b->size() - 12, 2); }},
        {"wrong block magic", true, [](Bytes* b, const Layout& l) { (*b)[l.block] = 'X'; }},
        {"too many sections", true, [](Bytes* b, const Layout& l) { put_at<uint16_t>(b, l.block + 6, 400); }},
        {"section length past the block", true,
         [](Bytes* b, const Layout& l) { put_at<uint32_t>(b, l.sections.at(1) - 4, 0x7FFFFFFF); }},
        {"zero width", true, [](Bytes* b, const Layout& l) { put_at<uint16_t>(b, l.sections.at(1), 0); }},
        {"huge height", true, [](Bytes* b, const Layout& l) { put_at<uint16_t>(b, l.sections.at(1) + 2, 60000); }},
        {"plane length past its section", true,
         [](Bytes* b, const Layout& l) { put_at<uint32_t>(b, l.sections.at(1) + 5, 0xFFFFFFF0u); }},
        {"table past 65535", true, [](Bytes* b, const Layout& l) { put_at<uint16_t>(b, l.sections.at(3) + 1, 65535); }},
        {"table count huge", true,
         [](Bytes* b, const Layout& l) { put_at<uint32_t>(b, l.sections.at(3) + 3, 0x40000000); }},
        {"table value not a number", true,
         [](Bytes* b, const Layout& l) { put_at<uint32_t>(b, l.sections.at(3) + 7, 0x7FC00000u); }},
        {"analysis count huge", true,
         [](Bytes* b, const Layout& l) { put_at<uint32_t>(b, l.sections.at(8), 0xFFFFFFFFu); }},
        {"analysis text length past its section", true,
         [](Bytes* b, const Layout& l) { put_at<uint16_t>(b, l.sections.at(8) + 4, 0xFFFF); }},
        {"analysis text not an analysis", true, [](Bytes* b, const Layout& l) { (*b)[l.sections.at(8) + 6] = 'Z'; }},
        {"duplicate section", true,
         [](Bytes* b, const Layout& l) { put_at<uint16_t>(b, l.sections.at(3) - 6, 1); }},
    };
    // Each case starts from the good bytes.
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        c.apply(&bad, l);
        // Resealed only for the cases marked so.
        if (c.reseal) {
            reseal(&bad, l.block);
        }
        std::string bad_path = dir.file("bad.jpg");
        sktest::write_bytes(bad_path, bad);
        // A small target frame whose plane must stay as it was.
        sktest::Frame target(samples::make_scene(16, 12));
        std::vector<uint16_t> before = sktest::plane_of(target.h());
        EXPECT_FALSE(sensekern_load_picture_file(target.h(), bad_path.c_str()));
        // The buffer loader must refuse the same bytes.
        EXPECT_FALSE(sensekern_load_picture_buffer(target.h(), bad.data(), bad.size()));
        // A refused load leaves the plane as it was.
        EXPECT_EQ(sktest::plane_of(target.h()), before);
        SensekernFileKind kind = SENSEKERN_FILE_RADIOMETRIC;
        // Probing does not fail: the damaged file is plain.
        ASSERT_TRUE(sensekern_probe_file(target.h(), bad_path.c_str(), &kind));
        EXPECT_EQ(kind, SENSEKERN_FILE_PLAIN);
    }
}

// --- national grid ------------------------------------------------------------------------

TEST(national_grid, round_trip_keeps_every_temperature)
{
    // A scene for the national-grid round trip.
    samples::Scene s = samples::make_scene(64, 48);
    sktest::Frame f(s);
    // An emissivity other than the default, to show the grid block stores it.
    ASSERT_TRUE(sensekern_set_emiss(f.h(), 0.92f));
    sktest::TempDir dir;
    std::string path = dir.file("grid.jpg");
    ASSERT_TRUE(sktest::save_picture(f.h(), path, "JPG"));
    // User data is given, to check it comes back.
    ASSERT_TRUE(sensekern_append_temperature_to_national_grid_file(
        f.h(), path.c_str(), reinterpret_cast<const unsigned char*>(kUser.data()), static_cast<uint32_t>(kUser.size())));
    SensekernFileKind kind = SENSEKERN_FILE_PLAIN;
    ASSERT_TRUE(sensekern_probe_file(f.h(), path.c_str(), &kind));
    EXPECT_EQ(kind, SENSEKERN_FILE_NATIONAL_GRID);

    sktest::Frame back;
    // The radiometric loader refuses a national-grid block; its own loader takes it.
    EXPECT_FALSE(sensekern_load_picture_file(back.h(), path.c_str()));
    ASSERT_TRUE(sensekern_load_national_grid_file(back.h(), path.c_str()));
    std::vector<float> expected = sktest::temperatures_of(f.h());
    EXPECT_EQ(sktest::temperatures_of(back.h()), expected);
    float t = 0;
    uint16_t ad = 0;
    // The temperature at the hottest pixel is the stored value.
    ASSERT_TRUE(sensekern_get_temperature_and_ad_from_position(back.h(), s.hottest_x, s.hottest_y, &ad, &t));
    EXPECT_EQ(t, expected[s.hottest_y * s.width + s.hottest_x]);
    tagPAD hot{};
    // The frame's maximum is at the scene's hottest x, with the stored value.
    ASSERT_TRUE(sensekern_get_max_temperature(back.h(), &hot, &t));
    EXPECT_EQ(hot.x, s.hottest_x);
    EXPECT_EQ(t, expected[s.hottest_y * s.width + s.hottest_x]);
    float e = 0;
    ASSERT_TRUE(sensekern_get_temperature_para(back.h(), &e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // The emissivity set before saving comes back.
    EXPECT_EQ(e, 0.92f);
    EXPECT_EQ(attached(back.h(), SENSEKERN_USER), Bytes(kUser.begin(), kUser.end()));
    // The lens and measuring range, and the lenses the detector supports.
    tagLenInfo lens{}, original{};
    ASSERT_TRUE(sensekern_get_cur_len_range_info(f.h(), &original));
    ASSERT_TRUE(sensekern_get_cur_len_range_info(back.h(), &lens));
    EXPECT_EQ(std::memcmp(&lens, &original, sizeof lens), 0);
    unsigned char count = 0, original_count = 0;
    // Lens counts of both frames are compared.
    ASSERT_TRUE(sensekern_get_supported_lens_info(f.h(), nullptr, &original_count));
    ASSERT_TRUE(sensekern_get_supported_lens_info(back.h(), nullptr, &count));
    EXPECT_EQ(count, original_count);

    // Damaged national-grid blocks.
    const Bytes good = sktest::read_bytes(path);
    uint64_t picture = 0;
    // Picture length is where the block begins.
    ASSERT_TRUE(sensekern_get_picture_length(f.h(), path.c_str(), &picture));
    // Three damages: cut short, a NaN in the matrix and a huge user length.
    for (int which = 0; which < 3; ++which) {
        Bytes bad = good;
        if (which == 0) {
            // Three bytes cut from the end: the footer no longer lines up.
            bad.resize(bad.size() - 3);
        } else if (which == 1) {
            // The offset counts from the block start past the header and the user data; the NaN is
            // resealed so the parser must refuse it.
            put_at<uint32_t>(&bad, picture + 39 + kUser.size() + 8, 0x7FC00000u);  // NaN in the matrix
            reseal(&bad, picture);
        } else {
            // A user length past the block, resealed.
            put_at<uint32_t>(&bad, picture + 35, 0xFFFFFFF0u);  // user length
            reseal(&bad, picture);
        }
        // Each damaged buffer is refused.
        EXPECT_FALSE(sensekern_load_national_grid_buffer(back.h(), bad.data(), bad.size())) << which;
    }
    // After three refusals the frame still holds the good temperatures.
    EXPECT_EQ(sktest::temperatures_of(back.h()), expected);
}

TEST(national_grid, version_one_loads_from_its_matrix_and_version_two_is_measured_again)
{
    // A small scene; the matrix size (768 temperatures) is used below.
    samples::Scene s = samples::make_scene(32, 24);
    sktest::Frame f(s);
    sktest::TempDir dir;
    std::string path = dir.file("grid.jpg");
    ASSERT_TRUE(sktest::save_picture(f.h(), path, "JPG"));
    // A capture time, so version 2 is seen to keep it and version 1 to lack it.
    tagTimeVal time{1773567000, 5};
    ASSERT_TRUE(sensekern_set_capture_time(f.h(), &time));
    // Appended after the time is set, so the block stores it.
    ASSERT_TRUE(sensekern_append_temperature_to_national_grid_file(f.h(), path.c_str(), nullptr, 0));
    const std::vector<float> expected = sktest::temperatures_of(f.h());

    // Version 2: the capture time, and the model takes a new emissivity.
    sktest::Frame back;
    // The file as written now loads as national grid.
    ASSERT_TRUE(sensekern_load_national_grid_file(back.h(), path.c_str()));
    tagTimeVal read{};
    ASSERT_TRUE(sensekern_get_capture_time(back.h(), &read));
    EXPECT_EQ(read.sec, time.sec);
    EXPECT_EQ(sktest::plane_of(back.h()), sktest::plane_of(f.h()));
    // Both frames accept the same new emissivity, so the loaded one has a model.
    ASSERT_TRUE(sensekern_set_emiss(back.h(), 0.5f));
    ASSERT_TRUE(sensekern_set_emiss(f.h(), 0.5f));
    EXPECT_EQ(sktest::temperatures_of(back.h()), sktest::temperatures_of(f.h()));

    // Version 2, as written before the lenses: the block ends with the model.
    Bytes file = sktest::read_bytes(path);
    uint64_t picture = 0;
    // Picture length is where the block begins.
    ASSERT_TRUE(sensekern_get_picture_length(f.h(), path.c_str(), &picture));
    {
        unsigned char lens_count = 0;
        tagLenInfo current{};
        ASSERT_TRUE(sensekern_get_supported_lens_info(f.h(), nullptr, &lens_count));
        const bool has_lens = sensekern_get_cur_len_range_info(f.h(), &current);
        // The size of the lens data at the block's end: 2 bytes, then one record per supported
        // lens plus one for the current lens. With 2 lenses and a current one: 2 + 3 *
        // sizeof(tagLenInfo).
        const std::size_t lenses = 2 + sizeof(tagLenInfo) * (lens_count + (has_lens ? 1u : 0u));
        // The lens data is cut off and the old footer is added back.
        Bytes second(file.begin(), file.end() - 24 - static_cast<std::ptrdiff_t>(lenses));
        second.insert(second.end(), file.end() - 24, file.end());
        // The block version is set to 2.
        put_at<uint16_t>(&second, picture + 4, 2);
        // The block length becomes the bytes between the picture and the footer.
        put_at<uint64_t>(&second, second.size() - 24, second.size() - 24 - picture);
        // Resealed after the edits.
        reseal(&second, picture);
        sktest::Frame before_lenses;
        // A version 2 block without lens data must still load.
        ASSERT_TRUE(sensekern_load_national_grid_buffer(before_lenses.h(), second.data(), second.size()));
        EXPECT_EQ(sktest::plane_of(before_lenses.h()), sktest::plane_of(f.h()));
    }

    // Version 1, as the first writer made it: the block ends with the matrix.
    const std::size_t matrix_end = static_cast<std::size_t>(picture) + 39 + expected.size() * 4;
    Bytes old(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(matrix_end));
    old.insert(old.end(), file.end() - 24, file.end());
    // The block version is set to 1.
    put_at<uint16_t>(&old, picture + 4, 1);
    // The block length is set to the bytes up to the matrix end.
    put_at<uint64_t>(&old, old.size() - 24, matrix_end - picture);
    reseal(&old, picture);
    sktest::Frame first;
    // The version 1 block loads from its matrix.
    ASSERT_TRUE(sensekern_load_national_grid_buffer(first.h(), old.data(), old.size()));
    const std::vector<float> temps = sktest::temperatures_of(first.h());
    ASSERT_EQ(temps.size(), expected.size());
    // Every temperature must equal the original, checked one by one.
    for (std::size_t i = 0; i < temps.size(); ++i) {
        ASSERT_EQ(temps[i], expected[i]) << i;
    }
    float e = 0;
    ASSERT_TRUE(sensekern_get_temperature_para(first.h(), &e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // Without a model, halving the emissivity is refused.
    EXPECT_FALSE(sensekern_set_emiss(first.h(), e / 2));
    ASSERT_TRUE(sensekern_get_capture_time(first.h(), &read));
    // Version 1 has no capture time, so 0 comes back.
    EXPECT_EQ(read.sec, 0u);
}

}  // namespace
