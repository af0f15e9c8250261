#pragma once
// The chunked container of maps, saves and the settings file: an 8-byte file
// header, then chunks of a scrambled 24-byte header and a raw or LZHL-packed
// body. Reading maps the file and hands out bodies by chunk type; packed
// bodies are unpacked once and shared through a reference count. Writing
// goes to a temporary file that replaces the target only when the container
// is closed without any failure.
#include <cstdint>
#include <map>

#include "Utils/game_string.h"
#include "baselib/FileEx.h"
#include "baselib/IJ6Chunk.h"
#include "baselib/J6ChunkHeader.h"
#include "baselib/QWException.h"
#include "baselib/SafeFileWriter.h"

enum T_J6_MAP_CHUNK_STATUS : int {
    J6_CHUNK_REQUIRED = 0,
    J6_CHUNK_OPTIONAL = 1,
};

namespace J6 {

// Largest unpacked size a packed chunk may announce; a damaged header must
// not make the reader allocate gigabytes.
inline constexpr uint32_t kMaxUnpackedChunkSize = 64u << 20;

class CMapFile {
public:
    // Open modes are the file layer's open masks: the read bit selects
    // reading, else the write bit writing, else a container in memory.
    enum : int {
        kModeRead = CFile::kRead,
        kModeWrite = CFile::kWrite,
        kOpenInMemory = 0,
        kOpenRead = CFile::kReadBinary,    // 6
        kOpenWrite = CFile::kWriteBinary,  // 10
    };

    CMapFile();
    // Closes the container if it is open; never raises (a commit that fails
    // here leaves the previous target in place).
    virtual ~CMapFile();
    CMapFile(const CMapFile&) = delete;
    CMapFile& operator=(const CMapFile&) = delete;

    // 1 success, 0 failure. Bit 4 of mode reads (mapped), else bit 8 writes
    // through a temporary file; with neither the container lives in memory.
    // requireMarker refuses, on reading, a checksum word other than 0x12345678.
    int Open(const game_string& name, int mode, bool requireMarker);

    // Releases the caches and closes the file. After writing without any
    // failure it commits: flush, sync, close, then the temporary file
    // atomically replaces the target. Returns 1 when everything held, 0
    // otherwise (the target is then untouched). Raises CJ6InvalidMapException
    // when the failure happens in Close itself (a deferred write error, the
    // rename), so that a save never reports success for lost data; with the
    // error flag already set it does not raise.
    int Close();

    // Appends a raw chunk; raises (and marks the container failed) when the
    // container is not open for writing or a write fails.
    void SaveChunk(unsigned short type, unsigned short sub, unsigned int size, const void* data);
    // Block form: the size is the word at byte 4 of the block, the data
    // starts at byte 24.
    void SaveChunk(unsigned short type, unsigned short sub, const void* block);
    // Appends a chunk holding what obj.Save writes. Save runs twice, once to
    // measure and once to write; the two runs must produce the same bytes,
    // or the container fails and raises.
    void SaveChunkObject(unsigned short type, unsigned short sub, IJ6ChunkObject& obj);

    // The body of the first chunk with this type and sub-id, or null when
    // absent (param and size then untouched). Raw bodies point into the
    // mapping and stay valid until Close; packed bodies are cached until the
    // last CloseChunk. Raises on a body that runs past the end of the file or
    // does not unpack to exactly its announced size.
    const void* LoadChunk(unsigned short type, unsigned short sub, int& param, int* size);
    // 1 loaded; 0 absent and optional. A required chunk that is absent (or
    // has no bytes) prints "Invalid map error: Can't load chunk %d\n" and
    // raises.
    int LoadChunkObject(unsigned short type, unsigned short sub, IJ6ChunkObject& obj, T_J6_MAP_CHUNK_STATUS status);
    // Gives back one hold on a cached body.
    void CloseChunk(unsigned short type, unsigned short sub);
    // Caches a copy of the first n bytes of block (n = the word at byte 4)
    // as the body of the chunk; LoadChunk then reports size n and param 0.
    void UploadChunk(unsigned short type, unsigned short sub, const void* block);
    void Virtualize() { m_bVirtual = true; }
    // Marks the container failed, so that Close leaves the target of a write
    // as it was: for a writer whose own part failed outside the container.
    void Abandon() { m_iError = 1; }

    uint32_t GetChecksum() const { return m_uChecksum; }
    bool IsOpen() const { return m_bOpen; }
    bool HasFailed() const { return m_iError != 0; }
    // The file actually written in write mode.
    const game_string& TempName() const { return m_sTempName; }

    // Scrambles or unscrambles n header bytes in place.
    static void Cryption(unsigned char* bytes, unsigned long n);

private:
    struct SCached {
        uint8_t* buffer;
        int size;
        int param;
    };

    int OpenRead(bool requireMarker);
    int OpenWrite();
    // Marks the container failed and raises, saying what was refused.
    [[noreturn]] void Fail(const char* what, int type = -1, long long offset = -1);
    // The reason of a refusal as a trace line (seen with HOMLINGS_TRACE=1).
    void TraceRefusal(CJ6InvalidMapException& e) const;
    void WriteBytes(const void* data, uint64_t n);  // raises on failure
    void WriteHeader(const SChunkHeader& h);
    void ReleaseCache();
    // Gives back the pages of a body handed out from the mapping.
    void ReleaseMapped(uint32_t id);

    bool m_bVirtual = false;
    bool m_bOpen = false;
    CFileEx m_cFile;              // the mapped file when reading
    game_string m_sName;
    game_string m_sTempName;
    int32_t m_iBase = 0;
    int32_t m_iMode = 0;
    uint32_t m_uChecksum = 0;
    int32_t m_iError = 0;
    std::map<uint32_t, SCached> m_mChunkCache;
    std::map<uint32_t, int32_t> m_mRefCounts;
    // Bodies handed out straight from the mapping, until their chunk is
    // closed: a load reads each once, so their pages are given back then.
    struct SMapped {
        const uint8_t* body;
        uint32_t size;
    };
    std::map<uint32_t, SMapped> m_mMappedBodies;
    CSafeFileWriter m_cWriter;    // the temporary file when writing
};

} // namespace J6
