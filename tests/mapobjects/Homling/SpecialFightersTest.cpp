// The squad leader, the saboteur, the shaman, the priest and the thief in
// the running world.
#include <gtest/gtest.h>

#include "Utils/ByteOrder.h"
#include "baselib/QWException.h"
#include "logic/Magic.h"
#include "main/GameData.h"
#include "main/PlayerManager.h"
#include "main/States/StateGame.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GroupMgr.h"
#include "mapobjects/Homling/roles/PriestRole.h"
#include "mapobjects/Homling/roles/SaboteurRole.h"
#include "mapobjects/Homling/roles/ShamanRole.h"
#include "mapobjects/Homling/roles/SquadLeaderRole.h"
#include "mapobjects/Homling/roles/ThiefRole.h"
#include "mapobjects/PileTypes.h"
#include "support/SavedBytes.h"
#include "world/Y16X16.h"
#include "HomlingTestSupport.h"
#include "mapobjects/BuildingRoles/WarningScope.h"

namespace {

// Checks what sets the special fighters apart from plain soldiers: the leader's commands and
// anchor, the saboteur's disguise and warnings, the shaman's delayed conversion, the priest's
// spells and the thief's loot. The tests call a role's method or send its unit an event, then read
// the role's fields, the job list and the world around it. Walking is scripted for the priest and
// the thief, so that range and theft are decided where the unit was put. Records are tested by
// saving a role, changing single bytes and loading the result, which must be refused. God mode is
// global and is switched off before the base fixture goes.
class SpecialFightersTest : public FighterWorldTest {
protected:
    void TearDown() override
    {
        g_bCheatGodMode = false;
        FighterWorldTest::TearDown();
    }
};

// Squad leader.

TEST_F(SpecialFightersTest, TheReachGrowsWithTheRootOfTheGroupSize)
{
    // The pairs fit the root rounded up plus 2: one member gives 3, two give 2 + 2 = 4 and sixteen
    // give 6. A hundred would come to 12 but gives 10, so the reach has an upper limit.
    const std::pair<int, int> cases[] = {{2, 4}, {4, 4}, {16, 6}, {1, 3}, {100, 10}};
    for (auto [n, reach] : cases)
        EXPECT_EQ(CSquadLeaderRole::Reach(n), reach) << n;
}

// A group manager for the test in which group 1 holds the listed ids and any other group is empty.
// Members are changed by assigning m_vIds; the attach and detach calls do nothing.
class CTwoGroups : public IGroupMgr {
public:
    void Load(IJ6Chunk&) override {}
    void Save(IJ6Chunk&) override {}
    void Clear() override {}
    int GetGroupSize(int, int group) const override { return group == 1 ? static_cast<int>(m_vIds.size()) : 0; }
    // Gives the same ids for any group, so a caller has to go by GetGroupSize. The pointer holds
    // until m_vIds is next changed.
    const unsigned short* GetGroupEntityIds(int, int) const override { return m_vIds.data(); }
    bool AttachEntity(int, int, int) override { return false; }
    bool DetachEntity(int, int, int) override { return false; }
    void DetachEntityFromAllGroups(int) override {}
    void DetachAllEntitiesFromGroup(int, int) override {}
    bool HasSquadLeader(int, int) override { return true; }
    void SendGroupCommand(int, const unsigned short*, int, int, int) override {}
    std::vector<unsigned short> m_vIds;
};

TEST_F(SpecialFightersTest, ALeaderCommandsItsFightersAtMostEvery45TicksAndALoneOneNobody)
{
    CTwoGroups groups;
    // The global is pointed at a local object, so the old manager must be put back before the test
    // ends.
    IGroupMgr* saved = g_pGroupMgr;
    g_pGroupMgr = &groups;
    CHomling* leader = Fighter(kLeader, 20, 20);
    CHomling* a = Fighter(kSwordsman, 24, 20);
    CHomling* b = Fighter(kBowman, 20, 26);
    CHomling* priest = Fighter(kPriest, 22, 22);
    ASSERT_TRUE(leader && a && b && priest);
    auto& l = As<CSquadLeaderRole>(*leader);
    l.SetGroupFlags(1 << 12);
    // The leader is a member of its own group, so a size of one means that there is nobody to
    // command.
    groups.m_vIds = {leader->m_uId};
    l.CommandGroupMembers(*leader);
    EXPECT_EQ(l.m_iLastGroupDestination, 0) << "a lone leader";
    // The priest is a member without a soldier's role. It stands between the two fighters to show
    // that both get their places with it in the list.
    groups.m_vIds = {leader->m_uId, a->m_uId, priest->m_uId, b->m_uId};
    l.CommandGroupMembers(*leader);
    EXPECT_EQ(l.m_iLastGroupDestination, leader->m_iPosition);
    EXPECT_EQ(As<CSoldierRole>(*a).m_iWarriorDestination, leader->m_iPosition) << "the first place";
    EXPECT_NE(As<CSoldierRole>(*b).m_iWarriorDestination, -1);
    // The members are sent as if by an attack move, so they may fight on the way to their places.
    EXPECT_EQ(As<CSoldierRole>(*a).m_uWarriorState, CWarriorBehavior::STATE_ATTACK_MOVE);
    // Takes the order away again, so that a destination of -1 shows no new command has come and
    // any other value shows one has.
    As<CSoldierRole>(*a).WarriorInit(*a, -1, 0);
    // The leader is asked on each tick, but for 44 ticks its last command is too recent. The 45th
    // tick, after the loop, is the first on which it commands again.
    for (int t = 0; t < 44; ++t) {
        Tick();
        l.CommandGroupMembers(*leader);
    }
    EXPECT_EQ(As<CSoldierRole>(*a).m_iWarriorDestination, -1) << "nothing within 45 ticks";
    Tick();
    l.CommandGroupMembers(*leader);
    EXPECT_NE(As<CSoldierRole>(*a).m_iWarriorDestination, -1) << "a straying member is sent again";
    g_pGroupMgr = saved;
}

// Version 3 keeps the anchor; version 2, without it, loads unanchored.
TEST_F(SpecialFightersTest, TheLeadersRecordLoadsPastItsClassIdWithTheAnchorOfVersion3)
{
    CHomling* leader = Fighter(kLeader, 20, 20);
    ASSERT_TRUE(leader);
    auto& l = As<CSquadLeaderRole>(*leader);
    l.m_uNextCommandTick = 99;
    l.m_iLastGroupDestination = Y16X16::Pack(3, 4);
    l.m_iAnchor = Y16X16::Pack(21, 20);
    std::vector<uint8_t> v3 = SavedBytes([&](IJ6Chunk& c) { l.Store(c); });
    // This loader must pass over the class id without judging it, so a spoilt one has to load as
    // well.
    v3[0] ^= 0x55;  // whatever the class-id word holds
    // The version word and the fields after it fill the last 20 bytes of the record, with the
    // anchor in the final four. Counting from the end spares the test the length of the base
    // parts.
    const size_t version = v3.size() - 20;
    ASSERT_EQ(ByteOrder::GetLE32(&v3[version]), 3u);
    // A version 2 record is made from the version 3 one by cutting off the anchor and rewriting
    // the version word; the fields before it keep their places.
    std::vector<uint8_t> v2(v3.begin(), v3.end() - 4);
    PutLE32(v2, version, 2);
    struct {
        const std::vector<uint8_t>* bytes;
        int anchor;
    } const cases[] = {{&v3, Y16X16::Pack(21, 20)}, {&v2, -1}};
    for (const auto& k : cases) {
        CJ6MemChunk c;
        c.InitLoadData(k.bytes->data(), static_cast<unsigned int>(k.bytes->size()));
        std::unique_ptr<CSquadLeaderRole> copy(CSquadLeaderRole::Load_HACK_VERSION(c));
        EXPECT_EQ(copy->m_uNextCommandTick, 99u);
        EXPECT_EQ(copy->m_iLastGroupDestination, Y16X16::Pack(3, 4));
        // Without a stored anchor the field must come out as -1, since 0 would be a real position.
        EXPECT_EQ(copy->m_iAnchor, k.anchor);
    }
    // The versions just below and just above the accepted 2 and 3.
    for (uint32_t other : {1u, 4u}) {
        std::vector<uint8_t> bad = v3;
        PutLE32(bad, version, other);
        CJ6MemChunk c;
        c.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
        EXPECT_THROW(delete CSquadLeaderRole::Load_HACK_VERSION(c), CJ6InvalidMapException) << other;
    }
}

// What the anchor decides, and a leader loaded without it (version 2)
// decides otherwise: a standing leader off its anchor walks back to it;
// without one it takes its place as the anchor.
TEST_F(SpecialFightersTest, AStandingLeaderOffItsAnchorWalksBackAndOneWithoutTakesItsPlace)
{
    for (const bool anchored : {true, false}) {
        CHomling* leader = Fighter(kLeader, 20 + 10 * anchored, 20);
        ASSERT_TRUE(leader);
        auto& l = As<CSquadLeaderRole>(*leader);
        l.SetGroupFlags(1 << 12);
        // The anchor lies four elements east of the leader, so walking back and staying cannot be
        // confused.
        const int anchor = Y16X16::Pack(leader->X() + 4, 20);
        l.m_iAnchor = anchored ? anchor : -1;
        CScriptedWalking& w = Script(*leader);
        // The script reports an idle walk without a step, which is the state in which a standing
        // leader looks at its anchor.
        w.m_dResults = {WalkResult::kIdle | WalkResult::kNoStep};
        l.WarriorTaskWalkOneStep(*leader);
        if (anchored) {
            EXPECT_EQ(w.m_iDestination, anchor) << "walks back";
        } else {
            // No walk was asked for: the script's destination is still unset, and the leader's own
            // position has become the anchor.
            EXPECT_EQ(w.m_iDestination, -1) << "stays";
            EXPECT_EQ(l.m_iAnchor, leader->m_iPosition);
        }
    }
}

// Saboteur.

TEST_F(SpecialFightersTest, ASaboteursHitOnALocalBuildingIsAnnouncedUnderGodModeToo)
{
    // Collects the warnings with this one text, so that others cannot upset the comparison.
    CWarningScope warnings({CSaboteurRole::kDamagedText});
    CPlayerManager::m_iLocalPlayer = 2;
    for (const bool god : {false, true}) {
        g_bCheatGodMode = god;
        // Each round gets its own building and saboteur, six elements further on, so the damage of
        // the first round does not count in the second.
        CBuilding* house = Add(30 + 6 * god, 50, 2);
        CHomling* s = Fighter(kSaboteur, 30 + 6 * god, 48);
        ASSERT_TRUE(house && s);
        house->m_uFlags |= ENTITY_FLAG_READY | 0x10000u;
        const int before = house->m_uAmount;
        // Drops what was announced up to here, so that the one warning expected below comes from
        // this hit.
        warnings.Clear();
        As<CSaboteurRole>(*s).WarriorTaskAttack(*s, house->m_uId, WARRIOR_ATTACK_OTHER);
        // The attack has just begun its work task; the update after it does the damage and gives
        // the warning.
        ASSERT_EQ(s->Role()->m_uTaskKind, CEntityTask::WORK);
        s->Role()->LogicUpdate(s);
        // One warning, to player 2 as the owner, whether or not the building loses anything. God
        // mode spares the building but not the message.
        EXPECT_EQ(warnings.Warnings(), (std::vector<std::pair<int, int>>{{CSaboteurRole::kDamagedText, 2}})) << god;
        ASSERT_FALSE(CTextMsgHandler::m_vMsgs.empty());
        EXPECT_EQ(CTextMsgHandler::m_vMsgs.back()->m_iX, house->X()) << "at the building";
        EXPECT_EQ(CTextMsgHandler::m_vMsgs.back()->m_iY, house->Y());
        if (god)
            EXPECT_EQ(house->m_uAmount, before);
        else
            EXPECT_LT(house->m_uAmount, before);
    }
}

TEST_F(SpecialFightersTest, AnAttackExposesTheSaboteurAndTheNextCheckComes45TicksLater)
{
    CHomling* s = Fighter(kSaboteur, 30, 30);
    CHomling* t = Fighter(kSwordsman, 31, 30, 2);
    ASSERT_TRUE(s && t);
    // Disguised first, because the loss of the disguise can be seen only on a unit that wears one.
    ISelectableHomlingRole::ThiefDisguise(s);
    auto& r = As<CSaboteurRole>(*s);
    r.WarriorTaskAttack(*s, t->m_uId, WARRIOR_ATTACK_OTHER);
    EXPECT_FALSE(s->m_uFlags & ISelectableHomlingRole::kDisguised);
    // Compared with the whole mask: every target bit must be back, not just one of them, for
    // enemies to treat the unit as a target again.
    EXPECT_EQ(s->m_uFlags & ENTITY_FLAG_TARGET_BITS, ENTITY_FLAG_TARGET_BITS);
    // The check is put off to 45 ticks after the attack, so the saboteur cannot slip back into its
    // disguise at once.
    EXPECT_EQ(r.m_iNextMasqueradeCheck, static_cast<int>(g_pGameData->m_uLogicTick) + 45);
}

// Shaman.

TEST_F(SpecialFightersTest, AShamansTargetBecomesASlaveFiveTicksLaterOnlyWhileItsUniqueIdHolds)
{
    // The slave's own role is not this test's: a soldier's stands in.
    for (int race = 0; race < CHomlingMgr::kRaces; ++race)
        CHomlingMgr::m_vHomlingInfos[race][55] = CHomlingMgr::m_vHomlingInfos[race][kSwordsman];
    // In the second round the target's unique id changes after the attack, as if its entity id had
    // passed to another unit. The conversion due must then leave it alone.
    for (const bool swap : {false, true}) {
        CHomling* shaman = Fighter(kShaman, 20, 30 + 4 * swap, 2);
        CHomling* t = Fighter(kSwordsman, 21, 30 + 4 * swap, 1);
        ASSERT_TRUE(shaman && t);
        shaman->m_uFlags |= ENTITY_FLAG_SPELL_FROZEN;  // it stands after its one attack
        const int id = t->m_uId;
        As<CShamanRole>(*shaman).WarriorTaskAttack(*shaman, id, WARRIOR_ATTACK_OTHER);
        if (swap)
            t->m_uUniqueId ^= 0x100;
        for (int i = 0; i < 4; ++i)
            WorldTick();
        // The pointer is compared but not followed, and it is not used after the next tick, when
        // the unit may have been replaced.
        EXPECT_EQ(CMapObjectMgr::GetEntity(id), t) << "not before the fifth tick";
        WorldTick();
        // Looked up by its place on the map, because the slave is a new entity and need not have
        // the old id.
        const auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(g_cWorld.MapObjectId(Idx(21, 30 + 4 * swap))));
        ASSERT_TRUE(u);
        // With the unique id intact the unit is type 55 and belongs to the shaman's player 2;
        // otherwise it is still player 1's swordsman.
        EXPECT_EQ(u->m_uType, swap ? kSwordsman : 55) << swap;
        EXPECT_EQ(u->OwnerPlayer(), swap ? 1 : 2);
    }
}

