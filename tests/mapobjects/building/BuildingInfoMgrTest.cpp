// The building data: records and triggers read from tool-written files,
// their derived values, the checks on bad records and the files' absence.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "baselib/ConfigManager.h"
#include "buildinginfo/BuildingInfoWriter.h"
#include "defines/DefineRegistry.h"
#include "main/CfgMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/building/BuildingInfoMgr.h"
#include "mapobjects/building/BuildingSubsystem.h"
#include "platform/DataFolder.h"
#include "support/TempDir.h"

namespace {

using buildinginfo::SRaceBlock;
using buildinginfo::SRecord;
using buildinginfo::STrigger;
using buildinginfo::STriggerBlock;
using Result = CBuildingInfoMgr::SReadResult;

// Fixture for the reader tests. The records land in static tables of CBuildingInfoMgr, so they
// outlive a test and are cleared on both sides of it. Tokens are turned into numbers through a
// config manager of the test's own, put behind the global g_pCfgMgr for the time of the test.
class BuildingInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<CConfigManager>();
        // The define arrays must be registered before a file is read, or the tokens in it would
        // have nothing to be looked up in.
        RegisterDefineArrays(*store);
        saved = g_pCfgMgr;
        g_pCfgMgr = store.get();
        g_cBuildingInfoMgr.ClearInfo();
    }
    void TearDown() override
    {
        g_cBuildingInfoMgr.ClearInfo();
        // The global goes back to the former manager here, before the member store is destroyed,
        // so it is not left pointing at a deleted object.
        g_pCfgMgr = saved;
    }
    // Writes the blocks to bytes in memory and reads them straight back, without a file on disk.
    // tokenEnd is the character that closes the tokens. The result counts stored and skipped
    // records; the values themselves go to the static tables, where Info looks them up.
    static Result Read(const std::vector<SRaceBlock>& blocks, char tokenEnd = ' ')
    {
        const std::vector<uint8_t> b = buildinginfo::BuildingInfoFile(blocks, tokenEnd);
        return CBuildingInfoMgr::ReadBuildingFile(b.data(), b.size());
    }
    // One Roman record in the first of four blocks.
    static Result ReadOne(const SRecord& r) { return Read({{0, {r}}, {1, {}}, {2, {}}, {3, {}}}); }
    static Result ReadTriggers(const std::vector<STriggerBlock>& blocks)
    {
        const std::vector<uint8_t> b = buildinginfo::BuildingTriggerFile(blocks);
        return CBuildingInfoMgr::ReadTriggerFile(b.data(), b.size());
    }
    // Indexes the table directly, without a range check, so race and type must be valid here;
    // GetBuildingInfo is the checked way.
    static const SBuildingInfos& Info(int race, int type) { return CBuildingInfoMgr::m_vBuildingInfos[race][type]; }
    // A footprint of one row per mask, anchor at (16, anchorY).
    static SRecord WithRows(const std::vector<uint32_t>& masks, int anchorY)
    {
        SRecord r;
        r.type = "BUILDING_SAWMILL";
        r.anchorX = 16;
        r.anchorY = anchorY;
        r.rows.clear();
        // A row holds four masks and just the first, the building's own, is set. The row at index
        // i lies at dy = i - anchorY, so with anchorY 1 the first mask is the row above the
        // anchor.
        for (uint32_t m : masks)
            r.rows.push_back({m, 0, 0, 0});
        return r;
    }
    // The bit of column offset dx from the anchor at x 16.
    static uint32_t Bit(int dx) { return 1u << (31 - 16 - dx); }

    std::unique_ptr<CConfigManager> store;
    CConfigManager* saved = nullptr;
};

TEST_F(BuildingInfoTest, HitPointsFromTheCostsWhenTheFileHasNone)
{
    struct SCase {
        int stone, board, gold, file, want;
    };
    // A hit point value in the file wins over the costs: 10/20/40 gives 250 when the file has 0,
    // but 77 when the file says 77. With no costs and no value the result stays 0.
    const SCase cases[] = {{10, 20, 40, 0, 250}, {5, 10, 0, 0, 60}, {0, 0, 0, 0, 0}, {10, 20, 40, 77, 77}};
    for (const SCase& c : cases) {
        SRecord r;
        r.stone = c.stone;
        r.board = c.board;
        r.gold = c.gold;
        r.hitPoints = c.file;
        // No clearing is needed between the cases, because the new record overwrites the hit
        // points of the one before it in the same slot.
        ASSERT_EQ(ReadOne(r).stored, 1);
        EXPECT_EQ(Info(0, 1).m_uHitPoints, c.want) << c.stone << "/" << c.board << "/" << c.gold;
    }
}

