#pragma once
// The table of Lua functions a map script registers (64 slots, filled from
// slot 0 and never emptied; a function's slot is its index in the script
// event requests) and the globals reg_func and include.
#include "Script/CLua.h"

class CScriptManager {
public:
    static constexpr int kMaxFunctions = 64;

    explicit CScriptManager(CLua& lua);
    virtual ~CScriptManager();
    CScriptManager(const CScriptManager&) = delete;
    CScriptManager& operator=(const CScriptManager&) = delete;

    // The slot of the function at a stack position, or -1.
    int FindFunc(int index);
    // Backs reg_func(f) and include(name) (argument 1 of the current call).
    void RegisterFunction();
    void Include();
    static void LuaRegisterFunction();
    static void LuaInclude();

    int FunctionCount() const { return m_iFunctionCount; }
    int FunctionRef(int slot) const { return slot >= 0 && slot < m_iFunctionCount ? m_aiRefs[slot] : -1; }
    void SetRegistrationOpen(bool open) { m_bRegistrationOpen = open; }
    bool IsRegistrationOpen() const { return m_bRegistrationOpen; }

    static CScriptManager* m_pScriptManager;

private:
    CLua& m_rLua;
    int m_iFunctionCount = 0;
    int m_aiRefs[kMaxFunctions];
    bool m_bRegistrationOpen = false;
};
