// Chunk 167 (trade between players) on arbitrary bytes: the first byte
// picks the number of players of the game (0 to 8), the rest is the chunk.
// It loads or raises CJ6InvalidMapException; then the records are one per
// slot of the game, every trade-with byte of a loaded slot came from the
// chunk, and what loaded saves and loads again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingRoles/CInternationalTrader.h"

namespace {

std::vector<uint8_t> Saved()
{
    CInternationalTrader t;
    return SavedBytes([&](IJ6Chunk& c) { t.Save(c); });
}

void LoadFresh(const uint8_t* data, size_t size)
{
    CInternationalTrader::ReInit();
    CJ6MemChunk in;
    in.InitLoadData(data, static_cast<unsigned int>(size));
    CInternationalTrader().Load(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0xFFFFFFFFu)
        return 0;
    CPlayerManager::m_iNumberOfPlayer = data[0] % 9;
    try {
        LoadFresh(data + 1, size - 1);
    } catch (const CJ6InvalidMapException&) {
        CInternationalTrader::Free();
        return 0;
    }
    const size_t slots = static_cast<size_t>(CPlayerManager::m_iNumberOfPlayer) + 1;
    if (CInternationalTrader::m_sPlayerList.size() != slots)
        std::abort();
    size_t entries = 0;
    for (size_t i = 0; i < slots; ++i) {
        const CInternationalTrader::CPlayerTradeInfo* r = CInternationalTrader::Record(static_cast<int>(i));
        if (!r || r->m_iPlayer != static_cast<int>(i))
            std::abort();
        entries += r->m_lPorts.size() + r->m_lMarketplaces.size();
    }
    // Every entry came from the chunk's bytes.
    if (entries * CInternationalTrader::kEntryBytes > size)
        std::abort();
    const std::vector<uint8_t> once = Saved();
    LoadFresh(once.data(), once.size());
    if (Saved() != once)
        std::abort();
    CInternationalTrader::Free();
    return 0;
}
