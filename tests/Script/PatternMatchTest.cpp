/*
 * Feeds Lua snippets to CLua and checks what the string matching functions answer, which errors
 * they raise and how they stop on costly work. Results travel back through Lua globals: a snippet
 * stores a value, and GlobalNumber reads it as a number. Each test builds its own CLua and runs
 * its whole table of snippets in it, so globals set by one snippet are still there for the next.
 * The later tests rely on this, both for shared inputs and to show that a state still works after
 * failed runs.
 */
#include "Script/CLua.h"
#include "ScriptTestSupport.h"

namespace {

// The text a Lua expression gives, as tostring makes it ("" on error).
std::string Eval(CLua& lua, const std::string& expression)
{
    // tostring uses just its first argument, so an expression with several results is judged by
    // the first; later ones need select. A failed run returns text starting with "error: ", so the
    // mismatch prints Lua's own message.
    if (!lua.ExecuteString(("__r = {tostring(" + expression + ")}").c_str()))
        return "error: " + std::string(lua.LastError());
    // string.len counts bytes, so a zero byte inside the result does not cut it short.
    lua.ExecuteString("__s = __r[1] __len = string.len(__s)");
    // Read back through a number per byte: the binding reads numbers only.
    std::string out;
    const int n = static_cast<int>(GlobalNumber(lua, "__len"));
    // Lua string positions start at 1 and include the length itself.
    for (int i = 1; i <= n; ++i) {
        lua.ExecuteString(("__b = string.byte(__s, " + std::to_string(i) + ")").c_str());
        // string.byte gives 0 to 255; the cast turns values above 127 back into the same byte even
        // where char is signed.
        out.push_back(static_cast<char>(GlobalNumber(lua, "__b")));
    }
    return out;
}

// The matching functions keep the library's rules.
TEST(PatternMatch, TheLibrarysRulesHold)
{
    // Results are compared as text, so a position reads "5" and no match reads "nil". Some edges:
    // an empty pattern from position 10 of 'abc' matches at 4, just past the end, while 'a' from
    // there finds nothing. Replacing '' in 'abc' hits four places, before each letter and at the
    // end. With the table {x = 'X'}, the key y gives nil, which keeps '$y' unchanged.
    struct Case {
        const char* expression;
        const char* result;
    } const cases[] = {
        {"select(1, string.find('hello world', 'o w'))", "5"},
        {"select(2, string.find('hello world', 'o w'))", "7"},
        {"string.find('a.b', '.', 1, true)", "2"},
        {"string.find('a+b', '+', 1, 1)", "2"},
        {"string.find('abc', 'c', -1)", "3"},
        {"string.find('abc', 'a', 10)", "nil"},
        {"string.find('abc', '', 10)", "4"},
        {"select(3, string.find('key=val', '(%w+)=(%w+)'))", "key"},
        {"select(4, string.find('key=val', '(%w+)=(%w+)'))", "val"},
        {"string.match('  trim me  ', '^%s*(.-)%s*$')", "trim me"},
        {"string.match('hello', '()ll()')", "3"},
        {"string.match('f(a(b)c)d', '%b()')", "(a(b)c)"},
        {"string.match('THE (quick) fox', '%f[%a]%a+', 5)", "quick"},
        {"string.match('abcabc', '(abc)%1')", "abc"},
        {"string.match('x', '^y')", "nil"},
        {"string.match('end', 'd$')", "d"},
        {"string.match('a$b', '$b')", "$b"},
        {"string.match('[x]', '[%]x]+')", "x]"},
        {"string.match('a-z', '[a%-]+')", "a-"},
        {"string.match('Q9', '[^%d]')", "Q"},
        {"string.gsub('hello world', 'o', '0')", "hell0 w0rld"},
        {"select(2, string.gsub('hello world', 'o', '0'))", "2"},
        {"string.gsub('hello', 'l', 'L', 1)", "heLlo"},
        {"string.gsub('abc', '%w', '%0%0')", "aabbcc"},
        {"string.gsub('k=v', '(%w)=(%w)', '%2=%1')", "v=k"},
        {"string.gsub('abc', '', '-')", "-a-b-c-"},
        {"string.gsub('$x $y', '%$(%w)', {x = 'X'})", "X $y"},
        {"string.gsub('1 2', '%d', function(d) return d * 2 end)", "2 4"},
        {"string.gsub('aaa', '^a', 'b')", "baa"},
        {"string.gsub('100%', '%%', ' percent')", "100 percent"},
        {"(function() local t = {} for w in string.gmatch('one two three', '%a+') do t[#t + 1] = w end"
         " return table.concat(t, ',') end)()",
         "one,two,three"},
        {"(function() local n = 0 for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do n = n + v end return n end)()",
         "3"},
        {"(function() local n = 0 for w in string.gfind('x y', '%a') do n = n + 1 end return n end)()", "2"},
        {"strfind('compat', 'pat')", "4"},
        {"gsub('a b', ' ', '_')", "a_b"},
        {"('method'):match('th(.)')", "o"},
    };
    CLua lua;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Eval(lua, c.expression), c.result);
    }
}

