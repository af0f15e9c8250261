// The normal sector AI: its agents' order on the scheduler, the barracks
// orders, the attack limits and decisions, the squad agent's tables, the
// event table, the saved record with its refusals, the economy AIs of its
// eco sectors, the specialists' and intruder hunters' agents, and a game in
// which a computer player's sector AI runs.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "AITestSupport.h"
#include "Pathing/Tiles.h"
#include "Utils/ByteOrder.h"
#include "ai/AIEcoSectorAIEx.h"
#include "ai/AIMain.h"
#include "ai/AINormalSectorAI.h"
#include "ai/AIPlayerAI.h"
#include "ai/AIPlayerEvaluation.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/AITaskForce.h"
#include "ai/IAIEnvironment.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "baselib/EventTypes.h"
#include "main/GameData.h"
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/RaceTypes.h"
#include "world/Grid.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"

namespace {

// Builds a map with land for the computer players 2 and 4, makes a normal sector AI on it by hand
// and calls its agents one at a time with a chosen tick, so the tests see a decision without the
// rest of the game. The agents work through shared state: the squad agent leaves the fighter count
// for the attack agent and the medic count for recruitment, and events wait in the sector's queue
// until Execute drains it. Commands are caught in a log that Orders reads. Script variables,
// levels and evaluations are global, so a test that changes them puts them back.
constexpr int kSwordsman = 29, kBowman = 32;
constexpr int kBarracks = 24, kSmallTower = 46, kCastle = 48;
// Land treats the first column as water and the last as dry again, so columns 31 to 33 stay
// without an owner and part the sectors.
constexpr int kChannelFrom = 31, kChannelTo = 34;

// Keeps one sector AI at a time in m_pSector; the helpers that add units or squads work on that
// one, so Sector must be called before them.
class AINormalSectorAITest : public AITest {
protected:
    void SetUp() override
    {
        // Player 1 is Roman, 2 Viking, 3 Maya and 4 Roman; the barracks and medic tests depend on
        // which race a player has.
        mapwriter::SMissionMap map = Map({RACE_ROMAN, RACE_VIKING, RACE_MAYA, RACE_ROMAN});
        map.waterFrom = kChannelFrom;
        map.waterTo = kChannelTo;
        map.world = std::make_shared<mapwriter::SEditorWorld>(64, 16);
        Start(map, {2, 4});
        Land(2, 24, 18, 9);
        Land(2, 48, 44, 6);  // across the water
        Land(4, 56, 18, 6);
        // Comes after the last change of owner and before a test makes a sector AI, which reads
        // the land.
        g_pTiling->Update();
        m_pDriver = std::make_unique<CAICommandLog>(5);
    }
    void TearDown() override
    {
        // The sector AI takes its agents off the player's scheduler when it goes, so it must go
        // while the game and its player AIs still exist.
        m_pSector.reset();
        AITest::TearDown();
    }
    static void Land(int player, int cx, int cy, int radius)
    {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (Grid::Distance(x - cx, y - cy) <= radius && (x < kChannelFrom || x >= kChannelTo))
                    g_pTiling->ChangeOwner(x, y, player);
    }
    // The base is packed with x in the low half and y in the high half. The new sector AI is built
    // before the old one is destroyed, so for a moment both have agents on the scheduler, and a
    // reference from an earlier call is dead once this returns.
    CAINormalSectorAI& Sector(int player = 2, int x = 24, int y = 18)
    {
        m_pSector = std::make_unique<CAINormalSectorAI>(g_pAI->PlayerAI(player), x | y << 16);
        return *m_pSector;
    }
    // A unit into the sector's reservoir of its warrior type.
    int Fighter(int type, int x, int y, int player = 2)
    {
        // The id is checked before the unit goes to the reservoir, as a blocked field would
        // otherwise show up only as a wrong count later.
        const int id = g_cHomlingMgr.AddHomling(x, y, player, type, 0);
        EXPECT_GT(id, 0) << x << "," << y;
        m_pSector->AddEntityToReservoir(id);
        return id;
    }
    // Defence squads of one swordsman each.
    void DefenceSquads(int n)
    {
        // Twelve to a row, so that many squads find room: squad 69 stands at x 18 + 9 = 27, y 20 +
        // 5 = 25.
        for (int i = 0; i < n; ++i) {
            CAITaskForce* tf = m_pSector->TaskForceGroup().CreateTaskForce(AI_TASK_FORCE_TYPE_SQUAD_DEFENCE);
            ASSERT_NE(tf, nullptr);
            tf->AddEntity(g_cHomlingMgr.AddHomling(18 + i % 12, 20 + i / 12, 2, kSwordsman, 0), 0);
        }
    }
    // A reference into the row in use, so a write takes effect at the agent's next look.
    static int32_t& Var(int player, int index) { return g_cAIPlayersScriptVars[player].m_pCurrentRow[index]; }
    // The production orders that set a count, per barracks.
    std::vector<std::pair<int, std::set<std::pair<int, int>>>> Orders()
    {
        std::vector<std::pair<int, std::set<std::pair<int, int>>>> out;
        // The queue hands on a few commands a step: until nothing more comes.
        std::vector<SDelivered> all = Delivered();
        // Delivered gives the whole log, not just the new part, so an unchanged size means that
        // the queue is empty.
        for (size_t before = 0; all.size() != before;) {
            before = all.size();
            all = Delivered();
        }
        for (const SDelivered& d : all) {
            // Orders with a count of 0 are left out, so a unit type that is not wanted is simply
            // missing from the result.
            if (d.type != EventType::kCmdUnitProduction || d.lparam == 0)
                continue;
            // The high half of wparam is the building, the low half the unit type; lparam is the
            // count.
            const int building = static_cast<int>(d.wparam >> 16);
            // Only neighbouring orders are joined. A building that came up again after another one
            // would get a second entry, so the size also shows that the orders come barracks by
            // barracks.
            if (out.empty() || out.back().first != building)
                out.push_back({building, {}});
            out.back().second.insert({static_cast<int>(d.wparam & 0xFFFF), static_cast<int>(d.lparam)});
        }
        // Emptied so that the next call gives newer orders only; tests call Orders once at the
        // start to drop what is already there.
        m_pDriver->delivered.clear();
        return out;
    }

