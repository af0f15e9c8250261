#pragma once
// event_id: the kind of an event delivered to script objects, with the key
// code of key presses and the values handed to the handler. The kind names
// the member function that on_event calls.
#include <cstdint>

#include "swf/as_value.h"
#include "swf/container.h"

namespace swfrt {

struct event_id {
    enum id_code : uint8_t {
        INVALID = 0,
        PRESS,
        RELEASE,
        RELEASE_OUTSIDE,
        ROLL_OVER,
        ROLL_OUT,
        DRAG_OVER,
        DRAG_OUT,
        KEY_PRESS,
        INITIALIZE,
        LOAD,
        UNLOAD,
        ENTER_FRAME,
        MOUSE_DOWN,
        MOUSE_UP,
        MOUSE_MOVE,
        KEY_DOWN,
        KEY_UP,
        DATA,
        CONSTRUCT,
        SETFOCUS,
        KILLFOCUS,
        ON_LOAD_COMPLETE,
        ON_LOAD_ERROR,
        ON_LOAD_INIT,
        ON_LOAD_PROGRESS,
        ON_LOAD_START,
        EVENT_COUNT
    };

    event_id() = default;
    explicit event_id(uint8_t id, uint8_t key_code = 0, const array<as_value>* args = nullptr)
        : m_id(id), m_key_code(key_code), m_args(args)
    {
    }

    // The handler name of the kind ("onPress", "onRelease_Outside" ...);
    // the empty name for a kind out of range.
    const vx_stringi& get_function_name() const;

    uint8_t m_id = INVALID;
    uint8_t m_key_code = 0;
    const array<as_value>* m_args = nullptr;  // not owned; null for none
};

// The clip-event flag bits of a place tag's clip actions, 0 to 18.
constexpr int k_clip_event_bits = 19;
// The event a clip-event flag bit selects (the key press of bit 17 with key
// code 17 until the record's key byte replaces it).
event_id clip_event_of_bit(int bit);

// Frees the cached handler names; the next lookup builds them again.
void clear_standard_fnames();

} // namespace swfrt
