/*
 * Sorts each member name into a number and lets set_member and get_member branch on it, with
 * unknown names going to the as_object base. An assigned color transform is kept as an object for
 * later reads, and its values are handed to the clip in the same step.
 */
#include "swf/as_transform.h"

#include "swf/as_color_transform.h"
#include "swf/character.h"
#include "swf/player.h"
#include "swf/swfrt_environment.h"

namespace swfrt {

namespace {

constexpr int k_color_transform = 1;
constexpr int k_other = 6;

// The order matters: a name's index plus one is its member number, so "matrix" at index 2 gives 3.
const char* const s_names[] = {"colorTransform", "concatenatedColorTransform", "matrix", "concatenatedMatrix",
                               "pixelBounds"};

} // namespace

int get_transform_member(const vx_stringi& name)
{
    for (int i = 0; i < k_other - 1; ++i) {
        if (name == s_names[i])
            return i + 1;
    }
    return k_other;
}

as_transform::as_transform(player* owner, character* target) : as_object(owner), m_target(target)
{
    m_color_transform.set_null();
}

as_transform::~as_transform() = default;

void as_transform::set_member(const vx_stringi& name, const as_value& value)
{
    const int member = get_transform_member(name);
    if (member == k_other) {
        as_object::set_member(name, value);
        return;
    }
    // Geometric names stop here, so no ordinary member is ever created under them.
    if (member != k_color_transform)
        return;
    as_object* object = value.to_object();
    // Any other value resets the stored member to null and leaves the clip's colors as they are.
    if (!object || !object->is(AS_COLOR_TRANSFORM)) {
        m_color_transform.set_null();
        return;
    }
    m_color_transform.set_as_object(object);
    as_object* target = m_target.to_object();
    if (target && target->is(AS_CHARACTER))
        static_cast<character*>(target)->set_cxform(static_cast<as_color_transform*>(object)->m_transform);
}

bool as_transform::get_member(const vx_stringi& name, as_value* out)
{
    const int member = get_transform_member(name);
    if (member == k_other)
        return as_object::get_member(name, out);
    if (member == k_color_transform)
        *out = m_color_transform;
    else
        out->set_undefined();
    return true;
}

void as_global_transform_ctor(const fn_call& fn)
{
    // With any other argument count the result is not written at all.
    if (fn.nargs != 1)
        return;
    as_object* target = fn.arg(0).to_object();
    if (target && target->is(AS_CHARACTER))
        fn.result->set_as_object(
            new (swf::MEMHINT_DEFAULT) as_transform(fn.get_player(), static_cast<character*>(target)));
    else
        fn.result->set_null();
}

} // namespace swfrt
