/*
 * Checks the reference counts behind the owning pointer and the weak pointer, which watches an
 * object through a proxy shared by its holders. The counted type bumps a caller's integer from its
 * destructor, so a test can tell destruction from a mere change of count. The weak tests drop the
 * owner first and then query the holders, since the query is what makes a holder let go of a dead
 * proxy.
 */
#include <gtest/gtest.h>

#include "swf/container.h"
#include "swf/smart_ptr.h"

using swfrt::ref_counted;
using swfrt::smart_ptr;
using swfrt::weak_ptr;

namespace {

// The integer is borrowed and must outlive the object, so tests declare it before their pointers.
struct counted : ref_counted {
    explicit counted(int* deaths) : m_deaths(deaths) {}
    ~counted() override { ++*m_deaths; }
    int* m_deaths;
};

TEST(SmartPtr, CountsAndDestroysAtZero)
{
    int deaths = 0;
    counted* c = new (swf::MEMHINT_DEFAULT) counted(&deaths);
    EXPECT_EQ(c->get_ref_count(), 0);
    {
        smart_ptr<counted> p(c);
        EXPECT_EQ(c->get_ref_count(), 1);
        p = c;  // the held object: unchanged
        EXPECT_EQ(c->get_ref_count(), 1);
        smart_ptr<counted> q = p;
        EXPECT_EQ(c->get_ref_count(), 2);
        q = nullptr;
        EXPECT_EQ(c->get_ref_count(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(SmartPtr, AssigningTheOnlyReferenceToItselfKeepsItAlive)
{
    int deaths = 0;
    smart_ptr<counted> p(new (swf::MEMHINT_DEFAULT) counted(&deaths));
    smart_ptr<counted>& alias = p;
    // The count is 1 here, so releasing the old object before taking the new one would destroy it.
    p = alias;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->get_ref_count(), 1);
}

TEST(WeakPtr, SeesTheObjectDieAndFreesTheProxy)
{
    int deaths = 0;
    smart_ptr<counted> owner(new (swf::MEMHINT_DEFAULT) counted(&deaths));
    EXPECT_FALSE(owner->has_weak_proxy());
    weak_ptr<counted> a(owner);
    weak_ptr<counted> b = owner.get_ptr();
    swfrt::weak_proxy* proxy = a.get_proxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy, b.get_proxy());
    EXPECT_EQ(proxy->get_ref_count(), 3);  // the object and two holders
    EXPECT_EQ(a.get_ptr(), owner.get_ptr());
    owner = nullptr;
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(proxy->is_alive());
    EXPECT_EQ(proxy->get_ref_count(), 2);
    EXPECT_EQ(a.get_ptr(), nullptr);
    EXPECT_EQ(a.get_proxy(), nullptr);
    // Only b now keeps the proxy allocated, so the raw pointer must not be read after b's next
    // query.
    EXPECT_EQ(proxy->get_ref_count(), 1);
    EXPECT_EQ(b.get_ptr(), nullptr);  // frees the proxy
    EXPECT_EQ(b.get_ptr(), nullptr);
}

TEST(WeakPtr, NullAssignmentReleasesTheProxy)
{
    int deaths = 0;
    smart_ptr<counted> owner(new (swf::MEMHINT_DEFAULT) counted(&deaths));
    weak_ptr<counted> w(owner);
    swfrt::weak_proxy* proxy = owner->get_weak_proxy();
    EXPECT_EQ(proxy->get_ref_count(), 2);
    w = nullptr;
    EXPECT_EQ(proxy->get_ref_count(), 1);
    EXPECT_EQ(w.get_ptr(), nullptr);
}

TEST(WeakPtr, CopiesInAnArraySurviveGrowth)
{
    int deaths = 0;
    smart_ptr<counted> owner(new (swf::MEMHINT_DEFAULT) counted(&deaths));
    swfrt::array<weak_ptr<counted>> list;
    for (int i = 0; i < 20; ++i)
        list.push_back(weak_ptr<counted>(owner));
    // Twenty holders plus the object's own hold make 21; copies dropped during growth must give
    // their counts back.
    EXPECT_EQ(owner->get_weak_proxy()->get_ref_count(), 21);
    owner = nullptr;
    for (auto& w : list)
        EXPECT_EQ(w.get_ptr(), nullptr);
}

} // namespace
