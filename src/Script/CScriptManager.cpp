/*
 * Gives scripts two globals: one stores a Lua function as a registry reference in a numbered slot,
 * the other runs a further script file. The exported callbacks are static, so they reach the
 * object through the static pointer that the constructor sets.
 */
#include "Script/CScriptManager.h"

#include <string>

#include <lua.hpp>

#include "Script/CStdScriptFile.h"
#include "Script/ScriptPath.h"

CScriptManager* CScriptManager::m_pScriptManager = nullptr;

CScriptManager::CScriptManager(CLua& lua) : m_rLua(lua)
{
    for (int& ref : m_aiRefs)
        ref = LUA_NOREF;
    m_pScriptManager = this;
    m_rLua.ExportFunction(&CScriptManager::LuaRegisterFunction, "reg_func");
    m_rLua.ExportFunction(&CScriptManager::LuaInclude, "include");
}

CScriptManager::~CScriptManager()
{
    // A manager made later may have taken the pointer over; it must keep it.
    if (m_pScriptManager == this)
        m_pScriptManager = nullptr;
}

int CScriptManager::FindFunc(int index)
{
    lua_State* L = m_rLua.State();
    if (!L)
        return -1;
    for (int slot = 0; slot < m_iFunctionCount; ++slot) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_aiRefs[slot]);
        // The push moved top-relative positions by one: -1 is now -2. Positive positions and
        // pseudo-indices from LUA_REGISTRYINDEX down are unaffected.
        const bool equal = lua_rawequal(L, index < 0 && index > LUA_REGISTRYINDEX ? index - 1 : index, -1) != 0;
        lua_pop(L, 1);
        if (equal)
            return slot;
    }
    return -1;
}

void CScriptManager::RegisterFunction()
{
    lua_State* L = m_rLua.State();
    if (!m_bRegistrationOpen || !L || lua_gettop(L) < 1 || !lua_isfunction(L, 1))
        return;
    // A function already stored keeps its first slot.
    if (FindFunc(1) >= 0 || m_iFunctionCount >= kMaxFunctions)
        return;
    m_aiRefs[m_iFunctionCount++] = m_rLua.Ref(1);
}

void CScriptManager::Include()
{
    const char* name = m_rLua.GetString(1);
    if (!name)
        return;
    const std::string path = ScriptFilePath(name);
    if (path.empty())
        return;
    CStdScriptFile file(path.c_str());
    m_rLua.ExecuteScript(file);
}

void CScriptManager::LuaRegisterFunction()
{
    if (m_pScriptManager)
        m_pScriptManager->RegisterFunction();
}

void CScriptManager::LuaInclude()
{
    if (m_pScriptManager)
        m_pScriptManager->Include();
}
