/*
 * Turns lines of AVM1 assembly into action bytecode, with one table mapping mnemonics to codes in
 * both directions. Each line is split into tokens, and each statement appends its bytes to one
 * output buffer; sizes of braced bodies and jumps to labels are first written as zeros. A closing
 * brace patches its body size at once, while jumps wait until the whole text is read, so a label
 * may come after its use. The buffer grows only at its end, which keeps every remembered offset
 * valid. The public functions differ in whether a missing end action is added and whether an error
 * is returned or aborts the program.
 */
#include "Avm1Assembler.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace {

// Chooses the case in CAssembly::Payload that checks the operands and lays out the record body.
// With, Func and Func2 must keep the 16-bit body size as their last field, and Jump its offset,
// because Statement patches the last two bytes written.
enum class Operands {
    None,        // one-byte action
    Empty,       // record without payload
    Push,        // typed values
    U8,
    U16,
    String,
    Strings,     // a count and the strings (the constant pool)
    TwoStrings,
    Jump,        // signed 16-bit offset to a label
    With,
    Func,
    Func2,
    GotoExp,     // flags byte and an optional 16-bit scene bias
    Wait,        // frame and skip count
    Try,
};

// The code also decides the record format: from 0x80 up a 16-bit length and the payload follow the
// code byte, below it Statement writes the code alone. A row below 0x80 therefore has to use None,
// or its operands would be accepted and then dropped.
struct Row {
    const char* name;
    int code;
    Operands operands;
};

// Empty differs from None in the output: call_frame gives 9E 00 00, with a zero length, while stop
// gives just 07. The names bytes and raw are handled in Statement before the lookup, so a row with
// either name would never be reached.
const Row s_rows[] = {
    {"end", 0x00, Operands::None},
    {"next_frame", 0x04, Operands::None},
    {"prev_frame", 0x05, Operands::None},
    {"play", 0x06, Operands::None},
    {"stop", 0x07, Operands::None},
    {"toggle_qlty", 0x08, Operands::None},
    {"stop_sounds", 0x09, Operands::None},
    {"add", 0x0A, Operands::None},
    {"sub", 0x0B, Operands::None},
    {"mul", 0x0C, Operands::None},
    {"div", 0x0D, Operands::None},
    {"equ", 0x0E, Operands::None},
    {"lt", 0x0F, Operands::None},
    {"and", 0x10, Operands::None},
    {"or", 0x11, Operands::None},
    {"not", 0x12, Operands::None},
    {"str_eq", 0x13, Operands::None},
    {"str_len", 0x14, Operands::None},
    {"substr", 0x15, Operands::None},
    {"pop", 0x17, Operands::None},
    {"floor", 0x18, Operands::None},
    {"get_var", 0x1C, Operands::None},
    {"set_var", 0x1D, Operands::None},
    {"set_target_exp", 0x20, Operands::None},
    {"str_cat", 0x21, Operands::None},
    {"get_prop", 0x22, Operands::None},
    {"set_prop", 0x23, Operands::None},
    {"dup_sprite", 0x24, Operands::None},
    {"rem_sprite", 0x25, Operands::None},
    {"trace", 0x26, Operands::None},
    {"start_drag", 0x27, Operands::None},
    {"stop_drag", 0x28, Operands::None},
    {"str_lt", 0x29, Operands::None},
    {"throw", 0x2A, Operands::None},
    {"cast_object", 0x2B, Operands::None},
    {"implements", 0x2C, Operands::None},
    {"random", 0x30, Operands::None},
    {"mb_length", 0x31, Operands::None},
    {"ord", 0x32, Operands::None},
    {"chr", 0x33, Operands::None},
    {"get_timer", 0x34, Operands::None},
    {"substr_mb", 0x35, Operands::None},
    {"ord_mb", 0x36, Operands::None},
    {"chr_mb", 0x37, Operands::None},
    {"delete", 0x3A, Operands::None},
    {"delete_all", 0x3B, Operands::None},
    {"set_local", 0x3C, Operands::None},
    {"call_func", 0x3D, Operands::None},
    {"return", 0x3E, Operands::None},
    {"mod", 0x3F, Operands::None},
    {"swfnew", 0x40, Operands::None},
    {"decl_local", 0x41, Operands::None},
    {"decl_array", 0x42, Operands::None},
    {"decl_obj", 0x43, Operands::None},
    {"type_of", 0x44, Operands::None},
    {"get_target", 0x45, Operands::None},
    {"enumerate", 0x46, Operands::None},
    {"add_t", 0x47, Operands::None},
    {"lt_t", 0x48, Operands::None},
    {"eq_t", 0x49, Operands::None},
    {"number", 0x4A, Operands::None},
    {"string", 0x4B, Operands::None},
    {"dup", 0x4C, Operands::None},
    {"swap", 0x4D, Operands::None},
    {"get_member", 0x4E, Operands::None},
    {"set_member", 0x4F, Operands::None},
    {"inc", 0x50, Operands::None},
    {"dec", 0x51, Operands::None},
    {"call_method", 0x52, Operands::None},
    {"new_method", 0x53, Operands::None},
    {"is_inst_of", 0x54, Operands::None},
    {"enum_object", 0x55, Operands::None},
    {"bit_and", 0x60, Operands::None},
    {"bit_or", 0x61, Operands::None},
    {"bit_xor", 0x62, Operands::None},
    {"shl", 0x63, Operands::None},
    {"asr", 0x64, Operands::None},
    {"lsr", 0x65, Operands::None},
    {"eq_strict", 0x66, Operands::None},
    {"gt_t", 0x67, Operands::None},
    {"gt_str", 0x68, Operands::None},
    {"extends", 0x69, Operands::None},
    {"goto_frame", 0x81, Operands::U16},
    {"get_url", 0x83, Operands::TwoStrings},
    {"store_register", 0x87, Operands::U8},
    {"decl_dict", 0x88, Operands::Strings},
    {"wait_for_frame", 0x8A, Operands::Wait},
    {"set_target", 0x8B, Operands::String},
    {"goto_frame_lbl", 0x8C, Operands::String},
    {"wait_for_fr_exp", 0x8D, Operands::U8},
    {"function2", 0x8E, Operands::Func2},
    {"try", 0x8F, Operands::Try},
    {"with", 0x94, Operands::With},
    {"push_data", 0x96, Operands::Push},
    {"goto", 0x99, Operands::Jump},
    {"get_url2", 0x9A, Operands::U8},
    {"func", 0x9B, Operands::Func},
    {"branch_if_true", 0x9D, Operands::Jump},
    {"call_frame", 0x9E, Operands::Empty},
    {"goto_frame_exp", 0x9F, Operands::GotoExp},
};

