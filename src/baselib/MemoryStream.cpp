/*
 * Keeps a cursor, an end mark and a capacity over one buffer, either borrowed or owned. Write asks
 * CheckSpace for room, which grows the buffer through SetLength, then copies and raises the end
 * mark; Read stops at that mark. Growth replaces the buffer, so a pointer from GetBuffer does not
 * survive it.
 */
#include "baselib/MemoryStream.h"

#include <cstdio>
#include <cstring>

#include "Utils/GameAlloc.h"
#include "baselib/FileStream.h"

namespace {
constexpr int kGrowStep = 2097152;  // 2 MiB
constexpr int kSmallLimit = 72;
} // namespace

// A borrowed buffer counts as full of data, so the end mark starts at the capacity. A null buffer
// or a capacity of 0 or less gives an empty stream.
CMemoryStream::CMemoryStream(void* buffer, int capacity)
    : m_pStart(static_cast<uint8_t*>(buffer)),
      m_iEnd(buffer && capacity > 0 ? capacity : 0),
      m_length(buffer && capacity > 0 ? capacity : 0)
{
}

CMemoryStream::CMemoryStream(int capacity)
{
    if (capacity > 0) {
        m_pStart = static_cast<uint8_t*>(GameAlloc(static_cast<unsigned int>(capacity), __FILE__, __LINE__));
        if (m_pStart) {
            // Bytes skipped over before a write become data: never heap garbage.
            std::memset(m_pStart, 0, static_cast<size_t>(capacity));
            m_length = capacity;
            m_bOwner = true;
        }
    }
}

CMemoryStream::CMemoryStream(const char* fileName)
{
    CFileStream file;
    if (!file.Open(fileName, CFileStream::kRead))
        return;
    int size = file.GetLength();
    if (size <= 0)
        return;
    m_pStart = static_cast<uint8_t*>(GameAlloc(static_cast<unsigned int>(size), __FILE__, __LINE__));
    if (!m_pStart)
        return;
    m_bOwner = true;
    m_length = size;
    // The buffer holds what the file gave, so that is the length.
    m_iEnd = file.Read(m_pStart, size);
    file.Close();
}

CMemoryStream::~CMemoryStream()
{
    Close();
}

// Leaves an empty, unowned stream, so a second call does nothing more and a later Write starts a
// new buffer.
bool CMemoryStream::Close()
{
    if (m_bOwner && m_pStart)
        GameFree(m_pStart);
    m_pStart = nullptr;
    m_bOwner = false;
    m_iCursor = 0;
    m_iEnd = 0;
    m_length = 0;
    return true;
}

int CMemoryStream::SetPosition(int pos)
{
    // A negative position is accepted here; Read then returns 0 and CheckSpace refuses the write.
    m_iCursor = pos;
    return 0;
}

int CMemoryStream::Skip(int delta)
{
    m_iCursor += delta;
    return 0;
}

int CMemoryStream::Read(void* dst, int n)
{
    if (n <= 0 || !dst || m_iCursor < 0 || m_iCursor >= m_iEnd)
        return 0;
    // With the end at 10 and the cursor at 7, a request for 5 bytes is cut to 3.
    int64_t left = m_iEnd - m_iCursor;
    int count = n > left ? static_cast<int>(left) : n;
    std::memcpy(dst, m_pStart + m_iCursor, static_cast<size_t>(count));
    m_iCursor += count;
    return count;
}

void CMemoryStream::CheckMaxWrite()
{
    // With the cursor at 50, the end at 20 and a capacity of 40, the end becomes 40.
    if (m_iCursor > m_iEnd)
        m_iEnd = m_iCursor > m_length ? m_length : static_cast<int>(m_iCursor);
}

bool CMemoryStream::CheckSpace(unsigned int n)
{
    if (m_iCursor < 0)
        return false;
    int64_t needed = m_iCursor + static_cast<int64_t>(n);
    if (needed <= m_length)
        return true;
    if (needed > 0x7FFFFFFF)
        return false;
    // From an empty buffer, a need of 50 bytes allocates exactly 50 and a need of 100 allocates 2
    // MiB. Beyond 2 MiB the capacity grows by one step, or straight to the need if a step is too
    // little.
    int64_t capacity;
    if (needed > kGrowStep)
        capacity = static_cast<int64_t>(m_length) + kGrowStep;
    else if (needed > kSmallLimit)
        capacity = kGrowStep;
    else
        capacity = needed;
    if (capacity < needed)
        capacity = needed;
    if (capacity > 0x7FFFFFFF)
        capacity = 0x7FFFFFFF;
    SetLength(static_cast<int>(capacity));
    // SetLength reports nothing, so a failed allocation shows only in the unchanged capacity.
    return m_length >= needed;
}

void CMemoryStream::SetLength(int n)
{
    if (m_length >= n)
        return;
    uint8_t* buffer = static_cast<uint8_t*>(GameAlloc(static_cast<unsigned int>(n), __FILE__, __LINE__));
    if (!buffer)
        return;
    std::memset(buffer, 0, static_cast<size_t>(n));
    int old = m_length;
    if (old >= 1) {
        std::memcpy(buffer, m_pStart, static_cast<size_t>(old));
        std::printf("\nm_length: %d", old);
    }
    // Freed only after the copy; a borrowed buffer is left to its owner.
    if (m_bOwner && m_pStart)
        GameFree(m_pStart);
    m_pStart = buffer;
    m_bOwner = true;
    m_length = n;
    // Cursor and end mark keep their offsets: the data stays where it was.
}

int CMemoryStream::Write(const void* src, int n)
{
    if (n <= 0 || !src)
        return 0;
    // The write happens whole or not at all. src must not point into this stream's own buffer,
    // since growth may free it.
    if (!CheckSpace(static_cast<unsigned int>(n)))
        return 0;
    std::memcpy(m_pStart + m_iCursor, src, static_cast<size_t>(n));
    m_iCursor += n;
    if (m_iCursor > m_iEnd)
        m_iEnd = static_cast<int>(m_iCursor);
    return n;
}
