// Whether the process has processors to spare for a worker pool's helpers.
#pragma once

namespace vybase {

// How many processors a pass over a frame may take now: the caller's own
// and those of the process's processors (usable_processors) that the
// threads runnable on the machine, averaged over the last second or so and
// counted to this process's processors in proportion, leave idle. At least
// 1. Helpers woken beyond the idle processors queue behind other threads
// and the hand-over of a frame's work costs more than they bring. The load
// is read at most four times a second.
int processors_to_share();

// True while processors_to_share() is above 1; on a busier machine the
// caller does the work alone.
bool spare_processors();

// Tests: from now on every pass is shared among as many members as its pool
// asks for (see also SharingPacer), on any machine, however busy.
void assume_spare_processors();
bool sharing_assumed();

}  // namespace vybase
