// A small war, saved and loaded through the game run: three towers order
// and take in soldiers, one of them is hit again and again and regains hit
// points by the game's draws, is emptied and filled again, and player 1
// captures both of player 2's towers after their garrisons fell, so that
// both land in one list. Two runs end in the same hash of every saved chunk
// (buildings 162, future events 142, effects 143, players 140 among them)
// and the random state; a game saved at one tick and loaded by a fresh
// process reaches the saving run's hash later; a load that forgets the
// towers' wishes does not.
#include <gtest/gtest.h>

#include <cstdlib>

#include "MilitaryWorld.h"
#include "Utils/ByteOrder.h"
#include "baselib/StateHash.h"
#include "logic/DeterminismSkeleton.h"
#include "main/GameRun.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MapObjectSubsystem.h"
#include "world/WorldSubsystem.h"

namespace {

constexpr uint32_t kSaveTick = 450;
constexpr uint32_t kEndTick = 800;
// The own tower is hit every 40 ticks through the whole run: the hit points
// of a stronger building than the small tower's, so that it stands.
constexpr int kHitPoints = 100;

class MilitaryDeterminismTest : public MilitaryWorld, public IDeterminismScenario {
protected:
    void SetUp() override
    {
        MilitaryWorld::SetUp();
        InstallWorldSubsystem();
        InstallMapObjectSubsystem();
        m_cType.m_iMapSize = 64;
        g_pGameType = &m_cType;
        // Loaded units are the scripted ones: no tower role to lose.
        m_cSoldiers.m_bTowerRoles = false;
        for (auto& race : m_cTable.m_aInfos)
            race[kTower].m_uHitPoints = kHitPoints;
    }
    static void Land()
    {
        Own(4, 4, 60, 60, 0);
        Own(4, 4, 30, 60, 1);
        Own(34, 4, 60, 60, 2);
    }
    void TearDown() override
    {
        g_pGameType = nullptr;
        MilitaryWorld::TearDown();
    }
    void Fresh()
    {
        CWarMap::Done();
        FreshGame();
        g_cStatistic.Init();
        CTextMsgHandler::m_vMsgs.clear();
    }
    void Start() override
    {
        Fresh();
        FlatGrassWorld();
        Land();
        Build();
        // Each tower's land reaches none of the other player's towers: an
        // unmanned tower on land its owner loses would be destroyed.
        CBuilding* own = Tower(8, 30, 1);
        CBuilding* north = Tower(44, 18, 2);
        CBuilding* south = Tower(56, 42, 2);
        ASSERT_TRUE(own && north && south);
        m_aTowers = {own->m_uId, north->m_uId, south->m_uId};
        for (int i = 0; i < 6; ++i)
            Soldier(29 + i % 3, 8 + i, 50, 1);
        for (int i = 0; i < 3; ++i)
            Soldier(32 + i, 8 + i, 52, 1);
        for (int i = 0; i < 2; ++i) {
            Soldier(29 + i, 50 + i, 18, 2);
            Soldier(29 + i, 50 + i, 42, 2);
        }
    }
    CBuilding* At(int i) const { return CBuildingMgr::GetBuilding(m_aTowers[static_cast<size_t>(i)]); }
    // The garrison falls: the door, then every soldier; the tower stands empty.
    static void Fall(CBuilding* b)
    {
        CMilitaryBuildingRole& r = Mil(b);
        if (const int door = r.m_uDoorUnit) {
            r.InhabitantFlee(door);
            g_pMapObjectMgr->Kill(door, 0);
        }
        for (int guard = 0; guard < 10 && r.m_bWorkerInside; ++guard) {
            int id = r.m_uTowerGuard;
            for (uint16_t p : r.m_vPlaces)
                id = id ? id : p;
            if (!id)
                break;
            r.InhabitantFlee(id);
            g_pMapObjectMgr->Kill(id, 0);
        }
    }
    // A free soldier of player 1 walks straight in.
    static void Capture(CBuilding* b)
    {
        CScriptedHomling* taker = nullptr;
        CScriptedHomlingMgr::ForEachUnit([&](CScriptedHomling& u) {
            if (!taker && u.OwnerPlayer() == 1 && u.m_uType >= 29 && u.m_uType <= 31 && u.m_iBuilding == 0)
                taker = &u;
        });
        if (!taker)
            return;
        taker->RemoveFromMapObjectLayer();
        CWarMap::RemoveEntity(*taker);
        taker->m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
        taker->m_iBuilding = b->m_uId;
        b->Role()->HomlingEnter(b, taker->m_uId);
    }
    void Tick(uint32_t t) override
    {
        g_pGameData->m_uLogicTick = t;
        CBuilding* own = At(0);
        if (t % 40 == 5 && own)
            own->Decrease(15);
        if (t == 150 && own) {
            CEntityEvent e(EntityEventType::kEmptyTower, 0, -1);
            own->SetEvent(e);
        }
        if (t == 260 && own)
            own->SetEvent(CEntityEvent(EntityEventType::kFillTower));
        for (int i = 1; i <= 2; ++i)
            if (CBuilding* b = At(i); b && t == 300u + 200u * static_cast<uint32_t>(i - 1)) {
                Fall(b);
                Capture(b);
            }
        g_pLogic->LogicUpdate();
        g_cESMgr.Update();
    }
    void Save(const std::string& path) override
    {
        ASSERT_EQ(CGameRun::SaveGame(path.c_str()), 1);
        std::vector<uint8_t> b(8);
        ByteOrder::PutLE32(b.data(), g_pGameData->m_uLogicTick);
        ByteOrder::PutLE32(b.data() + 4, g_pGameData->m_uRandomState);
        Determinism::WriteFile(path + ".random", b);
    }
    void Load(const std::string& path) override
    {
        Fresh();
        s_cTiling.Done();
        g_pTiling = &s_cTiling;
        CWarMap::Init();
        ASSERT_EQ(CGameRun::LoadGame(path.c_str()), 1);
        const std::vector<uint8_t> b = ReadFileBytes(path + ".random");
        ASSERT_EQ(b.size(), 8u);
        g_pGameData->m_uLogicTick = ByteOrder::GetLE32(b.data());
        g_pGameData->m_uRandomState = ByteOrder::GetLE32(b.data() + 4);
    }
    uint64_t Hash() override
    {

        CStateHash h;
        const uint64_t chunks = CGameRun::StateHash();
        h.Add32(static_cast<uint32_t>(chunks));
        h.Add32(static_cast<uint32_t>(chunks >> 32));
        h.Add32(g_pGameData->m_uRandomState);
        return h.Value();
    }
    std::array<int, 3> m_aTowers{};
};

TEST_F(MilitaryDeterminismTest, TwoRunsEndEqualWithBothCapturesInOneList)
{
    CWarningScope texts({});
    Determinism::ExpectTwoRunsEqual(*this, kEndTick);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(At(i), nullptr) << i;
        EXPECT_EQ(At(i)->Player(), 1) << i;
        EXPECT_TRUE(Mil(At(i)).m_bWorkerInside) << i;
    }
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(1, kTower, CBuildingMgr::FINISHED), 3);
    EXPECT_EQ(g_cStatistic.Value(1, StatIdx::kCaptured + kTower), 2);
    EXPECT_LT(At(0)->m_uAmount, kHitPoints) << "hit more than it regains";
}

TEST_F(MilitaryDeterminismTest, ALoadThatForgetsTheWishesGoesAnotherWay)
{
    CWarningScope texts({});
    Start();
    Determinism::Run(*this, 0, kSaveTick);
    TempDir dir;
    const std::string path = dir.File("state.sav");
    Save(path);
    const uint64_t expected = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    Load(path);
    const uint64_t loaded = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    Load(path);
    for (int i = 0; i < 3; ++i)
        if (CBuilding* b = At(i))
            Mil(b).m_uWishedMelee = Mil(b).m_uWishedRanged = 0;
    EXPECT_EQ(loaded, expected);
    EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
}

TEST_F(MilitaryDeterminismTest, ASaveContinuesInAFreshProcess)
{
    CWarningScope texts({});
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick, "MilitaryDeterminismTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone. It
// sets the scenario's map up before it loads, as the saving process did:
// the tiling a load rebuilds numbers its tiles (chunks 206, 208) after the
// history of the process, and a capture's land change on the running tiling
// numbers them otherwise than a rebuild does.
TEST_F(MilitaryDeterminismTest, ContinueASave)
{
    CWarningScope texts({});
    if (std::getenv(Determinism::kSaveVariable))
        Start();
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
}

} // namespace
