// The fighters, the priest and the thief in a headless game of a generated
// 80 x 80 map of three players (Roman, Viking, Zovi Vurud), each with work
// under way at tick 1000: swordsmen, bowmen and a medic of the first two in
// a fight, a squad leader on patrol with its group, a saboteur hitting an
// enemy hut, a shaman walking a patrol, a priest walking into range of a
// cast and a thief carrying a stolen good home. Two runs agree; a game
// saved at tick 1000 and loaded by a fresh process reaches the saving
// run's hash at tick 2000; loads that lose the thief's good or its next
// disguise check do not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessScenarioTest.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/IGroupMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/Homling/roles/PriestRole.h"
#include "mapobjects/Homling/roles/SaboteurRole.h"
#include "mapobjects/Homling/roles/ShamanRole.h"
#include "mapobjects/Homling/roles/SoldierRole.h"
#include "mapobjects/Homling/roles/SquadLeaderRole.h"
#include "mapobjects/Homling/roles/ThiefRole.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr uint32_t kSaveTick = 1000;
constexpr uint32_t kEndTick = 2000;
constexpr int kSwordsman = 29, kBowman = 32, kMedic = 35, kLeader = 44, kPriest = 45, kSaboteur = 46, kThief = 48,
              kShaman = 54;
constexpr int kRoman = 1, kViking = 2, kZoviVurud = 3;
constexpr int kGroup = 1;
constexpr int kSide = 80;

class FighterScenarioTest : public HeadlessScenarioTest {
protected:
    static void SetUpTestSuite()
    {
        UseDataFolder();
        mapwriter::SMissionMap m;
        m.side = kSide;
        m.players = {{0, 20, 18, "Player"}, {1, 60, 18, ""}, {3, 20, 70, ""}};
        mapwriter::SMapBuilding hut;
        hut.type = BUILDING_WOODCUTTERHUT;
        hut.x = 60;
        hut.y = 18;
        hut.player = kViking;
        m.buildings.push_back(hut);
        m.piles = {{64, 12, GOOD_BOARD, 6, mapwriter::SMapPile::kLoose, 0}};
        auto unit = [&](int x, int y, int type, int player) {
            m.homlings.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint8_t>(type),
                                  static_cast<uint8_t>(player)});
        };
        // The fight, west of the lake: the Vikings are sent at tick 900.
        for (int y : {38, 40, 42})
            unit(4, y, kSwordsman, kRoman);
        unit(2, 40, kBowman, kRoman);
        unit(2, 42, kMedic, kRoman);
        for (int y : {34, 36, 38, 40, 42, 44})
            unit(26, y, kSwordsman, kViking);
        unit(28, 38, kBowman, kViking);
        unit(28, 40, kBowman, kViking);
        // The squad: its members first, then the leader.
        unit(9, 26, kSwordsman, kRoman);
        unit(10, 27, kSwordsman, kRoman);
        unit(8, 27, kBowman, kRoman);
        unit(8, 26, kLeader, kRoman);
        unit(76, 44, kSaboteur, kRoman);
        unit(30, 72, kShaman, kZoviVurud);
        unit(14, 10, kPriest, kRoman);
        unit(30, 14, kThief, kRoman);
        s_sMap = s_pDir->Path() + "/fighters80.map";
        std::string error;
        ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(s_sMap, &error)) << error;
    }

    void Start() override
    {
        StartGame(s_sMap);
        // The land of the three players, as their towers would hold it
        // (no tower holds land yet). The game goes on from a save of it, so
        // that its economic sectors are numbered as a loaded tiling numbers
        // them: the live tiling's numbers for sectors made element by
        // element are others, and a load at tick 1000 would renumber them.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int owner = y >= 60 ? kZoviVurud : x < 34 && y < 56 ? kRoman : x >= 46 && y < 30 ? kViking : 0;
                if (owner)
                    g_pTiling->ChangeOwner(x, y, owner);
            }
        g_pTiling->Update();
        const std::string start = SavePath("fighters0");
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
    template <class R>
    static R& As(CHomling& u)
    {
        return *static_cast<R*>(u.Role());
    }
    static void Move(CHomling* u, int x, int y, int flags)
    {
        if (u)
            u->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, flags, Y16X16::Pack(x, y)));
    }
    // The orders come before the save: the loaded game only ticks on.
    void Tick(uint32_t t) override
    {
        switch (t) {
        case 2:
            for (CHomling* u : Units(kRoman, kSwordsman))
                if (u->Y() < 30)
                    g_pGroupMgr->AttachEntity(kRoman, kGroup, u->m_uId);
            for (CHomling* u : Units(kRoman, kBowman))
                if (u->Y() < 30)
                    g_pGroupMgr->AttachEntity(kRoman, kGroup, u->m_uId);
            if (CHomling* l = First(kRoman, kLeader))
                g_pGroupMgr->AttachEntity(kRoman, kGroup, l->m_uId);
            Move(First(kZoviVurud, kShaman), 60, 72, CSoldierRole::kPatrol | CSoldierRole::kWalkOnly);
            break;
        case 500:
            Move(First(kRoman, kThief), 64, 13, 0);
            break;
        case 700:
            Move(First(kRoman, kSaboteur), 62, 24, 0);
            break;
        case 850:
            Move(First(kRoman, kLeader), 16, 28, CSoldierRole::kPatrol);
            break;
        case 900:
            for (int type : {kSwordsman, kBowman})
                for (CHomling* u : Units(kViking, type))
                    Move(u, 5, 40, 0);
            Move(First(kRoman, kThief), 22, 14, 0);
            break;
        case 950:
            if (CHomling* p = First(kRoman, kPriest))
                p->SetEvent(CEntityEvent(3, 0, 0, 0, Y16X16::Pack(70, 70)));
            break;
        default:
            break;
        }
        m_pGame->Tick();
    }

    static inline std::string s_sMap;
};

