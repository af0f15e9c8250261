/*
 * Keeps, for each player slot, which ports and marketplaces export or import which goods and which
 * players he will trade with, and pairs up buildings for a trade. The records are static and
 * shared by all trader objects; constructing one creates them if needed, and the slot index is the
 * player number. AddBuilding and SetGoodStatus fill the lists, Trade goes through the other
 * players and asks CheckTrade for a partner building, then links both buildings and requests a
 * vehicle. Save and Load carry the same records, and StateHash runs Save into a hash.
 */
#include "mapobjects/BuildingRoles/CInternationalTrader.h"

#include <algorithm>
#include <bit>
#include <type_traits>

#include "Pathing/Tiles.h"
#include "baselib/QWException.h"
#include "baselib/StateHash.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingRoles/CTradingBuildingRole.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"

std::vector<std::unique_ptr<CInternationalTrader::CPlayerTradeInfo>> CInternationalTrader::m_sPlayerList;
bool CInternationalTrader::m_bInit = false;
std::vector<std::unique_ptr<CInternationalTrader::CPlayerTradeInfo>> CInternationalTrader::m_sSpare;

namespace {

using Entry = CInternationalTrader::SBuildingTradeInfo;
// An entry is its stored form on a little-endian machine: lists go in and
// out as one block.
constexpr bool kStoredAsInMemory = std::endian::native == std::endian::little &&
                                   sizeof(Entry) == CInternationalTrader::kEntryBytes &&
                                   std::is_trivially_copyable_v<Entry>;

// Null for a missing building and also for one whose role is not a trading role, so callers need
// only one test.
CTradingBuildingRole* RoleOf(const CBuilding* b)
{
    return b ? dynamic_cast<CTradingBuildingRole*>(b->Role()) : nullptr;
}

bool ValidGood(int good)
{
    return good >= 0 && good < CInternationalTrader::kGoods;
}

// Writes building id and type, then a good and status pair per good, each value as 4 little-endian
// bytes. The status of good 3 thus lies at 8 + 3 * 8 + 4 = 36. GetEntry must mirror any change,
// and so must the entry's memory layout where lists are copied as blocks.
void PutEntry(uint8_t* at, const CInternationalTrader::SBuildingTradeInfo& e)
{
    ByteOrder::PutLE32(at, static_cast<uint32_t>(e.m_iBuildingId));
    ByteOrder::PutLE32(at + 4, static_cast<uint32_t>(e.m_iBuildingType));
    at += 8;
    for (const auto& g : e.m_aGoods) {
        ByteOrder::PutLE32(at, static_cast<uint32_t>(g.m_iGood));
        ByteOrder::PutLE32(at + 4, static_cast<uint32_t>(g.m_iStatus));
        at += 8;
    }
}

void GetEntry(const uint8_t* at, CInternationalTrader::SBuildingTradeInfo& e)
{
    e.m_iBuildingId = static_cast<int32_t>(ByteOrder::GetLE32(at));
    e.m_iBuildingType = static_cast<int32_t>(ByteOrder::GetLE32(at + 4));
    at += 8;
    for (auto& g : e.m_aGoods) {
        g.m_iGood = static_cast<int32_t>(ByteOrder::GetLE32(at));
        g.m_iStatus = static_cast<int32_t>(ByteOrder::GetLE32(at + 4));
        at += 8;
    }
}

// The count goes out even for an empty list, because LoadList always reads one. The buffer belongs
// to the caller so that its memory serves list after list.
void SaveList(IJ6Chunk& c, const CInternationalTrader::TradeList& list, std::vector<uint8_t>& buffer)
{
    c.SaveUnsigned32(static_cast<uint32_t>(list.size()));
    if (list.empty())
        return;
    if constexpr (kStoredAsInMemory) {
        c.Save(list.data(), static_cast<unsigned int>(list.size() * CInternationalTrader::kEntryBytes));
        return;
    }
    buffer.resize(list.size() * CInternationalTrader::kEntryBytes);
    for (size_t i = 0; i < list.size(); ++i)
        PutEntry(buffer.data() + i * CInternationalTrader::kEntryBytes, list[i]);
    c.Save(buffer.data(), static_cast<unsigned int>(buffer.size()));
}

// Appends the stored entries (to a list, or nowhere for a surplus slot).
void LoadList(IJ6Chunk& c, CInternationalTrader::TradeList* list, std::vector<uint8_t>& buffer)
{
    // Read as signed, so a stored 0xFFFFFFFF becomes -1 and is refused. The product is formed in
    // 64 bits and compared with the bytes left before anything is resized, so a damaged count
    // cannot cause a huge allocation.
    const int32_t n = static_cast<int32_t>(c.LoadUnsigned32());
    if (n < 0 || static_cast<uint64_t>(n) * CInternationalTrader::kEntryBytes > c.BytesLeft())
        throw CJ6InvalidMapException("trade: more entries than stored bytes");
    if (n == 0)
        return;
    const unsigned int bytes = static_cast<unsigned int>(n) * CInternationalTrader::kEntryBytes;
    if (list && kStoredAsInMemory) {
        const size_t first = list->size();
        list->resize(first + static_cast<size_t>(n));
        c.Load(list->data() + first, bytes);
        return;
    }
    // Also the way for a surplus slot: its bytes must still be taken from the chunk, or the next
    // list would be read from the wrong place.
    buffer.resize(bytes);
    c.Load(buffer.data(), bytes);
    if (!list)
        return;
    const size_t first = list->size();
    list->resize(first + static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        GetEntry(buffer.data() + static_cast<size_t>(i) * CInternationalTrader::kEntryBytes, (*list)[first + static_cast<size_t>(i)]);
}

} // namespace

// Player records ----------------------------------------------------------

CInternationalTrader::TradeList* CInternationalTrader::CPlayerTradeInfo::ListFor(int type)
{
    // Null for any other building type; callers take that as a building that does not trade.
    return type == kPort ? &m_lPorts : type == kMarketplace ? &m_lMarketplaces : nullptr;
}

const CInternationalTrader::TradeList* CInternationalTrader::CPlayerTradeInfo::ListFor(int type) const
{
    return type == kPort ? &m_lPorts : type == kMarketplace ? &m_lMarketplaces : nullptr;
}

// Linear search by building id. The pointer leads into the vector, so it must not be kept across
// adding or removing a building of the same list.
CInternationalTrader::SBuildingTradeInfo* CInternationalTrader::CPlayerTradeInfo::Entry(int type, int building)
{
    TradeList* list = ListFor(type);
    if (!list)
        return nullptr;
    for (SBuildingTradeInfo& e : *list)
        if (e.m_iBuildingId == building)
            return &e;
    return nullptr;
}

const CInternationalTrader::SBuildingTradeInfo* CInternationalTrader::CPlayerTradeInfo::Entry(int type, int building) const
{
    // The cast only reuses the search above, which writes nothing; the result is const again.
    return const_cast<CPlayerTradeInfo*>(this)->Entry(type, building);
}

// Collects from all the player's buildings of the type, in the order they were added and by rising
// good number. CheckTrade takes the first fit, so this order decides which building is chosen.
std::vector<CInternationalTrader::TGoodInfo> CInternationalTrader::CPlayerTradeInfo::ListOf(int type, int status) const
{
    std::vector<TGoodInfo> out;
    if (const TradeList* list = ListFor(type))
        for (const SBuildingTradeInfo& e : *list)
            for (int g = 0; g < kGoods; ++g)
                if (e.m_aGoods[g].m_iStatus == status)
                    out.push_back({e.m_iBuildingId, g});
    return out;
}

// Life cycle ---------------------------------------------------------------

CInternationalTrader::CInternationalTrader()
{
    InitPlayerList();
}

// Does nothing while m_bInit is set, so constructing further trader objects leaves the running
// game's records alone. After ReInit or Free the next construction builds the list again.
void CInternationalTrader::InitPlayerList()
{
    if (m_bInit)
        return;
    // One record more than there are players, since slot 0 is kept as well: 4 players need slots 0
    // to 4, so 5 records, unless kSlots caps it.
    const int n = std::clamp(CPlayerManager::m_iNumberOfPlayer + 1, 1, kSlots);
    ReInit();
    m_sPlayerList.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& r = m_sPlayerList[static_cast<size_t>(i)];
        if (m_sSpare.empty()) {
            r = std::make_unique<CPlayerTradeInfo>();
        } else {
            // A spare was emptied by ReInit, but its vectors keep their capacity, so a new game
            // need not allocate them again.
            r = std::move(m_sSpare.back());
            m_sSpare.pop_back();
        }
        r->m_iPlayer = i;
    }
    m_bInit = true;
}

