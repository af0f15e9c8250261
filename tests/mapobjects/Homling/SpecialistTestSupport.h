#pragma once
// The specialists and the Zovi Vurud's servants in the running world of
// the unit tests: their types and job lists (as the generated data has
// them), a walking object that steps straight to its destination, the
// game's logic (effects, future events), two alliance teams, and recording
// stand-ins for the decoration manager and the dark land.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "logic/FutureEvents.h"
#include "logic/IDarkTribe.h"
#include "logic/IDecoObjMgr.h"
#include "logic/Logic.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "world/Alliances.h"
#include "world/Grid.h"
#include "world/Y16X16.h"
#include "HomlingTestSupport.h"

// Steps to the destination one element at a time, the shortest way; a
// blocked or occupied element is not entered (the unit waits).
class CStepWalking : public CScriptedWalking {
public:
    void Init(int destination, int) override { m_iDestination = destination; }
    int Walk(int position) override
    {
        if (m_iDestination < 0)
            return WalkResult::kNoStep;
        const int dx = Y16X16::X(m_iDestination) - Y16X16::X(position);
        const int dy = Y16X16::Y(m_iDestination) - Y16X16::Y(position);
        if (dx == 0 && dy == 0)
            return WalkResult::kArrived | WalkResult::kNoStep;
        static constexpr int kSteps[6][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}};
        for (int d = 0; d < 6; ++d)
            if (Grid::Distance(dx - kSteps[d][0], dy - kSteps[d][1]) < Grid::Distance(dx, dy))
                return d;
        return WalkResult::kNoStep;
    }
    bool IsNotBlocked(int index) override { return !(g_cWorld.Flags(index) & 1); }
    bool IsNotOccupied(int index) override { return g_cWorld.MapObjectId(index) == 0; }
};

// A decoration of the type standing at (x, y) (its id in the pile layer);
// counts what is done to it. Static when so marked.
class CStandInDeco : public IAnimatedEntity {
public:
    CStandInDeco(int x, int y, int type) : IAnimatedEntity(CMapObjectMgr::GetFreeSlot())
    {
        m_uKind = ENTITY_KIND_DECORATION;
        m_uType = static_cast<uint8_t>(type);
        m_uFlags |= ENTITY_FLAG_READY;
        m_iPosition = Y16X16::Pack(x, y);
        m_uAmount = 3;
        g_cWorld.m_pPileIds->m_pData[g_cWorld.WorldIdx(x, y)] = m_uId;
    }
    SGfxObjectInfo* GetGfxInfos() override { return nullptr; }
    void LogicUpdate() override {}
    using IEntity::Decrease;
    int Decrease(int n) override
    {
        m_iDecreased += n;
        return 1;
    }
    int m_iDecreased = 0;
};

// What the roles ask of the decoration manager: objects are stand-ins, a
// revived mushroom a live stand-in in its place.
class CDecoRecorder : public IDecoObjMgr {
public:
    struct SCall {
        int x, y, type, amount;
        bool operator==(const SCall&) const = default;
    };
    bool IsGeologistSign(int) override { return false; }
    void Rod(int) override {}
    void Clear() override {}
    void AddDecoObj(int x, int y, int type, int amount, TGROWN_STATE) override
    {
        m_vAdded.push_back({x, y, type, amount});
        if (m_bPlace)
            new CStandInDeco(x, y, type);
    }
    bool IsAddDecoObjOk(int x, int y, int, bool, int) override { return !m_sRefused.count(Y16X16::Pack(x, y)); }
    bool IsStaticDecoObj(int id) override { return m_sStatic.count(id) != 0; }
    void ChangeToStaticInstance(int x, int y, int type, int amount) override
    {
        m_vStatic.push_back({x, y, type, amount});
    }
    bool NewMushroom(int id, int newId, int x, int y) override
    {
        if (m_bNoRevival || !m_sStatic.count(id) || CMapObjectMgr::GetEntity(newId))
            return false;
        IEntity* old = CMapObjectMgr::GetEntity(id);
        auto* live = new CStandInDeco(x, y, old->m_uType);
        m_vRevived.push_back(live->m_uId);
        return live->m_uId == newId;
    }
    // A static mushroom of the type at (x, y).
    CStandInDeco* StaticMushroom(int x, int y, int type = 213)
    {
        auto* m = new CStandInDeco(x, y, type);
        m_sStatic.insert(m->m_uId);
        return m;
    }
    std::vector<SCall> m_vAdded, m_vStatic;
    std::vector<int> m_vRevived;
    std::set<int> m_sStatic;
    std::set<int> m_sRefused;
    bool m_bPlace = true;
    bool m_bNoRevival = false;  // as with no entity id free
};

