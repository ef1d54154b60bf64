/*
 * Tests two basekit codecs: a high/low split for 16-bit planes and an LZ77 bit-stream codec for
 * text. Helpers build a synthetic detector frame, a repetitive script and sized output buffers.
 * Each test compresses, checks the layout or the refusal code, then decodes and compares the
 * result with the input. The high/low stream holds the N low bytes first, then two-byte runs whose
 * first byte counts equal high bytes. The LZ77 side reports its output length in bits, so buffers
 * are trimmed to whole bytes.
 */
#include "basekit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A smooth detector-like plane: a gradient, a warm spot and a little noise.
std::vector<uint16_t> frame_plane(int width, int height, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint16_t> plane(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Adds 900 inside a circle of radius 20 (squared distance under 400) centred at a
            // third of the width and half the height; for 160 by 120 the centre is (53, 60).
            int spot = (x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) < 400 ? 900 : 0;
            // Values stay near 16000, so high bytes change slowly along a row and form long runs:
            // at 160 by 120 a value is at most 16000 + 318 + 119 + 900 + 7 = 17344, so every high
            // byte lies between 62 and 67.
            plane[y * width + x] = static_cast<uint16_t>(16000 + x * 2 + y + spot + random() % 8);
        }
    }
    return plane;
}

std::vector<uint8_t> hl_compress(const std::vector<uint16_t>& plane, int* result)
{
    // length goes in as the capacity of out and, on success, comes back as the number of bytes
    // written.
    uint32_t length = vy_high_low_bound(static_cast<int>(plane.size()));
    std::vector<uint8_t> out(length);
    *result = vy_high_low_compress(plane.data(), static_cast<int>(plane.size()), out.data(), &length);
    // On any refusal the vector is emptied, so callers must check result rather than the size.
    out.resize(*result == VY_OK ? length : 0);
    return out;
}

std::vector<uint8_t> lz_compress(const std::string& text, uint32_t* bits)
{
    // The compressor is given no capacity; the buffer is sized to the input, and the
    // incompressible test treats that size as the limit.
    std::vector<uint8_t> out(text.size());
    EXPECT_EQ(VY_OK, vy_lz77_compress(text.data(), static_cast<int>(text.size()), out.data(), bits));
    // Rounds the bit count up to whole bytes: 17 bits give 3 bytes.
    out.resize((*bits + 7) / 8);
    return out;
}

std::string sample_script()
{
    std::string script;
    for (int i = 0; i < 40; ++i) {
        // Sections differ only in their numbers: i = 0 gives section_0 with factor 0.010, and i =
        // 39 gives factor 0.049. Most of the text therefore repeats, which gives LZ77 long
        // matches.
        script += "function section_" + std::to_string(i) + "(ad)\n  return ad * 0.0" +
                  std::to_string(i + 10) + " - 273.15\nend\n";
    }
    return script;
}

}  // namespace

TEST(HighLowCodec, frame_round_trip_and_integrity_layout)
{
    std::vector<uint16_t> plane = frame_plane(160, 120, 7);
    int result = 0;
    std::vector<uint8_t> packed = hl_compress(plane, &result);
    ASSERT_EQ(VY_OK, result);
    const std::size_t n = plane.size();
    // The stream must be smaller than the raw 2N bytes of the plane.
    EXPECT_LT(packed.size(), 2 * n);
    // The low bytes come first; after them the run counts sum to N.
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(plane[i] & 0xFF, packed[i]);
    }
    std::size_t sum = 0;
    // Stepping by two from offset N reads only the count byte of each run; since a count is one
    // byte, no run can exceed 255.
    for (std::size_t i = n; i < packed.size(); i += 2) {
        sum += packed[i];
    }
    EXPECT_EQ(n, sum);

    std::vector<uint16_t> back(n, 0);
    ASSERT_EQ(VY_OK, vy_high_low_uncompress(static_cast<uint32_t>(packed.size()), packed.data(),
                                            back.data(), static_cast<int>(n)));
    EXPECT_EQ(plane, back);
}

