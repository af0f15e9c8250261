// The AVM1 interpreter loop, the operand rules and the actions that move
// values between the code, the stack and the registers or change the flow.
#include <cstring>

#include "Utils/ByteOrder.h"
#include "swf/action_buffer.h"
#include "swf/avm1_limits.h"
#include "swf/avm1_run.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_object.h"

namespace swfrt {

// Pops the consumed values and puts one result in their place. The given value may be a reference
// into the stack, so it is written or copied before anything is dropped.
void avm1_run::replace(int consumed, const as_value& given)
{
    // A bound property is resolved before the stack is touched: its getter
    // may run script on this very stack.
    const as_value resolved(given.is_property() ? given : as_value());
    const as_value& value = given.is_property() ? resolved : given;
    const int have = available();
    if (consumed >= 1 && consumed <= have) {
        // The result goes into the deepest consumed slot and the slots above it are dropped: with
        // a, b, c on the stack, replace(2, v) overwrites b, drops one and leaves a, v.
        env.top(consumed - 1) = value;
        env.drop(consumed - 1);
        return;
    }
    // Missing operands: the result stands where they would have been.
    const as_value copy(value);
    // Also reached with consumed 0, where it is a plain push.
    drop(consumed);
    push(copy);
}

// Reads an item count from the stack and limits it to the items that really lie below it, so a
// script cannot make a caller read past its own values.
int avm1_run::count_at(int dist, int values_per_item)
{
    const int n = to_int32(top(dist).to_number());
    if (n <= 0)
        return 0;
    // The count and the dist values above it are not items. With 6 values, dist 1 and one value
    // per item, 6 - 1 - 1 = 4 remain, so a count of 10 becomes 4; with dist 0 and pairs, 5 / 2
    // gives 2.
    const int below = (available() - dist - 1) / (values_per_item > 0 ? values_per_item : 1);
    if (below <= 0)
        return 0;
    return n < below ? n : below;
}

// Reads outside the payload give 0, so handlers can decode a short action without checking its
// length first.
int avm1_run::payload_u8(int offset) const
{
    return offset >= 0 && offset < payload_length ? code[payload + offset] : 0;
}

int avm1_run::payload_u16(int offset) const
{
    if (offset >= 0 && offset + 2 <= payload_length)
        return ByteOrder::GetLE16(code + payload + offset);
    return payload_u8(offset);  // a high byte past the payload reads 0
}

int avm1_run::payload_s16(int offset) const
{
    // The step through 16 bits restores the sign: 0xFFFB is read as 65531 and becomes -5.
    return static_cast<int16_t>(static_cast<uint16_t>(payload_u16(offset)));
}

// Reads a text and returns the offset just behind its terminator, so that calls can be chained
// over consecutive texts.
int avm1_run::payload_string(int offset, vx_string* out) const
{
    if (offset < 0 || offset >= payload_length) {
        *out = vx_string();
        return payload_length;
    }
    const char* text = reinterpret_cast<const char*>(code + payload + offset);
    const int left = payload_length - offset;
    const void* zero = std::memchr(text, 0, static_cast<size_t>(left));
    const int length = zero ? static_cast<int>(static_cast<const char*>(zero) - text) : left;
    // A terminated text is copied in place, its hash made when first asked.
    if (zero)
        *out = text;
    else
        *out = vx_string(text, length);
    // With the payload "ab", zero, "cd", offset 0 yields "ab" and returns 3; offset 3 yields "cd"
    // without a terminator and returns 6, one past the payload of 5. Later reads from there give 0
    // or an empty text.
    return offset + length + 1;
}

// Sets where the loop goes next, as an absolute offset in the code. A target before the section
// stops the run; one past its end is an error only for a conditional branch. The end itself is a
// legal target for both.
void avm1_run::jump_to(int target, bool from_branch)
{
    if (target < start) {
        log_error("branch to offset %d -- this section only runs from %d\n", target, start);
        stop = true;
        return;
    }
    if (from_branch && target > end) {
        log_error("branch to offset %d -- this section only runs to %d\n", target, end);
        stop = true;
        return;
    }
    // A jump to the end or beyond it ends the loop normally.
    next_pc = target;
}

// Placeholder row for the action tables: it logs the code and leaves stack and flow as they are.
void avm1_todo_action(avm1_run& run)
{
    log_msg("todo opcode: %02X\n", run.code[run.pc]);
}

namespace {

void op_end(avm1_run& run)
{
    // keep_target tells execute not to put back the target the run began with, so a target chosen
    // by the script outlasts a run that ends here.
    run.with_stack.clear();
    run.keep_target = true;
    run.stop = true;
}

void op_pop(avm1_run& run)
{
    if (run.available() < 1) {
        log_error("error: empty stack\n");
        return;
    }
    run.drop(1);
}

void op_dup(avm1_run& run)
{
    // Copied first, so that the pushed value is not a reference into the stack that is growing.
    const as_value copy(run.top(0));
    run.push(copy);
}

void op_swap(avm1_run& run)
{
    // Both values are copied before either slot is written, otherwise the second write would read
    // the first one's result.
    const as_value a(run.top(0));
    const as_value b(run.top(1));
    if (run.available() >= 2) {
        run.top(0) = b;
        run.top(1) = a;
    } else if (run.available() == 1) {
        // The missing value below is undefined: it comes up, the top goes under.
        run.top(0) = as_value();
        run.push(a);
    }
}

void op_return(avm1_run& run)
{
    // A caller that wants no return value passes null; the value is popped all the same.
    if (run.result)
        *run.result = run.top(0);
    run.drop(1);
    run.stop = true;
}

// Stores the top value without popping it. A function2 run writes the environment's registers;
// other code has the global registers 0 to 3, and a higher number is logged and ignored.
void op_store_register(avm1_run& run)
{
    const int number = run.payload_u8(0);
    if (run.is_function2) {
        run.env.set_register(number, run.top(0));
        return;
    }
    if (number > 3) {
        log_error("store_register[%d] -- register out of bounds!", number);
        return;
    }
    as_value stored(run.top(0));
    if (stored.get_type() == as_value::STRING_REF)
        stored.set_vx_string(stored.to_vx_string());  // outlives the code block that owns the text
    run.env.set_global_register(number, stored);
}

void op_decl_dict(avm1_run& run)
{
    // Receives the bounds of this action, from its code byte to the action after it. The entries
    // are read back through push_dictionary.
    run.buffer.process_decl_dict(run.pc, run.next_pc);
}

void push_register(avm1_run& run, int number)
{
    if (run.is_function2) {
        run.push(run.env.get_register(number));
        return;
    }
    if (number > 3) {
        log_error("push register[%d] -- register out of bounds!\n", number);
        // An undefined value is pushed in place of the missing register, so the actions that
        // follow still find the number of values they were written for.
        run.push(as_value());
        return;
    }
    run.push(run.env.get_global_register(number));
}

void push_dictionary(avm1_run& run, int index)
{
    if (index < run.buffer.get_dictionary_size()) {
        run.push(as_value(&run.buffer.get_dictionary(index)));
        return;
    }
    log_error("error: dict_lookup(%d) is out of bounds!\n", index);
    // A bad index pushes the number 0, not undefined, and so keeps the stack depth as well.
    run.push(as_value(0));
}

// Walks a payload of type bytes, each followed by its operand, and pushes a value per entry. An
// operand cut off by the end of the payload ends the push, with the values pushed so far left on
// the stack.
void op_push_data(avm1_run& run)
{
    const int length = run.payload_length;
    const uint8_t* data = run.code + run.payload;
    int i = 0;
    bool first = true;
    while (i < length) {
        // One push may carry thousands of values: each after the first is
        // bulk work on the run's budget, or a looping push fills memory.
        if (!first && !avm1_limits::charge(1))
            return;
        first = false;
        const int type = data[i++];
        // Bytes left behind the type byte; the fixed-size cases below compare their operand size
        // with it before reading.
        const int left = length - i;
        switch (type) {
        case 0: {
            vx_string text;
            // The text limits itself to the payload. Unterminated, it moves i past length, which
            // ends the loop.
            i = run.payload_string(i, &text);
            run.push(as_value(text));
            break;
        }
        case 1: {
            if (left < 4)
                return;
            const uint32_t bits = ByteOrder::GetLE32(data + i);
            float value = 0;
            // The bits are copied rather than read through a cast pointer, which the aliasing
            // rules of C++ forbid.
            std::memcpy(&value, &bits, sizeof value);
            run.push(as_value(value));
            i += 4;
            break;
        }
        case 2:
            run.push(as_value(static_cast<as_object*>(nullptr)));
            break;
        case 3:
            run.push(as_value());
            break;
        case 4:
            if (left < 1)
                return;
            push_register(run, data[i++]);
            break;
        case 5:
            if (left < 1)
                return;
            run.push(as_value(data[i++] != 0));
            break;
        case 6: {
            if (left < 8)
                return;
            // The high word comes first, each word little-endian.
            const uint64_t bits = (static_cast<uint64_t>(ByteOrder::GetLE32(data + i)) << 32) | ByteOrder::GetLE32(data + i + 4);
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            run.push(as_value(value));
            i += 8;
            break;
        }
        case 7:
            if (left < 4)
                return;
            run.push(as_value(static_cast<int>(static_cast<int32_t>(ByteOrder::GetLE32(data + i)))));
            i += 4;
            break;
        case 8:
            if (left < 1)
                return;
            push_dictionary(run, data[i++]);
            break;
        case 9:
            if (left < 2)
                return;
            push_dictionary(run, ByteOrder::GetLE16(data + i));
            i += 2;
            break;
        default:
            break;  // unknown types are stepped over byte by byte
        }
    }
}

void op_goto(avm1_run& run)
{
    // Offsets count from the action after this one: with next_pc 20 and an offset of -5 the run
    // goes on at 15. Passing false lets a jump past the end finish the run without an error.
    run.jump_to(run.next_pc + run.payload_s16(0), false);
}

void op_branch_if_true(avm1_run& run)
{
    const bool taken = run.top(0).to_bool();
    // The condition is popped whether or not the branch is taken, so both paths go on with the
    // same stack depth.
    run.drop(1);
    if (taken)
        run.jump_to(run.next_pc + run.payload_s16(0), true);
}

void op_with(avm1_run& run)
{
    const int block_end = run.next_pc + run.payload_u16(0);
    // At most eight With blocks are open at a time. A deeper one opens no scope, but its object is
    // still popped and its body still runs.
    if (run.with_stack.size() < 8)
        run.with_stack.push_back(with_stack_entry(run.top(0).to_object(), block_end));
    run.drop(1);
}

// Nothing to do: the loop has already set next_pc behind the payload.
void op_skip(avm1_run&)
{
}

const avm1_action s_core_actions[] = {
    {0x00, op_end},         {0x17, op_pop},   {0x2A, avm1_todo_action}, {0x3E, op_return},
    {0x4C, op_dup},         {0x4D, op_swap},  {0x87, op_store_register}, {0x88, op_decl_dict},
    {0x8F, op_skip},        {0x94, op_with},  {0x96, op_push_data},      {0x99, op_goto},
    {0x9D, op_branch_if_true},
};

// Codes of every family in one table; codes without a row are stepped over.
struct dispatch_table {
    dispatch_table()
    {
        // Cleared first, since the loop takes a null handler for a code to step over.
        for (avm1_handler& handler : handlers)
            handler = nullptr;
        const avm1_action* (*families[])(int*) = {avm1_core_actions, avm1_value_actions, avm1_object_actions,
                                                   avm1_movie_actions};
        for (auto family : families) {
            int count = 0;
            const avm1_action* rows = family(&count);
            // Families are written in the order listed, so a code claimed by two of them would get
            // the handler of the later one.
            for (int i = 0; i < count; ++i)
                handlers[rows[i].code] = rows[i].handler;
        }
    }
    avm1_handler handlers[256];
};

const dispatch_table& table()
{
    // Built once, on the first call, and only read afterwards.
    static const dispatch_table s_table;
    return s_table;
}

// Performs one action per pass: close finished With blocks, charge the budget, decode the length,
// call the handler, move on. Handlers steer the flow through next_pc and stop; pc stays on the
// current action while its handler runs.
void run_loop(avm1_run& run)
{
    const avm1_handler* handlers = table().handlers;
    const uint8_t* code = run.code;
    while (run.pc >= run.start && run.pc < run.end) {
        // A With block ends before the action at its end runs.
        while (!run.with_stack.is_empty() && run.with_stack.back().m_block_end_pc <= run.pc)
            run.with_stack.pop_back();
        // Returning here still lets execute restore the target and leave the run.
        if (!avm1_limits::step())
            return;
        const int action = code[run.pc];
        if (action >= 0x80) {
            // Codes from 0x80 up have a 3-byte header: the code and a 16-bit length. The length is
            // read only when the header fits: with end 10 and pc 8, next is 11, so the error is
            // reported without touching byte 10.
            int next = run.pc + 3;
            if (next <= run.end) {
                run.payload_length = ByteOrder::GetLE16(code + run.pc + 1);
                next += run.payload_length;
            }
            if (next > run.end) {
                log_error("error: action 0x%02X at %d runs past the end of its code at %d\n", action, run.pc,
                          run.end);
                return;
            }
            run.payload = run.pc + 3;
            run.next_pc = next;
        } else {
            run.payload_length = 0;
            run.next_pc = run.pc + 1;
        }
        if (avm1_handler handler = handlers[action])
            handler(run);
        // Tested before pc moves, as a refused jump leaves next_pc on the following action.
        if (run.stop)
            return;
        run.pc = run.next_pc;
    }
}

} // namespace

const avm1_action* avm1_core_actions(int* count)
{
    *count = static_cast<int>(sizeof(s_core_actions) / sizeof(s_core_actions[0]));
    return s_core_actions;
}

// Runs a section of this buffer's code against an environment. The range is cut to the buffer, and
// the target found on entry is put back unless op_end ran. Once enter has answered true, the path
// down to leave must have no early return, or the nesting count would stay too high.
void action_buffer::execute(as_environment* env, int start, int count, as_value* result,
                            const array<with_stack_entry>& initial_with_stack, bool is_function2) const
{
    if (!env || !avm1_limits::enter())
        return;
    avm1_run run(*this, *env, result, is_function2);
    const int size = get_length();
    run.start = start < 0 ? 0 : (start > size ? size : start);
    // Added in 64 bits, so a huge count cannot overflow before it is cut to the buffer: start 10
    // with the largest int simply gives the buffer's end.
    const long long end = static_cast<long long>(run.start) + (count > 0 ? count : 0);
    run.end = end > size ? size : static_cast<int>(end);
    run.pc = run.start;
    run.with_stack = initial_with_stack;
    // Kept for two uses: restoring the target below, and as the base handed to the actions that
    // set a target.
    run.entry_target = env->get_target();
    run_loop(run);
    run.with_stack.clear();
    if (!run.keep_target)
        env->set_target(run.entry_target.get_ptr());
    avm1_limits::leave();
}

} // namespace swfrt
