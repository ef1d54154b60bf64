// Pictures: windows, compact output, spans, thumbnails, the border the
// filters leave, and filtered pictures on CPU and OpenCL.
#include "palettor_test_util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <atomic>

namespace {

// Fill value written into output buffers before a call; any element still holding it afterwards
// was not written by that call.
constexpr uint32_t kSentinel = 0x12345678;

// 16 x 8 frame of ADs 1000 + x * 8 + y with a computed map.
std::vector<uint16_t> prepared(void* h)
{
    // Each AD is 1000 + x * 8 + y, so every pixel of the 16 x 8 frame is distinct, from 1000 at
    // (0,0) to 1127 at (15,7); for example, (3,2) holds 1026.
    std::vector<uint16_t> ad(16 * 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            ad[y * 16 + x] = static_cast<uint16_t>(1000 + x * 8 + y);
        }
    }
    // Statistics first, then the palette numbers: every test here that paints keeps this order
    // before asking for pictures.
    statistics(h, ad, 16, 8);
    EXPECT_TRUE(palettor_calc_pal_no_of_ad(h));
    // Processing is off, so these pictures are unfiltered; the repair test below shows that with
    // it on, the outer rings change.
    EXPECT_TRUE(palettor_enable_image_process(h, false));
    return ad;
}

}  // namespace

TEST(picture, compact_window_is_written_from_the_start)
{
    Handle h;
    // The whole frame painted in frame layout is the reference that every windowed result is
    // checked against.
    const std::vector<uint16_t> ad = prepared(h);
    std::vector<uint32_t> full(16 * 8);
    ASSERT_TRUE(palettor_ad_to_pixel(h, ad.data(), 16, 8, 0, 0, 15, 7, full.data(), false));
    std::vector<uint32_t> bits(16 * 8, kSentinel);
    ASSERT_TRUE(palettor_ad_to_pixel(h, ad.data(), 16, 8, 3, 2, 9, 5, bits.data(), true));
    // The window is 7 columns by 4 rows, so 28 elements: element i comes from frame pixel (3 + i %
    // 7, 2 + i / 7). For example, i = 8 gives (4,3), which is full[52]. Elements 28 onward must
    // keep the sentinel.
    const int w = 9 - 3 + 1, rows = 5 - 2 + 1;
    for (int i = 0; i < static_cast<int>(bits.size()); ++i) {
        if (i < w * rows) {
            EXPECT_EQ(bits[i], full[(2 + i / w) * 16 + 3 + i % w]) << i;
        } else {
            EXPECT_EQ(bits[i], kSentinel) << i;
        }
    }
}

TEST(picture, frame_layout_window_touches_only_the_window)
{
    Handle h;
    const std::vector<uint16_t> ad = prepared(h);
    std::vector<uint32_t> full(16 * 8);
    ASSERT_TRUE(palettor_ad_to_pixel(h, ad.data(), 16, 8, 0, 0, 15, 7, full.data(), false));
    std::vector<uint32_t> bits(16 * 8, kSentinel);
    // The same window with compact false keeps the frame stride of 16, so only the 7 x 4 pixels at
    // their own frame positions change.
    ASSERT_TRUE(palettor_ad_to_pixel(h, ad.data(), 16, 8, 3, 2, 9, 5, bits.data(), false));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 3 && x <= 9 && y >= 2 && y <= 5;
            EXPECT_EQ(bits[y * 16 + x], inside ? full[y * 16 + x] : kSentinel) << x << "," << y;
        }
    }
}

