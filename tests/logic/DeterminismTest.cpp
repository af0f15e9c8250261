// Two runs of one headless scenario end in the same state, and a save
// loaded by a fresh process continues as the saving run did.
#include <memory>

#include "DeterminismSkeleton.h"
#include "LogicTestSupport.h"
#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/StateHash.h"
#include "logic/IAnimalMgr.h"
#include "logic/Logic.h"

namespace {

// Ticks 0 to 150 run before the save and ticks 151 to 400 after it. The saving run and the fresh
// process must use the same pair, or their hashes belong to different ticks.
constexpr uint32_t kSaveTick = 150;
constexpr uint32_t kEndTick = 400;

// Ambient animals as nature drives them: each update moves the effect and
// books the next one.
class CScenarioAnimals : public IAnimalMgr {
public:
    // One random number gives both coordinates: the low six bits are x and the next six are y, so
    // 200 leads to (8, 3). The step count returned for the move is handed to the next booking,
    // which keeps the chain going.
    void UpdateMovingEffect(unsigned index, unsigned, unsigned, unsigned) override
    {
        const uint32_t r = g_pGameData->Random();
        const int steps = g_pLogic->Effects()->SetMovingEffectDestination(index, static_cast<int>(r % 64),
                                                                         static_cast<int>((r >> 6) % 64), 0);
        g_pLogic->FutureEvents()->AddFutureEvent32(FUTURE_EVENT_MOVING_ANIMAL_UPDATE, static_cast<uint32_t>(steps), 0,
                                                   index, 0);
    }
    void Clear() override {}
};

class DeterminismTest : public LogicTest, public IDeterminismScenario {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        g_pAnimalMgr = &m_cAnimals;
    }
    void TearDown() override
    {
        // The logic object is deleted while the animal manager and the base fixture's world still
        // stand.
        delete g_pLogic;
        g_pLogic = nullptr;
        g_pAnimalMgr = nullptr;
        LogicTest::TearDown();
    }
    // Start runs twice in the two-run test, so the logic object of the previous run is freed here;
    // deleting null does nothing.
    void NewLogic()
    {
        delete g_pLogic;
        g_pLogic = new CLogic();
    }
    // One tick of the scenario: what units, spells and vehicles would add.
    static void TickScenario(uint32_t t)
    {
        g_pGameData->m_uLogicTick = t;
        IEffects& pool = *g_pLogic->Effects();
        // One draw per tick feeds every addition below, so the number of draws made here does not
        // depend on which additions are due.
        const uint32_t r = g_pGameData->Random();
        const int x = static_cast<int>(r % 60), y = static_cast<int>((r >> 6) % 60);
        if (t % 3 == 0) {
            // Positions are packed with x in the low 16 bits and y above them. The target wraps at
            // the map side of 64: x 50 plus 20 becomes 6.
            const int hit = pool.AddMissile(static_cast<T_EFFECT_MISSILE>(r % 8), x | y << 16,
                                            ((x + 20) % 64) | ((y + 7) % 64) << 16, r % 5, 0, -10);
            g_pLogic->FutureEvents()->AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, static_cast<uint32_t>(hit), 0, 5, 0);
        }
        // The effect type ranges from 2 to 81.
        if (t % 5 == 0)
            pool.AddEffect(static_cast<EFFECT_TYPES>(2 + r % 80), 0, x, y, r % 7, 0, (r & 1) != 0);
        if (t % 40 == 0) {
            const unsigned e = pool.CreateMovingEffect(EFFECT_BUTTERFLY1, x, y);
            g_pLogic->FutureEvents()->AddFutureEvent32(FUTURE_EVENT_MOVING_ANIMAL_UPDATE, 1, 0, e, 0);
        }
        if (t % 7 == 0)
            pool.AddSporeCloud(x | y << 16, ((x + 9) % 64) | y << 16, 2);
        g_pLogic->LogicUpdate();
        // The effects are walked row by row with nothing done to them. If that reading changed
        // saved state, the change would enter the hash.
        pool.SetEffectsViewport(0, 0, 0, 0, 1023);
        for (int row = 0; row < 64; ++row)
            for (SGfxObjectInfo* i = pool.FirstEffect(row); i; i = pool.NextEffect()) {
            }
    }
    // The layout is four bytes of tick, four of random state, then the future events and the
    // effects. Restore must read in this same order.
    static std::vector<uint8_t> State()
    {
        std::vector<uint8_t> bytes(8);
        ByteOrder::PutLE32(bytes.data(), g_pGameData->m_uLogicTick);
        ByteOrder::PutLE32(bytes.data() + 4, g_pGameData->m_uRandomState);
        AppendSavedBytes(bytes, [](IJ6Chunk& c) { g_pLogic->FutureEvents()->Save(c); });
        AppendSavedBytes(bytes, [](IJ6Chunk& c) { g_pLogic->Effects()->Save(c); });
        return bytes;
    }
    static void Restore(const std::vector<uint8_t>& bytes)
    {
        g_pGameData->m_uLogicTick = ByteOrder::GetLE32(bytes.data());
        g_pGameData->m_uRandomState = ByteOrder::GetLE32(bytes.data() + 4);
        CJ6MemChunk chunk;
        // The first eight bytes were read by hand above; both loads then read on from the one
        // chunk, events before effects.
        chunk.InitLoadData(bytes.data() + 8, static_cast<unsigned int>(bytes.size() - 8));
        g_pLogic->FutureEvents()->Load(chunk);
        g_pLogic->Effects()->Load(chunk);
    }
    static uint64_t Hash(const std::vector<uint8_t>& bytes)
    {
        CStateHash hash;
        hash.Add(bytes.data(), bytes.size());
        return hash.Value();
    }
    // The scenario of the skeleton.
    void Start() override
    {
        MakeWorld(64);
        NewLogic();
    }
    void Tick(uint32_t t) override { TickScenario(t); }
    void Save(const std::string& path) override
    {
        Determinism::WriteFile(path, State());
    }
    void Load(const std::string& path) override
    {
        // No world is made here, unlike in Start: the logic object is new and the saved state is
        // laid over what SetUp left.
        NewLogic();
        Restore(ReadFileBytes(path));
    }
    uint64_t Hash() override { return Hash(State()); }
    using LogicTest::Tick;

    CScenarioAnimals m_cAnimals;
};

TEST_F(DeterminismTest, TwoRunsEndEqual)
{
    Determinism::ExpectTwoRunsEqual(*this, kEndTick);
    // Guards against an empty success: two runs that left no effects behind could agree without
    // testing the pool.
    EXPECT_GT(static_cast<CEffects*>(g_pLogic->Effects())->UsedRecords(), 0);
}

TEST_F(DeterminismTest, ASaveContinuesInAFreshProcess)
{
    // The name must match the suite and test below exactly, since the fresh process is told by it
    // what to run.
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick, "DeterminismTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(DeterminismTest, ContinueASave)
{
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
}

} // namespace
