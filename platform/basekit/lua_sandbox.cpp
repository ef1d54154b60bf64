#include "lua_sandbox.h"

#include "thread_cpu_time.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vy {

struct LuaSandbox::Budget {
    LuaLimits limits;
    uint64_t instructions = 0;
    // The limit is processor time of the running thread, so that a busy
    // machine does not fail a run that would end in time on its own. The
    // clock read first is the cheap one: processor time never runs ahead of
    // it, so the thread's own clock is read only once the clock is past.
    std::chrono::steady_clock::time_point deadline;
    int64_t processor_deadline_ns = 0;
    std::size_t memory = 0;
};

namespace {

bool out_of_time(const LuaSandbox::Budget* budget)
{
    return std::chrono::steady_clock::now() > budget->deadline &&
           vybase::thread_cpu_ns() > budget->processor_deadline_ns;
}

// One VM instruction may walk a whole string (comparison, concatenation,
// conversion), so objects are capped and the hook comes often: the time
// limit holds to within kHookStep walks of kLargestBlock bytes.
constexpr int kHookStep = 100;
constexpr std::size_t kLargestBlock = 256u << 10;
// Steps a pattern may take at most by its own arguments, see pattern_cost.
constexpr double kPatternSteps = 1e7;
constexpr std::size_t kLongestPattern = 200;
constexpr const char* kValuesKey = "vy.sandbox.values";

void* capped_alloc(void* ud, void* block, size_t old_size, size_t new_size)
{
    auto* budget = static_cast<LuaSandbox::Budget*>(ud);
    LuaMemoryPool* pool = budget->limits.pool;
    if (new_size == 0) {
        std::free(block);
        budget->memory -= old_size;
        if (pool != nullptr) {
            pool->used.fetch_sub(old_size);
        }
        return nullptr;
    }
    if (new_size > old_size &&
        (new_size > kLargestBlock || budget->memory + (new_size - old_size) > budget->limits.memory)) {
        return nullptr;
    }
    // Growth is taken from the pool before the block grows, so that states
    // on other threads cannot pass its limit together.
    const std::size_t growth = new_size > old_size ? new_size - old_size : 0;
    if (pool != nullptr && growth > 0 && pool->used.fetch_add(growth) + growth > pool->limit) {
        pool->used.fetch_sub(growth);
        return nullptr;
    }
    void* grown = std::realloc(block, new_size);
    if (grown == nullptr) {
        if (pool != nullptr && growth > 0) {
            pool->used.fetch_sub(growth);
        }
        return nullptr;
    }
    budget->memory = budget->memory - old_size + new_size;
    if (pool != nullptr && new_size < old_size) {
        pool->used.fetch_sub(old_size - new_size);
    }
    return grown;
}

LuaSandbox::Budget* budget_of(lua_State* state)
{
    void* ud = nullptr;
    lua_getallocf(state, &ud);
    return static_cast<LuaSandbox::Budget*>(ud);
}

void count_hook(lua_State* state, lua_Debug*);

int expire(lua_State* state)
{
    // From now on every instruction fails, so that a script that catches
    // the error with pcall cannot go on looping.
    lua_sethook(state, count_hook, LUA_MASKCOUNT, 1);
    return luaL_error(state, "instruction or time limit reached");
}

void count_hook(lua_State* state, lua_Debug*)
{
    LuaSandbox::Budget* budget = budget_of(state);
    budget->instructions += kHookStep;
    if (budget->instructions > budget->limits.instructions || out_of_time(budget)) {
        expire(state);
    }
}

// Calls the library function in upvalue 1 with the arguments as they are,
// once the run still has time: the hook counts no work inside C functions.
int timed(lua_State* state)
{
    if (out_of_time(budget_of(state))) {
        return expire(state);
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// An upper bound of the steps the backtracking matcher takes: every
// repetition, balance or back reference may try each subject position at
// each start, and each try walks the pattern.
double pattern_cost(std::size_t subject, const char* pattern, std::size_t length, bool plain)
{
    int choices = 1;
    if (!plain) {
        for (std::size_t i = 0; i < length; ++i) {
            const char c = pattern[i];
            if (c == '*' || c == '+' || c == '-' || c == '?') {
                ++choices;
            } else if (c == '%' && i + 1 < length) {
                const char next = pattern[++i];
                if (next == 'b' || (next >= '0' && next <= '9')) {
                    ++choices;
                }
            }
        }
    }
    const double walk = static_cast<double>(length + 1);
    return std::pow(static_cast<double>(subject + 1), choices) * walk * walk;
}

// string.find, match, gmatch and gsub: refused when the subject and the
// pattern allow more matching steps than a run may take.
int bounded_pattern(lua_State* state)
{
    std::size_t subject = 0;
    std::size_t length = 0;
    luaL_checklstring(state, 1, &subject);
    const char* pattern = luaL_checklstring(state, 2, &length);
    if (length > kLongestPattern) {
        return luaL_error(state, "pattern longer than %d characters", static_cast<int>(kLongestPattern));
    }
    const bool plain = lua_toboolean(state, lua_upvalueindex(2)) && lua_toboolean(state, 4);
    if (pattern_cost(subject, pattern, length, plain) > kPatternSteps) {
        return luaL_error(state, "pattern too costly for a subject of %d bytes", static_cast<int>(subject));
    }
    return timed(state);
}

// string.rep: the result must fit one object, also for an empty string,
// which the library would repeat count times for nothing.
int bounded_rep(lua_State* state)
{
    std::size_t length = 0;
    luaL_checklstring(state, 1, &length);
    const lua_Number count = luaL_checknumber(state, 2);
    if (count > static_cast<lua_Number>(kLargestBlock) ||
        (length > 0 && count > static_cast<lua_Number>(kLargestBlock / length))) {
        return luaL_error(state, "string.rep result too long");
    }
    return timed(state);
}

// Replaces every function of the library table on top of the stack by its
// bounded or timed form.
void bound_library(lua_State* state)
{
    const int library = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, library) != 0) {
        if (lua_iscfunction(state, -1) && lua_type(state, -2) == LUA_TSTRING) {
            const char* name = lua_tostring(state, -2);
            const bool pattern = std::strcmp(name, "find") == 0 || std::strcmp(name, "match") == 0 ||
                                 std::strcmp(name, "gmatch") == 0 || std::strcmp(name, "gfind") == 0 ||
                                 std::strcmp(name, "gsub") == 0;
            if (pattern) {
                lua_pushboolean(state, std::strcmp(name, "find") == 0);
                lua_pushcclosure(state, bounded_pattern, 2);
            } else {
                lua_pushcclosure(state, std::strcmp(name, "rep") == 0 ? bounded_rep : timed, 1);
            }
            lua_pushvalue(state, -2);
            lua_insert(state, -2);
            lua_settable(state, library);  // replacing a present key keeps lua_next valid
        } else {
            lua_pop(state, 1);
        }
    }
}

// table.sort in Lua, so that the hook counts its comparisons (a heap sort:
// no input makes it quadratic).
constexpr const char* kCountedSort = R"lua(
local rawget, rawset, type, error, floor = rawget, rawset, type, error, math.floor
local function less_than(a, b) return a < b end
function table.sort(t, less)
    if type(t) ~= "table" then
        error("bad argument #1 to 'sort' (table expected)", 2)
    end
    if less ~= nil and type(less) ~= "function" then
        error("bad argument #2 to 'sort' (function expected)", 2)
    end
    less = less or less_than
    local n = #t
    local function sift(root, last)
        while true do
            local child = 2 * root
            if child > last then return end
            if child < last and less(rawget(t, child), rawget(t, child + 1)) then
                child = child + 1
            end
            local r, c = rawget(t, root), rawget(t, child)
            if not less(r, c) then return end
            rawset(t, root, c)
            rawset(t, child, r)
            root = child
        end
    end
    for root = floor(n / 2), 1, -1 do sift(root, n) end
    for last = n, 2, -1 do
        local top = rawget(t, 1)
        rawset(t, 1, rawget(t, last))
        rawset(t, last, top)
        sift(1, last - 1)
    end
end
)lua";

