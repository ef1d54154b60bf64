// The processors a process may use (affinity mask, cgroup CPU quota) and the
// choice between sharing a pass and doing it alone.
#include "processor_count.h"
#include "sharing_pacer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

void write_file(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

}  // namespace

TEST(processor_count, quotas_round_up_to_whole_processors)
{
    const struct {
        long long quota, period;
        int processors;
    } cases[] = {
        {-1, 100000, 0}, {0, 100000, 0},       {100000, 0, 0},       {100000, -5, 0},
        {1, 100000, 1},  {50000, 100000, 1},   {100000, 100000, 1},  {150000, 100000, 2},
        {400000, 100000, 4}, {400001, 100000, 5}, {1LL << 62, 1, 1 << 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vybase::detail::quota_processors(c.quota, c.period), c.processors) << c.quota << "/" << c.period;
    }
}

TEST(processor_count, the_tightest_quota_on_the_way_to_the_root)
{
    vytest::TempDir root;
    ASSERT_TRUE(root.ok());
    const std::string r = root.path();
    // v2: the leaf sets none, its parent two and a half processors.
    write_file(r + "/v2/cpu.max", "max 100000\n");
    write_file(r + "/v2/app/cpu.max", "250000 100000\n");
    write_file(r + "/v2/app/job/cpu.max", "max 100000\n");
    // A hybrid: v2 below "unified", v1 controllers beside it.
    write_file(r + "/hybrid/unified/svc/cpu.max", "600000 100000\n");
    write_file(r + "/hybrid/cpu,cpuacct/svc/cpu.cfs_quota_us", "300000\n");
    write_file(r + "/hybrid/cpu,cpuacct/svc/cpu.cfs_period_us", "100000\n");
    // v1 with the cpu controller mounted alone, limited at the root.
    write_file(r + "/v1/cpu/cpu.cfs_quota_us", "200000\n");
    write_file(r + "/v1/cpu/cpu.cfs_period_us", "100000\n");
    write_file(r + "/v1/cpu/a/cpu.cfs_quota_us", "-1\n");
    write_file(r + "/v1/cpu/a/cpu.cfs_period_us", "100000\n");
    // Files that say nothing useful.
    write_file(r + "/odd/cpu.max", "lots 100000\n");
    write_file(r + "/odd/x/cpu.max", "\n");
    write_file(r + "/outside/cpu.max", "100000 100000\n");
    const struct {
        const char* root;
        const char* membership;
        int limit;
    } cases[] = {
        {"/v2", "0::/app/job\n", 3},
        {"/v2", "0::/\n", 0},
        // A container sees its own cgroup as the mount's root.
        {"/v2", "0::/app/elsewhere/deeper\n", 3},
        {"/hybrid", "4:memory:/svc\n2:cpu,cpuacct:/svc\n0::/svc\n", 3},
        {"/hybrid", "2:cpuacct,cpu:/svc\n", 3},
        {"/hybrid", "0::/svc\n", 6},
        {"/v1", "3:cpu:/a\n", 2},
        {"/v1", "3:cpuset:/a\n", 0},
        {"/odd", "0::/x\n", 0},
        {"/odd", "garbage\n\n::\n", 0},
        {"/odd", "0::/../outside\n", 0},
        {"/missing", "0::/app\n", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vybase::detail::cgroup_processor_limit(r + c.root, c.membership), c.limit)
            << c.root << " " << c.membership;
    }
}

TEST(processor_count, the_affinity_mask_counts)
{
    const int machine = vybase::machine_processors();
    ASSERT_GE(vybase::usable_processors(), 1);
    EXPECT_LE(vybase::usable_processors(), machine);
    // A thread of its own narrows its mask, the test's thread keeps its own.
    std::vector<int> allowed;
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &mine)) {
            allowed.push_back(cpu);
        }
    }
    for (std::size_t count = 1; count <= std::min<std::size_t>(2, allowed.size()); ++count) {
        int seen = 0;
        std::thread narrowed([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (std::size_t i = 0; i < count; ++i) {
                CPU_SET(allowed[i], &set);
            }
            if (sched_setaffinity(0, sizeof set, &set) == 0) {
                seen = vybase::usable_processors();
            }
        });
        narrowed.join();
        EXPECT_EQ(seen, static_cast<int>(count));
    }
}

