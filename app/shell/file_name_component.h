// Text from outside (a camera's serial number or name) made into one file
// name component before it becomes part of a path.
#pragma once

#include <QString>

namespace file_name_component {

// Longest component made, in UTF-8 bytes.
constexpr int kMaxBytes = 64;

// `text` as one path component that stays inside its folder: separators
// ("/", "\"), control and format characters and the characters removable
// drives refuse (<>:"|?*) become "_", as do leading dots (so no "." or ".."
// and no hidden name); blanks at either end are dropped; the result is cut
// to kMaxBytes UTF-8 bytes at a character boundary. Everything else, CJK
// included, stays readable. Never empty: nothing left gives "_".
QString from_outside(const QString& text);

}  // namespace file_name_component
