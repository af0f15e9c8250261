/*
 * Keeps the accounts of a construction site: what it costs, what lies on its piles, what is built
 * in and how far the work is. Init takes the costs from the building record and derives the total
 * work from them; diggers then lower m_iDigWork, while builders call AddWork, which uses up
 * material as the work grows. BuildingProgress combines both kinds of work into one percentage.
 * The costs are not saved, so PostLoadInit must run after loading before needs or costs are asked
 * for.
 */
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"

#include <algorithm>

#include "Utils/ByteOrder.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/IBuildingMgr.h"
#include "logic/IAIMain.h"
#include "main/IGfxManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"

uint32_t CBuildingSiteRole::m_iClassID = 0xFFFFFFFFu;

// Member pointers let one loop serve all three materials. The order matters: AddWork takes from
// the first pile with free goods, so boards go before stones and stones before gold bars.
const CBuildingSiteRole::SMaterial CBuildingSiteRole::s_aMaterials[3] = {
    {&CBuildingSiteRole::m_uBoardPileId, &CBuildingSiteRole::m_uBoardCost, &CBuildingSiteRole::m_uBoardsUsed, GOOD_BOARD},
    {&CBuildingSiteRole::m_uStonePileId, &CBuildingSiteRole::m_uStoneCost, &CBuildingSiteRole::m_uStonesUsed, GOOD_STONE},
    {&CBuildingSiteRole::m_uGoldPileId, &CBuildingSiteRole::m_uGoldCost, &CBuildingSiteRole::m_uGoldUsed, GOOD_GOLDBAR},
};

namespace {

CPersistentClassInstaller s_cInstall("CBuildingSiteRole", &CBuildingSiteRole::New, &CBuildingSiteRole::m_iClassID);

constexpr int kBuilderJob = 48;
constexpr int kBuilderJobDirection = 2;
constexpr int kGfxScaleWork = 131070;
constexpr int kLastPlanSlot = CBuildingMgr::kDiggingPlans - 1;

} // namespace

CBuildingSiteRole::CBuildingSiteRole() = default;

// The reads must keep the exact order and widths of Store, as the fields carry no tags. The two
// range checks come last, when all fields have been read.
CBuildingSiteRole::CBuildingSiteRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("construction site of another version");
    m_iPlanHeightSum = LOAD_INT32(c);
    m_iDigPlanSlot = LOAD_INT32(c);
    m_iDiggerMax = LOAD_INT32(c);
    m_iDigWork = LOAD_INT32(c);
    m_uSiteState = LOAD_UINT8(c);
    m_uDiggers = LOAD_UINT8(c);
    m_aReserved1[0] = LOAD_UINT8(c);
    m_aReserved1[1] = LOAD_UINT8(c);
    m_uBuilders = LOAD_UINT8(c);
    m_uBuilderPlace = LOAD_UINT8(c);
    m_uBoardsUsed = LOAD_UINT8(c);
    m_uStonesUsed = LOAD_UINT8(c);
    m_uGoldUsed = LOAD_UINT8(c);
    m_iWorkDone = LOAD_INT32(c);
    m_iWorkTotal = LOAD_INT32(c);
    m_iGfxScale = LOAD_INT32(c);
    m_iBuilderFrames = LOAD_INT32(c);
    m_iShownWork = LOAD_INT32(c);
    m_uBoardPileId = LOAD_UINT16(c);
    m_uStonePileId = LOAD_UINT16(c);
    m_uGoldPileId = LOAD_UINT16(c);
    m_uReserved2 = LOAD_UINT16(c);
    m_bPriority = LOAD_UINT8(c);
    m_bUrgentDiggers = LOAD_UINT8(c);
    m_bUrgentBuilders = LOAD_UINT8(c);
    m_bUrgentBoards = LOAD_UINT8(c);
    m_bUrgentStones = LOAD_UINT8(c);
    m_uReserved3 = LOAD_UINT8(c);
    m_iMaterialStep = LOAD_INT32(c);
    uint8_t scale[4];
    c.Load(scale, sizeof scale);
    const uint32_t bits = ByteOrder::GetLE32(scale);
    static_assert(sizeof(float) == sizeof(uint32_t));
    // Copies the bits instead of converting the number, so the scale comes back exactly as saved,
    // even if it is not a valid number.
    __builtin_memcpy(&m_fProgressScale, &bits, sizeof bits);
    // The plan slot indexes the player's digging plans.
    if (m_iDigPlanSlot < -1 || m_iDigPlanSlot > kLastPlanSlot)
        throw CJ6InvalidMapException("construction site with a digging plan out of range");
    if (m_uSiteState == 1 || m_uSiteState > STATE_FARM_DONE)
        throw CJ6InvalidMapException("construction site state out of range");
}

