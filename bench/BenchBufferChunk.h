#pragma once
// A saving stream over a buffer of fixed room, rewound between runs: the
// game's save stream keeps its buffer for the whole save, so a save
// benchmark should not pay for a fresh stream each time.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "baselib/IJ6Chunk.h"

namespace bench {

class CBufferChunk final : public IJ6Chunk {
public:
    explicit CBufferChunk(size_t room) : m_vBytes(room) { Rewind(); }
    void Rewind()
    {
        m_pSaveCur = m_vBytes.data();
        m_pSaveEnd = m_vBytes.data() + m_vBytes.size();
    }
    void Load(void*, unsigned int) override {}
    unsigned int LoadUnsigned32() override { return 0; }
    unsigned int LoadUnsigned32(unsigned int, unsigned int) override { return 0; }
    void LoadSignature(unsigned int) override {}
    void Save(const void* src, unsigned int n) override
    {
        if (static_cast<size_t>(m_pSaveEnd - m_pSaveCur) < n)
            std::abort();
        std::memcpy(m_pSaveCur, src, n);
        m_pSaveCur += n;
    }
    void SaveSignature(unsigned int v) override { SaveUnsigned32(v); }
    int Tell() override { return static_cast<int>(m_pSaveCur - m_vBytes.data()); }
    void Seek(int) override {}
    unsigned int BytesLeft() const override { return 0; }

private:
    void SaveWord(unsigned int) override { std::abort(); }
    std::vector<uint8_t> m_vBytes;
};

} // namespace bench
