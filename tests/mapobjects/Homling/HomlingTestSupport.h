#pragma once
// The people units in the running economy world of the building tests: the
// real unit manager installed, a unit type table of a few types, one wait
// list per type, the war map, and test roles standing in for the roles of
// later work (registered in the role factory under their ids). A walking
// object that answers scripted codes lets a test step a unit by hand.
#include <deque>
#include <set>
#include <vector>

#include "Pathing/Walking.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "mapobjects/BuildingRoles/EconomyWorld.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/ScannerServices.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingRoleFactory.h"
#include "mapobjects/Homling/HomlingSubsystem.h"

// Answers each Walk with the next queued code (8 when none); the elements
// in m_sBlocked are blocked.
class CScriptedWalking : public CWalking {
public:
    void Store(IJ6Chunk&) override {}
    void Init(int destination, int) override { m_iDestination = destination; }
    int Walk(int) override
    {
        if (m_dCodes.empty())
            return WalkResult::kNoStep;
        const int c = m_dCodes.front();
        m_dCodes.pop_front();
        return c;
    }
    int IdleWalk(int, int) override { return m_iIdle; }
    bool IsNotBlocked(int index) override { return !m_sBlocked.count(index); }
    bool IsNotOccupied(int) override { return true; }
    int SectorId(int) override { return 0; }
    int GetNextWaypoint() override { return -1; }
    int FindNearest(int, int to, int) override { return to; }
    void Init(CWalking*, int) override {}
    void InitIfLeader(int, int) override {}
    int DestinationXY() override { return m_iDestination; }
    CWalking* DetachWalking() override { return nullptr; }
    int State() override { return 0; }
    int GetWalkingType() override { return WALKING_TYPE_WORKER; }
    int TileId(int) override { return 0; }
    int FindPathAStar64(int, int, CDirCache&) override { return 0; }

    std::deque<int> m_dCodes;
    std::set<int> m_sBlocked;
    int m_iIdle = WalkResult::kNoStep;
    int m_iDestination = -1;
};

// A role of the id: runs its job list task by task (a GO task walks), keeps
// the events it is sent, and stores one byte of its own.
template <int Id>
class TTestHomlingRole : public IHomlingRole {
public:
    TTestHomlingRole() = default;
    explicit TTestHomlingRole(IJ6Chunk& c) : IHomlingRole(c) { m_uOwn = LOAD_UINT8(c); }
    static CPersistence* New(IJ6Chunk& c) { return new TTestHomlingRole(c); }
    static IHomlingRole* Create() { return new TTestHomlingRole(); }
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& c) override
    {
        IHomlingRole::Store(c);
        SAVE_UINT8(c, m_uOwn);
    }
    void PostLoadInit(CHomling* u) override { ++m_iPostLoads; }
    CWalking* InitWalking(CHomling* u) override
    {
        return u->Walking() ? u->Walking() : CWalking::Create(WALKING_TYPE_WORKER, u->OwnerPlayer());
    }
    void Init(CHomling* u) override
    {
        m_uSelfId = u->m_uId;
        u->AddToWarMap();
    }
    void TakeJob(CHomling* u) override
    {
        ++m_iTakeJobs;
        if (u->HasCurrentTask())
            InitCommonTaskValues(u, *u->m_itCurrentTask);
        Register(u, 1);
    }
    void LogicUpdateJob(CHomling* u) override
    {
        if (m_uTaskKind == CEntityTask::GO)
            Go(u);
        else
            GetNextJob(u);
    }
    void GetNextJob(CHomling* u) override
    {
        if (u->HasCurrentTask() && ++u->m_itCurrentTask != u->m_pToDoList->end())
            TakeJob(u);
        else
            u->TakeWaitList();
    }
    void ConvertEventIntoGoal(CHomling*, CEntityEvent* e) override { m_vEvents.push_back(*e); }
    int GetHomlingRole() const override { return Id; }

    uint8_t m_uOwn = 0;
    int m_iTakeJobs = 0;
    int m_iPostLoads = 0;
    std::vector<CEntityEvent> m_vEvents;
    static inline uint32_t m_iClassID = 0;
};

using CTestCarrierRole = TTestHomlingRole<IHomlingRole::CARRIER_ROLE>;
using CTestWorkerRole = TTestHomlingRole<IHomlingRole::HOUSE_WORKER_ROLE>;
using CTestSoldierRole = TTestHomlingRole<IHomlingRole::SOLDIER_ROLE>;
using CTestFleeRole = TTestHomlingRole<IHomlingRole::FLEE_ROLE>;
using CTestDoorRole = TTestHomlingRole<IHomlingRole::DOOR_ROLE>;

class HomlingWorldTest : public EconomyWorld {
protected:
    // Types of the test's table: the carrier, a woodcutter (axe), a
    // smith, a swordsman, a donkey and a type whose role has no class.
    static constexpr int kCarrier = 1, kWoodcutter = 2, kSmith = 12, kSwordsman = 29, kDonkey = 60, kRoleless = 5;
    static constexpr int kAxe = 7;
    static constexpr int kWaitFrames = 4;

