/*
 * Creates buildings and takes them out again, keeping lists, cursors, counts and statistics in
 * step. AddBuilding gets a role from the role kind table, wraps it in an entity, links that at the
 * front of its list and counts it; CheckOutBuilding undoes this while the entity can still be
 * looked up. The lists run through link fields inside the buildings, so a building can be in only
 * one list at a time. Ids are used in place of pointers, and 0 means no building.
 */
#include "mapobjects/building/BuildingMgr.h"

#include <cstring>

#include "baselib/DbgReport.h"
#include "baselib/QWException.h"
#include "logic/Statistic.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/RoleKindTable.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"

CBuildingMgr g_cBuildingMgr;
// The entries start as null by constant initialisation, so one set during another file's static
// initialisation is not wiped afterwards.
CBuildingMgr::SRoleKind CBuildingMgr::s_aRoleKinds[kRoleKinds];

namespace {

constexpr int kKindMine = 7;
constexpr int kKindMilitary = 10;
constexpr int kKindCastle = 15;

CBuilding* BuildingAt(int id)
{
    return CBuildingMgr::GetBuilding(id);
}

int RaceOf(int player)
{
    return player >= 0 && player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iRace : 0;
}

} // namespace

CBuildingMgr::CBuildingMgr() : MemoryAllocator(kBlockSize, kBlocksPerRefill) {}

CBuilding* CBuildingMgr::GetBuilding(int id)
{
    // An id may name another kind of entity, so the kind is tested before the downcast.
    IEntity* e = CMapObjectMgr::GetEntity(id);
    return e && e->m_uKind == CBuilding::kKind ? static_cast<CBuilding*>(e) : nullptr;
}

int CBuildingMgr::RoleKindOf(int race, int type)
{
    const SBuildingInfos* info = g_pBuildingInfoTable ? g_pBuildingInfoTable->GetBuildingInfo(race, type) : nullptr;
    return info ? info->m_uRoleKind : -1;
}

bool CBuildingMgr::IsMine(int type)
{
    return RoleKindOf(0, type) == kKindMine;
}

bool CBuildingMgr::IsMilitary(int type)
{
    // A type without a record gives -1, which matches neither kind, so the answer is false.
    const int kind = RoleKindOf(0, type);
    return kind == kKindMilitary || kind == kKindCastle;
}

bool CBuildingMgr::IsPortEx(int type)
{
    return (type >= BUILDING_PORTA && type <= BUILDING_PORTF) || type == BUILDING_PORTG || type == BUILDING_PORTH;
}

bool CBuildingMgr::IsShipyardEx(int type)
{
    return (type >= BUILDING_SHIPYARDA && type <= BUILDING_SHIPYARDF) || type == BUILDING_SHIPYARDG ||
           type == BUILDING_SHIPYARDH;
}

int CBuildingMgr::CanonicalType(int type)
{
    return IsPortEx(type) ? BUILDING_PORT : IsShipyardEx(type) ? BUILDING_SHIPYARD : type;
}

IBuildingRole* CBuildingMgr::CreateBuildingRole(int type, int race, bool site)
{
    // A site takes kind 0 without asking the info table, so only a finished building depends on
    // the record of its race and type. A kind of -1 falls through to the report.
    const int kind = site ? 0 : RoleKindOf(race, type);
    if (kind >= 0 && kind < kRoleKinds && s_aRoleKinds[kind].m_pCreate)
        return s_aRoleKinds[kind].m_pCreate(type, race, site);
    QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__, "No role for building type %d (race %d)", type, race);
    return nullptr;
}

IBuildingRole* CBuildingMgr::LoadBuildingRole(IJ6Chunk& chunk, int kind)
{
    return RoleKindTable::Load<IBuildingRole>(chunk, kind, s_aRoleKinds, "building role kind", "building role of another kind");
}

CBuildingMgr::SRoleKind CBuildingMgr::SetRoleKind(int kind, SRoleKind entry)
{
    return RoleKindTable::Set(s_aRoleKinds, kind, entry);
}

int CBuildingMgr::AddBuilding(int x, int y, int player, int type, bool site)
{
    if (m_iBuildingCount >= kMaxBuildings || !InTable(player, type))
        return 0;
    // A type without a role is a fault of the data; the building is not made.
    IBuildingRole* role = CreateBuildingRole(type, RaceOf(player), site);
    if (!role)
        return 0;
    // The slot is sought only once the role exists. Until the entity takes the role it belongs to
    // this method, which must delete it when no slot is free.
    const int id = CMapObjectMgr::GetFreeSlot();
    if (id < 0) {
        delete role;
        return 0;
    }
    ++m_iBuildingCount;
    CBuilding* b = new CBuilding(x, y, type, player, role, id);
    // The entity's type replaces the argument from here on: a port variant is listed and counted
    // under 32, and CheckOutBuilding later looks under m_uType.
    const int entityType = b->m_uType;
    if (!site) {
        b->SetToWorld();
        g_cStatistic.AddBuilding(player, entityType, 1);
        b->m_uFlags |= CBuilding::kFlagFinished;
    }
    AttachBuilding(player, entityType, id);
    ChangeNumberOfBuildings(player, entityType, site ? SITES : FINISHED, 1);
    return id;
}

