/*
 * Puts versions of the Lua string functions find, match, gmatch and gsub in place that charge
 * their work to CLua. A pattern call sets up an SMatchState on its own stack and runs Match from
 * one start position after another; Match guards the depth and DoMatch walks the pattern, calling
 * Match again where it must be able to go back. Steps gather in Charge, and Flush pays the rest
 * before a call returns or a script function runs. Captures live in the state, so level is set to
 * 0 before each attempt.
 */
#include "Script/BoundedPatternMatch.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <lua.hpp>

#include "Script/CLua.h"

// The pattern rules are the library's own (patterns end at their first
// zero byte, as there); what differs is the step count. Everything here is
// plain data, so an error raised anywhere unwinds nothing of C++.
namespace {

constexpr char kEscape = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
// Negative, so that neither mark can be mistaken for a real capture length.
constexpr ptrdiff_t kCapUnfinished = -1;
constexpr ptrdiff_t kCapPosition = -2;
// Steps gathered before they are charged (and the budget looked at).
constexpr int64_t kChargePeriod = 4096;
// Bytes compared or scanned by one step.
constexpr size_t kBytesPerStep = 64;
// Bytes of a set ("[...]") read one by one for one step: a long set costs
// its length at every character it is tried on, and at every look for its
// end; a set shorter than this costs nothing more than its item.
constexpr ptrdiff_t kSetBytesPerStep = 8;
// Sets this long or longer are remembered through one call: where each
// ends, and what it answered for each byte tried on it. Every read is
// charged as before; only the reading again is saved.
constexpr ptrdiff_t kKeptSetBytes = 32;
constexpr int kKeptSets = 8;

// One bit per byte value: byte c sits in word c >> 6, bit c & 63, so 'a' (97) is bit 33 of word 1.
// known tells an answer of no from a byte not tried yet.
struct SKeptSet {
    const char* p;   // its '['
    const char* ep;  // past its ']'
    uint64_t known[4];
    uint64_t answer[4];
};

// level counts the captures opened, depth the Match calls in progress, steps the work not yet
// charged and kept the filled entries of sets. Entries past level and kept are not initialised.
struct SMatchState {
    const char* srcInit;
    const char* srcEnd;
    lua_State* L;
    int level;
    int depth;
    int64_t steps;
    int kept;
    SKeptSet sets[kKeptSets];
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[LUA_MAXCAPTURES];
};

int Byte(char c)
{
    // Plain char may be signed, and a negative value would be invalid for the cctype functions and
    // as an index into the kept sets.
    return static_cast<unsigned char>(c);
}

// steps is cleared before ChargeWork so that the same steps cannot be charged twice. With 4095
// gathered, one more makes 4096 and all are paid at once.
void Charge(SMatchState* ms, int64_t n)
{
    ms->steps += n;
    if (ms->steps >= kChargePeriod) {
        const int64_t due = ms->steps;
        ms->steps = 0;
        CLua::ChargeWork(ms->L, due);
    }
}

void Flush(SMatchState* ms)
{
    const int64_t due = ms->steps;
    ms->steps = 0;
    if (due > 0)
        CLua::ChargeWork(ms->L, due);
}

void InitState(SMatchState* ms, lua_State* L, const char* s, size_t len)
{
    ms->L = L;
    ms->srcInit = s;
    ms->srcEnd = s + len;
    ms->level = 0;
    ms->depth = 0;
    ms->steps = 0;
    ms->kept = 0;
}

SKeptSet* KeptSet(SMatchState* ms, const char* p)
{
    for (int i = 0; i < ms->kept; ++i)
        if (ms->sets[i].p == p)
            return &ms->sets[i];
    return nullptr;
}

void KeepSet(SMatchState* ms, const char* p, const char* ep)
{
    // Short sets, and new ones once eight are kept, are read again each time.
    if (ep - p < kKeptSetBytes || ms->kept == kKeptSets)
        return;
    SKeptSet& k = ms->sets[ms->kept++];
    k.p = p;
    k.ep = ep;
    for (int i = 0; i < 4; ++i)
        k.known[i] = k.answer[i] = 0;
}

int CheckCapture(SMatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

// Searches from the newest capture down, so in (a(b)) the first ')' closes the inner one.
int CaptureToClose(SMatchState* ms)
{
    for (int level = ms->level - 1; level >= 0; --level)
        if (ms->capture[level].len == kCapUnfinished)
            return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// The cost of reading a set from p (its '[') to ep (past its ']').
int64_t SetCost(const char* p, const char* ep)
{
    return (ep - p) / kSetBytesPerStep;
}

const char* ClassEnd(SMatchState* ms, const char* p)
{
    const char* const start = p;
    switch (*p++) {
    case kEscape:
        if (*p == '\0')
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (const SKeptSet* k = KeptSet(ms, start)) {
            Charge(ms, SetCost(start, k->ep));
            return k->ep;
        }
        if (*p == '^')
            ++p;
        // The first character is taken before ']' is looked for, so []] is a set holding ']'. An
        // escape just before the final zero does not skip that zero, and the next pass reports the
        // missing ']'.
        do {
            if (*p == '\0')
                luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && *p != '\0')
                ++p;
        } while (*p != ']');
        Charge(ms, SetCost(start, p + 1));
        KeepSet(ms, start, p + 1);
        return p + 1;
    default:
        return p;
    }
}

// The letter picks the class in either case and a capital inverts the answer: %d takes digits, %D
// all else. A character that names no class stands for itself, so %. means a dot.
bool MatchClass(int c, int cl)
{
    bool res;
    switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = c == 0; break;
    default: return cl == c;
    }
    return std::isupper(cl) ? !res : res;
}

// p at the '[', ec at its ']'.
bool MatchBracketClass(int c, const char* p, const char* ec)
{
    // sig is the answer when some entry fits; a leading '^' swaps it.
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        ++p;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            ++p;
            if (MatchClass(c, Byte(*p)))
                return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // A range needs an upper end before the ']', so in [a-] the '-' is an ordinary
            // character. For [a-z] p now moves to 'z' and p - 2 is the 'a'.
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
                return sig;
        } else if (Byte(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

// A set's answer for c (p at its '[', ep past its ']'), read once per byte
// for a kept set.
bool InSet(SMatchState* ms, int c, const char* p, const char* ep)
{
    SKeptSet* k = KeptSet(ms, p);
    if (!k)
        return MatchBracketClass(c, p, ep - 1);
    const uint64_t bit = uint64_t{1} << (c & 63);
    if (!(k->known[c >> 6] & bit)) {
        k->known[c >> 6] |= bit;
        if (MatchBracketClass(c, p, ep - 1))
            k->answer[c >> 6] |= bit;
    }
    return (k->answer[c >> 6] & bit) != 0;
}

bool SingleMatch(SMatchState* ms, int c, const char* p, const char* ep)
{
    switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Byte(*(p + 1)));
    case '[':
        Charge(ms, SetCost(p, ep));
        return InSet(ms, c, p, ep);
    default: return Byte(*p) == c;
    }
}

const char* Match(SMatchState* ms, const char* s, const char* p);

// p points at the two delimiters. On (a(b))c with %b() the count goes 1, 2, 1, 0 and the result
// points at c. The closing one is tested first, so equal delimiters close at the next occurrence.
const char* MatchBalance(SMatchState* ms, const char* s, const char* p)
{
    if (*p == 0 || *(p + 1) == 0)
        luaL_error(ms->L, "unbalanced pattern");
    if (s >= ms->srcEnd || *s != *p)
        return nullptr;
    const char b = *p;
    const char e = *(p + 1);
    int open = 1;
    while (++s < ms->srcEnd) {
        Charge(ms, 1);
        if (*s == e) {
            if (--open == 0)
                return s + 1;
        } else if (*s == b) {
            ++open;
        }
    }
    return nullptr;
}

// Takes as many repeats as fit, then gives them back one at a time until the rest of the pattern
// matches. For .*b on abcb it takes 4 and succeeds after going back to 3.
const char* MaxExpand(SMatchState* ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (s + i < ms->srcEnd && SingleMatch(ms, Byte(s[i]), p, ep)) {
        ++i;
        Charge(ms, 1);
    }
    for (; i >= 0; --i)
        if (const char* res = Match(ms, s + i, ep + 1))
            return res;
    return nullptr;
}

// The mirror of MaxExpand: the rest is tried first, and one more repeat is taken only after it
// fails.
const char* MinExpand(SMatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        if (const char* res = Match(ms, s, ep + 1))
            return res;
        if (s < ms->srcEnd && SingleMatch(ms, Byte(*s), p, ep))
            ++s;
        else
            return nullptr;
    }
}

