/*
 * Turns the local player's selection, the eco sector near the screen centre and the player-wide
 * counts into side-bar records. A filler casts the record to the class it serves and returns if
 * that fails, then sets the fields, stamps the info kind and hands the record to
 * RoleWork::SendRecord. The selection bars sum hit points per slot through Add, while the carrier
 * and production bars read the sector found by ViewedSector. The refresh flag is passed on
 * unchanged.
 */
#include "mapobjects/Homling/HomlingRecords.h"

#include <algorithm>

#include "Pathing/Tiles.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/IHomlingMgr.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "logic/Logic.h"
#include "logic/Statistic.h"
#include "main/IGfxEngine.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace HomlingRecords {

namespace {

// These five values go into m_iInfoKind just before a record is sent, one for each filler.
constexpr int kKindSoldiers = 18;
constexpr int kKindSpecialists = 19;
constexpr int kKindOverview = 29;
constexpr int kKindProduction = 30;
constexpr int kKindFreeCarriers = 31;
// Number of spiral rings around the screen centre that are searched for an own sector.
constexpr int kViewRings = 15;

// Unit types the bars name.
constexpr int kCarrier = 1, kDigger = 2, kBuilder = 3;
// Types 29 to 43 form five groups of three levels. SoldierSlot and FillHomlingAmount calculate
// with these numbers, so the range must stay unbroken and in this order.
constexpr int kSwordsman1 = 29, kBowman3 = 34, kMedic1 = 35, kBlowgunWarrior3 = 43, kSquadLeader = 44, kPriest = 45;
constexpr int kSaboteur = 46, kPioneer = 47, kThief = 48, kGeologist = 49, kGardener = 50;

// Specialist bar slots, and the production bar's order of the same types.
constexpr int kSpecialistSlotTypes[CSpecialistsInfo::kSlots] = {
    kGardener, kGeologist, kSaboteur, kPioneer, kThief};
// Thief and saboteur trade places against the array above, so an index into one must not be used
// for the other.
constexpr int kProductionTypes[CHomlingProductionInfo::kEntries] = {
    kGardener, kGeologist, kThief, kPioneer, kSaboteur};

int LocalPlayer()
{
    return CPlayerManager::m_iLocalPlayer;
}

int LocalRace()
{
    // A player number outside the table gives race 0 instead of indexing the array with it.
    const int p = LocalPlayer();
    return p >= 0 && p < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[p].m_iRace : 0;
}

// The sector of that id when the local player owns it.
const CEcoSector* LocalSector(int id)
{
    // Id 0 stands for no sector and is not looked up.
    const CEcoSector* s = id ? g_cESMgr.GetEcoSector(id) : nullptr;
    return s && s->m_uPlayer == LocalPlayer() ? s : nullptr;
}

const CEcoSector* ViewedSector()
{
    // Null when no own sector lies near the screen centre; callers must test for it.
    return LocalSector(GetUserESInMiddleOfTheScreen());
}

// A unit of the selection, null for any other entity.
const IEntity* SelectedUnit(uint16_t id)
{
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    return e && e->m_uKind == ENTITY_KIND_HOMLING ? e : nullptr;
}

// Adds the unit's hit points, capped at its type's maximum, to the slot.
void Add(SHealthSlot& slot, const IEntity& unit)
{
    const SHomlingInfo* info = CHomlingMgr::Info(unit.Race(), unit.m_uType);
    const int maximum = info ? info->m_uMaxHealth : 0;
    // With a maximum of 100, a unit at 130 adds 100 health and 0 missing, one at 70 adds 70 and
    // 30. Without type info the maximum is 0 and the unit raises only the count.
    const int health = std::min<int>(unit.m_uAmount, maximum);
    slot.m_iHealth += health;
    slot.m_iMissing += maximum - health;
    ++slot.m_iCount;
}

// The soldier bar slot of a type, -1 for other types.
int SoldierSlot(int type)
{
    // The six types from 29 to 34 each have a slot of their own: 29 gives 0, 34 gives 5.
    if (type >= kSwordsman1 && type <= kBowman3)
        return type - kSwordsman1;
    // The nine types from 35 to 43 share slots 6 to 8 by level: 35, 38 and 41 all give 6, and 40
    // gives 6 + 5 % 3 = 8.
    if (type >= kMedic1 && type <= kBlowgunWarrior3)
        return 6 + (type - kMedic1) % 3;
    if (type == kSquadLeader)
        return 9;
    if (type == kPriest)
        return 10;
    return -1;
}

int StrengthPercent(int value)
{
    // The value counts in 256ths: 256 gives 100, 128 gives 50, and 300 gives 117 because the
    // division drops the rest.
    return value * 100 / 256;
}

} // namespace

