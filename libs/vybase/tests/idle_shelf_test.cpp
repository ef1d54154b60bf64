#include "idle_shelf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Items are ints; what the shelf releases is recorded here.
struct Released {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> items;
};

Released& released()
{
    static Released r;
    return r;
}

void record(int& item)
{
    Released& r = released();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.items.push_back(item);
    r.changed.notify_all();
}

std::vector<int> released_items()
{
    Released& r = released();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.items;
}

void forget_released()
{
    Released& r = released();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.items.clear();
}

using Shelf = vybase::IdleShelf<int>;

bool take_kind(Shelf& shelf, int kind, int& out)
{
    return shelf.take([kind](int item) { return item / 100 == kind; }, out);
}

}  // namespace

TEST(IdleShelf, takes_the_newest_of_a_kind_and_releases_the_oldest_past_the_cap)
{
    forget_released();
    // Closed before it goes, as a library's shelf is: its thread may not
    // even have started by then.
    auto owned = std::make_unique<Shelf>(record, 3, std::chrono::hours(1));
    Shelf* shelf = owned.get();
    const Shelf::Closer closer(*shelf);
    shelf->put(101, 1);
    shelf->put(201, 1);
    shelf->put(102, 1);
    EXPECT_EQ(3u, shelf->cost());
    shelf->put(202, 1);  // over the cap: 101 goes at once
    EXPECT_EQ((std::vector<int>{101}), released_items());
    EXPECT_EQ(3u, shelf->cost());
    int item = 0;
    ASSERT_TRUE(take_kind(*shelf, 2, item));
    EXPECT_EQ(202, item);
    ASSERT_TRUE(take_kind(*shelf, 1, item));
    EXPECT_EQ(102, item);
    EXPECT_FALSE(take_kind(*shelf, 1, item));
    EXPECT_FALSE(take_kind(*shelf, 3, item));
    EXPECT_EQ(1u, shelf->cost());
    EXPECT_EQ((std::vector<int>{101}), released_items());
}

TEST(IdleShelf, an_item_not_taken_within_its_life_is_released_by_the_shelf)
{
    forget_released();
    auto owned = std::make_unique<Shelf>(record, 100, std::chrono::hours(1));
    Shelf* shelf = owned.get();
    const Shelf::Closer closer(*shelf);
    shelf->put(301, 1);
    shelf->set_life(std::chrono::milliseconds(20));
    shelf->put(302, 1);
    Released& r = released();
    {
        // Only a hang reaches the deadline.
        std::unique_lock<std::mutex> lock(r.mutex);
        ASSERT_TRUE(r.changed.wait_for(lock, std::chrono::seconds(30), [&r] { return r.items.size() == 2; }));
    }
    EXPECT_EQ((std::vector<int>{301, 302}), released_items());
    EXPECT_EQ(0u, shelf->cost());
    int item = 0;
    EXPECT_FALSE(take_kind(*shelf, 3, item));
    // The shelf keeps working once its thread has released everything.
    shelf->set_life(std::chrono::milliseconds(-1));
    shelf->put(303, 1);
    ASSERT_TRUE(take_kind(*shelf, 3, item));
    EXPECT_EQ(303, item);
}

TEST(IdleShelf, keeps_a_thread_only_while_something_waits_and_its_closer_ends_it)
{
    forget_released();
    Shelf shelf(record, 100, std::chrono::hours(1));
    // Only a hang reaches this.
    const auto deadline = std::chrono::seconds(30);
    EXPECT_TRUE(shelf.wait_without_thread(std::chrono::seconds(0)));
    int item = 0;
    {
        const Shelf::Closer closer(shelf);
        shelf.put(401, 1);
        EXPECT_FALSE(shelf.wait_without_thread(std::chrono::seconds(0)));
        ASSERT_TRUE(take_kind(shelf, 4, item));
        // Empty for a whole life: the thread ends.
        shelf.set_life(std::chrono::milliseconds(20));
        EXPECT_TRUE(shelf.wait_without_thread(deadline));
        // Shelved again: a new thread, which the closer ends with the items
        // still waiting released.
        shelf.set_life(std::chrono::milliseconds(-1));
        shelf.put(402, 1);
        shelf.put(403, 1);
        EXPECT_FALSE(shelf.wait_without_thread(std::chrono::seconds(0)));
        EXPECT_TRUE(released_items().empty());
    }
    EXPECT_TRUE(shelf.wait_without_thread(std::chrono::seconds(0)));
    EXPECT_EQ((std::vector<int>{402, 403}), released_items());
    EXPECT_EQ(0u, shelf.cost());
    // Closed, as by exit handlers after the library's statics: what comes is
    // released at once and no thread starts.
    shelf.put(404, 1);
    EXPECT_EQ((std::vector<int>{402, 403, 404}), released_items());
    EXPECT_FALSE(take_kind(shelf, 4, item));
    EXPECT_TRUE(shelf.wait_without_thread(std::chrono::seconds(0)));
}
