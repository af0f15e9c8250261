// What the units rely on of the subsystems around them, checked against the
// real ones, a table per subsystem: the configuration store, the define
// values their data files name, the game random, the spiral and hex tables
// their searches walk, the neighbour steps, the chunk stream's refusals,
// entity events, future events, the eco sector's counts and production
// map, the search kinds, the view's screen offsets and the sound layer
// without a device.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/ConfigManager.h"
#include "baselib/J6MemChunk.h"
#include "baselib/ConfigManagerPtr.h"
#include "baselib/ConfigStaticVarInt.h"
#include "baselib/QWException.h"
#include "defines/DefineRegistry.h"
#include "defines/DefineTranslator.h"
#include "gfx/GfxEngine.h"
#include "logic/EcoSector.h"
#include "logic/FutureEvents.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/MapObjectMgr.h"
#include "sound/SoundManager.h"
#include "support/KeptTable.h"
#include "world/GfxMapElement.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"
#include "world/Grid.h"
#include "world/HexPoints.h"
#include "world/SpiralOffsets.h"
#include "world/Y16X16.h"

namespace {

// An empty or unknown name gives 0, the same value as RACE_ROMAN or SEARCH_NO_SEARCH, so a caller
// can't tell a misspelt define from a real zero by the result.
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
    // A fresh store filled by RegisterDefineArrays, so the answers don't depend on what else has
    // been registered in the shared one. Unlike the translator, this lookup answers -1 for an
    // unknown, empty or null name, which keeps a miss apart from HOMLING_NO_HOMLING and
    // GOOD_NO_GOOD at 0.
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

// Ring bounds should be taken from First and Last and not computed: 3 * r * (r + 1) gives the
// right 90 for ring 5, but 1260 for ring 20, where the table ends at 1422.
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
        // Ring r follows the centre and all smaller rings, 1 + 6 * (1 + ... + (r - 1)) points.
        // Ring 2 thus starts at index 7, and ring 15 at 631 with 90 points, which ends exactly at
        // the table's 721.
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
    // Directions 1 and 4 change both coordinates with the same sign. So (11, 21) and (9, 19) are
    // neighbours of (10, 20), while (11, 19) is not among them.
    const int expected[6][2] = {{11, 20}, {11, 21}, {10, 21}, {9, 20}, {9, 19}, {10, 19}};
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(Y16X16::X(Y16X16::Neighbor(p, d)), expected[d][0]) << d;
        EXPECT_EQ(Y16X16::Y(Y16X16::Neighbor(p, d)), expected[d][1]) << d;
        EXPECT_EQ(Y16X16::DistanceFast(p, Y16X16::Neighbor(p, d)), 1) << d;
    }
}

TEST(HomlingContractsTest, TheChunkStreamRefusesWhatTheLoadersRelyOn)
{
    // The stream holds two words, the signature and 17. The second case reads past the signature
    // and then meets 17 with both bounds at 16; the third asks for a word after the last.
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
        // Each case needs its own chunk, since reading moves the position and a refused read would
        // leave the next case starting somewhere in the middle.
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        EXPECT_THROW(c.read(in), CJ6InvalidMapException) << c.what;
    }
}

// Registered at start as the units' tuning values are; the second keeps its default.
CStaticConfigVarInt s_cFirstKey("ContractGroup", "Key", 7);
// Objects in one source file are constructed in the order they are defined, so the key above is
// registered first. The store goes on answering 7 for the shared name, while this variable itself
// still holds 9.
CStaticConfigVarInt s_cSecondKey("ContractGroup", "Key", 9);