// The match is exact and case-sensitive. The pointer leads into the static table, so it stays
// valid and must not be freed.
const Row* FindRow(const std::string& name)
{
    for (const Row& row : s_rows) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

// The flag keeps a quoted "{" or "12" apart from a real brace or number, which the text alone
// could not do, as the quotes are already removed.
struct Token {
    bool bString = false;
    std::string sText;
};

// Holds the state of one assembly. Run does not reset the line counter, labels or output, so each
// text needs a fresh object, as Build makes.
class CAssembly {
public:
    bool Run(const std::string& text);
    SwfBytes m_vOut;
    std::string m_sError;
    // True while the last action written is an end at the outer level; Build reads it to decide
    // whether to append one.
    bool m_bEndsWithEnd = false;

private:
    // An open braced body. Blocks are kept as a stack, so a closing brace belongs to the innermost
    // one; the line serves only the message for a block left open.
    struct Block {
        size_t sizeAt;     // where the 16-bit size goes
        size_t bodyStart;
        int line;
    };
    // A jump whose label is resolved after the last line. The offset counts from nextPc, the first
    // byte after the jump record, not from the record's start.
    struct Fixup {
        size_t offsetAt;
        size_t nextPc;
        std::string label;
        int line;
    };

    // Always returns false so that callers can write "return Fail(...)". A later call replaces the
    // earlier text, which lets an outer check put a message about the whole statement over one
    // about a single number.
    bool Fail(const std::string& why)
    {
        std::ostringstream s;
        s << "line " << m_iLine << ": " << why;
        m_sError = s.str();
        return false;
    }
    bool Tokenize(const std::string& line, std::vector<Token>* tokens);
    bool Statement(const std::vector<Token>& tokens);
    bool Payload(const Row& row, const std::vector<Token>& args, SwfBytes* payload, bool* opensBlock);
    bool PushItem(const Token& token, SwfBytes* payload);
    bool Integer(const Token& token, long long low, long long high, long long* out);
    bool Hex(const std::vector<Token>& args, size_t from, SwfBytes* out);

    // The value is cut to its low byte, so callers check the range first.
    void U8(SwfBytes* b, int v) { b->push_back(static_cast<uint8_t>(v)); }
    // Low byte first. Negative jump offsets come out in two's complement: -5 becomes FB FF.
    void U16(SwfBytes* b, int v)
    {
        b->push_back(static_cast<uint8_t>(v & 0xFF));
        b->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    void U32(SwfBytes* b, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b->push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Str(SwfBytes* b, const std::string& s)
    {
        b->insert(b->end(), s.begin(), s.end());
        b->push_back(0);
    }

    int m_iLine = 0;
    std::vector<Block> m_vBlocks;
    std::vector<Fixup> m_vFixups;
    // Labels are offsets into the output and share one namespace over the whole text, so the same
    // name cannot be used again inside another function body.
    std::map<std::string, size_t> m_mLabels;
    // Pending jump of the current record: the label its offset field names.
    std::string m_sJumpLabel;
};

// Splits one line and appends to the caller's vector. A blank or comment-only line gives no tokens
// and still succeeds. An empty string "" does give a token, so it counts as an operand.
bool CAssembly::Tokenize(const std::string& line, std::vector<Token>* tokens)
{
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Only a semicolon outside quotes starts a comment; inside a string the loop below
        // consumes it as text.
        if (c == ';')
            break;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        Token t;
        if (c == '"') {
            t.bString = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size()) {
                    const char e = line[i++];
                    if (e == 'n')
                        d = '\n';
                    else if (e == 't')
                        d = '\t';
                    else if (e == '0')
                        d = '\0';
                    else if (e == 'x' && i + 1 < line.size() + 1) {
                        // Two hex digits are needed: \x41 gives the letter A, while \x4 just
                        // before the closing quote fails because the quote is taken as the second
                        // digit.
                        const std::string hex = line.substr(i, 2);
                        char* end = nullptr;
                        const long v = std::strtol(hex.c_str(), &end, 16);
                        if (hex.size() != 2 || *end)
                            return Fail("bad \\x escape");
                        d = static_cast<char>(v);
                        i += 2;
                    } else
                        d = e;
                }
                t.sText += d;
            }
            if (!closed)
                return Fail("unterminated string");
        } else if (c == '{' || c == '}') {
            t.sText = std::string(1, c);
            ++i;
        } else {
            // A bare word also ends at a quote, brace or semicolon, so func "f"{ splits the same
            // way with or without the space. The first character is none of these, so at least one
            // is consumed and the outer loop always advances.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"' &&
                   line[i] != '{' && line[i] != '}' && line[i] != ';')
                t.sText += line[i++];
        }
        tokens->push_back(t);
    }
    return true;
}

