/*
 * Keeps one flag byte per trace level and makes the table reachable through a class-wide pointer.
 * Constructing s_cTraceLog sets that pointer and destroying it clears it again. The two global
 * functions test the pointer before they forward a level, so calls outside the object's lifetime
 * do nothing.
 */
#include "baselib/QWSupportTraceFile.h"

#include <initializer_list>

#include "baselib/Trace.h"

namespace QWSupportLib {

// Constant-initialised (null) before any dynamic initialisation runs, so the
// level switches are safe at any point of start-up.
CQWSupportTraceFile* CQWSupportTraceFilePtr::m_pTraceFile = nullptr;
CQWSupportTraceFilePtr g_pQWSTraceFile;
CQWSupportTraceFile CQWSupportTraceFile::s_cTraceLog;

CQWSupportTraceFile::CQWSupportTraceFile()
{
    // After both loops levels 0 to 3 and 5 hold 5 (1 | 4), levels 4 and 6 to 37 hold 1, and levels
    // 38 to 199 hold 0.
    for (unsigned int i = 0; i < kLevels; ++i)
        m_aLevels[i] = i <= 37 ? 1 : 0;
    for (unsigned int i : {0u, 1u, 2u, 3u, 5u})
        m_aLevels[i] |= kEnabled;
    CQWSupportTraceFilePtr::m_pTraceFile = this;
}

CQWSupportTraceFile::~CQWSupportTraceFile()
{
    if (CQWSupportTraceFilePtr::m_pTraceFile == this)
        CQWSupportTraceFilePtr::m_pTraceFile = nullptr;
}

void CQWSupportTraceFile::EnableLevel(unsigned int level)
{
    if (level < kLevels)
        m_aLevels[level] |= kEnabled;
}

void CQWSupportTraceFile::DisableLevel(unsigned int level)
{
    // Clears only the bit of value 4: a flag byte of 5 becomes 1, and 0 or 1 stays as it is.
    if (level < kLevels)
        m_aLevels[level] &= static_cast<unsigned char>(~kEnabled);
}

unsigned char CQWSupportTraceFile::GetLevelFlags(unsigned int level) const
{
    return level < kLevels ? m_aLevels[level] : 0;
}

} // namespace QWSupportLib

void QWSupportEnableTraceLevel(unsigned int level)
{
    if (QWSupportLib::g_pQWSTraceFile)
        QWSupportLib::g_pQWSTraceFile->EnableLevel(level);
}

void QWSupportDisableTraceLevel(unsigned int level)
{
    if (QWSupportLib::g_pQWSTraceFile)
        QWSupportLib::g_pQWSTraceFile->DisableLevel(level);
}
