// The eco manager's resource and landscape questions: single reads of the
// resource map's square records, and element scans of the world's layers
// where the answer must be exact to the element.
#include <cstdint>

#include "ai/EcoManager.h"
#include "ai/resourcemap/AIResourceMap.h"
#include "logic/EcoSectorMgr.h"
#include "world/OwnerMap.h"
#include "world/WorldManager.h"

namespace {

constexpr int kKinds = CAIResourceMap::kKinds;
constexpr int kLandscapeKinds = 7;
constexpr int kLandBit = 0x01;
constexpr int kWaterBit = 0x02;
constexpr int kRiverBit = 0x04;
// Equal to kStones only by value: this one is compared with the landscape layer's high nibble,
// kStones with the resource layer's.
constexpr int kRiverClass = 0x60;
constexpr int kStones = 0x60;
constexpr int kTrees = 0x70;

// A resource code carries its kind in the high nibble, so 0x60 is kind 6. The sign is tested first
// because a small negative such as -5 would divide to 0 and pass as kind 0.
bool IsKind(int resource)
{
    return resource >= 0 && resource / 16 < kKinds;
}

// Drops the low nibble, so every variant of a ground class compares equal. It checks nothing
// itself: callers must first make sure that the layers exist and (x, y) is on the map.
int GroundClassAt(int x, int y)
{
    return g_cWorld.LandscapeType(g_cWorld.WorldIdx(x, y)) & 0xF0;
}

// Where an element's resource counts as the eco-sector's: stones and trees
// are worked from below and to the right of them.
void TestPoint(int resource, int x, int y, int& tx, int& ty)
{
    // A stone at (10, 10) is tested at (12, 12), a tree there at (11, 11), any other resource at
    // its own element.
    const int shift = resource == kStones ? 2 : resource == kTrees ? 1 : 0;
    tx = x + shift;
    ty = y + shift;
}

} // namespace

// The one bounds check for the square readers below. They all take null as "no such square" and
// answer 0 or false, so they may be called with neighbours beyond the edge.
const uint8_t* CEcoManager::ResourceRecord(int sx, int sy) const
{
    if (sx < 0 || sy < 0 || sx >= CAIResourceMap::kColumns || sy >= CAIResourceMap::kColumns)
        return nullptr;
    return CAIResourceMap::Record(sx, sy);
}

int CEcoManager::GetResourceAmountAt(int resource, int sx, int sy)
{
    const uint8_t* r = ResourceRecord(sx, sy);
    return r && IsKind(resource) ? CAIResourceMap::ResourceSum(r, resource / 16) : 0;
}

int CEcoManager::GetResourceAmountAtAndAround(int resource, int sx, int sy)
{
    const uint8_t* r = ResourceRecord(sx, sy);
    return r && IsKind(resource) ? CAIResourceMap::AreaSum(r, resource / 16) : 0;
}

int CEcoManager::GetLandscapeAmount(int landscape, int sx, int sy)
{
    const uint8_t* r = ResourceRecord(sx, sy);
    // The landscape counts lie in consecutive bytes from kDarkCount, so landscape 4 is read at
    // kDarkCount + 4. The range check keeps the index from reaching other fields of the record.
    return r && landscape >= 0 && landscape < kLandscapeKinds ? r[CAIResourceMap::kDarkCount + landscape] : 0;
}

bool CEcoManager::HasLand(int sx, int sy)
{
    const uint8_t* r = ResourceRecord(sx, sy);
    return r && (r[CAIResourceMap::kLandBits] & kLandBit);
}

bool CEcoManager::HasLandAround(int sx, int sy)
{
    const uint8_t* r = ResourceRecord(sx, sy);
    // The neighbourhood has a byte of its own in the record, with the same bit layout as
    // kLandBits, so no neighbour is visited here.
    return r && (r[CAIResourceMap::kLandBitsAround] & kLandBit);
}

bool CEcoManager::HasWater(int sx, int sy)
{
    const uint8_t* r = ResourceRecord(sx, sy);
    return r && (r[CAIResourceMap::kLandBits] & kWaterBit);
}

bool CEcoManager::HasWaterAround(int sx, int sy)
{
    const uint8_t* r = ResourceRecord(sx, sy);
    return r && (r[CAIResourceMap::kLandBitsAround] & kWaterBit);
}

bool CEcoManager::HasRiver(int sx, int sy)
{
    const uint8_t* r = ResourceRecord(sx, sy);
    return r && (r[CAIResourceMap::kLandBits] & kRiverBit);
}

bool CEcoManager::HasRiverAround(int sx, int sy)
{
    const uint8_t* r = ResourceRecord(sx, sy);
    return r && (r[CAIResourceMap::kLandBitsAround] & kRiverBit);
}

