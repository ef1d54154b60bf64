// Whether the machine has a GPU at all, told from its device nodes without
// loading any graphics or compute driver.
#pragma once

namespace vybase {

// Whether dev_dir holds a node of a GPU driver (DRM, NVIDIA, ROCm, WSL,
// embedded GPUs). Without one no GPU can serve an OpenGL context or an
// OpenCL device, so the runtimes, whose software drivers map tens of
// megabytes, are not loaded to find that out.
bool gpu_device_node_present(const char* dev_dir = "/dev");

}  // namespace vybase
