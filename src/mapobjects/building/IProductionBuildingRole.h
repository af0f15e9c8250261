#pragma once
// The side bars of a smith: the tool orders and the weapon orders with
// their automatic shares. The production role implements it; the building
// manager finds it on a building's role.
class CAddToolSideBarInfo;
class CWeaponSideBarInfo;

class IProductionBuildingRole {
public:
    virtual void FillToolSideBar(CAddToolSideBarInfo* record, bool refresh) = 0;
    virtual void FillWeaponSideBar(CWeaponSideBarInfo* record, bool refresh) = 0;

protected:
    ~IProductionBuildingRole() = default;
};
