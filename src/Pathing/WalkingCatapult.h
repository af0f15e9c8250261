#pragma once
// Catapults walk the catapult tiling of tile layer 1 and cover seven
// elements: their own and the six neighbours, which carry the vehicle
// marks 1 to 6.
#include "Pathing/CatapultRouteMemo.h"
#include "Pathing/WalkingBase.h"

class CWalkingCatapult : public CWalkingBase {
public:
    CWalkingCatapult();

    int IdleWalk(int position, int flags) override;
    bool IsNotBlocked(int index) override;
    bool IsNotOccupied(int index) override;
    int SectorId(int index) override;
    int TileId(int index) override;
    int GetWalkingType() override { return WALKING_TYPE_CATAPULT; }
    // Its own marks around the start do not count in the move costs. A
    // search asked again over unchanged elements is answered from the
    // record of the last one (unless CWalkingBase::s_bReuseSearches is off).
    int FindPathAStar64(int from, int to, CDirCache& cache) override;

private:
    bool NearBuildingGround(int x, int y, int firstEntry, int lastEntry) const;

    // The last local search, for the calls that ask it again unchanged.
    CCatapultRouteMemo m_cRouteMemo;
};
