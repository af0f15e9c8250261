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
#include "gfx/MinimapHandler.h"
#include "gfx/ObjectPass.h"
#include "gfx/SpriteIds.h"
#include "main/PlayerManager.h"
#include "world/MiniMapTables.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHandler.h"
#include "main/GameStateHooks.h"
#include "main/GameRun.h"
#include "main/Lib3DGL.h"
#include "gfx/TextureFactories.h"
#include "platform/HeadlessGL.h"
#include "main/SubsystemFactories.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"
#include "platform/DataFolder.h"
#include "support/TempDir.h"
#include "world/LandscapeProperties.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"

namespace {

// Saves the service tables, installs the renderer's entries over them and builds a world of 32 by
// 32 cells. The destructor puts the tables back, so one test's installation does not reach the
// next. Engine and manager are made by the tests that need them.
class Seams : public ::testing::Test {
protected:
    // The game's own installation comes first: a headless game installs it
    // once per process, and the entries restored after a test keep it.
    Seams()
        : m_sWorld((InstallGameSubsystems(CHeadlessGame::Subsystems()), WorldServices())), m_sObjects(MapObjectServices()), m_sVehicles(VehicleServices()),
          m_sState(GameStateHooks()), m_sRun(GameRunHooks()), m_sFactories(SubsystemFactories())
    {
        // As the game's assembly installs them for the program.
        InstallGfxServices();
        InstallGfxManagerFactory();
        InstallGfxEngineFactory();
        InstallMinimapHandlerHooks();
        GfxEngineSetup = SGfxEngineSetup();
        // The size has to be set before Construct, which makes the layers.
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
        g_cWorld.Construct();
        for (size_t i = 0; i < g_cWorld.m_pLandscape->Count(); ++i)
            (*g_cWorld.m_pLandscape)[i] = T_GFX_MAP_ELEMENT{0, 16, 8, 0};
    }
    ~Seams() override
    {
        // The engine's setup points into the world's arrays, so the binding is dropped while both
        // still exist and while the renderer's hook is still installed.
        if (g_pGfxEngine)
            GameRunHooks().ClearObjectLayerAccess();
        delete g_pGfxEngine;
        g_pGfxEngine = nullptr;
        delete g_pGfxManager;
        g_pGfxManager = nullptr;
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
        // The tables go back only after the calls above that run through them.
        WorldServices() = m_sWorld;
        MapObjectServices() = m_sObjects;
        VehicleServices() = m_sVehicles;
        GameStateHooks() = m_sState;
        GameRunHooks() = m_sRun;
        SubsystemFactories() = m_sFactories;
        GfxEngineSetup = SGfxEngineSetup();
        platform::ClearDataFolder();
    }
    // Makes the engine through the factory and then binds the world to it. The world must be
    // constructed by then, since the binding takes pointers to its arrays. A failed ASSERT returns
    // from this function only.
    void MakeEngine()
    {
        g_pGfxEngine = SubsystemFactories().CreateGfxEngine();
        ASSERT_NE(g_pGfxEngine, nullptr);
        EXPECT_EQ(SubsystemFactories().GfxInterfaceVersion(), IGfxEngine::kInterfaceVersion);
        GameStateHooks().ConnectWorldToGfx();
    }
    // Writes a whole generated data folder and turns the lookup to it; this has to come before a
    // manager opens its files.
    void Generate()
    {
        std::string error;
        ASSERT_TRUE(datagen::GenerateDataFolder(m_cDir.Path(), {}, &error)) << error;
        platform::SetDataFolderFromExecutable(m_cDir.File("homlings").c_str());
    }
    // Reaches a cell directly, with no check of its own on x and y. The reference holds only until
    // the world is destructed.
    T_GFX_MAP_ELEMENT& Cell(int x, int y) { return g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)]; }

    static constexpr int kSide = 32;
    // Members are initialised in the order of their declaration, so m_sWorld has to stay the first
    // of these copies: its initialiser installs the game's subsystems before any table is saved.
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
    // Pointers are compared, not contents: the engine looks at the world's own arrays, so a change
    // in the world needs no copy.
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
    // A first row above the last one means that nothing is dirty. One changed row then gives 5 to
    // 5, and any further row would widen the range.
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
    // Column 32 is the first outside a map of side 32. The type asked for is the one the cells
    // already have, so only the position can be the reason for the refusal.
    EXPECT_FALSE(WorldServices().CanChangeGround(kSide, 5, 16));
    Cell(6, 4).m_uGfx0 = 20;
    Cell(6, 6).m_uGfx0 = 10;
    WorldServices().UpdateWorldPosition(g_cWorld.WorldIdx(6, 5));
    EXPECT_EQ(GfxCell::Shade(Cell(6, 5)), 13) << "a game that draws nothing shades as one that does";
}

