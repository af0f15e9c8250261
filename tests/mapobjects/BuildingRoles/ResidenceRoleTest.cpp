// Residences and eye-catchers: strikers as first residents, the release
// cycle, the dialog, demolition and the stored forms.
#include <gtest/gtest.h>

#include <memory>

#include "WorkerWorld.h"
#include "baselib/QWException.h"
#include "logic/InfoRecords.h"
#include "logic/Statistic.h"
#include "mapobjects/BuildingRoles/CResidenceBuildingRole.h"
#include "mapobjects/BuildingTypes.h"
#include "support/SavedBytes.h"

namespace {

// Residence() sets up the type table and the strikers and then finishes the building; the tests
// let ticks pass and compare the role's released count with the units the manager was asked to
// add. Strikers raise only the first of these, which is how the two sources of residents are told
// apart.
class ResidenceRoleTest : public WorkerWorld {
protected:
    static constexpr int kX = 30, kY = 30;

    CBuilding* Residence(int max, int delay, int strikers)
    {
        // The writer's small residence with the case's room and the carriers
        // as its residents.
        Take(BUILDING_RESIDENCESMALL, delay);
        // The room and worker type are set for every race, after Take and before Finished, so that
        // the building is made with the case's values.
        for (int race = 0; race < IBuildingInfoTable::kRaces; ++race) {
            m_cTable.m_aInfos[race][BUILDING_RESIDENCESMALL].m_iResidentMax = max;
            m_cTable.m_aInfos[race][BUILDING_RESIDENCESMALL].m_iWorkerType = EconomyTypes::kHomlingCarrier;
        }
        // Strikers have to be listed before the building is finished, since the tests expect them
        // to be counted as soon as it stands. Each entry pairs the id with the unique id.
        for (int i = 0; i < strikers; ++i) {
            CScriptedHomling* u = Idle(EconomyTypes::kHomlingCarrier, 10 + i, 50);
            g_cESMgr.m_aStrikers[1].push_back({u->m_uId, u->m_uUniqueId});
        }
        // Drops earlier events, so AIFull sees only what finishing the building and later ticks
        // send.
        m_cAI.m_vEvents.clear();
        return Finished(kX, kY, BUILDING_RESIDENCESMALL);
    }
    static int Space() { return g_cStatistic.m_aPlayer[1].m_aValue[StatIdx::kResidenceSpace]; }
    // Gives null when the building has a role of another kind.
    static CResidenceBuildingRole* Role(CBuilding* b) { return dynamic_cast<CResidenceBuildingRole*>(b->Role()); }
    int AIFull(const CBuilding* b) const
    {
        int n = 0;
        for (const auto& e : m_cAI.m_vEvents)
            n += e[0] == CResidenceBuildingRole::kAIFull && e[1] == 1 && e[2] == b->m_uId;
        return n;
    }
};

TEST_F(ResidenceRoleTest, FourStrikersAreTheFirstResidentsOfTenAndSixAreReleased)
{
    CBuilding* b = Residence(10, 0, 4);
    CResidenceBuildingRole* r = Role(b);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_uReleased, 4);
    const int before = m_cHomlings.m_iAdded;
    // At one release in 31 ticks the six missing residents need about 186 ticks; 310 leave time
    // for more, so the checks also show that releasing stops at 10 and that fullness is reported
    // once.
    Run(31 * 10);
    EXPECT_EQ(r->m_uReleased, 10);
    EXPECT_EQ(m_cHomlings.m_iAdded - before, 6);
    EXPECT_EQ(AIFull(b), 1);
}

