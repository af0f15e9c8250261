// Every working role as the writer's records make it, saved in the pile and
// building chunks (163 and 162), loaded into empty managers and saved
// again: the same bytes.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "WorkerWorld.h"
#include "mapobjects/BuildingRoles/CSimpleBuildingRole.h"
#include "mapobjects/BuildingTypes.h"
#include "support/SavedBytes.h"

namespace {

// Adds the simple role's factory and class id to the building manager, so that buildings of that
// kind can be created and loaded along with the others.
class RoleChunksTest : public WorkerWorld {
protected:
    void SetUp() override
    {
        WorkerWorld::SetUp();
        CBuildingMgr::SetRoleKind(CSimpleBuildingRole::kKind, {&CSimpleBuildingRole::Create, &CSimpleBuildingRole::m_iClassID});
    }
    // The pair holds the pile bytes first and the building bytes second; the braces evaluate them
    // in that order.
    static std::pair<std::vector<uint8_t>, std::vector<uint8_t>> Save()
    {
        return {SavedBytes([](IJ6Chunk& c) { g_cPileMgr.Save(c); }), SavedBytes([](IJ6Chunk& c) { g_cBuildingMgr.Save(c); })};
    }
};

TEST_F(RoleChunksTest, EveryWorkingRoleComesBackFromItsChunksUnchanged)
{
    const int types[] = {BUILDING_TOOLSMITH,     BUILDING_WEAPONSMITH, BUILDING_GOLDMINE,    BUILDING_COALMINE,
                         BUILDING_SAWMILL,       BUILDING_CHARCOALMAKER, BUILDING_ANIMALRANCH, BUILDING_DONKEYRANCH,
                         BUILDING_VEHICLEHALL,   BUILDING_SHIPYARDA,   BUILDING_WOODCUTTERHUT, BUILDING_HUNTERHUT,
                         BUILDING_GRAINFARM,     BUILDING_FORESTERHUT, BUILDING_HEALERHUT,   BUILDING_RESIDENCESMALL,
                         BUILDING_STORAGEAREA,   BUILDING_EYECATCHER01};
    std::vector<int> ids;
    int n = 0;
    for (const int type : types) {
        // Lays the buildings out six to a row, 8 apart in x and 10 in y: number 7 stands at (18,
        // 20), and the eighteen types fill three rows.
        CBuilding* b = Finished(10 + 8 * (n % 6), 10 + 10 * (n / 6), type);
        ++n;
        ASSERT_NE(b, nullptr) << type;
        ASSERT_NE(b->Role(), nullptr) << type;
        EXPECT_EQ(b->Role()->GetBuildingRole(), m_cTable.m_aInfos[0][type].m_uRoleKind) << type;
        ids.push_back(b->m_uId);
    }
    // Lets the roles work a little, so that they are not all saved in their starting state.
    Run(40);
    const auto before = Save();
    // The storage area registers itself again when loaded.
    CEcoSector* sector = g_cESMgr.GetEcoSector(CBuildingMgr::GetBuilding(ids[0])->EcoSectorId());
    ASSERT_NE(sector, nullptr);
    // The sector outlives the managers emptied below, so its old registrations would otherwise
    // remain beside the new one.
    sector->ClearAllStorageRegistrations();
    g_cBuildingMgr.Clear();
    g_cPileMgr.Clear();
    // The old manager is destroyed before the next is made. Assigning directly would construct the
    // new one first and run the old destructor afterwards, on static state such as the last used
    // id that both share.
    m_pMapObjects.reset();
    m_pMapObjects = std::make_unique<CMapObjectMgr>();
    CJ6MemChunk piles;
    piles.InitLoadData(before.first.data(), static_cast<unsigned int>(before.first.size()));
    // Piles are loaded before buildings, the order in which Save wrote them.
    g_cPileMgr.Load(piles);
    CJ6MemChunk buildings;
    buildings.InitLoadData(before.second.data(), static_cast<unsigned int>(before.second.size()));
    g_cBuildingMgr.Load(buildings);
    EXPECT_EQ(Save(), before);
    // Equal bytes are not enough: each building must also be found again under its old id.
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_NE(CBuildingMgr::GetBuilding(ids[i]), nullptr) << types[i];
}

} // namespace
