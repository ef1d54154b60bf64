// OpenCL path of the filter engine. The context, program and constant tables
// are made by the first engine and released by the last; every engine has its
// own queue, kernels and picture buffers, so engines on different threads do
// not share kernel arguments.
#define CL_TARGET_OPENCL_VERSION 120
#include "sharpen_blur.h"

#include "gpu_device_node.h"
#include "logline.h"

#include <CL/cl.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace palettor::detail {

extern const char* const kFilterKernelSource;

// Returns true only when PYRAVUE_OPENCL_DEVICE is set to exactly "any"; an unset variable or any
// other value, including different case, gives false and limits the device search to GPUs.
bool opencl_any_device_allowed()
{
    const char* value = std::getenv("PYRAVUE_OPENCL_DEVICE");
    return value != nullptr && std::strcmp(value, "any") == 0;
}

namespace {

const char kModule[] = "image_process";
const char kInit[] = "ImageSharpenBlur::init_opencl";
const char kFrame[] = "ImageSharpenBlur::sharpen_data_opencl";
const char kShakeFrame[] = "ImageSharpenBlur::image_stabilizatioin_opencl";
// Caps the platform array used by probe_device and probe_cpu_compute_units; a runtime reporting
// more platforms has only the first five examined.
constexpr cl_uint kMaxPlatforms = 5;

#define CL_LOG(function, ...) logline_print(4, kModule, __FILE__, __LINE__, function, __VA_ARGS__)

// State shared by every engine. users counts the live engines, and the handles are created when
// the count leaves zero and released when it returns to zero.
struct Shared {
    int users = 0;
    cl_device_id device = nullptr;
    cl_context context = nullptr;
    cl_program program = nullptr;
    cl_mem depth = nullptr;
    cl_mem range_weight = nullptr;
    cl_mem product = nullptr;
};

// Guards g_shared and the cached answers in find_device; acquire_shared and release_user hold it
// for the whole init or teardown.
std::mutex g_shared_mutex;
Shared g_shared;

// Releases whatever init_shared managed to create, so it also cleans up after a partial init.
// Resetting to Shared() sets users back to zero along with the null handles.
void release_shared()
{
    if (g_shared.depth) clReleaseMemObject(g_shared.depth);
    if (g_shared.range_weight) clReleaseMemObject(g_shared.range_weight);
    if (g_shared.product) clReleaseMemObject(g_shared.product);
    if (g_shared.program) clReleaseProgram(g_shared.program);
    if (g_shared.context) clReleaseContext(g_shared.context);
    g_shared = Shared();
}

// Asks for the platform count first and then fetches at most kMaxPlatforms of them. Any GPU on any
// listed platform wins over other device types, which are searched in a second pass only when
// any_device is set.
bool probe_device(bool any_device, cl_device_id* out)
{
    cl_uint count = 0;
    cl_int err = clGetPlatformIDs(0, nullptr, &count);
    if (err != CL_SUCCESS || count == 0) {
        CL_LOG(kInit, "clGetPlatformIDs() get plat number failed. (%d)\n", err);
        return false;
    }
    cl_platform_id platforms[kMaxPlatforms];
    if (count > kMaxPlatforms) {
        count = kMaxPlatforms;
    }
    err = clGetPlatformIDs(count, platforms, nullptr);
    if (err != CL_SUCCESS) {
        CL_LOG(kInit, "clGetPlatformIDs() failed. (%d)\n", err);
        return false;
    }
    for (cl_uint i = 0; i < count; ++i) {
        // Takes the first device of the first platform that has a GPU and ignores any further
        // GPUs.
        if (clGetDeviceIDs(platforms[i], CL_DEVICE_TYPE_GPU, 1, out, nullptr) == CL_SUCCESS) {
            return true;
        }
    }
    if (any_device) {
        for (cl_uint i = 0; i < count; ++i) {
            if (clGetDeviceIDs(platforms[i], CL_DEVICE_TYPE_ALL, 1, out, nullptr) == CL_SUCCESS) {
                return true;
            }
        }
    }
    return false;
}

// The platforms and their devices do not change while the process runs, and
// asking the runtime loads its drivers again every time: each answer (GPU
// only, or any device) is looked up once. Called under g_shared_mutex.
bool find_device(bool any_device, cl_device_id* out)
{
    struct Answer {
        bool known = false;
        bool found = false;
        cl_device_id device = nullptr;
    };
    static Answer answers[2];
    Answer& answer = answers[any_device ? 1 : 0];
    // Without the GPU device node, the GPU-only answer is cached as not found without loading the
    // OpenCL runtime at all. The any-device answer never takes this shortcut.
    if (!answer.known && !any_device && !vybase::gpu_device_node_present()) {
        logline_print(1, kModule, __FILE__, __LINE__, kInit, "no GPU device node: OpenCL not loaded");
        answer.known = true;
    }
    if (!answer.known) {
        answer.found = probe_device(any_device, &answer.device);
        answer.known = true;
    }
    *out = answer.device;
    return answer.found;
}

cl_mem make_table(const void* data, size_t bytes, cl_int* err)
{
    // CL_MEM_COPY_HOST_PTR copies the table at creation, so the host table need not outlive the
    // buffer. The const_cast is needed only because clCreateBuffer takes a non-const pointer.
    return clCreateBuffer(g_shared.context, CL_MEM_READ_ONLY | CL_MEM_COPY_HOST_PTR, bytes, const_cast<void*>(data), err);
}

// Fills g_shared step by step and returns false at the first failure, leaving any handles already
// made for acquire_shared to release.
bool init_shared(bool any_device)
{
    cl_device_id device = nullptr;
    if (!find_device(any_device, &device)) {
        return false;
    }
    cl_int err = CL_SUCCESS;
    g_shared.device = device;
    g_shared.context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
    if (err != CL_SUCCESS) {
        CL_LOG(kInit, "clCreateContext() failed. (%d)\n", err);
        return false;
    }
    const char* source = kFilterKernelSource;
    g_shared.program = clCreateProgramWithSource(g_shared.context, 1, &source, nullptr, &err);
    if (err != CL_SUCCESS) {
        CL_LOG(kInit, "clCreateProgramWithSource() failed. (%d)\n", err);
        return false;
    }
    err = clBuildProgram(g_shared.program, 1, &device, "", nullptr, nullptr);
    if (err != CL_SUCCESS) {
        // One byte is held back from the size passed to the runtime, so the zero-initialised array
        // always ends in a terminator, even when the build log is truncated to fit.
        char log[2048] = {0};
        clGetProgramBuildInfo(g_shared.program, device, CL_PROGRAM_BUILD_LOG, sizeof(log) - 1, log, nullptr);
        CL_LOG(kInit, "clBuildProgram() failed.\n");
        CL_LOG(kInit, "Log:\n%s\n", log);
        return false;
    }
    // Each table buffer is tried only if the one before succeeded, so err reports the first
    // failure and later tables stay null.
    const FilterTables& t = filter_tables();
    g_shared.depth = make_table(t.depth, sizeof(t.depth), &err);
    if (err == CL_SUCCESS) {
        g_shared.range_weight = make_table(t.range_weight, sizeof(t.range_weight), &err);
    }
    if (err == CL_SUCCESS) {
        g_shared.product = make_table(t.product.data(), t.product.size() * sizeof(int32_t), &err);
    }
    if (err != CL_SUCCESS) {
        CL_LOG(kInit, "clCreateBuffer() failed for the filter tables. (%d)\n", err);
        return false;
    }
    return true;
}

bool acquire_shared(bool any_device)
{
    std::lock_guard<std::mutex> guard(g_shared_mutex);
    // Only the first engine builds the shared state. A failed init is torn down here, and users is
    // incremented only on success, so a failed create leaves the count untouched.
    if (g_shared.users == 0 && !init_shared(any_device)) {
        release_shared();
        return false;
    }
    ++g_shared.users;
    return true;
}

void release_user()
{
    std::lock_guard<std::mutex> guard(g_shared_mutex);
    // The last engine to go releases the context and program. Engines must therefore release their
    // own kernels and queue before calling this.
    if (--g_shared.users == 0) {
        release_shared();
    }
}

// Local size from the kernel's preferred work-group multiple, kept within the
// kernel's and device's limit.
void local_size(cl_kernel kernel, size_t local[2])
{
    size_t multiple = 1, limit = 1;
    clGetKernelWorkGroupInfo(kernel, g_shared.device, CL_KERNEL_PREFERRED_WORK_GROUP_SIZE_MULTIPLE,
                             sizeof(multiple), &multiple, nullptr);
    clGetKernelWorkGroupInfo(kernel, g_shared.device, CL_KERNEL_WORK_GROUP_SIZE, sizeof(limit), &limit, nullptr);
    // For example, a multiple of 32 gives 16 x 2, a multiple of 64 gives 16 x 4, 512 gives 32 x
    // 16, and 2048 gives 64 x 64. A multiple of 16 or less always gives 4 x 4.
    if (multiple <= 16) {
        local[0] = local[1] = 4;
    } else if (multiple <= 256) {
        local[0] = 16;
        local[1] = multiple / 16;
    } else if (multiple <= 1024) {
        local[0] = multiple / 16;
        local[1] = 16;
    } else {
        local[0] = local[1] = multiple / 32;
    }
    // Halves the larger side, rounding up, until the group fits the limit. With 16 x 4 and a limit
    // of 32, the first pass gives 8 x 4 = 32 and the loop stops. It also stops once both sides
    // reach 1.
    while (local[0] * local[1] > limit && (local[0] > 1 || local[1] > 1)) {
        if (local[0] >= local[1]) {
            local[0] = (local[0] + 1) / 2;
        } else {
            local[1] = (local[1] + 1) / 2;
        }
    }
}

size_t round_up(size_t value, size_t step)
{
    // For example, width 1000 with a step of 16 gives 1008, so the last group extends eight work
    // items past the picture edge.
    return (value + step - 1) / step * step;
}

// Sets a kernel's arguments in order and returns the first failure.
template <class... Args>
cl_int set_args(cl_kernel kernel, const char* kernel_name, const char* function, const Args&... args)
{
    cl_uint index = 0;
    cl_int err = CL_SUCCESS;
    ((err = err == CL_SUCCESS ? clSetKernelArg(kernel, index++, sizeof(Args), &args) : err), ...);
    if (err != CL_SUCCESS) {
        CL_LOG(function, "clSetKernelArg() failed for %s kernel argument %u. (%d)\n", kernel_name, index - 1, err);
    }
    return err;
}

// Runs a kernel with one work item a pixel, the global size rounded up to
// whole work groups.
cl_int run_2d(cl_command_queue queue, cl_kernel kernel, const size_t local[2], int width, int height,
              const char* kernel_name, const char* function)
{
    // Each dimension is rounded up separately to a multiple of that dimension's local size,
    // because clEnqueueNDRangeKernel under OpenCL 1.2 requires the global size to be divisible by
    // the local size.
    const size_t global[2] = {round_up(static_cast<size_t>(width), local[0]),
                              round_up(static_cast<size_t>(height), local[1])};
    const cl_int err = clEnqueueNDRangeKernel(queue, kernel, 2, nullptr, global, local, 0, nullptr, nullptr);
    if (err != CL_SUCCESS) {
        CL_LOG(function, "clEnqueueNDRangeKernel() failed for %s kernel. (%d)\n", kernel_name, err);
    }
    return err;
}

}  // namespace

