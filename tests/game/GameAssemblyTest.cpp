// The program's and the headless game's installations, checked in a running
// game: every empty entry is one a later issue fills or one the headless
// game leaves out on purpose, and no later-filled line names a filled entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Pathing/Tiles.h"
#include "ai/IAIEcoManager.h"
#include "ai/IAIEcoSectorAI.h"
#include "ai/resourcemap/AIResourceMap.h"
#include "animalconfig/AnimalConfigWriter.h"
#include "baselib/ChunkBytes.h"
#include "baselib/ChunkTypes.h"
#include "baselib/ConfigManager.h"
#include "defines/DefineRegistry.h"
#include "logic/IAnimalMgr.h"
#include "main/CfgMgr.h"
#include "main/GameStateHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/AIEventQueue.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/ScannerServices.h"
#include "mapobjects/nature/animals/CAnimalMgr.h"
#include "game/AssemblyCheck.h"
#include "game/GameAssembly.h"
#include "headlessgame/HeadlessGame.h"
#include "logic/EndStatistic.h"
#include "logic/IAIMain.h"
#include "logic/Tutorial.h"
#include "logic/TutorialControlSet.h"
#include "baselib/IEventEngine.h"
#include "logic/StatisticArchive.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/PlayerManager.h"
#include "platform/Ticks.h"
#include "main/GameRunHooks.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/BuildingRoles/CCastleRole.h"
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"
#include "mapobjects/Homling/roles/SoldierRole.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/nature/CDecoObjMgr.h"
#include "mapobjects/nature/IDecoObject.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/KeptTable.h"
#include "support/TempDir.h"
#include "world/IFogging.h"
#include "world/WorldManager.h"

namespace {

std::string Lines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += "\n  " + l;
    return all;
}

class GameAssemblyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CHeadlessGame::Install();
        m_pKeptParticipants = std::make_unique<CKeptTable<SaveGameParticipantTable>>(SaveGameParticipants());
        ASSERT_TRUE(CHeadlessGame::UseDataFolder(m_cDir.Path()));
        m_sMap = m_cDir.File("mission.map");
        mapwriter::SMissionMap m;
        m.side = 64;
        ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(m_sMap, nullptr));
    }
    // The program's set fills the menus' save participant, whose owner a
    // later test's headless game does not have: the table goes back to what
    // the headless installation made.
    void TearDown() override { m_pKeptParticipants.reset(); }
    std::unique_ptr<CKeptTable<SaveGameParticipantTable>> m_pKeptParticipants;
    // The check while a game of the installed set runs.
    std::vector<std::string> CheckInGame(const SSubsystemSet& set, void (*change)() = nullptr)
    {
        InstallGameSubsystems(set);
        if (change)
            change();
        CHeadlessGame game(m_sMap);
        EXPECT_TRUE(game.Ok());
        return CheckAssembly(set);
    }
    TempDir m_cDir;
    std::string m_sMap;
};