// The radius is the largest distance of a footprint element from the anchor, counted on a grid
// where one diagonal is a single step. Offsets of the same sign cost the larger of the two, so
// (-2, -1) is 2 and (+3, +2) is 3; offsets of opposite signs add up, so (-2, +1) is 3.
TEST_F(BuildingInfoTest, FootprintRadius)
{
    struct SCase {
        const char* name;
        std::vector<uint32_t> rows;
        int anchorY;
        int want;
    };
    const SCase cases[] = {
        {"anchor alone", {Bit(0)}, 0, 0},
        {"(-2, -1): same signs", {Bit(-2), Bit(0)}, 1, 2},
        {"(-2, +1): opposite signs", {Bit(0), Bit(-2)}, 0, 3},
        {"(+3, +2)", {Bit(0), 0, Bit(3)}, 0, 3},
        {"no rows", {}, 0, 0},
    };
    for (const SCase& c : cases) {
        // The cases share one slot, so the last one, without rows, also shows that the radius 3 of
        // the case before it does not stay behind.
        ASSERT_EQ(ReadOne(WithRows(c.rows, c.anchorY)).stored, 1) << c.name;
        EXPECT_EQ(Info(0, 3).m_uRadius, c.want) << c.name;
    }
}

TEST_F(BuildingInfoTest, WaterRowsOnlyForPortsAndShipyards)
{
    SRecord port = WithRows({Bit(0), Bit(1)}, 1);
    port.type = "BUILDING_PORTA";
    // The three words of a water row go to the lists A, B and C. The list without a letter holds A
    // | B: 0x1 | 0x2 is 0x3 and 0x10 | 0x30 is 0x30. C stays out of it.
    port.waterRows = {{0x1u, 0x2u, 0x4u}, {0x10u, 0x30u, 0x40u}};
    port.builderPlaces = {{3, 4, 5}};
    SRecord store = port;
    store.type = "BUILDING_STORAGEAREA";  // the same water rows are not written for it
    ASSERT_EQ(Read({{0, {port, store}}, {1, {}}, {2, {}}, {3, {}}}).stored, 2);
    const SBuildingInfos& p = Info(0, 52);
    EXPECT_EQ(p.m_bWaterRows, 1);
    EXPECT_EQ(p.m_vWaterRowsA, (std::vector<uint32_t>{0x1u, 0x10u}));
    EXPECT_EQ(p.m_vWaterRowsB, (std::vector<uint32_t>{0x2u, 0x30u}));
    EXPECT_EQ(p.m_vWaterRows, (std::vector<uint32_t>{0x3u, 0x30u}));
    EXPECT_EQ(p.m_vWaterRowsC, (std::vector<uint32_t>{0x4u, 0x40u}));
    EXPECT_EQ(p.m_aBuilderPlaces[0].m_iDirection, 5);
    const SBuildingInfos& s = Info(0, 34);
    EXPECT_EQ(s.m_bWaterRows, 0);
    EXPECT_TRUE(s.m_vWaterRows.empty());
    // The reader has to decide by the building type whether water rows are present. If it expected
    // them here, it would take other data for them and lose its place, and the builder place would
    // not come out as 3 and 5.
    EXPECT_EQ(s.m_iBuilderPlaceCount, 1);
    EXPECT_EQ(s.m_aBuilderPlaces[0].m_iDX, 3);
    EXPECT_EQ(s.m_aBuilderPlaces[0].m_iDirection, 5);
}

// Unknown names end differently depending on the field: 0 for worker, define and animation, -1 for
// a sound, and no entry at all for a product. The cases mix known, unknown and empty names to hold
// these apart.
TEST_F(BuildingInfoTest, TokensByTheirOwnLookups)
{
    SRecord r;
    r.worker = "";
    r.tool = "";
    r.roleKind = "HOUSE_KIND_GATHER";
    r.reservedDefine = "NO_SUCH_DEFINE";
    r.products = {"JOB_WOODCUTTER_WORK", "NO_SUCH_JOB", "JOB_STONECUTTER_WORK"};
    // The fields are animation, mode, parameter, state, sound, sound frame and chance. The second
    // entry has no usable name in it and still keeps its place, so the third one stays at index 2.
    r.jobAnims = {{"BUILDING_MILL_MILLWHEEL", "EVENT", 7, 2, "NO_SUCH_SOUND", 4, 0},
                  {"", "NO_SUCH_MODE", 0, 0, "", 0, 30},
                  {"NO_SUCH_ANIMATION", "TIMED", 0, 0, "SOUND_WORK_AXE", 0, 55}};
    // The unknown name in the middle keeps its slot as 0, so HOUSE_KIND_CASTLE is still found at
    // index 2. The product list above closes the gap instead.
    r.extraDefines = {"RACE_MAYA", "NO_SUCH_DEFINE", "HOUSE_KIND_CASTLE"};
    ASSERT_EQ(ReadOne(r).stored, 1);
    const SBuildingInfos& i = Info(0, 1);
    EXPECT_EQ(i.m_iWorkerType, 0);
    EXPECT_EQ(i.m_iToolGood, 0);
    EXPECT_EQ(i.m_uRoleKind, 6);
    EXPECT_EQ(i.m_uReservedDefine, 0);  // DT: unknown is 0
    EXPECT_EQ(i.m_vProducts, (std::vector<uint8_t>{224, 205}));  // unknown (-1) dropped
    EXPECT_EQ(i.m_aJobAnims[0].m_iAnimation, 22);
    EXPECT_EQ(i.m_aJobAnims[0].m_uMode, 2);
    EXPECT_EQ(i.m_aJobAnims[0].m_uParameter, 7);
    EXPECT_EQ(i.m_aJobAnims[0].m_uState, 2);
    EXPECT_EQ(i.m_aJobAnims[0].m_iSound, -1);  // CM: unknown is -1
    EXPECT_EQ(i.m_aJobAnims[0].m_uSoundFrame, 4);
    EXPECT_EQ(i.m_aJobAnims[0].m_uChance, 100);  // 0 reads 100
    EXPECT_EQ(i.m_aJobAnims[1].m_iAnimation, 0);
    EXPECT_EQ(i.m_aJobAnims[1].m_uMode, 0);
    EXPECT_EQ(i.m_aJobAnims[1].m_iSound, 0);  // empty is 0
    EXPECT_EQ(i.m_aJobAnims[1].m_uChance, 30);
    EXPECT_EQ(i.m_aJobAnims[2].m_iAnimation, 0);  // unknown (-1) is none
    EXPECT_EQ(i.m_aJobAnims[2].m_iSound, 12);
    EXPECT_EQ(i.m_aExtraDefines[0], 2);
    EXPECT_EQ(i.m_aExtraDefines[1], 0);
    EXPECT_EQ(i.m_aExtraDefines[2], 15);
}

