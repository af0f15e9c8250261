/*
 * Runs production buildings whose worker is sent out on one job at a time, plus a ranch variant
 * that adds a herd counter. Init creates the piles and asks for an update; LogicUpdate then gets a
 * worker and sends a job when stock and room allow, and HomlingEnter picks the cycle up again when
 * the worker comes in. Nothing is scheduled while a job runs, so a pass that sends none has to
 * register the next update itself. Input piles stay locked while the worker is away. Store and the
 * chunk constructors mirror each other field by field.
 */
#include "mapobjects/BuildingRoles/CWorkUpBuildingRole.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/IHomlingMgr.h"
#include "logic/LogicTick.h"
#include "main/IGfxManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

// Both ids hold this value before the installers below run, because constant initialization
// precedes dynamic initialization. Each installer gets the address of its own id, so the ranch
// does not share the base's.
uint32_t CWorkUpBuildingRole::m_iClassID = 0xFFFFFFFFu;
uint32_t CAnimalRanchRole::m_iRanchClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cWorkUp("CWorkUpBuildingRole", &CWorkUpBuildingRole::New, &CWorkUpBuildingRole::m_iClassID);
CPersistentClassInstaller s_cRanch("CAnimalRanchRole", &CAnimalRanchRole::New, &CAnimalRanchRole::m_iRanchClassID);


} // namespace

// The fields are read in exactly the order Store writes them; a change to one without the other
// would shift every later read in the chunk.
CWorkUpBuildingRole::CWorkUpBuildingRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("work-up building of another version");
    m_uJobCounter = LOAD_UINT8(c);
    m_uOutputPile = LOAD_UINT16(c);
    RoleWork::LoadIds(c, m_vInputPiles, SBuildingInfosFixed::kMaxPiles);
}

CPersistence* CWorkUpBuildingRole::New(IJ6Chunk& c)
{
    return new CWorkUpBuildingRole(c);
}

IBuildingRole* CWorkUpBuildingRole::Create(int, int, bool)
{
    return new CWorkUpBuildingRole();
}

void CWorkUpBuildingRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT8(c, m_uJobCounter);
    SAVE_UINT16(c, m_uOutputPile);
    RoleWork::StoreIds(c, m_vInputPiles);
}

void CWorkUpBuildingRole::Init(CBuilding* b)
{
    InitCommon(b);
    m_uJobCounter = 0;
    m_vInputPiles.clear();
    m_uOutputPile = 0;
    if (m_pInfo)
        for (int i = 0; i < m_pInfo->m_iPileCount && i < SBuildingInfosFixed::kMaxPiles; ++i) {
            const SPileInfo& d = m_pInfo->m_aPiles[i];
            const int id = RoleWork::AddBuildingPile(*b, d, true);
            // Role kind 0 is the output and 1 an input. If a record named two outputs, only the
            // last id would be kept; a pile of another kind is created but not remembered here.
            if (d.m_uRoleKind == 0)
                m_uOutputPile = static_cast<uint16_t>(id);
            else if (d.m_uRoleKind == 1)
                m_vInputPiles.push_back(static_cast<uint16_t>(id));
        }
    m_uState = 1;
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
    b->RegisterForLogicUpdate(2);
}

void CWorkUpBuildingRole::PostLoadInit(CBuilding* b)
{
    if (!b)
        return;
    m_pInfo = b->Info();
    // The expected number of inputs comes from the record, so m_pInfo must be set first. Kind 1 is
    // the same kind that Init collects.
    RoleWork::CheckLoadedPiles(*b, m_vInputPiles, RoleWork::PileDefinitions(m_pInfo, 1));
    RoleWork::CheckLoadedPiles(*b, {m_uOutputPile}, 1);
}

int CWorkUpBuildingRole::OutputAmount() const
{
    const CPile* p = CPileMgr::PileAt(m_uOutputPile);
    return p ? p->Amount() : 0;
}

bool CWorkUpBuildingRole::Ready(const CBuilding& b) const
{
    return m_bWorkerInside && (b.m_uFlags & CBuilding::kFlagWorking);
}

bool CWorkUpBuildingRole::CommonStates(CBuilding& b)
{
    if (b.m_uFlags & CBuilding::kFlagSelected)
        FillDialog(&b, true);
    switch (m_uState) {
    case 2:
        RoleWork::Pause(*this, b, m_pInfo ? m_pInfo->m_uProductionDelay : 0);
        return true;
    case 1:
        // On success no update is registered, because the worker's arrival in HomlingEnter does
        // that. A failed request is repeated after the retry delay.
        if (OrderInhabitant(&b))
            m_uState = 3;
        else
            b.RegisterForLogicUpdate(kWorkerRetryDelay);
        return true;
    case 3:
        return false;
    default:
        return true;
    }
}