// Parses a whole token within low and high, both included. On failure the output is left
// untouched.
bool CAssembly::Integer(const Token& token, long long low, long long high, long long* out)
{
    if (token.bString)
        return Fail("a number was expected, not a string");
    const char* text = token.sText.c_str();
    char* end = nullptr;
    errno = 0;
    // Base 0 takes the base from the prefix: 0x10 is 16, 010 is 8 and 10 is ten. errno is cleared
    // first because strtoll sets it on overflow but never resets it.
    const long long v = std::strtoll(text, &end, 0);
    if (end == text || *end || errno)
        return Fail("bad number '" + token.sText + "'");
    if (v < low || v > high)
        return Fail("number out of range '" + token.sText + "'");
    *out = v;
    return true;
}

// Reads the arguments from index "from" on as base 16 with or without 0x, unlike Integer, so 10
// means sixteen here. Bytes before a bad one are already appended; both callers pass a local
// buffer that they drop on failure.
bool CAssembly::Hex(const std::vector<Token>& args, size_t from, SwfBytes* out)
{
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& t = args[i].sText;
        char* end = nullptr;
        const long v = std::strtol(t.c_str(), &end, 16);
        if (args[i].bString || t.empty() || *end || v < 0 || v > 255)
            return Fail("bad byte '" + t + "'");
        out->push_back(static_cast<uint8_t>(v));
    }
    return true;
}

// Hex numbers are ruled out first since e is also a hex digit: 0x1e is the integer 30, whereas 1e3
// and 2.0 are doubles. PushItem tests true and false before this, as both words contain an e.
bool IsDoubleText(const std::string& t)
{
    if (t.rfind("0x", 0) == 0 || t.rfind("-0x", 0) == 0)
        return false;
    return t.find('.') != std::string::npos || t.find('e') != std::string::npos ||
           t.find('E') != std::string::npos;
}

