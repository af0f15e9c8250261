// The job-file readers on arbitrary bytes: the first four bytes say where
// jobInfo.bin ends and jobSoundList.bin begins. Whatever the bytes, the
// default lists stay, every list lies in the table and is freed once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ConfigManager.h"
#include "defines/DefineRegistry.h"
#include "main/CfgMgr.h"
#include "jobwriter/JobListGfx.h"
#include "mapobjects/EntityToDoListMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CConfigManager* s_pStore = [] {
        auto* store = new CConfigManager();
        RegisterDefineArrays(*store);
        return store;
    }();
    static jobwriter::CJobListGfx s_cGfx([](unsigned int, unsigned int type) { return static_cast<int>(type); },
                                         [](unsigned int, unsigned int job, unsigned int direction) {
                                             return static_cast<int>((job + direction) & 0xFF);
                                         });
    g_pCfgMgr = s_pStore;
    g_pGfxManager = &s_cGfx;
    if (size < 4)
        return 0;
    const size_t split = 4 + ByteOrder::GetLE32(data) % (size - 3);
    const std::vector<uint8_t> info(data + 4, data + split);
    const std::vector<uint8_t> sounds(data + split, data + size);
    {
        CEntityToDoListMgr mgr(&info, &sounds);
        for (int t = 1; t <= CEntityToDoListMgr::kDefaultTypes; ++t) {
            if (!mgr.HomlingJobList(0, t) || mgr.HomlingJobList(0, t)->empty())
                std::abort();
        }
        SJobSoundInfo s;
        for (int j = -1; j <= CEntityToDoListMgr::kJobSounds; ++j)
            mgr.GetJobSoundInfo(j, s);
    }
    g_pGfxManager = nullptr;
    return 0;
}
