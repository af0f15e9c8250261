#pragma once
// The game the AI fuzz targets and their seed writers share: the generated
// data folder in a folder of the process (removed at exit) and a headless
// game of a three-player map (Romans, Vikings, Zovi Vurud) with a castle,
// a tower and a temple, soldiers on the map, players 2 and 3 computers.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "headlessgame/HeadlessGame.h"
#include "mapwriter/MissionMapWriter.h"

struct SAIFuzzWorld {
    SAIFuzzWorld()
    {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/ai_fuzz.XXXXXX";
        if (!mkdtemp(tmpl.data()))
            return;
        path = tmpl;
        if (!CHeadlessGame::UseGeneratedDataFolder(path))
            return;
        mapwriter::SMissionMap m;
        m.side = 64;
        m.players = {{0, 10, 10, "One"}, {1, 40, 12, "Two"}, {3, 12, 50, "Three"}};
        m.buildings = {{40, 14, 48, 2}, {46, 14, 46, 2}, {12, 52, 50, 3}};
        m.homlings = {{38, 18, 29, 2}, {40, 18, 32, 2}, {14, 46, 29, 3}};
        const std::string map = path + "/ai_fuzz.map";
        if (!mapwriter::MissionMapWriter(m).Write(map, nullptr))
            return;
        game = std::make_unique<CHeadlessGame>(map, std::vector<int>{2, 3});
        ok = game->Ok();
    }
    ~SAIFuzzWorld()
    {
        game.reset();
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    std::string path;
    std::unique_ptr<CHeadlessGame> game;
    bool ok = false;
};

// The process's world. Its targets make it in LLVMFuzzerInitialize: the data
// folder and the game take seconds under the sanitizers, which would count
// against the first input's time limit.
inline SAIFuzzWorld& AIFuzzWorld()
{
    static SAIFuzzWorld s_world;
    return s_world;
}
