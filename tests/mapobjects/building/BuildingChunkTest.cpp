// Chunk 162: every building with its role and the manager's arrays, saved,
// loaded into a fresh world and saved again; damaged chunks are refused.
#include "BuildingMgrWorld.h"

#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"

namespace {

class BuildingChunkTest : public BuildingMgrTest {
protected:
    // Offsets in the chunk: the manager's words, then the buildings.
    static constexpr size_t kCountAt = 4;
    static constexpr size_t kHeadsAt = 8;
    static constexpr size_t kCursorsAt = kHeadsAt + 720 * 4 + 720 * 8;
    static constexpr size_t kNumberAt = kCursorsAt + 720 * 4;
    static constexpr size_t kTail = 1024 + 1024 + 276750;

    static std::vector<uint8_t> Saved()
    {
        return SavedBytes([](IJ6Chunk& c) { g_cBuildingMgr.Save(c); });
    }
    // An empty entity table and manager, as a fresh game has them.
    void Fresh()
    {
        m_pMapObjects.reset();
        m_pMapObjects = std::make_unique<CMapObjectMgr>();
        g_cBuildingMgr.Clear();
    }
    static void Load(const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        g_cBuildingMgr.Load(in);
    }
    // The order GetNextBuilding walks every list in, from the list start.
    static std::vector<int> Order(int player, int type)
    {
        std::vector<int> ids;
        for (const CBuilding* b = CBuildingMgr::GetBuilding(g_cBuildingMgr.GetFirstBuildingId(player, type)); b;
             b = CBuildingMgr::GetBuilding(b->m_uNextBuilding))
            ids.push_back(b->m_uId);
        return ids;
    }
    static size_t HeadAt(int player, int type) { return kHeadsAt + (static_cast<size_t>(player) * 80 + type) * 4; }
    static size_t CursorAt(int player, int type) { return kCursorsAt + (static_cast<size_t>(player) * 80 + type) * 4; }
};

TEST_F(BuildingChunkTest, APopulatedWorldSavedLoadedAndSavedIsTheSame)
{
    const int tower = BUILDING_GUARDTOWERSMALL;
    for (int i = 0; i < 4; ++i)
        Add(20 + 6 * i, 20, 1, kType);
    Add(20, 30, 1, tower);
    CBuilding* taken = Add(30, 30, 1, tower);
    Add(40, 30, 3, tower);
    Add(40, 40, 3, tower);
    Add(20, 40, 2, BUILDING_PORTE);
    CBuilding* viking = Add(30, 45, 3, BUILDING_GUARDTOWERBIG);
    Add(45, 45, 4, kType)->m_iWorkingAreaPos = 47 | 46 << 16;
    g_cBuildingMgr.ChangeOwnerIdOfBuilding(taken->m_uId, 3);  // now the head of an older list
    g_cBuildingMgr.GetNextBuilding(1, kType);
    g_cBuildingMgr.GetNextBuilding(1, kType);
    g_cBuildingMgr.m_aDiggingPlans[2][29][1024] = 7;
    g_cBuildingMgr.m_aTargetHeights[3 * CBuildingMgr::kGridSide + 4] = 9;
    g_cBuildingMgr.m_aLevelState[31 * CBuildingMgr::kGridSide + 31] = 100;
    const std::vector<int> sawmills = Order(1, kType), towers = Order(3, tower);
    const int vikingX = viking->X(), vikingY = viking->Y();
    const std::vector<uint8_t> bytes = Saved();

    Fresh();
    // The world layers come back blocked; the door passage is freed again.
    s_cTiling.SetBlockedLand(vikingX - 2, vikingY + 1);
    Load(bytes);
    EXPECT_EQ(Saved(), bytes);
    EXPECT_EQ(Order(1, kType), sawmills);
    EXPECT_EQ(Order(3, tower), towers);
    EXPECT_EQ(towers.front(), taken->m_uId);
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 11);
    EXPECT_FALSE(Blocked(vikingX - 2, vikingY + 1));
    // The lists work on: the next call walks on from the stored cursor.
    EXPECT_EQ(g_cBuildingMgr.GetNextBuilding(1, kType)->m_uId, sawmills[2]);
}

