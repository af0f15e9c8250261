/*
 * Builds the exception's message from its known parts, the place first and then the reason.
 */
#include "baselib/QWException.h"

#include <cstdio>

bool CJ6InvalidMapException::GetErrorMessage(char* buffer, unsigned int size)
{
    if (!buffer || size == 0 || (!m_pszWhat && m_iChunkType == kUnknown && m_iOffset == kUnknown))
        return false;
    char where[64] = "";
    if (m_iChunkType != kUnknown && m_iOffset != kUnknown)
        std::snprintf(where, sizeof where, "chunk %d, offset %lld", m_iChunkType, m_iOffset);
    else if (m_iChunkType != kUnknown)
        std::snprintf(where, sizeof where, "chunk %d", m_iChunkType);
    else if (m_iOffset != kUnknown)
        std::snprintf(where, sizeof where, "offset %lld", m_iOffset);
    // A known place without a reason still gives a message: chunk 140 alone becomes "chunk 140:
    // refused".
    const char* what = m_pszWhat ? m_pszWhat : "refused";
    if (where[0])
        std::snprintf(buffer, size, "%s: %s", where, what);
    else
        std::snprintf(buffer, size, "%s", what);
    // A message cut to size, which snprintf still terminates, also counts as success.
    return true;
}
