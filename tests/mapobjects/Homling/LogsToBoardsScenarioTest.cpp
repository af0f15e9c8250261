// Logs to boards in a headless game of a generated 64 x 64 map: a
// woodcutter's hut beside a stand of trees, a sawmill, a storage area
// taking boards, a castle, the two workers and four carriers. The
// woodcutter fells the whole stand, the carriers bring the logs to the mill,
// the mill saws them and the carriers store the boards, which stay in the
// storage area. Two runs end in the same hash of every saved chunk
// (buildings 162, piles 163, sectors 180, statistics 133 among them) and
// the random state; a game saved mid-way and loaded by a fresh process
// reaches the saving run's hash; a load that stops the mill does not.
#include <gtest/gtest.h>

#include <iterator>

#include "HeadlessScenarioTest.h"
#include "baselib/StateHash.h"
#include "main/GameData.h"
#include "mapobjects/BuildingRoles/CStorageBuildingRole.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/CTradePileRole.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/WorldManager.h"

namespace {

// Mid-way: the mill at work, logs on their way.
constexpr uint32_t kSaveTick = 700;
constexpr uint32_t kEndTick = 1200;
constexpr int kHutX = 20, kMillX = 30, kStoreX = 25, kRowY = 24, kStoreY = 32;
// Every tree of the stand felled.
constexpr uint32_t kStandGoneTick = 6000;
// The resource layer's kind of an element holding a tree (high four bits).
constexpr uint8_t kTreeResource = 0x70;
struct STree {
    int x, y;
};
// A stand of nine trees south of the hut, all inside the woodcutter's
// working area (spiral indices below the last of ring 8 around the hut's
// flag beside its east wall: a tree beyond it is rightly never searched).
constexpr STree kTrees[] = {{21, 29}, {27, 29}, {28, 31}, {22, 27}, {27, 27}, {29, 31}, {29, 29}, {26, 31}, {29, 27}};

class LogsToBoardsScenarioTest : public HeadlessScenarioTest {
protected:
    static void SetUpTestSuite()
    {
        UseDataFolder();
        mapwriter::SMissionMap m;
        m.side = 64;
        m.players = {{0, 24, 26, "Player"}, {1, 52, 52, ""}};
        m.shape = [](mapwriter::SEditorWorld& w) {
            // Grass where the sample world has its lake.
            w.FillHex(32, 32, 9, 16);
            w.OwnHex(28, 28, 18, 1);
            for (const STree& t : kTrees)
                w.SetDecoration(static_cast<uint32_t>(t.x), static_cast<uint32_t>(t.y), 1);
        };
        auto building = [&](int x, int y, int type) {
            mapwriter::SMapBuilding b;
            b.x = static_cast<uint16_t>(x);
            b.y = static_cast<uint16_t>(y);
            b.type = static_cast<uint8_t>(type);
            b.player = 1;
            m.buildings.push_back(b);
        };
        // The castle's beds keep the workers from striking.
        building(38, 36, BUILDING_CASTLE);
        building(kHutX, kRowY, BUILDING_WOODCUTTERHUT);
        building(kMillX, kRowY, BUILDING_SAWMILL);
        building(kStoreX, kStoreY, BUILDING_STORAGEAREA);
        m.homlings.push_back({kHutX, kRowY + 2, HOMLING_WOODCUTTER, 1});
        m.homlings.push_back({kMillX, kRowY + 2, HOMLING_SAWMILLWORKER, 1});
        for (int i = 0; i < 4; ++i)
            m.homlings.push_back({static_cast<uint16_t>(23 + i), kRowY + 4, HOMLING_CARRIER, 1});
        s_sMap = s_pDir->Path() + "/logs64.map";
        std::string error;
        ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(s_sMap, &error)) << error;
    }

    static CBuilding* At(int x, int y)
    {
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (CBuilding* b = CBuildingMgr::GetBuilding(id); b && b->X() == x && b->Y() == y)
                return b;
        return nullptr;
    }
    // Goods of that kind on the building's piles.
    static int OnPiles(const CBuilding* b, int good)
    {
        int n = 0;
        for (int id = 1; b && id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uBuildingId == b->m_uId && p->GetGoodType() == good)
                n += p->Amount();
        return n;
    }

    // Goods on their way out of the building's piles.
    static int Leaving(const CBuilding* b)
    {
        int n = 0;
        for (int id = 1; b && id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uBuildingId == b->m_uId)
                n += p->m_uAmountLeaving;
        return n;
    }

