// The receive path without a camera: the newest-frame buffer grows up to its
// cap, and packets handed in directly reach their callbacks as the bytes say.
#include "net_video_stream.h"

#include "camera_packets.h"
#include "log_watch.h"
#include "stream_ir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace streamnet::detail;

namespace {

// Records the length of the last video frame and how many times the callback ran.
struct Seen {
    std::size_t length = 0;
    int calls = 0;
    static void on_frame(const void*, int32_t length, void* user)
    {
        auto* self = static_cast<Seen*>(user);
        self->length = static_cast<std::size_t>(length);
        ++self->calls;
    }
};

}  // namespace

TEST(frame_buffer, large_frames_grow_the_buffer_up_to_the_cap)
{
    NetVideoStreamIR stream;
    Seen seen;
    stream.frame_callback.set(Seen::on_frame, &seen);
    streamnet_test::LogWatch log;
    struct Case {
        std::size_t length;
        bool taken;
    };
    // Every length from 1 up to kFrameBufferCap is taken, including kFrameBufferInitial + 1, which
    // needs the buffer to grow. kFrameBufferCap + 1 is refused, and so is 0 with a null pointer.
    const Case cases[] = {
        {1, true}, {kFrameBufferInitial, true}, {kFrameBufferInitial + 1, true}, {kFrameBufferCap, true},
        {kFrameBufferCap + 1, false}, {0, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> frame(c.length, 0x5A);
        int calls = seen.calls;
        EXPECT_EQ(stream.on_recv_video_data(2, c.length > 0 ? frame.data() : nullptr, c.length), c.taken)
            << c.length;
        // A refused frame never reaches the callback.
        EXPECT_EQ(seen.calls, calls + (c.taken ? 1 : 0)) << c.length;
        if (c.taken) {
            EXPECT_EQ(seen.length, c.length);
        }
    }
    EXPECT_TRUE(log.saw("is above the 8388608-byte cap"));
    EXPECT_TRUE(log.saw("data's ptr is null, or data len is 0"));
}

namespace {

// Records each temperature callback's byte count and its first value, or -1000 when fewer than 4
// bytes came.
struct TemperatureFrames {
    std::vector<int32_t> byte_lengths;
    std::vector<float> first;
    static void on_frame(float* values, int32_t bytes, void* user)
    {
        auto* self = static_cast<TemperatureFrames*>(user);
        self->byte_lengths.push_back(bytes);
        self->first.push_back(bytes >= 4 ? values[0] : -1000.0f);
    }
};

// Wraps a payload as data package (161, 134) with response code 0.
std::vector<uint8_t> temperature_package(std::vector<uint8_t> payload)
{
    return build_packet(kDataPackage, 161, 134, 0, 0, payload.data(), payload.size());
}

void hand_in(NetVideoStreamIR& stream, const std::vector<uint8_t>& packet)
{
    stream.on_command_link_packet(packet.data(), packet.size());
}

// The camera's answer to the data request, which describes it.
void describe(NetVideoStreamIR& stream, const char* firmware)
{
    // Built from a model with only the firmware set, and delivered as the answer to (160, 129).
    // Until it arrives, temperature frames are held.
    camsim::DeviceModel model;
    model.firmware = firmware;
    const std::vector<uint8_t> description = camsim::device_description(model);
    hand_in(stream, build_packet(kResponse, 160, 129, 0, 0, description.data(), description.size()));
}

}  // namespace

TEST(receive_path, temperature_frames_report_the_bytes_of_floats_written)
{
    NetVideoStreamIR stream;
    TemperatureFrames frames;
    stream.temperature_callback.set(TemperatureFrames::on_frame, &frames);
    struct Case {
        std::vector<uint8_t> payload;
        int32_t bytes;
    };
    // An older camera's values are little-endian.
    describe(stream, "1.1.38");
    // The callback runs for every package, even an empty one. Each 2 payload bytes give one 4-byte
    // float and an odd trailing byte is dropped, so 0 and 1 bytes give 0, 2 give 4, and 7 give 3
    // values, which is 12 bytes.
    const Case cases[] = {
        {{}, 0},
        {{0xB8}, 0},
        {{0xB8, 0x0B}, 4},
        {{0xB8, 0x0B, 0, 0, 0, 0, 0x11}, 12},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> packet = temperature_package(c.payload);
        stream.on_command_link_packet(packet.data(), packet.size());
    }
    ASSERT_EQ(frames.byte_lengths.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(frames.byte_lengths[i], cases[i].bytes) << i;
    }
    // The single two-byte value, read little-endian, comes out as 0.0.
    EXPECT_FLOAT_EQ(frames.first[2], 0.0f);
}

// Frames come on the data link and the answers that tell their byte order
// on the command link: a frame read before them would be thousands of
// degrees off, so it waits for them (the newest few), then goes out first.
TEST(receive_path, temperature_frames_wait_for_their_byte_order)
{
    // The same value in the two byte orders, so both read as 0.0 once the order is known.
    const std::vector<uint8_t> little = temperature_package({0xB8, 0x0B});
    const std::vector<uint8_t> big = temperature_package({0x0B, 0xB8});
    // The answer to (169, 183) with payload 1 tells a newer camera's frames to be read big-endian.
    const std::vector<uint8_t> flag_set = build_packet(kResponse, 169, 183, 0, 0, "\x01", 1);
    struct Case {
        const char* firmware;
        bool flag_answered;
        const std::vector<uint8_t>* frame;
        std::size_t early;     // frames before the answers
        std::size_t at_once;   // delivered with the first frame after them
    };
    // Worked cases with H = kHeldTemperatureFrames. Take 1.1.39 after 2 early frames: those 2 are
    // held, plus 1 more after the description. The last frame then releases 3 + 1 = 4. After H + 2
    // early frames only the newest H are kept, and the frame after the description displaces one,
    // so H + 1 come out.
    const Case cases[] = {
        {"1.1.38", false, &little, 0, 1},
        {"1.1.38", false, &little, 3, 4},
        {"2.0.50", false, &little, 1, 2},
        {"1.1.39", true, &big, 2, 3},
        {"1.1.39", true, &big, kHeldTemperatureFrames + 2, kHeldTemperatureFrames + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.firmware) + " after " + std::to_string(c.early));
        NetVideoStreamIR stream;
        TemperatureFrames frames;
        stream.temperature_callback.set(TemperatureFrames::on_frame, &frames);
        for (std::size_t i = 0; i < c.early; ++i) {
            hand_in(stream, *c.frame);
        }
        describe(stream, c.firmware);
        if (c.flag_answered) {
            // A newer camera's frames still wait for its answer to the
            // byte-order query.
            hand_in(stream, *c.frame);
            // The description alone does not release a newer camera's held frames.
            EXPECT_TRUE(frames.first.empty());
            hand_in(stream, flag_set);
        } else {
            // An older camera's held frames are not released by the description itself, only with
            // the next frame.
            EXPECT_TRUE(frames.first.empty());
        }
        hand_in(stream, *c.frame);
        const std::size_t expected = c.at_once + (c.flag_answered && c.early < kHeldTemperatureFrames ? 1 : 0);
        ASSERT_EQ(frames.first.size(), expected);
        for (float first : frames.first) {
            // Every released frame, held ones included, was read in the byte order learned
            // afterwards.
            EXPECT_FLOAT_EQ(first, 0.0f);
        }
    }
}

