// Seeds for script_text: the generated data folder's scripts, table calls
// with odd arguments, hostile include names and patterns that backtrack.
#include <string>

#include "datagen/MissionScripts.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("tutorial", datagen::MissionScript(false));
    w.Add("campaign", datagen::MissionScript(true));
    w.Add("start_resources", datagen::StartResourcesScript());
    w.Add("cheats", datagen::CheatResourcesScript());
    // Each call sits in its own pcall, so an error from one function doesn't keep the loop from
    // the rest. The first call mixes NaN (0/0), both infinities and 2^31 = 2147483648, one past
    // the largest signed 32-bit integer.
    w.Add("odd_arguments", std::string(
        "for _, t in pairs({Game, Map, Tutorial, Goods, Magic, Effects, Sounds, Statistic, Buildings, Homlings, Vehicles}) do\n"
        "  for _, f in pairs(t) do if type(f) == 'function' then\n"
        "    pcall(f, 0/0, 1/0, -1/0, 2^31, 'x', -1, 75, 76, 9, {}) pcall(f) pcall(f, 1, 1, 1, 1, 1, 1, 1)\n"
        "  end end\nend\n"));
    // The target traps on an opened path that lacks "Script/" or holds "..", so '../x' must be
    // refused before the open. Lua reads \27Lua as byte 27 and "Lua", the start of a precompiled
    // chunk.
    w.Add("hostile_includes", std::string("include('../x') include('/etc/passwd') dofile('..') "
                                          "pcall(require, 'a/b') include('sub.txt') loadstring('\\27Lua')\n"));
    // The chunk itself returns at once; the endless loop starts only when t is called.
    w.Add("endless", std::string("function register_functions() reg_func(t) request_event(t, 4) end "
                                 "function t() while 1 do end end"));
    // At even one byte an entry, 1e8 entries pass the 8 MiB (8192 * 1024) the target checks after
    // its updates.
    w.Add("memory", std::string("t = {} for i = 1, 1e8 do t[i] = i end"));
    // The text has no 'b', so each '.-' tries every length before the search fails, all within a
    // single library call.
    w.Add("backtracking", std::string("s = string.rep('a', 3000) pcall(string.find, s, '.-.-.-.-b')\n"
                                      "pcall(string.find, s, string.rep('a?', 300)) x = string.gsub(s, '(a)(a)', '%2%1')\n"
                                      "for w in string.gmatch('one two', '%a+') do y = w end\n"));
    return w.Finish();
}