namespace {

// Returns 4 whenever no answer can be obtained. Only the first platform that reports a CPU device
// is consulted; if that device's unit query fails, the result is 4 without trying other platforms.
int probe_cpu_compute_units()
{
    // Without a GPU and the opt-in the filter runs on the workers, and a CPU
    // device would report the processors, which bound the workers anyway.
    if (!opencl_any_device_allowed() && !vybase::gpu_device_node_present()) {
        return 4;
    }
    cl_uint count = 0;
    if (clGetPlatformIDs(0, nullptr, &count) != CL_SUCCESS || count == 0) {
        return 4;
    }
    cl_platform_id platforms[kMaxPlatforms];
    if (count > kMaxPlatforms) {
        count = kMaxPlatforms;
    }
    if (clGetPlatformIDs(count, platforms, nullptr) != CL_SUCCESS) {
        return 4;
    }
    for (cl_uint i = 0; i < count; ++i) {
        cl_device_id device = nullptr;
        if (clGetDeviceIDs(platforms[i], CL_DEVICE_TYPE_CPU, 1, &device, nullptr) == CL_SUCCESS) {
            cl_uint units = 0;
            if (clGetDeviceInfo(device, CL_DEVICE_MAX_COMPUTE_UNITS, sizeof(units), &units, nullptr) == CL_SUCCESS &&
                units > 0) {
                return static_cast<int>(units);
            }
            return 4;
        }
    }
    return 4;
}

}  // namespace

