#include "baselib/J6MapFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Utils/GameAlloc.h"
#include "baselib/ChunkScrambler.h"
#include "baselib/J6MemChunk.h"
#include "baselib/LZHL.h"
#include "baselib/QWException.h"
#include "baselib/SaveFolder.h"
#include "baselib/Trace.h"

namespace J6 {
namespace {

bool WriteFd(int fd, const void* data, uint64_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const size_t part = n > (1u << 30) ? (1u << 30) : static_cast<size_t>(n);
        const ssize_t w = ::write(fd, p, part);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (w == 0)
            return false;
        p += w;
        n -= static_cast<uint64_t>(w);
    }
    return true;
}

// Where the chunk stream of SaveChunkObject writes: it counts and hashes the
// bytes of a pass and, on the writing pass, forwards them to the file. The
// measuring pass thus needs no file of its own.
class CChunkSink : public CFileEx {
public:
    explicit CChunkSink(int fd) : m_iFd(fd) {}

    int Write(const void* buffer, int size, int count, const char* source, int line) override
    {
        if (size <= 0 || count < 0)
            return 0;
        const uint64_t n = static_cast<uint64_t>(size) * static_cast<uint64_t>(count);
        if (m_iFd >= 0 && !WriteFd(m_iFd, buffer, n))
            return 0;
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        for (uint64_t i = 0; i < n; ++i)
            m_uHash = (m_uHash ^ p[i]) * 0x100000001B3ull;
        m_uBytes += n;
        return count;
    }

    uint64_t Bytes() const { return m_uBytes; }
    uint64_t Hash() const { return m_uHash; }

private:
    int m_iFd;
    uint64_t m_uBytes = 0;
    uint64_t m_uHash = 0xCBF29CE484222325ull;
};

game_string FolderOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        return game_string(".");
    if (slash == path)
        return game_string("/");
    game_string s(path);
    s.resize(static_cast<int>(slash - path));
    return s;
}

bool SameFile(const char* a, const char* b)
{
    if (std::strcmp(a, b) == 0)
        return true;
    struct stat sa, sb;
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool SyncFolder(const char* folder)
{
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    return ::close(fd) == 0 && ok;
}

} // namespace

CMapFile::CMapFile() = default;

CMapFile::~CMapFile()
{
    if (m_bOpen) {
        try {
            Close();
        } catch (...) {
            // A destructor must not raise; the target stays as it was.
        }
    }
    ReleaseCache();
    if (m_iWriteFd >= 0)
        ::close(m_iWriteFd);
}

void CMapFile::Cryption(unsigned char* bytes, unsigned long n)
{
    ScrambleChunkHeader(bytes, n);
}

void CMapFile::Fail()
{
    m_iError = 1;
    throw CJ6InvalidMapException();
}

int CMapFile::Open(const game_string& name, int mode, bool requireMarker)
{
    if (m_bOpen)
        Close();
    m_iError = 0;
    m_sName = name;
    m_iMode = mode;
    m_bVirtual = false;
    if (mode & kModeRead)
        return OpenRead(requireMarker);
    if (mode & kModeWrite)
        return OpenWrite();
    m_bOpen = true;  // in memory only, filled through UploadChunk
    return 1;
}

int CMapFile::OpenRead(bool requireMarker)
{
    if (!m_cFile.Open(m_sName, CFile::kReadBinary, true, __FILE__, __LINE__)) {
        m_iError = 1;
        return 0;
    }
    m_bOpen = true;
    m_iBase = 0;
    uint32_t words[2] = {0, 0};
    uint8_t raw[8];
    const bool gotChecksum = m_cFile.Read(raw, 4, 1, __FILE__, __LINE__) == 1;
    const bool gotType = gotChecksum && m_cFile.Read(raw + 4, 4, 1, __FILE__, __LINE__) == 1;
    if (gotChecksum)
        words[0] = ReadLE32(raw);
    if (gotType)
        words[1] = ReadLE32(raw + 4);
    if (!gotType || words[1] != kFileType) {
        m_iError = 1;
        CTrace::Print("LOAD: Invalid filetype %i %i", static_cast<int>(words[1]), static_cast<int>(kFileType));
        m_cFile.Close(__FILE__, __LINE__);
        m_bOpen = false;
        return 0;
    }
    m_uChecksum = words[0];
    m_cFile.Seek(m_iBase + static_cast<int>(kFileHeaderSize), 0, __FILE__, __LINE__);
    if (requireMarker && m_uChecksum != kFileMarker) {
        m_iError = 1;
        m_cFile.Close(__FILE__, __LINE__);
        m_bOpen = false;
        m_uChecksum = 0;
        return 0;
    }
    return 1;
}

