#pragma once
// The base of the variables the configuration store creates itself (from a
// configuration file line or an adding getter). Their section owns them.
#include "baselib/ConfigVar.h"

class CDynamicConfigVar : public CConfigVar {
protected:
    CDynamicConfigVar(T_CFGVAR_TYPE type, int count) : CConfigVar(false, type, count) {}
};
