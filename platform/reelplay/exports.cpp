// The reelplay exports: handle and argument checks around Player.
#include "reelplay.h"

#include "handle_registry.h"
#include "markpen.h"
#include "player.h"
#include "sensekern.h"

#include <cstring>
#include <exception>

using reelplay::detail::kPlayerTag;
using reelplay::detail::MarkStore;
using reelplay::detail::Marks;
using reelplay::detail::Player;
using reelplay::detail::with_player;

namespace {

// Runs body through with_player, so the handle is checked and the player's lock is held while body
// runs. Any std::exception that escapes body is logged and turned into false, so such exceptions
// never leave the exported functions. The lock guard is released while the stack unwinds, before
// the catch runs.
template <class Body>
bool guarded(void* handle, Body body)
{
    try {
        return with_player(handle, body);
    } catch (const std::exception& e) {
        RP_LOG("reelplay", "%s", e.what());
        return false;
    }
}

// Length of a mark, and its text with a terminating zero when a buffer is
// given (the callers pass length + 1 bytes).
bool answer_mark(const std::vector<uint8_t>& text, uint16_t& length, unsigned char* buffer)
{
    // length is set even when buffer is null, so a caller can ask for the size first and then pass
    // length + 1 bytes.
    length = static_cast<uint16_t>(text.size());
    if (buffer != nullptr) {
        // The copy is skipped for an empty mark because data() may be null then, and memcpy must
        // not be given a null pointer even for zero bytes.
        if (!text.empty()) {
            std::memcpy(buffer, text.data(), text.size());
        }
        // The zero goes at index size, so buffer needs size + 1 bytes. An empty mark gives a
        // single zero byte.
        buffer[text.size()] = 0;
    }
    return true;
}

// Shared by the JPEG and PNG exports. An empty path, or one with an embedded zero, is refused
// before the handle is checked or the lock is taken.
bool save(void* handle, const std::wstring& path, bool png, bool draw, bool append)
{
    if (path.empty() || path.find(L'\0') != std::wstring::npos) {
        return false;
    }
    return guarded(handle, [&](Player& p) {
        void* painter = p.stack().painter();
        // open() is tested first, so nothing is written while no recording is loaded. png picks
        // the PNG writer over the JPEG one.
        return p.open() && (png ? markpen_save_png_file_w(painter, path, std::string(), draw, append)
                                : markpen_save_jpg_file_w(painter, path, std::string(), draw, append));
    });
}

}  // namespace

bool reelplay_init(void*& handle)
{
    // handle is cleared first, so on every failure path the caller is left with null rather than a
    // stale value.
    handle = nullptr;
    void* made = nullptr;
    try {
        if (!vy::create_handle<Player>(&made)) {
            return false;
        }
        // init runs through with_player, under the new player's lock. If it fails, the handle just
        // created is destroyed so it does not leak.
        if (!with_player(made, [](Player& p) { return p.init(); })) {
            vy::destroy_handle(&made, kPlayerTag);
            return false;
        }
    } catch (const std::exception& e) {
        RP_LOG("reelplay_init", "%s", e.what());
        // made may still be null if create_handle threw before it filled it in. Only a handle that
        // was created is destroyed.
        if (made != nullptr) {
            vy::destroy_handle(&made, kPlayerTag);
        }
        return false;
    }
    // handle is published only after create and init have both succeeded.
    handle = made;
    return true;
}

bool reelplay_uninit(void*& handle)
{
    if (!_VYBaseObject::is_valid_handle(handle, kPlayerTag)) {
        return false;
    }
    // A null result from unregister_handle returns false without freeing anything.
    auto* player = static_cast<Player*>(vy::unregister_handle(handle, kPlayerTag));
    if (player == nullptr) {
        return false;
    }
    // A call already inside on another thread finishes before the player goes.
    {
        VyLockGuard wait(player->lock());
    }
    // The delete comes after the guard's scope has closed, so the lock is no longer held when the
    // player that owns it is destroyed.
    delete player;
    handle = nullptr;
    return true;
}

bool reelplay_is_valid_file_w(const std::wstring& path)
{
    // Needs no handle and takes no lock.
    return docstack::is_recording(docstack::utf8_of(path));
}

bool reelplay_load_file_w(void* handle, const std::wstring& path)
{
    return guarded(handle, [&](Player& p) { return p.load(path); });
}

bool reelplay_get_ir_data(void* handle, void*& doc)
{
    return guarded(handle, [&](Player& p) {
        doc = p.stack().doc();
        return doc != nullptr;
    });
}

bool reelplay_get_ir_paint(void* handle, void*& painter)
{
    return guarded(handle, [&](Player& p) {
        painter = p.stack().painter();
        return painter != nullptr;
    });
}

bool reelplay_get_total_frames(void* handle, uint32_t& count)
{
    return guarded(handle, [&](Player& p) {
        // count is written before open() is tested. With no recording open it holds frame_count_,
        // which stays 0 until a load succeeds, and the call returns false.
        count = p.frame_count();
        return p.open();
    });
}

bool reelplay_is_cut_off(void* handle, bool& cut_off)
{
    return guarded(handle, [&](Player& p) {
        cut_off = p.cut_off();
        return p.open();
    });
}

