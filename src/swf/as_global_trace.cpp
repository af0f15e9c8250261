#include "swf/as_global_trace.h"

#include "swf/swfrt_environment.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

trace_sink s_trace_sink = nullptr;

} // namespace

void as_global_trace(const fn_call& fn)
{
    // A missing argument reads as undefined, whose text is "undefined".
    const as_value text(fn.arg(0).to_vx_string());
    if (s_trace_sink)
        s_trace_sink(text.to_string());
    else
        log_msg("%s\n", text.to_string());
}

void register_trace_sink(trace_sink sink)
{
    s_trace_sink = sink;
}

trace_sink get_trace_sink()
{
    return s_trace_sink;
}

} // namespace swfrt
