/*
 * Measures the runtime's memory accounting by reading the byte and block counters, creating and
 * destroying strings, containers and nodes, and reading the counters again. The first test works
 * at volume with owned, weak and dead nodes; the second follows single blocks through creation and
 * release. Both compare against a baseline taken at their start, so whatever is created in between
 * must be gone before the final check.
 */
#include <gtest/gtest.h>

#include "Utils/GameAlloc.h"
#include "swf/container.h"
#include "swf/smart_ptr.h"

namespace {

struct node : swfrt::ref_counted {
    swfrt::vx_string m_name;
    swfrt::weak_ptr<node> m_peer;
};

TEST(AllocationAccounting, RuntimeContainersGiveBackEveryByte)
{
    const int bytes_before = GetSWFMemoryUsage();
    const int blocks_before = GetMemoryBlockCount();
    {
        swfrt::array<swfrt::vx_string> strings;
        swfrt::stringi_hash<swfrt::vx_string> table;
        swfrt::array<swfrt::smart_ptr<node>> owners;
        swfrt::array<swfrt::weak_ptr<node>> weak;
        // Multiples of 4 go to owners and odd numbers to weak, so no node is in both: 2500 stay
        // owned, 5000 leave a dead weak pointer and the rest, such as 2, die unreferenced.
        for (int i = 0; i < 10000; ++i) {
            char text[80];
            std::snprintf(text, sizeof text, "member_%d_%s", i, (i % 3) ? "x" : "a-long-text-that-lives-on-the-heap-for-sure");
            strings.push_back(swfrt::vx_string(text));
            table.set(swfrt::vx_stringi(text), strings.back());
            swfrt::smart_ptr<node> n(new (swf::MEMHINT_DEFAULT) node());
            n->m_name = text;
            if (i % 2)
                weak.push_back(swfrt::weak_ptr<node>(n));
            if (i % 4 == 0)
                owners.push_back(n);  // the others die here, leaving dead weak pointers
        }
        EXPECT_GT(GetSWFMemoryUsage(), bytes_before);
        for (int i = 0; i < 10000; i += 2) {
            char text[80];
            std::snprintf(text, sizeof text, "MEMBER_%d_%s", i, (i % 3) ? "X" : "a-long-text-that-lives-on-the-heap-for-sure");
            table.remove(swfrt::vx_stringi(text));
        }
        int alive = 0;
        for (const auto& w : weak)
            alive += w.get_ptr() != nullptr;
        EXPECT_EQ(alive, 0);  // every odd node died with its smart pointer
    }
    EXPECT_EQ(GetSWFMemoryUsage(), bytes_before);
    EXPECT_EQ(GetMemoryBlockCount(), blocks_before);
}

TEST(AllocationAccounting, ProxyOnlyWhenAWeakReferenceIsTaken)
{
    const int blocks_before = GetMemoryBlockCount();
    node* n = new (swf::MEMHINT_DEFAULT) node();
    EXPECT_EQ(GetMemoryBlockCount(), blocks_before + 1);
    {
        swfrt::smart_ptr<node> owner(n);
        EXPECT_FALSE(n->has_weak_proxy());
    }
    EXPECT_EQ(GetMemoryBlockCount(), blocks_before);
    node* m = new (swf::MEMHINT_DEFAULT) node();
    swfrt::weak_ptr<node> w(m);
    EXPECT_EQ(GetMemoryBlockCount(), blocks_before + 2);
    delete m;  // never counted: its creator deletes it
    EXPECT_EQ(GetMemoryBlockCount(), blocks_before + 1);  // the proxy waits for its holder
    // w is still in scope, so it is this call, on finding the node dead, that releases the proxy.
    EXPECT_EQ(w.get_ptr(), nullptr);
    EXPECT_EQ(GetMemoryBlockCount(), blocks_before);
}

} // namespace