TEST(picture, spans_are_coloured_in_place)
{
    Handle h;
    const std::vector<uint16_t> ad = prepared(h);
    std::vector<uint32_t> full(16 * 8);
    ASSERT_TRUE(palettor_ad_to_pixel(h, ad.data(), 16, 8, 0, 0, 15, 7, full.data(), false));
    std::vector<uint32_t> bits(16 * 8, kSentinel);
    // Read from the checks below: the low 16 bits give the row, the high 16 bits the first column,
    // and the second field the last column, inclusive. So {2 | 4 << 16, 6} colours x 4..6 of row
    // 2. The third span runs from 9 back to 2; it colours nothing, yet the call still succeeds.
    const LineSpan spans[] = {{2u | (4u << 16), 6}, {7u | (15u << 16), 15}, {3u | (9u << 16), 2}};
    ASSERT_TRUE(palettor_ad_to_pixel_ex(h, ad.data(), 16, 8, spans, 3, bits.data()));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = (y == 2 && x >= 4 && x <= 6) || (y == 7 && x == 15);
            EXPECT_EQ(bits[y * 16 + x], inside ? full[y * 16 + x] : kSentinel) << x << "," << y;
        }
    }
    // Row 8 is one past the last row of an 8-row frame. The whole call fails, and its valid first
    // span is not painted either.
    const LineSpan bad[] = {{2u | (4u << 16), 6}, {8u | (0u << 16), 1}};
    std::vector<uint32_t> untouched(16 * 8, kSentinel);
    EXPECT_FALSE(palettor_ad_to_pixel_ex(h, ad.data(), 16, 8, bad, 2, untouched.data()));
    // The span ends at column 16, one past the last of a 16-wide frame, so the call is refused.
    const LineSpan wide[] = {{0u | (10u << 16), 16}};
    EXPECT_FALSE(palettor_ad_to_pixel_ex(h, ad.data(), 16, 8, wide, 1, untouched.data()));
    EXPECT_FALSE(palettor_ad_to_pixel_ex(h, ad.data(), 16, 8, nullptr, 1, untouched.data()));
    EXPECT_FALSE(palettor_ad_to_pixel_ex(h, ad.data(), 16, 8, spans, -2, untouched.data()));
    // None of the four refused calls wrote a pixel, so spans are checked before any colouring
    // starts.
    EXPECT_EQ(untouched, std::vector<uint32_t>(16 * 8, kSentinel));
}