// The dark land's rules as recorded calls; green and dark only flip the
// element's dark bit.
class CDarkTribeRecorder : public IDarkTribe {
public:
    void ChangePositionOrSurroundingToDarkLand(int x, int y, bool spread) override
    {
        m_vDarkened.push_back(Y16X16::Pack(x, y));
        g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)] |= WORLD_FLAG_DARK_LAND;
    }
    void ChangePositionToGreenLand(int x, int y, int player) override
    {
        m_vGreened.push_back(Y16X16::Pack(x, y));
        g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)] &= static_cast<uint8_t>(~WORLD_FLAG_DARK_LAND);
    }
    // As without a ready temple: the unit's wait list.
    int OrderHomlingToDarkTemple(int unit, bool flag) override
    {
        m_vToTemple.push_back(unit);
        if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(unit)))
            u->TakeWaitList();
        return 0;
    }
    void AssociateServantWithMushroomFarm(int unit) override { m_vToFarm.push_back(unit); }
    std::vector<int> m_vDarkened, m_vGreened, m_vToTemple, m_vToFarm;
};

class SpecialistWorldTest : public HomlingWorldTest {
protected:
    static constexpr int kPioneer = 47, kGeologist = 49, kGardener = 50, kDarkGardener = 52, kFarmer = 53,
                         kSlave = 55;
    static constexpr int kFrames = 4;
    static constexpr int kSeedDx = 0, kSeedDy = -1;  // the farmer plants above where it stands

