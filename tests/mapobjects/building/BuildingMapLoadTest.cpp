// A new map's buildings (map chunk 8): the footprint they leave in the
// world layers, start soldiers, and records that are skipped.
#include "BuildingMgrWorld.h"

#include <filesystem>

#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "mapwriter/BuildingChunkWriter.h"
#include "mapwriter/MapWriter.h"

namespace {

using mapwriter::SMapBuilding;

// Building records made in memory are packed by the map writer and handed as raw bytes to the
// global building manager; the results are then read back from the world layers, the manager's
// lists and a log of start soldiers. Load takes the short path through LoadBuildingRecords, while
// the chunk test takes the long one through a map file on disk and LoadBuildingData. Loads add to
// what is already there, so a test's final count covers its earlier loads too. The soldier hook is
// a static pointer of the manager, which is why the fixture sets it for each test and clears it
// afterwards.
SMapBuilding Record(int x, int y, int type, int player)
{
    SMapBuilding b;
    // Coordinates narrow to 16 bits, type and player to 8. The largest values used here, 65535,
    // 200 and 255, still fit, so the manager sees them as written.
    b.x = static_cast<uint16_t>(x);
    b.y = static_cast<uint16_t>(y);
    b.type = static_cast<uint8_t>(type);
    b.player = static_cast<uint8_t>(player);
    return b;
}

class BuildingMapLoadTest : public BuildingMgrTest {
protected:
    void SetUp() override
    {
        BuildingMgrTest::SetUp();
        s_vSoldiers.clear();
        // A lambda without captures has to write to something static, hence the static log that
        // SetUp empties first.
        CBuildingMgr::s_pStartSoldier = [](int tower, int j) { s_vSoldiers.push_back({tower, j}); };
    }
    void TearDown() override
    {
        CBuildingMgr::s_pStartSoldier = nullptr;
        BuildingMgrTest::TearDown();
    }
    static void Load(const std::vector<SMapBuilding>& records)
    {
        const std::vector<uint8_t> bytes = mapwriter::BuildingRecords(records);
        g_cBuildingMgr.LoadBuildingRecords(bytes.data(), bytes.size());
    }
    static std::vector<std::pair<int, int>> s_vSoldiers;
};

std::vector<std::pair<int, int>> BuildingMapLoadTest::s_vSoldiers;

TEST_F(BuildingMapLoadTest, FootprintsOfMapBuildings)
{
    // The Maya castle's door passage lies lower: its record blocks row y + 4.
    m_cTable.m_aInfos[2][BUILDING_CASTLE].m_vBlockRows = {0x40000000u, 0xE0000000u, 0, 0, 0, 0x80000000u};
    Load({Record(20, 20, kType, 1), Record(30, 20, BUILDING_GUARDTOWERSMALL, 1), Record(20, 35, BUILDING_GUARDTOWERBIG, 3),
          Record(35, 35, BUILDING_CASTLE, 2)});
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 4);
    for (int x : {20, 30}) {
        // Object row 1 is 0x40000000: its y is 20 - 1 + 1 = 20 and its x is x - 2 + 1 = x - 1, so
        // the pile lies at (x - 1, 20).
        EXPECT_TRUE(Flags(x - 1, 20) & WORLD_FLAG_PILE_OR_BUILDING) << x;
        EXPECT_EQ(g_cWorld.WalkWearByte(Idx(x - 1, 20)) & kMoveCostMask, 7) << x;
        EXPECT_FALSE(Flags(x, 20) & WORLD_FLAG_PILE_OR_BUILDING) << x;
        for (int dx = -2; dx <= 0; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                EXPECT_TRUE(Flags(x + dx, 20 + dy) & 0x08) << x + dx << "," << 20 + dy;
        EXPECT_FALSE(Flags(x + 1, 20) & 0x08) << x;
        EXPECT_TRUE(Blocked(x - 1, 19) && Blocked(x - 2, 20) && Blocked(x, 20) && Blocked(x - 2, 21)) << x;
        EXPECT_FALSE(Blocked(x - 2, 19) || Blocked(x, 21)) << x;
    }
    // Only the military building marks its tower area and takes the land.
    EXPECT_FALSE(Flags(19, 20) & WORLD_FLAG_TOWER_AREA);
    EXPECT_EQ(Owner(19, 20), 0);
    EXPECT_TRUE(Flags(29, 21) & WORLD_FLAG_TOWER_AREA);
    EXPECT_EQ(Owner(29, 21), 1);
    // The Viking big tower and the Maya castle keep their door passage free.
    EXPECT_FALSE(Blocked(18, 36));
    EXPECT_TRUE(Blocked(19, 34));
    EXPECT_EQ(Owner(18, 36), 3);
    // Row 5 of the mask lies at y 35 - 1 + 5 = 39 and its high bit at x 35 - 2 = 33. The record
    // asks to block that element, yet it has to stay walkable.
    EXPECT_FALSE(Blocked(33, 39));
    EXPECT_TRUE(Blocked(34, 34));
}

TEST_F(BuildingMapLoadTest, StartSoldiersOnlyForMilitaryRecordsThatAskForThem)
{
    SMapBuilding tower = Record(30, 20, BUILDING_GUARDTOWERSMALL, 1);
    tower.useSoldiers = true;
    // Soldiers per slot: two in slot 0 and one in slot 8 make three hook calls, (tower, 0) twice
    // and (tower, 8) once.
    tower.soldiers = {2, 0, 0, 0, 0, 0, 0, 0, 1};
    SMapBuilding unasked = Record(40, 20, BUILDING_GUARDTOWERSMALL, 1);
    unasked.soldiers = {3};
    SMapBuilding sawmill = Record(20, 20, kType, 1);
    sawmill.useSoldiers = true;
    sawmill.soldiers = {1};
    SMapBuilding none = Record(20, 30, 0, 1);
    Load({sawmill, tower, unasked, none});
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 3);
    const int id = g_cBuildingMgr.GetFirstBuildingId(1, BUILDING_GUARDTOWERSMALL);
    const CBuilding* first = CBuildingMgr::GetBuilding(id);
    ASSERT_NE(first, nullptr);
    // New buildings go to the head of the list, so the tower loaded first comes second.
    const int towerId = first->m_uNextBuilding;  // the older of the two
    EXPECT_EQ(s_vSoldiers, (std::vector<std::pair<int, int>>{{towerId, 0}, {towerId, 0}, {towerId, 8}}));
    EXPECT_EQ(g_cBuildingMgr.m_bLoadingMap, 0);
}