TEST_F(Seams, MapObjectsFindElementsOnTheScreen)
{
    int sx = 0, sy = 0;
    // The entry answers without an engine too; a result of 0 tells the caller that there are no
    // offsets.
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
    // This entry takes two arguments fewer than the manager's getter, those of the second body.
    // The id is 30986 + 2 * 954 + 318 + 5 * 6 + 3 = 33245.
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
    // The first manager is set aside so that the headless game finds none and makes its own.
    g_pGfxManager = nullptr;
    std::vector<int> counts;
    // Puts the same questions to either manager, so the two lists can be compared entry by entry.
    // The first twenty entries are jobs 140 to 159, which puts job 155 at index 15.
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
        // The game lives in this block only; once it is left, the game's manager is gone and the
        // pointer is null again.
        CHeadlessGame game(m_cDir.File("Map/Tutorial/tutorial01.edm"));
        ASSERT_TRUE(game.Ok());
        ASSERT_NE(g_pGfxManager, nullptr) << "the headless game makes its manager";
        EXPECT_EQ(collect(*g_pGfxManager), counts);
    }
    EXPECT_EQ(g_pGfxManager, nullptr);
    // Put back so that the fixture's destructor deletes it.
    g_pGfxManager = program;
}

// The generated tutorial run for the same ticks, once drawing a world frame
// every fourth tick and once without an engine: drawing changes no state.
TEST_F(Seams, AScriptedGameHasOneStateHashWithTheEngineAndWithout)
{
    // Declared before the driver so that it is destroyed after it: OpenGL calls need the context.
    platform::CHeadlessGL gl;
    if (!gl.IsValid())
        GTEST_SKIP() << "no off-screen OpenGL ES: " << gl.Error();
    Generate();
    ASSERT_TRUE(CHeadlessGame::UseDataFolder(m_cDir.Path()));
    InstallTextureFactories();
    CLib3DGL driver;
    g_pDriver = &driver;
    driver.initOpenGL();
    g_pGfxManager = SubsystemFactories().CreateGfxManager();
    testing::internal::CaptureStdout();
    g_pGfxManager->OpenGFXFiles();
    testing::internal::GetCapturedStdout();
    constexpr uint32_t kTicks = 400;
    uint64_t hashes[2] = {};
    int frames = 0;
    // The first pass has no engine and gives the hash that the drawing pass must match. Each pass
    // plays a new game from the same map.
    for (int drawing = 0; drawing < 2; ++drawing) {
        CHeadlessGame game(m_cDir.File("Map/Tutorial/tutorial01.edm"));
        ASSERT_TRUE(game.Ok());
        const uint64_t start = CGameRun::StateHash();
        if (drawing) {
            // Comes after the game has loaded its map, because the engine is bound to the arrays
            // of that world.
            MakeEngine();
            g_pGfxEngine->SetTriangleSize(0x100000);
            g_pGfxEngine->SetScrollOffsets(0, 0);
            ASSERT_EQ(g_pGfxEngine->InitEngine(), 1);
        }
        for (uint32_t t = 0; t < kTicks; ++t) {
            game.Tick();
            // Ticks 0, 4, 8 and so on up to 396 are drawn, 100 frames in all.
            if (drawing && t % 4 == 0) {
                driver.BeginRendering(false);
                driver.Begin2DRendering();
                g_pGfxEngine->RenderFrame(true, true);
                driver.EndRendering();
                driver.End2DRendering();
                ++frames;
            }
        }
        hashes[drawing] = CGameRun::StateHash();
        // Two games that stood still would have equal hashes as well, so each has to move away
        // from its start.
        EXPECT_NE(hashes[drawing], start) << "the tutorial's logic runs";
        if (drawing) {
            // Released while the game and its world still exist; the game is destroyed at the end
            // of the pass.
            GameRunHooks().ClearObjectLayerAccess();
            delete g_pGfxEngine;
            g_pGfxEngine = nullptr;
        }
    }
    EXPECT_EQ(frames, static_cast<int>(kTicks / 4));
    EXPECT_GT(g_sObjectPassStats.callbacks, 0) << "the frames asked the tutorial's objects for their records";
    EXPECT_EQ(hashes[1], hashes[0]);
    // Deleted here and not left to the fixture, whose destructor runs only after the local driver
    // and context are gone.
    delete g_pGfxManager;
    g_pGfxManager = nullptr;
    g_pDriver = nullptr;
}