int open_scripting(lua_State* state)
{
    const lua_CFunction libraries[] = {luaopen_base, luaopen_math, luaopen_string, luaopen_table};
    for (lua_CFunction open : libraries) {
        lua_pushcfunction(state, open);
        lua_call(state, 0, 0);
    }
    // Nothing may reach files, compile further code or write to the
    // terminal from inside a script, nor make the collector do whole cycles.
    // Nor run code where the count hook is off: an xpcall error handler
    // (called from inside the hook that ends a run) and a finalizer (made
    // with newproxy).
    for (const char* name : {"dofile", "loadfile", "load", "loadstring", "require", "module", "print",
                             "collectgarbage", "gcinfo", "xpcall", "newproxy"}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
    for (const char* name : {"string", "table"}) {
        lua_getglobal(state, name);
        bound_library(state);
        lua_pop(state, 1);
    }
    if (luaL_loadbuffer(state, kCountedSort, std::strlen(kCountedSort), "sandbox") != 0) {
        return lua_error(state);
    }
    lua_call(state, 0, 0);
    return 0;
}

int refuse_write(lua_State* state)
{
    return luaL_error(state, "the globals are read-only");
}

// Pushes an empty table whose reads go to the table at `values` and whose
// writes fail.
void push_read_only_view(lua_State* state, int values)
{
    lua_newtable(state);
    lua_createtable(state, 0, 3);
    lua_pushvalue(state, values);
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, refuse_write);
    lua_setfield(state, -2, "__newindex");
    lua_pushboolean(state, 0);
    lua_setfield(state, -2, "__metatable");
    lua_setmetatable(state, -2);
}

