// The site on the ground: preparing the footprint (ground 28, stakes,
// marks, material piles), setting the finished building into the world,
// the mushroom farm's own way, and what demolition leaves behind.
#include <algorithm>
#include <vector>

#include "baselib/Trace.h"
#include "logic/EcoSector.h"
#include "logic/IDecoObjMgr.h"
#include "logic/IEffects.h"
#include "logic/IPileMgr.h"
#include "logic/Logic.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/BuildingFlagsWalk.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/ITiling.h"
#include "world/SpiralOffsets.h"
#include "world/WaterFlags.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"

namespace {

// Bits of the flags layer. Preparing the ground adds kFootprint to the site's elements;
// CrushBuilding takes kLevelMark off those its digging plan names.
constexpr uint8_t kFootprint = 0x08;
constexpr uint8_t kLevelMark = 0x10;
constexpr unsigned short kBerth = 0x1000;
constexpr int kMaxGoodsPerDrop = 8;
// The plan covers 15 elements on either side of the building's position plus the position itself:
// 15 + 1 + 15 = 31.
constexpr int kPlanSide = 31;
constexpr int kPlanHalf = 15;
constexpr int kGridSide = CBuildingMgr::kGridSide;

// Calls f(x, y, index) for every element of the rows that lies on the map.
template <class F>
void ForEach(const CBuilding& b, const SBuildingInfos& info, const std::vector<uint32_t>& rows, F f)
{
    // The walk works from offsets and may leave the map near its border. Such elements are dropped
    // here, so the callbacks can index the world layers without a test of their own.
    CBuildingFlagsWalk walk(b.X(), b.Y(), info.m_iAnchorX, info.m_iAnchorY, rows);
    int x, y;
    while (walk.NextPosition(x, y))
        if (g_cWorld.IsOnMap(x, y))
            f(x, y, g_cWorld.WorldIdx(x, y));
}

void SetRawPile(int index, int id)
{
    g_cWorld.m_pPileIds->m_pData[index] = static_cast<uint16_t>(id);
}

void SetFlag(int index, uint8_t flag)
{
    g_cWorld.m_pFlags->m_pData[index] |= flag;
}

void SetWalkCost(int index, uint8_t cost)
{
    uint8_t& w = g_cWorld.m_pWalkWear->m_pData[index];
    // Replaces just the bits under kMoveCostMask and keeps the rest of the byte. The cost itself
    // is not masked, so it must fit under that mask.
    w = static_cast<uint8_t>((w & ~kMoveCostMask) | cost);
}

// The first spiral entry of the offset, null beyond the table.
const SSpiralOffset* SpiralEntry(int dx, int dy)
{
    // A linear scan, run for each footprint element in PrepareGround. An offset the table lacks
    // yields null and so can never become a stake.
    for (const SSpiralOffset& o : CSpiralOffsets::m_sOffsets)
        if (o.dx == dx && o.dy == dy)
            return &o;
    return nullptr;
}

// Returns the id of the new pile, tied to its building, or 0 when the place is off the map or no
// pile stands behind the id.
int AddSitePile(int x, int y, int good, int building)
{
    if (!g_cWorld.IsOnMap(x, y))
        return 0;
    const int id = g_cPileMgr.AddPile(x, y, good, 0, CBuildingSiteRole::kPileRole);
    if (CPile* p = CPileMgr::PileAt(id))
        p->SetBuildingId(building);
    return CPileMgr::PileAt(id) ? id : 0;
}

} // namespace

