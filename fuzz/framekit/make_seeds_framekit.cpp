// Writes the seed corpora of the framekit fuzz targets with our own writers:
// the high/low codec for raw AD frames, the frame's own buffer saver and the
// analysis-string formatter.
#include "basekit.h"
#include "framekit.h"
#include "seed_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using seeds::write_seed;

namespace {

// Builds a width x height plane of AD values as 7000 + 4x + 3y + ((x ^ y) % 5), a smooth ramp with
// a little noise; for example (x 2, y 1) gives 7000 + 8 + 3 + 3 = 7014, and the largest value used
// here, at (39, 29) of the 40 x 30 plane, stays near 7250, well inside uint16_t.
std::vector<uint16_t> plane(int width, int height)
{
    std::vector<uint16_t> p(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p[static_cast<std::size_t>(y) * width + x] = static_cast<uint16_t>(7000 + x * 4 + y * 3 + (x ^ y) % 5);
        }
    }
    return p;
}

// Two bytes per sample, copied in host byte order, so the seed's sample layout follows the machine
// that runs this writer.
std::vector<uint8_t> bytes_of(const std::vector<uint16_t>& p)
{
    std::vector<uint8_t> b(p.size() * 2);
    std::memcpy(b.data(), p.data(), b.size());
    return b;
}

// Raw AD frame as the capture device writes it.
std::vector<uint8_t> raw_frame(const std::vector<uint16_t>& p, bool compressed)
{
    // The result is one byte per pixel (each value shifted right by four and truncated to eight
    // bits), then a 10-byte header, then the data as packed or plain AD bytes.
    std::vector<uint8_t> frame(p.size());
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<uint8_t>(p[i] >> 4);
    }
    std::vector<uint8_t> data = bytes_of(p);
    uint16_t type = 0;
    // When compression fails the plain bytes stay and the type stays 0, so a seed asked for as
    // packed can still hold plain data.
    if (compressed) {
        // The buffer gets the codec's bound for this many samples; length goes in as its size and
        // comes back as the packed size.
        std::vector<uint8_t> packed(vy_high_low_bound(static_cast<int>(p.size())));
        uint32_t length = static_cast<uint32_t>(packed.size());
        if (vy_high_low_compress(p.data(), static_cast<int>(p.size()), packed.data(), &length) == VY_OK) {
            packed.resize(length);
            data = packed;
            type = 1;
        }
    }
    uint32_t length = static_cast<uint32_t>(data.size());
    // Header: four zero bytes, the type as 16-bit little-endian and the data length as 32-bit
    // little-endian; plain 16 x 10 data is 320 bytes, stored as 0x40 0x01 0x00 0x00.
    uint8_t header[10] = {0, 0, 0, 0, static_cast<uint8_t>(type), static_cast<uint8_t>(type >> 8),
                          static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                          static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    frame.insert(frame.end(), header, header + 10);
    frame.insert(frame.end(), data.begin(), data.end());
    return frame;
}

// Seed layout: a selector byte, then width and height each stored less three, so 16 x 10 becomes
// 13 and 7 and only sizes 3 to 258 fit the byte.
std::vector<uint8_t> framed(uint8_t selector, int width, int height, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> seed(3 + payload.size());
    seed[0] = selector;
    seed[1] = static_cast<uint8_t>(width - 3);
    seed[2] = static_cast<uint8_t>(height - 3);
    std::copy(payload.begin(), payload.end(), seed.begin() + 3);
    return seed;
}

