#include "Script/CLua.h"

#include <cstring>

#include "Utils/AsanPoison.h"
#include "Utils/GameAlloc.h"

// Every block of a state comes through here: its count against the cap,
// the set-up arena while the state is being made, the heap afterwards.
void* CLua::Allocate(void* ud, void* block, size_t oldSize, size_t newSize)
{
    CLua* self = static_cast<CLua*>(ud);
    if (!block)
        oldSize = 0;
    LuaSetUpArena& arena = self->m_cSetUp;
    const int chunk = block ? arena.ChunkOf(block) : -1;
    const bool fromArena = chunk >= 0;
    if (newSize == 0) {
        if (block) {
            // While the state closes, the arena's blocks go with the arena.
            if (!fromArena)
                GameFree(block);
            else if (!self->m_bClosing)
                arena.Release(chunk, block, oldSize);
            self->m_uMemoryUsed -= oldSize;
        }
        return nullptr;
    }
    if (newSize > oldSize) {
        if (newSize > kMaxTrackedAllocSize)
            return nullptr;
        if (self->m_uMemoryCap != 0 && self->m_uMemoryUsed - oldSize + newSize > self->m_uMemoryCap)
            return nullptr;
    }
    void* p = nullptr;
    if (fromArena && newSize <= oldSize) {
        // Shrunk in place: the cut tail is out of reach from now on.
        HOMLINGS_POISON(static_cast<char*>(block) + newSize, oldSize - newSize);
        p = block;
    } else if (!block || fromArena) {
        p = arena.Allocate(newSize);
        if (!p)
            p = GameAlloc(static_cast<unsigned int>(newSize), "lmem.c", 53);
        if (p && block) {
            std::memcpy(p, block, oldSize);
            arena.Release(chunk, block, oldSize);
        }
    } else {
        p = GameRealloc(block, static_cast<unsigned int>(newSize), "lmem.c", 53);
    }
    if (!p) {
        if (newSize > oldSize)
            return nullptr;
        // A shrink never fails: the old block stays, and the state frees it
        // later with the new size, so the count follows the new size too.
        p = block;
    }
    self->m_uMemoryUsed = self->m_uMemoryUsed - oldSize + newSize;
    return p;
}