TEST_F(BuildingInfoTest, WorkerTokens)
{
    struct SCase {
        const char* token;
        int want;
    };
    // An unknown worker reads as 0, the same as no worker, so the record is stored and not
    // skipped.
    const SCase cases[] = {{"", 0}, {"NO_SUCH_HOMLING", 0}, {"HOMLING_WOODCUTTER", 4}, {"HOMLING_MINEWORKER", 14}};
    for (const SCase& c : cases) {
        SRecord r;
        r.worker = c.token;
        ASSERT_EQ(ReadOne(r).stored, 1);
        EXPECT_EQ(Info(0, 1).m_iWorkerType, c.want) << c.token;
    }
}

TEST_F(BuildingInfoTest, EveryDelimiterAndSkippedZeroBytes)
{
    SRecord r;
    r.worker = "HOMLING_WOODCUTTER";
    r.products = {"JOB_WOODCUTTER_WORK"};
    for (char end : {' ', '/', '\n', '\r', '\t'}) {
        // Products of a repeated record are added to those already there. Without clearing, the
        // second delimiter would find 224 twice.
        g_cBuildingInfoMgr.ClearInfo();
        ASSERT_EQ(Read({{0, {r}}, {1, {}}, {2, {}}, {3, {}}}, end).stored, 1) << int(end);
        EXPECT_EQ(Info(0, 1).m_iWorkerType, 4);
        EXPECT_EQ(Info(0, 1).m_vProducts, std::vector<uint8_t>{224});
    }
    // Zero bytes inside and before a token are skipped.
    std::vector<uint8_t> b = buildinginfo::BuildingInfoFile({{0, {r}}, {1, {}}, {2, {}}, {3, {}}});
    const std::string worker = "HOMLING_WOODCUTTER";
    const auto at = std::search(b.begin(), b.end(), worker.begin(), worker.end());
    ASSERT_NE(at, b.end());
    // The place is kept as an offset because inserting into the vector makes the iterator invalid.
    const auto pos = at - b.begin();
    // The later place is filled first, so pos still marks the start of the name for the second
    // insert. The name then reads as two zero bytes, "HOM", a zero byte and "LING_WOODCUTTER".
    b.insert(b.begin() + pos + 3, uint8_t{0});
    b.insert(b.begin() + pos, {0, 0});
    g_cBuildingInfoMgr.ClearInfo();
    ASSERT_EQ(CBuildingInfoMgr::ReadBuildingFile(b.data(), b.size()).stored, 1);
    EXPECT_EQ(Info(0, 1).m_iWorkerType, 4);
    EXPECT_EQ(Info(0, 1).m_vProducts, std::vector<uint8_t>{224});
}

