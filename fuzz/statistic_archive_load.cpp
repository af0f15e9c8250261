// Chunk 137 on arbitrary bytes: it loads, skips an unknown version or
// raises CJ6InvalidMapException, and a refused or skipped chunk leaves the
// archive as it was; then the archive saves the 28-byte head and its fixed
// body, and those bytes load back to the same archive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "logic/StatisticArchive.h"
#include "support/SilenceStdout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The save buffer's allocation prints a line per input.
    static const bool s_quiet = [] {
        SilenceStdout();
        return true;
    }();
    (void)s_quiet;
    if (size > 0xFFFFFFFFu)
        return 0;
    static CStatisticArchive* s_pArchive = new CStatisticArchive();
    static CStatisticArchive* s_pCopy = new CStatisticArchive();
    CStatisticArchive& a = *s_pArchive;
    a.ReInit();
    a.SetSample(1, 4, 20, 9, 0x1234);
    // What a fresh archive with that sample saves, taken once: every input
    // starts from it.
    static const std::vector<uint8_t> before = [] {
        CStatisticArchive fresh;
        fresh.SetSample(1, 4, 20, 9, 0x1234);
        return SavedBytes([&](IJ6Chunk& c) { fresh.Save(c); });
    }();
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    bool loaded = false;
    try {
        a.Load(chunk);
        loaded = size >= 8 && data[4] == 1 && data[5] == 0 && data[6] == 0 && data[7] == 0;
    } catch (const CJ6InvalidMapException&) {
    }
    const std::vector<uint8_t> stored = SavedBytes([&](IJ6Chunk& c) { a.Save(c); });
    if (stored.size() != CStatisticArchive::kHeadBytes + CStatisticArchive::kBodyBytes)
        std::abort();
    if (!loaded && stored != before)
        std::abort();
    // What loaded is the chunk's body as it stands.
    if (loaded && std::memcmp(stored.data(), data, stored.size()) != 0)
        std::abort();
    CStatisticArchive& copy = *s_pCopy;
    copy.ReInit();
    CJ6MemChunk again;
    again.InitLoadData(stored.data(), static_cast<unsigned int>(stored.size()));
    copy.Load(again);
    if (std::memcmp(copy.m_aSamples, a.m_aSamples, sizeof(a.m_aSamples)) != 0 ||
        std::memcmp(copy.m_aTrailing, a.m_aTrailing, sizeof(a.m_aTrailing)) != 0)
        std::abort();
    return 0;
}
