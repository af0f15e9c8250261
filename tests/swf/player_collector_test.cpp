#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utils/GameAlloc.h"
#include "swfrt_object_test_support.h"

namespace swfrt_test {
namespace {

// A player's heap once its globals are read: the global object, the
// built-in objects it holds (Selection, Math, Key, AsBroadcaster, and flash
// with geom, Events and MouseEvent) and the prototype object of its script
// functions. Nothing reaches the prototype object from the global one, so
// the first collection takes it off the heap (the player still holds it).
constexpr int k_builtin_objects = 8;
constexpr int k_base = 2 + k_builtin_objects;
constexpr int k_kept = 1 + k_builtin_objects;

class Collector : public with_standard_tables {
protected:
    void SetUp() override
    {
        with_standard_tables::SetUp();
        m_player = make<player>();
        // The globals as a script finds them.
        m_player->get_global()->members();
    }
    // One collection as the root runs it, without a display tree.
    void collect()
    {
        m_player->set_as_garbage();
        m_player->clear_garbage();
    }
    smart_ptr<player> m_player;
    int m_deaths = 0;
};

using CollectorGlobals = with_standard_tables;

TEST_F(CollectorGlobals, TheBuiltInObjectsAreMadeWhenTheGlobalsAreFirstRead)
{
    smart_ptr<player> owner = make<player>();
    EXPECT_EQ(owner->get_heap_size(), 2);  // the global object and the functions' prototype
    as_value key;
    ASSERT_TRUE(owner->get_global()->get_member("Key", &key));
    EXPECT_TRUE(key.to_object() && key.to_object()->is(AS_KEY));
    EXPECT_EQ(owner->get_heap_size(), k_base);
}

TEST_F(Collector, GlobalIsStampedAtConstructionAndVisitedByTheFirstCollection)
{
    as_object* global = m_player->get_global();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(m_player->get_heap_size(), k_base + 0);
    EXPECT_EQ(m_player->get_current_generation(), 1);
    m_player->set_alive(global);
    m_player->set_as_garbage();
    EXPECT_EQ(m_player->get_current_generation(), 2);
    EXPECT_TRUE(m_player->is_garbage(global));
    m_player->clear_garbage();
    EXPECT_EQ(global->get_gc_stamp(), 2);
    EXPECT_EQ(m_player->get_heap_size(), k_kept + 0);
}

TEST_F(Collector, UnreachableCycleIsDestroyed)
{
    as_object* a = make<counted_object>(m_player, &m_deaths);
    as_object* b = make<counted_object>(m_player, &m_deaths);
    a->set_member("peer", as_value(b));
    b->set_member("peer", as_value(a));
    EXPECT_EQ(m_player->get_heap_size(), k_base + 2);
    collect();
    EXPECT_EQ(m_deaths, 2);
    EXPECT_EQ(m_player->get_heap_size(), k_kept + 0);
}

TEST_F(Collector, ObjectsReachableFromTheGlobalKeepTheirMembers)
{
    as_object* a = make<counted_object>(m_player, &m_deaths);
    as_object* b = make<counted_object>(m_player, &m_deaths);
    a->set_member("peer", as_value(b));
    b->set_member("peer", as_value(a));
    b->set_member("label", as_value("kept"));
    m_player->get_global()->set_member("root", as_value(a));
    as_object* loose = make<counted_object>(m_player, &m_deaths);  // held by the heap only
    (void)loose;

    collect();
    EXPECT_EQ(m_deaths, 1);
    collect();
    EXPECT_EQ(m_deaths, 1);
    EXPECT_EQ(m_player->get_heap_size(), k_kept + 2);
    as_value out;
    ASSERT_TRUE(a->get_member("peer", &out));
    EXPECT_EQ(out.to_object(), b);
    ASSERT_TRUE(b->get_member("peer", &out));
    EXPECT_EQ(out.to_object(), a);
    b->get_member("label", &out);
    EXPECT_EQ(text_of(out), "kept");

    // Once the global lets go, the pair goes at the next collection.
    m_player->get_global()->set_member("root", as_value());
    collect();
    EXPECT_EQ(m_deaths, 3);
}

TEST_F(Collector, UnreachableObjectHeldFromOutsideLosesItsCyclesAndLeavesTheHeap)
{
    smart_ptr<as_object> outside(make<counted_object>(m_player, &m_deaths));
    as_object* member = make<counted_object>(m_player, &m_deaths);
    outside->set_member("child", as_value(member));
    member->set_member("back", as_value(outside.get_ptr()));
    collect();
    // Both were unreachable: the reference into the child is cut, so the
    // child dies, and the outside object lives on through its own holder.
    EXPECT_EQ(m_deaths, 1);
    EXPECT_EQ(m_player->get_heap_size(), k_kept + 0);
    EXPECT_EQ(outside->get_ref_count(), 1);
    as_value out;
    EXPECT_TRUE(outside->get_member("child", &out));
    EXPECT_TRUE(out.is_undefined());
}

TEST_F(Collector, MarkedObjectsOfTheDisplayTreeStay)
{
    as_object* clip = make<test_clip>(m_player);
    clip->set_member("data", as_value(make<counted_object>(m_player, &m_deaths)));
    m_player->set_as_garbage();
    clip->this_alive();  // what a clip on stage does in alive()
    m_player->clear_garbage();
    EXPECT_EQ(m_deaths, 0);
    EXPECT_EQ(m_player->get_heap_size(), k_kept + 2);
}

// The edges besides members through which one object holds another.
struct edge_row {
    const char* edge;
    void (*link)(player* owner, as_object* holder, as_object* held);
};

const edge_row k_edges[] = {
    {"prototype parent", [](player*, as_object* holder, as_object* held) { holder->set_proto(held); }},
    {"constructor value", [](player*, as_object* holder, as_object* held) { holder->set_ctor(as_value(held)); }},
    {"prototype value",
     [](player*, as_object* holder, as_object* held) { holder->set_member("prototype", as_value(held)); }},
    {"watcher user data",
     [](player* owner, as_object* holder, as_object* held) {
         holder->watch("w", make<as_c_function>(owner, &record_call), as_value(held));
     }},
    {"property getter",
     [](player* owner, as_object* holder, as_object* held) {
         // The getter function holds the object through its member.
         as_c_function* getter = make<as_c_function>(owner, &record_call);
         getter->set_member("held", as_value(held));
         holder->set_member("p", as_value(as_value(getter), as_value()));
     }},
};

TEST_F(Collector, ObjectsHeldThroughEveryEdgeKeepTheirCycles)
{
    for (const edge_row& row : k_edges) {
        SCOPED_TRACE(row.edge);
        m_deaths = 0;
        as_object* holder = make<as_object>(m_player);
        as_object* held = make<counted_object>(m_player, &m_deaths);
        held->set_member("self", as_value(held));
        row.link(m_player, holder, held);
        m_player->get_global()->set_member("holder", as_value(holder));
        for (int i = 0; i < 10; ++i)
            collect();
        EXPECT_EQ(m_deaths, 0);
        as_value out;
        ASSERT_TRUE(held->get_member("self", &out));
        EXPECT_EQ(out.to_object(), held);
        out.set_undefined();
        m_player->get_global()->set_member("holder", as_value());
        collect();
        EXPECT_EQ(m_deaths, 1) << "dropped by the global, the cycle goes";
    }
}

TEST_F(Collector, UnreachableCyclesThroughEveryEdgeAreDestroyed)
{
    for (const edge_row& row : k_edges) {
        SCOPED_TRACE(row.edge);
        m_deaths = 0;
        as_object* holder = make<counted_object>(m_player, &m_deaths);
        as_object* held = make<counted_object>(m_player, &m_deaths);
        held->set_member("back", as_value(holder));
        row.link(m_player, holder, held);
        collect();
        EXPECT_EQ(m_deaths, 2);
    }
}

// Objects that outlived one sweep off the heap (held from outside) and meet
// the next one's objects: they are told apart from those, whatever the
// earlier sweep made of them.
TEST_F(Collector, ObjectsThatOutlivedASweepAreToldApartInTheNext)
{
    collect();  // the functions' prototype object leaves the heap
    constexpr int k_survivors = 6;
    smart_ptr<as_object> survivors[k_survivors];
    for (smart_ptr<as_object>& s : survivors)
        s = make<counted_object>(m_player, &m_deaths);
    collect();
    ASSERT_EQ(m_deaths, 0);
    ASSERT_EQ(m_player->get_heap_size(), k_kept + 0);

    // A holder from outside in a cycle with a heap-only object, holding the
    // survivors besides: the cycle goes, the survivors stay held.
    smart_ptr<as_object> holder(make<counted_object>(m_player, &m_deaths));
    as_object* peer = make<counted_object>(m_player, &m_deaths);
    for (int i = 0; i < k_survivors; ++i)
        holder->set_member(("s" + std::to_string(i)).c_str(), as_value(survivors[i].get_ptr()));
    holder->set_member("peer", as_value(peer));
    peer->set_member("holder", as_value(holder.get_ptr()));
    // The survivors hold a heap-only cycle each, and one another in a ring.
    for (int i = 0; i < k_survivors; ++i) {
        as_object* a = make<counted_object>(m_player, &m_deaths);
        a->set_member("self", as_value(a));
        survivors[i]->set_member("loop", as_value(a));
        survivors[i]->set_member("next", as_value(survivors[(i + 1) % k_survivors].get_ptr()));
    }
    collect();

    EXPECT_EQ(m_deaths, 1) << "only the holder's peer dies";
    as_value out;
    EXPECT_TRUE(holder->get_member("peer", &out) && out.is_undefined());
    for (int i = 0; i < k_survivors; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(holder->get_member(("s" + std::to_string(i)).c_str(), &out));
        EXPECT_EQ(out.to_object(), survivors[i].get_ptr());
        // The ring is a cycle among unmarked objects: cut.
        EXPECT_TRUE(survivors[i]->get_member("next", &out) && out.is_undefined());
        ASSERT_TRUE(survivors[i]->get_member("loop", &out));
        as_object* loop = out.to_object();
        ASSERT_NE(loop, nullptr);
        EXPECT_TRUE(loop->get_member("self", &out) && out.is_undefined());
    }
}

// Unmarked objects that only the heap holds, each holding a cycle: the
// cycles are cut wherever they live, so everything dies.
struct heap_only_row {
    const char* shape;
    int objects;
    // Builds the objects; the returned holder is kept from outside until the
    // collection is about to run.
    smart_ptr<as_object> (*build)(player* owner, int* deaths);
};

// One object of a new pair holding each other.
as_object* pair_member(player* owner, int* deaths)
{
    as_object* a = make<counted_object>(owner, deaths);
    as_object* b = make<counted_object>(owner, deaths);
    a->set_member("peer", as_value(b));
    b->set_member("peer", as_value(a));
    return a;
}

// A new object that only the heap holds, holding the given one.
void hold_alone(player* owner, int* deaths, as_object* held)
{
    make<counted_object>(owner, deaths)->set_member("held", as_value(held));
}

const heap_only_row k_heap_only[] = {
    {"holding a pair", 3,
     [](player* owner, int* deaths) {
         hold_alone(owner, deaths, pair_member(owner, deaths));
         return smart_ptr<as_object>();
     }},
    {"holding a self-cycle", 2,
     [](player* owner, int* deaths) {
         as_object* a = make<counted_object>(owner, deaths);
         a->set_member("self", as_value(a));
         hold_alone(owner, deaths, a);
         return smart_ptr<as_object>();
     }},
    {"holding a chain into a cycle", 4,
     [](player* owner, int* deaths) {
         as_object* link = make<counted_object>(owner, deaths);
         link->set_member("a", as_value(pair_member(owner, deaths)));
         hold_alone(owner, deaths, link);
         return smart_ptr<as_object>();
     }},
    {"holding a pair that left the heap", 3,
     [](player* owner, int* deaths) {
         // Held from outside through one sweep, so no longer on the heap.
         smart_ptr<as_object> a(make<counted_object>(owner, deaths));
         smart_ptr<as_object> b(make<counted_object>(owner, deaths));
         owner->set_as_garbage();
         owner->clear_garbage();
         a->set_member("peer", as_value(b.get_ptr()));
         b->set_member("peer", as_value(a.get_ptr()));
         hold_alone(owner, deaths, a.get_ptr());
         return smart_ptr<as_object>();
     }},
    {"held from outside while holding a pair", 3,
     [](player* owner, int* deaths) {
         smart_ptr<as_object> outside(make<counted_object>(owner, deaths));
         outside->set_member("a", as_value(pair_member(owner, deaths)));
         return outside;
     }},
};

TEST_F(Collector, CyclesHeldOnlyByObjectsOnlyTheHeapHoldsAreCut)
{
    collect();  // the functions' prototype object leaves the heap
    for (const heap_only_row& row : k_heap_only) {
        SCOPED_TRACE(row.shape);
        m_deaths = 0;
        smart_ptr<as_object> outside = row.build(m_player, &m_deaths);
        collect();
        outside = nullptr;
        collect();
        EXPECT_EQ(m_deaths, row.objects);
        EXPECT_EQ(m_player->get_heap_size(), k_kept + 0);
    }
}

// An ending player frees every object of its heap, whatever holds what:
// rings of each edge of every length, reached from the global or from
// nowhere, with chains hanging off them, and every byte comes back.
TEST_F(CollectorGlobals, AnEndingPlayerFreesEveryGraphOfItsHeap)
{
    struct shape_row {
        const char* shape;
        int ring;     // objects in the ring, each holding the next
        int tail;     // a chain hanging off the first one
        bool global;  // the first one is a member of the global object
    };
    const shape_row shapes[] = {
        {"self loop", 1, 0, false}, {"pair", 2, 0, false},          {"ring of five", 5, 0, true},
        {"ring with a tail", 3, 4, true}, {"chain only", 1, 200, true}, {"long ring", 300, 0, false},
    };
    for (const edge_row& edge : k_edges) {
        for (const shape_row& shape : shapes) {
            SCOPED_TRACE(std::string(edge.edge) + ", " + shape.shape);
            const int swf_bytes = GetSWFMemoryUsage();
            const int blocks = GetMemoryBlockCount();
            int deaths = 0;
            int made = 0;
            {
                smart_ptr<player> owner(make<player>());
                std::vector<as_object*> ring;
                for (int i = 0; i < shape.ring; ++i, ++made)
                    ring.push_back(make<counted_object>(owner, &deaths));
                // A ring of one is its own holder only when it is one.
                for (int i = 0; i < shape.ring && (shape.ring > 1 || shape.tail == 0); ++i)
                    edge.link(owner, ring[i], ring[(i + 1) % shape.ring]);
                as_object* last = ring[0];
                for (int i = 0; i < shape.tail; ++i, ++made) {
                    as_object* next = make<counted_object>(owner, &deaths);
                    edge.link(owner, last, next);
                    last = next;
                }
                if (shape.global)
                    owner->get_global()->set_member("first", as_value(ring[0]));
                owner = nullptr;
            }
            EXPECT_EQ(deaths, made);
            EXPECT_EQ(GetSWFMemoryUsage(), swf_bytes);
            EXPECT_EQ(GetMemoryBlockCount(), blocks);
        }
    }
}

// A pair that an earlier sweep took off the heap (held from outside then),
// afterwards held only by a heap object: the ending player cuts its cycle
// too, and every byte comes back.
TEST_F(CollectorGlobals, AnEndingPlayerFreesCyclesThatLeftItsHeap)
{
    const int swf_bytes = GetSWFMemoryUsage();
    const int blocks = GetMemoryBlockCount();
    int deaths = 0;
    {
        smart_ptr<player> owner(make<player>());
        smart_ptr<as_object> a(make<counted_object>(owner, &deaths));
        smart_ptr<as_object> b(make<counted_object>(owner, &deaths));
        owner->set_as_garbage();
        owner->clear_garbage();
        a->set_member("peer", as_value(b.get_ptr()));
        b->set_member("peer", as_value(a.get_ptr()));
        as_object* holder = make<counted_object>(owner, &deaths);
        holder->set_member("held", as_value(a.get_ptr()));
        a = nullptr;
        b = nullptr;
        owner = nullptr;
    }
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(GetSWFMemoryUsage(), swf_bytes);
    EXPECT_EQ(GetMemoryBlockCount(), blocks);
}

// An object held from outside outlives its ending player; what it held of
// the heap is let go, so the heap's cycles still all go.
TEST_F(CollectorGlobals, AnObjectHeldFromOutsideOutlivesItsEndingPlayer)
{
    int deaths = 0;
    smart_ptr<as_object> outside;
    {
        smart_ptr<player> owner(make<player>());
        outside = make<counted_object>(owner, &deaths);
        as_object* a = make<counted_object>(owner, &deaths);
        as_object* b = make<counted_object>(owner, &deaths);
        outside->set_member("a", as_value(a));
        a->set_member("b", as_value(b));
        b->set_member("a", as_value(a));
        b->set_member("outside", as_value(outside.get_ptr()));
        owner->get_global()->set_member("b", as_value(b));
        owner = nullptr;
    }
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(outside->get_ref_count(), 1);
    as_value out;
    EXPECT_TRUE(outside->get_member("a", &out));
    EXPECT_TRUE(out.is_undefined());
    outside = nullptr;
    EXPECT_EQ(deaths, 3);
}

TEST(CollectorMemory, PlayerWithCyclesReturnsEveryByte)
{
    const int swf_bytes = GetSWFMemoryUsage();
    const int blocks = GetMemoryBlockCount();
    {
        int deaths = 0;
        smart_ptr<player> owner(make<player>());
        for (int i = 0; i < 100; ++i) {
            as_object* a = make<counted_object>(owner, &deaths);
            as_object* b = make<counted_object>(owner, &deaths);
            a->set_member("peer", as_value(b));
            b->set_member("peer", as_value(a));
            a->watch("peer", nullptr, as_value());
            owner->get_global()->set_member(std::to_string(i).c_str(), as_value(a));
        }
        owner = nullptr;
        EXPECT_EQ(deaths, 200);
    }
    EXPECT_EQ(GetSWFMemoryUsage(), swf_bytes);
    EXPECT_EQ(GetMemoryBlockCount(), blocks);
}

} // namespace
} // namespace swfrt_test
