// Seeds for site_record_load: chunks 162 the building manager writes with
// sites in every stage (levelling with a plan, waiting, building with
// material built in, prioritised, stopped) and damaged sites (version,
// plan slot, state), whole or without the grid tables; per-player records as the economy stores them, with a
// short magic block and lengths out of range.
#include <cstdint>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "logic/PlayerGameData.h"
#include "site_record_world.h"
#include "support/BuildingGridTail.h"
#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> WithSelector(uint8_t selector, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out{selector};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// The chunk without its grid tables (cleared), for the target to append.
std::vector<uint8_t> Compact(std::vector<uint8_t> bytes)
{
    bytes.resize(bytes.size() - kBuildingGridTail);
    return WithSelector(2, bytes);
}

CBuildingSiteRole* SiteAt(int id)
{
    return dynamic_cast<CBuildingSiteRole*>(CBuildingMgr::GetBuilding(id)->Role());
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    std::vector<uint8_t> sites;
    {
        CSiteFuzzGame game;
        CBuildingMgr& m = g_cBuildingMgr;
        CBuildingSiteRole* levelling = SiteAt(m.AddBuilding(18, 18, 1, 3, true));
        levelling->SetDiggingInfos(5, 140);
        m.m_aDiggingPlans[1][5][0] = 1;
        CBuildingSiteRole* building = SiteAt(m.AddBuilding(26, 18, 1, 3, true));
        building->m_uSiteState = CBuildingSiteRole::STATE_BUILD;
        building->m_uBuilders = 2;
        building->m_uBoardsUsed = 2;
        building->m_iWorkDone = 450;
        building->m_iMaterialStep = 3;
        building->m_bPriority = 1;
        CBuildingSiteRole* stopped = SiteAt(m.AddBuilding(18, 28, 2, 3, true));
        stopped->Switch();
        m.AddBuilding(30, 30, 1, 4, false);
        const std::vector<uint8_t> good = SavedBytes([](IJ6Chunk& c) { g_cBuildingMgr.Save(c); });
        w.Add("sites", WithSelector(0, good));
        w.Add("sites_without_tables", Compact(good));
        sites = good;
        // Offsets of the site parts: each begins with version 1 after the
        // role base; the plan slot 8 bytes in, the state 20.
        const std::vector<uint8_t> site = SavedBytes([&](IJ6Chunk& c) { levelling->Store(c); });
        const std::vector<uint8_t> tail(site.end() - 71, site.end());
        for (size_t at = 0; at + tail.size() <= good.size(); ++at)
            if (std::equal(tail.begin(), tail.end(), good.begin() + static_cast<long>(at))) {
                auto patched = [&](size_t offset, uint8_t v) {
                    std::vector<uint8_t> b = good;
                    b[at + offset] = v;
                    return Compact(b);
                };
                w.Add("site_version_2", patched(0, 2));
                w.Add("site_plan_30", patched(8, 30));
                w.Add("site_state_1", patched(20, 1));
                w.Add("site_state_9", patched(20, 9));
                break;
            }
    }
    {
        // The seed loads back whole into a fresh game.
        CSiteFuzzGame fresh;
        CJ6MemChunk in;
        in.InitLoadData(sites.data(), static_cast<unsigned int>(sites.size()));
        g_cBuildingMgr.Load(in);
        if (g_cBuildingMgr.BuildingCount() != 4)
            return 1;
    }
    CPlayerGameData record;
    record.m_cMagic.SetMana(300);
    record.m_cMagic.SetSpellCost(2, 15);
    record.m_iServantsFreed = 4;
    const std::vector<uint8_t> player = SavedBytes([&](IJ6Chunk& c) { record.Save(c); });
    w.Add("player", WithSelector(1, player));
    std::vector<uint8_t> shortMagic(player.begin(), player.begin() + 4);
    for (uint8_t v : {100, 0, 0, 0})
        shortMagic.push_back(v);
    shortMagic.insert(shortMagic.end(), player.begin() + 8, player.begin() + 108);
    shortMagic.insert(shortMagic.end(), player.begin() + 120, player.end());
    w.Add("player_magic_100", WithSelector(1, shortMagic));
    std::vector<uint8_t> longMagic = player;
    ByteOrder::PutLE32(&longMagic[4], 113);
    w.Add("player_magic_113", WithSelector(1, longMagic));
    std::vector<uint8_t> noCounters = player;
    ByteOrder::PutLE32(&noCounters[120], 0);
    w.Add("player_counters_0", WithSelector(3, noCounters));
    return w.Finish();
}
