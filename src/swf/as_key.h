#pragma once
// as_key: the global "Key" object. It keeps one bit per key code 0..222,
// the last code that went down or up and its listeners, which hear
// onKeyDown and onKeyUp. Only the player's key notification changes it.
#include <cstdint>

#include "swf/swfrt_listener.h"
#include "swf/swfrt_object.h"

namespace swfrt {

struct fn_call;

class as_key : public as_object {
public:
    static constexpr int k_key_count = 223;

    explicit as_key(player* owner) : as_object(owner) {}

    bool is(int class_id) const override { return class_id == AS_KEY || class_id == AS_OBJECT; }

    bool is_key_down(int code) const;
    int get_last_key_pressed() const { return m_last_key; }
    // Codes outside 0..222 are ignored.
    void set_key_down(int code);
    void set_key_up(int code);

    listener& get_listeners() { return m_listeners; }

private:
    uint8_t m_keys[(k_key_count + 7) / 8] = {};
    int m_last_key = 0;
    listener m_listeners;
};

// The Key object with its constants and methods.
as_object* key_init(player* owner);
void key_is_down(const fn_call& fn);
void key_is_toggled(const fn_call& fn);
void key_get_code(const fn_call& fn);
void key_get_ascii(const fn_call& fn);
void key_add_listener(const fn_call& fn);
void key_remove_listener(const fn_call& fn);

} // namespace swfrt
