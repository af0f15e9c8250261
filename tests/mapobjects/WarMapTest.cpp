// The war map's square lists and the influence they carry.
#include "WarMapTestSupport.h"

namespace {

// A square is 16 tiles wide. The entity puts 32 on its own square and 4 on the squares around it;
// two squares away, as at (7, 5), there is nothing.
TEST_F(WarMapTest, SoldierInfluenceFollowsItAcrossSquares)
{
    CTestEntity* s = Place(ENTITY_KIND_HOMLING, 31, 2, 1, 5 * 16 + 3, 5 * 16 + 3);
    struct SCase {
        int sx, sy, total, team1;
    } before[] = {{5, 5, 32, 32}, {4, 4, 4, 4}, {6, 6, 4, 4}, {6, 5, 4, 4}, {7, 5, 0, 0}};
    for (const SCase& c : before) {
        EXPECT_EQ(Influence(c.sx, c.sy), c.total) << c.sx << "," << c.sy;
        EXPECT_EQ(Influence(c.sx, c.sy, 1), c.team1);
        EXPECT_EQ(Influence(c.sx, c.sy, 2), 0);
    }
    // x = 95 is still square 5, so influence and list stay, but the registered position must
    // follow this move too.
    MoveTo(*s, 5 * 16 + 15, 5 * 16 + 3);
    EXPECT_EQ(Influence(5, 5), 32);
    EXPECT_EQ(CWarMap::RegisteredPosition(s->m_uId), s->m_iPosition);
    EXPECT_EQ(CWarMap::List(5, 5, CWarMap::kUnits).head, s->m_uId);
    // x = 96 starts square 6: (5, 5) drops from 32 to 4 and (4, 4) from 4 to 0.
    MoveTo(*s, 6 * 16, 5 * 16 + 3);
    SCase after[] = {{6, 5, 32, 32}, {5, 5, 4, 4}, {7, 5, 4, 4}, {4, 5, 0, 0}, {4, 4, 0, 0}};
    for (const SCase& c : after)
        EXPECT_EQ(Influence(c.sx, c.sy), c.total) << c.sx << "," << c.sy;
    EXPECT_EQ(CWarMap::List(5, 5, CWarMap::kUnits).count, 0);
    EXPECT_EQ(CWarMap::List(6, 5, CWarMap::kUnits).head, s->m_uId);
    CWarMap::RemoveEntity(*s);
    EXPECT_EQ(Influence(6, 5), 0);
    EXPECT_FALSE(s->m_cWarMapNode.IsLinked());
    EXPECT_EQ(CWarMap::RegisteredPosition(s->m_uId), -1);
}

TEST_F(WarMapTest, AddedTwiceIsListedOnceAndCountedOnce)
{
    CTestEntity* a = Place(ENTITY_KIND_HOMLING, 31, 2, 1, 40, 40);
    CTestEntity* b = Place(ENTITY_KIND_HOMLING, 29, 2, 2, 41, 40);
    // New entries go to the head, so the list was b, a. Adding a again moves it to the front
    // instead of linking it twice, and its influence stays 32.
    CWarMap::AddEntity(*a);
    const CWarMap::SList& list = CWarMap::List(2, 2, CWarMap::kUnits);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.head, a->m_uId);
    EXPECT_EQ(a->m_cWarMapNode.m_uNext, b->m_uId);
    EXPECT_EQ(b->m_cWarMapNode.m_uPrev, a->m_uId);
    EXPECT_EQ(b->m_cWarMapNode.m_uNext, 0);
    EXPECT_EQ(Influence(2, 2, 1), 32);
    EXPECT_EQ(Influence(2, 2, 2), 16);
    // Unlinking from the middle and the head keeps the list whole.
    CTestEntity* c = Place(ENTITY_KIND_HOMLING, 0, 0, 1, 42, 40);
    // The list is c, a, b here. Taking out a must tie c and b together both ways; taking out the
    // head must leave b with a previous id of 0, which marks the end.
    CWarMap::RemoveEntity(*a);
    EXPECT_EQ(list.head, c->m_uId);
    EXPECT_EQ(c->m_cWarMapNode.m_uNext, b->m_uId);
    EXPECT_EQ(b->m_cWarMapNode.m_uPrev, c->m_uId);
    CWarMap::RemoveEntity(*c);
    EXPECT_EQ(list.head, b->m_uId);
    EXPECT_EQ(b->m_cWarMapNode.m_uPrev, 0);
    EXPECT_EQ(list.count, 1);
}

