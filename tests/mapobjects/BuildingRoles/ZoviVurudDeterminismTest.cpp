// The Zovi Vurud in a running game, saved and loaded through the game run:
// a dark temple making shamans and gardeners with mana, two mushroom farms
// ordering farmers and planting, servants handed to the farms, gardeners
// kept in the temple, dark flames on Roman units, the land spreading and
// greened again on drawn places. Two runs end in the same hash of every
// saved chunk (buildings 162 with the dark roles, future events 142,
// effects 143, the world layers, the units) and the random state; a save
// loaded by a fresh process reaches the unbroken run's hash; a load that
// loses the temple's orders does not.
#include <gtest/gtest.h>

#include <set>

#include "ZoviVurudWorld.h"
#include "baselib/StateHash.h"
#include "logic/DeterminismSkeleton.h"
#include "logic/IFutureEvents.h"
#include "logic/Statistic.h"
#include "main/GameRun.h"
#include "main/TextMsgHandler.h"
#include "support/TraceCapture.h"
#include "mapobjects/MapObjectSubsystem.h"
#include "mapobjects/WarMap.h"
#include "world/WorldSubsystem.h"

namespace {

constexpr uint32_t kSaveTick = 900;
constexpr uint32_t kEndTick = 1400;

class ZoviVurudDeterminismTest : public ZoviVurudWorld, public IDeterminismScenario {
protected:
    void SetUp() override
    {
        ZoviVurudWorld::SetUp();
        InstallWorldSubsystem();
        InstallMapObjectSubsystem();
        m_cType.m_iMapSize = 64;
        g_pGameType = &m_cType;
    }
    void TearDown() override
    {
        CWarMap::Done();
        g_pGameType = nullptr;
        ZoviVurudWorld::TearDown();
    }
    void Fresh()
    {
        FreshGame();
        g_cStatistic.Init();
        CTextMsgHandler::m_vMsgs.clear();
        m_sLeft.clear();
    }
    void Start() override
    {
        Fresh();
        FlatGrassWorld();
        Own(4, 4, 60, 60, 1);
        Build();
        DarkArea(21, 22, 12);
        CBuilding* temple = Temple(20, 20);
        ASSERT_NE(temple, nullptr);
        Farm(34, 20);
        Farm(20, 36);
        CMagic::IncreaseMana(kDark, 400);
        TempleRole(temple)->TakeOrder(kShaman, 100);
        TempleRole(temple)->TakeOrder(kGardener, 6);
        for (int i = 0; i < 6; ++i)
            new CScriptedHomling(kServant, kDark, 10 + i, 50);
        for (int i = 0; i < 12; ++i) {
            auto* u = new CScriptedHomling(kSword, kEnemy, 12 + 2 * i, 12 + (i % 3) * 9);
            u->m_uFlags |= 2;
        }
        m_iTemple = temple->m_uId;
    }
    void Tick(uint32_t t) override
    {
        g_pGameData->m_uLogicTick = t;
        const uint32_t r = g_pGameData->Random();
        const int x = 6 + static_cast<int>(r % 52), y = 6 + static_cast<int>((r >> 6) % 52);
        if (t % 7 == 3)
            g_cDarkTribe.ChangePositionOrSurroundingToDarkLand(x, y, true);
        if (t % 53 == 11)
            g_cDarkTribe.ChangePositionToGreenLand(x, y, kEnemy);
        // Gardeners come back to the temple, servants are brought to it.
        CBuilding* temple = CBuildingMgr::GetBuilding(m_iTemple);
        if (temple && t % 41 == 17)
            for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
                if (auto* u = dynamic_cast<CScriptedHomling*>(CMapObjectMgr::GetEntity(id)))
                    if (u->m_uType == kGardener && (u->m_uFlags & ENTITY_FLAG_VISIBLE) && !(u->m_uUniqueId & UNIQUE_ID_KILLED)) {
                        temple->Role()->HomlingEnter(temple, id);
                        break;
                    }
        g_pLogic->LogicUpdate();
        g_cESMgr.Update();
        LeaveWarMapWhenKilled();
    }
    // What a real unit does when it is killed (the scripted ones do not):
    // it leaves the war map.
    void LeaveWarMapWhenKilled()
    {
        const auto remove = MapObjectServices().WarMapRemoveEntity;
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (auto* u = dynamic_cast<CScriptedHomling*>(CMapObjectMgr::GetEntity(id)))
                if ((u->m_uUniqueId & UNIQUE_ID_KILLED) && m_sLeft.insert(u->m_uUniqueId & ~UNIQUE_ID_KILLED).second && remove)
                    remove(*u);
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
        g_pTiling = &s_cTiling;
        CWarMap::Init();
        TraceCapture trace;
        const int loaded = CGameRun::LoadGame(path.c_str());
        std::string lines;
        for (const std::string& l : trace.Lines())
            lines += l + "\n";
        ASSERT_EQ(loaded, 1) << lines;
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
    static int DarkElements()
    {
        int n = 0;
        for (int i = 0; i < 64 * 64; ++i)
            n += (g_cWorld.Flags(i) & 0x04) != 0;
        return n;
    }
    int m_iTemple = 0;
    std::set<uint32_t> m_sLeft;
};

TEST_F(ZoviVurudDeterminismTest, TwoRunsEndEqual)
{
    CWarningScope texts({});
    Determinism::ExpectTwoRunsEqual(*this, kEndTick);
    // The scenario did what it is for.
    EXPECT_GE(m_cZoviHomlings.m_vTypes.size(), 10u);
    EXPECT_GT(16350 - g_pLogic->FutureEvents()->FreeRecords() + m_cZoviAI.Events(29), 0);
    EXPECT_GT(DarkElements(), 500);
}

TEST_F(ZoviVurudDeterminismTest, ALoadThatLosesTheTemplesOrdersGoesAnotherWay)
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
    if (CBuilding* t = CBuildingMgr::GetBuilding(m_iTemple))
        std::fill(std::begin(TempleRole(t)->m_aOrders), std::end(TempleRole(t)->m_aOrders), 0);
    EXPECT_EQ(loaded, expected);
    EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
}

TEST_F(ZoviVurudDeterminismTest, ASaveContinuesInAFreshProcess)
{
    CWarningScope texts({});
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick, "ZoviVurudDeterminismTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(ZoviVurudDeterminismTest, ContinueASave)
{
    CWarningScope texts({});
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
}

} // namespace
