#pragma once
// The people units in the running economy world of the building tests: the
// real unit manager installed, a unit type table of a few types, one wait
// list per type, the war map, and test roles standing in for the roles of
// later work (registered in the role factory under their ids). The shared
// scripted walking object (mapobjects/ScriptedWalking.h) lets a test step a
// unit by hand.
#include <deque>
#include <set>
#include <vector>

#include "Pathing/Walking.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "mapobjects/BuildingRoles/EconomyWorld.h"
#include "mapobjects/ScriptedWalking.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/ScannerServices.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingRoleFactory.h"
#include "mapobjects/Homling/HomlingSubsystem.h"
#include "logic/IFutureEvents.h"
#include "logic/Logic.h"
#include "logic/Statistic.h"
#include "main/IGfxManager.h"
#include "mapobjects/EntityEvent.h"
#include "world/Alliances.h"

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
            Type(race, kRoleless, IHomlingRole::PLANTER_ROLE, 10, 0);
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

// Fighters, priests and thieves in the running world: the game's roles,
// their unit types (each with a check-in, an attack and a heal list of
// one step each and a wait list), the priest's and the thief's lists,
// players 1 and 2 enemies and player 3 player 1's ally, and fighting
// strengths of 256 at home and away.
class FighterWorldTest : public HomlingWorldTest {
protected:
    static constexpr int kSwordsman = 29, kBowman = 32, kMedic = 35, kBlowgun = 41, kLeader = 44, kPriest = 45,
                         kSaboteur = 46, kThief = 48, kShaman = 54;
    static constexpr int kCheckInList = 57, kAttackList = 56, kHealList = 58;
    static constexpr int kFrames = 4;

