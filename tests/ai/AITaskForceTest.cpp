// Task forces: making them by type, members, commands and goals, the
// registry's round robin, groups, the class walk and the records.
#include <string>
#include <vector>

#include "AITaskForceTestSupport.h"
#include "Utils/ByteOrder.h"
#include "ai/AITaskForceClassWalk.h"
#include "ai/AITaskForceGroup.h"
#include "ai/AITaskForceSquad.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "support/SavedBytes.h"

namespace {

// Counts its runs.
class CCountingTaskForce final : public CAITaskForce {
public:
    // Constructing one is enough to link it into the registry, so tests just create and delete
    // these. The log is borrowed and may be null; the tag tells the instances apart.
    explicit CCountingTaskForce(int player = 2, std::vector<int>* log = nullptr, int tag = 0)
        : CAITaskForce(player, AI_TASK_FORCE_CLASS_SQUAD, AI_TASK_FORCE_TYPE_SQUAD_E, 0), m_pLog(log), m_iTag(tag)
    {
    }
    void Execute() override
    {
        ++m_iRuns;
        if (m_pLog)
            m_pLog->push_back(m_iTag);
    }
    int m_iRuns = 0;
    std::vector<int>* m_pLog;
    int m_iTag;
};

// Has the form SetTaskForceKind expects. The type goes into the tag, so a test can see which type
// the registry asked for.
CAITaskForce* MakePriests(int player, int type)
{
    return new CCountingTaskForce(player, nullptr, type);
}

class AITaskForceTest : public AITaskForceWorldTest {
protected:
    void SetUp() override
    {
        AITaskForceWorldTest::SetUp();
        Build(Plain(64));
        // The registry's own rules, without the kinds the assembly installs.
        for (int c = AI_TASK_FORCE_CLASS_PRIESTS; c < AI_TASK_FORCE_CLASS_COUNT; ++c)
            CAITaskForces::SetTaskForceKind(c, nullptr);
    }
    void TearDown() override
    {
        // Installed kinds are static and would otherwise reach into the next test.
        for (int c = AI_TASK_FORCE_CLASS_PRIESTS; c < AI_TASK_FORCE_CLASS_COUNT; ++c)
            CAITaskForces::SetTaskForceKind(c, nullptr);
        AITaskForceWorldTest::TearDown();
    }
    static std::vector<int> Members(const CAITaskForce& tf)
    {
        std::vector<int> ids;
        for (const CAIEntityInfo* i = tf.m_pFirstMember; i; i = i->m_pNext)
            ids.push_back(i->m_uEntity);
        return ids;
    }
    // Starts at the tail and inserts at the front, so the result reads forwards. If it equals
    // Members, the links agree in both directions.
    static std::vector<int> MembersBackwards(const CAITaskForce& tf)
    {
        std::vector<int> ids;
        for (const CAIEntityInfo* i = tf.m_pLastMember; i; i = i->m_pPrevious)
            ids.insert(ids.begin(), i->m_uEntity);
        return ids;
    }
    static std::vector<uint8_t> Saved(IJ6ChunkObject& o)
    {
        return SavedBytes([&](IJ6Chunk& c) { o.Save(c); });
    }
    // The offset is in bytes, so the third word is at 8.
    static uint32_t Word(const std::vector<uint8_t>& b, size_t at) { return ByteOrder::GetLE32(b.data() + at); }
    // For sound records only: it also demands that the load used up every byte. Damaged ones are
    // loaded directly by their tests.
    static void LoadFrom(IJ6ChunkObject& o, const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk chunk;
        chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        o.Load(chunk);
        EXPECT_EQ(chunk.BytesLeft(), 0u);
    }
};

TEST_F(AITaskForceTest, TypesMakeTheirClassesKinds)
{
    // Type 1 makes a reservoir and 2 to 7 make squads. Types 8 to 12 need an installed kind, which
    // SetUp has removed, and players outside 1 to 8 get nothing.
    const struct {
        int player;
        int type;
        bool made;
        int taskForceClass;
    } cases[] = {
        {2, 0, false, 0}, {2, 1, true, 1}, {2, 2, true, 2},  {2, 5, true, 2},   {2, 7, true, 2},
        {2, 8, false, 0}, {2, 9, false, 0}, {2, 12, false, 0}, {2, 13, false, 0}, {2, -1, false, 0},
        {0, 1, false, 0}, {9, 5, false, 0}, {8, 6, true, 2},  {1, 1, true, 1},
    };
    for (const auto& c : cases) {
        CAITaskForce* tf = CAITaskForces::CreateTaskForce(c.player, c.type);
        EXPECT_EQ(tf != nullptr, c.made) << c.player << " " << c.type;
        if (!tf)
            continue;
        EXPECT_EQ(tf->m_iClass, c.taskForceClass);
        EXPECT_EQ(tf->m_iType, c.type);
        EXPECT_EQ(tf->Player(), c.player);
        EXPECT_EQ((tf->m_uFlags & CAITaskForce::FLAG_RESERVOIR) != 0, c.type == 1);
        // The caller owns what it made. Releasing also unlinks it, hence the total of 0 after the
        // loop.
        tf->Release();
    }
    EXPECT_EQ(CAITaskForces::TotalNumberOfTaskForces(), 0);

    // A class above the squads comes from its installed kind.
    EXPECT_EQ(CAITaskForces::SetTaskForceKind(AI_TASK_FORCE_CLASS_PRIESTS, MakePriests), nullptr);
    CAITaskForce* priests = CAITaskForces::CreateTaskForce(2, AI_TASK_FORCE_TYPE_PRIESTS);
    ASSERT_NE(priests, nullptr);
    EXPECT_EQ(static_cast<CCountingTaskForce*>(priests)->m_iTag, AI_TASK_FORCE_TYPE_PRIESTS);
    priests->Release();
    // Squads are built in: the call is ignored and no kind is kept for class 2.
    EXPECT_EQ(CAITaskForces::SetTaskForceKind(2, MakePriests), nullptr);
    EXPECT_EQ(CAITaskForces::TaskForceKind(2), nullptr);

    CAITaskForces::Done();
    EXPECT_EQ(CAITaskForces::CreateTaskForce(2, 1), nullptr);
    // The registry has to be running again for TearDown.
    CAITaskForces::Init();
}

TEST_F(AITaskForceTest, ShortNamesAndClassesOfTheTypes)
{
    const char* names[] = {"-   ", "R   ", "S-R", "S-MH", "S-SM", "S-D ", "S-A ",
                           "S-E ", "P   ", "WM  ", "WS  ", "D-DG", "D-S "};
    // Types 2 to 7 share the squad class; from 8 on each type has its own class, the type less 5.
    const int classes[] = {0, 1, 2, 2, 2, 2, 2, 2, 3, 4, 5, 6, 7};
    for (int t = 0; t < AI_TASK_FORCE_TYPE_COUNT; ++t) {
        EXPECT_STREQ(s_pTaskForceTypeShortNames[t], names[t]);
        EXPECT_EQ(AITaskForceClassOfType(t), classes[t]);
    }
}

TEST_F(AITaskForceTest, AddingAndRemovingMembers)
{
    CAITaskForceSquad squad(kPlayer, AI_TASK_FORCE_TYPE_SQUAD_DEFENCE);
    CAITestUnit* a = Unit(10, 10);
    CAITestUnit* b = Unit(11, 10);
    CAITestUnit* c = Unit(12, 10);
    // The answer 3 means that the member was put in or moved; 1, further down, means that it was a
    // member and stayed where it was.
    EXPECT_EQ(squad.AddEntity(a->m_uId, AI_TASK_FORCE_ADD_END), 3);
    EXPECT_EQ(squad.AddEntity(b->m_uId, AI_TASK_FORCE_ADD_END), 3);
    EXPECT_EQ(squad.AddEntity(c->m_uId, AI_TASK_FORCE_ADD_FRONT), 3);
    EXPECT_EQ(Members(squad), (std::vector<int>{c->m_uId, a->m_uId, b->m_uId}));
    EXPECT_EQ(MembersBackwards(squad), Members(squad));
    EXPECT_EQ(squad.m_iMemberCount, 3);

    // A command clears the members-changed bits.
    squad.SetCommand(0, 0, 0);
    // These two bits are the members-changed marks. AddEntity sets them together.
    ASSERT_EQ(squad.m_uFlags & 0x0C000000u, 0u);
    // A mark on the record: joining resets the tick, so the 77 shows whether a move counts as
    // joining again.
    b->GetAIEntityInfoPtr()->m_uTick = 77;
    // Each case starts from the order the one before it left. Place 1 is the front, 2 and 0 are
    // the end, and a member given another number such as 7 stays put.
    const struct {
        int id;
        int position;
        int result;
        std::vector<int> order;
        bool bitsSet;
    } cases[] = {
        {b->m_uId, 2, 1, {c->m_uId, a->m_uId, b->m_uId}, false},   // already last
        {c->m_uId, 1, 1, {c->m_uId, a->m_uId, b->m_uId}, false},   // already first
        {a->m_uId, 7, 1, {c->m_uId, a->m_uId, b->m_uId}, false},   // any other place
        {b->m_uId, 1, 3, {b->m_uId, c->m_uId, a->m_uId}, true},    // moves to the front
        {a->m_uId, 0, 1, {b->m_uId, c->m_uId, a->m_uId}, false},   // 0 means the end
        {b->m_uId, 2, 3, {c->m_uId, a->m_uId, b->m_uId}, true},    // moves to the end
    };
    for (const auto& k : cases) {
        // Clears the marks, so that those seen below come from this one AddEntity.
        squad.SetCommand(0, 0, 0);
        EXPECT_EQ(squad.AddEntity(k.id, k.position), k.result) << k.id << " at " << k.position;
        EXPECT_EQ(Members(squad), k.order);
        EXPECT_EQ(MembersBackwards(squad), k.order);
        EXPECT_EQ((squad.m_uFlags & 0x0C000000u) == 0x0C000000u, k.bitsSet);
        EXPECT_EQ(squad.m_iMemberCount, 3);
    }
    EXPECT_EQ(b->GetAIEntityInfoPtr()->m_uTick, 0u);   // joined again
    EXPECT_EQ(squad.NumberOfEntities(2), 3);

    // The cast picks the overload that takes a record; a bare null would not say which one is
    // meant.
    EXPECT_EQ(squad.AddEntity(static_cast<CAIEntityInfo*>(nullptr), 2), 0);
    EXPECT_EQ(squad.RemoveEntity(static_cast<CAIEntityInfo*>(nullptr)), 0);
    CAITestUnit* stranger = Unit(20, 20);
    EXPECT_EQ(squad.RemoveEntity(stranger->m_uId), 2);   // no record
    // A record that belongs to no task force: removing it answers 2, just as for a unit without a
    // record. A real removal answers 4.
    CAIEntityInfo own(stranger->m_uId);
    EXPECT_EQ(squad.RemoveEntity(&own), 2);              // not a member
    EXPECT_EQ(squad.RemoveEntity(a->m_uId), 4);
    EXPECT_EQ(Members(squad), (std::vector<int>{c->m_uId, b->m_uId}));
    // The back link has to go with the membership, or the unit would still name a squad that no
    // longer lists it.
    EXPECT_EQ(a->GetAIEntityInfoPtr()->m_pTaskForce, nullptr);
    EXPECT_EQ(squad.NumberOfEntities(2), 2);

    // Another task force takes a member away.
    CAITaskForceReservoir reservoir(kPlayer);
    // An entity is in one task force at a time, so joining the reservoir takes it out of the
    // squad's list and out of its type count, which falls from 2 to 1.
    EXPECT_EQ(reservoir.AddEntity(c->m_uId, 2), 3);
    EXPECT_EQ(Members(squad), (std::vector<int>{b->m_uId}));
    EXPECT_EQ(squad.NumberOfEntities(2), 1);
    EXPECT_EQ(CAITaskForce::Of(c->GetAIEntityInfoPtr()), &reservoir);

    squad.RemoveAllEntities();
    EXPECT_TRUE(Members(squad).empty());
    EXPECT_EQ(squad.m_pLastMember, nullptr);
    EXPECT_EQ(squad.NumberOfEntities(2), 0);
    EXPECT_EQ(b->GetAIEntityInfoPtr()->m_pTaskForce, nullptr);
}

TEST_F(AITaskForceTest, AKilledMemberLeavesAtOnce)
{
    CAITaskForce* squad = CAITaskForces::CreateTaskForce(kPlayer, AI_TASK_FORCE_TYPE_SQUAD_ATTACK);
    std::vector<CAITestUnit*> units = {Unit(10, 10, 2), Unit(11, 10, 3), Unit(12, 10, 3)};
    for (CAITestUnit* u : units)
        squad->AddEntity(u->m_uId, 2);
    // Taken before the kill, so nothing has to be asked of the dead unit.
    const int killed = units[1]->m_uId;
    m_pMgr->Kill(killed, 1);
    // Before any agent or task force runs again.
    EXPECT_EQ(squad->m_iMemberCount, 2);
    EXPECT_EQ(Members(*squad), (std::vector<int>{units[0]->m_uId, units[2]->m_uId}));
    EXPECT_EQ(MembersBackwards(*squad), Members(*squad));
    // The count by type follows at once, from 2 bowmen to 1, without waiting for an Execute.
    EXPECT_EQ(squad->NumberOfEntities(3), 1);
    EXPECT_EQ(squad->NumberOfEntities(2), 1);
    // A destroyed one leaves the same way.
    m_pMgr->Destroy(units[2]->m_uId);
    EXPECT_EQ(Members(*squad), (std::vector<int>{units[0]->m_uId}));
    EXPECT_EQ(squad->NumberOfEntities(3), 0);
    // The registry takes an entity out of whatever holds it.
    CAITaskForces::RemoveEntityFromTaskForce(units[0]->m_uId);
    EXPECT_TRUE(squad->IsEmpty());
    // Entity 0 and an entity that is in no task force are both accepted and change nothing.
    CAITaskForces::RemoveEntityFromTaskForce(0);
    CAITaskForces::RemoveEntityFromTaskForce(units[0]->m_uId);
    squad->Release();
}

TEST_F(AITaskForceTest, SquadCountsOnlyItsFighterTypes)
{
    CAITaskForceSquad squad(kPlayer, AI_TASK_FORCE_TYPE_SQUAD_DEFENCE);
    for (int wt : {3, 3, 4, 5, 7})
        squad.AddEntity(Unit(10 + wt, 10, wt)->m_uId, 2);
    // Types 2 to 5 have counters, all others answer -1. The fighter of type 7 is still a member,
    // which is why the total is 5 while the counters add up to 4.
    const int expected[] = {-1, -1, 0, 2, 1, 1, -1, -1, -1};
    for (int wt = 0; wt < 9; ++wt)
        EXPECT_EQ(squad.NumberOfEntities(wt), expected[wt]) << wt;
    EXPECT_EQ(squad.m_iMemberCount, 5);
    CAITaskForceReservoir reservoir(kPlayer);
    // A reservoir keeps no counters by type, so even type 3 answers -1.
    EXPECT_EQ(reservoir.NumberOfEntities(3), -1);
}

TEST_F(AITaskForceTest, RoundRobinVisitsAnEighthAndTheRemainder)
{
    std::vector<CCountingTaskForce*> forces;
    for (int i = 0; i < 10; ++i)
        forces.push_back(new CCountingTaskForce(kPlayer));
    std::vector<int> perCall;
    for (int call = 0; call < 8; ++call) {
        int before = 0;
        for (auto* f : forces)
            before += f->m_iRuns;
        CAITaskForces::Execute();
        int after = 0;
        for (auto* f : forces)
            after += f->m_iRuns;
        perCall.push_back(after - before);
    }
    // Each call adds the ten to the remainder and makes one visit for every 8: 10 leaves 2, 12
    // leaves 4, 14 leaves 6, and 16 gives two visits and leaves 0. Then it starts over.
    EXPECT_EQ(perCall, (std::vector<int>{1, 1, 1, 2, 1, 1, 1, 2}));
    // Ten visits went round once: each of the ten ran once.
    for (auto* f : forces)
        EXPECT_EQ(f->m_iRuns, 1);
    for (auto* f : forces)
        delete f;
}

TEST_F(AITaskForceTest, VisitsFollowTheListFromTheNewestAndTheDelaySkipsVisits)
{
    std::vector<int> log;
    std::vector<CCountingTaskForce*> forces;
    for (int i = 0; i < 8; ++i)
        forces.push_back(new CCountingTaskForce(kPlayer, &log, i));
    // 40 skips four visits and runs at the fifth; 9 skips one.
    forces[7]->m_uDelay = 40;
    // A visit takes 8 off a delay above 8 and otherwise runs: 9 becomes 1 and runs at the next
    // visit, while 8 runs at once.
    forces[6]->m_uDelay = 9;
    forces[5]->m_uDelay = 8;
    // Eight task forces make exactly one visit a call, so 40 calls visit each of them five times.
    for (int call = 0; call < 40; ++call)
        CAITaskForces::Execute();
    // One visit per call from the first one made (the cursor went to it when
    // the list was empty), then from the newest on, round and round.
    std::vector<int> firstRound(log.begin(), log.begin() + 6);
    // The round has eight visits but six runs, as 7 and 6 are visited after 0 and only have their
    // delay lowered.
    EXPECT_EQ(firstRound, (std::vector<int>{0, 5, 4, 3, 2, 1}));
    EXPECT_EQ(forces[7]->m_iRuns, 1);   // visits 5 (ran with delay 8 left)
    EXPECT_EQ(forces[6]->m_iRuns, 4);
    EXPECT_EQ(forces[5]->m_iRuns, 5);
    EXPECT_EQ(forces[0]->m_iRuns, 5);
    EXPECT_EQ(forces[7]->m_uDelay, 0);
    for (auto* f : forces)
        delete f;
}

TEST_F(AITaskForceTest, DeletingTheCursorsTaskForceLeavesItOnTheSuccessor)
{
    std::vector<CCountingTaskForce*> forces;
    for (int i = 0; i < 3; ++i)
        forces.push_back(new CCountingTaskForce(kPlayer));
    // List: 2, 1, 0; the cursor is on the first one made.
    EXPECT_EQ(CAITaskForces::Cursor(), forces[0]);
    EXPECT_EQ(CAITaskForces::FirstTaskForce(), forces[2]);
    // Seven calls add up to 21, which is two visits and a remainder of 5. They go to 0 and, round
    // the end of the list, to 2, so the cursor rests on 1.
    for (int i = 0; i < 7; ++i)
        CAITaskForces::Execute();   // 3 per 8 calls: the seventh visits 2
    EXPECT_EQ(CAITaskForces::Cursor(), forces[1]);
    // The destructor has to move the cursor on, or the next Execute would start from freed memory.
    delete forces[1];
    EXPECT_EQ(CAITaskForces::Cursor(), forces[0]);
    delete forces[0];   // the last one: the cursor goes to the first
    EXPECT_EQ(CAITaskForces::Cursor(), forces[2]);
    EXPECT_EQ(CAITaskForces::TotalNumberOfTaskForces(), 1);
    delete forces[2];
    EXPECT_EQ(CAITaskForces::Cursor(), nullptr);
    EXPECT_EQ(CAITaskForces::FirstTaskForce(), nullptr);
    EXPECT_EQ(CAITaskForces::TotalNumberOfTaskForces(), 0);
    // An empty registry can still be run.
    CAITaskForces::Execute();
}

// A load rebuilds the task forces in its holders' order; the chunk carries
// the registry's order, remainder and cursor by the records' places.
TEST_F(AITaskForceTest, TheRegistrysOrderAndRoundRobinTravelByTheRecordsPlaces)
{
    std::vector<CCountingTaskForce*> forces;
    for (int i = 0; i < 5; ++i)
        forces.push_back(new CCountingTaskForce(kPlayer, nullptr, i));
    // Three calls add up to 15: one visit and 7 left over. The visit was to the last in the list,
    // so the cursor went round to the newest.
    for (int i = 0; i < 3; ++i)
        CAITaskForces::Execute();   // remainder 7, cursor moved on
    const auto order = [] {
        std::vector<int> ids;
        for (CAITaskForce* tf = CAITaskForces::FirstTaskForce(); tf; tf = tf->m_pNext)
            ids.push_back(static_cast<CCountingTaskForce*>(tf)->m_iTag);
        return ids;
    };
    EXPECT_EQ(order(), (std::vector<int>{4, 3, 2, 1, 0}));
    // Kept as a tag, because the objects themselves are deleted before the load.
    const int cursor = static_cast<CCountingTaskForce*>(CAITaskForces::Cursor())->m_iTag;
    // Saved by their holder first to last: places 1 to 5 for ids 0 to 4.
    CAITaskForces::BeginChunk();
    std::vector<std::vector<uint8_t>> records;
    // Each Save takes the next place. BeginChunk must therefore come before the first record and
    // SaveOrder after the last, as the order refers to these places.
    for (auto* f : forces)
        records.push_back(SavedBytes([&](IJ6Chunk& c) { f->Save(c); }));
    const std::vector<uint8_t> saved = SavedBytes([](IJ6Chunk& c) { CAITaskForces::SaveOrder(c); });
    // Eight words: the count, the remainder, the cursor's place and the five places in list order.
    ASSERT_EQ(saved.size(), 4u * 8);
    EXPECT_EQ(ByteOrder::GetLE32(saved.data() + 4), 7u);
    // Places count from 1 and tags from 0.
    EXPECT_EQ(ByteOrder::GetLE32(saved.data() + 8), static_cast<uint32_t>(cursor + 1));
    for (auto* f : forces)
        delete f;

    // The load makes them in another order and loads them in record order.
    const auto loadOrder = [](const std::vector<uint8_t>& b) {
        CJ6MemChunk in;
        in.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
        CAITaskForces::LoadOrder(in);
    };
    // Starts the places again at 1, so that a loaded record gets the place it was saved with.
    CAITaskForces::BeginChunk();
    std::vector<CCountingTaskForce*> back(5);
    // Made from the last to the first, so the list comes out as the reverse of the saved one and
    // LoadOrder has real work to do.
    for (int i = 4; i >= 0; --i)
        back[static_cast<size_t>(i)] = new CCountingTaskForce(kPlayer, nullptr, i);
    for (int i = 0; i < 5; ++i) {
        CJ6MemChunk in;
        in.InitLoadData(records[static_cast<size_t>(i)].data(), static_cast<unsigned int>(records[static_cast<size_t>(i)].size()));
        back[static_cast<size_t>(i)]->Load(in);
    }
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3, 4}));
    // Damage first: the count, the remainder, the cursor, a place twice.
    for (const auto& [at, value] : std::vector<std::pair<size_t, uint32_t>>{{0, 4}, {4, 8}, {8, 6}, {12, ByteOrder::GetLE32(saved.data() + 16)}}) {
        std::vector<uint8_t> bad = saved;
        ByteOrder::PutLE32(bad.data() + at, value);
        EXPECT_THROW(loadOrder(bad), CJ6InvalidMapException) << at;
    }
    loadOrder(saved);
    // The same registry went through the four refused loads before this good one.
    EXPECT_EQ(order(), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(static_cast<CCountingTaskForce*>(CAITaskForces::Cursor())->m_iTag, cursor);
    EXPECT_EQ(CAITaskForces::FirstTaskForce()->m_pPrevious, nullptr);
    EXPECT_EQ(CAITaskForces::TotalNumberOfTaskForces(), 5);
    // The next run visits as the unbroken registry would: one more (7 + 5).
    CAITaskForces::Execute();
    int runs = 0;
    for (auto* f : back)
        runs += f->m_iRuns;
    EXPECT_EQ(runs, 1);
    for (auto* f : back)
        delete f;
}