TEST(receive_path, refused_packages_call_nothing)
{
    NetVideoStreamIR stream;
    TemperatureFrames frames;
    stream.temperature_callback.set(TemperatureFrames::on_frame, &frames);
    streamnet_test::LogWatch log;
    std::vector<uint8_t> good = temperature_package({0xB8, 0x0B});
    std::vector<std::vector<uint8_t>> bad;
    // One byte shorter than its header says.
    bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));         // shorter than its total
    bad.push_back(build_packet(kDataPackage, 161, 134, 1, 0, "ab", 2));       // failure code
    bad.push_back(build_packet(kDataPackage, 161, 128, 0, 0, "ab", 2));       // no such package
    bad.push_back(build_packet(kDataPackage, 162, 134, 0, 0, "ab", 2));       // other group
    std::vector<uint8_t> claims_more = good;
    // The byte at offset 22 is set to 9, a payload length larger than the package carries.
    claims_more[22] = 9;                                                     // payload beyond total
    bad.push_back(claims_more);
    for (const auto& packet : bad) {
        stream.on_command_link_packet(packet.data(), packet.size());
    }
    // None of the five packages reached the callback.
    EXPECT_TRUE(frames.byte_lengths.empty());
    EXPECT_TRUE(log.saw("total len = 30 is error"));
    EXPECT_TRUE(log.saw("uc_response_code = 1 is error"));
    EXPECT_TRUE(log.saw("on_data_package main_cmd = 161, vice cmd = 128 is error"));
    EXPECT_TRUE(log.saw("payload len = 9 is error"));
}