int opencl_cpu_compute_units()
{
    // A function-local static initializes once, with thread-safe initialization, so later calls
    // return the same number without touching the runtime.
    static const int units = probe_cpu_compute_units();  // looked up once, as find_device
    return units;
}

// Order must match kNames in create, because the same index selects the kernel, its local size and
// its name.
enum KernelId { kSobel, kSharpen, kBlur, kShake, kKernelCount };

struct OpenClEngine::State {
    cl_command_queue queue = nullptr;
    cl_kernel kernels[kKernelCount] = {};
    // One local size per kernel, each computed from that kernel's own work-group limits in create.
    size_t local[kKernelCount][2] = {};
    int width = 0;
    int height = 0;
    bool history = false;
    cl_mem source = nullptr, sobel = nullptr, gauss = nullptr, sharp = nullptr, out = nullptr;
    cl_mem last = nullptr, min_max = nullptr, shifts = nullptr, step = nullptr, remember = nullptr;
    uint32_t shake_version = 0;
    // The value -1 matches neither 0 nor 1, so the first blur frame, or a frame after a failed
    // upload, always writes the shifts.
    int shifts_for = -1;  // stabilization flag the shifts buffer holds

    // Frees only the size-dependent buffers. Resetting width and height makes the next planes call
    // reallocate, and the remembered frame in last is gone, so history is cleared too.
    void release_planes()
    {
        for (cl_mem* m : {&source, &sobel, &gauss, &sharp, &out, &last}) {
            if (*m) {
                clReleaseMemObject(*m);
                *m = nullptr;
            }
        }
        width = height = 0;
        history = false;
    }

