#pragma once
// A store-created signed 32-bit value.
#include "baselib/ConfigDynamicVar.h"

class CConfigVarInt : public CDynamicConfigVar {
public:
    using CConfigVar::SetValue;  // the kinds not overridden stay ignored
    explicit CConfigVarInt(int value) : CDynamicConfigVar(CFGVAR_INT, 1), m_iValue(value) {}

    int GetIntValue() const override { return m_iValue; }
    float GetFloatValue() const override;
    void SetValue(int value) override { m_iValue = value; }
    void SetValue(float value) override;  // toward zero, saturating

    int m_iValue;
};
