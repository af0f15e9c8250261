// Two records of a save on arbitrary bytes, the first byte choosing: even,
// the buildings' chunk 162 with construction sites among them (bit 1 set:
// followed by the zero grid tables, support/BuildingGridTail.h); odd, one
// per-player data record of chunk 140. Each gives a clean load or
// CJ6InvalidMapException; a loaded site then holds a state and a digging
// plan slot in range and counts that its record bounds, and a loaded
// player record stores its 132 bytes and loads them back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "logic/PlayerGameData.h"
#include "site_record_world.h"
#include "support/BuildingGridTail.h"
#include "support/SilenceStdout.h"

namespace {

void CheckSites()
{
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
        const CBuilding* b = CBuildingMgr::GetBuilding(id);
        const auto* s = b ? dynamic_cast<const CBuildingSiteRole*>(b->Role()) : nullptr;
        if (!s)
            continue;
        if (s->m_uSiteState == 1 || s->m_uSiteState > CBuildingSiteRole::STATE_FARM_DONE || s->m_iDigPlanSlot < -1 ||
            s->m_iDigPlanSlot >= CBuildingMgr::kDiggingPlans || s->m_uBuilderMax > SBuildingInfosFixed::kMaxBuilderPlaces)
            std::abort();
        SBuilderPos pos;
        CBuildingSiteRole& site = const_cast<CBuildingSiteRole&>(*s);
        site.GetBuilderPos(pos);
        if (site.BuildingProgress() < 0 || site.BuildingProgress() > 100)
            std::abort();
    }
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
    if (size < 1 || size > 0xFFFFFFFFu - kBuildingGridTail)
        return 0;
    if (data[0] % 2 == 0) {
        CZeroTailChunk chunk = BuildingChunkOf(data + 1, size - 1, data[0] & 2);
        CSiteFuzzGame game;
        try {
            g_cBuildingMgr.Load(chunk);
        } catch (const CJ6InvalidMapException&) {
            return 0;
        }
        CheckBuildingInvariants();
        CheckSites();
        return 0;
    }
    CJ6MemChunk chunk;
    chunk.InitLoadData(data + 1, static_cast<unsigned int>(size - 1));
    CPlayerGameData record;
    try {
        record.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
        return 0;
    }
    const std::vector<uint8_t> first = SavedBytes([&](IJ6Chunk& c) { record.Save(c); });
    if (first.size() != 4 + 4 + CPlayerMagicData::kBytes + 4 + CPlayerGameData::kCounterBytes)
        std::abort();
    CPlayerGameData back;
    CJ6MemChunk again;
    again.InitLoadData(first.data(), static_cast<unsigned int>(first.size()));
    back.Load(again);
    if (SavedBytes([&](IJ6Chunk& c) { back.Save(c); }) != first || !back.EcoSectorIds().empty())
        std::abort();
    return 0;
}
