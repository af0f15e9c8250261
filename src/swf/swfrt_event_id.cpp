/*
 * Turns event kinds into handler names and clip-event flag bits into events. The first name lookup
 * copies a constant table, indexed by kind, into a cached array, and later lookups index that
 * array directly. An empty cache is the sign to build it again, so clearing it is possible at any
 * time, but name references handed out earlier do not outlive the clearing.
 */
#include "swf/swfrt_event_id.h"

namespace swfrt {

namespace {

// In id order. The button-state names carry an underscore, so a member
// named onRollOver never hears the roll-over event.
const char* const s_function_names[event_id::EVENT_COUNT] = {
    "INVALID",        "onPress",       "onRelease",   "onRelease_Outside", "onRoll_Over",    "onRoll_Out",
    "onDrag_Over",    "onDrag_Out",    "onKeyPress",  "onInitialize",      "onLoad",         "onUnload",
    "onEnterFrame",   "onMouseDown",   "onMouseUp",   "onMouseMove",       "onKeyDown",      "onKeyUp",
    "onData",         "onConstruct",   "onSetFocus",  "onKillFocus",       "onLoadComplete", "onLoadError",
    "onLoadInit",     "onLoadProgress", "onLoadStart",
};

array<vx_stringi>& fnames()
{
    static array<vx_stringi> s_fnames_string;
    return s_fnames_string;
}

// Per clip-event flag bit, the event it selects.
const uint8_t s_code_bits[k_clip_event_bits] = {
    event_id::LOAD,      event_id::ENTER_FRAME, event_id::UNLOAD,     event_id::MOUSE_MOVE, event_id::MOUSE_DOWN,
    event_id::MOUSE_UP,  event_id::KEY_DOWN,    event_id::KEY_UP,     event_id::DATA,       event_id::INITIALIZE,
    event_id::PRESS,     event_id::RELEASE,     event_id::RELEASE_OUTSIDE, event_id::ROLL_OVER, event_id::ROLL_OUT,
    event_id::DRAG_OVER, event_id::DRAG_OUT,    event_id::KEY_PRESS,  event_id::CONSTRUCT,
};

} // namespace

event_id clip_event_of_bit(int bit)
{
    if (bit < 0 || bit >= k_clip_event_bits)
        return event_id();
    // Bit 1, for example, selects ENTER_FRAME, kind 12, whose handler is onEnterFrame. Only bit 17
    // carries a key code.
    return event_id(s_code_bits[bit], bit == 17 ? 17 : 0);
}

const vx_stringi& event_id::get_function_name() const
{
    static const vx_stringi s_none;
    array<vx_stringi>& names = fnames();
    if (names.is_empty()) {
        names.reserve(event_id::EVENT_COUNT);
        for (const char* name : s_function_names) {
            names.push_back(vx_stringi(name));
            names.back().get_hashi();
        }
    }
    // Kind 0 is in range and yields "INVALID"; kinds from EVENT_COUNT (27) up get the empty name,
    // which on_event takes as no handler.
    if (m_id >= names.size())
        return s_none;
    return names[m_id];
}

void clear_standard_fnames()
{
    fnames().release_buffer();
}

} // namespace swfrt
