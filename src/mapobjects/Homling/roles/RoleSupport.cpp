/*
 * Helpers shared by the unit roles: lookups from ids to entities, moves along a job list, war map
 * entry, record fields and frame animation. They keep no state of their own and work on the unit,
 * its role and the global managers. Lookups give null for a missing id or one of the wrong kind,
 * so callers test the result. The list helpers call the role's TakeJob, which may call them again,
 * so tasks that end at once run as one nested chain.
 */
#include "mapobjects/Homling/roles/RoleSupport.h"

#include <algorithm>
#include <cstring>

#include "Pathing/Tiles.h"
#include "baselib/Persistence.h"
#include "Pathing/Walking.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "main/GameData.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/Y16X16.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/building/CBuilding.h"
#include "world/WorldFlags.h"

namespace RoleSupport {

namespace {

// kinds is a mask, and one matching bit is enough. The static_casts in the lookups below rely on
// this test.
IEntity* OfKind(int id, unsigned kinds)
{
    IEntity* e = id > 0 ? CMapObjectMgr::GetEntity(id) : nullptr;
    return e && (e->m_uKind & kinds) ? e : nullptr;
}

} // namespace

CEcoSector* SectorUnder(const CHomling& unit)
{
    const int id = CTiles::EcoSectorIdAt(unit.WorldIdx());
    return id ? g_cESMgr.GetEcoSector(id) : nullptr;
}

CEcoSector* OwnSectorUnder(const CHomling& unit)
{
    CEcoSector* s = SectorUnder(unit);
    // Player ids are compared, not teams, so an ally's sector does not count as own.
    return s && s->m_uPlayer == unit.OwnerPlayer() ? s : nullptr;
}

CBuilding* BuildingOf(int id)
{
    return static_cast<CBuilding*>(OfKind(id, ENTITY_KIND_BUILDING));
}

CPile* PileOf(int id)
{
    return static_cast<CPile*>(OfKind(id, ENTITY_KIND_PILE));
}

CVehicle* VehicleOf(int id)
{
    return static_cast<CVehicle*>(OfKind(id, ENTITY_KIND_SHIP | ENTITY_KIND_WHEELER));
}

// The role must match too, which keeps an old role from acting on a unit that has since been given
// another.
CHomling* UnitOf(int id, const IHomlingRole* role)
{
    auto* unit = dynamic_cast<CHomling*>(OfKind(id, ENTITY_KIND_HOMLING));
    return unit && unit->m_pRole == role ? unit : nullptr;
}

CBuildingSiteRole* SiteOf(int id)
{
    CBuilding* b = BuildingOf(id);
    return b ? dynamic_cast<CBuildingSiteRole*>(b->Role()) : nullptr;
}

uint32_t Random()
{
    return g_pGameData ? g_pGameData->Random() : 0;
}

int IdleDelay()
{
    // Gives 1 to 4; without game data Random returns 0 and the delay is 1.
    return static_cast<int>(Random() & 3u) + 1;
}

void WalkTo(CHomling& unit, int destination, int flags)
{
    unit.WalkToXY(destination, flags);
    IHomlingRole* role = unit.Role();
    // LogicUpdateJob in the roles continues a walk only while the kind is GO. It is set before the
    // first step, so a kind that Go sets afterwards stands.
    role->m_uTaskKind = CEntityTask::GO;
    unit.SetActivity(CHomling::kWalking);
    role->Go(&unit);
}

void JoinWarMap(CHomling& unit)
{
    // A killed unit left it for good (the loaded one too).
    if (!unit.IsDying() && MapObjectServices().WarMapAddEntity)
        MapObjectServices().WarMapAddEntity(unit);
}

void RejoinWarMap(CHomling& unit)
{
    if (!(unit.m_uFlags & ENTITY_FLAG_NOT_IN_LAYER))
        JoinWarMap(unit);
}

CWalking* NewWalking(const CHomling& unit, int type)
{
    CWalking* w = CWalking::Create(static_cast<T_WALKING_TYPE>(type), unit.OwnerPlayer());
    if (w)
        w->Init(-1, 0);
    return w;
}

void StartList(CHomling& unit, int id)
{
    unit.NewToDoList(g_pEntityToDoListMgr ? g_pEntityToDoListMgr->HomlingJobList(unit.Race(), id) : nullptr, id);
}

void NextTaskOrFirst(CHomling& unit)
{
    if (!unit.m_pToDoList || unit.m_pToDoList->empty())
        return;
    if (unit.HasCurrentTask())
        ++unit.m_itCurrentTask;
    // Stepping off the last task leads here, so a list of one task repeats it.
    if (!unit.HasCurrentTask())
        unit.m_itCurrentTask = unit.m_pToDoList->begin();
    unit.Role()->TakeJob(&unit);
}

void NextTaskOrWait(CHomling& unit)
{
    if (unit.HasCurrentTask())
        ++unit.m_itCurrentTask;
    // At the end only the kind changes: TakeJob is not called, and no update is booked here.
    if (!unit.HasCurrentTask()) {
        unit.Role()->m_uTaskKind = CEntityTask::WAIT;
        return;
    }
    unit.Role()->TakeJob(&unit);
}

void BookUnlessBooked(CHomling& unit)
{
    constexpr uint32_t kBooked = 0x20000000u;
    if (!(unit.m_uFlags & kBooked))
        unit.RegisterForLogicUpdate(1);
}

int LogicTick()
{
    return g_pGameData ? static_cast<int>(g_pGameData->m_uLogicTick) : 0;
}

void SaveFloat(IJ6Chunk& chunk, float f)
{
    uint32_t bits;
    // Copies the bit pattern, so the exact value is kept; a plain conversion to an integer would
    // lose the fraction.
    std::memcpy(&bits, &f, sizeof bits);
    CPersistence::SAVE_UINT32(chunk, bits);
}

void SaveInts(IJ6Chunk& chunk, std::initializer_list<int32_t> values)
{
    for (int32_t v : values)
        CPersistence::SAVE_INT32(chunk, v);
}

// Fields are read in the order listed, which must match the order given to SaveInts, as the values
// carry no names.
void LoadInts(IJ6Chunk& chunk, std::initializer_list<int32_t*> fields)
{
    for (int32_t* f : fields)
        *f = CPersistence::LOAD_INT32(chunk);
}

void LeaveWarMap(int selfId, const IHomlingRole* role)
{
    CHomling* unit = UnitOf(selfId, role);
    // A unit flagged as not in the layer is skipped, just as RejoinWarMap does not enter it.
    if (unit && !(unit->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER) && MapObjectServices().WarMapRemoveEntity)
        MapObjectServices().WarMapRemoveEntity(*unit);
}

void WalkByTaskOffsets(CHomling& unit, bool rough)
{
    constexpr int kRoughWalk = 0x2000;
    IHomlingRole& r = *unit.Role();
    unit.m_uFrame = 1;
    // The sum is stored back, so offsets add up over tasks: from (10, 20), offsets (2, -1) and (3,
    // 0) lead to (12, 19) and then (15, 19).
    r.m_iDestination = Y16X16::Pack(Y16X16::X(r.m_iDestination) + r.m_iTaskX, Y16X16::Y(r.m_iDestination) + r.m_iTaskY);
    WalkTo(unit, r.m_iDestination, rough ? kRoughWalk : 0);
}

bool CheckInAtHome(CHomling& unit)
{
    IHomlingRole& r = *unit.Role();
    CBuilding* home = BuildingOf(r.m_uBuilding);
    if (!home)
        return false;
    // Reset before the building is told, so nothing that HomlingEnter sets on the role is
    // overwritten.
    r.m_fScreenOffsetX = r.m_fScreenOffsetY = 0.0f;
    r.m_iDestination = 0;
    unit.SetActivity(CHomling::kWorking);
    if (home->Role())
        home->Role()->HomlingEnter(home, unit.m_uId);
    return true;
}

bool AnimateGoodWrapping(CHomling& unit, int taskKind)
{
    const IHomlingRole& r = *unit.Role();
    switch (taskKind) {
    case CEntityTask::PUT_GOOD:
        // The subtraction is done in int, so it can fall below zero before the clamp: frame 2 less
        // 3 ticks gives -1, then 0.
        unit.m_uFrame = static_cast<uint8_t>(std::max(unit.m_uFrame - r.m_uElapsed, 0));
        return true;
    case CEntityTask::GET_GOOD: {
        // Past the end it restarts at 0, not at the remainder: frame 10 plus 3 with 12 frames
        // gives 13, then 0. AnimateInPlace holds the last frame instead.
        const int f = unit.m_uFrame + r.m_uElapsed;
        unit.m_uFrame = static_cast<uint8_t>(f >= r.m_uFrameCount ? 0 : f);
        return true;
    }
    default:
        return false;
    }
}

void AnimateInPlace(CHomling& unit, int taskKind, float stepX, float stepY)
{
    IHomlingRole& r = *unit.Role();
    // The base has caught the tick up and kept the ticks elapsed.
    const int e = r.m_uElapsed;
    const int frames = r.m_uFrameCount;
    switch (taskKind) {
    case CEntityTask::GO_VIRTUAL:
        if (frames == 0) {
            unit.m_uFrame = 0;
        } else {
            // The loop leaves out frame 0: with 8 frames, 7 + 1 wraps to 0 and becomes 1. A single
            // frame stays at 0.
            int frame = (unit.m_uFrame + e) % frames;
            if (frame == 0 && frames > 1)
                frame = 1;
            unit.m_uFrame = static_cast<uint8_t>(frame);
        }
        // The step is per tick, so catching up 3 ticks moves the offset by three steps at once.
        r.m_fScreenOffsetX += stepX * static_cast<float>(e);
        r.m_fScreenOffsetY += stepY * static_cast<float>(e);
        return;
    case CEntityTask::PUT_GOOD_VIRTUAL:
    case CEntityTask::PUT_GOOD:
        unit.m_uFrame = static_cast<uint8_t>(std::max(unit.m_uFrame - e, 0));
        return;
    case CEntityTask::GET_GOOD_VIRTUAL:
    case CEntityTask::GET_GOOD:
        // Holds the last frame: 10 + 3 with 12 frames gives 11. With no frames it uses 0, since -1
        // would turn into 255 in the byte.
        unit.m_uFrame = static_cast<uint8_t>(unit.m_uFrame + e < frames ? unit.m_uFrame + e : frames > 0 ? frames - 1 : 0);
        return;
    default:
        return;
    }
}

} // namespace RoleSupport
