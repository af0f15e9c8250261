// Chunk 131 on arbitrary bytes: a clean load or CJ6InvalidMapException
// that keeps nothing; after a clean load StartScript restores exactly the
// parsed numbers.
#include <cstddef>
#include <cstdint>

#include "Script/CGameScriptManager.h"
#include "Script/CLua.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "support/SilenceStdout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    SilenceStdout();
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
    // Without the stored script the numbers alone are restored.
    manager.StartScript();
    CLua& lua = *manager.Lua();
    if (manager.MapScript().empty()) {
        for (const SSavedVar& v : manager.SavedVars()) {
            const bool save = v.name.compare(0, 5, "Vars.") == 0;
            const double got = save ? lua.GetTableNumber("Vars", v.name.c_str() + 5)
                                    : lua.GetTableNumber("_G", v.name.c_str());
            if (!(got == v.value || (got != got && v.value != v.value)))
                __builtin_trap();
        }
    }
    return 0;
}
