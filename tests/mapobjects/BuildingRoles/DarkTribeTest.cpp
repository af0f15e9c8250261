// Dark land and servants: marking and converting elements, rings, holes,
// the spreading step, greening with destruction, the servants' choice of
// farm and the temple as their fallback.
#include <gtest/gtest.h>

#include "ZoviVurudWorld.h"
#include "logic/IEffects.h"
#include "logic/PlayerGameData.h"
#include "main/RandomStep.h"
#include "world/HexPoints.h"

namespace {

class DarkTribeTest : public ZoviVurudWorld {
protected:
    static constexpr int kX = 40, kY = 40;
    CDarkTribe& Tribe() { return g_cDarkTribe; }
    int DarkEvents() const { return m_cZoviAI.Events(IAIMain::AI_EVENT_DARK_LAND_CHANGED); }
    static int FreeEffects() { return g_pLogic->Effects()->FreeRecords(); }
};

TEST_F(DarkTribeTest, DarkAgainSendsNoEventAndConvertsNothing)
{
    new CZoviDeco(1, kX, kY, 7);
    Tribe().ChangeElementToDarkOrGreen(kX, kY, true, 0);
    ASSERT_TRUE(IsDark(kX, kY));
    ASSERT_EQ(DarkEvents(), 1);
    EXPECT_EQ(m_cZoviAI.m_vEvents.back(), (std::array<int, 4>{29, kX, kY, 1}));
    const size_t added = m_cDeco.m_vAdded.size();
    Tribe().ChangeElementToDarkOrGreen(kX, kY, true, 0);
    EXPECT_EQ(DarkEvents(), 1);
    EXPECT_EQ(m_cDeco.m_vAdded.size(), added);
}

TEST_F(DarkTribeTest, ATreeBecomesItsCounterpartWithItsAmountOneWithoutBurns)
{
    new CZoviDeco(1, kX, kY, 7);
    Tribe().ChangeElementToDarkOrGreen(kX, kY, true, 0);
    ASSERT_EQ(m_cDeco.m_vAdded.size(), 1u);
    EXPECT_EQ(m_cDeco.m_vAdded[0].type, 23);
    EXPECT_EQ(m_cDeco.m_vAdded[0].amount, 7);
    EXPECT_EQ(m_cDeco.m_iState, IDecoObjMgr::GROWN_STATE_1);
    // Back to green it is tree 1 again.
    Tribe().ChangeElementToDarkOrGreen(kX, kY, false, 0);
    ASSERT_EQ(m_cDeco.m_vAdded.size(), 2u);
    EXPECT_EQ(m_cDeco.m_vAdded[1].type, 1);

    new CZoviDeco(5, kX + 3, kY, 2);
    const int free = FreeEffects();
    Tribe().ChangeElementToDarkOrGreen(kX + 3, kY, true, 0);
    EXPECT_EQ(m_cDeco.m_vAdded.size(), 2u);
    EXPECT_EQ(g_cWorld.RawPileId(g_cWorld.WorldIdx(kX + 3, kY)), 0);
    EXPECT_EQ(FreeEffects(), free - 1);  // the smoke
}

TEST_F(DarkTribeTest, AShadowHerbNeverChanges)
{
    auto* herb = new CZoviDeco(CDarkTribe::kShadowHerb, kX, kY, 1);
    Tribe().ChangeElementToDarkOrGreen(kX, kY, true, 0);
    Tribe().ChangeObjectToDarkOrGreen(herb->m_uId, kX, kY, false);
    EXPECT_EQ(g_cWorld.RawPileId(g_cWorld.WorldIdx(kX, kY)), herb->m_uId);
    EXPECT_EQ(herb->m_uType, CDarkTribe::kShadowHerb);
    EXPECT_EQ(m_cDeco.m_iRemoved, 0);
    EXPECT_TRUE(m_cDeco.m_vAdded.empty());
}

TEST_F(DarkTribeTest, AnEnclosedGreenElementTurnsDarkWhenANeighbourIsSpreadTo)
{
    for (const SNeighborPoint& d : g_sNeighborPoints)
        SetDark(kX + d.dx, kY + d.dy);
    const int gap = kX + g_sNeighborPoints[0].dx;
    SetDark(gap, kY, false);
    // The gap's own neighbours away from the hole are dark, so only the
    // hole can follow.
    Tribe().ChangePositionOrSurroundingToDarkLand(gap, kY, false);
    EXPECT_TRUE(IsDark(gap, kY));
    EXPECT_TRUE(IsDark(kX, kY));
    EXPECT_FALSE(IsDark(kX - 3, kY));
}

TEST_F(DarkTribeTest, SpreadingDrawsForOffsetsOneToFiveAndSkipsMountains)
{
    const uint32_t before = g_pGameData->m_uRandomState;
    Tribe().ChangePositionOrSurroundingToDarkLand(kX, kY, true);
    uint32_t state = before;
    for (int i = 0; i < 5; ++i)
        RandomStep::Next(state);
    EXPECT_EQ(g_pGameData->m_uRandomState, state);
    EXPECT_TRUE(IsDark(kX, kY));
    EXPECT_TRUE(IsDark(kX + CSpiralOffsets::m_sOffsets[6].dx, kY + CSpiralOffsets::m_sOffsets[6].dy));
    // A mountain element stays green.
    g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(kX + 10, kY)].m_uLandscapeType = 33;
    Tribe().ChangePositionOrSurroundingToDarkLand(kX + 10, kY, false);
    EXPECT_FALSE(IsDark(kX + 10, kY));
}

