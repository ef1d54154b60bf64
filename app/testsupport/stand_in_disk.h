// A disk with a given number of bytes free wherever the program writes,
// while the object lives: free_bytes_for answers it instead of the file
// system. A function of the path may stand in for the figure.
#pragma once

#include "shell/disk_space.h"

namespace roadtest {

struct StandInDisk {
    static inline qint64 free = 0;
    static qint64 probe(const QString&) { return free; }
    explicit StandInDisk(qint64 bytes)
    {
        free = bytes;
        set_free_space_probe(&StandInDisk::probe);
    }
    explicit StandInDisk(FreeSpaceProbe probe) { set_free_space_probe(probe); }
    ~StandInDisk() { set_free_space_probe(nullptr); }
    StandInDisk(const StandInDisk&) = delete;
    StandInDisk& operator=(const StandInDisk&) = delete;
};

}  // namespace roadtest
