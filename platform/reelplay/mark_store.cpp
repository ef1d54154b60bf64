/*
 * Reads, edits and serialises the marks of one recording. load prefers a mark file beside the
 * recording, but only if it matches the recording's frame count and byte size; otherwise it falls
 * back to the marks stored in the recording, read through sensekern. The mark file is
 * little-endian: an 8-byte magic, the frame count (u32), the recording size (u64), the mark count
 * (u32), then for each mark a u32 frame, a u16 length and the bytes, and finally a CRC-32 over
 * everything before it. Each edit builds a new map, writes it through vy::SaveFile when writes_ is
 * on, and only then replaces marks_, so a failed write leaves the marks unchanged. load must run
 * first, because it sets the path, frame count and size that the other members use.
 */
#include "mark_store.h"

#include "basekit.h"
#include "logline.h"
#include "sensekern.h"
#include "save_file.h"


#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <zlib.h>

namespace reelplay {
namespace detail {
namespace {

constexpr char kMagic[8] = {'P', 'V', 'M', 'A', 'R', 'K', 'S', '1'};
// The header is 24 bytes: magic 8, frame count 4, recording size 8, mark count 4. The 4-byte CRC
// follows the marks.
constexpr uint32_t kHeadSize = 8 + 4 + 8 + 4;

// Writes the low byte first.
void put_u16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    put_u16(out, static_cast<uint16_t>(v));
    put_u16(out, static_cast<uint16_t>(v >> 16));
}

uint32_t get_u32(const uint8_t* p)
{
    // p[3] is widened to uint32_t before the shift, because shifting a promoted int holding 0x80
    // or more left by 24 would overflow a signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t crc_of(const uint8_t* data, std::size_t size)
{
    // crc32(0, Z_NULL, 0) yields zlib's initial CRC value, which then runs over the data.
    return static_cast<uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

}  // namespace

bool MarkStore::load(void* reader, const std::string& path, uint32_t frame_count, uint64_t file_size)
{
    // These values are stored before anything is read, so read_file and later edits compare
    // against and write for this recording.
    path_ = path;
    frame_count_ = frame_count;
    file_size_ = file_size;
    Marks read;
    // read stays empty when read_file fails, because parse_mark_file assigns its output only on
    // success. A missing, damaged or mismatched file therefore falls through to the recording's
    // own marks.
    if (::access(file_of(path).c_str(), F_OK) == 0 && read_file(&read)) {
        marks_ = std::move(read);
        return true;
    }
    uint32_t count = 0;
    // Failing to get the count fails load, and Player::load then refuses the whole recording.
    if (!sensekern_record_get_mark_count(reader, &count)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t frame = 0;
        uint32_t length = 0;
        // The first call, with a null buffer, asks only for the length. A mark whose frame or
        // length cannot be read is skipped, not treated as fatal.
        if (!sensekern_record_get_mark_frame(reader, i, &frame) ||
            !sensekern_record_get_frame_mark(reader, frame, nullptr, &length)) {
            continue;
        }
        std::vector<uint8_t> text(length);
        // A zero length skips the second read and keeps an empty mark.
        if (length != 0 && !sensekern_record_get_frame_mark(reader, frame, text.data(), &length)) {
            continue;
        }
        // A second mark for the same frame overwrites the first.
        read[frame] = std::move(text);
    }
    marks_ = std::move(read);
    return true;
}

// Example of the cap: with 10 frames it is 24 + 10 × 65541 + 4 = 655438 bytes, or
// SENSEKERN_MAX_ATTACHED_BYTES if that is smaller. A file above the cap is never read.
bool MarkStore::read_file(Marks* out) const
{
    // A mark is at most 6 + 65535 bytes, and there is at most one a frame;
    // the whole file is capped like the data attached to a picture.
    const uint64_t cap = std::min<uint64_t>(kHeadSize + uint64_t{frame_count_} * (6 + 65535) + 4,
                                            SENSEKERN_MAX_ATTACHED_BYTES);
    const std::string path = file_of(path_);
    int fd = -1;
    uint64_t size = 0;
    // A named pipe or device in the mark file's place is refused, not waited on.
    if (vy_open_input_file(path.c_str(), &fd, &size) != VY_OK) {
        return false;
    }
    std::vector<uint8_t> bytes;
    bool ok = size <= cap;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            // The loop reads until every byte has arrived. EINTR retries, while 0 (the file
            // shrank) or any other error ends the loop with failure.
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            ok = n > 0;
            done += ok ? static_cast<std::size_t>(n) : 0;
        }
    }
    ::close(fd);
    if (!ok || !parse_mark_file(bytes.data(), bytes.size(), frame_count_, file_size_, out)) {
        logline_print(LOGLINE_ERROR, "reelplay", __FILE__, __LINE__, "MarkStore::read_file",
                      "%s is damaged or belongs to another recording: the recording's own marks are used",
                      path.c_str());
        return false;
    }
    return true;
}

bool parse_mark_file(const uint8_t* data, uint64_t size, uint32_t frame_count, uint64_t file_size, Marks* out)
{
    // The size is checked before the magic and the CRC, so neither read can go past the data. The
    // CRC covers every byte except the last 4, where it is stored.
    if (data == nullptr || size < kHeadSize + 4 || std::memcmp(data, kMagic, 8) != 0 ||
        crc_of(data, static_cast<std::size_t>(size - 4)) != get_u32(data + size - 4)) {
        return false;
    }
    uint64_t recorded_size = 0;
    std::memcpy(&recorded_size, data + 12, 8);
    // The file belongs to this recording only if both the frame count and the recording's byte
    // size match. If either has changed, the file is discarded.
    if (get_u32(data + 8) != frame_count || recorded_size != file_size) {
        return false;
    }
    const uint32_t count = get_u32(data + 20);
    uint64_t at = kHeadSize;
    const uint64_t end = size - 4;
    Marks read;
    for (uint32_t i = 0; i < count; ++i) {
        // at never passes end, so end - at cannot wrap, and the check needs no addition that could
        // overflow.
        if (end - at < 6) {
            return false;
        }
        const uint32_t frame = get_u32(data + at);
        const uint16_t length = static_cast<uint16_t>(data[at + 4] | data[at + 5] << 8);
        at += 6;
        // Refuses a frame out of range, a length running past the CRC, and a second mark for the
        // same frame.
        if (frame >= frame_count || end - at < length || read.count(frame) != 0) {
            return false;
        }
        read[frame].assign(data + at, data + at + length);
        at += length;
    }
    // Bytes left between the last mark and the CRC refuse the file. Example: one 3-byte mark gives
    // 24 + 6 + 3 + 4 = 37 bytes, so end = 33 and at reaches 33.
    if (at != end) {
        return false;
    }
    *out = std::move(read);
    return true;
}

std::vector<uint8_t> build_mark_file(const Marks& marks, uint32_t frame_count, uint64_t file_size)
{
    std::vector<uint8_t> out(kMagic, kMagic + 8);
    put_u32(out, frame_count);
    // The size is written as its low u32 then its high u32, which is a little-endian u64.
    put_u32(out, static_cast<uint32_t>(file_size));
    put_u32(out, static_cast<uint32_t>(file_size >> 32));
    put_u32(out, static_cast<uint32_t>(marks.size()));
    for (const auto& mark : marks) {
        put_u32(out, mark.first);
        put_u16(out, static_cast<uint16_t>(mark.second.size()));
        out.insert(out.end(), mark.second.begin(), mark.second.end());
    }
    // The CRC covers everything written so far and goes last, which matches parse_mark_file's
    // check over size - 4 bytes.
    put_u32(out, crc_of(out.data(), out.size()));
    return out;
}

bool MarkStore::write_file(const std::string& file, const std::vector<uint8_t>& bytes)
{
    vy::SaveFile out(QString::fromStdString(file));
    // Fails on an open error, a short write or a failed commit. Each case is logged.
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !vy::commit_save_file(out)) {
        logline_print(LOGLINE_ERROR, "reelplay", __FILE__, __LINE__, "MarkStore::write_file", "writing %s failed",
                      file.c_str());
        return false;
    }
    return true;
}

