// The attack warnings: the place filter, its lifetime, the fifteen
// filters in one pass, the lightning bolt warning through them, and a new
// game's empty list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logic/AttackMsgList.h"
#include "logic/LogicInstall.h"
#include "logic/MagicSpell.h"
#include "main/GameData.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"
#include "main/GameType.h"
#include "main/PlayerManager.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "main/CfgMgr.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/TextMsgHandler.h"

namespace {

// Warning 1539 classified to pass while the test runs, in the process's
// configuration store (which other tests' variables live in, so it stays).
class CAttackWarnings {
public:
    // Creates the configuration store only if none exists yet, because Classify parses into it.
    // The level mask is saved before -1 sets all its bits, so the destructor can put it back.
    CAttackWarnings()
    {
        if (!g_pCfgMgr)
            CGameStateHandler::InitConfigManager();
        Classify(1);
        m_iSavedMask = CGameSettings::m_iMsgLevelMask;
        CGameSettings::m_iMsgLevelMask = -1;
        CTextMsgHandler::m_vMsgs.clear();
    }
    // Sets the classification to 0 rather than removing it, since the store outlives this object.
    ~CAttackWarnings()
    {
        Classify(0);
        CGameSettings::m_iMsgLevelMask = m_iSavedMask;
        CTextMsgHandler::m_vMsgs.clear();
    }
    // Lists the queued messages flagged as warnings as (string id, player) pairs, in queue order;
    // other messages are left out.
    std::vector<std::pair<int, int>> Warnings() const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& m : CTextMsgHandler::m_vMsgs)
            if (m->m_bWarning)
                out.push_back({m->m_iStringId, m->m_iPlayer});
        return out;
    }
    void Clear() { CTextMsgHandler::m_vMsgs.clear(); }

private:
    static void Classify(int value)
    {
        const std::string cfg = "[WARNINGMSG_CLASSIFICATION]\r\n{\r\nGUI_WARN_ATTACK_GEN = " + std::to_string(value) + "\r\n}\r\n";
        g_pCfgMgr->ParseData(cfg.c_str(), static_cast<int>(cfg.size()));
    }
    int m_iSavedMask = 0;
};

class AttackMsgListTest : public ::testing::Test {
protected:
    // g_pGameData must be set before At runs, which writes the tick through it. Every test
    // therefore starts at tick 1000 with no active filter.
    void SetUp() override
    {
        m_pGameData = std::make_unique<CGameData>(m_cType);
        g_pGameData = m_pGameData.get();
        m_iSavedLocal = CPlayerManager::m_iLocalPlayer;
        m_iSavedMax = CTextMsgHandler::m_iMaxMsgs;
        CPlayerManager::m_iLocalPlayer = 2;
        CTextMsgHandler::m_iMaxMsgs = 100;
        g_cAttackMsgList.Clear();
        At(1000);
    }
    // The filters and the global pointer are static state, so they are reset here, before the
    // fixture's members free the game data.
    void TearDown() override
    {
        g_cAttackMsgList.Clear();
        CPlayerManager::m_iLocalPlayer = m_iSavedLocal;
        CTextMsgHandler::m_iMaxMsgs = m_iSavedMax;
        g_pGameData = nullptr;
    }
    static void At(uint32_t tick) { g_pGameData->m_uLogicTick = tick; }
    static void Attack(int x, int y) { g_cAttackMsgList.SendAttackMessage(x, y); }
    size_t Warned() const { return m_cWarnings.Warnings().size(); }

    CAttackWarnings m_cWarnings;
    CGameType m_cType;
    std::unique_ptr<CGameData> m_pGameData;
    int m_iSavedLocal = 0;
    int m_iSavedMax = 0;
};

// The second attack is suppressed up to distance 25. For (13, -12) the signs differ, so the
// distance is 13 + 12 = 25 and one warning remains; (13, -13) gives 26 and a second. (25, 25)
// agrees in sign and counts as 25, not 50.
TEST_F(AttackMsgListTest, TwentyFiveApartGiveOneWarningAndTwentySixTwo)
{
    struct SCase {
        int dx, dy;
        size_t warnings;
    };
    // Hex distance: the larger magnitude when the signs agree, else the sum.
    for (const SCase c : {SCase{25, 0, 1}, SCase{26, 0, 2}, SCase{0, -25, 1}, SCase{25, 25, 1}, SCase{13, -12, 1},
                          SCase{13, -13, 2}, SCase{-26, -26, 2}}) {
        g_cAttackMsgList.Clear();
        m_cWarnings.Clear();
        Attack(100, 100);
        Attack(100 + c.dx, 100 + c.dy);
        EXPECT_EQ(Warned(), c.warnings) << c.dx << " " << c.dy;
    }
    // The messages left here are those of the last case; the first carries the local player 2 and
    // the place of the first attack.
    EXPECT_EQ(m_cWarnings.Warnings().front(), std::make_pair(1539, 2));
    EXPECT_EQ(CTextMsgHandler::m_vMsgs.front()->m_iX, 100);
    EXPECT_EQ(CTextMsgHandler::m_vMsgs.front()->m_iY, 100);
}

