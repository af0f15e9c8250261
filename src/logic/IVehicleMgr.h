#pragma once
// What the logic asks of the vehicles (installed by the vehicle manager).
class IEntity;

class IVehicleMgr {
public:
    virtual ~IVehicleMgr() = default;
    // The vehicle's shot at a target entity and position.
    virtual void FireMissile(IEntity& vehicle, int target, int targetPosition) = 0;
    virtual void Clear() = 0;
};

extern IVehicleMgr* g_pVehicleMgr;
