// The people units' save chunk on arbitrary bytes: a clean load or
// CJ6InvalidMapException, nothing else; a loaded state keeps its books
// true, its save loads back to the same bytes, and it runs on for 100
// ticks with its books still true.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "support/HomlingFuzzWorld.h"

namespace {

void Load(const uint8_t* data, size_t size)
{
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    g_cHomlingMgr.Load(chunk);
}

std::vector<uint8_t> Save()
{
    return SavedBytes([](IJ6Chunk& c) { g_cHomlingMgr.Save(c); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    HomlingFuzz::EnsureWorld();
    HomlingFuzz::RemoveUnits();
    try {
        Load(data, size);
    } catch (const CJ6InvalidMapException&) {
        HomlingFuzz::CheckBooks();
        return 0;
    }
    HomlingFuzz::CheckBooks();
    const std::vector<uint8_t> first = Save();
    HomlingFuzz::RemoveUnits();
    try {
        Load(first.data(), first.size());
    } catch (const CJ6InvalidMapException&) {
        std::abort();  // the game's own save refused
    }
    HomlingFuzz::CheckBooks();
    if (Save() != first)
        std::abort();
    for (int tick = 0; tick < 100; ++tick)
        g_pMapObjectMgr->LogicUpdate();
    HomlingFuzz::CheckBooks();
    HomlingFuzz::RemoveUnits();
    return 0;
}
