// The player AIs: sector AIs per land sector (castles first), the event
// table into reservoirs and sector AIs, the Zovi Vurud's temple and mana.
#include <vector>

#include "AITestSupport.h"
#include "ai/AIMain.h"
#include "ai/AIPlayerAI.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/IAIEnvironment.h"
#include "mapobjects/RaceTypes.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapwriter/IslandMapWriter.h"

namespace {

constexpr int kCastle = 48;
constexpr int kSmallTower = 46;

class AIPlayerAITest : public AITest {
protected:
    // Buildings set down directly, then the player's AI made afresh so that
    // it finds them.
    static std::vector<int> Place(const std::vector<mapwriter::SMapBuilding>& buildings, int player)
    {
        const CMilitaryStandInRole::SInstalled military;  // the kinds are the loaded data's
        std::vector<int> ids;
        for (const mapwriter::SMapBuilding& b : buildings) {
            ids.push_back(g_cBuildingMgr.AddBuilding(b.x, b.y, b.player, b.type, false));
            EXPECT_GT(ids.back(), 0) << b.x << "," << b.y;
        }
        g_pAI->DeactivatePlayerAI(player);
        g_pAI->ActivatePlayerAI(player);
        return ids;
    }
    CRecordingSectorAI::SInstalled m_cKinds;
};

int Packed(int building)
{
    return IAIEnvironment::BuildingPackedEnsignPosition(building);
}

TEST_F(AIPlayerAITest, ACastleAndATowerOnOneLandGiveOneSectorAIAtTheCastle)
{
    mapwriter::SMissionMap map = Map({RACE_ROMAN, RACE_VIKING});
    map.players[1].x = 24;
    map.players[1].y = 44;
    Start(map, {2});
    Place({{20, 44, kSmallTower, 2}, {27, 44, kCastle, 2}}, 2);
    CAIPlayerAI* ai = g_pAI->PlayerAI(2);
    ASSERT_NE(ai, nullptr);
    ASSERT_EQ(ai->NumberOfSectorAIs(), 1);
    const int castle = IAIEnvironment::BuildingGetFirstBuildingId(2, kCastle);
    ASSERT_GT(castle, 0);
    const CAISectorAI* s = ai->SectorAI(0);
    EXPECT_EQ(s->CreationX() | s->CreationY() << 16, Packed(castle));
    EXPECT_NE(s->Sector(), 0);
}

TEST_F(AIPlayerAITest, NineIslandsGiveEightSectorAIsCastlesFirst)
{
    std::vector<mapwriter::SIsland> islands(9, {kSmallTower, 1});
    islands[6].buildingType = kCastle;
    std::vector<mapwriter::SIslandPlacement> at;
    mapwriter::SMissionMap map = mapwriter::IslandMissionMap(128, islands, &at);
    std::vector<mapwriter::SMapBuilding> buildings = map.buildings;
    map.buildings.clear();
    map.players.push_back({RACE_VIKING, 10, 10, "Other"});
    Start(map, {1});
    Place(buildings, 1);
    CAIPlayerAI* ai = g_pAI->PlayerAI(1);
    ASSERT_NE(ai, nullptr);
    ASSERT_EQ(ai->NumberOfSectorAIs(), 8);
    const int castle = IAIEnvironment::BuildingGetFirstBuildingId(1, kCastle);
    ASSERT_GT(castle, 0);
    const CAISectorAI* first = ai->SectorAI(0);
    EXPECT_EQ(first->CreationX() | first->CreationY() << 16, Packed(castle));
    // Eight different land sectors, then the towers in the list's order.
    std::vector<int> towers;
    for (int id = IAIEnvironment::BuildingGetFirstBuildingId(1, kSmallTower); id;
         id = IAIEnvironment::BuildingGetNextBuildingOfSameType(id))
        towers.push_back(Packed(id));
    ASSERT_EQ(towers.size(), 8u);
    for (int i = 1; i < 8; ++i) {
        const CAISectorAI* s = ai->SectorAI(i);
        EXPECT_EQ(s->CreationX() | s->CreationY() << 16, towers[static_cast<size_t>(i - 1)]) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(ai->SectorAI(j)->Sector(), s->Sector());
    }
}

TEST_F(AIPlayerAITest, EventsGoToReservoirsAndSectorAIsByTheTable)
{
    mapwriter::SMissionMap map = Map({RACE_ROMAN, RACE_VIKING});
    map.players[1].x = 28;
    map.players[1].y = 44;
    map.homlings = {{30, 46, 29, 2}};
    Start(map, {2});
    Place({{27, 44, kCastle, 2}}, 2);
    CAIPlayerAI* ai = g_pAI->PlayerAI(2);
    ASSERT_EQ(ai->NumberOfSectorAIs(), 1);
    auto* sector = static_cast<CRecordingSectorAI*>(ai->SectorAI(0));
    ASSERT_EQ(ai->GeneralReservoir().m_iMemberCount, 1);
    const int unit = ai->GeneralReservoir().m_pFirstMember->m_uEntity;
    ASSERT_EQ(IAIEnvironment::EntitySectorId(unit), sector->Sector());

    // 20 with param2 2: the general reservoir even on covered land; dropped.
    sector->Reservoir(2)->AddEntity(unit, 0);
    ai->PostAIEvent(20, 2, unit, 2);
    ai->ProcessEvents();
    EXPECT_EQ(ai->GeneralReservoir().m_iMemberCount, 1);
    EXPECT_EQ(sector->EventQueue().Size(), 0u);
    // 20 otherwise: to the sector AI of the unit's land.
    ai->PostAIEvent(20, 2, unit, 0);
    ai->ProcessEvents();
    EXPECT_EQ(sector->EventQueue().Size(), 1u);
    sector->EventQueue().Clear();
    // 18: the checked-in reservoir, then every sector AI.
    ai->PostAIEvent(18, 2, unit, 0);
    ai->ProcessEvents();
    EXPECT_EQ(ai->CheckedInReservoir().m_iMemberCount, 1);
    EXPECT_EQ(sector->EventQueue().Size(), 1u);
    sector->EventQueue().Clear();
    // 19 of another player: no reservoir change; to all.
    ai->PostAIEvent(19, 1, unit, 0);
    ai->ProcessEvents();
    EXPECT_EQ(ai->CheckedInReservoir().m_iMemberCount, 1);
    EXPECT_EQ(sector->EventQueue().Size(), 1u);
    sector->EventQueue().Clear();
    // 28 with command 8: only the new war ships are sent; no sector AI sees it.
    ai->NewWarShipReservoir().AddEntity(unit, 0);
    ai->PostAIEvent(28, 2, 8, 40 | 40 << 16);
    ai->ProcessEvents();
    EXPECT_EQ(ai->NewWarShipReservoir().m_iMemberCount, 0);
    EXPECT_EQ(sector->EventQueue().Size(), 0u);
    // 29 for a normal player: dropped; 28 with another command: to all.
    ai->PostAIEvent(29, 2, 1, 1);
    ai->PostAIEvent(28, 2, 7, 0);
    ai->ProcessEvents();
    EXPECT_EQ(sector->EventQueue().Size(), 1u);
    // A run takes the unit from the general reservoir into its sector's.
    ai->GeneralReservoir().AddEntity(unit, 0);
    Ticks(10);
    EXPECT_EQ(ai->GeneralReservoir().m_iMemberCount, 0);
    EXPECT_EQ(sector->Reservoir(2)->m_iMemberCount, 1);
    EXPECT_GE(sector->m_iRuns, 1);
}

TEST_F(AIPlayerAITest, TheZoviVurudHoldsItsTempleAndGetsExtraManaOnItsDelay)
{
    mapwriter::SMissionMap map = Map({RACE_ROMAN, RACE_DARK});
    map.players[1].x = 28;
    map.players[1].y = 44;
    Start(map, {2});
    Place({{27, 44, CAIDarkTribePlayerAI::kDarkTemple, 2}}, 2);
    auto* ai = static_cast<CAIDarkTribePlayerAI*>(g_pAI->PlayerAI(2));
    ASSERT_NE(ai, nullptr);
    ASSERT_TRUE(ai->IsDarkTribe());
    const int temple = IAIEnvironment::BuildingGetFirstBuildingId(2, CAIDarkTribePlayerAI::kDarkTemple);
    ASSERT_GT(temple, 0);
    EXPECT_EQ(ai->Temple(), temple);
    EXPECT_EQ(ai->TempleType(), CAIDarkTribePlayerAI::kDarkTemple);
    ASSERT_EQ(ai->NumberOfSectorAIs(), 1);
    EXPECT_EQ(ai->SectorAI(0)->HomeBuilding(), temple);

    // Base 10, per farm 5, delay 60, limit 500; no farms: 10 every 840 ticks.
    CAIPlayersScriptVars& vars = g_cAIPlayersScriptVars;
    vars.SetPlayerVar(2, AI_VAR_DT_EXTRA_MANA_BASE_AMOUNT, 10, -1, -1);
    vars.SetPlayerVar(2, AI_VAR_DT_EXTRA_MANA_AMOUNT_PER_FARM2, 5, -1, -1);
    vars.SetPlayerVar(2, AI_VAR_DT_EXTRA_MANA_DELAY, 60, -1, -1);
    vars.SetPlayerVar(2, AI_VAR_DT_EXTRA_MANA_LIMIT, 500, -1, -1);
    EXPECT_EQ(ai->ExtraMana(840), 10);
    EXPECT_EQ(ai->ExtraMana(1680), 10);
    EXPECT_EQ(ai->ExtraMana(845), 0);
    vars.SetPlayerVar(2, AI_VAR_DT_EXTRA_MANA_LIMIT, 0, -1, -1);
    EXPECT_EQ(ai->ExtraMana(840), 0);  // the mana is not below the limit
}

} // namespace
