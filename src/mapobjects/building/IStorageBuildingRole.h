#pragma once
// What the economy and the trade piles ask of a storage building's role
// beside the role base: its piles not yet bound to a good and binding one
// to a good, the store mark of a good (command 5044), keeping the sector's
// registrations of its piles right when a pile goes, changes its good or
// passes to another sector, and its side bar. The storage role implements
// it; the building manager and the trade piles find it on a building's role.
class CStorageSideBarInfo;

class IStorageBuildingRole {
public:
    // The next free pile, 0 when every pile holds a good.
    virtual int GetNextFreePile() = 0;
    // 1 when the pile is the building's and now bound to the good, else 0.
    virtual int ReserveFreePile(int good, int pile) = 0;
    // The rest does nothing by default.
    // Sets or clears the store mark of a good.
    virtual void SwitchGood(int good, int on) {}
    // The pile's registration leaves the building's sector.
    virtual void UnregisterPile(int pile) {}
    // The pile switched goods without being asked to.
    virtual void ExecuteUnforseenGoodTypeChange(int pile, int oldGood, int newGood) {}
    // The pile's element passed from one sector to another.
    virtual void NotifyChangeEcoSector(int pile, int oldSector, int newSector) {}
    virtual void FillStorageSideBar(CStorageSideBarInfo* record, bool refresh) {}

protected:
    ~IStorageBuildingRole() = default;
};
