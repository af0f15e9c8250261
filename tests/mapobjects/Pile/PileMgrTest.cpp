// The pile manager: the pool limit, deletion, the role kind table, the
// nearest source pile, goods dropped on the ground, race conversion and the
// install into the game run.
#include <string>
#include <tuple>

#include "PileTestSupport.h"
#include "baselib/ChunkTypes.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/Pile/PileSubsystem.h"
#include "mapobjects/VehicleServices.h"

namespace {

// A role of the test's own class that counts its living objects.
class CCountedRole : public IPileRole {
public:
    CCountedRole() { ++s_iLive; }
    ~CCountedRole() override { --s_iLive; }
    // Has the form that SetRoleKind takes for a role's maker, so the manager can build this role
    // like one of its own.
    static IPileRole* Create() { return new CCountedRole(); }
    uint32_t ClassID() const override { return s_uClassID; }
    // Goes up in the constructor and down in the destructor, so 0 after a test means that no role
    // object was leaked.
    static int s_iLive;
    // The role kind table gets the address of this id and not its value, so it has to be a static
    // that outlives the entry.
    static uint32_t s_uClassID;
};
int CCountedRole::s_iLive = 0;
uint32_t CCountedRole::s_uClassID = 0xFFFFFFFFu;

} // namespace

TEST_F(PileMgrTest, The20001stPileIsRefusedUntilOneIsDeleted)
{
    // 144 x 144 gives 20736 elements. The last pile, number 19999, lands on (127, 138), still
    // above the four bottom rows without a sector, which start at y 140.
    MakeWorld(144);  // an element for each of 20000 piles
    int last = 0;
    for (int i = 0; i < CPileMgr::kMaxPiles; ++i) {
        last = g_cPileMgr.AddPile(i % 144, i / 144, GOOD_BOARD, 1, CPileMgr::kRoleStorage);
        ASSERT_NE(last, 0) << i;
    }
    ASSERT_EQ(g_cPileMgr.NumPiles(), CPileMgr::kMaxPiles);
    // Element (1, 1) already holds the pile made for i = 145. The same call succeeds after the
    // deletion below, so the refusal here comes from the limit and not from the occupied element.
    EXPECT_EQ(g_cPileMgr.AddPile(1, 1, GOOD_BOARD, 1, CPileMgr::kRoleStorage), 0);
    EXPECT_EQ(g_cPileMgr.NumPiles(), CPileMgr::kMaxPiles);
    g_cPileMgr.DeletePile(last);
    EXPECT_EQ(g_cPileMgr.NumPiles(), CPileMgr::kMaxPiles - 1);
    EXPECT_NE(g_cPileMgr.AddPile(1, 1, GOOD_BOARD, 1, CPileMgr::kRoleStorage), 0);
    EXPECT_EQ(g_cPileMgr.NumPiles(), CPileMgr::kMaxPiles);
}

TEST_F(PileMgrTest, AFullEntityTableMakesNoPileAndFreesItsRole)
{
    // SetRoleKind hands back the entry it replaces. It is put back below, since the table is
    // shared with the other tests.
    const CPileMgr::SRoleKind saved = CPileMgr::SetRoleKind(2, {&CCountedRole::Create, &CCountedRole::s_uClassID});
    const int minFree = CMapObjectMgr::m_iMinFreeId;
    CMapObjectMgr::m_iMinFreeId = 0xFFFF;  // every id taken from here on
    EXPECT_EQ(g_cPileMgr.AddPile(5, 5, GOOD_BOARD, 3, 2), 0);
    // The true value returns before anything else can ask the table for an id.
    CMapObjectMgr::m_iMinFreeId = minFree;
    CPileMgr::SetRoleKind(2, saved);
    // AddPile must delete the role when the pile it was meant for cannot be made. The checks below
    // show that neither the count nor the map kept a trace of the attempt.
    EXPECT_EQ(CCountedRole::s_iLive, 0);
    EXPECT_EQ(g_cPileMgr.NumPiles(), 0);
    EXPECT_EQ(g_cWorld.PileId(5, 5), 0);
}

