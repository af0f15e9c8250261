// Seeds for save_game_load: the save of a short game on a generated mission
// map, and damaged variants of it (cut short, a chunk header's size and
// bytes of chunk 130 changed).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "baselib/GameChunkGeneral.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameRun.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    const char* t = std::getenv("TMPDIR");
    std::string tmpl = std::string(t && *t ? t : "/tmp") + "/save_seeds.XXXXXX";
    if (!mkdtemp(tmpl.data()))
        return 1;
    if (!CHeadlessGame::UseDataFolder(tmpl))
        return 1;
    const std::string map = tmpl + "/mission.map";
    const std::string save = tmpl + "/Save/0.sav";
    mapwriter::SMissionMap m;
    m.side = 32;
    if (!mapwriter::MissionMapWriter(m).Write(map, nullptr))
        return 1;
    std::vector<uint8_t> bytes;
    {
        CHeadlessGame game(map);
        for (int t = 0; game.Ok() && t < 20; ++t)
            game.Tick();
        if (!game.Ok() || !CGameRun::SaveGame(save.c_str()))
            return 1;
        bytes = ReadAll(save);
    }
    {
        // The seed must load whole, or the target never gets past chunk 130.
        CGameChunkGeneral general;
        if (!CGameRun::LoadGeneralInfo(save.c_str(), general))
            return 1;
        CHeadlessGame loaded(save, general);
        if (!loaded.Ok())
            return 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    w.Add("save", bytes);
    for (size_t cut : {size_t{16}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 5}) {
        std::vector<uint8_t> b(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        w.Add("cut-" + std::to_string(cut), b);
    }
    for (size_t at : {size_t{20}, size_t{40}, size_t{200}, bytes.size() / 2, bytes.size() - 40}) {
        std::vector<uint8_t> b = bytes;
        b[at] ^= 0x5A;
        w.Add("flip-" + std::to_string(at), b);
    }
    return w.Finish();
}
