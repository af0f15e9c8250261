/*
 * Exercises group membership, group orders, side bar records, the saved chunk and the spread of
 * destinations for an order. Units are made under free object ids, and the manager is spoken to in
 * ids; a test then compares its member lists with the flag bits on the units, the two halves of
 * membership that have to agree. Orders reach units as events, so a test hooks onEvent, sends the
 * command, runs ticks and only then reads what arrived. The destination tests swap global tile
 * tables for a small two-sector world and put them back afterwards.
 */
#include <gtest/gtest.h>

#include "GroupTestSupport.h"
#include "support/SavedBytes.h"

#include "baselib/EventTypes.h"
#include "baselib/QWException.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/GroupDestinations.h"
#include "mapobjects/GroupMgr.h"
#include "world/Y16X16.h"

#include <set>

namespace {

class GroupMgrTest : public MapObjectsTest {
protected:
    void SetUp() override
    {
        MapObjectsTest::SetUp();
        groups.Clear();
    }
    CGroupTestEntity* Unit(int player = 1, uint8_t type = 2)
    {
        return new CGroupTestEntity(CMapObjectMgr::GetFreeSlot(), player, ENTITY_KIND_HOMLING, type);
    }
    std::vector<uint8_t> Saved()
    {
        return SavedBytes([&](IJ6Chunk& c) { groups.Save(c); });
    }
    void LoadFrom(CGroupMgr& into, const std::vector<uint8_t>& b)
    {
        CJ6MemChunk c;
        c.InitLoadData(b.data(), static_cast<unsigned>(b.size()));
        into.Load(c);
    }
    CGroupMgr groups;
};

TEST_F(GroupMgrTest, TheHundredAndFirstMemberIsRefused)
{
    // One hundred members fill a group. The assertion stops the test at the first refusal, since
    // the checks below mean nothing for a group that is not full.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(groups.AttachEntity(1, 2, Unit()->m_uId));
    CGroupTestEntity* extra = Unit();
    EXPECT_FALSE(groups.AttachEntity(1, 2, extra->m_uId));
    // A refusal must leave the bits alone, or the unit would claim a group that does not list it.
    EXPECT_EQ(extra->m_iGroupFlags, 0);
    EXPECT_EQ(groups.GetGroupSize(1, 2), 100);
}

TEST_F(GroupMgrTest, DetachingTheFirstOfThreePutsTheThirdFirst)
{
    CGroupTestEntity* a = Unit();
    CGroupTestEntity* b = Unit();
    CGroupTestEntity* c = Unit();
    for (auto* e : {a, b, c})
        groups.AttachEntity(1, 4, e->m_uId);
    EXPECT_TRUE(groups.DetachEntity(1, 4, a->m_uId));
    ASSERT_EQ(groups.GetGroupSize(1, 4), 2);
    // The last member fills the gap, so a, b, c becomes c, b. Callers cannot rely on joining order
    // after a detach.
    EXPECT_EQ(groups.GetGroupEntityIds(1, 4)[0], c->m_uId);
    EXPECT_EQ(groups.GetGroupEntityIds(1, 4)[1], b->m_uId);
    EXPECT_EQ(a->m_iGroupFlags, 0);
    EXPECT_FALSE(groups.DetachEntity(1, 4, a->m_uId));  // no longer has the bit
}

TEST_F(GroupMgrTest, SquadLeaderMarksPresentMembersOnlyAndClearsOnLeaving)
{
    CGroupTestEntity* a = Unit();
    CGroupTestEntity* b = Unit();
    groups.AttachEntity(1, 3, a->m_uId);
    groups.AttachEntity(1, 3, b->m_uId);
    CGroupTestEntity* leader = Unit(1, CGroupMgr::kSquadLeaderType);
    ASSERT_TRUE(groups.AttachEntity(1, 3, leader->m_uId));
    // 0x8 is 1 << 3, the bit of group 3; the leader carries 0x3000 on top of it.
    EXPECT_EQ(leader->m_iGroupFlags, 0x3008);
    // Attaching the leader adds 0x800 to the members already listed: 0x8 + 0x800 = 0x808.
    EXPECT_EQ(a->m_iGroupFlags, 0x808);
    EXPECT_EQ(b->m_iGroupFlags, 0x808);
    EXPECT_TRUE(groups.HasSquadLeader(1, 3));
    CGroupTestEntity* late = Unit();
    groups.AttachEntity(1, 3, late->m_uId);
    // The mark is given at the moment the leader joins, so a unit attached afterwards has just its
    // group bit.
    EXPECT_EQ(late->m_iGroupFlags, 0x8);
    // A second leader, or the leader in another group, is refused.
    EXPECT_FALSE(groups.AttachEntity(1, 3, Unit(1, CGroupMgr::kSquadLeaderType)->m_uId));
    EXPECT_FALSE(groups.AttachEntity(1, 5, leader->m_uId));

    EXPECT_TRUE(groups.DetachEntity(1, 3, leader->m_uId));
    EXPECT_EQ(leader->m_iGroupFlags, 0);
    // The leader's departure takes 0x800 away but leaves the group bit: both units remain members
    // of group 3.
    EXPECT_EQ(a->m_iGroupFlags, 0x8);
    EXPECT_EQ(b->m_iGroupFlags, 0x8);
    EXPECT_FALSE(groups.HasSquadLeader(1, 3));
}

TEST_F(GroupMgrTest, PlayersAndGroupsOutsideTheTablesAreRefused)
{
    // Player 9 and group 11 are the first values past player 8 and group 10, which the chunk test
    // uses successfully. The negative and larger ones catch a check made on one side only.
    struct Case {
        int player, group;
    } cases[] = {{9, 1}, {-1, 1}, {12, 1}, {1, 11}, {1, 20}, {1, -1}};
    CGroupTestEntity* e = Unit(1);
    for (const Case& c : cases) {
        EXPECT_FALSE(groups.AttachEntity(c.player, c.group, e->m_uId)) << c.player << " " << c.group;
        EXPECT_FALSE(groups.DetachEntity(c.player, c.group, e->m_uId));
        groups.DetachAllEntitiesFromGroup(c.player, c.group);
        EXPECT_EQ(groups.GetGroupSize(c.player, c.group), 0);
        // The list is null for a bad player or group, so a caller has to test it, or the size,
        // before indexing.
        EXPECT_EQ(groups.GetGroupEntityIds(c.player, c.group), nullptr);
    }
    // Player 2 and group 1 are both in range; the refusal comes from the unit's owner being player
    // 1.
    EXPECT_FALSE(groups.AttachEntity(2, 1, e->m_uId));  // another player's unit
    EXPECT_EQ(e->m_iGroupFlags, 0);
}

TEST_F(GroupMgrTest, DetachFromAllGroupsKeepsGroupZero)
{
    CGroupTestEntity* e = Unit();
    groups.AttachEntity(1, 0, e->m_uId);
    groups.AttachEntity(1, 2, e->m_uId);
    groups.AttachEntity(1, 10, e->m_uId);
    groups.DetachEntityFromAllGroups(e->m_uId);
    EXPECT_EQ(e->m_iGroupFlags, 0);
    // The unit is still listed in group 0 although its flags read 0, so flags of 0 do not prove
    // that a unit is in no list.
    EXPECT_EQ(groups.GetGroupSize(1, 0), 1);
    EXPECT_EQ(groups.GetGroupSize(1, 2), 0);
    EXPECT_EQ(groups.GetGroupSize(1, 10), 0);
}

TEST_F(GroupMgrTest, DetachAllDropsMembersThatCannotBeDetached)
{
    CGroupTestEntity* a = Unit();
    CGroupTestEntity* b = Unit();
    groups.AttachEntity(1, 1, a->m_uId);
    groups.AttachEntity(1, 1, b->m_uId);
    // A single detach refuses a unit without its bit, yet b is still listed. Emptying the group
    // must not depend on each detach succeeding; a loop that waited for the size to fall would
    // hang here.
    b->m_iGroupFlags = 0;  // lost its bit
    groups.DetachAllEntitiesFromGroup(1, 1);
    EXPECT_EQ(groups.GetGroupSize(1, 1), 0);
    EXPECT_EQ(a->m_iGroupFlags, 0);
}

TEST_F(GroupMgrTest, OrderHandsOutPointsInTurn)
{
    // No tiling: every element is sector 0, so one point; use the members
    // with a counting spread instead through CGroupDestinations directly.
    std::vector<CGroupTestEntity*> units;
    std::vector<unsigned short> ids;
    for (int i = 0; i < 5; ++i) {
        units.push_back(Unit());
        units.back()->m_iPosition = Y16X16::Pack(5, 5);
        ids.push_back(units.back()->m_uId);
    }
    std::vector<int> params;
    // The handler keeps a reference to params, so the vector has to outlive the ticks that deliver
    // the events.
    for (auto* u : units)
        u->onEvent = [&params](CTestEntity&, CEntityEvent& e) {
            EXPECT_EQ(e.m_iType, EntityEventType::kMoveOrder);
            EXPECT_EQ(e.m_iParam1, EntityEventType::kOrderMove);
            params.push_back(e.m_iParam3);
        };
    // Five ids are sent but four orders are expected, because a unit without the ready flag is
    // passed over.
    units[0]->m_uFlags &= ~ENTITY_FLAG_READY;  // skipped
    groups.SendGroupCommand(5, ids.data(), 20, 30, 0);
    Ticks(2);
    // A single point is handed to each of the four in turn, so they all receive the ordered
    // position.
    EXPECT_EQ(params, std::vector<int>(4, Y16X16::Pack(20, 30)));

    // With flag 8 nobody gets a point.
    params.clear();
    groups.SendGroupCommand(5, ids.data(), 20, 30, 8);
    Ticks(2);
    // The four ready units still get their move order; just the destination parameter is 0.
    EXPECT_EQ(params, std::vector<int>(4, 0));
}

TEST_F(GroupMgrTest, SideBarsSendRefreshOrOpenWithTheirRecordHandles)
{
    // Static storage lets the hook below reach the list without capturing anything. It also
    // outlives the test, hence the clear before use.
    static std::vector<std::pair<int, const CInfoExchange*>> s_vSent;
    s_vSent.clear();
    VehicleServices().SendGuiEvent = [](int type, const CInfoExchange* r) { s_vSent.emplace_back(type, r); };
    CPlayerManager::m_iLocalPlayer = 1;
    CGroupTestEntity* fighter = Unit(1, 2);
    fighter->m_uFlags |= 3;  // selection kind 3
    groups.AttachEntity(1, 2, fighter->m_uId);
    struct SCase {
        bool refresh;
        int groupEvent;
        int magicEvent;
    };
    const SCase cases[] = {
        {true, EventType::kRefreshSideBar, EventType::kRefreshContextMenu},
        {false, EventType::kOpenSideBar, EventType::kOpenContextMenu},
    };
    for (const SCase& c : cases) {
        s_vSent.clear();
        groups.FillGroupSideBarEx(g_cGroupSideBarInfo, c.refresh, 0);
        groups.FillMagicContextEx(g_cMagicSpellSideBarInfo, c.refresh, false);
        // Comparing the whole list checks three things at once: one event per fill, the order of
        // sending, and that the pointer is the very record that was filled.
        EXPECT_EQ(s_vSent, (std::vector<std::pair<int, const CInfoExchange*>>{
                               {c.groupEvent, &g_cGroupSideBarInfo}, {c.magicEvent, &g_cMagicSpellSideBarInfo}}))
            << c.refresh;
        EXPECT_EQ(g_cGroupSideBarInfo.m_aClasses[2], 1);
        EXPECT_EQ(g_cGroupSideBarInfo.m_iInfoKind, 25);
        EXPECT_EQ(g_cMagicSpellSideBarInfo.m_iInfoKind, 26);
    }
    // An emptied group shows no class, whatever the bar showed before.
    g_cGroupSideBarInfo.m_aClasses[2] = 1;
    groups.DetachEntity(1, 2, fighter->m_uId);
    groups.FillGroupSideBarEx(g_cGroupSideBarInfo, true, 0);
    EXPECT_EQ(g_cGroupSideBarInfo.m_aClasses[2], 0);
    // The logic's entries: another record is not the bar's or the menu's,
    // and nothing is filled or sent.
    s_vSent.clear();
    // The static entries recognise a record by its address. Each is given the other's record here,
    // so both must do nothing.
    IGroupMgr::FillGroupSideBar(&g_cMagicSpellSideBarInfo, true, 0);
    IGroupMgr::FillMagicContext(&g_cGroupSideBarInfo, true, false);
    EXPECT_TRUE(s_vSent.empty());
    IGroupMgr::FillGroupSideBar(&g_cGroupSideBarInfo, true, 0);
    EXPECT_EQ(s_vSent.size(), 1u);
    // The hook is shared by the whole program and would otherwise go on recording events from
    // later tests.
    VehicleServices().SendGuiEvent = nullptr;
}

TEST_F(GroupMgrTest, ChunkRoundTripsAndBadChunksAreInvalid)
{
    CGroupTestEntity* a = Unit(3);
    CGroupTestEntity* leader = Unit(3, CGroupMgr::kSquadLeaderType);
    groups.AttachEntity(3, 7, a->m_uId);
    groups.AttachEntity(3, 7, leader->m_uId);
    // Player 8 and group 10 are the highest pair used here, so the round trip also covers the far
    // end of the tables.
    groups.AttachEntity(8, 10, Unit(8)->m_uId);
    const std::vector<uint8_t> b = Saved();
    CGroupMgr other;
    LoadFrom(other, b);
    // Saving the loaded manager again compares all that the chunk holds without reaching into
    // private fields.
    EXPECT_EQ(SavedBytes([&](IJ6Chunk& c) { other.Save(c); }), b);
    EXPECT_TRUE(other.HasSquadLeader(3, 7));
    EXPECT_EQ(other.GetGroupSize(3, 7), 2);

    // Each case overwrites one 32-bit word: the first six lie at offsets 0 to 20, the last at size
    // - 4. The copy is made afresh each time, so exactly one word is wrong.
    struct Bad {
        size_t at;
        uint32_t value;
    } bad[] = {{0, 0x3257F158}, {4, 2}, {8, 11}, {12, 99}, {16, 256}, {20, 101}, {b.size() - 4, 0}};
    for (const Bad& c : bad) {
        std::vector<uint8_t> d = b;
        PutLE32(d, c.at, c.value);
        CGroupMgr x;
        EXPECT_THROW(LoadFrom(x, d), CJ6InvalidMapException) << c.at;
        // A failed load must not leave half-read members behind in this group.
        EXPECT_EQ(x.GetGroupSize(3, 7), 0);
    }
    // One byte short: the end of the data has to be noticed even when all the values before it are
    // good.
    std::vector<uint8_t> cut(b.begin(), b.end() - 1);
    CGroupMgr y;
    EXPECT_THROW(LoadFrom(y, cut), CJ6InvalidMapException);
}

} // namespace

