// The filter engine's worker pools: jobs that complete whether the workers
// are busy, asleep or come late, idle pools that fall asleep, and pools lent
// from one engine to the next, and the processor time the workers spend.
#include "worker_pool.h"

#include "sharing_pacer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace palettor::detail;

namespace {

// Waits until the pool's workers all sleep.
void wait_until_asleep(const WorkerPool& pool)
{
    while (pool.asleep() < pool.count() - 1) {
        std::this_thread::yield();
    }
}

// Items dealt to whoever asks, as the filter deals its strips. Checks that
// each is done once and that no worker is still in the job when run returns.
struct DealtJob {
    enum Share {
        kShared,
        kCallerAlone,    // the others come too late or not at all
        kWaitForHelper,  // the caller waits for a worker: a lost wake-up hangs
    };
    static constexpr int kItems = 64;
    std::atomic<int> next{0};
    std::atomic<int> inside{0};
    std::atomic<int> helpers{0};
    std::atomic<int> done[kItems] = {};
    std::atomic<bool> returned{false};
    std::atomic<int> after_return{0};

    void run_on(WorkerPool& pool, Share share = kShared)
    {
        next = 0;
        helpers = 0;
        returned = false;
        for (std::atomic<int>& d : done) {
            d = 0;
        }
        pool.run([&](int worker) {
            if (returned) {
                ++after_return;
            }
            ++inside;
            if (worker != 0) {
                ++helpers;
            }
            if (share == kWaitForHelper && worker == 0) {
                while (helpers == 0) {
                    std::this_thread::yield();
                }
            }
            if (share != kCallerAlone || worker == 0) {
                for (int i; (i = next.fetch_add(1)) < kItems;) {
                    ++done[i];
                }
            }
            --inside;
        });
        returned = true;
        EXPECT_EQ(inside.load(), 0);
        for (int i = 0; i < kItems; ++i) {
            EXPECT_EQ(done[i].load(), 1) << i;
        }
    }
};

}  // namespace

TEST(worker_pool, jobs_complete_whether_workers_are_busy_asleep_or_come_late)
{
    WorkerPool pool(4);
    DealtJob job;
    for (int i = 0; i < 50; ++i) {
        job.run_on(pool);  // one after the other: workers still in the last one
    }
    for (DealtJob::Share share : {DealtJob::kWaitForHelper, DealtJob::kShared, DealtJob::kCallerAlone}) {
        wait_until_asleep(pool);
        job.run_on(pool, share);
    }
    for (int i = 0; i < 30; ++i) {
        job.run_on(pool, static_cast<DealtJob::Share>(i % 3));
    }
    EXPECT_EQ(job.after_return.load(), 0);
}

TEST(worker_pool, an_idle_pool_falls_asleep_and_stops_whatever_its_workers_do)
{
    // Destroyed with its workers asleep, just out of a job, or never used.
    for (int jobs = 0; jobs < 3; ++jobs) {
        WorkerPool pool(4);
        DealtJob job;
        for (int i = 0; i < jobs; ++i) {
            job.run_on(pool);
        }
        if (jobs == 1) {
            // Every worker asleep once; the count is not read again, as a
            // worker late for the ended job counts itself asleep for a
            // moment before it sees the job gone and sleeps for good.
            wait_until_asleep(pool);
        }
    }
}

TEST(worker_pool, engines_borrow_idle_pools_of_their_size)
{
    // A size no other test uses, so the lender holds none of it yet.
    const int count = 6;
    WorkerPool* first = nullptr;
    WorkerPool* second = nullptr;
    {
        BorrowedPool a(count);
        first = a.operator->();
        EXPECT_EQ(first->count(), count);
        BorrowedPool b(count);  // a is lent out: another pool
        second = b.operator->();
        EXPECT_NE(first, second);
        DealtJob job;
        job.run_on(*first);
        job.run_on(*second);
    }
    BorrowedPool again(count);
    EXPECT_TRUE(again.operator->() == first || again.operator->() == second);
    BorrowedPool other(count - 1);
    EXPECT_EQ(other->count(), count - 1);
}

// A thread still filtering while the process exits borrows and gives back
// pools while the exit handlers run; the lender is still there for it.
TEST(worker_pool, a_thread_borrowing_pools_outlives_the_exit_handlers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> running{false};
            std::thread([&running] {
                for (int round = 0;; ++round) {
                    BorrowedPool pool(2 + round % 3);
                    DealtJob job;
                    job.run_on(*pool.operator->());
                    running.store(true);
                }
            }).detach();
            while (!running.load()) {
                std::this_thread::yield();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(worker_pool, counts_the_processor_time_its_workers_spend_in_jobs)
{
    WorkerPool pool(2);
    wait_until_asleep(pool);
    const double before = pool.workers_cpu_seconds();
    // The caller waits for the worker, which burns a known amount of its
    // own processor time in the job: by the time run returns it is counted.
    std::atomic<bool> worker_done{false};
    double burned = 0;
    pool.run([&](int worker) {
        if (worker == 0) {
            while (!worker_done) {
                std::this_thread::yield();
            }
            return;
        }
        const double start = vybase::thread_cpu_seconds();
        volatile uint64_t sum = 0;
        while (vybase::thread_cpu_seconds() - start < 0.02) {
            for (int i = 0; i < 10000; ++i) {
                sum = sum + i;
            }
        }
        burned = vybase::thread_cpu_seconds() - start;
        worker_done = true;
    });
    EXPECT_GE(pool.workers_cpu_seconds() - before, burned);
    // A pool that runs no job counts nothing more.
    const double after = pool.workers_cpu_seconds();
    wait_until_asleep(pool);
    EXPECT_EQ(pool.workers_cpu_seconds(), after);
}
