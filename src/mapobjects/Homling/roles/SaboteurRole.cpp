/*
 * Runs a soldier whose finished work steps take damage off a marked target and whose disguise is
 * checked on a timer. LogicUpdate does both before handing on to the soldier's update;
 * WarriorTaskAttack exposes a disguised unit and then attacks as a soldier does. Both move
 * m_iNextMasqueradeCheck, which the record keeps behind the soldier's part and its own version
 * word.
 */
#include "mapobjects/Homling/roles/SaboteurRole.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "main/PlayerManager.h"
#include "main/States/StateGame.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"

uint32_t CSaboteurRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CSaboteurRole", &PersistentFactory<CSaboteurRole>, &CSaboteurRole::m_iClassID);

} // namespace

IHomlingRole* CSaboteurRole::Create()
{
    return new CSaboteurRole();
}

CSaboteurRole::CSaboteurRole(IJ6Chunk& chunk) : CSoldierRole(chunk)
{
    if (LOAD_UINT32(chunk) != kSaboteurVersion)
        throw CJ6InvalidMapException("saboteur record version");
    m_iNextMasqueradeCheck = LOAD_INT32(chunk);
}

void CSaboteurRole::Store(IJ6Chunk& chunk)
{
    CSoldierRole::Store(chunk);
    SAVE_UINT32(chunk, kSaboteurVersion);
    SAVE_INT32(chunk, m_iNextMasqueradeCheck);
}

void CSaboteurRole::Init(CHomling* unit)
{
    CSoldierRole::Init(unit);
    m_iNextMasqueradeCheck = 0;
}

void CSaboteurRole::LogicUpdate(CHomling* unit)
{
    const int now = RoleSupport::LogicTick();
    // ThiefCheckMasquerade returns the wait until the next check: 20 at tick 100 sets tick 120.
    if (now >= m_iNextMasqueradeCheck)
        m_iNextMasqueradeCheck = now + ThiefCheckMasquerade(unit);
    if (m_uTaskKind == CEntityTask::WORK) {
        // Changed before the soldier's update runs, since CSoldierRole::LogicUpdateJob lands a hit
        // of its own on WORK.
        m_uTaskKind = CEntityTask::IDLE;
        IEntity* target = CMapObjectMgr::GetEntity(static_cast<uint16_t>(m_iTargetEntity));
        if (target && (target->m_uFlags & ENTITY_FLAG_READY) && (target->m_uFlags & ENTITY_FLAG_TARGET_BITS)) {
            const bool local = target->OwnerPlayer() == CPlayerManager::m_iLocalPlayer;
            if (local)
                CTextMsgHandler::AddWarningMsg(kDamagedText, target->OwnerPlayer(), target->X(), target->Y());
            // God mode spares the local player's target; the warning above is given all the same.
            if (!(g_bCheatGodMode && local) && m_pTypeInfo)
                target->Decrease(m_pTypeInfo->m_uDamage, unit->OwnerPlayer());
        }
    }
    DefaultLogicUpdate(unit);
}

void CSaboteurRole::WarriorTaskAttack(IMovingEntity& unit, int target, T_WARRIOR_ATTACK kind)
{
    // An attack at tick 200 puts the next check off to 245.
    m_iNextMasqueradeCheck = RoleSupport::LogicTick() + kCheckAfterAttack;
    if (unit.m_uFlags & kDisguised)
        ThiefExpose(&unit);
    CSoldierRole::WarriorTaskAttack(unit, target, kind);
}
