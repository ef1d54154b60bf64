// Runs the teardown of a device connection (disconnect, joining its request
// thread, uninit) off the GUI thread: a camera or pan-tilt head that stopped
// answering makes these wait. Each teardown runs on a thread of its own, so
// one silent device holds up no other. The program waits for them, bounded,
// before it releases the libraries. A teardown that closes a file the user
// keeps (a recording, a picture or marks a closed window still writes) is
// waited for to its end: the file must be whole.
#pragma once

#include <functional>

namespace device_teardowns {

void hand_over(std::function<void()> teardown);
// A teardown that closes a file the user keeps.
void hand_over_file(std::function<void()> close_file);
// Waits, without bound, until every file handed over is closed.
void wait_files();
// Waits until every teardown handed over has ended, at most timeout_ms;
// false when some still run then.
bool wait_all(int timeout_ms);
// Teardowns running now.
int pending();

}  // namespace device_teardowns
