/*
 * Saves the tiling's counters, tile records, square lists, links and sector tables as one
 * little-endian map chunk and takes them back on loading. Write and Read go through the fields in
 * the same order, so a change to one needs the same change to the other. Read only points STables
 * into the chunk's body, tests the tables against each other and against the tile-id layers, and
 * then lets Commit overwrite the shared static tables. A refusal is an exception thrown before the
 * first of these writes. Load has the pending tiles built in either case.
 */
#include "Pathing/TilingTables.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "Pathing/Tiling.h"
#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "world/WaterFlags.h"
#include "world/Y16X16.h"

namespace {

constexpr int kSquares = CTiles::kSquareRows * CTiles::kSquareColumns;
constexpr int kEco = CTiling::kEcoSectors;
// A tile record as stored: type, sector, eco-sector, reference element,
// square neighbours, link list.
constexpr size_t kStoredTile = 4 + 2 + 2 + 4 + 2 + 2 + 4;
// On a little-endian host the stored record is the record itself.
constexpr bool kTileAsStored = std::endian::native == std::endian::little && sizeof(STile) == kStoredTile &&
                               offsetof(STile, m_uSector) == 4 && offsetof(STile, m_uEcoSector) == 6 &&
                               offsetof(STile, m_uPosition) == 8 && offsetof(STile, m_uSquarePrev) == 12 &&
                               offsetof(STile, m_uSquareNext) == 14 && offsetof(STile, m_uLinks) == 16;

// Collects the chunk's bytes, each value put in little-endian order whatever the host's own order
// is.
class CWriter {
public:
    void Put32(uint32_t v)
    {
        const size_t at = m_cBytes.size();
        m_cBytes.resize(at + 4);
        ByteOrder::PutLE32(&m_cBytes[at], v);
    }
    void Put16(uint16_t v)
    {
        const size_t at = m_cBytes.size();
        m_cBytes.resize(at + 2);
        ByteOrder::PutLE16(&m_cBytes[at], v);
    }
    void Put8(uint8_t v) { m_cBytes.push_back(v); }
    std::vector<uint8_t> m_cBytes;
};

// Reads the body front to back and throws at the first value it refuses. m_uPos never passes
// m_uSize, so the subtraction that gives the bytes left cannot wrap.
class CReader {
public:
    CReader(const uint8_t* body, size_t size) : m_pBody(body), m_uSize(size) {}
    uint32_t Get32() { return ByteOrder::GetLE32(Take(4)); }
    uint16_t Get16() { return ByteOrder::GetLE16(Take(2)); }
    uint8_t Get8() { return *Take(1); }
    int32_t Int(int32_t low, int32_t high, const char* what)
    {
        // The position is kept before reading, so a value out of range is reported at its own
        // start and not after it.
        const size_t at = m_uPos;
        const int32_t v = static_cast<int32_t>(Get32());
        if (v < low || v > high)
            Fail(what, at);
        return v;
    }
    [[noreturn]] void Fail(const char* what, size_t at) const
    {
        CTrace::Print("Tiling: saved tables refused at byte %zu: %s\n", at, what);
        throw CJ6InvalidMapException(what, ChunkType::kWorldTiling, static_cast<long long>(at));
    }
    [[noreturn]] void Fail(const char* what) const { Fail(what, m_uPos); }
    // The next n bytes, taken, when that many are left; else null and
    // nothing taken (the caller fails where a one-by-one read would).
    const uint8_t* TakeIfLeft(size_t n)
    {
        if (m_uSize - m_uPos < n)
            return nullptr;
        const uint8_t* p = m_pBody + m_uPos;
        m_uPos += n;
        return p;
    }
    size_t Pos() const { return m_uPos; }
    bool AtEnd() const { return m_uPos == m_uSize; }
    // Refuses where a field-by-field read of records of these field sizes
    // stops, the bytes left being too few for all n: at the first field
    // they end in (records read before it would only be thrown away).
    template <size_t N>
    [[noreturn]] void FailInRecords(const size_t (&fields)[N]) const
    {
        size_t record = 0;
        for (size_t f : fields)
            record += f;
        const size_t left = m_uSize - m_uPos;
        // Whole records are skipped, then the fields of the broken one are tried. With tile
        // records of 20 bytes and 47 left, two records take 40, the fields of 4 and 2 still fit,
        // and the next 2 does not: reported 46 bytes on.
        size_t at = m_uPos + left / record * record;
        for (size_t f : fields) {
            if (at + f > m_uSize)
                break;
            at += f;
        }
        Fail("the chunk ends early", at);
    }

private:
    const uint8_t* Take(size_t n)
    {
        // Compares with what is left instead of adding n to the position, so a large n cannot
        // overflow the test.
        if (m_uSize - m_uPos < n)
            Fail("the chunk ends early");
        const uint8_t* p = m_pBody + m_uPos;
        m_uPos += n;
        return p;
    }
    const uint8_t* m_pBody;
    size_t m_uSize;
    size_t m_uPos = 0;
};

// Reads from bytes already known to be there.
struct CUnchecked {
    // Moves on with every Get and has no end test; the caller must have taken the whole table
    // through CReader first.
    const uint8_t* p;
    uint32_t Get32()
    {
        const uint32_t v = ByteOrder::GetLE32(p);
        p += 4;
        return v;
    }
    uint16_t Get16()
    {
        const uint16_t v = ByteOrder::GetLE16(p);
        p += 2;
        return v;
    }
};

// The fields must come in the order in which Write puts them.
template <class In>
void ReadTile(In& in, STile& s)
{
    s.m_uType = in.Get32();
    s.m_uSector = in.Get16();
    s.m_uEcoSector = in.Get16();
    s.m_uPosition = in.Get32();
    s.m_uSquarePrev = in.Get16();
    s.m_uSquareNext = in.Get16();
    s.m_uLinks = in.Get32();
}

// Everything the chunk holds, checked before any of it replaces the tiling:
// the counters as read, the tables where they lie in the chunk's body (a
// copy of the megabyte and a half cost more than all the checks).
struct STables {
    // The pointers lead into the chunk's body and are good only while the chunk stays open.
    int32_t usedTiles, lastUsedTile, maxUsedTiles, freeListCounter;
    int32_t minFreeLinks, maxUsedLinks, ecoIterator, initLastEco;
    const uint8_t* tiles;       // kCount stored records
    const uint8_t* squares;     // kSquares pairs of words
    const uint8_t* links;       // maxUsedLinks words; the entries above are free
    int32_t waterElements;
    int32_t owned[9];
    int32_t sectorCount, sectorNext;
    const uint8_t* sectorKind;  // CSectors::kCount bytes
    const uint8_t* sectorSize;  // CSectors::kCount words
    const uint8_t* ecoSizes;    // kEco words
    const uint8_t* ecoAnyTile;  // kEco words of 16 bits
    const uint8_t* waterDiv2;   // kSquares bytes

