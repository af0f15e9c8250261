// The decoration manager: the object data file, footprints, static
// instances, stones, planting types, the green and dark pairs, chunk 164
// and the seams through which the game reaches it.
#include <gtest/gtest.h>

#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "baselib/J6MemChunk.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "logic/IDecoObjMgr.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/nature/CDecoObject.h"
#include "mapobjects/nature/CHive.h"
#include "mapobjects/nature/CStone.h"
#include "mapobjects/nature/CTree.h"
#include "mapobjects/nature/DarkConvertTable.h"
#include "mapobjects/nature/NatureSubsystem.h"
#include "mapobjects/nature/NatureTestSupport.h"
#include "mapwriter/MapWriter.h"
#include "mapwriter/WorldLayerWriter.h"
#include "platform/DataFolder.h"
#include "support/SavedBytes.h"
#include "support/TempDir.h"
#include "world/SpiralOffsets.h"
#include "world/WorldServices.h"

namespace {

using objectinfo::SObjectEntry;
using Record = CDecoObjMgr::SObjectInfo;

// Flattens a record field by field, so that expectations can be written as eight numbers: single,
// rings, single copy, inner limit, outer limit, two reserved bytes and the info flag.
std::vector<uint8_t> RecordBytes(const Record& r)
{
    return {r.m_uSingle, r.m_uRings, r.m_uSingleCopy, r.m_uInnerLimit, r.m_uOuterLimit,
            r.m_uReserved[0], r.m_uReserved[1], r.m_uInfoFlag};
}

std::vector<uint8_t> SavedChunk()
{
    return SavedBytes([](IJ6Chunk& c) { g_cDecoObjMgr.Save(c); });
}

// An exception from Load passes through to the caller, which the tests of damaged chunks rely on.
void LoadChunk(const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    g_cDecoObjMgr.Load(in);
}

class DecoObjMgrTest : public NatureTest {
protected:
    // Goes over ids and not over the map, because one static entity may stand on many elements and
    // must be destroyed once. Clear then drops what the manager itself remembers, so that a
    // following load starts from nothing.
    void DestroyDecorations()
    {
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (CDecoObjMgr::DecoAt(id))
                mgr->Destroy(id);
        g_cDecoObjMgr.Clear();
    }
    // A copy of the whole layer, one byte for each element of the 64 x 64 map, so that a later
    // comparison finds a changed bit anywhere.
    std::vector<uint8_t> FlagLayer() const
    {
        return {g_cWorld.m_pFlags->m_pData, g_cWorld.m_pFlags->m_pData + 64 * 64};
    }
};

TEST_F(DecoObjMgrTest, InfoRecordsFromTheFile)
{
    struct SCase {
        const char* name;
        int a, b, d;
        int type;
        std::vector<uint8_t> want;
    };
    // The first number becomes the ring count and the inner limit, clamped to 0..74. The outer
    // limit is 3 until the rings exceed it: 2 and 9 give 3, 1000 and 9 give 74. A last number of 7
    // sets the info flag. Grain with no rings is single and gets an inner limit of 1, while the
    // bush clamped to 0 rings is neither, so the single mark depends on the type as well.
    const SCase cases[] = {
        {"OBJECT_TREE01A", 1, 2, 7, 1, {0, 1, 0, 1, 3, 0, 0, 1}},
        {"OBJECT_WHEAT1", 0, 2, 0, 209, {1, 0, 1, 1, 3, 0, 0, 0}},
        {"OBJECT_WHEAT2", 1, 2, 0, 210, {0, 1, 0, 1, 3, 0, 0, 0}},  // blocks: not single
        {"OBJECT_SHADOWHERB", 2, 9, 0, 216, {0, 2, 0, 2, 3, 0, 0, 0}},
        {"OBJECT_SHADOWHERB", 1000, 9, 0, 216, {0, 74, 0, 74, 74, 0, 0, 0}},  // its free ring ends at the table
        {"OBJECT_BUSH1", -5, 3, 0, 43, {0, 0, 0, 0, 3, 0, 0, 0}},       // clamped to 0
        {"OBJECT_BUSH2", 1000, 1000, 0, 44, {0, 74, 0, 74, 74, 0, 0, 0}},  // to the table
    };
    for (const SCase& c : cases) {
        // Type 216 comes twice, so the records are emptied to keep one case from showing in the
        // next.
        g_cDecoObjMgr.ClearInfos();
        Info({{c.name, c.a, c.b, 0, c.d}});
        EXPECT_EQ(RecordBytes(g_cDecoObjMgr.Info(c.type)), c.want) << c.name;
    }
}

TEST_F(DecoObjMgrTest, ATypeOutsideTheTableReadsNoNumbers)
{
    // These two entries carry no numbers in the file. A reader that took numbers for them would
    // read the tree behind them from the wrong place, so the correct record of type 3 shows that
    // they were stepped over. Record 0 must stay empty.
    SObjectEntry none{"OBJECT_NO_OBJECT"};
    none.numbers = false;
    SObjectEntry unknown{"NOT_A_DEFINE"};
    unknown.numbers = false;
    Info({none, unknown, {"OBJECT_TREE02A", 2, 1, 0, 0}});
    EXPECT_EQ(RecordBytes(g_cDecoObjMgr.Info(3)), (std::vector<uint8_t>{0, 2, 0, 2, 3, 0, 0, 0}));
    EXPECT_EQ(RecordBytes(g_cDecoObjMgr.Info(0)), std::vector<uint8_t>(8, 0));
}

TEST_F(DecoObjMgrTest, ACutEntryKeepsWhatCouldBeRead)
{
    std::vector<uint8_t> b = objectinfo::ObjectInfoFile({{"OBJECT_TREE01A", 2, 1, 0, 0}}, 5);
    // The first two numbers, 2 and 1, survive the cut, which is enough for rings 2, inner limit 2
    // and outer limit 3.
    b.resize(b.size() - 8);  // the third number and D are gone
    g_cDecoObjMgr.ReadObjectInfos(b.data(), b.size());
    EXPECT_EQ(RecordBytes(g_cDecoObjMgr.Info(1)), (std::vector<uint8_t>{0, 2, 0, 2, 3, 0, 0, 0}));
}

TEST_F(DecoObjMgrTest, FootprintBlocksRingZeroFlagsThreeRingsAndGoesByteForByte)
{
    Info({{"OBJECT_TREE01A", 1, 2, 0, 0}});
    const std::vector<uint8_t> before = FlagLayer();
    ASSERT_EQ(g_cDecoObjMgr.IsAddDecoObjOk(20, 20, 1, false, 0), 1);
    ASSERT_NE(g_cDecoObjMgr.AddDecoObj(20, 20, 1, 0, 1), 0);
    EXPECT_EQ(tiling->Blocked(20, 20), 1);
    // The loop runs one ring further than the footprint, through ring 3, to show that the marks
    // stop there. With one ring blocked and an outer limit of 3, ring 0 is blocked and flagged,
    // rings 1 and 2 are flagged, and ring 3 has neither.
    for (int i = 0; i < CSpiralOffsets::First(4); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        EXPECT_EQ((Flags(20 + o.dx, 20 + o.dy) & 0x40) != 0, o.ring <= 2) << i;
        EXPECT_EQ(tiling->Blocked(20 + o.dx, 20 + o.dy), o.ring == 0 ? 1 : 0) << i;
    }
    // A footprint that passed the test never overlaps a marked one.
    EXPECT_EQ(g_cDecoObjMgr.IsAddDecoObjOk(23, 20, 1, false, 0), 0);
    // Removal has to undo each layer that placing touched: the flags, the tiling's block counts,
    // the resource and the pile id. The flags are compared over the whole map, so a bit left
    // behind at the rim of the footprint would show.
    EXPECT_EQ(g_cDecoObjMgr.RemoveDecoObject(20, 20), 1);
    EXPECT_EQ(FlagLayer(), before);
    EXPECT_EQ(tiling->blocks, std::vector<int>(64 * 64, 0));
    EXPECT_EQ(Resource(20, 20), 0);
    EXPECT_EQ(PileLayer(20, 20), 0);
}

TEST_F(DecoObjMgrTest, GrainMarksItsElementOnly)
{
    Info({{"OBJECT_WHEAT1", 0, 0, 0, 0}});
    g_cDecoObjMgr.AddDecoObj(10, 10, 209, 0, 1);
    // Grain sets 0x02 besides the footprint bit 0x40 and does not block the tiling. Its neighbour
    // stays at 0 even though the record's outer limit is 3, because the single mark confines the
    // footprint to one element.
    EXPECT_EQ(Flags(10, 10), 0x02 | 0x40);
    EXPECT_EQ(tiling->Blocked(10, 10), 0);
    EXPECT_EQ(Flags(11, 10), 0);
}

TEST_F(DecoObjMgrTest, WithoutTheFileOnlyTheElementIsTested)
{
    // The neighbour is blocked, yet the place is accepted: without a record there are no rings to
    // look at.
    g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(11, 10)] = 0x01;
    EXPECT_EQ(g_cDecoObjMgr.IsAddDecoObjOk(10, 10, 1, false, 0), 1);
    g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(10, 10)] = 0x04;  // dark land is no obstacle
    EXPECT_EQ(g_cDecoObjMgr.IsAddDecoObjOk(10, 10, 1, false, 0), 1);
    struct SCase {
        int x, y;
        uint8_t flags;
    };
    // Three places off the map, then two obstacle bits on it, each of which is enough to refuse
    // the place.
    for (const SCase& c : {SCase{-1, 5, 0}, SCase{5, -1, 0}, SCase{64, 5, 0}, SCase{5, 5, 0x40}, SCase{5, 5, 0x02}}) {
        // Places off the map have no index in the layer, so their flags must not be written.
        if (g_cWorld.IsOnMap(c.x, c.y))
            g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(c.x, c.y)] = c.flags;
        EXPECT_EQ(g_cDecoObjMgr.IsAddDecoObjOk(c.x, c.y, 1, false, 0), 0) << c.x << "," << c.y;
    }
}

