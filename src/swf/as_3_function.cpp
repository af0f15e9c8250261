/*
 * Reads the methods of an ABC block and runs them. read() takes the signature and read_body() the
 * code with its tables; a call through operator() then builds the registers and the first scope
 * entries and hands them to execute(), which interprets the bytes. Names and constants are indexes
 * into the pools of the block, so code runs only while that block is alive. Nested calls share one
 * depth counter and one action budget.
 */
#include "swf/as_3_function.h"

#include "swf/avm1_limits.h"
#include "swf/avm2_bytecode.h"
#include "swf/player.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"

namespace swfrt {

namespace {

// The instruction bytes execute() knows. OP_GETLOCAL_0 to OP_GETLOCAL_3 are the ends of a range of
// four, tested in the default branch of the switch.
enum opcode : uint8_t {
    OP_PUSHBYTE = 0x24,
    OP_PUSHSTRING = 0x2C,
    OP_PUSHINT = 0x2D,
    OP_PUSHDOUBLE = 0x2F,
    OP_PUSHSCOPE = 0x30,
    OP_RETURNVOID = 0x47,
    OP_CONSTRUCTSUPER = 0x49,
    OP_CALLPROPVOID = 0x4F,
    OP_FINDPROPSTRICT = 0x5D,
    OP_FINDPROPERTY = 0x5E,
    OP_GETLEX = 0x60,
    OP_GETPROPERTY = 0x66,
    OP_INITPROPERTY = 0x68,
    OP_GETLOCAL_0 = 0xD0,
    OP_GETLOCAL_3 = 0xD3,
};

// Bits of the flags byte that tell read() which optional tables follow the fixed fields.
enum method_flag : uint8_t {
    HAS_OPTIONAL = 0x08,
    HAS_PARAM_NAMES = 0x80,
};

// The first scope entry, from the top, with a member of the name; -1 for none.
int find_scope(const array<as_value>& scope, const vx_stringi& name, as_value* member)
{
    // Innermost scope first, so a scope pushed by the code hides the same name in the entries
    // below it.
    for (int i = scope.size() - 1; i >= 0; --i) {
        if (scope[i].get_member(name, member))
            return i;
    }
    return -1;
}

} // namespace

as_3_function::as_3_function(abc_def* block, int method_index, player* owner)
    : as_function(owner), m_abc(block), m_method(method_index)
{
    set_this_redirect(this);
    // Made when first read: a block declares many methods, few are classes.
    own_prototype_on_first_use();
}

// Fields are taken in file order. Even values nobody uses must be read, because the next structure
// starts right behind them.
void as_3_function::read(stream* in, abc_def* block)
{
    const int params = block->bounded_count(in, in->read_vu32());
    m_return_type = in->read_vu32();
    for (int i = 0; i < params; ++i)
        m_param_types.push_back(in->read_vu32());
    m_name = in->read_vu32();
    m_flags = in->read_u8();
    if (m_flags & HAS_OPTIONAL) {
        const int count = block->bounded_count(in, in->read_vu32());
        for (int i = 0; i < count; ++i) {
            option_detail option;
            option.m_value = in->read_vu32();
            option.m_kind = in->read_u8();
            m_options.push_back(option);
        }
    }
    // Parameter names are not used, but the rest of the block follows them.
    if (m_flags & HAS_PARAM_NAMES) {
        for (int i = 0; i < params; ++i)
            in->read_vu32();
    }
}

// Runs after read() on the same object and fills in the code, exceptions and traits. When it
// returns false, the fields and traits read so far stay in the object.
bool as_3_function::read_body(stream* in, abc_def* block)
{
    m_max_stack = in->read_vu32();
    m_local_count = in->read_vu32();
    m_init_scope_depth = in->read_vu32();
    m_max_scope_depth = in->read_vu32();
    const int length = block->bounded_count(in, in->read_vu32());
    m_code.resize(length);
    if (length > 0 && in->read_bytes(m_code.data(), length) != length)
        return false;
    // execute() does not consult the exception records; reading them brings the stream to the
    // traits.
    const int exceptions = block->bounded_count(in, in->read_vu32());
    for (int i = 0; i < exceptions; ++i) {
        except_info info;
        info.read(in);
        m_exceptions.push_back(info);
    }
    const int traits = block->bounded_count(in, in->read_vu32());
    for (int i = 0; i < traits; ++i) {
        traits_info trait;
        if (!trait.read(in, block))
            return false;
        m_traits.push_back(trait);
    }
    return true;
}

void as_3_function::operator()(const fn_call& call)
{
    // A method that calls itself through a member would nest without end.
    static int s_depth = 0;
    // This check comes before enter() and before the guard, so a refused call has nothing to undo.
    // It leaves call.result as it was.
    if (s_depth >= 64) {
        log_error("abc: calls nested too deeply\n");
        return;
    }
    // The runs' budget too: calls that branch at every level would take
    // exponential time within the depth limit.
    if (!avm1_limits::enter())
        return;
    // Built only after enter() has succeeded, so each leave() matches one enter() on every way out
    // of the function. A return placed between the two would break that pairing.
    struct depth_guard {
        depth_guard() { ++s_depth; }
        ~depth_guard()
        {
            --s_depth;
            avm1_limits::leave();
        }
    } guard;
    // The code run below may drop the last outside reference to this function, while execute()
    // still reads m_code through a raw pointer.
    smart_ptr<as_3_function> keep(this);
    as_environment* env = call.env;
    if (call.this_ptr && call.this_ptr->get_environment())
        env = call.this_ptr->get_environment();
    as_object* this_object = nullptr;
    // Register 0 becomes the redirect of the this object if it has one, else that object itself.
    // Without a this object it is the target of the environment, or null if there is no
    // environment either.
    if (call.this_ptr) {
        as_object* redirect = call.this_ptr->get_this_redirect();
        this_object = redirect ? redirect : call.this_ptr;
    } else if (env) {
        this_object = env->get_target();
    }
    // The local count comes from the file; registers beyond a sane number
    // are refused by the register opcodes, not allocated.
    const int locals = m_local_count >= 0 && m_local_count < 256 ? m_local_count : 255;
    array<as_value> registers;
    // One more than the local count, so register 0 exists even for a count of 0. A count of 3
    // gives 4 registers; -1 or 300 gives 256.
    registers.resize(locals + 1);
    registers[0] = as_value(this_object);
    array<as_value> stack;
    array<as_value> scope;
    player* owner = get_player();
    as_object* global = owner ? owner->get_global() : nullptr;
    // The global object lies at the bottom and flash.Events above it, so a name present in both is
    // taken from Events. The second entry is pushed even when the look-up failed.
    scope.push_back(as_value(global));
    as_value flash;
    as_value events;
    if (global && global->get_member("flash", &flash))
        flash.get_member(vx_stringi("Events"), &events);
    scope.push_back(events);
    execute(registers, stack, scope, call.result);
}

// The back of each array is the top of that stack. Only OP_RETURNVOID writes the result; a stop, a
// spent budget or running off the end of the code leaves it untouched.
void as_3_function::execute(array<as_value>& registers, array<as_value>& stack, array<as_value>& scope,
                            as_value* result)
{
    // m_abc is weak, so the block is held here for the whole run; a call made by the code could
    // otherwise free the pools in use. If the block is already gone, the method does nothing.
    smart_ptr<abc_def> block(m_abc.get_ptr());
    const int length = m_code.size();
    if (length == 0 || !block)
        return;
    const uint8_t* code = m_code.bytes();
    const uint8_t* end = code + length;
    int pc = 0;
    // Ends the method with the log line of an instruction it cannot do.
    auto stop = [](int op) { log_msg("TODO opcode 0x%02X\n", op); };
    // Reads one variable-length number and moves pc past it: the bytes AC 02 give 0x2C + 2 * 128 =
    // 300 and advance pc by 2. False means that no byte was left.
    auto operand = [&](int* value) {
        if (pc >= length)
            return false;
        pc += read_vu30(*value, code + pc, end);
        return true;
    };
    while (pc < length) {
        // Every instruction is charged to the budget shared with the calls around this one; once
        // it is spent, the method ends without a log line.
        if (!avm1_limits::step())
            return;
        const int op = code[pc++];
        switch (op) {
        case OP_PUSHBYTE:
            if (pc >= length)
                return stop(op);
            // The byte is signed: 0xFF pushes -1, not 255.
            stack.push_back(as_value(static_cast<int>(static_cast<int8_t>(code[pc++]))));
            break;
        case OP_PUSHSTRING:
        case OP_PUSHINT:
        case OP_PUSHDOUBLE: {
            int index = 0;
            if (!operand(&index))
                return stop(op);
            if (op == OP_PUSHSTRING) {
                // Entry 0 of an ABC constant pool is reserved, so valid indexes start at 1. The
                // same holds for the integers and doubles below.
                if (index <= 0 || index >= block->m_string.size())
                    return stop(op);
                stack.push_back(as_value(block->get_string(index)));
            } else if (op == OP_PUSHINT) {
                if (index <= 0 || index >= block->m_integer.size())
                    return stop(op);
                stack.push_back(as_value(block->get_integer(index)));
            } else {
                if (index <= 0 || index >= block->m_double.size())
                    return stop(op);
                stack.push_back(as_value(block->get_double(index)));
            }
            break;
        }
        case OP_PUSHSCOPE:
            if (stack.is_empty())
                return stop(op);
            scope.push_back(stack.back());
            stack.pop_back();
            break;
        case OP_RETURNVOID:
            if (result)
                result->set_undefined();
            return;
        case OP_CONSTRUCTSUPER: {
            int count = 0;
            // The arguments lie above the object, so count 2 needs three values on the stack, and
            // all three are taken off.
            if (!operand(&count) || count < 0 || count + 1 > stack.size())
                return stop(op);
            stack.resize(stack.size() - count - 1);
            break;
        }
        case OP_CALLPROPVOID: {
            int name_index = 0;
            int count = 0;
            if (!operand(&name_index) || !operand(&count) || count < 0 || count + 1 > stack.size())
                return stop(op);
            // The call gets a stack of its own, so anything the callee leaves there goes away with
            // env.
            as_environment env(get_player());
            // The operand stack holds object, a, b with b on top. Pushing b and then a puts the
            // first argument on top of env, where call_method is told to find it.
            for (int i = 0; i < count; ++i)
                env.push(stack[stack.size() - 1 - i]);
            stack.resize(stack.size() - count);
            const as_value target = stack.back();
            stack.pop_back();
            as_object* object = target.to_object();
            as_value method;
            // A null object or a missing method skips the call, but the operands are already gone,
            // so the stack stays balanced for the next instruction.
            if (object && object->get_member(vx_stringi(block->get_multiname_name(name_index)), &method))
                call_method(method, &env, target, count, env.get_top_index());
            break;
        }
        case OP_FINDPROPSTRICT:
        case OP_FINDPROPERTY:
        case OP_GETLEX: {
            int name_index = 0;
            if (!operand(&name_index))
                return stop(op);
            as_value member;
            const int found = find_scope(scope, vx_stringi(block->get_multiname_name(name_index)), &member);
            // OP_GETLEX pushes the member's value, the other two the scope object that has it. A
            // name not found still pushes one value, undefined or null, so later instructions find
            // the depth they expect.
            if (op == OP_GETLEX)
                stack.push_back(found >= 0 ? member : as_value());
            else
                stack.push_back(found >= 0 ? as_value(scope[found].to_object()) : as_value(static_cast<as_object*>(nullptr)));
            break;
        }
        case OP_GETPROPERTY: {
            int name_index = 0;
            if (!operand(&name_index) || stack.is_empty())
                return stop(op);
            as_object* object = stack.back().to_object();
            as_value value;
            if (object)
                object->get_member(vx_stringi(block->get_multiname_name(name_index)), &value);
            // The object is replaced in place by the value, which stays undefined when there is no
            // object or no such member.
            stack.back() = value;
            break;
        }
        case OP_INITPROPERTY: {
            int name_index = 0;
            // The value is on top and the object below it; both are taken off, even when the
            // object is null and nothing is set.
            if (!operand(&name_index) || stack.size() < 2)
                return stop(op);
            const as_value value = stack.back();
            stack.pop_back();
            if (as_object* object = stack.back().to_object())
                object->set_member(vx_stringi(block->get_multiname_name(name_index)), value);
            stack.pop_back();
            break;
        }
        default:
            // The register number is part of the opcode: 0xD2 reads register 2. A method with 2
            // locals has registers 0 to 2, so 0xD3 stops it.
            if (op >= OP_GETLOCAL_0 && op <= OP_GETLOCAL_3) {
                const int n = op - OP_GETLOCAL_0;
                if (n >= registers.size())
                    return stop(op);
                stack.push_back(registers[n]);
                break;
            }
            return stop(op);
        }
    }
}

} // namespace swfrt
