// Commands sent through the network engine in a headless game go through
// the lockstep queue as in the program: a computer player's command runs
// two ticks after the tick that sent it, the local player's at the tick
// after the communication tick that carries it; a save taken while they
// are on their way carries them to the tick the unbroken game runs them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "baselib/Net/INetworkEngine.h"
#include "datagen/DataFolderGenerator.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "mapobjects/RaceTypes.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/HeadlessDataFolder.h"
#include "support/TempDir.h"
#include "world/ITiling.h"

namespace {

class HeadlessCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new TempDir();
        UseGeneratedDataFolder(s_pDir->Path());
        mapwriter::SMissionMap m;
        m.side = 64;
        m.players = {{RACE_ROMAN, 16, 16, "Human"}, {RACE_VIKING, 48, 48, "Computer"}};
        s_sMap = s_pDir->File("Map/commands.map");
        std::string error;
        ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(s_sMap, &error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }

    // A finished building with a role near the player's start; 0 when none fits.
    static int PlaceBuilding(int player)
    {
        const int x = player == 1 ? 16 : 48, y = x;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx)
                g_pTiling->ChangeOwner(x + dx, y + dy, player);
        g_pTiling->Update();
        for (int type = 1; type <= 40; ++type) {
            const int id = g_cBuildingMgr.AddBuilding(x, y, player, type, false);
            const CBuilding* b = CBuildingMgr::GetBuilding(id);
            if (b && b->Role())
                return id;
        }
        return 0;
    }
    static void RunTo(CHeadlessGame& game, uint32_t tick)
    {
        while (g_pGameData->m_uLogicTick < tick)
            game.Tick();
    }
    // The logic tick at which the building's working area became the place
    // (0 when it did not by the tick given).
    static uint32_t RunUntilSet(CHeadlessGame& game, int building, int32_t place, uint32_t last)
    {
        while (g_pGameData->m_uLogicTick < last) {
            game.Tick();
            const CBuilding* b = CBuildingMgr::GetBuilding(building);
            if (b && b->m_iWorkingAreaPos == place)
                return g_pGameData->m_uLogicTick;
        }
        return 0;
    }

    static inline TempDir* s_pDir = nullptr;
    static inline std::string s_sMap;
};

struct SCase {
    const char* name;
    int player;
    bool computer;
    uint32_t sentAfter;
    uint32_t runsAt;
};

// Communication ticks are the even ones.
const SCase kCases[] = {
    {"a computer player's", 2, true, 10, 12},
    {"the local player's", 1, false, 10, 13},
    {"the local player's after an odd tick", 1, false, 11, 15},
};

TEST_F(HeadlessCommandTest, ACommandSentThroughTheEngineRunsAtItsTickAlsoAfterASave)
{
    for (const SCase& c : kCases) {
        const int32_t place = 20 | 21 << 16;
        const std::string save = s_pDir->File("Save/sent" + std::to_string(c.sentAfter) + "by" + std::to_string(c.player) + ".sav");
        int building = 0;
        uint32_t unbroken = 0;
        {
            CHeadlessGame game(s_sMap, c.computer ? std::vector<int>{c.player} : std::vector<int>{});
            ASSERT_TRUE(game.Ok()) << c.name;
            RunTo(game, c.sentAfter);
            building = PlaceBuilding(c.player);
            ASSERT_NE(building, 0) << c.name;
            ASSERT_NE(CBuildingMgr::GetBuilding(building)->m_iWorkingAreaPos, place) << c.name;
            ASSERT_NE(g_pNetworkEngine, nullptr) << c.name;
            g_pNetworkEngine->SendNetMessage(CEvn_Logic(EventType::kCmdSetWorkingArea, static_cast<uint32_t>(building),
                                                        static_cast<uint32_t>(place), static_cast<uint8_t>(c.player)));
            ASSERT_TRUE(CGameRun::SaveGame(save.c_str())) << c.name;
            unbroken = RunUntilSet(game, building, place, c.sentAfter + 20);
            EXPECT_EQ(unbroken, c.runsAt) << c.name;
        }
        std::unique_ptr<CHeadlessGame> loaded = LoadHeadlessGame(save);
        ASSERT_TRUE(loaded && loaded->Ok()) << c.name;
        EXPECT_EQ(g_pGameData->m_uLogicTick, c.sentAfter) << c.name;
        EXPECT_EQ(RunUntilSet(*loaded, building, place, c.sentAfter + 20), unbroken) << c.name;
    }
}

} // namespace
