/*
 * Serves reads from a window, m_uPos to m_uEnd, over either the memory chunk's own block or
 * m_aBlock, which Fill tops up from the stream. What may still be read is the window plus
 * m_uStreamLeft, which stays 0 in place. Sync turns the place in the window back into a stream
 * position.
 */
#include "baselib/ChunkFieldReader.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"

namespace {

[[noreturn]] void PastTheEnd()
{
    throw CJ6InvalidMapException("field read past the end of the chunk");
}

} // namespace

CChunkFieldReader::CChunkFieldReader(IJ6Chunk& chunk) : m_rChunk(chunk), m_pBlock(m_aBlock)
{
    // The exact type is compared, so a class derived from CJ6MemChunk is read through m_aBlock, as
    // is a memory chunk whose LoadCursor is null.
    if (typeid(chunk) == typeid(CJ6MemChunk)) {
        auto& mem = static_cast<CJ6MemChunk&>(chunk);
        if (const uint8_t* at = mem.LoadCursor()) {
            m_bInPlace = true;
            m_pBlock = at;
            m_iStart = mem.Tell();
            m_uEnd = mem.BytesLeft();
            return;
        }
    }
    m_uStreamLeft = chunk.BytesLeft();
}

void CChunkFieldReader::Fill(size_t n)
{
    const size_t kept = m_uEnd - m_uPos;
    if (n > kMaxTake || kept + m_uStreamLeft < n)
        PastTheEnd();
    // In place every byte is in the block already: n is more than is left.
    if (m_bInPlace)
        PastTheEnd();
    // With 3 unread bytes and n = 4, the 3 move to the front and up to 1021 more follow them.
    std::memmove(m_aBlock, m_aBlock + m_uPos, kept);
    const size_t take = static_cast<size_t>(std::min<uint64_t>(kMaxTake - kept, m_uStreamLeft));
    m_rChunk.Load(m_aBlock + kept, static_cast<unsigned int>(take));
    m_uStreamLeft -= take;
    m_uPos = 0;
    m_uEnd = kept + take;
}

void CChunkFieldReader::Bytes(void* dst, size_t n)
{
    if (n > BytesLeft())
        PastTheEnd();
    uint8_t* out = static_cast<uint8_t*>(dst);
    const size_t here = std::min(n, m_uEnd - m_uPos);
    if (here)
        std::memcpy(out, m_pBlock + m_uPos, here);
    m_uPos += here;
    n -= here;
    // In place n is 0 by now, since the check above counted only the window.
    if (n >= kMaxTake) {
        // Large pieces come straight from the stream.
        m_rChunk.Load(out + here, static_cast<unsigned int>(n));
        m_uStreamLeft -= n;
        return;
    }
    if (n) {
        Fill(n);
        std::memcpy(out + here, m_pBlock, n);
        m_uPos = n;
    }
}

void CChunkFieldReader::Skip(size_t n)
{
    if (n > BytesLeft())
        PastTheEnd();
    const size_t here = std::min(n, m_uEnd - m_uPos);
    m_uPos += here;
    n -= here;
    if (n) {
        // Nothing is taken now: move the stream itself.
        m_rChunk.Seek(m_rChunk.Tell() + static_cast<int>(n));
        m_uStreamLeft -= n;
    }
}

void CChunkFieldReader::Sync()
{
    if (m_bInPlace) {
        m_rChunk.Seek(m_iStart + static_cast<int>(m_uPos));
        // Start and block advance together, so a second Sync does not move the stream twice.
        m_iStart += static_cast<int>(m_uPos);
        m_pBlock += m_uPos;
        m_uEnd -= m_uPos;
        m_uPos = 0;
        return;
    }
    const size_t unread = m_uEnd - m_uPos;
    if (unread) {
        // The stream stands behind the whole window: with 1024 bytes taken and 10 read, it goes
        // back 1014.
        m_rChunk.Seek(m_rChunk.Tell() - static_cast<int>(unread));
        m_uStreamLeft += unread;
    }
    m_uPos = m_uEnd = 0;
}

CChunkFieldReader::SWindow CChunkFieldReader::Refill(const uint8_t* at, size_t n)
{
    // Commit comes first because Fill keeps only what lies behind m_uPos; it may also move those
    // bytes, so the old window's pointers are stale afterwards.
    Commit(at);
    Fill(n);
    return Window();
}