TEST_F(FighterScenarioTest, AtTick1000EveryRoleIsAtWork)
{
    Start();
    Determinism::Run(*this, 1, kSaveTick);
    int hitting = 0;
    for (int p : {kRoman, kViking})
        for (int type : {kSwordsman, kBowman, kMedic})
            for (CHomling* u : Units(p, type))
                hitting += As<CSoldierRole>(*u).m_pPendingTask != nullptr;
    EXPECT_GT(hitting, 0) << "the fight goes on";
    EXPECT_FALSE(Units(kViking, kSwordsman).empty()) << "both sides are left";
    CHomling* leader = First(kRoman, kLeader);
    ASSERT_NE(leader, nullptr);
    auto& l = As<CSquadLeaderRole>(*leader);
    EXPECT_EQ(l.LedGroup(), kGroup);
    EXPECT_EQ(leader->m_pToDoList, &l.m_lRoute) << "on its patrol";
    EXPECT_GT(l.m_iAnchor, 0);
    for (CHomling* u : Units(kRoman, kBowman))
        if (u->X() > 8 && u->Y() < 30)
            EXPECT_TRUE(As<CSoldierRole>(*u).m_uGroupFlags & 0x800) << "a led member";
    CHomling* saboteur = First(kRoman, kSaboteur);
    ASSERT_NE(saboteur, nullptr);
    EXPECT_EQ(saboteur->Role()->m_uTaskKind, CEntityTask::WORK) << "at the hut";
    CHomling* shaman = First(kZoviVurud, kShaman);
    ASSERT_NE(shaman, nullptr);
    EXPECT_EQ(shaman->m_pToDoList, &As<CShamanRole>(*shaman).m_lRoute) << "on its patrol";
    CHomling* priest = First(kRoman, kPriest);
    ASSERT_NE(priest, nullptr);
    EXPECT_EQ(As<CPriestRole>(*priest).m_iSelectedSpell, 0) << "walking into range";
    EXPECT_EQ(priest->Role()->m_uTaskKind, CEntityTask::GO);
    CHomling* thief = First(kRoman, kThief);
    ASSERT_NE(thief, nullptr);
    EXPECT_EQ(As<CThiefRole>(*thief).m_uCarriedGood, GOOD_BOARD) << "carrying it home";
    EXPECT_EQ(thief->Role()->m_uTaskKind, CEntityTask::GO);
}

TEST_F(FighterScenarioTest, TwoRunsAgree)
{
    Determinism::ExpectTwoRunsEqual(*this, kEndTick);
}

TEST_F(FighterScenarioTest, ASaveContinuesInAFreshProcess)
{
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick, "FighterScenarioTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(FighterScenarioTest, ContinueASave)
{
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
}

// Loads that lose what the saved game knew go another way: the thief's
// good (never put down), the thief's next disguise check (which its first
// record version did not keep).
TEST_F(FighterScenarioTest, ALoadThatLosesARolesStateGoesAnotherWay)
{
    struct {
        const char* what;
        std::function<void()> lose;
    } const cases[] = {
        {"the thief's good", [] { As<CThiefRole>(*First(kRoman, kThief)).m_uCarriedGood = 0; }},
        {"the thief's check", [] { As<CThiefRole>(*First(kRoman, kThief)).m_iNextMasqueradeCheck = 0; }},
    };
    Start();
    Determinism::Run(*this, 1, kSaveTick);
    const std::string path = SavePath("fighters1000");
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