TEST(PatternMatch, MalformedPatternsAreScriptErrors)
{
    // Each entry breaks one rule, such as an unclosed set, a reference to a capture that does not
    // exist, or a replacement of the wrong type. The last opens 33 captures, one more than stock
    // Lua's limit of 32.
    const char* const bad[] = {
        "string.find('a', '%')",          "string.find('a', '[a')",   "string.match('a', '(a')",
        "string.match('a', 'a)')",        "string.gsub('a', '(a)', '%2')", "string.find('a', '%b')",
        "string.find('a', '%f')",         "string.match('aa', '%1')", "string.gsub('a', 'a', true)",
        "string.gsub('a', 'a', function() return {} end)",
        "string.match('a', string.rep('(', 33) .. 'a' .. string.rep(')', 33))",
    };
    CLua lua;
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(lua.ExecuteString(text));
        // The failure must come from the pattern itself, not from the run using up its budget.
        EXPECT_FALSE(lua.RanTooLong());
    }
    EXPECT_TRUE(lua.ExecuteString("ok = 1"));
}

// Work that backtracks inside C runs against the run's instruction budget;
// a pcall in the script does not swallow the end, and the next run runs.
TEST(PatternMatch, BacktrackingEndsWithinTheBudget)
{
    // The subject holds no 'b', so the backtracking patterns must try every way of sharing out the
    // a's before giving up. The plain search sets a million a's against 500,000 a's and a 'b', so
    // a comparison can agree for 500,000 bytes before it fails.
    const char* const slow[] = {
        "string.find(s, '.-.-.-.-.-b')",
        "string.match(s, '^a*a*a*a*a*b')",
        "string.gsub(s, 'a-a-a-a-b', '')",
        "for x in string.gmatch(s, '.*.*.*.*b') do end",
        "string.find(s, '%f[a]a*a*a*a*b')",
        "string.find(string.rep(s, 250), string.rep(s, 125) .. 'b', 1, true)",
        "pcall(string.find, s, '.-.-.-.-.-b') done = 1",
        // A long set is read at every try: its length is work too.
        "string.find(s, set)",
        "string.gsub(s, set, '')",
        "for x in string.gmatch(s, set) do end",
        "string.find(s, '%f' .. set)",
    };
    CLua lua;
    // With 4000 positions and a set of 16000 members, reading the set at every position costs
    // about 64 million steps.
    ASSERT_TRUE(lua.ExecuteString("s = string.rep('a', 4000) set = '[' .. string.rep('b', 16000) .. ']'"));
    for (const char* text : slow) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(lua.ExecuteString(text));
        EXPECT_TRUE(lua.RanTooLong());
        EXPECT_NE(std::string(lua.LastError()).find("too long"), std::string::npos);
    }
    // Had pcall caught the error, the script would have gone on to set done to 1; an unset global
    // reads as 0 here.
    EXPECT_EQ(GlobalNumber(lua, "done"), 0);
    // The same 4000 bytes with a simple pattern must finish, which shows that the earlier overruns
    // leave later runs their budget.
    ASSERT_TRUE(lua.ExecuteString("n = select(2, string.gsub(s, 'a', 'b'))"));
    EXPECT_EQ(GlobalNumber(lua, "n"), 4000);
}

