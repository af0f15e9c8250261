/*
 * Exercises the entity table and its two wheels of 32 slots, one for booked updates and one for
 * pending destructions. Tests make entities, book or kill them and run ticks; the results show in
 * the entities' counters, in the shared log and in s_vCalls, which records calls to other systems.
 * The table is static while the wheels belong to the manager, so a test that wants a fresh start
 * deletes the old manager before it makes the new one. The remaining tests save the manager to
 * chunk 170, load it back whole or damaged, and compare bytes and state hashes.
 */
#include <gtest/gtest.h>

#include "MapObjectsTestSupport.h"
#include "support/SavedBytes.h"
#include "baselib/QWException.h"
#include "mapobjects/PlaceholderEntity.h"

namespace {

std::vector<uint8_t> Saved(CMapObjectMgr& m)
{
    return SavedBytes([&](IJ6Chunk& c) { m.Save(c); });
}

// Load throws on a chunk it refuses, and the exception passes through to the caller.
void LoadInto(CMapObjectMgr& m, const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    m.Load(chunk);
}

class MapObjectMgrTest : public MapObjectsTest {};

TEST_F(MapObjectMgrTest, PlaceholdersHoldTheFirstSixIds)
{
    for (int id = 1; id <= 6; ++id) {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_uKind, 0);
        EXPECT_EQ(e->m_uType, CPlaceholderEntity::kType);
        EXPECT_FALSE(e->IsAnimated());
    }
    // Asking for a free id does not take it; only constructing an entity does. Two calls in a row
    // therefore give the same id.
    EXPECT_EQ(CMapObjectMgr::GetFreeSlot(), 7);
    EXPECT_EQ(CMapObjectMgr::GetFreeSlot(), 7);  // reserves nothing
    CTestEntity* a = Make();
    EXPECT_EQ(a->m_uId, 7);
    EXPECT_EQ(a->m_uUniqueId, 7u);
    EXPECT_EQ(CMapObjectMgr::m_iLastUsedId, 7);
    // -1 means that nothing was booked.
    EXPECT_EQ(mgr->RegisterForLogicUpdate(1, 3), -1);  // placeholders are never booked
}

TEST_F(MapObjectMgrTest, DelaysAreClampedToOneToThirtyOne)
{
    // A delay of 32 would land on the current slot again, so 31 is the longest the wheel can hold.
    const int cases[][2] = {{-5, 1}, {0, 1}, {1, 1}, {17, 17}, {31, 31}, {40, 31}};
    for (const auto& c : cases) {
        CTestEntity* e = Make();
        const int slot = mgr->RegisterForLogicUpdate(c[0], e->m_uId);
        // The slot wraps at 32. The first three cases use two ticks each, so delay 17 is booked
        // from slot 6 into slot 23; 18 ticks later the current slot is 24, and delay 31 gives 55 %
        // 32 = 23.
        EXPECT_EQ(slot, (mgr->CurrentSlot() + c[1]) % 32) << c[0];
        EXPECT_EQ(e->m_iBookedSlot, slot);
        EXPECT_TRUE(e->m_uFlags & ENTITY_FLAG_BOOKED);
        // Booked between ticks: the next tick runs the current slot first.
        Ticks(c[1]);
        EXPECT_EQ(e->m_iUpdates, 0) << c[0];
        Ticks(1);
        EXPECT_EQ(e->m_iUpdates, 1) << c[0];
        EXPECT_FALSE(e->m_uFlags & ENTITY_FLAG_BOOKED);
    }
}

TEST_F(MapObjectMgrTest, BookingTwiceKeepsOneEntry)
{
    CTestEntity* e = Make();
    e->RegisterForLogicUpdate(5);
    e->RegisterForLogicUpdate(3);
    // The second booking moves the entity: slot 5 is empty again and only slot 3 holds it. Ten
    // ticks pass both slots, so a leftover entry would show as a second update.
    EXPECT_TRUE(mgr->UpdateSlot((mgr->CurrentSlot() + 5) % 32).empty());
    Ticks(10);
    EXPECT_EQ(e->m_iUpdates, 1);
}

