// The line every report road shows when values were too long for their
// places and were shortened with an ellipsis.
#pragma once

#include <QString>

// Empty when nothing was shortened.
QString report_cut_note(int count);