    std::unique_ptr<CAINormalSectorAI> m_pSector;
};

TEST_F(AINormalSectorAITest, ThirteenAgentsJoinTheSchedulerAndTowerOccupationRunsFirst)
{
    // The player AI has agents of its own on the scheduler, so only the difference is checked.
    const int before = g_pAI->PlayerAI(2)->Scheduler().Count();
    CAINormalSectorAI& s = Sector();
    const CAIScheduler& scheduler = g_pAI->PlayerAI(2)->Scheduler();
    EXPECT_EQ(scheduler.Count(), before + CAINormalSectorAI::kAgents);
    const char* const order[] = {"tower occupation", "thieves", "squad management", "suicide missions",
                                 "recruitment", "unknown normal sector", "moving home", "intruder combat",
                                 "gardeners", "geologists", "offence evaluation", "defence evaluation", "attack"};
    // The walk starts at the head, so the sector's agents must also stand before those that were
    // there already.
    const CAIAgent* a = scheduler.Head();
    for (const char* name : order) {
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->Name(), name);
        a = a->Next();
    }
    EXPECT_NE(s.Sector(), 0);
    EXPECT_EQ(s.IsNormalPlayerSector(), 1);
    // Destroying the sector AI must take its thirteen agents off again; one left behind would be a
    // dead pointer in the list.
    m_pSector.reset();
    EXPECT_EQ(scheduler.Count(), before);
}

TEST_F(AINormalSectorAITest, BarracksOrdersFollowLevelRaceAndTheAlternation)
{
    const CMilitaryStandInRole::SInstalled military;
    // Both stand on the main land, while the third is on player 2's land beyond the channel; the
    // check on the sector ids makes sure that the water really parts them.
    const int a = Building(20, 22, kBarracks, 2), b = Building(28, 22, kBarracks, 2);
    const int far = Building(48, 44, kBarracks, 2);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_GT(far, 0);
    ASSERT_NE(IAIEnvironment::BuildingGetEnsignSectorId(far), IAIEnvironment::BuildingGetEnsignSectorId(a));
    CAINormalSectorAI& s = Sector();
    Orders();
    // Pairs of unit type and count, ordered from both barracks at every level.
    const std::set<std::pair<int, int>> base = {{29, 12}, {32, 12}, {44, 12}};
    // From the normal level on, one barracks gets the first mix and the other the second. Which
    // one gets which is left open.
    const std::set<std::pair<int, int>> mix0 = {{30, 8}, {31, 8}, {33, 2}}, mix1 = {{30, 2}, {33, 8}, {34, 8}};
    const std::set<std::pair<int, int>> vikings = {{38, 12}, {39, 4}};
    struct {
        int level;
        bool mixes;
    } const cases[] = {{AI_DIFFICULTY_LEVEL_EASY, false}, {AI_DIFFICULTY_LEVEL_NORMAL, true}, {AI_DIFFICULTY_LEVEL_HARD, true}};
    const int saved = g_cAIPlayersScriptVars[2].m_iDifficultyLevel;
    for (const auto& c : cases) {
        g_cAIPlayersScriptVars[2].m_iDifficultyLevel = c.level;
        EXPECT_EQ(s.m_cRecruitment.Execute(0, 511), 0u);
        const auto orders = Orders();
        ASSERT_EQ(orders.size(), 2u) << "the barracks across the water gets nothing";
        std::set<std::set<std::pair<int, int>>> got;
        for (const auto& [building, set] : orders) {
            EXPECT_TRUE(building == a || building == b);
            // The expected orders are taken out one by one, so what remains is the mix alone; an
            // unexpected order would stay in and spoil the comparison.
            std::set<std::pair<int, int>> rest = set;
            for (const auto& o : base)
                EXPECT_EQ(rest.erase(o), 1u) << c.level;
            if (c.mixes)
                for (const auto& o : vikings)
                    EXPECT_EQ(rest.erase(o), 1u) << c.level;
            // A set of sets: on the easy level both barracks leave nothing and fall together into
            // one empty set, on the others the two mixes must differ.
            got.insert(rest);
        }
        if (c.mixes)
            EXPECT_EQ(got, (std::set<std::set<std::pair<int, int>>>{mix0, mix1})) << c.level;
        else
            EXPECT_EQ(got, (std::set<std::set<std::pair<int, int>>>{{}})) << c.level;
    }
    g_cAIPlayersScriptVars[2].m_iDifficultyLevel = saved;
}

TEST_F(AINormalSectorAITest, RomanMedicsAreOrderedOnlyWhileAskedFor)
{
    const CMilitaryStandInRole::SInstalled military;
    ASSERT_GT(Building(56, 22, kBarracks, 4), 0);
    CAINormalSectorAI& s = Sector(4, 56, 18);
    Orders();
    // The second 0 shows that the medic orders stop again and do not stay from the run before.
    for (int medics : {0, 2, 0}) {
        s.m_cRecruitment.m_iMedicCount = medics;
        s.m_cRecruitment.Execute(0, 511);
        const auto orders = Orders();
        ASSERT_EQ(orders.size(), 1u);
        // The three types are ordered one each, even when the wanted number is 2.
        for (int type : {35, 36, 37})
            EXPECT_EQ(orders[0].second.count({type, 1}), medics > 0 ? 1u : 0u) << medics;
    }
}

