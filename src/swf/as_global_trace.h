#pragma once
// The global "trace": the text of its argument as one plain log line. A
// host that wants trace lines apart from the other log lines (the command
// line player prints only them) installs a trace sink; the log then does
// not see them.
namespace swfrt {

struct fn_call;

using trace_sink = void (*)(const char* text);

void as_global_trace(const fn_call& fn);
// Null hands trace lines to the log again.
void register_trace_sink(trace_sink sink);
trace_sink get_trace_sink();

} // namespace swfrt