TEST_F(AITaskForceTest, InitAndDoneDeleteWhatIsStillLinked)
{
    CAITaskForce* a = CAITaskForces::CreateTaskForce(kPlayer, 1);
    // This one has a member, so deleting it must also let go of the unit.
    CAITaskForces::CreateTaskForce(kPlayer, 5)->AddEntity(Unit(5, 5)->m_uId, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CAITaskForces::TotalNumberOfTaskForces(), 2);
    // Deletes both; the pointers taken above are dead from here on.
    CAITaskForces::Init();
    EXPECT_EQ(CAITaskForces::TotalNumberOfTaskForces(), 0);
    EXPECT_EQ(CAITaskForces::FirstTaskForce(), nullptr);
    CAITaskForces::CreateTaskForce(kPlayer, 1);
    CAITaskForces::Done();
    EXPECT_FALSE(CAITaskForces::IsInitialized());
    EXPECT_EQ(CAITaskForces::TotalNumberOfTaskForces(), 0);
    CAITaskForces::Init();
}

TEST_F(AITaskForceTest, CommandsKeepAndLoseTheirFlagBits)
{
    CAITaskForceSquad squad(kPlayer, 5);
    // The command goes in from bit 4 up, so 3 becomes 0x30, and the lowest digit stays. Bits 4 to
    // 15 and the two members-changed marks are cleared first; the others stay, and the given flags
    // are added, as 0x20000 in the last case.
    const struct {
        uint32_t before;
        int command;
        int flags;
        uint32_t after;
    } cases[] = {
        {0x00000002u, 3, 0, 0x00000032u},
        {0xFFFFFFF2u, 0, 0, 0xF3FF0002u},
        {0x0C013002u, 6, 0, 0x00010062u},
        {0x80000002u, 4, 0x20000, 0x80020042u},
    };
    for (const auto& c : cases) {
        squad.m_uFlags = c.before;
        // Set so that the reset shows: a new goal has no entity behind it until MarkGoalAsEntity
        // is called.
        squad.m_iGoalUniqueId = 5;
        IAIEnvironment::m_uTickCounter = 1234;
        squad.SetCommand(c.command, 4711, c.flags);
        EXPECT_EQ(squad.m_uFlags, c.after) << std::hex << c.before;
        EXPECT_EQ(squad.Command(), c.command);
        EXPECT_EQ(squad.m_iGoal, 4711);
        EXPECT_EQ(squad.m_iGoalUniqueId, 0);
        EXPECT_EQ(squad.m_uCommandTick, 1234u);
    }
}

