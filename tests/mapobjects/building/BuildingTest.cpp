// The building entity and the manager's lists: footprint bits, the life
// cycle notices, the cyclic iterator and the capacity.
#include "BuildingTestSupport.h"

#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/building/BuildingSubsystem.h"
#include "world/WorldFlags.h"

namespace {

class BuildingEntityTest : public BuildingTest {
protected:
    // A 3 x 2 footprint left of the anchor: building rows, object rows.
    void SetFootprint(int race, int type)
    {
        SBuildingInfos& i = m_cTable.m_aInfos[race][type];
        i.m_iAnchorX = 2;
        i.m_iAnchorY = 0;
        i.m_vBuildingRows = {0xE0000000u, 0xE0000000u};
        // Bit 30 is the second column and this is the first row, so with the anchor at (20, 20)
        // the only object tile is (19, 20).
        i.m_vObjectRows = {0x40000000u};
    }
    // Tiles are numbered row by row, 64 to a row: (20, 21) is 20 + 21 * 64 = 1364.
    uint8_t Flags(int x, int y) const { return g_cWorld.Flags(x + y * 64); }
    uint8_t Walk(int x, int y) const { return g_cWorld.WalkWearByte(x + y * 64); }
};

TEST_F(BuildingEntityTest, FootprintBitsAndTheirRemoval)
{
    SetFootprint(0, kType);
    CBuilding* b = Add(20, 20);
    ASSERT_NE(b, nullptr);
    // Row bits 31, 30, 29 are columns x - 2, x - 1, x.
    for (int x : {18, 19, 20})
        for (int y : {20, 21})
            EXPECT_TRUE(Flags(x, y) & 0x08) << x << "," << y;
    EXPECT_FALSE(Flags(21, 20) & 0x08);
    EXPECT_TRUE(Flags(19, 20) & WORLD_FLAG_PILE_OR_BUILDING);
    // The move cost sits in the low bits of the walk byte. An object tile gets 7 there.
    EXPECT_EQ(Walk(19, 20) & kMoveCostMask, 7);
    b->RemoveBuildingBits();
    for (int x : {18, 19, 20}) {
        EXPECT_EQ(Flags(x, 20) & 0x3A, 0);
        // After removal the low three bits hold 2 again, with 7 in the bits above them: 56 + 2 =
        // 58. This includes (19, 20), whose cost was 7 while the building stood.
        EXPECT_EQ(Walk(x, 20), (7 << 3) | 2);
    }
}

TEST_F(BuildingEntityTest, APortVariantCountsAsPortWithItsOwnRecord)
{
    // Only the variant's own record gets this door offset, so a door at x = 20 + 3 = 23 proves
    // that this record was read, although the building is listed and counted as BUILDING_PORT.
    m_cTable.m_aInfos[0][BUILDING_PORTD].m_iDoorDX = 3;
    CBuilding* b = Add(20, 20, 1, BUILDING_PORTD);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_uType, BUILDING_PORT);
    EXPECT_EQ(b->m_uBuildingType, BUILDING_PORTD);
    EXPECT_EQ(b->m_iDoorPos, 23 | 20 << 16);
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(1, BUILDING_PORT, CBuildingMgr::FINISHED), 1);
    EXPECT_EQ(g_cBuildingMgr.GetFirstBuildingId(1, BUILDING_PORT), b->m_uId);
}

TEST_F(BuildingEntityTest, DeleteTellsObserversTheCauseAndTheAI)
{
    CBuilding* b = Add(20, 20);
    CObserverEntity* pile = new CObserverEntity();
    pile->m_uKind = 16;
    b->Attach(pile->m_uId);
    b->m_uDeathCause = 2;
    // The checks below still read b, so Delete has to take the building out of the lists without
    // freeing the object. The link is cut on both sides: the building's observer list is emptied
    // and the observer's target goes to 0.
    b->Delete();
    ASSERT_EQ(pile->m_vEvents.size(), 1u);
    EXPECT_EQ(pile->m_vEvents[0], CEntityEvent(EntityEventType::kGone, 0, b->m_uId, 2, 0));
    EXPECT_TRUE(b->Observers().Empty());
    EXPECT_EQ(pile->m_iTarget, 0);
    ASSERT_FALSE(m_cAI.m_vEvents.empty());
    // Only the last AI event counts here, as earlier ones may be present. It carries the code 4,
    // the player 1 and the building's id.
    EXPECT_EQ(m_cAI.m_vEvents.back(), (std::array<int, 4>{4, 1, b->m_uId, 0}));
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(1, kType, CBuildingMgr::BOTH), 0);
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 0);
}