TEST_F(ResidenceRoleTest, TwelveStrikersFillItAtOnce)
{
    CBuilding* b = Residence(10, 0, 12);
    CResidenceBuildingRole* r = Role(b);
    // With room for 10, the twelve strikers bring the count to 11, one above the maximum; the
    // dialog below still shows 0 remaining, not -1.
    EXPECT_EQ(r->m_uReleased, 11);
    EXPECT_EQ(AIFull(b), 1);
    const int before = m_cHomlings.m_iAdded;
    // Long enough for three releases at 31 ticks each, yet none may come.
    Run(100);
    EXPECT_EQ(m_cHomlings.m_iAdded, before);
    r->FillDialog(b, false);
    EXPECT_EQ(g_cResidenceInfo.m_iInfoKind, 10);
    EXPECT_EQ(g_cResidenceInfo.m_iRemaining, 0);
    EXPECT_EQ(g_cResidenceInfo.m_iMaximum, 10);
    EXPECT_EQ(g_cResidenceInfo.m_uProductivity, 255);
}

TEST_F(ResidenceRoleTest, WithoutDelayOneHomlingEvery31Ticks)
{
    Residence(3, 0, 0);
    std::vector<int> ticks;
    int added = m_cHomlings.m_iAdded;
    // Single ticks give the exact tick of each release. In 200 ticks six would fit, so three
    // entries also prove the stop at the maximum. Only the gaps are checked, not the tick of the
    // first release.
    for (int t = 0; t < 200; ++t) {
        Run(1);
        if (m_cHomlings.m_iAdded != added) {
            ticks.push_back(static_cast<int>(m_uTick));
            added = m_cHomlings.m_iAdded;
        }
    }
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[1] - ticks[0], 31);
    EXPECT_EQ(ticks[2] - ticks[1], 31);
}

TEST_F(ResidenceRoleTest, DemolitionLowersTheSpaceByTheMaximum)
{
    const int before = Space();
    const int beds = g_cESMgr.GetNrOfCurrentTotalBeds(1);
    CBuilding* b = Residence(10, 0, 0);
    EXPECT_EQ(Space(), before + 10);
    // The strike counts the residence's beds.
    EXPECT_EQ(g_cESMgr.GetNrOfCurrentTotalBeds(1), beds + 10);
    Run(100);  // some released
    // Residents already released do not reduce what is taken back: the whole 10 goes.
    Role(b)->CrushBuilding();
    EXPECT_EQ(Space(), before);
}

TEST_F(ResidenceRoleTest, StoredFormsRoundTripAndRefuseOtherVersions)
{
    CBuilding* res = Residence(10, 0, 3);
    CBuilding* eye = Finished(kX, kY + 10, BUILDING_EYECATCHER01);
    ASSERT_NE(dynamic_cast<CEyeCatcherRole*>(eye->Role()), nullptr);
    struct SCase {
        CBuilding* b;
        // Index of the version byte counted back from the end: 5 patches the fifth byte from the
        // last, 4 the fourth.
        size_t version;  // bytes from the end
    };
    for (const SCase c : {SCase{res, 5}, SCase{eye, 4}}) {
        // The kind is handed to the loader separately, as the stored bytes are read for a kind
        // already known.
        const int kind = c.b->Role()->GetBuildingRole();
        const std::vector<uint8_t> bytes = Stored(*c.b->Role());
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        std::unique_ptr<IBuildingRole> loaded(CBuildingMgr::LoadBuildingRole(in, kind));
        ASSERT_NE(loaded, nullptr);
        // Storing the loaded role again compares all that it saves without naming its fields.
        EXPECT_EQ(Stored(*loaded), bytes);
        std::vector<uint8_t> bad = bytes;
        bad[bad.size() - c.version] = 2;
        CJ6MemChunk d;
        d.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
        // The delete matters only if no exception comes: the role returned would then be freed
        // while the test fails.
        EXPECT_THROW(delete CBuildingMgr::LoadBuildingRole(d, kind), CJ6InvalidMapException) << kind;
    }
    eye->Role()->FillDialog(eye, false);
    EXPECT_EQ(g_cBuildingInfo.m_iInfoKind, 0);
    EXPECT_EQ(g_cBuildingInfo.m_uProductivity, 255);
    EXPECT_EQ(g_cBuildingInfo.m_uBuildingType, BUILDING_EYECATCHER01);
}

} // namespace
