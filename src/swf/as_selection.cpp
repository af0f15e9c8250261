/*
 * Passes a set-focus event to the clip a script names and reports whether that was done. The
 * object's method is filled in on first use, through fill_selection.
 */
#include "swf/as_selection.h"

#include "swf/swfrt_alloc.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_event_id.h"

namespace swfrt {

namespace {

void fill_selection(as_object& selection)
{
    selection.add_fresh_member("setFocus", as_value(as_selection_setfocus));
}

} // namespace

as_object* selection_init(player* owner)
{
    as_selection* selection = new (swf::MEMHINT_DEFAULT) as_selection(owner);
    selection->fill_members_on_first_use(fill_selection);
    return selection;
}

void as_selection_setfocus(const fn_call& fn)
{
    // Set first, so each early return answers false.
    fn.result->set_bool(false);
    if (!fn.this_ptr || !fn.this_ptr->is(AS_SELECTION) || fn.nargs < 1 || !fn.env)
        return;
    as_object* target = fn.env->find_target(fn.arg(0));
    if (!target || !target->is(AS_CHARACTER))
        return;
    // The event may run script that drops the last other reference to the clip.
    smart_ptr<as_object> keep(target);
    target->on_event(event_id(event_id::SETFOCUS));
    fn.result->set_bool(true);
}

} // namespace swfrt
