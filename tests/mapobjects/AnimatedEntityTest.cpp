/*
 * Drives test entities through the map object manager's tick slots, through saved records and
 * through box selection. An event posted to a sleeping entity books it for the next tick, where
 * its queue is emptied in order and each event leaves a line in the shared log. The record tests
 * store an object to bytes, load it back or spoil one field, and expect equal bytes or an
 * exception. The selection tests share one box state and one id vector, to which each accepted
 * entity adds itself, so the order of the calls is the order of the ids.
 */
#include <gtest/gtest.h>

#include "MapObjectsTestSupport.h"
#include "support/SavedBytes.h"
#include <algorithm>

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "mapobjects/BoxSelectionState.h"
#include "mapobjects/EntityTask.h"
#include "world/Y16X16.h"

namespace {

class AnimatedEntityTest : public MapObjectsTest {};

TEST_F(AnimatedEntityTest, EventsWakeASleepingEntityOnce)
{
    CTestEntity* e = Make("e");
    e->SetEvent(CEntityEvent(11, 1));
    e->SetEvent(CEntityEvent(12, 2));
    e->SetEvent(CEntityEvent(13, 3));
    EXPECT_EQ(mgr->UpdateSlot(1).size(), 1u);  // booked once, one tick ahead
    Ticks(2);
    EXPECT_EQ(log, (std::vector<std::string>{"event e 11", "event e 12", "event e 13"}));
    EXPECT_TRUE(e->QueuedEvents().empty());
    EXPECT_EQ(e->m_iUpdates, 0);  // no handler asked for the regular update
    Ticks(40);
    EXPECT_EQ(log.size(), 3u);  // and it sleeps again
}

TEST_F(AnimatedEntityTest, ProcessAllEventsAndTheSignalBit)
{
    CTestEntity* e = Make("e");
    e->m_uFlags |= ENTITY_FLAG_EVENT_SIGNAL;
    EXPECT_EQ(e->ProcessAllEvents(), 0);
    EXPECT_TRUE(e->m_uFlags & ENTITY_FLAG_EVENT_SIGNAL);  // untouched on an empty queue

    // A handler may post to itself: handled in the same call.
    e->onEvent = [](CTestEntity& self, CEntityEvent& ev) {
        if (ev.m_iType == 1)
            self.SetEvent(CEntityEvent(2));
        if (ev.m_iType == 3)
            self.m_uFlags |= ENTITY_FLAG_EVENT_SIGNAL;
    };
    // The signal bit is still set from above, yet the call returns 1. A bit left from before the
    // call does not count, only one that a handler sets.
    e->SetEvent(CEntityEvent(1));
    EXPECT_EQ(e->ProcessAllEvents(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"event e 1", "event e 2"}));
    // The last handler set bit 31: the regular update still runs.
    e->SetEvent(CEntityEvent(3));
    EXPECT_EQ(e->ProcessAllEvents(), 0);
    // Event 3 sets the bit and event 4 does not, and the result is 1. So the bit is judged after
    // the last event, and one set by an earlier event is dropped.
    e->SetEvent(CEntityEvent(3));
    e->SetEvent(CEntityEvent(4));
    EXPECT_EQ(e->ProcessAllEvents(), 1);

    // In an update: the events alone, or the events and the regular update.
    CTestEntity* f = Make("f");
    f->onEvent = e->onEvent;
    f->SetEvent(CEntityEvent(4));
    Ticks(2);
    EXPECT_EQ(f->m_iUpdates, 0);
    f->SetEvent(CEntityEvent(3));
    Ticks(2);
    EXPECT_EQ(f->m_iUpdates, 1);
}

TEST_F(AnimatedEntityTest, RecordRoundTripWithQueuedEvents)
{
    CTestEntity* e = Make();
    e->m_iPosition = Y16X16::Pack(1, 1);
    e->m_uFrame = 3;
    e->m_uGfxJob = 0x1234;
    e->m_iLastAnimationTick = 99;
    e->SetEvent(CEntityEvent(17, 13, -1, 0x10002, 5));
    e->SetEvent(CEntityEvent(9));
    const std::vector<uint8_t> bytes = Stored(*e);
    // 26 bytes of base data with the leading class id, 24 bytes of the entity's own, then 28 for
    // each event: class id, version and 20 bytes of content. Two events give 106.
    EXPECT_EQ(bytes.size(), 26u + 24 + 2 * 28);
    const int id = e->m_uId;
    // The original goes before the load, so that it and the copy do not stand under one id.
    mgr->Destroy(id);
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    // Skips the class id by hand, since the constructor is called directly and expects the chunk
    // to stand behind it.
    chunk.LoadUnsigned32();
    CTestEntity* back = new CTestEntity(chunk);
    EXPECT_EQ(chunk.BytesLeft(), 0u);
    ASSERT_EQ(back->QueuedEvents().size(), 2u);
    EXPECT_EQ(back->QueuedEvents()[0], CEntityEvent(17, 13, -1, 0x10002, 5));
    EXPECT_EQ(back->m_uGfxJob, 0x1234);
    // The booking is part of the record: the first event had booked slot 1, and the copy keeps
    // that slot.
    EXPECT_EQ(back->m_iBookedSlot, 1);
    EXPECT_EQ(Stored(*back), bytes);
}