// For the charcoal maker, starting at 0, five calls return 1 and raise the counter to 5; the sixth
// returns 0 and resets it, so the pattern repeats every six jobs. Other workers get list 0 and
// leave the counter alone.
int CWorkUpBuildingRole::NextJobIndex()
{
    if (!m_pInfo || m_pInfo->m_iWorkerType != kCharcoalMaker)
        return 0;
    int index = 0;
    if (m_uJobCounter < kCharcoalRuns) {
        ++m_uJobCounter;
        index = 1;
    } else {
        m_uJobCounter = 0;
    }
    // A record with one job list has no second one to run.
    return index < static_cast<int>(m_pInfo->m_vProducts.size()) ? index : 0;
}

void CWorkUpBuildingRole::LogicUpdate(CBuilding* b)
{
    if (CommonStates(*b))
        return;
    if (Ready(*b) && OutputAmount() < kRoomBelow && HaveMaterial(b)) {
        // Asked only after all the tests have passed, since each call moves the counter and a
        // postponed job must not use up a turn.
        const int index = NextJobIndex();
        RoleWork::SendJob(*this, m_pInfo, 0, index);
        // The lock holds until HomlingEnter releases it. The returning worker also registers the
        // next update, so none is registered here.
        LockPiles(b, true);
    } else {
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
    }
}

int CWorkUpBuildingRole::HomlingEnter(CBuilding* b, int id)
{
    RoleWork::TakeWorkerIn(*this, *b, id, true);
    // With a production delay the role goes through state 2 first, counting from 0; without one
    // the next job is tried after the retry delay.
    if (m_pInfo && m_pInfo->m_uProductionDelay != 0) {
        m_uWaitCounter = 0;
        m_uState = 2;
        b->RegisterForLogicUpdate(RoleWork::kPauseStep);
    } else {
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
    }
    LockPiles(b, false);
    return 1;
}

// One empty or missing pile is enough to refuse. With no input piles at all the answer is true.
bool CWorkUpBuildingRole::HaveMaterial(CBuilding*) const
{
    for (uint16_t id : m_vInputPiles) {
        const CPile* p = CPileMgr::PileAt(id);
        if (!p || p->FreeGoods() <= 0)
            return false;
    }
    return true;
}

// The result is a pile id, not an amount: the first input pile of this good, whether or not it has
// room, or 0 if there is none.
int CWorkUpBuildingRole::GetBuildingNeed(int good) const
{
    for (uint16_t id : m_vInputPiles)
        if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uGood == good)
            return id;
    return 0;
}

// Inputs are searched first, so they win if the output pile holds the same good.
int CWorkUpBuildingRole::GetPileIdWithGood(int good) const
{
    if (const int id = GetBuildingNeed(good))
        return id;
    if (const CPile* p = CPileMgr::PileAt(m_uOutputPile); p && p->m_uGood == good)
        return m_uOutputPile;
    return 0;
}

void CWorkUpBuildingRole::LockPiles(CBuilding*, bool lock)
{
    RoleWork::LockPiles(m_vInputPiles, lock);
}

void CWorkUpBuildingRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Update(b);
    RoleWork::StandardImage(*this, *b, info);
    const std::vector<uint16_t> output{m_uOutputPile};
    RoleWork::PilePatches(info, {&output, &m_vInputPiles});
}

void CWorkUpBuildingRole::FillDialog(CBuilding* b, bool refresh)
{
    CResourceUpgradeInfo& r = RoleWork::BeginUpgradeDialog(*this, *b, kInfoKind);
    r.m_uProductivity = kNoProductivity;
    RoleWork::FillSlots(r.m_aInputs, CResourceUpgradeInfo::kInputs, m_vInputPiles, true);
    if (m_uOutputPile)
        RoleWork::FillSlots(r.m_aOutputs, 1, {m_uOutputPile}, true);
    RoleWork::SendRecord(r, refresh, false);
}

CAnimalRanchRole::CAnimalRanchRole(IJ6Chunk& c) : CWorkUpBuildingRole(c)
{
    // The base constructor has already read its own version and fields; this second number covers
    // the ranch part alone.
    if (LOAD_UINT32(c) != kRanchVersion)
        throw CJ6InvalidMapException("animal ranch of another version");
    m_uHerd = LOAD_UINT8(c);
}

