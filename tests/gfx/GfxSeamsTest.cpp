// What the renderer installs for the game: each entry the world, the map
// objects, the vehicles, the in-game state and the game run call answers
// from the real engine and manager, and a game without drawing gets the
// program's frame counts and first jobs.
#include <gtest/gtest.h>

#include "datagen/DataFolderGenerator.h"
#include "gfx/GfxCell.h"
#include "gfx/GfxEngine.h"
#include "gfx/GfxManager.h"
#include "gfx/GfxSubsystem.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHandler.h"
#include "main/GameStateHooks.h"
#include "main/SubsystemFactories.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"
#include "platform/DataFolder.h"
#include "support/TempDir.h"
#include "world/LandscapeProperties.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"

namespace {

class Seams : public ::testing::Test {
protected:
    Seams()
        : m_sWorld(WorldServices()), m_sObjects(MapObjectServices()), m_sVehicles(VehicleServices()),
          m_sState(GameStateHooks()), m_sRun(GameRunHooks()), m_sFactories(SubsystemFactories())
    {
        // As the game's assembly installs them for the program.
        InstallGfxServices();
        InstallGfxManagerFactory();
        InstallGfxEngineFactory();
        GfxEngineSetup = SGfxEngineSetup();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
        g_cWorld.Construct();
        for (size_t i = 0; i < g_cWorld.m_pLandscape->Count(); ++i)
            (*g_cWorld.m_pLandscape)[i] = T_GFX_MAP_ELEMENT{0, 16, 8, 0};
    }
    ~Seams() override
    {
        if (g_pGfxEngine)
            GameRunHooks().ClearObjectLayerAccess();
        delete g_pGfxEngine;
        g_pGfxEngine = nullptr;
        delete g_pGfxManager;
        g_pGfxManager = nullptr;
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
        WorldServices() = m_sWorld;
        MapObjectServices() = m_sObjects;
        VehicleServices() = m_sVehicles;
        GameStateHooks() = m_sState;
        GameRunHooks() = m_sRun;
        SubsystemFactories() = m_sFactories;
        GfxEngineSetup = SGfxEngineSetup();
        platform::ClearDataFolder();
    }
    void MakeEngine()
    {
        g_pGfxEngine = SubsystemFactories().CreateGfxEngine();
        ASSERT_NE(g_pGfxEngine, nullptr);
        EXPECT_EQ(SubsystemFactories().GfxInterfaceVersion(), IGfxEngine::kInterfaceVersion);
        GameStateHooks().ConnectWorldToGfx();
    }
    void Generate()
    {
        std::string error;
        ASSERT_TRUE(datagen::GenerateDataFolder(m_cDir.Path(), {}, &error)) << error;
        platform::SetDataFolderFromExecutable(m_cDir.File("homlings").c_str());
    }
    T_GFX_MAP_ELEMENT& Cell(int x, int y) { return g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)]; }

    static constexpr int kSide = 32;
    SWorldServices m_sWorld;
    SMapObjectServices m_sObjects;
    SVehicleServices m_sVehicles;
    SGameStateHooks m_sState;
    SGameRunHooks m_sRun;
    SSubsystemFactories m_sFactories;
    TempDir m_cDir;
};

TEST_F(Seams, TheWorldIsBoundWhenTheGameConnectsAndReleasedAtTheEnd)
{
    MakeEngine();
    EXPECT_EQ(GfxEngineSetup.m_pCells, g_cWorld.m_pLandscape->m_pData);
    EXPECT_EQ(GfxEngineSetup.m_iMapSide, kSide);
    EXPECT_EQ(GfxEngineSetup.m_pMapObjects, g_cWorld.m_pMapObjectIds->m_pData);
    EXPECT_EQ(GfxEngineSetup.m_pPiles, g_cWorld.m_pPileIds->m_pData);
    EXPECT_NE(g_pfGetGfxObjectInfo, nullptr);
    EXPECT_NE(g_pfGetGfxMiniMapColor, nullptr);
    EXPECT_NE(g_pfGetIconObjectByX, nullptr);
    GameRunHooks().ClearObjectLayerAccess();
    EXPECT_EQ(GfxEngineSetup.m_pCells, nullptr);
    EXPECT_EQ(g_pfGetGfxObjectInfo, nullptr);
}

