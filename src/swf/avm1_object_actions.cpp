// The AVM1 actions that connect the stack with the object world: variables,
// members, object and array literals, construction, enumeration, instance
// tests, inheritance, function definitions and calls.
#include "swf/action_buffer.h"
#include "swf/as_array.h"
#include "swf/as_s_function.h"
#include "swf/avm1_run.h"
#include "swf/player.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_object.h"

namespace swfrt {

namespace {

// A prototype chain longer than this is not extended further: member
// lookups walk the chain recursively.
constexpr int k_max_prototype_chain = 256;

// Stands in as the this value of calls made without an object, shared so that it is not built anew
// for each call.
const as_value& false_value()
{
    static const as_value s_false(false);
    return s_false;
}

as_object* new_object(avm1_run& run)
{
    // The caller must put the result into a smart pointer at once; nothing else holds the new
    // object yet.
    return new (swf::MEMHINT_DEFAULT) as_object(run.env.get_player());
}

void stamp_alive(avm1_run& run, as_object* object)
{
    // Objects made outside a player are left unmarked.
    if (player* owner = run.env.get_player())
        owner->set_alive(object);
}

void op_get_var(avm1_run& run)
{
    const as_value name(run.top(0));
    const as_value value = run.env.get_variable(name.to_vx_string(), run.with_stack);
    // The value may be a bound property. replace resolves it before it touches the stack, so a
    // getter can run here.
    run.replace(1, value);
}

void op_set_var(avm1_run& run)
{
    const as_value name(run.top(1));
    const as_value value(run.top(0));
    // The name lies below the value. Both are popped only after the assignment, which may run
    // script of its own.
    run.env.set_variable(name.to_vx_string(), value, run.with_stack);
    run.drop(2);
}

void op_set_local(avm1_run& run)
{
    const as_value name(run.top(1));
    const as_value value(run.top(0));
    run.env.set_local(name.to_vx_string(), value);
    run.drop(2);
}

void op_decl_local(avm1_run& run)
{
    const as_value name(run.top(0));
    run.env.declare_local(name.to_vx_string());
    run.drop(1);
}

// Operands from the top: member name, then object. Deleting means setting the member to undefined,
// and the answer is true only if the member was found beforehand.
void op_delete(avm1_run& run)
{
    const vx_stringi name(run.top(0).to_vx_string());
    smart_ptr<as_object> object(run.top(1).to_object());
    bool deleted = false;
    as_value found;
    if (object && object->get_member(name, &found)) {
        object->set_member(name, as_value());
        deleted = true;
    }
    run.replace(2, as_value(deleted));
}

// Looks for the variable in two places, the local frames first and then the members of the
// environment, and clears the first match only. A variable that already holds undefined, or one
// visible just through a With block, answers false.
void op_delete_all(avm1_run& run)
{
    const vx_string name(run.top(0).to_vx_string());
    bool deleted = false;
    if (!run.env.get_variable_raw(name, run.with_stack).is_undefined()) {
        const int local = run.env.find_local(name, true);
        if (local >= 0) {
            run.env.m_local_frames[local].m_value.set_undefined();
            deleted = true;
        } else {
            as_value member;
            const vx_stringi key(name);
            if (run.env.get_member(key, &member)) {
                run.env.set_member(key, as_value());
                deleted = true;
            }
        }
    }
    run.replace(1, as_value(deleted));
}

// Operands from the top: name, then target. Three ways lead to an answer: the member of a plain
// value, the member of an object, and the object's __resolve function when the member is missing.
// If none applies the answer stays undefined.
void op_get_member(avm1_run& run)
{
    const as_value name_value(run.top(0));
    const vx_stringi name(name_value.to_vx_string());
    const as_value target(run.top(1));
    as_value answer;
    smart_ptr<as_object> object(target.to_object());
    if (!object) {
        as_value member;
        if (target.get_member(name, &member)) {
            // A plain value has no object to bind a property to, so the getter is called here with
            // the value itself as its target.
            if (member.is_property())
                member.get_property(target, &answer);
            else
                answer = member;
        }
    } else if (!object->get_member(name, &answer)) {
        as_value resolve;
        if (object->get_member("__resolve", &resolve) && resolve.is_function()) {
            // The function gets the missing name as its one argument. It is read from the top of
            // the stack, which is why both operands are popped only after this call.
            smart_ptr<as_function> function(resolve.to_function());
            (*function)(fn_call(&answer, object.get_ptr(), &target, &run.env, 1, run.index_of(0)));
        }
    }
    run.replace(2, answer);
}

void op_set_member(avm1_run& run)
{
    // Operands from the top: value, name, object. An assignment to something that is not an object
    // is ignored, yet its three operands still go.
    smart_ptr<as_object> object(run.top(2).to_object());
    if (object) {
        const vx_stringi name(run.top(1).to_vx_string());
        const as_value value(run.top(0));
        object->set_member(name, value);
    }
    run.drop(3);
}

void op_decl_array(avm1_run& run)
{
    // The constructor pops the count and the elements itself; the count it
    // finds is limited to the values of this run.
    const int count = run.count_at(0);
    // The limited count is written back for the constructor to pop: a count of 5 above only 2
    // values becomes 2. On an empty stack a 0 is pushed, so that the constructor does not take a
    // value from outside this run.
    if (run.available() >= 1)
        run.top(0) = as_value(count);
    else
        run.push(as_value(0));
    as_value result;
    as_global_array_ctor(fn_call(&result, nullptr, &false_value(), &run.env, -1, -1));
    // A plain push, as the constructor has already taken the count and the elements off.
    run.push(result);
}

void op_decl_obj(avm1_run& run)
{
    // Counted in pairs: with 5 values below the count, two pairs are read and the deepest value
    // stays.
    const int pairs = run.count_at(0, 2);
    run.drop(1);
    smart_ptr<as_object> object(new_object(run));
    for (int i = 0; i < pairs; ++i) {
        // In a pair the value lies above its name. Pairs are taken from the top down, so the one
        // pushed last is stored first.
        const vx_stringi name(run.top(1).to_vx_string());
        const as_value value(run.top(0));
        object->builtin_member(name, value);
        run.drop(2);
    }
    run.push(as_value(object.get_ptr()));
}

// The Object made for a script constructor: its prototype comes from the
// constructor and points back at it.
smart_ptr<as_object> construct(avm1_run& run, const as_value& constructor, int nargs)
{
    smart_ptr<as_object> object(new_object(run));
    as_object* proto = object->create_proto(constructor);
    // op_call_method looks for this link when a constructor calls its superclass through an empty
    // name.
    proto->set_this_redirect(object.get_ptr());
    // The callers have popped the operands above the arguments, so the first argument is on top.
    // What the constructor returns is ignored; the new object is the result.
    call_method(constructor, &run.env, as_value(object.get_ptr()), nargs, run.index_of(0));
    return object;
}

// Creates an object by class name. A native constructor makes the object itself, a script
// constructor runs on a fresh one, and any other name is offered to the plugin loader. Operands
// from the top: class name, argument count, arguments with the first on top.
void op_swfnew(avm1_run& run)
{
    const as_value class_name(run.top(0));
    const int nargs = run.count_at(1);
    // Name and count go before the call, so that the arguments start at the top. The arguments
    // themselves are read in place and dropped at the end.
    run.drop(2);
    const as_value constructor = run.env.get_variable(class_name.to_vx_string(), run.with_stack);
    as_object* ctor = constructor.to_object();
    as_value made;
    if (ctor && ctor->is(AS_C_FUNCTION)) {
        smart_ptr<as_function> function(static_cast<as_function*>(ctor));
        (*function)(fn_call(&made, nullptr, &false_value(), &run.env, nargs, run.index_of(0)));
    } else if (ctor && ctor->is(AS_S_FUNCTION)) {
        smart_ptr<as_object> object = construct(run, constructor, nargs);
        object->set_ctor(constructor);
        made.set_as_object(object.get_ptr());
    } else {
        array<as_value> args;
        for (int i = 0; i < nargs; ++i)
            args.push_back(run.top(i));
        as_object* plugin = action_buffer::load_as_plugin(run.env.get_player(), class_name.to_vx_string(), args);
        if (plugin)
            made.set_as_object(plugin);
        else
            log_error("can't create object with unknown class '%s'\n", class_name.to_string());
    }
    // Nothing to mark when construction failed; undefined is then pushed, so the script still
    // finds a result.
    if (as_object* object = made.to_object())
        stamp_alive(run, object);
    run.drop(nargs);
    run.push(made);
}

// Creates an object from a constructor held in a member. Operands from the top: the function or
// its member name, the object, the argument count, the arguments.
void op_new_method(avm1_run& run)
{
    as_value method(run.top(0));
    smart_ptr<as_object> object(run.top(1).to_object());
    const int nargs = run.count_at(2);
    run.drop(3);
    smart_ptr<as_object> made;
    as_object* function = method.to_object();
    // If the operand is a function already it is used directly; otherwise its text names a member
    // of the object. A member that does not exist makes the method undefined, so neither branch
    // below runs.
    if (!(function && (function->is(AS_C_FUNCTION) || function->is(AS_S_FUNCTION)))) {
        as_value member;
        if (object && object->get_member(vx_stringi(method.to_string()), &member))
            method = member;
        else
            method.set_undefined();
        function = method.to_object();
    }
    if (function && function->is(AS_S_FUNCTION)) {
        made = construct(run, method, nargs);
    } else if (function && function->is(AS_C_FUNCTION)) {
        const as_value result = call_method(method, &run.env, false_value(), nargs, run.index_of(0));
        // Held by reference count, since the value returned by the call is gone at the end of this
        // block.
        made = result.to_object();
    }
    if (made)
        stamp_alive(run, made.get_ptr());
    run.drop(nargs);
    // When nothing was made this pushes a null object, where op_swfnew pushes undefined.
    run.push(as_value(made.get_ptr()));
}

void op_enumerate(avm1_run& run)
{
    const as_value name(run.top(0));
    const as_value variable = run.env.get_variable(name.to_vx_string(), run.with_stack);
    // The operand has to go before enumerate works on the environment: a drop afterwards would
    // take away what enumerate had put on top.
    run.drop(1);
    action_buffer::enumerate(&run.env, variable.to_object());
}

void op_enum_object(avm1_run& run)
{
    const as_value value(run.top(0));
    run.drop(1);
    action_buffer::enumerate(&run.env, value.to_object());
}

void op_is_inst_of(avm1_run& run)
{
    // The constructor is on top and the tested value below it, the reverse of op_cast_object.
    const bool result = run.top(1).is_instance_of(run.top(0).to_function());
    run.replace(2, as_value(result));
}

void op_cast_object(avm1_run& run)
{
    as_object* object = run.top(0).to_object();
    // The object is on top here and the constructor below. A failed cast gives a null object, not
    // undefined.
    as_object* result = object && object->is_instance_of(run.top(1).to_function()) ? object : nullptr;
    run.replace(2, as_value(result));
}

// Counts the objects in a prototype chain and gives up at k_max_prototype_chain + 1, that is 257,
// so a chain that loops back on itself ends too.
int chain_length(as_object* object)
{
    int length = 0;
    for (; object && length <= k_max_prototype_chain; object = object->get_proto())
        ++length;
    return length;
}

// Links two classes by a new prototype object placed between them. Operands from the top:
// superclass, then subclass. If either is not an object the action only pops them.
void op_extends(avm1_run& run)
{
    const as_value super_value(run.top(0));
    smart_ptr<as_object> superclass(super_value.to_object());
    smart_ptr<as_object> subclass(run.top(1).to_object());
    if (superclass && subclass) {
        as_value prototype;
        superclass->get_member("prototype", &prototype);
        // The new prototype adds one link: a chain of 255 is accepted and becomes 256, a chain of
        // 256 is refused and the subclass keeps its old prototype.
        if (chain_length(prototype.to_object()) >= k_max_prototype_chain) {
            log_error("error: extends: the prototype chain is longer than %d\n", k_max_prototype_chain);
        } else {
            smart_ptr<as_object> proto(new_object(run));
            proto->set_proto(prototype.to_object());
            // The superclass is recorded as the constructor, which is what a call through an empty
            // name fetches with get_ctor.
            proto->set_ctor(super_value);
            subclass->set_member("prototype", as_value(proto.get_ptr()));
        }
    }
    run.drop(2);
}

// DefineFunction and DefineFunction2.
void define_function(avm1_run& run, bool function2)
{
    vx_string name;
    // The payload holds the name, the 16-bit argument count, for function2 a register count byte
    // and 16-bit flags, then the arguments, and last the 16-bit code size. The fields vary in
    // length, so at must be carried through in this order.
    int at = run.payload_string(0, &name);
    const int nargs = run.payload_u16(at);
    at += 2;
    int register_count = 0;
    int flags = 0;
    if (function2) {
        register_count = run.payload_u8(at);
        flags = run.payload_u16(at + 1);
        at += 3;
    }

    // A definition that runs again, as in a frame played twice, would otherwise replace the
    // function and lose the members set on it. It counts as the same one if it shares the code and
    // starts at the same place.
    bool exists = false;
    if (!name.is_empty()) {
        as_value existing;
        if (run.env.get_member(vx_stringi(name), &existing)) {
            as_object* object = existing.to_object();
            if (object && object->is(AS_S_FUNCTION)) {
                const as_s_function* function = static_cast<const as_s_function*>(object);
                exists = function->get_action_buffer().shares_code_with(run.buffer) &&
                         function->get_start_pc() == run.next_pc;
            }
        }
    }

    smart_ptr<as_s_function> function;
    if (!exists) {
        function = new (swf::MEMHINT_DEFAULT)
            as_s_function(run.env.get_player(), run.buffer, run.next_pc, run.with_stack);
        function->set_target(run.env.get_target());
        if (function2)
            function->set_function2(static_cast<uint8_t>(register_count), static_cast<uint16_t>(flags));
    }
    // The arguments are read even when the function exists already, because the code size behind
    // them is needed in either case. The payload length limits a count that is too high.
    for (int i = 0; i < nargs && at < run.payload_length; ++i) {
        int register_number = 0;
        if (function2)
            register_number = run.payload_u8(at++);
        vx_string arg;
        at = run.payload_string(at, &arg);
        if (function)
            function->add_arg(register_number, arg);
    }
    const int code_size = run.payload_u16(at);
    if (function) {
        function->set_length(code_size);
        const as_value value(static_cast<as_object*>(function.get_ptr()));
        // An unnamed function is an expression and leaves its value on the stack; a named one is
        // stored in the environment and pushes nothing.
        if (name.is_empty())
            run.push(value);
        else
            run.env.set_member(vx_stringi(name), value);
    }
    // The body follows the definition directly and must not run now. With next_pc 40 and a size of
    // 25 the loop goes on at 65.
    run.next_pc += code_size;
}

void op_func(avm1_run& run)
{
    define_function(run, false);
}

void op_function2(avm1_run& run)
{
    define_function(run, true);
}

// Operands from the top: function or its name, argument count, arguments. The count is limited to
// this run's values, and the arguments stay on the stack until the call returns.
void op_call_func(avm1_run& run)
{
    as_value function(run.top(0));
    if (function.is_string()) {
        const vx_string name(function.to_vx_string());
        function = run.env.get_variable(name, run.with_stack);
        as_value constructor;
        // If the variable holds an object with a constructor function recorded on it, that
        // constructor is called in its place.
        if (as_object* object = function.to_object()) {
            if (object->get_ctor(&constructor) && constructor.is_function())
                function = constructor;
        }
        if (!function.is_function())
            log_error("error in call_function: '%s' is not a function\n", name.c_str());
    }
    const int nargs = run.count_at(1);
    const as_value result = call_method(function, &run.env, false_value(), nargs, run.index_of(2));
    // Function, count and arguments make way for the result together: with 2 arguments, 4 values
    // are replaced by one.
    run.replace(nargs + 2, result);
}

// Operands from the top: method name, target, argument count, arguments, so the first argument is
// at distance 3. A member found under the name is called with the target as this; an empty or
// "undefined" name means a constructor call.
void op_call_method(avm1_run& run)
{
    const vx_stringi name(run.top(0).to_vx_string());
    const as_value target(run.top(1));
    const int nargs = run.count_at(2);
    as_value result;
    as_value method;
    if (target.get_member(name, &method)) {
        result = call_method(method, &run.env, target, nargs, run.index_of(3));
    } else if (!name.is_empty() && !(name.vx_string::operator==("undefined"))) {
        log_error("error: can't find method %s\n", name.c_str());
    } else {
        // A constructor call through an empty name, such as super().
        as_object* object = target.to_object();
        // Only a prototype made by construct or create_proto qualifies by carrying the link back
        // to the object under construction.
        if (object && object->get_this_redirect()) {
            smart_ptr<as_object> keep(object);
            as_value constructor;
            if (object->get_ctor(&constructor)) {
                // As in construct, the prototype is set up before the constructor runs, so that a
                // further call through an empty name inside it finds the next level.
                object->create_proto(constructor);
                result = call_method(constructor, &run.env, target, nargs, run.index_of(3));
            }
        } else {
            log_error("error: call_method can't call constructor 0x%p.%s\n", static_cast<void*>(object),
                      name.c_str());
        }
    }
    // Reached on failure as well, with an undefined result, so the stack depth is the same whether
    // or not a method was called.
    run.replace(nargs + 3, result);
}

const avm1_action s_object_actions[] = {
    {0x1C, op_get_var},     {0x1D, op_set_var},     {0x2B, op_cast_object}, {0x2C, avm1_todo_action},
    {0x3A, op_delete},      {0x3B, op_delete_all},  {0x3C, op_set_local},   {0x3D, op_call_func},
    {0x40, op_swfnew},      {0x41, op_decl_local},  {0x42, op_decl_array},  {0x43, op_decl_obj},
    {0x46, op_enumerate},   {0x4E, op_get_member},  {0x4F, op_set_member},  {0x52, op_call_method},
    {0x53, op_new_method},  {0x54, op_is_inst_of},  {0x55, op_enum_object}, {0x69, op_extends},
    {0x8E, op_function2},   {0x9B, op_func},
};

} // namespace

const avm1_action* avm1_object_actions(int* count)
{
    *count = static_cast<int>(sizeof(s_object_actions) / sizeof(s_object_actions[0]));
    return s_object_actions;
}

} // namespace swfrt
