// The stored form of a sector (version 6), inside chunk 180.
#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkFieldReader.h"
#include "baselib/ChunkFieldWriter.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/WorldManager.h"

#include "Pathing/Tiles.h"

namespace {

// The helpers below work on the caller's field cursor: inlined, so that the
// cursor stays in registers.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

template <class T, size_t N>
[[gnu::always_inline]] inline void StoreArray(CFieldSink& f, const T (&a)[N])
{
    static_assert(sizeof(T) <= 2, "bytes and 16-bit words");
    f.U32(sizeof(T));
    f.U32(N);
    if constexpr (kLittleEndian) {
        // The elements lie in memory as they are stored.
        f.Bytes(a, sizeof a);
    } else {
        for (const T& v : a) {
            if constexpr (sizeof(T) == 1)
                f.U8(static_cast<uint8_t>(v));
            else
                f.U16(static_cast<uint16_t>(v));
        }
    }
}

[[gnu::always_inline]] inline uint64_t CheckedCount(const CFieldSource& f, uint32_t n, unsigned int elementBytes, const char* what)
{
    if (static_cast<uint64_t>(n) * elementBytes > f.BytesLeft())
        throw CJ6InvalidMapException(what);
    return n;
}

// The array reader: the stored element size is ignored, the elements have
// the program's width; fewer stored leave zeros, more are read and dropped.
template <class T, size_t N>
[[gnu::noinline]] void LoadArrayOfOtherCount(CChunkFieldReader& r, T (&a)[N], uint32_t count)
{
    CFieldSource f(r);
    const size_t kept = std::min<size_t>(count, N);
    const uint8_t* p = f.Take(kept * sizeof(T));
    for (size_t i = 0; i < kept; ++i)
        a[i] = static_cast<T>(sizeof(T) == 1 ? p[i] : ByteOrder::GetLE16(p + 2 * i));
    std::fill(a + kept, a + N, T{0});
    for (size_t left = (count - kept) * sizeof(T); left;) {
        const size_t k = std::min(left, CChunkFieldReader::kMaxTake);
        f.Take(k);
        left -= k;
    }
    f.Done();
}

template <class T, size_t N>
[[gnu::always_inline]] inline void LoadArray(CFieldSource& f, T (&a)[N])
{
    static_assert(sizeof(T) <= 2 && N * sizeof(T) <= CChunkFieldReader::kMaxTake, "small arrays of bytes and words");
    f.U32();
    const uint32_t count = f.U32();
    if (count == N && kLittleEndian) [[likely]] {
        // The program's own count: a copy of known size, without a call
        // (taking the bytes checks that they are there).
        std::memcpy(a, f.Take(sizeof a), sizeof a);
        return;
    }
    CheckedCount(f, count, sizeof(T), "sector array longer than the chunk");
    f.Aside([&a, count](CChunkFieldReader& r) { LoadArrayOfOtherCount(r, a, count); });
}

// Ids of elementBytes each (only the low 16 bits are kept): a count, then
// the ids.
[[gnu::always_inline]] inline void StoreIds(CFieldSink& f, std::span<const uint16_t> ids, unsigned int elementBytes)
{
    f.U32(static_cast<uint32_t>(ids.size()));
    for (uint16_t id : ids) {
        if (elementBytes == 4)
            f.U32(id);
        else
            f.U16(id);
    }
}

[[gnu::always_inline]] inline void LoadIds(CFieldSource& f, unsigned int elementBytes, std::vector<uint16_t>& out)
{
    // Into a new record's empty lists.
    const uint32_t n = f.U32();
    if (n == 0) [[likely]]
        return;
    CheckedCount(f, n, elementBytes, "sector count longer than the chunk");
    out.resize(n);
    for (uint16_t& id : out)
        id = elementBytes == 4 ? static_cast<uint16_t>(f.U32()) : f.U16();
}

// The request queues, per good a count and 4-byte ids: while they fit one
// piece of the writer, as all but very long queues do, in that piece.
[[gnu::always_inline]] inline void StoreRequests(CFieldSink& f, const CRequestQueues& queues)
{
    const size_t bytes = 4 * (CRequestQueues::kGoods + queues.Total());
    if (bytes > CChunkFieldWriter::kMaxTake) {
        queues.ForEach([&f](std::span<const uint16_t> q) { StoreIds(f, q, 4); });
        return;
    }
    uint8_t* out = f.Take(bytes);
    queues.ForEach([&out](std::span<const uint16_t> q) {
        ByteOrder::PutLE32(out, static_cast<uint32_t>(q.size()));
        out += 4;
        for (uint16_t id : q) {
            ByteOrder::PutLE32(out, id);
            out += 4;
        }
    });
}

// Four empty lists in a row are four zero words, passed together.
[[gnu::always_inline]] inline bool SkipFourEmpty(CFieldSource& f)
{
    const uint8_t* counts = f.Peek(16);
    if ((ByteOrder::GetLE64(counts) | ByteOrder::GetLE64(counts + 8)) != 0)
        return false;
    f.Take(16);
    return true;
}

// Lists of ids one after the other; most are empty.
[[gnu::always_inline]] inline void LoadIdLists(CFieldSource& f, unsigned int elementBytes, std::vector<uint16_t>* lists,
                                               size_t n)
{
    for (size_t i = 0; i < n;) {
        if (n - i >= 4 && SkipFourEmpty(f)) {
            i += 4;
            continue;
        }
        LoadIds(f, elementBytes, lists[i++]);
    }
}

// The request queues of every good, each a count and 4-byte ids, into a
// new record's empty queues.
[[gnu::always_inline]] inline void LoadRequests(CFieldSource& f, CRequestQueues& queues)
{
    constexpr int kGoods = CRequestQueues::kGoods;
    for (int good = 0; good < kGoods;) {
        if (kGoods - good >= 4 && SkipFourEmpty(f)) {
            good += 4;
            continue;
        }
        const uint32_t n = f.U32();
        if (n != 0) {
            CheckedCount(f, n, 4, "sector count longer than the chunk");
            uint16_t* out = queues.Append(good, n);
            for (uint32_t i = 0; i < n; ++i)
                out[i] = static_cast<uint16_t>(f.U32());
        }
        ++good;
    }
}

[[gnu::always_inline]] inline void StoreBytes(CFieldSink& f, const CEcoSector::SmithList& v)
{
    f.U8(static_cast<uint8_t>(v.size()));
    f.Bytes(v.data(), v.size());
}

// No race's smith makes more products than the list holds, so that a longer
// list fits no race.
[[gnu::always_inline]] inline void LoadBytes(CFieldSource& f, CEcoSector::SmithList& v)
{
    const size_t n = f.U8();
    if (n > CEcoSector::SmithList::capacity())
        throw CJ6InvalidMapException("sector weapon or tool list of another length");
    const uint8_t* bytes = f.Take(n);
    v.assign(bytes, bytes + n);
}

// Each priority's stored form starts with its class id, which is read and
// not compared (through a cursor, which passes it without a call).
CChunkFieldReader& PastClassId(CChunkFieldReader& r)
{
    CFieldSource f(r);
    f.Take(4);
    f.Done();
    return r;
}

} // namespace

