#pragma once
// The sixteen drawing directions of vehicles: the picture direction of each
// walking direction, and per picture direction how it is drawn while the
// vehicle turns (turn job 0: the move job; 1 to 6: first turn job + n - 1).
#include <cstdint>

struct SVehicleDirExInfo {
    int32_t m_iWalkDirection;
    int32_t m_iIsWalkDirection;
    int32_t m_iTurnJob;
    int32_t m_iSpriteDirection;
    int32_t m_iFrame;
};

inline constexpr uint8_t g_sVehicleDirInfos[6] = {0, 2, 6, 8, 10, 14};

inline constexpr SVehicleDirExInfo g_sVehicleDirExInfos[16] = {
    {0, 1, 0, 0, 0}, {0, 0, 5, 2, 0}, {1, 1, 0, 1, 0}, {1, 0, 6, 2, 0}, {1, 0, 6, 2, 1}, {1, 0, 6, 2, 2},
    {2, 1, 0, 2, 0}, {2, 0, 1, 2, 0}, {3, 1, 0, 3, 0}, {3, 0, 2, 2, 0}, {4, 1, 0, 4, 0}, {4, 0, 3, 2, 0},
    {4, 0, 3, 2, 1}, {4, 0, 3, 2, 2}, {5, 1, 0, 5, 0}, {5, 0, 4, 2, 0},
};
