// The peak resident memory of the running process, as the memory rows
// read it in the children they start.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// The process's peak resident memory in kB (VmHWM), -1 when unknown.
inline double peak_resident_kb()
{
    FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr) {
        return -1;
    }
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::strtod(line + 6, nullptr);
        }
    }
    std::fclose(file);
    return kb;
}

}  // namespace bench
