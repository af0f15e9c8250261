/*
 * Extends CFile with reading from memory: either a file mapped with mmap or bytes that
 * CMemoryFolder already holds. Both kinds set m_bMapped and share m_pMap, m_iMapLength and m_iPos,
 * and the access methods test that flag to choose between memory and the stdio stream of the base
 * class. m_bInMemory separates the two kinds where ownership matters: a mapping must be unmapped,
 * while folder bytes are only borrowed. Open closes the previous source first, so one source is
 * active at a time.
 */
#include "baselib/FileEx.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "Utils/ByteOrder.h"
#include "Utils/game_string.h"
#include "baselib/FileError.h"
#include "baselib/MemoryFolder.h"

void CFileEx::FILEERROR(const char* source, int line, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    FileErrorLineV(source, line, format, ap);
    va_end(ap);
}

CFileEx::~CFileEx()
{
    // The base destructor runs CFile::Close, which knows nothing of mappings, so the mapping has
    // to be released here.
    Close(__FILE__, __LINE__);
}

bool CFileEx::Open(const game_string& name, unsigned int mask, bool mapped, const char* source, int line)
{
    return Open(name.c_str(), mask, mapped, source, line);
}

bool CFileEx::Open(const char* name, unsigned int mask, bool mapped, const char* source, int line)
{
    // Whatever is still open would leak otherwise.
    Close(source, line);
    if (mapped)
        return MapFile(name, source, line);
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    // The folder is asked even when no mapping was requested, so a plain open can also end up with
    // m_bMapped set. Only names outside the folder reach stdio.
    const CMemoryFolder::EFound found = CMemoryFolder::Find(name, &bytes, &length);
    if (found == CMemoryFolder::EFound::kOutside)
        return CFile::Open(name, mask, source, line);
    // Read-only; anything else fails like a missing file.
    if (found == CMemoryFolder::EFound::kMissing || (mask & (kWrite | kUpdate | kAppend))) {
        OpenFailed(source, line, name);
        return false;
    }
    MapBytes(bytes, length);
    return true;
}

void CFileEx::MapBytes(const uint8_t* bytes, int32_t length)
{
    // The bytes are neither copied nor freed by this object; they must stay valid until Close.
    m_pMapBase = m_pMap = bytes;
    m_iMapLength = length;
    m_iPos = 0;
    m_bMapped = m_bInMemory = true;
}

bool CFileEx::MapFile(const char* name, const char* source, int line)
{
    Close(source, line);
    m_iPos = 0;
    if (!name)
        return false;
    const uint8_t* bytes = nullptr;
    int32_t bytesLength = 0;
    switch (CMemoryFolder::Find(name, &bytes, &bytesLength)) {
    case CMemoryFolder::EFound::kPresent:
        MapBytes(bytes, bytesLength);
        return true;
    case CMemoryFolder::EFound::kMissing:
        return false;
    case CMemoryFolder::EFound::kOutside:
        break;
    }
    int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    off_t length = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    // Compared as off_t before the cast to int32_t below, which would otherwise cut the length.
    if (length < 0 || length > 0x7FFFFFFF) {
        // Positions and lengths are 32-bit; a longer file cannot be addressed.
        FILEERROR(source, line, "Unable to map file. errno = %d", length < 0 ? errno : EFBIG);
        ::close(fd);
        return false;
    }
    // mmap rejects a length of 0, so an empty file on disk fails here, whereas an empty entry of
    // the memory folder opens normally.
    void* map = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        FILEERROR(source, line, "Unable to map file. errno = %d", errno);
        ::close(fd);
        return false;
    }
    // A mapping outlives its descriptor, so the descriptor is closed below and only the pointer
    // and length are kept for Close.
    m_pMapBase = m_pMap = static_cast<const uint8_t*>(map);
    m_iMapLength = static_cast<int32_t>(length);
    m_bMapped = true;
    ::close(fd);
    return true;
}

const void* CFileEx::GetMapFilePtr()
{
    return m_bMapped ? m_pMap : nullptr;
}

void CFileEx::ReleaseMappedPages(const void* p, size_t n) const
{
    // Bytes in memory are the program's own: only a file mapping can drop pages.
    if (!m_bMapped || m_bInMemory || !p)
        return;
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_pMapBase);
    uintptr_t begin = reinterpret_cast<uintptr_t>(p);
    // The range must lie wholly inside the mapping. Testing begin against base first keeps the
    // unsigned difference from wrapping, and comparing n with the remaining length avoids a sum
    // that could overflow.
    if (begin < base || begin - base > static_cast<uintptr_t>(m_iMapLength) ||
        n > static_cast<uintptr_t>(m_iMapLength) - (begin - base))
        return;
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    uintptr_t end = begin + n;
    // Rounded inward, because a page only partly in the range may hold bytes still in use. With
    // 4096-byte pages, offsets 100 to 9000 become 4096 to 8192: one page is dropped. A range
    // without a full page drops nothing.
    begin = (begin + page - 1) / page * page;
    end = end / page * page;
    // A shared read-only file mapping: dropping the pages loses nothing.
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

const void* CFileEx::GetCurPtr() const
{
    // Reading through this pointer does not advance m_iPos; callers move on with Seek. At the end
    // it points just past the last byte.
    return m_bMapped ? m_pMap + m_iPos : nullptr;
}

