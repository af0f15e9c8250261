#include "Script/TypeKeyPlan.h"

#include <lua.hpp>

// Everything runs inside one protected call of a scratch state: only Lua
// values and the caller's arrays, so that an error leaves nothing behind.
namespace {

struct SPlan {
    const CLua::STypeKey* keys;
    int count;
    CLua::STypeKey* out;
    int outCount;
    int size;
};

void PushKey(lua_State* L, const CLua::STypeKey& k)
{
    lua_pushlstring(L, k.name, k.length);
}

void Set(lua_State* L, int table, const CLua::STypeKey& k)
{
    PushKey(L, k);
    lua_pushnumber(L, k.value);
    lua_rawset(L, table);
}

bool Has(lua_State* L, int table, const CLua::STypeKey& k)
{
    PushKey(L, k);
    lua_rawget(L, table);
    const bool has = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return has;
}

// Pushes the table at t as a list {k1, v1, k2, v2, ...} in walk order.
int PushWalk(lua_State* L, int t)
{
    lua_newtable(L);
    const int list = lua_gettop(L);
    int n = 0;
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        lua_pushvalue(L, -2);
        lua_rawseti(L, list, ++n);
        lua_rawseti(L, list, ++n);
    }
    return n;
}

// Both tables walk the same keys with the same values in the same order.
bool SameWalk(lua_State* L, int a, int b)
{
    const int top = lua_gettop(L);
    const int n = PushWalk(L, a);
    const int m = PushWalk(L, b);
    bool same = n == m;
    for (int i = 1; same && i <= n; ++i) {
        lua_rawgeti(L, top + 1, i);
        lua_rawgeti(L, top + 2, i);
        same = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 2);
    }
    lua_settop(L, top);
    return same;
}

// Keys no list holds, set into both tables alike: they collide with the
// list's keys and grow the table again, so a different free slot or size
// shows in the walk. Walked after 1, 2, 4, ... more keys, when the table
// is full (size: its slots), and at the end.
bool SameAfterMoreKeys(lua_State* L, int grown, int sized, int distinct, int size)
{
    if (!SameWalk(L, grown, sized))
        return false;
    const int more = 2 * size + 8;
    for (int i = 0; i < more; ++i) {
        const int tables[] = {grown, sized};
        for (int t : tables) {
            lua_pushfstring(L, "\x01%d", i);
            lua_pushnumber(L, i);
            lua_rawset(L, t);
        }
        const bool look = ((i + 1) & i) == 0 || distinct + i + 1 == size || i + 1 == more;
        if (look && !SameWalk(L, grown, sized))
            return false;
    }
    return true;
}

int PlanBody(lua_State* L)
{
    SPlan* a = static_cast<SPlan*>(lua_touserdata(L, 1));
    const CLua::STypeKey* keys = a->keys;
    // The table grown key by key, and where each key is first given.
    lua_newtable(L);
    const int grown = lua_gettop(L);
    lua_newtable(L);
    const int first = lua_gettop(L);
    int distinct = 0;
    for (int i = 0; i < a->count; ++i) {
        if (!Has(L, grown, keys[i])) {
            ++distinct;
            PushKey(L, keys[i]);
            lua_pushinteger(L, i);
            lua_rawset(L, first);
        }
        Set(L, grown, keys[i]);
    }
    if (distinct < 2)
        return 0;
    int size = 1;
    while (size < distinct)
        size *= 2;
    // The last growth comes with the first key past half that size: the
    // keys before it, as they lie just before it.
    lua_newtable(L);
    const int half = lua_gettop(L);
    int seen = 0;
    int tail = 0;
    for (; tail < a->count; ++tail) {
        const bool fresh = !Has(L, half, keys[tail]);
        if (fresh && seen == size / 2)
            break;
        seen += fresh ? 1 : 0;
        Set(L, half, keys[tail]);
    }
    const int placed = PushWalk(L, half);
    const int list = lua_gettop(L);
    // The growth places them again from the last slot to the first, then
    // sets the key that made it grow, then the rest follow.
    int n = 0;
    for (int i = placed - 1; i >= 1; i -= 2) {
        lua_rawgeti(L, list, i);
        lua_rawget(L, first);
        const int at = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        lua_rawgeti(L, list, i + 1);
        a->out[n++] = CLua::STypeKey{keys[at].name, keys[at].length, lua_tonumber(L, -1)};
        lua_pop(L, 1);
    }
    for (int i = tail; i < a->count; ++i)
        a->out[n++] = keys[i];
    a->outCount = n;
    // The check: the sized table against the grown one.
    lua_createtable(L, 0, distinct);
    const int sized = lua_gettop(L);
    for (int i = 0; i < n; ++i)
        Set(L, sized, a->out[i]);
    a->size = SameAfterMoreKeys(L, grown, sized, distinct, size) ? distinct : 0;
    return 0;
}


} // namespace

namespace TypeKeyPlan {

int Make(const CLua::STypeKey* keys, int count, CLua::STypeKey* out, int& outCount)
{
    outCount = 0;
    if (!keys || !out || count < 2)
        return 0;
    lua_State* L = luaL_newstate();
    if (!L)
        return 0;
    SPlan plan{keys, count, out, 0, 0};
    if (lua_cpcall(L, &PlanBody, &plan) != 0)
        plan.size = 0;
    lua_close(L);
    outCount = plan.size ? plan.outCount : 0;
    return plan.size;
}

} // namespace TypeKeyPlan
