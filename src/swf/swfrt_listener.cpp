/*
 * Keeps weakly held objects in slots and calls them in slot order. Freed slots stay in the array
 * and are refilled by later additions, so slot order need not be the order of adding. The methods
 * that call out to members walk a copy of the slots.
 */
#include "swf/swfrt_listener.h"

#include <cstdlib>

#include "swf/swfrt_environment.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_object.h"

namespace swfrt {

void listener::add(as_object* object)
{
    if (!object)
        return;
    int empty = -1;
    // The walk goes on past an empty slot because the object may be listed further along. With
    // slots A, empty, B, empty, a new object lands in slot 3.
    for (int i = 0; i < m_listeners.size(); ++i) {
        as_object* held = m_listeners[i].get_ptr();  // a dead slot clears itself
        if (held == object)
            return;
        if (!held)
            empty = i;
    }
    if (empty >= 0) {
        m_listeners[empty] = object;
        return;
    }
    m_listeners.push_back(weak_ptr<as_object>(object));
}

void listener::remove(as_object* object)
{
    for (int i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners[i].get_ptr() == object)
            m_listeners[i] = static_cast<as_object*>(nullptr);
    }
}

int listener::size() const
{
    int live = 0;
    for (int i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners[i].get_ptr())
            ++live;
    }
    return live;
}

as_object* listener::operator[](const vx_stringi& name) const
{
    const long index = std::strtol(name.c_str(), nullptr, 10);
    // Only a quick refusal, since it counts slots. With slots A, empty, B, the name "1" gives B,
    // while "2" passes here and ends in null.
    if (index < 0 || index >= m_listeners.size())
        return nullptr;
    long position = 0;
    for (int i = 0; i < m_listeners.size(); ++i) {
        as_object* held = m_listeners[i].get_ptr();
        if (!held)
            continue;
        if (position == index)
            return held;
        ++position;
    }
    return nullptr;
}

void listener::enumerate(as_environment* env) const
{
    int position = 0;
    for (int i = 0; i < m_listeners.size(); ++i) {
        if (!m_listeners[i].get_ptr())
            continue;
        if (env)
            env->push(as_value(position));
        ++position;
    }
}

void listener::advance(float delta)
{
    const array<weak_ptr<as_object>> snapshot(m_listeners);
    for (int i = 0; i < snapshot.size(); ++i) {
        // The strong reference keeps the member alive through its own call. A member taken out by
        // remove meanwhile is still in the copy and still hears this one.
        smart_ptr<as_object> object(snapshot[i].get_ptr());
        if (object)
            object->advance(delta);
    }
}

void listener::notify(const event_id& id)
{
    const array<weak_ptr<as_object>> snapshot(m_listeners);
    for (int i = 0; i < snapshot.size(); ++i) {
        smart_ptr<as_object> object(snapshot[i].get_ptr());
        if (object)
            object->on_event(id);
    }
}

} // namespace swfrt
