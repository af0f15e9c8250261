/*
 * Wraps a stdio stream whose mode string is built from a bit mask. Open asks CFileMgr for the
 * stream, and Close takes it off that registry before closing it. Without a stream the other calls
 * return a fixed value instead of reaching stdio, so callers may use them after a failed open.
 */
#include "baselib/File.h"

#include <cstdarg>

#include "Utils/ByteOrder.h"
#include "Utils/game_string.h"
#include "baselib/FileError.h"
#include "baselib/FileMgr.h"
#include "baselib/StdioLength.h"

void CFile::ERROR(const char* source, int line, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    FileErrorLineV(source, line, format, ap);
    va_end(ap);
}

// A constructor cannot return the result of Open; IsOpen tells whether it succeeded.
CFile::CFile(const char* name, unsigned int mask)
{
    if (mask)
        Open(name, mask, __FILE__, __LINE__);
}

CFile::CFile(const game_string& name, unsigned int mask)
{
    if (mask)
        Open(name.c_str(), mask, __FILE__, __LINE__);
}

CFile::~CFile()
{
    Close(__FILE__, __LINE__);
}

// stdio wants the access letter first, so the order of the tests matters: mask 0x16 (update, read,
// binary) gives "r+b". With neither the text nor the binary bit, m_bTextMode keeps its former
// value.
void CFile::OpenMaskToCStr(unsigned int mask, game_string& mode)
{
    if (mask & kAppend)
        mode += 'a';
    if (mask & kRead)
        mode += 'r';
    if (mask & kWrite)
        mode += 'w';
    if (mask & kUpdate)
        mode += '+';
    if (mask & kText) {
        mode += 't';
        m_bTextMode = true;
    }
    if (mask & kBinary) {
        mode += 'b';
        m_bTextMode = false;
    }
}

bool CFile::Open(const char* name, unsigned int mask, const char* source, int line)
{
    // A handle still held would be lost (and stay registered) otherwise.
    if (m_pFile)
        Close(source, line);
    game_string mode;
    OpenMaskToCStr(mask, mode);
    m_pFile = CFileMgr::Open(name, mode.c_str(), source, line);
    if (!m_pFile) {
        OpenFailed(source, line, name);
        return false;
    }
    return true;
}

void CFile::OpenFailed(const char* source, int line, const char* name)
{
    ERROR(source, line, "CFile::Open can't open file `%s'", name ? name : "(null)");
}

bool CFile::Open(const game_string& name, unsigned int mask, const char* source, int line)
{
    return Open(name.c_str(), mask, source, line);
}

int CFile::Close(const char* source, int line)
{
    if (!m_pFile)
        return 0;
    // The registry entry goes first, while the stream pointer is still valid. If the check returns
    // no entry, the stream is closed all the same.
    if (SFileDesc* desc = CFileMgr::CheckValidFilePtr(m_pFile, "CFile::Close", source, line))
        CFileMgr::RemoveFromList(desc);
    int result = std::fclose(m_pFile);
    m_pFile = nullptr;
    return result;
}

int CFile::Read(void* buffer, int size, int count, const char* source, int line)
{
    if (!m_pFile || !buffer || size <= 0 || count <= 0)
        return 0;
    // fread counts whole items: with size 4 and 10 bytes left, the result is 2 although all 10
    // bytes were consumed.
    return static_cast<int>(std::fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), m_pFile));
}

int CFile::Write(const void* buffer, int size, int count, const char* source, int line)
{
    if (!m_pFile || !buffer || size <= 0 || count <= 0)
        return 0;
    return static_cast<int>(std::fwrite(buffer, static_cast<size_t>(size), static_cast<size_t>(count), m_pFile));
}

int CFile::Seek(int offset, int origin, const char* source, int line)
{
    if (!m_pFile)
        return -1;
    int whence;
    switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return -1;
    }
    return std::fseek(m_pFile, offset, whence) == 0 ? 0 : -1;
}

int CFile::Tell(const char* source, int line) const
{
    if (!m_pFile)
        return 0;
    // A failed ftell also gives 0, the same value as the start of the file.
    long pos = std::ftell(m_pFile);
    return pos < 0 ? 0 : static_cast<int>(pos);
}

int CFile::Size() const
{
    return StdioFileLength(m_pFile);
}

bool CFile::Eof() const
{
    // A missing stream counts as ended, so a loop that reads until Eof stops.
    return !m_pFile || std::feof(m_pFile) != 0;
}

bool CFile::Error() const
{
    return !m_pFile || std::ferror(m_pFile) != 0;
}

int CFile::Flush()
{
    if (!m_pFile)
        return 0;
    return std::fflush(m_pFile) == 0 ? 0 : -1;
}

uint32_t CFile::ReadLittleEndian(int n)
{
    // The zeros stand in for bytes the file no longer has: if ReadInt finds only 34 12 (hex), the
    // result is 0x1234.
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (!m_pFile)
        return 0;
    std::fread(bytes, 1, static_cast<size_t>(n), m_pFile);
    return ByteOrder::GetLE32(bytes);
}

int8_t CFile::ReadChar()
{
    return static_cast<int8_t>(ReadLittleEndian(1));
}

int16_t CFile::ReadShort()
{
    // The narrowing cast restores the sign: bytes FE FF (hex) give 0xFFFE, which becomes -2.
    return static_cast<int16_t>(ReadLittleEndian(2));
}

int32_t CFile::ReadInt()
{
    return static_cast<int32_t>(ReadLittleEndian(4));
}
