/*
 * Writes AVI files of 00db chunks after a 2,048-byte header, with an idx1 index appended on close.
 * An AviOutput holds the open file, the video format, the write offset and the index entries.
 * avi_open_output_file writes a first header and avi_set_video sets the format. Each
 * avi_write_frame appends a chunk and rewrites the header so the file stays playable, and
 * avi_close_output_file writes the index and the final header, trims the file and frees the
 * record. Errors are kept in one process-wide atomic code that avi_error() reads.
 */
#include "sources/avi_writer.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

// Shared by every file of the process; each error overwrites the one before.
std::atomic<int> g_avi_error{AVI_ERR_NONE};

// Size of the header area; the first frame chunk starts here, right after the "movi" tag at offset
// 2044.
constexpr int kHeaderBytes = 2048;
constexpr uint32_t kIndexKeyFrame = 0x10;
constexpr uint32_t kHasIndex = 0x10;
constexpr uint32_t kMustUseIndex = 0x20;
constexpr uint32_t kTrustChunkType = 0x800;
// The index capacity grows by this many entries at a time, so reserve() runs once every 4096
// frames.
constexpr std::size_t kIndexGrowth = 4096;

// One idx1 entry; write_index writes its fields out one by one in little-endian order.
struct IndexEntry {
    char fourcc[4];
    uint32_t flags;
    uint32_t offset;
    uint32_t length;
};
static_assert(sizeof(IndexEntry) == 16, "an idx1 entry is 16 bytes");

void set_error(int code)
{
    g_avi_error.store(code);
}

// Lowest byte first whatever the host order: e.g. 0x12345678 becomes 78 56 34 12.
void put_u32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = uint8_t(value >> (8 * i));
    }
}

void put_u16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void put_fourcc(uint8_t* at, const char* text)
{
    std::memcpy(at, text, 4);
}

}  // namespace

// The state of one open file, held by the caller from open to close. position is the next write
// offset and, until close, the end of the movie data. video_frames counts the frames accepted, and
// index holds one entry for each of them.
struct AviOutput {
    QFile file;
    int width = 0;
    int height = 0;
    double fps = 0.0;
    char compressor[5] = {};
    int video_frames = 0;
    int64_t position = 0;
    std::vector<IndexEntry> index;
    int64_t last_frame_position = 0;
    int64_t last_frame_length = 0;
    bool must_use_index = false;
};

