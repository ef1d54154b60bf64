/*
 * Opens the H.264 encoder shared library once per process and hands out its create and destroy
 * entry points. The result is cached in function statics under a mutex, whether it succeeded or
 * failed, so concurrent first calls open the library only once.
 */
#include "h264_library.h"

#include <dlfcn.h>

#include <mutex>

namespace clipenc {
namespace detail {

const H264Library* h264_library(std::string* error)
{
    static std::mutex mutex;
    static H264Library library{nullptr, nullptr};
    static std::string failure;
    std::lock_guard<std::mutex> guard(mutex);
    // A recorded failure is never retried: later calls copy the same reason into *error without
    // calling dlopen again.
    if (library.create == nullptr && failure.empty()) {
        // Kept open for the rest of the process.
        void* handle = dlopen(CLIPENC_OPENH264_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) {
            library.create = reinterpret_cast<int (*)(ISVCEncoder**)>(dlsym(handle, "WelsCreateSVCEncoder"));
            library.destroy = reinterpret_cast<void (*)(ISVCEncoder*)>(dlsym(handle, "WelsDestroySVCEncoder"));
        }
        if (library.create == nullptr || library.destroy == nullptr) {
            const char* reason = dlerror();
            failure = std::string("the H.264 encoder library " CLIPENC_OPENH264_SONAME " could not be opened: ") +
                      (reason != nullptr ? reason : "no encoder in it");
            library = H264Library{nullptr, nullptr};
        }
    }
    if (library.create == nullptr) {
        *error = failure;
        return nullptr;
    }
    return &library;
}

}  // namespace detail
}  // namespace clipenc
