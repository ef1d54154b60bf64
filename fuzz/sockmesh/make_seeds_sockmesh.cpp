// Writes the seed corpora of the sockmesh fuzz targets with the library's
// own message writers.
#include "discovery_messages.h"
#include "frame_assembler.h"
#include "seed_writer.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace sockmesh::detail;

namespace {

// Each target's seeds go in a subfolder named after the target.
bool write_seed(const std::string& root, const std::string& target, const std::string& name,
                const std::vector<char>& bytes)
{
    return seeds::write_seed(root + "/" + target, name, bytes);
}

// Concatenates the parts in order.
std::vector<char> join(std::initializer_list<std::vector<char>> parts)
{
    std::vector<char> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Wraps the payload with the library's own frame writer.
std::vector<char> frame(const std::string& payload)
{
    return build_frame(payload.data(), payload.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds_sockmesh <folder>\n");
        return 2;
    }
    std::string root = argv[1];
    // The result is ignored, so an existing folder is fine.
    mkdir(root.c_str(), 0755);
    bool ok = true;

    // Frames: the first byte picks the read size, its top bit reads in place.
    const std::string frames = "fuzz_sockmesh_frames";
    // Replacing the last byte spoils the frame's ending, so the assembler must skip it and still
    // find the good frame after it.
    std::vector<char> damaged = frame("broken");
    damaged.back() = 'X';
    // The leading byte sets the read step to 1 + (byte & 0x7F) % 97, so 0 gives single-byte reads,
    // 5 gives 6, 3 gives 4 and 11 gives 12.
    ok &= write_seed(root, frames, "three", join({{0}, frame("a"), frame(""), frame("ccc")}));
    ok &= write_seed(root, frames, "byte_at_a_time", join({{0}, frame("slow")}));
    ok &= write_seed(root, frames, "garbage_then_frame", join({{5}, {'x', 'V', 'Y', 'S'}, frame("ok")}));
    ok &= write_seed(root, frames, "damaged_then_good", join({{3}, damaged, frame("good")}));
    // The payload is the first 21 bytes of a framed "inner", so it looks like framing inside a
    // frame.
    ok &= write_seed(root, frames, "nested", join({{11}, frame(std::string(frame("inner").data(), 21))}));
    // 96 gives the largest step, 97-byte reads, over a 3000-byte payload.
    ok &= write_seed(root, frames, "big", join({{96}, frame(std::string(3000, 'p'))}));
    // The top bit makes the target receive the reads in place in the room the assembler reserves.
    ok &= write_seed(root, frames, "big_in_place", join({{static_cast<char>(0x80 | 96)}, frame(std::string(3000, 'p'))}));
    ok &= write_seed(root, frames, "damaged_in_place", join({{static_cast<char>(0x80 | 3)}, damaged, frame("good")}));

    // Discovery answers, broadcast and multicast.
    const std::string replies = "fuzz_sockmesh_discovery_reply";
    NetworkBlock block{0xFFFFFF00u, 0xC0A80101u, 0x08080808u, 0x08080404u};
    ok &= write_seed(root, replies, "normal", build_discovery_response(0, "SN1;software ver:1.0;sys ver:2", block));
    ok &= write_seed(root, replies, "direct", build_discovery_response(1, "", block));
    // Drops the last 17 bytes and writes the low byte of the shortened size into byte 3, giving a
    // reply without its network block.
    std::vector<char> bare = build_discovery_response(0, "hello", block);
    bare.resize(bare.size() - 17);
    bare[3] = static_cast<char>(bare.size());
    ok &= write_seed(root, replies, "no_block", bare);
    MulticastResponse multicast;
    multicast.text = "camera";
    multicast.version = 1;
    multicast.ip = 0xC0A8010Au;
    multicast.block = block;
    ok &= write_seed(root, replies, "multicast", build_multicast_response(multicast));

    // Datagrams reaching the device side.
    const std::string device = "fuzz_sockmesh_set_address";
    SetAddress address;
    address.ip = 0xC0A80114u;
    address.netmask = 0xFFFFFF00u;
    // The same address in the plain and the multicast set-address form, with the flag set
    // differently.
    ok &= write_seed(root, device, "set_address", build_set_address(address, true));
    ok &= write_seed(root, device, "multicast_set_address", build_multicast_set_address(0xC0A8010Au, address, false));
    // Requests are only the identifier bytes, with nothing after them.
    ok &= write_seed(root, device, "request", std::vector<char>(kDiscoveryId, kDiscoveryId + kDiscoveryIdSize));
    ok &= write_seed(root, device, "direct_request",
                     std::vector<char>(kDirectLinkId, kDirectLinkId + kDirectLinkIdSize));
    return ok ? 0 : 1;
}