    void SetUp() override
    {
        HomlingWorldTest::SetUp();
        InstallHomlingRoles();
        CAlliances::Init();
        CAlliances::AddPlayer(1, 1);
        CAlliances::AddPlayer(2, 2);
        CAlliances::AddPlayer(3, 1);
        CAlliances::Lock();
        const std::pair<int, int> roles[] = {
            {kSwordsman, IHomlingRole::SOLDIER_ROLE}, {kBowman, IHomlingRole::SOLDIER_ROLE},
            {kMedic, IHomlingRole::SOLDIER_ROLE},     {kBlowgun, IHomlingRole::SOLDIER_ROLE},
            {kLeader, IHomlingRole::SQUAD_LEADER_ROLE}, {kPriest, IHomlingRole::PRIEST_ROLE},
            {kSaboteur, IHomlingRole::SABOTEUR_ROLE}, {kThief, IHomlingRole::THIEF_ROLE},
            {kShaman, IHomlingRole::SHAMAN_ROLE}};
        for (int race = 0; race < CHomlingMgr::kRaces; ++race)
            for (auto [type, role] : roles) {
                Type(race, type, role, 20, 0);
                SHomlingInfo& h = CHomlingMgr::m_vHomlingInfos[race][type];
                h.m_uDamage = 4;
                h.m_uSpecial = 3;
                h.m_vJobLists = {kCheckInList, kAttackList, kHealList};
            }
        for (auto [type, role] : roles)
            if (type != kSwordsman)  // the base world gave it one
                List(type, {Task(CEntityTask::WAIT)});
        List(kCheckInList, {Task(CEntityTask::GO_TO_TARGET), Task(CEntityTask::CHECKIN)});
        List(kAttackList, {Task(CEntityTask::WORK, kFrames)});
        List(kHealList, {Task(CEntityTask::HEAL_ENTITY, kFrames)});
        List(183, {Task(CEntityTask::GO_TO_TARGET), Task(CEntityTask::WORK, kFrames)});
        List(240, {Task(CEntityTask::GO_TO_POS), Task(CEntityTask::WAIT)});
        List(213, {Task(CEntityTask::GO_TO_POS), Task(CEntityTask::GO_TO_TARGET), Task(CEntityTask::GET_GOOD, kFrames)});
        List(214, {Task(CEntityTask::GO_TO_POS), Task(CEntityTask::PUT_GOOD, kFrames)});
        List(215, {Task(CEntityTask::GO_TO_POS)});
        List(216, {Task(CEntityTask::GO_TO_POS)});
        for (int p = 1; p <= 3; ++p) {
            g_cStatistic.m_aPlayer[p].m_aValue[StatIdx::kDefence] = 256;
            g_cStatistic.m_aPlayer[p].m_aValue[StatIdx::kOffence] = 256;
        }
        m_pSavedGfx = g_pGfxManager;
        g_pGfxManager = &m_cGfx;
        g_pLogic = new CLogic();
    }
    void TearDown() override
    {
        g_pGfxManager = m_pSavedGfx;
        delete g_pLogic;
        g_pLogic = nullptr;
        for (int race = 0; race < CHomlingMgr::kRaces; ++race)
            for (int id : m_vListIds)
                m_pJobs->m_pJobLists[race][id] = nullptr;
        HomlingWorldTest::TearDown();
        m_vLists.clear();
        m_vListIds.clear();
        CAlliances::Done();
        g_cStatistic.Clear();
    }
    void List(int id, std::initializer_list<CEntityTask> tasks)
    {
        m_vLists.push_back(std::make_unique<CEntityToDoListMgr::TaskList>(tasks));
        m_vListIds.push_back(id);
        for (int race = 0; race < CHomlingMgr::kRaces; ++race)
            m_pJobs->m_pJobLists[race][id] = m_vLists.back().get();
    }
    static CEntityTask Task(int kind, int duration = 0)
    {
        CEntityTask t;
        t.m_uKind = static_cast<uint8_t>(kind);
        t.m_uDuration = static_cast<uint8_t>(duration);
        t.m_uFrameCount = kFrames;
        return t;
    }
    // A unit of the type whose walking object is scripted (it stands).
    CHomling* Fighter(int type, int x, int y, int player = 1)
    {
        CHomling* u = Make(type, x, y, player);
        if (u)
            Script(*u);
        return u;
    }
    template <class R>
    static R& As(CHomling& u)
    {
        return *static_cast<R*>(u.Role());
    }
    // The unit's booked updates until it is booked no more or n ran.
    void Run(CHomling& u, int n)
    {
        for (int i = 0; i < n && Booked(u) > 0; ++i)
            u.LogicUpdate();
    }
    // One logic tick of the world: the wheel, then the future events.
    void WorldTick()
    {
        Tick();
        m_pMapObjects->LogicUpdate();
        g_pLogic->FutureEvents()->Execute();
    }
    static void Send(CHomling& u, int type, int p0 = 0, int p1 = 0, int p2 = 0, int p3 = 0)
    {
        u.SetEvent(CEntityEvent(type, p0, p1, p2, p3));
        u.LogicUpdate();
    }

    class CFrames : public IGfxManager {
    public:
        int OpenGFXFiles() override { return 1; }
        int EnableGfxFile(unsigned int, int, bool, unsigned int) override { return 1; }
        void DisableGfxFile(int) override {}
        bool IsGfxFileEnabled(int) const override { return false; }
        void LoadPersistentSprites() override {}
        void NextFrame() override {}
        void UnloadUnusedSprites(int) override {}
        void UnloadAllSprites() override {}
        int GetHomlingFirstJob(unsigned int, unsigned int type) override { return 200 + static_cast<int>(type); }
        int GetHomlingJobFrameCount(unsigned int, unsigned int, unsigned int) override { return kFrames; }
    };
    CFrames m_cGfx;
    IGfxManager* m_pSavedGfx = nullptr;
    std::vector<std::unique_ptr<CEntityToDoListMgr::TaskList>> m_vLists;
    std::vector<int> m_vListIds;
};
