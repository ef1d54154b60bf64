// The program's shell as a road test holds it: its start-up and its shutdown
// run as harness phases of the GUI thread's watchdog. In the program neither
// runs while a window is live: the start-up comes before the main window is
// loaded, the shutdown after the event loop has ended, and the shutdown
// waits for the files the closed windows still write and saves the settings,
// however long the disk takes.
#pragma once

#include "gui_watchdog.h"
#include "shell/app_shell.h"

#include <optional>

namespace roadtest {

namespace detail {

// A base made before the shell and released after it: the phase it holds
// spans the shell's constructor and, reopened, its destructor.
class ShellPhase {
protected:
    ShellPhase() { m_phase.emplace("starting the program"); }
    void started() { m_phase.reset(); }
    void shutting_down() { m_phase.emplace("shutting the program down"); }

private:
    std::optional<HarnessPhase> m_phase;
};

}  // namespace detail

class RoadShell : private detail::ShellPhase, public AppShell {
public:
    RoadShell() { started(); }
    ~RoadShell() { shutting_down(); }
};

}  // namespace roadtest