// The capture is entered before the rest is matched, so that the rest can close it or refer to it,
// and a failure takes it back for the next alternative.
const char* StartCapture(SMatchState* ms, const char* s, const char* p, ptrdiff_t what)
{
    const int level = ms->level;
    if (level >= LUA_MAXCAPTURES)
        luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = Match(ms, s, p);
    if (!res)
        --ms->level;
    return res;
}

const char* EndCapture(SMatchState* ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = Match(ms, s, p);
    // Reopened so that going back can close the capture at another place.
    if (!res)
        ms->capture[l].len = kCapUnfinished;
    return res;
}

const char* MatchCapture(SMatchState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    const size_t len = static_cast<size_t>(ms->capture[l].len);
    Charge(ms, static_cast<int64_t>(len / kBytesPerStep));
    // The length is compared first, which keeps memcmp inside the text.
    if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// Returns the end of the match or null. Steps with no alternative change s and p and jump to init
// instead of calling Match, so a run of plain items adds no depth.
const char* DoMatch(SMatchState* ms, const char* s, const char* p)
{
init:
    Charge(ms, 1);
    switch (*p) {
    case '(':
        if (*(p + 1) == ')')
            return StartCapture(ms, s, p + 2, kCapPosition);
        return StartCapture(ms, s, p + 1, kCapUnfinished);
    case ')':
        return EndCapture(ms, s, p + 1);
    case kEscape:
        switch (*(p + 1)) {
        case 'b':
            s = MatchBalance(ms, s, p + 2);
            if (!s)
                return nullptr;
            p += 4;
            goto init;
        case 'f': {
            p += 2;
            if (*p != '[')
                luaL_error(ms->L, "missing '[' after '%%f' in pattern");
            const char* ep = ClassEnd(ms, p);
            // The text's terminating zero stands for the end.
            const char previous = s == ms->srcInit ? '\0' : *(s - 1);
            Charge(ms, 2 * SetCost(p, ep));
            // The frontier matches between a byte outside the set and one inside it, and consumes
            // nothing: %f[%a] fits at the start of "the", as the zero is no letter.
            if (InSet(ms, Byte(previous), p, ep) || !InSet(ms, Byte(*s), p, ep))
                return nullptr;
            p = ep;
            goto init;
        }
        default:
            if (std::isdigit(Byte(*(p + 1)))) {
                s = MatchCapture(ms, s, Byte(*(p + 1)));
                if (!s)
                    return nullptr;
                p += 2;
                goto init;
            }
            goto item;
        }
    case '\0':
        return s;
    case '$':
        // Only as the last pattern character does '$' mean the end of the text; elsewhere it is an
        // ordinary one.
        if (*(p + 1) == '\0')
            return s == ms->srcEnd ? s : nullptr;
        goto item;
    default:
        goto item;
    }
item:
    const char* ep = ClassEnd(ms, p);
    const bool m = s < ms->srcEnd && SingleMatch(ms, Byte(*s), p, ep);
    switch (*ep) {
    case '?':
        if (m)
            if (const char* res = Match(ms, s + 1, ep + 1))
                return res;
        // Taking the item failed or was not possible, so the rest is tried without it.
        p = ep + 1;
        goto init;
    case '*':
        return MaxExpand(ms, s, p, ep);
    case '+':
        return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
    case '-':
        return MinExpand(ms, s, p, ep);
    default:
        if (!m)
            return nullptr;
        ++s;
        p = ep;
        goto init;
    }
}

const char* Match(SMatchState* ms, const char* s, const char* p)
{
    // Limits nesting, and with it the use of the C stack.
    if (++ms->depth > BoundedPatternMatch::kMaxMatchDepth)
        luaL_error(ms->L, "pattern too complex");
    const char* res = DoMatch(ms, s, p);
    --ms->depth;
    return res;
}

// A plain search; every candidate costs its compared bytes.
const char* FindPlain(SMatchState* ms, const char* s1, size_t l1, const char* s2, size_t l2)
{
    if (l2 == 0)
        return s1;
    if (l2 > l1)
        return nullptr;
    // memchr finds the first byte, so only the other l2 bytes are compared, and l1 becomes the
    // number of starts that still fit: 10 bytes of text and 3 of pattern leave 8.
    --l2;
    l1 -= l2;
    while (l1 > 0) {
        const char* init = static_cast<const char*>(std::memchr(s1, *s2, l1));
        if (!init)
            break;
        Charge(ms, 1 + static_cast<int64_t>((static_cast<size_t>(init - s1) + l2) / kBytesPerStep));
        ++init;
        if (std::memcmp(init, s2 + 1, l2) == 0)
            return init - 1;
        l1 -= static_cast<size_t>(init - s1);
        s1 = init;
    }
    return nullptr;
}

void PushOneCapture(SMatchState* ms, int i, const char* s, const char* e)
{
    // Without captures, index 0 stands for the whole match from s to e.
    if (i >= ms->level) {
        if (i == 0)
            lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const ptrdiff_t l = ms->capture[i].len;
    if (l == kCapUnfinished)
        luaL_error(ms->L, "unfinished capture");
    if (l == kCapPosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(l));
}

int PushCaptures(SMatchState* ms, const char* s, const char* e)
{
    // find passes null for s because it has pushed the positions already, so without captures
    // nothing more is added.
    const int levels = ms->level == 0 && s ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; ++i)
        PushOneCapture(ms, i, s, e);
    return levels;
}

// Negative positions count from the end: with length 5, -1 becomes 5, and -7 gives -1, which is
// raised to 0.
ptrdiff_t RelativePosition(ptrdiff_t pos, size_t len)
{
    if (pos < 0)
        pos += static_cast<ptrdiff_t>(len) + 1;
    return pos >= 0 ? pos : 0;
}

int FindAux(lua_State* L, bool find)
{
    size_t l1 = 0;
    size_t l2 = 0;
    const char* s = luaL_checklstring(L, 1, &l1);
    const char* p = luaL_checklstring(L, 2, &l2);
    ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), l1) - 1;
    if (init < 0)
        init = 0;
    else if (static_cast<size_t>(init) > l1)
        init = static_cast<ptrdiff_t>(l1);
    SMatchState ms;
    InitState(&ms, L, s, l1);
    if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
        const char* s2 = FindPlain(&ms, s + init, l1 - static_cast<size_t>(init), p, l2);
        Flush(&ms);
        if (s2) {
            lua_pushinteger(L, s2 - s + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(s2 - s + static_cast<ptrdiff_t>(l2)));
            return 2;
        }
    } else {
        const bool anchor = *p == '^';
        if (anchor)
            ++p;
        const char* s1 = s + init;
        // The place at srcEnd is tried as well, so that an empty match at the end is found; an
        // anchored pattern gets one attempt.
        do {
            ms.level = 0;
            if (const char* res = Match(&ms, s1, p)) {
                Flush(&ms);
                if (find) {
                    lua_pushinteger(L, s1 - s + 1);
                    // res is one past the match counted from 0, which equals its last place
                    // counted from 1.
                    lua_pushinteger(L, res - s);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, res);
            }
        } while (s1++ < ms.srcEnd && !anchor);
        Flush(&ms);
    }
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L)
{
    return FindAux(L, true);
}

