// Files a road test makes, spoils or deletes itself on the GUI thread, as a
// harness phase of the GUI thread's watchdog. On a busy disk such a call
// waits on the device (a journal that must make room first, a flush, the
// discard of the blocks a file frees), and the wait is the test's, not the
// window's: without its stack the watchdog would blame the event delivered
// before it in the same stretch. The program's handlers never run inside.
#pragma once

#include "gui_watchdog.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <utility>

namespace roadtest {

// Runs `work` (the test's own file calls, nothing that delivers an event)
// and answers its result.
template <typename Work>
auto own_file_work(Work&& work) -> decltype(work())
{
    HarnessPhase phase("the test's own file work");
    return std::forward<Work>(work)();
}

// Writes `bytes` to `path`, replacing it; true when written whole.
inline bool write_own_file(const QString& path, const QByteArray& bytes)
{
    return own_file_work([&] {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    });
}

}  // namespace roadtest
