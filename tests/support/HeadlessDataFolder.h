#pragma once
// A generated data folder (no sounds, fonts or texts) made the headless
// game's, with the game's configuration files read from it, for the tests
// of scenarios in a headless game; and such a game loaded from a save as
// the main menu loads one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "baselib/GameChunkGeneral.h"
#include "datagen/DataFolderGenerator.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"

inline void UseGeneratedDataFolder(const std::string& path)
{
    datagen::SDataFolderOptions o;
    o.sound = o.fonts = o.texts = false;
    std::string error;
    ASSERT_TRUE(datagen::GenerateDataFolder(path, o, &error)) << error;
    ASSERT_TRUE(CHeadlessGame::UseDataFolder(path, &error)) << error;
    CGameStateHandler::LoadAllConfigFiles();
}

// Null when the save's general information cannot be read.
inline std::unique_ptr<CHeadlessGame> LoadHeadlessGame(const std::string& save)
{
    CGameChunkGeneral general;
    if (!CGameRun::LoadGeneralInfo(save.c_str(), general))
        return nullptr;
    return std::make_unique<CHeadlessGame>(save, general);
}
