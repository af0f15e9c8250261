#pragma once
// The animal manager's surroundings for its fuzz targets and seed writers:
// a 64 x 64 world of grass with two trees per square, its tiling, the map
// object manager, the war map, the resource map, the game's random numbers and a
// configuration store holding the generated "Config/Animals.cfg" (or the
// text a target gives). CheckAnimalInvariants names the first broken rule.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "ai/resourcemap/AIResourceMap.h"
#include "animalconfig/AnimalConfigWriter.h"
#include "baselib/ClassRegistry.h"
#include "baselib/ConfigManager.h"
#include "define_store.h"
#include "main/CfgMgr.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/nature/animals/AnimalJobs.h"
#include "mapobjects/nature/animals/CAnimalMgr.h"
#include "mapobjects/nature/animals/CLandAnimal.h"
#include "support/KeptTiling.h"
#include "world/WorldManager.h"

class CAnimalFuzzWorld {
public:
    static constexpr int kSide = 64;

    // The generated configuration: one store for the process, which the
    // animals only read. A store of its own text takes its defines from the
    // process's define store.
    CAnimalFuzzWorld() : CAnimalFuzzWorld(DefaultStore()) {}
    // A configuration of its own.
    explicit CAnimalFuzzWorld(const std::string& config) : CAnimalFuzzWorld(ParsedStore(config)) {}
    ~CAnimalFuzzWorld()
    {
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (CAnimal* a = CAnimalMgr::AnimalAt(id)) {
                a->Delete();
                m_pObjects->Destroy(id);
            }
        m_pObjects.reset();
        CWarMap::Done();
        CAIResourceMap::Done();
        g_cAnimalMgr.ShutDown();
        g_cAnimalMgr.Clear();
        g_pGameData = nullptr;
        g_pCfgMgr = nullptr;
        g_pTiling = nullptr;
    }
    CAnimalFuzzWorld(const CAnimalFuzzWorld&) = delete;
    CAnimalFuzzWorld& operator=(const CAnimalFuzzWorld&) = delete;

    void Tick()
    {
        g_cAnimalMgr.Update();
        m_pObjects->LogicUpdate();
        ++m_pGameData->m_uLogicTick;
    }

private:
    static std::unique_ptr<CConfigManager> ParsedStore(const std::string& config)
    {
        auto store = std::make_unique<CDefinesFromStore>(DefineStore());
        store->ParseData(config.data(), static_cast<int>(config.size()));
        return store;
    }
    static CConfigManager& DefaultStore()
    {
        static const std::unique_ptr<CConfigManager> s_pStore =
            ParsedStore(animalconfig::AnimalConfigText(animalconfig::DefaultAnimalConfig()));
        return *s_pStore;
    }
    explicit CAnimalFuzzWorld(std::unique_ptr<CConfigManager> own) : CAnimalFuzzWorld(*own)
    {
        m_pOwnStore = std::move(own);
    }
    explicit CAnimalFuzzWorld(CConfigManager& store)
    {
        RegisterClasses();
        if (!g_cWorld.HasLayers()) {
            g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
            g_cWorld.Construct();
        }
        const size_t n = static_cast<size_t>(kSide) * kSide;
        std::memset(g_cWorld.m_pMapObjectIds->m_pData, 0, sizeof(unsigned short) * n);
        std::memset(g_cWorld.m_pFlags->m_pData, 0, n);
        std::memset(g_cWorld.m_pResources->m_pData, 0, n);
        // The whole landscape layer as the first input saw it.
        static T_GFX_MAP_ELEMENT s_aLand[kSide * kSide];
        static bool s_bLandKept = false;
        if (!s_bLandKept) {
            for (size_t i = 0; i < n; ++i)
                g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = 0x10;
            std::memcpy(s_aLand, g_cWorld.m_pLandscape->m_pData, sizeof s_aLand);
            s_bLandKept = true;
        }
        std::memcpy(g_cWorld.m_pLandscape->m_pData, s_aLand, sizeof s_aLand);
        for (int sy = 0; sy < kSide / 16; ++sy)
            for (int sx = 0; sx < kSide / 16; ++sx) {
                (*g_cWorld.m_pResources)[static_cast<size_t>(g_cWorld.WorldIdx(sx * 16 + 5, sy * 16 + 5))] = 0x71;
                (*g_cWorld.m_pResources)[static_cast<size_t>(g_cWorld.WorldIdx(sx * 16 + 9, sy * 16 + 11))] = 0x71;
            }
        static CKeptTiling s_cTiling;
        s_cTiling.Ready(false);
        g_pCfgMgr = &store;
        m_pGameData = std::make_unique<CGameData>(m_cGameType);
        g_pGameData = m_pGameData.get();
        m_pObjects = std::make_unique<CMapObjectMgr>();
        CWarMap::Init();
        ReadyResourceMap();
        g_cAnimalMgr.Init();
    }

    // The resource map reads only the landscape, flag and resource layers,
    // which every input starts from identically (above), so its records are
    // the same each time: computed for the first input, copied after. Its
    // slice cursor stays at the start Init gives, as nothing here calls its
    // Update or Load.
    static void ReadyResourceMap()
    {
        static uint8_t s_aRecords[sizeof CAIResourceMap::m_cData];
        static bool s_bKept = false;
        if (!s_bKept) {
            CAIResourceMap::Init();
            std::memcpy(s_aRecords, CAIResourceMap::m_cData, sizeof s_aRecords);
            s_bKept = CAIResourceMap::IsInitialized();
            return;
        }
        std::memcpy(CAIResourceMap::m_cData, s_aRecords, sizeof s_aRecords);
        CAIResourceMap::s_iInitialized = 1;
    }

    CGameType m_cGameType;
    std::unique_ptr<CConfigManager> m_pOwnStore;
    std::unique_ptr<CGameData> m_pGameData;
    std::unique_ptr<CMapObjectMgr> m_pObjects;
};

// Null when every animal stands on its element of the map-object layer (a
// killed one has left it) with a current job inside its type's list, and every land list names types
// 1 to 16; else the broken rule. Only the manager's Init writes the land
// lists, so a check between two ticks may leave them out (landLists false).
inline const char* CheckAnimalInvariants(bool landLists = true)
{
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
        const CAnimal* a = CAnimalMgr::AnimalAt(id);
        if (!a)
            continue;
        if (!g_cWorld.IsOnMap(a->X(), a->Y()))
            return "an animal is off the map";
        const int holder = g_cWorld.MapObjectId(g_cWorld.WorldIdx(a->X(), a->Y()));
        // A killed animal waits some ticks for its destruction, already off
        // the layer: its element may be taken meanwhile.
        if (a->m_uUniqueId & UNIQUE_ID_KILLED) {
            if (!(a->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER) || holder == id)
                return "a killed animal still holds its element";
        } else if (holder != id) {
            return "an animal is not on its element";
        }
        if (a->m_uType < 1 || a->m_uType > 16 || a->JobCount() != AnimalJobs::JobCount(a->m_uType))
            return "an animal of a bad type or job list";
        const int job = a->JobIndex();
        if (job < 0 || job >= a->JobCount())
            return "an animal's job lies outside its list";
    }
    for (int land = 0; landLists && land < CAnimalMgr::kLandTypes; ++land)
        for (int type : g_cAnimalMgr.TypesOfLand(land))
            if (type < 1 || type > 16)
                return "a land list names a bad type";
    if (g_cAnimalMgr.Living() < 0 || g_cAnimalMgr.LivingNotHuntable() < 0)
        return "a negative count";
    return nullptr;
}
