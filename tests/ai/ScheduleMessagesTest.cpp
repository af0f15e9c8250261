// The schedule over the AI events of its eco-sector's queue, and the
// adoption of what already stands when it is made.
#include "EcoAITestSupport.h"

#include "ai/BuildingEvent.h"
#include "ai/ExpandationEvent.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/MaterialManagerTask.h"
#include "ai/PeopleManagerTask.h"
#include "ai/ProductivityControll.h"
#include "ai/Schedule.h"
#include "baselib/EventTypes.h"
#include "logic/IAIMain.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"

namespace {

// Collects the entries of one kind in list order. The cast relies on m_iKind alone, so the caller
// must name the T that belongs to the kind. Removed entries can still be in the list with their
// state set, and are left out unless withRemoved asks for them.
template <class T>
std::vector<T*> OfKind(const CSchedule& s, int kind, bool withRemoved = false)
{
    std::vector<T*> v;
    for (CDynListEntry* e = s.Entries().Head(); e; e = e->m_pNext) {
        auto* x = static_cast<IScheduleEntry*>(e);
        if (x->m_iKind == kind && (withRemoved || !x->IsRemoved()))
            v.push_back(static_cast<T*>(x));
    }
    return v;
}

std::vector<CProductivityControll*> Controls(const CSchedule& s)
{
    return OfKind<CProductivityControll>(s, IScheduleEntry::KIND_PRODUCTIVITY_CONTROL);
}

std::vector<CBuildingEvent*> Events(const CSchedule& s)
{
    return OfKind<CBuildingEvent>(s, IScheduleEntry::KIND_BUILDING_EVENT);
}

// The game is started in SetUp, but the schedule is made later by MakeSchedule. That order is what
// the tests play with: what is built before MakeSchedule is adopted, while what is built after it
// becomes known to the schedule through a message given to Read.
class ScheduleMessagesTest : public EcoAITest {
protected:
    void SetUp() override { Start(); }
    CSchedule& MakeSchedule() { return Frame(Manager()).Schedule(); }
    // Queues one event and lets the schedule read it at once, returning what ReadMessages says. 1
    // stands for an event that was answered, but also for one of unknown type; 0 stands for one
    // that was skipped or changed nothing. For some events the player and building fields carry
    // other data, as in the weapons test.
    int Read(CSchedule& s, int type, int building, int player = ecoaitest::kComputer)
    {
        m_cQueue.Append(type, player, building, 0);
        return s.ReadMessages();
    }
    // A site of the type at the first fitting place from (x0, y0) in the
    // eco-sector of that place.
    int PlaceSite(int type, int x0, int y0, int player = ecoaitest::kComputer)
    {
        // No fitting place gives 0, the same as a site that could not be set up, so callers check
        // the id before using it.
        int x, y;
        if (!FindPlace(type, player, x0, y0, x, y))
            return 0;
        return Site(x, y, type, player);
    }
};

TEST_F(ScheduleMessagesTest, SettingsAdoptsSitesWithAnEventAndStandingBuildingsWithAControl)
{
    const int site = Site(37, 50, BUILDING_SAWMILL);
    ASSERT_NE(site, 0);
    const int house = PlaceSite(BUILDING_RESIDENCESMALL, 50, 40);
    ASSERT_NE(house, 0);
    int sx, sy;
    ASSERT_TRUE(FindPlace(BUILDING_SLAUGHTERHOUSE, ecoaitest::kComputer, 70, 40, sx, sy));
    const int slaughter = Standing(sx, sy, BUILDING_SLAUGHTERHOUSE);
    ASSERT_NE(slaughter, 0);
    CSchedule& s = MakeSchedule();
    std::vector<CBuildingEvent*> events = Events(s);
    // The sawmill site and the residence site. The slaughterhouse already stands and gets controls
    // without an event.
    ASSERT_EQ(events.size(), 2u);
    const CBuildingEvent& e = *events[0];
    EXPECT_EQ(e.m_eBuildingType, BUILDING_SAWMILL);
    EXPECT_EQ(e.m_iArgument, 0);
    // The event keeps its square beside the exact position: 37 / 16 = 2 and 50 / 16 = 3.
    EXPECT_EQ(e.m_iX, 2);
    EXPECT_EQ(e.m_iY, 3);
    EXPECT_EQ(e.m_iPosition, 37 + 50 * 65536);
    EXPECT_EQ(e.m_iBuildingId, site);
    EXPECT_EQ(e.m_eLevel, BUILD_LEVEL_SITE);
    EXPECT_EQ(e.m_iPhase, CBuildingEvent::kPhaseSiteActive);
    EXPECT_TRUE(e.m_bRegistered);
    int sawmillControls = 0, slaughterControls = 0;
    for (const CProductivityControll* c : Controls(s)) {
        if (c->m_iBuildingId == site) {
            ++sawmillControls;
            EXPECT_EQ(c->m_eLevel, BUILD_LEVEL_SITE);
            EXPECT_EQ(c->m_iPosition, 37 + 50 * 65536);
        }
        if (c->m_iBuildingId == slaughter) {
            ++slaughterControls;
            EXPECT_EQ(c->m_eLevel, BUILD_LEVEL_STANDING);
        }
    }
    EXPECT_EQ(sawmillControls, 1);
    // One entry per race of the slaughterhouse: adopted three times.
    EXPECT_EQ(slaughterControls, 3);
    auto* people = static_cast<CPeopleManagerTask*>(s.GetSpecialTask(IScheduleEntry::KIND_PEOPLE_MANAGER));
    // The adopted residence site is enough to clear the flag; a schedule without buildings starts
    // with it at 1.
    EXPECT_EQ(people->m_bResidenceFlag, 0);
}

TEST_F(ScheduleMessagesTest, AScheduleWithoutBuildingsHoldsOnlyItsStandingEntries)
{
    CSchedule& s = MakeSchedule();
    // The count of entries a new schedule makes for itself. It has to be adjusted here when a
    // standing task is added or dropped.
    EXPECT_EQ(s.Entries().Count(), 23);
    auto* people = static_cast<CPeopleManagerTask*>(s.GetSpecialTask(IScheduleEntry::KIND_PEOPLE_MANAGER));
    EXPECT_EQ(people->m_bResidenceFlag, 1);
}

TEST_F(ScheduleMessagesTest, EventsOfOtherSectorsAreSkippedUnknownOnesCostTheRun)
{
    const int foreign = PlaceSite(BUILDING_SAWMILL, ecoaitest::kHumanX - 6, ecoaitest::kHumanY - 4, ecoaitest::kHuman);
    ASSERT_NE(foreign, 0);
    CSchedule& s = MakeSchedule();
    for (int type : {4, 5, 6, 7, 8, 10})
        EXPECT_EQ(Read(s, type, foreign), 0) << type;
    // An id that belongs to no building is skipped like a foreign one, even though the event names
    // the computer player.
    EXPECT_EQ(Read(s, 5, 60000), 0);
    EXPECT_EQ(Read(s, 99, foreign), 1);
    // Skipped and unknown events are taken off the queue too, so they are not met again at the
    // next run.
    EXPECT_EQ(m_cQueue.Size(), 0u);
    // A run that met an unknown event runs no entry; one that met only
    // foreign events does.
    m_cQueue.Append(99, 0, 0, 0);
    // trigger returns 1 in both cases below, so the round robin index is what tells whether an
    // entry had its turn.
    EXPECT_EQ(s.trigger(), 1);
    EXPECT_EQ(s.RoundRobinIndex(), 0);
    m_cQueue.Append(4, ecoaitest::kHuman, foreign, 0);
    EXPECT_EQ(s.trigger(), 1);
    EXPECT_EQ(s.RoundRobinIndex(), 1);
}

TEST_F(ScheduleMessagesTest, ASiteSetUpTakesOverThePlannedEventAndItsControl)
{
    CSchedule& s = MakeSchedule();
    int x, y;
    ASSERT_TRUE(FindPlace(BUILDING_SAWMILL, ecoaitest::kComputer, 40, 45, x, y));
    // Before there is a building, the event's own key serves as its building id. The control is
    // made with the same key and the planned level, and that pair ties the two together until a
    // real site takes over, so the key must be known before the control is created.
    auto* planned = new CBuildingEvent(BUILDING_SAWMILL, 0, x, y, x + y * 65536, 0, BUILD_LEVEL_PLANNED);
    const int key = s.NewSchedEntry(planned);
    planned->m_iBuildingId = key;
    s.NewSchedEntry(new CProductivityControll(key, BUILD_LEVEL_PLANNED, BUILDING_SAWMILL, x + y * 65536, 0));
    const int site = Site(x, y, BUILDING_SAWMILL);
    ASSERT_NE(site, 0);
    // The site has the type and position of the plan. Event and control are changed in place to
    // the site's id and level, which leaves one control instead of two.
    EXPECT_EQ(Read(s, IAIMain::AI_EVENT_SITE_CREATED, site), 1);
    EXPECT_EQ(planned->m_iBuildingId, site);
    EXPECT_EQ(planned->m_eLevel, BUILD_LEVEL_SITE);
    EXPECT_EQ(planned->m_iPhase, CBuildingEvent::kPhaseSiteActive);
    ASSERT_EQ(Controls(s).size(), 1u);
    EXPECT_EQ(Controls(s)[0]->m_iBuildingId, site);
    EXPECT_EQ(Controls(s)[0]->m_eLevel, BUILD_LEVEL_SITE);

    // A site nobody planned gets a control of its own.
    const int other = PlaceSite(BUILDING_WOODCUTTERHUT, x + 8, y);
    ASSERT_NE(other, 0);
    EXPECT_EQ(Read(s, IAIMain::AI_EVENT_SITE_CREATED, other), 1);
    EXPECT_NE(s.GetProductivityControll(SBuildId{other, BUILD_LEVEL_SITE}), nullptr);
    // The unplanned site got a control but no event; the one counted here is still the sawmill's.
    EXPECT_EQ(Events(s).size(), 1u);
}

TEST_F(ScheduleMessagesTest, AFinishedBuildingRaisesItsEventAndControlsToLevelThree)
{
    const int site = Site(37, 50, BUILDING_SAWMILL);
    ASSERT_NE(site, 0);
    CSchedule& s = MakeSchedule();
    // An idle workshop is of no concern while the building is a site. The same message is answered
    // with 1 further down, once the building is finished.
    EXPECT_EQ(Read(s, IAIMain::AI_EVENT_WORKSHOP_IDLE, site), 0);
    EXPECT_EQ(Read(s, IAIMain::AI_EVENT_BUILDING_READY, site), 1);
    ASSERT_EQ(Events(s).size(), 1u);
    EXPECT_EQ(Events(s)[0]->m_eLevel, BUILD_LEVEL_STANDING);
    EXPECT_EQ(Events(s)[0]->m_iPhase, CBuildingEvent::kPhaseFinished);
    ASSERT_EQ(Controls(s).size(), 1u);
    EXPECT_EQ(Controls(s)[0]->m_eLevel, BUILD_LEVEL_STANDING);
    EXPECT_EQ(Read(s, IAIMain::AI_EVENT_WORKSHOP_IDLE, site), 1);

    // Deleted after level 3: only its level-3 control goes.
    EXPECT_EQ(Read(s, IAIMain::AI_EVENT_BUILDING_DELETED, site), 1);
    EXPECT_TRUE(Controls(s).empty());
    // The event of the finished building outlives it; compare the next test, where deleting a mere
    // site takes the event as well.
    EXPECT_EQ(Events(s).size(), 1u);
}

TEST_F(ScheduleMessagesTest, ADeletedSiteTakesItsEventAndControl)
{
    const int site = Site(37, 50, BUILDING_SAWMILL);
    ASSERT_NE(site, 0);
    CSchedule& s = MakeSchedule();
    ASSERT_EQ(Events(s).size(), 1u);
    EXPECT_EQ(Read(s, IAIMain::AI_EVENT_BUILDING_DELETED, site), 1);
    EXPECT_TRUE(Events(s).empty());
    EXPECT_TRUE(Controls(s).empty());
    // Removal marks the entry and leaves it in the list, so code that walks Entries has to check
    // IsRemoved.
    EXPECT_EQ(OfKind<CBuildingEvent>(s, IScheduleEntry::KIND_BUILDING_EVENT, true).size(), 1u);
}

TEST_F(ScheduleMessagesTest, AnEmptiedResidenceAndGrownLandAreAnswered)
{
    const int house = PlaceSite(BUILDING_RESIDENCESMALL, 50, 40);
    ASSERT_NE(house, 0);
    CSchedule& s = MakeSchedule();
    auto* people = static_cast<CPeopleManagerTask*>(s.GetSpecialTask(IScheduleEntry::KIND_PEOPLE_MANAGER));
    ASSERT_EQ(people->m_bResidenceFlag, 0);
    EXPECT_EQ(Read(s, IAIMain::AI_EVENT_RESIDENCE_RELEASED, house), 1);
    EXPECT_EQ(people->m_bResidenceFlag, 1);

    auto* asker = static_cast<CMaterialManagerTask*>(s.GetSpecialTask(IScheduleEntry::KIND_MATERIAL_MANAGER));
    // The expansion is asked for by the material manager, whose key it carries, and concerns code
    // 16. The link to the asker is what lets the answer be reported back to it.
    auto* expansion = new CExpandationEvent(asker->m_iKey, 0, 16);
    s.NewSchedEntry(expansion, asker->m_iKey);
    expansion->m_iState = IScheduleEntry::STATE_WAITING;
    auto* manager = static_cast<CExpandationManagerTask*>(s.GetSpecialTask(IScheduleEntry::KIND_EXPANSION_MANAGER));
    // Cleared by hand so that the 1 at the end can only come from the message.
    manager->m_bNewLand = 0;
    EXPECT_EQ(s.GetExpandationEvent(16), expansion);
    EXPECT_EQ(s.IsAnyExpandation(), 1);
    // The id given is the residence, not a tower: the answer does not depend on the building's
    // type. The waiting expansion is removed, its asker is told that the problem is solved, and
    // the expansion manager learns of new land.
    EXPECT_EQ(Read(s, IAIMain::AI_EVENT_TOWER_OCCUPIED, house), 1);
    EXPECT_EQ(expansion->m_iState, IScheduleEntry::STATE_REMOVED);
    EXPECT_EQ(asker->m_iProblemStatus, IScheduleEntry::PROBLEM_SOLVED);
    EXPECT_EQ(manager->m_bNewLand, 1);
}

// The wanted numbers travel packed in the event's two fields, the lower half first. The building
// field holds race weapons and armour, 5 + 1 * 65536 = 65541, and the player field holds swords
// and bows, 3 + 2 * 65536 = 131075.
TEST_F(ScheduleMessagesTest, WeaponsWantedClearTheSmithsOrdersThenOrderWhatIsMissing)
{
    int x, y;
    ASSERT_TRUE(FindPlace(BUILDING_WEAPONSMITH, ecoaitest::kComputer, 40, 60, x, y));
    const int smith = Standing(x, y, BUILDING_WEAPONSMITH);
    ASSERT_NE(smith, 0);
    CSchedule& s = MakeSchedule();
    // Swords 3, bows 2; race weapons 5 (none for a Roman), armour 1.
    EXPECT_EQ(Read(s, IAIMain::AI_EVENT_WEAPONS_WANTED, 5 | 1 << 16, 3 | 2 << 16), 1);
    const std::vector<SDelivered> d = Delivered();
    // An order has the smith's id in the upper half of wparam, the good in the lower half, and the
    // amount in lparam. All three goods are set to 0 before the first amount is ordered, so old
    // orders do not add to the new ones. The 5 race weapons lead to no order here.
    const uint32_t p = static_cast<uint32_t>(smith) << 16;
    const std::vector<std::array<uint32_t, 3>> expected = {
        {EventType::kCmdUrgentProduction, p | GOOD_SWORD, 0}, {EventType::kCmdUrgentProduction, p | GOOD_BOW, 0},
        {EventType::kCmdUrgentProduction, p | GOOD_ARMOR, 0}, {EventType::kCmdUrgentProduction, p | GOOD_SWORD, 3},
        {EventType::kCmdUrgentProduction, p | GOOD_BOW, 2},   {EventType::kCmdUrgentProduction, p | GOOD_ARMOR, 1}};
    ASSERT_EQ(d.size(), expected.size());
    for (size_t i = 0; i < d.size(); ++i) {
        EXPECT_EQ((std::array<uint32_t, 3>{d[i].type, d[i].wparam, d[i].lparam}), expected[i]) << i;
        // The orders go out for the computer player, although the player field of the incoming
        // event was filled with amounts.
        EXPECT_EQ(d[i].player, static_cast<uint32_t>(ecoaitest::kComputer));
    }
}

} // namespace
