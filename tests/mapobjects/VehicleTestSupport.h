#pragma once
// Carts on a 64 x 64 world for the vehicle tests: a game record for the
// logic tick, the default vehicle properties, a stand-in tile layer (tile
// 100, sector 5, eco-sector 3 of player 1) and recording stand-ins for the
// subsystems above the map objects. A scripted walking object can replace
// a vehicle's own.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "MapObjectsTestSupport.h"
#include "GroupTestSupport.h"
#include "ScriptedWalking.h"

#include "Pathing/Tiles.h"
#include "Pathing/Walking.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "main/PlayerManager.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "mapobjects/Cart.h"
#include "mapobjects/GroupMgr.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/VehicleServices.h"
#include "support/KeptTable.h"
#include "world/ITiling.h"
#include "world/Y16X16.h"

class VehicleTest : public MapObjectsTest {
protected:
    void SetUp() override
    {
        MapObjectsTest::SetUp();
        s_pSelf = this;
        gameData = new CGameData(gameType);
        g_pGameData = gameData;
        CVehicleInfoMgr::SetDefaults();
        g_cVehicleMgr.Clear();
        s_cGroupMgr.Clear();
        for (int p = 0; p < CPlayerManager::kSlots; ++p)
            CPlayerManager::m_cPlayerInfos[p].m_iRace = 0;
        CPlayerManager::m_cPlayerInfos[3].m_iRace = 3;
        CPlayerManager::m_iLocalPlayer = 1;
        for (int l = 0; l < 2; ++l) {
            layers[l].assign(64 * 64, 100);
            savedLayers[l] = ITiling::m_pTileIds[l];
            ITiling::m_pTileIds[l] = layers[l].data();
        }
        savedTile = CTiles::m_cTiles[100];
        CTiles::m_cTiles[100] = STile{0, 5, 3, 0, 0, 0, 0};
        VehicleServices() = SVehicleServices();
        SVehicleServices& s = VehicleServices();
        s.EcoSectorPlayer = [](int sector) { return sector == 3 ? 1 : 0; };
        s.NrOfGoods = [](int, int good) { return s_pSelf->stock[good]; };
        s.SearchSpaceForGoods = [](int, int, int good, int n) {
            Call("pile " + std::to_string(good) + " " + std::to_string(n));
        };
        s.AddPile = [](int x, int y, int good, int n, int role) {
            Call("addpile " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(good) + " " +
                 std::to_string(n) + " " + std::to_string(role));
        };
        s.SendGuiEvent = [](int, const CInfoExchange*) {};
    }
    void TearDown() override
    {
        delete mgr;
        mgr = nullptr;
        VehicleServices() = SVehicleServices();
        g_cVehicleMgr.Clear();
        CTiles::m_cTiles[100] = savedTile;
        for (int l = 0; l < 2; ++l)
            ITiling::m_pTileIds[l] = savedLayers[l];
        g_pGameData = nullptr;
        delete gameData;
        MapObjectsTest::TearDown();
    }
    CCart* AddCart(int x, int y, int player = 1, int dir = 0, bool underConstruction = false)
    {
        const int id = g_cVehicleMgr.AddVehicle(x, y, player, VEHICLE_CART, dir, underConstruction);
        return dynamic_cast<CCart*>(CMapObjectMgr::GetEntity(id));
    }
    CScriptedWalking* Script(CVehicle& v)
    {
        // A catapult's walking in sector 5 on tile 100: a blocked step (0x28)
        // when the script is out; it answers no destination.
        auto* w = new CScriptedWalking(WALKING_TYPE_CATAPULT, 5, 100, 0x28);
        w->m_iIdle = 8;
        w->m_bAnswersDestination = false;
        v.SetWalking(w);
        return w;
    }
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            ++gameData->m_uLogicTick;
            mgr->LogicUpdate();
        }
    }
    int At(int x, int y) const { return g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)); }
    // The vehicle chunk as a save writes it.
    static std::vector<uint8_t> VehicleChunk()
    {
        return SavedBytes([](IJ6Chunk& c) { g_cVehicleMgr.Save(c); });
    }
    // The vehicle chunk loaded into a fresh entity table and world.
    void ReloadVehicles(const std::vector<uint8_t>& bytes)
    {
        delete mgr;
        mgr = new CMapObjectMgr();
        g_cWorld.Destruct();
        g_cWorld.Construct();
        g_cVehicleMgr.Clear();
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned>(bytes.size()));
        g_cVehicleMgr.Load(in);
    }
    // Entries of the recorded calls that start with the prefix.
    std::vector<std::string> CallsStarting(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& c : s_vCalls)
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }

public:
    int stock[64] = {};

protected:
    CGameType gameType;
    CGameData* gameData = nullptr;
    std::vector<unsigned short> layers[2];
    unsigned short* savedLayers[2] = {};
    STile savedTile{};
    static inline VehicleTest* s_pSelf = nullptr;
    // The tables this fixture empties, as it found them.
    CKeptTable<SVehicleServices> m_cKeptVehicleServices{VehicleServices()};
};
