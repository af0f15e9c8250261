#pragma once
// Builds a chunked container file in memory: the 8-byte file header, then
// chunks with scrambled headers and raw or LZHL-packed bodies. For fixtures
// and tools; the game writes its own files through J6::CMapFile.
#include <cstdint>
#include <string>
#include <vector>

#include "baselib/J6ChunkHeader.h"

namespace mapwriter {

class CChunkFileWriter {
public:
    explicit CChunkFileWriter(uint32_t checksum = J6::kFileMarker, uint32_t fileType = J6::kFileType);

    void AddRaw(uint16_t type, uint16_t sub, const void* data, size_t n, uint32_t param = 0);
    // Packs the body as one LZHL block; false (nothing added) when it does
    // not pack.
    bool AddPacked(uint16_t type, uint16_t sub, const void* data, size_t n, uint32_t param = 0);
    // A chunk with a header given field by field, for damaged fixtures.
    void AddWithHeader(const J6::SChunkHeader& header, const void* body, size_t n);
    // Raw bytes appended as they are (a cut-off header, trailing garbage).
    void AddBytes(const void* data, size_t n);

    const std::vector<uint8_t>& Bytes() const { return m_vBytes; }
    // Writes the file; false with a one-line reason.
    bool WriteTo(const std::string& path, std::string* error) const;

    // One block of an LZHL stream of data.
    static std::vector<uint8_t> Pack(const void* data, size_t n);

private:
    std::vector<uint8_t> m_vBytes;
};

} // namespace mapwriter
