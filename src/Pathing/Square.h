#pragma once
// The work record of one 16 by 16 square while it is tiled: the type word
// of every element, the runs (components) of equal type words, the areas
// they join into through hex adjacency, and the tile each area becomes.
// Every element may start a component of its own, so all tables hold 256.
#include <cstdint>

#include "Pathing/TilingTypes.h"

class CSquare {
public:
    static constexpr int kSide = 16;
    static constexpr int kMax = kSide * kSide;
    static constexpr int64_t kNoTile = -1;

    // Type maps of the square with origin (x0, y0).
    void InitAndFillTypeMapNormal(int x0, int y0);
    void InitAndFillTypeMapCatapult(int x0, int y0);
    void CalcSquareComponents();
    // Connects component k to the area of component other.
    void ConnectAreas(int k, int other);
    // Gives each non-empty area the ids first, first + 1, ...; their number.
    int CalcComponentTileIndices(int first);
    // Gives every area a tile and writes it into the layer of the tiling.
    void CalcSquareTiles(T_TILING_TYPE type);
    bool AllNonLand() const { return m_iNonLand == kMax; }

    int32_t m_iX0 = 0;
    int32_t m_iY0 = 0;
    int32_t m_iNonLand = 0;
    int32_t m_iWithoutTile = 0;
    int32_t m_iComponents = 0;
    int32_t m_iAreas = 0;
    int64_t m_iType[kSide][kSide] = {};   // type word, or kNoTile
    int16_t m_iComponent[kSide][kSide] = {};
    int16_t m_iComponentArea[kMax] = {};
    uint32_t m_uComponentType[kMax] = {};
    int16_t m_iAreaComponentCount[kMax] = {};
    uint8_t m_uAreaComponents[kMax][kMax] = {};
    int32_t m_iAreaTile[kMax] = {};
    int32_t m_iAccCount[kMax] = {};
    int32_t m_iAccX[kMax] = {};
    int32_t m_iAccY[kMax] = {};

private:
    int NewComponent(uint32_t type);
    void EndRun(int k);
};

extern CSquare s_cSquare;
