/*
 * Hands out and takes back tile records, in two modes. After InitTiles the pool is in push-back
 * mode, where blocks of consecutive ids are reserved by moving counters alone and neither the free
 * list nor the square lists are kept up. DeactivateTilesPushBackMode builds both from the records,
 * and from then on single tiles come from the head of the free list and go back to it. The
 * counters of used tiles and the highest used id are shared by both modes, and the type word
 * decides whether a record is free.
 */
#include "Pathing/TilesEx.h"

#include "Pathing/IOwnerMapNotices.h"
#include "baselib/DbgReport.h"
#include "baselib/Trace.h"
#include "world/Y16X16.h"

int32_t CTilesEx::m_iNumberOfUsedTiles = 0;
// kFreeHead stands for no tile in use, so the next id after it is the first one to hand out.
int32_t CTilesEx::m_iLastUsedTileId = TileId::kFreeHead;
// 0 until InitTiles runs, so reservations before that return 0.
int32_t CTilesEx::m_iTilesPushBackMode = 0;
int32_t CTilesEx::m_iMaxUsedTiles = 0;
int32_t CTilesEx::m_iCalcFreeListCounter = 0;

namespace {

constexpr const char* kReportSource = "Pathing/TilesAndLinks";

void ReportOutOfTiles()
{
    QWSupportDbgReport(DBG_ERROR, kReportSource, 358, "Tiling: Out of tiles!");
}

// The list is found from the tile's position, so the position must not change while the tile is in
// a list. Position (37, 20) gives square (2, 1), which is slot (1 + 1) * 64 + 2 = 130.
SSquareFirstLast& SquareOf(const STile& tile)
{
    return CTiles::SquareList(Y16X16::X(static_cast<int32_t>(tile.m_uPosition)) >> 4,
                              Y16X16::Y(static_cast<int32_t>(tile.m_uPosition)) >> 4);
}

} // namespace

void CTilesEx::InitTiles()
{
    // The ids below kOwnerTiles get type words made from their own number, so an element can name
    // an owner without having a tile from the pool.
    for (int o = 0; o < TileId::kOwnerTiles; ++o) {
        m_cTiles[o] = STile{};
        m_cTiles[o].m_uType = static_cast<uint32_t>(o) | TileType::OwnerBit(o);
    }
    STile& head = m_cTiles[TileId::kFreeHead];
    head = STile{};
    head.m_uType = TileType::kHead;
    head.SetFreeNext(TileId::kFirst);
    // Whole records at once: the previous free id fits the sector half
    // (the eco-sector half stays 0), the next one is the position.
    static_assert(TileId::kLast <= 0xFFFF, "a free id fits 16 bits");
    for (int id = TileId::kFirst; id <= TileId::kLast; ++id)
        m_cTiles[id] = STile{TileType::kFree, static_cast<uint16_t>(id - 1), 0, static_cast<uint32_t>(id + 1), 0, 0, 0};
    STile& tail = m_cTiles[TileId::kFreeTail];
    tail = STile{};
    tail.m_uType = TileType::kTail;
    tail.SetFreePrev(TileId::kLast);
    for (SSquareFirstLast& s : m_sSquareFirstLastTiles)
        s = SSquareFirstLast{};
    m_iNumberOfUsedTiles = 0;
    m_iMaxUsedTiles = 0;
    m_iCalcFreeListCounter = 0;
    m_iLastUsedTileId = TileId::kFreeHead;
    m_iTilesPushBackMode = 1;
}

int CTilesEx::PushTilesBackUndef(int n)
{
    if (!m_iTilesPushBackMode || n <= 0)
        return 0;
    // The reservation never runs past the last id: the tail record and
    // whatever follows the pool stay untouched.
    if (m_iLastUsedTileId + n > TileId::kLast) {
        ReportOutOfTiles();
        return 0;
    }
    const int first = m_iLastUsedTileId + 1;
    // Only the counters move. The reserved records keep their free type until the caller fills
    // them, and a rebuild of the free list would count them as free before that.
    m_iNumberOfUsedTiles += n;
    m_iLastUsedTileId += n;
    return first;
}