int CFileEx::Read(void* buffer, int size, int count, const char* source, int line)
{
    if (!m_bMapped)
        return CFile::Read(buffer, size, count, source, line);
    if (size <= 0 || count < 0) {
        FILEERROR(source, line, "CFileEx::Read : invalid item size %d or count %d ", size, count);
        return 0;
    }
    // 64 bits: size times count must not wrap past the bound test.
    int64_t n = static_cast<int64_t>(size) * count;
    int64_t left = m_iMapLength - static_cast<int64_t>(m_iPos);
    if (left < 0)
        left = 0;
    if (n > left) {
        FILEERROR(source, line, "CFileEx::Read : Read in filemapping exceeds map size. Offset %d, to read %lld, size %d ",
                  m_iPos, static_cast<long long>(n), m_iMapLength);
        // A read past the end is shortened, not refused. With size 4, count 5 and 10 bytes left,
        // 10 bytes are copied and the position moves by 10, but the result is 2 whole items.
        n = left;
        count = static_cast<int>(n / size);
    }
    if (n > 0) {
        if (!buffer)
            return 0;
        std::memcpy(buffer, m_pMap + m_iPos, static_cast<size_t>(n));
        m_iPos += static_cast<int32_t>(n);
    }
    return count;
}

int32_t CFileEx::ReadMappedLittleEndian(int n)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    // A value cut off by the end of the mapping gives 0 as a whole, and the position still moves
    // to the end. The stdio path instead keeps the bytes it found.
    if (Read(bytes, n, 1, __FILE__, __LINE__) != 1)
        return 0;
    return static_cast<int32_t>(ByteOrder::GetLE32(bytes));
}

int8_t CFileEx::ReadChar()
{
    return m_bMapped ? static_cast<int8_t>(ReadMappedLittleEndian(1)) : CFile::ReadChar();
}

int16_t CFileEx::ReadShort()
{
    return m_bMapped ? static_cast<int16_t>(ReadMappedLittleEndian(2)) : CFile::ReadShort();
}

int32_t CFileEx::ReadInt()
{
    return m_bMapped ? ReadMappedLittleEndian(4) : CFile::ReadInt();
}

int CFileEx::Write(const void* buffer, int size, int count, const char* source, int line)
{
    if (m_bMapped) {
        FILEERROR(source, line, "CFileEx::Write: attempt to write to a mapped file ");
        return 0;
    }
    return CFile::Write(buffer, size, count, source, line);
}

// For mapped data a failure returns 1, not the -1 of CFile::Seek, so callers should test for
// nonzero. Failed seeks leave the position unchanged. The position may equal the length, which is
// the end of the data, but never exceed it.
int CFileEx::Seek(int offset, int origin, const char* source, int line)
{
    if (!m_bMapped)
        return CFile::Seek(offset, origin, source, line);
    int64_t pos;
    switch (origin) {
    case 0:
        if (offset < 0) {
            FILEERROR(source, line, "Negative fseek offset (%ld) with mode SEEK_SET", static_cast<long>(offset));
            return 1;
        }
        if (offset > m_iMapLength) {
            FILEERROR(source, line, "fseek offset (%ld) lies beyond file, mode SEEK_SET", static_cast<long>(offset));
            return 1;
        }
        m_iPos = offset;
        return 0;
    case 1:
        // Added in 64 bits so that a large offset cannot wrap and slip through the range tests.
        pos = static_cast<int64_t>(m_iPos) + offset;
        if (pos < 0) {
            // The position must never come before the mapping.
            FILEERROR(source, line, "Negative fseek offset (%ld) with mode SEEK_CUR", static_cast<long>(pos));
            return 1;
        }
        if (pos > m_iMapLength) {
            FILEERROR(source, line, "fseek offset (%ld) lies beyond file, mode SEEK_CUR", static_cast<long>(pos));
            return 1;
        }
        m_iPos = static_cast<int32_t>(pos);
        return 0;
    case 2:
        pos = static_cast<int64_t>(m_iMapLength) + offset;
        if (pos < 0) {
            FILEERROR(source, line, "Negative fseek offset (%ld) with mode SEEK_END", static_cast<long>(pos));
            return 1;
        }
        if (pos > m_iMapLength) {
            FILEERROR(source, line, "fseek offset (%ld) lies beyond file, mode SEEK_END", static_cast<long>(pos));
            return 1;
        }
        m_iPos = static_cast<int32_t>(pos);
        return 0;
    default:
        FILEERROR(source, line, "Unknown fseek origin (%d)", origin);
        return 1;
    }
}

int CFileEx::Tell(const char* source, int line) const
{
    return m_bMapped ? m_iPos : CFile::Tell(source, line);
}

bool CFileEx::Eof() const
{
    // True as soon as the position reaches the end, while stdio reports it only after a read has
    // tried to go further.
    return m_bMapped ? m_iPos >= m_iMapLength : CFile::Eof();
}

int CFileEx::Size() const
{
    return m_bMapped ? m_iMapLength : CFile::Size();
}

int CFileEx::Close(const char* source, int line)
{
    if (!m_bMapped)
        return CFile::Close(source, line);
    // Folder bytes belong to the program and must not be unmapped.
    if (!m_bInMemory)
        ::munmap(const_cast<uint8_t*>(m_pMap), static_cast<size_t>(m_iMapLength));
    m_iPos = 0;
    m_iMapLength = 0;
    m_pMapBase = m_pMap = nullptr;
    // Clearing the flags sends later calls to the base class, which holds no stream at this point
    // and answers as a closed file.
    m_bMapped = m_bInMemory = false;
    return 0;
}

void CFileEx::Release()
{
    // Only for objects created with new; the destructor closes the source, and the object must not
    // be touched afterwards.
    delete this;
}