TEST_F(DecoObjMgrTest, SixGrownTreesShareThreeStaticEntitiesInTurn)
{
    // Frame counts are indexed by type * 16 + state, here type 1 in its grown state. Three frames
    // allow three static entities.
    gfx.frames[16 + CTree::kGrown] = 3;
    std::vector<int> ids;
    for (int k = 0; k < 6; ++k)
        ids.push_back(g_cDecoObjMgr.AddDecoObjWithoutFlags(2 + 3 * k, 4, 1, 0, 1));
    const CDecoObjMgr::SInstanceInfo& r = g_cDecoObjMgr.Instance(1);
    ASSERT_EQ(r.m_uMade, 3);
    // The first three placements each make an entity. From then on the cursor advances before it
    // is used, so the fourth tree gets entity 1, followed by 2 and 0.
    const std::vector<int> want = {r.m_aIds[0], r.m_aIds[1], r.m_aIds[2], r.m_aIds[1], r.m_aIds[2], r.m_aIds[0]};
    EXPECT_EQ(ids, want);
    EXPECT_EQ(CountDecorations(), 3);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(PileLayer(2 + 3 * k, 4), ids[static_cast<size_t>(k)]);
        EXPECT_EQ(Resource(2 + 3 * k, 4), 0x71);
        EXPECT_EQ(Flags(2 + 3 * k, 4), 0);  // no footprint without flags
        // A shared entity stands in several places at once, so it holds no position of its own;
        // the map's pile layer tells where it is shown.
        EXPECT_EQ(At(2 + 3 * k, 4)->m_iPosition, 0);
    }
}

