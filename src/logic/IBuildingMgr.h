#pragma once
// What the logic asks of the building manager (the buildings install it).
// Buildings are named by their entity ids; an id that is no building gets
// the neutral answer, as does every call while no manager is installed.
class CInfoExchange;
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
    // Where one unit of the good would be stored in the building: its pile
    // of the good, else its next free pile; 0 for none. One call for the
    // two, as the storage search asks it of every storage building.
    virtual int GetStoragePileForGood(int building, int good)
    {
        const int pile = GetPileIdWithGood(building, good);
        return pile ? pile : GetNextFreePile(building);
    }
    // Counts of a player's buildings of a type: 0 sites, 1 finished, 2 both.
    virtual int GetNumberOfBuildings(int player, int type, int what) const { return 0; }
    // The player's list of buildings of a type; 0 at the end.
    virtual int GetFirstBuildingId(int player, int type) const { return 0; }
    virtual int GetNextBuildingId(int building) const { return 0; }
    // The priority claims of a construction site; false for other buildings.
    virtual bool GetSitePriority(int building, SSitePriority& out) const { return false; }

    // The command side: what the executor of the logic commands calls once
    // its guards passed. Each answers false, changing nothing, when the
    // building has no role of the kind the command needs.
    virtual bool SetWorkingArea(int building, int position) { return false; }
    // Switch, then the dialog refreshed.
    virtual bool SwitchBuilding(int building) { return false; }
    // A construction site's priority, then the dialog refreshed.
    virtual bool SwitchSitePriority(int building) { return false; }
    virtual bool FillDialog(int building, bool refresh) { return false; }
    // The role's kind (GetBuildingRole), 0 without a role.
    virtual int GetBuildingRoleKind(int building) const { return 0; }
    // The world index of the building's ensign element, -1 for no building.
    virtual int EnsignWorldIdx(int building) const { return -1; }
    // Trading buildings (5005 to 5008, 5050).
    virtual bool IsTradingBuilding(int building) const { return false; }
    virtual bool IsPossibleTradeTarget(int building, int target) const { return false; }
    virtual bool SetTradeTarget(int building, int target) { return false; }
    virtual bool TransportGood(int building, int good, int amount) { return false; }
    virtual bool TradeWith(int building, int player) { return false; }
    virtual bool TradeGood(int building, int good) { return false; }
    virtual bool ChangeTradeStatus(int building, int player, bool on) { return false; }
    // Storage buildings (5044).
    virtual bool SwitchGood(int building, int good, int on) { return false; }
    // Workshops (5030, 5040).
    virtual bool TakeVehicleOrder(int building, int vehicleType, int value) { return false; }
    virtual bool CancelCurrentProduction(int building) { return false; }
    // Dark temples (5047 for the dark race).
    virtual bool TakeDarkTempleOrder(int building, int homlingType, int delta) { return false; }
    // The placement check: mode 0 tests, mode 1 also founds the site.
    virtual int CheckForBuild(int x, int y, int player, int type, int mode) { return 0; }

    // What the input processor asks while the player selects and places.
    // The player's next building of the type (a cyclic cursor); 0 for none.
    virtual int GetNextBuilding(int player, int type) { return 0; }
    // The building's role is told it was selected or deselected.
    virtual void NotifySelected(int building) {}
    virtual void TryCrushBuilding(int building) {}
    // Mine types get their own placement marks.
    virtual bool IsMine(int type) const { return false; }
    // The port (52) or shipyard (58) variant that fits at (x, y), or 0.
    virtual int CheckForBuildInWater(int x, int y, int player, int type) { return 0; }
    // Draws the working area around (x, y) (its stored centre for -1).
    virtual void ShowWorkingArea(int building, int x, int y) {}
    // May move (x, y) to a nearby element with a sector; true when accepted.
    virtual bool IsGoodWorkingAreaCenter(int building, int& x, int& y) const { return false; }
    // The stored working-area centre (x | y << 16); -1 for none.
    virtual int WorkingAreaCenter(int building) const { return -1; }
    // The build menu and the building side bars: each fills its record and
    // sends the notice itself; the side bars take the building in parameter.
    virtual void FillBuildingAmount(CInfoExchange* record, bool refresh, bool local) {}
    virtual void FillSideBar(int bar, CInfoExchange* record, bool refresh, int parameter) {}
};

extern IBuildingMgr* g_pBuildingMgr;
