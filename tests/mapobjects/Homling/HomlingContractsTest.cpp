// What the units rely on of the subsystems below them, checked against the
// real ones: the define values their data files name, the spiral and hex
// tables their searches walk, the neighbour steps and the chunk stream's
// refusals.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/ConfigManager.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "defines/DefineRegistry.h"
#include "defines/DefineTranslator.h"
#include "world/Grid.h"
#include "world/HexPoints.h"
#include "world/SpiralOffsets.h"
#include "world/Y16X16.h"

namespace {

TEST(HomlingContractsTest, TheDefineTranslatorGivesTheValuesTheUnitFilesName)
{
    struct {
        const char* name;
        int value;
    } const cases[] = {
        {"RACE_ROMAN", 0}, {"RACE_DARK", 3}, {"CARRIER_ROLE", 1}, {"FLEE_ROLE", 18},
        {"SQUAD_LEADER_ROLE", 23}, {"SEARCH_NO_SEARCH", 0}, {"SEARCH_TREE", 8}, {"SEARCH_STONE", 15},
        {"SEARCH_GREEN_LAND", 24}, {"CDecoObjMgr::VINE", 0}, {"CDecoObjMgr::AGAVE", 1},
        {"CDecoObjMgr::TREE", 2}, {"CDecoObjMgr::GRAIN", 3}, {"CDecoObjMgr::MUSHROOM", 4},
        {"CDecoObjMgr::HIVE", 6}, {"CEntityTask::GO_VIRTUAL", 0}, {"CEntityTask::GO_TO_TARGET_ROUGHLY", 37},
        {"CEntityTask::CHANGE_JOB_COME_TO_WORK", 39}, {"", 0}, {"NO_SUCH_DEFINE", 0},
    };
    const CDefineTranslator::Holder& t = CDefineTranslator::GetInstance();
    ASSERT_TRUE(t);
    for (const auto& c : cases)
        EXPECT_EQ(t->GetValueOfDefine(c.name), c.value) << c.name;
}

TEST(HomlingContractsTest, TheConfigurationDefinesKnowTypesGoodsAndJobLists)
{
    CConfigManager store;
    RegisterDefineArrays(store);
    struct {
        const char* name;
        int value;
    } const cases[] = {
        {"HOMLING_NO_HOMLING", 0}, {"HOMLING_CARRIER", 1}, {"HOMLING_SQUADLEADER", 44},
        {"HOMLING_DONKEY", 60}, {"GOOD_NO_GOOD", 0}, {"GOOD_WINE", 37}, {"JOB_CARRIER_CHECKIN", 61},
        {"JOB_DONKEY_CHECKIN", 120}, {"JOB_AMMOMAKER_WORK", 121}, {"", -1}, {"NO_SUCH_DEFINE", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.GetDefineValue(c.name), c.value) << c.name;
    EXPECT_EQ(store.GetDefineValue(nullptr), -1);
}

TEST(HomlingContractsTest, TheSpiralRingsEndWhereTheSearchesStop)
{
    EXPECT_EQ(CSpiralOffsets::First(0), 0);
    EXPECT_EQ(CSpiralOffsets::First(1), 1);
    EXPECT_EQ(CSpiralOffsets::Last(5), 90);
    EXPECT_EQ(CSpiralOffsets::Last(20), 1422);
    EXPECT_EQ(CSpiralOffsets::kRecordCount, 19828);
    // Walked outward: no record lies in a ring below the one before it.
    for (int i = 1; i < CSpiralOffsets::kOffsetCount; ++i)
        ASSERT_GE(CSpiralOffsets::m_sOffsets[i].ring, CSpiralOffsets::m_sOffsets[i - 1].ring) << i;
}

TEST(HomlingContractsTest, TheHexRingsStartOnTheAxisAndCoverTheirArea)
{
    EXPECT_EQ(kHexPoints8Count, 721);
    for (int r = 1; r <= 15; ++r) {
        const int first = 3 * r * (r - 1) + 1;
        EXPECT_EQ(g_sSurroundingHexPoints8[first].dx, r) << r;
        EXPECT_EQ(g_sSurroundingHexPoints8[first].dy, 0) << r;
        for (int i = first; i < first + 6 * r; ++i)
            ASSERT_EQ(Grid::Distance(g_sSurroundingHexPoints8[i].dx, g_sSurroundingHexPoints8[i].dy), r) << i;
    }
}

TEST(HomlingContractsTest, ANeighbourStepAddsThePackedDelta)
{
    const int32_t p = Y16X16::Pack(10, 20);
    const int expected[6][2] = {{11, 20}, {11, 21}, {10, 21}, {9, 20}, {9, 19}, {10, 19}};
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(Y16X16::X(Y16X16::Neighbor(p, d)), expected[d][0]) << d;
        EXPECT_EQ(Y16X16::Y(Y16X16::Neighbor(p, d)), expected[d][1]) << d;
        EXPECT_EQ(Y16X16::DistanceFast(p, Y16X16::Neighbor(p, d)), 1) << d;
    }
}

TEST(HomlingContractsTest, TheChunkStreamRefusesWhatTheLoadersRelyOn)
{
    const std::vector<uint8_t> bytes = SavedBytes([](IJ6Chunk& c) {
        c.SaveSignature(0x221AE300u);
        c.SaveUnsigned32(17);
    });
    struct {
        const char* what;
        void (*read)(IJ6Chunk&);
    } const cases[] = {
        {"wrong signature", [](IJ6Chunk& c) { c.LoadSignature(0x221AE301u); }},
        {"word out of range", [](IJ6Chunk& c) { c.LoadUnsigned32(); c.LoadUnsigned32(16, 16); }},
        {"read past the end", [](IJ6Chunk& c) { c.LoadUnsigned32(); c.LoadUnsigned32(); c.LoadUnsigned32(); }},
    };
    for (const auto& c : cases) {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        EXPECT_THROW(c.read(in), CJ6InvalidMapException) << c.what;
    }
}

} // namespace
