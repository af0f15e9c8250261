/*
 * Sets up the global state that animal logic reads, so that a test can shape the ground, write
 * species settings, run ticks and count the animals that result. SetUp points the configuration,
 * tiling and game data globals at objects the fixture owns, and TearDown turns them away again
 * before those objects die. Start initialises the resource map and then the animal manager; Tick
 * drives the manager and the object wheel together. The helpers that mark trees, darkness and
 * blocks write straight into the world layers and create no entity.
 */
#pragma once
// A 256 x 256 world of grass with the map object manager, the war map, the
// resource map, a configuration store holding "Config/Animals.cfg" as the
// tests write it, the game's random numbers and tick, and players of chosen
// races; everything restored afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/resourcemap/AIResourceMap.h"
#include "animalconfig/AnimalConfigWriter.h"
#include "baselib/ClassRegistry.h"
#include "baselib/ConfigManager.h"
#include "defines/DefineRegistry.h"
#include "main/CfgMgr.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "main/NullGfxEngine.h"
#include "main/PlayerManager.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/ScannerServices.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/nature/animals/CAnimalMgr.h"
#include "mapobjects/nature/animals/CLandAnimal.h"
#include "support/KeptTable.h"
#include "support/NullTiling.h"
#include "world/Alliances.h"
#include "world/WorldManager.h"

// A view of the shell's output size centred on an element the test moves
// (none while the centre is negative), with the renderer's unzoomed world
// offsets of elements, so that flying effects take their steps.
class CCameraEngine final : public CNullGfxEngine {
public:
    // Returns 0 off the map with the outputs unwritten, 3 when the element falls inside the
    // output, and 1 when it is on the map but out of view or there is no centre. With the centre
    // at (10, 10), element (12, 9) lies 32 right of and 8 above the middle.
    int GetScreenOffsetsByMapIndices(int x, int y, int& sx, int& sy) override
    {
        if (!g_cWorld.IsOnMap(x, y))
            return 0;
        sx = (x - cx) * 16 + kOutputWidth / 2;
        sy = (y - cy) * 8 + kOutputHeight / 2;
        return cx >= 0 && sx >= 0 && sy >= 0 && sx < kOutputWidth && sy < kOutputHeight ? 3 : 1;
    }
    int GetClosestMapPoint(int, int, int& x, int& y) override
    {
        if (cx < 0 || cy < 0)
            return -1;
        x = cx, y = cy;
        return 0;
    }
    // Each row shifts half an element to the left: (4, 2) gives (4 - 1) * 16 = 48 and 2 * 8 = 16.
    // The centre plays no part.
    void ConvertMapPositionToWorldScreenOffsets(int x, int y, float& sx, float& sy) override
    {
        sx = (static_cast<float>(x) - 0.5f * static_cast<float>(y)) * 16.0f;
        sy = static_cast<float>(y) * 8.0f;
    }
    int cx = -1;
    int cy = -1;
};

class CLandCountTiling final : public CNullTiling {
public:
    int NumberOfLandElements() const override { return land; }
    int land = 0;
};

class AnimalTest : public ::testing::Test {
protected:
    static constexpr int kSide = 256;

