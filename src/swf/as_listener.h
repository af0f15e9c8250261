#pragma once
// as_listener: the script-visible listener list an AsBroadcaster gives an
// object as its "_listeners". Members read as the live entries by position
// and "length" as their count. Broadcasting is inert: nobody is called.
#include "swf/swfrt_listener.h"
#include "swf/swfrt_object.h"

namespace swfrt {

struct fn_call;

class as_listener : public as_object {
public:
    explicit as_listener(player* owner) : as_object(owner) {}

    bool is(int class_id) const override { return class_id == AS_LISTENER || class_id == AS_OBJECT; }
    // Always true: "length", else the live entry at the name's position or null.
    bool get_member(const vx_stringi& name, as_value* out) override;
    void enumerate(as_environment* env) override;

    void add(as_object* object) { m_listeners.add(object); }
    void remove(as_object* object) { m_listeners.remove(object); }
    int size() const { return m_listeners.size(); }
    void broadcast(const fn_call&) {}

private:
    listener m_listeners;
};

// The AsBroadcaster object with its "initialize" method.
as_object* broadcaster_init(player* owner);
void as_broadcaster_initialize(const fn_call& fn);
void as_broadcast_addlistener(const fn_call& fn);
void as_broadcast_removelistener(const fn_call& fn);
void as_broadcast_sendmessage(const fn_call& fn);

} // namespace swfrt
