#pragma once
// A loading stream over a fuzz input followed by n zero bytes that take no
// memory: the input is read where libFuzzer put it (a read past the stream
// still raises, a read past the input's buffer still meets the address
// checker), the zeros are written out where a load asks for them. It
// refuses to save. Loads raise as CJ6MemChunk's do.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "baselib/IJ6Chunk.h"
#include "baselib/QWException.h"

class CZeroTailChunk final : public IJ6Chunk {
public:
    CZeroTailChunk(const uint8_t* data, unsigned int size, unsigned int zeros)
        : m_pData(data), m_uSize(size), m_uLength(size + zeros)
    {
    }

    void Load(void* dst, unsigned int n) override
    {
        if (n == 0)
            return;
        if (n > BytesLeft() || !dst)
            throw CJ6InvalidMapException("bytes read past the end of the chunk", CJ6InvalidMapException::kUnknown,
                                         m_iCursor);
        auto* out = static_cast<uint8_t*>(dst);
        const unsigned int at = static_cast<unsigned int>(m_iCursor);
        const unsigned int fromData = at < m_uSize ? std::min(n, m_uSize - at) : 0;
        if (fromData)
            std::memcpy(out, m_pData + at, fromData);
        std::memset(out + fromData, 0, n - fromData);
        m_iCursor += n;
    }
    unsigned int LoadUnsigned32() override
    {
        if (BytesLeft() < 4)
            throw CJ6InvalidMapException("value read past the end of the chunk", CJ6InvalidMapException::kUnknown,
                                         m_iCursor);
        uint8_t b[4];
        Load(b, 4);
        return ByteOrder::GetLE32(b);
    }
    unsigned int LoadUnsigned32(unsigned int min, unsigned int max) override
    {
        const unsigned int v = LoadUnsigned32();
        if (v < min || v > max)
            throw CJ6InvalidMapException("value out of range", CJ6InvalidMapException::kUnknown, m_iCursor - 4);
        return v;
    }
    void LoadSignature(unsigned int sig) override
    {
        if (LoadUnsigned32() != sig)
            throw CJ6InvalidMapException("wrong signature", CJ6InvalidMapException::kUnknown, m_iCursor - 4);
    }
    void Save(const void*, unsigned int) override { throw CJ6InvalidMapException("save to a loading stream"); }
    void SaveSignature(unsigned int) override { throw CJ6InvalidMapException("save to a loading stream"); }
    int Tell() override { return static_cast<int>(m_iCursor); }
    void Seek(int pos) override { m_iCursor = pos; }
    unsigned int BytesLeft() const override
    {
        if (m_iCursor < 0 || m_iCursor > static_cast<int64_t>(m_uLength))
            return 0;
        return m_uLength - static_cast<unsigned int>(m_iCursor);
    }

protected:
    void SaveWord(unsigned int) override { throw CJ6InvalidMapException("save to a loading stream"); }

private:
    const uint8_t* m_pData;
    unsigned int m_uSize;
    unsigned int m_uLength;
    int64_t m_iCursor = 0;
};
