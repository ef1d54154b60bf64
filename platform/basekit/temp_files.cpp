// Temporary files that saves make beside their targets, and those that
// interrupted saves left there.
#include "basekit.h"
#include "file_errors.h"
#include "vy_lock.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// The tag sets the program's temporary names apart from any a person gives
// a copy (".backup", ".orig01"): the clean-up takes nothing else.
constexpr char kTag[] = VY_TEMP_TAG;
constexpr size_t kTagLength = sizeof(kTag) - 1;
constexpr size_t kRandomLength = 6;
constexpr size_t kSuffixLength = kTagLength + kRandomLength;  // tag and "XXXXXX"

bool is_suffix_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_suffix(const std::string& text, size_t at)
{
    if (text.compare(at, kTagLength, kTag) != 0) {
        return false;
    }
    for (size_t i = at + kTagLength; i < at + kSuffixLength; ++i) {
        if (!is_suffix_char(text[i])) {
            return false;
        }
    }
    return true;
}

// The name as it appears in temporary names: whole up to VY_TEMP_NAME_WHOLE
// bytes, else cut to at most VY_TEMP_NAME_CUT bytes before a UTF-8 lead byte.
std::string short_name(const std::string& name)
{
    if (name.size() <= VY_TEMP_NAME_WHOLE) {
        return name;
    }
    size_t length = VY_TEMP_NAME_CUT;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
        --length;
    }
    return name.substr(0, length);
}

// "<stem>" followed by `groups` suffixes, each the tag and "XXXXXX".
bool is_temp_name(const std::string& entry, const std::string& stem, size_t groups)
{
    if (entry.size() != stem.size() + groups * kSuffixLength || entry.compare(0, stem.size(), stem) != 0) {
        return false;
    }
    for (size_t g = 0; g < groups; ++g) {
        if (!is_suffix(entry, stem.size() + g * kSuffixLength)) {
            return false;
        }
    }
    return true;
}

// Whether `entry` is a temporary name that a save of `name` makes: the
// first level, or the second one made beside a first-level file.
bool is_temp_of(const std::string& entry, const std::string& name, bool hidden)
{
    if (!hidden) {
        return is_temp_name(entry, name, 1);
    }
    const std::string first_stem = "." + short_name(name);
    if (is_temp_name(entry, first_stem, 1)) {
        return true;
    }
    // The second level is ".<first-level name><tag>YYYYYY", whose
    // first-level name is itself cut when long; the cut falls before its
    // random part.
    const std::string first_name = first_stem + kTag + std::string(kRandomLength, 'X');
    const std::string second_short = short_name(first_name);
    if (second_short.size() == first_name.size()) {
        return is_temp_name(entry, "." + first_stem, 2);
    }
    return is_temp_name(entry, "." + second_short, 1);
}

// The folder and name of a target; false without a name.
bool split_target(const char* target, std::string& folder, std::string& name)
{
    if (target == nullptr || target[0] == '\0') {
        return false;
    }
    const std::string path(target);
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    return !name.empty();
}

}  // namespace

int vy_save_target(const char* path, char* target, size_t size)
{
    std::string folder;
    std::string name;
    if (target == nullptr || !split_target(path, folder, name)) {
        return VY_ERR_ARGUMENT;
    }
    std::string resolved(path);
    struct stat st;
    for (int depth = 0; ::lstat(resolved.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++depth) {
        std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        const ssize_t length = ::readlink(resolved.c_str(), link.data(), link.size() - 1);
        if (depth == 32 || length <= 0 || static_cast<size_t>(length) >= link.size() - 1) {
            errno = ELOOP;
            return VY_ERR_DATA;
        }
        std::string next(link.data(), static_cast<size_t>(length));
        if (next[0] != '/') {
            const size_t slash = resolved.rfind('/');
            next = (slash == std::string::npos ? std::string() : resolved.substr(0, slash + 1)) + next;
        }
        resolved = next;
    }
    if (::stat(resolved.c_str(), &st) == 0 &&
        (!S_ISREG(st.st_mode) || ::faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0)) {
        if (!S_ISREG(st.st_mode)) {
            errno = basekit::not_regular_error(st.st_mode);
        }
        return VY_ERR_DATA;
    }
    if (resolved.size() + 1 > size) {
        return VY_ERR_ARGUMENT;
    }
    std::memcpy(target, resolved.c_str(), resolved.size() + 1);
    return VY_OK;
}

int vy_is_temp_file_name(const char* name)
{
    if (name == nullptr) {
        return 0;
    }
    const std::string entry(name);
    return entry.size() > kSuffixLength + 1 && entry[0] == '.' && is_suffix(entry, entry.size() - kSuffixLength);
}

int vy_temp_file_pattern(const char* target, char* pattern, size_t size)
{
    std::string folder;
    std::string name;
    if (pattern == nullptr || !split_target(target, folder, name)) {
        return VY_ERR_ARGUMENT;
    }
    const std::string made =
        (folder == "/" ? std::string() : folder) + "/." + short_name(name) + kTag + std::string(kRandomLength, 'X');
    if (made.size() + 1 > size) {
        return VY_ERR_ARGUMENT;
    }
    std::memcpy(pattern, made.c_str(), made.size() + 1);
    return VY_OK;
}

namespace {

// What the clean-up did with a temporary name it looked at.
enum class Stale { removed, kept, gone };

// Last changes before this time make a temporary file stale.
std::time_t stale_before()
{
    return std::time(nullptr) - VY_STALE_TEMP_SECONDS;
}

// Removes `entry` of the open folder `dir` when it is a regular file last
// changed before `before`.
Stale remove_if_stale(int dir, const char* entry, std::time_t before)
{
    struct stat st;
    if (::fstatat(dir, entry, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return Stale::gone;
    }
    // Links and anything else but a plain file are no temporary file of ours.
    if (S_ISREG(st.st_mode) && st.st_mtime < before && ::unlinkat(dir, entry, 0) == 0) {
        return Stale::removed;
    }
    return Stale::kept;
}

// Removes the regular files of `folder` that `take` names and that are
// unchanged for VY_STALE_TEMP_SECONDS; VY_ERR_DATA when it cannot be read.
template <typename Take>
int remove_stale_in(const std::string& folder, Take take, int* removed)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return VY_ERR_DATA;
    }
    const std::time_t before = stale_before();
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (take(entry->d_name) && remove_if_stale(::dirfd(dir), entry->d_name, before) == Stale::removed) {
            ++count;
        }
    }
    ::closedir(dir);
    if (removed != nullptr) {
        *removed = count;
    }
    return VY_OK;
}

