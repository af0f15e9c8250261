#pragma once
// The configuration store with every define registered, made once per fuzz
// process and installed: the data file readers look their names up there.
#include <memory>

#include "baselib/ConfigManager.h"
#include "defines/DefineRegistry.h"
#include "main/CfgMgr.h"

inline void UseDefineStore()
{
    static std::unique_ptr<CConfigManager> s_pStore = [] {
        auto store = std::make_unique<CConfigManager>();
        RegisterDefineArrays(*store);
        return store;
    }();
    g_pCfgMgr = s_pStore.get();
}
