// The one sandboxed Lua 5.1 state of the libraries, used by the calibration
// scripts and the alarm formulas: no files, no loaders, no os; an instruction
// and time limit per run and a memory cap. No script error can end the
// process as long as every call into the state is protected, and no library
// call can outlast the run's time limit by more than a few milliseconds.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct lua_State;

namespace vy {

// Memory that several states share: what all of them hold together stays
// under `limit`, beside each state's own cap.
struct LuaMemoryPool {
    explicit LuaMemoryPool(std::size_t bytes) : limit(bytes) {}
    const std::size_t limit;
    std::atomic<std::size_t> used{0};
};

struct LuaLimits {
    uint64_t instructions;
    // Also a limit of the running thread's processor time, checked by the
    // hook and on entry to every string and table function.
    std::chrono::milliseconds time;
    std::size_t memory;
    // Null: the state's own cap only.
    LuaMemoryPool* pool = nullptr;
};

enum class LuaLibraries {
    // The base library without its loaders, print and collectgarbage,
    // math, string and table; functions whose cost the arguments choose are
    // bounded (string.rep, patterns) or counted (table.sort runs in Lua).
    kScripting,
    // math.abs, math.max and math.min only; the globals are read-only, so
    // nothing one run does can change the next.
    kCalculation,
};

class LuaSandbox {
public:
    struct Budget;

    explicit LuaSandbox(const LuaLimits& limits);
    ~LuaSandbox();
    LuaSandbox(const LuaSandbox&) = delete;
    LuaSandbox& operator=(const LuaSandbox&) = delete;

    // Replaces any open state by a fresh one. False, with the reason in
    // *error, when the state cannot be made.
    bool open(LuaLibraries libraries, std::string* error);
    void close();
    bool is_open() const { return state_ != nullptr; }
    lua_State* state() const { return state_; }
    void swap(LuaSandbox& other);

    // Starts the instruction and time budget of one run: the limits' time,
    // or a shorter one.
    void start_budget();
    void start_budget(std::chrono::nanoseconds time);

    // kCalculation only: sets a read-only global number, e.g. a constant
    // that formulas may name. False when the state is not open or the
    // setting runs out of memory.
    bool set_number(const char* name, double value);

    // Runs `work` inside lua_cpcall, so that a memory or script error it
    // raises is caught; false, with the message in *error when given. A Lua
    // error jumps over `work`'s frame: it must hold no objects with
    // destructors.
    bool protect(const std::function<void(lua_State*)>& work, std::string* error = nullptr);

    // Pops the error message on top of the stack.
    static std::string pop_error(lua_State* state);

private:
    lua_State* state_ = nullptr;
    std::unique_ptr<Budget> budget_;
};

}  // namespace vy