// Appends one type byte and its value. The prefixes r:, c:, cc:, f: and d: choose the type
// explicitly; without one it follows from the text, and whatever matches no other form must parse
// as a 32-bit integer.
bool CAssembly::PushItem(const Token& token, SwfBytes* payload)
{
    if (token.bString) {
        U8(payload, 0);
        Str(payload, token.sText);
        return true;
    }
    const std::string& t = token.sText;
    // Parses the digits behind a prefix, so an error message quotes the token without it.
    auto number_after = [&](size_t skip, long long low, long long high, long long* v) {
        Token rest;
        rest.sText = t.substr(skip);
        return Integer(rest, low, high, v);
    };
    long long v = 0;
    if (t == "null") {
        U8(payload, 2);
    } else if (t == "undefined") {
        U8(payload, 3);
    } else if (t == "true" || t == "false") {
        U8(payload, 5);
        U8(payload, t == "true" ? 1 : 0);
    } else if (t.rfind("r:", 0) == 0) {
        if (!number_after(2, 0, 255, &v))
            return false;
        U8(payload, 4);
        U8(payload, static_cast<int>(v));
    } else if (t.rfind("cc:", 0) == 0) {
        if (!number_after(3, 0, 65535, &v))
            return false;
        U8(payload, 9);
        U16(payload, static_cast<int>(v));
    } else if (t.rfind("c:", 0) == 0) {
        if (!number_after(2, 0, 255, &v))
            return false;
        U8(payload, 8);
        U8(payload, static_cast<int>(v));
    } else if (t.rfind("t:", 0) == 0) {
        if (!number_after(2, 0, 255, &v))
            return false;
        // Writes the type byte alone, with no value after it, so a type can be emitted that the
        // other forms do not offer.
        U8(payload, static_cast<int>(v));
    } else if (t.rfind("f:", 0) == 0) {
        const float f = std::strtof(t.c_str() + 2, nullptr);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        U8(payload, 1);
        U32(payload, bits);
    } else if (t.rfind("d:", 0) == 0 || IsDoubleText(t)) {
        const char* text = t.c_str() + (t.rfind("d:", 0) == 0 ? 2 : 0);
        char* end = nullptr;
        const double d = std::strtod(text, &end);
        if (end == text || *end)
            return Fail("bad double '" + t + "'");
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        // For 1.5 the bits are 3FF80000 00000000, so the bytes are 00 00 F8 3F and then four
        // zeros. Writing the 64 bits as one little-endian number would swap the halves.
        U8(payload, 6);
        // The high word first, each word little-endian.
        U32(payload, static_cast<uint32_t>(bits >> 32));
        U32(payload, static_cast<uint32_t>(bits));
    } else {
        Token whole;
        whole.sText = t.rfind("i:", 0) == 0 ? t.substr(2) : t;
        // The range spans signed and unsigned 32-bit values, so -1 and 0xFFFFFFFF are both
        // accepted and give the same four FF bytes.
        if (!Integer(whole, INT32_MIN, UINT32_MAX, &v))
            return false;
        U8(payload, 7);
        U32(payload, static_cast<uint32_t>(v));
    }
    return true;
}

