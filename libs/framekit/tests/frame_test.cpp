// Frame lifecycle, handle checks, sizes, settings and plain frame data.
#include "frame_fixture.h"

using fk_test::Frame;

// Each pass creates and destroys one frame, first with kind 1 and then with kind 0, before the
// handle checks that follow.
TEST(Frame, lifecycle_and_handle_checks)
{
    for (int kind : {1, 0}) {
        void* handle = nullptr;
        ASSERT_TRUE(vy_ad_init(&handle, 0, kind));
        ASSERT_NE(nullptr, handle);
        // The copy keeps the old address after uninit has nulled `handle`, so the stale-handle
        // calls below have a freed pointer to pass in.
        void* copy = handle;
        EXPECT_TRUE(vy_ad_uninit(&handle));
        EXPECT_EQ(nullptr, handle);
        // A freed handle is refused and never read.
        EXPECT_FALSE(vy_ad_uninit(&copy));
        // A setter given the freed handle fails in the same way as uninit does.
        EXPECT_FALSE(vy_ad_set_resolution(copy, 8, 8));
    }
    // Kind 1 ignores the mode: a plain frame, without an index plane.
    void* plain = nullptr;
    // Mode 1 and kind 1, where the loop above used mode 0. The comment above says the mode makes
    // no difference for kind 1.
    ASSERT_TRUE(vy_ad_init(&plain, 1, 1));
    ASSERT_TRUE(vy_ad_set_resolution(plain, 4, 4));
    uint8_t index[16];
    // A 4x4 resolution is set first, so the failure comes from the frame kind and not from a
    // missing size.
    EXPECT_FALSE(vy_ad_get_clr_index(plain, index));
    EXPECT_TRUE(vy_ad_uninit(&plain));

    void* national = nullptr;
    // The `_ex` initialiser takes only the output handle. It is checked here just for a clean
    // create and destroy pair.
    ASSERT_TRUE(vy_ad_init_ex(&national));
    EXPECT_TRUE(vy_ad_uninit(&national));

    // The address of a plain int is not a frame handle, so the handle check must refuse it and not
    // read it as one.
    int foreign = 0;
    uint16_t w = 0;
    uint16_t h = 0;
    EXPECT_FALSE(vy_ad_get_resolution(&foreign, &w, &h));
    EXPECT_FALSE(vy_ad_get_resolution(nullptr, &w, &h));
    // A null output slot is refused by both init and uninit.
    EXPECT_FALSE(vy_ad_init(nullptr, 0, 1));
    EXPECT_FALSE(vy_ad_uninit(nullptr));
}

TEST(Frame, resolution_limits_and_same_size)
{
    Frame f;
    ASSERT_TRUE(f.ok());
    // Below 3x3 the statistics window would wrap; huge sizes are capped.
    for (auto size : std::vector<std::pair<int, int>>{{0, 0}, {2, 10}, {10, 2}, {16385, 4}, {4096, 4097}}) {
        // Every pair must fail. 2x10 and 10x2 show that one side below 3 is enough, and 16385x4
        // and 4096x4097 are the oversized cases.
        EXPECT_FALSE(vy_ad_set_resolution(f.h(), static_cast<uint16_t>(size.first), static_cast<uint16_t>(size.second)))
            << size.first << "x" << size.second;
    }
    // `w` and `h` start at 1, so the zeros read back prove that a fresh frame reports 0x0.
    uint16_t w = 1;
    uint16_t h = 1;
    ASSERT_TRUE(vy_ad_get_resolution(f.h(), &w, &h));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
    // Without a resolution every data operation fails.
    std::vector<uint16_t> plane = fk_test::gradient_plane(8, 6);
    // The buffer is a valid 8x6 plane, so this call fails only because no resolution has been set.
    EXPECT_FALSE(vy_ad_get_data(f.h(), plane.data()));

    ASSERT_TRUE(vy_ad_set_resolution(f.h(), 8, 6));
    // The byte count is 48 pixels times 2 bytes, which is 96.
    vy_ad_set_data_checked(f.h(), fk_test::bytes_of(plane).data(), static_cast<uint32_t>(plane.size() * 2));
    // The same size again keeps the buffers and their content.
    ASSERT_TRUE(vy_ad_set_resolution(f.h(), 8, 6));
    std::vector<uint16_t> back(plane.size());
    ASSERT_TRUE(vy_ad_get_data(f.h(), back.data()));
    EXPECT_EQ(plane, back);
    // A null width slot is refused even when the handle is valid.
    EXPECT_FALSE(vy_ad_get_resolution(f.h(), nullptr, &h));
    // A new size reads as zeros until a frame comes, whatever the reused
    // buffers held before.
    ASSERT_TRUE(vy_ad_set_resolution(f.h(), 6, 8));
    // 6x8 and 8x6 both hold 48 pixels. Going through 6x8 and back is still a size change, so the
    // earlier plane must read back as zeros.
    ASSERT_TRUE(vy_ad_set_resolution(f.h(), 8, 6));
    ASSERT_TRUE(vy_ad_get_data(f.h(), back.data()));
    EXPECT_EQ(std::vector<uint16_t>(plane.size(), 0), back);
}

