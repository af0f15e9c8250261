#pragma once
// A static configuration variable holding one signed 32-bit value, for
// example: CStaticConfigVarInt g_cMaxCarriers("Logic", "MaxCarriers", 10);
#include "baselib/ConfigStaticVar.h"

class CStaticConfigVarInt : public CStaticConfigVar {
public:
    using CConfigVar::SetValue;  // the kinds not overridden stay ignored
    CStaticConfigVarInt(const char* section, const char* key, int value)
        : CStaticConfigVar(section, key, CFGVAR_INT, 1), m_iValue(value) {}

    int GetIntValue() const override { return m_iValue; }
    float GetFloatValue() const override;
    void SetValue(int value) override { m_iValue = value; }
    void SetValue(float value) override;  // toward zero, saturating

    operator int() const { return m_iValue; }

    int m_iValue;
};