// Priest.

class PriestTest : public SpecialFightersTest {
protected:
    void SetUp() override
    {
        SpecialFightersTest::SetUp();
        CMagic::InitMagicData();
    }
    // Makes a priest whose next 64 walk results bring no step, so it stays where it was put and a
    // cast can only come from there. A failed Make is passed on as null for the test to catch.
    CHomling* Priest(int x, int y, int player = 1)
    {
        CHomling* p = Make(kPriest, x, y, player);
        if (p)
            Script(*p).m_dResults.assign(64, WalkResult::kNoStep);
        return p;
    }
};

TEST_F(PriestTest, APriestInRangeCastsWithoutWalkingAndPaysForIt)
{
    CHomling* p = Priest(20, 20);
    ASSERT_TRUE(p);
    // The mana makes the difference to the refused cast further down, which sends the same event
    // without it.
    CMagic::IncreaseMana(1, 1000);
    const int mana = CMagic::GetCurrentManaAmount(1);
    // Event 3 carries the spell as its first value, here 0, and the target's position as its last.
    Send(*p, 3, 0, 0, 0, Y16X16::Pack(24, 22));
    EXPECT_EQ(p->m_iPosition, Y16X16::Pack(20, 20));
    // The spell is cleared once it is cast, so the priest does not cast it again when its work
    // ends.
    EXPECT_EQ(As<CPriestRole>(*p).m_iSelectedSpell, -1);
    EXPECT_EQ(p->Role()->m_uTaskKind, CEntityTask::WORK);
    EXPECT_LT(CMagic::GetCurrentManaAmount(1), mana);
}

