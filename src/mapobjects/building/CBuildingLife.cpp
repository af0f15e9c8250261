// A building's presence on the map and the ways it ends.
#include <vector>

#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/IAIMain.h"
#include "logic/IEffects.h"
#include "logic/IGameScriptManager.h"
#include "logic/ScriptEvents.h"
#include "logic/Logic.h"
#include "logic/Statistic.h"
#include "main/PlayerManager.h"
#include "main/SoundIds.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/ITiling.h"
#include "world/WaterFlags.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace {

constexpr int kTextBuildingDestroyed = 1544;
constexpr int kSmallBoxArea = 90;
constexpr int kRaceDark = 3;
// All three low bits are set, so OR-ing this into a walk byte gives class 7 whatever class was
// there before.
constexpr uint8_t kCostClassBuilding = 7;
constexpr uint8_t kCostClassFree = 2;
// Sits above the three bits the cost classes use: 7 << 3 is 56, and together with kCostClassFree
// the byte becomes 58.
constexpr uint8_t kWalkCounterFull = 7 << 3;
constexpr uint8_t kMarks = WORLD_FLAG_PILE_OR_BUILDING | WORLD_FLAG_BUILDING_MARKS;
constexpr uint8_t kBuildingGround = 0x08;
constexpr unsigned short kWaterBerth = 0x1000;
constexpr int kWaterGroundBelow = 9;

// Calls f(x, y) for every set bit of the rows that lies on the map.
template <class F>
void ForEachElement(const CBuilding& b, const SBuildingInfos& info, const std::vector<uint32_t>& rows, F f)
{
    const int w = static_cast<int>(g_cWorld.Width());
    const int h = static_cast<int>(g_cWorld.Height());
    for (size_t r = 0; r < rows.size(); ++r)
        for (int bit = 0; bit < 32; ++bit)
            if (rows[r] >> bit & 1u) {
                // Bit 31 is the leftmost column. With X 100 and anchor 5, bit 31 lands on x 95 and
                // bit 26 on x 100. Elements beyond the map edge are dropped by the test below, so
                // the callbacks can index the layers without one.
                const int x = b.X() - info.m_iAnchorX + 31 - bit;
                const int y = b.Y() - info.m_iAnchorY + static_cast<int>(r);
                if (x >= 0 && y >= 0 && x < w && y < h)
                    f(x, y, x + y * w);
            }
}

uint8_t* FlagsAt(int idx)
{
    return &g_cWorld.m_pFlags->m_pData[idx];
}

uint8_t* WalkAt(int idx)
{
    return &g_cWorld.m_pWalkWear->m_pData[idx];
}

bool PileWithGoodsAt(int idx)
{
    // Pile id 0 means no pile. An id without an entity, or a pile with amount 0, does not count
    // either, so an empty pile holds no ground.
    const int pile = g_cWorld.PileId(idx);
    const IEntity* e = pile ? CMapObjectMgr::GetEntity(pile) : nullptr;
    return e && e->m_uAmount > 0;
}

bool SmallBox(const SBuildingInfos* info)
{
    // A missing record counts as small. The limit itself is already big: a 9 by 10 box gives 90
    // and is not small, 9 by 9 gives 81 and is.
    return !info || (info->m_aBox[1] - info->m_aBox[0]) * (info->m_aBox[3] - info->m_aBox[2]) < kSmallBoxArea;
}

void AddEffect(EFFECT_TYPES type, int sound, int x, int y)
{
    if (g_pLogic && g_pLogic->Effects())
        g_pLogic->Effects()->AddEffect(type, sound, x, y, 0, 0, false);
}

} // namespace

void CBuilding::SetToWorld()
{
    const SBuildingInfos* info = Info();
    if (!info || !g_cWorld.HasLayers())
        return;
    // OR leaves the counter bits of the walk byte and the other world flags as they are.
    ForEachElement(*this, *info, info->m_vObjectRows, [](int, int, int i) {
        *WalkAt(i) |= kCostClassBuilding;
        *FlagsAt(i) |= WORLD_FLAG_PILE_OR_BUILDING;
    });
    const bool military = CBuildingMgr::IsMilitary(m_uType);
    const int player = Player();
    ForEachElement(*this, *info, info->m_vBuildingRows, [&](int x, int y, int i) {
        *FlagsAt(i) |= kBuildingGround;
        // A military building also claims its ground: the building rows become tower area and pass
        // to its player.
        if (military) {
            *FlagsAt(i) |= WORLD_FLAG_TOWER_AREA;
            if (g_pTiling)
                g_pTiling->ChangeOwner(x, y, player);
        }
    });
    if (g_pTiling) {
        ForEachElement(*this, *info, info->m_vBlockRows, [](int x, int y, int) { g_pTiling->SetBlockedLand(x, y); });
        if (info->m_bWaterRows)
            ForEachElement(*this, *info, info->m_vWaterRows,
                           [](int x, int y, int) { g_pTiling->SetBlockedWater(x, y); });
    }
    // Has to come last, because it reopens a single land element that the block rows above may
    // just have closed.
    CorrectBuildingBits();
}

