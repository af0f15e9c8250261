/*
 * Turns a definition's tag lists into a live clip: frame tags change the children and queue action
 * buffers, and advance() steps the frame, runs what was queued and then descends into the
 * children. Jumps rebuild the display list by replaying or undoing the frames in between, and
 * leave their actions in a second list for the next advance. Scripts reach the clip through its
 * member, event and variable methods, which share one environment. A script may remove the clip it
 * runs in, so frame work holds a reference to the clip meanwhile. Mouse, drag and background state
 * belongs to the weakly held root; without it those calls fall back or do nothing.
 */
#include "swf/sprite_instance.h"

#include <cstdio>
#include <cstring>

#include "swf/action_buffer.h"
#include "swf/action_calls.h"
#include "swf/as_s_function.h"
#include "swf/execute_tag.h"
#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/render_handler.h"
#include "swf/root.h"
#include "swf/swf_event.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_function.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_standard_tables.h"

namespace swfrt {

namespace {

// A clip event handler of a place tag as a function of the instance's
// player: a definition read by one player may be played by another, and an
// object of one player never serves another (the handler is the instance's
// member, so its script can reach and change it). The handlers read with
// the tag have only their code.
as_value handler_for(const as_value& method, player* owner)
{
    as_object* handler = method.to_object();
    // Values that are not objects, functions already of this player and objects of other kinds
    // pass through unchanged. Only a script function of another player is rebuilt.
    if (!handler || handler->get_player() == owner || !handler->is(AS_S_FUNCTION))
        return method;
    static const array<with_stack_entry> s_no_with;
    const auto* code = static_cast<const as_s_function*>(handler);
    auto* copy = new (swf::MEMHINT_DEFAULT)
        as_s_function(owner, code->get_action_buffer(), code->get_start_pc(), s_no_with);
    // The constructor gets the buffer and the start position but not where the code ends, so the
    // length is carried over separately.
    copy->set_length(code->get_length());
    return as_value(static_cast<as_object*>(copy));
}

// Goto batches one advance runs; scripts that keep jumping wait for the
// next frame.
constexpr int k_max_goto_batches = 12;
// Temporary action lists keep this many buffers without the heap.
constexpr int k_inline_actions = 32;

// A list's buffers moved into a temporary, the list emptied.
struct taken_actions {
    // Emptying the list before the scripts run matters: what they queue lands in the now empty
    // member list, and the loop over the temporary never sees its array grow.
    explicit taken_actions(array<action_buffer*>& list) : buffers(storage, k_inline_actions)
    {
        for (action_buffer* buffer : list)
            buffers.push_back(buffer);
        list.clear();
    }
    action_buffer* storage[k_inline_actions];
    array<action_buffer*> buffers;
};

bool is_mouse_handler_name(const vx_stringi& name)
{
    static const char* const s_names[] = {"onKeyPress", "onRelease",        "onDragOver", "onDragOut",
                                          "onPress",    "onReleaseOutside", "onRollout",  "onRollover"};
    // The prefix test is case-sensitive and lets ordinary member names leave without the table
    // search, as this runs for each member set on a clip.
    if (std::strncmp(name.c_str(), "on", 2) != 0)
        return false;
    for (const char* candidate : s_names) {
        if (name == candidate)
            return true;
    }
    return false;
}

} // namespace

sprite_instance::sprite_instance(player* owner, movie_definition_sub* def, root* r, character* parent, int id)
    : character(owner, parent, id), m_def(def), m_root(r)
{
    // One flag per frame records which init actions this instance has run. The flags are cleared
    // by hand, so nothing depends on what resize() leaves in new elements. Without init actions
    // the pointer stays null and execute_frame_tags skips the step.
    if (def && def->has_init_actions()) {
        m_init_actions_executed = new (swf::MEMHINT_DEFAULT) array<bool>();
        m_init_actions_executed->resize(def->get_frame_count());
        for (bool& done : *m_init_actions_executed)
            done = false;
    }
    if (owner) {
        owner->set_alive(this);
        set_ctor(owner->get_sprite_constructor());
    }
}

sprite_instance::~sprite_instance()
{
    delete m_frame_scripts;
    delete m_init_actions_executed;
    delete m_environment;
    std::printf("delete sprite 0x%p\n", static_cast<void*>(this));
}

int sprite_instance::nesting() const
{
    int depth = 0;
    for (const character* c = get_parent(); c; c = c->get_parent())
        ++depth;
    return depth;
}

// The environment is made on first use, so a clip that never runs script has none. It then stays
// until the destructor, with this clip as its target.
as_environment* sprite_instance::get_environment()
{
    if (!m_environment) {
        m_environment = new (swf::MEMHINT_DEFAULT) as_environment(get_player());
        m_environment->set_target(this);
    }
    return m_environment;
}

// Timeline.

void sprite_instance::advance(float delta)
{
    // Handlers and actions below can drop the last outside reference to this clip; the local one
    // keeps its members valid until the method returns.
    smart_ptr<sprite_instance> keep(this);
    // The first advance runs even for a hidden clip, so its registered class is set up and its
    // load event fires once. The visibility test applies from the second advance on.
    if (!m_has_advanced) {
        m_def->instanciate_registered_class(this);
        on_event(event_id(event_id::LOAD));
    } else if (!get_visible()) {
        return;  // a hidden clip is frozen, children and all
    }
    do_mouse_drag();

    // A batch may jump again and refill the list, which makes the next batch. Batches 0 to 11 run;
    // at 12 the loop stops before taking the list, so the remaining buffers are still there on the
    // next advance.
    for (int batch = 0; !m_goto_action_list.is_empty(); ++batch) {
        if (batch == k_max_goto_batches) {
            log_msg("stop recursive loop gotoAndPlay/gotoAndStop (more than 10)");
            break;
        }
        const taken_actions batch_actions(m_goto_action_list);
        execute_actions(get_environment(), batch_actions.buffers);
    }

    // The first advance does not step, so the frame the clip starts on gets its own turn. With 10
    // frames, index 9 is followed by 0. A one-frame clip stays at 0, so its tags are not run
    // again.
    if (m_play_state == PLAY && m_has_advanced) {
        const int previous = m_current_frame;
        const int count = m_def->get_frame_count();
        m_current_frame = m_current_frame + 1 >= count ? 0 : m_current_frame + 1;
        if (m_current_frame != previous) {
            // On a wrap to frame 0 the depths its tags place at are collected from the high 16
            // bits of each packed value: 0x00030007 is depth 3, id 7. The list is then cleared
            // with those depths as the exception, so add_display_object can find such children
            // again and update them instead of starting them afresh. The unsigned cast keeps
            // depths of 0x8000 and above positive.
            if (m_current_frame == 0 && count > 1) {
                array<int> depths;
                for (const execute_tag* tag : m_def->get_playlist(0))
                    depths.push_back(static_cast<int>(static_cast<uint32_t>(tag->get_depth_id_of_replace_or_add_tag()) >> 16));
                if (depths.is_empty())
                    m_display_list.clear();
                else
                    m_display_list.clear_unaffected(depths);
            }
            execute_frame_tags(m_current_frame, false);
        }
    }
    // The enter-frame handler runs after the new frame's tags have changed the display list but
    // before the actions those tags queued, which wait for do_actions() below.
    if (m_has_advanced && m_has_enter_frame)
        on_event(event_id(event_id::ENTER_FRAME));
    do_actions();
    m_display_list.advance(delta);
    // Set last, so handlers and actions run by the first advance still see has_advanced() as
    // false.
    m_has_advanced = true;
}

// Frames count from 0 here. A target out of range or equal to the current frame only stops the
// clip. Every path ends in STOP, so a caller that wants playback must set the play state after the
// call.
void sprite_instance::goto_frame(int target)
{
    if (target >= m_def->get_frame_count() || target < 0 || target == m_current_frame) {
        m_play_state = STOP;
        return;
    }
    smart_ptr<sprite_instance> keep(this);
    // Actions queued before the jump replace what an earlier jump collected.
    m_goto_action_list = m_action_list;
    m_action_list.clear();
    // Going back from 5 to 2 undoes frames 5, 4 and 3 and then runs 2. Going forward from 2 to 5
    // applies only the state of 3 and 4 and then runs 5 in full.
    if (target < m_current_frame) {
        for (int f = m_current_frame; f > target; --f)
            execute_frame_tags_reverse(f);
    } else {
        for (int f = m_current_frame + 1; f < target; ++f)
            execute_frame_tags(f, true);
    }
    // Whatever the skipped frames queued is dropped here, so only the target frame's actions are
    // left to collect below.
    m_action_list.clear();
    execute_frame_tags(target, false);
    m_current_frame = target;
    m_play_state = STOP;
    // The target frame's actions run at the start of the next advance.
    for (action_buffer* buffer : m_action_list)
        m_goto_action_list.push_back(buffer);
    m_action_list.clear();
}

// Text that reads as a number is taken as one before labels are tried: "3" goes to index 2, "2.7"
// to index 1, and "0" becomes -1, which only stops the clip. An unknown label leaves the position
// and play state as they were.
void sprite_instance::goto_frame(const vx_string& frame)
{
    double number = 0;
    if (string_to_number(&number, frame.c_str())) {
        goto_frame(static_cast<int>(number) - 1);
        return;
    }
    goto_labeled_frame(frame.c_str());
}

bool sprite_instance::goto_labeled_frame(const char* label)
{
    int frame = 0;
    if (!m_def->get_labeled_frame(label, &frame))
        return false;
    goto_frame(frame);
    return true;
}

void sprite_instance::execute_frame_tags(int frame, bool state_only)
{
    if (frame < 0 || frame >= m_def->get_frame_count())
        return;
    smart_ptr<sprite_instance> keep(this);
    // Init actions run once per frame and instance, before the frame's other tags, even when only
    // state is wanted, so a forward jump runs them for the frames it passes. A frame whose list is
    // null or empty is not marked and is looked at again on the next visit.
    if (m_init_actions_executed && frame < m_init_actions_executed->size() && !(*m_init_actions_executed)[frame]) {
        const array<execute_tag*>* init_actions = m_def->get_init_actions(frame);
        if (init_actions && !init_actions->is_empty()) {
            for (execute_tag* tag : *init_actions)
                tag->execute(this);
            (*m_init_actions_executed)[frame] = true;
        }
    }
    // Frames at or beyond the loading frame have no tags: their list is empty.
    const array<execute_tag*>& playlist = m_def->get_playlist(frame);
    for (execute_tag* tag : playlist) {
        if (state_only)
            tag->execute_state(this);
        else
            tag->execute(this);
    }
    // Each visited frame arms or disarms the script, in state-only passes too. After a jump the
    // target frame has the last word, so scripts of skipped frames do not run.
    set_frame_script(frame);
}

// Tags are undone last to first, since a later tag of a frame may build on an earlier one. The
// frame number is not checked here: goto_frame() passes only frames above its target, up to the
// current one.
void sprite_instance::execute_frame_tags_reverse(int frame)
{
    smart_ptr<sprite_instance> keep(this);
    const array<execute_tag*>& playlist = m_def->get_playlist(frame);
    for (int i = playlist.size() - 1; i >= 0; --i)
        playlist[i]->execute_state_reverse(this, frame);
}

// Searches backwards from the frame before the given one, last tag first, so the nearest earlier
// placement wins. Depth and id are compared as one packed value: depth 2 with id 5 is 0x00020005.
// The mask keeps a negative id from spilling into the depth half.
execute_tag* sprite_instance::find_previous_replace_or_add_tag(int frame, int depth, int id)
{
    const int wanted = static_cast<int>((static_cast<uint32_t>(depth) << 16) | (static_cast<uint32_t>(id) & 0xFFFF));
    for (int f = frame - 1; f >= 0; --f) {
        const array<execute_tag*>& playlist = m_def->get_playlist(f);
        for (int i = playlist.size() - 1; i >= 0; --i) {
            if (playlist[i]->get_depth_id_of_replace_or_add_tag() == wanted)
                return playlist[i];
        }
    }
    return nullptr;
}

// The frame counts from 0, and a frame outside the timeline is ignored. A second function for the
// same frame replaces the first. Adding one for the current frame arms it at once, as that frame's
// tags may already have run.
void sprite_instance::add_script(int frame, as_function* func)
{
    if (frame < 0 || frame >= m_def->get_frame_count())
        return;
    if (!m_frame_scripts)
        m_frame_scripts = new (swf::MEMHINT_DEFAULT) hash<int, smart_ptr<as_function>>();
    m_frame_scripts->set(frame, smart_ptr<as_function>(func));
    if (frame == m_current_frame)
        set_frame_script(frame);
}

// The old script is dropped before the lookup, so entering a frame without one also disarms a
// script that has not run yet.
void sprite_instance::set_frame_script(int frame)
{
    m_frame_script = nullptr;
    if (!m_frame_scripts)
        return;
    smart_ptr<as_function> func;
    if (m_frame_scripts->get(frame, &func))
        m_frame_script = func;
}

// The list holds plain pointers and takes no ownership, so a queued buffer must outlive its wait
// here.
void sprite_instance::add_action_buffer(action_buffer* buffer)
{
    if (buffer)
        m_action_list.push_back(buffer);
}

void sprite_instance::do_actions(const array<action_buffer*>& buffers)
{
    smart_ptr<sprite_instance> keep(this);
    execute_actions(get_environment(), buffers);
}

// Runs another frame's actions at once without moving the timeline. The number 5 means index 4,
// while the text "5", if it is no label, means index 5.
void sprite_instance::call_frame_actions(const as_value& frame)
{
    int index = -1;
    if (frame.is_string()) {
        // A label names its frame; a number as text is used unchanged.
        if (!m_def->get_labeled_frame(frame.to_string(), &index))
            index = to_int32(frame.to_number());
    } else {
        index = to_int32(frame.to_number());
        // The smallest int is left alone because lowering it would overflow; the range test below
        // rejects it anyway.
        if (index != INT32_MIN)
            --index;  // frame numbers count from 1
    }
    if (index < 0 || index >= m_def->get_frame_count()) {
        log_error("error: call_frame('%s') -- unknown frame\n", frame.to_string());
        return;
    }
    smart_ptr<sprite_instance> keep(this);
    // Only buffers queued from here on are run; those already waiting keep their place. With 2
    // waiting and 3 added, index 2 is taken three times. Each buffer leaves the list before it
    // executes, so a nested call does not run it again.
    const int before = m_action_list.size();
    for (execute_tag* tag : m_def->get_playlist(index)) {
        if (tag->is_action_tag())
            tag->execute(this);
    }
    while (m_action_list.size() > before) {
        action_buffer* buffer = m_action_list[before];
        m_action_list.remove(before);
        buffer->execute(get_environment());
    }
}

void sprite_instance::do_actions()
{
    smart_ptr<sprite_instance> keep(this);
    if (!m_action_list.is_empty()) {
        const taken_actions actions(m_action_list);
        execute_actions(get_environment(), actions.buffers);
    }
    if (!m_frame_script)
        return;
    // The script is disarmed before the call, so it runs once per arming, and a script armed by a
    // jump inside it survives for a later do_actions(). The local reference keeps the function
    // alive while it runs.
    smart_ptr<as_function> script(m_frame_script);
    m_frame_script = nullptr;
    as_environment* env = get_environment();
    swfrt::call_method(as_value(static_cast<as_object*>(script.get_ptr())), env, as_value(static_cast<as_object*>(this)), 0,
                env->get_top_index());
}

const char* sprite_instance::call_method_args(const char* name, const char* format, va_list args)
{
    smart_ptr<sprite_instance> keep(this);
    return call_method_parsed(get_environment(), this, name, format, args);
}

vx_string sprite_instance::call_method(const char* name, as_value* args, int nargs)
{
    smart_ptr<sprite_instance> keep(this);
    return swfrt::call_method(get_environment(), this, name, args, nargs);
}

// Only a clip that plays a whole movie has byte counts; a clip of a sprite_definition gives 0. The
// is() test is also what makes the static_cast valid.
int sprite_instance::get_loaded_bytes() const
{
    return m_def->is(AS_MOVIE_DEF_IMPL) ? static_cast<movie_def_impl*>(m_def.get_ptr())->get_loaded_bytes() : 0;
}

int sprite_instance::get_file_bytes() const
{
    return m_def->is(AS_MOVIE_DEF_IMPL) ? static_cast<movie_def_impl*>(m_def.get_ptr())->get_file_bytes() : 0;
}

// Events and members.

bool sprite_instance::on_event(const event_id& id)
{
    smart_ptr<sprite_instance> keep(this);
    as_value method;
    // The lookup goes straight to as_object, so a child clip or built-in member that shares the
    // handler's name is not taken for the handler.
    if (!as_object::get_member(id.get_function_name(), &method))
        return false;
    as_environment* env = get_environment();
    int nargs = 0;
    if (id.m_args) {
        nargs = id.m_args->size();
        // Arguments are pushed last to first, which leaves the first one on top, where the top
        // index passed to the call points. The caller's side drops them again afterwards, so the
        // stack ends as it began.
        for (int i = nargs - 1; i >= 0; --i)
            env->push((*id.m_args)[i]);
    }
    swfrt::call_method(method, env, as_value(static_cast<as_object*>(this)), nargs, env->get_top_index());
    env->drop(nargs);
    return true;
}

// The order decides who wins a name clash: a child on the display list hides a member of the same
// name, then come character members, built-in methods and last the timeline properties. Frame
// positions are reported from 1, so index 0 reads as 1.
bool sprite_instance::get_member(const vx_stringi& name, as_value* out)
{
    if (character* child = m_display_list.get_character_by_name_i(name)) {
        out->set_as_object(child);
        return true;
    }
    if (character::get_member(name, out))
        return true;
    if (get_builtin(BUILTIN_SPRITE_METHOD, name, out))
        return true;
    switch (get_standard_member(name)) {
    case M_CURRENTFRAME:
        out->set_int(m_current_frame + 1);
        return true;
    case M_TOTALFRAMES:
        out->set_int(m_def->get_frame_count());
        return true;
    case M_FRAMESLOADED:
        if (m_def->get_loading_frame() < 0)
            out->set_undefined();
        else
            out->set_int(m_def->get_loading_frame());
        return true;
    case M_ENABLED:
        out->set_bool(m_enabled);
        return true;
    default:
        return false;
    }
}

void sprite_instance::set_member(const vx_stringi& name, const as_value& value)
{
    if (get_standard_member(name) == M_ENABLED) {
        m_enabled = value.to_bool();
        return;
    }
    character::set_member(name, value);
}

void sprite_instance::notify_set_member(const vx_stringi& name, const as_value&)
{
    // This flag spares advance() a handler lookup on each frame. Nothing here resets it; if the
    // handler is gone later, on_event() finds no member and returns false. Naming vx_string's
    // operator bypasses the comparison of vx_stringi.
    if (name.vx_string::operator==("onEnterFrame"))
        m_has_enter_frame = true;
    if (is_mouse_handler_name(name))
        set_handles_mouse();
}

bool sprite_instance::has_keypress_event()
{
    as_value unused;
    return get_member("onKeyPress", &unused);
}

void sprite_instance::enumerate(as_environment* env)
{
    character::enumerate(env);
    if (!env)
        return;
    for (int i = 0; i < m_display_list.size(); ++i) {
        const vx_string& name = m_display_list.get_character(i)->get_name();
        if (!name.is_empty())
            env->push(as_value(name));
    }
}

void sprite_instance::visit_refs(ref_visitor& visitor)
{
    character::visit_refs(visitor);
    // The children stay on the display list: they are reached, never cut.
    for (int i = 0; i < m_display_list.size(); ++i)
        visitor.reach(m_display_list.get_character(i));
    if (m_environment)
        m_environment->visit_refs(visitor);
    // A frame script can lead back to this clip, so the visitor must be shown these references to
    // see such a cycle. The armed script is a separate reference and is visited on its own.
    if (m_frame_scripts) {
        for (auto& entry : *m_frame_scripts)
            visitor(entry.second);
    }
    visitor(m_frame_script);
}

void sprite_instance::alive()
{
    this_alive();
    if (player* owner = get_player())
        owner->set_alive(this);
    m_display_list.alive();
}

void sprite_instance::dump(vx_string& indent)
{
    const vx_string saved(indent);
    indent += "  ";
    std::printf("%s*** movieclip 0x%p ***\n", indent.c_str(), static_cast<void*>(this));
    as_object::dump(indent);
    m_display_list.dump(indent);
    indent = saved;
}

// Display list.

character* sprite_instance::add_display_object(uint16_t id, const vx_string& name, const array<swf_event*>& events,
                                               int depth, bool replace_if_depth_is_occupied, const cxform* cx,
                                               const matrix* m, const effect* e, float ratio, uint16_t clip_depth)
{
    character_def* def = m_def->get_character_def(id);
    if (!def) {
        log_error("sprite::add_display_object(): unknown cid = %d\n", id);
        return nullptr;
    }
    character* existing = m_display_list.get_character_at_depth(depth);
    // The same character under the same name at this depth is only moved, so it keeps its own
    // frame and variables. Null is returned then too: it means no new character was made, not
    // necessarily that placing failed.
    if (existing && existing->get_id() == id && existing->get_name() == name) {
        move_display_object(depth, cx, m, e, ratio, clip_depth);
        return nullptr;
    }
    player* owner = get_player();
    // With a limit of 64, a clip with 63 ancestors can still place a child, but that child can
    // place none. The player-wide count also stops trees that grow wide instead of deep.
    if (nesting() >= k_max_nesting || (owner && owner->get_character_count() >= player::k_max_characters)) {
        log_error("sprite::add_display_object(): cid = %d refused, the display tree is too large\n", id);
        return nullptr;
    }
    smart_ptr<character> ch(def->create_character_instance(this, id));
    if (!ch)
        return nullptr;
    // The name and handlers are set and the character is on the display list before its construct
    // event fires, so the handler exists and its script can find the character by name. The
    // display list's reference keeps the returned pointer valid.
    ch->set_name(name);
    for (const swf_event* event : events)
        ch->set_member(event->m_event.get_function_name(), handler_for(event->m_method, ch->get_player()));
    m_display_list.add_display_object(ch.get_ptr(), depth, replace_if_depth_is_occupied, cx, m, e, ratio, clip_depth);
    ch->on_event(event_id(event_id::CONSTRUCT));
    return ch.get_ptr();
}

void sprite_instance::move_display_object(int depth, const cxform* cx, const matrix* m, const effect* e, float ratio,
                                          uint16_t clip_depth)
{
    m_display_list.move_display_object(depth, cx, m, e, ratio, clip_depth);
}

void sprite_instance::replace_display_object(uint16_t id, const char* name, int depth, const cxform* cx,
                                             const matrix* m, const effect* e, float ratio, uint16_t clip_depth)
{
    character_def* def = m_def->get_character_def(id);
    if (!def) {
        log_error("sprite::replace_display_object(): unknown cid = %d\n", id);
        return;
    }
    player* owner = get_player();
    if (nesting() >= k_max_nesting || (owner && owner->get_character_count() >= player::k_max_characters)) {
        log_error("sprite::replace_display_object(): cid = %d refused, the display tree is too large\n", id);
        return;
    }
    smart_ptr<character> ch(def->create_character_instance(this, id));
    if (!ch)
        return;
    // A null or empty name leaves the new character with the name it was created with. Unlike
    // add_display_object, this path installs no handlers and sends no construct event.
    if (name && *name)
        ch->set_name(vx_string(name));
    m_display_list.replace_display_object(ch.get_ptr(), depth, cx, m, e, ratio, clip_depth);
}

void sprite_instance::remove_display_object(const vx_string& name)
{
    if (character* ch = m_display_list.get_character_by_name(name))
        m_display_list.remove_display_object(ch->get_depth(), ch->get_id());
}

// Root-held state.

void sprite_instance::get_mouse_state(int* x, int* y, int* buttons)
{
    if (root* r = get_root()) {
        r->get_mouse_state(x, y, buttons);
        return;
    }
    *x = *y = *buttons = 0;
}

float sprite_instance::get_pixel_scale() const
{
    root* r = m_root.get_ptr();
    return r ? r->get_pixel_scale() : 1.0f;
}

character_def* sprite_instance::find_exported_resource(const vx_string& name)
{
    // Only a clip that plays a whole movie searches its own exports; nested clips pass the request
    // up the parents. The nearest enclosing movie is therefore asked first, and an outer one only
    // if it lacks the name.
    if (m_def->is(AS_MOVIE_DEF_IMPL)) {
        if (character_def* def = m_def->get_exported_resource(name))
            return def;
    }
    character* parent = get_parent();
    return parent ? parent->find_exported_resource(name) : nullptr;
}

// Without a root the caller's state is left untouched, so it should hold usable values before the
// call.
void sprite_instance::get_drag_state(drag_state* state)
{
    if (root* r = get_root())
        *state = r->get_drag_state();
}

void sprite_instance::set_drag_state(const drag_state& state)
{
    root* r = get_root();
    if (!r)
        return;
    drag_state& held = r->get_drag_state();
    held = state;
    character* dragged = state.m_character.get_ptr();
    // The grab offset keeps the clip from jumping to the pointer. Mouse pixels become twips at 20
    // each: a mouse x of 100 is 2000, and with the clip at 1500 the offset is 500. With a locked
    // centre the origin passed in is kept.
    if (dragged && !state.m_lock_center) {
        int x = 0;
        int y = 0;
        int buttons = 0;
        r->get_mouse_state(&x, &y, &buttons);
        const matrix& world = dragged->get_world_matrix();
        held.m_origin_x = x * 20.0f - world.m_[0][2];
        held.m_origin_y = y * 20.0f - world.m_[1][2];
    }
}

void sprite_instance::stop_drag()
{
    if (root* r = get_root())
        r->stop_drag();
}

void sprite_instance::set_background_color(const rgba& color)
{
    if (root* r = get_root())
        r->set_background_color(color);
}

float sprite_instance::get_background_alpha() const
{
    root* r = m_root.get_ptr();
    // Maps the alpha byte to the range 0 to 1, for example 51 to 0.2. Without a root the
    // background counts as opaque.
    return r ? r->get_background_color().m_a / 255.0f : 1.0f;
}

void sprite_instance::set_fps(float rate)
{
    if (root* r = get_root())
        r->set_frame_rate(rate);
}

character* sprite_instance::get_root_movie()
{
    root* r = get_root();
    return r ? r->get_root_movie() : nullptr;
}

// Variables and drawing.

namespace {

// One body serves narrow and wide text. A null path or value is logged and nothing is set.
template <class Text>
void set_variable_of(as_environment* env, const char* path, const Text* value)
{
    if (!path) {
        log_error("error: NULL path_to_var passed to set_variable()\n");
        return;
    }
    if (!value) {
        log_error("error: NULL passed to set_variable('%s', NULL)\n", path);
        return;
    }
    env->set_variable(vx_string(path), as_value(value));
}

} // namespace

void sprite_instance::set_variable(const char* path, const char* value)
{
    set_variable_of(get_environment(), path, value);
}

void sprite_instance::set_variable(const char* path, const wchar_t* value)
{
    set_variable_of(get_environment(), path, value);
}

const char* sprite_instance::get_variable(const char* path) const
{
    // The result is static so that the returned text outlives the call. It is shared by all clips:
    // the next get_variable() on any of them replaces it, so callers must copy what they want to
    // keep.
    static as_value s_result;
    // Reading a variable may have to create the environment first, which the const method can do
    // only through the cast.
    sprite_instance* self = const_cast<sprite_instance*>(this);
    s_result = self->get_environment()->get_variable(vx_string(path ? path : ""));
    return s_result.to_string();
}

void sprite_instance::attach_display_callback(const char* path, display_callback callback, void* user_data)
{
    const as_value target = get_environment()->get_variable(vx_string(path ? path : ""));
    as_object* object = target.to_object();
    // The callback is set only if the path leads to a character; otherwise the call does nothing
    // and reports nothing.
    if (object && object->is(AS_CHARACTER))
        static_cast<character*>(object)->set_display_callback(callback, user_data);
}

void sprite_instance::update_world_matrix()
{
    // The clip's own matrix is updated before the children's, because theirs build on it.
    character::update_world_matrix();
    for (int i = 0; i < m_display_list.size(); ++i)
        m_display_list.get_character(i)->update_world_matrix();
}

void sprite_instance::update_world_cxform()
{
    character::update_world_cxform();
    for (int i = 0; i < m_display_list.size(); ++i)
        m_display_list.get_character(i)->update_world_cxform();
}

void sprite_instance::display()
{
    if (!get_visible() || !is_visible())
        return;
    smart_ptr<sprite_instance> keep(this);
    // A clip made after its parent's advance can be drawn before its own first one. Advancing it
    // here runs its load event and queued actions, so that its first picture is not out of step.
    if (!m_has_advanced)
        advance(1.0f);
    // Tested after the possible advance, since a script run there may change the alpha. At zero,
    // neither the children nor the display callback are reached.
    if (get_world_cxform().alpha_multiplier() == 0.0f)
        return;
    if (render_handler* handler = get_render_handler())
        handler->set_blend_mode(static_cast<blend_mode::id>(get_blend_mode()));
    m_display_list.display();
    do_display_callback();
}

} // namespace swfrt
