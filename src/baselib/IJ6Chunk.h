#pragma once
// The stream through which every persistent object loads and saves itself,
// and the interface of an object stored as one chunk.
//
// A stream carries the raw bytes of the values in the order the object writes
// them: no tags, no alignment, multi-byte values little-endian. Every fault of
// loaded data raises CJ6InvalidMapException (baselib/QWException.h).
#include <cstdint>

#include "Utils/ByteOrder.h"

class IJ6Chunk {
public:
    // Copies n bytes; raises when fewer than n are left (nothing is copied).
    virtual void Load(void* dst, unsigned int n) = 0;
    // The next 32-bit little-endian word; raises when fewer than 4 bytes are left.
    virtual unsigned int LoadUnsigned32() = 0;
    // The next word; raises unless min <= word <= max (unsigned, inclusive).
    virtual unsigned int LoadUnsigned32(unsigned int min, unsigned int max) = 0;
    // Reads the next word and raises unless it equals sig.
    virtual void LoadSignature(unsigned int sig) = 0;

    // Appends n bytes; a failed write to the target raises.
    virtual void Save(const void* src, unsigned int n) = 0;
    // Objects save mostly single words: a stream with a save buffer lends
    // its free room through the window below, and a word that fits goes in
    // without a call. Else SaveWord takes it.
    void SaveUnsigned32(unsigned int v)
    {
        // The build lets any store alias the cursor, so it is read once and
        // written back on one path that both cases share: a caller's run of
        // words then keeps it in a register from one word to the next,
        // instead of each word waiting on the store of the last.
        uint8_t* cur = m_pSaveCur;
        if (m_pSaveEnd - cur >= 4) [[likely]] {
            ByteOrder::PutLE32(cur, v);
            cur += 4;
        } else {
            SaveWord(v);
            cur = m_pSaveCur;
        }
        m_pSaveCur = cur;
    }
    virtual void SaveSignature(unsigned int v) = 0;

    // Loading: bytes consumed so far. Saving: bytes saved so far.
    virtual int Tell() = 0;
    // Loading: moves to an absolute position; a position outside the block
    // makes the next load raise. A saving stream refuses to move (raises).
    virtual void Seek(int pos) = 0;

    // Bytes that may still be loaded (0 on a stream that is not loading), so
    // that readers can check a length word before they act on it.
    virtual unsigned int BytesLeft() const = 0;

    virtual ~IJ6Chunk() = default;

protected:
    // A word that the window has no room for (every word of a stream
    // without a buffer).
    virtual void SaveWord(unsigned int v) = 0;

    // Saving: next free byte and end of the buffer's free room; both null
    // unless the stream saves into a buffer.
    uint8_t* m_pSaveCur = nullptr;
    uint8_t* m_pSaveEnd = nullptr;
};

class IJ6ChunkObject {
public:
    virtual void Load(IJ6Chunk& chunk) = 0;
    virtual void Save(IJ6Chunk& chunk) = 0;
    virtual ~IJ6ChunkObject() = default;
};