TEST_F(AITaskForceTest, GoalsAndTypeChanges)
{
    CAITaskForceGroup group(kPlayer);
    CAITaskForce* squad = group.CreateTaskForce(AI_TASK_FORCE_TYPE_SQUAD_DEFENCE);
    ASSERT_NE(squad, nullptr);
    CAITestUnit* target = Unit(30, 30, 2, 1);
    squad->SetCommand(4, target->m_uId, 0);
    // 1 asks for a valid entity and 2 for a valid position. A goal number alone is neither until
    // it is marked.
    EXPECT_EQ(squad->IsGoalValid(1), 0);
    squad->MarkGoalAsEntity();
    // The unique id is kept beside the goal's id, and SetCommand sets it back to 0, so marking has
    // to follow the command.
    EXPECT_EQ(static_cast<uint32_t>(squad->m_iGoalUniqueId), target->m_uUniqueId);
    EXPECT_EQ(squad->IsGoalValid(1), 1);
    EXPECT_EQ(squad->IsGoalValid(2), 0);
    EXPECT_EQ(squad->IsGoalValid(3), 0);
    m_pMgr->Kill(target->m_uId, 0);
    // Nobody told the squad: validity is worked out from the unit each time it is asked.
    EXPECT_EQ(squad->IsGoalValid(1), 0);
    squad->MarkGoalAsPosition();
    // The same goal number now counts as a position, which needs no living unit.
    EXPECT_EQ(squad->IsGoalValid(2), 1);

    int x = 0, y = 0;
    // An empty squad answers 0 and still writes both coordinates, as -1.
    EXPECT_EQ(squad->GetPositionOfFirstEntity(x, y), 0);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    squad->AddEntity(Unit(7, 9)->m_uId, 2);
    EXPECT_EQ(squad->GetPositionOfFirstEntity(x, y), 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);

    // Both types belong to the squad class, so it stays in its list and only the counts by type
    // move.
    squad->ChangeType(4);
    EXPECT_EQ(squad->m_iType, 4);
    EXPECT_EQ(group.NumberOfTaskForcesOfType(4), 1);
    EXPECT_EQ(group.NumberOfTaskForcesOfType(5), 0);
    // A type of another class, type 0 and a type past the last are ignored, so the 4 stays.
    squad->ChangeType(8);
    squad->ChangeType(0);
    squad->ChangeType(13);
    EXPECT_EQ(squad->m_iType, 4);
    EXPECT_EQ(group.NumberOfTaskForcesOfClass(2), 1);
}

