// A game started as the program starts one (CGameStateHandler::StartGame),
// on the generated tutorial map, run headless through the assembly: the
// alliances and the war map are there, the fog sees, and a save it writes is
// one the load menu accepts and continues as the saving run does.
#include <gtest/gtest.h>

#include <string>

#include "Pathing/Fogging.h"
#include "baselib/GameChunkGeneral.h"
#include "datagen/DataFolderGenerator.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "main/GameType.h"
#include "main/States/StateMainMenu.h"
#include "mapobjects/WarMap.h"
#include "platform/DataFolder.h"
#include "support/TempDir.h"
#include "world/Alliances.h"

namespace {

constexpr char kTutorial[] = "Map/Tutorial/tutorial01.edm";

class StartGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        datagen::SDataFolderOptions o;
        o.texts = o.sound = o.graphics = o.fonts = false;
        ASSERT_TRUE(datagen::GenerateDataFolder(m_cDir.Path(), o));
        ASSERT_TRUE(CHeadlessGame::UseDataFolder(m_cDir.Path()));
        ASSERT_TRUE(CGameRun::InstallSaveFolder());
    }
    static void RunTo(CHeadlessGame& game, uint32_t tick)
    {
        while (g_pGameData->m_uLogicTick < tick)
            game.Tick();
    }
    static int SeenElements()
    {
        int seen = 0;
        const int w = s_cFogging.Width();
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x)
                seen += s_cFogging.IsPositionVisible(x, y) ? 1 : 0;
        return seen;
    }
    TempDir m_cDir;
};

TEST_F(StartGameTest, TheTutorialRunsWithAlliancesWarMapAndFogAndItsSaveContinues)
{
    const std::string save(CGameRun::GetFullSaveGameName("keep").c_str());
    uint64_t atEnd = 0;
    {
        // A data-folder path, as a command line gives it.
        CHeadlessGame game(GetFileNameWrite(kTutorial));
        ASSERT_TRUE(game.Ok());
        EXPECT_STREQ(kTutorial, g_pGameType->m_strMapName.c_str());
        EXPECT_EQ(1, CWarMap::m_iInitialized);
        EXPECT_EQ(1, CAlliances::m_iLocked);
        EXPECT_NE(0u, CAlliances::EnemyMaskOf(1)) << "the tutorial's second player is an enemy";
        RunTo(game, 100);
        EXPECT_GT(SeenElements(), 0);
        ASSERT_TRUE(CGameRun::SaveGame(save.c_str()));
        RunTo(game, 300);
        atEnd = CGameRun::StateHash();
    }
    // The load menu's own check takes the save; its switch is not performed.
    ASSERT_TRUE(CStateMainMenu::PreLoadGame(save.c_str()));
    CGameStateHandler::m_listQueuedStates.clear();
    CGameStateHandler::m_bWantSwitch = 0;
    CGameChunkGeneral general;
    ASSERT_TRUE(CGameRun::LoadGeneralInfo(save.c_str(), general));
    CHeadlessGame loaded(save, general);
    ASSERT_TRUE(loaded.Ok());
    EXPECT_EQ(100u, g_pGameData->m_uLogicTick);
    EXPECT_EQ(1, CWarMap::m_iInitialized);
    RunTo(loaded, 300);
    EXPECT_EQ(atEnd, CGameRun::StateHash());
}

} // namespace