TEST_F(PileMgrTest, DeletingCountsDownOnceAndIgnoresOtherIds)
{
    const int id = g_cPileMgr.AddPile(5, 5, GOOD_BOARD, 3, CPileMgr::kRoleStorage);
    ASSERT_NE(id, 0);
    // A local entity, so it is destroyed at the end of the test body, before TearDown drops the
    // table.
    CObserverEntity other;
    // Id 0, the id of an entity that is no pile, and the second delete of the same pile must each
    // leave the count alone. Counting down twice would give -1 and shift the pool limit.
    g_cPileMgr.DeletePile(0);
    g_cPileMgr.DeletePile(other.m_uId);
    EXPECT_EQ(g_cPileMgr.NumPiles(), 1);
    g_cPileMgr.DeletePile(id);
    g_cPileMgr.DeletePile(id);  // already killed
    EXPECT_EQ(g_cPileMgr.NumPiles(), 0);
    EXPECT_EQ(g_cWorld.PileId(5, 5), 0);
}

TEST_F(PileMgrTest, RoleKindsWithoutAClassGiveTheReportAndNoPile)
{
    // These kinds have a role class. The caller owns the role that CreatePileRole returns, hence
    // the delete.
    for (int kind : {0, 1, 2, 3, 5}) {
        IPileRole* role = CPileMgr::CreatePileRole(kind);
        ASSERT_NE(role, nullptr) << kind;
        delete role;
    }
    const std::string report = "ERROR: Internal Error (P0)! Aborting!\nInterner Fehler (P0) aufgetreten! "
                               "Programm wird beendet!. File Pile/CPileMgr.cpp";
    for (int kind : {-1, 4, 6}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(CPileMgr::CreatePileRole(kind), nullptr) << kind;
        // rfind with position 0 can match only at the very start, so this tests a prefix and
        // ignores whatever the report prints after the file name.
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind(report, 0), 0u) << kind;
    }
    // AddPile with kind 4 prints the same report. It is captured to keep it out of the test
    // output, and its text is not checked again.
    testing::internal::CaptureStdout();
    EXPECT_EQ(g_cPileMgr.AddPile(5, 5, GOOD_BOARD, 3, 4), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_cPileMgr.NumPiles(), 0);
}

TEST_F(PileMgrTest, NearestPileSkipsPilesWithoutFreeGoodsAndPrefersOutputPiles)
{
    struct SCase {
        const char* name;
        std::vector<std::tuple<int, int, int, int>> piles;  // x, y, role kind, amount
        int expected;  // index of the pile found, -1 none
    };
    // Output and storage piles stay offered when empty; a pile whose goods
    // are all reserved is skipped the same way.
    const SCase cases[] = {
        {"output at 7 beats storage at 4", {{14, 10, 2, 3}, {17, 10, 0, 3}}, 1},
        {"storage at 4 beats output at 9 when listed first", {{19, 10, 0, 3}, {14, 10, 2, 3}}, 1},
        {"of equal distances the first in the list", {{14, 10, 2, 3}, {10, 14, 2, 3}}, 1},
        {"the nearest after skipping empty piles", {{11, 10, 2, 0}, {20, 10, 2, 1}, {12, 10, 0, 0}}, 1},
        {"none with free goods", {{11, 10, 2, 0}, {12, 10, 0, 0}}, -1},
    };
    for (const SCase& c : cases) {
        std::vector<int> ids;
        for (const auto& [x, y, kind, amount] : c.piles)
            ids.push_back(g_cPileMgr.AddPile(x, y, GOOD_BOARD, amount, kind));
        // The offer list has the newest pile at its head.
        const int head = Sector(1)->GetGoodOffer(GOOD_BOARD);
        ASSERT_EQ(head, ids.back()) << c.name;
        EXPECT_EQ(g_cPileMgr.GetNearestPile(head, 10, 10), c.expected < 0 ? 0 : ids[static_cast<size_t>(c.expected)])
            << c.name;
        // Each pile leaves the offer list before it is deleted, so that the next case builds its
        // list from nothing and the check of the head holds.
        for (int id : ids) {
            Pile(id)->CancelCompleteOfferIfInOfferList(0);
            g_cPileMgr.DeletePile(id);
        }
    }
    // A pile reserved up to its amount is no source either.
    const int reserved = g_cPileMgr.AddPile(12, 10, GOOD_BOARD, 2, CPileMgr::kRoleStorage);
    CObserverEntity collector;
    // Both of the 2 boards are reserved, which leaves 0 free although the pile still holds goods.
    Pile(reserved)->AttachAndIncAmountLeaving(collector.m_uId, 2, static_cast<T_OBSERVER_TARGET>(2));
    EXPECT_EQ(g_cPileMgr.GetNearestPile(reserved, 10, 10), 0);
    // The reservation is undone while the collector still exists; it is a local and goes away at
    // the end of the test.
    Pile(reserved)->NotifyTargetDieAndDetachAllObservers();
    EXPECT_EQ(g_cPileMgr.GetNearestPile(0, 10, 10), 0);
    CObserverEntity notAPile;
    EXPECT_EQ(g_cPileMgr.GetNearestPile(notAPile.m_uId, 10, 10), 0);
}