TEST_F(PriestTest, ARefusedCastIsFreeAndSendsThePriestBackToWaiting)
{
    CHomling* p = Priest(20, 20);
    ASSERT_TRUE(p);
    const int mana = CMagic::GetCurrentManaAmount(1);
    Send(*p, 3, 0, 0, 0, Y16X16::Pack(24, 22));
    // Mana is taken for a cast that happens, not for the attempt.
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), mana);
    EXPECT_EQ(p->m_iJobListId, kPriest) << "its wait list";
}

TEST_F(PriestTest, TheMayasFourthSpellReachesAcrossTheMapOthersWalkFirst)
{
    CHomling* p = Priest(2, 2, 2);  // player 2 is Maya
    ASSERT_TRUE(p);
    EXPECT_EQ(g_pMagic->MagicGetSpellRange(2, 4), 2048);
    // TargetInRange goes by the selected spell and the destination, so setting the two fields is
    // enough. From (2, 2) to (60, 60) is about 82 elements, well within 2048 but too far for spell
    // 3.
    As<CPriestRole>(*p).m_iSelectedSpell = 4;
    As<CPriestRole>(*p).m_iDestination = Y16X16::Pack(60, 60);
    EXPECT_TRUE(As<CPriestRole>(*p).TargetInRange(p));
    As<CPriestRole>(*p).m_iSelectedSpell = 3;
    EXPECT_FALSE(As<CPriestRole>(*p).TargetInRange(p));
}