int open_calculation(lua_State* state)
{
    lua_pushcfunction(state, luaopen_math);
    lua_call(state, 0, 1);
    int full_math = lua_gettop(state);
    lua_createtable(state, 0, 3);
    int math = lua_gettop(state);
    for (const char* name : {"abs", "max", "min"}) {
        lua_getfield(state, full_math, name);
        lua_setfield(state, math, name);
    }
    lua_createtable(state, 0, 4);
    int values = lua_gettop(state);
    push_read_only_view(state, math);
    lua_setfield(state, values, "math");
    lua_pushvalue(state, values);
    lua_setfield(state, LUA_REGISTRYINDEX, kValuesKey);
    push_read_only_view(state, values);
    lua_replace(state, LUA_GLOBALSINDEX);
    lua_settop(state, 0);
    return 0;
}

struct NumberSetting {
    const char* name;
    double value;
};

int set_number_protected(lua_State* state)
{
    auto* setting = static_cast<NumberSetting*>(lua_touserdata(state, 1));
    lua_getfield(state, LUA_REGISTRYINDEX, kValuesKey);
    if (!lua_istable(state, -1)) {
        return luaL_error(state, "not a calculation state");
    }
    lua_pushnumber(state, setting->value);
    lua_setfield(state, -2, setting->name);
    return 0;
}

int run_work(lua_State* state)
{
    auto* work = static_cast<const std::function<void(lua_State*)>*>(lua_touserdata(state, 1));
    lua_pop(state, 1);
    (*work)(state);
    return 0;
}

}  // namespace

LuaSandbox::LuaSandbox(const LuaLimits& limits) : budget_(new Budget)
{
    budget_->limits = limits;
}

LuaSandbox::~LuaSandbox()
{
    close();
}

void LuaSandbox::close()
{
    if (state_ != nullptr) {
        lua_close(state_);
        state_ = nullptr;
    }
    budget_->memory = 0;
}

void LuaSandbox::swap(LuaSandbox& other)
{
    std::swap(state_, other.state_);
    std::swap(budget_, other.budget_);
}

bool LuaSandbox::open(LuaLibraries libraries, std::string* error)
{
    close();
    state_ = lua_newstate(capped_alloc, budget_.get());
    if (state_ == nullptr) {
        *error = "cannot create the script state";
        return false;
    }
    start_budget();
    lua_CFunction opener = libraries == LuaLibraries::kScripting ? open_scripting : open_calculation;
    if (lua_cpcall(state_, opener, nullptr) != 0) {
        *error = pop_error(state_);
        close();
        return false;
    }
    return true;
}

void LuaSandbox::start_budget()
{
    start_budget(budget_->limits.time);
}

void LuaSandbox::start_budget(std::chrono::nanoseconds time)
{
    time = std::min<std::chrono::nanoseconds>(time, budget_->limits.time);
    budget_->instructions = 0;
    budget_->deadline = std::chrono::steady_clock::now() + time;
    budget_->processor_deadline_ns = vybase::thread_cpu_ns() + time.count();
    if (state_ != nullptr) {
        lua_sethook(state_, count_hook, LUA_MASKCOUNT, kHookStep);
    }
}

bool LuaSandbox::set_number(const char* name, double value)
{
    if (state_ == nullptr || name == nullptr) {
        return false;
    }
    NumberSetting setting{name, value};
    if (lua_cpcall(state_, set_number_protected, &setting) != 0) {
        lua_pop(state_, 1);
        return false;
    }
    return true;
}

bool LuaSandbox::protect(const std::function<void(lua_State*)>& work, std::string* error)
{
    if (state_ == nullptr) {
        return false;
    }
    if (lua_cpcall(state_, run_work, const_cast<std::function<void(lua_State*)>*>(&work)) != 0) {
        std::string message = pop_error(state_);
        if (error != nullptr) {
            *error = message;
        }
        return false;
    }
    return true;
}

std::string LuaSandbox::pop_error(lua_State* state)
{
    const char* text = lua_tostring(state, -1);
    std::string message = text != nullptr ? text : "unknown script error";
    lua_pop(state, 1);
    return message;
}

}  // namespace vy
