// Loading a whole saved game from arbitrary bytes, as the load menu does: the
// general information (chunk 130) with its checks, the set-up record filled
// from it, and the game run's load of every chunk the program holds (the
// world layers, the map objects, the player table) in the load order, then
// ticks of what was loaded. Every refusal must end in a failed load, never
// in a crash, an escaped exception or a leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "baselib/GameChunkGeneral.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameRun.h"
#include "main/States/StateMainMenu.h"
#include "support/FuzzInputFile.h"

namespace {

// The building data a game needs, in a folder of the process removed at exit.
struct SDataFolder {
    SDataFolder()
    {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/save_fuzz.XXXXXX";
        if (mkdtemp(tmpl.data()))
            path = tmpl;
        ok = !path.empty() && CHeadlessGame::UseDataFolder(path);
    }
    ~SDataFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    std::string path;
    bool ok = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const SDataFolder s_data;
    if (!s_data.ok)
        return 0;
    const char* input = WriteFuzzInputFile(data, size);
    if (!input)
        return 0;
    CGameChunkGeneral general;
    if (!CGameRun::LoadGeneralInfo(input, general) || !CStateMainMenu::IsLoadableGeneralInfo(general, nullptr))
        return 0;
    CHeadlessGame game(input, general);
    for (int t = 0; game.Ok() && t < 10; ++t)
        game.Tick();
    return 0;
}
