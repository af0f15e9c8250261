/*
 * Checks listener, a list that calls its members in slot order but does not keep them alive. A
 * removed or dead member leaves an empty slot that a later add can refill, so the slot count can
 * exceed the number of live members. The test members append their names to g_heard when called
 * and can then change the list or release a holder, which shows what happens when the list changes
 * during a round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/swfrt_event_id.h"
#include "swf/swfrt_listener.h"
#include "swfrt_object_test_support.h"

namespace swfrt_test {
namespace {

// Global because members have no link to the fixture; it is cleared before each test and before
// each observed notification.
std::vector<std::string> g_heard;

// A member of a listener list that records its calls and can act on the
// list or on another member while it is being called.
class member : public as_object {
public:
    // deaths may be null. Otherwise the destructor adds one to it, so the counter must outlive the
    // member.
    member(const char* name, int* deaths = nullptr) : as_object(nullptr), m_name(name), m_deaths(deaths) {}
    ~member() override
    {
        if (m_deaths)
            ++*m_deaths;
    }
    bool on_event(const event_id&) override
    {
        g_heard.push_back(m_name);
        act();
        return true;
    }
    void advance(float) override
    {
        g_heard.push_back(m_name);
        act();
    }
    // The steps run after the name has been recorded. Releasing comes last because it may drop the
    // last outside holder of this very object, and nothing here touches its fields afterwards.
    void act()
    {
        if (m_remove_self)
            m_list->remove(this);
        if (m_add)
            m_list->add(m_add);
        if (m_release)
            m_release->set_undefined();
    }

    std::string m_name;
    int* m_deaths;
    listener* m_list = nullptr;
    bool m_remove_self = false;
    as_object* m_add = nullptr;
    as_value* m_release = nullptr;  // a holder this member lets go of
};

class Listeners : public ::testing::Test {
protected:
    void SetUp() override { g_heard.clear(); }
    // Clears the record first, so the result contains the calls of one notification.
    std::vector<std::string> heard_after_notify()
    {
        g_heard.clear();
        m_list.notify(event_id(event_id::KEY_DOWN));
        return g_heard;
    }
    listener m_list;
};

TEST_F(Listeners, AddingTwiceKeepsOneEntry)
{
    smart_ptr<member> p(make<member>("P"));
    m_list.add(p);
    m_list.add(p);
    // Adding null takes no slot.
    m_list.add(nullptr);
    EXPECT_EQ(m_list.size(), 1);
    EXPECT_EQ(m_list.slot_count(), 1);
}

TEST_F(Listeners, RemovedSlotsAreRefilledFromTheLast)
{
    smart_ptr<member> p(make<member>("P")), q(make<member>("Q")), r(make<member>("R")), s(make<member>("S")),
        t(make<member>("T"));
    for (member* m : {p.get_ptr(), q.get_ptr(), r.get_ptr(), s.get_ptr()})
        m_list.add(m);
    // The slots become empty, Q, empty, S. T goes into slot 2, which gives the order Q, T, S.
    // Index "1" counts live members, so it means T and not Q, which sits in slot 1.
    m_list.remove(p);
    m_list.remove(r);
    m_list.add(t);  // into R's slot, the last empty one
    EXPECT_EQ(heard_after_notify(), (std::vector<std::string>{"Q", "T", "S"}));
    EXPECT_EQ(m_list.size(), 3);
    EXPECT_EQ(m_list.slot_count(), 4);
    EXPECT_EQ(m_list["1"], t.get_ptr());
}

TEST_F(Listeners, DeadMembersDropOut)
{
    int deaths = 0;
    smart_ptr<member> a(make<member>("A")), c(make<member>("C"));
    smart_ptr<member> b(make<member>("B", &deaths));
    m_list.add(a);
    m_list.add(b);
    m_list.add(c);
    // This was B's last reference. The list did not prolong its life, and C moves up to index 1
    // while the slot count stays 3.
    b = nullptr;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(m_list.size(), 2);
    EXPECT_EQ(m_list["1"], c.get_ptr());
    as_environment env;
    m_list.enumerate(&env);
    // The indexes are pushed in ascending order, so 1 is on top.
    EXPECT_EQ(env.stack_size(), 2);
    EXPECT_EQ(env.top(0).to_number(), 1);
    EXPECT_EQ(env.top(1).to_number(), 0);
    EXPECT_EQ(heard_after_notify(), (std::vector<std::string>{"A", "C"}));
    smart_ptr<member> d(make<member>("D"));
    m_list.add(d);  // reuses the dead slot
    EXPECT_EQ(m_list.slot_count(), 3);
    EXPECT_EQ(heard_after_notify(), (std::vector<std::string>{"A", "D", "C"}));
}

TEST_F(Listeners, IndexByName)
{
    smart_ptr<member> a(make<member>("A")), b(make<member>("B")), c(make<member>("C"));
    m_list.add(a);
    m_list.add(b);
    m_list.add(c);
    EXPECT_EQ(m_list["0"], a.get_ptr());
    EXPECT_EQ(m_list["1"], b.get_ptr());
    EXPECT_EQ(m_list["2"], c.get_ptr());
    EXPECT_EQ(m_list["-1"], nullptr);
    EXPECT_EQ(m_list["3"], nullptr);
    EXPECT_EQ(m_list["abc"], a.get_ptr());  // not a number: reads 0
    m_list.remove(a);
    EXPECT_EQ(m_list["2"], nullptr);  // below the slot count, beyond the live ones
}

// A leaves the list during its own call. B must still be reached in that round, so the removal may
// not shift B past the loop.
TEST_F(Listeners, MemberRemovingItselfIsNotCalledAgain)
{
    smart_ptr<member> a(make<member>("A")), b(make<member>("B"));
    m_list.add(a);
    m_list.add(b);
    a->m_list = &m_list;
    a->m_remove_self = true;
    EXPECT_EQ(heard_after_notify(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(heard_after_notify(), (std::vector<std::string>{"B"}));
}

// The newcomer is appended while the list is being walked, but the walk does not go on to it. In
// the second tick A adds it again, which has no effect on a member already present.
TEST_F(Listeners, MemberAddedDuringAdvanceWaitsForTheNextTick)
{
    smart_ptr<member> a(make<member>("A")), late(make<member>("late"));
    m_list.add(a);
    a->m_list = &m_list;
    a->m_add = late;
    m_list.advance(0.1f);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"A"}));
    g_heard.clear();
    m_list.advance(0.1f);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"A", "late"}));
}

// A is called first and destroys B, so the list has to notice that B is gone before its turn
// comes.
TEST_F(Listeners, MemberDestroyedDuringNotificationIsSkipped)
{
    int deaths = 0;
    smart_ptr<member> a(make<member>("A"));
    as_value holder_of_b(make<member>("B", &deaths));
    m_list.add(a);
    m_list.add(holder_of_b.to_object());
    a->m_release = &holder_of_b;  // A lets go of B's last holder
    EXPECT_EQ(heard_after_notify(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(m_list.size(), 1);
}

TEST_F(Listeners, MemberWhoseLastHolderLetsGoDiesAfterItsCall)
{
    int deaths = 0;
    as_value holder(make<member>("A", &deaths));
    // A plain pointer, so the holder has the last reference. The object has to stay alive until
    // its call has returned, and the pointer must not be used after that.
    member* a = static_cast<member*>(holder.to_object());
    m_list.add(a);
    a->m_release = &holder;  // releases itself while being called
    EXPECT_EQ(heard_after_notify(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(m_list.size(), 0);
}

} // namespace
} // namespace swfrt_test
