/*
 * Checks that the sys print functions write nothing to stdout or stderr, and that the thread
 * holding g_TestAndSetMutex can lock it again.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include "Utils/SysPrint.h"
#include "Utils/TestAndSetMutex.h"

namespace {

TEST(SysPrint, DiscardsEverything)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    sys::print("%s %d", "text", 1);
    sys::println("%s", "line");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(TestAndSetMutex, IsRecursive)
{
    ASSERT_EQ(pthread_mutex_lock(&g_TestAndSetMutex), 0);
    EXPECT_EQ(pthread_mutex_trylock(&g_TestAndSetMutex), 0);
    // Two locks need two unlocks before the mutex is free.
    EXPECT_EQ(pthread_mutex_unlock(&g_TestAndSetMutex), 0);
    EXPECT_EQ(pthread_mutex_unlock(&g_TestAndSetMutex), 0);
}

} // namespace
