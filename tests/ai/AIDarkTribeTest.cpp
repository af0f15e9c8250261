// The Zovi Vurud's computer player: its sector AI at the temple with the
// six agents, the economy AI's square lists grown from the temple, the
// task-force kinds of classes 3 to 7 with their command tables and the
// priests' spell choice, the shaman attack's record and its refused forms.
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AITestSupport.h"
#include "Utils/ByteOrder.h"
#include "ai/AIConfigVars.h"
#include "ai/AIDarkTribe.h"
#include "ai/AIDarkTribeSectorAI.h"
#include "ai/AIDifficultyLevels.h"
#include "ai/AIMain.h"
#include "ai/AIPlayerAI.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/AITaskForceDarkTribe.h"
#include "ai/AITaskForcePriests.h"
#include "ai/AITaskForceVehicles.h"
#include "ai/AITaskForces.h"
#include "ai/IAIEnvironment.h"
#include "ai/resourcemap/AIResourceMap.h"
#include "baselib/ChunkBytes.h"
#include "baselib/ChunkTypes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "logic/Magic.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/RaceTypes.h"
#include "mapobjects/ScannerResults.h"
#include "mapobjects/building/BuildingMgr.h"
#include "support/HeadlessProgramRun.h"
#include "support/SaveChunks.h"
#include "world/Alliances.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

// Player numbers start at 1, so this player is entry 1 of the map's player list.
constexpr int kZovi = 2;
// With squares of 16 elements the temple lies in square (1, 2), as 27 / 16 = 1 and 44 / 16 = 2.
constexpr int kTempleX = 27, kTempleY = 44;

// Looks at every byte offset, not just multiples of four, since a record may start anywhere in the
// saved bytes. Returns the size when the word is absent, so callers compare the result with the
// size before they use it. Writing i + 4 on the left keeps inputs shorter than four bytes from
// wrapping around.
size_t Find(const std::vector<uint8_t>& bytes, uint32_t word)
{
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (ByteOrder::GetLE32(bytes.data() + i) == word)
            return i;
    return bytes.size();
}

// Gives each test a started world with a Roman, a dark and a Viking player, and a computer player
// for the dark one whose single sector AI belongs to a temple placed by hand.
class AIDarkTribeTest : public AITest {
protected:
    void SetUp() override
    {
        mapwriter::SMissionMap map = Map({RACE_ROMAN, RACE_DARK, RACE_VIKING});
        // Moves the dark player's start next to where the temple will stand.
        map.players[1].x = 28;
        map.players[1].y = 44;
        Start(map, {kZovi});
        // The object lives until SetUp returns, so it covers both the creation of the temple and
        // the new player AI.
        const CMilitaryStandInRole::SInstalled military;
        m_iTemple = g_cBuildingMgr.AddBuilding(kTempleX, kTempleY, kZovi, CAIDarkTribePlayerAI::kDarkTemple, false);
        ASSERT_GT(m_iTemple, 0);
        // Start has already set up the computer player, before there was a temple. Making the
        // player AI anew lets it find the building, and the checks below expect exactly one sector
        // AI for it.
        g_pAI->DeactivatePlayerAI(kZovi);
        g_pAI->ActivatePlayerAI(kZovi);
        ASSERT_NE(g_pAI->PlayerAI(kZovi), nullptr);
        ASSERT_EQ(g_pAI->PlayerAI(kZovi)->NumberOfSectorAIs(), 1);
        m_pSector = dynamic_cast<CAIDarkTribeSectorAI*>(g_pAI->PlayerAI(kZovi)->SectorAI(0));
        ASSERT_NE(m_pSector, nullptr);
    }

    // Every element of square (sx, sy) dark, or only its top rows.
    static void Darken(int sx, int sy, int rows = 16)
    {
        // The flags are written straight into the world, row by row from the top of the square, so
        // the resource map has to be told afterwards; telling it earlier would let it see the old
        // flags.
        const int w = IAIEnvironment::m_iWorldWidthHeigth;
        for (int y = sy * 16; y < sy * 16 + rows; ++y)
            for (int x = sx * 16; x < sx * 16 + 16; ++x)
                g_cWorld.m_pFlags->m_pData[x + y * w] |= WORLD_FLAG_DARK_LAND;
        CAIResourceMap::NotifyDarkLandChange(sx * 16, sy * 16, true);
    }

    static std::vector<uint8_t> Saved(CAISectorAI& s)
    {
        return SavedBytes([&](IJ6Chunk& c) { s.Save(c); });
    }
    // Exceptions pass through to the caller, which lets the tests expect a refusal of damaged
    // bytes.
    static void Load(CAISectorAI& s, const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        s.Load(in);
    }
    int m_iTemple = 0;
    // Belongs to the player AI, so the fixture does not delete it.
    CAIDarkTribeSectorAI* m_pSector = nullptr;
};

