// Script bodies that try to outlast their run: inside one library call,
// one VM instruction, a comparator, a coroutine or a caught error. Every
// place that runs a script must refuse each of them within its limits.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vytest {

inline const std::vector<std::string>& hostile_scripts()
{
    static const std::vector<std::string> scripts = {
        "for i = 1, 50 do string.rep('', 2^31 - 1) end",
        "local s = string.rep('ab', 2^30)",
        "while true do pcall(string.rep, 'x', 2^40) end",
        "string.find(string.rep('a', 30), string.rep('.-', 12) .. 'b')",
        "local s = string.rep('a', 30) while true do pcall(string.match, s, string.rep('.-', 12) .. 'b') end",
        "local s = string.rep('a', 2^17) s:gsub('a', s)",
        "for w in string.rep('a', 400):gmatch('a*a*a*b') do end",
        "local s = string.rep('x', 2^17) local n = 0 while true do if s < s then n = n + 1 end end",
        "local s = string.rep('9', 2^17) while true do local _ = s + 1 end",
        "local s = 'x' while true do s = s .. s end",
        "local t = {} for i = 1, 2^17 do t[i] = string.rep('y', 2^14) end table.sort(t)",
        "table.sort({3, 2, 1}, function(a, b) while true do end end)",
        "local t = {} for i = 1, 1000 do t[i] = string.rep('z', 200) end while true do table.concat(t) end",
        "while true do string.format('%99.99f%99s', 1e300, string.rep('w', 2^16)) end",
        "coroutine.wrap(function() while true do end end)()",
        "while true do pcall(coroutine.wrap(function() for i = 1, 1e9 do end end)) end",
        "local t = setmetatable({}, {__index = function(t, k) return t[k + 1] end}) local _ = t[1]",
        "local t = {} for i = 1, 1e9 do t[i] = i end",
        "xpcall(function() while true do end end, function() while true do end end)",
        "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end KEEP = p",
    };
    return scripts;
}

// `script` with every calibration function made to spend a while before it
// answers as before (`rounds` walks of 256 KB, about 10 us each): each call
// stays inside its own limit, the many calls that opening a file makes do
// not.
inline std::string with_slow_calls(const std::string& script, int rounds)
{
    return script + "\nlocal rounds = " + std::to_string(rounds) + R"lua(
local long = string.rep("x", 2^18 - 64)
local function slow(f)
    return function(...)
        -- Each comparison walks the whole string.
        for i = 1, rounds do local _ = long < long end
        return f(...)
    end
end
for _, name in ipairs({"calc_base_temp", "get_ad_compensation", "get_dist_coff", "division_temp",
                       "get_numbers_of_section", "vals_of_section", "coff_of_ad_compensation",
                       "get_switch_temp_of_calibrate_enviroment"}) do
    if _G[name] then _G[name] = slow(_G[name]) end
end
)lua";
}

// A script line that keeps about 11 MB for as long as its state lives, in
// strings no larger than one object may be.
inline std::string held_memory()
{
    return "KEEP = {} for i = 1, 60 do KEEP[i] = string.rep('k' .. i, 2^16) end\n";
}

// Far beyond every script limit (a fraction of a second): only a run that
// the limits failed to end takes this long.
constexpr std::chrono::seconds kScriptHang{20};

// Runs `work` and answers whether it came back before kScriptHang.
template <typename Work>
bool ends_before_hang(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::steady_clock::now() - start < kScriptHang;
}

}  // namespace vytest