TEST_F(AITaskForceTest, PartnersEndTheirOldPartnerships)
{
    CAITaskForceSquad a(kPlayer, 5), b(kPlayer, 5), c(kPlayer, 6);
    a.SetAssociatedTaskForce(&b);
    EXPECT_EQ(a.m_pPartner, &b);
    EXPECT_EQ(b.m_pPartner, &a);
    // Taking over a must free b first, or b would go on pointing at a partner that no longer
    // points back.
    c.SetAssociatedTaskForce(&a);
    EXPECT_EQ(b.m_pPartner, nullptr);
    EXPECT_EQ(a.m_pPartner, &c);
    EXPECT_EQ(c.m_pPartner, &a);
    {
        CAITaskForceSquad d(kPlayer, 5);
        // Now c changes partners, which frees a.
        d.SetAssociatedTaskForce(&c);
        EXPECT_EQ(a.m_pPartner, nullptr);
    }
    EXPECT_EQ(c.m_pPartner, nullptr);   // the deleted one ended it
    c.SetAssociatedTaskForce(&b);
    c.ClearAssociatedTaskForce();
    EXPECT_EQ(b.m_pPartner, nullptr);
    EXPECT_EQ(c.m_pPartner, nullptr);
}

TEST_F(AITaskForceTest, GroupsListEachClassNewestFirstAndDeleteTheirTaskForces)
{
    {
        // The inner block ends the group's life before the registry is counted, so the 0 at the
        // end shows that the group deleted what it still held.
        CAITaskForceGroup group(kPlayer);
        CAITaskForce* r = group.CreateTaskForce(1);
        CAITaskForce* s1 = group.CreateTaskForce(5);
        CAITaskForce* s2 = group.CreateTaskForce(6);
        // Nothing is made for these two types and nothing is linked, so the count stays at 3.
        EXPECT_EQ(group.CreateTaskForce(0), nullptr);
        EXPECT_EQ(group.CreateTaskForce(8), nullptr);
        EXPECT_EQ(group.NumberOfTaskForces(), 3);
        EXPECT_EQ(group.FirstTaskForce(1), r);
        // Each class has a list of its own, so the reservoir does not show up here.
        EXPECT_EQ(group.FirstTaskForce(2), s2);
        EXPECT_EQ(s2->m_pNextInGroup, s1);
        EXPECT_EQ(r->m_pGroup, &group);

        // The class walk hands out only task forces with members.
        s2->AddEntity(Unit(3, 3)->m_uId, 2);
        CAITaskForce* s3 = group.CreateTaskForce(3);
        s3->AddEntity(Unit(4, 3)->m_uId, 2);
        std::vector<CAITaskForce*> walked;
        // Built once s3 exists, as the newest squad comes first. s1 has no members and is passed
        // over.
        CAITaskForceClassWalk walk(group, AI_TASK_FORCE_CLASS_SQUAD);
        while (walk.NextTaskForce())
            walked.push_back(walk.Current());
        EXPECT_EQ(walked, (std::vector<CAITaskForce*>{s3, s2}));
        EXPECT_EQ(walk.Current(), nullptr);
        // A finished walk stays finished when it is asked again.
        EXPECT_EQ(walk.NextTaskForce(), 0);

        // Releasing takes it out of the group's list as well as the registry, which leaves r, s2
        // and s3.
        s1->Release();
        EXPECT_EQ(group.NumberOfTaskForces(), 3);
        EXPECT_EQ(group.NumberOfTaskForcesOfType(5), 0);
        EXPECT_EQ(s2->m_pNextInGroup, nullptr);
        EXPECT_EQ(CAITaskForces::TotalNumberOfTaskForces(), 3);
    }
    EXPECT_EQ(CAITaskForces::TotalNumberOfTaskForces(), 0);
}

