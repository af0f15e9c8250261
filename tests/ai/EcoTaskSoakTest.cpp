// Many schedule runs over a scripted eco-sector that changes under them:
// buildings come and go, events arrive at random, also for buildings of
// other sectors and unknown types. The schedule's bookkeeping and the
// orders it gives must stay sound throughout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "EcoTaskTestSupport.h"
#include "ai/EcoSectorAI.h"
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
};

TEST_F(EcoTaskSoakTest, RandomWorldAndEventsKeepTheScheduleSound)
{
    CAIEventQueue queue;
    m_cWorld.m_pQueue = &queue;
    m_cWorld.m_mHomlings[HOMLING_CARRIER] = 25;
    constexpr BUILDING_TYPES kTypes[] = {BUILDING_WOODCUTTERHUT, BUILDING_FORESTERHUT, BUILDING_SAWMILL,
                                         BUILDING_STONECUTTERHUT, BUILDING_IRONMINE,     BUILDING_COALMINE,
                                         BUILDING_BAKERY,         BUILDING_WEAPONSMITH,  BUILDING_BARRACKS,
                                         BUILDING_VINYARD,        BUILDING_SMALLTEMPLE,  BUILDING_RESIDENCESMALL};
    constexpr int kEvents[] = {IAIMain::AI_EVENT_BUILDING_DELETED, IAIMain::AI_EVENT_SITE_CREATED,
                               IAIMain::AI_EVENT_BUILDING_READY,   IAIMain::AI_EVENT_RESIDENCE_RELEASED,
                               IAIMain::AI_EVENT_SECTOR_CELL_CHANGED, 99};
    std::mt19937 random(49);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int i = 0; i < 8; ++i)
        m_cWorld.AddBuilding(kTypes[pick(12)], 16 + pick(800), 16 + pick(800), pick(2) ? 100 : 30);
    Start(RACE_ROMAN);
    const int runs = Triggers();
    for (int run = 0; run < runs; ++run) {
        m_cWorld.m_iTime = run * 5;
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
        Schedule().trigger();
        CheckInvariants(run);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