// A long set answers as its short form for every byte (a long set's
// answers are kept through one call): plain, negated, as a frontier, many
// in one pattern (more than are kept), each byte tried twice.
TEST(PatternMatch, LongSetsAnswerAsTheirShortForm)
{
    // Every body holds %d, so that padding it with more %d leaves it as it is.
    const char* const bodies[] = {"%da-c", "%dx", "%d%]", "%d%%", "%d-x", "%dA-Z%s", "%d%a",
                                  "%d%U",  "%d\\200-\\255", "%d.", "%d^", "%d%W", "%d\\1-\\31"};
    CLua lua;
    // all holds the 256 byte values twice, 512 bytes in total. same starts at 1 and is only ever
    // lowered to 0, so one disagreement anywhere survives to the final check. sets grows by two
    // per body, plain and negated. The find comparison looks at start positions only, while gsub
    // compares both the text and the count.
    ASSERT_TRUE(lua.ExecuteString("all = {} for c = 0, 255 do all[#all + 1] = string.char(c) end "
                                  "all = table.concat(all) all = all .. all "
                                  "pad = string.rep('%d', 20) same = 1 sets = 0 "
                                  "function check(body) "
                                  "  for _, neg in ipairs({'', '^'}) do "
                                  "    local short, long = '[' .. neg .. body .. ']', '[' .. neg .. body .. pad .. ']' "
                                  "    local a, b = string.gsub(all, short, '#') "
                                  "    local c, d = string.gsub(all, long, '#') "
                                  "    if a ~= c or b ~= d then same = 0 end "
                                  "    a, b = string.gsub(all, '%f' .. short, '#') "
                                  "    c, d = string.gsub(all, '%f' .. long, '#') "
                                  "    if a ~= c or b ~= d then same = 0 end "
                                  "    for i = 1, 512, 37 do "
                                  "      if string.find(all, short .. '+', i) ~= string.find(all, long .. '+', i) then "
                                  "        same = 0 end "
                                  "    end "
                                  "    sets = sets + 1 "
                                  "  end "
                                  "end "
                                  "function pair(x, y) "
                                  "  local a, b = string.gsub(all, '[' .. x .. '][^' .. y .. ']', '#') "
                                  "  local c, d = string.gsub(all, '[' .. x .. pad .. '][^' .. y .. pad .. ']', '#') "
                                  "  if a ~= c or b ~= d then same = 0 end "
                                  "end"));
    std::string shortRun, longRun;
    // Starting from the last body closes the ring, so each body serves once as the first set of a
    // pair and once as the negated second.
    const char* last = bodies[sizeof bodies / sizeof bodies[0] - 1];
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        // The body is pasted into a single-quoted Lua literal, so it must hold no single quote.
        // Lua decodes its escapes: \200 becomes byte 200, in decimal.
        ASSERT_TRUE(lua.ExecuteString((std::string("check('") + body + "')").c_str()));
        ASSERT_TRUE(lua.ExecuteString((std::string("pair('") + last + "', '" + body + "')").c_str()));
        last = body;
        shortRun += std::string("[") + body + "]";
        // The quotes end the Lua literal, join pad and open a new literal, so the pieces form one
        // long pattern with a set per body.
        longRun += std::string("[") + body + "' .. pad .. ']";
    }
    // Two nil results count as agreement, so a start with no match still compares the two forms.
    ASSERT_TRUE(lua.ExecuteString(("for i = 1, 512, 5 do "
                                   "  if string.find(all, '" + shortRun + "', i) ~= string.find(all, '" + longRun +
                                   "', i) then same = 0 end "
                                   "end")
                                      .c_str()));
    // Guards against checks that never ran: 13 bodies in two forms make 26.
    EXPECT_EQ(GlobalNumber(lua, "sets"), 2 * static_cast<double>(sizeof bodies / sizeof bodies[0]));
    EXPECT_EQ(GlobalNumber(lua, "same"), 1);
}

// A pattern of many optional items nests deep in C: refused, no crash.
TEST(PatternMatch, DeepPatternsAreRefused)
{
    CLua lua;
    const char* const deep[] = {"string.find(string.rep('a', 1e5), string.rep('a?', 1e5))",
                                "string.find(string.rep('a', 1e5), string.rep('a*', 1e5))"};
    for (const char* text : deep) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(lua.ExecuteString(text));
        EXPECT_NE(std::string(lua.LastError()).find("too complex"), std::string::npos);
    }
    // A modest depth must still work: 150 optional items take one 'a' each, '$' then holds at the
    // end, and the match starts at 1.
    ASSERT_TRUE(lua.ExecuteString("p = string.find(string.rep('a', 150), string.rep('a?', 150) .. '$')"));
    EXPECT_EQ(GlobalNumber(lua, "p"), 1);
}

} // namespace