TEST_F(PriestTest, AMoveOrderDropsTheWaitingSpell)
{
    CHomling* p = Priest(20, 20);
    ASSERT_TRUE(p);
    Send(*p, 3, 2, 0, 0, Y16X16::Pack(60, 20));
    EXPECT_EQ(As<CPriestRole>(*p).m_iSelectedSpell, 2) << "out of range: walks";
    // The waiting spell and the move share m_iDestination. A spell left selected would take the
    // new walking goal for its target.
    Send(*p, EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, Y16X16::Pack(22, 22), 0);
    EXPECT_EQ(As<CPriestRole>(*p).m_iSelectedSpell, -1);
    EXPECT_EQ(p->m_iJobListId, CPriestRole::kWalkList);
    EXPECT_EQ(As<CPriestRole>(*p).m_iDestination, Y16X16::Pack(22, 22));
}

TEST_F(PriestTest, TheRecordRefusesOtherVersionsAndSpells)
{
    CHomling* p = Priest(20, 20);
    ASSERT_TRUE(p);
    As<CPriestRole>(*p).m_iSelectedSpell = 5;
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { p->Role()->Store(c); });
    {
        // The untouched record is loaded first, which shows that the refusals below come from the
        // changed byte alone.
        CJ6MemChunk c;
        c.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        std::unique_ptr<IHomlingRole> copy(CPersistence::NewAs<IHomlingRole>(c));
        EXPECT_EQ(static_cast<CPriestRole*>(copy.get())->m_iSelectedSpell, 5);
    }
    // Offset 51 is the low byte of the version word and 55 that of the selected spell right after
    // it; 9 is out of range for both.
    for (const size_t at : {size_t{51}, size_t{55}}) {
        std::vector<uint8_t> bad = bytes;
        bad[at] = 9;
        CJ6MemChunk c;
        c.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
        EXPECT_THROW(delete CPersistence::NewAs<IHomlingRole>(c), CJ6InvalidMapException) << at;
    }
}