    STile Tile(unsigned int id) const
    {
        STile s;
        if constexpr (kTileAsStored) {
            // Copied byte by byte because the table may start at any address in the body, where an
            // STile could not be read in place.
            std::memcpy(&s, tiles + kStoredTile * id, sizeof s);
        } else {
            CUnchecked in{tiles + kStoredTile * id};
            ReadTile(in, s);
        }
        return s;
    }
    uint32_t Type(unsigned int id) const { return ByteOrder::GetLE32(tiles + kStoredTile * id); }
    // A free record keeps the next free id at byte 8, where a tile in use has its reference
    // element.
    uint32_t FreeNext(unsigned int id) const { return ByteOrder::GetLE32(tiles + kStoredTile * id + 8); }
    uint16_t SquareNext(unsigned int id) const { return ByteOrder::GetLE16(tiles + kStoredTile * id + 14); }
    // Below maxUsedLinks only: the checks read no free entry.
    uint16_t Link(int entry) const { return ByteOrder::GetLE16(links + 2 * static_cast<size_t>(entry)); }
    SSquareFirstLast Square(int q) const
    {
        return {ByteOrder::GetLE16(squares + 4 * q), ByteOrder::GetLE16(squares + 4 * q + 2)};
    }
    bool InUse(unsigned int id) const { return TileId::IsValid(id) && Type(id) < TileType::kHead; }
};

// Works on the stored tables alone and changes nothing. It reads sector kinds and link entries
// too, so those tables must have been taken before it runs.
void CheckTiles(const STables& t, const CReader& r, int side)
{
    for (int o = 0; o < TileId::kOwnerTiles; ++o)
        if (t.Type(o) >= TileType::kHead)
            r.Fail("an owner tile is no tile");
    if (t.Type(TileId::kFreeHead) != TileType::kHead || t.Type(TileId::kFreeTail) != TileType::kTail)
        r.Fail("the free list's ends");
    int used = 0;
    for (int id = TileId::kFirst; id <= TileId::kLast; ++id) {
        const STile s = t.Tile(id);
        if (s.m_uType == TileType::kFree)
            continue;
        if (s.m_uType >= TileType::kHead)
            r.Fail("a tile record of no kind");
        if (id > t.lastUsedTile)
            r.Fail("a tile above the last used id");
        ++used;
        // The sector's range is tested first, since the same number then indexes sectorKind. A
        // kind of 0 marks a sector that is not in use.
        if (s.m_uSector >= CSectors::kCount || s.m_uEcoSector >= kEco || t.sectorKind[s.m_uSector] == 0)
            r.Fail("a tile's sector");
        const int x = Y16X16::X(static_cast<int32_t>(s.m_uPosition)), y = Y16X16::Y(static_cast<int32_t>(s.m_uPosition));
        // Packing the coordinates again must give the stored value, which also refuses positions
        // with bits that belong to neither coordinate.
        if (x < 0 || y < 0 || x >= side || y >= side || Y16X16::Pack(x, y) != static_cast<int32_t>(s.m_uPosition))
            r.Fail("a tile's reference element");
        if ((s.m_uSquarePrev != 0 && !t.InUse(s.m_uSquarePrev)) || (s.m_uSquareNext != 0 && !t.InUse(s.m_uSquareNext)))
            r.Fail("a tile's square neighbours");
        const uint32_t list = s.m_uLinks;
        if (list == 0)
            continue;
        // The order matters: Link may be asked only below maxUsedLinks. The list number is even
        // and so is maxUsedLinks, so the entry after the header, which names the owner, is below
        // the top too.
        if ((list & 1) || list < CLinks::kFirstUsable || list >= static_cast<uint32_t>(t.maxUsedLinks) ||
            (t.Link(static_cast<int>(list)) >> 8) != 0xFD || t.Link(static_cast<int>(list) + 1) != id)
            r.Fail("a tile's link list");
    }
    if (used != t.usedTiles)
        r.Fail("the count of used tiles");
    // The free list runs from head to tail through every free id once.
    int steps = 0;
    // Each free record must point back to the one before it, and the step count ends a list that
    // runs in a circle. At the end, free and used ids together must make up kUsable, so no id is
    // lost between the two.
    uint32_t prev = TileId::kFreeHead;
    for (uint32_t id = t.FreeNext(TileId::kFreeHead); id != TileId::kFreeTail; prev = id, id = t.FreeNext(id)) {
        if (!TileId::IsValid(id) || t.Type(id) != TileType::kFree || t.Tile(id).FreePrev() != prev ||
            ++steps > TileId::kUsable)
            r.Fail("the free list");
    }
    if (t.Tile(TileId::kFreeTail).FreePrev() != prev || steps + used != TileId::kUsable)
        r.Fail("the free list");
    for (int q = 0; q < kSquares; ++q) {
        const SSquareFirstLast s = t.Square(q);
        // An empty square has first and last both 0. Otherwise the walk checks each back link, and
        // the tile it ends at must be the one stored as last.
        uint32_t last = 0;
        int n = 0;
        for (uint32_t id = s.first; id != 0; last = id, id = t.SquareNext(id))
            if (!t.InUse(id) || t.Tile(id).m_uSquarePrev != last || ++n > TileId::kUsable)
                r.Fail("a square's tile list");
        if (last != s.last)
            r.Fail("a square's last tile");
    }
}

// Walks the link entries from the first usable one up to the used top, going from header to
// header, so that each entry belongs to a free pair or to a list.
void CheckLinks(const STables& t, const CReader& r)
{
    if (t.Link(0) != CLinks::kEmptyHeader || t.Link(1) != 0)
        r.Fail("the empty link list");
    for (int e = CLinks::kFirstUsable; e < t.maxUsedLinks;) {
        const uint16_t header = t.Link(e);
        // A free pair has 0xFF in the header's high byte and takes two entries.
        if ((header >> 8) == 0xFF) {
            e += 2;
            continue;
        }
        if ((header >> 8) != 0xFD)
            r.Fail("a link pair of no kind");
        // The low byte is the number of links: 0xFD03 at entry e is a list of three, with its
        // owner at e + 1 and the links at e + 2 to e + 4.
        const int count = header & 0xFF;
        const unsigned owner = t.Link(e + 1);
        // The list must end below the top before its entries are read. Its owner must name this
        // very list, which together with the test in CheckTiles pairs every list with one tile.
        if (count > CLinks::kMaxLinks || e + CLinks::ListSize(count) > t.maxUsedLinks || !t.InUse(owner) ||
            t.Tile(owner).m_uLinks != static_cast<uint32_t>(e))
            r.Fail("a link list");
        for (int i = 0; i < count; ++i)
            if (!t.InUse(t.Link(e + 2 + i)))
                r.Fail("a link to no tile");
        e += CLinks::ListSize(count);
    }
}

// Has no checks of its own, so it may be called only after all of Read's have passed.
void Commit(const STables& t, const uint8_t* layer1)
{
    CTilesEx::m_iNumberOfUsedTiles = t.usedTiles;
    CTilesEx::m_iLastUsedTileId = t.lastUsedTile;
    CTilesEx::m_iMaxUsedTiles = t.maxUsedTiles;
    CTilesEx::m_iCalcFreeListCounter = t.freeListCounter;
    CTilesEx::m_iTilesPushBackMode = 0;
    if constexpr (kTileAsStored) {
        // One copy will do here because the stored record and STile have the same size, field
        // places and byte order.
        std::memcpy(CTiles::m_cTiles, t.tiles, sizeof CTiles::m_cTiles);
    } else {
        CUnchecked in{t.tiles};
        for (STile& s : CTiles::m_cTiles)
            ReadTile(in, s);
    }
    for (int q = 0; q < kSquares; ++q)
        CTiles::m_sSquareFirstLastTiles[q] = t.Square(q);
    ByteOrder::GetLE16s(CLinks::m_cLinks, t.links, static_cast<size_t>(t.maxUsedLinks));
    // The entries above the top are not in the chunk, so they are marked free here and the end
    // header is written anew; otherwise links of the tiling being replaced would remain there.
    CLinks::MarkFree(CLinks::m_cLinks + t.maxUsedLinks, CLinks::kEnd - t.maxUsedLinks);
    CLinks::m_cLinks[CLinks::kEnd] = CLinks::kEndHeader;
    CLinks::m_cLinks[CLinks::kEnd + 1] = 0;
    CLinks::m_iMinFreeLinksId = t.minFreeLinks;
    CLinks::m_iMaxUsedLinksId = t.maxUsedLinks;
    CLinks::m_iLinksPushBackMode = 0;
    CTiling::m_iEcoSectorTileIdIterator = t.ecoIterator;
    CTiling::m_iInitLastEcoSectorId = t.initLastEco;
    CTiling::m_iNumberOfWaterElements = t.waterElements;
    std::memcpy(CTiling::m_iNumberOfOwnedElements, t.owned, sizeof t.owned);
    CTiling::m_cSectors.m_iCount = t.sectorCount;
    CTiling::m_cSectors.m_iNext = t.sectorNext;
    std::memcpy(CTiling::m_cSectors.m_uKind, t.sectorKind, sizeof CTiling::m_cSectors.m_uKind);
    ByteOrder::GetLE32s(reinterpret_cast<uint32_t*>(CTiling::m_cSectors.m_iSize), t.sectorSize, CSectors::kCount);
    ByteOrder::GetLE32s(reinterpret_cast<uint32_t*>(CTiling::m_iEcoSectorSizes), t.ecoSizes, kEco);
    ByteOrder::GetLE16s(CTiling::m_uEcoSectorAnyTileIds, t.ecoAnyTile, kEco);
    std::memcpy(ITiling::m_uSquareNumberOfWaterElementsDiv2, t.waterDiv2, sizeof ITiling::m_uSquareNumberOfWaterElementsDiv2);
    // Water elements of layer 1 hold the water flags, which the rebuild and
    // the ships keep; only the tile ids come from the save.
    unsigned short* l1 = CTiling::Layer(TILING_TYPE_CATAPULT);
    for (int i = 0; i < CTilingWorld::m_uWorldSize; ++i)
        if (!CWaterFlags::IsWater(l1[i]))
            l1[i] = ByteOrder::GetLE16(layer1 + 2 * i);
}

} // namespace

