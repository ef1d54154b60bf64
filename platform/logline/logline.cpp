/*
 * Writes formatted log records to one shared, size-capped, rotating file. logline_init opens the
 * file on the first reference and counts later ones. logline_print formats a timestamped record
 * and appends it under the state's mutex, rolling the file over when the record would pass the
 * cap. logline_uninit closes the file when the last reference goes. Without an open file, only
 * error records are written, to standard error.
 */
#include "logline.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

const char* const kFileName = "pyravue.log";

// references counts init calls not yet balanced by uninit; written tracks the open file's size so
// rollover needs no stat call.
struct LogState {
    std::mutex mutex;
    int references = 0;
    FILE* file = nullptr;
    std::string path;
    std::string directory;
    long long written = 0;
    long long max_bytes = 0;
    int keep_files = 0;
};

LogState& state()
{
    // Never destroyed: objects may log from other libraries' exit handlers.
    static LogState* instance = new LogState;
    return *instance;
}

// Restores errno as it leaves the scope.
struct ErrnoKept {
    const int value = errno;
    ~ErrnoKept() { errno = value; }
};

// Creates each prefix in turn: for /a/b it makes /a, then /a/b, ignoring ones that exist. The
// final stat confirms the path is a directory even when EEXIST came from a file.
bool make_dirs(const std::string& path)
{
    std::string partial;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
                return false;
            }
        }
        if (i < path.size()) {
            partial += path[i];
        }
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string fallback_directory()
{
    // XDG_STATE_HOME is used only when it is absolute; otherwise HOME, or /tmp without it, gets
    // .local/state appended.
    const char* state_home = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state_home != nullptr && state_home[0] == '/') {
        base = state_home;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "/tmp") + "/.local/state";
    }
    return base + "/pyravue/log";
}

FILE* open_in(const std::string& directory, std::string* path)
{
    if (directory.empty() || !make_dirs(directory) || access(directory.c_str(), W_OK) != 0) {
        return nullptr;
    }
    std::string candidate = directory + "/" + kFileName;
    FILE* file = std::fopen(candidate.c_str(), "a");
    if (file != nullptr) {
        *path = candidate;
    }
    return file;
}

std::string rotated_name(const LogState& s, int index)
{
    return s.directory + "/" + kFileName + "." + std::to_string(index);
}

// Called with the mutex held.
void roll_over(LogState& s)
{
    // With keep_files 3, .3 is removed, .2 becomes .3, .1 becomes .2 and the current file becomes
    // .1 before a new file is opened. If that open fails, s.file stays null and later records go
    // only to standard error.
    std::fclose(s.file);
    s.file = nullptr;
    if (s.keep_files > 0) {
        std::remove(rotated_name(s, s.keep_files).c_str());
        for (int i = s.keep_files - 1; i >= 1; --i) {
            std::rename(rotated_name(s, i).c_str(), rotated_name(s, i + 1).c_str());
        }
        std::rename(s.path.c_str(), rotated_name(s, 1).c_str());
    } else {
        std::remove(s.path.c_str());
    }
    s.file = std::fopen(s.path.c_str(), "a");
    s.written = 0;
}

const char* level_name(int level)
{
    switch (level) {
    case LOGLINE_INFO: return "INFO";
    case LOGLINE_ERROR: return "ERROR";
    case LOGLINE_PROGRESS: return "PROGRESS";
    default: return "LEVEL";
    }
}

const char* base_name(const char* path)
{
    if (path == nullptr) {
        return "?";
    }
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

}  // namespace

bool logline_init(const char* directory, int keep_files, int max_file_mib)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The reference is counted before anything can fail, so even a false return must be paired
    // with logline_uninit. Once a file is open, later calls keep the first caller's directory and
    // limits.
    ++s.references;
    if (s.file != nullptr) {
        return true;
    }
    std::string path;
    std::string dir = directory != nullptr ? directory : "";
    // Trailing slashes are dropped but a lone / is kept, so /logs// becomes /logs.
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    FILE* file = open_in(dir, &path);
    if (file == nullptr) {
        dir = fallback_directory();
        file = open_in(dir, &path);
    }
    if (file == nullptr) {
        return false;
    }
    std::fseek(file, 0, SEEK_END);
    s.file = file;
    s.path = path;
    s.directory = dir;
    s.written = std::ftell(file);
    // keep_files is clamped to 0 to 99, and a size of zero or less means 200 MiB, that is
    // 209715200 bytes.
    s.keep_files = keep_files < 0 ? 0 : (keep_files > 99 ? 99 : keep_files);
    long long mib = max_file_mib <= 0 ? 200 : max_file_mib;
    s.max_bytes = mib * 1024 * 1024;
    return true;
}

void logline_print(int level, const char* module, const char* source, int line,
                   const char* function, const char* format, ...)
{
    // A failing call logs before it returns: its caller still reads errno.
    const ErrnoKept kept_errno;
    // vsnprintf cuts longer messages at 2047 bytes; trailing newlines are then stripped so each
    // record is one line.
    char message[2048];
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof(message), format, args);
        va_end(args);
    } else {
        message[0] = '\0';
    }
    std::size_t length = std::strlen(message);
    while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r')) {
        message[--length] = '\0';
    }

    struct timeval now {};
    gettimeofday(&now, nullptr);
    struct tm local {};
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);

    char record[2560];
    int size = std::snprintf(record, sizeof(record), "%s.%03d %-8s [%s] %s:%d %s: %s\n", stamp,
                             static_cast<int>(now.tv_usec / 1000), level_name(level),
                             module != nullptr ? module : "?", base_name(source), line,
                             function != nullptr ? function : "?", message);
    if (size < 0) {
        return;
    }
    // A record that did not fit is cut to 2559 bytes with its last byte forced to a newline,
    // keeping one record per line.
    if (static_cast<std::size_t>(size) >= sizeof(record)) {
        size = sizeof(record) - 1;
        record[size - 1] = '\n';
    }

    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file == nullptr) {
        if (level == LOGLINE_ERROR) {
            std::fwrite(record, 1, size, stderr);
        }
        return;
    }
    // The test includes the record about to be written, so a file passes max_bytes only when one
    // record alone is larger.
    if (s.written + size > s.max_bytes) {
        roll_over(s);
        if (s.file == nullptr) {
            std::fwrite(record, 1, size, stderr);
            return;
        }
    }
    // A short write is not added to written, so the tally counts only complete records.
    if (std::fwrite(record, 1, size, s.file) == static_cast<std::size_t>(size)) {
        s.written += size;
    }
    std::fflush(s.file);
}

bool logline_uninit()
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.references == 0) {
        return false;
    }
    // Path and directory are cleared so logline_current_file returns an empty string once the last
    // reference is gone.
    if (--s.references == 0 && s.file != nullptr) {
        std::fclose(s.file);
        s.file = nullptr;
        s.path.clear();
        s.directory.clear();
    }
    return true;
}

const char* logline_current_file()
{
    // Returned text lives in thread-local storage so a concurrent uninit
    // cannot free it under the caller.
    static thread_local std::string copy;
    // The pointer stays valid until the same thread calls again; it is empty when no file is open.
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    copy = s.path;
    return copy.c_str();
}
