#pragma once
// What the logic asks of the building manager (the buildings install it).
// Buildings are named by their entity ids; an id that is no building gets
// the neutral answer, as does every call while no manager is installed.
class IEntity;

// What a construction site claims in its sector while it has priority.
struct SSitePriority {
    int m_iSector = 0;  // the sector of its ensign element
    bool m_bPriority = false;
    bool m_bDiggers = false;
    bool m_bBuilders = false;
    bool m_bBoards = false;
    bool m_bStones = false;
    int m_iDiggerMax = 0;     // its digger demand
    int m_iBuilderPlaces = 0;  // the builder places of its record
};

class IBuildingMgr {
public:
    virtual ~IBuildingMgr() = default;
    virtual void CrushBuilding(IEntity& building) = 0;
    virtual void Clear() = 0;

    // The building's pile of the good, and the pile that takes a delivery of it.
    virtual int GetPileIdWithGood(int building, int good) const { return 0; }
    virtual int GetPileIdWithNeedForGood(int building, int good) const { return 0; }
    // A storage building's next pile not yet bound to a good, and binding
    // one to a good; 0 and nothing for other buildings.
    virtual int GetNextFreePile(int building) { return 0; }
    virtual void ReserveFreePile(int building, int good, int pile) {}
    // Counts of a player's buildings of a type: 0 sites, 1 finished, 2 both.
    virtual int GetNumberOfBuildings(int player, int type, int what) const { return 0; }
    // The player's list of buildings of a type; 0 at the end.
    virtual int GetFirstBuildingId(int player, int type) const { return 0; }
    virtual int GetNextBuildingId(int building) const { return 0; }
    // The priority claims of a construction site; false for other buildings.
    virtual bool GetSitePriority(int building, SSitePriority& out) const { return false; }
};

extern IBuildingMgr* g_pBuildingMgr;
