/*
 * Drives the request queues and a plain model, one vector of ids per good, through the same
 * operations and compares them after every step. The comparison covers the order within each
 * queue, the sizes, the empty flags and the total. One test mixes random operations from a fixed
 * seed, so a failure repeats at the same step; the other fills queues the way a loader does and
 * then pushes into one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "logic/RequestQueues.h"

namespace {

using Reference = std::vector<std::vector<uint16_t>>;

void ExpectSame(const CRequestQueues& q, const Reference& ref, int step)
{
    size_t total = 0;
    for (int g = 0; g < CRequestQueues::kGoods; ++g) {
        const std::span<const uint16_t> ids = q.Of(g);
        ASSERT_EQ(std::vector<uint16_t>(ids.begin(), ids.end()), ref[g]) << "good " << g << " step " << step;
        EXPECT_EQ(q.Size(g), ref[g].size());
        EXPECT_EQ(q.Empty(g), ref[g].empty());
        total += ref[g].size();
    }
    EXPECT_EQ(q.Total(), total);
}

} // namespace

// Random pushes, clears and removals against one list per good: each queue
// keeps its own ids in arrival order whatever happens to its neighbours.
TEST(RequestQueues, EveryQueueKeepsItsOrderBesideTheOthers)
{
    std::mt19937 rng(55);
    CRequestQueues q;
    Reference ref(CRequestQueues::kGoods);
    for (int step = 0; step < 4000; ++step) {
        const int good = static_cast<int>(rng() % CRequestQueues::kGoods);
        // Just 12 ids over 4000 steps make duplicates common, so a removal often has to take
        // several entries from several queues.
        const uint16_t id = static_cast<uint16_t>(1 + rng() % 12);
        switch (rng() % 10) {
        case 0:
            q.Clear(good);
            ref[good].clear();
            break;
        case 1: {
            size_t taken = 0;
            for (std::vector<uint16_t>& r : ref) {
                taken += static_cast<size_t>(std::count(r.begin(), r.end(), id));
                r.erase(std::remove(r.begin(), r.end(), id), r.end());
            }
            EXPECT_EQ(q.Remove(id), taken) << step;
            break;
        }
        case 2:
            // Clearing everything is kept rare, a tenth of the 42 steps divisible by 97, so that
            // the queues can grow long in between.
            if (step % 97 == 0) {
                q.ClearAll();
                for (std::vector<uint16_t>& r : ref)
                    r.clear();
            }
            break;
        default:
            q.Push(good, id);
            ref[good].push_back(id);
        }
        ExpectSame(q, ref, step);
    }
}

// A loader fills the queues good by good, skipping empty ones.
TEST(RequestQueues, AppendedInGoodOrderAsALoaderDoes)
{
    CRequestQueues q;
    Reference ref(CRequestQueues::kGoods);
    for (int good : {0, 5, 6, 37}) {
        const size_t n = static_cast<size_t>(good % 4 + 1);
        // Append hands out room for n ids, which the caller fills in: 1, 2, 3 and 2 entries for
        // these goods.
        uint16_t* out = q.Append(good, n);
        for (size_t i = 0; i < n; ++i) {
            out[i] = static_cast<uint16_t>(100 * good + i);
            ref[good].push_back(out[i]);
        }
    }
    ExpectSame(q, ref, 0);
    // Good 5 has filled queues behind it, so this push must leave those of 6 and 37 intact.
    q.Push(5, 9);
    ref[5].push_back(9);
    ExpectSame(q, ref, 1);
}
