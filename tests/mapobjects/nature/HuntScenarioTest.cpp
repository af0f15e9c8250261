// The hunt in a headless game of a generated 128 x 128 map: a castle, a
// hunter's hut, a storage area, carriers and a hunter of player 1 (map
// chunks 7 and 8). A deer set down in the hut's eco sector is chased (the
// walk re-aimed when it moves), shot from hex distance 11 or less, its meat
// carried to the hut's output pile and from there by a carrier to the
// storage area; a deer that leaves the sector ends the hunt with list 71.
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <string>

#include "mapobjects/BuildingRoles/CStorageBuildingRole.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/Homling/roles/HunterRole.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/nature/animals/AnimalData.h"
#include "mapobjects/nature/animals/CAnimalMgr.h"
#include "mapobjects/nature/animals/CLandAnimal.h"
#include "mapwriter/MissionMapWriter.h"
#include "Pathing/Tiles.h"
#include "support/HeadlessDataFolder.h"
#include "support/TempDir.h"
#include "world/Grid.h"
#include "world/WorldManager.h"

namespace {

constexpr uint8_t kHunter = 11;
constexpr int kDeer = AnimalType::kDeerFe;

class HuntScenarioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new TempDir();
        UseGeneratedDataFolder(s_pDir->Path());
        std::string error;
        mapwriter::SMissionMap m;
        m.side = 128;
        // Player 1's land reaches 30 elements around the castle.
        m.shape = [](mapwriter::SEditorWorld& w) { w.OwnHex(32, 32, 30, 1); };
        m.buildings = {{32, 32, BUILDING_CASTLE, 1}, {40, 30, BUILDING_HUNTERHUT, 1},
                       {26, 40, BUILDING_STORAGEAREA, 1}};
        for (int i = 0; i < 4; ++i)
            m.homlings.push_back({static_cast<uint16_t>(30 + i), 37, HOMLING_CARRIER, 1});
        m.homlings.push_back({35, 38, kHunter, 1});
        s_sMap = s_pDir->Path() + "/hunt128.map";
        ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(s_sMap, &error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }
    void SetUp() override
    {
        m_pGame = std::make_unique<CHeadlessGame>(s_sMap);
        ASSERT_TRUE(m_pGame->Ok());
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (const CBuilding* b = CBuildingMgr::GetBuilding(id); b && b->m_uBuildingType == BUILDING_HUNTERHUT)
                m_iHut = id;
        ASSERT_NE(m_iHut, 0);
    }
    void TearDown() override { m_pGame.reset(); }

    CHomling* Hunter()
    {
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id)); u && u->m_uType == kHunter)
                return u;
        return nullptr;
    }
    static CHunterRole* Role(CHomling* u) { return u ? dynamic_cast<CHunterRole*>(u->Role()) : nullptr; }
    static int Sector(int x, int y) { return CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(x, y)); }
    static int Distance(const IEntity& a, const IEntity& b) { return Grid::Distance(a.X() - b.X(), a.Y() - b.Y()); }
    // The hunter home and waiting for an order: inside the hut.
    bool HunterInside()
    {
        CHomling* u = Hunter();
        const CBuilding* hut = CBuildingMgr::GetBuilding(m_iHut);
        return u && hut && hut->Role() && hut->Role()->m_uInhabitantId == u->m_uId && hut->Role()->m_bWorkerInside;
    }
    // Meat on piles: the hut's own and the others.
    void Meat(int& atHut, int& elsewhere)
    {
        atHut = elsewhere = 0;
        const CBuilding* hut = CBuildingMgr::GetBuilding(m_iHut);
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (const auto* p = dynamic_cast<const CPile*>(CMapObjectMgr::GetEntity(id)); p && p->GetGoodType() == GOOD_MEAT)
                (Grid::Distance(p->X() - hut->X(), p->Y() - hut->Y()) <= 3 ? atHut : elsewhere) += p->Amount();
    }
    // A step of the animal away from (x, y), if one is free.
    static void StepAway(CAnimal& a, int x, int y)
    {
        const int before = a.m_iPosition;
        for (int dir = 0; dir < 6 && a.m_iPosition == before; ++dir) {
            static constexpr int kDx[6] = {1, 1, 0, -1, -1, 0};
            static constexpr int kDy[6] = {0, 1, 1, 0, -1, -1};
            if (Grid::Distance(a.X() + kDx[dir] - x, a.Y() + kDy[dir] - y) > Grid::Distance(a.X() - x, a.Y() - y))
                a.WalkDir(dir);
        }
    }
    int WaitForTheHunterInside(int limit)
    {
        int t = 0;
        for (; t < limit && !HunterInside(); ++t)
            m_pGame->Tick();
        return t;
    }

    std::unique_ptr<CHeadlessGame> m_pGame;
    int m_iHut = 0;
    static inline TempDir* s_pDir = nullptr;
    static inline std::string s_sMap;
};