TEST_F(PileMgrTest, NearestOfferedPileOfAPlayersSector)
{
    const int roman = g_cPileMgr.AddPile(12, 10, GOOD_STONE, 2, CPileMgr::kRoleStorage);
    g_cPileMgr.AddPile(40, 10, GOOD_STONE, 2, CPileMgr::kRoleStorage);
    EXPECT_EQ(g_cPileMgr.GetNearestPileIDOfferGood(1, 10, 10, GOOD_STONE), roman);
    // Player 2 does own a stone pile at x = 40, but the search starts from the sector at (10, 10),
    // which belongs to player 1.
    EXPECT_EQ(g_cPileMgr.GetNearestPileIDOfferGood(2, 10, 10, GOOD_STONE), 0);  // not the player's sector
    EXPECT_EQ(g_cPileMgr.GetNearestPileIDOfferGood(1, 10, 10, GOOD_BOARD), 0);
    EXPECT_EQ(g_cPileMgr.GetNearestPileIDOfferGood(1, 10, 62, GOOD_STONE), 0);  // no sector there
    // A position off the map must give 0 as well, without a look-up outside the world's arrays.
    EXPECT_EQ(g_cPileMgr.GetNearestPileIDOfferGood(1, -1, 500, GOOD_STONE), 0);
}

TEST_F(PileMgrTest, DroppedGoodsFillLoosePilesFirstThenOneNewPile)
{
    // The pile beside the drop point stands at (x + 1, y), with kind 3 for loose and 2 for
    // storage. The last three fields are what both piles must hold afterwards.
    struct SCase {
        const char* name;
        int x, y, good, n;
        int nearGood, nearAmount, nearKind;  // a pile beside (x, y)
        int nearAfter, centreGood, centreAmount;
    };
    // A pile takes 8 goods, so a loose pile of 6 boards takes 2 of 5 and the centre gets 3. Goods
    // are converted before a pile is looked for: on Viking land 5 sheep become pigs, 3 fill the
    // pig pile of 5 and 2 stay, while a pile of sheep beside them is passed over.
    const SCase cases[] = {
        {"5 boards beside a loose pile of 6 go 2 + 3", 10, 10, GOOD_BOARD, 5, GOOD_BOARD, 6, 3, 8, GOOD_BOARD, 3},
        {"a storage pile is not filled", 10, 10, GOOD_BOARD, 5, GOOD_BOARD, 6, 2, 6, GOOD_BOARD, 5},
        {"another good is not filled", 10, 10, GOOD_STONE, 4, GOOD_BOARD, 6, 3, 6, GOOD_STONE, 4},
        {"sheep dropped on Viking land fill a pig pile", 40, 10, GOOD_SHEEP, 5, GOOD_PIG, 5, 3, 8, GOOD_PIG, 2},
        {"sheep dropped on Viking land become pigs", 40, 10, GOOD_SHEEP, 4, GOOD_SHEEP, 5, 3, 5, GOOD_PIG, 4},
        {"sheep stay sheep on Roman land", 10, 10, GOOD_SHEEP, 4, GOOD_PIG, 5, 3, 5, GOOD_SHEEP, 4},
    };
    for (const SCase& c : cases) {
        const int near = g_cPileMgr.AddPile(c.x + 1, c.y, c.nearGood, c.nearAmount, c.nearKind);
        ASSERT_NE(near, 0) << c.name;
        // The return value is the number of goods that found a place, here the full number
        // dropped.
        EXPECT_EQ(g_cPileMgr.SearchSpaceForGoods(c.x, c.y, c.good, c.n), c.n) << c.name;
        EXPECT_EQ(Pile(near)->Amount(), c.nearAfter) << c.name;
        CPile* centre = PileOn(c.x, c.y);
        ASSERT_NE(centre, nullptr) << c.name;
        EXPECT_EQ(centre->m_uGood, c.centreGood) << c.name;
        EXPECT_EQ(centre->Amount(), c.centreAmount) << c.name;
        EXPECT_EQ(centre->m_uRoleId, CPileMgr::kRoleLoose) << c.name;
        EXPECT_EQ(g_cPileMgr.NumPiles(), 2) << c.name;
        // Both piles are withdrawn and deleted because later cases use the same elements and count
        // on finding exactly two piles.
        for (CPile* p : {Pile(near), centre}) {
            p->CancelCompleteOfferIfInOfferList(0);
            g_cPileMgr.DeletePile(p->m_uId);
        }
    }
}

