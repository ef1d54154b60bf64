// Text from outside (what a camera sends: serial number, versions, device
// and lens names) made fit to be shown as it was sent.
#pragma once

#include <QString>
#include <QStringList>

namespace shown_text {

// `text` with every control, format, line and paragraph separator character
// written visibly as \uXXXX (\UXXXXXXXX beyond the first plane),
// and a lone surrogate likewise: a right-to-left override cannot reorder
// what follows, a line break cannot spill out of its line, a NUL is seen.
// Everything else, CJK included, is left as it is.
QString from_outside(const QString& text);

// Whether a character is one that from_outside writes visibly: a control,
// format, surrogate, line or paragraph separator code.
bool is_hidden(uint code);

// A name from outside as a list shows it among `names` (the names of the
// whole list, its own included): as sent, followed by " (detail)" when
// another entry has the same name and there is a detail, so that two
// devices of one name read apart.
QString in_list(const QString& name, const QString& detail, const QStringList& names);

// Why a save of `path` cannot be made (the system's reason naming the
// place), written visibly as from_outside does: a file name is the user's
// text and may hold any character. Empty when nothing refuses the save.
QString save_refusal(const QString& path);
// What save_refusal asks instead of the file system (a stand-in of the
// tests); nullptr asks the file system again.
using RefusalProbe = QString (*)(const QString& path);
void set_refusal_probe(RefusalProbe probe);

// As save_refusal, for a save that makes its missing folders first: the
// reason names the nearest existing folder on the way, which refuses them.
QString save_refusal_making_folders(const QString& path);

// As save_refusal, and when the place refuses nothing, the system's reason
// for `error` (the errno of the failed write; 0: none) naming the file.
QString write_failure(const QString& path, int error);

// A failed save's message: `failure`, and on a second line the reason the
// place refuses `path` when one is known.
QString save_failure(const QString& failure, const QString& path);

}  // namespace shown_text
