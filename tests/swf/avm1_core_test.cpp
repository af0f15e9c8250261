// The interpreter loop: typed pushes, the pool, registers, jumps and
// branches at the edges of the range, With blocks and SetTarget.
#include <gtest/gtest.h>

#include "avm1_fixture.h"

namespace swfrt_test {
namespace {


const script_case s_cases[] = {
    // Type 6: the high word first, each word little-endian.
    {"raw 0x96 06 00 00 F0 3F 00 00 00 00", "1", ""},
    {"raw 0x96 07 FF FF FF FF", "-1", ""},
    {"raw 0x96 01 00 00 C0 3F", "1.5", ""},
    // Pool indices from 0; index 3 of 3 strings is out of range.
    {"decl_dict \"a\" \"b\" \"c\"\npush_data c:2 cc:1", "\"c\" \"b\"", ""},
    {"decl_dict \"a\" \"b\" \"c\"\npush_data c:3", "0", "error: dict_lookup(3) is out of bounds!\n"},
    {"push_data cc:0", "0", "error: dict_lookup(0) is out of bounds!\n"},
    // Registers outside a function body: 0 to 3 only.
    {"push_data r:4", "undefined", "push register[4] -- register out of bounds!\n"},
    {"push_data 1\nstore_register 4", "1", "store_register[4] -- register out of bounds!"},
    {"push_data 7\nstore_register 3\npop\npush_data r:3", "7", ""},
    // Unknown push types are stepped over one byte at a time.
    {"push_data 1 t:10 t:200 2", "1 2", ""},
    // A branch to the end passes; one byte further ends the run.
    {"push_data true\nbranch_if_true +0", "", ""},
    {"push_data 1 false\nbranch_if_true +100\npush_data 2", "1 2", ""},
    {"goto +200\npush_data 1", "", ""},
    // The message-only codes leave the stack alone.
    {"push_data 1 2\nthrow\nimplements", "1 2", "todo opcode: 2A\ntodo opcode: 2C\n"},
    // try never catches: its block simply runs.
    {"try 0 2 0 0 \"e\"\npush_data 1", "1", ""},
    // Return stores and leaves from inside a With block.
    {"push_data 0 \"Object\"\nswfnew\nwith {\npush_data 5\nreturn\npush_data 6\n}\npush_data 7", "", ""},
};

TEST(Avm1Core, Table)
{
    avm1_fixture f;
    expect_cases(f, s_cases);
}

TEST(Avm1Core, BranchToTheEndPassesAndOneByteFurtherLogs)
{
    avm1_fixture f;
    // "push_data true" and the branch are 5 bytes each: the range ends at 10.
    const SwfBytes to_end = Avm1Raw("push_data true\nbranch_if_true +0");
    ASSERT_EQ(to_end.size(), 10u);
    f.run_bytes(to_end);
    EXPECT_EQ(f.log(), "");
    f.run_bytes(Avm1Raw("push_data true\nbranch_if_true +1"));
    EXPECT_EQ(f.log(), "branch to offset 11 -- this section only runs to 10\n");
}

TEST(Avm1Core, RegisterFourInsideAFunctionBodyIsALocal)
{
    avm1_fixture f;
    f.env().push_register_block(6);
    f.env().drop(f.env().stack_size());
    f.run_bytes(Avm1("push_data 9\nstore_register 4\npop\npush_data r:4"), true);
    EXPECT_EQ(f.stack(), "9");
    EXPECT_EQ(f.log(), "");
    f.env().pop_register_block();
    f.env().drop(f.env().stack_size());
}

TEST(Avm1Core, NineNestedWithBlocksSeeEightObjects)
{
    avm1_fixture f;
    std::string text;
    for (int i = 1; i <= 9; ++i)
        text += "push_data \"m" + std::to_string(i) + "\" " + std::to_string(i) + " 1\ndecl_obj\nwith {\n";
    for (int i = 1; i <= 9; ++i)
        text += "push_data \"m" + std::to_string(i) + "\"\nget_var\n";
    for (int i = 1; i <= 9; ++i)
        text += "}\n";
    EXPECT_EQ(f.stack_after(text), "1 2 3 4 5 6 7 8 undefined");
    EXPECT_EQ(f.log(), "");
}

TEST(Avm1Core, WithBlockEndsBeforeTheActionAtItsEnd)
{
    avm1_fixture f;
    EXPECT_EQ(f.stack_after("push_data \"w\" 1 1\ndecl_obj\nwith {\npush_data \"w\"\nget_var\n}\n"
                            "push_data \"w\"\nget_var"),
              "1 undefined");
}

TEST(Avm1Core, SetTargetOutlivesTheEndActionOnly)
{
    avm1_fixture f(stage_movie());
    swfrt::sprite_instance* a = f.child("a");
    ASSERT_NE(a, nullptr);
    swfrt::as_environment& env = f.env();

    // The whole code, up to its end action: the target stays at the child.
    swfrt::action_buffer& whole = f.buffer_of(Avm1("set_target \"a\"\nend"));
    whole.execute(&env);
    EXPECT_EQ(env.get_target(), a);

    // A range that stops before the end action restores the entry target.
    env.set_target(f.clip());
    static const swfrt::array<swfrt::with_stack_entry> s_none;
    const SwfBytes code = Avm1("set_target \"a\"\nend");
    swfrt::action_buffer& body = f.buffer_of(code);
    body.execute(&env, 0, static_cast<int>(code.size()) - 1, nullptr, s_none, false);
    EXPECT_EQ(env.get_target(), f.clip());

    // An empty path goes back to the entry target.
    env.set_target(f.clip());
    f.run("set_target \"a\"\nset_target \"\"\npush_data \"_name\"\nget_var\nend");
    EXPECT_EQ(env.get_target(), f.clip());
}

TEST(Avm1Core, PoolStringsArePushedByReference)
{
    avm1_fixture f;
    swfrt::action_buffer& b = f.buffer_of(Avm1("decl_dict \"name\"\npush_data c:0"));
    static const swfrt::array<swfrt::with_stack_entry> s_none;
    b.execute(&f.env(), 0, b.get_length(), nullptr, s_none, false);
    ASSERT_EQ(f.env().stack_size(), 1);
    EXPECT_EQ(f.env().top(0).get_type(), swfrt::as_value::STRING_REF);
    EXPECT_EQ(&f.env().top(0).to_vx_string(), &b.get_dictionary(0));
    f.env().drop(1);
}

} // namespace
} // namespace swfrt_test
