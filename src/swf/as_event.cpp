/*
 * Builds the event objects by nesting: the mouse object already has its constant when it becomes a
 * hidden member of its parent.
 */
#include "swf/as_event.h"

namespace swfrt {

as_object* event_init(player* owner)
{
    as_event* events = new (swf::MEMHINT_DEFAULT) as_event(owner);
    events->builtin_member("MouseEvent", as_value(mouse_event_init(owner)));
    return events;
}

as_object* mouse_event_init(player* owner)
{
    as_mouse_event* mouse = new (swf::MEMHINT_DEFAULT) as_mouse_event(owner);
    mouse->builtin_member("CLICK", as_value("click"));
    return mouse;
}

} // namespace swfrt
