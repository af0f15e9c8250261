#include "defines/DefineTranslator.h"

#include "baselib/DestructionManager.h"
#include "defines/DefineTranslatorTable.h"

CDefineTranslator::Holder& CDefineTranslator::GetInstance()
{
    // Filled once; the destruction manager empties it at shut-down and it is
    // not filled again. At exit it deletes whatever it still owns.
    static Holder s_cHolder(new CDefineTranslator());
    return s_cHolder;
}

CDefineTranslator::CDefineTranslator()
{
    // The record registers itself with the manager, which owns it.
    new TDestructor<CDefineTranslator>(this, 1);
    for (const SConfigTypeString& entry : asDefineTranslatorStrings)
        m_mDefines.emplace(entry.m_pszName, entry.m_iValue);  // the first value of a name stays
}

CDefineTranslator::~CDefineTranslator() = default;

int CDefineTranslator::GetValueOfDefine(const char* name) const
{
    if (!name || !*name)
        return 0;
    auto it = m_mDefines.find(name);
    return it != m_mDefines.end() ? it->second : 0;
}

int CDefineTranslator::GetValueOfDefine(const game_string& name) const
{
    return GetValueOfDefine(name.c_str());
}