TEST_F(DecoObjMgrTest, TreeTypesPlacedUnderAnother)
{
    // 15..18 draw as 9..12; 19, 20 as 21, 22, which stay.
    const int cases[][2] = {{15, 9}, {18, 12}, {19, 21}, {20, 22}, {21, 21}, {22, 22}, {1, 1}};
    int x = 2;
    for (const auto& c : cases) {
        g_cDecoObjMgr.AddDecoObjWithoutFlags(x, 8, c[0], 0, 1);
        EXPECT_EQ(At(x, 8)->m_uType, c[1]) << c[0];
        x += 3;
    }
}

TEST_F(DecoObjMgrTest, StonesShareOneStaticEntityPerAmount)
{
    const int a = g_cDecoObjMgr.AddDecoObjWithoutFlags(4, 4, 41, 5, 1);
    const int b = g_cDecoObjMgr.AddDecoObjWithoutFlags(8, 4, 41, 5, 1);
    const int c = g_cDecoObjMgr.AddDecoObjWithoutFlags(12, 4, 41, 4, 1);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(Resource(8, 4), 0x65);
    struct SCase {
        int type, amount;
        uint32_t job;
        uint8_t resource;
        int storedType, storedAmount;
    };
    // Types 124 to 136 are stones with the amount in the type: 136 - 123 = 13, stored as type 41
    // with amount 13. The picture is 343 + 13 = 356 and the resource byte 0x60 + 13 = 0x6D. Type
    // 253, the dark partner of 41, keeps its own type and leaves no resource.
    const SCase cases[] = {{136, 0, 356, 0x6D, 41, 13}, {124, 0, 344, 0x61, 41, 1}, {253, 1, 357, 0, 253, 1}};
    int x = 20;
    for (const SCase& s : cases) {
        g_cDecoObjMgr.AddDecoObjWithoutFlags(x, 10, s.type, s.amount, 1);
        IDecoObject* o = At(x, 10);
        ASSERT_NE(o, nullptr) << s.type;
        EXPECT_EQ(o->m_uType, s.storedType);
        EXPECT_EQ(o->m_uAmount, s.storedAmount);
        EXPECT_EQ(o->GetGfxInfos()->m_uJob, s.job) << s.type;
        EXPECT_EQ(Resource(x, 10), s.resource) << s.type;
        x += 4;
    }
}

