// The encoder library, opened when a clip is first encoded: a process that
// never encodes never maps it.
#pragma once

#include <string>

class ISVCEncoder;

namespace clipenc {
namespace detail {

struct H264Library {
    int (*create)(ISVCEncoder** encoder);
    void (*destroy)(ISVCEncoder* encoder);
};

// The library's entry points, opened on the first call and kept; null with
// the reason in *error when it can not be opened.
const H264Library* h264_library(std::string* error);

}  // namespace detail
}  // namespace clipenc
