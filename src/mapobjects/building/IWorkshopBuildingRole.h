#pragma once
// The commands a workshop takes: vehicle orders (5040) and cancelling the
// vehicle under construction (5030), and its vehicle side bar. The workshop
// role implements it; the building manager finds it on a building's role.
// The defaults do nothing.
class CAddVehicleBarInfo;

class IWorkshopBuildingRole {
public:
    // Value 0 clears the type's order, 100 makes it endless, others add.
    virtual void TakeOrder(int vehicleType, int value) {}
    // Deletes the vehicle under construction, if any; returns 0.
    virtual int CancelCurrentProduction() { return 0; }
    virtual void FillAddVehicleSideBar(CAddVehicleBarInfo* record, bool refresh) const {}

protected:
    ~IWorkshopBuildingRole() = default;
};