CPersistence* CBuildingSiteRole::New(IJ6Chunk& chunk)
{
    return new CBuildingSiteRole(chunk);
}

IBuildingRole* CBuildingSiteRole::Create(int, int, bool)
{
    return new CBuildingSiteRole();
}

void CBuildingSiteRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_INT32(c, m_iPlanHeightSum);
    SAVE_INT32(c, m_iDigPlanSlot);
    SAVE_INT32(c, m_iDiggerMax);
    SAVE_INT32(c, m_iDigWork);
    SAVE_UINT8(c, m_uSiteState);
    SAVE_UINT8(c, m_uDiggers);
    SAVE_UINT8(c, m_aReserved1[0]);
    SAVE_UINT8(c, m_aReserved1[1]);
    SAVE_UINT8(c, m_uBuilders);
    SAVE_UINT8(c, m_uBuilderPlace);
    SAVE_UINT8(c, m_uBoardsUsed);
    SAVE_UINT8(c, m_uStonesUsed);
    SAVE_UINT8(c, m_uGoldUsed);
    SAVE_INT32(c, m_iWorkDone);
    SAVE_INT32(c, m_iWorkTotal);
    SAVE_INT32(c, m_iGfxScale);
    SAVE_INT32(c, m_iBuilderFrames);
    SAVE_INT32(c, m_iShownWork);
    SAVE_UINT16(c, m_uBoardPileId);
    SAVE_UINT16(c, m_uStonePileId);
    SAVE_UINT16(c, m_uGoldPileId);
    SAVE_UINT16(c, m_uReserved2);
    SAVE_UINT8(c, m_bPriority);
    SAVE_UINT8(c, m_bUrgentDiggers);
    SAVE_UINT8(c, m_bUrgentBuilders);
    SAVE_UINT8(c, m_bUrgentBoards);
    SAVE_UINT8(c, m_bUrgentStones);
    SAVE_UINT8(c, m_uReserved3);
    SAVE_INT32(c, m_iMaterialStep);
    uint32_t bits = 0;
    __builtin_memcpy(&bits, &m_fProgressScale, sizeof bits);
    SAVE_UINT32(c, bits);
}

// Id 0 stands for no pile and gives null, which callers have to check.
CPile* CBuildingSiteRole::PileOf(int id)
{
    return id ? CPileMgr::PileAt(id) : nullptr;
}

CEcoSector* CBuildingSiteRole::Sector() const
{
    const CBuilding* b = Building();
    return b ? g_cESMgr.GetEcoSector(b->EcoSectorId()) : nullptr;
}

int CBuildingSiteRole::GetEcoSectorId() const
{
    const CBuilding* b = Building();
    return b ? b->EcoSectorId() : 0;
}

void CBuildingSiteRole::Init(CBuilding* b)
{
    m_fProgressScale = 0.0f;
    m_pInfo = b->Info();
    // Negative record values are raised to 0 before narrowing; a plain cast would turn -1 into 255
    // units.
    m_uBuilderMax = m_pInfo ? static_cast<uint8_t>(std::max<int>(m_pInfo->m_iBuilderPlaceCount, 0)) : 0;
    m_uBoardCost = m_pInfo ? static_cast<uint8_t>(std::max<int>(m_pInfo->m_iBoardCost, 0)) : 0;
    m_uStoneCost = m_pInfo ? static_cast<uint8_t>(std::max<int>(m_pInfo->m_iStoneCost, 0)) : 0;
    m_uGoldCost = m_pInfo ? static_cast<uint8_t>(std::max<int>(m_pInfo->m_iGoldCost, 0)) : 0;
    m_uBoardsUsed = m_uStonesUsed = m_uGoldUsed = 0;
    m_iBuilderFrames = g_pGfxManager ? g_pGfxManager->GetHomlingJobFrameCount(static_cast<unsigned int>(b->Race()),
                                                                             kBuilderJob, kBuilderJobDirection)
                                     : 0;
    // Three boards and two stones, for example, make 5 * 200 = 1000 work.
    m_iWorkTotal = kWorkPerUnit * (m_uBoardCost + m_uStoneCost + m_uGoldCost);
    m_uInhabitantId = 0;
    m_uBuildingId = b->m_uId;
    // Chosen so that half the work times the scale comes close to 65535, the full range of one
    // construction picture: with 1000 work the scale is 131, and 500 * 131 = 65500. A site without
    // any cost gets -1, which avoids the division by zero.
    m_iGfxScale = m_iWorkTotal ? kGfxScaleWork / m_iWorkTotal : -1;
    b->m_uFlags = (b->m_uFlags & ~CBuilding::kFlagReady) | CBuilding::kFlagSite | CBuilding::kFlagWorking;
    PrepareGround(*b);
    b->RegisterForLogicUpdate(kFirstUpdate);
    AIMain::PostAIEvent(IAIMain::AI_EVENT_SITE_CREATED, b->Player(), b->m_uId, 0);
}