// Unlike ReInit this also gives up the spare records, so pointers to records from before are dead
// afterwards.
void CInternationalTrader::Free()
{
    m_sPlayerList.clear();
    m_sSpare.clear();
    m_bInit = false;
}

// Empties the records and parks them as spares. Afterwards there are no slots, and Record has
// nothing to return until InitPlayerList has run.
void CInternationalTrader::ReInit()
{
    // Backwards, so that each slot gets its own record back.
    for (auto it = m_sPlayerList.rbegin(); it != m_sPlayerList.rend(); ++it) {
        auto& r = *it;
        if (!r)
            continue;
        r->m_lPorts.clear();
        r->m_lMarketplaces.clear();
        r->m_iPlayer = -1;
        std::fill(std::begin(r->m_abTradeWith), std::end(r->m_abTradeWith), uint8_t{0});
        m_sSpare.push_back(std::move(r));
    }
    m_sPlayerList.clear();
    m_bInit = false;
}

CInternationalTrader::CPlayerTradeInfo* CInternationalTrader::Record(int player)
{
    return ValidSlot(player) ? m_sPlayerList[static_cast<size_t>(player)].get() : nullptr;
}

// Chunk 167 ----------------------------------------------------------------

void CInternationalTrader::Save(IJ6Chunk& c)
{
    // Signature, version and slot count, then per slot the trade flags, ports and marketplaces;
    // Load reads in this order. Each slot is used without a null test, which holds because
    // InitPlayerList fills them all.
    c.SaveSignature(kSignature);
    c.SaveUnsigned32(static_cast<uint32_t>(kVersion));
    c.SaveUnsigned32(static_cast<uint32_t>(m_sPlayerList.size()));
    std::vector<uint8_t> buffer;
    for (const auto& r : m_sPlayerList) {
        c.Save(r->m_abTradeWith, kSlots);
        SaveList(c, r->m_lPorts, buffer);
        SaveList(c, r->m_lMarketplaces, buffer);
    }
}