// Thief.

class ThiefTest : public SpecialFightersTest {
protected:
    // Makes a thief whose walks report arrival without a step, so each run ends at once and the
    // thief takes and drops goods where it stands.
    CHomling* Thief(int x, int y)
    {
        CHomling* t = Make(kThief, x, y, 1);
        if (t)
            Script(*t).m_dResults.assign(64, WalkResult::kArrived | WalkResult::kNoStep);
        return t;
    }
    // A pile of a production building's kind (not loose) of player p's.
    static CPile* Bound(int x, int y, int good, int n)
    {
        CPile* p = CPileMgr::PileAt(g_cPileMgr.AddPile(x, y, good, n, 1));
        return p;
    }
};

TEST_F(ThiefTest, OnOwnLandOnlyLoosePilesOnEnemyLandAnyAndOnAnAllysNone)
{
    // Seen from player 1's thief, owner 1 is its own land, 2 an enemy's and 3 an ally's. The
    // ally's pile is loose, so it is the land and not the kind of pile that protects it.
    struct SCase {
        int owner;
        bool loose;
        bool steals;
    } const cases[] = {{1, true, true}, {1, false, false}, {2, false, true}, {2, true, true}, {3, true, false}};
    int n = 0;
    for (const SCase& c : cases) {
        // The cases lie ten elements apart, and those on enemy land 30 further down. The first is
        // at (6, 10), the third at (26, 40).
        const int x = 6 + 10 * (n % 5), y = 10 + 30 * (c.owner == 2);
        // Gives the owner the 11 by 11 square around the thief, so the pile two elements to the
        // east lies on that land too.
        for (int dy = -5; dy <= 5; ++dy)
            for (int dx = -5; dx <= 5; ++dx)
                Own(x + dx, y + dy, x + dx, y + dy, c.owner);
        Build();
        CPile* pile = c.loose ? Loose(x + 2, y, GOOD_BOARD, 3) : Bound(x + 2, y, GOOD_BOARD, 3);
        ASSERT_TRUE(pile);
        CHomling* t = Thief(x, y);
        ASSERT_TRUE(t);
        EXPECT_EQ(As<CThiefRole>(*t).CheckGoodInSurrounding(t), c.steals) << n;
        // A refused pile must leave no trace: the source stays 0, so a later run cannot go for it.
        EXPECT_EQ(As<CThiefRole>(*t).m_uSourcePile, c.steals ? pile->m_uId : 0) << n;
        ++n;
    }
}