TEST_F(AINormalSectorAITest, AnAttackSendsAtMostTheSquadsThatMayLeave)
{
    const CMilitaryStandInRole::SInstalled military;
    const int tower = Building(8, 14, kSmallTower, 1);
    ASSERT_GT(tower, 0);
    // Defence squads, requested squads (0: as many as may leave), sent.
    const struct {
        // The numbers fit three quarters of the squads, rounded down: 4 gives 3, 10 gives 7 and 1
        // gives 0, with 50 as the upper limit, where 70 squads would give 52. A positive request
        // is a number to send; a negative one is a number to keep at home, so -4 of 10 sends 6,
        // while -2 would send 8 and is cut to 7.
        int squads, requested, sent;
    } cases[] = {{4, 0, 3}, {10, 0, 7}, {1, 0, 0}, {4, 1, 1}, {10, -4, 6}, {10, -2, 7}, {70, 0, 50}};
    for (const auto& c : cases) {
        // A new sector AI for each case, so squads sent before do not count again.
        CAINormalSectorAI& s = Sector();
        DefenceSquads(c.squads);
        // AttackNow picks its target from this list; without the entry there would be nothing to
        // attack.
        s.m_cOffenceInflu.Insert(tower, 100);
        EXPECT_EQ(s.m_cAttack.AttackNow(1, c.requested), c.sent > 0 ? 1 : 0) << c.squads << "/" << c.requested;
        EXPECT_EQ(s.TaskForceGroup().NumberOfTaskForcesOfType(AI_TASK_FORCE_TYPE_SQUAD_ATTACK), c.sent)
            << c.squads << "/" << c.requested;
        // With no squad free to leave the agent stays waiting and the attack does not begin.
        EXPECT_EQ(s.m_cAttack.m_iState, c.sent > 0 ? CAIAgentAttack::SNEAKING_UP : CAIAgentAttack::WAITING);
        if (c.sent > 0) {
            EXPECT_EQ(s.m_cAttack.m_iTarget, tower);
            EXPECT_EQ(s.m_cAttack.NextTick(), 0u) << "runs at the next pass";
        }
    }
    // Not against oneself, an ally or a player out of range.
    CAINormalSectorAI& s = Sector();
    DefenceSquads(4);
    s.m_cOffenceInflu.Insert(tower, 100);
    // Player 2 is the sector's own player; 9 and -1 are out of range and must be refused before
    // they serve as an index.
    for (int player : {2, 9, -1})
        EXPECT_EQ(s.m_cAttack.AttackNow(player, 0), 0) << player;
}

TEST_F(AINormalSectorAITest, TheDecisionWaitsForModeAndDelayAndItsChanceGrowsToItsCap)
{
    CAINormalSectorAI& s = Sector();
    CAIAgentAttack& attack = s.m_cAttack;
    const int mode = Var(2, AI_VAR_ATTACK_MODE), delay = Var(2, AI_VAR_ATTACK_DELAY);
    // Mode, delay, now: whether a decision is taken.
    const struct {
        // Mode 0 takes no decision however late it is. The delay counts in steps of 840 ticks: 45
        // * 840 = 37800, and the tick must be past that, so 37801 is the first to decide.
        int mode, delay;
        uint32_t now;
        bool decides;
    } cases[] = {{0, 0, 100000, false}, {2, 45, 37800, false}, {2, 45, 37801, true}, {1, 0, 600, true}};
    for (const auto& c : cases) {
        Var(2, AI_VAR_ATTACK_MODE) = c.mode;
        Var(2, AI_VAR_ATTACK_DELAY) = c.delay;
        // Sets the chance back to 1310 and the next line makes the agent due at once, so that no
        // case inherits from the one before.
        attack.ResetAttackState();
        attack.m_uNextDecisionTick = 0;
        // The bits from 12 up hold the delay until the next run: after a decision it is either of
        // two lengths, so the test takes both; without one the result is 0.
        const uint32_t r = attack.Execute(c.now, 511);
        // With no squads and no target every decision fails.
        EXPECT_EQ(attack.m_uChance, c.decides ? 2620u : 1310u) << c.mode << "/" << c.now;
        if (c.decides)
            EXPECT_TRUE(r >> 12 == 512 || r >> 12 == 768) << r;
        else
            EXPECT_EQ(r, 0u);
    }
    Var(2, AI_VAR_ATTACK_MODE) = 2;
    Var(2, AI_VAR_ATTACK_DELAY) = 0;
    attack.ResetAttackState();
    attack.m_uNextDecisionTick = 0;
    // A failed decision adds 1310 to the starting 1310. The eighth reaches 9 * 1310 = 11790, and
    // from there the chance stays as it is.
    std::vector<uint32_t> chances;
    for (int i = 0; i < 10; ++i) {
        attack.Execute(1000, 511);
        chances.push_back(attack.m_uChance);
    }
    EXPECT_EQ(chances, (std::vector<uint32_t>{2620, 3930, 5240, 6550, 7860, 9170, 10480, 11790, 11790, 11790}));
    Var(2, AI_VAR_ATTACK_MODE) = mode;
    Var(2, AI_VAR_ATTACK_DELAY) = delay;
}

TEST_F(AINormalSectorAITest, TheStrengthTestNeedsFifteenFightersAndSkipsOwnersOverTheLimit)
{
    const CMilitaryStandInRole::SInstalled military;
    const int strong1 = Building(8, 14, kSmallTower, 1), weak = Building(40, 14, kSmallTower, 3);
    const int strong2 = Building(12, 8, kSmallTower, 1);
    ASSERT_GT(strong1, 0);
    ASSERT_GT(weak, 0);
    ASSERT_GT(strong2, 0);
    CAINormalSectorAI& s = Sector();
    // The values set the order of the search: player 1's first tower, then player 3's, then player
    // 1's second.
    s.m_cOffenceInflu.Insert(strong1, 30);
    s.m_cOffenceInflu.Insert(weak, 20);
    s.m_cOffenceInflu.Insert(strong2, 10);
    const int threshold = Var(2, AI_VAR_ATTACK_THRESHOLD_PARTIAL);
    // At 100 the limit equals the sector's own value, here 50, which keeps the table below easy to
    // follow.
    Var(2, AI_VAR_ATTACK_THRESHOLD_PARTIAL) = 100;
    // A copy of the whole table, since two players' values are overwritten.
    const CAIPlayerEvaluations saved = g_cAIPlayerEvaluations;
    // Own fighters and value (limit = value * 100 / 100), the enemies'
    // values: the target found.
    const struct {
        // An owner's towers count only while his value is below the limit. At 50 player 1 drops
        // out with both towers and player 3's is taken; at 49 his first one is the best again; at
        // 60 and 50 nobody is left. Fourteen fighters find nothing even against players worth 0.
        int fighters, value, player1, player3, target;
    } cases[] = {{14, 50, 0, 0, 0}, {15, 50, 0, 0, strong1}, {15, 50, 50, 10, weak},
                 {15, 50, 49, 10, strong1}, {15, 50, 60, 50, 0}};
    for (const auto& c : cases) {
        // Set by hand here; in a game the squad agent leaves these numbers.
        s.m_cAttack.SetOwnFighterNumberAndValue(c.fighters, c.value);
        g_cAIPlayerEvaluations[1].m_iFieldValue = c.player1;
        g_cAIPlayerEvaluations[3].m_iFieldValue = c.player3;
        EXPECT_EQ(s.m_cAttack.CheckStrengthAndFindAnyTarget(0, CAIAgentAttack::PARTIAL), c.target ? 1 : 0);
        EXPECT_EQ(s.m_cAttack.m_iTarget, c.target) << c.fighters << " " << c.player1 << " " << c.player3;
    }
    g_cAIPlayerEvaluations = saved;
    Var(2, AI_VAR_ATTACK_THRESHOLD_PARTIAL) = threshold;
}

