// Download of the camera's recordings: completion, refusal, stall.
#include "camera_fixture.h"
#include "disk_room.h"
#include "log_watch.h"
#include "temp_folder.h"

#include <fstream>

using namespace streamnet_test;
using streamnet::detail::set_free_bytes_probe;
using streamnet::detail::stream_timing;

namespace {

// A disk with `free` bytes wherever the download writes, while it lives.
struct StandInDisk {
    // Static, because `set_free_bytes_probe` takes a plain function and `probe` can only reach
    // static state. The probe's int argument is ignored.
    static inline long long free = 0;
    static long long probe(int) { return free; }
    explicit StandInDisk(long long bytes)
    {
        free = bytes;
        set_free_bytes_probe(&StandInDisk::probe);
    }
    // Clears the probe, so only one `StandInDisk` should be alive at a time.
    ~StandInDisk() { set_free_bytes_probe(nullptr); }
};

}  // namespace

TEST_F(CameraTest, downloads_complete_with_the_camera_bytes)
{
    start_camera();
    connect_ir();
    TempFolder folder;
    // Several chunks, exactly one chunk, and a small file.
    for (const auto& file : camsim::CameraSim::recordings()) {
        std::string local = folder.file(file.first);
        ASSERT_TRUE(vy_nvs_download_machine_record_file(stream, file.first.c_str(), local.c_str())) << file.first;
        EXPECT_EQ(TempFolder::read(local), file.second) << file.first;
    }
    // Each recording leaves exactly one file behind and nothing else, so there is no leftover
    // temporary file.
    EXPECT_EQ(folder.names().size(), 3u);
}

TEST_F(CameraTest, a_download_that_does_not_fit_is_refused_before_its_first_byte)
{
    start_camera();
    connect_ir();
    TempFolder folder;
    for (const auto& file : camsim::CameraSim::recordings()) {
        const long long size = static_cast<long long>(file.second.size());
        std::string local = folder.file(file.first);
        struct Case {
            long long free;
            bool fits;
        };
        // Fits means free >= size. -1 and size - 1 are refused, and exactly size is accepted.
        for (const Case& c : {Case{-1, false}, Case{size - 1, false}, Case{size, true}}) {
            // Scoped to one case, so the probe is removed before the next case.
            StandInDisk disk(c.free);
            LogWatch log;
            EXPECT_EQ(vy_nvs_download_machine_record_file(stream, file.first.c_str(), local.c_str()), c.fits)
                << file.first << " with " << c.free << " bytes free";
            if (!c.fits) {
                EXPECT_TRUE(log.saw("does not fit")) << file.first;
            }
            // A refusal leaves the folder empty. The file of the accepted case is unlinked after
            // the loop, so the next recording starts from an empty folder.
            EXPECT_EQ(folder.names().empty(), !c.fits) << file.first;
        }
        ::unlink(local.c_str());
    }
}

TEST_F(CameraTest, a_refused_download_fails_and_leaves_no_file)
{
    start_camera();
    connect_ir();
    TempFolder folder;
    std::string local = folder.file("missing.ps");
    EXPECT_FALSE(vy_nvs_download_machine_record_file(stream, "missing.ps", local.c_str()));
    EXPECT_TRUE(folder.names().empty());
    // Names that are no plain file names never leave the client.
    uint64_t downloads = camera.stats().downloads;
    for (const char* name : {"../rec_0001.ps", "sub/rec_0001.ps", "..", ""}) {
        EXPECT_FALSE(vy_nvs_download_machine_record_file(stream, name, local.c_str())) << name;
    }
    EXPECT_EQ(camera.stats().downloads, downloads);
}

TEST_F(CameraTest, a_stalled_download_times_out_and_keeps_the_previous_file)
{
    camsim::CamsimOptions options = small_camera();
    options.stall_download = true;
    start_camera(options);
    connect_ir();
    // Shortens the idle limit so the stall is noticed after 200 ms.
    stream_timing().download_idle_ms = 200;
    TempFolder folder;
    std::string local = folder.file("rec.ps");
    {
        // An existing file at the target path. After the failed download it must still read
        // "kept", and no second file may appear beside it.
        std::ofstream previous(local);
        previous << "kept";
    }
    LogWatch log;
    EXPECT_FALSE(vy_nvs_download_machine_record_file(stream, "rec_0001.ps", local.c_str()));
    EXPECT_TRUE(log.saw("download of rec_0001.ps stalled"));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"rec.ps"});
    std::vector<uint8_t> kept = TempFolder::read(local);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "kept");
}

TEST_F(CameraTest, a_silent_camera_fails_the_download_at_the_first_chunk_limit)
{
    start_camera();
    connect_ir();
    stream_timing().download_first_chunk_ms = 200;
    // 60 s, far beyond the 200 ms first-chunk limit, so the limit ends the download.
    camera.set_answer_delay(60000);
    TempFolder folder;
    LogWatch log;
    EXPECT_FALSE(vy_nvs_download_machine_record_file(stream, "rec_0003.ps", folder.file("r.ps").c_str()));
    EXPECT_TRUE(log.saw("no answer to the download of rec_0003.ps"));
    EXPECT_TRUE(folder.names().empty());
}
