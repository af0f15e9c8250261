/*
 * Lets integer callers read a float variable: 2.9 reads as 2.
 */
#include "baselib/ConfigVarFloat.h"

#include "baselib/ConfigConvert.h"

int CConfigVarFloat::GetIntValue() const
{
    return ConfigFloatToInt(m_fValue);
}
