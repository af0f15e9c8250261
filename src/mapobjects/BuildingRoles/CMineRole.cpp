/*
 * Runs a mine as a state machine driven by logic updates. Init creates the piles, and InitMine
 * turns the building type into a resource kind and a food order. LogicUpdate orders a worker and,
 * once he is inside, calls Work, which spends one unit of food credit, refilled by TakeNextFood at
 * zero, and lets SearchResource try for a hit in the resource layer. After a hit the next update
 * is booked by HomlingEnter on the worker's return; after a miss Work books it itself.
 */
#include "mapobjects/BuildingRoles/CMineRole.h"

#include <algorithm>

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/IAIMain.h"
#include "logic/LogicTick.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

uint32_t CMineRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CMineRole", &CMineRole::New, &CMineRole::m_iClassID);

constexpr int kDrawnRings = 64;  // spiral entries of rings 0 to 4

// The foods stand in order of preference, since TakeNextFood pays more for the first. The resource
// value has to keep its low four bits clear, because it is compared with a map cell masked by
// 0xF0.
struct SMineKind {
    int type;
    int foods[CMineRole::kFoods];
    uint8_t resource;
};
constexpr SMineKind kMines[] = {
    {BUILDING_STONEMINE, {GOOD_BREAD, GOOD_MEAT, GOOD_FISH}, 80},
    {BUILDING_IRONMINE, {GOOD_MEAT, GOOD_BREAD, GOOD_FISH}, 32},
    {BUILDING_GOLDMINE, {GOOD_FISH, GOOD_BREAD, GOOD_MEAT}, 48},
    {BUILDING_COALMINE, {GOOD_BREAD, GOOD_MEAT, GOOD_FISH}, 16},
    {BUILDING_SULFURMINE, {GOOD_MEAT, GOOD_BREAD, GOOD_FISH}, 64},
};

// Gives the upper half of the random state, a number from 0 to 65535; the thresholds in
// TakeNextFood are fractions of that range.
int Upper(uint32_t state)
{
    return static_cast<int>(state >> 16);
}

} // namespace

// Reads the fields in exactly the order in which Store writes them, so a change to one needs the
// same change in the other and a new kVersion. The food order may hold at most kFoods ids.
CMineRole::CMineRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("mine of another version");
    m_uResourceKind = LOAD_UINT8(c);
    m_uFoodCredit = LOAD_UINT8(c);
    m_uOutputPile = LOAD_UINT16(c);
    for (uint16_t& r : m_aReserved)
        r = LOAD_UINT16(c);
    RoleWork::LoadIds(c, m_vFoodPiles, SBuildingInfosFixed::kMaxPiles);
    RoleWork::LoadIds(c, m_vFoodOrder, kFoods);
    for (uint8_t& h : m_aHistory)
        h = LOAD_UINT8(c);
}

CPersistence* CMineRole::New(IJ6Chunk& c)
{
    return new CMineRole(c);
}

IBuildingRole* CMineRole::Create(int, int, bool)
{
    return new CMineRole();
}

void CMineRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT8(c, m_uResourceKind);
    SAVE_UINT8(c, m_uFoodCredit);
    SAVE_UINT16(c, m_uOutputPile);
    for (uint16_t r : m_aReserved)
        SAVE_UINT16(c, r);
    RoleWork::StoreIds(c, m_vFoodPiles);
    RoleWork::StoreIds(c, m_vFoodOrder);
    for (uint8_t h : m_aHistory)
        SAVE_UINT8(c, h);
}

void CMineRole::Init(CBuilding* b)
{
    InitCommon(b);
    m_uWaitCounter = 0;
    m_uState = 1;
    b->RegisterForLogicUpdate(2);
    m_uOutputPile = 0;
    m_vFoodPiles.clear();
    m_vFoodOrder.clear();
    std::fill(std::begin(m_aHistory), std::end(m_aHistory), uint8_t{0});
    // Piles of role kinds other than 0 and 1 are created too, but their ids are not kept here.
    // With several definitions of kind 0 the last one becomes the output pile.
    if (m_pInfo)
        for (int i = 0; i < m_pInfo->m_iPileCount && i < SBuildingInfosFixed::kMaxPiles; ++i) {
            const SPileInfo& d = m_pInfo->m_aPiles[i];
            const int id = RoleWork::AddBuildingPile(*b, d, true);
            if (d.m_uRoleKind == 0)
                m_uOutputPile = static_cast<uint16_t>(id);
            else if (d.m_uRoleKind == 1)
                m_vFoodPiles.push_back(static_cast<uint16_t>(id));
        }
    m_uResourceKind = 0;
    // A new mine starts with credit for ten attempts, so it can work before any food has been
    // delivered.
    m_uFoodCredit = kFirstCredit;
    // Has to follow the pile loop, because InitMine looks the foods up in m_vFoodPiles.
    InitMine(b);
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
}