TEST(Frame, borrowed_plane_is_the_plane_get_data_copies)
{
    Frame f;
    ASSERT_TRUE(f.ok());
    const uint16_t* ad = nullptr;
    uint32_t count = 0;
    EXPECT_FALSE(vy_ad_borrow_data(f.h(), &ad, &count));  // no resolution yet
    // Each new size and plane is read in place, as get_data copies it.
    for (auto size : std::vector<std::pair<int, int>>{{8, 6}, {8, 6}, {40, 30}, {5, 4}}) {
        const std::vector<uint16_t> plane =
            fk_test::gradient_plane(size.first, size.second, static_cast<uint16_t>(1000 + size.first));
        ASSERT_TRUE(vy_ad_set_resolution(f.h(), static_cast<uint16_t>(size.first), static_cast<uint16_t>(size.second)));
        ASSERT_TRUE(
            vy_ad_set_data_checked(f.h(), fk_test::bytes_of(plane).data(), static_cast<uint32_t>(plane.size() * 2)));
        ASSERT_TRUE(vy_ad_borrow_data(f.h(), &ad, &count));
        // `count` is the number of pixels, not bytes. For 8x6 it is 48.
        ASSERT_EQ(plane.size(), count);
        EXPECT_EQ(plane, std::vector<uint16_t>(ad, ad + count)) << size.first << "x" << size.second;
    }
    // A null data slot or a null count slot is refused, and so is a handle that is not a frame.
    EXPECT_FALSE(vy_ad_borrow_data(f.h(), nullptr, &count));
    EXPECT_FALSE(vy_ad_borrow_data(f.h(), &ad, nullptr));
    int foreign = 0;
    EXPECT_FALSE(vy_ad_borrow_data(&foreign, &ad, &count));
    // An indexed frame decodes its plane on each read: nothing to lend.
    Frame indexed(0);
    ASSERT_TRUE(vy_ad_set_resolution(indexed.h(), 8, 6));
    EXPECT_FALSE(vy_ad_borrow_data(indexed.h(), &ad, &count));
}

TEST(Frame, rotation_and_zoom_factor_ranges)
{
    Frame f;
    ASSERT_TRUE(f.ok());
    // `value` starts at 99, so reading 1 back proves the zoom default was written. Rotation is
    // then read and must be 0.
    uint32_t value = 99;
    ASSERT_TRUE(vy_ad_get_zoom_factor(f.h(), &value));
    EXPECT_EQ(1u, value);
    ASSERT_TRUE(vy_ad_get_rotation_angle(f.h(), &value));
    EXPECT_EQ(0u, value);
    struct Case {
        int value;
        bool zoom_ok;
        bool rotation_ok;
    };
    // Zoom must accept 0 to 17 and rotation 0 to 5. -1 fails both, and 18 fails both.
    for (const Case& c : std::vector<Case>{{-1, false, false}, {0, true, true}, {1, true, true}, {5, true, true},
                                           {6, true, false}, {17, true, false}, {18, false, false}}) {
        EXPECT_EQ(c.zoom_ok, vy_ad_set_zoom_factor(f.h(), c.value)) << c.value;
        EXPECT_EQ(c.rotation_ok, vy_ad_set_rotation_angle(f.h(), c.value)) << c.value;
    }
    // A rejected value must leave the setting as it was. Zoom keeps 17 because 18 failed, and
    // rotation keeps 5 because 6, 17 and 18 failed.
    ASSERT_TRUE(vy_ad_get_zoom_factor(f.h(), &value));
    EXPECT_EQ(17u, value);
    ASSERT_TRUE(vy_ad_get_rotation_angle(f.h(), &value));
    EXPECT_EQ(5u, value);
}

