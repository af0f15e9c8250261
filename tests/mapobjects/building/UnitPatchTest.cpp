// Units shown on a building: the building's record takes their patches in
// slots 5 to 25 from each unit's own patch code.
#include <gtest/gtest.h>

#include "logic/IHomlingMgr.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/IBuildingRole.h"

namespace {

// A unit that draws itself as a fixed frame at a fixed offset.
class CShownUnit : public IEntity, public IHomling {
public:
    // The id comes from the entity manager's free slots; the test passes that id, not the object,
    // to UnitPatch().
    explicit CShownUnit(int job) : IEntity(CMapObjectMgr::GetFreeSlot()), m_iJob(job) {}
    void Store(IJ6Chunk&) override {}
    SGfxObjectInfo* GetGfxInfos() override { return nullptr; }
    void AttachToBuilding(int) override {}
    void TakeWaitList() override {}
    // The sprite depends on the job, so a test can tell whose patch landed in a slot: job 3 gives
    // 649 + 18 = 667, job 7 gives 649 + 42 = 691. The call counter shows whether the unit was
    // asked at all.
    void GetPatchGfx(SGfxPatchObject& patch) override
    {
        ++m_iCalls;
        patch.m_iOffsetX = 12;
        patch.m_iOffsetY = -4;
        patch.m_sFrame = {649 + 6 * m_iJob, 0, 2};
    }
    void ChangeType(int, bool, bool) override {}
    void NewRole(IHomlingRole*) override {}
    IHomlingRole* Role() override { return nullptr; }
    bool IsUnEmployed() override { return false; }
    void CheckFlee(int) override {}
    void MarkSourcePile2AsUnused() override {}
    void MarkSourcePile3AsUnused() override {}
    void DrawingOffset(float& x, float& y) override { x = y = 0.0f; }
    int m_iJob;
    int m_iCalls = 0;
};

// An entity that is no IHomling and so has no patch code to offer.
class CPlain : public IEntity {
public:
    CPlain() : IEntity(CMapObjectMgr::GetFreeSlot()) {}
    void Store(IJ6Chunk&) override {}
    SGfxObjectInfo* GetGfxInfos() override { return nullptr; }
};

// Checks both ends of the slot range, the slots just outside it, an entity of the wrong sort and
// the id 0.
TEST(UnitPatch, UnitsFillSlotsFiveToTwentyFive)
{
    CShownUnit guard(3), worker(7);
    CPlain tree;
    SGfxObjectInfo info;
    IBuildingRole::UnitPatch(info, 5, guard.m_uId);
    IBuildingRole::UnitPatch(info, 25, worker.m_uId);
    EXPECT_EQ(info.m_aPatches[5].m_sFrame.m_iSprite, 649 + 18);
    EXPECT_EQ(info.m_aPatches[5].m_iOffsetX, 12);
    EXPECT_EQ(info.m_aPatches[25].m_sFrame.m_iSprite, 649 + 42);
    EXPECT_EQ(info.m_aPatches[25].m_sFrame.m_iStep, 2);
    // Slots 4 and 26 lie one step outside the range; the tree and id 0 use valid slots but name no
    // unit.
    IBuildingRole::UnitPatch(info, 4, guard.m_uId);
    IBuildingRole::UnitPatch(info, 26, guard.m_uId);
    IBuildingRole::UnitPatch(info, 6, tree.m_uId);
    IBuildingRole::UnitPatch(info, 7, 0);
    // Still the one call for slot 5, so a refused slot does not even ask the unit.
    EXPECT_EQ(guard.m_iCalls, 1) << "the building's own patches stay its own";
    // Sprite 0 is what an untouched patch holds.
    for (int slot : {4, 6, 7, 26})
        EXPECT_EQ(info.m_aPatches[slot].m_sFrame.m_iSprite, 0) << slot;
}

} // namespace
