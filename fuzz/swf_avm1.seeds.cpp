// Seeds: one script per action code of the interpreter's map with operands
// on the stack, scripts that define and call functions, and malformed code
// (stack underflow, jumps before the start, payloads past the end, bad
// registers, negative counts, a missing end action, endless loops and
// recursion).
#include <string>
#include <vector>

#include "support/SeedWriter.h"
#include "swfwriter/Avm1Assembler.h"

namespace {

// Seeds are named by position, so an entry put in the middle renames those after it. Calls take
// their arguments first, then the count, then the name: the factorial script pushes 12, 1, "fact".
// Several operands sit past a limit on purpose: c:9 indexes a dictionary of two strings, shl gets
// a count of 32, mod a divisor of 0. The last two entries never end by themselves; the target's
// budget of 20000 actions or its depth limit stops them.
const char* const k_scripts[] = {
    "push_data 5\nstore_register 1\npush_data r:1",
    "decl_dict \"a\" \"b\"\npush_data c:1 cc:0 c:9",
    "try 0 0 0 0 \"e\"\npush_data 1",
    "push_data 0 \"Object\"\nswfnew\nwith {\npush_data \"x\"\nget_var\n}",
    "push_data \"s\" 1 2.5 f:0.5 null undefined true r:0 t:12",
    "goto skip\npush_data 1\nskip:\npush_data 2",
    "push_data true\nbranch_if_true +0",
    "push_data 1\ngoto_frame 1\ngoto_frame_lbl \"x\"\nset_target \"a\"\nnext_frame\nset_target \"\"",
    "get_url \"FSCommand:quit\" \"yes\"\npush_data \"m.swf\" \"b\"\nget_url2 0",
    "push_data \"3\"\ngoto_frame_exp 1\npush_data 1\ncall_frame\npush_data 2\nwait_for_fr_exp 1",
    "wait_for_frame 1 2\npush_data \"a\" \"copy\" 9\ndup_sprite\npush_data \"copy\"\nrem_sprite",
    "push_data 100 0 10 50 true false \"a\"\nstart_drag\nstop_drag",
    "push_data \"a\" 0 25\nset_prop\npush_data \"a\" 0\nget_prop",
    "push_data 10\nrandom\nget_timer\nadd\ntrace",
    "func \"fact\" \"n\" {\npush_data \"n\"\nget_var\npush_data 2\nlt\nnot\nbranch_if_true again\npush_data 1\n"
    "return\nagain:\npush_data \"n\"\nget_var\npush_data \"n\"\nget_var\ndec\npush_data 1 \"fact\"\ncall_func\n"
    "mul\nreturn\n}\npush_data 12 1 \"fact\"\ncall_func\ntrace",
    "function2 \"g\" 3 0x1FF 1 \"a\" {\npush_data r:1 r:2 r:3\nadd_t\nadd_t\nreturn\n}\n"
    "push_data 1 2 2 \"g\"\ncall_func\ntrace",
    "push_data \"a\" 1 \"b\" 2 2\ndecl_obj\nenum_object\npush_data \"a\"\nenumerate",
    "push_data 3 2 1 3\ndecl_array\ndup\npush_data \"2\"\nswap\nset_member",
    "func \"B\" {\n}\nfunc \"S\" {\n}\npush_data \"S\"\nget_var\npush_data \"B\"\nget_var\nextends\n"
    "push_data 0 \"S\"\nswfnew\npush_data \"B\"\nget_var\nis_inst_of\npush_data \"B\"\nget_var\nswap\ncast_object",
    "push_data 0 \"Nope\"\nswfnew\npush_data 0 0\ndecl_obj\npush_data \"\"\ncall_method",
    "push_data \"v\" 1\nset_var\npush_data \"v\"\ndelete_all\npush_data \"l\" 2\nset_local\npush_data \"d\"\n"
    "decl_local",
    "push_data \"hello\" 2 3\nsubstr\nstr_len\npush_data \"\\xC3\\xA9\"\nord\nchr\nmb_length\nord_mb",
    "push_data 1 32\nshl\npush_data -8 40\nasr\npush_data -1 0\nlsr\nbit_and\nbit_or\npush_data 3\nbit_xor",
    "push_data 7 0\nmod\npush_data -0.5\nfloor\ntype_of\nnumber\nstring\npush_data 1\neq_strict\ngt_t\ngt_str",
    "push_data 1 \"2\"\nequ\nlt\nand\nor\nnot\nstr_eq\nstr_cat\nstr_lt\nlt_t\neq_t\ninc",
    "throw\nimplements\ntoggle_qlty\nget_target\nsubstr_mb\nchr_mb\nstop_sounds\nplay\nstop\nprev_frame",
    // Malformed.
    "pop\nadd\nsubstr\nget_member\nset_member\ncall_method\nnew_method\nswfnew\ncall_func\ndecl_obj\ndecl_array",
    "goto -100",
    "push_data -5 \"Object\"\nswfnew\npush_data -1\ndecl_obj\npush_data -7\ndecl_array",
    "function2 \"\" 2 0 200 \"x\" {\npush_data r:255\nstore_register 255\n}\npush_data 0\nswap\ncall_func",
    "loop:\ngoto loop",
    "func \"r\" {\npush_data 0 \"r\"\ncall_func\n}\npush_data 0 \"r\"\ncall_func",
};

// These go through Avm1Raw, which leaves out the end action that Avm1 adds, so execution can run
// into the end of the buffer.
const char* const k_raw[] = {
    "raw 0x96 len=50 07 01",
    "raw 0x96 06 00 00 F0 3F 00 00 00 00",
    "raw 0x88 03 00 61 00",
    "raw 0x9B 00 00 00 FF FF",
    "push_data null\nraw 0x94 FF FF",
    "push_data \"x\"\ntrace",  // no end action
    "bytes 96",
};

} // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    int n = 0;
    for (const char* text : k_scripts)
        seeds.Add("script-" + std::to_string(n++), Avm1(text));
    // The raw seeds count from 0 again under their own prefix.
    n = 0;
    for (const char* text : k_raw)
        seeds.Add("raw-" + std::to_string(n++), Avm1Raw(text));
    // Every one-byte code alone and over three values.
    for (int code = 1; code < 0x80; ++code) {
        // Actions below 0x80 have no length field or payload, so the code and the end action 0
        // make a whole script: code-71 is the bytes 47 00. From 0x80 on a 16-bit length would have
        // to follow.
        seeds.Add("code-" + std::to_string(code), std::vector<uint8_t>{static_cast<uint8_t>(code), 0});
        // The 1 ends up on top. A code that takes two numbers finds 1 and 2; a function call takes
        // 1 as the name and 2 as the count, with only "a" left for two arguments.
        SwfBytes over = Avm1Raw("push_data \"a\" 2 1");
        over.push_back(static_cast<uint8_t>(code));
        over.push_back(0);
        seeds.Add("code3-" + std::to_string(code), over);
    }
    // Must come last: its result is the exit code, and it also counts failures of the regression
    // copies.
    return seeds.Finish();
}
