/*
 * Checks FrameAssembler, which cuts a byte stream into frames laid out as "VYSTART", a four-byte
 * big-endian length, the payload and "VYEND". The feed helper pushes a stream in pieces, either
 * copied in with append or written in place through reserve and commit, and drains next after
 * every piece; the case table runs each stream both ways. Cases cover resynchronising after
 * garbage, damaged end markers and over-large lengths, markers split across reads, and growth past
 * the starting capacity.
 */
#include "frame_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sockmesh::detail;

namespace {

std::string frame(const std::string& payload)
{
    std::vector<char> bytes = build_frame(payload.data(), payload.size());
    return std::string(bytes.begin(), bytes.end());
}

// A start marker and length alone, with no payload or end marker, used to build false starts.
std::string header(uint32_t length)
{
    std::string text = "VYSTART";
    text += static_cast<char>(length >> 24);
    text += static_cast<char>(length >> 16);
    text += static_cast<char>(length >> 8);
    text += static_cast<char>(length);
    return text;
}

// How the bytes come in: copied in by append, or received in place into the
// room reserve gives (at least kLeastRoom bytes, of which a read may fill
// only part).
enum class Intake { append, in_place };
constexpr std::size_t kLeastRoom = 16;

// Feeds the stream in pieces of at most `chunk` bytes (0: all at once) and
// collects every delivered payload.
std::vector<std::string> feed(const std::string& stream, std::size_t chunk, Intake intake = Intake::append,
                              std::size_t capacity = 64)
{
    FrameAssembler assembler(capacity);
    std::vector<std::string> delivered;
    // A chunk of 0 feeds the whole stream as one piece.
    std::size_t step = chunk == 0 ? stream.size() : chunk;
    for (std::size_t pos = 0, n = 0; pos < stream.size(); pos += n) {
        n = std::min(step, stream.size() - pos);
        if (intake == Intake::append) {
            EXPECT_TRUE(assembler.append(stream.data() + pos, n));
        } else {
            std::size_t room = 0;
            char* into = assembler.reserve(kLeastRoom, &room);
            EXPECT_NE(into, nullptr);
            EXPECT_GE(room, kLeastRoom);
            // A read may fill only part of the room, so n is cut to it and pos advances by what
            // was committed; with chunk 100 and 64 bytes of room, 64 bytes go in this round.
            n = std::min(n, room);
            std::copy(stream.data() + pos, stream.data() + pos + n, into);
            assembler.commit(n);
        }
        const char* payload = nullptr;
        uint32_t length = 0;
        // Drained after every piece because one piece can complete several frames, as in "three
        // frames in one read".
        while (assembler.next(&payload, &length)) {
            delivered.emplace_back(payload, length);
        }
    }
    return delivered;
}

struct FramingCase {
    const char* name;
    std::string stream;
    std::size_t chunk;
    std::vector<std::string> expected;
};

}  // namespace

TEST(framing, build_layout)
{
    std::string bytes = frame("abc");
    // 7 marker bytes, 4 length bytes, 3 payload bytes and 5 end bytes make 19; an empty payload
    // gives 16.
    ASSERT_EQ(bytes.size(), 19u);
    EXPECT_EQ(bytes.substr(0, 7), "VYSTART");
    EXPECT_EQ(bytes.substr(7, 4), std::string("\0\0\0\3", 4));
    EXPECT_EQ(bytes.substr(11, 3), "abc");
    EXPECT_EQ(bytes.substr(14), "VYEND");
    EXPECT_EQ(frame(""), std::string("VYSTART\0\0\0\0VYEND", 16));
}