// Adds the stored entries to whatever the lists hold, so it needs freshly initialised records;
// loading twice would double the buildings. Records beyond the stored slot count are not touched.
void CInternationalTrader::Load(IJ6Chunk& c)
{
    c.LoadSignature(kSignature);
    if (static_cast<int32_t>(c.LoadUnsigned32()) != kVersion)
        return;  // another version keeps the fresh data
    const int32_t n = static_cast<int32_t>(c.LoadUnsigned32());
    if (n < 0)
        throw CJ6InvalidMapException("trade: negative player count");
    std::vector<uint8_t> buffer;
    for (int32_t slot = 0; slot < n; ++slot) {
        // Slots beyond the records of this game are read and dropped.
        CPlayerTradeInfo* r = Record(slot);
        uint8_t with[kSlots];
        c.Load(with, kSlots);
        if (r)
            std::copy(std::begin(with), std::end(with), r->m_abTradeWith);
        LoadList(c, r ? &r->m_lPorts : nullptr, buffer);
        LoadList(c, r ? &r->m_lMarketplaces : nullptr, buffer);
    }
    // Keeps a trader constructed later from running ReInit over the loaded records.
    m_bInit = true;
}

// Hashes exactly the bytes a saved game would contain, so a field added to Save enters the hash
// too. The temporary trader creates the records first if there are none.
uint64_t CInternationalTrader::StateHash()
{
    CStateHash hash;
    CStateHashChunk stream(hash);
    CInternationalTrader().Save(stream);
    return hash.Value();
}

