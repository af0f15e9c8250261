#pragma once
// The records and small enumerations of the economy AI's world interface:
// build places found by the place search, resource and landscape squares
// of the concentration lists.
#include <cstdint>
#include <vector>

// The construction goods of a building.
enum IECONEEDEDRESOURCE : int {
    ECO_NEEDED_BOARDS = 0,
    ECO_NEEDED_STONES = 1,
    ECO_NEEDED_GOLD = 2,
};

// The levels of the build-place trees, by the edge of a cell in elements.
enum IECONOMANAGERGRIDRESOLUTION : int {
    ECO_GRID_16 = 16,  // one square
    ECO_GRID_32 = 32,  // 2 x 2 squares
    ECO_GRID_64 = 64,  // 4 x 4 squares, the base nodes
};

// The ground class HasLandscapeType tests: v stands for class (v - 1) * 16
// for v from 2 to 10, every other value for class 0x00.
enum AI_ECO_LANDSCAPE_TYPE : int {
    AI_ECO_LANDSCAPE_WATER = 1,
    AI_ECO_LANDSCAPE_GRASS = 2,    // class 0x10
    AI_ECO_LANDSCAPE_MOUNTAIN = 3, // class 0x20
    AI_ECO_LANDSCAPE_RIVER = 7,    // class 0x60
    AI_ECO_LANDSCAPE_LAST = 10,    // class 0x90
};

// One possible place of a building.
struct SPOSS_BUILD_PLACE {
    int32_t m_iPosition = 0;  // packed x + y * 65536
    uint8_t m_uGrade = 0;     // levelling grade 1..8
};

// What callers get back about a node of a build-place tree.
struct SBUILDINFODATA {
    static constexpr int kLandscapeKinds = 7;
    static constexpr int kResourceKinds = 8;

    int32_t x = 0;  // the node's coordinates at its level
    int32_t y = 0;
    int32_t m_iBuildingType = 0;
    int32_t m_iResolution = 0;  // 64, 32, 16; 0 in an empty record
    int32_t m_aLandscape[kLandscapeKinds] = {};  // level 16 only
    uint16_t m_aResources[kResourceKinds] = {};  // coarser levels: sums
    std::vector<SPOSS_BUILD_PLACE> m_vPlaces;   // level 16 only
};

// One square of a resource list.
struct SRESOURCECONCENTRATIONDATA {
    int32_t m_iResource = 0;
    uint16_t m_uAmount = 0;
    uint16_t m_uSX = 0;
    uint16_t m_uSY = 0;
    uint8_t m_uInside = 0;  // 1 from the walk inside the eco-sector
};

// One square of a landscape list.
struct SUNDERGROUNDCONCENTRATIONDATA {
    int32_t m_iLandscape = 0;
    uint16_t m_uAmount = 0;
    uint16_t m_uSX = 0;
    uint16_t m_uSY = 0;
    uint8_t m_uInside = 0;
};
