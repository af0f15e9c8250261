#pragma once
// People units and animals: land that is not blocked, elements without a
// map object, the sectors and tiles of tile layer 0.
#include "Pathing/WalkingBase.h"

class CWalkingNormal : public CWalkingBase {
public:
    explicit CWalkingNormal(int player);

    bool IsNotBlocked(int index) override;
    bool IsNotOccupied(int index) override;
    int SectorId(int index) override;
    int GetWalkingType() override { return WALKING_TYPE_NORMAL; }

protected:
    CWalkingNormal(uint32_t fixedBits, int kind) : CWalkingBase(fixedBits, kind) {}
};
