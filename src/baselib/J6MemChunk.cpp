/*
 * Turns a block of memory into bounds-checked loads, or many small saves into few large file
 * writes. A stream is idle, loading or saving; both Init calls first end whatever ran before
 * through Complete, then set the mode. Loads test BytesLeft and move the cursor. Saves that do not
 * fit the buffer go through SaveSlow to WriteToTarget, and Done must follow the last save, as only
 * it reports that the tail failed to reach the file.
 */
#include "baselib/J6MemChunk.h"

#include <cstring>

#include "Utils/ByteOrder.h"
#include "Utils/GameAlloc.h"
#include "baselib/FileEx.h"
#include "baselib/QWException.h"

CJ6MemChunk::~CJ6MemChunk()
{
    Complete(false);
}

void CJ6MemChunk::InitLoadData(const void* data, unsigned int len)
{
    Complete(false);
    m_eMode = kLoading;
    m_pStart = static_cast<const uint8_t*>(data);
    // A null block becomes an empty one, so the first load of a byte raises instead of reading
    // through null.
    m_uLength = data ? len : 0;
    m_iCursor = 0;
}

void CJ6MemChunk::InitSaveData(CFileEx* file)
{
    Complete(false);
    m_pBuffer = static_cast<uint8_t*>(GameAlloc(kSaveBufferSize, __FILE__, __LINE__));
    if (!m_pBuffer)
        throw CJ6InvalidMapException("no memory for the save buffer");
    m_eMode = kSaving;
    m_pTarget = file;
    m_pStart = m_pBuffer;
    m_pSaveCur = m_pBuffer;
    m_pSaveEnd = m_pBuffer + kSaveBufferSize;
    m_uLength = 0;
    m_iCursor = 0;
    m_uWritten = 0;
}

void CJ6MemChunk::Done()
{
    Complete(true);
}

void CJ6MemChunk::Complete(bool raise)
{
    // The failure is only noted until the buffer is freed and the fields are reset, so the stream
    // is idle again when the exception leaves.
    bool failed = false;
    if (m_eMode == kSaving && m_pBuffer) {
        try {
            unsigned int fill = Buffered();
            m_pSaveCur = m_pBuffer;
            if (fill > 0)
                WriteToTarget(m_pBuffer, fill);
            // Bytes still in stdio's buffer count as written only once they
            // reach the system: a full disk shows up here, not at fclose.
            if (m_pTarget && m_pTarget->Flush() != 0)
                failed = true;
        } catch (const CJ6InvalidMapException&) {
            failed = true;
        }
    }
    if (m_pBuffer)
        GameFree(m_pBuffer);
    m_pBuffer = nullptr;
    m_pSaveCur = m_pSaveEnd = nullptr;
    m_eMode = kIdle;
    m_uLength = 0;
    m_pStart = nullptr;
    m_iCursor = 0;
    m_pTarget = nullptr;
    m_uWritten = 0;
    if (failed && raise)
        throw CJ6InvalidMapException("the end of the chunk could not be written");
}

unsigned int CJ6MemChunk::BytesLeft() const
{
    // Seek stores positions unchecked, so the cursor may lie before the block or past its end;
    // both count as nothing left.
    if (m_eMode != kLoading || m_iCursor < 0 || m_iCursor > static_cast<int64_t>(m_uLength))
        return 0;
    return m_uLength - static_cast<uint32_t>(m_iCursor);
}

void CJ6MemChunk::Load(void* dst, unsigned int n)
{
    // An empty load succeeds even with a null dst or a cursor outside the block.
    if (n == 0)
        return;
    if (n > BytesLeft() || !dst)
        throw CJ6InvalidMapException("bytes read past the end of the chunk", CJ6InvalidMapException::kUnknown, m_iCursor);
    std::memcpy(dst, m_pStart + m_iCursor, n);
    m_iCursor += n;
}

