#include "world/SpiralOffsets.h"

#include <algorithm>

#include "world/Grid.h"
#include "world/HexPoints.h"

namespace {

// Lengths are compared exactly in integers: for an offset (dx, dy) of sector
// 0 the squared length (dx - dy/2)^2 + (0.87 dy)^2 times 40000 is
// 10000 (2dx - dy)^2 + 30276 dy^2.
constexpr int64_t ScaledSquare(int dx, int dy)
{
    const int64_t a = 2 * dx - dy;
    return 10000 * a * a + 30276 * static_cast<int64_t>(dy) * dy;
}

// The smallest whole r not below the length.
constexpr int RingOfScaled(int64_t q)
{
    int r = 0;
    while (40000 * static_cast<int64_t>(r) * r < q)
        ++r;
    return r;
}

// A group of the ring comes late when its length lies less than 0.13 below
// the ring: length > r - 0.13, that is q > (200 r - 26)^2.
constexpr bool IsLate(int64_t q, int ring, int dy)
{
    const int64_t t = 200 * static_cast<int64_t>(ring) - 26;
    return dy != 0 && q > t * t;
}

constexpr SNeighborPoint Rotate(SNeighborPoint p) { return {p.dx - p.dy, p.dx}; }

// The direction whose ray lies nearest in the regular hex geometry. On a
// sector border (multiples of (2, 1) and its rotations) the first multiple
// takes the counter-clockwise neighbour, every further one the clockwise.
constexpr int NearestDirection(int dx, int dy)
{
    // Twice the projection of the offset on each direction's unit vector.
    const int p[6] = {2 * dx - dy, dx + dy, 2 * dy - dx, dy - 2 * dx, -dx - dy, dx - 2 * dy};
    int best = 0;
    for (int k = 1; k < 6; ++k)
        if (p[k] > p[best])
            best = k;
    const int ccw = (best + 1) % 6;
    const int cw = (best + 5) % 6;
    if (p[ccw] == p[best] || p[cw] == p[best]) {
        const int lower = p[ccw] == p[best] ? best : cw;  // the clockwise one of the tied pair
        const bool firstMultiple = Grid::Distance(dx, dy) == 2;
        return firstMultiple ? (lower + 1) % 6 : lower;
    }
    return best;
}

struct SGroup {
    int64_t q;
    int16_t dx;
    int16_t dy;
    uint8_t ring;
    bool late;
};

constexpr bool GroupBefore(const SGroup& a, const SGroup& b)
{
    if (a.ring != b.ring)
        return a.ring < b.ring;
    if (a.late != b.late)
        return !a.late;
    if (a.q != b.q)
        return a.q < b.q;
    return a.dy < b.dy;
}

struct SSpiralTables {
    std::array<SSpiralOffset, CSpiralOffsets::kRecordCount> offsets{};
    std::array<SSpiralFirstLast, CSpiralOffsets::kFirstLastCount> firstLast{};
    std::array<uint8_t, CSpiralOffsets::kMaxRing + 1> maxDists{};
};

constexpr SSpiralOffset Record(int dx, int dy, int ring)
{
    return {static_cast<int8_t>(dx), static_cast<int8_t>(dy), static_cast<uint8_t>(ring),
            static_cast<uint8_t>(dx == 0 && dy == 0 ? 0 : NearestDirection(dx, dy))};
}

constexpr int kMaxGroups = 3400;
constexpr int kMaxComponent = 100;  // comfortably beyond the 85 of ring 74

constexpr SSpiralTables BuildSpiral()
{
    SSpiralTables t;
    int n = 0;
    // Rings 0 to 2 are the hex rings 0 to 2.
    t.offsets[n++] = Record(0, 0, 0);
    t.firstLast[0] = {0, 0};
    for (int d = 0; d < 6; ++d)
        t.offsets[n++] = Record(g_sNeighborPoints[d].dx, g_sNeighborPoints[d].dy, 1);
    t.firstLast[1] = {1, 6};
    {
        // The hex walk of ring 2 starts at (2, 0) and ends at (1, -1); the
        // spiral takes its last record first.
        const int first = HexRingFirst(2), count = 12;
        const SHexPoint8& last = g_sSurroundingHexPoints8[first + count - 1];
        t.offsets[n++] = Record(last.dx, last.dy, 2);
        for (int i = 0; i < count - 1; ++i)
            t.offsets[n++] = Record(g_sSurroundingHexPoints8[first + i].dx, g_sSurroundingHexPoints8[first + i].dy, 2);
    }
    t.firstLast[2] = {7, 18};

    // From ring 3 on: the offsets of sector 0 (0 <= dy < dx) by ring.
    std::array<SGroup, kMaxGroups> groups{};
    int g = 0;
    for (int dx = 1; dx <= kMaxComponent; ++dx) {
        for (int dy = 0; dy < dx; ++dy) {
            const int64_t q = ScaledSquare(dx, dy);
            const int ring = RingOfScaled(q);
            if (ring < 3 || ring > CSpiralOffsets::kMaxRing)
                continue;
            groups[g++] = {q, static_cast<int16_t>(dx), static_cast<int16_t>(dy), static_cast<uint8_t>(ring),
                           IsLate(q, ring, dy)};
        }
    }
    std::sort(groups.begin(), groups.begin() + g, GroupBefore);
    int gi = 0;
    for (int ring = 3; ring <= CSpiralOffsets::kMaxRing; ++ring) {
        t.firstLast[ring].first = static_cast<uint16_t>(n);
        for (bool late : {false, true}) {
            for (; gi < g && groups[gi].ring == ring && groups[gi].late == late; ++gi) {
                SNeighborPoint p{groups[gi].dx, groups[gi].dy};
                for (int k = 0; k < 6; ++k) {
                    t.offsets[n++] = Record(p.dx, p.dy, ring);
                    p = Rotate(p);
                }
            }
            if (!late)
                t.firstLast[ring].last = static_cast<uint16_t>(n - 1);
        }
    }
    t.firstLast[CSpiralOffsets::kFirstLastCount - 1] = {static_cast<uint16_t>(n), static_cast<uint16_t>(n - 1)};

    int maxDy = 0;
    int idx = 0;
    for (int ring = 0; ring <= CSpiralOffsets::kMaxRing; ++ring) {
        for (; idx < n && t.offsets[idx].ring <= ring; ++idx) {
            const int ady = t.offsets[idx].dy < 0 ? -t.offsets[idx].dy : t.offsets[idx].dy;
            maxDy = ady > maxDy ? ady : maxDy;
        }
        t.maxDists[ring] = static_cast<uint8_t>(maxDy);
    }
    return t;
}

constexpr SSpiralTables kSpiral = BuildSpiral();
static_assert(kSpiral.firstLast[CSpiralOffsets::kFirstLastCount - 1].first == CSpiralOffsets::kOffsetCount,
              "the spiral holds every offset up to ring 74");

} // namespace

const std::array<SSpiralOffset, CSpiralOffsets::kRecordCount> CSpiralOffsets::m_sOffsets = kSpiral.offsets;
const std::array<SSpiralFirstLast, CSpiralOffsets::kFirstLastCount> CSpiralOffsets::m_sFirstLast = kSpiral.firstLast;
const std::array<uint8_t, CSpiralOffsets::kMaxRing + 1> CSpiralOffsets::m_uMaxDists = kSpiral.maxDists;

CSpiralOffsets g_cSpiralOffsets;
