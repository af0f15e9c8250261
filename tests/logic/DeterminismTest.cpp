// Two runs of one headless scenario end in the same state, and a save
// loaded by a fresh process continues as the saving run did.
#include <cstdlib>
#include <memory>

#include "LogicTestSupport.h"
#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/StateHash.h"
#include "logic/IAnimalMgr.h"
#include "logic/Logic.h"
#include "support/FreshProcess.h"
#include "support/TempDir.h"

namespace {

constexpr uint32_t kSaveTick = 150;
constexpr uint32_t kEndTick = 400;

// Ambient animals as nature drives them: each update moves the effect and
// books the next one.
class CScenarioAnimals : public IAnimalMgr {
public:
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

class DeterminismTest : public LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        g_pAnimalMgr = &m_cAnimals;
    }
    void TearDown() override
    {
        delete g_pLogic;
        g_pLogic = nullptr;
        g_pAnimalMgr = nullptr;
        LogicTest::TearDown();
    }
    void NewLogic()
    {
        delete g_pLogic;
        g_pLogic = new CLogic();
    }
    // One tick of the scenario: what units, spells and vehicles would add.
    static void Tick(uint32_t t)
    {
        g_pGameData->m_uLogicTick = t;
        IEffects& pool = *g_pLogic->Effects();
        const uint32_t r = g_pGameData->Random();
        const int x = static_cast<int>(r % 60), y = static_cast<int>((r >> 6) % 60);
        if (t % 3 == 0) {
            const int hit = pool.AddMissile(static_cast<T_EFFECT_MISSILE>(r % 8), x | y << 16,
                                            ((x + 20) % 64) | ((y + 7) % 64) << 16, r % 5, 0, -10);
            g_pLogic->FutureEvents()->AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, static_cast<uint32_t>(hit), 0, 5, 0);
        }
        if (t % 5 == 0)
            pool.AddEffect(static_cast<EFFECT_TYPES>(2 + r % 80), 0, x, y, r % 7, 0, (r & 1) != 0);
        if (t % 40 == 0) {
            const unsigned e = pool.CreateMovingEffect(EFFECT_BUTTERFLY1, x, y);
            g_pLogic->FutureEvents()->AddFutureEvent32(FUTURE_EVENT_MOVING_ANIMAL_UPDATE, 1, 0, e, 0);
        }
        if (t % 7 == 0)
            pool.AddSporeCloud(x | y << 16, ((x + 9) % 64) | y << 16, 2);
        g_pLogic->LogicUpdate();
        pool.SetEffectsViewport(0, 0, 0, 0, 1023);
        for (int row = 0; row < 64; ++row)
            for (SGfxObjectInfo* i = pool.FirstEffect(row); i; i = pool.NextEffect()) {
            }
    }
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
    uint64_t Run(uint32_t from, uint32_t to)
    {
        for (uint32_t t = from; t <= to; ++t)
            Tick(t);
        return Hash(State());
    }

    CScenarioAnimals m_cAnimals;
};

TEST_F(DeterminismTest, TwoRunsEndEqual)
{
    NewLogic();
    const uint64_t first = Run(0, kEndTick);
    EXPECT_GT(static_cast<CEffects*>(g_pLogic->Effects())->UsedRecords(), 0);
    MakeWorld(64);
    NewLogic();
    EXPECT_EQ(Run(0, kEndTick), first);
}

TEST_F(DeterminismTest, ASaveContinuesInAFreshProcess)
{
    NewLogic();
    Run(0, kSaveTick);
    TempDir dir;
    const std::string save = dir.Write("logic.sav", State());
    const uint64_t expected = Run(kSaveTick + 1, kEndTick);

    const std::string out = dir.File("hash");
    ASSERT_TRUE(RunThisTestInAFreshProcess("DeterminismTest.ContinueASave",
                                           {"HOMLINGS_LOGIC_SAVE=" + save, "HOMLINGS_LOGIC_HASH=" + out}));
    const std::vector<uint8_t> hash = ReadFileBytes(out);
    ASSERT_EQ(hash.size(), 8u);
    uint64_t got = 0;
    for (int i = 7; i >= 0; --i)
        got = got << 8 | hash[static_cast<size_t>(i)];
    EXPECT_EQ(got, expected);
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(DeterminismTest, ContinueASave)
{
    const char* save = std::getenv("HOMLINGS_LOGIC_SAVE");
    const char* out = std::getenv("HOMLINGS_LOGIC_HASH");
    if (!save || !out)
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
    NewLogic();
    Restore(ReadFileBytes(save));
    const uint64_t h = Run(kSaveTick + 1, kEndTick);
    std::vector<uint8_t> bytes(8);
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(h >> (8 * i));
    FILE* f = std::fopen(out, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace
