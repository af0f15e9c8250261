// Tower soldiers, a tower door and a donkey in a headless game of a
// generated 80 x 80 map of two players, each at work at tick 1000: the
// bowmen of player 1's big guard tower (two at its windows, one above its
// door) shoot at Viking swordsmen within their reach, the tower's door
// regains its health after a hit, and a donkey carries
// ammunition from a pile to a catapult that is ordered elsewhere while the
// donkey is on its way. Two runs agree; a game saved at tick 1000 and loaded
// by a fresh process reaches the saving run's hash at tick 2000; loads that
// lose the donkey's load, the door's damage or the bowmen's places do not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HeadlessScenarioTest.h"
#include "mapobjects/Catapult.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/roles/DonkeyRole.h"
#include "mapobjects/Homling/roles/TowerSoldierRole.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr uint32_t kSaveTick = 1000;
constexpr uint32_t kEndTick = 2000;
constexpr int kSwordsman = 29, kBowman = 32, kDonkey = 60, kDoor = 63;
constexpr int kRoman = 1, kViking = 2;
constexpr int kSide = 80;

class TowerDonkeyScenarioTest : public HeadlessScenarioTest {
protected:
    static void SetUpTestSuite()
    {
        UseDataFolder();
        mapwriter::SMissionMap m;
        m.side = kSide;
        m.players = {{0, 20, 18, "Player"}, {1, 60, 18, ""}};
        auto unit = [&](int x, int y, int type, int player) {
            m.homlings.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint8_t>(type),
                                  static_cast<uint8_t>(player)});
        };
        // A big guard tower of player 1 with three start bowmen: the first
        // above its door, the others at its windows.
        mapwriter::SMapBuilding tower;
        tower.type = BUILDING_GUARDTOWERBIG;
        tower.x = 20;
        tower.y = 44;
        tower.player = kRoman;
        tower.useSoldiers = true;
        tower.soldiers[kBowman - kSwordsman] = 3;
        m.buildings.push_back(tower);
        unit(10, 20, kDonkey, kRoman);
        s_sMap = s_pDir->Path() + "/towersdonkeys80.map";
        std::string error;
        ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(s_sMap, &error)) << error;
    }

    void Start() override
    {
        StartGame(s_sMap);
        // Player 1's land around its units, player 2's in the north-east; the
        // game goes on from a save of it, so that its economic sectors are
        // numbered as a loaded tiling numbers them.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int owner = x < 34 && y < 56 ? kRoman : x >= 46 && y < 30 ? kViking : 0;
                if (owner)
                    g_pTiling->ChangeOwner(x, y, owner);
            }
        g_pTiling->Update();
        const int catapult = g_cVehicleMgr.AddVehicle(8, 10, kRoman, VEHICLE_WARMACHINE, 0, false);
        auto* k = dynamic_cast<CCatapult*>(CMapObjectMgr::GetEntity(catapult));
        ASSERT_NE(k, nullptr);
        k->m_uAmmo = 0;
        ASSERT_GT(g_cPileMgr.AddPile(10, 28, k->AmmoGood(), 6, 3), 0);
        const std::string start = SavePath("towersdonkeys0");
        Save(start);
        Load(start);
    }
    static std::vector<CHomling*> Units(int player, int type)
    {
        std::vector<CHomling*> v;
        for (int id = g_cHomlingMgr.GetFirstHomlingId(player, type); id != 0;) {
            auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id));
            if (!u)
                break;
            v.push_back(u);
            id = u->NextLink();
        }
        return v;
    }
    static CHomling* First(int player, int type)
    {
        const std::vector<CHomling*> v = Units(player, type);
        return v.empty() ? nullptr : v.front();
    }
    static CCatapult* Catapult()
    {
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (auto* k = dynamic_cast<CCatapult*>(CMapObjectMgr::GetEntity(id)))
                return k;
        return nullptr;
    }
    // The door is no listed unit.
    static CHomling* Door()
    {
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id)); u && u->m_uType == kDoor)
                return u;
        return nullptr;
    }
    static CDonkeyRole& Donkey() { return *static_cast<CDonkeyRole*>(First(kRoman, kDonkey)->Role()); }
    // The orders come before the save: the loaded game only ticks on.
    void Tick(uint32_t t) override
    {
        switch (t) {
        case 850:
            if (CCatapult* k = Catapult(); k && First(kRoman, kDonkey)) {
                const int pile = g_cWorld.PileId(10, 28);
                CHomling* d = First(kRoman, kDonkey);
                k->m_iSupplier = d->m_uId;
                d->SetEvent(CEntityEvent(EntityEventType::kFetchGoods, 0, 4, pile, k->m_uId));
            }
            break;
        case 900:
            // Vikings come within the bowmen's reach.
            for (int y : {38, 40, 42, 44, 46})
                g_cHomlingMgr.AddHomling(32, y, kViking, kSwordsman, 0);
            break;
        case 980:
            if (CHomling* door = Door())
                door->Decrease(30);
            break;
        case 1200:
            if (CCatapult* k = Catapult())
                k->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0,
                                         Y16X16::Pack(12, 14)));
            break;
        default:
            break;
        }
        m_pGame->Tick();
    }

    static inline std::string s_sMap;
};