int MatchFunction(lua_State* L)
{
    return FindAux(L, false);
}

// One step of the iterator. The upvalues hold the text, the pattern and the offset to go on from;
// returning no value ends a for loop. A leading '^' is not taken off here, so it matches a literal
// '^'.
int GmatchAux(lua_State* L)
{
    size_t ls = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    SMatchState ms;
    InitState(&ms, L, s, ls);
    for (const char* src = s + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3))); src <= ms.srcEnd; ++src) {
        ms.level = 0;
        if (const char* e = Match(&ms, src, p)) {
            Flush(&ms);
            lua_Integer next = e - s;
            if (e == src)
                ++next;  // an empty match moves on by one
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, src, e);
        }
    }
    Flush(&ms);
    return 0;
}

int Gmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Drops extra arguments, so that the closure takes up exactly the text, the pattern and the
    // offset 0.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &GmatchAux, 3);
    return 1;
}

// In the replacement %0 inserts the whole match, %1 to %9 a capture, and another escaped character
// itself, so %% gives one '%'.
void AddString(SMatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    size_t l = 0;
    const char* news = lua_tolstring(ms->L, 3, &l);
    for (size_t i = 0; i < l; ++i) {
        if (news[i] != kEscape) {
            luaL_addchar(b, news[i]);
            continue;
        }
        ++i;
        if (!std::isdigit(Byte(news[i]))) {
            luaL_addchar(b, news[i]);
        } else if (news[i] == '0') {
            luaL_addlstring(b, s, static_cast<size_t>(e - s));
        } else {
            PushOneCapture(ms, news[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

void AddValue(SMatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        AddString(ms, b, s, e);
        return;
    case LUA_TFUNCTION: {
        // The steps so far are charged before the script runs again.
        Flush(ms);
        lua_pushvalue(L, 3);
        const int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        break;
    }
    // nil or false keeps the matched text unchanged.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int Gsub(lua_State* L)
{
    size_t srcl = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checkstring(L, 2);
    const int tr = lua_type(L, 3);
    // srcl + 1 is the most matches there can be: an empty one before each byte and one at the end.
    const int maxS = luaL_optint(L, 4, static_cast<int>(srcl + 1));
    const bool anchor = *p == '^';
    if (anchor)
        ++p;
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    SMatchState ms;
    InitState(&ms, L, src, srcl);
    int n = 0;
    while (n < maxS) {
        ms.level = 0;
        const char* e = Match(&ms, src, p);
        if (e) {
            ++n;
            AddValue(&ms, &b, src, e);
        }
        // An empty match or a failure copies one byte, which keeps the loop moving. Replacing the
        // empty pattern in abc by '-' gives -a-b-c- with n = 4.
        if (e && e > src)
            src = e;
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor)
            break;
    }
    Flush(&ms);
    luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

void SetField(lua_State* L, const char* name, lua_CFunction fn)
{
    lua_pushcfunction(L, fn);
    lua_setfield(L, -2, name);
}

} // namespace

namespace BoundedPatternMatch {

// Needs the string library loaded beforehand; without its table nothing is changed. gfind is
// replaced only where it exists, and the other string functions stay as they are.
void Open(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    if (lua_istable(L, -1)) {
        SetField(L, "find", &Find);
        SetField(L, "match", &MatchFunction);
        SetField(L, "gmatch", &Gmatch);
        SetField(L, "gsub", &Gsub);
        lua_getfield(L, -1, "gfind");
        const bool hasGfind = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (hasGfind)
            SetField(L, "gfind", &Gmatch);
    }
    lua_pop(L, 1);
}

} // namespace BoundedPatternMatch
