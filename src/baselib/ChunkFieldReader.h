#pragma once
// Reads the small fields of a stored record without the stream's call per
// field, which costs more than the field's bytes: over a loading CJ6MemChunk
// the fields are read where the block lies, over another stream they are
// taken off it in large pieces. The fields themselves are read through a
// CFieldSource. Sync puts the stream behind the last field read, where a
// reader of single fields would have left it. Every read beyond the stream's
// end raises CJ6InvalidMapException, as the stream's own loads do.
#include <cstddef>
#include <cstdint>

#include "Utils/ByteOrder.h"
#include "baselib/IJ6Chunk.h"

class CChunkFieldReader {
public:
    explicit CChunkFieldReader(IJ6Chunk& chunk);
    CChunkFieldReader(const CChunkFieldReader&) = delete;
    CChunkFieldReader& operator=(const CChunkFieldReader&) = delete;

    // The next n bytes as they are stored.
    void Bytes(void* dst, size_t n);
    void Skip(size_t n);
    // Bytes that may still be read, so that a length word can be checked
    // before it is acted on.
    uint64_t BytesLeft() const { return (m_uEnd - m_uPos) + m_uStreamLeft; }
    // Puts the stream behind the last byte read. Call it before the stream
    // is read past the reader, and at the end of the record (nothing is
    // given back on destruction: after a fault the stream is not used again).
    void Sync();

    static constexpr size_t kMaxTake = 1024;

    // The unread bytes at hand, for a CFieldSource.
    struct SWindow {
        const uint8_t* p;
        const uint8_t* end;
    };
    SWindow Window() const { return {m_pBlock + m_uPos, m_pBlock + m_uEnd}; }
    // Bytes the stream holds behind the window.
    uint64_t StreamLeft() const { return m_uStreamLeft; }
    // Everything before at (inside the window) was read.
    void Commit(const uint8_t* at) { m_uPos = static_cast<size_t>(at - m_pBlock); }
    // Commit, then at least n (at most kMaxTake) unread bytes at hand.
    SWindow Refill(const uint8_t* at, size_t n);

private:
    // Makes at least n (at most kMaxTake) unread bytes ready in one piece.
    void Fill(size_t n);

    IJ6Chunk& m_rChunk;
    // The stream's block itself (m_bInPlace) or m_aBlock.
    const uint8_t* m_pBlock;
    bool m_bInPlace = false;
    int m_iStart = 0;  // in place: the stream's position at m_pBlock
    uint64_t m_uStreamLeft = 0;  // bytes the stream holds behind m_uEnd
    size_t m_uPos = 0;
    size_t m_uEnd = 0;
    uint8_t m_aBlock[kMaxTake];
};

// Reads a run of fields through a cursor of its own over the reader's
// window. As a local object it lives in registers, which the stores of the
// fields read cannot touch; the reader's own members would be read again
// after each of them. Done hands the reader back its place.
class CFieldSource {
public:
    explicit CFieldSource(CChunkFieldReader& r) : m_rReader(r), m_sWindow(r.Window()) {}
    CFieldSource(const CFieldSource&) = delete;
    CFieldSource& operator=(const CFieldSource&) = delete;

    const uint8_t* Take(size_t n)
    {
        const uint8_t* p = Peek(n);
        m_sWindow.p += n;
        return p;
    }
    // The next n bytes without reading past them (raises as Take does when
    // fewer are left).
    const uint8_t* Peek(size_t n)
    {
        if (static_cast<size_t>(m_sWindow.end - m_sWindow.p) < n) [[unlikely]]
            m_sWindow = m_rReader.Refill(m_sWindow.p, n);
        return m_sWindow.p;
    }
    uint8_t U8() { return *Take(1); }
    uint16_t U16() { return ByteOrder::GetLE16(Take(2)); }
    uint32_t U32() { return ByteOrder::GetLE32(Take(4)); }
    int8_t I8() { return static_cast<int8_t>(U8()); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t BytesLeft() const { return static_cast<uint64_t>(m_sWindow.end - m_sWindow.p) + m_rReader.StreamLeft(); }
    void Done() { m_rReader.Commit(m_sWindow.p); }
    // Runs fn(reader) with the reader at this cursor's place and goes on
    // behind what fn read: a rare path kept out of line takes the reader,
    // so that the cursor itself never leaves the registers.
    template <class F>
    void Aside(F&& fn)
    {
        Done();
        fn(m_rReader);
        m_sWindow = m_rReader.Window();
    }

private:
    CChunkFieldReader& m_rReader;
    CChunkFieldReader::SWindow m_sWindow;
};