TEST_F(Seams, TheWorldAsksWhetherGroundMayChangeAndReportsTheChange)
{
    MakeEngine();
    EXPECT_TRUE(WorldServices().CanChangeGround(5, 5, kLandscapeWornPath));
    EXPECT_FALSE(WorldServices().CanChangeGround(5, 5, 33)) << "16 is not in row 33";
    // Ten walks wear grass into a path: the engine dirties its row and re-shades it.
    Cell(6, 4).m_uGfx0 = 20;
    Cell(6, 6).m_uGfx0 = 10;
    GfxEngineSetup.m_iFirstDirtyRow = 2000;
    GfxEngineSetup.m_iLastDirtyRow = -1;
    const int index = g_cWorld.WorldIdx(6, 5);
    for (int i = 0; i < 10; ++i)
        g_cWorld.IncreaseWalkCount(index);
    EXPECT_EQ(g_cWorld.LandscapeType(index), kLandscapeWornPath);
    EXPECT_EQ(GfxEngineSetup.m_iFirstDirtyRow, 5);
    EXPECT_EQ(GfxEngineSetup.m_iLastDirtyRow, 5);
    EXPECT_EQ(GfxEngineSetup.m_bDeltaRedraw, 1);
    EXPECT_EQ(GfxCell::Shade(Cell(6, 5)), 13);
}

TEST_F(Seams, WithoutAnEngineTheWorldsOwnLayerDecides)
{
    EXPECT_TRUE(WorldServices().CanChangeGround(5, 5, kLandscapeWornPath));
    EXPECT_FALSE(WorldServices().CanChangeGround(5, 5, 33));
    EXPECT_FALSE(WorldServices().CanChangeGround(kSide, 5, 16));
    Cell(6, 4).m_uGfx0 = 20;
    Cell(6, 6).m_uGfx0 = 10;
    WorldServices().UpdateWorldPosition(g_cWorld.WorldIdx(6, 5));
    EXPECT_EQ(GfxCell::Shade(Cell(6, 5)), 13) << "a game that draws nothing shades as one that does";
}

TEST_F(Seams, MapObjectsFindElementsOnTheScreen)
{
    int sx = 0, sy = 0;
    EXPECT_EQ(MapObjectServices().GetScreenOffsetsByMapIndices(10, 10, sx, sy), 0) << "no engine";
    MakeEngine();
    EXPECT_EQ(MapObjectServices().GetScreenOffsetsByMapIndices(10, 10, sx, sy), 3);
    EXPECT_EQ(sx, 56);
    EXPECT_EQ(sy, 72);
}

TEST_F(Seams, VehiclesGetTheirJobsFramesAndRecords)
{
    Generate();
    g_pGfxManager = SubsystemFactories().CreateGfxManager();
    testing::internal::CaptureStdout();
    g_pGfxManager->OpenGFXFiles();
    testing::internal::GetCapturedStdout();
    const SVehicleServices& v = VehicleServices();
    EXPECT_EQ(v.GetVehicleFirstJob(1, 3), 3);
    EXPECT_EQ(v.GetVehicleFirstJob(-1, 3), 0);
    EXPECT_EQ(v.GetVehicleFrameCount(0, 2), 8);
    SGfxObjectInfo info;
    v.GetVehicleGfxInfo(info, 2, 1, 5, 3, 6);
    EXPECT_EQ(info.m_sMainFrame.m_iSprite, 33245);
    EXPECT_EQ(info.m_sMainFrame.m_iStep, 6);
}

TEST_F(Seams, AGameWithoutDrawingCountsFramesAsTheProgram)
{
    Generate();
    // The program: the shell makes the manager through its factory.
    ASSERT_TRUE(CGameStateHandler::InitGfxManager());
    IGfxManager* program = g_pGfxManager;
    g_pGfxManager = nullptr;
    std::vector<int> counts;
    auto collect = [&](IGfxManager& m) {
        std::vector<int> out;
        for (int job = 140; job < 160; ++job)
            out.push_back(m.GetBuildingJobFrameCount(1, job));
        out.push_back(m.GetHomlingJobFrameCount(0, 5, 2));
        out.push_back(m.GetHomlingFirstJob(0, 3));
        out.push_back(m.GetObjectFrameCount(520));
        out.push_back(m.GetVehicleFirstJob(0, 2));
        out.push_back(m.GetEffectFrameCount(2));
        return out;
    };
    counts = collect(*program);
    EXPECT_EQ(counts[155 - 140], 4) << "the castle's jobs come from the generated sprites";
    {
        CHeadlessGame game(m_cDir.File("Map/Tutorial/tutorial01.edm"));
        ASSERT_TRUE(game.Ok());
        ASSERT_NE(g_pGfxManager, nullptr) << "the headless game makes its manager";
        EXPECT_EQ(collect(*g_pGfxManager), counts);
    }
    EXPECT_EQ(g_pGfxManager, nullptr);
    g_pGfxManager = program;
}

} // namespace
