#pragma once
// Ships sail open ship water (the water flags of tile layer 1) and keep
// away from each other.
#include "Pathing/WalkingBase.h"

class CWalkingShip : public CWalkingBase {
public:
    CWalkingShip();

    int IdleWalk(int position, int flags) override;
    bool IsNotBlocked(int index) override;
    bool IsNotOccupied(int index) override;
    int SectorId(int index) override;
    int GetWalkingType() override { return WALKING_TYPE_SHIP; }
    // The ship itself is lifted from the water map during the search.
    int FindPathAStar64(int from, int to, CDirCache& cache) override;
};
