// Files, planes and parameter blocks shared by the picture, national-grid
// and recording formats.
#include "frame.h"

#include "basekit.h"


#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sensekern {
namespace detail {

// Reads exactly `size` bytes from `offset` with pread, so the descriptor's own file position never
// moves. A short read carries on where it stopped, and a call interrupted by a signal (EINTR) is
// retried. An error, or end of file before `size` bytes, returns false with `out` partly filled. A
// `size` of zero returns true at once.
bool read_all_at(int fd, uint64_t offset, uint8_t* out, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        // The next unread byte is at offset + done: with offset 100 and 40 bytes already read,
        // this asks from 140 for the remaining size - 40.
        ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means end of file came early, and without this check the loop would spin forever.
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Returns an open descriptor and fills *size, or returns -1 after logging under `function`; the
// caller closes the descriptor, as read_file does.
int open_input(const std::string& path, uint64_t* size, const char* function)
{
    int fd = -1;
    if (vy_open_input_file(path.c_str(), &fd, size) != VY_OK) {
        SK_LOG(function, "%s is not a readable file: %s", path.c_str(), vy_strerror(errno));
        return -1;
    }
    return fd;
}

// Fills *out with the whole file only if it is at most `cap` bytes. On any failure *out keeps its
// old contents, and the descriptor is closed on every path after it opens.
bool read_file(const std::string& path, uint64_t cap, std::vector<uint8_t>* out, const char* function)
{
    uint64_t size = 0;
    int fd = open_input(path, &size, function);
    if (fd < 0) {
        return false;
    }
    // Checked before allocating, so an oversized file never gets a buffer, and the size_t cast
    // below stays within `cap`.
    if (size > cap) {
        SK_LOG(function, "%s is larger than %llu bytes", path.c_str(), static_cast<unsigned long long>(cap));
        ::close(fd);
        return false;
    }
    std::vector<uint8_t> data(static_cast<std::size_t>(size));
    bool complete = read_all_at(fd, 0, data.data(), data.size());
    ::close(fd);
    if (!complete) {
        SK_LOG(function, "read %s failed", path.c_str());
        return false;
    }
    // Swapping only after a complete read leaves *out untouched on failure.
    out->swap(data);
    return true;
}

namespace {

// Works like read_all_at, but through write at the descriptor's current position, retrying EINTR
// and failing on an error or a zero-byte write.
bool write_all(int fd, const std::vector<uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Returns a descriptor to a new temporary file beside the resolved save target and fills *target
// and *temp. It returns -1 after logging, with both outputs untouched.
int create_temp_beside(const std::string& path, std::string* target, std::string* temp, const char* function)
{
    // A link is kept: what is written replaces the file it points to, so the
    // temporary file goes into that file's folder.
    // A read-only file is the user's to keep.
    std::vector<char> resolved(path.size() + 4096);
    if (vy_save_target(path.c_str(), resolved.data(), resolved.size()) != VY_OK) {
        SK_LOG(function, "%s can not be replaced: %s", path.c_str(), vy_strerror(errno));
        return -1;
    }
    const std::string real(resolved.data());
    // Leftovers of interrupted saves (recordings killed midway among them)
    // go once they are old; the temporary name is one they know.
    vy_sweep_stale_temp_files(real.c_str(), nullptr);
    // mkstemp rewrites this buffer in place into the name it created, which is why *temp is read
    // from the buffer afterwards.
    std::vector<char> buffer(real.size() + VY_TEMP_PATTERN_EXTRA);
    if (vy_temp_file_pattern(real.c_str(), buffer.data(), buffer.size()) != VY_OK) {
        SK_LOG(function, "no temporary name for %s", real.c_str());
        return -1;
    }
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        SK_LOG(function, "can not create a temporary file beside %s: %s", real.c_str(), std::strerror(errno));
        return -1;
    }
    // Keep the permissions of the file being replaced.
    struct stat st;
    // st_mode & 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type. A target that does not exist yet gets 0644.
    if (::stat(real.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        ::fchmod(fd, 0644);
    }
    *target = real;
    *temp = buffer.data();
    return fd;
}

// Writes head then tail to a temporary file, syncs it and renames it over the target, so readers
// see either the old file or the whole new one. On any failure the temporary file is removed and
// false returned.
bool write_file_atomic(const std::string& path, const std::vector<uint8_t>& head,
                       const std::vector<uint8_t>& tail, const char* function)
{
    std::string target;
    std::string temp;
    int fd = create_temp_beside(path, &target, &temp, function);
    if (fd < 0) {
        return false;
    }
    bool ok = write_all(fd, head) && write_all(fd, tail) && ::fsync(fd) == 0;
    // close runs even after a failed write, and its own result also decides `ok`.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        SK_LOG(function, "write %s failed: %s", target.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Treats each wchar_t as one code point. Values above 0x10FFFF and lone surrogates become U+FFFD,
// so a 16-bit surrogate pair turns into two of them. Example: é (0xE9) gives 0xC0|3 = 0xC3, then
// 0x80|0x29 = 0xA9.
std::string utf8_of_wide(const wchar_t* text)
{
    std::string out;
    for (; *text != L'\0'; ++text) {
        uint32_t c = static_cast<uint32_t>(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Layout: a type byte (1 compressed, 0 raw), a u32 byte count, then the bytes. The raw form, 2
// bytes per pixel, is written when compression fails.
void write_plane(std::vector<uint8_t>* out, const PlaneRef& plane)
{
    ByteWriter w(out);
    uint32_t bound = vy_high_low_bound(static_cast<int>(plane.size()));
    std::vector<uint8_t> packed(bound);
    uint32_t length = bound;
    if (vy_high_low_compress(plane.data(), static_cast<int>(plane.size()), packed.data(), &length) == VY_OK) {
        w.u8(1);
        w.u32(length);
        w.raw(packed.data(), length);
        return;
    }
    w.u8(0);
    w.u32(static_cast<uint32_t>(plane.size() * 2));
    w.raw(plane.data(), plane.size() * 2);
}

// Reads write_plane's layout for `pixels` values and replaces *plane only on success.
bool read_plane(ByteReader& in, uint32_t pixels, Plane* plane)
{
    uint8_t type = in.u8();
    uint32_t length = in.u32();
    if (!in.ok() || type > 1) {
        return false;
    }
    uint64_t n = pixels;
    // The codec's output is at most 2N bytes and at least N.
    bool length_ok = type == 0 ? length == 2 * n : (length >= n && length < 2 * n);
    const uint8_t* data = length_ok ? in.span(length) : nullptr;
    if (data == nullptr) {
        return false;
    }
    // Written whole below before anyone reads it.
    Plane out(pixels);
    if (type == 0) {
        std::memcpy(out.data(), data, length);
    } else if (vy_high_low_uncompress(length, data, out.data(), static_cast<int>(pixels)) != VY_OK) {
        return false;
    }
    plane->swap(out);
    return true;
}

// Six floats, then the unit byte, in the exact order read_params reads them back.
void write_params(ByteWriter& w, const Params& p)
{
    w.f32(p.emissivity);
    w.f32(p.distance);
    w.f32(p.ambient);
    w.f32(p.humidity);
    w.f32(p.modify);
    w.f32(p.reference);
    w.u8(static_cast<uint8_t>(p.unit));
}

// Reads into a local copy, so *p changes only if the unit is 0 or 1 and every float is finite.
bool read_params(ByteReader& in, Params* p)
{
    Params r;
    r.emissivity = in.f32();
    r.distance = in.f32();
    r.ambient = in.f32();
    r.humidity = in.f32();
    r.modify = in.f32();
    r.reference = in.f32();
    r.unit = in.u8();
    if (!in.ok() || r.unit > 1) {
        return false;
    }
    for (float v : {r.emissivity, r.distance, r.ambient, r.humidity, r.modify, r.reference}) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    *p = r;
    return true;
}

}  // namespace detail
}  // namespace sensekern