void CMineRole::InitMine(CBuilding* b)
{
    m_vFoodOrder.clear();
    for (const SMineKind& k : kMines)
        if (k.type == b->m_uBuildingType) {
            m_uResourceKind = k.resource;
            for (int food : k.foods) {
                int pile = 0;
                for (uint16_t id : m_vFoodPiles)
                    if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uGood == food && !pile)
                        pile = id;
                // A food without a pile is entered as 0 instead of being left out. That keeps the
                // positions, so index 0 still means the preferred food when TakeNextFood sets the
                // credit.
                m_vFoodOrder.push_back(static_cast<uint16_t>(pile));
            }
        }
}

// Checks the loaded ids against the building's definitions before the role uses them. A 0 in the
// food order is valid, as InitMine writes it for a food without a pile.
void CMineRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
    RoleWork::CheckLoadedPiles(*b, m_vFoodPiles, RoleWork::PileDefinitions(m_pInfo, 1));
    RoleWork::CheckLoadedPiles(*b, {m_uOutputPile}, 1);
    for (uint16_t id : m_vFoodOrder)
        if (id != 0 && std::find(m_vFoodPiles.begin(), m_vFoodPiles.end(), id) == m_vFoodPiles.end())
            throw CJ6InvalidMapException("mine: a food in the order that is none of its piles");
}

int CMineRole::Level(const CBuilding& b) const
{
    return AIMain::GetDifficultyLevel(b.Player());
}

int CMineRole::OutputAmount() const
{
    const CPile* p = CPileMgr::PileAt(m_uOutputPile);
    return p ? p->Amount() : 0;
}

void CMineRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    switch (m_uState) {
    case 2:
        // The pause lasts at least kMinPause, also when the building has no info record.
        RoleWork::Pause(*this, *b, std::max<int>(m_pInfo ? m_pInfo->m_uProductionDelay : 0, kMinPause));
        break;
    case 1:
        // Success books no further update: the worker's arrival in HomlingEnter does that. A
        // failed order is tried again after the retry delay.
        if (OrderInhabitant(b)) {
            m_uState = 3;
            m_uWaitCounter = 0;
        } else {
            b->RegisterForLogicUpdate(kWorkerRetryDelay);
        }
        break;
    case 3:
        // A full output pile, a missing worker or a stopped building is polled at the retry delay,
        // and no food credit is spent meanwhile.
        if (m_bWorkerInside && (b->m_uFlags & CBuilding::kFlagWorking) && OutputAmount() < kFull)
            Work(b);
        else
            b->RegisterForLogicUpdate(kWorkerRetryDelay);
        break;
    default:
        break;
    }
}

void CMineRole::Work(CBuilding* b)
{
    if (m_uFoodCredit == 0) {
        TakeNextFood(b);
        if (m_uFoodCredit == 0)
            return;  // food arriving wakes the mine
    }
    // The attempt costs its credit whether or not it finds anything.
    --m_uFoodCredit;
    if (SearchResource(b)) {
        RememberProductivity(b, true);
    } else {
        RememberProductivity(b, false);
        b->RegisterForLogicUpdate(RoleWork::kPauseStep);
    }
    m_uState = 2;
    m_uWaitCounter = 0;
}

// Makes one draw, or as many as the difficulty level if that is higher, and stops at the first
// hit. A draw that falls off the map, on another resource or on too poor a cell uses up its try.
bool CMineRole::SearchResource(CBuilding* b)
{
    const int level = Level(*b);
    const int tries = std::max(level, 1);
    const int luckCap = level <= 1 ? 3 : level == 2 ? 1 : 0;
    for (int i = 0; i < tries; ++i) {
        // The mask yields 0 to 63 and works as a range limit only while kDrawnRings is a power of
        // two.
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(Upper(LogicTick::NextRandomState()) & (kDrawnRings - 1))];
        const int x = b->X() + o.dx, y = b->Y() + o.dy;
        if (!g_cWorld.m_pResources || !g_cWorld.IsOnMap(x, y))
            continue;
        uint8_t& cell = g_cWorld.m_pResources->m_pData[g_cWorld.WorldIdx(x, y)];
        if ((cell & 0xF0) != m_uResourceKind)
            continue;
        // A cell must hold more than this random threshold, so poor cells fail more often. With a
        // cap of 3, a cell holding 2 succeeds on 0 or 1, half of the draws; with a cap of 0 any
        // remaining unit is enough.
        const int m = std::min(Upper(LogicTick::NextRandomState()) & 3, luckCap);
        const int amount = cell & 0x0F;
        if (amount <= m)
            continue;
        // The upper four bits hold the kind and the lower four the amount: 0x53 becomes 0x52. From
        // level 1 on the last unit is not taken away, so such a player's cell does not run dry.
        if (!(level > 0 && amount == 1))
            cell = static_cast<uint8_t>((cell & 0xF0) | (amount - 1));
        RoleWork::SendJob(*this, m_pInfo);
        return true;
    }
    return false;
}