// A ring of footprint elements around a blocked centre closes; greening it
// with mode 1 destroys the Zovi Vurud building there, mode 0 nothing.
TEST_F(DarkTribeTest, GreenWithDestroyModeOneDestroysAZoviVurudBuildingOnAClosedRing)
{
    for (int race = 0; race < IBuildingInfoTable::kRaces; ++race) {
        SBuildingInfos& r = m_cTable.m_aInfos[race][CDarkTribe::kFarmType];
        r.m_iAnchorX = 1;
        r.m_iAnchorY = 1;
        r.m_vBuildingRows = {0xC0000000u, 0xE0000000u, 0x60000000u};
        r.m_vBlockRows = {0, 0x40000000u, 0};
    }
    for (int mode : {0, 1}) {
        CBuilding* farm = Farm(kX, kY + 10 * mode);
        ASSERT_NE(farm, nullptr);
        const int cx = farm->X(), cy = farm->Y();
        auto flags = [](int x, int y) -> uint8_t& { return g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)]; };
        flags(cx, cy) |= 0x09;
        SetDark(cx, cy);
        for (const SNeighborPoint& d : g_sNeighborPoints) {
            flags(cx + d.dx, cy + d.dy) = static_cast<uint8_t>((flags(cx + d.dx, cy + d.dy) | 0x08) & ~0x01);
            SetDark(cx + d.dx, cy + d.dy, false);
        }
        const int sx = cx + g_sNeighborPoints[0].dx, sy = cy;
        SetDark(sx, sy);
        Tribe().ChangePositionToGreenLand(sx, sy, mode);
        EXPECT_FALSE(IsDark(sx, sy));
        EXPECT_EQ(farm->IsKilled(), mode == 1) << mode;
    }
    // The gardener's player is the cause: the farm is counted for player 1.
    EXPECT_EQ(CPlayerGameData::Of(1)->m_iMushroomFarmsDestroyed, 1);
}

TEST_F(DarkTribeTest, TheRingWalkStopsAtTheMapEdge)
{
    // A footprint element at the edge with a blocked neighbour: the walk
    // would leave the map.
    uint8_t* f = g_cWorld.m_pFlags->m_pData;
    f[g_cWorld.WorldIdx(0, 10)] |= 0x40;
    f[g_cWorld.WorldIdx(1, 10)] |= 0x41;
    Tribe().ChangeElementToDarkOrGreen(0, 10, true, 0);
    EXPECT_TRUE(IsDark(0, 10));
    EXPECT_EQ(m_cDeco.m_iRemoved, 0);
}

TEST_F(DarkTribeTest, FillUnderObjectSpreadsToTheFootprintsOnly)
{
    // A wall of footprint elements at x = 50 keeps the fill west of 49.
    for (int y = 0; y < 64; ++y)
        g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(50, y)] |= 0x40;
    Tribe().FillUnderObject(55, 30, true);
    EXPECT_TRUE(IsDark(55, 30));
    EXPECT_TRUE(IsDark(63, 63));
    EXPECT_TRUE(IsDark(52, 0));
    EXPECT_FALSE(IsDark(10, 10));
    EXPECT_FALSE(IsDark(50, 30));
    EXPECT_EQ(DarkEvents(), 0);
}