// The layer byte packs the kind in the high nibble and the amount in the low one: 0x73 yields 3
// for resource 0x70 and 0 for any other code. Amounts therefore end at 15, and a code with a low
// nibble set matches nothing.
int CEcoManager::GetResourceAmountXY(int resource, int x, int y)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y))
        return 0;
    const uint8_t byte = (*g_cWorld.m_pResources)[static_cast<size_t>(g_cWorld.WorldIdx(x, y))];
    return (byte & 0xF0) == resource ? byte & 0x0F : 0;
}

bool CEcoManager::HasLandscapeType(AI_ECO_LANDSCAPE_TYPE ground, int x, int y)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y))
        return false;
    // Ground 3 gives (3 - 1) * 16 = 0x20. Values outside 2 to 10 ask for class 0x00.
    const int wanted = ground >= 2 && ground <= 10 ? (ground - 1) * 16 : 0x00;
    return GroundClassAt(x, y) == wanted;
}

bool CEcoManager::IsResourceAround(int resource, int sx, int sy, int radius)
{
    if (!ResourceRecord(sx, sy) || !IsKind(resource))
        return false;
    // Two reads of the centre square's record often settle the question before the disc has to be
    // walked.
    if (GetResourceAmountAtAndAround(resource, sx, sy) != 0 || GetResourceAmountAt(resource, sx, sy) != 0)
        return true;
    // The radius counts squares. The disc may reach over the map's edge, since GetResourceAmountAt
    // answers 0 there.
    return AnyInDisc(sx, sy, radius, [&](int x, int y) { return GetResourceAmountAt(resource, x, y) != 0; });
}

bool CEcoManager::IsLandscapeAround(int landscape, int sx, int sy, int radius)
{
    if (!ResourceRecord(sx, sy))
        return false;
    // A landscape outside 0 to 6 counts as 0 in every square, so the whole question then ends in
    // false.
    if (GetLandscapeAmount(landscape, sx, sy) != 0)
        return true;
    return AnyInDisc(sx, sy, radius, [&](int x, int y) { return GetLandscapeAmount(landscape, x, y) != 0; });
}

// Sums the square element by element instead of reading its record, because a square can be split
// between eco-sectors and only the part belonging to this one may count.
int CEcoManager::GetSingleResourceConcentrationAt(int resource, int sx, int sy)
{
    if (sx < 0 || sy < 0 || sx >= 64 || sy >= 64 || !g_cWorld.HasLayers() || !g_cWorld.IsOnMap(sx * 16, sy * 16))
        return 0;
    int sum = 0;
    // Only the square's first element was checked against the map, so the loops also stop at the
    // map's height and width.
    for (int y = sy * 16; y < sy * 16 + 16 && y < static_cast<int>(g_cWorld.Height()); ++y)
        for (int x = sx * 16; x < sx * 16 + 16 && x < static_cast<int>(g_cWorld.Width()); ++x) {
            const int amount = GetResourceAmountXY(resource, x, y);
            int tx, ty;
            TestPoint(resource, x, y, tx, ty);
            // Ownership is asked at the test point, which can lie in the next square: a stone at
            // (15, 15) is judged at (17, 17). A point beyond the map's edge is not ours, so such
            // an element is left out.
            if (amount > 0 && IsMyEcoSector(tx, ty))
                sum += amount;
        }
    return sum;
}

// Averages the test points of our elements, each counting once whatever its amount. Trees at (10,
// 10) and (13, 10) have test points (11, 11) and (14, 11), which gives (12, 11) after integer
// division. When it returns 0, x and y are left as they were, so callers must look at the result
// first.
int CEcoManager::GetResourceCenterXY(int resource, int sx, int sy, int& x, int& y)
{
    if (sx < 0 || sy < 0 || !g_cWorld.HasLayers() || !g_cWorld.IsOnMap(sx * 16, sy * 16))
        return 0;
    int n = 0, sumX = 0, sumY = 0;
    for (int ey = sy * 16; ey < sy * 16 + 16 && ey < static_cast<int>(g_cWorld.Height()); ++ey)
        for (int ex = sx * 16; ex < sx * 16 + 16 && ex < static_cast<int>(g_cWorld.Width()); ++ex) {
            int tx, ty;
            TestPoint(resource, ex, ey, tx, ty);
            if (GetResourceAmountXY(resource, ex, ey) > 0 && IsMyEcoSector(tx, ty)) {
                sumX += tx;
                sumY += ty;
                ++n;
            }
        }
    if (n == 0)
        return 0;
    x = sumX / n;
    y = sumY / n;
    return 1;
}

