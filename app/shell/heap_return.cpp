#include "shell/heap_return.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heap_return {

namespace {

// Enough for the GUI thread and the busy worker threads of a few cameras
// to allocate side by side.
constexpr int kArenas = 4;

bool g_pending = false;
// A trim walks every free chunk of every arena: tens to hundreds of
// milliseconds after a large window, so it runs on a thread of its own, one
// at a time; windows closed meanwhile ask for one more.
std::atomic<bool> g_trimming{false};
std::atomic<bool> g_again{false};

void trim_off_gui()
{
#if defined(__GLIBC__)
    g_again = true;
    if (g_trimming.exchange(true)) {
        return;
    }
    std::thread([] {
        do {
            while (g_again.exchange(false)) {
                malloc_trim(0);
            }
            g_trimming = false;
            // A request made between the last trim and the flag's reset.
        } while (g_again.load() && !g_trimming.exchange(true));
    }).detach();
#endif
}

}  // namespace

void cap_arenas()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, kArenas);
#endif
}

void after_window_closed()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || g_pending) {
        return;
    }
    g_pending = true;
    // Later deletions of the window's parts run first.
    QTimer::singleShot(0, app, [] {
        g_pending = false;
        trim_off_gui();
    });
}

}  // namespace heap_return