TEST_F(PileMgrTest, DroppedGoodsAvoidBlockedAndSectorlessElements)
{
    // The centre holds a map object and its neighbours carry blocking flags.
    g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(10, 10), 99);
    // Four different flag bits, with two of them repeated to cover the six neighbours. Each bit
    // alone must keep goods off its element.
    const int flags[] = {0x01, 0x08, 0x10, 0x20, 0x01, 0x08};
    const int dx[] = {1, 1, 0, -1, -1, 0}, dy[] = {0, 1, 1, 0, -1, -1};
    for (int d = 0; d < 6; ++d)
        g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(10 + dx[d], 10 + dy[d])] = static_cast<uint8_t>(flags[d]);
    // With the centre and the whole first ring closed, the 3 logs have to land at least two steps
    // away, and still together in one pile.
    EXPECT_EQ(g_cPileMgr.SearchSpaceForGoods(10, 10, GOOD_LOG, 3), 3);
    EXPECT_EQ(g_cWorld.PileId(10, 10), 0);
    for (int d = 0; d < 6; ++d)
        EXPECT_EQ(g_cWorld.PileId(10 + dx[d], 10 + dy[d]), 0);
    EXPECT_EQ(g_cPileMgr.NumPiles(), 1);
    // Below the land no element has a sector: the goods go up to it.
    EXPECT_EQ(g_cPileMgr.SearchSpaceForGoods(5, 63, GOOD_LOG, 2), 2);
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(g_cWorld.PileId(x, 63), 0);
    EXPECT_EQ(g_cPileMgr.SearchSpaceForGoods(5, 5, GOOD_LOG, 0), 0);
}

TEST_F(PileMgrTest, DroppedGoodsLieOnWalkableLandOfNobodysEconomy)
{
    // Wild tiles have a walkable sector but eco-sector 0, unlike the bottom rows with tile 0. The
    // patch reaches 8 elements from the drop point, so goods that needed an eco-sector would end
    // up elsewhere than on (8, 8).
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            g_cWorld.m_pTileIds->m_pData[g_cWorld.WorldIdx(x, y)] = static_cast<unsigned short>(kWildTile);
    EXPECT_EQ(g_cPileMgr.SearchSpaceForGoods(8, 8, GOOD_BOARD, 3), 3);
    CPile* p = PileOn(8, 8);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_uGood, GOOD_BOARD);
    EXPECT_EQ(p->Amount(), 3);
    EXPECT_EQ(g_cPileMgr.NumPiles(), 1);
}

TEST_F(PileMgrTest, MoreThanEightDroppedGoodsMakeNoOverfullPile)
{
    // 11 stones split into a full pile of 8 on the drop point and a second pile with the other 3.
    EXPECT_EQ(g_cPileMgr.SearchSpaceForGoods(20, 20, GOOD_STONE, 11), 11);
    ASSERT_NE(PileOn(20, 20), nullptr);
    EXPECT_EQ(PileOn(20, 20)->Amount(), 8);
    EXPECT_EQ(g_cPileMgr.NumPiles(), 2);
}

