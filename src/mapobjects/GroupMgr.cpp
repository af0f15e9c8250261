/*
 * Keeps the numbered unit groups of the players, sends orders to a list of units, and fills the
 * side bar and spell menu records. A membership is held twice, as an id in the group's array and
 * as bits in the entity's own group flags, so attaching and detaching change both. A squad leader
 * also sets bit 0 of the group's flags and marks its fellow members. Orders work on the ids passed
 * in, not on the stored groups.
 */
#include "mapobjects/GroupMgr.h"

#include "baselib/EventTypes.h"
#include "baselib/StateHash.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GroupDestinations.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"
#include "world/Y16X16.h"

CGroupMgr s_cGroupMgr;
IGroupMgr* g_pGroupMgr = &s_cGroupMgr;

namespace {

constexpr int kGroupSideBarKind = 25;
constexpr int kMagicSideBarKind = 26;
constexpr int kOrderNoMove = 8;

void DetachFromAllGroups(int id)
{
    if (g_pGroupMgr)
        g_pGroupMgr->DetachEntityFromAllGroups(id);
}

// Passes over dead ids, unready units and units outside the map layer, such as ones that are
// inside something else.
bool Orderable(const IEntity* e)
{
    return e && (e->m_uFlags & ENTITY_FLAG_READY) && !(e->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER);
}

} // namespace

CGroupMgr::CGroupMgr()
{
    // The hook goes through g_pGroupMgr, not through the manager being constructed.
    MapObjectServices().DetachEntityFromAllGroups = DetachFromAllGroups;
}

CGroupMgr::~CGroupMgr() = default;

bool CGroupMgr::IsSquadLeader(const IEntity& e)
{
    return e.m_uKind == ENTITY_KIND_HOMLING && e.m_uType == kSquadLeaderType;
}

// Empties the lists only; the group flags inside the entities stay as they are.
void CGroupMgr::Clear()
{
    for (int p = 0; p < kPlayers; ++p)
        for (int g = 0; g < kGroups; ++g) {
            m_aFlags[p][g] = 0;
            m_aGroups[p][g].m_iCount = 0;
        }
}

int CGroupMgr::GetGroupSize(int player, int group) const
{
    return Valid(player, group) ? m_aGroups[player][group].m_iCount : 0;
}

const unsigned short* CGroupMgr::GetGroupEntityIds(int player, int group) const
{
    return Valid(player, group) ? m_aGroups[player][group].m_aIds : nullptr;
}

bool CGroupMgr::HasSquadLeader(int player, int group)
{
    return Valid(player, group) && (m_aFlags[player][group] & 1);
}

bool CGroupMgr::AttachEntity(int player, int group, int id)
{
    if (!Valid(player, group))
        return false;
    IEntity* e = CMapObjectMgr::GetEntity(id);
    if (!e || e->OwnerPlayer() != player)
        return false;
    const int bit = 1 << group;
    SGroup& g = m_aGroups[player][group];
    // Refuses a duplicate, which would put the same id into the array twice, and a full group.
    if ((e->GetGroupFlags() & bit) || g.m_iCount >= kMembers)
        return false;
    if (IsSquadLeader(*e)) {
        // A group takes one leader, and a leader joins only while it belongs to no group at all.
        if ((m_aFlags[player][group] & 1) || e->GetGroupFlags() != 0)
            return false;
        // The leader's flags hold the membership bit and, from bit 12 up, the group number: group
        // 3 gives 0x8 | 0x3000 = 0x3008.
        e->SetGroupFlags(bit | group << 12);
        // Runs before the leader's id is appended, so the mark reaches the other members and not
        // the leader itself.
        for (int i = 0; i < g.m_iCount; ++i)
            if (IEntity* m = CMapObjectMgr::GetEntity(g.m_aIds[i]))
                m->SetGroupFlagBits(kLeaderMark);
        m_aFlags[player][group] |= 1;
        g.m_aIds[g.m_iCount++] = static_cast<uint16_t>(id);
        return true;
    }
    // The entity may turn the bit down, so the id is stored only once the returned flags show it.
    if (!(e->SetGroupFlagBits(bit) & bit))
        return false;
    g.m_aIds[g.m_iCount++] = static_cast<uint16_t>(id);
    return true;
}

