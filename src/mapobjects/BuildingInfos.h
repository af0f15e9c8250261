#pragma once
// The record of one race and building type, read from
// "GameData/buildingInfo.bin" by the building data manager and never changed
// afterwards. Footprints are rows of 32-bit masks: row r is map row
// y - m_iAnchorY + r, bit b of a row is column x - m_iAnchorX + (31 - b).
#include <cstdint>
#include <vector>

struct SBuilderPlace {
    int8_t m_iDX = 0;
    int8_t m_iDY = 0;
    int8_t m_iDirection = 0;
};

struct SPileInfo {
    int8_t m_iDX = 0;
    int8_t m_iDY = 0;
    uint8_t m_uGood = 0;
    uint8_t m_uRoleKind = 0;  // the pile role kind: 0 output, 1 input, ...
    uint8_t m_uGfxVariant = 0;
    uint8_t m_uPatchMode = 0;  // 1: drawn as a patch of the building
    int32_t m_iPatchX = 0;
    int32_t m_iPatchY = 0;
};

struct SSoldierPlace {
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    uint8_t m_uDirection = 0;
    uint8_t m_uKind = 0;  // 0 melee, else ranged
};

struct SJobAnim {
    int32_t m_iAnimation = 0;  // 0: the slot is empty
    uint8_t m_uState = 0;
    uint8_t m_uMode = 0;  // 0 loop, 1 loop with random pauses, 2 once
    uint8_t m_uParameter = 0;
    int32_t m_iSound = 0;
    uint8_t m_uChance = 0;  // percent
    uint8_t m_uSoundFrame = 0;
};

// Everything of a record but its vectors: cleared as one block.
struct SBuildingInfosFixed {
    static constexpr int kMaxBuilderPlaces = 10;
    static constexpr int kMaxPiles = 10;
    static constexpr int kMaxPlaces = 21;
    static constexpr int kJobAnims = 10;
    static constexpr int kExtraDefines = 10;

    int8_t m_iAnchorX = 0;
    int8_t m_iAnchorY = 0;
    int8_t m_iStoneCost = 0;
    int8_t m_iBoardCost = 0;
    int8_t m_iGoldCost = 0;
    uint8_t m_uRowCount = 0;
    uint8_t m_bWaterRows = 0;
    int8_t m_iBuilderPlaceCount = 0;
    SBuilderPlace m_aBuilderPlaces[kMaxBuilderPlaces] = {};
    int8_t m_iEnsignDX = 0;
    int8_t m_iEnsignDY = 0;
    int8_t m_iDoorDX = 0;
    int8_t m_iDoorDY = 0;
    int8_t m_iVehicleDX = 0;
    int8_t m_iVehicleDY = 0;
    int32_t m_iMiniFlagX = 0;
    int32_t m_iMiniFlagY = 0;
    int8_t m_aBox[4] = {};  // x0, x1, y0, y1
    uint8_t m_uRadius = 0;
    int8_t m_iPileCount = 0;
    SPileInfo m_aPiles[kMaxPiles] = {};
    uint8_t m_uPlaceCount = 0;
    uint8_t m_uPlaceCountA = 0;  // melee places
    uint8_t m_uPlaceCountB = 0;  // ranged places
    int8_t m_iFirstPlaceB = 0;   // -1: no ranged place
    SSoldierPlace m_aPlaces[kMaxPlaces] = {};
    uint8_t m_uWorkerPatch = 0;
    uint8_t m_uRoleKind = 0;  // HOUSE_KIND_*
    int8_t m_iWorkerType = 0;
    int8_t m_iToolGood = 0;
    uint8_t m_uProductionDelay = 0;  // units of 20 ticks
    uint8_t m_uReservedDefine = 0;
    int32_t m_iTowerRange = 0;
    int32_t m_iReservedValue = 0;
    int32_t m_iWorkingRadius = 0;  // spiral rings
    int32_t m_iResidentMax = 0;
    uint8_t m_uHitPoints = 0;
    uint8_t m_uReservedByte = 0;
    SJobAnim m_aJobAnims[kJobAnims] = {};
    int32_t m_aExtraDefines[kExtraDefines] = {};
};

struct SBuildingInfos : SBuildingInfosFixed {
    std::vector<uint8_t> m_vProducts;  // job list ids of the building's work
    std::vector<uint32_t> m_vBuildingRows;
    std::vector<uint32_t> m_vLevelRows;
    std::vector<uint32_t> m_vBlockRows;
    std::vector<uint32_t> m_vObjectRows;
    std::vector<uint32_t> m_vWaterRowsA;
    std::vector<uint32_t> m_vWaterRowsB;
    std::vector<uint32_t> m_vWaterRows;  // A | B, row by row
    std::vector<uint32_t> m_vWaterRowsC;

    // Zero fields and empty vectors; the vectors keep their storage.
    void Clear()
    {
        // Copied from one empty record: a fresh one built per call cost
        // the most of a clear in the checked builds.
        static const SBuildingInfosFixed s_cEmpty{};
        static_cast<SBuildingInfosFixed&>(*this) = s_cEmpty;
        for (std::vector<uint32_t>* v : {&m_vBuildingRows, &m_vLevelRows, &m_vBlockRows, &m_vObjectRows,
                                         &m_vWaterRowsA, &m_vWaterRowsB, &m_vWaterRows, &m_vWaterRowsC})
            v->clear();
        m_vProducts.clear();
    }
};
