/*
 * Checks an entity's life: how its amount changes and finally kills it, how it enters and leaves
 * the map object layer and war map, how it owns its AI record, how it is stored and loaded, and
 * its mini-map colour. The tests drive entities directly or through mgr, then compare fields, the
 * global world and registry, and the call log in s_vCalls. That log accumulates within a test, so
 * expected sizes depend on the steps before them. Two helpers play the AI side: a record that
 * counts its live instances and a task force that links records.
 */
#include <gtest/gtest.h>

#include "MapObjectsTestSupport.h"
#include "support/SavedBytes.h"
#include "baselib/QWException.h"
#include "main/PlayerManager.h"
#include "mapobjects/AIEntityInfo.h"
#include "world/MiniMapTables.h"
#include "world/Y16X16.h"

namespace {

// Counts live records in an int that belongs to the test, which lets a test see a deletion it
// cannot observe through the pointer. The int is held by reference, so it must outlive every
// record made with it.
class CCountedInfo : public CAIEntityInfo {
public:
    explicit CCountedInfo(int& alive) : m_rAlive(alive) { ++m_rAlive; }
    ~CCountedInfo() override { --m_rAlive; }
    int& m_rAlive;
};

// A task force that keeps its members in the records' own links.
class CListTaskForce : public IAITaskForce {
public:
    // Pushes the record at the head. The record's own m_pPrevious is not written, so it must still
    // be null when it comes in; RemoveEntity takes a null m_pPrevious to mean the head.
    void Add(CAIEntityInfo* info)
    {
        info->m_pTaskForce = this;
        info->m_pNext = m_pFirst;
        if (m_pFirst)
            m_pFirst->m_pPrevious = info;
        m_pFirst = info;
        ++m_iCount;
    }
    // The conditional yields the pointer that leads to the record, either its predecessor's
    // m_pNext or the head, and redirects it past the record. With a added and then b the list is
    // b, a: removing a clears b's m_pNext, and removing b afterwards clears m_pFirst. The removed
    // record keeps its old neighbour links; only its task force pointer is reset.
    int RemoveEntity(CAIEntityInfo* info) override
    {
        (info->m_pPrevious ? info->m_pPrevious->m_pNext : m_pFirst) = info->m_pNext;
        if (info->m_pNext)
            info->m_pNext->m_pPrevious = info->m_pPrevious;
        info->m_pTaskForce = nullptr;
        --m_iCount;
        return 4;
    }
    CAIEntityInfo* m_pFirst = nullptr;
    int m_iCount = 0;
};

class EntityTest : public MapObjectsTest {};

TEST_F(EntityTest, AmountSaturatesAndAZeroAmountKills)
{
    CTestEntity* e = Make();
    e->m_uAmount = 250;
    // 250 + 10 would be 260, so the result stops at 255.
    EXPECT_EQ(e->Increase(10), 255);
    // The steps run on one entity and build on each other: 255 stays for 0 and for -3, then 255 -
    // 5 = 250 and 250 - 249 = 1. The final 1 is what the killing blow below relies on.
    struct {
        int n;
        int amount;
    } const cases[] = {{0, 255}, {-3, 255}, {5, 250}, {249, 1}};
    for (const auto& c : cases) {
        e->Decrease(c.n);
        EXPECT_EQ(e->Amount(), c.amount) << c.n;
    }
    EXPECT_FALSE(e->m_uUniqueId & UNIQUE_ID_KILLED);
    e->m_uKind = ENTITY_KIND_HOMLING;
    e->m_uType = 32;
    // The player sits in the high four bits, so 0x30 is player 3, the one named in the loss entry.
    e->m_uOwner = 0x30;
    e->Decrease(1, 4);  // equal to the amount: killed, credited to player 4
    EXPECT_EQ(e->Amount(), 0);
    EXPECT_TRUE(e->m_uUniqueId & UNIQUE_ID_KILLED);
    // The attacker is held in a static while the decrease runs and must be back at 0 afterwards,
    // or a later kill could be credited to player 4.
    EXPECT_EQ(IEntity::s_iEntityDecreaseAttackerPlayerId, 0);
    EXPECT_EQ(s_vCalls, (std::vector<std::string>{"kill 4 32", "loss 3 32"}));

    CTestEntity* f = Make();
    f->m_uKind = ENTITY_KIND_HOMLING;
    f->m_uAmount = 3;
    f->Decrease(9);  // the one-argument form credits nobody
    EXPECT_TRUE(f->m_uUniqueId & UNIQUE_ID_KILLED);
    // Still the two entries from the first entity: a kill without an attacker adds neither a kill
    // nor a loss.
    EXPECT_EQ(s_vCalls.size(), 2u);
}

TEST_F(EntityTest, MapObjectLayerAndWarMap)
{
    CTestEntity* e = Make();
    const int id = e->m_uId;
    e->m_uFlags = ENTITY_FLAG_UNDER_CONSTRUCTION;
    e->AddToWarMap();  // not ready: not linked
    EXPECT_TRUE(s_vCalls.empty());
    // Placing writes the id into the layer and also links the entity to the war map, even with the
    // construction flag that made the direct call above do nothing.
    e->PlaceInMapObjectLayer(Y16X16::Pack(5, 6));
    EXPECT_EQ(g_cWorld.MapObjectId(g_cWorld.WorldIdx(5, 6)), id);
    EXPECT_EQ(s_vCalls, (std::vector<std::string>{"warmap add " + std::to_string(id)}));
    e->RemoveFromMapObjectLayerIfNecessary();
    EXPECT_TRUE(e->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER);
    EXPECT_EQ(g_cWorld.MapObjectId(g_cWorld.WorldIdx(5, 6)), 0);
    e->RemoveFromMapObjectLayerIfNecessary();  // already out
    // One entry for the placing and one for the first removal; the repeated removal must add none.
    EXPECT_EQ(s_vCalls.size(), 2u);
    e->PlaceInMapObjectLayer(-1);  // at its current position
    EXPECT_EQ(g_cWorld.MapObjectId(g_cWorld.WorldIdx(5, 6)), id);
    EXPECT_FALSE(e->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER);
    e->m_uFlags |= ENTITY_FLAG_READY;
    e->AddToWarMap();
    // The third entry comes from placing again, the fourth from the direct call, which now goes
    // through because the entity is ready.
    EXPECT_EQ(s_vCalls.size(), 4u);
    // Rows are 64 elements wide, so (5, 6) is 5 + 384 = 389.
    EXPECT_EQ(e->WorldIdx(), 5 + 6 * 64);
    // An entity still linked leaves the war map when it dies.
    delete e;
    EXPECT_EQ(s_vCalls.back(), "warmap remove " + std::to_string(id));
    EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr);
}