void FillSpecialistMenu(CInfoExchange* record, bool refresh)
{
    auto* r = dynamic_cast<CSpecialistsInfo*>(record);
    // An empty selection returns before Clear, so the record keeps its old content.
    if (!r || CInputProcessor::m_vSelection.empty())
        return;
    r->Clear();
    bool added = false;
    for (const uint16_t id : CInputProcessor::m_vSelection) {
        const IEntity* unit = SelectedUnit(id);
        if (!unit)
            continue;
        // One selected unit on own land is enough, and it need not be a specialist, because this
        // test comes before the slot match.
        if (LocalSector(CTiles::EcoSectorIdAt(unit->WorldIdx())))
            r->m_bOwnLand = 1;
        for (int slot = 0; slot < CSpecialistsInfo::kSlots; ++slot) {
            if (unit->m_uType == kSpecialistSlotTypes[slot]) {
                Add(r->m_aSlots[slot], *unit);
                added = true;
            }
        }
    }
    if (!added)
        return;
    r->m_iInfoKind = kKindSpecialists;
    RoleWork::SendRecord(*r, refresh, false);
}

void FillSoldierMenu(CInfoExchange* record, bool refresh)
{
    auto* r = dynamic_cast<CSoldierInfo*>(record);
    if (!r)
        return;
    r->Clear();
    for (const uint16_t id : CInputProcessor::m_vSelection) {
        const IEntity* unit = SelectedUnit(id);
        // A missing unit and a non-soldier both end as slot -1, so the one test below also keeps a
        // null pointer away from Add.
        const int slot = unit ? SoldierSlot(unit->m_uType) : -1;
        if (slot < 0)
            continue;
        Add(r->m_aSlots[slot], *unit);
        if (r->m_aSlots[slot].m_iMissing > 0)
            ++r->m_iWounded;
    }
    const int local = LocalPlayer();
    r->m_iOffence = StrengthPercent(g_cStatistic.GetOffence(local));
    r->m_iDefence = StrengthPercent(g_cStatistic.GetDefence(local));
    r->m_iMana = g_cStatistic.GetMana(local);
    r->m_iInfoKind = kKindSoldiers;
    RoleWork::SendRecord(*r, refresh, false);
}

void FillFreeCarrier(CInfoExchange* record, bool refresh)
{
    auto* r = dynamic_cast<CFreeCarrierInfo*>(record);
    if (!r)
        return;
    r->Clear();
    // Without a viewed sector the fields stay cleared and m_bValid is not set, yet the record is
    // still sent.
    if (const CEcoSector* s = ViewedSector()) {
        r->m_iCarriers = s->NrOfHomling(kCarrier);
        r->m_iCarrierReserve = s->m_uCarriersOnOrder;
        // The difference is stored unclamped: 3 carriers with 5 on order give -2.
        r->m_iFreeCarriers = r->m_iCarriers - r->m_iCarrierReserve;
        r->m_iDiggers = s->NrOfHomling(kDigger);
        r->m_iDiggerWish = s->WorkerDeltaAmount(kDigger);
        // Pending is the open wish plus the workers already walking to a tool: a wish of 2 with 1
        // under way gives 3.
        r->m_iDiggersPending = r->m_iDiggerWish + s->GetNrOfWorkerOnTheWayToTakeTool(kDigger);
        r->m_iShovels = s->NrOfGoods(GOOD_SHOVEL);
        r->m_bShovels = r->m_iShovels > 0 ? 1 : 0;
        r->m_iBuilders = s->NrOfHomling(kBuilder);
        r->m_iBuilderWish = s->WorkerDeltaAmount(kBuilder);
        r->m_iBuildersPending = r->m_iBuilderWish + s->GetNrOfWorkerOnTheWayToTakeTool(kBuilder);
        r->m_iHammers = s->NrOfGoods(GOOD_HAMMER);
        r->m_bHammers = r->m_iHammers > 0 ? 1 : 0;
        r->m_bValid = 1;
    }
    r->m_iInfoKind = kKindFreeCarriers;
    RoleWork::SendRecord(*r, refresh, true);
}

void FillSpecialistProduction(IHomlingMgr& counts, CInfoExchange* record, bool refresh)
{
    auto* r = dynamic_cast<CHomlingProductionInfo*>(record);
    if (!r)
        return;
    r->Clear();
    const CEcoSector* s = ViewedSector();
    for (int i = 0; i < CHomlingProductionInfo::kEntries; ++i) {
        CHomlingProductionInfo::SEntry& e = r->m_aEntries[i];
        // The type is written even without a viewed sector, so the entries of the sent record
        // still name their units.
        e.m_iType = kProductionTypes[i];
        if (!s)
            continue;
        const SHomlingInfo* info = CHomlingMgr::Info(LocalRace(), e.m_iType);
        // Tool good 0 means the type has no known tool; the sector is then not asked and the entry
        // reports none.
        const int tool = info ? info->m_uToolGood : 0;
        // This count covers the whole player, while wish, coming and tools below belong to the
        // viewed sector alone.
        e.m_iCount = counts.NumberOfHomling(LocalPlayer(), e.m_iType);
        e.m_iWish = s->SpecialistWishes(e.m_iType);
        e.m_iComing = s->GetNrOfHomlingOnTheWayToTakeTool(e.m_iType);
        e.m_iPending = e.m_iWish + e.m_iComing;
        e.m_iTools = tool ? s->NrOfGoods(tool) : 0;
        e.m_bTool = e.m_iTools > 0 ? 1 : 0;
    }
    if (s) {
        // The cast keeps the subtraction in int, so 3 carriers with 5 on order give -2, which max
        // raises to 0.
        r->m_iFreeCarriers = std::max(s->NrOfHomling(kCarrier) - static_cast<int>(s->m_uCarriersOnOrder), 0);
        r->m_bValid = 1;
    }
    r->m_iInfoKind = kKindProduction;
    RoleWork::SendRecord(*r, refresh, true);
}

