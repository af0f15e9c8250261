/*
 * Gives scripts a 2-D affine matrix object with methods that change it in place or return a new
 * object. Translate, rotate, scale and concat each obtain a second matrix and pass it to
 * apply_after, so successive calls act on a point in the order they were made. A wrong this or a
 * missing argument leaves both the stored matrix and the call's result untouched.
 */
#include "swf/as_matrix.h"

#include "swf/as_point.h"
#include "swf/swfrt_environment.h"

namespace swfrt {

namespace {

as_matrix* matrix_of(as_object* object)
{
    return object && object->is(AS_MATRIX) ? static_cast<as_matrix*>(object) : nullptr;
}

float finite_arg(const fn_call& fn, int n)
{
    // Narrowing to float comes before the check, so a double too large for a float, such as 1e39,
    // is already infinite when it is tested.
    return finite_or_zero(static_cast<float>(fn.arg(n).to_number()));
}

// M becomes X x M: the stored transform applies first.
void apply_after(as_matrix* self, const matrix& x)
{
    // The order of the product matters: with a stored scale of 2, translating by 10 takes x = 3 to
    // 16, while the reverse order would give 26.
    matrix product = x;
    product.concatenate(self->m_matrix);
    self->m_matrix = product;
}

struct method_row {
    const char* name;
    as_c_function_ptr routine;
};

const method_row s_methods[] = {
    {"translate", as_matrix_translate}, {"rotate", as_matrix_rotate}, {"scale", as_matrix_scale},
    {"concat", as_matrix_concat},       {"clone", as_matrix_clone},   {"invert", as_matrix_invert},
    {"transformPoint", as_matrix_transformPoint},
};

} // namespace

as_matrix::as_matrix(player* owner) : as_object(owner)
{
    for (const method_row& row : s_methods)
        builtin_member(row.name, as_value(row.routine));
}

void as_global_matrix_ctor(const fn_call& fn)
{
    as_matrix* m = new (swf::MEMHINT_DEFAULT) as_matrix(fn.get_player());
    float* const slots[6] = {&m->m_matrix.m_[0][0], &m->m_matrix.m_[0][1], &m->m_matrix.m_[1][0],
                             &m->m_matrix.m_[1][1], &m->m_matrix.m_[0][2], &m->m_matrix.m_[1][2]};
    // Arguments past the sixth are ignored, and slots without an argument keep the value the new
    // matrix started with.
    for (int i = 0; i < fn.nargs && i < 6; ++i)
        *slots[i] = finite_arg(fn, i);
    fn.result->set_as_object(m);
}

void as_matrix_translate(const fn_call& fn)
{
    as_matrix* self = matrix_of(fn.this_ptr);
    if (!self || fn.nargs < 2)
        return;
    matrix t;
    t.m_[0][2] = static_cast<float>(fn.arg(0).to_number());
    t.m_[1][2] = static_cast<float>(fn.arg(1).to_number());
    apply_after(self, t);
}

void as_matrix_rotate(const fn_call& fn)
{
    as_matrix* self = matrix_of(fn.this_ptr);
    if (!self || fn.nargs < 1)
        return;
    matrix r;
    r.set_scale_rotation(1.0f, 1.0f, static_cast<float>(fn.arg(0).to_number()));
    apply_after(self, r);
}

void as_matrix_scale(const fn_call& fn)
{
    as_matrix* self = matrix_of(fn.this_ptr);
    if (!self || fn.nargs < 2)
        return;
    matrix s;
    s.set_scale_rotation(static_cast<float>(fn.arg(0).to_number()), static_cast<float>(fn.arg(1).to_number()), 0.0f);
    apply_after(self, s);
}

void as_matrix_concat(const fn_call& fn)
{
    as_matrix* self = matrix_of(fn.this_ptr);
    as_matrix* other = fn.nargs >= 1 ? matrix_of(fn.arg(0).to_object()) : nullptr;
    if (self && other)
        apply_after(self, other->m_matrix);
}

void as_matrix_clone(const fn_call& fn)
{
    as_matrix* self = matrix_of(fn.this_ptr);
    if (!self)
        return;
    as_matrix* copy = new (swf::MEMHINT_DEFAULT) as_matrix(fn.get_player());
    // Only the transform is carried over; members a script added to the original are not.
    copy->m_matrix = self->m_matrix;
    fn.result->set_as_object(copy);
}

void as_matrix_invert(const fn_call& fn)
{
    if (as_matrix* self = matrix_of(fn.this_ptr)) {
        // The inverse is computed from a copy, so writing the result cannot disturb the values it
        // is read from.
        const matrix old = self->m_matrix;
        self->m_matrix.set_inverse(old);
    }
}

void as_matrix_transformPoint(const fn_call& fn)
{
    as_matrix* self = matrix_of(fn.this_ptr);
    as_object* arg = fn.nargs >= 1 ? fn.arg(0).to_object() : nullptr;
    if (!self || !arg || !arg->is(AS_POINT))
        return;
    const as_point* p = static_cast<as_point*>(arg);
    const float (&m)[2][3] = self->m_matrix.m_;
    // The argument stays unchanged and the result is a new point. With scale 2 and translation
    // (10, 5), the point (3, 4) gives (16, 13).
    fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_point(
        fn.get_player(), m[0][0] * p->m_x + m[0][1] * p->m_y + m[0][2], m[1][0] * p->m_x + m[1][1] * p->m_y + m[1][2]));
}

} // namespace swfrt
