#pragma once
// The state hash that every subsystem with logic state feeds, so that tests
// can compare two runs, or a game before and after a save and load: 64-bit
// FNV-1a over the bytes of the state in a fixed order. CStateHashChunk hashes
// what an object's Save writes, without a file.
#include "Utils/ByteOrder.h"
#include "baselib/IJ6Chunk.h"

#include <cstddef>
#include <cstdint>

class CStateHash {
public:
    static constexpr uint64_t kOffsetBasis = 0xCBF29CE484222325ull;
    static constexpr uint64_t kPrime = 0x100000001B3ull;

    void Add(const void* data, size_t n)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        uint64_t h = m_uHash;
        // Eight bytes a turn: the same hash with an eighth of the loop's
        // tests (instrumented builds pay for each).
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            h = (h ^ p[i]) * kPrime;
            h = (h ^ p[i + 1]) * kPrime;
            h = (h ^ p[i + 2]) * kPrime;
            h = (h ^ p[i + 3]) * kPrime;
            h = (h ^ p[i + 4]) * kPrime;
            h = (h ^ p[i + 5]) * kPrime;
            h = (h ^ p[i + 6]) * kPrime;
            h = (h ^ p[i + 7]) * kPrime;
        }
        for (; i < n; ++i)
            h = (h ^ p[i]) * kPrime;
        m_uHash = h;
    }
    // Little-endian whatever the host, as the saved form.
    void Add32(uint32_t v)
    {
        uint8_t b[4];
        ByteOrder::PutLE32(b, v);
        Add(b, 4);
    }
    uint64_t Value() const { return m_uHash; }

private:
    uint64_t m_uHash = kOffsetBasis;
};

// A saving stream that feeds every saved byte into a state hash. It cannot
// load: every load raises CJ6InvalidMapException.
class CStateHashChunk final : public IJ6Chunk {
public:
    explicit CStateHashChunk(CStateHash& hash) : m_rHash(hash) {}

    void Load(void*, unsigned int) override;
    unsigned int LoadUnsigned32() override;
    unsigned int LoadUnsigned32(unsigned int, unsigned int) override;
    void LoadSignature(unsigned int) override;
    void Save(const void* src, unsigned int n) override
    {
        m_rHash.Add(src, n);
        m_uSaved += n;
    }
    void SaveWord(unsigned int v) override
    {
        m_rHash.Add32(v);
        m_uSaved += 4;
    }
    void SaveSignature(unsigned int v) override { SaveUnsigned32(v); }
    int Tell() override { return static_cast<int>(m_uSaved); }
    void Seek(int) override;
    unsigned int BytesLeft() const override { return 0; }

private:
    CStateHash& m_rHash;
    uint64_t m_uSaved = 0;
};
