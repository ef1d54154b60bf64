#pragma once

#include <QString>

class QDateTime;

// Names of snapshots handed out and not yet written: a write may wait on a
// saver, so a name free on disk may already be taken by a save begun.
namespace snapshot_names {

// folder/name-yyyyMMdd-hhmmss for a snapshot taken at `when` by the source
// named `source_name` (a camera's serial or address, a file's name), the
// name made one safe file name component.
QString stem(const QString& folder, const QString& source_name, const QDateTime& when);

// The first of stem.png, stem-2.png, ... neither on disk nor handed out
// (empty when all are taken); it stays handed out until released, and for
// a few seconds after, so that no snapshot of the second its name states
// takes it again once it went.
QString claim(const QString& stem);
// The write of `path` ended (written or not).
void release(const QString& path);

// Why snapshots may not go to `folder` with `free` bytes free there (-1:
// unknown, or short of room for a few pictures), translated; empty when
// they may.
QString space_refusal(const QString& folder, qint64 free);

}  // namespace snapshot_names
