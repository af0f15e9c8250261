/*
 * Keeps the state a running script works on (value stack, locals, registers, target) and resolves
 * variable names against it. get_variable() and set_variable() split paths with parse_path() and
 * pass plain names to the raw versions, which search the with stack, the locals and then the
 * target. A call's arguments array is built late: open_arguments() notes where it belongs, the
 * first read of that register or local has make_arguments() build it, and a write cancels it for
 * that place. close_arguments() must follow before the fn_call dies, as the record points to it.
 */
#include "swf/swfrt_environment.h"

#include <cstdio>
#include <cstring>

#include "baselib/PathSteps.h"
#include "swf/as_array.h"
#include "swf/character.h"
#include "swf/movie_definition.h"
#include "swf/player.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_standard_tables.h"

namespace swfrt {

namespace {

// One shared value, so that the const getters can return a reference even when there is nothing to
// refer to.
const as_value& undefined_value()
{
    static const as_value s_undefined;
    return s_undefined;
}

} // namespace

const array<with_stack_entry> as_environment::s_empty_with_stack;

// An empty url unloads the target clip; any other is loaded and takes the clip's place.
void as_environment::load_file(const char* url, const as_value& target_value)
{
    as_object* current = get_target();
    if (!current || !url)
        return;
    as_object* found = current->find_target(target_value);
    if (!found || !found->is(AS_CHARACTER))
        return;
    // Removing or replacing the clip can drop the display list's reference, so it is held here
    // until the function ends.
    smart_ptr<character> clip(static_cast<character*>(found));
    if (*url == 0) {
        // A clip without a parent cannot be removed from anything, so it only loses its children.
        if (character* parent = clip->get_parent())
            parent->remove_display_object(clip.get_ptr());
        else
            clip->clear_display_objects();
        return;
    }
    // Tested before the url is joined to the work directory, because get_full_url() returns an
    // absolute url unchanged.
    if (!is_url_under_workdir(url)) {
        log_error("error: load_file('%s') refused: only files under the work directory are loaded\n", url);
        return;
    }
    player* owner = get_player();
    if (!owner)
        return;
    const vx_string full = get_full_url(vx_string(owner->get_workdir()), url);
    switch (get_file_type(full.c_str())) {
    case 1:
        if (movie_definition* def = owner->create_movie(full.c_str()))
            clip->replace_me(def);
        break;
    case 2:
        log_error("swfrt is not linked to jpeglib -- can't load jpeg image data!\n");
        break;
    case 3:
        log_error("swfrt is not linked to lib3ds -- can't load 3DS file\n");
        break;
    default:
        break;
    }
}

as_environment::as_environment(player* owner) : m_player(owner)
{
}

as_environment::~as_environment() = default;

as_value as_environment::pop()
{
    const int n = m_stack.size();
    if (n == 0)
        return as_value();
    // Copied out first, since the resize ends the life of the slot.
    as_value top_value(m_stack[n - 1]);
    m_stack.resize(n - 1);
    return top_value;
}

// Counts down from the top: with three values, top(0) is index 2 and top(2) is index 0. A miss
// returns m_scratch, reset each time, so a write to it never reaches the stack.
as_value& as_environment::top(int dist)
{
    const int index = m_stack.size() - 1 - dist;
    if (dist < 0 || index < 0) {
        m_scratch.set_undefined();
        return m_scratch;
    }
    return m_stack[index];
}

as_value& as_environment::bottom(int index)
{
    if (index < 0 || index >= m_stack.size()) {
        m_scratch.set_undefined();
        return m_scratch;
    }
    return m_stack[index];
}

// Reads the shared undefined value on a miss, as a const method cannot reset m_scratch.
const as_value& as_environment::bottom_const(int index) const
{
    if (index < 0 || index >= m_stack.size())
        return undefined_value();
    return m_stack[index];
}

void as_environment::drop(int count)
{
    if (count <= 0)
        return;
    const int n = m_stack.size();
    // Dropping more than the stack holds empties it.
    m_stack.resize(count >= n ? 0 : n - count);
}

// Registers count backwards from the end of m_local_register. With 10 entries and a top block of
// 4, register 0 is index 9 and register 3 is index 6. With no block pushed, the whole array acts
// as one.
const as_value& as_environment::get_register(int n) const
{
    const int block = m_register_blocks.is_empty() ? m_local_register.size() : m_register_blocks.back();
    if (n < 0 || n >= block) {
        log_error("get_register[%d] -- register out of bounds!\n", n);
        return undefined_value();
    }
    const int index = m_local_register.size() - n - 1;
    // The arguments array may still be waiting for this register, and must be built before the
    // slot is read.
    if (arguments_due_at(index))
        make_arguments(m_pending_arguments.size() - 1);
    return m_local_register[index];
}

void as_environment::set_register(int n, const as_value& value)
{
    const int block = m_register_blocks.is_empty() ? m_local_register.size() : m_register_blocks.back();
    if (n < 0 || n >= block) {
        log_error("set_register[%d] -- register out of bounds!\n", n);
        return;
    }
    const int index = m_local_register.size() - n - 1;
    // The script overwrites the register before reading it. Without the cancel, the next read
    // would put the arguments array over the new value. A local waiting for the same array still
    // gets it.
    if (arguments_due_at(index))
        m_pending_arguments.back().register_number = 0;
    m_local_register[index] = value;
}

// A negative count is pushed as an empty block, so each push still has its matching
// pop_register_block().
void as_environment::push_register_block(int count)
{
    if (count < 0)
        count = 0;
    m_local_register.resize(m_local_register.size() + count);
    m_register_blocks.push_back(count);
}

void as_environment::pop_register_block()
{
    if (m_register_blocks.is_empty())
        return;
    const int count = m_register_blocks.back();
    m_register_blocks.pop_back();
    const int n = m_local_register.size();
    m_local_register.resize(count >= n ? 0 : n - count);
}

// There are four global registers, 0 to 3. Reading another gives undefined, and writing another
// does nothing.
const as_value& as_environment::get_global_register(int n) const
{
    if (n < 0 || n > 3)
        return undefined_value();
    return m_global_register[n];
}

void as_environment::set_global_register(int n, const as_value& value)
{
    if (n >= 0 && n <= 3)
        m_global_register[n] = value;
}

as_object* as_environment::get_target() const
{
    as_object* target = m_target.get_ptr();
    return target && target->is(AS_CHARACTER) ? target : nullptr;
}

// An empty string goes back to original_target. Other strings and objects are looked up from the
// current target, and a failed lookup leaves the target as it was.
void as_environment::set_target(const as_value& target, as_object* original_target)
{
    if (target.is_string()) {
        if (target.to_vx_string().is_empty()) {
            set_target(original_target);
            return;
        }
    } else if (!target.is_object()) {
        return;
    }
    as_object* current = m_target.get_ptr();
    if (!current)
        return;
    as_object* found = current->find_target(target);
    if (found && found->is(AS_CHARACTER))
        set_target(found);
}

as_object* as_environment::find_target(const as_value& path) const
{
    as_object* target = m_target.get_ptr();
    return target ? target->find_target(path) : nullptr;
}

bool as_environment::get_member(const vx_stringi& name, as_value* out) const
{
    as_object* target = m_target.get_ptr();
    return target ? target->get_member(name, out) : false;
}

void as_environment::set_member(const vx_stringi& name, const as_value& value)
{
    if (as_object* target = m_target.get_ptr())
        target->set_member(name, value);
}

root* as_environment::get_root() const
{
    player* owner = get_player();
    return owner ? owner->get_root() : nullptr;
}

// The last colon wins over any dot: "a.b:c" gives target "a.b" and variable "c". With dots only,
// "a.b.c" also splits at the last one. Without either it returns false and leaves both outputs
// untouched.
bool as_environment::parse_path(const vx_string& path, vx_string* target_path, vx_string* variable)
{
    const char* text = path.c_str();
    const char* colon = std::strrchr(text, ':');
    if (colon) {
        *variable = vx_string(colon + 1);
        // The slash is cut only from two characters up, so "/:x" keeps "/" as its target instead
        // of an empty path.
        int length = static_cast<int>(colon - text);
        // "a/:x" names the variable x of a.
        if (length >= 2 && text[length - 1] == '/')
            --length;
        *target_path = vx_string(text, length);
        return true;
    }
    const char* dot = std::strrchr(text, '.');
    if (dot) {
        *variable = vx_string(dot + 1);
        *target_path = vx_string(text, static_cast<int>(dot - text));
        return true;
    }
    return false;
}

// A path skips the with stack and the locals. Its target part is looked up from the current
// target, then from the global object; if neither knows it, the result is undefined.
as_value as_environment::get_variable(const vx_string& path, const array<with_stack_entry>& with_stack) const
{
    vx_string target_path;
    vx_string variable;
    if (!parse_path(path, &target_path, &variable))
        return get_variable_raw(path, with_stack);

    const as_value target_value(target_path);
    as_object* target = m_target.get_ptr();
    as_object* found = target ? target->find_target(target_value) : nullptr;
    if (!found) {
        player* owner = get_player();
        as_object* global = owner ? owner->get_global() : nullptr;
        found = global ? global->find_target(target_value) : nullptr;
    }
    as_value result;
    if (found) {
        // Held while the member is read, in case that read releases the object.
        smart_ptr<as_object> keep(found);
        found->get_member(vx_stringi(variable), &result);
    }
    return result;
}

// The first place that knows the name wins: with objects from the last entry back, locals, the
// target, the built-in names and finally the global object.
as_value as_environment::get_variable_raw(const vx_string& name, const array<with_stack_entry>& with_stack) const
{
    as_value result;
    const vx_stringi key(name);

    for (int i = with_stack.size() - 1; i >= 0; --i) {
        as_object* object = with_stack[i].m_object.get_ptr();
        if (object && object->get_member(key, &result))
            return result;
    }

    // Locals of calling functions are visible through the barriers.
    const int local = find_local(name, true);
    if (local >= 0) {
        // If this local still waits for the arguments array, the array has to be stored before the
        // value is returned.
        settle_local(local);
        return m_local_frames[local].m_value;
    }

    if (as_object* target = m_target.get_ptr()) {
        if (target->get_member(key, &result))
            return result;
    }

    player* owner = get_player();
    // Reached only after the target has missed, so a member of the same name hides a built-in one.
    switch (get_standard_member(key)) {
    case M_THIS:
        result.set_as_object(get_target());
        return result;
    case M_ROOT:
    case M_LEVEL0:
        result.set_as_object(owner ? owner->get_root_movie() : nullptr);
        return result;
    case M_GLOBAL:
        result.set_as_object(owner ? owner->get_global() : nullptr);
        return result;
    default:
        break;
    }

    if (as_object* global = owner ? owner->get_global() : nullptr)
        global->get_member(key, &result);
    return result;
}

// Stricter than get_variable(): a path is looked up from the target alone and must lead to a
// character, otherwise the assignment is dropped without a message.
void as_environment::set_variable(const vx_string& path, const as_value& value,
                                  const array<with_stack_entry>& with_stack)
{
    vx_string target_path;
    vx_string variable;
    if (!parse_path(path, &target_path, &variable)) {
        set_variable_raw(path, value, with_stack);
        return;
    }
    as_object* target = m_target.get_ptr();
    if (!target)
        return;
    as_object* found = target->find_target(as_value(target_path));
    if (found && found->is(AS_CHARACTER)) {
        smart_ptr<as_object> keep(found);
        found->set_member(vx_stringi(variable), value);
    }
}

// Writes where the name already exists, in a with object or a local. A name found in neither
// becomes a member of the target, and only without a target a new local.
void as_environment::set_variable_raw(const vx_string& name, const as_value& value,
                                      const array<with_stack_entry>& with_stack)
{
    const vx_stringi key(name);
    as_value found;
    for (int i = with_stack.size() - 1; i >= 0; --i) {
        as_object* object = with_stack[i].m_object.get_ptr();
        if (object && object->get_member(key, &found)) {
            object->set_member(key, value);
            return;
        }
    }

    const int local = find_local(name, true);
    if (local >= 0) {
        // Cancels a waiting arguments array, which the next read would otherwise store over this
        // value.
        forget_local(local);
        m_local_frames[local].m_value = value;
        return;
    }

    if (as_object* target = m_target.get_ptr()) {
        target->set_member(key, value);
        return;
    }

    add_local(name, value);
}

void as_environment::set_local(const vx_string& name, const as_value& value)
{
    // Stops at the barrier, so a caller's local of the same name is left alone and a new one is
    // added for this function.
    const int local = find_local(name, false);
    if (local >= 0) {
        forget_local(local);
        m_local_frames[local].m_value = value;
    } else {
        add_local(name, value);
    }
}

void as_environment::add_local(const vx_string& name, const as_value& value)
{
    m_local_frames.push_back(frame_slot(name, value));
}

// Declaring a name twice in one function keeps the value it already has.
void as_environment::declare_local(const vx_string& name)
{
    if (find_local(name, false) < 0)
        add_local(name, as_value());
}

// Searches from the newest slot, so inner locals hide outer ones. A slot with an empty name is the
// barrier between functions: with x, barrier, y on the list, x is index 0 when barriers are
// ignored and -1 when they are not.
int as_environment::find_local(const vx_string& name, bool ignore_barrier) const
{
    for (int i = m_local_frames.size() - 1; i >= 0; --i) {
        const vx_string& slot = m_local_frames[i].m_name;
        if (slot.is_empty()) {
            if (!ignore_barrier)
                return -1;
            continue;  // a barrier is no variable, not even of the empty name
        }
        if (slot == name)
            return i;
    }
    return -1;
}

void as_environment::set_local_frame_count(int count)
{
    // Only ever shrinks the list; a larger count is ignored.
    if (count >= 0 && count < m_local_frames.size())
        m_local_frames.resize(count);
}

void as_environment::open_arguments(const fn_call& call, int register_number, int local_slot)
{
    // Register 0 and slot -1 mean that nothing waits there, which is why the array can go to
    // register 1 and up but not to register 0.
    pending_arguments record{&call, 0, -1, -1};
    const int block = m_register_blocks.is_empty() ? 0 : m_register_blocks.back();
    if (register_number > 0 && register_number < block) {
        record.register_number = register_number;
        // Stored as an absolute index, because nested calls push blocks and move the end that
        // register numbers count from. With 10 entries, register 1 is index 8 and stays so.
        record.register_index = m_local_register.size() - register_number - 1;
    }
    if (local_slot >= 0 && local_slot < m_local_frames.size())
        record.local_slot = local_slot;
    m_pending_arguments.push_back(record);
}

void as_environment::close_arguments()
{
    // If nothing read the arguments, the record goes away without an array having been made.
    if (!m_pending_arguments.is_empty())
        m_pending_arguments.pop_back();
}

// Const because reads trigger it, hence the cast. Register and local receive the same array
// object, so a change through one shows in the other.
void as_environment::make_arguments(int record) const
{
    as_environment* self = const_cast<as_environment*>(this);
    pending_arguments& due = self->m_pending_arguments[record];
    const fn_call& call = *due.call;
    smart_ptr<as_array> arguments(new (swf::MEMHINT_DEFAULT) as_array(get_player()));
    for (int i = 0; i < call.nargs; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "%d", i);
        // The values come from the environment's stack through fn_call::arg(), so they must still
        // lie there when the array is built. They are stored under the names "0", "1" and so on.
        arguments->set_member(vx_stringi(name), call.arg(i));
    }
    const as_value value(static_cast<as_object*>(arguments.get_ptr()));
    if (due.register_number > 0)
        self->m_local_register[due.register_index] = value;
    if (due.local_slot >= 0)
        self->m_local_frames[due.local_slot].m_value = value;
    // Marks both places as served, so a later read does not build a second array over them.
    due.register_number = 0;
    due.local_slot = -1;
}