// A save made while a killed building waits for its removal loads (it was
// refused for its count) and holds the same lists and count.
TEST_F(BuildingChunkTest, AKilledBuildingWaitingForItsRemovalLoads)
{
    Add(20, 20, 1, kType);
    const int doomed = Add(26, 20, 1, kType)->m_uId;
    Add(32, 20, 1, kType);
    m_pMapObjects->Kill(doomed, 0);
    ASSERT_NE(CBuildingMgr::GetBuilding(doomed), nullptr);
    const std::vector<int> sawmills = Order(1, kType);
    ASSERT_EQ(sawmills.size(), 2u);
    const std::vector<uint8_t> bytes = Saved();

    Fresh();
    Load(bytes);
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 2);
    EXPECT_EQ(Order(1, kType), sawmills);
    EXPECT_EQ(Saved(), bytes);
}

// A record marked as another kind of entity would be counted as a building
// that no building lookup finds; behind the head of its list no list check
// sees it.
TEST_F(BuildingChunkTest, ABuildingRecordOfAnotherEntityKindIsRefused)
{
    const int older = Add(20, 20, 1, kType)->m_uId;
    const int head = Add(26, 20, 1, kType)->m_uId;
    ASSERT_EQ(g_cBuildingMgr.GetFirstBuildingId(1, kType), head);
    std::vector<uint8_t> bytes = Saved();
    const size_t first = kNumberAt + 4;
    ASSERT_EQ(ByteOrder::GetLE16(&bytes[first + 8]), static_cast<uint16_t>(older));
    ASSERT_EQ(bytes[first + 16], CBuilding::kKind);
    bytes[first + 16] = static_cast<uint8_t>(CBuilding::kKind + 1);

    Fresh();
    EXPECT_THROW(Load(bytes), CJ6InvalidMapException);
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 0);
    EXPECT_EQ(CMapObjectMgr::GetEntity(older), nullptr);
}

TEST_F(BuildingChunkTest, AnEmptyManagerRoundTrips)
{
    const std::vector<uint8_t> bytes = Saved();
    EXPECT_EQ(bytes.size(), kNumberAt + 4 + kTail);
    Load(bytes);
    EXPECT_EQ(Saved(), bytes);
}

TEST_F(BuildingChunkTest, DamagedChunksAreInvalidMapData)
{
    CBuilding* b = Add(30, 30, 1, kType);
    const int id = b->m_uId;
    const std::vector<uint8_t> bytes = Saved();
    const size_t roleBytes = SavedBytes([&](IJ6Chunk& c) { b->Role()->Store(c); }).size();
    const size_t own = bytes.size() - kTail - roleBytes - 20;  // the building's own version word
    const size_t entity = kNumberAt + 4;
    ASSERT_EQ(ByteOrder::GetLE32(&bytes[own]), CBuilding::kRecordVersion);
    ASSERT_EQ(ByteOrder::GetLE32(&bytes[HeadAt(1, kType)]), static_cast<uint32_t>(id));
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
        int width;
    } cases[] = {
        {"version 2", 0, 2, 4},
        {"count above 4000", kCountAt, 4001, 4},
        {"count not the number stored", kCountAt, 2, 4},
        {"negative count", kCountAt, 0xFFFFFFFFu, 4},
        {"head of no building", HeadAt(1, kType), 0, 4},
        {"head in another list", HeadAt(2, kType), static_cast<uint32_t>(id), 4},
        {"head beyond the entity table", HeadAt(0, 0), 0x10000, 4},
        {"cursor in another list", CursorAt(1, 4), static_cast<uint32_t>(id), 4},
        {"building version", own, 2, 1},
        {"type 80", own + 18, 80, 1},
        {"role kind 21", own + 19, 21, 1},
        {"role of another class", own + 19, 4, 1},
        {"race 4", entity + 17, 0x14, 1},
        {"player 9", entity + 17, 0x90, 1},
        {"listed type other than the record's", entity + 10, kType + 1, 1},
    };
    for (const auto& c : cases) {
        Fresh();
        std::vector<uint8_t> bad = bytes;
        if (c.width == 4)
            ByteOrder::PutLE32(&bad[c.at], c.value);
        else
            bad[c.at] = static_cast<uint8_t>(c.value);
        EXPECT_THROW(Load(bad), CJ6InvalidMapException) << c.what;
        EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr) << c.what;
        EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 0) << c.what;
        EXPECT_EQ(g_cBuildingMgr.GetFirstBuildingId(1, kType), 0) << c.what;
    }
    for (size_t cut : {size_t{3}, kNumberAt + 2, own + 10, bytes.size() - 1}) {
        Fresh();
        const std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(Load(shorter), CJ6InvalidMapException) << cut;
        EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr) << cut;
    }
}

} // namespace
