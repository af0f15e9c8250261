/*
 * Checks the tracked allocator: its memory counters, the record kept for each tracked block, the
 * cache of released blocks and the separate table of texture sizes. A request is rounded, charged
 * to the game or SWF counter and recorded with file and line; resizing and releasing then follow
 * that record, not the entry point called. Blocks without a record pass through uncharged.
 * Counters, cache and failure hook are global, so tests compare against a snapshot taken at their
 * start and must leave that state as they found it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Utils/AsanPoison.h"
#include "Utils/GameAlloc.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A snapshot: the initialisers read the counters at the moment an object is declared, so the place
// of the declaration matters. Tests compare differences, because other blocks may be live in the
// process.
struct Counters {
    int game = GetGameMemoryUsage();
    int swf = GetSWFMemoryUsage();
    int texture = GetTextureMemoryUsage();
    int blocks = GetMemoryBlockCount();
};

// Uses EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. For a
// block without a record the test fails but goes on with a zeroed info.
MemoryBlockInfo InfoOf(const void* p)
{
    MemoryBlockInfo info{};
    EXPECT_TRUE(GetMemoryBlockInfo(p, info));
    return info;
}

// Resets the fault-injection hook whatever the test does.
struct FailureCountdown {
    // The number is how many system requests still succeed: 0 fails the next one, 1 lets one
    // through first. -1 switches the hook off.
    explicit FailureCountdown(int n) { SetAllocFailureCountdown(n); }
    ~FailureCountdown() { SetAllocFailureCountdown(-1); }
};

TEST(GameAlloc, SizesRoundToFourAndChargeTheGameCounter)
{
    struct Case { unsigned int request; int charged; };
    // Sizes round up to a multiple of four, and an empty request still takes four bytes: 5 becomes
    // 8, 49998 becomes 50000.
    const Case cases[] = {{0, 4}, {1, 4}, {4, 4}, {5, 8}, {12, 12}, {49998, 50000}};
    for (const Case& c : cases) {
        int before = GetGameMemoryUsage();
        void* p = GameAlloc(c.request, "game.src", 42);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(GetGameMemoryUsage() - before, c.charged) << c.request;
        MemoryBlockInfo info = InfoOf(p);
        EXPECT_STREQ(info.file, "game.src");
        EXPECT_EQ(info.line, 42);
        EXPECT_EQ(info.size, c.charged);
        EXPECT_EQ(info.counter, &g_memoryAllocSize);
        std::memset(p, 0xAB, static_cast<size_t>(c.charged));  // the whole rounded size is usable
        GameFree(p);
        EXPECT_EQ(GetGameMemoryUsage(), before);
        // The released address is used only as a key for the lookup and is not read through.
        EXPECT_FALSE(GetMemoryBlockInfo(p, info));
    }
}

TEST(GameAlloc, EveryReleaseEntryLowersTheBlocksOwnCategory)
{
    Counters start;
    void* a = SwfAlloc(10, swf::MEMHINT_DEFAULT);
    EXPECT_STREQ(InfoOf(a).file, "SwfRt");
    EXPECT_EQ(InfoOf(a).line, 0);
    void* b = SwfAlloc(20, swf::MEMHINT_DEFAULT, "movie.src", 7);
    EXPECT_STREQ(InfoOf(b).file, "movie.src");
    EXPECT_EQ(GetSWFMemoryUsage() - start.swf, 12 + 20);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);

    // Reallocated through the game entry, the block stays the SWF runtime's.
    b = GameRealloc(b, 40, "other.src", 99);
    // Only b's share changes, from 20 to 40. The record names the SWF counter and the first file,
    // and both outlast a call through another entry.
    EXPECT_EQ(GetSWFMemoryUsage() - start.swf, 12 + 40);
    EXPECT_EQ(InfoOf(b).counter, &g_memorySWFAllocSize);
    EXPECT_STREQ(InfoOf(b).file, "movie.src");

    GameFree(a);
    EXPECT_EQ(GetSWFMemoryUsage() - start.swf, 40);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
    void* c = GameAlloc(8, __FILE__, __LINE__);
    // The reverse case: a game block released through the SWF entry has to lower the game counter.
    SwfFree(c);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
    CustomFree(b);
    EXPECT_EQ(GetSWFMemoryUsage(), start.swf);
    EXPECT_EQ(GetMemoryBlockCount(), start.blocks);
}

TEST(GameAlloc, ReallocKeepsFileLineAndChargesTheDifference)
{
    int before = GetGameMemoryUsage();
    void* p = GameAlloc(12, "first.src", 1);
    // Eleven characters and the terminator, so the text can be compared as a string after the
    // block has grown.
    std::memcpy(p, "hello world", 12);
    p = GameRealloc(p, 100, "second.src", 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetGameMemoryUsage() - before, 100);
    MemoryBlockInfo info = InfoOf(p);
    EXPECT_STREQ(info.file, "first.src");
    EXPECT_EQ(info.line, 1);
    EXPECT_EQ(info.size, 100);
    EXPECT_STREQ(static_cast<char*>(p), "hello world");
    // Shrinking gives the difference back: 3 bytes round to 4, so the charge falls from 100 to 4.
    p = GameRealloc(p, 3, "third.src", 3);
    EXPECT_EQ(GetGameMemoryUsage() - before, 4);
    GameFree(p);
    EXPECT_EQ(GetGameMemoryUsage(), before);

    // A null block makes the reallocation an allocation of its own.
    void* q = GameRealloc(nullptr, 10, "null.src", 5);
    EXPECT_EQ(GetGameMemoryUsage() - before, 12);
    EXPECT_STREQ(InfoOf(q).file, "null.src");
    GameFree(q);

    // A block without a record is reallocated untracked.
    Counters start;
    // This block comes straight from the system heap, so no record is found for it. Charging its
    // new size would leave the counter too high, as its release has nothing to subtract.
    void* raw = std::malloc(16);
    raw = GameRealloc(raw, 64, __FILE__, __LINE__);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
    EXPECT_EQ(GetMemoryBlockCount(), start.blocks);
    GameFree(raw);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
}

TEST(GameAlloc, FailedSystemRequestsChangeNothing)
{
    Counters start;
    void* p = GameAlloc(12, "keep.src", 3);
    {
        // With the count at 0 both requests in this scope fail, not just the first. A failed
        // reallocation must leave p allocated, because the caller still holds it.
        FailureCountdown fail(0);
        EXPECT_EQ(GameAlloc(8, __FILE__, __LINE__), nullptr);
        EXPECT_EQ(GameRealloc(p, 1000, __FILE__, __LINE__), nullptr);
    }
    // The old block is still live and still charged.
    EXPECT_EQ(GetGameMemoryUsage() - start.game, 12);
    EXPECT_EQ(InfoOf(p).size, 12);
    EXPECT_EQ(GetMemoryBlockCount(), start.blocks + 1);
    {
        // The first request uses up the one success and the second fails.
        FailureCountdown fail(1);
        void* q = GameAlloc(8, __FILE__, __LINE__);
        EXPECT_NE(q, nullptr);
        EXPECT_EQ(GameAlloc(8, __FILE__, __LINE__), nullptr);
        GameFree(q);
    }
    GameFree(p);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
}

TEST(GameAlloc, SizesThatWouldWrapAreRefused)
{
    Counters start;
    // Rounding up in 32 bits would turn 0xFFFFFFFD into 0 and 0xFFFFFFFF likewise, giving a tiny
    // block for a huge request. The third size is the first one above the tracked limit.
    for (unsigned int size : {0xFFFFFFFFu, 0xFFFFFFFDu, kMaxTrackedAllocSize + 1}) {
        CaptureStdout();
        EXPECT_EQ(GameAlloc(size, "big.src", 9), nullptr) << size;
        std::string out = GetCapturedStdout();
        EXPECT_NE(out.find("refused size"), std::string::npos) << out;
    }
    void* p = GameAlloc(8, __FILE__, __LINE__);
    // A refused resize returns null but leaves the old block with its record and its 8 bytes.
    EXPECT_EQ(GameRealloc(p, 0xFFFFFFFFu, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(InfoOf(p).size, 8);
    GameFree(p);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
    EXPECT_EQ(GetMemoryBlockCount(), start.blocks);
}

TEST(GameAlloc, LargeRequestsAreReportedNotRefused)
{
    struct Case { unsigned int size; bool realloc; const char* expected; };
    const Case cases[] = {
        {50000, false, ""},
        {49998, false, ""},
        {50001, false, "CustomAlloc(): size = 50004;  file big.src, line 77\n"},
        {200000, true, ""},
        {200001, true, "CustomRealloc(): size = 200004;  file big.src, line 77\n"},
    };
    // The limit is compared with the rounded size and must be exceeded: 49998 becomes 50000 and
    // stays silent, 50001 becomes 50004 and is printed. Reallocation has its own limit of 200000.
    for (const Case& c : cases) {
        // The block to resize is made before the capture starts, so the captured text belongs to
        // the resize alone.
        void* p = c.realloc ? GameAlloc(16, "small.src", 1) : nullptr;
        CaptureStdout();
        p = c.realloc ? GameRealloc(p, c.size, "big.src", 77) : GameAlloc(c.size, "big.src", 77);
        EXPECT_EQ(GetCapturedStdout(), c.expected) << c.size;
        ASSERT_NE(p, nullptr);
        GameFree(p);
    }
}

TEST(GameAlloc, PlainNewAndDeleteLeaveCountersUnchanged)
{
    GameFree(GameAlloc(1, __FILE__, __LINE__));  // tracking on
    Counters start;
    int* p = new int[100];
    auto* s = new std::string("a text long enough to live on the heap, not in the object");
    // Checked while both objects are alive; after the deletes, a record added and removed again
    // would go unnoticed.
    EXPECT_EQ(GetMemoryBlockCount(), start.blocks);
    delete s;
    delete[] p;
    // An alignment of 64 is above what plain new gives on common platforms, so these objects go
    // through the aligned forms of new and delete, both single and array.
    struct alignas(64) Wide { char bytes[100]; };
    Wide* w = new Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u);
    delete w;
    auto* ws = new Wide[3];
    delete[] ws;
    Counters end;
    EXPECT_EQ(end.game, start.game);
    EXPECT_EQ(end.swf, start.swf);
    EXPECT_EQ(end.texture, start.texture);
    EXPECT_EQ(end.blocks, start.blocks);
}

TEST(GameAlloc, DeleteReleasesTrackedBlocksThroughGameFree)
{
    Counters start;
    void* a = GameAlloc(24, __FILE__, __LINE__);
    void* b = SwfAlloc(24, swf::MEMHINT_DEFAULT);
    // The operators are called directly because these are raw blocks with no object to destroy.
    // Both forms must find the record, or the counters would stay raised.
    operator delete(a);
    operator delete[](b);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
    EXPECT_EQ(GetSWFMemoryUsage(), start.swf);
    EXPECT_EQ(GetMemoryBlockCount(), start.blocks);
    // Null is accepted by these release entries and changes nothing.
    GameFree(nullptr);
    SwfFree(nullptr);
    operator delete(nullptr);
}

// Untracked blocks (malloc, plain and aligned new, nested requests) live
// between tracked ones; releasing or resizing them must neither drop nor
// disturb their neighbours' records.
TEST(GameAlloc, UntrackedBlocksBesideTrackedOnesStayUntracked)
{
    struct alignas(64) Wide { char bytes[40]; };
    GameFree(GameAlloc(1, __FILE__, __LINE__));  // tracking on
    Counters start;
    std::vector<void*> tracked, raw;
    std::vector<Wide*> wide;
    // Each round makes two tracked blocks and three untracked ones, so 64 rounds add 128 records.
    for (int i = 0; i < 64; ++i) {
        tracked.push_back(GameAlloc(24, "near.src", i));
        raw.push_back(std::malloc(24));
        wide.push_back(new Wide);
        tracked.push_back(SwfAlloc(40, swf::MEMHINT_DEFAULT, "near.src", 1000 + i));
        // Setting the flag by hand makes this request count as nested, so its block gets no
        // record. It is cleared at once, or the tracked requests of the next round would go
        // unrecorded too.
        g_iIsInCustomAlloc = 1;
        raw.push_back(GameAlloc(24, __FILE__, __LINE__));
        g_iIsInCustomAlloc = 0;
    }
    Counters filled;
    EXPECT_EQ(filled.blocks - start.blocks, 128);
    for (size_t i = 0; i < raw.size(); ++i) {
        // Even entries came from malloc and grow to 4000 bytes, odd ones from nested requests and
        // shrink to 8, so blocks are likely to move as well as stay in place.
        raw[i] = GameRealloc(raw[i], i % 2 ? 8 : 4000, __FILE__, __LINE__);
        ASSERT_NE(raw[i], nullptr);
    }
    for (void* p : raw)
        GameFree(p);
    for (Wide* w : wide)
        delete w;
    Counters after;
    // Compared with the filled state and not the start, as the tracked blocks are still alive.
    EXPECT_EQ(after.blocks, filled.blocks);
    EXPECT_EQ(after.game, filled.game);
    EXPECT_EQ(after.swf, filled.swf);
    for (size_t i = 0; i < tracked.size(); ++i) {
        MemoryBlockInfo info = InfoOf(tracked[i]);
        EXPECT_STREQ(info.file, "near.src");
        EXPECT_EQ(info.line, i % 2 ? 1000 + static_cast<int>(i / 2) : static_cast<int>(i / 2));
        EXPECT_EQ(info.size, i % 2 ? 40 : 24);
    }
    for (void* p : tracked)
        GameFree(p);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
    EXPECT_EQ(GetSWFMemoryUsage(), start.swf);
    EXPECT_EQ(GetMemoryBlockCount(), start.blocks);
}

// A tracked block moved by the system heap (into and out of a separately
// mapped block) is found under its new address only, with its first record.
TEST(GameAlloc, MovedBlocksAreTrackedUnderTheirNewAddress)
{
    Counters start;
    void* p = GameAlloc(16, "move.src", 5);
    std::memcpy(p, "0123456789abcde", 16);
    // The sizes jump between small and very large so that the block has reason to move. None is
    // below 16, so the 16 bytes written at the start must survive every step.
    for (unsigned int size : {1u << 20, 32u, 4096u, 2u << 20, 16u}) {
        void* old = p;
        p = GameRealloc(p, size, "other.src", 6);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::memcmp(p, "0123456789abcde", 16), 0) << size;
        MemoryBlockInfo info = InfoOf(p);
        EXPECT_STREQ(info.file, "move.src");
        EXPECT_EQ(info.line, 5);
        EXPECT_EQ(info.size, static_cast<int>(size));
        EXPECT_EQ(GetGameMemoryUsage() - start.game, static_cast<int>(size));
        EXPECT_EQ(GetMemoryBlockCount() - start.blocks, 1);
        // The heap may also resize in place; the old address then still names the live block, so
        // it is checked only after a move.
        if (old != p) {
            EXPECT_FALSE(GetMemoryBlockInfo(old, info)) << size;
        }
    }
    GameFree(p);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
    EXPECT_EQ(GetMemoryBlockCount(), start.blocks);
}

TEST(GameAlloc, NestedRequestsBypassTheRegistry)
{
    Counters start;
    g_iIsInCustomAlloc = 1;
    void* p = GameAlloc(40, __FILE__, __LINE__);
    // Cleared before the ASSERT, which leaves the function when it fails and would otherwise pass
    // the flag on to later tests.
    g_iIsInCustomAlloc = 0;
    ASSERT_NE(p, nullptr);
    MemoryBlockInfo info{};
    EXPECT_FALSE(GetMemoryBlockInfo(p, info));
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
    // Releasing a block that was never charged must not lower the counter.
    GameFree(p);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
}

TEST(GameAlloc, BlocksAreAlignedAndWalkedInAddressOrder)
{
    std::vector<void*> mine;
    for (unsigned int i = 0; i < 200; ++i) {
        // Sizes run from 1 to 1394 bytes, and each address must suit the strictest standard type,
        // as with malloc.
        mine.push_back(GameAlloc(1 + i * 7, "walk.src", static_cast<int>(i)));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(mine.back()) % alignof(std::max_align_t), 0u);
    }
    struct Seen {
        std::vector<uintptr_t> all;
        int mine = 0;
    } seen;
    WalkMemoryBlocks(
        [](const void* block, const MemoryBlockInfo& info, void* user) {
            // The callback captures nothing, so its results travel through the user pointer.
            auto* s = static_cast<Seen*>(user);
            s->all.push_back(reinterpret_cast<uintptr_t>(block));
            // Blocks of other owners may be live too, so only those with this test's file name are
            // counted. A record can lack a file name, and strcmp must not be given null.
            if (info.file && std::strcmp(info.file, "walk.src") == 0)
                ++s->mine;
        },
        &seen);
    EXPECT_EQ(seen.mine, 200);
    EXPECT_EQ(static_cast<int>(seen.all.size()), GetMemoryBlockCount());
    // Strictly rising addresses also rule out a block visited twice. Together with the matching
    // count, this shows that the walk gave each recorded block once.
    for (size_t i = 1; i < seen.all.size(); ++i)
        EXPECT_LT(seen.all[i - 1], seen.all[i]);
    CaptureStdout();
    // Neither display prints anything, even with 200 blocks live.
    DebugDisplayLeaks("leaks");
    DebugDisplayUsage("usage");
    EXPECT_EQ(GetCapturedStdout(), "");
    // A second set-up keeps every record.
    int blocks = GetMemoryBlockCount();
    InitMemory();
    EXPECT_EQ(GetMemoryBlockCount(), blocks);
    for (void* p : mine)
        GameFree(p);
}

TEST(GameAlloc, ManyLiveBlocksStayTracked)
{
    Counters start;
    std::vector<void*> blocks;
    // Half of the list goes after each round, so the live count runs 10000, 15000, 17500. Records
    // must survive both the growth and the many removals in between.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20000; ++i)
            blocks.push_back(GameAlloc(static_cast<unsigned>(i % 64), __FILE__, __LINE__));
        // Release every other block, keeping the rest alive across growth.
        for (size_t i = 0; i < blocks.size(); i += 2) {
            GameFree(blocks[i]);
            blocks[i] = nullptr;
        }
        // Closing the gaps makes the next round's step of two fall on other blocks, and leaves no
        // null to be counted below.
        std::erase(blocks, nullptr);
    }
    EXPECT_EQ(GetMemoryBlockCount() - start.blocks, static_cast<int>(blocks.size()));
    for (void* p : blocks)
        GameFree(p);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
    EXPECT_EQ(GetMemoryBlockCount(), start.blocks);
}

TEST(Textures, SizesPerFormat)
{
    struct Case { int format; int type; int w; int h; int bytes; };  // bytes -1: refused
    // Bytes are width times height times the pixel size: 64 x 64 x 4 is 16384, and the packed
    // types take 2 bytes, so 8 x 8 gives 128. The compressed formats count bits and round down: 3
    // x 3 at 4 bits is 36 bits, or 4 bytes. One pixel at 2 bits comes to 0 bytes and is refused.
    // The formats with 1 or 2 bytes per pixel and the compressed ones ignore the type, while RGBA
    // needs a known one.
    const Case cases[] = {
        {6408, 5121, 64, 64, 16384},  // RGBA
        {6407, 5121, 10, 10, 400},    // RGB counts 4 bytes per pixel
        {32993, 5121, 2, 2, 16},      // BGRA
        {6408, 32819, 8, 8, 128},     {6407, 33635, 8, 8, 128}, {32993, 32820, 8, 8, 128},
        {6406, 0, 5, 3, 15},          {6409, 1234, 5, 3, 15},   {6410, 0, 5, 3, 30},
        {35840, 0, 3, 3, 4},          {35842, 0, 8, 8, 32},     // PVRTC 4 bpp
        {35841, 0, 8, 8, 16},         {35843, 0, 2, 2, 1},      // PVRTC 2 bpp
        {35841, 0, 1, 1, -1},         // 0 bytes
        {6408, 5126, 4, 4, -1},       // RGBA with an unknown type
        {1234, 5121, 4, 4, -1},       // unknown format
        {6408, 5121, 65536, 65536, -1}, // does not fit 32 bits
        {6408, 5121, -4, 4, -1},
    };
    int id = 5000;
    for (const Case& c : cases) {
        int before = GetTextureMemoryUsage();
        CaptureStdout();
        // A new id for each case keeps a size left from an earlier one from being mistaken for
        // this result.
        RegisterTexture(++id, c.format, c.type, c.w, c.h);
        std::string out = GetCapturedStdout();
        if (c.bytes < 0) {
            EXPECT_EQ(out, "RegisterTexture() error: unknown texture format/type\n") << c.format << " " << c.w;
            // A refused texture leaves no entry behind, and -1 is the answer for an id without
            // one.
            EXPECT_EQ(GetTextureSize(id), -1);
            EXPECT_EQ(GetTextureMemoryUsage(), before);
        } else {
            EXPECT_EQ(out, "");
            EXPECT_EQ(GetTextureSize(id), c.bytes) << c.format << " " << c.w;
            EXPECT_EQ(GetTextureMemoryUsage() - before, c.bytes);
            UnregisterTexture(id);
            EXPECT_EQ(GetTextureMemoryUsage(), before);
        }
    }
}

TEST(Textures, ReRegisteringReplacesTheSize)
{
    int base = GetTextureMemoryUsage();
    RegisterTexture(7, 6408, 5121, 64, 64);
    EXPECT_EQ(GetTextureMemoryUsage() - base, 16384);
    // The old 16384 bytes are taken off before the new 4096 are added; otherwise each reload under
    // the same id would raise the counter.
    RegisterTexture(7, 6408, 5121, 32, 32);
    EXPECT_EQ(GetTextureMemoryUsage() - base, 4096);
    UnregisterTexture(7);
    EXPECT_EQ(GetTextureMemoryUsage(), base);
    // An id that is no longer registered is ignored, so the size is not subtracted twice.
    UnregisterTexture(7);
    EXPECT_EQ(GetTextureMemoryUsage(), base);

    CaptureStdout();
    // 1024 x 1024 x 4 gives 4194304 bytes, large enough to be reported and still registered.
    RegisterTexture(8, 6408, 5121, 1024, 1024);
    EXPECT_EQ(GetCapturedStdout(), "RegisterTexture(): size = 4194304\n");
    EXPECT_EQ(GetTotalMemoryUsage(),
              GetGameMemoryUsage() + GetSWFMemoryUsage() + GetTextureMemoryUsage() + g_memoryIRRAllocSize);
    EXPECT_EQ(g_memoryIRRAllocSize, 0);
    UnregisterTexture(8);
}

// Switches the cache of released blocks on, empty, for one test, whatever
// the build's default.
struct FreeCacheOn {
    // Initialised before the constructor's body runs, so it holds the setting from before the
    // switch.
    const bool wasOn = IsFreeBlockCacheEnabled();
    FreeCacheOn()
    {
        // Switching off hands the kept blocks back, so the test starts with an empty cache even if
        // it was already on.
        SetFreeBlockCacheEnabled(false);
        SetFreeBlockCacheEnabled(true);
    }
    ~FreeCacheOn() { SetFreeBlockCacheEnabled(wasOn); }
};

TEST(GameAllocFreeCache, ReleasedSmallBlocksServeRequestsOfTheirClass)
{
    struct Case { unsigned int first; unsigned int second; bool reused; };
    // A 24-byte request gets a block of the 32-byte class, so it can serve 17 or 32 bytes later
    // but not 33. A request looks only in its own class: 1008 bytes do not take a kept block of
    // 1024. Blocks above 1024 bytes are not kept.
    const Case cases[] = {
        {24, 32, true}, {24, 17, true}, {24, 33, false}, {1, 16, true},
        {1009, 1024, true}, {1024, 1008, false}, {1025, 1025, false}, {60000, 60000, false},
    };
    for (const Case& c : cases) {
        FreeCacheOn on;
        Counters start;
        void* a = GameAlloc(c.first, "first.src", 1);
        GameFree(a);
        const int kept = GetFreeBlockCacheCount();
        EXPECT_EQ(kept, c.first <= 1024 ? 1 : 0) << c.first;
        // Kept blocks are neither charged nor recorded.
        EXPECT_EQ(GetGameMemoryUsage(), start.game);
        EXPECT_EQ(GetMemoryBlockCount(), start.blocks);

        // The 60000-byte request prints a size report, which is taken off the output and dropped.
        CaptureStdout();
        // The second request comes from the SWF side with another file and line, so a record or
        // counter left from the block's first use would show.
        void* b = SwfAlloc(c.second, swf::MEMHINT_DEFAULT, "second.src", 2);
        GetCapturedStdout();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(GetFreeBlockCacheCount(), c.reused ? kept - 1 : kept) << c.first << " " << c.second;
        // Checked in this direction only: the system heap may also return the same address when
        // the cache was not used.
        if (c.reused) {
            EXPECT_EQ(b, a);
        }
        MemoryBlockInfo info = InfoOf(b);
        EXPECT_STREQ(info.file, "second.src");
        EXPECT_EQ(info.line, 2);
        EXPECT_EQ(info.size, static_cast<int>((c.second + 3) & ~3u));
        EXPECT_EQ(info.counter, &g_memorySWFAllocSize);
        EXPECT_EQ(GetSWFMemoryUsage() - start.swf, info.size);
        // Writes the whole charged size, which in the 24-to-32 case is more than the first owner
        // had asked for.
        std::memset(b, 0x5A, static_cast<size_t>(info.size));
        GameFree(b);
        EXPECT_EQ(GetSWFMemoryUsage(), start.swf);
        EXPECT_EQ(GetMemoryBlockCount(), start.blocks);
    }
}

// Zeroed blocks read as zeros whichever way they come: a cached block a
// caller wrote before, a fresh small block, a large one from the system
// heap; each is charged and recorded as a plain block.
TEST(GameAllocFreeCache, ZeroedBlocksReadAsZerosAndAreChargedAsAnyBlock)
{
    struct Case { unsigned int size; bool cache; };
    // The sizes lie on both sides of the 1024-byte cache limit and of the 50000-byte report limit.
    // The case of 1024 without the cache sends a small request to the system heap.
    const Case cases[] = {{1, true}, {24, true}, {1024, true}, {1024, false}, {49997, true}, {50001, true},
                          {300000, false}};
    for (const Case& c : cases) {
        FreeCacheOn on;
        if (!c.cache)
            SetFreeBlockCacheEnabled(false);
        Counters start;
        // Captured because the largest requests print a size report.
        CaptureStdout();
        // A block of the class written all over and released first.
        void* dirty = GameAlloc(c.size, "dirty.src", 1);
        if (dirty)
            std::memset(dirty, 0xA5, c.size);
        // With the cache on, a small block stays there with its 0xA5 bytes, so the zeroed request
        // below gets memory that has to be cleared.
        GameFree(dirty);
        auto* p = static_cast<uint8_t*>(SwfAllocZeroed(c.size, swf::MEMHINT_DEFAULT));
        GetCapturedStdout();
        ASSERT_NE(p, nullptr) << c.size;
        EXPECT_EQ(std::vector<uint8_t>(p, p + c.size), std::vector<uint8_t>(c.size, 0)) << c.size;
        const MemoryBlockInfo info = InfoOf(p);
        EXPECT_EQ(info.size, static_cast<int>((c.size + 3) & ~3u));
        EXPECT_EQ(info.counter, &g_memorySWFAllocSize);
        EXPECT_EQ(GetSWFMemoryUsage() - start.swf, info.size);
        SwfFree(p);
        EXPECT_EQ(GetSWFMemoryUsage(), start.swf);
        EXPECT_EQ(GetMemoryBlockCount(), start.blocks);
        SetFreeBlockCacheEnabled(true);
    }
    // A failing system heap gives null for both ways and charges nothing.
    for (unsigned int size : {16u, 60000u}) {
        Counters start;
        // One size is small enough for the cache and the other is not; both have to report the
        // failure.
        FailureCountdown fail(0);
        EXPECT_EQ(SwfAllocZeroed(size, swf::MEMHINT_DEFAULT), nullptr) << size;
        EXPECT_EQ(GetSWFMemoryUsage(), start.swf);
        EXPECT_EQ(GetMemoryBlockCount(), start.blocks);
    }
}

TEST(GameAllocFreeCache, EachClassKeepsAFewBlocksAndSwitchingOffReturnsThem)
{
    FreeCacheOn on;
    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i)
        blocks.push_back(GameAlloc(40, __FILE__, __LINE__));
    blocks.push_back(GameAlloc(100, __FILE__, __LINE__));
    for (void* p : blocks)
        GameFree(p);
    // The 40 blocks of 40 bytes share one class, which keeps 32 and lets 8 go to the system heap.
    // The 100-byte block has a class of its own and adds one.
    EXPECT_EQ(GetFreeBlockCacheCount(), 32 + 1);
    SetFreeBlockCacheEnabled(false);
    EXPECT_EQ(GetFreeBlockCacheCount(), 0);
    // With the cache off, a released block goes straight back and the count stays at 0.
    GameFree(GameAlloc(40, __FILE__, __LINE__));
    EXPECT_EQ(GetFreeBlockCacheCount(), 0);
}

TEST(GameAllocFreeCache, CachedBlocksResizeAndKeepTheirRecord)
{
    FreeCacheOn on;
    Counters start;
    // Leaves one block of the 32-byte class in the cache, so the 30-byte request that follows is
    // served from it.
    GameFree(GameAlloc(20, __FILE__, __LINE__));
    char* p = static_cast<char*>(GameAlloc(30, "grow.src", 8));
    std::memcpy(p, "kept across resizes", 20);
    // The steps stay within the block's room, shrink, grow to another class, leave the cached
    // sizes at 5000 and come back. The sizes are multiples of four, so each equals its charge.
    for (unsigned int size : {32u, 12u, 900u, 5000u, 24u}) {
        p = static_cast<char*>(GameRealloc(p, size, "other.src", 9));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::memcmp(p, "kept across", 11), 0) << size;
        MemoryBlockInfo info = InfoOf(p);
        EXPECT_STREQ(info.file, "grow.src");
        EXPECT_EQ(info.size, static_cast<int>(size));
        EXPECT_EQ(GetGameMemoryUsage() - start.game, static_cast<int>(size));
        // Overwrites everything after the first 12 bytes to show that the new size can be used.
        // The 11 bytes compared in the next step stay untouched, and at size 12 the length is 0.
        std::memset(p + 12, 1, size - 12);
    }
    GameFree(p);
    EXPECT_EQ(GetGameMemoryUsage(), start.game);
    EXPECT_EQ(GetMemoryBlockCount(), start.blocks);
}

TEST(GameAllocFreeCache, InjectedFailuresStillReachTheSystemHeap)
{
    FreeCacheOn on;
    GameFree(GameAlloc(8, __FILE__, __LINE__));
    ASSERT_EQ(GetFreeBlockCacheCount(), 1);
    // The kept block could serve this request, but an armed countdown must still make it fail, or
    // tests of failure handling would depend on what the cache holds.
    FailureCountdown fail(0);
    EXPECT_EQ(GameAlloc(8, __FILE__, __LINE__), nullptr);
}

#if defined(HOMLINGS_ASAN)
TEST(GameAllocFreeCacheDeathTest, KeptBlocksAndTheRoomBeyondTheSizeArePoisoned)
{
    FreeCacheOn on;
    auto* kept = static_cast<char*>(GameAlloc(40, __FILE__, __LINE__));
    GameFree(kept);
    // The statement runs in a child process, so the parent's kept block is not written and can
    // serve the next request.
    EXPECT_DEATH(kept[8] = 1, "use-after-poison");
    auto* p = static_cast<char*>(GameAlloc(36, __FILE__, __LINE__));  // room 48
    // The last requested byte must be writable again although the block was poisoned while kept.
    // Byte 36 is still inside the 48-byte room, but beyond the size, so writing it must be caught.
    p[35] = 1;
    EXPECT_DEATH(p[36] = 1, "use-after-poison");
    GameFree(p);
}
#endif

TEST(GameAlloc, MakeFileString)
{
    // The caller owns the returned text and releases it with delete[].
    char* s = MakeFileString("Map/a.map");
    EXPECT_STREQ(s, "file buffer:Map/a.map");
    delete[] s;
}

} // namespace