TEST_F(Seams, TheMinimapSchemeColoursEveryPlayerAndFollowsTheFilterKeys)
{
    MakeEngine();
    g_sMiniMapTables = SMiniMapTables();
    // These are static and outlive the test, so they are kept here and put back at the end.
    const int local = CPlayerManager::m_iLocalPlayer;
    const int players = CPlayerManager::m_iNumberOfPlayer;
    CPlayerManager::m_iLocalPlayer = 1;
    CPlayerManager::m_iNumberOfPlayer = 2;
    ASSERT_NE(GameStateHooks().MinimapInit, nullptr);
    GameStateHooks().MinimapInit();
    for (int p = 1; p <= 8; ++p) {
        SMiniMapColor expected{};
        // A player with a slot takes the low three bits of its colour, 0 to 7, and a number beyond
        // the slots takes p - 1. Players count from 1, the colour table from 0.
        const int index = p < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[p].m_iColor & 7 : p - 1;
        g_pGfxEngine->GetPlayerColor(index, expected);
        const SMiniMapColor& c = g_sMiniMapTables.m_sOwnerColor[p - 1];
        EXPECT_TRUE(c.m_uComponents[0] == expected.m_uComponents[0] && c.m_uComponents[1] == expected.m_uComponents[1] &&
                    c.m_uComponents[2] == expected.m_uComponents[2])
            << "player " << p;
        EXPECT_NE(c.m_uComponents[0] + c.m_uComponents[1] + c.m_uComponents[2], 0u) << "player " << p;
    }
    EXPECT_FALSE(g_sMiniMapTables.IsShown(8)) << "hidden until the first filter key";
    ASSERT_NE(GameStateHooks().MinimapFilterKeys, nullptr);
    GameStateHooks().MinimapFilterKeys(1);
    EXPECT_TRUE(g_sMiniMapTables.IsShown(8)) << "buildings";
    EXPECT_FALSE(g_sMiniMapTables.IsShown(1)) << "Homlings";
    // The new keys replace the earlier ones and are not added to them, so index 8 is hidden again.
    GameStateHooks().MinimapFilterKeys(4 | 8);
    EXPECT_FALSE(g_sMiniMapTables.IsShown(8));
    EXPECT_TRUE(g_sMiniMapTables.IsShown(1));
    EXPECT_TRUE(g_sMiniMapTables.IsShown(SMiniMapTables::kTerritoryIndex));
    // A marker colour: the check below fails if UpdateAlliances leaves the entry as it was. Entry
    // 0 belongs to player 1, the local player here.
    g_sMiniMapTables.m_sOwnerColorAlly[0] = SMiniMapColor{{1, 2, 3}};
    ASSERT_NE(GameRunHooks().UpdateAlliances, nullptr);
    GameRunHooks().UpdateAlliances();
    EXPECT_EQ(g_sMiniMapTables.m_sOwnerColorAlly[0].m_uComponents[0], g_sMiniMapTables.m_sObjectColor[0].m_uComponents[0])
        << "the local player's own colour";
    // Configured channels beyond a byte are clamped, not wrapped.
    const int red = CMinimapHandler::s_cRed.m_aValues[0], green = CMinimapHandler::s_cGreen.m_aValues[0];
    // Cut to a byte, 300 would become 44 and -5 would become 251. MinimapInit has to run again
    // afterwards, since it turns the channels into the colours of the table.
    CMinimapHandler::s_cRed.m_aValues[0] = 300;
    CMinimapHandler::s_cGreen.m_aValues[0] = -5;
    GameStateHooks().MinimapInit();
    EXPECT_EQ(g_sMiniMapTables.m_sObjectColor[0].m_uComponents[0], 255u);
    EXPECT_EQ(g_sMiniMapTables.m_sObjectColor[0].m_uComponents[1], 0u);
    CMinimapHandler::s_cRed.m_aValues[0] = red;
    CMinimapHandler::s_cGreen.m_aValues[0] = green;
    CPlayerManager::m_iLocalPlayer = local;
    CPlayerManager::m_iNumberOfPlayer = players;
    g_sMiniMapTables = SMiniMapTables();
}

