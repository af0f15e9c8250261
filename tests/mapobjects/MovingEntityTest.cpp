/*
 * Checks a moving entity's step countdown, its saved record, its state hash and its to-do list.
 * The record tests store a mover to bytes, destroy it, build a second one from those bytes and
 * compare the two by storing or hashing again. The damage test changes single places in a good
 * record and expects the loading constructor to throw. The last test also reads the mover back
 * through the pathing services.
 */
#include <list>
#include <memory>

#include "Pathing/PathingServices.h"
#include "Pathing/WalkingBase.h"
#include "baselib/J6MemChunk.h"
#include "baselib/StateHash.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectsTestSupport.h"
#include "support/SavedBytes.h"
#include "world/Y16X16.h"

namespace {

class CTestMover : public IMovingEntity {
public:
    explicit CTestMover(int id) : IMovingEntity(id) {}
    explicit CTestMover(IJ6Chunk& chunk) : IMovingEntity(chunk) {}
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    SGfxObjectInfo m_sGfx;
};

class MovingEntityTest : public MapObjectsTest {
protected:
    CTestMover* MakeMover()
    {
        auto* m = new CTestMover(CMapObjectMgr::GetFreeSlot());
        m->m_iPosition = Y16X16::Pack(3, 4);
        return m;
    }
    // Destroys the mover with this id before loading, so the original and its copy never exist
    // side by side; the caller's old pointer must not be used afterwards. The caller owns the
    // returned mover, which dies before TearDown deletes the manager.
    std::unique_ptr<CTestMover> Reload(const std::vector<uint8_t>& bytes, int id)
    {
        mgr->Destroy(id);
        CJ6MemChunk chunk;
        chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        // The constructor expects the chunk to stand behind the record's first 32-bit value.
        // Without this read every field would be taken four bytes too early.
        chunk.LoadUnsigned32();
        auto back = std::make_unique<CTestMover>(chunk);
        // Loading must use up exactly what storing wrote.
        EXPECT_EQ(chunk.BytesLeft(), 0u);
        return back;
    }
};

// Byte offsets in the record of a mover without queued events.
constexpr size_t kMovingVersionAt = 50;
// The flag is the last byte of a mover without walking, whose record is thus 62 bytes long. A
// walking record starts at 62, which puts its version 4 bytes and its type 6 bytes into it.
constexpr size_t kWalkingFlagAt = 61;
constexpr size_t kWalkingVersionAt = 66;
constexpr size_t kWalkingTypeAt = 68;

TEST_F(MovingEntityTest, DistanceOfAStep)
{
    // From a full 255, taking 100 leaves 156, one more than plain subtraction, while 100 less 30
    // is 70. Taking 0 or 255 from 255 gives 255 and 0 without that extra one. Taking more than is
    // left, as in 156 less 200, stops at 0 and does not wrap.
    const struct {
        int start;
        unsigned int n;
        int left;
    } cases[] = {{255, 100, 156}, {156, 200, 0}, {255, 0, 255}, {255, 255, 0}, {100, 30, 70}, {100, 100, 0}, {0, 5, 0}};
    CTestMover* m = MakeMover();
    for (const auto& c : cases) {
        m->m_uStepRemaining = static_cast<uint8_t>(c.start);
        m->DecDistance(c.n);
        EXPECT_EQ(m->m_uStepRemaining, c.left) << c.start << " - " << c.n;
    }
    m->m_uStepRemaining = 0;
    m->InitDistance();
    EXPECT_EQ(m->m_uStepRemaining, 255);
}

TEST_F(MovingEntityTest, RecordsRoundTripWithAndWithoutWalking)
{
    for (bool walking : {false, true}) {
        CTestMover* m = MakeMover();
        m->m_uDirection = 4;
        m->m_uStepRemaining = 77;
        m->m_uMovingClassByte = 10;
        m->m_iMovingClassValue = -5;
        if (walking) {
            m->SetWalking(CWalking::Create(WALKING_TYPE_WORKER, 3));
            m->WalkToXY(Y16X16::Pack(9, 9), 0x1040);
        }
        const std::vector<uint8_t> bytes = Stored(*m);
        EXPECT_EQ(bytes.size(), kWalkingFlagAt + 1 + (walking ? CWalking::kRecordBytes : 0));
        auto back = Reload(bytes, m->m_uId);
        EXPECT_EQ(back->m_uDirection, 4);
        EXPECT_EQ(back->m_iMovingClassValue, -5);
        EXPECT_EQ(back->Walking() != nullptr, walking);
        if (walking) {
            EXPECT_EQ(back->Walking()->GetWalkingType(), WALKING_TYPE_WORKER);
            EXPECT_EQ(back->Walking()->DestinationXY(), Y16X16::Pack(9, 9));
        }
        EXPECT_FALSE(back->HasCurrentTask());
        // Storing again also covers stored fields that are not compared one by one above.
        EXPECT_EQ(Stored(*back), bytes);
    }
}

// The walk is logic state: it travels in its entity's record, which the
// chunk of the entity's class carries into the game's state hash.
TEST_F(MovingEntityTest, TheWalkIsHashedWithItsEntityAndSurvivesALoad)
{
    // Hashes through the entity's own Store, so whatever that writes to a save also counts in the
    // hash.
    const auto hashOf = [](IEntity& e) {
        CStateHash h;
        CStateHashChunk chunk(h);
        e.Store(chunk);
        return h.Value();
    };
    const auto walker = [&](int goal) {
        CTestMover* m = MakeMover();
        m->SetWalking(CWalking::Create(WALKING_TYPE_WORKER, 3));
        m->WalkToXY(goal, 0x1040);
        return m;
    };
    // Each run in a fresh manager, as a new game has it.
    const auto run = [&](int goal) {
        // The mover's id comes from the manager. Starting over each time keeps ids handed out in
        // an earlier run from making equal goals hash differently.
        delete mgr;
        mgr = new CMapObjectMgr();
        return hashOf(*walker(goal));
    };
    const uint64_t hash = run(Y16X16::Pack(9, 9));
    EXPECT_NE(run(Y16X16::Pack(9, 10)), hash);
    EXPECT_EQ(run(Y16X16::Pack(9, 9)), hash);
    // run returns only the hash, so its mover is fetched by the last used id. It comes from the
    // third run, whose goal is again (9, 9), and so must match the first hash.
    CTestMover* m = static_cast<CTestMover*>(CMapObjectMgr::GetEntity(CMapObjectMgr::m_iLastUsedId));
    ASSERT_NE(m, nullptr);
    auto back = Reload(Stored(*m), m->m_uId);
    EXPECT_EQ(hashOf(*back), hash);
}

TEST_F(MovingEntityTest, DamagedRecordsAreInvalidMapData)
{
    CTestMover* m = MakeMover();
    m->SetWalking(CWalking::Create(WALKING_TYPE_NORMAL, 1));
    const std::vector<uint8_t> good = Stored(*m);
    const int id = m->m_uId;
    // Frees the slot first; otherwise the GetEntity check below would find this mover instead of
    // showing what a failed load leaves behind.
    mgr->Destroy(id);
    std::vector<std::vector<uint8_t>> bad(4, good);
    PutLE32(bad[0], kMovingVersionAt, 2);
    // The flag is a single byte, so only that byte is changed; 0 and 1 are the values a stored
    // record uses.
    bad[1][kWalkingFlagAt] = 2;
    bad[2][kWalkingVersionAt] = 3;
    PutLE32(bad[3], kWalkingTypeAt, 2);
    // The fifth record has only good values but lacks its last byte.
    bad.emplace_back(good.begin(), good.end() - 1);
    for (const auto& b : bad) {
        CJ6MemChunk chunk;
        chunk.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
        chunk.LoadUnsigned32();
        EXPECT_THROW(CTestMover back(chunk), CJ6InvalidMapException);
        // A constructor that throws must not leave a half-built mover registered under the id.
        EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr);
    }
}

