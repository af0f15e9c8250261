#pragma once
// One section of the configuration store: variables by key, keys compared
// byte for byte. The section owns the variables the store created (static
// flag 0) and only refers to static ones.
#include <map>

#include "Utils/game_string.h"
#include "baselib/ConfigNameLess.h"
#include "baselib/ConfigVar.h"

class CConfigSection {
public:
    using VarMap = std::map<game_string, CConfigVar*, SConfigNameLess>;

    explicit CConfigSection(const game_string& name);
    ~CConfigSection();
    CConfigSection(const CConfigSection&) = delete;
    CConfigSection& operator=(const CConfigSection&) = delete;

    // Key present: the value goes to the variable's SetValue of that kind,
    // which converts or ignores it. Key missing: a new variable holds it.
    void AddVar(const game_string& key, int value);
    void AddVar(const game_string& key, float value);
    void AddVar(const game_string& key, const game_string& value);
    // Key present: copied only into an integer array of exactly count values
    // (zeros when values is null). Key missing: a new array. A count below 1
    // is ignored; above 255 only the first 255 values are kept.
    void AddVar(const game_string& key, const int* values, int count);

    // Enters a static variable unless the key already has a variable.
    void AddStaticConfigVar(const game_string& key, CConfigVar& var);

    bool VarExists(const game_string& key) const;
    CConfigVar* GetVar(const char* key) const;  // null when missing
    int GetVarCount() const { return static_cast<int>(m_mVars.size()); }
    const VarMap& GetVars() const { return m_mVars; }
    const game_string& GetName() const { return m_sName; }

    // Writes the section as a configuration file: 1 written, 0 when the file
    // cannot be opened or a write fails.
    int Save(const char* path) const;

private:
    game_string m_sName;
    VarMap m_mVars;
};