namespace {

struct SensorReadings {
    std::vector<NvsSensorData> seen;
    static void on_data(const NvsSensorData* data, void* user)
    {
        static_cast<SensorReadings*>(user)->seen.push_back(*data);
    }
};

// Sends the floats as their raw bytes, 4 per value, as data package (161, 129).
std::vector<uint8_t> sensor_package(const std::vector<float>& values, uint8_t code = 0)
{
    return build_packet(kDataPackage, 161, 129, code, 0, values.data(), static_cast<uint32_t>(values.size() * 4));
}

}  // namespace

// The camera's sensor package reaches its callback with the eight values as
// sent; a package of another size, a failure code or a value that is no
// number calls nothing.
TEST(receive_path, sensor_data_is_handed_on_only_when_whole_and_sound)
{
    NetVideoStreamIR stream;
    SensorReadings readings;
    stream.sensor_data_callback.set(SensorReadings::on_data, &readings);
    streamnet_test::LogWatch log;
    const std::vector<float> good = {31.4f, 36.5f, 1.0f, -196.0f, 28.0f, 0.0f, 0.0f, 2.5f};
    std::vector<float> nan = good;
    nan[0] = std::nanf("");
    std::vector<float> longer = good;
    longer.push_back(0.0f);
    // The rejected packages are seven values (28 bytes), nine values (36 bytes), failure code 1, a
    // NaN first value and an empty package.
    const std::vector<std::vector<uint8_t>> bad = {
        sensor_package(std::vector<float>(good.begin(), good.end() - 1)), sensor_package(longer),
        sensor_package(good, 1), sensor_package(nan), sensor_package({}),
    };
    for (const auto& packet : bad) {
        stream.on_command_link_packet(packet.data(), packet.size());
    }
    EXPECT_TRUE(readings.seen.empty());
    EXPECT_TRUE(log.saw("temperature sensor's data len = 28 is not 21"));
    EXPECT_TRUE(log.saw("temperature sensor's data len = 36 is not 21"));
    EXPECT_TRUE(log.saw("uc_response_code = 1 is error"));
    EXPECT_TRUE(log.saw("no number"));
    const std::vector<uint8_t> whole = sensor_package(good);
    stream.on_command_link_packet(whole.data(), whole.size());
    ASSERT_EQ(readings.seen.size(), 1u);
    // Each of the eight values must arrive exactly as sent.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(readings.seen[0].values[i], good[static_cast<std::size_t>(i)]) << i;
    }
}

namespace {

// A temperature callback that blocks until released, and marks when it
// returns.
struct BlockingCallback {
    // Guards entered and released. returned is atomic because the clearing thread reads it without
    // this mutex.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    std::atomic<bool> returned{false};

