// The piles of an editor map (chunk 9): 8-byte records {u16 x, u16 y, good,
// amount, kind, reserved}, the record count in the chunk header.
#include "Utils/ByteOrder.h"
#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "world/WorldManager.h"

namespace {

// Gives the chunk body back however the load ends.
class CChunkHold {
public:
    CChunkHold(J6::CMapFile& file, int chunk) : m_rFile(file), m_uChunk(static_cast<unsigned short>(chunk)) {}
    ~CChunkHold() { m_rFile.CloseChunk(m_uChunk, 0); }
    CChunkHold(const CChunkHold&) = delete;
    CChunkHold& operator=(const CChunkHold&) = delete;

private:
    J6::CMapFile& m_rFile;
    unsigned short m_uChunk;
};

} // namespace

void CPileMgr::LoadPileData(J6::CMapFile& file, int chunk)
{
    int count = 0, size = 0;
    const void* body = file.LoadChunk(static_cast<unsigned short>(chunk), 0, count, &size);
    CChunkHold hold(file, chunk);
    if (!body)
        return;  // a map without piles
    if (count < 0 || size < 0 || static_cast<size_t>(count) > static_cast<size_t>(size) / kMapRecordSize)
        throw CJ6InvalidMapException("pile records past the chunk's end", chunk);
    const int made = LoadPileRecords(static_cast<const uint8_t*>(body), static_cast<size_t>(count));
    if (made != count)
        CTrace::Print("CPileMgr: %d of %d map piles skipped\n", count - made, count);
}

int CPileMgr::LoadPileRecords(const uint8_t* records, size_t count)
{
    int made = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* r = records + i * kMapRecordSize;
        const int x = ByteOrder::GetLE16(r), y = ByteOrder::GetLE16(r + 2);
        const int good = r[4], amount = r[5];
        // A good past the table would count into foreign arrays, an amount
        // above 8 breaks the pile, a second pile on an element orphans the first.
        if (!g_cWorld.IsOnMap(x, y) || good < 1 || good >= GOOD_TYPE_COUNT || amount > CPile::kMaxAmount ||
            g_cWorld.RawPileId(g_cWorld.WorldIdx(x, y)) != 0)
            continue;
        if (AddPile(x, y, good, amount, r[6] == kMapKindLoose ? kRoleLoose : kRoleStorage))
            ++made;
    }
    return made;
}
