#pragma once
// as_3_function: one method of an ABC block, run by a small AVM2
// interpreter of 17 instructions (constants, scope look-ups, properties,
// calls without result). Any other instruction, and any operand that
// leaves the code, the pools, the registers or the stack, ends the method
// with a "TODO opcode" log line.
#include <cstdint>

#include "swf/abc_def.h"
#include "swf/membuf.h"
#include "swf/swfrt_function.h"

namespace swfrt {

class as_3_function : public as_function {
public:
    as_3_function(abc_def* block, int method_index, player* owner);
    ~as_3_function() override = default;

    bool is(int class_id) const override
    {
        return class_id == AS_3_FUNCTION || class_id == AS_FUNCTION || class_id == AS_OBJECT;
    }
    void operator()(const fn_call& call) override;

    // The method info (parameter names and option values read past).
    void read(stream* in, abc_def* block);
    // The body after its method index; false when cut short.
    bool read_body(stream* in, abc_def* block);
    // The interpreter over the registers, the operand and scope stacks.
    void execute(array<as_value>& registers, array<as_value>& stack, array<as_value>& scope, as_value* result);

    int get_method_index() const { return m_method; }
    int get_local_count() const { return m_local_count; }
    const membuf& get_code() const { return m_code; }
    const array<traits_info>& get_traits() const { return m_traits; }
    const array<option_detail>& get_options() const { return m_options; }
    const array<int>& get_param_types() const { return m_param_types; }

private:
    weak_ptr<as_object> m_target;
    // The block owns its functions; the way back is weak so that the two
    // do not keep each other alive.
    weak_ptr<abc_def> m_abc;
    int m_return_type = 0;
    array<int> m_param_types;
    int m_name = 0;
    uint8_t m_flags = 0;
    array<option_detail> m_options;
    int m_method = 0;
    int m_max_stack = 0;
    int m_local_count = 0;
    int m_init_scope_depth = 0;
    int m_max_scope_depth = 0;
    membuf m_code;
    array<except_info> m_exceptions;
    array<traits_info> m_traits;
};

} // namespace swfrt
