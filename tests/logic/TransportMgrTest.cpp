// The transport searches through the vehicles' service entries: the nearest
// free donkey on the same land, and the cargo loader of a catapult.
#include <gtest/gtest.h>

#include "SectorWorld.h"
#include "logic/EconomyInstall.h"
#include "logic/TransportMgr.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"

namespace {

class TransportMgrTest : public SectorWorld {
protected:
    // The four global tables are copied before InstallEconomy runs, so that TearDown can put them
    // back and no later test sees the economy's entries.
    void SetUp() override
    {
        SectorWorld::SetUp();
        m_cSavedHooks = GameRunHooks();
        m_cSavedTable = SaveGameParticipants();
        m_cSavedMapObjects = MapObjectServices();
        m_cSavedVehicles = VehicleServices();
        InstallEconomy();
        // Two islands of player 1 in water: x 2..20 and x 30..50.
        Water(0, 0, kSide - 1, kSide - 1);
        // With dx from 0 to 18 the land covers columns 2 to 20 and 30 to 48, the same rectangles
        // that the two Own calls give to player 1.
        for (int y = 2; y <= 20; ++y)
            for (int x : {2, 30})
                for (int dx = 0; dx <= 18; ++dx)
                    (*g_cWorld.m_pLandscape)[static_cast<size_t>(Idx(x + dx, y))].m_uLandscapeType = 16;
        Own(2, 2, 20, 20, 1);
        Own(30, 2, 48, 20, 1);
        Build();
    }
    void TearDown() override
    {
        GameRunHooks() = m_cSavedHooks;
        SaveGameParticipants() = m_cSavedTable;
        MapObjectServices() = m_cSavedMapObjects;
        VehicleServices() = m_cSavedVehicles;
        SectorWorld::TearDown();
    }
    // Donkeys of player 1 in its list of selectable units, head first.
    std::vector<CScriptedHomling*> Donkeys(std::initializer_list<std::pair<int, int>> at)
    {
        std::vector<CScriptedHomling*> out;
        for (auto [x, y] : at) {
            auto* d = new CScriptedHomling(CTransportMgr::kDonkey, 1, x, y);
            // The list is chained by ids: each donkey's m_uClassValue2 names the next one, and
            // m_mFirst holds the head, or 0 for no donkeys.
            if (!out.empty())
                out.back()->m_uClassValue2 = d->m_uId;
            out.push_back(d);
        }
        m_cHomlings.m_mFirst[{1, CTransportMgr::kDonkey}] = out.empty() ? 0 : out.front()->m_uId;
        return out;
    }
    static int Nearest(int x, int y) { return VehicleServices().GetNearestEntity(1, CTransportMgr::kDonkey, 1, x, y); }
    static int Loader(int x1, int y1, int x2, int y2, int* capacity)
    {
        return VehicleServices().GetVehicleCargoLoader(4, 1, x1, y1, x2, y2, capacity);
    }
    SGameRunHooks m_cSavedHooks;
    SaveGameParticipantTable m_cSavedTable;
    SMapObjectServices m_cSavedMapObjects;
    SVehicleServices m_cSavedVehicles;
};

TEST_F(TransportMgrTest, ADonkeyOnAnotherIslandOrBusyIsNotFound)
{
    // The helpers call through this table, so an unfilled entry has to stop the test here.
    ASSERT_NE(VehicleServices().GetNearestEntity, nullptr);
    ASSERT_NE(SectorAt(10, 10), SectorAt(40, 10));
    // The list is not in order of distance, so taking the first match would fail. From (20, 10)
    // the donkeys are 11, 15, 17 and 14 columns away; the one at 11 is on the other island, which
    // leaves d[3] as the nearest.
    const std::vector<CScriptedHomling*> d = Donkeys({{31, 10}, {5, 10}, {3, 10}, {6, 10}});
    // (31, 10) is nearest to (21, 10)... but across the water.
    EXPECT_EQ(Nearest(20, 10), d[3]->m_uId);
    // Being unemployed and being idle are separate conditions: d[3] loses the first and d[1] the
    // second, and either loss is enough to be passed over.
    d[3]->m_bUnemployed = 0;
    EXPECT_EQ(Nearest(20, 10), d[1]->m_uId);
    d[1]->m_uFlags &= ~ENTITY_FLAG_IDLE;
    EXPECT_EQ(Nearest(20, 10), d[2]->m_uId);
    EXPECT_EQ(Nearest(45, 10), d[0]->m_uId);
    // The list ends at an id that names no unit.
    d[0]->m_uClassValue2 = 9999;
    // The broken link sits in the head, so the walk ends after d[0], which is across the water,
    // and never gets to the free d[2].
    EXPECT_EQ(Nearest(20, 10), 0);
}

TEST_F(TransportMgrTest, ACatapultFedFromAnotherSectorGetsADonkeyOrNobody)
{
    const int pile = SectorAt(10, 10), catapult = SectorAt(40, 10);
    ASSERT_NE(pile, catapult);
    // This idle carrier stands one tile from the pile, yet the answer below is 0, since a carrier
    // does not serve a catapult in another sector.
    Idle(EconomyTypes::kHomlingCarrier, 1, 11, 10);
    int capacity = 0;
    EXPECT_EQ(Loader(10, 10, 40, 10, &capacity), 0);
    const std::vector<CScriptedHomling*> d = Donkeys({{12, 12}});
    EXPECT_EQ(Loader(10, 10, 40, 10, &capacity), d[0]->m_uId);
    EXPECT_EQ(capacity, 8);
    // The donkey stays in its lists; the caller reserves and attaches.
    EXPECT_EQ(m_cHomlings.GetFirstHomlingId(1, CTransportMgr::kDonkey), d[0]->m_uId);
}

TEST_F(TransportMgrTest, ACarrierLoaderLeavesItsIdleList)
{
    CScriptedHomling* far = Idle(EconomyTypes::kHomlingCarrier, 1, 18, 18);
    CScriptedHomling* near = Idle(EconomyTypes::kHomlingCarrier, 1, 11, 10);
    int capacity = 0;
    IEntity* e = CTransportMgr::GetVehicleCargoLoader(5, 1, 10, 10, 15, 15, capacity);
    ASSERT_EQ(e, near);
    EXPECT_EQ(capacity, 1);
    // Choosing a carrier takes it off offer at once, unlike the donkey, and the sector's offer
    // then names the remaining one.
    EXPECT_FALSE(near->m_uFlags & ENTITY_FLAG_OFFERED);
    EXPECT_EQ(Sector(SectorAt(10, 10))->GetHomlingOffer(EconomyTypes::kHomlingCarrier), far->m_uId);
    // Without a shared sector, no carrier.
    EXPECT_EQ(CTransportMgr::GetVehicleCargoLoader(5, 1, 10, 10, 40, 10, capacity), nullptr);
}

} // namespace