TEST_F(AnimatedEntityTest, DamagedRecordsAreRefused)
{
    CTestEntity* e = Make();
    e->SetEvent(CEntityEvent(5));
    const std::vector<uint8_t> good = Stored(*e);
    const int id = e->m_uId;
    mgr->Destroy(id);
    CEntityTask task;
    const std::vector<uint8_t> taskRecord = Stored(task);
    // Each case spoils a good record in one place. The entity's own part starts at byte 26 with
    // the version; the booked slot is at 42, the event count at 46 and the first event at 50, with
    // its version at 54.
    struct {
        const char* name;
        std::vector<uint8_t> record;
    } cases[] = {{"version 2", good}, {"booked slot 32", good}, {"event count beyond the record", good},
                 {"a task where an event belongs", good}, {"an unknown class", good}, {"event version 2", good}};
    PutLE32(cases[0].record, 26, 2);
    PutLE32(cases[1].record, 26 + 16, 32);
    PutLE32(cases[2].record, 26 + 20, 3);
    // Cuts the record behind the event count, which still says 1, and puts a well-formed task
    // there. Only the class of the object is wrong.
    cases[3].record.resize(26 + 24);
    cases[3].record.insert(cases[3].record.end(), taskRecord.begin(), taskRecord.end());
    PutLE32(cases[4].record, 26 + 24, 9999);
    PutLE32(cases[5].record, 26 + 28, 2);
    for (auto& c : cases) {
        CJ6MemChunk chunk;
        chunk.InitLoadData(c.record.data(), static_cast<unsigned int>(c.record.size()));
        chunk.LoadUnsigned32();
        EXPECT_THROW(new CTestEntity(chunk), CJ6InvalidMapException) << c.name;
        // A constructor that throws must not leave a half-built entity to be found by its id. The
        // next case loads from the same record too.
        EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr) << c.name;
    }
}

TEST_F(AnimatedEntityTest, TasksAndEventsAreRegisteredClasses)
{
    RegisterClasses();
    EXPECT_EQ(CEntityTask::m_iClassID, PersistentClassId("CEntityTask"));
    EXPECT_EQ(CEntityEvent::m_iClassID, PersistentClassId("CEntityEvent"));
    CEntityTask t;
    t.m_uKind = CEntityTask::GO_TO_TARGET_ROUGHLY;
    t.m_iDirection = -1;
    t.m_uParam1 = 0xABCD;
    t.m_uParam4 = 7;
    t.m_uForward = 0;
    const std::vector<uint8_t> bytes = Stored(t);
    ASSERT_EQ(bytes.size(), 8u + 6 + 10 + 2);
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    // Reads the class id itself, so nothing is skipped here. The caller owns the result and
    // deletes it.
    CEntityTask* back = CPersistence::NewAs<CEntityTask>(chunk);
    // Compared with the number, not the name: renumbering the kinds would change the meaning of
    // stored tasks and fails here.
    EXPECT_EQ(back->m_uKind, 37);
    EXPECT_EQ(back->m_iDirection, -1);
    EXPECT_EQ(back->m_uParam1, 0xABCD);
    EXPECT_EQ(back->m_uParam4, 7);
    EXPECT_EQ(back->m_uForward, 0);
    EXPECT_EQ(Stored(*back), bytes);
    delete back;
    std::vector<uint8_t> bad = bytes;
    // Byte 4, behind the class id, is the version.
    PutLE32(bad, 4, 2);
    chunk.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
    EXPECT_THROW(CPersistence::New(chunk), CJ6InvalidMapException);

    const int inPlace[] = {0, 1, 2, 4, 5, 29, 30};
    // Runs over all kinds from 0 to 39, so a kind wrongly counted as in place is found as well as
    // one left out.
    for (int k = 0; k < 40; ++k) {
        const bool want = std::find(std::begin(inPlace), std::end(inPlace), k) != std::end(inPlace);
        EXPECT_EQ(CEntityTask::IsInPlaceKind(k), want) << k;
    }
}

