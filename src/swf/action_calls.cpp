/*
 * Calls script methods from native code and returns their result as text. Both entry points note
 * the stack height, push the arguments so that the first ends on top, and let call_pushed find the
 * method and call it. Afterwards they drop whatever lies above the noted height. They differ only
 * in where the arguments come from: an array, or a va_list described by a format.
 */
#include "swf/action_calls.h"

#include "swf/swfrt_environment.h"
#include "swf/swfrt_function.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

as_value call_pushed(as_environment* env, as_object* this_ptr, const char* method_name, int stack_before)
{
    const as_value method = env->get_variable(vx_string(method_name));
    // The argument count is measured rather than passed in, so format items that pushed nothing
    // are not counted.
    const int pushed = env->stack_size() - stack_before;
    return call_method(method, env, as_value(this_ptr), pushed, env->get_top_index());
}

} // namespace

vx_string call_method(as_environment* env, as_object* this_ptr, const char* method_name, const as_value* args,
                      int nargs)
{
    if (!env || !method_name)
        return vx_string();
    const int before = env->stack_size();
    // Last to first, so args[0] ends at the top index, which call_pushed hands on as the position
    // of the first argument.
    for (int i = nargs - 1; i >= 0; --i)
        env->push(args[i]);
    const as_value result = call_pushed(env, this_ptr, method_name, before);
    env->drop(env->stack_size() - before);
    return vx_string(result.to_vx_string());
}

const char* call_method_parsed(as_environment* env, as_object* this_ptr, const char* method_name,
                               const char* format, va_list args)
{
    static vx_string s_retval;
    if (!env || !method_name || !format)
        return "";
    const int before = env->stack_size();
    for (const char* p = format; *p;) {
        const char x = *p++;
        if (x == ' ' || x == '\t' || x == ',')
            continue;
        if (x != '%') {
            log_error("call_method_parsed('%s','%s') -- invalid char '%c'\n", method_name, format, x);
            continue;
        }
        const char y = *p;
        // A format that ends in a lone '%' leaves p on the terminator, so the loop stops after the
        // log line instead of reading past the text.
        if (y)
            ++p;
        if (y == 'd') {
            env->push(as_value(va_arg(args, int)));
        } else if (y == 'f') {
            env->push(as_value(va_arg(args, double)));
        } else if (y == 's') {
            env->push(as_value(va_arg(args, const char*)));
        } else if (y == 'l') {
            const char z = *p;
            if (z)
                ++p;
            if (z == 's')
                env->push(as_value(va_arg(args, const wchar_t*)));
            else
                log_error("call_method_parsed('%s','%s') -- invalid fmt '%%l%c'\n", method_name, format, z);
        } else {
            log_error("call_method_parsed('%s','%s') -- invalid fmt '%%%c'\n", method_name, format, y);
        }
    }
    // Pushed in format order: reversed, the first argument ends on top.
    const int n = env->stack_size() - before;
    // With a, b, c pushed, n is 3 and one swap gives c, b, a; the middle value stays in place.
    for (int j = 0; j < n / 2; ++j) {
        const as_value low(env->bottom(before + j));
        env->bottom(before + j) = env->bottom(env->stack_size() - 1 - j);
        env->bottom(env->stack_size() - 1 - j) = low;
    }
    const as_value result = call_pushed(env, this_ptr, method_name, before);
    env->drop(env->stack_size() - before);
    s_retval = result.to_vx_string();
    return s_retval.c_str();
}

} // namespace swfrt
