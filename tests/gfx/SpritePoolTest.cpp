#include <gtest/gtest.h>

#include "gfx/SpritePool.h"

// The pool hands a freed slot out again, and while it is free the sanitizer
// reports any touch of it, as it would after a delete.
TEST(SpritePool, AFreedSlotIsOffLimitsUntilItIsHandedOutAgain)
{
    CSpritePool pool;
    Sprite* first = pool.Create();
    Sprite* second = pool.Create();
    pool.Destroy(first);
#if defined(HOMLINGS_ASAN)
    EXPECT_TRUE(__asan_address_is_poisoned(first));
    EXPECT_FALSE(__asan_address_is_poisoned(second));
#endif
    Sprite* again = pool.Create();
    EXPECT_EQ(again, first);
#if defined(HOMLINGS_ASAN)
    EXPECT_FALSE(__asan_address_is_poisoned(again));
#endif
    pool.Destroy(again);
    pool.Destroy(second);
}
