#pragma once

#include <QString>

// Names of snapshots handed out and not yet written: a write may wait on a
// saver, so a name free on disk may already be taken by a save begun.
namespace snapshot_names {

// The first of stem.png, stem-2.png, ... neither on disk nor handed out
// (empty when all are taken); it stays handed out until released.
QString claim(const QString& stem);
// The write of `path` ended (written or not).
void release(const QString& path);

}  // namespace snapshot_names
