// Script functions: DefineFunction2 preloads, what a call restores,
// recursion, the "call" method and the objects functions share.
#include <gtest/gtest.h>

#include "avm1_fixture.h"

namespace swfrt_test {
namespace {

using swfrt::as_value;

// Reads a variable the way a script on the root clip would. A name that nothing has set comes back
// undefined, which some tests rely on, and global classes such as Array are found too.
as_value variable(avm1_fixture& f, const char* name)
{
    return f.env().get_variable(name);
}

// A method "f" of the object "o" with the flags; it stores registers 1 and 2
// in "r1" and "r2" and is called with the arguments 5 and 6.
std::string preload_script(int flags)
{
    // The last value pushed is on top, so set_member finds the object, "f" and the function in
    // that order. The call takes, from the top, the method name, the object, the count 2 and then
    // the arguments: 5 is the first argument and 6, pushed before it, the second. Three registers
    // means numbers 0 to 2, and the preloads fill them from 1 up. The closing pop drops the call's
    // result.
    return "push_data \"o\" 0 \"Object\"\nswfnew\nset_var\n"
           "push_data \"o\"\nget_var\npush_data \"f\"\n"
           "function2 \"\" 3 " +
           std::to_string(flags) +
           " {\n"
           "push_data \"r1\" r:1\nset_var\npush_data \"r2\" r:2\nset_var\n"
           "}\nset_member\n"
           "push_data 6 5 2 \"o\"\nget_var\npush_data \"f\"\ncall_method\npop";
}

// Flag 0x01 preloads this and 0x40 _root. Preloaded values take the next register in a fixed
// order, and an unset flag leaves no gap, so _root lands in register 2 although arguments and
// super come between the two in that order.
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
    // 0x04 preloads the arguments array and 0x100 _global, again packed into registers 1 and 2.
    f.run(preload_script(0x04 | 0x100));
    swfrt::as_object* arguments = variable(f, "r1").to_object();
    ASSERT_NE(arguments, nullptr);
    EXPECT_TRUE(arguments->is(swfrt::AS_ARRAY));
    as_value element;
    ASSERT_TRUE(arguments->get_member("1", &element));
    EXPECT_EQ(element.to_number(), 6.0);
    EXPECT_EQ(variable(f, "r2").to_object(), f.owner->get_global());
}

// The arguments array of a call with 5 and 6, however the body reaches it:
// the same array, with the same elements, once it is looked at; none when
// nothing can look.
struct arguments_row {
    const char* how;
    // DefineFunction2 flags: 0x04 puts the array in register 1, 0x08 suppresses the local named
    // "arguments".
    int flags;
    const char* body;
    const char* same_as_a;  // a variable holding the very array "a" holds, or ""
    const char* b;          // what "b" holds when it is no array, or ""
    int arrays;             // arrays the call makes
};

// Register and local are independent ways to the array: writing 7 to register 1 leaves the local's
// array intact, and setting the local to 9 or deleting it leaves the register's. The computed name
// exists only once str_cat has run, so searching the body for the string "arguments" would miss
// it. In the nested call, h has flags 12, that is 0x04 | 0x08, and stores its own array holding 8
// in "c"; the outer register 1 must still give 5 and 6 afterwards.
const arguments_row k_arguments[] = {
    {"named directly", 0, "push_data \"a\" \"arguments\"\nget_var\nset_var", "", "", 1},
    {"named through a computed name", 0, "push_data \"a\" \"argu\" \"ments\"\nstr_cat\nget_var\nset_var", "", "", 1},
    {"named by a nested function", 0,
     "func \"g\" {\npush_data \"a\" \"arguments\"\nget_var\nset_var\n}\npush_data 0 \"g\"\ncall_func\npop", "", "",
     1},
    {"read from its register twice", 0x04 | 0x08, "push_data \"a\" r:1\nset_var\npush_data \"b\" r:1\nset_var", "b",
     "", 1},
    {"read from its register and its local", 0x04,
     "push_data \"a\" r:1\nset_var\npush_data \"b\" \"arguments\"\nget_var\nset_var", "b", "", 1},
    {"its register written first", 0x04,
     "push_data 7\nstore_register 1\npop\npush_data \"a\" \"arguments\"\nget_var\nset_var\npush_data \"b\" r:1\nset_var",
     "", "7", 1},
    {"its local written first", 0x04,
     "push_data \"arguments\" 9\nset_var\npush_data \"a\" r:1\nset_var\npush_data \"b\" \"arguments\"\nget_var\nset_var",
     "", "9", 1},
    {"its local deleted first", 0x04,
     "push_data \"arguments\"\ndelete_all\npop\npush_data \"a\" r:1\nset_var\npush_data \"b\" \"arguments\"\nget_var\n"
     "set_var",
     "", "undefined", 1},
    {"read after a nested call read its own", 0x04 | 0x08,
     "function2 \"h\" 2 12 {\npush_data \"c\" r:1\nset_var\n}\npush_data 8 1 \"h\"\ncall_func\npop\n"
     "push_data \"a\" r:1\nset_var",
     "", "", 2},
    {"never named", 0, "push_data \"a\" \"argument\"\nget_var\nset_var", "", "", 0},
    {"never read from its register", 0x04 | 0x08, "push_data \"a\" r:2\nset_var", "", "", 0},
};

// Counts the arrays in all heap slots, whoever made them, so only the difference between two
// counts says something about a call. An empty slot is skipped before is() is asked, and the bool
// adds 1 or 0.
int arrays_on_heap(avm1_fixture& f)
{
    int n = 0;
    for (int i = 0; i < f.owner->get_heap_size(); ++i) {
        swfrt::as_object* object = f.owner->get_heap_object(i);
        n += object && object->is(swfrt::AS_ARRAY);
    }
    return n;
}

TEST(Avm1Functions, TheArgumentsArrayIsMadeWhenTheBodyReachesIt)
{
    for (const arguments_row& row : k_arguments) {
        SCOPED_TRACE(row.how);
        // A new fixture for each row keeps the "a", "b" and "c" of one row from being read in the
        // next.
        avm1_fixture f;
        f.run("push_data \"o\" 0 \"Object\"\nswfnew\nset_var\npush_data \"o\"\nget_var\npush_data \"f\"\n"
              "function2 \"\" 3 " +
              std::to_string(row.flags) + " {\n" + row.body + "\n}\nset_member");
        // Counted after the method is defined, so the difference covers the call alone.
        const int before = arrays_on_heap(f);
        f.run("push_data 6 5 2 \"o\"\nget_var\npush_data \"f\"\ncall_method\npop");
        EXPECT_EQ(arrays_on_heap(f) - before, row.arrays);
        EXPECT_EQ(f.log(), "");
        const as_value a = variable(f, "a");
        // The body did set "a", but from the unknown name "argument" or from register 2, which no
        // flag filled, so there are no elements to check.
        if (row.arrays == 0) {
            EXPECT_TRUE(a.is_undefined());
            continue;
        }
        swfrt::as_object* arguments = a.to_object();
        ASSERT_NE(arguments, nullptr);
        ASSERT_TRUE(arguments->is(swfrt::AS_ARRAY));
        as_value element;
        ASSERT_TRUE(arguments->get_member("0", &element));
        EXPECT_EQ(element.to_number(), 5.0);
        ASSERT_TRUE(arguments->get_member("1", &element));
        EXPECT_EQ(element.to_number(), 6.0);
        // Two arguments were passed, so the array must end after index 1.
        EXPECT_FALSE(arguments->get_member("2", &element));
        if (*row.same_as_a)
            EXPECT_EQ(variable(f, row.same_as_a).to_object(), arguments);
        if (*row.b)
            EXPECT_STREQ(variable(f, "b").to_string(), row.b);
        // Only the nested call makes two arrays: h must have seen its own, with its own argument
        // 8, and not the caller's.
        if (row.arrays == 2) {
            swfrt::as_object* inner = variable(f, "c").to_object();
            ASSERT_NE(inner, nullptr);
            EXPECT_NE(inner, arguments);
            ASSERT_TRUE(inner->get_member("0", &element));
            EXPECT_EQ(element.to_number(), 8.0);
        }
    }
}

TEST(Avm1Functions, SuppressedThisFallsBackToTheTarget)
{
    // Flag 2 suppresses this, so the name "this" in the body gives the root clip the script runs
    // on; with flags 0 it gives "o", the object the method was called on.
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
    // A value of the caller below the call's arguments: cleaning up after the call must stop above
    // it.
    env.push(as_value("below"));
    const int locals = env.get_local_frame_count();
    const int registers = env.m_local_register.size();
    // The body leaves values behind, declares locals and writes registers.
    f.run("function2 \"h\" 4 0 1 \"a\" {\npush_data 1 2 3\npush_data \"loc\" 1\nset_local\n"
          "push_data 9\nstore_register 3\npush_data \"x\" 1\nreturn\n}\n"
          "push_data 4 1 \"h\"\ncall_func");
    // h leaves 1 2 3, the 9 that store_register keeps on the stack, and "x", then returns the 1 on
    // top. Those five are dropped, the argument 4 and its count are used up, and the returned 1 is
    // all that is added above "below".
    EXPECT_EQ(f.stack(), "\"below\" 1");
    EXPECT_EQ(env.get_local_frame_count(), locals);
    EXPECT_EQ(env.m_local_register.size(), registers);
    // The local belonged to the frame of the call and must not turn up as a variable of the clip.
    EXPECT_TRUE(variable(f, "loc").is_undefined());
    env.drop(env.stack_size());
}

TEST(Avm1Functions, RecursiveFactorial)
{
    avm1_fixture f;
    // Below 2 the function returns 1. Otherwise n stays on the stack while the nested call works
    // out the factorial of n - 1, and mul joins the two: 12 * 11 * ... * 1 = 479001600. "result"
    // waits at the bottom for set_var, so a call that took too much from the stack would lose it.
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
    // The parameter is bound to register 1 and the body never uses its name. Each nested call must
    // find its own n there: 10, then 9, down to 1, which gives 3628800.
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
    // The member exists, since the body did store it; only its value is undefined.
    ASSERT_TRUE(o->get_member("y1", &y1));
    EXPECT_TRUE(y1.is_undefined());

    // With the object alone nothing is passed.
    f.run("push_data \"o\"\nget_var\npush_data 1 \"f\"\nget_var\npush_data \"call\"\ncall_method\npop");
    ASSERT_TRUE(o->get_member("x1", &x1));
    // The second run overwrites the "A" left by the first, which shows that the body ran again.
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
    // Without this check two missing prototypes would compare equal below.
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
    // The buffer is kept so that the very same definition can run twice; f.run would assemble a
    // new buffer each time.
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
    // The member "zzz" does not exist on "o", so get_member calls __resolve with the missing name
    // and takes its result as the value: "zzz" + "!".
    f.run("push_data \"o\" 0 \"Object\"\nswfnew\nset_var\n"
          "push_data \"o\"\nget_var\npush_data \"__resolve\"\n"
          "func \"\" \"name\" {\npush_data \"name\"\nget_var\npush_data \"!\"\nadd_t\nreturn\n}\nset_member\n"
          "push_data \"got\" \"o\"\nget_var\npush_data \"zzz\"\nget_member\nset_var");
    EXPECT_STREQ(variable(f, "got").to_string(), "zzz!");
}

TEST(Avm1Functions, ConstructorsMakeInstances)
{
    avm1_fixture f;
    // swfnew runs Point with the new object as this and 7 as x. In the body the first "x" is the
    // member name and the second is turned into the argument's value by get_var.
    f.run("func \"Point\" \"x\" {\npush_data \"this\"\nget_var\npush_data \"x\" \"x\"\nget_var\nset_member\n}\n"
          "push_data \"p\" 7 1 \"Point\"\nswfnew\nset_var\n"
          "push_data \"px\" \"p\"\nget_var\npush_data \"x\"\nget_member\nset_var\n"
          "push_data \"is\" \"p\"\nget_var\npush_data \"Point\"\nget_var\nis_inst_of\nset_var");
    EXPECT_EQ(variable(f, "px").to_number(), 7.0);
    EXPECT_TRUE(variable(f, "is").to_bool());
}

} // namespace
} // namespace swfrt_test
