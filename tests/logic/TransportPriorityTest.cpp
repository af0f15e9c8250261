// The sector's transport ranks: default orders, moves, the stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/ClassRegistry.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "logic/GoodTransportPriority.h"

namespace {

// Slots start at -1 and the list is cut to GetCount, so a good that was counted but not written
// shows up as -1 in a comparison.
std::vector<int> Sorted(const CGoodTransportPriority& p)
{
    std::vector<int> goods(CGoodTransportPriority::kMaxListed, -1);
    p.GetSortedGoods(goods.data(), static_cast<int>(goods.size()));
    goods.resize(static_cast<size_t>(p.GetCount()));
    return goods;
}

struct SOrderCase {
    unsigned char race;
    // Goods from rank 1 downwards: the good at index i has rank i + 1.
    std::vector<int> order;
};

TEST(TransportPriority, DefaultOrdersOfTheThreeRaces)
{
    // The lists differ in length, with 28, 29, 30 and 0 goods, so ranks run to the race's own
    // count and not to a common maximum.
    const SOrderCase cases[] = {
        {0, {GOOD_LOG, GOOD_STONE, GOOD_BOARD, GOOD_SHOVEL, GOOD_SAW, GOOD_PICKAXE, GOOD_AMMO, GOOD_ROD, GOOD_MEAT,
             GOOD_IRONORE, GOOD_GOLDORE, GOOD_COAL, GOOD_SULFUR, GOOD_IRONBAR, GOOD_GOLDBAR, GOOD_HAMMER, GOOD_SCYTHE,
             GOOD_WATER, GOOD_GRAIN, GOOD_FLOUR, GOOD_BREAD, GOOD_FISH, GOOD_BOW, GOOD_SWORD, GOOD_AXE, GOOD_WINE,
             GOOD_SHEEP, GOOD_ARMOR}},
        {1, {GOOD_LOG, GOOD_STONE, GOOD_BOARD, GOOD_SHOVEL, GOOD_SAW, GOOD_PICKAXE, GOOD_BATTLEAXE, GOOD_ROD,
             GOOD_MEAT, GOOD_IRONORE, GOOD_GOLDORE, GOOD_COAL, GOOD_SULFUR, GOOD_IRONBAR, GOOD_GOLDBAR, GOOD_HAMMER,
             GOOD_SCYTHE, GOOD_WATER, GOOD_GRAIN, GOOD_FLOUR, GOOD_BREAD, GOOD_FISH, GOOD_PIG, GOOD_BOW, GOOD_SWORD,
             GOOD_AXE, GOOD_HONEY, GOOD_ARMOR, GOOD_MEAD}},
        {2, {GOOD_LOG, GOOD_STONE, GOOD_BOARD, GOOD_SHOVEL, GOOD_SAW, GOOD_PICKAXE, GOOD_ROD, GOOD_MEAT, GOOD_IRONORE,
             GOOD_GOLDORE, GOOD_COAL, GOOD_SULFUR, GOOD_IRONBAR, GOOD_GOLDBAR, GOOD_HAMMER, GOOD_SCYTHE, GOOD_WATER,
             GOOD_GRAIN, GOOD_FLOUR, GOOD_BREAD, GOOD_FISH, GOOD_BOW, GOOD_SWORD, GOOD_BLOWGUN, GOOD_AXE, GOOD_TEQUILA,
             GOOD_AGAVE, GOOD_GUNPOWDER, GOOD_GOAT, GOOD_ARMOR}},
        {3, {}},
    };
    for (const SOrderCase& c : cases) {
        CGoodTransportPriority p(c.race);
        EXPECT_EQ(Sorted(p), c.order) << "race " << int(c.race);
        // An empty list has to pass this too, as race 3 shows.
        EXPECT_TRUE(p.RanksArePermutation());
    }
}

TEST(TransportPriority, ZoviVurudListStaysEmpty)
{
    CGoodTransportPriority p(3);
    // The -1 marks show whether the call wrote anything; with a count of 0 it must leave the
    // caller's array alone.
    int goods[4] = {-1, -1, -1, -1};
    p.GetSortedGoods(goods, 4);
    EXPECT_EQ(p.GetCount(), 0);
    EXPECT_EQ(goods[0], -1);
    for (int g = 0; g < CGoodTransportPriority::kGoods; ++g)
        EXPECT_EQ(p.GetRank(g), 0);
}

struct SMoveCase {
    const char* name;
    int rank;    // of the good moved
    // 0 sends the good to the top and 100 to the bottom; other values are added to its rank, and
    // it swaps places with the good found there.
    int change;
    // rank before -> rank after, for every rank 1 to 28
    std::vector<int> after;
};

TEST(TransportPriority, MovesOnTheRomanList)
{
    auto identity = [] {
        // Index 0 stands for the goods that are not listed: their rank 0 must still be 0 after
        // each move.
        std::vector<int> v(29);
        for (int r = 0; r <= 28; ++r)
            v[static_cast<size_t>(r)] = r;
        return v;
    };
    std::vector<int> top = identity(), bottom = identity(), down = identity(), swap3 = identity();
    top[5] = 1;
    // A move to the top shifts the goods it passes: ranks 1 to 4 become 2 to 5, and those below
    // rank 5 stay.
    for (int r = 1; r <= 4; ++r)
        top[static_cast<size_t>(r)] = r + 1;
    bottom[5] = 28;
    // A move to the bottom closes the gap, so ranks 6 to 28 become 5 to 27.
    for (int r = 6; r <= 28; ++r)
        bottom[static_cast<size_t>(r)] = r - 1;
    down[5] = 6;
    down[6] = 5;
    // A step of three is a plain swap of ranks 5 and 8; ranks 6 and 7 in between do not shift.
    swap3[5] = 8;
    swap3[8] = 5;
    // The last three moves would end at ranks 0, 29 and 32, outside 1 to 28, and are dropped whole
    // instead of being cut to the nearest end.
    const SMoveCase cases[] = {
        {"rank 5 to the top", 5, 0, top},
        {"rank 5 to the bottom", 5, 100, bottom},
        {"rank 5 one down", 5, 1, down},
        {"rank 5 three down", 5, 3, swap3},
        {"first up", 1, -1, identity()},
        {"last down", 28, 1, identity()},
        {"beyond the end", 27, 5, identity()},
    };
    for (const SMoveCase& c : cases) {
        CGoodTransportPriority p(0);
        int moved = -1;
        std::vector<int> before(CGoodTransportPriority::kGoods);
        // The old ranks are noted before the change, because the check looks up each good's new
        // rank by its old one.
        for (int g = 0; g < CGoodTransportPriority::kGoods; ++g) {
            before[static_cast<size_t>(g)] = p.GetRank(g);
            if (p.GetRank(g) == c.rank)
                moved = g;
        }
        // Good 0 has no rank, so a valid find is at least 1, and -1 means that no good held the
        // rank.
        ASSERT_GE(moved, 1) << c.name;
        p.ChangePriority(static_cast<PILE_TYPES>(moved), c.change);
        for (int g = 0; g < CGoodTransportPriority::kGoods; ++g)
            EXPECT_EQ(p.GetRank(g), c.after[static_cast<size_t>(before[static_cast<size_t>(g)])])
                << c.name << " good " << g;
    }
}

TEST(TransportPriority, GoodsOutsideTheListAreRefused)
{
    CGoodTransportPriority p(0);  // the Roman list has no honey
    const std::vector<int> before = Sorted(p);
    // Both jumps and both steps are tried, since a jump to the top could otherwise slip an
    // unlisted good in.
    for (int change : {0, 100, 1, -1})
        p.ChangePriority(GOOD_HONEY, change);
    // 0 and 38 are the values just outside the goods 1 to 37.
    p.ChangePriority(static_cast<PILE_TYPES>(0), 0);
    p.ChangePriority(static_cast<PILE_TYPES>(38), 0);
    EXPECT_EQ(Sorted(p), before);
    EXPECT_EQ(p.GetRank(GOOD_HONEY), 0);
}

TEST(TransportPriority, RandomChangesKeepEveryRankOnce)
{
    // The fixed seed gives the same sequence in each run, so a failure can be repeated.
    std::mt19937 rng(25);
    for (unsigned char race = 0; race < 3; ++race) {
        CGoodTransportPriority p(race);
        for (int i = 0; i < 10000; ++i) {
            // Values 0 to 39 mix in goods that must be refused: 0, 38, 39 and those missing from
            // the race's list. The free step runs from -30 to 30, enough to overshoot either end.
            const auto good = static_cast<PILE_TYPES>(rng() % 40);
            const int changes[] = {0, 100, 1, -1, static_cast<int>(rng() % 61) - 30};
            p.ChangePriority(good, changes[rng() % 5]);
        }
        ASSERT_TRUE(p.RanksArePermutation()) << int(race);
        std::vector<int> goods = Sorted(p);
        // Sorting brings equal goods together, so adjacent_find reports a good listed twice, and
        // also two slots left at -1.
        std::sort(goods.begin(), goods.end());
        EXPECT_EQ(std::adjacent_find(goods.begin(), goods.end()), goods.end());
        EXPECT_EQ(goods.size(), static_cast<size_t>(p.GetCount()));
    }
}

TEST(TransportPriority, ConfiguredRankReachesOnlyLaterLists)
{
    const int saved = CGoodTransportPriority::m_iDefault_ROMAN_TP_LOG.m_iValue;
    const int savedStone = CGoodTransportPriority::m_iDefault_ROMAN_TP_STONE.m_iValue;
    // The constructor reads the configured ranks, so what counts is the moment each of the three
    // lists is built.
    CGoodTransportPriority early(0);
    // Log and stone swapped by the configuration.
    CGoodTransportPriority::m_iDefault_ROMAN_TP_LOG.m_iValue = 2;
    CGoodTransportPriority::m_iDefault_ROMAN_TP_STONE.m_iValue = 1;
    CGoodTransportPriority later(0);
    // A twin rank is refused as a whole: the built-in ranks stay.
    CGoodTransportPriority::m_iDefault_ROMAN_TP_STONE.m_iValue = 2;
    // Log and stone now both ask for rank 2 and nobody for rank 1. Log's 2 is not kept on its own:
    // both fall back to 1 and 2.
    CGoodTransportPriority twin(0);
    // The configuration is static and shared with the other tests, so it is put back before the
    // checks; the lists already hold their own ranks.
    CGoodTransportPriority::m_iDefault_ROMAN_TP_LOG.m_iValue = saved;
    CGoodTransportPriority::m_iDefault_ROMAN_TP_STONE.m_iValue = savedStone;
    EXPECT_EQ(early.GetRank(GOOD_LOG), 1);
    EXPECT_EQ(later.GetRank(GOOD_LOG), 2);
    EXPECT_EQ(later.GetRank(GOOD_STONE), 1);
    EXPECT_EQ(twin.GetRank(GOOD_LOG), 1);
    EXPECT_EQ(twin.GetRank(GOOD_STONE), 2);
}

// A stored list: version, flag, count, element size, element count, ranks.
std::vector<uint8_t> Stored(uint32_t version, int32_t count, const std::vector<uint16_t>& ranks)
{
    // The header takes 4 + 1 + 4 + 4 + 4 = 17 bytes, followed by 2 bytes per rank. Count and
    // number of ranks are given separately, so a test can make them disagree.
    return SavedBytes([&](IJ6Chunk& c) {
        c.SaveUnsigned32(version);
        const uint8_t flag = 1;
        c.Save(&flag, 1);
        c.SaveUnsigned32(static_cast<uint32_t>(count));
        c.SaveUnsigned32(2);
        c.SaveUnsigned32(static_cast<uint32_t>(ranks.size()));
        for (uint16_t r : ranks)
            c.Save(&r, 2);
    });
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size)
{
    // The vector comes in by value, so only this copy is cut.
    bytes.resize(size);
    return bytes;
}

CGoodTransportPriority Loaded(const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return CGoodTransportPriority(chunk);
}

TEST(TransportPriority, StoredFormRoundTripsThroughTheRegistry)
{
    // New picks the class from the stored id, so the class has to be registered before anything is
    // loaded.
    CGoodTransportPriority::Install();
    RegisterClasses();
    CGoodTransportPriority p(1);
    // Mead goes from last place to the top, so a loader that ignored the stored ranks and rebuilt
    // the default order would give different bytes.
    p.ChangePriority(GOOD_MEAD, 0);
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { p.Store(c); });
    // The first 4 bytes are the class id that New reads; the rest is the form that Stored builds,
    // with 38 ranks.
    ASSERT_EQ(bytes.size(), 4u + 4 + 1 + 4 + 4 + 4 + 38 * 2);
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    CPersistence* object = CPersistence::New(chunk);
    auto* loaded = dynamic_cast<CGoodTransportPriority*>(object);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ClassID(), 67u);
    EXPECT_EQ(SavedBytes([&](IJ6Chunk& c) { loaded->Store(c); }), bytes);
    delete object;
}

