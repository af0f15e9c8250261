/*
 * Wraps one stdio handle that Open acquires and Close gives up. Open first closes a file still
 * held, and the destructor closes whatever is left. Without a handle, transfers, position, length
 * and seek return 0.
 */
#include "baselib/RawFile.h"

#include "baselib/StdioLength.h"

CRawFile::~CRawFile()
{
    Close();
}

const char* CRawFile::ModeOf(int flags)
{
    // The first matching bit wins: kWrite | kAppend (12) gives "wb", which empties an existing
    // file.
    if (flags & kWrite)
        return "wb";
    if (flags & kUpdate)
        return "rb+";
    if (flags & kAppend)
        return "ab";
    return "rb";
}

bool CRawFile::Open(const char* name, int flags)
{
    // Runs before the name test, so a null name also leaves the object closed.
    Close();
    if (!name)
        return false;
    m_pFile = std::fopen(name, ModeOf(flags));
    return m_pFile != nullptr;
}

unsigned int CRawFile::Read(void* dst, unsigned int n)
{
    if (!m_pFile || !dst)
        return 0;
    return static_cast<unsigned int>(std::fread(dst, 1, n, m_pFile));
}

unsigned int CRawFile::Write(const void* src, unsigned int n)
{
    if (!m_pFile || !src)
        return 0;
    return static_cast<unsigned int>(std::fwrite(src, 1, n, m_pFile));
}

int CRawFile::GetPosition()
{
    if (!m_pFile)
        return 0;
    long pos = std::ftell(m_pFile);
    return pos < 0 ? 0 : static_cast<int>(pos);
}

int CRawFile::GetLength()
{
    return StdioFileLength(m_pFile);
}

int CRawFile::Seek(int offset, int origin)
{
    if (!m_pFile)
        return 0;
    int whence;
    switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return 0;
    }
    return std::fseek(m_pFile, offset, whence) == 0 ? 1 : 0;
}

int CRawFile::Close()
{
    if (!m_pFile)
        return 0;
    int result = std::fclose(m_pFile);
    // Cleared even when fclose fails, because the handle must not be used again either way.
    m_pFile = nullptr;
    return result;
}