namespace TilingTables {

// Gives an empty vector when there is no tiling; Save then writes no chunk at all.
std::vector<uint8_t> Write()
{
    CWriter w;
    if (!CTiling::m_iInitialized)
        return {};
    w.Put32(kVersion);
    w.Put32(static_cast<uint32_t>(CTilingWorld::m_uWorldWidthHeight));
    // These eight counters are read back by position, so their order is part of the format.
    for (int32_t v : {CTilesEx::m_iNumberOfUsedTiles, CTilesEx::m_iLastUsedTileId, CTilesEx::m_iMaxUsedTiles,
                      CTilesEx::m_iCalcFreeListCounter, CLinks::m_iMinFreeLinksId, CLinks::m_iMaxUsedLinksId,
                      CTiling::m_iEcoSectorTileIdIterator, CTiling::m_iInitLastEcoSectorId})
        w.Put32(static_cast<uint32_t>(v));
    for (const STile& t : CTiles::m_cTiles) {
        w.Put32(t.m_uType);
        w.Put16(t.m_uSector);
        w.Put16(t.m_uEcoSector);
        w.Put32(t.m_uPosition);
        w.Put16(t.m_uSquarePrev);
        w.Put16(t.m_uSquareNext);
        w.Put32(t.m_uLinks);
    }
    for (const SSquareFirstLast& s : CTiles::m_sSquareFirstLastTiles) {
        w.Put16(s.first);
        w.Put16(s.last);
    }
    // Entries from the used top on are free.
    const int links = CLinks::m_iMaxUsedLinksId;
    // The top is stored a second time as the length of the table after it; Read refuses the chunk
    // when the two differ.
    w.Put32(static_cast<uint32_t>(links));
    for (int i = 0; i < links; ++i)
        w.Put16(CLinks::m_cLinks[i]);
    w.Put32(static_cast<uint32_t>(CTiling::m_iNumberOfWaterElements));
    for (int32_t n : CTiling::m_iNumberOfOwnedElements)
        w.Put32(static_cast<uint32_t>(n));
    w.Put32(static_cast<uint32_t>(CTiling::m_cSectors.m_iCount));
    w.Put32(static_cast<uint32_t>(CTiling::m_cSectors.m_iNext));
    for (uint8_t k : CTiling::m_cSectors.m_uKind)
        w.Put8(k);
    for (int32_t s : CTiling::m_cSectors.m_iSize)
        w.Put32(static_cast<uint32_t>(s));
    for (int32_t s : CTiling::m_iEcoSectorSizes)
        w.Put32(static_cast<uint32_t>(s));
    for (uint16_t t : CTiling::m_uEcoSectorAnyTileIds)
        w.Put16(t);
    for (uint8_t n : ITiling::m_uSquareNumberOfWaterElementsDiv2)
        w.Put8(n);
    // The bytes are a member of w, not a local variable of their own, so without the move they
    // would be copied.
    return std::move(w.m_cBytes);
}

void Save(J6::CMapFile& file)
{
    const std::vector<uint8_t> body = Write();
    if (!body.empty())
        file.SaveChunk(ChunkType::kWorldTiling, 0, static_cast<unsigned int>(body.size()), body.data());
}

// Both layers must hold side * side ids of 16 bits; their length is not passed, and LoadTables
// tests it before the call.
void Read(const uint8_t* body, size_t size, const uint8_t* layer0, const uint8_t* layer1)
{
    CReader r(body, size);
    if (!CTiling::m_iInitialized)
        r.Fail("no tiling to take the tables", 0);
    if (r.Get32() != kVersion)
        r.Fail("unknown version", 0);
    const int side = CTilingWorld::m_uWorldWidthHeight;
    // The counts and positions that follow are checked against the side, so tables of another map
    // size are refused first.
    if (r.Get32() != static_cast<uint32_t>(side))
        r.Fail("another map side", 4);
    STables t;
    t.usedTiles = r.Int(0, TileId::kUsable, "used tiles");
    t.lastUsedTile = r.Int(TileId::kFreeHead, TileId::kLast, "last used tile");
    t.maxUsedTiles = r.Int(0, TileId::kUsable, "most used tiles");
    t.freeListCounter = r.Int(0, 0x7FFFFFFF, "free-list counter");
    t.minFreeLinks = r.Int(CLinks::kFirstUsable, CLinks::kEnd, "first free link");
    t.maxUsedLinks = r.Int(CLinks::kFirstUsable, CLinks::kEnd, "link top");
    t.ecoIterator = r.Int(0, kEco - 1, "eco-sector iterator");
    t.initLastEco = r.Int(0, kEco, "last eco-sector");
    // Each table is refused where a field-by-field read would stop: at the
    // field the bytes end in, or after its first bad entry.
    if (!(t.tiles = r.TakeIfLeft(kStoredTile * TileId::kCount)))
        r.FailInRecords({4, 2, 2, 4, 2, 2, 4});
    if (!(t.squares = r.TakeIfLeft(4 * static_cast<size_t>(kSquares))))
        r.FailInRecords({2, 2});
    const int links = r.Int(CLinks::kFirstUsable, CLinks::kEnd, "link count");
    // Lists start at even entries. An even top is what lets CheckTiles read the entry after a
    // list's header without a range test of its own.
    if (links != t.maxUsedLinks || (links & 1) || (t.minFreeLinks & 1))
        r.Fail("link count");
    if (!(t.links = r.TakeIfLeft(2 * static_cast<size_t>(links))))
        r.FailInRecords({2});
    const int elements = side * side;
    t.waterElements = r.Int(0, elements, "water elements");
    for (int32_t& n : t.owned)
        n = r.Int(0, elements, "owned elements");
    t.sectorCount = r.Int(0, CSectors::kCount, "sector count");
    t.sectorNext = r.Int(0, CSectors::kCount, "next sector");
    const auto goodKind = [](uint8_t k) {
        return k == 0 || k == CSectors::kKindReserved || k == CSectors::kKindNormal || k == CSectors::kKindCatapult;
    };
    const size_t kindsAt = r.Pos();
    if ((t.sectorKind = r.TakeIfLeft(CSectors::kCount))) {
        // Reported one byte after the bad entry, because that is where the reader would stand
        // after taking it with Get8.
        for (size_t i = 0; i < static_cast<size_t>(CSectors::kCount); ++i)
            if (!goodKind(t.sectorKind[i]))
                r.Fail("a sector's kind", kindsAt + i + 1);
    } else {
        // Reached only when fewer than kCount bytes are left, so the loop ends by an exception: at
        // a bad kind, or when Get8 finds no more bytes.
        for (;;)
            if (!goodKind(r.Get8()))
                r.Fail("a sector's kind");
    }
    if (!(t.sectorSize = r.TakeIfLeft(4 * static_cast<size_t>(CSectors::kCount))))
        r.FailInRecords({4});
    if (!(t.ecoSizes = r.TakeIfLeft(4 * static_cast<size_t>(kEco))))
        r.FailInRecords({4});
    const size_t anyAt = r.Pos();
    if ((t.ecoAnyTile = r.TakeIfLeft(2 * static_cast<size_t>(kEco)))) {
        // Only the range is tested. An id that no longer fits its eco-sector is allowed, since
        // EcoSectorPackedPosition checks the cached tile before using it.
        for (size_t i = 0; i < static_cast<size_t>(kEco); ++i)
            if (ByteOrder::GetLE16(t.ecoAnyTile + 2 * i) >= TileId::kCount)
                r.Fail("an eco-sector's tile", anyAt + 2 * (i + 1));
    } else {
        for (;;)
            if (r.Get16() >= TileId::kCount)
                r.Fail("an eco-sector's tile");
    }
    if (!(t.waterDiv2 = r.TakeIfLeft(static_cast<size_t>(kSquares))))
        r.FailInRecords({1});
    if (!r.AtEnd())
        r.Fail("bytes after the tables");
    // Needs all tables to be in t already; up to the end of the layer checks below, a refusal
    // leaves the tiling as it was.
    CheckTiles(t, r, side);
    CheckLinks(t, r);
    for (int i = 0; i < elements; ++i) {
        const uint16_t id0 = ByteOrder::GetLE16(layer0 + 2 * i), id1 = ByteOrder::GetLE16(layer1 + 2 * i);
        // Ids below kOwnerTiles need no check of their own here, because CheckTiles has made sure
        // that the owner tiles have valid types.
        if (id0 >= TileId::kOwnerTiles && !t.InUse(id0))
            r.Fail("layer 0 names no tile", 0);
        // Where the present layer 1 has water, the saved id is not looked at, because Commit keeps
        // the water flags there and drops it.
        const uint16_t rebuilt = CTiling::Layer(TILING_TYPE_CATAPULT)[i];
        if (!CWaterFlags::IsWater(rebuilt) && id1 != 0 && !t.InUse(id1))
            r.Fail("layer 1 names no tile", 0);
    }
    // The first write to the tiling; everything that can refuse the tables has run by now.
    unsigned short* l0 = CTiling::Layer(TILING_TYPE_NORMAL);
    for (int i = 0; i < elements; ++i)
        l0[i] = ByteOrder::GetLE16(layer0 + 2 * i);
    Commit(t, layer1);
    // Comes last, when both layers and all the tables are in place.
    CTiling::TakeSavedTiles();
}

namespace {

void LoadTables(J6::CMapFile& file, T_J6_MAP_CHUNK_STATUS status, unsigned int side)
{
    int param = 0, size = 0;
    const void* body = file.LoadChunk(ChunkType::kWorldTiling, 0, param, &size);
    if (!body) {
        file.CloseChunk(ChunkType::kWorldTiling, 0);
        // Missing tables are an error only when the chunk is required; otherwise the return leaves
        // Load to build the tiles itself.
        if (status == J6_CHUNK_REQUIRED)
            throw CJ6InvalidMapException("the tiling's tables are missing", ChunkType::kWorldTiling);
        return;
    }
    // Closes its chunk on every way out, exceptions included. Read and Commit work straight on the
    // chunks' bytes, so the three holds must live until Read has returned.
    struct SHold {
        J6::CMapFile& f;
        unsigned short type;
        ~SHold() { f.CloseChunk(type, 0); }
    };
    SHold tables{file, ChunkType::kWorldTiling};
    // Two bytes for each element; the cast comes first so that the product is worked out in
    // size_t.
    const size_t layerBytes = static_cast<size_t>(side) * side * 2;
    int p0 = 0, s0 = 0, p1 = 0, s1 = 0;
    const void* l0 = file.LoadChunk(ChunkType::kWorldTileIds, 0, p0, &s0);
    SHold hold0{file, ChunkType::kWorldTileIds};
    const void* l1 = file.LoadChunk(ChunkType::kWorldCatapultTileIds, 0, p1, &s1);
    SHold hold1{file, ChunkType::kWorldCatapultTileIds};
    // A negative size has to be refused here, as the cast to size_t below would turn it into a
    // huge length and defeat the reader's end tests.
    if (!l0 || !l1 || static_cast<size_t>(s0) != layerBytes || static_cast<size_t>(s1) != layerBytes ||
        side != static_cast<unsigned int>(CTilingWorld::m_uWorldWidthHeight) || size < 0)
        throw CJ6InvalidMapException("the tile-id layers do not fit the tables", ChunkType::kWorldTiling);
    Read(static_cast<const uint8_t*>(body), static_cast<size_t>(size), static_cast<const uint8_t*>(l0),
         static_cast<const uint8_t*>(l1));
}

} // namespace

void Load(J6::CMapFile& file, T_J6_MAP_CHUNK_STATUS status, unsigned int side)
{
    // A tiling that waits for these tables is built when none come, or when
    // they are refused, as if the world's load had built it.
    try {
        LoadTables(file, status, side);
    } catch (...) {
        // The pending tiles are built before the exception goes on, so a caller that catches it is
        // not left with a tiling still waiting for tables.
        CTiling::BuildPendingTiles();
        throw;
    }
    CTiling::BuildPendingTiles();
}

} // namespace TilingTables
