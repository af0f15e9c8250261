// CGameChunkGeneral::Load on arbitrary bodies: it loads or raises
// CJ6InvalidMapException; a loaded record holds terminated texts and at
// most 8 players.
#include <cstdint>
#include <cstring>

#include "baselib/GameChunkGeneral.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGameChunkGeneral g;
    CJ6MemChunk c;
    c.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        g.Load(c);
    } catch (const CJ6InvalidMapException&) {
        return 0;
    }
    if (g.m_uPlayerCount > 8 || !std::memchr(g.m_acGameName, 0, 32) || !std::memchr(g.m_acMapFile, 0, 256))
        __builtin_trap();
    for (const CSavedPlayer& p : g.m_acPlayers)
        if (!std::memchr(p.m_acName, 0, 32))
            __builtin_trap();
    g.IsMapFileAcceptable();
    g.GenerateCRC();
    return 0;
}
