/*
 * Gives each test a 64 x 64 world, a new CMapObjectMgr and two logs to check. Entities write their
 * updates, events and end of life to the fixture's log through a static pointer, while the service
 * callbacks write to s_vCalls. SetUp puts the log, world and callbacks in place before it creates
 * the manager. TearDown deletes the manager first, so whatever its destructor calls still finds
 * them.
 */
#pragma once
// A world, a map object manager and a test entity for one test, with
// recording stand-ins for the war map, the statistics, the groups, the
// input processor and the renderer; everything restored afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "baselib/ClassRegistry.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "support/KeptTable.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"

// Records its updates and events in the shared log.
class CTestEntity : public IAnimatedEntity {
public:
    // Points at the running fixture's log and is null between tests; Log then drops the line
    // instead of writing into a destroyed vector.
    static inline std::vector<std::string>* s_pLog = nullptr;

    explicit CTestEntity(int id, std::string name = "") : IAnimatedEntity(id), m_sName(std::move(name)) {}
    explicit CTestEntity(IJ6Chunk& chunk) : IAnimatedEntity(chunk) {}

    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override
    {
        // A true result ends the update here: it is not counted or logged, onUpdate does not run
        // and nothing is rebooked.
        if (ProcessAllEvents())
            return;
        ++m_iUpdates;
        Log("update " + m_sName);
        if (onUpdate)
            onUpdate(*this);
        // Read after onUpdate, so a callback can start or stop the rebooking for this same update;
        // 0 books nothing.
        if (m_iRebook > 0)
            RegisterForLogicUpdate(m_iRebook);
    }
    void ConvertEventIntoGoal(CEntityEvent* e) override
    {
        Log("event " + m_sName + " " + std::to_string(e->m_iType));
        if (onEvent)
            onEvent(*this, *e);
    }
    void Delete() override
    {
        // Only logs and unbooks the entity. Its memory goes later, and the destructor's own
        // "destroy" line lets a test check that order.
        Log("delete " + m_sName);
        UnRegisterFromLogicUpdate();
    }
    ~CTestEntity() override { Log("destroy " + m_sName); }

    void Log(const std::string& s)
    {
        if (s_pLog)
            s_pLog->push_back(s);
    }

    std::string m_sName;
    int m_iUpdates = 0;
    int m_iRebook = 0;
    std::function<void(CTestEntity&)> onUpdate;
    std::function<void(CTestEntity&, CEntityEvent&)> onEvent;
    SGfxObjectInfo m_sGfx;
};

class MapObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterClasses();
        s_vCalls.clear();
        CTestEntity::s_pLog = &log;
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 64;
        g_cWorld.Construct();
        MapObjectServices() = SMapObjectServices();
        SMapObjectServices& s = MapObjectServices();
        // Builds no list: only m_uPrev changes, to 0 here and to kUnlinked on removal.
        s.WarMapAddEntity = [](IEntity& e) {
            e.m_cWarMapNode.m_uPrev = 0;
            Call("warmap add " + std::to_string(e.m_uId));
        };
        s.WarMapRemoveEntity = [](IEntity& e) {
            e.m_cWarMapNode.m_uPrev = CWarMapNode::kUnlinked;
            Call("warmap remove " + std::to_string(e.m_uId));
        };
        s.DeSelectEntity = [](int id) { Call("deselect " + std::to_string(id)); };
        s.DetachEntityFromAllGroups = [](int id) { Call("groups " + std::to_string(id)); };
        // The numbers are logged in argument order, so killer 1 and type 5 give "kill 1 5".
        s.IncKillsOfType = [](int k, int t) { Call("kill " + std::to_string(k) + " " + std::to_string(t)); };
        s.IncLossesOfType = [](int p, int t) { Call("loss " + std::to_string(p) + " " + std::to_string(t)); };
        s.IncKillsVehicleOfType = [](int k, int t) { Call("vkill " + std::to_string(k) + " " + std::to_string(t)); };
        s.IncLossesVehicleOfType = [](int p, int t) { Call("vloss " + std::to_string(p) + " " + std::to_string(t)); };
        mgr = new CMapObjectMgr();
    }
    void TearDown() override
    {
        delete mgr;
        CTestEntity::s_pLog = nullptr;
        MapObjectServices() = SMapObjectServices();
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
    }

    CTestEntity* Make(const std::string& name = "")
    {
        return new CTestEntity(CMapObjectMgr::GetFreeSlot(), name);
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            mgr->LogicUpdate();
    }
    static void Call(const std::string& s) { s_vCalls.push_back(s); }

    CMapObjectMgr* mgr = nullptr;
    std::vector<std::string> log;
    // Static so that the service lambdas, which capture nothing, can reach it through Call. It
    // outlives each fixture, which is why SetUp clears it.
    static inline std::vector<std::string> s_vCalls;
    // The tables this fixture empties, as it found them.
    CKeptTable<SMapObjectServices> m_cKeptMapObjectServices{MapObjectServices()};
};
