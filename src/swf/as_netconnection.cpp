/*
 * Gives scripts a connection object whose connect method does no more than test its argument, and
 * a stream constructor that logs an error instead of building anything.
 */
#include "swf/as_netconnection.h"

#include "swf/swfrt_environment.h"
#include "swf/swfrt_log.h"

namespace swfrt {

as_netconnection::as_netconnection(player* owner) : as_object(owner)
{
    // An ordinary member, listed by for-in.
    set_member("connect", as_value(as_netconnection_connect));
}

void as_global_netconnection_ctor(const fn_call& fn)
{
    fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_netconnection(fn.get_player()));
}

void as_netconnection_connect(const fn_call& fn)
{
    const as_value& target = fn.arg(0);
    // Being null is not enough: the value must also have the object type.
    fn.result->set_bool(fn.nargs == 1 && target.get_type() == as_value::OBJECT && target.is_null());
}

void as_global_netstream_ctor(const fn_call&)
{
    log_error("video requires FFMPEG library\n");
}

} // namespace swfrt
