#include "swf/swfrt_function.h"

#include <cstdio>

#include "swf/swfrt_environment.h"

namespace swfrt {

const char* as_function::to_string()
{
    static char s_buffer[50];
    std::snprintf(s_buffer, sizeof(s_buffer), "<function 0x%p>", static_cast<void*>(this));
    return s_buffer;
}

as_c_function::as_c_function(player* owner, as_c_function_ptr routine) : as_function(owner), m_func(routine)
{
    // Made when first read: most natives are never asked for it.
    own_prototype_on_first_use();
}

void as_c_function::operator()(const fn_call& call)
{
    if (m_func)
        m_func(call);
}

as_value call_method(const as_value& method, as_environment* env, const as_value& this_value, int nargs,
                     int first_arg_bottom_index)
{
    as_value result;
    if (as_function* function = method.to_function()) {
        // The call may drop the last other reference to the function.
        smart_ptr<as_function> keep(function);
        (*function)(fn_call(&result, this_value.to_object(), &this_value, env, nargs, first_arg_bottom_index));
    }
    return result;
}

void as_s_function_call(const fn_call& fn)
{
    if (fn.nargs < 1 || !fn.this_ptr)
        return;
    as_object* function = fn.this_ptr->get_this_redirect();
    if (!function)
        return;
    smart_ptr<as_object> keep(function);
    as_environment env(fn.get_player());
    const int nargs = fn.nargs >= 2 ? 1 : 0;
    if (nargs)
        env.push(fn.arg(1));  // only the second argument is passed on
    const as_value this_value(fn.arg(0).to_object());
    *fn.result = call_method(as_value(function), &env, this_value, nargs, env.get_top_index());
}

} // namespace swfrt
