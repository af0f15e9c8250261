// Seeds for trade_chunk_load: the trade data of two and of eight players
// with ports and marketplaces, relations and statuses, as the game saves
// them, one of another version and one with more slots than the game.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingRoles/CInternationalTrader.h"
#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> Seed(int players, int buildings)
{
    CPlayerManager::m_iNumberOfPlayer = players;
    CInternationalTrader::Free();
    CInternationalTrader t;
    for (int p = 1; p <= players; ++p) {
        CInternationalTrader::CPlayerTradeInfo* r = CInternationalTrader::Record(p);
        r->m_abTradeWith[p % players + 1] = 1;
        for (int i = 0; i < buildings; ++i) {
            CInternationalTrader::SBuildingTradeInfo e;
            e.m_iBuildingId = 100 * p + i;
            e.m_iBuildingType = i % 2 ? CInternationalTrader::kPort : CInternationalTrader::kMarketplace;
            e.m_aGoods[7] = {7, CInternationalTrader::kExport};
            e.m_aGoods[32] = {32, CInternationalTrader::kImport};
            (i % 2 ? r->m_lPorts : r->m_lMarketplaces).push_back(e);
        }
    }
    std::vector<uint8_t> bytes{static_cast<uint8_t>(players)};
    AppendSavedBytes(bytes, [&](IJ6Chunk& c) { t.Save(c); });
    CInternationalTrader::Free();
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    const std::vector<uint8_t> two = Seed(2, 3);
    w.Add("two_players", two);
    const std::vector<uint8_t> eight = Seed(8, 2);
    w.Add("eight_players", eight);
    std::vector<uint8_t> v2 = two;
    v2[5] = 2;
    w.Add("version_2", v2);
    std::vector<uint8_t> fewer = eight;
    fewer[0] = 2;
    w.Add("more_slots_than_players", fewer);
    w.Add("empty", Seed(0, 0));
    return w.Finish();
}
