// How recorders of any copy of the program share a recording folder: a
// recording's name is taken by making its file (so two recorders never get
// one name), a file being written holds an advisory lock (so no clean-up of
// any copy deletes it), and each recording is numbered in the order it
// began, by a counter in the recording folder, so that "oldest" follows
// what happened and no clock change reorders it. The number is kept with
// the file (an extended attribute) and in the folder's order book, which
// serves drives that keep no extended attributes.
#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace record_claim {

// Whether a file of a recording folder is one of the numbering's own (the
// counter, the order book and its temporary files).
bool is_order_file(const QString& name);
// Makes path as an empty file; false when it exists (or cannot be made).
bool take_name(const QString& path);
// Numbers `file`, a recording under folder, as it begins: the next number,
// kept with the file and in the folder's order book; -1 when it could be
// kept in neither.
qint64 number(const QString& folder, const QString& file);
// The number of a recording kept with its file, -1 when it has none.
qint64 order_of(const QString& file);
// The numbers the order book of folder holds, by "day/name" under it.
using OrderBook = QHash<QString, qint64>;
OrderBook read_book(const QString& folder);
// The number of `file` in a book of folder, -1 when it has none.
qint64 order_in(const OrderBook& book, const QString& folder, const QString& file);
// Locks the file while the returned descriptor is open (-1: not locked);
// waits only for a look by is_held.
int hold(const QString& file);
void release(int fd);
// Whether a writer of any process holds the file.
bool is_held(const QString& file);

}  // namespace record_claim
