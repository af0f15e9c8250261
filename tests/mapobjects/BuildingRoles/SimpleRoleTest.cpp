// The healer's hut: who on its flag is treated, the call of wounded units
// in its working area and the pause after it, and the stored form; the
// forester's cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "WorkerWorld.h"
#include "baselib/QWException.h"
#include "logic/IDecoObjMgr.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "mapobjects/BuildingRoles/CSimpleBuildingRole.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityFlags.h"
#include "support/SavedBytes.h"
#include "world/Alliances.h"
#include "world/SpiralOffsets.h"

namespace {

// Any free element has room for a tree, any ground takes the one tree type;
// the places reserved for it are noted.
class CPlantingDecoMgr : public IDecoObjMgr {
public:
    static constexpr int kTree = 9;
    bool IsGeologistSign(int) override { return false; }
    void Rod(int) override {}
    void Clear() override {}
    bool IsAddDecoObjOk(int, int, int, bool, int) override { return true; }
    int GetObjectType(int, int, int) override { return kTree; }
    // Notes each reservation in call order, so entry i can be compared with planting job i.
    void SetFlagsForObject(int x, int y, int type) override { m_vReserved.push_back({x, y, type}); }
    std::vector<std::array<int, 3>> m_vReserved;
};

class SimpleRoleTest : public WorkerWorld {
protected:
    static constexpr int kX = 30, kY = 30;
    static constexpr int kUnitType = 60;
    static constexpr int kMaxHealth = 10;
    static constexpr uint8_t kCalled = 27;

    void SetUp() override
    {
        WorkerWorld::SetUp();
        CBuildingMgr::SetRoleKind(CSimpleBuildingRole::kKind, {&CSimpleBuildingRole::Create, &CSimpleBuildingRole::m_iClassID});
        // Players 1 and 2 on two teams.
        m_aAlliances = std::to_array(CAlliances::m_sData);
        // The alliance table is static and outlives the test, so it is copied whole before these
        // two writes and TearDown copies it back.
        CAlliances::m_sData[CAlliances::Team(1)] = 1;
        CAlliances::m_sData[CAlliances::Team(2)] = 2;
    }
    void TearDown() override
    {
        // The forester test points this at a local that is gone by now, so it is cleared before
        // the base fixture takes the world down.
        g_pDecoObjMgr = nullptr;
        std::copy(m_aAlliances.begin(), m_aAlliances.end(), std::begin(CAlliances::m_sData));
        WorkerWorld::TearDown();
    }
    // The writer's healer's hut, working, its worker inside, its working
    // area around (kX + 8, kY + 8).
    CBuilding* Healer()
    {
        Take(BUILDING_HEALERHUT, 2);
        CBuilding* b = Finished(kX, kY, BUILDING_HEALERHUT);
        CSimpleBuildingRole* r = Role(b);
        m_pWorker = Idle(WorkerOf(BUILDING_HEALERHUT), kX + 6, kY - 6);
        // The role is put straight into its working state instead of being run there: worker id,
        // worker inside, state 3 and the building's working flag go together.
        r->m_uInhabitantId = static_cast<uint16_t>(m_pWorker->m_uId);
        r->m_bWorkerInside = 1;
        r->m_uState = 3;
        b->m_uFlags |= CBuilding::kFlagWorking;
        // Positions are packed with x in the low 16 bits and y above them: (38, 38) becomes 38 +
        // 38 * 65536 = 2490406.
        b->m_iWorkingAreaPos = (kX + 8) | (kY + 8) << 16;
        return b;
    }
    static CSimpleBuildingRole* Role(CBuilding* b) { return dynamic_cast<CSimpleBuildingRole*>(b->Role()); }
    // A unit of the player at (x, y) with the health and selection kind.
    CScriptedHomling* Unit(int player, int x, int y, int health, uint32_t selection = 2)
    {
        auto* u = new CScriptedHomling(kUnitType, player, x, y);
        u->m_uFlags |= selection;
        u->m_uAmount = static_cast<uint8_t>(health);
        // The maximum belongs to the info record of owner and type, not to the unit, so a health
        // of 5 against 10 is wounded and 10 is unhurt.
        m_cHomlings.m_mInfos[{u->m_uOwner & 0x0F, kUnitType}].m_uMaxHealth = kMaxHealth;
        return u;
    }
    static int MoveOrders(const CScriptedHomling& u)
    {
        return static_cast<int>(std::count_if(u.m_vEvents.begin(), u.m_vEvents.end(), [](const CEntityEvent& e) {
            return e.m_iType == EntityEventType::kMoveOrder;
        }));
    }

