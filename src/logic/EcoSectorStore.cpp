// The stored form of a sector (version 6), inside chunk 180.
#include <algorithm>

#include "Utils/ByteOrder.h"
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

using P = CPersistence;

template <class T, size_t N>
void StoreArray(CChunkFieldWriter& w, const T (&a)[N])
{
    w.U32(sizeof(T));
    w.U32(N);
    for (const T& v : a) {
        if constexpr (sizeof(T) == 1)
            w.U8(static_cast<uint8_t>(v));
        else
            w.U16(static_cast<uint16_t>(v));
    }
}

// The array reader: the stored element size is ignored, the elements have
// the program's width; fewer stored leave zeros, more are read and dropped.
template <class T, size_t N>
void LoadArray(IJ6Chunk& c, T (&a)[N])
{
    uint8_t head[8];
    c.Load(head, sizeof head);
    const uint32_t count = ByteOrder::GetLE32(head + 4);
    if (static_cast<uint64_t>(count) * sizeof(T) > c.BytesLeft())
        throw CJ6InvalidMapException("sector array longer than the chunk");
    const size_t kept = std::min<size_t>(count, N);
    uint8_t block[N * sizeof(T)];
    c.Load(block, static_cast<unsigned int>(kept * sizeof(T)));
    for (size_t i = 0; i < N; ++i) {
        if (i >= kept)
            a[i] = 0;
        else if constexpr (sizeof(T) == 1)
            a[i] = static_cast<T>(block[i]);
        else
            a[i] = static_cast<T>(ByteOrder::GetLE16(block + 2 * i));
    }
    if (count > N) {
        std::vector<uint8_t> surplus((count - N) * sizeof(T));
        c.Load(surplus.data(), static_cast<unsigned int>(surplus.size()));
    }
}

void StoreBytes(CChunkFieldWriter& w, const std::vector<uint8_t>& v)
{
    w.U8(static_cast<uint8_t>(v.size()));
    for (uint8_t b : v)
        w.U8(b);
}

std::vector<uint8_t> LoadBytes(IJ6Chunk& c)
{
    const size_t n = P::LOAD_UINT8(c);
    std::vector<uint8_t> v(n);
    if (n)
        c.Load(v.data(), static_cast<unsigned int>(n));
    return v;
}

uint32_t LoadCount(IJ6Chunk& c, unsigned int elementBytes)
{
    const uint32_t n = c.LoadUnsigned32();
    if (static_cast<uint64_t>(n) * elementBytes > c.BytesLeft())
        throw CJ6InvalidMapException("sector count longer than the chunk");
    return n;
}

// n stored ids of elementBytes each (little-endian, only the low 16 bits
// kept), read in pieces; n was checked against the bytes left.
void LoadIds(IJ6Chunk& c, uint32_t n, unsigned int elementBytes, std::vector<uint16_t>& out)
{
    out.resize(n);
    uint8_t piece[512];
    const uint32_t perPiece = static_cast<uint32_t>(sizeof piece / elementBytes);
    for (uint32_t done = 0; done < n;) {
        const uint32_t k = std::min(n - done, perPiece);
        c.Load(piece, k * elementBytes);
        for (uint32_t i = 0; i < k; ++i)
            out[done + i] = ByteOrder::GetLE16(piece + i * elementBytes);
        done += k;
    }
}

} // namespace