TEST_F(EntityTest, TheEntityOwnsItsAIRecord)
{
    int alive = 0;
    CTestEntity* e = Make();
    e->SetAIEntityInfoPtr(new CCountedInfo(alive));
    // Setting a second record must delete the first, otherwise alive would be 2.
    e->SetAIEntityInfoPtr(new CCountedInfo(alive));
    EXPECT_EQ(alive, 1);
    mgr->Kill(e->m_uId, 0);
    EXPECT_EQ(alive, 0);
    // Kill drops the record but leaves the entity object itself readable, so the pointer has to be
    // null rather than dangling.
    EXPECT_EQ(e->GetAIEntityInfoPtr(), nullptr);
    CTestEntity* f = Make();
    f->SetAIEntityInfoPtr(new CCountedInfo(alive));
    mgr->Destroy(f->m_uId);
    EXPECT_EQ(alive, 0);
}

TEST_F(EntityTest, AKilledMemberLeavesItsTaskForceAtOnce)
{
    CListTaskForce squad;
    CTestEntity* a = Make();
    CTestEntity* b = Make();
    for (CTestEntity* e : {a, b}) {
        e->SetAIEntityInfoPtr(new CAIEntityInfo(e->m_uId));
        // The squad only links the records; the entities still own them. An entity must therefore
        // take its record out of the squad before deleting it, or the list would point at freed
        // memory.
        squad.Add(e->GetAIEntityInfoPtr());
    }
    mgr->Kill(a->m_uId, 0);
    EXPECT_EQ(squad.m_iCount, 1);
    ASSERT_NE(squad.m_pFirst, nullptr);
    EXPECT_EQ(squad.m_pFirst->m_uEntity, b->m_uId);
    // The list was b, a, so removing a from the tail must also clear b's forward link.
    EXPECT_EQ(squad.m_pFirst->m_pNext, nullptr);
    // Destroying without a prior Kill has to unlink the member as well.
    mgr->Destroy(b->m_uId);
    EXPECT_EQ(squad.m_iCount, 0);
    EXPECT_EQ(squad.m_pFirst, nullptr);
}