    void SetUp() override
    {
        EconomyWorld::SetUp();
        // The game's roles first; the test's replace them.
        m_cScanner = ScannerServices();
        InstallHomlingSubsystem();
        Register<CTestCarrierRole>(IHomlingRole::CARRIER_ROLE);
        Register<CTestWorkerRole>(IHomlingRole::HOUSE_WORKER_ROLE);
        Register<CTestSoldierRole>(IHomlingRole::SOLDIER_ROLE);
        Register<CTestFleeRole>(IHomlingRole::FLEE_ROLE);
        Register<CTestDoorRole>(IHomlingRole::DOOR_ROLE);
        CHomlingMgr::ClearInfo();
        for (int race = 0; race < CHomlingMgr::kRaces; ++race) {
            Type(race, kCarrier, IHomlingRole::CARRIER_ROLE, 10, 0);
            Type(race, kWoodcutter, IHomlingRole::HOUSE_WORKER_ROLE, 10, kAxe);
            Type(race, kSmith, IHomlingRole::HOUSE_WORKER_ROLE, 10, 0);
            Type(race, kSwordsman, IHomlingRole::SOLDIER_ROLE, 40, 0);
            Type(race, kDonkey, IHomlingRole::HOUSE_WORKER_ROLE, 30, 0);
            Type(race, kRoleless, IHomlingRole::THIEF_ROLE, 10, 0);
        }
        m_pJobs = std::make_unique<CEntityToDoListMgr>(nullptr, nullptr);
        for (int t : {kCarrier, kWoodcutter, kSmith, kSwordsman, kDonkey, kRoleless}) {
            CEntityTask wait;
            wait.m_uKind = CEntityTask::WAIT;
            wait.m_uFrameCount = kWaitFrames;
            wait.m_uGfxJob = static_cast<uint16_t>(100 + t);
            m_pJobs->m_pJobLists[0][t] = new CEntityToDoListMgr::TaskList{wait, wait};
            for (int race = 1; race < CHomlingMgr::kRaces; ++race)
                m_pJobs->m_pJobLists[race][t] = m_pJobs->m_pJobLists[0][t];
        }
        m_pSavedJobs = g_pEntityToDoListMgr;
        g_pEntityToDoListMgr = m_pJobs.get();
        CWarMap::Init();
        g_cHomlingMgr.Clear();
        Own(0, 0, 63, 40, 1);
        Own(0, 41, 63, 63, 2);
        Build();
    }
    void TearDown() override
    {
        m_pMapObjects.reset();
        CMapObjectMgr::s_pMakePlaceholder = nullptr;
        ScannerServices() = m_cScanner;
        g_cHomlingMgr.Clear();
        CHomlingMgr::ClearInfo();
        CHomlingRoleFactory::Reset();
        g_pEntityToDoListMgr = m_pSavedJobs;
        m_pJobs.reset();
        CWarMap::Done();
        EconomyWorld::TearDown();
    }

    template <class T>
    static void Register(int id)
    {
        if (!T::m_iClassID)
            CPersistence::RegisterClassWhithId(T::m_iClassID, &T::New, 0);
        CHomlingRoleFactory::Register<T>(id);
    }
    static void Type(int race, int type, int role, int health, int tool)
    {
        SHomlingInfo& h = CHomlingMgr::m_vHomlingInfos[race][type];
        h = SHomlingInfo();
        h.m_uRoleId = static_cast<uint8_t>(role);
        h.m_uMaxHealth = static_cast<uint8_t>(health);
        h.m_uToolGood = static_cast<uint8_t>(tool);
        h.m_vJobLists = {static_cast<uint8_t>(type)};
    }
    static CHomling* Unit(int id) { return dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id)); }
    // A unit made by the manager; fails the test when none was made.
    CHomling* Make(int type, int x, int y, int player = 1)
    {
        const int id = g_cHomlingMgr.AddHomling(x, y, player, type, 0);
        EXPECT_GT(id, 0) << type;
        return Unit(id);
    }
    // The unit walks with a scripted walking object from now on.
    static CScriptedWalking& Script(CHomling& u)
    {
        auto* w = new CScriptedWalking();
        u.SetWalking(w);
        return *w;
    }
    template <int Id>
    static TTestHomlingRole<Id>& RoleOf(CHomling& u)
    {
        return *static_cast<TTestHomlingRole<Id>*>(u.Role());
    }
    // The booked delay of the unit, 0 when not booked.
    int Booked(const CHomling& u) const
    {
        if (u.m_iBookedSlot < 0)
            return 0;
        return (u.m_iBookedSlot - m_pMapObjects->CurrentSlot()) & (CMapObjectMgr::kSlots - 1);
    }
    // The goods of the kind lying within 5 elements of (x, y).
    static int GoodsAround(int x, int y, int good)
    {
        int n = 0;
        for (int py = y - 5; py <= y + 5; ++py)
            for (int px = x - 5; px <= x + 5; ++px)
                if (CPile* p = CPileMgr::PileAt(g_cWorld.PileId(px, py)); p && p->GetGoodType() == good)
                    n += p->Amount();
        return n;
    }
    static std::vector<uint8_t> Chunk161()
    {
        return SavedBytes([](IJ6Chunk& c) { g_cHomlingMgr.Save(c); });
    }
    // Loads the bytes as chunk 161 (raising as the loader does).
    static void Load161(const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk c;
        c.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        g_cHomlingMgr.Load(c);
    }

    SScannerServices m_cScanner;
    std::unique_ptr<CEntityToDoListMgr> m_pJobs;
    CEntityToDoListMgr* m_pSavedJobs = nullptr;
};