TEST_F(AIDarkTribeTest, TheAssemblyInstallsTheSectorKindAndTheTaskForceClasses)
{
    EXPECT_EQ(AIKinds().CreateDarkTribeSectorAI, &CAIDarkTribeSectorAI::Create);
    // The player number selects the race: 1 is Roman, 3 is Viking and kZovi the dark tribe.
    // Priests of both races share class 3, which is why the C++ types are checked separately
    // below.
    const struct {
        int player, type, cls;
    } cases[] = {{1, AI_TASK_FORCE_TYPE_PRIESTS, 3},         {3, AI_TASK_FORCE_TYPE_PRIESTS, 3},
                 {1, AI_TASK_FORCE_TYPE_WAR_MACHINES, 4},    {1, AI_TASK_FORCE_TYPE_WAR_SHIPS, 5},
                 {kZovi, AI_TASK_FORCE_TYPE_DARK_GARDENERS, 6}, {kZovi, AI_TASK_FORCE_TYPE_SHAMANS, 7}};
    for (const auto& c : cases) {
        CAITaskForce* tf = CAITaskForces::CreateTaskForce(c.player, c.type);
        ASSERT_NE(tf, nullptr) << c.type;
        EXPECT_EQ(tf->m_iClass, c.cls);
        EXPECT_EQ(tf->m_iType, c.type);
        // A task force made directly by the factory is in no group, so the test has to delete it.
        delete tf;
    }
    // The Zovi Vurud has no priests.
    EXPECT_EQ(CAITaskForces::CreateTaskForce(kZovi, AI_TASK_FORCE_TYPE_PRIESTS), nullptr);
    CAITaskForce* roman = CAITaskForces::CreateTaskForce(1, AI_TASK_FORCE_TYPE_PRIESTS);
    EXPECT_NE(dynamic_cast<CAITaskForcePriestsRoman*>(roman), nullptr);
    delete roman;
    CAITaskForce* viking = CAITaskForces::CreateTaskForce(3, AI_TASK_FORCE_TYPE_PRIESTS);
    EXPECT_NE(dynamic_cast<CAITaskForcePriestsViking*>(viking), nullptr);
    delete viking;
}

