// A vehicle's shot through the logic's own wheel and pool, and the vehicle
// manager emptied at the end of the logic between the Homlings and the
// economic sectors.
#include <memory>

#include "LogicSpies.h"
#include "LogicTestSupport.h"
#include "logic/IFutureEvents.h"
#include "logic/Logic.h"
#include "logic/LogicInstall.h"
#include "main/PlayerManager.h"
#include "mapobjects/Cart.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/VehicleServices.h"
#include "support/KeptTable.h"

namespace {

// Follows a shot from the order to the damage it does. SetUp blanks the shared vehicle services,
// installs the logic's own and creates a CLogic. AddShooter then supplies a vehicle whose
// AttackTarget leaves an event in the logic's queue. RunTicks moves the clock and executes that
// queue, the effects pool holds the stone in flight, and the spy log receives the hit. The last
// test deletes the logic itself and watches the order in which the managers are emptied.
constexpr int kPlayer = 1;

class VehicleFireTest : public LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        CVehicleInfoMgr::SetDefaults();
        for (int p = 0; p < CPlayerManager::kSlots; ++p)
            CPlayerManager::m_cPlayerInfos[p].m_iRace = 0;
        g_cVehicleMgr.Clear();
        // Blanked before InstallLogicServices, so the logic's entries go into a table that holds
        // nothing from an earlier test.
        VehicleServices() = SVehicleServices();
        InstallLogicServices();
        g_pLogic = new CLogic();
    }
    void TearDown() override
    {
        // The logic goes first, because its end still calls the Homling manager and empties the
        // vehicle manager. A test that has already deleted it leaves null here, which delete
        // accepts.
        delete g_pLogic;
        g_pLogic = nullptr;
        VehicleServices() = SVehicleServices();
        g_pHomlingMgr = nullptr;
        m_pMapObjects.reset();
        g_cVehicleMgr.Clear();
        LogicTest::TearDown();
    }
    // A ready vehicle at (10, 10) facing east that shoots as the Roman
    // catapult does: stones (7 ticks over 352 pixels), impact effect 85,
    // fire delay 5, damage 50.
    CVehicle* AddShooter()
    {
        const int id = g_cVehicleMgr.AddVehicle(10, 10, kPlayer, VEHICLE_CART, 0, false);
        auto* v = dynamic_cast<CVehicle*>(CMapObjectMgr::GetEntity(id));
        // The vehicle is added as a cart and only its properties are exchanged, so the manager
        // still counts it under VEHICLE_CART. A failed cast gives null, which the callers assert
        // against.
        if (v)
            v->m_pProperties = &CVehicleInfoMgr::s_sRomanCatapultProperties;
        return v;
    }
    CEffects& Pool() { return *static_cast<CEffects*>(g_pLogic->Effects()); }
    // Both ends are included, so RunTicks(105, 105) runs exactly one tick. The clock is set before
    // Execute, which thus sees the tick that is being run.
    void RunTicks(uint32_t from, uint32_t to)
    {
        for (uint32_t t = from; t <= to; ++t) {
            SetTick(t);
            g_pLogic->FutureEvents()->Execute();
            m_vUsed.push_back(Pool().UsedRecords());
        }
    }

    SSpyLog m_cLog;
    std::vector<int> m_vUsed;
    // The tables this fixture empties, as it found them.
    CKeptTable<SVehicleServices> m_cKeptVehicleServices{VehicleServices()};
};