// Rebuilds what Store leaves out: the record, the builder maximum, the costs and the stopped mark,
// which follows from the building's working flag. The ground is not prepared again and no event is
// posted.
void CBuildingSiteRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
    m_uBuilderMax = m_pInfo ? static_cast<uint8_t>(std::max<int>(m_pInfo->m_iBuilderPlaceCount, 0)) : 0;
    m_uBoardCost = m_pInfo ? static_cast<uint8_t>(std::max<int>(m_pInfo->m_iBoardCost, 0)) : 0;
    m_uStoneCost = m_pInfo ? static_cast<uint8_t>(std::max<int>(m_pInfo->m_iStoneCost, 0)) : 0;
    m_uGoldCost = m_pInfo ? static_cast<uint8_t>(std::max<int>(m_pInfo->m_iGoldCost, 0)) : 0;
    if (m_pInfo && m_pInfo->m_bWaterRows && m_uSiteState == STATE_BUILD)
        PostLoadSetWaterFlags(b);
    m_bStopped = (b->m_uFlags & CBuilding::kFlagWorking) ? 0 : 1;
}

void CBuildingSiteRole::SetDiggingInfos(int slot, int work)
{
    if (work < 2) {
        m_iDiggerMax = 0;
        m_iDigWork = 0;
        return;
    }
    m_iDigPlanSlot = slot;
    m_iDigWork = work;
    // About one digger per 32 work, rounded, plus one, and at most kMaxDiggers: work 2 gives 1,
    // work 100 gives (116 >> 5) + 1 = 4, and from 208 on it is 8.
    m_iDiggerMax = std::min(((work + 16) >> 5) + 1, kMaxDiggers);
}

int CBuildingSiteRole::Missing(const SMaterial& m) const
{
    const int cost = this->*m.cost;
    if (cost == 0)
        return 0;
    const CPile* p = PileOf(this->*m.pile);
    // Units built in have left the pile and must still count, or they would be ordered again: cost
    // 8 with 3 on the pile and 2 used leaves 3 missing.
    return cost - (p ? p->Amount() : 0) - this->*m.used;
}

int CBuildingSiteRole::GetBuildingNeed(int good) const
{
    for (const SMaterial& m : s_aMaterials)
        if (m.good == good)
            return Missing(m);
    return 0;
}

int CBuildingSiteRole::GetPileIdWithGood(int good) const
{
    for (const SMaterial& m : s_aMaterials)
        if (m.good == good)
            return this->*m.pile;
    return 0;
}

// The caller must have counted the arriving builder already, as the place follows from the count:
// the third builder gets index 2, and m_uBuilderPlace becomes 3. The index is capped at the last
// entry of the place table.
bool CBuildingSiteRole::GetBuilderPos(SBuilderPos& pos)
{
    const CBuilding* b = Building();
    // A builder arriving after the site was switched off finds none counted.
    if (!b || !m_pInfo || m_uBuilders == 0)
        return false;
    const int i = std::min<int>(m_uBuilders - 1, SBuildingInfosFixed::kMaxBuilderPlaces - 1);
    const SBuilderPlace& place = m_pInfo->m_aBuilderPlaces[i];
    pos.m_iX = b->X() + place.m_iDX;
    pos.m_iY = b->Y() + place.m_iDY;
    pos.m_iDirection = place.m_iDirection;
    m_uBuilderPlace = static_cast<uint8_t>(i + 1);
    return true;
}

