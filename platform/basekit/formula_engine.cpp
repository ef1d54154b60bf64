/*
 * Runs alarm formulas in a sandboxed Lua state reached through tagged handles. evaluate splits a
 * formula into a shape and its numbers with make_formula_template. compile loads each shape once
 * as a chunk that takes a numbers table as its argument, and caches its registry reference.
 * evaluate then fills one shared numbers table and calls the chunk. The cache is emptied when it
 * holds kMaxCompiled shapes or when a load runs short of memory; evaluate, last_error and
 * set_env_temp take lock_ first.
 */
#include "formula_engine.h"

#include "basekit.h"
#include "formula_template.h"
#include "handle_registry.h"
#include "logline.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

#define FORMULA_LOG(...) \
    logline_print(LOGLINE_ERROR, "formula", __FILE__, __LINE__, __func__, __VA_ARGS__)

namespace basekit {
namespace detail {
namespace {

const char* message_or(const char* text)
{
    return text != nullptr ? text : "unknown error";
}

}  // namespace

// The numbers table is made once and kept in the registry; on any failure the sandbox is closed,
// so ready() is false and vy_calc_formula_init destroys the handle.
FormulaEngine::FormulaEngine()
    : _VYBaseObject(kFormulaTag),
      sandbox_({kInstructionLimit, kTimeLimit, kMemoryLimit}),
      numbers_reference_(LUA_NOREF)
{
    std::string error;
    if (!sandbox_.open(vy::LuaLibraries::kCalculation, &error) ||
        !sandbox_.protect(
            [this](lua_State* state) {
                lua_newtable(state);
                numbers_reference_ = luaL_ref(state, LUA_REGISTRYINDEX);
            },
            &error)) {
        FORMULA_LOG("cannot make the formula state: %s", error.c_str());
        sandbox_.close();
    }
}

FormulaEngine::~FormulaEngine() = default;

// Releases every cached chunk's registry reference and then runs a full collection, so their
// memory is back before the next load.
void FormulaEngine::forget_compiled()
{
    sandbox_.protect([this](lua_State* state) {
        for (auto& entry : compiled_) {
            luaL_unref(state, LUA_REGISTRYINDEX, entry.second.reference);
        }
    });
    compiled_.clear();
    lua_gc(sandbox_.state(), LUA_GCCOLLECT, 0);
}

// A cached shape is returned as it is, even one that did not compile, so a bad shape is neither
// compiled nor logged again; nullptr means memory ran out.
FormulaEngine::Compiled* FormulaEngine::compile(const std::string& shape)
{
    auto found = compiled_.find(shape);
    if (found != compiled_.end()) {
        return &found->second;
    }
    if (compiled_.size() >= kMaxCompiled) {
        forget_compiled();
    }
    // The parentheses make the formula one expression with one value; the
    // line breaks keep a trailing comment from swallowing the closing one.
    std::string chunk = "local ";
    chunk += kNumbersName;
    // The chunk's vararg, the numbers table passed at call time, is bound to a local named
    // kNumbersName.
    chunk += " = ... return (\n" + shape + "\n)";
    Compiled compiled{LUA_NOREF, false, std::string()};
    int status = 0;
    std::string error;
    auto load = [&](lua_State* state) {
        // On success luaL_ref pops the loaded function into the registry; on failure the
        // compiler's message is on the stack and is copied out.
        status = luaL_loadbuffer(state, chunk.data(), chunk.size(), "formula");
        if (status == 0) {
            compiled.reference = luaL_ref(state, LUA_REGISTRYINDEX);
        } else {
            error = message_or(lua_tostring(state, -1));
        }
    };
    sandbox_.start_budget();
    bool protected_ok = sandbox_.protect(load, &error);
    // A load refused for memory is retried once after emptying the cache, and only when the cache
    // had something to free.
    if (protected_ok && status == LUA_ERRMEM && !compiled_.empty()) {
        forget_compiled();
        protected_ok = sandbox_.protect(load, &error);
    }
    if (!protected_ok || status == LUA_ERRMEM) {
        // Short of memory: nothing is kept, so a later call tries again.
        FORMULA_LOG("formula not compiled: %s", error.c_str());
        return nullptr;
    }
    if (status != 0) {
        compiled.error = error;
        FORMULA_LOG("formula refused: %s", error.c_str());
        compiled.failure_logged = true;
    }
    // Shapes that did not compile are cached too, with their message and failure_logged already
    // set.
    return &compiled_.emplace(shape, compiled).first->second;
}

bool FormulaEngine::evaluate(const char* formula, bool* result)
{
    VyLockGuard guard(lock_);
    // A lock not taken or a state never made fails without touching last_error_.
    if (!guard || !ready()) {
        return false;
    }
    // strnlen stops one byte past the limit, so an over-long formula is not scanned to its end.
    if (strnlen(formula, kMaxFormulaBytes + 1) > kMaxFormulaBytes) {
        last_error_ = "the formula is too long";
        FORMULA_LOG("formula longer than %zu bytes refused", kMaxFormulaBytes);
        return false;
    }
    FormulaTemplate parts;
    if (!make_formula_template(formula, &parts)) {
        last_error_ = "the formula holds a character or number the engine does not take";
        FORMULA_LOG("formula refused: %.80s", formula);
        return false;
    }
    Compiled* compiled = compile(parts.text);
    if (compiled == nullptr) {
        last_error_ = "out of memory";
        return false;
    }
    // A shape cached as uncompilable fails at once with its stored compiler message.
    if (compiled->reference == LUA_NOREF) {
        last_error_ = compiled->error;
        return false;
    }
    const int function = compiled->reference;
    bool is_boolean = false;
    bool value = false;
    std::string error;
    sandbox_.start_budget();
    bool ok = sandbox_.protect(
        [&](lua_State* state) {
            // Pushes the function, then the shared table filled at indices 1..n with this
            // formula's numbers; lua_call passes the table as the one argument and keeps one
            // result.
            lua_rawgeti(state, LUA_REGISTRYINDEX, function);
            lua_rawgeti(state, LUA_REGISTRYINDEX, numbers_reference_);
            int index = 1;
            for (double number : parts.numbers) {
                lua_pushnumber(state, number);
                lua_rawseti(state, -2, index++);
            }
            lua_call(state, 1, 1);
            is_boolean = lua_type(state, -1) == LUA_TBOOLEAN;
            value = lua_toboolean(state, -1) != 0;
        },
        &error);
    if (!ok || !is_boolean) {
        last_error_ = ok ? "the result is not true or false" : error;
        // One line per formula shape: the same formula fails on every frame.
        if (!compiled->failure_logged) {
            compiled->failure_logged = true;
            FORMULA_LOG("formula failed: %s", ok ? "the result is not a boolean" : error.c_str());
        }
        return false;
    }
    last_error_.clear();
    *result = value;
    return true;
}

std::string FormulaEngine::last_error()
{
    VyLockGuard guard(lock_);
    return last_error_;
}

bool FormulaEngine::set_env_temp(double temperature)
{
    VyLockGuard guard(lock_);
    return guard && sandbox_.set_number("EnvTemp", temperature);
}

}  // namespace detail
}  // namespace basekit