// Checks the operands and fills only the record body; Statement adds the code and length. Two
// results travel beside the payload: opensBlock for a body in braces and m_sJumpLabel for a jump
// to a label.
bool CAssembly::Payload(const Row& row, const std::vector<Token>& args, SwfBytes* payload, bool* opensBlock)
{
    long long a = 0;
    long long b = 0;
    // Sets a minimum only, which leaves goto_frame_exp free to look for its optional second
    // operand.
    auto need = [&](size_t n) {
        if (args.size() < n)
            return Fail(std::string(row.name) + " needs more operands");
        return true;
    };
    // The opening brace must be the last token, at index "at", so the body starts on the next
    // line.
    auto blockOpen = [&](size_t at) {
        if (args.size() != at + 1 || args[at].bString || args[at].sText != "{")
            return Fail(std::string(row.name) + " needs its body in braces");
        *opensBlock = true;
        return true;
    };
    switch (row.operands) {
    case Operands::None:
    case Operands::Empty:
        if (!args.empty())
            return Fail(std::string(row.name) + " takes no operands");
        return true;
    case Operands::Push:
        // All operands share one record: push_data 21 1 "twice" has a payload of 5 + 5 + 7 = 17
        // bytes and so starts with 96 11 00.
        for (const Token& t : args) {
            if (!PushItem(t, payload))
                return false;
        }
        return true;
    case Operands::U8:
        if (!need(1) || !Integer(args[0], 0, 255, &a))
            return false;
        U8(payload, static_cast<int>(a));
        return true;
    case Operands::U16:
        if (!need(1) || !Integer(args[0], 0, 65535, &a))
            return false;
        U16(payload, static_cast<int>(a));
        return true;
    case Operands::String:
        if (!need(1) || !args[0].bString)
            return Fail(std::string(row.name) + " needs a string");
        Str(payload, args[0].sText);
        return true;
    case Operands::TwoStrings:
        if (!need(2) || !args[0].bString || !args[1].bString)
            return Fail(std::string(row.name) + " needs two strings");
        Str(payload, args[0].sText);
        Str(payload, args[1].sText);
        return true;
    case Operands::Strings:
        // A count above 65535 would wrap, but each string takes at least its terminating zero, so
        // such a payload is rejected by the size check in Statement.
        U16(payload, static_cast<int>(args.size()));
        for (const Token& t : args) {
            if (!t.bString)
                return Fail("decl_dict takes strings");
            Str(payload, t.sText);
        }
        return true;
    case Operands::Jump:
        if (!need(1))
            return false;
        // A sign marks a ready byte offset, so goto +3 needs no label, while goto 3 looks for a
        // label named 3. A quoted operand is taken as a label even if it begins with a sign.
        if (!args[0].bString && (args[0].sText[0] == '+' || args[0].sText[0] == '-')) {
            if (!Integer(args[0], -32768, 32767, &a))
                return false;
            U16(payload, static_cast<int>(a));
            return true;
        }
        m_sJumpLabel = args[0].sText;
        // Placeholder for the offset that Run fills in once the label's position is known.
        U16(payload, 0);
        return true;
    case Operands::With:
        U16(payload, 0);
        return blockOpen(0);
    case Operands::Func: {
        if (!need(2) || !args[0].bString)
            return Fail("func needs a name string and its body");
        Str(payload, args[0].sText);
        // Name and brace are not parameters: func "twice" "x" { has three arguments and gives a
        // count of 1. The loop below stops before the brace for the same reason.
        U16(payload, static_cast<int>(args.size() - 2));
        for (size_t i = 1; i + 1 < args.size(); ++i) {
            if (!args[i].bString)
                return Fail("func arguments are strings");
            Str(payload, args[i].sText);
        }
        U16(payload, 0);
        return blockOpen(args.size() - 1);
    }
    case Operands::Func2: {
        // Name, register count, flags and brace are the four fixed operands; the rest must form
        // pairs. The minimum is tested first because the unsigned subtraction would wrap for a
        // shorter list.
        if (!need(4) || !args[0].bString || (args.size() - 4) % 2 != 0)
            return Fail("function2 needs a name, registers, flags, register/name pairs and its body");
        if (!Integer(args[1], 0, 255, &a) || !Integer(args[2], 0, 65535, &b))
            return false;
        Str(payload, args[0].sText);
        U16(payload, static_cast<int>((args.size() - 4) / 2));
        U8(payload, static_cast<int>(a));
        U16(payload, static_cast<int>(b));
        // Pairs start at index 3. With one pair there are six arguments: the loop reads 3 and 4,
        // then stops at 5, the brace.
        for (size_t i = 3; i + 1 < args.size(); i += 2) {
            long long reg = 0;
            if (!Integer(args[i], 0, 255, &reg) || !args[i + 1].bString)
                return Fail("function2 arguments are a register and a name string");
            U8(payload, static_cast<int>(reg));
            Str(payload, args[i + 1].sText);
        }
        U16(payload, 0);
        return blockOpen(args.size() - 1);
    }
    case Operands::GotoExp:
        if (!need(1) || !Integer(args[0], 0, 255, &a))
            return false;
        U8(payload, static_cast<int>(a));
        if (args.size() > 1) {
            if (!Integer(args[1], 0, 65535, &b))
                return false;
            U16(payload, static_cast<int>(b));
        }
        return true;
    case Operands::Wait:
        if (!need(2) || !Integer(args[0], 0, 65535, &a) || !Integer(args[1], 0, 255, &b))
            return false;
        U16(payload, static_cast<int>(a));
        U8(payload, static_cast<int>(b));
        return true;
    // Unlike with and the functions, try opens no block: the three sizes are given as numbers and
    // the code they cover follows as ordinary statements.
    case Operands::Try: {
        long long sizes[3] = {0, 0, 0};
        if (!need(5) || !Integer(args[0], 0, 255, &a))
            return false;
        for (int i = 0; i < 3; ++i) {
            if (!Integer(args[1 + i], 0, 65535, &sizes[i]))
                return false;
        }
        U8(payload, static_cast<int>(a));
        for (long long s : sizes)
            U16(payload, static_cast<int>(s));
        if (!args[4].bString)
            return Fail("try needs the catch name as a string");
        Str(payload, args[4].sText);
        return true;
    }
    }
    return true;
}

