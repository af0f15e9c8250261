// Chunk 133 on arbitrary bytes: it loads (or skips an unknown version) or
// raises CJ6InvalidMapException; then the records store again as the 36972
// bytes of version 3 and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "logic/Statistic.h"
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
    static CStatistic* s_pStatistic = new CStatistic();
    CStatistic& s = *s_pStatistic;
    s.Clear();
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        s.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
    }
    const std::vector<uint8_t> stored = SavedBytes([&](IJ6Chunk& c) { s.SaveRecords(c); });
    if (stored.size() != 8 + sizeof(s.m_aPlayer))
        std::abort();
    CStatistic copy;
    CJ6MemChunk again;
    again.InitLoadData(stored.data(), static_cast<unsigned int>(stored.size()));
    copy.Load(again);
    if (std::memcmp(copy.m_aPlayer, s.m_aPlayer, sizeof(s.m_aPlayer)) != 0)
        std::abort();
    return 0;
}
