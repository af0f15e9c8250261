#include "baselib/ConfigStaticVar.h"

#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"

CStaticConfigVar::CStaticConfigVar(const char* section, const char* key, T_CFGVAR_TYPE type, int count)
    : CConfigVar(true, type, count)
{
    // The store pointer is constant-initialised, so the first variable
    // constructed can always create the store, whatever the module order.
    CConfigManagerPtr::GetInstance()->AddStaticConfigVar(section, key, *this);
}