TEST(sharing_pacer, shares_while_sharing_pays_and_follows_a_change)
{
    using vybase::SharingPacer;
    // Microseconds per frame of 1000 pixels alone and shared, on the clock
    // and in processor time, and between frames, in phases of the load, the
    // frame size and the frame rate.
    const struct {
        double alone, shared, alone_cpu, shared_cpu, period;
        bool share;
    } phases[] = {
        {1000, 500, 1000, 1100, 40000, true},     // helpers halve the time at little cost
        {1000, 400, 1000, 2000, 40000, false},    // faster, at twice the CPU: not worth it
        {1000, 400, 1000, 2000, 20000, false},    // ... at 50 frames a second too
        {8000, 3000, 8000, 16000, 40000, false},  // a fifth of a frame's time alone: in time
        {8000, 3000, 8000, 16000, 20000, true},   // too long for the frame rate: faster wins
        {1000, 400, 1000, 2000, 1000, true},      // frames back to back
        {8000, 8500, 8000, 16000, 20000, false},  // ... unless sharing is not faster
        {1000, 1400, 1000, 1500, 40000, false},   // a busy machine: helpers come late
        {1000, 950, 1000, 1000, 40000, false},    // a gain too small
        {1000, 600, 1000, 1000, 40000, true},     // quiet again
    };
    SharingPacer pacer;
    double now = 100;
    for (const auto& phase : phases) {
        SCOPED_TRACE(testing::Message() << phase.alone << " / " << phase.shared << " us, CPU " << phase.alone_cpu
                                        << " / " << phase.shared_cpu << " us, every " << phase.period << " us");
        int tried_other = 0, chose = 0;
        for (int i = 0; i < 10 * static_cast<int>(SharingPacer::kTryEvery); ++i) {
            now += phase.period * 1e-6;
            const int members = pacer.members(4, now);
            ASSERT_TRUE(members == 1 || members == 4);
            // The first passes of a phase may still follow the last one.
            if (i >= 3 * static_cast<int>(SharingPacer::kTryEvery)) {
                if ((members > 1) == phase.share) {
                    ++chose;
                } else {
                    ++tried_other;
                }
            }
            const bool shared = members > 1;
            pacer.done(members, (shared ? phase.shared : phase.alone) * 1e-6,
                       (shared ? phase.shared_cpu : phase.alone_cpu) * 1e-6, 1000);
        }
        // The other choice is tried once in every kTryEvery passes.
        EXPECT_EQ(tried_other, 7);
        EXPECT_EQ(chose, 7 * static_cast<int>(SharingPacer::kTryEvery) - 7);
    }
    // One member at most is one member; nothing is timed for it.
    EXPECT_EQ(pacer.members(1), 1);
    EXPECT_EQ(pacer.members(0), 1);
}

TEST(sharing_pacer, first_tries_both_and_ignores_empty_passes)
{
    vybase::SharingPacer pacer;
    EXPECT_EQ(pacer.members(3), 3);
    pacer.done(3, 2e-3, 2e-3, 100);
    EXPECT_EQ(pacer.members(3), 1);
    pacer.done(1, 0.0, 0.0, 0);  // no pixels: not counted
    pacer.done(1, -1.0, 1.0, 100);
    pacer.done(1, 1.0, -1.0, 100);
    EXPECT_EQ(pacer.members(3), 1);
    pacer.done(1, 1e-3, 1e-3, 100);
    EXPECT_EQ(pacer.members(3), 1);  // shared took twice as long
}

TEST(sharing_pacer, thread_cpu_counts_work_not_waiting)
{
    const double start = vybase::thread_cpu_seconds();
    volatile uint64_t sum = 0;
    for (uint64_t i = 0; i < 20000000; ++i) {
        sum = sum + i;
    }
    const double worked = vybase::thread_cpu_seconds() - start;
    EXPECT_GT(worked, 0);
    // A thread that waits uses (next to) none.
    std::mutex mutex;
    std::condition_variable woken;
    bool ready = false;
    double waited = -1;
    std::thread waiter([&] {
        const double at = vybase::thread_cpu_seconds();
        std::unique_lock<std::mutex> lock(mutex);
        woken.wait(lock, [&] { return ready; });
        waited = vybase::thread_cpu_seconds() - at;
    });
    // Twice the work while it waits: a process-wide clock would count it.
    for (uint64_t i = 0; i < 40000000; ++i) {
        sum = sum + i;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        ready = true;
    }
    woken.notify_one();
    waiter.join();
    EXPECT_GE(waited, 0);
    EXPECT_LT(waited, worked);
}