namespace {

// Writes the idx1 chunk at position and moves position past it; when a seek or write fails,
// position stays where it was.
bool write_index(AviOutput* avi)
{
    uint8_t head[8];
    put_fourcc(head, "idx1");
    // The size field counts only the entries, 16 bytes each, not the 8-byte chunk head.
    put_u32(head + 4, uint32_t(avi->index.size() * sizeof(IndexEntry)));
    std::vector<uint8_t> body(avi->index.size() * sizeof(IndexEntry));
    for (std::size_t i = 0; i < avi->index.size(); ++i) {
        uint8_t* at = body.data() + i * sizeof(IndexEntry);
        put_fourcc(at, avi->index[i].fourcc);
        put_u32(at + 4, avi->index[i].flags);
        put_u32(at + 8, avi->index[i].offset);
        put_u32(at + 12, avi->index[i].length);
    }
    const int64_t length = int64_t(body.size());
    if (!avi->file.seek(avi->position) || avi->file.write(reinterpret_cast<const char*>(head), 8) != 8 ||
        avi->file.write(reinterpret_cast<const char*>(body.data()), length) != length) {
        return false;
    }
    avi->position += 8 + length;
    return true;
}

// Builds the whole header in memory: the RIFF size taken from position, the main and stream
// headers, the format block, a JUNK filler, and the LIST movi head whose size runs to movie_end.
// has_index sets the index flags, which only the final header written on close carries.
QByteArray make_header(const AviOutput* avi, bool has_index, int64_t movie_end)
{
    // Filled in a buffer of known size, then handed over as a whole.
    std::array<uint8_t, kHeaderBytes> bytes{};
    uint8_t* h = bytes.data();
    // Rounded microseconds per frame: e.g. 25 fps gives 40000, and a rate below 0.001 gives 0.
    const uint32_t usec_per_frame = avi->fps < 0.001 ? 0 : uint32_t(int(1000000.0 / avi->fps + 0.5));
    uint32_t flags = kTrustChunkType;
    if (has_index) {
        flags |= kHasIndex | (avi->must_use_index ? kMustUseIndex : 0);
    }
    uint32_t fourcc = 0;
    std::memcpy(&fourcc, avi->compressor, 4);
    put_fourcc(h + 0, "RIFF");
    // The RIFF size leaves out its own 8-byte head, hence position - 8.
    put_u32(h + 4, uint32_t(avi->position - 8));
    put_fourcc(h + 8, "AVI ");
    put_fourcc(h + 12, "LIST");
    put_u32(h + 16, 192);
    put_fourcc(h + 20, "hdrl");
    put_fourcc(h + 24, "avih");
    put_u32(h + 28, 56);
    put_u32(h + 32, usec_per_frame);
    put_u32(h + 36, 30720000);
    put_u32(h + 44, flags);
    put_u32(h + 48, uint32_t(avi->video_frames));
    put_u32(h + 56, 1);
    put_u32(h + 60, 1228800);
    put_u32(h + 64, uint32_t(avi->width));
    put_u32(h + 68, uint32_t(avi->height));
    put_fourcc(h + 88, "LIST");
    put_u32(h + 92, 116);
    put_fourcc(h + 96, "strl");
    put_fourcc(h + 100, "strh");
    put_u32(h + 104, 56);
    put_fourcc(h + 108, "vids");
    put_u32(h + 112, fourcc);
    // A measured rate is rarely whole: it is kept to a thousandth of a frame.
    const bool whole_rate = avi->fps == std::floor(avi->fps);
    // The rate is stored as rate/scale: e.g. 25 fps gives scale 1 and rate 25, while 9.5 fps gives
    // scale 1000 and rate 9500.
    put_u32(h + 128, whole_rate ? 1 : 1000);
    put_u32(h + 132, whole_rate ? uint32_t(int(avi->fps)) : uint32_t(std::lround(avi->fps * 1000.0)));
    put_u32(h + 140, uint32_t(avi->video_frames));
    put_u32(h + 144, 1228800);
    put_u16(h + 160, uint16_t(avi->width));
    put_u16(h + 162, uint16_t(avi->height));
    put_fourcc(h + 164, "strf");
    put_u32(h + 168, 40);
    put_u32(h + 172, 40);
    put_u32(h + 176, uint32_t(avi->width));
    put_u32(h + 180, uint32_t(avi->height));
    put_u16(h + 184, 1);
    put_u16(h + 186, 32);
    put_u32(h + 188, fourcc);
    // Image size at 4 bytes per pixel; llabs keeps it positive when a negative height is set.
    put_u32(h + 192, uint32_t(std::llabs(int64_t(avi->width) * avi->height * 4)));
    put_fourcc(h + 212, "JUNK");
    // The JUNK chunk fills the space from 220 up to the LIST at 2036: 2048 - 212 - 8 - 12 = 1816
    // bytes.
    put_u32(h + 216, kHeaderBytes - 212 - 8 - 12);
    put_fourcc(h + 2036, "LIST");
    // The LIST size counts from the "movi" tag at 2044 to movie_end; e.g. with no frames, position
    // 2048 gives 4.
    put_u32(h + 2040, uint32_t(movie_end - 2044));
    put_fourcc(h + 2044, "movi");
    return QByteArray(reinterpret_cast<const char*>(h), kHeaderBytes);
}

// Writes the header as it stands now and returns to the write offset. Kept
// current after every frame, without index: a recording cut off by a crash
// plays up to its last whole frame.
bool refresh_header(AviOutput* avi)
{
    const QByteArray header = make_header(avi, false, avi->position);
    // Any failing step ends the chain, and the whole call reports false.
    return avi->file.seek(0) && avi->file.write(header) == header.size() && avi->file.seek(avi->position);
}

}  // namespace

int avi_error()
{
    return g_avi_error.load();
}

AviOutput* avi_open_output_file(const QString& path)
{
    // nothrow, so a failed allocation sets an error code instead of throwing.
    auto* avi = new (std::nothrow) AviOutput;
    if (avi == nullptr) {
        set_error(AVI_ERR_NO_MEM);
        return nullptr;
    }
    avi->file.setFileName(path);
    // Not truncated here: closing cuts the file to its length.
    if (!avi->file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        qCWarning(lc_source) << "AVI open failed:" << path << avi->file.errorString();
        set_error(AVI_ERR_OPEN);
        delete avi;
        return nullptr;
    }
    // The first frame goes right after the header area.
    avi->position = kHeaderBytes;
    if (!refresh_header(avi)) {
        qCWarning(lc_source) << "AVI header not written:" << path;
        set_error(AVI_ERR_WRITE);
        delete avi;
        return nullptr;
    }
    return avi;
}

void avi_set_video(AviOutput* avi, int width, int height, double fps, const char* compressor)
{
    if (avi == nullptr) {
        return;
    }
    avi->width = width;
    avi->height = height;
    avi->fps = fps;
    std::memset(avi->compressor, 0, sizeof(avi->compressor));
    if (compressor != nullptr) {
        // strncpy copies at most 4 characters; the fifth byte stays zero from the memset above.
        std::strncpy(avi->compressor, compressor, 4);
    }
    // A failure is only recorded: the new format stays set in memory and is written again with the
    // next frame's header.
    if (!refresh_header(avi)) {
        qCWarning(lc_source) << "AVI header not written:" << avi->file.fileName();
        set_error(AVI_ERR_WRITE);
    }
}

