/*
 * Reads and writes files made of a short file header followed by chunks, each with its own
 * scrambled header. Reading maps the file and scans it for a chunk id; a raw body is handed out in
 * place, a packed one is unpacked into a counted cache. Writing appends chunks to a temporary
 * file, which Close puts in place of the target. m_iError links the steps: once a failure sets it,
 * Close drops the temporary file instead of committing it. Calls run from Open through the chunk
 * operations to Close.
 */
#include "baselib/J6MapFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "Utils/GameAlloc.h"
#include "baselib/Adler32.h"
#include "baselib/ChunkScrambler.h"
#include "baselib/J6MemChunk.h"
#include "baselib/LZHL.h"
#include "baselib/QWException.h"
#include "baselib/SaveFolder.h"
#include "baselib/Trace.h"

namespace J6 {
namespace {

// Where the chunk stream of SaveChunkObject writes: it counts and checksums
// the bytes of a pass and, on the writing pass, forwards them to the file.
// The measuring pass thus needs no file of its own. Adler-32 keeps the check
// of the passes cheap beside the write itself.
class CChunkSink : public CFileEx {
public:
    // A null out makes this the measuring sink, which only counts and sums.
    explicit CChunkSink(CSafeFileWriter* out) : m_pOut(out) {}

    // Returns count on success and 0 on failure, in the manner of fwrite. Bytes are counted only
    // after the file has taken them, so the totals describe what was really written.
    int Write(const void* buffer, int size, int count, const char* source, int line) override
    {
        if (size <= 0 || count < 0)
            return 0;
        const uint64_t n = static_cast<uint64_t>(size) * static_cast<uint64_t>(count);
        if (m_pOut && !m_pOut->Write(buffer, static_cast<size_t>(n)))
            return 0;
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        // The length passed to Adler32 is an unsigned int, so a large block goes in pieces of at
        // most 1 GiB; 2.5 GiB takes three. Carrying the sum along gives the same result as a
        // single piece.
        for (uint64_t left = n; left > 0;) {
            const unsigned int part = left > 0x40000000u ? 0x40000000u : static_cast<unsigned int>(left);
            m_uSum = Adler32(p, part, m_uSum);
            p += part;
            left -= part;
        }
        m_uBytes += n;
        return count;
    }