    // Kernels and the queue are released here, before OpenClEngine's destructor calls
    // release_user, which may release the program and context they were made from.
    ~State()
    {
        release_planes();
        for (cl_mem m : {min_max, shifts, step, remember}) {
            if (m) clReleaseMemObject(m);
        }
        for (cl_kernel k : kernels) {
            if (k) clReleaseKernel(k);
        }
        if (queue) clReleaseCommandQueue(queue);
    }

    // Reuses the buffers when the size is unchanged, so their contents, including last, carry over
    // between frames of the same size.
    bool planes(int w, int h)
    {
        if (w == width && h == height) {
            return true;
        }
        release_planes();
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        cl_int err = CL_SUCCESS;
        // The five working planes hold one byte per pixel, while last holds 16 bits per pixel. Any
        // allocation failure frees everything and leaves width and height at 0, so the next call
        // tries again.
        for (cl_mem* m : {&source, &sobel, &gauss, &sharp, &out}) {
            *m = clCreateBuffer(g_shared.context, CL_MEM_READ_WRITE, n, nullptr, &err);
            if (err != CL_SUCCESS) {
                release_planes();
                return false;
            }
        }
        last = clCreateBuffer(g_shared.context, CL_MEM_READ_WRITE, n * sizeof(uint16_t), nullptr, &err);
        if (err != CL_SUCCESS) {
            release_planes();
            return false;
        }
        width = w;
        height = h;
        return true;
    }
};