TEST_F(BuildingInfoTest, PilesAndSoldierPlaces)
{
    SRecord r;
    buildinginfo::SPile pile;
    pile.dx = -2;
    pile.dy = 3;
    pile.good = "GOOD_WINE";
    pile.roleKind = 1;
    pile.patchMode = 1;
    pile.gfxVariant = 3;
    pile.patchX = -40;
    pile.patchY = 12;
    r.piles = {pile};
    // A place is x, y, direction and kind. Kind 0 counts as A and any other kind as B, so the
    // kinds 0, 2, 0, 1 give two of each, and the first B place is index 1.
    r.places = {{1, 2, 3, 0}, {4, 5, 6, 2}, {7, 8, 9, 0}, {0, 0, 0, 1}};
    r.workerPatch = 4;
    r.miniFlagX = -7;
    // 70000 does not fit into 16 bits, so the check on it below fails if the offset is narrowed on
    // the way.
    r.miniFlagY = 70000;
    ASSERT_EQ(ReadOne(r).stored, 1);
    const SBuildingInfos& i = Info(0, 1);
    ASSERT_EQ(i.m_iPileCount, 1);
    EXPECT_EQ(i.m_aPiles[0].m_iDX, -2);
    EXPECT_EQ(i.m_aPiles[0].m_iDY, 3);
    EXPECT_EQ(i.m_aPiles[0].m_uGood, 37);
    EXPECT_EQ(i.m_aPiles[0].m_uRoleKind, 1);
    EXPECT_EQ(i.m_aPiles[0].m_uPatchMode, 1);
    EXPECT_EQ(i.m_aPiles[0].m_uGfxVariant, 3);
    EXPECT_EQ(i.m_aPiles[0].m_iPatchX, -40);
    EXPECT_EQ(i.m_aPiles[0].m_iPatchY, 12);
    EXPECT_EQ(i.m_uPlaceCount, 4);
    EXPECT_EQ(i.m_uPlaceCountA, 2);
    EXPECT_EQ(i.m_uPlaceCountB, 2);
    EXPECT_EQ(i.m_iFirstPlaceB, 1);
    EXPECT_EQ(i.m_aPlaces[1].m_iY, 5);
    EXPECT_EQ(i.m_aPlaces[1].m_uDirection, 6);
    EXPECT_EQ(i.m_uWorkerPatch, 4);
    EXPECT_EQ(i.m_iMiniFlagY, 70000);

    // A record without places must set the counts back to 0 and the first B place to -1, since 0
    // would be a valid index. The slot still holds the values of the record above, so leftovers
    // would show.
    SRecord none;
    ASSERT_EQ(ReadOne(none).stored, 1);
    EXPECT_EQ(Info(0, 1).m_uPlaceCountA, 0);
    EXPECT_EQ(Info(0, 1).m_uPlaceCountB, 0);
    EXPECT_EQ(Info(0, 1).m_iFirstPlaceB, -1);
}

// Two records for the same race and type do not simply replace one another. The building rows and
// the water lists A and C are taken from the second record, while the combined water rows and the
// products are appended to what the first one left.
TEST_F(BuildingInfoTest, ARepeatedRecordReplacesRowsAndGrowsWaterRowsAndProducts)
{
    SRecord first = WithRows({Bit(0), Bit(1), Bit(2)}, 1);
    first.type = "BUILDING_SHIPYARDA";
    first.waterRows = {{1, 2, 3}, {4, 8, 5}, {0, 0, 6}};
    first.products = {"JOB_WOODCUTTER_WORK"};
    SRecord second = WithRows({Bit(-1)}, 0);
    second.type = "BUILDING_SHIPYARDA";
    second.waterRows = {{16, 0, 7}};
    second.products = {"JOB_STONECUTTER_WORK"};
    ASSERT_EQ(Read({{0, {first, second}}, {1, {}}, {2, {}}, {3, {}}}).stored, 2);
    const SBuildingInfos& i = Info(0, 58);
    EXPECT_EQ(i.m_uRowCount, 1);
    EXPECT_EQ(i.m_vBuildingRows, std::vector<uint32_t>{Bit(-1)});
    EXPECT_EQ(i.m_vWaterRowsA, std::vector<uint32_t>{16});
    EXPECT_EQ(i.m_vWaterRowsC, std::vector<uint32_t>{7});
    // The first record gives 1 | 2 = 3, 4 | 8 = 12 and 0 | 0 = 0, and the second adds 16 | 0 = 16
    // behind them. A row that combines to 0 is kept.
    EXPECT_EQ(i.m_vWaterRows, (std::vector<uint32_t>{3, 12, 0, 16}));
    EXPECT_EQ(i.m_vProducts, (std::vector<uint8_t>{224, 205}));
}