void CEcoSector::Store(IJ6Chunk& c)
{
    CPersistence::Store(c);
    StorePriorities(c);
    CChunkFieldWriter w(c);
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

CEcoSector::CEcoSector(IJ6Chunk& c)
{
    try {
        LoadPriorities(c);
        LoadFields(c);
    } catch (...) {
        ReleasePriorities();
        throw;
    }
}

void CEcoSector::LoadFields(IJ6Chunk& c)
{
    uint8_t head[8];
    c.Load(head, sizeof head);  // the signature's value is not checked
    if (ByteOrder::GetLE32(head + 4) != kVersion)
        throw CJ6InvalidMapException("economic sector of another version");
    // Fields 6 to 15 in one piece.
    uint8_t f[28];
    c.Load(f, sizeof f);
    m_iSerial = static_cast<int32_t>(ByteOrder::GetLE32(f));
    m_iSize = static_cast<int32_t>(ByteOrder::GetLE32(f + 4));
    m_uPlayer = f[8];
    if (m_uPlayer < 1 || m_uPlayer > 8)
        throw CJ6InvalidMapException("economic sector of no player");
    m_iReserved = static_cast<int8_t>(f[9]);
    m_iPrioSites = static_cast<int8_t>(f[10]);
    m_iPrioDiggingSites = static_cast<int8_t>(f[11]);
    m_iPrioBuildingSites = static_cast<int8_t>(f[12]);
    m_uDiggersClaimed = ByteOrder::GetLE16(f + 13);
    m_uBuildersClaimed = ByteOrder::GetLE16(f + 15);
    m_iSitesWaitingForBoards = static_cast<int8_t>(f[17]);
    m_iSitesWaitingForStones = static_cast<int8_t>(f[18]);
    m_iExtraCarrierReserve = static_cast<int8_t>(f[19]);
    m_uCarrierReserve = ByteOrder::GetLE16(f + 20);
    m_uCarriersOnOrder = ByteOrder::GetLE16(f + 22);
    const int32_t worldIdx = static_cast<int32_t>(ByteOrder::GetLE32(f + 24));
    const int elements = static_cast<int>(g_cWorld.m_uWidth * g_cWorld.m_uHeight);
    if (worldIdx != -1 && (worldIdx < 0 || worldIdx >= elements))
        throw CJ6InvalidMapException("economic sector off the map");
    m_iExtraCarrierReserve = static_cast<int8_t>(std::clamp(static_cast<int>(m_iExtraCarrierReserve), 0, 99));
    m_uCarrierReserve = static_cast<uint16_t>(std::min<int>(m_uCarrierReserve, kMaxCarrierReserve));
    LoadArray(c, m_aHomlingCount);
    LoadArray(c, m_aIdleHead);
    LoadArray(c, m_aOfferHead);
    for (std::vector<uint16_t>& q : m_aRequests)
        LoadIds(c, LoadCount(c, 4), 4, q);
    LoadArray(c, m_aDeliveries);
    LoadArray(c, m_aSpecialistWishes);
    LoadArray(c, m_aSpecialistsToTool);
    LoadArray(c, m_aWorkerWishes);
    LoadArray(c, m_aWorkersToTool);
    const uint32_t lists = LoadCount(c, 4);
    m_vFullStoragePiles.resize(lists);
    for (std::vector<uint16_t>& list : m_vFullStoragePiles)
        LoadIds(c, LoadCount(c, 2), 2, list);
    LoadArray(c, m_aGoodsOnPiles);
    LoadArray(c, m_aGoodsCarried);
    LoadArray(c, m_aSoldierOrders);
    LoadArray(c, m_aSoldiersInRecruitment);
    m_vWeaponOrders = LoadBytes(c);
    m_vWeaponGoods = LoadBytes(c);
    m_vWeaponShares = LoadBytes(c);
    m_uWeaponAutoProduction = LOAD_UINT8(c);
    m_vToolOrders = LoadBytes(c);
    m_vToolGoods = LoadBytes(c);
    // The player table, and the race with it, is read after the sectors:
    // here the lists must fit the smiths of some race, and the manager
    // holds them to the player's own once the game is loaded.
    bool fits = false;
    for (int race = 0; race < CPlayerManager::kRaceCount && !fits; ++race)
        fits = FitsRace(race);
    if (!fits)
        throw CJ6InvalidMapException("sector weapon or tool list of another length");
    c.LoadUnsigned32();  // the end signature's value is not checked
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
