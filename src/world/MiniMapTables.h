#pragma once
// The minimap's tables that the world and the map objects read to colour an
// element: the minimap fills them; all zero (every group filtered out) until
// it does.
#include <cstdint>

struct SMiniMapColor {
    uint32_t m_uComponents[3];
};

struct SMiniMapTables {
    static constexpr int kGroups = 6;
    static constexpr int kTerritoryIndex = 127;  // the kind index of the owner's land

    // The minimap object group per kind index (the entity kind, 22 for
    // selectable people units, 127 for territory).
    int32_t m_iObjectGroups[256];
    // Whether each group is shown.
    int32_t m_iGroupEnabled[kGroups];
    // A colour per player 1 to 8, at index player - 1.
    SMiniMapColor m_sOwnerColor[8];
    SMiniMapColor m_sOwnerColorAlly[8];
    // A fixed colour per group.
    SMiniMapColor m_sObjectColor[kGroups];

    // Whether the group of a kind index is shown.
    bool IsShown(int kindIndex) const
    {
        if (kindIndex < 0 || kindIndex > 255)
            return false;
        const int g = m_iObjectGroups[kindIndex];
        return g >= 0 && g < kGroups && m_iGroupEnabled[g] != 0;
    }
};

extern SMiniMapTables g_sMiniMapTables;
