/*
 * Decides whether a GPU device node exists by prefix-matching entry names, first in dev_dir's dri
 * subdirectory and then in dev_dir itself for other driver names. A directory that cannot be
 * opened counts as having no match.
 */
#include "gpu_device_node.h"

#include <dirent.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace vybase {

namespace {

// True when dir holds an entry whose name starts with one of the prefixes.
bool has_entry(const std::string& dir, std::initializer_list<const char*> prefixes)
{
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return false;
    }
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(d);
        if (entry == nullptr) {
            break;
        }
        for (const char* prefix : prefixes) {
            // Each entry is compared with every prefix over that prefix's length, so a name like
            // "renderD128" matches; reading stops after the first matching entry.
            found = found || std::strncmp(entry->d_name, prefix, std::strlen(prefix)) == 0;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

bool gpu_device_node_present(const char* dev_dir)
{
    const std::string dev(dev_dir);
    return has_entry(dev + "/dri", {"card", "renderD"}) ||
           has_entry(dev, {"nvidia", "kfd", "dxg", "mali", "kgsl", "galcore", "pvr"});
}

}  // namespace vybase