int CMapFile::OpenWrite()
{
    // The temporary file is the save name "tmp" in the save folder (or in the
    // target's folder before the shell has named one); never the target.
    m_sTempName = CSaveFolder::FullSaveGameName("tmp", FolderOf(m_sName.c_str()).c_str());
    if (SameFile(m_sTempName.c_str(), m_sName.c_str()))
        m_sTempName = m_sName + ".tmp";
    // A leftover of a failed save is removed; unlink drops a planted link
    // itself, and the exclusive create refuses anything put there since.
    ::unlink(m_sTempName.c_str());
    m_iWriteFd = ::open(m_sTempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_iWriteFd < 0) {
        m_iError = 1;
        return 0;
    }
    m_bOpen = true;
    m_uChecksum = kFileMarker;
    m_iBase = 0;
    uint8_t head[kFileHeaderSize];
    WriteLE32(head, kFileMarker);
    WriteLE32(head + 4, kFileType);
    if (!WriteFd(m_iWriteFd, head, sizeof head)) {
        m_iError = 1;
        ::close(m_iWriteFd);
        m_iWriteFd = -1;
        m_bOpen = false;
        return 0;
    }
    return 1;
}

void CMapFile::WriteBytes(const void* data, uint64_t n)
{
    if (m_iWriteFd < 0 || !WriteFd(m_iWriteFd, data, n))
        Fail();
}

void CMapFile::WriteHeader(const SChunkHeader& h)
{
    uint8_t bytes[kChunkHeaderBytes];
    EncodeChunkHeader(h, bytes);
    WriteBytes(bytes, sizeof bytes);
}

void CMapFile::SaveChunk(unsigned short type, unsigned short sub, unsigned int size, const void* data)
{
    if (m_iWriteFd < 0 || (size > 0 && !data))
        Fail();
    SChunkHeader h;
    h.type = type;
    h.sub = sub;
    h.storedSize = size;
    h.word12 = kFileMarker;
    WriteHeader(h);
    WriteBytes(data, size);
}

void CMapFile::SaveChunk(unsigned short type, unsigned short sub, const void* block)
{
    if (!block)
        Fail();
    const uint8_t* b = static_cast<const uint8_t*>(block);
    SaveChunk(type, sub, ReadLE32(b + 4), b + kChunkHeaderBytes);
}

void CMapFile::SaveChunkObject(unsigned short type, unsigned short sub, IJ6ChunkObject& obj)
{
    if (m_iWriteFd < 0)
        Fail();
    try {
        // Measuring pass, counted in memory.
        CChunkSink measure(-1);
        {
            CJ6MemChunk stream;
            stream.InitSaveData(&measure);
            obj.Save(stream);
            stream.Done();
        }
        if (measure.Bytes() > 0xFFFFFFFFull)
            Fail();
        SChunkHeader h;
        h.type = type;
        h.sub = sub;
        h.storedSize = static_cast<uint32_t>(measure.Bytes());
        WriteHeader(h);
        // Writing pass; it must give exactly the measured bytes.
        CChunkSink out(m_iWriteFd);
        {
            CJ6MemChunk stream;
            stream.InitSaveData(&out);
            obj.Save(stream);
            stream.Done();
        }
        if (out.Bytes() != measure.Bytes() || out.Hash() != measure.Hash())
            Fail();
    } catch (const CJ6InvalidMapException&) {
        Fail();
    } catch (...) {
        m_iError = 1;
        throw;
    }
}

const void* CMapFile::LoadChunk(unsigned short type, unsigned short sub, int& param, int* size)
{
    const uint32_t id = static_cast<uint32_t>(type) + static_cast<uint32_t>(sub) * 65536u;
    auto ref = m_mRefCounts.find(id);
    if (ref != m_mRefCounts.end()) {
        ++ref->second;
        const SCached& c = m_mChunkCache[id];
        param = c.param;
        if (size)
            *size = c.size;
        return c.buffer;
    }
    if (m_bVirtual)
        return nullptr;
    if (!m_cFile.IsMapped())
        Fail();
    const uint8_t* const file = static_cast<const uint8_t*>(m_cFile.GetMapFilePtr());
    const uint64_t length = static_cast<uint64_t>(m_cFile.Size());
    uint64_t pos = static_cast<uint64_t>(m_iBase) + kFileHeaderSize;
    // The first chunk with the id in file order wins; a trailing header cut
    // short means the chunk is absent.
    SChunkHeader h;
    for (;;) {
        if (pos + kChunkHeaderBytes > length)
            return nullptr;
        h = DecodeChunkHeader(file + pos);
        pos += kChunkHeaderBytes;
        if (h.storedSize > length - pos)
            Fail();
        if (h.Id() == id)
            break;
        pos += h.storedSize;
    }
    const uint8_t* body = file + pos;
    param = static_cast<int>(h.param);
    if (h.unpackedSize == 0) {
        if (size)
            *size = static_cast<int>(h.storedSize);
        return body;
    }
    // Refused before the buffer is taken: a damaged header must not cost an
    // allocation of up to 64 MiB.
    if (h.unpackedSize > kMaxUnpackedChunkSize || h.unpackedSize > LZHLMaxUnpackedSize(h.storedSize))
        Fail();
    uint8_t* buffer = static_cast<uint8_t*>(GameAlloc(h.unpackedSize, __FILE__, __LINE__));
    if (!buffer)
        Fail();
    if (!LZHLUnpackAll(buffer, h.unpackedSize, body, h.storedSize)) {
        GameFree(buffer);
        Fail();
    }
    m_mChunkCache[id] = {buffer, static_cast<int>(h.unpackedSize), param};
    m_mRefCounts[id] = 1;
    if (size)
        *size = static_cast<int>(h.unpackedSize);
    return buffer;
}