TEST_F(AITaskForceTest, TaskForceRecordRoundTripsAndDropsDeadMembers)
{
    CAITaskForceSquad squad(kPlayer, 5);
    std::vector<CAITestUnit*> units = {Unit(10, 10, 2), Unit(11, 10, 3), Unit(12, 10, 5)};
    for (CAITestUnit* u : units)
        squad.AddEntity(u->m_uId, 2);
    squad.m_uDelay = 20;
    squad.m_uState = 4;
    squad.m_uNextState = 6;
    squad.m_uStatus = 5;
    squad.m_iGoal = 77;
    squad.m_iGoalUniqueId = 99;
    squad.m_uCommandTick = 10;
    squad.m_uStatusTick = 11;
    squad.m_uUserTick = 12;
    squad.m_iDestination = Y16X16::Pack(40, 41);
    squad.m_iWaypoints[0] = Y16X16::Pack(20, 21);
    squad.m_iWaypoints[1] = Y16X16::Pack(30, 31);
    // Clears the members-changed marks that the three joins set, which the comparison of flags
    // below relies on. It also resets the goal's unique id, so the 99 is written once more after
    // it.
    squad.SetCommand(4, 77, 0);
    squad.m_iGoalUniqueId = 99;
    const std::vector<uint8_t> bytes = Saved(squad);
    EXPECT_EQ(Word(bytes, 0), 0xA59E0200u);
    EXPECT_EQ(Word(bytes, 8), 0xA59E0100u);

    CAITaskForceSquad back(kPlayer, 5);
    LoadFrom(back, bytes);
    EXPECT_EQ(Members(back), (std::vector<int>{units[0]->m_uId, units[1]->m_uId, units[2]->m_uId}));
    EXPECT_TRUE(squad.IsEmpty());   // the members moved over
    EXPECT_EQ(back.NumberOfEntities(3), 1);
    EXPECT_EQ(back.m_uState, 4);
    EXPECT_EQ(back.m_iWaypoints[1], Y16X16::Pack(30, 31));
    // A waypoint that was never set is stored and loaded as -1.
    EXPECT_EQ(back.m_iWaypoints[2], -1);
    // Adding the members back does not mark them changed: the loaded game
    // must take the same attack and escort steps as the unbroken one.
    ASSERT_EQ(squad.m_uFlags & 0x0C000000u, 0u);
    EXPECT_EQ(back.m_uFlags, squad.m_uFlags);
    // Saving the loaded squad again covers the fields not compared one by one.
    EXPECT_EQ(Saved(back), bytes);
    // Marks that were stored come back.
    back.m_uFlags |= 0x04000000u;
    // The stored marks are put back after the members have joined, so just the one that was saved
    // is set, not both.
    CAITaskForceSquad marked(kPlayer, 5);
    LoadFrom(marked, Saved(back));
    EXPECT_EQ(marked.m_uFlags, squad.m_uFlags | 0x04000000u);

    // A member that died is left out.
    m_pMgr->Kill(units[1]->m_uId, 0);
    CAITaskForceSquad third(kPlayer, 5);
    // The same bytes still name the dead unit. It is skipped without a throw, and the other two
    // keep their order.
    LoadFrom(third, bytes);
    EXPECT_EQ(Members(third), (std::vector<int>{units[0]->m_uId, units[2]->m_uId}));
}

