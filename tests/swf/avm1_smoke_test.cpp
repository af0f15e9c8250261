/*
 * Runs one addition and one trace through the fixture, checking stack and log.
 */
#include <gtest/gtest.h>

#include "avm1_fixture.h"

namespace {

TEST(Avm1Smoke, AddsAndTraces)
{
    swfrt_test::avm1_fixture f;
    EXPECT_EQ(f.stack_after("push_data 1 2\nadd_t"), "3");
    f.run("push_data \"hi\"\ntrace");
    EXPECT_EQ(f.log(), "hi\n");
}

} // namespace
