/*
 * Walks a unit home over foreign land and then swaps this role for the regular one of its type.
 * Each LogicUpdate first tests the land under the unit, then moves it one step, and picks a new
 * goal once a walk has ended. The count in m_uDelay limits the goals and has to survive TakeJob,
 * which is why it is saved and restored there. Arrive ends the role's life, deletion by the
 * manager the unit's.
 */
#include "mapobjects/Homling/roles/FleeRole.h"

#include "Pathing/Tiles.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/IHomlingMgr.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Scanner.h"
#include "Pathing/Walking.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

uint32_t CFleeRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CFleeRole", &PersistentFactory<CFleeRole>, &CFleeRole::m_iClassID);

constexpr uint32_t kOffered = 0x40u;
constexpr int kWalkEnded = 0x10 | 0x20 | 0x40;
constexpr int kNoStep = 0x08;
constexpr int kStepTicks = 9;
constexpr int kRandomWalk = 0x2000;

} // namespace

CFleeRole::CFleeRole(IJ6Chunk& chunk) : TWalkingUnitRole(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException();
}

IHomlingRole* CFleeRole::Create()
{
    return new CFleeRole();
}

void CFleeRole::Store(IJ6Chunk& chunk)
{
    StoreBase(chunk);
    chunk.SaveUnsigned32(kVersion);
}

void CFleeRole::Init(CHomling* unit)
{
    PostLoadInit(unit);
    unit->TakeWaitList();
    Register(unit, 1);
    m_uDelay = 1;
}

void CFleeRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    // The delay byte is the attempt counter here: a list taken after Init
    // (the unit's constructor gives one) must not restart the count.
    const uint8_t attempts = m_uDelay;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    m_uDelay = attempts;
    if (m_uTaskKind == CEntityTask::WAIT)
        unit->SetActivity(CHomling::kIdle);
}

void CFleeRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent*)
{
    RoleSupport::BookUnlessBooked(*unit);
}

void CFleeRole::LogicUpdate(CHomling* unit)
{
    // Tested before the walk result, so the unit changes back on the first own element it reaches,
    // even in the middle of a walk.
    if (g_cWorld.OwnerId(unit->WorldIdx()) == unit->OwnerPlayer()) {
        Arrive(unit);
        return;
    }
    const int walk = HomlingWalk(unit);
    m_uWalkResult = static_cast<uint8_t>(walk);
    if (!(walk & kWalkEnded)) {
        Register(unit, (walk & kNoStep) ? 1 : kStepTicks);
        return;
    }
    // Init leaves the count at 1 and each started walk adds one: walks start at counts 1 to 4, and
    // an ended walk at count 5 deletes the unit.
    if (m_uDelay >= kMaxWalks || !StartWalk(unit)) {
        if (g_pHomlingMgr)
            g_pHomlingMgr->DeleteHomling(unit->m_uId);
        return;
    }
    unit->m_uFrame = 1;
    unit->SetActivity(CHomling::kWalking);
    Register(unit, 1);
    ++m_uDelay;
}

bool CFleeRole::StartWalk(CHomling* unit)
{
    int x = unit->X(), y = unit->Y();
    if (CScanner::FindNearestPlayerLand(unit->OwnerPlayer(), x, y)) {
        unit->WalkToXY(Y16X16::Pack(x, y), 0);
        return true;
    }
    const int sector = CTiles::LandSectorIdAt(unit->WorldIdx());
    for (int i = 0; i < kPicks; ++i) {
        // The mask keeps the index within 0 to 255 and the XOR only reorders that range: 0x05
        // becomes 0x85, which is 133.
        const int index = static_cast<int>((RoleSupport::Random() & 0xFFu) ^ 0x80u);
        const auto& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(index)];
        const int ex = unit->X() + o.dx, ey = unit->Y() + o.dy;
        // The map test must come first, since the index is only formed for elements on the map.
        // Another land sector is refused because the unit could not walk there.
        if (!g_cWorld.IsOnMap(ex, ey) || CTiles::LandSectorIdAt(g_cWorld.WorldIdx(ex, ey)) != sector)
            continue;
        unit->WalkToXY(Y16X16::Pack(ex, ey), kRandomWalk);
        return true;
    }
    return false;
}

void CFleeRole::Arrive(CHomling* unit)
{
    IHomlingRole* role = g_pHomlingMgr ? g_pHomlingMgr->CreateHomlingRole(unit->Race(), unit->m_uType) : nullptr;
    if (!role) {
        Register(unit, CMapObjectMgr::kMaxDelay);  // no class for the type yet: stays as it is
        return;
    }
    CEcoSector* sector = RoleSupport::SectorUnder(*unit);
    if (sector)
        sector->ChangeNrOfHomling(unit->m_uType, 1);
    unit->ClearAllQueuedEvents();
    // From here on only the unit and locals may be used, so the sector is looked up beforehand.
    unit->NewRole(role);  // deletes this role
    if (sector && !(unit->m_uFlags & kOffered))
        sector->SetHomlingOffer(unit->m_uType, unit->m_uId);
    unit->TakeWaitList();
}
