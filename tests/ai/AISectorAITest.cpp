// The sector AI base: recruiting from its reservoirs in the squad's
// proportions, the nearest fighter, the inner point, the expansion answer
// and its saved record with the refused ones.
#include <vector>

#include "AITestSupport.h"
#include "ai/AIMain.h"
#include "ai/AIPlayerAI.h"
#include "ai/AITaskForce.h"
#include "ai/IAIEnvironment.h"
#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/RaceTypes.h"

namespace {

// Builds a sector AI for player 2 around the element (40, 50), fills its reservoirs with real
// homlings and checks which of them the recruiting calls move into a squad. Unit and Units create
// the fighters and hand them to the sector, and Squad makes the receiving task force in the
// sector's own group. Counts are then asked by fighter type: 2 for swordsmen, 3 for bowmen, 4 for
// medics and 5 for leaders. Points travel as one number, x in the low 16 bits and y above.
constexpr int kSwordsman = 29, kBowman = 32, kMedic = 35, kLeader = 44;
constexpr int kCentreX = 40, kCentreY = 50;

class AISectorAITest : public AITest {
protected:
    void SetUp() override
    {
        mapwriter::SMissionMap map = Map({RACE_ROMAN, RACE_ROMAN});
        // The array counts from 0, so entry 1 is player 2.
        map.players[1].x = kCentreX;
        map.players[1].y = kCentreY;
        Start(map, {2});
        // Needs the player AI of the running game, so it comes after Start.
        m_pSector = std::make_unique<CRecordingSectorAI>(g_pAI->PlayerAI(2), kCentreX | kCentreY << 16, 0);
    }
    void TearDown() override
    {
        // The sector was built on the player AI, so it goes while the world of the base class
        // still stands.
        m_pSector.reset();
        AITest::TearDown();
    }

    // A unit of the type at (x, y), put into the sector's reservoir.
    int Unit(int type, int x, int y)
    {
        const int id = g_cHomlingMgr.AddHomling(x, y, 2, type, 0);
        EXPECT_GT(id, 0);
        m_pSector->AddEntityToReservoir(id);
        return id;
    }
    // n units of the type along row y from x.
    void Units(int type, int n, int y, int x = 4)
    {
        // Every second element is used: ten units from x = 4 end at x = 22.
        for (int i = 0; i < n; ++i)
            Unit(type, x + 2 * i, y);
    }
    CAITaskForce* Squad()
    {
        CAITaskForce* tf = m_pSector->TaskForceGroup().CreateTaskForce(AI_TASK_FORCE_TYPE_SQUAD_DEFENCE);
        EXPECT_NE(tf, nullptr);
        return tf;
    }

