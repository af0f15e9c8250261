/*
 * Runs the offering cycle as a small state machine kept going by two entry points. LogicUpdate
 * finds a worker, then sends him out with a job and locks the offering pile; HomlingEnter unlocks
 * the pile when he comes in, books the donation and starts the pause. While a job runs no update
 * is booked here, so the worker's entry is what starts the cycle again. The id in m_uOfferingPile
 * ties the steps together, and 0 means that there is no pile.
 */
#include "mapobjects/BuildingRoles/CSmallTempleRole.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/InfoRecords.h"
#include "logic/Magic.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/CBuilding.h"

uint32_t CSmallTempleRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CSmallTempleRole", &CSmallTempleRole::New, &CSmallTempleRole::m_iClassID);

constexpr int kInputPile = 1;

} // namespace

// Reads the fields in the order in which Store writes them; a change to one needs the same change
// in the other and a new kVersion.
CSmallTempleRole::CSmallTempleRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("small temple of another version");
    m_uOfferingPile = LOAD_UINT16(c);
    for (uint8_t& b : m_aReserved)
        b = LOAD_UINT8(c);
}

CPersistence* CSmallTempleRole::New(IJ6Chunk& c)
{
    return new CSmallTempleRole(c);
}

IBuildingRole* CSmallTempleRole::Create(int, int, bool)
{
    return new CSmallTempleRole();
}

void CSmallTempleRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT16(c, m_uOfferingPile);
    for (uint8_t b : m_aReserved)
        SAVE_UINT8(c, b);
}

void CSmallTempleRole::Init(CBuilding* b)
{
    InitCommon(b);
    for (uint8_t& r : m_aReserved)
        r = 0;
    m_uState = 1;
    m_uOfferingPile = 0;
    if (m_pInfo) {
        for (int i = 0; i < m_pInfo->m_iPileCount && i < SBuildingInfosFixed::kMaxPiles; ++i) {
            const SPileInfo& d = m_pInfo->m_aPiles[i];
            const int id = RoleWork::AddBuildingPile(*b, d, true);
            // Should a record hold several input piles, the last one is kept as the offering pile.
            if (d.m_uRoleKind == kInputPile)
                m_uOfferingPile = static_cast<uint16_t>(id);
        }
    }
    OrderInhabitant(b);
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
}

void CSmallTempleRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
    // An id of 0 is a valid stored value for a temple without an input pile, so the check is left
    // out for it.
    if (m_uOfferingPile != 0)
        RoleWork::CheckLoadedPiles(*b, {m_uOfferingPile}, 1);
}

bool CSmallTempleRole::HaveMaterial(CBuilding*) const
{
    const CPile* p = CPileMgr::PileAt(m_uOfferingPile);
    return p && p->Amount() >= 1;
}

void CSmallTempleRole::LockPiles(CBuilding*, bool lock)
{
    RoleWork::LockPiles({m_uOfferingPile}, lock);
}

void CSmallTempleRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    switch (m_uState) {
    case 2:
        RoleWork::Pause(*this, *b, m_pInfo ? m_pInfo->m_uProductionDelay : 0);
        break;
    case 1:
        // Success books no update: the worker's arrival does so in HomlingEnter. Only a failed
        // order has to ask again after the retry delay.
        if (OrderInhabitant(b))
            m_uState = 3;
        else
            b->RegisterForLogicUpdate(kWorkerRetryDelay);
        break;
    case 3:
        if (m_bWorkerInside && (b->m_uFlags & CBuilding::kFlagWorking) && HaveMaterial(b)) {
            RoleWork::SendJob(*this, m_pInfo);
            // The pile stays locked until HomlingEnter releases it.
            LockPiles(b, true);
        } else {
            b->RegisterForLogicUpdate(kWorkerRetryDelay);
        }
        break;
    default:
        break;
    }
}

int CSmallTempleRole::HomlingEnter(CBuilding* b, int id)
{
    LockPiles(b, false);
    // Tested before TakeWorkerIn, so that the flag is read as it stood before this entry.
    if (m_bWorkerInside)
        CMagic::IncreaseManaByDonation(b->Player());
    RoleWork::TakeWorkerIn(*this, *b, id, true);
    // With a delay the cycle passes through state 2; without one the state is left alone and the
    // next update can send the worker out again.
    if (m_pInfo && m_pInfo->m_uProductionDelay != 0) {
        m_uWaitCounter = 0;
        m_uState = 2;
        b->RegisterForLogicUpdate(RoleWork::kPauseStep);
    } else {
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
    }
    return 1;
}

void CSmallTempleRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Update(b);
    RoleWork::StandardImage(*this, *b, info);
    const CPile* p = CPileMgr::PileAt(m_uOfferingPile);
    if (p && p->m_uPatchMode == 1)
        p->GetPatchGfx(info.m_aPatches[1]);
}

void CSmallTempleRole::FillDialog(CBuilding* b, bool refresh)
{
    CSmallTempleInfo& r = g_cSmallTempleInfo;
    RoleWork::FillCommon(r, *this, *b, kInfoKind);
    r.m_uSwitchedOn = 1;
    r.m_uWorkingArea = m_pInfo && m_pInfo->m_iWorkingRadius > 0 ? 1 : 0;
    const CPile* p = CPileMgr::PileAt(m_uOfferingPile);
    r.m_uOfferingGood = p ? static_cast<uint8_t>(p->GetGoodType()) : 0;
    r.m_uOfferingAmount = p ? static_cast<uint8_t>(p->Amount()) : 0;
    r.m_iMana = CMagic::GetCurrentManaAmount(b->Player());
    RoleWork::SendRecord(r, refresh, false);
}