TEST_F(BuildingInfoTest, BadRecordsAreSkippedWithAReportAndTheNextOnesRead)
{
    struct SCase {
        const char* name;
        SRecord record;
        int race;
    };
    // Makes a default record with one thing changed, so that a case differs from a record that is
    // accepted just by what its name says.
    auto with = [](auto change) {
        SRecord r;
        change(r);
        return r;
    };
    // Several cases sit one step past a limit that the full record below still meets: 11 piles
    // against 10, working radius 76 against 75, 16 elements left against 15. With the anchor at x
    // 16 the lowest bit of a mask is 15 to the right, so the level row case moves the anchor to
    // get further out.
    const SCase cases[] = {
        {"unknown type", with([](SRecord& r) { r.type = "BUILDING_NONE_SUCH"; }), 0},
        {"race 4", SRecord(), 4},
        {"race -1", SRecord(), -1},
        {"eleven builder places", with([](SRecord& r) { r.builderPlaces.assign(11, {0, 0, 0}); }), 0},
        {"eleven piles", with([](SRecord& r) { r.piles.assign(11, {}); }), 0},
        {"22 places", with([](SRecord& r) { r.places.assign(22, {}); }), 0},
        {"eleven melee places", with([](SRecord& r) { r.places.assign(11, {}); }), 0},
        {"eleven ranged places", with([](SRecord& r) { r.places.assign(11, {0, 0, 0, 1}); }), 0},
        {"negative cost", with([](SRecord& r) { r.gold = -1; }), 0},
        {"working radius 76", with([](SRecord& r) { r.workingRadius = 76; }), 0},
        {"negative working radius", with([](SRecord& r) { r.workingRadius = -1; }), 0},
        {"footprint 16 left", with([](SRecord& r) { r.rows = {{Bit(-16), 0, 0, 0}}; r.anchorY = 0; }), 0},
        {"level row 16 right", with([](SRecord& r) { r.rows = {{0, 1u, 0, 0}}; r.anchorY = 0; r.anchorX = 14; }), 0},
        {"object row 16 below", with([](SRecord& r) { r.rows.assign(17, {}); r.rows[16][3] = Bit(0); r.anchorY = 0; }), 0},
        {"pile of an unknown good", with([](SRecord& r) { r.piles.assign(1, {}); r.piles[0].good = "GOOD_NONE"; }), 0},
    };
    for (const SCase& c : cases) {
        // Without clearing, the mill of the case before would still be in the table and the check
        // for its three rows would pass even if it was not read this time.
        g_cBuildingInfoMgr.ClearInfo();
        SRecord next;
        next.type = "BUILDING_MILL";
        testing::internal::CaptureStdout();
        // The mill stands in the block behind the bad record. It comes out right only if the
        // reader consumes the bad record to its end and goes on at the next one. The read still
        // counts as complete, because a skipped record is not a cut file.
        const Result res = Read({{c.race, {c.record}}, {0, {next}}, {1, {}}, {2, {}}});
        const std::string report = testing::internal::GetCapturedStdout();
        EXPECT_EQ(res.skipped, 1) << c.name;
        EXPECT_EQ(res.stored, 1) << c.name;
        EXPECT_TRUE(res.complete) << c.name;
        EXPECT_EQ(Info(0, 9).m_uRowCount, 3) << c.name;
        EXPECT_EQ(Info(0, 1).m_uRowCount, 0) << c.name;
        EXPECT_NE(report.find("skipped"), std::string::npos) << c.name;
    }
    // Up to the limits the record is taken.
    SRecord full;
    // Ten of the places become kind 1 below, so both kinds are at their limit of ten at once.
    full.builderPlaces.assign(10, {0, 0, 0});
    full.piles.assign(10, {});
    full.places.assign(20, {});
    for (int i = 10; i < 20; ++i)
        full.places[static_cast<size_t>(i)].kind = 1;
    full.workingRadius = 75;
    // One row reaching 15 elements to both sides of the anchor, which is also the radius expected
    // below.
    full.rows = {{Bit(-15) | Bit(15), 0, 0, 0}};
    full.anchorY = 0;
    EXPECT_EQ(ReadOne(full).stored, 1);
    EXPECT_EQ(Info(0, 1).m_uRadius, 15);
}

TEST_F(BuildingInfoTest, DataCutShortKeepsTheRecordsBeforeIt)
{
    SRecord a;
    SRecord b;
    b.type = "BUILDING_MILL";
    const std::vector<uint8_t> whole = buildinginfo::BuildingInfoFile({{0, {a, b}}, {1, {}}, {2, {}}, {3, {}}});
    // The three empty blocks take 8 bytes each; a record's last ten tokens
    // (empty here) may end with the data.
    const size_t secondWhole = whole.size() - 3 * 8 - 10;
    // The number stored at the last shorter cut. One more byte must not lose a record that was
    // read before.
    int before = 0;
    // Tries each length short of the whole, so the data ends once at every byte. The whole length
    // is left out, which is why complete is false throughout, even where both records are stored
    // but a closing block is missing.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // The rows of the mill are checked for being absent as well as present, so nothing may
        // remain from an earlier cut.
        g_cBuildingInfoMgr.ClearInfo();
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        const Result res = CBuildingInfoMgr::ReadBuildingFile(part.data(), part.size());
        EXPECT_FALSE(res.complete) << cut;
        EXPECT_GE(res.stored, before) << cut;
        before = res.stored;
        EXPECT_EQ(Info(0, 9).m_uRowCount, cut >= secondWhole ? 3 : 0) << cut;
    }
    const Result res = CBuildingInfoMgr::ReadBuildingFile(whole.data(), whole.size());
    EXPECT_TRUE(res.complete);
    EXPECT_EQ(res.stored, 2);
}

