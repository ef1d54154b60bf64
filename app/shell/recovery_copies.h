// Unsaved work kept at a quit no one can answer (a signal at logout or
// shutdown): each change goes to a new file <app data>/recovered/<time>-<name>,
// written by a file saver off the GUI thread (the program waits for it at
// exit), and the next start tells the user once where the copies are, and
// which files' changes could not be kept.
#pragma once

#include "shell/file_saver.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace recovery_copies {

// <app data>/recovered.
QString folder();

// A name in `in` for a copy of `original` made at `time`:
// <yyyyMMdd-HHmmss>-<file name>, the name shortened (its suffix kept) so
// that the copy still saves, and -2, -3, ... before the suffix while that
// name exists or was already handed out in this run.
QString target_for(const QString& in, const QString& original, const QDateTime& time);

// Begins a copy of the unsaved changes of `original`: `make`, called at once
// with the copy's path, answers the writing (run on the saver's thread), or
// none when there is nothing to write. One log line names the copy once it
// is written, or says that the changes are lost (noted for the next start
// too). False when no copy could be begun.
bool keep(const QString& original, const std::function<FileSaver::Write(const QString& target)>& make);

}  // namespace recovery_copies