// What an entity added is taken off as added, though its kind of selection
// or its owner changed while it was listed.
TEST_F(WarMapTest, AnEntityTakesOffTheInfluenceItAddedWhateverChangedSince)
{
    CTestEntity* s = Place(ENTITY_KIND_HOMLING, 31, 2, 1, 40, 40);
    ASSERT_EQ(Influence(2, 2, 1), 32);
    // Without a selection kind the entity brings no influence, so adding it again must first take
    // off the 32 it brought before.
    s->m_uFlags &= ~ENTITY_FLAG_SELECTION_KIND;
    CWarMap::AddEntity(*s);
    EXPECT_EQ(Influence(2, 2), 0);
    s->m_uFlags |= 2;
    CWarMap::AddEntity(*s);
    EXPECT_EQ(Influence(2, 2, 1), 32);
    // The owner's upper four bits change from player 1 to 2. Going by the present owner would
    // leave 32 with team 1 and subtract from team 2.
    s->m_uOwner = static_cast<uint8_t>((s->m_uOwner & 0x0F) | 2 << 4);
    CWarMap::RemoveEntity(*s);
    EXPECT_EQ(Influence(2, 2, 1), 0);
    EXPECT_EQ(Influence(2, 2, 2), 0);
}

TEST_F(WarMapTest, ListsByKindAndWhatAddsInfluence)
{
    // A list of -1 stands for a kind the war map does not keep. Influence is read at square 6, as
    // 100 / 16 = 6.
    struct SCase {
        int kind, type, selection, list, influence;
    } cases[] = {
        {ENTITY_KIND_HOMLING, 31, 0, CWarMap::kUnits, 0},
        {ENTITY_KIND_HOMLING, 48, 1, CWarMap::kUnits, 1},
        {ENTITY_KIND_SHIP, 1, 6, CWarMap::kVehicles, 1},
        {ENTITY_KIND_WHEELER, 5, 7, CWarMap::kVehicles, 1},
        {ENTITY_KIND_BUILDING, 46, 12, CWarMap::kBuildings, 0},
        {ENTITY_KIND_ANIMAL, 3, 0, CWarMap::kAnimals, 0},
        {ENTITY_KIND_PILE, 3, 0, CWarMap::kPiles, 0},
        {ENTITY_KIND_DECORATION, 3, 1, -1, 0},
    };
    for (const SCase& c : cases) {
        CInfluMap::Init();
        CTestEntity* e = Place(c.kind, c.type, c.selection, 1, 100, 100);
        EXPECT_EQ(CWarMap::ListOfKind(c.kind), c.list) << c.kind;
        EXPECT_EQ(Influence(6, 6), c.influence) << c.kind;
        if (c.list >= 0) {
            EXPECT_EQ(CWarMap::List(6, 6, c.list).head, e->m_uId);
        } else {
            EXPECT_FALSE(e->m_cWarMapNode.IsLinked());
            EXPECT_EQ(CWarMap::RegisteredPosition(e->m_uId), -1);
        }
        CWarMap::RemoveEntity(*e);
    }
}

TEST_F(WarMapTest, RemovingAnEntityNeverAddedDoesNothing)
{
    CTestEntity* a = Place(ENTITY_KIND_HOMLING, 31, 2, 1, 40, 40);
    CTestEntity* b = Place(ENTITY_KIND_HOMLING, 31, 2, 1, 40, 41, false);
    // b stands on a's square but was never linked, so its removal must not touch the count and
    // influence that belong to a.
    CWarMap::RemoveEntity(*b);
    EXPECT_EQ(CWarMap::List(2, 2, CWarMap::kUnits).count, 1);
    EXPECT_EQ(CWarMap::List(2, 2, CWarMap::kUnits).head, a->m_uId);
    EXPECT_EQ(Influence(2, 2), 32);
}

TEST_F(WarMapTest, DestroyedEntitiesLeaveTheirList)
{
    CTestEntity* a = Place(ENTITY_KIND_HOMLING, 31, 2, 1, 40, 40);
    // Copied first, as a is gone after the delete, which has to unregister it with no RemoveEntity
    // call here.
    const int id = a->m_uId;
    delete a;
    EXPECT_EQ(CWarMap::List(2, 2, CWarMap::kUnits).count, 0);
    EXPECT_EQ(CWarMap::RegisteredPosition(id), -1);
    EXPECT_EQ(Influence(2, 2), 0);
}

} // namespace