TEST_F(AINormalSectorAITest, SquadSizesWeaponSharesAndTheFastRerun)
{
    EXPECT_EQ(CAIAgentSquads::WantedSquadSize(0), 10);
    EXPECT_EQ(CAIAgentSquads::WantedSquadSize(1), 12);
    const struct {
        // The steps mirror each other around 0: up to -13 only swords, -12 to -7 mostly swords, -6
        // to 6 the same of both, 7 to 12 mostly bows, from 13 only bows. The cases stand on both
        // sides of each step.
        int v, swords, bows;
    } shares[] = {{-13, 16, 0}, {-12, 12, 4}, {-7, 12, 4}, {-6, 12, 12}, {6, 12, 12},
                  {7, 4, 12},   {12, 4, 12},  {13, 0, 16}, {20, 0, 16}};
    for (const auto& c : shares) {
        // Neither share can be -1, so an output left unset would show.
        int s = -1, b = -1;
        CAIAgentSquads::WeaponShares(c.v, s, b);
        EXPECT_EQ(s, c.swords) << c.v;
        EXPECT_EQ(b, c.bows) << c.v;
    }
    // Free swordsmen and bowmen in the reservoirs: the next run's delay.
    for (int n : {10, 11}) {
        CAINormalSectorAI& s = Sector();
        // Swordsmen and bowmen in turn: ten units make 5 and 5, eleven make 6 and 5.
        for (int i = 0; i < n; ++i)
            Fighter(i % 2 ? kBowman : kSwordsman, 16 + i, 24);
        // 0xA000 is 10 << 12, a rerun after ten ticks. It comes with eleven free fighters but not
        // with ten.
        EXPECT_EQ(s.m_cSquads.Execute(0, 511), n >= 11 ? 0xA000u : 0u) << n;
        // The squad agent's run also hands the number of fighters on to the attack agent, which
        // needs fifteen for its strength test.
        EXPECT_EQ(s.m_cAttack.m_iOwnFighterNumber, n);
    }
}

TEST_F(AINormalSectorAITest, ARomanSectorWithTwentySwordsmenAsksForMedicsAtItsBarracks)
{
    CAINormalSectorAI& s = Sector(4, 56, 18);
    // Twenty swordsmen and twelve bowmen, twelve to a row.
    for (int i = 0; i < 32; ++i)
        Fighter(i < 20 ? kSwordsman : kBowman, 50 + i % 12, 16 + i / 12, 4);
    const int level = g_cAIPlayersScriptVars[4].m_iDifficultyLevel;
    g_cAIPlayersScriptVars[4].m_iDifficultyLevel = AI_DIFFICULTY_LEVEL_NORMAL;
    s.m_cSquads.Execute(0, 511);
    // Recruitment reads this count at its next run. The test fixes only its range, not the exact
    // number.
    EXPECT_GE(s.m_cRecruitment.m_iMedicCount, 1);
    EXPECT_LE(s.m_cRecruitment.m_iMedicCount, 4);
    // Only the level changes, not the units, so the fall to 0 comes from the level.
    g_cAIPlayersScriptVars[4].m_iDifficultyLevel = AI_DIFFICULTY_LEVEL_EASY;
    s.m_cSquads.Execute(0, 511);
    EXPECT_EQ(s.m_cRecruitment.m_iMedicCount, 0);
    g_cAIPlayersScriptVars[4].m_iDifficultyLevel = level;
}

TEST_F(AINormalSectorAITest, ALostTowerBecomesTheBestTargetInTheSameDrain)
{
    const CMilitaryStandInRole::SInstalled military;
    const int tower = Building(8, 14, kSmallTower, 1);
    ASSERT_GT(tower, 0);
    CAINormalSectorAI& s = Sector();
    // A rival entry worth 50, so the lost tower must be placed before it and not merely be found.
    s.m_cOffenceInflu.Insert(Building(12, 8, kSmallTower, 1), 50);
    s.PostAIEvent(3, 1, tower, 3);  // another player's loss: nothing
    // Events wait in the queue until this call, so the list must be read after it and not after
    // the post.
    s.Execute();
    EXPECT_EQ(s.m_cOffenceInflu.Search(tower), 0);
    // The last number is the player who lost the building; 2 is the sector's own.
    s.PostAIEvent(3, 1, tower, 2);
    s.Execute();
    ASSERT_EQ(s.m_cOffenceInflu.Search(tower), 1);
    // Places count from 1, and Search gives 0 for a missing building. The largest int puts the
    // tower ahead of any other value.
    EXPECT_EQ(s.m_cOffenceInflu.Entry(1).m_iValue, 0x7FFFFFFF);
    EXPECT_EQ(s.EventQueue().Size(), 0u);
}

