// Exports that append temperature data to pictures and load it back.
#include "picture_block.h"

#include <unistd.h>

using namespace sensekern::detail;

namespace {

// Reads the whole picture, capped at kMaxPictureFileBytes, inside the frame's with_frame. It
// checks that the bytes are a picture, drops any earlier block that find_block accepted, builds
// the new block from the frame and writes picture plus block through write_file_atomic. Each step
// returns false on failure, and the file is written only when the block was built.
bool append_block(void* handle, const std::string& path, bool national_grid, const uint8_t* third,
                  uint32_t third_length, const uint8_t* sound, uint32_t sound_length, const uint8_t* user,
                  uint32_t user_length, const char* function)
{
    return with_frame(handle, function, [&](Frame& f) {
        std::vector<uint8_t> picture;
        if (!read_file(path, kMaxPictureFileBytes, &picture, function)) {
            return false;
        }
        if (!is_picture(picture.data(), picture.size())) {
            SK_LOG(function, "%s is not a JPEG or PNG picture", path.c_str());
            return false;
        }
        // An earlier block is replaced; a damaged one is not found and stays
        // in the picture bytes, where readers ignore it.
        FoundBlock earlier = find_block(picture.data(), picture.size());
        // find_block reports a valid earlier block through picture_length, the offset where that
        // block begins.
        if (earlier.kind != BlockKind::none) {
            // The picture is cut at the old block's offset, so everything from there on is dropped
            // before the new block is added. For example, a 10000-byte file whose footer puts its
            // block at 8000 keeps only its first 8000 bytes.
            picture.resize(static_cast<std::size_t>(earlier.picture_length));
        }
        std::vector<uint8_t> block;
        // The national-grid block is built from the user bytes alone. The third and sound buffers
        // reach only the radiometric builder.
        bool built = national_grid
                         ? build_national_grid_block(f, user, user_length, &block)
                         : build_radiometric_block(f, third, third_length, sound, sound_length, user, user_length,
                                                   &block);
        // Short-circuit order matters here: a failed build never reaches write_file_atomic, so the
        // file on disk stays as it was.
        return built && write_file_atomic(path, picture, block, function);
    });
}

// The block's kind must match the family asked for before it is parsed. A radiometric block asked
// for as national grid fails here without being parsed.
bool parse_found(const FoundBlock& found, bool national_grid, LoadedFrame* loaded)
{
    if (national_grid) {
        return found.kind == BlockKind::national_grid &&
               parse_national_grid_block(found.block, found.block_length, loaded);
    }
    return found.kind == BlockKind::radiometric && parse_radiometric_block(found.block, found.block_length, loaded);
}

// The block is parsed into a local LoadedFrame before the frame is entered. A block that does not
// parse therefore leaves the frame untouched, and the frame's lock is held only for the commit.
bool commit_found(void* handle, const FoundBlock& found, bool national_grid, const char* function)
{
    LoadedFrame loaded;
    if (!parse_found(found, national_grid, &loaded)) {
        SK_LOG(function, "no valid temperature data is appended to the picture");
        return false;
    }
    return with_frame(handle, function, [&](Frame& f) { return f.commit(std::move(loaded), true, function); });
}

// find_block works on the caller's bytes in place, and found.block points into them. They are only
// used until commit_found returns.
bool load_buffer(void* handle, const uint8_t* data, uint64_t length, bool national_grid, const char* function)
{
    return data != nullptr && commit_found(handle, find_block(data, length), national_grid, function);
}

// The block appended to the picture at path, read from the end of the file:
// the footer first and then only the bytes it announces, so a large picture
// without temperature data costs one small read. *found points into *bytes.
bool read_file_block(const std::string& path, vybase::StockVector<uint8_t>* bytes, FoundBlock* found, const char* function)
{
    uint64_t size = 0;
    // The file is opened before the size cap is checked, so an oversized file is still closed
    // below.
    int fd = open_input(path, &size, function);
    if (fd < 0) {
        return false;
    }
    *found = FoundBlock();
    found->picture_length = size;
    uint8_t tail[kFooterSize];
    // A file over the cap is the only size that makes the call fail.
    bool ok = size <= kMaxPictureFileBytes;
    if (!ok) {
        SK_LOG(function, "%s is larger than %llu bytes", path.c_str(),
               static_cast<unsigned long long>(kMaxPictureFileBytes));
    } else if (size >= kFooterSize && read_all_at(fd, size - kFooterSize, tail, kFooterSize)) {
        Footer footer = parse_footer(tail, size);
        if (footer.kind != BlockKind::none) {
            // Only the bytes the footer announces are read, at the offset it gives.
            bytes->resize(static_cast<std::size_t>(footer.block_length));
            ok = read_all_at(fd, footer.block_offset, bytes->data(), bytes->size());
            // A checksum mismatch leaves ok true and found as kind none, so a damaged block reads
            // as a plain picture. Only a failed read makes the call return false.
            if (ok && crc32_of(bytes->data(), bytes->size()) == footer.crc) {
                found->kind = footer.kind;
                // The picture ends where the block begins.
                found->picture_length = footer.block_offset;
                found->block = bytes->data();
                found->block_length = bytes->size();
            }
        }
    }
    ::close(fd);
    return ok;
}

// The handle is checked before the file is opened, so an invalid handle costs no file access.
bool load_file(void* handle, const char* path, bool national_grid, const char* function)
{
    vybase::StockVector<uint8_t> bytes;
    FoundBlock found;
    return path != nullptr && frame_of(handle) != nullptr && read_file_block(path, &bytes, &found, function) &&
           commit_found(handle, found, national_grid, function);
}

}  // namespace

