#pragma once
// The barracks' side bar of soldier orders: the barracks role implements
// it; the building manager finds it on a building's role.
class CAddSoldierSideBarInfo;

class IBarrackRole {
public:
    virtual void FillAddSoldierSideBar(CAddSoldierSideBarInfo* record, bool refresh) = 0;

protected:
    ~IBarrackRole() = default;
};
