// The two menu records of the statistics: the HUD resource bar and the
// economy-mode result.
#include <algorithm>

#include "baselib/EventTypes.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/EconomyTypes.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/RaceTypes.h"
#include "logic/IHomlingMgr.h"
#include "logic/InfoRecords.h"
#include "logic/PlayerGameData.h"
#include "logic/Statistic.h"
#include "main/GameData.h"
#include "main/PlayerManager.h"
#include "mapobjects/VehicleServices.h"
#include "world/Alliances.h"

namespace {

// Both ends are included in the soldier count, so a soldier type outside 29 to 44 would not show
// in the HUD.
constexpr int kFirstSoldierType = 29;
constexpr int kLastSoldierType = 44;

void SendRecord(uint32_t type, const CInfoExchange& record)
{
    // Without the hook the record is still filled, but nobody is told. The event carries a pointer
    // to the global record, not a copy.
    if (VehicleServices().SendGuiEvent)
        VehicleServices().SendGuiEvent(static_cast<int>(type), &record);
}

} // namespace

void CStatistic::FillExtraInfo()
{
    CExtendedMenuInfo& r = g_cExtendedMenuInfo;
    r.Clear();
    r.m_iInfoKind = 37;
    const int l = CPlayerManager::m_iLocalPlayer;
    int free = 0;
    if (CPlayerGameData* data = CPlayerGameData::Of(l)) {
        // The iterator's position lives in the player data, so it is reset before the walk; an id
        // of 0 ends it.
        data->ResetIterator();
        for (int id = data->GetNextEcoSectorId(); id != 0; id = data->GetNextEcoSectorId()) {
            const CEcoSector* s = g_cESMgr.GetEcoSector(id);
            // The surplus is cut off at 0 per sector: 3 carriers with a reserve of 5 add 0, not
            // -2, so one sector's shortage does not hide another's free carriers.
            if (s && s->m_uPlayer == l)
                free += std::max(0, s->NrOfHomling(EconomyTypes::kHomlingCarrier) - s->m_uCarrierReserve);
        }
    }
    r.m_iFreeCarriers = free;
    r.m_iBeds = g_cESMgr.GetNrOfCurrentTotalBeds(l);
    r.m_iBoards = GetGood(l, GOOD_BOARD);
    r.m_iStones = GetGood(l, GOOD_STONE);
    r.m_iGoldBars = GetGood(l, GOOD_GOLDBAR);
    r.m_iWeapons = GetGood(l, GOOD_BOW) + GetGood(l, GOOD_SWORD) + GetGood(l, GOOD_BATTLEAXE) +
                   GetGood(l, GOOD_BLOWGUN);
    r.m_iFood = GetGood(l, GOOD_BREAD) + GetGood(l, GOOD_MEAT) + GetGood(l, GOOD_FISH);
    int soldiers = 0;
    if (g_pHomlingMgr)
        for (int t = kFirstSoldierType; t <= kLastSoldierType; ++t)
            soldiers += g_pHomlingMgr->NumberOfHomling(l, t);
    r.m_iSoldiers = soldiers;
    // The value is in 256ths, so 320 gives 32000 >> 8 = 125 percent. Multiplying first matters:
    // shifting 128 first would give 0 instead of 50.
    r.m_iOffencePercent = GetOffence(l) * 100 >> 8;
    r.m_iDefencePercent = GetDefence(l) * 100 >> 8;
    r.m_iMana = GetMana(l);
    SendRecord(EventType::kRefreshContextMenu, r);
}

void CStatistic::FillEconomyGameMenu(CInfoExchange* /*record*/, bool /*refresh*/, bool /*local*/)
{
    CEconomyGameInfo& r = g_cEconomyGameInfo;
    // The team sums below are built with +=, so they need a cleared record on every call.
    r.Clear();
    r.m_iInfoKind = 36;
    const int n = CPlayerManager::m_iNumberOfPlayer;
    for (int i = 0; i < CEconomyGameInfo::kEntries; ++i) {
        const int good = g_pGameData ? g_pGameData->m_aEconomyGoods[i] : 0;
        CEconomyGameInfo::SEntry& e = r.m_aEntries[i];
        e.m_iGood = good;
        // Players count from 1, and the second bound keeps p inside the statistic's slots.
        for (int p = 1; p <= n && p < kSlots; ++p) {
            // A good number beyond the table counts as 0, because adding it to kFrozenGoods would
            // read some other statistic.
            const int frozen = good < GOOD_TYPE_COUNT ? Value(p, StatIdx::kFrozenGoods + good) : 0;
            if (CAlliances::TeamOf(p) == 1)
                e.m_iTeamOne += frozen;
            else
                e.m_iOthers += frozen;
        }
    }
    SendRecord(EventType::kOpenContextMenu, r);
}