TEST_F(AIDarkTribeTest, CommandTablesOfTheWalkingKinds)
{
    const int goal = Y16X16::Pack(30, 30);
    // Each row gives the command, the expected return value and the state, next state and status
    // after it. Accepted orders other than 0 lead to state 102 and status 2, while a refused one
    // returns 0 and leaves both states at 0.
    const struct {
        int type, command, result, state, nextState, status;
    } cases[] = {
        {AI_TASK_FORCE_TYPE_DARK_GARDENERS, 0, 1, 0, 0, 1},   {AI_TASK_FORCE_TYPE_DARK_GARDENERS, 5, 1, 102, 2, 2},
        {AI_TASK_FORCE_TYPE_DARK_GARDENERS, 1, 0, 0, 0, 1},   {AI_TASK_FORCE_TYPE_SHAMANS, 0, 1, 0, 0, 1},
        {AI_TASK_FORCE_TYPE_SHAMANS, 1, 1, 102, 0, 2},        {AI_TASK_FORCE_TYPE_SHAMANS, 7, 1, 102, 0, 2},
        {AI_TASK_FORCE_TYPE_SHAMANS, 9, 1, 102, 0, 2},        {AI_TASK_FORCE_TYPE_SHAMANS, 5, 0, 0, 0, 1},
        // No member, no route: a sneak-up is refused and the group idles.
        {AI_TASK_FORCE_TYPE_SHAMANS, 3, 0, 0, 0, 1},          {AI_TASK_FORCE_TYPE_WAR_MACHINES, 1, 0, 0, 0, 0},
        {AI_TASK_FORCE_TYPE_WAR_SHIPS, 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // A new task force for each row keeps the state set by one command from affecting the
        // next.
        CAITaskForce* tf = CAITaskForces::CreateTaskForce(kZovi, c.type);
        ASSERT_NE(tf, nullptr);
        EXPECT_EQ(tf->NewCommand(c.command, goal, 0), c.result) << c.type << " " << c.command;
        EXPECT_EQ(tf->m_uState, c.state) << c.type << " " << c.command;
        EXPECT_EQ(tf->m_uNextState, c.nextState) << c.type << " " << c.command;
        EXPECT_EQ(tf->m_uStatus, c.status) << c.type << " " << c.command;
        delete tf;
    }
}

TEST_F(AIDarkTribeTest, GardenersAtTheirWorkPlaceReportWorkingAndStay)
{
    // The group creates the task force and keeps it, so there is no delete here. The static_cast
    // is not checked, it relies on the type passed to the call.
    auto* tf = static_cast<CAITaskForceDarkGardeners*>(
        m_pSector->TaskForceGroup().CreateTaskForce(AI_TASK_FORCE_TYPE_DARK_GARDENERS));
    ASSERT_NE(tf, nullptr);
    const int unit = g_cHomlingMgr.AddHomling(30, 40, kZovi, 52, 0);
    ASSERT_GT(unit, 0);
    tf->AddEntity(unit, 0);
    ASSERT_EQ(tf->NewCommand(AI_TASK_FORCE_CMD_WORK, Y16X16::Pack(31, 40), 0), 1);
    // Sets the state directly to skip the walk from (30, 40) to the work place at (31, 40).
    tf->m_uState = CAITaskForceDarkGardeners::STATE_AT_WORK;
    tf->Execute();
    EXPECT_EQ(tf->m_uStatus, AI_TASK_FORCE_STATUS_WORKING);
    EXPECT_EQ(tf->m_uDelay, CAITaskForceDarkGardeners::kWorkDelay);
    // The second run starts with the delay cleared. It must find the status already reported and
    // leave the tick of the status and the delay alone; a new stamp on every run would make the
    // work look as if it had just begun.
    const uint32_t stamp = tf->m_uStatusTick;
    tf->m_uDelay = 0;
    tf->Execute();
    EXPECT_EQ(tf->m_uStatus, AI_TASK_FORCE_STATUS_WORKING);
    EXPECT_EQ(tf->m_uState, CAITaskForceDarkGardeners::STATE_AT_WORK);
    EXPECT_EQ(tf->m_uDelay, 0);
    EXPECT_EQ(tf->m_uStatusTick, stamp);
}

TEST_F(AIDarkTribeTest, WarVehiclesTakeOnlyTheirKindAndOneMachine)
{
    // Both are built on the stack without the factory or a group. As they refuse the swordsman
    // they stay empty, and an empty one refuses command 1.
    CTaskForceWarMachines machines(1, AI_TASK_FORCE_TYPE_WAR_MACHINES);
    CTaskForceWarShips ships(1, AI_TASK_FORCE_TYPE_WAR_SHIPS);
    const int swordsman = g_cHomlingMgr.AddHomling(10, 10, 1, 29, 0);
    ASSERT_GT(swordsman, 0);
    EXPECT_EQ(machines.IsAddEntityOk(swordsman), 0);
    EXPECT_EQ(ships.IsAddEntityOk(swordsman), 0);
    EXPECT_EQ(machines.NewCommand(1, 0, 0), 0);
    EXPECT_EQ(ships.NewCommand(1, 0, 0), 0);
}

TEST_F(AIDarkTribeTest, PriestsCastOnlyWhatTheModeAndTheManaAllow)
{
    CAITaskForce* tf = CAITaskForces::CreateTaskForce(1, AI_TASK_FORCE_TYPE_PRIESTS);
    auto* priests = dynamic_cast<CAITaskForcePriests*>(tf);
    ASSERT_NE(priests, nullptr);
    CAIPlayersScriptVars& vars = g_cAIPlayersScriptVars;
    // Allows spell 5 alone, so AllowedSpells can answer with bit 5 or with 0 and nothing else
    // interferes with the mana check.
    vars.SetPlayerVar(1, AI_VAR_SPELL_MASK, 1 << 5, 1 << 5, 1 << 5);
    vars.SetPlayerVar(1, AI_VAR_SPELL_FLAGS, 0, 0, 0);
    vars.SetPlayerVar(1, AI_VAR_MAGIC_MODE, 0, 0, 0);
    // The cost from what is left after paying with the present mana.
    CMagic::IncreaseMana(1, 1000);
    const int mana = CMagic::GetCurrentManaAmount(1);
    // The call returns what would be left, so the difference is the price: with 1000 mana and 900
    // left over it would be 100.
    const int cost = mana - CMagic::CheckManaForCastSpell(1, 5, 0);
    if (mana > 0) {
        ASSERT_GT(cost, 0);
        // Leaves exactly the price, to test the limit from both sides: the full price allows the
        // spell, one less does not.
        CMagic::DecreaseMana(1, mana - cost);
        ASSERT_EQ(CMagic::GetCurrentManaAmount(1), cost);
        EXPECT_EQ(priests->AllowedSpells(), 1u << 5) << "exact mana suffices";
        CMagic::DecreaseMana(1, 1);
        EXPECT_EQ(priests->AllowedSpells(), 0u);
        // Gives the missing point back, so that the mode alone is the reason for the empty result
        // below.
        CMagic::IncreaseMana(1, 1);
    } else {
        // This game keeps no magic data for the player: nothing to pay.
        EXPECT_EQ(priests->AllowedSpells(), 1u << 5);
    }
    // The mask still allows spell 5 and the mana still suffices, yet mode 1 leaves no spell.
    vars.SetPlayerVar(1, AI_VAR_MAGIC_MODE, 1, 1, 1);
    EXPECT_EQ(priests->AllowedSpells(), 0u);
    delete tf;
}

TEST_F(AIDarkTribeTest, TheSpellChoiceOfTheRaces)
{
    CAITaskForce* roman = CAITaskForces::CreateTaskForce(1, AI_TASK_FORCE_TYPE_PRIESTS);
    CAITaskForce* viking = CAITaskForces::CreateTaskForce(3, AI_TASK_FORCE_TYPE_PRIESTS);
    auto* r = dynamic_cast<CAITaskForcePriests*>(roman);
    auto* v = dynamic_cast<CAITaskForcePriests*>(viking);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(v, nullptr);
    // 0xF0 has bits 4 to 7 set, so four spells are on offer.
    const uint32_t all = 0xF0;
    SCountFightersResult none;
    SCountFightersResult battle;
    battle.enemyFighters = 10;
    battle.alliedFighters = 10;
    battle.enemyBowmen = 10;
    EXPECT_EQ(r->ChooseMilitarySpell(none, all), -1) << "no enemy, no spell";
    // The chances are global and outlive this test, so their values are kept and put back below.
    // Between the change and the restoring there are EXPECT checks but no ASSERT, which would
    // return and leave the zeros behind.
    const int saved[4] = {g_cAIRomanMilitarySpellChanceAttack, g_cAIRomanMilitarySpellChanceDefence,
                          g_cAIRomanMilitarySpellChanceSoldier, g_cAIRomanMilitarySpellChanceNone};
    for (CAIConfigInt* c : {&g_cAIRomanMilitarySpellChanceAttack, &g_cAIRomanMilitarySpellChanceDefence,
                            &g_cAIRomanMilitarySpellChanceSoldier, &g_cAIRomanMilitarySpellChanceNone})
        c->SetValue(0);
    // The choice is a matter of chance, so one result would prove little; twenty tries must all
    // give no spell.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(r->ChooseMilitarySpell(battle, all), -1) << "all chances 0";
    g_cAIRomanMilitarySpellChanceAttack.SetValue(saved[0]);
    g_cAIRomanMilitarySpellChanceDefence.SetValue(saved[1]);
    g_cAIRomanMilitarySpellChanceSoldier.SetValue(saved[2]);
    g_cAIRomanMilitarySpellChanceNone.SetValue(saved[3]);
    const int hammer = g_cAIVikingMilitarySpellThorsHammer;
    // At 100 the Viking choice no longer depends on luck and does not need enemies either, unlike
    // the Roman one above. Choosing the spell and finding a target are separate steps, so the
    // target may still be missing.
    g_cAIVikingMilitarySpellThorsHammer.SetValue(100);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(v->ChooseMilitarySpell(none, all), CAITaskForcePriests::SPELL_SPECIAL);
    // No enemy tower within 20: no target for it.
    EXPECT_EQ(v->ChooseMilitarySpellDestination(CAITaskForcePriests::SPELL_SPECIAL, 10, 10, 0), -1);
    g_cAIVikingMilitarySpellThorsHammer.SetValue(hammer);
    delete roman;
    delete viking;
}

TEST_F(AIDarkTribeTest, RecruitmentOrdersByManaFightersAndDifficulty)
{
    using R = CAIAgentDarkTribeRecruitment;
    g_pAIDifficultyLevels->SetDifficultyLevel(kZovi, AI_DIFFICULTY_LEVEL_NORMAL);
    // 30 fighters: min(0 + 16 * 30 / 256, 5 + 8 * 30 / 256, 20) = 1.
    R::SOrders o = R::Orders(kZovi, 50, 20, 10, 0, 0);
    EXPECT_EQ(o.gardeners, 1);
    EXPECT_EQ(o.shamans, 1);
    // The swordsmen and bowmen come from separate shares. For the bowmen, 160 * 4 / 256 is 2.5 and
    // integer division drops the half.
    EXPECT_EQ(o.swordsmen, 4);
    EXPECT_EQ(o.bowmen, 2) << "(128 + 32) * 4 / 256";
    o = R::Orders(kZovi, 49, 20, 10, 1, 0);
    EXPECT_EQ(o.gardeners, 0);
    EXPECT_EQ(o.swordsmen, 0);
    EXPECT_EQ(o.bowmen, 0);
    o = R::Orders(kZovi, 50, 5, 0, 0, 0);
    EXPECT_EQ(o.gardeners, 0) << "below DTFightersMin";
    // With 500 mana and 30 fighters neither shortage explains the result. The orders are -1 here,
    // a different value from the 0 of the case with 49 mana.
    g_pAIDifficultyLevels->SetDifficultyLevel(kZovi, AI_DIFFICULTY_LEVEL_HARD);
    o = R::Orders(kZovi, 500, 20, 10, 0, 0);
    EXPECT_EQ(o.swordsmen, -1) << "hard defaults order no fighters";
    EXPECT_EQ(o.bowmen, -1);
    // A run with too little mana uses cost 1 only.
    CMagic::DecreaseMana(kZovi, CMagic::GetCurrentManaAmount(kZovi));
    CMagic::IncreaseMana(kZovi, 19);
    EXPECT_EQ(m_pSector->RecruitmentAgent().Execute(100, 511), 1u);
}

TEST_F(AIDarkTribeTest, ShamanAttackOrdersAndTheirCancel)
{
    CAIAgentDarkTribeAttack& a = m_pSector->AttackAgent();
    // Zeros ask for the defaults: a target mask of 0 is replaced by all enemies, and a group count
    // of 0 becomes 2.
    a.AttackWithShamans(0, 0, true);
    EXPECT_EQ(a.m_iState, 1);
    EXPECT_EQ(a.m_iWantedGroups, 2);
    EXPECT_EQ(a.m_uTargetMask, CAlliances::EnemyMaskOf(kZovi)) << "every enemy, not player 1";
    EXPECT_NE(a.m_uTargetMask, 0u);
    // A group count of -1 is the cancel. It empties the mask but leaves the state at 1, so the
    // reset below is needed before the next order is tested from a clean start.
    a.AttackWithShamans(0, -1, true);
    EXPECT_EQ(a.m_iState, 1) << "a cancel lets the running state finish";
    EXPECT_EQ(a.m_uTargetMask, 0u);
    EXPECT_EQ(a.m_iWantedGroups, -1);
    a.ResetAttack();
    // Event 27 naming player 3 aims only at it; one run of state 1
    // without an escorted shaman group resets.
    m_pSector->ProcessEvent(CAIEvent{27, kZovi, 3, 1});
    // Player n has bit n - 1 in the mask, so player 3 becomes 1 << 2 = 4; the event's last value
    // is the number of groups.
    EXPECT_EQ(a.m_uTargetMask, 1u << 2);
    EXPECT_EQ(a.m_iWantedGroups, 1);
    a.Execute(10, 511);
    EXPECT_EQ(a.m_iState, 0);
    EXPECT_EQ(a.m_iWantedGroups, -1);
    // Attack mode 0 never decides.
    g_cAIPlayersScriptVars.SetPlayerVar(kZovi, AI_VAR_ATTACK_MODE, 0, 0, 0);
    // The tick is far in the future, so waiting time cannot be what holds the attack back.
    EXPECT_EQ(a.Execute(1000000, 511), 0u);
    EXPECT_EQ(a.m_iState, 0);
}

TEST_F(AIDarkTribeTest, TheSectorRecordRoundTripsAndRefusesDamage)
{
    CAIAgentDarkTribeAttack& a = m_pSector->AttackAgent();
    // Mask 4, three groups and the point (40, 12) are chosen so that a field which is not loaded
    // shows up in the copy.
    a.AttackWithShamans(1u << 2, 3, false);
    a.m_iAttackX = 40;
    a.m_iAttackY = 12;
    const std::vector<uint8_t> bytes = Saved(*m_pSector);
    ASSERT_EQ(ByteOrder::GetLE32(bytes.data()), CAIDarkTribeSectorAI::kSignature);
    ASSERT_EQ(ByteOrder::GetLE32(bytes.data() + bytes.size() - 4), CAIDarkTribeSectorAI::kEndSignature);
    {
        // A second sector AI for the same player and temple, apart from the one in the game.
        // Saving it again must give the same bytes, which also covers the fields that are not
        // compared one by one.
        CAIDarkTribeSectorAI copy(g_pAI->PlayerAI(kZovi), m_iTemple);
        Load(copy, bytes);
        EXPECT_EQ(copy.AttackAgent().m_iState, 1);
        EXPECT_EQ(copy.AttackAgent().m_uTargetMask, 4u);
        EXPECT_EQ(copy.AttackAgent().m_iWantedGroups, 3);
        EXPECT_EQ(copy.AttackAgent().m_iAttackX, 40);
        EXPECT_EQ(Saved(copy), bytes);
    }
    // The offsets are searched for because the parts before them vary in length. A missing
    // signature gives the size of the record, which the two checks below turn into a failure.
    const size_t fields = Find(bytes, CAIAgentDarkTribeAttack::kFieldsSignature);
    const size_t attack = Find(bytes, CAIAgentDarkTribeAttack::kSignature);
    // The economy's lists: phase, mark, then their block.
    const size_t lists = Find(bytes, 0xA5921010u);
    ASSERT_LT(fields + 8, bytes.size());
    ASSERT_LT(lists + 16, bytes.size());
    // Here at is a byte offset into the record. Each row overwrites four bytes with one value that
    // the reader has to refuse, be it a state, a version, a size or a signature.
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } damaged[] = {{"attack state 4", fields + 4, 4},
                   {"attack version 2", attack + 4, 2},
                   {"sector version 4", 4, 4},
                   {"squad phase 8", lists - 8, 8},
                   {"lists mark 2", lists - 4, 2},
                   {"squares per side", lists + 4, 65},
                   {"temple square off the map", lists + 12, 0xFFFF},
                   {"inner signature", Find(bytes, CAIDarkTribeSectorAI::kInnerSignature), 0},
                   {"end signature", bytes.size() - 4, 0}};
    for (const auto& d : damaged) {
        std::vector<uint8_t> b = bytes;
        // Means at + 4 <= size, so the four bytes written lie inside the record. The end signature
        // at size - 4 just fits.
        ASSERT_LT(d.at + 4, b.size() + 1) << d.what;
        ByteOrder::PutLE32(b.data() + d.at, d.value);
        // Each damaged record gets its own object, since a refused load may have filled some
        // fields already.
        CAIDarkTribeSectorAI copy(g_pAI->PlayerAI(kZovi), m_iTemple);
        EXPECT_THROW(Load(copy, b), CJ6InvalidMapException) << d.what;
    }
    // A version 2 record, without the lists, keeps those built from the world.
    {
        // Keeps everything up to the mark, including the squad phase before it, then adds the end
        // signature and sets the version to 2. Saving writes the full record again, and it equals
        // the original because the world from which the lists are built has not changed.
        std::vector<uint8_t> b(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(lists - 4));
        b.insert(b.end(), bytes.end() - 4, bytes.end());
        ByteOrder::PutLE32(b.data() + 4, 2);
        CAIDarkTribeSectorAI copy(g_pAI->PlayerAI(kZovi), m_iTemple);
        EXPECT_NO_THROW(Load(copy, b));
        EXPECT_EQ(Saved(copy), bytes);
    }
    // Three bytes end inside the first signature, half the size ends in the middle, and the last
    // cut lacks a single byte of the end signature.
    for (size_t cut : {size_t{3}, bytes.size() / 2, bytes.size() - 1}) {
        std::vector<uint8_t> b(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        CAIDarkTribeSectorAI copy(g_pAI->PlayerAI(kZovi), m_iTemple);
        EXPECT_THROW(Load(copy, b), CJ6InvalidMapException) << cut;
    }
}

TEST_F(AIDarkTribeTest, StackedPureDarkSquaresAreGridReservedGrid)
{
    // Darkens three whole squares one below the other at the left edge of the map.
    for (int sy = 0; sy < 3; ++sy)
        Darken(0, sy);
    // A separate economy object, which reads the dark land when its elements are initialised; the
    // squares therefore have to be darkened before that call.
    CAIDarkTribe eco(kZovi);
    eco.InitDarkTribeElements();
    EXPECT_EQ(eco.StateOf(CAIDarkTribe::PackSquare(0, 0)), CAIDarkTribe::STATE_GRID);
    EXPECT_EQ(eco.StateOf(CAIDarkTribe::PackSquare(0, 1)), CAIDarkTribe::STATE_RESERVED);
    EXPECT_EQ(eco.StateOf(CAIDarkTribe::PackSquare(0, 2)), CAIDarkTribe::STATE_GRID);
    // The reserved square between the two grids is not counted as a building ground.
    EXPECT_EQ(eco.BuildingGrids().size(), 2u);
    EXPECT_EQ(eco.IsBuildingPositionAvailable(CAIDarkTribe::kMushroomFarm), 1);
    EXPECT_EQ(eco.IsBuildingPositionAvailable(48), 0);
    // The green neighbour squares are border squares of the pure dark ones.
    EXPECT_FALSE(eco.BorderSquares().empty());
}

TEST_F(AIDarkTribeTest, APartlyDarkTempleSquareIsWorkedFirstAndLeavesOncePureDark)
{
    const int tsx = kTempleX / 16, tsy = kTempleY / 16;
    // The square covers rows 32 to 47, and rows 32 to 35 become dark.
    Darken(tsx, tsy, 4);
    CAIDarkTribe eco(kZovi);
    eco.InitDarkTribeElements();
    const int temple = CAIDarkTribe::PackSquare(tsx, tsy);
    EXPECT_EQ(eco.TempleSquare(), temple);
    EXPECT_EQ(eco.StateOf(temple), CAIDarkTribe::STATE_BUILT);
    // The temple's square is built on but not yet purely dark, so it is its own and sole border
    // square, and the work starts there.
    ASSERT_EQ(eco.BorderSquares().size(), 1u);
    EXPECT_EQ(eco.BorderSquares()[0], temple);
    EXPECT_EQ(eco.WorkRadius(), 1);
    EXPECT_TRUE(eco.RefillFlag());
    // The refill flag is set, so this run fills the conversion positions, at most kConversionFill
    // of them.
    eco.Execute();
    ASSERT_FALSE(eco.ConversionPositions().empty());
    EXPECT_LE(eco.ConversionPositions().size(), CAIDarkTribe::kConversionFill);
    for (int p : eco.ConversionPositions()) {
        EXPECT_LE(IAIEnvironment::GridDistance(Y16X16::X(p) / 16 - tsx, Y16X16::Y(p) / 16 - tsy), 1);
        // Row 2 * 16 + 4 = 36 is the first green one below the dark strip, so dark land grows from
        // its edge and not in separate spots.
        EXPECT_EQ(Y16X16::Y(p), tsy * 16 + 4) << "next to the dark rows";
    }
    // Taking positions refills below 10.
    const int first = eco.GetNextGardenerWorkPosition();
    EXPECT_GT(first, 0);
    // The rest of the square turns dark: it leaves the border and work
    // lists together with its conversion positions.
    Darken(tsx, tsy);
    // The economy object is the test's own, so the test passes the change on itself, after the
    // flags are set. The square keeps its built state and leaves just the work lists.
    eco.UpdateDarkTribeElement(temple, true);
    EXPECT_EQ(eco.StateOf(temple), CAIDarkTribe::STATE_BUILT);
    for (int s : eco.BorderSquares())
        EXPECT_NE(s, temple);
    for (int s : eco.WorkSquares())
        EXPECT_NE(s, temple);
    for (int p : eco.ConversionPositions())
        EXPECT_NE(CAIDarkTribe::PackSquare(Y16X16::X(p) / 16, Y16X16::Y(p) / 16), temple);
    EXPECT_FALSE(eco.BorderSquares().empty()) << "its land neighbours became border squares";
}

TEST_F(AIDarkTribeTest, FindMushroomFarmOutsideAnySectorLeavesThePoint)
{
    int x = -5, y = 3;
    // The point is passed by reference and is also where a result would be written. A return of 0
    // has to leave it as it was.
    EXPECT_EQ(m_pSector->FindMushroomFarm(x, y, 15, 50), 0);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 3);
    // Without farms nothing is drawn and nothing found.
    const uint32_t before = *IAIEnvironment::m_pRandom;
    // This point, (30, 44), lies close to the temple, so here the search fails for want of a farm
    // and not because of the place.
    x = kTempleX + 3;
    y = kTempleY;
    EXPECT_EQ(m_pSector->FindMushroomFarm(x, y, 15, 50), 0);
    // Compares the state of the random generator. A needless draw would shift the later random
    // numbers and with them the course of the game.
    EXPECT_EQ(*IAIEnvironment::m_pRandom, before);
}