TEST(HomlingContractsTest, TheConfigurationStoreAnswersWithoutAddingAndKeepsTheFirstRegistration)
{
    CConfigManager* store = CConfigManagerPtr::GetInstance();
    struct {
        const char* group;
        const char* key;
        int expected;
    } const cases[] = {
        {"ContractGroup", "Key", 7}, {"ContractGroup", "Missing", -3}, {"NoGroup", "Key", -3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store->GetIntValueNoAdd(c.group, c.key, -3), c.expected) << c.group << "/" << c.key;
    // Checked after the lookups: had the fallback of -3 been stored along the way, the missing key
    // would now have a variable.
    EXPECT_EQ(store->GetConfigVar("ContractGroup", "Missing"), nullptr) << "nothing added";
    EXPECT_EQ(s_cSecondKey.m_iValue, 9);
}

TEST(HomlingContractsTest, TheGameRandomAdvancesTheOneStateAndAnswersItsUpperHalf)
{
    CGameData data{CGameType()};
    uint32_t state = CGameData::kRandomSeed;
    EXPECT_EQ(*data.RandomState(), state);
    for (int i = 0; i < 4; ++i) {
        // The product wraps at 32 bits, which unsigned arithmetic guarantees and the sequence
        // depends on. Only the upper 16 bits are handed out, so an answer lies between 0 and 65535
        // while the whole word is carried on. An extra or missing draw shifts every later answer.
        state = state * 1812433253u + 1u;
        EXPECT_EQ(data.Random(), state >> 16) << i;
        EXPECT_EQ(*data.RandomState(), state) << i;
    }
}

TEST(HomlingContractsTest, EntityEventsCarryTypeAndFourSignedParameters)
{
    // 0x7FFF0001 needs more than 16 bits and the negative values need a sign, so narrowing or
    // unsigned storage of a parameter would show here.
    const CEntityEvent e(17, 13, -1, 0x7FFF0001, -5);
    EXPECT_EQ(e.m_iType, 17);
    EXPECT_EQ(e.m_iParam1, 13);
    EXPECT_EQ(e.m_iParam2, -1);
    EXPECT_EQ(e.m_iParam3, 0x7FFF0001);
    EXPECT_EQ(e.m_iParam4, -5);
    // None of these ids may resolve to an entity. Cut to 16 bits, 65536 would become 0 and -1
    // would become 0xFFFF, the other two values tried.
    for (int id : {0, 0xFFFF, -1, 65536})
        EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr) << id;
}

TEST(HomlingContractsTest, AFutureEventOfKindZeroIsRefused)
{
    CFutureEvents events;
    events.Init();
    struct {
        T_FUTURE_EVENT kind;
        bool booked;
    } const cases[] = {{FUTURE_EVENT_NONE, false}, {FUTURE_EVENT_CHANGE_ENTITY_FLAGS, true}, {FUTURE_EVENT_FREE_SERVANT, true}};
    // A nonzero result means the event was booked. The refused kind must leave no trace either,
    // which is why two events are pending after three calls.
    for (const auto& c : cases)
        EXPECT_EQ(events.AddFutureEvent32(c.kind, 5, 3, 0x100, 0) != 0, c.booked) << int(c.kind);
    EXPECT_EQ(events.PendingEvents(), 2);
}

TEST(HomlingContractsTest, TheEcoSectorCountsStayInSixteenBitsAndSoldiersMapToTheirSlots)
{
    CEcoSector sector(1, 1);
    struct {
        // The count is clamped at both ends instead of wrapping: 0 - 1 stays 0, 3 + 70000 stops at
        // 65535, 65535 - 65530 leaves 5, and 5 - 9 ends at 0. What is cut off is lost, so later
        // changes start from the clamped value.
        int delta, expected;
    } const steps[] = {{-1, 0}, {3, 3}, {70000, 65535}, {-65530, 5}, {-9, 0}};
    for (const auto& s : steps) {
        sector.ChangeNrOfHomling(1, s.delta);
        EXPECT_EQ(sector.NrOfHomling(1), s.expected) << s.delta;
    }
    sector.ChangeNrOfHomling(61, 4);  // past the types: ignored
    EXPECT_EQ(sector.NrOfHomling(61), 0);
    const int slots[][2] = {{29, 0}, {31, 2}, {32, 3}, {35, 6}, {38, 6}, {43, 8}, {44, 9}};
    for (const auto& t : slots) {
        // Starts at -2, which no row expects, so a type absent from the map fails the comparison.
        // The map has no length of its own; an entry of type 0 ends it.
        int slot = -2;
        for (const SProductionMapEntry* e = g_vSoldierProductionMap; e->m_iType != 0; ++e)
            if (e->m_iType == t[0])
                slot = e->m_iSlot;
        EXPECT_EQ(slot, t[1]) << t[0];
    }
}

