/*
 * Picks the errno for a non-regular file's mode, and gives VY_ENOTREG a text of its own since
 * strerror lacks one.
 */
#include "file_errors.h"

#include "basekit.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace basekit {

int not_regular_error(mode_t mode)
{
    return S_ISDIR(mode) ? EISDIR : VY_ENOTREG;
}

}  // namespace basekit

const char* vy_strerror(int error)
{
    return error == VY_ENOTREG ? "Not a regular file" : std::strerror(error);
}
