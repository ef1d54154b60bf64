// When a live recording goes on in a new file: before the frame that would
// take the file past the size the user chose. Sizes count the file as it
// would be closed, its index included.
#pragma once

#include <cstdint>

namespace record_split {

// Whether the next frame, which adds at most frame_bytes, starts a new file.
// A file without frames takes the next one whatever its size, so a frame
// larger than the limit fills a file of its own.
bool switch_before(int64_t closed_bytes, int64_t frame_bytes, int frames_in_file, int64_t limit_bytes);

}  // namespace record_split
