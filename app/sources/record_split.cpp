/*
 * Decides whether the next frame of a live recording must begin a new file.
 */
#include "sources/record_split.h"

namespace record_split {

bool switch_before(int64_t closed_bytes, int64_t frame_bytes, int frames_in_file, int64_t limit_bytes)
{
    return frames_in_file > 0 && closed_bytes + frame_bytes > limit_bytes;
}

}  // namespace record_split
