// The stored form of a sector (version 6), inside chunk 180.
#include <algorithm>

#include "Utils/ByteOrder.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/WorldManager.h"

#include "Pathing/Tiles.h"

namespace {

using P = CPersistence;

template <class T, size_t N>
void StoreArray(IJ6Chunk& c, const T (&a)[N])
{
    // One block per array: element size, count, the little-endian values.
    uint8_t block[8 + N * sizeof(T)];
    ByteOrder::PutLE32(block, sizeof(T));
    ByteOrder::PutLE32(block + 4, N);
    for (size_t i = 0; i < N; ++i) {
        if constexpr (sizeof(T) == 1)
            block[8 + i] = static_cast<uint8_t>(a[i]);
        else
            ByteOrder::PutLE16(block + 8 + 2 * i, static_cast<uint16_t>(a[i]));
    }
    c.Save(block, sizeof(block));
}

// The array reader: the stored element size is ignored, the elements have
// the program's width; fewer stored leave zeros, more are read and dropped.
template <class T, size_t N>
void LoadArray(IJ6Chunk& c, T (&a)[N])
{
    c.LoadUnsigned32();
    const uint32_t count = c.LoadUnsigned32();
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

void StoreBytes(IJ6Chunk& c, const std::vector<uint8_t>& v)
{
    P::SAVE_UINT8(c, static_cast<uint8_t>(v.size()));
    for (uint8_t b : v)
        P::SAVE_UINT8(c, b);
}

// A byte vector that must be as long as the race's smith has outputs.
std::vector<uint8_t> LoadBytes(IJ6Chunk& c, size_t expected)
{
    const size_t n = P::LOAD_UINT8(c);
    if (n != expected)
        throw CJ6InvalidMapException("sector weapon or tool list of another length");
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

} // namespace

void CEcoSector::Store(IJ6Chunk& c)
{
    CPersistence::Store(c);
    StorePriorities(c);
    c.SaveUnsigned32(kSignature);
    c.SaveUnsigned32(kVersion);
    SAVE_INT32(c, m_iSerial);
    SAVE_INT32(c, m_iSize);
    SAVE_UINT8(c, m_uPlayer);
    SAVE_INT8(c, m_iReserved);
    SAVE_INT8(c, m_iPrioSites);
    SAVE_INT8(c, m_iPrioDiggingSites);
    SAVE_INT8(c, m_iPrioBuildingSites);
    SAVE_UINT16(c, m_uDiggersClaimed);
    SAVE_UINT16(c, m_uBuildersClaimed);
    SAVE_INT8(c, m_iSitesWaitingForBoards);
    SAVE_INT8(c, m_iSitesWaitingForStones);
    SAVE_INT8(c, m_iExtraCarrierReserve);
    SAVE_UINT16(c, m_uCarrierReserve);
    SAVE_UINT16(c, m_uCarriersOnOrder);
    SAVE_INT32(c, m_iWorldIdxForStore);
    m_iWorldIdxForStore = -1;
    StoreArray(c, m_aHomlingCount);
    StoreArray(c, m_aIdleHead);
    StoreArray(c, m_aOfferHead);
    for (const std::deque<uint16_t>& q : m_aRequests) {
        c.SaveUnsigned32(static_cast<uint32_t>(q.size()));
        for (uint16_t id : q)
            c.SaveUnsigned32(id);
    }
    StoreArray(c, m_aDeliveries);
    StoreArray(c, m_aSpecialistWishes);
    StoreArray(c, m_aSpecialistsToTool);
    StoreArray(c, m_aWorkerWishes);
    StoreArray(c, m_aWorkersToTool);
    c.SaveUnsigned32(static_cast<uint32_t>(m_vFullStoragePiles.size()));
    for (const std::vector<uint16_t>& list : m_vFullStoragePiles) {
        c.SaveUnsigned32(static_cast<uint32_t>(list.size()));
        for (uint16_t id : list)
            SAVE_UINT16(c, id);
    }
    StoreArray(c, m_aGoodsOnPiles);
    StoreArray(c, m_aGoodsCarried);
    StoreArray(c, m_aSoldierOrders);
    StoreArray(c, m_aSoldiersInRecruitment);
    StoreBytes(c, m_vWeaponOrders);
    StoreBytes(c, m_vWeaponGoods);
    StoreBytes(c, m_vWeaponShares);
    SAVE_UINT8(c, m_uWeaponAutoProduction);
    StoreBytes(c, m_vToolOrders);
    StoreBytes(c, m_vToolGoods);
    c.SaveUnsigned32(kEndSignature);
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
    c.LoadUnsigned32();  // the signature's value is not checked
    if (c.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("economic sector of another version");
    m_iSerial = LOAD_INT32(c);
    m_iSize = LOAD_INT32(c);
    m_uPlayer = LOAD_UINT8(c);
    if (m_uPlayer < 1 || m_uPlayer > 8)
        throw CJ6InvalidMapException("economic sector of no player");
    m_iReserved = LOAD_INT8(c);
    m_iPrioSites = LOAD_INT8(c);
    m_iPrioDiggingSites = LOAD_INT8(c);
    m_iPrioBuildingSites = LOAD_INT8(c);
    m_uDiggersClaimed = LOAD_UINT16(c);
    m_uBuildersClaimed = LOAD_UINT16(c);
    m_iSitesWaitingForBoards = LOAD_INT8(c);
    m_iSitesWaitingForStones = LOAD_INT8(c);
    m_iExtraCarrierReserve = LOAD_INT8(c);
    m_uCarrierReserve = LOAD_UINT16(c);
    m_uCarriersOnOrder = LOAD_UINT16(c);
    const int32_t worldIdx = LOAD_INT32(c);
    const int elements = static_cast<int>(g_cWorld.m_uWidth * g_cWorld.m_uHeight);
    if (worldIdx != -1 && (worldIdx < 0 || worldIdx >= elements))
        throw CJ6InvalidMapException("economic sector off the map");
    m_iExtraCarrierReserve = static_cast<int8_t>(std::clamp(static_cast<int>(m_iExtraCarrierReserve), 0, 99));
    m_uCarrierReserve = static_cast<uint16_t>(std::min<int>(m_uCarrierReserve, kMaxCarrierReserve));
    LoadArray(c, m_aHomlingCount);
    LoadArray(c, m_aIdleHead);
    LoadArray(c, m_aOfferHead);
    for (std::deque<uint16_t>& q : m_aRequests) {
        const uint32_t n = LoadCount(c, 4);
        for (uint32_t i = 0; i < n; ++i)
            q.push_back(static_cast<uint16_t>(c.LoadUnsigned32()));
    }
    LoadArray(c, m_aDeliveries);
    LoadArray(c, m_aSpecialistWishes);
    LoadArray(c, m_aSpecialistsToTool);
    LoadArray(c, m_aWorkerWishes);
    LoadArray(c, m_aWorkersToTool);
    const uint32_t lists = LoadCount(c, 4);
    m_vFullStoragePiles.resize(lists);
    for (std::vector<uint16_t>& list : m_vFullStoragePiles) {
        const uint32_t n = LoadCount(c, 2);
        list.resize(n);
        for (uint16_t& id : list)
            id = LOAD_UINT16(c);
    }
    LoadArray(c, m_aGoodsOnPiles);
    LoadArray(c, m_aGoodsCarried);
    LoadArray(c, m_aSoldierOrders);
    LoadArray(c, m_aSoldiersInRecruitment);
    const int race = RaceOfPlayer(m_uPlayer);
    const size_t weapons = WeaponGoodsOfRace(race).size();
    const size_t tools = ToolGoodsOfRace(race).size();
    m_vWeaponOrders = LoadBytes(c, weapons);
    m_vWeaponGoods = LoadBytes(c, weapons);
    m_vWeaponShares = LoadBytes(c, weapons);
    m_uWeaponAutoProduction = LOAD_UINT8(c);
    m_vToolOrders = LoadBytes(c, tools);
    m_vToolGoods = LoadBytes(c, tools);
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
