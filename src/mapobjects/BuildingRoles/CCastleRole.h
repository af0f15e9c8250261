#pragma once
// The castle (role kind 15): a guard tower in every respect that shows its
// second image beside the tower's picture. It stores the military form.
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"

class CCastleRole : public CMilitaryBuildingRole {
public:
    static constexpr int kKind = 15;
    static constexpr int kCastleEffect = 148;  // the first effect slot of the kept image

    CCastleRole() = default;
    explicit CCastleRole(IJ6Chunk& chunk) : CMilitaryBuildingRole(chunk) {}
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iCastleClassID; }
    void FillGfxInfo(CBuilding* building, SGfxObjectInfo& info) override;
    int GetBuildingRole() override { return kKind; }

    static uint32_t m_iCastleClassID;
};