TEST_F(DecoObjMgrTest, PlainDecorationsStartOutOfStep)
{
    // Type 43 gets four frames and type 44 one, both in state 0. Six placements of each then show
    // that the number of static entities follows the number of frames.
    gfx.frames[16 * 43] = 4;
    gfx.frames[16 * 44] = 1;
    for (int k = 0; k < 6; ++k) {
        g_cDecoObjMgr.AddDecoObjWithoutFlags(2 + 2 * k, 30, 43, 0, 1);
        g_cDecoObjMgr.AddDecoObjWithoutFlags(2 + 2 * k, 32, 44, 0, 1);
    }
    EXPECT_EQ(g_cDecoObjMgr.Instance(43).m_uMade, 4);
    EXPECT_EQ(g_cDecoObjMgr.Instance(44).m_uMade, 1);  // one frame: one shared entity
    // Entity k starts at frame k, so neighbouring bushes do not move in step.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(CDecoObjMgr::DecoAt(g_cDecoObjMgr.Instance(43).m_aIds[k])->m_uFrame, k);
}

TEST_F(DecoObjMgrTest, PlantingTypes)
{
    struct SCase {
        int kind, race, ground;
        uint32_t draw;  // the upper 16 bits of the next random state
        int want;
    };
    // For trees, draw 0 or 1 picks the first or second of a pair. Race 2 has the pair 11, 12 on
    // ground 0x40 and 0x41 and the pair 13, 14 on 0x30 and 0x50; races 0 and 1 get 9, 10. Grain
    // splits at half of 65536. Mushrooms split at 19660 and 45875, about 30 and 70 percent, and
    // both sides of each border are tried. An unknown kind gives 0.
    const SCase cases[] = {
        {CDecoObjMgr::VINE, 0, 0, 0, 162},      {CDecoObjMgr::AGAVE, 0, 0, 0, 211},
        {CDecoObjMgr::SHADOWHERB, 0, 0, 0, 216}, {CDecoObjMgr::HIVE, 0, 0, 0, 217},
        {7, 0, 0, 0, 0},                          {CDecoObjMgr::TREE, 2, 0x40, 0, 11},
        {CDecoObjMgr::TREE, 2, 0x41, 1, 12},      {CDecoObjMgr::TREE, 2, 0x30, 0, 13},
        {CDecoObjMgr::TREE, 2, 0x50, 1, 14},      {CDecoObjMgr::TREE, 0, 0x40, 0, 9},
        {CDecoObjMgr::TREE, 1, 0, 1, 10},         {CDecoObjMgr::GRAIN, 0, 0, 32767, 209},
        {CDecoObjMgr::GRAIN, 0, 0, 32768, 210},   {CDecoObjMgr::MUSHROOM, 0, 0, 19659, 212},
        {CDecoObjMgr::MUSHROOM, 0, 0, 19660, 213}, {CDecoObjMgr::MUSHROOM, 0, 0, 45874, 213},
        {CDecoObjMgr::MUSHROOM, 0, 0, 45875, 214},
    };
    for (const SCase& c : cases) {
        // A state whose successor has the wanted upper bits: s * a + 1 = draw << 16 (mod 2^32).
        const uint32_t target = c.draw << 16;
        // Newton's iteration for the inverse modulo 2^32. An odd number is its own inverse modulo
        // 8, so the start has three correct bits and each round doubles them: 6, 12, 24, 48. The
        // fifth round changes nothing more. The arithmetic relies on unsigned wrap-around.
        uint32_t inverse = 1812433253u;
        for (int i = 0; i < 5; ++i)
            inverse *= 2 - 1812433253u * inverse;
        gameData->m_uRandomState = (target - 1) * inverse;
        EXPECT_EQ(g_cDecoObjMgr.GetObjectType(c.kind, c.race, c.ground), c.want) << c.kind << " " << c.draw;
    }
}

