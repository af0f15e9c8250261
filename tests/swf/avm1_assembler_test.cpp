// The AVM1 assembler: the bytes of each statement form, computed sizes and
// offsets, and the mistakes it names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "swfwriter/Avm1Assembler.h"

namespace {

// Two upper-case digits a byte with no separators, the form the expected strings take once
// squeezed. The buffer needs three chars: two digits and the terminator.
std::string hex(const SwfBytes& bytes)
{
    std::string out;
    char two[4];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof(two), "%02X", b);
        out += two;
    }
    return out;
}

struct bytes_case {
    const char* text;
    const char* bytes;
};

// Plain statements get a closing 00, but an explicit "end" gets no second one. Jump offsets count
// from the end of the branch: "top" lies 5 bytes back, so the offset is -5, stored as FB FF.
// Blocks store the size of their body, so a With around one "stop" holds 01 00.
const bytes_case s_bytes[] = {
    {"add_t", "4700"},
    {"end", "00"},
    {"push_data \"a\" 1 null undefined true r:3 c:2 cc:258", "96130000610007010000000203050104030802090201" "00"},
    {"push_data 1.0", "960900060000F03F0000000000"},
    {"push_data f:1.5", "960500010000C03F00"},
    {"decl_dict \"x\" \"yz\"", "8807000200780079 7A00 00"},
    {"goto next\nnext:\nstop", "9902000000" "0700"},
    {"top:\nbranch_if_true top", "9D0200FBFF00"},
    {"push_data null\nwith {\nstop\n}", "9601000294020001000700"},
    {"func \"f\" \"a\" {\nreturn\n}", "9B08006600010061000100" "3E00"},
    {"function2 \"\" 2 0x41 1 \"a\" {\n}", "8E0B000001000241000161000000" "00"},
    {"goto_frame_exp 1", "9F01000100"},
    {"get_url \"u\" \"t\"", "83040075007400" "00"},
    {"raw 0x96 len=9 07 01", "96090007 01"},
    {"bytes 96 05", "9605"},
};

std::string squeeze(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != ' ')
            out += *p;
    }
    return out;
}

TEST(Avm1Assembler, Bytes)
{
    for (const bytes_case& c : s_bytes) {
        std::string error;
        // rfind at position 0 is a prefix test. Texts starting with "raw" or "bytes" are expected
        // back without the closing 00, so they take the raw path.
        const bool raw = std::string(c.text).rfind("raw", 0) == 0 || std::string(c.text).rfind("bytes", 0) == 0;
        const SwfBytes out = raw ? CAvm1Assembler::AssembleRaw(c.text, &error) : CAvm1Assembler::Assemble(c.text, &error);
        EXPECT_EQ(error, "") << c.text;
        EXPECT_EQ(hex(out), squeeze(c.bytes)) << c.text;
    }
}

struct error_case {
    const char* text;
    const char* error;
};

// Lines count from 1. An unclosed block is reported at the line that opened it, a repeated label
// at its second definition.
const error_case s_errors[] = {
    {"frobnicate", "line 1: unknown mnemonic 'frobnicate'"},
    {"stop\ngoto nowhere", "line 2: unknown label 'nowhere'"},
    {"with {\nstop", "line 1: block not closed"},
    {"}", "line 1: closing brace without a block"},
    {"push_data \"open", "line 1: unterminated string"},
    {"store_register 300", "line 1: number out of range '300'"},
    {"a:\na:\nstop", "line 2: label defined twice: a"},
    {"add 1", "line 1: add takes no operands"},
};

// A failed assembly gives back no bytes at all, not the part done before the mistake.
TEST(Avm1Assembler, Errors)
{
    for (const error_case& c : s_errors) {
        std::string error;
        EXPECT_TRUE(CAvm1Assembler::Assemble(c.text, &error).empty()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Avm1Assembler, MnemonicsRoundTrip)
{
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        const std::string name = CAvm1Assembler::MnemonicOf(code);
        // An empty name marks a code without a mnemonic.
        if (name.empty())
            continue;
        ++named;
        // Two codes sharing one name would fail here, since the name can lead back to only one of
        // them.
        EXPECT_EQ(CAvm1Assembler::CodeOf(name), code) << name;
    }
    // Without this count the loop would also pass if every name were empty. It has to change
    // whenever a mnemonic is added or removed.
    EXPECT_EQ(named, 100);
    EXPECT_EQ(CAvm1Assembler::CodeOf("nothing"), -1);
}

} // namespace
