#pragma once
// Opens a written file (a report) in the program the desktop has for it.

#include <QString>

// Empty when the desktop opened the file or there is none to open; else the
// file's full native path, for a message that says where it is.
QString open_with_desktop(const QString& path);
