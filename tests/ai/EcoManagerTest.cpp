// The eco manager over a real game: its orders as logic commands through
// the lockstep queue, its carrier reserves and its building and world
// questions.
#include "EcoAITestSupport.h"

#include "Pathing/TilingTypes.h"
#include "ai/EcoSpecialBuildingInfos.h"
#include "baselib/EventTypes.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/SpiralOffsets.h"

namespace {

using Record = std::array<uint32_t, 4>;  // type, P, Q, sender

// Reduces the delivered commands to four plain numbers, so that a whole sequence can be compared
// with ==. Other fields, such as the tick, stay out of the comparison.
std::vector<Record> Records(const std::vector<SDelivered>& d)
{
    std::vector<Record> v;
    for (const SDelivered& c : d)
        v.push_back({c.type, c.wparam, c.lparam, c.player});
    return v;
}

class EcoManagerTest : public EcoAITest {
protected:
    void SetUp() override { Start(); }
};

// Eleven calls lead to nine records, because the two refused working areas send nothing. The
// comparison also fixes the order of delivery.
TEST_F(EcoManagerTest, EveryOrderIsOneCommandUnderTheManagersPlayer)
{
    CEcoManager& m = Manager();
    const uint32_t p = ecoaitest::kComputer;
    EXPECT_EQ(m.ConstructBuilding(BUILDING_SAWMILL, 40, 50), 0);
    EXPECT_EQ(m.DestroyBuilding(7), 0);
    EXPECT_EQ(m.SwitchBuildingStatus(7), 0);
    EXPECT_EQ(m.SendProduceOrder(7, GOOD_SWORD, 4), 0);
    EXPECT_EQ(m.RecruteSpecialist(7, HOMLING_SWORDSMAN_01, 2), 0);
    EXPECT_TRUE(m.ChangeWorkingAreaTo(7, 40, 50));
    // Columns run from 0 to 127, so 128 is the first one off the map; the next call does the same
    // with a negative row.
    EXPECT_FALSE(m.ChangeWorkingAreaTo(7, 128, 5));
    EXPECT_FALSE(m.ChangeWorkingAreaTo(7, 5, -1));
    // For 5027 the second and third arguments are packed into one word, 12 * 65536 + 3 = 786435,
    // and the last one becomes Q.
    EXPECT_EQ(m.SendNetMessage(5027, 12, 3, 2, 0), 0);
    // For 5028 the arguments are packed already and go through as P and Q; the trailing 7 appears
    // nowhere in the record.
    EXPECT_EQ(m.SendNetMessage(5028, 22 * 65536 + 15, 12 * 65536 + 5, 2, 7), 0);
    // Whatever sender the caller names, the manager's own player sends.
    EXPECT_EQ(m.SendNetMessage(5027, 12, 2, 1, 5), 0);
    // Positions travel as x + y * 65536, so (40, 50) becomes 3276840. Production orders put the
    // building id in the upper half and the good or unit in the lower: 7 * 65536 + GOOD_SWORD.
    const std::vector<Record> expected = {
        {EventType::kCmdBuild, BUILDING_SAWMILL, 40 + 50 * 65536, p},
        {EventType::kCmdCrushBuilding, 7, 0, p},
        {EventType::kCmdSwitchBuilding, 7, 0, p},
        {EventType::kCmdUrgentProduction, 7 * 65536 + GOOD_SWORD, 4, p},
        {EventType::kCmdUnitProduction, 7 * 65536 + HOMLING_SWORDSMAN_01, 2, p},
        {EventType::kCmdSetWorkingArea, 7, 40 + 50 * 65536, p},
        {EventType::kCmdUnitReservation, 12 * 65536 + 3, 0, p},
        {EventType::kCmdSupplyShareChange, 22 * 65536 + 15, 12 * 65536 + 5, p},
        {EventType::kCmdUnitReservation, 12 * 65536 + 2, 5, p},
    };
    EXPECT_EQ(Records(Delivered()), expected);
}

TEST_F(EcoManagerTest, AThirdPlayersManagerSendsAsThatPlayer)
{
    CEcoManager& m = Manager(Sector(ecoaitest::kThirdX, ecoaitest::kThirdY));
    ASSERT_EQ(m.GetPlayerId(), ecoaitest::kThird);
    EXPECT_EQ(m.GetRace(), RACE_VIKING);
    // The call names player 2 as sender, yet the record must carry 3, the owner of the manager's
    // eco-sector.
    m.SendNetMessage(5027, m.GetEcoSectorID(), 2, 2, 1);
    m.DestroyBuilding(9);
    const std::vector<Record> r = Records(Delivered());
    ASSERT_EQ(r.size(), 2u);
    for (const Record& c : r)
        EXPECT_EQ(c[3], static_cast<uint32_t>(ecoaitest::kThird));
}

// A plain TEST without the fixture, because it needs the state in which no engine exists. The
// opening assertion would fail if an earlier test had left its engine behind.
TEST(EcoManagerCommandTest, ACommandCarriesTheEngineTickOr0WithoutOne)
{
    ASSERT_EQ(g_pEvnEngine, nullptr);
    EXPECT_EQ(CEcoManager::MakeCommand(5002, 7, 0, 2).m_uiTick, 0u);
    // Creating the driver brings up the engine, and its counter becomes the tick that MakeCommand
    // reads.
    CEcoCommandLog driver(3);
    driver.counter = 17;
    const CEvn_Logic c = CEcoManager::MakeCommand(5025, 3, 9, 2);
    EXPECT_EQ(c.m_uiTick, 17u);
    EXPECT_EQ(c.m_pPayload, nullptr);
    EXPECT_EQ(c.m_usPayloadSize, 0);
    EXPECT_EQ(c.m_ucPlayer, 2);
    EXPECT_EQ(c.m_ucFlag, 0);
    // An engine without a tick source counts like no engine: the tick is 0 again. The source is
    // put back before the driver goes out of scope.
    driver.engine->m_pTickSource = nullptr;
    EXPECT_EQ(CEcoManager::MakeCommand(5025, 3, 9, 2).m_uiTick, 0u);
    driver.engine->m_pTickSource = &driver.counter;
}

TEST_F(EcoManagerTest, TheCarrierReservesAreClampedByTheSector)
{
    CEcoManager& m = Manager();
    m.SetMinimumCarrierForRecruitment(12);
    // Setting the same value twice must leave it at 12. The values are read back without stepping
    // the queue, so they take effect at once.
    m.SetMinimumCarrierForRecruitment(12);
    EXPECT_EQ(m.GetMinimumCarrierForRecruitment(), 12);
    // 150 is cut to 99 and, for the other reserve, 3 is raised to 5.
    m.SetMinimumCarrierForRecruitment(150);
    EXPECT_EQ(m.GetMinimumCarrierForRecruitment(), 99);
    m.SetMinimumCarrier(3);
    EXPECT_EQ(m.GetMinimumCarrier(), 5);
}

TEST_F(EcoManagerTest, BuildingListsKeepToTheSectorAndToSitesAndFinishedBuildings)
{
    CEcoManager& m = Manager();
    int x, y;
    ASSERT_TRUE(FindPlace(BUILDING_HUNTERHUT, ecoaitest::kComputer, 40, 45, x, y));
    const int site = Site(x, y, BUILDING_HUNTERHUT);
    // The search goes on eight columns to the right of the first site. The starting point is
    // passed by value, so x and y can serve as start and result in one call.
    ASSERT_TRUE(FindPlace(BUILDING_HUNTERHUT, ecoaitest::kComputer, x + 8, y, x, y));
    const int neither = Site(x, y, BUILDING_HUNTERHUT);
    // Starts at (18, 59), inside the island's disc, to get a building of the same player in
    // another eco-sector. The assertion on Sector below confirms that.
    ASSERT_TRUE(FindPlace(BUILDING_HUNTERHUT, ecoaitest::kComputer, ecoaitest::kIslandX - 3, ecoaitest::kIslandY - 1, x, y));
    const int island = Standing(x, y, BUILDING_HUNTERHUT);
    ASSERT_NE(site, 0);
    ASSERT_NE(neither, 0);
    ASSERT_NE(island, 0);
    ASSERT_NE(Sector(x, y), m.GetEcoSectorID());
    // With both flags gone the building still exists but is neither a site nor finished, which is
    // the state the id list has to skip.
    CBuildingMgr::GetBuilding(neither)->m_uFlags &= ~(CBuilding::kFlagSite | CBuilding::kFlagReady);
    // The 99 must be gone afterwards: the call replaces the list, and a query that finds nothing
    // empties it.
    std::vector<int> ids = {99};
    EXPECT_EQ(m.GetBuildingIDs(BUILDING_HUNTERHUT, ids), 1);
    EXPECT_EQ(ids, (std::vector<int>{site}));
    // This count follows a rule of its own: it gives 2 where the id list holds one entry.
    EXPECT_EQ(m.GetBuildingAmount(BUILDING_HUNTERHUT), 2);
    EXPECT_EQ(m.GetBuildingIDs(BUILDING_NO_BUILDING, ids), 0);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(m.CheckBuildingId(static_cast<unsigned>(site)));
    // An existing building of the same player is still refused when it stands in another
    // eco-sector.
    EXPECT_FALSE(m.CheckBuildingId(static_cast<unsigned>(island)));
    EXPECT_FALSE(m.CheckBuildingId(0));
    EXPECT_FALSE(m.CheckBuildingId(65535));
    // Puts the site flag back, so that the game is not torn down with a building in the artificial
    // state.
    CBuildingMgr::GetBuilding(neither)->m_uFlags |= CBuilding::kFlagSite;
}

TEST_F(EcoManagerTest, BuildingQuestionsOnSitesAndOnIdsThatNameNoBuilding)
{
    CEcoManager& m = Manager();
    const int site = Site(37, 50, BUILDING_SAWMILL);
    ASSERT_NE(site, 0);
    int x = -1, y = -1;
    ASSERT_TRUE(m.GetBuildingPosition(site, x, y));
    EXPECT_EQ(x, 37);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(m.GetBuildingType(site), BUILDING_SAWMILL);
    // A site stays below 100, the value it must not reach before it is finished.
    EXPECT_LE(m.BuildingProgress(site), 99);
    EXPECT_FALSE(m.IsActive(site));
    EXPECT_EQ(m.GetBuildingEcoSectorID(site), m.GetEcoSectorID());
    EXPECT_EQ(m.GetCountOfGoodsForBuilding(BUILDING_SAWMILL, ECO_NEEDED_BOARDS), 5);
    EXPECT_EQ(m.GetCountOfGoodsForBuilding(BUILDING_SAWMILL, ECO_NEEDED_STONES), 2);
    // Nothing has been delivered yet, so the pending boards equal the full cost of 5. The resource
    // value 3 on the next line answers 0.
    EXPECT_EQ(m.GetCountOfPendingGoodsForBuilding(site, ECO_NEEDED_BOARDS), 5);
    EXPECT_EQ(m.GetCountOfPendingGoodsForBuilding(site, static_cast<IECONEEDEDRESOURCE>(3)), 0);
    EXPECT_EQ(m.GetRemainingNrOfHomlingsComingOutOfResidence(site), 0);
    for (int id : {0, 60000}) {
        // Set to -1 anew for both ids, so that the zeros below prove the failed query wrote its
        // outputs.
        x = y = -1;
        EXPECT_FALSE(m.GetBuildingPosition(id, x, y));
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(m.BuildingProgress(id), 0);
        EXPECT_EQ(m.GetBuildingType(id), BUILDING_NO_BUILDING);
        EXPECT_EQ(m.GetPileAmount(id, GOOD_LOG), 0);
        EXPECT_EQ(m.GetBuildingEcoSectorID(id), 0);
        EXPECT_EQ(m.GetPositionWorkingArea(id, x, y), 0);
    }
    EXPECT_EQ(m.GetContentOfWorkingArea(BUILDING_WOODCUTTERHUT, 40, 50), 0);
    EXPECT_EQ(m.GetNrOfHomlingComingOutOfResidence(BUILDING_RESIDENCESMALL), 4);
}

TEST_F(EcoManagerTest, AGrainFarmsAreaCountsFlatFreeGrassOnly)
{
    CEcoManager& m = Manager();
    const int x = 37, y = 50;
    // The rings of the farm's record (the data the process read first) of
    // flat grass at one height, minus a blocked element.
    const int ring = m.GetWorkingAreaSize(BUILDING_GRAINFARM);
    // The size is asked from the manager rather than assumed. With 0 the loop would prepare hardly
    // any ground and the test would show little.
    ASSERT_GT(ring, 0);
    int expected = 0;
    // Last(ring) is the index of the ring's final offset, hence the <=. Each offset within the
    // rings is prepared and counted once.
    for (int i = 0; i <= CSpiralOffsets::Last(ring); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int idx = g_cWorld.WorldIdx(x + o.dx, y + o.dy);
        g_cWorld.m_pLandscape->m_pData[idx].m_uLandscapeType = 16;
        g_cWorld.m_pLandscape->m_pData[idx].m_uGfx0 = 8;
        ++expected;
    }
    // The element next to the centre lies in the prepared rings, so blocking it must lower the
    // result by exactly one.
    const int blocked = g_cWorld.WorldIdx(x + 1, y);
    g_cWorld.m_pFlags->m_pData[blocked] |= 0x01;
    EXPECT_EQ(m.GetContentOfWorkingArea(BUILDING_GRAINFARM, x, y), expected - 1);
    // The same ground is worth nothing to a vineyard, so the answer depends on the building type
    // and not just on the area.
    EXPECT_EQ(m.GetContentOfWorkingArea(BUILDING_VINYARD, x, y), 0);
}

TEST_F(EcoManagerTest, TheBuildingInfosOutliveTheFirstOfTwoManagers)
{
    // The managers are made here and not through Manager(), because the fixture would keep them
    // until TearDown and the moment the last one goes could not be tested.
    ASSERT_EQ(CEcoManager::LiveCount(), 0);
    auto first = std::make_unique<CEcoManager>(MainSector(), &m_cSectorAI, &m_cQueue);
    auto second = std::make_unique<CEcoManager>(MainSector(), &m_cSectorAI, &m_cQueue);
    const CAIEcoSpecialBuildingInfos* infos = CAIEcoSpecialBuildingInfos::Instance();
    ASSERT_NE(infos, nullptr);
    first.reset();
    EXPECT_EQ(CAIEcoSpecialBuildingInfos::Instance(), infos);
    EXPECT_EQ(infos->GetNrNeededBoards(RACE_ROMAN, BUILDING_WOODCUTTERHUT), 4);
    // 6 * 5 = 30 elements for the footprint and 5 more for the parts outside it make 35.
    EXPECT_EQ(infos->GetBlockingBitAmount(RACE_ROMAN, BUILDING_WOODCUTTERHUT), 35)
        << "its 6 x 5 footprint, its flag beside it, its door, builders and pile below it";
    EXPECT_EQ(infos->GetBoundingBoxInfo(4, 1), nullptr);
    EXPECT_EQ(infos->GetNrNeededGold(0, 0), 0);
    // The shared infos go with the last manager: after this the instance is null and the count is
    // back at 0.
    second.reset();
    EXPECT_EQ(CAIEcoSpecialBuildingInfos::Instance(), nullptr);
    EXPECT_EQ(CEcoManager::LiveCount(), 0);
}

TEST_F(EcoManagerTest, IdentityAndServices)
{
    CEcoManager& m = Manager();
    EXPECT_EQ(m.InterfaceVersion(), 2);
    EXPECT_EQ(m.GetPlayerId(), ecoaitest::kComputer);
    EXPECT_EQ(m.GetRace(), RACE_ROMAN);
    EXPECT_EQ(m.GetSectorAI(), &m_cSectorAI);
    EXPECT_EQ(m.GetEventQueue(), &m_cQueue);
    EXPECT_NE(m.GetConfigManager(), nullptr);
    EXPECT_EQ(m.GetLastSpiralIndex(2), CSpiralOffsets::Last(2));
    // A ring above the table is cut to kMaxRing, and a negative one gives index 0, the spiral's
    // start.
    EXPECT_EQ(m.GetLastSpiralIndex(1000), CSpiralOffsets::Last(CSpiralOffsets::kMaxRing));
    EXPECT_EQ(m.GetLastSpiralIndex(-3), 0);
    int dx = 0, dy = 0;
    m.GetSpiralDeltaOffset(1, dx, dy);
    EXPECT_EQ(dx, CSpiralOffsets::m_sOffsets[1].dx);
    EXPECT_EQ(dy, CSpiralOffsets::m_sOffsets[1].dy);
    m_pGame->Tick();
    m_pGame->Tick();
    // The manager's time counts game ticks and not milliseconds: two ticks give 2.
    EXPECT_EQ(m.timeGetTime(), 2);
}

// Square (60, 60) lies outside the 128 map: its tile list is the test's.
class BorderTest : public EcoManagerTest {
protected:
    static constexpr int kSX = 60, kSY = 60;
    void TearDown() override
    {
        // The tile tables are static and would carry the test's list into later tests, so it is
        // removed before the game goes.
        Clear();
        EcoManagerTest::TearDown();
    }
    void Clear()
    {
        // Resets the square's list and just the tiles that List has taken, so the rest of the tile
        // table stays as the game built it.
        CTiles::SquareList(kSX, kSY) = SSquareFirstLast{};
        for (unsigned t : m_vTiles)
            CTiles::m_cTiles[t] = STile{};
        m_vTiles.clear();
    }
    // The square's list anew: land tiles of the eco-sectors in order, -1
    // for a tile of the list's tail (the catapult tiling's).
    void List(const std::vector<int>& sectors)
    {
        Clear();
        // Tiles are taken from near the end of the table, counting upwards from kLast - 10; the
        // longest list used has three entries. Index 0 stands for no tile, which is why previous
        // starts there.
        unsigned previous = 0, id = TileId::kLast - 10;
        for (int s : sectors) {
            STile& t = CTiles::m_cTiles[id];
            t = STile{};
            t.m_uType = s < 0 ? TileType::kCatapult : TileType::kLand;
            t.m_uEcoSector = static_cast<uint16_t>(s < 0 ? 0 : s);
            t.m_uSquarePrev = static_cast<uint16_t>(previous);
            // Links the tiles both ways: the first becomes the head of the square's list, a later
            // one is entered as its predecessor's next. For {me, other} the head is kLast - 10 and
            // the last tile kLast - 9.
            if (previous)
                CTiles::m_cTiles[previous].m_uSquareNext = static_cast<uint16_t>(id);
            else
                CTiles::SquareList(kSX, kSY).first = static_cast<uint16_t>(id);
            // Moved along with each tile, so it is right whatever the length. An empty list leaves
            // the cleared square untouched.
            CTiles::SquareList(kSX, kSY).last = static_cast<uint16_t>(id);
            m_vTiles.push_back(id);
            previous = id++;
        }
    }
    std::vector<unsigned> m_vTiles;
};

TEST_F(BorderTest, TheThreeCasesOfTheTileList)
{
    CEcoManager& m = Manager();
    // Any id unlike our own will do for the other land, as the tiles carry it merely as a number.
    const int me = m.GetEcoSectorID(), other = me + 1000;
    const struct {
        std::vector<int> list;
        bool border;
    } cases[] = {
        {{}, false},               // no tile
        {{-1, me}, false},         // the list starts with its tail
        {{me}, false},             // ours alone
        {{me, me, other}, true},   // ours, then other land
        {{me, -1}, true},          // ours, then the tail
        {{other, me}, true},       // other land, then ours
        {{other, -1, me}, false},  // ours only behind the tail
        {{other, other}, false},   // none of ours
    };
    // List clears the previous case first, so the order of the cases does not matter. In {other,
    // -1, me} the tail's tile ends the land part, so our tile behind it does not count, while in
    // {me, -1} that same tile makes the square a border.
    for (const auto& c : cases) {
        List(c.list);
        EXPECT_EQ(m.IsBorderElement(kSX, kSY), c.border) << ::testing::PrintToString(c.list);
    }
    // Column 64 and row -1 lie outside the 64 x 64 squares and answer false.
    EXPECT_FALSE(m.IsBorderElement(64, 0));
    EXPECT_FALSE(m.IsBorderElement(0, -1));
}

} // namespace
