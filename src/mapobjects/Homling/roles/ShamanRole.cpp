/*
 * Gives a soldier an attack that books a conversion instead of landing a hit. WarriorTaskAttack
 * plays the shared work task, books the event and shows the effect; LogicUpdateJob later drops
 * that task and goes back to the unit's own list or to the warrior logic. The record adds a
 * version word to the soldier's.
 */
#include "mapobjects/Homling/roles/ShamanRole.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/EffectTypes.h"
#include "logic/IEffects.h"
#include "logic/IFutureEvents.h"
#include "logic/Logic.h"
#include "main/SoundIds.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"

uint32_t CShamanRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CShamanRole", &PersistentFactory<CShamanRole>, &CShamanRole::m_iClassID);

} // namespace

IHomlingRole* CShamanRole::Create()
{
    return new CShamanRole();
}

CShamanRole::CShamanRole(IJ6Chunk& chunk) : CSoldierRole(chunk)
{
    if (LOAD_UINT32(chunk) != kShamanVersion)
        throw CJ6InvalidMapException("shaman record version");
}

void CShamanRole::Store(IJ6Chunk& chunk)
{
    CSoldierRole::Store(chunk);
    SAVE_UINT32(chunk, kShamanVersion);
}

void CShamanRole::WarriorTaskAttack(IMovingEntity& entity, int target, T_WARRIOR_ATTACK)
{
    auto& unit = static_cast<CHomling&>(entity);
    TakeSharedTask(&unit, FirstTaskOf(&unit, kWorkIndex), target);
    const IEntity* t = CMapObjectMgr::GetEntity(target);
    // The second word packs two values: target 300 for player 2 gives 300 + 2 * 65536 = 131372.
    // The target id must therefore fit in 16 bits.
    if (IFutureEvents* events = g_pLogic ? g_pLogic->FutureEvents() : nullptr)
        events->AddFutureEvent32(FUTURE_EVENT_ENSLAVE_HOMLING, kEnslaveTicks, unit.m_uId,
                                 static_cast<uint32_t>(target) | static_cast<uint32_t>(unit.OwnerPlayer()) << 16,
                                 t ? t->m_uUniqueId : 0);
    if (t && g_pLogic && g_pLogic->Effects())
        g_pLogic->Effects()->AddEffect(EFFECT_SLAVEFX, SOUND_MAGIC_PUNISHSOLDIERS, t->X(), t->Y(), 5, 0, true);
}

void CShamanRole::LogicUpdateJob(CHomling* unit)
{
    // No LandHit here, unlike the soldier's version, so a finished attack does no damage. The
    // pointer is cleared first, or TakeJob would take the same task again.
    if (m_pPendingTask) {
        m_pPendingTask = nullptr;
        TakeJob(unit);
        RoleSupport::BookUnlessBooked(*unit);
        return;
    }
    WarriorLogicUpdate(*unit, static_cast<unsigned>(RoleSupport::LogicTick()), 0);
}