void CEcoSector::Store(IJ6Chunk& c)
{
    CPersistence::Store(c);
    CChunkFieldWriter w(c);
    m_cSupplyPriority.Store(w);
    m_cTransportPriority.Store(w);
    CFieldSink f(w);
    f.U32(kSignature);
    f.U32(kVersion);
    f.I32(m_iSerial);
    f.I32(m_iSize);
    f.U8(m_uPlayer);
    f.I8(m_iReserved);
    f.I8(m_iPrioSites);
    f.I8(m_iPrioDiggingSites);
    f.I8(m_iPrioBuildingSites);
    f.U16(m_uDiggersClaimed);
    f.U16(m_uBuildersClaimed);
    f.I8(m_iSitesWaitingForBoards);
    f.I8(m_iSitesWaitingForStones);
    f.I8(m_iExtraCarrierReserve);
    f.U16(m_uCarrierReserve);
    f.U16(m_uCarriersOnOrder);
    f.I32(m_iWorldIdxForStore);
    m_iWorldIdxForStore = -1;
    StoreArray(f, m_aHomlingCount);
    StoreArray(f, m_aIdleHead);
    StoreArray(f, m_aOfferHead);
    StoreRequests(f, m_cRequests);
    StoreArray(f, m_aDeliveries);
    StoreArray(f, m_aSpecialistWishes);
    StoreArray(f, m_aSpecialistsToTool);
    StoreArray(f, m_aWorkerWishes);
    StoreArray(f, m_aWorkersToTool);
    f.U32(static_cast<uint32_t>(m_vFullStoragePiles.size()));
    for (const std::vector<uint16_t>& list : m_vFullStoragePiles)
        StoreIds(f, list, 2);
    StoreArray(f, m_aGoodsOnPiles);
    StoreArray(f, m_aGoodsCarried);
    StoreArray(f, m_aSoldierOrders);
    StoreArray(f, m_aSoldiersInRecruitment);
    StoreBytes(f, m_vWeaponOrders);
    StoreBytes(f, m_vWeaponGoods);
    StoreBytes(f, m_vWeaponShares);
    f.U8(m_uWeaponAutoProduction);
    StoreBytes(f, m_vToolOrders);
    StoreBytes(f, m_vToolGoods);
    f.U32(kEndSignature);
    f.Done();
    w.Flush();
}

