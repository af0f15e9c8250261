#pragma once
// Function objects: as_function is the callable object, as_c_function wraps
// a native routine. Script functions (DefineFunction byte code) derive from
// as_function in the interpreter.
#include "swf/swfrt_object.h"

namespace swfrt {

class as_environment;

class as_function : public as_object {
public:
    explicit as_function(player* owner) : as_object(owner) {}

    bool is(int class_id) const override { return class_id == AS_FUNCTION || class_id == AS_OBJECT; }
    // "<function 0x%p>", in one buffer shared by all functions.
    const char* to_string() override;
    const char* _typeof() override { return "function"; }

    virtual void operator()(const fn_call& call) = 0;
};

class as_c_function : public as_function {
public:
    // Gets a "prototype" object of its own (hidden), made for the same player.
    as_c_function(player* owner, as_c_function_ptr routine);

    bool is(int class_id) const override
    {
        return class_id == AS_C_FUNCTION || class_id == AS_FUNCTION || class_id == AS_OBJECT;
    }
    // Runs the routine; a function without one does nothing.
    void operator()(const fn_call& call) override;

    as_c_function_ptr m_func;
};

// Calls the function the value holds with nargs arguments on env's stack,
// the first of them at first_arg_bottom_index; undefined when the value is
// no function.
as_value call_method(const as_value& method, as_environment* env, const as_value& this_value, int nargs,
                     int first_arg_bottom_index);

// The function method "call": calls the this-object's redirect (a script
// function itself) with the first argument as this and only the second
// argument passed on.
void as_s_function_call(const fn_call& fn);

} // namespace swfrt
