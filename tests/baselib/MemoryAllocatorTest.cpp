/*
 * Exercises a pool that hands out fixed-size blocks from chunks it adds on demand. Most cases
 * build a local pool, take blocks with alloc and give them back with release, which signals damage
 * by throwing a C string. release_nothrow reports damage by ending the process instead, so its
 * failures are checked with death tests. The last cases put the pool behind a class's operator new
 * and delete and behind TheAllocator, which runs constructors and destructors on top of it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "Utils/GameAlloc.h"
#include "baselib/MemoryAllocator.h"
#include "baselib/TheAllocator.h"

namespace {

// Returns the text thrown by release, or an empty string when nothing was thrown. Being a
// std::string, the result compares by content and not by address.
std::string Thrown(MemoryAllocator& pool, void* p)
{
    try {
        pool.release(p);
    } catch (const char* text) {
        return text;
    }
    return "";
}

bool Aligned(const void* p)
{
    return reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t) == 0;
}

TEST(MemoryAllocator, GrowsOneChunkAtATime)
{
    MemoryAllocator pool(40, 32);
    // The constructor allocates no chunk; the first alloc does. With 32 blocks per chunk, request
    // 33 brings in the second one.
    EXPECT_EQ(pool.GetChunkCount(), 0u);
    std::vector<void*> blocks;
    for (int i = 0; i < 32; ++i)
        blocks.push_back(pool.alloc(40));
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    blocks.push_back(pool.alloc(40));
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    // A set drops duplicates, so equal sizes prove that no block was handed out twice while in
    // use.
    std::set<void*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());
    for (void* b : blocks)
        pool.release(b);
    EXPECT_EQ(pool.GetChunkCount(), 2u);  // never shrinks
}

TEST(MemoryAllocator, ReuseIsLastInFirstOut)
{
    for (bool guarded : {false, true}) {
        MemoryAllocator pool(24, 4, guarded);
        void* a = pool.alloc(24);
        void* b = pool.alloc(24);
        pool.release(a);
        EXPECT_EQ(pool.alloc(24), a);
        // Released a, then b: the block given back last is taken first, so b returns before a.
        pool.release(a);
        pool.release(b);
        EXPECT_EQ(pool.alloc(24), b);
        EXPECT_EQ(pool.alloc(24), a);
        pool.release(a);
        pool.release(b);
    }
}

TEST(MemoryAllocator, FirstChunkIsHandedOutInAddressOrder)
{
    MemoryAllocator pool(20, 8);
    char* first = static_cast<char*>(pool.alloc(0));
    // The step between neighbours is the block size, which is larger than the 20 bytes asked for
    // because of alignment rounding.
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(static_cast<char*>(pool.alloc(0)), first + i * pool.GetBlockSize());
}

TEST(MemoryAllocator, OversizedRequestThrowsBeforeAnythingChanges)
{
    MemoryAllocator pool(40, 32);
    EXPECT_NE(pool.alloc(0), nullptr);  // size 0 passes
    // Notes which block is next in line. Getting the same one after the refused request shows that
    // the failure took nothing from the free list.
    void* next = pool.alloc(40);
    pool.release(next);
    try {
        pool.alloc(41);
        FAIL() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Sizes mismatch.");
    }
    EXPECT_EQ(pool.alloc(40), next);

    // The limit is the object size after raising it, 4, and not the 16-byte block it lives in, so
    // 5 bytes are refused although they would fit.
    MemoryAllocator small(1, 4);
    EXPECT_NE(small.alloc(4), nullptr);  // raised to at least 4
    EXPECT_THROW(small.alloc(5), const char*);
    // The size is checked before a chunk is made, so a refused first request leaves the pool
    // empty.
    MemoryAllocator empty(16, 4);
    EXPECT_THROW(empty.alloc(17), const char*);
    EXPECT_EQ(empty.GetChunkCount(), 0u);
}

TEST(MemoryAllocator, BlocksArePointerSizedAndAligned)
{
    struct Case { unsigned int object; bool guarded; size_t block; };
    // Block sizes round up to a multiple of 16: 17 gives 32 and 232 gives 240. Guard bytes count
    // before the rounding, so a 1-byte object needs 16 bytes plain and 32 guarded.
    const Case cases[] = {{1, false, 16}, {1, true, 32}, {8, false, 16}, {16, false, 16},
                          {17, false, 32}, {12, true, 32}, {100, true, 128}, {232, false, 240}};
    for (const Case& c : cases) {
        MemoryAllocator pool(c.object, 5, c.guarded);
        EXPECT_EQ(pool.GetBlockSize(), c.block) << c.object << " " << c.guarded;
        EXPECT_GE(pool.GetBlockSize(), sizeof(void*));
        std::vector<void*> blocks;
        // Twelve blocks at five per chunk reach into a third chunk, so alignment is tested beyond
        // the first one.
        for (int i = 0; i < 12; ++i) {
            void* p = pool.alloc(c.object);
            EXPECT_TRUE(Aligned(p)) << c.object << " " << c.guarded;
            std::memset(p, 0x77, c.object);  // the whole object is usable
            blocks.push_back(p);
        }
        for (void* p : blocks)
            pool.release(p);
    }
}

TEST(MemoryAllocator, GuardedOverrunsAreReportedTailFirst)
{
    // Flags for flipping the byte just before and just after the object, with the text release
    // must throw; an empty text means that it must not throw.
    struct Case { bool before; bool after; const char* message; };
    const Case cases[] = {{false, true, "Block tail has been overrun."},
                          {true, false, "Block header has been overrun."},
                          {true, true, "Block tail has been overrun."},
                          {false, false, ""}};
    for (unsigned int size : {4u, 13u, 64u}) {
        for (const Case& c : cases) {
            // A fresh pool for each case, since a damaged block is lost to its pool. Size 13 shows
            // that the tail guard begins right behind the object, with no unguarded padding
            // between.
            MemoryAllocator pool(size, 4, true);
            auto* p = static_cast<unsigned char*>(pool.alloc(size));
            std::memset(p, 0, size);
            if (c.before)
                p[-1] ^= 0xFF;
            if (c.after)
                p[size] ^= 0xFF;
            EXPECT_EQ(Thrown(pool, p), c.message) << size;
            if (*c.message) {
                // A damaged block is not put back.
                void* q = pool.alloc(size);
                EXPECT_NE(q, p);
                pool.release(q);
            }
        }
    }
}

TEST(MemoryAllocator, NullReleaseDoesNothing)
{
    for (bool guarded : {false, true}) {
        MemoryAllocator pool(32, 4, guarded);
        void* a = pool.alloc(32);
        pool.release(a);
        // If null were put on the free list, the next alloc would not return a.
        pool.release(nullptr);
        pool.release_nothrow(nullptr);
        EXPECT_EQ(pool.alloc(32), a);
        pool.release_nothrow(a);
        EXPECT_EQ(pool.alloc(32), a);
        pool.release(a);
    }
    MemoryAllocator never(32, 4);  // destroying a pool without chunks does nothing
}

TEST(MemoryAllocatorDeathTest, DamageSeenByDeleteIsReportedAndStops)
{
    MemoryAllocator pool(16, 4, true);
    auto* p = static_cast<unsigned char*>(pool.alloc(16));
    p[16] = 0;
    // The report goes to standard output; send it where the death test looks.
    EXPECT_DEATH(
        {
            dup2(2, 1);
            pool.release_nothrow(p);
        },
        "ASSERT: Block tail has been overrun\\. File baselib/MemoryAllocator\\.cpp, line [0-9]+");
    // The death test ran in a child process, so the damage is still present here. The tail is
    // checked first and has to be intact again before header damage can be reported.
    p[16] = 0x55;
    p[-2] = 0;
    EXPECT_DEATH(
        {
            dup2(2, 1);
            pool.release_nothrow(p);
        },
        "ASSERT: Block header has been overrun\\.");
    p[-2] = 0xBB;
    pool.release_nothrow(p);
}

#if defined(HOMLINGS_ASAN)
// A released block still belongs to the pool's chunk, so AddressSanitizer notices a late write
// only because the pool poisons the block.
TEST(MemoryAllocatorDeathTest, ReleasedBlocksArePoisoned)
{
    MemoryAllocator pool(64, 4);
    auto* p = static_cast<char*>(pool.alloc(64));
    pool.release(p);
    EXPECT_DEATH(p[32] = 1, "use-after-poison");
}
#endif

// A record class served by a pool, written as the header comment says.
MemoryAllocator& RecordPool()
{
    static MemoryAllocator pool(48, 32);
    return pool;
}

struct SRecord {
    char payload[48];
    static void* operator new(std::size_t size) { return RecordPool().alloc(size); }
    // Must not throw: an exception leaving a noexcept function ends the program, hence
    // release_nothrow.
    static void operator delete(void* p) noexcept { RecordPool().release_nothrow(p); }
};

// Inherits operator new but passes its own size, 56 bytes, which exceeds the pool's 48 and makes
// alloc throw.
struct SBiggerRecord : SRecord {
    char more[8];
};

TEST(MemoryAllocator, RecordClassOperatorsUseThePool)
{
    int blocks = GetMemoryBlockCount();
    int game = GetGameMemoryUsage();
    SRecord* a = new SRecord;
    SRecord* b = new SRecord;
    delete a;
    SRecord* c = new SRecord;
    EXPECT_EQ(c, a);
    delete b;
    delete c;
    SRecord* none = nullptr;
    delete none;
    EXPECT_THROW(new SBiggerRecord, const char*);
    EXPECT_EQ(GetMemoryBlockCount(), blocks);
    EXPECT_EQ(GetGameMemoryUsage(), game);
}

struct SNode {
    static int s_iLive;
    int value;
    explicit SNode(int v) : value(v)
    {
        // Throws before counting. No destructor runs for an object whose constructor failed, so
        // s_iLive stays balanced.
        if (v < 0)
            throw std::runtime_error("negative");
        ++s_iLive;
    }
    ~SNode() { --s_iLive; }
};
int SNode::s_iLive = 0;

TEST(TheAllocator, OwnsAPoolOfItsType)
{
    TheAllocator<SNode> nodes(16);
    EXPECT_EQ(nodes.Pool().GetObjectSize(), sizeof(SNode));
    EXPECT_EQ(nodes.Pool().GetBlocksPerChunk(), 16u);
    EXPECT_FALSE(nodes.Pool().IsGuarded());
    SNode* a = nodes.Create(3);
    EXPECT_EQ(a->value, 3);
    EXPECT_EQ(SNode::s_iLive, 1);
    nodes.Destroy(a);
    EXPECT_EQ(SNode::s_iLive, 0);
    // A throwing constructor gives its block back.
    EXPECT_THROW(nodes.Create(-1), std::runtime_error);
    SNode* b = nodes.Create(4);
    EXPECT_EQ(b, a);
    nodes.Destroy(b);
    nodes.Destroy(nullptr);

    TheAllocator<SNode> guarded(2, true);
    EXPECT_TRUE(guarded.Pool().IsGuarded());
    std::vector<SNode*> many;
    for (int i = 0; i < 5; ++i)
        many.push_back(guarded.Create(i));
    // Five objects at two per chunk: 2 + 2 + 1 makes three chunks.
    EXPECT_EQ(guarded.Pool().GetChunkCount(), 3u);
    for (SNode* n : many)
        guarded.Destroy(n);
}

} // namespace