// Runs backwards from the bottom right, so the river element found is the one with the greatest y,
// then the greatest x. The result is packed as x + y * 65536. For squares from 0 up, the window
// starts at element 1, so a found position cannot be mistaken for the 0 that means none.
int CEcoManager::GetFirstRiverPos(int sx, int sy)
{
    if (!g_cWorld.HasLayers())
        return 0;
    // The window shifted by one element to the right and down.
    for (int y = sy * 16 + 16; y >= sy * 16 + 1; --y)
        for (int x = sx * 16 + 16; x >= sx * 16 + 1; --x)
            if (g_cWorld.IsOnMap(x, y) && GroundClassAt(x, y) == kRiverClass)
                return x + y * 65536;
    return 0;
}

namespace {

// Serves both list types, which must keep the same field order: code, amount, sx, sy, inside flag.
// The amount callback decides what is measured, and squares where it gives 0 are not listed.
template <class Record, class Amount>
int WalkInside(int ecoSector, int code, std::vector<Record>& out, Amount amount)
{
    out.clear();
    CAI_Ecosector_Grid_Iterator walk;
    walk.Init(ecoSector);
    for (uint32_t s = walk.GetNext(); s != CAI_Ecosector_Grid_Iterator::kEnd; s = walk.GetNext()) {
        // The iterator packs sx in the low byte and sy in the next: 0x0503 is square (3, 5).
        const int sx = static_cast<int>(s & 0xFF), sy = static_cast<int>(s >> 8 & 0xFF);
        const int a = amount(sx, sy);
        if (a != 0)
            out.push_back(Record{code, static_cast<uint16_t>(a), static_cast<uint16_t>(sx), static_cast<uint16_t>(sy), 1});
    }
    return static_cast<int>(out.size());
}

// Goes over the whole map column by column and lists what lies in squares without the player's
// bit. The inside flag of its records is 0. An unknown eco-sector or a player outside 1 to 8
// leaves the list empty, as it is cleared before the check.
template <class Record, class Amount>
int ScanOutside(int ecoSector, int player, int squaresX, int squaresY, int code, std::vector<Record>& out,
                Amount amount)
{
    out.clear();
    if (!g_cESMgr.GetEcoSector(ecoSector) || player < 1 || player > 8)
        return 0;
    // Player 3 has bit 0x04. The range check above keeps the shift within the eight bits of the
    // byte.
    const uint8_t bit = static_cast<uint8_t>(1u << (player - 1));
    for (int sx = 0; sx < squaresX; ++sx)
        for (int sy = 0; sy < squaresY; ++sy) {
            // The test is by player and not by eco-sector, so squares with the player's bit are
            // left out even when they lie outside this manager's eco-sector.
            if (COwnerMap::Square(sx, sy)[0] & bit)
                continue;
            const int a = amount(sx, sy);
            if (a != 0)
                out.push_back(
                    Record{code, static_cast<uint16_t>(a), static_cast<uint16_t>(sx), static_cast<uint16_t>(sy), 0});
        }
    return static_cast<int>(out.size());
}

} // namespace

int CEcoManager::GetSingleResourceConcentrationInside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out)
{
    return WalkInside(m_iEcoSectorId, resource, out, [&](int sx, int sy) { return GetResourceAmountAt(resource, sx, sy); });
}

int CEcoManager::GetAroundResourceConcentrationInside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out)
{
    return WalkInside(m_iEcoSectorId, resource, out,
                      [&](int sx, int sy) { return GetResourceAmountAtAndAround(resource, sx, sy); });
}

int CEcoManager::GetLandscapeConcentrationInside(int landscape, std::vector<SUNDERGROUNDCONCENTRATIONDATA>& out)
{
    return WalkInside(m_iEcoSectorId, landscape, out,
                      [&](int sx, int sy) { return GetLandscapeAmount(landscape, sx, sy); });
}

int CEcoManager::GetSingleResourceConcentrationOutside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out)
{
    return ScanOutside(m_iEcoSectorId, m_iPlayer, m_uSquaresX, m_uSquaresY, resource, out,
                       [&](int sx, int sy) { return GetResourceAmountAt(resource, sx, sy); });
}

int CEcoManager::GetAroundResourceConcentrationOutside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out)
{
    return ScanOutside(m_iEcoSectorId, m_iPlayer, m_uSquaresX, m_uSquaresY, resource, out,
                       [&](int sx, int sy) { return GetResourceAmountAtAndAround(resource, sx, sy); });
}

int CEcoManager::GetLandscapeConcentrationOutside(int landscape, std::vector<SUNDERGROUNDCONCENTRATIONDATA>& out)
{
    return ScanOutside(m_iEcoSectorId, m_iPlayer, m_uSquaresX, m_uSquaresY, landscape, out,
                       [&](int sx, int sy) { return GetLandscapeAmount(landscape, sx, sy); });
}