TEST_F(AINormalSectorAITest, AScriptSquadWithoutAReachableTargetGoesHome)
{
    CAINormalSectorAI& s = Sector();
    // Event 20 hands a unit to the script's own group, from which the commands below draw.
    for (int i = 0; i < 3; ++i)
        s.PostAIEvent(20, 2, g_cHomlingMgr.AddHomling(18 + i, 24, 2, kSwordsman, 0), 1);
    s.PostAIEvent(20, 2, g_cHomlingMgr.AddHomling(22, 24, 2, 47, 0), 1);  // a pioneer stays
    // The target field is packed like a base position: x 20, y 20.
    s.PostAIEvent(28, 2, CAINormalSectorAI::kCmdSuicideMission, 20 | 20 << 16);
    s.Execute();
    const CAITaskForceGroup& g = s.TaskForceGroup();
    // The squad exists but finds no target, so it must have changed its type; the members are
    // counted below to show that none was lost.
    EXPECT_EQ(g.NumberOfTaskForcesOfType(AI_TASK_FORCE_TYPE_SQUAD_SUICIDE_MISSION), 0);
    ASSERT_EQ(g.NumberOfTaskForcesOfType(AI_TASK_FORCE_TYPE_SQUAD_MOVE_HOME), 1);
    const CAITaskForce* home = g.FirstTaskForce(AI_TASK_FORCE_CLASS_SQUAD);
    EXPECT_EQ(home->m_iMemberCount, 3);
    EXPECT_EQ(home->Command(), AI_TASK_FORCE_CMD_GO_TO);
    // The one left is the pioneer, who joins no fighting squad.
    EXPECT_EQ(s.Extra(CAINormalSectorAI::SCRIPT_UNITS).m_iMemberCount, 1);
    // Without units nothing is made.
    s.PostAIEvent(28, 2, CAINormalSectorAI::kCmdMoveHome, 0);
    s.Execute();
    EXPECT_EQ(g.NumberOfTaskForcesOfType(AI_TASK_FORCE_TYPE_SQUAD_MOVE_HOME), 1);
}

// The eco sector of the sector's base with n carriers of player 2.
int EcoSectorWithCarriers(int n)
{
    const int id = CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(24, 18));
    // Starts at the number already there, so n is the wanted total and not the number added. With
    // n or more present nothing is added, and for that reason the caller checks the count.
    for (int i = IAIEnvironment::EcoSectorNumberOfPossibleCarriers(id); i < n; ++i)
        EXPECT_GT(g_cHomlingMgr.AddHomling(20 + i % 8, 16 + i / 8, 2, 1, 0), 0);
    return id;
}

TEST_F(AINormalSectorAITest, EconomyAIsNeedFiveCarriersAndTheScriptCanSwitchThemOff)
{
    // Carriers in the eco sector: economy AIs on construction and after
    // the eco sector's creation event.
    const struct {
        int carriers, made;
    } cases[] = {{4, 0}, {5, 1}};
    // The carriers of the first case stay on the map, so the second adds just one.
    for (const auto& c : cases) {
        const int id = EcoSectorWithCarriers(c.carriers);
        ASSERT_GT(id, 0);
        ASSERT_EQ(IAIEnvironment::EcoSectorNumberOfPossibleCarriers(id), c.carriers);
        CAINormalSectorAI& s = Sector();
        EXPECT_EQ(s.NumberOfEcoSectorAIs(), c.made) << c.carriers;
        s.DeleteEcoSectorAI(id);
        // The event names the eco sector by its id and its unique id; the second tells whether the
        // id still means the same sector.
        s.PostAIEvent(13, 2, id, static_cast<int>(IAIEnvironment::EcoSectorGetUniqueId(id)));
        s.Execute();
        EXPECT_EQ(s.NumberOfEcoSectorAIs(), c.made) << c.carriers;
        // A stale unique id makes nothing.
        s.DeleteEcoSectorAI(id);
        // With the unique id off by one the event must be dropped, even with five carriers at
        // hand.
        s.PostAIEvent(13, 2, id, static_cast<int>(IAIEnvironment::EcoSectorGetUniqueId(id) + 1));
        s.Execute();
        EXPECT_EQ(s.NumberOfEcoSectorAIs(), 0);
    }
    // Bit 0 of the script flags: events still reach the economy AI, which
    // then has them dropped instead of running.
    CAINormalSectorAI& s = Sector();
    ASSERT_EQ(s.NumberOfEcoSectorAIs(), 1);
    CAIEcoSectorAIEx* eco = s.EcoSectorAI(0);
    uint32_t& flags = g_cAIPlayersScriptVars[2].m_uFlags;
    const uint32_t saved = flags;
    flags |= kAIFlagNormalSector;
    // Posting passes the events straight on to the economy AI, before the sector runs: both
    // already lie in its queue at the next check.
    s.PostAIEvent(3, 1, 999, 3);
    s.PostAIEvent(3, 1, 998, 3);
    EXPECT_EQ(eco->EventQueue().Size(), 2u);
    // With the flag set the economy AI's queue is emptied without a run; otherwise events would
    // pile up for as long as the script keeps it off.
    s.Execute();
    EXPECT_EQ(eco->EventQueue().Size(), 0u);
    EXPECT_EQ(s.EventQueue().Size(), 0u);
    flags = saved;
}

TEST_F(AINormalSectorAITest, ASplitRebuildsTheOldPartsEconomyAIUnlessItWasMadeThisTick)
{
    const int id = EcoSectorWithCarriers(5);
    const int unique = static_cast<int>(IAIEnvironment::EcoSectorGetUniqueId(id));
    const uint32_t tick = IAIEnvironment::m_uTickCounter;
    // The clock is set by hand, so the sector AI and its economy AI are made at tick 1000, the
    // same tick as the first split below.
    IAIEnvironment::m_uTickCounter = 1000;
    CAINormalSectorAI& s = Sector();
    ASSERT_EQ(s.NumberOfEcoSectorAIs(), 1);
    // The tick of the split, whether the economy AI is made anew.
    const struct {
        // Three steps on the same sector AI: in the tick of its making the economy AI is kept; a
        // tick later it is kept when the unique id does not fit; only a later tick together with
        // the right id makes it anew.
        uint32_t now;
        int newUnique;
        bool rebuilt;
    } cases[] = {{1000, unique, false}, {1001, unique + 1, false}, {1001, unique, true}};
    for (const auto& c : cases) {
        const uint32_t made = s.EcoSectorAI(0)->Created();
        IAIEnvironment::m_uTickCounter = c.now;
        // Both halves carry the same eco sector id, so the part that splits off and the part that
        // stays are one sector here.
        s.PostAIEvent(16, 2, id | id << 16, c.newUnique);
        s.Execute();
        ASSERT_EQ(s.NumberOfEcoSectorAIs(), 1) << c.now;
        // The creation tick tells old from new; a new object could lie at the old address, so a
        // pointer would prove nothing.
        EXPECT_EQ(s.EcoSectorAI(0)->Created(), c.rebuilt ? c.now : made) << c.now << " " << c.newUnique;
    }
    IAIEnvironment::m_uTickCounter = tick;
}

