/*
 * Checks function objects: how a native function wraps a C++ routine and owns a prototype, and how
 * call_method and the script method "call" pass on this and the arguments. The routines and the
 * fake script function write what they received into the shared g_record, which the fixture resets
 * before each test. Arguments travel on an environment's stack, pushed from the last to the first,
 * with the top index marking the first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "swfrt_object_test_support.h"

namespace swfrt_test {
namespace {

// Passes for a script function: its this-redirect is itself.
class fake_script_function : public as_function {
public:
    fake_script_function() : as_function(nullptr) { set_this_redirect(this); }
    // Claims to be a script function and not a native one, so code that asks for AS_C_FUNCTION
    // gets no.
    bool is(int class_id) const override
    {
        return class_id == AS_S_FUNCTION || class_id == AS_FUNCTION || class_id == AS_OBJECT;
    }
    // The fixed return text lets a test tell a call that ran from one that left the result alone.
    void operator()(const fn_call& call) override
    {
        record_call(call);
        *call.result = as_value("returned");
    }
};

class Functions : public with_standard_tables {
protected:
    void SetUp() override
    {
        with_standard_tables::SetUp();
        g_record.reset();
    }
};

TEST_F(Functions, NativeFunctionsHaveTheirOwnHiddenPrototype)
{
    // Both values wrap the same routine, yet each must get a function object and prototype of its
    // own.
    as_value f(record_call);
    as_value g(record_call);
    as_function* function = f.to_function();
    ASSERT_NE(function, nullptr);
    EXPECT_TRUE(function->is(AS_C_FUNCTION));
    EXPECT_TRUE(function->is(AS_FUNCTION));
    EXPECT_TRUE(function->is(AS_OBJECT));
    EXPECT_FALSE(function->is(AS_S_FUNCTION));
    EXPECT_STREQ(function->_typeof(), "function");
    // The text goes on with an address that differs between runs, so just the 12 characters of
    // "<function 0x" are compared.
    EXPECT_EQ(std::strncmp(function->to_string(), "<function 0x", 12), 0);

    as_value p1, p2;
    ASSERT_TRUE(f.to_object()->get_member("prototype", &p1));
    ASSERT_TRUE(g.to_object()->get_member("prototype", &p2));
    ASSERT_TRUE(p1.to_object() && p2.to_object());
    EXPECT_NE(p1.to_object(), p2.to_object());
    // The prototype lives outside the member table, which is why the table is still empty after it
    // has been read.
    EXPECT_EQ(f.to_object()->get_prototype_value().get_flags(), AS_DONT_ENUM);
    EXPECT_EQ(f.to_object()->m_members.size(), 0);
}

TEST_F(Functions, ANativeFunctionMakesItsPrototypeWhenFirstRead)
{
    smart_ptr<player> owner = make<player>();
    // The player's heap count shows when objects appear: one more for the function itself, and a
    // second one when its prototype is first read.
    const int heap = owner->get_heap_size();
    smart_ptr<as_c_function> f(make<as_c_function>(owner.get_ptr(), record_call));
    EXPECT_EQ(owner->get_heap_size(), heap + 1);
    as_value p1, p2;
    ASSERT_TRUE(f->get_member("prototype", &p1));
    EXPECT_EQ(owner->get_heap_size(), heap + 2);
    ASSERT_TRUE(f->get_member("prototype", &p2));
    ASSERT_NE(p1.to_object(), nullptr);
    // The second read returns the same object, so members added to the prototype are not lost.
    EXPECT_EQ(p1.to_object(), p2.to_object());
    EXPECT_EQ(p1.to_object()->get_player(), owner.get_ptr());

    // A prototype stored before the first read is the one read.
    smart_ptr<as_c_function> g(make<as_c_function>(owner.get_ptr(), record_call));
    smart_ptr<as_object> mine(make<as_object>(nullptr));
    g->set_member("prototype", as_value(mine.get_ptr()));
    as_value p3;
    ASSERT_TRUE(g->get_member("prototype", &p3));
    EXPECT_EQ(p3.to_object(), mine.get_ptr());
}

TEST_F(Functions, CallMethodRunsFunctionsOnly)
{
    smart_ptr<as_object> self(make<as_object>(nullptr));
    as_environment env;
    // Pushed in reverse: argument 0 is the 1 on top, which is also the value the routine returns.
    env.push(as_value(2));
    env.push(as_value(1));
    as_value result = call_method(as_value(record_and_return_first), &env, as_value(self.get_ptr()), 2,
                                  env.get_top_index());
    EXPECT_EQ(result.to_number(), 1);
    EXPECT_EQ(g_record.this_ptr, self.get_ptr());
    EXPECT_EQ(g_record.args, (std::vector<std::string>{"1", "2"}));

    // A number, a plain object and a native function with a null routine can't be called; the
    // result is undefined in all three cases.
    EXPECT_TRUE(call_method(as_value(5), &env, as_value(), 0, 0).is_undefined());
    EXPECT_TRUE(call_method(as_value(self.get_ptr()), &env, as_value(), 0, 0).is_undefined());
    smart_ptr<as_c_function> empty(make<as_c_function>(nullptr, nullptr));
    EXPECT_TRUE(call_method(as_value(empty.get_ptr()), &env, as_value(), 0, 0).is_undefined());
    // The count of 1 is the smart pointer here, so the failed call left no extra reference behind.
    EXPECT_EQ(empty->get_ref_count(), 1);
}

TEST_F(Functions, CallPassesOnlyTheSecondArgument)
{
    smart_ptr<fake_script_function> function(make<fake_script_function>());
    smart_ptr<as_object> obj(make<as_object>(nullptr));
    as_value call_method_value;
    ASSERT_TRUE(get_builtin(BUILTIN_FUNCTION_METHOD, "CALL", &call_method_value));
    as_c_function_ptr call = static_cast<as_c_function*>(call_method_value.to_function())->m_func;
    ASSERT_EQ(call, as_s_function_call);

    // Builds a new stack for each call and starts the result as "unchanged", so a call that writes
    // nothing can be recognised.
    auto invoke = [&](std::vector<as_value> args) {
        as_environment env;
        for (int i = static_cast<int>(args.size()) - 1; i >= 0; --i)
            env.push(args[i]);
        as_value result("unchanged");
        const as_value this_value(function.get_ptr());
        call(fn_call(&result, function, &this_value, &env, static_cast<int>(args.size()), env.get_top_index()));
        return result;
    };

    // The first argument becomes this, "a" is passed on and "b" is dropped.
    EXPECT_EQ(text_of(invoke({as_value(obj.get_ptr()), as_value("a"), as_value("b")})), "returned");
    EXPECT_EQ(g_record.this_ptr, obj.get_ptr());
    EXPECT_EQ(g_record.args, (std::vector<std::string>{"a"}));

    EXPECT_EQ(text_of(invoke({as_value(obj.get_ptr())})), "returned");
    EXPECT_TRUE(g_record.args.empty());

    g_record.reset();
    EXPECT_EQ(text_of(invoke({})), "unchanged");  // no arguments: nothing happens
    EXPECT_EQ(g_record.calls, 0);

    invoke({as_value(7)});  // not an object: no this
    EXPECT_EQ(g_record.this_ptr, nullptr);
}

// Calls go to the function's this-redirect. A native function has none set here, so its routine
// does not run and the result keeps its initial undefined.
TEST_F(Functions, CallOnAFunctionWithoutRedirectDoesNothing)
{
    as_value native(record_call);
    as_environment env;
    env.push(as_value(1));
    as_value result;
    const as_value this_value(native);
    as_s_function_call(fn_call(&result, native.to_object(), &this_value, &env, 1, env.get_top_index()));
    EXPECT_EQ(g_record.calls, 0);
    EXPECT_TRUE(result.is_undefined());
}

} // namespace
} // namespace swfrt_test
