// The calibration scripts: each runs in the shared sandboxed Lua state with
// the scripting libraries; an instruction limit per call, a time limit per
// call and per piece of work (ScriptAllowance), and a memory cap per script
// and for all scripts of the process together. No script error can end the
// process.
#pragma once

#include "lua_sandbox.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tempcore {
namespace detail {

// Processor time that the runs of one piece of work share (a file opened, a
// frame shown: many calls, each under its own limit), so that short calls
// cannot add up without end. Safe on any thread.
class ScriptAllowance {
public:
    // Starts an allowance of `total` for the runs from now on; zero ends it.
    void start(std::chrono::milliseconds total);
    // The time limit of the next run: `own`, cut to what is left; zero when
    // the allowance is spent.
    std::chrono::nanoseconds next_run(std::chrono::nanoseconds own) const;
    void charge(std::chrono::nanoseconds used);
    bool spent() const { return next_run(std::chrono::nanoseconds(1)).count() == 0; }

private:
    std::atomic<int64_t> total_ns_{0};
    std::atomic<int64_t> used_ns_{0};
};

class ScriptRunner {
public:
    static constexpr uint64_t kInstructionLimit = 10000000;
    // Also a time limit, held inside library calls too (see LuaSandbox).
    static constexpr std::chrono::milliseconds kTimeLimit{500};
    static constexpr std::size_t kMemoryLimit = 32u << 20;
    // What the scripts of every calibration in the process hold together:
    // each open picture keeps its script.
    static constexpr std::size_t kSharedMemoryLimit = 64u << 20;

    // Runs share `allowance` when given.
    explicit ScriptRunner(ScriptAllowance* allowance = nullptr);
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Makes a fresh state and runs the text once. False, with the reason in
    // *error, when the text does not compile or its run fails.
    bool load(const std::string& text, std::string* error);
    bool loaded() const { return sandbox_.is_open(); }
    void swap(ScriptRunner& other);

    // Calls the global function `name` with numeric arguments and reads
    // `result_count` numeric results. False when the global is no function,
    // the call raises an error or a result is not a number.
    bool call(const char* name, const double* args, int arg_count, double* results,
              int result_count, std::string* error);

private:
    // Starts the budget of one run; false with the reason when the
    // allowance is spent.
    bool start_run(std::string* error);
    void end_run();

    vy::LuaSandbox sandbox_;
    ScriptAllowance* allowance_;
    int64_t run_started_ns_ = 0;
};

}  // namespace detail
}  // namespace tempcore