TEST_F(EntityTest, AnAIRecordMakesTheTowerExtensionOnDemand)
{
    CAIEntityInfo info(7);
    EXPECT_EQ(info.m_uEntity, 7);
    EXPECT_EQ(info.m_uLink, 0);
    EXPECT_EQ(info.m_uTick, 0u);
    EXPECT_EQ(info.Extension(), nullptr);
    auto* tower = dynamic_cast<CAIEntityInfoTower*>(info.ExtendedInfo(AI_ENTITY_INFO_EX_TOWER));
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->m_iOwnValue + tower->m_iAlliedValue + tower->m_iEnemyValue, 0);
    tower->m_iEnemyValue = 5;
    EXPECT_EQ(info.ExtendedInfo(AI_ENTITY_INFO_EX_TOWER), tower);  // kept
    // A kind without an extension drops the one present.
    EXPECT_EQ(info.ExtendedInfo(1), nullptr);
    EXPECT_EQ(info.Extension(), nullptr);
    EXPECT_EQ(CAIEntityInfoEx::CreateExtendedInfo(3), nullptr);
    EXPECT_NE(CAIEntityInfoEx::CreateExtendedInfo(AI_ENTITY_INFO_EX_TOWER), nullptr);
}

TEST_F(EntityTest, RecordRoundTripKeepsTheUniqueId)
{
    CTestEntity* e = Make();
    e->m_uType = 12;
    e->m_iPosition = Y16X16::Pack(63, 2);
    e->m_uAmount = 77;
    e->m_uKind = ENTITY_KIND_PILE;
    e->m_uOwner = 0x83;
    e->m_uFlags = ENTITY_FLAG_READY | ENTITY_FLAG_SELECTED | 0x5;
    e->m_uUniqueId = 4242;
    const std::vector<uint8_t> bytes = Stored(*e);
    ASSERT_EQ(bytes.size(), 26u + 24u);  // the entity part, then the animated part
    EXPECT_EQ(bytes[4], 2);  // version
    const int id = e->m_uId;
    // The id must be free before loading, because a record whose id is held by another entity is
    // refused.
    mgr->Destroy(id);

    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    chunk.LoadUnsigned32();  // the class id, read by the registry
    CTestEntity* back = new CTestEntity(chunk);
    EXPECT_EQ(CMapObjectMgr::GetEntity(id), back);
    EXPECT_EQ(back->m_uUniqueId, 4242u);
    EXPECT_EQ(back->m_uOwner, 0x83);
    EXPECT_EQ(back->m_iPosition, Y16X16::Pack(63, 2));
    back->PostLoadInit();
    // The selection flag does not survive loading; the ready flag and the low bits do.
    EXPECT_EQ(back->m_uFlags, ENTITY_FLAG_READY | 0x5u);
    EXPECT_EQ(Stored(*back).size(), bytes.size());
}

TEST_F(EntityTest, DamagedRecordsAreRefusedUnregistered)
{
    CTestEntity* e = Make();
    e->m_iPosition = Y16X16::Pack(3, 3);
    e->m_uOwner = 0x12;
    const std::vector<uint8_t> good = Stored(*e);
    const int id = e->m_uId;
    mgr->Destroy(id);
    CTestEntity* occupant = nullptr;
    // Copies the good record and overwrites bytes from one offset, so each patched case is damaged
    // in a single field.
    auto patched = [&](size_t at, const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> b = good;
        for (size_t i = 0; i < bytes.size(); ++i)
            b[at + i] = bytes[i];
        return b;
    };
    // Offsets count from the class id at 0: version at 4, id at 8, x at 11, y at 13 and owner at
    // 17, low byte first. Coordinates run from 0 to 63, so 64 is the first bad one, and owner 0x90
    // means player 9.
    struct {
        const char* name;
        std::vector<uint8_t> record;
    } const cases[] = {
        {"version 3", patched(4, {3})},
        {"id 0", patched(8, {0, 0})},
        {"placeholder id 5", patched(8, {5, 0})},
        {"id 0xFFFF", patched(8, {0xFF, 0xFF})},
        {"x off the map", patched(11, {64, 0, 3, 0})},
        {"y off the map", patched(11, {3, 0, 64, 0})},
        {"owner 9", patched(17, {0x90})},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const auto& c : cases) {
        CJ6MemChunk chunk;
        chunk.InitLoadData(c.record.data(), static_cast<unsigned int>(c.record.size()));
        chunk.LoadUnsigned32();
        EXPECT_THROW(new CTestEntity(chunk), CJ6InvalidMapException) << c.name;
        // A constructor that throws must leave no registry entry behind, since the object's
        // storage is released at once.
        EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr) << c.name;
    }
    // An id that another entity holds.
    occupant = Make();
    // The refused loads used up no id, so the new entity gets the freed one and collides with the
    // good record.
    ASSERT_EQ(occupant->m_uId, id);
    CJ6MemChunk chunk;
    chunk.InitLoadData(good.data(), static_cast<unsigned int>(good.size()));
    chunk.LoadUnsigned32();
    EXPECT_THROW(new CTestEntity(chunk), CJ6InvalidMapException);
    EXPECT_EQ(CMapObjectMgr::GetEntity(id), occupant);
}