int CMapFile::LoadChunkObject(unsigned short type, unsigned short sub, IJ6ChunkObject& obj,
                              T_J6_MAP_CHUNK_STATUS status)
{
    int param = 0, size = 0;
    const void* body = LoadChunk(type, sub, param, &size);
    if (body && size > 0) {
        CJ6MemChunk stream;
        stream.InitLoadData(body, static_cast<unsigned int>(size));
        obj.Load(stream);
        return 1;
    }
    if (status != J6_CHUNK_REQUIRED)
        return 0;
    std::printf("Invalid map error: Can't load chunk %d\n", static_cast<int>(type));
    throw CJ6InvalidMapException();
}

void CMapFile::CloseChunk(unsigned short type, unsigned short sub)
{
    const uint32_t id = static_cast<uint32_t>(type) + static_cast<uint32_t>(sub) * 65536u;
    auto ref = m_mRefCounts.find(id);
    if (ref == m_mRefCounts.end())
        return;
    if (--ref->second > 0)
        return;
    auto c = m_mChunkCache.find(id);
    if (c != m_mChunkCache.end()) {
        GameFree(c->second.buffer);
        m_mChunkCache.erase(c);
    }
    m_mRefCounts.erase(ref);
}

void CMapFile::UploadChunk(unsigned short type, unsigned short sub, const void* block)
{
    if (!block)
        return;
    const uint32_t id = static_cast<uint32_t>(type) + static_cast<uint32_t>(sub) * 65536u;
    const uint32_t n = ReadLE32(static_cast<const uint8_t*>(block) + 4);
    if (n > kMaxUnpackedChunkSize)
        Fail();
    uint8_t* copy = static_cast<uint8_t*>(GameAlloc(n, __FILE__, __LINE__));
    if (!copy)
        Fail();
    std::memcpy(copy, block, n);
    auto c = m_mChunkCache.find(id);
    if (c != m_mChunkCache.end()) {
        GameFree(c->second.buffer);
        c->second = {copy, static_cast<int>(n), 0};
        ++m_mRefCounts[id];
    } else {
        m_mChunkCache[id] = {copy, static_cast<int>(n), 0};
        m_mRefCounts[id] = 1;
    }
}

void CMapFile::ReleaseCache()
{
    for (auto& c : m_mChunkCache)
        GameFree(c.second.buffer);
    m_mChunkCache.clear();
    m_mRefCounts.clear();
}

bool CMapFile::FinishWrite()
{
    bool ok = ::fsync(m_iWriteFd) == 0;
    ok = ::close(m_iWriteFd) == 0 && ok;
    m_iWriteFd = -1;
    return ok;
}

int CMapFile::Close()
{
    ReleaseCache();
    m_bVirtual = false;
    const bool wasOpen = m_bOpen;
    const bool failedBefore = m_iError != 0;
    if (m_cFile.IsMapped())
        m_cFile.Close(__FILE__, __LINE__);
    bool failedHere = false;
    if (m_iWriteFd >= 0 && !FinishWrite()) {
        m_iError = 1;
        failedHere = true;
    }
    m_bOpen = false;
    m_uChecksum = 0;
    if (wasOpen && (m_iMode & kModeWrite) && !(m_iMode & kModeRead) && m_iError == 0) {
        // rename replaces the target atomically: there is never a moment
        // without a complete file under its name.
        if (::rename(m_sTempName.c_str(), m_sName.c_str()) != 0 ||
            !SyncFolder(FolderOf(m_sName.c_str()).c_str())) {
            m_iError = 1;
            failedHere = true;
        }
    }
    if (failedHere && !failedBefore)
        throw CJ6InvalidMapException();
    return m_iError == 0 ? 1 : 0;
}

} // namespace J6
