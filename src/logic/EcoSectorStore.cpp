// The stored form of a sector (version 6), inside chunk 180.
#include <algorithm>
#include <bit>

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

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

template <class T, size_t N>
void StoreArray(CChunkFieldWriter& w, const T (&a)[N])
{
    static_assert(sizeof(T) <= 2, "bytes and 16-bit words");
    w.U32(sizeof(T));
    w.U32(N);
    if constexpr (kLittleEndian) {
        // The elements lie in memory as they are stored.
        w.Bytes(a, sizeof a);
    } else {
        for (const T& v : a) {
            if constexpr (sizeof(T) == 1)
                w.U8(static_cast<uint8_t>(v));
            else
                w.U16(static_cast<uint16_t>(v));
        }
    }
}

// The array reader: the stored element size is ignored, the elements have
// the program's width; fewer stored leave zeros, more are read and dropped.
template <class T, size_t N>
void LoadArray(CChunkFieldReader& r, T (&a)[N])
{
    static_assert(sizeof(T) <= 2, "bytes and 16-bit words");
    r.Skip(4);
    const uint32_t count = r.U32();
    if (static_cast<uint64_t>(count) * sizeof(T) > r.BytesLeft())
        throw CJ6InvalidMapException("sector array longer than the chunk");
    const size_t kept = std::min<size_t>(count, N);
    if constexpr (kLittleEndian) {
        r.Bytes(a, kept * sizeof(T));
    } else {
        for (size_t i = 0; i < kept; ++i)
            a[i] = static_cast<T>(sizeof(T) == 1 ? r.U8() : r.U16());
    }
    std::fill(a + kept, a + N, T{0});
    r.Skip((count - kept) * sizeof(T));
}

void StoreBytes(CChunkFieldWriter& w, const CEcoSector::SmithList& v)
{
    w.U8(static_cast<uint8_t>(v.size()));
    w.Bytes(v.data(), v.size());
}

// No race's smith makes more products than the list holds, so that a longer
// list fits no race.
void LoadBytes(CChunkFieldReader& r, CEcoSector::SmithList& v)
{
    const size_t n = r.U8();
    if (n > CEcoSector::SmithList::capacity())
        throw CJ6InvalidMapException("sector weapon or tool list of another length");
    uint8_t bytes[CEcoSector::SmithList::capacity()];
    r.Bytes(bytes, n);
    v.assign(bytes, bytes + n);
}

uint32_t LoadCount(CChunkFieldReader& r, unsigned int elementBytes)
{
    const uint32_t n = r.U32();
    if (static_cast<uint64_t>(n) * elementBytes > r.BytesLeft())
        throw CJ6InvalidMapException("sector count longer than the chunk");
    return n;
}

// n stored ids of elementBytes each (little-endian, only the low 16 bits
// kept); n was checked against the bytes left.
void LoadIds(CChunkFieldReader& r, uint32_t n, unsigned int elementBytes, std::vector<uint16_t>& out)
{
    out.resize(n);
    for (uint16_t& id : out)
        id = elementBytes == 4 ? static_cast<uint16_t>(r.U32()) : r.U16();
}

// Each priority's stored form starts with its class id, which is read and
// not compared.
CChunkFieldReader& PastClassId(CChunkFieldReader& r)
{
    r.Skip(4);
    return r;
}

} // namespace