bool MarkStore::store(const Marks& next)
{
    // The file is written before marks_ is replaced, so a failed write keeps the old marks. With
    // writes_ off, only memory changes.
    if (writes_ && !write_file(file_of(path_), build_mark_file(next, frame_count_, file_size_))) {
        return false;
    }
    marks_ = next;
    return true;
}

bool MarkStore::add(uint32_t frame, const uint8_t* text, uint16_t length)
{
    // frame must be below frame_count_, which is 0 until load has set it, so before that every add
    // fails. Null text is accepted only with length 0.
    if (frame >= frame_count_ || marks_.count(frame) != 0 || (text == nullptr && length != 0)) {
        return false;
    }
    Marks next = marks_;
    // With null text and length 0, the range is empty and the mark is stored as empty text.
    next[frame].assign(text, text + length);
    return store(next);
}

bool MarkStore::update(uint32_t frame, const uint8_t* text, uint16_t length)
{
    // Works only on a frame that already has a mark.
    if (marks_.count(frame) == 0 || (text == nullptr && length != 0)) {
        return false;
    }
    Marks next = marks_;
    next[frame].assign(text, text + length);
    return store(next);
}

// Removing a frame without a mark fails and writes nothing.
bool MarkStore::remove(uint32_t frame)
{
    if (marks_.count(frame) == 0) {
        return false;
    }
    Marks next = marks_;
    next.erase(frame);
    return store(next);
}

}  // namespace detail
}  // namespace reelplay