    CScriptedHomling* m_pWorker = nullptr;
    std::array<int32_t, CAlliances::kDataCount> m_aAlliances{};
};

TEST_F(SimpleRoleTest, OnlyAWoundedUnitOfTheOwnersAllianceOnTheFlagIsTreated)
{
    CBuilding* b = Healer();
    CSimpleBuildingRole* r = Role(b);
    ASSERT_NE(r, nullptr);
    const int ex = b->m_iEnsignPos & 0xFFFF, ey = b->m_iEnsignPos >> 16;
    // The hut's first product entry is the job list the treatment must start; at() throws if the
    // record has none.
    const int jobs = m_cTable.m_aInfos[0][BUILDING_HEALERHUT].m_vProducts.at(0);
    struct SCase {
        const char* name;
        int player, health;
        uint32_t selection;
        bool treated;
    };
    // Each refused case differs from the first in one value only, the player, the health or the
    // selection, so the refusal can be put down to that value.
    for (const SCase c : {SCase{"wounded ally", 1, 5, 2, true}, SCase{"wounded enemy", 2, 5, 2, false},
                          SCase{"unhurt ally", 1, kMaxHealth, 2, false}, SCase{"wounded worker", 1, 5, 0, false}}) {
        SCOPED_TRACE(c.name);
        m_vJobs.clear();
        // A pause of 3 shows both outcomes: treatment goes ahead despite it and sets it to 0,
        // while an update without treatment counts it down to 2.
        r->m_uHealPause = 3;
        CScriptedHomling* u = Unit(c.player, ex, ey, c.health, c.selection);
        r->LogicUpdate(b);
        if (c.treated) {
            ASSERT_EQ(m_vJobs.size(), 1u);
            EXPECT_EQ(m_vJobs[0].m_iType, EntityEventType::kDoJobList);
            EXPECT_EQ(m_vJobs[0].m_iParam3, jobs);
            EXPECT_EQ(m_vJobs[0].m_iParam4, u->m_uId);
            EXPECT_EQ(r->m_uHealPause, 0);
        } else {
            EXPECT_TRUE(m_vJobs.empty());
            EXPECT_EQ(r->m_uHealPause, 2);
        }
        // Taking the unit off the map frees the flag for the next case, and the state goes back to
        // 3 because an update may have changed it.
        u->RemoveFromMapObjectLayer();
        r->m_uState = 3;
    }
}

// A call sets a pause of ten updates; the eleventh searches again.
TEST_F(SimpleRoleTest, ACalledUnitIsFollowedByTenUpdatesWithoutASearch)
{
    CBuilding* b = Healer();
    CSimpleBuildingRole* r = Role(b);
    const int cx = kX + 8, cy = kY + 8;
    const SSpiralOffset& next = CSpiralOffsets::m_sOffsets[1];
    // The first unit stands on the centre of the working area and the second one spiral step away;
    // both qualify, so the order of the search decides who is called.
    CScriptedHomling* first = Unit(1, cx, cy, 5);
    CScriptedHomling* second = Unit(1, cx + next.dx, cy + next.dy, 5);
    first->m_cRole.m_uState = kCalled;
    second->m_cRole.m_uState = kCalled;
    r->LogicUpdate(b);
    EXPECT_EQ(MoveOrders(*first), 1);
    EXPECT_EQ(first->m_vEvents.back().m_iParam3, b->m_iEnsignPos);
    EXPECT_EQ(MoveOrders(*second), 0);
    EXPECT_EQ(r->m_uHealPause, CSimpleBuildingRole::kHealPause);
    for (int i = 0; i < CSimpleBuildingRole::kHealPause; ++i) {
        // The state is set back by hand so that the update reaches the pause again; pass 0 leaves
        // 9 and pass 9 leaves 0, with the second unit still uncalled.
        r->m_uState = 3;
        r->LogicUpdate(b);
        EXPECT_EQ(r->m_uHealPause, CSimpleBuildingRole::kHealPause - 1 - i) << i;
        EXPECT_EQ(MoveOrders(*second), 0) << i;
    }
    r->m_uState = 3;
    r->LogicUpdate(b);
    // With the pause at 0 this update searches: the second unit gets its order, the first isn't
    // called twice, and the pause starts over at its full length.
    EXPECT_EQ(MoveOrders(*second), 1);
    EXPECT_EQ(MoveOrders(*first), 1);
    EXPECT_EQ(r->m_uHealPause, CSimpleBuildingRole::kHealPause);
}

TEST_F(SimpleRoleTest, TheStoredFormRoundTripsAndRefusesOtherVersions)
{
    CBuilding* b = Healer();
    CSimpleBuildingRole* r = Role(b);
    // A value other than zero, so a pause lost in saving or loading would show.
    r->m_uHealPause = 7;
    const std::vector<uint8_t> bytes = Stored(*r);
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    std::unique_ptr<IBuildingRole> loaded(CBuildingMgr::LoadBuildingRole(in, CSimpleBuildingRole::kKind));
    ASSERT_NE(dynamic_cast<CSimpleBuildingRole*>(loaded.get()), nullptr);
    EXPECT_EQ(static_cast<CSimpleBuildingRole&>(*loaded).m_uHealPause, 7);
    EXPECT_EQ(Stored(*loaded), bytes);
    // The version before the pause byte.
    for (const uint8_t version : {0, 2}) {
        std::vector<uint8_t> bad = bytes;
        // Just the byte five from the end changes, so the exception is down to the version.
        bad[bad.size() - 5] = version;
        CJ6MemChunk c;
        c.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
        EXPECT_THROW(delete CBuildingMgr::LoadBuildingRole(c, CSimpleBuildingRole::kKind), CJ6InvalidMapException)
            << int(version);
    }
}

// The forester back at t: with delay 2 he is sent to plant at t + 81, the
// tree reserved where the search found room for it.
TEST_F(SimpleRoleTest, AForestersNextPlantingComesAfterThePauseOfItsDelay)
{
    CPlantingDecoMgr deco;
    g_pDecoObjMgr = &deco;
    const int worker = WorkerOf(BUILDING_FORESTERHUT);
    m_cHomlings.m_mInfos[{0, worker}].m_vSearch = {{SEARCH_TREE, 0, 0}, {SEARCH_TREE_SEED_POS, 0, 0}};
    Take(BUILDING_FORESTERHUT, 2);
    CBuilding* b = Finished(kX, kY, BUILDING_FORESTERHUT);
    ASSERT_NE(Role(b), nullptr);
    Idle(worker, kX + 6, kY + 6);
    // Three pauses of 81 ticks take 243 of the 400, leaving 157 for the walks and the planting.
    Run(400);
    ASSERT_GE(m_vReturnTicks.size(), 3u);
    ASSERT_GE(m_vJobTicks.size(), 3u);
    // The first pair is left out; the other two compare a return with the job that followed it.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(m_vJobTicks[i] - m_vReturnTicks[i], 81) << i;
    ASSERT_EQ(deco.m_vReserved.size(), m_vJobs.size());
    for (size_t i = 0; i < m_vJobs.size(); ++i) {
        const CEntityEvent& e = m_vJobs[i];
        EXPECT_EQ(e.m_iType, EntityEventType::kWorkAtPlace) << i;
        EXPECT_EQ(e.m_iParam3, CPlantingDecoMgr::kTree) << i;
        EXPECT_EQ(deco.m_vReserved[i], (std::array<int, 3>{e.m_iParam4 & 0xFFFF, e.m_iParam4 >> 16, CPlantingDecoMgr::kTree}))
            << i;
    }
}

} // namespace