// The farm choice: count k against the best b, distance m against D. New
// buildings go to the head of their list, so the farm added last is
// examined first. Farms of earlier cases are made full (5 servants).
TEST_F(DarkTribeTest, AtEqualDistanceFewerServantsWinAndOneMoreOnlyWhenOver50Closer)
{
    struct SCase {
        int firstX, firstServants;   // examined second
        int secondX, secondServants; // examined first
        bool firstWins;
    };
    // The servant stands at x 62 on the farms' ensign row.
    const SCase cases[] = {
        {58, 2, 58, 1, false},  // equal distance: fewer servants
        {58, 1, 58, 2, true},
        {58, 1, 58, 1, false},  // a tie keeps the one examined first
        {58, 5, 32, 4, false},  // five servants are too many
        {52, 2, 2, 1, false},   // 50 + 10 is not below 60
        {53, 2, 2, 1, true},    // 50 + 9 is
        {58, 3, 58, 1, false},  // two more never wins
    };
    int row = 0;
    std::vector<CBuilding*> made;
    for (const SCase& c : cases) {
        for (CBuilding* b : made)
            FarmRole(b)->m_iServants = 5;
        const int y = 4 + 8 * (row++ % 7);
        CBuilding* first = Farm(c.firstX, y);
        CBuilding* second = Farm(c.secondX, y + 1);
        ASSERT_TRUE(first && second);
        // Both ensigns on the servant's row (the record's ensign is 3 below).
        first->m_iEnsignPos = c.firstX | (y + 3) << 16;
        second->m_iEnsignPos = c.secondX | (y + 3) << 16;
        FarmRole(first)->m_iServants = c.firstServants;
        FarmRole(second)->m_iServants = c.secondServants;
        made.push_back(first);
        made.push_back(second);
        auto* s = new CScriptedHomling(kServant, kDark, 62, y + 3);
        EXPECT_EQ(Tribe().FindMushroomFarmForServant(s->m_uId), (c.firstWins ? first : second)->m_uId)
            << c.firstX << " " << c.firstServants << " / " << c.secondX << " " << c.secondServants;
    }
}

TEST_F(DarkTribeTest, ServantsGoToAFarmElseTheTempleElseTheirWaitList)
{
    auto* s = new CScriptedHomling(kServant, kDark, 30, 23);
    // No temple: the wait list, nothing sent.
    Tribe().AssociateServantWithMushroomFarm(s->m_uId);
    EXPECT_TRUE(s->m_vEvents.empty());
    CBuilding* temple = Temple(20, 20);
    Tribe().AssociateServantWithMushroomFarm(s->m_uId);
    ASSERT_EQ(s->m_vEvents.size(), 1u);
    EXPECT_EQ(s->m_vEvents[0].m_iType, EntityEventType::kGoToTemple);
    EXPECT_EQ(s->m_vEvents[0].m_iParam2, temple->m_uId);
    EXPECT_EQ(s->m_iBuilding, temple->m_uId);
    // A farm with at most 4 servants in the servant's sector takes it.
    CBuilding* farm = Farm(34, 30);
    FarmRole(farm)->m_iServants = 4;
    Tribe().AssociateServantWithMushroomFarm(s->m_uId);
    ASSERT_EQ(s->m_vEvents.size(), 2u);
    EXPECT_EQ(s->m_vEvents[1].m_iType, EntityEventType::kGoToWork);
    EXPECT_EQ(s->m_vEvents[1].m_iParam2, farm->m_uId);
    EXPECT_EQ(FarmRole(farm)->m_iServants, 5);
    // Now full: the temple again.
    auto* t = new CScriptedHomling(kServant, kDark, 31, 23);
    Tribe().AssociateServantWithMushroomFarm(t->m_uId);
    ASSERT_EQ(t->m_vEvents.size(), 1u);
    EXPECT_EQ(t->m_vEvents[0].m_iType, EntityEventType::kGoToTemple);
    // Letting go of the farm counts it off.
    farm->Detach(s->m_uId);
    EXPECT_EQ(FarmRole(farm)->m_iServants, 4);
    // Only servants are placed.
    auto* other = new CScriptedHomling(kFarmer, kDark, 32, 23);
    Tribe().AssociateServantWithMushroomFarm(other->m_uId);
    EXPECT_TRUE(other->m_vEvents.empty());
    EXPECT_EQ(Tribe().OrderHomlingToDarkTemple(temple->m_uId, false), -1);
}

} // namespace
