#include "shell/heap_return.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heap_return {

namespace {

// Enough for the GUI thread and the busy worker threads of a few cameras
// to allocate side by side.
constexpr int kArenas = 4;

bool g_pending = false;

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
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

}  // namespace heap_return