void CBuilding::CorrectBuildingBits()
{
    if (!g_pTiling)
        return;
    if (m_uType == BUILDING_GUARDTOWERBIG && Race() == 1)
        g_pTiling->ClearBlockedLand(X() - 2, Y() + 1);
    else if (m_uType == BUILDING_CASTLE && Race() == 2)
        g_pTiling->ClearBlockedLand(X() - 2, Y() + 4);
}

// Clears the building rows first and then, only for a building with water rows, both water sets
// and the vehicle element. Elements under a pile that still holds goods are marked again for the
// pile.
void CBuilding::RemoveBuildingBits()
{
    const SBuildingInfos* info = Info();
    if (!info || !g_cWorld.HasLayers())
        return;
    // The walk byte is assigned as a whole, so the old counter is lost here: every element
    // restarts with a full counter and the free class.
    ForEachElement(*this, *info, info->m_vBuildingRows, [](int x, int y, int i) {
        *WalkAt(i) = kWalkCounterFull | kCostClassFree;
        *FlagsAt(i) &= static_cast<uint8_t>(~kMarks);
        // Must follow the clearing above, which would otherwise wipe the mark the pile needs.
        if (PileWithGoodsAt(i)) {
            *WalkAt(i) = static_cast<uint8_t>((*WalkAt(i) & ~kMoveCostMask) | kCostClassBuilding);
            *FlagsAt(i) |= WORLD_FLAG_PILE_OR_BUILDING;
        }
        if (g_pTiling)
            g_pTiling->ClearBlockedLand(x, y);
    });
    if (!info->m_bWaterRows)
        return;
    unsigned short* water = CWaterFlags::m_pWaterFlagsLayer;
    ForEachElement(*this, *info, info->m_vWaterRows, [&](int x, int y, int i) {
        // The water rows may also cover land. Types below 9 give back their water block and berth
        // bit; the rest are handled as land further down.
        if (g_cWorld.LandscapeType(i) < kWaterGroundBelow) {
            if (g_pTiling)
                g_pTiling->ClearBlockedWater(x, y);
            if (water)
                water[i] &= static_cast<unsigned short>(~kWaterBerth);
            *FlagsAt(i) &= static_cast<uint8_t>(~kBuildingGround);
            // Leaves only the lambda; the walk goes on with the next element.
            return;
        }
        if (g_pTiling)
            g_pTiling->ClearBlockedLand(x, y);
        // Unlike in the building rows, only the cost bits are replaced here and the counter
        // survives.
        if (PileWithGoodsAt(i)) {
            *WalkAt(i) = static_cast<uint8_t>((*WalkAt(i) & ~kMoveCostMask) | kCostClassBuilding);
            *FlagsAt(i) = static_cast<uint8_t>((*FlagsAt(i) & ~WORLD_FLAG_BUILDING_MARKS) | WORLD_FLAG_PILE_OR_BUILDING);
        } else {
            *WalkAt(i) = static_cast<uint8_t>((*WalkAt(i) & ~kMoveCostMask) | kCostClassFree);
            *FlagsAt(i) &= static_cast<uint8_t>(~kMarks);
        }
    });
    ForEachElement(*this, *info, info->m_vWaterRowsC, [](int x, int y, int i) {
        if (g_pTiling)
            g_pTiling->ClearBlockedWater(x, y);
        *FlagsAt(i) &= static_cast<uint8_t>(~kBuildingGround);
    });
    const int bx = X() + info->m_iVehicleDX;
    const int by = Y() + info->m_iVehicleDY;
    // This element does not come through ForEachElement, so it needs its own map edge test before
    // the berth bit is cleared.
    if (water && bx >= 0 && by >= 0 && bx < static_cast<int>(g_cWorld.Width()) &&
        by < static_cast<int>(g_cWorld.Height()))
        water[bx + by * static_cast<int>(g_cWorld.Width())] &= static_cast<unsigned short>(~kWaterBerth);
}

