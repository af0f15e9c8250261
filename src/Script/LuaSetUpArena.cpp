/*
 * Cuts blocks in order from large chunks and counts the live blocks of each chunk. Release finds
 * its chunk by the index that ChunkOf returned, and the chunk goes back to the heap when its count
 * reaches zero, except while new blocks are still cut from it.
 */
#include "Script/LuaSetUpArena.h"

#include "Utils/AsanPoison.h"
#include "Utils/GameAlloc.h"

namespace {

constexpr size_t kAlign = 16;
// Poisoned bytes behind every block, so that an overrun reads no neighbour.
#if defined(HOMLINGS_ASAN)
constexpr size_t kGap = 16;
#else
constexpr size_t kGap = 0;
#endif

size_t Rounded(size_t n)
{
    // Rounds up to a multiple of 16: 1 and 16 give 16, 17 gives 32.
    return (n + kAlign - 1) & ~(kAlign - 1);
}

} // namespace

LuaSetUpArena::~LuaSetUpArena()
{
    for (SChunk& c : m_aChunks)
        if (c.base)
            FreeChunk(c);
}

void LuaSetUpArena::FreeChunk(SChunk& c)
{
    // The heap must get the memory back accessible, or its own later use would be reported.
    HOMLINGS_UNPOISON(c.base, kChunkRoom);
    GameFree(c.base);
    c = SChunk{};
    --m_nLive;
}

int LuaSetUpArena::FindChunk(const char* p) const
{
    // The newest first: the set-up's last tables are the largest.
    for (int i = m_iMade - 1; i >= 0; --i) {
        const SChunk& c = m_aChunks[i];
        if (p >= c.base && p < c.end)
            return i;
    }
    return -1;
}

void* LuaSetUpArena::Allocate(size_t n)
{
    if (!m_bOpen || n == 0 || n > kMaxBlock)
        return nullptr;
    const size_t take = Rounded(n + kGap);
    // A block never spans two chunks; the rest of a full chunk stays unused.
    if (m_iCurrent < 0 || m_aChunks[m_iCurrent].used + take > kChunkRoom) {
        if (m_iCurrent >= 0 && m_aChunks[m_iCurrent].blocks == 0)
            FreeChunk(m_aChunks[m_iCurrent]);
        m_iCurrent = -1;
        if (m_iMade == kMaxChunks)
            return nullptr;
        void* base = GameAlloc(static_cast<unsigned int>(kChunkRoom), "LuaSetUpArena.cpp", __LINE__);
        if (!base)
            return nullptr;
        HOMLINGS_POISON(base, kChunkRoom);
        char* b = static_cast<char*>(base);
        if (!m_pLow || b < m_pLow)
            m_pLow = b;
        if (!m_pHigh || b + kChunkRoom > m_pHigh)
            m_pHigh = b + kChunkRoom;
        m_iCurrent = m_iMade++;
        m_aChunks[m_iCurrent] = SChunk{b, b + kChunkRoom, 0, 0};
        ++m_nLive;
    }
    SChunk& c = m_aChunks[m_iCurrent];
    char* block = c.base + c.used;
    c.used += take;
    ++c.blocks;
    HOMLINGS_UNPOISON(block, n);
    return block;
}

void LuaSetUpArena::Release(int i, void* block, size_t n)
{
    if (i < 0 || i >= m_iMade || !m_aChunks[i].base)
        return;
    SChunk& c = m_aChunks[i];
    HOMLINGS_POISON(block, n);
    // The current chunk survives at zero blocks while the arena is open, because Allocate still
    // cuts from it.
    if (--c.blocks == 0 && (i != m_iCurrent || !m_bOpen)) {
        if (i == m_iCurrent)
            m_iCurrent = -1;
        FreeChunk(c);
    }
}

void LuaSetUpArena::Close()
{
    m_bOpen = false;
    // Release kept this empty chunk, and no further release would come to free it.
    if (m_iCurrent >= 0 && m_aChunks[m_iCurrent].blocks == 0)
        FreeChunk(m_aChunks[m_iCurrent]);
    m_iCurrent = -1;
}