    void SetUp() override
    {
        RegisterClasses();
        MapObjectServices() = SMapObjectServices();
        ScannerServices() = SScannerServices();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
        g_cWorld.Construct();
        for (int i = 0; i < kSide * kSide; ++i)
            g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = 0x10;
        mgr = new CMapObjectMgr();
        CWarMap::Init();
        store = std::make_unique<CConfigManager>();
        RegisterDefineArrays(*store);
        // The old pointer is kept for TearDown, since the store ends with the fixture and the
        // global must not outlast it.
        savedCfg = g_pCfgMgr;
        g_pCfgMgr = store.get();
        savedTiling = g_pTiling;
        g_pTiling = &tiling;
        tiling.land = kSide * kSide;
        gameData = std::make_unique<CGameData>(gameType);
        g_pGameData = gameData.get();
        Players({0});
    }
    void TearDown() override
    {
        // The animals go while the manager still exists, since Destroy is called through it.
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (CAnimal* a = CAnimalMgr::AnimalAt(id)) {
                a->Delete();
                mgr->Destroy(id);
            }
        delete mgr;
        CWarMap::Done();
        CAIResourceMap::Done();
        g_cAnimalMgr.ShutDown();
        g_cAnimalMgr.Clear();
        Players({});
        g_pGameData = nullptr;
        g_pTiling = savedTiling;
        g_pCfgMgr = savedCfg;
        MapObjectServices() = SMapObjectServices();
        ScannerServices() = SScannerServices();
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
    }
    // Players 1.. of the races given.
    static void Players(const std::vector<int>& races)
    {
        // Slots beyond the list fall back to race 0 and slot 0 is left alone: Players({0, 2})
        // gives player 1 race 0 and player 2 race 2.
        CPlayerManager::m_iNumberOfPlayer = static_cast<int>(races.size());
        for (int p = 1; p < CPlayerManager::kSlots; ++p)
            CPlayerManager::m_cPlayerInfos[p].m_iRace = p <= static_cast<int>(races.size()) ? races[p - 1] : 0;
    }
    void Config(const std::vector<animalconfig::SGroup>& groups)
    {
        const std::string text = animalconfig::AnimalConfigText(groups);
        store->ParseData(text.data(), static_cast<int>(text.size()));
    }
    static int Index(int x, int y) { return g_cWorld.WorldIdx(x, y); }
    static void Tree(int x, int y) { (*g_cWorld.m_pResources)[static_cast<size_t>(Index(x, y))] = 0x71; }
    static void Dark(int x, int y) { g_cWorld.m_pFlags->m_pData[Index(x, y)] |= 0x04; }
    static void Light(int x, int y) { g_cWorld.m_pFlags->m_pData[Index(x, y)] &= static_cast<uint8_t>(~0x04); }
    static void Block(int x, int y) { g_cWorld.m_pFlags->m_pData[Index(x, y)] |= 0x01; }
    // Two trees in every square: each square is plain.
    static void PlainEverywhere()
    {
        // 256 / 16 makes 16 squares a side; square (1, 0) gets its trees at (21, 5) and (26, 9).
        for (int sy = 0; sy < kSide / 16; ++sy)
            for (int sx = 0; sx < kSide / 16; ++sx) {
                Tree(sx * 16 + 5, sy * 16 + 5);
                Tree(sx * 16 + 10, sy * 16 + 9);
            }
    }
    void Start()
    {
        CAIResourceMap::Init();
        g_cAnimalMgr.Init();
    }
    // One logic tick: the manager, then the wheel.
    void Tick()
    {
        // The counter moves last, so the manager and the wheel are both called under the same tick
        // number.
        g_cAnimalMgr.Update();
        mgr->LogicUpdate();
        ++gameData->m_uLogicTick;
    }
    static int CountAnimals()
    {
        int n = 0;
        // An animal with flag 0x04000000 set is left out; the null test comes first so that the
        // flags are read from an existing entity.
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            n += CAnimalMgr::AnimalAt(id) != nullptr && !(CMapObjectMgr::GetEntity(id)->m_uFlags & 0x04000000u);
        return n;
    }
    // Null both for an id without an animal and for an animal that is not a CLandAnimal.
    static CLandAnimal* Animal(int id) { return dynamic_cast<CLandAnimal*>(CAnimalMgr::AnimalAt(id)); }

    CMapObjectMgr* mgr = nullptr;
    std::unique_ptr<CConfigManager> store;
    CConfigManager* savedCfg = nullptr;
    CLandCountTiling tiling;
    ITiling* savedTiling = nullptr;
    CGameType gameType;
    std::unique_ptr<CGameData> gameData;
    // The tables this fixture empties, as it found them.
    CKeptTable<SMapObjectServices> m_cKeptMapObjectServices{MapObjectServices()};
    // Like the table above, taken when the fixture is constructed, which is before SetUp empties
    // it.
    CKeptTable<SScannerServices> m_cKeptScannerServices{ScannerServices()};
};

inline const std::vector<animalconfig::SGroup> kDeerOnPlain = {
    {"ANIMAL_DATA", {{"LAND_POP", 8}}},
    {"ANIMAL_DEERFE", {{"LAND_TYPE", 2}, {"HUNTABLE", 1}}},
};