// The temporary names each folder held when it was last read, and when
// that was, on a clock that only goes forward. A small folder is read at
// every save: that costs no more than looking among remembered names.
struct KnownNames {
    std::chrono::steady_clock::time_point read;
    std::vector<std::string> names;
    bool small = true;
};
VyLock g_known_lock{"temp file names"};
std::unordered_map<std::string, KnownNames> g_known;
constexpr size_t kKnownFolders = 4096;
constexpr size_t kSmallFolder = 64;  // entries

// Whether `folder` is due a reading; marks it read now when it is, so that
// one reading serves the saves made meanwhile.
bool read_due(const std::string& folder)
{
    const auto now = std::chrono::steady_clock::now();
    VyLockGuard guard(g_known_lock);
    const auto found = g_known.find(folder);
    if (found != g_known.end() && !found->second.small &&
        now - found->second.read < std::chrono::seconds(VY_STALE_TEMP_SECONDS)) {
        return false;
    }
    if (found == g_known.end() && g_known.size() >= kKnownFolders) {
        g_known.clear();
    }
    g_known[folder] = KnownNames{now, {}, false};
    return true;
}

// Adds names to those known of `folder`; `entries` (when read) is how many
// the folder held.
void keep_known(const std::string& folder, std::vector<std::string> names, size_t entries = SIZE_MAX)
{
    VyLockGuard guard(g_known_lock);
    KnownNames& known_names = g_known[folder];
    if (entries != SIZE_MAX) {
        known_names.small = entries <= kSmallFolder;
    }
    std::vector<std::string>& known = known_names.names;
    known.insert(known.end(), std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
}

// Takes out of the names known of `folder` those a save of `name` makes.
std::vector<std::string> take_known(const std::string& folder, const std::string& name)
{
    std::vector<std::string> taken;
    VyLockGuard guard(g_known_lock);
    std::vector<std::string>& known = g_known[folder].names;
    for (size_t i = 0; i < known.size();) {
        if (is_temp_of(known[i], name, true)) {
            taken.push_back(std::move(known[i]));
            known[i] = std::move(known.back());
            known.pop_back();
        } else {
            ++i;
        }
    }
    return taken;
}

}  // namespace

int vy_remove_stale_temp_files(const char* target, int hidden, int* removed)
{
    std::string folder;
    std::string name;
    if (!split_target(target, folder, name)) {
        return VY_ERR_ARGUMENT;
    }
    const bool dot = hidden != 0;
    return remove_stale_in(folder, [&](const char* entry) { return is_temp_of(entry, name, dot); }, removed);
}

int vy_sweep_stale_temp_files(const char* target, int* removed)
{
    std::string folder;
    std::string name;
    if (removed != nullptr) {
        *removed = 0;
    }
    if (!split_target(target, folder, name)) {
        return VY_ERR_ARGUMENT;
    }
    if (read_due(folder)) {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            VyLockGuard guard(g_known_lock);
            g_known.erase(folder);
            return VY_ERR_DATA;
        }
        std::vector<std::string> names;
        size_t entries = 0;
        while (const dirent* entry = ::readdir(dir)) {
            ++entries;
            if (vy_is_temp_file_name(entry->d_name)) {
                names.emplace_back(entry->d_name);
            }
        }
        ::closedir(dir);
        keep_known(folder, std::move(names), entries);
    }
    std::vector<std::string> taken = take_known(folder, name);
    if (taken.empty()) {
        return VY_OK;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return VY_ERR_DATA;
    }
    const std::time_t before = stale_before();
    int count = 0;
    std::vector<std::string> still;
    for (std::string& entry : taken) {
        switch (remove_if_stale(dir, entry.c_str(), before)) {
        case Stale::removed: ++count; break;
        case Stale::kept: still.push_back(std::move(entry)); break;  // may go stale later
        case Stale::gone: break;
        }
    }
    ::close(dir);
    keep_known(folder, std::move(still));
    if (removed != nullptr) {
        *removed = count;
    }
    return VY_OK;
}

namespace {

std::atomic<VySaveHook> g_save_hook{nullptr};

}  // namespace

void vy_set_save_hook(VySaveHook hook) { g_save_hook.store(hook); }

void vy_note_save(const char* target)
{
    const VySaveHook hook = g_save_hook.load();
    if (hook != nullptr && target != nullptr) {
        hook(target);
    }
}
