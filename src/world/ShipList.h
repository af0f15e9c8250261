#pragma once
// The ships near a place, gathered from its square and the eight around it.
#include <cstdint>

class CShipList {
public:
    static constexpr int kCapacity = 36;
    static constexpr int kGatherDistance = 18;

    // Appends every ship within distance 18 of the packed position from the
    // squares own, up, down, left, up-left, down-left, right, up-right,
    // down-right.
    void PushNeighborShips(int position);
    // (10 - d1) | ((10 - d2) << 4) for the smallest and second-smallest
    // distance of a listed ship within 9 (equal distances count twice).
    int Nearest(int position) const;
    // Nearest() of every element within kNearRange of the position at
    // [dy + kNearRange][dx + kNearRange]; the corners outside that range are
    // left as they were. Each listed ship marks only the elements within 9
    // of it, row by row, instead of every element measuring every ship.
    static constexpr int kNearRange = 9;
    static constexpr int kNearSide = 2 * kNearRange + 1;
    void NearestAround(int position, uint8_t (&closeness)[kNearSide][kNearSide]) const;

    int32_t m_iCount = 0;
    int32_t m_iShips[kCapacity] = {};

private:
    // The listed ships' coordinates, unpacked once for the many Nearest
    // calls of one list.
    int32_t m_iX[kCapacity] = {};
    int32_t m_iY[kCapacity] = {};
};