TEST_F(BuildingEntityTest, AVehicleAttachedToABuildingJoinsItsObservers)
{
    InstallBuildingSubsystem();
    // Set after the install, so that the fixture's table is the one in force when the building is
    // added.
    g_pBuildingInfoTable = &m_cTable;
    CVehicleInfoMgr::SetDefaults();
    CBuilding* b = Add(20, 20);
    ASSERT_NE(b, nullptr);
    const int id = g_cVehicleMgr.AddVehicle(40, 40, 1, VEHICLE_CART, 0, false);
    CVehicle* cart = dynamic_cast<CVehicle*>(CMapObjectMgr::GetEntity(id));
    ASSERT_NE(cart, nullptr);
    cart->AttachToBuilding(b->m_uId);
    EXPECT_EQ(b->Observers().Ids(), (std::vector<uint16_t>{static_cast<uint16_t>(id)}));
    // The vehicle manager is global, so the cart must not stay in it for later tests.
    g_cVehicleMgr.Clear();
}

// Factory for role kind 0, ignoring its arguments. The role's own kind is set to 0 to agree with
// the table entry it is created from.
IBuildingRole* CreateTestSite(int, int, bool)
{
    CTestRole* r = new CTestRole();
    r->m_iKind = 0;
    return r;
}

TEST_F(BuildingEntityTest, ReadySwapsTheRoleCountsAndTellsTheAI)
{
    // SetRoleKind hands back the entry it replaces. It is kept and put back at the end, since the
    // role kind table outlasts this test.
    const CBuildingMgr::SRoleKind saved = CBuildingMgr::SetRoleKind(0, {&CreateTestSite, &CTestRole::s_uClassID});
    const int id = g_cBuildingMgr.AddBuilding(20, 20, 1, kType, true);
    ASSERT_NE(id, 0);
    CBuilding* b = static_cast<CBuilding*>(CMapObjectMgr::GetEntity(id));
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(1, kType, CBuildingMgr::SITES), 1);
    const IBuildingRole* site = b->Role();
    // Ready replaces the role object and moves the building from the site count to the finished
    // count, so a role pointer fetched earlier must not be used afterwards; site serves only for
    // the comparison.
    b->Ready();
    EXPECT_NE(b->Role(), site);
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(1, kType, CBuildingMgr::SITES), 0);
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(1, kType, CBuildingMgr::FINISHED), 1);
    EXPECT_TRUE(b->m_uFlags & CBuilding::kFlagFinished);
    EXPECT_EQ(m_cAI.m_vEvents.back(), (std::array<int, 4>{6, 1, id, 0}));
    CBuildingMgr::SetRoleKind(0, saved);
}

TEST_F(BuildingEntityTest, NextBuildingCyclesAndIsNullForNone)
{
    EXPECT_EQ(g_cBuildingMgr.GetNextBuilding(1, kType), nullptr);
    CBuilding* a = Add(20, 20);
    CBuilding* c = Add(30, 30);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i)
        seen.push_back(g_cBuildingMgr.GetNextBuilding(1, kType)->m_uId);
    // The building added last comes first, and after the last one the iterator starts over: c, a,
    // c, a.
    EXPECT_EQ(seen, (std::vector<int>{c->m_uId, a->m_uId, c->m_uId, a->m_uId}));
}

TEST_F(BuildingEntityTest, TheCursorMovesOnWhenItsBuildingIsCheckedOut)
{
    CBuilding* a = Add(20, 20);
    CBuilding* c = Add(30, 30);
    EXPECT_EQ(g_cBuildingMgr.GetNextBuilding(1, kType), c);
    // The cursor stands on c at this point. Deleting c must move it off, or the next call would
    // start from a building no longer in the list. With only a left, a follows itself.
    c->Delete();
    EXPECT_EQ(g_cBuildingMgr.GetNextBuilding(1, kType), a);
    EXPECT_EQ(g_cBuildingMgr.GetNextBuilding(1, kType), a);
}

TEST_F(BuildingEntityTest, NoBuildingWithoutARoleOrBeyondTheCapacity)
{
    m_cTable.m_aInfos[0][5].m_uRoleKind = 4;  // a kind without a class yet
    EXPECT_EQ(g_cBuildingMgr.AddBuilding(20, 20, 1, 5, false), 0);
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 0);
    // The count is set by hand to reach the limit without creating that many buildings. It no
    // longer matches the lists, so it goes back to 0 at the end.
    g_cBuildingMgr.m_iBuildingCount = CBuildingMgr::kMaxBuildings;
    EXPECT_EQ(g_cBuildingMgr.AddBuilding(20, 20, 1, kType, false), 0);
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(1, kType, CBuildingMgr::BOTH), 0);
    g_cBuildingMgr.m_iBuildingCount = 0;
}