// Detects the file's kind without touching the frame; the parsed data in probe is dropped. It
// returns true for a picture without a valid block, with the kind set to plain. It returns false
// only for bad arguments, an invalid handle or a failed read.
bool sensekern_probe_file(void* handle, const char* path, SensekernFileKind* kind)
{
    vybase::StockVector<uint8_t> bytes;
    FoundBlock found;
    if (path == nullptr || kind == nullptr || frame_of(handle) == nullptr ||
        !read_file_block(path, &bytes, &found, "sensekern_probe_file")) {
        return false;
    }
    LoadedFrame probe;
    *kind = SENSEKERN_FILE_PLAIN;
    // parse_found checks the kind first, so at most one of the two attempts can parse. A block
    // that matches its kind but fails to parse leaves the kind as plain.
    if (parse_found(found, false, &probe)) {
        *kind = SENSEKERN_FILE_RADIOMETRIC;
    } else if (parse_found(found, true, &probe)) {
        *kind = SENSEKERN_FILE_NATIONAL_GRID;
    }
    return true;
}

bool sensekern_load_picture_file(void* handle, const char* path)
{
    return load_file(handle, path, false, "sensekern_load_picture_file");
}

bool sensekern_load_picture_buffer(void* handle, const uint8_t* data, uint64_t length)
{
    return load_buffer(handle, data, length, false, "sensekern_load_picture_buffer");
}

bool sensekern_load_national_grid_file(void* handle, const char* path)
{
    return load_file(handle, path, true, "sensekern_load_national_grid_file");
}

bool sensekern_load_national_grid_buffer(void* handle, const uint8_t* data, uint64_t length)
{
    return load_buffer(handle, data, length, true, "sensekern_load_national_grid_buffer");
}

// Loads whichever family the footer names. *kind is set to plain before any check, so the caller
// sees a defined value on every failure after the null test.
bool sensekern_load_file(void* handle, const char* path, SensekernFileKind* kind)
{
    if (kind == nullptr) {
        return false;
    }
    *kind = SENSEKERN_FILE_PLAIN;
    vybase::StockVector<uint8_t> bytes;
    FoundBlock found;
    // A file without a valid block fails here. Unlike sensekern_probe_file, this call does not
    // succeed for a plain picture.
    if (path == nullptr || frame_of(handle) == nullptr || !read_file_block(path, &bytes, &found, __func__) ||
        found.kind == BlockKind::none) {
        return false;
    }
    // The family comes from the footer, so parse_found's kind check always passes and only the
    // parse itself can fail.
    const bool national_grid = found.kind == BlockKind::national_grid;
    if (!commit_found(handle, found, national_grid, __func__)) {
        return false;
    }
    *kind = national_grid ? SENSEKERN_FILE_NATIONAL_GRID : SENSEKERN_FILE_RADIOMETRIC;
    return true;
}