TEST(TransportPriority, StoredRankArraysLongerAndShorter)
{
    // 40 ranks: the first 38 count, the other two are skipped.
    std::vector<uint16_t> forty(40, 0);
    // The ranks run backwards, good 1 with 28 down to good 28 with 1, so they cannot be mistaken
    // for defaults.
    for (int g = 1; g <= 28; ++g)
        forty[static_cast<size_t>(g)] = static_cast<uint16_t>(29 - g);
    // Goods 22 and 20 already hold ranks 7 and 9, so if these two extra entries counted, the list
    // would be refused for twin ranks.
    forty[38] = 7;
    forty[39] = 9;
    const CGoodTransportPriority longer = Loaded(Stored(1, 28, forty));
    for (int g = 1; g <= 28; ++g)
        EXPECT_EQ(longer.GetRank(g), 29 - g);
    // 30 ranks: goods 30 to 37 are not listed.
    std::vector<uint16_t> thirty(30, 0);
    for (int g = 1; g < 30; ++g)
        thirty[static_cast<size_t>(g)] = static_cast<uint16_t>(g);
    const CGoodTransportPriority shorter = Loaded(Stored(1, 29, thirty));
    EXPECT_EQ(shorter.GetCount(), 29);
    for (int g = 30; g < 38; ++g)
        EXPECT_EQ(shorter.GetRank(g), 0);
    EXPECT_EQ(shorter.GetRank(29), 29);
}