bool CGroupMgr::DetachEntity(int player, int group, int id)
{
    if (!Valid(player, group))
        return false;
    IEntity* e = CMapObjectMgr::GetEntity(id);
    const int bit = 1 << group;
    if (!e || e->OwnerPlayer() != player || !(e->GetGroupFlags() & bit))
        return false;
    SGroup& g = m_aGroups[player][group];
    for (int i = 0; i < g.m_iCount; ++i)
        if (g.m_aIds[i] == id) {
            // The last id fills the gap, so removal changes the order: taking 5 from 5, 6, 7
            // leaves 7, 6. Index 0 matters to the side bar, which shows the class of that member.
            g.m_aIds[i] = g.m_aIds[--g.m_iCount];
            break;
        }
    // The leader is already out of the array here, so the loop clears the mark on the remaining
    // members only.
    if (IsSquadLeader(*e)) {
        e->SetGroupFlags(0);
        m_aFlags[player][group] &= static_cast<uint8_t>(~1u);
        for (int i = 0; i < g.m_iCount; ++i)
            if (IEntity* m = CMapObjectMgr::GetEntity(g.m_aIds[i]))
                m->ClearGroupFlagBits(kLeaderMark);
    } else {
        e->ClearGroupFlagBits(bit);
    }
    return true;
}

void CGroupMgr::DetachEntityFromAllGroups(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    if (!e)
        return;
    // Group 0 is not looked at: its membership survives.
    const int bits = e->GetGroupFlags();
    // Works from the copy in bits, because detaching a squad leader sets its flags to 0 during the
    // loop.
    for (int g = 1; g < kGroups; ++g)
        if (bits & (1 << g))
            DetachEntity(e->OwnerPlayer(), g, id);
    // Also wipes what single detaches leave behind, such as a leader mark.
    e->SetGroupFlags(0);
}

void CGroupMgr::DetachAllEntitiesFromGroup(int player, int group)
{
    if (!Valid(player, group))
        return;
    SGroup& g = m_aGroups[player][group];
    // Taking the last id each time means no other id is moved. When DetachEntity refuses, because
    // the entity is gone or has another owner, the count is lowered by hand; otherwise the loop
    // would never end.
    while (g.m_iCount > 0) {
        const int last = g.m_iCount - 1;
        if (!DetachEntity(player, group, g.m_aIds[last]))
            g.m_iCount = last;
    }
}

// The first orderable unit stands for the whole group: its kind picks the sector layer and its
// position the sector the points must lie in. Units that can't be ordered are skipped again in
// each loop and use up no point.
void CGroupMgr::SendGroupCommand(int count, const unsigned short* ids, int x, int y, int flags)
{
    int first = 0;
    while (first < count && !Orderable(CMapObjectMgr::GetEntity(ids[first])))
        ++first;
    if (first >= count)
        return;
    IEntity* leader = CMapObjectMgr::GetEntity(ids[first]);
    const int ordered = Y16X16::Pack(x, y);
    // Without movement the event carries the flags but zeros for both positions, and no points are
    // computed.
    if (flags & kOrderNoMove) {
        for (int i = first; i < count; ++i)
            if (IEntity* e = CMapObjectMgr::GetEntity(ids[i]); Orderable(e))
                e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, flags, 0, 0));
        return;
    }
    // 3 is kMoveIntoSector with kCatapultSectors, 1 is kMoveIntoSector alone. A wheeled first unit
    // thus puts the whole group's points on catapult sectors.
    const int f = leader->m_uKind == ENTITY_KIND_WHEELER ? 3 : 1;
    CGroupDestinations points(x, y, count, f, leader->m_iPosition);
    for (int i = first; i < count; ++i)
        if (IEntity* e = CMapObjectMgr::GetEntity(ids[i]); Orderable(e))
            e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, flags, points.Next(),
                                     ordered));
}

// Load reads the same fields in the same order, and StateHash runs over this output, so a change
// here alters both the save format and the hash. The entities' own group flags are not written.
void CGroupMgr::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(1);
    chunk.SaveUnsigned32(10);
    chunk.SaveUnsigned32(kMembers);
    for (int p = 0; p < kPlayers; ++p)
        for (int g = 0; g < kGroups; ++g) {
            const SGroup& grp = m_aGroups[p][g];
            chunk.SaveUnsigned32(m_aFlags[p][g]);
            chunk.SaveUnsigned32(static_cast<unsigned>(grp.m_iCount));
            for (int i = 0; i < grp.m_iCount; ++i)
                chunk.SaveUnsigned32(grp.m_aIds[i]);
        }
    chunk.SaveSignature(kEndSignature);
}

