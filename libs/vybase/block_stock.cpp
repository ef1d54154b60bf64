#include "block_stock.h"

#include "idle_shelf.h"

#include <stdlib.h>

#include <chrono>
#include <new>

namespace vybase {

namespace {

// Below this a block comes from the heap and goes back to it.
constexpr size_t kSmallest = 64 * 1024;
// Idle memory kept at most; beyond it the oldest idle blocks are freed.
constexpr size_t kKeptBytes = 96u * 1024 * 1024;
constexpr size_t kPage = 4096;
// An idle block serves the next picture or plane of its size, which comes
// at once when pictures are opened one after another or a camera's frames
// change size.
constexpr auto kIdleLife = std::chrono::seconds(2);

size_t rounded(size_t bytes)
{
    return (bytes + kPage - 1) / kPage * kPage;
}

struct Idle {
    void* block;
    size_t bytes;
};

void free_idle(Idle& idle)
{
    free(idle.block);
}

// Never destroyed: a picture released by another library's or the
// program's exit handlers still finds its stock.
IdleShelf<Idle>& stock()
{
    static ShelfStorage<Idle> storage;
    static auto* instance = new (&storage) IdleShelf<Idle>(free_idle, kKeptBytes, kIdleLife);
    static const IdleShelf<Idle>::Closer closer(*instance);
    return *instance;
}

}  // namespace

void* stock_take(size_t bytes)
{
    if (bytes < kSmallest) {
        return aligned_alloc(64, (bytes + 63) / 64 * 64 + (bytes == 0 ? 64 : 0));
    }
    const size_t size = rounded(bytes);
    // The newest block of the size: its pages are the warmest.
    Idle idle{nullptr, 0};
    if (stock().take([size](const Idle& kept) { return kept.bytes == size; }, idle)) {
        return idle.block;
    }
    return aligned_alloc(64, size);
}

void stock_give_back(void* block, size_t bytes)
{
    if (block == nullptr) {
        return;
    }
    if (bytes < kSmallest) {
        free(block);
        return;
    }
    const size_t size = rounded(bytes);
    stock().put({block, size}, size);
}

}  // namespace vybase
