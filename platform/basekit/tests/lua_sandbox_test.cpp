// The sandbox's time limit counts the processor time of the running thread:
// a run the machine holds off the processor is not failed for it.
#include "lua_sandbox.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kLimit{50};

// Stands for the scheduler holding the thread off the processor.
int held_off_processor(lua_State*)
{
    std::this_thread::sleep_for(2 * kLimit);
    return 0;
}

bool run(vy::LuaSandbox& sandbox, const char* script, std::string* error)
{
    lua_State* state = sandbox.state();
    sandbox.start_budget();
    if (luaL_loadstring(state, script) != 0 || lua_pcall(state, 0, 0, 0) != 0) {
        *error = vy::LuaSandbox::pop_error(state);
        return false;
    }
    return true;
}

}  // namespace

TEST(lua_sandbox, time_off_the_processor_does_not_count_but_work_does)
{
    vy::LuaSandbox sandbox({100000000, kLimit, 1 << 20});
    std::string error;
    ASSERT_TRUE(sandbox.open(vy::LuaLibraries::kScripting, &error)) << error;
    lua_register(sandbox.state(), "held", held_off_processor);
    // Past the limit by the clock, within it by work: the string call after
    // the hold checks the limit on entry, the loop in the hook.
    EXPECT_TRUE(run(sandbox, "held() local s = string.rep('x', 10) for i = 1, 1000 do end", &error)) << error;
    EXPECT_FALSE(run(sandbox, "while true do end", &error));
    EXPECT_NE(error.find("time limit"), std::string::npos) << error;
}
