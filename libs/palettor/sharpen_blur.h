// The filter engine of an imaging object: edge-weighted sharpen,
// edge-preserving blur and temporal stabilization of 8-bit palette-index
// pictures, on an OpenCL device when one is usable, else on CPU workers.
#pragma once

#include "scratch_vector.h"
#include "sharing_pacer.h"
#include "worker_pool.h"

#include <stdint.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace palettor::detail {

// --- process-wide tables ----------------------------------------------------

constexpr int kDiffCount = 511;  // differences -255..255, indexed by difference + 255

struct FilterTables {
    float depth[256];               // s / 64
    int32_t range_weight[kDiffCount];  // max(0, 1 - |d| / 25) * 100
    std::vector<int32_t> product;   // value * range_weight, 256 x 511
};

// Built once on first use, never changed afterwards.
const FilterTables& filter_tables();

// range_weight for a difference of d (0..255) as integer arithmetic that
// vectorizes: 100 - 4d, except where (1 - d / 25) * 100 in float falls just
// below the integer and truncates one lower. Int may be 16 bits wide.
template <class Int>
constexpr Int range_weight_of(Int d)
{
    const Int w = static_cast<Int>(100 - 4 * d - (d == 15) - (d == 18) - (d == 20) - (d == 23));
    return w > 0 ? w : Int(0);
}

struct ShakeTables {
    int16_t step[kDiffCount];       // D: added to the remembered value for the output
    int16_t remember[kDiffCount];   // DL: added to the remembered value
    uint32_t version;               // grows with every rebuild
};

void set_stabilization_tables(int small_step, int mid_step, float factor);
ShakeTables stabilization_tables();

// Shift of the blur weight per position of the 5 x 5 neighbourhood (row-major),
// from the dist coefficients: all 0 with stabilization off.
void blur_shifts(bool stabilization_on, int32_t shifts[25]);

// --- the computation itself, by rows [row_begin, row_end) --------------------
// The CPU workers run these on their strips; the kernels do the same sums in
// the same order, so both paths give the same bytes.

// Row buffers a worker keeps from call to call, so a frame allocates none.
struct RowScratch {
    ScratchVector<float> rows;      // the plain Gaussian's rows as floats
    ScratchVector<int16_t> sums;    // the AVX-512 and AVX2 Gaussians' pair sums
    ScratchVector<uint8_t> biased;  // the AVX-512 and AVX2 blurs' biased rows
    ScratchVector<uint8_t> sharpened;  // and the same rows as they are
    ScratchVector<uint8_t> columns;    // the SSE2 and AVX2 blurs' highest, lowest and sum of each column
};

void sobel_gauss_rows(const uint8_t* in, int width, int height, int row_begin, int row_end,
                      uint8_t* sobel, uint8_t* gauss, int* sobel_min, int* sobel_max);
void sharpen_rows(const uint8_t* in, const uint8_t* sobel, const uint8_t* gauss, int width, int height,
                  int row_begin, int row_end, int sobel_min, int sobel_max, int strength, uint8_t* out);
void blur_rows(const uint8_t* in, int width, int height, int row_begin, int row_end, const int32_t shifts[25],
               bool stabilize, bool first_frame, uint16_t* last, const ShakeTables& shake, uint8_t* out);
void shake_rows(const uint8_t* in, int width, int row_begin, int row_end, bool first_frame, uint16_t* last,
                const ShakeTables& shake, uint8_t* out);

// One engine's share of the OpenCL device: its queue, kernels and buffers.
// Compute units of the first CPU device OpenCL reports, 4 when unknown.
int opencl_cpu_compute_units();

// The opt-in variable PYRAVUE_OPENCL_DEVICE=any lets a CPU device (e.g.
// PoCL) serve when no GPU exists.
bool opencl_any_device_allowed();

// The context, program and constant tables are shared by all engines.
class OpenClEngine {
public:
    // Null when no usable device (or the set-up failed; logged). any_device
    // lets a CPU device serve when no GPU exists.
    static std::unique_ptr<OpenClEngine> create(bool any_device = opencl_any_device_allowed());
    ~OpenClEngine();
    OpenClEngine(const OpenClEngine&) = delete;
    OpenClEngine& operator=(const OpenClEngine&) = delete;