TEST_F(AITaskForceTest, DamagedTaskForceRecordsAreRefused)
{
    CAITaskForceSquad squad(kPlayer, 5);
    squad.AddEntity(Unit(10, 10)->m_uId, 2);
    const std::vector<uint8_t> bytes = Saved(squad);
    // Word offsets: 0 signature, 1 version, 2 record, 3 its version, 4
    // fields signature, 9 flags, 15 members signature, 16 count, 17 id, 18
    // its end, 19 walking fields, 21 byte count, 25 end.
    const struct {
        // The second entry for word 17 is the first value that no longer fits 16 bits. The bad
        // count of 1000 promises far more members than the record holds.
        size_t word;
        uint32_t value;
    } cases[] = {{0, 1}, {1, 2}, {2, 0xA59E0101u}, {3, 0}, {9, 0x3u}, {15, 0}, {16, 1000}, {17, 0}, {17, 0x10000},
                 {18, 0}, {19, 0}, {21, 11}, {25, 0}};
    for (const auto& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        // Makes sure the damage lands inside the record.
        ASSERT_LT(4 * c.word + 3, damaged.size());
        PutLE32(damaged, 4 * c.word, c.value);
        CAITaskForceSquad back(kPlayer, 5);
        CJ6MemChunk chunk;
        chunk.InitLoadData(damaged.data(), static_cast<unsigned int>(damaged.size()));
        EXPECT_THROW(back.Load(chunk), CJ6InvalidMapException) << c.word;
    }
    // Each shorter length is tried, down to no bytes at all, so every read in the load meets the
    // end of the data at some point.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CAITaskForceSquad back(kPlayer, 5);
        CJ6MemChunk chunk;
        chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(cut));
        EXPECT_THROW(back.Load(chunk), CJ6InvalidMapException) << cut;
    }
}