TEST_F(VehicleFireTest, AScheduledShotFliesThroughThePoolAndHitsLater)
{
    CDamageEntity target(900, m_cLog);
    // 22 elements east of the shooter at (10, 10), which at 16 pixels each makes the 352 pixels of
    // the flight.
    target.m_iPosition = Packed(32, 10);
    CVehicle* v = AddShooter();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->m_uFlags & 0x2000000);
    SetTick(100);
    v->AttackTarget(900);
    EXPECT_EQ(static_cast<CFutureEvents*>(g_pLogic->FutureEvents())->PendingEvents(), 1);
    RunTicks(100, 104);
    EXPECT_EQ(Pool().UsedRecords(), 0);  // the fire delay of 5 ticks
    RunTicks(105, 105);
    // The stone and its impact effect.
    EXPECT_EQ(Pool().UsedRecords(), 2);
    const CEffect& stone = Pool().Record(CEffects::kFirstEffect);
    EXPECT_EQ(stone.m_iDuration, 7);
    EXPECT_TRUE(m_cLog.calls.empty());
    // Delay 1 plus the flight of 7, the hit one tick after.
    RunTicks(106, 113);
    // Fired at tick 105, the shot has used 1 + 7 ticks by 113 and must still be silent; 114 is the
    // first tick that may log damage.
    EXPECT_TRUE(m_cLog.calls.empty());
    RunTicks(114, 114);
    EXPECT_EQ(m_cLog.calls, (std::vector<std::string>{"damage 900 50 1"}));
}

TEST_F(VehicleFireTest, AShotOfAGoneOrUnreadyVehicleFiresNothing)
{
    struct SCase {
        const char* name;
        void (*change)(CVehicle&);
    };
    const SCase cases[] = {
        {"killed", [](CVehicle& v) { g_pMapObjectMgr->Kill(v.m_uId, 0); }},
        {"not ready", [](CVehicle& v) { v.m_uFlags &= ~0x2000000u; }},
    };
    CDamageEntity target(900, m_cLog);
    target.m_iPosition = Packed(32, 10);
    for (const SCase& c : cases) {
        CVehicle* v = AddShooter();
        ASSERT_NE(v, nullptr) << c.name;
        SetTick(200);
        v->AttackTarget(900);
        // The change comes after AttackTarget, so the order was given by a sound vehicle and the
        // shot has to be dropped when its event falls due.
        c.change(*v);
        // Long enough for a shot to show itself: it would leave at 205 and hit at 214.
        RunTicks(200, 240);
        EXPECT_EQ(Pool().UsedRecords(), 0) << c.name;
        EXPECT_TRUE(m_cLog.calls.empty()) << c.name;
    }
}

TEST_F(VehicleFireTest, WithoutALogicNothingIsScheduled)
{
    CVehicle* v = AddShooter();
    ASSERT_NE(v, nullptr);
    // The vehicle is still called below, so this relies on the map object outliving the logic.
    delete g_pLogic;
    g_pLogic = nullptr;
    v->AttackTarget(v->m_uId);
    v->FireMissile(v->m_uId, Packed(32, 10));  // no pool: nothing to add to
    g_pLogic = new CLogic();
    EXPECT_EQ(static_cast<CFutureEvents*>(g_pLogic->FutureEvents())->PendingEvents(), 0);
}

class CClearSpy : public IHomlingMgr {
public:
    explicit CClearSpy(SSpyLog& log) : m_rLog(log) {}
    int AddHomling(int, int, int, int, int) override { return 0; }
    void DeleteHomling(int) override {}
    void CheckFlee(int, int) override {}
    void Clear() override { Log("homlings"); }
    void Log(const std::string& who)
    {
        // The count is taken at the moment of the call, so the entry also proves the order: had
        // the vehicles gone first, it would read 0 instead of 2.
        m_rLog.Add(who + " vehicles " + std::to_string(g_cVehicleMgr.Count(kPlayer, VEHICLE_CART, CVehicleMgr::kReady)));
    }
    SSpyLog& m_rLog;
};

TEST_F(VehicleFireTest, TheEndOfTheLogicEmptiesTheVehicleManagerAfterTheHomlings)
{
    CClearSpy homlings(m_cLog);
    g_pHomlingMgr = &homlings;
    ASSERT_NE(AddShooter(), nullptr);
    ASSERT_NE(AddShooter(), nullptr);
    // Deleted here and not in TearDown, since the spy is a local of this test and must be alive
    // when the logic clears it.
    delete g_pLogic;
    g_pLogic = nullptr;
    EXPECT_EQ(m_cLog.calls, (std::vector<std::string>{"homlings vehicles 2"}));
    EXPECT_EQ(g_cVehicleMgr.FirstVehicle(kPlayer, VEHICLE_CART), 0);
}

} // namespace
