#pragma once
// Keeps every building of the game: the block pool the building entities
// come from, one list and two counts (sites, finished) per player and
// entity type, the type questions the whole game asks, and the role kind
// table through which roles are made and loaded.
#include <cstddef>
#include <cstdint>

#include "baselib/MemoryAllocator.h"

class CBuilding;
class IBuildingRole;
class IJ6Chunk;

class CBuildingMgr : public MemoryAllocator {
public:
    static constexpr unsigned int kBlockSize = 256;
    static constexpr unsigned int kBlocksPerRefill = 32;
    static constexpr int kRoleKinds = 21;
    static constexpr int kPlayers = 9;
    static constexpr int kTypes = 80;
    static constexpr int kMaxBuildings = 4000;
    static constexpr int kDiggingPlans = 30;
    static constexpr int kGridSide = 32;
    static constexpr int kPlanBytes = 1 + kGridSide * kGridSide;
    enum ECount : int { SITES = 0, FINISHED = 1, BOTH = 2 };

    // What a role kind's issue enters into the table: a maker for a new site
    // or finished building, and the persistent class id of its stored form.
    struct SRoleKind {
        IBuildingRole* (*m_pCreate)(int type, int race, bool site) = nullptr;
        const uint32_t* m_pClassID = nullptr;
    };

    CBuildingMgr();

    // The new building's id, or 0 (counts unchanged) when 4000 exist, the
    // type has no role or the entity table is full.
    int AddBuilding(int x, int y, int player, int type, bool site);
    // From CBuilding::Delete: moves the cursor on, unlinks, counts down.
    void CheckOutBuilding(CBuilding& building);
    int GetFirstBuildingId(int player, int type) const;
    // A cyclic iterator over the list; null only for an empty list.
    CBuilding* GetNextBuilding(int player, int type);
    int GetNumberOfBuildings(int player, int type, int what) const;
    void ChangeNumberOfBuildings(int player, int type, int what, int delta);
    void AttachBuilding(int player, int type, int id);
    void DetachBuilding(int player, int type, int id);
    // Empties the lists and counts (not the pool).
    void Clear();
    int BuildingCount() const { return m_iBuildingCount; }

    // The race-0 record's role kind is 7 (mine) / 10 or 15 (military).
    static bool IsMine(int type);
    static bool IsMilitary(int type);
    static bool IsPortEx(int type);
    static bool IsShipyardEx(int type);
    // Lists, counts, statistics and scripts use this: 32 for every port
    // variant, 31 for every shipyard variant.
    static int CanonicalType(int type);

    // A site role (site) or the finished role of the type's role kind;
    // null with a debug report when the kind has no class.
    static IBuildingRole* CreateBuildingRole(int type, int race, bool site);
    // The stored role of a kind; raises CJ6InvalidMapException for a kind
    // of 21 or more, an empty kind or a stored class of another kind.
    static IBuildingRole* LoadBuildingRole(IJ6Chunk& chunk, int kind);
    // Replaces a kind's entry (tests put a test role here); the old entry.
    static SRoleKind SetRoleKind(int kind, SRoleKind entry);

    static SRoleKind s_aRoleKinds[kRoleKinds];

    // Placement (BuildingPlacement*.cpp). Results: -1 not possible, 0 the
    // ground fits but cannot be levelled (or, placing, no digging plan is
    // free or no site could be made), 1 to 8 the grade of the levelling work.
    // Modes: 0 check, 1 check and place a site; 2 and 3 the same on unowned
    // ground.
    int CheckForBuild(int x, int y, int player, int type, int mode);
    // Levelling work (at least 1) around (x, y) to the mean height, or 0 when
    // the slope rule cannot be kept; fills the two work grids.
    int CheckForBuildCalc(int x, int y, int player, int owner, int type, int mean);
    // The Zovi Vurud on their dark land: 1 when possible (levelled at once
    // and placed in mode 1), else 0 or less.
    int CheckForBuildDarkTribe(int x, int y, int player, int type, int mode);
    // The port (type 52) or shipyard (58) variant that fits at (x, y), or 0.
    int CheckForBuildInWater(int x, int y, int player, int type);
    // Kind 32 ports, 31 shipyards; pass 0 all variants, pass 10 + i only
    // variant i. 1 with the winner in s_iTempType, else -1.
    int CheckForBuildWater(int x, int y, int player, int kind, int pass);
    // A finished building at the first fitting place of the spiral around
    // (x, y) up to the ring radius (24 when negative, at most 74); its id or
    // 0. The flag is not used.
    int SearchSpaceForBuilding(int x, int y, int player, int type, int flag, int radius);
    // Draws the working area of the building around (x, y), or around its
    // working-area centre when x or y is negative, into the icon layer.
    void ShowWorkingArea(int id, int x, int y) const;
    // Moves (x, y) to a nearby element with a sector; true (and the moved
    // position) when it may be the building's working-area centre.
    bool IsGoodWorkingAreaCenter(int id, int& x, int& y) const;
    // The free digging plan a levelling site of the player would take, or -1.
    int FreeDiggingPlan(int player) const;

    // What the construction site and the military roles install for the
    // placement; an empty entry is skipped.
    struct SPlacementLinks {
        // The site takes its digging plan slot and levelling work.
        void (*m_pSetDiggingInfos)(IBuildingRole& site, int slot, int work) = nullptr;
        // The site's total digging work grows by the height difference.
        void (*m_pAddPlanHeight)(IBuildingRole& site, int difference) = nullptr;
        // One start soldier of the index enters the finished tower.
        void (*m_pAddSoldierToStartTower)(int tower, int soldierIndex) = nullptr;
    };
    static SPlacementLinks s_sPlacementLinks;
    // The variant the last water check chose, 0 for none.
    static int s_iTempType;

    int32_t m_iBuildingCount = 0;
    int32_t m_aFirstBuilding[kPlayers][kTypes] = {};
    int32_t m_aBuildingCounts[kPlayers][kTypes][2] = {};
    int32_t m_aIterator[kPlayers][kTypes] = {};
    uint8_t m_bLoadingMap = 0;
    // Per player 30 plans: byte 0 in use, then the target heights of the
    // 31 x 31 window column by column (1 + c * 32 + r; 0 unchanged).
    uint8_t m_aDiggingPlans[kPlayers][kDiggingPlans][kPlanBytes] = {};
    // Work grids of the placement check (byte c * 32 + r of the window).
    uint8_t m_aTargetHeights[kGridSide * kGridSide] = {};
    uint8_t m_aLevelState[kGridSide * kGridSide] = {};

private:
    static bool InTable(int player, int type) { return player >= 0 && player < kPlayers && type >= 0 && type < kTypes; }
};

extern CBuildingMgr g_cBuildingMgr;
