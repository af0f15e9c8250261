#pragma once
// The AVM1 assembler: text in the action mnemonics, bytes out, for the
// DoAction, DoInitAction, clip-event and button scripts of test movies,
// fuzz seeds and benchmarks.
//
// One statement per line; ';' starts a comment. A line is a label
// ("loop:"), a closing brace, or a mnemonic with its operands:
//
//   push_data "text" 5 2.5 f:1.5 d:nan null undefined true false r:1 c:0 cc:300 t:12
//             (strings, int32 7, doubles 6, floats 1, registers 4, pool
//              indices 8 and 16-bit 9, a bare type byte t:N)
//   decl_dict "a" "b"          store_register 1       goto_frame 3
//   goto loop                  branch_if_true done    goto +4 / -2 (raw offsets)
//   goto_frame_lbl "x"         set_target "path"      get_url "url" "target"
//   get_url2 0                 goto_frame_exp 1 [bias] wait_for_frame 2 1
//   wait_for_fr_exp 1          try flags try catch finally "name"
//   with {  ...  }             func "name" "arg"... {  ...  }
//   function2 "name" registers flags [register "arg"]... {  ...  }
//   raw 0x96 [len=N] 00 41     a record with a payload of hex bytes
//   bytes 96 05 00             bytes exactly as given
//
// Every code of the interpreter's map has its mnemonic ("add_t",
// "call_method", "end" for 0x00 ...). With, function and function2 sizes
// and jump offsets are computed.
#include <cstdint>
#include <string>
#include <vector>

#include "SwfMovieWriter.h"

class CAvm1Assembler {
public:
    // The bytes of the text, ended by the end action unless the text ends
    // with one. On a mistake the error holds the line and reason and the
    // bytes are empty.
    static SwfBytes Assemble(const std::string& text, std::string* error = nullptr);
    // Exactly what the text says: no end action is added.
    static SwfBytes AssembleRaw(const std::string& text, std::string* error = nullptr);
    // The code of a mnemonic, or -1.
    static int CodeOf(const std::string& mnemonic);
    // The mnemonic of a code, or "" for codes the interpreter does not know.
    static std::string MnemonicOf(int code);
};

// Assembles or stops the program with the error: for texts written in tests.
SwfBytes Avm1(const std::string& text);
SwfBytes Avm1Raw(const std::string& text);