// Relations ----------------------------------------------------------------

void CInternationalTrader::SetPlayerTradeStatus(int player, int other, bool on)
{
    if (CPlayerTradeInfo* r = Record(player); r && other >= 0 && other < kSlots)
        r->m_abTradeWith[other] = on ? 1 : 0;
}

void CInternationalTrader::SwitchPlayerTradeStatus(int player, int other)
{
    if (CPlayerTradeInfo* r = Record(player); r && other >= 0 && other < kSlots)
        r->m_abTradeWith[other] = r->m_abTradeWith[other] ? 0 : 1;
}

int CInternationalTrader::GetPlayerTradeStatus(int player, int other)
{
    const CPlayerTradeInfo* r = Record(player);
    return r && other >= 0 && other < kSlots ? r->m_abTradeWith[other] : 0;
}

// Looks at the player's own flags alone; whether the other side agrees is tested in Trade.
bool CInternationalTrader::TradeWithSomeone(int player)
{
    const CPlayerTradeInfo* r = Record(player);
    return r && std::any_of(std::begin(r->m_abTradeWith), std::end(r->m_abTradeWith), [](uint8_t b) { return b != 0; });
}

// Buildings and goods ------------------------------------------------------

void CInternationalTrader::AddBuilding(const CBuilding* b)
{
    if (!b)
        return;
    // Trade works only for buildings of the player remembered here, and he is remembered even when
    // the building's type has no list.
    m_iPlayer = b->Player();
    CPlayerTradeInfo* r = Record(m_iPlayer);
    TradeList* list = r ? r->ListFor(b->m_uType) : nullptr;
    // A loaded building keeps its stored entry.
    if (!list || r->Entry(b->m_uType, b->m_uId))
        return;
    SBuildingTradeInfo e;
    e.m_iBuildingId = b->m_uId;
    e.m_iBuildingType = b->m_uType;
    list->push_back(e);
}

// Finds the list through the building's present owner and type, so it has to run while both are
// still those it was added under. A building without an entry is ignored.
void CInternationalTrader::RemoveBuilding(const CBuilding* b)
{
    CPlayerTradeInfo* r = b ? Record(b->Player()) : nullptr;
    TradeList* list = r ? r->ListFor(b->m_uType) : nullptr;
    if (!list)
        return;
    auto it = std::find_if(list->begin(), list->end(),
                           [b](const SBuildingTradeInfo& e) { return e.m_iBuildingId == b->m_uId; });
    if (it != list->end())
        list->erase(it);
}

// An unknown player, building or good gives 0, the same as a good whose stored status is 0.
int CInternationalTrader::GetGoodStatus(int player, const CBuilding* b, int good)
{
    const CPlayerTradeInfo* r = Record(player);
    const SBuildingTradeInfo* e = r && b ? r->Entry(b->m_uType, b->m_uId) : nullptr;
    return e && ValidGood(good) ? e->m_aGoods[good].m_iStatus : 0;
}

void CInternationalTrader::SetGoodStatus(int player, const CBuilding* b, int good, int status)
{
    CPlayerTradeInfo* r = Record(player);
    SBuildingTradeInfo* e = r && b ? r->Entry(b->m_uType, b->m_uId) : nullptr;
    // The good number is stored beside the status, although lookups go by the array index.
    if (e && ValidGood(good))
        e->m_aGoods[good] = {good, status};
}

