// The heap of a program whose windows come and go with threads of their own.
// Memory a thread frees stays in its malloc arena; with an arena for nearly
// every thread, a closed camera window's arenas kept what its threads had
// used, and each new window's threads made more. The arenas are capped, and
// the free heap goes back to the system once a window has gone.
#pragma once

namespace heap_return {

// Caps the malloc arenas; called before the program's threads start.
void cap_arenas();
// GUI thread: the free heap goes back to the system, on a thread of its own,
// when the event loop next runs, once for any number of windows closed
// together.
void after_window_closed();

}  // namespace heap_return
