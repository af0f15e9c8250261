/*
 * Converts an interval's delay to seconds (250 becomes 0.25), stores its extra arguments, and
 * enters or leaves the root's advance listeners.
 */
#include "swf/as_timer.h"

#include "swf/player.h"
#include "swf/root.h"
#include "swf/swfrt_environment.h"

namespace swfrt {

as_timer::as_timer(const as_value& function, double milliseconds, const fn_call& call)
    : as_object(call.get_player()), m_interval(static_cast<float>(milliseconds) / 1000.0f), m_function(function)
{
    // A call with five arguments keeps indexes 3 and 4; one with three or fewer keeps none.
    for (int i = 3; i < call.nargs; ++i)
        m_arguments.push_back(call.arg(i));
    player* owner = get_player();
    if (owner && owner->get_root())
        owner->get_root()->get_advance_listeners().add(this);
}

void as_timer::advance(float) {}

void as_timer::clear()
{
    player* owner = get_player();
    if (owner && owner->get_root())
        owner->get_root()->get_advance_listeners().remove(this);
}

} // namespace swfrt
