/*
 * Lets a damaged unit heal itself through its own logic updates. Decrease books the first one, and
 * LogicUpdate adds a point and books the next until the maximum is reached. Init and PostLoadInit
 * store the unit's id, because Decrease and the base calls that get no unit must look it up again.
 */
#include "mapobjects/Homling/roles/DoorRole.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"

uint32_t CDoorRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CDoorRole", &PersistentFactory<CDoorRole>, &CDoorRole::m_iClassID);

} // namespace

CDoorRole::CDoorRole(IJ6Chunk& chunk) : IHomlingRole(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("door record version");
}

IHomlingRole* CDoorRole::Create()
{
    return new CDoorRole();
}

void CDoorRole::Store(IJ6Chunk& chunk)
{
    StoreBase(chunk);
    chunk.SaveUnsigned32(kVersion);
}

void CDoorRole::Init(CHomling* unit)
{
    m_uSelfId = unit->m_uId;
    RoleSupport::JoinWarMap(*unit);
    unit->m_uAmount = static_cast<uint8_t>(unit->MaxHitpoints());
}

void CDoorRole::PostLoadInit(CHomling* unit)
{
    m_uSelfId = unit->m_uId;
    RoleSupport::RejoinWarMap(*unit);
}

int CDoorRole::Decrease(int damage)
{
    // A hit starts the regeneration unless it runs already.
    CHomling* unit = RoleSupport::UnitOf(m_uSelfId, this);
    if (damage > 0 && unit && !(unit->m_uFlags & ENTITY_FLAG_BOOKED))
        Register(unit, kRegenerationTicks);
    // The damage passes on unreduced; healing comes only from the booked updates.
    return damage;
}

void CDoorRole::LogicUpdate(CHomling* unit)
{
    // Returning without a new Register ends the healing, so the next hit has to start it again.
    if (unit->m_uAmount >= unit->MaxHitpoints())
        return;
    ++unit->m_uAmount;
    Register(unit, kRegenerationTicks);
}

int CDoorRole::SetFree(CHomling* unit, int)
{
    if (CBuilding* b = RoleSupport::BuildingOf(m_uBuilding); b && b->Role())
        b->Role()->InhabitantFlee(unit->m_uId);
    return 0;
}