TEST(TransportPriority, DamagedStoredListsAreInvalid)
{
    // The sound base that the cases below vary: goods 1 and 2 with ranks 1 and 2, which load with
    // a count of 2, as the last line of the test confirms.
    std::vector<uint16_t> ranks(38, 0);
    ranks[1] = 1;
    ranks[2] = 2;
    struct SCase {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint16_t> twin = ranks;
    // Goods 2 and 3 share rank 2, and rank 3 of the count is missing.
    twin[3] = 2;
    std::vector<uint16_t> noGood = ranks;
    // Ranks 1 to 3 are each present once, but the third belongs to index 0, which is no good.
    noGood[0] = 3;
    std::vector<uint16_t> gap = ranks;
    gap[3] = 4;
    // 65 and 64 share a low bit pattern with ranks 1 and 0.
    std::vector<uint16_t> wide = ranks;
    wide[3] = 65;
    std::vector<uint16_t> wideZero = ranks;
    wideZero[3] = 64;
    // Above every count, below and above the marks' word.
    std::vector<uint16_t> pastGoods = ranks;
    pastGoods[3] = 40;
    std::vector<uint16_t> top = ranks;
    top[3] = 65535;
    // Most cases use a count of 3 so that only the third entry is at fault. The short one keeps 30
    // of 17 + 76 = 93 bytes and so ends in the middle of a rank.
    const SCase cases[] = {
        {"version 2", Stored(2, 2, ranks)},
        {"count above the ranks", Stored(1, 3, ranks)},
        {"twin rank", Stored(1, 3, twin)},
        {"rank of no good", Stored(1, 3, noGood)},
        {"negative count", Stored(1, -1, ranks)},
        {"rank above the count", Stored(1, 3, gap)},
        {"rank 65", Stored(1, 3, wide)},
        {"rank 64", Stored(1, 3, wideZero)},
        {"rank 40", Stored(1, 3, pastGoods)},
        {"rank 65535", Stored(1, 3, top)},
        {"count above the goods", Stored(1, 38, ranks)},
        {"short", Truncated(Stored(1, 2, ranks), 30)},
    };
    for (const SCase& c : cases)
        EXPECT_THROW(Loaded(c.bytes), CJ6InvalidMapException) << c.name;
    EXPECT_NO_THROW(Loaded(Stored(1, 2, ranks)));
}

TEST(TransportPriority, SortedGoodsStopAtTheCallersRoom)
{
    CGoodTransportPriority p(2);
    int goods[6] = {-1, -1, -1, -1, -1, -1};
    // The list has 30 goods but room is given for 5: the fifth is the saw, and the sixth slot must
    // keep its mark.
    p.GetSortedGoods(goods, 5);
    EXPECT_EQ(goods[4], GOOD_SAW);
    EXPECT_EQ(goods[5], -1);
}

} // namespace