// Runs in a fixed order: clear and mark the footprint, enter the building's id, then add the
// piles. Without infos or world layers it returns early and the state stays as it was.
void CBuildingSiteRole::PrepareGround(CBuilding& b)
{
    if (!m_pInfo || !g_cWorld.HasLayers())
        return;
    if (b.m_uType == BUILDING_MUSHROOMFARM) {
        PrepareFarmGround(b);
        return;
    }
    const SWorldServices& w = WorldServices();
    // One candidate for each of the six directions. Ring 0 means none was found, so the building's
    // own position never gets a stake.
    struct SStake {
        int ring = 0;
        int x = 0;
        int y = 0;
    } stakes[6];
    ForEach(b, *m_pInfo, m_pInfo->m_vBuildingRows, [&](int x, int y, int i) {
        if (w.CanChangeGround && w.CanChangeGround(x, y, kGround)) {
            g_cWorld.SetGround(i, kGround);
            if (w.UpdateWorldPosition)
                w.UpdateWorldPosition(i);
        }
        // Has to come before the building's id is entered below, because the building's own
        // position may be one of these rows and would be wiped again.
        SetRawPile(i, 0);
        SetFlag(i, kFootprint);
        const SSpiralOffset* o = SpiralEntry(x - b.X(), y - b.Y());
        // Keeps the outermost element of each direction: rings 1, 2 and 3 in one direction leave
        // the stake at ring 3. On equal rings the later element wins.
        if (o && o->direction < 6 && o->ring >= stakes[o->direction].ring)
            stakes[o->direction] = {o->ring, x, y};
    });
    for (const SStake& s : stakes)
        if (s.ring > 0 && g_pDecoObjMgr)
            g_pDecoObjMgr->AddDecoObj(s.x, s.y, kStake, 0, IDecoObjMgr::GROWN_STATE_1);
    // The id stays in the pile layer while the site is being prepared. SetIntoWorld takes it out
    // again once the building has its place in the object layer.
    SetRawPile(g_cWorld.WorldIdx(b.X(), b.Y()), b.m_uId);
    const int ex = b.X() + m_pInfo->m_iEnsignDX, ey = b.Y() + m_pInfo->m_iEnsignDY;
    // Each material with a cost gets its own element beside the ensign. With the ensign at (40,
    // 50), boards go to (41, 50), stones to (39, 50) and gold to (40, 51).
    if (m_uBoardCost)
        m_uBoardPileId = static_cast<uint16_t>(AddSitePile(ex + 1, ey, GOOD_BOARD, b.m_uId));
    if (m_uStoneCost)
        m_uStonePileId = static_cast<uint16_t>(AddSitePile(ex - 1, ey, GOOD_STONE, b.m_uId));
    if (m_uGoldCost)
        m_uGoldPileId = static_cast<uint16_t>(AddSitePile(ex, ey + 1, GOOD_GOLDBAR, b.m_uId));
    // Mines skip both digging states and go straight to the attempt to enter the world.
    m_uSiteState = CBuildingMgr::IsMine(b.m_uType) ? STATE_GROUND_READY : STATE_DIG;
    if (m_pInfo->m_bWaterRows) {
        ForEach(b, *m_pInfo, m_pInfo->m_vWaterRows, [](int, int, int i) {
            SetRawPile(i, 0);
            SetFlag(i, kFootprint);
        });
        ForEach(b, *m_pInfo, m_pInfo->m_vWaterRowsC, [](int, int, int i) { SetFlag(i, kFootprint); });
    }
}

// The farm keeps its ground and gets neither stakes nor piles. STATE_FARM_MARK sends LogicUpdate
// down the farm's own states instead of digging and building.
void CBuildingSiteRole::PrepareFarmGround(CBuilding& b)
{
    ForEach(b, *m_pInfo, m_pInfo->m_vBuildingRows, [](int, int, int i) {
        SetRawPile(i, 0);
        SetFlag(i, kFootprint);
    });
    SetRawPile(g_cWorld.WorldIdx(b.X(), b.Y()), b.m_uId);
    m_uSiteState = STATE_FARM_MARK;
}

// Marks first and checks afterwards. On false the state is unchanged and the marks remain;
// LogicUpdate simply calls again at a later update, which is harmless because setting the same
// cost and bits twice changes nothing.
bool CBuildingSiteRole::SetIntoWorld(CBuilding& b)
{
    if (!m_pInfo)
        return false;
    const int own = g_cWorld.WorldIdx(b.X(), b.Y());
    bool blocked = false;
    auto block = [&](int x, int y, int i) {
        SetWalkCost(i, MOVE_COST_PILE_OR_BUILDING);
        SetFlag(own, WORLD_FLAG_PILE_OR_BUILDING);
        // The result is collected rather than returned at once, so the remaining elements are
        // still marked after a first failure.
        blocked |= g_cWorld.CheckBlockable(x, y) == 0;
    };
    ForEach(b, *m_pInfo, m_pInfo->m_vBlockRows, block);
    if (m_pInfo->m_bWaterRows) {
        unsigned short* water = CWaterFlags::m_pWaterFlagsLayer;
        ForEach(b, *m_pInfo, m_pInfo->m_vWaterRows, [&](int x, int y, int i) {
            // A water row element that is not blocked is treated like land. A blocked one becomes
            // a berth and stops the building only if a map object occupies it.
            if (!(g_cWorld.Flags(i) & WORLD_FLAG_BLOCKED)) {
                block(x, y, i);
            } else {
                if (water)
                    water[i] |= kBerth;
                blocked |= g_cWorld.MapObjectId(i) != 0;
            }
            SetRawPile(i, 0);
            SetFlag(i, kFootprint);
        });
        const int vx = b.X() + m_pInfo->m_iVehicleDX, vy = b.Y() + m_pInfo->m_iVehicleDY;
        if (CBuildingMgr::IsShipyardEx(b.m_uBuildingType) && water && g_cWorld.IsOnMap(vx, vy))
            water[g_cWorld.WorldIdx(vx, vy)] |= kBerth;
    }
    const bool military = CBuildingMgr::IsMilitary(b.m_uType);
    const int dx = b.X() + m_pInfo->m_iDoorDX, dy = b.Y() + m_pInfo->m_iDoorDY;
    // A military building also needs its door element, which therefore has to pass the same check
    // as the block rows.
    if (military && g_cWorld.IsOnMap(dx, dy)) {
        SetWalkCost(g_cWorld.WorldIdx(dx, dy), MOVE_COST_PILE_OR_BUILDING);
        SetFlag(own, WORLD_FLAG_PILE_OR_BUILDING);
        blocked |= g_cWorld.CheckBlockable(dx, dy) == 0;
    }
    if (blocked)
        return false;
    if (military && g_pTiling)
        g_pTiling->SetBlockedLand(dx, dy);
    // Nothing below can fail. The building's id moves from the pile layer to the object layer, and
    // the new state ends the repeated attempts.
    m_uSiteState = STATE_BUILD;
    g_cWorld.SetMapObjectId(own, b.m_uId);
    b.SetToWorld();
    SetRawPile(own, 0);
    return true;
}

void CBuildingSiteRole::MarkFarm(CBuilding& b)
{
    if (!m_pInfo)
        return;
    const int own = g_cWorld.WorldIdx(b.X(), b.Y());
    ForEach(b, *m_pInfo, m_pInfo->m_vBlockRows, [own](int, int, int i) {
        SetWalkCost(i, MOVE_COST_PILE_OR_BUILDING);
        SetFlag(own, WORLD_FLAG_PILE_OR_BUILDING);
    });
}

void CBuildingSiteRole::WaitForFarmPlace(CBuilding& b)
{
    if (!m_pInfo)
        return;
    bool free = true;
    // Tests without marking, so it can be repeated at each update after MarkFarm has run once.
    // With no block rows the place counts as free.
    ForEach(b, *m_pInfo, m_pInfo->m_vBlockRows, [&free](int x, int y, int) { free &= g_cWorld.CheckBlockable(x, y) != 0; });
    if (!free)
        return;
    int length = 0;
    if (g_pLogic && g_pLogic->Effects())
        length = g_pLogic->Effects()->AddEffect(EFFECT_MUSHROOMFARM_BUILD, 0, b.X(), b.Y(), 0, 0, false);
    b.SetToWorld();
    // Asks for the next update when the build effect has run, within 1 to 31: no effect gives 1, a
    // length of 50 gives 31. That update then reaches FinishFarm.
    b.RegisterForLogicUpdate(std::clamp(length, 1, 31));
    m_uSiteState = STATE_FARM_DONE;
}

void CBuildingSiteRole::FinishFarm(CBuilding& b)
{
    const int own = g_cWorld.WorldIdx(b.X(), b.Y());
    g_cWorld.SetMapObjectId(own, b.m_uId);
    b.m_uFlags = (b.m_uFlags & ~CBuilding::kFlagSite) | CBuilding::kFlagReady;
    SetRawPile(own, 0);
    // Comes last because it replaces this role; no member may be used after it.
    b.Ready();
}

void CBuildingSiteRole::DeleteStakes(CBuilding& b)
{
    if (!m_pInfo)
        return;
    ForEach(b, *m_pInfo, m_pInfo->m_vBuildingRows, [](int, int, int i) {
        // Clears just the raw entries that PileId does not report as a pile, so a real pile on the
        // footprint keeps its id.
        if (g_cWorld.PileId(i) == 0)
            SetRawPile(i, 0);
    });
}

void CBuildingSiteRole::CrushBuilding()
{
    CBuilding* b = Building();
    QWSupportTracePrintF(0, "CrushBuilding for building %u ", static_cast<unsigned int>(m_uBuildingId));
    // Done before the early return, so that the sector's counters are released even when the world
    // has no layers.
    ReleaseAllNeeds();
    if (!b || !g_cWorld.HasLayers())
        return;
    const int player = b->Player();
    if (m_uSiteState == STATE_DIG && m_iDigPlanSlot >= 0 && player >= 0 && player < CBuildingMgr::kPlayers) {
        uint8_t* plan = g_cBuildingMgr.m_aDiggingPlans[player][m_iDigPlanSlot];
        for (int c = 0; c < kPlanSide; ++c)
            for (int r = 0; r < kPlanSide; ++r) {
                const int x = b->X() - kPlanHalf + c, y = b->Y() - kPlanHalf + r;
                // Cells start at byte 1 and run column by column with stride kGridSide. Column 2,
                // row 3 is plan[1 + 2 * kGridSide + 3] and stands for the element at X - 13, Y -
                // 12.
                if (plan[1 + c * kGridSide + r] != 0 && g_cWorld.IsOnMap(x, y))
                    g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)] &= static_cast<uint8_t>(~kLevelMark);
            }
        // Byte 0 lies before the cells. Clearing it together with the slot number gives up the
        // site's hold on the plan.
        plan[0] = 0;
        m_iDigPlanSlot = -1;
    }
    DeleteStakes(*b);
}

void CBuildingSiteRole::ReturnBuildingMaterial(CBuilding* b)
{
    if (!b)
        return;
    for (const SMaterial& m : s_aMaterials) {
        // A material whose pile is gone gives nothing back, nor does one of which at most one
        // piece was used, since half of it rounds down to 0.
        if (!PileOf(this->*m.pile) || this->*m.used <= 1)
            continue;
        // Half of the used goods return, in drops of at most 8: 21 used gives 10, dropped as 8 and
        // then 2.
        for (int left = (this->*m.used) / 2; left > 0; left -= kMaxGoodsPerDrop)
            g_cPileMgr.SearchSpaceForGoods(b->X(), b->Y(), m.good, std::min(left, kMaxGoodsPerDrop));
    }
}