TEST_F(MovingEntityTest, ToDoListsAndTheWalkingObject)
{
    CTestMover* m = MakeMover();
    std::list<CEntityTask> empty;
    m->NewToDoList(&empty, 0);
    EXPECT_FALSE(m->HasCurrentTask());
    std::list<CEntityTask> two(2);
    two.front().m_uKind = CEntityTask::WAIT;
    m->NewToDoList(&two, 0);
    ASSERT_TRUE(m->HasCurrentTask());
    EXPECT_EQ(m->m_itCurrentTask->m_uKind, CEntityTask::WAIT);
    EXPECT_FALSE(m->IsUnEmployed());

    // Asked before SetWalking: a mover without a walking object does not count as unblocked.
    EXPECT_FALSE(m->IsNotBlocked(0));
    m->SetWalking(CWalking::Create(WALKING_TYPE_NORMAL, 2));
    m->m_uMovingClassByte = 5;
    ASSERT_NE(PathingServices().UnitClassByte, nullptr);
    EXPECT_EQ(PathingServices().UnitClassByte(m->m_uId), 5);
    EXPECT_EQ(PathingServices().EntityWalking(m->m_uId), m->Walking());
    EXPECT_EQ(PathingServices().EntityWalking(1), nullptr);
    // A goal of -1 is no place to walk to; the walk is expected to end up in the idle state.
    m->WalkToXY(-1, 0);
    EXPECT_EQ(static_cast<CWalkingBase*>(m->Walking())->m_iState, CWalkingBase::STATE_EX_GROUP_IDLE);
}

} // namespace