// The trigger's name picks the slot, here 4, and the block's name picks the race. SEARCH_DARK_LAND
// is a known define but gives no valid race, so its trigger is counted as skipped.
TEST_F(BuildingInfoTest, Triggers)
{
    STrigger t;
    t.id = "TRIGGER_BAKER_WORK";
    t.animation = "BUILDING_BAKERY_OVEN";
    t.state = 3;
    t.frameCount = 9;
    t.define = "RACE_MAYA";
    t.sound = "";
    t.soundChance = 0;
    t.soundFrame = 2;
    t.effect = "EFFECT_ANIM_SMOKE";
    t.effectX = -300;
    t.effectY = 20;
    t.effectFlags = 1;
    t.effectDuration = 40;
    t.effectSound = "NO_SUCH_SOUND";
    t.effectSoundChance = 50;
    t.effectSoundFrame = 6;
    STrigger race4 = t;
    const Result res = ReadTriggers({{"RACE_VIKING", {t}}, {"SEARCH_DARK_LAND", {race4}}});
    EXPECT_EQ(res.stored, 1);
    EXPECT_EQ(res.skipped, 1);
    const STriggerInfo& i = CBuildingInfoMgr::m_vTriggerInfos[1][4];
    EXPECT_EQ(i.m_iAnimation, 28);
    EXPECT_EQ(i.m_uState, 3);
    EXPECT_EQ(i.m_uFrameCount, 9);
    EXPECT_EQ(i.m_uDefine, 2);
    // An empty sound is 0 while the unknown effect sound below is -1, the same difference as in
    // the building records.
    EXPECT_EQ(i.m_iSound, 0);
    // A chance of 0 in the file reads as 100; the effect sound's 50 is kept as it is.
    EXPECT_EQ(i.m_uSoundChance, 100);
    EXPECT_EQ(i.m_uSoundFrame, 2);
    EXPECT_EQ(i.m_iEffect, 64);
    EXPECT_EQ(i.m_iEffectX, -300);
    EXPECT_EQ(i.m_iEffectY, 20);
    EXPECT_EQ(i.m_uEffectFlags, 1);
    EXPECT_EQ(i.m_uEffectDuration, 40);
    EXPECT_EQ(i.m_iEffectSound, -1);
    EXPECT_EQ(i.m_uEffectSoundChance, 50);
    EXPECT_EQ(i.m_uEffectSoundFrame, 6);
    // The same slot of another race stays empty, so the trigger went to the Viking table alone.
    EXPECT_EQ(CBuildingInfoMgr::m_vTriggerInfos[0][4].m_iAnimation, 0);
}

// Adds a temporary data folder for the tests that go through LoadInfo and its files. The tests
// write their files below dir first and load them afterwards.
class BuildingInfoFilesTest : public BuildingInfoTest {
protected:
    void SetUp() override
    {
        BuildingInfoTest::SetUp();
        // The data folder is derived from the path of an executable, so a file name inside dir
        // makes dir the folder searched. The name itself is just a path here.
        platform::SetDataFolderFromExecutable(dir.File("homlings").c_str());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, before the member dir is destroyed, so the data
        // folder does not go on naming it.
        platform::ClearDataFolder();
        BuildingInfoTest::TearDown();
    }
    // Loads the generated set and calls each race's records that have rows.
    template <typename F>
    void ForEachGeneratedRecordWithRows(F&& f)
    {
        // The ASSERT macros return from this helper and not from the test that called it. After a
        // failure f is not called, and the callers go on with a count of 0.
        std::string error;
        ASSERT_TRUE(buildinginfo::WriteBuildingFiles(dir.Path(), &error)) << error;
        ASSERT_TRUE(g_cBuildingInfoMgr.LoadInfo(false));
        for (int race = 0; race < 4; ++race)
            for (int type = 1; type < static_cast<int>(std::size(CBuildingInfoMgr::m_vBuildingInfos[race])); ++type)
                if (!Info(race, type).m_vBuildingRows.empty())
                    f(race, type, Info(race, type));
    }
    TempDir dir;
};

