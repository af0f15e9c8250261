// The working-area search routines on a small world: the table, the edges
// of the map, fish and their draws, trees found once and never on roads,
// resources by kind, and a full entity table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/Trace.h"
#include "mapobjects/building/BuildingTestSupport.h"
#include "logic/IDecoObjMgr.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"

namespace {

// Every place allows an object; static objects become dynamic once.
class CDecoDouble : public IDecoObjMgr {
public:
    bool IsGeologistSign(int) override { return false; }
    void Rod(int) override {}
    void Clear() override {}
    // Says yes to any place, so a 0 from a seed search comes from the routine's own look at the
    // ground; the ring count asked for is noted in call order.
    bool IsAddDecoObjOk(int, int, int, bool, int extra) override
    {
        m_vExtraRings.push_back(extra);
        return true;
    }
    // The range test comes first because an id outside 0 to 0xFFFF would index past the vector;
    // Make has no such test and needs an id in that range.
    bool IsStaticDecoObj(int id) override { return id >= 0 && id < 0x10000 && m_aStatic[id]; }
    bool NewTree(int id, int newId, int, int) override { return Make(id, newId); }
    bool NewStone(int id, int newId, int, int) override { return Make(id, newId); }
    bool NewPlant(int id, int newId, int, int) override { return Make(id, newId); }
    // Trees, stones and plants share this: clearing the static mark means a later search of the
    // same object sees it as already dynamic, and newId is kept for comparison with the id the
    // search returns.
    bool Make(int id, int newId)
    {
        m_aStatic[id] = false;
        m_vMade.push_back(newId);
        return true;
    }
    std::vector<bool> m_aStatic = std::vector<bool>(0x10000);
    std::vector<int> m_vMade;
    std::vector<int> m_vExtraRings;
};

class SearchRoutinesTest : public BuildingTest {
protected:
    void SetUp() override
    {
        BuildingTest::SetUp();
        g_pDecoObjMgr = &m_cDeco;
        for (int i = 0; i < 64 * 64; ++i)
            g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = 16;  // grass, group 1
        QWSupportSetTraceCapture(&Capture, this);
    }
    void TearDown() override
    {
        // The capture holds a pointer to this fixture and the manager pointer aims at its member,
        // so both are cleared while the fixture still exists.
        QWSupportSetTraceCapture(nullptr, nullptr);
        g_pDecoObjMgr = nullptr;
        BuildingTest::TearDown();
    }
    static void Capture(unsigned int, const char* text, void* self)
    {
        static_cast<SearchRoutinesTest*>(self)->m_vTrace.push_back(text);
    }
    static int Idx(int x, int y) { return g_cWorld.WorldIdx(x, y); }
    static uint8_t& Res(int x, int y) { return g_cWorld.m_pResources->m_pData[Idx(x, y)]; }
    // A static decoration of the type in the pile layer at (x, y).
    CObserverEntity* Deco(int x, int y, int type)
    {
        // Constructing the entity takes a slot in the entity table, so its id is ready for the
        // pile layer and the static mark below.
        auto* e = new CObserverEntity();
        e->m_uKind = ENTITY_KIND_DECORATION;
        e->m_uType = static_cast<uint8_t>(type);
        e->m_uFlags |= ENTITY_FLAG_READY;
        g_cWorld.SetPileId(Idx(x, y), e->m_uId);
        m_cDeco.m_aStatic[e->m_uId] = true;
        return e;
    }
    // A random state whose next draw's upper 16 bits satisfy the test.
    static uint32_t StateWhere(bool (*ok)(int))
    {
        // Tries states upward from 1, repeating the arithmetic of the draw: state 1 gives
        // 1812433254, whose upper 16 bits are 27655, and 27655 & 7 is 7. A condition that no draw
        // meets would loop forever.
        uint32_t s = 1;
        while (!ok(static_cast<int>((s * 1812433253u + 1u) >> 16)))
            ++s;
        return s;
    }