TEST(HighLowCodec, long_flat_runs_and_extremes)
{
    std::vector<uint16_t> plane(1000, 0);
    // This gives two runs of 500 zero high bytes around a single 255; a one-byte count holds at
    // most 255, so each long run must span more than one pair.
    plane[500] = 65535;
    int result = 0;
    std::vector<uint8_t> packed = hl_compress(plane, &result);
    ASSERT_EQ(VY_OK, result);
    std::vector<uint16_t> back(plane.size());
    ASSERT_EQ(VY_OK, vy_high_low_uncompress(static_cast<uint32_t>(packed.size()), packed.data(),
                                            back.data(), static_cast<int>(back.size())));
    EXPECT_EQ(plane, back);
}

TEST(HighLowCodec, runs_of_every_length_up_to_the_plane_end)
{
    // Runs of 1 to 255 equal high bytes, the shortest ones last, for planes
    // that end in a run of every length from 1 to 17.
    for (int last = 1; last <= 17; ++last) {
        std::vector<uint16_t> plane;
        uint8_t high = 1;
        // The 14 fixed runs hold 459 values, so each plane has 459 + last values, and the final
        // run length varies from 1 to 17.
        for (int run : {255, 1, 2, 7, 8, 9, 15, 16, 17, 100, 3, 1, 1, 24, last}) {
            for (int k = 0; k < run; ++k) {
                plane.push_back(static_cast<uint16_t>(high << 8 | ((k * 37 + run) & 0xFF)));
            }
            // high goes 1, 8, 43, 218, 69, 92, ... under high * 5 + 3 modulo 256, and no two
            // neighbours among the 15 runs are equal, so each listed run stays a run of its own.
            high = static_cast<uint8_t>(high * 5 + 3);
        }
        int result = 0;
        std::vector<uint8_t> packed = hl_compress(plane, &result);
        ASSERT_EQ(VY_OK, result) << last;
        // Filled with 0xABCD so any value the decoder fails to write shows up as a mismatch.
        std::vector<uint16_t> back(plane.size(), 0xABCD);
        ASSERT_EQ(VY_OK, vy_high_low_uncompress(static_cast<uint32_t>(packed.size()), packed.data(), back.data(),
                                                static_cast<int>(back.size())));
        EXPECT_EQ(plane, back) << last;
    }
}

TEST(HighLowCodec, random_data_that_would_not_shrink_is_refused)
{
    std::mt19937 random(3);
    std::vector<uint16_t> plane(4096);
    for (uint16_t& v : plane) {
        v = static_cast<uint16_t>(random());
    }
    int result = 0;
    hl_compress(plane, &result);
    // Random high bytes rarely repeat, so nearly every value costs a low byte plus a two-byte run,
    // about 3N bytes against the raw 2N.
    EXPECT_EQ(VY_ERR_NOT_SHRINK, result);

    uint32_t length = 10;
    std::vector<uint16_t> flat(100, 16384);
    std::vector<uint8_t> small(10);
    // 100 equal values of 16384 need 100 low bytes and one run pair, so length reports the needed
    // 102 even though the call fails.
    EXPECT_EQ(VY_ERR_CAPACITY, vy_high_low_compress(flat.data(), 100, small.data(), &length));
    EXPECT_EQ(102u, length);
}

