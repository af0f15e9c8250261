/*
 * Stores configuration values by section and key, and define names with their numbers. Every
 * access by section name goes through GetSection, which finds the section in a hashed index or
 * appends a new one; the section then looks up or adds the variable. Files enter through
 * AddConfigFile, which hands the loaded text to the parser, and the parser fills the same
 * sections. A null section or key name is treated as the empty name, except where a method gives
 * null its own meaning.
 */
#include "baselib/ConfigManager.h"

#include "baselib/ConfigFile.h"
#include "baselib/ConfigSection.h"
#include "baselib/ConfigVar.h"

namespace {

// A string_view must not be built from a null pointer, so names pass through here before a lookup.
const char* Text(const char* s)
{
    return s ? s : "";
}

} // namespace

CConfigManager::CConfigManager() = default;

// Defaulted here and not in the header because destroying the section list needs the complete
// CConfigSection type.
CConfigManager::~CConfigManager() = default;

int CConfigManager::AddConfigFile(const char* path)
{
    // The file buffer lives only until this call returns; the parser copies the lines it keeps
    // into strings of their own.
    CConfigFile file;
    if (!file.Open(path))
        return 0;
    Parse(&file);
    return 1;
}

CConfigSection* CConfigManager::GetSection(const game_string& name, bool create)
{
    return GetSection(name.c_str(), create);
}

CConfigSection* CConfigManager::GetSection(const char* name, bool create)
{
    name = Text(name);
    auto it = m_mSectionIndex.find(std::string_view(name));
    if (it != m_mSectionIndex.end())
        return it->second;
    if (!create)
        return nullptr;
    // Each section is a separate heap object, so the pointers in the index and those handed out
    // stay valid when the vector grows.
    m_vSections.push_back(std::make_unique<CConfigSection>(name));
    CConfigSection* section = m_vSections.back().get();
    // The key must view the section's own name, since the caller's text may be gone after the
    // call. That name must therefore not change while the section is indexed.
    m_mSectionIndex.emplace(std::string_view(section->GetName().c_str()), section);
    return section;
}

const CConfigSection* CConfigManager::GetSectionAt(int index) const
{
    if (index < 0 || index >= GetSectionCount())
        return nullptr;
    return m_vSections[index].get();
}

int CConfigManager::GetIntValue(const char* section, const char* key, int def)
{
    CConfigSection* s = GetSection(section, true);
    if (CConfigVar* var = s->GetVar(Text(key)))
        return var->GetIntValue();
    // The first default sticks: if a missing key is asked for with 5 and later with 7, the second
    // call finds the stored 5.
    s->AddVar(Text(key), def);
    return def;
}

int CConfigManager::GetIntValueNoAdd(const char* section, const char* key, int def)
{
    // Only the key is left unadded; the section is still created if it was missing.
    CConfigVar* var = GetSection(section, true)->GetVar(Text(key));
    return var ? var->GetIntValue() : def;
}

float CConfigManager::GetFloatValue(const char* section, const char* key, float def)
{
    CConfigSection* s = GetSection(section, true);
    if (CConfigVar* var = s->GetVar(Text(key)))
        return var->GetFloatValue();
    s->AddVar(Text(key), def);
    return def;
}

float CConfigManager::GetFloatValueNoAdd(const char* section, const char* key, float def)
{
    CConfigVar* var = GetSection(section, true)->GetVar(Text(key));
    return var ? var->GetFloatValue() : def;
}

game_string CConfigManager::GetStringValue(const char* section, const char* key, const game_string& def)
{
    CConfigSection* s = GetSection(section, true);
    if (CConfigVar* var = s->GetVar(Text(key)))
        return var->GetStringValue();
    // The type of def selects the AddVar overload, so the new variable is a string one.
    s->AddVar(Text(key), def);
    return def;
}

game_string CConfigManager::GetStringValueNoAdd(const char* section, const char* key, const game_string& def)
{
    CConfigVar* var = GetSection(section, true)->GetVar(Text(key));
    return var ? var->GetStringValue() : def;
}

CConfigVar* CConfigManager::GetConfigVar(const char* section, const char* key)
{
    return GetSection(section, true)->GetVar(Text(key));
}

bool CConfigManager::DoesExist(const char* section, const char* key)
{
    CConfigSection* s = GetSection(section, true);
    // An empty key, unlike a null one, is really looked up.
    return key == nullptr || s->GetVar(key) != nullptr;
}

int CConfigManager::GetSectionEntryCount(const char* section)
{
    return GetSection(section, true)->GetVarCount();
}

// Only names the section (creating it, as every call that names one does):
// no file is written, whatever the path says.
bool CConfigManager::SaveSection(const char* section, const char*)
{
    GetSection(section, true);
    return true;
}

void CConfigManager::AddDefines(const SConfigTypeString* table, int count)
{
    if (!table || count < 1)
        return;
    for (int i = 0; i < count; ++i) {
        // An entry without a name is skipped, and the ones after it are still registered.
        if (table[i].m_pszName)
            AddDefineVar(table[i].m_pszName, table[i].m_iValue);
    }
}

void CConfigManager::AddDefineVar(const game_string& name, int value)
{
    auto it = m_mDefines.find(std::string_view(name.c_str()));
    // Assigned explicitly because emplace would leave an existing entry at its old value.
    if (it != m_mDefines.end())
        it->second = value;
    else
        m_mDefines.emplace(name, value);
}

int CConfigManager::GetDefineValue(const char* name)
{
    if (!name || !*name)
        return -1;
    auto it = m_mDefines.find(std::string_view(name));
    // A define registered as -1 looks the same to the caller as an unknown name.
    return it != m_mDefines.end() ? it->second : -1;
}

void CConfigManager::AddStaticConfigVar(const char* section, const char* key, CConfigVar& var)
{
    GetSection(section, true)->AddStaticConfigVar(Text(key), var);
}
