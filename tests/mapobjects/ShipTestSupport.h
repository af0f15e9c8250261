#pragma once
// Ships on the 64 x 64 vehicle world, grass with a lake from (20, 20) to (50, 50):
// the water flags of the lake live in the stand-in tile layer 1, so ships
// keep 5 elements from its shores. People units are test entities of kind
// 1 that record the events they get.
#include "VehicleTestSupport.h"

#include "mapobjects/FerryShip.h"
#include "mapobjects/Ship.h"
#include "mapobjects/TransportShip.h"
#include "Pathing/TilingWorld.h"
#include "world/Water.h"

class ShipTest : public VehicleTest {
protected:
    static constexpr int kLakeFrom = 20;
    static constexpr int kLakeTo = 50;
    static constexpr int kWater = 2;
    static constexpr int kGrass = 16;

    void SetUp() override
    {
        VehicleTest::SetUp();
        for (int i = 0; i < 64 * 64; ++i)
            g_cWorld.SetGroundInit(i, kGrass);
        for (int y = kLakeFrom; y <= kLakeTo; ++y)
            for (int x = kLakeFrom; x <= kLakeTo; ++x)
                g_cWorld.SetGroundInit(g_cWorld.WorldIdx(x, y), kWater);
        CWater::Init(layers[1].data());
        // The route search reads the world through the tiling's view.
        CTilingWorld::WorldInterfaceInit(64, g_cWorld.m_pLandscape->m_pData, g_cWorld.m_pFlags->m_pData,
                                         g_cWorld.m_pFog->m_pData);
    }
    void TearDown() override
    {
        delete mgr;
        mgr = nullptr;
        CTilingWorld::WorldInterfaceDone();
        CWater::Done();
        VehicleTest::TearDown();
    }
    template <class T>
    T* AddShip(int x, int y, int type, int player = 1, bool underConstruction = false)
    {
        const int id = g_cVehicleMgr.AddVehicle(x, y, player, type, 0, underConstruction);
        return dynamic_cast<T*>(CMapObjectMgr::GetEntity(id));
    }
    CFerryShip* AddFerry(int x, int y, int player = 1) { return AddShip<CFerryShip>(x, y, VEHICLE_FERRY, player); }
    CTransportShip* AddTransport(int x, int y, int player = 1)
    {
        return AddShip<CTransportShip>(x, y, VEHICLE_TRANSPORTSHIP, player);
    }
    // A kind-1 unit standing at (x, y).
    CTestEntity* Person(int x, int y, const std::string& name, int player = 1, int type = 29)
    {
        CTestEntity* e = Make(name);
        e->m_uKind = ENTITY_KIND_HOMLING;
        e->m_uType = static_cast<uint8_t>(type);
        e->m_uOwner = static_cast<uint8_t>(player * 16);
        e->m_uFlags |= ENTITY_FLAG_READY | ENTITY_FLAG_VISIBLE;
        e->m_iPosition = Y16X16::Pack(x, y);
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(x, y), e->m_uId);
        return e;
    }
    // A building of the type standing at (x, y).
    CTestEntity* Building(int x, int y, int type, const std::string& name = "building")
    {
        CTestEntity* e = Make(name);
        e->m_uKind = ENTITY_KIND_BUILDING;
        e->m_uType = static_cast<uint8_t>(type);
        e->m_uFlags |= ENTITY_FLAG_READY;
        e->m_iPosition = Y16X16::Pack(x, y);
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(x, y), e->m_uId);
        return e;
    }
    // The events the named entity has processed, in order.
    std::vector<std::string> EventsOf(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const std::string& l : log)
            if (l.rfind("event " + name + " ", 0) == 0)
                out.push_back(l.substr(7 + name.size()));
        return out;
    }
};