TEST_F(GameAssemblyTest, TheProgramLeavesEmptyOnlyWhatLaterIssuesFill)
{
    const std::vector<std::string> faults = CheckInGame(SSubsystemSet::Program());
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

TEST_F(GameAssemblyTest, TheHeadlessGameLeavesOutOnlyDrawingSoundAndMenus)
{
    const std::vector<std::string> faults = CheckInGame(CHeadlessGame::Subsystems());
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

TEST_F(GameAssemblyTest, AnInstallationTakenAwayIsNamed)
{
    InstallGameSubsystems(SSubsystemSet::Program());
    const auto installed = GameRunHooks().WarMapInit;
    const std::vector<std::string> faults =
        CheckInGame(SSubsystemSet::Program(), [] { GameRunHooks().WarMapInit = nullptr; });
    GameRunHooks().WarMapInit = installed;
    EXPECT_NE(std::string::npos, Lines(faults).find("GameRunHooks.WarMapInit is empty and no later issue fills it"))
        << Lines(faults);
}

TEST_F(GameAssemblyTest, AnEconomyAIFactoryTakenAwayIsNamed)
{
    InstallGameSubsystems(CHeadlessGame::Subsystems());
    const SEcoAIFactories saved = EcoAIFactories();
    const std::vector<std::string> faults =
        CheckInGame(CHeadlessGame::Subsystems(), [] { EcoAIFactories().CreateEcoSectorAI = nullptr; });
    EcoAIFactories() = saved;
    EXPECT_NE(std::string::npos,
              Lines(faults).find("EcoAIFactories.CreateEcoSectorAI is empty and no later issue fills it"))
        << Lines(faults);
}

// Against lines of its own: one whose entry the program fills, one that
// names no entry.
TEST_F(GameAssemblyTest, ALaterFilledLineWhoseEntryIsFilledIsStale)
{
    InstallGameSubsystems(SSubsystemSet::Program());
    CHeadlessGame game(m_sMap);
    ASSERT_TRUE(game.Ok());
    // A won game's reveal reaches the program's fog.
    ASSERT_NE(GameStateHooks().RevealMap, nullptr);
    ASSERT_NE(g_pFogging, nullptr);
    EXPECT_FALSE(g_pFogging->GetRWM());
    GameStateHooks().RevealMap();
    EXPECT_TRUE(g_pFogging->GetRWM());
    const std::vector<std::string> faults =
        CheckAssembly(SSubsystemSet::Program(), {{"GameStateHooks.RevealMap", 7}, {"GameStateHooks.NoSuchHook", 7}});
    EXPECT_NE(std::string::npos, Lines(faults).find("GameStateHooks.RevealMap is filled but still listed"))
        << Lines(faults);
    EXPECT_NE(std::string::npos,
              Lines(faults).find("GameStateHooks.NoSuchHook is listed as filled later but is no entry"))
        << Lines(faults);
}

// The tutorial is the logic's in both sets; a tutorial map's headless game
// starts it (controls enabled first) and ends it as the in-game state does,
// another map's game leaves it out.
TEST_F(GameAssemblyTest, TheHeadlessGameRunsTheTutorialOfATutorialMap)
{
    InstallGameSubsystems(CHeadlessGame::Subsystems());
    EXPECT_EQ(g_pTutorial, &g_cTutorial);
    const SGameStateHooks& h = GameStateHooks();
    EXPECT_TRUE(h.EnableAllGUIControls && h.TutorialInit && h.TutorialKill);
    const std::string tutorial = m_cDir.File("tutorial01.map");
    mapwriter::SMissionMap m;
    m.side = 64;
    ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(tutorial, nullptr));

    IEventEngine* const saved = g_pEvnEngine;
    {
        IEventEngine engine;
        s_cTutorialGuiDisabledControls.Set(9, true);
        {
            CHeadlessGame game(tutorial);
            ASSERT_TRUE(game.Ok());
            EXPECT_FALSE(s_cTutorialGuiDisabledControls.Any());
            EXPECT_EQ(engine.GetRegistrationCount(&g_cTutorial), 1);
            g_cTutorial.DisableGUIControl(4);
            game.Tick();
        }
        EXPECT_EQ(engine.GetRegistrationCount(&g_cTutorial), 0);
        EXPECT_FALSE(s_cTutorialGuiDisabledControls.Any());
        {
            CHeadlessGame game(m_sMap);
            ASSERT_TRUE(game.Ok());
            EXPECT_EQ(engine.GetRegistrationCount(&g_cTutorial), 0);
        }
    }
    g_pEvnEngine = saved;
}

// The construction site is no table entry: the building manager's role
// kind 0 and its placement links come from the same assembly.
TEST_F(GameAssemblyTest, TheHeadlessGameHasTheConstructionSiteRole)
{
    InstallGameSubsystems(CHeadlessGame::Subsystems());
    ASSERT_TRUE(CBuildingMgr::HasRoleKind(0));
    EXPECT_EQ(CBuildingMgr::s_aRoleKinds[0].m_pClassID, &CBuildingSiteRole::m_iClassID);
    EXPECT_TRUE(CBuildingMgr::s_sPlacementLinks.m_pSetDiggingInfos);
    EXPECT_TRUE(CBuildingMgr::s_sPlacementLinks.m_pAddPlanHeight);
}

// Guard towers and castles are built from the assembly, not from a test,
// and a soldier's move order can reserve a place in them.
TEST_F(GameAssemblyTest, TheHeadlessGameHasTheTowerAndCastleRoles)
{
    InstallGameSubsystems(CHeadlessGame::Subsystems());
    ASSERT_TRUE(CBuildingMgr::HasRoleKind(CMilitaryBuildingRole::kKind));
    EXPECT_EQ(CBuildingMgr::s_aRoleKinds[CMilitaryBuildingRole::kKind].m_pClassID, &CMilitaryBuildingRole::m_iClassID);
    ASSERT_TRUE(CBuildingMgr::HasRoleKind(CCastleRole::kKind));
    EXPECT_EQ(CBuildingMgr::s_aRoleKinds[CCastleRole::kKind].m_pClassID, &CCastleRole::m_iCastleClassID);
    EXPECT_NE(CSoldierRole::s_pReserveTowerPlace, nullptr);
}

// The economy's install gives both games the statistic archive (chunk 137,
// fresh at each game and part of the state hash) and the end-of-game
// record behind the in-game state's hooks.
TEST_F(GameAssemblyTest, TheHeadlessGameHasTheArchiveAndTheEndOfGameRecord)
{
    InstallGameSubsystems(CHeadlessGame::Subsystems());
    g_cStatisticArchive.SetSample(0, 1, 0, 0, 5);  // as an earlier game left it
    CHeadlessGame game(m_sMap);
    ASSERT_TRUE(game.Ok());
    EXPECT_EQ(g_cStatisticArchive.Sample(0, 1, 0, 0), 0);
    const SSaveGameParticipant* chunk = FindSaveGameParticipant(ChunkType::kStatisticArchive);
    ASSERT_NE(chunk, nullptr);
    ASSERT_NE(chunk->Object, nullptr);
    EXPECT_EQ(chunk->Object(), &g_cStatisticArchive);
    const uint64_t before = CGameRun::StateHash();
    g_cStatisticArchive.SetSample(2, 1, 3, 4, 9);
    EXPECT_NE(CGameRun::StateHash(), before);
    g_cStatisticArchive.ReInit();
    EXPECT_EQ(CGameRun::StateHash(), before);

    for (int t = 0; t < 5; ++t)
        game.Tick();
    const SGameStateHooks& h = GameStateHooks();
    ASSERT_NE(h.InitEndStatistic, nullptr);
    ASSERT_NE(h.GetGameEndTime, nullptr);
    platform::CManualClock clock(31337);
    h.InitEndStatistic();
    EXPECT_EQ(h.GetGameEndTime(), 31337u);
    ASSERT_NE(g_pGameData, nullptr);
    EXPECT_EQ(g_cEndStatistic.GetTickCounter(), static_cast<int>(g_pGameData->m_uLogicTick));
    EXPECT_GT(g_cEndStatistic.GetTickCounter(), 0);
    EXPECT_EQ(g_cEndStatistic.GetNumberOfPlayers(), CPlayerManager::m_iNumberOfPlayer);
    EXPECT_GT(g_cEndStatistic.GetNumberOfPlayers(), 0);
    EXPECT_EQ(g_cEndStatistic.GetPlayerRace(1), CPlayerManager::m_cPlayerInfos[1].m_iRace);
}

// The sample world's trees come from its object chunk through the world's
// map building, as shared grown trees with their resource byte.
TEST_F(GameAssemblyTest, ANewMapsObjectsExistInTheHeadlessGame)
{
    InstallGameSubsystems(CHeadlessGame::Subsystems());
    CHeadlessGame game(m_sMap);
    ASSERT_TRUE(game.Ok());
    for (int k = 0; k < 8; ++k) {
        const int index = g_cWorld.WorldIdx(3 + 2 * k, 64 - 6);
        const IDecoObject* tree = CDecoObjMgr::DecoAt(g_cWorld.RawPileId(index));
        ASSERT_NE(tree, nullptr) << k;
        EXPECT_EQ(tree->m_uType, 1);
        EXPECT_TRUE(tree->IsStatic());
        EXPECT_EQ((*g_cWorld.m_pResources)[static_cast<size_t>(index)], 0x71);
    }
}

// The AI root's entries keep the resource map: built when the map is
// loaded, refreshed a slice per AI run, told of dark land through the
// AI's notices and stopped when the game ends.
TEST_F(GameAssemblyTest, TheGameRunKeepsTheResourceMap)
{
    InstallGameSubsystems(CHeadlessGame::Subsystems());
    ASSERT_NE(g_pAIMain, nullptr);
    {
        CHeadlessGame game(m_sMap);
        ASSERT_TRUE(game.Ok());
        ASSERT_TRUE(CAIResourceMap::IsInitialized());
        EXPECT_TRUE(g_pAIMain->IsInitialised());
        EXPECT_EQ(7, CAIResourceMap::ResourceSum(CAIResourceMap::Record(0, 3), CAIResourceMap::kTreeKind));

        (*g_cWorld.m_pResources)[static_cast<size_t>(g_cWorld.WorldIdx(3, 64 - 6))] = 0x70;
        for (int t = 0; t < 5 * 16 + 10; ++t)
            game.Tick();
        EXPECT_EQ(6, CAIResourceMap::ResourceSum(CAIResourceMap::Record(0, 3), CAIResourceMap::kTreeKind));

        for (int y = 32; y < 48; ++y)
            for (int x = 32; x < 48; ++x)
                g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)] |= 0x04;
        EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_DARK, 2, 2));
        g_pAIMain->PostAIEvent(IAIMain::AI_EVENT_DARK_LAND_CHANGED, 40, 40, 1);
        EXPECT_EQ(1, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_DARK, 2, 2));

        // A resource notice carries the element packed in its player field.
        (*g_cWorld.m_pResources)[static_cast<size_t>(g_cWorld.WorldIdx(40, 41))] = 0x25;
        g_pAIMain->PostAIEvent(2, 40 | 41 << 16, 0x00, 0x25);
        EXPECT_EQ(5, CAIResourceMap::ResourceSum(CAIResourceMap::Record(2, 2), 2));
        EXPECT_EQ(5, CAIResourceMap::AreaSum(CAIResourceMap::Record(3, 3), 2));
    }
    EXPECT_FALSE(CAIResourceMap::IsInitialized());
    EXPECT_FALSE(g_pAIMain->IsInitialised());
}

