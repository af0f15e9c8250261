/*
 * Maps script names onto the eight numbers of a cxform. A name is first turned into a member
 * number, which either selects one float through field, marks the combined "rgb" colour, or sends
 * the access on to the plain as_object members. The constructor fills the same slots by position.
 */
#include "swf/as_color_transform.h"

#include "swf/as_value.h"
#include "swf/swfrt_environment.h"

namespace swfrt {

namespace {

constexpr int k_rgb = 9;
constexpr int k_other = 10;

// The order is fixed: index plus one is the member number that field decodes, and "rgb" must stay
// at index 8.
const char* const s_names[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                               "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset",
                               "rgb"};

// Members 1..4 are the multipliers, 5..8 the additions.
float& field(cxform& cx, int member)
{
    // Member 3 is m_[2][0] and member 7 is m_[2][1], both blue.
    return member <= 4 ? cx.m_[member - 1][0] : cx.m_[member - 5][1];
}

} // namespace

int get_color_transform_member(const vx_stringi& name)
{
    for (int i = 0; i < k_rgb; ++i) {
        if (name == s_names[i])
            return i + 1;
    }
    return k_other;
}

void as_color_transform::set_member(const vx_stringi& name, const as_value& value)
{
    const int member = get_color_transform_member(name);
    if (member == k_other) {
        as_object::set_member(name, value);
    } else if (member == k_rgb) {
        // With the multipliers at zero only the offsets count: 0xFF8000 stores 255, 128 and 0,
        // with alpha at 255.
        const int v = to_int32(value.to_number());
        for (auto& channel : m_transform.m_)
            channel[0] = 0.0f;
        m_transform.m_[0][1] = static_cast<float>((v >> 16) & 255);
        m_transform.m_[1][1] = static_cast<float>((v >> 8) & 255);
        m_transform.m_[2][1] = static_cast<float>(v & 255);
        m_transform.m_[3][1] = 255.0f;
    } else {
        field(m_transform, member) = finite_or_zero(static_cast<float>(value.to_number()));
    }
}

bool as_color_transform::get_member(const vx_stringi& name, as_value* out)
{
    const int member = get_color_transform_member(name);
    if (member == k_other)
        return as_object::get_member(name, out);
    // The name is known, so the lookup succeeds, but no combined colour is computed for it.
    if (member == k_rgb)
        out->set_undefined();
    else
        out->set_double(field(m_transform, member));
    return true;
}

void as_global_color_transform_ctor(const fn_call& fn)
{
    as_color_transform* ct = new (swf::MEMHINT_DEFAULT) as_color_transform(fn.get_player());
    // Fewer than eight arguments fill the leading members; more than eight are all ignored.
    if (fn.nargs <= 8) {
        for (int i = 0; i < fn.nargs; ++i)
            field(ct->m_transform, i + 1) = finite_or_zero(static_cast<float>(fn.arg(i).to_number()));
    }
    fn.result->set_as_object(ct);
}

} // namespace swfrt
