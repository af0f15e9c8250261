// Script functions: DefineFunction2 preloads, what a call restores,
// recursion, the "call" method and the objects functions share.
#include <gtest/gtest.h>

#include "avm1_fixture.h"

namespace swfrt_test {
namespace {

using swfrt::as_value;

as_value variable(avm1_fixture& f, const char* name)
{
    return f.env().get_variable(name);
}

// A method "f" of the object "o" with the flags; it stores registers 1 and 2
// in "r1" and "r2" and is called with the arguments 5 and 6.
std::string preload_script(int flags)
{
    return "push_data \"o\" 0 \"Object\"\nswfnew\nset_var\n"
           "push_data \"o\"\nget_var\npush_data \"f\"\n"
           "function2 \"\" 3 " +
           std::to_string(flags) +
           " {\n"
           "push_data \"r1\" r:1\nset_var\npush_data \"r2\" r:2\nset_var\n"
           "}\nset_member\n"
           "push_data 6 5 2 \"o\"\nget_var\npush_data \"f\"\ncall_method\npop";
}

TEST(Avm1Functions, PreloadThisAndRoot)
{
    avm1_fixture f;
    f.run(preload_script(0x01 | 0x40));
    EXPECT_EQ(variable(f, "r1").to_object(), variable(f, "o").to_object());
    EXPECT_EQ(variable(f, "r2").to_object(), f.clip());
    EXPECT_EQ(f.log(), "");
}

TEST(Avm1Functions, PreloadArgumentsAndGlobal)
{
    avm1_fixture f;
    f.run(preload_script(0x04 | 0x100));
    swfrt::as_object* arguments = variable(f, "r1").to_object();
    ASSERT_NE(arguments, nullptr);
    EXPECT_TRUE(arguments->is(swfrt::AS_ARRAY));
    as_value element;
    ASSERT_TRUE(arguments->get_member("1", &element));
    EXPECT_EQ(element.to_number(), 6.0);
    EXPECT_EQ(variable(f, "r2").to_object(), f.owner->get_global());
}

TEST(Avm1Functions, SuppressedThisFallsBackToTheTarget)
{
    for (int flags : {0, 2}) {
        avm1_fixture f;
        f.run("push_data \"o\" 0 \"Object\"\nswfnew\nset_var\npush_data \"o\"\nget_var\npush_data \"f\"\n"
              "function2 \"\" 1 " +
              std::to_string(flags) +
              " {\npush_data \"seen\" \"this\"\nget_var\nset_var\n}\nset_member\n"
              "push_data 0 \"o\"\nget_var\npush_data \"f\"\ncall_method\npop");
        swfrt::as_object* expected = flags ? static_cast<swfrt::as_object*>(f.clip()) : variable(f, "o").to_object();
        EXPECT_EQ(variable(f, "seen").to_object(), expected) << flags;
    }
}

TEST(Avm1Functions, CallsRestoreStackLocalsAndRegisters)
{
    avm1_fixture f;
    swfrt::as_environment& env = f.env();
    env.drop(env.stack_size());
    env.push(as_value("below"));
    const int locals = env.get_local_frame_count();
    const int registers = env.m_local_register.size();
    // The body leaves values behind, declares locals and writes registers.
    f.run("function2 \"h\" 4 0 1 \"a\" {\npush_data 1 2 3\npush_data \"loc\" 1\nset_local\n"
          "push_data 9\nstore_register 3\npush_data \"x\" 1\nreturn\n}\n"
          "push_data 4 1 \"h\"\ncall_func");
    EXPECT_EQ(f.stack(), "\"below\" 1");
    EXPECT_EQ(env.get_local_frame_count(), locals);
    EXPECT_EQ(env.m_local_register.size(), registers);
    EXPECT_TRUE(variable(f, "loc").is_undefined());
    env.drop(env.stack_size());
}

TEST(Avm1Functions, RecursiveFactorial)
{
    avm1_fixture f;
    f.run("func \"fact\" \"n\" {\n"
          "push_data \"n\"\nget_var\npush_data 2\nlt\nnot\nbranch_if_true again\npush_data 1\nreturn\n"
          "again:\npush_data \"n\"\nget_var\npush_data \"n\"\nget_var\ndec\npush_data 1 \"fact\"\ncall_func\n"
          "mul\nreturn\n}\n"
          "push_data \"result\" 12 1 \"fact\"\ncall_func\nset_var");
    EXPECT_EQ(variable(f, "result").to_number(), 479001600.0);
    EXPECT_EQ(f.log(), "");
}

TEST(Avm1Functions, RegisterArgumentsOfARecursiveFunction2)
{
    avm1_fixture f;
    f.run("function2 \"fact\" 2 0 1 \"n\" {\n"
          "push_data r:1 2\nlt\nnot\nbranch_if_true again\npush_data 1\nreturn\n"
          "again:\npush_data r:1 r:1\ndec\npush_data 1 \"fact\"\ncall_func\nmul\nreturn\n}\n"
          "push_data \"result\" 10 1 \"fact\"\ncall_func\nset_var");
    EXPECT_EQ(variable(f, "result").to_number(), 3628800.0);
}

TEST(Avm1Functions, CallPassesOnlyItsSecondArgument)
{
    avm1_fixture f;
    // f runs in a scratch environment of "call": it writes to its this.
    f.run("func \"f\" \"x\" \"y\" {\n"
          "push_data \"this\"\nget_var\npush_data \"x1\" \"x\"\nget_var\nset_member\n"
          "push_data \"this\"\nget_var\npush_data \"y1\" \"y\"\nget_var\nset_member\n}\n"
          "push_data \"o\" 0 \"Object\"\nswfnew\nset_var\n"
          "push_data \"B\" \"A\" \"o\"\nget_var\npush_data 3 \"f\"\nget_var\npush_data \"call\"\ncall_method\npop");
    swfrt::as_object* o = variable(f, "o").to_object();
    ASSERT_NE(o, nullptr);
    as_value x1;
    as_value y1;
    ASSERT_TRUE(o->get_member("x1", &x1));
    EXPECT_STREQ(x1.to_string(), "A");
    ASSERT_TRUE(o->get_member("y1", &y1));
    EXPECT_TRUE(y1.is_undefined());

    // With the object alone nothing is passed.
    f.run("push_data \"o\"\nget_var\npush_data 1 \"f\"\nget_var\npush_data \"call\"\ncall_method\npop");
    ASSERT_TRUE(o->get_member("x1", &x1));
    EXPECT_TRUE(x1.is_undefined());
}

TEST(Avm1Functions, ScriptFunctionsShareOnePrototypeAndNativeOnesHaveTheirOwn)
{
    avm1_fixture f;
    f.run("func \"p\" {\n}\nfunc \"q\" {\n}");
    as_value p;
    as_value q;
    ASSERT_TRUE(variable(f, "p").to_object()->get_member("prototype", &p));
    ASSERT_TRUE(variable(f, "q").to_object()->get_member("prototype", &q));
    EXPECT_NE(p.to_object(), nullptr);
    EXPECT_EQ(p.to_object(), q.to_object());

    as_value array_proto;
    as_value object_proto;
    ASSERT_TRUE(variable(f, "Array").to_object()->get_member("prototype", &array_proto));
    ASSERT_TRUE(variable(f, "Object").to_object()->get_member("prototype", &object_proto));
    EXPECT_NE(array_proto.to_object(), object_proto.to_object());
}

TEST(Avm1Functions, ANamedDefinitionRunTwiceKeepsItsFunction)
{
    avm1_fixture f;
    swfrt::action_buffer& code = f.buffer_of(Avm1("func \"k\" {\n}"));
    code.execute(&f.env());
    swfrt::as_object* first = variable(f, "k").to_object();
    code.execute(&f.env());
    EXPECT_EQ(variable(f, "k").to_object(), first);
    // The same definition from another block replaces it.
    f.run("func \"k\" {\n}");
    EXPECT_NE(variable(f, "k").to_object(), first);
}

TEST(Avm1Functions, ResolveAnswersMissingMembers)
{
    avm1_fixture f;
    f.run("push_data \"o\" 0 \"Object\"\nswfnew\nset_var\n"
          "push_data \"o\"\nget_var\npush_data \"__resolve\"\n"
          "func \"\" \"name\" {\npush_data \"name\"\nget_var\npush_data \"!\"\nadd_t\nreturn\n}\nset_member\n"
          "push_data \"got\" \"o\"\nget_var\npush_data \"zzz\"\nget_member\nset_var");
    EXPECT_STREQ(variable(f, "got").to_string(), "zzz!");
}

TEST(Avm1Functions, ConstructorsMakeInstances)
{
    avm1_fixture f;
    f.run("func \"Point\" \"x\" {\npush_data \"this\"\nget_var\npush_data \"x\" \"x\"\nget_var\nset_member\n}\n"
          "push_data \"p\" 7 1 \"Point\"\nswfnew\nset_var\n"
          "push_data \"px\" \"p\"\nget_var\npush_data \"x\"\nget_member\nset_var\n"
          "push_data \"is\" \"p\"\nget_var\npush_data \"Point\"\nget_var\nis_inst_of\nset_var");
    EXPECT_EQ(variable(f, "px").to_number(), 7.0);
    EXPECT_TRUE(variable(f, "is").to_bool());
}

} // namespace
} // namespace swfrt_test
