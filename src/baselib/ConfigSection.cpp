/*
 * Keeps a section's variables in a map from key to object. The AddVar overloads look the key up: a
 * hit changes the existing object in place, so its type and pointers to it stay valid, while a
 * miss allocates a variable of the matching kind. Static variables enter by address, and the
 * destructor tells the two apart by their flag.
 */
#include "baselib/ConfigSection.h"

#include "baselib/ConfigVarFloat.h"
#include "baselib/ConfigVarInt.h"
#include "baselib/ConfigVarIntArray.h"
#include "baselib/ConfigVarString.h"

CConfigSection::CConfigSection(const game_string& name) : m_sName(name) {}

CConfigSection::~CConfigSection()
{
    for (auto& entry : m_mVars) {
        // A static variable is an object declared in code, not one allocated here.
        if (!entry.second->IsStatic())
            delete entry.second;
    }
}

void CConfigSection::AddVar(const game_string& key, int value)
{
    auto it = m_mVars.find(key);
    if (it != m_mVars.end())
        it->second->SetValue(value);
    else
        m_mVars.emplace(key, new CConfigVarInt(value));
}

void CConfigSection::AddVar(const game_string& key, float value)
{
    auto it = m_mVars.find(key);
    // The variable's own type wins: 2.7 sent to an existing integer is stored as 2.
    if (it != m_mVars.end())
        it->second->SetValue(value);
    else
        m_mVars.emplace(key, new CConfigVarFloat(value));
}

void CConfigSection::AddVar(const game_string& key, const game_string& value)
{
    auto it = m_mVars.find(key);
    if (it != m_mVars.end())
        it->second->SetValue(value);
    else
        m_mVars.emplace(key, new CConfigVarString(value));
}

void CConfigSection::AddVar(const game_string& key, const int* values, int count)
{
    if (count < 1)
        return;
    // Clamped before the lookup, so 300 values become 255 and can still match an array of 255.
    if (count > CConfigVar::kMaxValueCount)
        count = CConfigVar::kMaxValueCount;
    auto it = m_mVars.find(key);
    if (it == m_mVars.end()) {
        m_mVars.emplace(key, new CConfigVarIntArray(values, count));
        return;
    }
    CConfigVar* var = it->second;
    // An array whose allocation failed has count 0 and never matches, as count is at least 1 here.
    if (var->GetType() != CFGVAR_INTARRAY || var->GetValueCount() != count)
        return;
    int* array = var->GetIntArray();
    if (!array)
        return;
    for (int i = 0; i < count; ++i)
        array[i] = values ? values[i] : 0;
}

void CConfigSection::AddStaticConfigVar(const game_string& key, CConfigVar& var)
{
    m_mVars.emplace(key, &var);  // leaves an existing entry in place
}

bool CConfigSection::VarExists(const game_string& key) const
{
    return m_mVars.find(key) != m_mVars.end();
}

CConfigVar* CConfigSection::GetVar(const char* key) const
{
    auto it = m_mVars.find(key ? key : "");
    return it != m_mVars.end() ? it->second : nullptr;
}