// Handles one line: labels first, then at most one closing brace, byte list or action. A line
// holding only labels writes nothing.
bool CAssembly::Statement(const std::vector<Token>& tokens)
{
    size_t first = 0;
    // Labels: "name:" before the statement.
    while (first < tokens.size() && !tokens[first].bString && tokens[first].sText.size() > 1 &&
           tokens[first].sText.back() == ':' && tokens[first].sText.find(':') == tokens[first].sText.size() - 1) {
        const std::string label = tokens[first].sText.substr(0, tokens[first].sText.size() - 1);
        if (m_mLabels.count(label))
            return Fail("label defined twice: " + label);
        // The position is that of the next byte to be written. A label in front of a closing brace
        // thus marks the end of the body.
        m_mLabels[label] = m_vOut.size();
        ++first;
    }
    if (first == tokens.size())
        return true;
    const Token& head = tokens[first];
    const std::vector<Token> args(tokens.begin() + static_cast<long>(first) + 1, tokens.end());
    if (!head.bString && head.sText == "}") {
        if (!args.empty())
            return Fail("nothing may follow a closing brace");
        if (m_vBlocks.empty())
            return Fail("closing brace without a block");
        const Block block = m_vBlocks.back();
        m_vBlocks.pop_back();
        // The size runs from the end of the function or with record to here, nested bodies
        // included; the record's own length field does not cover it.
        const size_t size = m_vOut.size() - block.bodyStart;
        if (size > 65535)
            return Fail("block larger than 65535 bytes");
        m_vOut[block.sizeAt] = static_cast<uint8_t>(size & 0xFF);
        m_vOut[block.sizeAt + 1] = static_cast<uint8_t>(size >> 8);
        // An end just before the brace belongs to the body, so the script around it still needs
        // its own.
        m_bEndsWithEnd = false;
        return true;
    }
    if (head.bString)
        return Fail("a mnemonic was expected");
    if (head.sText == "bytes") {
        SwfBytes raw;
        if (!Hex(args, 0, &raw))
            return false;
        m_vOut.insert(m_vOut.end(), raw.begin(), raw.end());
        m_bEndsWithEnd = !raw.empty() && raw.back() == 0x00;
        return true;
    }
    if (head.sText == "raw") {
        long long code = 0;
        if (args.empty() || !Integer(args[0], 0, 255, &code))
            return Fail("raw needs an action code");
        size_t from = 1;
        // With -1 the true payload size is written. A len= operand overrides it without changing
        // the bytes: raw 0x96 len=4 07 gives 96 04 00 07.
        long long length = -1;
        if (args.size() > 1 && args[1].sText.rfind("len=", 0) == 0) {
            Token t;
            t.sText = args[1].sText.substr(4);
            if (!Integer(t, 0, 65535, &length))
                return false;
            from = 2;
        }
        SwfBytes payload;
        // The code went through Integer but the payload is always hex, so raw 96 96 gives 60 96.
        if (!Hex(args, from, &payload))
            return false;
        U8(&m_vOut, static_cast<int>(code));
        if (code >= 0x80)
            U16(&m_vOut, static_cast<int>(length >= 0 ? length : static_cast<long long>(payload.size())));
        m_vOut.insert(m_vOut.end(), payload.begin(), payload.end());
        m_bEndsWithEnd = code == 0x00 && payload.empty();
        return true;
    }
    const Row* row = FindRow(head.sText);
    if (!row)
        return Fail("unknown mnemonic '" + head.sText + "'");
    SwfBytes payload;
    bool opensBlock = false;
    // Without this, the label of an earlier jump would still be set and a fixup would be recorded
    // against a record that has no offset.
    m_sJumpLabel.clear();
    if (!Payload(*row, args, &payload, &opensBlock))
        return false;
    if (payload.size() > 65535)
        return Fail("payload larger than 65535 bytes");
    U8(&m_vOut, row->code);
    if (row->code >= 0x80) {
        U16(&m_vOut, static_cast<int>(payload.size()));
        m_vOut.insert(m_vOut.end(), payload.begin(), payload.end());
    }
    // The offset is the jump's whole payload, so it sits in the last two bytes, and the buffer's
    // current end is the position it counts from.
    if (!m_sJumpLabel.empty())
        m_vFixups.push_back({m_vOut.size() - 2, m_vOut.size(), m_sJumpLabel, m_iLine});
    if (opensBlock)
        m_vBlocks.push_back({m_vOut.size() - 2, m_vOut.size(), m_iLine});
    m_bEndsWithEnd = row->code == 0x00;
    return true;
}

