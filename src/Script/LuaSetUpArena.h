#pragma once
// Where a Lua state's blocks come from while it is being set up: the
// libraries and the exported tables make some two thousand small blocks
// (most of them the type names), the same ones at every map start. They are
// cut in order from a few large tracked blocks instead of one heap request
// each. A released block is never handed out again, and is poisoned under
// AddressSanitizer (as is a gap behind every block), so late and stray
// accesses are still reported; a large block goes back to the heap when the
// last block cut from it is released, or with the arena.
#include <cstddef>

class LuaSetUpArena {
public:
    LuaSetUpArena() = default;
    ~LuaSetUpArena();
    LuaSetUpArena(const LuaSetUpArena&) = delete;
    LuaSetUpArena& operator=(const LuaSetUpArena&) = delete;

    // A block of n bytes (16-byte aligned), or null when closed, too large
    // for the arena or out of room: the caller then asks the heap.
    void* Allocate(size_t n);
    // The large block a block was cut from, or -1 when it is not the arena's.
    int ChunkOf(const void* block) const
    {
        const char* p = static_cast<const char*>(block);
        return m_nLive != 0 && p >= m_pLow && p < m_pHigh ? FindChunk(p) : -1;
    }
    bool Owns(const void* block) const { return ChunkOf(block) >= 0; }
    // Releases a block cut from the given large block (n: its size).
    void Release(int chunk, void* block, size_t n);
    // No further blocks: the set-up is over.
    void Close();
    bool IsOpen() const { return m_bOpen; }

    static constexpr size_t kChunkRoom = 48 * 1024;  // below the size the allocator reports
    static constexpr int kMaxChunks = 12;
    static constexpr size_t kMaxBlock = kChunkRoom / 4;

private:
    struct SChunk {
        char* base;     // null: not in use
        char* end;
        size_t used;    // bytes cut so far
        size_t blocks;  // blocks cut and not yet released
    };

    int FindChunk(const char* p) const;
    void FreeChunk(SChunk& c);

    SChunk m_aChunks[kMaxChunks] = {};
    const char* m_pLow = nullptr;  // bounds of every chunk obtained
    const char* m_pHigh = nullptr;
    int m_iCurrent = -1;  // the chunk blocks are cut from
    int m_iMade = 0;      // chunks obtained so far (never reused)
    int m_nLive = 0;      // chunks in use
    bool m_bOpen = true;
};
