#pragma once
// Per 16 by 16 square of the map, at most four ship positions. Rows 0 and
// 65 are empty margins; rows 1 to 64 hold the square rows 0 to 63. The used
// slots of a square come first, without gaps. No two neighbouring squares
// both hold four ships.
#include <cstdint>

class CShipMap {
public:
    static constexpr int kRows = 66;
    static constexpr int kColumns = 64;
    static constexpr int kSlots = 4;

    static void Init();  // every list empty
    static void Done();
    // The free slot a ship at the packed position would take, or null.
    static int32_t* GetEntryForPlaceShip(int position);
    // 1 when stored, 0 when the square has no slot for it.
    static int PlaceShip(int position);
    // 1 when the position was in its square's list and is removed.
    static int RemoveShip(int position);
    static int InShipList(int position);
    // The four slots of square (sx, sy), sy from -1 to 64 (margins).
    static int32_t* Square(int sx, int sy) { return m_tShipLists[sy + 1][sx]; }

    static int32_t m_tShipLists[kRows][kColumns][kSlots];
    static int32_t m_iInitialized;
};

extern CShipMap g_cShipMap;
