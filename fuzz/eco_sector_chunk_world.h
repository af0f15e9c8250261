#pragma once
// The surroundings of the chunk 180 fuzz target and its seed writer: the
// economy's fuzz world with nine land tiles, one per band of seven rows,
// whose eco-sectors are 1 to 9, listed in the first square so that the
// manager finds an element of each when it saves.
#include "Pathing/Tiles.h"
#include "economy_fuzz_world.h"
#include "world/ITiling.h"

inline constexpr int kChunkFuzzBands = 9;
inline constexpr unsigned int kChunkFuzzFirstTile = 101;

inline void EcoSectorChunkFuzzWorld()
{
    EconomyFuzzWorld();
    static std::vector<unsigned short> s_vTileIds = [] {
        std::vector<unsigned short> ids(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ids[static_cast<size_t>(x + y * 64)] =
                    static_cast<unsigned short>(kChunkFuzzFirstTile + std::min(y / 7, kChunkFuzzBands - 1));
        return ids;
    }();
    for (int b = 0; b < kChunkFuzzBands; ++b) {
        STile& t = CTiles::m_cTiles[kChunkFuzzFirstTile + b];
        t.m_uType = 1;
        t.m_uEcoSector = static_cast<uint16_t>(b + 1);
        t.m_uPosition = static_cast<uint32_t>(b % 8) | static_cast<uint32_t>(7 * b) << 16;
        t.m_uSquareNext = static_cast<uint16_t>(b + 1 < kChunkFuzzBands ? kChunkFuzzFirstTile + b + 1 : 0);
    }
    CTiles::SquareList(0, 0) = {static_cast<uint16_t>(kChunkFuzzFirstTile),
                                static_cast<uint16_t>(kChunkFuzzFirstTile + kChunkFuzzBands - 1)};
    ITiling::m_pTileIds[0] = s_vTileIds.data();
}