void CMineRole::RememberProductivity(CBuilding*, bool success)
{
    std::copy(std::begin(m_aHistory) + 1, std::end(m_aHistory), std::begin(m_aHistory));
    m_aHistory[kHistory - 1] = success ? 100 : 0;
}

int CMineRole::GetProductivity(CBuilding*) const
{
    int sum = 0;
    for (uint8_t h : m_aHistory)
        sum += h;
    // Whole-number average over the fixed 15 entries: 7 hits give 700 / 15 = 46. Attempts not yet
    // made count as misses, because Init fills the history with zeros.
    return sum / kHistory;
}

// Eats one good from the first pile in the food order that has a free one, and turns it into
// credit. Credit stays unchanged when nothing is found and no bonus applies.
void CMineRole::TakeNextFood(CBuilding* b)
{
    int credit = 0;
    bool found = false;
    for (size_t i = 0; i < m_vFoodOrder.size() && !found; ++i) {
        CPile* p = m_vFoodOrder[i] ? CPileMgr::PileAt(m_vFoodOrder[i]) : nullptr;
        if (p && p->FreeGoods() > 0) {
            p->DecreaseUnforeseen(1);
            credit = i == 0 ? kFirstCredit : kLaterCredit;
            found = true;
        }
    }
    const int level = Level(*b);
    if (level > 1) {
        const int n = OutputAmount();
        // Without food and with fewer than two goods in stock, a computer player may get credit
        // for nothing: about 5 percent of the calls at level 2, 25 percent above it.
        if (!found && n < 2) {
            const int r = Upper(LogicTick::NextRandomState());
            if (level == 2 && r <= 3275)
                credit = 5;
            else if (level > 2 && r <= 16383)
                credit = 10;
        } else if (found) {
            // Eaten food is worth more at higher levels, above all while stock is low: at level 2
            // the preferred food with one good in stock gives 10 + 5 = 15.
            credit += n < 4 ? level + 3 : level;
        }
    }
    m_uFoodCredit = static_cast<uint8_t>(std::min(255, m_uFoodCredit + credit));
}

int CMineRole::HomlingEnter(CBuilding* b, int id)
{
    RoleWork::TakeWorkerIn(*this, *b, id, true);
    m_uState = 2;
    m_uWaitCounter = 0;
    b->RegisterForLogicUpdate(RoleWork::kPauseStep);
    return 1;
}

// Wakes a mine that Work left without a booked update for lack of food. The good's type does not
// matter, as TakeNextFood looks through the piles itself.
void CMineRole::GoodArrive(int)
{
    CBuilding* b = Building();
    if (b && !(b->m_uFlags & ENTITY_FLAG_BOOKED))
        b->RegisterForLogicUpdate(kGoodArriveDelay);
}

int CMineRole::GetPileIdWithGood(int good) const
{
    for (uint16_t id : m_vFoodPiles)
        if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uGood == good)
            return id;
    if (const CPile* p = CPileMgr::PileAt(m_uOutputPile); p && p->m_uGood == good)
        return m_uOutputPile;
    return 0;
}

void CMineRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Update(b);
    RoleWork::StandardImage(*this, *b, info);
    const std::vector<uint16_t> output{m_uOutputPile};
    RoleWork::PilePatches(info, {&output, &m_vFoodPiles});
}

void CMineRole::FillDialog(CBuilding* b, bool refresh)
{
    CResourceUpgradeInfo& r = RoleWork::BeginUpgradeDialog(*this, *b, kInfoKind);
    r.m_uProductivity = static_cast<uint8_t>(GetProductivity(b));
    RoleWork::FillSlots(r.m_aInputs, CResourceUpgradeInfo::kInputs, m_vFoodPiles, false);
    RoleWork::FillSlots(r.m_aOutputs, CResourceUpgradeInfo::kOutputs, {m_uOutputPile}, false);
    RoleWork::SendRecord(r, refresh, false);
}