int avi_write_frame(AviOutput* avi, const void* data, int64_t bytes)
{
    // A null data pointer is accepted only for an empty frame.
    if (avi == nullptr || bytes < 0 || (bytes > 0 && data == nullptr)) {
        set_error(AVI_ERR_WRITE);
        return -1;
    }
    // The limit counts this chunk and two more index entries, in 64 bits.
    const int64_t index_bytes = (int64_t(avi->index.size()) + 2) * int64_t(sizeof(IndexEntry));
    // E.g. with position 1,999,990,000, an empty index (32 bytes for two entries) and a
    // 10,000-byte frame, the sum is 2,000,000,040, which is over the limit, so the frame is
    // refused.
    if (index_bytes + avi->position + bytes + 8 > kAviMaxBytes) {
        set_error(AVI_ERR_SIZELIMIT);
        return -1;
    }
    // A picture of another size would decode as stripes under this header.
    const bool uncompressed = std::all_of(avi->compressor, avi->compressor + 4, [](char c) { return c == 0; });
    if (uncompressed && avi->width != 0 && avi->height != 0 &&
        bytes != std::llabs(int64_t(avi->width) * avi->height) * 4) {
        set_error(AVI_ERR_FRAME_SIZE);
        return -1;
    }
    // Room is reserved before any byte is written, so the push_back below cannot throw once the
    // frame is on disk.
    if (avi->index.size() == avi->index.capacity()) {
        try {
            avi->index.reserve(avi->index.size() + kIndexGrowth);
        } catch (const std::bad_alloc&) {
            set_error(AVI_ERR_NO_MEM);
            return -1;
        }
    }
    uint8_t head[8];
    put_fourcc(head, "00db");
    put_u32(head + 4, uint32_t(bytes));
    // An odd-sized chunk gets one pad byte so the next chunk starts on an even offset; the size
    // field keeps the unpadded length.
    const bool odd = (bytes & 1) != 0;
    const char pad = 0;
    if (avi->file.write(reinterpret_cast<const char*>(head), 8) != 8 ||
        avi->file.write(static_cast<const char*>(data), bytes) != bytes || (odd && avi->file.write(&pad, 1) != 1)) {
        // Seeks back so that the next frame overwrites whatever part of this chunk got written;
        // position has not moved.
        avi->file.seek(avi->position);
        set_error(AVI_ERR_WRITE);
        return -1;
    }
    // The offset is the chunk head's absolute position in the file.
    IndexEntry entry{{'0', '0', 'd', 'b'}, kIndexKeyFrame, uint32_t(avi->position), uint32_t(bytes)};
    const int64_t start = avi->position;
    avi->position += bytes + (odd ? 1 : 0) + 8;
    ++avi->video_frames;
    if (!refresh_header(avi)) {
        // The frame is taken back: the header on disk still ends before it.
        avi->position = start;
        --avi->video_frames;
        avi->file.seek(start);
        set_error(AVI_ERR_WRITE);
        return -1;
    }
    // The entry is added only after the header has taken the frame, so the index and the header
    // count the same frames.
    avi->index.push_back(entry);
    avi->last_frame_position = start;
    avi->last_frame_length = bytes;
    return 0;
}

int64_t avi_bytes_written(const AviOutput* avi)
{
    return avi == nullptr ? 0 : avi->position;
}

int avi_close_output_file(AviOutput* avi)
{
    if (avi == nullptr) {
        return -1;
    }
    // The movie list ends where the last frame chunk ends, before the index.
    const int64_t movie_end = avi->position;
    // When the index write fails, position stays at movie_end, so the resize below cuts off any
    // part of the index that got written.
    const bool has_index = write_index(avi);
    if (!has_index) {
        set_error(AVI_ERR_WRITE_INDEX);
    }
    int result = has_index ? 0 : -1;
    const QByteArray header = make_header(avi, has_index, movie_end);
    // resize trims anything past position, such as bytes left from an earlier, longer file at this
    // path.
    if (!avi->file.seek(0) || avi->file.write(header) != header.size() || !avi->file.resize(avi->position)) {
        qCWarning(lc_source) << "AVI header not rewritten:" << avi->file.fileName();
        set_error(AVI_ERR_CLOSE);
        result = -1;
    }
    // Closed and freed whatever the result, so the caller must not use avi after this call.
    avi->file.close();
    delete avi;
    return result;
}
