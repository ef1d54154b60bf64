// The log of a reconnect loop against a camera left off: the lines of the
// whole stack (wirereel, streamnet, sockmesh), counted in a log of this
// process's own, stay a handful however many attempts fail.
#include "wirereel.h"

#include "camera_sim.h"

#include "logline.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Opened before any library logs: the first init fixes the log's place, so
// no other test process writes into it.
struct OwnLog {
    vytest::TempDir dir{"pyravue-reconnect-log"};
    OwnLog() { logline_init(dir.path().c_str(), 1, 16); }
    ~OwnLog() { logline_uninit(); }
};
OwnLog own_log;

std::vector<std::string> log_lines()
{
    std::ifstream log(logline_current_file());
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    return lines;
}

int count_with(const std::vector<std::string>& lines, size_t from, const std::string& text)
{
    int count = 0;
    for (size_t i = from; i < lines.size(); ++i) {
        count += lines[i].find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

std::string joined(const std::vector<std::string>& lines, size_t from)
{
    std::string text;
    for (size_t i = from; i < lines.size(); ++i) {
        text += lines[i] + "\n";
    }
    return text;
}

}  // namespace

TEST(reconnect_log, a_camera_left_off_logs_its_failure_once_and_its_return)
{
    ASSERT_EQ(std::string(logline_current_file()), own_log.dir.file("pyravue.log"));
    // A free loopback address, its camera switched off.
    camsim::CamsimOptions options;
    options.address = "auto";
    options.source = "pattern";
    camsim::CameraSim camera;
    std::string error;
    ASSERT_TRUE(camera.start(options, &error)) << error;
    const std::string address = camera.address();
    camera.stop();

    void* stream = nullptr;
    ASSERT_TRUE(wirereel_init(&stream));
    const size_t start = log_lines().size();
    constexpr int kAttempts = 30;
    std::vector<size_t> after;  // lines after each attempt
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        EXPECT_FALSE(wirereel_connect(stream, address.c_str()));
        after.push_back(log_lines().size());
    }
    const std::vector<std::string> failed = log_lines();
    // The first attempt says what failed, at each layer, with the reason;
    // the 29 after it add nothing.
    EXPECT_GE(after[0] - start, 3u) << joined(failed, start);
    EXPECT_LE(after[0] - start, 6u) << joined(failed, start);
    EXPECT_EQ(after.back(), after[0]) << joined(failed, after[0]);
    EXPECT_EQ(count_with(failed, start, address + ":63201 failed: ECONNREFUSED"), 1) << joined(failed, start);
    EXPECT_EQ(count_with(failed, start, "connect to camera " + address + " failed: the camera does not answer"), 1)
        << joined(failed, start);

    // The camera returns: one connect, its return logged with the attempts
    // that went unlogged.
    options.address = address;
    ASSERT_TRUE(camera.start(options, &error)) << error;
    const size_t before_return = log_lines().size();
    EXPECT_TRUE(wirereel_connect(stream, address.c_str()));
    const std::vector<std::string> back = log_lines();
    EXPECT_EQ(count_with(back, before_return,
                         "camera " + address + " is back after " + std::to_string(kAttempts - 1) + " more"),
              1)
        << joined(back, before_return);
    EXPECT_EQ(count_with(back, before_return, "failed:"), 0) << joined(back, before_return);
    EXPECT_TRUE(wirereel_uninit(&stream));
    camera.stop();
}
