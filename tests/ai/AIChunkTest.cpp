// Save chunk 150: the player list written and read back exactly, the same
// bytes after a load (apart from the members-changed bits a load sets),
// another highest player refused, and a damaged chunk refused at every cut
// with the AI left reset.
#include <cstring>
#include <vector>

#include "AITestSupport.h"
#include "ai/AIMain.h"
#include "main/GameData.h"
#include "ai/AIPlayerAI.h"
#include "ai/AITaskForce.h"
#include "ai/AITaskForces.h"
#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/RaceTypes.h"
#include "world/Alliances.h"

namespace {

constexpr uint32_t kMembersChangedBits = 0x0C000000u;

class AIChunkTest : public AITest {
protected:
    void SetUp() override
    {
        mapwriter::SMissionMap map =
            Map({RACE_ROMAN, RACE_VIKING, RACE_MAYA, RACE_ROMAN, RACE_VIKING, RACE_MAYA}, 128);
        map.homlings = {{20, 22, 29, 2}, {22, 22, 32, 2}, {24, 22, 29, 2}, {20, 110, 32, 5}};
        Start(map, {1, 2, 3, 4, 5});
        for (int p : {1, 3, 4})
            g_pAI->DeactivatePlayerAI(p);
    }

    // The chunk, with the bits a load sets cleared in every task force first.
    static std::vector<uint8_t> Saved()
    {
        for (CAITaskForce* tf = CAITaskForces::FirstTaskForce(); tf; tf = tf->m_pNext)
            tf->m_uFlags &= ~kMembersChangedBits;
        return SavedBytes([](IJ6Chunk& c) { g_pAI->Save(c); });
    }

    static void Load(const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        g_pAI->Load(in);
    }

    static void ExpectReset()
    {
        EXPECT_TRUE(g_pAI->IsInitialised());
        EXPECT_EQ(g_pAI->ActiveMask(), 0u);
        EXPECT_EQ(CAIPlayerAI::FreePoolSlots(), CAIPlayerAI::kPoolSlots);
    }
};

size_t Find(const std::vector<uint8_t>& bytes, uint32_t word)
{
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (ByteOrder::GetLE32(bytes.data() + i) == word)
            return i;
    return bytes.size();
}

TEST_F(AIChunkTest, PlayersTwoAndFiveAreWrittenAndReadBackExactly)
{
    Ticks(40);
    const std::vector<uint8_t> bytes = Saved();
    const unsigned int n = static_cast<unsigned int>(CAlliances::m_sData[CAlliances::kHighestPlayer]);
    ASSERT_EQ(n, 6u);
    const size_t list = Find(bytes, CAIMain::kPlayersSignature);
    ASSERT_LT(list + 12, bytes.size());
    EXPECT_EQ(ByteOrder::GetLE32(bytes.data() + list + 4), n);
    EXPECT_EQ(ByteOrder::GetLE32(bytes.data() + list + 8), 2u);
    // After the list: the task forces' and the schedulers' order, the end.
    size_t order = bytes.size() - 4;
    while (order > 0 && ByteOrder::GetLE32(bytes.data() + order) != CAIMain::kOrderSignature)
        order -= 4;
    ASSERT_GT(order, list);
    EXPECT_EQ(ByteOrder::GetLE32(bytes.data() + order - 4), n + 1);
    EXPECT_EQ(ByteOrder::GetLE32(bytes.data() + bytes.size() - 4), CAIMain::kEndSignature);

    // Rebuilding the sector AIs draws; the load leaves the game's
    // generator as the save found it.
    const uint32_t random = *g_pGameData->RandomState();
    Load(bytes);
    EXPECT_EQ(*g_pGameData->RandomState(), random);
    for (int p = 1; p <= 8; ++p)
        EXPECT_EQ(g_pAI->IsPlayerAIActive(p), p == 2 || p == 5) << p;
    EXPECT_EQ(Saved(), bytes);
    // The game goes on from the loaded AI.
    Ticks(20);

    // An older chunk, without the order, still loads.
    std::vector<uint8_t> old(bytes.begin(), bytes.begin() + static_cast<long>(order));
    old.insert(old.end(), bytes.end() - 4, bytes.end());
    Load(old);
    for (int p = 1; p <= 8; ++p)
        EXPECT_EQ(g_pAI->IsPlayerAIActive(p), p == 2 || p == 5) << p;
    EXPECT_EQ(Saved().size(), bytes.size());
}

TEST_F(AIChunkTest, ALoadSetsOnlyTheMembersChangedBits)
{
    Ticks(20);
    const std::vector<uint8_t> first = SavedBytes([](IJ6Chunk& c) { g_pAI->Save(c); });
    Load(first);
    const std::vector<uint8_t> second = SavedBytes([](IJ6Chunk& c) { g_pAI->Save(c); });
    ASSERT_EQ(first.size(), second.size());
    // Wherever the two differ, only bits 26 and 27 of a word differ.
    for (size_t i = 0; i + 4 <= first.size(); i += 4) {
        const uint32_t a = ByteOrder::GetLE32(first.data() + i), b = ByteOrder::GetLE32(second.data() + i);
        EXPECT_EQ(a & ~kMembersChangedBits, b & ~kMembersChangedBits) << "word " << i / 4;
    }
}

TEST_F(AIChunkTest, AnotherHighestPlayerIsRefusedAtTheCount)
{
    const std::vector<uint8_t> bytes = Saved();
    const int saved = CAlliances::m_sData[CAlliances::kHighestPlayer];
    CAlliances::m_sData[CAlliances::kHighestPlayer] = saved + 1;
    EXPECT_THROW(Load(bytes), CJ6InvalidMapException);
    CAlliances::m_sData[CAlliances::kHighestPlayer] = saved;
    ExpectReset();
}

TEST_F(AIChunkTest, ADamagedChunkIsRefusedAtEveryCutAndLeavesTheAIReset)
{
    Ticks(10);
    const std::vector<uint8_t> bytes = Saved();
    for (size_t cut = 0; cut < bytes.size(); cut += bytes.size() < 400 ? 1 : 7) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_THROW(Load(part), CJ6InvalidMapException) << "cut " << cut;
        ExpectReset();
    }
    // Players out of order, and a player above n.
    std::vector<uint8_t> bad = bytes;
    const size_t list = Find(bad, CAIMain::kPlayersSignature);
    ByteOrder::PutLE32(bad.data() + list + 8, 7);
    EXPECT_THROW(Load(bad), CJ6InvalidMapException);
    ExpectReset();
    Load(bytes);
    EXPECT_TRUE(g_pAI->IsPlayerAIActive(2));
}

TEST_F(AIChunkTest, MoreThanEightSectorAIsAreRefused)
{
    CRecordingSectorAI::SInstalled kinds;
    g_pAI->DeactivatePlayerAI(2);
    g_pAI->ActivatePlayerAI(2);
    std::vector<uint8_t> bytes = Saved();
    // Player 2's normal record: its sector count follows the inner signature.
    const size_t at = Find(bytes, CAINormalPlayerAI::kInnerSignature);
    ASSERT_LT(at + 8, bytes.size());
    ByteOrder::PutLE32(bytes.data() + at + 4, 9);
    EXPECT_THROW(Load(bytes), CJ6InvalidMapException);
    ExpectReset();
}

} // namespace
