// The AVM1 actions that compute on values: arithmetic, comparison, logic,
// bit operations, conversions and text.
#include <cmath>
#include <cstring>

#include "swf/avm1_limits.h"
#include "swf/avm1_run.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

// A missing operand converts as undefined. The result is a plain double, so a later top() that
// reuses the scratch value cannot change it.
double number_of(avm1_run& run, int dist)
{
    return run.top(dist).to_number();
}

// Unsigned bytes, the first difference decides; a prefix is the smaller.
int compare_text(const vx_string& a, const vx_string& b)
{
    // Lengths bound the memcmp, so a zero byte inside a text does not end the comparison. For "ab"
    // and "abc" the two shared bytes match and the lengths decide: -1.
    const int la = a.length();
    const int lb = b.length();
    const int n = la < lb ? la : lb;
    const int c = std::memcmp(a.c_str(), b.c_str(), static_cast<size_t>(n));
    if (c != 0)
        return c;
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

// a followed by b, cut at the text limit.
as_value joined(const vx_string& a, const vx_string& b)
{
    // room is negative when a alone is over the limit; then nothing of b is added and a stays
    // whole. The charge is one unit per full 1024 bytes of the result, so 5000 bytes cost 4 and a
    // short text costs 0.
    vx_string out(a);
    int room = avm1_limits::k_max_text_length - out.length();
    int take = b.length();
    if (take > room) {
        take = room > 0 ? room : 0;
        log_error("error: a text of more than %d bytes was cut\n", avm1_limits::k_max_text_length);
    }
    out.append(b.c_str(), take);
    avm1_limits::charge(out.length() >> 10);
    return as_value(out);
}

// The right operand is on top, so after pushing 7 and then 2, b is 2, a is 7 and op_sub yields 5.
// Both are converted while still on the stack; replace then consumes the pair in one step.
template <class Op>
void numbers(avm1_run& run, Op op)
{
    const double b = number_of(run, 0);
    const double a = number_of(run, 1);
    run.replace(2, as_value(op(a, b)));
}

void op_add(avm1_run& run)
{
    numbers(run, [](double a, double b) { return a + b; });
}

void op_sub(avm1_run& run)
{
    numbers(run, [](double a, double b) { return a - b; });
}

void op_mul(avm1_run& run)
{
    numbers(run, [](double a, double b) { return a * b; });
}

// Zero divisors are not singled out here: floating-point rules give an infinity for 1 / 0 and NaN
// for 0 / 0. op_mod treats that case differently.
void op_div(avm1_run& run)
{
    numbers(run, [](double a, double b) { return a / b; });
}

void op_equals(avm1_run& run)
{
    const bool equal = run.top(1) == run.top(0);
    run.replace(2, as_value(equal));
}

// A NaN operand makes the comparison false, so op_lt and op_gt_t can both answer false for the
// same pair.
void op_lt(avm1_run& run)
{
    const double b = number_of(run, 0);
    const double a = number_of(run, 1);
    run.replace(2, as_value(a < b));
}

void op_and(avm1_run& run)
{
    // Short-circuiting only skips the conversion of the top operand when the left one is false;
    // both operands are consumed either way.
    const bool result = run.top(1).to_bool() && run.top(0).to_bool();
    run.replace(2, as_value(result));
}

void op_or(avm1_run& run)
{
    const bool result = run.top(1).to_bool() || run.top(0).to_bool();
    run.replace(2, as_value(result));
}

void op_not(avm1_run& run)
{
    run.replace(1, as_value(!run.top(0).to_bool()));
}

void op_str_eq(avm1_run& run)
{
    // Copies keep the two texts independent of the stack slots and of the single scratch value
    // that top() hands out for every missing operand.
    const as_value a(run.top(1));
    const as_value b(run.top(0));
    run.replace(2, as_value(compare_text(a.to_vx_string(), b.to_vx_string()) == 0));
}

void op_str_len(avm1_run& run)
{
    // The count is in UTF-8 characters, not bytes: one two-byte character gives 1. It is computed
    // before replace disturbs the operand that text may refer to.
    const vx_string& text = run.top(0).to_vx_string();
    run.replace(1, as_value(vx_string::utf8_char_count(text.c_str(), text.length())));
}

// Positions and counts are in bytes. For "hello", start 2 and count 3, start becomes 1, 4 bytes
// remain, and the count cuts them to "ell". A start of 0 or less acts like 1, and a start past the
// end gives the empty text.
void op_substr(avm1_run& run)
{
    const int count = to_int32(number_of(run, 0));
    int start = to_int32(number_of(run, 1));
    // Subtracting 1 from INT32_MIN would overflow, so that value goes straight to 0, where the
    // clamp below would put it anyway.
    start = start == INT32_MIN ? 0 : start - 1;  // positions count from 1
    const as_value source(run.top(2));
    const vx_string& text = source.to_vx_string();
    const int length = text.length();
    if (start > length)
        start = length;
    if (start < 0)
        start = 0;
    int take = length - start;
    if (count < take)
        take = count;
    if (take < 0)
        take = 0;  // a negative count gives the empty text
    run.replace(3, as_value(vx_string(text.c_str() + start, take)));
}

void op_floor(avm1_run& run)
{
    // Rounding down comes before the integer conversion, so -1.5 becomes -2 rather than losing its
    // fraction toward zero.
    run.replace(1, as_value(to_int32(std::floor(number_of(run, 0)))));
}

void op_str_cat(avm1_run& run)
{
    const as_value a(run.top(1));
    const as_value b(run.top(0));
    run.replace(2, joined(a.to_vx_string(), b.to_vx_string()));
}

// The order is by byte value, not alphabetical: "Z" (0x5A) is less than "a" (0x61).
void op_str_lt(avm1_run& run)
{
    const as_value a(run.top(1));
    const as_value b(run.top(0));
    run.replace(2, as_value(compare_text(a.to_vx_string(), b.to_vx_string()) < 0));
}

void op_gt_str(avm1_run& run)
{
    const as_value a(run.top(1));
    const as_value b(run.top(0));
    run.replace(2, as_value(compare_text(a.to_vx_string(), b.to_vx_string()) > 0));
}

void op_ord(avm1_run& run)
{
    const vx_string& text = run.top(0).to_vx_string();
    // The first byte is read as signed, so 0xE9 gives -23, not 233. Only this byte counts, even
    // when it begins a longer UTF-8 character.
    const int value = text.is_empty() ? 0 : static_cast<int8_t>(text.c_str()[0]);
    run.replace(1, as_value(value));
}

void op_chr(avm1_run& run)
{
    // Only the low 8 bits survive: 321 is 0x141, which leaves 0x41, "A". A zero byte gives the
    // empty text instead of a text holding a terminator.
    const char byte = static_cast<char>(to_int32(number_of(run, 0)) & 0xFF);
    run.replace(1, as_value(vx_string(&byte, byte == 0 ? 0 : 1)));
}

void op_mod(avm1_run& run)
{
    const double divisor = number_of(run, 0);
    const double a = number_of(run, 1);
    // A zero divisor yields a default-constructed value instead of the NaN that fmod would return.
    // Otherwise the result has the sign of the left operand: -7 and 3 give -1.
    if (divisor == 0.0)
        run.replace(2, as_value());
    else
        run.replace(2, as_value(std::fmod(a, divisor)));
}

void op_type_of(avm1_run& run)
{
    const char* kind = run.top(0)._typeof();
    run.replace(1, as_value(kind ? kind : "undefined"));
}

void op_add_t(avm1_run& run)
{
    // One string on either side is enough to join: "1" and 2 give "12". The test only peeks, so
    // the chosen handler still finds both operands in place and consumes them itself.
    if (run.top(0).is_string() || run.top(1).is_string()) {
        op_str_cat(run);
        return;
    }
    op_add(run);
}

void op_lt_t(avm1_run& run)
{
    // Only the left operand's type decides.
    if (run.top(1).is_string()) {
        op_str_lt(run);
        return;
    }
    op_lt(run);
}

void op_gt_t(avm1_run& run)
{
    // As in op_lt_t, a string on the right alone does not select text order: 10 against "9"
    // compares as numbers and is true, while as text "10" would come first.
    if (run.top(1).is_string()) {
        op_gt_str(run);
        return;
    }
    const double b = number_of(run, 0);
    const double a = number_of(run, 1);
    run.replace(2, as_value(a > b));
}

void op_number(avm1_run& run)
{
    run.replace(1, as_value(number_of(run, 0)));
}

void op_string(avm1_run& run)
{
    // The text is copied into its own value before replace removes the operand it came from.
    const as_value text(run.top(0).to_vx_string());
    run.replace(1, text);
}

void op_inc(avm1_run& run)
{
    run.replace(1, as_value(number_of(run, 0) + 1.0));
}

void op_dec(avm1_run& run)
{
    run.replace(1, as_value(number_of(run, 0) - 1.0));
}

template <class Op>
void integers(avm1_run& run, Op op)
{
    const int b = to_int32(number_of(run, 0));
    const int a = to_int32(number_of(run, 1));
    run.replace(2, as_value(static_cast<int>(op(a, b))));
}

// The count is not reduced modulo 32: 33 stays 33 and -1 becomes 255, while 256 becomes 0 and
// shifts nothing. Callers must handle 32 and above themselves, because C++ leaves such shifts of a
// 32-bit value undefined.
int shift_count(int b)
{
    return b & 0xFF;
}

void op_bit_and(avm1_run& run)
{
    integers(run, [](int a, int b) { return a & b; });
}

void op_bit_or(avm1_run& run)
{
    integers(run, [](int a, int b) { return a | b; });
}

void op_bit_xor(avm1_run& run)
{
    integers(run, [](int a, int b) { return a ^ b; });
}

void op_shl(avm1_run& run)
{
    integers(run, [](int a, int b) {
        const int n = shift_count(b);
        // The shift is done unsigned so that bits may move into or past the sign bit: 1 shifted by
        // 31 gives INT32_MIN.
        return n >= 32 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(a) << n);
    });
}

