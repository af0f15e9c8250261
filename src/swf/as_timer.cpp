#include "swf/as_timer.h"

#include "swf/player.h"
#include "swf/root.h"
#include "swf/swfrt_environment.h"

namespace swfrt {

as_timer::as_timer(const as_value& function, double milliseconds, const fn_call& call)
    : as_object(call.get_player()), m_interval(static_cast<float>(milliseconds) / 1000.0f), m_function(function)
{
    for (int i = 3; i < call.nargs; ++i)
        m_arguments.push_back(call.arg(i));
    player* owner = get_player();
    if (owner && owner->get_root())
        owner->get_root()->get_advance_listeners().add(this);
}

void as_timer::advance(float) {}

void as_timer::this_alive()
{
    player* owner = get_player();
    if (!owner || !owner->is_garbage(this))
        return;
    as_object::this_alive();
    value_alive(m_function);
    for (const as_value& value : m_arguments)
        value_alive(value);
}

void as_timer::clear_refs(as_object_set* visited, as_object* target)
{
    if (visited->find_index(this) >= 0)
        return;
    as_object::clear_refs(visited, target);
    value_clear_refs(m_function, visited, target);
    for (as_value& value : m_arguments)
        value_clear_refs(value, visited, target);
}

void as_timer::clear()
{
    player* owner = get_player();
    if (owner && owner->get_root())
        owner->get_root()->get_advance_listeners().remove(this);
}

} // namespace swfrt