void CEcoSector::Store(IJ6Chunk& c)
{
    CPersistence::Store(c);
    CChunkFieldWriter w(c);
    m_cSupplyPriority.Store(w);
    m_cTransportPriority.Store(w);
    w.U32(kSignature);
    w.U32(kVersion);
    w.I32(m_iSerial);
    w.I32(m_iSize);
    w.U8(m_uPlayer);
    w.I8(m_iReserved);
    w.I8(m_iPrioSites);
    w.I8(m_iPrioDiggingSites);
    w.I8(m_iPrioBuildingSites);
    w.U16(m_uDiggersClaimed);
    w.U16(m_uBuildersClaimed);
    w.I8(m_iSitesWaitingForBoards);
    w.I8(m_iSitesWaitingForStones);
    w.I8(m_iExtraCarrierReserve);
    w.U16(m_uCarrierReserve);
    w.U16(m_uCarriersOnOrder);
    w.I32(m_iWorldIdxForStore);
    m_iWorldIdxForStore = -1;
    StoreArray(w, m_aHomlingCount);
    StoreArray(w, m_aIdleHead);
    StoreArray(w, m_aOfferHead);
    for (const std::vector<uint16_t>& q : m_aRequests) {
        w.U32(static_cast<uint32_t>(q.size()));
        for (uint16_t id : q)
            w.U32(id);
    }
    StoreArray(w, m_aDeliveries);
    StoreArray(w, m_aSpecialistWishes);
    StoreArray(w, m_aSpecialistsToTool);
    StoreArray(w, m_aWorkerWishes);
    StoreArray(w, m_aWorkersToTool);
    w.U32(static_cast<uint32_t>(m_vFullStoragePiles.size()));
    for (const std::vector<uint16_t>& list : m_vFullStoragePiles) {
        w.U32(static_cast<uint32_t>(list.size()));
        for (uint16_t id : list)
            w.U16(id);
    }
    StoreArray(w, m_aGoodsOnPiles);
    StoreArray(w, m_aGoodsCarried);
    StoreArray(w, m_aSoldierOrders);
    StoreArray(w, m_aSoldiersInRecruitment);
    StoreBytes(w, m_vWeaponOrders);
    StoreBytes(w, m_vWeaponGoods);
    StoreBytes(w, m_vWeaponShares);
    w.U8(m_uWeaponAutoProduction);
    StoreBytes(w, m_vToolOrders);
    StoreBytes(w, m_vToolGoods);
    w.U32(kEndSignature);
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
    r.Skip(4);  // the signature's value is not checked
    if (r.U32() != kVersion)
        throw CJ6InvalidMapException("economic sector of another version");
    m_iSerial = r.I32();
    m_iSize = r.I32();
    m_uPlayer = r.U8();
    if (m_uPlayer < 1 || m_uPlayer > 8)
        throw CJ6InvalidMapException("economic sector of no player");
    m_iReserved = r.I8();
    m_iPrioSites = r.I8();
    m_iPrioDiggingSites = r.I8();
    m_iPrioBuildingSites = r.I8();
    m_uDiggersClaimed = r.U16();
    m_uBuildersClaimed = r.U16();
    m_iSitesWaitingForBoards = r.I8();
    m_iSitesWaitingForStones = r.I8();
    m_iExtraCarrierReserve = r.I8();
    m_uCarrierReserve = r.U16();
    m_uCarriersOnOrder = r.U16();
    const int32_t worldIdx = r.I32();
    const int elements = static_cast<int>(g_cWorld.m_uWidth * g_cWorld.m_uHeight);
    if (worldIdx != -1 && (worldIdx < 0 || worldIdx >= elements))
        throw CJ6InvalidMapException("economic sector off the map");
    m_iExtraCarrierReserve = static_cast<int8_t>(std::clamp(static_cast<int>(m_iExtraCarrierReserve), 0, 99));
    m_uCarrierReserve = static_cast<uint16_t>(std::min<int>(m_uCarrierReserve, kMaxCarrierReserve));
    LoadArray(r, m_aHomlingCount);
    LoadArray(r, m_aIdleHead);
    LoadArray(r, m_aOfferHead);
    for (std::vector<uint16_t>& q : m_aRequests)
        LoadIds(r, LoadCount(r, 4), 4, q);
    LoadArray(r, m_aDeliveries);
    LoadArray(r, m_aSpecialistWishes);
    LoadArray(r, m_aSpecialistsToTool);
    LoadArray(r, m_aWorkerWishes);
    LoadArray(r, m_aWorkersToTool);
    const uint32_t lists = LoadCount(r, 4);
    m_vFullStoragePiles.resize(lists);
    for (std::vector<uint16_t>& list : m_vFullStoragePiles)
        LoadIds(r, LoadCount(r, 2), 2, list);
    LoadArray(r, m_aGoodsOnPiles);
    LoadArray(r, m_aGoodsCarried);
    LoadArray(r, m_aSoldierOrders);
    LoadArray(r, m_aSoldiersInRecruitment);
    LoadBytes(r, m_vWeaponOrders);
    LoadBytes(r, m_vWeaponGoods);
    LoadBytes(r, m_vWeaponShares);
    m_uWeaponAutoProduction = r.U8();
    LoadBytes(r, m_vToolOrders);
    LoadBytes(r, m_vToolGoods);
    // The player table, and the race with it, is read after the sectors:
    // here the lists must fit the smiths of some race, and the manager
    // holds them to the player's own once the game is loaded.
    bool fits = false;
    for (int race = 0; race < CPlayerManager::kRaceCount && !fits; ++race)
        fits = FitsRace(race);
    if (!fits)
        throw CJ6InvalidMapException("sector weapon or tool list of another length");
    r.Skip(4);  // the end signature's value is not checked
    r.Sync();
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
