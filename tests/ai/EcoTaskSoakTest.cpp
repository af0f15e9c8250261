// Many schedule runs over a scripted eco-sector that changes under them:
// buildings come and go, events arrive at random, also for buildings of
// other sectors and unknown types. The schedule's bookkeeping and the
// orders it gives must stay sound throughout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

#include "EcoTaskTestSupport.h"
#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "ai/EcoSectorAI.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/QuorrelAI.h"
#include "ai/SubProblemSolveEvent.h"
#include "ai/ReserveDatabase.h"
#include "ai/Schedule.h"
#include "baselib/EventTypes.h"
#include "logic/IAIMain.h"
#include "mapobjects/AIEventQueue.h"
#include "mapobjects/RaceTypes.h"

namespace {

// Kept small for CI; ECO_SOAK_TRIGGERS raises it (100000 for a long run).
int Triggers()
{
    const char* v = std::getenv("ECO_SOAK_TRIGGERS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 3000;
}

class EcoTaskSoakTest : public EcoTaskTest {
protected:
    void CheckInvariants(int run)
    {
        CSchedule& s = Schedule();
        int n = 0, mains = 0;
        for (CDynListEntry* e = s.Entries().Head(); e; e = e->m_pNext, ++n) {
            ASSERT_EQ(e->m_iPosition, n) << "run " << run;
            mains += static_cast<IScheduleEntry*>(e)->m_iKind == IScheduleEntry::KIND_MAIN_PROBLEM;
        }
        ASSERT_EQ(s.Entries().Count(), n) << "run " << run;
        ASSERT_GE(s.RoundRobinIndex(), -1) << "run " << run;
        ASSERT_LE(s.RoundRobinIndex(), n) << "run " << run;
        ASSERT_TRUE(s.FocusKey() == 0 || s.GetSchedEntry(s.FocusKey())) << "run " << run;
        if (mains == 0)
            ASSERT_EQ(s.ReserveDatabase()->GetLockedSchedNr(), 0) << "run " << run;
        for (const SFakeOrder& o : m_cWorld.m_vOrders) {
            ASSERT_EQ(o.m_iSender, m_cWorld.m_iPlayer);
            ASSERT_GE(o.m_iCommand, static_cast<int>(EventType::kLogicCommandFirst));
            ASSERT_LE(o.m_iCommand, static_cast<int>(EventType::kLogicCommandLast));
        }
        m_cWorld.m_vOrders.clear();
    }

    // The scripted sector of the soak: buildings of twelve types, carriers
    // and resources, its events queued.
    void StartRandomWorld()
    {
        m_cWorld.m_pQueue = &m_cQueue;
        m_cWorld.m_mHomlings[HOMLING_CARRIER] = 25;
        for (int i = 0; i < 8; ++i)
            m_cWorld.AddBuilding(kTypes[Pick(12)], 16 + Pick(800), 16 + Pick(800), Pick(2) ? 100 : 30);
        Start(RACE_ROMAN);
    }
    // One run's change of the world: buildings come and go, events arrive.
    void ChangeWorld(int run)
    {
        m_cWorld.m_iTime = run * 5;
        CAIEventQueue& queue = m_cQueue;
        const auto pick = [this](int n) { return Pick(n); };
        switch (pick(20)) {
        case 0: {  // a new building of the sector, sometimes told by an event
            const int id = m_cWorld.AddBuilding(kTypes[pick(12)], 16 + pick(800), 16 + pick(800), pick(2) ? 100 : 20);
            if (pick(2))
                queue.Append(IAIMain::AI_EVENT_SITE_CREATED, m_cWorld.m_iPlayer, id, 0);
            break;
        }
        case 1:  // a building vanishes, told or not
            if (!m_cWorld.m_mBuildings.empty()) {
                auto it = m_cWorld.m_mBuildings.begin();
                std::advance(it, pick(static_cast<int>(m_cWorld.m_mBuildings.size())));
                const int id = it->first;
                m_cWorld.m_mBuildings.erase(it);
                if (pick(2))
                    queue.Append(IAIMain::AI_EVENT_BUILDING_DELETED, m_cWorld.m_iPlayer, id, 0);
            }
            break;
        case 2:  // any event about any id
            queue.Append(kEvents[pick(6)], m_cWorld.m_iPlayer, 90 + pick(40), pick(3));
            break;
        case 3:  // a site is finished
            for (auto& [id, b] : m_cWorld.m_mBuildings)
                if (b.m_iProgress < 100) {
                    b.m_iProgress = 100;
                    queue.Append(IAIMain::AI_EVENT_BUILDING_READY, m_cWorld.m_iPlayer, id, 0);
                    break;
                }
            break;
        case 4:  // stock and resources change
            m_cWorld.m_mHomlings[HOMLING_CARRIER] = pick(120);
            m_cWorld.m_mGoods[GOOD_MEAT] = pick(4);
            m_cWorld.m_mConcentration[{112, pick(60), pick(60)}] = pick(40);
            m_cWorld.m_mAmount[{32, pick(60), pick(60)}] = pick(6);
            break;
        default: break;
        }
    }
    int Pick(int n) { return static_cast<int>(m_cRandom() % static_cast<unsigned>(n)); }

    static constexpr BUILDING_TYPES kTypes[] = {BUILDING_WOODCUTTERHUT, BUILDING_FORESTERHUT, BUILDING_SAWMILL,
                                                BUILDING_STONECUTTERHUT, BUILDING_IRONMINE,     BUILDING_COALMINE,
                                                BUILDING_BAKERY,         BUILDING_WEAPONSMITH,  BUILDING_BARRACKS,
                                                BUILDING_VINYARD,        BUILDING_SMALLTEMPLE,  BUILDING_RESIDENCESMALL};
    static constexpr int kEvents[] = {IAIMain::AI_EVENT_BUILDING_DELETED, IAIMain::AI_EVENT_SITE_CREATED,
                                      IAIMain::AI_EVENT_BUILDING_READY,   IAIMain::AI_EVENT_RESIDENCE_RELEASED,
                                      IAIMain::AI_EVENT_SECTOR_CELL_CHANGED, 99};
    CAIEventQueue m_cQueue;
    std::mt19937 m_cRandom{49};
};

TEST_F(EcoTaskSoakTest, RandomWorldAndEventsKeepTheScheduleSound)
{
    StartRandomWorld();
    const int runs = Triggers();
    for (int run = 0; run < runs; ++run) {
        ChangeWorld(run);
        Schedule().trigger();
        CheckInvariants(run);
        if (HasFatalFailure())
            return;
    }
}

// The economy AI's state in a saved game, taken now and then during the
// soak: read into a new economy AI over the same sector it saves the same
// bytes, and both then run alike; the kinds of entry met are listed. A cut
// at any word or a damaged count is refused with the load's error.
TEST_F(EcoTaskSoakTest, TheStateTravelsWholeAndGoesOnAlike)
{
    StartRandomWorld();
    const auto state = [](const CEcoSectorAI& f) { return SavedBytes([&f](IJ6Chunk& c) { f.SaveState(c); }); };
    const auto loaded = [this](const std::vector<uint8_t>& b) {
        auto* f = new CEcoSectorAI(&m_cWorld, nullptr, m_cWorld.m_iPlayer, RACE_ROMAN);
        CJ6MemChunk in;
        in.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
        try {
            f->LoadState(in);
        } catch (...) {
            f->Release();
            throw;
        }
        return f;
    };
    std::set<int> kinds;
    std::vector<uint8_t> last;
    for (int run = 0; run < 3000; ++run) {
        ChangeWorld(run);
        Schedule().trigger();
        if (run % 150 != 0)
            continue;
        for (CDynListEntry* e = Schedule().Entries().Head(); e; e = e->m_pNext)
            kinds.insert(static_cast<IScheduleEntry*>(e)->m_iKind);
        last = state(*m_pFrame);
        CEcoSectorAI* copy = loaded(last);
        EXPECT_EQ(state(*copy), last) << "run " << run;
        // Both go on from the same sector and queue; each gives the same
        // orders.
        m_cWorld.m_vOrders.clear();
        const CFakeEcoManager world = m_cWorld;
        const CAIEventQueue queue = m_cQueue;
        for (int i = 0; i < 20; ++i)
            Schedule().trigger();
        const CFakeEcoManager after = m_cWorld;
        m_cWorld = world;
        m_cQueue = queue;
        for (int i = 0; i < 20; ++i)
            copy->Schedule().trigger();
        EXPECT_EQ(m_cWorld.m_vOrders, after.m_vOrders) << "run " << run;
        EXPECT_EQ(state(*copy), state(*m_pFrame)) << "run " << run;
        copy->Release();
    }
    for (int kind : {IScheduleEntry::KIND_PRODUCTIVITY_CONTROL, IScheduleEntry::KIND_BUILDING_MANAGER,
                     IScheduleEntry::KIND_MATERIAL_MANAGER, IScheduleEntry::KIND_RESOURCE_MANAGER,
                     IScheduleEntry::KIND_EXPANSION_MANAGER, IScheduleEntry::KIND_PEOPLE_MANAGER,
                     IScheduleEntry::KIND_BUILDING_EVENT, IScheduleEntry::KIND_MAIN_PROBLEM, IScheduleEntry::KIND_INVOKE,
                     IScheduleEntry::KIND_EXPANSION_EVENT})
        EXPECT_EQ(kinds.count(kind), 1u) << "kind " << kind;

    const auto refused = [&loaded](const std::vector<uint8_t>& b) {
        try {
            loaded(b)->Release();
            return false;
        } catch (const CJ6InvalidMapException&) {
            return true;
        }
    };
    for (size_t cut = 0; cut < last.size(); cut += 4)
        EXPECT_TRUE(refused(std::vector<uint8_t>(last.begin(), last.begin() + static_cast<long>(cut)))) << cut;
    // The first reservation count; the round robin, next key and entry
    // count before the first entry; that entry's kind and key.
    const auto at = [&last](uint32_t word) {
        size_t i = 0;
        while (i + 4 <= last.size() && ByteOrder::GetLE32(last.data() + i) != word)
            i += 4;
        return i;
    };
    const size_t entry = at(0xA5922021u);
    ASSERT_LT(entry, last.size());
    const struct {
        size_t at;
        uint32_t value;
    } damage[] = {{at(0xA5922023u) + 4, 0x40000000u}, {entry - 4, 0x7FFFFFFFu}, {entry + 4, 99u},
                  {entry + 4, 1u}, {entry + 8, 0u}, {entry - 16, 0xFFFFFFFEu}, {entry - 12, 0u}};
    for (const auto& d : damage) {
        std::vector<uint8_t> bad = last;
        ByteOrder::PutLE32(bad.data() + d.at, d.value);
        EXPECT_TRUE(refused(bad)) << d.at << " " << d.value;
    }
}

// A site's first progress query fixes the scale of its progress, so an
// economy AI made to take a saved state asks the world nothing: one that
// adopted the sector's buildings first (as a new one does) moved a loaded
// game away from the unbroken one.
TEST_F(EcoTaskSoakTest, AnEconomyAIMadeForASavedStateAsksTheWorldNothing)
{
    Start(RACE_ROMAN);
    m_cWorld.AddBuilding(BUILDING_SAWMILL, 300, 40, 30);
    const auto state = [](const CEcoSectorAI& f) { return SavedBytes([&f](IJ6Chunk& c) { f.SaveState(c); }); };
    const std::vector<uint8_t> bytes = state(*m_pFrame);
    m_cWorld.m_iProgressQueries = 0;
    CEcoSectorAI* adopting = new CEcoSectorAI(&m_cWorld, nullptr, m_cWorld.m_iPlayer, RACE_ROMAN);
    EXPECT_GT(m_cWorld.m_iProgressQueries, 0) << "a new economy AI adopts the site";
    adopting->Release();
    m_cWorld.m_iProgressQueries = 0;
    CEcoSectorAI* back = new CEcoSectorAI(&m_cWorld, nullptr, m_cWorld.m_iPlayer, RACE_ROMAN, false);
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    back->LoadState(in);
    EXPECT_EQ(m_cWorld.m_iProgressQueries, 0);
    EXPECT_EQ(state(*back), bytes);
    back->Release();
}

// The planning state the soak's scripted search rarely reaches: a main
// event's planner and plan, a sub-problem planning with that planner and
// one whose main event is gone, reservations single, in groups, children
// and a duplicate. They travel whole, the index and the planner found again.
TEST_F(EcoTaskSoakTest, PlansPlannersAndReservationsTravelWhole)
{
    Start(RACE_ROMAN);
    CSchedule& s = Schedule();
    auto* main = new CMainProblemSolveEvent(-1, CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_SAWMILL, 300 + 40 * 65536, 0, 0);
    const int mainKey = s.NewSchedEntry(main);
    main->m_pPlanner = std::make_unique<CQuorrelAI>(m_pFrame, mainKey);
    main->m_bPlannerCreated = 1;
    main->m_pPlanner->m_iResultCode = CQuorrelAI::RESULT_WAIT;
    main->m_pSolution = std::make_unique<CSolutionTree>(9, CParam(1, 2, 3, 4));
    auto* child = new CSolutionTree(1, CParam(5, 6, 7, 8));
    child->m_cChildren.addElement(new CSolutionTree(3, CParam(-1, 0, 0, 9)));
    main->m_pSolution->m_cChildren.addElement(child);
    auto* options = new COptimizeOptions();
    options->m_iMaxSolutions = 3;
    auto* sub = new CSubProblemSolveEvent(main->m_pPlanner.get(), mainKey, CQuorrelAI::PROBLEM_CHAIN_STEP, 1, 0, 0, 2,
                                          options);
    s.NewSchedEntry(sub);
    // An orphan: its main event's key names nothing.
    s.NewSchedEntry(new CSubProblemSolveEvent(main->m_pPlanner.get(), 999, CQuorrelAI::PROBLEM_CHAIN_STEP, 2, 0, 0, 2,
                                              nullptr));
    CReserveDatabase& db = m_pFrame->ReserveDatabase();
    db.LockReserveDatabase(mainKey);
    db.ReserveBuilding(BUILDING_SAWMILL, 18, 2, 300 + 40 * 65536, 1, 50, 0);
    db.ReserveBuilding(BUILDING_WOODCUTTERHUT, 19, 2, 310 + 40 * 65536, 0, 40, 1);
    db.ReserveBuilding(BUILDING_FORESTERHUT, 19, 3, 310 + 50 * 65536, 0, 30, 12);
    db.ReserveBuilding(BUILDING_FORESTERHUT, 19, 3, 320 + 50 * 65536, 0, 20, 12);
    db.ReserveBuilding(BUILDING_STONECUTTERHUT, 20, 3, 330 + 50 * 65536, -1, 10, 2);

    const auto state = [](const CEcoSectorAI& f) { return SavedBytes([&f](IJ6Chunk& c) { f.SaveState(c); }); };
    const std::vector<uint8_t> bytes = state(*m_pFrame);
    CEcoSectorAI* back = new CEcoSectorAI(&m_cWorld, nullptr, m_cWorld.m_iPlayer, RACE_ROMAN);
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    back->LoadState(in);
    EXPECT_EQ(state(*back), bytes);
    auto* mainBack = static_cast<CMainProblemSolveEvent*>(back->Schedule().GetSchedEntry(mainKey));
    ASSERT_NE(mainBack, nullptr);
    ASSERT_EQ(mainBack->m_iKind, IScheduleEntry::KIND_MAIN_PROBLEM);
    ASSERT_NE(mainBack->m_pPlanner, nullptr);
    EXPECT_EQ(mainBack->m_pPlanner->m_iResultCode, CQuorrelAI::RESULT_WAIT);
    auto* subBack = static_cast<CSubProblemSolveEvent*>(back->Schedule().GetSchedEntry(sub->m_iKey));
    ASSERT_EQ(subBack->m_iKind, IScheduleEntry::KIND_SUB_PROBLEM);
    EXPECT_EQ(subBack->m_pPlanner, mainBack->m_pPlanner.get());
    ASSERT_NE(subBack->m_pOptions, nullptr);
    EXPECT_EQ(subBack->m_pOptions->m_iMaxSolutions, 3);
    auto* orphan = static_cast<CSubProblemSolveEvent*>(back->Schedule().GetSchedEntry(sub->m_iKey + 1));
    EXPECT_EQ(orphan->m_pPlanner, nullptr);
    EXPECT_EQ(back->ReserveDatabase().GetLockedSchedNr(), mainKey);
    for (int number = 2; number <= 5; ++number) {
        const CGrpReserveEntry* a = db.GetGrpResBuilding(number);
        const CGrpReserveEntry* b = back->ReserveDatabase().GetGrpResBuilding(number);
        ASSERT_NE(b, nullptr) << number;
        EXPECT_EQ(b->m_iPlace, a->m_iPlace) << number;
        EXPECT_EQ(b->m_iGroup, a->m_iGroup) << number;
    }
    back->Release();
}

} // namespace
