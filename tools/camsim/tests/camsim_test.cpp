// The simulator's options, and the program started as a process that a
// stream then talks to.
#include "camera_sim.h"
#include "camsim_options.h"

#include "streamnet.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using camsim::CamsimOptions;

namespace {

// Gives parse_options a list of arguments. When the caller passes no help pointer, a local flag is
// used instead, so parse_options always receives a valid pointer.
bool parse(std::vector<const char*> args, CamsimOptions* options, std::string* error, bool* help = nullptr)
{
    bool ignored = false;
    return camsim::parse_options(static_cast<int>(args.size()), args.data(), options, help ? help : &ignored, error);
}

}  // namespace

TEST(camsim_options, values_and_flags)
{
    CamsimOptions o;
    std::string error;
    // Values are given both as separate words and as --name=value. Options that are not named,
    // such as the data port, keep their defaults.
    ASSERT_TRUE(parse({"--address", "127.0.0.5", "--fps=12.5", "--width", "320", "--height", "240", "--firmware",
                       "1.1.38", "--command-port", "7001", "--frames", "9", "--answer-delay", "40", "--truncate",
                       "frames", "--stall-download", "--no-cut-file", "--drop-after-frames", "3", "--hardware",
                       "3.0.1", "--cooldown", "0.25"},
                      &o, &error))
        << error;
    EXPECT_EQ(o.address, "127.0.0.5");
    EXPECT_DOUBLE_EQ(o.fps, 12.5);
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 240);
    EXPECT_EQ(o.firmware, "1.1.38");
    EXPECT_EQ(o.command_port, 7001);
    EXPECT_EQ(o.data_port, 63202);
    EXPECT_EQ(o.frame_limit, 9);
    EXPECT_EQ(o.answer_delay_ms, 40);
    // "--truncate frames" sets only the frame flag, not the answer one.
    EXPECT_TRUE(o.truncate_frames);
    EXPECT_FALSE(o.truncate_answers);
    EXPECT_TRUE(o.stall_download);
    EXPECT_FALSE(o.cut_file);
    EXPECT_EQ(o.drop_after_frames, 3);
    EXPECT_EQ(o.hardware, "3.0.1");
    // --cooldown is given in seconds: 0.25 becomes 250 milliseconds.
    EXPECT_EQ(o.cooldown_ms, 250);
    EXPECT_TRUE(camsim::is_cooled_hardware(o.hardware));
    // The whole major number is compared: 13.0.1 and 2.3.0 are not cooled, while 3.0.1 is.
    EXPECT_FALSE(camsim::is_cooled_hardware("13.0.1"));
    EXPECT_FALSE(camsim::is_cooled_hardware("2.3.0"));
}

// Distinct, equal and empty serial numbers, as tests of the program need
// them, in the discovery answer and the device description alike.
TEST(camsim_sim, reports_the_serial_set_or_one_derived_from_its_address)
{
    // The four parts 127, 1, 2 and 3, each as two hexadecimal digits (7F 01 02 03), follow "CS".
    EXPECT_EQ(camsim::serial_for_address("127.1.2.3"), "CS7F010203");
    // Three cases: no --serial, so the serial is derived; a serial that is set; and one set to the
    // empty text, which must be reported as empty rather than derived.
    const std::vector<const char*> cases[] = {{}, {"--serial", "SN-1"}, {"--serial="}};
    for (const auto& args : cases) {
        CamsimOptions o;
        std::string error;
        ASSERT_TRUE(parse(args, &o, &error)) << error;
        // "auto" picks a free loopback address, so the expected derived serial is computed from
        // sim.address(), the address actually taken.
        o.address = "auto";
        o.source = "pattern";
        o.width = 32;
        o.height = 32;
        camsim::CameraSim sim;
        ASSERT_TRUE(sim.start(o, &error)) << error;
        const std::string expected = args.empty() ? camsim::serial_for_address(sim.address()) : o.serial;
        EXPECT_EQ(sim.serial(), expected);
        EXPECT_EQ(sim.model().serial, expected);
        // The discovery answer starts with the serial and a ';'. For the empty serial this checks
        // only that the first character is ';'.
        EXPECT_EQ(sim.discovery_text().substr(0, expected.size() + 1), expected + ";");
    }
}

// A request held by a long answer delay is taken up, and answered, as soon
// as the test lets it go, well within the stream's own wait.
TEST(camsim_sim, answers_held_requests_when_let_go)
{
    CamsimOptions o;
    o.address = "auto";
    o.source = "pattern";
    o.width = 32;
    o.height = 32;
    camsim::CameraSim sim;
    std::string error;
    ASSERT_TRUE(sim.start(o, &error)) << error;
    void* stream = nullptr;
    ASSERT_TRUE(vy_nvs_init(&stream, NVS_STREAM_IR));
    ASSERT_TRUE(vy_nvs_connect(stream, sim.address().c_str(), nullptr, nullptr));
    // The delay is set only after connecting. One hour is far longer than the test waits, so an
    // answer can come only from answer_held.
    sim.set_answer_delay(3600 * 1000);
    const camsim::CamsimStats before = sim.stats();
    bool recording = true;
    bool answered = false;
    // The request blocks in its own thread while the test watches the simulator's counters.
    std::thread asker([&] { answered = vy_nvs_get_machine_record_status(stream, &recording); });
    // A held request counts as received at once but is counted in requests only when answered,
    // which the next check relies on.
    const bool held = sim.wait_for([&](const camsim::CamsimStats& s) { return s.received > before.received; });
    EXPECT_TRUE(held);
    EXPECT_EQ(sim.stats().requests, before.requests);
    // Releases the held request, so the asker thread can finish and be joined.
    sim.answer_held();
    asker.join();
    EXPECT_TRUE(answered);
    // The simulator reports the machine as not recording.
    EXPECT_FALSE(recording);
    EXPECT_GT(sim.stats().requests, before.requests);
    EXPECT_TRUE(vy_nvs_uninit(&stream));
}