#include "Pathing/Tiles.h"
#include "world/ITiling.h"
#include "world/SpiralOffsets.h"

namespace {

// Tile layer 0 of a 64 x 64 world: tile 100 (sector 5) left of x = 32,
// tile 101 (sector 6) from there on.
class GroupDestinationsTest : public MapObjectsTest {
protected:
    void SetUp() override
    {
        MapObjectsTest::SetUp();
        // The tiling gets a raw pointer into this vector, so it must not be resized once that
        // pointer is set.
        layer.assign(64 * 64, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                layer[x + y * 64] = x < 32 ? 100 : 101;
        saved = ITiling::m_pTileIds[0];
        ITiling::m_pTileIds[0] = layer.data();
        // Both entries are copied before being overwritten, since the tile table is global.
        tiles[0] = CTiles::m_cTiles[100];
        tiles[1] = CTiles::m_cTiles[101];
        CTiles::m_cTiles[100] = STile{0, 5, 0, 0, 0, 0, 0};
        CTiles::m_cTiles[101] = STile{0, 6, 0, 0, 0, 0, 0};
    }
    void TearDown() override
    {
        CTiles::m_cTiles[100] = tiles[0];
        CTiles::m_cTiles[101] = tiles[1];
        // The old pointer goes back before the fixture, and the layer with it, is destroyed.
        ITiling::m_pTileIds[0] = saved;
        MapObjectsTest::TearDown();
    }
    std::vector<unsigned short> layer;
    unsigned short* saved = nullptr;
    STile tiles[2];
};

TEST_F(GroupDestinationsTest, PointsAreHandedOutInTurn)
{
    // Order and member both stand left of x = 32, so flag 1 has no sector to correct and the first
    // point stays at the order.
    CGroupDestinations d(10, 10, 3, 1, Y16X16::Pack(12, 12));
    ASSERT_EQ(d.Count(), 3);
    EXPECT_EQ(d.Point(0), Y16X16::Pack(10, 10));
    std::vector<int> got;
    for (int i = 0; i < 5; ++i)
        got.push_back(d.Next());
    // Five calls on three points wrap round: 0, 1, 2, 0, 1.
    EXPECT_EQ(got, (std::vector<int>{d.Point(0), d.Point(1), d.Point(2), d.Point(0), d.Point(1)}));
    // The spread lies at double spacing in spiral order.
    const SSpiralOffset& o1 = CSpiralOffsets::m_sOffsets[1];
    EXPECT_EQ(d.Point(1), Y16X16::Pack(10 + 2 * o1.dx, 10 + 2 * o1.dy));
}

TEST_F(GroupDestinationsTest, AnOrderIntoAnotherSectorMovesIntoTheMembersSector)
{
    // Ordered at x 36 (sector 6), member at x 5 (sector 5).
    CGroupDestinations d(36, 20, 4, 1, Y16X16::Pack(5, 20));
    ASSERT_GE(d.Count(), 1);
    EXPECT_EQ(CGroupDestinations::NormalSectorId(Y16X16::X(d.Point(0)), 20), 5);
    // Sector 5 ends at x = 31, five columns from the ordered 36 and so within the search.
    EXPECT_EQ(Y16X16::X(d.Point(0)), 31);  // the nearest element of sector 5
    // The spread starts near the border, so points that fall across it have to be dropped.
    for (int i = 0; i < d.Count(); ++i)
        EXPECT_EQ(CGroupDestinations::NormalSectorId(Y16X16::X(d.Point(i)), Y16X16::Y(d.Point(i))), 5);
    // Further than 15 rings: the ordered point itself, alone.
    CGroupDestinations far(60, 20, 4, 1, Y16X16::Pack(5, 20));
    EXPECT_EQ(far.Count(), 1);
    EXPECT_EQ(far.Point(0), Y16X16::Pack(60, 20));
    // Without flag 1 the point stays.
    CGroupDestinations stay(36, 20, 4, 0, Y16X16::Pack(5, 20));
    // Four points were asked for, but the order lies outside the member's sector and is not
    // spread.
    EXPECT_EQ(stay.Count(), 1);
    EXPECT_EQ(stay.Point(0), Y16X16::Pack(36, 20));
}

TEST_F(GroupDestinationsTest, GroupOrderGivesFiveMembersThreePointsInTurn)
{
    // Sector 6 only holds x = 32 to 34 on row 10 (others sector 5 or none).
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            layer[x + y * 64] = 0;
    // With double spacing round (32, 10), x = 30 and x = 34 are the side points on this row.
    // Column 30 needs its own entry because it held tile 100.
    layer[30 + 10 * 64] = 101;
    layer[32 + 10 * 64] = 101;
    layer[34 + 10 * 64] = 101;
    std::vector<unsigned short> ids;
    // -1 stands for a unit that received no order.
    std::vector<int> got(5, -1);
    for (int i = 0; i < 5; ++i) {
        auto* u = new CGroupTestEntity(CMapObjectMgr::GetFreeSlot(), 1);
        u->m_iPosition = Y16X16::Pack(34, 10);
        u->onEvent = [&got, i](CTestEntity&, CEntityEvent& e) { got[i] = e.m_iParam3; };
        ids.push_back(u->m_uId);
    }
    CGroupMgr groups;
    // The command takes plain ids; these units were not attached to a group.
    groups.SendGroupCommand(5, ids.data(), 32, 10, 0);
    Ticks(2);
    const int a = Y16X16::Pack(32, 10), b = Y16X16::Pack(34, 10), c = Y16X16::Pack(30, 10);
    EXPECT_EQ(got[0], a);
    // A set is compared because the order of the two side points depends on the spiral table.
    EXPECT_EQ(std::set<int>(got.begin(), got.begin() + 3), (std::set<int>{a, b, c}));
    // The fourth unit starts the second round: index 3 of three points is point 0 again.
    EXPECT_EQ(got[3], got[0]);
    EXPECT_EQ(got[4], got[1]);
}

} // namespace
