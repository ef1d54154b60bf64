// Room left for a file being written: what this user may still write on its
// file system (blocks kept for the system do not count).
#pragma once

namespace streamnet {
namespace detail {

// Free bytes on the file system of the open file fd, or -1 when unknown.
long long free_bytes_of(int fd);

// What free_bytes_of asks instead of the file system (a stand-in of the
// tests); nullptr asks the file system again.
using FreeBytesProbe = long long (*)(int fd);
void set_free_bytes_probe(FreeBytesProbe probe);

}  // namespace detail
}  // namespace streamnet
