/*
 * Replaces the stored text, keeping the old one on null.
 */
#include "baselib/ConfigVarString.h"

void CConfigVarString::SetValue(const char* value)
{
    if (value)
        m_sValue = value;
}
