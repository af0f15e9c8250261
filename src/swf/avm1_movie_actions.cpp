// The AVM1 actions that act on timelines and on the runtime around the
// script: frames and play states, the target of the following actions,
// clip properties by number, duplicating and removing clips, dragging,
// URLs and fscommands, random numbers and the running time.
#include <cstring>

#include "swf/as_global_trace.h"
#include "swf/avm1_run.h"
#include "swf/character.h"
#include "swf/player.h"
#include "swf/runtime_hooks.h"
#include "swf/sound.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/vx_random.h"
#include "swf/vx_timer.h"

namespace swfrt {

namespace {

// Null for a null object and for one that is not a character, so callers need a single test.
character* as_character(as_object* object)
{
    return object && object->is(AS_CHARACTER) ? static_cast<character*>(object) : nullptr;
}

// The timeline that the actions below work on. When the environment's target is no character they
// do nothing beyond popping their operands.
character* current_target(avm1_run& run)
{
    return as_character(run.env.get_target());
}

void op_next_frame(avm1_run& run)
{
    if (character* target = current_target(run))
        target->goto_frame(target->get_current_frame() + 1);
}

void op_prev_frame(avm1_run& run)
{
    if (character* target = current_target(run))
        target->goto_frame(target->get_current_frame() - 1);
}

void op_play(avm1_run& run)
{
    if (character* target = current_target(run))
        target->set_play_state(character::PLAY);
}

void op_stop(avm1_run& run)
{
    if (character* target = current_target(run))
        target->set_play_state(character::STOP);
}

void op_stop_sounds(avm1_run&)
{
    if (sound_handler* handler = get_sound_handler())
        handler->stop_all_sounds();
}

void op_goto_frame(avm1_run& run)
{
    // The frame number is passed on as stored in the code, and no play state is set here.
    if (character* target = current_target(run))
        target->goto_frame(run.payload_u16(0));
}

void op_goto_frame_lbl(avm1_run& run)
{
    vx_string label;
    run.payload_string(0, &label);
    if (character* target = current_target(run))
        target->goto_labeled_frame(label.c_str());
}

// Jumps to a frame given by label or number, then plays or stops as the payload byte says. The
// play state changes only after a jump was attempted with a usable frame; an unknown label that is
// no number leaves the clip as it was.
void op_goto_frame_exp(avm1_run& run)
{
    const character::play_state state = run.payload_u8(0) == 0 ? character::STOP : character::PLAY;
    const as_value frame(run.top(0));
    // Held by reference count, because the target is used again after the jump.
    smart_ptr<character> target(current_target(run));
    if (target) {
        if (frame.is_string()) {
            double number = 0;
            // The label has priority: the text "12" goes to a frame labelled 12 if there is one,
            // and only otherwise to frame number 12.
            if (target->goto_labeled_frame(frame.to_string())) {
                target->set_play_state(state);
            } else if (string_to_number(&number, frame.to_string())) {
                target->goto_frame(to_int32(number));
                target->set_play_state(state);
            }
        } else if (frame.is_number() && frame.to_number() == frame.to_number()) {
            // The comparison of the number with itself above keeps NaN out, the one value that is
            // not equal to itself.
            target->goto_frame(to_int32(frame.to_number()));
            target->set_play_state(state);
        }
    }
    run.drop(1);
}

void op_call_frame(avm1_run& run)
{
    const as_value frame(run.top(0));
    if (character* target = current_target(run)) {
        // The called actions are script and may remove this clip; the reference keeps it alive
        // until the call returns.
        smart_ptr<character> keep(target);
        target->call_frame_actions(frame);
    }
    run.drop(1);
}

void op_wait_for_fr_exp(avm1_run& run)
{
    run.drop(1);  // the guarded actions always run
}

void op_set_target(avm1_run& run)
{
    vx_string path;
    run.payload_string(0, &path);
    // The target the run began with goes along as the base, so a second switch gets the same base
    // as the first one.
    run.env.set_target(as_value(path), run.entry_target.get_ptr());
}

void op_set_target_exp(avm1_run& run)
{
    const as_value path(run.top(0));
    run.env.set_target(path, run.entry_target.get_ptr());
    run.drop(1);
}

// Operands from the top: property number, then target. A target that is no character gives
// undefined, and the two operands are replaced either way.
void op_get_prop(avm1_run& run)
{
    smart_ptr<as_object> target(as_character(run.env.find_target(run.top(1))));
    const int number = to_int32(run.top(0).to_number());
    const as_value value = target ? get_property(target.get_ptr(), number) : as_value();
    run.replace(2, value);
}

void op_set_prop(avm1_run& run)
{
    smart_ptr<as_object> target(as_character(run.env.find_target(run.top(2))));
    if (target) {
        const int number = to_int32(run.top(1).to_number());
        const as_value value(run.top(0));
        // Operands from the top: value, number, target. They stay on the stack during the call and
        // are popped below even if no target was found, so the depth does not depend on the
        // outcome.
        set_property(target.get_ptr(), number, value);
    }
    run.drop(3);
}

// Operands from the top: depth, new name, source clip.
void op_dup_sprite(avm1_run& run)
{
    const as_value source_value(run.top(2));
    smart_ptr<character> source(as_character(source_value.to_object()));
    if (!source) {
        // The source may also be given by name; the name is then looked up as a variable, through
        // the open With blocks too.
        const as_value found = run.env.get_variable(source_value.to_vx_string(), run.with_stack);
        source = as_character(found.to_object());
    }
    if (source) {
        const vx_string name(run.top(1).to_vx_string());
        source->clone_display_object(name, to_int32(run.top(0).to_number()));
    }
    run.drop(3);
}

void op_rem_sprite(avm1_run& run)
{
    smart_ptr<character> target(as_character(run.env.find_target(run.top(0))));
    if (target) {
        // Only a clip whose parent is a sprite can be taken out; a movie without a parent stays.
        // The smart pointer keeps the clip valid while its parent lets go of it.
        character* parent = target->get_parent();
        if (parent && parent->is(AS_SPRITE))
            parent->remove_display_object(target.get_ptr());
    }
    run.drop(1);
}

void op_trace(avm1_run& run)
{
    as_value result;
    static const as_value s_no_this;
    // Calls the native trace with one argument, read in place from the stack, so the value may
    // only be popped afterwards. The result is dropped.
    as_global_trace(fn_call(&result, nullptr, &s_no_this, &run.env, 1, run.index_of(0)));
    run.drop(1);
}

// Operands from the top: target, lock flag, bound flag and, only if the bound flag is set, y2, x2,
// y1 and x1. The operands are popped before the drag begins, also when the target is invalid and
// no drag follows.
void op_start_drag(avm1_run& run)
{
    character::drag_state state;
    smart_ptr<character> target(as_character(run.env.find_target(run.top(0))));
    if (target)
        state.m_character = target.get_ptr();
    else
        log_error("error: start_drag of invalid target '%s'.\n", run.top(0).to_string());
    state.m_lock_center = run.top(1).to_bool();
    state.m_bound = run.top(2).to_bool();
    int consumed = 3;
    if (state.m_bound) {
        const float x1 = static_cast<float>(run.top(6).to_number()) * 20.0f;
        const float y1 = static_cast<float>(run.top(5).to_number()) * 20.0f;
        const float x2 = static_cast<float>(run.top(4).to_number()) * 20.0f;
        const float y2 = static_cast<float>(run.top(3).to_number()) * 20.0f;
        // The corners may come in any order and are sorted here; rect takes both x values before
        // the y values. With x1 100 and x2 40, scaled by 20, the range runs from 800 to 2000.
        state.m_bound_rect = rect(x1 < x2 ? x1 : x2, x1 < x2 ? x2 : x1, y1 < y2 ? y1 : y2, y1 < y2 ? y2 : y1);
        // The four bounds join the three fixed operands, so 7 values are popped instead of 3.
        consumed += 4;
    }
    run.drop(consumed);
    // The drag is set on the root movie of the current target, not on that of the dragged clip.
    character* self = current_target(run);
    character* movie = self ? self->get_root_movie() : nullptr;
    if (movie && target)
        movie->set_drag_state(state);
}

void op_stop_drag(avm1_run& run)
{
    character* self = current_target(run);
    if (character* movie = self ? self->get_root_movie() : nullptr)
        movie->stop_drag();
}

void op_random(avm1_run& run)
{
    int limit = to_int32(run.top(0).to_number());
    // Raised to 1 so that the remainder below never divides by zero. A limit of 6 gives 0 to 5;
    // limits of 1 or less give 0.
    if (limit < 1)
        limit = 1;
    const uint32_t value = vx_random::next_random() % static_cast<uint32_t>(limit);
    run.replace(1, as_value(static_cast<double>(value)));
}

void op_get_timer(avm1_run& run)
{
    player* owner = run.env.get_player();
    // Time counts from the start of the player; without a player the bare tick count is pushed.
    const uint64_t start = owner ? owner->get_start_time() : 0;
    run.push(as_value(static_cast<double>(vx_timer::get_ticks() - start)));
}

// A URL: "FSCommand:" (exact case) goes to the host, anything else to the
// movie loader.
void get_url(avm1_run& run, const vx_string& url, const as_value& target)
{
    static const char k_prefix[] = "FSCommand:";
    constexpr int k_prefix_length = sizeof(k_prefix) - 1;
    // The length is compared first, so memcmp does not read past a short url. The prefix length
    // leaves out the terminator and is 10: "FSCommand:quit" hands "quit" to the host.
    if (url.length() >= k_prefix_length && std::memcmp(url.c_str(), k_prefix, k_prefix_length) == 0) {
        fscommand_callback handler = get_fscommand_callback();
        character* self = current_target(run);
        character* movie = self ? self->get_root_movie() : nullptr;
        // With no handler or no movie the command is dropped; it does not fall through to the
        // loader.
        if (handler && movie) {
            const vx_string arguments(target.to_vx_string());
            handler(movie, url.c_str() + k_prefix_length, arguments.c_str());
        }
        return;
    }
    run.env.load_file(url.c_str(), target);
}

void op_get_url(avm1_run& run)
{
    vx_string url;
    vx_string target;
    // The inner call reads the url and returns the offset behind it, which is where the outer call
    // starts the target.
    run.payload_string(run.payload_string(0, &url), &target);
    get_url(run, url, as_value(target));
}

void op_get_url2(avm1_run& run)
{
    // Both operands are copied, so the host or the loader works on values that do not depend on
    // the stack.
    const vx_string url(run.top(1).to_vx_string());
    const as_value target(run.top(0));
    get_url(run, url, target);
    run.drop(2);
}

// Its code has a payload, which the loop passes over on its own; the actions behind it run in any
// case.
void op_skip(avm1_run&)
{
}

const avm1_action s_movie_actions[] = {
    {0x04, op_next_frame},      {0x05, op_prev_frame},     {0x06, op_play},         {0x07, op_stop},
    {0x08, avm1_todo_action},   {0x09, op_stop_sounds},    {0x20, op_set_target_exp}, {0x22, op_get_prop},
    {0x23, op_set_prop},        {0x24, op_dup_sprite},     {0x25, op_rem_sprite},   {0x26, op_trace},
    {0x27, op_start_drag},      {0x28, op_stop_drag},      {0x30, op_random},       {0x34, op_get_timer},
    {0x45, avm1_todo_action},   {0x81, op_goto_frame},     {0x83, op_get_url},      {0x8A, op_skip},
    {0x8B, op_set_target},      {0x8C, op_goto_frame_lbl}, {0x8D, op_wait_for_fr_exp}, {0x9A, op_get_url2},
    {0x9E, op_call_frame},      {0x9F, op_goto_frame_exp},
};

} // namespace

const avm1_action* avm1_movie_actions(int* count)
{
    *count = static_cast<int>(sizeof(s_movie_actions) / sizeof(s_movie_actions[0]));
    return s_movie_actions;
}

} // namespace swfrt