SGfxObjectInfo s_sHomling;

// The hook is a plain function pointer and can carry no state, so the record lives at file scope.
// The same record answers for every id.
SGfxObjectInfo* OneHomling(unsigned int, int)
{
    return &s_sHomling;
}

TEST_F(Seams, ThePreloadLoadsAHomlingsSixDirections)
{
    Generate();
    g_pGfxManager = SubsystemFactories().CreateGfxManager();
    testing::internal::CaptureStdout();
    g_pGfxManager->OpenGFXFiles();
    testing::internal::GetCapturedStdout();
    MakeEngine();
    s_sHomling = SGfxObjectInfo();
    s_sHomling.m_uObjectClass = 1;
    s_sHomling.m_bVisible = 1;
    // Job 2 of race 0, at six directions to a job. The record names direction 3 only, so the other
    // five are loaded only if the preload widens it to the whole family.
    const int first = SpriteIds::kHomlingBase + 6 * 2;
    s_sHomling.m_sMainFrame.m_iSprite = first + 3;
    // Set after MakeEngine, which installs a lookup of its own and would replace this one.
    g_pfGetGfxObjectInfo = &OneHomling;
    // One cell with an object id is enough for the preload to ask for the record.
    g_cWorld.m_pMapObjectIds->m_pData[g_cWorld.WorldIdx(8, 8)] = 1;
    auto* manager = dynamic_cast<CGfxManager*>(g_pGfxManager);
    ASSERT_NE(manager, nullptr);
    // None of the six may be cached yet, or finding them afterwards would prove nothing about the
    // preload.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(manager->CachedSprite(first + k), nullptr);
    ASSERT_NE(GameStateHooks().PreloadObjectLayer, nullptr);
    GameStateHooks().PreloadObjectLayer();
    for (int k = 0; k < 6; ++k)
        EXPECT_NE(manager->CachedSprite(first + k), nullptr) << "direction " << k;
    EXPECT_EQ(manager->CachedSprite(first + 6), nullptr) << "the next family";
    g_cWorld.m_pMapObjectIds->m_pData[g_cWorld.WorldIdx(8, 8)] = 0;
}

} // namespace