void CBuildingMgr::CheckOutBuilding(CBuilding& b)
{
    const int player = b.Player();
    const int type = b.m_uType;
    if (!InTable(player, type))
        return;
    // The cursor moves on before the unlinking, because DetachBuilding clears the next link it
    // follows. If it comes back to the same id, this was the last building of the list and the
    // cursor becomes 0.
    if (m_aIterator[player][type] == b.m_uId) {
        GetNextBuilding(player, type);
        if (m_aIterator[player][type] == b.m_uId)
            m_aIterator[player][type] = 0;
    }
    DetachBuilding(player, type, b.m_uId);
    // Role kind 0 is a site, and a building without a role is counted out as one too. Only
    // finished buildings are in the statistics, as in AddBuilding.
    if (b.Role() && b.Role()->GetBuildingRole() != 0) {
        g_cStatistic.DecBuilding(player, type, 1);
        ChangeNumberOfBuildings(player, type, FINISHED, -1);
    } else {
        ChangeNumberOfBuildings(player, type, SITES, -1);
    }
    --m_iBuildingCount;
}

int CBuildingMgr::GetFirstBuildingId(int player, int type) const
{
    return InTable(player, type) ? m_aFirstBuilding[player][type] : 0;
}

CBuilding* CBuildingMgr::GetNextBuilding(int player, int type)
{
    if (!InTable(player, type) || !m_aFirstBuilding[player][type])
        return nullptr;
    int32_t& cursor = m_aIterator[player][type];
    const CBuilding* at = BuildingAt(cursor);
    const int next = at ? at->m_uNextBuilding : 0;
    // With the list 9, 5, 2 a cursor at 5 moves to 2, and one at 2 wraps to 9. A cursor whose
    // building is gone also restarts at the head.
    cursor = next && BuildingAt(next) ? next : m_aFirstBuilding[player][type];
    return BuildingAt(cursor);
}

int CBuildingMgr::GetNumberOfBuildings(int player, int type, int what) const
{
    if (!InTable(player, type))
        return 0;
    const int32_t* c = m_aBuildingCounts[player][type];
    switch (what) {
    case SITES: return c[0];
    case FINISHED: return c[1];
    case BOTH: return c[0] + c[1];
    default: return 0;
    }
}

void CBuildingMgr::ChangeNumberOfBuildings(int player, int type, int what, int delta)
{
    // The selector is used directly as the array index, so BOTH (2) must be refused here.
    if (InTable(player, type) && (what == SITES || what == FINISHED))
        m_aBuildingCounts[player][type][what] += delta;
}

// Inserts at the front: attaching 12 to the list 9, 5 gives 12, 9, 5. RelinkLoadedBuildings relies
// on this order.
void CBuildingMgr::AttachBuilding(int player, int type, int id)
{
    CBuilding* b = BuildingAt(id);
    if (!b || !InTable(player, type))
        return;
    const int head = m_aFirstBuilding[player][type];
    b->m_uPrevBuilding = 0;
    b->m_uNextBuilding = static_cast<uint16_t>(head);
    if (CBuilding* h = BuildingAt(head))
        h->m_uPrevBuilding = static_cast<uint16_t>(id);
    m_aFirstBuilding[player][type] = id;
}

void CBuildingMgr::DetachBuilding(int player, int type, int id)
{
    CBuilding* b = BuildingAt(id);
    if (!b || !InTable(player, type))
        return;
    // Without a predecessor the head moves on, but only if it names this building; otherwise
    // another building's list start would be lost.
    if (CBuilding* p = BuildingAt(b->m_uPrevBuilding))
        p->m_uNextBuilding = b->m_uNextBuilding;
    else if (m_aFirstBuilding[player][type] == id)
        m_aFirstBuilding[player][type] = b->m_uNextBuilding;
    if (CBuilding* n = BuildingAt(b->m_uNextBuilding))
        n->m_uPrevBuilding = b->m_uPrevBuilding;
    b->m_uPrevBuilding = 0;
    b->m_uNextBuilding = 0;
}

// Only the manager's own arrays are reset; building entities and their links stay as they are, and
// so does the role kind table.
void CBuildingMgr::Clear()
{
    m_iBuildingCount = 0;
    std::memset(m_aFirstBuilding, 0, sizeof m_aFirstBuilding);
    std::memset(m_aIterator, 0, sizeof m_aIterator);
    std::memset(m_aBuildingCounts, 0, sizeof m_aBuildingCounts);
    m_bLoadingMap = 0;
    std::memset(m_aDiggingPlans, 0, sizeof m_aDiggingPlans);
    std::memset(m_aTargetHeights, 0, sizeof m_aTargetHeights);
    std::memset(m_aLevelState, 0, sizeof m_aLevelState);
}