TEST(HighLowCodec, truncated_and_corrupted_streams_fail_without_writing)
{
    std::vector<uint16_t> plane = frame_plane(64, 48, 11);
    int result = 0;
    std::vector<uint8_t> packed = hl_compress(plane, &result);
    ASSERT_EQ(VY_OK, result);
    const int n = static_cast<int>(plane.size());
    std::vector<uint16_t> back(n, 0xABCD);
    // Every failing call below must leave back exactly as filled, so the decoder has to check the
    // whole stream before it writes any value.
    const std::vector<uint16_t> untouched = back;

    // The cuts are: nothing, one byte, only the N low bytes, the stream without its last byte, and
    // the stream without its whole last pair, which leaves the counts summing below N.
    for (uint32_t cut : {0u, 1u, static_cast<uint32_t>(n), static_cast<uint32_t>(packed.size() - 1),
                         static_cast<uint32_t>(packed.size() - 2)}) {
        EXPECT_NE(VY_OK, vy_high_low_uncompress(cut, packed.data(), back.data(), n)) << cut;
    }
    std::vector<uint8_t> corrupt = packed;
    corrupt[n] = 255;  // first run now too long
    EXPECT_NE(VY_OK, vy_high_low_uncompress(static_cast<uint32_t>(corrupt.size()), corrupt.data(),
                                            back.data(), n));
    corrupt = packed;
    // A run of length zero must be rejected as well.
    corrupt[n] = 0;
    EXPECT_NE(VY_OK, vy_high_low_uncompress(static_cast<uint32_t>(corrupt.size()), corrupt.data(),
                                            back.data(), n));
    EXPECT_EQ(untouched, back);
}

TEST(Lz77Codec, script_round_trip)
{
    std::string script = sample_script();
    uint32_t bits = 0;
    std::vector<uint8_t> packed = lz_compress(script, &bits);
    // The 40 sections share most of their text, so the packed bytes must come to less than half
    // the script.
    EXPECT_LT(packed.size(), script.size() / 2);
    std::vector<char> back(script.size());
    // length goes in as the capacity of back and comes out as the number of bytes produced.
    uint32_t length = static_cast<uint32_t>(back.size());
    ASSERT_EQ(VY_OK, vy_lz77_uncompress(packed.data(), bits, back.data(), &length));
    EXPECT_EQ(script, std::string(back.data(), length));
}

TEST(Lz77Codec, incompressible_input_fails_rather_than_overflow)
{
    std::mt19937 random(5);
    std::vector<uint8_t> noise(2000);
    for (uint8_t& b : noise) {
        b = static_cast<uint8_t>(random());
    }
    // Guard bytes past the declared capacity must stay untouched.
    std::vector<uint8_t> out(noise.size() + 64, 0xEE);
    uint32_t bits = 0;
    // vy_lz77_compress takes no capacity, so the input length of 2000 acts as the limit; random
    // bytes find few matches, and the call must fail before touching index 2000 or beyond.
    EXPECT_EQ(VY_ERR_CAPACITY, vy_lz77_compress(noise.data(), static_cast<int>(noise.size()),
                                                out.data(), &bits));
    for (std::size_t i = noise.size(); i < out.size(); ++i) {
        ASSERT_EQ(0xEE, out[i]);
    }
}

TEST(Lz77Codec, truncated_corrupted_and_small_capacity)
{
    std::string script = sample_script();
    uint32_t bits = 0;
    std::vector<uint8_t> packed = lz_compress(script, &bits);
    std::vector<char> back(script.size() + 16, 0);

    uint32_t length = static_cast<uint32_t>(script.size() - 1);
    // With a capacity one byte short, the call must fail and leave back[script.size() - 1] at 0,
    // so nothing is written past the stated capacity.
    EXPECT_EQ(VY_ERR_CAPACITY, vy_lz77_uncompress(packed.data(), bits, back.data(), &length));
    EXPECT_EQ(0, back[script.size() - 1]);

    length = static_cast<uint32_t>(back.size());
    // Dropping the last three bits of the stream must make decoding fail.
    EXPECT_NE(VY_OK, vy_lz77_uncompress(packed.data(), bits - 3, back.data(), &length));

    // A match that reaches before the start of the output.
    uint8_t bad[3] = {0x00, 0x10, 0x00};  // flag 0, distance 1 with nothing produced
    length = static_cast<uint32_t>(back.size());
    // Only 17 of the 24 bits in bad are offered to the decoder.
    EXPECT_EQ(VY_ERR_DATA, vy_lz77_uncompress(bad, 17, back.data(), &length));
}