// What a palette bar reads is what the picture is painted with: the colour
// of each AD equals its pixel in a flat area, in every algorithm mode with
// and without image processing, under the automatic and manual mappings and
// with an isotherm band.
TEST(picture, colours_of_ads_are_the_painted_colours)
{
    // Flat 8 x 8 blocks, so that the 5 x 5 filters leave the inner 4 x 4 of
    // each as it was; a skewed scene (most blocks cool, a few hot), as the
    // automatic mapping spreads unevenly.
    const int block = 8, w = 12 * block, h = 6 * block;
    // 96 x 48 pixels make 12 x 6 = 72 blocks. About one block in eight is hot (9000..11999); the
    // rest lie within 8000..8299.
    std::vector<uint16_t> ad(w * h);
    std::vector<uint16_t> inner;
    // inner and inner_at run in step: the AD of each inner pixel and its frame position. That is
    // 16 per block, 1152 in all.
    std::vector<int> inner_at;
    std::mt19937 random(3);
    for (int by = 0; by < h / block; ++by) {
        for (int bx = 0; bx < w / block; ++bx) {
            const auto level =
                static_cast<uint16_t>(random() % 8 == 0 ? 9000 + random() % 3000 : 8000 + random() % 300);
            for (int y = by * block; y < (by + 1) * block; ++y) {
                for (int x = bx * block; x < (bx + 1) * block; ++x) {
                    ad[y * w + x] = level;
                    if (x % block >= 2 && x % block < block - 2 && y % block >= 2 && y % block < block - 2) {
                        inner.push_back(level);
                        inner_at.push_back(y * w + x);
                    }
                }
            }
        }
    }
    // Each case names one set-up that is applied to a fresh handle before the palette numbers are
    // computed.
    struct Case {
        std::string name;
        std::function<void(void*)> set_up;
    };
    std::vector<Case> cases;
    // 4 modes x 2 processing states x 3 mappings give 24 cases. The lambdas capture mode and
    // processing by value, so each case keeps its own pair.
    for (int mode = 0; mode <= 3; ++mode) {
        for (bool processing : {false, true}) {
            const std::string name = "mode " + std::to_string(mode) + (processing ? " processed" : " plain");
            cases.push_back({name + " automatic", [=](void* hd) {
                                 EXPECT_TRUE(palettor_set_algorithm_mode(hd, mode));
                                 EXPECT_TRUE(palettor_enable_image_process(hd, processing));
                                 EXPECT_TRUE(palettor_auto_adjust(hd));
                             }});
            cases.push_back({name + " manual", [=](void* hd) {
                                 EXPECT_TRUE(palettor_set_algorithm_mode(hd, mode));
                                 EXPECT_TRUE(palettor_enable_image_process(hd, processing));
                                 // Manual range 8100..11000: most cool blocks fall in its lower
                                 // part, and the hot ones run past its top.
                                 EXPECT_TRUE(palettor_set_range(hd, 8100, 11000));
                             }});
            cases.push_back({name + " band", [=](void* hd) {
                                 EXPECT_TRUE(palettor_set_algorithm_mode(hd, mode));
                                 EXPECT_TRUE(palettor_enable_image_process(hd, processing));
                                 int32_t id = 0;
                                 // The band 9500..10500 covers only part of the hot blocks' range,
                                 // so banded and unbanded colours both appear.
                                 EXPECT_TRUE(palettor_add_isotherm_ex(hd, 9500, 10500, 0x00FF00, 0, &id));
                             }});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Handle hd;
        statistics(hd, ad, w, h);
        c.set_up(hd);
        ASSERT_TRUE(palettor_calc_pal_no_of_ad(hd));
        std::vector<uint32_t> painted(ad.size());
        ASSERT_TRUE(palettor_ad_to_pixel(hd, ad.data(), w, h, 0, 0, w - 1, h - 1, painted.data(), false));
        std::vector<uint32_t> colours(inner.size(), kSentinel);
        // The colours asked for are those of the same ADs whose painted pixels are gathered next,
        // so the two must match element for element.
        ASSERT_TRUE(palettor_get_colours_of_ad(hd, inner.data(), static_cast<uint32_t>(inner.size()), colours.data()));
        std::vector<uint32_t> flat(inner.size());
        for (size_t i = 0; i < inner.size(); ++i) flat[i] = painted[static_cast<size_t>(inner_at[i])];
        EXPECT_EQ(colours, flat);
        std::set<uint32_t> distinct(colours.begin(), colours.end());
        // Requiring more than 5 distinct colours keeps a mapping that paints everything one colour
        // from passing by agreement alone.
        EXPECT_GT(distinct.size(), 5u);
    }
    Handle hd;
    uint32_t colour = kSentinel;
    // A count of zero succeeds even with null buffers. A nonzero count with a null input, a null
    // output or a null handle fails and writes nothing.
    EXPECT_TRUE(palettor_get_colours_of_ad(hd, nullptr, 0, nullptr));
    EXPECT_FALSE(palettor_get_colours_of_ad(hd, nullptr, 1, &colour));
    EXPECT_FALSE(palettor_get_colours_of_ad(hd, ad.data(), 1, nullptr));
    EXPECT_FALSE(palettor_get_colours_of_ad(nullptr, ad.data(), 1, &colour));
    EXPECT_EQ(colour, kSentinel);
}

TEST(picture, thumbnail_steps_rows_and_columns_separately)
{
    Handle h;
    // Index picture 8 x 4 whose index names its position.
    std::vector<uint8_t> index(8 * 4);
    for (int i = 0; i < 32; ++i) {
        // Each index equals its position, so a thumbnail pixel's colour reveals which source pixel
        // it was taken from.
        index[i] = static_cast<uint8_t>(i);
    }
    const std::vector<uint32_t> table = index_table(h);
    std::vector<uint32_t> bits(4 * 4 + 1, kSentinel);
    // From 8 x 4 to 4 x 4, rows step by 1 and columns by 2, so (r,c) samples index r * 8 + c * 2.
    // For example, (1,3) samples 14. The mask drops the top byte before comparing with the index
    // table.
    ASSERT_TRUE(palettor_clr_index_to_thumbnail_pixel(h, index.data(), 8, 4, 4, 4, bits.data()));
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(bits[r * 4 + c] & 0xFFFFFF, table[r * 8 + c * 2]) << r << "," << c;
        }
    }
    // The extra element past the 16 thumbnail pixels must stay untouched.
    EXPECT_EQ(bits[16], kSentinel);

    // Larger than the source: positions stop at the edge.
    std::vector<uint32_t> big(20 * 9 + 1, kSentinel);
    ASSERT_TRUE(palettor_clr_index_to_thumbnail_pixel(h, index.data(), 8, 4, 20, 9, big.data()));
    // The last output pixel (19,8) maps onto the last source pixel, index 31, because positions
    // clamp to the source edge.
    EXPECT_EQ(big[20 * 9 - 1] & 0xFFFFFF, table[31]);
    EXPECT_EQ(big[20 * 9], kSentinel);
    // A zero thumbnail width or height, or a null index picture, is refused.
    EXPECT_FALSE(palettor_clr_index_to_thumbnail_pixel(h, index.data(), 8, 4, 0, 4, bits.data()));
    EXPECT_FALSE(palettor_clr_index_to_thumbnail_pixel(h, index.data(), 8, 4, 4, 0, bits.data()));
    EXPECT_FALSE(palettor_clr_index_to_thumbnail_pixel(h, nullptr, 8, 4, 4, 4, bits.data()));
}

