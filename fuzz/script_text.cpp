// Any bytes as the map script: NewGame, StartScript and 20 Updates end
// with a run or a script error within the instruction budget and the
// memory cap; nothing outside Script/ is opened.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Script/CGameScriptManager.h"
#include "Script/CLua.h"
#include "Script/CStdScriptFile.h"
#include "main/TextMsgHandler.h"
#include "support/SilenceStdout.h"

namespace {

void CheckPath(const char* path)
{
    if (!std::strstr(path, "Script/") || std::strstr(path, ".."))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    SilenceStdout();
    CStdScriptFile::SetOpenListener(&CheckPath);
    {
        CGameScriptManager manager;
        manager.NewGame(reinterpret_cast<const char*>(data), static_cast<int>(size));
        manager.StartScript();
        for (uint32_t tick = 1; tick <= 20; ++tick)
            manager.Update(tick);
        if (manager.Lua()->MemoryUsed() > 8192u * 1024u)
            __builtin_trap();
    }
    // The texts the script showed end with its game: the next input starts
    // without them.
    CTextMsgHandler::Kill();
    CStdScriptFile::SetOpenListener(nullptr);
    return 0;
}
