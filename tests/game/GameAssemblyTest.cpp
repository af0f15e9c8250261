// The program's and the headless game's installations, checked in a running
// game: every empty entry is one a later issue fills or one the headless
// game leaves out on purpose, and no later-filled line names a filled entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AssemblyCheck.h"
#include "game/GameAssembly.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameRunHooks.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/TempDir.h"

namespace {

std::string Lines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += "\n  " + l;
    return all;
}

class GameAssemblyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CHeadlessGame::UseDataFolder(m_cDir.Path()));
        m_sMap = m_cDir.File("mission.map");
        mapwriter::SMissionMap m;
        m.side = 64;
        ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(m_sMap, nullptr));
    }
    // The check while a game of the installed set runs.
    std::vector<std::string> CheckInGame(const SSubsystemSet& set, void (*change)() = nullptr)
    {
        InstallGameSubsystems(set);
        if (change)
            change();
        CHeadlessGame game(m_sMap);
        EXPECT_TRUE(game.Ok());
        return CheckAssembly(set);
    }
    TempDir m_cDir;
    std::string m_sMap;
};

TEST_F(GameAssemblyTest, TheProgramLeavesEmptyOnlyWhatLaterIssuesFill)
{
    const std::vector<std::string> faults = CheckInGame(SSubsystemSet::Program());
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

TEST_F(GameAssemblyTest, TheHeadlessGameLeavesOutOnlyDrawingSoundAndMenus)
{
    const std::vector<std::string> faults = CheckInGame(CHeadlessGame::Subsystems());
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

TEST_F(GameAssemblyTest, AnInstallationTakenAwayIsNamed)
{
    const std::vector<std::string> faults =
        CheckInGame(SSubsystemSet::Program(), [] { GameRunHooks().WarMapInit = nullptr; });
    EXPECT_NE(std::string::npos, Lines(faults).find("GameRunHooks.WarMapInit is empty and no later issue fills it"))
        << Lines(faults);
}

TEST_F(GameAssemblyTest, ALaterFilledLineWhoseEntryIsFilledIsStale)
{
    const std::vector<std::string> faults =
        CheckInGame(SSubsystemSet::Program(), [] { GameRunHooks().AIExecute = [] {}; });
    EXPECT_NE(std::string::npos, Lines(faults).find("GameRunHooks.AIExecute is filled but still listed"))
        << Lines(faults);
}

} // namespace
