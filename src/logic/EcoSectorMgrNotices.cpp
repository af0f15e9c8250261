// What the manager does when the tiling reports its eco-sectors changing:
// one element passing between sectors (with the pile and the Homling on
// it), two sectors of a player merging, and a part split off a sector.
#include <algorithm>

#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/EconomyEntities.h"
#include "logic/IAIMain.h"
#include "logic/IBuildingMgr.h"
#include "logic/IHomlingMgr.h"
#include "logic/IPileMgr.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityFlags.h"
#include "world/WorldManager.h"

namespace {

// The role of a Homling, null without one.
IHomlingRole* RoleOf(IAnimatedEntity& unit)
{
    IHomling* h = HomlingOf(&unit);
    return h ? h->Role() : nullptr;
}

bool Flees(IAnimatedEntity& unit)
{
    IHomlingRole* r = RoleOf(unit);
    return r && r->GetHomlingRole() == IHomlingRole::ROLE_FLEE;
}

// A Homling with a next type set is on its way to becoming another type and is counted in its
// sector's carriers on order, so that count has to move or fall with it.
bool PendingType(IAnimatedEntity& unit)
{
    IHomlingRole* r = RoleOf(unit);
    return r && r->GetNextHomlingType() != 0;
}

bool Selectable(const IEntity& unit)
{
    return (unit.m_uFlags & ENTITY_FLAG_SELECTION_KIND) != 0;
}

// The entity on the element's layer, or null.
IAnimatedEntity* HomlingOn(int cell)
{
    // Most elements hold nothing: no lookup for them.
    return g_cWorld.HasLayers() && g_cWorld.MapObjectId(cell) != 0
               ? EconomyEntities::OfKind(g_cWorld.HomlingId(cell), EconomyEntities::kHomling)
               : nullptr;
}

// The raw layer value is tested first, so the pile lookup is made only for elements that hold
// something.
int PileOn(int cell)
{
    return g_cWorld.HasLayers() && g_cWorld.RawPileId(cell) != 0 ? g_cWorld.PileId(cell) : 0;
}

} // namespace

void CEcoSectorMgr::NotifyChangeEcoSector(int cell, int from, int to)
{
    ChangeCell(cell, from, to, GetEcoSector(from), GetEcoSector(to));
}

void CEcoSectorMgr::NotifyChangeEcoSectors(const int* cells, int count, int from, int to)
{
    // An element's move creates and deletes no sector: both are looked up
    // once for the run.
    CEcoSector* oldS = GetEcoSector(from);
    CEcoSector* newS = GetEcoSector(to);
    for (int i = 0; i < count; ++i)
        ChangeCell(cells[i], from, to, oldS, newS);
}

// Handles three cases: land gained from no sector, land passing between two sectors, and land lost
// to no sector. Sizes change in each; what happens to the pile and the Homling depends on the
// case.
void CEcoSectorMgr::ChangeCell(int cell, int from, int to, CEcoSector* oldS, CEcoSector* newS)
{
    // Posted before the sectors are tested, so the AI hears of the change even when neither id
    // names a sector.
    AIMain::PostAIEvent(IAIMain::AI_EVENT_SECTOR_CELL_CHANGED, cell, from, to);
    if (!oldS && !newS)
        return;
    const int pile = PileOn(cell);
    if (!oldS) {
        // Land gained from outside brings only its size and its pile; a Homling standing on it is
        // not counted here.
        newS->IncSize();
        if (pile && g_pPileMgr)
            g_pPileMgr->Occupied(pile, to);
        return;
    }
    if (newS) {
        newS->IncSize();
        oldS->DecSize();
        // Between sectors of different owners only the sizes change; the pile and the Homling are
        // not handed over.
        if (oldS->m_uPlayer != newS->m_uPlayer)
            return;
        if (pile && g_pPileMgr)
            g_pPileMgr->NotifyChangeEcoSector(pile, from, to);
        // During a merge ConnectEconomy moves the Homling counts and lists as a whole, so moving
        // them element by element as well would count them twice. NotifyEcoSectorMerge has to set
        // the flag before the elements change.
        if (m_iMerge)
            return;
        IAnimatedEntity* unit = HomlingOn(cell);
        if (!unit || unit->OwnerPlayer() != oldS->m_uPlayer || Selectable(*unit))
            return;
        const int type = unit->m_uType;
        // Fleeing Homlings are left out of the counts here and in the loss case below, so both
        // sides must skip them alike or the counts drift.
        if (!Flees(*unit)) {
            oldS->ChangeNrOfHomling(type, -1);
            newS->ChangeNrOfHomling(type, 1);
        }
        if (PendingType(*unit)) {
            // The bounds keep the unsigned counter from wrapping, below 0 on one side and past
            // 0xFFFF on the other.
            if (oldS->m_uCarriersOnOrder > 0)
                --oldS->m_uCarriersOnOrder;
            if (newS->m_uCarriersOnOrder < 0xFFFF)
                ++newS->m_uCarriersOnOrder;
        }
        if (unit->m_uFlags & ENTITY_FLAG_OFFERED) {
            // Taken out of the old list before it enters the new one, so the Homling is never a
            // member of both.
            oldS->GetHomlingOutOfOffer(unit->m_uId);
            newS->SetHomlingOffer(type, unit->m_uId);
        }
        return;
    }
    oldS->DecSize();
    if (pile && g_pPileMgr)
        g_pPileMgr->SetFree(pile, from);
    IAnimatedEntity* unit = HomlingOn(cell);
    if (!unit || Selectable(*unit))
        return;
    // A Homling left outside all sectors must not stay in the idle list, where the old sector
    // could still hand it work. Its count and any pending change of type are given up as well.
    if (unit->m_uFlags & ENTITY_FLAG_OFFERED)
        oldS->GetHomlingOutOfOffer(unit->m_uId);
    if (!Flees(*unit))
        oldS->ChangeNrOfHomling(unit->m_uType, -1);
    if (PendingType(*unit))
        oldS->ResetCarrierNextHomlingTypeAndDecrementOrder(unit->m_uId);
    unit->m_uFlags |= ENTITY_FLAG_OUTSIDE_SECTOR;
}