TEST_F(AINormalSectorAITest, PioneersWorkBesideTheLandAndSearchAnewAfter1400Ticks)
{
    CAINormalSectorAI& s = Sector();
    CAIAgentPioneers& agent = s.m_cPioneers;
    EXPECT_EQ(agent.Execute(100, 511), 128u) << "no pioneers";
    const int pioneer = g_cHomlingMgr.AddHomling(22, 20, 2, CAIAgentPioneers::kPioneer, 0);
    ASSERT_GT(pioneer, 0);
    // The agent takes its units from the specialists' reservoir, so the pioneer must be there
    // first.
    s.AddEntityToReservoir(pioneer, CAIAgentPioneers::kSpecialists);
    int32_t& use = Var(2, AI_VAR_USE_PIONEERS);
    const int saved = use;
    use = 0;
    // Switched off by the script variable, the agent asks for a late rerun and leaves the pioneer
    // to others.
    EXPECT_EQ(agent.Execute(100, 511), CAIAgent::Result(400, 1));
    EXPECT_EQ(s.Reservoir(CAIAgentPioneers::kSpecialists)->m_iMemberCount, 1) << "stays in the reservoir";
    use = 1;
    // Switched on, it moves the pioneer to its own group, picks a place to work and notes the
    // tick.
    EXPECT_EQ(agent.Execute(200, 511), 0u);
    EXPECT_EQ(s.Extra(CAINormalSectorAI::PIONEERS).m_iMemberCount, 1);
    EXPECT_EQ(agent.m_uWorkTick, 200u);
    // Unowned land of the sector within three squares of the base.
    const int wx = agent.m_iWorkX, wy = agent.m_iWorkY;
    // The world index is x + y * 64 on this map.
    EXPECT_EQ(IAIEnvironment::WorldOwnerId(wx + wy * 64), 0) << wx << "," << wy;
    EXPECT_EQ(IAIEnvironment::WorldSectorId(wx + wy * 64), s.Sector());
    EXPECT_LE(std::max(std::abs(wx / 16 - 24 / 16), std::abs(wy / 16 - 18 / 16)), 3);
    // The unit keeps the tick of its order, which shows that the pioneer was sent and not just
    // moved between groups.
    EXPECT_EQ(IAIEnvironment::EntityGetEntityInfo(pioneer, false)->m_uTick, 200u);
    // Kept until 1400 ticks have passed, then searched anew.
    for (uint32_t now : {300u, 1599u}) {
        EXPECT_EQ(agent.Execute(now, 511), 0u);
        EXPECT_EQ(agent.m_uWorkTick, 200u) << now;
    }
    // The place was found at tick 200. At 1599 it is 1399 ticks old and kept, at 1600 it is 1400
    // old and replaced.
    EXPECT_EQ(agent.Execute(1600, 511), 0u);
    EXPECT_EQ(agent.m_uWorkTick, 1600u);
    use = saved;
}

TEST_F(AINormalSectorAITest, TenOfElevenIdleGeologistsAreOrderedARun)
{
    CAINormalSectorAI& s = Sector();
    EXPECT_EQ(s.m_cGeologists.Execute(100, 511), 128u) << "no geologists";
    std::vector<int> ids;
    for (int i = 0; i < 11; ++i) {
        ids.push_back(g_cHomlingMgr.AddHomling(18 + i, 22, 2, CAIAgentGeologists::kGeologist, 0));
        ASSERT_GT(ids.back(), 0);
        s.AddEntityToReservoir(ids.back(), CAIAgentPioneers::kSpecialists);
    }
    EXPECT_EQ(s.m_cGeologists.Execute(1000, 511), 0u);
    // All eleven leave the reservoir in one run, though only ten of them get an order in it.
    EXPECT_EQ(s.Extra(CAINormalSectorAI::GEOLOGISTS).m_iMemberCount, 11);
    int ordered = 0;
    // The comparison counts as 1 for a geologist ordered at tick 1000.
    for (int id : ids)
        ordered += IAIEnvironment::EntityGetEntityInfo(id, false)->m_uTick == 1000u;
    EXPECT_EQ(ordered, 10);
}