void CBuilding::Ready()
{
    const int player = Player();
    // The building moves from the site count to the finished count, so both calls belong together.
    g_cBuildingMgr.ChangeNumberOfBuildings(player, m_uType, CBuildingMgr::SITES, -1);
    g_cBuildingMgr.ChangeNumberOfBuildings(player, m_uType, CBuildingMgr::FINISHED, 1);
    g_cStatistic.AddBuilding(player, m_uType, 1);
    g_cStatistic.AddProducedBuilding(player, m_uType, 1);
    AIMain::PostAIEvent(IAIMain::AI_EVENT_BUILDING_READY, player, m_uId, 0);
    IBuildingRole* role = CBuildingMgr::CreateBuildingRole(m_uBuildingType, Race(), false);
    // Without a role the building is still counted and flagged as finished. The role is attached
    // before Init, which receives the building and sets up the shared state through InitCommon.
    if (role) {
        SetRole(role);
        role->Init(this);
    }
    m_uFlags |= kFlagFinished;
}

// The violent end: effect, warning and a recorded cause, but no material back. CrushBuilding is
// the orderly counterpart.
void CBuilding::DestroyBuilding(int cause)
{
    const int idx = X() + Y() * static_cast<int>(g_cWorld.Width());
    // The element is emptied only while it still carries this building's id, so another object
    // registered there stays.
    if (g_cWorld.HasLayers() && g_cWorld.MapObjectId(idx) == m_uId)
        g_cWorld.SetMapObjectId(idx, 0);
    RemoveBuildingBits();
    if (m_uType == BUILDING_MUSHROOMFARM)
        AddEffect(EFFECT_MUSHROOMFARM_CRASH, SOUND_AMB_ATTACKBIGBUILDING, X(), Y());
    else if (SmallBox(g_pBuildingInfoTable ? g_pBuildingInfoTable->GetBuildingInfo(Race(), m_uType) : nullptr))
        AddEffect(EFFECT_DESTROYSMALL, SOUND_AMB_ATTACKSMALLBUILDING, X(), Y());
    else
        AddEffect(EFFECT_DESTROYBIG, SOUND_AMB_ATTACKBIGBUILDING, X(), Y());
    if (m_pRole)
        m_pRole->RemoveInhabitant(this);
    if (Race() != kRaceDark)
        if (CEcoSector* s = g_cESMgr.GetEcoSector(EcoSectorId()))
            s->CleanUpBuildingNeed(m_uId);
    if (Player() == CPlayerManager::m_iLocalPlayer)
        CTextMsgHandler::AddWarningMsg(kTextBuildingDestroyed, Player(), X(), Y());
    // The cause can be read only while Kill and the role's CrushBuilding run; it is set back to 0
    // at the end. Only the low byte is kept.
    m_uDeathCause = static_cast<uint8_t>(cause);
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->Kill(m_uId, -1);
    // The members are still used after Kill, so Kill must leave this object alive until the method
    // returns.
    if (m_pRole)
        m_pRole->CrushBuilding();
    m_uDeathCause = 0;
}

void CBuilding::CrushBuilding()
{
    const int idx = X() + Y() * static_cast<int>(g_cWorld.Width());
    if (g_cWorld.HasLayers() && g_cWorld.MapObjectId(idx) == m_uId)
        g_cWorld.SetMapObjectId(idx, 0);
    if (m_pRole)
        m_pRole->RemoveInhabitant(this);
    RemoveBuildingBits();
    // Comes after the ground is cleared, so the search for space around X, Y finds the elements
    // without the building's marks.
    if (m_pRole)
        m_pRole->ReturnBuildingMaterial(this);
    AddEffect(SmallBox(Info()) ? EFFECT_CRUSHSMALL : EFFECT_CRUSHBIG, SOUND_AMB_CRUSHSMALLHOUSE, X(), Y());
    if (Race() != kRaceDark)
        if (CEcoSector* s = g_cESMgr.GetEcoSector(EcoSectorId()))
            s->CleanUpBuildingNeed(m_uId);
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->Kill(m_uId, -1);
    if (m_pRole)
        m_pRole->CrushBuilding();
}

bool CBuilding::TryCrushBuilding()
{
    // A building without a role can always be crushed; otherwise the role decides.
    return !m_pRole || m_pRole->TryCrushBuilding();
}

void CBuilding::GoodArrive(int good)
{
    // The arguments are built only when a script has asked for this event. The call goes out
    // before the role hears of the good.
    if (g_pScriptMgr && g_pScriptMgr->RequestCount(ScriptEvent::kGoodArrived) > 0) {
        const int args[3] = {m_uType, good, 1};
        g_pScriptMgr->SendGameEventCall(ScriptEvent::kGoodArrived, 3, args);
    }
    if (m_pRole)
        m_pRole->GoodArrive(good);
}