// The player AI's eco-sector holders make the economy AI through the
// factories of the assembly: the world interface first, then the economy
// AI over it, which runs on the holder's queue; released in reverse.
TEST_F(GameAssemblyTest, TheHeadlessGameMakesAnEcoSectorsEconomyAI)
{
    InstallGameSubsystems(CHeadlessGame::Subsystems());
    CHeadlessGame game(m_sMap);
    ASSERT_TRUE(game.Ok());
    const int sector = CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(48, 48));
    ASSERT_NE(sector, 0);
    CAIEventQueue queue;
    IAIEcoManager* manager = IAIEcoManager::CreateEcoManager(sector, nullptr, &queue);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetPlayerId(), 2);
    EXPECT_EQ(manager->GetEventQueue(), &queue);
    IAIEcoSectorAI* ai = IAIEcoSectorAI::CreateEcoSectorAI(manager);
    ASSERT_NE(ai, nullptr);
    queue.Append(99, 2, 0, 0);
    EXPECT_EQ(ai->Execute(), 1);
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_EQ(ai->Flags(), 0);
    ai->Release();
    delete manager;
}

TEST_F(GameAssemblyTest, TheGameRunHasAnimals)
{
    CConfigManager store;
    RegisterDefineArrays(store);
    const std::string text = animalconfig::AnimalConfigText(
        {{"ANIMAL_DATA", {{"LAND_POP", 100}}},
         {"ANIMAL_DEERFE", {{"LAND_TYPE", 2}, {"HUNTABLE", 1}}},
         {"ANIMAL_FOX", {{"LAND_TYPE", 2}}}});
    store.ParseData(text.data(), static_cast<int>(text.size()));
    CConfigManager* saved = g_pCfgMgr;
    g_pCfgMgr = &store;
    InstallGameSubsystems(CHeadlessGame::Subsystems());
    ASSERT_NE(nullptr, g_pAnimalMgr);
    ASSERT_NE(nullptr, ScannerServices().IsHuntable);
    const SSaveGameParticipant* chunk = FindSaveGameParticipant(ChunkType::kAnimals);
    ASSERT_NE(nullptr, chunk);
    ASSERT_TRUE(chunk->Present());
    {
        CHeadlessGame game(m_sMap);
        ASSERT_TRUE(game.Ok());
        EXPECT_TRUE(ScannerServices().IsHuntable(4));
        EXPECT_FALSE(ScannerServices().IsHuntable(6));
        EXPECT_TRUE(g_pAnimalMgr->IsHuntable(4));
        EXPECT_GT(g_cAnimalMgr.Limit(), 0);
        for (int t = 0; t < 400; ++t)
            game.Tick();
        int animals = 0;
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            animals += CAnimalMgr::AnimalAt(id) != nullptr;
        EXPECT_GT(animals, 0);
        EXPECT_EQ(animals, g_cAnimalMgr.Living());
        const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { chunk->Object()->Save(c); });
        ASSERT_GE(bytes.size(), 8u);
        EXPECT_EQ(animals, bytes[4] | bytes[5] << 8);
        const uint64_t before = chunk->StateHash();
        for (int t = 0; t < 50; ++t)
            game.Tick();
        EXPECT_NE(before, chunk->StateHash());
    }
    g_pCfgMgr = saved;
}

} // namespace