    uint64_t Bytes() const { return m_uBytes; }
    uint32_t Sum() const { return m_uSum; }

private:
    CSafeFileWriter* m_pOut;
    uint64_t m_uBytes = 0;
    // Adler-32 starts from 1, not 0.
    uint32_t m_uSum = 1;
};

// "a/b/c" gives "a/b", "/c" gives "/" and "c" gives ".".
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

// Device and inode numbers reveal one file under two spellings or links. If either path does not
// exist yet, only equal text counts as the same.
bool SameFile(const char* a, const char* b)
{
    if (std::strcmp(a, b) == 0)
        return true;
    struct stat sa, sb;
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

CMapFile::CMapFile() = default;

CMapFile::~CMapFile()
{
    // A file still open for writing is committed here through Close if no error was recorded.
    if (m_bOpen) {
        try {
            Close();
        } catch (...) {
            // A destructor must not raise; the target stays as it was.
        }
    }
    ReleaseCache();
}

void CMapFile::Cryption(unsigned char* bytes, unsigned long n)
{
    ScrambleChunkHeader(bytes, n);
}

// The error is recorded before the throw, so that a caller who catches the exception and then
// calls Close does not commit a partial file.
void CMapFile::Fail(const char* what, int type, long long offset)
{
    m_iError = 1;
    CJ6InvalidMapException e(what, type, offset);
    TraceRefusal(e);
    throw e;
}

void CMapFile::TraceRefusal(CJ6InvalidMapException& e) const
{
    char reason[256];
    if (e.GetErrorMessage(reason, sizeof reason))
        CTrace::Print("CMapFile: '%s' refused: %s", m_sName.c_str(), reason);
}

int CMapFile::Open(const game_string& name, int mode, bool requireMarker)
{
    // Closing the earlier file can commit it and can raise; this comes before m_iError, m_sName
    // and m_iMode are overwritten, because Close works from them.
    if (m_bOpen)
        Close();
    m_iError = 0;
    m_sName = name;
    m_iMode = mode;
    m_bVirtual = false;
    // Read wins when both mode bits are set. Close follows the same rule and commits only for
    // write without read.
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
        // An empty file cannot be mapped; it is still a file of the wrong
        // type, and says so like every other.
        struct stat st;
        if (::stat(m_sName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size < static_cast<off_t>(kFileHeaderSize))
            CTrace::Print("LOAD: Invalid filetype %i %i", 0, static_cast<int>(kFileType));
        return 0;
    }
    m_bOpen = true;
    m_iBase = 0;
    uint32_t words[2] = {0, 0};
    uint8_t raw[8];
    // The two words are read apart so that a file cut short after the first still reaches the type
    // check, where the missing type counts as 0.
    const bool gotChecksum = m_cFile.Read(raw, 4, 1, __FILE__, __LINE__) == 1;
    const bool gotType = gotChecksum && m_cFile.Read(raw + 4, 4, 1, __FILE__, __LINE__) == 1;
    if (gotChecksum)
        words[0] = ByteOrder::GetLE32(raw);
    if (gotType)
        words[1] = ByteOrder::GetLE32(raw + 4);
    if (!gotType || words[1] != kFileType) {
        m_iError = 1;
        CTrace::Print("LOAD: Invalid filetype %i %i", static_cast<int>(words[1]), static_cast<int>(kFileType));
        m_cFile.Close(__FILE__, __LINE__);
        m_bOpen = false;
        return 0;
    }
    m_uChecksum = words[0];
    m_cFile.Seek(m_iBase + static_cast<int>(kFileHeaderSize), 0, __FILE__, __LINE__);
    // A caller that does not ask for the marker gets the checksum word in m_uChecksum without a
    // comparison.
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
    // If the target is itself the "tmp" save, writing there would destroy the old file before the
    // new one is complete. The name then becomes the target's own name with ".tmp" added.
    if (SameFile(m_sTempName.c_str(), m_sName.c_str()))
        m_sTempName = m_sName + ".tmp";
    // A failed save leaves its temporary file where it is.
    if (!m_cWriter.Open(m_sName.c_str(), m_sTempName.c_str(), CSafeFileWriter::kKeepFailedTemporary)) {
        m_iError = 1;
        return 0;
    }
    m_bOpen = true;
    m_uChecksum = kFileMarker;
    m_iBase = 0;
    uint8_t head[kFileHeaderSize];
    ByteOrder::PutLE32(head, kFileMarker);
    ByteOrder::PutLE32(head + 4, kFileType);
    if (!m_cWriter.Write(head, sizeof head)) {
        m_iError = 1;
        m_bOpen = false;
        return 0;
    }
    return 1;
}

void CMapFile::WriteBytes(const void* data, uint64_t n)
{
    if (!m_cWriter.IsOpen() || !m_cWriter.Write(data, static_cast<size_t>(n)))
        Fail("write to the temporary file failed");
}

void CMapFile::WriteHeader(const SChunkHeader& h)
{
    uint8_t bytes[kChunkHeaderBytes];
    EncodeChunkHeader(h, bytes);
    WriteBytes(bytes, sizeof bytes);
}

void CMapFile::SaveChunk(unsigned short type, unsigned short sub, unsigned int size, const void* data)
{
    if (!m_cWriter.IsOpen() || (size > 0 && !data))
        Fail("chunk saved without an open file or data", type);
    // unpackedSize stays 0, which tells LoadChunk that the body is raw and can be used in place.
    SChunkHeader h;
    h.type = type;
    h.sub = sub;
    h.storedSize = size;
    h.word12 = kFileMarker;
    WriteHeader(h);
    WriteBytes(data, size);
}

// The block begins with 24 bytes of its own header, of which only the size word at byte 4 is used.
// A fresh header is written from type and sub, and the body is taken from byte 24 on.
void CMapFile::SaveChunk(unsigned short type, unsigned short sub, const void* block)
{
    if (!block)
        Fail("chunk saved without data", type);
    const uint8_t* b = static_cast<const uint8_t*>(block);
    SaveChunk(type, sub, ByteOrder::GetLE32(b + 4), b + kChunkHeaderBytes);
}

// The header comes before the body and holds its size, so the object is saved twice: once to
// measure and once to write. Its Save must therefore give the same bytes both times and must not
// change state that shows in them.
void CMapFile::SaveChunkObject(unsigned short type, unsigned short sub, IJ6ChunkObject& obj)
{
    if (!m_cWriter.IsOpen())
        Fail("chunk saved without an open file", type);
    try {
        // Measuring pass, counted in memory.
        CChunkSink measure(nullptr);
        {
            CJ6MemChunk stream;
            stream.InitSaveData(&measure);
            obj.Save(stream);
            stream.Done();
        }
        // storedSize has 32 bits; a larger total would be cut when it is stored below.
        if (measure.Bytes() > 0xFFFFFFFFull)
            Fail("chunk body larger than 4 GiB", type);
        SChunkHeader h;
        h.type = type;
        h.sub = sub;
        h.storedSize = static_cast<uint32_t>(measure.Bytes());
        WriteHeader(h);
        // Writing pass; it must give exactly the measured bytes.
        CChunkSink out(&m_cWriter);
        {
            CJ6MemChunk stream;
            stream.InitSaveData(&out);
            obj.Save(stream);
            stream.Done();
        }
        // The header already on file promises the measured size. A body of another length would
        // make a reader look for the next header in the wrong place, and the sum also catches
        // changes that keep the length.
        if (out.Bytes() != measure.Bytes() || out.Sum() != measure.Sum())
            Fail("the two passes of Save wrote different bytes", type);
    } catch (const CJ6InvalidMapException& e) {
        // Raised again with this chunk's type in place of the object's own, keeping the message
        // and offset.
        Fail(e.What() ? e.What() : "refused by the object", type, e.Offset());
    } catch (...) {
        // Other exceptions pass through unchanged, but the error still has to be recorded or Close
        // would commit the broken file.
        m_iError = 1;
        throw;
    }
}

// Returns null when the chunk is absent, leaving param and size as they were. Otherwise the
// pointer leads into the mapping or into a cached buffer, and this object owns both; the caller
// ends its use with CloseChunk.
const void* CMapFile::LoadChunk(unsigned short type, unsigned short sub, int& param, int* size)
{
    const uint32_t id = ChunkId(type, sub);
    auto ref = m_mRefCounts.find(id);
    if (ref != m_mRefCounts.end()) {
        // Each hit needs its own CloseChunk. Raw bodies are not in this table, so they are
        // searched for again on each load.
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
        Fail("chunk loaded without an open file", type);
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
        // pos is at most length after the check above, so the subtraction cannot wrap. In a file
        // of 100 bytes the first body starts at 8 + 24 = 32 and may hold up to 68 bytes.
        if (h.storedSize > length - pos)
            Fail("chunk body runs past the end of the file", h.type, static_cast<long long>(pos - kChunkHeaderBytes));
        if (h.Id() == id)
            break;
        pos += h.storedSize;
    }
    const uint8_t* body = file + pos;
    param = static_cast<int>(h.param);
    if (h.unpackedSize == 0) {
        if (size)
            *size = static_cast<int>(h.storedSize);
        // Noted so that ReleaseMapped can later find the pages of this body by id.
        m_mMappedBodies[id] = {body, h.storedSize};
        return body;
    }
    // Refused before the buffer is taken: a damaged header must not cost an
    // allocation of up to 64 MiB.
    if (h.unpackedSize > kMaxUnpackedChunkSize)
        Fail("unpacked size above 64 MiB", type, static_cast<long long>(pos - kChunkHeaderBytes));
    // Bounds the claim by the packed input as well, so that a few stored bytes cannot ask for a
    // large buffer.
    if (h.unpackedSize > LZHLMaxUnpackedSize(h.storedSize))
        Fail("unpacked size beyond what the stored bytes can hold", type, static_cast<long long>(pos - kChunkHeaderBytes));
    uint8_t* buffer = static_cast<uint8_t*>(GameAlloc(h.unpackedSize, __FILE__, __LINE__));
    if (!buffer)
        Fail("no memory for the unpacked chunk", type);
    if (!LZHLUnpackAll(buffer, h.unpackedSize, body, h.storedSize)) {
        // The buffer is not in the cache yet, so it has to be freed here before Fail throws.
        GameFree(buffer);
        Fail("packed body does not unpack to its size", type, static_cast<long long>(pos - kChunkHeaderBytes));
    }
    // Only the unpacked copy is read from now on.
    m_cFile.ReleaseMappedPages(body, h.storedSize);
    m_mChunkCache[id] = {buffer, static_cast<int>(h.unpackedSize), param};
    m_mRefCounts[id] = 1;
    if (size)
        *size = static_cast<int>(h.unpackedSize);
    return buffer;
}

// Returns 1 when the object was loaded and 0 when an optional chunk is missing. A chunk with an
// empty body counts as missing, even though LoadChunk returns a pointer for it.
int CMapFile::LoadChunkObject(unsigned short type, unsigned short sub, IJ6ChunkObject& obj,
                              T_J6_MAP_CHUNK_STATUS status)
{
    int param = 0, size = 0;
    const void* body = LoadChunk(type, sub, param, &size);
    if (body && size > 0) {
        CJ6MemChunk stream;
        stream.InitLoadData(body, static_cast<unsigned int>(size));
        try {
            obj.Load(stream);
        } catch (CJ6InvalidMapException& e) {
            // The object may raise without knowing which chunk it was read from; a type it did set
            // is kept.
            e.SetChunkTypeIfUnknown(type);
            TraceRefusal(e);
            throw;
        }
        // This covers raw bodies only. The buffer of a packed chunk stays cached with its count
        // raised until CloseChunk or Close.
        ReleaseMapped(ChunkId(type, sub));
        return 1;
    }
    if (status != J6_CHUNK_REQUIRED)
        return 0;
    std::printf("Invalid map error: Can't load chunk %d\n", static_cast<int>(type));
    throw CJ6InvalidMapException("required chunk missing", type);
}

// Undoes one LoadChunk or UploadChunk. After two loads of a packed chunk the first call lowers the
// count from 2 to 1 and the second frees the buffer. An id that is not held is ignored.
void CMapFile::CloseChunk(unsigned short type, unsigned short sub)
{
    const uint32_t id = ChunkId(type, sub);
    auto ref = m_mRefCounts.find(id);
    if (ref == m_mRefCounts.end()) {
        ReleaseMapped(id);
        return;
    }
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
    const uint32_t id = ChunkId(type, sub);
    const uint32_t n = ByteOrder::GetLE32(static_cast<const uint8_t*>(block) + 4);
    if (n > kMaxUnpackedChunkSize)
        Fail("uploaded chunk above 64 MiB", type);
    uint8_t* copy = static_cast<uint8_t*>(GameAlloc(n, __FILE__, __LINE__));
    if (!copy)
        Fail("no memory for the uploaded chunk", type);
    // Copied before the old buffer is freed below, so block may lie inside that buffer.
    std::memcpy(copy, block, n);
    auto c = m_mChunkCache.find(id);
    if (c != m_mChunkCache.end()) {
        // Pointers handed out earlier for this id end here and must be fetched again. The count
        // still goes up, so each upload needs a CloseChunk of its own.
        GameFree(c->second.buffer);
        c->second = {copy, static_cast<int>(n), 0};
        ++m_mRefCounts[id];
    } else {
        m_mChunkCache[id] = {copy, static_cast<int>(n), 0};
        m_mRefCounts[id] = 1;
    }
}

void CMapFile::ReleaseMapped(uint32_t id)
{
    auto mapped = m_mMappedBodies.find(id);
    if (mapped == m_mMappedBodies.end())
        return;
    m_cFile.ReleaseMappedPages(mapped->second.body, mapped->second.size);
    m_mMappedBodies.erase(mapped);
}

// Frees the buffers whatever their counts are, so pointers from LoadChunk do not outlive it.
// Mapped bodies are only forgotten, because their memory belongs to the file mapping.
void CMapFile::ReleaseCache()
{
    for (auto& c : m_mChunkCache)
        GameFree(c.second.buffer);
    m_mChunkCache.clear();
    m_mRefCounts.clear();
    m_mMappedBodies.clear();
}

// Returns 1 on success and 0 when an error was recorded earlier. The error stays set until the
// next Open clears it.
int CMapFile::Close()
{
    ReleaseCache();
    m_bVirtual = false;
    const bool wasOpen = m_bOpen;
    const bool failedBefore = m_iError != 0;
    if (m_cFile.IsMapped())
        m_cFile.Close(__FILE__, __LINE__);
    bool failedHere = false;
    // Taken before m_bOpen is cleared. A file whose opening failed is not open, so it is not
    // committed.
    const bool committing = wasOpen && (m_iMode & kModeWrite) && !(m_iMode & kModeRead);
    m_bOpen = false;
    m_uChecksum = 0;
    if (committing && m_iError == 0) {
        // The rename replaces the target atomically: there is never a moment
        // without a complete file under its name.
        if (!m_cWriter.Commit()) {
            m_iError = 1;
            failedHere = true;
        }
    } else {
        m_cWriter.Abort();
    }
    // Earlier failures were already reported by Open's result or by an exception, so only a failed
    // commit raises here.
    if (failedHere && !failedBefore)
        throw CJ6InvalidMapException("the temporary file could not replace the target");
    return m_iError == 0 ? 1 : 0;
}

} // namespace J6