TEST_F(BuildingMapLoadTest, BadRecordsAreSkipped)
{
    m_cTable.m_aInfos[0][5].m_uRoleKind = 4;  // a kind without a class
    // Columns start at 30 + 40 = 70, past the last column 63, although the position itself is
    // inside the margin.
    m_cTable.m_aInfos[0][6].m_iAnchorX = -40;  // the footprint lies 40 to the right
    const struct {
        int x, y, type, player;
    } cases[] = {
        {30, 30, 80, 1}, {30, 30, 200, 1}, {30, 30, 5, 1},                 // type
        {30, 30, kType, 0}, {30, 30, kType, 5}, {30, 30, kType, 9}, {30, 30, kType, 255},  // player
        {15, 30, kType, 1}, {30, 15, kType, 1}, {48, 30, kType, 1}, {30, 48, kType, 1},  // margin
        {65535, 30, kType, 1}, {30, 30, 6, 1},                               // off the map
    };
    // Nothing is cleared between rows: one record loaded by mistake would make the later rows fail
    // too.
    for (const auto& c : cases) {
        Load({Record(c.x, c.y, c.type, c.player)});
        EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 0) << c.x << "," << c.y << " type " << c.type << " player " << c.player;
    }
    // The edge of the margin and a good record among bad ones load.
    Load({Record(16, 16, kType, 1), Record(30, 30, 80, 1), Record(47, 47, kType, 4)});
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 2);
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(4, kType, CBuildingMgr::FINISHED), 1);
}

TEST_F(BuildingMapLoadTest, TheMapChunkIsReadFromTheFile)
{
    const std::string path = (std::filesystem::temp_directory_path() / "building_map_load.map").string();
    mapwriter::SMapInfo info;
    info.mapSize = 64;
    mapwriter::CMapWriter writer(info);
    mapwriter::AddBuildingChunk(writer, {Record(20, 20, kType, 1), Record(40, 40, kType, 2)});
    std::string error;
    ASSERT_TRUE(writer.Write(path, &error)) << error;
    J6::CMapFile file;
    ASSERT_TRUE(file.Open(game_string(path.c_str()), J6::CMapFile::kOpenRead, false));
    g_cBuildingMgr.LoadBuildingData(file, ChunkType::kMapBuildings);
    // A map without the chunk has no buildings.
    g_cBuildingMgr.LoadBuildingData(file, ChunkType::kMapPiles);
    // Windows does not normally delete a file that is still open, so closing comes before remove.
    file.Close();
    std::filesystem::remove(path);
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 2);
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(2, kType, CBuildingMgr::FINISHED), 1);
}

TEST_F(BuildingMapLoadTest, TheEditorsEmptyChunkHoldsNoRecord)
{
    const std::vector<uint8_t> empty(16, 0);
    g_cBuildingMgr.LoadBuildingRecords(empty.data(), empty.size());
    std::vector<uint8_t> trailing = mapwriter::BuildingRecords({Record(20, 20, kType, 1)});
    trailing.resize(trailing.size() + 19, 0xFF);
    g_cBuildingMgr.LoadBuildingRecords(trailing.data(), trailing.size());
    // One building after both calls: neither the 16 zero bytes nor the 19 bytes of 0xFF behind the
    // good record count as a record.
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 1);
}

} // namespace
