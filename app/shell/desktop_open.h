#pragma once
// Opens a written file (a report) in the program the desktop has for it.

#include <QString>

#include <functional>

class QObject;
class QProcess;

// Runs the desktop's opener (xdg-open) on path as a process the GUI thread
// never waits on. When no opener starts, or it ends in failure (no program
// handles the file), failed(where) is called on the GUI thread with the
// file's full native path, for a message that says where it is; not once
// receiver is gone. The process deletes itself when done; null for an empty
// path.
QProcess* open_with_desktop(const QString& path, QObject* receiver,
                            const std::function<void(const QString&)>& failed);
