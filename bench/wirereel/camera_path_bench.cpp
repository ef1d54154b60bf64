// A live camera's frames as the program takes them, paced by the camera at
// 25 frames a second: the simulated camera's stream into wirereel
// (temperatures to AD values, the frame document), then on the painting
// thread the capture, the hottest point and the colours of the view with the
// imaging menu's enhancement on. Beside it in the same run, a bare streamnet
// link receiving the same camera's frames. The camera runs in a process of
// its own, so CPU is the time per frame of the receiving process alone;
// path_cpu_ms_per_frame is what the path adds to receiving. The painting
// thread's share is split by step (capture_, colour_ for the update with
// its filter and colours drawn straight into the picture, each _cpu_ms);
// receive_cpu_ms is the rest of the process: the link, the conversion to AD
// values and the hand-over to the painting thread. Of that rest, the busiest
// other thread (the link's) is link_thread_cpu_ms, beside the bare link's
// own in baseline_link_thread_cpu_ms, and the other threads together (the
// callback thread) hand_over_cpu_ms. /0 runs on the machine as it is, /1
// with two spinning processes per processor beside it.
#include "busy_machine.h"
#include "camera_process.h"
#include "markpen.h"
#include "streamnet.h"
#include "thermframe.h"
#include "thread_times.h"
#include "wirereel.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 512;
constexpr int kFrames = 100;  // four seconds of the camera
constexpr int kWarmFrames = 10;

long page_faults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

double cpu_ms(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double process_cpu_ms()
{
    return cpu_ms(CLOCK_PROCESS_CPUTIME_ID);
}

double thread_cpu_ms()
{
    return cpu_ms(CLOCK_THREAD_CPUTIME_ID);
}

// The painting thread's CPU per step, summed over the measured frames.
struct Steps {
    double capture = 0;
    double colour = 0;
};

// CPU per frame of the threads other than the calling one, by busiest
// (the link's) and the rest.
struct OtherThreads {
    double link = 0;
    double rest = 0;

    void take(const bench::ThreadTimes& before)
    {
        const auto spent = bench::ThreadTimes::now().since(before);
        link = bench::ThreadTimes::busiest_other(spent, bench::ThreadTimes::this_thread(), &rest) / kFrames;
        rest /= kFrames;
    }
};

// Frames counted as they arrive, by a stream's callback.
struct Arrivals {
    std::mutex mutex;
    std::condition_variable changed;
    int frames = 0;

    void add()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++frames;
        }
        changed.notify_all();
    }
    // Waits for the frame after `seen`; its count, or -1 when the camera
    // fell silent.
    int next(int seen)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return frames > seen; })) {
            return -1;
        }
        return frames;
    }
};

void on_temperatures(float*, int32_t, void* user)
{
    static_cast<Arrivals*>(user)->add();
}

void on_frame(void* user, uint16_t*, uint16_t, uint16_t)
{
    static_cast<Arrivals*>(user)->add();
}

// Process CPU per frame while a bare link receives kFrames frames.
double bare_receiving(const std::string& address, bool* ok, OtherThreads* threads)
{
    Arrivals arrivals;
    void* stream = nullptr;
    *ok = vy_nvs_init(&stream, NVS_STREAM_IR) &&
          vy_nvs_set_cb_one_temperature_frame_received(stream, on_temperatures, &arrivals) &&
          vy_nvs_connect(stream, address.c_str(), nullptr, nullptr);
    double cpu = 0;
    if (*ok) {
        const int first = arrivals.next(kWarmFrames - 1);
        const bench::ThreadTimes threads_before = bench::ThreadTimes::now();
        const double start = process_cpu_ms();
        *ok = first > 0 && arrivals.next(first + kFrames - 1) > 0;
        cpu = (process_cpu_ms() - start) / kFrames;
        threads->take(threads_before);
    }
    if (stream != nullptr) {
        vy_nvs_uninit(&stream);
    }
    return cpu;
}