TEST_F(AINormalSectorAITest, IntrudersNearTheLandAreHuntedByIdleHuntersOrLentSwordsmen)
{
    // The land's west edge is x 15 on row 18. Intruder type and column,
    // idle hunters nearby, defence squads' size, hunters far off: whether it
    // gets a hunter, and whether a swordsman was lent.
    const struct {
        // At x 13 the intruder is two columns off the land and is hunted, at x 10 it is five off
        // and left alone. An idle hunter nearby goes first. Without one, a defence squad of six
        // gives up a swordsman, a squad of five does not, and none is lent while ten hunters are
        // already in the group. Type 46 is not among those the first run looks for.
        int type, x, nearHunters, squad, farHunters;
        bool hunted, lent;
    } cases[] = {
        {48, 13, 1, 0, 0, true, false},  {47, 10, 1, 0, 0, false, false}, {49, 13, 0, 6, 0, true, true},
        {49, 13, 0, 5, 0, false, false}, {47, 13, 0, 6, 10, false, false}, {46, 13, 1, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        CAINormalSectorAI& s = Sector();
        CAITaskForce& hunters = s.Extra(CAINormalSectorAI::HUNTERS);
        std::vector<int> units;
        // Notes the ids, so that the case can take its units off the map at the end.
        const auto unit = [&units](int x, int y, int player, int type) {
            units.push_back(g_cHomlingMgr.AddHomling(x, y, player, type, 0));
            EXPECT_GT(units.back(), 0);
            return units.back();
        };
        const int intruder = unit(c.x, 18, 1, c.type);
        for (int i = 0; i < c.nearHunters; ++i)
            hunters.AddEntity(unit(17 + i, 18, 2, kSwordsman), 0);
        for (int i = 0; i < c.farHunters; ++i)
            hunters.AddEntity(unit(10 + i, 62, 2, kSwordsman), 0);
        CAITaskForce* squad = nullptr;
        if (c.squad) {
            squad = s.TaskForceGroup().CreateTaskForce(AI_TASK_FORCE_TYPE_SQUAD_DEFENCE);
            ASSERT_NE(squad, nullptr);
            for (int i = 0; i < c.squad; ++i)
                squad->AddEntity(unit(18 + i, 20, 2, kSwordsman), 0);
        }
        // The first run looks at thieves, geologists and pioneers.
        EXPECT_EQ(s.m_cIntruderCombat.Execute(0, 511), 0u);
        // The index goes on by three, so the work is shared between runs; the second run does the
        // rest and goes back to 0.
        EXPECT_EQ(s.m_cIntruderCombat.m_iIntruderTypeIndex, 3);
        int hunting = 0;
        for (CAIEntityInfo* m = hunters.m_pFirstMember; m; m = m->m_pNext)
            hunting += m->m_uLink == intruder;
        EXPECT_EQ(hunting, c.hunted ? 1 : 0) << c.type << " at " << c.x;
        if (squad)
            EXPECT_EQ(squad->m_iMemberCount, c.lent ? c.squad - 1 : c.squad) << c.squad;
        // Hunters without prey leave the group at once; the case with ten far hunters is left out
        // of this check.
        if (!c.hunted && !c.farHunters)
            EXPECT_EQ(hunters.m_iMemberCount, 0) << "idle hunters go home";
        EXPECT_EQ(s.m_cIntruderCombat.Execute(37, 511), 0u);
        EXPECT_EQ(s.m_cIntruderCombat.m_iIntruderTypeIndex, 0);
        // The sector AI goes before its units are deleted, so it does not hold members that no
        // longer exist, and the next case starts on empty land.
        m_pSector.reset();
        for (int id : units)
            g_cHomlingMgr.DeleteHomling(id);
    }
}

// Looks at every byte offset, not only at multiples of four, and gives the size when the word is
// not there, so callers compare the result with the size before use.
size_t Find(const std::vector<uint8_t>& bytes, uint32_t word, size_t from = 0)
{
    for (size_t i = from; i + 4 <= bytes.size(); i += 1)
        if (ByteOrder::GetLE32(bytes.data() + i) == word)
            return i;
    return bytes.size();
}

TEST_F(AINormalSectorAITest, TheRecordLoadsBackAndRefusesDamage)
{
    const CMilitaryStandInRole::SInstalled military;
    const int tower = Building(8, 14, kSmallTower, 1);
    CAINormalSectorAI& s = Sector();
    // From here on the fields get values of their own, so that a part left out of the record would
    // show after loading.
    Fighter(kSwordsman, 18, 24);
    s.m_cOffenceInflu.Insert(tower, 77);
    s.m_cDefenceOwner.Insert(tower, 5);
    s.Extra(CAINormalSectorAI::HUNTERS).AddEntity(g_cHomlingMgr.AddHomling(20, 24, 2, kSwordsman, 0), 0);
    s.m_cAttack.m_iState = CAIAgentAttack::ATTACKING;
    s.m_cAttack.m_uChance = 5240;
    s.m_cAttack.m_iTarget = tower;
    s.m_cAttack.m_iTargetX = 9;
    // The call also sets the enemy cursor on the tower, whose id is looked for in the record
    // below.
    ASSERT_EQ(s.m_cEnemyBuildings.FirstBuilding(), tower);
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { s.Save(c); });
    // Loads into a new sector AI and saves that one again, so the comparison covers what was read
    // as well as what is written. A damaged record must throw before the checks at the end are
    // reached.
    const auto load = [](const std::vector<uint8_t>& b) {
        // Made and read for a load, it draws nothing: the loaded game keeps
        // the random state of the game it was saved from.
        const uint32_t random = g_pGameData->m_uRandomState;
        CAINormalSectorAI back(g_pAI->PlayerAI(2), 0);
        CJ6MemChunk in;
        in.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
        back.Load(in);
        EXPECT_EQ(g_pGameData->m_uRandomState, random);
        EXPECT_EQ(back.m_cAttack.m_iState, CAIAgentAttack::ATTACKING);
        return SavedBytes([&](IJ6Chunk& c) { back.Save(c); });
    };
    const std::vector<uint8_t> back = load(bytes);
    ASSERT_EQ(back.size(), bytes.size());
    // Compared word by word with two bits masked out, in which the two records may differ.
    for (size_t i = 0; i + 4 <= back.size(); i += 4)
        EXPECT_EQ(ByteOrder::GetLE32(back.data() + i) & ~0x0C000000u, ByteOrder::GetLE32(bytes.data() + i) & ~0x0C000000u)
            << i;

    // The attack state is 0 to 3; versions and signatures are exact.
    const size_t state = Find(bytes, CAIAgentAttack::kInnerSignature) + 4;
    const size_t defence = Find(bytes, CAIAgentEvalDefence::kSignature);
    const size_t economy = Find(bytes, CAINormalSectorAI::kEconomySignature);
    ASSERT_LT(economy, bytes.size());
    // Eight bytes past its signature the economy block keeps its number of economy AIs. The damage
    // cases below rely on it being 0.
    ASSERT_EQ(ByteOrder::GetLE32(bytes.data() + economy + 8), 0u) << "no economy AI in this land";
    ASSERT_LT(state, bytes.size());
    ASSERT_LT(defence, bytes.size());
    const struct {
        // A byte offset into the record and the word written there. Offset 0 is the opening
        // signature, offset 4 the version, and the last four bytes are the closing signature.
        size_t at;
        uint32_t value;
    } damage[] = {{state, 4}, {4, 4}, {defence + 4, 2}, {bytes.size() - 4, 0xA5922002u}, {0, 0xA5921000u},
                  // The enemy cursor: a player outside the set, a type outside the range.
                  {economy - 12, 2}, {economy - 8, 200},
                  // The economy block: its signature, a version no writer makes,
                  // more holders than the pool, a holder count the block lacks.
                  {economy, 0xA5922011u}, {economy + 4, 2}, {economy + 8, 513}, {economy + 8, 1}};
    for (const auto& d : damage) {
        // A fresh copy each time, so a refusal comes from this one change alone.
        std::vector<uint8_t> bad = bytes;
        ByteOrder::PutLE32(bad.data() + d.at, d.value);
        EXPECT_THROW(load(bad), CJ6InvalidMapException) << d.at;
    }
    // Half a record ends in the middle of its data and must be refused, not filled up with
    // defaults.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    EXPECT_THROW(load(cut), CJ6InvalidMapException);

    // The building cursors travel; a version-1 record, which has none,
    // loads with fresh ones; records before version 3 have no economy block
    // and load with the economy AIs made from the land.
    EXPECT_EQ(ByteOrder::GetLE32(bytes.data() + economy - 4), static_cast<uint32_t>(tower));
    // The cursors take up the 24 bytes before the economy block. An older record is made by
    // cutting them and the block out, putting the closing signature back and writing 1 as the
    // version.
    std::vector<uint8_t> v1(bytes.begin(), bytes.begin() + static_cast<long>(economy) - 24);
    v1.insert(v1.end(), bytes.end() - 4, bytes.end());
    ByteOrder::PutLE32(v1.data() + 4, 1);
    const std::vector<uint8_t> fresh = load(v1);
    ASSERT_EQ(fresh.size(), bytes.size());
    // Saved again, the record has its full size, and the six cursor words are 0.
    for (size_t i = economy - 24; i < economy; i += 4)
        EXPECT_EQ(ByteOrder::GetLE32(fresh.data() + i), 0u) << i;
    // Version 2 keeps the cursors and lacks only the economy block. This land yields no economy
    // AI, so saving it again must give the very same bytes as the new record.
    std::vector<uint8_t> v2(bytes.begin(), bytes.begin() + static_cast<long>(economy));
    v2.insert(v2.end(), bytes.end() - 4, bytes.end());
    ByteOrder::PutLE32(v2.data() + 4, 2);
    EXPECT_EQ(load(v2), bytes);
}

