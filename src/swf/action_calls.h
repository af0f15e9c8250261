#pragma once
// Calls from native code into script methods named by a plain name or a
// path: with an array of arguments, or with arguments described by a
// format text ("%d", "%f", "%s", "%ls", separated by blanks, tabs or
// commas). The format is only read here, never handed to printf.
#include <cstdarg>

#include "swf/as_value.h"

namespace swfrt {

class as_environment;
class as_object;

// The method's result as text; the stack is left as it was found.
vx_string call_method(as_environment* env, as_object* this_ptr, const char* method_name, const as_value* args,
                      int nargs);
// The result's text, valid until the next call.
const char* call_method_parsed(as_environment* env, as_object* this_ptr, const char* method_name,
                               const char* format, va_list args);

} // namespace swfrt