    void Start() override
    {
        StartGame(s_sMap);
        CBuilding* store = At(kStoreX, kStoreY);
        ASSERT_NE(store, nullptr);
        auto* role = dynamic_cast<CStorageBuildingRole*>(store->Role());
        ASSERT_NE(role, nullptr);
        role->SwitchGood(GOOD_BOARD, 1);
    }
    void Tick(uint32_t) override { m_pGame->Tick(); }
    uint64_t Hash() override
    {
        CStateHash h;
        const uint64_t chunks = CGameRun::StateHash();
        h.Add32(static_cast<uint32_t>(chunks));
        h.Add32(static_cast<uint32_t>(chunks >> 32));
        h.Add32(g_pGameData->m_uRandomState);
        return h.Value();
    }
    static inline std::string s_sMap;
};

TEST_F(LogsToBoardsScenarioTest, TwoRunsEndEqualWithLogsSawnAndABoardStored)
{
    Determinism::ExpectTwoRunsEqual(*this, kEndTick);
    const CBuilding* mill = At(kMillX, kRowY);
    ASSERT_NE(mill, nullptr);
    const CBuilding* store = At(kStoreX, kStoreY);
    ASSERT_NE(store, nullptr);
    EXPECT_GE(OnPiles(mill, GOOD_BOARD) + OnPiles(store, GOOD_BOARD), 2) << "the logs were not sawn";
    EXPECT_GE(OnPiles(store, GOOD_BOARD), 1) << "no board stored";
}

// The woodcutter goes on felling until the stand is gone, and the mill saws
// what reaches it. The storage area is switched off and on once its board
// pile is a stock pile, so that the pile looks at itself every 31 ticks;
// holding more than five free goods it still never asks for space, being
// in a storage area: no stored board leaves.
TEST_F(LogsToBoardsScenarioTest, TheWoodcutterFellsTheWholeStandAndTheStoredBoardsStay)
{
    Start();
    CBuilding* store = At(kStoreX, kStoreY);
    ASSERT_TRUE(store && store->Role());
    int stored = 0;
    uint32_t switchedOff = 0;
    for (uint32_t t = 1; t <= kStandGoneTick; ++t) {
        if (switchedOff == 0 && stored > 0) {
            store->Role()->Switch();
            switchedOff = t;
        } else if (switchedOff != 0 && switchedOff + 1 == t) {
            store->Role()->Switch();
        }
        m_pGame->Tick();
        const int now = OnPiles(store, GOOD_BOARD);
        ASSERT_GE(now, stored) << "a stored board left the storage area at tick " << t;
        ASSERT_EQ(Leaving(store), 0) << "a stored board was taken away at tick " << t;
        stored = now;
    }
    EXPECT_NE(switchedOff, 0u) << "no board reached the store";
    EXPECT_TRUE(store->m_uFlags & CBuilding::kFlagWorking);
    EXPECT_GT(stored, CTradePileRole::kSpaceAbove) << "the store never held enough to ask for space";
    int left = 0;
    std::string standing;
    for (const STree& t : kTrees)
        if ((g_cWorld.m_pResources->m_pData[g_cWorld.WorldIdx(t.x, t.y)] & 0xF0) == kTreeResource) {
            ++left;
            standing += " (" + std::to_string(t.x) + ", " + std::to_string(t.y) + ")";
        }
    EXPECT_EQ(left, 0) << "trees left standing:" << standing << " hut logs " << OnPiles(At(kHutX, kRowY), GOOD_LOG) << " mill logs " << OnPiles(At(kMillX, kRowY), GOOD_LOG) << " mill boards " << OnPiles(At(kMillX, kRowY), GOOD_BOARD);
    const CBuilding* mill = At(kMillX, kRowY);
    ASSERT_NE(mill, nullptr);
    EXPECT_EQ(OnPiles(mill, GOOD_BOARD) + stored, static_cast<int>(std::size(kTrees))) << "a log of the stand was not sawn";
}

TEST_F(LogsToBoardsScenarioTest, ALoadThatStopsTheMillGoesAnotherWay)
{
    Start();
    Determinism::Run(*this, 1, kSaveTick);
    const std::string path = SavePath("logs700");
    Save(path);
    const uint64_t expected = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    Load(path);
    EXPECT_EQ(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
    Load(path);
    CBuilding* mill = At(kMillX, kRowY);
    ASSERT_TRUE(mill && mill->Role());
    mill->Role()->m_uState = 0;
    EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
}

TEST_F(LogsToBoardsScenarioTest, ASaveContinuesInAFreshProcess)
{
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick, "LogsToBoardsScenarioTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(LogsToBoardsScenarioTest, ContinueASave)
{
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
}

} // namespace