TEST_F(AIDarkTribeTest, TheMushroomFarmAgentSleepsWithoutAFarm)
{
    // The first run returns 0, while the run at tick 500 returns a packed result with 1000 and 0,
    // so the two calls have to stay in this order.
    EXPECT_EQ(m_pSector->MushroomFarmsAgent().Execute(0, 511), 0u);
    EXPECT_EQ(m_pSector->MushroomFarmsAgent().Execute(500, 511), CAIAgent::Result(1000, 0));
}

TEST_F(AIDarkTribeTest, TheSectorRunsItsSixAgentsAndHandlesItsEvents)
{
    CAIPlayerAI* ai = g_pAI->PlayerAI(kZovi);
    EXPECT_EQ(ai->Scheduler().Count(), 6);
    EXPECT_EQ(m_pSector->IsNormalPlayerSector(), 0);
    EXPECT_EQ(m_pSector->HomeBuilding(), m_iTemple);
    EXPECT_EQ(m_pSector->HomePosition(), IAIEnvironment::BuildingPackedEnsignPosition(m_iTemple));
    ASSERT_NE(m_pSector->EcoAI(), nullptr);
    const int unit = g_cHomlingMgr.AddHomling(30, 46, kZovi, 54, 0);
    ASSERT_GT(unit, 0);
    // Event 20 puts the new unit into reservoir 4 and is reported as handled with 1. Event 21 for
    // the same unit returns 0.
    EXPECT_EQ(m_pSector->ProcessEvent(CAIEvent{20, kZovi, unit, 0}), 1);
    EXPECT_EQ(m_pSector->Reservoir(4)->m_iMemberCount, 1);
    EXPECT_EQ(m_pSector->ProcessEvent(CAIEvent{21, kZovi, unit, 0}), 0);
    // The squad manager puts the shaman of the reservoir into a group.
    m_pSector->SquadManagerAgent().Execute(200, 511);
    const CAITaskForce* group = m_pSector->TaskForceGroup().FirstTaskForce(AI_TASK_FORCE_CLASS_SHAMANS);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->m_iMemberCount, 1);
    // The shaman moves and is not copied: the group gains the one member that the reservoir loses.
    EXPECT_EQ(m_pSector->Reservoir(4)->m_iMemberCount, 0);
    // Lets the whole game run on with the new group; there is no check after it beyond getting
    // through the 300 ticks.
    Ticks(300);
}