CEcoSector::CEcoSector(IJ6Chunk& c) : CEcoSector(CChunkFieldReader(c)) {}

CEcoSector::CEcoSector(CChunkFieldReader&& r)
    : m_cSupplyPriority(PastClassId(r)), m_cTransportPriority(PastClassId(r))
{
    LoadFields(r);
}

void CEcoSector::LoadFields(CChunkFieldReader& r)
{
    CFieldSource f(r);
    f.U32();  // the signature's value is not checked
    if (f.U32() != kVersion)
        throw CJ6InvalidMapException("economic sector of another version");
    m_iSerial = f.I32();
    m_iSize = f.I32();
    m_uPlayer = f.U8();
    if (m_uPlayer < 1 || m_uPlayer > 8)
        throw CJ6InvalidMapException("economic sector of no player");
    m_iReserved = f.I8();
    m_iPrioSites = f.I8();
    m_iPrioDiggingSites = f.I8();
    m_iPrioBuildingSites = f.I8();
    m_uDiggersClaimed = f.U16();
    m_uBuildersClaimed = f.U16();
    m_iSitesWaitingForBoards = f.I8();
    m_iSitesWaitingForStones = f.I8();
    m_iExtraCarrierReserve = f.I8();
    m_uCarrierReserve = f.U16();
    m_uCarriersOnOrder = f.U16();
    const int32_t worldIdx = f.I32();
    const int elements = static_cast<int>(g_cWorld.m_uWidth * g_cWorld.m_uHeight);
    if (worldIdx != -1 && (worldIdx < 0 || worldIdx >= elements))
        throw CJ6InvalidMapException("economic sector off the map");
    m_iExtraCarrierReserve = static_cast<int8_t>(std::clamp(static_cast<int>(m_iExtraCarrierReserve), 0, 99));
    m_uCarrierReserve = static_cast<uint16_t>(std::min<int>(m_uCarrierReserve, kMaxCarrierReserve));
    LoadArray(f, m_aHomlingCount);
    LoadArray(f, m_aIdleHead);
    LoadArray(f, m_aOfferHead);
    LoadRequests(f, m_cRequests);
    LoadArray(f, m_aDeliveries);
    LoadArray(f, m_aSpecialistWishes);
    LoadArray(f, m_aSpecialistsToTool);
    LoadArray(f, m_aWorkerWishes);
    LoadArray(f, m_aWorkersToTool);
    const uint32_t lists = f.U32();
    CheckedCount(f, lists, 4, "sector count longer than the chunk");
    m_vFullStoragePiles.resize(lists);
    LoadIdLists(f, 2, m_vFullStoragePiles.data(), lists);
    LoadArray(f, m_aGoodsOnPiles);
    LoadArray(f, m_aGoodsCarried);
    LoadArray(f, m_aSoldierOrders);
    LoadArray(f, m_aSoldiersInRecruitment);
    LoadBytes(f, m_vWeaponOrders);
    LoadBytes(f, m_vWeaponGoods);
    LoadBytes(f, m_vWeaponShares);
    m_uWeaponAutoProduction = f.U8();
    LoadBytes(f, m_vToolOrders);
    LoadBytes(f, m_vToolGoods);
    f.U32();  // the end signature's value is not checked
    f.Done();
    r.Sync();
    // The player table, and the race with it, is read after the sectors:
    // here the lists must fit the smiths of some race, and the manager
    // holds them to the player's own once the game is loaded.
    bool fits = false;
    for (int race = 0; race < CPlayerManager::kRaceCount && !fits; ++race)
        fits = FitsRace(race);
    if (!fits)
        throw CJ6InvalidMapException("sector weapon or tool list of another length");
    const int id = worldIdx < 0 ? 0 : CTiles::EcoSectorIdAt(worldIdx);
    m_uId = static_cast<uint16_t>(id);
    m_iWorldIdxForStore = -1;
    if (id != 0 && !g_cESMgr.RegisterEcoSector(id, this, false)) {
        m_uId = 0;
        throw CJ6InvalidMapException("two economic sectors of one id");
    }
}

int CEcoSector::CheckListHeads()
{
    int cleared = 0;
    auto check = [&cleared](uint16_t& head, uint8_t kind) {
        const IEntity* e = head ? CMapObjectMgr::GetEntity(head) : nullptr;
        if (head && (!e || !e->IsAnimated() || e->m_uKind != kind || !(e->m_uFlags & ENTITY_FLAG_OFFERED))) {
            head = 0;
            ++cleared;
        }
    };
    for (uint16_t& h : m_aIdleHead)
        check(h, kKindHomling);
    for (uint16_t& h : m_aOfferHead)
        check(h, kKindPile);
    return cleared;
}
