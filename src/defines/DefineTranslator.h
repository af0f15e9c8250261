#pragma once
// Translates the define names of the game's data files (races, building
// triggers, house, search, decoration plant, Homling role and entity task
// kinds) into their values. Built once on first use, then only read. The
// type names of buildings, goods, Homlings and the rest are not here: they
// resolve through the configuration store's define registry.
#include <map>
#include <memory>

#include "Utils/game_string.h"
#include "baselib/ConfigNameLess.h"

class CDefineTranslator {
public:
    using Holder = std::unique_ptr<CDefineTranslator>;

    // The singleton holder. The first call builds the translator and
    // registers its release with the destruction manager (priority 1); once
    // released, the holder stays empty.
    static Holder& GetInstance();

    // The value of the name, compared byte for byte; 0 for an empty or
    // unknown name (indistinguishable from a define of value 0).
    int GetValueOfDefine(const game_string& name) const;
    int GetValueOfDefine(const char* name) const;
    int Status() const { return 0; }
    int GetCount() const { return static_cast<int>(m_mDefines.size()); }

    CDefineTranslator();
    ~CDefineTranslator();
    CDefineTranslator(const CDefineTranslator&) = delete;
    CDefineTranslator& operator=(const CDefineTranslator&) = delete;

private:
    std::map<game_string, int, SConfigNameLess> m_mDefines;
};