void as_environment::settle_local(int slot) const
{
    // From the newest record back, and a slot no record waits for is left alone.
    for (int i = m_pending_arguments.size() - 1; i >= 0; --i) {
        if (m_pending_arguments[i].local_slot == slot) {
            make_arguments(i);
            return;
        }
    }
}

void as_environment::forget_local(int slot)
{
    for (int i = m_pending_arguments.size() - 1; i >= 0; --i) {
        if (m_pending_arguments[i].local_slot == slot) {
            // Only the local is cancelled; a register of the same record can still receive the
            // array.
            m_pending_arguments[i].local_slot = -1;
            return;
        }
    }
}

// clear_refs() reaches the references through this walk, so a new member that holds values needs a
// line here.
void as_environment::visit_refs(ref_visitor& visitor)
{
    visitor(m_target);
    for (int i = 0; i < m_local_frames.size(); ++i)
        visitor(m_local_frames[i].m_value);
    for (int i = 0; i < m_stack.size(); ++i)
        visitor(m_stack[i]);
    for (as_value& value : m_global_register)
        visitor(value);
    for (int i = 0; i < m_local_register.size(); ++i)
        visitor(m_local_register[i]);
}

void as_environment::clear_refs(as_object_set* visited, as_object* target)
{
    ref_cutter cut(get_player(), visited, target);
    visit_refs(cut);
    cut.drain();
}

