/*
 * Implements the free-standing script functions. Each reads its arguments from the fn_call and
 * writes any answer to fn.result; failed conversions give NaN, and a refused setInterval gives
 * null. The timer object that setInterval returns is itself the handle clearInterval expects.
 */
#include "swf/as_global_functions.h"

#include <cmath>

#include "swf/as_timer.h"
#include "swf/player.h"
#include "swf/root.h"
#include "swf/runtime_hooks.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

void change_flags(as_value& value, int set, int clear)
{
    // Clearing comes before setting, so a bit in both masks ends up set: flags 6 with clear 7 and
    // set 1 become 1.
    value.set_flags(static_cast<uint8_t>((value.get_flags() & ~clear) | set));
}

} // namespace

void as_global_isnan(const fn_call& fn)
{
    // Any argument count other than one answers true.
    fn.result->set_bool(fn.nargs == 1 ? std::isnan(fn.arg(0).to_number()) : true);
}

void as_global_parse_int(const fn_call& fn)
{
    if (fn.nargs == 2)
        log_error("parseInt: radix is not yet supported\n");
    int value = 0;
    if (fn.nargs >= 1 && string_to_number(&value, fn.arg(0).to_string()))
        fn.result->set_int(value);
    else
        fn.result->set_double(std::nan(""));
}

void as_global_parse_float(const fn_call& fn)
{
    double value = 0.0;
    if (fn.nargs == 1 && string_to_number(&value, fn.arg(0).to_string()))
        fn.result->set_double(value);
    else
        fn.result->set_double(std::nan(""));
}

void as_global_get_version(const fn_call& fn)
{
    fn.result->set_string(get_swfrt_version());
}

void as_global_assetpropflags(const fn_call& fn)
{
    smart_ptr<as_object> object(fn.arg(0).to_object());
    if (!object) {
        log_error("error: assetpropflags for NULL object\n");
        return;
    }
    as_object* names = fn.arg(1).to_object();
    int set = to_int32(fn.arg(2).to_number()) & 7;
    int clear = 0;
    if (fn.nargs == 3) {
        root* r = fn.get_player() ? fn.get_player()->get_root() : nullptr;
        // With three arguments, a version 5 movie has all three flag bits replaced; for other
        // versions the call only adds bits.
        clear = r && r->get_movie_version() == 5 ? 7 : 0;
    } else {
        clear = to_int32(fn.arg(3).to_number()) & 7;
    }
    // Two empty masks mean a default request: set bit 1 on every member, ignoring the names.
    if (set == 0 && clear == 0) {
        set = 1;
        names = nullptr;
    }
    if (!names) {
        for (auto& member : object->members())
            change_flags(member.second, set, clear);
        return;
    }
    stringi_hash<as_value>& table = object->members();
    for (const auto& entry : names->members()) {
        // The names are the values of this object's members, not their keys, as in an array of
        // strings. Names the target lacks are skipped and create nothing.
        if (!entry.second.is_string())
            continue;
        auto it = table.find(entry.second.to_vx_stringi());
        if (it != table.end())
            change_flags(it->second, set, clear);
    }
}

void as_global_setinterval(const fn_call& fn)
{
    fn.result->set_null();
    if (fn.nargs < 3)
        return;
    as_value function = fn.arg(0);
    // Two forms are accepted: a function, or an object followed by a method name. The object is
    // held because clearing the variable may drop a reference to it. Clearing also makes a failed
    // lookup end at the function check below.
    if (as_object* object = function.to_object()) {
        smart_ptr<as_object> keep(object);
        function.set_undefined();
        object->get_member(fn.arg(1).to_vx_stringi(), &function);
    }
    if (!function.is_function())
        return;
    fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_timer(function, fn.arg(2).to_number(), fn));
}

void as_global_clearinterval(const fn_call& fn)
{
    if (fn.nargs != 1)
        return;
    as_object* object = fn.arg(0).to_object();
    if (object && object->is(AS_TIMER))
        static_cast<as_timer*>(object)->clear();
}

} // namespace swfrt