// Reports where the picture bytes end. For a file without a valid block this is the whole file
// size, so a 5000-byte plain JPEG reports 5000.
bool sensekern_get_picture_length(void* handle, const char* path, uint64_t* length)
{
    vybase::StockVector<uint8_t> bytes;
    FoundBlock found;
    if (path == nullptr || length == nullptr || frame_of(handle) == nullptr ||
        !read_file_block(path, &bytes, &found, "sensekern_get_picture_length")) {
        return false;
    }
    *length = found.picture_length;
    return true;
}

bool sensekern_get_attached_data(void* handle, SensekernAttached which, uint8_t* buffer, uint32_t* length)
{
    // Out-of-range selectors are refused before the frame is looked up.
    if (length == nullptr || which < SENSEKERN_THIRD || which > SENSEKERN_USER) {
        return false;
    }
    return with_frame(handle, "sensekern_get_attached_data",
                      [&](Frame& f) { return copy_out(f.attached(which), buffer, length); });
}

bool sensekern_append_temperature_to_file(void* handle, const char* path, const unsigned char* third,
                                          uint32_t third_length, const unsigned char* sound, uint32_t sound_length,
                                          const unsigned char* user, uint32_t user_length)
{
    // A null path is refused before append_block, which would otherwise build a std::string from
    // it.
    return path != nullptr && append_block(handle, path, false, third, third_length, sound, sound_length, user,
                                           user_length, "sensekern_append_temperature_to_file");
}

bool sensekern_append_temperature_to_file_w(void* handle, const wchar_t* path, const unsigned char* third,
                                            uint32_t third_length, const unsigned char* sound,
                                            uint32_t sound_length, const unsigned char* user,
                                            uint32_t user_length)
{
    // The wide path is converted to UTF-8 before the shared append path, which opens files by
    // narrow name.
    return path != nullptr && append_block(handle, utf8_of_wide(path), false, third, third_length, sound,
                                           sound_length, user, user_length, "sensekern_append_temperature_to_file_w");
}

bool sensekern_append_temperature_to_national_grid_file(void* handle, const char* path, const unsigned char* user,
                                                        uint32_t user_length)
{
    // A national-grid block carries no third or sound data, so null buffers with zero lengths are
    // passed for them.
    return path != nullptr && append_block(handle, path, true, nullptr, 0, nullptr, 0, user, user_length,
                                           "sensekern_append_temperature_to_national_grid_file");
}

bool sensekern_append_temperature_to_national_grid_file_w(void* handle, const wchar_t* path,
                                                          const unsigned char* user, uint32_t user_length)
{
    return path != nullptr && append_block(handle, utf8_of_wide(path), true, nullptr, 0, nullptr, 0, user,
                                           user_length, "sensekern_append_temperature_to_national_grid_file_w");
}

// Builds the same radiometric block that sensekern_append_temperature_to_file would write, without
// any file. The block is copied out through copy_out, so footer and checksum come with it.
bool sensekern_get_temperature_block(void* handle, const unsigned char* third, uint32_t third_length,
                                     const unsigned char* sound, uint32_t sound_length, const unsigned char* user,
                                     uint32_t user_length, unsigned char* buffer, uint32_t* length)
{
    return length != nullptr && with_frame(handle, "sensekern_get_temperature_block", [&](Frame& f) {
               std::vector<uint8_t> block;
               return build_radiometric_block(f, third, third_length, sound, sound_length, user, user_length,
                                              &block) &&
                      copy_out(block, buffer, length);
           });
}

bool sensekern_get_national_grid_block(void* handle, const unsigned char* user, uint32_t user_length,
                                       unsigned char* buffer, uint32_t* length)
{
    // This is the national-grid counterpart of sensekern_get_temperature_block and takes only user
    // data.
    return length != nullptr && with_frame(handle, "sensekern_get_national_grid_block", [&](Frame& f) {
               std::vector<uint8_t> block;
               return build_national_grid_block(f, user, user_length, &block) && copy_out(block, buffer, length);
           });
}