TEST_F(MapObjectMgrTest, WithinASlotTheLastBookedComesFirst)
{
    CTestEntity* a = Make("a");
    CTestEntity* b = Make("b");
    CTestEntity* c = Make("c");
    a->RegisterForLogicUpdate(2);
    b->RegisterForLogicUpdate(2);
    c->RegisterForLogicUpdate(2);
    // Slots 0, 1 and 2 run, one per tick, so the third tick reaches the bookings.
    Ticks(3);
    EXPECT_EQ(log, (std::vector<std::string>{"update c", "update b", "update a"}));
}

TEST_F(MapObjectMgrTest, ReBookedBeforeItsTurnIsUpdatedTwice)
{
    CTestEntity* a = Make("a");
    CTestEntity* b = Make("b");
    a->RegisterForLogicUpdate(1);
    b->RegisterForLogicUpdate(1);  // b runs first and re-books a
    // The new booking is made while a still waits in the running slot. It does not cancel the turn
    // a already has there, and that turn does not use up the new booking.
    b->onUpdate = [a](CTestEntity&) { a->RegisterForLogicUpdate(3); };
    Ticks(2);
    EXPECT_EQ(log, (std::vector<std::string>{"update b", "update a"}));
    // Inside an update the delay counts from the running slot: 1 + 3 = slot 4, which is the fifth
    // tick in all.
    Ticks(3);
    EXPECT_EQ(a->m_iUpdates, 2);
}

TEST_F(MapObjectMgrTest, UnbookedByAnotherBeforeItsTurnIsSkipped)
{
    CTestEntity* a = Make("a");
    CTestEntity* b = Make("b");
    a->RegisterForLogicUpdate(1);
    b->RegisterForLogicUpdate(1);
    // Unlike a new booking, removing the booking also takes away the turn in the slot that is
    // already running.
    b->onUpdate = [a](CTestEntity&) { a->UnRegisterFromLogicUpdate(); };
    Ticks(2);
    EXPECT_EQ(log, (std::vector<std::string>{"update b"}));
    EXPECT_FALSE(a->m_uFlags & ENTITY_FLAG_BOOKED);
}

TEST_F(MapObjectMgrTest, KilledEntitiesLiveOnFor31Ticks)
{
    CTestEntity* victim = Make("v");
    victim->m_uKind = ENTITY_KIND_HOMLING;
    victim->m_uType = 29;
    // The owner is in the upper four bits: 0x21 is player 2, the one charged with the loss below.
    victim->m_uOwner = 0x21;
    victim->m_uFlags |= ENTITY_FLAG_READY | ENTITY_FLAG_SELECTED;
    // A previous id of 0 marks the victim as linked in the war map, so Kill removes it there.
    // Entities in the other kill tests leave the node as it was made and cause no such call.
    victim->m_cWarMapNode.m_uPrev = 0;
    const int id = victim->m_uId;
    CTestEntity* killer = Make("k");
    killer->RegisterForLogicUpdate(1);
    // The kill happens in slot 1, during the second tick. Destruction is put in slot (1 + 31) % 32
    // = 0, which comes round 31 ticks later.
    killer->onUpdate = [&](CTestEntity&) { mgr->Kill(id, 3); };
    Ticks(2);
    EXPECT_TRUE(victim->m_uUniqueId & UNIQUE_ID_KILLED);
    EXPECT_EQ(victim->m_uFlags & (ENTITY_FLAG_ALIVE | ENTITY_FLAG_DYING), ENTITY_FLAG_DYING);
    EXPECT_EQ(s_vCalls, (std::vector<std::string>{"warmap remove " + std::to_string(id), "deselect " + std::to_string(id),
                                                  "kill 3 29", "loss 2 29"}));
    // The killed bit in the unique id is already set, so neither the statistics nor the war map
    // are touched again.
    mgr->Kill(id, 3);  // a second kill counts nothing
    EXPECT_EQ(s_vCalls.size(), 4u);
    // Killed inside an update: destroyed by the 31st update after it.
    Ticks(30);
    EXPECT_EQ(CMapObjectMgr::GetEntity(id), victim);
    // A dying entity keeps its id, so no new entity can take it before the destruction.
    EXPECT_NE(CMapObjectMgr::GetFreeSlot(), id);
    Ticks(1);
    EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr);
    EXPECT_EQ(log.back(), "destroy v");
    EXPECT_EQ(CMapObjectMgr::GetFreeSlot(), id);
}

