/*
 * Captures the system time once when a date is built and derives every getter's answer from that
 * stored value, so the getters of one date agree with each other however late they are called. A
 * table pairs script names with routines, and the constructor installs them on each new object.
 */
#include "swf/as_date.h"

#include "swf/swfrt_environment.h"
#include "swf/swfrt_log.h"
#include "swf/vx_timer.h"

namespace swfrt {

namespace {

// Stores the field of the this date; a this that is no date leaves the
// result undefined.
template <int (*Field)(uint64_t)>
void date_field(const fn_call& fn)
{
    // Each Field makes its own instantiation, which gives the table a plain function pointer per
    // getter.
    if (fn.this_ptr && fn.this_ptr->is(AS_DATE))
        fn.result->set_int(Field(static_cast<as_date*>(fn.this_ptr)->get_time()));
}

// Adapts get_milli to the int result that date_field's template parameter demands.
int milliseconds(uint64_t t)
{
    return static_cast<int>(vx_timer::get_milli(t));
}

void date_time(const fn_call& fn)
{
    // Stored as a double rather than through date_field, whose int result could not hold large
    // times.
    if (fn.this_ptr && fn.this_ptr->is(AS_DATE))
        fn.result->set_double(static_cast<double>(vx_timer::get_time(static_cast<as_date*>(fn.this_ptr)->get_time())));
}

struct getter_row {
    const char* name;
    as_c_function_ptr routine;
};

const getter_row s_getters[] = {
    {"getDate", date_field<vx_timer::get_date>},
    {"getDay", date_field<vx_timer::get_day>},
    {"getFullYear", date_field<vx_timer::get_fullyear>},
    {"getHours", date_field<vx_timer::get_hours>},
    {"getMilliseconds", date_field<milliseconds>},
    {"getMinutes", date_field<vx_timer::get_minutes>},
    {"getMonth", date_field<vx_timer::get_month>},
    {"getSeconds", date_field<vx_timer::get_seconds>},
    {"getTime", date_time},
    {"getYear", date_field<vx_timer::get_year>},
};

} // namespace

as_date::as_date(const fn_call& call) : as_object(call.get_player()), m_time(vx_timer::get_systime())
{
    if (call.nargs > 0)
        log_error("Additional parameters are not supported yet\n");
    for (const getter_row& row : s_getters)
        builtin_member(vx_stringi(row.name), as_value(row.routine));
}

void as_global_date_ctor(const fn_call& fn)
{
    fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_date(fn));
}

} // namespace swfrt
