#pragma once
// The runtime's log: printf-style lines handed to one replaceable sink.
namespace swfrt {

using log_callback = void (*)(bool is_error, const char* text);

// Null silences the log. The default sink is standard_logger.
void register_log_callback(log_callback fn);
log_callback get_log_callback();

// Formats into one shared 500-byte buffer (longer output is cut to 499
// characters) and passes it to the sink. Not reentrant: a sink must not log.
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the text unchanged to standard error (errors) or standard output.
void standard_logger(bool is_error, const char* text);

} // namespace swfrt
