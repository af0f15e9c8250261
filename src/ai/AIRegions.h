#pragma once
// Up to 15 circular map areas that map scripts define (numbers 1 to 15),
// and per player and region the guard mark a script sets. Saved with the
// AI; nothing of the AI reads them.
#include <cstdint>

class IJ6Chunk;

struct CAIRegion {
    int32_t m_iX;
    int32_t m_iY;
    int32_t m_iRadius;
};

class CAIRegions {
public:
    static constexpr int kRegions = 16;
    static constexpr int kPlayers = 9;
    static constexpr uint32_t kGuardMark = 1;

    void ClearAllRegions();
    // Region 1 to 15; a radius of 0 or less clears it.
    void DefineRegion(int region, int x, int y, int radius);
    void ClearRegion(int region);
    void CalculateLastUsedRegionId();
    void ClearAllPlayerRegionFlags();
    // ORs bits into a player's (0 to 8) flags of a region (1 to 15).
    void SetPlayerRegionFlags(int player, int region, uint32_t bits);

    // The number 16, the 16 entries (x, y, radius), the guard marks.
    void Save(IJ6Chunk& chunk) const;
    void Load(IJ6Chunk& chunk);

    int32_t m_iLastUsedRegion = 0;
    CAIRegion m_aRegions[kRegions] = {};
    int32_t m_aPlayerRegionFlags[kPlayers][kRegions] = {};
};

extern CAIRegions g_cAIRegions;
