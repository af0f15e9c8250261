// The object actions: enumeration, literals, construction, members,
// inheritance and the Array they build.
#include <gtest/gtest.h>

#include <algorithm>

#include "avm1_fixture.h"
#include "swf/as_array.h"

namespace swfrt_test {
namespace {

using swfrt::as_value;

// The object "e" with the members a and b.
const char* const k_make_e = "push_data \"e\" 0 \"Object\"\nswfnew\nset_var\n"
                             "push_data \"e\"\nget_var\npush_data \"a\" 1\nset_member\n"
                             "push_data \"e\"\nget_var\npush_data \"b\" 2\nset_member\n";

TEST(Avm1Objects, EnumeratePushesNullThenTheNames)
{
    // The two forms differ in what they take: enumerate gets the name of a variable, enum_object
    // the object itself. Both must push the same values.
    for (const char* how : {"push_data \"e\"\nenumerate", "push_data \"e\"\nget_var\nenum_object"}) {
        avm1_fixture f;
        // Empties the stack first, so that bottom(0) is the first value the enumeration pushes.
        f.env().drop(f.env().stack_size());
        f.run(std::string(k_make_e) + how);
        ASSERT_EQ(f.env().stack_size(), 3) << how;
        // The null lies below the names, so a script that pops names one by one meets it last and
        // knows it has reached the end.
        EXPECT_TRUE(f.env().bottom(0).is_null());
        // Names come in the table's slot order.
        std::vector<std::string> names = {f.env().bottom(1).to_string(), f.env().bottom(2).to_string()};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
        f.env().drop(f.env().stack_size());
    }
}

TEST(Avm1Objects, ObjectLiteralMembersAreHidden)
{
    avm1_fixture f;
    // Two name and value pairs with their count on top. Enumerating the literal gives only the
    // closing null, while the next check still reads b by name.
    EXPECT_EQ(f.stack_after("push_data \"a\" 1 \"b\" 2 2\ndecl_obj\nenum_object"), "null");
    EXPECT_EQ(f.stack_after("push_data \"a\" 1 \"b\" 2 2\ndecl_obj\npush_data \"b\"\nget_member"), "2");
}


// Each row holds a script, the stack it leaves with the bottom value first, and the expected log
// text. Calls and constructions push their argument count first, so 0 "Object" is a construction
// without arguments. Failed ones still leave one value, undefined or null, which keeps the stack
// balanced for the code after them.
const script_case s_cases[] = {
    {"push_data 0 \"Nope\"\nswfnew", "undefined", "can't create object with unknown class 'Nope'\n"},
    {"push_data 0 \"Object\"\nswfnew\npush_data \"nothing\"\nnew_method", "null", ""},
    {"push_data 0 \"nothing\"\ncall_func", "undefined", "error in call_function: 'nothing' is not a function\n"},
    {"push_data 0 \"Object\"\nswfnew\npush_data \"nothing\"\ncall_method", "undefined",
     "error: can't find method nothing\n"},
    // delete leaves the member defined, with undefined.
    {"push_data 0 \"Object\"\nswfnew\nstore_register 1\npush_data \"m\" 1\nset_member\n"
     "push_data r:1 \"m\"\ndelete\npush_data r:1 \"m\"\ndelete\npush_data r:1 \"m\"\nget_member",
     "true true undefined", ""},
    {"push_data 1 \"m\"\ndelete", "false", ""},
    // delete_all of a name only the globals know.
    {"push_data \"Array\"\ndelete_all", "false", ""},
    // cast_object: an instance, or null.
    {"push_data \"Array\"\nget_var\npush_data 0 \"Object\"\nswfnew\ncast_object", "null", ""},
    {"push_data \"Object\"\nget_var\npush_data 0 \"Object\"\nswfnew\ncast_object", "<object>", ""},
    // extends on values without objects pops both and does nothing else.
    {"push_data 5 1 2\nextends", "5", ""},
    {"push_data 5 null undefined\nextends", "5", ""},
    // set_member on a value without object does nothing.
    {"push_data 1 \"m\" 2\nset_member", "", ""},
};

TEST(Avm1Objects, Table)
{
    // One fixture serves all rows, so variables and registers can carry over. A row has to set up
    // what it reads, as the delete row does with register 1.
    avm1_fixture f;
    expect_cases(f, s_cases);
}

TEST(Avm1Objects, ConstructorCallThroughAnEmptyNameOnALiteralLogs)
{
    avm1_fixture f;
    // The upper 0 is the number of pairs in the literal and the lower 0 the argument count of the
    // call. store_register leaves the object on the stack and keeps it in register 1, from where
    // the test fetches its address.
    f.run("push_data 0 0\ndecl_obj\nstore_register 1\npush_data \"\"\ncall_method\npop");
    swfrt::as_object* literal = f.env().get_global_register(1).to_object();
    ASSERT_NE(literal, nullptr);
    // The address changes from run to run, so the message is built here, with the same %p form,
    // instead of being a fixed text.
    char expected[96];
    std::snprintf(expected, sizeof(expected), "error: call_method can't call constructor 0x%p.\n",
                  static_cast<void*>(literal));
    EXPECT_EQ(f.log(), expected);
}

TEST(Avm1Objects, ExtendsChainsPrototypes)
{
    avm1_fixture f;
    // hello is set on Base's prototype only, before extends links the two. Reading 1 through Sub's
    // prototype therefore proves that the lookup follows the chain, and is_inst_of has to accept
    // the same link.
    f.run("func \"Base\" {\n}\nfunc \"Sub\" {\n}\n"
          "push_data \"Base\"\nget_var\npush_data \"prototype\"\nget_member\npush_data \"hello\" 1\nset_member\n"
          "push_data \"Sub\"\nget_var\npush_data \"Base\"\nget_var\nextends\n"
          "push_data \"got\" \"Sub\"\nget_var\npush_data \"prototype\"\nget_member\npush_data \"hello\"\n"
          "get_member\nset_var\n"
          "push_data \"is\" \"Sub\"\nget_var\npush_data \"prototype\"\nget_member\npush_data \"Base\"\nget_var\n"
          "is_inst_of\nset_var");
    EXPECT_EQ(f.env().get_variable("got").to_number(), 1.0);
    EXPECT_TRUE(f.env().get_variable("is").to_bool());
}

TEST(Avm1Objects, ArrayLiteralsAndMethods)
{
    avm1_fixture f;
    // The first popped value is element 0.
    f.run("push_data \"a\" 3 2 1 3\ndecl_array\nset_var");
    EXPECT_STREQ(f.env().get_variable("a").to_string(), "1,2,3");
    EXPECT_EQ(f.stack_after("push_data \"a\"\nget_var\npush_data \"length\"\nget_member"), "3");
    // The 0 below the array is the argument count. pop returns the removed 3 and leaves 1,2; push
    // then returns the new length, again 3, which is why the text 1,2,9 is checked too.
    EXPECT_EQ(f.stack_after("push_data 0 \"a\"\nget_var\npush_data \"pop\"\ncall_method"), "3");
    EXPECT_EQ(f.stack_after("push_data 9 1 \"a\"\nget_var\npush_data \"push\"\ncall_method"), "3");
    EXPECT_STREQ(f.env().get_variable("a").to_string(), "1,2,9");
    // A single number is a length, so the argument 2 makes two elements. Two arguments are the
    // elements themselves, pushed last first: 5 4 gives "4,5".
    EXPECT_EQ(f.stack_after("push_data 2 1 \"Array\"\nswfnew\npush_data \"length\"\nget_member"), "2");
    EXPECT_EQ(f.stack_after("push_data 5 4 2 \"Array\"\nswfnew\nstring"), "\"4,5\"");
}

TEST(Avm1Objects, AnArrayThatContainsItselfConvertsTheInnerReferenceToEmpty)
{
    avm1_fixture f;
    // The count 2 on top takes 1 and then 2, so the next free index is 2, where the array is then
    // stored in itself.
    f.run("push_data \"a\" 2 1 2\ndecl_array\nset_var");
    // a[2] = a
    f.run("push_data \"a\"\nget_var\npush_data \"2\" \"a\"\nget_var\nset_member");
    // The inner reference turns into an empty text after the last comma. Converting it in full
    // would recurse without end.
    EXPECT_STREQ(f.env().get_variable("a").to_string(), "1,2,");
}

TEST(Avm1Objects, ArrayLiteralCountIsClampedToTheStack)
{
    avm1_fixture f;
    // The count asks for 100000 values but only the 7 is there, so the array gets that one
    // element.
    EXPECT_EQ(f.stack_after("push_data 7 100000\ndecl_array\nstring"), "\"7\"");
    // A negative count takes nothing: the 7 stays on the stack and the array is empty.
    EXPECT_EQ(f.stack_after("push_data 7 -5\ndecl_array\nstring"), "7 \"\"");
}

TEST(Avm1Objects, ASingleLengthArgumentIsCapped)
{
    avm1_fixture f;
    f.run("push_data \"big\" 1000000000 1 \"Array\"\nswfnew\nset_var");
    swfrt::as_object* big = f.env().get_variable("big").to_object();
    ASSERT_NE(big, nullptr);
    // Checked before the cast below, which would accept an object of another kind without
    // complaint.
    ASSERT_TRUE(big->is(swfrt::AS_ARRAY));
    // The array stops at the cap instead of allocating a billion elements, and the log line names
    // the length that was asked for.
    EXPECT_EQ(static_cast<swfrt::as_array*>(big)->size(), swfrt::as_array::k_max_initial_length);
    EXPECT_TRUE(f.host.LogContains("new Array(1000000000)"));
}

} // namespace
} // namespace swfrt_test
