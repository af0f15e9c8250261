/*
 * Turns a chunk header into its 24 stored bytes and back, placing each field at a fixed offset so
 * that neither struct padding nor machine byte order reaches the file. Both directions call the
 * same ScrambleChunkHeader, so applying it twice has to restore the bytes.
 */
#include "baselib/J6ChunkHeader.h"

#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkScrambler.h"

namespace J6 {

void EncodeChunkHeader(const SChunkHeader& h, uint8_t out[kChunkHeaderBytes])
{
    ByteOrder::PutLE16(out, h.type);
    ByteOrder::PutLE16(out + 2, h.sub);
    ByteOrder::PutLE32(out + 4, h.storedSize);
    ByteOrder::PutLE32(out + 8, h.unpackedSize);
    ByteOrder::PutLE32(out + 12, h.word12);
    ByteOrder::PutLE32(out + 16, h.word16);
    ByteOrder::PutLE32(out + 20, h.param);
    ScrambleChunkHeader(out, kChunkHeaderBytes);
}

SChunkHeader DecodeChunkHeader(const uint8_t in[kChunkHeaderBytes])
{
    uint8_t b[kChunkHeaderBytes];
    // Unscrambled in a copy, since LoadChunk passes a pointer straight into the mapped file.
    std::memcpy(b, in, kChunkHeaderBytes);
    ScrambleChunkHeader(b, kChunkHeaderBytes);
    SChunkHeader h;
    h.type = ByteOrder::GetLE16(b);
    h.sub = ByteOrder::GetLE16(b + 2);
    h.storedSize = ByteOrder::GetLE32(b + 4);
    h.unpackedSize = ByteOrder::GetLE32(b + 8);
    h.word12 = ByteOrder::GetLE32(b + 12);
    h.word16 = ByteOrder::GetLE32(b + 16);
    h.param = ByteOrder::GetLE32(b + 20);
    return h;
}

} // namespace J6