// A warning at tick 1000 expires at 1000 + 600 = 1600 and still covers that tick. The suppressed
// attack at 1600 does not prolong it, or the one at 1601 would stay silent too. That one reuses
// filter 0, with expiry 1601 + 600 = 2201, so filter 1 stays unused.
TEST_F(AttackMsgListTest, AWarningStaysFreshSixHundredTicks)
{
    Attack(50, 50);
    At(1600);
    Attack(51, 50);
    EXPECT_EQ(Warned(), 1u);
    At(1601);
    Attack(51, 50);
    EXPECT_EQ(Warned(), 2u);
    EXPECT_EQ(g_cAttackMsgList.m_aFilters[0].m_iExpiry, 2201);
    EXPECT_FALSE(g_cAttackMsgList.m_aFilters[1].m_bActive);
}

// The places form a 4 x 4 grid with a spacing of 60, beyond the radius of 25, so none covers
// another and each needs its own filter. With all fifteen taken, the sixteenth attack is dropped
// without a warning.
TEST_F(AttackMsgListTest, SixteenPlacesFarApartGiveFifteenWarnings)
{
    for (int i = 0; i < 16; ++i)
        Attack(30 + 60 * (i % 4), 30 + 60 * (i / 4));
    EXPECT_EQ(Warned(), 15u);
    // The sixteenth place gets its warning once a filter has gone stale.
    At(1601);
    Attack(30 + 60 * 3, 30 + 60 * 3);
    EXPECT_EQ(Warned(), 16u);
}

// Filter 1 expires at 1300 + 600 = 1900, so at 1700 it is fresh while filter 0 is stale. The
// search must look at all filters before it takes a free one: (210, 200) lies 10 from filter 1,
// and stopping at the free filter 0 would warn again.
TEST_F(AttackMsgListTest, AFresherFilterFurtherDownSuppressesThoughAnEarlierOneIsFree)
{
    Attack(10, 10);  // filter 0, stale after 1600
    At(1300);
    Attack(200, 200);  // filter 1
    At(1700);
    m_cWarnings.Clear();
    // Filter 0 goes free on this pass, filter 1 still covers the place.
    Attack(210, 200);
    EXPECT_EQ(Warned(), 0u);
    EXPECT_FALSE(g_cAttackMsgList.m_aFilters[0].m_bActive);
    Attack(10, 10);
    EXPECT_EQ(Warned(), 1u);
    EXPECT_EQ(g_cAttackMsgList.m_aFilters[0].m_iX, 10);
}

// A refused Activate returns 0 and leaves place and expiry alone: the expiry stays 5 + 600 = 605,
// not 609. The radius is still measured from x = 7, so 32 is inside at 25 and 33 outside at 26.
TEST_F(AttackMsgListTest, FiltersTakeAPlaceOnlyWhenFree)
{
    CAttackMsgFilter f;
    EXPECT_EQ(f.Activate(5, 7, 8), 1);
    EXPECT_EQ(f.Activate(9, 1, 1), 0);
    EXPECT_EQ(f.m_iExpiry, 605);
    EXPECT_TRUE(f.IsInRadius(32, 8));
    EXPECT_FALSE(f.IsInRadius(33, 8));
    EXPECT_FALSE(f.IsInRadius(7 + 0x7FFFFFF0, 8)) << "far positions do not overflow";
}

// InstallLogic writes into process-wide hook and service tables, so copies are taken first and
// assigned back at the end; otherwise later tests would run with the logic installed.
TEST_F(AttackMsgListTest, TheLightningBoltWarnsThroughTheListAndANewGameClearsIt)
{
    const auto saved = CMagicSpell::s_pSendAttackMessage;
    const SGameRunHooks run = GameRunHooks();
    const SGameStateHooks state = GameStateHooks();
    const SMapObjectServices map = MapObjectServices();
    const SVehicleServices vehicles = VehicleServices();
    const SaveGameParticipantTable participants = SaveGameParticipants();
    InstallLogic();
    ASSERT_NE(CMagicSpell::s_pSendAttackMessage, nullptr);
    CMagicSpell::s_pSendAttackMessage(40, 40);
    // One step from (40, 40), so the list suppresses it; a hook that bypassed the filters would
    // give two warnings.
    CMagicSpell::s_pSendAttackMessage(41, 41);
    EXPECT_EQ(Warned(), 1u);
    EXPECT_TRUE(g_cAttackMsgList.m_aFilters[0].m_bActive);
    GameRunHooks().CreateLogic();
    for (const CAttackMsgFilter& f : g_cAttackMsgList.m_aFilters)
        EXPECT_FALSE(f.m_bActive);
    GameRunHooks().DeleteLogic();
    m_cWarnings.Clear();
    // This place was suppressed before the new game; it warns now because CreateLogic emptied the
    // filters.
    CMagicSpell::s_pSendAttackMessage(41, 41);
    EXPECT_EQ(Warned(), 1u);
    GameRunHooks() = run;
    GameStateHooks() = state;
    MapObjectServices() = map;
    VehicleServices() = vehicles;
    SaveGameParticipants() = participants;
    CMagicSpell::s_pSendAttackMessage = saved;
}

} // namespace
