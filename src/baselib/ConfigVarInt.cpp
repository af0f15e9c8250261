/*
 * Float access to a stored integer: setting -2.7 keeps -2.
 */
#include "baselib/ConfigVarInt.h"

#include "baselib/ConfigConvert.h"

float CConfigVarInt::GetFloatValue() const
{
    return static_cast<float>(m_iValue);
}

void CConfigVarInt::SetValue(float value)
{
    m_iValue = ConfigFloatToInt(value);
}
