#pragma once
// The destination points of one group order: the ordered element, moved
// into the first member's sector when it lies in another one, then further
// points at double spacing around it in spiral order, handed out in turn.
#include <cstdint>

class CGroupDestinations {
public:
    static constexpr int kMaxPoints = 100;
    // Bits of the flags argument.
    static constexpr int kMoveIntoSector = 1;
    static constexpr int kCatapultSectors = 2;

    // (x, y) the ordered element, count the members, position the first
    // member's packed position (0 or less: none).
    CGroupDestinations(int x, int y, int count, int flags, int position);

    // The next point, packed; from the first again when all are used.
    int32_t Next();
    int Count() const { return m_iLast + 1; }
    int32_t Point(int i) const { return m_aPoints[i]; }

    // The sector of an element's tile for walkers, of its catapult tile for
    // catapults; 0 outside any tile.
    static int NormalSectorId(int x, int y);
    static int CatapultSectorId(int x, int y);

private:
    int32_t m_iLast = 0;
    int32_t m_iNext = 0;
    int32_t m_aPoints[kMaxPoints] = {};
};