void FillHomlingAmount(IHomlingMgr& counts, CInfoExchange* record, bool refresh)
{
    auto* r = dynamic_cast<CHomlingStatisticInfo*>(record);
    if (!r)
        return;
    const int local = LocalPlayer();
    const bool localView = g_pLogic && g_pLogic->m_bLocalView;
    r->m_bLocalView = localView ? 1 : 0;
    const int sectorId = localView ? g_cESMgr.GetLocalPlayerEcoSectorIdAtCenter() : 0;
    const CEcoSector* sector = g_cESMgr.GetEcoSector(sectorId);
    // The entries arrive with m_iType already set and are filled by it, which is why this filler
    // does not clear the record.
    for (CHomlingStatisticInfo::SEntry& e : r->m_aEntries) {
        const int type = e.m_iType;
        if (type <= 0 || type >= IHomlingMgr::kTypes) {
            e.m_iCount = 0;
            continue;
        }
        if (type >= kSwordsman1 && type <= kBlowgunWarrior3) {
            // Integer division finds the first level of the group: type 33 gives 29 + 4 / 3 * 3 =
            // 32, so levels 32 to 34 are summed whichever of them the entry names.
            const int first = kSwordsman1 + (type - kSwordsman1) / 3 * 3;
            e.m_iCount = 0;
            for (int level = first; level < first + 3; ++level)
                e.m_iCount += counts.NumberOfHomling(local, level);
        } else if (counts.HomlingWarriorType(type) != 0 || !localView) {
            // Remaining warrior types are counted for the whole player even in local view; other
            // types only when local view is off.
            e.m_iCount = counts.NumberOfHomling(local, type);
        } else {
            e.m_iCount = sector ? sector->NrOfHomling(type) : 0;
        }
    }
    r->m_iTotalBeds = g_cESMgr.GetNrOfCurrentTotalBeds(local);
    r->m_iInitialBeds = g_cESMgr.GetNrOfInitialFreeBeds(local);
    r->m_iResidenceBeds = r->m_iTotalBeds - r->m_iInitialBeds;
    const int striking = g_cESMgr.GetNrStrikingCarriers(local);
    // Strikers are taken out of the total, so working and striking carriers together give all
    // carriers.
    r->m_iWorkingCarriers = counts.NumberOfHomling(local, kCarrier) - striking;
    r->m_iStrikingCarriers = striking;
    if (localView) {
        const int sectorStriking = sectorId ? g_cESMgr.GetNrOfStrikingCarriersInEcoSector(sectorId) : 0;
        r->m_iSectorWorkingCarriers = sector ? sector->NrOfHomling(kCarrier) - sectorStriking : 0;
        r->m_iSectorStrikingCarriers = sectorStriking;
    } else {
        // Outside local view the sector fields repeat the player-wide figures.
        r->m_iSectorWorkingCarriers = r->m_iWorkingCarriers;
        r->m_iSectorStrikingCarriers = striking;
    }
    r->m_iInfoKind = kKindOverview;
    RoleWork::SendRecord(*r, refresh, true);
}

int GetUserESInMiddleOfTheScreen()
{
    if (!g_pGfxEngine || !g_cWorld.HasLayers())
        return 0;
    // Starting off the map lets the IsOnMap test below catch a call that finds no point.
    int x = -1, y = -1;
    g_pGfxEngine->GetClosestMapPoint(g_pGfxEngine->GetOutputWidth() / 2, g_pGfxEngine->GetOutputHeight() / 2, x, y);
    if (!g_cWorld.IsOnMap(x, y))
        return 0;
    const int local = LocalPlayer();
    // Offsets are ordered by ring from the centre outward, so the first hit lies in the nearest
    // ring that has one.
    for (int i = 0; i <= CSpiralOffsets::Last(kViewRings); ++i) {
        const auto& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int ex = x + o.dx, ey = y + o.dy;
        if (!g_cWorld.IsOnMap(ex, ey))
            continue;
        const int index = g_cWorld.WorldIdx(ex, ey);
        if (g_cWorld.OwnerId(index) != local)
            continue;
        // An own tile without a sector does not end the search; the next offset is tried.
        if (const int id = CTiles::EcoSectorIdAt(index))
            return id;
    }
    return 0;
}

} // namespace HomlingRecords
