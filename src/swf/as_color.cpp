/*
 * Gives scripts a handle for reading and writing a clip's colour multipliers. Each routine finds
 * the clip through target_of, which gives null for a wrong this object or a dead clip, and then
 * leaves the result or the clip as it was. Rows 0 to 3 of the transform are red, green, blue and
 * alpha, and column 0 is the multiplier. setRGB edits the current transform, whereas setTransform
 * starts again from the one saved at construction.
 */
#include "swf/as_color.h"

#include <cmath>

#include "swf/character.h"
#include "swf/swfrt_environment.h"

namespace swfrt {

namespace {

// The this-object's live target, or null.
character* target_of(const fn_call& fn)
{
    if (!fn.this_ptr || !fn.this_ptr->is(AS_COLOR))
        return nullptr;
    return static_cast<as_color*>(fn.this_ptr)->get_target();
}

const char* const s_pairs[4][2] = {{"ra", "rb"}, {"ga", "gb"}, {"ba", "bb"}, {"aa", "ab"}};

} // namespace

int color_channel_byte(float multiplier)
{
    // Rounds up: 0.5 gives 127.5, hence 128.
    const float scaled = std::ceil(multiplier * 255.0f);
    if (!(scaled > 0.0f))
        return 0;  // negative and NaN
    if (scaled >= 4294967296.0f)
        return 0;  // beyond unsigned: no defined low byte; read as 0
    // Keeps the low byte without clamping, so a multiplier of 2.0 gives 510 and reads as 254.
    return static_cast<int>(static_cast<uint32_t>(scaled) & 255u);
}

// The target must not be null, since its transform is read here to become the base.
as_color::as_color(player* owner, character* target) : as_object(owner), m_target(target), m_base(target->get_cxform())
{
    builtin_member("getRGB", as_value(as_color_getRGB));
    builtin_member("setRGB", as_value(as_color_setRGB));
    builtin_member("getTransform", as_value(as_color_gettransform));
    builtin_member("setTransform", as_value(as_color_settransform));
    set_ctor(as_value(as_global_color_ctor));
}

as_color::~as_color() = default;

character* as_color::get_target()
{
    character* target = m_target.get_ptr();
    if (!target)
        m_target = nullptr;
    return target;
}

void as_global_color_ctor(const fn_call& fn)
{
    // With any other argument count, or an argument that is no character, the result is left
    // untouched.
    as_object* target = fn.nargs == 1 ? fn.arg(0).to_object() : nullptr;
    if (target && target->is(AS_CHARACTER))
        fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_color(fn.get_player(), static_cast<character*>(target)));
}

void as_color_getRGB(const fn_call& fn)
{
    if (character* target = target_of(fn)) {
        const cxform& cx = target->get_cxform();
        fn.result->set_int(color_channel_byte(cx.m_[0][0]) * 65536 + color_channel_byte(cx.m_[1][0]) * 256 +
                           color_channel_byte(cx.m_[2][0]));
    }
}

void as_color_setRGB(const fn_call& fn)
{
    character* target = target_of(fn);
    if (!target || fn.nargs < 1)
        return;
    const int v = to_int32(fn.arg(0).to_number());
    // Edits a full copy, so alpha and the second column survive. 0xFF8000 sets the multipliers to
    // 1, about 0.502 and 0.
    cxform cx = target->get_cxform();
    cx.m_[0][0] = static_cast<float>((v >> 16) & 255) / 255.0f;
    cx.m_[1][0] = static_cast<float>((v >> 8) & 255) / 255.0f;
    cx.m_[2][0] = static_cast<float>(v & 255) / 255.0f;
    target->set_cxform(cx);
}

void as_color_gettransform(const fn_call& fn)
{
    character* target = target_of(fn);
    if (!target)
        return;
    const cxform& cx = target->get_cxform();
    as_object* result = new (swf::MEMHINT_DEFAULT) as_object(fn.get_player());
    for (int channel = 0; channel < 4; ++channel) {
        const int n = color_channel_byte(cx.m_[channel][0]);
        // The percentage comes from the rounded byte, not the raw multiplier: 0.5 gives 128 and so
        // about 50.2.
        result->set_member(s_pairs[channel][0], as_value(static_cast<double>(static_cast<float>(n) / 255.0f * 100.0f)));
        result->set_member(s_pairs[channel][1], as_value(n));
    }
    fn.result->set_as_object(result);
}

void as_color_settransform(const fn_call& fn)
{
    character* target = target_of(fn);
    as_object* t = fn.nargs >= 1 ? fn.arg(0).to_object() : nullptr;
    if (!target || !t)
        return;
    smart_ptr<as_object> keep(t);
    // Starting from the saved base keeps repeated calls from compounding. The cast holds because
    // target_of has already checked the type of this.
    cxform cx = static_cast<as_color*>(fn.this_ptr)->get_base();
    for (int channel = 0; channel < 4; ++channel) {
        float& multiplier = cx.m_[channel][0];
        as_value v;
        // The percentage scales the base while the byte replaces it, and the percentage wins when
        // both exist. From a base of 0.5, "ra" 50 gives 0.25 and "rb" 51 gives 0.2. With neither,
        // the base value stays.
        if (t->get_member(s_pairs[channel][0], &v))
            multiplier = multiplier * static_cast<float>(v.to_number() / 100.0);
        else if (t->get_member(s_pairs[channel][1], &v))
            multiplier = static_cast<float>(v.to_number() / 255.0);
        multiplier = finite_or_zero(multiplier);
    }
    // A getter above may have removed the clip.
    if ((target = target_of(fn)) != nullptr)
        target->set_cxform(cx);
}

} // namespace swfrt