TEST_F(DecoObjMgrTest, GreenAndDarkPairs)
{
    CDarkConvertTable& t = g_cDarkConvertTable;
    struct SCase {
        int type, dark, green;
    };
    // The two directions are not inverses: 10 turns into 29, but 29 turns back into 9, since
    // several green types share a dark one. 0 means that there is no partner, and 51 is its own
    // partner both ways.
    const SCase cases[] = {{10, 29, 0}, {29, 0, 9}, {51, 51, 51}, {216, 0, 0}, {0, 0, 0},
                           {23, 0, 3},  {114, 0, 43}, {41, 253, 0}, {253, 0, 41}, {19, 0, 0}};
    for (const SCase& c : cases) {
        EXPECT_EQ(t.GetDarkObject(c.type), c.dark) << c.type;
        EXPECT_EQ(t.GetGreenObject(c.type), c.green) << c.type;
    }
    // The table has one more entry behind its kPairs pairs, and that entry must stay zero.
    EXPECT_EQ(CDarkConvertTable::m_aiConvTable[CDarkConvertTable::kPairs].green, 0);
}

TEST_F(DecoObjMgrTest, RemoveAndSearch)
{
    Info({{"OBJECT_TREE01A", 1, 1, 0, 0}, {"OBJECT_SHADOWHERB", 1, 1, 0, 0}});
    // RemoveDecoObject tells three cases apart: 0 for an empty element, -1 when the pile id
    // belongs to something that is no decoration, and 1 after a removal.
    EXPECT_EQ(g_cDecoObjMgr.RemoveDecoObject(5, 5), 0);
    CTestEntity* other = Make();
    // The id is written into the layer by hand, and cleared again below so that the foreign entity
    // is gone from the map before the searches.
    g_cWorld.m_pPileIds->m_pData[g_cWorld.WorldIdx(5, 5)] = other->m_uId;
    EXPECT_EQ(g_cDecoObjMgr.RemoveDecoObject(5, 5), -1);
    g_cWorld.m_pPileIds->m_pData[g_cWorld.WorldIdx(5, 5)] = 0;
    g_cDecoObjMgr.AddDecoObj(30, 30, 216, 0, 0);
    int ox = -1, oy = -1;
    // The herb is one element from the start of the search and would be the nearest hit; the tree
    // added next is two elements away and is found instead.
    EXPECT_EQ(g_cDecoObjMgr.GetThisDecoObj(31, 30, 3, ox, oy), 0);  // shadow herbs are passed over
    const int tree = g_cDecoObjMgr.AddDecoObj(33, 30, 1, 0, 1);
    EXPECT_EQ(g_cDecoObjMgr.GetThisDecoObj(31, 30, 3, ox, oy), tree);
    EXPECT_EQ(ox, 33);
    EXPECT_EQ(oy, 30);
}

TEST_F(DecoObjMgrTest, ChunkRoundTripKeepsStaticIds)
{
    Info({{"OBJECT_TREE01A", 1, 1, 0, 0}});
    // Five grown trees share static entities; the objects below add live ones and other classes,
    // so that the chunk holds records of several kinds.
    for (int k = 0; k < 5; ++k)
        g_cDecoObjMgr.AddDecoObj(4 + 4 * k, 4, 1, 0, 1);
    g_cDecoObjMgr.AddDecoObj(4, 12, 1, 0, 0);        // a sapling
    g_cDecoObjMgr.AddDecoObj(12, 12, 136, 0, 1);     // a stone of 13
    g_cDecoObjMgr.AddDecoObj(20, 12, 217, 0, 0);     // a hive
    g_cDecoObjMgr.AddDecoObj(28, 12, 216, 0, 0);     // a shadow herb
    g_cDecoObjMgr.AddDecoObj(36, 12, 209, 0, 0);     // a grain field
    g_cDecoObjMgr.AddDecoObj(44, 12, 212, 0, 1);     // a mushroom
    g_cDecoObjMgr.AddDecoObj(52, 12, 43, 0, 1);      // a bush
    const std::vector<uint8_t> saved = SavedChunk();
    // Copied before the decorations are destroyed, because it is the record of which ids the map
    // refers to.
    const std::vector<int> pileLayer(g_cWorld.m_pPileIds->m_pData, g_cWorld.m_pPileIds->m_pData + 64 * 64);
    const CDecoObjMgr::SInstanceInfo tree = g_cDecoObjMgr.Instance(1);
    DestroyDecorations();
    ASSERT_EQ(CountDecorations(), 0);
    LoadChunk(saved);
    EXPECT_EQ(SavedChunk(), saved);
    // The map names decorations by id, so a load that gave the static entities new ids would leave
    // the pile layer pointing at nothing or at something else.
    for (int k = 0; k < tree.m_uMade; ++k)
        EXPECT_EQ(g_cDecoObjMgr.Instance(1).m_aIds[k], tree.m_aIds[k]);
    for (int i = 0; i < 64 * 64; ++i)
        if (pileLayer[static_cast<size_t>(i)])
            EXPECT_NE(CDecoObjMgr::DecoAt(pileLayer[static_cast<size_t>(i)]), nullptr) << i;
}

