// Action buffers: their constant pool, calls into scripts by name, the
// event names and the variable-length integers of the other byte code.
#include <gtest/gtest.h>

#include <cstdarg>

#include "avm1_fixture.h"
#include "swf/action_calls.h"
#include "swf/avm2_bytecode.h"
#include "swf/swfrt_event_id.h"

namespace swfrt_test {
namespace {

using swfrt::as_value;

TEST(Avm1Buffers, OneBlockTakesOnePool)
{
    avm1_fixture f;
    // The same pool run again is quiet; a pool at another offset is refused.
    swfrt::action_buffer& code =
        f.buffer_of(Avm1("decl_dict \"a\"\npush_data c:0\ndecl_dict \"b\"\npush_data c:0"));
    // The first pool takes 7 bytes and its push 5, so the second pool starts at 12 and ends at 19,
    // as the log says. The second push still reads "a" because the refused pool replaces nothing.
    code.execute(&f.env(), 0, code.get_length(), nullptr, {}, false);
    EXPECT_EQ(f.stack(), "\"a\" \"a\"");
    EXPECT_EQ(f.log(), "error: process_decl_dict(12, 19): decl_dict was already processed at 0\n");
    f.env().drop(f.env().stack_size());
    f.host.ClearLog();
    // Bytes 0 to 12 hold just the first pool and its push, so the pool at offset 0 is met a second
    // time.
    code.execute(&f.env(), 0, 12, nullptr, {}, false);
    EXPECT_EQ(f.log(), "");
    f.env().drop(f.env().stack_size());
}

TEST(Avm1Buffers, PoolStringsMissingFromTheRecordReadInvalid)
{
    avm1_fixture f;
    // Three strings announced, one present.
    EXPECT_EQ(f.stack_after("raw 0x88 03 00 61 00\npush_data c:0 c:1 c:2"), "\"a\" \"<invalid>\" \"<invalid>\"");
    // One message covers the whole record, though two strings are missing.
    EXPECT_EQ(f.log(), "error: action buffer dict length exceeded\n");
    // An unterminated last string at the very end of the code.
    f.host.ClearLog();
    // Raw assembly adds no end action, whose 00 would otherwise serve as the terminator of "b".
    f.run_bytes(Avm1Raw("raw 0x88 02 00 61 00 62"));
    EXPECT_EQ(f.log(), "error: action buffer dict length exceeded\n");
    // The largest count over one string: every entry past it reads invalid.
    f.env().drop(f.env().stack_size());
    f.host.ClearLog();
    // FF FF announces 65535 strings, so the last index is 65534. 255 is the highest index the
    // one-byte c: form can carry; beyond it cc: is needed.
    swfrt::action_buffer& code = f.buffer_of(Avm1("raw 0x88 FF FF 61 00\npush_data c:0 c:1 c:255 cc:65534"));
    code.execute(&f.env(), 0, code.get_length(), nullptr, {}, false);
    EXPECT_EQ(f.stack(), "\"a\" \"<invalid>\" \"<invalid>\" \"<invalid>\"");
    EXPECT_EQ(f.log(), "error: action buffer dict length exceeded\n");
    ASSERT_EQ(code.get_dictionary_size(), 65535);
    EXPECT_STREQ(code.get_dictionary(0).c_str(), "a");
    EXPECT_STREQ(code.get_dictionary(65534).c_str(), "<invalid>");
    f.env().drop(f.env().stack_size());
}

// Turns a variadic call into the va_list that call_method_args expects.
const char* parsed(swfrt::sprite_instance* clip, const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* result = clip->call_method_args(name, format, args);
    va_end(args);
    return result;
}

// "m" joins its two arguments with a bar.
const char* const k_method = "func \"m\" \"a\" \"b\" {\npush_data \"a\"\nget_var\npush_data \"|\"\nadd_t\n"
                             "push_data \"b\"\nget_var\nadd_t\nreturn\n}";

TEST(Avm1Buffers, CallMethodParsed)
{
    avm1_fixture f;
    f.run(k_method);
    // Taken once the method is defined, so the check at the end covers every call in between,
    // malformed formats included.
    const int before = f.env().stack_size();
    // The comma and blank between directives are skipped, as is the tab in the next format.
    EXPECT_STREQ(parsed(f.clip(), "m", "%d, %s", 5, "text"), "5|text");
    EXPECT_STREQ(parsed(f.clip(), "m", "%f\t%ls", 2.5, L"w"), "2.5|w");
    EXPECT_EQ(f.log(), "");
    // The unknown directive is logged, passes no parameter and uses up no argument. So 7 goes to
    // %d and becomes the first parameter, leaving the second undefined.
    EXPECT_STREQ(parsed(f.clip(), "m", "%q%d", 7), "7|undefined");
    EXPECT_EQ(f.log(), "call_method_parsed('m','%q%d') -- invalid fmt '%q'\n");
    f.host.ClearLog();
    EXPECT_STREQ(parsed(f.clip(), "m", "x%lq"), "undefined|undefined");
    EXPECT_EQ(f.log(), "call_method_parsed('m','x%lq') -- invalid char 'x'\n"
                       "call_method_parsed('m','x%lq') -- invalid fmt '%lq'\n");
    // A format that ends in the middle of a directive is not read past its end.
    parsed(f.clip(), "m", "%");
    parsed(f.clip(), "m", "%l");
    EXPECT_EQ(f.env().stack_size(), before);
}

TEST(Avm1Buffers, CallMethodByNameLeavesTheStack)
{
    avm1_fixture f;
    f.run(k_method);
    // A value already on the stack shows whether the call removes exactly what it pushed.
    f.env().push(as_value("kept"));
    as_value args[2] = {as_value("first"), as_value(2)};
    // Arguments arrive in array order, and the number 2 is joined as text.
    EXPECT_STREQ(f.clip()->call_method("m", args, 2).c_str(), "first|2");
    EXPECT_EQ(f.stack(), "\"kept\"");
    EXPECT_STREQ(f.clip()->call_method("nothing", args, 2).c_str(), "undefined");
    f.env().drop(f.env().stack_size());
}

TEST(Avm1Buffers, EventNames)
{
    EXPECT_STREQ(swfrt::event_id(3).get_function_name().c_str(), "onRelease_Outside");
    EXPECT_STREQ(swfrt::event_id(0).get_function_name().c_str(), "INVALID");
    // The lookup after this clear still finds its name, so the names can be dropped at any time
    // between lookups.
    swfrt::clear_standard_fnames();
    EXPECT_STREQ(swfrt::event_id(26).get_function_name().c_str(), "onLoadStart");
    swfrt::clear_standard_fnames();
}

// The length is the number of bytes the reader must report as used.
struct vu30_case {
    std::vector<unsigned char> bytes;
    uint32_t value;
    int length;
};

TEST(Avm1Buffers, ReadVu30)
{
    // Each byte carries 7 bits, lowest group first, and its top bit says another follows: 80 01 is
    // 0 + (1 << 7) = 128. Five bytes reach all 32 bits, 28 from the first four and 4 from 0F.
    const vu30_case cases[] = {
        {{0x7F}, 127, 1},
        {{0x80, 0x01}, 128, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFFu, 5},
    };
    for (const vu30_case& c : cases) {
        int value = 0;
        EXPECT_EQ(swfrt::read_vu30(value, c.bytes.data()), c.length);
        // The reader fills a signed int, so the largest value arrives as -1 and is compared
        // unsigned.
        EXPECT_EQ(static_cast<uint32_t>(value), c.value);
    }
    swfrt::clear_disasm();
    EXPECT_EQ(swfrt::get_disasm_size(), 0);
}

TEST(Avm1Buffers, PluginsNeverLoad)
{
    avm1_fixture f;
    swfrt::array<as_value> args;
    EXPECT_EQ(swfrt::action_buffer::load_as_plugin(f.owner.get_ptr(), swfrt::vx_string("Thing"), args), nullptr);
    // The same name again: the failed first try must not turn into a result, nor add a second
    // entry to the shared list.
    EXPECT_EQ(swfrt::action_buffer::load_as_plugin(f.owner.get_ptr(), swfrt::vx_string("Thing"), args), nullptr);
    EXPECT_EQ(swfrt::get_shared_libs()->size(), 1);
}

} // namespace
} // namespace swfrt_test
