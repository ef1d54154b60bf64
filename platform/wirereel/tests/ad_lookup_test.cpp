// The mapping from camera temperatures to calibration AD values, and the
// choice of the calibration pair that shows a camera pair.
#include "ad_lookup.h"

#include "basekit.h"
#include "kernel_path_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace wirereel::detail;

namespace {

std::string sample_calibration()
{
    char directory[4096];
    int length = sizeof(directory);
    EXPECT_EQ(vy_get_exe_path(directory, &length), VY_OK);
    return std::string(directory, static_cast<std::size_t>(length)) + "/ad_temp";
}

tagLenInfo lens(int type, std::vector<int> ranges)
{
    tagLenInfo info{};
    info.len_type = type;
    info.range_count = static_cast<unsigned char>(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        info.ranges[i].meas_range = ranges[i];
    }
    return info;
}

// The wire values of temperatures as the camera sends them, in its byte
// order, `offset` bytes into the buffer (a stream's payload has any
// alignment).
std::vector<uint8_t> wire_bytes(const std::vector<float>& temperatures, bool big_endian, std::size_t offset = 0)
{
    std::vector<uint8_t> bytes(offset + 2 * temperatures.size());
    for (std::size_t i = 0; i < temperatures.size(); ++i) {
        const uint16_t wire = wire_value_of(temperatures[i]);
        bytes[offset + 2 * i + (big_endian ? 0 : 1)] = static_cast<uint8_t>(wire >> 8);
        bytes[offset + 2 * i + (big_endian ? 1 : 0)] = static_cast<uint8_t>(wire & 0xFF);
    }
    return bytes;
}

}  // namespace

// streamnet turns each wire value into a temperature as below; every one
// comes back as itself, so the AD of a wire value is the AD of the
// temperature made of it.
TEST(ad_lookup, every_wire_value_survives_the_temperature_round_trip)
{
    for (unsigned wire = 0; wire < 65536; ++wire) {
        ASSERT_EQ(wire_value_of(static_cast<float>(wire) / 10.0f - 300.0f), wire);
    }
}

TEST(ad_lookup, wire_values_round_and_clamp)
{
    const struct {
        float temperature;
        uint16_t wire;
    } cases[] = {
        {0.0f, 3000},      {-300.0f, 0},     {-299.96f, 0},  {-299.94f, 1},   {25.04f, 3250},
        {25.06f, 3251},    {-1000.0f, 0},    {6253.5f, 65535}, {1e9f, 65535}, {-1e9f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},        {std::numeric_limits<float>::infinity(), 65535},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wire_value_of(c.temperature), c.wire) << c.temperature;
    }
}

TEST(ad_lookup, camera_pairs_map_to_calibration_pairs)
{
    const std::vector<tagLenInfo> lenses = {lens(0, {0, 1}), lens(1, {0, 1})};
    Selection chosen;
    ASSERT_TRUE(choose_selection(lenses, {1, 1}, &chosen));
    EXPECT_EQ(chosen, (Selection{1, 1}));
    // A pair the calibration lacks is shown with its first lens and range.
    ASSERT_TRUE(choose_selection(lenses, {0, 2}, &chosen));
    EXPECT_EQ(chosen, (Selection{0, 0}));
    ASSERT_TRUE(choose_selection(lenses, {5, 0}, &chosen));
    EXPECT_EQ(chosen, (Selection{0, 0}));
    EXPECT_FALSE(choose_selection({}, {0, 0}, &chosen));
    EXPECT_FALSE(choose_selection({lens(0, {})}, {0, 0}, &chosen));
}

