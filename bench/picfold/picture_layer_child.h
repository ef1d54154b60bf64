// The child process of the picture layer's memory row.
#pragma once

// True when this process was started as the row's child: it then ran the
// child and `code` holds its exit code.
bool run_picture_layer_child(int argc, char** argv, int* code);