CPersistence* CAnimalRanchRole::New(IJ6Chunk& c)
{
    return new CAnimalRanchRole(c);
}

IBuildingRole* CAnimalRanchRole::Create(int, int, bool)
{
    return new CAnimalRanchRole();
}

void CAnimalRanchRole::Store(IJ6Chunk& c)
{
    CWorkUpBuildingRole::Store(c);
    SAVE_UINT32(c, kRanchVersion);
    SAVE_UINT8(c, m_uHerd);
}

// The herd size selects the picture: with a first job of 40 and a herd of 3 the animation is 44.
// It has to be called after each change of m_uHerd, or the old picture stays.
void CAnimalRanchRole::ShowHerd(CBuilding& b)
{
    const int first = g_pGfxManager ? g_pGfxManager->GetBuildingFirstJob(b.Race(), b.m_uBuildingType) : 0;
    const int animation = first + m_uHerd + 1;
    m_aAnimFrames[0] = {animation, 0};
    SJobAnimState& s = m_aAnimStates[0];
    s.m_uAnimation = static_cast<uint8_t>(animation);
    s.m_uMode = 0;
    s.m_uRunning = 1;
}

void CAnimalRanchRole::Init(CBuilding* b)
{
    CWorkUpBuildingRole::Init(b);
    // Starting from one animal, an animal ranch needs five successful draws to reach the six that
    // make its first good.
    m_uHerd = 1;
    ShowHerd(*b);
    RoleWork::MarkEnsign(*b, m_pInfo);
}

void CAnimalRanchRole::LogicUpdate(CBuilding* b)
{
    if (CommonStates(*b))
        return;
    // Room for output is left to AnimalRanch, because the donkey ranch puts nothing on a pile.
    if (!Ready(*b) || !HaveMaterial(b)) {
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
        return;
    }
    if (b->m_uBuildingType == BUILDING_ANIMALRANCH)
        AnimalRanch(*b);
    else if (b->m_uBuildingType == BUILDING_DONKEYRANCH)
        DonkeyRanch(*b);
    else
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
}

void CAnimalRanchRole::AnimalRanch(CBuilding& b)
{
    CPile* out = CPileMgr::PileAt(m_uOutputPile);
    // Without an output pile there is nowhere to put the good.
    if (!out || out->Amount() >= kRoomBelow) {
        b.RegisterForLogicUpdate(kWorkerRetryDelay);
        return;
    }
    // The good is made without a worker trip: the herd drops from 6 to 5, the pile gains one and
    // the inputs stay unlocked. After that, one successful draw is enough for the next good.
    if (m_uHerd >= kAnimalsForAGood) {
        --m_uHerd;
        ShowHerd(b);
        out->IncreaseUnforeseen(1);
        b.RegisterForLogicUpdate(kWorkerRetryDelay);
        return;
    }
    RoleWork::SendJob(*this, m_pInfo);
    // The job has already gone out, so the worker's trip is made whether or not the draw adds an
    // animal.
    if (static_cast<int>(LogicTick::NextRandomState() >> 16) > kBreedAbove) {
        ++m_uHerd;
        ShowHerd(b);
    }
    LockPiles(&b, true);
}

void CAnimalRanchRole::DonkeyRanch(CBuilding& b)
{
    RoleWork::SendJob(*this, m_pInfo);
    LockPiles(&b, true);
    // A high value ends the pass here, the opposite of AnimalRanch: 16383 goes on, 16384 stops.
    if (static_cast<int>(LogicTick::NextRandomState() >> 16) > kDonkeyAbove)
        return;
    if (m_uHerd < kDonkeys) {
        ++m_uHerd;
        ShowHerd(b);
        return;
    }
    if (!m_pInfo || !g_cWorld.HasLayers())
        return;
    const int x = b.X() + m_pInfo->m_iEnsignDX, y = b.Y() + m_pInfo->m_iEnsignDY;
    if (!g_cWorld.IsOnMap(x, y))
        return;
    const int i = g_cWorld.WorldIdx(x, y);
    // The ensign tile must be unblocked and hold no object. The herd is reduced only after this
    // test, so with the tile occupied it stays at 3 and a later successful draw tries again.
    if ((g_cWorld.m_pFlags->m_pData[i] & WORLD_FLAG_BLOCKED) || g_cWorld.MapObjectId(i) != 0 || !g_pHomlingMgr)
        return;
    --m_uHerd;
    ShowHerd(b);
    g_pHomlingMgr->AddHomling(x, y, b.Player(), kDonkey, 0);
}
