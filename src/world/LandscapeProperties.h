#pragma once
// What each of the 256 landscape types means for walking and blocking.
#include <cstdint>
#include <initializer_list>

enum : uint8_t {
    LANDSCAPE_PROP_LAND = 0x01,       // the tiling treats the element as land
    LANDSCAPE_PROP_WATER = 0x02,
    LANDSCAPE_PROP_ROUGH = 0x04,      // move-cost class 3
    LANDSCAPE_PROP_BLOCKS = 0x10,     // blocks land walking
};

// Landscape types with a meaning of their own in the world layers.
inline constexpr int kLandscapeLastWater = 8;      // 0 to 8: water, no owner
inline constexpr int kLandscapeFirstGrass = 16;    // 16 to 31: grass that wears
inline constexpr int kLandscapeLastGrass = 31;
inline constexpr int kLandscapeGrass = 16;
inline constexpr int kLandscapeWornPath = 28;
inline constexpr int kLandscapeRoad = 29;

constexpr bool IsWaterLandscape(int type) { return type <= kLandscapeLastWater; }

// Constant-initialised, so that no start-up order can see it empty.
class CLandscapeProperties {
public:
    constexpr CLandscapeProperties() : m_uProps{}
    {
        for (int t = 0; t <= kLandscapeLastWater; ++t)
            m_uProps[t] = LANDSCAPE_PROP_WATER | LANDSCAPE_PROP_BLOCKS;
        for (int t : {16, 18, 20, 21, 23, 24, 25, 28, 29, 48, 64, 65, 96, 97, 98, 99, 144, 145})
            m_uProps[t] = LANDSCAPE_PROP_LAND;
        for (int t : {17, 32, 33, 35})
            m_uProps[t] = LANDSCAPE_PROP_LAND | LANDSCAPE_PROP_ROUGH;
        for (int t : {80, 81, 128, 129})
            m_uProps[t] = LANDSCAPE_PROP_LAND | LANDSCAPE_PROP_BLOCKS;
    }
    constexpr uint8_t operator[](int type) const { return m_uProps[type & 0xFF]; }

private:
    uint8_t m_uProps[256];
};

inline constexpr CLandscapeProperties g_cLandscapeProperties;
