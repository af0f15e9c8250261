/*
 * Lets a script object be turned into a broadcaster. initialize gives the target a "_listeners"
 * list and three methods as ordinary members; those methods later find the list again by name on
 * their this object. An object without such a list makes them do nothing.
 */
#include "swf/as_listener.h"

#include "swf/swfrt_environment.h"

namespace swfrt {

namespace {

// The this object's "_listeners" list, or null.
as_listener* list_of(const fn_call& fn)
{
    if (!fn.this_ptr)
        return nullptr;
    as_value list;
    if (!fn.this_ptr->get_member("_listeners", &list))
        return nullptr;
    as_object* object = list.to_object();
    // Scripts can overwrite "_listeners", so the type is checked before the cast.
    return object && object->is(AS_LISTENER) ? static_cast<as_listener*>(object) : nullptr;
}

} // namespace

bool as_listener::get_member(const vx_stringi& name, as_value* out)
{
    // This test precedes the position lookup, which would otherwise take "length" as a position. A
    // null out asks only whether the member exists.
    if (name == "length") {
        if (out)
            out->set_int(size());
        return true;
    }
    if (out)
        out->set_as_object(m_listeners[name]);
    return true;
}

void as_listener::enumerate(as_environment* env)
{
    m_listeners.enumerate(env);
}

as_object* broadcaster_init(player* owner)
{
    as_object* broadcaster = new (swf::MEMHINT_DEFAULT) as_object(owner);
    broadcaster->fill_members_on_first_use(
        [](as_object& object) { object.add_fresh_member("initialize", as_value(as_broadcaster_initialize)); });
    return broadcaster;
}

void as_broadcaster_initialize(const fn_call& fn)
{
    if (fn.nargs != 1)
        return;
    // Holds the target while its members are being set.
    smart_ptr<as_object> target(fn.arg(0).to_object());
    if (!target)
        return;
    // Initializing an object again installs a new empty list, so listeners added earlier are no
    // longer reached through it.
    target->set_member("_listeners", as_value(new (swf::MEMHINT_DEFAULT) as_listener(fn.get_player())));
    target->set_member("addListener", as_value(as_broadcast_addlistener));
    target->set_member("removeListener", as_value(as_broadcast_removelistener));
    target->set_member("broadcastMessage", as_value(as_broadcast_sendmessage));
}

void as_broadcast_addlistener(const fn_call& fn)
{
    as_listener* list = list_of(fn);
    // A missing or non-object argument is not added.
    if (list && fn.arg(0).to_object())
        list->add(fn.arg(0).to_object());
}

void as_broadcast_removelistener(const fn_call& fn)
{
    if (as_listener* list = list_of(fn))
        list->remove(fn.arg(0).to_object());
}

void as_broadcast_sendmessage(const fn_call& fn)
{
    if (as_listener* list = list_of(fn))
        list->broadcast(fn);
}

} // namespace swfrt
