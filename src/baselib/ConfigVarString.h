#pragma once
// A store-created text value. Numbers are not converted into it.
#include "baselib/ConfigDynamicVar.h"

class CConfigVarString : public CDynamicConfigVar {
public:
    using CConfigVar::SetValue;  // the kinds not overridden stay ignored
    explicit CConfigVarString(const game_string& value) : CDynamicConfigVar(CFGVAR_STRING, 1), m_sValue(value) {}

    game_string GetStringValue() const override { return m_sValue; }
    void SetValue(const char* value) override;  // null is ignored
    void SetValue(const game_string& value) override { m_sValue = value; }

    game_string m_sValue;
};
