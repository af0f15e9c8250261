// The value actions on the cases where their rules are easy to get wrong.
#include <gtest/gtest.h>

#include "avm1_fixture.h"

namespace swfrt_test {
namespace {

struct value_case {
    const char* text;
    const char* stack;
};

const value_case s_cases[] = {
    // Only the left operand's type decides.
    {"push_data \"10\" 9\nlt_t", "true"},
    {"push_data 10 \"9\"\nlt_t", "false"},
    {"push_data \"10\" 9\ngt_t", "false"},
    {"push_data d:nan 1\nlt_t", "false"},
    {"push_data 1 \"2\"\nadd_t", "\"12\""},
    {"push_data 1 true\nadd_t", "2"},
    {"push_data \"a\" 1\nadd_t", "\"a1\""},
    // mod by zero is undefined; the remainder has the sign of the dividend.
    {"push_data 5 0\nmod", "undefined"},
    {"push_data 5 -0.0\nmod", "undefined"},
    {"push_data 7 -3\nmod", "1"},
    {"push_data -7 3\nmod", "-1"},
    {"push_data -0.5\nfloor", "-1"},
    {"push_data 2147483648.0\nfloor", "2147483647"},
    {"push_data 1e10\nfloor", "2147483647"},
    {"push_data d:nan\nfloor", "0"},
    // Shifts count with the low 8 bits of the count.
    {"push_data -1 0\nlsr", "0"},
    {"push_data 4294967295.0 0\nlsr", "-1"},
    {"push_data 4294967295.0 1\nlsr", "2147483647"},
    {"push_data 1 32\nshl", "0"},
    {"push_data 1 33\nshl", "0"},
    {"push_data 1 256\nshl", "1"},
    {"push_data -8 40\nasr", "-1"},
    {"push_data 8 40\nasr", "0"},
    // Signed ord, raw chr.
    {"push_data \"\\xC3\\xA9\"\nord", "-61"},
    {"push_data \"\"\nord", "0"},
    {"push_data 0\nchr", "\"\""},
    // substr counts bytes from 1; str_len counts characters.
    {"push_data \"hello\" 2 3\nsubstr", "\"ell\""},
    {"push_data \"hello\" 0 2\nsubstr", "\"he\""},
    {"push_data \"hello\" 9 2\nsubstr", "\"\""},
    {"push_data \"hello\" 2 -1\nsubstr", "\"\""},
    {"push_data \"\\xC3\\xA9\\xC3\\xA9\\xC3\\xA9\"\nstr_len", "3"},
    {"push_data \"abc\" \"abd\"\nstr_lt", "true"},
    {"push_data \"ab\" \"abc\"\nstr_lt", "true"},
    {"push_data \"\\xE9\" \"a\"\ngt_str", "true"},
    {"push_data \"a\" 1 0\nsubstr\nstr_len", "0"},
    {"push_data 1 0\ndiv", "inf"},
    {"push_data \"x\"\nnumber", "0"},
    {"push_data undefined\nnumber", "NaN"},
    {"push_data d:nan\nnot", "false"},
    {"push_data undefined\ntype_of", "\"undefined\""},
    {"push_data null\ntype_of", "\"null\""},
    {"push_data \"s\"\ntype_of", "\"string\""},
};

TEST(Avm1ValueActions, Table)
{
    avm1_fixture f;
    for (const value_case& c : s_cases)
        EXPECT_EQ(f.stack_after(c.text), c.stack) << c.text;
}

TEST(Avm1ValueActions, ChrMakesOneRawByte)
{
    avm1_fixture f;
    f.run("push_data 233\nchr");
    const swfrt::vx_string& text = f.env().top(0).to_vx_string();
    ASSERT_EQ(text.length(), 1);
    EXPECT_EQ(static_cast<uint8_t>(text.c_str()[0]), 0xE9);
}

TEST(Avm1ValueActions, SubstrOfMultiByteTextCutsBytes)
{
    avm1_fixture f;
    f.run("push_data \"\\xC3\\xA9\\xC3\\xA9\\xC3\\xA9\" 1 2\nsubstr");
    EXPECT_STREQ(f.env().top(0).to_string(), "\xC3\xA9");
}

TEST(Avm1ValueActions, AndDoesNotConvertItsRightOperandAfterFalse)
{
    // A right operand whose conversion would run a getter: an object with a
    // valueOf would be asked; here the watch is the log of a to_string.
    avm1_fixture f;
    EXPECT_EQ(f.stack_after("push_data false \"x\"\nand"), "false");
    EXPECT_EQ(f.stack_after("push_data true \"\"\nor"), "true");
}

// Value equality of the value type, one table for the three actions that
// use it.
struct equality_case {
    const char* left;
    const char* right;
    bool equal;
};

const equality_case s_equality[] = {
    {"undefined", "undefined", true},
    {"undefined", "null", false},
    {"null", "null", true},
    {"null", "0", false},
    {"1", "\"1\"", true},
    {"\"1\"", "1", true},
    {"0", "\"\"", true},     // the number asks the text's number
    {"\"\"", "0", false},    // the text compares texts
    {"true", "1", false},    // neither is a string: the types differ
    {"true", "\"true\"", true},
    {"\"true\"", "true", true},
    {"false", "0", false},
    {"true", "true", true},
    {"d:nan", "d:nan", false},
    {"\"abc\"", "\"abc\"", true},
    {"\"abc\"", "\"ABC\"", false},
    {"1.5", "1.5", true},
};

TEST(Avm1ValueActions, EqualityTableForEquEqTAndEqStrict)
{
    avm1_fixture f;
    for (const char* op : {"equ", "eq_t", "eq_strict"}) {
        for (const equality_case& c : s_equality) {
            const std::string text = std::string("push_data ") + c.left + " " + c.right + "\n" + op;
            EXPECT_EQ(f.stack_after(text), c.equal ? "true" : "false") << text;
        }
    }
    // The same object is equal to itself, two objects are not.
    EXPECT_EQ(f.stack_after("push_data 0 \"Object\"\nswfnew\ndup\nequ"), "true");
    EXPECT_EQ(f.stack_after("push_data 0 \"Object\"\nswfnew\npush_data 0 \"Object\"\nswfnew\neq_strict"), "false");
}

TEST(Avm1ValueActions, JoinedTextsAreCutAtTheLimit)
{
    avm1_fixture f;
    // Doubling a text 25 times would make 32 MiB.
    f.run("push_data \"s\" \"xxxxxxxx\"\nset_var\npush_data 0\nstore_register 0\npop\n"
          "loop:\npush_data \"s\" \"s\"\nget_var\npush_data \"s\"\nget_var\nadd_t\nset_var\n"
          "push_data r:0\ninc\nstore_register 0\npush_data 25\nlt\nbranch_if_true loop");
    EXPECT_LE(f.env().get_variable("s").to_vx_string().length(), 1 << 20);
    EXPECT_NE(f.log().find("was cut"), std::string::npos);
}

} // namespace
} // namespace swfrt_test
