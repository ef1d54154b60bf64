// How recorders of any copy of the program share a recording folder: a
// recording's name is taken by making its file (so two recorders never get
// one name), a file being written holds an advisory lock (so no clean-up of
// any copy deletes it), and each recording is numbered in the order it
// began, by a counter in the recording folder, so that "oldest" follows
// what happened and no clock change reorders it.
#pragma once

#include <QString>
#include <QtGlobal>

namespace record_claim {

// The name of the counter file in a recording folder.
const char* counter_name();
// Makes path as an empty file; false when it exists (or cannot be made).
bool take_name(const QString& path);
// The next number of the recordings under folder; -1 when the counter
// cannot be kept there.
qint64 next_order(const QString& folder);
// Stores a recording's number with its file (an extended attribute); the
// number read back, -1 when it has none.
bool set_order(const QString& file, qint64 order);
qint64 order_of(const QString& file);
// Locks the file while the returned descriptor is open (-1: not locked);
// waits only for a look by is_held.
int hold(const QString& file);
void release(int fd);
// Whether a writer of any process holds the file.
bool is_held(const QString& file);

}  // namespace record_claim
