#pragma once
// The global "Number" and "Boolean" conversions and the methods of number
// and boolean values (found in their standard method tables).
namespace swfrt {

struct fn_call;

void as_global_number_ctor(const fn_call& fn);
void as_global_boolean_ctor(const fn_call& fn);
// With a radix of 2 to 36 the integer part in that base, digits 0-9 then
// A-Z; a negative number gets a minus sign before its magnitude's digits.
void as_number_to_string(const fn_call& fn);
void as_number_valueof(const fn_call& fn);
void as_boolean_to_string(const fn_call& fn);
void as_boolean_valueof(const fn_call& fn);

// Enters the methods above into the number and boolean method tables.
void number_methods_init();

} // namespace swfrt
