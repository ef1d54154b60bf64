// Free space for what the user asked to write: one answer for every writer
// of large files, and one stand-in for the tests.
#pragma once

#include <QString>
#include <QtGlobal>

// Bytes this user can write on the volume that holds path, or will hold it
// (its nearest existing parent when the folder is not made yet); blocks kept
// for the system do not count. -1 when unknown. Safe on any thread.
qint64 free_bytes_for(const QString& path);

// The volume that holds path, or will hold it (its nearest existing parent):
// equal for two paths on one file system, empty when unknown. Safe on any
// thread.
QString volume_of(const QString& path);
// What volume_of asks instead of the file system (a stand-in of the tests
// for drives of their own); nullptr asks the file system again.
using VolumeProbe = QString (*)(const QString& path);
void set_volume_probe(VolumeProbe probe);

// Whether `bytes` more fit below path; false when the free space is unknown.
// A refusal is logged with both figures.
bool fits_on_disk(const QString& path, qint64 bytes);

// What free_bytes_for asks instead of the file system (a stand-in of the
// tests); nullptr asks the file system again.
using FreeSpaceProbe = qint64 (*)(const QString& path);
void set_free_space_probe(FreeSpaceProbe probe);

// The translated message that tells the user the file to be saved at
// target does not fit in the free space.
QString no_room_message(const QString& target);

// Why `folder` may not take files that need `needed` bytes free there: the
// translated reason, naming the folder, that its free space cannot be known
// or is short (logged); empty when they fit.
QString folder_space_refusal(const QString& folder, qint64 needed);
// The same for a free figure already known (-1: unknown).
QString space_refusal(const QString& folder, qint64 free, qint64 needed);

// How long a free-space question asked off the GUI thread for a user's
// action may take; a folder whose disk has not answered by then is refused
// as one whose free space is unknown.
constexpr int kFreeSpaceAnswerMs = 5000;