    void SetUp() override
    {
        HomlingWorldTest::SetUp();
        InstallHomlingRoles();
        using T = CEntityTask;
        const struct {
            int type, role;
            std::vector<uint8_t> lists;
        } types[] = {
            {kPioneer, IHomlingRole::PIONEER_ROLE, {107, 180, 181}},
            {kGeologist, IHomlingRole::GEOLOGIST_ROLE, {109, 165, 166}},
            {kGardener, IHomlingRole::GARDENER_ROLE, {110, 163, 164, 162}},
            {kDarkGardener, IHomlingRole::DARK_GARDENER_ROLE, {112, 148, 229}},
            {kFarmer, IHomlingRole::MUSHROOMFARMER_ROLE, {113, 177, 178, 179}},
            {kSlave, IHomlingRole::SLAVE_ROLE, {115, 199, 200, 201}},
        };
        for (const auto& t : types) {
            for (int race = 0; race < CHomlingMgr::kRaces; ++race) {
                Type(race, t.type, t.role, 10, 0);
                SHomlingInfo& h = CHomlingMgr::m_vHomlingInfos[race][t.type];
                h.m_vJobLists = t.lists;
                if (t.type == kFarmer)
                    h.m_vSearch = {{14, 0, 0}, {13, kSeedDx, kSeedDy}};
            }
            List(t.type, {Task(T::WAIT), Task(T::WAIT)});
            List(t.lists[0], {Task(t.type == kSlave ? T::GO_TO_POS : T::GO_TO_TARGET), Task(T::CHECKIN)});
        }
        List(165, {Task(T::GO_TO_TARGET), Task(T::RESOURCE_GATHERING, 1), Task(T::GO_TO_TARGET),
                   Task(T::SEARCH, kFrames), Task(T::WORK, kFrames)});
        List(166, {Task(T::GO_TO_TARGET), Task(T::WAIT)});
        List(180, {Task(T::GO_TO_TARGET), Task(T::RESOURCE_GATHERING, 1), Task(T::GO_TO_TARGET),
                   Task(T::SEARCH, 1), Task(T::WORK, kFrames)});
        List(181, {Task(T::GO_TO_TARGET_ROUGHLY), Task(T::WAIT)});
        List(162, {Task(T::GO_TO_TARGET), Task(T::RESOURCE_GATHERING, kFrames), Task(T::SEARCH, 1)});
        List(163, {Task(T::GO_TO_TARGET), Task(T::WORK, kFrames), Task(T::SEARCH, 1)});
        List(164, {Task(T::GO_TO_TARGET), Task(T::WAIT)});
        List(148, {Task(T::GO_TO_POS), Task(T::SEARCH, 1), Task(T::GO_TO_POS), Task(T::WORK, kFrames)});
        List(229, {Task(T::GO_TO_POS), Task(T::WAIT)});
        List(177, {Task(T::GO_TO_TARGET), Task(T::CHECKIN)});
        List(178, {Task(T::GO_TO_POS), Task(T::PLANT, 2 * kFrames + 2), Task(T::GO_HOME), Task(T::CHECKIN)});
        List(179, {Task(T::WORK, 2 * kFrames + 2)});
        List(199, {Task(T::GO_TO_POS), Task(T::WORK, kFrames), Task(T::WAIT_VIRTUAL, 31)});
        List(200, {Task(T::GO_TO_POS), Task(T::CHECKIN)});
        List(201, {Task(T::GO_TO_POS), Task(T::WAIT_VIRTUAL, 20)});
        m_pSavedDeco = g_pDecoObjMgr;
        g_pDecoObjMgr = &m_cDeco;
        m_pSavedDark = g_pDarkTribe;
        g_pDarkTribe = &m_cDark;
        m_pSavedLogic = g_pLogic;
        m_pLogic = std::make_unique<CLogic>();
        g_pLogic = m_pLogic.get();
        CAlliances::Init();
        CAlliances::AddPlayer(1, 1);
        CAlliances::AddPlayer(2, 2);
        CAlliances::AddPlayer(3, 2);
        CAlliances::Lock();
    }
    void TearDown() override
    {
        CAlliances::Done();
        m_pMapObjects.reset();
        g_pLogic = m_pSavedLogic;
        g_pDarkTribe = m_pSavedDark;
        g_pDecoObjMgr = nullptr;
        for (int race = 0; race < CHomlingMgr::kRaces; ++race)
            for (int id : m_vListIds)
                m_pJobs->m_pJobLists[race][id] = nullptr;
        HomlingWorldTest::TearDown();
        m_vLists.clear();
        // The logic empties the managers it finds: none are left now.
        m_pLogic.reset();
        g_pDecoObjMgr = m_pSavedDeco;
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
    // A unit of the type that walks straight where it is sent.
    CHomling* Walker(int type, int x, int y, int player = 1)
    {
        CHomling* u = Make(type, x, y, player);
        if (u)
            u->SetWalking(new CStepWalking());
        return u;
    }
    static void Send(CHomling& u, int type, int p1, int p2, int p3 = 0, int p0 = 0)
    {
        CEntityEvent e(type, p0, p1, p2, p3);
        u.Role()->ConvertEventIntoGoal(&u, &e);
    }
    // A move order to (x, y) with the order flags.
    static void Order(CHomling& u, int x, int y, int flags = 0)
    {
        Send(u, EntityEventType::kMoveOrder, flags, Y16X16::Pack(x, y), Y16X16::Pack(x, y),
             EntityEventType::kOrderMove);
    }
    // Logic ticks: the booked updates, the tick count, the future events.
    void Run(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            m_pMapObjects->LogicUpdate();
            Tick();
            m_pLogic->FutureEvents()->Execute();
        }
    }
    static void SetLandscape(int x0, int y0, int x1, int y1, int type)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                g_cWorld.m_pLandscape->m_pData[Idx(x, y)].m_uLandscapeType = static_cast<uint8_t>(type);
    }
    static uint8_t& FlagsAt(int x, int y) { return g_cWorld.m_pFlags->m_pData[Idx(x, y)]; }
    // The elements that carry the reservation bit.
    static std::vector<int> Reserved()
    {
        std::vector<int> v;
        for (int i = 0; i < 64 * 64; ++i)
            if (g_cWorld.m_pFlags->m_pData[i] & 0x20)
                v.push_back(i);
        return v;
    }

    CDecoRecorder m_cDeco;
    CDarkTribeRecorder m_cDark;
    std::unique_ptr<CLogic> m_pLogic;
    CLogic* m_pSavedLogic = nullptr;
    IDecoObjMgr* m_pSavedDeco = nullptr;
    IDarkTribe* m_pSavedDark = nullptr;
    std::vector<std::unique_ptr<CEntityToDoListMgr::TaskList>> m_vLists;
    std::vector<int> m_vListIds;
};