bool CBuildingSiteRole::HaveBuildingMaterial() const
{
    for (const SMaterial& m : s_aMaterials)
        if (const CPile* p = PileOf(this->*m.pile); p && p->FreeGoods() > 0)
            return true;
    return false;
}

// Takes one unit of material each time the work reaches the next multiple of kWorkPerUnit. The
// step starts at 1, so the first unit goes at 200 work and the second at 400. One call takes at
// most one unit. If no pile has free goods the work still counts, but the step stays, so the next
// call tries again.
void CBuildingSiteRole::AddWork(int n)
{
    m_iWorkDone += n;
    if (m_iWorkDone < kWorkPerUnit * m_iMaterialStep)
        return;
    for (const SMaterial& m : s_aMaterials) {
        CPile* p = PileOf(this->*m.pile);
        if (!p || p->FreeGoods() <= 0)
            continue;
        ++m_iMaterialStep;
        ++(this->*m.used);
        p->DecreaseUnforeseen(1);
        return;
    }
}

// The unit must still exist, because its type decides which count falls. Both counts stop at 0;
// the unsigned bytes would otherwise wrap to 255.
void CBuildingSiteRole::BuilderLeft(int unit)
{
    const IEntity* e = CMapObjectMgr::GetEntity(unit);
    if (!e)
        return;
    if (e->m_uType == EconomyTypes::kHomlingDigger) {
        if (m_uDiggers > 0)
            --m_uDiggers;
    } else if (e->m_uType == EconomyTypes::kHomlingBuilder && m_uBuilders != 0) {
        --m_uBuilders;
    }
}

void CBuildingSiteRole::DiggingIsReady(int player)
{
    m_uSiteState = STATE_GROUND_READY;
    // Clears the first entry of the player's plan and then forgets the slot, so a second call
    // cannot touch a plan that may be in use elsewhere by then.
    if (m_iDigPlanSlot != -1) {
        if (player >= 0 && player < CBuildingMgr::kPlayers)
            g_cBuildingMgr.m_aDiggingPlans[player][m_iDigPlanSlot][0] = 0;
        m_iDigPlanSlot = -1;
    }
    if (Building() && Sector() && m_bUrgentDiggers)
        DeactivateNeed(NEED_DIGGERS);
}

int CBuildingSiteRole::BuildingProgress()
{
    // 0 means not computed yet. The scale is fixed at the first call because m_iDigWork shrinks
    // later. With 1000 work and 200 digging it is 12: the levelled ground alone gives 100 - 1000 /
    // 12, shown as 16, and 500 work on top gives 58.
    if (m_fProgressScale == 0.0f) {
        const float total = static_cast<float>(m_iWorkTotal + m_iDigWork) / 100.0f;
        m_fProgressScale = total == 0.0f ? 1.0f : total;
    }
    const float left = static_cast<float>(m_iWorkTotal + m_iDigWork - m_iWorkDone) / m_fProgressScale;
    // Clamped before the truncation: a loaded scale may be any float, and
    // a quotient beyond an int's range (or NaN) has no int.
    const float progress = 100.0f - left;
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends up
    // as 0.
    if (!(progress > 0.0f))
        return 0;
    return progress >= 100.0f ? 100 : static_cast<int>(progress);
}

void CBuildingSiteRole::NotifyDeliverPiles(const CEntityEvent& event) const
{
    for (const SMaterial& m : s_aMaterials)
        if (CPile* p = PileOf(this->*m.pile))
            p->SetEvent(event);
}

void CBuildingSiteRole::GetSitePriority(SSitePriority& out) const
{
    out.m_iSector = GetEcoSectorId();
    // A site counts as prioritised while it claims a need (an eleventh keeps
    // its mark and claims nothing).
    out.m_bPriority = ClaimsAny();
    out.m_bDiggers = m_bUrgentDiggers != 0;
    out.m_bBuilders = m_bUrgentBuilders != 0;
    out.m_bBoards = m_bUrgentBoards != 0;
    out.m_bStones = m_bUrgentStones != 0;
    out.m_iDiggerMax = m_iDiggerMax;
    out.m_iBuilderPlaces = m_pInfo ? m_pInfo->m_iBuilderPlaceCount : 0;
}
