// The tile and link pools on their own: id allocation, list growth and
// shrinking, compaction and exhaustion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pathing/Tiling.h"
#include "PathingTestSupport.h"
#include "world/Y16X16.h"

namespace {

// Fills the static pools by hand, without a world. MakeTiles comes first, since it resets each
// tile record, and MakeLists then stores each list's index in its tile. A list takes two header
// entries plus its links, padded to an even size: 3 links take 6 entries, 6 links take 8.
class TileStoreTest : public TilingTest {
protected:
    // n tiles in push-back mode at square (0, 0), then the free list.
    static int MakeTiles(int n)
    {
        CTilesAndLinks::InitTiles();
        // The n ids are consecutive from first, which lets the tests address tiles as first + i.
        const int first = CTilesEx::PushTilesBackUndef(n);
        for (int t = first; t < first + n; ++t) {
            STile& r = CTiles::m_cTiles[t];
            r = STile{};
            r.m_uType = TileType::WithSize(TileType::Normal(0, 0, 0, 1), 1);
            r.m_uPosition = static_cast<uint32_t>(Y16X16::Pack(1, 1));
        }
        CTilesEx::DeactivateTilesPushBackMode();
        return first;
    }
    // Writes lists back to back: tile first + i gets counts[i] links.
    static void MakeLists(int first, const std::vector<int>& counts)
    {
        CLinks::InitLinks();
        std::vector<int32_t> links(128);
        for (size_t i = 0; i < counts.size(); ++i) {
            // The targets wrap round the tiles after the owner. They are distinct and never the
            // owner itself as long as counts[i] is below the number of lists, so callers keep to
            // that.
            for (int k = 0; k < counts[i]; ++k)
                links[static_cast<size_t>(k)] = first + static_cast<int>((i + 1 + static_cast<size_t>(k)) % counts.size());
            const int owner = first + static_cast<int>(i);
            const int list = CLinks::PushLinksBack(owner, counts[i], links.data());
            // Index 0 means no list, so a push that returns it has failed.
            ASSERT_NE(0, list) << i;
            CTiles::m_cTiles[owner].m_uLinks = static_cast<uint32_t>(list);
        }
        CLinks::DeactivateLinksPushBackMode();
    }
    static int List(int tile) { return static_cast<int>(CTiles::m_cTiles[tile].m_uLinks); }
    // Entries are given out and freed in twos, so both halves must carry the free mark.
    static bool PairFree(int entry) { return CLinks::m_cLinks[entry] == CLinks::kFreeEntry && CLinks::m_cLinks[entry + 1] == CLinks::kFreeEntry; }
};

// The free list must start right behind the last used id and point back to its head, or the first
// tile made after a build would break the chain.
TEST_F(TileStoreTest, AfterABuildTheUsedIdsRunFromTenWithoutGaps)
{
    Build(Plain(64));
    const int last = CTilesEx::m_iLastUsedTileId;
    ASSERT_GT(last, TileId::kFirst);
    for (int t = TileId::kFirst; t <= last; ++t)
        ASSERT_TRUE(CTiles::InUse(static_cast<unsigned>(t))) << t;
    EXPECT_EQ(last - TileId::kFirst + 1, CTilesEx::m_iNumberOfUsedTiles);
    EXPECT_EQ(static_cast<uint32_t>(last + 1), CTiles::m_cTiles[TileId::kFreeHead].FreeNext());
    EXPECT_EQ(static_cast<uint32_t>(TileId::kFreeHead), CTiles::m_cTiles[last + 1].FreePrev());
    // The owner tiles carry their owner and owner bit.
    const uint32_t owners[9] = {0x10, 0x21, 0x42, 0x83, 0x104, 0x205, 0x406, 0x807, 0x1008};
    // The low four bits are the owner and one bit above them is 0x10 shifted by the owner: for 3
    // that is 0x80 + 3 = 0x83.
    for (int o = 0; o < 9; ++o)
        EXPECT_EQ(owners[o], CTiles::m_cTiles[o].m_uType) << o;
}

// Three links use 2 + 3 + 1 pad = 6 entries and two use 4, so the last pair comes free. Going from
// two links to one still needs 4 entries, the second now being the pad, so nothing is freed.
TEST_F(TileStoreTest, RemovingALinkFreesAPairOnlyFromAnOddList)
{
    struct SCase {
        int links;
        bool pairFreed;
    };
    for (const SCase& c : {SCase{3, true}, SCase{5, true}, SCase{2, false}, SCase{6, false}}) {
        const int first = MakeTiles(8);
        MakeLists(first, {c.links, 1, 1, 1, 1, 1, 1, 1});
        const int list = List(first);
        const int lastPair = list + CLinks::ListSize(c.links) - 2;
        const int removed = CLinks::Links(list)[0];
        ASSERT_EQ(1, CLinks::LinkListRemoveLinkTileId(list, removed));
        EXPECT_EQ(c.links - 1, CLinks::Count(list));
        EXPECT_FALSE(CLinks::LinkListContains(list, removed));
        EXPECT_EQ(c.pairFreed, PairFree(lastPair)) << c.links;
        // The shortened list is the first in the pool, so its freed pair is the lowest gap. With
        // no gap at all the lowest free index equals the maximum.
        EXPECT_EQ(c.pairFreed ? lastPair : CLinks::m_iMaxUsedLinksId, CLinks::m_iMinFreeLinksId) << c.links;
        // The link is already gone, so a second removal reports 0.
        EXPECT_EQ(0, CLinks::LinkListRemoveLinkTileId(list, removed));
    }
}

// Two links fill their 4 entries exactly and the next list begins right behind, so a third link
// needs a new place. The tile's m_uLinks must follow the move, which is why the list is fetched
// again after AddLink.
TEST_F(TileStoreTest, AppendingWhereTheNextEntryIsUsedMovesTheList)
{
    const int first = MakeTiles(4);
    MakeLists(first, {2, 1, 1, 1});
    const int old = List(first);
    // Tile i links to i + 1 and i + 2; its list is followed by the next one.
    ASSERT_FALSE(CLinks::LinkListContains(old, first + 3));
    ASSERT_TRUE(CTilesAndLinks::AddLink(first, first + 3));
    const int moved = List(first);
    ASSERT_NE(old, moved);
    EXPECT_EQ(3, CLinks::Count(moved));
    EXPECT_EQ(first, CLinks::Owner(moved));
    EXPECT_TRUE(CLinks::LinkListContains(moved, first + 3));
    EXPECT_TRUE(PairFree(old));
    EXPECT_TRUE(PairFree(old + 2));
    // With an odd count the pad entry takes the next link in place.
    const int first2 = MakeTiles(6);
    MakeLists(first2, {3, 1, 1, 1, 1, 1});
    const int odd = List(first2);
    ASSERT_FALSE(CLinks::LinkListContains(odd, first2 + 5));
    ASSERT_TRUE(CTilesAndLinks::AddLink(first2, first2 + 5));
    EXPECT_EQ(odd, List(first2));
    EXPECT_EQ(4, CLinks::Count(odd));
}

// The lists take 4, 6, 4, 4 and 6 entries. Freeing the second opens a gap that the last one, also
// of 6, fits exactly, so one step moves it down and the used maximum falls by 6.
TEST_F(TileStoreTest, ACompactionStepLowersTheMaximumByTheMovedSize)
{
    const int first = MakeTiles(5);
    MakeLists(first, {2, 4, 2, 2, 4});
    const int maxBefore = CLinks::m_iMaxUsedLinksId;
    CLinks::LinkListMarkAsUnused(List(first + 1));  // a gap of 6 entries
    CTiles::m_cTiles[first + 1].m_uLinks = 0;
    const int lastList = List(first + 4);
    // Read before the compaction, because filling the gap changes the lowest free index.
    const int gap = CLinks::m_iMinFreeLinksId;
    CTilesAndLinks::LinksGarbageCollection(0);
    EXPECT_EQ(maxBefore - CLinks::ListSize(4), CLinks::m_iMaxUsedLinksId);
    EXPECT_EQ(gap, List(first + 4));
    EXPECT_NE(lastList, List(first + 4));
    EXPECT_EQ(first + 4, CLinks::Owner(List(first + 4)));
    EXPECT_EQ(4, CLinks::Count(List(first + 4)));
}

// Every tile id in use and the link pool filled to its last entry.
class FullPoolTest : public TileStoreTest {
protected:
    void SetUp() override
    {
        TileStoreTest::SetUp();
        m_iFirst = MakeTiles(TileId::kUsable);
        // 42 lists of 10 entries and the rest of 8 fill the usable entries.
        std::vector<int> counts(TileId::kUsable, 6);
        // These lists add 2 entries each, 84 in all, to the 8 entries per tile.
        for (int i = 0; i < 42; ++i)
            counts[static_cast<size_t>(i)] = 8;
        MakeLists(m_iFirst, counts);
        // Both tests rest on a full pool; a fatal failure in SetUp keeps gtest from running the
        // body.
        ASSERT_EQ(CLinks::kEnd, CLinks::m_iMaxUsedLinksId);
    }
    int m_iFirst = 0;
};

TEST_F(FullPoolTest, WithEveryIdUsedNoTileIsHandedOut)
{
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(0, CTilesEx::PushTileUndef());
    EXPECT_EQ(0, CTilesEx::PushTile(TileType::Normal(1, 0, 0, 1), static_cast<uint32_t>(Y16X16::Pack(1, 1))));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Tiling: Out of tiles!")) << out;
    EXPECT_EQ(TileId::kUsable, CTilesEx::m_iNumberOfUsedTiles);
    // Freeing one id makes it the next one handed out.
    CTilesEx::DeleteTile(static_cast<unsigned>(m_iFirst + 100));
    // It is the single free id, so no other could be returned.
    EXPECT_EQ(m_iFirst + 100, CTilesEx::PushTileUndef());
}

TEST_F(FullPoolTest, AFragmentedPoolServesAfterCompactionElseReportsOutOfLinks)
{
    ::testing::internal::CaptureStdout();
    // With no gap anywhere compaction has nothing to gain, so even a one-link list is refused.
    EXPECT_EQ(0, CTilesAndLinks::PushLinksUndef(1));
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Tiling: Out of links!")) << out;
    // List 0 is what tiles without links refer to, so it must still read as an empty list after
    // the failed push.
    EXPECT_EQ(CLinks::kEmptyHeader, CLinks::m_cLinks[0]);
    EXPECT_EQ(0, CLinks::m_cLinks[1]);
    // Every other list of 8 entries freed: no gap takes 10 entries.
    for (int i = 43; i < TileId::kUsable; i += 2) {
        CLinks::LinkListMarkAsUnused(List(m_iFirst + i));
        CTiles::m_cTiles[m_iFirst + i].m_uLinks = 0;
    }
    ASSERT_EQ(0, CLinks::SearchForUnusedLinkEntries(CLinks::ListSize(8)));
    ::testing::internal::CaptureStdout();
    // Can succeed only by moving lists until two gaps become one.
    const int room = CTilesAndLinks::PushLinksUndef(8);
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(0, room);
    EXPECT_EQ(std::string::npos, out.find("Out of links")) << out;
    // The lists that were moved still belong to their tiles.
    for (int i = 0; i < TileId::kUsable; i += 2) {
        const int list = List(m_iFirst + i);
        if (list) {
            ASSERT_EQ(m_iFirst + i, CLinks::Owner(list)) << i;
        }
    }
}

} // namespace
