// Text from outside (what a camera sends: serial number, versions, device
// and lens names) made fit to be shown as it was sent.
#pragma once

#include <QString>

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

}  // namespace shown_text
