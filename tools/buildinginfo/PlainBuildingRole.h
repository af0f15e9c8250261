#pragma once
// A building role with the common behaviour and nothing else, for tests,
// fuzz targets and benchmarks that need some role: the class id and what
// a caller watches are the derived class's.
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"

class CPlainBuildingRole : public IBuildingRole {
public:
    CPlainBuildingRole() = default;
    explicit CPlainBuildingRole(IJ6Chunk& c) : IBuildingRole(c) {}
    void LogicUpdate(CBuilding*) override {}
    void FillGfxInfo(CBuilding*, SGfxObjectInfo&) override {}
    void Init(CBuilding* b) override { InitCommon(b); }
    void PostLoadInit(CBuilding* b) override { m_pInfo = b->Info(); }
    bool TryCrushBuilding() override { return true; }
    void CrushBuilding() override {}
    int GetBuildingNeed(int) const override { return 0; }
    int GetPileIdWithGood(int) const override { return 0; }
    void GoodArrive(int) override {}
    void FillDialog(CBuilding*, bool) override {}
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return 1; }
};
