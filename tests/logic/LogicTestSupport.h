/*
 * Builds the global surroundings the logic expects, without a window or graphics files. The
 * fixture creates a square world, fresh game data and a map object manager, and points the global
 * engine and gfx manager at its own doubles. Redraw requests pass through a world service into a
 * vector the tests can read. TearDown clears these globals again, so one test leaves nothing for
 * the next to stumble on.
 */
#pragma once
// A headless game for the logic tests: a world of W x W grass elements, the
// game record with its generator, a map object manager, and gfx doubles
// that project like the renderer (wx = (x - 0.5 y) 16, wy = 8 y - trunc(h
// 0.0515625 16)) and take frame counts from a table. Restored afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "logic/Effects.h"
#include "logic/FutureEvents.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "main/IGfxEffects.h"
#include "main/NullGfxEngine.h"
#include "main/IGfxManager.h"
#include "main/States/IStateGame.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"

class CHeadlessGfxEngine : public CNullGfxEngine {
public:
    int GetOutputWidth() override { return 320; }
    int GetOutputHeight() override { return 480; }

    void SetEffectSystemInterfacePtr(IGfxEffects* effects) override { m_pEffects = effects; }
    // Off the map the height counts as 0, which avoids reading outside the landscape. At (10, 4)
    // with height 100, sx is (10 - 2) * 16 = 128 and sy is 32 - trunc(82.5) = -50.
    void ConvertMapPositionToWorldScreenOffsets(int x, int y, float& sx, float& sy) override
    {
        const int h = g_cWorld.IsOnMap(x, y) ? (*g_cWorld.m_pLandscape)[static_cast<size_t>(g_cWorld.WorldIdx(x, y))].m_uGfx0 : 0;
        sx = (static_cast<float>(x) - 0.5f * static_cast<float>(y)) * 16.0f;
        sy = 8.0f * static_cast<float>(y) - std::trunc(static_cast<float>(h) * 0.0515625f * 16.0f);
    }

    IGfxEffects* m_pEffects = nullptr;
};

class CFrameTableGfxManager : public IGfxManager {
public:
    // Frame counts by effect type: 4 to 10.
    static int EffectFrames(int type) { return 4 + type % 7; }

    int OpenGFXFiles() override { return 1; }
    int EnableGfxFile(unsigned int, int, bool, unsigned int) override { return 1; }
    void DisableGfxFile(int) override {}
    bool IsGfxFileEnabled(int) const override { return true; }
    void LoadPersistentSprites() override {}
    void NextFrame() override {}
    void UnloadUnusedSprites(int) override {}
    void UnloadAllSprites() override {}

    // Echoes the request into the info record, so a test can read back which effect, direction and
    // frame were asked for.
    void GetEffectGfxInfo(SGfxObjectInfo& info, int effect, int direction, int frame) override
    {
        info.m_uJob = static_cast<uint32_t>(effect);
        info.m_uDirection = static_cast<uint8_t>(direction);
        info.m_uFrame = static_cast<uint32_t>(frame);
    }
    int GetEffectFrameCount(int effect) override { return EffectFrames(effect); }
    void GetAnimalGfxInfo(SGfxObjectInfo& info, int type, int direction, int frame) override
    {
        // Offset by 1000 to tell animal types from effect and job numbers in the same field.
        info.m_uJob = static_cast<uint32_t>(1000 + type);
        info.m_uDirection = static_cast<uint8_t>(direction);
        info.m_uFrame = static_cast<uint32_t>(frame);
    }
    int GetAnimalFrameCount(int type) override { return 6; }
    void GetHomlingGfxInfo(SGfxObjectInfo& info, int colour, int race, int job, int frame, int direction) override
    {
        info.m_uJob = static_cast<uint32_t>(job);
        info.m_uRace = static_cast<uint32_t>(race);
        info.m_uFrame = static_cast<uint32_t>(frame);
    }
    int GetHomlingJobFrameCount(unsigned int race, unsigned int job, unsigned int direction) override
    {
        // Differs by race, for example 14 frames for race 2, so a mixed-up race shows in the
        // timing.
        return 12 + static_cast<int>(race);
    }
};

// The in-game state as far as the logic asks it: the view centre.
class CCentreGame : public IStateGame {
public:
    int GetPauseCounter() const override { return 0; }
    void Pause(bool) override {}
    void ReadyToGo() override {}
    void VerifyWorldOffset() override {}
    float GetZoomFactor() const override { return 62.5f; }
    // Reads the two public fields, so a test moves the view centre by setting them.
    void GetCenterWorldCoordinate(int& x, int& y) const override { x = m_iX, y = m_iY; }
    int m_iX = 5, m_iY = 5;
};

class LogicTest : public ::testing::Test {
protected:
    void SetUp() override { MakeWorld(64); }
    void TearDown() override
    {
        g_pGfxEngine = nullptr;
        g_pGfxManager = nullptr;
        // The hook goes before the pointer it dereferences, so no redraw request can reach a null
        // vector.
        WorldServices().UpdateWorldPosition = nullptr;
        s_pUpdated = nullptr;
        g_pGameData = nullptr;
        // The map objects are destroyed while the world still exists; the world is taken down
        // after them.
        m_pMapObjects.reset();
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
    }

    // Can be called again within a test for another size: the old world is destructed first and
    // the game data is replaced, but an existing map object manager is kept.
    void MakeWorld(int side)
    {
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = static_cast<uint32_t>(side);
        g_cWorld.Construct();
        for (int i = 0; i < side * side; ++i)
            (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 16;
        m_pGameData = std::make_unique<CGameData>(m_cType);
        g_pGameData = m_pGameData.get();
        g_pGfxEngine = &m_cEngine;
        g_pGfxManager = &m_cManager;
        s_pUpdated = &m_vUpdated;
        // The lambda captures nothing and finds the running fixture's vector through the static
        // pointer, which therefore has to be set first.
        WorldServices().UpdateWorldPosition = [](int index) { s_pUpdated->push_back(index); };
        if (!m_pMapObjects)
            m_pMapObjects = std::make_unique<CMapObjectMgr>();
    }

    void SetTick(uint32_t tick) { g_pGameData->m_uLogicTick = tick; }
    uint32_t Tick() const { return g_pGameData->m_uLogicTick; }
    // The shift binds tighter than the or: x fills the lower and y the upper 16 bits, so (5, 6)
    // gives 393221. x must lie between 0 and 65535.
    static int Packed(int x, int y) { return x | y << 16; }

    CGameType m_cType;
    std::unique_ptr<CGameData> m_pGameData;
    // Elements the renderer was told to redraw.
    static inline std::vector<int>* s_pUpdated = nullptr;
    std::vector<int> m_vUpdated;
    CHeadlessGfxEngine m_cEngine;
    CFrameTableGfxManager m_cManager;
    std::unique_ptr<CMapObjectMgr> m_pMapObjects;
};
