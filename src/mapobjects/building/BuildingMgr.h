#pragma once
// Keeps every building of the game: the block pool the building entities
// come from, one list and two counts (sites, finished) per player and
// entity type, the type questions the whole game asks, and the role kind
// table through which roles are made and loaded. It makes the buildings of
// a new map (map chunk 8), saves and loads them all (chunk 162), destroys
// the building covering an element, moves buildings to a new owner and
// fills the build menu and eye-catcher records.
//
// Chunk 162: version 1, the building count, the list heads, counts (sites,
// finished) and cursors (9 x 80 each, player-major), n and the n building
// entities in id order, the two placement work grids, the digging plans.
// n also counts the killed buildings still waiting for their removal; they
// are not in the count or the lists.
#include <cstddef>
#include <cstdint>

#include "baselib/IJ6Chunk.h"
#include "baselib/MemoryAllocator.h"

class CBuilding;
class CInfoExchange;
class IBuildingRole;
class SBuildingMenu;
class CEyeCatcherBarInfo;
namespace J6 {
class CMapFile;
}

class CBuildingMgr : public IJ6ChunkObject, public MemoryAllocator {
public:
    static constexpr unsigned int kBlockSize = 256;
    static constexpr unsigned int kBlocksPerRefill = 32;
    static constexpr int kRoleKinds = 21;
    static constexpr int kPlayers = 9;
    static constexpr int kTypes = 80;
    static constexpr int kMaxBuildings = 4000;
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kDiggingPlans = 30;
    static constexpr int kGridSide = 32;
    static constexpr int kPlanBytes = 1 + kGridSide * kGridSide;
    static constexpr int kMapRecordBytes = 20;
    static constexpr int kSoldierKinds = 9;
    static constexpr int kMenuEntries = 12;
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
    void CalculateNumberOfBuildingsInEcoSector(int player, int type, int sector, int& sites, int& finished);
    // True when n is below 1 or the player has n ready military buildings
    // (types 46, 47, 48, 50, 51) with their worker inside.
    bool CheckNumberOfOccupiedMilitaryBuildings(int player, int n);

    // Destroys the building whose footprint covers (x, y): mode -1 any,
    // 0 all but Zovi Vurud, above 0 only Zovi Vurud, below -1 none; the
    // cause handed on is max(mode, 0).
    void DestroyBuilding(int x, int y, int mode);
    void ChangeOwnerIdOfBuilding(int id, int player);

    // The buildings of a new map. Records of a type of 80 or more or
    // without a role, of a player outside 1 to N, or whose footprint leaves
    // the map or the placement margin are skipped.
    void LoadBuildingData(J6::CMapFile& file, int chunk);
    // The same on the chunk's bytes (trailing bytes short of a record are
    // not read: the editor writes an empty chunk as 16 zero bytes).
    void LoadBuildingRecords(const uint8_t* data, size_t size);
    // One start soldier of index j (Homling type 29 + j) for the tower.
    void AddSoldierToStartTower(int tower, int j);

    // The build menu: counts of the local player (local: of the economic
    // sector at the view centre) and costs of each entry's type; notice
    // 602 (604 on refresh) with the record's handle.
    void FillBuildingAmount(SBuildingMenu& record, bool refresh, bool local);
    // The eye-catcher bar: the local player's counts and the costs of each
    // entry with a type; notice 611 (610 on refresh) with the handle.
    void FillEyeCatcherSideBar(CEyeCatcherBarInfo& record, bool refresh, int param);
    // The side bars of single buildings, in the form the logic keeps as
    // its side-bar refresh: each hands the record to the building's role,
    // and does nothing for another kind of record or a building whose role
    // has no such bar.
    static void FillAddVehicleSideBar(CInfoExchange* record, bool refresh, int building);
    static void FillStorageSideBar(CInfoExchange* record, bool refresh, int building);
    static void FillTradeSideBar(CInfoExchange* record, bool refresh, int building);
    static void FillGoodsOutSideBar(CInfoExchange* record, bool refresh, int building);
    static void FillWeaponSideBar(CInfoExchange* record, bool refresh, int building);
    static void FillToolSideBar(CInfoExchange* record, bool refresh, int building);
    static void FillAddSoldierSideBar(CInfoExchange* record, bool refresh, int building);

    // Chunk 162. Load raises CJ6InvalidMapException on another version,
    // counts out of range, a stored building that cannot be read, or list
    // heads and cursors that do not name a building of their list.
    void Save(IJ6Chunk& chunk) override;
    void Load(IJ6Chunk& chunk) override;
    uint64_t StateHash();

    // Empties the lists, counts, work grids and digging plans (not the pool).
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
    // The building under the id, null for none or another kind of entity.
    static CBuilding* GetBuilding(int id);
    // The role kind of the record (race, type), -1 without a record.
    static int RoleKindOf(int race, int type);
    // A kind whose class is entered in the table.
    static bool HasRoleKind(int kind) { return kind >= 0 && kind < kRoleKinds && s_aRoleKinds[kind].m_pCreate; }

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

    // What the construction site role installs for the
    // placement; an empty entry is skipped.
    struct SPlacementLinks {
        // The site takes its digging plan slot and levelling work.
        void (*m_pSetDiggingInfos)(IBuildingRole& site, int slot, int work) = nullptr;
        // The site's total digging work grows by the height difference.
        void (*m_pAddPlanHeight)(IBuildingRole& site, int difference) = nullptr;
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

    // The economic sector of the local player at the view centre, 0 none;
    // the sector manager's search unless a test puts its own here.
    static int (*s_pLocalSectorAtCenter)();
    // Places one start soldier in a tower; the military role installs it,
    // and without it a map's start soldiers are not made.
    static void (*s_pStartSoldier)(int tower, int j);

private:
    // Links the loaded buildings into their lists again (the stored form
    // keeps only the heads).
    void RelinkLoadedBuildings();
    static bool InTable(int player, int type) { return player >= 0 && player < kPlayers && type >= 0 && type < kTypes; }
};

extern CBuildingMgr g_cBuildingMgr;