    // True when the remembered previous frame matches this picture size.
    bool has_history(int width, int height) const;
    // The next stabilization starts afresh (the setting changed).
    void forget_history();
    // Sharpen and blur (blur true) or stabilization alone. False leaves the
    // plane untouched.
    bool run(uint8_t* plane, int width, int height, int strength, bool stabilization, bool first_frame, bool blur);

private:
    struct State;
    explicit OpenClEngine(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// A strip of the two-pass CPU filter: its edge range and who made it in the
// first pass, and whether a worker has taken it for either pass. A cache
// line each: the workers write their own strips' slots at once.
struct alignas(64) StripSlot {
    int lo = 255;
    int hi = 0;
    int maker = -1;
    std::atomic<bool> made{false};
    std::atomic<bool> taken{false};
};

class ImageSharpenBlur {
public:
    ImageSharpenBlur();
    ~ImageSharpenBlur();
    ImageSharpenBlur(const ImageSharpenBlur&) = delete;
    ImageSharpenBlur& operator=(const ImageSharpenBlur&) = delete;

    // try_opencl: use an OpenCL device when one is usable. workers: the most
    // CPU workers a filter call uses, 0 for the compute units of the first
    // OpenCL CPU device (4 when that is unknown) up to 4 and the processors
    // the process may use. A call uses no more of them than help a picture
    // of its size at the machine's load. True on either path.
    bool init(bool try_opencl = true, int workers = 0);

    // Filter the plane in place. False leaves it as it was.
    bool sharpen_and_blur(uint8_t* plane, int width, int height, int strength, bool first_frame);
    bool stabilize(uint8_t* plane, int width, int height, bool first_frame);
    void set_stabilization(bool on);
    // Frees the picture buffers; the next filter call makes them again.
    void release();

    // The device is looked for at the first filter call (or the first of
    // these questions): a picture that is never filtered does not load the
    // OpenCL runtime.
    bool on_opencl();
    int worker_count();
    // The workers a frame's other passes may share the filter's processors
    // with: 1 on OpenCL, else the filter's workers (known or expected).
    int cpu_share() const;

private:
    // Chooses the workers of a call (see SharingPacer) and times it.
    bool run_cpu(uint8_t* plane, int width, int height, int strength, bool first_frame, bool blur);
    // *workers_cpu: the processor time the pool's workers used in the call.
    bool run_cpu_on(int workers, uint8_t* plane, int width, int height, int strength, bool first_frame, bool blur,
                    double* workers_cpu);
    bool run_opencl(uint8_t* plane, int width, int height, int strength, bool first_frame, bool blur);
    bool ensure_workers();
    void prepare();  // under lock_
    void resize(int width, int height);
    // The remembered frame exists only while a call stabilizes: the
    // stabilization is on, or the call is the stabilization alone (asked for
    // by a caller whose setting may change between its look and this call).
    void keep_history(bool stabilizing);

    std::mutex lock_;
    std::unique_ptr<OpenClEngine> opencl_;
    int workers_ = 0;  // 0 until the CPU path is chosen; pools are borrowed per call
    vybase::SharingPacer pacers_[2];  // the stabilization alone, the whole filter
    int requested_workers_ = 0;
    bool try_opencl_ = true;
    bool any_device_ = false;  // the opt-in as it stood at init()
    bool prepared_ = false;
    std::atomic<int> share_{0};  // cpu_share() once prepared
    int opencl_failures_ = 0;
    bool stabilization_ = false;
    int width_ = 0;
    int height_ = 0;
    ScratchVector<uint8_t> sobel_, gauss_, input_;
    std::vector<ScratchVector<uint8_t>> bands_;  // each worker's sharpened band, where the blur reads it whole
    std::vector<RowScratch> scratch_;            // each worker's row buffers
    std::unique_ptr<StripSlot[]> slots_;         // the strips of a two-pass call
    int slot_count_ = 0;
    ScratchVector<uint16_t> last_;  // stabilization only: written by every first frame
    bool last_valid_ = false;
};



}  // namespace palettor::detail
