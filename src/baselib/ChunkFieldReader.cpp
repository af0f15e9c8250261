#include "baselib/ChunkFieldReader.h"

#include <algorithm>
#include <cstring>

#include "baselib/QWException.h"

void CChunkFieldReader::Fill(size_t n)
{
    const size_t kept = m_uEnd - m_uPos;
    if (n > kBlock || kept + m_uStreamLeft < n)
        throw CJ6InvalidMapException("field read past the end of the chunk");
    std::memmove(m_aBlock, m_aBlock + m_uPos, kept);
    const size_t take = static_cast<size_t>(std::min<uint64_t>(kBlock - kept, m_uStreamLeft));
    m_rChunk.Load(m_aBlock + kept, static_cast<unsigned int>(take));
    m_uStreamLeft -= take;
    m_uPos = 0;
    m_uEnd = kept + take;
}

void CChunkFieldReader::Bytes(void* dst, size_t n)
{
    if (n > BytesLeft())
        throw CJ6InvalidMapException("field read past the end of the chunk");
    uint8_t* out = static_cast<uint8_t*>(dst);
    const size_t here = std::min(n, m_uEnd - m_uPos);
    if (here)
        std::memcpy(out, m_aBlock + m_uPos, here);
    m_uPos += here;
    n -= here;
    if (n >= kBlock) {
        // Large pieces come straight from the stream.
        m_rChunk.Load(out + here, static_cast<unsigned int>(n));
        m_uStreamLeft -= n;
        return;
    }
    if (n) {
        Fill(n);
        std::memcpy(out + here, m_aBlock, n);
        m_uPos = n;
    }
}

void CChunkFieldReader::Skip(size_t n)
{
    if (n > BytesLeft())
        throw CJ6InvalidMapException("field read past the end of the chunk");
    const size_t here = std::min(n, m_uEnd - m_uPos);
    m_uPos += here;
    n -= here;
    if (n) {
        // Nothing is buffered now: move the stream itself.
        m_rChunk.Seek(m_rChunk.Tell() + static_cast<int>(n));
        m_uStreamLeft -= n;
    }
}

void CChunkFieldReader::Sync()
{
    const size_t unread = m_uEnd - m_uPos;
    if (unread) {
        m_rChunk.Seek(m_rChunk.Tell() - static_cast<int>(unread));
        m_uStreamLeft += unread;
    }
    m_uPos = m_uEnd = 0;
}