TEST_F(AITaskForceTest, GroupRecordRoundTripsWithPartners)
{
    CAITaskForceGroup group(kPlayer);
    CAITaskForce* reservoir = group.CreateTaskForce(1);
    CAITaskForce* defence = group.CreateTaskForce(5);
    CAITaskForce* attack = group.CreateTaskForce(6);
    reservoir->AddEntity(Unit(10, 10)->m_uId, 2);
    attack->AddEntity(Unit(11, 10)->m_uId, 2);
    defence->SetAssociatedTaskForce(attack);
    CAITaskForceSquad outsider(kPlayer, 5);
    // This partner is outside the group, so the group's record has no index for it. The reservoir
    // must come back alone.
    reservoir->SetAssociatedTaskForce(&outsider);
    const std::vector<uint8_t> bytes = Saved(group);
    EXPECT_EQ(Word(bytes, 0), 0xA59E0000u);
    // Byte 20 is the sixth word, the number of task forces.
    EXPECT_EQ(Word(bytes, 20), 3u);
    EXPECT_EQ(Word(bytes, bytes.size() - 4), 0xA59E0001u);

    CAITaskForceGroup back(kPlayer);
    LoadFrom(back, bytes);
    EXPECT_EQ(back.NumberOfTaskForces(), 3);
    EXPECT_EQ(back.NumberOfTaskForcesOfType(6), 1);
    CAITaskForce* first = back.FirstTaskForce(2);
    ASSERT_NE(first, nullptr);
    // The attack squad was made last and leads its list again, with the defence squad behind it.
    EXPECT_EQ(first->m_iType, 6);
    ASSERT_NE(first->m_pNextInGroup, nullptr);
    // The partner is the newly loaded defence squad, so the stored index has been turned back into
    // a link between the new objects.
    EXPECT_EQ(first->m_pPartner, first->m_pNextInGroup);
    EXPECT_EQ(back.FirstTaskForce(1)->m_pPartner, nullptr);
    EXPECT_EQ(back.FirstTaskForce(1)->m_iMemberCount, 1);
    // The order within each class list is kept; saving again gives the
    // same bytes but for the members-changed bits of those with members.
    const std::vector<uint8_t> again = Saved(back);
    CAITaskForceGroup third(kPlayer);
    LoadFrom(third, again);   // takes the members over
    EXPECT_EQ(Saved(third), again);
    // Loading empties the group first.
    LoadFrom(back, Saved(third));
    // Still 3 and not 6: the task forces it held before are gone.
    EXPECT_EQ(back.NumberOfTaskForces(), 3);
}