TEST_F(TowerDonkeyScenarioTest, AtTick1000EveryRoleIsAtWork)
{
    Start();
    Determinism::Run(*this, 1, kSaveTick);
    CHomling* door = Door();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->Role()->GetHomlingRole(), IHomlingRole::DOOR_ROLE);
    EXPECT_LT(door->m_uAmount, 50) << "regaining its health";
    EXPECT_GT(door->m_uAmount, 20);
    int shooting = 0, windows = 0;
    for (CHomling* u : Units(kRoman, kBowman)) {
        ASSERT_EQ(u->Role()->GetHomlingRole(), IHomlingRole::TOWER_SOLDIER_ROLE);
        const auto* t = static_cast<CTowerSoldier*>(u->Role());
        shooting += t->m_iLastFight > 0;
        windows += t->m_uPositionKind == CTowerSoldier::POSITION_WINDOW;
    }
    EXPECT_EQ(windows, 2) << "the tower's window places";
    EXPECT_GT(shooting, 0);
    ASSERT_NE(First(kRoman, kDonkey), nullptr);
    EXPECT_EQ(Donkey().m_bVehicleRun, 1) << "on its ammunition run";
    ASSERT_NE(Catapult(), nullptr);
    EXPECT_EQ(Catapult()->m_uAmmo, 0);
}

TEST_F(TowerDonkeyScenarioTest, TheCatapultGetsItsAmmunitionWhereItWasSent)
{
    Start();
    Determinism::Run(*this, 1, kEndTick);
    CCatapult* k = Catapult();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->m_uAmmo, 4 * k->AmmoPerPile());
    EXPECT_EQ(Donkey().m_bVehicleRun, 0);
    CHomling* door = Door();
    if (door)
        EXPECT_EQ(door->m_uAmount, 50) << "whole again";
}

TEST_F(TowerDonkeyScenarioTest, TwoRunsAgree)
{
    Determinism::ExpectTwoRunsEqual(*this, kEndTick);
}

TEST_F(TowerDonkeyScenarioTest, ASaveContinuesInAFreshProcess)
{
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick, "TowerDonkeyScenarioTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(TowerDonkeyScenarioTest, ContinueASave)
{
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
}

TEST_F(TowerDonkeyScenarioTest, ALoadThatLosesARolesStateGoesAnotherWay)
{
    struct {
        const char* what;
        std::function<void()> lose;
    } const cases[] = {
        {"the donkey's load", [] { Donkey().m_iVehicleAmount = 1; }},
        {"the door's damage", [] { Door()->m_uAmount = 50; }},
        {"the bowmen's places",
         [] {
             for (CHomling* u : Units(kRoman, kBowman))
                 static_cast<CTowerSoldier*>(u->Role())->m_uPositionKind = CTowerSoldier::POSITION_INSIDE;
         }},
    };
    Start();
    Determinism::Run(*this, 1, kSaveTick);
    const std::string path = SavePath("towersdonkeys1000");
    Save(path);
    const uint64_t expected = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    Load(path);
    EXPECT_EQ(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
    for (const auto& c : cases) {
        Load(path);
        c.lose();
        EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected) << c.what;
    }
}

} // namespace
