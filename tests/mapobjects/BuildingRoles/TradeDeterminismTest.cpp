// Two players trading through their marketplaces, saved and loaded through
// the game run: carriers bring each side's export goods into export piles,
// the trader links the marketplaces, player 1's donkey carries boards to
// player 2 in neutral-trader mode and comes back with stones. Two runs end
// in the same hash of every saved chunk (buildings 162, piles 163, sectors
// 180, trade 167, the units) and the random state; a game saved on the way
// and loaded by a fresh process reaches the saving run's hash; a load that
// loses the trade data does not.
#include <gtest/gtest.h>

#include "ScriptedWorkers.h"
#include "TradingWorld.h"
#include "baselib/StateHash.h"
#include "logic/DeterminismSkeleton.h"
#include "main/GameRun.h"
#include "mapobjects/MapObjectSubsystem.h"
#include "mapobjects/WarMap.h"
#include "world/WorldSubsystem.h"

namespace {

constexpr uint32_t kSaveTick = 700;
constexpr uint32_t kEndTick = 1500;

class TradeDeterminismTest : public TradingWorld, public IDeterminismScenario {
protected:
    void SetUp() override
    {
        TradingWorld::SetUp();
        InstallWorldSubsystem();
        InstallMapObjectSubsystem();
        m_cType.m_iMapSize = 64;
        g_pGameType = &m_cType;
        ScriptedWorkers::Install();
    }
    void TearDown() override
    {
        CWarMap::Done();
        g_pGameType = nullptr;
        TradingWorld::TearDown();
    }
    void Fresh()
    {
        FreshGame();
        CInternationalTrader::ReInit();
        m_cHomlings.m_mFirst.clear();
    }
    void Start() override
    {
        Fresh();
        FlatGrassWorld();
        Own(4, 4, 30, 60, 1);
        Own(34, 4, 60, 60, 2);
        Build();
        for (int i = 0; i < 4; ++i) {
            Idle(EconomyTypes::kHomlingCarrier, 10 + i, 44, 1);
            Idle(EconomyTypes::kHomlingCarrier, 40 + i, 44, 2);
        }
        g_cESMgr.CalculateInitialFreeBeds();
        for (int i = 0; i < 3; ++i) {
            Loose(8 + 2 * i, 34, GOOD_BOARD, 8);
            Loose(40 + 2 * i, 34, GOOD_STONE, 8);
        }
        CBuilding* a = Market(16, 20, 1);
        CBuilding* b = Market(44, 20, 2);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        m_iA = a->m_uId;
        m_iB = b->m_uId;
        Donkey(24, 40, 1);
        TradeOf(a).TradeGood(GOOD_STONE);
        TradeOf(a).TradeGood(GOOD_BOARD);
        TradeOf(a).TradeGood(GOOD_BOARD);
        TradeOf(b).TradeGood(GOOD_BOARD);
        TradeOf(b).TradeGood(GOOD_STONE);
        TradeOf(b).TradeGood(GOOD_STONE);
        TradeOf(a).TradeWith(2);
        TradeOf(b).TradeWith(1);
    }
    void Tick(uint32_t t) override
    {
        g_pGameData->m_uLogicTick = t;
        const uint32_t r = g_pGameData->Random();
        // Now and then a few more goods on either side.
        if (t % 211 == 5)
            g_cPileMgr.SearchSpaceForGoods((r & 1) ? 10 : 42, 30 + static_cast<int>((r >> 4) % 6), (r & 1) ? GOOD_BOARD : GOOD_STONE,
                                           2 + static_cast<int>((r >> 8) % 4));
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
        g_pTiling = &s_cTiling;
        CWarMap::Init();
        ASSERT_EQ(CGameRun::LoadGame(path.c_str()), 1);
        const std::vector<uint8_t> b = ReadFileBytes(path + ".random");
        ASSERT_EQ(b.size(), 8u);
        g_pGameData->m_uLogicTick = ByteOrder::GetLE32(b.data());
        g_pGameData->m_uRandomState = ByteOrder::GetLE32(b.data() + 4);
        // The transport search finds the loaded donkey again.
        CScriptedHomlingMgr::ForEachUnit([this](CScriptedHomling& u) {
            if (dynamic_cast<CDonkeyDouble*>(&u))
                m_cHomlings.m_mFirst[{u.OwnerPlayer(), CDonkeyDouble::kType}] = u.m_uId;
        });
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
    static int Held(int building, int good)
    {
        int n = 0;
        if (const CBuilding* b = CBuildingMgr::GetBuilding(building))
            for (uint16_t id : dynamic_cast<const CTradingBuildingRole&>(*b->Role()).m_vPiles)
                if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uGood == good)
                    n += p->Amount();
        return n;
    }
    int m_iA = 0;
    int m_iB = 0;
};

TEST_F(TradeDeterminismTest, TwoRunsEndEqualAndTheGoodsChangeHands)
{
    CWarningScope texts({});
    Determinism::ExpectTwoRunsEqual(*this, kEndTick);
    // Stones reached player 1 and boards player 2.
    EXPECT_GE(Held(m_iA, GOOD_STONE), 16);
    EXPECT_GE(Held(m_iB, GOOD_BOARD), 16);
}

TEST_F(TradeDeterminismTest, ALoadThatLosesTheTradeDataGoesAnotherWay)
{
    CWarningScope texts({});
    Start();
    Determinism::Run(*this, 0, kSaveTick);
    EXPECT_NE(TradeOf(CBuildingMgr::GetBuilding(m_iA)).GetTradingBuildingID(), 0);
    TempDir dir;
    const std::string path = dir.File("state.sav");
    Save(path);
    const uint64_t expected = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    Load(path);
    EXPECT_EQ(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
    Load(path);
    CInternationalTrader::ReInit();
    CInternationalTrader::InitPlayerList();
    EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
}

TEST_F(TradeDeterminismTest, ASaveContinuesInAFreshProcess)
{
    CWarningScope texts({});
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick, "TradeDeterminismTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(TradeDeterminismTest, ContinueASave)
{
    CWarningScope texts({});
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
}

} // namespace