const as_value& fn_call::arg(int n) const
{
    if (!env || n < 0 || n >= nargs)
        return undefined_value();
    // Arguments lie downwards from the first: with first_arg_bottom_index 7, arg(2) reads stack
    // index 5.
    return env->bottom_const(first_arg_bottom_index - n);
}

vx_string get_full_url(const vx_string& base, const char* url)
{
    if (!url)
        return base;
    // A colon in second place marks a drive letter. Testing url[0] first keeps an empty url from
    // being read past its end.
    if ((url[0] && url[1] == ':') || url[0] == '/')
        return vx_string(url);
    vx_string full(base);
    // Joined as they are, so base has to bring its own closing separator.
    full += url;
    return full;
}

bool is_url_under_workdir(const char* url)
{
    // Refusing every colon covers drive letters as well as urls with a scheme. A null url is
    // refused too.
    return url && url[0] != '/' && !std::strchr(url, ':') && !std::strchr(url, '\\') && !PathHasParentStep(url);
}

int get_file_type(const char* url)
{
    if (!url)
        return 0;
    const size_t length = std::strlen(url);
    // At least one character must precede the four of the extension: "a.SWF" gives 1, as case does
    // not matter, while ".swf" alone gives 0.
    if (length < 5)
        return 0;
    const char* ext = url + length - 4;
    if (vx_string::stricmp(ext, ".swf") == 0)
        return 1;
    if (vx_string::stricmp(ext, ".jpg") == 0)
        return 2;
    if (vx_string::stricmp(ext, ".3ds") == 0)
        return 3;
    return 0;
}

} // namespace swfrt