TEST(Frame, plain_data_position_and_statistics)
{
    Frame f;
    ASSERT_TRUE(f.ok());
    const int width = 12;
    const int height = 9;
    ASSERT_TRUE(vy_ad_set_resolution(f.h(), width, height));
    std::vector<uint16_t> plane = fk_test::gradient_plane(width, height);
    // Index 4*12+5 is 53, which is the pixel at x 5, y 4.
    plane[4 * width + 5] = 30000;  // hottest inside the one-pixel border
    plane[0] = 65535;              // on the border: left out of the frame statistics
    // Index 7*12+2 is 86, which is x 2, y 7, the expected coldest pixel of the window.
    plane[7 * width + 2] = 100;
    std::vector<uint8_t> bytes = fk_test::bytes_of(plane);
    // The plane is 12*9*2, or 216 bytes. One byte short must be refused.
    EXPECT_FALSE(vy_ad_set_data_checked(f.h(), bytes.data(), static_cast<uint32_t>(bytes.size() - 1)));
    ASSERT_TRUE(vy_ad_set_data_checked(f.h(), bytes.data(), static_cast<uint32_t>(bytes.size())));

    uint16_t ad = 0;
    ASSERT_TRUE(vy_ad_get_ad_from_position(f.h(), 5, 4, &ad));
    EXPECT_EQ(30000, ad);
    // `ad` is set to 7 first. Reading at x equal to the width still succeeds and writes 0, so the
    // out-of-range read is proven to overwrite it.
    ad = 7;
    ASSERT_TRUE(vy_ad_get_ad_from_position(f.h(), width, 0, &ad));
    EXPECT_EQ(0, ad);

    // Each record holds x, y and value, in the same order as the `tagPAD` used to check it.
    uint16_t record[3];
    ASSERT_TRUE(vy_ad_get_max_ad(f.h(), record));
    fk_test::expect_pad(tagPAD{5, 4, 30000}, record, "hottest");
    ASSERT_TRUE(vy_ad_get_min_ad(f.h(), record));
    fk_test::expect_pad(tagPAD{2, 7, 100}, record, "coldest");
    uint16_t x = 0;
    uint16_t y = 0;
    // The y slot may be null. Only the requested outputs are written.
    ASSERT_TRUE(vy_ad_get_max_ad_ex(f.h(), &x, nullptr, &ad));
    EXPECT_EQ(5, x);
    EXPECT_EQ(30000, ad);

    // One pixel of the statistics window lies at or above 30000.
    uint8_t result = 9;
    // All three calls use the threshold 30000 and differ only in their leading selector arguments.
    // The expected results are 1, 0 and 1.
    ASSERT_TRUE(vy_ad_compare_count_of_temperature(f.h(), 1, 0, 0, 0, 0, 30000, 0, &result));
    EXPECT_EQ(1, result);
    ASSERT_TRUE(vy_ad_compare_count_of_temperature(f.h(), 0, 0, 1, 0, 0, 30000, 0, &result));
    EXPECT_EQ(0, result);
    ASSERT_TRUE(vy_ad_compare_count_of_temperature(f.h(), 0, 0, 2, 0, 0, 30000, 0, &result));
    EXPECT_EQ(1, result);

    // Position arguments pack y in the high 16 bits and x in the low 16 bits. For example,
    // (1u<<16)|2u gives x 2 and y 1, which the minimum read below expects along with value 7 and
    // average 42. This replaces the statistics computed from the plane.
    ASSERT_TRUE(vy_ad_set_eigenvalue(f.h(), (9u << 16) | 3u, 500, (1u << 16) | 2u, 7, 42));
    ASSERT_TRUE(vy_ad_get_min_ad_ex(f.h(), &x, &y, &ad));
    EXPECT_EQ(2, x);
    EXPECT_EQ(1, y);
    EXPECT_EQ(7, ad);
    uint16_t avg = 0;
    ASSERT_TRUE(vy_ad_get_avg_ad(f.h(), &avg));
    EXPECT_EQ(42, avg);
}

