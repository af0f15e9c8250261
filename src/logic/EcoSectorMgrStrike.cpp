// Beds and strikes: every player has beds for its carriers (the initial
// free beds and the residences); every 32 ticks the carriers without a bed
// go on strike, one idle carrier per sector per sweep, and when beds are
// free again the most recent strikers come back first.
#include <algorithm>

#include "Pathing/Tiles.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/EconomyEntities.h"
#include "logic/IBuildingMgr.h"
#include "logic/IHomlingMgr.h"
#include "logic/PlayerGameData.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/IBuildingInfoTable.h"

namespace {

constexpr int kFinished = 1;

// Player numbers start at 1, so slot 0 of the per-player arrays is refused along with numbers past
// the end; the getters answer 0 for such a player.
bool IsPlayer(int player)
{
    return player >= 1 && player < CEcoSectorMgr::kPlayerSlots;
}

int Carriers(int player)
{
    return g_pHomlingMgr ? g_pHomlingMgr->NumberOfHomling(player, EconomyTypes::kHomlingCarrier) : 0;
}

// The striker's unit, null when the id now names another entity.
IAnimatedEntity* StrikerUnit(const CEcoSectorMgr::SStriker& s)
{
    IAnimatedEntity* e = EconomyEntities::OfKind(s.m_uId, EconomyEntities::kHomling);
    return e && e->m_uUniqueId == s.m_uUniqueId ? e : nullptr;
}

void SendStrike(IAnimatedEntity& unit, int on)
{
    unit.SetEvent(CEntityEvent(EntityEventType::kStrike, 0, on, 0, 0));
}

// Caps the player count so that a loop from 1 to Players() stays inside arrays of kPlayerSlots
// entries.
int Players()
{
    return std::min(CPlayerManager::m_iNumberOfPlayer, CEcoSectorMgr::kPlayerSlots - 1);
}

} // namespace

void CEcoSectorMgr::Update()
{
    if (++m_iUpdateCounter >= kStrikePeriod) {
        UpdateStrikeHomlings();
        m_iUpdateCounter = 0;
    }
}

void CEcoSectorMgr::CalculateInitialFreeBeds()
{
    // Rounds the carriers up to a full ten and adds ten more, which leaves 10 to 19 beds to spare:
    // 23 or 30 carriers give 40 beds, 31 give 50, and none give 10.
    for (int p = 1; p <= Players(); ++p)
        m_aInitialFreeBeds[p] = ((Carriers(p) + 9) / 10 + 1) * 10;
}

int CEcoSectorMgr::GetNrOfInitialFreeBeds(int player) const
{
    return IsPlayer(player) ? m_aInitialFreeBeds[player] : 0;
}

int CEcoSectorMgr::GetNrOfCurrentTotalBeds(int player) const
{
    if (!IsPlayer(player))
        return 0;
    int beds = m_aInitialFreeBeds[player];
    const int race = CEcoSector::RaceOfPlayer(player);
    for (int type : kResidenceTypes) {
        // The places per residence depend on the race. A type without a table entry adds nothing,
        // and without a building manager the count is 0, so the initial beds remain.
        const SBuildingInfos* info = g_pBuildingInfoTable ? g_pBuildingInfoTable->GetBuildingInfo(race, type) : nullptr;
        const int n = g_pBuildingMgr ? g_pBuildingMgr->GetNumberOfBuildings(player, type, kFinished) : 0;
        if (info)
            beds += n * info->m_iResidentMax;
    }
    return beds;
}

int CEcoSectorMgr::GetNrStrikingCarriers(int player) const
{
    return IsPlayer(player) ? static_cast<int>(m_aStrikers[player].size()) : 0;
}

int CEcoSectorMgr::GetNrOfStrikingCarriersInEcoSector(int id) const
{
    const CEcoSector* s = GetEcoSector(id);
    if (!s || !IsPlayer(s->m_uPlayer))
        return 0;
    int n = 0;
    // The list belongs to the player, not to a sector, so the place where a striker stands now
    // decides: one that has walked into another sector counts there.
    for (const SStriker& striker : m_aStrikers[s->m_uPlayer])
        if (const IAnimatedEntity* unit = StrikerUnit(striker))
            n += CTiles::EcoSectorIdAt(unit->WorldIdx()) == id;
    return n;
}

void CEcoSectorMgr::RemoveCarrierFromStrikeHomlings(int player, int id)
{
    if (!IsPlayer(player))
        return;
    std::vector<SStriker>& list = m_aStrikers[player];
    for (SStriker& s : list)
        if (s.m_uId == id) {
            // The last entry fills the gap, so nothing is shifted but the order changes: taking B
            // from A, B, C, D leaves A, D, C. The loop must end here, because pop_back invalidates
            // its end iterator.
            s = list.back();
            list.pop_back();
            return;
        }
}

void CEcoSectorMgr::UpdateStrikeHomlings()
{
    for (int p = 1; p <= Players(); ++p) {
        std::vector<SStriker>& list = m_aStrikers[p];
        const int striking = static_cast<int>(list.size());
        // Strikers on the list count as settled. With 40 beds and 10 strikers, 55 carriers leave a
        // surplus of 5 and up to five more strike; 45 give -5 and up to five return; 50 change
        // nothing.
        int surplus = Carriers(p) - GetNrOfCurrentTotalBeds(p) - striking;
        if (surplus < 0) {
            // An entry whose unit is gone (its id perhaps reused) counts as
            // an attempt and is dropped.
            for (int n = std::min(-surplus, striking); n > 0; --n) {
                // A copy, since pop_back destroys the entry that back() refers to.
                const SStriker s = list.back();
                list.pop_back();
                IAnimatedEntity* unit = StrikerUnit(s);
                if (!unit)
                    continue;
                SendStrike(*unit, 0);
                // The carrier is offered again in the sector it stands in now, which need not be
                // the one it left.
                if (CEcoSector* sector = GetEcoSector(CTiles::EcoSectorIdAt(unit->WorldIdx())))
                    sector->SetHomlingOffer(EconomyTypes::kHomlingCarrier, unit->m_uId);
            }
            continue;
        }
        CPlayerGameData* data = CPlayerGameData::Of(p);
        // Each pass takes at most one carrier per sector, which spreads the strike. A pass that
        // finds nobody has to end the loop, or a surplus larger than the idle carriers would keep
        // it running forever.
        while (surplus > 0) {
            bool found = false;
            auto strike = [&](int id) {
                CEcoSector* s = GetEcoSector(id);
                // The surplus is tested again because the walk goes on through the remaining
                // sectors after the last needed striker is found.
                if (!s || s->m_uPlayer != p || surplus <= 0)
                    return;
                IAnimatedEntity* unit = EconomyEntities::Animated(s->GetHomlingOffer(EconomyTypes::kHomlingCarrier));
                if (!unit)
                    return;
                SendStrike(*unit, 1);
                // Off the offer, the unit cannot be picked a second time by the next pass.
                s->GetHomlingOutOfOffer(unit->m_uId);
                list.push_back({unit->m_uId, unit->m_uUniqueId});
                --surplus;
                found = true;
            };
            if (data) {
                // The iterator's position is kept in the player data, so each pass has to rewind
                // it.
                data->ResetIterator();
                for (int id = data->GetNextEcoSectorId(); id != 0; id = data->GetNextEcoSectorId())
                    strike(id);
            } else {
                for (int id = GetFirstESForPlayer(p); id != 0; id = GetNextESForPlayer(p, id))
                    strike(id);
            }
            if (!found)
                break;
        }
    }
}