TEST_F(PileMgrTest, GoodsOfOtherRacesConvert)
{
    struct SCase {
        int good, race, expected;
    };
    // A good that the race does not use turns into its counterpart: agave becomes grain for Romans
    // and honey for Vikings. Stone, and a good the race already uses, stay the same, as does any
    // good listed with a race number out of range (-1 or RACE_COUNT).
    const SCase cases[] = {
        {GOOD_STONE, RACE_ROMAN, GOOD_STONE},    {GOOD_STONE, RACE_VIKING, GOOD_STONE},
        {GOOD_STONE, RACE_MAYA, GOOD_STONE},     {GOOD_AGAVE, RACE_ROMAN, GOOD_GRAIN},
        {GOOD_PIG, RACE_ROMAN, GOOD_SHEEP},      {GOOD_AGAVE, RACE_VIKING, GOOD_HONEY},
        {GOOD_SHEEP, RACE_VIKING, GOOD_PIG},     {GOOD_WINE, RACE_VIKING, GOOD_MEAD},
        {GOOD_PIG, RACE_VIKING, GOOD_PIG},       {GOOD_PIG, RACE_MAYA, GOOD_GOAT},
        {GOOD_HONEY, RACE_MAYA, GOOD_AGAVE},     {GOOD_WINE, RACE_MAYA, GOOD_TEQUILA},
        {GOOD_SHEEP, -1, GOOD_SHEEP},            {GOOD_SHEEP, RACE_COUNT, GOOD_SHEEP},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CPileMgr::ConvertGoodType(c.good, c.race), c.expected) << c.good << " " << c.race;
    // RACE_DARK converts nothing, which is checked for each good number, including 0.
    for (int good = 0; good < GOOD_TYPE_COUNT; ++good)
        EXPECT_EQ(CPileMgr::ConvertGoodType(good, RACE_DARK), good);
}

TEST_F(PileMgrTest, TheInstallPutsTheManagerIntoTheGameRun)
{
    // The install overwrites global tables and pointers. The old values are copied here and
    // written back at the end, so that later tests find them unchanged.
    const SSaveGameParticipant saved = SaveGameParticipants()[ChunkType::kPiles];
    const SVehicleServices services = VehicleServices();
    auto* hook = GameRunHooks().LoadPileData;
    IPileMgr* seam = g_pPileMgr;
    InstallPileSubsystem();
    EXPECT_EQ(g_pPileMgr, &g_cPileMgr);
    ASSERT_NE(SaveGameParticipants()[ChunkType::kPiles].Object, nullptr);
    // The cast turns the manager's address into that of its IJ6ChunkObject base, the type that
    // Object returns, so that like is compared with like.
    EXPECT_EQ(SaveGameParticipants()[ChunkType::kPiles].Object(), static_cast<IJ6ChunkObject*>(&g_cPileMgr));
    EXPECT_NE(GameRunHooks().LoadPileData, nullptr);
    // A reference and not a copy, so the calls below go through the function pointers just
    // installed. Their piles must turn up on the map, which shows that the pointers reach the real
    // manager.
    const SVehicleServices& s = VehicleServices();
    ASSERT_NE(s.AddPile, nullptr);
    s.AddPile(12, 10, GOOD_AMMO, 4, CPileMgr::kRoleStorage);
    ASSERT_NE(PileOn(12, 10), nullptr);
    EXPECT_EQ(s.GetNearestPileIDOfferGood(1, 10, 10, GOOD_AMMO), g_cWorld.PileId(12, 10));
    s.SearchSpaceForGoods(20, 20, GOOD_AMMO, 2);
    ASSERT_NE(PileOn(20, 20), nullptr);
    EXPECT_EQ(PileOn(20, 20)->Amount(), 2);
    SaveGameParticipants()[ChunkType::kPiles] = saved;
    VehicleServices() = services;
    GameRunHooks().LoadPileData = hook;
    g_pPileMgr = seam;
}
