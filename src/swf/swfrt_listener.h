#pragma once
// listener: an ordered list of objects that want to hear about something
// (key presses, frame advances, broadcaster events). The list holds its
// members weakly; an object that has died simply drops out. Objects may be
// added, removed or destroyed while a notification runs.
#include "swf/container.h"
#include "swf/smart_ptr.h"

namespace swfrt {

class as_environment;
class as_object;
struct event_id;

class listener {
public:
    listener() = default;
    ~listener() = default;

    // Fills the last empty slot (after clearing dead ones) unless the object
    // is already listed; appends when there is no empty slot. Null: nothing.
    void add(as_object* object);
    // Empties every slot that holds the object, and every dead slot.
    void remove(as_object* object);
    // The number of live members.
    int size() const;
    // The live member at the position the name reads as a decimal number
    // (a name that is no number reads 0); null when there is none.
    as_object* operator[](const vx_stringi& name) const;
    // Pushes the positions 0 .. size() - 1 onto the environment's stack.
    void enumerate(as_environment* env) const;

    // Call advance / on_event on every live member, walking a copy taken at
    // the start: members added meanwhile wait for the next call, members
    // destroyed meanwhile are skipped.
    void advance(float delta);
    void notify(const event_id& id);

    // Slots, empty and dead ones included (for tests and debugging).
    int slot_count() const { return m_listeners.size(); }

private:
    // Dead slots found on the way become empty, even in const operations.
    mutable array<weak_ptr<as_object>> m_listeners;
};

} // namespace swfrt