TEST_F(MapObjectMgrTest, KillOutsideTheUpdatePhase)
{
    CTestEntity* v = Make("v");
    v->m_uKind = ENTITY_KIND_WHEELER;
    v->m_uType = 5;
    v->m_uOwner = 0x40;
    const int id = v->m_uId;
    Ticks(3);
    // Between ticks the current slot, 3, has still to run. Destruction goes to slot (3 + 31) % 32
    // = 2, reached only by the 32nd tick, one later than for a kill inside an update. "delete" is
    // logged at once, "destroy" only then.
    mgr->Kill(id, 0);  // killer 0: no kill, no loss
    EXPECT_TRUE(s_vCalls.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"delete v"}));
    Ticks(31);
    EXPECT_NE(CMapObjectMgr::GetEntity(id), nullptr);
    Ticks(1);
    EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr);
    mgr->Kill(id, 1);  // an empty entry is ignored
    mgr->Kill(0, 1);
}

TEST_F(MapObjectMgrTest, VehicleKillsAreCounted)
{
    CTestEntity* v = Make("v");
    v->m_uKind = ENTITY_KIND_SHIP;
    v->m_uType = 2;
    v->m_uOwner = 0x50;
    // Ships go to the vehicle statistics instead of those for homlings; the owner 0x50 is player
    // 5.
    mgr->Kill(v->m_uId, 1);
    EXPECT_EQ(s_vCalls, (std::vector<std::string>{"vkill 1 2", "vloss 5 2"}));
}

TEST_F(MapObjectMgrTest, DestroyLowersTheCounters)
{
    CTestEntity* a = Make();
    CTestEntity* b = Make();
    CTestEntity* c = Make();
    (void)a;
    (void)b;
    // The ids are 7, 8 and 9. Destroying 9 lowers the last used id to 8, but the highest id ever
    // used stays 9.
    mgr->Destroy(c->m_uId);
    EXPECT_EQ(CMapObjectMgr::m_iLastUsedId, 8);
    EXPECT_EQ(CMapObjectMgr::m_iMaxLastUsedId, 9);
    mgr->Destroy(7);
    EXPECT_EQ(CMapObjectMgr::m_iMinFreeId, 7);
    EXPECT_EQ(CMapObjectMgr::m_iLastUsedId, 8);
    // Id 7 is already empty, so the search downwards passes it and stops at 6, the last
    // placeholder.
    mgr->Destroy(8);
    EXPECT_EQ(CMapObjectMgr::m_iLastUsedId, 6);
}

TEST_F(MapObjectMgrTest, TheTableEndsEveryEntityWhateverALoadedChunkSaysOfTheCounters)
{
    // Entities up to the last id, then chunk 170 of the empty table, whose
    // counters name nothing above the placeholders: the entities are still
    // the manager's, and it deletes them all.
    const std::vector<uint8_t> empty = Saved(*mgr);
    new CTestEntity(7, "low");
    new CTestEntity(CMapObjectMgr::kLastId - 1, "high");
    new CTestEntity(CMapObjectMgr::kLastId, "last");
    // The loaded counters say that nothing lies above id 6 while three entities are still in the
    // table. A destructor that trusted them would leave all three behind.
    LoadInto(*mgr, empty);
    ASSERT_EQ(CMapObjectMgr::m_iMaxLastUsedId, CMapObjectMgr::kPlaceholders);
    delete mgr;
    mgr = new CMapObjectMgr();
    int destroyed = 0;
    for (const std::string& line : log)
        destroyed += line == "destroy low" || line == "destroy high" || line == "destroy last";
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(CMapObjectMgr::GetEntity(CMapObjectMgr::kLastId), nullptr);
}

