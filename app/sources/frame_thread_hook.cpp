/*
 * Keeps the hook in an atomic, so tests may set it while frame threads call run.
 */
#include "sources/frame_thread_hook.h"

#include <atomic>

namespace frame_thread_hook {
namespace {

std::atomic<Hook> g_hook{nullptr};

}  // namespace

void set(Hook hook) { g_hook.store(hook); }

void run()
{
    if (Hook hook = g_hook.load()) hook();
}

}  // namespace frame_thread_hook
