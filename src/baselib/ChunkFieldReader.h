#pragma once
// Reads the small fields of a stored record from a block taken off the
// chunk stream in large pieces: the stream's call per field costs more than
// the field's bytes. The block may reach past the record; Sync gives the
// rest back, so that the stream then stands behind the last field read,
// where a reader of single fields would have left it. Every read beyond the
// stream's end raises CJ6InvalidMapException, as the stream's own loads do.
#include <cstddef>
#include <cstdint>

#include "Utils/ByteOrder.h"
#include "baselib/IJ6Chunk.h"

class CChunkFieldReader {
public:
    explicit CChunkFieldReader(IJ6Chunk& chunk) : m_rChunk(chunk), m_uStreamLeft(chunk.BytesLeft()) {}
    CChunkFieldReader(const CChunkFieldReader&) = delete;
    CChunkFieldReader& operator=(const CChunkFieldReader&) = delete;

    uint8_t U8()
    {
        Need(1);
        return m_aBlock[m_uPos++];
    }
    uint16_t U16()
    {
        Need(2);
        const uint16_t v = ByteOrder::GetLE16(m_aBlock + m_uPos);
        m_uPos += 2;
        return v;
    }
    uint32_t U32()
    {
        Need(4);
        const uint32_t v = ByteOrder::GetLE32(m_aBlock + m_uPos);
        m_uPos += 4;
        return v;
    }
    int8_t I8() { return static_cast<int8_t>(U8()); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // The next n bytes as they are stored.
    void Bytes(void* dst, size_t n);
    void Skip(size_t n);
    // Bytes that may still be read, so that a length word can be checked
    // before it is acted on.
    uint64_t BytesLeft() const { return (m_uEnd - m_uPos) + m_uStreamLeft; }
    // Gives back what was taken and not read. Call it before the stream is
    // read past the reader, and at the end of the record (nothing is given
    // back on destruction: after a fault the stream is not used again).
    void Sync();

private:
    static constexpr size_t kBlock = 1024;
    void Need(size_t n)
    {
        if (m_uEnd - m_uPos < n) [[unlikely]]
            Fill(n);
    }
    // Makes at least n (at most kBlock) unread bytes ready in the block.
    void Fill(size_t n);

    IJ6Chunk& m_rChunk;
    uint64_t m_uStreamLeft;
    size_t m_uPos = 0;
    size_t m_uEnd = 0;
    uint8_t m_aBlock[kBlock];
};
