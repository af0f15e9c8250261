#pragma once
// The base of the static configuration variables: global objects declared in
// game code with a section, a key and a built-in value. Each registers itself
// with the configuration store while the program's static objects are
// constructed (creating the store if it is the first), so every one of them
// is in the store before the first configuration file is parsed. Game code
// reads the value straight from the object, without any lookup.
//
// Only the first variable registered under a section and key is entered;
// a second one keeps its built-in value for good. Variables are never
// unregistered: the store leaves them alone when it is deleted.
#include "baselib/ConfigVar.h"

class CStaticConfigVar : public CConfigVar {
public:
    CStaticConfigVar(const CStaticConfigVar&) = delete;
    CStaticConfigVar& operator=(const CStaticConfigVar&) = delete;

protected:
    CStaticConfigVar(const char* section, const char* key, T_CFGVAR_TYPE type, int count);
};
