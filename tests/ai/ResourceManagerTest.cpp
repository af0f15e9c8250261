// The resource manager tasks: the candidates of squares with resource to
// spare, rebuilt each run, and the occasional supporting building.
#include <gtest/gtest.h>

#include <algorithm>

#include "EcoTaskTestSupport.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/FilterEntries.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/ProductionDataTab.h"
#include "ai/ProductivityControll.h"
#include "ai/QuorrelAI.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"
#include "mapobjects/RaceTypes.h"

namespace {

// A comparable copy of what a CResourceFilter holds, so that whole candidate lists can be checked
// with one EXPECT_EQ.
struct SCandidate {
    int sx, sy, amount;
    bool operator==(const SCandidate& o) const { return sx == o.sx && sy == o.sy && amount == o.amount; }
};

// A test fills m_cWorld first, then calls Start with the race, and then runs IsShooting, which
// rebuilds the candidates that Candidates reads. What stands in the world before Start is known to
// the schedule; a building added later needs its control entered by hand.
class ResourceManagerTest : public EcoTaskTest {
protected:
    CResourceManagerTask& Resource(int code) { return *Schedule().GetResourceManager(code); }
    // Takes square coordinates, not world positions; a square is 16 world units wide. The record
    // is marked as inside.
    void Inside(int code, int sx, int sy, int amount)
    {
        SRESOURCECONCENTRATIONDATA r;
        r.m_iResource = code;
        r.m_uAmount = static_cast<uint16_t>(amount);
        r.m_uSX = static_cast<uint16_t>(sx);
        r.m_uSY = static_cast<uint16_t>(sy);
        r.m_uInside = 1;
        m_cWorld.m_vInside.push_back(r);
    }
    static std::vector<SCandidate> Candidates(const CResourceManagerTask& t)
    {
        std::vector<SCandidate> out;
        for (CDynListEntry* e = t.m_pFilter->Entries().Head(); e; e = e->m_pNext) {
            const auto* r = static_cast<const CResourceFilter*>(e);
            out.push_back({r->m_iSX, r->m_iSY, r->m_iAmount});
        }
        // Sorts by sx alone, so the order of the filter's list does not matter to the tests.
        // Candidates with equal sx would come in no fixed order, which is why each expected list
        // uses different sx values.
        std::sort(out.begin(), out.end(), [](const SCandidate& a, const SCandidate& b) { return a.sx < b.sx; });
        return out;
    }
};

TEST_F(ResourceManagerTest, TreesWithoutFreeAmountAreSkippedAndOthersKeepTheirFullAmount)
{
    // A woodcutter at square (11, 10) takes 5 of every square from 9 to 12.
    m_cWorld.AddBuilding(BUILDING_WOODCUTTERHUT, 11 * 16 + 4, 10 * 16 + 4);
    // The hut at 180, 164 lies in square 180 / 16 = 11, 164 / 16 = 10. Its share of 5 leaves 25 of
    // 30, 0 of 5 and 3 of 8, so just square 11 drops out. The others are listed with 30 and 8, not
    // with the remainder. Square 20 is out of its reach and stays with 1.
    Inside(112, 10, 10, 30);
    Inside(112, 11, 10, 5);
    Inside(112, 12, 10, 8);
    Inside(112, 20, 10, 1);
    Inside(96, 14, 10, 40);  // another resource
    Start(RACE_ROMAN);
    CResourceManagerTask& t = Resource(112);
    EXPECT_EQ(t.IsShooting(), 0);
    EXPECT_EQ(t.m_eBuildingType, BUILDING_WOODCUTTERHUT);
    EXPECT_EQ(Candidates(t), (std::vector<SCandidate>{{10, 10, 30}, {12, 10, 8}, {20, 10, 1}}));
    EXPECT_EQ(t.m_pFilter->Entries().Count(), 3);
    // A second woodcutter on the square takes the rest of the 8.
    m_cWorld.AddBuilding(BUILDING_WOODCUTTERHUT, 11 * 16 + 8, 10 * 16 + 8);
    // The building was added after Start, so the schedule learns of it through this control.
    // rbegin takes the highest id in the map, meant to be the hut just added. Two huts now claim
    // 10 per square: 8 is used up and square 12 goes, while 30 still leaves 20.
    Schedule().NewSchedEntry(new CProductivityControll(m_cWorld.m_mBuildings.rbegin()->first, BUILD_LEVEL_STANDING,
                                                       BUILDING_WOODCUTTERHUT, (11 * 16 + 8) + (10 * 16 + 8) * 65536, 0));
    t.IsShooting();
    EXPECT_EQ(Candidates(t), (std::vector<SCandidate>{{10, 10, 30}, {20, 10, 1}}));
}

TEST_F(ResourceManagerTest, OnTheBorderStonesCountTheSquareItself)
{
    Inside(96, 10, 10, 50);
    Inside(96, 11, 10, 50);
    m_cWorld.m_mConcentration[{96, 11, 10}] = 0;
    Start(RACE_ROMAN);
    // The border is set by hand and holds packed square coordinates, so this makes square 11, 10
    // its one element. Square 10, 10 is no border square and is listed whatever the concentration
    // says.
    Task<CExpandationManagerTask>(IScheduleEntry::KIND_EXPANSION_MANAGER).m_vBorder = {11 + 10 * 65536};
    CResourceManagerTask& t = Resource(96);
    t.IsShooting();
    EXPECT_EQ(Candidates(t), (std::vector<SCandidate>{{10, 10, 50}}));
    m_cWorld.m_mConcentration[{96, 11, 10}] = 3;
    t.IsShooting();
    // The concentration merely decides whether the border square is taken: the candidate shows the
    // 50 of its record, not the 3 counted.
    EXPECT_EQ(Candidates(t), (std::vector<SCandidate>{{10, 10, 50}, {11, 10, 50}}));
}

TEST_F(ResourceManagerTest, LandCodesReadTheirLandscapeKind)
{
    struct Row {
        int code, kind;
    };
    for (const Row& r : {Row{-6, 2}, Row{-4, 1}, Row{-3, 5}, Row{-2, 6}}) {
        SCOPED_TRACE(r.code);
        m_cWorld = CFakeEcoManager();
        // Every kind gets a square whose sx is the kind itself. The expected kind holds 7 and the
        // others 9, so reading a wrong kind shows up in both the place and the amount.
        for (int kind = 1; kind <= 6; ++kind) {
            SUNDERGROUNDCONCENTRATIONDATA l;
            l.m_iLandscape = kind;
            l.m_uAmount = static_cast<uint16_t>(kind == r.kind ? 7 : 9);
            l.m_uSX = static_cast<uint16_t>(kind);
            l.m_uSY = 3;
            m_cWorld.m_vLandscape.push_back(l);
            l.m_uAmount = 0;  // an empty square adds nothing
            l.m_uSX = static_cast<uint16_t>(kind + 20);
            m_cWorld.m_vLandscape.push_back(l);
        }
        Start(RACE_ROMAN);
        CResourceManagerTask& t = Resource(r.code);
        t.IsShooting();
        EXPECT_EQ(Candidates(t), (std::vector<SCandidate>{{r.kind, 3, 7}}));
        EXPECT_EQ(t.AreaHasResource(r.kind, 3), 1);
        EXPECT_EQ(t.AreaHasResource(0, 0), 1);  // any candidate at or beyond
        EXPECT_EQ(t.AreaHasResource(r.kind + 1, 3), 0);
        // Ends the row's game before the next Start. gtest calls TearDown again after the test
        // body, so it must bear being called twice in a row.
        TearDown();
    }
}

TEST_F(ResourceManagerTest, SupportingBuildingsEveryTwoHundredRuns)
{
    struct Row {
        int race;
        int code;
        BUILDING_TYPES condition;
        BUILDING_TYPES planned;  // BUILDING_NO_BUILDING: never
    };
    // Each planned building depends on the code, on a condition building that stands, and for code
    // 16 also on the race: the same temple leads to a charcoal maker for Vikings and to nothing
    // for Romans.
    const Row rows[] = {
        {RACE_ROMAN, 112, BUILDING_WEAPONSMITH, BUILDING_HUNTERHUT},
        {RACE_ROMAN, 112, BUILDING_NO_BUILDING, BUILDING_NO_BUILDING},
        {RACE_ROMAN, 80, BUILDING_WEAPONSMITH, BUILDING_STONEMINE},
        {RACE_VIKING, 16, BUILDING_BIGTEMPLE, BUILDING_CHARCOALMAKER},
        {RACE_ROMAN, 16, BUILDING_BIGTEMPLE, BUILDING_NO_BUILDING},
        {RACE_VIKING, 16, BUILDING_NO_BUILDING, BUILDING_NO_BUILDING},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "race " << r.race << " code " << r.code);
        m_cWorld = CFakeEcoManager();
        if (r.condition != BUILDING_NO_BUILDING)
            m_cWorld.AddBuilding(r.condition, 160, 160);
        Start(r.race);
        CResourceManagerTask& t = Resource(r.code);
        std::vector<int> runs;
        for (int run = 1; run <= 402; ++run) {
            const int before = CountOfKind(IScheduleEntry::KIND_MAIN_PROBLEM);
            t.IsShooting();
            if (CountOfKind(IScheduleEntry::KIND_MAIN_PROBLEM) > before)
                runs.push_back(run);
        }
        if (r.planned == BUILDING_NO_BUILDING) {
            EXPECT_TRUE(runs.empty());
        } else {
            // Two hundred runs pass without a plan and the next one makes it, after which the
            // count starts over: 201, then 2 * 201 = 402. The loop ends at 402 so that the second
            // one is just included.
            EXPECT_EQ(runs, (std::vector<int>{201, 402}));
            auto* e = static_cast<CMainProblemSolveEvent*>(Schedule().GetSpecialTask(IScheduleEntry::KIND_MAIN_PROBLEM));
            EXPECT_EQ(e->m_iProblem, CQuorrelAI::PROBLEM_NEAR_POSITION);
            EXPECT_EQ(e->m_aParam[0], r.planned);
            EXPECT_EQ(t.m_iLinkKey, 0);  // it does not wait for them
            EXPECT_EQ(t.m_iState, IScheduleEntry::STATE_ACTIVE);
        }
        TearDown();
    }
}

} // namespace
