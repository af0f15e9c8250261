#include "baselib/ConfigVarIntArray.h"

#include <cstring>

#include "Utils/GameAlloc.h"

int CConfigVarIntArray::ClampCount(int count)
{
    if (count < 1)
        return 1;
    return count > kMaxValueCount ? kMaxValueCount : count;
}

CConfigVarIntArray::CConfigVarIntArray(const int* values, int count)
    : CDynamicConfigVar(CFGVAR_INTARRAY, ClampCount(count))
{
    const int n = GetValueCount();
    m_piValues = static_cast<int*>(GameAlloc(static_cast<unsigned int>(n * sizeof(int)), __FILE__, __LINE__));
    if (!m_piValues) {
        m_ucValueCount = 0;  // nothing to read or write
        return;
    }
    // A count below 1 gives one zero: there are no values to read then.
    if (values && count >= 1)
        std::memcpy(m_piValues, values, n * sizeof(int));
    else
        std::memset(m_piValues, 0, n * sizeof(int));
}

CConfigVarIntArray::~CConfigVarIntArray()
{
    GameFree(m_piValues);
}
