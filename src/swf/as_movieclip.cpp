/*
 * Implements the clip methods that scripts call, plus the MovieClip constructor. A routine finds
 * its clip through movieclip_target, returns quietly when there is none, converts its arguments
 * and passes the work to the clip, its parent's display list, the root, the environment or the
 * clip's canvas. s_methods ties script names to routines and is the one source for registration,
 * the method count and the name lookup. add_movieclip_methods has to run before scripts can find
 * these methods in the standard sprite table. Calls that can release a clip are made while a smart
 * pointer holds it.
 */
#include "swf/as_movieclip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "swf/canvas.h"
#include "swf/player.h"
#include "swf/root.h"
#include "swf/sprite_definition.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_standard_tables.h"

namespace swfrt {

namespace {

// Used before casts to integer types in lineStyle, where a NaN or an out-of-range value must not
// reach the cast.
float fclamp(float v, float lo, float hi)
{
    // NaN gives lo.
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

// An ActionScript depth as the internal one; depths that do not fit the
// 16-bit field are refused with a log line.
bool internal_depth(const as_value& value, const char* method, int* out)
{
    // The sum is made in 64 bits because a script depth near the 32-bit limit would overflow an
    // int. Script depths -16384 to 49151 map to 0 to 65535; 49152 is refused.
    const int64_t depth = static_cast<int64_t>(to_int32(value.to_number())) + k_movieclip_depth_offset;
    if (depth < 0 || depth > 0xFFFF) {
        // The offset is taken off again, so the log shows the depth the script passed.
        log_error("%s: depth %lld is out of range\n", method,
                  static_cast<long long>(depth - k_movieclip_depth_offset));
        return false;
    }
    *out = static_cast<int>(depth);
    return true;
}

// 0xRRGGBB with the given alpha.
rgba color_of(const as_value& value, uint8_t alpha)
{
    // Going through unsigned makes the shifts well defined for negative input. 0xFF8000 gives red
    // 255, green 128 and blue 0, and bits above the lower 24 are dropped.
    const uint32_t bits = static_cast<uint32_t>(to_int32(value.to_number()));
    return rgba(static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits), alpha);
}

// A pixel coordinate as twips.
float twips(const as_value& value)
{
    // The product is formed in double and narrowed once at the end; 1.5 pixels become 30 twips.
    return static_cast<float>(value.to_number() * 20.0);
}

// Null when the clip has no parent or the parent is not a sprite. Callers take this to mean there
// is no display list to move the clip in or remove it from.
sprite_instance* sprite_parent(sprite_instance* clip)
{
    character* parent = clip->get_parent();
    return parent && parent->is(AS_SPRITE) ? static_cast<sprite_instance*>(parent) : nullptr;
}

void sprite_play(const fn_call& fn)
{
    if (sprite_instance* clip = movieclip_target(fn))
        clip->set_play_state(character::PLAY);
}

void sprite_stop(const fn_call& fn)
{
    if (sprite_instance* clip = movieclip_target(fn))
        clip->set_play_state(character::STOP);
}

// Shared body of gotoAndStop and gotoAndPlay. A missing argument is logged, while a NaN or a value
// that is neither string nor number is ignored without a message, leaving both frame and play
// state as they were.
void goto_and(const fn_call& fn, character::play_state state, const char* message)
{
    sprite_instance* clip = movieclip_target(fn);
    if (!clip)
        return;
    if (fn.nargs < 1) {
        log_error("%s", message);
        return;
    }
    const as_value& frame = fn.arg(0);
    const bool usable = frame.is_string() || (frame.is_number() && !std::isnan(frame.to_number()));
    if (!usable)
        return;
    // Changing frame may run scripts that remove the clip, and it is used again afterwards.
    smart_ptr<sprite_instance> keep(clip);
    // Numbers also go in as text, through the string form of goto_frame; nextFrame and prevFrame
    // use the integer form with a 0-based index instead.
    clip->goto_frame(frame.to_vx_string());
    // Set after the jump, so the requested state has the last word over anything the jump did to
    // it.
    clip->set_play_state(state);
}

void sprite_goto_and_stop(const fn_call& fn)
{
    goto_and(fn, character::STOP, "error: sprite_goto_and_stop needs one arg\n");
}

void sprite_goto_and_play(const fn_call& fn)
{
    goto_and(fn, character::PLAY, "error: sprite_goto_and_play needs one arg\n");
}

void sprite_next_frame(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (!clip)
        return;
    // Frames count from 0 here: in a clip of 10 frames, frame 9 is the last, 9 + 1 < 10 fails and
    // the clip stays there. It is stopped in either case.
    if (clip->get_current_frame() + 1 < clip->get_frame_count())
        clip->goto_frame(clip->get_current_frame() + 1);
    clip->set_play_state(character::STOP);
}

void sprite_prev_frame(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (!clip)
        return;
    // On frame 0 there is nothing before it, so the clip is only stopped.
    if (clip->get_current_frame() > 0)
        clip->goto_frame(clip->get_current_frame() - 1);
    clip->set_play_state(character::STOP);
}

void sprite_get_bytes_loaded(const fn_call& fn)
{
    if (sprite_instance* clip = movieclip_target(fn))
        *fn.result = as_value(clip->get_loaded_bytes());
}

void sprite_get_bytes_total(const fn_call& fn)
{
    if (sprite_instance* clip = movieclip_target(fn))
        *fn.result = as_value(clip->get_file_bytes());
}

// Accepts a depth or another clip. A free depth just moves this clip; an occupied depth or a given
// clip leads to the exchange at the end, which requires two sprites under the same sprite parent.
void sprite_swap_depths(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (!clip)
        return;
    if (fn.nargs != 1) {
        log_error("swapDepths needs one arg\n");
        return;
    }
    const as_value& target = fn.arg(0);
    character* other = nullptr;
    if (target.is_number()) {
        if (std::isnan(target.to_number())) {
            log_error("swapDepths has received invalid arg\n");
            return;
        }
        int depth = 0;
        // Asking for the depth the clip already has ends here, before any search of the parent's
        // list.
        if (!internal_depth(target, "swapDepths", &depth) || depth == clip->get_depth())
            return;
        sprite_instance* parent = sprite_parent(clip);
        if (!parent) {
            log_error("can't do _root.swapDepths\n");
            return;
        }
        other = parent->get_display_list().get_character_at_depth(depth);
        // Nobody holds that depth, so there is nothing to exchange and the move alone completes
        // the call.
        if (!other) {
            parent->get_display_list().change_character_depth(clip, depth);
            return;
        }
    } else if (target.is_object()) {
        as_object* object = target.to_object();
        other = object && object->is(AS_CHARACTER) ? static_cast<character*>(object) : nullptr;
    } else {
        log_error("swapDepths has received invalid arg\n");
        return;
    }
    // This also catches a character found at the requested depth that is not a sprite, such as a
    // plain shape; it is not swapped.
    if (!other || !other->is(AS_SPRITE)) {
        log_error("It is impossible to swap NULL character\n");
        return;
    }
    character* parent = clip->get_parent();
    // The exchange happens within one display list, so clips under different parents cannot trade
    // places.
    if (!parent || parent != other->get_parent() || !parent->is(AS_SPRITE)) {
        log_error("MovieClips should have the same parent\n");
        return;
    }
    if (other == clip)
        return;
    // Both clips are held until the exchange is finished, in case the list lets go of one on the
    // way.
    smart_ptr<character> keep_a(clip);
    smart_ptr<character> keep_b(other);
    // The depth is saved before it is overwritten. The depths stored in the two characters and
    // their places in the list have to change together, or later lookups by depth would disagree
    // with the clips.
    const int depth = clip->get_depth();
    clip->set_depth(other->get_depth());
    other->set_depth(depth);
    static_cast<sprite_instance*>(parent)->get_display_list().swap_characters(clip, other);
}

void sprite_duplicate_movieclip(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (!clip)
        return;
    if (fn.nargs < 2) {
        log_error("duplicateMovieClip needs 2 or 3 args\n");
        return;
    }
    int depth = 0;
    if (!internal_depth(fn.arg(1), "duplicateMovieClip", &depth))
        return;
    // The arguments are the new name and the script depth; internal_depth has already shifted the
    // depth, so script depth 1 arrives here as 16385.
    sprite_instance* copy = clip->clone_display_object(fn.arg(0).to_vx_string(), depth);
    if (!copy) {
        fn.result->set_null();
        return;
    }
    // The initial members are copied once the duplicate exists, so they override members of the
    // same name set while cloning. The third argument is read only when exactly three were given.
    as_object* init = fn.nargs == 3 ? fn.arg(2).to_object() : nullptr;
    if (init)
        init->copy_to(copy);
    *fn.result = as_value(static_cast<as_object*>(copy));
}

void sprite_get_depth(const fn_call& fn)
{
    // The reverse of internal_depth: internal 16385 gives 1 and internal 0 gives -16384, so
    // negative results are normal.
    if (sprite_instance* clip = movieclip_target(fn))
        *fn.result = as_value(static_cast<int>(clip->get_depth()) - k_movieclip_depth_offset);
}

void sprite_create_empty_movieclip(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (!clip)
        return;
    if (fn.nargs != 2) {
        log_error("createEmptyMovieClip needs 2 args\n");
        return;
    }
    int depth = 0;
    if (!internal_depth(fn.arg(1), "createEmptyMovieClip", &depth))
        return;
    character* child = clip->add_empty_movieclip(fn.arg(0).to_string(), depth);
    *fn.result = as_value(static_cast<as_object*>(child));
}

void sprite_remove_movieclip(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (!clip)
        return;
    // A clip without a sprite parent, such as the root movie, cannot be removed this way and the
    // call does nothing.
    if (sprite_instance* parent = sprite_parent(clip)) {
        // The parent's list may hold the last reference, so the clip is kept alive until the
        // removal has returned.
        smart_ptr<sprite_instance> keep(clip);
        parent->remove_display_object(static_cast<character*>(clip));
    }
}

// x or y of hitTest: only a number value counts, NaN as 0.
float hit_coordinate(const as_value& value)
{
    // A numeric string is not converted and counts as 0 too. A real number comes back in twips, so
    // 10 gives 200.
    if (!value.is_number() || std::isnan(value.to_number()))
        return 0.0f;
    return twips(value);
}

// One argument tests against another character, and two or more test a point. The result is set to
// false first, so a missing clip or target also answers false.
void sprite_hit_test(const fn_call& fn)
{
    *fn.result = as_value(false);
    sprite_instance* clip = movieclip_target(fn);
    if (!clip)
        return;
    if (fn.nargs == 0) {
        log_error("hitTest() wrong parameters\n");
        return;
    }
    if (fn.nargs == 1) {
        as_object* target = fn.env ? fn.env->find_target(fn.arg(0)) : nullptr;
        if (!target || !target->is(AS_CHARACTER)) {
            log_error("hitTest: can't find target\n");
            return;
        }
        *fn.result = as_value(clip->hit_test(static_cast<character*>(target)));
        return;
    }
    // The shape flag is read only with exactly three arguments; otherwise it is false.
    const bool shape = fn.nargs == 3 && fn.arg(2).to_bool();
    *fn.result = as_value(clip->hit_test(hit_coordinate(fn.arg(0)), hit_coordinate(fn.arg(1)), shape));
}

void sprite_start_drag(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (!clip)
        return;
    character::drag_state state;
    state.m_character = clip;
    if (fn.nargs >= 1)
        state.m_lock_center = fn.arg(0).to_bool();
    // Limits need all four sides after the lock flag; with two to four arguments the drag starts
    // without bounds.
    if (fn.nargs >= 5) {
        const float left = twips(fn.arg(1));
        const float top = twips(fn.arg(2));
        const float right = twips(fn.arg(3));
        const float bottom = twips(fn.arg(4));
        // Sides may come in either order: left 100 and right 20 become a range of 400 to 2000
        // twips.
        state.m_bound_rect =
            rect(std::min(left, right), std::max(left, right), std::min(top, bottom), std::max(top, bottom));
        state.m_bound = true;
    }
    clip->set_drag_state(state);
}

void sprite_stop_drag(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    root* r = clip ? clip->get_root() : nullptr;
    // Only the clip being dragged can end the drag; a call on another clip leaves it running.
    if (r && r->get_drag_state().m_character.get_ptr() == clip)
        r->stop_drag();
}

void sprite_load_movie(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (!clip || fn.nargs < 1 || !fn.env)
        return;
    // The string is kept in a local so that the pointer handed to load_file stays valid for the
    // whole call.
    const vx_string url = fn.arg(0).to_vx_string();
    fn.env->load_file(url.c_str(), as_value(static_cast<as_object*>(clip)));
}

void sprite_unload_movie(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (!clip || !fn.env)
        return;
    fn.env->load_file("", as_value(static_cast<as_object*>(clip)));
}

void sprite_get_next_highest_depth(const fn_call& fn)
{
    if (sprite_instance* clip = movieclip_target(fn))
        *fn.result = as_value(std::max(0, clip->get_highest_depth() - k_movieclip_depth_offset));
}

void sprite_get_instance_at_depth(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (!clip)
        return;
    // Null is set before the depth is checked, so a missing or out-of-range depth and an empty
    // place all answer null.
    fn.result->set_null();
    int depth = 0;
    if (fn.nargs < 1 || !internal_depth(fn.arg(0), "getInstanceAtDepth", &depth))
        return;
    if (character* ch = clip->get_display_list().get_character_at_depth(depth))
        *fn.result = as_value(static_cast<as_object*>(ch));
}

void sprite_create_text_field(const fn_call& fn)
{
    fn.result->set_null();
    sprite_instance* clip = movieclip_target(fn);
    if (!clip)
        return;
    if (fn.nargs != 6) {
        log_error("createTextField: the number of arguments must be 6\n");
        return;
    }
    // Text fields come with the text renderer; until then there is none
    // to make and the result stays null.
}

void sprite_attach_movie(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (!clip)
        return;
    if (fn.nargs < 3) {
        log_error("attachMovie needs 3 or 4 args\n");
        return;
    }
    int depth = 0;
    if (!internal_depth(fn.arg(2), "attachMovie", &depth))
        return;
    // The arguments are the exported name, the new instance name and the shifted depth. A null
    // return means nothing was attached, and the script sees null.
    sprite_instance* child = clip->attach_movie(fn.arg(0).to_vx_string(), fn.arg(1).to_vx_string(), depth);
    if (!child) {
        fn.result->set_null();
        return;
    }
    // As in duplicateMovieClip, the members are copied after the child has been made, so they
    // replace equal names it already has.
    as_object* init = fn.nargs > 3 ? fn.arg(3).to_object() : nullptr;
    if (init)
        init->copy_to(child);
    *fn.result = as_value(static_cast<as_object*>(child));
}

void sprite_begin_fill(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    canvas* c = clip ? clip->get_canvas() : nullptr;
    if (!c)
        return;
    // With no colour argument the fill is opaque black.
    c->begin_fill(fn.nargs >= 1 ? color_of(fn.arg(0), 255) : rgba(0, 0, 0, 255));
}

void sprite_end_fill(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (canvas* c = clip ? clip->get_canvas() : nullptr)
        c->end_fill();
}

void sprite_line_to(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    canvas* c = clip ? clip->get_canvas() : nullptr;
    if (c && fn.nargs >= 2)
        c->line_to(twips(fn.arg(0)), twips(fn.arg(1)));
}

void sprite_move_to(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    canvas* c = clip ? clip->get_canvas() : nullptr;
    if (c && fn.nargs >= 2)
        c->move_to(twips(fn.arg(0)), twips(fn.arg(1)));
}

void sprite_curve_to(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    canvas* c = clip ? clip->get_canvas() : nullptr;
    // The control point comes first and the end point second, as in the script call; with fewer
    // than four values nothing is drawn.
    if (c && fn.nargs >= 4)
        c->curve_to(twips(fn.arg(0)), twips(fn.arg(1)), twips(fn.arg(2)), twips(fn.arg(3)));
}

void sprite_clear(const fn_call& fn)
{
    if (sprite_instance* clip = movieclip_target(fn))
        clip->clear_canvas();
}

void sprite_line_style(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    canvas* c = clip ? clip->get_canvas() : nullptr;
    if (!c)
        return;
    // Without arguments the line style is removed and a new path is begun, so what follows is kept
    // apart from the lines already drawn.
    if (fn.nargs == 0) {
        c->clear_line_style();
        c->add_path(false);
        return;
    }
    // Clamping to 255 pixels keeps the width within 16 bits: 255 * 20 is 5100. A width of 1.5
    // pixels becomes 30 twips.
    const float pixels = fclamp(static_cast<float>(fn.arg(0).to_number()), 0.0f, 255.0f);
    const uint16_t width = static_cast<uint16_t>(pixels * 20.0f);
    uint8_t alpha = 255;
    // Alpha arrives as a percentage and is cut, not rounded: 50 gives 127.5 and is stored as 127.
    // Without this argument the line is opaque.
    if (fn.nargs >= 3)
        alpha = static_cast<uint8_t>(fclamp(static_cast<float>(fn.arg(2).to_number()), 0.0f, 100.0f) / 100.0f * 255.0f);
    const rgba color = fn.nargs >= 2 ? color_of(fn.arg(1), alpha) : rgba(0, 0, 0, alpha);
    c->set_line_style(width, color);
}

void sprite_set_fps(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    if (clip && fn.nargs == 1)
        clip->set_fps(static_cast<float>(fn.arg(0).to_number()));
}

void sprite_add_frame_script(const fn_call& fn)
{
    sprite_instance* clip = movieclip_target(fn);
    // Takes exactly one pair of frame and function, and the frame number is passed on without an
    // offset.
    if (clip && fn.nargs == 2)
        clip->add_script(to_int32(fn.arg(0).to_number()), fn.arg(1).to_function());
}

struct method_row {
    const char* name;
    as_c_function_ptr routine;
};

const method_row s_methods[] = {
    {"play", sprite_play},
    {"stop", sprite_stop},
    {"gotoAndStop", sprite_goto_and_stop},
    {"gotoAndPlay", sprite_goto_and_play},
    {"nextFrame", sprite_next_frame},
    {"prevFrame", sprite_prev_frame},
    {"getBytesLoaded", sprite_get_bytes_loaded},
    {"getBytesTotal", sprite_get_bytes_total},
    {"swapDepths", sprite_swap_depths},
    {"duplicateMovieClip", sprite_duplicate_movieclip},
    {"getDepth", sprite_get_depth},
    {"createEmptyMovieClip", sprite_create_empty_movieclip},
    {"removeMovieClip", sprite_remove_movieclip},
    {"hitTest", sprite_hit_test},
    {"startDrag", sprite_start_drag},
    {"stopDrag", sprite_stop_drag},
    {"loadMovie", sprite_load_movie},
    {"unloadMovie", sprite_unload_movie},
    {"getNextHighestDepth", sprite_get_next_highest_depth},
    {"getInstanceAtDepth", sprite_get_instance_at_depth},
    {"createTextField", sprite_create_text_field},
    {"attachMovie", sprite_attach_movie},
    {"beginFill", sprite_begin_fill},
    {"endFill", sprite_end_fill},
    {"lineTo", sprite_line_to},
    {"moveTo", sprite_move_to},
    {"curveTo", sprite_curve_to},
    {"clear", sprite_clear},
    {"lineStyle", sprite_line_style},
    {"setFPS", sprite_set_fps},
    {"addFrameScript", sprite_add_frame_script},
};

// Adding or removing a row stops the build until this number is updated as well.
static_assert(sizeof(s_methods) / sizeof(s_methods[0]) == 31, "the sprite method table has 31 entries");

} // namespace

sprite_instance* movieclip_target(const fn_call& fn)
{
    // A clip as this wins over the environment's target; the fallback serves calls made without an
    // object, such as a bare stop().
    if (fn.this_ptr && fn.this_ptr->is(AS_SPRITE))
        return static_cast<sprite_instance*>(fn.this_ptr);
    as_object* target = fn.env ? fn.env->get_target() : nullptr;
    return target && target->is(AS_SPRITE) ? static_cast<sprite_instance*>(target) : nullptr;
}

void add_movieclip_methods()
{
    // These go once into a table for all sprites, unlike the matrix and loader methods, which are
    // added to each object.
    for (const method_row& row : s_methods)
        add_standard_method(BUILTIN_SPRITE_METHOD, vx_stringi(row.name), as_value(row.routine));
}

int movieclip_method_count()
{
    return static_cast<int>(sizeof(s_methods) / sizeof(s_methods[0]));
}

const char* movieclip_method_name(int index)
{
    // An index outside the table gives null, so the names can be walked without knowing the count.
    return index >= 0 && index < movieclip_method_count() ? s_methods[index].name : nullptr;
}

void as_global_movieclip_ctor(const fn_call& fn)
{
    player* owner = fn.get_player();
    if (!owner)
        return;
    root* r = owner->get_root();
    as_object* movie = owner->get_root_movie();
    character* parent = movie && movie->is(AS_CHARACTER) ? static_cast<character*>(movie) : nullptr;
    // The new clip is built on a fresh, empty definition, held here so that it outlives the
    // construction of the clip.
    smart_ptr<sprite_definition> empty(new (swf::MEMHINT_DEFAULT) sprite_definition(owner, nullptr));
    // The local pointer gives up its reference on return, so the result has to take the clip
    // before that.
    smart_ptr<sprite_instance> clip(new (swf::MEMHINT_DEFAULT) sprite_instance(owner, empty.get_ptr(), r, parent, 0));
    *fn.result = as_value(static_cast<as_object*>(clip.get_ptr()));
}

} // namespace swfrt