void CTilesEx::DeactivateTilesPushBackMode()
{
    if (!m_iTilesPushBackMode)
        return;
    // When the count equals the span of ids there is no hole, and joining the head to the record
    // after the last used one is enough. This relies on the chain beyond it being as InitTiles
    // left it. With 500 ids handed out and 498 in use the counts differ, and the list is rebuilt.
    if (m_iNumberOfUsedTiles == m_iLastUsedTileId - TileId::kFreeHead) {
        const uint32_t next = static_cast<uint32_t>(m_iLastUsedTileId + 1);
        m_cTiles[TileId::kFreeHead].SetFreeNext(next);
        m_cTiles[next].SetFreePrev(TileId::kFreeHead);
    } else {
        CalculateListOfFreeTiles();
    }
    CalculateSquareTileLists();
    m_iTilesPushBackMode = 0;
}

// Trusts nothing but the type words: free records are chained in ascending order, and the used
// count and highest used id are worked out anew, which also corrects counters that have drifted.
void CTilesEx::CalculateListOfFreeTiles()
{
    ++m_iCalcFreeListCounter;
    uint32_t prev = TileId::kFreeHead;
    int used = 0, last = TileId::kFreeHead;
    for (int id = TileId::kFirst; id <= TileId::kLast; ++id) {
        STile& t = m_cTiles[id];
        if (t.m_uType == TileType::kFree) {
            m_cTiles[prev].SetFreeNext(static_cast<uint32_t>(id));
            t.SetFreePrev(prev);
            prev = static_cast<uint32_t>(id);
        } else {
            ++used;
            last = id;
        }
    }
    m_cTiles[prev].SetFreeNext(TileId::kFreeTail);
    m_cTiles[TileId::kFreeTail].SetFreePrev(prev);
    m_cTiles[TileId::kFreeTail].SetFreeNext(0);
    m_cTiles[TileId::kFreeHead].SetFreePrev(0);
    m_iNumberOfUsedTiles = used;
    m_iLastUsedTileId = last;
}

void CTilesEx::CalculateSquareTileLists()
{
    for (SSquareFirstLast& s : m_sSquareFirstLastTiles)
        s = SSquareFirstLast{};
    for (int id = TileId::kFirst; id <= m_iLastUsedTileId; ++id)
        if (m_cTiles[id].m_uType < TileType::kHead)
            InsertTileIntoSquareList(static_cast<unsigned int>(id));
}

// Normal tiles go to the front and catapult tiles to the back, so each kind stays together.
// Inserting normal 10, normal 11 and catapult 12 gives 11, 10, 12. Type and position must be set
// before the call, and id 0 means no neighbour.
void CTilesEx::InsertTileIntoSquareList(unsigned int t)
{
    STile& tile = m_cTiles[t];
    SSquareFirstLast& s = SquareOf(tile);
    const uint16_t id = static_cast<uint16_t>(t);
    if (s.first == 0) {
        s.first = s.last = id;
        tile.m_uSquarePrev = tile.m_uSquareNext = 0;
        return;
    }
    if (s.last == 0)
        s.last = s.first;
    if (tile.m_uType & TileType::kCatapult) {
        tile.m_uSquarePrev = s.last;
        tile.m_uSquareNext = 0;
        m_cTiles[s.last].m_uSquareNext = id;
        s.last = id;
    } else {
        tile.m_uSquareNext = s.first;
        tile.m_uSquarePrev = 0;
        m_cTiles[s.first].m_uSquarePrev = id;
        s.first = id;
    }
}

// The ends of the list change only if they name this tile, so a tile that is in no list leaves
// them alone. It needs the position the tile was inserted with.
void CTilesEx::DeleteTileFromSquareList(unsigned int t)
{
    STile& tile = m_cTiles[t];
    SSquareFirstLast& s = SquareOf(tile);
    if (tile.m_uSquarePrev)
        m_cTiles[tile.m_uSquarePrev].m_uSquareNext = tile.m_uSquareNext;
    else if (s.first == t)
        s.first = tile.m_uSquareNext;
    if (tile.m_uSquareNext)
        m_cTiles[tile.m_uSquareNext].m_uSquarePrev = tile.m_uSquarePrev;
    else if (s.last == t)
        s.last = tile.m_uSquarePrev;
    tile.m_uSquarePrev = tile.m_uSquareNext = 0;
}

