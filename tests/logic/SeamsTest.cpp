// The seams of the subsystems above the logic answer with their neutral
// values while nothing is installed, and reach the installed object once
// something is.
#include <gtest/gtest.h>

#include "LogicSpies.h"
#include "logic/IDecoObjMgr.h"
#include "logic/IHomlingMgr.h"

namespace {

// The two directions shift by opposite amounts, so a call forwarded to the wrong method would
// show.
class CSwapConvert : public IDarkConvert {
public:
    int GetDarkObject(int type) override { return type + 100; }
    int GetGreenObject(int type) override { return type - 100; }
};

class CPlainEntity : public IEntity {
public:
    CPlainEntity() : IEntity(77) {}
    void Store(IJ6Chunk&) override {}
    SGfxObjectInfo* GetGfxInfos() override { return nullptr; }
};

// An entity that also has the unit interface, the counterpart to the plain one, for which the
// lookup must give null.
class CUnit : public CPlainEntity, public IHomling {
public:
    void AttachToBuilding(int) override {}
    void TakeWaitList() override {}
    void GetPatchGfx(SGfxPatchObject&) override {}
    void ChangeType(int, bool, bool) override {}
    void NewRole(IHomlingRole*) override {}
    IHomlingRole* Role() override { return nullptr; }
    bool IsUnEmployed() override { return true; }
    void CheckFlee(int) override {}
    void MarkSourcePile2AsUnused() override {}
    void MarkSourcePile3AsUnused() override {}
    void DrawingOffset(float& x, float& y) override { x = y = 0.0f; }
};

TEST(SeamsTest, NothingInstalledGivesTheNeutralAnswers)
{
    // The neutral answers hold just while no converter is installed, so one left behind by another
    // test stops this one.
    ASSERT_EQ(g_pDarkConvert, nullptr);
    EXPECT_EQ(CDarkConvert::GetDarkObject(5), 0);
    EXPECT_EQ(CDarkConvert::GetGreenObject(5), 0);
    CPlainEntity plain;
    EXPECT_EQ(HomlingOf(&plain), nullptr);
    EXPECT_EQ(HomlingOf(nullptr), nullptr);
}

TEST(SeamsTest, InstalledObjectsAnswer)
{
    CSwapConvert convert;
    g_pDarkConvert = &convert;
    EXPECT_EQ(CDarkConvert::GetDarkObject(5), 105);
    EXPECT_EQ(CDarkConvert::GetGreenObject(105), 5);
    CUnit unit;
    // The cast yields the address of the second base, which the lookup must find from an entity
    // pointer.
    EXPECT_EQ(HomlingOf(&unit), static_cast<IHomling*>(&unit));
    // The converter lives on this test's stack; without the reset the global would dangle and the
    // other test's precondition would fail.
    g_pDarkConvert = nullptr;
}

} // namespace
