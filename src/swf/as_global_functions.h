#pragma once
// The global functions that are not classes: isNaN, parseInt, parseFloat,
// getVersion, ASSetPropFlags, setInterval and clearInterval.
namespace swfrt {

struct fn_call;

void as_global_isnan(const fn_call& fn);
// Base 10 only: a radix argument is logged and ignored.
void as_global_parse_int(const fn_call& fn);
void as_global_parse_float(const fn_call& fn);
void as_global_get_version(const fn_call& fn);
// Changes the flags of the named members (all of them without names):
// (flags & ~clear) | set.
void as_global_assetpropflags(const fn_call& fn);
// Gives a timer that never fires; clearInterval takes it out again.
void as_global_setinterval(const fn_call& fn);
void as_global_clearinterval(const fn_call& fn);

} // namespace swfrt
