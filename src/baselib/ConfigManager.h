#pragma once
// The configuration store: every configuration value of the game as a
// variable under a section name and a key, and the define registry that
// turns define names into numbers.
//
// Variables arrive three ways: static variables register themselves during
// static initialisation; configuration files add variables and override
// values; the adding getters store the caller's default for a missing key.
// Naming a section in any call creates it. Nothing here reports an error.
// Reached through CConfigManagerPtr::GetInstance() (the shell keeps the
// pointer in g_pCfgMgr).
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Utils/game_string.h"
#include "baselib/ConfigNameLess.h"
#include "baselib/ConfigTypeString.h"

class CConfigFile;
class CConfigSection;
class CConfigVar;

class CConfigManager {
public:
    CConfigManager();
    virtual ~CConfigManager();
    CConfigManager(const CConfigManager&) = delete;
    CConfigManager& operator=(const CConfigManager&) = delete;

    // Reads and parses one configuration file: 1 when it could be opened,
    // else 0 and the store is unchanged.
    virtual int AddConfigFile(const char* path);

    // Adding getters: the key's value (converted by its variable whatever its
    // type), or the default, which is then stored under the key.
    virtual int GetIntValue(const char* section, const char* key, int def);
    virtual int GetIntValueNoAdd(const char* section, const char* key, int def);
    virtual float GetFloatValue(const char* section, const char* key, float def);
    virtual float GetFloatValueNoAdd(const char* section, const char* key, float def);
    virtual game_string GetStringValue(const char* section, const char* key, const game_string& def);
    virtual game_string GetStringValueNoAdd(const char* section, const char* key, const game_string& def);
    // The key's variable, or null.
    virtual CConfigVar* GetConfigVar(const char* section, const char* key);

    // Registers count entries of a define-name table (nothing for a null
    // table or a count below 1); a name registered again takes the new value.
    virtual void AddDefines(const SConfigTypeString* table, int count);
    // The registered value, or -1 for a null, empty or unregistered name.
    virtual int GetDefineValue(const char* name);
    // Called by each static variable's constructor: enters it unless the key
    // already has a variable (the first registration wins).
    virtual void AddStaticConfigVar(const char* section, const char* key, CConfigVar& var);

    // Finds a section by exact name; creates it at the end of the list when
    // missing and create is set, else returns null.
    CConfigSection* GetSection(const game_string& name, bool create);
    CConfigSection* GetSection(const char* name, bool create);
    // True for any section when key is null (the section exists by now).
    bool DoesExist(const char* section, const char* key);
    int GetSectionEntryCount(const char* section);
    // Writes the section as a configuration file; false when it could not
    // be written.
    bool SaveSection(const char* section, const char* path);
    void AddDefineVar(const game_string& name, int value);
    int GetDefineCount() const { return static_cast<int>(m_mDefines.size()); }

    int GetSectionCount() const { return static_cast<int>(m_vSections.size()); }
    // Sections in order of creation.
    const CConfigSection* GetSectionAt(int index) const;

    // The parser. Parse and ParseData return 0 when there is no buffer, else
    // 1; the buffer is only read. The other operations are its steps.
    int Parse(CConfigFile* file);
    int ParseData(const char* data, int size);
    game_string ParseFindSection(const char* data, int& pos, const int& end);
    game_string ParseGetLine(const char* data, int& pos, const int& end);
    void ParseAddSectionVars(CConfigSection* section, const char* data, int& pos, const int& end);
    // 0: not a variable line (or a malformed one); else the T_CFGVAR_TYPE
    // of the line. An array line leaves the count text in value and the
    // values' text in line.
    int ParseGetVar(game_string& line, game_string& key, game_string& value);
    // Appends the comma-terminated values of text, up to max; false when a
    // value holds a malformed define reference.
    bool ParseGetArrayVars(game_string& text, int* values, int& count, int& max);
    // Resolves "<NAME>" and leaves the bare name in value: the define's value
    // or -1. Sets malformed (when given) for a reference without a usable ">".
    int ParseGetDefineVar(game_string& value, bool* malformed = nullptr);

private:
    struct SNameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
        size_t operator()(const game_string& name) const { return (*this)(std::string_view(name.c_str())); }
    };
    struct SNameEqual {
        using is_transparent = void;
        static std::string_view View(std::string_view v) { return v; }
        static std::string_view View(const game_string& s) { return s.c_str(); }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const { return View(a) == View(b); }
    };

    // Filled once at start-up, then read by every define reference and data
    // reader: hashed, since nothing walks it in name order.
    std::unordered_map<game_string, int, SNameHash, SNameEqual> m_mDefines;
    std::vector<std::unique_ptr<CConfigSection>> m_vSections;
    // Names are unique, so an index finds what a walk of the list in
    // creation order would; its keys view the sections' own names.
    std::unordered_map<std::string_view, CConfigSection*> m_mSectionIndex;
};
