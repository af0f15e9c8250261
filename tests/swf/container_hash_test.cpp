#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "swf/container.h"

using swfrt::hash;
using swfrt::stringi_hash;
using swfrt::vx_string;
using swfrt::vx_stringi;

namespace {

// Keys whose fixed_size_hash is known to fall in a given slot of 8.
std::vector<int> keys_in_slot(int slot, int count, int mask = 7)
{
    std::vector<int> keys;
    swfrt::fixed_size_hash<int> h;
    for (int k = 0; static_cast<int>(keys.size()) < count; ++k) {
        int v = h(k);
        if (v == -1)
            v = -32769;
        if ((v & mask) == slot)
            keys.push_back(k);
    }
    return keys;
}

TEST(Hash, GrowthKeepsSixKeysInEightSlotsAndDoublesOnTheSeventh)
{
    hash<int, int> t;
    EXPECT_EQ(t.slot_count(), 0);
    for (int k = 0; k < 6; ++k)
        t.add(k, k * 10);
    EXPECT_EQ(t.slot_count(), 8);
    EXPECT_EQ(t.size(), 6);
    t.add(6, 60);
    EXPECT_EQ(t.slot_count(), 16);
    for (int k = 0; k < 7; ++k) {
        int v = -1;
        EXPECT_TRUE(t.get(k, &v));
        EXPECT_EQ(v, k * 10);
    }
}

TEST(Hash, RemovedChainHeadStaysAsDeletedHeadAndIsReused)
{
    const std::vector<int> same = keys_in_slot(3, 3);
    hash<int, int> t;
    t.add(same[0], 1);
    t.add(same[1], 2);  // becomes the head; same[0] moves along the chain
    const int head = t.find_index(same[1]);
    EXPECT_EQ(head, 3);
    t.remove(same[1]);
    EXPECT_EQ(t.size(), 1);
    EXPECT_TRUE(t.entry_at(3).is_deleted_head());
    EXPECT_EQ(t.find_index(same[1]), -1);
    EXPECT_GE(t.find_index(same[0]), 0);  // still reached through the deleted head
    t.add(same[2], 3);
    EXPECT_EQ(t.find_index(same[2]), 3);
    EXPECT_TRUE(t.entry_at(3).is_live());
    int v = 0;
    EXPECT_TRUE(t.get(same[0], &v));
    EXPECT_EQ(v, 1);
}

TEST(Hash, OccupantOfAnotherChainMovesAway)
{
    // a and b share slot 2; b is placed in slot 3 by probing; c belongs to 3.
    const std::vector<int> two = keys_in_slot(2, 2);
    const std::vector<int> three = keys_in_slot(3, 1);
    hash<int, int> t;
    t.add(two[0], 1);
    t.add(two[1], 2);
    EXPECT_EQ(t.find_index(two[1]), 2);
    EXPECT_EQ(t.find_index(two[0]), 3);
    t.add(three[0], 3);
    EXPECT_EQ(t.find_index(three[0]), 3);
    EXPECT_EQ(t.find_index(two[0]), 4);
    EXPECT_EQ(t.entry_at(2).next_in_chain, 4);
}

TEST(Hash, ClearedTableFindsNothing)
{
    hash<int, int> t;
    EXPECT_EQ(t.find_index(5), -1);
    t.add(5, 5);
    t.clear();
    EXPECT_EQ(t.find_index(5), -1);
    EXPECT_EQ(t.slot_count(), 0);
    EXPECT_EQ(t.begin(), t.end());
}

TEST(Hash, CaseInsensitiveKeys)
{
    stringi_hash<int> t;
    t.set("Width", 1);
    int v = 0;
    EXPECT_TRUE(t.get("width", &v));
    EXPECT_TRUE(t.get("WIDTH", &v));
    EXPECT_EQ(v, 1);
    t.set("WIDTH", 2);
    EXPECT_EQ(t.size(), 1);
    EXPECT_TRUE(t.get("wIdTh", &v));
    EXPECT_EQ(v, 2);
    t.remove("width");
    EXPECT_FALSE(t.get("Width", &v));
}

TEST(Hash, IterationFollowsSlotOrderAndCopiesKeepIt)
{
    stringi_hash<vx_string> t;
    const char* names[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota"};
    for (const char* n : names)
        t.set(n, vx_string(n));
    std::vector<int> slots;
    std::vector<std::string> order;
    for (auto it = t.begin(); it != t.end(); ++it) {
        slots.push_back(it.get_index());
        order.push_back(it->first.c_str());
        EXPECT_EQ(it->first, vx_stringi(it->second));
    }
    EXPECT_EQ(order.size(), 9u);
    for (size_t i = 1; i < slots.size(); ++i)
        EXPECT_LT(slots[i - 1], slots[i]);
    stringi_hash<vx_string> copy(t);
    std::vector<std::string> copied;
    for (const auto& e : copy)
        copied.push_back(e.first.c_str());
    EXPECT_EQ(copied, order);
}

TEST(Hash, SetRawCapacity)
{
    hash<int, int> t;
    t.set_raw_capacity(3);
    EXPECT_EQ(t.slot_count(), 8);
    for (int k = 0; k < 5; ++k)
        t.add(k, k);
    t.set_raw_capacity(20);
    EXPECT_EQ(t.slot_count(), 32);
    for (int k = 0; k < 5; ++k)
        EXPECT_GE(t.find_index(k), 0);
    t.set_raw_capacity(0);
    EXPECT_EQ(t.slot_count(), 0);

    // The table shrinks to the size asked for, as long as one slot stays
    // empty for probing.
    hash<int, int> u;
    for (int k = 0; k < 12; ++k)
        u.add(k, k);
    EXPECT_EQ(u.slot_count(), 32);
    u.set_raw_capacity(8);  // 12 entries do not fit in 8 slots
    EXPECT_EQ(u.slot_count(), 16);
    for (int k = 0; k < 12; ++k)
        EXPECT_GE(u.find_index(k), 0);
    for (int k = 6; k < 12; ++k)
        u.remove(k);
    u.set_raw_capacity(8);
    EXPECT_EQ(u.slot_count(), 8);
    for (int k = 0; k < 6; ++k)
        EXPECT_GE(u.find_index(k), 0);
}

TEST(Hash, DeletedHeadsNeverExhaustTheFreeSlots)
{
    // Deleted heads do not count as entries, so without care they could
    // fill every free slot of a table that never grows.
    hash<int, int> t;
    for (int slot = 0; slot < 6; ++slot) {
        const std::vector<int> k = keys_in_slot(slot, 2);
        t.add(k[0], 0);
        t.add(k[1], 0);
        t.remove(k[1]);  // head with a successor: a deleted head
        t.remove(k[0]);
    }
    EXPECT_EQ(t.size(), 0);
    EXPECT_EQ(t.slot_count(), 8);
    const std::vector<int> six = keys_in_slot(6, 3);
    const std::vector<int> seven = keys_in_slot(7, 1);
    t.add(six[0], 1);
    t.add(seven[0], 2);
    t.add(six[1], 3);  // needs a free slot for probing
    t.add(six[2], 4);
    EXPECT_EQ(t.size(), 4);
    int v = 0;
    EXPECT_TRUE(t.get(six[0], &v) && v == 1);
    EXPECT_TRUE(t.get(seven[0], &v) && v == 2);
    EXPECT_TRUE(t.get(six[1], &v) && v == 3);
    EXPECT_TRUE(t.get(six[2], &v) && v == 4);
}

// add/set/remove/find against std::map, checking the whole content as we go.
template <class Table, class MakeKey>
void run_differential(uint32_t seed, int operations, int key_range, MakeKey make_key)
{
    std::mt19937 rng(seed);
    Table table;
    std::map<int, int> reference;
    for (int op = 0; op < operations; ++op) {
        const int k = static_cast<int>(rng() % static_cast<uint32_t>(key_range));
        const int value = static_cast<int>(rng());
        const bool variant = (rng() & 1) != 0;
        auto make = [&](int key) { return make_key(key, variant); };
        switch (rng() % 4) {
        case 0:
            if (!reference.count(k)) {
                table.add(make(k), value);
                reference[k] = value;
            }
            break;
        case 1:
            table.set(make(k), value);
            reference[k] = value;
            break;
        case 2:
            table.remove(make(k));
            reference.erase(k);
            break;
        default: {
            auto it = table.find(make(k));
            auto ref = reference.find(k);
            ASSERT_EQ(it == table.end(), ref == reference.end()) << "op " << op;
            if (ref != reference.end()) {
                ASSERT_EQ(it->second, ref->second);
            }
        }
        }
        ASSERT_EQ(table.size(), static_cast<int>(reference.size())) << "op " << op;
        if (op % 997 == 0) {
            int seen = 0;
            for (const auto& e : table) {
                (void)e;
                ++seen;
            }
            ASSERT_EQ(seen, table.size());
            for (const auto& [key, v] : reference) {
                int got = 0;
                ASSERT_TRUE(table.get(make(key), &got));
                ASSERT_EQ(got, v);
            }
        }
    }
}

TEST(Hash, DifferentialAgainstStdMapIntKeys)
{
    run_differential<hash<int, int>>(20240601u, 100000, 300, [](int k, bool) { return k; });
}

TEST(Hash, DifferentialAgainstStdMapStringiKeys)
{
    run_differential<stringi_hash<int>>(77u, 100000, 200, [](int k, bool upper) {
        // Mixed case: the table must treat the variants as one key.
        char buf[32];
        std::snprintf(buf, sizeof buf, upper ? "MEMBER_%d" : "Member_%d", k);
        return vx_stringi(buf);
    });
}

} // namespace

namespace {

// Worked by hand from the definitions (32-bit wrap-around): integers hash
// their storage from the last byte to the first, texts their bytes from the
// last to the first.
TEST(HashFunctors, PinnedValuesForMultiByteKeys)
{
    swfrt::fixed_size_hash<int> ints;
    EXPECT_EQ(ints(1), -1217859578);    // ((5381 * 65599^3) + 1) mod 2^32
    EXPECT_EQ(ints(256), -1217793980);  // the 1 one byte further up
    swfrt::string_hash_functor<vx_string> texts;
    EXPECT_EQ(texts(vx_string("ab")), 5861062);  // ((5381 * 33) ^ 'b') * 33 ^ 'a'
    EXPECT_EQ(texts(vx_string("AB")), 5862022);
    swfrt::stringi_hash_functor<vx_stringi> keys;
    EXPECT_EQ(keys(vx_stringi("AB")), 5861062) << "letters count as lower case";
    EXPECT_EQ(keys(vx_stringi("Width")), 178606179);
}

} // namespace
