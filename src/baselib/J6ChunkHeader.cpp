#include "baselib/J6ChunkHeader.h"

#include <cstring>

#include "baselib/ChunkScrambler.h"

namespace J6 {

void EncodeChunkHeader(const SChunkHeader& h, uint8_t out[kChunkHeaderBytes])
{
    out[0] = static_cast<uint8_t>(h.type);
    out[1] = static_cast<uint8_t>(h.type >> 8);
    out[2] = static_cast<uint8_t>(h.sub);
    out[3] = static_cast<uint8_t>(h.sub >> 8);
    WriteLE32(out + 4, h.storedSize);
    WriteLE32(out + 8, h.unpackedSize);
    WriteLE32(out + 12, h.word12);
    WriteLE32(out + 16, h.word16);
    WriteLE32(out + 20, h.param);
    ScrambleChunkHeader(out, kChunkHeaderBytes);
}

SChunkHeader DecodeChunkHeader(const uint8_t in[kChunkHeaderBytes])
{
    uint8_t b[kChunkHeaderBytes];
    std::memcpy(b, in, kChunkHeaderBytes);
    ScrambleChunkHeader(b, kChunkHeaderBytes);
    SChunkHeader h;
    h.type = static_cast<uint16_t>(b[0] | b[1] << 8);
    h.sub = static_cast<uint16_t>(b[2] | b[3] << 8);
    h.storedSize = ReadLE32(b + 4);
    h.unpackedSize = ReadLE32(b + 8);
    h.word12 = ReadLE32(b + 12);
    h.word16 = ReadLE32(b + 16);
    h.param = ReadLE32(b + 20);
    return h;
}

} // namespace J6
