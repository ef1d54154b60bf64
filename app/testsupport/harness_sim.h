// A simulator a test runs in its own process (a camera, a pan-tilt head):
// stopping it joins its threads, which is the test's work and not the
// program's, so stop() and the destructor run as a harness phase of the GUI
// thread's watchdog.
#pragma once

#include "gui_watchdog.h"

namespace roadtest {

template <typename Simulator>
class HarnessSim : public Simulator {
public:
    HarnessSim() = default;
    ~HarnessSim() { stop(); }

    void stop()
    {
        HarnessPhase phase("stopping the test's simulator");
        Simulator::stop();
    }
};

}  // namespace roadtest
