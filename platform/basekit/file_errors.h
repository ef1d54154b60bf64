// The errno of a file found where a regular file was expected.
#pragma once

#include <sys/types.h>

namespace basekit {

// EISDIR for a folder, VY_ENOTREG for any other kind (a named pipe, a
// socket, a device).
int not_regular_error(mode_t mode);

}  // namespace basekit