TEST_F(AITaskForceTest, DamagedGroupRecordsAreRefused)
{
    CAITaskForceGroup group(kPlayer);
    CAITaskForce* first = group.CreateTaskForce(5);
    // The newer squad leads the class list, so it is record 0, and the older one follows as record
    // 1.
    group.CreateTaskForce(6)->SetAssociatedTaskForce(first);
    const std::vector<uint8_t> bytes = Saved(group);
    // Words: 3 player, 5 n, 6 first type, 7 spare, then the first record.
    const size_t firstRecordWords = 2 + 16 + 7;   // an empty squad
    // 8 words of header and 25 for an empty squad put the first record's partner index at word 33.
    const size_t firstPartner = 8 + firstRecordWords;
    // Types 0, 8 and 13 cannot be made here, and type 1 does not suit the squad record that
    // follows it. The spare word and a useless partner index do no harm, so those loads go
    // through.
    const struct {
        size_t word;
        uint32_t value;
        bool throws;
    } cases[] = {
        {0, 0xA59E0001u, true},  {1, 0, true},  {3, 3, true},          {5, 3, true},  {6, 0, true},
        {6, 8, true},            {6, 13, true}, {6, 1, true},          {7, 55, false},
        {firstPartner, 0, false},   // an index not below its own position: no partner
        {firstPartner, 7, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        PutLE32(damaged, 4 * c.word, c.value);
        CAITaskForceGroup back(kPlayer);
        CJ6MemChunk chunk;
        chunk.InitLoadData(damaged.data(), static_cast<unsigned int>(damaged.size()));
        if (c.throws) {
            EXPECT_THROW(back.Load(chunk), CJ6InvalidMapException) << c.word;
        } else {
            // A bad partner index costs only the partnership; both squads are still there.
            back.Load(chunk);
            EXPECT_EQ(back.NumberOfTaskForces(), 2) << c.word;
        }
    }
    // The partner of the first names a later one: both stay alone.
    {
        std::vector<uint8_t> damaged = bytes;
        // Index 1 is the second record, which does not exist yet while the first is being read, so
        // a partner can only be named backwards.
        PutLE32(damaged, 4 * firstPartner, 1);
        // The last word but one is the second record's index; all ones means no partner. Otherwise
        // it would name record 0 and join the two after all.
        PutLE32(damaged, damaged.size() - 8, 0xFFFFFFFFu);
        CAITaskForceGroup back(kPlayer);
        LoadFrom(back, damaged);
        EXPECT_EQ(back.FirstTaskForce(2)->m_pPartner, nullptr);
        EXPECT_EQ(back.FirstTaskForce(2)->m_pNextInGroup->m_pPartner, nullptr);
    }
    // As for a single task force, every shortened record has to throw, wherever it breaks off.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CAITaskForceGroup back(kPlayer);
        CJ6MemChunk chunk;
        chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(cut));
        EXPECT_THROW(back.Load(chunk), CJ6InvalidMapException) << cut;
    }
    // Another player's group is not ours.
    CAITaskForceGroup other(3);
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    // The bytes are undamaged; the player number in the fourth word alone makes them unfit for
    // this group.
    EXPECT_THROW(other.Load(chunk), CJ6InvalidMapException);
}

} // namespace
