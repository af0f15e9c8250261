// The interval timer against the collector: what it holds outside its
// members stays whole while it lives and goes with it.
#include <gtest/gtest.h>

#include "avm1_script.h"
#include "swf/as_timer.h"
#include "swf/player.h"

namespace swfrt_test {
namespace {

using namespace script;

// The function held only by the timer carries a cycle: f.tag.back is f.
const std::string k_make_timer =
    set_var("o", make_global("Object")) +
    set_member(var("o"), "f", "func \"\" {\npush_data \"fired\" 1 \"trace\"\ncall_func\npop\n}\n") +
    set_member(member(var("o"), "f"), "tag", make_global("Object")) +
    set_member(member(member(var("o"), "f"), "tag"), "back", member(var("o"), "f")) +
    set_var("id", call_func("setInterval", {var("o"), str("f"), lit("100"), lit("4"), var("o")})) +
    set_var("o", lit("undefined"));

// One collection as the root runs it.
void collect(avm1_fixture& f)
{
    f.owner->set_as_garbage();
    f.clip()->alive();
    f.owner->clear_garbage();
}

TEST(AsTimer, HeldFunctionSurvivesCollectionsWhole)
{
    avm1_fixture f;
    f.run(k_make_timer);
    swfrt::as_object* held = f.env().get_variable("id").to_object();
    ASSERT_TRUE(held && held->is(swfrt::AS_TIMER));
    swfrt::as_timer* timer = static_cast<swfrt::as_timer*>(held);
    EXPECT_FLOAT_EQ(timer->get_interval(), 0.1f);
    for (int i = 0; i < 3; ++i) {
        collect(f);
        f.movie_root->advance(1.0f / 30.0f, false);
    }
    swfrt::as_object* function = timer->get_function().to_object();
    ASSERT_NE(function, nullptr);
    swfrt::as_value tag;
    ASSERT_TRUE(function->get_member("tag", &tag));
    swfrt::as_value back;
    ASSERT_TRUE(tag.to_object() && tag.to_object()->get_member("back", &back));
    EXPECT_EQ(back.to_object(), function);  // the cycle was not cut
    ASSERT_EQ(timer->get_arguments().size(), 2);
    EXPECT_TRUE(timer->get_arguments()[1].to_object() && timer->get_arguments()[1].to_object()->is(swfrt::AS_OBJECT));
    EXPECT_EQ(f.log(), "");  // it never fires
}

TEST(AsTimer, DroppedTimerTakesItsReferencesAlong)
{
    avm1_fixture f;
    f.owner->get_global()->members();  // the built-ins the script's first read makes
    collect(f);
    const int before = f.owner->get_heap_size();
    f.run(k_make_timer);
    swfrt::weak_ptr<swfrt::as_object> timer(f.env().get_variable("id").to_object());
    f.run(call_func("clearInterval", {var("id")}) + "pop\n" + set_var("id", lit("undefined")));
    collect(f);
    collect(f);
    EXPECT_EQ(timer.get_ptr(), nullptr);
    EXPECT_EQ(f.owner->get_heap_size(), before);
}

} // namespace
} // namespace swfrt_test