TEST(Frame, colouring_and_parameter_block)
{
    Frame f;
    ASSERT_TRUE(f.ok());
    const int width = 10;
    const int height = 8;
    ASSERT_TRUE(vy_ad_set_resolution(f.h(), width, height));
    std::vector<uint8_t> bytes = fk_test::bytes_of(fk_test::gradient_plane(width, height));
    vy_ad_set_data_checked(f.h(), bytes.data(), static_cast<uint32_t>(bytes.size()));
    std::vector<uint32_t> pixels(width * height, 0);
    ASSERT_TRUE(vy_ad_get_bits(f.h(), pixels.data()));
    for (uint32_t p : pixels) {
        // Every coloured pixel must be fully opaque, with the top byte 0xFF.
        EXPECT_EQ(0xFF000000u, p & 0xFF000000u);
    }
    // A window must lie inside the frame and the size must be the frame's.
    EXPECT_FALSE(vy_ad_get_bits_ex(f.h(), pixels.data(), width + 1, height, 0, 0, 3, 3));
    EXPECT_FALSE(vy_ad_get_bits_ex(f.h(), pixels.data(), width, height, 0, 0, width, 3));
    EXPECT_TRUE(vy_ad_get_bits_ex(f.h(), pixels.data(), width, height, 1, 1, 3, 3));
    // A thumbnail request with 0 as its first argument is refused.
    EXPECT_FALSE(vy_ad_get_thumbnail_bits(f.h(), 0, 2, pixels.data()));
    // Plain frames have no index plane.
    EXPECT_FALSE(vy_ad_get_clr_index(f.h(), reinterpret_cast<uint8_t*>(pixels.data())));

    void* imaging = nullptr;
    ASSERT_TRUE(vy_ad_get_handle_of_imaging(f.h(), &imaging));
    EXPECT_NE(nullptr, imaging);

    ASSERT_TRUE(vy_ad_set_zoom_factor(f.h(), 3));
    ASSERT_TRUE(vy_ad_set_rotation_angle(f.h(), 2));
    uint32_t length = 0;
    // With a null buffer, the call only reports the required length, which is 32.
    ASSERT_TRUE(vy_ad_save_imaging_para_to_buffer(f.h(), nullptr, &length));
    EXPECT_EQ(32u, length);
    uint8_t block[40];
    std::memset(block, 0xAB, sizeof(block));
    // 31 is one byte short. The call must fail and leave the buffer untouched, which `block[0]`
    // still holding 0xAB proves.
    length = 31;
    EXPECT_FALSE(vy_ad_save_imaging_para_to_buffer(f.h(), block, &length));
    EXPECT_EQ(0xAB, block[0]);
    length = sizeof(block);
    ASSERT_TRUE(vy_ad_save_imaging_para_to_buffer(f.h(), block, &length));
    EXPECT_EQ(32u, length);
    // Byte 0 holds the zoom (3) and byte 1 the rotation (2). Bytes 9 to 31 must be 0xFF.
    EXPECT_EQ(3, block[0]);
    EXPECT_EQ(2, block[1]);
    for (int i = 9; i < 32; ++i) {
        EXPECT_EQ(0xFF, block[i]) << i;
    }
    // Byte 32 is still 0xAB, so no more than 32 bytes were written.
    EXPECT_EQ(0xAB, block[32]);
}
