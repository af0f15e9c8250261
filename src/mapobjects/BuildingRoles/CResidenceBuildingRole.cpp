/*
 * Holds two roles: a residence that releases its settlers one at a time through its door, and an
 * eye-catcher that has just a picture and a dialog. For the residence, Init settles how many
 * places are already used up, and LogicUpdate alternates between a call of Release and a pause
 * until m_uReleased reaches the maximum, after which no more updates are booked. Both roles draw
 * themselves through Picture.
 */
#include "mapobjects/BuildingRoles/CResidenceBuildingRole.h"

#include <algorithm>

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "Pathing/Tiles.h"
#include "logic/EcoSectorMgr.h"
#include "logic/IAIMain.h"
#include "logic/IHomlingMgr.h"
#include "logic/Statistic.h"
#include "main/IGfxManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/building/CBuilding.h"
#include "world/WorldManager.h"

uint32_t CResidenceBuildingRole::m_iClassID = 0xFFFFFFFFu;
uint32_t CEyeCatcherRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cResidence("CResidenceBuildingRole", &CResidenceBuildingRole::New,
                                       &CResidenceBuildingRole::m_iClassID);
CPersistentClassInstaller s_cEyeCatcher("CEyeCatcherRole", &CEyeCatcherRole::New, &CEyeCatcherRole::m_iClassID);

// Update has to run before the animation slots are copied, so that the picture shows the current
// frames. Without a graphics manager the info record is left as it was.
void Picture(IBuildingRole& role, CBuilding& b, SGfxObjectInfo& info)
{
    role.Update(&b);
    if (!g_pGfxManager)
        return;
    SBuildingFX fx;
    for (int i = 0; i < SBuildingFX::kSlots; ++i)
        fx.m_aSlots[i] = {role.m_aAnimFrames[i].m_iAnimation, role.m_aAnimFrames[i].m_iFrame};
    g_pGfxManager->GetBuildingGfxInfo(info, b.Race(), b.m_uBuildingType, 1, &fx);
}

} // namespace

CResidenceBuildingRole::CResidenceBuildingRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("residence of another version");
    m_uReleased = LOAD_UINT8(c);
}

CPersistence* CResidenceBuildingRole::New(IJ6Chunk& c)
{
    return new CResidenceBuildingRole(c);
}

IBuildingRole* CResidenceBuildingRole::Create(int, int, bool)
{
    return new CResidenceBuildingRole();
}

void CResidenceBuildingRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT8(c, m_uReleased);
}

// Gives 0 without an info record, which makes the residence count as full, so it releases nobody.
int CResidenceBuildingRole::Maximum() const
{
    return m_pInfo ? m_pInfo->m_iResidentMax : 0;
}

int CResidenceBuildingRole::ReturnRemainingHomlings() const
{
    // Clamped because Init may set m_uReleased to one more than the maximum.
    return std::max(0, Maximum() - m_uReleased);
}

void CResidenceBuildingRole::Init(CBuilding* b)
{
    InitCommon(b);
    m_uReleased = 0;
    m_uState = 3;
    const int player = b->Player();
    const int max = Maximum();
    g_cStatistic.ChangeResidenceSpace(player, max);
    // Strikers of the player use up places in the new residence. With a maximum of 10, 4 strikers
    // leave 6 settlers to release; 10 or more set the count to 11, report the house as full and
    // leave it without an update.
    if (const int strikers = g_cESMgr.GetNrStrikingCarriers(player); strikers > 0) {
        if (strikers < max) {
            m_uReleased = static_cast<uint8_t>(strikers);
        } else {
            // The cap keeps the value within the byte; 256 would wrap to 0 and make the house look
            // unused.
            m_uReleased = static_cast<uint8_t>(std::min(max + 1, 255));
            AIMain::PostAIEvent(kAIFull, player, b->m_uId, 0);
        }
    }
    g_cESMgr.UpdateStrikeHomlings();
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
    if (m_uReleased < max)
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
}

// Takes back the full space that Init added to the statistic, however many settlers have been
// released.
void CResidenceBuildingRole::CrushBuilding()
{
    if (const CBuilding* b = Building())
        g_cStatistic.ChangeResidenceSpace(b->Player(), -Maximum());
}

