#pragma once
// The determinism scenarios of the headless game: a generated data folder
// for the test suite, the game started from a map there, and the game's own
// save, load (set up from the save's general information) and state hash.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "baselib/GameChunkGeneral.h"
#include "headlessgame/HeadlessGame.h"
#include "logic/DeterminismSkeleton.h"
#include "main/GameRun.h"
#include "support/TempDir.h"

class HeadlessScenarioTest : public ::testing::Test, public IDeterminismScenario {
protected:
    // The suite's data folder, made the game's; the map is written there.
    static void UseDataFolder()
    {
        s_pDir = new TempDir();
        std::string error;
        ASSERT_TRUE(CHeadlessGame::UseGeneratedDataFolder(s_pDir->Path(), &error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }
    void TearDown() override { m_pGame.reset(); }

    void StartGame(const std::string& map)
    {
        m_pGame.reset();
        m_pGame = std::make_unique<CHeadlessGame>(map);
        ASSERT_TRUE(m_pGame->Ok());
    }
    void Save(const std::string& path) override { ASSERT_TRUE(CGameRun::SaveGame(path.c_str())); }
    void Load(const std::string& path) override
    {
        m_pGame.reset();
        CGameChunkGeneral general;
        ASSERT_TRUE(CGameRun::LoadGeneralInfo(path.c_str(), general));
        m_pGame = std::make_unique<CHeadlessGame>(path, general);
        ASSERT_TRUE(m_pGame->Ok());
    }
    uint64_t Hash() override { return CGameRun::StateHash(); }
    // A file of the save folder the game writes into.
    static std::string SavePath(const char* name) { return s_pDir->Path() + "/Save/" + name + ".sav"; }

    std::unique_ptr<CHeadlessGame> m_pGame;
    static inline TempDir* s_pDir = nullptr;
};