TEST_F(ThiefTest, ASentThiefStealsOneGoodAndWithoutAPileWaits)
{
    CPile* pile = Bound(22, 50, GOOD_BOARD, 3);
    CHomling* t = Thief(20, 50);
    ASSERT_TRUE(pile && t);
    // Sent to where it already stands: the order starts a search for goods there, and the pile two
    // elements away is found.
    Send(*t, EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, Y16X16::Pack(20, 50), 0);
    EXPECT_EQ(t->m_iJobListId, CThiefRole::kGetGoodList);
    Run(*t, 20);
    EXPECT_EQ(As<CThiefRole>(*t).m_uCarriedGood, GOOD_BOARD);
    EXPECT_EQ(As<CThiefRole>(*t).m_uVariant, GOOD_BOARD);
    // One good per run: the pile goes from 3 to 2 and the thief holds the third.
    EXPECT_EQ(pile->Amount(), 2);
    // Sent again into enemy land with the good: dropped at once, a new run.
    Send(*t, EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, Y16X16::Pack(10, 60), 0);
    EXPECT_EQ(As<CThiefRole>(*t).m_uCarriedGood, 0);
    // The dropped good and the two still in the pile make three again, so nothing is lost when a
    // loaded thief is sent out anew.
    EXPECT_EQ(GoodsAround(t->X(), t->Y(), GOOD_BOARD), 1 + 2);
}

TEST_F(ThiefTest, WalkOnlyKeepsTheGoodAndPatrolsAreRefused)
{
    CHomling* t = Thief(20, 50);
    ASSERT_TRUE(t);
    As<CThiefRole>(*t).m_uCarriedGood = GOOD_STONE;
    // The 4 asks for walking only. The same order with 0 would make the thief drop its good and
    // start a new run.
    Send(*t, EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 4, Y16X16::Pack(10, 60), 0);
    EXPECT_EQ(t->m_iJobListId, CThiefRole::kGoFullList);
    EXPECT_EQ(As<CThiefRole>(*t).m_uCarriedGood, GOOD_STONE);
    // The 1 asks for a patrol, which a thief does not do: the order changes nothing and the walk
    // under way goes on.
    Send(*t, EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 1, Y16X16::Pack(10, 10), 0);
    EXPECT_EQ(t->m_iJobListId, CThiefRole::kGoFullList) << "ignored";
}

TEST_F(ThiefTest, TheRecordRefusesAGoodOutsideTheGoods)
{
    CHomling* t = Thief(20, 50);
    ASSERT_TRUE(t);
    As<CThiefRole>(*t).m_uCarriedGood = GOOD_STONE;
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { t->Role()->Store(c); });
    std::vector<uint8_t> bad = bytes;
    // Offset 55 holds the carried good, right after the version word. GOOD_TYPE_COUNT is one past
    // the last good and so the smallest value to refuse.
    bad[55] = GOOD_TYPE_COUNT;
    CJ6MemChunk c;
    c.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
    EXPECT_THROW(delete CPersistence::NewAs<IHomlingRole>(c), CJ6InvalidMapException);
}

} // namespace