bool reelplay_get_start_time(void* handle, tagTimeVal& time)
{
    // Player::frame_time returns false when no recording is open.
    return guarded(handle, [&](Player& p) { return p.frame_time(0, &time); });
}

bool reelplay_get_end_time(void* handle, tagTimeVal& time)
{
    // The frame_count() != 0 test guards the subtraction: with 0 frames, count - 1 would wrap to
    // 4294967295.
    return guarded(handle, [&](Player& p) { return p.frame_count() != 0 && p.frame_time(p.frame_count() - 1, &time); });
}

bool reelplay_get_time_of_frame(void* handle, uint32_t frame, tagTimeVal& time)
{
    return guarded(handle, [&](Player& p) { return p.frame_time(frame, &time); });
}

bool reelplay_seek_frame(void* handle, uint32_t frame)
{
    return guarded(handle, [&](Player& p) { return p.seek(frame); });
}

bool reelplay_get_file(void* handle, std::string& path)
{
    return guarded(handle, [&](Player& p) {
        path = p.path();
        return p.open();
    });
}

bool reelplay_get_file_w(void* handle, std::wstring& path)
{
    return guarded(handle, [&](Player& p) {
        path = p.wide_path();
        return p.open();
    });
}

bool reelplay_set_use_temperature_para(void* handle, bool on)
{
    return guarded(handle, [&](Player& p) {
        // Returns true even with no recording open. Player::load and Player::seek read the setting
        // on their next call.
        p.set_use_stored_parameters(on);
        return true;
    });
}

bool reelplay_save_jpg_file_w(void* handle, const std::wstring& path, bool draw, bool append)
{
    return save(handle, path, false, draw, append);
}

bool reelplay_save_png_file_w(void* handle, const std::wstring& path, bool draw, bool append)
{
    return save(handle, path, true, draw, append);
}

bool reelplay_prepare_picture_file(void* handle, bool png, bool draw, bool append, void*& prepared)
{
    // prepared is cleared first, so a refused call leaves no stale pointer behind.
    prepared = nullptr;
    return guarded(handle, [&](Player& p) {
        void* painter = p.stack().painter();
        return p.open() && (png ? markpen_prepare_png_file(painter, std::string(), draw, append, prepared)
                                : markpen_prepare_jpg_file(painter, std::string(), draw, append, prepared));
    });
}

bool reelplay_get_marks_count(void* handle, uint32_t& count)
{
    return guarded(handle, [&](Player& p) {
        // The count comes from the mark map, even while no recording is open. The result is false
        // in that case.
        count = static_cast<uint32_t>(p.marks().marks().size());
        return p.open();
    });
}

bool reelplay_get_mark_info_with_index(void* handle, uint32_t index, uint32_t& frame, uint16_t& length,
                                       unsigned char* buffer)
{
    return guarded(handle, [&](Player& p) {
        const Marks& marks = p.marks().marks();
        // index is checked against the size before the iterator is advanced. Marks is a std::map
        // keyed by frame, so marks are walked in ascending frame order, one node at a time.
        if (index >= marks.size()) {
            return false;
        }
        auto it = marks.begin();
        std::advance(it, index);
        frame = it->first;
        return answer_mark(it->second, length, buffer);
    });
}

bool reelplay_get_mark_info(void* handle, uint32_t frame, uint16_t& length, unsigned char* buffer)
{
    return guarded(handle, [&](Player& p) {
        const Marks& marks = p.marks().marks();
        // Looks the mark up by its frame number. A frame without a mark gives false.
        auto it = marks.find(frame);
        return it != marks.end() && answer_mark(it->second, length, buffer);
    });
}

bool reelplay_add_mark_info(void* handle, uint32_t frame, uint16_t length, const unsigned char* text)
{
    // open() is tested first. MarkStore::add then checks the frame range and duplicates, and
    // writes the mark file when writes are on.
    return guarded(handle, [&](Player& p) { return p.open() && p.marks().add(frame, text, length); });
}

bool reelplay_update_mark_info(void* handle, uint32_t frame, uint16_t length, const unsigned char* text)
{
    return guarded(handle, [&](Player& p) { return p.open() && p.marks().update(frame, text, length); });
}

bool reelplay_delete_mark_info(void* handle, uint32_t frame)
{
    return guarded(handle, [&](Player& p) { return p.open() && p.marks().remove(frame); });
}

bool reelplay_set_mark_file_writes(void* handle, bool on)
{
    return guarded(handle, [&](Player& p) {
        // Returns true even with no recording open. Player::load copies the setting into the store
        // of each recording it opens.
        p.marks().set_writes(on);
        return true;
    });
}

bool reelplay_get_mark_file_w(void* handle, std::wstring& path, std::vector<uint8_t>& bytes)
{
    return guarded(handle, [&](Player& p) {
        if (!p.open()) {
            return false;
        }
        // Builds the same name as MarkStore::file_of, but from the wide path. The bytes carry the
        // current marks along with the recording's frame count and size.
        path = p.wide_path() + L".marks";
        bytes = p.marks().file_bytes();
        return true;
    });
}

bool reelplay_write_mark_file_w(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    const std::string file = docstack::utf8_of(path);
    // An empty converted path is refused before anything is written. Only the static writer is
    // used, so no lock is taken.
    return !file.empty() && MarkStore::write_file(file, bytes);
}
