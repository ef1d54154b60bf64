// The system's reason for a failure as the user reads it: the common reasons
// (no space, permission denied, read-only file system, no such file or
// folder, file too large, I/O error, quota exceeded, not a folder, a
// folder, name too long, not permitted, file exists) are worded in the
// language in force; any other stays in the system's words. Log lines keep
// the system's own text.
#pragma once

#include <QString>

namespace system_reason {

// The reason for errno value `error`.
QString of_error(int error);

// `text`, a system's reason alone or closing a message ("place: reason",
// QFile::errorString()), with that reason worded in the language in force.
QString worded(const QString& text);

}  // namespace system_reason