// Rows are coloured 64 pixels at a time where the processor allows, the rest
// one by one: every index, at every offset, gives the colour a single pixel
// gets, for the index table and (with a band) the full table.
TEST(picture, whole_rows_colour_as_single_pixels)
{
    const int w = 300, h = 5;
    // Random indices, but the first 256 are 0..255, so every index is met in row 0 at the offset
    // equal to its value.
    std::vector<uint8_t> index(w * h);
    std::mt19937 random(7);
    for (uint8_t& i : index) {
        i = static_cast<uint8_t>(random());
    }
    for (int i = 0; i < 256; ++i) {
        index[i] = static_cast<uint8_t>(i);
    }
    for (bool band : {false, true}) {
        SCOPED_TRACE(band);
        Handle hd;
        prepared(hd);
        ASSERT_TRUE(palettor_set_palette(hd, PAL_IRON));
        int32_t id = 0;
        if (band) {
            // The band 1010..1040 lies inside prepared's ADs (1000..1127), so it changes part of
            // the table that is in use.
            ASSERT_TRUE(palettor_add_isotherm_ex(hd, 1010, 1040, 0x00FF00, 0, &id));
        }
        // One call per pixel gives the reference colour for every position.
        std::vector<uint32_t> single(w * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                ASSERT_TRUE(palettor_clr_index_to_pixel(hd, index.data(), w, h, x, y, x, y, &single[y * w + x]));
            }
        }
        // More than 150 distinct colours keeps the comparison from passing on a near-constant
        // table.
        EXPECT_GT(std::set<uint32_t>(single.begin(), single.end()).size(), 150u);
        // Left offsets around the 64-pixel step. For example, left 37 leaves 263 pixels per row:
        // four whole steps and a 7-pixel tail. Left 64 starts exactly on a step.
        for (int left : {0, 1, 37, 63, 64, 200}) {
            std::vector<uint32_t> rows((w - left) * h, kSentinel);
            ASSERT_TRUE(palettor_clr_index_to_pixel(hd, index.data(), w, h, left, 0, w - 1, h - 1, rows.data()));
            for (int y = 0; y < h; ++y) {
                for (int x = left; x < w; ++x) {
                    // The output is packed with stride w - left, so frame pixel (x,y) lands at y *
                    // (w - left) + x - left.
                    ASSERT_EQ(rows[y * (w - left) + x - left], single[y * w + x]) << left << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(picture, ad_thumbnail_samples_the_frame)
{
    Handle h;
    const std::vector<uint16_t> ad = prepared(h);
    std::vector<uint32_t> full(16 * 8);
    ASSERT_TRUE(palettor_ad_to_pixel(h, ad.data(), 16, 8, 0, 0, 15, 7, full.data(), false));
    std::vector<uint32_t> bits(4 * 4);
    // From 16 x 8 to 4 x 4, columns step by 4 and rows by 2, so (r,c) samples frame (c * 4, r *
    // 2). For example, (3,3) samples (12,6), which is full[108].
    ASSERT_TRUE(palettor_ad_to_thumbnail_pixel(h, ad.data(), 16, 8, 4, 4, bits.data()));
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(bits[r * 4 + c], full[(r * 2) * 16 + c * 4]) << r << "," << c;
        }
    }
    // A zero thumbnail size, a zero source height or a null output is refused.
    EXPECT_FALSE(palettor_ad_to_thumbnail_pixel(h, ad.data(), 16, 8, 0, 0, bits.data()));
    EXPECT_FALSE(palettor_ad_to_thumbnail_pixel(h, ad.data(), 16, 0, 4, 4, bits.data()));
    EXPECT_FALSE(palettor_ad_to_thumbnail_pixel(h, ad.data(), 16, 8, 4, 4, nullptr));
}

TEST(picture, processing_repairs_the_two_outer_rings)
{
    Handle h;
    std::vector<uint16_t> ad = prepared(h);
    ASSERT_TRUE(palettor_enable_image_process(h, true));  // no engine yet: only the repair
    std::vector<uint32_t> bits(16 * 8);
    ASSERT_TRUE(palettor_ad_to_pixel(h, ad.data(), 16, 8, 0, 0, 15, 7, bits.data(), false));
    auto at = [&](int x, int y) { return bits[y * 16 + x]; };
    // For x 2..13, rows 0 and 1 repeat row 2, and rows 6 and 7 repeat row 5.
    for (int x = 2; x < 14; ++x) {
        EXPECT_EQ(at(x, 0), at(x, 2));
        EXPECT_EQ(at(x, 1), at(x, 2));
        EXPECT_EQ(at(x, 7), at(x, 5));
        EXPECT_EQ(at(x, 6), at(x, 5));
    }
    // On every row, column 0 repeats column 2 and column 15 repeats column 13, which also covers
    // the corners.
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(at(0, y), at(2, y));
        EXPECT_EQ(at(15, y), at(13, y));
    }
}

TEST(picture, tiny_frames_with_filters)
{
    Handle h;
    ASSERT_TRUE(palettor_init_image_process(h));
    // A second init also succeeds; the engine is made once.
    ASSERT_TRUE(palettor_init_image_process(h));  // made once
    // Frames from 1 x 1 up to 6 x 6 are at or near the size of the 5 x 5 filters, so most have no
    // pixel with a full neighbourhood.
    for (int size = 1; size <= 6; ++size) {
        SCOPED_TRACE(size);
        std::vector<uint16_t> ad(size * size);
        for (int i = 0; i < size * size; ++i) {
            // Neighbouring pixels alternate between 0 and 65535, the strongest contrast a filter
            // can meet.
            ad[i] = static_cast<uint16_t>(i % 2 ? 65535 : 0);
        }
        statistics(h, ad, size, size);
        // The result of computing the palette numbers is not checked for these tiny frames; only
        // the painting calls must succeed.
        palettor_calc_pal_no_of_ad(h);
        std::vector<uint32_t> bits(size * size + 1, kSentinel);
        for (bool stabilization : {false, true}) {
            ASSERT_TRUE(palettor_enable_image_stabilization(h, stabilization));
            ASSERT_TRUE(palettor_ad_to_pixel(h, ad.data(), size, size, 0, 0, size - 1, size - 1, bits.data(), false));
            // The buffer is one element longer than the frame, so a write past the picture would
            // overwrite this sentinel.
            EXPECT_EQ(bits[size * size], kSentinel);
            std::vector<uint8_t> index(size * size, 80);
            ASSERT_TRUE(palettor_clr_index_to_pixel(h, index.data(), size, size, 0, 0, size - 1, size - 1, bits.data()));
            EXPECT_EQ(bits[size * size], kSentinel);
        }
    }
}

TEST(picture, filtered_pictures_agree_on_cpu_and_opencl)
{
    // The first handle is made without the opt-in, so it takes CPU workers
    // when no GPU is present; the second may take a CPU OpenCL device.
    Handle cpu;
    ASSERT_TRUE(palettor_init_image_process(cpu));
    // The variable is set only while the second handle starts its engine and is removed right
    // after. The first handle never sees it.
    setenv("PYRAVUE_OPENCL_DEVICE", "any", 1);
    Handle device;
    ASSERT_TRUE(palettor_init_image_process(device));
    unsetenv("PYRAVUE_OPENCL_DEVICE");

    std::mt19937 random(7);
    // The scene is a horizontal gradient, 16000 + x * 20, plus a 3000 rise inside a disc of radius
    // 30 (900 = 30 squared) centred at (80,60), plus noise with a deviation of 30.
    std::normal_distribution<float> noise(0.0f, 30.0f);
    const int w = 160, h = 120;
    std::vector<uint16_t> ad(w * h);
    for (int frame = 0; frame < 4; ++frame) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int blob = (x - 80) * (x - 80) + (y - 60) * (y - 60) < 900 ? 3000 : 0;
                ad[y * w + x] = static_cast<uint16_t>(16000 + x * 20 + blob + static_cast<int>(noise(random)));
            }
        }
        for (void* handle : {cpu.get(), device.get()}) {
            // Both handles get identical frames in the same order. Stabilisation is on from frame
            // 2, so frames 2 and 3 compare the stabilised path with two earlier frames behind it.
            ASSERT_TRUE(palettor_enable_image_stabilization(handle, frame >= 2));
            statistics(handle, ad, w, h);
            ASSERT_TRUE(palettor_calc_pal_no_of_ad(handle));
        }
        std::vector<uint32_t> a(w * h), b(w * h);
        ASSERT_TRUE(palettor_ad_to_pixel(cpu, ad.data(), w, h, 0, 0, w - 1, h - 1, a.data(), false));
        ASSERT_TRUE(palettor_ad_to_pixel(device, ad.data(), w, h, 0, 0, w - 1, h - 1, b.data(), false));
        // The two pictures must be equal in every pixel, not merely close.
        EXPECT_EQ(a, b) << "frame " << frame;
    }
}