    // Marks entry and wakes the test, then blocks until released. The link thread therefore sits
    // inside the callback while the slot is cleared.
    static void on_frame(float*, int32_t, void* user)
    {
        auto* self = static_cast<BlockingCallback*>(user);
        std::unique_lock<std::mutex> lock(self->mutex);
        self->entered = true;
        self->changed.notify_all();
        self->changed.wait(lock, [self] { return self->released; });
        self->returned = true;
    }
    template <class Predicate>
    void wait(Predicate predicate)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, predicate);
    }
    // Takes a pointer to member, so one helper can raise either flag under the mutex and notify.
    void set(bool BlockingCallback::*flag)
    {
        std::lock_guard<std::mutex> lock(mutex);
        this->*flag = true;
        changed.notify_all();
    }
};

}  // namespace

TEST(callbacks, clearing_waits_for_a_running_callback_so_its_data_can_be_freed)
{
    // Repeated so that a clear that does not wait is caught even when the
    // clearing thread happens to run late.
    for (int round = 0; round < 10; ++round) {
        NetVideoStreamIR stream;
        describe(stream, "1.1.38");
        // The callback's data is owned here and freed by the clearing thread right after the clear
        // returns.
        auto user = std::make_unique<BlockingCallback>();
        BlockingCallback* callback = user.get();
        stream.temperature_callback.set(BlockingCallback::on_frame, callback);
        std::vector<uint8_t> packet = temperature_package({0xB8, 0x0B});
        std::thread link([&] { stream.on_command_link_packet(packet.data(), packet.size()); });
        // The callback must be running before the clear starts.
        callback->wait([&] { return callback->entered; });

        bool clearing = false;
        bool returned_before_clear_ended = false;
        std::mutex clearing_mutex;
        std::condition_variable clearing_changed;
        std::thread caller([&] {
            {
                std::lock_guard<std::mutex> lock(clearing_mutex);
                clearing = true;
            }
            clearing_changed.notify_all();
            // This call must not return while the callback is still running. Otherwise the reset
            // below would free data the callback is still using.
            stream.temperature_callback.set(nullptr, nullptr);
            returned_before_clear_ended = callback->returned.load();
            user.reset();  // the caller frees its data once the clear returned
        });
        {
            std::unique_lock<std::mutex> lock(clearing_mutex);
            clearing_changed.wait(lock, [&] { return clearing; });
        }
        // Released only after the caller has announced it is clearing. The caller may not yet be
        // inside the clear, which is why the test runs ten rounds.
        callback->set(&BlockingCallback::released);
        caller.join();
        link.join();
        // The callback must have finished before the clear returned.
        EXPECT_TRUE(returned_before_clear_ended) << round;
    }
}

TEST(callbacks, a_callback_may_clear_and_replace_its_own_slot)
{
    struct SelfClearing {
        NetVideoStreamIR* stream = nullptr;
        int calls = 0;
        static void on_frame(float*, int32_t, void* user)
        {
            auto* self = static_cast<SelfClearing*>(user);
            ++self->calls;
            // Clearing and re-setting its own slot from inside the call must neither block nor
            // lose the registration.
            self->stream->temperature_callback.set(nullptr, nullptr);
            self->stream->temperature_callback.set(on_frame, self);
        }
    };
    NetVideoStreamIR stream;
    describe(stream, "1.1.38");
    SelfClearing self{&stream};
    stream.temperature_callback.set(SelfClearing::on_frame, &self);
    std::vector<uint8_t> packet = temperature_package({0xB8, 0x0B});
    stream.on_command_link_packet(packet.data(), packet.size());
    stream.on_command_link_packet(packet.data(), packet.size());
    // The second packet still reaches the callback that was set again.
    EXPECT_EQ(self.calls, 2);
}