// Which static entity the next grown object shows is the saved game's: a
// chunk without the rotation cursors (version 1) starts them anew and
// hands out another.
TEST_F(DecoObjMgrTest, AContinuedGameHandsOutTheStaticEntitiesOfTheUnbrokenOne)
{
    Info({{"OBJECT_TREE01A", 1, 1, 0, 0}});
    for (int k = 0; k < 5; ++k)
        g_cDecoObjMgr.AddDecoObj(4 + 4 * k, 4, 1, 0, 1);
    const std::vector<uint8_t> saved = SavedChunk();
    // Placed after saving, so the chunk does not know it. Its id is what a loaded game must hand
    // out next.
    const int unbroken = g_cDecoObjMgr.AddDecoObj(4, 20, 1, 0, 1);
    ASSERT_GT(unbroken, 0);
    // The cursors are the last kTypes bytes of the chunk, one for each type. Cutting them off and
    // writing 1 into the low byte of the version makes a chunk that Load accepts without them.
    std::vector<uint8_t> first(saved.begin(), saved.end() - CDecoObjMgr::kTypes);
    first[0] = 1;
    for (const bool withCursors : {true, false}) {
        DestroyDecorations();
        LoadChunk(withCursors ? saved : first);
        if (withCursors)
            EXPECT_EQ(SavedChunk(), saved);
        const int next = g_cDecoObjMgr.AddDecoObj(4, 20, 1, 0, 1);
        // The chunk without cursors must give a different id; if it gave the same one, the first
        // half of the test would prove nothing.
        EXPECT_EQ(next == unbroken, withCursors) << "cursors saved: " << withCursors;
    }
}

// Ids are reused, so a type's static entities need not rotate in id order:
// a load keeps the saved order (a chunk of version 2, in id order, hands
// out others) and refuses an order naming an entity twice.
TEST_F(DecoObjMgrTest, ALoadKeepsTheRotationOrderOfReusedIds)
{
    Info({{"OBJECT_TREE01A", 1, 1, 0, 0}});
    // The sapling takes the lower id and the first grown tree the next. Deleting the sapling frees
    // the lower id for the second tree, so the rotation order of the three entities is not
    // ascending.
    const int sapling = g_cDecoObjMgr.AddDecoObj(4, 20, 1, 0, 0);
    const int first = g_cDecoObjMgr.AddDecoObj(4, 4, 1, 0, 1);
    g_cDecoObjMgr.Delete(sapling);
    const int second = g_cDecoObjMgr.AddDecoObj(8, 4, 1, 0, 1);
    g_cDecoObjMgr.AddDecoObj(12, 4, 1, 0, 1);
    ASSERT_LT(second, first) << "the freed id is taken again";
    ASSERT_EQ(g_cDecoObjMgr.Instance(1).m_uMade, 3);
    const std::vector<uint8_t> saved = SavedChunk();
    // Forty placements, 30 on row 30 and 10 on row 32, run through the three entities more than
    // thirteen times, so a different order cannot pass by chance.
    const auto handOuts = [] {
        std::vector<int> ids;
        for (int k = 0; k < 40; ++k)
            ids.push_back(g_cDecoObjMgr.AddDecoObj(16 + k % 30, 30 + 2 * (k / 30), 1, 0, 1));
        return ids;
    };
    const std::vector<int> unbroken = handOuts();
    // The rotation section: a count per type and the three ids of type 1.
    const size_t end = saved.size() - CDecoObjMgr::kTypes, start = end - CDecoObjMgr::kTypes - 3 * 2;
    std::vector<uint8_t> idOrder(saved.begin(), saved.begin() + static_cast<long>(start));
    idOrder.insert(idOrder.end(), saved.begin() + static_cast<long>(end), saved.end());
    idOrder[0] = 2;
    for (const bool withOrder : {true, false}) {
        DestroyDecorations();
        LoadChunk(withOrder ? saved : idOrder);
        if (withOrder)
            EXPECT_EQ(SavedChunk(), saved);
        EXPECT_EQ(handOuts() == unbroken, withOrder) << "order saved: " << withOrder;
    }
    std::vector<uint8_t> twice = saved;
    // The section begins with the counts of types 0 and 1, so the ids of type 1 start at offset 2,
    // each two bytes long. This copies the first id over the second.
    twice[start + 4] = twice[start + 2];
    twice[start + 5] = twice[start + 3];
    // Without this the ids would still be taken, and the load could be refused for that instead of
    // for the repeated id.
    DestroyDecorations();
    EXPECT_THROW(LoadChunk(twice), CJ6InvalidMapException);
}

