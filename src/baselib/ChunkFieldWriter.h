#pragma once
// Gathers the small fields of a stored record in a block on the stack and
// hands them to the chunk stream in large pieces: the stream's call per
// field costs more than the field's bytes. The bytes and their order are
// exactly those of saving each field on its own.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/IJ6Chunk.h"

class CChunkFieldWriter {
public:
    explicit CChunkFieldWriter(IJ6Chunk& chunk) : m_rChunk(chunk) {}
    CChunkFieldWriter(const CChunkFieldWriter&) = delete;
    CChunkFieldWriter& operator=(const CChunkFieldWriter&) = delete;

    void U8(uint8_t v)
    {
        Room(1);
        m_aBlock[m_uUsed++] = v;
    }
    void U16(uint16_t v)
    {
        Room(2);
        ByteOrder::PutLE16(m_aBlock + m_uUsed, v);
        m_uUsed += 2;
    }
    void U32(uint32_t v)
    {
        Room(4);
        ByteOrder::PutLE32(m_aBlock + m_uUsed, v);
        m_uUsed += 4;
    }
    // Bytes as they are to be stored.
    void Bytes(const void* src, size_t n)
    {
        if (n > kBlock - m_uUsed) {
            Flush();
            if (n >= kBlock) {
                m_rChunk.Save(src, static_cast<unsigned int>(n));
                return;
            }
        }
        std::memcpy(m_aBlock + m_uUsed, src, n);
        m_uUsed += n;
    }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // Hands over what is gathered; call before the record's owner saves on
    // the stream itself, and at the end (nothing is written on destruction,
    // so that a failed write never raises from a destructor).
    void Flush()
    {
        if (m_uUsed)
            m_rChunk.Save(m_aBlock, static_cast<unsigned int>(m_uUsed));
        m_uUsed = 0;
    }

    static constexpr size_t kMaxTake = 1024;

    // The free room of the block, for a CFieldSink.
    struct SRoom {
        uint8_t* p;
        uint8_t* end;
    };
    SRoom FreeRoom() { return {m_aBlock + m_uUsed, m_aBlock + kBlock}; }
    // Everything before at (inside the room) was written.
    void Commit(uint8_t* at) { m_uUsed = static_cast<size_t>(at - m_aBlock); }
    // Commit, hand the block over, and the whole block is free again.
    [[gnu::noinline]] SRoom Spill(uint8_t* at)
    {
        Commit(at);
        Flush();
        return FreeRoom();
    }

private:
    static constexpr size_t kBlock = kMaxTake;
    void Room(size_t n)
    {
        if (m_uUsed + n > kBlock)
            Flush();
    }

    IJ6Chunk& m_rChunk;
    size_t m_uUsed = 0;
    uint8_t m_aBlock[kBlock];
};

// Writes a run of fields through a cursor of its own over the writer's free
// room. As a local object it lives in registers, which the stores of the
// fields cannot touch; the writer's own members would be read again after
// each of them. Done hands the writer back its place.
class CFieldSink {
public:
    explicit CFieldSink(CChunkFieldWriter& w) : m_rWriter(w), m_sRoom(w.FreeRoom()) {}
    CFieldSink(const CFieldSink&) = delete;
    CFieldSink& operator=(const CFieldSink&) = delete;

    // Room for the next n bytes (at most kMaxTake), which the caller fills.
    uint8_t* Take(size_t n)
    {
        if (static_cast<size_t>(m_sRoom.end - m_sRoom.p) < n) [[unlikely]]
            m_sRoom = m_rWriter.Spill(m_sRoom.p);
        uint8_t* p = m_sRoom.p;
        m_sRoom.p += n;
        return p;
    }
    void U8(uint8_t v) { *Take(1) = v; }
    void U16(uint16_t v) { ByteOrder::PutLE16(Take(2), v); }
    void U32(uint32_t v) { ByteOrder::PutLE32(Take(4), v); }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bytes(const void* src, size_t n)
    {
        const uint8_t* s = static_cast<const uint8_t*>(src);
        while (n) {
            const size_t k = n < CChunkFieldWriter::kMaxTake ? n : CChunkFieldWriter::kMaxTake;
            std::memcpy(Take(k), s, k);
            s += k;
            n -= k;
        }
    }
    void Done() { m_rWriter.Commit(m_sRoom.p); }

private:
    CChunkFieldWriter& m_rWriter;
    CChunkFieldWriter::SRoom m_sRoom;
};
