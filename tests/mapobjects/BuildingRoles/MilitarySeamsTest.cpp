// What the building manager, the land and the scanners reach of the towers
// through their installed entries: a map's start tower gets its soldiers, a
// manned tower owns the land around it, and the scanners see its soldiers,
// its door and whether it is manned.
#include <gtest/gtest.h>

#include "MilitaryWorld.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/ScannerServices.h"
#include "world/WorldFlags.h"
#include "world/WorldServices.h"

namespace {

class MilitarySeamsTest : public MilitaryWorld {
protected:
    static constexpr int kX = 30, kY = 30;
};

TEST_F(MilitarySeamsTest, AMapsStartTowerGetsItsSoldiers)
{
    ASSERT_NE(CBuildingMgr::s_pStartSoldier, nullptr);
    // One record: the tower of player 1 with two swordsmen, a bowman of
    // level 2 and a medic (no place of his kind).
    uint8_t r[CBuildingMgr::kMapRecordBytes] = {kX, 0, kY, 0, kTower, 1, 1, 2, 0, 0, 0, 1, 0, 0, 0, 1};
    g_cBuildingMgr.LoadBuildingRecords(r, sizeof r);
    const int id = g_cBuildingMgr.GetFirstBuildingId(1, kTower);
    CBuilding* b = CBuildingMgr::GetBuilding(id);
    ASSERT_NE(b, nullptr);
    CMilitaryBuildingRole& role = Mil(b);
    EXPECT_EQ(role.m_uPresentMelee, 2);
    EXPECT_EQ(role.m_uPresentRanged, 1);
    EXPECT_EQ(role.m_uWishedMelee, 2);
    EXPECT_EQ(role.m_uComingMelee, 0);
    EXPECT_TRUE(role.m_bWorkerInside);
    EXPECT_EQ(m_cSoldiers.m_iAdded, 3);
    ASSERT_GE(Info().m_iFirstPlaceB, 0);
    const auto* bowman = CMapObjectMgr::GetEntity(role.m_vPlaces[static_cast<size_t>(Info().m_iFirstPlaceB)]);
    ASSERT_NE(bowman, nullptr) << "the best bowman above the door";
    EXPECT_EQ(bowman->m_uType, 33);
    EXPECT_TRUE(bowman->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER);
    EXPECT_TRUE(g_cWorld.Flags(Idx(kX + 2, kY)) & WORLD_FLAG_TOWER_AREA) << "the loading tower's bits";
}

TEST_F(MilitarySeamsTest, AMannedTowerOwnsTheLandAroundIt)
{
    ASSERT_NE(WorldServices().MannedMilitaryBuilding, nullptr);
    Own(4, 4, 60, 60, 0);
    s_cTiling.Done();
    Build();
    CBuilding* b = Tower(kX, kY);
    EXPECT_EQ(g_cWorld.OwnerId(Idx(kX + 5, kY + 5)), 0);
    Inside(b, 29);
    EXPECT_EQ(g_cWorld.OwnerId(Idx(kX + 5, kY + 5)), 1);
    // Recomputed for another reason, the land stays the manned tower's.
    g_cWorld.SetOwner(kX + 3, kY);
    EXPECT_EQ(g_cWorld.OwnerId(Idx(kX + 5, kY + 5)), 1);
    int type = 0, owner = 0, x = 0, y = 0;
    EXPECT_TRUE(WorldServices().MannedMilitaryBuilding(b->m_uId, type, owner, x, y));
    EXPECT_EQ(type, kTower);
    EXPECT_EQ(owner, 1);
    EXPECT_EQ(x, kX);
    CBuilding* empty = Tower(kX + 15, kY);
    EXPECT_FALSE(WorldServices().MannedMilitaryBuilding(empty->m_uId, type, owner, x, y));
}

TEST_F(MilitarySeamsTest, TheScannersSeeTheSoldiersTheDoorAndTheManning)
{
    const SScannerServices& s = ScannerServices();
    ASSERT_NE(s.TowerSoldiers, nullptr);
    ASSERT_NE(s.TowerOccupied, nullptr);
    ASSERT_NE(s.BuildingDoorPosition, nullptr);
    CBuilding* b = Tower(kX, kY);
    EXPECT_FALSE(s.TowerOccupied(*b));
    Inside(b, 29);
    Inside(b, 34);
    EXPECT_TRUE(s.TowerOccupied(*b));
    EXPECT_EQ(s.BuildingDoorPosition(*b), b->m_iDoorPos);
    EXPECT_NE(b->m_iDoorPos, b->m_iPosition);
    uint16_t ids[8] = {};
    EXPECT_EQ(s.TowerSoldiers(*b, ids, 8), 2);
    EXPECT_EQ(s.TowerSoldiers(*b, ids, 1), 1);
    // The enemy's view of the tower: one swordsman and one bowman inside.
    SEvalTowersResult r;
    CScanner::EvaluateTowers(r, kX + 4, kY, 20, 2);
    EXPECT_EQ(r.enemyTowers, 1);
    EXPECT_EQ(r.enemySwordsmen, 1);
    EXPECT_EQ(r.enemyBowmen, 1);
}

} // namespace
