/*
 * Runs the finished big temple as a loop of two states, driven by logic updates. Init starts it in
 * state 3 and registers the first update. In state 3 LogicUpdate lets ThrowOutPriest try the door
 * and then enters the pause, state 2, which is left to RoleWork::Pause. The counter m_uSent is
 * saved with the role; once it reaches kPriests no further update is registered here, and the loop
 * ends.
 */
#include "mapobjects/BuildingRoles/CBigTempleRole.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/IHomlingMgr.h"
#include "logic/InfoRecords.h"
#include "logic/Magic.h"
#include "main/IGfxManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/building/CBuilding.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

uint32_t CBigTempleRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CBigTempleRole", &CBigTempleRole::New, &CBigTempleRole::m_iClassID);

constexpr uint8_t kDoorBlocked = 0x01;
constexpr int kPriestAITag = 2;

} // namespace

CBigTempleRole::CBigTempleRole(IJ6Chunk& c) : IBuildingRole(c)
{
    const uint32_t version = LOAD_UINT32(c);
    if (version != kVersion && version != kVersionWithoutCount)
        throw CJ6InvalidMapException("big temple of another version");
    m_uSent = version == kVersion ? LOAD_UINT8(c) : 0;
}

CPersistence* CBigTempleRole::New(IJ6Chunk& c)
{
    return new CBigTempleRole(c);
}

IBuildingRole* CBigTempleRole::Create(int, int, bool)
{
    return new CBigTempleRole();
}

void CBigTempleRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT8(c, m_uSent);
}

void CBigTempleRole::Init(CBuilding* b)
{
    InitCommon(b);
    m_uState = 3;
    CMagic::IncreaseManaByBigTemple(b->Player());
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
    b->RegisterForLogicUpdate(kWorkerRetryDelay);
}

// Fetches the record pointer again but does not repeat the mana gift of Init, so loading a game
// adds no mana.
void CBigTempleRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
}

void CBigTempleRole::ThrowOutPriest(CBuilding* b)
{
    // The door packs x into the low and y into the high 16 bits: 0x00140032 is x 50, y 20. The
    // shift is unsigned so that a set top bit does not make y negative.
    const int x = b->m_iDoorPos & 0xFFFF, y = static_cast<int>(static_cast<uint32_t>(b->m_iDoorPos) >> 16);
    if (!g_cWorld.IsOnMap(x, y))
        return;
    const int door = g_cWorld.WorldIdx(x, y);
    // A blocked or occupied door returns before the count rises, so this priest is not lost: a
    // later update in state 3 tries again.
    if ((g_cWorld.Flags(door) & kDoorBlocked) || g_cWorld.MapObjectId(door) != 0)
        return;
    if (g_pHomlingMgr)
        g_pHomlingMgr->AddHomlings(x, y, b->Player(), m_pInfo ? m_pInfo->m_iWorkerType : 0, 1, kPriestAITag);
    // Counted even when no free place was found for him.
    ++m_uSent;
}

void CBigTempleRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    if (m_uState == 2) {
        RoleWork::Pause(*this, *b, m_pInfo ? m_pInfo->m_uProductionDelay : 0);
        return;
    }
    if (m_uState != 3)
        return;
    if (b->m_uFlags & CBuilding::kFlagWorking)
        ThrowOutPriest(b);
    if (m_uSent >= kPriests)
        return;
    // Without a production delay the role stays in state 3 and simply tries again after
    // kWorkerRetryDelay.
    if (!m_pInfo || m_pInfo->m_uProductionDelay == 0) {
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
    } else {
        m_uWaitCounter = 0;
        m_uState = 2;
        b->RegisterForLogicUpdate(RoleWork::kPauseStep);
    }
}

void CBigTempleRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Update(b);
    if (!g_pGfxManager)
        return;
    SBuildingFX fx;
    for (int i = 0; i < SBuildingFX::kSlots; ++i)
        fx.m_aSlots[i] = {m_aAnimFrames[i].m_iAnimation, m_aAnimFrames[i].m_iFrame};
    g_pGfxManager->GetBuildingGfxInfo(info, b->Race(), b->m_uBuildingType, 1, &fx);
}

void CBigTempleRole::FillDialog(CBuilding* b, bool refresh)
{
    CBuildingInfoEx& r = g_cBuildingInfo;
    RoleWork::FillCommon(r, *this, *b, kInfoKind);
    r.m_uConstant = 0;
    r.m_uSwitchedOn = 1;
    RoleWork::SendRecord(r, refresh, false);
}
