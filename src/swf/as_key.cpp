/*
 * Tracks the keyboard state for scripts. set_key_down and set_key_up change one bit, remember the
 * code and then notify the listeners, while the key_ routines answer script calls from that stored
 * state. Those routines get their object through key_of, which gives null when this is not an
 * as_key. Constants and methods are added only on first use.
 */
#include "swf/as_key.h"

#include <algorithm>

#include "swf/swfrt_environment.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

as_key* key_of(const fn_call& fn)
{
    return fn.this_ptr && fn.this_ptr->is(AS_KEY) ? static_cast<as_key*>(fn.this_ptr) : nullptr;
}

bool in_range(int code)
{
    // A negative code becomes a huge unsigned number, so one comparison rejects both ends of the
    // range.
    return static_cast<unsigned>(code) < static_cast<unsigned>(as_key::k_key_count);
}

struct constant_row {
    const char* name;
    int code;
};

// PGDN 33 and PGUP 34, as movies made for this player expect.
const constant_row s_constants[] = {
    {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
    {"ENTER", 13},    {"ESCAPE", 27},   {"HOME", 36},    {"INSERT", 45},    {"LEFT", 37}, {"PGDN", 33},
    {"PGUP", 34},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},     {"TAB", 9},   {"UP", 38},
};

struct method_row {
    const char* name;
    as_c_function_ptr routine;
};

const method_row s_methods[] = {
    {"addListener", key_add_listener}, {"getAscii", key_get_ascii},   {"getCode", key_get_code},
    {"isDown", key_is_down},           {"isToggled", key_is_toggled}, {"removeListener", key_remove_listener},
};

} // namespace

bool as_key::is_key_down(int code) const
{
    // Code 65 lives in byte 8, bit 1. The range test must come first because it guards the array
    // index.
    return in_range(code) && (m_keys[code / 8] & (1 << (code % 8))) != 0;
}

void as_key::set_key_down(int code)
{
    if (!in_range(code))
        return;
    // The code and the bit are updated before the listeners are told, so a handler that asks
    // getCode or isDown sees the new state.
    m_last_key = code;
    m_keys[code / 8] = static_cast<uint8_t>(m_keys[code / 8] | (1 << (code % 8)));
    m_listeners.notify(event_id(event_id::KEY_DOWN));
}

void as_key::set_key_up(int code)
{
    if (!in_range(code))
        return;
    // A release also becomes the last key, so getCode during onKeyUp names the key let go.
    m_last_key = code;
    m_keys[code / 8] = static_cast<uint8_t>(m_keys[code / 8] & ~(1 << (code % 8)));
    m_listeners.notify(event_id(event_id::KEY_UP));
}

namespace {

void fill_key(as_object& key)
{
    const int entries = key.m_members.size();
    // Reserves room up front for the 24 members added below. An empty table gets 48, 10 entries
    // also give 48, and 40 give 60.
    key.m_members.set_raw_capacity(entries == 0 ? 48 : std::max(32, entries) * 3 / 2);
    // Constants are added with flags 0, unlike the methods, which take add_fresh_member's default.
    for (const constant_row& row : s_constants)
        key.add_fresh_member(vx_stringi(row.name), as_value(row.code), 0);
    for (const method_row& row : s_methods)
        key.add_fresh_member(vx_stringi(row.name), as_value(row.routine));
}

} // namespace

as_object* key_init(player* owner)
{
    as_key* key = new (swf::MEMHINT_DEFAULT) as_key(owner);
    key->fill_members_on_first_use(fill_key);
    return key;
}

void key_is_down(const fn_call& fn)
{
    if (fn.nargs < 1) {
        log_error("key_is_down needs one argument (the key code)\n");
        return;
    }
    if (as_key* key = key_of(fn))
        fn.result->set_bool(key->is_key_down(to_int32(fn.arg(0).to_number())));
}

void key_is_toggled(const fn_call& fn)
{
    // Toggle state is not tracked, so the answer is false for any key and any this object.
    fn.result->set_bool(false);
}

void key_get_code(const fn_call& fn)
{
    if (as_key* key = key_of(fn))
        fn.result->set_int(key->get_last_key_pressed());
}

void key_get_ascii(const fn_call& fn)
{
    as_key* key = key_of(fn);
    // Before any key event the last code is 0, and the result is left untouched.
    if (!key || key->get_last_key_pressed() <= 0)
        return;
    // The text is the key code itself as a character, with no regard to Shift: code 65 gives "A"
    // either way.
    const char text[2] = {static_cast<char>(key->get_last_key_pressed() & 0xFF), 0};
    fn.result->set_string(text);
}

void key_add_listener(const fn_call& fn)
{
    if (fn.nargs < 1) {
        log_error("key_add_listener needs one argument (the listener object)\n");
        return;
    }
    as_object* object = fn.arg(0).to_object();
    if (!object) {
        log_error("key_add_listener passed a NULL object; ignored\n");
        return;
    }
    if (as_key* key = key_of(fn))
        key->get_listeners().add(object);
}

void key_remove_listener(const fn_call& fn)
{
    if (fn.nargs < 1) {
        log_error("key_remove_listener needs one argument (the listener object)\n");
        return;
    }
    if (as_key* key = key_of(fn))
        key->get_listeners().remove(fn.arg(0).to_object());
}

} // namespace swfrt