TEST(HomlingContractsTest, SearchKindsOutsideOneToTwentyFourGiveTheEmptyEntry)
{
    const SSearchData& none = CSearchRoutines::GetSearchData(SEARCH_NO_SEARCH);
    EXPECT_EQ(none.m_pRoutine, nullptr);
    // The addresses are compared, not the contents: outside the range the very same empty entry
    // comes back, so callers get a valid reference with a null routine to test for.
    for (int kind : {-1, 25, 1000})
        EXPECT_EQ(&CSearchRoutines::GetSearchData(kind), &none) << kind;
    for (int kind = SEARCH_FISH; kind <= SEARCH_GREEN_LAND; ++kind)
        EXPECT_NE(CSearchRoutines::GetSearchData(kind).m_pRoutine, nullptr) << kind;
}

TEST(HomlingContractsTest, TheViewTellsOffTheMapOffTheViewAndVisible)
{
    std::vector<T_GFX_MAP_ELEMENT> layer(32 * 32, T_GFX_MAP_ELEMENT{0, 16, 8, 0});
    GfxEngineSetup = SGfxEngineSetup();
    CGfxEngine engine;
    engine.SetTriangleSize(0x100000);
    engine.SetScrollOffsets(0, 0);
    engine.SetGfxLayerAccess(32, layer.data());
    struct {
        // 3 means visible, 1 on the map but outside the view, 0 off the map. In a layer 32 wide
        // the last column is 31, so x = 32 is already outside, as is y = -1.
        int x, y, expected;
    } const cases[] = {{10, 10, 3}, {0, 0, 1}, {32, 0, 0}, {0, -1, 0}};
    for (const auto& c : cases) {
        int sx = 0, sy = 0;
        EXPECT_EQ(engine.GetScreenOffsetsByMapIndices(c.x, c.y, sx, sy), c.expected) << c.x << "," << c.y;
    }
    // The engine borrows the layer's memory, so it is detached before the vector goes. The global
    // setup is reset as well, so that later tests start from its defaults.
    engine.SetGfxLayerAccess(0, nullptr);
    GfxEngineSetup = SGfxEngineSetup();
}

TEST(HomlingContractsTest, WithoutASoundSystemNoPositionalSoundStarts)
{
    CSoundManager sound;
    // 0 is the answer for no sound started, and an update of handle 0 is refused, so a unit may
    // keep the result and pass it on without asking whether a device exists.
    EXPECT_EQ(sound.PlayEnvironmentSound(5, 10, 10, false), 0u);
    EXPECT_EQ(sound.PlayEnvironmentSound(0, 10, 10, false), 0u);
    EXPECT_FALSE(sound.UpdateEnvironmentSound(0, 1, 1));
}

TEST(HomlingContractsTest, CarriersWearGrassToPathAtTenAndRoadAtFifteen)
{
    const CKeptTable<SWorldServices> kept(WorldServices());
    // Starts from the default services, so that hooks left by the running world have no say. The
    // only one set allows the ground change everywhere, leaving the step count to decide.
    WorldServices() = SWorldServices();
    WorldServices().CanChangeGround = [](int, int, int) { return true; };
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = 16;
    g_cWorld.Construct();
    const int i = g_cWorld.WorldIdx(3, 4);
    g_cWorld.SetGroundInit(i, 16);
    struct {
        int steps, ground, costClass;
    } const cases[] = {{9, 16, MOVE_COST_NORMAL}, {10, 28, 1}, {14, 28, 1}, {15, 29, 0}};
    // Carried across the cases, so the walks add up on one element: 9, then one more to reach 10,
    // four more to 14 and a last one to 15. The ground changes on exactly the tenth and the
    // fifteenth.
    int done = 0;
    for (const auto& c : cases) {
        for (; done < c.steps; ++done)
            g_cWorld.IncreaseWalkCount(i);
        EXPECT_EQ(g_cWorld.LandscapeType(i), c.ground) << c.steps;
        // The cost class sits in the low three bits of the wear byte, so the rest is masked off
        // before comparing. It falls as the ground improves, to 1 on ground 28 and 0 on ground 29.
        EXPECT_EQ(g_cWorld.WalkWearByte(i) & 7, c.costClass) << c.steps;
    }
    // The world is taken down while its sizes still match what Construct set up; the sizes are
    // zeroed afterwards.
    g_cWorld.Destruct();
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
    WorldServices() = SWorldServices();
}

} // namespace