std::unique_ptr<OpenClEngine> OpenClEngine::create(bool any_device)
{
    if (!acquire_shared(any_device)) {
        return nullptr;
    }
    auto state = std::make_unique<State>();
    cl_int err = CL_SUCCESS;
    // Without CL_QUEUE_OUT_OF_ORDER_EXEC_MODE_ENABLE, the queue runs commands in order, so each
    // kernel sees the results of the writes and kernels enqueued before it.
    state->queue = clCreateCommandQueue(g_shared.context, g_shared.device, CL_QUEUE_PROFILING_ENABLE, &err);
    if (err != CL_SUCCESS) {
        CL_LOG(kInit, "clCreateCommandQueue() failed. (%d)\n", err);
        // Resetting state before release_user frees this engine's objects while the shared context
        // still exists.
        state.reset();
        release_user();
        return nullptr;
    }
    static const char* const kNames[kKernelCount] = {"calc_sobel", "sharpen_data", "blur_data", "prevent_shake"};
    for (int k = 0; k < kKernelCount; ++k) {
        state->kernels[k] = clCreateKernel(g_shared.program, kNames[k], &err);
        if (err != CL_SUCCESS) {
            CL_LOG(kInit, "clCreateKernel() failed creating kernel void %s(). (%d)\n", kNames[k], err);
            state.reset();
            release_user();
            return nullptr;
        }
        local_size(state->kernels[k], state->local[k]);
    }
    // The sizes here are fixed, unlike the planes: two ints for min_max, 25 shifts, and kDiffCount
    // 16-bit entries each for step and remember.
    state->min_max = clCreateBuffer(g_shared.context, CL_MEM_READ_WRITE, 2 * sizeof(cl_int), nullptr, &err);
    if (err == CL_SUCCESS) {
        state->shifts = clCreateBuffer(g_shared.context, CL_MEM_READ_ONLY, 25 * sizeof(cl_int), nullptr, &err);
    }
    if (err == CL_SUCCESS) {
        state->step = clCreateBuffer(g_shared.context, CL_MEM_READ_ONLY, kDiffCount * sizeof(int16_t), nullptr, &err);
    }
    if (err == CL_SUCCESS) {
        state->remember = clCreateBuffer(g_shared.context, CL_MEM_READ_ONLY, kDiffCount * sizeof(int16_t), nullptr, &err);
    }
    if (err != CL_SUCCESS) {
        CL_LOG(kInit, "clCreateBuffer() failed. (%d)\n", err);
        state.reset();
        release_user();
        return nullptr;
    }
    return std::unique_ptr<OpenClEngine>(new OpenClEngine(std::move(state)));
}

OpenClEngine::OpenClEngine(std::unique_ptr<State> state) : state_(std::move(state)) {}

OpenClEngine::~OpenClEngine()
{
    state_.reset();
    release_user();
}

bool OpenClEngine::has_history(int width, int height) const
{
    return state_->history && state_->width == width && state_->height == height;
}

void OpenClEngine::forget_history()
{
    state_->history = false;
}

