// Widths of characters as the text fitting counts them.
#pragma once

#include <QChar>

namespace office::detail {

// Advance of a character in ems in the face given, at least as wide as the
// common fonts set it, so that every reader finds fitted text inside its place.
double em_width(QChar c, bool bold, bool italic);

}  // namespace office::detail
