#include "baselib/ConfigFile.h"

#include "Utils/GameAlloc.h"
#include "baselib/FileEx.h"

CConfigFile::~CConfigFile()
{
    Release();
}

void CConfigFile::Release()
{
    GameFree(m_pBuffer);
    m_pBuffer = nullptr;
    m_iSize = 0;
}

int CConfigFile::Open(const char* path)
{
    if (path)
        m_sName = path;
    Release();
    CFileEx file;
    if (!file.Open(path ? path : "", CFile::kReadBinary, false, __FILE__, __LINE__))
        return 0;
    const int result = ReadAll(file);
    file.Close(__FILE__, __LINE__);
    return result;
}

int CConfigFile::ReadAll(IFileEx& file)
{
    Release();
    int size = file.Size();
    if (size < 0)
        size = 0;
    char* buffer = static_cast<char*>(GameAlloc(static_cast<unsigned int>(size) + 1u, __FILE__, __LINE__));
    if (!buffer)
        return 0;
    // A short read (a file shrinking under us, a read error) must not leave
    // unread bytes in what gets parsed: only the bytes read count.
    int got = size > 0 ? file.Read(buffer, 1, size, __FILE__, __LINE__) : 0;
    if (got < 0 || got > size)
        got = got < 0 ? 0 : size;
    buffer[got] = 0;
    m_pBuffer = buffer;
    m_iSize = got;
    return 1;
}
