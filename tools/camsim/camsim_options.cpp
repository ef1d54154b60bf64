/*
 * Parses and checks the simulator's command-line options and derives a default serial number from
 * an address. parse_options works on a copy of the caller's options and applies each argument
 * through one of two tables: options that take a value, checked by their lambdas, and bare flags.
 * The copy is written back only when every argument passes, so a failure leaves *options as it
 * was. The small helpers check integers in a range, loopback addresses and three-part version
 * strings, and is_cooled_hardware reads the leading major number of a hardware text.
 */
#include "camsim_options.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

namespace camsim {

namespace {

// Base-10 strtol; fails on empty text, on any trailing character (*end must be the terminator) and
// outside [low, high], and writes *out only on success. For a port, "12x" stops at 'x' and fails,
// and "70000" fails as above 65535.
bool to_int(const std::string& text, int low, int high, int* out)
{
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < low || value > high) {
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

// "auto" or a loopback address: the simulator never listens on a card.
bool is_listen_address(const std::string& text)
{
    in_addr address;
    if (text == "auto") {
        return true;
    }
    return inet_pton(AF_INET, text.c_str(), &address) == 1 && text.rfind("127.", 0) == 0;
}

bool is_version(const std::string& text)
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    char tail = 0;
    // The trailing %c makes any character after the third number count as a fourth field. "1.1.39"
    // gives 3 and passes, "1.1.39a" or "1.1.39 " gives 4 and "1.1" gives 2, and both of those
    // fail; texts of 16 characters or more are refused first.
    return text.size() < 16 && std::sscanf(text.c_str(), "%d.%d.%d%c", &major, &minor, &patch, &tail) == 3;
}

}  // namespace

std::string serial_for_address(const std::string& address)
{
    in_addr parsed{};
    const uint32_t number = inet_pton(AF_INET, address.c_str(), &parsed) == 1 ? ntohl(parsed.s_addr) : 0;
    char text[16];
    std::snprintf(text, sizeof(text), "CS%08X", static_cast<unsigned>(number));
    return text;
}

bool is_cooled_hardware(const std::string& hardware)
{
    int major = 0;
    // Only the leading integer counts: "3.0.1" and "3" are cooled, "30" and "2.0.1" are not, and
    // text without a leading number is not.
    return std::sscanf(hardware.c_str(), "%d", &major) == 1 && major == 3;
}

const char* usage_text()
{
    return "usage: camsim [options]\n"
           "A simulated thermal network camera on a loopback address. It answers the\n"
           "command link, streams video and temperature frames on the data link, serves\n"
           "a visible-light link and downloads of its recordings, until SIGINT or SIGTERM.\n"
           "Its recordings are rec_0001.ps (200,000 bytes), rec_0002.ps (65,536) and\n"
           "rec_0003.ps (17); its visible-camera address is its own address.\n"
           "Five times a second the camera sends its sensor data on the data link: the\n"
           "movement and motherboard temperatures, which rise slowly while it runs, the\n"
           "detector-ready value (0 while a cooled detector cools, else 1), the detector\n"
           "temperature and four further readings.\n"
           "\n"
           "  --address A          127.x.y.z address to listen on (default 127.0.0.1);\n"
           "                       \"auto\" picks a free one. The address is printed on start.\n"
           "  --command-port P     command link port (default 63201)\n"
           "  --data-port P        data link port (default 63202)\n"
           "  --visible-port P     visible-light link port (default 63207)\n"
           "  --download-port P    record download port (default 63215)\n"
           "  --fps F              frames per second, 0.1 to 200 (default 25)\n"
           "  --source S           where frames come from: \"camlink\" (default), the capture\n"
           "                       library's loop over its simulated detector, at the\n"
           "                       detector's size (640 x 480 unless a simulated-resolution\n"
           "                       file in the working folder says otherwise); \"pattern\",\n"
           "                       a moving test pattern of --width x --height\n"
           "  --width W, --height H  pattern size, 16 to 1280 by 16 to 1024 (default 640 x 512)\n"
           "  --firmware X.Y.Z     firmware version reported (default 1.1.39); unless\n"
           "                       X >= 1, Y >= 1 and Z >= 39 (each by itself: 2.0.50\n"
           "                       is not) temperature frames are little-endian\n"
           "  --hardware TEXT      hardware version reported (default 2.0.1); major 3 is a\n"
           "                       camera with a cooled detector\n"
           "  --cooldown S         seconds a cooled detector needs after the start before it\n"
           "                       reports ready, 0 to 3600 (default 10)\n"
           "  --calibration PATH   calibration data for the temperatures and for the lenses\n"
           "                       and measuring ranges offered (default ad_temp beside\n"
           "                       the program)\n"
           "  --frames N           stop streaming after N frames\n"
           "  --serial TEXT        serial number reported, empty too (default \"CS\" and the\n"
           "                       address in hexadecimal)\n"
           "  --no-cut-file        the visible link has no calibration file\n"
           "  --discovery          answer discovery on the camera's own address (UDP 63203);\n"
           "                       Pyravue asks it there when PYRAVUE_DISCOVERY_ADDRESSES\n"
           "                       names that address\n"
           "\n"
           "Misbehaviour on purpose:\n"
           "  --drop-after-frames N  close every link after N frames\n"
           "  --answer-delay MS    answer each request MS milliseconds late\n"
           "  --truncate WHAT      send packets claiming more bytes than they carry:\n"
           "                       \"answers\", \"frames\" or \"all\"\n"
           "  --stall-download     send the first chunk of a download, then nothing\n"
           "  --help               this text\n";
}

bool parse_options(int argc, const char* const* argv, CamsimOptions* options, bool* help, std::string* error)
{
    *help = false;
    // The lambdas below assign into this copy even for values they then reject; that is harmless
    // because o reaches *options only after the whole loop succeeds.
    CamsimOptions o = *options;
    std::map<std::string, std::function<bool(const std::string&)>> valued = {
        {"--address", [&](const std::string& v) { o.address = v; return is_listen_address(v); }},
        {"--command-port", [&](const std::string& v) { return to_int(v, 1, 65535, &o.command_port); }},
        {"--data-port", [&](const std::string& v) { return to_int(v, 1, 65535, &o.data_port); }},
        {"--visible-port", [&](const std::string& v) { return to_int(v, 1, 65535, &o.visible_port); }},
        {"--download-port", [&](const std::string& v) { return to_int(v, 1, 65535, &o.download_port); }},
        {"--fps",
         [&](const std::string& v) {
             char* end = nullptr;
             o.fps = std::strtod(v.c_str(), &end);
             return !v.empty() && *end == '\0' && o.fps >= 0.1 && o.fps <= 200.0;
         }},
        {"--source", [&](const std::string& v) { o.source = v; return v == "camlink" || v == "pattern"; }},
        {"--width", [&](const std::string& v) { return to_int(v, 16, 1280, &o.width); }},
        {"--height", [&](const std::string& v) { return to_int(v, 16, 1024, &o.height); }},
        {"--firmware", [&](const std::string& v) { o.firmware = v; return is_version(v); }},
        {"--hardware", [&](const std::string& v) { o.hardware = v; return !v.empty() && v.size() <= 16; }},
        {"--cooldown",
         [&](const std::string& v) {
             char* end = nullptr;
             const double seconds = std::strtod(v.c_str(), &end);
             // Rounds to whole milliseconds: "2.5" gives 2500.5 and 2500 ms, "0.0004" gives 0.9
             // and 0 ms. The conversion happens before the range check, and the result is used
             // only if the check passes.
             o.cooldown_ms = static_cast<int>(seconds * 1000.0 + 0.5);
             return !v.empty() && *end == '\0' && seconds >= 0.0 && seconds <= 3600.0;
         }},
        {"--calibration", [&](const std::string& v) { o.calibration = v; return !v.empty(); }},
        {"--frames", [&](const std::string& v) { return to_int(v, 1, 1 << 30, &o.frame_limit); }},
        {"--drop-after-frames", [&](const std::string& v) { return to_int(v, 1, 1 << 30, &o.drop_after_frames); }},
        {"--serial",
         [&](const std::string& v) {
             // serial_set marks the serial as given even when it is empty, so "--serial=" reports
             // an empty serial instead of the address-derived one.
             o.serial = v;
             o.serial_set = true;
             return true;
         }},
        {"--answer-delay", [&](const std::string& v) { return to_int(v, 0, 600000, &o.answer_delay_ms); }},
        {"--truncate",
         [&](const std::string& v) {
             // "all" sets both flags; any other word than the three sets neither and is rejected.
             o.truncate_answers = v == "answers" || v == "all";
             o.truncate_frames = v == "frames" || v == "all";
             return o.truncate_answers || o.truncate_frames;
         }},
    };
    std::map<std::string, std::function<void()>> flags = {
        {"--no-cut-file", [&] { o.cut_file = false; }},
        {"--discovery", [&] { o.discovery = true; }},
        {"--stall-download", [&] { o.stall_download = true; }},
        {"--help", [&] { *help = true; }},
    };
    // Index 0 is parsed like every other entry, so the caller passes only the arguments after the
    // program name. When an option repeats, its last value wins, because each occurrence assigns
    // the copy again.
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inline_value = false;
        // Splits at the first '=', so "--serial=a=b" gives the value "a=b".
        std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
            inline_value = true;
        }
        auto flag = flags.find(arg);
        // A flag written with "=" is not taken as a flag and is then looked up among the valued
        // options, so "--help=1" ends as "unknown option --help".
        if (flag != flags.end() && !inline_value) {
            flag->second();
            continue;
        }
        auto option = valued.find(arg);
        if (option == valued.end()) {
            *error = "unknown option " + arg;
            return false;
        }
        if (!inline_value) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            // The next argument is taken as the value whatever it looks like, so "--fps --help"
            // checks "--help" as a frame rate and fails.
            value = argv[++i];
        }
        if (!option->second(value)) {
            *error = "bad value \"" + value + "\" for " + arg;
            return false;
        }
    }
    *options = o;
    return true;
}

}  // namespace camsim
