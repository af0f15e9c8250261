#pragma once
// The methods of string values and the global "String". Strings are plain
// values, not objects: the interpreter finds these routines in the string
// method table and calls them with the string as this value. Positions
// count characters (UTF-8 code points), except length, which counts bytes,
// and the start offsets of indexOf and lastIndexOf, which are byte offsets.
namespace swfrt {

struct fn_call;

void as_global_string_ctor(const fn_call& fn);
void string_to_string(const fn_call& fn);
void string_length(const fn_call& fn);
void string_char_at(const fn_call& fn);
void string_char_code_at(const fn_call& fn);
void string_from_char_code(const fn_call& fn);
void string_concat(const fn_call& fn);
void string_index_of(const fn_call& fn);
void string_last_index_of(const fn_call& fn);
void string_slice(const fn_call& fn);
void string_substring(const fn_call& fn);
void string_substr(const fn_call& fn);
void string_split(const fn_call& fn);
void string_to_lowercase(const fn_call& fn);
void string_to_uppercase(const fn_call& fn);

// Enters the routines above into the string method table.
void string_methods_init();

} // namespace swfrt