unsigned int CJ6MemChunk::LoadUnsigned32()
{
    if (BytesLeft() < 4)
        throw CJ6InvalidMapException("value read past the end of the chunk", CJ6InvalidMapException::kUnknown, m_iCursor);
    const uint8_t* p = m_pStart + m_iCursor;
    m_iCursor += 4;
    return ByteOrder::GetLE32(p);
}

unsigned int CJ6MemChunk::LoadUnsigned32(unsigned int min, unsigned int max)
{
    unsigned int v = LoadUnsigned32();
    // Both bounds are allowed values. The cursor already stands behind the word, hence the minus 4
    // in the reported offset.
    if (v < min || v > max)
        throw CJ6InvalidMapException("value out of range", CJ6InvalidMapException::kUnknown, m_iCursor - 4);
    return v;
}

void CJ6MemChunk::LoadSignature(unsigned int sig)
{
    if (LoadUnsigned32() != sig)
        throw CJ6InvalidMapException("wrong signature", CJ6InvalidMapException::kUnknown, m_iCursor - 4);
}

void CJ6MemChunk::WriteToTarget(const void* src, unsigned int n)
{
    if (!m_pTarget)
        throw CJ6InvalidMapException("no file to save to");
    // One write of the whole count as one item; counts beyond the file
    // layer's signed 32-bit size go in several writes.
    const uint8_t* p = static_cast<const uint8_t*>(src);
    while (n > 0) {
        // A count of 0x90000000 goes out as two parts of 0x40000000 and one of 0x10000000.
        // m_uWritten grows after each, so a failure reports the offset of the part that failed.
        unsigned int part = n > 0x40000000u ? 0x40000000u : n;
        if (m_pTarget->Write(p, static_cast<int>(part), 1, __FILE__, __LINE__) != 1)
            throw CJ6InvalidMapException("write failed", CJ6InvalidMapException::kUnknown,
                                         static_cast<long long>(m_uWritten));
        p += part;
        n -= part;
        m_uWritten += part;
    }
}

void CJ6MemChunk::SaveSlow(const void* src, unsigned int n)
{
    if (m_eMode != kSaving || !m_pBuffer || !src)
        throw CJ6InvalidMapException("save on a stream not open for saving");
    const uint8_t* bytes = static_cast<const uint8_t*>(src);
    unsigned int fill = Buffered();
    // Here n must exceed the free room, or n - head would wrap. With 4 bytes free, a save of 10
    // fills those 4, writes the full buffer and keeps 6.
    if (n < kSaveBufferSize) {
        // The buffer overflows: fill it, write it whole, keep the rest.
        unsigned int head = kSaveBufferSize - fill;
        std::memcpy(m_pSaveCur, bytes, head);
        // Reset before the write: if that raises, Complete finds an empty buffer and does not
        // write these bytes a second time.
        m_pSaveCur = m_pBuffer;
        WriteToTarget(m_pBuffer, kSaveBufferSize);
        std::memcpy(m_pBuffer, bytes + head, n - head);
        m_pSaveCur = m_pBuffer + (n - head);
        return;
    }
    // Large pieces skip the copy.
    if (fill > 0) {
        m_pSaveCur = m_pBuffer;
        WriteToTarget(m_pBuffer, fill);
    }
    WriteToTarget(bytes, n);
}

// Skips the room test in Save, so while saving it may be called only with fewer than 4 bytes free.
void CJ6MemChunk::SaveWord(unsigned int v)
{
    uint8_t b[4];
    ByteOrder::PutLE32(b, v);
    SaveSlow(b, 4);
}

int CJ6MemChunk::Tell()
{
    if (m_eMode == kSaving)
        return static_cast<int>(m_uWritten + Buffered());
    return static_cast<int>(m_iCursor);
}

void CJ6MemChunk::Seek(int pos)
{
    if (m_eMode == kSaving)
        throw CJ6InvalidMapException("seek while saving");
    m_iCursor = pos;
}
