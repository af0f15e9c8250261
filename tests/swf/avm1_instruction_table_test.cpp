// One row per action code of the interpreter's map: the code assembled
// from its mnemonic, the stack it leaves and what it logs.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "avm1_fixture.h"
#include "swf/vx_timer.h"

namespace swfrt_test {
namespace {

struct row {
    int code;
    const char* text;  // the first mnemonic is the code's
    const char* stack;
    const char* log;
};

// A clock that stands still, so that the get_timer row can expect exactly 0.
uint64_t clock_zero()
{
    return 0;
}

const row s_rows[] = {
    // Flow, stack and registers.
    {0x00, "push_data 1\nend\npush_data 2", "1", ""},
    {0x17, "push_data 1 2\npop", "1", ""},
    {0x2A, "push_data 1\nthrow", "1", "todo opcode: 2A\n"},
    {0x3E, "push_data 1 2\nreturn\npush_data 3", "1", ""},
    {0x4C, "push_data 1\ndup", "1 1", ""},
    {0x4D, "push_data 1 2\nswap", "2 1", ""},
    {0x87, "push_data 5\nstore_register 1\npush_data r:1", "5 5", ""},
    {0x88, "decl_dict \"a\" \"b\"\npush_data c:1", "\"b\"", ""},
    {0x8F, "try 0 0 0 0 \"e\"\npush_data 1", "1", ""},
    {0x94, "push_data 1\nwith {\n}\npush_data 2", "2", ""},
    {0x96, "push_data \"s\" 1 2.5 f:0.5 null undefined true r:0", "\"s\" 1 2.5 0.5 null undefined true undefined", ""},
    {0x99, "goto skip\npush_data 1\nskip:\npush_data 2", "2", ""},
    {0x9D, "push_data true\nbranch_if_true skip\npush_data 1\nskip:\npush_data 2", "2", ""},
    // Values.
    {0x0A, "push_data 1 \"2\"\nadd", "3", ""},
    {0x0B, "push_data 5 3\nsub", "2", ""},
    {0x0C, "push_data 4 3\nmul", "12", ""},
    {0x0D, "push_data 7 2\ndiv", "3.5", ""},
    {0x0E, "push_data 1 \"1\"\nequ", "true", ""},
    {0x0F, "push_data 1 2\nlt", "true", ""},
    {0x10, "push_data true 0\nand", "false", ""},
    {0x11, "push_data 0 1\nor", "true", ""},
    {0x12, "push_data 0\nnot", "true", ""},
    {0x13, "push_data \"a\" \"a\"\nstr_eq", "true", ""},
    {0x14, "push_data \"abc\"\nstr_len", "3", ""},
    {0x15, "push_data \"hello\" 2 3\nsubstr", "\"ell\"", ""},
    {0x18, "push_data -2.5\nfloor", "-3", ""},
    {0x21, "push_data \"a\" \"b\"\nstr_cat", "\"ab\"", ""},
    {0x29, "push_data \"abc\" \"abd\"\nstr_lt", "true", ""},
    {0x31, "push_data \"ab\"\nmb_length", "\"ab\"", "todo opcode: 31\n"},
    {0x32, "push_data \"A\"\nord", "65", ""},
    {0x33, "push_data 65\nchr", "\"A\"", ""},
    {0x35, "push_data \"ab\" 1 1\nsubstr_mb", "\"ab\" 1 1", "todo opcode: 35\n"},
    {0x36, "push_data \"a\"\nord_mb", "\"a\"", ""},
    {0x37, "push_data 65\nchr_mb", "65", "todo opcode: 37\n"},
    {0x3F, "push_data 7 -3\nmod", "1", ""},
    {0x44, "push_data 1\ntype_of", "\"number\"", ""},
    {0x47, "push_data 1 \"2\"\nadd_t", "\"12\"", ""},
    {0x48, "push_data \"10\" 9\nlt_t", "true", ""},
    {0x49, "push_data 2 2\neq_t", "true", ""},
    {0x4A, "push_data \"3\"\nnumber", "3", ""},
    {0x4B, "push_data 3\nstring", "\"3\"", ""},
    {0x50, "push_data 1\ninc", "2", ""},
    {0x51, "push_data 1\ndec", "0", ""},
    {0x60, "push_data 6 3\nbit_and", "2", ""},
    {0x61, "push_data 6 3\nbit_or", "7", ""},
    {0x62, "push_data 6 3\nbit_xor", "5", ""},
    {0x63, "push_data 1 4\nshl", "16", ""},
    {0x64, "push_data -8 1\nasr", "-4", ""},
    {0x65, "push_data -1 28\nlsr", "0", ""},
    {0x66, "push_data 1 \"1\"\neq_strict", "true", ""},
    {0x67, "push_data 3 2\ngt_t", "true", ""},
    {0x68, "push_data \"b\" \"a\"\ngt_str", "true", ""},
    // Variables, objects and functions.
    {0x1C, "push_data \"v\" 5\nset_var\npush_data \"v\"\nget_var", "5", ""},
    {0x1D, "push_data \"v\" 5\nset_var", "", ""},
    {0x2B, "push_data \"Object\"\nget_var\npush_data 0 \"Object\"\nswfnew\ncast_object", "<object>", ""},
    {0x2C, "push_data 1\nimplements", "1", "todo opcode: 2C\n"},
    {0x3A, "push_data 0 \"Object\"\nswfnew\ndup\npush_data \"a\" 1\nset_member\npush_data \"a\"\ndelete", "true", ""},
    {0x3B, "push_data \"w\" 1\nset_var\npush_data \"w\"\ndelete_all", "true", ""},
    {0x3C, "push_data \"l\" 4\nset_local\npush_data \"l\"\nget_var", "4", ""},
    {0x3D, "func \"f\" {\npush_data 7\nreturn\n}\npush_data 0 \"f\"\ncall_func", "7", ""},
    {0x40, "push_data 0 \"Object\"\nswfnew", "<object>", ""},
    {0x41, "push_data \"d\"\ndecl_local", "", ""},
    {0x42, "push_data 2 1 2\ndecl_array", "<object>", ""},
    {0x43, "push_data \"a\" 1 1\ndecl_obj", "<object>", ""},
    {0x46, "push_data \"nothing\"\nenumerate", "null", ""},
    {0x4E, "push_data \"a\" 1 1\ndecl_obj\npush_data \"a\"\nget_member", "1", ""},
    {0x4F, "push_data 0 \"Object\"\nswfnew\npush_data \"a\" 1\nset_member", "", ""},
    {0x52, "push_data 9 1\npush_data 0 \"Array\"\nswfnew\npush_data \"push\"\ncall_method", "1", ""},
    {0x53, "push_data 0 \"_global\"\nget_var\npush_data \"Array\"\nnew_method", "<object>", ""},
    {0x54, "push_data 0 \"Object\"\nswfnew\npush_data \"Object\"\nget_var\nis_inst_of", "true", ""},
    {0x55, "push_data null\nenum_object", "null", ""},
    {0x69, "push_data 0 \"Object\"\nswfnew\npush_data \"Object\"\nget_var\nextends", "", ""},
    {0x8E, "function2 \"\" 0 0 {\n}", "<function>", ""},
    {0x9B, "func \"\" {\n}", "<function>", ""},
    // Timelines, targets and the runtime.
    {0x04, "next_frame", "", ""},
    {0x05, "prev_frame", "", ""},
    {0x06, "play", "", ""},
    {0x07, "stop", "", ""},
    {0x08, "push_data 1\ntoggle_qlty", "1", "todo opcode: 08\n"},
    {0x09, "stop_sounds", "", ""},
    {0x20, "push_data \"\"\nset_target_exp", "", ""},
    {0x22, "push_data \"\" 5\nget_prop", "1", ""},
    {0x23, "push_data \"\" 0 10\nset_prop", "", ""},
    {0x24, "push_data \"\" \"copy\" 1\ndup_sprite", "", ""},
    {0x25, "push_data \"nothing\"\nrem_sprite", "", "can't find target nothing\n"},
    {0x26, "push_data \"x\"\ntrace", "", "x\n"},
    {0x27, "push_data false false \"\"\nstart_drag", "", ""},
    {0x28, "stop_drag", "", ""},
    {0x30, "push_data 1\nrandom", "0", ""},
    {0x34, "get_timer", "0", ""},
    {0x45, "push_data 1\nget_target", "1", "todo opcode: 45\n"},
    {0x81, "goto_frame 0", "", ""},
    {0x83, "get_url \"FSCommand:x\" \"y\"", "", ""},
    {0x8A, "wait_for_frame 5 1\npush_data 1", "1", ""},
    {0x8B, "set_target \"\"", "", ""},
    {0x8C, "goto_frame_lbl \"none\"", "", ""},
    {0x8D, "push_data 1 2\nwait_for_fr_exp 1", "1", ""},
    {0x9A, "push_data \"FSCommand:a\" \"b\"\nget_url2 0", "", ""},
    {0x9E, "push_data 1\ncall_frame", "", ""},
    {0x9F, "push_data 0\ngoto_frame_exp 0", "", ""},
    // Codes outside the map are stepped over.
    {0x01, "push_data 1\nraw 0x01", "1", ""},
    {0xA0, "raw 0xA0 01 02\npush_data 1", "1", ""},
};

// Whether a line of the text starts with the code's mnemonic (or writes it raw).
bool names_code(const std::string& text, int code)
{
    // Compares the first word of each line as a whole, so "substr_mb" does not pass for "substr".
    // The code may stand on any line, since most rows push their operands first. A "raw" line
    // matches whatever the code is, because it gives a number and no mnemonic.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        // Declared inside the loop, so a blank line leaves it empty instead of keeping the word of
        // the line before.
        std::string word;
        words >> word;
        if (CAvm1Assembler::CodeOf(word) == code || word == "raw")
            return true;
    }
    return false;
}

TEST(Avm1InstructionTable, EveryCodeOfTheMapHasItsRow)
{
    // A set, so several rows for one code still count as 1 and the check below only tells covered
    // from not covered.
    std::set<int> covered;
    for (const row& r : s_rows)
        covered.insert(r.code);
    // An action code is one byte, so this visits every possible one. Codes without a mnemonic are
    // outside the map and need no row; a row for such a code, like 0x01 or 0xA0, is allowed.
    for (int code = 0; code < 256; ++code) {
        if (!CAvm1Assembler::MnemonicOf(code).empty()) {
            EXPECT_EQ(covered.count(code), 1u) << std::hex << code;
        }
    }
}

TEST(Avm1InstructionTable, Rows)
{
    // The tick source is shared by the whole process, not held by the fixture. It is set before
    // the fixture is made, so any time read while the movie loads already comes from the fixed
    // clock.
    swfrt::vx_timer::set_tick_source(clock_zero);
    {
        // One fixture serves all rows, so variables, registers, clips and the current frame carry
        // over from row to row. Register 1, for example, still holds the 5 of the 0x87 row when
        // later rows run. A new row must not depend on a name or register being unused unless no
        // earlier row touches it.
        avm1_fixture f;
        for (const row& r : s_rows) {
            SCOPED_TRACE(r.text);
            // Guards the table itself: a row listed under the wrong code would otherwise count as
            // coverage for a code it never runs.
            EXPECT_TRUE(names_code(r.text, r.code));
            // log() joins everything logged so far, so without clearing, the lines of earlier rows
            // would fail this one. The stack needs no such step, as stack_after empties it before
            // and after the run.
            f.host.ClearLog();
            f.host.m_vFsCommands.clear();
            // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the trace
            // above names the row that failed. The log is compared whole, so an unexpected extra
            // line fails a row too.
            EXPECT_EQ(f.stack_after(r.text), r.stack);
            EXPECT_EQ(f.log(), r.log);
        }
    }
    // Reached after the inner block has destroyed the fixture, so the movie never runs on another
    // clock. Without it clock_zero would stay in place for later tests in the same process.
    swfrt::vx_timer::set_tick_source(nullptr);
}

} // namespace
} // namespace swfrt_test