TEST(picture, repeated_filtered_pictures_follow_every_input)
{
    // A handle that painted the picture before a change must give what a
    // handle that never painted it gives after the same change.
    const int w = 40, h = 30;
    auto scene = [&](uint16_t bump) {
        std::vector<uint16_t> ad(w * h);
        for (int i = 0; i < w * h; ++i) {
            // Pixel 500 carries the bump, so a change to it alone must show in the picture.
            ad[i] = static_cast<uint16_t>(12000 + (i % w) * 37 + (i / w) * 11 + (i % 7) * 5 + (i == 500 ? bump : 0));
        }
        return ad;
    };
    struct Change {
        const char* name;
        std::function<void(void*, std::vector<uint16_t>&)> apply;
    };
    const std::vector<Change> changes = {
        {"plane edited in place", [](void*, std::vector<uint16_t>& ad) { ad[500] += 3000; }},
        {"palette", [](void* x, std::vector<uint16_t>&) { palettor_set_palette(x, PAL_RAINBOW); }},
        {"range", [](void* x, std::vector<uint16_t>&) { palettor_set_range(x, 12500, 13000); }},
        {"filters off", [](void* x, std::vector<uint16_t>&) { palettor_enable_image_process(x, false); }},
        {"algorithm", [](void* x, std::vector<uint16_t>&) { palettor_set_algorithm_mode(x, 1); }},
        {"isotherm",
         [](void* x, std::vector<uint16_t>&) {
             int32_t id = 0;
             palettor_add_isotherm_ex(x, 12600, 12900, 0x00FF00, 0, &id);
         }},
    };
    // Each paint refills the buffer with the sentinel first, so an answer that skipped pixels
    // could not reuse the last picture's bytes.
    auto paint = [&](void* x, const std::vector<uint16_t>& ad, std::vector<uint32_t>* bits) {
        bits->assign(w * h, kSentinel);
        ASSERT_TRUE(palettor_ad_to_pixel(x, ad.data(), w, h, 0, 0, w - 1, h - 1, bits->data(), false));
    };
    auto prepare = [&](void* x, const std::vector<uint16_t>& ad) {
        ASSERT_TRUE(palettor_init_image_process(x));
        statistics(x, ad, w, h);
        ASSERT_TRUE(palettor_calc_pal_no_of_ad(x));
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Handle painted, fresh;
        std::vector<uint16_t> ad = scene(0);
        prepare(painted, ad);
        std::vector<uint32_t> before, again, after, expected;
        // Two paints of the same inputs must agree. The second may come from memory, and the
        // change that follows has to get past that.
        paint(painted, ad, &before);
        paint(painted, ad, &again);
        EXPECT_EQ(before, again);
        // The copy is taken before the change, so the fresh handle applies the same change to the
        // same starting plane.
        std::vector<uint16_t> fresh_ad = ad;
        // In-place edits keep the same buffer address. The handle must see the changed contents,
        // not just a new pointer.
        change.apply(painted, ad);
        paint(painted, ad, &after);
        prepare(fresh, fresh_ad);
        change.apply(fresh, fresh_ad);
        paint(fresh, fresh_ad, &expected);
        EXPECT_EQ(after, expected);
        // Every change must alter the picture; otherwise matching the fresh handle would prove
        // nothing.
        EXPECT_NE(after, before);
    }
}