void CEcoSectorMgr::ConnectEconomy(int kept, int merged)
{
    // Cleared before the sectors are tested, so a merge that names a missing sector cannot leave
    // later element changes without their Homling updates.
    m_iMerge = 0;
    CEcoSector* k = GetEcoSector(kept);
    CEcoSector* m = GetEcoSector(merged);
    if (!k || !m || k == m)
        return;
    AIMain::PostAIEvent(IAIMain::AI_EVENT_SECTOR_MERGED, k->m_uPlayer, kept, merged);
    // The sums are formed as int and then clamped, so they stop at the limit instead of wrapping:
    // 100 + 50 gives 127, and in add16 0xFFF0 + 0x20 gives 0xFFFF.
    auto add8 = [](int8_t& a, int8_t b) { a = static_cast<int8_t>(std::clamp(a + b, -128, 127)); };
    auto add16 = [](uint16_t& a, uint16_t b) { a = static_cast<uint16_t>(std::min(a + b, 0xFFFF)); };
    add8(k->m_iPrioSites, m->m_iPrioSites);
    add8(k->m_iPrioDiggingSites, m->m_iPrioDiggingSites);
    add8(k->m_iPrioBuildingSites, m->m_iPrioBuildingSites);
    add16(k->m_uDiggersClaimed, m->m_uDiggersClaimed);
    add16(k->m_uBuildersClaimed, m->m_uBuildersClaimed);
    add8(k->m_iSitesWaitingForBoards, m->m_iSitesWaitingForBoards);
    add8(k->m_iSitesWaitingForStones, m->m_iSitesWaitingForStones);
    // Orders take the larger value and not the sum. SeparateEconomy hands the old sector's orders
    // to the new one, so adding them on a later merge would double them: 4 and 4 stay 4. The
    // weapon and tool orders below follow the same rule.
    for (int i = 0; i < CEcoSector::kSoldierSlots; ++i)
        k->m_aSoldierOrders[i] = std::max(k->m_aSoldierOrders[i], m->m_aSoldierOrders[i]);
    for (size_t i = 0; i < k->m_vWeaponOrders.size() && i < m->m_vWeaponOrders.size(); ++i)
        k->m_vWeaponOrders[i] = std::max(k->m_vWeaponOrders[i], m->m_vWeaponOrders[i]);
    for (size_t i = 0; i < k->m_vToolOrders.size() && i < m->m_vToolOrders.size(); ++i)
        k->m_vToolOrders[i] = std::max(k->m_vToolOrders[i], m->m_vToolOrders[i]);
    // Bounded: a damaged list must not hold the merge.
    int steps = 0;
    // Each pass takes the head off the merged sector's list and offers it in the kept one, until
    // the head is 0. The step count is shared with the walk over the goods' lists.
    for (int type = 0; type < CEcoSector::kHomlingTypes; ++type)
        for (int id = m->TakeIdleHead(type); id != 0 && ++steps < CMapObjectMgr::kTableSize; id = m->TakeIdleHead(type))
            k->SetHomlingOffer(type, id);
    for (int good = 0; good < CEcoSector::kGoods; ++good)
        for (int id = m->TakeOfferHead(good); id != 0 && ++steps < CMapObjectMgr::kTableSize; id = m->TakeOfferHead(good))
            k->SetGoodOffer(good, id);
    // The merged sector's own counts are left as they are; it is not deleted here.
    for (int type = 0; type < CEcoSector::kHomlingTypes; ++type)
        k->ChangeNrOfHomling(type, m->m_aHomlingCount[type]);
}