    std::unique_ptr<CRecordingSectorAI> m_pSector;
};

TEST_F(AISectorAITest, ASquadIsFilledInTheProportionsOfItsReservoirs)
{
    // With 1 swordsman and 10 bowmen his share of 6 is only about a half, yet he is taken and 5
    // bowmen make up the rest. Asking for 30 of 20 takes them all.
    const struct {
        int swordsmen, bowmen, wanted, takeS, takeB;
    } cases[] = {{10, 10, 6, 3, 3}, {1, 10, 6, 1, 5}, {10, 1, 6, 5, 1}, {0, 0, 6, 0, 0}, {10, 10, 30, 10, 10}};
    int row = 44;
    for (const auto& c : cases) {
        // A new sector starts with empty reservoirs, but the units of earlier cases stay on the
        // map, which is why each case moves three rows on.
        m_pSector = std::make_unique<CRecordingSectorAI>(g_pAI->PlayerAI(2), kCentreX | kCentreY << 16, 0);
        Units(kSwordsman, c.swordsmen, row);
        Units(kBowman, c.bowmen, row + 1);
        CAITaskForce* squad = Squad();
        m_pSector->AutoRecruitFightersForSquad(squad, 4 | row << 16, c.wanted);
        row += 3;
        EXPECT_EQ(squad->NumberOfEntities(2), c.takeS) << c.swordsmen << "/" << c.bowmen;
        EXPECT_EQ(squad->NumberOfEntities(3), c.takeB) << c.swordsmen << "/" << c.bowmen;
        EXPECT_EQ(m_pSector->Reservoir(2)->m_iMemberCount, c.swordsmen - c.takeS);
        squad->RemoveAllEntities();
    }
}

TEST_F(AISectorAITest, TwelveSwordsmenAndSixBowmenAskForUpToThreeThirdFighters)
{
    for (int medics : {2, 5}) {
        m_pSector = std::make_unique<CRecordingSectorAI>(g_pAI->PlayerAI(2), kCentreX | kCentreY << 16, 0);
        CAITaskForce* squad = Squad();
        // The first pass leaves its units standing, so the second uses rows further down.
        const int row = medics == 2 ? 44 : 52;
        Units(kSwordsman, 12, row);
        Units(kBowman, 6, row + 1);
        m_pSector->RecruitFightersForSquad(squad, 4 | row << 16, 2, 12);
        m_pSector->RecruitFightersForSquad(squad, 4 | row << 16, 3, 6);
        ASSERT_EQ(squad->NumberOfEntities(2), 12);
        Units(kMedic, medics, row + 2);
        Unit(kLeader, 60, row + 3);
        // No number is asked for here; the 12 and 6 already in the squad decide how many medics
        // join, at most 3 and no more than there are.
        m_pSector->AutoRecruitFightersForSquad(squad, 4 | row << 16, 0);
        EXPECT_EQ(squad->NumberOfEntities(4), std::min(3, medics));
        EXPECT_EQ(squad->NumberOfEntities(5), 1);  // the leader, however far
        squad->RemoveAllEntities();
    }
}

TEST_F(AISectorAITest, TheNearestFighterWithinTheLimitOrTheFirstWithinEight)
{
    CAITaskForce* squad = Squad();
    const int p = 10 | 56 << 16;
    Unit(kSwordsman, 31, 56);  // 21 away
    // 21 is beyond the limit of 20, so the answer is 0 and nobody joins.
    EXPECT_EQ(m_pSector->RecruitNearestFighterForTaskForce(squad, p, 2, 20), 0);
    EXPECT_EQ(squad->NumberOfEntities(2), 0);
    const int eight = Unit(kSwordsman, 18, 56);
    Unit(kSwordsman, 12, 56);  // nearer, but later in the list
    // The first one found within 8 ends the search, so the unit at distance 8 wins over the one at
    // distance 2.
    EXPECT_EQ(m_pSector->RecruitNearestFighterForTaskForce(squad, p, 2, 20), eight);
    squad->RemoveAllEntities();
}

TEST_F(AISectorAITest, TheExpansionAnswerKeepsASmallTowerSmall)
{
    // Both start at 7 so that the 0 is seen to be written.
    SAIExpansionInfo info{7, 7};
    m_pSector->ExpansionCheck(10, 10, 0, info);
    EXPECT_EQ(info.m_iFirst, 0);
    EXPECT_EQ(info.m_iSecond, 32);
    EXPECT_EQ(m_pSector->RequestDivinePresent(1, 2), 0);
}

TEST_F(AISectorAITest, AnInnerPointLeavesAPointOnForeignLandUnchanged)
{
    // Player 1's land around its start: every direction is foreign at once.
    const int p = 8 | 10 << 16;
    ASSERT_EQ(IAIEnvironment::WorldOwnerId(8 + 10 * IAIEnvironment::m_iWorldWidthHeigth), 1);
    EXPECT_EQ(m_pSector->FindInnerPoint(p), p);
}

// Looks at every byte offset, not just whole words, and answers the size when the word is absent.
size_t Find(const std::vector<uint8_t>& bytes, uint32_t word, size_t from = 0)
{
    for (size_t i = from; i + 4 <= bytes.size(); ++i)
        if (ByteOrder::GetLE32(bytes.data() + i) == word)
            return i;
    return bytes.size();
}

TEST_F(AISectorAITest, TheRecordLoadsBackAndRefusesAReservoirWhereThereIsNoneOrABaseOffTheMap)
{
    Units(kSwordsman, 3, 44);
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { m_pSector->Save(c); });
    const auto load = [](const std::vector<uint8_t>& b) {
        // Made with base 0, so the base in the second save can only have come from the record.
        CRecordingSectorAI s(g_pAI->PlayerAI(2), 0, 0);
        CJ6MemChunk in;
        in.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
        s.Load(in);
        return SavedBytes([&](IJ6Chunk& c) { s.Save(c); });
    };
    const std::vector<uint8_t> back = load(bytes);
    ASSERT_EQ(back.size(), bytes.size());
    // The two masked bits are the members-changed marks, which may differ after a load. They are
    // masked in every word, as the flag words are not singled out.
    for (size_t i = 0; i + 4 <= back.size(); i += 4)
        EXPECT_EQ(ByteOrder::GetLE32(back.data() + i) & ~0x0C000000u, ByteOrder::GetLE32(bytes.data() + i) & ~0x0C000000u) << i;

    // Reservoir 0 does not exist: a count there has no record to read into.
    std::vector<uint8_t> bad = bytes;
    // The list opens with the word 15 after its signature, and the next word belongs to reservoir
    // 0: all ones, for none.
    const size_t list = Find(bad, 15, Find(bad, 0x221AE301u));
    ASSERT_LT(list + 8, bad.size());
    ASSERT_EQ(ByteOrder::GetLE32(bad.data() + list + 4), 0xFFFFFFFFu);
    ByteOrder::PutLE32(bad.data() + list + 4, 0);
    EXPECT_THROW(load(bad), CJ6InvalidMapException);

    // The base element must be x + y * W inside the map.
    bad = bytes;
    // Counted from the end, because the lists before it vary in length: a closing word, and before
    // it the 32 bytes with the base.
    const size_t base = bad.size() - 4 - 32;
    // One more than x + y * W, so the element no longer agrees with its coordinates.
    ByteOrder::PutLE32(bad.data() + base + 24, ByteOrder::GetLE32(bad.data() + base + 24) + 1);
    EXPECT_THROW(load(bad), CJ6InvalidMapException);
    bad = bytes;
    ByteOrder::PutLE32(bad.data() + base + 16, 5000);
    EXPECT_THROW(load(bad), CJ6InvalidMapException);
}

} // namespace