void op_asr(avm1_run& run)
{
    integers(run, [](int a, int b) {
        const int n = shift_count(b);
        // Large counts fill with the sign, as if every bit had been shifted out: -8 by 1 gives -4,
        // -8 by 40 gives -1.
        return n >= 32 ? (a < 0 ? -1 : 0) : (a >> n);
    });
}

// This bypasses integers because the left operand must be unsigned for zeros to enter at the top:
// -1 by 28 gives 15. The result is stored as signed, so -1 by 0 stays -1.
void op_lsr(avm1_run& run)
{
    const int n = shift_count(to_int32(number_of(run, 0)));
    const uint32_t a = to_uint32(number_of(run, 1));
    const uint32_t shifted = n >= 32 ? 0u : a >> n;
    run.replace(2, as_value(static_cast<int>(static_cast<int32_t>(shifted))));
}

// A row carries no operand count, so each handler must consume its own operands and leave its own
// result.
const avm1_action s_value_actions[] = {
    {0x0A, op_add},     {0x0B, op_sub},     {0x0C, op_mul},     {0x0D, op_div},     {0x0E, op_equals},
    {0x0F, op_lt},      {0x10, op_and},     {0x11, op_or},      {0x12, op_not},     {0x13, op_str_eq},
    {0x14, op_str_len}, {0x15, op_substr},  {0x18, op_floor},   {0x21, op_str_cat}, {0x29, op_str_lt},
    {0x31, avm1_todo_action}, {0x32, op_ord}, {0x33, op_chr},   {0x35, avm1_todo_action},
    {0x37, avm1_todo_action}, {0x3F, op_mod}, {0x44, op_type_of}, {0x47, op_add_t}, {0x48, op_lt_t},
    {0x49, op_equals},  {0x4A, op_number},  {0x4B, op_string},  {0x50, op_inc},     {0x51, op_dec},
    {0x60, op_bit_and}, {0x61, op_bit_or},  {0x62, op_bit_xor}, {0x63, op_shl},     {0x64, op_asr},
    {0x65, op_lsr},     {0x66, op_equals},  {0x67, op_gt_t},    {0x68, op_gt_str},
};

} // namespace

// The count follows the array, so a new row needs no other edit here. The table is static and the
// caller must not free it.
const avm1_action* avm1_value_actions(int* count)
{
    *count = static_cast<int>(sizeof(s_value_actions) / sizeof(s_value_actions[0]));
    return s_value_actions;
}

} // namespace swfrt
