// Fails the running test when the program saves a file on the GUI thread:
// every save reports its target just before it is synced to disk
// (vy_note_save), and one made there from the event loop (a click, a key,
// a timer, a queued call: the program's own work) is logged naming the file
// and fails the test. Files a test writes itself, outside the event loop,
// are its own business. The road-test support installs it with the watchdog.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace roadtest {

class SaveGuard {
public:
    // Watches the saves from now on; later calls do nothing.
    static void install();

    // What a save on the GUI thread is handed to: by default it fails the
    // running test. Tests of the guard itself collect the targets instead.
    using Reporter = std::function<void(const QString& target)>;
    static void set_reporter(Reporter reporter);
};

}  // namespace roadtest
