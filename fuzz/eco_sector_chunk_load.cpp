// The sector manager's chunk 180 on arbitrary bytes: a clean load or
// CJ6InvalidMapException. After a clean load every slot holds the sector of
// its id and no sector twice, the counters lie in range, there are the
// nine strike lists; once the heads are checked against the (absent)
// entities, the lists are well formed and the manager saves what it loads
// again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "eco_sector_chunk_world.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "support/SilenceStdout.h"

namespace {

// With lists, also each sector's lists: those hold only once the game's
// load has checked the heads against the loaded entities.
void CheckManager(bool lists)
{
    const CEcoSectorMgr& m = g_cESMgr;
    std::set<const CEcoSector*> seen;
    for (int id = 1; id < CEcoSectorMgr::kSlots; ++id) {
        const CEcoSector* s = m.m_apSectors[id];
        if (!s)
            continue;
        if (s->m_uId != id || !seen.insert(s).second || id > m.m_iHighestId || (lists && !s->CheckInvariants()))
            std::abort();
    }
    if (m.m_apSectors[0] || m.m_iFreeSlotHint < 1 || m.m_iFreeSlotHint > CEcoSectorMgr::kSlots ||
        m.m_iHighestIdEver < m.m_iHighestId || m.m_iUpdateCounter < 0 || m.m_iUpdateCounter >= CEcoSectorMgr::kStrikePeriod)
        std::abort();
    if (sizeof m.m_aStrikers / sizeof m.m_aStrikers[0] != 9)
        std::abort();
}

std::vector<uint8_t> Saved()
{
    return SavedBytes([](IJ6Chunk& c) { g_cESMgr.Save(c); });
}

void Load(const uint8_t* data, size_t size)
{
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    g_cESMgr.Load(chunk);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The save buffer's allocation prints a line per input.
    static const bool s_quiet = [] {
        SilenceStdout();
        return true;
    }();
    (void)s_quiet;
    if (size > 0xFFFFFFFFu)
        return 0;
    EcoSectorChunkFuzzWorld();
    g_cESMgr.Clear();
    try {
        Load(data, size);
    } catch (const CJ6InvalidMapException&) {
        g_cESMgr.Clear();
        return 0;
    } catch (const CPersistence::Error&) {
        g_cESMgr.Clear();
        return 0;
    }
    CheckManager(false);
    try {
        // No entities: a head that names one is refused, as a game load would.
        g_cESMgr.CheckLoadedSectors();
    } catch (const CJ6InvalidMapException&) {
        g_cESMgr.Clear();
        return 0;
    }
    CheckManager(true);
    for (int id = 1; id < CEcoSectorMgr::kSlots; ++id)
        if (CEcoSector* s = g_cESMgr.m_apSectors[id])
            s->CheckListHeads();
    const std::vector<uint8_t> first = Saved();
    g_cESMgr.Clear();
    Load(first.data(), first.size());
    g_cESMgr.CheckLoadedSectors();
    CheckManager(true);
    if (Saved() != first)
        std::abort();
    g_cESMgr.Clear();
    return 0;
}
