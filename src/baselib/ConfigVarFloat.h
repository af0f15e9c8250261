#pragma once
// A store-created 32-bit float value.
#include "baselib/ConfigDynamicVar.h"

class CConfigVarFloat : public CDynamicConfigVar {
public:
    using CConfigVar::SetValue;  // the kinds not overridden stay ignored
    explicit CConfigVarFloat(float value) : CDynamicConfigVar(CFGVAR_FLOAT, 1), m_fValue(value) {}

    int GetIntValue() const override;  // toward zero, saturating
    float GetFloatValue() const override { return m_fValue; }
    void SetValue(int value) override { m_fValue = static_cast<float>(value); }
    void SetValue(float value) override { m_fValue = value; }

    float m_fValue;
};
