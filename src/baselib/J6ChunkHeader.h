#pragma once
// The 24-byte header in front of every chunk of a map, save or settings
// file, and the fixed words of the file header. Headers are stored
// scrambled; fields are little-endian.
#include <cstdint>

namespace J6 {

inline constexpr uint32_t kFileMarker = 0x12345678u;  // checksum word of files the system writes
inline constexpr uint32_t kFileType = 31u;
inline constexpr unsigned kFileHeaderSize = 8;
inline constexpr unsigned kChunkHeaderBytes = 24;

// The key under which the container finds and caches a chunk.
inline constexpr uint32_t ChunkId(uint16_t type, uint16_t sub)
{
    return static_cast<uint32_t>(type) + static_cast<uint32_t>(sub) * 65536u;
}

struct SChunkHeader {
    uint16_t type = 0;
    uint16_t sub = 0;
    uint32_t storedSize = 0;    // body bytes after the header
    uint32_t unpackedSize = 0;  // 0: body raw; else LZHL-packed to this size
    uint32_t word12 = 0;        // 0x12345678 from SaveChunk, 0 from SaveChunkObject; ignored
    uint32_t word16 = 0;        // ignored
    uint32_t param = 0;         // per-chunk value for the reader (record count, preview edge)

    uint32_t Id() const { return ChunkId(type, sub); }
};

// Header fields to 24 scrambled bytes, and back.
void EncodeChunkHeader(const SChunkHeader& h, uint8_t out[kChunkHeaderBytes]);
SChunkHeader DecodeChunkHeader(const uint8_t in[kChunkHeaderBytes]);

} // namespace J6
