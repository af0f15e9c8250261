// Chunk 162: the manager's arrays and every building with its role.
#include <algorithm>
#include <bit>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "baselib/StateHash.h"
#include "baselib/Trace.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"

namespace {

// Less than any stored building takes: entity, observer and own parts.
constexpr unsigned int kMinBuildingBytes = 32;

// Must write the same layout that LoadInts reads back as one block: n values of four bytes with no
// gaps.
void SaveInts(IJ6Chunk& c, const int32_t* v, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        CPersistence::SAVE_INT32(c, v[i]);
}

// The block in one read: value by value, the chunk's checks cost more than
// the copy (the arrays are nearly 3,000 values). The stored values are
// little-endian.
void LoadInts(IJ6Chunk& c, int32_t* v, size_t n)
{
    c.Load(v, static_cast<unsigned int>(n * sizeof *v));
    if constexpr (std::endian::native != std::endian::little)
        for (size_t i = 0; i < n; ++i)
            v[i] = static_cast<int32_t>(ByteOrder::GetLE32(&v[i]));
}

// Tests the range only, with 0 allowed for none. Whether the id names a building of the right list
// can be told only after loading, in RelinkLoadedBuildings.
void CheckId(int32_t id)
{
    if (id < 0 || id > CMapObjectMgr::kLastId)
        throw CJ6InvalidMapException("building list id");
}

// Makes the object from its stored class and passes ownership to the caller. An object of another
// class is deleted here, and a persistence error is turned into the map exception that callers of
// Load expect.
CBuilding* LoadOne(IJ6Chunk& chunk)
{
    CPersistence* p = nullptr;
    try {
        p = CPersistence::New(chunk);
    } catch (const CPersistence::Error&) {
        throw CJ6InvalidMapException("building record class");
    }
    CBuilding* b = dynamic_cast<CBuilding*>(p);
    if (!b) {
        delete p;
        throw CJ6InvalidMapException("building record of another class");
    }
    return b;
}

} // namespace