int CTilesEx::PushTileUndef()
{
    // The counter alone does not decide that the pool is full; the records are counted again
    // before giving up.
    if (m_iNumberOfUsedTiles > TileId::kUsable - 1) {
        CTrace::Print("CTiles::PushTileUndef(): Tile limit exceeded. Rebuilding list of free tiles!");
        CalculateListOfFreeTiles();
        if (m_iNumberOfUsedTiles > TileId::kUsable - 1) {
            ReportOutOfTiles();
            return 0;
        }
    }
    STile& head = m_cTiles[TileId::kFreeHead];
    if (!TileId::IsValid(head.FreeNext())) {
        CTrace::Print("CTiles::PushTileUndef(): Invalid free tile id. Rebuilding list of free tiles!");
        CalculateListOfFreeTiles();
        if (!TileId::IsValid(head.FreeNext())) {
            QWSupportDbgReport(DBG_ERROR, kReportSource, 380, "Tiling: No free tile found!");
            return 0;
        }
    }
    const uint32_t id = head.FreeNext();
    STile& t = m_cTiles[id];
    ++m_iNumberOfUsedTiles;
    const uint32_t next = t.FreeNext();
    head.SetFreeNext(next);
    // A next id beyond the pool is kept in the head but not written through; the validity test
    // above catches it on a later call.
    if (next < static_cast<uint32_t>(TileId::kCount))
        m_cTiles[next].SetFreePrev(TileId::kFreeHead);
    // The zeroed record no longer has the free type, so it counts as in use at once and the caller
    // must fill it.
    t = STile{};
    if (static_cast<int>(id) > m_iLastUsedTileId)
        m_iLastUsedTileId = static_cast<int>(id);
    return static_cast<int>(id);
}

int CTilesEx::PushTile(uint32_t type, uint32_t position)
{
    const int id = PushTileUndef();
    if (!id)
        return 0;
    STile& t = m_cTiles[id];
    t.m_uType = type;
    t.m_uSector = t.m_uEcoSector = 0;
    t.m_uPosition = position;
    t.m_uLinks = 0;
    // Must follow the type and position, which choose the end and the square of the list.
    InsertTileIntoSquareList(static_cast<unsigned int>(id));
    if (const int owner = TileType::Owner(type))
        OwnerMapNotices().NotifyCreateTile(static_cast<int>(position), owner);
    return id;
}

// The copy has size 0 and no links, as it holds no elements yet; sectors and position are taken
// over. Unlike PushTile, it sends no owner notice.
int CTilesEx::DuplicateTile(unsigned int source)
{
    const int id = PushTileUndef();
    if (!id)
        return 0;
    STile& t = m_cTiles[id];
    const STile& s = m_cTiles[source];
    t.m_uType = s.m_uType & ~TileType::kSizeMask;
    t.m_uSector = s.m_uSector;
    t.m_uEcoSector = s.m_uEcoSector;
    t.m_uPosition = s.m_uPosition;
    t.m_uLinks = 0;
    InsertTileIntoSquareList(static_cast<unsigned int>(id));
    return id;
}

// Does not touch the link list; CTilesAndLinks::DeleteTile removes that first.
void CTilesEx::DeleteTile(unsigned int id)
{
    if (!InUse(id))
        return;
    // Unlinking and the notice read the position and owner, so both come before the record is
    // cleared.
    DeleteTileFromSquareList(id);
    STile& t = m_cTiles[id];
    if (const int owner = TileType::Owner(t.m_uType))
        OwnerMapNotices().NotifyDeleteTile(static_cast<int>(t.m_uPosition), owner);
    STile& head = m_cTiles[TileId::kFreeHead];
    const uint32_t next = head.FreeNext();
    t = STile{};
    t.m_uType = TileType::kFree;
    t.SetFreePrev(TileId::kFreeHead);
    t.SetFreeNext(next);
    if (next < static_cast<uint32_t>(TileId::kCount))
        m_cTiles[next].SetFreePrev(id);
    // The freed id becomes the new head and is the first to be reused.
    head.SetFreeNext(id);
    if (--m_iNumberOfUsedTiles < 0)
        CalculateListOfFreeTiles();
    // The highest used id moves down over free records: deleting 43 when 42 is already free and 41
    // is in use gives 41.
    if (static_cast<int>(id) == m_iLastUsedTileId) {
        int last = static_cast<int>(id) - 1;
        while (last >= TileId::kFirst && m_cTiles[last].m_uType == TileType::kFree)
            --last;
        m_iLastUsedTileId = last < TileId::kFirst ? TileId::kFreeHead : last;
    }
}

void CTilesEx::CalculateOwnerBits()
{
    OwnerMapNotices().CalculateOwnerBits();
}