TEST(ad_lookup, temperatures_come_back_through_the_calibration)
{
    AdLookup lookup;
    // Nothing to convert with before a calibration is prepared.
    std::vector<uint16_t> none = {7, 7};
    const std::vector<uint8_t> two = wire_bytes({20.0f, 30.0f}, false);
    lookup.convert(two.data(), 2, false, none.data());
    EXPECT_EQ(none, (std::vector<uint16_t>{0, 0}));
    EXPECT_FALSE(lookup.prepare("/nonexistent/ad_temp", {0, 0}));
    EXPECT_FALSE(lookup.prepare(sample_calibration(), {9, 9}));
    ASSERT_TRUE(lookup.prepare(sample_calibration(), {0, 0}));
    const std::vector<float> temperatures = {20.0f, 20.1f, 55.5f, 80.0f, 149.9f};
    const std::vector<uint8_t> wire = wire_bytes(temperatures, false);
    std::vector<uint16_t> ad(temperatures.size());
    lookup.convert(wire.data(), temperatures.size(), false, ad.data());
    // Hotter is a higher AD value in the sample detector.
    for (std::size_t i = 1; i < ad.size(); ++i) {
        EXPECT_GT(ad[i], ad[i - 1]) << i;
    }
    // The same values again come from the table, in either byte order.
    const std::vector<uint8_t> big = wire_bytes(temperatures, true);
    std::vector<uint16_t> again(temperatures.size());
    lookup.convert(big.data(), temperatures.size(), true, again.data());
    EXPECT_EQ(ad, again);
    // Another range of the same lens gives other values for the same temperature.
    ASSERT_TRUE(lookup.prepare(sample_calibration(), {0, 1}));
    std::vector<uint16_t> other(temperatures.size());
    lookup.convert(wire.data(), temperatures.size(), false, other.data());
    EXPECT_NE(ad, other);
}

TEST(ad_lookup, every_processor_path_converts_as_the_plain_one)
{
    vytest::KernelPathGuard guard;
    // Temperatures with every edge of the wire values among them (the
    // clamps, NaN, infinities, values a rounding step apart), smooth runs
    // whose neighbours lie close (at both ends of the table too), a scene
    // whose neighbours lie far apart, and a length that leaves a tail after
    // the last whole vector.
    std::vector<float> temperatures;
    for (float edge : {-300.0f, -299.96f, -299.95f, -299.94f, 0.0f, 25.04f, 25.05f, 25.06f, 6253.45f, 6253.5f,
                       1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()}) {
        temperatures.push_back(edge);
    }
    for (int i = 0; i < 700; ++i) {
        temperatures.push_back(20.0f + 0.03f * static_cast<float>(i));
    }
    for (int i = 0; i < 100; ++i) {
        temperatures.push_back(-300.0f + 0.01f * static_cast<float>(i));
        temperatures.push_back(6253.5f - 0.01f * static_cast<float>(i));
    }
    std::mt19937 random(5);
    std::uniform_real_distribution<float> scene(-25.0f, 160.0f);
    while (temperatures.size() < 4 * 640 + 13) {
        temperatures.push_back(scene(random));
    }
    AdLookup lookup;
    ASSERT_TRUE(lookup.prepare(sample_calibration(), {0, 0}));
    // The plain path in one byte order is the reference: each path, byte
    // order and alignment gives the same.
    auto convert = [&](vybase::KernelPath path, bool big_endian, std::size_t offset) {
        EXPECT_EQ(vybase::force_kernel_path(path), path);
        const std::vector<uint8_t> wire = wire_bytes(temperatures, big_endian, offset);
        std::vector<uint16_t> ad(temperatures.size());
        lookup.convert(wire.data() + offset, temperatures.size(), big_endian, ad.data());
        return ad;
    };
    const std::vector<uint16_t> plain = convert(vybase::KernelPath::plain, false, 0);
    for (vybase::KernelPath path : vybase::kernel_paths()) {
        for (bool big_endian : {false, true}) {
            for (std::size_t offset : {0, 1}) {
                SCOPED_TRACE(testing::Message() << vybase::kernel_path_name(path) << " big endian " << big_endian
                                                << " offset " << offset);
                const std::vector<uint16_t> converted = convert(path, big_endian, offset);
                for (std::size_t i = 0; i < temperatures.size(); ++i) {
                    ASSERT_EQ(converted[i], plain[i]) << "temperature " << temperatures[i] << " at " << i;
                }
            }
        }
    }
}