using basekit::detail::FormulaEngine;

namespace {

// Only a pointer the registry knows under kFormulaTag is accepted; a freed or foreign one gives
// nullptr.
FormulaEngine* engine_of(void* handle)
{
    if (!_VYBaseObject::is_valid_handle(handle, basekit::detail::kFormulaTag)) {
        return nullptr;
    }
    return static_cast<FormulaEngine*>(static_cast<_VYBaseObject*>(handle));
}

}  // namespace

bool vy_calc_formula_init(void** handle)
{
    if (!vy::create_handle<FormulaEngine>(handle)) {
        return false;
    }
    if (!engine_of(*handle)->ready()) {
        vy::destroy_handle(handle, basekit::detail::kFormulaTag);
        return false;
    }
    return true;
}

bool vy_calc_formula_uninit(void** handle)
{
    return vy::destroy_handle(handle, basekit::detail::kFormulaTag);
}

// *result is cleared before the other checks, so it is false on every failure after this point.
bool vy_calc_formula_bool(void* handle, const char* formula, bool* result)
{
    if (result == nullptr) {
        return false;
    }
    *result = false;
    FormulaEngine* engine = engine_of(handle);
    if (engine == nullptr || formula == nullptr) {
        return false;
    }
    bool value = false;
    bool ok = engine->evaluate(formula, &value);
    *result = ok && value;
    return ok;
}

bool vy_calc_formula_set_env_temp(void* handle, double temperature)
{
    FormulaEngine* engine = engine_of(handle);
    return engine != nullptr && engine->set_env_temp(temperature);
}

bool vy_calc_formula_last_error(void* handle, char* buffer, int size)
{
    FormulaEngine* engine = engine_of(handle);
    if (engine == nullptr || buffer == nullptr || size < 1) {
        return false;
    }
    const std::string error = engine->last_error();
    // At most size - 1 bytes are copied and a NUL always follows: "out of memory" with size 5
    // gives "out ".
    const std::size_t used = std::min(error.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, error.data(), used);
    buffer[used] = '\0';
    return true;
}