// The Zovi Vurud at its temple with a farm and fighters in the headless
// program: two processes print the same hashes every 600 ticks; the save
// of tick 1200 continued in a fresh process is to end where the unbroken
// run ended, and the same save with the shaman attack's record changed
// not. (Separate processes: a process's first game does not yet match a
// later game of the same process.)
class AIDarkTribeDeterminismTest : public AITest {
protected:
    using SRun = SHeadlessProgramRun;
    static SRun RunProgram(const std::string& args) { return RunHeadlessProgram(HEADLESSGAME_PROGRAM, args); }
    std::string ZoviMap()
    {
        // The generated flat world of the mission map writer.
        mapwriter::SMissionMap m;
        m.side = 128;
        m.players = {{RACE_ROMAN, 24, 24, "Romans"}, {RACE_DARK, 100, 100, "Zovi Vurud"}};
        // Each entry gives x, y, building type and player: one building for the Romans, and the
        // temple and the farm for the dark tribe.
        m.buildings = {{24, 24, 48, 1}, {100, 100, 50, kZovi}, {112, 104, 49, kZovi}};
        // Fourteen soldiers stand in a row from x = 92 to 105. Each i divisible by 3 gives type
        // 32, the others type 29, which makes five and nine.
        for (int i = 0; i < 14; ++i)
            m.homlings.push_back({static_cast<uint16_t>(92 + i), 110, static_cast<uint8_t>(i % 3 ? 29 : 32),
                                  static_cast<uint8_t>(kZovi)});
        return WriteMap(m, "zovi.map");
    }
};

