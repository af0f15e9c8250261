#pragma once
// What the logic asks of the building manager (the buildings install it).
class IEntity;

class IBuildingMgr {
public:
    virtual ~IBuildingMgr() = default;
    virtual void CrushBuilding(IEntity& building) = 0;
    virtual void Clear() = 0;
};

extern IBuildingMgr* g_pBuildingMgr;
