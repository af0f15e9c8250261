// Chunk 180: every sector with the manager's counters, beds and strike
// lists, and the checks of a loaded game once its entities are back.
#include <algorithm>

#include "Pathing/Tiles.h"
#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/EconomyEntities.h"
#include "mapobjects/EntityFlags.h"
#include "world/WorldManager.h"

namespace {

constexpr int kSquare = 16;

[[noreturn]] void Invalid(const char* what)
{
    throw CJ6InvalidMapException(what, ChunkType::kEcoSectors);
}

int32_t LoadInt(IJ6Chunk& c)
{
    return static_cast<int32_t>(c.LoadUnsigned32());
}

// The beds as the sectors' arrays are read: the element size is ignored,
// at most nine are kept, the surplus is skipped, missing ones are 0.
void LoadBeds(IJ6Chunk& c, int32_t (&beds)[CEcoSectorMgr::kPlayerSlots])
{
    c.LoadUnsigned32();
    const uint32_t count = c.LoadUnsigned32();
    // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass the test.
    if (static_cast<uint64_t>(count) * 4 > c.BytesLeft())
        Invalid("beds longer than the chunk");
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t v = LoadInt(c);
        if (i < CEcoSectorMgr::kPlayerSlots)
            beds[i] = v;
    }
}

} // namespace

// Walks the squares row by row and each square's tile list in turn. The first tile on the map that
// belongs to a sector supplies its index; later tiles skip that sector because its index is no
// longer negative. Save must therefore set every index to -1 beforehand, or an index from an
// earlier save would stay.
void CEcoSectorMgr::SetWorldIndicesForStore()
{
    const int side = static_cast<int>(g_cWorld.Width());
    if (!g_cWorld.HasLayers() || side <= 0)
        return;
    const int squares = std::min(side / kSquare, CTiles::kSquareColumns);
    for (int sy = 0; sy < squares; ++sy)
        for (int sx = 0; sx < squares; ++sx) {
            int steps = 0;
            // The step limit ends the walk even if the links of a square's list form a loop.
            for (unsigned int t = CTiles::SquareList(sx, sy).first; CTiles::InUse(t) && steps < TileId::kCount;
                 t = CTiles::m_cTiles[t].m_uSquareNext, ++steps) {
                const STile& tile = CTiles::m_cTiles[t];
                CEcoSector* s = GetEcoSector(tile.m_uEcoSector);
                if (!s || s->m_iWorldIdxForStore >= 0)
                    continue;
                // The position holds x in the low and y in the high 16 bits: 0x0014000A is x 10, y
                // 20.
                const int x = static_cast<int>(tile.m_uPosition & 0xFFFF);
                const int y = static_cast<int>(tile.m_uPosition >> 16);
                if (g_cWorld.IsOnMap(x, y))
                    s->SetWorldIdxForStore(g_cWorld.WorldIdx(x, y));
            }
        }
}

// Writes the fields in exactly the order in which Load reads them, so a change to one needs the
// same change in the other and a new chunk version.
void CEcoSectorMgr::Save(IJ6Chunk& c)
{
    for (CEcoSector* s : m_apSectors)
        if (s)
            s->SetWorldIdxForStore(-1);
    SetWorldIndicesForStore();
    c.SaveUnsigned32(kChunkVersion);
    for (int32_t v : {m_iMerge, m_iFreeSlotHint, m_iHighestId, m_iHighestIdEver, m_iNextSerial})
        c.SaveUnsigned32(static_cast<uint32_t>(v));
    uint32_t count = 0;
    // Counts over the same range as the storing loop below, so the number written matches the
    // sectors that follow it.
    for (int id = 1; id <= m_iHighestId && id < kSlots; ++id)
        count += m_apSectors[id] != nullptr;
    c.SaveUnsigned32(count);
    for (int id = 1; id <= m_iHighestId && id < kSlots; ++id)
        if (m_apSectors[id])
            m_apSectors[id]->Store(c);
    c.SaveUnsigned32(static_cast<uint32_t>(m_iUpdateCounter));
    c.SaveUnsigned32(4);
    c.SaveUnsigned32(kPlayerSlots);
    for (int32_t b : m_aInitialFreeBeds)
        c.SaveUnsigned32(static_cast<uint32_t>(b));
    c.SaveUnsigned32(kPlayerSlots);
    for (const std::vector<SStriker>& list : m_aStrikers) {
        c.SaveUnsigned32(static_cast<uint32_t>(list.size()));
        // Only the entity id is stored; CheckLoadedSectors takes the unique id from the loaded
        // entity again.
        for (const SStriker& s : list) {
            uint8_t id[2];
            ByteOrder::PutLE16(id, s.m_uId);
            c.Save(id, sizeof id);
        }
    }
}