TEST_F(BuildingInfoFilesTest, TheGeneratedSetLoadsOnceUntilCleared)
{
    // Covers the whole set from disk: values that must hold for the three normal races, a few of
    // race 3, and then when LoadInfo reads the files again.
    std::string error;
    ASSERT_TRUE(buildinginfo::WriteBuildingFiles(dir.Path(), &error)) << error;
    ASSERT_TRUE(g_cBuildingInfoMgr.LoadInfo(false));
    EXPECT_TRUE(CBuildingInfoMgr::m_bInit);
    for (int race = 0; race < 3; ++race) {
        EXPECT_EQ(Info(race, 17).m_uRoleKind, 7);  // the coal mine
        EXPECT_EQ(Info(race, 17).m_iPileCount, 4);
        EXPECT_EQ(Info(race, 52).m_bWaterRows, 1);
        EXPECT_EQ(Info(race, 46).m_uPlaceCountB, 1);
        // The big guard tower: the military role, three ranged places (the
        // first above the door) and two melee, a reach between the small
        // tower's and the castle's, costs between theirs.
        const SBuildingInfos& big = Info(race, 47);
        EXPECT_EQ(big.m_uRoleKind, 10);
        EXPECT_EQ(big.m_uPlaceCount, 5);
        EXPECT_EQ(big.m_uPlaceCountA, 2);
        EXPECT_EQ(big.m_uPlaceCountB, 3);
        EXPECT_EQ(big.m_iFirstPlaceB, 0);
        EXPECT_GT(big.m_iTowerRange, Info(race, 46).m_iTowerRange);
        EXPECT_LT(big.m_iTowerRange, Info(race, 48).m_iTowerRange);
        EXPECT_GT(big.m_uHitPoints, Info(race, 46).m_uHitPoints);
        EXPECT_LT(big.m_uHitPoints, Info(race, 48).m_uHitPoints);
        EXPECT_EQ(CBuildingInfoMgr::m_vTriggerInfos[race][16].m_uFrameCount, 8);
    }
    EXPECT_EQ(Info(3, 49).m_uRoleKind, 20);
    EXPECT_EQ(Info(3, 50).m_uRoleKind, 18);
    // The farm's fill picture, whose frames give its capacity.
    EXPECT_EQ(Info(3, 49).m_aJobAnims[2].m_uState, 2);
    EXPECT_NE(Info(3, 49).m_aJobAnims[2].m_iAnimation, 0);
    // Read once: a changed file is not read again without clearing.
    dir.Write("GameData/buildingInfo.bin", std::vector<uint8_t>{});
    // The building file is empty by now. Without the force flag the call succeeds from what is
    // loaded, so the coal mine keeps its role 7.
    EXPECT_TRUE(g_cBuildingInfoMgr.LoadInfo(false));
    EXPECT_EQ(Info(0, 17).m_uRoleKind, 7);
    // Forced, the files are read again. The empty building file is still accepted, but it has no
    // records, so the role falls back to 0.
    EXPECT_TRUE(g_cBuildingInfoMgr.LoadInfo(true));
    EXPECT_EQ(Info(0, 17).m_uRoleKind, 0);
    EXPECT_EQ(CBuildingInfoMgr::m_vTriggerInfos[0][16].m_uFrameCount, 8);  // the trigger file read again
}

// Placement keeps the elements of a building's rows free of later
// buildings: the elements its site flag, door, builders and piles stand on
// are among them (a flag on a covered element is never found again).
TEST_F(BuildingInfoFilesTest, TheGeneratedBuildingsKeepTheirWaysInTheirRows)
{
    int checked = 0;
    ForEachGeneratedRecordWithRows([&checked](int race, int type, const SBuildingInfos& b) {
        ++checked;
        // Looks up an offset from the anchor in the row masks, the reverse of how a mask is laid
        // out: with the anchor at x 16, dx 3 is bit 31 - 16 - 3 = 12. Row and bit are checked
        // before they are used, as an offset outside the mask would otherwise index past the rows
        // or shift by an invalid amount.
        auto inRows = [&b](int dx, int dy) {
            const int row = b.m_iAnchorY + dy, bit = 31 - b.m_iAnchorX - dx;
            return row >= 0 && row < static_cast<int>(b.m_vBuildingRows.size()) && bit >= 0 && bit < 32 &&
                   (b.m_vBuildingRows[static_cast<size_t>(row)] >> bit & 1u) != 0;
        };
        const std::string what = "race " + std::to_string(race) + " type " + std::to_string(type);
        EXPECT_TRUE(inRows(b.m_iEnsignDX, b.m_iEnsignDY)) << what << " flag";
        EXPECT_TRUE(inRows(b.m_iDoorDX, b.m_iDoorDY)) << what << " door";
        for (int i = 0; i < b.m_iBuilderPlaceCount; ++i)
            EXPECT_TRUE(inRows(b.m_aBuilderPlaces[i].m_iDX, b.m_aBuilderPlaces[i].m_iDY)) << what << " builder " << i;
        for (int i = 0; i < b.m_iPileCount; ++i)
            EXPECT_TRUE(inRows(b.m_aPiles[i].m_iDX, b.m_aPiles[i].m_iDY)) << what << " pile " << i;
    });
    // Guards against passing on nothing: if the set failed to load or had hardly any rows, the
    // checks above would not have run.
    EXPECT_GT(checked, 40);
}