TEST_F(DecoObjMgrTest, DrawingLeavesTheStateHashAlone)
{
    gfx.frames[16 * 43] = 4;
    for (int k = 0; k < 6; ++k)
        g_cDecoObjMgr.AddDecoObjWithoutFlags(2 + 2 * k, 30, 43, 0, 1);
    g_cDecoObjMgr.AddDecoObj(20, 20, 1, 0, 1);
    g_cDecoObjMgr.AddDecoObj(30, 20, 217, 0, 0);
    const uint64_t hash = g_cDecoObjMgr.StateHash();
    const std::vector<uint8_t> saved = SavedChunk();
    gameData->m_uLogicTick += 5;
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (IDecoObject* o = CDecoObjMgr::DecoAt(id))
            o->GetGfxInfos();
    // This has to hold first: if drawing had changed nothing, an equal hash would say nothing
    // about whether the frames are left out of it.
    EXPECT_NE(SavedChunk(), saved);  // the frames moved on
    EXPECT_EQ(g_cDecoObjMgr.StateHash(), hash);
}

// The offsets inside one stored record of the chunk: after the chunk head
// (version, flag, count), per object its static flag and class id, then the
// entity head.
constexpr size_t kFirstRecord = 4 + 1 + 4;
// With a chunk head of 9 bytes the entity version lies at 14, the id at 18, the type at 20, the
// position at 21 and the amount at 25. A change to the saved layout has to be followed here, or
// the cases below damage the wrong field.
constexpr size_t kEntityVersion = kFirstRecord + 1 + 4;
constexpr size_t kId = kEntityVersion + 4;
constexpr size_t kType = kId + 2;
constexpr size_t kPosition = kType + 1;
constexpr size_t kAmount = kPosition + 4;

TEST_F(DecoObjMgrTest, DamagedChunksAreRefused)
{
    // One live stone (revived), then one static tree.
    const int stone = g_cDecoObjMgr.AddDecoObjWithoutFlags(6, 6, 41, 5, 1);
    // Puts a live stone in a free slot in place of the static one at (6, 6).
    ASSERT_TRUE(g_cDecoObjMgr.NewStone(stone, CMapObjectMgr::GetFreeSlot(), 6, 6));
    const std::vector<uint8_t> good = [&] {
        // The static stone is destroyed before saving, so that the live one is the first record,
        // where the offsets above expect it.
        mgr->Destroy(stone);
        return SavedChunk();
    }();
    const size_t recordSize = Stored(*At(6, 6)).size() + 1;
    struct SCase {
        const char* what;
        size_t at;
        int bytes;
        uint32_t value;
    };
    // The stone's own version is the last four bytes of its record; recordSize includes the static
    // flag in front.
    const size_t stoneVersion = kFirstRecord + recordSize - 4;
    // Where a field has a range, the values lie just outside it: amounts run from 1 to 15, so 0
    // and 16 are tried. The count sits at offset 5, behind four bytes of version and one flag, and
    // 2 promises one object more than was saved.
    const SCase cases[] = {
        {"chunk version 4", 0, 4, 4},
        {"chunk version 0", 0, 4, 0},
        {"cursor 32", good.size() - CDecoObjMgr::kTypes + 1, 1, 32},
        {"record version 2", stoneVersion, 4, 2},
        {"entity version 3", kEntityVersion, 4, 3},
        {"type 0", kType, 1, 0},
        {"id 0", kId, 2, 0},
        {"id 0xFFFF", kId, 2, 0xFFFF},
        {"live off the map", kPosition, 4, 64},
        {"amount 0", kAmount, 1, 0},
        {"amount 16", kAmount, 1, 16},
        {"static flag 2", kFirstRecord, 1, 2},
        {"count too large", 5, 4, 2},
        {"negative count", 5, 4, 0xFFFFFFFF},
    };
    for (const SCase& c : cases) {
        // Each case damages a fresh copy, lowest byte first, so that exactly one field is wrong
        // and the refusal can be put down to it.
        std::vector<uint8_t> bad = good;
        for (int i = 0; i < c.bytes; ++i)
            bad[c.at + static_cast<size_t>(i)] = static_cast<uint8_t>(c.value >> (8 * i));
        DestroyDecorations();
        EXPECT_THROW(LoadChunk(bad), CJ6InvalidMapException) << c.what;
        // A refused load must also take back what it had already created.
        EXPECT_EQ(CountDecorations(), 0) << c.what;
    }
    // Taken id: the loaded stone's id already holds an entity.
    DestroyDecorations();
    // The id is stored low byte first, so bytes 5 and 1 would mean 5 + 256 = 261.
    CTestEntity* squatter = new CTestEntity(static_cast<int>(good[kId] | good[kId + 1] << 8));
    EXPECT_THROW(LoadChunk(good), CJ6InvalidMapException);
    mgr->Destroy(squatter->m_uId);
    DestroyDecorations();
    // The undamaged chunk loads once the id is free, which shows that the refusals came from the
    // damage and the taken id.
    EXPECT_NO_THROW(LoadChunk(good));
}