TEST_F(EntityTest, MiniMapColours)
{
    // Clears the tables first, so kinds not listed below fall into group 0, which is not enabled.
    g_sMiniMapTables = {};
    g_sMiniMapTables.m_iObjectGroups[ENTITY_KIND_HOMLING] = 1;
    g_sMiniMapTables.m_iObjectGroups[22] = 1;
    g_sMiniMapTables.m_iObjectGroups[ENTITY_KIND_BUILDING] = 4;
    g_sMiniMapTables.m_iObjectGroups[ENTITY_KIND_PILE] = 5;
    g_sMiniMapTables.m_iGroupEnabled[1] = 1;
    g_sMiniMapTables.m_iGroupEnabled[4] = 1;
    for (uint32_t p = 0; p < 8; ++p)
        g_sMiniMapTables.m_sOwnerColorAlly[p] = {{p + 1, 0, 0}};
    g_sMiniMapTables.m_sObjectColor[3] = {{0, 0, 99}};
    CPlayerManager::m_iLocalPlayer = 6;
    CTestEntity* e = Make();
    // Owner 0x20 is player 2 and reads ally entry 1, whose red is 2; the disguised fighter takes
    // local player 6, entry 5, red 6. The building takes its colour from the object table instead,
    // hence blue 99. Group 5 is not enabled, so the pile has no colour, and neither has a homling
    // with owner 0.
    struct {
        int kind;
        uint8_t owner;
        uint32_t flags;
        int red, blue;  // -1: no colour
    } const cases[] = {
        {ENTITY_KIND_HOMLING, 0x20, 0, 2, 0},
        {ENTITY_KIND_HOMLING, 0x20, 3, 2, 0},                          // a fighter: group of index 22
        {ENTITY_KIND_HOMLING, 0x20, 3 | ENTITY_FLAG_MASQUERADE, 6, 0},  // disguised: the local player's colour
        {ENTITY_KIND_BUILDING, 0x30, 0, 0, 99},
        {ENTITY_KIND_PILE, 0x30, 0, -1, -1},  // group filtered out
        {ENTITY_KIND_HOMLING, 0x00, 0, -1, -1},
        {0, 0x20, 0, -1, -1},
    };
    for (const auto& c : cases) {
        e->m_uKind = static_cast<uint8_t>(c.kind);
        e->m_uOwner = c.owner;
        e->m_uFlags = c.flags;
        const SMiniMapColor* col = e->GetMiniMapColor();
        if (c.red < 0) {
            EXPECT_EQ(col, nullptr) << c.kind;
        } else {
            ASSERT_NE(col, nullptr) << c.kind;
            // The result points at one shared static that the next call may overwrite, so its
            // components are read right away.
            EXPECT_EQ(col, &IEntity::m_sGfxColor);
            EXPECT_EQ(col->m_uComponents[0], static_cast<uint32_t>(c.red)) << c.kind;
            EXPECT_EQ(col->m_uComponents[2], static_cast<uint32_t>(c.blue)) << c.kind;
        }
    }
    // The world asks the entity standing on the element.
    e->m_uKind = ENTITY_KIND_BUILDING;
    e->PlaceInMapObjectLayer(Y16X16::Pack(9, 9));
    EXPECT_EQ(g_cWorld.GetMiniMapColor(static_cast<unsigned int>(g_cWorld.WorldIdx(9, 9))), &IEntity::m_sGfxColor);
    // These are globals, so they are reset to keep later tests independent of the values set here.
    CPlayerManager::m_iLocalPlayer = 0;
    g_sMiniMapTables = {};
}

TEST_F(EntityTest, TheWorldSeesEntityKinds)
{
    CTestEntity* e = Make();
    e->m_uKind = ENTITY_KIND_HOMLING;
    e->PlaceInMapObjectLayer(Y16X16::Pack(4, 4));
    EXPECT_EQ(g_cWorld.HomlingId(4, 4), e->m_uId);
    g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(5, 4), 2);  // a vehicle mark names a placeholder
    EXPECT_EQ(g_cWorld.HomlingId(5, 4), 0);
    // The kind is read at the time of the query: changing it turns the same element from a homling
    // into a building without placing the entity again.
    e->m_uKind = ENTITY_KIND_BUILDING;
    EXPECT_EQ(g_cWorld.HomlingId(4, 4), 0);
    EXPECT_EQ(g_cWorld.BuildingId(4, 4), e->m_uId);
}

} // namespace