class BoxSelectionTest : public MapObjectsTest {
protected:
    void SetUp() override
    {
        MapObjectsTest::SetUp();
        box.m_iPlayer = 2;
        box.m_iLeft = 0;
        box.m_iTop = 0;
        box.m_iRight = 100;
        box.m_iBottom = 50;
        box.m_bActive = 1;
        box.m_pSelection = &selection;
        SMapObjectServices& s = MapObjectServices();
        s.m_pBoxSelection = &box;
        // The selection class is kept in class value 1 of the test entity.
        s.GetEntitySelectionType = [](const IEntity* e) {
            return static_cast<const IAnimatedEntity*>(e)->m_uClassValue1 << 8;
        };
        // Element (x, y) is at screen (10x, 10y); x from 20 is off screen.
        s.GetScreenOffsetsByMapIndices = [](int x, int y, int& sx, int& sy) {
            sx = 10 * x;
            sy = 10 * y;
            return x < 20 ? 1 : 0;
        };
    }
    CTestEntity* Unit(int selectionClass, int x, int y, int owner = 2, bool selectable = true, int kind = ENTITY_KIND_HOMLING)
    {
        CTestEntity* e = Make();
        // The field has 16 bits, so 0x20500 is kept as 0x205 and shifted back by the service
        // above. The low byte is lost, so test classes must end in 00.
        e->m_uClassValue1 = static_cast<uint16_t>(selectionClass >> 8);
        e->m_iPosition = Y16X16::Pack(x, y);
        // The owner sits in the upper four bits: player 2 is stored as 0x20.
        e->m_uOwner = static_cast<uint8_t>(owner << 4);
        e->m_uKind = static_cast<uint8_t>(kind);
        e->m_uFlags = selectable ? static_cast<uint32_t>(ENTITY_FLAG_BOX_SELECTABLE) : 0u;
        return e;
    }
    SBoxSelectionState box;
    std::vector<uint16_t> selection;
};

TEST_F(BoxSelectionTest, ModeZeroTakesHigherGroupsAndTheSameType)
{
    box.m_iMode = 0;
    box.m_iReferenceClass = 0x20500;
    box.m_bFixedReference = 1;
    CTestEntity* fighter = Unit(0x30000, 1, 1);  // a higher group
    CTestEntity* same = Unit(0x20500, 2, 2);
    // Same group 2 as the reference but type 7 instead of 5, so mode 0 refuses it. The building's
    // group 1 is lower and is refused too.
    CTestEntity* other = Unit(0x20700, 3, 3);
    CTestEntity* building = Unit(0x10000, 4, 4, 2, false, ENTITY_KIND_BUILDING);
    for (CTestEntity* e : {fighter, same, other, building})
        e->BoxSelection();
    EXPECT_EQ(selection, (std::vector<uint16_t>{fighter->m_uId, same->m_uId}));
    EXPECT_EQ(box.m_iReferenceClass, 0x20500);
}

TEST_F(BoxSelectionTest, OnlyOwnSelectableUnitsInsideTheBox)
{
    box.m_iMode = 3;
    box.m_iReferenceClass = 0x30000;
    CTestEntity* in = Unit(0x30000, 10, 5);      // on the box corner: taken
    CTestEntity* foreign = Unit(0x30000, 2, 2, 3);
    CTestEntity* fixed = Unit(0x30000, 3, 3, 2, false);
    // Screen y is 60, past the bottom at 50. The unit at (10, 5) lands on (100, 50), the corner
    // itself.
    CTestEntity* below = Unit(0x30000, 3, 6);
    CTestEntity* off = Unit(0x30000, 25, 1);
    CTestEntity* building = Unit(0x30000, 4, 4, 2, false, ENTITY_KIND_BUILDING);  // buildings need no flag
    for (CTestEntity* e : {in, foreign, fixed, below, off, building})
        e->BoxSelection();
    EXPECT_EQ(selection, (std::vector<uint16_t>{in->m_uId, building->m_uId}));
    // Without a box state the call must return quietly and add nothing.
    MapObjectServices().m_pBoxSelection = nullptr;
    in->BoxSelection();
    EXPECT_EQ(selection.size(), 2u);
}

TEST_F(BoxSelectionTest, TheReferenceFollowsUnlessFixed)
{
    box.m_iMode = 1;
    box.m_iReferenceClass = 0x20500;
    box.m_bFixedReference = 0;
    Unit(0x20500, 1, 1)->BoxSelection();
    Unit(0x20700, 1, 2)->BoxSelection();  // mode 1 compares the type byte too
    EXPECT_EQ(selection.size(), 1u);
    box.m_iMode = 2;
    box.m_iReferenceClass = 0x30000;
    Unit(0x30000, 2, 2)->BoxSelection();
    EXPECT_EQ(selection.size(), 2u);
    EXPECT_EQ(box.m_iReferenceClass, 0x30000);
}

} // namespace