TEST_F(DecoObjMgrTest, SeamsReachTheManager)
{
    // Fills the hooks through which the rest of the game reaches decorations; the checks below go
    // through those hooks rather than the manager.
    InstallNatureSubsystem();
    // The logic's decoration interface and the type pairs.
    ASSERT_NE(g_pDecoObjMgr, nullptr);
    EXPECT_TRUE(g_pDecoObjMgr->IsAddDecoObjOk(9, 9, 1, false, 0));
    g_pDecoObjMgr->AddDecoObj(9, 9, 1, 0, IDecoObjMgr::GROWN_STATE_1);
    ASSERT_NE(At(9, 9), nullptr);
    EXPECT_TRUE(g_pDecoObjMgr->IsStaticDecoObj(At(9, 9)->m_uId));
    EXPECT_EQ(CDarkConvert::GetDarkObject(10), 29);
    EXPECT_EQ(CDarkConvert::GetGreenObject(29), 9);
    // Chunk 164 is the manager's.
    const SSaveGameParticipant* p = FindSaveGameParticipant(ChunkType::kDecorations);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->Object, nullptr);
    EXPECT_EQ(p->Object(), &g_cDecoObjMgr);
    // The object data file is read at game start.
    TempDir dir;
    dir.Write("GameData/objectInfo.bin", objectinfo::ObjectInfoFile({{"OBJECT_TREE01A", 1, 2, 0, 0}}));
    // The data folder is derived from the path of an executable, so the name given here needs no
    // file behind it; what counts is that GameData lies beside it.
    platform::SetDataFolderFromExecutable(dir.File("homlings").c_str());
    ASSERT_NE(GameRunHooks().LoadDecoInfo, nullptr);
    GameRunHooks().LoadDecoInfo();
    // The folder setting is global and would otherwise still name this test's temporary folder
    // afterwards.
    platform::ClearDataFolder();
    EXPECT_TRUE(g_cDecoObjMgr.InfoLoaded());
    EXPECT_EQ(g_cDecoObjMgr.Info(1).m_uOuterLimit, 3);
}

TEST_F(DecoObjMgrTest, ANewMapsObjectsAppearThroughTheWorldLoad)
{
    InstallNatureSubsystem();
    // The world load reaches the manager through this service, and the test itself places nothing,
    // so the objects found at the end must have come that way.
    ASSERT_NE(WorldServices().AddDecoObjWithoutFlags, nullptr);
    TempDir dir;
    mapwriter::SEditorWorld w(32, 16);
    w.SetDecoration(9, 3, 5);
    w.SetDecoration(1, 20, 136);
    mapwriter::CMapWriter m;
    mapwriter::AddEditorWorld(m, w, true);
    const std::string path = dir.Write("e.map", m.Build());
    J6::CMapFile f;
    ASSERT_EQ(f.Open(path.c_str(), CFile::kReadBinary, false), 1);
    g_cWorld.LoadGfxData(f, ChunkType::kMapLandscapeGfx, 32);
    ASSERT_TRUE(g_cWorld.HasLayers());
    ASSERT_NE(At(9, 3), nullptr);
    EXPECT_EQ(At(9, 3)->m_uType, 5);
    ASSERT_NE(At(1, 20), nullptr);
    // Type 136 in the map file goes through the same conversion as a direct placement: 136 - 123 =
    // 13.
    EXPECT_EQ(At(1, 20)->m_uAmount, 13);
}

} // namespace
