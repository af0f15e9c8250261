#pragma once
// The set-up most people-unit roles share, in one layer over the role
// base: a loaded unit joins the war map (so does a new one, whose Init
// calls PostLoadInit), and it walks with a walking object of the role's
// walking type.
#include "logic/IHomlingRole.h"
#include "mapobjects/Homling/roles/RoleSupport.h"

template <int WalkingType>
class TWalkingUnitRole : public IHomlingRole {
public:
    TWalkingUnitRole() = default;
    explicit TWalkingUnitRole(IJ6Chunk& chunk) : IHomlingRole(chunk) {}

    void PostLoadInit(CHomling* unit) override { RoleSupport::JoinWarMap(*unit); }
    CWalking* InitWalking(CHomling* unit) override { return RoleSupport::NewWalking(*unit, WalkingType); }
};
