// A hold tests put on the frame threads of players and cameras: while set,
// each frame thread runs it before the work of every frame, as a slow filter
// or a camera answering late would take its time there.
#pragma once

namespace frame_thread_hook {

using Hook = void (*)();

// Null takes the hook away.
void set(Hook hook);
// Called by a frame thread before each frame's work.
void run();

}  // namespace frame_thread_hook