TEST_F(MapObjectMgrTest, AStaleIdNeverReachesTheEntityThatReusesIt)
{
    // Destroyed while booked: the id leaves the wheel with it.
    CTestEntity* a = Make("a");
    const int id = a->m_uId;
    a->RegisterForLogicUpdate(4);
    mgr->Destroy(id);
    CTestEntity* b = Make("b");
    ASSERT_EQ(b->m_uId, id);
    Ticks(6);
    EXPECT_EQ(b->m_iUpdates, 0);
    // Killed, then destroyed at once, then the id reused: the pending
    // destruction spares the new entity.
    mgr->Kill(id, 0);
    mgr->Destroy(id);
    CTestEntity* c = Make("c");
    ASSERT_EQ(c->m_uId, id);
    // The kill came with the current slot at 6, so its destruction waits in slot 37 % 32 = 5,
    // which the 32nd tick runs.
    Ticks(32);
    EXPECT_EQ(CMapObjectMgr::GetEntity(id), c);
}

TEST_F(MapObjectMgrTest, UniqueIds)
{
    CTestEntity* a = Make();
    const uint32_t first = a->m_uUniqueId;
    CMapObjectMgr::AssignNewUniqueId(a->m_uId);
    EXPECT_EQ(a->m_uUniqueId, first + 1);
    mgr->Kill(a->m_uId, 0);
    const uint32_t killed = a->m_uUniqueId;
    CMapObjectMgr::AssignNewUniqueId(a->m_uId);
    EXPECT_EQ(a->m_uUniqueId, killed);
    // The call on the killed entity used up no number, so the next entity gets first + 2.
    EXPECT_EQ(Make()->m_uUniqueId, first + 2);
}

TEST_F(MapObjectMgrTest, Chunk170RoundTrip)
{
    // Ids 7 to 11 go into slots 3 to 7, so two ticks run none of them and all five are still
    // booked when the chunk is saved.
    for (int i = 0; i < 5; ++i)
        Make()->RegisterForLogicUpdate(3 + i);
    CTestEntity* v = Make();
    Ticks(2);
    mgr->Kill(v->m_uId, 0);
    const std::vector<uint8_t> bytes = Saved(*mgr);
    const uint64_t hash = mgr->StateHash();
    EXPECT_EQ(bytes[0], 1);
    // Seven header words, two wheels of a slot count and 32 entry counts each, and six 16-bit ids,
    // five booked and one killed: 28 + 264 + 12 = 304 bytes.
    EXPECT_EQ(bytes.size(), 7 * 4 + 2 * (4 + 32 * 4) + 6 * 2u);

    // A fresh manager (as for a loaded game) takes the counters and wheels.
    delete mgr;
    mgr = new CMapObjectMgr();
    LoadInto(*mgr, bytes);
    EXPECT_EQ(mgr->CurrentSlot(), 2);
    EXPECT_EQ(Saved(*mgr), bytes);
    // The hash agrees although the entities went with the old manager, so it does not depend on
    // their own state.
    EXPECT_EQ(mgr->StateHash(), hash);
    EXPECT_EQ(mgr->DeletionSlot((2 + 31) % 32).size(), 1u);
    Ticks(40);  // the ids name no entity now: skipped
}