TEST_F(AIDarkTribeDeterminismTest, TwoRunsPrintTheSameHashes)
{
    const std::string game = ZoviMap() + " --computers 2 --ticks 2400 --hash-every 600";
    const SRun first = RunProgram(game);
    const SRun second = RunProgram(game);
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    // 2400 / 600 gives four lines. Checking the number first keeps two empty lists from passing as
    // equal.
    ASSERT_EQ(first.hashes.size(), 4u);
    EXPECT_EQ(first.hashes, second.hashes);
}

// The soldiers here have no job list: the load is to keep them without
// one, as they ran, and not give them another list id.
TEST_F(AIDarkTribeDeterminismTest, ASaveContinuesTheUnbrokenRunAndABrokenOneDoesNot)
{
    // In the data folder's Save folder: a save elsewhere is continued with
    // the working folder's data.
    std::error_code ec;
    std::filesystem::create_directories(s_pDir->File("Save"), ec);
    const std::string at1200 = s_pDir->File("Save/zovi1200.sav");
    const SRun first = RunProgram(ZoviMap() + " --computers 2 --ticks 2400 --hash-every 600 --save-at 1200 " + at1200);
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(first.hashes.size(), 4u);
    const SRun continued = RunProgram("--load " + at1200 + " --ticks 2400 --hash-every 600");
    ASSERT_EQ(continued.status, 0);
    // The hashes after tick 1200 are those of 1800 and 2400, entries 2 and 3 of the unbroken run.
    ASSERT_EQ(continued.hashes.size(), 2u);
    EXPECT_EQ(continued.hashes[0], first.hashes[2]);
    EXPECT_EQ(continued.hashes[1], first.hashes[3]);

    // The attack record read with another wanted number of groups.
    std::vector<SFileChunk> chunks = ReadFileChunks(at1200);
    // Points into the chunk list, so the list must not grow or shrink until the change is written.
    SFileChunk* aiChunk = nullptr;
    for (SFileChunk& c : chunks)
        if (c.header.type == ChunkType::kAI)
            aiChunk = &c;
    ASSERT_NE(aiChunk, nullptr);
    // An unpacked size of 0 marks a body stored raw; in a packed one the signature could not be
    // searched for.
    ASSERT_EQ(aiChunk->header.unpackedSize, 0u);
    const size_t fields = Find(aiChunk->body, CAIAgentDarkTribeAttack::kFieldsSignature);
    ASSERT_LT(fields + 16, aiChunk->body.size()) << "the Zovi Vurud's sector AI is saved";
    // The group count lies 12 bytes after the start of the fields signature. Overwriting it leaves
    // the body's length alone, so the header needs no new size.
    ByteOrder::PutLE32(aiChunk->body.data() + fields + 12, 7);
    const std::string broken = s_pDir->File("Save/zovi1200broken.sav");
    ASSERT_TRUE(WriteFileChunks(broken, chunks));
    // Seven groups is a value the reader accepts, so the game loads and runs to its end. The
    // different last hash then proves that the record really steers the continued game.
    const SRun without = RunProgram("--load " + broken + " --ticks 2400 --hash-every 600");
    ASSERT_EQ(without.status, 0);
    ASSERT_EQ(without.hashes.size(), 2u);
    EXPECT_NE(without.hashes[1], first.hashes[3]);
}

} // namespace
