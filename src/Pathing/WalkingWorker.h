#pragma once
// Workers keep to their player's land: tiles of their owner, and the
// eco-sectors in place of the sectors.
#include "Pathing/WalkingNormal.h"

class CWalkingWorker : public CWalkingNormal {
public:
    explicit CWalkingWorker(int player);

    bool IsNotBlocked(int index) override;
    int SectorId(int index) override;
    int GetWalkingType() override { return WALKING_TYPE_WORKER; }
    int FindPathAStar64(int from, int to, CDirCache& cache) override;
};