TEST_F(MapObjectMgrTest, DamagedChunk170IsRefused)
{
    Make()->RegisterForLogicUpdate(3);
    const std::vector<uint8_t> good = Saved(*mgr);
    const size_t firstWheel = 7 * 4;
    struct {
        const char* name;
        size_t at;
        uint32_t value;
    } const cases[] = {
        {"version 2", 0, 2},
        {"min free 0", 4, 0},
        {"last used 0xFFFF", 8, 0xFFFF},
        {"unique id with the killed bit", 16, 0x20000001},
        {"current slot 32", 24, 32},
        {"33 slots", firstWheel, 33},
        {"31 slots", firstWheel, 31},
        {"a count beyond the chunk", firstWheel + 4 + 3 * 4, 0x7FFF},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> b = good;
        PutLE32(b, c.at, c.value);
        EXPECT_THROW(LoadInto(*mgr, b), CJ6InvalidMapException) << c.name;
        // Load has to check the whole chunk before it takes anything over, or a fault found late
        // would leave the manager half changed.
        EXPECT_EQ(Saved(*mgr), good) << c.name << ": a refused chunk changes nothing";
    }
    // Ids of the wheel must be ids a real object can have.
    const size_t idAt = firstWheel + 4 + 3 * 4 + 4;  // slot 3: the booked id
    // Confirms the computed offset: the count just before the id must be the single booking made
    // above.
    ASSERT_EQ(good[idAt - 4], 1);
    // 0 is no entity, 3 is a placeholder and 0xFFFF is beyond the table. The two bytes are written
    // singly because PutLE32 would also overwrite part of the next slot's count.
    for (uint16_t id : {0, 3, 0xFFFF}) {
        std::vector<uint8_t> b = good;
        b[idAt] = static_cast<uint8_t>(id);
        b[idAt + 1] = static_cast<uint8_t>(id >> 8);
        EXPECT_THROW(LoadInto(*mgr, b), CJ6InvalidMapException) << id;
    }
    std::vector<uint8_t> cut = good;
    cut.resize(cut.size() - 1);
    EXPECT_THROW(LoadInto(*mgr, cut), CJ6InvalidMapException);
    EXPECT_EQ(Saved(*mgr), good);
}

TEST_F(MapObjectMgrTest, GfxInfoOfAnEmptyEntryIsInvisible)
{
    CTestEntity* a = Make();
    EXPECT_EQ(MapObjectGetGfxInfo(a->m_uId, 0), &a->m_sGfx);
    // An empty id gives a hidden info and not null, so a caller can read the result without a
    // check.
    SGfxObjectInfo* none = MapObjectGetGfxInfo(500, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->m_bVisible, 0);
}

TEST_F(MapObjectMgrTest, TwoRunsGiveTheSameState)
{
    auto run = [this](uint32_t seed) {
        // Starting again from a new manager gives both runs the same ids, so the seed is the only
        // difference between them.
        delete mgr;
        mgr = new CMapObjectMgr();
        uint32_t r = seed;
        std::vector<CTestEntity*> all;
        for (int i = 0; i < 200; ++i) {
            CTestEntity* e = Make();
            r = r * 1812433253u + 1;
            // The remainder is 0 to 30, so the delay is 1 to 31 and is never clamped. The unsigned
            // multiplication wraps in the same way on every platform.
            e->m_iRebook = 1 + static_cast<int>((r >> 16) % 31);
            e->RegisterForLogicUpdate(e->m_iRebook);
            all.push_back(e);
        }
        for (int t = 0; t < 100; ++t) {
            // Kills fall on ticks 0, 7, up to 98, fifteen in all. The ten up to tick 63 are
            // destroyed within the 100 ticks and the last five are still pending, so the hash is
            // taken with a part-filled destruction wheel.
            if (t % 7 == 0)
                mgr->Kill(all[static_cast<size_t>(t)]->m_uId, 0);
            mgr->LogicUpdate();
        }
        return mgr->StateHash();
    };
    EXPECT_EQ(run(290671), run(290671));
    // A hash that ignored the bookings would pass the comparison above; a different seed has to
    // change it.
    EXPECT_NE(run(290671), run(5));
}

} // namespace