// The simulator listens on loopback only, never on a card's address.
TEST(camsim_options, an_address_of_this_machines_card_is_refused)
{
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    std::string card;
    // Takes the first IPv4 address outside 127.*; the loop stops as soon as one is found.
    for (const ifaddrs* a = list; a != nullptr && card.empty(); a = a->ifa_next) {
        if (a->ifa_addr != nullptr && a->ifa_addr->sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
            if (std::string(text).rfind("127.", 0) != 0) {
                card = text;
            }
        }
    }
    freeifaddrs(list);
    if (card.empty()) {
        GTEST_SKIP() << "no network card with an IPv4 address";
    }
    CamsimOptions o;
    std::string error;
    EXPECT_FALSE(parse({"--address", card.c_str(), "--discovery"}, &o, &error));
    // A refused address leaves the option at its default.
    EXPECT_EQ(o.address, "127.0.0.1");
}

TEST(camsim_options, bad_input_is_refused_and_leaves_the_options)
{
    // Each case must fail: a non-loopback or malformed address, a zero or non-numeric rate, a
    // width of 8, a two-part firmware version, an unknown truncate kind, a port above 65535, an
    // option missing its value, an unknown option, --help with a value, and a negative,
    // non-numeric or 3601 cooldown.
    const std::vector<std::vector<const char*>> bad = {
        {"--address", "198.51.100.77"}, {"--address", "127.0.0"}, {"--fps", "0"},      {"--fps", "fast"},
        {"--width", "8"},          {"--firmware", "1.1"},    {"--truncate", "x"}, {"--command-port", "70000"},
        {"--frames"},              {"--bogus"},              {"--help=yes"},      {"--cooldown", "-1"},
        {"--cooldown", "soon"},    {"--cooldown", "3601"},
    };
    for (const auto& args : bad) {
        CamsimOptions o;
        // 7 is a marker. The check after each failed parse shows the options were left as they
        // were.
        o.fps = 7;
        std::string error;
        EXPECT_FALSE(parse(args, &o, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
        EXPECT_DOUBLE_EQ(o.fps, 7) << args[0];
    }
    CamsimOptions o;
    std::string error;
    bool help = false;
    EXPECT_TRUE(parse({"--help"}, &o, &error, &help));
    EXPECT_TRUE(help);
}

TEST(camsim_options, help_describes_every_option)
{
    const std::string help = camsim::usage_text();
    for (const char* option : {"--address", "--command-port", "--data-port", "--visible-port", "--download-port",
                               "--fps", "--width", "--height", "--firmware", "--calibration", "--frames",
                               "--no-cut-file", "--discovery", "--drop-after-frames", "--answer-delay", "--truncate",
                               "--stall-download", "--hardware", "--cooldown", "--serial", "--help"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_NE(help.find("sensor data"), std::string::npos);
}

TEST(camsim_process, serves_a_stream_and_ends_on_sigterm)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's standard output goes into the pipe, so the parent can read the line the
        // program prints when it starts.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // The program is looked up in the current directory, so the test must run where camsim is.
        // If exec fails, the child exits with 127 and the parent reads an empty line.
        execl("./camsim", "camsim", "--address", "auto", "--frames", "5", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    // The first line names the address: "camsim: camera 127.a.b.c firmware ...".
    std::string line;
    char c;
    // Reads one byte at a time up to the first newline or end of file, so nothing past the first
    // line is taken from the pipe.
    while (read(out[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    close(out[0]);
    const std::string prefix = "camsim: camera ";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    // The address is the text between the prefix and the next space.
    std::string address = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());

    void* stream = nullptr;
    ASSERT_TRUE(vy_nvs_init(&stream, NVS_STREAM_IR));
    EXPECT_TRUE(vy_nvs_connect(stream, address.c_str(), nullptr, nullptr));
    uint16_t width = 0;
    uint16_t height = 0;
    EXPECT_TRUE(vy_nvs_get_resolution(stream, &width, &height));
    // The capture library's simulated detector.
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    bool recording = true;
    EXPECT_TRUE(vy_nvs_get_machine_record_status(stream, &recording));
    EXPECT_FALSE(recording);
    EXPECT_TRUE(vy_nvs_uninit(&stream));

    // SIGTERM must end the program normally with exit status 0, not kill it by the signal.
    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
