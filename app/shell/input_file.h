// Files from outside opened for reading the one way the libraries do: a
// named pipe or device is refused at once instead of blocking the reader.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Opens `path`, an existing regular file, read-only into `file` (which must
// be closed). On failure `file` stays closed and `why` (may be null) tells why.
bool open_input_file(QFile& file, const QString& path, QString* why = nullptr);

// The bytes of `file` from its position on, at most cap + 1 of them, so that
// a caller refuses a file past its cap by the size it got. Unlike
// QIODevice::read(cap + 1), which sets aside the whole cap before reading,
// the memory taken follows what the file holds.
QByteArray read_at_most(QFile& file, qint64 cap);
