// Runs the teardown of a device connection (disconnect, joining its request
// thread, uninit) off the GUI thread: a camera or pan-tilt head that stopped
// answering makes these wait. Each teardown runs on a thread of its own, so
// one silent device holds up no other. The program waits for them, bounded,
// before it releases the libraries.
#pragma once

#include <functional>

namespace device_teardowns {

void hand_over(std::function<void()> teardown);
// Waits until every teardown handed over has ended, at most timeout_ms;
// false when some still run then.
bool wait_all(int timeout_ms);
// Teardowns running now.
int pending();

}  // namespace device_teardowns
