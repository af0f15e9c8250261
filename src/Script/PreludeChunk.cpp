/*
 * Compiles the prelude text once in a temporary Lua state and keeps the dumped bytes in a static
 * object, from which Load then feeds each state. If the compile or the dump fails, Load parses the
 * text instead, so callers see no difference but the time.
 */
#include "Script/PreludeChunk.h"

#include <cstdlib>
#include <cstring>

#include <lua.hpp>

#include "Script/LuaSandbox.h"

namespace {

constexpr size_t kRoom = 16 * 1024;

struct SChunk {
    char bytes[kRoom];
    size_t size = 0;  // 0: not made; the text is loaded instead
    bool overflow = false;
};

// Only for the one compile: the state lives inside Compile().
void* PlainAllocate(void*, void* block, size_t, size_t newSize)
{
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, newSize);
}

int Write(lua_State*, const void* p, size_t n, void* ud)
{
    SChunk* c = static_cast<SChunk*>(ud);
    // size never exceeds kRoom, so the subtraction cannot wrap. The non-zero return makes lua_dump
    // stop.
    if (n > kRoom - c->size) {
        c->overflow = true;
        return 1;
    }
    std::memcpy(c->bytes + c->size, p, n);
    c->size += n;
    return 0;
}

const SChunk& Compiled()
{
    // A function-local static is initialised once, even if several threads arrive together.
    static const SChunk chunk = [] {
        SChunk c;
        lua_State* L = lua_newstate(&PlainAllocate, nullptr);
        if (!L)
            return c;
        const char* text = CompatibilityPrelude();
        const bool ok = luaL_loadbuffer(L, text, std::strlen(text), text) == 0 && lua_dump(L, &Write, &c) == 0 &&
                        !c.overflow;
        lua_close(L);
        if (!ok)
            c.size = 0;
        return c;
    }();
    return chunk;
}

struct SRead {
    const char* bytes;
    size_t left;
};

const char* Read(lua_State*, void* ud, size_t* size)
{
    SRead* r = static_cast<SRead*>(ud);
    *size = r->left;
    // The whole chunk goes out in one piece; the next call finds nothing left and returns null,
    // which ends the load.
    r->left = 0;
    return *size ? r->bytes : nullptr;
}

} // namespace

namespace PreludeChunk {

int Load(lua_State* L)
{
    const char* text = CompatibilityPrelude();
    const SChunk& c = Compiled();
    if (c.size == 0)
        return luaL_loadbuffer(L, text, std::strlen(text), text);
    SRead r{c.bytes, c.size};
    return lua_load(L, &Read, &r, text);
}

} // namespace PreludeChunk
