/*
 * Gives the nature tests a small game to run in, by pointing the game's globals at objects the
 * fixture owns. SetUp keeps the old pointers, installs its own and then empties the decoration
 * manager, which is itself global; TearDown empties it again before it puts the pointers back. In
 * between, a test adds objects through g_cDecoObjMgr, moves time on with Tick and reads the result
 * from the world with At, Flags, Resource and PileLayer.
 */
#pragma once
// A 64 x 64 world with the map object manager, a tiling that counts the
// land blocks of each element, a gfx manager with made-up object jobs
// (type t starts at job 16 t; 3 frames unless a test sets others), the
// define names of the configuration store, the game's random numbers and
// tick, and an empty decoration manager; everything restored afterwards.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "baselib/ConfigManager.h"
#include "defines/DefineRegistry.h"
#include "main/CfgMgr.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "main/IGfxManager.h"
#include "mapobjects/MapObjectsTestSupport.h"
#include "mapobjects/nature/CDecoObjMgr.h"
#include "mapobjects/nature/IDecoObject.h"
#include "objectinfo/ObjectInfoWriter.h"
#include "support/NullTiling.h"

class CObjectJobsGfx final : public IGfxManager {
public:
    int OpenGFXFiles() override { return 1; }
    int EnableGfxFile(unsigned int, int, bool, unsigned int) override { return 1; }
    void DisableGfxFile(int) override {}
    bool IsGfxFileEnabled(int) const override { return false; }
    void LoadPersistentSprites() override {}
    void NextFrame() override {}
    void UnloadUnusedSprites(int) override {}
    void UnloadAllSprites() override {}
    int GetObjectFirstJob(unsigned int type) override { return static_cast<int>(16 * type); }
    // The key is a job, not a type: frames[16 + s] is for stage s of type 1. The lookup uses find,
    // so asking for a job that is not set adds no entry.
    int GetObjectFrameCount(int job) override
    {
        auto it = frames.find(job);
        return it == frames.end() ? 3 : it->second;
    }
    std::map<int, int> frames;
};

class CBlockCountTiling final : public CNullTiling {
public:
    explicit CBlockCountTiling(int side) : m_iSide(side), blocks(static_cast<size_t>(side) * side, 0) {}
    // Counts instead of setting a mark, so overlapping footprints add up and unequal numbers of
    // sets and clears show. With a side of 64, (10, 10) is entry 10 + 10 * 64 = 650; both
    // coordinates must lie from 0 to side - 1.
    void SetBlockedLand(int x, int y) override { ++blocks[static_cast<size_t>(x + y * m_iSide)]; }
    void ClearBlockedLand(int x, int y) override { --blocks[static_cast<size_t>(x + y * m_iSide)]; }
    int CheckFlagBits(int, int, unsigned int, unsigned int const*, unsigned int) override { return 1; }
    int Blocked(int x, int y) const { return blocks[static_cast<size_t>(x + y * m_iSide)]; }

    int m_iSide;
    std::vector<int> blocks;
};

class NatureTest : public MapObjectsTest {
protected:
    void SetUp() override
    {
        MapObjectsTest::SetUp();
        store = std::make_unique<CConfigManager>();
        RegisterDefineArrays(*store);
        savedCfg = g_pCfgMgr;
        g_pCfgMgr = store.get();
        savedGfx = g_pGfxManager;
        g_pGfxManager = &gfx;
        tiling = std::make_unique<CBlockCountTiling>(64);
        savedTiling = g_pTiling;
        g_pTiling = tiling.get();
        gameData = std::make_unique<CGameData>(gameType);
        g_pGameData = gameData.get();
        g_cDecoObjMgr.Clear();
        g_cDecoObjMgr.ClearInfos();
    }
    void TearDown() override
    {
        // Comes first, while the tiling, the gfx manager and the game data are still installed, so
        // that objects being dropped can still reach them.
        g_cDecoObjMgr.Clear();
        g_cDecoObjMgr.ClearInfos();
        g_pGameData = nullptr;
        g_pTiling = savedTiling;
        g_pGfxManager = savedGfx;
        g_pCfgMgr = savedCfg;
        MapObjectsTest::TearDown();
    }
    static void Info(const std::vector<objectinfo::SObjectEntry>& entries)
    {
        const std::vector<uint8_t> b = objectinfo::ObjectInfoFile(entries);
        g_cDecoObjMgr.ReadObjectInfos(b.data(), b.size());
    }
    static IDecoObject* At(int x, int y) { return CDecoObjMgr::DecoAt(g_cWorld.RawPileId(g_cWorld.WorldIdx(x, y))); }
    static uint8_t Flags(int x, int y) { return g_cWorld.Flags(g_cWorld.WorldIdx(x, y)); }
    static uint8_t Resource(int x, int y) { return (*g_cWorld.m_pResources)[static_cast<size_t>(g_cWorld.WorldIdx(x, y))]; }
    static int PileLayer(int x, int y) { return g_cWorld.RawPileId(g_cWorld.WorldIdx(x, y)); }
    // One logic tick of the game: the wheel and the game's tick count.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            // The count goes up after the update, so what an object does in a tick is stamped with
            // the count from before it.
            mgr->LogicUpdate();
            ++gameData->m_uLogicTick;
        }
    }
    static int CountDecorations()
    {
        int n = 0;
        // Both ends of the range are included. Slots without a decoration give null and add 0.
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            n += CDecoObjMgr::DecoAt(id) != nullptr;
        return n;
    }

    CObjectJobsGfx gfx;
    std::unique_ptr<CBlockCountTiling> tiling;
    std::unique_ptr<CConfigManager> store;
    CConfigManager* savedCfg = nullptr;
    IGfxManager* savedGfx = nullptr;
    ITiling* savedTiling = nullptr;
    // Declared before gameData, which is built from it, so it is also destroyed after it.
    CGameType gameType;
    std::unique_ptr<CGameData> gameData;
};