// A hut's pile asks for storage from two goods on: two deer are hunted.
TEST_F(HuntScenarioTest, ADeerIsChasedShotWithinElevenAndItsMeatReachesTheStorageArea)
{
    ASSERT_LT(WaitForTheHunterInside(1500), 1500) << "the hunter never checked in";
    // The player's order: the storage area keeps meat.
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (CBuilding* b = CBuildingMgr::GetBuilding(id); b && b->m_uBuildingType == BUILDING_STORAGEAREA)
            if (auto* storage = dynamic_cast<CStorageBuildingRole*>(b->Role()))
                storage->SwitchGood(GOOD_MEAT, 1);
    ASSERT_EQ(Sector(53, 30), Sector(40, 31)) << "the deer stands in the hut's sector";
    int deer = 0, hunted = 0, reAimed = 0, moves = 0, lastDestination = 0;
    uint32_t unique = 0;
    std::vector<int> shotFrom;
    int atHut = 0, elsewhere = 0, mostAtHut = 0;
    for (int t = 0; t < 6000 && elsewhere == 0; ++t) {
        CAnimal* a = CAnimalMgr::AnimalAt(deer);
        if (!a || a->m_uUniqueId != unique) {
            // The last one was taken: the next deer where the first stood.
            if (hunted == 2)
                a = nullptr;
            else if ((deer = g_cAnimalMgr.AddAnimal(53, 30, kDeer)) != 0) {
                a = CAnimalMgr::AnimalAt(deer);
                unique = a->m_uUniqueId;
                ++hunted;
                moves = 0;
                lastDestination = 0;
            }
        }
        m_pGame->Tick();
        CHomling* u = Hunter();
        CHunterRole* r = Role(u);
        ASSERT_NE(r, nullptr);
        a = CAnimalMgr::AnimalAt(deer);
        if (a && a->m_uUniqueId == unique && a->IsAlive() && r->m_iTargetEntity == deer) {
            if (r->m_uTaskKind == CEntityTask::GO) {
                if (lastDestination != 0 && r->m_iDestination != lastDestination)
                    ++reAimed;
                lastDestination = r->m_iDestination;
                // The deer keeps out of reach for a while: the hunter must follow.
                if (moves < 6 && Distance(*u, *a) <= 16 && t % 4 == 0) {
                    StepAway(*a, u->X(), u->Y());
                    ++moves;
                }
            }
            if (r->m_uTaskKind == CEntityTask::WORK_ON_ENTITY && static_cast<int>(shotFrom.size()) < hunted)
                shotFrom.push_back(Distance(*u, *a));
        }
        Meat(atHut, elsewhere);
        mostAtHut = std::max(mostAtHut, atHut);
    }
    EXPECT_EQ(hunted, 2);
    EXPECT_GT(reAimed, 0) << "the walk was never re-aimed";
    ASSERT_EQ(shotFrom.size(), 2u) << "not shot";
    for (int d : shotFrom)
        EXPECT_LE(d, CHunterRole::kShotDistance);
    EXPECT_EQ(mostAtHut, 2) << "the meat reached the hut's output pile";
    EXPECT_GE(elsewhere, 1) << "a carrier took it to the storage area";
}

TEST_F(HuntScenarioTest, ADeerLeavingTheSectorEndsTheHuntWithTheHomeList)
{
    ASSERT_LT(WaitForTheHunterInside(1500), 1500) << "the hunter never checked in";
    // At the edge of the territory, east of the castle.
    int x = 40;
    while (x < 127 && Sector(x + 1, 24) == Sector(40, 31))
        ++x;
    ASSERT_LT(x, 120);
    const int deer = g_cAnimalMgr.AddAnimal(x - 2, 24, kDeer);
    ASSERT_NE(deer, 0);
    bool chased = false, left = false, home = false;
    for (int t = 0; t < 2000 && !home; ++t) {
        m_pGame->Tick();
        CHomling* u = Hunter();
        CHunterRole* r = Role(u);
        ASSERT_NE(r, nullptr);
        CAnimal* a = CAnimalMgr::AnimalAt(deer);
        ASSERT_NE(a, nullptr) << "the deer was shot at tick " << t;
        if (r->m_iTargetEntity == deer && r->m_uTaskKind == CEntityTask::GO)
            chased = true;
        if (chased && !left) {
            StepAway(*a, u->X(), u->Y());
            left = Sector(a->X(), a->Y()) != Sector(u->X(), u->Y());
        }
        home = left && r->m_iTargetEntity == 0 && u->m_iJobListId == CHunterRole::kCheckInList;
    }
    EXPECT_TRUE(chased);
    EXPECT_TRUE(left);
    EXPECT_TRUE(home) << "the hunt did not end with list 71";
    EXPECT_TRUE(CAnimalMgr::AnimalAt(deer)->IsAlive());
}

} // namespace