// Process CPU per frame while kFrames frames go through wirereel and are
// painted as the program paints them: the frame callback wakes this thread,
// which takes the newest frame.
double painted_path(const std::string& address, bool* ok, double* faults, Steps* steps, OtherThreads* threads)
{
    Arrivals arrivals;
    void* reel = nullptr;
    *ok = wirereel_init(&reel) && wirereel_set_on_received_one_frame(reel, on_frame, &arrivals) &&
          wirereel_connect(reel, address.c_str());
    void* pen = nullptr;
    void* doc = nullptr;
    *ok = *ok && wirereel_get_ir_paint(reel, pen) && wirereel_get_ir_data(reel, doc) &&
          thermframe_enable_image_process(doc, true);
    std::vector<unsigned char> picture(static_cast<std::size_t>(kWidth) * kHeight * 4);
    double start = 0;
    long faults_before = 0;
    bench::ThreadTimes threads_before;
    int painted = 0;
    for (int seen = 0; *ok && painted < kWarmFrames + kFrames;) {
        seen = arrivals.next(seen);
        if (seen < 0) {
            *ok = false;
            break;
        }
        uint16_t x = 0, y = 0, ad = 0;
        float hottest = 0;
        unsigned int length = static_cast<unsigned int>(picture.size());
        const bool measured = painted >= kWarmFrames;
        const double t0 = thread_cpu_ms();
        *ok = wirereel_capture_one_frame(reel) && thermframe_get_max_temp(doc, x, y, ad, hottest);
        const double t1 = thread_cpu_ms();
        *ok = *ok && markpen_update_into(pen, true, picture.data(), length);
        if (measured) {
            steps->capture += t1 - t0;
            steps->colour += thread_cpu_ms() - t1;
        }
        if (++painted == kWarmFrames) {
            threads_before = bench::ThreadTimes::now();
            start = process_cpu_ms();
            faults_before = page_faults();
        }
    }
    const double cpu = (process_cpu_ms() - start) / kFrames;
    threads->take(threads_before);
    *faults = static_cast<double>(page_faults() - faults_before) / kFrames;
    if (reel != nullptr) {
        wirereel_uninit(&reel);
    }
    return cpu;
}

void BM_row_camera_path(benchmark::State& state)
{
    const bench::RowSetting setting(static_cast<int>(state.range(0)));
    livecam::CameraProcess camera;
    std::string error;
    const std::string address = camera.start(kWidth, kHeight, 25, &error);
    if (address.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double bare = 0, path = 0, faults = 0;
    Steps steps;
    OtherThreads bare_threads, path_threads;
    bool ok = true;
    for (auto _ : state) {
        bool bare_ok = false;
        bare = bare_receiving(address, &bare_ok, &bare_threads);
        steps = Steps();
        path = painted_path(address, &ok, &faults, &steps, &path_threads);
        ok = ok && bare_ok;
    }
    if (!ok) {
        state.SkipWithError("the camera's frames did not come through");
        return;
    }
    state.counters["cpu_ms_per_frame"] = path;
    state.counters["baseline_cpu_ms_per_frame"] = bare;
    state.counters["path_cpu_ms_per_frame"] = path - bare;
    state.counters["faults_per_frame"] = faults;
    state.counters["capture_cpu_ms"] = steps.capture / kFrames;
    state.counters["colour_cpu_ms"] = steps.colour / kFrames;
    state.counters["receive_cpu_ms"] = path - (steps.capture + steps.colour) / kFrames;
    state.counters["link_thread_cpu_ms"] = path_threads.link;
    state.counters["baseline_link_thread_cpu_ms"] = bare_threads.link;
    state.counters["hand_over_cpu_ms"] = path_threads.rest;
    state.SetLabel(std::string("640x512 at 25 fps, enhancement on, beside a bare link; camera in its own process; ") +
                   bench::RowSetting::name(static_cast<int>(state.range(0))));
}

}  // namespace

BENCHMARK(BM_row_camera_path)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