// Covers this one building, whereas GetExportList gathers from all the player's buildings of a
// type.
std::vector<CInternationalTrader::TGoodInfo> CInternationalTrader::GetExportGoodList(const CBuilding* b)
{
    std::vector<TGoodInfo> out;
    const CPlayerTradeInfo* r = b ? Record(b->Player()) : nullptr;
    const SBuildingTradeInfo* e = r ? r->Entry(b->m_uType, b->m_uId) : nullptr;
    if (e)
        for (int g = 0; g < kGoods; ++g)
            if (e->m_aGoods[g].m_iStatus == kExport)
                out.push_back({e->m_iBuildingId, g});
    return out;
}

// Ports are placed by their working area position, marketplaces by their ensign, and two buildings
// can trade only if these points share a sector.
int CInternationalTrader::TradeSector(const CBuilding& b)
{
    return TileSector(b.m_uType == kPort ? b.m_iWorkingAreaPos : b.m_iEnsignPos);
}

// The point holds x in the low and y in the high 16 bits: 0x00280064 is x 100, y 40. Returns 0
// when there are no tile ids, the point is off the map or its tile is not in use, so callers must
// treat 0 as no sector.
int CInternationalTrader::TileSector(int point)
{
    const int x = point & 0xFFFF, y = static_cast<int>(static_cast<uint32_t>(point) >> 16);
    const unsigned short* ids = ITiling::m_pTileIds[0];
    if (!ids || !g_cWorld.IsOnMap(x, y))
        return 0;
    const unsigned tile = ids[g_cWorld.WorldIdx(x, y)];
    return CTiles::InUse(tile) ? CTiles::Tile(tile).m_uSector : 0;
}

bool CInternationalTrader::CanWalk(int building, int other)
{
    const CBuilding* a = CBuildingMgr::GetBuilding(building);
    const CBuilding* b = CBuildingMgr::GetBuilding(other);
    if (!a || !b || a->m_uType != b->m_uType)
        return false;
    const int s = TradeSector(*a);
    // Without the test for 0, two buildings that both lack a sector would count as connected.
    return s != 0 && s == TradeSector(*b);
}

// The second building only tells which player is the partner: an import at any of his buildings of
// the first one's type is a match.
bool CInternationalTrader::CheckGoodMatch(int building, int other)
{
    const CBuilding* a = CBuildingMgr::GetBuilding(building);
    const CBuilding* b = CBuildingMgr::GetBuilding(other);
    const CPlayerTradeInfo* partner = b ? Record(b->Player()) : nullptr;
    if (!a || !partner)
        return false;
    const std::vector<TGoodInfo> imports = partner->GetImportList(a->m_uType);
    for (const TGoodInfo& e : GetExportGoodList(a))
        for (const TGoodInfo& i : imports)
            if (i.m_iGood == e.m_iGood)
                return true;
    return false;
}

// The same test for a single good, which the first building must itself have set to export.
bool CInternationalTrader::CheckGoodMatch(int building, int other, int good)
{
    const CBuilding* a = CBuildingMgr::GetBuilding(building);
    const CBuilding* b = CBuildingMgr::GetBuilding(other);
    const CPlayerTradeInfo* partner = b ? Record(b->Player()) : nullptr;
    if (!a || !partner || GetGoodStatus(a->Player(), a, good) != kExport)
        return false;
    for (const TGoodInfo& i : partner->GetImportList(a->m_uType))
        if (i.m_iGood == good)
            return true;
    return false;
}

