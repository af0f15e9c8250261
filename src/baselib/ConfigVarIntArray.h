#pragma once
// A store-created array of signed 32-bit values. It ignores every SetValue:
// its values change only through its array.
#include "baselib/ConfigDynamicVar.h"

class CConfigVarIntArray : public CDynamicConfigVar {
public:
    // Copies count values (zeros when values is null). The count is clamped
    // to 1..kMaxValueCount, the range the one-byte value count can hold; the
    // store never asks for fewer than 1. Without memory the count becomes 0
    // and the array null.
    CConfigVarIntArray(const int* values, int count);
    ~CConfigVarIntArray() override;
    CConfigVarIntArray(const CConfigVarIntArray&) = delete;
    CConfigVarIntArray& operator=(const CConfigVarIntArray&) = delete;

    int* GetIntArray() override { return m_piValues; }
    const int* GetIntArray() const override { return m_piValues; }

    static int ClampCount(int count);

private:
    int* m_piValues;
};
