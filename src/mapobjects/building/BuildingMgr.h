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

    int32_t m_iBuildingCount = 0;
    int32_t m_aFirstBuilding[kPlayers][kTypes] = {};
    int32_t m_aBuildingCounts[kPlayers][kTypes][2] = {};
    int32_t m_aIterator[kPlayers][kTypes] = {};
    uint8_t m_bLoadingMap = 0;

private:
    static bool InTable(int player, int type) { return player >= 0 && player < kPlayers && type >= 0 && type < kTypes; }
};

extern CBuildingMgr g_cBuildingMgr;