// Walks this building's exports by rising good number and, for each, takes the partner's first
// importer of it. The importer must be of the same type and in the same sector, and the stocks and
// free piles must fit. 0 means no trade with this player.
int CInternationalTrader::CheckTrade(const CPlayerTradeInfo* own, const CPlayerTradeInfo* partner, const CBuilding* b)
{
    if (!own || !partner || !b)
        return 0;
    const SBuildingTradeInfo* entry = own->Entry(b->m_uType, b->m_uId);
    if (!entry)
        return 0;
    const int type = b->m_uType;
    for (int g = 0; g < kGoods; ++g) {
        if (entry->m_aGoods[g].m_iStatus != kExport)
            continue;
        const std::vector<TGoodInfo> imports = partner->GetImportList(type);
        const auto importer = std::find_if(imports.begin(), imports.end(), [g](const TGoodInfo& i) { return i.m_iGood == g; });
        if (importer == imports.end())
            continue;
        for (const TGoodInfo& q : partner->GetExportList(type)) {
            const CBuilding* e = CBuildingMgr::GetBuilding(importer->m_iBuildingId);
            if (!e || e->m_uType != b->m_uType || TradeSector(*b) == 0 || TradeSector(*b) != TradeSector(*e))
                continue;
            const CTradingBuildingRole* own = RoleOf(b);
            const CTradingBuildingRole* other = RoleOf(e);
            if (!own || !other)
                continue;
            const int a = own->GetCurrentAmount(g);
            const int bAmount = other->GetCurrentAmount(q.m_iGood);
            // At least 16 of the own good are needed, and the other side must have no less of its
            // good: 16 against 20 goes on, 16 against 12 or 15 against 20 does not.
            if (bAmount < a || a <= 15)
                continue;
            // Counts 8 goods to a free pile. With 16 here and 20 there, this building needs 2 free
            // piles (16) and the other 3 (24), as 2 would hold only 16. Too few piles end the
            // check for this partner, while the tests above merely move on to the next export.
            if (8 * own->GetNumberOfFreePiles() < a || 8 * other->GetNumberOfFreePiles() < bAmount)
                return 0;
            return q.m_iBuildingId;
        }
    }
    return 0;
}

// Returns 0 only for a null building or a player without a record; 1 does not tell whether a trade
// was started.
int CInternationalTrader::Trade(CBuilding* b)
{
    if (!b)
        return 0;
    // Buildings of anyone but the player last remembered by AddBuilding are passed over.
    if (m_iPlayer != b->Player())
        return 1;
    const CPlayerTradeInfo* own = Record(m_iPlayer);
    if (!own)
        return 0;
    if (!own->Entry(b->m_uType, b->m_uId))
        return 1;
    const std::vector<TGoodInfo> exports = GetExportGoodList(b);
    if (exports.empty())
        return 1;
    CTradingBuildingRole* role = RoleOf(b);
    if (!role)
        return 1;
    // Export goods are requested before a partner is known, so that stock can reach the amount
    // CheckTrade asks for; with no trade flag set nothing is requested.
    if (TradeWithSomeone(m_iPlayer))
        for (const TGoodInfo& e : exports)
            role->RequestTradingGood(e.m_iGood);
    // Slot 0 is left out. The first player who fits wins, so lower numbers go first.
    for (int i = 1; i < static_cast<int>(m_sPlayerList.size()); ++i) {
        if (i == m_iPlayer)
            continue;
        const CPlayerTradeInfo* other = m_sPlayerList[static_cast<size_t>(i)].get();
        // Both sides must have agreed: if player 1 has set the flag for 2 but 2 has not set it for
        // 1, nothing happens. The indexes fit because there are never more than kSlots records.
        if (!own->m_abTradeWith[i] || !other->m_abTradeWith[m_iPlayer])
            continue;
        const int partner = CheckTrade(own, other, b);
        if (partner == 0)
            continue;
        // The partner is set before the vehicle is requested, so the role already knows it during
        // that call. The other building is then pointed back at this one, and at most one trade
        // starts per call.
        role->SetTradingBuildingID(partner);
        role->RequestVehicle(b, true);
        if (CTradingBuildingRole* p = RoleOf(CBuildingMgr::GetBuilding(partner)))
            p->SetTradingBuildingID(b->m_uId);
        return 1;
    }
    return 1;
}