// Puts one settler on the map near the door. Returns false, with the counts unchanged, if the door
// is off the map, no free position is found or the settler can't be created; the caller then tries
// again later.
bool CResidenceBuildingRole::Release(CBuilding& b)
{
    // The door position packs x into the low and y into the high 16 bits: 0x00200010 is x 16, y
    // 32. The unsigned cast keeps a large y from turning negative in the shift.
    int x = b.m_iDoorPos & 0xFFFF, y = static_cast<int>(static_cast<uint32_t>(b.m_iDoorPos) >> 16);
    if (!g_pHomlingMgr || !g_cWorld.IsOnMap(x, y) ||
        !g_pHomlingMgr->SearchFreePositionInEcoSector(x, y, CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(x, y))))
        return false;
    const int type = m_pInfo ? m_pInfo->m_iWorkerType : 0;
    if (g_pHomlingMgr->AddHomling(x, y, b.Player(), type, 0) <= 0)
        return false;
    g_cStatistic.AddProducedHomling(b.Player(), 1);
    ++m_uReleased;
    return true;
}

void CResidenceBuildingRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    const int delay = m_pInfo ? m_pInfo->m_uProductionDelay : 0;
    if (m_uState == 2) {
        // The counter runs from 0 up to and including the delay. With a delay of 2, three updates
        // count, the fourth switches to state 3, and the release follows one step later.
        if (m_uWaitCounter <= delay) {
            ++m_uWaitCounter;
            b->RegisterForLogicUpdate(RoleWork::kPauseStep);
        } else if (m_uReleased < Maximum()) {
            m_uWaitCounter = 0;
            m_uState = 3;
            b->RegisterForLogicUpdate(1);
        }
        return;
    }
    if (m_uState != 3 || m_uReleased >= Maximum())
        return;
    // The full event is sent by the release that fills the last place. Returning without a booking
    // ends the updates, so it is not repeated.
    if (Release(*b) && m_uReleased >= Maximum()) {
        AIMain::PostAIEvent(kAIFull, b->Player(), b->m_uId, 0);
        return;
    }
    // Reached after a successful release with places left and after a failed one alike, so a
    // blocked door is retried at the normal pace.
    if (delay != 0) {
        m_uWaitCounter = 0;
        m_uState = 2;
        b->RegisterForLogicUpdate(RoleWork::kPauseStep);
    } else {
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
    }
}

void CResidenceBuildingRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Picture(*this, *b, info);
}

void CResidenceBuildingRole::FillDialog(CBuilding* b, bool refresh)
{
    CResidenceInfo& r = g_cResidenceInfo;
    RoleWork::FillCommon(r, *this, *b, kInfoKind);
    r.m_uWorkerPresent = 0;
    r.m_uConstant = 0;
    r.m_uProductivity = 255;
    r.m_iWorkerType = 0;
    r.m_iRemaining = ReturnRemainingHomlings();
    r.m_iMaximum = Maximum();
    RoleWork::SendRecord(r, refresh, false);
}

CEyeCatcherRole::CEyeCatcherRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("eye-catcher of another version");
}

CPersistence* CEyeCatcherRole::New(IJ6Chunk& c)
{
    return new CEyeCatcherRole(c);
}

IBuildingRole* CEyeCatcherRole::Create(int, int, bool)
{
    return new CEyeCatcherRole();
}

void CEyeCatcherRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
}

// Books no logic update, as this role has no work to do over time.
void CEyeCatcherRole::Init(CBuilding* b)
{
    InitCommon(b);
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
}

void CEyeCatcherRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Picture(*this, *b, info);
    // The effect is added after the building's own picture. The manager is tested again because
    // Picture returns quietly without one.
    if (m_uEffect != 0 && g_pGfxManager)
        g_pGfxManager->GetEffectGfxInfo(info, m_uEffect, 0, m_uEffectFrame);
}

void CEyeCatcherRole::FillDialog(CBuilding* b, bool refresh)
{
    CBuildingInfoEx& r = g_cBuildingInfo;
    RoleWork::FillCommon(r, *this, *b, kInfoKind);
    r.m_uWorkerPresent = 0;
    r.m_uConstant = 0;
    r.m_uProductivity = 255;
    r.m_iWorkerType = 0;
    RoleWork::SendRecord(r, refresh, false);
}

// Sets the info record that Maximum and the delay depend on; while it is null, a loaded residence
// would count as full.
void CResidenceBuildingRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
}

void CEyeCatcherRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
}