// Reads all statements, then checks for open blocks and resolves the jumps. It stops at the first
// error, with the message in m_sError and m_vOut incomplete.
bool CAssembly::Run(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        ++m_iLine;
        std::vector<Token> tokens;
        if (!Tokenize(line, &tokens) || !Statement(tokens))
            return false;
    }
    if (!m_vBlocks.empty()) {
        // Fail reports m_iLine, so it is set back to the line that opened the block; the fixup
        // loop does the same for each jump.
        m_iLine = m_vBlocks.back().line;
        return Fail("block not closed");
    }
    for (const Fixup& f : m_vFixups) {
        m_iLine = f.line;
        auto it = m_mLabels.find(f.label);
        if (it == m_mLabels.end())
            return Fail("unknown label '" + f.label + "'");
        // For "top: goto top" at the start of the text the label is 0 and the five-byte record
        // ends at 5, so the offset is -5.
        const long long offset = static_cast<long long>(it->second) - static_cast<long long>(f.nextPc);
        if (offset < -32768 || offset > 32767)
            return Fail("jump too far");
        m_vOut[f.offsetAt] = static_cast<uint8_t>(offset & 0xFF);
        m_vOut[f.offsetAt + 1] = static_cast<uint8_t>((offset >> 8) & 0xFF);
    }
    return true;
}

// The error pointer may be null. A failure returns no bytes, but so does empty text when addEnd is
// false, so only the error string, cleared on success, tells the two apart.
SwfBytes Build(const std::string& text, std::string* error, bool addEnd)
{
    CAssembly a;
    if (!a.Run(text)) {
        if (error)
            *error = a.m_sError;
        return {};
    }
    if (error)
        error->clear();
    if (addEnd && !a.m_bEndsWithEnd)
        a.m_vOut.push_back(0x00);
    return a.m_vOut;
}

// An empty error string means success: every failing path goes through Fail, whose text at least
// names the line. Suited to scripts built into a program, where a mistake should stop it.
SwfBytes OrDie(const std::string& text, bool addEnd)
{
    std::string error;
    SwfBytes bytes = Build(text, &error, addEnd);
    if (!error.empty()) {
        std::fprintf(stderr, "AVM1 assembly: %s\n", error.c_str());
        std::abort();
    }
    return bytes;
}

} // namespace

// Empty text yields the single byte 00, as the end action is added whenever the last action is not
// one.
SwfBytes CAvm1Assembler::Assemble(const std::string& text, std::string* error)
{
    return Build(text, error, true);
}

SwfBytes CAvm1Assembler::AssembleRaw(const std::string& text, std::string* error)
{
    return Build(text, error, false);
}

// Returns -1 for an unknown name, which cannot clash with end, whose code is 0. The statements
// bytes and raw have no code of their own and give -1 too.
int CAvm1Assembler::CodeOf(const std::string& mnemonic)
{
    const Row* row = FindRow(mnemonic);
    return row ? row->code : -1;
}

// Returns an empty string for a code outside the table; such an action can still be written with
// raw.
std::string CAvm1Assembler::MnemonicOf(int code)
{
    for (const Row& row : s_rows) {
        if (row.code == code)
            return row.name;
    }
    return "";
}

SwfBytes Avm1(const std::string& text)
{
    return OrDie(text, true);
}

SwfBytes Avm1Raw(const std::string& text)
{
    return OrDie(text, false);
}
