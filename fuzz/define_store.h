#pragma once
// The configuration store with every define registered, made once per fuzz
// process and installed: the data file readers look their names up there.
#include <memory>

#include "baselib/ConfigManager.h"
#include "defines/DefineRegistry.h"
#include "main/CfgMgr.h"

inline CConfigManager& DefineStore()
{
    static const std::unique_ptr<CConfigManager> s_pStore = [] {
        auto store = std::make_unique<CConfigManager>();
        RegisterDefineArrays(*store);
        return store;
    }();
    return *s_pStore;
}

inline void UseDefineStore()
{
    g_pCfgMgr = &DefineStore();
}

// A store of its own sections that looks every define up in the process's
// store (defines are only read, and registering them is most of what a
// fresh store costs): the same values as a store with them registered.
class CDefinesFromStore final : public CConfigManager {
public:
    explicit CDefinesFromStore(CConfigManager& defines) : m_rDefines(defines) {}
    int GetDefineValue(const char* name) override { return m_rDefines.GetDefineValue(name); }

private:
    CConfigManager& m_rDefines;
};
