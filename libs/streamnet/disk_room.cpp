/*
 * Reports the free bytes on an open file's file system, from a probe when one is set and otherwise
 * from fstatvfs.
 */
#include "disk_room.h"

#include <atomic>
#include <sys/statvfs.h>

namespace streamnet {
namespace detail {

namespace {

std::atomic<FreeBytesProbe> g_probe{nullptr};

}  // namespace

void set_free_bytes_probe(FreeBytesProbe probe)
{
    g_probe.store(probe);
}

long long free_bytes_of(int fd)
{
    if (const FreeBytesProbe probe = g_probe.load()) {
        return probe(fd);
    }
    struct statvfs info {};
    if (::fstatvfs(fd, &info) != 0) {
        return -1;
    }
    // Blocks left for unprivileged use times the fragment size: 1000 blocks of 4096 bytes give
    // 4096000.
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

}  // namespace detail
}  // namespace streamnet