TEST_F(BuildingEntityTest, AFullEntityTableGivesNoBuilding)
{
    std::vector<CObserverEntity*> fill;
    // Each new observer takes one slot, which is what ends the loop. With no slot left,
    // AddBuilding has to return 0 and leave neither a count nor a list entry behind.
    while (CMapObjectMgr::GetFreeSlot() >= 0)
        fill.push_back(new CObserverEntity());
    EXPECT_EQ(g_cBuildingMgr.AddBuilding(20, 20, 1, kType, false), 0);
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 0);
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(1, kType, CBuildingMgr::BOTH), 0);
}

TEST_F(BuildingEntityTest, DestroyedByForceWarnsAndKills)
{
    CBuilding* b = Add(20, 20);
    b->DestroyBuilding(1);
    EXPECT_TRUE(b->IsKilled());
    EXPECT_EQ(b->m_uDeathCause, 0);
    // Being killed is not enough: the map must also stop naming the building at its anchor, tile
    // 1300.
    EXPECT_EQ(g_cWorld.MapObjectId(20 + 20 * 64), 0);
}

} // namespace

namespace {

// Fixture for storing and loading. A load takes the id from the stored bytes, so the original must
// be destroyed and the manager cleared first.
class BuildingStoreTest : public BuildingTest {
protected:
    std::vector<uint8_t> Saved(CBuilding* b) { return SavedBytes([&](IJ6Chunk& c) { b->Store(c); }); }
    // Loads a stored building into the emptied entity table.
    CBuilding* Load(const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        return CPersistence::NewAs<CBuilding>(in);
    }
    // Offset of the building's own version word: its 20 bytes come right before the role.
    static size_t OwnPart(const std::vector<uint8_t>& b, CBuilding* building)
    {
        // Works backwards from the end, because the role is stored last: with 150 bytes in total
        // and a role of 100, the building's own part starts at 30. The role is stored anew to
        // learn its length, so the building must still exist.
        return b.size() - 20 - SavedBytes([&](IJ6Chunk& c) { building->Role()->Store(c); }).size();
    }
};

TEST_F(BuildingStoreTest, AStoredBuildingLoadsAndStoresTheSame)
{
    CBuilding* b = Add(20, 20);
    b->m_iWorkingAreaPos = 25 | 22 << 16;
    RoleOf(b)->m_uState = 3;
    // Copied now, because b is gone after Destroy.
    const int id = b->m_uId;
    const std::vector<uint8_t> bytes = Saved(b);
    m_pMapObjects->Destroy(id);
    g_cBuildingMgr.Clear();
    CBuilding* back = Load(bytes);
    EXPECT_EQ(back->m_uId, id);
    EXPECT_EQ(back->m_iWorkingAreaPos, 25 | 22 << 16);
    EXPECT_EQ(Saved(back), bytes);
}

TEST_F(BuildingStoreTest, DamagedStoredBuildingsAreRefused)
{
    CBuilding* b = Add(20, 20);
    const std::vector<uint8_t> bytes = Saved(b);
    const size_t own = OwnPart(bytes, b);
    const int id = b->m_uId;
    m_pMapObjects->Destroy(id);
    g_cBuildingMgr.Clear();
    // Confirms the computed offset before any byte is changed; with a wrong offset the cases would
    // damage other fields than the ones named.
    ASSERT_EQ(ByteOrder::GetLE32(&bytes[own]), CBuilding::kRecordVersion);
    // Each case changes one byte of an otherwise good record. The last offset counts from the
    // start of the whole record, not from own, as the owner byte belongs to the part stored before
    // it.
    const struct { size_t at; uint8_t value; } cases[] = {
        {own, 2},           // version
        {own + 18, 80},     // building type
        {own + 19, 21},     // role kind
        {own + 19, 4},      // a kind of another class
        {17, 0x14},         // race 4 in the owner byte
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = bytes;
        bad[c.at] = c.value;
        EXPECT_THROW(Load(bad), CJ6InvalidMapException) << c.at << " = " << int(c.value);
        // A refused load must not leave a half-built entity in the slot, which the next case needs
        // again for the same id.
        EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr);
    }
}

} // namespace