void CBuildingMgr::Save(IJ6Chunk& chunk)
{
    CTrace::Print("BuildingMgr store");
    CPersistence::SAVE_UINT32(chunk, kChunkVersion);
    CPersistence::SAVE_INT32(chunk, m_iBuildingCount);
    SaveInts(chunk, &m_aFirstBuilding[0][0], kPlayers * kTypes);
    SaveInts(chunk, &m_aBuildingCounts[0][0][0], kPlayers * kTypes * 2);
    SaveInts(chunk, &m_aIterator[0][0], kPlayers * kTypes);
    // The number must precede the records, so the table is walked twice with the same test. With 3
    // live buildings and 1 killed one still waiting, the count above is 3 and n is 4.
    uint32_t n = 0;
    for (int id = 0; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (GetBuilding(id))
            ++n;
    CPersistence::SAVE_UINT32(chunk, n);
    for (int id = 0; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (CBuilding* b = GetBuilding(id))
            b->Store(chunk);
    chunk.Save(m_aTargetHeights, sizeof m_aTargetHeights);
    chunk.Save(m_aLevelState, sizeof m_aLevelState);
    chunk.Save(m_aDiggingPlans, sizeof m_aDiggingPlans);
}

void CBuildingMgr::Load(IJ6Chunk& chunk)
{
    CTrace::Print("BuildingMgr load");
    Clear();
    // Holds each building read so far, so that a failure at any later step can delete them.
    std::vector<CBuilding*> loaded;
    try {
        if (CPersistence::LOAD_UINT32(chunk) != kChunkVersion)
            throw CJ6InvalidMapException("building chunk version");
        m_iBuildingCount = CPersistence::LOAD_INT32(chunk);
        LoadInts(chunk, &m_aFirstBuilding[0][0], kPlayers * kTypes);
        LoadInts(chunk, &m_aBuildingCounts[0][0][0], kPlayers * kTypes * 2);
        LoadInts(chunk, &m_aIterator[0][0], kPlayers * kTypes);
        for (int p = 0; p < kPlayers; ++p)
            for (int t = 0; t < kTypes; ++t) {
                CheckId(m_aFirstBuilding[p][t]);
                CheckId(m_aIterator[p][t]);
            }
        // A killed building waiting in the entity table for its removal is
        // stored too, but it was counted out and unlinked when it was killed.
        const uint32_t n = CPersistence::LOAD_UINT32(chunk);
        // The sign is tested before the cast to unsigned. The last test bounds n by the data that
        // is left: with 3,200 bytes remaining, more than 100 records are refused before the first
        // is read.
        if (m_iBuildingCount < 0 || m_iBuildingCount > kMaxBuildings || n < static_cast<uint32_t>(m_iBuildingCount) ||
            n > chunk.BytesLeft() / kMinBuildingBytes)
            throw CJ6InvalidMapException("building count");
        uint32_t live = 0;
        for (uint32_t i = 0; i < n; ++i) {
            CBuilding* b = LoadOne(chunk);
            loaded.push_back(b);
            // Player and type pick the list in RelinkLoadedBuildings, so an owner of 9 or more is
            // refused, as is an entity type that is not the canonical form of the building type.
            if (b->Player() >= kPlayers || b->m_uType != CanonicalType(b->m_uBuildingType))
                throw CJ6InvalidMapException("building owner or type");
            for (uint16_t o : b->Observers().Ids())
                if (o == 0 || o > CMapObjectMgr::kLastId)
                    throw CJ6InvalidMapException("building observer id");
            live += !(b->m_uUniqueId & UNIQUE_ID_KILLED);
            b->PostLoadInit();
        }
        // Killed buildings are in n but not in the count: 5 records with 1 killed need a stored
        // count of 4.
        if (live != static_cast<uint32_t>(m_iBuildingCount))
            throw CJ6InvalidMapException("building count");
        chunk.Load(m_aTargetHeights, sizeof m_aTargetHeights);
        chunk.Load(m_aLevelState, sizeof m_aLevelState);
        chunk.Load(m_aDiggingPlans, sizeof m_aDiggingPlans);
        // Comes last because it needs all the entities as well as the heads and cursors, and stays
        // inside the try because it throws too.
        RelinkLoadedBuildings();
    } catch (...) {
        // A failed load leaves an empty manager: the buildings already made are deleted, the
        // arrays are cleared, and the same exception goes on to the caller.
        for (CBuilding* b : loaded)
            delete b;
        Clear();
        throw;
    }
}

// Writes only the links between buildings; the stored heads and cursors are checked against the
// rebuilt lists and never corrected.
void CBuildingMgr::RelinkLoadedBuildings()
{
    // The lists are rebuilt newest first, as front insertion left them: a
    // newer building has a higher unique id. The stored head comes first,
    // so a building that changed owner keeps its place at the front.
    std::vector<CBuilding*> lists[kPlayers][kTypes];
    for (int id = 0; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (CBuilding* b = GetBuilding(id); b && !(b->m_uUniqueId & UNIQUE_ID_KILLED))
            lists[b->Player()][b->m_uType].push_back(b);
    for (int p = 0; p < kPlayers; ++p)
        for (int t = 0; t < kTypes; ++t) {
            std::vector<CBuilding*>& list = lists[p][t];
            const int head = m_aFirstBuilding[p][t];
            // With unique ids 30, 20 and 10, and the head being the building with 10, the order
            // becomes 10, 30, 20.
            std::stable_sort(list.begin(), list.end(), [head](const CBuilding* a, const CBuilding* b) {
                if ((a->m_uId == head) != (b->m_uId == head))
                    return a->m_uId == head;
                return (a->m_uUniqueId & CMapObjectMgr::kMaxUniqueId) > (b->m_uUniqueId & CMapObjectMgr::kMaxUniqueId);
            });
            // The sort puts the head in front only if it is in this list, so one comparison finds
            // a foreign head, a dead one, and a 0 head on a filled list.
            if (list.empty() ? head != 0 : list.front()->m_uId != head)
                throw CJ6InvalidMapException("building list head");
            const int cursor = m_aIterator[p][t];
            // A cursor of 0 has not started yet and is valid for any list.
            if (cursor && std::none_of(list.begin(), list.end(), [cursor](const CBuilding* b) { return b->m_uId == cursor; }))
                throw CJ6InvalidMapException("building list cursor");
            for (size_t i = 0; i < list.size(); ++i) {
                // The ends get 0. For the ids 12, 9, 5 the middle one gets 12 as previous and 5 as
                // next.
                list[i]->m_uPrevBuilding = i ? list[i - 1]->m_uId : 0;
                list[i]->m_uNextBuilding = i + 1 < list.size() ? list[i + 1]->m_uId : 0;
            }
        }
}

// Runs Save into a hashing chunk, so the hash covers just what is stored, work grids and cursors
// included. Any change to what Save writes, or to its order, changes the hash.
uint64_t CBuildingMgr::StateHash()
{
    CStateHash h;
    CStateHashChunk chunk(h);
    Save(chunk);
    return h.Value();
}