TEST(picture, repeated_filtered_windows_keep_their_layout)
{
    Handle h;
    ASSERT_TRUE(palettor_init_image_process(h));
    std::vector<uint16_t> ad = prepared(h);
    ASSERT_TRUE(palettor_enable_image_process(h, true));
    std::vector<uint32_t> full(16 * 8);
    ASSERT_TRUE(palettor_ad_to_pixel(h, ad.data(), 16, 8, 0, 0, 15, 7, full.data(), false));
    // Round 1 repeats round 0's inputs, so it may be answered from memory. Both layouts must still
    // come out as in round 0.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (bool compact : {false, true}) {
            std::vector<uint32_t> bits(16 * 8, kSentinel);
            ASSERT_TRUE(palettor_ad_to_pixel(h, ad.data(), 16, 8, 3, 2, 9, 5, bits.data(), compact));
            for (int i = 0; i < 16 * 8; ++i) {
                // Compact output packs 7 columns from (3,2) onward. Frame layout keeps stride 16
                // and writes only the window.
                const int x = compact ? 3 + i % 7 : i % 16, y = compact ? 2 + i / 7 : i / 16;
                const bool written = compact ? i < 7 * 4 : x >= 3 && x <= 9 && y >= 2 && y <= 5;
                EXPECT_EQ(bits[i], written ? full[y * 16 + x] : kSentinel) << compact << " " << i;
            }
        }
    }
}