    CDecoDouble m_cDeco;
    std::vector<std::string> m_vTrace;
};

TEST_F(SearchRoutinesTest, KindsOutsideOneToTwentyFourGiveTheEmptyEntry)
{
    for (int kind : {0, 25, -1, 1000})
        EXPECT_EQ(&CSearchRoutines::GetSearchData(kind), &g_sSearchData[0]) << kind;
    // The empty entry has no routine, so a caller must test the pointer before calling through it.
    EXPECT_EQ(g_sSearchData[0].m_pRoutine, nullptr);
    struct SEntry {
        int kind;
        IBuildingRole::SearchRoutine routine;
        int dx, dy;
    };
    for (const SEntry e : {SEntry{SEARCH_TREE, &CSearchRoutines::SearchTree, 1, 1},
                           SEntry{SEARCH_STONE, &CSearchRoutines::SearchStone, 2, 2},
                           SEntry{SEARCH_TREE_SEED_POS, &CSearchRoutines::SearchTreeSeedPos, -1, -1},
                           SEntry{SEARCH_AGAVE, &CSearchRoutines::SearchAgave, 0, -1},
                           SEntry{SEARCH_BEEHIVE, &CSearchRoutines::SearchBeehive, 0, 1},
                           SEntry{SEARCH_GREEN_LAND, &CSearchRoutines::SearchGreenLand, 0, 0}}) {
        const SSearchData& d = CSearchRoutines::GetSearchData(e.kind);
        EXPECT_EQ(d.m_pRoutine, e.routine) << e.kind;
        EXPECT_EQ(d.m_iDx, e.dx) << e.kind;
        EXPECT_EQ(d.m_iDy, e.dy) << e.kind;
    }
}

// At x = 0, 1 and W - 1 nothing reads off the map (the sanitizer would
// catch it) and nothing is found.
TEST_F(SearchRoutinesTest, EdgesOfTheMapFindNothing)
{
    for (int i = 0; i < 64 * 64; ++i)
        g_cWorld.m_pResources->m_pData[i] = 5;  // fish everywhere
    const IBuildingRole::SearchRoutine places[] = {&CSearchRoutines::SearchGrainSeedPos,
                                                   &CSearchRoutines::SearchAgaveSeedPos,
                                                   &CSearchRoutines::SearchVineSeedPos,
                                                   &CSearchRoutines::SearchTreeSeedPos,
                                                   &CSearchRoutines::SearchTreeSeedPosMaya};
    for (int x : {0, 63}) {
        EXPECT_EQ(CSearchRoutines::CalcRawness(Idx(x, 30)), 255) << x;
        for (IBuildingRole::SearchRoutine r : places)
            EXPECT_EQ(r(x, 30, 0), 0) << x;
        EXPECT_EQ(CSearchRoutines::SearchFish(x, 30, 0), 0);
    }
    // Fish are looked for two rings out, so one cell in from the edge is still too near: from x =
    // 1 the rings reach x = -1, from y = 62 they reach y = 64.
    EXPECT_EQ(CSearchRoutines::SearchFish(1, 30, 0), 0);
    EXPECT_EQ(CSearchRoutines::SearchFish(30, 62, 0), 0);
    EXPECT_EQ(CSearchRoutines::CalcRawness(Idx(30, 0)), 255);
    // Inside, flat grass without flags is a place for grain.
    EXPECT_EQ(CSearchRoutines::CalcRawness(Idx(30, 30)), 0);
    // -1 stands for a usable place and 0 for none; there is no entity id to return here.
    EXPECT_EQ(CSearchRoutines::SearchGrainSeedPos(30, 30, 0), -1);
    // One diagonal neighbour raised to 9 is enough: the rawness goes from 0 to 9 and the same cell
    // is refused for grain.
    g_cWorld.m_pLandscape->m_pData[Idx(31, 31)].m_uGfx0 = 9;
    EXPECT_EQ(CSearchRoutines::CalcRawness(Idx(30, 30)), 9);
    EXPECT_EQ(CSearchRoutines::SearchGrainSeedPos(30, 30, 0), 0);
}

TEST_F(SearchRoutinesTest, FishKeepsItsAmountOnALowDrawElseLosesOne)
{
    Res(30, 31) = 4;  // a neighbour within two rings, in water
    g_cWorld.m_pLandscape->m_pData[Idx(30, 31)].m_uLandscapeType = 6 * 16;
    // Same amount as the water cell, so only the landscape type tells them apart; it keeps its 4
    // to the end, where the search still returns 0.
    Res(31, 30) = 4;  // on land: no fish
    g_pGameData->m_uRandomState = StateWhere([](int r) { return r <= CSearchRoutines::kFishKeepsAtMost; });
    EXPECT_EQ(CSearchRoutines::SearchFish(30, 30, 0), -1);
    EXPECT_EQ(Res(30, 31), 4);
    // A draw above the limit costs one fish, 4 to 3, and the result changes from -1 to 1.
    g_pGameData->m_uRandomState = StateWhere([](int r) { return r > CSearchRoutines::kFishKeepsAtMost; });
    EXPECT_EQ(CSearchRoutines::SearchFish(30, 30, 0), 1);
    EXPECT_EQ(Res(30, 31), 3);
    // Dark land holds no fish for the search.
    g_cWorld.m_pFlags->m_pData[Idx(30, 31)] |= WORLD_FLAG_DARK_LAND;
    EXPECT_EQ(CSearchRoutines::SearchFish(30, 30, 0), 0);
}

TEST_F(SearchRoutinesTest, ATreeIsFoundOnceAndTracedAfterwards)
{
    Res(20, 20) = 0x75;
    CObserverEntity* tree = Deco(20, 20, 40);
    const int id = CSearchRoutines::SearchTree(20, 20, 0);
    EXPECT_GT(id, 0);
    EXPECT_EQ(m_cDeco.m_vMade, std::vector<int>{id});
    // The first search cleared the static mark through Make, so the second finds a tree that is no
    // longer static, returns 0 and writes the trace checked below.
    EXPECT_EQ(CSearchRoutines::SearchTree(20, 20, 0), 0);
    ASSERT_EQ(m_vTrace.size(), 1u);
    EXPECT_EQ(m_vTrace[0], "Searchroutines: Tree " + std::to_string(tree->m_uId) +
                               ", X: 20, Y: 20, Type: 40 was already dynamic instance !!!");
    // A work target or dark land is skipped.
    Res(22, 20) = 0x75;
    Deco(22, 20, 40);
    g_cWorld.m_pFlags->m_pData[Idx(22, 20)] |= 0x20;
    EXPECT_EQ(CSearchRoutines::SearchTree(22, 20, 0), 0);
}

TEST_F(SearchRoutinesTest, NeverATreeOnARoad)
{
    EXPECT_EQ(CSearchRoutines::SearchTreeSeedPos(30, 30, 0), -1);
    // The road is on the neighbour, not on the searched cell, and stays in group 1, so a check of
    // the group alone would still accept the place.
    g_cWorld.m_pLandscape->m_pData[Idx(31, 30)].m_uLandscapeType = CSearchRoutines::kRoad;  // still group 1
    EXPECT_EQ(CSearchRoutines::SearchTreeSeedPos(30, 30, 0), 0);
    EXPECT_EQ(CSearchRoutines::SearchTreeSeedPosMaya(30, 30, 0), 0);
    // The extra rings follow the draw: the table for flags 0.
    m_cDeco.m_vExtraRings.clear();
    // With flags 0 a draw ending in binary 111 asks for 2 extra rings; with flags 1 a draw
    // divisible by 4 asks for 1. State 7 is the first to fit the second case, with a draw of
    // 62516.
    g_pGameData->m_uRandomState = StateWhere([](int r) { return (r & 7) == 7; });
    CSearchRoutines::SearchTreeSeedPos(40, 40, 0);
    g_pGameData->m_uRandomState = StateWhere([](int r) { return (r & 3) == 0; });
    CSearchRoutines::SearchTreeSeedPos(40, 40, 1);
    EXPECT_EQ(m_cDeco.m_vExtraRings, (std::vector<int>{2, 1}));
}

TEST_F(SearchRoutinesTest, ResourceSearchesFindTheirKindOnly)
{
    struct SCase {
        IBuildingRole::SearchRoutine routine;
        uint8_t kind;
    };
    const SCase cases[] = {{&CSearchRoutines::SearchCoal, 0x10}, {&CSearchRoutines::SearchIron, 0x20},
                           {&CSearchRoutines::SearchGold, 0x30}, {&CSearchRoutines::SearchSulfur, 0x40},
                           {&CSearchRoutines::SearchGranit, 0x50}};
    for (const SCase& c : cases)
        for (uint8_t kind = 0; kind < 0x80; kind = static_cast<uint8_t>(kind + 0x10)) {
            // The low four bits stay at 3 while the kind runs from 0 to 0x70, so a miss is due to
            // the kind: each routine hits once in eight tries.
            Res(10, 10) = static_cast<uint8_t>(kind | 3);
            EXPECT_EQ(c.routine(10, 10, 0), kind == c.kind ? -1 : 0) << int(c.kind) << " on " << int(kind);
        }
}

// A full entity table: the routines that make an entity find nothing.
TEST_F(SearchRoutinesTest, AFullEntityTableMakesNoEntity)
{
    // The three objects are placed before the table is filled, because each needs a slot of its
    // own.
    Res(20, 20) = 0x75;
    Deco(20, 20, 40);
    Res(24, 20) = 0x65;
    Deco(24, 20, 41);
    Deco(28, 20, CSearchRoutines::kObjectWheat1);
    while (CMapObjectMgr::GetFreeSlot() > 0)
        new CObserverEntity();
    EXPECT_EQ(CSearchRoutines::SearchTree(20, 20, 0), 0);
    EXPECT_EQ(CSearchRoutines::SearchStone(24, 20, 0), 0);
    EXPECT_EQ(CSearchRoutines::SearchGrain(28, 20, 0), 0);
    // The searches must give up before they call the manager: a call to Make would drop the static
    // mark of an object for which no new entity exists.
    EXPECT_TRUE(m_cDeco.m_vMade.empty());
}

} // namespace
