/*
 * Converts script values to numbers and booleans and turns such primitives back into text.
 * number_methods_init puts the methods into the shared standard tables, where a lookup can then
 * find them. The text methods read their primitive through this_of and write the answer to the
 * call's result.
 */
#include "swf/as_number.h"

#include <cmath>
#include <cstdint>

#include "swf/swfrt_environment.h"
#include "swf/swfrt_standard_tables.h"

namespace swfrt {

namespace {

// The fallback is a static, so the returned reference outlives the call and callers need no null
// test.
const as_value& this_of(const fn_call& fn)
{
    static const as_value s_undefined;
    return fn.this_value ? *fn.this_value : s_undefined;
}

} // namespace

void number_methods_init()
{
    add_standard_method(BUILTIN_NUMBER_METHOD, vx_stringi("toString"), as_value(as_number_to_string));
    add_standard_method(BUILTIN_NUMBER_METHOD, vx_stringi("valueOf"), as_value(as_number_valueof));
    add_standard_method(BUILTIN_BOOLEAN_METHOD, vx_stringi("toString"), as_value(as_boolean_to_string));
    add_standard_method(BUILTIN_BOOLEAN_METHOD, vx_stringi("valueOf"), as_value(as_boolean_valueof));
}

void as_global_number_ctor(const fn_call& fn)
{
    fn.result->set_double(fn.nargs == 1 ? fn.arg(0).to_number() : 0.0);
}

void as_global_boolean_ctor(const fn_call& fn)
{
    fn.result->set_bool(fn.nargs == 1 ? fn.arg(0).to_bool() : false);
}

void as_number_to_string(const fn_call& fn)
{
    const double x = this_of(fn).to_number();
    if (fn.nargs < 1) {
        char text[50];
        number_to_text(x, text, sizeof(text));
        fn.result->set_string(text);
        return;
    }
    const int radix = to_int32(fn.arg(0).to_number());
    if (radix < 2 || radix > 36) {
        fn.result->set_string("");
        return;
    }
    static const char k_digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int v = to_int32(x);
    // The magnitude as unsigned, so the lowest 32-bit integer has one too.
    uint32_t rest = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    char text[40];
    // Digits come out lowest first, so the buffer fills backwards from its terminator. The longest
    // text, 32 binary digits with a sign and the terminator, takes 34 of the 40 bytes.
    int at = sizeof(text) - 1;
    text[at] = 0;
    // Testing after the first digit lets zero print as 0. For -255 in base 16, rest goes 255, 15,
    // 0 and writes F twice, then the sign makes -FF.
    do {
        text[--at] = k_digits[rest % static_cast<uint32_t>(radix)];
        rest /= static_cast<uint32_t>(radix);
    } while (rest > 0);
    if (v < 0)
        text[--at] = '-';
    fn.result->set_string(text + at);
}

void as_number_valueof(const fn_call&) {}

void as_boolean_to_string(const fn_call& fn)
{
    fn.result->set_string(this_of(fn).to_bool() ? "true" : "false");
}

void as_boolean_valueof(const fn_call&) {}

} // namespace swfrt
