/*
 * Keeps two float coordinates per object and does arithmetic on them for scripts. Adding and
 * subtracting build a new point through set_point, whereas normalize changes the point it is
 * called on. These routines check their operands with point_of first, so a wrong this or argument
 * leaves the result untouched.
 */
#include "swf/as_point.h"

#include <cmath>

#include "swf/swfrt_environment.h"

namespace swfrt {

namespace {

// The class check has to come before the cast, because a script can hand over an object of another
// kind.
as_point* point_of(as_object* object)
{
    return object && object->is(AS_POINT) ? static_cast<as_point*>(object) : nullptr;
}

as_point* point_arg(const fn_call& fn)
{
    return fn.nargs >= 1 ? point_of(fn.arg(0).to_object()) : nullptr;
}

void set_point(const fn_call& fn, float x, float y)
{
    fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_point(fn.get_player(), x, y));
}

} // namespace

as_point::as_point(player* owner, float x, float y) : as_object(owner), m_x(x), m_y(y)
{
    builtin_member("add", as_value(as_point_add));
    builtin_member("subtract", as_value(as_point_subtract));
    builtin_member("normalize", as_value(as_point_normalize));
}

// Coordinates go straight to the float fields, so a stored number is rounded to 32-bit precision;
// other names take the ordinary member path.
void as_point::set_member(const vx_stringi& name, const as_value& value)
{
    if (name == "x")
        m_x = static_cast<float>(value.to_number());
    else if (name == "y")
        m_y = static_cast<float>(value.to_number());
    else
        as_object::set_member(name, value);
}

bool as_point::get_member(const vx_stringi& name, as_value* out)
{
    if (name == "x") {
        out->set_double(m_x);
        return true;
    }
    if (name == "y") {
        out->set_double(m_y);
        return true;
    }
    if (name == "length") {
        out->set_double(std::sqrt(m_x * m_x + m_y * m_y));
        return true;
    }
    return as_object::get_member(name, out);
}

void as_global_point_ctor(const fn_call& fn)
{
    // One argument or three give the origin, not a partly filled point.
    if (fn.nargs == 2)
        set_point(fn, static_cast<float>(fn.arg(0).to_number()), static_cast<float>(fn.arg(1).to_number()));
    else
        set_point(fn, 0.0f, 0.0f);
}

void as_point_add(const fn_call& fn)
{
    as_point* self = point_of(fn.this_ptr);
    as_point* p = point_arg(fn);
    if (self && p)
        set_point(fn, self->m_x + p->m_x, self->m_y + p->m_y);
}

void as_point_subtract(const fn_call& fn)
{
    as_point* self = point_of(fn.this_ptr);
    as_point* p = point_arg(fn);
    if (self && p)
        set_point(fn, self->m_x - p->m_x, self->m_y - p->m_y);
}

void as_point_normalize(const fn_call& fn)
{
    as_point* self = point_of(fn.this_ptr);
    if (!self || fn.nargs < 1)
        return;
    const float length = static_cast<float>(fn.arg(0).to_number());
    if (length == 0.0f)
        return;
    // The scale is the wanted length over the present one: (3, 4) normalized to 10 has length 5,
    // so f is 2 and the point becomes (6, 8).
    const float f = length / std::sqrt(self->m_x * self->m_x + self->m_y * self->m_y);
    self->m_x *= f;
    self->m_y *= f;
}

} // namespace swfrt