TEST(picture, concurrent_callers_share_one_handle)
{
    // framekit's users and camlink's capture thread call one handle at once:
    // statistics, index maps, pictures and isotherm edits must not deadlock.
    Handle h;
    ASSERT_TRUE(palettor_init_image_process(h));
    std::vector<uint16_t> ad(64 * 48);
    for (size_t i = 0; i < ad.size(); ++i) {
        ad[i] = static_cast<uint16_t>(15000 + (i * 37) % 900);
    }
    statistics(h, ad, 64, 48);
    std::atomic<int> failures{0};
    auto frames = [&] {
        std::vector<uint32_t> bits(ad.size());
        tagPAD max{}, min{};
        uint16_t avg = 0;
        for (int i = 0; i < 100; ++i) {
            // The extremes are asked for over the inner window 1..62 x 1..46.
            failures += !palettor_calc_max_min_avg_of_ad(h, ad.data(), 64, 48, 1, 1, 62, 46, &max, &min, &avg);
            // Calls whose result can legitimately vary while another thread changes settings are
            // made but not counted.
            palettor_calc_pal_no_of_ad(h);
            failures += !palettor_ad_to_pixel(h, ad.data(), 64, 48, 0, 0, 63, 47, bits.data(), false);
        }
    };
    auto settings = [&] {
        int32_t id = 0;
        for (int i = 0; i < 100; ++i) {
            // Each isotherm is deleted again in the same iteration, using the id that add wrote.
            failures += !palettor_add_isotherm_ex(h, 15100, 15200, 0x00FF00, i % 2, &id);
            // i % 18 cycles the palette argument through the values 0..17.
            failures += !palettor_set_palette(h, static_cast<PALETTE>(i % 18));
            failures += !palettor_enable_image_stabilization(h, i % 3 == 0);
            failures += !palettor_delete_isotherm(h, id);
            palettor_set_range(h, 15000, static_cast<uint16_t>(15500 + i));
            palettor_auto_adjust(h);
        }
    };
    // Two threads paint while one edits settings. Every join must return, and no counted call may
    // fail.
    std::thread a(frames), b(frames), c(settings);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(picture, handles_live_and_die_on_short_lived_threads)
{
    // Frame objects are made and freed on camera and batch threads; loading
    // the OpenCL runtime there must not break the thread's exit.
    std::atomic<int> failures{0};
    for (int round = 0; round < 3; ++round) {
        std::thread worker([&] {
            void* h = nullptr;
            // The handle is created, used and freed within one short-lived thread, once per round.
            failures += !palettor_init(&h, true);
            failures += !palettor_init_image_process(h);
            std::vector<uint16_t> ad(32 * 24, 16000);
            statistics(h, ad, 32, 24);
            palettor_calc_pal_no_of_ad(h);
            std::vector<uint32_t> bits(ad.size());
            failures += !palettor_ad_to_pixel(h, ad.data(), 32, 24, 0, 0, 31, 23, bits.data(), false);
            failures += !palettor_uninit(&h);
            // Freeing the handle must also reset the caller's pointer to null.
            failures += h != nullptr;
        });
        worker.join();
    }
    EXPECT_EQ(failures.load(), 0);
}

namespace {

// Whether an OpenCL driver (an ICD such as PoCL) is mapped into the process.
bool opencl_driver_loaded()
{
    // Linux lists every file mapped into the process in /proc/self/maps, one per line. Without
    // that file the check reports nothing loaded.
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) {
        return false;
    }
    char line[1024];
    bool found = false;
    // The scan stops at the first line naming pocl.
    while (!found && std::fgets(line, sizeof line, maps) != nullptr) {
        found = std::strstr(line, "pocl") != nullptr;
    }
    std::fclose(maps);
    return found;
}

}  // namespace

