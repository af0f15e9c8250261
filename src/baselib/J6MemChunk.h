#pragma once
// The chunk stream of the system. Loading reads from a block of memory that
// the caller keeps alive (every load tests its bounds); saving collects bytes
// in a 1 MiB buffer and writes it to a CFileEx in large pieces. Every fault
// raises CJ6InvalidMapException. Always a local object of its user.
#include <cstdint>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/IJ6Chunk.h"

class CFileEx;

class CJ6MemChunk final : public IJ6Chunk {
public:
    // Each write to the file costs the system a fixed part besides the
    // bytes: in 1 MiB pieces that part is small beside the copy, in 128 KiB
    // pieces it was a third of a large save.
    static constexpr unsigned int kSaveBufferSize = 0x100000;  // 1048576 bytes

    enum EMode : int32_t { kIdle = 0, kLoading = 1, kSaving = 2 };

    CJ6MemChunk() = default;
    // Completes like Done, but a failed final write is dropped.
    ~CJ6MemChunk() override;
    CJ6MemChunk(const CJ6MemChunk&) = delete;
    CJ6MemChunk& operator=(const CJ6MemChunk&) = delete;

    // Loading from data[0..len); the block is neither copied nor owned.
    void InitLoadData(const void* data, unsigned int len);
    // Saving into file (not owned) through a new buffer of kSaveBufferSize.
    void InitSaveData(CFileEx* file);
    // Writes what is buffered, flushes the target and returns to idle; raises
    // when the bytes did not reach the file (after the buffer is released).
    void Done();

    void Load(void* dst, unsigned int n) override;
    unsigned int LoadUnsigned32() override;
    unsigned int LoadUnsigned32(unsigned int min, unsigned int max) override;
    void LoadSignature(unsigned int sig) override;
    // The buffered case is inline: objects save mostly single words, and a
    // call per word would cost more than the copy.
    void Save(const void* src, unsigned int n) override
    {
        // Never taken unless saving: both pointers are null otherwise.
        if (n <= static_cast<size_t>(m_pSaveEnd - m_pSaveCur) && n < kSaveBufferSize && (src || n == 0)) [[likely]] {
            if (n)
                std::memcpy(m_pSaveCur, src, n);
            m_pSaveCur += n;
            return;
        }
        SaveSlow(src, n);
    }
    void SaveSignature(unsigned int v) override { SaveUnsigned32(v); }
    // Loading: bytes consumed. Saving: every byte saved through the stream,
    // written or still buffered.
    int Tell() override;
    // Loading only; raises on a saving stream, where earlier bytes may
    // already be in the file.
    void Seek(int pos) override;
    unsigned int BytesLeft() const override;

    EMode Mode() const { return m_eMode; }
    // Loading: the next byte to load, with BytesLeft() bytes behind it; null
    // when nothing is left. Readers that parse fields in place use it, and
    // Seek past what they took.
    const uint8_t* LoadCursor() const { return BytesLeft() ? m_pStart + m_iCursor : nullptr; }
    // Bytes in the save buffer not yet written to the target.
    unsigned int Buffered() const { return static_cast<unsigned int>(m_pSaveCur - m_pBuffer); }

private:
    [[gnu::noinline]] void SaveSlow(const void* src, unsigned int n);
    [[gnu::noinline]] void SaveWord(unsigned int v) override;
    void WriteToTarget(const void* src, unsigned int n);
    void Complete(bool raise);

    EMode m_eMode = kIdle;
    uint32_t m_uLength = 0;          // bytes that may be loaded; 0 while saving
    const uint8_t* m_pStart = nullptr;  // the loaded block, or the save buffer
    // Loading: offset of the next byte from m_pStart. Kept as a number, not
    // a pointer, so that Seek to anywhere stays defined until the next load
    // refuses it.
    int64_t m_iCursor = 0;
    CFileEx* m_pTarget = nullptr;
    uint8_t* m_pBuffer = nullptr;    // owned save buffer
    // Saving: the base's window is the whole save buffer's free room, null
    // unless saving, so that the short path of every save tests only the room.
    uint64_t m_uWritten = 0;         // bytes already handed to the target
};
