// Chunk 131 on arbitrary bytes: a clean load or CJ6InvalidMapException
// that keeps nothing; after a clean load without a script StartScript runs
// nothing, so the saved numbers leave the fresh state as it was.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Script/CGameScriptManager.h"
#include "Script/CLua.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "main/TextMsgHandler.h"
#include "support/SilenceStdout.h"

namespace {

double Value(CLua& lua, const SSavedVar& v)
{
    const bool save = v.name.compare(0, 5, "Vars.") == 0;
    return save ? lua.GetTableNumber("Vars", v.name.c_str() + 5) : lua.GetTableNumber("_G", v.name.c_str());
}

// The texts a script showed end with its game (after the manager): the
// next input starts without them.
struct SEndTexts {
    ~SEndTexts() { CTextMsgHandler::Kill(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    SilenceStdout();
    SEndTexts endTexts;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    CGameScriptManager manager;
    try {
        manager.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
        if (!manager.MapScript().empty() || manager.ScriptState() != CGameScriptManager::kNoGame)
            __builtin_trap();
        return 0;
    }
    // Without the stored script nothing is run, the saved numbers included:
    // every name they give keeps what the fresh state holds.
    CLua& lua = *manager.Lua();
    const bool scriptless = manager.MapScript().empty();
    std::vector<double> fresh;
    if (scriptless)
        for (const SSavedVar& v : manager.SavedVars())
            fresh.push_back(Value(lua, v));
    manager.StartScript();
    if (scriptless)
        for (size_t i = 0; i < fresh.size(); ++i) {
            const double got = Value(lua, manager.SavedVars()[i]);
            if (!(got == fresh[i] || (got != got && fresh[i] != fresh[i])))
                __builtin_trap();
        }
    return 0;
}