// The OpenCL runtime costs tens of megabytes: a picture shown without the
// filter never loads it; the first filtered picture does where a device may
// serve it (here through the opt-in to CPU devices; without a GPU and the
// opt-in it is never loaded, see the filter tests). Run in a fresh process,
// since other tests of this program load it.
TEST(picture_death, the_opencl_runtime_loads_with_the_first_filtered_picture)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The check runs in a child process. The threadsafe style re-runs the test program for it, so
    // libraries loaded by earlier tests are absent. The child exits with 0 only if every call
    // succeeded, nothing was loaded after the unfiltered picture (prepared switched processing
    // off), and the driver was loaded after the filtered one.
    EXPECT_EXIT(
        {
            setenv("PYRAVUE_OPENCL_DEVICE", "any", 1);
            Handle h;
            const std::vector<uint16_t> ad = prepared(h);
            bool ok = palettor_init_image_process(h);
            std::vector<uint32_t> bits(16 * 8);
            ok = ok && palettor_ad_to_pixel(h, ad.data(), 16, 8, 0, 0, 15, 7, bits.data(), false);
            const bool loaded_plain = opencl_driver_loaded();
            ok = ok && palettor_enable_image_process(h, true) &&
                 palettor_ad_to_pixel(h, ad.data(), 16, 8, 0, 0, 15, 7, bits.data(), false);
            std::exit(ok && !loaded_plain && opencl_driver_loaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