// Asks for the saved size with a null buffer first, then saves into a buffer of that size; returns
// empty if the handle cannot be made or the size query fails.
std::vector<uint8_t> saved_buffer(const std::vector<uint16_t>& p, int width, int height)
{
    void* h = nullptr;
    std::vector<uint8_t> buffer;
    if (!vy_ad_init(&h, 0, 1)) {
        return buffer;
    }
    vy_ad_set_resolution(h, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    std::vector<uint8_t> b = bytes_of(p);
    // The result of the checked set is not looked at; a refused set shows up only in what the save
    // writes.
    vy_ad_set_data_checked(h, b.data(), static_cast<uint32_t>(b.size()));
    uint32_t length = 0;
    if (vy_ad_save_data_to_buffer(h, nullptr, &length)) {
        buffer.resize(length);
        vy_ad_save_data_to_buffer(h, buffer.data(), &length);
    }
    vy_ad_uninit(&h);
    return buffer;
}

// Returns an empty string when formatting fails; on success the buffer holds a terminated string,
// since it is returned as a C string.
std::string format(AnaType type, const std::vector<tagVYPoint>& nodes)
{
    char buffer[VY_ANA_STR_CAPACITY];
    int length = sizeof(buffer);
    if (vy_format_ana_str(type, nodes.data(), static_cast<int>(nodes.size()), buffer, &length) != VY_OK) {
        return "";
    }
    return buffer;
}

// Copies the characters without a terminating zero.
std::vector<uint8_t> text(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace

// Exits 2 on wrong usage, otherwise 0 only if every seed was written; the &= keeps writing the
// rest after a failure.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds_framekit <folder>\n");
        return 2;
    }
    std::string root = argv[1];
    // The result is ignored, so an existing folder is fine.
    mkdir(root.c_str(), 0755);
    bool ok = true;

    const std::string raw = root + "/fuzz_framekit_raw_frame";
    std::vector<uint16_t> small = plane(16, 10);
    std::vector<uint16_t> large = plane(40, 30);
    ok &= write_seed(raw, "plain", framed(0x00, 16, 10, bytes_of(small)));
    ok &= write_seed(raw, "indexed_normal", framed(0x01, 16, 10, raw_frame(small, true)));
    ok &= write_seed(raw, "indexed_fire_packed", framed(0x02, 16, 10, raw_frame(small, true)));
    ok &= write_seed(raw, "indexed_fire_raw", framed(0x02, 16, 10, raw_frame(small, false)));
    // The 40 x 30 size is stored as 37 and 27.
    ok &= write_seed(raw, "fire_super_noise", framed(0x72, 40, 30, raw_frame(large, true)));
    ok &= write_seed(raw, "buffer_plain", framed(0x80, 16, 10, saved_buffer(small, 16, 10)));
    ok &= write_seed(raw, "buffer_super_noise", framed(0xF1, 40, 30, saved_buffer(large, 40, 30)));
    // 160 temperatures from -20 in steps of 0.75, ending at 99.25, written below as host-order
    // float bytes.
    std::vector<float> temps(16 * 10);
    for (std::size_t i = 0; i < temps.size(); ++i) {
        temps[i] = -20.0f + static_cast<float>(i) * 0.75f;
    }
    std::vector<uint8_t> temp_bytes(temps.size() * 4);
    std::memcpy(temp_bytes.data(), temps.data(), temp_bytes.size());
    ok &= write_seed(raw, "national", framed(0x43, 16, 10, temp_bytes));

    const std::string anas = root + "/fuzz_framekit_anas";
    std::vector<tagVYPoint> poly;
    // Points run x = 20 + (37i mod 30), from 20 to 49, and y = 11i mod 40, from 0 to 39; for i = 1
    // that is (27, 11).
    for (int i = 0; i < 24; ++i) {
        poly.push_back(tagVYPoint{static_cast<uint16_t>(20 + (i * 37) % 30), static_cast<uint16_t>((i * 11) % 40)});
    }
    // Some coordinates sit at or near the top of uint16_t, and the ellipse has no name after its
    // string.
    std::vector<std::string> objects = {
        format(ANA_POINT, {{12, 14}}) + "P1",
        format(ANA_LINE, {{0, 0}, {39, 29}}) + "L1",
        format(ANA_ELLIPSE, {{5, 5}, {60000, 25}}),
        format(ANA_RECT, {{38, 28}, {2, 3}}) + "R1",
        format(ANA_POLYGON, poly) + "A1",
        format(ANA_POLYLINE, {{1, 1}, {30, 9}, {7, 25}, {65535, 0}}) + "S1",
    };
    // Besides one seed per object, all objects joined in order form one more seed.
    std::string list;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        ok &= write_seed(anas, "object" + std::to_string(i), text(objects[i]));
        list += objects[i];
    }
    ok &= write_seed(anas, "list", text(list));
    return ok ? 0 : 1;
}
