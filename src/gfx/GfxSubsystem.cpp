/*
 * Adapts the global engine, gfx manager and world to plain function pointers, which the Install
 * functions store in the service, hook and factory tables. The adapters look at the globals when
 * called, so installing needs none of them to exist yet, and a missing one gives a neutral answer.
 * Ground questions go to the engine while it holds the world's own cells, and otherwise to the
 * crossing system, which is bound to those cells just before use. ConnectWorldToGfx hands the
 * layers over, and ClearObjectLayerAccess ends that binding.
 */
#include "gfx/GfxSubsystem.h"

#include "gfx/CrossingSystem.h"
#include "gfx/GfxEngine.h"
#include "gfx/GfxManager.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/SubsystemFactories.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"

namespace {

T_GFX_MAP_ELEMENT* WorldCells()
{
    return g_cWorld.HasLayers() ? g_cWorld.m_pLandscape->m_pData : nullptr;
}

// The engine works on the layer it was given; without an engine (a game
// that draws nothing) the crossing system works on the world's layer.
bool EngineHoldsWorld()
{
    // The null test matters: with no layer on either side the two pointers would compare equal.
    return g_pGfxEngine && GfxEngineSetup.m_pCells && GfxEngineSetup.m_pCells == WorldCells();
}

// Binding again on each call makes the crossing system follow the world as it is now, even after
// its layers were replaced.
bool BindWorldToCrossings()
{
    T_GFX_MAP_ELEMENT* cells = WorldCells();
    if (!cells)
        return false;
    SetCrossingSystemMapAccess(static_cast<int>(g_cWorld.Width()), cells);
    return true;
}

bool CanChangeGround(int x, int y, int type)
{
    if (EngineHoldsWorld())
        return g_pGfxEngine->CanChangeGround(x, y, type) != 0;
    // Binding comes first because it also proves the world has layers; the map test then guards
    // the index computed from x and y.
    if (!BindWorldToCrossings() || !g_cWorld.IsOnMap(x, y))
        return false;
    return CheckField(x, y, g_cWorld.WorldIdx(x, y), type) != 0;
}

void UpdateWorldPosition(int index)
{
    if (EngineHoldsWorld()) {
        g_pGfxEngine->UpdateWorldPosition(index);
        return;
    }
    if (BindWorldToCrossings())
        RefreshShading(index, false);
}

// Without an engine the result is 0 and sx and sy are not written.
int ScreenOffsets(int x, int y, int& sx, int& sy)
{
    return g_pGfxEngine ? g_pGfxEngine->GetScreenOffsetsByMapIndices(x, y, sx, sy) : 0;
}

// A negative number becomes the largest unsigned one, which fails the manager's range tests and so
// ends as the answer 0.
unsigned int Unsigned(int v)
{
    return v < 0 ? 0xFFFFFFFFu : static_cast<unsigned int>(v);
}

int VehicleFirstJob(int race, int type)
{
    return g_pGfxManager ? g_pGfxManager->GetVehicleFirstJob(Unsigned(race), Unsigned(type)) : 0;
}

int VehicleFrameCount(int race, int job)
{
    return g_pGfxManager ? g_pGfxManager->GetVehicleFrameCount(Unsigned(race), Unsigned(job)) : 0;
}

void VehicleGfxInfo(SGfxObjectInfo& info, int colour, int race, int job, int direction, int step)
{
    // Without a manager the record stays as the caller left it. The two zeros at the end ask for
    // no second body.
    if (g_pGfxManager)
        g_pGfxManager->GetVehicleGfxInfo(info, colour, race, job, direction, step, 0, 0);
}

void ConnectWorldToGfx()
{
    T_GFX_MAP_ELEMENT* cells = WorldCells();
    // The object and pile layers are dereferenced below, so the world must have its layers by now.
    if (!g_pGfxEngine || !cells)
        return;
    g_pGfxEngine->SetGfxLayerAccess(static_cast<int>(g_cWorld.Width()), cells);
    g_pGfxEngine->SetObjectLayerAccess(&MapObjectGetGfxInfo, g_cWorld.m_pMapObjectIds->m_pData,
                                       g_cWorld.m_pPileIds->m_pData);
    g_pGfxEngine->SetMiniMapColorCallback(&GetMiniMapColor);
    g_pGfxEngine->SetIconCallbacks(&WorldSetNumberOfNextLine, &WorldGetIconObjectByX);
}

void ClearObjectLayerAccess()
{
    if (g_pGfxEngine)
        g_pGfxEngine->ClearObjectLayerAccess();
    // Done with or without an engine, since a game that draws nothing binds the crossing system
    // too and it would otherwise keep a pointer to the old cells.
    SetCrossingSystemMapAccess(0, nullptr);
}

int InterfaceVersion()
{
    return CGfxEngine::kInterfaceVersion;
}

IGfxEngine* CreateEngine()
{
    return new CGfxEngine();
}

IGfxManager* CreateManager()
{
    return new CGfxManager();
}

} // namespace

void InstallGfxServices()
{
    SWorldServices& w = WorldServices();
    w.CanChangeGround = &CanChangeGround;
    w.UpdateWorldPosition = &UpdateWorldPosition;
    MapObjectServices().GetScreenOffsetsByMapIndices = &ScreenOffsets;
    SVehicleServices& v = VehicleServices();
    v.GetVehicleFirstJob = &VehicleFirstJob;
    v.GetVehicleFrameCount = &VehicleFrameCount;
    v.GetVehicleGfxInfo = &VehicleGfxInfo;
    GameStateHooks().ConnectWorldToGfx = &ConnectWorldToGfx;
    GameRunHooks().ClearObjectLayerAccess = &ClearObjectLayerAccess;
}

void InstallGfxManagerFactory()
{
    SubsystemFactories().CreateGfxManager = &CreateManager;
}

void InstallGfxEngineFactory()
{
    SSubsystemFactories& f = SubsystemFactories();
    f.GfxInterfaceVersion = &InterfaceVersion;
    f.CreateGfxEngine = &CreateEngine;
}

bool StartGfxManagerWithoutTextures()
{
    // An existing manager is kept and not opened again; false tells the caller that this call did
    // not create it.
    if (g_pGfxManager)
        return false;
    g_pGfxManager = new CGfxManager();
    g_pGfxManager->OpenGFXFiles();
    return true;
}