// A computer player's castle and barracks in a running game: the player AI
// makes this kind for it, and its agents run and order. The headless game
// does not carry commands through yet, so what arrives is not checked here.
TEST_F(AINormalSectorAITest, AComputerPlayersCastleGetsANormalSectorAIWhoseAgentsRun)
{
    int barracks = 0, castle = 0;
    {
        const CMilitaryStandInRole::SInstalled military;
        castle = Building(24, 14, kCastle, 2);
        ASSERT_GT(castle, 0);
        barracks = Building(20, 22, kBarracks, 2);
        ASSERT_GT(barracks, 0);
    }
    // Every third one is a bowman: four bowmen and eight swordsmen.
    for (int i = 0; i < 12; ++i)
        ASSERT_GT(g_cHomlingMgr.AddHomling(16 + i, 24, 2, i % 3 ? kSwordsman : kBowman, 0), 0);
    // The player AI made afresh finds the castle.
    g_pAI->DeactivatePlayerAI(2);
    g_pAI->ActivatePlayerAI(2);
    CAIPlayerAI* ai = g_pAI->PlayerAI(2);
    ASSERT_NE(ai, nullptr);
    // Player 2 also owns land beyond the channel, but only the castle's sector gets an AI.
    ASSERT_EQ(ai->NumberOfSectorAIs(), 1);
    // The cast fails for any other kind of sector AI, so it proves the choice of the player AI.
    auto* s = dynamic_cast<CAINormalSectorAI*>(ai->SectorAI(0));
    ASSERT_NE(s, nullptr);
    Ticks(600);
    EXPECT_GT(s->m_cRecruitment.NextTick(), 250u) << "recruitment ran twice";
    EXPECT_GT(s->m_cDefenceInflu.Count() + s->m_cDefenceOwner.Count(), 0) << "the castle is evaluated";
    int fighters = 0;
    // A fighter may have gone from his reservoir into a squad by now, so both are counted.
    for (int t : {2, 3})
        fighters += s->Reservoir(t)->m_iMemberCount;
    for (CAITaskForce* tf = s->TaskForceGroup().FirstTaskForce(AI_TASK_FORCE_CLASS_SQUAD); tf; tf = tf->m_pNextInGroup)
        fighters += tf->m_iMemberCount;
    // The castle, empty, orders a soldier of its own from the computer
    // player; he leaves the AI's hands.
    const CBuilding* b = CBuildingMgr::GetBuilding(castle);
    ASSERT_NE(b, nullptr);
    const auto* role = dynamic_cast<const CMilitaryBuildingRole*>(b->Role());
    ASSERT_NE(role, nullptr) << "the game's own castle";
    // The soldier may still be on his way, so those coming count as well as those present.
    const int inCastle = role->m_uPresentMelee + role->m_uPresentRanged + role->m_uComingMelee + role->m_uComingRanged;
    EXPECT_EQ(inCastle, 1);
    // A fighter is in one place at a time: reservoir, squad, garrison group or castle. The sum
    // must give the twelve from the start; less means one was lost, more that one was counted
    // twice.
    EXPECT_EQ(fighters + s->Extra(CAINormalSectorAI::GARRISONS).m_iMemberCount + inCastle, 12)
        << "the free fighters reached the sector";
    EXPECT_GE(s->TaskForceGroup().NumberOfTaskForcesOfType(AI_TASK_FORCE_TYPE_SQUAD_DEFENCE), 1)
        << "a defence squad for the castle";
    // The barracks orders went into the command queue as the player's.
    const auto orders = Orders();
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(orders[0].first, barracks);
    // The swordsman order of the base set, the same as in the barracks test above.
    EXPECT_EQ(orders[0].second.count({kSwordsman, 12}), 1u);
}

} // namespace
