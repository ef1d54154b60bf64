/*
 * Tests the temporary-file helpers: telling temporary names apart, building name patterns for new
 * temporaries, finding what a save replaces, and the two clean-ups of stale temporaries. A
 * temporary name joins a leading dot, the target name, VY_TEMP_TAG and six letters or digits; a
 * second level repeats this on a first-level name. Each test works in a fresh folder under /tmp,
 * creates entries with chosen change times and checks which of them the clean-ups remove.
 * vy_sweep_stale_temp_files keeps what it read of a folder across calls, so the order of calls
 * matters.
 */
#include "basekit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utime.h>

namespace {

// T splices VY_TEMP_TAG into names by string-literal concatenation.
#define T VY_TEMP_TAG

class TempFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/basekit-temp-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        if (DIR* dir = ::opendir(dir_.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                // unlink fails on a folder, so folders a test made are removed with rmdir instead;
                // only one level is cleared.
                if (name != "." && name != ".." && ::unlink(path(name).c_str()) != 0) {
                    ::rmdir(path(name).c_str());
                }
            }
            ::closedir(dir);
        }
        ::rmdir(dir_.c_str());
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // A file last changed `age` seconds ago.
    void make(const std::string& name, long age)
    {
        FILE* out = std::fopen(path(name).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fclose(out);
        // An age of 0 leaves the change time at now, younger than VY_STALE_TEMP_SECONDS.
        const utimbuf times{std::time(nullptr) - age, std::time(nullptr) - age};
        ASSERT_EQ(::utime(path(name).c_str(), &times), 0);
    }
    bool exists(const std::string& name) const
    {
        struct stat st;
        // lstat does not follow links, so a dangling link still counts as existing.
        return ::lstat(path(name).c_str(), &st) == 0;
    }

    std::string dir_;
};

TEST_F(TempFiles, only_stale_temporaries_of_the_same_target_go)
{
    // 100 seconds past the stale limit.
    const long old = VY_STALE_TEMP_SECONDS + 100;
    struct Case {
        const char* name;
        long age;
        bool removed;
    };
    // Removal needs the dot, the target name, the tag, exactly six letters or digits, and an age
    // past the limit. A five- or seven-character suffix, a dash, a recent time, another target, a
    // missing tag or a third level each keep the file.
    const Case cases[] = {
        {".pic.jpg" T "Ab3xYz", old, true},     {".pic.jpg" T "Qq0000", old, true},
        {".pic.jpg" T "Ab3xY", old, false},     {".pic.jpg" T "Ab3xYz1", old, false},
        {".pic.jpg" T "Ab-xYz", old, false},    {".pic.jpg" T "Recent", 0, false},
        {"pic.jpg" T "Ab3xYz", old, false},     {".other.jpg" T "Ab3xYz", old, false},
        {".pic.jpg", old, false},               {"pic.jpg", old, false},
        // The second level, made beside a first-level file.
        {"..pic.jpg" T "Ab3xYz" T "Qq0000", old, true}, {"..pic.jpg" T "Ab3xYz" T "Rr1111", 0, false},
        {"..pic.jpg" T "Ab3xYz" T "Qq000", old, false}, {"..pic.jpg" T "Qq0000", old, false},
        {"...pic.jpg" T "Ab3xYz" T "Qq0000" T "Rr1111", old, false},
        // Copies a person keeps, however old: never the program's.
        {".pic.jpg.backup", old, false},        {"pic.jpg.backup", old, false},
        {".pic.jpg.before", old, false},        {"pic.jpg.orig01", old, false},
        {".pic.jpg.orig01", old, false},        {"..pic.jpg.Ab3xYz.Qq0000", old, false},
        {".pic.jpg.Ab3xYz", old, false},        {"pic.jpg.Ab3xYz", old, false},
    };
    for (const Case& c : cases) {
        make(c.name, c.age);
    }
    // A link and a folder under temporary names must both survive, since only regular files are
    // taken.
    ASSERT_EQ(::symlink(path("pic.jpg").c_str(), path(".pic.jpg" T "Link12").c_str()), 0);
    ASSERT_EQ(::mkdir(path(".pic.jpg" T "Dir123").c_str(), 0700), 0);
    int removed = -1;
    ASSERT_EQ(VY_OK, vy_remove_stale_temp_files(path("pic.jpg").c_str(), 1, &removed));
    // The 3 removed are the two stale first-level names and the one stale second-level name.
    EXPECT_EQ(removed, 3);
    for (const Case& c : cases) {
        EXPECT_EQ(exists(c.name), !c.removed) << c.name;
    }
    EXPECT_TRUE(vy_is_temp_file_name(".pic.jpg" T "Ab3xYz"));
    EXPECT_FALSE(vy_is_temp_file_name(".pic.jpg.backup"));
    EXPECT_FALSE(vy_is_temp_file_name(".pic.jpg.Ab3xYz"));
    EXPECT_FALSE(vy_is_temp_file_name("pic.jpg" T "Ab3xYz"));
    EXPECT_TRUE(exists(".pic.jpg" T "Link12"));
    EXPECT_TRUE(exists(".pic.jpg" T "Dir123"));

    // Without the leading dot.
    ASSERT_EQ(VY_OK, vy_remove_stale_temp_files(path("pic.jpg").c_str(), 0, &removed));
    // The first call already removed every stale dotted temporary, so the only one counted now is
    // pic.jpg with the tag and Ab3xYz.
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(exists("pic.jpg" T "Ab3xYz"));
    EXPECT_TRUE(exists("pic.jpg.backup"));
    EXPECT_TRUE(exists("pic.jpg"));
}

// Names of 240 bytes and more are cut in temporary names, at a character
// boundary; both levels stay within 255 bytes and are known to the clean-up.
TEST_F(TempFiles, long_names_get_short_temporary_names)
{
    std::string name;
    for (int i = 0; i < 80; ++i) {
        // 80 three-byte sequences make 240 bytes; with .jpg the name is 244 bytes.
        name += "\xe6\xb8\xa9";
    }
    name += ".jpg";
    char pattern[4096];
    ASSERT_EQ(VY_OK, vy_temp_file_pattern(path(name).c_str(), pattern, sizeof pattern));
    std::string first = std::string(pattern).substr(dir_.size() + 1);
    ASSERT_EQ(first.substr(first.size() - 6), "XXXXXX");
    first.replace(first.size() - 6, 6, "Ab12Cd");
    EXPECT_EQ(first, "." + name.substr(0, 99) + T "Ab12Cd");  // 33 whole signs
    // The second level keeps first whole behind another dot and must fit in 255 bytes.
    ASSERT_EQ(VY_OK, vy_temp_file_pattern(path(first).c_str(), pattern, sizeof pattern));
    std::string second = std::string(pattern).substr(dir_.size() + 1);
    second.replace(second.size() - 6, 6, "Ef34Gh");
    EXPECT_EQ(second, "." + first + T "Ef34Gh");
    EXPECT_LE(second.size(), 255u);

    const long old = VY_STALE_TEMP_SECONDS + 100;
    make(name, old);
    make(first, old);
    make(second, old);
    make("." + name.substr(0, 99) + "x" T "Ab12Cd", old);  // another cut
    int removed = -1;
    ASSERT_EQ(VY_OK, vy_remove_stale_temp_files(path(name).c_str(), 1, &removed));
    // The first- and second-level names are the 2 removed; the target and the differently cut name
    // stay.
    EXPECT_EQ(removed, 2);
    EXPECT_TRUE(exists(name));
    EXPECT_FALSE(exists(first));
    EXPECT_FALSE(exists(second));

    // A name just over the whole length: the second level is cut again.
    const std::string middle = std::string(118, 'a') + ".jpg";
    ASSERT_EQ(VY_OK, vy_temp_file_pattern(path(middle).c_str(), pattern, sizeof pattern));
    // A 122-byte name is cut to its first 100 bytes, all single-byte, whereas the 244-byte name
    // lost one more byte to end on a sequence boundary.
    EXPECT_EQ(std::string(pattern), path("." + std::string(100, 'a') + T "XXXXXX"));
    const std::string cut_first = "." + std::string(100, 'a') + T "Ab12Cd";
    ASSERT_EQ(VY_OK, vy_temp_file_pattern(path(cut_first).c_str(), pattern, sizeof pattern));
    EXPECT_EQ(std::string(pattern), path("." + cut_first + T "XXXXXX"));
    // cut_first, whose stem already has 100 bytes, is kept whole at the second level, while
    // kept_first, with 113, is cut to its first 100 bytes: a dot and 99 b.
    const std::string kept_first = "." + std::string(113, 'b') + T "Ab12Cd";
    ASSERT_EQ(VY_OK, vy_temp_file_pattern(path(kept_first).c_str(), pattern, sizeof pattern));
    EXPECT_EQ(std::string(pattern), path(".." + std::string(99, 'b') + T "XXXXXX"));
    // 20 bytes of room is too small for the pattern and counts as a bad argument.
    EXPECT_EQ(VY_ERR_ARGUMENT, vy_temp_file_pattern(path(name).c_str(), pattern, 20));
}

// A save replaces a regular file, makes a missing one (through a dangling
// link too: the link is kept) and refuses every other kind, saying which.
TEST_F(TempFiles, a_save_replaces_only_a_regular_file)
{
    make("plain", 0);
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    const int unix_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(unix_socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The socket path must fit in sun_path; binding creates the socket file, which stays after
    // close.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path("socket").c_str());
    ASSERT_EQ(::bind(unix_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(unix_socket);
    // For a dangling link the save target is the path it points to, and the link itself is kept.
    ASSERT_EQ(::symlink(path("gone").c_str(), path("dangling").c_str()), 0);
    ASSERT_EQ(::symlink(path("pipe").c_str(), path("to-pipe").c_str()), 0);
    const struct {
        std::string given;
        int result;
        std::string target;  // what a save replaces
        const char* reason;  // of a refusal
    } cases[] = {
        {path("plain"), VY_OK, path("plain"), nullptr},
        {path("missing"), VY_OK, path("missing"), nullptr},
        {path("dangling"), VY_OK, path("gone"), nullptr},
        {path("folder"), VY_ERR_DATA, "", "Is a directory"},
        {path("pipe"), VY_ERR_DATA, "", "Not a regular file"},
        {path("to-pipe"), VY_ERR_DATA, "", "Not a regular file"},
        {path("socket"), VY_ERR_DATA, "", "Not a regular file"},
        {"/dev/null", VY_ERR_DATA, "", "Not a regular file"},
    };
    for (const auto& c : cases) {
        char target[4096] = {};
        // Cleared so that only this call's errno is checked on a refusal.
        errno = 0;
        ASSERT_EQ(vy_save_target(c.given.c_str(), target, sizeof target), c.result) << c.given;
        if (c.reason == nullptr) {
            EXPECT_EQ(std::string(target), c.target) << c.given;
        } else {
            EXPECT_STREQ(vy_strerror(errno), c.reason) << c.given;
        }
    }
}

// A run of saves into a large folder reads it once: each save removes its
// own target's stale temporaries among the names that reading found.
TEST_F(TempFiles, a_run_of_saves_reads_a_large_folder_once)
{
    const long old = VY_STALE_TEMP_SECONDS + 100;
    // 100 unrelated files make the folder large.
    for (int i = 0; i < 100; ++i) {
        make("P" + std::to_string(i) + ".jpg", old);
    }
    make(".a.jpg" T "Ab3xYz", old);
    make("..a.jpg" T "Ab3xYz" T "Qq0000", old);
    make(".a.jpg" T "Recent", 0);
    make(".b.jpg" T "Qq0000", old);
    make(".a.jpg.backup", old);
    ASSERT_EQ(::symlink("b.jpg", path(".a.jpg" T "Link12").c_str()), 0);
    int removed = -1;
    ASSERT_EQ(VY_OK, vy_sweep_stale_temp_files(path("a.jpg").c_str(), &removed));
    // The 2 removed are the stale first- and second-level temporaries of a.jpg; the recent,
    // other-target, backup and link entries stay.
    EXPECT_EQ(removed, 2);
    for (const char* kept : {".a.jpg" T "Recent", ".b.jpg" T "Qq0000", ".a.jpg.backup", ".a.jpg" T "Link12"}) {
        EXPECT_TRUE(exists(kept)) << kept;
    }

    // Made after the reading: not seen until the folder is read again.
    make(".c.jpg" T "Ab3xYz", old);
    struct Case {
        const char* target;
        int removed;
        const char* gone;
    };
    // b.jpg's temporary was in the first reading, so it goes; c.jpg's was made later and is not
    // seen; a.jpg has nothing stale left, so its count is 0.
    for (const Case& c : {Case{"b.jpg", 1, ".b.jpg" T "Qq0000"}, Case{"c.jpg", 0, nullptr}, Case{"a.jpg", 0, nullptr}}) {
        ASSERT_EQ(VY_OK, vy_sweep_stale_temp_files(path(c.target).c_str(), &removed));
        EXPECT_EQ(removed, c.removed) << c.target;
        if (c.gone != nullptr) {
            EXPECT_FALSE(exists(c.gone)) << c.target;
        }
    }
    EXPECT_TRUE(exists(".c.jpg" T "Ab3xYz"));
    EXPECT_TRUE(exists(".a.jpg" T "Recent"));
}

// The clean-up at a save and the one asked for take the same kinds of
// entry under a temporary name: a stale regular file, nothing else.
TEST_F(TempFiles, both_clean_ups_take_only_stale_regular_files)
{
    const long old = VY_STALE_TEMP_SECONDS + 100;
    make("old", old);
    // Folders and pipes get their old time after creation, since make only writes regular files.
    const utimbuf old_times{std::time(nullptr) - old, std::time(nullptr) - old};
    const struct {
        const char* what;
        bool removed;
        std::function<void(const std::string&)> make;
    } kinds[] = {
        {"old file", true, [&](const std::string& name) { make(name, old); }},
        {"recent file", false, [&](const std::string& name) { make(name, 0); }},
        {"link to an old file", false,
         [&](const std::string& name) { ASSERT_EQ(::symlink(path("old").c_str(), path(name).c_str()), 0); }},
        {"dangling link", false,
         [&](const std::string& name) { ASSERT_EQ(::symlink(path("gone").c_str(), path(name).c_str()), 0); }},
        {"old folder", false,
         [&](const std::string& name) {
             ASSERT_EQ(::mkdir(path(name).c_str(), 0700), 0);
             ASSERT_EQ(::utime(path(name).c_str(), &old_times), 0);
         }},
        {"old pipe", false,
         [&](const std::string& name) {
             ASSERT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
             ASSERT_EQ(::utime(path(name).c_str(), &old_times), 0);
         }},
    };
    // The asked-for clean-up runs first. In the save pass the old-file kind comes first, so its
    // temporary exists before any sweep of this folder.
    for (const bool at_save : {false, true}) {
        for (const auto& kind : kinds) {
            // Each case has a target of its own.
            const std::string target = std::string(at_save ? "save " : "asked ") + kind.what + ".jpg";
            const std::string temp = "." + target + T "Ab3xYz";
            kind.make(temp);
            int removed = -1;
            ASSERT_EQ(VY_OK, at_save ? vy_sweep_stale_temp_files(path(target).c_str(), &removed)
                                     : vy_remove_stale_temp_files(path(target).c_str(), 1, &removed));
            EXPECT_EQ(removed, kind.removed ? 1 : 0) << temp;
            EXPECT_EQ(exists(temp), !kind.removed) << temp;
        }
    }
    // The links to old were not followed, so old must still exist.
    EXPECT_TRUE(exists("old"));
}

TEST_F(TempFiles, bad_arguments_and_missing_folders)
{
    EXPECT_EQ(VY_ERR_ARGUMENT, vy_sweep_stale_temp_files("", nullptr));
    // A folder that does not exist is a data error, not an argument error.
    EXPECT_EQ(VY_ERR_DATA, vy_sweep_stale_temp_files(path("missing/pic.jpg").c_str(), nullptr));
    EXPECT_EQ(VY_ERR_ARGUMENT, vy_remove_stale_temp_files(nullptr, 1, nullptr));
    EXPECT_EQ(VY_ERR_ARGUMENT, vy_remove_stale_temp_files("", 1, nullptr));
    // path("") ends in a slash and names no file, which counts as a bad argument.
    EXPECT_EQ(VY_ERR_ARGUMENT, vy_remove_stale_temp_files(path("").c_str(), 1, nullptr));
    EXPECT_EQ(VY_ERR_DATA, vy_remove_stale_temp_files(path("missing/pic.jpg").c_str(), 1, nullptr));
}

}  // namespace