bool OpenClEngine::run(uint8_t* plane, int width, int height, int strength, bool stabilization, bool first_frame,
                       bool blur)
{
    State& s = *state_;
    // Log messages name the frame function when blur is set, and the stabilization function
    // otherwise.
    const char* function = blur ? kFrame : kShakeFrame;
    if (!s.planes(width, height)) {
        CL_LOG(function, "clCreateBuffer() failed for a %d x %d picture\n", width, height);
        return false;
    }
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The upload is non-blocking, so plane must stay valid until the queue has run it. The
    // blocking read below, or clFinish on failure, waits for it before run returns.
    cl_int err = clEnqueueWriteBuffer(s.queue, s.source, CL_FALSE, 0, n, plane, 0, nullptr, nullptr);

    const ShakeTables shake = stabilization_tables();
    // The step and remember tables are uploaded only when their version changes. shake_version is
    // updated only after both writes succeed, so a partial upload is retried on the next frame.
    if (err == CL_SUCCESS && shake.version != s.shake_version) {
        err = clEnqueueWriteBuffer(s.queue, s.step, CL_TRUE, 0, sizeof(shake.step), shake.step, 0, nullptr, nullptr);
        if (err == CL_SUCCESS) {
            err = clEnqueueWriteBuffer(s.queue, s.remember, CL_TRUE, 0, sizeof(shake.remember), shake.remember, 0,
                                       nullptr, nullptr);
        }
        if (err == CL_SUCCESS) {
            s.shake_version = shake.version;
        }
    }
    const cl_int first = first_frame ? 1 : 0;
    const cl_int stab = stabilization ? 1 : 0;
    const cl_int w = width, h = height;
    std::vector<uint8_t> result(n);

    // With blur unset, only the stabilization kernel runs, and it writes out directly from source
    // and the remembered frame.
    if (err == CL_SUCCESS && !blur) {
        cl_kernel k = s.kernels[kShake];
        err = set_args(k, "g_prevent_shake_kernel", function, s.source, w, h, first, s.last, s.step, s.remember, s.out);
        if (err == CL_SUCCESS) {
            err = run_2d(s.queue, k, s.local[kShake], width, height, "g_prevent_shake_kernel", function);
        }
    } else if (err == CL_SUCCESS) {
        if (s.shifts_for != stab) {
            int32_t shifts[25];
            blur_shifts(stabilization, shifts);
            err = clEnqueueWriteBuffer(s.queue, s.shifts, CL_TRUE, 0, sizeof(shifts), shifts, 0, nullptr, nullptr);
            s.shifts_for = err == CL_SUCCESS ? stab : -1;
        }
        // Both values are rewritten before every blur frame, so min_max never carries values from
        // the previous frame into the sobel kernel.
        const cl_int reset[2] = {255, 0};
        if (err == CL_SUCCESS) {
            err = clEnqueueWriteBuffer(s.queue, s.min_max, CL_TRUE, 0, sizeof(reset), reset, 0, nullptr, nullptr);
        }
        if (err == CL_SUCCESS) {
            cl_kernel k = s.kernels[kSobel];
            err = set_args(k, "g_sobel_kernel", function, s.source, w, h, s.sobel, s.gauss, s.min_max);
            if (err == CL_SUCCESS) {
                err = run_2d(s.queue, k, s.local[kSobel], width, height, "g_sobel_kernel", function);
            }
        }
        if (err == CL_SUCCESS) {
            const cl_int strength_arg = strength;
            cl_kernel k = s.kernels[kSharpen];
            err = set_args(k, "g_sharpen_data_kernel", function, s.source, s.sobel, s.gauss, s.min_max,
                           g_shared.depth, w, h, strength_arg, s.sharp);
            // Unlike the other kernels, the sharpen kernel runs in one dimension with one item per
            // pixel. The runtime picks the group size, so n needs no rounding.
            const size_t global1 = n;
            if (err == CL_SUCCESS) {
                err = clEnqueueNDRangeKernel(s.queue, k, 1, nullptr, &global1, nullptr, 0, nullptr, nullptr);
                if (err != CL_SUCCESS) {
                    CL_LOG(function, "clEnqueueNDRangeKernel() failed for g_sharpen_data_kernel kernel. (%d)\n", err);
                }
            }
        }
        if (err == CL_SUCCESS) {
            cl_kernel k = s.kernels[kBlur];
            // stab and first are passed as cl_int copies rather than the bool parameters, so each
            // argument's size matches a kernel int.
            err = set_args(k, "g_blur_data_kernel", function, s.sharp, w, h, g_shared.range_weight, g_shared.product,
                           s.shifts, stab, first, s.last, s.step, s.remember, s.out);
            if (err == CL_SUCCESS) {
                err = run_2d(s.queue, k, s.local[kBlur], width, height, "g_blur_data_kernel", function);
            }
        }
    }
    if (err == CL_SUCCESS) {
        // On an in-order queue, this blocking read also waits for every kernel and write enqueued
        // before it.
        err = clEnqueueReadBuffer(s.queue, s.out, CL_TRUE, 0, n, result.data(), 0, nullptr, nullptr);
    }
    if (err != CL_SUCCESS) {
        // The queue may still hold work that touches the planes; drain it so
        // the next frame starts clean, and forget the remembered frame.
        clFinish(s.queue);
        s.history = false;
        return false;
    }
    // plane is overwritten only after every step has succeeded, so a failed frame leaves the
    // caller's data unchanged.
    std::memcpy(plane, result.data(), n);
    // Only a stabilized frame marks history as valid. A frame without stabilization leaves the
    // flag as it was, and has_history also requires the size to be unchanged.
    if (stabilization) {
        s.history = true;
    }
    return true;
}

}  // namespace palettor::detail