// The computers keep the boxes of the buildings they plan apart: a box
// smaller than the rows let a planned building's rows cover the place
// planned next to it, which then failed its placement check.
TEST_F(BuildingInfoFilesTest, TheGeneratedBoxesHoldEveryElementTheRowsBlock)
{
    int checked = 0;
    ForEachGeneratedRecordWithRows([&checked](int race, int type, const SBuildingInfos& b) {
        for (size_t row = 0; row < b.m_vBuildingRows.size(); ++row)
            for (int bit = 0; bit < 32; ++bit) {
                if ((b.m_vBuildingRows[row] >> bit & 1u) == 0)
                    continue;
                ++checked;
                // Solves the bit back to an offset: with the anchor at x 16, bit 12 is dx 31 - 16
                // - 12 = 3.
                const int dx = 31 - b.m_iAnchorX - bit, dy = static_cast<int>(row) - b.m_iAnchorY;
                // The box holds the lowest and highest dx, then the lowest and highest dy, with
                // both ends belonging to it.
                EXPECT_TRUE(dx >= b.m_aBox[0] && dx <= b.m_aBox[1] && dy >= b.m_aBox[2] && dy <= b.m_aBox[3])
                    << "race " << race << " type " << type << " element " << dx << "," << dy;
            }
    });
    // Counts elements and not buildings, hence the larger bound than in the test above.
    EXPECT_GT(checked, 1000);
}

// What a normal race's computer needs for its first soldiers: residences
// that release carriers, and the iron chain a barracks waits for.
TEST_F(BuildingInfoFilesTest, TheGeneratedNormalRacesCanRaiseCarriersAndArmThem)
{
    std::string error;
    ASSERT_TRUE(buildinginfo::WriteBuildingFiles(dir.Path(), &error)) << error;
    ASSERT_TRUE(g_cBuildingInfoMgr.LoadInfo(false));
    constexpr int kCarrier = 1, kOutput = 0;
    struct SChain {
        int type, good;  // a building and the good it puts out
    };
    // Ordered along the chain: ore and coal, then the iron bar, then the sword.
    const SChain chain[] = {{15, GOOD_IRONORE}, {17, GOOD_COAL}, {20, GOOD_IRONBAR}, {22, GOOD_SWORD}};
    for (int race = 0; race < 3; ++race) {
        for (int type : {40, 41, 42}) {
            EXPECT_EQ(Info(race, type).m_iWorkerType, kCarrier) << race << " " << type;
            EXPECT_GT(Info(race, type).m_iResidentMax, 0) << race << " " << type;
        }
        // A link of the chain works only with a worker, something to produce and an output pile
        // for its good; lacking one of them, the goods behind it would not be made.
        for (const SChain& c : chain) {
            const SBuildingInfos& b = Info(race, c.type);
            EXPECT_NE(b.m_iWorkerType, 0) << race << " " << c.type;
            EXPECT_FALSE(b.m_vProducts.empty()) << race << " " << c.type;
            // The piles are a fixed array of which the first m_iPileCount entries are filled, so
            // the search ends there and not at the end of the array.
            const SPileInfo* end = b.m_aPiles + b.m_iPileCount;
            EXPECT_NE(std::find_if(b.m_aPiles, end,
                                   [&c](const SPileInfo& p) { return p.m_uGood == c.good && p.m_uRoleKind == kOutput; }),
                      end)
                << race << " " << c.type;
        }
    }
}

TEST_F(BuildingInfoFilesTest, NoTriggerFileLeavesEveryTriggerEmpty)
{
    // A value left from earlier. The load has to empty the triggers itself even though it finds no
    // file to replace them with.
    CBuildingInfoMgr::m_vTriggerInfos[2][16].m_iAnimation = 5;
    dir.Write("GameData/buildingInfo.bin", buildinginfo::BuildingInfoFile(buildinginfo::MinimalBuildingInfo()));
    // A missing trigger file does not fail the load, unlike a missing building file.
    ASSERT_TRUE(g_cBuildingInfoMgr.LoadInfo(false));
    EXPECT_EQ(Info(1, 1).m_uRoleKind, 6);
    for (const auto& race : CBuildingInfoMgr::m_vTriggerInfos)
        for (const STriggerInfo& t : race)
            EXPECT_EQ(t.m_iAnimation, 0);
}

TEST_F(BuildingInfoFilesTest, NoBuildingFileIsReportedAndRefused)
{
    // The report goes to standard output, so it is captured around the call and then searched for
    // the file's name.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(g_cBuildingInfoMgr.LoadInfo(false));
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(CBuildingInfoMgr::m_bInit);
    EXPECT_NE(report.find("cannot read \"GameData/buildingInfo.bin\""), std::string::npos) << report;
    // Installed, the game run's step refuses the game the same way.
    InstallBuildingSubsystem();
    EXPECT_EQ(g_pBuildingInfoTable, &g_cBuildingInfoMgr);
    // One past the last race, building type and trigger each give null, while the last trigger of
    // the last race gives the address of its table entry. This works although no file was loaded.
    EXPECT_EQ(g_pBuildingInfoTable->GetBuildingInfo(4, 1), nullptr);
    EXPECT_EQ(g_pBuildingInfoTable->GetBuildingInfo(0, 80), nullptr);
    EXPECT_EQ(g_pBuildingInfoTable->GetTriggerInfo(0, 47), nullptr);
    EXPECT_EQ(g_pBuildingInfoTable->GetTriggerInfo(3, 46), &CBuildingInfoMgr::m_vTriggerInfos[3][46]);
}

} // namespace
