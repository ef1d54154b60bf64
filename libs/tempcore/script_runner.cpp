/*
 * Runs calibration functions written in Lua inside a sandbox that limits instructions, time and
 * memory, and draws its memory from one process-wide pool. load runs a script's top level once and
 * refuses precompiled chunks. call then invokes a global function by name, passing numbers in and
 * reading numbers back. Each run can ask a shared ScriptAllowance for its time: start sets the
 * total, next_run grants the smaller of a run's own limit and what is left, and end_run charges
 * the thread CPU time measured around the run.
 */
#include "script_runner.h"

#include "thread_cpu_time.h"

#include <lua.hpp>

#include <algorithm>
#include <utility>

namespace tempcore {
namespace detail {
namespace {

// Passed to protected_call through lua_cpcall. Its two flags tell a missing function and a
// non-number result apart from a Lua error.
struct CallFrame {
    const char* name;
    const double* args;
    int arg_count;
    double* results;
    int result_count;
    bool not_function;
    bool bad_result;
};

// Runs inside lua_cpcall so that even an allocation failure while pushing
// the arguments is caught.
int protected_call(lua_State* state)
{
    auto* frame = static_cast<CallFrame*>(lua_touserdata(state, 1));
    lua_getglobal(state, frame->name);
    if (!lua_isfunction(state, -1)) {
        frame->not_function = true;
        return 0;
    }
    for (int i = 0; i < frame->arg_count; ++i) {
        lua_pushnumber(state, frame->args[i]);
    }
    // Errors raised here propagate to lua_cpcall. lua_call adjusts the results to exactly
    // result_count, padding with nil, so too few returns show up as bad_result.
    lua_call(state, frame->arg_count, frame->result_count);
    for (int i = 0; i < frame->result_count; ++i) {
        int index = -frame->result_count + i;
        // A string that Lua could convert to a number is still refused.
        if (lua_type(state, index) != LUA_TNUMBER) {
            frame->bad_result = true;
            return 0;
        }
        frame->results[i] = lua_tonumber(state, index);
    }
    return 0;
}

// Never destroyed: engines released by exit handlers still give back to it.
vy::LuaMemoryPool* shared_memory()
{
    static auto* pool = new vy::LuaMemoryPool(ScriptRunner::kSharedMemoryLimit);
    return pool;
}

}  // namespace

void ScriptAllowance::start(std::chrono::milliseconds total)
{
    used_ns_.store(0);
    total_ns_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(total).count());
}

// A total of zero or less means there is no shared limit. With a total of 500 ms, 480 ms used and
// an own limit of 100 ms, the run gets 20 ms; once usage reaches the total it gets 0.
std::chrono::nanoseconds ScriptAllowance::next_run(std::chrono::nanoseconds own) const
{
    const int64_t total = total_ns_.load();
    if (total <= 0) {
        return own;
    }
    const int64_t left = total - used_ns_.load();
    return std::chrono::nanoseconds(std::max<int64_t>(0, std::min<int64_t>(left, own.count())));
}

void ScriptAllowance::charge(std::chrono::nanoseconds used)
{
    // Atomic, since runners on several threads may charge the same allowance.
    used_ns_.fetch_add(used.count());
}

ScriptRunner::ScriptRunner(ScriptAllowance* allowance)
    : sandbox_({kInstructionLimit, kTimeLimit, kMemoryLimit, shared_memory()}), allowance_(allowance)
{
}

// Without an allowance the run gets kTimeLimit. A grant of zero refuses the run before the sandbox
// starts.
bool ScriptRunner::start_run(std::string* error)
{
    const std::chrono::nanoseconds limit = allowance_ != nullptr ? allowance_->next_run(kTimeLimit) : kTimeLimit;
    if (limit.count() <= 0) {
        *error = "the script's time for this file or frame is spent";
        return false;
    }
    sandbox_.start_budget(limit);
    run_started_ns_ = vybase::thread_cpu_ns();
    return true;
}

void ScriptRunner::end_run()
{
    if (allowance_ != nullptr) {
        allowance_->charge(std::chrono::nanoseconds(vybase::thread_cpu_ns() - run_started_ns_));
    }
}

void ScriptRunner::swap(ScriptRunner& other)
{
    sandbox_.swap(other.sandbox_);
}

bool ScriptRunner::load(const std::string& text, std::string* error)
{
    if (!sandbox_.open(vy::LuaLibraries::kScripting, error)) {
        return false;
    }
    // A compiled chunk is refused: the loader does not check its code.
    if (!text.empty() && text[0] == LUA_SIGNATURE[0]) {
        *error = "compiled scripts are refused";
        sandbox_.close();
        return false;
    }
    lua_State* state = sandbox_.state();
    if (!start_run(error)) {
        sandbox_.close();
        return false;
    }
    const bool ran = luaL_loadbuffer(state, text.data(), text.size(), "calibration") == 0 &&
                     lua_pcall(state, 0, 0, 0) == 0;
    // The top-level run is charged even when it fails.
    end_run();
    if (!ran) {
        *error = vy::LuaSandbox::pop_error(state);
        sandbox_.close();
        return false;
    }
    return true;
}

bool ScriptRunner::call(const char* name, const double* args, int arg_count, double* results,
                        int result_count, std::string* error)
{
    lua_State* state = sandbox_.state();
    if (state == nullptr) {
        *error = "no script is loaded";
        return false;
    }
    CallFrame frame{name, args, arg_count, results, result_count, false, false};
    if (!start_run(error)) {
        return false;
    }
    // The stack is restored to this height afterwards, so repeated calls do not leave values
    // behind.
    int top = lua_gettop(state);
    int status = lua_cpcall(state, protected_call, &frame);
    end_run();
    bool ok = true;
    if (status != 0) {
        *error = vy::LuaSandbox::pop_error(state);
        ok = false;
    } else if (frame.not_function) {
        *error = std::string(name) + " is not a function";
        ok = false;
    } else if (frame.bad_result) {
        *error = std::string(name) + " returned a value that is not a number";
        ok = false;
    }
    lua_settop(state, top);
    return ok;
}

}  // namespace detail
}  // namespace tempcore