void CEcoSectorMgr::Load(IJ6Chunk& c)
{
    Clear();
    if (c.LoadUnsigned32() != kChunkVersion)
        Invalid("economic sectors of another version");
    const int32_t merge = LoadInt(c);
    const int32_t hint = LoadInt(c);
    const int32_t highest = LoadInt(c);
    const int32_t highestEver = LoadInt(c);
    const int32_t serial = LoadInt(c);
    // The hint may equal kSlots, since NotifyCreateEcoSector leaves it there when the table is
    // full. A highest id must be a real slot, so it stays below kSlots.
    if (merge < 0 || merge > 1 || hint < 1 || hint > kSlots || highest < 0 || highest >= kSlots ||
        highestEver < highest || highestEver >= kSlots)
        Invalid("economic sector counters out of range");
    const uint32_t count = c.LoadUnsigned32();
    // Slot 0 is unused, so at most 16383 sectors can exist.
    if (count >= static_cast<uint32_t>(kSlots))
        Invalid("more economic sectors than slots");
    for (uint32_t i = 0; i < count; ++i) {
        CEcoSector* s = CPersistence::NewAs<CEcoSector>(c);
        // A sector that got an id stays; id 0 marks one that found no place in the loaded tiling.
        if (s->m_uId != 0)
            continue;
        // Its element lies in no sector now: the sector goes, its members
        // are unlinked once they are loaded.
        for (uint16_t h : s->m_aIdleHead)
            if (h)
                m_vDroppedHeads.push_back(h);
        for (uint16_t h : s->m_aOfferHead)
            if (h)
                m_vDroppedHeads.push_back(h);
        // The heads are noted above and then zeroed, so the sector is deleted with empty lists
        // while its members are not loaded yet.
        std::fill(std::begin(s->m_aIdleHead), std::end(s->m_aIdleHead), 0);
        std::fill(std::begin(s->m_aOfferHead), std::end(s->m_aOfferHead), 0);
        delete s;
    }
    const int32_t counter = LoadInt(c);
    // The counter runs from 0 to 31, within one strike period.
    if (counter < 0 || counter >= kStrikePeriod)
        Invalid("economic sector update counter out of range");
    LoadBeds(c, m_aInitialFreeBeds);
    const uint32_t lists = c.LoadUnsigned32();
    for (uint32_t l = 0; l < lists; ++l) {
        const uint32_t n = c.LoadUnsigned32();
        if (static_cast<uint64_t>(n) * 2 > c.BytesLeft())
            Invalid("strike list longer than the chunk");
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t id[2];
            c.Load(id, sizeof id);
            // Ids of surplus lists are still read, to keep the chunk position right, but not kept.
            // The unique id stays 0 until CheckLoadedSectors fills it in.
            if (l < static_cast<uint32_t>(kPlayerSlots))
                m_aStrikers[l].push_back({ByteOrder::GetLE16(id), 0});
        }
    }
    m_iMerge = merge;
    m_iNextSerial = serial;
    m_iUpdateCounter = counter;
    // The loaded tiling gives the ids; the counters follow the slots.
    int top = 0;
    for (int id = 1; id < kSlots; ++id)
        if (m_apSectors[id])
            top = id;
    int lowestFree = 1;
    while (lowestFree < kSlots && m_apSectors[lowestFree])
        ++lowestFree;
    m_iHighestId = top;
    // Clear deletes only up to this id, so it must not lie below a filled slot: a saved 10 with a
    // top slot of 12 gives 12.
    m_iHighestIdEver = std::max(highestEver, top);
    // The hint must not lie above a free slot, because the scan for a new id only goes upward.
    // With slots 1 to 3 filled, a saved hint of 7 becomes 4, while a saved 2 stays and the scan
    // passes the filled slots.
    m_iFreeSlotHint = std::min(hint, lowestFree);
}

// Must run after Load and once the entities exist, because list heads, races and strikers are
// checked against them. A failed check throws before the dropped lists are unlinked or the
// strikers touched.
void CEcoSectorMgr::CheckLoadedSectors()
{
    for (int id = 1; id < kSlots; ++id) {
        CEcoSector* s = m_apSectors[id];
        if (s && s->CheckListHeads() != 0)
            throw CJ6InvalidMapException("economic sector list head names no listed entity of its kind",
                                         ChunkType::kEcoSectors);
        if (s && !s->FitsRace(CEcoSector::RaceOfPlayer(s->m_uPlayer)))
            throw CJ6InvalidMapException("sector weapon or tool list of another race", ChunkType::kEcoSectors);
    }
    for (uint16_t head : m_vDroppedHeads) {
        const IAnimatedEntity* e = EconomyEntities::Animated(head);
        // An id may now name no entity or one that is not offered; such a head is passed over
        // rather than followed.
        if (e && (e->m_uFlags & ENTITY_FLAG_OFFERED) && e->m_uClassValue1 == 0)
            CEcoSector::UnlinkList(head);
    }
    m_vDroppedHeads.clear();
    for (std::vector<SStriker>& list : m_aStrikers) {
        // The list is rebuilt in its old order, which matters because strikers come back last in,
        // first out.
        std::vector<SStriker> kept;
        for (const SStriker& s : list)
            if (const IAnimatedEntity* unit = EconomyEntities::OfKind(s.m_uId, EconomyEntities::kHomling))
                kept.push_back({s.m_uId, unit->m_uUniqueId});
        list.swap(kept);
    }
}
