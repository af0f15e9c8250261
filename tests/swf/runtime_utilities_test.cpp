/*
 * Checks the runtime's helpers for logging, time, shared libraries and memory. The log fixture
 * swaps the process-wide callback for a sink that stores the lines, and puts the old one back
 * afterwards. The tick source is process-wide as well and is reset within its test, while the test
 * of recorded blocks compares memory usage with a reading taken at its start.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Utils/GameAlloc.h"
#include "swf/swfrt_alloc.h"
#include "swf/swfrt_log.h"
#include "swf/vx_loadlib.h"
#include "swf/vx_timer.h"

namespace {

// The callback is a plain function with no object behind it, so the lines go to a static vector
// that SetUp has to empty.
struct log_capture {
    static inline std::vector<std::pair<bool, std::string>> s_lines;
    static void sink(bool is_error, const char* text) { s_lines.emplace_back(is_error, text); }
};

class SwfLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the sink is registered, or TearDown would put the sink back.
        m_saved = swfrt::get_log_callback();
        log_capture::s_lines.clear();
        swfrt::register_log_callback(log_capture::sink);
    }
    void TearDown() override { swfrt::register_log_callback(m_saved); }
    swfrt::log_callback m_saved = nullptr;
};

TEST_F(SwfLog, LinesReachTheSinkAsFormatted)
{
    swfrt::log_error("can't find target %s\n", "a.b");
    swfrt::log_msg("%d%%\n", 50);
    ASSERT_EQ(log_capture::s_lines.size(), 2u);
    EXPECT_TRUE(log_capture::s_lines[0].first);
    EXPECT_EQ(log_capture::s_lines[0].second, "can't find target a.b\n");
    EXPECT_FALSE(log_capture::s_lines[1].first);
    EXPECT_EQ(log_capture::s_lines[1].second, "50%\n");
}

TEST_F(SwfLog, LongLinesAreCutTo499Characters)
{
    const std::string text(600, 'q');
    // Passed through %s, so the limit is seen to hold for the formatted line, not just the format.
    swfrt::log_msg("%s", text.c_str());
    ASSERT_EQ(log_capture::s_lines.size(), 1u);
    EXPECT_EQ(log_capture::s_lines[0].second, std::string(499, 'q'));
}

TEST_F(SwfLog, NullSinkSilencesTheLog)
{
    swfrt::register_log_callback(nullptr);
    swfrt::log_error("%s", "nothing");
    EXPECT_TRUE(log_capture::s_lines.empty());
}

TEST(SwfLogStandard, WritesTextUnchanged)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The text is finished by now: taken as a format, its %s would read an argument that isn't
    // there.
    swfrt::standard_logger(false, "100% sure %s\n");
    swfrt::standard_logger(true, "bad %d");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "100% sure %s\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "bad %d");
}

TEST(VxTimer, ConversionsAndDates)
{
    EXPECT_EQ(swfrt::vx_timer::get_time(5), 5000u);
    EXPECT_EQ(swfrt::vx_timer::get_milli(123456), 0u);
    const uint64_t mid_2010 = 1277000000;  // 20 June 2010, whatever the time zone
    EXPECT_EQ(swfrt::vx_timer::get_fullyear(mid_2010), 2010);
    EXPECT_EQ(swfrt::vx_timer::get_year(mid_2010), 110);
    EXPECT_EQ(swfrt::vx_timer::get_month(mid_2010), 5);
    // In UTC it is 02:13 on the 20th, so zones three hours or more to the west still have the
    // 19th.
    const int date = swfrt::vx_timer::get_date(mid_2010);
    EXPECT_TRUE(date == 19 || date == 20);
    // Beyond 2147483647, the last second a signed 32-bit time can hold.
    const uint64_t after_2038 = 4102444800ull + 86400 * 180;  // mid 2100
    EXPECT_EQ(swfrt::vx_timer::get_fullyear(after_2038), 2100);
    EXPECT_GT(swfrt::vx_timer::get_systime(), 1500000000u);
}

uint64_t fixed_ticks()
{
    return 424242;
}

TEST(VxTimer, TicksComeFromAReplaceableMonotonicSource)
{
    const uint64_t a = swfrt::vx_timer::get_ticks();
    const uint64_t b = swfrt::vx_timer::get_ticks();
    EXPECT_LE(a, b);
    swfrt::vx_timer::set_tick_source(fixed_ticks);
    EXPECT_EQ(swfrt::vx_timer::get_ticks(), 424242u);
    // Null brings back the built-in source; leaving the fixed one would stop the clock for later
    // tests.
    swfrt::vx_timer::set_tick_source(nullptr);
    EXPECT_GE(swfrt::vx_timer::get_ticks(), b);
}

TEST(VxLoadlib, LoadsNothing)
{
    testing::internal::CaptureStdout();
    swfrt::vx_loadlib lib("abc");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't load shared library 'libabc.so'\n");
    EXPECT_EQ(lib.get_function("swfrt_module_init"), nullptr);
    EXPECT_EQ(lib.get_file_name(), "libabc.so");
}

TEST(SwfAlloc, RuntimeOperatorsRecordBlocksUnderSwfRt)
{
    const int before = GetSWFMemoryUsage();
    char* p = new (swf::MEMHINT_DEFAULT) char[10];
    MemoryBlockInfo info{};
    ASSERT_TRUE(GetMemoryBlockInfo(p, info));
    EXPECT_STREQ(info.file, "SwfRt");
    // 10 bytes are recorded as 12, the next multiple of 4, and the usage moves by the recorded
    // size.
    EXPECT_EQ(info.size, 12);
    EXPECT_EQ(GetSWFMemoryUsage(), before + 12);
    delete[] p;
    EXPECT_EQ(GetSWFMemoryUsage(), before);
}

TEST(SwfAlloc, ReallocKeepsThePrefix)
{
    char* p = static_cast<char*>(SwfRealloc(nullptr, 8, 0, swf::MEMHINT_DEFAULT));
    std::memcpy(p, "abcdefgh", 8);
    // The arguments are the block, the new size and the old size. Shrinking keeps 4 bytes, so
    // after growing to 100 just those 4 have known contents.
    char* q = static_cast<char*>(SwfRealloc(p, 4, 8, swf::MEMHINT_DEFAULT));
    EXPECT_EQ(std::string(q, 4), "abcd");
    char* r = static_cast<char*>(SwfRealloc(q, 100, 4, swf::MEMHINT_DEFAULT));
    EXPECT_EQ(std::string(r, 4), "abcd");
    SwfFree(r);
}

TEST(SwfAllocDeathTest, RefusedRequestStopsWithAMessage)
{
    // The threadsafe style starts the test program anew for the child instead of running on from a
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(swfrt::swf_alloc_checked(0xFFFFFFF0u), "SwfRt: out of memory");
}

} // namespace
