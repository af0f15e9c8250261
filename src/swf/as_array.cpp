/*
 * Script arrays built on plain objects: element i is the member whose name is i written in
 * decimal, and the length is counted from the members instead of being stored. The as_array
 * methods work on those members. The free functions are the script side: the constructor, which
 * also builds array literals, and wrappers that do nothing when the this object is not an array.
 */
#include "swf/as_array.h"

#include <algorithm>
#include <cstdio>

#include "swf/avm1_limits.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_standard_tables.h"

namespace swfrt {

namespace {

// Arrays inside arrays convert recursively; deeper nests give "".
constexpr int k_max_nesting = 64;
// Counts conversions under way over all arrays, while m_converting marks a single array; together
// they end both deep nests and cycles.
int s_conversion_depth = 0;

vx_stringi index_name(int index)
{
    char name[16];
    std::snprintf(name, sizeof(name), "%d", index);
    return vx_stringi(name);
}

as_array* array_of(const fn_call& fn)
{
    return fn.this_ptr && fn.this_ptr->is(AS_ARRAY) ? static_cast<as_array*>(fn.this_ptr) : nullptr;
}

} // namespace

as_array::as_array(player* owner) : as_object(owner)
{
    set_ctor(as_value(as_global_array_ctor));
}

// Nothing caches the count: each call walks all members, so take it once, as pop() does, rather
// than in a loop.
int as_array::size() const
{
    int count = 0;
    for (const auto& member : m_members) {
        if (!(member.second.get_flags() & AS_DONT_ENUM))
            ++count;
    }
    return count;
}

void as_array::push(const as_value& value)
{
    set_member(index_name(size()), value);
}

// With three elements, n is 3 and the member "2" is removed. On an empty array, or when no member
// has that name, out is left untouched.
void as_array::pop(as_value* out)
{
    const int n = size();
    if (n == 0)
        return;
    const vx_stringi name = index_name(n - 1);
    as_value last;
    if (!as_object::get_member(name, &last))
        return;
    if (out)
        *out = last;
    erase(name);
}

void as_array::erase(const vx_stringi& name)
{
    if (m_members.find_index(name) >= 0)
        m_members.remove(name);
}

const char* as_array::to_string()
{
    // An array met again during its own conversion gives "", so one that holds 1 and then itself
    // becomes "1,".
    if (m_converting || s_conversion_depth >= k_max_nesting)
        return "";
    m_converting = true;
    ++s_conversion_depth;
    smart_ptr<as_object> keep(this);

    // The names are copied out first, so converting an element cannot disturb a walk over
    // m_members.
    array<vx_stringi> names;
    for (const auto& member : m_members) {
        if (!(member.second.get_flags() & AS_DONT_ENUM))
            names.push_back(member.first);
    }
    avm1_limits::charge(names.size());
    // Names are unique ignoring case, so the order is the same for any sort.
    std::sort(names.begin(), names.end(), [](const vx_stringi& a, const vx_stringi& b) {
        return vx_string::stricmp(a.c_str(), b.c_str()) < 0;
    });
    vx_string text;
    for (int i = 0; i < names.size(); ++i) {
        as_value element;
        as_object::get_member(names[i], &element);
        const vx_string& part = element.to_vx_string();
        // A part that would reach the limit is left out whole, but its comma is still added.
        if (text.length() + part.length() < avm1_limits::k_max_text_length)
            text += part;
        if (i + 1 < names.size())
            text += ",";
    }
    m_string_value = text;

    // Both marks must be undone on every way out after they were set; an early return in the loop
    // would make this array convert to "" from then on.
    --s_conversion_depth;
    m_converting = false;
    return m_string_value.c_str();
}

bool as_array::get_member(const vx_stringi& name, as_value* out)
{
    // Built-in methods come first, so a member of the same name cannot hide them. For a property,
    // the target is set on the copy in out, not on the shared table entry.
    if (const as_value* method = find_builtin(BUILTIN_ARRAY_METHOD, name)) {
        *out = *method;
        if (out->is_property())
            out->set_property_target(this);
        return true;
    }
    return as_object::get_member(name, out);
}

void as_global_array_ctor(const fn_call& fn)
{
    smart_ptr<as_array> result(new (swf::MEMHINT_DEFAULT) as_array(fn.get_player()));
    // Both values at -1 mark a literal, whose elements lie on the stack instead of in the
    // arguments.
    if (fn.nargs == -1 && fn.first_arg_bottom_index == -1) {
        // An array literal: the count on top, the elements below it.
        as_environment* env = fn.env;
        if (env && env->stack_size() > 0) {
            int count = to_int32(env->pop().to_number());
            if (count > env->stack_size())
                count = env->stack_size();
            // The first element lies directly below the count, so popping yields them in index
            // order. A negative count adds none.
            for (int i = 0; i < count; ++i)
                result->set_member(index_name(i), env->pop());
        }
    } else if (fn.nargs == 1) {
        int length = to_int32(fn.arg(0).to_number());
        if (length > as_array::k_max_initial_length) {
            log_error("error: new Array(%d) is made with %d elements\n", length, as_array::k_max_initial_length);
            length = as_array::k_max_initial_length;
        }
        // new Array(3) gets members "0" to "2", all undefined, so that size() counts 3. A negative
        // length gives an empty array, and a spent budget ends the filling early.
        for (int i = 0; i < length && avm1_limits::charge(1); ++i)
            result->set_member(index_name(i), as_value());
    } else {
        for (int i = 0; i < fn.nargs; ++i)
            result->set_member(index_name(i), fn.arg(i));
    }
    if (fn.result)
        fn.result->set_as_object(result.get_ptr());
}

void as_array_tostring(const fn_call& fn)
{
    if (as_array* a = array_of(fn))
        fn.result->set_string(a->to_string());
}

void as_array_push(const fn_call& fn)
{
    as_array* a = array_of(fn);
    if (!a)
        return;
    if (fn.nargs >= 1)
        a->push(fn.arg(0));  // only the first argument
    // The result is the new length, also when there was no argument to add.
    fn.result->set_int(a->size());
}

void as_array_pop(const fn_call& fn)
{
    if (as_array* a = array_of(fn)) {
        // On an empty array, pop() leaves last alone and the script gets a default value.
        as_value last;
        a->pop(&last);
        *fn.result = last;
    }
}

void as_array_length(const fn_call& fn)
{
    if (as_array* a = array_of(fn))
        fn.result->set_int(a->size());
}

} // namespace swfrt