TEST(framing, case_table)
{
    std::string big(300, 'x');
    std::string damaged = frame("hello");
    // Spoiling the last byte of the end marker drops that frame, and the assembler still finds the
    // one behind it.
    damaged[damaged.size() - 1] = 'X';
    // A length of 64 MiB + 1 or more is taken as a false start and scanning resumes; a frame
    // inside a payload is delivered whole as payload, since the length decides where a frame ends;
    // an unfinished frame and marker-free noise deliver nothing.
    std::vector<FramingCase> cases = {
        {"empty payload", frame(""), 0, {""}},
        {"three frames in one read", frame("a") + frame("bb") + frame("ccc"), 0, {"a", "bb", "ccc"}},
        {"byte at a time", frame("slow"), 1, {"slow"}},
        {"three frames byte at a time", frame("a") + frame("") + frame("c"), 1, {"a", "", "c"}},
        {"garbage before a frame", "junkVYSTARjunk" + frame("ok"), 0, {"ok"}},
        {"garbage before a frame, split reads", "VYSTAR" + std::string("zz") + frame("ok"), 3, {"ok"}},
        {"damaged end marker, good frame behind", damaged + frame("next"), 0, {"next"}},
        {"damaged end marker, byte at a time", damaged + frame("next"), 1, {"next"}},
        {"over-cap length is a false start", header(0x7fffffff) + frame("after"), 0, {"after"}},
        {"cap plus one is a false start", header(64u * 1024 * 1024 + 1) + frame("after"), 5, {"after"}},
        {"inner start marker read as its own frame", frame(frame("inner")), 0, {frame("inner")}},
        {"frame larger than the initial area", frame(big) + frame("tail"), 7, {big, "tail"}},
        {"only a header", header(4) + "ab", 0, {}},
        {"no marker at all", std::string(1000, 'V'), 100, {}},
    };
    for (const FramingCase& c : cases) {
        EXPECT_EQ(feed(c.stream, c.chunk), c.expected) << c.name;
        // Each case runs with both intakes, so append and reserve/commit must deliver the same
        // payloads.
        EXPECT_EQ(feed(c.stream, c.chunk, Intake::in_place), c.expected) << c.name << ", received in place";
    }
}

TEST(framing, short_read_waits_for_more)
{
    std::string bytes = frame("payload");
    FrameAssembler assembler(32);
    const char* payload = nullptr;
    uint32_t length = 0;
    assembler.append(bytes.data(), 10);
    EXPECT_FALSE(assembler.next(&payload, &length));
    // The partial frame stays buffered, all 10 bytes, until the rest arrives.
    EXPECT_EQ(assembler.buffered(), 10u);
    assembler.append(bytes.data() + 10, bytes.size() - 10);
    ASSERT_TRUE(assembler.next(&payload, &length));
    EXPECT_EQ(std::string(payload, length), "payload");
    EXPECT_EQ(assembler.buffered(), 0u);
}

TEST(framing, split_marker_is_kept)
{
    // A marker cut after each possible byte still starts a frame.
    std::string bytes = "noise" + frame("kept");
    // Cut 5 falls just before the marker and cuts 6 to 11 inside the 7-byte VYSTART, so every
    // split point of the marker is tried.
    for (std::size_t cut = 5; cut < 12; ++cut) {
        FrameAssembler assembler(16);
        const char* payload = nullptr;
        uint32_t length = 0;
        assembler.append(bytes.data(), cut);
        EXPECT_FALSE(assembler.next(&payload, &length));
        assembler.append(bytes.data() + cut, bytes.size() - cut);
        ASSERT_TRUE(assembler.next(&payload, &length)) << cut;
        EXPECT_EQ(std::string(payload, length), "kept");
    }
}

TEST(framing, large_frame_grows_geometrically)
{
    std::string payload(4 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i) {
        // Multiplying by 7 gives varied bytes, so a misplaced chunk would fail the comparison.
        payload[i] = static_cast<char>(i * 7);
    }
    std::string bytes = frame(payload);
    FrameAssembler assembler;
    std::size_t growths = 0;
    std::size_t capacity = assembler.capacity();
    const char* out = nullptr;
    uint32_t length = 0;
    int delivered = 0;
    for (std::size_t pos = 0; pos < bytes.size(); pos += 65536) {
        assembler.append(bytes.data() + pos, std::min<std::size_t>(65536, bytes.size() - pos));
        if (assembler.capacity() != capacity) {
            ++growths;
            capacity = assembler.capacity();
        }
        while (assembler.next(&out, &length)) {
            ++delivered;
            EXPECT_EQ(std::string(out, length), payload);
        }
    }
    EXPECT_EQ(delivered, 1);
    // Feeding 4 MiB in 64 KiB appends may change capacity at most twice, so it cannot grow by
    // small steps.
    EXPECT_LE(growths, 2u);
}