// Recounts the building sites of both halves from the sites themselves, then passes the old
// sector's soldier, weapon and tool orders to the new one. The old sector's order lists are only
// read.
void CEcoSectorMgr::SeparateEconomy(int oldId, int newId)
{
    CEcoSector* o = GetEcoSector(oldId);
    CEcoSector* n = GetEcoSector(newId);
    if (!o || !n)
        return;
    // Packs both ids into one argument, old in the low and new in the high 16 bits: a split of 3
    // into 3 and 5 gives 0x00050003.
    AIMain::PostAIEvent(IAIMain::AI_EVENT_SECTOR_SPLIT, o->m_uPlayer, (oldId & 0xFFFF) | newId << 16, n->m_iSerial);
    if (o->m_iPrioSites > 0 && g_pBuildingMgr) {
        // The walk below only adds to the counters, so the old sector has to start from a reset or
        // its sites would count twice.
        o->ResetBuildingSitesWithPrio();
        for (int type = 1; type < BUILDING_TYPE_COUNT; ++type) {
            int steps = 0;
            for (int b = g_pBuildingMgr->GetFirstBuildingId(o->m_uPlayer, type); b != 0 && steps < CMapObjectMgr::kTableSize;
                 b = g_pBuildingMgr->GetNextBuildingId(b), ++steps) {
                const IAnimatedEntity* e = EconomyEntities::OfKind(b, EconomyEntities::kBuilding);
                SSitePriority p;
                // Finished buildings and those without site data add nothing.
                if (!e || !(e->m_uFlags & ENTITY_FLAG_UNDER_CONSTRUCTION) || !g_pBuildingMgr->GetSitePriority(b, p))
                    continue;
                // The site's own sector id decides which half gets it; the player's sites in other
                // sectors are skipped.
                CEcoSector* in = p.m_iSector == oldId ? o : p.m_iSector == newId ? n : nullptr;
                if (!in)
                    continue;
                if (p.m_bPriority)
                    ++in->m_iPrioSites;
                if (p.m_bDiggers) {
                    ++in->m_iPrioDiggingSites;
                    in->m_uDiggersClaimed = static_cast<uint16_t>(in->m_uDiggersClaimed + p.m_iDiggerMax);
                }
                if (p.m_bBuilders) {
                    ++in->m_iPrioBuildingSites;
                    in->m_uBuildersClaimed = static_cast<uint16_t>(in->m_uBuildersClaimed + p.m_iBuilderPlaces);
                }
                if (p.m_bBoards)
                    ++in->m_iSitesWaitingForBoards;
                if (p.m_bStones)
                    ++in->m_iSitesWaitingForStones;
            }
        }
    }
    // A slot's first type stands for it.
    for (int slot = 0; slot < CEcoSector::kSoldierSlots; ++slot)
        for (const SProductionMapEntry* e = g_vSoldierProductionMap; e->m_iSlot >= 0; ++e)
            if (e->m_iSlot == slot) {
                n->TakeSoldierOrder(e->m_iType, o->m_aSoldierOrders[slot]);
                break;
            }
    // The order is handed over by good and not by list position; both lengths are checked because
    // goods and orders are separate lists.
    for (size_t i = 0; i < o->m_vWeaponGoods.size() && i < o->m_vWeaponOrders.size(); ++i)
        n->TakeWeaponOrder(o->m_vWeaponGoods[i], o->m_vWeaponOrders[i]);
    for (size_t i = 0; i < o->m_vToolGoods.size() && i < o->m_vToolOrders.size(); ++i)
        n->TakeToolOrder(o->m_vToolGoods[i], o->m_vToolOrders[i]);
}
