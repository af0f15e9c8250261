#pragma once
// avm1_run: the state of one interpreter run (one call of the ranged
// action_buffer::execute) and the operand rules every action family shares.
// Operands below the run's stack base read as undefined and are never
// popped: a run sees only what it pushed itself, so malformed code can
// neither read the caller's values nor shrink the stack under them.
#include <cstdint>

#include "swf/action_buffer.h"
#include "swf/as_value.h"
#include "swf/container.h"
#include "swf/smart_ptr.h"
#include "swf/swfrt_environment.h"

namespace swfrt {

class as_object;

struct avm1_run {
    avm1_run(const action_buffer& code_buffer, as_environment& environment, as_value* result_slot, bool function2)
        : buffer(code_buffer), env(environment), code(code_buffer.get_code()), result(result_slot),
          is_function2(function2), stack_base(environment.stack_size())
    {
    }

    // Operands: dist 0 is the top.
    int available() const { return env.stack_size() - stack_base; }
    // The operand, or a scratch undefined when the run has fewer values.
    as_value& top(int dist)
    {
        if (dist < 0 || dist >= available()) {
            scratch.set_undefined();
            return scratch;
        }
        return env.top(dist);
    }
    // The stack index of an operand (for fn_call's first argument).
    int index_of(int dist) const { return env.stack_size() - 1 - dist; }
    void drop(int n)
    {
        const int have = available();
        env.drop(n < have ? n : have);
    }
    void push(const as_value& value)
    {
        if (value.is_property()) {
            // Resolved before the stack moves: the getter may run script.
            const as_value resolved(value);
            env.push(resolved);
            return;
        }
        env.push(value);
    }
    // The result takes the place of the consumed operands.
    void replace(int consumed, const as_value& value);
    // A count operand: its integer conversion, 0 when negative, and at most
    // the values that lie below it.
    int count_at(int dist, int values_per_item = 1);

    // Payload access, bounded by the record.
    int payload_u8(int offset) const;
    int payload_u16(int offset) const;
    int payload_s16(int offset) const;
    // The zero-terminated text at offset (the rest of the record when it has
    // no terminator); returns the offset after it.
    int payload_string(int offset, vx_string* out) const;

    // The action budget and nesting guard of the run's own jumps: a target
    // outside the range ends the run.
    void jump_to(int target, bool from_branch);

    const action_buffer& buffer;
    as_environment& env;
    const uint8_t* code;
    int start = 0;
    int end = 0;
    int pc = 0;
    int next_pc = 0;
    int payload = 0;         // offset of the payload of the current record
    int payload_length = 0;
    as_value* result;
    array<with_stack_entry> with_stack;
    smart_ptr<as_object> entry_target;
    bool is_function2;
    bool stop = false;         // leave the loop after this action
    bool keep_target = false;  // the end action leaves SetTarget in force
    int stack_base;
    as_value scratch;
};

using avm1_handler = void (*)(avm1_run&);
struct avm1_action {
    uint8_t code;
    avm1_handler handler;
};

// The rows of each family: code and handler.
const avm1_action* avm1_core_actions(int* count);
const avm1_action* avm1_value_actions(int* count);
const avm1_action* avm1_object_actions(int* count);
const avm1_action* avm1_movie_actions(int* count);
// Codes that only log "todo opcode".
void avm1_todo_action(avm1_run& run);

} // namespace swfrt
