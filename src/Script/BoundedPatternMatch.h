#pragma once
// string.find, match, gmatch (and gfind) and gsub with the library's
// pattern rules, but with their work charged to the instruction budget of
// the run: the stock matcher backtracks inside C, where the count hook never
// looks, so a short pattern on a modest text could stall the game for
// hours. Matching nests at most kMaxMatchDepth items deep.
struct lua_State;

namespace BoundedPatternMatch {

constexpr int kMaxMatchDepth = 200;

// Inside a protected call, with the string library open: replaces its
// matching functions.
void Open(lua_State* L);

} // namespace BoundedPatternMatch