void CGroupMgr::Load(IJ6Chunk& chunk)
{
    Clear();
    try {
        chunk.LoadSignature(kSignature);
        chunk.LoadUnsigned32(1, 1);
        chunk.LoadUnsigned32(10, 10);
        // Equal lower and upper bounds admit just the value Save writes. The count read below is
        // bounded by kMembers because it drives writes into the fixed id array.
        chunk.LoadUnsigned32(kMembers, kMembers);
        for (int p = 0; p < kPlayers; ++p)
            for (int g = 0; g < kGroups; ++g) {
                SGroup& grp = m_aGroups[p][g];
                m_aFlags[p][g] = static_cast<uint8_t>(chunk.LoadUnsigned32(0, 255));
                grp.m_iCount = static_cast<int>(chunk.LoadUnsigned32(0, kMembers));
                for (int i = 0; i < grp.m_iCount; ++i)
                    grp.m_aIds[i] = static_cast<uint16_t>(chunk.LoadUnsigned32(0, 0xFFFF));
            }
        chunk.LoadSignature(kEndSignature);
    } catch (...) {
        // A failure midway leaves some groups filled, so they are emptied before the exception
        // goes on to the caller.
        Clear();
        throw;
    }
}

// Hashes exactly what Save writes, including the order of ids within a group; two managers with
// the same members in another order can therefore differ.
uint64_t CGroupMgr::StateHash()
{
    CStateHash h;
    CStateHashChunk chunk(h);
    Save(chunk);
    return h.Value();
}

void CGroupMgr::FillGroupSideBarEx(CGroupSideBarInfo& r, bool refresh, int)
{
    r.m_iInfoKind = kGroupSideBarKind;
    const int player = CPlayerManager::m_iLocalPlayer;
    if (player >= 0 && player < kPlayers)
        for (int g = 0; g < CGroupSideBarInfo::kGroups; ++g) {
            const SGroup& grp = m_aGroups[player][g];
            // An empty group shows no class; a member of no listed kind
            // leaves the class as it was.
            if (grp.m_iCount == 0) {
                r.m_aClasses[g] = 0;
                continue;
            }
            // The first member alone decides the class: kinds 2 to 6 show 1, kind 7 shows 2, kinds
            // 10 and 11 show 3.
            const IEntity* e = CMapObjectMgr::GetEntity(grp.m_aIds[0]);
            const int kind = e ? static_cast<int>(e->m_uFlags & ENTITY_FLAG_SELECTION_KIND) : 0;
            if (kind >= 2 && kind <= 6)
                r.m_aClasses[g] = 1;
            else if (kind == 7)
                r.m_aClasses[g] = 2;
            else if (kind == 10 || kind == 11)
                r.m_aClasses[g] = 3;
        }
    // The record is filled even when no event handler is installed; the handler gets a pointer to
    // the caller's record.
    if (VehicleServices().SendGuiEvent)
        VehicleServices().SendGuiEvent(refresh ? EventType::kRefreshSideBar : EventType::kOpenSideBar, &r);
}

void CGroupMgr::FillMagicContextEx(CMagicSpellSideBarInfo& r, bool refresh, bool)
{
    const SVehicleServices& s = VehicleServices();
    const int player = CPlayerManager::m_iLocalPlayer;
    const int mana = s.Mana ? s.Mana(player) : 0;
    r.m_iInfoKind = kMagicSideBarKind;
    for (int k = 0; k < CMagicSpellSideBarInfo::kSlots; ++k) {
        CMagicSpellSideBarInfo::SSlot& slot = r.m_aSlots[k];
        const int cost = s.SpellCategoryCost ? s.SpellCategoryCost(player, k) : 0;
        slot.m_iSlot = k;
        slot.m_iPossible = s.PossibleSpells ? s.PossibleSpells(player, k) : 0;
        // Share of the player's mana the spell takes: cost 30 with 120 mana gives 25, cost 180
        // gives 150. Without mana it is 0, which avoids dividing by zero, so 0 does not mean free.
        slot.m_iCostPercent = mana > 0 ? cost * 100 / mana : 0;
        slot.m_iCost = cost;
    }
    if (s.SendGuiEvent)
        s.SendGuiEvent(refresh ? EventType::kRefreshContextMenu : EventType::kOpenContextMenu, &r);
}

void IGroupMgr::FillGroupSideBar(CInfoExchange* record, bool refresh, int unused)
{
    // A null record or one of another class fails the cast and nothing is filled or sent.
    if (auto* bar = dynamic_cast<CGroupSideBarInfo*>(record))
        s_cGroupMgr.FillGroupSideBarEx(*bar, refresh, unused);
}

void IGroupMgr::FillMagicContext(CInfoExchange* record, bool refresh, bool unused)
{
    if (auto* menu = dynamic_cast<CMagicSpellSideBarInfo*>(record))
        s_cGroupMgr.FillMagicContextEx(*menu, refresh, unused);
}
