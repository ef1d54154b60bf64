// Frame threads that stop answering, for tests: while held, the frame thread
// of every player and camera waits in the work of its next frame, as a slow
// filter or a camera answering late would, until the test releases it.
#pragma once

#include "sources/frame_thread_hook.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace roadtest {

// The frames are the test's while it lives; they flow again when it goes.
// Only a hang outlasts a hold's deadline.
class HeldFrames {
public:
    HeldFrames() { frame_thread_hook::set(&HeldFrames::on_frame); }
    ~HeldFrames()
    {
        release();
        frame_thread_hook::set(nullptr);
    }
    HeldFrames(const HeldFrames&) = delete;
    HeldFrames& operator=(const HeldFrames&) = delete;

    static void hold()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_held = true;
    }
    static void release()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_held = false;
        s_released.notify_all();
    }
    // Frame threads waiting in a held frame now.
    static int waiting()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_waiting;
    }

private:
    static void on_frame()
    {
        std::unique_lock<std::mutex> lock(s_mutex);
        if (!s_held) return;
        ++s_waiting;
        s_released.wait_for(lock, std::chrono::minutes(1), [] { return !s_held; });
        --s_waiting;
    }
    static inline std::mutex s_mutex;
    static inline std::condition_variable s_released;
    static inline bool s_held = false;
    static inline int s_waiting = 0;
};

}  // namespace roadtest
