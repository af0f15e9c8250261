/*
 * Converts at the float boundary, so an integer variable also serves float callers.
 */
#include "baselib/ConfigStaticVarInt.h"

#include "baselib/ConfigConvert.h"

float CStaticConfigVarInt::GetFloatValue() const
{
    return static_cast<float>(m_iValue);
}

void CStaticConfigVarInt::SetValue(float value)
{
    m_iValue = ConfigFloatToInt(value);
}
