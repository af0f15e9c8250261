#include "platform/HeapRetention.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedHeap = true;
#else
constexpr bool kSanitizedHeap = false;
#endif
#else
constexpr bool kSanitizedHeap = false;
#endif

TEST(HeapRetention, ThresholdsKeepFreedFrameMemory)
{
    if (kSanitizedHeap) {
        EXPECT_FALSE(platform::KeepFreedHeap());
        GTEST_SKIP() << "the sanitizer's allocator has no thresholds";
    }
    ASSERT_TRUE(platform::KeepFreedHeap());
    EXPECT_TRUE(platform::KeepFreedHeap());  // once per process, same answer

    // A block as large as a frame's binning memory comes from the heap and
    // stays there, free, after it is released.
    constexpr size_t kBlock = 8u << 20;
    static_assert(kBlock < static_cast<size_t>(platform::kHeapMapThreshold));
    auto* block = static_cast<volatile char*>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    block[0] = 1;
    block[kBlock - 1] = 1;
    const struct mallinfo2 held = mallinfo2();
    EXPECT_GE(held.uordblks, kBlock);
    EXPECT_LT(held.hblkhd, kBlock);
    std::free(const_cast<char*>(block));
    const struct mallinfo2 freed = mallinfo2();
    EXPECT_EQ(freed.arena, held.arena);
    EXPECT_GE(freed.fordblks, kBlock);
}

} // namespace
